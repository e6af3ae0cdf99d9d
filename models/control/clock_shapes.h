// The waveforms of the clock sources, shared by the control-block clocks and
// their x twins: the trapezoidal clocks, clock_trz, clock_gnrl and the
// periodic piecewise-linear clock_pwl20. Only the shapes live here; each
// block keeps its own passes, messages and time.
#ifndef CLOCK_SHAPES_H
#define CLOCK_SHAPES_H

#include <algorithm>
#include <cmath>
#include <iostream>

#include "gbe_pass.h"
#include "halt.h"

// One period of length T, counted from the start time t0: an edge of length
// dt1 from the start level to the other level, the other level until t1, an
// edge of length dt2 back, the start level until T. With polarity p not 0
// the start level is the low one L (the period starts with a rising edge),
// with p = 0 the high one H.
struct trapezoid {
  double period;    // T, s
  double t1;        // first part of the period, s
  double dt1, dt2;  // edge times at the start of the period and after t1, s
  double lo, hi;    // levels L and H
  int p;            // polarity: not 0 starts with a rising edge
  double t0;        // start time, s
  double eps;       // snap tolerance of the corners, s
  double s1, s2;    // slopes of the two edges
};

// c with the snap of its corners at time (corner_snap): eps is a hundredth
// of the shorter edge, so near a corner the ramp is within a hundredth of
// the swing of the corner's level.
inline trapezoid snapped_at(trapezoid c, double time) {
  c.eps = corner_snap(c.eps, time);
  return c;
}

inline double trapezoid_value(const trapezoid& c, double tau) {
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
inline double trapezoid_break(const trapezoid& c, double time, double tau) {
  const double fall_end = c.t1 + c.dt2;
  if (std::fabs(tau - c.t1) <= c.eps) return time + (fall_end - tau);
  if (std::fabs(tau) <= c.eps) return time + (c.dt1 - tau);
  if (std::fabs(tau - fall_end) <= c.eps) return time + (c.period - tau);
  if (std::fabs(tau - c.dt1) <= c.eps) return time + (c.t1 - tau);
  if (tau >= c.t1) return tau <= fall_end ? time + (fall_end - tau) : time + (c.period - tau);
  if (tau > c.dt1) return time + (c.t1 - tau);
  return time + (c.dt1 - tau);
}

// The edge slopes of polarity p between the levels.
inline void trapezoid_slopes(int p, double lo, double hi, double dt1, double dt2, double& s1,
                             double& s2) {
  const double rise = hi - lo;
  s1 = p != 0 ? rise / dt1 : -rise / dt1;
  s2 = p != 0 ? -rise / dt2 : rise / dt2;
}

// A halting check of a clock's parameters: the line, then the closing line
// where there is one.
inline void clock_check(bool bad, const char* line, const char* closing = nullptr) {
  if (bad) {
    std::cout << line << '\n';
    if (closing != nullptr) std::cout << closing << '\n';
    halt_run();
  }
}

// ---- clock_1: the trapezoid of slots r0 t1, r1 t2, r2 T, r4 high level,
// r5 dt1, r6 dt2, r7 s1, r8 s2, i0 p, given by frequency r9 and duty cycle
// r10; r11 holds eps. ext names the template library in the messages, high
// the block's name for its high level ("g_high" or "x_high").
inline void clock_1_parms(const int* iparm, double* rparm, const char* ext, const char* high) {
  auto refuse = [ext](bool bad, const char* what, const char* rest) {
    if (bad) {
      std::cout << "clock_1." << ext << ": " << what << rest << '\n';
      halt_run();
    }
  };
  const double duty = rparm[10];
  refuse(rparm[4] < 0.0, high, ".lt.0.0 ?!");
  refuse(duty >= 1.0, "duty_cycle.ge.1.0 ?!", "");
  refuse(duty <= 0.0, "duty_cycle.le.0.0 ?!", "");
  rparm[2] = 1.0 / rparm[9];
  rparm[0] = duty * rparm[2];
  rparm[1] = rparm[2] - rparm[0];
  refuse(rparm[0] < rparm[5], "dt1.gt.t1 ?!", "");
  refuse(rparm[1] < rparm[6], "dt2.gt.t2 ?!", "");
  rparm[11] = std::min(rparm[5], rparm[6]) / 100.0;
  trapezoid_slopes(iparm[0], 0.0, rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
}

// ---- clock_3: a quasi-square wave in the slots of clock_1, of period r2,
// notch angle r9 (degrees) and phase r10 (degrees); index i1 1..4 picks the
// polarity and the half period. high_message is the block's own line for a
// high level below 1.
inline void clock_3_parms(int* iparm, double* rparm, const char* high_message) {
  clock_check(rparm[4] < 1.0, high_message);
  const int index = iparm[1];
  clock_check(index < 1 || index > 4, "clock_3: check indx !");
  const double period = rparm[2], alpha = rparm[9];
  rparm[0] = (180.0 - 2.0 * alpha) / 360.0 * period;
  rparm[1] = period - rparm[0];
  rparm[3] = (rparm[10] / 360.0) * period + (alpha / 360.0) * period;
  if (index >= 3) rparm[3] += 0.5 * period;
  iparm[0] = (index == 1 || index == 3) ? 1 : 0;
  rparm[11] = std::min(rparm[5], rparm[6]) / 100.0;
  trapezoid_slopes(iparm[0], 0.0, rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
}

// ---- clock_trz: r0 frequency, r1 edge angle (deg), r2 phase (deg), r3 the
// high level; derived r4 T, r5 t0, r6 tr, r7 slope, r8 T/1000, r9
// 1.1 T/1000, r10..r12 the corners b1..b3. high_message is the block's own
// line for a negative high level.
inline void clock_trz_parms(double* r, const char* high_message) {
  clock_check(r[3] < 0.0, high_message);
  clock_check(r[1] >= 90.0, "lock_trz.gbe: theta >= 90 ?! Halting...");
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

inline double clock_trz_value(const double* r, double tau) {
  const double tr = r[6], slope = r[7], b1 = r[10], b2 = r[11], b3 = r[12], hi = r[3];
  if (tau <= tr) return tau * slope;
  if (tau <= b1) return hi;
  if (tau <= b2) return hi - (tau - b1) * slope;
  if (tau <= b3) return -hi;
  return (tau - b3) * slope - hi;  // the ramp through zero runs on into the next period
}

// Breaks a thousandth of a period before each corner and again just after
// it, never on it.
inline double clock_trz_break(const double* r, double time, double tau) {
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

// ---- clock_gnrl: r0..r3 corner times, r4..r7 values, r8 T; derived
// r9..r12 slopes, r13 T/10000. ext names the template library in the
// messages ("gbe" or "xbe").
inline void clock_gnrl_parms(double* r, const char* ext) {
  const double period = r[8];
  r[13] = period / 10000.0 > 0.0 ? period / 10000.0 : 0.0;
  const char* order[3] = {"t2 must be > t1", "t3 must be > t2", "t4 must be > t3"};
  for (int i = 0; i < 3; i++) {
    if (!(r[i + 1] > r[i])) {
      std::cout << "clock_gnrl." << ext << ": " << order[i] << '\n' << "  Halting..." << '\n';
      halt_run();
    }
  }
  r[9] = (r[4] - r[7]) / ((period - r[3]) + r[0]);
  r[10] = (r[5] - r[4]) / (r[1] - r[0]);
  r[11] = (r[6] - r[5]) / (r[2] - r[1]);
  r[12] = (r[7] - r[6]) / (r[3] - r[2]);
}

// The local time of clock_gnrl: time less the floor of time/T periods, so
// that the waveform is periodic through zero.
inline double clock_gnrl_local_time(const double* r, double time) {
  const double period = r[8];
  double k = std::trunc(time / period);
  if (time < 0.0) k -= 1.0;
  return time - k * period;
}

inline double clock_gnrl_value(const double* r, double tau) {
  const double period = r[8];
  if (tau < r[0]) return r[7] + (tau + period - r[3]) * r[9];
  if (tau < r[1]) return r[4] + (tau - r[0]) * r[10];
  if (tau < r[2]) return r[5] + (tau - r[1]) * r[11];
  if (tau < r[3]) return r[6] + (tau - r[2]) * r[12];
  return r[7] + (tau - r[3]) * r[9];
}

inline double clock_gnrl_break(const double* r, double time, double tau) {
  if (tau < r[0]) return time + (r[0] - tau);
  if (tau < r[1]) return time + (r[1] - tau);
  if (tau < r[2]) return time + (r[2] - tau);
  if (tau >= r[3]) return time + r[0] + (r[8] - tau);
  return time + (r[3] - tau);
}

// ---- clock_pwl20: i0 n, r0..r19 times, r20..r39 values; derived r40
// T = t_n. ext names the template library in the messages.
const int clock_pwl20_points = 20;

inline void clock_pwl20_parms(const int* iparm, double* rparm, const char* ext) {
  const double* t = rparm;
  const double* v = rparm + clock_pwl20_points;
  const int n = iparm[0];
  // The point count bounds the reads of both tables.
  check_point_count("clock_pwl20", n, 2, clock_pwl20_points, ext);
  auto refuse = [ext](const char* what) {
    std::cout << "clock_pwl20." << ext << ": " << what << '\n' << "   Halting..." << '\n';
    halt_run();
  };
  if (t[0] != 0.0) refuse("t1 must be 0");
  if (v[0] != v[n - 1]) refuse("v_1 and v_n must be the same!");
  rparm[40] = t[n - 1];
}

// The value at time and the next break of clock_pwl20.
struct clock_pwl20_point {
  double value, next;
};
inline clock_pwl20_point clock_pwl20_wave(const int* iparm, const double* rparm, double time) {
  const double* t = rparm;
  const double* v = rparm + clock_pwl20_points;
  const int n = iparm[0];
  const double period = rparm[40];
  const double tau = std::fmod(time, period);
  const double start = std::trunc(time / period) * period;
  // The segment of tau: a 0-based left point i, or -1 when tau is the end of
  // the period (the start of the next one); on a point (the same time as
  // it at the doubles of time), the following one.
  const double on_point = same_time_bound(time, time);
  int i = 0;
  for (int k = 1; k < n; k++) {
    if (tau <= t[k]) {
      if (std::fabs(t[k] - tau) > on_point)
        i = k - 1;
      else
        i = k < n - 1 ? k : -1;
      break;
    }
  }
  if (i < 0) return {v[0], start + (period + t[1])};  // the end of the period: next period's t_2
  return {v[i] + (v[i + 1] - v[i]) * (tau - t[i]) / (t[i + 1] - t[i]), start + t[i + 1]};
}

// ---- bldc_clock_1: the gate signals g1t, g1b, g3t, g3b, g5t, g5b (j = 0
// .. 5) by 30-degree sector of the rotor angle.
inline double bldc_clock_gate(int j, double angle, double two_pi, double pi_by_6) {
  static const double k_g1t[12] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  static const double k_g1b[12] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  static const double k_g3t[12] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
  static const double k_g3b[12] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const double k_g5t[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
  static const double k_g5b[12] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  static const double* const k_gate[6] = {k_g1t, k_g1b, k_g3t, k_g3b, k_g5t, k_g5b};
  // fmod keeps the sign: every negative angle falls into sector 0, and so
  // does a sector of 12 or more (or an angle that is not a number).
  const double theta = std::fmod(angle, two_pi);
  const double s = std::trunc(theta / pi_by_6);
  const int sector = (s >= 0.0 && s < 12.0) ? static_cast<int>(s) : 0;
  return k_gate[j][sector];
}

#endif
