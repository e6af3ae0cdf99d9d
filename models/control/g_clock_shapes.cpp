// Clock sources of other shapes: the bipolar trapezoid clock_trz, the
// four-corner clock_gnrl, the periodic piecewise-linear clock_pwl20 and the
// six commutation signals bldc_clock_1.
//
//   clock_trz     vr: y          r0 frequency, r1 edge angle (deg), r2 phase
//                                (deg), r3 g_high; derived r4 T, r5 t0, r6 tr,
//                                r7 slope, r8 T/1000, r9 1.1 T/1000, r10..r12
//                                corners b1..b3
//   clock_gnrl    vr: y          r0..r3 corner times, r4..r7 values, r8 T;
//                                derived r9..r12 slopes, r13 T/10000
//   clock_pwl20   vr: y          i0 n, r0..r19 times, r20..r39 values;
//                                derived r40 T = t_n
//   bldc_clock_1  vr: angle, g1t, g1b, g3t, g3b, g5t, g5b
#include <cmath>

#include "clock_shapes.h"
#include "gbe_models.h"
#include "gbe_pass.h"
#include "math_cnst_class.h"

namespace {

void output_value(double value, double* vr, double* f, gbes1_class* jac, flags_class* flags) {
  if (flags->function == T) f[0] = vr[0] - value;
  if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
}

}  // namespace

void g_clock_trz(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    clock_trz_parms(rparm, "lock_trz.gbe: g_high.lt.0.0 ?!");
    return;
  }
  if (flags->init_guess == T) {
    vr[0] = 0.0;
  } else if (flags->dc == T || flags->startup == T) {
    output_value(0.0, vr, f, jac, flags);
  } else {
    const double tau = clock_local_time(flags->time, rparm[5], rparm[4]);
    if (flags->trns == T)
      output_value(clock_trz_value(rparm, tau), vr, f, jac, flags);
    else if (flags->nexttime == T)
      flags->time_nextbreak = clock_trz_break(rparm, flags->time, tau);
  }
}

void g_clock_gnrl(GBE_ARGS) {
  if (flags->one_time_parms == T) clock_gnrl_parms(rparm, "gbe");
  if (flags->dc != T && flags->startup != T && flags->trns != T && flags->nexttime != T) return;
  const double time = flags->time;
  const double tau = clock_gnrl_local_time(rparm, time);
  if (flags->nexttime == T) {
    flags->time_nextbreak = clock_gnrl_break(rparm, time, tau);
    return;
  }
  const double value = clock_gnrl_value(rparm, tau);
  output_value(value, vr, f, jac, flags);
  if (flags->init_guess == T) vr[0] = value;
}

void g_clock_pwl20(GBE_ARGS) {
  if (flags->one_time_parms == T) clock_pwl20_parms(iparm, rparm, "gbe");
  clock_check(flags->trns == T && flags->time < 0.0, "clock_pwl20.gbe: time_given < 0 ?",
              "   Halting...");
  if (!(flags->dc == T || flags->init_guess == T || flags->startup == T || flags->trns == T ||
        flags->nexttime == T))
    return;
  const clock_pwl20_point p = clock_pwl20_wave(iparm, rparm, flags->time);
  if (flags->nexttime == T) {
    flags->time_nextbreak = p.next;
    return;
  }
  output_value(p.value, vr, f, jac, flags);
  if (flags->init_guess == T) vr[0] = p.value;
}

void g_bldc_clock_1(GBE_ARGS) {
  if (flags->dc == T) clock_check(true, "bldc_clock_1: DC not implemented. Halting...");
  if (flags->init_guess != T && flags->startup != T && flags->trns != T) return;
  for (int j = 0; j < 6; j++) {
    const double value = bldc_clock_gate(j, vr[0], math_cnst->two_pi, math_cnst->pi_by_6);
    if (flags->init_guess == T) {
      vr[j + 1] = value;
      continue;
    }
    if (flags->function == T) f[j] = vr[j + 1] - value;
    if (flags->jacobian == T) jac->dfdvr[j][j + 1] = 1.0;
  }
}
