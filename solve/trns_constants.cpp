// Integration coefficients of the implicit formulas, the tables of the
// explicit Runge-Kutta methods, and the damping set of each Newton solve.
//
// The coefficients are the magnitudes of the derivative formulas' terms:
//   backward Euler  dx/dt = be_c0 (x_new - x)
//   trapezoidal     factor trz_c0 = 2/h
//   Gear-2          dx/dt = gear2_c0 x_new - gear2_c1 x + gear2_c2 x_before
//   TR-BDF2 stage 2 dx/dt = trbdf2_c0 x_end - trbdf2_cg x_gamma + trbdf2_cn x_start
#include "solve_class.h"

void solve_class::find_trns_constants() {
  const double h = delt;
  const double h_old = delt_old;
  const double g = trbdf2_gamma;
  if (use_be == 1) be_c0 = 1.0 / h;
  if (use_trz == 1) trz_c0 = 2.0 / h;
  if (use_gear2_fixed == 1) {
    gear2_c1 = 2.0 / h;
    gear2_c2 = 0.5 / h;
    gear2_c0 = 1.5 / h;
  }
  if (use_gear2_var == 1) {
    gear2_c1 = (h + h_old) / (h * h_old);
    gear2_c2 = h / (h_old * (h + h_old));
    gear2_c0 = (2.0 * h + h_old) / (h * (h + h_old));
  }
  if (flag_trbdf2 == 1) {
    trbdf2_c0 = (2.0 - g) / (h * (1.0 - g));
    trbdf2_cg = 1.0 / ((1.0 - g) * g * h);
    trbdf2_cn = (1.0 - g) / (g * h);
  }
}

void solve_class::trns_constants_x() {
  // Runge-Kutta-Fehlberg 4(5): nodes of stages 2..6, stage rows of 1..5
  // entries, fourth-order weights, error weights (fifth minus fourth order).
  const double c45[5] = {1.0 / 4.0, 3.0 / 8.0, 12.0 / 13.0, 1.0, 1.0 / 2.0};
  const double a45[15] = {1.0 / 4.0,        3.0 / 32.0,      9.0 / 32.0,    1932.0 / 2197.0,
                          -7200.0 / 2197.0, 7296.0 / 2197.0, 439.0 / 216.0, -8.0,
                          3680.0 / 513.0,   -845.0 / 4104.0, -8.0 / 27.0,   2.0,
                          -3544.0 / 2565.0, 1859.0 / 4104.0, -11.0 / 40.0};
  const double b45[5] = {25.0 / 216.0, 0.0, 1408.0 / 2565.0, 2197.0 / 4104.0, -1.0 / 5.0};
  const double e45[6] = {1.0 / 360.0,       0.0,        -128.0 / 4275.0,
                         -2197.0 / 75240.0, 1.0 / 50.0, 2.0 / 55.0};
  for (int k = 0; k < 5; ++k) rkf45_c[k] = c45[k];
  for (int k = 0; k < 15; ++k) rkf45_a[k] = a45[k];
  for (int k = 0; k < 5; ++k) rkf45_b[k] = b45[k];
  for (int k = 0; k < 6; ++k) rkf45_e[k] = e45[k];

  // Bogacki-Shampine 2(3): a21, a32 (a31 = 0 is not stored), a41..a43 (the
  // third-order weights), second-order weights, and the error weights taken
  // in double arithmetic from the stored quotients.
  bs23_c[0] = 1.0 / 2.0;
  bs23_c[1] = 3.0 / 4.0;
  bs23_a[0] = 1.0 / 2.0;
  bs23_a[1] = 3.0 / 4.0;
  bs23_a[2] = 2.0 / 9.0;
  bs23_a[3] = 1.0 / 3.0;
  bs23_a[4] = 4.0 / 9.0;
  bs23_b[0] = 7.0 / 24.0;
  bs23_b[1] = 1.0 / 4.0;
  bs23_b[2] = 1.0 / 3.0;
  bs23_b[3] = 1.0 / 8.0;
  bs23_e[0] = bs23_a[2] - bs23_b[0];
  bs23_e[1] = bs23_a[3] - bs23_b[1];
  bs23_e[2] = bs23_a[4] - bs23_b[2];
  bs23_e[3] = 0.0 - bs23_b[3];

  // Heun's second-order method with its second stage two thirds into the step.
  heun_c = 2.0 / 3.0;
  heun_a = 2.0 / 3.0;
  heun_b[0] = 1.0 / 4.0;
  heun_b[1] = 3.0 / 4.0;
}

void solve_class::get_dmp() {
  // Regular set with limit L, or the first set.
  bool regular = true;
  int limit = newton.dmp_newt_max;
  if (dc == 1 || startup == 1) {
    regular = initial_sol_file == 1 || initial_sol_previous == 1;
  } else if (trns == 1) {
    regular = iter_trns != 0;
    limit = dmp_newt_max2;
  } else if (ssw == 1) {
    regular = iter_point != 0;
    limit = dmp_newt_max2;
  }
  newton.choose(regular, limit);
}

// The x solver counts its own steps: the first x step, not the first
// implicit step, takes the first-solve set.
void solve_class::x_get_dmp() {
  x_newton.choose(iter_trns_x != 0, x_newton.dmp_newt_max);
}
