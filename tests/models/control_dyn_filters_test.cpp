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
