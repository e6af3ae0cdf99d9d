// Waveform sources with corners. Two nodes; the voltage sources use the
// voltage-branch form (start-up: functions 3 .. 5), the current sources
// write f[0] = -I, f[1] = I. Under nexttime each writes the time of its next
// corner into flags->time_nextbreak (the end time when none is left) and
// nothing else. t is flags->time.
//
//   vpulse, ipulse  single pulse. rparm: 0 y1, 1 y2, 2 t1 (rise starts),
//          3 t3 (fall starts), 4 rise time, 5 fall time; derived 6 t2 = t1 +
//          rise, 7 t4 = t3 + fall, 8 rise slope, 9 fall slope; vpulse:
//          10 output, 11 delta = min(rise, fall)/100, 12 1.1 delta; ipulse:
//          10 delta, 11 1.1 delta
//   vpulse20  pulse train. iparm: 0 initial state (0 low), 1 n switchings
//          (1 to 20); rparm: 0 .. n-1 switching times, 20 low A, 21 high B,
//          22 rise, 23 fall, 24 derived delta = 0.02 min(rise, fall)
//   clock  iparm 0 level choice; rparm: 0 T1 (second transition starts),
//          1 rest of the period, 2 derived period, 3 phase origin, 4 and 9 the
//          levels, 5 tr, 6 tf, 7 and 8 derived slopes, 10 phase tolerance,
//          11 output
//   clock_pwl20  periodic point list. iparm 0 n (2 to 20); rparm 0 .. n-1
//          times from 0, 20 .. 20+n-1 values (first = last), 40 derived
//          period, 41 output
//   pwl20, isrc_pwl20  point list. iparm 0 n (1 to 20); rparm 0 .. n-1
//          increasing times, 20 .. values; pwl20 40 output
//   triangle_1/_2/_3  rparm: 0 T1 rising, 1 T2 falling, 2 period, 3 phase
//          origin, 4 and 5 levels, 6 and 7 derived slopes, 8 corner
//          tolerance; output 9 (triangle_3: 10, its 9 the frequency).
//          triangle_2: T1 = T2 = period/2; triangle_3: T1 = T2 = 0.5/f.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "ebe_models.h"
#include "model_forms.h"
#include "numbers.h"

using namespace model_forms;

namespace {

const int MAX_POINTS = 20;  // points of a point list, switchings of a train
const int VALUES = 20;      // first value slot of a point list

// The point count of a list, checked at the one-time call.
void check_count(const char* name, int n, int n_min) {
  if (n < n_min || n > MAX_POINTS)
    model_halt(std::string(name) + ".ebe: n must be from " + std::to_string(n_min) +
               " to 20, n = " + std::to_string(n) + "\n   Halting...\n");
}

// Rise and fall times divide the level change into a slope, and a clock's
// period is the modulus of its phase: a zero or negative one would give a
// waveform of infinite or reversed slopes without a word, so it halts.
void check_ramps(const char* name, double t_rise, double t_fall) {
  if (!(t_rise > 0) || !(t_fall > 0)) {
    std::ostringstream os;
    os << name << ".ebe: t_rise and t_fall must be > 0, t_rise = " << t_rise
       << ", t_fall = " << t_fall << "\n   Halting...\n";
    model_halt(os.str());
  }
}

// ---- Single pulse -------------------------------------------------------------

void pulse_derive(double* rparm, int i_delta) {
  rparm[6] = rparm[2] + rparm[4];
  rparm[7] = rparm[3] + rparm[5];
  rparm[8] = (rparm[1] - rparm[0]) / rparm[4];
  rparm[9] = (rparm[0] - rparm[1]) / rparm[5];
  rparm[i_delta] = std::min(rparm[4], rparm[5]) / 100;
  rparm[i_delta + 1] = 1.1 * rparm[i_delta];
}

double pulse_value(const double* rparm, double t) {
  const double y1 = rparm[0], y2 = rparm[1], t1 = rparm[2], t3 = rparm[3], t2 = rparm[6],
               t4 = rparm[7];
  if (t <= t1 || t >= t4) return y1;
  if (t >= t2) return t <= t3 ? y2 : y2 + (t - t3) * rparm[9];
  return t < t3 ? y1 + (t - t1) * rparm[8] : y2 + (t - t3) * rparm[9];
}

double pulse_next_break(const double* rparm, int i_delta, double t, double t_end) {
  const double corners[4] = {rparm[2], rparm[6], rparm[3], rparm[7]};
  // A break lands delta (a hundredth of the shorter ramp) before each
  // corner: an offset of the shape, no comparison of times.
  const double delta = rparm[i_delta], near = corner_snap(rparm[i_delta + 1], t);
  for (int k = 0; k < 4; k++) {
    if (corners[k] <= t) continue;
    // Two corners the same time as t, the one passed and this one, are the
    // ends of an edge shorter than the doubles at t resolve: its end is the
    // break, which the step after lands a least step on.
    if (k > 0 && same_time(corners[k - 1], t) && same_time(corners[k], t)) return corners[k];
    if (corners[k] - t <= near) return k < 3 ? corners[k + 1] : t_end;
    return corners[k] - delta;
  }
  return t_end;
}

// ---- Pulse train --------------------------------------------------------------

// True when the train is high after k switchings.
bool train_high(int initial, int k) {
  return (initial != 0) == (k % 2 == 0);
}

// Ramp time of switching k (1-based): rise when it leads to the high state.
double train_ramp(const int* iparm, const double* rparm, int k) {
  return train_high(iparm[0], k) ? rparm[22] : rparm[23];
}

// A count as the slots hold it: a count the one-time check has not seen
// never reads past the list.
int bounded_count(int n) {
  return std::max(0, std::min(n, MAX_POINTS));
}

// h: the 1-based position of the first switching time at or after t.
int train_position(const int* iparm, const double* rparm, double t) {
  const int n = bounded_count(iparm[1]);
  for (int k = 0; k < n; k++)
    if (rparm[k] >= t) return k + 1;
  return n + 1;
}

double train_value(const int* iparm, const double* rparm, double t) {
  const double a = rparm[20], b = rparm[21], rise = rparm[22], fall = rparm[23];
  const int h = train_position(iparm, rparm, t);
  const bool high = train_high(iparm[0], h - 1);
  if (h == 1) return high ? b : a;
  const double ts = rparm[h - 2];
  if (high) return t < ts + rise ? a + (t - ts) * (b - a) / rise : b;
  return t < ts + fall ? b + (t - ts) * (a - b) / fall : a;
}

double train_next_break(const int* iparm, const double* rparm, double t, double t_end) {
  const int n = bounded_count(iparm[1]);
  const double delta = corner_snap(rparm[24], t);
  const int h = train_position(iparm, rparm, t);
  if (n == 0) return t_end;
  if (h == 1) return rparm[0] - t >= delta ? rparm[0] : rparm[0] + train_ramp(iparm, rparm, 1);
  const double c1 = rparm[h - 2] + train_ramp(iparm, rparm, h - 1);
  if (c1 - t > delta) return c1;
  if (h > n) return t_end;
  const double th = rparm[h - 1];
  return th - t >= delta ? th : th + train_ramp(iparm, rparm, h);
}

// ---- Periodic phase -----------------------------------------------------------

// Phase of t in a period T whose origin is t0 (moved back by whole periods
// when it lies after t).
double phase_of(double t, double t0, double period) {
  double origin = t0;
  if (t0 > t) origin = t0 - (std::floor((t0 - t) / period) + 1) * period;
  return std::fmod(t - origin, period);
}

// ---- Clock --------------------------------------------------------------------

struct clock_shape {
  double t1, period, tr, tf, p1, p2, w;
};

// The clock at t: w, the snap of its corners where the breaks are found,
// is a tenth of the shorter edge (at_corner).
clock_shape clock_of(const int* iparm, const double* rparm) {
  const double p1 = iparm[0] != 0 ? rparm[4] : rparm[9];
  const double p2 = iparm[0] != 0 ? rparm[9] : rparm[4];
  const double w = std::min(rparm[5], rparm[6]) / 10;
  return {rparm[0], rparm[2], rparm[5], rparm[6], p1, p2, w};
}

// A phase at the period's end (at_corner, with the phase tolerance) is a
// period start.
double clock_phase(const double* rparm, double t) {
  double v = phase_of(t, rparm[3], rparm[2]);
  if (at_corner(t, rparm[2] - v, rparm[10])) v = 0;
  return v;
}

// The value follows the edges' own ramps up to their corners: a time within
// w of a corner but not on it (to the rounding of the doubles at t) reads
// the ramp there, not the corner's level, which lies up to a tenth of the
// edge's swing off. The ramps are continuous, so on a corner either gives
// its level.
double clock_value(const int* iparm, const double* rparm, double t) {
  const clock_shape c = clock_of(iparm, rparm);
  const double v = clock_phase(rparm, t);
  auto near = [&](double x) { return at_corner(t, x - v, 0.0); };
  if (near(c.t1)) return c.p1;
  if (near(0) || near(c.t1 + c.tf)) return c.p2;
  if (near(c.tr) || (c.tr < v && v <= c.t1)) return c.p1;
  if (v <= c.t1) return c.p2 + v * rparm[7];
  if (v <= c.t1 + c.tf) return c.p1 + (v - c.t1) * rparm[8];
  return c.p2;
}

double clock_next_break(const int* iparm, const double* rparm, double t) {
  const clock_shape c = clock_of(iparm, rparm);
  const double v = clock_phase(rparm, t);
  auto near = [&](double x) { return at_corner(t, x - v, c.w); };
  const double u = t + c.period - v;       // next period start
  const double e = u - (rparm[1] - c.tf);  // end of the second transition
  if (near(c.t1)) return e;
  if (near(0)) return t + (c.tr - v);
  if (near(c.t1 + c.tf)) return u;
  if (near(c.tr) || v < c.t1) return (near(c.tr) || v > c.tr) ? t + (c.t1 - v) : t + (c.tr - v);
  return v > c.t1 + c.tf ? u : e;
}

// ---- Point lists --------------------------------------------------------------

struct segment {
  int a, b;  // first and last point of the segment
};

double interpolate(const double* rparm, segment s, double x) {
  const double pa = rparm[s.a], pb = rparm[s.b], wa = rparm[VALUES + s.a], wb = rparm[VALUES + s.b];
  return wa + (x - pa) * (wb - wa) / (pb - pa);
}

// The segment of the local time c of t; on a point (the same time as it at
// the doubles of t), the segment after it.
segment periodic_segment(int n, const double* p, double c, double t) {
  if (n <= 1) return {0, 1};
  for (int i = 1; i < n; i++) {
    if (c > p[i]) continue;
    if (std::fabs(p[i] - c) <= same_time_bound(t, t))
      return i == n - 1 ? segment{0, 1} : segment{i, i + 1};
    return {i - 1, i};
  }
  return {0, 1};
}

// Value and next break of a point list at t (n points).
void point_list(const double* rparm, int n_given, double t, double t_end, double& value,
                double& next) {
  const int n = bounded_count(n_given);
  if (n == 0) {
    value = 0;
    next = t_end;
    return;
  }
  if (t >= rparm[n - 1]) {
    value = rparm[VALUES + n - 1];
    next = t_end;
    return;
  }
  if (t < rparm[0]) {
    value = rparm[VALUES];
    next = rparm[0];
    return;
  }
  int f = 1;
  while (!(t < rparm[f])) f++;
  // On a point (the same time as it) the segment after it is used; after
  // the last point there is none, and the segment before it serves.
  segment s = {f - 1, f};
  if (same_time(rparm[f], t) && f + 1 < n) s = {f, f + 1};
  value = interpolate(rparm, s, t);
  next = rparm[s.b];
}

// ---- Triangles ----------------------------------------------------------------

// Half periods of triangle_2 and _3 and the slopes of all three.
void triangle_derive(double* rparm, int kind) {
  if (kind == 2) rparm[0] = rparm[1] = rparm[2] / 2;
  if (kind == 3) rparm[0] = rparm[1] = 0.5 / rparm[9];
  rparm[2] = rparm[0] + rparm[1];
}

void triangle_slopes(const int* iparm, double* rparm) {
  const double s = iparm[0] == 1 ? rparm[5] : rparm[4], p = iparm[0] == 1 ? rparm[4] : rparm[5];
  rparm[6] = (p - s) / rparm[0];
  rparm[7] = (s - p) / rparm[1];
}

// A phase the same time as the period at the doubles of t is the start of
// the next period.
double triangle_phase(const double* rparm, double t) {
  double o = phase_of(t, rparm[3], rparm[2]);
  if (std::fabs(o - rparm[2]) <= same_time_bound(t, t)) o = 0;
  return o;
}

// A peak merged with the period's end (merged_peak) breaks at that end
// just ahead, which the step after lands a least step on.
bool triangle_merged_peak(const double* rparm, double t, double& raw) {
  raw = phase_of(t, rparm[3], rparm[2]);
  return merged_peak(triangle_phase(rparm, t), raw, rparm[0], t);
}

// A point the same time as the peak (at_corner, by the rounding of the
// times alone) takes the peak: a steep slope after it would otherwise give
// a point a fraction of a spacing past the peak a value well below it, and
// the step into that point would spread the peak over a whole step. One the
// same time as the period's start (just past it) takes the start: the last
// point lands on t_end itself, which the doubles may put a fraction of a
// spacing past a period's start.
double triangle_value(const int* iparm, const double* rparm, double t) {
  const double s = iparm[0] == 1 ? rparm[5] : rparm[4], p = iparm[0] == 1 ? rparm[4] : rparm[5];
  double raw = 0;
  double o = triangle_phase(rparm, t);
  if (triangle_merged_peak(rparm, t, raw) || at_corner(t, rparm[0] - o, 0.0))
    o = rparm[0];
  else if (at_corner(t, -o, 0.0))
    o = 0;
  return o < rparm[0] ? s + o * rparm[6] : p + (o - rparm[0]) * rparm[7];
}

double triangle_next_break(const double* rparm, double t) {
  const double o = triangle_phase(rparm, t), t1 = rparm[0], c = corner_snap(rparm[8], t);
  double raw = 0;
  if (triangle_merged_peak(rparm, t, raw)) return t + rparm[2] - raw;
  if (std::fabs(o - t1) <= c || (std::fabs(o) > c && o >= t1)) return t + rparm[2] - o;
  return t + t1 - o;
}

// The shared pass of the three triangles.
void triangle_pass(int kind, int* iparm, double* rparm, double* v, double* aux, double* auxs,
                   double* f, ebes1_class* jac, flags_class* flags) {
  if (flags->one_time_parms == T) {
    triangle_derive(rparm, kind);
    triangle_slopes(iparm, rparm);
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak = triangle_next_break(rparm, flags->time);
    return;
  }
  if (flags->init_guess == T) return;
  if (any_analysis(flags)) {
    voltage_source(triangle_value(iparm, rparm, flags->time), v, aux, auxs, f, jac, flags);
    return;
  }
  if (flags->outvar_prm == T) rparm[kind == 3 ? 10 : 9] = v[0] - v[1];
}

}  // namespace

void e_vpulse(const int, int*, char**, double* rparm, double*, double* igparm, double* v, double*,
              double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
              double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class*) {
  if (flags->one_time_parms == T) {
    check_ramps("vpulse", rparm[4], rparm[5]);
    pulse_derive(rparm, 11);
    return;
  }
  const double t = flags->time;
  if (flags->nexttime == T) {
    flags->time_nextbreak = pulse_next_break(rparm, 11, t, flags->t_end);
    return;
  }
  voltage_source(pulse_value(rparm, t), v, aux, auxs, f, jac, flags);
  if (flags->outvar_prm == T) rparm[10] = v[0] - v[1];
  if (flags->init_guess == T) {
    const double y = (t <= rparm[2] || t > rparm[3]) ? rparm[0] : rparm[1];
    v[1] = igparm[0];
    v[0] = igparm[0] + y;
  }
}

void e_ipulse(const int, int*, char**, double* rparm, double*, double*, double*, double*, double*,
              double*, double*, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class*, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    check_ramps("ipulse", rparm[4], rparm[5]);
    pulse_derive(rparm, 10);
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak = pulse_next_break(rparm, 10, flags->time, flags->t_end);
    return;
  }
  if (any_analysis(flags)) current_source(pulse_value(rparm, flags->time), f, flags);
}

void e_vpulse20(const int, int* iparm, char**, double* rparm, double*, double*, double* v, double*,
                double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
                double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  if (flags->init_guess == T) {
    zero_guess(v, 2);
    return;
  }
  if (flags->one_time_parms == T) {
    check_count("vpulse20", iparm[1], 1);
    rparm[24] = 0.02 * std::min(rparm[22], rparm[23]);
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak = train_next_break(iparm, rparm, flags->time, flags->t_end);
    return;
  }
  voltage_source(train_value(iparm, rparm, flags->time), v, aux, auxs, f, jac, flags);
}

void e_clock(const int, int* iparm, char**, double* rparm, double*, double*, double* v, double*,
             double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
             double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  if (flags->one_time_parms == T) {
    check_ramps("clock", rparm[5], rparm[6]);
    if (!(rparm[0] + rparm[1] > 0)) {
      std::ostringstream os;
      os << "clock.ebe: the period t_a + t_b must be > 0, t_a = " << rparm[0]
         << ", t_b = " << rparm[1] << "\n   Halting...\n";
      model_halt(os.str());
    }
    const clock_shape c = clock_of(iparm, rparm);
    rparm[2] = rparm[0] + rparm[1];
    rparm[7] = (c.p1 - c.p2) / c.tr;
    rparm[8] = (c.p2 - c.p1) / c.tf;
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak = clock_next_break(iparm, rparm, flags->time);
    return;
  }
  if (voltage_source(clock_value(iparm, rparm, flags->time), v, aux, auxs, f, jac, flags) >= 0)
    return;
  if (flags->outvar_prm == T) rparm[11] = v[0] - v[1];
  if (flags->init_guess == T) zero_guess(v, 2);
}

void e_clock_pwl20(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                   double*, double*, double* aux, double*, double*, double* auxs, double*, double*,
                   double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class*) {
  const int n = bounded_count(iparm[0]);
  if (flags->one_time_parms == T) {
    check_count("clock_pwl20", iparm[0], 2);
    if (rparm[0] != 0) model_halt("clock_pwl20.ebe: t1 must be 0.\n   Halting....\n");
    if (rparm[VALUES] != rparm[VALUES + n - 1])
      model_halt("clock_pwl20.ebe: v_1 and v_n must be the same!.\n   Halting....\n");
    rparm[40] = rparm[n - 1];
    return;
  }
  const double t = flags->time, period = rparm[40];
  if (flags->trns == T && t < 0) model_halt("clock_pwl20.ebe: time_given < 0 ?.\n   Halting....\n");
  const double c = std::fmod(t, period);
  const segment s = periodic_segment(n, rparm, c, t);
  if (flags->nexttime == T) {
    flags->time_nextbreak = std::trunc(t / period) * period + rparm[s.b];
    return;
  }
  if (voltage_source(interpolate(rparm, s, c), v, aux, auxs, f, jac, flags) >= 0) return;
  if (flags->outvar_prm == T) rparm[41] = v[0] - v[1];
  if (flags->init_guess == T) zero_guess(v, 2);
}

void e_pwl20(const int, int* iparm, char**, double* rparm, double*, double*, double* v, double*,
             double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
             double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  if (flags->one_time_parms == T) {
    check_count("pwl20", iparm[0], 1);
    return;
  }
  double value = 0, next = 0;
  point_list(rparm, iparm[0], flags->time, flags->t_end, value, next);
  if (flags->nexttime == T) {
    flags->time_nextbreak = next;
    return;
  }
  voltage_source(value, v, aux, auxs, f, jac, flags);
  if (flags->outvar_prm == T) rparm[40] = v[0] - v[1];
  if (flags->init_guess == T) zero_guess(v, 2);
}

void e_isrc_pwl20(const int, int* iparm, char**, double* rparm, double*, double*, double*, double*,
                  double*, double*, double*, double*, double*, double*, double*, double*, double*,
                  int*, double* f, ebes1_class*, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    check_count("isrc_pwl20", iparm[0], 1);
    return;
  }
  double value = 0, next = 0;
  point_list(rparm, iparm[0], flags->time, flags->t_end, value, next);
  if (flags->nexttime == T) {
    flags->time_nextbreak = next;
    return;
  }
  if (any_analysis(flags)) current_source(value, f, flags);
}

void e_triangle_1(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                  double*, double*, double* aux, double*, double*, double* auxs, double*, double*,
                  double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                  dp_class*, math_cnst_class*) {
  triangle_pass(1, iparm, rparm, v, aux, auxs, f, jac, flags);
}

void e_triangle_2(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                  double*, double*, double* aux, double*, double*, double* auxs, double*, double*,
                  double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                  dp_class*, math_cnst_class*) {
  triangle_pass(2, iparm, rparm, v, aux, auxs, f, jac, flags);
}

void e_triangle_3(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                  double*, double*, double* aux, double*, double*, double* auxs, double*, double*,
                  double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                  dp_class*, math_cnst_class*) {
  triangle_pass(3, iparm, rparm, v, aux, auxs, f, jac, flags);
}
