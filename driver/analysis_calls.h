// The analyses that main calls, with the records of the run as their
// arguments. An analysis this program does not have yet halts naming
// itself and the section (or start-up step) that needed it.
#ifndef ANALYSIS_CALLS_H
#define ANALYSIS_CALLS_H

#include <string>

struct run_records;
struct x_records;
struct ac_records;
struct analysis_context;
class solve_class;
class flags_class;
class ebes1_class;
class gbes1_class;
class dp_class;
class math_cnst_class;

// The working records of the analyses, which a caller other than the
// driver (a test, a benchmark) may keep apart from the run's.
struct working_records {
  solve_class* solve = nullptr;
  flags_class* flags = nullptr;
  ebes1_class* ebes1 = nullptr;
  gbes1_class* gbes1 = nullptr;
  dp_class* dp = nullptr;
  math_cnst_class* math_cnst = nullptr;
};

// Points c at the run's records as they stand, with the given working
// records; returns c.
analysis_context& fill_context(analysis_context& c, run_records& r, const working_records& w);
// The run's analysis context, pointing at its records as they stand.
analysis_context& context_of(run_records& r);
// The AC routines' view of the run's records.
const ac_records& ac_view(run_records& r);

// Derived parameters of every electrical, control and digital model.
void call_one_time_parms(run_records& r);
// The derived real parameters of the circuit-element libraries with set
// functions; where names the start-up step or section.
void call_compute_rparms(run_records& r, bool x_too, const std::string& where);
// The sweep statements' values at vary_parm_sync point s and at vary_parm
// point j, written into the circuit.
void call_vary_parmsync(run_records& r, int s);
void call_vary_parm(run_records& r, int j);
// The x routines' view of the run's records.
x_records x_view(run_records& r);
// Derived parameters of every x model.
void call_one_time_parms_x(run_records& r);
// The initial solution of a section of a circuit made of x blocks only.
void call_init_sol_x(run_records& r);
// The section's initial solution (not for ac sections of circuits with
// electrical or control elements).
void call_init_sol(run_records& r);
// One point of a dc or startup section, its result lines included.
void call_solve_point(run_records& r);
// svec into the instances.
void call_dcmp_solvec(run_records& r);
// The element currents of a dc, startup or trns section's last point, for
// its solution file.
void call_find_ebe_cur_dc(run_records& r);
void call_find_ebe_cur_startup(run_records& r);
void call_find_ebe_cur_trns(run_records& r);
// The solution and parameter files of a finished section; currents, when
// given, computes the element currents of the section's analysis.
void call_section_files(run_records& r, void (*currents)(run_records&));

#endif
