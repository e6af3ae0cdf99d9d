// Digital events on the resolution of the doubles: a clock's edges lie on
// its grid (offset + k half-periods, computed from k), an event is
// processed at the time it was scheduled for, the analog steps around an
// event are least steps at the least, and a digital run ends by the one
// end test. Each run from a late start T is judged against the same
// circuit's run from 0, and the run from 0 against the clock's grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"
#include "numbers.h"

namespace late_digital_test_file {

namespace {

using namespace examples_test;

// late, the rows of a run from T, are from0 moved by T: as many lines,
// the time column T later on the printed digits, each value within tol
// of the run from 0's.
void expect_moved(const rows& from0, const rows& late, double T, double tol) {
  ASSERT_EQ(late.size(), from0.size());
  for (size_t i = 0; i < from0.size(); i++) {
    ASSERT_EQ(late[i].size(), from0[i].size()) << "line " << i;
    ASSERT_NEAR(late[i][0], from0[i][0] + T, 1e-6 * std::max(T, 1e-300)) << "line " << i;
    for (size_t c = 1; c < from0[i].size(); c++)
      ASSERT_NEAR(late[i][c], from0[i][c], tol)
          << "line " << i << ", column " << c << ", t - T = " << from0[i][0];
  }
}

// A 20 MHz clock (25 ns phases) over span from T, its level written at
// every event; mixed, it drives a converter into an RC load (1 kOhm,
// 1 nF) at 5 ns trapezoidal steps, else it runs alone.
std::string clock_circuit(bool mixed, double T, const std::string& t_end) {
  const std::string analog = mixed ? "   refnode 0\n"
                                     "   eelement type=dac1a name=DAC p=dac n=0 d0=clk vh=1\n"
                                     "   eelement type=r name=R1 p=dac n=out r=1k\n"
                                     "   eelement type=c name=C1 p=out n=0 c=1n\n"
                                   : "";
  return "title: clock\n"
         "begin_circuit\n" +
         analog +
         "   delement type=clock name=CLK clk=clk t_phase1=25n t_phase0=25n\n"
         "   outvar: clk=dvar_of_clk\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: t_start=" +
         time_word(T) + " t_end=" + t_end + " delt_const=5n" + (mixed ? " trapezoidal=yes" : "") +
         " itmax_trns=1000000\n"
         "   begin_output\n"
         "      filename clk.dat limit_lines=200000\n"
         "      variables: clk\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// 80,000 edges in 2 ms: the start line, two lines (before and after) at
// each edge short of t_end, and the end line, 160,000 lines; the edge at
// t_end itself lies after the run. From 0 every edge line lies on k x 25 ns
// to the printed digits: edges summed from the last one plus a tolerance
// of 1e-13 s drifted 8 ns late by the end, and from 1e4 s, where that
// tolerance is lost in the rounding, the edge at t_end came within the run
// (160,002 lines).
TEST(LateDigital, ClockEdgesLieOnTheirGridFromZeroAndLate) {
  for (bool mixed : {true, false}) {
    SCOPED_TRACE(mixed ? "clock, converter and RC" : "clock alone");
    const run_outcome from0 = run_text(clock_circuit(mixed, 0, "2m"), "clk.dat");
    ASSERT_TRUE(from0.run.ok()) << from0.run.log();
    ASSERT_EQ(from0.lines.size(), 160000u);
    for (size_t i = 1; i + 1 < from0.lines.size(); i++) {
      const double t = from0.lines[i][0];
      const double k = std::round(t / 25e-9);
      ASSERT_NEAR(t, k * 25e-9, 5e-7 * t) << "line " << i;
      ASSERT_EQ(from0.lines[i][1], i % 4 == 1 || i % 4 == 0 ? 1.0 : 0.0) << "line " << i;
    }
    for (double T : late_starts({1e4, 86400.0})) {
      SCOPED_TRACE(T);
      const run_outcome late = run_text(clock_circuit(mixed, T, time_word(T + 2e-3)), "clk.dat");
      ASSERT_TRUE(late.run.ok()) << late.run.log();
      expect_moved(from0.lines, late.lines, T, 0.0);
    }
  }
}

// The one end test of the digital loop and of the mixed loop: of the 80
// edges in 2 us, the last one less than a least given step (five
// spacings) before t_end has reached it and is not processed (160 lines);
// one a few spacings beyond that bound is, and adds its two lines. Both
// sides from 0 (spacings of 4.2e-22 s at 2 us) and from 1e4 s (1.8e-12 s).
TEST(LateDigital, AnEdgeWithinALeastStepOfTheEndLiesAfterTheRun) {
  struct end_case {
    double T;
    double before_end;  // how far the last edge lies before t_end, s
    size_t lines;
  };
  const std::vector<end_case> cases = {
      {0, 1.5e-21, 160},
      {0, 4e-21, 162},  // least given step 2.1e-21 s
      {1e4, 6e-12, 160},
      {1e4, 1.5e-11, 162},  // least given step 9.1e-12 s
  };
  for (bool mixed : {true, false})
    for (const end_case& c : cases) {
      SCOPED_TRACE(std::string(mixed ? "mixed" : "digital") + " from " + std::to_string(c.T) +
                   ", edge " + time_word(c.before_end) + " s before t_end");
      const double t_end = c.T + 2e-6 + c.before_end;
      ASSERT_LT(c.T + 2e-6, t_end);
      const run_outcome o = run_text(clock_circuit(mixed, c.T, time_word(t_end)), "clk.dat");
      ASSERT_TRUE(o.run.ok()) << o.run.log();
      EXPECT_EQ(o.lines.size(), c.lines);
    }
}

// A converter (15 V) into 10 Ohm and 1 nF (time constant 10 ns) under a
// 1 us clock, steps of the given method over 5 us from T: the load follows
// each edge after one minimum step. A trapezoidal step below twice the
// time constant cannot overshoot, so vout stays within 0 .. 15 V (5 ns
// trapezoidal steps, or from 1.9 ns growing by the default control); a step
// after an edge that went back in time once read 15.03589 V.
std::string dac_circuit(double T, const std::string& method) {
  return "title: dac\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   delement type=clock name=CLK clk=clk t_phase1=1u t_phase0=1u\n"
         "   eelement type=dac1a name=DAC p=dac n=0 d0=clk vh=15\n"
         "   eelement type=r name=R1 p=dac n=out r=10\n"
         "   eelement type=c name=C1 p=out n=0 c=1n\n"
         "   outvar: vdac=nodev_of_dac vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: t_start=" +
         time_word(T) + " t_end=" + time_word(T + 5e-6) + method +
         "\n"
         "   begin_output\n"
         "      filename d.dat\n"
         "      control: fixed_interval=5n\n"
         "      variables: vdac vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The minimum step after a digital event must be a least step at the
// section's farthest time: one the card gives below it is refused by name
// with the least value; the one derived from delt_const (1e-12 s) is
// raised to it with one line, unless delt_const itself lies below it (a
// method with step control, whose delt_const no fixed-step rule judges).
// Both sides at 1e6 s (least step 1.862645149e-09 s) and from 0
// (1.355252716e-20 s at 5 us). A run from 1e6 s at fixed steps gives the
// run from 0 with the same delt_min, within what a spacing there moves the
// load right after an edge (15 V / 10 ns). This section writes at a fixed
// interval, so its analog points keep their place a delt_min after each
// change (a line due on a change shows the state after it, as from 0);
// the converter tests below, without one, are judged against the plain
// run from 0.
TEST(LateDigital, DacMinimumStepIsALeastStep) {
  const std::string fixed = " delt_const=5n trapezoidal=yes";
  const std::string control = " trapezoidal_auto=yes delt_const=";
  struct dac_case {
    double T;
    std::string method;   // of the late run's card
    std::string method0;  // of the run from 0 it gives, "" for none
    const char* message;  // a refusal's text, or the line of a raise
    bool runs;
  };
  const std::vector<dac_case> cases = {
      {1e6, fixed + " delt_min=2.4e-10", "",
       "solve_class: delt_min = 2.4e-10 in the method card is not allowed:\n"
       "  the step delt_min = 2.4e-10 is not resolved at t = 1000000,\n"
       "  where the times lie 1.164153218e-10 apart; a step there must be at least\n"
       "  1.86264515e-09. Halting...",
       false},
      {1e6, fixed + " delt_min=1.86e-9", "", "  1.86264515e-09. Halting...", false},
      {1e6, fixed + " delt_min=1.87e-9", fixed + " delt_min=1.87e-9", "", true},
      // The bound as the refusal prints it, typed back, runs.
      {1e6, fixed + " delt_min=1.86264515e-09", fixed + " delt_min=1.86264515e-09", "", true},
      {1e6, fixed, fixed + " delt_min=1.862645149e-09",
       "solve_class: delt_min = 1e-12 is raised to 1.862645149e-09, the least step at t = "
       "1000000.",
       true},
      {1e6, control + "1.8e-9", "",
       "solve_class: delt_const = 1.8e-09 is not allowed in a circuit with digital events:\n"
       "  the step delt_const = 1.8e-09 is not resolved at t = 1000000,",
       false},
      {1e6, control + "1.9e-9", "", "solve_class: delt_min = 3.8e-13 is raised to 1.862645149e-09",
       true},
      {0, fixed + " delt_min=1e-20", "", "  1.355252716e-20. Halting...", false},
      {0, fixed + " delt_min=1.4e-20", "", "", true},
      {0, fixed + " delt_min=2.4e-10", "", "", true},
      {0, control + "1.8e-9", "", "", true},
  };
  for (const dac_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + c.method);
    const run_outcome o = run_text(dac_circuit(c.T, c.method), "d.dat");
    EXPECT_NE(o.run.torvel.output.find(c.message), std::string::npos) << o.run.log();
    if (!c.runs) {
      EXPECT_EQ(o.run.torvel.exit_status, 1) << o.run.log();
      continue;
    }
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    ASSERT_FALSE(o.lines.empty());
    for (const std::vector<double>& line : o.lines) {
      EXPECT_GE(line[2], -1e-9);
      EXPECT_LE(line[2], 15.0 + 1e-9);
    }
    if (c.method0.empty()) continue;
    const run_outcome from0 = run_text(dac_circuit(0, c.method0), "d.dat");
    ASSERT_TRUE(from0.run.ok()) << from0.run.log();
    expect_moved(from0.lines, o.lines, c.T, 15.0 / 10e-9 * time_spacing(c.T));
  }
}

// A pulse of width w every period p, the first at the start, through a
// converter (1 V) into an RC of time constant tau from 0 V: the exact
// output s after the start.
double pulse_train_rc(double s, double w, double p, double tau) {
  double v = 0, at = 0;
  for (double on = 0;; on += p) {
    if (s <= on) return v * std::exp(-(s - at) / tau);
    v *= std::exp(-(on - at) / tau);
    if (s <= on + w) return 1 + (v - 1) * std::exp(-(s - on) / tau);
    v = 1 + (v - 1) * std::exp(-w / tau);
    at = on + w;
  }
}

// A digital clock of 8 ns pulses every 8 us into a converter (1 V) and
// 1 kOhm / 1 nF at 20 ns trapezoidal steps over ten periods from T; an
// integrator writes the time since T (the time column has 7 digits).
std::string narrow_pulse_circuit(double T) {
  return "title: narrow digital pulse\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   delement type=clock name=CLK clk=clk t_phase1=8n t_phase0=7.992u\n"
         "   eelement type=dac1a name=DA p=dac n=0 d0=clk vh=1\n"
         "   eelement type=r name=R1 p=dac n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1n\n"
         "   gelement type=const name=GC y=one c=1\n"
         "   gelement type=intgrtr name=GI x=one y=tau k=1\n"
         "   outvar: vout=nodev_of_out tau=var_of_tau\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(T, 80e-6) +
         " delt_const=0.02u trapezoidal=yes\n"
         "   begin_output\n"
         "      filename a.dat\n"
         "      variables: tau vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// Where delt_min is raised to the least step, an analog point lies on
// each digital change and the step after it restarts, so that a pulse a
// little over one least step wide acts for its whole width: from 1.23e6 s
// the 8 ns pulse spans 2.1 least steps (3.7e-9 s), where its points once
// lay half delt_min before and delt_min after each edge: a pulse of 6.8 ns
// with 9 of 4,030 lines lost, 85 % of the peak off the run from 0. Line by
// line it is now within 1.1 % of the peak of the run from 0, which is
// within 0.4 % of the closed form: the edges lie on the doubles there, a
// spacing (2.3e-10 s, 2.9 % of the width) apart. A pulse narrower than a
// least step and delt_min (from 2^22 s: 1.5e-8 s) has no analog point at
// its second edge and is refused, naming the converter and the least
// pulse; from 2e6 s (7.5e-9 s) it runs.
TEST(LateDigital, NarrowPulseIntoAConverterActsForItsWidth) {
  const double peak = pulse_train_rc(8e-9, 8e-9, 8e-6, 1e-6);
  const run_outcome from0 = run_text(narrow_pulse_circuit(0), "a.dat");
  ASSERT_TRUE(from0.run.ok()) << from0.run.log();
  ASSERT_EQ(from0.lines.size(), 4030u);
  double worst0 = 0;
  for (const std::vector<double>& line : from0.lines)
    worst0 = std::max(worst0, std::fabs(line[2] - pulse_train_rc(line[0], 8e-9, 8e-6, 1e-6)));
  EXPECT_LE(worst0, 0.005 * peak);
  struct pulse_case {
    double T;
    bool runs;
  };
  for (const pulse_case& c :
       {pulse_case{1.23e6, true}, pulse_case{2.0e6, true}, pulse_case{4194304.0, false}}) {
    SCOPED_TRACE(c.T);
    const run_outcome o = run_text(narrow_pulse_circuit(c.T), "a.dat");
    if (!c.runs) {
      EXPECT_EQ(o.run.torvel.exit_status, 1) << o.run.log();
      EXPECT_NE(o.run.torvel.output.find("solve_trns: the digital input of DA changes at t = "),
                std::string::npos)
          << o.run.log();
      EXPECT_NE(o.run.torvel.output.find("a pulse into it must last at least"), std::string::npos)
          << o.run.log();
      continue;
    }
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    ASSERT_EQ(o.lines.size(), from0.lines.size());
    for (size_t i = 0; i < o.lines.size(); i++)
      ASSERT_NEAR(o.lines[i][2], from0.lines[i][2], peak * time_spacing(c.T) / 8e-9)
          << "line " << i << ", t - T = " << from0.lines[i][0];
  }
}

// A clock of 5 ms phases through a converter (15 V) into 1 kOhm / 1 nF
// (1 us) at 1 us trapezoidal steps, the lines around its fall at 5 ms
// from T. From 1e6 and 4e6 s delt_min (2e-10 s) is raised to the least
// step; the analog point lay half of it before the fall, the next delt_min
// after it, and the load was 8.3e-4 and 3.7e-3 of the 15 V off the run from
// 0 (which writes the plain delt_min). With the point on the fall and one
// backward Euler step of the plain delt_min after it, the load is within
// 1.0e-4 of the scale: the run from 0 averages the two levels over its
// step across the fall (a quarter of delt_min, 15 V / 1 us x 5e-11 s).
// With an interval, the lines come at that fixed interval from 4.99 ms on
// over span.
std::string dac_fall_circuit(double T, double span = 5.03e-3, const std::string& interval = "") {
  return "title: dac fall\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   delement type=clock name=CLK clk=clk t_phase1=5m t_phase0=5m\n"
         "   eelement type=dac1a name=X1 p=a n=0 d0=clk vh=15\n"
         "   eelement type=r name=R1 p=a n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1n\n"
         "   outvar: va=nodev_of_a vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(T, span) +
         " delt_const=1u trapezoidal=yes itmax_trns=100000000\n"
         "   begin_output\n"
         "      filename a.dat\n"
         "      control: " +
         (interval.empty() ? "" : "fixed_interval=" + interval + " ") +
         "out_tstart=" + time_word(T + 4.99e-3) +
         "\n"
         "      variables: va vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

TEST(LateDigital, ConverterChangeActsAtItsTimeWhateverDeltMin) {
  const rows from0 = run_rows(dac_fall_circuit(0), "a.dat");
  ASSERT_EQ(from0.size(), 42u);
  for (double T : late_starts({1e6, 4e6})) {
    SCOPED_TRACE(T);
    const run_outcome o = run_text(dac_fall_circuit(T), "a.dat");
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    EXPECT_NE(o.run.torvel.output.find("solve_class: delt_min = 2e-10 is raised to "),
              std::string::npos);
    ASSERT_EQ(o.lines.size(), from0.size());
    for (size_t i = 0; i < from0.size(); i++)
      for (size_t c = 1; c < 3; c++)
        ASSERT_NEAR(o.lines[i][c], from0[i][c], 1.0001e-4 * 15) << "line " << i << ", column " << c;
  }
}

// The same load under lines at a fixed 1 us interval, over the fall at
// 5 ms and the rise at 10 ms: a line is due on each change. The run from 0
// writes the line at 5 ms at the change, before it (its points still on
// the grid from the start), and after its first change its points, and so
// its lines, lie delt_min behind the changes: the line at 10 ms shows the
// load a hair after the rise. From late starts where delt_min (2e-10 s) is
// a least step or is raised by a little (to 2.3e-10 s from 1.2e5 s), every
// line is within 1e-4 of the 15 V of the run from 0's (measured 1.0e-7,
// 1.0e-6 and 2.8e-5), the lines due on the changes among them.
TEST(LateDigital, FixedIntervalLinesOnConverterChangesFromLateStarts) {
  const rows from0 = run_rows(dac_fall_circuit(0, 10.03e-3, "1u"), "a.dat");
  ASSERT_EQ(from0.size(), 5040u);
  // The lines at 5 ms and 10 ms: the old level at the fall, the new one
  // (and the load a hair into its charge) at the rise.
  ASSERT_NEAR(from0[10][0], 5e-3, 1e-9);
  EXPECT_EQ(from0[10][1], 15.0);
  EXPECT_NEAR(from0[10][2], 15.0, 1e-9);
  ASSERT_NEAR(from0[5010][0], 10e-3, 1e-9);
  EXPECT_EQ(from0[5010][1], 15.0);
  EXPECT_GT(from0[5010][2], 1e-3);
  EXPECT_LT(from0[5010][2], 1e-2);
  for (double T : late_starts({1e4, 6e4, 1.2e5})) {
    SCOPED_TRACE(T);
    const run_outcome o = run_text(dac_fall_circuit(T, 10.03e-3, "1u"), "a.dat");
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    ASSERT_EQ(o.lines.size(), from0.size());
    for (size_t i = 0; i < from0.size(); i++)
      for (size_t c = 1; c < 3; c++)
        ASSERT_NEAR(o.lines[i][c], from0[i][c], 1e-4 * 15)
            << "line " << i << ", column " << c << ", t - T = " << from0[i][0];
  }
}

// A clock of 2 ms phases whose phase 1 begins at 1 ms + k x 4 ms, through
// a converter (1 V) into 1 kOhm / 1 uF, over 20 ms from T at 0.1 ms
// trapezoidal steps. Both runs wait for the offset from their start: from 0
// the phase is fmod(0 - 1 ms, 4 ms) = -1 ms, phase 1 until 3 ms; from T on
// the grid (a whole number of periods) it is 3 ms, taken as -1 ms, the
// same. The run from T was low until T + 1 ms and wrote one period more
// than the run from 0 (211 lines against 210).
std::string offset_clock_circuit(double T) {
  return "title: clock offset\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   delement type=clock name=CLK clk=clk t_phase1=2m t_phase0=2m t_offset=1m\n"
         "   eelement type=dac1a name=DAC p=dac n=0 d0=clk vh=1\n"
         "   eelement type=r name=R1 p=dac n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vdac=nodev_of_dac vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(T, 20e-3) +
         " delt_const=0.1m trapezoidal=yes\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: vdac vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// From 0 the converter follows the closed form: high from 0, each change
// on the grid (falls at 3 + 4k ms, rises at 5 + 4k ms); from every start on
// the grid the lines are those of the run from 0 moved by the start, the
// levels exact and the load within 1e-4 (1.0e-5 measured from 3e7 s,
// 2.3e-5 from 1e9 s).
TEST(LateDigital, ClockOffsetIsWaitedForFromTheStartOfAnyRun) {
  const rows from0 = run_rows(offset_clock_circuit(0), "out.dat");
  ASSERT_EQ(from0.size(), 210u);
  EXPECT_EQ(from0[1][1], 1.0);  // the start line holds the state before the first event
  int changes = 0;
  for (size_t i = 2; i < from0.size(); i++) {
    if (from0[i][1] == from0[i - 1][1]) continue;
    const double edge = 3e-3 + 2e-3 * changes;
    EXPECT_NEAR(from0[i][0], edge, 1e-7) << "line " << i;
    EXPECT_EQ(from0[i][1], changes % 2 == 0 ? 0.0 : 1.0) << "line " << i;
    changes++;
  }
  EXPECT_EQ(changes, 9);
  for (double T : late_starts({12e-3, 1e6, 3e7, 1e9})) {
    SCOPED_TRACE(T);
    expect_moved(from0, run_rows(offset_clock_circuit(T), "out.dat"), T, 1e-4);
  }
}

}  // namespace

}  // namespace late_digital_test_file
