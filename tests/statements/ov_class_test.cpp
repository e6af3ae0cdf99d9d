// Output variables: the outvar: pairs of the circuit block, the clash
// warning and the reports of malformed pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit_file.h"
#include "fatal.h"
#include "gprm_class.h"
#include "ov_class.h"
#include "run_folder.h"

namespace ov_class_test_file {

namespace {

const char* const kFile = ".tvlaux/cct.in";

std::string circuit(const std::string& globals, const std::string& block) {
  return "title: outvars\n" + globals + "begin_circuit\n" + block +
         "end_circuit\n"
         "begin_solve\n   solve_type=dc\n   outvar: late x_of_y\nend_solve\n"
         "end_cf\n";
}

fatal_result read_fatal(const std::string& globals, const std::string& block) {
  run_folder rf;
  rf.write(kFile, circuit(globals, block));
  return run_fatal([] {
    circuit_file cf(kFile);
    gprm_class g(cf);
    ov_class ov(cf, g);
  });
}

TEST(Ov, NoOutvars) {
  run_folder rf;
  rf.write(kFile, circuit("", "   eelement type=r name=r1 p=a n=0 r=1\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  ov_class ov(cf, g);
  EXPECT_EQ(ov.n, 0);
  EXPECT_TRUE(ov.name.empty());
  EXPECT_TRUE(ov.flag.empty());
  EXPECT_EQ(ov.n_ov_prm_ebeu, 0);
}

TEST(Ov, PairsInFileOrderInsideTheBlockOnly) {
  run_folder rf;
  rf.write(kFile, circuit("",
                          "   outvar: vout volt_of_out il i_of_lx\n"  // line 2
                          "   eelement type=r name=r1 p=a n=0 r=1\n"
                          "   outvar:\n"  // line 4: nothing
                          "   outvar: p_r1 pwr_elec_of_r1\n"
                          "+  n_x nodev_of_a_of_b\n"));  // first "_of_" splits
  circuit_file cf(kFile);
  gprm_class g(cf);
  ov_class ov(cf, g);
  ASSERT_EQ(ov.n, 4);
  EXPECT_EQ(ov.name, (std::vector<std::string>{"vout", "il", "p_r1", "n_x"}));
  EXPECT_EQ(ov.ovl, (std::vector<std::string>{"volt", "i", "pwr_elec", "nodev"}));
  EXPECT_EQ(ov.ovr, (std::vector<std::string>{"out", "lx", "r1", "a_of_b"}));
  EXPECT_EQ(ov.flag, std::vector<int>(4, 0));
  EXPECT_EQ(ov.i_beu, std::vector<int>(4, 0));
  EXPECT_EQ(ov.gme_flag, std::vector<int>(4, 0));
  EXPECT_EQ(ov.ov_prm_xbeu, std::vector<int>(4, 0));
  EXPECT_EQ(ov.i_gelu_pstprc, std::vector<int>(4, -1));

  EXPECT_EQ(cf.line_used[2], 1);
  EXPECT_EQ(cf.line_used[3], 0);  // the element statement is left to its reader
  EXPECT_EQ(cf.line_used[4], 1);
  EXPECT_EQ(cf.line_used[5], 1);
  // The outvar: line of the solve section is not read here.
  EXPECT_EQ(cf.line_used[cf.n_begin_solve[0] + 2], 0);
}

TEST(Ov, NameOfAGlobalRealIsWarnedAndAccepted) {
  fatal_result r = read_fatal("greal vout=1 g2=2\n", "   outvar: vout volt_of_out g3 v_of_x\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "ov_class: an outvar name is clashing\n"
            "   with a global (real) parameter name.\n"
            "   outvar name is vout\n");
}

TEST(Ov, MalformedPairsHalt) {
  fatal_result r = read_fatal("", "   outvar: vout volt_out\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "find_sub_word: _of_ was not found.\n"
            "Message from calling routine:\n"
            "ov_class: _of_ not found, check circuit file\n"
            "   at line 3 of .tvlaux/cct.in: outvar: vout\n");

  r = read_fatal("", "   outvar: vout volt_of_out il\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "get_word: line 3 of .tvlaux/cct.in holds 4 words, no word 5 (the value after il). "
            "Halting..\n");
}

}  // namespace

}  // namespace ov_class_test_file
