// Small helpers shared by the control-block models: which pass is running
// and the common shape of a one-residual block.
#ifndef GBE_PASS_H
#define GBE_PASS_H

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iostream>

#include "flags_class.h"
#include "gbes1_class.h"
#include "halt.h"
#include "numbers.h"

// A matrix or residual pass of a dc, transient or start-up analysis.
inline bool analysis_pass(const flags_class* flags) {
  return flags->dc == T || flags->trns == T || flags->startup == T;
}

// A transient or start-up pass (blocks that have no dc form).
inline bool state_or_start(const flags_class* flags) {
  return flags->trns == T || flags->startup == T;
}

// One derivative entry of row 0: d f[0] / d vr[k].
struct row_entry {
  int k;
  double d;
};

// The block whose one function is f[0] = vr[out] - e: in an analysis pass the
// residual and the listed entries (the output's own entry is 1), in the
// initial-guess pass the output's guess e.
inline void output_row(flags_class* flags, double* vr, double* f, gbes1_class* jac, int out,
                       double e, std::initializer_list<row_entry> entries) {
  if (analysis_pass(flags)) {
    if (flags->function == T) f[0] = vr[out] - e;
    if (flags->jacobian == T) {
      jac->dfdvr[0][out] = 1.0;
      for (const row_entry& r : entries) jac->dfdvr[0][r.k] = r.d;
    }
  } else if (flags->init_guess == T) {
    vr[out] = e;
  }
}

// Local time of a periodic source of period T started at t0: before t0 the
// waveform continues backwards by whole periods; a local time at T
// (at_corner, with snap, the block's own fraction of an edge) is the
// start of the next period.
inline double periodic_local_time(double time, double t0, double period) {
  if (time < t0) t0 -= std::trunc((t0 - time) / period + 1.0) * period;
  return std::fmod(time - t0, period);
}
inline double clock_local_time(double time, double t0, double period, double snap = 0.0) {
  const double tau = periodic_local_time(time, t0, period);
  return at_corner(time, period - tau, snap) ? 0.0 : tau;
}

// Frequency or period of a periodic block: exactly one flag set; the other
// slot is derived from it.
inline void frequency_or_period(const char* name, int flag_frequency, int flag_period, double& freq,
                                double& period) {
  if (flag_frequency == 0 && flag_period == 0) {
    std::cout << name << ".gbe: check flag_frequency and flag_period" << '\n'
              << "  Both cannot be zero." << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  if (flag_frequency != 0 && flag_period != 0) {
    std::cout << name << ".gbe: check flag_frequency and flag_period" << '\n'
              << "  Both cannot be non-zero." << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  if (flag_frequency != 0)
    period = 1.0 / freq;
  else
    freq = 1.0 / period;
}

// A point count held in an integer parameter indexes fixed parameter slots:
// outside lo..hi the block would read other parameters as points. ext names
// the template library of the block ("gbe", or "xbe" for the x twins).
inline void check_point_count(const char* name, int n, int lo, int hi, const char* ext = "gbe") {
  if (n < lo || n > hi) {
    std::cout << name << "." << ext << ": n must be from " << lo << " to " << hi << ", n = " << n
              << '\n'
              << "   Halting..." << '\n';
    halt_run();
  }
}

// pulse (and its x twin): r0 t1, r1 t2, r2 y0, r3 y1, r4 y2, r5 tr, r6 tf;
// derived r7 rise slope, r8 fall slope, r9 t1 + tr, r10 t2 + tf, r11 eps,
// r12 1.1 eps. ext names the template library in the message.
inline void pulse_parms(double* rparm, const char* ext) {
  const double t1 = rparm[0], t2 = rparm[1], y0 = rparm[2], y1 = rparm[3], y2 = rparm[4];
  const double tr = rparm[5], tf = rparm[6];
  if (t1 >= t2) {
    std::cout << "pulse." << ext << ": t1 >=  t2 ?" << '\n' << "  Halting..." << '\n';
    halt_run();
  }
  rparm[11] = std::min(tr, tf) / 100.0;
  rparm[12] = 1.1 * rparm[11];
  rparm[7] = (y1 - y0) / tr;
  rparm[8] = (y2 - y1) / tf;
  rparm[9] = t1 + tr;
  rparm[10] = t2 + tf;
}

// The value of pulse at time: y0 until t1, a ramp to y1, y1 until t2, a
// ramp to y2 (from wherever the rise got to), y2 after.
inline double pulse_value(const double* rparm, double time) {
  const double t1 = rparm[0], t2 = rparm[1], y0 = rparm[2], y1 = rparm[3], y2 = rparm[4];
  const double rise_end = t1 + rparm[5], fall_end = t2 + rparm[6];
  if (time <= t1) return y0;
  if (time >= fall_end) return y2;
  if (time < rise_end)
    return time >= t2 ? y1 + (time - t2) * rparm[8] : y0 + rparm[7] * (time - t1);
  return time > t2 ? y1 + (time - t2) * rparm[8] : y1;
}

// pulse20 (and its x twin): i0 initial state s, i1 n; r0..r19 switching
// times, r20 level A, r21 level B, r22 transition towards B, r23 towards A;
// derived r24 eps2. The value at time and the next break before t_end.
struct pulse20_point {
  double value, next;
};
inline pulse20_point pulse20_wave(const int* iparm, const double* rparm, double time,
                                  double t_end) {
  const int s = iparm[0], n = iparm[1];
  const double* t = rparm;  // t_i is t[i - 1]
  const double eps2 = corner_snap(rparm[24], time);
  // State for index k (1-based): true is level B.
  auto state_b = [s](int k) { return (k % 2 == 1 && s != 0) || (k % 2 == 0 && s == 0); };
  auto duration = [rparm](bool towards_b) { return towards_b ? rparm[22] : rparm[23]; };
  int k = 1;
  while (k <= n && time > t[k - 1]) k++;
  const bool b = state_b(k);
  const double level = b ? rparm[21] : rparm[20];
  pulse20_point p{level, t_end};
  if (k >= 2) {
    const double other = b ? rparm[20] : rparm[21];
    const double dur = duration(b);
    if (time < t[k - 2] + dur) p.value = other + (level - other) * (time - t[k - 2]) / dur;
  }
  if (n == 0) {
    p.next = t_end;
  } else if (k == 1) {
    p.next = t[0];
    if (t[0] - time < eps2) p.next += duration(state_b(2));
  } else {
    const double e = t[k - 2] + duration(b);
    if (e - time > eps2) {
      p.next = e;
    } else if (k <= n) {
      p.next = t[k - 1];
      if (t[k - 1] - time < eps2) p.next += duration(state_b(k + 1));
    }
  }
  return p;
}

// pwl20 (and its x twin): i0 n; r0..r19 times, r20..r39 values. The value
// at time, held at the end values outside the points, and the next break
// (t_end after the last point).
struct pwl20_point {
  double value, next;
};
inline pwl20_point pwl20_wave(const int* iparm, const double* rparm, double time, double t_end) {
  const int n = iparm[0];
  const double *t = rparm, *v = rparm + 20;
  if (time < t[0]) return {v[0], t[0]};
  pwl20_point p{v[n - 1], t_end};
  if (time < t[n - 1]) {
    int i = 1;
    while (time >= t[i]) i++;
    // Just below a point, the same time as it, counts as on it: the
    // segment after it.
    if (same_time(t[i], time)) i++;
    if (i < n) {
      p.value = v[i - 1] + (time - t[i - 1]) * (v[i] - v[i - 1]) / (t[i] - t[i - 1]);
      p.next = t[i];
    }
  }
  return p;
}

// Halts on a parameter whose magnitude is below limit (a divisor or a
// scale the block cannot work with): text, the value, then the closing line.
inline void check_not_small(double v, double limit, const char* text, const char* closing) {
  if (std::fabs(v) < limit) {
    std::cout << text << v << '\n' << closing << '\n';
    halt_run();
  }
}

// The threshold logic blocks (and their x twins): r0 is the high level, r1
// the threshold; an input strictly above r1 is high. The output of gate g
// over the inputs vr[0] .. vr[n-1] is r0 or 0.
enum class logic_gate { and_gate, or_gate, nand_gate, nor_gate, xor_gate };
inline double logic_level(logic_gate g, const double* vr, int n, const double* rparm) {
  int n_high = 0;
  for (int k = 0; k < n; k++)
    if (vr[k] > rparm[1]) n_high++;
  bool high = false;
  switch (g) {
    case logic_gate::and_gate:
      high = n_high == n;
      break;
    case logic_gate::or_gate:
      high = n_high > 0;
      break;
    case logic_gate::nand_gate:
      high = n_high != n;
      break;
    case logic_gate::nor_gate:
      high = n_high == 0;
      break;
    case logic_gate::xor_gate:
      high = n_high == 1;
      break;
  }
  return high ? rparm[0] : 0.0;
}

// The value at x of the characteristic through the points (x[i], y[i]),
// i < n, held constant outside them; n = 0 gives y[0]. Points closer than
// 1e-12 around x halt: the slope would be meaningless. ext names the
// template library in the message ("gbe", or "xbe" for the x twin).
inline double xy_characteristic(const double* x, const double* y, int n, double v,
                                const char* ext = "gbe") {
  if (n == 0) return y[0];
  int i = 0;
  while (i < n && v > x[i]) i++;
  if (i == 0) return y[0];
  if (i == n) return y[n - 1];
  if (std::fabs(x[i] - x[i - 1]) < 1e-12) {
    std::cout << "pwl10_xy." << ext << ": x1 and x2 are too close!" << '\n'
              << "   Halting.." << '\n';
    halt_run();
  }
  return y[i - 1] + (v - x[i - 1]) * (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
}

// The trapezoidal phase functions of a brushless DC machine at electrical
// angle theta (bldc_trz and its x twin): one shape code per 30 degree step,
// phase b eight steps and phase c four steps on from phase a.
struct bldc_phases {
  double a, b, c;
};
inline bldc_phases bldc_trz_values(double theta, double pi_by_6, double two_pi) {
  static const int shape[12] = {3, 1, 1, 1, 1, 4, 5, 2, 2, 2, 2, 6};
  const double g = std::fmod(theta, two_pi);
  const double h = std::fmod(g, pi_by_6) / pi_by_6;
  const int s = static_cast<int>(g / pi_by_6);
  auto value = [h](int code) {
    switch (code) {
      case 1:
        return 1.0;
      case 2:
        return -1.0;
      case 3:
        return h;
      case 4:
        return 1.0 - h;
      case 5:
        return -h;
      default:
        return h - 1.0;
    }
  };
  if (s < 0) return {h, -1.0, 1.0};  // a negative angle: h is negative too
  if (s > 11) return {h - 1.0, -1.0, 1.0};
  return {value(shape[s]), value(shape[(s + 8) % 12]), value(shape[(s + 4) % 12])};
}

#endif
