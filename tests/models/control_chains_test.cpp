// Sources, comparators and memory blocks stepped through a transient run
// from their shipped library entries: the PWM block's time points bracket
// every switching instant, a comparator places points just before and after
// a crossing, and the one-step delay outputs the previous accepted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "control_harness.h"
#include "run_folder.h"

namespace control_chains_test_file {

namespace {

class ControlChains : public ::testing::Test {
 protected:
  void SetUp() override { install_control_library(rf); }
  run_folder rf;
};

bool has_time(const std::vector<double>& times, double t, double tol = 1e-12) {
  return std::any_of(times.begin(), times.end(), [&](double x) { return std::fabs(x - t) < tol; });
}

}  // namespace

TEST_F(ControlChains, PwmPointsBracketEveryInstant) {
  // Library defaults: 50 Hz, angles 0, 90, 180, 270, levels 0 and 1, p 0.
  block_chain c;
  c.add("pwm20_1", {"y"});
  c.start(0.0, 0.04);
  const double m = 0.02 * 0.01 / 360.0;
  c.run(0.04, 1e-3, [&c] {
    const double tau = std::fmod(c.time(), 0.02);
    const double expected = (tau < 5e-3 - 1e-9 || (tau >= 1e-2 - 1e-9 && tau < 1.5e-2 - 1e-9));
    ASSERT_NEAR(c.value("y"), expected, 1e-9) << c.time();
  });
  for (double t : {5e-3, 1e-2, 1.5e-2, 2e-2, 2.5e-2}) {
    EXPECT_TRUE(has_time(c.times, t - m)) << t;
    EXPECT_TRUE(has_time(c.times, t + m)) << t;
  }
}

TEST_F(ControlChains, ComparatorPointsBracketTheCrossing) {
  // x1 = t crosses x2 = 0.0105 between the default steps of 1e-3.
  block_chain c;
  c.drive("x1", [](double t) { return t; });
  c.drive("x2", [](double) { return 0.0105; });
  c.add("cmprtr_1", {"x1", "x2", "y"});
  c.start(0.0, 0.02);
  c.run(0.02, 1e-3, [&c] { ASSERT_EQ(c.value("y"), c.time() > 0.0105 ? 1.0 : 0.0) << c.time(); });
  // One default margin (1 ns) before and after the crossing.
  EXPECT_TRUE(has_time(c.times, 0.0105 - 1e-9, 1e-12));
  EXPECT_TRUE(has_time(c.times, 0.0105 + 1e-9, 1e-12));
}

TEST_F(ControlChains, OneStepDelayLagsOneAcceptedPoint) {
  block_chain c;
  c.drive("x", [](double t) { return 3.0 * t; });
  c.add("delay_onestep", {"x", "y"});
  c.start(0.0, 0.01);
  double previous = 0.0;
  c.run(0.01, 1e-3, [&] {
    ASSERT_NEAR(c.value("y"), previous, 1e-12) << c.time();
    previous = c.value("x");
  });
}

}  // namespace control_chains_test_file
