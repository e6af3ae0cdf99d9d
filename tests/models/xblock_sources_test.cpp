// The explicit sources and function blocks: values read at time_x in the
// passes each serves, the break requests where they differ from the control
// twins, their own slots, and the point-count checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control_harness.h"
#include "fatal.h"

TEST(XSources, SineAndCosineGuessTheirValue) {
  for (bool cosine : {false, true}) {
    xblock_call x(cosine ? x_cosine : x_sine);
    x.vr[0] = 0.7;
    x.init_guess();
    EXPECT_DOUBLE_EQ(x.vr[1], cosine ? std::cos(0.7) : std::sin(0.7));
    x.vr[1] = 0.0;
    x.evaluate();
    EXPECT_DOUBLE_EQ(x.vr[1], cosine ? std::cos(0.7) : std::sin(0.7));
    x.vr[1] = 2.0;
    x.alg();
    EXPECT_DOUBLE_EQ(x.fh[0], 2.0 - (cosine ? std::cos(0.7) : std::sin(0.7)));
    EXPECT_EQ(x.dfdvr(0, 1), 1.0);
    EXPECT_DOUBLE_EQ(x.dfdvr(0, 0), cosine ? std::sin(0.7) : -std::cos(0.7));
    EXPECT_NEAR(x.central_difference(0, 0), x.dfdvr(0, 0), 1e-8);
  }
}

TEST(XSources, PulseBreaksAndValues) {
  // t1 = 1, t2 = 2, tr = tf = 0.1: eps = 1e-3.
  xblock_call x(x_pulse);
  x.rparm[0] = 1.0;
  x.rparm[1] = 2.0;
  x.rparm[2] = 0.0;
  x.rparm[3] = 5.0;
  x.rparm[4] = -1.0;
  x.rparm[5] = 0.1;
  x.rparm[6] = 0.1;
  x.one_time();
  x.flags.t_end = 7.0;
  const double eps = 1e-3;
  const struct {
    double time, brk;
  } breaks[] = {
      {0.5, 1.0 - eps},
      {1.0 - 0.5 * eps, 1.1},  // within 1.1 eps of t1: the end of the rise itself
      {1.05, 1.1 - eps},
      {1.5, 2.0 - eps},
      {2.0 - 0.5 * eps, 2.1},  // within 1.1 eps of t2: the end of the fall itself
      {2.05, 2.1 - eps},
      {2.5, 7.0},
  };
  for (const auto& b : breaks) EXPECT_NEAR(x.nexttime(b.time, 0, 7.0), b.brk, 1e-12) << b.time;
  const struct {
    double time, value;
  } values[] = {{0.5, 0.0}, {1.05, 2.5}, {1.5, 5.0}, {2.05, 2.0}, {3.0, -1.0}};
  for (const auto& v : values) {
    x.evaluate(v.time);
    EXPECT_NEAR(x.vr[0], v.value, 1e-12) << v.time;
    x.vr[0] = 0.0;
    x.init_guess(v.time);
    EXPECT_NEAR(x.vr[0], v.value, 1e-12) << v.time;
  }
  // Under x_matrix without matrix_alg nothing is written.
  x.vr[0] = 9.0;
  x.fh[0] = 9.0;
  x.flags.x_matrix = 1;
  x.flags.time_x = 1.5;
  x.call();
  EXPECT_EQ(x.vr[0], 9.0);
  EXPECT_EQ(x.fh[0], 9.0);
  x.alg(1.5);
  EXPECT_EQ(x.fh[0], 4.0);
}

TEST(XSources, Triangle2TakesItsPeriodFromR2) {
  // T = 0.4 in r2, x_high 2, x_low 0, rising from x_low (p = 1).
  xblock_call x(x_triangle_2);
  x.iparm[0] = 1;
  x.rparm[2] = 0.4;
  x.rparm[4] = 2.0;
  x.rparm[5] = 0.0;
  x.rparm[8] = 1e-9;
  x.one_time();
  EXPECT_DOUBLE_EQ(x.rparm[0], 0.2);
  EXPECT_DOUBLE_EQ(x.rparm[1], 0.2);
  EXPECT_DOUBLE_EQ(x.rparm[6], 10.0);
  EXPECT_DOUBLE_EQ(x.rparm[7], -10.0);
  x.init_guess(0.1);
  EXPECT_NEAR(x.vr[0], 1.0, 1e-12);
  x.evaluate(0.3);
  EXPECT_NEAR(x.vr[0], 1.0, 1e-12);
  x.evaluate(0.5);
  EXPECT_NEAR(x.vr[0], 1.0, 1e-12);
  EXPECT_NEAR(x.nexttime(0.1, 0), 0.2, 1e-12);
  EXPECT_NEAR(x.nexttime(0.3, 0), 0.4, 1e-12);
  // triangle_3 takes the frequency from r9.
  xblock_call y(x_triangle_3);
  y.iparm[0] = 1;
  y.rparm[9] = 2.5;
  y.rparm[4] = 2.0;
  y.one_time();
  EXPECT_DOUBLE_EQ(y.rparm[2], 0.4);
  y.evaluate(0.1);
  EXPECT_NEAR(y.vr[0], 1.0, 1e-12);
}

TEST(XSources, SrcacSlots) {
  // r0 amplitude, r1 frequency, r2 phase in degrees, r3 delay, r4 offset;
  // r5 and r6 derived.
  xblock_call x(x_srcac);
  x.rparm[0] = 2.0;
  x.rparm[1] = 50.0;
  x.rparm[2] = 90.0;
  x.rparm[3] = 0.001;
  x.rparm[4] = 0.5;
  x.one_time();
  EXPECT_DOUBLE_EQ(x.rparm[5], 2 * M_PI * 50.0);
  EXPECT_DOUBLE_EQ(x.rparm[6], M_PI / 2);
  EXPECT_EQ(x.vr[0], 0.0);  // the one-time pass only stores
  const double t = 0.004;
  const double v = 2.0 * std::sin(2 * M_PI * 50.0 * (t - 0.001) + M_PI / 2) + 0.5;
  x.flags.time = 99.0;  // not the explicit solver's time
  x.evaluate(t);
  EXPECT_NEAR(x.vr[0], v, 1e-12);
  x.vr[0] = 1.0;
  x.alg(t);
  EXPECT_NEAR(x.fh[0], 1.0 - v, 1e-12);
}

TEST(XSources, PiecewiseLinearSources) {
  xblock_call p(x_pwl20);
  p.iparm[0] = 3;
  p.rparm[0] = 1.0;
  p.rparm[1] = 2.0;
  p.rparm[2] = 4.0;
  p.rparm[20] = 0.0;
  p.rparm[21] = 10.0;
  p.rparm[22] = 0.0;
  p.one_time();
  p.evaluate(1.5);
  EXPECT_DOUBLE_EQ(p.vr[0], 5.0);
  p.evaluate(3.0);
  EXPECT_DOUBLE_EQ(p.vr[0], 5.0);
  EXPECT_DOUBLE_EQ(p.nexttime(1.5, 0, 9.0), 2.0);
  p.flags.t_end = 9.0;
  EXPECT_DOUBLE_EQ(p.nexttime(5.0, 0, 9.0), 9.0);
  // pwl10_xy: a characteristic of the input, 0 as initial guess.
  xblock_call c(x_pwl10_xy);
  c.iparm[0] = 2;
  c.rparm[0] = 0.0;
  c.rparm[1] = 2.0;
  c.rparm[10] = 1.0;
  c.rparm[11] = 5.0;
  c.one_time();
  c.vr[0] = 1.0;
  c.init_guess();
  EXPECT_EQ(c.vr[1], 0.0);
  c.evaluate();
  EXPECT_EQ(c.vr[1], 3.0);
  c.vr[0] = 9.0;
  c.evaluate();
  EXPECT_EQ(c.vr[1], 5.0);
}

TEST(XSources, PointCountsAreChecked) {
  const struct {
    xbe_model* model;
    int slot, n;
    std::string output;
  } cases[] = {
      {x_pulse20, 1, 21, "pulse20.xbe: n must be from 0 to 20, n = 21\n   Halting...\n"},
      {x_pulse20, 1, -1, "pulse20.xbe: n must be from 0 to 20, n = -1\n   Halting...\n"},
      {x_pwl20, 0, 0, "pwl20.xbe: n must be from 1 to 20, n = 0\n   Halting...\n"},
      {x_pwl20, 0, 21, "pwl20.xbe: n must be from 1 to 20, n = 21\n   Halting...\n"},
      {x_pwl10_xy, 0, 11, "pwl10_xy.xbe: n must be from 0 to 10, n = 11\n   Halting...\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal([&c] {
      xblock_call x(c.model);
      x.rparm[22] = x.rparm[23] = 1.0;
      x.iparm[static_cast<size_t>(c.slot)] = c.n;
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.output, c.output);
  }
  const fatal_result pulse = run_fatal([] {
    xblock_call x(x_pulse);
    x.rparm[0] = x.rparm[1] = 1.0;
    x.one_time();
  });
  EXPECT_EQ(pulse.exit_status, 1);
  EXPECT_EQ(pulse.output, "pulse.xbe: t1 >=  t2 ?\n  Halting...\n");
  const fatal_result close = run_fatal([] {
    xblock_call x(x_pwl10_xy);
    x.iparm[0] = 2;
    x.rparm[1] = 1e-13;
    x.vr[0] = 5e-14;
    x.evaluate();
  });
  EXPECT_EQ(close.exit_status, 1);
  EXPECT_EQ(close.output, "pwl10_xy.xbe: x1 and x2 are too close!\n   Halting..\n");
}
