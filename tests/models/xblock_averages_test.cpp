// The explicit averages: period averages and RMS values stepped by the x
// harness in both solver modes, the moving windows with their slot trace,
// their own slot tables and the mended window faults (the tables are
// statics of the process, so every window case runs in a child process of
// its own and prints what it saw), and the three-phase magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"
#include "run_folder.h"
#include "window_feed.h"

namespace xblock_averages_test_file {

namespace {

const double two_pi = 6.283185307179586;

// A trigger that rises once per period P, shortly after each multiple of P.
std::function<double(double)> trigger(double P) {
  return [P](double t) { return std::sin(two_pi * t / P - 0.1); };
}

}  // namespace

TEST(XAverages, PeriodAverageAndRmsInBothModes) {
  run_folder rf;
  install_x_library(rf);
  for (bool matrix : {false, true}) {
    xblock_chain c;
    c.drive("x", [](double) { return -2.0; });
    c.drive("r", trigger(0.1));
    c.add("average", {"x", "r", "y"});
    c.add("rms", {"x", "r", "z"});
    c.start(0.0, 1.0, matrix);
    // The trigger rises between steps: the events are taken at 0.01, 0.11,
    // ..., the first accepted steps with r > 0. The first period runs from
    // 0 and carries the initial 0.001 of the elapsed time.
    const double first = 0.01 / 0.011;
    c.run(0.35, 0.01, [&] {
      const double t = c.time();
      const double scale = t < 0.1099 ? first : 1.0;
      EXPECT_NEAR(c.value("y"), -2.0 * scale, 1e-12) << t << " " << matrix;
      EXPECT_NEAR(c.value("z"), 2.0 * std::sqrt(scale), 1e-12) << t << " " << matrix;
    });
  }
}

TEST(XAverages, PeriodBlocksBeforeTheFirstEvent) {
  // Output 0 from the initial guess; between events the last result.
  xblock_call a(x_average);
  a.one_time();
  EXPECT_EQ(a.rparm[4], 0.001);
  a.vr = {5.0, -1.0, 7.0};
  a.vr.resize(xblock_call::m_slots);
  a.init_guess();
  EXPECT_EQ(a.vr[2], 0.0);
  a.evaluate(0.5);
  EXPECT_EQ(a.vr[2], 0.0);
  a.save_history(0.5, 0);
  a.vr[1] = 1.0;
  a.evaluate(1.0);
  EXPECT_DOUBLE_EQ(a.vr[2], 5.0 * 1.0 / 1.001);
  a.vr[2] = 0.0;
  a.alg(1.0);
  EXPECT_DOUBLE_EQ(a.fh[0], -5.0 * 1.0 / 1.001);
  EXPECT_EQ(a.dfdvr(0, 2), 1.0);
  EXPECT_EQ(a.dfdvr(0, 0), 0.0);
}

namespace {

// A window block driven by hand: per sample an event point (r = 1) and a
// point between events (r = -1), each evaluated, checked against the
// residual row and accepted.
struct xwindow {
  xblock_call b;
  xwindow(xbe_model* m, int n, int instance, int maximum) : b(m) {
    b.i_xbeu = instance;
    b.iparm[0] = n;
    b.iparm[1] = -1;
    b.rparm[2] = 1.0;
    b.flags.m_average_mv_xbe = b.flags.m_rms_mv_xbe = maximum;
  }
  double point(double x, double r, double t) {
    b.vr[0] = x;
    b.vr[1] = r;
    b.vr[2] = 0.0;
    b.evaluate(t);
    const double y = b.vr[2];
    b.vr[2] = 0.0;
    b.alg(t);
    if (-b.fh[0] != y || b.dfdvr(0, 2) != 1.0) std::cout << "(residual differs) ";
    b.save_history(t, 0);
    return y;
  }
  std::string feed(const std::vector<double>& xs, double& t) {
    return feed_window([this](double x, double r, double u) { return point(x, r, u); }, xs, t);
  }
};

// The trace of the first one-time pass of a window block (name and table
// as in "average_mv", "avg_mv_x") taking the first slot, with a buffer of n
// values. TwoWindowsTraceTheirSlots spells the lines out.
std::string first_slot_trace(const std::string& name, const std::string& table, int n) {
  const std::string p = name + ".xbe: ";
  return p + "index=0\n" + p + "index1=0\n" + p + table + " is not allocated. Allocating now...\n" +
         p + "index=0, n_samples=" + std::to_string(n) + "\n  " + table +
         "[index] is not allocated. Allocating now...\n";
}

}  // namespace

TEST(XAverages, TwoWindowsTraceTheirSlots) {
  const fatal_result r = in_child([] {
    xwindow a(x_average_mv, 3, 0, 4), b(x_average_mv, 2, 1, 4);
    a.b.one_time();
    b.b.one_time();
    double ta = 0.0, tb = 0.0;
    std::cout << "slots " << a.b.iparm[1] << b.b.iparm[1] << "\n";
    std::cout << a.feed({3, 6}, ta) << "| " << b.feed({2, 4, 6}, tb) << "| ";
    std::cout << a.feed({9, 12, 0}, ta) << "\n";
    // A later section: no trace, the windows start again.
    a.b.one_time();
    std::cout << a.feed({1, 2, 3}, ta) << "\n";
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "average_mv.xbe: index=0\n"
            "average_mv.xbe: index1=0\n"
            "average_mv.xbe: avg_mv_x is not allocated. Allocating now...\n"
            "average_mv.xbe: index=0, n_samples=3\n"
            "  avg_mv_x[index] is not allocated. Allocating now...\n"
            "average_mv.xbe: index=1\n"
            "average_mv.xbe: index1=1\n"
            "average_mv.xbe: index=1, n_samples=2\n"
            "  avg_mv_x[index] is not allocated. Allocating now...\n"
            "slots 01\n"
            "0/0 0/0 | 0/0 3/3 5/5 | 6/6 9/9 7/7 \n"
            "0/0 0/0 2/2 \n");
}

TEST(XAverages, MovingRmsHasItsOwnTables) {
  // The control twin's slots do not count: both start at 0.
  const fatal_result r = in_child([] {
    block_call g(g_rms_mv);
    g.iparm[0] = 2;
    g.iparm[1] = -1;
    g.flags.m_rms_mv_gbe = 1;
    g.one_time();
    xwindow w(x_rms_mv, 2, 0, 1);
    w.b.one_time();
    double t = 0.0;
    std::cout << g.iparm[1] << w.b.iparm[1] << " " << w.feed({3, 4, 0}, t);
  });
  std::ostringstream expect;
  expect << first_slot_trace("rms_mv", "rms_mv_x", 2) << "00 0/0 " << std::sqrt(12.5) << "/"
         << std::sqrt(12.5) << " " << std::sqrt(8.0) << "/" << std::sqrt(8.0) << " ";
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, expect.str());
}

TEST(XAverages, LargerWindowReallocates) {
  // A later one-time pass with N = 6 after N = 2: the slot's buffer grows
  // (the sanitizer run would report a write past the old one).
  const fatal_result r = in_child([] {
    xwindow a(x_average_mv, 2, 0, 2);
    a.b.one_time();
    double t = 0.0;
    std::cout << a.feed({2, 4, 6}, t) << "| ";
    a.b.iparm[0] = 6;
    a.b.one_time();
    std::cout << a.b.iparm[1] << " " << a.feed({1, 2, 3, 4, 5, 6, 7}, t);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, first_slot_trace("average_mv", "avg_mv_x", 2) +
                          "0/0 3/3 5/5 | 0 0/0 0/0 0/0 0/0 0/0 3.5/3.5 4.5/4.5 ");
}

TEST(XAverages, WindowHalts) {
  struct halt_case {
    const char* label;
    std::function<void()> run;
    std::string output;
  };
  const halt_case cases[] = {
      {"average_mv beyond the maximum",
       [] {
         xwindow a(x_average_mv, 2, 0, 1), b(x_average_mv, 2, 1, 1);
         a.b.one_time();
         std::cout << "one\n";
         b.b.one_time();
       },
       first_slot_trace("average_mv", "avg_mv_x", 2) +
           "one\naverage_mv.xbe: index1 > M_AVERAGE_MV_XBE.\n  Halting...\n"},
      {"rms_mv without slots",
       [] {
         xwindow a(x_rms_mv, 2, 0, 0);
         a.b.one_time();
       },
       "rms_mv.xbe: index1 > M_RMS_MV_XBE.\n  Halting...\n"},
      {"a slot given in the circuit",
       [] {
         xwindow a(x_average_mv, 2, 0, 4);
         a.b.iparm[1] = 0;
         a.b.one_time();
       },
       "average_mv.xbe: slot=0 was not assigned to this block; leave it at -1.\n  Halting...\n"},
      {"another block's slot",
       [] {
         xwindow a(x_rms_mv, 2, 0, 4), b(x_rms_mv, 2, 1, 4);
         a.b.one_time();
         std::cout << "--\n";
         b.b.iparm[1] = 0;
         b.b.one_time();
       },
       first_slot_trace("rms_mv", "rms_mv_x", 2) + "--\nrms_mv.xbe: slot=0 was not assigned to "
                                                   "this block; leave it at -1.\n  Halting...\n"},
      {"an empty window",
       [] {
         xwindow a(x_average_mv, 0, 0, 4);
         a.b.one_time();
       },
       "average_mv.xbe: N must be at least 1, N=0\n  Halting...\n"},
      {"no one-time pass",
       [] {
         xwindow a(x_rms_mv, 2, 0, 4);
         a.point(1.0, 1.0, 1.0);
       },
       "rms_mv.xbe: no window slot.\n  Halting...\n"},
  };
  for (const halt_case& c : cases) {
    const fatal_result r = in_child(c.run);
    EXPECT_EQ(r.exit_status, 1) << c.label;
    EXPECT_EQ(r.output, c.output) << c.label;
  }
}

TEST(XAverages, ThreePhaseMagnitude) {
  xblock_call b(x_rms_3ph_1);
  b.init_guess();
  EXPECT_EQ(b.vr[3], 1e-6);
  const double th = 0.3, d = 2.0943951023931953;
  b.vr[0] = 2.0 * std::cos(th);
  b.vr[1] = 2.0 * std::cos(th - d);
  b.vr[2] = 2.0 * std::cos(th + d);
  b.rparm[0] = 0.25;
  b.evaluate();
  EXPECT_NEAR(b.vr[3], std::sqrt(1.5 * 4.0 + 0.25), 1e-15);
  b.alg();
  EXPECT_EQ(b.fh[0], 0.0);
  b.vr[3] = 0.4;
  for (int k = 0; k < 4; k++) {
    b.alg();
    const double entry = b.dfdvr(0, k);
    EXPECT_NEAR(entry, b.central_difference(0, k), 1e-8) << k;
  }
  // All phases and eps 0: the entries stay finite.
  b.rparm[0] = 0.0;
  b.vr[0] = b.vr[1] = b.vr[2] = 0.0;
  b.alg();
  for (int k = 0; k < 3; k++) EXPECT_EQ(b.dfdvr(0, k), 0.0);
}

TEST(XAverages, ThreePhaseMagnitudeSolvedInBothModes) {
  run_folder rf;
  install_x_library(rf);
  for (bool matrix : {false, true}) {
    xblock_chain c;
    c.drive("a", [](double t) { return 1.0 + t; });
    c.drive("b", [](double) { return -2.0; });
    c.drive("c", [](double t) { return t; });
    c.add("rms_3ph_1", {"a", "b", "c", "y"});
    c.start(0.0, 1.0, matrix);
    c.run(1.0, 0.25, [&] {
      const double t = c.time();
      EXPECT_NEAR(c.value("y"), std::sqrt((1.0 + t) * (1.0 + t) + 4.0 + t * t), 1e-12)
          << t << " " << matrix;
    });
  }
}

}  // namespace xblock_averages_test_file
