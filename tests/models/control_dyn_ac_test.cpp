// The elementary small-signal blocks: residual and row-0 entries of each at
// one frequency, the affine rule (f equals the entries applied to the
// variables plus a constant), flags clear, and the quotient block.
#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <vector>

#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "math_cnst_class.h"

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
