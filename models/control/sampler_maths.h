// The window samplers' timing and delay line, shared by the control-block
// and the explicit-block samplers (sampler2, sampler3). The two families
// differ only in their passes and their messages.
#ifndef SAMPLER_MATHS_H
#define SAMPLER_MATHS_H

#include <cmath>

#include "gbe_pass.h"

// Local time of a window sampler of period T started at t0 (before t0 the
// instants continue backwards); tau near T counts as the next instant.
struct window_time {
  double tau, v;
  bool snapped;  // tau was within the tolerance below T
};

inline window_time window_local_time(double time, double t0, double period, double tolerance) {
  window_time w;
  w.tau = periodic_local_time(time, t0, period);
  w.v = std::fabs(w.tau - period);
  w.snapped = w.v < tolerance;
  if (w.snapped) {
    w.tau = 0.0;
    w.v = period;
  }
  return w;
}

inline bool in_window(const window_time& w, double window) {
  return w.v < window || std::fabs(w.tau) < window;
}

// The next break of sampler2 at time: ta before each instant and on it
// (tolerance ta/100).
inline double sampler2_next_break(const window_time& w, double time, double period, double ta,
                                  double tolerance) {
  if (w.snapped || w.tau == 0.0) return time + (period - ta);
  if (std::fabs(w.tau - (period - ta)) <= tolerance) return time + ta;
  if (w.tau < period - ta) return time - w.tau + (period - ta);
  return time - w.tau + period;
}

// sampler3's delay line: samples s0 r2, s1 r4, s2 r5, s3 r6, s4 r7 of the
// block's rparm; n_delay (1 to 4) periods of delay.
inline double sampler3_output(const double* rparm, int n_delay, bool near) {
  static const int slot[5] = {2, 4, 5, 6, 7};
  return near ? rparm[slot[n_delay - 1]] : rparm[slot[n_delay]];
}
// At an accepted point near an instant the line shifts by one and takes x.
inline void sampler3_shift(double* rparm, double x) {
  static const int slot[5] = {2, 4, 5, 6, 7};
  for (int k = 4; k >= 1; k--) rparm[slot[k]] = rparm[slot[k - 1]];
  rparm[slot[0]] = x;
}

#endif
