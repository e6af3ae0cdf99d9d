// The explicit integrators, lags and first-order filters: the derivative
// each hands to the solver in the three passes, the initial values from
// igparm, the reset of intgrtr_reset, the input slope of filter_z1_p1 from
// its saved inputs, the difference block with gains, and a double
// integrator stepped by forward Euler in both solver modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "run_folder.h"

namespace xblock_integrators_test_file {

namespace {

const double two_pi = 6.283185307179586;

struct state_case {
  const char* what;
  xbe_model* model;
  std::vector<double> rparm, vr;
  int state;        // vr slot of the state
  double expected;  // its derivative
};

}  // namespace

TEST(XIntegrators, DerivativesInEveryPass) {
  const state_case cases[] = {
      {"intgrtr", x_intgrtr, {2.0}, {3.0, 5.0}, 1, 6.0},
      {"intgrtr2", x_intgrtr2, {3.0, 2.0}, {4.0, 5.0}, 1, 6.0},
      {"intgrtr_reset low r", x_intgrtr_reset, {2.0, 1.0, 7.0}, {3.0, 0.2, 5.0}, 2, 6.0},
      {"intgrtr_reset high r", x_intgrtr_reset, {2.0, 1.0, 7.0}, {3.0, 0.8, 5.0}, 2, 0.0},
      {"lag_1", x_lag_1, {0.5}, {3.0, 1.0}, 1, 4.0},
      {"delay_2", x_delay_2, {0.0, 0.0, std::log(2.0)}, {3.0, 1.0}, 1, 2.0},
      // wc = 1: dy/dt = (a0 x - b0 y)/b1.
      {"filter_z0_p1", x_filter_z0_p1, {2.0, 1.0, 4.0, 0, 0, 1.0 / two_pi}, {3.0, 1.0}, 1, 1.25},
      {"filter_z1_p1",
       x_filter_z1_p1,
       {2.0, 9.0, 1.0, 4.0, 0, 0, 0, 1.0 / two_pi},
       {3.0, 1.0},
       1,
       1.25},
  };
  for (const state_case& c : cases) {
    xblock_call x(c.model);
    for (size_t k = 0; k < c.rparm.size(); k++) x.rparm[k] = c.rparm[k];
    x.one_time();
    for (size_t k = 0; k < c.vr.size(); k++) x.vr[k] = c.vr[k];
    x.evaluate();
    EXPECT_NEAR(x.f[0], c.expected, 1e-14) << c.what;
    x.ddt();
    EXPECT_NEAR(x.fg[0], c.expected, 1e-14) << c.what;
    // The algebraic pass ties the state to the solver's new value.
    const size_t s = static_cast<size_t>(c.state);
    x.vr_new[s] = x.vr[s] - 0.25;
    x.fill_jacobian(-9.0);
    x.alg();
    EXPECT_EQ(x.fh[0], 0.25) << c.what;
    EXPECT_EQ(x.dfdvr(0, c.state), 1.0) << c.what;
  }
}

TEST(XIntegrators, InitialValuesComeFromIgparm) {
  xblock_call i(x_intgrtr);
  i.igparm[0] = 2.5;
  i.init_guess();
  EXPECT_EQ(i.vr[1], 2.5);
  EXPECT_EQ(i.vr_new[1], 2.5);

  xblock_call l(x_lag_1);
  l.rparm[0] = 1.0;
  l.igparm[0] = -1.5;
  l.one_time();
  l.init_guess();
  EXPECT_EQ(l.vr[1], -1.5);

  xblock_call z(x_filter_z1_p1);
  z.igparm[0] = 3.0;
  z.igparm[1] = 4.0;
  z.init_guess();
  EXPECT_EQ(z.vr[0], 3.0);
  EXPECT_EQ(z.vr[1], 4.0);

  xblock_call d(x_intgrtr_2);
  d.igparm[0] = 1.0;
  d.igparm[1] = 2.0;
  d.init_guess();
  EXPECT_EQ(d.vr[1], 1.0);
  EXPECT_EQ(d.aux[0], 2.0);
  // The output-parameter pass copies z, the rows z then y.
  d.rparm[0] = 3.0;
  d.vr[0] = 0.5;
  d.flags.outvar_prm = T;
  d.call();
  d.flags.outvar_prm = F;
  EXPECT_EQ(d.rparm[1], 2.0);
  d.evaluate();
  EXPECT_EQ(d.f[0], 1.5);
  EXPECT_EQ(d.f[1], 2.0);
  d.aux_new[0] = 1.0;
  d.vr_new[1] = 0.5;
  d.alg();
  EXPECT_EQ(d.fh[0], 1.0);
  EXPECT_EQ(d.fh[1], 0.5);
  EXPECT_EQ(d.dfdaux(0, 0), 1.0);
  EXPECT_EQ(d.dfdvr(1, 1), 1.0);
}

TEST(XIntegrators, ResetHoldsTheResetValueWhileRIsHigh) {
  xblock_call x(x_intgrtr_reset);
  x.rparm = {1.0, 2.0, 0.75};
  x.vr = {1.0, 1.5, 4.0};  // r above R/2
  x.flags.reset_x = 1;
  x.call();
  EXPECT_EQ(x.vr[2], 0.75);
  x.vr[1] = 0.5;  // below: untouched
  x.vr[2] = 4.0;
  x.call();
  EXPECT_EQ(x.vr[2], 4.0);
}

TEST(XIntegrators, FilterZ1P1SlopeOnlyFromTheFourthStep) {
  // wc = 1, a0 = 0, a1 = 1, b0 = 0, b1 = 1: dy/dt = D.
  xblock_call x(x_filter_z1_p1);
  x.rparm[1] = 1.0;
  x.rparm[3] = 1.0;
  x.rparm[7] = 1.0 / two_pi;
  x.one_time();
  x.vr[0] = 1.0;
  x.save_history(0.1, 1);
  x.vr[0] = 3.0;
  x.save_history(0.2, 2);
  EXPECT_EQ(x.rparm[8], 0.2);
  EXPECT_EQ(x.rparm[9], 0.1);
  for (int iter : {0, 3, 4, 7}) {
    x.flags.iter_x = iter;
    x.evaluate();
    EXPECT_NEAR(x.f[0], iter < 4 ? 0.0 : 20.0, 1e-12) << iter;
  }
}

TEST(XIntegrators, FiltersRefuseAZeroB1) {
  const struct {
    xbe_model* model;
    const char* message;
  } cases[] = {{x_filter_z0_p1, "filter_z0_p1.xbe: b1 = 0 ?!\n   Halting..\n"},
               {x_filter_z1_p1, "filter_z1_p1.xbe: b1 = 0 ?!\n   Halting..\n"}};
  for (const auto& c : cases) {
    const fatal_result r = run_fatal([&c] {
      xblock_call x(c.model);
      x.rparm.assign(64, 1.0);
      x.rparm[c.model == x_filter_z0_p1 ? 2 : 3] = 0.0;
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.message);
  }
}

TEST(XIntegrators, Diff2WithGains) {
  xblock_call x(x_diff_2);
  x.rparm[0] = 2.0;
  x.rparm[1] = 3.0;
  x.vr = {5.0, 1.0, 0.0};
  x.init_guess();
  EXPECT_EQ(x.vr[2], 7.0);
  x.vr[2] = 0.0;
  x.evaluate();
  EXPECT_EQ(x.vr[2], 7.0);
  x.vr[2] = 1.0;
  x.alg();
  EXPECT_EQ(x.fh[0], -6.0);
  for (int k = 0; k < 3; k++) EXPECT_NEAR(x.dfdvr(0, k), x.central_difference(0, k), 1e-8) << k;
}

TEST(XChain, DoubleIntegratorByForwardEuler) {
  // k = 1, x = 1: z = t and y = t^2/2 - h t/2 exactly, in both modes.
  run_folder rf;
  install_x_library(rf);
  const double h = 0.125;
  for (bool matrix : {false, true}) {
    xblock_chain c;
    c.drive("x", [](double) { return 1.0; });
    const int i = c.add("intgrtr_2", {"x", "y"});
    c.start(0.0, 1.0, matrix);
    c.run(1.0, h, [&c, i, h] {
      const double t = c.time();
      EXPECT_NEAR(c.aux_value(i, 0), t, 1e-12) << t;
      EXPECT_NEAR(c.value("y"), t * t / 2.0 - h * t / 2.0, 1e-12) << t;
    });
    EXPECT_EQ(c.times.size(), 9u);
  }
}

}  // namespace xblock_integrators_test_file
