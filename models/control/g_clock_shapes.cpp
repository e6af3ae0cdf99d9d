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
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"

namespace {

void check(bool bad, const char* line, const char* closing) {
  if (bad) {
    std::cout << line << '\n';
    if (closing != nullptr) std::cout << closing << '\n';
    halt_run();
  }
}

void output_value(double value, double* vr, double* f, gbes1_class* jac, flags_class* flags) {
  if (flags->function == T) f[0] = vr[0] - value;
  if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
}

// ---- clock_trz

void trz_parms(double* r) {
  check(r[3] < 0.0, "lock_trz.gbe: g_high.lt.0.0 ?!", nullptr);
  check(r[1] >= 90.0, "lock_trz.gbe: theta >= 90 ?! Halting...", nullptr);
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
}

double trz_value(const double* r, double tau) {
  const double tr = r[6], slope = r[7], b1 = r[10], b2 = r[11], b3 = r[12], hi = r[3];
  if (tau <= tr) return tau * slope;
  if (tau <= b1) return hi;
  if (tau <= b2) return hi - (tau - b1) * slope;
  if (tau <= b3) return -hi;
  return (tau - b3) * slope - hi;  // the ramp through zero runs on into the next period
}

// Breaks a thousandth of a period before each corner and again just after
// it, never on it.
double trz_break(const double* r, double time, double tau) {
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

// ---- clock_gnrl

void gnrl_parms(double* r) {
  const double period = r[8];
  r[13] = period / 10000.0 > 0.0 ? period / 10000.0 : 0.0;
  check(!(r[1] > r[0]), "clock_gnrl.gbe: t2 must be > t1", "  Halting...");
  check(!(r[2] > r[1]), "clock_gnrl.gbe: t3 must be > t2", "  Halting...");
  check(!(r[3] > r[2]), "clock_gnrl.gbe: t4 must be > t3", "  Halting...");
  r[9] = (r[4] - r[7]) / ((period - r[3]) + r[0]);
  r[10] = (r[5] - r[4]) / (r[1] - r[0]);
  r[11] = (r[6] - r[5]) / (r[2] - r[1]);
  r[12] = (r[7] - r[6]) / (r[3] - r[2]);
}

double gnrl_value(const double* r, double tau) {
  const double period = r[8];
  if (tau < r[0]) return r[7] + (tau + period - r[3]) * r[9];
  if (tau < r[1]) return r[4] + (tau - r[0]) * r[10];
  if (tau < r[2]) return r[5] + (tau - r[1]) * r[11];
  if (tau < r[3]) return r[6] + (tau - r[2]) * r[12];
  return r[7] + (tau - r[3]) * r[9];
}

double gnrl_break(const double* r, double time, double tau) {
  if (tau < r[0]) return time + (r[0] - tau);
  if (tau < r[1]) return time + (r[1] - tau);
  if (tau < r[2]) return time + (r[2] - tau);
  if (tau >= r[3]) return time + r[0] + (r[8] - tau);
  return time + (r[3] - tau);
}

// ---- clock_pwl20

const int pwl20_max_points = 20;

// The segment of local time tau: a 0-based left point, or -1 when tau is
// the end of the period (the start of the next one).
int pwl20_segment(const double* t, int n, double tau) {
  for (int i = 1; i < n; i++) {
    if (tau <= t[i]) {
      if (std::fabs(t[i] - tau) >= 1e-15) return i - 1;
      return i < n - 1 ? i : -1;  // on a point: the following segment
    }
  }
  return 0;
}

}  // namespace

void g_clock_trz(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    trz_parms(rparm);
    return;
  }
  if (flags->init_guess == T) {
    vr[0] = 0.0;
  } else if (flags->dc == T || flags->startup == T) {
    output_value(0.0, vr, f, jac, flags);
  } else {
    const double tau = clock_local_time(flags->time, rparm[5], rparm[4]);
    if (flags->trns == T)
      output_value(trz_value(rparm, tau), vr, f, jac, flags);
    else if (flags->nexttime == T)
      flags->time_nextbreak = trz_break(rparm, flags->time, tau);
  }
}

void g_clock_gnrl(GBE_ARGS) {
  if (flags->one_time_parms == T) gnrl_parms(rparm);
  if (flags->dc != T && flags->startup != T && flags->trns != T && flags->nexttime != T) return;
  const double period = rparm[8], time = flags->time;
  // The floor of time/T, so that the waveform is periodic through zero.
  double k = std::trunc(time / period);
  if (time < 0.0) k -= 1.0;
  const double tau = time - k * period;
  if (flags->nexttime == T) {
    flags->time_nextbreak = gnrl_break(rparm, time, tau);
    return;
  }
  const double value = gnrl_value(rparm, tau);
  output_value(value, vr, f, jac, flags);
  if (flags->init_guess == T) vr[0] = value;
}

void g_clock_pwl20(GBE_ARGS) {
  const double* t = rparm;                     // t_1 .. t_n
  const double* v = rparm + pwl20_max_points;  // v_1 .. v_n
  const int n = iparm[0];
  if (flags->one_time_parms == T) {
    // The point count bounds the reads of both tables.
    check_point_count("clock_pwl20", n, 2, pwl20_max_points);
    check(t[0] != 0.0, "clock_pwl20.gbe: t1 must be 0", "   Halting...");
    check(v[0] != v[n - 1], "clock_pwl20.gbe: v_1 and v_n must be the same!", "   Halting...");
    rparm[40] = t[n - 1];
  }
  if (flags->trns == T && flags->time < 0.0) {
    std::cout << "clock_pwl20.gbe: time_given < 0 ?" << '\n' << "   Halting..." << '\n';
    halt_run();
  }
  if (!(flags->dc == T || flags->init_guess == T || flags->startup == T || flags->trns == T ||
        flags->nexttime == T))
    return;
  const double period = rparm[40], time = flags->time;
  const double tau = std::fmod(time, period);
  const double start = std::trunc(time / period) * period;
  const int i = pwl20_segment(t, n, tau);
  double value = v[0], right = period + t[1];  // the end of the period: next period's t_2
  if (i >= 0) {
    value = v[i] + (v[i + 1] - v[i]) * (tau - t[i]) / (t[i + 1] - t[i]);
    right = t[i + 1];
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak = start + right;
    return;
  }
  output_value(value, vr, f, jac, flags);
  if (flags->init_guess == T) vr[0] = value;
}

void g_bldc_clock_1(GBE_ARGS) {
  // Gate signals by 30-degree sector of the rotor angle.
  static const double k_g1t[12] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  static const double k_g1b[12] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  static const double k_g3t[12] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
  static const double k_g3b[12] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const double k_g5t[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
  static const double k_g5b[12] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  static const double* const k_gate[6] = {k_g1t, k_g1b, k_g3t, k_g3b, k_g5t, k_g5b};

  if (flags->dc == T) check(true, "bldc_clock_1: DC not implemented. Halting...", nullptr);
  if (flags->init_guess != T && flags->startup != T && flags->trns != T) return;

  // fmod keeps the sign: every negative angle falls into sector 0, and so
  // does a sector of 12 or more (or an angle that is not a number).
  const double theta = std::fmod(vr[0], math_cnst->two_pi);
  const double s = std::trunc(theta / math_cnst->pi_by_6);
  const int sector = (s >= 0.0 && s < 12.0) ? static_cast<int>(s) : 0;

  for (int j = 0; j < 6; j++) {
    const double value = k_gate[j][sector];
    if (flags->init_guess == T) {
      vr[j + 1] = value;
      continue;
    }
    if (flags->function == T) f[j] = vr[j + 1] - value;
    if (flags->jacobian == T) jac->dfdvr[j][j + 1] = 1.0;
  }
}
