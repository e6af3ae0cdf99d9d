// Circuits of x blocks through torvel-prepare and torvel: the section's
// pivot bounds in the x elimination, the first step of a run shorter than
// one step, a value that is not a number, the x Newton iteration's halts,
// and the refused or named faults of x circuits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace x_blocks_test_file {

namespace {

using namespace examples_test;

// dy/dt = -y, y(0) = 1.
const char* const kDecay =
    "   xelement type=intgrtr name=I1 x=u y=w y_ig=1\n"
    "   xelement type=multscl name=M1 x=w y=u k=-1\n"
    "   outvar: y=y_of_I1\n";

// 1 V onto 1 kOhm and 1 uF made of x blocks with circuit nodes (matrix
// mode): v_b = 1 - exp(-t / 1 ms).
const char* const kRc =
    "   x_refnode 0\n"
    "   xelement type=e_vsrcdc name=V1 p=a n=0 v=1\n"
    "   xelement type=e_r name=R1 p=a n=b r=1k\n"
    "   xelement type=e_c name=C1 p=b n=0 c=1u\n"
    "   outvar: y=xvar_of_b\n";

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The pivot bounds of the method card hold for the x system as they do for
// the implicit one: bounds no pivot meets halt the x elimination's first
// ordering; without them the run follows the closed form.
TEST(XElimination, TheSectionsPivotBoundsReachTheXSystem) {
  const std::string method = "t_end=1m delt_const_x=1u RK4=yes x_eval_serial=no";
  {
    run_folder rf;
    const run_result r = run_circuit(rf, x_circuit(kRc, method));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(out.size(), 1001u);
    EXPECT_NEAR(out.back()[1], 1.0 - std::exp(-1.0), 1e-6);
  }
  run_folder rf;
  const run_result r = run_circuit(rf, x_circuit(kRc, method + " zero_piv=1e30 gauss_epsln=1e30"));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  EXPECT_TRUE(has(r.torvel.output, "x_gauss_1a: val_piv=")) << r.torvel.output;
  EXPECT_TRUE(has(r.torvel.output,
                  "   Error in Gauss elimination routine.\n   Pivot is too small. Halting...\n"))
      << r.torvel.output;
}

struct short_case {
  const char* label;
  const char* method;
  double y_end;  // y(1 ms) after one step of 1 ms
};

class ShortRun : public ::testing::TestWithParam<short_case> {};

// A step longer than the whole run lands on t_end: one line after the start
// point, at t_end, with the method's value after one step of t_end.
TEST_P(ShortRun, AStepLongerThanTheRunLandsOnTheEnd) {
  const short_case& c = GetParam();
  run_folder rf;
  const run_result r =
      run_circuit(rf, x_circuit(kDecay, std::string("t_end=1m delt_const_x=2m ") + c.method));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/out.dat");
  ASSERT_EQ(out.size(), 2u) << r.log();
  EXPECT_NEAR(out.back()[0], 1e-3, 1e-12);
  EXPECT_NEAR(out.back()[1], c.y_end, 2e-7);
}

INSTANTIATE_TEST_SUITE_P(Methods, ShortRun,
                         ::testing::Values(short_case{"rk4", "RK4=yes", std::exp(-1e-3)},
                                           short_case{"forward_euler", "forward_euler=yes", 0.999},
                                           short_case{"heun", "Heun=yes", 1 - 1e-3 + 0.5e-6},
                                           short_case{"rkf45", "RKF45=yes", std::exp(-1e-3)},
                                           short_case{"bs23", "BS23=yes", std::exp(-1e-3)}),
                         [](const ::testing::TestParamInfo<short_case>& i) {
                           return std::string(i.param.label);
                         });

// A source of 1e308 + 1e308 sin(wt) overflows, and the lag behind it goes
// to an infinite value in a forward Euler step, to one that is not a number
// in the methods that combine such slopes: the run halts there, naming
// which, instead of writing lines of NaN or inf with status 0.
TEST(XNotANumber, AValueThatIsNotANumberHaltsTheExplicitLoop) {
  const std::string lines =
      "   xelement type=srcac name=S1 y=u a=1e308 offset=1e308 f=1k\n"
      "   xelement type=lag_1 name=L1 x=u y=w tau=1m\n"
      "   outvar: y=y_of_L1\n";
  const struct {
    const char* method;
    const char* found;
  } cases[] = {{"RK4=yes", "NaN"}, {"forward_euler=yes", "inf"}, {"RKF45=yes", "NaN"}};
  for (const auto& c : cases) {
    const char* method = c.method;
    run_folder rf;
    const run_result r =
        run_circuit(rf, x_circuit(lines, std::string("t_end=1m delt_const_x=2u ") + method));
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << method << "\n" << r.torvel.output;
    EXPECT_TRUE(has(r.torvel.output, non_finite_lines("", c.found) + "  time=")) << method << "\n"
                                                                                 << r.torvel.output;
    const std::string out = read_text(rf.path() + "/run/out.dat");
    EXPECT_FALSE(has(out, "nan")) << method;
    EXPECT_FALSE(has(out, "inf")) << method;
  }
}

// 5 V through 1 kOhm into an ideal x diode (0.7 V, 1 mOhm on), solved by
// the x Newton iteration in matrix mode.
const char* const kDiode =
    "   x_refnode 0\n"
    "   xelement type=e_vsrcdc name=V1 p=a n=0 v=5\n"
    "   xelement type=e_r name=R1 p=a n=b r=1k\n"
    "   xelement type=e_diode_r name=D1 p=b n=0\n"
    "   outvar: y=xvar_of_b\n";
const char* const kDiodeMethod = "t_end=1m delt_const_x=10u forward_euler=yes x_eval_serial=no";

TEST(XNewton, TheDiodeSettlesAtItsOnVoltage) {
  run_folder rf;
  const run_result r = run_circuit(rf, x_circuit(kDiode, kDiodeMethod));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/out.dat");
  ASSERT_FALSE(out.empty());
  EXPECT_NEAR(out.back()[1], 0.7 + 1e-3 * 4.3 / (1e3 + 1e-3), 1e-9);
}

struct newton_case {
  const char* label;
  const char* method;  // added to kDiodeMethod
  const char* tail;    // the last lines of the console
};

class XNewtonHalts : public ::testing::TestWithParam<newton_case> {};

// An x Newton iteration that does not converge ends the run, in the
// consistent start or in a later step: iterations spent, the residual norm
// or a SPICE change above x_norm_large.
TEST_P(XNewtonHalts, NoConvergenceEndsTheRun) {
  const newton_case& c = GetParam();
  run_folder rf;
  const run_result r =
      run_circuit(rf, x_circuit(kDiode, std::string(kDiodeMethod) + " " + c.method));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string& o = r.torvel.output;
  const std::string tail = c.tail;
  EXPECT_TRUE(o.size() >= tail.size() && o.compare(o.size() - tail.size(), tail.size(), tail) == 0)
      << o;
}

INSTANTIATE_TEST_SUITE_P(
    Halts, XNewtonHalts,
    ::testing::Values(
        newton_case{"iterations_at_the_start",
                    "x_itmax_newton_first=1 x_chk_rhs2=no x_chk_spice=yes",
                    "\nx_solve_newton: no convergence, halting...\nx_solve_newton: time=0\n"},
        newton_case{"iterations_in_a_step", "x_itmax_newton=1 x_chk_rhs2=no x_chk_spice=yes",
                    "\nx_solve_newton: no convergence, halting...\nx_solve_newton: time=2e-05\n"},
        newton_case{"rhs_norm_too_large", "x_norm_large=1e-30",
                    "\nx_check_convergence: norm too large.\n   slv->x_norm_rhs_2= 1.4317e+00\n"
                    "x_solve_newton: norm too large.\n"
                    "x_solve_newton: no convergence, halting...\nx_solve_newton: time=0\n"},
        newton_case{"spice_norm_too_large", "x_chk_rhs2=no x_chk_spice=yes x_norm_large=1e-30",
                    "\nx_check_convergence: spice norm too large.\n"
                    "x_solve_newton: norm too large.\n"
                    "x_solve_newton: no convergence, halting...\nx_solve_newton: time=0\n"}),
    [](const ::testing::TestParamInfo<newton_case>& i) { return std::string(i.param.label); });

struct fault_case {
  const char* label;
  const char* lines;   // the circuit's statements
  const char* method;  // the method card
  const char* tail;    // the last lines of the console (torvel's)
};

class XFaults : public ::testing::TestWithParam<fault_case> {};

// Faults of x circuits end with status 1 and a message that names the
// element, parameter, variable or step at fault.
TEST_P(XFaults, AreRefusedNamingTheirCause) {
  const fault_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, x_circuit(c.lines, c.method));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string& o = r.torvel.output;
  const std::string tail = c.tail;
  EXPECT_TRUE(o.size() >= tail.size() && o.compare(o.size() - tail.size(), tail.size(), tail) == 0)
      << o;
}

const char* const kUndriven =
    "   xelement type=intgrtr name=I1 x=u y=w\n"
    "   outvar: y=y_of_I1\n";
const char* const kTwoDrivers =
    "   xelement type=intgrtr name=I1 x=u y=w\n"
    "   xelement type=multscl name=M1 x=w y=u k=-1\n"
    "   xelement type=multscl name=M2 x=w y=u k=-2\n"
    "   outvar: y=y_of_I1\n";
// A control constant integrated by x blocks and read back by a control
// block: an x-mixed circuit.
const char* const kMixed =
    "   gelement type=const name=K1 y=g c=1\n"
    "   xelement type=gtox name=GX g=g y=u\n"
    "   xelement type=intgrtr name=I1 x=u y=w\n"
    "   gelement type=xtog name=XG x=w y=c\n"
    "   outvar: y=y_of_XG\n";
// An ammeter's control output read only by an x block.
const char* const kMeterIntoX =
    "   refnode 0\n"
    "   eelement type=vsrcdc name=V1 p=a n=0 v=1\n"
    "   eelement type=ammeter_fb name=AM p=a n=b i_meas=vmeas\n"
    "   eelement type=r name=R1 p=b n=0 r=1k\n"
    "   xelement type=gtox name=GX g=vmeas y=u\n"
    "   xelement type=intgrtr name=I1 x=u y=w\n"
    "   outvar: y=y_of_I1\n";

INSTANTIATE_TEST_SUITE_P(
    Circuits, XFaults,
    ::testing::Values(
        fault_case{"filter_cutoff_zero",
                   "   xelement type=const name=K1 y=u c=1\n"
                   "   xelement type=filter_z0_p1 name=F1 x=u y=w fc=0\n"
                   "   outvar: y=y_of_F1\n",
                   "t_end=1m delt_const_x=2u RK4=yes",
                   "filter_z0_p1.xbe: fc must be positive, fc = 0\n   Halting..\n"},
        fault_case{"filter_cutoff_negative",
                   "   xelement type=const name=K1 y=u c=1\n"
                   "   xelement type=filter_z1_p1 name=F1 x=u y=w fc=-1k\n"
                   "   outvar: y=y_of_F1\n",
                   "t_end=1m delt_const_x=2u RK4=yes",
                   "filter_z1_p1.xbe: fc must be positive, fc = -1000\n   Halting..\n"},
        fault_case{"largest_step_below_smallest", kDecay,
                   "t_end=1 delt_const_x=0.1 delt_min_x=0.01 delt_max_x=0.001 RK4=yes",
                   "solve_class: delt_max_x is less than delt_min_x.\n"
                   "   delt_min_x = 0.01, delt_max_x = 0.001\n   Halting...\n"},
        fault_case{"undriven_variable", kUndriven, "t_end=1m delt_const_x=2u RK4=yes",
                   "  x_ncol_m = 2\n  no block drives x variable u (read by I1)\n  Halting...\n"},
        fault_case{"undriven_variable_matrix", kUndriven,
                   "t_end=1m delt_const_x=2u RK4=yes x_eval_serial=no",
                   "  x_ncol_m = 2\n  no block drives x variable u (read by I1)\n  Halting...\n"},
        fault_case{"two_drivers", kTwoDrivers, "t_end=1m delt_const_x=2u RK4=yes",
                   "   output var for two basic elements!\n   xbeu_var = 0\n"
                   "   opvr_xbeu[xbeu_var] = 1\n   x variable u is driven by M1 and M2\n"
                   "   Halting...\n"},
        fault_case{"x_step_below_four_implicit_steps", kMixed,
                   "t_end=1m delt_const=1u back_euler=yes delt_const_x=1u forward_euler=yes",
                   "solve_class: delt_const_x is too small.\n"
                   "   delt_const_x = 1e-06, delt_max = 1e-05\n   Halting..\n"
                   "   delt_const_x must be at least 4 x delt_max = 4e-05;\n"
                   "   delt_max is 10 x delt_const unless the method card gives it,\n"
                   "   also for a fixed-step method.\n"},
        fault_case{"meter_variable_read_only_by_x", kMeterIntoX,
                   "t_end=1m delt_const=1u back_euler=yes delt_const_x=10u forward_euler=yes",
                   "assign_elu_nodes: string <vmeas> not found.\n   Check this line:\n"
                   "   eelement type=ammeter_fb name=AM p=a n=b i_meas=vmeas\n"
                   "   Halting...\n"
                   "   vmeas is a control variable that no control block names:\n"
                   "   a control variable exists only if a gelement reads or drives it.\n"}),
    [](const ::testing::TestParamInfo<fault_case>& i) { return std::string(i.param.label); });

// The step rule from the other side: an x step of four implicit steps
// runs; a meter read by a control block that feeds the x block runs too.
TEST(XFaults, TheRulesLeaveTheirCircuitsRunning) {
  {
    run_folder rf;
    const run_result r =
        run_circuit(rf, x_circuit(kMixed,
                                  "t_end=1m delt_const=1u back_euler=yes delt_const_x=40u "
                                  "forward_euler=yes"));
    EXPECT_TRUE(r.ok()) << r.log();
  }
  run_folder rf;
  const std::string meter_read = replaced(kMeterIntoX, "   xelement type=gtox name=GX g=vmeas",
                                          "   gelement type=multscl name=G1 x=vmeas y=g k=1\n"
                                          "   xelement type=gtox name=GX g=g");
  const run_result r =
      run_circuit(rf, x_circuit(meter_read,
                                "t_end=1m delt_const=1u back_euler=yes delt_const_x=40u "
                                "forward_euler=yes"));
  ASSERT_TRUE(r.ok()) << r.log();
  // 1 mA integrated over 1 ms, to one x step.
  const rows out = read_rows(rf.path() + "/run/out.dat");
  ASSERT_FALSE(out.empty());
  EXPECT_NEAR(std::fabs(out.back()[1]), 1e-6, 4.5e-8) << r.torvel.output.substr(0, 2000);
}

}  // namespace

}  // namespace x_blocks_test_file
