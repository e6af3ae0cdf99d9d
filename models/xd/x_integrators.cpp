// Explicit-block integrators, lags, first-order rational filters and the
// difference block. The state blocks hand their derivatives to the explicit
// solver (x_state_rows); the x system has no dc or start-up analysis, so
// initial values come from igparm.
//
//   intgrtr        vr: x, y           dy/dt = k x                 (r0 k)
//   intgrtr2       vr: x, y           dy/dt = (p/q) x             (r0 p, r1 q, r2 p/q)
//   intgrtr_2      vr: x, y; aux: z   dz/dt = k x, dy/dt = z      (r0 k, r1 z for output)
//   intgrtr_reset  vr: x, r, y        dy/dt = 0 while r > R/2, else k x
//                                     (r0 k, r1 R, r2 reset value)
//   lag_1          vr: x, y           dy/dt = (x - y)/tau         (r0 tau, r1 1/tau)
//   delay_2        vr: x, y           dy/dt = (x - y)/tau         (r0 tau = t_d/ln 2,
//                                                                  r1 1/tau, r2 t_d)
//   filter_z0_p1   vr: x, y           dy/dt = c_a0 x - c_b0 y
//   filter_z1_p1   vr: x, y           dy/dt = c_a0 x + c_a1 D - c_b0 y, D the slope of
//                                     the saved inputs (r8 t_prev, r9 t_prev2,
//                                     r10 x_prev, r11 x_prev2)
//   diff_2         vr: x1, x2, y      y = k1 x1 - k2 x2           (r0 k1, r1 k2)
#include <iostream>

#include "halt.h"
#include "math_cnst_class.h"
#include "rational_coefs.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// The one state y = vr[1] of the two-variable blocks.
const x_state state_y[1] = {{false, 1}};

void y_rows(XBE_ARGS, double d) {
  x_state_rows(flags, vr, vr_new, aux, aux_new, f, fg, fh, jac, state_y, &d, 1);
}

// dy/dt = k x, starting from igparm[0] (also the solver's new value).
void x_integrator(double k, XBE_ARGS) {
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    vr_new[1] = igparm[0];
    return;
  }
  y_rows(XBE_ARG_NAMES, k * vr[0]);
}

// The first-order filters with m = 0 or 1 numerator coefficients beyond a0.
void check_b1(const char* name, int m, double* rparm, const math_cnst_class* math_cnst) {
  if (rparm[m + 2] == 0.0) {
    std::cout << name << ".xbe: b1 = 0 ?!" << '\n' << "   Halting.." << '\n';
    halt_run();
  }
  // A cutoff of 0 would freeze the output at its start value.
  const double fc = rparm[2 * m + 5];
  if (!(fc > 0.0)) {
    std::cout << name << ".xbe: fc must be positive, fc = " << fc << '\n' << "   Halting.." << '\n';
    halt_run();
  }
  first_order_coefs(m, rparm, math_cnst->two_pi);
}

}  // namespace

void x_intgrtr(XBE_ARGS) {
  x_integrator(rparm[0], XBE_ARG_NAMES);
}

void x_intgrtr2(XBE_ARGS) {
  if (flags->one_time_parms == T) rparm[2] = rparm[0] / rparm[1];
  x_integrator(rparm[2], XBE_ARG_NAMES);
}

void x_intgrtr_2(XBE_ARGS) {
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    aux[0] = igparm[1];
    return;
  }
  if (flags->outvar_prm == T) rparm[1] = aux[0];
  const x_state s[2] = {{true, 0}, {false, 1}};
  const double d[2] = {rparm[0] * vr[0], aux[0]};
  x_state_rows(flags, vr, vr_new, aux, aux_new, f, fg, fh, jac, s, d, 2);
}

void x_intgrtr_reset(XBE_ARGS) {
  const x_state s[1] = {{false, 2}};
  const bool held = vr[1] > 0.5 * rparm[1];
  if (flags->init_guess == T) {
    vr[2] = igparm[0];
    return;
  }
  if (flags->reset_x != 0 && held) {
    vr[2] = rparm[2];
    return;
  }
  const double d = held ? 0.0 : rparm[0] * vr[0];
  x_state_rows(flags, vr, vr_new, aux, aux_new, f, fg, fh, jac, s, &d, 1);
}

void x_lag_1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[1] = 1.0 / rparm[0];
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    return;
  }
  y_rows(XBE_ARG_NAMES, (vr[0] - vr[1]) * rparm[1]);
}

void x_delay_2(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[0] = rparm[2] / 0.6931471805599453;  // the step response is 1/2 at t_d
    rparm[1] = 1.0 / rparm[0];
  }
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    return;
  }
  y_rows(XBE_ARG_NAMES, (vr[0] - vr[1]) * rparm[1]);
}

void x_filter_z0_p1(XBE_ARGS) {
  if (flags->one_time_parms == T) check_b1("filter_z0_p1", 0, rparm, math_cnst);
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    return;
  }
  y_rows(XBE_ARG_NAMES, rparm[3] * vr[0] - rparm[4] * vr[1]);
}

void x_filter_z1_p1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_b1("filter_z1_p1", 1, rparm, math_cnst);
    for (int k = 8; k < 12; k++) rparm[k] = 0.0;
    return;
  }
  if (flags->save_history == T) {
    rparm[9] = rparm[8];
    rparm[8] = flags->time_x;
    rparm[11] = rparm[10];
    rparm[10] = vr[0];
    return;
  }
  if (flags->init_guess == T) {
    vr[0] = igparm[0];
    vr[1] = igparm[1];
    return;
  }
  // Over the first steps fewer than two distinct inputs are saved.
  const double slope = flags->iter_x < 4 ? 0.0 : (rparm[10] - rparm[11]) / (rparm[8] - rparm[9]);
  y_rows(XBE_ARG_NAMES, rparm[4] * vr[0] + rparm[5] * slope - rparm[6] * vr[1]);
}

void x_diff_2(XBE_ARGS) {
  const double k1 = rparm[0], k2 = rparm[1];
  x_output_row(flags, vr, fh, jac, 2, k1 * vr[0] - k2 * vr[1], {{0, -k1}, {1, k2}});
}
