// Small-signal models of the sampled filters: y = H(z) x on the unit circle,
// z = exp(j w T), H a ratio of polynomials in 1/z. T is the last real
// parameter; the coefficients come first, numerator then denominator.
#include <cmath>
#include <complex>
#include <iostream>
#include <limits>

#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "g_ac_twins.h"
#include "halt.h"
#include "model_helpers.h"
#include "split_terms.h"

namespace {

using cplx = std::complex<double>;

// sum c_i z^-i over count coefficients as terms (see split_terms.h): a
// sum past the doubles (1e308 + 1e308 z^-1) is then never formed.
split_terms split_z(const double* c, int count, cplx z_inv) {
  split_terms p;
  cplx pw = 1.0;
  for (int i = 0; i < count; i++) {
    int ec = 0;
    const double mc = std::frexp(c[i], &ec);
    p.add(mc * pw, ec);
    pw *= z_inv;
  }
  return p;
}

// Whether h = num/den is a figure the direct row y - h x holds: formed
// from sums well inside the doubles, and finite and normal (or a true 0).
bool direct_row_holds(cplx num, cplx h, const split_terms& n, const split_terms& d) {
  const int tops[2] = {n.top, d.top};
  return row_scale(tops, 2) == 0 && std::isfinite(h.real()) && std::isfinite(h.imag()) &&
         (num == cplx(0.0, 0.0) || std::abs(h) >= std::numeric_limits<double>::min());
}

[[noreturn]] void zero_den_halt(const char* name, const char* ext, double w) {
  std::cout << name << "." << ext << ": denominator is 0 at omega=" << w << '\n'
            << "   Halting.." << '\n';
  halt_run();
}

// H = (sum a_i z^-i) / (sum b_i z^-i) for na numerator and nb denominator
// coefficients in rparm, T after them; ext names the library in messages. The denominator's last
// coefficient must not be 0 where check_last is set. The row is y - H x
// where H is a figure the doubles hold as formed; else D y - N x divided
// by one power of two (see row_scale), which holds every H the doubles
// can (1e308/(1e308 + 1e308 z^-1)) and leaves one past them to the solve
// and one below them to the result lines.
void sampled_ac(const char* name, const char* ext, int na, int nb, bool check_last, double w,
                const double* rparm, const cplx* vr, cplx* f, gbac1_class* jac,
                const flags_class* flags) {
  if (flags->function != T && flags->jacobian != T) return;
  const double* a = rparm;
  const double* b = rparm + na;
  if (check_last && b[nb - 1] == 0.0) {
    std::cout << name << "." << ext << ": b" << nb - 1 << "=0 ?!" << '\n' << "   Halting.." << '\n';
    halt_run();
  }
  cplx z, z_inv;
  get_z_1(w, rparm[na + nb], z, z_inv);
  cplx num = 0.0, den = 0.0, p = 1.0;
  for (int i = 0; i < na || i < nb; i++) {
    if (i < na) num += a[i] * p;
    if (i < nb) den += b[i] * p;
    p *= z_inv;
  }
  const split_terms n = split_z(a, na, z_inv), d = split_z(b, nb, z_inv);
  const cplx h = num / den;
  if (den != cplx(0.0, 0.0) && direct_row_holds(num, h, n, d)) {
    if (flags->function == T) f[0] = vr[1] - h * vr[0];
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -h;
      jac->dfdvr[0][1] = 1.0;
    }
    return;
  }
  const int tops[2] = {n.top, d.top};
  const int by = row_scale(tops, 2);
  const cplx sn = scaled_sum(n, by), sd = scaled_sum(d, by);
  // A vanishing denominator would put infinities into the AC solution.
  if (sd == cplx(0.0, 0.0)) zero_den_halt(name, ext, w);
  if (flags->function == T) f[0] = sd * vr[1] - sn * vr[0];
  if (flags->jacobian == T) {
    jac->dfdvr[0][0] = -sn;
    jac->dfdvr[0][1] = sd;
  }
}

}  // namespace

void ac_d_filter_z1(const char* ext, GBE_AC_ARGS) {
  // H = 1/z: numerator 0 + 1/z over the denominator 1.
  const double with_t[4] = {0.0, 1.0, 1.0, rparm[0]};
  sampled_ac("d_filter_z1", ext, 2, 1, false, freq, with_t, vr, f, jac, flags);
}

void ac_d_filter_z0_p1(const char* ext, GBE_AC_ARGS) {
  sampled_ac("d_filter_z0_p1", ext, 1, 2, false, freq, rparm, vr, f, jac, flags);
}

void ac_d_filter_z0_p2(const char* ext, GBE_AC_ARGS) {
  sampled_ac("d_filter_z0_p2", ext, 1, 3, true, freq, rparm, vr, f, jac, flags);
}

void ac_d_filter_z1_p1(const char* ext, GBE_AC_ARGS) {
  sampled_ac("d_filter_z1_p1", ext, 2, 2, false, freq, rparm, vr, f, jac, flags);
}

void ac_d_filter_z2_p2(const char* ext, GBE_AC_ARGS) {
  sampled_ac("d_filter_z2_p2", ext, 3, 3, true, freq, rparm, vr, f, jac, flags);
}

#define SAMPLED_AC(name)                \
  void g_ac_##name(GBE_AC_ARGS) {       \
    ac_##name("ssg", GBE_AC_ARG_NAMES); \
  }

SAMPLED_AC(d_filter_z1)
SAMPLED_AC(d_filter_z0_p1)
SAMPLED_AC(d_filter_z0_p2)
SAMPLED_AC(d_filter_z1_p1)
SAMPLED_AC(d_filter_z2_p2)
