// The AC explicit blocks: the twins compute what their control models
// compute, messages name the x library, and filter_1 is N(jw)/D(jw).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "fatal.h"
#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbac1_class.h"

namespace xblock_ac_test_file {

namespace {

using cplx = std::complex<double>;

// One instance's storage: f and the rows start at a sentinel.
struct ac_rows {
  // vr and aux start at zero, so a test sets just the entries it needs. f has a sentinel because a
  // zero there could pass for a computed residual.
  std::vector<cplx> vr = std::vector<cplx>(8), aux = std::vector<cplx>(8),
                    f = std::vector<cplx>(8, cplx(55.0, 0.0));
  // An unset coefficient counts as 0, and some tests below rely on that.
  std::vector<double> rparm = std::vector<double>(16, 0.0);
  std::vector<int> iparm = std::vector<int>(4, 0);
  cplx cells[2][8][8];
  // The row pointers aim at this object's own cells. A copied ac_rows would still write into the
  // original's cells, so build each instance afresh.
  cplx* rows_vr[8];
  cplx* rows_aux[8];
  flags_class flags;
  math_cnst_class mc;
  ac_rows() {
    for (int i = 0; i < 8; i++) {
      rows_vr[i] = cells[0][i];
      rows_aux[i] = cells[1][i];
      for (int k = 0; k < 8; k++) cells[0][i][k] = cells[1][i][k] = cplx(777.0, 0.0);
    }
    // Both requests are on by default, so one call fills f and the entries. A test that wants
    // neither has to clear them.
    flags.function = T;
    flags.jacobian = T;
  }
  // The Jacobian object lives for this call alone, but it holds the row pointers, so what the
  // model writes stays readable in cells.
  void x(xbe_ac_model* m, double w) {
    xbac1_class jac;
    jac.dfdvr = rows_vr;
    jac.dfdaux = rows_aux;
    m(0, iparm.data(), nullptr, w, rparm.data(), vr.data(), aux.data(), f.data(), &jac, &flags,
      nullptr, &mc);
  }
  void g(gbe_ac_model* m, double w) {
    gbac1_class jac;
    jac.dfdvr = rows_vr;
    jac.dfdaux = rows_aux;
    m(0, iparm.data(), nullptr, w, rparm.data(), vr.data(), aux.data(), f.data(), &jac, &flags,
      nullptr, &mc);
  }
};

}  // namespace

TEST(XAc, TwinsEqualTheirControlModels) {
  struct twin {
    const char* name;
    xbe_ac_model* x;
    gbe_ac_model* g;
    std::vector<double> r;
    // Goes to iparm[0]; filter_z0_p1 is listed with both values so that both settings are
    // compared.
    int bode;
  };
  const twin twins[] = {
      {"sum_2", x_ac_sum_2, g_ac_sum_2, {2.0, -3.0}, 0},
      {"sum_3", x_ac_sum_3, g_ac_sum_3, {1.0, 2.0, 3.0}, 0},
      {"diff_2", x_ac_diff_2, g_ac_diff_2, {2.0, 0.5}, 0},
      {"multscl", x_ac_multscl, g_ac_multscl, {4.0}, 0},
      {"divscl", x_ac_divscl, g_ac_divscl, {4.0}, 0},
      {"srcac", x_ac_srcac, g_ac_srcac, {2.0, 30.0}, 0},
      {"pstprc_div2", x_ac_pstprc_div2, g_ac_pstprc_div2, {}, 0},
      {"filter_z0_p1", x_ac_filter_z0_p1, g_ac_filter_z0_p1, {2.0, 1.0, 1.0, 50.0}, 0},
      {"filter_z0_p1 bode", x_ac_filter_z0_p1, g_ac_filter_z0_p1, {2.0, 1.0, 1.0, 50.0}, 1},
      {"filter_z1_p1", x_ac_filter_z1_p1, g_ac_filter_z1_p1, {1.0, 2.0, 3.0, 1.0, 20.0}, 0},
      {"d_filter_z1", x_ac_d_filter_z1, g_ac_d_filter_z1, {1e-3}, 0},
      {"d_filter_z0_p1", x_ac_d_filter_z0_p1, g_ac_d_filter_z0_p1, {0.5, 1.0, -0.5, 1e-3}, 0},
      {"d_filter_z0_p2", x_ac_d_filter_z0_p2, g_ac_d_filter_z0_p2, {0.5, 1.0, -0.5, 0.2, 1e-3}, 0},
      {"d_filter_z1_p1", x_ac_d_filter_z1_p1, g_ac_d_filter_z1_p1, {0.5, 0.5, 1.0, -0.5, 1e-3}, 0},
      {"d_filter_z2_p2",
       x_ac_d_filter_z2_p2,
       g_ac_d_filter_z2_p2,
       {0.2, 0.3, 0.1, 1.0, -0.5, 0.2, 1e-3},
       0},
  };
  for (const twin& t : twins)
    for (double w : {10.0, 300.0, 5000.0}) {
      // New storage for each frequency brings the sentinels back, so nothing left by an earlier
      // run can satisfy the comparison.
      ac_rows a, b;
      for (size_t k = 0; k < t.r.size(); k++) a.rparm[k] = b.rparm[k] = t.r[k];
      a.iparm[0] = b.iparm[0] = t.bode;
      // Entry k is (k + 1) - jk, for example 3 - 2j at k = 2. The values differ within each array,
      // so reading a wrong index shows in the result.
      for (int k = 0; k < 8; k++) a.vr[k] = b.vr[k] = a.aux[k] = b.aux[k] = cplx(k + 1.0, -k);
      a.x(t.x, w);
      b.g(t.g, w);
      // The comparison is exact, so a twin must keep its control model's order of operations, not
      // just its formula.
      EXPECT_EQ(a.f, b.f) << t.name << " " << w;
      EXPECT_EQ(a.vr, b.vr) << t.name;
      for (int i = 0; i < 8; i++)
        for (int k = 0; k < 8; k++) {
          // The whole table is compared, sentinels included, so an entry written by one twin and
          // left alone by the other fails too.
          EXPECT_EQ(a.cells[0][i][k], b.cells[0][i][k]) << t.name;
          EXPECT_EQ(a.cells[1][i][k], b.cells[1][i][k]) << t.name;
        }
    }
}

TEST(XAc, MessagesNameTheXLibrary) {
  struct item {
    xbe_ac_model* model;
    std::vector<double> r;
    std::string text;
  };
  const item items[] = {
      {x_ac_filter_z1_p1,
       {1.0, 2.0, 3.0, 0.0, 20.0},
       "filter_z1_p1.ssx: b1 = 0 ?!\n   Halting..\n"},
      {x_ac_d_filter_z0_p2,
       {0.5, 1.0, -0.5, 0.0, 1e-3},
       "d_filter_z0_p2.ssx: b2=0 ?!\n   Halting..\n"},
      {x_ac_d_filter_z2_p2,
       {0.2, 0.3, 0.1, 1.0, -0.5, 0.0, 1e-3},
       "d_filter_z2_p2.ssx: b2=0 ?!\n   Halting..\n"},
  };
  for (const item& it : items) {
    // The model ends its process on a zero leading coefficient, so it runs in a child and the
    // parent checks the exit status and text.
    const fatal_result r = run_fatal([&it] {
      ac_rows a;
      for (size_t k = 0; k < it.r.size(); k++) a.rparm[k] = it.r[k];
      a.x(it.model, 100.0);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, it.text);
  }
  // filter_z0_p1 of the x kind tests nothing.
  ac_rows a;
  a.rparm[0] = 2.0;
  a.rparm[1] = 1.0;
  a.rparm[3] = 50.0;  // b1 (rparm[2]) is 0
  a.x(x_ac_filter_z0_p1, 100.0);
  // One part being infinite or NaN is enough; the point is that the call returns instead of
  // halting.
  EXPECT_FALSE(std::isfinite(a.f[0].real()) && std::isfinite(a.f[0].imag()));
}

TEST(XAc, Filter1IsTheRationalFunctionOfJw) {
  const double w = 3.0;
  const cplx jw(0.0, w);
  ac_rows a;
  a.rparm[0] = 1.0;  // a0
  a.rparm[7] = 1.0;  // b1: y = x/(jw)
  // With x = 2 and y = 2/(jw), D y and N x are both 2, so the row D y - N x cancels.
  a.vr[0] = 2.0;
  a.vr[1] = 2.0 / jw;
  a.x(x_ac_filter_1, w);
  EXPECT_NEAR(std::abs(a.f[0]), 0.0, 1e-15);
  EXPECT_EQ(a.cells[0][0][1], jw);
  EXPECT_EQ(a.cells[0][0][0], cplx(-1.0, 0.0));
  // b0 1, numerator of degree 5: f = y - N(jw) x.
  ac_rows b;
  const double num[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  for (int k = 0; k < 6; k++) b.rparm[k] = num[k];
  b.rparm[6] = 1.0;
  b.vr[0] = 1.0;
  b.vr[1] = 0.5;
  b.x(x_ac_filter_1, w);
  cplx n = 0.0;
  // Horner's scheme from the highest power down. At w = 3 it gives N = 379 + 1356j, so f should be
  // -378.5 - 1356j; rounding at that size is why the tolerance is wider than above.
  for (int k = 5; k >= 0; k--) n = n * jw + num[k];
  EXPECT_NEAR(std::abs(b.f[0] - (0.5 - n)), 0.0, 1e-9);
  // Neither flag: nothing written.
  ac_rows q;
  q.flags.function = F;
  q.flags.jacobian = F;
  q.x(x_ac_filter_1, w);
  EXPECT_EQ(q.f[0], cplx(55.0, 0.0));
  EXPECT_EQ(q.cells[0][0][0], cplx(777.0, 0.0));
}

// The row D y - N x at frequencies where s^5 passes the doubles' range
// (or falls below it): its two entries stay finite and not 0, their ratio
// N/D is the closed form, and f is the row at the given values. Where
// |N/D| lies past 2^-2000 the row holds it below the least subnormal
// number (the figure is lost, and the entry keeps the input tied).
TEST(XAc, Filter1RowKeepsItsRatioPastThePowersRange) {
  struct row_case {
    const char* name;
    double a[6], b[6], w;
    double log_ratio, phase;  // log10 |N/D| and its angle in rad; log_ratio
                              // below -700 asks only that it lie below -324
  };
  const double half_pi = 1.5707963267948966;
  // The expected figures come from the dominant powers. At 1e62 the fifth-order D is about (jw)^5,
  // of size 1e310, which gives log10 -310 and angle -pi/2. In the ordinary case D = 1 + 0.5j - 1 =
  // 0.5j, so N/D has size 2 and the same angle.
  const row_case cases[] = {
      {"lag at 1e62", {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, 1e62, -62.0, -half_pi},
      {"lag at 1e300", {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, 1e300, -300.0, -half_pi},
      {"fifth order at 1e62", {1, 0, 0, 0, 0, 0}, {1, 5, 10, 10, 5, 1}, 1e62, -310.0, -half_pi},
      {"fifth order at 1e120", {1, 0, 0, 0, 0, 0}, {1, 5, 10, 10, 5, 1}, 1e120, -600.0, -half_pi},
      {"fifth order at 1e200", {1, 0, 0, 0, 0, 0}, {1, 5, 10, 10, 5, 1}, 1e200, -1000.0, -half_pi},
      {"both past, ratio 3", {1, 0, 0, 0, 0, 3}, {2, 0, 0, 0, 0, 1}, 1e100, std::log10(3.0), 0.0},
      {"both below, ratio 1/2",
       {0, 0, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 2},
       1e-70,
       std::log10(0.5),
       0.0},
      {"large b1", {1, 0, 0, 0, 0, 0}, {1, 1e300, 0, 0, 0, 0}, 1e300, -600.0, -half_pi},
      {"ordinary",
       {1, 0, 0, 0, 0, 0},
       {1, 0.25e-3, 0.25e-6, 0, 0, 0},
       2000.0,
       std::log10(2.0),
       -half_pi},
  };
  for (const row_case& c : cases) {
    SCOPED_TRACE(c.name);
    ac_rows r;
    // rparm[0] to rparm[5] hold a0 to a5, and rparm[6] to rparm[11] hold b0 to b5.
    for (int k = 0; k < 6; k++) {
      r.rparm[k] = c.a[k];
      r.rparm[6 + k] = c.b[k];
    }
    r.vr[0] = cplx(2.0, -1.0);
    r.vr[1] = cplx(0.5, 3.0);
    r.x(x_ac_filter_1, c.w);
    // The entry for x is -N, hence the sign. Both may carry a common scale factor, so the checks
    // below look at their ratio, not at either value.
    const cplx n = -r.cells[0][0][0], d = r.cells[0][0][1];
    for (const cplx& v : {n, d}) {
      EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << v;
      EXPECT_GT(std::abs(v), 0.0);
    }
    // Exact equality holds only if f is formed from the same scaled entries that the row stores.
    EXPECT_EQ(r.f[0], d * r.vr[1] - n * r.vr[0]);
    // The logarithms are subtracted because the quotient itself can underflow: 1e-600 would become
    // 0 as a double.
    const double log_ratio = std::log10(std::abs(n)) - std::log10(std::abs(d));
    if (c.log_ratio < -700.0) {
      EXPECT_LT(log_ratio, -324.0);
      continue;
    }
    // The tolerance grows with the figure, to 6e-10 at -600, since the rounding of the logarithms
    // grows with their size.
    EXPECT_NEAR(log_ratio, c.log_ratio, 1e-12 * std::max(1.0, std::fabs(c.log_ratio)));
    // The remainder drops whole turns: a difference of 3 pi/2 and an expected -pi/2 are the same
    // angle.
    EXPECT_NEAR(std::remainder(std::arg(n) - std::arg(d) - c.phase, 2.0 * 3.141592653589793), 0.0,
                1e-12);
  }
}

}  // namespace xblock_ac_test_file
