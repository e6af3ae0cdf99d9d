// Circuits of explicit (x) blocks through torvel: start-up, the section
// rules, the initial solution and, in matrix mode, the x system, which the
// dumps x_kcl.dat, x_bvd.dat and x_smat.dat show, and then their transient
// to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "examples_util.h"

namespace x_circuit_test_file {

namespace {

using namespace examples_test;

const char* const kCompleted = "TORVEL: Program completed.\n";

std::string solve_block(const std::string& method, const std::string& extra = "") {
  return "begin_solve\n   solve_type trns\n   method: " + method + "\n" + extra +
         "   begin_output\n      filename x.dat\n      variables: yi\n   end_output\n"
         "end_solve\nend_cf\n";
}

// An integrator fed back through a gain of -1: y' = -y.
std::string integrator_loop(const std::string& method, const std::string& extra = "") {
  return "title: x integrator loop\nbegin_circuit\n"
         "   xelement type=intgrtr name=I1 x=e y=y k=1 y_ig=2\n"
         "   xelement type=multscl name=M1 x=y y=e k=-1\n"
         "   outvar: yi=y_of_I1\n"
         "end_circuit\n" +
         solve_block(method, extra);
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The entries of a matrix dump ("i_row = r" lines, each followed by one
// "column value" line per entry), keyed by (row, column).
std::map<std::pair<int, int>, double> entries(const std::string& path) {
  std::map<std::pair<int, int>, double> out;
  std::istringstream in(read_text(path));
  std::string line;
  int row = -1;
  while (std::getline(in, line)) {
    if (line.rfind("i_row = ", 0) == 0) {
      row = std::stoi(line.substr(8));
      continue;
    }
    std::istringstream words(line);
    int c = 0;
    double v = 0.0;
    if (row >= 0 && words >> c >> v) out[{row, c}] = v;
  }
  return out;
}

// y' = -y from y = 2 over [0, 1] with RK4 steps of 0.1: 2 e^-1 to the
// method's error, in both modes.
TEST(XCircuit, IntegratorLoopRunsTheExplicitSolverInBothModes) {
  struct run_case {
    const char* name;
    std::string extra;
    const char* size_line;  // the x system's size line, or nullptr in plain mode
  };
  const run_case cases[] = {
      {"plain", "", nullptr},
      {"matrix", "   initial_sol initialize\n", "mat::x_set_mat_2: system matrix size is 2 x 2\n"},
  };
  for (const run_case& c : cases) {
    run_folder rf;
    std::string method = "t_end 1 delt_const_x 0.1 RK4 yes";
    if (c.size_line != nullptr) method += " x_eval_serial no";
    const run_result r = run_circuit(rf, integrator_loop(method, c.extra));
    ASSERT_EQ(r.prepare.exit_status, 0) << c.name << "\n" << r.log();
    EXPECT_EQ(r.torvel.exit_status, 0) << c.name << "\n" << r.log();
    EXPECT_TRUE(ends_with(r.torvel.output, kCompleted)) << c.name << "\n" << r.log();
    const rows out = read_rows(rf.path() + "/run/x.dat");
    ASSERT_EQ(out.size(), 11u) << c.name;
    EXPECT_NEAR(out.back()[1], 2 * std::exp(-1.0), 1e-5) << c.name;
    if (c.size_line != nullptr)
      EXPECT_NE(r.torvel.output.find(c.size_line), std::string::npos) << c.name << "\n" << r.log();
    else
      EXPECT_EQ(r.torvel.output.find("x_set_mat_2"), std::string::npos) << r.log();
  }
}

// The integrator loop's x-block rows have 3 entries (the integrator's tie
// row, the gain's output and input): a limit of 3 holds them, 2 does not.
TEST(XCircuit, TheXBlockEntryLimitHoldsExactly) {
  run_folder rf;
  const run_result r =
      run_circuit(rf, integrator_loop("t_end 1 delt_const_x 0.1 RK4 yes x_eval_serial no",
                                      "   initial_sol initialize\n"));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  const std::string tmpdim = rf.read("run/tmpdim.in");
  const size_t at = tmpdim.find("MNZ_XBCE ");
  ASSERT_NE(at, std::string::npos) << tmpdim;
  const size_t end = tmpdim.find('\n', at);
  for (int limit : {3, 2}) {
    rf.write("run/tmpdim.in",
             tmpdim.substr(0, at) + "MNZ_XBCE " + std::to_string(limit) + tmpdim.substr(end));
    const fatal_result t = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
    EXPECT_EQ(t.exit_status, limit == 3 ? 0 : 1) << limit << "\n" << t.output;
    const std::string tail =
        limit == 3 ? kCompleted
                   : "mat_class::xbce_mat_1_allocate:\n  nnz_xbce is too large. Halting...\n";
    EXPECT_TRUE(ends_with(t.output, tail)) << limit << "\n" << t.output;
  }
}

// An x block read by a control block: the implicit transient takes the
// explicit x steps, and the control block reads twice the integral of 1.
TEST(XCircuit, MixedCircuitTakesTheExplicitStep) {
  const std::string circuit =
      "title: x-mixed\nbegin_circuit\n"
      "   xelement type=const name=K1 y=u c=1\n"
      "   xelement type=intgrtr name=I1 x=u y=w k=1\n"
      "   gelement type=xtog name=G1 x=w y=g k=2\n"
      "   outvar: gi=y_of_G1\n"
      "end_circuit\n"
      "begin_solve\n   solve_type trns\n"
      "   method: t_end 1m delt_const 1u back_euler yes delt_const_x 50u forward_euler yes\n"
      "   begin_output\n      filename m.dat\n      variables: gi\n   end_output\n"
      "end_solve\nend_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 0) << r.log();
  EXPECT_NE(r.torvel.output.find("solve_trns_x_onestep"), std::string::npos) << r.log();
  const rows out = read_rows(rf.path() + "/run/m.dat");
  ASSERT_FALSE(out.empty());
  EXPECT_NEAR(out.back()[1], 2e-3, 1e-4) << r.log();
}

// Blocks with circuit nodes: a 1 V source from a to the reference node 0,
// 1 kOhm from a to b, and the star of three resistors between a, b, c.
// Nodes 0, a, b, c (x variables in that order of first use after the
// source's a and 0); the KCL rows are those of a, b, c.
TEST(XCircuit, NodeBlocksGiveTheKclAndBranchRows) {
  const std::string circuit =
      "title: x nodes\nbegin_circuit\n"
      "   x_refnode 0\n"
      "   xelement type=e_vsrcdc name=V1 p=a n=0 v=1\n"
      "   xelement type=e_r name=R1 p=a n=b r=1k\n"
      "   xelement type=e_r3y name=Y1 a=a b=b c=c r=1k\n"
      "   outvar: yi=b_of_Y1\n"
      "   output x_kcl x_bvd x_smat\n"
      "end_circuit\n" +
      solve_block("t_end 1m delt_const_x 1u forward_euler yes x_eval_serial no",
                  "   initial_sol initialize\n");
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_TRUE(ends_with(r.torvel.output, kCompleted)) << r.log();
  // Columns: currents V1 0, R1 1, Y1 2..4; block voltages V1 5, R1 6, Y1
  // 7, 8; x variables a 9, 0 10, b 11, c 12.
  EXPECT_NE(r.torvel.output.find("mat::x_set_mat_2: system matrix size is 13 x 13\n"),
            std::string::npos)
      << r.log();
  const std::string run = rf.path() + "/run/";
  const std::map<std::pair<int, int>, double> kcl = entries(run + "x_kcl.dat");
  // Rows a 0, b 1, c 2 (the reference node 0 has none), then the star's
  // row of -1s.
  const std::map<std::pair<int, int>, double> want_kcl = {
      {{0, 0}, -1.0}, {{0, 1}, -1.0}, {{1, 1}, 1.0},  {{0, 2}, -1.0}, {{1, 3}, -1.0},
      {{2, 4}, -1.0}, {{3, 2}, -1.0}, {{3, 3}, -1.0}, {{3, 4}, -1.0}};
  EXPECT_EQ(kcl, want_kcl) << read_text(run + "x_kcl.dat");
  const std::map<std::pair<int, int>, double> bvd = entries(run + "x_bvd.dat");
  // v_V1 = a - 0, v_R1 = a - b, v_ab = a - b, v_bc = b - c; last row 0 = 0.
  const std::map<std::pair<int, int>, double> want_bvd = {
      {{0, 5}, 1.0},   {{0, 9}, -1.0}, {{0, 10}, 1.0}, {{1, 6}, 1.0},  {{1, 9}, -1.0},
      {{1, 11}, 1.0},  {{2, 7}, 1.0},  {{2, 9}, -1.0}, {{2, 11}, 1.0}, {{3, 8}, 1.0},
      {{3, 11}, -1.0}, {{3, 12}, 1.0}, {{4, 10}, 1.0}};
  EXPECT_EQ(bvd, want_bvd) << read_text(run + "x_bvd.dat");
}

}  // namespace

}  // namespace x_circuit_test_file
