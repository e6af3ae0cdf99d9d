// Waveform sources and function blocks: the pulse's values and its chain of
// breaks around the corners, the step's guess inside the ramp, pwl20 on and
// just below its points, pulse20 transitions and breaks, the triangles'
// guesses, the sinusoids, sine and cosine derivatives, pwl10_xy outside its
// points, and the one-time messages (point counts included).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_checks.h"
#include "gbe_models.h"
#include "numbers.h"

namespace control_sources_test_file {

namespace {

const double t_end = 1.0;

// pulse t1 1e-3, t2 3e-3, y0 0, y1 1, y2 -1, tr = tf = 1e-4.
void set_pulse(block_call& b, double t2 = 3e-3) {
  const double r[] = {1e-3, t2, 0.0, 1.0, -1.0, 1e-4, 1e-4};
  for (int k = 0; k < 7; k++) b.rparm[static_cast<size_t>(k)] = r[k];
  b.flags.t_end = t_end;
  b.one_time();
}

// pwl20 through (0, 0), (1e-3, 2), (3e-3, 2), (4e-3, -1).
void set_pwl20(block_call& b, double t0 = 0.0) {
  const double t[] = {0.0, 1e-3, 3e-3, 4e-3}, v[] = {0.0, 2.0, 2.0, -1.0};
  b.iparm[0] = 4;
  for (int k = 0; k < 4; k++) {
    b.rparm[static_cast<size_t>(k)] = t0 + t[k];
    b.rparm[static_cast<size_t>(20 + k)] = v[k];
  }
  b.flags.t_end = t_end;
  b.one_time();
}

}  // namespace

TEST(ControlSources, PulseValuesAndBreaks) {
  block_call b(g_pulse);
  set_pulse(b);
  std::vector<double> breaks;
  double time = 0.0;
  for (int k = 0; k < 5; k++) {
    time = b.nexttime(time, 0.0);
    breaks.push_back(time);
  }
  const double expected[] = {9.99e-4, 1.099e-3, 3e-3, 3.099e-3, t_end};
  for (int k = 0; k < 5; k++) EXPECT_NEAR(breaks[static_cast<size_t>(k)], expected[k], 1e-15) << k;
  const struct {
    double time, value;
  } points[] = {{5e-4, 0.0}, {1.05e-3, 0.5}, {2e-3, 1.0}, {3.05e-3, 0.0}, {5e-3, -1.0}};
  for (const auto& p : points) EXPECT_NEAR(level_at(b, p.time, 0), p.value, 1e-12) << p.time;
  b.init_guess(2e-3);
  EXPECT_DOUBLE_EQ(b.vr[0], 1.0);
  // A fall that starts before the rise has ended falls from y1.
  block_call o(g_pulse);
  set_pulse(o, 1.05e-3);
  EXPECT_NEAR(level_at(o, 1.08e-3, 0), 1.0 - 2.0 * 0.3, 1e-12);
  expect_halt(
      [] {
        block_call c(g_pulse);
        set_pulse(c, 1e-3);
      },
      "pulse.gbe: t1 >=  t2 ?\n  Halting...\n");
}

TEST(ControlSources, StepGuessesTheFinalValueInsideTheRamp) {
  block_call b(g_step);
  const double r[] = {1e-3, 1.0, 3.0, 1e-3};
  for (int k = 0; k < 4; k++) b.rparm[static_cast<size_t>(k)] = r[k];
  b.flags.t_end = t_end;
  b.one_time();
  EXPECT_NEAR(level_at(b, 1.5e-3, 0), 2.0, 1e-12);
  b.init_guess(1.5e-3);
  EXPECT_DOUBLE_EQ(b.vr[0], 3.0);
  b.init_guess(1e-3);
  EXPECT_DOUBLE_EQ(b.vr[0], 1.0);
  EXPECT_DOUBLE_EQ(b.nexttime(0.0), 1e-3);
  EXPECT_DOUBLE_EQ(b.nexttime(1e-3), 2e-3);
  EXPECT_DOUBLE_EQ(b.nexttime(2e-3, 0.0), t_end);
}

TEST(ControlSources, Pwl20OnAndBetweenItsPoints) {
  block_call b(g_pwl20);
  set_pwl20(b);
  const struct {
    double time, value, next;
  } points[] = {
      {-1e-3, 0.0, 0.0},   {5e-4, 1.0, 1e-3},   {1e-3, 2.0, 3e-3},
      {3.5e-3, 0.5, 4e-3}, {4e-3, -1.0, t_end}, {9e-3, -1.0, t_end},
  };
  for (const auto& p : points) {
    EXPECT_NEAR(level_at(b, p.time, 0), p.value, 1e-9) << p.time;
    EXPECT_DOUBLE_EQ(b.nexttime(p.time, 0.0), p.next) << p.time;
  }
  b.init_guess(5e-4);
  EXPECT_DOUBLE_EQ(b.vr[0], 1.0);
}

// Just below a point, the same time as it (four spacings of the doubles
// there), is on it: the segment after it, whose end is the next break.
// Eight spacings below, the segment before it still runs, and the point is
// the next break. The same from t = 0 and with the points 3e6 s later,
// where a spacing is 4.7e-10 s.
TEST(ControlSources, Pwl20PointsAreMetAtTheRoundingOfTheirTimes) {
  for (double t0 : {0.0, 3e6}) {
    block_call b(g_pwl20);
    set_pwl20(b, t0);
    const double p1 = b.rparm[1], p2 = b.rparm[2], p3 = b.rparm[3];
    const struct {
      double point;
      int spacings;
      double next;
    } rows[] = {
        {p1, 3, p2},
        {p1, 8, p1},
        {p3, 3, t_end},
        {p3, 8, p3},
    };
    for (const auto& r : rows) {
      const double time = r.point - r.spacings * time_spacing(r.point);
      EXPECT_EQ(b.nexttime(time, 0.0), r.next) << t0 << " " << r.point << " " << r.spacings;
    }
  }
}

// At the pulse's rise start: within 1.1 hundredths of the 10 ns ramp
// before it near t = 0, or within four spacings of the doubles at 3e6 s
// (2^-31 s apart, more than that), the break asked for is the ramp's end
// less the offset; farther off, t1 less the offset.
TEST(ControlSources, PulseCornerIsMetAtItsToleranceOrTheRoundingOfTheTimes) {
  const double tr = 1e-8, eps = tr / 100, sp = std::ldexp(1.0, -31);
  const struct {
    double t1, before;
    bool at_corner;
  } rows[] = {
      {1e-5, 1.0e-10, true},
      {1e-5, 1.2e-10, false},
      {3e6 + 1e-5, 3 * sp, true},
      {3e6 + 1e-5, 5 * sp, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.t1 << " - " << r.before);
    block_call b(g_pulse);
    b.rparm[0] = r.t1;
    b.rparm[1] = r.t1 + 1e-6;
    b.rparm[2] = 0.0;
    b.rparm[3] = 1.0;
    b.rparm[4] = 0.0;
    b.rparm[5] = tr;
    b.rparm[6] = tr;
    b.one_time();
    EXPECT_EQ(b.nexttime(r.t1 - r.before), r.at_corner ? (r.t1 + tr) - eps : r.t1 - eps);
  }
}

// On an edge's start, the edge's end is the break however short the edge:
// a 1 ns ramp at 3e6 s (times 4.7e-10 s apart there) ends within the snap
// of its start, and taking it as passed made the next break the following
// corner, so a whole step ran over the edge (a control pulse into an RC
// lost two lines in 324 and was 4.7e-2 of its 1 V off the closed form).
// A 10 ns ramp there, and the 1 ns ramp near t = 0, end beyond the snap:
// their ends less the offset, as before.
TEST(ControlSources, PulseEdgeShorterThanTheRoundingEndsAtItsEnd) {
  const double far_end = 4e6;
  const struct {
    double t1, ramp;
    bool merged;  // the ramp's end within the snap of its start
  } rows[] = {
      {3e6 + 1e-5, 1e-9, true},
      {3e6 + 1e-5, 1e-8, false},
      {1e-5, 1e-9, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "t1 = " << r.t1 << ", ramps of " << r.ramp);
    block_call b(g_pulse);
    b.rparm[0] = r.t1;
    b.rparm[1] = r.t1 + 1e-6;
    b.rparm[2] = 0.0;
    b.rparm[3] = 1.0;
    b.rparm[4] = 0.0;
    b.rparm[5] = r.ramp;
    b.rparm[6] = r.ramp;
    b.one_time();
    const double t1 = b.rparm[0], t2 = b.rparm[1], eps = r.ramp / 100;
    EXPECT_EQ(b.nexttime(t1, far_end), r.merged ? t1 + r.ramp : (t1 + r.ramp) - eps);
    EXPECT_EQ(b.nexttime(t2, far_end), r.merged ? t2 + r.ramp : (t2 + r.ramp) - eps);
  }
}

TEST(ControlSources, Pulse20TransitionsAndBreaks) {
  block_call b(g_pulse20);
  b.iparm[0] = 0;  // starts at A
  b.iparm[1] = 2;
  b.rparm[0] = 1e-3;
  b.rparm[1] = 2e-3;
  b.rparm[20] = 0.0;   // A
  b.rparm[21] = 4.0;   // B
  b.rparm[22] = 1e-4;  // towards B
  b.rparm[23] = 2e-4;  // towards A
  b.flags.t_end = t_end;
  b.one_time();
  EXPECT_DOUBLE_EQ(b.rparm[24], 2e-6);
  const struct {
    double time, value, next;
  } points[] = {{5e-4, 0.0, 1e-3},   {1e-3, 0.0, 1.1e-3},   {1.05e-3, 2.0, 1.1e-3},
                {1.5e-3, 4.0, 2e-3}, {2.1e-3, 2.0, 2.2e-3}, {3e-3, 0.0, t_end}};
  for (const auto& p : points) {
    EXPECT_NEAR(level_at(b, p.time, 0), p.value, 1e-9) << p.time;
    EXPECT_NEAR(b.nexttime(p.time, 0.0), p.next, 1e-15) << p.time;
  }
  // No switching times: the initial state's level and no break.
  block_call n(g_pulse20);
  n.iparm[0] = 1;
  n.rparm[21] = 4.0;
  n.flags.t_end = t_end;
  n.one_time();
  EXPECT_DOUBLE_EQ(level_at(n, 1e-3, 0), 4.0);
  EXPECT_DOUBLE_EQ(n.nexttime(1e-3, 0.0), t_end);
}

TEST(ControlSources, TrianglesAndTheirGuesses) {
  // triangle_2 at 50 Hz from 0 to 1 (p = 1): rises to 1 at T/2.
  block_call t2(g_triangle_2);
  t2.iparm[0] = 1;
  t2.iparm[1] = 1;
  t2.rparm[2] = 50.0;
  t2.rparm[5] = 1.0;
  t2.rparm[9] = 1e-9;
  t2.one_time();
  EXPECT_DOUBLE_EQ(t2.rparm[3], 0.02);
  EXPECT_NEAR(level_at(t2, 5e-3, 0), 0.5, 1e-12);
  EXPECT_NEAR(level_at(t2, 1.5e-2, 0), 0.5, 1e-12);
  EXPECT_NEAR(t2.nexttime(5e-3), 1e-2, 1e-15);
  EXPECT_NEAR(t2.nexttime(1e-2), 2e-2, 1e-15);
  t2.init_guess(5e-3);
  EXPECT_DOUBLE_EQ(t2.vr[0], 0.0);
  // A point the same time as a period's start (a fraction of a spacing
  // past it, where a last step lands on t_end) takes the start's level,
  // as one the same time as the peak takes the peak.
  for (double start : {0.2, 4e-3 * 5, 86400.0, 1e6}) {
    EXPECT_EQ(level_at(t2, std::nextafter(start, 2 * start), 0), 0.0) << start;
    EXPECT_EQ(level_at(t2, start + 1e-2, 0), 1.0) << start;
  }
  // triangle_3 (period given) and triangle_1 store the value.
  block_call t3(g_triangle_3);
  t3.iparm[0] = 1;
  t3.iparm[2] = 1;
  t3.rparm[2] = 0.02;
  t3.rparm[5] = 1.0;
  t3.one_time();
  EXPECT_DOUBLE_EQ(t3.rparm[3], 50.0);
  t3.init_guess(5e-3);
  EXPECT_NEAR(t3.vr[0], 0.5, 1e-12);
  block_call t1(g_triangle_1);
  t1.iparm[0] = 0;  // mirrored: falls from g_high
  t1.rparm[0] = 1e-3;
  t1.rparm[1] = 3e-3;
  t1.rparm[4] = 1.0;
  t1.one_time();
  t1.init_guess(5e-4);
  EXPECT_NEAR(t1.vr[0], 0.5, 1e-12);
  EXPECT_NEAR(level_at(t1, 2.5e-3, 0), 0.5, 1e-12);
  // triangle_2a: falls from A to 0 and back, level (1 - D) A.
  block_call a(g_triangle_2a);
  a.iparm[0] = 1;
  a.rparm[0] = 0.5;
  a.rparm[3] = 50.0;
  a.rparm[4] = 2.0;
  a.one_time();
  EXPECT_DOUBLE_EQ(a.rparm[7], 5e-3);
  a.init_guess(5e-3);
  EXPECT_NEAR(a.vr[0], 2.0, 1e-12);
  EXPECT_NEAR(a.vr[1], 1.0, 1e-12);
  expect_halt(
      [] {
        block_call c(g_triangle_2);
        c.one_time();
      },
      "triangle_2.gbe: check flag_frequency and flag_period\n  Both cannot be zero.\n"
      "  Halting...\n");
  expect_halt(
      [] {
        block_call c(g_triangle_2a);
        c.iparm[0] = 1;
        c.rparm[3] = 50.0;
        c.rparm[0] = 1.5;
        c.one_time();
      },
      "triangle_2a.gbe: check duty_cycle\n   Halting...\n");
}

TEST(ControlSources, SinusoidsAndFunctionBlocks) {
  block_call s(g_srcac);
  s.rparm[0] = 2.0;
  s.rparm[1] = 50.0;
  s.rparm[2] = 90.0;
  s.rparm[6] = 0.5;
  s.one_time();
  EXPECT_NEAR(level_at(s, 0.0, 0), 2.5, 1e-12);
  s.init_guess(5e-3);
  EXPECT_NEAR(s.vr[0], 0.5, 1e-12);
  block_call w(g_srcac_fwr);
  w.rparm[0] = 2.0;
  w.rparm[1] = 50.0;
  w.one_time();
  EXPECT_NEAR(level_at(w, 15e-3, 0), 2.0, 1e-12);

  for (gbe_model* model : {g_sine, g_cosine}) {
    block_call b(model);
    b.vr[0] = 0.7;
    b.vr[1] = 0.2;
    b.matrix(block_call::trns);
    EXPECT_NEAR(b.f[0], 0.2 - (model == g_sine ? std::sin(0.7) : std::cos(0.7)), 1e-15);
    const double d = b.dfdvr(0, 0);
    EXPECT_NEAR(b.central_difference(block_call::trns, 0, 0), d, 1e-8);
    b.init_guess();
    EXPECT_DOUBLE_EQ(b.vr[1], 0.0);
  }

  block_call p(g_pwl10_xy);
  p.iparm[0] = 3;
  const double x[] = {-1.0, 0.0, 2.0}, y[] = {5.0, 1.0, 3.0};
  for (int k = 0; k < 3; k++) {
    p.rparm[static_cast<size_t>(k)] = x[k];
    p.rparm[static_cast<size_t>(10 + k)] = y[k];
  }
  p.one_time();
  const struct {
    double x, y;
  } points[] = {{-3.0, 5.0}, {-0.5, 3.0}, {1.0, 2.0}, {2.0, 3.0}, {7.0, 3.0}};
  for (const auto& q : points) {
    p.vr[0] = q.x;
    EXPECT_NEAR(level_at(p, 0.0, 1), q.y, 1e-12) << q.x;
  }
  p.fill_jacobian(777.0);
  p.matrix(block_call::trns);
  EXPECT_DOUBLE_EQ(p.dfdvr(0, 1), 1.0);
  EXPECT_DOUBLE_EQ(p.dfdvr(0, 0), 777.0);
  expect_halt(
      [] {
        block_call c(g_pwl10_xy);
        c.iparm[0] = 2;
        c.rparm[1] = 1e-13;
        c.vr[0] = 5e-14;
        c.one_time();
        c.matrix(block_call::trns);
      },
      "pwl10_xy.gbe: x1 and x2 are too close!\n   Halting..\n");
}

TEST(ControlSources, PointCountsAreChecked) {
  const struct {
    gbe_model* model;
    const char* name;
    int slot, n, lo, hi;
  } cases[] = {{g_pulse20, "pulse20", 1, 21, 0, 20},   {g_pulse20, "pulse20", 1, -1, 0, 20},
               {g_pwl20, "pwl20", 0, 0, 1, 20},        {g_pwl20, "pwl20", 0, 21, 1, 20},
               {g_pwl10_xy, "pwl10_xy", 0, 11, 0, 10}, {g_pwl10_xy, "pwl10_xy", 0, -2, 0, 10}};
  for (const auto& c : cases) {
    expect_halt(
        [&c] {
          block_call b(c.model);
          b.iparm[static_cast<size_t>(c.slot)] = c.n;
          b.one_time();
        },
        std::string(c.name) + ".gbe: n must be from " + std::to_string(c.lo) + " to " +
            std::to_string(c.hi) + ", n = " + std::to_string(c.n) + "\n   Halting...\n");
  }
}

}  // namespace control_sources_test_file
