// The explicit sampled filters: the sampling test on the explicit solver's
// time in the evaluation, the residual and the break of d_filter_z0_p1, the
// held values of d_filter_z1, and the difference equations with their
// output last, whose evaluation solves their own residual.
#include <gtest/gtest.h>

#include <vector>

#include "control_harness.h"

TEST(XSampledFilters, FirstOrderSamplesOnTheInstants) {
  // T = 1e-3, t0 = 0, a0 = 3, b0 = 2, b1 = -1.
  xblock_call x(x_d_filter_z0_p1);
  x.rparm[0] = 1e-3;
  x.rparm[3] = 3.0;
  x.rparm[4] = 2.0;
  x.rparm[5] = -1.0;
  x.one_time();
  x.vr[1] = 5.0;
  x.save_history(1e-3, 1);
  EXPECT_EQ(x.rparm[6], 5.0);
  x.vr[0] = 1.0;
  const double t = 2.0000004e-3;  // within T/1000 of an instant
  x.evaluate(t);
  EXPECT_EQ(x.vr[1], (3.0 + 5.0) / 2.0);
  x.vr[1] = 1.0;
  x.alg(t);
  EXPECT_EQ(x.fh[0], 2.0 * 1.0 - 5.0 - 3.0);
  EXPECT_EQ(x.dfdvr(0, 1), 2.0);
  EXPECT_NEAR(x.nexttime(t, 2), 3.0000004e-3, 1e-18);
  // Between instants: the value saved at the last accepted step.
  x.evaluate(2.5e-3);
  EXPECT_EQ(x.vr[1], 5.0);
  x.vr[1] = 1.0;
  x.alg(2.5e-3);
  EXPECT_EQ(x.fh[0], 1.0 - 5.0);
  EXPECT_EQ(x.dfdvr(0, 1), 1.0);
  EXPECT_NEAR(x.nexttime(2.5e-3, 3), 3e-3, 1e-18);
}

TEST(XSampledFilters, DelayHoldsTheSavedInputAndOutput) {
  xblock_call x(x_d_filter_z1);
  x.rparm[0] = 1e-3;
  x.one_time();
  x.vr = {4.0, 6.0};
  x.save_history(1e-3, 1);
  x.vr[1] = 0.0;
  x.evaluate(2e-3);
  EXPECT_EQ(x.vr[1], 4.0);
  x.evaluate(2.5e-3);
  EXPECT_EQ(x.vr[1], 6.0);
  x.vr[1] = 1.0;
  x.alg(2e-3);
  EXPECT_EQ(x.fh[0], 1.0 - 4.0);
  EXPECT_EQ(x.dfdvr(0, 1), 1.0);
}

TEST(XSampledFilters, DifferenceEquationsPutTheirOutputLast) {
  const struct {
    xbe_model* model;
    std::vector<double> rparm, inputs;
    double y;  // the solution
  } cases[] = {
      // (a0 x - b1 y1 - b2 y2)/b0
      {x_d_filter_z0_p2, {3.0, 2.0, 1.0, -1.0}, {2.0, 4.0, 6.0}, (6.0 - 4.0 + 6.0) / 2.0},
      // (a0 x + a1 x1 - b1 y1)/b0
      {x_d_filter_z1_p1, {3.0, 1.0, 2.0, 1.0}, {2.0, 4.0, 6.0}, (6.0 + 4.0 - 6.0) / 2.0},
      // (a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2)/b0
      {x_d_filter_z2_p2,
       {3.0, 1.0, 0.5, 2.0, 1.0, -1.0},
       {2.0, 4.0, 6.0, 1.0, 3.0},
       (6.0 + 4.0 + 3.0 - 1.0 + 3.0) / 2.0},
  };
  for (const auto& c : cases) {
    xblock_call x(c.model);
    for (size_t k = 0; k < c.rparm.size(); k++) x.rparm[k] = c.rparm[k];
    const size_t n = c.inputs.size();
    for (size_t k = 0; k < n; k++) x.vr[k] = c.inputs[k];
    x.vr[n] = 9.0;
    x.init_guess();
    EXPECT_EQ(x.vr[n], 0.0);
    x.evaluate();
    EXPECT_DOUBLE_EQ(x.vr[n], c.y);
    x.alg();
    EXPECT_NEAR(x.fh[0], 0.0, 1e-14);
    for (size_t k = 0; k <= n; k++) {
      const int j = static_cast<int>(k);
      EXPECT_NEAR(x.dfdvr(0, j), x.central_difference(0, j), 1e-8) << k;
    }
  }
}
