// Drive and machine control blocks: the switching table and the sector of
// the torque controller, the brushless DC phase functions of both kinds,
// the reluctance-machine conduction window, and the shaft and constant
// blocks that start from the operating point in the block data store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control_harness.h"
#include "fatal.h"

TEST(Drives, BldcPhaseFunctionsOfBothKinds) {
  const struct {
    double theta, a, b, c;
  } cases[] = {{0.0, 0.0, -1.0, 1.0},
               {1.0, 1.0, -1.0, 0.0901407},
               {2.0, 1.0, -0.1802814, -1.0},
               {-0.5, -0.9549297, -1.0, 1.0},
               {-1.0, -1.0 / (M_PI / 6.0) + 1.0, -1.0, 1.0}};
  for (const auto& c : cases) {
    block_call g(g_bldc_trz);
    xblock_call x(x_bldc_trz);
    g.vr[0] = x.vr[0] = c.theta;
    g.init_guess();
    x.evaluate();
    const double want[3] = {c.a, c.b, c.c};
    for (int k = 0; k < 3; k++) {
      EXPECT_NEAR(g.vr[1 + k], want[k], 1e-7) << c.theta << " " << k;
      // The two kinds must agree bit for bit, so a change to the arithmetic of one has to be made
      // in the other as well.
      EXPECT_EQ(x.vr[1 + k], g.vr[1 + k]);
    }
    // Each row is output minus phase function, so with the output at zero the residual is the
    // wanted value negated and the derivative by the output is 1.
    g.vr[1] = 0.0;
    g.matrix(block_call::trns);
    EXPECT_NEAR(g.f[0], -want[0], 1e-7);
    EXPECT_EQ(g.dfdvr(2, 3), 1.0);
    x.vr[2] = 0.0;
    x.alg();
    EXPECT_NEAR(x.fh[1], -want[1], 1e-7);
    EXPECT_EQ(x.dfdvr(1, 2), 1.0);
  }
}

TEST(Drives, Dtc3PicksTheTableEntry) {
  const struct {
    double flux, torque, sector;
    int a, b, c;
  } cases[] = {{0.0, -1.0, 0.2, 0, 0, 1},  // sector 0 taken as 1
               {1.0, -0.5, 7.4, 0, 0, 1},  // -0.5 rounds to -1; sector 6
               {1.0, 1.0, 3.0, 0, 1, 1},
               {0.4, 0.4, 2.0, 1, 1, 1}};
  for (const auto& c : cases) {
    block_call g(g_dtc_3);
    g.one_time();
    g.vr[3] = c.flux;
    g.vr[4] = c.torque;
    g.vr[5] = c.sector;
    g.init_guess();
    EXPECT_EQ(g.vr[0], c.a);
    EXPECT_EQ(g.vr[1], c.b);
    EXPECT_EQ(g.vr[2], c.c);
    // The inputs are untouched since the guess, so its output must already solve the row and leave
    // a residual of exactly zero.
    g.matrix(block_call::trns);
    EXPECT_EQ(g.f[2], 0.0);
  }
  // Halves round away from zero: 1.5 becomes index 2, which is outside the table, and the block
  // halts instead of reading past it.
  const fatal_result r = run_fatal([] {
    block_call g(g_dtc_3);
    g.vr[3] = 1.0;
    g.vr[4] = 1.5;
    g.matrix(block_call::startup);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "dtc_3: i_t0 is out of range. i_t0=2, t0=1.5\n  Halting...\n");
}

TEST(Drives, Dtc4MagnitudeAndSector) {
  block_call g(g_dtc_4);
  g.matrix(block_call::trns);  // at (0, 0): floor 1e-9, sector 2
  EXPECT_EQ(g.f[0], -1e-9);
  EXPECT_EQ(g.f[1], -2.0);
  // At the same point the guess gives magnitude 0 and sector 1, unlike the 1e-9 and 2 of the
  // residual rows.
  g.init_guess();
  EXPECT_EQ(g.vr[2], 0.0);
  EXPECT_EQ(g.vr[3], 1.0);
  // The points lie at about 6, 58, 122, 174, 238 and 302 degrees, each within 6 degrees of a
  // multiple of 60, so sector 1 surrounds the positive first axis and the numbers rise
  // counterclockwise.
  const struct {
    double a, b;
    int sector;
  } cases[] = {{1.0, 0.1, 1},  {0.5, 0.8, 2},   {-0.5, 0.8, 3},
               {-1.0, 0.1, 4}, {-0.5, -0.8, 5}, {0.5, -0.8, 6}};
  for (const auto& c : cases) {
    g.vr[0] = c.a;
    g.vr[1] = c.b;
    g.vr[3] = 0.0;
    g.matrix(block_call::trns);
    EXPECT_EQ(-g.f[1], c.sector) << c.a << " " << c.b;
  }
}

TEST(Drives, SrmWindowAndDcRefusals) {
  block_call g(g_srm_logic);
  g.iparm[0] = 8;  // N0
  g.iparm[1] = 6;  // N1
  g.rparm[0] = 5.0;
  g.rparm[1] = 10.0;
  g.one_time();
  const double on = 10.0 * M_PI / 180.0;
  // In degrees: 60 - 45 + 5 + 10 = 30, so the window runs from 10 to 30. one_time() must have
  // derived this end before the block is evaluated.
  const double off = 2.0 * M_PI / 6.0 - 2.0 * M_PI / 8.0 + 5.0 * M_PI / 180.0 + on;
  EXPECT_DOUBLE_EQ(g.rparm[3], off);
  // The start angle itself is still off while the end angle is still on; the midpoint, 20 degrees,
  // is on.
  for (const auto& c : {std::pair<double, double>{on, 0.0}, {off, 1.0}, {0.5 * (on + off), 1.0}}) {
    g.vr[0] = c.first;
    g.vr[1] = 0.0;
    g.matrix(block_call::trns);
    EXPECT_EQ(-g.f[0], c.second) << c.first;
  }
  // The comparison is exact, and the texts differ in capitals, dots and the halting notice, so
  // making a model's message uniform with the others breaks its row.
  const struct {
    gbe_model* model;
    const char* text;
  } refusals[] = {{g_dtc_1, "dtc_1: DC not implemented. Halting..\n"},
                  {g_dtc_2, "dtc_2: dc not implemented. Halting...\n"},
                  {g_bldc_trz, "bldc_trz: DC not implemented. Halting...\n"},
                  {g_pll_1a, "pll_1a: dc not implemented. Halting...\n"},
                  {g_torque1, "torque1: dc not implemented\n"},
                  {g_turbine_gnrl, "turbine_gnrl: dc not implemented\n"},
                  {g_const_syncmc, "const_syncmc: DC not implemented\n"}};
  for (const auto& it : refusals) {
    const fatal_result r = run_fatal([&it] {
      block_call b(it.model);
      b.matrix(block_call::dc);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, it.text);
  }
}

TEST(MachineBlocks, ShaftStartsAtTheStoredAngles) {
  dp_class dp{dp_instance_counts{}};
  // All the stored angles differ, so a block that reads another one's slot fails. For turbine_gnrl
  // the flag counts from 1: flag 2 takes d[1] = 0.8 and flag 4 takes d[3] = 0.6.
  const double d[4] = {0.9, 0.8, 0.7, 0.6};
  for (int k = 0; k < 4; k++) dp.syncmc_delta_turbine[k] = d[k];
  dp.syncmc_delta_exc = 0.4;
  dp.syncmc_delta = 0.5;
  struct mass {
    gbe_model* model;
    int flag;
    double angle;
  };
  const mass shaft[] = {{g_turbine_hp, 0, 0.9},
                        {g_turbine_gnrl, 2, 0.8},
                        {g_turbine_gnrl, 4, 0.6},
                        {g_syncmc_delta, 0, 0.5},
                        {g_exc_rotor, 0, 0.4}};
  for (const mass& m : shaft) {
    block_call g(m.model);
    g.dp = &dp;
    g.iparm[0] = 1;
    g.iparm[1] = m.flag;
    g.rparm[0] = 3.0;
    g.stparm[0] = g.stparm[1] = 7.0;  // ignored with the operating point
    g.one_time();
    g.matrix(block_call::startup);
    EXPECT_EQ(g.f[0], -m.angle);
    // The other blocks start their second variable at 1; syncmc_delta keeps its torque equation in
    // that row even at startup.
    if (m.model != g_syncmc_delta) {
      EXPECT_EQ(g.f[1], -1.0);
    }
    EXPECT_EQ(g.dfdvr(0, 0), 1.0);
  }
  const fatal_result r = run_fatal([&dp] {
    block_call g(g_turbine_gnrl);
    g.dp = &dp;
    g.iparm[0] = 1;
    g.iparm[1] = 5;
    g.matrix(block_call::startup);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "turbine_gnrl: wrong value for i_flag_turbine\ni_flag_turbine=5\n");
}

TEST(MachineBlocks, SyncmcDeltaKeepsItsTorqueRowAtStartup) {
  block_call g(g_syncmc_delta);
  const double r[5] = {1.0, 2.0, 3.0, 4.0, 50.0};
  for (int k = 0; k < 5; k++) g.rparm[k] = r[k];
  g.rparm[6] = 50.0;
  g.stparm[0] = 0.25;
  g.one_time();
  const double v[7] = {0.5, 1.1, 0.2, 0.3, 0.9, 1.0, 0.7};
  for (int k = 0; k < 7; k++) g.vr[k] = v[k];
  g.matrix(block_call::trns);
  // Copied because the startup call below writes to the same f.
  const double torque_row = g.f[1];
  EXPECT_NEAR(g.f[0], 2 * M_PI * 50.0 * 0.1, 1e-12);
  g.matrix(block_call::startup);
  EXPECT_EQ(g.f[1], torque_row);
  // Startup replaces the first row only: vr[0] less the start angle in stparm[0], 0.5 - 0.25.
  EXPECT_EQ(g.f[0], 0.25);
}

TEST(MachineBlocks, ConstSyncmcHaltsOnlyWhenItNeedsTheValue) {
  dp_class dp{dp_instance_counts{}};
  dp.syncmc_efd = 1.7;
  block_call g(g_const_syncmc);
  g.dp = &dp;
  g.iparm[0] = 1;
  g.init_guess();
  EXPECT_EQ(g.vr[0], 1.7);
  // Index 4 selects no stored quantity. Asking for derivatives alone must still succeed, while
  // startup and the initial guess need the value and halt.
  g.iparm[0] = 4;
  g.flags.trns = T;
  g.flags.jacobian = T;
  g.call();  // entries only: no value needed
  EXPECT_EQ(g.dfdvr(0, 0), 1.0);
  g.flags.trns = F;
  g.flags.jacobian = F;
  for (int pass = 0; pass < 2; pass++) {
    const fatal_result r = run_fatal([&g, pass] {
      if (pass == 0)
        g.matrix(block_call::startup);
      else
        g.init_guess();
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "const_syncmc: wrong indx value!\n  indx=4\n");
  }
}

TEST(MachineBlocks, SlipAndTorqueProducts) {
  block_call s(g_slip);
  s.rparm[0] = 2.0;
  s.iparm[0] = 4;
  s.vr[0] = 0.0;
  s.vr[2] = 5.0;
  s.vr[3] = 100.0;
  s.init_guess();
  EXPECT_EQ(s.vr[1], 0.0);
  EXPECT_EQ(s.vr[4], 200.0);
  block_call q(g_eff_q);
  q.rparm[0] = 0.25;
  q.rparm[1] = 2.0;
  q.rparm[2] = 4.0;
  q.one_time();
  q.vr[1] = 3.0;
  q.vr[2] = 5.0;
  q.vr[3] = 7.0;
  q.matrix(block_call::dc);
  // Comes to -(3.75 + 15.75) = -19.5.
  EXPECT_DOUBLE_EQ(q.f[0], -(0.25 * 3.0 * 5.0 + 0.75 * 3.0 * 7.0));
  // Saved first, since the difference check evaluates the block again and may rewrite the
  // derivatives. The function is linear in each input taken alone, so a central difference is
  // exact but for rounding.
  const double entries[4] = {q.dfdvr(0, 0), q.dfdvr(0, 1), q.dfdvr(0, 2), q.dfdvr(0, 3)};
  for (int k = 1; k <= 3; k++)
    EXPECT_NEAR(q.central_difference(block_call::dc, 0, k), entries[k], 1e-6);
}
