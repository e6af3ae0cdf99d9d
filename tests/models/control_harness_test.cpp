// Linked control blocks stepped through a transient run by the harness:
// closed-form answers of the integrators, the delay and the differentiator,
// the reset of intgrtr_reset_1 with its requested break, and a clock whose
// steps land on its corners.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control_harness.h"
#include "run_folder.h"

namespace control_harness_test_file {

namespace {

class ControlHarness : public ::testing::Test {
 protected:
  void SetUp() override { install_control_library(rf); }
  run_folder rf;
};

// The distinct values of a list in order (a break is requested again at
// every point until it is reached).
std::vector<double> distinct(const std::vector<double>& v) {
  std::vector<double> d;
  for (double x : v)
    if (d.empty() || std::fabs(x - d.back()) > 1e-12) d.push_back(x);
  return d;
}

}  // namespace

TEST_F(ControlHarness, IntegratorOfAConstantIsARamp) {
  block_chain c;
  c.drive("x", [](double) { return 1.0; });
  const int b = c.add("intgrtr", {"x", "y"});
  c.block(b).rparm[0] = 2.0;
  c.start(0.0, 1.0);
  c.run(1.0, 1e-3, [&c] { ASSERT_NEAR(c.value("y"), 2.0 * c.time(), 1e-6) << c.time(); });
  EXPECT_NEAR(c.time(), 1.0, 1e-12);
  EXPECT_EQ(c.times.size(), 1001u);
}

TEST_F(ControlHarness, DelayReachesOneHalfAfterItsDelay) {
  block_chain c;
  c.drive("x", [](double) { return 1.0; });
  const int b = c.add("delay_2", {"x", "y"});
  c.block(b).rparm[2] = 1.0;
  c.start(0.0, 3.0);
  EXPECT_DOUBLE_EQ(c.block(b).rparm[0], 1.4426950408889634);
  c.run(3.0, 1e-3,
        [&c] { ASSERT_NEAR(c.value("y"), 1.0 - std::pow(2.0, -c.time()), 1e-6) << c.time(); });
}

TEST_F(ControlHarness, DifferentiatorOfASquare) {
  for (step_rule rule : {step_rule::trapezoidal, step_rule::backward_euler}) {
    block_chain c;
    c.rule = rule;
    c.drive("x", [](double t) { return t * t; });
    c.add("ddt", {"x", "y"});
    c.start(0.0, 1.0);
    // Backward Euler is off by h for a parabola; the trapezoidal rule is exact.
    const double lag = rule == step_rule::trapezoidal ? 0.0 : 1e-3;
    c.run(1.0, 1e-3,
          [&c, lag] { ASSERT_NEAR(c.value("y"), 2.0 * c.time() - lag, 1e-6) << c.time(); });
  }
}

TEST_F(ControlHarness, ResetOncePerCrossingWithItsBreak) {
  // Reset input high on [0.1005, 0.3) and from 0.5005 on: two positive
  // crossings, each reset once; the break r4 after each lands a step.
  block_chain c;
  c.drive("x", [](double) { return 1.0; });
  c.drive("r", [](double t) { return (t >= 0.1005 && t < 0.3) || t >= 0.5005 ? 1.0 : 0.0; });
  const int b = c.add("intgrtr_reset_1", {"x", "y", "r"});
  c.block(b).rparm[4] = 0.05;
  c.start(0.0, 1.0);
  std::vector<double> resets;
  double last = 0.0;
  c.run(1.0, 1e-3, [&] {
    if (c.value("y") < last) resets.push_back(c.time());
    last = c.value("y");
  });
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_NEAR(resets[0], 0.101, 1e-9);
  EXPECT_NEAR(resets[1], 0.501, 1e-9);
  // The requested breaks are the reset times plus r4, and steps end on them.
  const std::vector<double> breaks = distinct(c.breaks);
  for (double t_reset : resets) {
    EXPECT_NE(std::find_if(breaks.begin(), breaks.end(),
                           [&](double t) { return std::fabs(t - (t_reset + 0.05)) < 1e-12; }),
              breaks.end());
    EXPECT_NE(std::find_if(c.times.begin(), c.times.end(),
                           [&](double t) { return std::fabs(t - (t_reset + 0.05)) < 1e-12; }),
              c.times.end());
  }
  // Between resets the output integrates on from 0.
  EXPECT_NEAR(c.value("y"), 1.0 - resets[1], 1e-6);
}

TEST_F(ControlHarness, ClockStepsEndOnItsCorners) {
  block_chain c;
  const int b = c.add("clock", {"y"});
  c.block(b).rparm = {4e-3, 6e-3, 0, 0, 5, 1e-4, 1e-4, 0, 0};
  c.block(b).iparm = {1};
  c.start(0.0, 2e-2);
  c.run(2e-2, 1e-3);
  const std::vector<double> expected = {1e-4, 4e-3, 4.1e-3, 1e-2, 1.01e-2, 1.4e-2, 1.41e-2, 2e-2};
  // The point at 2e-2 asks already for the corner after it.
  const std::vector<double> got = distinct(c.breaks);
  ASSERT_EQ(got.size(), expected.size() + 1);
  EXPECT_NEAR(got.back(), 2.01e-2, 1e-12);
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    EXPECT_NE(std::find_if(c.times.begin(), c.times.end(),
                           [&](double t) { return std::fabs(t - expected[i]) < 1e-12; }),
              c.times.end())
        << expected[i];
  }
  EXPECT_NEAR(c.value("y"), 0.0, 1e-12);  // the start of the third period
}

}  // namespace control_harness_test_file
