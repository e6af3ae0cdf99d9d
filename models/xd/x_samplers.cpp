// Explicit-block samplers: the output holds the input sampled at the
// instants t0 + k T (within a window around each instant the output follows
// the input). sampler2 holds the last accepted output; sampler3 delays the
// samples by n_delay periods through a line of saved samples. Both read the
// explicit solver's time; the histories change only in save_history passes.
#include <cmath>
#include <iostream>

#include "halt.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// Local time of a window sampler of period T started at t0 (before t0 the
// instants continue backwards); a local time within tolerance below T is
// the next instant.
struct x_window_time {
  double tau, v;
  bool snapped;
};

x_window_time x_window_local_time(double time, double t0, double period, double tolerance) {
  if (time < t0) t0 -= std::trunc((t0 - time) / period + 1.0) * period;
  x_window_time w;
  w.tau = std::fmod(time - t0, period);
  w.v = std::fabs(w.tau - period);
  w.snapped = w.v < tolerance;
  if (w.snapped) {
    w.tau = 0.0;
    w.v = period;
  }
  return w;
}

bool x_in_window(const x_window_time& w, double window) {
  return w.v < window || std::fabs(w.tau) < window;
}

// The output rows of a sampler: serial evaluation writes the value, the
// matrix algebraic pass forms fh[0] = vr[1] - value.
void x_sampler_row(flags_class* flags, double* vr, double* fh, xbes1_class* jac, double value) {
  if (x_serial_pass(flags)) {
    vr[1] = value;
  } else if (x_alg_pass(flags)) {
    if (flags->function == T) fh[0] = vr[1] - value;
    if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
  }
}

}  // namespace

void x_sampler2(XBE_ARGS) {
  // r0 T, r1 t0, r2 held value, r3 approach time ta, r4 ta/10, r5 ta/100.
  const double period = rparm[0], ta = rparm[3];
  if (flags->one_time_parms == T) {
    rparm[4] = ta / 10.0;
    rparm[5] = ta / 100.0;
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    return;
  }
  if (flags->save_history == T) {
    rparm[2] = vr[1];
    return;
  }
  const double time = flags->time_x;
  const x_window_time w = x_window_local_time(time, rparm[1], period, rparm[5]);
  if (flags->nexttime == T) {
    // Breaks ta before each instant and on it.
    double t;
    if (w.snapped || w.tau == 0.0)
      t = time + (period - ta);
    else if (std::fabs(w.tau - (period - ta)) <= rparm[5])
      t = time + ta;
    else if (w.tau < period - ta)
      t = time - w.tau + (period - ta);
    else
      t = time - w.tau + period;
    flags->time_nextbreak_x = t;
    return;
  }
  x_sampler_row(flags, vr, fh, jac, x_in_window(w, rparm[4]) ? vr[0] : rparm[2]);
}

void x_sampler3(XBE_ARGS) {
  // r0 T, r1 t0, r3 ta; i0 n_delay; samples s0 r2, s1 r4, s2 r5, s3 r6,
  // s4 r7; r8 ta/10, r9 ta/100.
  const double period = rparm[0];
  const int n_delay = iparm[0];
  if (flags->one_time_parms == T) {
    if (n_delay < 1 || n_delay > 4) {
      std::cout << "sampler3.xbe: n_delay must be between 1 and 4." << '\n'
                << "  n_delay is " << n_delay << '\n'
                << "  Halting..." << '\n';
      halt_run();
    }
    rparm[8] = rparm[3] / 10.0;
    rparm[9] = rparm[3] / 100.0;
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    return;
  }
  if (n_delay < 1 || n_delay > 4) return;
  double* s[5] = {&rparm[2], &rparm[4], &rparm[5], &rparm[6], &rparm[7]};
  const bool near =
      x_in_window(x_window_local_time(flags->time_x, rparm[1], period, rparm[9]), rparm[8]);
  if (flags->save_history == T) {
    if (near) {
      for (int k = 4; k >= 1; k--) *s[k] = *s[k - 1];
      *s[0] = vr[0];
    }
    return;
  }
  x_sampler_row(flags, vr, fh, jac, near ? *s[n_delay - 1] : *s[n_delay]);
}
