// The comparators' t_margin against the least step of a section: the step
// across a crossing is twice the margin, so the library's 1 ns is raised
// to half the least step at the section's farthest time, with one line
// naming the element, and a margin the user wrote below it is refused.
// From 5e6 s a 1 ns margin is 1.07 spacings of the doubles, and the PWM
// example once switched some of its edges a whole 100 ns step late there;
// at 1.7e7 s a whole least step on each side of a crossing (119 ns) would
// not fit in its 100 ns step, and its edges would be found to the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"
#include "numbers.h"

namespace late_margins_test_file {

namespace {

using namespace examples_test;

// t as a word of a circuit file: the shortest decimal that reads back as t.
std::string word(double t) {
  char text[40];
  for (int digits = 6; digits <= 17; digits++) {
    std::snprintf(text, sizeof text, "%.*g", digits, t);
    if (std::strtod(text, nullptr) == t) break;
  }
  return text;
}

// A number as the program's messages print it (ten significant digits).
std::string printed(double v) {
  std::ostringstream os;
  os.precision(10);
  os << v;
  return os.str();
}

// The least margin of a section ending at t_end: half its least step.
double least_margin(double t_end) {
  return 0.5 * least_step(t_end, t_end);
}

std::string raise_line(const std::string& element, double t_end) {
  return element + ": t_margin = 1e-09 is raised to " + printed(least_margin(t_end)) +
         ", half the least step at t = " + printed(t_end) + ".\n";
}

// The PWM example from T (T = 0 as shipped), with an integrator of 1 (tau
// = t - T, the time its lines are written at, to more digits than the
// time column holds from a late start) and a file edges.dat of tau and
// the comparator's output at every step.
std::string pwm_from(double T) {
  std::string c = example("buck_open_loop_pwm");
  c = replaced(c, "   outvar: vout=",
               "   gelement type=const name=K1 y=one c=1\n"
               "   gelement type=intgrtr name=TAU x=one y=tau k=1\n"
               "   outvar: tau=y_of_TAU vout=");
  c = replaced(c, "end_solve",
               "   begin_output\n"
               "      filename edges.dat limit_lines=200000\n"
               "      variables: tau gate\n"
               "   end_output\n"
               "end_solve");
  if (T == 0) return c;
  c = replaced(c, "method: t_end=10m", "method: t_start=" + word(T) + " t_end=" + word(T + 10e-3));
  return replaced(c, "out_tstart=9.9m", "out_tstart=" + word(T + 9.9e-3));
}

// The PWM edges: per change of the comparator's output between two steps,
// the middle of the two (tau) and the output after it.
struct edge {
  double t, level;
};
std::vector<edge> edges_of(const rows& r) {
  std::vector<edge> out;
  for (size_t i = 1; i < r.size(); i++)
    if (r[i].size() == 3 && r[i - 1].size() == 3 && r[i][2] != r[i - 1][2])
      out.push_back({0.5 * (r[i][1] + r[i - 1][1]), r[i][2]});
  return out;
}

struct pwm_run {
  std::string log;
  rows lines, edges;
};
pwm_run run_pwm(double T) {
  run_folder rf;
  const run_result r = run_circuit(rf, pwm_from(T));
  EXPECT_TRUE(r.ok()) << r.log();
  return {r.log(), read_rows(rf.path() + "/run/pwm.dat"), read_rows(rf.path() + "/run/edges.dat")};
}

// From 0 the 1 ns margin stands (no line). From late starts it is raised
// to half the least step there, and the run is its run from 0: every edge
// at its time from 0 and vout and il on every 1 us line close to theirs.
// From 0 the output rises at the first step and then twice a period for
// 200 periods: 401 edges. An edge is found from the comparator's
// two-point prediction at the late times, to the same-time bound there,
// and its time is read from tau printed to seven digits (1e-9 s below
// 10 ms). The points around an edge lie half a least step (7.5 ns at
// 5e6 s) from it instead of 1 ns, and the 1 us lines lie on steps moved
// as far: each edge moves il by at most 24 V x least / 100 uH (3.6 mA at
// 5e6 s), two edges a period, and the 100 uF averages that charge over a
// period of 50 us into vout. An edge a whole 100 ns step late, as before,
// moves il by 24 mA and the edge by 1e-7 s; one found to the step at
// 1.7e7 s, by up to 50 ns.
TEST(LateMargins, PwmExampleFromLateStartsSwitchesAtItsEdgesFromZero) {
  const pwm_run from0 = run_pwm(0);
  EXPECT_EQ(from0.log.find("t_margin"), std::string::npos) << from0.log;
  const std::vector<edge> e0 = edges_of(from0.edges);
  ASSERT_EQ(e0.size(), 401u);
  for (double T : late_starts({1.5e6, 3e6, 5e6, 8e6, 1.7e7})) {
    SCOPED_TRACE(T);
    const pwm_run late = run_pwm(T);
    const double t_end = T + 10e-3, least = 2 * least_margin(t_end);
    EXPECT_NE(late.log.find(raise_line("CMP", t_end)), std::string::npos) << late.log;
    const std::vector<edge> e = edges_of(late.edges);
    ASSERT_EQ(e.size(), e0.size());
    for (size_t i = 0; i < e.size(); i++) {
      ASSERT_EQ(e[i].level, e0[i].level) << "edge " << i;
      ASSERT_NEAR(e[i].t, e0[i].t, same_time_bound(T, T) + 1e-9) << "edge " << i;
    }
    const double di = 2 * 24 * least / 100e-6, dv = di * 50e-6 / 100e-6;
    ASSERT_EQ(late.lines.size(), from0.lines.size());
    for (size_t i = 0; i < late.lines.size(); i++) {
      ASSERT_EQ(late.lines[i].size(), 3u) << "line " << i;
      ASSERT_NEAR(late.lines[i][1], from0.lines[i][1], dv) << "vout, line " << i;
      ASSERT_NEAR(late.lines[i][2], from0.lines[i][2], di) << "il, line " << i;
    }
  }
}

// A ramp (an integrator of 1) compared with 50 us over 100 us at 1 us
// steps: a control comparator into a source and 1 Ohm, or an x comparator
// in an x circuit; margin the element's t_margin word, empty for none.
std::string ramp_circuit(bool x, double T, const std::string& margin) {
  const std::string m = margin.empty() ? "" : " t_margin=" + margin;
  const std::string span = "t_start=" + word(T) + " t_end=" + word(T + 100e-6);
  if (x)
    return x_circuit(
        "   xelement type=const name=XK y=u c=1\n"
        "   xelement type=intgrtr name=I1 x=u y=w\n"
        "   xelement type=cmprtr_2 name=XC x=w y=c x_ref=50u" +
            m +
            "\n"
            "   outvar: y=y_of_XC\n",
        span + " delt_const_x=1u RK4=yes");
  return "title: ramp comparator\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   gelement type=const name=K1 y=one c=1\n"
         "   gelement type=intgrtr name=TAU x=one y=ramp k=1\n"
         "   gelement type=cmprtr_2 name=GC x=ramp y=gate x_ref=50u" +
         m +
         "\n"
         "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=gate\n"
         "   eelement type=r name=R1 p=a n=0 r=1\n"
         "   outvar: y=nodev_of_a\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: " +
         span +
         " delt_const=1u trapezoidal=yes\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: y\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// Both sides of the bound, from 0 (t_end 100 us, a least margin of 1.1e-19
// s) and from 5e6 s: the least margin itself runs, the double below it is
// refused naming the element, the keyword and the least margin, and the
// library's margin is raised with a line only where it is below it. A run that goes switches once,
// at 50 us, and writes the lines of its run from 0: the 50 steps to 49 us, the points a margin
// before and after the crossing, the 49 steps on from there and the end
// at 100 us, the last 51 of them high. The step across the crossing (two
// margins) shorter than delt_min (2e-4 x delt_const from 0) is passed
// over: the output switches at the next step, 51 us, one line fewer.
TEST(LateMargins, WrittenMarginIsRefusedBelowTheLeastStepAndDefaultRaised) {
  for (bool x : {false, true}) {
    SCOPED_TRACE(x ? "x comparator" : "control comparator");
    const std::string name = x ? "XC" : "GC";
    for (double T : late_starts({0.0, 5e6})) {
      SCOPED_TRACE(T);
      const double t_end = T + 100e-6, least = least_margin(t_end);
      struct margin_case {
        std::string margin;
        double value;  // the margin it runs with
        bool runs;
        std::string line;  // a line it writes ("" none about t_margin)
      };
      const double below = std::nextafter(least, 0.0);
      const std::string refusal =
          name + ": t_margin = " + printed(below) +
          " is not allowed:\n  the step across a crossing, twice t_margin = " + printed(2 * below) +
          ", is not resolved at t = " + printed(t_end) + ",\n";
      const std::vector<margin_case> cases = {
          {"", std::max(1e-9, least), true, T == 0 ? "" : raise_line(name, t_end)},
          {"1n", 1e-9, T == 0, T == 0 ? "" : name + ": t_margin = 1e-09 is not allowed:\n"},
          {word(least), least, true, ""},
          {word(below), 0, false, refusal},
      };
      for (const margin_case& c : cases) {
        SCOPED_TRACE("t_margin " + c.margin);
        run_folder rf;
        const run_result r = run_circuit(rf, ramp_circuit(x, T, c.margin));
        EXPECT_EQ(r.prepare.exit_status, 0) << r.log();
        if (c.line.empty())
          EXPECT_EQ(r.torvel.output.find("t_margin"), std::string::npos) << r.log();
        else
          EXPECT_NE(r.torvel.output.find(c.line), std::string::npos) << r.log();
        if (!c.runs) {
          EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
          // The bound is printed rounded up: typed back as printed, it passes.
          const std::string lead = "t_margin there must be at least\n  ";
          const size_t at = r.torvel.output.find(lead);
          ASSERT_NE(at, std::string::npos) << r.log();
          const std::string rest = r.torvel.output.substr(at + lead.size());
          EXPECT_NE(rest.find(" (half the least step). Halting..."), std::string::npos) << r.log();
          const double bound = std::strtod(rest.c_str(), nullptr);
          EXPECT_GE(bound, least);
          EXPECT_LE(bound, least * (1 + 1e-9));
          continue;
        }
        ASSERT_EQ(r.torvel.exit_status, 0) << r.log();
        const rows out = read_rows(rf.path() + "/run/out.dat");
        const double delt_min = std::max(2e-4 * 1e-6, 2 * least);
        const size_t lines = 2 * c.value >= delt_min ? 102 : 101;
        ASSERT_EQ(out.size(), lines);
        size_t high = 0;
        for (const std::vector<double>& row : out) high += row.at(1) > 0.5 ? 1 : 0;
        EXPECT_EQ(out.front().at(1), 0.0);
        EXPECT_EQ(out.back().at(1), 1.0);
        EXPECT_EQ(high, lines - 51);
      }
    }
  }
}

// Where a run puts its points around a crossing: t_margin before it and
// after it, so the step across is twice the margin. The ramp of
// ramp_circuit (the integrator, tau since T) crosses 50 us; the line before
// the switch and the line after it lie on either side. From 0 the
// library's 1 ns stands on each side; from 5e6 s it is raised to half the
// least step, eight spacings (7.5 ns) on each side, and a written margin
// of twenty spacings is kept on each side. Each side is found within a
// spacing (where T + 50 us rounds to), the two together to the rounding of
// the printed ramp.
TEST(LateMargins, PointsLieAMarginEitherSideOfTheCrossing) {
  const double d = time_spacing(5e6);
  struct side_case {
    double T;
    std::string margin;  // the written t_margin, empty: the library's
    double side;         // each side, as run
  };
  const side_case cases[] = {
      {0, "", 1e-9},
      {5e6, "", 8 * d},
      {5e6, word(20 * d), 20 * d},
  };
  for (const side_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.T << " t_margin " << c.margin);
    std::string circuit = ramp_circuit(false, c.T, c.margin);
    circuit = replaced(circuit, "outvar: y=nodev_of_a", "outvar: y=nodev_of_a r=y_of_TAU");
    circuit = replaced(circuit, "variables: y", "variables: r y");
    const rows out = run_rows(circuit, "out.dat");
    size_t k = 1;
    while (k < out.size() && out[k].at(2) == out[k - 1].at(2)) k++;
    ASSERT_LT(k, out.size());
    EXPECT_EQ(out[k].at(2), 1.0);
    const double before = 50e-6 - out[k - 1].at(1), after = out[k].at(1) - 50e-6;
    const double printed = 5e-12, at = time_spacing(c.T + 50e-6);  // the ramp's seven digits
    // The crossing is predicted from the last two points, so the step
    // across may take one spacing more than the two margins.
    EXPECT_NEAR(before + after, 2 * c.side, at + 2 * printed);
    EXPECT_NEAR(before, c.side, at + printed);
    EXPECT_NEAR(after, c.side, at + printed);
  }
}

}  // namespace

}  // namespace late_margins_test_file
