// A halt of the x system's elimination on a failed pivot names, after its
// own lines, the x variable or block quantity of that column, as the real
// system's halts name a node or variable.
#include <gtest/gtest.h>

#include <string>

#include "examples_util.h"

namespace x_pivot_names_test_file {

namespace {

using namespace examples_test;

// A source charging C1 through R1, and two sources of 1 V and 2 V in
// parallel on node c: the split of their current is undetermined.
const char* const kParallelSources =
    "title: x network with two sources in parallel\n"
    "begin_circuit\n"
    "   x_refnode 0\n"
    "   xelement type=e_vsrcdc name=V1 p=a n=0 v=1\n"
    "   xelement type=e_r name=R1 p=a n=b r=1k\n"
    "   xelement type=e_c name=C1 p=b n=0 c=1u\n"
    "   xelement type=e_vsrcdc name=V2 p=c n=0 v=1\n"
    "   xelement type=e_vsrcdc name=V3 p=c n=0 v=2\n"
    "   outvar: y=xvar_of_b\n"
    "end_circuit\n"
    "begin_solve\n"
    "   solve_type trns\n"
    "   initial_sol initialize\n"
    "   method: t_end=1m delt_const_x=10u forward_euler=yes x_eval_serial=no\n"
    "   begin_output\n"
    "      filename out.dat\n"
    "      variables: y\n"
    "   end_output\n"
    "end_solve\n"
    "end_cf\n";

TEST(XPivotNames, TheUndeterminedSourceCurrentIsNamed) {
  run_folder rf;
  const run_result r = run_circuit(rf, kParallelSources);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string line = "x_solve_jac: the pivot that failed is that of ";
  const size_t at = r.torvel.output.find(line);
  ASSERT_NE(at, std::string::npos) << r.torvel.output;
  const std::string named = r.torvel.output.substr(at + line.size());
  // Which of the two is left undetermined depends on the pivot order.
  EXPECT_TRUE(named.rfind("a block current of V2\n", 0) == 0 ||
              named.rfind("a block current of V3\n", 0) == 0)
      << r.torvel.output;
}

// R2 between c and d is a piece of the network on its own: nothing ties
// its nodes to the rest, and the threshold count finds a node row with no
// entry left. The halt opens with the floating nodes, which stand for the
// elimination's own lines, and the row is named by the equation it stands
// for.
TEST(XPivotNames, AFloatingPieceNamesTheNodeRowLeftEmpty) {
  run_folder rf;
  std::string circuit = kParallelSources;
  circuit = replaced(circuit,
                     "   xelement type=e_vsrcdc name=V2 p=c n=0 v=1\n"
                     "   xelement type=e_vsrcdc name=V3 p=c n=0 v=2\n",
                     "   xelement type=e_r name=R2 p=c n=d r=1k\n");
  const run_result r = run_circuit(rf, circuit);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string tail =
      "x_solve_jac: nodes c, d float: no element ties them to the reference node\n"
      "  Connect each to the rest of the circuit: one resistor, capacitor or voltage\n"
      "  source of any value is enough (an inductor, a current source or a meter is not).\n"
      "  Halting...\n"
      "x_solve_jac: the row that failed is that of the currents at x node d (blocks on it: R2)\n";
  const std::string& out = r.torvel.output;
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

}  // namespace

}  // namespace x_pivot_names_test_file
