// The facts of a built circuit that the section rules read, and the Newton
// method type from the circuit's linearity flags.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cct_class.h"
#include "constants_class.h"
#include "ebes_class.h"
#include "dbeu_class.h"
#include "ebeu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "run_folder.h"
#include "solve_class.h"
#include "xbeu_class.h"

namespace circuit_facts_test_file {

namespace {

std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The template libraries of the template tests: electrical c_test (0),
// vsrc_test (1, without allow_ssw), ground_dummy_1 (2); control integ (0,
// without allow_ssw), lim (1), src_blk (2).
struct lib_env {
  run_folder rf;
  constants_class c;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<gbes_class> gbes;
  lib_env() {
    rf.write(".tvlaux/ebes.aux", source_file("tests/templates/fixtures/ebes_basic.aux"));
    rf.write(".tvlaux/gbes.aux", source_file("tests/templates/fixtures/gbes_basic.aux"));
    c.program_mode = 3;
    ebes.reset(new ebes_class(F, &c));
    testing::internal::CaptureStdout();  // the control reader traces derived parameters
    gbes.reset(new gbes_class(F, &c));
    testing::internal::GetCapturedStdout();
  }
};

TEST(CircuitFacts, FromTheNumberedCircuit) {
  lib_env lib;
  cct_class cct;
  cct.flag_linear = 1;
  cct.flag_reset = 1;
  cct.flag_x_cct = 1;
  cct.n_eelu = 4;
  cct.n_delu = 2;
  ebeu_class ebeu;
  ebeu.n = 3;
  ebeu.i_ebes = {0, 2, 0};
  gbeu_class gbeu;
  gbeu.n = 2;
  gbeu.i_gbes = {1, 2};
  dbeu_class dbeu;
  dbeu.n = 2;
  xbeu_class xbeu;
  auto gather = [&] {
    return gather_circuit_facts(&cct, lib.ebes.get(), lib.gbes.get(), &ebeu, &gbeu, &dbeu, &xbeu);
  };
  circuit_facts f = gather();
  EXPECT_EQ(f.linear, 1);
  EXPECT_EQ(f.reset, 1);
  EXPECT_EQ(f.x_cct, 1);
  EXPECT_EQ(f.n_eelu, 4);
  EXPECT_EQ(f.n_ebeu, 3);
  EXPECT_EQ(f.n_gbeu, 2);
  EXPECT_EQ(f.n_dbeu, 2);
  EXPECT_TRUE(f.no_ssw_ebe.empty());
  EXPECT_TRUE(f.no_ssw_gbe.empty());
  ebeu.i_ebes = {0, 1, 1};
  gbeu.i_gbes = {2, 0};
  f = gather();
  EXPECT_EQ(f.no_ssw_ebe, "vsrc_test");
  EXPECT_EQ(f.no_ssw_gbe, "integ");

  // The x blocks and their integrators come from the x instance records.
  EXPECT_EQ(f.n_xbeu, 0);
  cct.n_xelu = 1;
  xbeu.n = 3;
  xbeu.n_integ = 2;
  f = gather();
  EXPECT_EQ(f.n_xelu, 1);
  EXPECT_EQ(f.n_xbeu, 3);
  EXPECT_EQ(f.n_xbeu_integ, 2);
}

TEST(CircuitFacts, MethodTypeFromLinearityFlags) {
  cct_class cct;
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->newton.flag_chk_spice = 1;
  cct.flag_linear = 1;
  s->define_method_type(&cct);
  EXPECT_EQ(s->method_linear, 1);
  cct.flag_linear = 0;
  s->define_method_type(&cct);
  EXPECT_EQ(s->method_newton, 1);
  cct.flag_x_linear = 1;
  s->x_define_method_type(&cct);
  EXPECT_EQ(s->x_method_linear, 1);
}

}  // namespace

}  // namespace circuit_facts_test_file
