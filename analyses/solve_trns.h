// The implicit transient of one solve section: time runs from t_start to
// t_end with one of seven integration methods (backward Euler, trapezoidal,
// their automatic variants, Gear-2 fixed and variable, TR-BDF2), steps land
// on the break times the elements report, analog steps interleave with the
// events of digital blocks, and every accepted point goes to the result
// files. On return the solution, its history and the instance arrays hold
// the last point.
#ifndef SOLVE_TRNS_H
#define SOLVE_TRNS_H

#include "result_lines.h"

struct analysis_context;
class dbes_class;
class cct_class;
class mat_class;
class ebeu_class;
class gbeu_class;

// r carries the records of the result lines (solve and flags among them);
// the circuit and system-matrix records and the digital templates come
// besides.
void solve_trns(analysis_context& c);

// The history copies of the function values and node currents (electrical
// and control): present to first level, first to second, second back to
// present. Without e_functions, cp_func_to_old leaves the electrical
// function values to the step's own pass, which keeps every one of them
// (a linear step whose instances are all stateless).
void cp_func_to_old(ebeu_class* ebeu, gbeu_class* gbeu, bool e_functions = true);
void cp_func_to_old_1(ebeu_class* ebeu, gbeu_class* gbeu);
void cp_func_to_old_x2(ebeu_class* ebeu, gbeu_class* gbeu);

#endif
