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
#include <iostream>

#include "gbe_pass.h"
#include "halt.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

struct x_trapezoid {
  double period, t1, dt1, dt2, lo, hi;
  int p;
  double t0, eps, s1, s2;
};

double x_trapezoid_value(const x_trapezoid& c, double tau) {
  const double start = c.p != 0 ? c.lo : c.hi;
  const double other = c.p != 0 ? c.hi : c.lo;
  const double fall_end = c.t1 + c.dt2;
  if (std::fabs(tau - c.t1) <= c.eps) return other;
  if (std::fabs(tau) <= c.eps || std::fabs(tau - fall_end) <= c.eps) return start;
  if (std::fabs(tau - c.dt1) <= c.eps) return other;
  if (tau > c.t1 && tau <= fall_end) return other + (tau - c.t1) * c.s2;
  if (tau > fall_end) return start;
  if (tau <= c.dt1) return start + tau * c.s1;
  return other;
}

// The next corner after time; a corner within eps of tau counts as passed.
double x_trapezoid_break(const x_trapezoid& c, double time, double tau) {
  const double fall_end = c.t1 + c.dt2;
  if (std::fabs(tau - c.t1) <= c.eps) return time + (fall_end - tau);
  if (std::fabs(tau) <= c.eps) return time + (c.dt1 - tau);
  if (std::fabs(tau - fall_end) <= c.eps) return time + (c.period - tau);
  if (std::fabs(tau - c.dt1) <= c.eps) return time + (c.t1 - tau);
  if (tau >= c.t1) return tau <= fall_end ? time + (fall_end - tau) : time + (c.period - tau);
  if (tau > c.dt1) return time + (c.t1 - tau);
  return time + (c.dt1 - tau);
}

void x_slopes(int p, double hi, double dt1, double dt2, double& s1, double& s2) {
  s1 = p != 0 ? hi / dt1 : -hi / dt1;
  s2 = p != 0 ? -hi / dt2 : hi / dt2;
}

void x_check(bool bad, const char* line, const char* closing = nullptr) {
  if (bad) {
    std::cout << line << '\n';
    if (closing != nullptr) std::cout << closing << '\n';
    halt_run();
  }
}

// Slots shared by the trapezoidal clocks: r0 t1, r1 t2, r2 T, r4 x_high,
// r5 dt1, r6 dt2, r7 s1, r8 s2, i0 p; t0 and eps as given.
x_trapezoid x_clock_slots(const double* rparm, const int* iparm, double t0, double eps) {
  return {rparm[2], rparm[0], rparm[5], rparm[6], 0.0,     rparm[4],
          iparm[0], t0,       eps,      rparm[7], rparm[8]};
}

// The passes of a trapezoidal clock.
void x_clock_pass(const x_trapezoid& c, double* vr, double* fh, xbes1_class* jac,
                  flags_class* flags) {
  const double tau = clock_local_time(flags->time_x, c.t0, c.period);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = x_trapezoid_break(c, flags->time_x, tau);
    return;
  }
  const double value = x_trapezoid_value(c, tau);
  x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
}

bool x_clock_acts(const flags_class* flags) {
  return flags->evaluate != 0 || flags->x_matrix != 0 || flags->init_guess == T ||
         flags->nexttime == T;
}

const int x_pwl20_points = 20;

// The segment of local time tau: a 0-based left point, or -1 when tau is
// the end of the period (the start of the next one).
int x_pwl20_segment(const double* t, int n, double tau) {
  for (int i = 1; i < n; i++) {
    if (tau <= t[i]) {
      if (std::fabs(t[i] - tau) >= 1e-15) return i - 1;
      return i < n - 1 ? i : -1;  // on a point: the following segment
    }
  }
  return 0;
}

}  // namespace

void x_clock(XBE_ARGS) {
  // Any parameters are accepted: the one-time pass only derives.
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] + rparm[1];
    x_slopes(iparm[0], rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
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
    x_check(rparm[0] < rparm[5], "clock2.xbe: dt1.gt.t1 ?!");
    x_check(rparm[1] < rparm[6], "clock2.xbe: dt2.gt.t2 ?!");
    const double period = rparm[0] + rparm[1];
    rparm[2] = period;
    x_slopes(iparm[0], rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    rparm[9] = (iparm[1] - 1) * period / 6.0 + period * rparm[3] / 360.0;
    return;
  }
  const double eps = std::min(rparm[5], rparm[6]) / 100.0;
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[9], eps), vr, fh, jac, flags);
}

void x_clock_1(XBE_ARGS) {
  // Given by frequency r9 and duty cycle r10; r11 holds eps.
  if (flags->one_time_parms == T) {
    const double duty = rparm[10];
    x_check(rparm[4] < 0.0, "clock_1.xbe: x_high.lt.0.0 ?!");
    x_check(duty >= 1.0, "clock_1.xbe: duty_cycle.ge.1.0 ?!");
    x_check(duty <= 0.0, "clock_1.xbe: duty_cycle.le.0.0 ?!");
    rparm[2] = 1.0 / rparm[9];
    rparm[0] = duty * rparm[2];
    rparm[1] = rparm[2] - rparm[0];
    x_check(rparm[0] < rparm[5], "clock_1.xbe: dt1.gt.t1 ?!");
    x_check(rparm[1] < rparm[6], "clock_1.xbe: dt2.gt.t2 ?!");
    rparm[11] = std::min(rparm[5], rparm[6]) / 100.0;
    x_slopes(iparm[0], rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    return;
  }
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[3], rparm[11]), vr, fh, jac, flags);
}

void x_clock_3(XBE_ARGS) {
  // Quasi-square wave of notch angle r9 (degrees) and phase r10 (degrees);
  // index i1 1..4 picks the polarity and the half period.
  if (flags->one_time_parms == T) {
    x_check(rparm[4] < 1.0, "clock_3: x_high < 1.0 !");
    const int index = iparm[1];
    x_check(index < 1 || index > 4, "clock_3: check indx !");
    const double period = rparm[2], alpha = rparm[9];
    rparm[0] = (180.0 - 2.0 * alpha) / 360.0 * period;
    rparm[1] = period - rparm[0];
    rparm[3] = (rparm[10] / 360.0) * period + (alpha / 360.0) * period;
    if (index >= 3) rparm[3] += 0.5 * period;
    iparm[0] = (index == 1 || index == 3) ? 1 : 0;
    rparm[11] = std::min(rparm[5], rparm[6]) / 100.0;
    x_slopes(iparm[0], rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    return;
  }
  x_clock_pass(x_clock_slots(rparm, iparm, rparm[3], rparm[11]), vr, fh, jac, flags);
}

void x_clock_pwl20(XBE_ARGS) {
  // i0 n, r0..r19 times, r20..r39 values; derived r40 T = t_n.
  const double* t = rparm;
  const double* v = rparm + x_pwl20_points;
  const int n = iparm[0];
  if (flags->one_time_parms == T) {
    // The point count bounds the reads of both tables.
    if (n < 2 || n > x_pwl20_points) {
      std::cout << "clock_pwl20.xbe: n must be from 2 to 20, n = " << n << '\n'
                << "   Halting..." << '\n';
      halt_run();
    }
    x_check(t[0] != 0.0, "clock_pwl20.xbe: t1 must be 0", "   Halting...");
    x_check(v[0] != v[n - 1], "clock_pwl20.xbe: v_1 and v_n must be the same!", "   Halting...");
    rparm[40] = t[n - 1];
    return;
  }
  // The control block's message, extension included.
  x_check(flags->trns == T && flags->time_x < 0.0, "clock_pwl20.gbe: time_given < 0 ?",
          "   Halting...");
  if (!x_clock_acts(flags)) return;
  const double period = rparm[40], time = flags->time_x;
  const double tau = std::fmod(time, period);
  const double start = std::trunc(time / period) * period;
  const int i = x_pwl20_segment(t, n, tau);
  double value = v[0], right = period + t[1];  // the end of the period: next period's t_2
  if (i >= 0) {
    value = v[i] + (v[i + 1] - v[i]) * (tau - t[i]) / (t[i + 1] - t[i]);
    right = t[i + 1];
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = start + right;
    return;
  }
  x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
}
