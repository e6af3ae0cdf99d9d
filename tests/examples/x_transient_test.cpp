// Circuits of x blocks end to end: dy/dt = -y, y(0) = 1 (an x integrator
// fed back through a gain of -1) under every explicit method, the
// error-controlled methods' step control, the itmax_trns limit, and an
// x-mixed circuit whose x step feeds the control blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace x_transient_test_file {

namespace {

using namespace examples_test;

// dy/dt = -y from y = 1 over [0, 1]; method holds the method words.
std::string decay(const std::string& method) {
  return "title: dy/dt = -y\n"
         "begin_circuit\n"
         "   xelement type=intgrtr name=I1 x=u y=w y_ig=1\n"
         "   xelement type=multscl name=M1 x=w y=u k=-1\n"
         "   outvar: y=y_of_I1\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: t_end=1 " +
         method +
         "\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: y\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// Position of the first line equal to want, or -1.
int line_at(const std::vector<std::string>& lines, const std::string& want) {
  for (size_t k = 0; k < lines.size(); k++)
    if (lines[k] == want) return static_cast<int>(k);
  return -1;
}

// The value after "prefix" on its console line, or -1.
int count_after(const std::string& log, const std::string& prefix) {
  const size_t at = log.find(prefix);
  if (at == std::string::npos) return -1;
  return std::stoi(log.substr(at + prefix.size()));
}

struct fixed_case {
  const char* label;
  const char* word;
  const char* loop;       // the loop's message name
  bool start_line;        // Heun prints none
  const char* last_line;  // y(1) with h = 0.1
};

class FixedStep : public ::testing::TestWithParam<fixed_case> {};

// y(1) after ten steps of 0.1: RK4 0.9048375^10, forward Euler 0.9^10,
// modified Euler and Heun 0.905^10.
TEST_P(FixedStep, DecayEndsAtTheMethodsValueWithItsConsoleLinesInOrder) {
  const fixed_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, decay(std::string("delt_const_x=0.1 ") + c.word + "=yes"));
  ASSERT_TRUE(r.ok()) << r.log();
  const std::vector<std::string> out = lines_of(read_text(rf.path() + "/run/out.dat"));
  ASSERT_EQ(out.size(), 11u) << r.log();
  EXPECT_EQ(out.front(), " 0.000000e+00  1.000000e+00 ");
  EXPECT_EQ(out.back(), c.last_line);
  const std::vector<std::string> con = lines_of(r.torvel.output);
  const std::string loop = c.loop;
  const int start = line_at(con, "solve_trns_x starts...");
  const int loop_start = line_at(con, loop + " starts...");
  const int loop_end = line_at(con, loop + " ends");
  const int end = line_at(con, "solve_trns_x ends");
  ASSERT_GE(start, 0) << r.torvel.output;
  if (c.start_line) {
    EXPECT_LT(start, loop_start) << r.torvel.output;
    EXPECT_LT(loop_start, loop_end) << r.torvel.output;
  } else {
    EXPECT_EQ(loop_start, -1) << r.torvel.output;
  }
  EXPECT_LT(start, loop_end) << r.torvel.output;
  EXPECT_LT(loop_end, end) << r.torvel.output;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FixedStep,
    ::testing::Values(
        fixed_case{"rk4", "RK4", "solve_trns_x_rk4", true, " 1.000000e+00  3.678798e-01 "},
        fixed_case{"forward_euler", "forward_euler", "solve_trns_x_feuler", true,
                   " 1.000000e+00  3.486784e-01 "},
        fixed_case{"modified_euler", "modified_euler", "solve_trns_x_meuler", true,
                   " 1.000000e+00  3.685410e-01 "},
        fixed_case{"heun", "Heun", "solve_trns_x_heun", false, " 1.000000e+00  3.685410e-01 "}),
    [](const ::testing::TestParamInfo<fixed_case>& i) { return std::string(i.param.label); });

struct adaptive_case {
  const char* label;
  const char* word;
  const char* prefix;  // "solve_trns_x_rkf45: rkf45" or the BS23 one
};

class ErrorControlled : public ::testing::TestWithParam<adaptive_case> {};

// With the default tolerance both end within 1e-6 of e^-1; every accepted
// step writes one line after the start point.
TEST_P(ErrorControlled, DecayEndsAtExpMinusOneAndCountsItsAttempts) {
  const adaptive_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, decay(std::string("delt_const_x=0.1 ") + c.word + "=yes"));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/out.dat");
  ASSERT_GE(out.size(), 2u);
  EXPECT_NEAR(out.back()[0], 1.0, 1e-9);
  EXPECT_NEAR(out.back()[1], std::exp(-1.0), 1e-6);
  const std::string p = c.prefix;
  const int accepted = count_after(r.torvel.output, p + "_n_accept=");
  const int rejected = count_after(r.torvel.output, p + "_n_reject=");
  EXPECT_EQ(accepted, static_cast<int>(out.size()) - 1) << r.torvel.output;
  EXPECT_GE(rejected, 0) << r.torvel.output;
}

// A tolerance no step can meet, with delt_min_x = delt_const_x: the first
// rejected attempt is at the smallest step and halts.
TEST_P(ErrorControlled, ARejectionAtTheSmallestStepHalts) {
  const adaptive_case& c = GetParam();
  const std::string method = c.word;
  const std::string name = method == "RKF45" ? "rkf45" : "bs23";
  run_folder rf;
  const run_result r = run_circuit(
      rf, decay("delt_const_x=0.1 delt_min_x=0.1 " + method + "=yes " + name + "_tolr=1e-30"));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  const std::vector<std::string> con = lines_of(r.torvel.output);
  const int at = line_at(con, "solve_trns_x_" + name + ":");
  ASSERT_GE(at, 0) << r.torvel.output;
  ASSERT_GE(con.size(), static_cast<size_t>(at) + 6) << r.torvel.output;
  EXPECT_EQ(con[at + 1], "  tolerance not met even with");
  EXPECT_EQ(con[at + 2], "  the smallest time step.");
  EXPECT_EQ(con[at + 3].rfind("  " + name + "_norm2=", 0), 0u) << con[at + 3];
  EXPECT_NE(con[at + 3].find(",  " + name + "_tolr=1e-30"), std::string::npos) << con[at + 3];
  EXPECT_EQ(con[at + 4], "  delta_t_x=0.1,  delt_min_x=0.1");
  EXPECT_EQ(con[at + 5], "  Halting...");
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ErrorControlled,
    ::testing::Values(adaptive_case{"rkf45", "RKF45", "solve_trns_x_rkf45: rkf45"},
                      adaptive_case{"bs23", "BS23", "solve_trns_x_bs23: bs23"}),
    [](const ::testing::TestParamInfo<adaptive_case>& i) { return std::string(i.param.label); });

// RKF45's error estimate of the first step of dy/dt = -y from 1 is 4.76e-5
// at h = 0.5 and 1.51e-5 at h = 0.4. With the tolerance 2e-5 a first step of
// 0.5 is rejected and shrinks by the smallest factor to 0.5 * 0.8, exactly
// 0.4. A retry that starts again from the step base is then the run that
// starts with 0.4: the same result file, byte for byte, and one reject more.
TEST(ErrorControlled, ARetryAfterARejectionIsAFreshAttemptFromTheStepBase) {
  const std::string common = "t_end=2 delt_min_x=1m delt_max_x=1 RKF45=yes rkf45_tolr=2e-5 ";
  auto run = [&](const std::string& h, std::string& file, std::string& log) {
    run_folder rf;
    std::string c = replaced(decay(common + "delt_const_x=" + h), "t_end=1 ", "");
    const run_result r = run_circuit(rf, c);
    ASSERT_TRUE(r.ok()) << r.log();
    file = read_text(rf.path() + "/run/out.dat");
    log = r.torvel.output;
  };
  std::string rejecting, direct, log_rejecting, log_direct;
  run("0.5", rejecting, log_rejecting);
  run("0.4", direct, log_direct);
  ASSERT_GT(lines_of(direct).size(), 3u);
  EXPECT_EQ(rejecting, direct);
  const std::string acc = "solve_trns_x_rkf45: rkf45_n_accept=";
  const std::string rej = "solve_trns_x_rkf45: rkf45_n_reject=";
  EXPECT_EQ(count_after(log_rejecting, acc), count_after(log_direct, acc));
  EXPECT_EQ(count_after(log_rejecting, rej), count_after(log_direct, rej) + 1) << log_rejecting;
}

// Fewer steps than t_end needs is no success: the warning lines, then the
// halt. itmax_trns 0 writes only the start point.
TEST(XTransient, ReachingItmaxTrnsBeforeTheEndHalts) {
  for (int itmax : {5, 0}) {
    run_folder rf;
    const run_result r =
        run_circuit(rf, decay("delt_const_x=0.1 RK4=yes itmax_trns=" + std::to_string(itmax)));
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << itmax;
    EXPECT_NE(r.torvel.output.find("solve_trns_x_rk4:\n"
                                   "  warning: time_end not reached\n"
                                   "  in transient simulation.\n"
                                   "  Increase itmax_trns in the method card.\n"
                                   "  Halting...\n"),
              std::string::npos)
        << r.torvel.output;
    EXPECT_EQ(lines_of(read_text(rf.path() + "/run/out.dat")).size(),
              static_cast<size_t>(itmax) + 1)
        << itmax;
  }
}

// A control constant 1 enters the x circuit (gtox), is integrated there
// with forward Euler steps of 100 us, and comes back (xtog) into a control
// gain of 2, while the implicit step is 10 us. Every x step is announced
// once, and each implicit point sees the x value of the last x step, which
// is taken just before the implicit step that reaches its time: w = 100 us
// times the number of x steps so far.
TEST(XMixed, TheXStepFeedsTheControlInputsOncePerXStep) {
  const char* circuit = R"(title: x-mixed
begin_circuit
   gelement type=const name=K1 y=g c=1
   xelement type=gtox name=GX g=g y=u
   xelement type=intgrtr name=I1 x=u y=w
   gelement type=xtog name=XG x=w y=c
   gelement type=multscl name=M1 x=c y=d k=2
   outvar: xc=y_of_XG yd=y_of_M1
end_circuit
begin_solve
   solve_type trns
   initial_sol initialize
   method: t_end=1m delt_const=10u delt_max=20u delt_const_x=100u back_euler=yes forward_euler=yes
   begin_output
      filename out.dat
      variables: xc yd
   end_output
end_solve
end_cf
)";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const std::vector<std::string> con = lines_of(r.torvel.output);
  std::vector<std::string> announced;
  for (const std::string& l : con)
    if (l.rfind("solve_trns: slv->time_next_x = ", 0) == 0) announced.push_back(l);
  ASSERT_EQ(announced.size(), 10u) << r.torvel.output;
  EXPECT_EQ(announced.front(), "solve_trns: slv->time_next_x = 0.0001");
  EXPECT_EQ(announced.back(), "solve_trns: slv->time_next_x = 0.001");
  const rows out = read_rows(rf.path() + "/run/out.dat");
  ASSERT_EQ(out.size(), 101u);
  for (const std::vector<double>& row : out) {
    ASSERT_EQ(row.size(), 3u);
    const double steps = std::floor(row[0] / 1e-4 + 1e-6);
    EXPECT_NEAR(row[1], steps * 1e-4, 1e-12) << "t = " << row[0];
    EXPECT_NEAR(row[2], 2 * steps * 1e-4, 1e-12) << "t = " << row[0];
  }
}

}  // namespace

}  // namespace x_transient_test_file
