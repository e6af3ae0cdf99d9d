// The periodic steady state (ssw sections) end to end through torvel: RC
// low-passes (R = 1 kOhm, C = 1 uF, tau = 1 ms) driven by a square-wave
// clock and by a sine, against the periodic solutions of their difference
// equations and of the circuit; the shooting iteration's options and its
// halts. Result files hold 7 significant digits, so values are compared to
// 1e-6 here (the same circuits are compared to 1e-9 in the analyses tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "examples_util.h"

namespace steady_state_test_file {

namespace {

using namespace examples_test;

const double kPi = 3.14159265358979323846;

// A steady-state section run by the method card CARD, writing vout to
// ssw.dat, and the end of the circuit file.
std::string ssw_section(const std::string& card) {
  return "begin_solve\n"
         "   solve_type ssw\n"
         "   method: " +
         card +
         "\n"
         "   begin_output\n"
         "      filename ssw.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The RC driven by a clock of period 1 ms: high over the first half, each
// transition one step long, so that every corner lies on the step grid of
// h = 10 us.
std::string square_rc(const std::string& method) {
  return "title: ssw square\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=clock name=V1 p=in n=0 t_a=0.5m t_b=0.5m level_a=1 level_b=0"
         " t_rise=10u t_fall=10u\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n" +
         ssw_section("ssw_period=1m back_euler=yes " + method);
}

// The clock at step k of 100: 0 at the period's start, 1 from the first
// step to the middle, 0 after.
double clock_at(int k) {
  const int p = k % 100;
  return p >= 1 && p <= 50 ? 1.0 : 0.0;
}

// Backward Euler's v(k+1) = (v(k) + a u(k+1)) / (1 + a), a = h/tau, over
// `periods` periods from v0; every point of the last period.
std::vector<double> be_points(double v0, int periods) {
  const double a = 0.01;
  std::vector<double> v = {v0};
  for (int p = 0; p < periods; p++) {
    v.assign(1, v.back());
    for (int k = 1; k <= 100; k++) v.push_back((v.back() + a * clock_at(k)) / (1 + a));
  }
  return v;
}

// The periodic solution: v0 such that one period returns to it.
std::vector<double> be_periodic() {
  const double c = be_points(0.0, 1).back(), b = std::pow(1.0 / 1.01, 100);
  return be_points(c / (1 - b), 1);
}

// Every "rhs_ssw_norm=" of the console, in order.
std::vector<double> rhs_norms(const std::string& log) {
  std::vector<double> out;
  const std::regex re("solve_ssw: ssw_iter_newton=\\d+, rhs_ssw_norm=(\\S+)");
  for (std::sregex_iterator i(log.begin(), log.end(), re), e; i != e; ++i)
    out.push_back(std::stod((*i)[1]));
  return out;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The result file against expected values at the 101 points of one period
// from t = 0.
void expect_period(const rows& r, const std::vector<double>& expected) {
  ASSERT_EQ(r.size(), 101u);
  EXPECT_DOUBLE_EQ(r.front()[0], 0.0);
  EXPECT_NEAR(r.back()[0], 1e-3, 1e-15);
  for (size_t k = 0; k < r.size(); k++) {
    ASSERT_EQ(r[k].size(), 2u);
    EXPECT_NEAR(r[k][0], 1e-5 * k, 1e-12) << k;
    EXPECT_NEAR(r[k][1], expected[k], 1e-6) << "t = " << r[k][0];
  }
}

TEST(SteadyState, SquareWaveRcBackEulerIsThePeriodicClosedForm) {
  run_folder rf;
  const run_result r = run_circuit(rf, square_rc("ssw_chk_rhs2=yes ssw_chk_spice=no"));
  ASSERT_TRUE(r.ok()) << r.log();
  expect_period(read_rows(rf.path() + "/run/ssw.dat"), be_periodic());
  // A linear circuit converges in one Newton update: the second period's
  // residual is at the level of rounding (the states are charges of about
  // 1e-6 As).
  const std::vector<double> norms = rhs_norms(r.torvel.output);
  ASSERT_EQ(norms.size(), 2u) << r.log();
  EXPECT_GT(norms[0], 1e-8);
  EXPECT_LT(norms[1], 1e-12 * norms[0]);
  EXPECT_EQ(count_of(r.torvel.output, "convergence not reached"), 0u);
}

// Neither test: the first period counts as converged and the second one is
// written. No iteration: the warning, and the final period from the start.
TEST(SteadyState, ShootingOptionsOnTheSquareWaveRc) {
  {
    run_folder rf;
    const run_result r = run_circuit(rf, square_rc("ssw_chk_rhs2=no ssw_chk_spice=no"));
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(rhs_norms(r.torvel.output).size(), 1u) << r.log();
    expect_period(read_rows(rf.path() + "/run/ssw.dat"), be_points(0.0, 2));
  }
  {
    run_folder rf;
    const run_result r = run_circuit(rf, square_rc("ssw_chk_rhs2=yes ssw_itmax_newton=0"));
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_TRUE(rhs_norms(r.torvel.output).empty());
    expect_period(read_rows(rf.path() + "/run/ssw.dat"), be_points(0.0, 1));
    // The warning before the final period and again as the last lines.
    const std::string warning = "solve_ssw: convergence not reached.\n  This is a warning only.\n";
    EXPECT_EQ(count_of(r.torvel.output, warning), 2u) << r.torvel.output;
    const std::string end = r.torvel.output.substr(r.torvel.output.find("solve_ssw ends"));
    EXPECT_NE(end.find(warning), std::string::npos) << end;
  }
  {
    // The output word ssw lists each iteration's shooting matrix (two
    // states: the capacitor's charges at its two terminals) and residual.
    run_folder rf;
    const run_result r = run_circuit(rf, replaced(square_rc("ssw_chk_rhs2=yes ssw_chk_spice=no"),
                                                  "   outvar:", "   output ssw\n   outvar:"));
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(count_of(r.torvel.output, "solve_ssw: ssw_mat is\n  i=0  j=0  ssw_mat="), 2u)
        << r.torvel.output;
    EXPECT_EQ(count_of(r.torvel.output, "  ssw_mat="), 8u);
    EXPECT_EQ(count_of(r.torvel.output, " rhs_ssw="), 4u);
  }
  {
    // Damped updates in iterations 0 and 1 (ssw_dmp_newt_max): each halves
    // the residual of a linear map; iteration 2 takes the full step.
    run_folder rf;
    const run_result r =
        run_circuit(rf, square_rc("ssw_chk_rhs2=yes ssw_chk_spice=no ssw_dmp=yes ssw_dmp_k=0.5 "
                                  "ssw_dmp_newt_max=1"));
    ASSERT_TRUE(r.ok()) << r.log();
    const std::vector<double> n = rhs_norms(r.torvel.output);
    ASSERT_EQ(n.size(), 4u) << r.log();
    EXPECT_NEAR(n[1] / n[0], 0.5, 1e-6);
    EXPECT_NEAR(n[2] / n[0], 0.25, 1e-6);
    EXPECT_LT(n[3], 1e-12 * n[0]);
    expect_period(read_rows(rf.path() + "/run/ssw.dat"), be_periodic());
  }
}

// A step of a third of the period less 1e-10 s leaves less than delt_min
// before t_end: the third step is stretched to end there exactly. (A sine
// source, which has no break times to land on.)
TEST(SteadyState, LastStepEndsExactlyAtThePeriodsEnd) {
  std::string c = replaced(square_rc("ssw_chk_rhs2=yes ssw_chk_spice=no delt_const=0.3333333m"),
                           "type=clock name=V1 p=in n=0 t_a=0.5m t_b=0.5m level_a=1 level_b=0"
                           " t_rise=10u t_fall=10u",
                           "type=vsrcac name=V1 p=in n=0 v_peak=1 f=1k");
  run_folder rf;
  const run_result r = run_circuit(rf, c);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/ssw.dat");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NEAR(out[1][0], 0.3333333e-3, 1e-12);
  EXPECT_NEAR(out[2][0], 0.6666666e-3, 1e-12);
  EXPECT_DOUBLE_EQ(out[3][0], 1e-3);
  EXPECT_DOUBLE_EQ(out[3][1], out[0][1]);  // periodic
}

// An RC driven by sin(wt) with w tau = 1, trapezoidal rule: the steady
// state (1/sqrt 2) sin(wt - pi/4), with the rule's error of order h^2.
TEST(SteadyState, SineRcTrapezoidalApproachesTheSteadyStateAtSecondOrder) {
  const double f = 1000.0 / (2 * kPi);
  double errors[2];
  const int ndiv[2] = {200, 400};
  for (int run = 0; run < 2; run++) {
    std::ostringstream c;
    c.precision(17);
    c << "title: ssw sine\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f="
      << f
      << "\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type ssw\n"
         "   method: ssw_frequency="
      << f << " ssw_ndiv=" << ndiv[run]
      << " trapezoidal=yes\n"
         "   begin_output\n"
         "      filename ssw.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
    run_folder rf;
    const run_result r = run_circuit(rf, c.str());
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/ssw.dat");
    ASSERT_EQ(out.size(), static_cast<size_t>(ndiv[run] + 1));
    double e = 0;
    for (const std::vector<double>& row : out) {
      ASSERT_EQ(row.size(), 2u);
      e = std::max(e, std::fabs(row[1] - std::sin(1000.0 * row[0] - kPi / 4) / std::sqrt(2.0)));
    }
    errors[run] = e;
  }
  EXPECT_LE(errors[0], 5e-4);
  const double ratio = errors[0] / errors[1];
  EXPECT_GE(ratio, 3.5) << errors[0] << " " << errors[1];
  EXPECT_LE(ratio, 4.5) << errors[0] << " " << errors[1];
}

TEST(SteadyState, Halts) {
  struct halt_case {
    const char* label;
    std::string circuit;
    std::vector<std::string> lines;  // the console's last lines, in order
  };
  const halt_case cases[] = {
      {"resistive only",
       "title: r\nbegin_circuit\n   refnode 0\n"
       "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
       "   eelement type=r name=R1 p=in n=0 r=1k\n"
       "   outvar: vin=nodev_of_in\nend_circuit\n"
       "begin_solve\n   solve_type ssw\n   method: ssw_period=1m back_euler=yes\n"
       "   begin_output\n      filename ssw.dat\n      variables: vin\n   end_output\n"
       "end_solve\nend_cf\n",
       {"solve_ssw: n_statevar = 0?!", "   Halting..."}},
      // One Newton iteration per step cannot converge a diode at a fixed step.
      {"fixed step without convergence",
       "title: d\nbegin_circuit\n   refnode 0\n"
       "   eelement type=vsrcac name=V1 p=in n=0 v_peak=5 f=1k\n"
       "   eelement type=r name=R1 p=in n=out r=1k\n"
       "   eelement type=diode name=D1 p=out n=0\n"
       "   eelement type=c name=C1 p=out n=0 c=1u\n"
       "   outvar: vout=nodev_of_out\nend_circuit\n"
       "begin_solve\n   solve_type ssw\n"
       "   method: ssw_period=1m back_euler=yes itmax_newton=1 itmax_newton_first=1\n"
       "   begin_output\n      filename ssw.dat\n      variables: vout\n   end_output\n"
       "end_solve\nend_cf\n",
       {"solve_ssw_1: N-R iterations did not converge.", "  iter_trns=0",
        "  time=", "  Halting..."}},
      // 30 steps of a third of 0.1 ms fit itmax_trns = 30, but the landings
      // on the clock's edges add three: the step is named by the keywords
      // that set it.
      {"steps run out at the edges",
       square_rc("ssw_ndiv=30 itmax_trns=30"),
       {"warning: solve_ssw_1: time_end not reached!",
        "  itmax_trns = 30 steps end at t = 0.0009433333333, before t_end = 0.001;",
        "  the span of 0.001 takes at least 30 steps of period / ssw_ndiv = 3.333333333e-05,",
        "  and more where steps are cut (break times, failed steps)."}},
  };
  for (const halt_case& c : cases) {
    SCOPED_TRACE(c.label);
    run_folder rf;
    const run_result r = run_circuit(rf, c.circuit);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    std::vector<std::string> lines;
    std::istringstream in(r.torvel.output);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), c.lines.size()) << r.log();
    const size_t first = lines.size() - c.lines.size();
    for (size_t k = 0; k < c.lines.size(); k++)
      EXPECT_EQ(lines[first + k].rfind(c.lines[k], 0), 0u) << lines[first + k];
  }
}

// An RC of 10 kOhm and 1 uF under a 1 V, 50 Hz sine, 100 steps a period.
std::string sine_rc_50hz(const std::string& method) {
  return "title: ssw sine 50 Hz\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=50\n"
         "   eelement type=r name=R1 p=in n=out r=10k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n" +
         ssw_section("ssw_period=20m trapezoidal=yes " + method);
}

// The trapezoidal rule's periodic solution for the RC above from a time
// where the sine's phase is 0: v(k+1) = ((1 - a) v(k) + a (u(k) + u(k+1))) /
// (1 + a), a = h / 2 tau, run over 50 periods (each shrinks the start's
// error to 0.135 of itself); the 101 points of the last one.
std::vector<double> trapezoidal_sine_periodic() {
  const double h = 0.2e-3, a = h / (2 * 10e-3), w = 2 * kPi * 50;
  std::vector<double> v = {0.0};
  for (int p = 0; p < 50; p++) {
    v.assign(1, v.back());
    for (int k = 0; k < 100; k++)
      v.push_back(((1 - a) * v.back() + a * (std::sin(w * k * h) + std::sin(w * (k + 1) * h))) /
                  (1 + a));
  }
  return v;
}

// A section far from t = 0 runs where its steps and its circuit's break
// times are resolved, whatever time_epsilon: neighbouring times 1.1e-13 s
// apart from 512 s (more than the default 1e-13) still resolve 0.2 ms
// steps, and the sine has no break times. So do a tolerance of 0 and one
// below the times' own spacing. The result is the rule's periodic solution
// to where the shooting stops (its start state is left about 8e-6 V off,
// an offset that decays with tau), and its amplitude the circuit's,
// 1 / sqrt(1 + (w RC)^2) = 0.303314, within the rule's error (1e-4).
TEST(SteadyState, SineRcFarFromZeroOrAtAnyToleranceIsTheTrapezoidalPeriodicSolution) {
  struct far_case {
    const char* method;
    double t_start;
  };
  const far_case cases[] = {
      {"t_start=512", 512},  {"t_start=600", 600},      {"t_start=899", 899},
      {"time_epsilon=0", 0}, {"time_epsilon=1e-20", 0},
  };
  const std::vector<double> expected = trapezoidal_sine_periodic();
  const double w = 2 * kPi * 50, amplitude = 1 / std::sqrt(1 + w * w * 1e-4);
  for (const far_case& c : cases) {
    SCOPED_TRACE(c.method);
    run_folder rf;
    const run_result r = run_circuit(rf, sine_rc_50hz(c.method));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/ssw.dat");
    ASSERT_EQ(out.size(), 101u);
    EXPECT_NEAR(out.front()[0], c.t_start, 1e-12);
    EXPECT_NEAR(out.back()[0], c.t_start + 20e-3, 1e-9 * std::max(1.0, c.t_start));
    double high = 0;
    for (size_t k = 0; k < out.size(); k++) {
      ASSERT_EQ(out[k].size(), 2u);
      EXPECT_NEAR(out[k][1], expected[k], 1e-5) << k;
      high = std::max(high, std::fabs(out[k][1]));
    }
    EXPECT_NEAR(high, amplitude, 1.5e-4);
  }
}

// A 1 MHz buck (12 V, switch_e and diode_r, 10 uH, 10 uF, 2 Ohm) shot from
// t_start = 1e4 s, 100 steps of 10 ns a period (period / ssw_ndiv, a step
// the card does not hold): the steady state of its run from t = 0. From
// 1e4 s the times lie 1.8e-12 s apart, so each 10 ns edge may move by that:
// 12 V x 1.8e-12 s in 1 us, 2e-5 V, and 1e-5 A more through the 2 Ohm load.
TEST(SteadyState, BuckFromTenThousandSecondsIsItsSteadyStateFromZero) {
  const auto buck = [](const std::string& t_start) {
    return "title: buck 1 MHz\n"
           "begin_circuit\n"
           "   refnode 0\n"
           "   eelement type=vsrcdc name=VIN p=in n=0 v=12\n"
           "   eelement type=clock name=VG p=gate n=0 t_a=0.5u t_b=0.5u level_a=1 level_b=0"
           " t_rise=10n t_fall=10n\n"
           "   eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m r_off=1M g_high=1\n"
           "   eelement type=diode_r name=D1 p=0 n=sw\n"
           "   eelement type=l name=L1 p=sw n=out l=10u\n"
           "   eelement type=c name=C1 p=out n=0 c=10u\n"
           "   eelement type=r name=RL p=out n=0 r=2\n"
           "   outvar: vout=nodev_of_out il=i_of_L1\n"
           "end_circuit\n"
           "begin_solve\n"
           "   solve_type ssw\n"
           "   method: ssw_period=1u trapezoidal=yes t_start=" +
           t_start +
           "\n"
           "   begin_output\n"
           "      filename ssw.dat\n"
           "      variables: vout il\n"
           "   end_output\n"
           "end_solve\n"
           "end_cf\n";
  };
  run_folder zero_rf, far_rf;
  const run_result zero = run_circuit(zero_rf, buck("0"));
  const run_result far = run_circuit(far_rf, buck("1e4"));
  ASSERT_TRUE(zero.ok()) << zero.log();
  ASSERT_TRUE(far.ok()) << far.log();
  const rows a = read_rows(zero_rf.path() + "/run/ssw.dat");
  const rows b = read_rows(far_rf.path() + "/run/ssw.dat");
  ASSERT_EQ(a.size(), 101u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t k = 0; k < a.size(); k++) {
    ASSERT_EQ(a[k].size(), 3u);
    ASSERT_EQ(b[k].size(), 3u);
    EXPECT_NEAR(b[k][1], a[k][1], 5e-5) << k;
    EXPECT_NEAR(b[k][2], a[k][2], 5e-5) << k;
  }
  // About half of 12 V, less the switch and diode drops.
  EXPECT_NEAR(a[0][1], 5.63, 0.05);
}

// The other side of the refusals (long periods of a real steady state are
// the day/night cycle below): a step of 5 us from t_start = 3e7 s
// spans 1342 spacings of 3.7e-9 s, and one of 7.5e-8 s from 1e8 s just
// over five spacings of 1.5e-8 s, the least given step (7e-8 s is refused).
// Each runs one period of ssw_ndiv steps that ends where it started.
TEST(SteadyState, SectionsJustWithinTheResolutionRulesRun) {
  struct within_case {
    const char* method;
    double t_first, t_last;
  };
  const within_case cases[] = {
      {"ssw_frequency=1k ssw_ndiv=200 delt_min=1u t_start=3e7 back_euler=yes", 3e7, 3e7 + 1e-3},
      {"ssw_period=7.5u t_start=1e8 back_euler=yes", 1e8, 1e8 + 7.5e-6},
  };
  for (const within_case& c : cases) {
    SCOPED_TRACE(c.method);
    std::string circuit = replaced(square_rc(""), "ssw_period=1m back_euler=yes ", c.method);
    run_folder rf;
    const run_result r = run_circuit(rf, circuit);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/ssw.dat");
    ASSERT_GE(out.size(), 2u);
    EXPECT_NEAR(out.front()[0], c.t_first, 1e-12 * std::max(1.0, c.t_first));
    EXPECT_NEAR(out.back()[0], c.t_last, 1e-9 * std::max(1.0, c.t_last));
    EXPECT_NEAR(out.back()[1], out.front()[1], 1e-6);
  }
}

// A day/night cycle: a clock of 12 h high and 12 h low with 10 ns edges
// into a thermal RC of tau = 1e4 s. The steady state swings between
// e / (1 + e) and 1 / (1 + e), e = exp(-43200 / 1e4); the trapezoidal rule
// at 100 steps a day (h / tau = 0.0864) is off by 5.6e-4, at ten times
// finer steps by a tenth of that (the near jumps of the edges keep the
// error to first order in the step). 20,000 days later the times lie
// 2.4e-7 s apart: the edges are jumps there, and the day is the same.
TEST(SteadyState, DayNightClockIntoAThermalRcIsItsClosedForm) {
  const double e = std::exp(-4.32), low = e / (1 + e), high = 1 / (1 + e);
  struct day_case {
    const char* method;  // after ssw_period=86400 trapezoidal=yes
    double t_start, tol;
  };
  const day_case cases[] = {
      {"ssw_ndiv=100", 0, 7e-4},
      {"ssw_ndiv=1000", 0, 7e-5},
      {"ssw_ndiv=100 t_start=1.728e9", 1.728e9, 7e-4},
  };
  for (const day_case& c : cases) {
    SCOPED_TRACE(c.method);
    const std::string circuit =
        "title: day and night\n"
        "begin_circuit\n"
        "   refnode 0\n"
        "   eelement type=clock name=SUN p=in n=0 t_a=43200 t_b=43200 level_a=1 level_b=0"
        " t_rise=10n t_fall=10n\n"
        "   eelement type=r name=R1 p=in n=out r=1\n"
        "   eelement type=c name=C1 p=out n=0 c=1e4\n"
        "   outvar: vout=nodev_of_out\n"
        "end_circuit\n" +
        ssw_section(std::string("ssw_period=86400 trapezoidal=yes ") + c.method);
    run_folder rf;
    const run_result r = run_circuit(rf, circuit);
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(count_of(r.torvel.output, "convergence not reached"), 0u) << r.log();
    const rows out = read_rows(rf.path() + "/run/ssw.dat");
    ASSERT_GE(out.size(), 101u);
    double lo = 1e9, hi = -1e9;
    for (const std::vector<double>& row : out) {
      ASSERT_EQ(row.size(), 2u);
      lo = std::min(lo, row[1]);
      hi = std::max(hi, row[1]);
    }
    EXPECT_NEAR(lo, low, c.tol);
    EXPECT_NEAR(hi, high, c.tol);
    EXPECT_NEAR(out.back()[0], c.t_start + 86400, 1e-6 * (c.t_start + 86400));  // 7 digits
    EXPECT_NEAR(out.back()[1], out.front()[1], 1e-6);
  }
}

// Damping that moves the start state by 1 % per iteration changes the
// period's end by 1 % of what the full update would: the test judges the
// full update's change, so the iterations go on to the steady state (the
// rule's periodic solution and the circuit's amplitude 0.303314) instead of
// stopping after one damped step at a peak of 0.319. So does a factor so
// small that the ends differ only by their rounding, which divided by the
// factor is no diverging norm. A factor of 1 takes the full update, as
// without damping, to the same bytes.
TEST(SteadyState, SmallShootingDampingEndsOnTheSteadyState) {
  const std::vector<double> expected = trapezoidal_sine_periodic();
  const double w = 2 * kPi * 50;
  for (const char* k : {"0.01", "1e-300"}) {
    SCOPED_TRACE(k);
    run_folder rf;
    const run_result r = run_circuit(rf, sine_rc_50hz(std::string("ssw_dmp=yes ssw_dmp_k=") + k));
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(count_of(r.torvel.output, "convergence not reached"), 0u) << r.log();
    // Ten damped updates (ssw_dmp_newt_max), then the full one.
    EXPECT_GE(rhs_norms(r.torvel.output).size(), 12u) << r.log();
    const rows out = read_rows(rf.path() + "/run/ssw.dat");
    ASSERT_EQ(out.size(), expected.size());
    double high = 0;
    for (size_t j = 0; j < out.size(); j++) {
      ASSERT_EQ(out[j].size(), 2u);
      EXPECT_NEAR(out[j][1], expected[j], 1e-5) << j;
      high = std::max(high, std::fabs(out[j][1]));
    }
    EXPECT_NEAR(high, 1 / std::sqrt(1 + w * w * 1e-4), 1.5e-4);
  }

  run_folder plain_rf, unit_rf;
  const run_result plain = run_circuit(plain_rf, sine_rc_50hz("ssw_dmp=no"));
  const run_result unit = run_circuit(unit_rf, sine_rc_50hz("ssw_dmp=yes ssw_dmp_k=1"));
  ASSERT_TRUE(plain.ok()) << plain.log();
  ASSERT_TRUE(unit.ok()) << unit.log();
  EXPECT_EQ(read_text(unit_rf.path() + "/run/ssw.dat"),
            read_text(plain_rf.path() + "/run/ssw.dat"));
}

// examples/buck_closed_loop/buck_closed_loop_ssw.in: the closed-loop buck's
// power stage at its final load and settled duty. The shooting section's
// period against the last period of its 20 ms transient from rest: after
// 40 time constants of the output filter the transient's distance from the
// steady state is about e^-40 of its start, and the shooting stops below
// 1e-11 As or Vs (0.1 uV, 0.1 uA), so the two differ only by the rounding
// of the result files' 7 digits: up to one unit in the last digit of 12 V
// (1e-5), of 4.8 A (1e-6) and of the times near 20 ms (1e-8 s), allowed
// 1.5 units for the reading's own rounding. The cost: the shooting
// integrates at most 11 periods (ten iterations and the written one)
// where the transient integrates 400; the seconds are the benchmark's.
TEST(SteadyState, ClosedLoopBuckAtItsFinalLoadEqualsTheLastPeriodOfALongTransient) {
  const std::string dir = std::string(TORVEL_SOURCE_DIR) + "/examples/buck_closed_loop/";
  run_folder rf;
  const run_result r = run_circuit(rf, read_text(dir + "buck_closed_loop_ssw.in"));
  ASSERT_TRUE(r.ok()) << r.log();
  EXPECT_EQ(count_of(r.torvel.output, "convergence not reached"), 0u) << r.log();
  const std::smatch iterations = [&] {
    std::smatch m;
    std::regex_search(r.torvel.output, m,
                      std::regex("solve_ssw ends, slv->ssw_iter_newton=(\\d+)"));
    return m;
  }();
  ASSERT_FALSE(iterations.empty()) << r.log();
  EXPECT_LE(std::stoi(iterations[1]), 10);
  EXPECT_EQ(rhs_norms(r.torvel.output).size(), static_cast<size_t>(std::stoi(iterations[1])) + 1);

  // Columns t, vout, il, gate; the transient's last period from 19.95 ms.
  const rows ssw = read_rows(rf.path() + "/run/ssw.dat");
  const rows last = read_rows(rf.path() + "/run/trns_last.dat");
  ASSERT_GT(ssw.size(), 500u);  // 500 steps and the points at the edges
  ASSERT_EQ(ssw.size(), last.size());
  double low = 1e9, high = -1e9;
  for (size_t k = 0; k < ssw.size(); k++) {
    ASSERT_EQ(ssw[k].size(), 4u) << k;
    ASSERT_EQ(last[k].size(), 4u) << k;
    EXPECT_NEAR(ssw[k][0] + 19.95e-3, last[k][0], 1.5e-8) << k;
    EXPECT_NEAR(ssw[k][1], last[k][1], 1.5e-5) << "t = " << ssw[k][0];
    EXPECT_NEAR(ssw[k][2], last[k][2], 1.5e-6) << "t = " << ssw[k][0];
    EXPECT_EQ(ssw[k][3], last[k][3]) << "t = " << ssw[k][0];
    low = std::min(low, ssw[k][1]);
    high = std::max(high, ssw[k][1]);
  }
  EXPECT_NEAR(ssw.back()[0], 50e-6, 1e-12);
  // The state the loop regulates: the output ripples about 12 V.
  EXPECT_NEAR(0.5 * (low + high), 12.0, 0.01);

  // The closed loop's own last period lies within a few mV and mA of the
  // held duty's: the proportional path moves each edge by its ripple,
  // 0.05 x 0.19 V of duty (0.47 us), worth 1.2 mV and 1.2 mA here.
  run_folder loop;
  const run_result rl = run_circuit(loop, read_text(dir + "buck_closed_loop.in"));
  ASSERT_TRUE(rl.ok()) << rl.log();
  const rows cl = read_rows(loop.path() + "/run/cl_last.dat");
  ASSERT_GT(cl.size(), 500u);
  for (const std::vector<double>& row : cl) {
    ASSERT_EQ(row.size(), 4u);
    const double t = row[0] - 19.95e-3;
    EXPECT_NEAR(interpolate(ssw, 1, t), row[1], 3e-3) << "t = " << t;
    EXPECT_NEAR(interpolate(ssw, 2, t), row[2], 3e-3) << "t = " << t;
  }
}

// The loop itself cannot be shot: the comparator's gate has no derivative,
// so the integrator's state reaches only itself in the shooting matrix,
// whose column is then zero. The run ends with the dense solve's message,
// naming that state, and status 1 after the first period, not with a wrong
// steady state.
TEST(SteadyState, TheClosedLoopItselfHaltsOnASingularShootingMatrix) {
  std::string c = example("buck_closed_loop");
  c = c.substr(0, c.find("begin_solve")) +
      "begin_solve\n   solve_type ssw\n"
      "   method: ssw_period=50u t_start=20m delt_const=100n trapezoidal=yes ssw_chk_rhs2=yes\n"
      "   begin_output\n      filename ssw.dat\n      variables: vout\n   end_output\n"
      "end_solve\nend_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, c);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  EXPECT_EQ(rhs_norms(r.torvel.output).size(), 1u) << r.log();
  // The line after it names the integrator's state, whose column is empty.
  EXPECT_NE(r.torvel.output.find("invrs: singular matrix. Halting..\n"
                                 "invrs: the pivot that failed is that of the state y of KI "
                                 "(control variable iterm)\n"),
            std::string::npos)
      << r.log();
}

}  // namespace

}  // namespace steady_state_test_file
