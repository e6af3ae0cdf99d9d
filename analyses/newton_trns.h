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

void solve_linear_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                       gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                       xbeu_class* xbeu, cct_class* cct, solve_class* solve, mat_class* mat,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
bool solve_newton_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                       gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                       xbeu_class* xbeu, cct_class* cct, solve_class* solve, mat_class* mat,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void gmin_step_trns_1(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                      gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                      cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                      dp_class* dp, math_cnst_class* math_cnst);

// The system at the present svec: gather, transient electrical pass,
// control pass (the integration terms come separately).
void form_jac_rhs_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                       gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                       cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                       dp_class* dp, math_cnst_class* math_cnst);
// The function values of every instance at the present point.
void find_functions_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                         gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                         cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                         dp_class* dp, math_cnst_class* math_cnst);

// Damping factor of Newton iteration k of a transient step: the first
// step's factor, else dmp_k up to dmp_newt_max, dmp_k2 past dmp_newt_max2
// and a linear ramp between.
double trns_damping(int k, const solve_class* solve);

#endif
