// Small-signal models of the continuous filters: y = H(jw) x with
// H = (sum k_i s^i) / (s^n + sum p_i s^i), or y = sum k_i s^i x without
// poles. Derivatives of x and y are auxiliary variables tied by chain rows
// (aux = s x, s^2 x, ..., then s y, ..., s^(n-1) y), so that every row is of
// first order in jw. The Bode form replaces the last row by N x - D y with
// straight-line approximations of numerator and denominator.
#include <complex>
#include <iostream>

#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "g_ac_twins.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "model_helpers.h"

namespace {

using cplx = std::complex<double>;

// Which straight-line approximations the Bode form uses.
enum class bode_kind { none, exact_k0, bode1, bode2, jw_k1, unity };

struct ac_filter {
  const char* name;
  int m, n;
  double k[6], p[5];  // normalised coefficients
  bode_kind num = bode_kind::none, den = bode_kind::none;
};

cplx bode(bode_kind kind, const double* c, bool monic, int deg, double w, math_cnst_class* mc) {
  cplx out;
  const double top = monic ? 1.0 : c[deg];
  switch (kind) {
    case bode_kind::exact_k0:
      return c[0];
    case bode_kind::jw_k1:
      return cplx(0.0, w * c[1]);
    case bode_kind::bode1:
      bode_1(c[0], top, w, out, mc);
      return out;
    case bode_kind::bode2:
      bode_2(c[0], c[1], top, w, out, mc);
      return out;
    default:
      return 1.0;
  }
}

void ac_filter_rows(const ac_filter& a, bool bode_form, double w, const cplx* vr, const cplx* aux,
                    cplx* f, gbac1_class* jac, const flags_class* flags, math_cnst_class* mc) {
  const int m = a.m, n = a.n, np = n > 1 ? n - 1 : 0, last = np + m;
  const cplx jw(0.0, w);
  auto xv = [&](int i) { return i == 0 ? vr[0] : aux[i - 1]; };
  auto yv = [&](int i) { return i == 0 ? vr[1] : aux[m + i - 1]; };
  // Chain row r: new - jw * before; before is x or y (main) or an aux.
  auto chain = [&](int r, int i_new, bool before_main, int i_before, cplx before) {
    if (flags->function == T) f[r] = aux[i_new] - jw * before;
    if (flags->jacobian == T) {
      jac->dfdaux[r][i_new] = 1.0;
      (before_main ? jac->dfdvr : jac->dfdaux)[r][i_before] = -jw;
    }
  };
  for (int r = 0; r < np; r++) chain(r, m + r, r == 0, r == 0 ? 1 : m + r - 1, yv(r));
  for (int r = 0; r < m; r++) chain(np + r, r, r == 0, r == 0 ? 0 : r - 1, xv(r));

  if (bode_form) {
    const cplx num = bode(a.num, a.k, false, m, w, mc);
    const cplx den = n == 0 ? cplx(1.0) : bode(a.den, a.p, true, n, w, mc);
    if (flags->function == T) f[last] = num * vr[0] - den * vr[1];
    if (flags->jacobian == T) {
      jac->dfdvr[last][0] = num;
      jac->dfdvr[last][1] = -den;
      for (int i = 0; i < m + np; i++) jac->dfdaux[last][i] = 0.0;
    }
    return;
  }
  if (flags->function == T) {
    cplx s = 0.0;
    for (int i = 0; i <= m; i++) s += a.k[i] * xv(i);
    if (n == 0) {
      s -= vr[1];
    } else {
      for (int i = 0; i < n; i++) s -= a.p[i] * yv(i);
      s -= jw * yv(n - 1);
    }
    f[last] = s;
  }
  if (flags->jacobian == T) {
    jac->dfdvr[last][0] = a.k[0];
    jac->dfdvr[last][1] = n == 0 ? cplx(-1.0) : (n == 1 ? -(a.p[0] + jw) : cplx(-a.p[0]));
    for (int i = 1; i <= m; i++) jac->dfdaux[last][i - 1] = a.k[i];
    for (int i = 1; i <= n - 1; i++)
      jac->dfdaux[last][m + i - 1] = i == n - 1 ? -(a.p[i] + jw) : cplx(-a.p[i]);
  }
}

// The rational filters: coefficients a, b and fc from rparm.
// ext names the library in the message ("ssg", or "ssx" for the x twins);
// check_lead clear skips the test of the leading coefficient.
void rational_ac(const char* name, const char* ext, bool check_lead, int m, int n, bool has_bode,
                 bode_kind num, bode_kind den, const int* iparm, double w, const double* rparm,
                 const cplx* vr, const cplx* aux, cplx* f, gbac1_class* jac,
                 const flags_class* flags, math_cnst_class* mc) {
  if (flags->function != T && flags->jacobian != T) return;
  const double lead = n >= 1 ? rparm[m + 1 + n] : rparm[m];
  if (check_lead && lead == 0.0) {
    std::cout << name << "." << ext << ": " << (n >= 1 ? 'b' : 'a') << (n >= 1 ? n : m) << " = 0 ?!"
              << '\n'
              << "   Halting.." << '\n';
    halt_run();
  }
  const double wc = mc->two_pi * rparm[n >= 1 ? m + n + 2 : m + 1];
  ac_filter a{name, m, n, {}, {}, num, den};
  const int top = n >= 1 ? n : m;
  const double scale = n >= 1 ? 1.0 / lead : 1.0;
  for (int i = 0; i <= m; i++) {
    double pw = 1.0;
    for (int q = 0; q < top - i; q++) pw *= wc;
    a.k[i] = rparm[i] * pw * scale;
  }
  for (int i = 0; i < n; i++) {
    double pw = 1.0;
    for (int q = 0; q < n - i; q++) pw *= wc;
    a.p[i] = rparm[m + 1 + i] * pw * scale;
  }
  ac_filter_rows(a, has_bode && iparm[0] != 0, w, vr, aux, f, jac, flags, mc);
}

}  // namespace

#define RATIONAL_AC(name, m, n, has_bode, num, den)                                              \
  void g_ac_##name(GBE_AC_ARGS) {                                                                \
    rational_ac(#name, "ssg", true, m, n, has_bode, bode_kind::num, bode_kind::den, iparm, freq, \
                rparm, vr, aux, f, jac, flags, math_cnst);                                       \
  }

void ac_filter_z0_p1(const char* ext, bool check_lead, GBE_AC_ARGS) {
  rational_ac("filter_z0_p1", ext, check_lead, 0, 1, true, bode_kind::exact_k0, bode_kind::bode1,
              iparm, freq, rparm, vr, aux, f, jac, flags, math_cnst);
}

void ac_filter_z1_p1(const char* ext, GBE_AC_ARGS) {
  rational_ac("filter_z1_p1", ext, true, 1, 1, true, bode_kind::bode1, bode_kind::bode1, iparm,
              freq, rparm, vr, aux, f, jac, flags, math_cnst);
}

void g_ac_filter_z0_p1(GBE_AC_ARGS) {
  ac_filter_z0_p1("ssg", true, GBE_AC_ARG_NAMES);
}

void g_ac_filter_z1_p1(GBE_AC_ARGS) {
  ac_filter_z1_p1("ssg", GBE_AC_ARG_NAMES);
}

RATIONAL_AC(filter_z0_p2, 0, 2, true, exact_k0, bode2)
RATIONAL_AC(filter_z0_p3, 0, 3, false, none, none)
RATIONAL_AC(filter_z0_p4, 0, 4, false, none, none)
RATIONAL_AC(filter_z0_p5, 0, 5, false, none, none)
RATIONAL_AC(filter_z1, 1, 0, true, bode1, unity)
RATIONAL_AC(filter_z1_p2, 1, 2, true, bode1, bode2)
RATIONAL_AC(filter_z2, 2, 0, true, bode2, unity)
RATIONAL_AC(filter_z2_p2, 2, 2, true, bode2, bode2)
RATIONAL_AC(filter_z3_p3, 3, 3, false, none, none)
RATIONAL_AC(filter_z4_p4, 4, 4, false, none, none)
RATIONAL_AC(filter_z5_p5, 5, 5, false, none, none)

namespace {

// The second-order sections: rparm = f0, K, d.
void section_ac(const char* name, int m, double k0, double k1, double k2, double p1, bode_kind num,
                const int* iparm, double w, const double* rparm, const cplx* vr, const cplx* aux,
                cplx* f, gbac1_class* jac, const flags_class* flags, math_cnst_class* mc) {
  if (flags->function != T && flags->jacobian != T) return;
  const double wc = mc->two_pi * rparm[0];
  ac_filter a{name, m, 2, {k0, k1, k2}, {wc * wc, p1}, num, bode_kind::bode2};
  ac_filter_rows(a, iparm[0] != 0, w, vr, aux, f, jac, flags, mc);
}

}  // namespace

void g_ac_filter_lp2(GBE_AC_ARGS) {
  const double wc = math_cnst->two_pi * rparm[0];
  section_ac("filter_lp2", 0, rparm[1] * wc * wc, 0, 0, 2.0 * rparm[2] * wc, bode_kind::exact_k0,
             iparm, freq, rparm, vr, aux, f, jac, flags, math_cnst);
}

void g_ac_filter_hp2(GBE_AC_ARGS) {
  const double wc = math_cnst->two_pi * rparm[0];
  section_ac("filter_hp2", 2, 0, 0, rparm[1], 2.0 * rparm[2] * wc, bode_kind::bode2, iparm, freq,
             rparm, vr, aux, f, jac, flags, math_cnst);
}

void g_ac_filter_bp2(GBE_AC_ARGS) {
  section_ac("filter_bp2", 2, 0, rparm[1] * rparm[2], 0, rparm[2], bode_kind::jw_k1, iparm, freq,
             rparm, vr, aux, f, jac, flags, math_cnst);
}

void g_ac_filter_bs2(GBE_AC_ARGS) {
  const double wc = math_cnst->two_pi * rparm[0];
  section_ac("filter_bs2", 2, rparm[1] * wc * wc, 0, rparm[1], rparm[2], bode_kind::bode2, iparm,
             freq, rparm, vr, aux, f, jac, flags, math_cnst);
}
