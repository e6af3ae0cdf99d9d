// The least steps and the one end rule, from t = 0 and from late starts: no
// step a run is given is shorter than five spacings of the doubles where
// it lies (one past the same time), none it lands with on a break, an
// event or a margin shorter than sixteen, and every loop ends at the same
// time as t_end or less than a least given step short of it. Each case runs on both sides of its
// bound, judged against its run from 0 and a closed form where one exists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"
#include "numbers.h"

namespace late_steps_test_file {

namespace {

using namespace examples_test;

// A 1 V step onto r and c (tau = r c), its capacitor voltage in o.dat.
std::string rc_circuit(const std::string& source, const std::string& r, const std::string& c,
                       const std::string& solve_type, const std::string& method,
                       const std::string& control) {
  return "title: rc\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement " +
         source +
         "\n"
         "   eelement type=r name=R1 p=in n=out r=" +
         r +
         "\n"
         "   eelement type=c name=C1 p=out n=0 c=" +
         c +
         "\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type " +
         solve_type +
         "\n"
         "   initial_sol initialize\n"
         "   method: " +
         method +
         "\n"
         "   begin_output\n"
         "      filename o.dat\n" +
         (control.empty() ? "" : "      control: " + control + "\n") +
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

const char* const kDc = "type=vsrcdc name=V1 p=in n=0 v=1";

// An integrator of the constant 1 in an x-only circuit: w = t - t_start.
std::string x_ramp(const std::string& method, const std::string& control) {
  return "title: x ramp\n"
         "begin_circuit\n"
         "   xelement type=const name=XK y=u c=1\n"
         "   xelement type=intgrtr name=I1 x=u y=w\n"
         "   outvar: w=y_of_I1\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         method +
         "\n"
         "   begin_output\n"
         "      filename o.dat\n" +
         (control.empty() ? "" : "      control: " + control + "\n") +
         "      variables: w\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// gear2_fixed keeps its step: from 5000 s on, the last step, cut to land on
// t_end, differs from the others by the rounding of the times there (a
// spacing is 9.1e-13 s, beyond time_epsilon), which once halted the run
// before its last line. From 0 and from 5000 s, and with a t_end that is
// no whole number of steps (the last step shorter), the run writes every
// line, each the closed form 1 - exp(-(t - t_start) / 0.2 ms) within the
// method's error.
TEST(LateSteps, GearFixedRunsToItsLastStep) {
  struct gear_case {
    double t0, span;
    size_t n_lines;
  };
  const gear_case cases[] = {
      {0, 3e-3, 1501}, {5000, 3e-3, 1501}, {0, 3.001e-3, 1502}, {5000, 3.001e-3, 1502}};
  for (const gear_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.t0 << " over " << c.span);
    const std::string method = span_words(c.t0, c.span) + " delt_const=2u gear2_fixed=yes";
    const run_outcome o = run_text(rc_circuit(kDc, "1k", "0.2u", "trns", method, ""), "o.dat");
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    ASSERT_EQ(o.lines.size(), c.n_lines);
    for (size_t k = 0; k < o.lines.size(); k += 50) {
      const double t = std::min(k * 2e-6, c.span);
      EXPECT_NEAR(o.lines[k][1], 1 - std::exp(-t / 0.2e-3), 2e-4) << "line " << k;
    }
    EXPECT_NEAR(o.lines.back()[1], 1 - std::exp(-c.span / 0.2e-3), 1e-6);
  }
}

// One period of an RC (tau = 1 us) under a 1 MHz clock, in a shooting
// section at 5 ns steps: 201 lines from 0, and from 1.5e5 and 2e5 s, where
// a step that landed a few spacings short of the period's end once left a
// sliver step and a 202nd line. The steady state is the run from 0's.
TEST(LateSteps, ShootingPeriodEndsOnItsEnd) {
  const std::string clock =
      "type=clock name=V1 p=in n=0 t_a=0.5u t_b=0.5u level_a=1 level_b=0 t_rise=10n t_fall=10n";
  auto circuit = [&](double t0) {
    return rc_circuit(clock, "1k", "1n", "ssw",
                      "ssw_period=1u delt_const=5n t_start=" + time_word(t0) + " trapezoidal=yes",
                      "");
  };
  const run_outcome zero = run_text(circuit(0), "o.dat");
  ASSERT_TRUE(zero.run.ok()) << zero.run.log();
  ASSERT_EQ(zero.lines.size(), 201u);
  for (double t0 : late_starts({1.5e5, 2e5})) {
    SCOPED_TRACE(t0);
    const run_outcome late = run_text(circuit(t0), "o.dat");
    ASSERT_TRUE(late.run.ok()) << late.run.log();
    ASSERT_EQ(late.lines.size(), zero.lines.size());
    for (size_t k = 0; k < late.lines.size(); k++)
      EXPECT_NEAR(late.lines[k][1], zero.lines[k][1], 1e-3) << "line " << k;
  }
}

// Steps at the least given step and just below it, at t_end = 1 (from 0)
// and from 1e4 s: a fixed step below five spacings is refused naming its
// keyword and the least value, and one at 5.05 spacings runs 1000 steps with
// fixed-interval lines every 10 steps: 101 lines, the last on t_end, each
// the closed form (the x ramp's w = t - t_start, the RC's
// 1 - exp(-t / tau) with tau 30 steps).
TEST(LateSteps, StepsAtTheLeastStepRunAndBelowItAreRefused) {
  struct step_case {
    double t0;
    const char* least;  // the least step there, as the refusal writes it
  };
  const step_case cases[] = {{0, "1.110223025e-15"}, {1e4, "9.094947018e-12"}};
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.t0);
    // The farthest time lies in the same binade as t_start + 1000 steps.
    const double at = c.t0 == 0 ? 1.0 : c.t0;
    const double h = least_given_step(at, at) * 1.01, below = least_given_step(at, at) * 0.99;
    const double span = 1000 * h;
    const double t_end = c.t0 == 0 ? 1.0 : c.t0 + span;
    const double t_start = c.t0 == 0 ? 1.0 - span : c.t0;
    const std::string times = "t_start=" + time_word(t_start) + " t_end=" + time_word(t_end) +
                              " time_epsilon=" + time_word(h / 100) +
                              " time_epsilon_x=" + time_word(h / 100);
    const std::string lines = "fixed_interval=" + time_word(10 * h);
    // The x ramp.
    const run_outcome x =
        run_text(x_ramp(times + " delt_const_x=" + time_word(h) + " RK4=yes", lines), "o.dat");
    ASSERT_TRUE(x.run.ok()) << x.run.log();
    ASSERT_EQ(x.lines.size(), 101u);
    EXPECT_NEAR(x.lines.back()[1], t_end - t_start, 1e-6 * span);
    expect_halt(x_ramp(times + " delt_const_x=" + time_word(below) + " RK4=yes", lines),
                {"solve_class: delt_const_x = ", " in the method card is not allowed:",
                 std::string("  ") + c.least + ". Halting..."},
                halts_in::torvel);
    // The RC.
    const std::string r = "1", cap = time_word(30 * h);
    const run_outcome rc =
        run_text(rc_circuit(kDc, r, cap, "trns",
                            times + " delt_const=" + time_word(h) + " trapezoidal=yes", lines),
                 "o.dat");
    ASSERT_TRUE(rc.run.ok()) << rc.run.log();
    ASSERT_EQ(rc.lines.size(), 101u);
    for (size_t k = 1; k < rc.lines.size(); k++)
      EXPECT_NEAR(rc.lines[k][1], 1 - std::exp(-(10.0 * k) / 30), 1e-3) << "line " << k;
    expect_halt(rc_circuit(kDc, r, cap, "trns",
                           times + " delt_const=" + time_word(below) + " trapezoidal=yes", lines),
                {"in the method card is not allowed:", "a step there must be at least",
                 std::string("  ") + c.least + ". Halting..."},
                halts_in::torvel);
  }
}

// A delt_min the card gives is judged as a fixed step is: below the least
// given step at the section's farthest time it is refused naming delt_min and
// the least value, at it the run is the RC's closed form. From 0
// (t_end = 1 s) and from 1e5 s.
TEST(LateSteps, AGivenDeltMinBelowTheLeastStepIsRefused) {
  struct min_case {
    double t0;
    const char* least;  // as the refusal writes it
  };
  for (const min_case& c : {min_case{0, "1.110223025e-15"}, min_case{1e5, "7.275957615e-11"}}) {
    SCOPED_TRACE(c.t0);
    const double t_end = c.t0 == 0 ? 1.0 : c.t0 + 5e-3;
    const double t_start = t_end - 5e-3;
    const double least = least_given_step(t_end, t_end);
    const std::string times = "t_start=" + time_word(t_start) + " t_end=" + time_word(t_end) +
                              " delt_const=10u trapezoidal=yes delt_min=";
    const run_outcome at =
        run_text(rc_circuit(kDc, "1k", "1u", "trns", times + time_word(least), ""), "o.dat");
    ASSERT_TRUE(at.run.ok()) << at.run.log();
    EXPECT_NEAR(at.lines.back()[1], 1 - std::exp(-5.0), 1e-4);
    expect_halt(rc_circuit(kDc, "1k", "1u", "trns", times + time_word(least * 0.99), ""),
                {"solve_class: delt_min = ", " in the method card is not allowed:",
                 std::string("  ") + c.least + ". Halting..."},
                halts_in::torvel);
  }
}

// The delt_min derived from delt_const (2e-4 of it, 2e-10 s for 1 us) is
// raised to the least step where that is longer, with one line saying so:
// from 1e5 s (least step 2.3e-10 s) it is, from 6e4 s (1.2e-10 s) and from
// 0 it is not. Either way the automatic RC gives its closed form.
TEST(LateSteps, ADerivedDeltMinIsRaisedToTheLeastStep) {
  struct raise_case {
    double t0;
    const char* line;  // the raise's line, "" for none
  };
  for (const raise_case& c :
       {raise_case{0, ""}, raise_case{6e4, ""},
        raise_case{1e5,
                   "solve_class: delt_min = 2e-10 is raised to 2.328306437e-10, the least "
                   "step at t = 100000.005.\n"}}) {
    SCOPED_TRACE(c.t0);
    const std::string times = "t_start=" + time_word(c.t0) + " t_end=" + time_word(c.t0 + 5e-3) +
                              " delt_const=1u trapezoidal_auto=yes";
    const run_outcome o = run_text(rc_circuit(kDc, "1k", "1u", "trns", times, ""), "o.dat");
    const run_result& r = o.run;
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(r.torvel.output.find("is raised to") != std::string::npos, *c.line != 0) << r.log();
    if (*c.line) {
      EXPECT_NE(r.torvel.output.find(c.line), std::string::npos) << r.log();
    }
    ASSERT_FALSE(o.lines.empty());
    EXPECT_NEAR(o.lines.back()[1], 1 - std::exp(-5.0), 1e-3);
  }
}

// The open-loop PWM example, its last two periods at every step, from 0 and
// from 5e6 s (a whole number of its 50 us carrier periods): the
// comparator's 1 ns t_margin is 1.07 spacings there, and its break after
// a crossing was the same time as the crossing, so that 6-7 of the edges
// switched a whole 0.1 us step late (vout 0.012 V off here). With its
// margins making the step across a least step, vout is the run from 0's
// within 1e-3 V; with t_margin = 20 ns, above the least step (14.9 ns),
// the margin is kept and the same holds.
TEST(LateSteps, PwmEdgesSwitchOnTimeFromLateStarts) {
  const std::string ex = example("buck_open_loop_pwm");
  for (const char* margin : {"", " t_margin=20n"}) {
    SCOPED_TRACE(margin);
    const std::string circuit =
        replaced(ex, "name=CMP x1=duty x2=carrier y=gate",
                 std::string("name=CMP x1=duty x2=carrier y=gate") + margin);
    const std::string late =
        replaced(replaced(circuit, "t_end=10m", "t_start=5e6 t_end=" + time_word(5e6 + 10e-3)),
                 "out_tstart=9.9m", "out_tstart=" + time_word(5e6 + 9.9e-3));
    std::vector<rows> last;
    for (const std::string& c : {circuit, late}) last.push_back(run_rows(c, "pwm_last.dat"));
    ASSERT_EQ(last[0].size(), 1005u);
    ASSERT_EQ(last[1].size(), last[0].size());
    for (size_t k = 0; k < last[0].size(); k++)
      ASSERT_NEAR(last[1][k][1], last[0][k][1], 1e-3) << "line " << k;
  }
}

}  // namespace

}  // namespace late_steps_test_file
