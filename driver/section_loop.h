// The simulator run: start-up, then every solve section of the circuit
// file in file order, then "TORVEL: Program completed.".
#ifndef SECTION_LOOP_H
#define SECTION_LOOP_H

#include <functional>

struct run_records;
struct dump_entry;
class solve_class;

// Section k (0-based) of a started run up to its analysis: the section's
// method card and rules, the system's layout, the result files opened, the
// derived parameters and the initial solution. check_result_files, when
// given, sees the section's result-file names before any is opened.
void set_up_section(run_records& r, int k,
                    const std::function<void(const solve_class&)>& check_result_files = {});

// One solve section (0-based index k) of a started run: its set-up, its
// analysis and its result files.
void run_section(run_records& r, int k);

// The whole run in the working directory; returns main's exit status.
int run_simulator(const dump_entry* dumps = nullptr);

#endif
