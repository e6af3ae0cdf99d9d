// The explicit clocks: values at time_x in the passes they serve, the
// corners they request, and their one-time checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"

namespace xblock_clocks_test_file {

namespace {

// A clock of period 1 (t1 = t2 = 0.5), high level 2, edges of 0.1, rising
// first.
void square(xblock_call& x) {
  x.iparm[0] = 1;
  x.rparm[0] = 0.5;
  x.rparm[1] = 0.5;
  x.rparm[4] = 2.0;
  x.rparm[5] = 0.1;
  x.rparm[6] = 0.1;
}

}  // namespace

TEST(XClocks, ClockEvaluatesDirectlyAndOnlyThen) {
  xblock_call x(x_clock);
  square(x);
  x.one_time();
  EXPECT_EQ(x.rparm[2], 1.0);
  x.evaluate(0.05);
  EXPECT_NEAR(x.vr[0], 1.0, 1e-12);
  x.evaluate(0.3);
  EXPECT_EQ(x.vr[0], 2.0);
  x.evaluate(1.8);
  EXPECT_EQ(x.vr[0], 0.0);
  // x_matrix without matrix_alg writes nothing.
  x.vr[0] = 5.0;
  x.fh[0] = 5.0;
  x.flags.x_matrix = 1;
  x.flags.time_x = 0.3;
  x.call();
  EXPECT_EQ(x.vr[0], 5.0);
  EXPECT_EQ(x.fh[0], 5.0);
  x.alg(0.3);
  EXPECT_EQ(x.fh[0], 3.0);
  x.init_guess(0.3);
  EXPECT_EQ(x.vr[0], 2.0);
  EXPECT_NEAR(x.nexttime(0.3, 0), 0.5, 1e-12);
  EXPECT_NEAR(x.nexttime(0.55, 0), 0.6, 1e-12);
}

TEST(XClocks, ClockAcceptsAnyParameters) {
  const fatal_result r = run_fatal([] {
    xblock_call x(x_clock);
    x.rparm[0] = 0.01;  // edges longer than the parts, negative level
    x.rparm[1] = 0.01;
    x.rparm[4] = -1.0;
    x.rparm[5] = 0.1;
    x.rparm[6] = 0.1;
    x.one_time();
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "");
}

TEST(XClocks, OneTimeChecksHalt) {
  const struct {
    xbe_model* model;
    std::vector<int> i;
    std::vector<double> r;
    std::string output;
  } cases[] = {
      {x_clock2, {1}, {0.05, 0.5, 0, 0, 1, 0.1, 0.1}, "clock2.xbe: dt1.gt.t1 ?!\n"},
      {x_clock2, {1}, {0.5, 0.05, 0, 0, 1, 0.1, 0.1}, "clock2.xbe: dt2.gt.t2 ?!\n"},
      {x_clock_1,
       {1},
       {0, 0, 0, 0, -1, 1e-6, 1e-6, 0, 0, 1000, 0.5},
       "clock_1.xbe: x_high.lt.0.0 ?!\n"},
      {x_clock_1,
       {1},
       {0, 0, 0, 0, 1, 1e-6, 1e-6, 0, 0, 1000, 1.0},
       "clock_1.xbe: duty_cycle.ge.1.0 ?!\n"},
      {x_clock_3, {1, 1}, {0, 0, 1e-3, 0, 0.5}, "clock_3: x_high < 1.0 !\n"},
      {x_clock_3, {1, 5}, {0, 0, 1e-3, 0, 1.0}, "clock_3: check indx !\n"},
      {x_clock_pwl20, {1}, {}, "clock_pwl20.xbe: n must be from 2 to 20, n = 1\n   Halting...\n"},
      {x_clock_pwl20, {21}, {}, "clock_pwl20.xbe: n must be from 2 to 20, n = 21\n   Halting...\n"},
      {x_clock_pwl20, {2}, {0.5, 1}, "clock_pwl20.xbe: t1 must be 0\n   Halting...\n"},
      // The twins of the control clocks keep their own lines: x_high in
      // clock_trz (whose theta line names .gbe), .xbe in clock_gnrl.
      {x_clock_trz, {}, {50, 30, 0, -1}, "lock_trz.gbe: x_high.lt.0.0 ?!\n"},
      {x_clock_trz, {}, {50, 90, 0, 1}, "lock_trz.gbe: theta >= 90 ?! Halting...\n"},
      {x_clock_gnrl,
       {},
       {1, 1, 3, 4, 0, 0, 0, 0, 5},
       "clock_gnrl.xbe: t2 must be > t1\n  Halting...\n"},
      {x_clock_gnrl,
       {},
       {1, 2, 2, 4, 0, 0, 0, 0, 5},
       "clock_gnrl.xbe: t3 must be > t2\n  Halting...\n"},
      {x_clock_gnrl,
       {},
       {1, 2, 3, 2, 0, 0, 0, 0, 5},
       "clock_gnrl.xbe: t4 must be > t3\n  Halting...\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal([&c] {
      xblock_call x(c.model);
      for (size_t k = 0; k < c.i.size(); k++) x.iparm[k] = c.i[k];
      for (size_t k = 0; k < c.r.size(); k++) x.rparm[k] = c.r[k];
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.output, c.output);
  }
  const fatal_result v = run_fatal([] {
    xblock_call x(x_clock_pwl20);
    x.iparm[0] = 2;
    x.rparm[1] = 1.0;
    x.rparm[20] = 1.0;
    x.one_time();
  });
  EXPECT_EQ(v.output, "clock_pwl20.xbe: v_1 and v_n must be the same!\n   Halting...\n");
}

TEST(XClocks, ClockPwl20IsPeriodic) {
  // Points (0, 0), (1, 4), (2, 0): period 2.
  xblock_call x(x_clock_pwl20);
  x.iparm[0] = 3;
  x.rparm[1] = 1.0;
  x.rparm[2] = 2.0;
  x.rparm[21] = 4.0;
  x.one_time();
  EXPECT_EQ(x.rparm[40], 2.0);
  x.evaluate(2.5);
  EXPECT_DOUBLE_EQ(x.vr[0], 2.0);
  EXPECT_DOUBLE_EQ(x.nexttime(2.5, 0), 3.0);
  // A negative time in a pass with trns set halts with the control
  // block's text.
  const fatal_result r = run_fatal([&x] {
    x.flags.trns = T;
    x.evaluate(-0.5);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "clock_pwl20.gbe: time_given < 0 ?\n   Halting...\n");
}

TEST(XClocks, TrapezoidGeneralAndCommutationClocks) {
  // clock_trz: 1 Hz, 18-degree edges, x_high 2; its value is taken only in
  // passes with trns set, its initial guess is 0.
  xblock_call z(x_clock_trz);
  z.rparm[0] = 1.0;
  z.rparm[1] = 18.0;
  z.rparm[3] = 2.0;
  z.one_time();
  z.init_guess(0.2);
  EXPECT_EQ(z.vr[0], 0.0);
  z.evaluate(0.2);
  EXPECT_EQ(z.vr[0], 0.0);
  z.flags.trns = T;
  z.evaluate(0.2);
  EXPECT_DOUBLE_EQ(z.vr[0], 2.0);
  z.flags.trns = F;
  EXPECT_NEAR(z.nexttime(0.2, 0), 0.45 - 1e-3, 1e-12);
  const fatal_result r = run_fatal([] {
    xblock_call x(x_clock_trz);
    x.rparm[0] = 1.0;
    x.rparm[1] = 90.0;
    x.one_time();
  });
  EXPECT_EQ(r.output, "lock_trz.gbe: theta >= 90 ?! Halting...\n");
  // clock_gnrl: corners 0.1 .. 0.4 of a period 1.
  xblock_call g(x_clock_gnrl);
  const double r_gnrl[9] = {0.1, 0.2, 0.3, 0.4, 1, 1, 0, 0, 1.0};
  for (int k = 0; k < 9; k++) g.rparm[static_cast<size_t>(k)] = r_gnrl[k];
  g.one_time();
  g.evaluate(1.15);
  EXPECT_DOUBLE_EQ(g.vr[0], 1.0);
  EXPECT_NEAR(g.nexttime(1.15, 0), 1.2, 1e-12);
  const fatal_result bad = run_fatal([] {
    xblock_call x(x_clock_gnrl);
    x.rparm[0] = 0.2;
    x.rparm[1] = 0.1;
    x.one_time();
  });
  EXPECT_EQ(bad.output, "clock_gnrl.xbe: t2 must be > t1\n  Halting...\n");
  // bldc_clock_1: sector 1 (30..60 degrees) drives g1t and g3b.
  xblock_call b(x_bldc_clock_1);
  b.vr[0] = 45.0 * M_PI / 180.0;
  b.evaluate();
  const double expect[6] = {1, 0, 0, 1, 0, 0};
  for (int j = 0; j < 6; j++) EXPECT_EQ(b.vr[static_cast<size_t>(j + 1)], expect[j]) << j;
  b.alg();
  for (int j = 0; j < 6; j++) {
    EXPECT_EQ(b.fh[static_cast<size_t>(j)], 0.0) << j;
    EXPECT_EQ(b.dfdvr(j, j + 1), 1.0);
  }
}

}  // namespace xblock_clocks_test_file
