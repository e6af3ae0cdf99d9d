// Inputs the circuit-file format takes without a word of its own: a
// global parameter given twice, and output statements beyond the fiftieth,
// which are left for the check of the circuit block to refuse.
#include <gtest/gtest.h>

#include <string>

#include "examples_util.h"

namespace quiet_inputs_test_file {

namespace {

using namespace examples_test;

// 10 V over rtop and 5 Ohm: vout = 50 / (rtop + 5).
std::string divider(const std::string& globals, const std::string& block = "") {
  return "title: divider\n" + globals +
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=10\n"
         "   eelement type=r name=R1 p=in n=out r=rtop\n"
         "   eelement type=r name=R2 p=out n=0 r=5\n"
         "   outvar: vout=nodev_of_out\n" +
         block +
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type dc\n"
         "   begin_output\n"
         "      filename d.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

struct twice_case {
  const char* what;
  const char* globals;
  double vout;
};

// Every look-up finds a name's first parameter; a later one of that name
// changes nothing.
TEST(GlobalParameters, ANameGivenTwiceReadsItsFirstValue) {
  const twice_case cases[] = {
      {"one line", "greal rtop=5 rtop=45\n", 5.0},
      {"two lines", "greal rtop=45\ngreal rtop=5\n", 1.0},
      {"through an expression", "greal a=15 rtop=$((a)+(5)) a=1000\n", 2.0},
  };
  for (const twice_case& c : cases) {
    run_folder rf;
    const run_result r = run_circuit(rf, divider(c.globals), 60);
    ASSERT_TRUE(r.ok()) << c.what << "\n" << r.log();
    const rows d = read_rows(rf.path() + "/run/d.dat");
    ASSERT_EQ(d.size(), 1u) << c.what;
    ASSERT_FALSE(d[0].empty()) << c.what;
    EXPECT_NEAR(d[0].back(), c.vout, 1e-9) << c.what;
  }
}

// Fifty output statements are read; a fifty-first is left unconsumed and
// the run stops on it as an illegal statement of the circuit block.
TEST(OutputStatements, TheFiftyFirstIsAnIllegalStatement) {
  std::string fifty;
  for (int k = 0; k < 50; ++k) fifty += "   output error1\n";
  {
    run_folder rf;
    const run_result r = run_circuit(rf, divider("greal rtop=5\n", fifty), 60);
    EXPECT_TRUE(r.ok()) << r.log();
  }
  for (const char* last : {"   output error2\n", "   output no_such_word\n"}) {
    run_folder rf;
    const run_result r = run_circuit(rf, divider("greal rtop=5\n", fifty + last), 60);
    const fatal_result& end = r.prepare.exit_status != 0 ? r.prepare : r.torvel;
    EXPECT_EQ(end.exit_status, 1) << r.log();
    const std::string tail =
        "ccmain: illegal statement in circuit section?\n"
        "  Check line starting with: output\n"
        "  Halting...\n"
        "   at line 59 of .tvlaux/cct.in, the copy of ../circuit.in\n";
    ASSERT_GE(end.output.size(), tail.size()) << r.log();
    EXPECT_EQ(end.output.substr(end.output.size() - tail.size()), tail) << r.log();
  }
}

}  // namespace

}  // namespace quiet_inputs_test_file
