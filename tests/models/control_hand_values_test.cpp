// Control blocks checked against hand calculations: the voltage-to-
// frequency map of a drive (vtof1), the d-axis torque product (eff_d) and
// the turbine torque source that starts from the machine's operating point
// (const_tmech_turbine).
#include <gtest/gtest.h>

#include <cmath>

#include "control_harness.h"
#include "dp_class.h"
#include "fatal.h"

namespace control_hand_values_test_file {

TEST(HandValues, Vtof1LinearBetweenTheCornersFlatOutside) {
  // u from 1 to 5 maps f from 10 Hz to 50 Hz: the slope is
  // 2 pi (50 - 10) / (5 - 1) = 20 pi rad/s per unit of u.
  const double slope = 20.0 * M_PI, w_low = 20.0 * M_PI, w_high = 100.0 * M_PI;
  const struct {
    double u, w, dwdu;
  } cases[] = {{0.0, w_low, 0.0},
               {1.0, w_low, 0.0},  // exactly u_low: the flat side's zero entry
               {2.5, 2.0 * M_PI * 25.0, slope},
               {3.0, 2.0 * M_PI * 30.0, slope},
               {5.0, w_high, 0.0},
               {7.0, w_high, 0.0}};
  for (block_call::kind pass : {block_call::dc, block_call::trns, block_call::startup}) {
    for (const auto& c : cases) {
      block_call g(g_vtof1);
      g.rparm[0] = 1.0;
      g.rparm[1] = 5.0;
      g.rparm[2] = 10.0;
      g.rparm[3] = 50.0;
      g.one_time();
      EXPECT_NEAR(g.rparm[4], slope, 1e-12);
      EXPECT_NEAR(g.rparm[5], w_low, 1e-12);
      EXPECT_NEAR(g.rparm[6], w_high, 1e-12);
      g.vr[0] = c.u;
      g.vr[1] = 3.0;
      g.matrix(pass);
      EXPECT_NEAR(g.f[0], 3.0 - c.w, 1e-9) << c.u;
      EXPECT_NEAR(g.dfdvr(0, 0), -c.dwdu, 1e-12) << c.u;
      EXPECT_EQ(g.dfdvr(0, 1), 1.0);
      g.init_guess();
      EXPECT_NEAR(g.vr[1], c.w, 1e-9) << c.u;
    }
  }
}

TEST(HandValues, EffDTorqueProduct) {
  // c = 0.6 * 4 / (0.5 * 2) = 2.4; with inputs 1.5 and -2 the product is
  // c * 1.5 * (-2) = -7.2. The block works in the dc pass too.
  for (block_call::kind pass : {block_call::dc, block_call::trns, block_call::startup}) {
    block_call g(g_eff_d);
    g.rparm[0] = 0.6;
    g.rparm[1] = 4.0;
    g.rparm[2] = 2.0;
    g.one_time();
    EXPECT_NEAR(g.rparm[3], 2.4, 1e-15);
    g.vr[0] = 1.0;
    g.vr[1] = 1.5;
    g.vr[2] = -2.0;
    g.matrix(pass);
    EXPECT_NEAR(g.f[0], 1.0 + 7.2, 1e-12);
    EXPECT_EQ(g.dfdvr(0, 0), 1.0);
    EXPECT_NEAR(g.dfdvr(0, 1), 4.8, 1e-12);   // -c * vr[2]
    EXPECT_NEAR(g.dfdvr(0, 2), -3.6, 1e-12);  // -c * vr[1]
    g.init_guess();
    EXPECT_NEAR(g.vr[0], -7.2, 1e-12);
  }
}

TEST(HandValues, ConstTmechTurbineTakesTheStoredStageTorque) {
  // The machine model stores 0.3, 0.3, 0.2 and 0.2 of its total torque
  // (here 5) for the four turbine stages.
  dp_class dp{dp_instance_counts{}};
  const double torque[4] = {1.5, 1.5, 1.0, 1.0};
  for (int k = 0; k < 4; k++) dp.syncmc_tm_turbine[k] = torque[k];
  for (block_call::kind pass : {block_call::trns, block_call::startup}) {
    for (int flag = 1; flag <= 4; flag++) {
      block_call g(g_const_tmech_turbine);
      g.dp = &dp;
      g.iparm[0] = flag;
      g.vr[0] = 2.0;
      g.matrix(pass);
      EXPECT_EQ(g.f[0], 2.0 - torque[flag - 1]) << flag;
      EXPECT_EQ(g.dfdvr(0, 0), 1.0);
      g.init_guess();
      EXPECT_EQ(g.vr[0], 0.0);
    }
  }
  const struct {
    int flag;
    block_call::kind pass;
    const char* text;
  } halts[] = {{0, block_call::trns, "const_tmech_turbine: wrong flag!\n"},
               {5, block_call::startup, "const_tmech_turbine: wrong flag!\n"},
               {1, block_call::dc, "const_tmech_turbine: DC not implemented\n"}};
  for (const auto& h : halts) {
    const fatal_result r = run_fatal([&dp, &h] {
      block_call g(g_const_tmech_turbine);
      g.dp = &dp;
      g.iparm[0] = h.flag;
      g.matrix(h.pass);
    });
    EXPECT_EQ(r.exit_status, 1) << h.flag;
    EXPECT_EQ(r.output, h.text) << h.flag;
  }
}

}  // namespace control_hand_values_test_file
