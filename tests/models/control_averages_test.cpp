// Averages and RMS blocks: period averages through the harness, the moving
// windows (their slot tables are statics of the process, so every window
// case runs in a child process of its own and prints what it saw), the
// running mean and the three-phase magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"
#include "run_folder.h"
#include "window_feed.h"

namespace control_averages_test_file {

namespace {

const double two_pi = 6.283185307179586;

// A trigger that rises once per period P, shortly after each multiple of P
// (phase -1) or shortly before it (phase +1).
std::function<double(double)> trigger(double P, double phase) {
  return [P, phase](double t) { return std::sin(two_pi * t / P + 0.1 * phase); };
}

}  // namespace

TEST(ControlAverages, PeriodAverageOfAConstant) {
  run_folder rf;
  install_control_library(rf);
  block_chain c;
  c.drive("x", [](double) { return 2.0; });
  c.drive("r", trigger(0.1, -1.0));
  c.add("average", {"x", "y", "r"});
  c.start(0.0, 1.0);
  // Events at 0.01, 0.11, ...: the first period runs from 0 and carries the
  // initial 0.001 of the elapsed time; each result holds until the next.
  const double first = 2.0 * 0.01 / 0.011;
  c.run(0.35, 0.01, [&] {
    const double t = c.time();
    EXPECT_NEAR(c.value("y"), t < 0.1099 ? first : 2.0, 1e-12) << t;
  });
}

TEST(ControlAverages, PeriodRmsOfASine) {
  run_folder rf;
  install_control_library(rf);
  block_chain c;
  c.drive("x", [](double t) { return std::sin(two_pi * t); });
  c.drive("r", trigger(1.0, 1.0));
  c.add("rms", {"x", "y", "r"});
  c.start(0.0, 3.0);
  c.run(2.5, 1e-3);
  EXPECT_NEAR(c.value("y"), std::sqrt(0.5), 1e-9);
}

namespace {

// A window block driven by hand: one_time, then per sample an event point
// (r = 1) and a point between events (r = -1), both with trns and history.
struct window {
  block_call b;
  window(gbe_model* m, int n, int i_gbeu, int maximum) : b(m) {
    b.i_gbeu = i_gbeu;
    b.iparm[0] = n;
    b.iparm[1] = -1;
    b.rparm[2] = 1.0;
    b.flags.m_average_mv_gbe = b.flags.m_rms_mv_gbe = maximum;
  }
  double point(double x, double r, double t) {
    b.vr[0] = x;
    b.vr[1] = 0.0;
    b.vr[2] = r;
    b.matrix(block_call::trns, t);
    b.save_history(t);
    return 0.0 - b.f[0];
  }
  std::string feed(const std::vector<double>& xs, double& t) {
    return feed_window([this](double x, double r, double u) { return point(x, r, u); }, xs, t);
  }
};

}  // namespace

TEST(ControlAverages, MovingWindowFillsThenMoves) {
  const fatal_result r = in_child([] {
    window w(g_average_mv, 3, 0, 4);
    w.b.one_time();
    double t = 0.0;
    std::cout << w.b.iparm[1] << ": " << w.feed({3, 6, 9, 12, 0}, t);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "0: 0/0 0/0 6/6 9/9 7/7 ");
}

TEST(ControlAverages, MovingRms) {
  const fatal_result r = in_child([] {
    window w(g_rms_mv, 2, 0, 1);
    w.b.one_time();
    double t = 0.0;
    std::cout << w.feed({3, 4, 0}, t);
  });
  std::ostringstream expect;
  expect << "0/0 " << std::sqrt(12.5) << "/" << std::sqrt(12.5) << " " << std::sqrt(8.0) << "/"
         << std::sqrt(8.0) << " ";
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, expect.str());
}

// Two instances keep their own slots and windows; a later one-time pass
// with a larger N gets a larger buffer and restarts the window.
TEST(ControlAverages, WindowSlotsAndLargerWindows) {
  const fatal_result r = in_child([] {
    window a(g_average_mv, 2, 0, 3), b(g_average_mv, 3, 1, 3);
    a.b.one_time();
    b.b.one_time();
    double ta = 0.0, tb = 0.0;
    std::cout << a.b.iparm[1] << b.b.iparm[1] << " ";
    std::cout << a.feed({2, 4}, ta) << "| " << b.feed({10}, tb) << "| ";
    std::cout << a.feed({6}, ta) << "| " << b.feed({20, 30}, tb) << "| ";
    a.b.iparm[0] = 5;
    a.b.one_time();
    std::cout << a.b.iparm[1] << " " << a.feed({1, 2, 3, 4, 5, 6}, ta);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "01 0/0 3/3 | 0/0 | 5/5 | 0/0 20/20 | 0 0/0 0/0 0/0 0/0 3/3 4/4 ");
}

TEST(ControlAverages, WindowHalts) {
  struct halt_case {
    const char* label;
    std::function<void()> run;
    std::string output;
  };
  const halt_case cases[] = {
      {"average_mv beyond the maximum",
       [] {
         window a(g_average_mv, 2, 0, 2), b(g_average_mv, 2, 1, 2), c(g_average_mv, 2, 2, 2);
         a.b.one_time();
         b.b.one_time();
         std::cout << "two\n";
         c.b.one_time();
       },
       "two\naverage_mv.gbe: index1 > M_AVERAGE_MV_GBE.\n  Halting...\n"},
      {"rms_mv beyond the maximum",
       [] {
         window a(g_rms_mv, 2, 0, 0);
         a.b.one_time();
       },
       "rms_mv.gbe: index > M_RMS_MV_GBE.\n  Halting...\n"},
      {"a slot given in the circuit",
       [] {
         window a(g_average_mv, 2, 0, 4);
         a.b.iparm[1] = 2;
         a.b.one_time();
       },
       "average_mv.gbe: slot=2 was not assigned to this block; leave it at -1.\n  Halting...\n"},
      {"another block's slot",
       [] {
         window a(g_rms_mv, 2, 0, 4), b(g_rms_mv, 2, 1, 4);
         a.b.one_time();
         b.b.iparm[1] = 0;
         b.b.one_time();
       },
       "rms_mv.gbe: slot=0 was not assigned to this block; leave it at -1.\n  Halting...\n"},
      {"an empty window",
       [] {
         window a(g_average_mv, 0, 0, 4);
         a.b.one_time();
       },
       "average_mv.gbe: N must be at least 1, N=0\n  Halting...\n"},
  };
  for (const halt_case& c : cases) {
    const fatal_result r = in_child(c.run);
    EXPECT_EQ(r.exit_status, 1) << c.label;
    EXPECT_EQ(r.output, c.output) << c.label;
  }
}

TEST(ControlAverages, RunningMeanStartsAtItsTime) {
  run_folder rf;
  install_control_library(rf);
  block_chain c;
  c.drive("x", [](double t) { return 2.0 + t; });
  const int b = c.add("average_1", {"x", "y"});
  c.block(b).rparm[0] = 0.5;
  c.start(0.0, 2.0);
  c.run(2.0, 0.01, [&] {
    const double t = c.time();
    if (t <= 0.5) {
      EXPECT_EQ(c.value("y"), 0.0) << t;
      EXPECT_EQ(c.aux_value(b, 0), 0.0) << t;
    } else if (t > 0.6) {
      // The mean of 2 + t from 0.5 (the rate switches on within one step).
      EXPECT_NEAR(c.value("y"), 2.0 + (t + 0.5) / 2.0, 0.01) << t;
    }
  });
  EXPECT_NEAR(c.value("y"), 2.0 + 1.25, 0.01);
}

TEST(ControlAverages, ThreePhaseMagnitude) {
  block_call b(g_rms_3ph_1);
  b.init_guess();
  EXPECT_EQ(b.vr[3], 1e-6);
  const double th = 0.3, d = 2.0943951023931953;
  b.vr[0] = std::cos(th);
  b.vr[1] = std::cos(th - d);
  b.vr[2] = std::cos(th + d);
  b.vr[3] = 0.0;
  b.matrix(block_call::trns);
  EXPECT_NEAR(-b.f[0], 1.224744871391589, 1e-15);
  b.rparm[0] = 0.25;
  b.vr[3] = 0.4;
  b.matrix(block_call::dc);
  EXPECT_NEAR(0.4 - b.f[0], std::sqrt(1.75), 1e-15);
  double entries[4];
  for (int k = 0; k < 4; k++) entries[k] = b.dfdvr(0, k);
  for (int k = 0; k < 4; k++)
    EXPECT_NEAR(entries[k], b.central_difference(block_call::startup, 0, k), 1e-8) << k;
  // All phases and eps 0: the entries stay finite.
  b.rparm[0] = 0.0;
  b.vr[0] = b.vr[1] = b.vr[2] = 0.0;
  b.matrix(block_call::trns);
  for (int k = 0; k < 3; k++) EXPECT_EQ(b.dfdvr(0, k), 0.0);
}

}  // namespace control_averages_test_file
