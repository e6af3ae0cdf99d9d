// The elementary small-signal blocks: residual and row-0 entries of each at
// one frequency, the affine rule (f equals the entries applied to the
// variables plus a constant), flags clear, and the quotient block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <map>
#include <vector>

#include "fatal.h"
#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "math_cnst_class.h"

namespace control_dyn_ac_test_file {

namespace {

using cplx = std::complex<double>;
const cplx j_unit(0.0, 1.0);

// One instance's storage and a call with the given flags.
struct ac_call {
  std::vector<cplx> vr = std::vector<cplx>(8), aux = std::vector<cplx>(8),
                    f = std::vector<cplx>(4, cplx(55.0, 0.0));
  std::vector<double> rparm = std::vector<double>(8, 0.0);
  cplx cells[4][8];
  cplx* rows[4];
  gbac1_class jac;
  flags_class flags;
  math_cnst_class mc;
  ac_call() {
    for (int i = 0; i < 4; i++) {
      rows[i] = cells[i];
      for (int k = 0; k < 8; k++) cells[i][k] = cplx(777.0, 0.0);
    }
    jac.dfdvr = rows;
    jac.dfdaux = rows;
  }
  void call(gbe_ac_model* m, double w, bool function, bool jacobian) {
    flags.function = function ? T : F;
    flags.jacobian = jacobian ? T : F;
    m(0, nullptr, nullptr, w, rparm.data(), vr.data(), aux.data(), f.data(), &jac, &flags, nullptr,
      &mc);
  }
};

struct ac_case {
  const char* label;
  gbe_ac_model* model;
  std::vector<double> r;
  int n_vr;
  std::map<int, cplx> entries;  // row 0
  cplx source;                  // constant part of f[0]
};

}  // namespace

TEST(ControlAcElementary, TableOfRows) {
  const double w = 3.0;
  const std::vector<ac_case> cases = {
      {"const", g_ac_const, {1, 2, 3}, 1, {{0, 1.0}}, -3.0 * cplx(1, 2)},
      {"sum_2", g_ac_sum_2, {2, 3}, 3, {{0, -2.0}, {1, -3.0}, {2, 1.0}}, 0.0},
      {"sum_3", g_ac_sum_3, {2, 3, 4}, 4, {{0, -2.0}, {1, -3.0}, {2, -4.0}, {3, 1.0}}, 0.0},
      {"sum_5",
       g_ac_sum_5,
       {1, 2, 3, 4, 5},
       6,
       {{0, -1.0}, {1, -2.0}, {2, -3.0}, {3, -4.0}, {4, -5.0}, {5, 1.0}},
       0.0},
      // The subtracted input enters with +k1.
      {"diff_2", g_ac_diff_2, {2, 3}, 3, {{0, -2.0}, {1, 3.0}, {2, 1.0}}, 0.0},
      {"multscl", g_ac_multscl, {4}, 2, {{0, -4.0}, {1, 1.0}}, 0.0},
      {"divscl", g_ac_divscl, {4}, 2, {{0, -0.25}, {1, 1.0}}, 0.0},
      {"ddt", g_ac_ddt, {}, 2, {{0, 1.0}, {1, -1.0 / (j_unit * w)}}, 0.0},
      {"ddt_1", g_ac_ddt_1, {2}, 2, {{0, 1.0}, {1, -1.0 / (j_unit * w * 2.0)}}, 0.0},
      {"intgrtr", g_ac_intgrtr, {2}, 2, {{0, -2.0 / (j_unit * w)}, {1, 1.0}}, 0.0},
      {"srcac 0 deg", g_ac_srcac, {2, 0}, 1, {{0, 1.0}}, -2.0},
      {"srcac 90 deg", g_ac_srcac, {2, 90}, 1, {{0, 1.0}}, -2.0 * j_unit},
  };
  for (const ac_case& c : cases) {
    SCOPED_TRACE(c.label);
    ac_call a;
    for (size_t k = 0; k < c.r.size(); k++) a.rparm[k] = c.r[k];
    for (int k = 0; k < c.n_vr; k++) a.vr[k] = cplx(0.5 + k, -0.25 * k);
    a.call(c.model, w, true, true);
    cplx affine = c.source;
    for (const auto& e : c.entries) {
      EXPECT_NEAR(std::abs(a.cells[0][e.first] - e.second), 0.0, 1e-15) << e.first;
      affine += e.second * a.vr[e.first];
    }
    for (int k = c.n_vr; k < 8; k++) EXPECT_EQ(a.cells[0][k], cplx(777.0, 0.0));
    EXPECT_NEAR(std::abs(a.f[0] - affine), 0.0, 1e-14);
    EXPECT_EQ(a.f[1], cplx(55.0, 0.0));

    // Neither flag: nothing is written.
    ac_call quiet;
    for (size_t k = 0; k < c.r.size(); k++) quiet.rparm[k] = c.r[k];
    quiet.call(c.model, w, false, false);
    EXPECT_EQ(quiet.f[0], cplx(55.0, 0.0));
    EXPECT_EQ(quiet.cells[0][0], cplx(777.0, 0.0));
  }
  ac_call d;
  d.call(g_ac_dummy, w, true, true);
  EXPECT_EQ(d.f[0], cplx(55.0, 0.0));
  EXPECT_EQ(d.cells[0][0], cplx(777.0, 0.0));
}

TEST(ControlAcElementary, QuotientBlock) {
  // Divisor just below 1e-12: the result is 1e-12; at 1e-12 it divides; with
  // no flag set the result is still left in vr[2].
  ac_call a;
  a.vr[0] = cplx(2.0, 1.0);
  a.vr[1] = cplx(0.0, 0.999e-12);
  a.vr[2] = cplx(5.0, 0.0);
  a.call(g_ac_pstprc_div2, 1.0, true, true);
  EXPECT_EQ(a.vr[2], cplx(1e-12, 0.0));
  EXPECT_EQ(a.f[0], cplx(5.0 - 1e-12, 0.0));
  EXPECT_EQ(a.cells[0][2], cplx(1.0, 0.0));
  EXPECT_EQ(a.cells[0][0], cplx(777.0, 0.0));

  ac_call b;
  b.vr[0] = cplx(2.0, 0.0);
  b.vr[1] = cplx(1e-12, 0.0);
  b.call(g_ac_pstprc_div2, 1.0, false, false);
  EXPECT_EQ(b.vr[2], cplx(2e12, 0.0));
  EXPECT_EQ(b.f[0], cplx(55.0, 0.0));
  EXPECT_EQ(b.cells[0][2], cplx(777.0, 0.0));
}

namespace {

// The block's output for input x = 1: the rows are affine, so with the
// unknowns (y, aux...) at zero f is the constant part and the entries are
// the matrix; a dense solve gives the unknowns.
cplx ac_output(gbe_ac_model* model, const std::vector<double>& r, int bode, double w, int n_f) {
  ac_call a;
  a.rparm = r;
  a.rparm.resize(16, 0.0);
  a.aux.assign(12, cplx(0.0, 0.0));  // up to nine derivatives
  int ip[1] = {bode};
  a.vr[0] = 1.0;
  a.flags.function = T;
  a.flags.jacobian = T;
  // Zero like the analysis's record: a row leaves unwritten what it lacks.
  cplx cells_aux[12][12] = {};
  cplx cells_vr[12][2] = {};
  cplx* rows_aux[12];
  cplx* rows_vr[12];
  for (int i = 0; i < 12; i++) {
    rows_aux[i] = cells_aux[i];
    rows_vr[i] = cells_vr[i];
  }
  a.jac.dfdvr = rows_vr;
  a.jac.dfdaux = rows_aux;
  std::vector<cplx> f(12);
  model(0, ip, nullptr, w, a.rparm.data(), a.vr.data(), a.aux.data(), f.data(), &a.jac, &a.flags,
        nullptr, &a.mc);
  // Unknown 0 is y, unknown k the auxiliary variable k - 1.
  std::vector<std::vector<cplx>> m(static_cast<size_t>(n_f), std::vector<cplx>(n_f + 1));
  for (int i = 0; i < n_f; i++) {
    m[i][0] = cells_vr[i][1];
    for (int k = 1; k < n_f; k++) m[i][k] = cells_aux[i][k - 1];
    m[i][n_f] = -f[i];
  }
  for (int c = 0; c < n_f; c++) {
    int piv = c;
    for (int i = c + 1; i < n_f; i++)
      if (std::abs(m[i][c]) > std::abs(m[piv][c])) piv = i;
    std::swap(m[c], m[piv]);
    for (int i = 0; i < n_f; i++) {
      if (i == c) continue;
      const cplx q = m[i][c] / m[c][c];
      for (int k = c; k <= n_f; k++) m[i][k] -= q * m[c][k];
    }
  }
  return m[0][n_f] / m[0][0];
}

struct ac_filter_case {
  const char* name;
  gbe_ac_model* model;
  int m, n;
};

}  // namespace

TEST(ControlAcFilters, ExactFormMatchesTheTransferFunction) {
  const double two_pi = 6.283185307179586, fc = 3.0, wc = two_pi * fc;
  const ac_filter_case rational[] = {
      {"filter_z0_p1", g_ac_filter_z0_p1, 0, 1}, {"filter_z0_p2", g_ac_filter_z0_p2, 0, 2},
      {"filter_z0_p3", g_ac_filter_z0_p3, 0, 3}, {"filter_z0_p4", g_ac_filter_z0_p4, 0, 4},
      {"filter_z0_p5", g_ac_filter_z0_p5, 0, 5}, {"filter_z1", g_ac_filter_z1, 1, 0},
      {"filter_z1_p1", g_ac_filter_z1_p1, 1, 1}, {"filter_z1_p2", g_ac_filter_z1_p2, 1, 2},
      {"filter_z2", g_ac_filter_z2, 2, 0},       {"filter_z2_p2", g_ac_filter_z2_p2, 2, 2},
      {"filter_z3_p3", g_ac_filter_z3_p3, 3, 3}, {"filter_z4_p4", g_ac_filter_z4_p4, 4, 4},
      {"filter_z5_p5", g_ac_filter_z5_p5, 5, 5},
  };
  for (const ac_filter_case& c : rational) {
    SCOPED_TRACE(c.name);
    std::vector<double> r;
    for (int i = 0; i <= c.m; i++) r.push_back(1.0 + 0.5 * i);
    for (int i = 0; i <= c.n && c.n >= 1; i++) r.push_back(2.0 - 0.25 * i);
    r.push_back(fc);
    for (double w : {0.1 * wc, wc, 10.0 * wc}) {
      const cplx s(0.0, w / wc);
      cplx num = 0.0, den = 0.0, pw = 1.0;
      for (int i = 0; i <= c.m; i++, pw *= s) num += r[i] * pw;
      pw = 1.0;
      for (int i = 0; i <= c.n && c.n >= 1; i++, pw *= s) den += r[c.m + 1 + i] * pw;
      const cplx h = c.n >= 1 ? num / den : num * std::pow(wc, c.m);
      const int n_f = c.n >= 1 ? c.m + c.n : c.m + 1;
      const cplx y = ac_output(c.model, r, 0, w, n_f);
      // Powers of w up to w^5 (about 2e11 at 10 wc) in the chain cost the
      // fourth- and fifth-order filters a few more digits in the solve.
      const double tol = std::max(c.m, c.n) >= 4 ? 1e-10 : 1e-12;
      EXPECT_NEAR(std::abs(y - h) / std::abs(h), 0.0, tol) << w;
    }
  }
  // filter_z1 near w = 0: 2 pi fc a0.
  EXPECT_NEAR(std::abs(ac_output(g_ac_filter_z1, {0.7, 1.0, fc}, 0, 1e-9, 2) - 0.7 * wc), 0.0,
              1e-9);

  // Sections: rparm f0, K, d.
  const double k = 2.0, d = 0.5;
  for (double w : {0.1 * wc, wc, 10.0 * wc}) {
    const cplx s(0.0, w);
    const cplx lp = k * wc * wc / (s * s + 2.0 * d * wc * s + wc * wc);
    const cplx hp = k * s * s / (s * s + 2.0 * d * wc * s + wc * wc);
    const cplx bp = k * d * s / (s * s + d * s + wc * wc);
    const cplx bs = k * (s * s + wc * wc) / (s * s + d * s + wc * wc);
    const std::vector<double> r = {fc, k, d};
    EXPECT_NEAR(std::abs(ac_output(g_ac_filter_lp2, r, 0, w, 2) - lp) / std::abs(lp), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(ac_output(g_ac_filter_hp2, r, 0, w, 4) - hp) / std::abs(hp), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(ac_output(g_ac_filter_bp2, r, 0, w, 4) - bp) / std::abs(bp), 0.0, 1e-12);
    if (w != wc) {
      EXPECT_NEAR(std::abs(ac_output(g_ac_filter_bs2, r, 0, w, 4) - bs) / std::abs(bs), 0.0, 1e-12);
    }
  }
  EXPECT_NEAR(std::abs(ac_output(g_ac_filter_bp2, {fc, k, d}, 0, wc, 4)), k, 1e-12);
  EXPECT_NEAR(std::abs(ac_output(g_ac_filter_bs2, {fc, k, d}, 0, wc, 4)), 0.0, 1e-9);
}

TEST(ControlAcFilters, BodeFormAndMessages) {
  // Far from the corner the straight line is the asymptote: a0/b0 below,
  // a0 wc/(b1 w) above.
  const double fc = 1.0, wc = 6.283185307179586;
  const std::vector<double> r = {1.0, 1.0, 1.0, fc};
  EXPECT_NEAR(std::abs(ac_output(g_ac_filter_z0_p1, r, 1, 0.01 * wc, 1)), 1.0, 1e-12);
  EXPECT_NEAR(std::abs(ac_output(g_ac_filter_z0_p1, r, 1, 100.0 * wc, 1)), 0.01, 1e-12);

  const struct {
    std::function<void()> call;
    std::string output;
  } cases[] = {
      {[] {
         ac_output(g_ac_filter_z1_p1, {1.0, 0.0, 1.0, 1.0, 1.0}, 1, 1.0, 2);
       },
       "bode_1: k2 is too small, k2=0\n   Halting...\n"},
      {[] {
         ac_output(g_ac_filter_z3_p3, {1, 1, 1, 1, 1, 1, 1, 0, 1}, 0, 1.0, 6);
       },
       "filter_z3_p3.ssg: b3 = 0 ?!\n   Halting..\n"},
      {[] {
         ac_output(g_ac_filter_z1, {1.0, 0.0, 1.0}, 0, 1.0, 2);
       },
       "filter_z1.ssg: a1 = 0 ?!\n   Halting..\n"},
  };
  for (const auto& c : cases) {
    const fatal_result res = run_fatal(c.call);
    EXPECT_EQ(res.exit_status, 1);
    EXPECT_EQ(res.output, c.output);
  }
  // The exact form of the same instance runs.
  EXPECT_TRUE(
      std::isfinite(std::abs(ac_output(g_ac_filter_z1_p1, {1.0, 0.0, 1.0, 1.0, 1.0}, 0, 1.0, 2))));
}

}  // namespace control_dyn_ac_test_file
