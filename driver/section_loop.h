// The simulator run: start-up, then every solve section of the circuit
// file in file order, then "TORVEL: Program completed.".
#ifndef SECTION_LOOP_H
#define SECTION_LOOP_H

struct run_records;
struct dump_entry;

// One solve section (0-based index k) of a started run.
void run_section(run_records& r, int k);

// The whole run in the working directory; returns main's exit status.
int run_simulator(const dump_entry* dumps = nullptr);

#endif
