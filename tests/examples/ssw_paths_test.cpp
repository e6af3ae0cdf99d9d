// The shooting section's step control and halts through torvel-prepare and
// torvel, and shooting from the end of a transient (initial_sol previous)
// on a half-bridge series-resonant converter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"

namespace ssw_paths_test_file {

namespace {

using namespace examples_test;

// A diode clamping an RC driven by a 5 V, 1 kHz sine (without the diode,
// the plain RC): one shooting section with the given method words.
std::string clamp(const std::string& method, bool diode = true) {
  return "title: ssw clamp\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=5 f=1k\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n" +
         std::string(diode ? "   eelement type=diode name=D1 p=out n=0\n" : "") +
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type ssw\n"
         "   method: ssw_period=1m " +
         method +
         "\n"
         "   begin_output\n"
         "      filename ssw.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The automatic methods: at a 100 us step three Newton iterations do not
// converge the diode's knee, so the step is cut and retried and grows again
// after it. The period so found closes on itself and lies on that of a
// fine fixed step within the error of steps up to 100 us (the clamp's
// swing is 1.5 V; backward Euler's first-order error at 0.6 rad a step is
// the larger).
TEST(SswPaths, AutomaticStepsRetryAndLandOnTheFineStepsPeriod) {
  run_folder fine_rf;
  const run_result fine = run_circuit(fine_rf, clamp("trapezoidal=yes delt_const=1u"));
  ASSERT_TRUE(fine.ok()) << fine.log();
  const rows ref = read_rows(fine_rf.path() + "/run/ssw.dat");
  struct auto_case {
    const char* method;
    double tolerance;  // V, of the method's error at steps up to 100 us
  };
  const auto_case cases[] = {{"trapezoidal_auto=yes", 0.05}, {"back_euler_auto=yes", 0.5}};
  for (const auto_case& c : cases) {
    SCOPED_TRACE(c.method);
    run_folder rf;
    const run_result r = run_circuit(
        rf, clamp(std::string(c.method) + " delt_const=100u delt_max=100u itmax_newton=3 "
                                          "itmax_newton_first=3"));
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(r.torvel.output.find("convergence not reached"), std::string::npos) << r.log();
    const rows out = read_rows(rf.path() + "/run/ssw.dat");
    ASSERT_GT(out.size(), 12u);
    double shortest = 1, worst = 0;
    for (size_t k = 0; k < out.size(); k++) {
      ASSERT_EQ(out[k].size(), 2u);
      if (k > 0 && k + 1 < out.size()) shortest = std::min(shortest, out[k][0] - out[k - 1][0]);
      worst = std::max(worst, std::fabs(out[k][1] - interpolate(ref, 1, out[k][0])));
    }
    EXPECT_LT(shortest, 0.5e-4);  // cut at least once
    EXPECT_DOUBLE_EQ(out.back()[0], 1e-3);
    EXPECT_NEAR(out.back()[1], out.front()[1], 1e-4);
    EXPECT_LT(worst, c.tolerance);
  }
}

TEST(SswPaths, Halts) {
  struct halt_case {
    const char* label;
    std::string method;
    bool diode;
    std::vector<std::string> lines;  // the console's last lines, in order
  };
  const halt_case cases[] = {
      // One Newton iteration never converges the knee: 10, 5, 2.5 us, and
      // 2.5 us is the smallest step.
      {"no convergence at the smallest step",
       "back_euler_auto=yes itmax_newton=1 itmax_newton_first=1 delt_min=2.5u",
       true,
       {"solve_ssw_1: no convergence even with", "  the smallest time step.", "  Halting..."}},
      {"too many step cuts",
       "trapezoidal_auto=yes itmax_newton=1 itmax_newton_first=1 itmax_stepred=2",
       true,
       {"solve_ssw_1: iter_stepred has exceeded", "  itmax_stepred.", "  iter_stepred=3",
        "  itmax_stepred=2", "  Halting..."}},
      // 10 steps of the 100 a period takes (a step of the card's: a step
      // from ssw_ndiv is refused before the run when the steps cannot fit);
      // after the warning, the step, the steps the period takes and
      // itmax_trns. Under step control the steps are delt_max at the most.
      {"steps run out",
       "back_euler=yes delt_const=10u itmax_trns=10",
       true,
       {"i=0", "warning: solve_ssw_1: time_end not reached!", "  itmax_trns = 10 steps end at t = ",
        "  the span of 0.001 takes at least 100 steps of delt_const = 1e-05."}},
      {"steps run out under step control",
       "trapezoidal_auto=yes delt_const=10u delt_max=20u itmax_trns=40",
       true,
       {"warning: solve_ssw_1: time_end not reached!", "  itmax_trns = 40 steps end at t = ",
        "  the span of 0.001 takes at least 50 steps of at most delt_max = 2e-05."}},
      // The second period's change exceeds norm_large (a charge of about
      // 1e-6 As changes by more than 1e-20); the RC alone, whose linear
      // steps know no norm_large of their own.
      {"spice norm too large",
       "back_euler=yes ssw_chk_spice=yes norm_large=1e-20",
       false,
       {"solve_ssw: ssw_iter_newton=1, rhs_ssw_norm=",
        "solve_ssw: spice norm too large. Halting..."}},
  };
  for (const halt_case& c : cases) {
    SCOPED_TRACE(c.label);
    run_folder rf;
    const run_result r = run_circuit(rf, clamp(c.method, c.diode));
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    const std::vector<std::string> lines = lines_of(r.torvel.output);
    ASSERT_GE(lines.size(), c.lines.size()) << r.log();
    const size_t first = lines.size() - c.lines.size();
    for (size_t k = 0; k < c.lines.size(); k++)
      EXPECT_EQ(lines[first + k].rfind(c.lines[k], 0), 0u) << lines[first + k];
  }
}

// A half-bridge (two switches in antiphase at 100 kHz, 100 V) drives a
// series resonant tank (20 uH, 200 nF, 80 kHz) into a half-wave rectifier,
// 10 uF and 10 Ohm: two inductive or capacitive states off the reference
// node, the case that once halted a shooting section after a transient.
std::string half_bridge(const std::string& sections) {
  return "title: half-bridge series-resonant converter\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=100\n"
         "   gelement type=clock name=CLK y=g1 t1=5u t2=5u dt1=50n dt2=50n\n"
         "   gelement type=const name=ONE y=one k=1 c=1\n"
         "   gelement type=sum_2 name=INV x0=one x1=g1 y=g2 k0=1 k1=-1\n"
         "   eelement type=switch_g1 name=S1 p=in n=sw gate=g1 r_on=10m r_off=1M\n"
         "   eelement type=switch_g1 name=S2 p=sw n=0 gate=g2 r_on=10m r_off=1M\n"
         "   eelement type=l name=LR p=sw n=a l=20u\n"
         "   eelement type=c name=CR p=a n=b c=200n\n"
         "   eelement type=diode name=D1 p=b n=out\n"
         "   eelement type=diode name=D2 p=0 n=b\n"
         "   eelement type=c name=CO p=out n=0 c=10u\n"
         "   eelement type=r name=RL p=out n=0 r=10\n"
         "   outvar: vout=nodev_of_out il=i_of_LR\n"
         "end_circuit\n" +
         sections + "end_cf\n";
}

std::string section(const std::string& type, const std::string& extra, const std::string& method,
                    const std::string& file, const std::string& control = "") {
  return "begin_solve\n   solve_type " + type + "\n" + extra + "   method: " + method +
         "\n   begin_output\n      filename " + file + "\n" + control +
         "      variables: vout il\n   end_output\nend_solve\n";
}

// The first "rhs_ssw_norm=" after the console's offset at.
double first_norm(const std::string& log, size_t at) {
  std::smatch m;
  const std::string tail = log.substr(at);
  if (!std::regex_search(tail, m, std::regex("rhs_ssw_norm=(\\S+)"))) return -1;
  return std::stod(m[1]);
}

// Shooting from rest, shooting from the end of a 100 us transient (ten
// periods), and the last period of a 3 ms transient (30 time constants of
// the output filter) find the same periodic orbit: the two shootings to
// their SPICE tolerances, the long transient to about 1e-4 of the
// waveforms' size (40 V, 13 A). The shooting from the transient's end
// starts nearer the orbit than the one from rest.
TEST(SswPaths, ShootingFromATransientFindsTheOrbitOfShootingFromRest) {
  const std::string method = "delt_const=20n trapezoidal=yes";
  run_folder rf;
  const run_result r =
      run_circuit(rf, half_bridge(section("ssw", "", "ssw_period=10u " + method, "rest.dat") +
                                  section("trns", "", "t_end=100u " + method, "short.dat") +
                                  section("ssw", "   initial_sol previous\n",
                                          "ssw_period=10u " + method, "previous.dat") +
                                  section("trns", "", "t_end=3m itmax_trns=1000000 " + method,
                                          "long.dat", "      control: out_tstart=2.99m\n")));
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string& log = r.torvel.output;
  EXPECT_EQ(log.find("convergence not reached"), std::string::npos) << log;
  const size_t second = log.find("solve_ssw: ssw_iter_newton=0", log.find("solve_ssw ends"));
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_LT(first_norm(log, second), 0.5 * first_norm(log, 0)) << log;

  const rows rest = read_rows(rf.path() + "/run/rest.dat");
  const rows previous = read_rows(rf.path() + "/run/previous.dat");
  const rows last = read_rows(rf.path() + "/run/long.dat");
  ASSERT_GT(rest.size(), 500u);
  ASSERT_EQ(previous.size(), rest.size());
  rows shifted = last;
  for (std::vector<double>& row : shifted) row[0] -= 2.99e-3;
  double swing = 0;
  for (size_t k = 0; k < rest.size(); k++) {
    ASSERT_EQ(rest[k].size(), 3u) << k;
    ASSERT_EQ(previous[k].size(), 3u) << k;
    EXPECT_DOUBLE_EQ(previous[k][0], rest[k][0]);
    EXPECT_NEAR(previous[k][1], rest[k][1], 1e-3) << "t = " << rest[k][0];
    EXPECT_NEAR(previous[k][2], rest[k][2], 1e-3) << "t = " << rest[k][0];
    if (rest[k][0] <= shifted.front()[0]) continue;
    EXPECT_NEAR(interpolate(shifted, 1, rest[k][0]), rest[k][1], 4e-3) << "t = " << rest[k][0];
    EXPECT_NEAR(interpolate(shifted, 2, rest[k][0]), rest[k][2], 4e-3) << "t = " << rest[k][0];
    swing = std::max(swing, std::fabs(rest[k][2]));
  }
  EXPECT_GT(swing, 10.0);  // the tank current's peak, A: the converter runs
}

}  // namespace

}  // namespace ssw_paths_test_file
