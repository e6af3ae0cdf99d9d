// Break-limited sources far from t = 0: a circuit started a whole number of
// its source's periods later gives its run from t = 0, every edge met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "examples_util.h"
#include "late_circuits.h"
#include "numbers.h"

namespace late_breaks_test_file {

namespace {

using namespace examples_test;

// A 5 V, 50 kHz clock (10 us high, 10 ns edges) into 1 kOhm and 10 nF
// (tau = 10 us) over ten periods at fixed trapezoidal steps of step.
std::string clock_rc(double t0, const std::string& step) {
  return source_into_rc(
      "   eelement type=clock name=VG p=a n=0 t_a=10u t_b=10u level_a=5 level_b=0"
      " t_rise=10n t_fall=10n\n",
      "1k", "10n", t0, 200e-6, step);
}

// The clock RC's output after ten periods from rest: the exact response to
// each linear piece of the input (rise, high, fall, low).
double clock_rc_closed_form() {
  const double tau = 10e-6, edge = 10e-9, high = 10e-6, period = 20e-6;
  // The capacitor voltage after h of the input a + b s from v.
  const auto piece = [&](double v, double a, double b, double h) {
    return a + b * h - b * tau + (v - a + b * tau) * std::exp(-h / tau);
  };
  double v = 0;
  for (int k = 0; k < 10; k++) {
    v = piece(v, 0, 5 / edge, edge);
    v = piece(v, 5, 0, high - edge);
    v = piece(v, 5, -5 / edge, edge);
    v = piece(v, 0, 0, period - high - edge);
  }
  return v;
}

// A clock-driven buck: vin V switched by a clock of half-period half
// (10 ns edges) through switch_e, diode_r, l, c into r, over span from t0.
struct buck_parts {
  const char* vin;
  const char* half;
  const char* l;
  const char* c;
  const char* r;
};
std::string buck(const buck_parts& p, double t0, double span, const std::string& steps) {
  return std::string("title: buck\n") +
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=" +
         p.vin +
         "\n"
         "   eelement type=clock name=VG p=gate n=0 t_a=" +
         p.half + " t_b=" + p.half +
         " level_a=1 level_b=0 t_rise=10n t_fall=10n\n"
         "   eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m r_off=1M g_high=1\n"
         "   eelement type=diode_r name=D1 p=0 n=sw\n"
         "   eelement type=l name=L1 p=sw n=out l=" +
         p.l +
         "\n"
         "   eelement type=c name=C1 p=out n=0 c=" +
         p.c +
         "\n"
         "   eelement type=r name=RL p=out n=0 r=" +
         p.r +
         "\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(t0, span) + " " + steps +
         " itmax_trns=10000000\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The highest vout of the rows: the peak of the output filter's first
// ring, which the printed times (seven digits, at late starts no finer
// than the run) do not enter.
double peak(const rows& out) {
  double v = out.front()[1];
  for (const std::vector<double>& row : out) v = std::max(v, row[1]);
  return v;
}

// True when t (printed to seven digits) lies on an edge of the clock RC's
// input, a whole number of 10 us or 10 ns after one.
bool on_edge(double t) {
  for (double from : {t, t - 10e-9}) {
    const double k = std::round(from / 10e-6);
    if (std::fabs(from - k * 10e-6) <= 1e-6 * t) return true;
  }
  return false;
}

// A sawtooth of 1 V and 8 us falling over 1 ns (an electrical triangle_1,
// or a control one through vsrc_1) into 10 kOhm and 1 nF (tau = 10 us) at
// 1 us trapezoidal steps over 80 us from t0.
std::string sawtooth_rc(double t0, bool control) {
  const std::string source =
      control ? "   gelement type=triangle_1 name=GT y=g t_rise=7.999u t_fall=1n t0=0.37u"
                " g_high=1 g_low=0 eps=1e-12\n"
                "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=g\n"
              : "   eelement type=triangle_1 name=TR p=a n=0 t_1=7.999u t_2=1n period=8u"
                " t0=0.37u level_a=0 level_b=1\n";
  return source_into_rc(source, "10k", "1n", t0, 80e-6, "1u");
}

}  // namespace

// The clock RC from t_start = 3e4 s at 100 ns steps and from 2e4 s at 20 ns
// steps, where the times lie 3.6e-12 s apart: every edge start and end is a
// time point (as many lines as from 0, which ends on the closed form within
// the trapezoidal rule's error, 6e-6 relative at 100 ns), and on each edge
// vout is the run from 0's within 1e-6 of the 5 V swing, at t_end within
// 1e-6 relative. Between edges the fixed step is a whole number of
// spacings there, so lines fall up to 1 ns off the grid of the run from 0
// (0.1 % of the 5 V over 10 us), and are not compared.
TEST(LateBreaks, AClockRcStartedLateMeetsEveryEdgeOfItsRunFromZero) {
  struct clock_case {
    double t0;
    const char* step;
    double closed_tol;  // relative, of the run from 0 at t_end
  };
  const double closed = clock_rc_closed_form();
  for (const clock_case& c : {clock_case{3e4, "100n", 1e-5}, clock_case{2e4, "20n", 1e-6}}) {
    SCOPED_TRACE(testing::Message() << "t_start = " << c.t0 << ", steps of " << c.step);
    const rows zero = run_rows(clock_rc(0, c.step), "o.dat", 600);
    const rows late = run_rows(clock_rc(c.t0, c.step), "o.dat", 600);
    ASSERT_GT(zero.size(), 1u);
    ASSERT_EQ(late.size(), zero.size());
    EXPECT_NEAR(zero.back()[1], closed, c.closed_tol * closed);
    EXPECT_NEAR(late.back()[1], zero.back()[1], 1e-6 * zero.back()[1]);
    int edges = 0;
    for (size_t k = 0; k < zero.size(); k++) {
      ASSERT_EQ(zero[k].size(), 2u);
      ASSERT_EQ(late[k].size(), 2u);
      if (!on_edge(zero[k][0])) continue;
      edges++;
      EXPECT_NEAR(late[k][1], zero[k][1], 5e-6) << "line " << k << " at " << zero[k][0];
    }
    // t = 0 and both ends of the 20 edges the run from 0 meets.
    EXPECT_EQ(edges, 41);
  }
}

// The 100 kHz buck (24 V, 100 uH, 100 uF, 5 Ohm) under automatic
// trapezoidal steps, 10 ms from rest at t = 0, 3e4 s and 1e6 s: the same
// output; and the 1 MHz buck (12 V, 10 uH,
// 10 uF, 2 Ohm) at fixed 20 ns steps over 1 ms from 1e5 s. The output's
// peak and last value are compared.
TEST(LateBreaks, ABuckStartedLateIsItsRunFromZero) {
  const buck_parts slow = {"24", "5u", "100u", "100u", "5"};
  const buck_parts fast = {"12", "0.5u", "10u", "10u", "2"};
  struct buck_case {
    buck_parts parts;
    double span;
    const char* steps;
    double t0;
    double tol;  // of the peak and the last value, V
  };
  const char* automatic = "delt_const=50n delt_max=1u trapezoidal_auto=yes";
  const char* fixed = "delt_const=20n trapezoidal=yes";
  for (const buck_case& c :
       {buck_case{slow, 10e-3, automatic, 3e4, 1e-4}, buck_case{slow, 10e-3, automatic, 1e6, 1e-4},
        buck_case{fast, 1e-3, fixed, 1e5, 1e-4}}) {
    SCOPED_TRACE(testing::Message() << "t_start = " << c.t0 << ", " << c.steps);
    const rows zero = run_rows(buck(c.parts, 0, c.span, c.steps), "o.dat", 600);
    const rows late = run_rows(buck(c.parts, c.t0, c.span, c.steps), "o.dat", 600);
    ASSERT_GT(zero.size(), 1u);
    ASSERT_GT(late.size(), 1u);
    EXPECT_NEAR(peak(late), peak(zero), c.tol);
    EXPECT_NEAR(late.back()[1], zero.back()[1], c.tol);
  }
}

// TR-BDF2's error control on the 1 MHz buck's edges asks for steps down to
// 1.2e-10 s: from 3e4 s (a least step of 5.8e-11 s) it takes them and
// ends 10 us later within 1e-4 V of its run from 0; from 1e5 s (a least
// step of 2.3e-10 s), and from 1e7 s with a clock slow enough that its
// period is resolved there, the halt says that the error control needs
// steps the times there cannot resolve, and names its tolerance rather
// than delt_min, which would only move the halt to the rejections of
// itmax_trbdf2.
TEST(LateBreaks, TheErrorControlAskingForUnresolvedStepsIsNamed) {
  const buck_parts fast = {"12", "0.5u", "10u", "10u", "2"};
  const char* steps = "delt_const=10n trbdf2=yes";
  const rows zero = run_rows(buck(fast, 0, 10e-6, steps), "o.dat", 600);
  const rows late = run_rows(buck(fast, 3e4, 10e-6, steps), "o.dat", 600);
  ASSERT_FALSE(zero.empty());
  ASSERT_FALSE(late.empty());
  EXPECT_NEAR(late.back()[1], zero.back()[1], 1e-4);
  // From 1e7 s the 1 MHz clock's own period is not resolved (it is
  // refused by that); a 10 kHz clock with the same edges is. Its first
  // step, 30 ns, is resolved there (9 ns is refused as delt_const).
  const buck_parts slow_edges = {"12", "50u", "10u", "10u", "2"};
  struct refused_case {
    std::string circuit, at, spacing, passing;
  };
  const refused_case cases[] = {
      {buck(fast, 1e5, 10e-6, steps), " at t = 100000 is not resolved:", "1.455191523e-11",
       "6e-05"},
      {buck(slow_edges, 1e7, 10e-6, "delt_const=30n trbdf2=yes"),
       " at t = 10000000 is not resolved:", "1.862645149e-09", "0.005"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.at);
    expect_halt(
        c.circuit,
        {c.at, "  the times there lie " + c.spacing + " apart, and a step must span 16 of them;",
         "  the error control (trbdf2_tolr = 1e-05) needs steps",
         "  that the times there cannot resolve;",
         "  trbdf2_tolr = " + c.passing + " lets the least step pass there. Halting..."},
        halts_in::torvel);
  }
}

// The sawtooths from late starts write every line of their run from 0,
// each within a least step's share of the swing (least step / tau): the
// 1 ns fall is met a least step after the peak there. A point the same
// time as the peak once took the fall's value a fraction of a spacing past
// it (0.96 of the peak where measured), and the output was 3.4e-3 and 4.2e-3 off its
// run from 0 from 2^19 s and 1e6 s.
TEST(LateBreaks, ASawtoothStartedLateTakesItsPeakAtThePeak) {
  for (bool control : {false, true}) {
    SCOPED_TRACE(control ? "control triangle_1" : "electrical triangle_1");
    const rows zero = run_rows(sawtooth_rc(0, control), "o.dat");
    for (double t0 : late_starts({524288, 1e6})) {
      SCOPED_TRACE(t0);
      const rows late = run_rows(sawtooth_rc(t0, control), "o.dat");
      ASSERT_EQ(late.size(), zero.size());
      for (size_t k = 0; k < zero.size(); k++) {
        ASSERT_EQ(late[k].size(), 2u);
        EXPECT_NEAR(late[k][1], zero[k][1], least_step_from(t0) / 10e-6) << "line " << k;
      }
    }
  }
}

}  // namespace late_breaks_test_file
