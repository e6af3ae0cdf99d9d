// Numeric helpers for element models: rounding, clamping with a derivative,
// exponentials that stay finite for Newton iterations, smooth steps, integer
// powers, the junction and FET voltage-step limiters, the comparator time
// step, the unit-circle point of sampled-data blocks and straight-line Bode
// approximations. All are pure functions; where a value and a derivative come
// back, the derivative is with respect to the first argument unless said
// otherwise. Generated model sources reach this header through "gnrl2.h".
#ifndef MODEL_HELPERS_H
#define MODEL_HELPERS_H

#include <complex>

#include "flags_class.h"
#include "math_cnst_class.h"

// x rounded half away from zero. A value outside the int range (or NaN) halts.
int round_1(double x);

// Clamp to [x_min, x_max]; dy = 1 inside (bounds included), 0 beyond.
void limit_x(double x, double x_min, double x_max, double& y, double& dy);
double limit_x_1(double x, double x_min, double x_max);

// Smaller (larger) of a and b with the derivative with respect to a; ties give b and 0.
void min_x(double a, double b, double& y, double& da);
void max_x(double a, double b, double& y, double& da);

// exp(v/vt), continued by its tangent beyond v = k vt.
void exp_cap_1(double v, double& f, double& df, double vt, double k);
// As exp_cap_1, adding 1 to count whenever the linear branch is taken.
void exp_cap_1a(double v, double& f, double& df, double vt, double k, int& count);
// exp(a x), continued by its tangent beyond a x = u_max; df is d/dx.
void exp_cap_4(double a, double x, double& f, double& df, double u_max);
// exp(v/vt), continued by the chord through the origin beyond v = k vt.
void exp_cap_5(double v, double& f, double& df, double vt, double k);
// As exp_cap_5, adding 1 to count whenever the linear branch is taken.
void exp_cap_5a(double v, double& f, double& df, double vt, double k, int& count);
// exp(x), continued by its tangent beyond x_max.
double exp_lmt(double x, double x_max);
void exp_lmt_1(double x, double& f, double& df, double x_max);

// tanh(x) and its derivative, never forming the exponential of a large argument.
void tanh_1(double x, double& f, double& df);
// Smooth step from 0 to 1 centred at x0 with steepness k: (1 + tanh((x - x0) k))/2.
void tanh_2(double x, double x0, double k, double& f, double& df);

// a to the power n (n >= 0). n < 0 and a result outside the int range halt.
int power_int(int a, int n);

// SPICE3 gate-source voltage-step limiting (v_new replaced in place).
void devfetlim3(double& v_new, double v_old, double v_to);
// SPICE3 drain-source voltage-step limiting.
void devlimvds3(double& v_new, double v_old);
// SPICE3 junction-voltage limiting with v_crit = 50 vt.
void pnlimit(double& v_new, double vt, double v_old);
// Two-sided junction-voltage limiting; count is raised whenever v_new is changed
// by the rule (the rule's check flag).
void pnlimit_ngspice(double& v_new, double v_old, double vt, double v_crit, int& count);

// The margins of a comparator's break around a predicted crossing t_c seen
// from t_now (its t_margin = margin): the break is t_c - before while the
// crossing lies more than before + after ahead, else just after it. A
// section raises a default margin to half the least step at its farthest
// time and refuses a smaller one the user wrote, so both are the margin
// there. A margin can still be shorter where the crossing is predicted
// past that time, or where a block writes the margin during the run: then
// after is at least the same-time bound (so that the point is after the
// crossing) and before at least the rest of a least step (so that the
// step across is no shorter, and the break never lies at or before t_now).
void crossing_margins(double t_now, double t_c, double margin, double& before, double& after);
// The break a comparator asks for when a crossing is predicted at t_c > t_now:
// before ahead of it where there is room for before + after, else after
// past it. Such a break can lie within a least step of t_now; the time
// loop then ends a least step there, which still lies past the crossing.
double crossing_break(double t_now, double t_c, double margin);

// Next time point of a comparator from its last two samples (t_a, y_a), (t_b, y_b),
// y being input minus threshold: just before an extrapolated crossing, else t_now + h.
void get_t_next(double t_a, double t_b, double y_a, double y_b, double t_now, double delta,
                double h, double& t_next);
// The crossing part of get_t_next: true, with t_next, when the samples
// extrapolate to a crossing after t_now; false (t_next untouched) otherwise.
bool crossing_next(double t_a, double t_b, double y_a, double y_b, double t_now, double delta,
                   double& t_next);
// Where the line through the samples (t_a, y_a) and (t_b, y_b) of a
// comparator's input minus its threshold meets zero: true, with t_c, when
// both lie on one side and the line is not flat.
bool line_crossing(double t_a, double t_b, double y_a, double y_b, double& t_c);
// Where the straight lines through the last two points of two inputs differ
// by c, from a two-input comparator's history h (latest and previous of the
// first input, of the second, and their two times): true, with t_c, when
// the lines' slopes differ by more than least over the last step.
bool two_line_crossing(const double* h, double c, double least, double& t_c);
// The break a comparator reports at time from its extrapolated crossing t_c
// (known: whether its samples give one): a crossing ahead ends a step just
// before it (crossing_break). One before the previous sample t_prev means
// the input moved away from the threshold over the whole last step: no
// crossing comes until it turns, which the next samples show (the
// comparator is asked at every step), so there is no break before t_end; a
// look-ahead there would end every step a default step on, however long
// the step the section asks. A crossing just passed, or no line to go by,
// keeps the look-ahead of the default step, which places the points that
// show the switch.
double comparator_break(flags_class* flags, bool known, double t_c, double t_prev, double time,
                        double margin, double step);

// z = exp(j w T) and 1/z, for sampled-data blocks of sampling period T.
void get_z_1(double w, double T, std::complex<double>& z, std::complex<double>& z_inv);

// Straight-line Bode value of k1 + j k2 w.
void bode_1(double k1, double k2, double w, std::complex<double>& out, math_cnst_class* c);
// Straight-line Bode value of a0 + a1 s + a2 s^2 at s = j w.
void bode_2(double a0, double a1, double a2, double w, std::complex<double>& out,
            math_cnst_class* c);
// The same for a polynomial with complex roots.
void bode_3(double a0, double a1, double a2, double w, std::complex<double>& out,
            math_cnst_class* c);

#endif
