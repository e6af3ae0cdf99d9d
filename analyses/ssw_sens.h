// Sensitivities of a shooting period: block l of ssw_sens holds the
// derivative of every solution entry with respect to the start value of
// state l at the present time point. A converged step F(x_n+1; x_n) = 0
// gives J S_n+1 = b, b nonzero only on the d/dt rows:
//   backward Euler  b_r = -c_be S_n[state column of r]
//   trapezoidal     b_r = -c_trz S_n[state column of r] - d(x'_n)/dx_0
// so each block advances with one solve on the factors the step's last
// solve left, and no Jacobian is formed by finite differences. The
// trapezoidal rule's derivative sensitivities (ssw_ddt_sens) come from a
// model pass at the step's start point.
#ifndef SSW_SENS_H
#define SSW_SENS_H

class ebes_class;
class ebes1_class;
class ebeu_class;
class gbes_class;
class gbes1_class;
class gbeu_class;
class solve_class;
class mat_class;
class flags_class;
class dp_class;
class math_cnst_class;
class ebe_stamp;
struct newton_records;

// Block l advanced over the step just accepted.
void solve_linear_ssw(int l, solve_class* solve, flags_class* flags, mat_class* mat);
// The right-hand side of that solve.
void add_ssw_terms(int l, solve_class* solve, mat_class* mat);

// Derivative sensitivities of the electrical and control d/dt states, added
// into ssw_ddt_sens (cleared by the caller) at the present point; the
// electrical ones on the section's stamp.
void ebce_mat_2_ssw(const newton_records& r);
// What instance i of template t adds in that pass (jac: the template's own
// derivative record), into its stamp: per dependency of a d/dt row the
// state, the derivative, its sign and the column whose sensitivities it
// scales. A ground dummy, whose model the pass does not call, adds none.
void ebce_mat_3_ssw(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                    mat_class* mat, ebe_stamp* stamp);
void gbce_mat_2_ssw(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                    solve_class* solve, flags_class* flags, dp_class* dp,
                    math_cnst_class* math_cnst);
// ssw_ddt_sens cleared and filled by both passes at the present point.
void find_ssw_trz_1(const newton_records& r);
void gbce_mat_3_ssw(int t, int i, gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu,
                    mat_class* mat);

#endif
