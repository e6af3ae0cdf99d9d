// The implicit transient on circuits with closed-form answers: exact
// discrete recursions, orders of convergence, step control, landing on
// break times and on t_end, and the halting paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fatal.h"
#include "trns_fixture.h"

namespace {

using trns_test::trns_env;

const double kTau = 1e-3;  // 1 kOhm, 1 uF; 1 mH, 1 Ohm

std::string rc_circuit(const std::string& source) {
  return "refnode 0\n" + source +
         "eelement type=r name=R1 p=in n=out r=1k\n"
         "eelement type=c name=C1 p=out n=0 c=1u\n"
         "outvar: vout nodev_of_out\n";
}

std::string section(const std::string& method) {
  return "solve_type trns\nmethod: " + method +
         "\nbegin_output\nfilename out.dat\nvariables: vout\nend_output\n";
}

TEST(SolveTrns, BackwardEulerRcIsTheExactRecursion) {
  const double h = kTau / 100;
  trns_env e(rc_circuit("eelement type=vsrcdc name=V1 p=in n=0 v=1\n"),
             section("t_end 1m delt_const 10u back_euler yes"), {"r", "c", "vsrcdc"});
  e.run_trns();
  const auto rows = e.table("out.dat");
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows[0][0], 0.0);
  EXPECT_EQ(rows[0][1], 0.0);
  for (size_t k = 1; k < 100; k++) {
    const double expected = 1.0 - std::pow(1.0 + h / kTau, -static_cast<double>(k));
    EXPECT_NEAR(rows[k][1], expected, 1e-12 * expected) << k;
  }
  // The last step ends time_epsilon past t_end, and is one step of its own
  // length.
  EXPECT_DOUBLE_EQ(rows[100][0], 1e-3 + 1e-13);
  const double h_last = rows[100][0] - rows[99][0];
  EXPECT_NEAR(rows[100][1], (rows[99][1] + h_last / kTau) / (1.0 + h_last / kTau), 1e-12);
}

}  // namespace
