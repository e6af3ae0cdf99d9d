// The two bounds the simulator sets on late runs, the least step (sixteen
// spacings of the doubles) and the least source period (1024 spacings),
// from both sides: torvel_coarse, a test copy with half the least step and
// a quarter of the period bound, runs what torvel refuses, and its lines
// are wrong against the run from 0; torvel runs the value its refusal
// names, or a period at the bound, within what was measured there. And
// what a run writes where the least step acts: its end, and a step across
// a power of two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "examples_util.h"
#include "numbers.h"

namespace late_bounds_test_file {

namespace {

using namespace examples_test;

std::string section(const std::string& method, const std::string& output) {
  return "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         method +
         " trapezoidal=yes\n"
         "   begin_output\n" +
         output +
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// A 1 MHz clock (10 ns edges) into 1 kOhm / 10 pF over 1.2 us from T at
// steps of step, a line every 10 ns.
std::string clock_rc(double T, const std::string& step) {
  return "title: rc under a clock\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=clock name=VG p=in n=0 t_a=0.5u t_b=0.5u t_rise=10n t_fall=10n\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=10p\n"
         "   outvar: vout=nodev_of_out vin=nodev_of_in\n"
         "end_circuit\n" +
         section(span_words(T, 1.2e-6) + " delt_const=" + step,
                 "      filename o.dat\n"
                 "      control: fixed_interval=10n\n"
                 "      variables: vout vin\n");
}

// The PWM example over 4 ms from T, its comparator's t_margin margin, a
// line every 10 us.
std::string pwm_buck(double T, const std::string& margin) {
  std::string c = example("buck_open_loop_pwm");
  c = replaced(c, "name=CMP x1=duty x2=carrier y=gate",
               "name=CMP x1=duty x2=carrier y=gate t_margin=" + margin);
  c = replaced(c, "method: t_end=10m", "method: " + span_words(T, 4e-3));
  c = replaced(c, "filename pwm.dat", "filename o.dat");
  c = replaced(c, "fixed_interval=1u", "fixed_interval=10u");
  return replaced(c, "out_tstart=9.9m", "out_tstart=" + time_word(T + 3.9e-3));
}

// A 1 MHz buck switched by a clock source at 125 ns steps over 50 us from
// T, a line each microsecond.
std::string mhz_buck(double T) {
  return mhz_buck_circuit() + section(span_words(T, 50e-6) + " delt_const=125n",
                                      "      filename o.dat\n"
                                      "      control: fixed_interval=1u\n"
                                      "      variables: vout il\n");
}

// A 1 MHz sine into 1 kOhm / 159 pF (w tau = 1) at 31.25 ns steps (above
// the least step at 9e6 s) over ten periods from T, every step written:
// nothing averages the source's phase.
std::string sine_rc(double T) {
  return "title: rc under a sine\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=1e6\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=159.1549431p\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n" +
         section(span_words(T, 10e-6) + " delt_const=31.25n",
                 "      filename o.dat\n"
                 "      variables: vout\n");
}

struct run_lines {
  run_result run;
  rows lines;
};

run_lines run_under(const char* program, const std::string& circuit) {
  run_folder rf;
  run_lines r{run_circuit(rf, circuit, 300, program), {}};
  if (r.run.ok()) r.lines = read_rows(rf.path() + "/run/o.dat");
  return r;
}

// The largest distance of late's quantities from from0's, line by line,
// each over the largest magnitude that quantity takes from 0; infinite
// when the lines differ in number or shape.
double off_from_zero(const rows& late, const rows& from0) {
  if (late.size() != from0.size() || from0.empty()) return HUGE_VAL;
  double off = 0;
  for (size_t c = 1; c < from0[0].size(); c++) {
    double high = 0;
    for (const std::vector<double>& row : from0) high = std::max(high, std::fabs(row.at(c)));
    for (size_t k = 0; k < late.size(); k++) {
      if (late[k].size() != from0[k].size()) return HUGE_VAL;
      off = std::max(off, std::fabs(late[k][c] - from0[k][c]) / high);
    }
  }
  return off;
}

// The least value a refusal names after lead, as printed (rounded up:
// typed back it runs); 0 when it names none.
double named_value(const std::string& out, const std::string& lead) {
  const size_t at = out.find(lead);
  return at == std::string::npos ? 0.0 : std::strtod(out.c_str() + at + lead.size(), nullptr);
}

// The least step where a step lands on a crossing, where the corpus went
// wrong when it was eight spacings: the PWM buck with a comparator margin
// of 5.4 spacings from 1e7 s (the step across its crossings, two margins,
// below sixteen). torvel_coarse runs it, and its il is off its run from 0
// by 3.0e-2 (of scale). torvel refuses it naming t_margin and the least
// value there; typed back, that value writes the lines of its run from 0
// within 1.1e-4. From 0 the count is not reached: both builds write the
// same lines.
TEST(LateBounds, StepsBelowTheLeastStepGoWrongAndTheNamedValueRuns) {
  struct step_case {
    const char* name;
    std::string (*circuit)(double, const std::string&);
    double T;
    std::string value;    // below the least step at T
    std::string refusal;  // torvel's first words
    std::string lead;     // the words before the least value it names
    double wrong;         // torvel_coarse is off by more (of scale)
    double right;         // the named value is within (of scale)
  };
  const step_case cases[] = {
      {"pwm buck", pwm_buck, 1e7, "10n", "CMP: t_margin = 1e-08 is not allowed:\n",
       "t_margin there must be at least\n  ", 1e-2, 2e-4},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.name);
    const run_lines from0 = run_under(TORVEL_PROGRAM, c.circuit(0, c.value));
    ASSERT_TRUE(from0.run.ok()) << from0.run.log();
    const run_lines coarse0 = run_under(TORVEL_COARSE_PROGRAM, c.circuit(0, c.value));
    ASSERT_TRUE(coarse0.run.ok()) << coarse0.run.log();
    EXPECT_EQ(coarse0.lines, from0.lines);

    const run_lines coarse = run_under(TORVEL_COARSE_PROGRAM, c.circuit(c.T, c.value));
    ASSERT_TRUE(coarse.run.ok()) << coarse.run.log();
    EXPECT_GT(off_from_zero(coarse.lines, from0.lines), c.wrong);

    const run_lines refused = run_under(TORVEL_PROGRAM, c.circuit(c.T, c.value));
    EXPECT_EQ(refused.run.torvel.exit_status, 1) << refused.run.log();
    const std::string& out = refused.run.torvel.output;
    EXPECT_NE(out.find(c.refusal), std::string::npos) << refused.run.log();
    const double least = named_value(out, c.lead);
    ASSERT_GT(least, 0) << refused.run.log();
    const std::string named = time_word(least);

    const run_lines named0 = run_under(TORVEL_PROGRAM, c.circuit(0, named));
    const run_lines late = run_under(TORVEL_PROGRAM, c.circuit(c.T, named));
    ASSERT_TRUE(named0.run.ok()) << named0.run.log();
    ASSERT_TRUE(late.run.ok()) << late.run.log();
    EXPECT_LE(off_from_zero(late.lines, named0.lines), c.right);
  }
}

// Source periods from late starts on both sides of 1024 spacings: the
// buck, the kind the bound was set on, and a sine into an RC, the least
// favourable kind (nothing averages the source's phase at the late time).
// From 4.4e6 s (1074 spacings a period) torvel writes the buck's lines
// within 1e-4 of its run from 0 (9.0e-5 measured) and the sine's within
// 2.9e-3 of its peak; from 9e6 s (537) torvel refuses both naming the
// element and its keyword, and torvel_coarse, which runs them, is off by
// more: the buck by 3.9e-4, the sine by 5.9e-3. From 0 the bound is not
// reached: both builds write the same lines.
TEST(LateBounds, PeriodsBelowTheBoundGoWrongAndAtItAreWithinTheMeasure) {
  struct period_case {
    const char* name;
    std::string (*circuit)(double);
    double within;     // from 4.4e6 s, of scale
    double wrong;      // torvel_coarse from 9e6 s is off by more
    std::string halt;  // torvel's refusal from 9e6 s
  };
  const period_case cases[] = {
      {"buck", mhz_buck, 1e-4, 1e-4, "solve_trns: t_a + t_b = 1e-06 of VG is not allowed:\n"},
      {"sine into an rc", sine_rc, 3.5e-3, 4.5e-3,
       "solve_trns: f = 1000000 of V1 is not allowed:\n"},
  };
  for (const period_case& c : cases) {
    SCOPED_TRACE(c.name);
    const run_lines from0 = run_under(TORVEL_PROGRAM, c.circuit(0));
    ASSERT_TRUE(from0.run.ok()) << from0.run.log();
    const run_lines coarse0 = run_under(TORVEL_COARSE_PROGRAM, c.circuit(0));
    ASSERT_TRUE(coarse0.run.ok()) << coarse0.run.log();
    EXPECT_EQ(coarse0.lines, from0.lines);

    const run_lines at = run_under(TORVEL_PROGRAM, c.circuit(4.4e6));
    ASSERT_TRUE(at.run.ok()) << at.run.log();
    EXPECT_LE(off_from_zero(at.lines, from0.lines), c.within);

    const run_lines refused = run_under(TORVEL_PROGRAM, c.circuit(9e6));
    EXPECT_EQ(refused.run.torvel.exit_status, 1) << refused.run.log();
    EXPECT_NE(refused.run.torvel.output.find(c.halt), std::string::npos) << refused.run.log();
    const run_lines below = run_under(TORVEL_COARSE_PROGRAM, c.circuit(9e6));
    ASSERT_TRUE(below.run.ok()) << below.run.log();
    EXPECT_GT(off_from_zero(below.lines, from0.lines), c.wrong);
  }
}

// A 1 V step into 1 kOhm / 1 uF with an integrator of 1 (tau, the time
// since T) at steps of h from T to t_end, every step written.
std::string rc_step_to(double T, double t_end, double h = 10e-6) {
  return rc_step_circuit_block().substr(0, rc_step_circuit_block().find("   outvar:")) +
         "   gelement type=const name=K1 y=one c=1\n"
         "   gelement type=intgrtr name=TAU x=one y=tau k=1\n"
         "   outvar: tau=y_of_TAU vout=nodev_of_out\n"
         "end_circuit\n" +
         section("t_start=" + time_word(T) + " t_end=" + time_word(t_end) +
                     " delt_const=" + time_word(h),
                 "      filename o.dat\n"
                 "      variables: tau vout\n");
}

// A run ends where no step is left to take: at t_end or less than a least
// given step (five spacings) short of it. 100 steps of 10 us from T with
// t_end k spacings past their sum: from late starts up to 4 spacings are
// the same time as the sum (101 lines, the last within the same time of
// t_end), and from 5 on a last step of its own takes them (102 lines, the
// last on t_end): the line count is where the least given step lies.
// From 0 the spacings at t_end are 2e-19 s, and the last step takes them
// in whatever k is. Every line's vout is the closed form at its own tau,
// within the error of the steps from 0.
TEST(LateBounds, ARunEndsWithinALeastStepOfTEnd) {
  const rows from0 = run_rows(rc_step_to(0, 1e-3), "o.dat");
  ASSERT_EQ(from0.size(), 101u);
  double worst0 = 0;
  for (const std::vector<double>& line : from0)
    worst0 = std::max(worst0, std::fabs(line.at(2) - (1 - std::exp(-line.at(1) / 1e-3))));
  for (double T : late_starts({0.0, 1e4, 86400, 5e6})) {
    for (int k : {0, 4, 5, 8, 15, 16, 40}) {
      SCOPED_TRACE(testing::Message() << "from " << T << ", " << k << " spacings past");
      const double sum = T + 1e-3, t_end = sum + k * time_spacing(sum);
      const rows lines = run_rows(rc_step_to(T, t_end), "o.dat");
      ASSERT_EQ(lines.size(), T > 0 && k >= 5 ? 102u : 101u);
      const double span = t_end - T, last = lines.back().at(1);
      // tau is written to seven digits, 1e-9 s.
      EXPECT_LE(last, span + same_time_bound(t_end, t_end) + 1e-9);
      EXPECT_GT(last, span - least_given_step(t_end, t_end) - 1e-9);
      for (const std::vector<double>& line : lines)
        ASSERT_NEAR(line.at(2), 1 - std::exp(-line.at(1) / 1e-3), worst0 + 1e-6) << line.at(1);
    }
  }
}

// The least given step is taken where the doubles lie farther apart:
// across a power of two, past it. A section from 30 ns below 1024 s runs
// at five spacings of the times below 1024 s (5.7e-13 s) while it ends
// below it; ended 30 ns past it, where those steps span two and a half
// spacings, it is refused naming delt_const and the least given step past
// 1024 s (1.1e-12 s), and that step runs across it. A run writes every step, its
// integrator reads the span at the end and vout is the closed form at
// every line's own tau (to the rounding of its seven digits).
TEST(LateBounds, TheLeastStepIsTakenWhereTheTimesLieFartherApart) {
  const double T = 1024 - 3e-8, below = least_given_step(1023.0, 1023.0),
               past = least_given_step(1024.0, 1024.0);
  struct across_case {
    double t_end, step;
    bool runs;
  };
  const across_case cases[] = {
      {1024 - 1e-9, below, true},
      {1024 + 3e-8, below, false},
      {1024 + 3e-8, past, true},
  };
  for (const across_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << time_word(c.t_end) << " at " << c.step);
    const run_lines r = run_under(TORVEL_PROGRAM, rc_step_to(T, c.t_end, c.step));
    if (!c.runs) {
      EXPECT_EQ(r.run.torvel.exit_status, 1) << r.run.log();
      EXPECT_NE(r.run.torvel.output.find("solve_class: delt_const = "), std::string::npos)
          << r.run.log();
      const double named = named_value(r.run.torvel.output, "a step there must be at least\n  ");
      EXPECT_GE(named, past) << r.run.log();
      EXPECT_LE(named, past * (1 + 1e-9)) << r.run.log();
      continue;
    }
    ASSERT_TRUE(r.run.ok()) << r.run.log();
    const size_t steps = static_cast<size_t>(std::ceil((c.t_end - T) / c.step - 1e-6));
    EXPECT_NEAR(static_cast<double>(r.lines.size()), static_cast<double>(steps + 1), 1.0);
    EXPECT_NEAR(r.lines.back().at(1), c.t_end - T,
                1e-6 * (c.t_end - T) + same_time_bound(c.t_end, c.t_end));
    for (const std::vector<double>& line : r.lines)
      ASSERT_NEAR(line.at(2), 1 - std::exp(-line.at(1) / 1e-3), 1e-9) << line.at(1);
  }
}

// A 1 V step into 1 kOhm / 1 nF (tau = 1 us) at steps of h over 1000 steps
// from T, every step written.
std::string rc_fine(double T, double h) {
  return "title: rc step\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1n\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n" +
         section(span_words(T, 1000 * h) + " delt_const=" + time_word(h),
                 "      filename o.dat\n"
                 "      variables: vout\n");
}

// The quantities of a run's lines without their times (a late run writes
// its times to seven digits, all alike).
rows without_times(rows lines) {
  for (std::vector<double>& line : lines) line.erase(line.begin());
  return lines;
}

// A step the card gives runs from a late start down to one spacing past
// the same time (five spacings): an RC step from 1e4 s at six and eleven
// spacings writes the lines of its run from 0 at the same step, digit for
// digit, and a clock into an RC at ten spacings with a line every 10 ns is
// within a step of its clock's ramp (1 V in 10 ns) of its run from 0: each
// line lies on the first step at or past its time, and the two runs' steps
// lie apart there (a line on the rise at 1 us reads the ramp 0.4446 ns into
// it from 1e4 s, 0.455 ns from 0, each the ramp at its own time). At four
// spacings a step ends the same time as it began: it is refused naming
// delt_const and the least given step, and that value runs as from 0.
TEST(LateBounds, GivenStepsRunDownToOneSpacingPastTheSameTime) {
  const double T = 1e4, sp = time_spacing(T);
  for (int k : {6, 11}) {
    SCOPED_TRACE(testing::Message() << k << " spacings");
    const run_lines late = run_under(TORVEL_PROGRAM, rc_fine(T, k * sp));
    const run_lines from0 = run_under(TORVEL_PROGRAM, rc_fine(0, k * sp));
    ASSERT_TRUE(late.run.ok()) << late.run.log();
    ASSERT_TRUE(from0.run.ok()) << from0.run.log();
    ASSERT_EQ(late.lines.size(), 1001u);
    EXPECT_EQ(without_times(late.lines), without_times(from0.lines));
    EXPECT_NEAR(late.lines.back().at(1), 1 - std::exp(-1000 * k * sp / 1e-6), 1e-4);
  }
  {
    const std::string ten = time_word(10 * sp);
    const run_lines late = run_under(TORVEL_PROGRAM, clock_rc(T, ten));
    const run_lines from0 = run_under(TORVEL_PROGRAM, clock_rc(0, ten));
    ASSERT_TRUE(late.run.ok()) << late.run.log();
    ASSERT_TRUE(from0.run.ok()) << from0.run.log();
    EXPECT_LE(off_from_zero(late.lines, from0.lines), 10 * sp / 10e-9);
  }
  const run_lines refused = run_under(TORVEL_PROGRAM, rc_fine(T, 4 * sp));
  EXPECT_EQ(refused.run.torvel.exit_status, 1) << refused.run.log();
  const std::string& out = refused.run.torvel.output;
  EXPECT_NE(out.find("solve_class: delt_const = 7.275957614e-12 in the method card is not "
                     "allowed:\n"),
            std::string::npos)
      << refused.run.log();
  const double least = named_value(out, "a step there must be at least\n  ");
  EXPECT_EQ(least, std::strtod("9.094947018e-12", nullptr)) << refused.run.log();
  const run_lines named = run_under(TORVEL_PROGRAM, rc_fine(T, least));
  const run_lines named0 = run_under(TORVEL_PROGRAM, rc_fine(0, least));
  ASSERT_TRUE(named.run.ok()) << named.run.log();
  ASSERT_TRUE(named0.run.ok()) << named0.run.log();
  EXPECT_LE(off_from_zero(named.lines, named0.lines), 1e-4);
}

}  // namespace

}  // namespace late_bounds_test_file
