// A circuit started at a late time T gives its run from t = 0: every
// source is a whole number of its periods later (or constant), so the run
// from T must write as many lines as the run from 0, on the same schedule,
// with the same values. The result files print six digits, too few for
// t - T at such times: a line off its schedule shows in its values, which
// move by far more than 1e-6 of their scale between the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"
#include "numbers.h"

namespace late_start_lines_test_file {

namespace {

using namespace examples_test;

// The RC step (1 kOhm, 1 uF) at 100 ns trapezoidal steps over 2 ms from
// t_start, with one output block of the given control line.
std::string rc_run(double t_start, const std::string& control) {
  return rc_step_circuit_block() +
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: t_start=" +
         std::to_string(t_start) + " t_end=" + std::to_string(t_start + 2e-3) +
         " delt_const=100n trapezoidal=yes\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      control: " +
         control +
         "\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The rows of file in the run folder of circuit, which must run.
rows result_of(const std::string& circuit, const std::string& file) {
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  EXPECT_TRUE(r.ok()) << r.log();
  return read_rows(rf.path() + "/run/" + file);
}

// Expects late, the rows of a run from T, to be from0, the rows of the
// run from 0, moved by T: the same number of lines, the time column T
// later on the printed digits, and every value within rel (1e-6) of the
// larger of itself and the column's largest magnitude (a column crossing
// 0, such as a sine, is judged at its scale).
void expect_moved(const rows& from0, const rows& late, double T, double rel = 1e-6) {
  ASSERT_EQ(late.size(), from0.size());
  ASSERT_FALSE(from0.empty());
  const size_t n_col = from0.front().size();
  std::vector<double> scale(n_col, 0.0);
  for (const std::vector<double>& row : from0)
    for (size_t c = 1; c < n_col && c < row.size(); c++)
      scale[c] = std::max(scale[c], std::fabs(row[c]));
  for (size_t i = 0; i < from0.size(); i++) {
    ASSERT_EQ(late[i].size(), n_col) << "line " << i;
    ASSERT_NEAR(late[i][0], from0[i][0] + T, 1e-6 * T) << "line " << i;
    for (size_t c = 1; c < n_col; c++)
      ASSERT_NEAR(late[i][c], from0[i][c], rel * std::max(std::fabs(from0[i][c]), scale[c]))
          << "line " << i << ", column " << c << ", t - T = " << from0[i][0];
  }
}

// Fixed-interval lines 1 us apart from 100 ns steps, and a 100 us window,
// from 0 and from late starts: 2,001 lines, and the window's 1,001 steps
// (none before or after it). The bound of the same time no longer grows
// with the steps taken: a day later it once passed a whole step after
// 7,000 steps and the lines came every 0.9 us, then 0.8 us.
TEST(LateStartLines, RcLinesKeepTheirScheduleAndWindow) {
  struct rc_case {
    const char* label;
    std::string control;  // of the run from 0; the window moves with T
    size_t lines;
  };
  const std::vector<rc_case> cases = {
      {"fixed_interval", "fixed_interval=1u", 2001},
      {"window", "window", 1001},
  };
  for (const rc_case& c : cases) {
    auto control = [&](double T) {
      if (c.control != "window") return c.control;
      return "out_tstart=" + std::to_string(T + 1.5e-3) + " out_tend=" + std::to_string(T + 1.6e-3);
    };
    const rows from0 = result_of(rc_run(0, control(0)), "out.dat");
    ASSERT_EQ(from0.size(), c.lines) << c.label;
    for (double T : late_starts({1e4, 3e4, 86400.0, 1e5})) {
      SCOPED_TRACE(std::string(c.label) + " from " + std::to_string(T));
      expect_moved(from0, result_of(rc_run(T, control(T)), "out.dat"), T);
    }
  }
}

// The half-wave rectifier of the examples (a 50 Hz source: a day holds a
// whole number of its periods) at 100 ns steps over 20 ms with lines 1 us
// apart: 20,001 lines from 0 and a day later, where the growing bound
// once wrote a line at every step until limit_lines halted the run.
TEST(LateStartLines, RectifierLinesADayLaterAreItsLinesFromZero) {
  auto circuit = [](const std::string& span) {
    return replaced(replaced(example("halfwave_rectifier"), "t_end=60m delt_const=10u",
                             span + " delt_const=100n itmax_trns=300000"),
                    "      filename rectifier.dat\n",
                    "      filename rectifier.dat\n      control: fixed_interval=1u\n");
  };
  const rows from0 = result_of(circuit("t_end=20m"), "rectifier.dat");
  ASSERT_EQ(from0.size(), 20001u);
  expect_moved(from0, result_of(circuit("t_start=86400 t_end=86400.02"), "rectifier.dat"), 86400);
}

// The counter and converter of the examples from late starts (whole
// numbers of the 10 us clock period): each of the converter's steps
// reaches the load after one minimum step, and the clock's edges stay on
// its grid, so the event lines are those of the run from 0. The minimum
// step must be a least step at the section's times: from 8,192 s on, the
// one derived from delt_const (2e-11 s) is raised to it with one line, and
// the run gives the plain run from 0 within 1e-4 of the scale (measured
// 8.8e-6 from 1e5 s): the analog point lies on each change and one
// backward Euler step of the plain delt_min follows it, where the raised
// delt_min around the change once moved the load by 1.5e-4; one the card
// gives below it is refused by name with the least value, and one just
// above it runs. A minimum step skipped where it rounded below delt_min
// once put 8 of the 20 steps 100 ns late from 1e5 s. The load never
// passes the converter's top level, 15 V (the run from 0 reaches
// 14.99995 V): from 2.6e5 and 3e5 s, where the point after a change lay
// within the same time of the next change and was taken as on it, the
// load once read 15.00009 and 15.00053 V (now 14.99995 V, the run from 0).
TEST(LateStartLines, CounterDacEventsComeOnTimeFromLateStarts) {
  const std::string card = "t_end=200u";
  const std::string ex = example("counter_dac");
  run_folder rf0;
  ASSERT_TRUE(run_circuit(rf0, ex).ok());
  const rows dac0 = read_rows(rf0.path() + "/run/dac.dat");
  const rows bits0 = read_rows(rf0.path() + "/run/bits.dat");
  ASSERT_FALSE(dac0.empty());
  EXPECT_NEAR(dac0.back()[2], 3.991803, 1e-6);
  auto from = [&](double T, const std::string& more) {
    return replaced(ex, card,
                    "t_start=" + std::to_string(T) + " t_end=" + std::to_string(T + 200e-6) + more);
  };
  struct late_run {
    double T;
    const char* more;  // of the late run's card; "" raises the derived delt_min
  };
  for (const late_run& c :
       {late_run{86400.0, ""}, late_run{1e5, ""}, late_run{262144.0, ""},
        late_run{262144.0, " delt_min=9.32e-10"}, late_run{2.6e5, ""}, late_run{3e5, ""}}) {
    SCOPED_TRACE(std::to_string(c.T) + c.more);
    run_folder rf;
    const run_result r = run_circuit(rf, from(c.T, c.more));
    ASSERT_TRUE(r.ok()) << r.log();
    if (!*c.more) {
      EXPECT_NE(r.torvel.output.find("solve_class: delt_min = 2e-11 is raised to "),
                std::string::npos)
          << r.log();
    }
    if (*c.more) {
      // A delt_min the card gives moves each change as much from 0: the
      // run from 0 with the same card, within what a spacing at T moves
      // the load (20 steps of 1 V in 1 us, against 15 V).
      run_folder rf_same;
      ASSERT_TRUE(run_circuit(rf_same, replaced(ex, card, card + c.more)).ok());
      expect_moved(read_rows(rf_same.path() + "/run/dac.dat"),
                   read_rows(rf.path() + "/run/dac.dat"), c.T, 20e6 / 15 * time_spacing(c.T));
    } else {
      const rows dac = read_rows(rf.path() + "/run/dac.dat");
      expect_moved(dac0, dac, c.T, 1e-4);
      for (const std::vector<double>& row : dac) EXPECT_LE(row[2], 15.0) << row[0];
    }
    expect_moved(bits0, read_rows(rf.path() + "/run/bits.dat"), c.T);
  }
  run_folder rf;
  const run_result r = run_circuit(rf, from(262144.0, " delt_min=9.31e-10"));
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  EXPECT_NE(r.torvel.output.find("solve_class: delt_min = 9.31e-10 in the method card is not "
                                 "allowed:\n"
                                 "  the step delt_min = 9.31e-10 is not resolved at t = "
                                 "262144.0002,\n"
                                 "  where the times lie 5.820766091e-11 apart; a step there must "
                                 "be at least\n"
                                 "  9.313225747e-10. Halting..."),
            std::string::npos)
      << r.log();
}

// An integrator of the constant 1 in an x-only circuit, w = t - t_start,
// under RK4 and RKF45 with lines every 10 us from 1 us steps: the x loop's
// time is its exact sum of steps, so the run from T ends on t_end with the
// 101 lines of the run from 0, where a plain sum ended a step early or
// wrote a sliver of a step at the end.
TEST(LateStartLines, XOnlyRunsKeepTheirLinesAndEnd) {
  auto circuit = [](double T, const char* method) {
    return "title: x ramp\n"
           "begin_circuit\n"
           "   xelement type=const name=XK y=u c=1\n"
           "   xelement type=intgrtr name=I1 x=u y=w\n"
           "   outvar: w=y_of_I1\n"
           "end_circuit\n"
           "begin_solve\n"
           "   solve_type trns\n"
           "   method: t_start=" +
           std::to_string(T) + " t_end=" + std::to_string(T + 1e-3) + " delt_const_x=1u " + method +
           "\n"
           "   begin_output\n"
           "      filename o.dat\n"
           "      control: fixed_interval=10u\n"
           "      variables: w\n"
           "   end_output\n"
           "end_solve\n"
           "end_cf\n";
  };
  for (const char* method : {"RK4=yes", "RKF45=yes delt_max_x=1u"}) {
    const rows from0 = result_of(circuit(0, method), "o.dat");
    ASSERT_EQ(from0.size(), 101u) << method;
    EXPECT_NEAR(from0.back()[1], 1e-3, 1e-12) << method;
    for (double T : late_starts({1e4, 86400.0, 1e5})) {
      SCOPED_TRACE(std::string(method) + " from " + std::to_string(T));
      const rows late = result_of(circuit(T, method), "o.dat");
      // w = t - T is the time the doubles hold there: its rounding, a few
      // spacings at T, is far below 1e-6 of the 1 ms ramp.
      expect_moved(from0, late, T);
    }
  }
}

// The x-mixed example (x blocks at 10 us steps inside a 1 us implicit
// transient, 5 ms) from late starts: the x steps fall on t_start + k x
// delt_const_x, all 500 of them, and the result is the run from 0 line for
// line; a plain sum of the x steps lost one step a day later and moved the
// x copy by 1 % of its scale.
TEST(LateStartLines, XMixedStepsKeepTheirGrid) {
  const std::string ex = example("x_mixed");
  const rows from0 = result_of(ex, "x_mixed.dat");
  ASSERT_EQ(from0.size(), 5001u);
  for (double T : late_starts({1e4, 86400.0, 1e5})) {
    SCOPED_TRACE(T);
    const std::string span =
        "t_start=" + std::to_string(T) + " t_end=" + std::to_string(T + 5e-3) + " ";
    expect_moved(from0, result_of(replaced(ex, "t_end=5m ", span), "x_mixed.dat"), T);
  }
}

}  // namespace

}  // namespace late_start_lines_test_file
