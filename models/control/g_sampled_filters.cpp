// Sampled (discrete-time) filters. d_filter_z0_p1 and d_filter_z1 sample
// their input at the instants t0 + k T, hold their output in between and ask
// the time-step control to land on every instant; the other three are
// difference equations whose delayed samples come from other blocks.
//
//   d_filter_z0_p1  r0 T, r1 t0, r2 T/1000, r3 a0, r4 b0, r5 b1, r6 held y
//   d_filter_z1     r0 T, r1 t0, r2 T/1000, r3 saved x, r4 saved y
#include <cmath>
#include <initializer_list>
#include <iostream>

#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "halt.h"
#include "model_helpers.h"
#include "sampling_instants.h"

namespace {

[[noreturn]] void halt_dc(const char* text) {
  std::cout << text << '\n';
  halt_run();
}

bool matrix_pass(const flags_class* flags) {
  return flags->trns == T || flags->startup == T;
}

// A difference equation f[0] = sum of c_k vr[k] with its entries.
void difference_equation(const char* dc_text, flags_class* flags, double* vr, double* f,
                         gbes1_class* jac, std::initializer_list<double> c) {
  if (flags->dc == T) halt_dc(dc_text);
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (!matrix_pass(flags)) return;
  if (flags->function == T) {
    double s = 0.0;
    int k = 0;
    for (double ck : c) s += ck * vr[k++];
    f[0] = s;
  }
  if (flags->jacobian == T) {
    int k = 0;
    for (double ck : c) jac->dfdvr[0][k++] = ck;
  }
}

}  // namespace

void g_d_filter_z0_p1(GBE_ARGS) {
  if (flags->one_time_parms == T) rparm[2] = rparm[0] / 1000.0;
  if (flags->dc == T) halt_dc("d_filter_z0_p1: DC not allowed. Halting...");
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (matrix_pass(flags)) {
    if (flags->startup == T) rparm[6] = 0.0;
    const double y_held = rparm[6];
    const bool instant = at_instant(rparm, flags->time);
    if (flags->function == T)
      f[0] = instant ? rparm[4] * vr[1] + rparm[5] * y_held - rparm[3] * vr[0] : vr[1] - y_held;
    // Only the output's entry: the held value and the input are taken as
    // given. At an instant it is b0, so that Newton converges for any b0.
    if (flags->jacobian == T) jac->dfdvr[0][1] = instant ? rparm[4] : 1.0;
  }
  if (flags->nexttime == T) flags->time_nextbreak = next_instant(rparm, flags->time);
  if (flags->save_history == T) rparm[6] = vr[1];
}

void g_d_filter_z1(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[3] = rparm[4] = 0.0;
    rparm[2] = rparm[0] / 1000.0;
    return;
  }
  if (flags->dc == T) halt_dc("d_filter_z1: DC not allowed");
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (matrix_pass(flags)) {
    if (flags->startup == T) rparm[3] = rparm[4] = 0.0;
    const double saved = at_instant(rparm, flags->time) ? rparm[3] : rparm[4];
    if (flags->function == T) f[0] = vr[1] - saved;
    if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
  }
  if (flags->nexttime == T) flags->time_nextbreak = next_instant(rparm, flags->time);
  if (flags->save_history == T) {
    rparm[3] = vr[0];
    rparm[4] = vr[1];
  }
}

// vr 0 x_k, 1 y_k, 2 y_k-1, 3 y_k-2; r a0, b0, b1, b2.
void g_d_filter_z0_p2(GBE_ARGS) {
  difference_equation("d_filter_z0_p2: DC not allowed. Halting...", flags, vr, f, jac,
                      {-rparm[0], rparm[1], rparm[2], rparm[3]});
}

// vr 0 x_k, 1 y_k, 2 x_k-1, 3 y_k-1; r a0, a1, b0, b1.
void g_d_filter_z1_p1(GBE_ARGS) {
  difference_equation("d_filter_z1_p1: DC not allowed. Halting...", flags, vr, f, jac,
                      {-rparm[0], rparm[2], -rparm[1], rparm[3]});
}

// vr 0 x_k, 1 y_k, 2 x_k-1, 3 x_k-2, 4 y_k-1, 5 y_k-2; r a0, a1, a2, b0, b1, b2.
void g_d_filter_z2_p2(GBE_ARGS) {
  difference_equation("d_filter_z2_p2: DC not allowed. Halting...", flags, vr, f, jac,
                      {-rparm[0], rparm[3], -rparm[1], -rparm[2], rparm[4], rparm[5]});
}
