// The transient element pass and the integration formulas: the electrical
// pass with the difference quotients of the local variables in the KCL
// rows, the integration terms of the d/dt rows of the stacked system, the
// node currents of a converged point, and the TR-BDF2 error estimate.
//
// With a value y at the present iterate and y1, y2 one and two accepted
// points back, the difference quotient D(y) of each formula is
//   backward Euler  c_be (y - y1)
//   trapezoidal     c_trz (y - y1) - y'1   (y'1: derivative at the last point)
//   Gear-2          c_g0 y - c_g1 y1 + c_g2 y2
//   BDF2 stage      c_b0 y - c_b1 y1 + c_b2 y2
// and its coefficient of y is the Jacobian term. When several formulas are
// switched on, the first of this list applies.
#ifndef TRNS_TERMS_H
#define TRNS_TERMS_H

class ebes_class;
class section_stamps;
struct newton_records;
class ebes1_class;
class ebeu_class;
class gbes_class;
class gbeu_class;
class solve_class;
class mat_class;
class flags_class;
class dp_class;
class math_cnst_class;
class ebe_stamp;

// The formula of the present step, from the use_ flags and coefficients of
// the section record.
struct ddt_formula {
  enum kind_t { none, be, trz, gear2, bdf2 } kind = none;
  double c0 = 0, c1 = 0, c2 = 0;  // coefficients of y, y1, y2
  // D(y); yp1 is the previous derivative (read by the trapezoidal rule).
  // Inline: the passes take it once per local variable of every instance.
  double quotient(double y, double y1, double y2, double yp1) const {
    switch (kind) {
      case be:
        return c0 * (y - y1);
      case trz:
        return c0 * (y - y1) - yp1;
      case gear2:
      case bdf2:
        return c0 * y - c1 * y1 + c2 * y2;
      case none:
        break;
    }
    return 0.0;
  }
};
ddt_formula present_formula(const solve_class* solve);

// The rows of the KCL functions cleared; with the entries the pass fills.
void ebe_init_func_trns(const ebe_stamp& stamp, mat_class* mat);
void ebe_init_func_jac_trns(const ebe_stamp& stamp, mat_class* mat);
// What instance i of template t scatters in a transient pass (jac: the
// template's own derivative record), into its stamp: its function values,
// its Jacobian rows, its node currents and what the pass clears first.
void ebce_mat_3_trns(int i_ebes, int i_ebeu, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                     mat_class* mat, ebe_stamp* stamp);
// (ebce_mat_3a_trns and ebce_mat_3b_trns, the function values and the
// node currents of one instance, are in ebe_stamp.h with the walks.)
// The electrical pass of one Newton iteration, through the section's
// resolved stamp. With start_values, the pass also keeps the function
// values of the stateless instances as the step's start values
// (f1d_hist1), which find_ebe_func_stateful left to it.
void ebce_mat_2_trns(const newton_records& r, bool start_values = false);
// The integration terms of the d/dt rows, after the electrical and control
// passes.
void add_trns_terms(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, mat_class* mat,
                    flags_class* flags);
// Function values of every electrical instance; with node_currents also
// cur_nd.
void find_ebe_cur_trns(const newton_records& r, bool node_currents);
// The function values at the start of a linear step, of the instances
// whose models keep state only (with their instance arrays). A stateless
// model's call in the step's own pass is on the same solution, time and
// flags, but for jacobian, and writes the same values, so that pass keeps
// them (ebce_mat_2_trns with start_values). True when there are none such,
// so that the step's pass keeps every start value.
bool find_ebe_func_stateful(const newton_records& r);
// TR-BDF2's step estimate: a step h whose error estimate is t asks for
// h t^trbdf2_step_exponent, and one it rejects for trbdf2_reject_factor of
// that. The exponent is this decimal, not exactly -1/3.
constexpr double trbdf2_step_exponent = -0.333333333;
constexpr double trbdf2_reject_factor = 0.9;
// Local error of a converged BDF2 stage: sets flag_accept and delt_new.
void trzbdf2_1(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve,
               mat_class* mat);

#endif
