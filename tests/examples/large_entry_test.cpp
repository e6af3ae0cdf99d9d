// One ece entry of 400 resistors in place of the 1 kOhm resistor of
// examples/rc_lowpass: 400 of 400 kOhm in parallel, and 400 of 2.5 Ohm in
// series through 399 auxiliary nodes. Either is 1 kOhm, so the output
// follows 1 - exp(-t/RC) with RC = 1 ms, as the example's own circuit does.
// The trapezoidal rule at h = 10 us lags it by (h/RC)^2 / 12 * (t/RC)
// exp(-t/RC), at most (h/RC)^2 / (12 e) = 3.07e-6 at t = RC; with the
// printed digits the results keep within 3.2e-6.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "examples_util.h"

namespace large_entry_test_file {

namespace {

using namespace examples_test;

const char* const lists =
    "outvar:\nbias:\nstparms:\nigparms:\nind_nodes:\nind_branches:\ndigital_nodes:\n"
    "main_var:\nxvar:\niparms:\nsparms:\nrparms:\nrparms_derived:\n";
const char* const tail =
    "end_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\nendece\n";

// The entry rbank: n resistors of n kOhm from p to n.
std::string bank(int n) {
  std::string s = "\nece xx rbank allow_ac no\nbegin_dc\nmainnodes: p n\nauxnodes:\n";
  s += lists;
  for (int k = 1; k <= n; k++)
    s += "ebe type=r name=X" + std::to_string(k) + " p=p n=n r=" + std::to_string(n) + "k\n";
  return s + tail;
}

// The entry rbank: n resistors of 1000/n Ohm in a chain p - m1 - ... - n.
std::string chain(int n) {
  std::string s = "\nece xx rbank allow_ac no\nbegin_dc\nmainnodes: p n\nauxnodes:";
  for (int k = 1; k < n; k++) s += " m" + std::to_string(k);
  s += "\n";
  s += lists;
  const std::string r = std::to_string(1000.0 / n);
  for (int k = 1; k <= n; k++) {
    const std::string a = k == 1 ? "p" : "m" + std::to_string(k - 1);
    const std::string b = k == n ? "n" : "m" + std::to_string(k);
    s += "ebe type=r name=X" + std::to_string(k) + " p=" + a + " n=" + b + " r=" + r + "\n";
  }
  return s + tail;
}

void expect_rc_step(const std::string& entry) {
  run_folder rf;
  const std::string lib = rf.path() + "/library";
  std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                        std::filesystem::copy_options::recursive);
  rf.write("library/eels.aux", rf.read("library/eels.aux") + entry);
  rf.write("library/ece_all.lst", rf.read("library/ece_all.lst") + "rbank.ece\n");
  setenv("TORVEL_LIBRARY", lib.c_str(), 1);
  const run_result r =
      run_circuit(rf, replaced(example("rc_lowpass"), "eelement type=r name=R1 p=in n=out r=1k",
                               "eelement type=rbank name=R1 p=in n=out"));
  unsetenv("TORVEL_LIBRARY");
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/rc_trz.dat");
  ASSERT_EQ(out.size(), 501u);
  for (const std::vector<double>& row : out) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[1], 1 - std::exp(-row[0] / 1e-3), 3.2e-6) << "t = " << row[0];
  }
  EXPECT_NEAR(out.back()[0], 5e-3, 1e-12);
}

TEST(LargeEntry, FourHundredResistorsInParallel) {
  expect_rc_step(bank(400));
}

TEST(LargeEntry, FourHundredResistorsInSeries) {
  expect_rc_step(chain(400));
}

}  // namespace

}  // namespace large_entry_test_file
