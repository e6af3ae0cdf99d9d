// The user-function blocks of both kinds and the quotient blocks: the hook
// called with the analysis' time (control) or the explicit solver's time
// (x), outputs 0 at the initial guess without a hook call, the rows and
// their output-only entries for every shape, and the divisor guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "halt.h"
#include "run_folder.h"

namespace xblock_user_functions_test_file {

namespace {

// Sample function 5 of the user module: (x0, 0) up to rparm[0], (0, x1)
// after it.
void use_function_5(std::vector<int>& iparm, std::vector<double>& rparm) {
  iparm[2] = 5;
  rparm[0] = 1.0;
}

struct shape {
  int n, m;
  gbe_model* g;  // nullptr for the shapes that exist only as x blocks
  xbe_model* x;
};

const std::vector<shape>& shapes() {
  static const std::vector<shape> s = {
      {12, 1, g_user_function_12_1, x_user_function_12_1},
      {12, 12, g_user_function_12_12, x_user_function_12_12},
      {1, 1, g_user_function_1_1, x_user_function_1_1},
      {1, 3, g_user_function_1_3, x_user_function_1_3},
      {2, 1, g_user_function_2_1, x_user_function_2_1},
      {2, 2, g_user_function_2_2, x_user_function_2_2},
      {3, 1, g_user_function_3_1, x_user_function_3_1},
      {3, 2, nullptr, x_user_function_3_2},
      {3, 3, g_user_function_3_3, x_user_function_3_3},
      {6, 1, g_user_function_6_1, x_user_function_6_1},
      {6, 3, g_user_function_6_3, x_user_function_6_3},
      {6, 6, g_user_function_6_6, x_user_function_6_6},
      {6, 8, nullptr, x_user_function_6_8},
  };
  return s;
}

}  // namespace

TEST(UserFunctions, ControlBlockReadsTheAnalysisTime) {
  block_call g(g_user_function_2_2);
  use_function_5(g.iparm, g.rparm);
  g.vr = {3, 4, 10, 20};
  g.vr.resize(block_call::m_slots, 0.0);
  g.fill_jacobian(-9.0);
  g.flags.time_x = 1.5;  // not the control blocks' time
  g.matrix(block_call::trns, 0.5);
  EXPECT_EQ(g.f[0], 10.0 - 3.0);
  EXPECT_EQ(g.f[1], 20.0);
  g.matrix(block_call::dc, 1.5);
  EXPECT_EQ(g.f[0], 10.0);
  EXPECT_EQ(g.f[1], 20.0 - 4.0);
  // Only the outputs' own entries are written.
  EXPECT_EQ(g.dfdvr(0, 2), 1.0);
  EXPECT_EQ(g.dfdvr(1, 3), 1.0);
  for (int k : {0, 1, 3}) EXPECT_EQ(g.dfdvr(0, k), -9.0) << k;
  for (int k : {0, 1, 2}) EXPECT_EQ(g.dfdvr(1, k), -9.0) << k;
}

TEST(UserFunctions, XBlockReadsTheExplicitSolverTime) {
  xblock_call x(x_user_function_2_2);
  use_function_5(x.iparm, x.rparm);
  x.vr[0] = 3;
  x.vr[1] = 4;
  x.flags.time = 1.5;  // not the explicit solver's time
  x.evaluate(0.5);
  EXPECT_EQ(x.vr[2], 3.0);
  EXPECT_EQ(x.vr[3], 0.0);
  x.flags.time = 0.5;
  x.evaluate(1.5);
  EXPECT_EQ(x.vr[2], 0.0);
  EXPECT_EQ(x.vr[3], 4.0);
  x.vr[2] = 10;
  x.vr[3] = 20;
  x.fill_jacobian(-9.0);
  x.alg(0.5);
  EXPECT_EQ(x.fh[0], 7.0);
  EXPECT_EQ(x.fh[1], 20.0);
  EXPECT_EQ(x.dfdvr(0, 2), 1.0);
  EXPECT_EQ(x.dfdvr(1, 3), 1.0);
  EXPECT_EQ(x.dfdvr(0, 0), -9.0);
  EXPECT_EQ(x.dfdvr(1, 1), -9.0);
}

TEST(UserFunctions, InitialGuessIsZeroWithoutCallingTheHook) {
  // Function 99 does not exist: a hook call would halt.
  for (const shape& s : shapes()) {
    const fatal_result r = run_fatal([&s] {
      xblock_call x(s.x);
      x.iparm[2] = 99;
      for (int k = 0; k < s.n + s.m; k++) x.vr[static_cast<size_t>(k)] = 5.0;
      x.one_time();
      for (int matrix : {0, 1}) {
        x.flags.x_matrix = matrix;
        x.init_guess();
      }
      for (int j = 0; j < s.m; j++)
        if (x.vr[static_cast<size_t>(s.n + j)] != 0.0) halt_run();
      if (s.g != nullptr) {
        block_call g(s.g);
        g.iparm[2] = 99;
        for (int k = 0; k < s.n + s.m; k++) g.vr[static_cast<size_t>(k)] = 5.0;
        g.one_time();
        g.init_guess();
        for (int j = 0; j < s.m; j++)
          if (g.vr[static_cast<size_t>(s.n + j)] != 0.0) halt_run();
      }
    });
    EXPECT_EQ(r.exit_status, 0) << s.n << "_" << s.m << ": " << r.output;
    EXPECT_EQ(r.output, "");
  }
}

TEST(UserFunctions, XBlockCallsTheHookInOtherPasses) {
  // The output-quantity pass runs the hook and drops its outputs.
  const fatal_result r = run_fatal([] {
    xblock_call x(x_user_function_1_1);
    x.iparm[2] = 99;
    x.flags.outvar_prm = T;
    x.call();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "user_function: Check n_given. Halting...\n");
}

TEST(UserFunctions, EveryShapeHasOneRowPerOutput) {
  // Function 1 of the user module: y0 = 0.5 r0 x0 + r1 (iparm[0] = 0); the
  // other outputs are 0.
  for (const shape& s : shapes()) {
    const std::string name = std::to_string(s.n) + "_" + std::to_string(s.m);
    xblock_call x(s.x);
    x.iparm[2] = 1;
    x.rparm[0] = 4.0;
    x.rparm[1] = 1.0;
    for (int k = 0; k < s.n; k++) x.vr[static_cast<size_t>(k)] = 3.0 + k;
    x.evaluate();
    EXPECT_EQ(x.vr[static_cast<size_t>(s.n)], 7.0) << name;
    for (int j = 1; j < s.m; j++) EXPECT_EQ(x.vr[static_cast<size_t>(s.n + j)], 0.0) << name;
    for (int j = 0; j < s.m; j++) x.vr[static_cast<size_t>(s.n + j)] = 1.0;
    x.alg();
    EXPECT_EQ(x.fh[0], 1.0 - 7.0) << name;
    for (int j = 0; j < s.m; j++) {
      EXPECT_EQ(x.fh[static_cast<size_t>(j)], j == 0 ? -6.0 : 1.0) << name;
      for (int k = 0; k < s.n + s.m; k++)
        EXPECT_EQ(x.dfdvr(j, k), k == s.n + j ? 1.0 : 0.0) << name << " " << j << " " << k;
    }
    if (s.g == nullptr) continue;
    block_call g(s.g);
    g.iparm[2] = 1;
    g.rparm[0] = 4.0;
    g.rparm[1] = 1.0;
    for (int k = 0; k < s.n + s.m; k++) g.vr[static_cast<size_t>(k)] = x.vr[static_cast<size_t>(k)];
    g.matrix(block_call::startup);
    for (int j = 0; j < s.m; j++) {
      EXPECT_EQ(g.f[static_cast<size_t>(j)], x.fh[static_cast<size_t>(j)]) << name;
      for (int k = 0; k < s.n + s.m; k++) EXPECT_EQ(g.dfdvr(j, k), x.dfdvr(j, k)) << name;
    }
  }
}

TEST(UserFunctions, QuotientGuard) {
  // |x1| = 1e-10: 0 in the matrix passes, x0/x1 in the x block's initial
  // guess and serial evaluation.
  block_call g(g_pstprc_div2);
  g.vr[0] = 2.0;
  g.vr[1] = 1e-10;
  g.vr[2] = 3.0;
  g.matrix(block_call::trns);
  EXPECT_EQ(g.f[0], 3.0);
  EXPECT_EQ(g.dfdvr(0, 2), 1.0);
  g.vr[1] = -4.0;
  g.matrix(block_call::dc);
  EXPECT_EQ(g.f[0], 3.5);
  g.init_guess();
  EXPECT_EQ(g.vr[2], 0.0);

  xblock_call x(x_pstprc_div2);
  x.vr[0] = 2.0;
  x.vr[1] = 1e-10;
  x.vr[2] = 3.0;
  x.alg();
  EXPECT_EQ(x.fh[0], 3.0);
  EXPECT_EQ(x.dfdvr(0, 2), 1.0);
  EXPECT_EQ(x.dfdvr(0, 0), 0.0);
  x.evaluate();
  EXPECT_DOUBLE_EQ(x.vr[2], 2e10);
  x.vr[2] = 0.0;
  x.init_guess();
  EXPECT_DOUBLE_EQ(x.vr[2], 2e10);
  x.vr[1] = 5e-11;
  x.evaluate();
  EXPECT_EQ(x.vr[2], 0.0);
}

TEST(UserFunctions, XChainFollowsTheHookOverTime) {
  // A user-function block between driven inputs, in both modes: its
  // outputs switch at rparm[0] = 1 s.
  run_folder rf;
  install_x_library(rf);
  for (bool matrix : {false, true}) {
    xblock_chain c;
    c.drive("a", [](double t) { return 1.0 + t; });
    c.drive("b", [](double) { return -2.0; });
    const int u = c.add("user_function_2_2", {"a", "b", "p", "q"});
    use_function_5(c.block(u).iparm, c.block(u).rparm);
    c.start(0.0, 2.0, matrix);
    EXPECT_EQ(c.value("p"), 0.0);
    c.run(2.0, 0.25, [&c] {
      const double t = c.time();
      EXPECT_NEAR(c.value("p"), t <= 1.0 ? 1.0 + t : 0.0, 1e-12) << t;
      EXPECT_NEAR(c.value("q"), t <= 1.0 ? 0.0 : -2.0, 1e-12) << t;
    });
  }
}

}  // namespace xblock_user_functions_test_file
