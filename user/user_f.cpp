// The user-function module: the hook user_function and the functions 1 to 5.
// A module of one's own may replace this file; it must define user_function
// with the same arguments and may call user_mbp_1 and user_f_dtc_1 of the core.
#include "user_f.h"

#include <cmath>
#include <iostream>

#include "halt.h"

void user_f_1(double* x, double* y, int* iprm, double* rprm) {
  double c = iprm[0] != 0 ? 2.0 : 0.5;
  y[0] = (c * rprm[0]) * x[0] + rprm[1];
}

// A zero rprm[2] gives the floating-point result of the division.
void user_f_eff_d(double* x, double* y, int*, double* rprm) {
  y[0] = (rprm[0] * rprm[1]) / (0.5 * rprm[2]) * x[0] * x[1];
}

void user_f_eff_q(double* x, double* y, int*, double* rprm) {
  double h = 0.5 * rprm[2];
  y[0] = (1.0 - rprm[0]) * rprm[1] / h * x[0] * x[2] + rprm[0] * rprm[1] / h * x[0] * x[1];
}

void user_f_slip(double* x, double* y, int* iprm, double* rprm) {
  double s = std::fabs(x[1]) < 0.01 ? 1.0 : x[0] / (rprm[0] * x[1]);
  y[0] = (iprm[0] * 0.5) * x[2] + s;
}

void user_f_mux_1(double t, double* x, double* y, int*, double* rprm) {
  if (t <= rprm[0]) {
    y[0] = x[0];
    y[1] = 0.0;
  } else {
    y[0] = 0.0;
    y[1] = x[1];
  }
}

void user_function(int n_given, double t, double* x, double* y, int* iprm, double* rprm) {
  switch (n_given) {
    case 1:
      user_f_1(x, y, iprm, rprm);
      return;
    case 2:
      user_f_eff_d(x, y, iprm, rprm);
      return;
    case 3:
      user_f_eff_q(x, y, iprm, rprm);
      return;
    case 4:
      user_f_slip(x, y, iprm, rprm);
      return;
    case 5:
      user_f_mux_1(t, x, y, iprm, rprm);
      return;
    case 501:
      user_mbp_1(x, y, iprm, rprm);
      return;
    case 502:
      user_f_dtc_1(x, y, iprm, rprm);
      return;
    default:
      break;
  }
  if (n_given >= 6 && n_given <= 10) {
    // Numbers reserved for functions still to be written.
    std::cout << "user_function: n_given=" << n_given << " is not implemented. Halting.." << '\n';
  } else {
    std::cout << "user_function: Check n_given. Halting..." << '\n';
  }
  halt_run();
}
