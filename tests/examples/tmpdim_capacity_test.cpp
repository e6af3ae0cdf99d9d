// The matrix-entry limits torvel-prepare writes into tmpdim.in are twice a
// bound on what the circuit's template instances make, plus 1000. The bound
// itself must never be too small: every example runs to the same end with
// the limits cut down to the bare bound as with the limits written.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "examples_util.h"

namespace tmpdim_capacity_test_file {

using namespace examples_test;

// tmpdim text with every MNZ_ limit v replaced by its bound (v - 1000) / 2.
std::string bare_bounds(const std::string& tmpdim, long& ebce_bound) {
  std::istringstream in(tmpdim);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.rfind("MNZ_", 0) == 0) {
      const size_t blank = line.find(' ');
      const long limit = std::stol(line.substr(blank + 1));
      const long bound = std::max(1L, (limit - 1000) / 2);
      if (line.rfind("MNZ_EBCE ", 0) == 0) ebce_bound = bound;
      line = line.substr(0, blank + 1) + std::to_string(bound);
    }
    out += line + "\n";
  }
  return out;
}

class TmpdimCapacity : public ::testing::TestWithParam<const char*> {};

TEST_P(TmpdimCapacity, TheBareEntryBoundRunsEveryExample) {
  run_folder rf;
  const run_result r = run_circuit(rf, example(GetParam()), 120);
  ASSERT_TRUE(r.ok()) << r.log();
  long ebce_bound = 0;
  rf.write("run/tmpdim.in", bare_bounds(rf.read("run/tmpdim.in"), ebce_bound));
  EXPECT_GT(ebce_bound, 0);
  const fatal_result tight = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
  EXPECT_EQ(tight.exit_status, 0) << tight.output;
  EXPECT_EQ(tight.output, r.torvel.output);
}

INSTANTIATE_TEST_SUITE_P(Examples, TmpdimCapacity,
                         ::testing::Values("rc_lowpass", "rc_ladder", "rl_step", "rlc_ring",
                                           "diode_divider", "halfwave_rectifier", "buck",
                                           "buck_closed_loop", "buck_open_loop_pwm"));

// The ladder's limit follows its size: a resistor (2 functions of 2
// dependencies) bounds 14 entries, a capacitor (7 function lines) 66.
TEST(TmpdimCapacity, TheLadderLimitIsTheBoundOfItsSections) {
  for (int n : {10, 1000}) {
    run_folder rf;
    std::string c =
        "title: ladder\nbegin_circuit\n   refnode 0\n"
        "   eelement type=vpulse name=V1 p=n0 n=0 y1=0 y2=1 t1=0 t3=1 t_rise=1n "
        "t_fall=1n\n";
    for (int k = 1; k <= n; k++) {
      c += "   eelement type=r name=R" + std::to_string(k) + " p=n" + std::to_string(k - 1) +
           " n=n" + std::to_string(k) + " r=10\n";
      c += "   eelement type=c name=C" + std::to_string(k) + " p=n" + std::to_string(k) +
           " n=0 c=1n\n";
    }
    c += "   outvar: v_last=nodev_of_n" + std::to_string(n) +
         "\nend_circuit\nbegin_solve\n   solve_type trns\n"
         "   method: t_end=20n delt_const=10n trapezoidal=yes\n   begin_output\n"
         "      filename ladder.dat\n      variables: v_last\n   end_output\nend_solve\nend_cf\n";
    const run_result r = run_circuit(rf, c, 120);
    ASSERT_TRUE(r.ok()) << r.log();
    long ebce_bound = 0;
    const std::string tight = bare_bounds(rf.read("run/tmpdim.in"), ebce_bound);
    long source_bound = ebce_bound - 80L * n;
    EXPECT_GT(source_bound, 0) << n;
    EXPECT_LT(source_bound, 100) << n;  // the pulse source alone
    rf.write("run/tmpdim.in", tight);
    const fatal_result t = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
    EXPECT_EQ(t.exit_status, 0) << t.output;
    EXPECT_EQ(t.output, r.torvel.output);
  }
}

}  // namespace tmpdim_capacity_test_file
