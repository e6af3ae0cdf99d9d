// The AC rows of the first-order and the sampled filters where their
// parameters lie hundreds of decades apart: the entries stay finite and not
// 0, the ratio they set is the closed form, f is the row at the given
// values, and an ordinary row is the direct one to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <vector>

#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "math_cnst_class.h"
#include "split_terms.h"

namespace control_ac_filter_rows_test_file {

namespace {

using cplx = std::complex<double>;

const double pi = 3.14159265358979323846;

// One instance with separate entry rows for the main and the auxiliary
// variables.
struct filter_rows {
  std::vector<cplx> vr = {cplx(2.0, -1.0), cplx(0.5, 3.0)}, aux = std::vector<cplx>(4),
                    f = std::vector<cplx>(4, cplx(55.0, 0.0));
  cplx cells[2][4][4] = {};
  cplx* rows_vr[4];
  cplx* rows_aux[4];
  flags_class flags;
  math_cnst_class mc;
  void call(gbe_ac_model* m, std::vector<double> rparm, double w) {
    for (int i = 0; i < 4; i++) {
      rows_vr[i] = cells[0][i];
      rows_aux[i] = cells[1][i];
    }
    gbac1_class jac;
    jac.dfdvr = rows_vr;
    jac.dfdaux = rows_aux;
    flags.function = T;
    flags.jacobian = T;
    int iparm[1] = {0};  // the exact form, not Bode's
    m(0, iparm, nullptr, w, rparm.data(), vr.data(), aux.data(), f.data(), &jac, &flags, nullptr,
      &mc);
  }
};

// log10 of |a|/|b| and the angle of a/b, for a and b the doubles hold but
// whose ratio they may not.
double log_ratio(cplx a, cplx b) {
  return std::log10(std::abs(a)) - std::log10(std::abs(b));
}

}  // namespace

// Each row at one frequency; the closed form H as log10 |H| and its angle
// (rad). With w = 2 pi fc, s/wc is j. The sampled blocks have T = 1 ms.
TEST(ControlAcFilterRows, RowsKeepTheirRatioWithParametersFarApart) {
  enum class form { lag, lead_lag, sampled };
  struct row_case {
    const char* name;
    gbe_ac_model* model;
    form kind;
    std::vector<double> rparm;
    double w, log_h, phase;
  };
  const double w1 = 2.0 * pi;
  const cplx zi = std::exp(cplx(0.0, -w1 * 100.0 * 1e-3));  // z^-1 at 100 Hz
  const cplx ordinary = cplx(2.0, 0.0) / cplx(3.0, 5.0 * 11.0 / (2.0 * pi * 7.0));
  const cplx lead_lag = cplx(1.0, 3.0), half = 1.0 / (1.0 + zi);
  const cplx sampled = (2.0 + 3.0 * zi) / (5.0 + 7.0 * zi);
  const row_case cases[] = {
      {"ordinary lag",
       g_ac_filter_z0_p1,
       form::lag,
       {2, 3, 5, 7},
       11.0,
       std::log10(std::abs(ordinary)),
       std::arg(ordinary)},
      // 1e200/(1e200 + 1e-200 j): b0 wc/b1 was 6e400.
      {"lag, lead 1e-200", g_ac_filter_z0_p1, form::lag, {1e200, 1e200, 1e-200, 1}, w1, 0.0, 0.0},
      // 1/(1e200 + 1e-300 j).
      {"lag of 1e-200", g_ac_filter_z0_p1, form::lag, {1, 1e200, 1e-200, 1e100}, w1, -200.0, 0.0},
      // 1e-200/(1e-200 + 1e200 j): below the doubles, held in the row.
      {"lag of 1e-400",
       g_ac_filter_z0_p1,
       form::lag,
       {1e-200, 1e-200, 1e200, 1},
       w1,
       -400.0,
       -pi / 2},
      // (1e200 + 3e200 j)/(1e200 + 3e-200 j) at 3 fc.
      {"lead-lag, lead 1e-200",
       g_ac_filter_z1_p1,
       form::lead_lag,
       {1e200, 1e200, 1e200, 1e-200, 1},
       3.0 * w1,
       std::log10(std::abs(lead_lag)),
       std::arg(lead_lag)},
      // 1e308/(1e308 + 1e308 z^-1): the direct sum overflowed.
      {"sampled, sums past the doubles",
       g_ac_d_filter_z0_p1,
       form::sampled,
       {1e308, 1e308, 1e308, 1e-3},
       100.0 * w1,
       std::log10(std::abs(half)),
       std::arg(half)},
      // 1e-300/1e300, held in the row.
      {"sampled, 1e-600",
       g_ac_d_filter_z0_p1,
       form::sampled,
       {1e-300, 1e300, 0, 1e-3},
       100.0 * w1,
       -600.0,
       0.0},
      {"ordinary sampled",
       g_ac_d_filter_z1_p1,
       form::sampled,
       {2, 3, 5, 7, 1e-3},
       100.0 * w1,
       std::log10(std::abs(sampled)),
       std::arg(sampled)},
  };
  for (const row_case& c : cases) {
    SCOPED_TRACE(c.name);
    filter_rows r;
    const cplx jw(0.0, c.w);
    if (c.kind == form::lead_lag) r.aux[0] = jw * r.vr[0];
    r.call(c.model, c.rparm, c.w);
    // The last row as n x - d y (n over x and its derivative s x).
    const int last = c.kind == form::lead_lag ? 1 : 0;
    const cplx* e = r.cells[0][last];
    const cplx n = c.kind == form::sampled ? -e[0] : e[0];
    const cplx d = c.kind == form::sampled ? e[1] : -e[1];
    const cplx n1 = c.kind == form::lead_lag ? r.cells[1][last][0] : cplx(0.0, 0.0);
    for (const cplx& v : {n, d}) {
      EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << v;
      EXPECT_GT(std::abs(v), 0.0);
    }
    const cplx row = e[0] * r.vr[0] + e[1] * r.vr[1] + n1 * r.aux[0];
    EXPECT_LE(std::abs(r.f[last] - row),
              1e-14 * (std::abs(e[0]) + std::abs(e[1]) + std::abs(n1)) * (3.0 + c.w));
    const cplx num = n + n1 * jw;
    EXPECT_NEAR(log_ratio(num, d), c.log_h, 1e-12 * std::max(1.0, std::fabs(c.log_h)));
    EXPECT_NEAR(std::remainder(std::arg(num) - std::arg(d) - c.phase, 2.0 * pi), 0.0, 1e-12);
  }
  // An ordinary row is the direct one: b0 wc/b1 and a0 wc/b1 as the
  // products were always formed, and the sampled row y - H x.
  filter_rows lag;
  lag.call(g_ac_filter_z0_p1, {2, 3, 5, 7}, 11.0);
  const double wc = lag.mc.two_pi * 7.0;
  EXPECT_EQ(lag.cells[0][0][0], cplx(2.0 * wc * (1.0 / 5.0), 0.0));
  EXPECT_EQ(lag.cells[0][0][1], -(3.0 * wc * (1.0 / 5.0) + cplx(0.0, 11.0)));
  filter_rows z;
  z.call(g_ac_d_filter_z1_p1, {2, 3, 5, 7, 1e-3}, 100.0 * w1);
  EXPECT_EQ(z.cells[0][0][1], cplx(1.0, 0.0));
}

// A sum holds six terms; a seventh halts rather than write past them.
TEST(ControlAcFilterRows, ASumPastItsSixTermsHalts) {
  EXPECT_EXIT(
      {
        std::cout.rdbuf(std::cerr.rdbuf());  // the halt's words, where the test reads them
        split_terms p;
        for (int k = 0; k <= split_terms::capacity; k++) p.add(0.5, k);
      },
      ::testing::ExitedWithCode(1), "split_terms: more than 6 terms in one sum. Halting...");
}

}  // namespace control_ac_filter_rows_test_file
