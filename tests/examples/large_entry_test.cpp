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
#include <vector>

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

// The 501 rows of an RC step response: the output at every time within
// 3.2e-6 of 1 - exp(-t/RC), RC = 1 ms.
void expect_rc_rows(const rows& out) {
  ASSERT_EQ(out.size(), 501u);
  for (const std::vector<double>& row : out) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[1], 1 - std::exp(-row[0] / 1e-3), 3.2e-6) << "t = " << row[0];
  }
}

void expect_rc_step(const std::string& entry) {
  run_folder rf;
  const run_result r =
      run_with_entry(rf, "eels.aux", "ece_all.lst", "rbank.ece", entry,
                     replaced(example("rc_lowpass"), "eelement type=r name=R1 p=in n=out r=1k",
                              "eelement type=rbank name=R1 p=in n=out"));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/rc_trz.dat");
  ASSERT_NO_FATAL_FAILURE(expect_rc_rows(out));
  EXPECT_NEAR(out.back()[0], 5e-3, 1e-12);
}

TEST(LargeEntry, FourHundredResistorsInParallel) {
  expect_rc_step(bank(400));
}

TEST(LargeEntry, FourHundredResistorsInSeries) {
  expect_rc_step(chain(400));
}

// The entry name with main nodes p and n, the auxiliary nodes aux, the
// main variable gate when gated, and body as its DC part.
std::string entry(const std::string& name, bool gated, const std::string& body,
                  const std::string& aux = "") {
  std::string l = lists;
  if (gated) l = replaced(l, "main_var:", "main_var: gate");
  return "\nece xx " + name + " allow_ac no\nbegin_dc\nmainnodes: p n\nauxnodes: " + aux + "\n" +
         l + body + tail;
}

// n statements, the k-th (1 ... n) made by line(k).
template <class Line>
std::string lines_of(int n, Line line) {
  std::string s;
  for (int k = 1; k <= n; k++) s += line(k) + "\n";
  return s;
}

// n gated switches of n kOhm closed, open as good as never.
std::string switches(int n, int r_kohm) {
  return lines_of(n, [r_kohm](int k) {
    return "ebe type=switch_g1 name=S" + std::to_string(k) +
           " p=p n=n gate=gate r_on=" + std::to_string(r_kohm) + "k r_off=1e30";
  });
}

// The run of examples/rc_lowpass with its resistor made of the entry rbank
// of listed (one file name a line) and text, held closed by a gate at 1.
void expect_gated_rc_step(const std::string& listed, const std::string& text) {
  run_folder rf;
  const std::string circuit =
      replaced(replaced(example("rc_lowpass"), "eelement type=r name=R1 p=in n=out r=1k",
                        "eelement type=rbank name=R1 p=in n=out gate=g"),
               "begin_circuit", "begin_circuit\n   gelement type=const name=G y=g k=1 c=1");
  const run_result r = run_with_entry(rf, "eels.aux", "ece_all.lst", listed, text, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  expect_rc_rows(read_rows(rf.path() + "/run/rc_trz.dat"));
}

// 101 switches closed by one gate: past the 100 variable places the
// instances of the library once had. 101 of 101 kOhm make the 1 kOhm.
TEST(LargeEntry, HundredAndOneSwitchesOnOneGate) {
  expect_gated_rc_step("rbank.ece", entry("rbank", true, switches(101, 101)));
}

// The same 102 switches in two copies of an entry of 51, each copy's
// gate the caller's.
TEST(LargeEntry, TwoCopiesOfFiftyOneSwitchesOnOneGate) {
  expect_gated_rc_step("inner.ece\nrbank.ece", entry("inner", true, switches(51, 102)) +
                                                   entry("rbank", true,
                                                         "callece inner p p n n gate gate\n"
                                                         "callece inner p p n n gate gate\n"));
}

// 64 sources of 1/(64 kOhm) v(p, n) from p to n, 128 independent nodes
// (the old store held 100), and 101 sources of the current of a sense
// branch of 102 kOhm (a resistor and an ammeter), 101 independent
// branches: either is 1 kOhm.
TEST(LargeEntry, SixtyFourVoltageControlledSources) {
  expect_rc_step(entry("rbank", false, lines_of(64, [](int k) {
                         return "ebe type=vccs name=X" + std::to_string(k) +
                                " p=p n=n cp=p cn=n g=15.625u";
                       })));
}

TEST(LargeEntry, HundredAndOneCurrentControlledSources) {
  const std::string sense = "ebe type=r name=Rs p=p n=m r=102k\nebe type=ammeter name=A p=m n=n\n";
  expect_rc_step(entry("rbank", false,
                       sense + lines_of(101,
                                        [](int k) {
                                          return "ebe type=cccs name=F" + std::to_string(k) +
                                                 " p=p n=n k=1 b=A";
                                        }),
                       "m"));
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

// The dce entry dchain: n inverters of 1 ns each from a to y through n - 1
// auxiliary nodes.
std::string dce_chain(int n) {
  std::string s = "dce name=dchain\nmainnodes: a y\nauxnodes:";
  for (int k = 1; k < n; k++) s += " m" + std::to_string(k);
  s += "\nanalog_nodes:\noutvar:\niparms:\nsparms:\nrparms:\nrparms_derived:\nstparms:\nigparms:\n";
  for (int k = 1; k <= n; k++) {
    const std::string in = k == 1 ? "a" : "m" + std::to_string(k - 1);
    const std::string out = k == n ? "y" : "m" + std::to_string(k);
    s += "dbe type=not in1=" + in + " out=" + out + " delay_fall=1n delay_rise=1n st_code=0\n";
  }
  return s + "enddce\n";
}

// 301 inverters in one entry, past the 300 instances, 500 instance nodes
// and 50 auxiliary nodes its stores once held, driven by a clock of period
// 2 us that is high first. Once the start has rippled through (by 301 ns),
// y is the inverse of the clock 301 ns late: it changes only at 1.301,
// 2.301 and 3.301 us.
TEST(LargeEntry, ThreeHundredAndOneInvertersInAChain) {
  run_folder rf;
  const run_result r = run_with_entry(rf, "dels.aux", "dce_all.lst", "dchain.dce", dce_chain(301),
                                      "title: a long chain of inverters\n"
                                      "begin_circuit\n"
                                      "   delement type=clock name=CLK clk=clk t_phase1=1u "
                                      "t_phase0=1u\n"
                                      "   delement type=dchain name=G a=clk y=y\n"
                                      "   outvar: clk=dvar_of_clk y=dvar_of_y\n"
                                      "end_circuit\n"
                                      "begin_solve\n"
                                      "   solve_type trns\n"
                                      "   method: t_end=4u delt_const=0.1u trapezoidal=yes "
                                      "offset_dgtl=0\n"
                                      "   begin_output\n"
                                      "      filename bits.dat\n"
                                      "      variables: clk y\n"
                                      "   end_output\n"
                                      "end_solve\n"
                                      "end_cf\n");
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/bits.dat");
  ASSERT_FALSE(out.empty());
  std::vector<double> changes;
  for (size_t k = 1; k < out.size(); k++) {
    ASSERT_EQ(out[k].size(), 3u);
    if (out[k][0] > 0.302e-6 && out[k][2] != out[k - 1][2]) changes.push_back(out[k][0]);
  }
  ASSERT_EQ(changes.size(), 3u);
  for (size_t k = 0; k < 3; k++) EXPECT_NEAR(changes[k], (k + 1.301) * 1e-6, 1e-15) << k;
  // Between the changes y is the inverse of the clock 301 ns before.
  for (const std::vector<double>& row : out) {
    const double t = row[0] - 0.301e-6;
    if (t < 1e-9 || std::fabs(t - std::round(t / 1e-6) * 1e-6) < 1e-12) continue;
    const double clk_then = std::fmod(t, 2e-6) < 1e-6 ? 1 : 0;
    EXPECT_EQ(row[2], 1 - clk_then) << "t = " << row[0];
  }
}

}  // namespace

}  // namespace large_entry_test_file
