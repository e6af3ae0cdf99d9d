// Integration coefficients, explicit tables and the damping choice.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "solve_class.h"

namespace trns_constants_test_file {

namespace {

// The record is built without a circuit file, so each test sets just the fields its method reads.
// Tests count on the rest starting at zero, for instance the coefficients of methods that are not
// selected.
std::unique_ptr<solve_class> record() {
  return std::unique_ptr<solve_class>(new solve_class());
}

// With equal steps h = 1e-6 the coefficients are 2 / h = 2e6, 1 / (2 h) = 5e5 and 3 / (2 h) =
// 1.5e6. The variable-step form must reduce to the same numbers when delt_old equals delt.
TEST(FindTrnsConstants, Gear2FixedAndVariableAgreeOnEqualSteps) {
  auto s = record();
  s->delt = 1e-6;
  s->use_gear2_fixed = 1;
  s->find_trns_constants();
  EXPECT_DOUBLE_EQ(s->gear2_c1, 2e6);
  EXPECT_DOUBLE_EQ(s->gear2_c2, 5e5);
  EXPECT_DOUBLE_EQ(s->gear2_c0, 1.5e6);

  auto v = record();
  v->delt = 1e-6;
  v->delt_old = 1e-6;
  v->use_gear2_var = 1;
  v->find_trns_constants();
  EXPECT_DOUBLE_EQ(v->gear2_c1, 2e6);
  EXPECT_DOUBLE_EQ(v->gear2_c2, 5e5);
  EXPECT_DOUBLE_EQ(v->gear2_c0, 1.5e6);
}

TEST(FindTrnsConstants, Gear2VariableReproducesDerivativesOfAQuadratic) {
  // x(t) = t^2 sampled at -h_old, 0, h: the formula is exact, dx/dt(h) = 2h.
  auto s = record();
  // Unequal steps make the step ratio matter, which the equal-step test cannot show.
  const double h = 0.3, h_old = 0.7;
  s->delt = h;
  s->delt_old = h_old;
  s->use_gear2_var = 1;
  s->find_trns_constants();
  // The signs follow the form c0 x(h) - c1 x(0) + c2 x(-h_old). With these steps the terms are
  // 0.39 - 0 + 0.21 = 0.6, which is 2 h. The middle sample is zero, so c1 does not influence this
  // result.
  const double d = s->gear2_c0 * h * h - s->gear2_c1 * 0.0 + s->gear2_c2 * h_old * h_old;
  EXPECT_NEAR(d, 2.0 * h, 1e-14);
}

// Both selectors are on at once and both coefficients must be filled: 1 / 0.5 = 2 for be and 2 /
// 0.5 = 4 for trz.
TEST(FindTrnsConstants, SelectorsAreIndependent) {
  auto s = record();
  s->delt = 0.5;
  s->use_be = 1;
  s->use_trz = 1;
  s->find_trns_constants();
  EXPECT_DOUBLE_EQ(s->be_c0, 2.0);
  EXPECT_DOUBLE_EQ(s->trz_c0, 4.0);
  EXPECT_EQ(s->gear2_c0, 0.0);  // not selected: untouched
  EXPECT_EQ(s->trbdf2_c0, 0.0);
}

TEST(FindTrnsConstants, TrBdf2WithDefaultGamma) {
  auto s = record();
  s->delt = 1.0;
  // Gamma is about 0.5858. With delt = 1 the expected numbers equal 2 / gamma, 1 / (gamma (1 -
  // gamma)) and (1 - gamma) / gamma.
  s->trbdf2_gamma = 2.0 - std::sqrt(2.0);
  s->flag_trbdf2 = 1;
  s->find_trns_constants();
  EXPECT_NEAR(s->trbdf2_c0, 2.0 + std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(s->trbdf2_cg, 4.121320343559642, 1e-14);
  EXPECT_NEAR(s->trbdf2_cn, 0.7071067811865476, 1e-14);
}

TEST(TrnsConstantsX, TablesAreConsistent) {
  auto s = record();
  s->trns_constants_x();
  // RKF45: each stage row sums to its node.
  int k = 0;
  // rkf45_a is a lower triangle stored flat, row after row. Row 0 has one entry and row 4 has
  // five, so k runs on through 15 entries and must not restart with each row.
  for (int row = 0; row < 5; ++row) {
    double sum = 0.0;
    for (int j = 0; j <= row; ++j) sum += s->rkf45_a[k++];
    EXPECT_NEAR(sum, s->rkf45_c[row], 1e-15) << "row " << row;
  }
  double wb = 0.0, we = 0.0;
  for (double b : s->rkf45_b) wb += b;
  for (double e : s->rkf45_e) we += e;
  // Solution weights must add up to 1. The error weights are the difference of two such sets, so
  // they add up to 0.
  EXPECT_NEAR(wb, 1.0, 1e-15);
  EXPECT_NEAR(we, 0.0, 1e-15);

  // BS23: rows a21 and a32 (a31 = 0), then the third-order weights.
  EXPECT_DOUBLE_EQ(s->bs23_a[0], s->bs23_c[0]);
  EXPECT_DOUBLE_EQ(s->bs23_a[1], s->bs23_c[1]);
  // The last three entries form the row of the final stage, whose node is 1.
  EXPECT_NEAR(s->bs23_a[2] + s->bs23_a[3] + s->bs23_a[4], 1.0, 1e-15);
  double b23 = 0.0, e23 = 0.0;
  for (double b : s->bs23_b) b23 += b;
  for (double e : s->bs23_e) e23 += e;
  EXPECT_NEAR(b23, 1.0, 1e-15);
  EXPECT_NEAR(e23, 0.0, 1e-15);
  // The error weights are double differences of the stored quotients.
  EXPECT_EQ(s->bs23_e[0], 2.0 / 9.0 - 7.0 / 24.0);
  // The comparison is exact. The value is 1 / 12, but writing it as one quotient could differ in
  // the last bit from the stored difference.
  EXPECT_EQ(s->bs23_e[1], 1.0 / 3.0 - 1.0 / 4.0);
  EXPECT_EQ(s->bs23_e[2], 4.0 / 9.0 - 1.0 / 3.0);
  EXPECT_EQ(s->bs23_e[3], -1.0 / 8.0);

  // These values meet the second-order conditions: 0.25 + 0.75 = 1 and 0.75 * 2 / 3 = 1 / 2.
  EXPECT_EQ(s->heun_c, 2.0 / 3.0);
  EXPECT_EQ(s->heun_a, 2.0 / 3.0);
  EXPECT_EQ(s->heun_b[0], 0.25);
  EXPECT_EQ(s->heun_b[1], 0.75);
}

// The regular set is 100/1/0.5/L, the first set 7/0/0.1/9; dmp_newt_max 3,
// dmp_newt_max2 4.
struct dmp_case {
  const char* what;
  int dc, trns, ssw, startup, ac;
  int file, previous, iter_trns, iter_point;
  // True when the regular set is expected, false for the first set.
  bool regular;
  // Expected dmp_newt_max_present for the regular set: 3 from dmp_newt_max, or 4 from
  // dmp_newt_max2. Rows that expect the first set leave it at 0, and it is not compared there.
  int limit;
};

TEST(GetDmp, ChoosesTheSetBySectionAndStart) {
  // In dc and startup the start decides: a file or previous solution gives the regular set. In
  // trns only iter_trns decides and in ssw only iter_point, and their regular set uses the second
  // limit. Several rows set the inputs that must not matter, such as counters of 5 in "dc
  // initialize" or iter_trns 3 in "ssw first point".
  const dmp_case cases[] = {
      {"dc previous", 1, 0, 0, 0, 0, 0, 1, 0, 0, true, 3},
      {"dc file", 1, 0, 0, 0, 0, 1, 0, 0, 0, true, 3},
      {"dc initialize", 1, 0, 0, 0, 0, 0, 0, 5, 5, false, 0},
      {"startup previous", 0, 0, 0, 1, 0, 0, 1, 0, 0, true, 3},
      {"startup initialize", 0, 0, 0, 1, 0, 0, 0, 0, 0, false, 0},
      {"trns first step, file", 0, 1, 0, 0, 0, 1, 0, 0, 0, false, 0},
      {"trns later step", 0, 1, 0, 0, 0, 0, 0, 1, 0, true, 4},
      {"ssw first point", 0, 0, 1, 0, 0, 0, 1, 3, 0, false, 0},
      {"ssw later point", 0, 0, 1, 0, 0, 0, 0, 0, 2, true, 4},
      {"ac", 0, 0, 0, 0, 1, 0, 0, 0, 0, true, 3},
  };
  for (const dmp_case& c : cases) {
    auto s = record();
    s->dc = c.dc;
    s->trns = c.trns;
    s->ssw = c.ssw;
    s->startup = c.startup;
    s->ac = c.ac;
    s->initial_sol_file = c.file;
    s->initial_sol_previous = c.previous;
    s->iter_trns = c.iter_trns;
    s->iter_point = c.iter_point;
    // The two sets differ in every field, so a single value copied from the wrong set fails the
    // row.
    s->newton.itmax_newton = 100;
    s->newton.flag_dmp = 1;
    s->newton.dmp_k = 0.5;
    s->newton.dmp_newt_max = 3;
    s->dmp_newt_max2 = 4;
    s->newton.itmax_newton_first = 7;
    s->newton.flag_dmp_first = 0;
    s->newton.dmp_k_first = 0.1;
    s->newton.dmp_newt_max_first = 9;
    s->get_dmp();
    if (c.regular) {
      EXPECT_EQ(s->newton.itmax_newton_present, 100) << c.what;
      EXPECT_EQ(s->newton.dmp_present, 1) << c.what;
      EXPECT_EQ(s->newton.dmp_k_present, 0.5) << c.what;
      EXPECT_EQ(s->newton.dmp_newt_max_present, c.limit) << c.what;
    } else {
      EXPECT_EQ(s->newton.itmax_newton_present, 7) << c.what;
      EXPECT_EQ(s->newton.dmp_present, 0) << c.what;
      EXPECT_EQ(s->newton.dmp_k_present, 0.1) << c.what;
      EXPECT_EQ(s->newton.dmp_newt_max_present, 9) << c.what;
    }
  }
}

// The x solver chooses by iter_trns_x alone. Neither the section type nor the kind of initial
// solution is set here.
TEST(XGetDmp, FirstSetOnlyAtTheFirstStep) {
  auto s = record();
  s->x_newton.flag_dmp = 1;
  s->x_newton.dmp_k = 0.3;
  s->x_newton.dmp_newt_max = 4;
  s->x_newton.itmax_newton = 40;
  s->x_newton.flag_dmp_first = 0;
  s->x_newton.dmp_k_first = 0.05;
  s->x_newton.dmp_newt_max_first = 6;
  s->x_newton.itmax_newton_first = 60;
  s->x_get_dmp();
  EXPECT_EQ(s->x_newton.dmp_present, 0);
  EXPECT_EQ(s->x_newton.dmp_k_present, 0.05);
  EXPECT_EQ(s->x_newton.dmp_newt_max_present, 6);
  EXPECT_EQ(s->x_newton.itmax_newton_present, 60);
  // The implicit step counter does not move the x solver's choice.
  s->iter_trns = 1;
  s->x_get_dmp();
  EXPECT_EQ(s->x_newton.dmp_present, 0);
  // Back to 0, so that the switch to the regular set below can only come from iter_trns_x.
  s->iter_trns = 0;
  s->iter_trns_x = 1;
  s->x_get_dmp();
  EXPECT_EQ(s->x_newton.dmp_present, 1);
  EXPECT_EQ(s->x_newton.dmp_k_present, 0.3);
  EXPECT_EQ(s->x_newton.dmp_newt_max_present, 4);
  EXPECT_EQ(s->x_newton.itmax_newton_present, 40);
}

}  // namespace

}  // namespace trns_constants_test_file
