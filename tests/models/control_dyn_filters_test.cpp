// Lags, second-order sections and the rational filters: step and sine
// responses through the harness, the rows of each pass against central
// differences and the start-up rows, the derived coefficients and the
// messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"
#include "run_folder.h"

namespace control_dyn_filters_test_file {

namespace {

class ControlFilters : public ::testing::Test {
 protected:
  void SetUp() override { install_control_library(rf); }
  run_folder rf;
};

const double two_pi = 6.283185307179586;

}  // namespace

TEST_F(ControlFilters, FirstOrderLagsFollowTheStepResponse) {
  for (const char* name : {"lag_1", "filter_z0_p1"}) {
    SCOPED_TRACE(name);
    block_chain c;
    c.drive("x", [](double) { return 1.0; });
    const int b = c.add(name, {"x", "y"});
    if (std::string(name) == "lag_1") {
      c.block(b).rparm[0] = 1.0;
    } else {
      c.block(b).rparm[0] = c.block(b).rparm[1] = c.block(b).rparm[2] = 1.0;
      c.block(b).rparm[5] = 1.0 / two_pi;
    }
    c.start(0.0, 2.0);
    c.run(2.0, 1e-3,
          [&c] { ASSERT_NEAR(c.value("y"), 1.0 - std::exp(-c.time()), 1e-5) << c.time(); });
    EXPECT_NEAR(c.time(), 2.0, 1e-12);
  }
}

TEST_F(ControlFilters, PureNumeratorsReadTheLibraryLayout) {
  // With the library's defaults (every a_k 1, fc 1) filter_z1 gives
  // y = wc x + x' and filter_z2 y = wc^2 x + wc x' + x'' (wc = 2 pi); x = t^2.
  block_chain c;
  c.rule = step_rule::backward_euler;
  c.drive("x", [](double t) { return t * t; });
  c.add("filter_z1", {"x", "y1"});
  c.add("filter_z2", {"x", "y2"});
  c.start(0.0, 1.0);
  const double h = 1e-3;
  c.run(1.0, h);
  // Backward differences of t^2 lag by h: x' = 2t - h, x'' = 2.
  EXPECT_NEAR(c.value("y1"), two_pi + 2.0 - h, 1e-9);
  EXPECT_NEAR(c.value("y2"), two_pi * two_pi + two_pi * (2.0 - h) + 2.0, 1e-6);
}

TEST_F(ControlFilters, LowPassSectionStepResponse) {
  block_chain c;
  c.drive("x", [](double) { return 1.0; });
  const int b = c.add("filter_lp2", {"x", "y"});
  c.block(b).rparm[3] = 1.0 / two_pi;
  c.block(b).rparm[4] = 1.0;
  c.block(b).rparm[5] = 0.5;
  c.start(0.0, 2.0);
  c.run(2.0, 1e-3);
  EXPECT_NEAR(c.value("y"), 0.8494256348541123, 1e-5);
}

TEST_F(ControlFilters, RationalFiltersMatchTheSections) {
  // filter_z0_p2 with a0 = 1, b = (1, 1, 1) at fc = 1/(2 pi) is the low-pass
  // section with f0 = 1/(2 pi), K 1, d 0.5; filter_z2_p2 with a = (0, 0, 1)
  // is the high-pass one. Both are driven by a sine; the high-pass sections
  // differentiate it twice, so the steps are backward Euler (the trapezoidal
  // rule would ring on the inconsistent initial derivatives).
  const auto x = [](double t) { return std::sin(3.0 * t); };
  block_chain c;
  c.rule = step_rule::backward_euler;
  c.drive("x", x);
  const int lp = c.add("filter_lp2", {"x", "y_lp"});
  const int hp = c.add("filter_hp2", {"x", "y_hp"});
  const int z02 = c.add("filter_z0_p2", {"x", "y_z02"});
  const int z22 = c.add("filter_z2_p2", {"x", "y_z22"});
  for (int s : {lp, hp}) {
    c.block(s).rparm[3] = 1.0 / two_pi;
    c.block(s).rparm[4] = 1.0;
    c.block(s).rparm[5] = 0.5;
  }
  c.block(z02).rparm[7] = 1.0 / two_pi;
  const std::vector<double> a22 = {0, 0, 1, 1, 1, 1};
  for (size_t k = 0; k < a22.size(); k++) c.block(z22).rparm[k] = a22[k];
  c.block(z22).rparm[11] = 1.0 / two_pi;
  c.start(0.0, 3.0);
  c.run(3.0, 1e-3, [&c] {
    ASSERT_NEAR(c.value("y_z02"), c.value("y_lp"), 1e-9) << c.time();
    ASSERT_NEAR(c.value("y_z22"), c.value("y_hp"), 1e-9) << c.time();
  });
  EXPECT_GT(std::fabs(c.value("y_hp")), 0.1);
}

TEST_F(ControlFilters, NotchPassesDcAndBlocksItsFrequency) {
  // pole_2_b then zero_2_b, f0 = 0.5 * 2: unit gain at DC, a null at f0.
  const double f0 = 1.0, w = two_pi * f0;
  // The zero pair's initial guess is its consistent output x(0): a jump at
  // the first step would ring on under the trapezoidal rule.
  auto notch = [&](std::function<double(double)> x, double t_end) {
    block_chain c;
    c.drive("x", x);
    const int p = c.add("pole_2_b", {"x", "m"});
    const int z = c.add("zero_2_b", {"m", "y"});
    for (int b : {p, z}) {
      c.block(b).rparm[0] = 0.5;
      c.block(b).rparm[1] = 2.0;
    }
    // The pole pair derives its coefficients at the first transient point,
    // a pass the harness does not run.
    block_call first(g_pole_2_b);
    first.rparm[0] = 0.5;
    first.rparm[1] = 2.0;
    first.flags.trns_first = T;
    first.call();
    EXPECT_NEAR(first.rparm[2], -w * w, 1e-12);
    EXPECT_NEAR(first.rparm[3], -1.8 * w, 1e-12);
    c.block(p).rparm[2] = first.rparm[2];
    c.block(p).rparm[3] = first.rparm[3];
    c.block(z).igparm[0] = x(0.0);
    c.start(0.0, t_end);
    double peak = 0.0;
    c.run(t_end, 1e-3, [&] {
      if (c.time() > t_end - 1.0) peak = std::max(peak, std::fabs(c.value("y")));
    });
    return std::make_pair(c.value("y"), peak);
  };
  EXPECT_NEAR(notch([](double) { return 1.0; }, 10.0).first, 1.0, 1e-5);
  EXPECT_LT(notch([&](double t) { return std::sin(w * t); }, 10.0).second, 2e-3);
}

namespace {

struct filter_shape {
  gbe_model* model;
  const char* name;
  int m, n;
};

const filter_shape rational[] = {
    {g_filter_z0_p1, "filter_z0_p1", 0, 1}, {g_filter_z0_p2, "filter_z0_p2", 0, 2},
    {g_filter_z0_p3, "filter_z0_p3", 0, 3}, {g_filter_z0_p4, "filter_z0_p4", 0, 4},
    {g_filter_z0_p5, "filter_z0_p5", 0, 5}, {g_filter_z1, "filter_z1", 1, 0},
    {g_filter_z1_p1, "filter_z1_p1", 1, 1}, {g_filter_z1_p2, "filter_z1_p2", 1, 2},
    {g_filter_z2, "filter_z2", 2, 0},       {g_filter_z2_p2, "filter_z2_p2", 2, 2},
    {g_filter_z3_p3, "filter_z3_p3", 3, 3}, {g_filter_z4_p4, "filter_z4_p4", 4, 4},
    {g_filter_z5_p5, "filter_z5_p5", 5, 5},
};

int fc_slot(const filter_shape& s) {
  return s.n >= 1 ? 2 * s.m + 2 * s.n + 3 : 2 * s.m + 2;
}

}  // namespace

TEST(ControlRationalFilters, DerivedCoefficientsAndRows) {
  // Coefficients a_k = k + 1, b_k = k + 2, wc = 2: the derived slots, the
  // main row's value, every main-variable entry against central differences,
  // the start-up rows fixing their states and the initial guess.
  for (const filter_shape& s : rational) {
    SCOPED_TRACE(s.name);
    block_call b(s.model);
    for (int k = 0; k <= s.m; k++) b.rparm[k] = k + 1.0;
    for (int k = 0; k <= s.n && s.n >= 1; k++) b.rparm[s.m + 1 + k] = k + 2.0;
    b.rparm[fc_slot(s)] = 2.0 / two_pi;  // wc = 2
    b.one_time();
    const int i_ca = s.n >= 1 ? s.m + s.n + 2 : s.m + 1;
    const int top = s.n >= 1 ? s.n : s.m;
    const double bn = s.n >= 1 ? s.n + 2.0 : 1.0;
    for (int k = 0; k <= s.m; k++)
      EXPECT_NEAR(b.rparm[i_ca + k], (k + 1.0) * std::pow(2.0, top - k) / bn, 1e-12) << k;
    for (int k = 0; k < s.n; k++)
      EXPECT_NEAR(b.rparm[2 * s.m + s.n + 3 + k], (k + 2.0) * std::pow(2.0, s.n - k) / bn, 1e-12);

    const int n_aux = s.n >= 1 ? s.m + s.n - 1 : s.m;
    const int n_f = s.n >= 1 ? s.m + s.n : s.m + 1;
    for (int k = 0; k < 2; k++) b.vr[k] = 0.3 + 0.1 * k;
    for (int k = 0; k < n_aux; k++) b.aux[k] = -0.2 + 0.05 * k;
    b.matrix(block_call::trns);
    // The main row: sum c_ak x^(k) - sum c_bk y^(k) (n = 0: minus y).
    auto x_der = [&](int k) { return k == 0 ? b.vr[0] : b.aux[k - 1]; };
    auto y_der = [&](int k) { return k == 0 ? b.vr[1] : b.aux[s.m + k - 1]; };
    double main = 0.0;
    for (int k = 0; k <= s.m; k++) main += b.rparm[i_ca + k] * x_der(k);
    if (s.n >= 1) {
      for (int k = 0; k < s.n; k++) main -= b.rparm[2 * s.m + s.n + 3 + k] * y_der(k);
    } else {
      main -= b.vr[1];
    }
    EXPECT_NEAR(b.f[n_f - 1], main, 1e-12);
    for (int j = 0; j < n_f; j++)
      for (int k = 0; k < 2; k++)
        EXPECT_NEAR(b.dfdvr(j, k), b.central_difference(block_call::trns, j, k), 1e-6)
            << j << " " << k;

    // Start-up: the state of each row at its start-up value; stparm[k] = 10 + k.
    for (int k = 0; k < n_f; k++) b.stparm[k] = 10.0 + k;
    b.fill_jacobian(777.0);
    b.matrix(block_call::startup);
    if (s.m >= 1) {
      // The input chain's first row fixes x.
      const int j = s.n >= 1 ? s.n - 1 : 0;
      EXPECT_DOUBLE_EQ(b.f[j], b.vr[0] - 10.0);
      EXPECT_EQ(b.dfdvr(j, 0), 1.0);
    }
    const int y_row = s.n >= 1 ? (s.n == 1 ? n_f - 1 : 0) : n_f - 1;
    EXPECT_DOUBLE_EQ(b.f[y_row], b.vr[1] - 10.0 - s.m);
    EXPECT_EQ(b.dfdvr(y_row, 1), 1.0);
    EXPECT_EQ(b.dfdvr(y_row, 0), s.n >= 2 ? 777.0 : 0.0);

    b.init_guess();
    EXPECT_EQ(b.vr[1], 0.0);
    for (int k = 0; k < n_aux; k++) EXPECT_EQ(b.aux[k], 0.0);
  }
}

TEST(ControlRationalFilters, PureDifferentiatorAndEfdStart) {
  // filter_z1 with a0 = 0, a1 = 1: y = dx/dt whatever fc.
  block_call d(g_filter_z1);
  d.rparm[1] = 1.0;
  d.rparm[4] = 123.0;
  d.one_time();
  d.vr[0] = 5.0;
  d.vr[1] = 0.25;
  d.aux[0] = 0.75;
  d.matrix(block_call::trns);
  EXPECT_DOUBLE_EQ(d.f[1], 0.5);
  EXPECT_DOUBLE_EQ(d.f[0], 0.75);

  // filter_z0_p1_efd: a0/(b0 + b1 s), no 2 pi; start-up from stparm[0].
  block_call e(g_filter_z0_p1_efd);
  e.rparm[0] = 2.0;
  e.rparm[1] = 1.0;
  e.rparm[2] = 4.0;
  e.stparm[0] = 0.6;
  e.one_time();
  EXPECT_EQ(e.rparm[3], 0.5);
  EXPECT_EQ(e.rparm[4], 0.25);
  e.vr[0] = 1.0;
  e.vr[1] = 2.0;
  e.matrix(block_call::trns);
  EXPECT_DOUBLE_EQ(e.f[0], 0.0);
  EXPECT_EQ(e.dfdvr(0, 0), 0.5);
  EXPECT_EQ(e.dfdvr(0, 1), -0.25);
  e.matrix(block_call::startup);
  EXPECT_DOUBLE_EQ(e.f[0], 1.4);
  EXPECT_EQ(e.dfdvr(0, 0), 0.0);
}

TEST(ControlFiltersMessages, DcAndZeroLeadingCoefficientHalt) {
  struct halt_case {
    gbe_model* model;
    bool dc;  // else the one-time pass with every coefficient 0
    std::string output;
  };
  std::vector<halt_case> cases = {
      {g_lag_1, true, "lag_1: dc not implemented. Halting...\n"},
      {g_peak_detector, true, "peak_detector: dc not implemented. Halting...\n"},
      {g_pole_2_b, true, "pole_2_b: dc not implemented. Halting...\n"},
      {g_zero_2_b, true, "zero_2_b: dc not implemented. Halting...\n"},
      {g_filter_lp2, true, "filter_lp2.gbe: dc not implemented\n   Halting..\n"},
      {g_filter_hp2, true, "filter_hp2.gbe: dc not implemented\n   Halting..\n"},
      {g_filter_bp2, true, "filter_bp2.gbe: dc not implemented\n   Halting..\n"},
      {g_filter_bs2, true, "filter_bs2.gbe: dc not implemented\n   Halting..\n"},
      {g_filter_z0_p1_efd, true, "filter_z0_p1: dc not implemented\n"},
      {g_filter_z0_p1_efd, false, "filter_z0_p1: b1=0 ?!\n   Halting..\n"},
  };
  for (const filter_shape& s : rational) {
    const std::string name = s.name;
    cases.push_back({s.model, true, name + ".gbe: dc not implemented\n   Halting..\n"});
    const std::string lead = s.n >= 1 ? "b" + std::to_string(s.n) : "a" + std::to_string(s.m);
    cases.push_back({s.model, false, name + ".gbe: " + lead + " = 0 ?!\n   Halting..\n"});
  }
  for (const halt_case& c : cases) {
    const fatal_result r = run_fatal([&c] {
      block_call b(c.model);
      if (c.dc) {
        for (int k = 0; k < 24; k++) b.rparm[k] = 1.0;
        b.one_time();
        b.matrix(block_call::dc);
      } else {
        b.one_time();
      }
    });
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.output, c.output);
  }
}

TEST(ControlSections, PeakDetectorHoldsAndStartUpFixesItsVariables) {
  block_call p(g_peak_detector);
  p.rparm[0] = 0.5;
  p.one_time();
  p.vr[0] = 1.0;
  p.vr[1] = 0.2;
  p.matrix(block_call::trns);
  EXPECT_DOUBLE_EQ(p.f[0], 1.6);
  p.vr[0] = 0.1;
  p.matrix(block_call::trns);
  EXPECT_EQ(p.f[0], 0.0);
  EXPECT_EQ(p.dfdvr(0, 0), 0.0);
  EXPECT_EQ(p.dfdvr(0, 1), 0.0);

  // zero_2_b's start-up rows fix y and x', not x.
  block_call z(g_zero_2_b);
  z.rparm[0] = z.rparm[1] = 1.0;
  z.one_time();
  z.vr[0] = 3.0;
  z.vr[1] = 4.0;
  z.aux[0] = 5.0;
  z.stparm[0] = 1.0;
  z.stparm[1] = 2.0;
  z.matrix(block_call::startup);
  EXPECT_EQ(z.f[0], 3.0);
  EXPECT_EQ(z.f[1], 3.0);
  EXPECT_EQ(z.dfdvr(0, 1), 1.0);
  EXPECT_EQ(z.dfdvr(0, 0), 0.0);
  EXPECT_EQ(z.dfdvr(1, 0), 0.0);
}

}  // namespace control_dyn_filters_test_file
