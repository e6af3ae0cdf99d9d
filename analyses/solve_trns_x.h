// The explicit transient of x-block circuits. A circuit made only of x
// blocks runs solve_trns_x once per transient section: a consistent start,
// then the time loop of the method the section selects (forward Euler, RK4,
// modified Euler, Heun with the fixed step delt_const_x; RKF45 and BS23 with
// an error-controlled step). The x blocks of a circuit that mixes them with
// other elements advance by solve_trns_x_onestep, one fixed step at a time,
// called by the implicit transient.
#ifndef SOLVE_TRNS_X_H
#define SOLVE_TRNS_X_H

#include "result_lines.h"

class cct_class;
class dbes_class;
class mat_class;
class xbeu_class;
struct analysis_context;

// Runs the x transient of one section. Reaching itmax_trns before t_end
// halts after the warning lines.
void solve_trns_x(analysis_context& c);

// Advances the x circuit from time_cur_x by delta_t_x with the selected
// fixed-step method; time_x starts at time_next_x.
void solve_trns_x_onestep(const result_records& r, cct_class* cct, mat_class* mat);

// Halts the loop name at time where an x variable or auxiliary is a NaN or
// infinite, and says which (NaN where both are there): every later value
// would be one too, and an infinite one reaching the result lines is no
// result.
void halt_on_non_finite(const xbeu_class* x, const char* name, double time);

// The halt of the loop name at time on a value of kind "NaN" or "inf".
[[noreturn]] void halt_non_finite_at(const char* name, const char* kind, double time);

#endif
