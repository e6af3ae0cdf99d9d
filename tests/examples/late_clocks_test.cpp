// Clocks from late starts: a control clock and an x clock started a whole
// number of their periods after t = 0 give their run from 0 and their
// closed form. Their edges lie at t_start-independent multiples of the
// period; from 2^21 s on the doubles there lie more than a hundredth of a
// 10 ns edge apart, where a snap of a hundredth of the edge once let a step
// end a spacing short of an edge's end (a point at 0.965 of the level and
// an extra line after it), and an x step of 1 us, rounded to the doubles
// of a late time, once grew the integral of 1 by 33 spacings every 500 steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"
#include "late_circuits.h"
#include "numbers.h"

namespace late_clocks_test_file {

namespace {

using namespace examples_test;

// Expects late, the rows of a run from T, to be from0 moved by T: as many
// lines, each line's time T later on the printed digits, every value v of
// column c (from 1) within tol[c] + rel[c] |v| of its value from 0.
void expect_moved(const rows& from0, const rows& late, double T, const std::vector<double>& tol,
                  const std::vector<double>& rel) {
  ASSERT_EQ(late.size(), from0.size());
  for (size_t i = 0; i < from0.size(); i++) {
    ASSERT_EQ(late[i].size(), from0[i].size()) << "line " << i;
    ASSERT_NEAR(late[i][0], from0[i][0] + T, 1e-6 * std::max(T, 1e-3)) << "line " << i;
    for (size_t c = 1; c < from0[i].size(); c++)
      ASSERT_NEAR(late[i][c], from0[i][c], tol[c] + rel[c] * std::fabs(from0[i][c]))
          << "line " << i << ", column " << c << ", t - T = " << from0[i][0];
  }
}

// A clock from 0 to 1 of period T, rising first over edge e to its half
// period, falling over e after it, at a time t from 0 (a line's time, so
// within far less than e of a corner it is on).
double clock_value(double t, double period, double e) {
  const double tau = std::fmod(t + 1e-3 * e, period) - 1e-3 * e;
  if (tau < e) return std::max(tau, 0.0) / e;
  if (tau <= period / 2) return 1;
  if (tau < period / 2 + e) return 1 - (tau - period / 2) / e;
  return 0;
}

const char* const kControlClock = "gelement type=clock name=CG y=g t1=5u t2=5u dt1=10n dt2=10n";

// The control clock into vsrc_1 and 1 Ohm at 1 us trapezoidal steps over
// 20 us from T: va is the clock.
std::string clock_into_source(double T) {
  return trapezoidal_run(std::string("   ") + kControlClock +
                             "\n"
                             "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=g\n"
                             "   eelement type=r name=R1 p=a n=0 r=1\n",
                         "va", "nodev_of_a", T, 20e-6, "1u");
}

// Lines at 0, at each edge's start and end, and 1 us on from each: 25 from
// 0 (the closed form fixes the values there), and the same lines from
// starts below 2^21 s and between 2^21 and 2^22 s, where the 10 ns edge is
// 21 and 11 spacings long and its hundredth no longer reaches a spacing.
TEST(LateClocks, ControlClockMeetsItsEdgesFromLateStarts) {
  const rows from0 = run_rows(clock_into_source(0), "o.dat");
  ASSERT_EQ(from0.size(), 25u);
  for (const std::vector<double>& row : from0) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(row[1], clock_value(row[0], 1e-5, 1e-8), 1e-9) << "t = " << row[0];
  }
  for (double T : late_starts({2e6, 3e6, 4e6})) {
    SCOPED_TRACE(T);
    expect_moved(from0, run_rows(clock_into_source(T), "o.dat"), T, {0, 1e-9}, {0, 0});
  }
}

// A control pulse of 1 V (1 ns edges, t_start + 5 us to t_start + 10 us)
// through vsrc_1 into 10 kOhm and 1 nF (tau = 10 us) at 1 us trapezoidal
// steps over 20 us from T.
std::string pulse_into_rc(double T) {
  return source_into_rc("   gelement type=pulse name=GP y=g t1=" + time_word(T + 5e-6) +
                            " t2=" + time_word(T + 10e-6) +
                            " y0=0 y1=1 y2=0 tr=1n tf=1n\n"
                            "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=g\n",
                        "10k", "1n", T, 20e-6, "1u");
}

// The RC's output at t from 0: the exact response to each linear piece of
// the pulse (low, rise, high, fall, low).
double pulse_rc_closed_form(double t) {
  const double tau = 10e-6, e = 1e-9;
  const double ends[5] = {5e-6, 5e-6 + e, 10e-6, 10e-6 + e, 1};
  const double from[5] = {0, 0, 1, 1, 0}, slope[5] = {0, 1 / e, 0, -1 / e, 0};
  double v = 0, start = 0;
  for (int k = 0; k < 5 && start < t; k++) {
    const double h = std::min(t, ends[k]) - start, a = from[k], b = slope[k];
    v = a + b * h - b * tau + (v - a + b * tau) * std::exp(-h / tau);
    start = ends[k];
  }
  return v;
}

// From 0 the output is the closed form within the trapezoidal rule's error
// at 1 us steps on a 10 us time constant (h^2 / 12 tau^2 of the swing).
// From late starts every line of the run from 0 is written, each within
// that error (the points around an edge lie elsewhere there) and a least
// step's share of the swing (least step / tau) of it: from 2^21 s on a
// 1 ns edge ends within four spacings of its start, and taking its end as
// passed there once ran a whole 1 us step over each edge (two lines of 23
// lost, 5.4e-2 V off).
TEST(LateClocks, ControlPulseMeetsEdgesShorterThanTheRoundingFromLateStarts) {
  const rows from0 = run_rows(pulse_into_rc(0), "o.dat");
  ASSERT_GT(from0.size(), 21u);
  for (const std::vector<double>& row : from0) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(row[1], pulse_rc_closed_form(row[0]), 1.0 / 1200) << "t = " << row[0];
  }
  for (double T : late_starts({1e6, 3e6, 5e6})) {
    SCOPED_TRACE(T);
    expect_moved(from0, run_rows(pulse_into_rc(T), "o.dat"), T,
                 {0, 1.0 / 1200 + least_step_from(T) / 10e-6}, {0, 0});
  }
}

// A buck of 24 V gated by the control clock, 2 ms at 100 ns steps: 20,401
// lines from 0 and from 4e6 s, where the snap of a hundredth of an edge
// once wrote 20,495. An edge is met to a spacing of the doubles at T
// (9.3e-10 s), which moves the inductor's current by 24 V x that / 100 uH
// (2.2e-4 A); the output filter averages those of the 400 edges, and ten
// edges' worth bounds what is left of them in the current and, through
// the 5 Ohm load, in the output.
TEST(LateClocks, GatedBuckFromALateStartWritesItsLinesFromZero) {
  auto buck = [](double T) {
    return std::string(
               "title: gated buck\n"
               "begin_circuit\n"
               "   refnode 0\n"
               "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n   ") +
           kControlClock +
           "\n"
           "   eelement type=switch_g1 name=S1 p=in n=sw gate=g r_on=10m r_off=1M\n"
           "   eelement type=diode_r name=D1 p=0 n=sw\n"
           "   eelement type=l name=L1 p=sw n=out l=100u\n"
           "   eelement type=c name=C1 p=out n=0 c=100u\n"
           "   eelement type=r name=RL p=out n=0 r=5\n"
           "   outvar: vout=nodev_of_out il=i_of_L1\n"
           "end_circuit\n"
           "begin_solve\n"
           "   solve_type trns\n"
           "   initial_sol initialize\n"
           "   method: " +
           span_words(T, 2e-3) +
           " delt_const=100n trapezoidal=yes itmax_trns=1000000\n"
           "   begin_output\n"
           "      filename out.dat\n"
           "      variables: vout il\n"
           "   end_output\n"
           "end_solve\n"
           "end_cf\n";
  };
  const rows from0 = run_rows(buck(0), "out.dat");
  ASSERT_EQ(from0.size(), 20401u);
  const double T = 4e6;
  const double di = 10 * 24 * time_spacing(T) / 100e-6;
  expect_moved(from0, run_rows(buck(T), "out.dat"), T, {0, 5 * di, di}, {0, 0, 0});
}

// An integrator of 1 beside an x clock of 1 ms (1 us edges) under RK4 at
// delt_const_x = 1 us over 2 ms: w = t - T on every one of the 2,001
// lines, from 0 and from late starts; a step rounded to the doubles at
// 6e5 s once made line 500 read 0.0004990038.
TEST(LateClocks, XClockLeavesTheConstantStepBetweenItsEdges) {
  auto circuit = [](double T) {
    return "title: x clock\n"
           "begin_circuit\n"
           "   xelement type=clock name=XC y=c t1=0.5m t2=0.5m dt1=1u dt2=1u x_high=1\n"
           "   xelement type=const name=XK y=u c=1\n"
           "   xelement type=intgrtr name=I1 x=u y=w\n"
           "   outvar: w=y_of_I1 c=y_of_XC\n"
           "end_circuit\n"
           "begin_solve\n"
           "   solve_type trns\n"
           "   method: " +
           span_words(T, 2e-3) +
           " delt_const_x=1u RK4=yes\n"
           "   begin_output\n"
           "      filename o.dat\n"
           "      variables: w c\n"
           "   end_output\n"
           "end_solve\n"
           "end_cf\n";
  };
  const rows from0 = run_rows(circuit(0), "o.dat");
  ASSERT_EQ(from0.size(), 2001u);
  for (const std::vector<double>& row : from0) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[1], row[0], 1e-6 * row[0]) << "t = " << row[0];
    EXPECT_NEAR(row[2], clock_value(row[0], 1e-3, 1e-6), 1e-9) << "t = " << row[0];
  }
  EXPECT_EQ(from0[500][1], 5e-4);
  for (double T : late_starts({1e4, 6e5})) {
    SCOPED_TRACE(T);
    // w to two units of its seven printed digits: a step rounded to the
    // doubles at 6e5 s is 7.6e-6 of itself longer.
    expect_moved(from0, run_rows(circuit(T), "o.dat"), T, {0, 0, 1e-9}, {0, 2e-6, 0});
  }
}

}  // namespace

}  // namespace late_clocks_test_file
