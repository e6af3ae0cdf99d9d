// Explicit-block sampled filters. d_filter_z0_p1 and d_filter_z1 sample at
// the instants t0 + k T of the explicit solver's time, hold their output in
// between and ask for a break on every instant; the other three are
// difference equations with their output last, whose delayed samples come
// from other blocks.
//
//   d_filter_z0_p1  r0 T, r1 t0, r2 T/1000, r3 a0, r4 b0, r5 b1, r6 held y
//   d_filter_z1     r0 T, r1 t0, r2 T/1000, r3 saved x, r4 saved y
#include <initializer_list>

#include "sampling_instants.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// y = vr[n] with b0 y + sum c_k vr[k] = 0 over the other variables; c lists
// the coefficients of vr[0 .. n-1], b0 is that of y.
void x_difference_equation(flags_class* flags, double* vr, double* fh, xbes1_class* jac, double b0,
                           std::initializer_list<double> c) {
  const int n = static_cast<int>(c.size());
  if (flags->init_guess == T) {
    vr[n] = 0.0;
    return;
  }
  double s = 0.0;
  int k = 0;
  for (double ck : c) s += ck * vr[k++];
  if (x_alg_pass(flags)) {
    if (flags->function == T) fh[0] = b0 * vr[n] + s;
    if (flags->jacobian == T) {
      k = 0;
      for (double ck : c) jac->dfdvr[0][k++] = ck;
      jac->dfdvr[0][n] = b0;
    }
  } else if (x_serial_pass(flags)) {
    vr[n] = -s / b0;  // b0 = 0 is not guarded
  }
}

}  // namespace

void x_d_filter_z0_p1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] / 1000.0;
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = next_instant(rparm, flags->time_x);
    return;
  }
  if (flags->save_history == T) {
    rparm[6] = vr[1];
    return;
  }
  if (!x_alg_pass(flags) && !x_serial_pass(flags)) return;
  const bool instant = at_instant(rparm, flags->time_x);
  const double a0 = rparm[3], b0 = rparm[4], b1 = rparm[5], held = rparm[6];
  if (x_alg_pass(flags)) {
    if (flags->function == T) fh[0] = instant ? b0 * vr[1] + b1 * held - a0 * vr[0] : vr[1] - held;
    // The output's own entry: b0 at an instant, so that Newton converges
    // for any b0 (an entry of 1 there diverges for b0 >= 2).
    if (flags->jacobian == T) jac->dfdvr[0][1] = instant ? b0 : 1.0;
  } else if (x_serial_pass(flags)) {
    vr[1] = instant ? (a0 * vr[0] - b1 * held) / b0 : held;
  }
}

void x_d_filter_z1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[3] = rparm[4] = 0.0;
    rparm[2] = rparm[0] / 1000.0;
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  } else if (flags->nexttime == T) {
    flags->time_nextbreak_x = next_instant(rparm, flags->time_x);
  } else if (flags->save_history == T) {
    rparm[3] = vr[0];
    rparm[4] = vr[1];
  } else if (x_alg_pass(flags) || x_serial_pass(flags)) {
    const double saved = at_instant(rparm, flags->time_x) ? rparm[3] : rparm[4];
    x_output_row(flags, vr, fh, jac, 1, saved, {});
  }
}

// vr 0 x_k, 1 y_k-1, 2 y_k-2, 3 y_k; r a0, b0, b1, b2.
void x_d_filter_z0_p2(XBE_ARGS) {
  x_difference_equation(flags, vr, fh, jac, rparm[1], {-rparm[0], rparm[2], rparm[3]});
}

// vr 0 x_k, 1 x_k-1, 2 y_k-1, 3 y_k; r a0, a1, b0, b1.
void x_d_filter_z1_p1(XBE_ARGS) {
  x_difference_equation(flags, vr, fh, jac, rparm[2], {-rparm[0], -rparm[1], rparm[3]});
}

// vr 0 x_k, 1 x_k-1, 2 x_k-2, 3 y_k-1, 4 y_k-2, 5 y_k; r a0, a1, a2, b0, b1, b2.
void x_d_filter_z2_p2(XBE_ARGS) {
  x_difference_equation(flags, vr, fh, jac, rparm[3],
                        {-rparm[0], -rparm[1], -rparm[2], rparm[4], rparm[5]});
}
