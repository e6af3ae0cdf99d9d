// A comparator at steps much longer than its default step: while its
// inputs move apart it reports no break, and the look-ahead it reports just
// after a crossing (dt_default, 1 ms) places the point that shows the
// switch, or lies closer than delt_min (2e-4 of a step of seconds or more)
// and is skipped; so the run keeps its steps and still lands on every
// crossing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "examples_util.h"

namespace comparator_steps_test_file {

namespace {

using namespace examples_test;

const double pi = 3.14159265358979323846;

// A level detector: a sine of 8 V at f through 10 mOhm into 100 kF, read by
// a voltmeter_fb into a cmprtr_1 against a const of 2 (heat is 1 while 2
// lies above the sine), every step written.
// comparator is the comparator's line, heat its output.
std::string level_detector(
    const std::string& f, const std::string& method,
    const std::string& comparator = "gelement type=cmprtr_1 name=TH x1=tset x2=tamb y=heat") {
  return "title: level detector\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=VAMB p=amb n=0 v_peak=8 f=" +
         f +
         "\n"
         "   eelement type=r name=RW p=amb n=room r=10m\n"
         "   eelement type=c name=CM p=room n=0 c=100k\n"
         "   eelement type=voltmeter_fb name=VM p=amb n=0 k=1 v_meas=tamb\n"
         "   gelement type=const name=SET y=tset c=2\n"
         "   " +
         comparator +
         "\n"
         "   outvar: troom=nodev_of_room heat=y_of_TH\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         method +
         " trapezoidal=yes\n"
         "   begin_output\n"
         "      filename a.dat\n"
         "      variables: troom heat\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

const std::string daily = "1.1574074074074073e-05";  // 1 / 86400 s

// The times from t0 to t1 where 8 sin(2 pi f t) crosses 2: upwards at
// asin(1/4) / w and downwards at (pi - asin(1/4)) / w, each period 1 / f.
std::vector<double> crossings(double f, double t0, double t1) {
  const double w = 2 * pi * f, a = std::asin(0.25);
  std::vector<double> out;
  for (int k = 0; 2 * pi * k / w < t1; k++)
    for (double phase : {a, pi - a}) {
      const double t = (2 * pi * k + phase) / w;
      if (t0 < t && t < t1) out.push_back(t);
    }
  return out;
}

// The first row after tc whose output (its last column) differs from the
// last row before tc, as its time; -1 when there is none.
double switched_at(const rows& r, double tc) {
  double before = -1;
  for (const std::vector<double>& row : r) {
    if (row.size() < 2) return -1;
    if (row[0] < tc) before = row.back();
    if (row[0] > tc && row.back() != before) return row[0];
  }
  return -1;
}

// The daily level detector at 6 s, 60 s and 600 s steps over a day, and at
// 60 s and 600 s over a week. Each crossing is landed on, and heat switches
// on the row after it (voltmeter_fb reads its voltage a step late): the
// first switched row lies within a step and 1 % of the closed-form
// crossing (measured: 0.05 % at 6 s, 0.03 % at 60 s, 0.4 % at 600 s, where
// the comparator's two-point prediction lands 2.2 s after the downward
// crossing). The rows are the steps to t_end and at most two per crossing
// (measured 1.5: the point landed before a crossing, and one a step of
// delt_min and the default step after it where the prediction lay just
// ahead). Asked again from delt_min on, the look-ahead moved on with the
// asking time, every step after the first crossing was delt_min + 1 ms
// (13 ms at 60 s steps) and the run halted at limit_lines (100,000 rows by
// 4,774 s); skipped, without the step after the crossing, heat switched
// two steps after it.
TEST(ComparatorSteps, ADailyLevelDetectorSwitchesAStepAfterEachCrossing) {
  struct day_case {
    double t_end, step;
  };
  const day_case cases[] = {
      {86400, 6}, {86400, 60}, {86400, 600}, {604800, 60}, {604800, 600},
  };
  const double f = std::strtod(daily.c_str(), nullptr);
  for (const day_case& c : cases) {
    const std::string method = "t_end=" + time_word(c.t_end) + " delt_const=" + time_word(c.step);
    SCOPED_TRACE(method);
    const rows r = run_rows(level_detector(daily, method), "a.dat", 120);
    ASSERT_GT(r.size(), 2u);
    ASSERT_EQ(r.back().size(), 3u);
    EXPECT_NEAR(r.back()[0], c.t_end, 1e-6 * c.t_end);
    const std::vector<double> tc = crossings(f, 0, c.t_end);
    ASSERT_EQ(tc.size(), c.t_end == 86400 ? 2u : 14u);
    EXPECT_LE(r.size(), c.t_end / c.step + 1 + 2 * tc.size());
    for (double t : tc) {
      SCOPED_TRACE(testing::Message() << "crossing at " << t);
      const double at = switched_at(r, t);
      EXPECT_GT(at, t);
      EXPECT_LE(at, t + 1.01 * c.step);
    }
  }
}

// The x form: an x sine of 8 at the daily frequency against an x const of
// 2 in an x cmprtr_1, at forward Euler steps of 60 s over a day. Its output
// reads its inputs at the same point, so it switches on the first row
// past each crossing (measured 13 ms and 0.09 s past them), within a step;
// and the rows are the steps and at most two more per crossing (measured
// 1445, the 1441 steps and 4). Asked again from delt_min on, the
// look-ahead halted this run at limit_lines too.
TEST(ComparatorSteps, AnXLevelDetectorSwitchesOnTheRowAfterEachCrossing) {
  const rows r = run_rows(x_circuit("   xelement type=srcac name=XS y=u a=8 f=" + daily +
                                        "\n"
                                        "   xelement type=const name=XK y=k c=2\n"
                                        "   xelement type=cmprtr_1 name=XC x1=k x2=u y=heat\n"
                                        "   outvar: y=y_of_XC\n",
                                    "t_end=86400 delt_const_x=60 forward_euler=yes"),
                          "out.dat", 120);
  ASSERT_GT(r.size(), 2u);
  const std::vector<double> tc = crossings(std::strtod(daily.c_str(), nullptr), 0, 86400);
  ASSERT_EQ(tc.size(), 2u);
  EXPECT_LE(r.size(), 86400 / 60 + 1 + 2 * tc.size());
  for (double t : tc) {
    SCOPED_TRACE(testing::Message() << "crossing at " << t);
    const double at = switched_at(r, t);
    EXPECT_GT(at, t);
    EXPECT_LE(at, t + 60);
  }
}

// The same day started 10 and 1000 days late (whole periods of the sine,
// where the times lie 1.2e-10 and 1.5e-8 s apart) writes the rows of its
// run from 0, each value within a unit of the seventh printed digit
// (measured: the same digits); asked again from delt_min on, the
// look-ahead halted these runs at limit_lines as it did the run from 0.
TEST(ComparatorSteps, TheDailyLevelDetectorStartedLateIsItsRunFromZero) {
  const rows zero = run_rows(level_detector(daily, "t_end=86400 delt_const=60"), "a.dat", 120);
  ASSERT_GT(zero.size(), 1440u);
  for (double days : {10.0, 1000.0}) {
    const double t0 = 86400 * days;
    SCOPED_TRACE(testing::Message() << "from " << t0);
    const rows late =
        run_rows(level_detector(daily, span_words(t0, 86400) + " delt_const=60"), "a.dat", 120);
    ASSERT_EQ(late.size(), zero.size());
    for (size_t k = 0; k < zero.size(); k++) {
      ASSERT_EQ(late[k].size(), 3u);
      EXPECT_NEAR(late[k][1], zero[k][1], 1e-5) << k;
      EXPECT_EQ(late[k][2], zero[k][2]) << k;
    }
  }
}

// delt_min below the default step (a 0.01 Hz sine at 69 ms steps, delt_min
// 13.8 us), over two periods with their four crossings, for the two-line
// and the one-input comparators, control and x. The point landed just
// before each crossing is followed by one a step of delt_min and the
// default step on, and heat switches on the row at most one more default
// step on, within two default steps and delt_min of the closed-form
// crossing (measured 2.0 ms control, 1.0 ms x). Once the input has moved
// away from the level over a whole step, the comparator sees no crossing
// coming and the run keeps its 69 ms steps (measured 2,911 to 2,919
// rows). Re-armed while the input moved apart, the comparator's
// look-ahead ended every step 1 ms on for half of each period, and every
// one of these runs halted at limit_lines (100,000 rows by 100 s). Started
// 1e6 s late (ten thousand whole periods on), each writes the rows of its
// run from 0, each value within a unit of the seventh printed digit.
TEST(ComparatorSteps, BelowTheDefaultStepTheRunKeepsItsStepsBetweenCrossings) {
  const double delt_const = 69e-3, dt_default = 1e-3, delt_min = 2e-4 * delt_const;
  const double t_end = 200;
  const std::string x_lines =
      "   xelement type=srcac name=XS y=u a=8 f=0.01\n"
      "   xelement type=const name=XK y=k c=2\n";
  struct form {
    const char* name;
    std::function<std::string(const std::string&)> circuit;
    const char* file;
  };
  const form forms[] = {
      {"cmprtr_1",
       [](const std::string& span) { return level_detector("0.01", span + " delt_const=69m"); },
       "a.dat"},
      {"cmprtr_2",
       [](const std::string& span) {
         return level_detector("0.01", span + " delt_const=69m",
                               "gelement type=cmprtr_2 name=TH x=tamb y=heat x_ref=2");
       },
       "a.dat"},
      {"x cmprtr_1",
       [&](const std::string& span) {
         return x_circuit(x_lines +
                              "   xelement type=cmprtr_1 name=XC x1=k x2=u y=heat\n"
                              "   outvar: y=y_of_XC\n",
                          span + " delt_const_x=69m forward_euler=yes");
       },
       "out.dat"},
      {"x cmprtr_2",
       [&](const std::string& span) {
         return x_circuit(x_lines +
                              "   xelement type=cmprtr_2 name=XC x=u y=heat x_ref=2\n"
                              "   outvar: y=y_of_XC\n",
                          span + " delt_const_x=69m forward_euler=yes");
       },
       "out.dat"},
  };
  const std::vector<double> tc = crossings(0.01, 0, t_end);
  ASSERT_EQ(tc.size(), 4u);
  for (const form& c : forms) {
    SCOPED_TRACE(c.name);
    const rows r = run_rows(c.circuit("t_end=200"), c.file, 120);
    ASSERT_GT(r.size(), 2u);
    EXPECT_NEAR(r.back()[0], t_end, 1e-6);
    // The steps, the default steps at the start before the comparator has
    // two points to go by (measured up to 4) and a few rows around each
    // crossing (measured up to 5).
    EXPECT_LE(r.size(), t_end / delt_const + 2 + 4 + 5 * tc.size());
    for (double t : tc) {
      SCOPED_TRACE(testing::Message() << "crossing at " << t);
      const double at = switched_at(r, t);
      EXPECT_GT(at, t);
      EXPECT_LE(at, t + 2 * dt_default + delt_min + 1e-5);
    }
    // Away from the crossings, the start and the last step, every step is
    // the step asked for (within the seven printed digits of the times).
    for (size_t k = 1; k < r.size(); k++) {
      const double a = r[k - 1][0], b = r[k][0];
      bool near = a < 10 * dt_default || b >= t_end - delt_const;
      for (double t : tc) near = near || (a < t + 2 * delt_const && b > t - 2 * delt_const);
      if (!near) {
        EXPECT_NEAR(b - a, delt_const, 1e-6 * b) << a;
      }
    }
    const rows late = run_rows(c.circuit(span_words(1e6, t_end)), c.file, 120);
    ASSERT_EQ(late.size(), r.size());
    for (size_t k = 0; k < r.size(); k++) {
      ASSERT_EQ(late[k].size(), r[k].size());
      for (size_t m = 1; m < r[k].size(); m++) EXPECT_NEAR(late[k][m], r[k][m], 1e-5) << k;
    }
  }
}

}  // namespace

}  // namespace comparator_steps_test_file
