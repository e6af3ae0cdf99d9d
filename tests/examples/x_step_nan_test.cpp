// The x step inside the implicit transient of an x-mixed circuit: a value
// that is not a number, or infinite, halts the run at the x step that makes
// it, naming which, with the same lines as the x-only loops, instead of
// reaching the result file or the electrical network's Newton iteration.
#include <gtest/gtest.h>

#include <string>

#include "examples_util.h"

namespace x_step_nan_test_file {

namespace {

using namespace examples_test;

// 1e308 + 1e308 sin(wt) overflows at once; the lag behind it is infinite
// after a forward Euler step, and the methods that take the difference of
// two such slopes turn it into a NaN. used_by: what reads the lag's output.
std::string x_mixed_circuit(const std::string& used_by, const std::string& method) {
  return "title: x source overflowing in an x-mixed circuit\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   xelement type=srcac name=S1 y=u a=1e308 offset=1e308 f=1k\n"
         "   xelement type=lag_1 name=L1 x=u y=w tau=1m\n" +
         used_by +
         "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=gx\n"
         "   eelement type=r name=R1 p=a n=b r=1k\n"
         "   eelement type=c name=C1 p=b n=0 c=0.5u\n"
         "   outvar: vb=nodev_of_b\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: t_end=1m delt_const=1u delt_max=1u delt_const_x=10u back_euler=yes " +
         method +
         "\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: vb\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The lag reaches a control variable that drives nothing; a constant sets
// the source.
const char* const kBeside =
    "   gelement type=xtog name=XG x=w y=gy\n"
    "   gelement type=const name=GK y=gx c=1\n";

struct nan_case {
  const char* label;
  const char* used_by;  // the lag drives the source through xtog, or nothing does
  const char* method;
  const char* found;  // what the halt names
};

const nan_case nan_cases[] = {
    {"drives_the_source_rk4", "   gelement type=xtog name=XG x=w y=gx\n", "RK4=yes", "NaN"},
    {"drives_the_source_feuler", "   gelement type=xtog name=XG x=w y=gx\n", "forward_euler=yes",
     "inf"},
    {"beside_the_network_heun", kBeside, "Heun=yes", "NaN"},
    {"beside_the_network_meuler", kBeside, "modified_euler=yes", "NaN"},
};

class XStepNan : public ::testing::TestWithParam<nan_case> {};

TEST_P(XStepNan, HaltsAtTheXStep) {
  const nan_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, x_mixed_circuit(c.used_by, c.method));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string halt =
      non_finite_lines("solve_trns_x_onestep", c.found) + "  time=1e-05\n  Halting...\n";
  EXPECT_NE(r.torvel.output.find(halt), std::string::npos) << r.torvel.output;
  const std::string out = read_text(rf.path() + "/run/out.dat");
  EXPECT_EQ(out.find("nan"), std::string::npos);
  EXPECT_EQ(out.find("inf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Circuits, XStepNan, ::testing::ValuesIn(nan_cases),
                         [](const ::testing::TestParamInfo<nan_case>& i) {
                           return std::string(i.param.label);
                         });

}  // namespace

}  // namespace x_step_nan_test_file
