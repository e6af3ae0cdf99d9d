// Memoryless control blocks: elementary nonlinear functions, rounding,
// selection and limiting.
//
// x0, x1, ... are vr[0], vr[1], ...; y is the output (the last main variable,
// except for mux: x0, x1, y, s). One function, f[0] = y - E. Blocks whose
// output jumps (inverse trigonometric functions, fmod, rounding, selection)
// write only the output's own entry: their inputs act through the residual.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "math_cnst_class.h"
#include "model_helpers.h"

namespace {

// A block whose initial guess is 0 and whose Jacobian row holds only the
// output's entry.
void zero_guess_row(flags_class* flags, double* vr, double* f, gbes1_class* jac, int out,
                    double e) {
  output_row(flags, vr, f, jac, out, analysis_pass(flags) ? e : 0.0, {});
}

// The largest (or smallest) of the first n inputs; the output follows them.
void select_row(flags_class* flags, double* vr, double* f, gbes1_class* jac, int n, bool largest) {
  double e = vr[0];
  for (int k = 1; k < n; k++) e = largest ? std::max(e, vr[k]) : std::min(e, vr[k]);
  output_row(flags, vr, f, jac, n, e, {});
}

}  // namespace

void g_abs(GBE_ARGS) {
  output_row(flags, vr, f, jac, 1, std::fabs(vr[0]), {{0, vr[0] >= 0.0 ? -1.0 : 1.0}});
  if (!analysis_pass(flags) && flags->init_guess == T)
    std::cout << "abs.gbe (init): x=" << vr[0] << ", y=" << vr[1] << '\n';
}

void g_sqr(GBE_ARGS) {
  if (!analysis_pass(flags) && flags->init_guess == T) vr[0] = igparm[0];
  output_row(flags, vr, f, jac, 1, vr[0] * vr[0], {{0, -2.0 * vr[0]}});
}

void g_sqrt(GBE_ARGS) {
  if (analysis_pass(flags)) {
    // r0 is the lowest argument taken; below it the output stays at sqrt(r0).
    const bool above = vr[0] > rparm[0];
    const double e = std::sqrt(above ? vr[0] : rparm[0]);
    output_row(flags, vr, f, jac, 1, e, {{0, above ? -0.5 / e : 0.0}});
  } else if (flags->init_guess == T) {
    vr[0] = 0.01;
    vr[1] = 0.1;
  }
}

void g_tanh(GBE_ARGS) {
  if (!analysis_pass(flags)) return;  // no initial guess
  // tanh(r0 x0) as (e - 1)/(e + 1), e = exp(2 r0 x0) continued linearly
  // above the exponent 20.
  double e = 0.0, de = 0.0;
  exp_cap_4(2.0 * rparm[0], vr[0], e, de, 20.0);
  const double y = (e - 1.0) / (e + 1.0);
  output_row(flags, vr, f, jac, 1, y, {{0, -(1.0 - y) * de / (e + 1.0)}});
}

void g_acos_rad(GBE_ARGS) {
  zero_guess_row(flags, vr, f, jac, 1, std::acos(vr[0]));
}

void g_acos_deg(GBE_ARGS) {
  zero_guess_row(flags, vr, f, jac, 1, std::acos(vr[0]) * math_cnst->rad_to_deg);
}

void g_asin_rad(GBE_ARGS) {
  zero_guess_row(flags, vr, f, jac, 1, std::asin(vr[0]));
}

void g_asin_deg(GBE_ARGS) {
  zero_guess_row(flags, vr, f, jac, 1, std::asin(vr[0]) * math_cnst->rad_to_deg);
}

void g_atan2_rad(GBE_ARGS) {
  zero_guess_row(flags, vr, f, jac, 2, std::atan2(vr[1], vr[0]));
}

void g_atan2_deg(GBE_ARGS) {
  zero_guess_row(flags, vr, f, jac, 2, std::atan2(vr[1], vr[0]) * math_cnst->rad_to_deg);
}

void g_fmod(GBE_ARGS) {
  double d = vr[1];
  if (analysis_pass(flags) && std::fabs(d) < 1e-10) {
    std::cout << "fmod/gbe: limiting x2 to 1.0e-10." << '\n';
    d = d > 0.0 ? 1e-10 : -1e-10;
  }
  zero_guess_row(flags, vr, f, jac, 2, std::fmod(vr[0], d));
}

void g_floor(GBE_ARGS) {
  output_row(flags, vr, f, jac, 1, std::floor(vr[0]), {});
}

void g_ceil(GBE_ARGS) {
  output_row(flags, vr, f, jac, 1, std::ceil(vr[0]), {});
}

void g_int_nearest(GBE_ARGS) {
  // Halves round away from zero. The truncation stays in floating point, so
  // values beyond the int range keep their rounded value instead of
  // overflowing a conversion.
  const double x = vr[0];
  output_row(flags, vr, f, jac, 1, std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5), {});
}

void g_max_2(GBE_ARGS) {
  select_row(flags, vr, f, jac, 2, true);
}
void g_max_3(GBE_ARGS) {
  select_row(flags, vr, f, jac, 3, true);
}
void g_max_4(GBE_ARGS) {
  select_row(flags, vr, f, jac, 4, true);
}
void g_min_2(GBE_ARGS) {
  select_row(flags, vr, f, jac, 2, false);
}
void g_min_3(GBE_ARGS) {
  select_row(flags, vr, f, jac, 3, false);
}
void g_min_4(GBE_ARGS) {
  select_row(flags, vr, f, jac, 4, false);
}

void g_mux(GBE_ARGS) {
  // The selector s is vr[3], after the output.
  output_row(flags, vr, f, jac, 2, vr[3] < rparm[0] ? vr[0] : vr[1], {});
}

void g_lmtr(GBE_ARGS) {
  // r0 lower, r1 upper limit; the upper test comes first.
  const double x = vr[0], lo = rparm[0], hi = rparm[1];
  if (x >= hi)
    output_row(flags, vr, f, jac, 1, hi, {{0, 0.0}});
  else if (x <= lo)
    output_row(flags, vr, f, jac, 1, lo, {{0, 0.0}});
  else
    output_row(flags, vr, f, jac, 1, x, {{0, -1.0}});
}
