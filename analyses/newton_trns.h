// The solvers of one analog step of the implicit transient: the single
// solve of a linear circuit, the Newton iteration with damping, line
// search and approximate Newton, and the gmin-stepping fallback. Each
// assembles the system at the step's end time with the transient element
// pass and the integration terms, solves it with the recorded elimination
// and, on success, refreshes the instance arrays at the new point. A failed
// Newton iteration returns false with the last accepted point restored;
// the time loop decides what follows.
#ifndef NEWTON_TRNS_H
#define NEWTON_TRNS_H

#include <string>

struct newton_records;
class ebes_class;
class gbes_class;
class ebes1_class;
class gbes1_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class xbeu_class;
class cct_class;
class solve_class;
class mat_class;
class flags_class;
class dp_class;
class math_cnst_class;
class switching_levels;

// With start_values, the step's start values of the stateless instances
// come from its own pass (find_functions_trns_start left them to it).
void solve_linear_trns(const newton_records& r, bool start_values = false);
// levels (null: none) counts the control levels that flip within the step.
bool solve_newton_trns(const newton_records& r, switching_levels* levels);
// A failed gmin stepping halts with failure_note (whole lines) after its own.
void gmin_step_trns_1(const newton_records& r, const std::string& failure_note = "");

// The system at the present svec: gather, transient electrical pass,
// control pass (the integration terms come separately).
void form_jac_rhs_trns(const newton_records& r, bool start_values = false);
// The function values of every instance at the present point.
void find_functions_trns(const newton_records& r);
// The same at the start of a linear step, but for the stateless electrical
// instances, whose values that step's solve keeps (solve_linear_trns with
// start_values). True when that covers every electrical instance.
bool find_functions_trns_start(const newton_records& r);

// Damping factor of Newton iteration k of a transient step: the first
// step's factor, else dmp_k up to dmp_newt_max, dmp_k2 past dmp_newt_max2
// and a linear ramp between.
double trns_damping(int k, const solve_class* solve);

#endif
