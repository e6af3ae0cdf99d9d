// Small helpers shared by the control-block models: which pass is running
// and the common shape of a one-residual block.
#ifndef GBE_PASS_H
#define GBE_PASS_H

#include <cmath>
#include <initializer_list>

#include "flags_class.h"
#include "gbes1_class.h"

// A matrix or residual pass of a dc, transient or start-up analysis.
inline bool analysis_pass(const flags_class* flags) {
  return flags->dc == T || flags->trns == T || flags->startup == T;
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
// waveform continues backwards by whole periods; a local time within 1e-10
// of T is the start of the next period.
inline double clock_local_time(double time, double t0, double period) {
  if (time < t0) t0 -= std::trunc((t0 - time) / period + 1.0) * period;
  const double tau = std::fmod(time - t0, period);
  return std::fabs(tau - period) < 1e-10 ? 0.0 : tau;
}

#endif
