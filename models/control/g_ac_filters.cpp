// Small-signal models of the continuous filters: y = H(jw) x with
// H = (sum k_i s^i) / (s^n + sum p_i s^i), or y = sum k_i s^i x without
// poles. Derivatives of x and y are auxiliary variables tied by chain rows
// (aux = s x, s^2 x, ..., then s y, ..., s^(n-1) y), so that every row is of
// first order in jw. The Bode form replaces the last row by N x - D y with
// straight-line approximations of numerator and denominator.
#include <cmath>
#include <complex>
#include <iostream>

#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "g_ac_twins.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "model_helpers.h"
#include "split_terms.h"

namespace {

using cplx = std::complex<double>;

// Which straight-line approximations the Bode form uses.
enum class bode_kind { none, exact_k0, bode1, bode2, jw_k1, unity };

struct ac_filter {
  const char* name;
  int m, n;
  double k[6], p[5];  // normalised coefficients
  bode_kind num = bode_kind::none, den = bode_kind::none;
  // The last row's factor of y (no poles) and its w (with poles): 1 and
  // w, or both divided by the power of two that scales that row.
  double y_coef, w_last;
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
  const cplx jw(0.0, w), jw_last(0.0, a.w_last);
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
      s -= a.y_coef * vr[1];
    } else {
      for (int i = 0; i < n; i++) s -= a.p[i] * yv(i);
      s -= jw_last * yv(n - 1);
    }
    f[last] = s;
  }
  if (flags->jacobian == T) {
    jac->dfdvr[last][0] = a.k[0];
    jac->dfdvr[last][1] = n == 0 ? cplx(-a.y_coef) : (n == 1 ? -(a.p[0] + jw_last) : cplx(-a.p[0]));
    for (int i = 1; i <= m; i++) jac->dfdaux[last][i - 1] = a.k[i];
    for (int i = 1; i <= n - 1; i++)
      jac->dfdaux[last][m + i - 1] = i == n - 1 ? -(a.p[i] + jw_last) : cplx(-a.p[i]);
  }
}

// r wc^q (times 1/lead where lead is not 1) as one term, formed as the
// direct product is (the powers of wc, times r, times 1/lead) but on the
// mantissas: it is that product to the bit wherever that stays normal.
split_terms coef_term(double r, int q, double wc, double lead) {
  int ew = 0, er = 0, el = 0;
  const double mw = std::frexp(wc, &ew), mr = std::frexp(r, &er);
  const double ml = lead == 1.0 ? 1.0 : std::frexp(lead, &el);
  double pw = 1.0;
  for (int k = 0; k < q; k++) pw *= mw;
  split_terms p;
  p.add(mr * pw * (1.0 / ml), er + q * ew - el);
  return p;
}

// The last row's entries k_i, p_i, jw (or the -1 of y without poles) as
// terms; where they leave the doubles' range (a lead of 1e-200 under
// 1e200) the row is divided by one power of two (see row_scale), which
// leaves its y as it is. Inside the range the scale is 1 and each entry is
// the direct product to the bit, or the right figure where that product
// passed the doubles on its way (1e300 wc^2 / 1e10).
void scale_last_row(ac_filter& a, const double* rparm, double wc, double lead, double w) {
  const int m = a.m, n = a.n, top = n >= 1 ? n : m;
  const double by_lead = n >= 1 ? lead : 1.0;
  split_terms k[6], p[5];
  int tops[12], count = 0;
  for (int i = 0; i <= m; i++) {
    k[i] = coef_term(rparm[i], top - i, wc, by_lead);
    tops[count++] = k[i].top;
  }
  for (int i = 0; i < n; i++) {
    p[i] = coef_term(rparm[m + 1 + i], n - i, wc, by_lead);
    tops[count++] = p[i].top;
  }
  // With poles the lead's term is jw y, else -y.
  split_terms s;
  int ew = 0;
  const double mw = std::frexp(w, &ew);
  if (n >= 1)
    s.add(cplx(0.0, mw), ew);
  else
    s.add(0.5, 1);
  tops[count++] = s.top;
  const int by = row_scale(tops, count);
  for (int i = 0; i <= m; i++) a.k[i] = scaled_sum(k[i], by).real();
  for (int i = 0; i < n; i++) a.p[i] = scaled_sum(p[i], by).real();
  if (n >= 1)
    a.w_last = scaled_sum(s, by).imag();
  else
    a.y_coef = scaled_sum(s, by).real();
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
  ac_filter a{name, m, n, {}, {}, num, den, 1.0, w};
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
  const bool bode_form = has_bode && iparm[0] != 0;
  // The Bode form keeps its straight lines on the coefficients as formed.
  // A zero lead reaches here only past the x kind's own test; its row is
  // left as formed, and the pass names the block whose row is not finite.
  if (!bode_form && lead != 0.0) scale_last_row(a, rparm, wc, lead, w);
  ac_filter_rows(a, bode_form, w, vr, aux, f, jac, flags, mc);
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
  ac_filter a{name, m, 2, {k0, k1, k2}, {wc * wc, p1}, num, bode_kind::bode2, 1.0, w};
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
