// The electrical pass of one Newton iteration of a steady-state period, on
// the steady-state layout: every KCL function has a terminal-current row
// of its own (i_U - f_U, less the difference quotient of its local variable
// when it has a d/dt term), every local variable under d/dt a row that
// defines it (f_g - q), and the node rows sum the terminal currents. The
// d/dt rows of equations and control blocks get their integration terms
// afterwards. Backward Euler and the trapezoidal rule only, with the
// formulas of the transient (trns_terms.h).
//
// Every function's entries are cleared and then each dependency's value is
// added, as the transient pass does: two dependencies that share an entry
// (an equation on x and on d/dt x) both count, the d/dt one through the
// integration term only. The pass runs on the section's resolved stamp
// (ebe_stamp.h), which each instance's routine below records.
#ifndef SSW_PASS_H
#define SSW_PASS_H

class ebes_class;
class ebes1_class;
class ebeu_class;
class gbeu_class;
class cct_class;
class solve_class;
class mat_class;
class flags_class;
class ebe_stamp;
struct newton_records;

// Clears the entries the pass fills (not the node rows' terminal-current
// entries, which stay 1).
void ebe_init_func_jac_ssw_trns(const ebe_stamp& stamp, mat_class* mat);
// The node rows: the sum of the terminal currents at each node but the
// reference node.
void assign_kcl_ssw_trns(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, mat_class* mat);
// What instance i of template t stores in a pass (jac: the template's own
// derivative record), into its stamp: the entries it clears and, unless it
// is a ground dummy, whose model the pass does not call, its residual rows
// and Jacobian entries.
void ebce_mat_3_ssw_trns(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                         mat_class* mat, ebe_stamp* stamp);
// The whole electrical pass, on the section's stamp.
void ebce_mat_2_ssw_trns(const newton_records& r);
// The integration terms of the equation and control rows with d/dt. In a
// period of free length the step that ends the period also records, per
// state, the row's value before its term (ssw_dxdt: the derivative of an
// equation or control state, the residual of a KCL function's row) and
// pins the state of largest |value|.
void add_ssw_trns_terms(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, mat_class* mat);
// Function values of every electrical instance at the present point,
// nothing scattered.
void find_ebe_func_ssw_trns(const newton_records& r);

// The flags of a steady-state pass; function values always, derivatives
// when jacobian is set; trns_first at a period's first step.
void set_ssw_pass_flags(flags_class* flags, const solve_class* solve, bool jacobian);
void clear_ssw_pass_flags(flags_class* flags);

#endif
