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

// The run of circuit with the shipped library and one more entry: its
// text appended to the library file aux (e.g. "eels.aux"), its file name
// (e.g. "rbank.ece") to the list lst.
run_result run_with_entry(const run_folder& rf, const std::string& aux, const std::string& lst,
                          const std::string& listed, const std::string& entry,
                          const std::string& circuit) {
  const std::string lib = rf.path() + "/library";
  std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                        std::filesystem::copy_options::recursive);
  rf.write("library/" + aux, rf.read("library/" + aux) + entry);
  rf.write("library/" + lst, rf.read("library/" + lst) + listed + "\n");
  setenv("TORVEL_LIBRARY", lib.c_str(), 1);
  const run_result r = run_circuit(rf, circuit);
  unsetenv("TORVEL_LIBRARY");
  return r;
}

void expect_rc_step(const std::string& entry) {
  run_folder rf;
  const run_result r =
      run_with_entry(rf, "eels.aux", "ece_all.lst", "rbank.ece", entry,
                     replaced(example("rc_lowpass"), "eelement type=r name=R1 p=in n=out r=1k",
                              "eelement type=rbank name=R1 p=in n=out"));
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

// The gce entry gsum: n weighted sums chained through n - 1 auxiliary
// variables, a1 = x and ak = a(k-1) + k x, so that y = an = n (n + 1) / 2 x.
std::string gce_chain(int n) {
  std::string s = "\ngce t gsum allow_ac no\nbegin_dc\nmainvars: x y\nauxvars:";
  for (int k = 1; k < n; k++) s += " a" + std::to_string(k);
  s += "\nxvars:\noutvar: y=var_of_y\nbias:\nstparms:\nigparms:\niparms:\nsparms:\nrparms:\n"
       "rparms_derived:\ngbe type=sum_2 x0=x x1=x y=a1 k0=1 k1=0\n";
  for (int k = 2; k <= n; k++) {
    const std::string out = k == n ? "y" : "a" + std::to_string(k);
    s += "gbe type=sum_2 x0=a" + std::to_string(k - 1) + " x1=x y=" + out +
         " k0=1 k1=" + std::to_string(k) + "\n";
  }
  return s + "end_dc\nC: compiled\nendC\nbegin_ac\noutvar_ac:\nend_ac\nendgce\n";
}

// 301 control blocks in one entry, past the 300 blocks, 200 block
// variables and 50 auxiliary variables its stores once held: the sums are
// exact in doubles, so y = 301 * 302 / 2 * 2 = 90902 to every digit.
TEST(LargeEntry, ThreeHundredAndOneControlBlocksInAChain) {
  run_folder rf;
  const run_result r = run_with_entry(rf, "gels.aux", "gce_all.lst", "gsum.gce", gce_chain(301),
                                      "title: a long chain of sums\n"
                                      "begin_circuit\n"
                                      "   gelement type=const name=X y=x k=1 c=2\n"
                                      "   gelement type=gsum name=G x=x y=y\n"
                                      "   outvar: y=var_of_y\n"
                                      "end_circuit\n"
                                      "begin_solve\n"
                                      "   solve_type trns\n"
                                      "   method: t_end=1u delt_const=0.5u\n"
                                      "   begin_output\n"
                                      "      filename sums.dat\n"
                                      "      variables: y\n"
                                      "   end_output\n"
                                      "end_solve\n"
                                      "end_cf\n");
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/sums.dat");
  ASSERT_EQ(out.size(), 3u);
  for (const std::vector<double>& row : out) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[1], 90902.0) << "t = " << row[0];
  }
}

}  // namespace

}  // namespace large_entry_test_file
