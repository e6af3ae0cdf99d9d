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
#include "math_cnst_class.h"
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

// clock_trz: r0 frequency, r1 edge angle (deg), r2 phase (deg), r3 x_high;
// derived r4 T, r5 t0, r6 tr, r7 slope, r8 T/1000, r9 1.1 T/1000, r10..r12
// the corners b1..b3.
double x_trz_value(const double* r, double tau) {
  const double tr = r[6], slope = r[7], b1 = r[10], b2 = r[11], b3 = r[12], hi = r[3];
  if (tau <= tr) return tau * slope;
  if (tau <= b1) return hi;
  if (tau <= b2) return hi - (tau - b1) * slope;
  if (tau <= b3) return -hi;
  return (tau - b3) * slope - hi;  // the ramp through zero runs on into the next period
}

// Breaks a thousandth of a period before each corner and again just after
// it, never on it.
double x_trz_break(const double* r, double time, double tau) {
  const double tr = r[6], b1 = r[10], b2 = r[11], b3 = r[12], m = r[8];
  if (tau > b3) return time - tau + r[4] + tr - m;
  double c = b3;
  if (tau < tr)
    c = tr;
  else if (tau <= b1)
    c = b1;
  else if (tau <= b2)
    c = b2;
  return c - tau >= r[9] ? time - tau + c - m : time - tau + c + m;
}

// clock_gnrl: r0..r3 corner times, r4..r7 values, r8 T; derived r9..r12
// slopes, r13 T/10000.
double x_gnrl_value(const double* r, double tau) {
  const double period = r[8];
  if (tau < r[0]) return r[7] + (tau + period - r[3]) * r[9];
  if (tau < r[1]) return r[4] + (tau - r[0]) * r[10];
  if (tau < r[2]) return r[5] + (tau - r[1]) * r[11];
  if (tau < r[3]) return r[6] + (tau - r[2]) * r[12];
  return r[7] + (tau - r[3]) * r[9];
}

double x_gnrl_break(const double* r, double time, double tau) {
  if (tau < r[0]) return time + (r[0] - tau);
  if (tau < r[1]) return time + (r[1] - tau);
  if (tau < r[2]) return time + (r[2] - tau);
  if (tau >= r[3]) return time + r[0] + (r[8] - tau);
  return time + (r[3] - tau);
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
    check_point_count("clock_pwl20", n, 2, x_pwl20_points, "xbe");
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

void x_clock_trz(XBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    x_check(r[3] < 0.0, "lock_trz.gbe: x_high.lt.0.0 ?!");
    x_check(r[1] >= 90.0, "lock_trz.gbe: theta >= 90 ?! Halting...");
    const double period = 1.0 / r[0];
    const double tr = r[1] * period / 360.0;
    const double flat = (period - 4.0 * tr) / 2.0;
    r[4] = period;
    r[6] = tr;
    r[8] = period / 1000.0;
    r[9] = 1.1 * period / 1000.0;
    r[5] = (period / 360.0) * r[2];
    r[7] = r[3] / tr;
    r[10] = tr + flat;
    r[11] = r[10] + 2.0 * tr;
    r[12] = r[11] + flat;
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
    const double value = x_trz_value(r, tau);
    x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
  } else if (flags->nexttime == T) {
    flags->time_nextbreak_x = x_trz_break(r, flags->time_x, tau);
  }
}

void x_clock_gnrl(XBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    const double period = r[8];
    r[13] = period / 10000.0 > 0.0 ? period / 10000.0 : 0.0;
    x_check(!(r[1] > r[0]), "clock_gnrl.xbe: t2 must be > t1", "  Halting...");
    x_check(!(r[2] > r[1]), "clock_gnrl.xbe: t3 must be > t2", "  Halting...");
    x_check(!(r[3] > r[2]), "clock_gnrl.xbe: t4 must be > t3", "  Halting...");
    r[9] = (r[4] - r[7]) / ((period - r[3]) + r[0]);
    r[10] = (r[5] - r[4]) / (r[1] - r[0]);
    r[11] = (r[6] - r[5]) / (r[2] - r[1]);
    r[12] = (r[7] - r[6]) / (r[3] - r[2]);
    return;
  }
  if (!x_clock_acts(flags)) return;
  const double period = r[8], time = flags->time_x;
  // The floor of time/T, so that the waveform is periodic through zero.
  double k = std::trunc(time / period);
  if (time < 0.0) k -= 1.0;
  const double tau = time - k * period;
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = x_gnrl_break(r, time, tau);
    return;
  }
  const double value = x_gnrl_value(r, tau);
  x_output_row(flags, vr, fh, jac, 0, 0, value, value, {});
}

void x_bldc_clock_1(XBE_ARGS) {
  // Gate signals g1t, g1b, g3t, g3b, g5t, g5b (vr[1..6]) by 30-degree
  // sector of the rotor angle vr[0].
  static const double k_g1t[12] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  static const double k_g1b[12] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  static const double k_g3t[12] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
  static const double k_g3b[12] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const double k_g5t[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
  static const double k_g5b[12] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  static const double* const k_gate[6] = {k_g1t, k_g1b, k_g3t, k_g3b, k_g5t, k_g5b};
  if (flags->evaluate == 0 && flags->x_matrix == 0 && flags->init_guess != T) return;
  // fmod keeps the sign: every negative angle falls into sector 0, and so
  // does a sector of 12 or more (or an angle that is not a number).
  const double theta = std::fmod(vr[0], math_cnst->two_pi);
  const double s = std::trunc(theta / math_cnst->pi_by_6);
  const int sector = (s >= 0.0 && s < 12.0) ? static_cast<int>(s) : 0;
  for (int j = 0; j < 6; j++) {
    const double value = k_gate[j][sector];
    x_output_row(flags, vr, fh, jac, j, j + 1, value, value, {});
  }
}
