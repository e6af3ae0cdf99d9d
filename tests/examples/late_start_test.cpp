// A circuit started late gives its run from t = 0. Each row runs a circuit
// from t_start = 0 and again from a late start T, every source a whole
// number of its periods later and every other time of the circuit (a single
// pulse, an output window) moved by T, so that both runs see the same
// circuit. The result files must hold as many lines, each line's time less
// T must be the time of the same line from 0 within a few spacings of the
// doubles at T, and the values must agree within 1e-6 of their column's
// largest magnitude, or within what the rounding of the times at T moves
// them by, as the row says.
//
// The result files print seven digits, too few to tell the times near T
// apart; so each circuit also carries two clock hands, sin and cos of
// 2 pi t / P for P = 1 s and 10 us (a whole number of periods before every
// T), from sources that touch nothing else, written as the last four
// columns of its analog blocks: the slow hand gives t - T to seven digits
// of t - T, and the fast one, within its period, to about 1e-12 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "examples_util.h"
#include "numbers.h"

namespace late_start_test_file {

namespace {

using namespace examples_test;

const double kPi = 3.14159265358979323846;

// The clock hands, as control blocks beside an electrical circuit (kind
// "gelement") or as x blocks (kind "xelement"), and their output variables.
std::string hand(const std::string& kind) {
  std::string lines;
  for (const char* h : {"HS y=hs a=1 f=1", "HC y=hc a=1 f=1 phi=90", "FS y=fs a=1 f=1e5",
                        "FC y=fc a=1 f=1e5 phi=90"})
    lines += "   " + kind + " type=srcac name=" + h + "\n";
  return lines + "   outvar: hs=y_of_HS hc=y_of_HC fs=y_of_FS fc=y_of_FC\n";
}

const std::string kHands = "hs hc fs fc";
const double kSlowPeriod = 1, kFastPeriod = 1e-5;

std::string block(const std::string& file, const std::string& variables,
                  const std::string& control = "") {
  return "   begin_output\n      filename " + file + "\n" +
         (control.empty() ? "" : "      control: " + control + "\n") +
         "      variables: " + variables +
         "\n"
         "   end_output\n";
}

std::string trns(double T, double length, const std::string& method, const std::string& blocks) {
  return "begin_solve\n   solve_type trns\n   initial_sol initialize\n   method: " +
         span_words(T, length) + " " + method + "\n" + blocks + "end_solve\nend_cf\n";
}

// 1 V at f into R and C from rest, with the clock hand.
std::string rc_sine(const std::string& f, const std::string& r, const std::string& c) {
  return "title: rc under a sine\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=" +
         f +
         "\n"
         "   eelement type=r name=R1 p=in n=out r=" +
         r +
         "\n"
         "   eelement type=c name=C1 p=out n=0 c=" +
         c +
         "\n"
         "   outvar: vout=nodev_of_out\n" +
         hand("gelement") + "end_circuit\n";
}

// A 1 V step onto 1 kOhm and 1 uF from rest, with the clock hand.
std::string rc_step() {
  return "title: rc step\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vout=nodev_of_out\n" +
         hand("gelement") + "end_circuit\n";
}

// A first-order x lag of 0.1 ms from rest, driven by u: a 1 kHz sine or
// (f = 0, offset 1) a unit step.
std::string x_lag(const std::string& u) {
  return "title: x lag\n"
         "begin_circuit\n"
         "   xelement type=srcac name=U1 y=u a=1 " +
         u +
         "\n"
         "   xelement type=filter_z0_p1 name=L1 x=u y=w a0=1 b0=1 b1=0.1m "
         "fc=0.15915494309189535\n"
         "   outvar: w=xvar_of_w\n" +
         hand("xelement") + "end_circuit\n";
}

// A 24 V buck (switch, piecewise-linear diode, 100 uH, 100 uF, 5 Ohm) from
// rest, its switch and gate given, for 200 us by the method given.
std::string buck(double T, const std::string& gate, const std::string& sw,
                 const std::string& method = "delt_const=200n trapezoidal=yes") {
  return "title: buck\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n   " +
         gate + "\n   " + sw +
         "\n"
         "   eelement type=diode_r name=D1 p=0 n=sw\n"
         "   eelement type=l name=L1 p=sw n=out l=100u\n"
         "   eelement type=c name=C1 p=out n=0 c=100u\n"
         "   eelement type=r name=RL p=out n=0 r=5\n"
         "   outvar: vout=nodev_of_out il=i_of_L1 vsw=nodev_of_sw\n" +
         hand("gelement") + "end_circuit\n" +
         trns(T, 200e-6, method, block("buck.dat", "vout il vsw " + kHands));
}

const char* const kSwitchE =
    "eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m "
    "r_off=1M g_high=1";

// A shipped example with its transient moved to T and the clock hand added
// to its circuit and to the analog block whose variables are given.
std::string example_from(const std::string& name, double T, const std::string& t_end, double length,
                         const std::string& variables) {
  std::string text = example(name);
  text = replaced(text, t_end, span_words(T, length));
  text = replaced(text, "end_circuit", hand("gelement") + "end_circuit");
  return replaced(text, "variables: " + variables, "variables: " + variables + " " + kHands);
}

struct result_file {
  std::string name;
  bool hand;  // the last four columns are the clock hands
};

// A circuit of the table. A line's time may lie spread x four spacings of
// the doubles at T off its time from 0, and its values may move by rate x
// spread x the spacing at T (relative to their scale): a source's time is
// known to that spacing, and rate says how fast the circuit's values
// follow it. A late start up to runs_to must run; one from refused_from on
// must be refused, naming refusal_word; one between may do either, but a
// run must match.
struct late_case {
  std::string what;
  std::function<std::string(double T)> circuit;
  std::vector<result_file> files;
  double rate;  // 1/s
  double spread = 1;
  double runs_to = std::numeric_limits<double>::infinity();
  double refused_from = std::numeric_limits<double>::infinity();
  std::string refusal_word = "";
};

const std::vector<result_file> kOut = {{"out.dat", true}};

std::vector<late_case> cases() {
  // A sine's value moves by 2 pi f x its time's rounding, relative to its
  // amplitude, and an RC's output by no more.
  const double kilohertz_sine = 2 * kPi * 1e3;
  // An edge of a switched circuit moved by d moves its state by d x its
  // slew: a buck's inductor current by 24 V d / 100 uH at each of its 40
  // edges, against a current of some amperes.
  const double buck_edges = 40 * 24 / 100e-6 / 10;
  std::vector<late_case> c = {
      {"RcSineTrapezoidal",
       [](double T) {
         return rc_sine("1k", "100", "1u") +
                trns(T, 2e-3, "delt_const=1u trapezoidal=yes", block("out.dat", "vout " + kHands));
       },
       kOut, kilohertz_sine},
      {"RcSineBackEuler",
       [](double T) {
         return rc_sine("1k", "100", "1u") +
                trns(T, 2e-3, "delt_const=1u back_euler=yes", block("out.dat", "vout " + kHands));
       },
       kOut, kilohertz_sine},
      {"RcSineGear2",
       [](double T) {
         return rc_sine("1k", "100", "1u") +
                trns(T, 2e-3, "delt_const=1u gear2=yes", block("out.dat", "vout " + kHands));
       },
       kOut, kilohertz_sine},
      // The automatic methods grow the step after each step the Newton
      // iteration takes at once: on a linear circuit the steps depend on
      // nothing the rounding moves.
      {"RcSineTrapezoidalAuto",
       [](double T) {
         return rc_sine("1k", "100", "1u") + trns(T, 2e-3,
                                                  "delt_const=1u delt_max=20u trapezoidal_auto=yes",
                                                  block("out.dat", "vout " + kHands));
       },
       kOut, kilohertz_sine},
      {"RcSineBackEulerAuto",
       [](double T) {
         return rc_sine("1k", "100", "1u") + trns(T, 2e-3,
                                                  "delt_const=1u delt_max=20u back_euler_auto=yes",
                                                  block("out.dat", "vout " + kHands));
       },
       kOut, kilohertz_sine},
      // TR-BDF2 and RKF45 choose each step from their error estimate, which
      // would turn a source's rounding at T into other steps, and so other
      // lines: under a constant source the steps are a function of the
      // values alone, which a late start must repeat step for step.
      {"RcStepTrbdf2",
       [](double T) {
         return rc_step() + trns(T, 2e-3, "delt_const=1u delt_max=0.1m trbdf2=yes",
                                 block("out.dat", "vout " + kHands));
       },
       kOut, 0},
      {"RcSineSsw",
       [](double T) {
         return rc_sine("1k", "100", "1u") +
                "begin_solve\n   solve_type ssw\n   method: ssw_period=1m trapezoidal=yes "
                "t_start=" +
                time_word(T) + "\n" + block("ssw.dat", "vout " + kHands) + "end_solve\nend_cf\n";
       },
       {{"ssw.dat", true}},
       kilohertz_sine},
      {"XLagSineRk4",
       [](double T) {
         return x_lag("f=1k") +
                trns(T, 2e-3, "delt_const_x=1u RK4=yes", block("out.dat", "w " + kHands));
       },
       kOut, kilohertz_sine},
      {"XLagStepRkf45",
       [](double T) {
         return x_lag("f=0 offset=1") +
                trns(T, 2e-3, "delt_const_x=1u delt_max_x=0.1m RKF45=yes rkf45_tolr=1e-8",
                     block("out.dat", "w " + kHands));
       },
       kOut, 0},
      // The x_mixed example's sources are constants.
      {"XMixedExample",
       [](double T) { return example_from("x_mixed", T, "t_end=5m", 2e-3, "vx vg lx lg"); },
       {{"x_mixed.dat", true}},
       0},
      // An event moved by d moves the filter's output by 1 V d / 1 us at
      // each of the 20 events, against 15 V.
      // An event's line lies at the clock's edge plus the gates' delays,
      // each sum rounded at T: twice the spread of a step's time. Its
      // default delt_min (2e-11 s) is below the least step from 8,192 s on
      // and raised to it (sixteen spacings), so the filter follows each
      // change up to sixteen spacings later than from 0: a spread of 18.
      {"CounterDacExample",
       [](double T) { return example_from("counter_dac", T, "t_end=200u", 200e-6, "vdac vout"); },
       {{"dac.dat", true}, {"bits.dat", false}},
       20 * 1e6 / 15,
       18,
       1e6},
      // 5 V, 50 kHz into 1 kOhm and 10 nF at fixed steps: an edge moved by
      // d moves vout by 5 V d / 10 us, and the decays of the edges before
      // add up to less than two edges' worth, against a few volts.
      {"RcElectricalClockTrapezoidal",
       [](double T) {
         return "title: rc under a clock\n"
                "begin_circuit\n"
                "   refnode 0\n"
                "   eelement type=clock name=V1 p=in n=0 t_a=10u t_b=10u level_a=5 level_b=0"
                " t_rise=10n t_fall=10n\n"
                "   eelement type=r name=R1 p=in n=out r=1k\n"
                "   eelement type=c name=C1 p=out n=0 c=10n\n"
                "   outvar: vout=nodev_of_out\n" +
                hand("gelement") + "end_circuit\n" +
                trns(T, 200e-6, "delt_const=100n trapezoidal=yes",
                     block("out.dat", "vout " + kHands));
       },
       kOut, 1e6},
      {"BuckElectricalClock",
       [](double T) {
         return buck(T,
                     "eelement type=clock name=VG p=gate n=0 t_a=5u t_b=5u level_a=1 level_b=0"
                     " t_rise=10n t_fall=10n",
                     kSwitchE);
       },
       {{"buck.dat", true}},
       buck_edges},
      // The same at automatic steps: each edge cuts a step to its 10 ns,
      // which from T is known to a spacing there, and the steps after it
      // grow from the cut one by 1.5 each up to 1 us, so that a line's time
      // may lie up to 5 us / 10 ns spacings of T off until the next edge.
      {"BuckElectricalClockAutoSteps",
       [](double T) {
         return buck(T,
                     "eelement type=clock name=VG p=gate n=0 t_a=5u t_b=5u level_a=1 level_b=0"
                     " t_rise=10n t_fall=10n",
                     kSwitchE, "delt_const=50n delt_max=1u trapezoidal_auto=yes");
       },
       {{"buck.dat", true}},
       buck_edges,
       500},
      // A single pulse: its times move by T.
      // After its one pulse the inductor's current dies away and the diode
      // opens at an instant the integration places within a step; the
      // switch node, left to the load's decay there, is judged through the
      // inductor current and the output, which carry every edge's error.
      {"BuckVpulse",
       [](double T) {
         return replaced(
             buck(T,
                  "eelement type=vpulse name=VG p=gate n=0 y1=0 y2=1 t1=" + time_word(T + 2e-6) +
                      " t3=" + time_word(T + 7e-6) + " t_rise=10n t_fall=10n",
                  kSwitchE),
             "variables: vout il vsw", "variables: vout il");
       },
       {{"buck.dat", true}},
       buck_edges},
      {"BuckControlClock",
       [](double T) {
         return buck(T, "gelement type=clock name=CG y=g t1=5u t2=5u dt1=10n dt2=10n",
                     "eelement type=switch_g1 name=S1 p=in n=sw gate=g r_on=10m r_off=1M");
       },
       {{"buck.dat", true}},
       buck_edges},
      // Lines every 1 us and every 10 us from 0.5 ms on, at 100 ns steps,
      // and a window of 0.1 ms whose edges fall on steps.
      {"RcSineOutputSchedules",
       [](double T) {
         return rc_sine("1k", "1k", "1u") +
                trns(T, 2e-3, "delt_const=100n trapezoidal=yes",
                     block("fixed.dat", "vout " + kHands, "fixed_interval=1u") +
                         block("late_fixed.dat", "vout " + kHands,
                               "fixed_interval=10u out_tstart=" + time_word(T + 0.5e-3)) +
                         block("window.dat", "vout " + kHands,
                               "out_tstart=" + time_word(T + 1.5e-3) +
                                   " out_tend=" + time_word(T + 1.6e-3)));
       },
       {{"fixed.dat", true}, {"late_fixed.dat", true}, {"window.dat", true}},
       kilohertz_sine},
      // 1 MHz into 100 Ohm and 1 nF at 0.2 ns steps: 110 spacings of the
      // doubles from 1e4 s, which must run and match, under two from 1e6 s,
      // which cannot. The sine's phase there is known to 2 pi 1 MHz x the
      // spacing: 1.1e-5 at 1e4 s.
      {"RcMegahertzSineTinySteps",
       [](double T) {
         return rc_sine("1e6", "100", "1n") + trns(T, 2e-6, "delt_const=0.2n trapezoidal=yes",
                                                   block("out.dat", "vout " + kHands));
       },
       kOut, 2 * kPi * 1e6, 1, 1e4, 1e6, "delt_const"},
  };
  return c;
}

// One row of the table: a circuit from one late start.
struct late_row {
  std::string what;
  size_t index;  // into cases()
  double T;
};

std::vector<late_row> rows_of_table() {
  const std::vector<late_case> c = cases();
  const std::vector<std::pair<double, std::string>> starts = {
      {1e4, "1e4"}, {3e4, "3e4"}, {86400, "86400"}, {1e5, "1e5"}, {1e6, "1e6"}};
  std::vector<double> times;
  for (const auto& s : starts) times.push_back(s.first);
  const std::vector<double> used = late_starts(times);
  std::vector<late_row> rows;
  for (size_t i = 0; i < c.size(); i++)
    for (const auto& s : starts)
      if (std::find(used.begin(), used.end(), s.first) != used.end())
        rows.push_back({c[i].what + "_from_" + s.second, i, s.first});
  return rows;
}

// One unit of the last of the seven printed digits of x.
double printed_unit(double x) {
  if (x == 0 || !std::isfinite(x)) return 0;
  return std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 6);
}

// The phase of a line's hand whose sine is in column at, the cosine after
// it, and how far the printed digits leave that phase uncertain.
double hand_phase(const std::vector<double>& row, size_t at) {
  return std::atan2(row[at], row[at + 1]);
}

double hand_slack(const std::vector<double>& row, size_t at) {
  const double s = row[at], c = row[at + 1];
  return (std::fabs(c) * printed_unit(s) + std::fabs(s) * printed_unit(c)) / (s * s + c * c);
}

// How far line b's time lies from line a's by the hand in column at of
// period P (less than half a period apart), and what the printed digits
// leave uncertain of that.
double hand_offset(const std::vector<double>& a, const std::vector<double>& b, size_t at, double P,
                   double& slack) {
  slack = (hand_slack(a, at) + hand_slack(b, at)) / (2 * kPi) * P;
  return std::remainder(hand_phase(b, at) - hand_phase(a, at), 2 * kPi) / (2 * kPi) * P;
}

// What a result file of the late run differs by from the run from 0.
struct file_diff {
  size_t zero_lines = 0, late_lines = 0;
  long first_off_line = -1;  // the first line off the schedule
  double off_by = 0, off_allowed = 0, off_time = 0;
  double worst = 0;  // the largest value difference relative to its column's scale
  long worst_line = -1;
  size_t worst_column = 0;
  bool values_ok = true;
};

// How far line b of the late run lies from line a of the run from 0 (t - T
// against t), and how far it may: by the printed time column within its
// digits, then by the clock hands. A line's time may lie spread x four
// spacings at T off, and each hand's own phase two more (its source
// multiplies and adds times near T), beside what the printed digits leave
// uncertain.
double time_off(const std::vector<double>& a, const std::vector<double>& b, double T,
                bool with_hand, double spread, double& allowed) {
  double off = std::fabs(b[0] - T - a[0]);
  allowed = printed_unit(a[0]) + printed_unit(b[0]);
  if (!with_hand || off > allowed) return off;
  const size_t width = a.size();
  const double rounding = (4 * spread + 2) * time_spacing(T + a[0]);
  double slack = 0;
  off = std::fabs(hand_offset(a, b, width - 4, kSlowPeriod, slack));
  allowed = rounding + slack;
  if (off + slack < kFastPeriod / 4) {
    off = std::fabs(hand_offset(a, b, width - 2, kFastPeriod, slack));
    allowed = rounding + slack;
  }
  return off;
}

// Compares the lines both runs have: their times and values.
file_diff compare(const rows& zero, const rows& late, double T, bool with_hand, double spread,
                  double value_tol) {
  file_diff d;
  d.zero_lines = zero.size();
  d.late_lines = late.size();
  const size_t n = std::min(zero.size(), late.size());
  const size_t width = zero.empty() ? 0 : zero.front().size();
  const size_t values_end = with_hand ? width - 4 : width;
  std::vector<double> scale(width, 0.0);
  for (const std::vector<double>& row : zero)
    for (size_t c = 1; c < std::min(row.size(), values_end); c++)
      scale[c] = std::max(scale[c], std::fabs(row[c]));
  for (size_t i = 0; i < n; i++) {
    const std::vector<double>& a = zero[i];
    const std::vector<double>& b = late[i];
    if (a.size() != width || b.size() != width || width < (with_hand ? 5u : 1u)) {
      if (d.first_off_line < 0) d.first_off_line = static_cast<long>(i);
      d.values_ok = false;
      continue;
    }
    double allowed = 0;
    const double off = time_off(a, b, T, with_hand, spread, allowed);
    if (off > allowed && d.first_off_line < 0) {
      d.first_off_line = static_cast<long>(i);
      d.off_by = off;
      d.off_allowed = allowed;
      d.off_time = a[0];
    }
    for (size_t c = 1; c < values_end; c++) {
      const double s = scale[c] > 0 ? scale[c] : 1.0;
      const double diff = std::fabs(b[c] - a[c]);
      if (diff / s > d.worst) {
        d.worst = diff / s;
        d.worst_line = static_cast<long>(i);
        d.worst_column = c;
      }
      if (diff > value_tol * s + printed_unit(a[c]) + printed_unit(b[c])) d.values_ok = false;
    }
  }
  return d;
}

std::string describe(const std::string& file, const file_diff& d, double value_tol) {
  std::ostringstream s;
  s.precision(3);
  s << file << ": lines " << d.zero_lines << " from 0, " << d.late_lines << " from T; ";
  if (d.first_off_line < 0)
    s << "every line on the schedule; ";
  else
    s << "first line off the schedule " << d.first_off_line << " (t - T = " << d.off_time
      << " s, off by " << d.off_by << " s, allowed " << d.off_allowed << " s); ";
  s << "largest value difference " << d.worst << " of the scale";
  if (d.worst_line >= 0) s << " (line " << d.worst_line << ", column " << d.worst_column << ")";
  s << ", allowed " << value_tol;
  return s.str();
}

void PrintTo(const late_row& row, std::ostream* os) {
  *os << row.what;
}

class LateStart : public ::testing::TestWithParam<late_row> {};

TEST_P(LateStart, RunFromTGivesTheRunFromZero) {
  const late_row& row = GetParam();
  const late_case c = cases()[row.index];
  const double T = row.T;
  const bool must_run = T <= c.runs_to, must_refuse = T >= c.refused_from;

  run_folder late_rf;
  const run_result late = run_circuit(late_rf, c.circuit(T), 120);
  if (!late.ok()) {
    const fatal_result& halted = late.prepare.exit_status != 0 ? late.prepare : late.torvel;
    std::cout << row.what << ": refused (status " << halted.exit_status << "): " << halted.output;
    ASSERT_FALSE(must_run) << "refused:\n" << late.log();
    EXPECT_EQ(halted.exit_status, 1) << late.log();
    EXPECT_NE(late.log().find(c.refusal_word), std::string::npos)
        << "the refusal does not name " << c.refusal_word << ":\n"
        << late.log();
    return;
  }
  EXPECT_FALSE(must_refuse) << "ran where the times cannot resolve its steps";

  run_folder zero_rf;
  const run_result zero = run_circuit(zero_rf, c.circuit(0), 120);
  ASSERT_TRUE(zero.ok()) << zero.log();
  const double value_tol = std::max(1e-6, c.rate * c.spread * time_spacing(T));
  for (const result_file& f : c.files) {
    const rows a = read_rows(zero_rf.path() + "/run/" + f.name);
    const rows b = read_rows(late_rf.path() + "/run/" + f.name);
    const file_diff d = compare(a, b, T, f.hand, c.spread, value_tol);
    const std::string summary = describe(f.name, d, value_tol);
    std::cout << row.what << ": " << summary << "\n";
    EXPECT_GE(a.size(), 2u) << summary;
    EXPECT_EQ(b.size(), a.size()) << summary;
    EXPECT_LT(d.first_off_line, 0) << summary;
    EXPECT_TRUE(d.values_ok) << summary;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LateStart, ::testing::ValuesIn(rows_of_table()),
                         [](const ::testing::TestParamInfo<late_row>& i) {
                           return case_name(i.param.what);
                         });

// The sanitizer run keeps fewer start times of each table; which ones
// decides what it still covers.
TEST(LateStarts, TheVariableKeepsTheEarliestTheLatestAndOthersSpread) {
  const char* before = std::getenv("TORVEL_TEST_LATE_STARTS");
  const std::string saved = before == nullptr ? "" : before;
  const std::vector<double> table = {1e4, 3e4, 86400, 1e5, 1e6};
  struct keep_case {
    const char* value;  // nullptr: unset
    std::vector<double> all, kept;
  };
  const std::vector<keep_case> cases = {
      {nullptr, table, table},
      {"", table, table},
      {"2", table, {1e4, 1e6}},
      {"3", table, {1e4, 86400, 1e6}},
      {"4", table, {1e4, 3e4, 1e5, 1e6}},
      {"5", table, table},
      {"1", table, table},
      {"x", table, table},
      // In the table's own order, not sorted.
      {"2", {262144, 86400, 1e4}, {262144, 1e4}},
  };
  for (const keep_case& c : cases) {
    if (c.value == nullptr)
      unsetenv("TORVEL_TEST_LATE_STARTS");
    else
      setenv("TORVEL_TEST_LATE_STARTS", c.value, 1);
    EXPECT_EQ(late_starts(c.all), c.kept) << (c.value == nullptr ? "unset" : c.value);
  }
  if (before == nullptr)
    unsetenv("TORVEL_TEST_LATE_STARTS");
  else
    setenv("TORVEL_TEST_LATE_STARTS", saved.c_str(), 1);
}

}  // namespace

}  // namespace late_start_test_file
