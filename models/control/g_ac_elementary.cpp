// Small-signal models of the elementary blocks at one angular frequency w
// (s = jw). Each residual is affine in the block's variables and the entries
// written are exactly its coefficients; the derivative record is shared by
// all instances of a template and never cleared, so every entry a model can
// write is written on every call with jacobian set.
#include <cmath>
#include <complex>

#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "math_cnst_class.h"

namespace {

using cplx = std::complex<double>;

// The one-function block f[0] = sum of c_k vr[k] + c0: the coefficients of
// row 0 for columns 0 .. n-1 and the constant part.
void ac_row(const flags_class* flags, const cplx* vr, cplx* f, gbac1_class* jac, const cplx* c,
            int n, cplx c0) {
  if (flags->function == T) {
    cplx s = c0;
    for (int k = 0; k < n; k++) s += c[k] * vr[k];
    f[0] = s;
  }
  if (flags->jacobian == T)
    for (int k = 0; k < n; k++) jac->dfdvr[0][k] = c[k];
}

// y = sum of k_i x_i over n inputs; the output is vr[n].
void ac_weighted_sum(const flags_class* flags, const double* k, const cplx* vr, cplx* f,
                     gbac1_class* jac, int n) {
  cplx c[6];
  for (int i = 0; i < n; i++) c[i] = -k[i];
  c[n] = 1.0;
  ac_row(flags, vr, f, jac, c, n + 1, 0.0);
}

// The source whose residual is vr[0] - v.
void ac_source(const flags_class* flags, const cplx* vr, cplx* f, gbac1_class* jac, cplx v) {
  const cplx c[1] = {1.0};
  ac_row(flags, vr, f, jac, c, 1, -v);
}

}  // namespace

void g_ac_const(GBE_AC_ARGS) {
  ac_source(flags, vr, f, jac, rparm[2] * cplx(rparm[0], rparm[1]));
}

void g_ac_sum_2(GBE_AC_ARGS) {
  ac_weighted_sum(flags, rparm, vr, f, jac, 2);
}

void g_ac_sum_3(GBE_AC_ARGS) {
  ac_weighted_sum(flags, rparm, vr, f, jac, 3);
}

void g_ac_sum_5(GBE_AC_ARGS) {
  ac_weighted_sum(flags, rparm, vr, f, jac, 5);
}

void g_ac_diff_2(GBE_AC_ARGS) {
  const double k[2] = {rparm[0], -rparm[1]};
  ac_weighted_sum(flags, k, vr, f, jac, 2);
}

void g_ac_multscl(GBE_AC_ARGS) {
  ac_weighted_sum(flags, rparm, vr, f, jac, 1);
}

void g_ac_divscl(GBE_AC_ARGS) {
  const double k[1] = {1.0 / rparm[0]};
  ac_weighted_sum(flags, k, vr, f, jac, 1);
}

void g_ac_ddt(GBE_AC_ARGS) {
  const cplx c[2] = {1.0, -1.0 / cplx(0.0, freq)};
  ac_row(flags, vr, f, jac, c, 2, 0.0);
}

void g_ac_ddt_1(GBE_AC_ARGS) {
  const cplx c[2] = {1.0, -1.0 / cplx(0.0, freq * rparm[0])};
  ac_row(flags, vr, f, jac, c, 2, 0.0);
}

void g_ac_intgrtr(GBE_AC_ARGS) {
  const cplx c[2] = {-1.0 / cplx(0.0, freq / rparm[0]), 1.0};
  ac_row(flags, vr, f, jac, c, 2, 0.0);
}

void g_ac_srcac(GBE_AC_ARGS) {
  const double phi = rparm[1] * math_cnst->deg_to_rad;
  ac_source(flags, vr, f, jac, rparm[0] * cplx(std::cos(phi), std::sin(phi)));
}

// Post-processing: the quotient of the two inputs, 1e-12 where the divisor
// vanishes; the pass after the solve reads vr[2] as the block's result.
void g_ac_pstprc_div2(GBE_AC_ARGS) {
  const cplx q = std::abs(vr[1]) < 1e-12 ? cplx(1e-12, 0.0) : vr[0] / vr[1];
  if (flags->function == T) f[0] = vr[2] - q;
  vr[2] = q;
  if (flags->jacobian == T) jac->dfdvr[0][2] = 1.0;
}

void g_ac_dummy(GBE_AC_ARGS) {}
