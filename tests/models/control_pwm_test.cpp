// PWM blocks: the level pattern of an angle list (free-running and
// synchronised, on and between the switching instants), the breaks 0.01
// degree around each instant, the 360-degree rule, the synchronisation edge,
// the hint moved only after accepted points, file blocks keeping their own
// switching times, and the one-time messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_checks.h"
#include "dp_class.h"
#include "gbe_models.h"

namespace control_pwm_test_file {

namespace {

const double period = 0.02;              // 50 Hz
const double m = period * 0.01 / 360.0;  // 0.01 degree, 5.5556e-7 s
const double hi = 5.0, lo = 1.0, t_end = 1.0;

// pwm20_1 or pwm20_2 with the given angles, polarity 0, levels lo and hi.
void set_pwm20(block_call& b, const std::vector<double>& angles, bool synchronised) {
  b.iparm[0] = static_cast<int>(angles.size());
  b.iparm[2] = 0;
  for (size_t k = 0; k < angles.size(); k++) b.rparm[20 + k] = angles[k];
  b.rparm[40] = 50.0;
  b.rparm[41] = lo;
  b.rparm[42] = hi;
  if (synchronised) {
    b.rparm[43] = 0.0;  // sync_low
    b.rparm[44] = 1.0;  // sync_high
  }
  b.flags.t_end = t_end;
  b.one_time();
}

// An angle file shared by two pwm_file_1 blocks, with their own time arrays.
struct angle_store {
  dp_class dp{dp_instance_counts{}};
  std::vector<double> angles{0.0, 90.0, 180.0, 270.0};
  std::vector<double> times_a = std::vector<double>(4), times_b = std::vector<double>(4);
  int n_angle[1] = {4};
  double* angle[1];
  double* time[2];

  angle_store() {
    angle[0] = angles.data();
    time[0] = times_a.data();
    time[1] = times_b.data();
    angle_file_set& s = dp.gbe_pwm_file_1_data;
    s.n_file = 1;
    s.n_angle = n_angle;
    s.angle = angle;
    s.time = time;
  }
};

}  // namespace

TEST(ControlPwm, FreeRunningLevelsOnAndBetweenInstants) {
  block_call b(g_pwm20_1);
  set_pwm20(b, {0.0, 90.0, 180.0, 270.0}, false);
  EXPECT_NEAR(b.rparm[1], 5e-3, 1e-15);
  EXPECT_NEAR(b.rparm[47], 5.5556e-7, 1e-11);
  const struct {
    double time, level;
  } points[] = {{0.0, hi},     {2.5e-3, hi}, {4.99e-3, hi}, {5.01e-3, lo}, {7.5e-3, lo},
                {1.01e-2, hi}, {1.2e-2, hi}, {1.55e-2, lo}, {1.99e-2, lo}, {2.6e-2, lo}};
  for (const auto& p : points) EXPECT_DOUBLE_EQ(level_at(b, p.time, 0), p.level) << p.time;
  // On an instant the free-running block already gives the new level.
  for (int k = 1; k < 4; k++) EXPECT_DOUBLE_EQ(level_at(b, b.rparm[k], 0), k % 2 ? lo : hi) << k;
  EXPECT_DOUBLE_EQ(b.dfdvr(0, 0), 1.0);

  // p not 0 starts high: the same instants with the levels exchanged.
  block_call q(g_pwm20_1);
  q.iparm[2] = 1;
  for (int k = 0; k < 4; k++) q.rparm[20 + k] = 90.0 * k;
  q.iparm[0] = 4;
  q.rparm[40] = 50.0;
  q.rparm[41] = lo;
  q.rparm[42] = hi;
  q.one_time();
  EXPECT_DOUBLE_EQ(level_at(q, 2.5e-3, 0), lo);
  EXPECT_DOUBLE_EQ(level_at(q, 7.5e-3, 0), hi);

  // dc and start-up hold the output at 0; the initial guess is 0.
  b.vr[0] = 3.0;
  b.matrix(block_call::dc);
  EXPECT_DOUBLE_EQ(b.f[0], 3.0);
  b.init_guess();
  EXPECT_DOUBLE_EQ(b.vr[0], 0.0);
}

TEST(ControlPwm, BreaksBracketEveryInstant) {
  block_call b(g_pwm20_1);
  set_pwm20(b, {0.0, 90.0, 180.0, 270.0}, false);
  std::vector<double> breaks;
  double time = 0.0;
  for (int k = 0; k < 8; k++) {
    time = b.nexttime(time);
    breaks.push_back(time);
  }
  const double expected[] = {5e-3 - m,   5e-3 + m,   1e-2 - m, 1e-2 + m,
                             1.5e-2 - m, 1.5e-2 + m, 2e-2 - m, 2e-2 + m};
  for (size_t k = 0; k < breaks.size(); k++) EXPECT_NEAR(breaks[k], expected[k], 1e-12) << k;

  // A pattern not starting at 0 asks for its first instant of the next period.
  block_call c(g_pwm20_1);
  set_pwm20(c, {30.0, 150.0}, false);
  EXPECT_NEAR(c.nexttime(1.5e-2), 2e-2 + period * 30.0 / 360.0 - m, 1e-12);
}

TEST(ControlPwm, AnglesEndingAt360StartWithASwitchingAtZero) {
  block_call b(g_pwm20_1);
  set_pwm20(b, {30.0, 150.0, 210.0, 360.0}, false);
  const double expected[] = {0.0, 30.0, 150.0, 210.0};
  for (int k = 0; k < 4; k++) EXPECT_NEAR(b.rparm[k], expected[k] * period / 360.0, 1e-15) << k;
  EXPECT_EQ(b.iparm[0], 4);
  EXPECT_DOUBLE_EQ(level_at(b, 1e-3, 0), hi);  // after the switching at 0
  EXPECT_DOUBLE_EQ(level_at(b, 2e-3, 0), lo);  // and the one at 30 degrees

  for (gbe_model* model : {g_pwm20_1, g_pwm20_2}) {
    expect_halt(
        [model] {
          block_call c(model);
          set_pwm20(c, {0.0, 90.0, 180.0, 360.0}, model == g_pwm20_2);
        },
        "pwm20_1.gbe: time points at both 0 and 360 are\n  not allowed. Halting...\n");
  }
}

TEST(ControlPwm, SynchronisedBlockWaitsForItsEdge) {
  block_call b(g_pwm20_2);
  set_pwm20(b, {30.0, 90.0, 180.0, 270.0}, true);
  EXPECT_DOUBLE_EQ(b.rparm[45], lo - 1.0);
  EXPECT_DOUBLE_EQ(b.rparm[46], t_end);
  EXPECT_EQ(b.iparm[3], 0);
  b.vr[0] = 0.0;
  EXPECT_DOUBLE_EQ(level_at(b, 3e-3, 1), 0.0);
  EXPECT_DOUBLE_EQ(b.nexttime(3e-3, t_end), t_end);
  b.save_history(3e-3);

  // A rising edge at 4e-3 restarts the pattern there.
  const double edge = 4e-3;
  b.vr[0] = 1.0;
  b.save_history(edge);
  EXPECT_DOUBLE_EQ(b.rparm[46], edge);
  EXPECT_NEAR(b.nexttime(edge, t_end), edge + period * 30.0 / 360.0 - m, 1e-12);
  EXPECT_DOUBLE_EQ(level_at(b, edge + 1e-3, 1), lo);
  EXPECT_DOUBLE_EQ(level_at(b, edge + 3e-3, 1), hi);
  EXPECT_DOUBLE_EQ(level_at(b, edge + 5.1e-3, 1), lo);
  // Without a further edge the pattern goes on periodically from the last one.
  EXPECT_DOUBLE_EQ(level_at(b, edge + period + 3e-3, 1), hi);
  EXPECT_GT(b.nexttime(edge + period + 3e-3, t_end), edge + period + 3e-3);

  // On an instant the synchronised block still gives the old level (edge at 0).
  block_call z(g_pwm20_2);
  set_pwm20(z, {0.0, 90.0, 180.0, 270.0}, true);
  EXPECT_EQ(z.iparm[3], 1);
  z.vr[0] = 1.0;
  EXPECT_DOUBLE_EQ(level_at(z, 0.0, 1), hi);  // the edge itself: just after the switching at 0
  z.save_history(0.0);
  for (int k = 1; k < 4; k++) EXPECT_DOUBLE_EQ(level_at(z, z.rparm[k], 1), k % 2 ? hi : lo) << k;
}

TEST(ControlPwm, HintMovesOnlyAfterAcceptedPoints) {
  block_call b(g_pwm20_1);
  set_pwm20(b, {0.0, 90.0, 180.0, 270.0}, false);
  EXPECT_EQ(b.iparm[1], -1);
  level_at(b, 1.2e-2, 0);
  b.nexttime(1.2e-2);
  EXPECT_EQ(b.iparm[1], -1);
  b.save_history(1.2e-2);
  EXPECT_EQ(b.iparm[1], 1);  // first later instant is index 3
  EXPECT_DOUBLE_EQ(level_at(b, 1.3e-2, 0), hi);
  b.save_history(1.8e-2);  // after the last instant
  EXPECT_EQ(b.iparm[1], -1);
}

TEST(ControlPwm, FileBlocksSharingAFileKeepTheirOwnTimes) {
  angle_store store;
  block_call a(g_pwm_file_1), b(g_pwm_file_1);
  a.dp = b.dp = &store.dp;
  b.i_gbeu = 1;
  for (block_call* c : {&a, &b}) {
    c->iparm[0] = 0;
    c->rparm[1] = lo;
    c->rparm[2] = hi;
  }
  a.rparm[0] = 50.0;
  b.rparm[0] = 60.0;
  a.one_time();
  b.one_time();
  EXPECT_NEAR(store.times_a[1], 5e-3, 1e-15);
  EXPECT_NEAR(store.times_b[1], 0.25 / 60.0, 1e-15);
  // 4.5e-3 s is before a's 90 degrees but after b's.
  EXPECT_DOUBLE_EQ(level_at(a, 4.5e-3, 0), hi);
  EXPECT_DOUBLE_EQ(level_at(b, 4.5e-3, 0), lo);
  EXPECT_NEAR(a.nexttime(4.5e-3), 5e-3 - m, 1e-12);
}

TEST(ControlPwm, OneTimeMessages) {
  const auto pwm = [](gbe_model* model, std::vector<double> angles, double g_high) {
    return [model, angles, g_high] {
      block_call b(model);
      b.iparm[0] = static_cast<int>(angles.size());
      for (size_t k = 0; k < angles.size() && k < 20; k++) b.rparm[20 + k] = angles[k];
      b.rparm[40] = 50.0;
      b.rparm[42] = g_high;
      b.one_time();
    };
  };
  expect_halt(pwm(g_pwm20_1, std::vector<double>(22, 1.0), 1.0),
              "pwm20_1.gbe: n must be from 2 to 20, n = 22\n   Halting...\n");
  expect_halt(pwm(g_pwm20_2, {}, 1.0),
              "pwm20_2.gbe: n must be from 2 to 20, n = 0\n   Halting...\n");
  expect_halt(pwm(g_pwm20_1, {10.0, 20.0, 30.0}, 1.0),
              "pwm20_1.gbe: ndata=3 is not allowed\n  Halting...\n");
  expect_halt(pwm(g_pwm20_1, {10.0, 20.0}, -1.0),
              "pwm20_1.gbe: g_high and g_low are not defined correctly.\n"
              "  g_high=-1 g_low=0\n  Halting...\n");
  expect_halt(
      [] {
        block_call b(g_pwm20_2);
        b.iparm[0] = 2;
        b.rparm[40] = 50.0;
        b.rparm[42] = 1.0;
        b.rparm[43] = 2.0;
        b.one_time();
      },
      "pwm20_2.gbe: sync_high and sync_low are not defined correctly.\n"
      "  sync_high=0 sync_low=2\n  Halting...\n");
  expect_halt(
      [] {
        block_call b(g_pwm20_1);
        set_pwm20(b, {10.0, 20.0}, false);
        level_at(b, -1e-3, 0);
      },
      "pwm20_1.gbe: time0=-0.001 is not allowed.\n  Halting...\n");
  for (gbe_model* model : {g_pwm_file_1, g_pwm_file_2}) {
    const std::string name = model == g_pwm_file_1 ? "pwm_file_1" : "pwm_file_2";
    expect_halt(
        [model] {
          block_call b(model);
          b.iparm[0] = -1;
          b.one_time();
        },
        name + ".gbe: i_file=-1?\n  Halting...\n");
  }
}

}  // namespace control_pwm_test_file
