// Explicit-block clocks: the trapezoidal clocks clock, clock2, clock_1 and
// clock_3, and the periodic piecewise-linear clock_pwl20, read at the
// explicit solver's time. One output, vr[0]: the initial guess and the
// serial evaluation write the value, the matrix algebraic pass forms
// fh[0] = vr[0] - value; a nexttime pass asks for the next corner.
//
// A trapezoidal period of length T from the start time t0: an edge of
// length dt1 from the start level to the other level, the other level until
// t1, an edge of length dt2 back, the start level until T. Polarity p not 0
// starts at the low level 0, p = 0 at the high level.
#include <algorithm>
#include <cmath>

#include "clock_shapes.h"
#include "gbe_pass.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// Slots shared by the trapezoidal clocks: r0 t1, r1 t2, r2 T, r4 x_high,
// r5 dt1, r6 dt2, r7 s1, r8 s2, i0 p; t0 and eps as given.
trapezoid x_clock_slots(const double* rparm, const int* iparm, double t0, double eps) {
  return {rparm[2], rparm[0], rparm[5], rparm[6], 0.0,     rparm[4],
          iparm[0], t0,       eps,      rparm[7], rparm[8]};
}

// The passes of a trapezoidal clock.
void x_clock_pass(const trapezoid& given, double* vr, double* fh, xbes1_class* jac,
                  flags_class* flags) {
  const trapezoid c = snapped_at(given, flags->time_x);
  const double tau = clock_local_time(flags->time_x, c.t0, c.period, c.eps);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = trapezoid_break(c, flags->time_x, tau);
    return;
  }
  const double value = trapezoid_value(c, tau);
  x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
}

bool x_clock_acts(const flags_class* flags) {
  return flags->evaluate != 0 || flags->x_matrix != 0 || flags->init_guess == T ||
         flags->nexttime == T;
}

}  // namespace

void x_clock(XBE_ARGS) {
  // Any parameters are accepted: the one-time pass only derives.
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] + rparm[1];
    trapezoid_slopes(iparm[0], 0.0, rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    return;
  }
  if (!x_clock_acts(flags)) return;
  const double eps = std::min(rparm[5], rparm[6]) / 100.0;
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[3], eps), vr, fh, jac, flags);
}

void x_clock2(XBE_ARGS) {
  // r3 is a phase angle in degrees, i1 a phase index in sixths of a period;
  // r9 the derived start time.
  if (flags->one_time_parms == T) {
    clock_check(rparm[0] < rparm[5], "clock2.xbe: dt1.gt.t1 ?!");
    clock_check(rparm[1] < rparm[6], "clock2.xbe: dt2.gt.t2 ?!");
    const double period = rparm[0] + rparm[1];
    rparm[2] = period;
    trapezoid_slopes(iparm[0], 0.0, rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    rparm[9] = (iparm[1] - 1) * period / 6.0 + period * rparm[3] / 360.0;
    return;
  }
  const double eps = std::min(rparm[5], rparm[6]) / 100.0;
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[9], eps), vr, fh, jac, flags);
}

void x_clock_1(XBE_ARGS) {
  // Given by frequency r9 and duty cycle r10; r11 holds eps.
  if (flags->one_time_parms == T) {
    clock_1_parms(iparm, rparm, "xbe", "x_high");
    return;
  }
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[3], rparm[11]), vr, fh, jac, flags);
}

void x_clock_3(XBE_ARGS) {
  // Quasi-square wave of notch angle r9 (degrees) and phase r10 (degrees);
  // index i1 1..4 picks the polarity and the half period.
  if (flags->one_time_parms == T) {
    clock_3_parms(iparm, rparm, "clock_3: x_high < 1.0 !");
    return;
  }
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[3], rparm[11]), vr, fh, jac, flags);
}

void x_clock_pwl20(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    clock_pwl20_parms(iparm, rparm, "xbe");
    return;
  }
  // The control block's message, extension included.
  clock_check(flags->trns == T && flags->time_x < 0.0, "clock_pwl20.gbe: time_given < 0 ?",
              "   Halting...");
  if (!x_clock_acts(flags)) return;
  const clock_pwl20_point p = clock_pwl20_wave(iparm, rparm, flags->time_x);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = p.next;
    return;
  }
  x_output_row(flags, vr, fh, jac, 0, 0, p.value, p.value, {});
}

void x_clock_trz(XBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    clock_trz_parms(r, "lock_trz.gbe: x_high.lt.0.0 ?!");
    return;
  }
  if (flags->init_guess == T) {
    vr[0] = 0.0;
    return;
  }
  const double tau = clock_local_time(flags->time_x, r[5], r[4]);
  // The value is taken only in passes with trns set; the break search runs
  // without it.
  if (flags->trns == T) {
    const double value = clock_trz_value(r, tau);
    x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
  } else if (flags->nexttime == T) {
    flags->time_nextbreak_x = clock_trz_break(r, flags->time_x, tau);
  }
}

void x_clock_gnrl(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    clock_gnrl_parms(rparm, "xbe");
    return;
  }
  if (!x_clock_acts(flags)) return;
  const double time = flags->time_x;
  const double tau = clock_gnrl_local_time(rparm, time);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = clock_gnrl_break(rparm, time, tau);
    return;
  }
  const double value = clock_gnrl_value(rparm, tau);
  x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
}

void x_bldc_clock_1(XBE_ARGS) {
  // Gate signals g1t, g1b, g3t, g3b, g5t, g5b (vr[1..6]) by 30-degree
  // sector of the rotor angle vr[0].
  if (flags->evaluate == 0 && flags->x_matrix == 0 && flags->init_guess != T) return;
  for (int j = 0; j < 6; j++) {
    const double value = bldc_clock_gate(j, vr[0], math_cnst->two_pi, math_cnst->pi_by_6);
    x_output_row(flags, vr, fh, jac, j, j + 1, value, value, {});
  }
}
