// The sampling instants t0 + k T of the sampled filters (control blocks and
// their explicit twins): rparm r0 T, r1 t0, r2 the tolerance.
#ifndef SAMPLING_INSTANTS_H
#define SAMPLING_INSTANTS_H

#include <cmath>

#include "model_helpers.h"

// The present time is a sampling instant when it lies within the tolerance
// r2 of one.
inline bool at_instant(const double* rparm, double time) {
  const double T = rparm[0], d = time - rparm[1];
  return std::fabs(d - round_1(d / T) * T) <= rparm[2];
}

// The next sampling instant after time. Before t0 the remainder of the
// division is negative, and the instant lies that far ahead.
inline double next_instant(const double* rparm, double time) {
  const double T = rparm[0], d = time - rparm[1];
  if (at_instant(rparm, time)) return time + T;
  const double r = std::fmod(d, T);
  return d >= 0.0 ? time + T - r : time - r;
}

#endif
