// Explicit-block samplers: the output holds the input sampled at the
// instants t0 + k T (within a window around each instant the output follows
// the input). sampler2 holds the last accepted output; sampler3 delays the
// samples by n_delay periods through a line of saved samples. Both read the
// explicit solver's time; the histories change only in save_history passes.
#include <cmath>
#include <iostream>

#include "halt.h"
#include "sampler_maths.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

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
  const window_time w = window_local_time(time, rparm[1], period, rparm[5]);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = sampler2_next_break(w, time, period, ta, rparm[5]);
    return;
  }
  x_sampler_row(flags, vr, fh, jac, in_window(w, rparm[4]) ? vr[0] : rparm[2]);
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
  const bool near =
      in_window(window_local_time(flags->time_x, rparm[1], period, rparm[9]), rparm[8]);
  if (flags->save_history == T) {
    if (near) sampler3_shift(rparm, vr[0]);
    return;
  }
  x_sampler_row(flags, vr, fh, jac, sampler3_output(rparm, n_delay, near));
}
