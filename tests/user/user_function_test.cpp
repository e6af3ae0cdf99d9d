// User functions called by number through the hook, with hand-worked
// results, the direct-torque-control table and the reports of bad numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fatal.h"
#include "user_f.h"

namespace user_function_test_file {

namespace {

// Calls function n with the given inputs and parameters; y starts at -1.
struct call {
  double x[20] = {0};
  double y[20];
  int iprm[4] = {0};
  double rprm[4] = {0};
  call() {
    for (double& v : y) v = -1.0;
  }
  void run(int n, double t = 0.0) { user_function(n, t, x, y, iprm, rprm); }
};

TEST(UserFunction, ModuleFunctions) {
  struct {
    int n;
    double x0, x1, x2;
    int iprm0;
    double r0, r1, r2;
    double y0;
  } cases[] = {
      {1, 2, 0, 0, 1, 3, 1, 0, 13.0},      // (2 * 3) * 2 + 1
      {1, 2, 0, 0, 0, 3, 1, 0, 4.0},       // (0.5 * 3) * 2 + 1
      {501, 3, 0, 0, 1, 2, 1, 0, 10.0},    // (1.5 * 2) * 3 + 1
      {501, 3, 0, 0, 0, 2, 1, 0, 2.2},     // (0.2 * 2) * 3 + 1
      {2, 3, 2, 0, 0, 0.5, 4, 2, 12.0},    // (0.5 * 4) / 1 * 3 * 2
      {3, 2, 3, 5, 0, 0.25, 4, 2, 36.0},   // 0.75 * 4 / 1 * 2 * 5 + 0.25 * 4 / 1 * 2 * 3
      {4, 3, 0.5, 4, 2, 2, 0, 0, 7.0},     // (2 * 0.5) * 4 + 3 / (2 * 0.5)
      {4, 3, 0.0099, 4, 2, 2, 0, 0, 5.0},  // |x1| < 0.01: s = 1
      {4, 3, -0.0099, 4, 2, 2, 0, 0, 5.0},
      {4, 3, 0.01, 4, 2, 2, 0, 0, 4.0 + 3.0 / (2 * 0.01)},  // at 0.01 it divides
  };
  for (auto& c : cases) {
    call k;
    k.x[0] = c.x0;
    k.x[1] = c.x1;
    k.x[2] = c.x2;
    k.iprm[0] = c.iprm0;
    k.rprm[0] = c.r0;
    k.rprm[1] = c.r1;
    k.rprm[2] = c.r2;
    k.run(c.n);
    EXPECT_DOUBLE_EQ(k.y[0], c.y0) << "function " << c.n << " x1=" << c.x1;
    EXPECT_EQ(k.y[1], -1.0);  // nothing else written
  }

  // Division by a zero parameter gives the floating-point result.
  call k;
  k.x[0] = 1;
  k.x[1] = 1;
  k.rprm[0] = 1;
  k.rprm[1] = 1;
  k.run(2);
  EXPECT_TRUE(std::isinf(k.y[0]));
}

TEST(UserFunction, MuxSwitchesAfterRprm0) {
  call k;
  k.x[0] = 5;
  k.x[1] = 7;
  k.rprm[0] = 1e-3;
  k.run(5, 1e-3);  // t equal to rprm[0] routes x[0]
  EXPECT_EQ(k.y[0], 5.0);
  EXPECT_EQ(k.y[1], 0.0);
  k.run(5, 1.5e-3);
  EXPECT_EQ(k.y[0], 0.0);
  EXPECT_EQ(k.y[1], 7.0);
}

// The switching states Sa Sb Sc by b, c' (C < 0, C = 0, C > 0) and sector 1 .. 6.
const char* const kStates[2][3][6] = {{{"001", "101", "100", "110", "010", "011"},
                                       {"000", "111", "000", "111", "000", "111"},
                                       {"010", "011", "001", "101", "100", "110"}},
                                      {{"101", "100", "110", "010", "011", "001"},
                                       {"111", "000", "111", "000", "111", "000"},
                                       {"110", "010", "011", "001", "101", "100"}}};

std::string states(const call& k) {
  std::string s;
  for (int j = 0; j < 3; ++j) s += k.y[j] == 1.0 ? '1' : (k.y[j] == 0.0 ? '0' : '?');
  return s;
}

TEST(UserFunctionDtc, SwitchingTableBySectorAndCommands) {
  // Flux and torque commands chosen to exercise the rounding: b from x[2],
  // c' from x[3].
  const double flux_cmd[2] = {0.4, 0.5};           // rounds to 0, 1
  const double torque_cmd[3] = {-0.5, -0.4, 1.7};  // rounds to -1, 0, 2
  for (int b = 0; b < 2; ++b) {
    for (int c = 0; c < 3; ++c) {
      for (int sector = 1; sector <= 6; ++sector) {
        double angle = (sector - 1) * std::acos(-1.0) / 3.0;  // the middle of the sector
        call k;
        k.x[0] = 2.0 * std::cos(angle);
        k.x[1] = 2.0 * std::sin(angle);
        k.x[2] = flux_cmd[b];
        k.x[3] = torque_cmd[c];
        k.iprm[0] = 3;
        k.run(502);
        EXPECT_EQ(states(k), kStates[b][c][sector - 1])
            << "b=" << b << " c=" << c << " sector=" << sector;
        EXPECT_NEAR(k.y[3], 2.0, 1e-12);
      }
    }
  }
}

TEST(UserFunctionDtc, OutputsAndSectorEdges) {
  call k;
  k.x[0] = 1;
  k.x[1] = 0;
  k.x[2] = 1;
  k.x[3] = 1;
  k.x[4] = 0.5;
  k.x[5] = 0.25;
  k.iprm[0] = 3;
  k.rprm[0] = 10;
  k.rprm[1] = 2;
  k.run(502);
  EXPECT_EQ(states(k), "110");  // b = 1, c' = 2, sector 1
  EXPECT_DOUBLE_EQ(k.y[3], 1.0);
  EXPECT_DOUBLE_EQ(k.y[4], 0.25 * (3 * 0.33333));
  EXPECT_DOUBLE_EQ(k.y[5], 1.0 * 5.0 - 0.5 * 2.0);
  EXPECT_DOUBLE_EQ(k.y[6], 10.0 * 0.866025404 - 0.25 * 2.0);
  EXPECT_EQ(k.y[7], 0.0);

  // No flux: m = 1e-9, c = s = 0, sector 2; b = 1 (0.5 rounds up), c' = 1.
  call z;
  z.x[2] = 0.5;
  z.x[3] = 0.4;
  z.run(502);
  EXPECT_EQ(z.y[3], 1e-9);
  EXPECT_EQ(states(z), kStates[1][1][1]);

  // c exactly at the boundaries: sectors 1 and 4 (b = 0, c' = 0 rows differ).
  for (double sign : {1.0, -1.0}) {
    call e;
    e.x[0] = sign * 0.866025404;
    e.x[1] = std::sqrt(1.0 - 0.866025404 * 0.866025404);
    e.x[3] = -1;
    e.run(502);
    ASSERT_EQ(e.y[3], 1.0);  // so that c is exactly x[0]
    EXPECT_EQ(states(e), sign > 0 ? kStates[0][0][0] : kStates[0][0][3]);
  }
}

TEST(UserFunction, UnknownNumbersHalt) {
  for (int n : {6, 7, 8, 9, 10}) {
    fatal_result r = run_fatal([n] { call().run(n); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "user_function: n_given=" + std::to_string(n) + " is not implemented. Halting..\n");
  }
  for (int n : {0, -1, 11, 500, 503}) {
    fatal_result r = run_fatal([n] { call().run(n); });
    EXPECT_EQ(r.exit_status, 1) << n;
    EXPECT_EQ(r.output, "user_function: Check n_given. Halting...\n") << n;
  }
}

}  // namespace

}  // namespace user_function_test_file
