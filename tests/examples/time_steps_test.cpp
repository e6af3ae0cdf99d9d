// The time grid of the transient runs: fixed-interval output on its exact
// grid, the last step landing on t_end whatever the smallest step (and an
// x-only run ending where its summed steps reach t_end within their
// rounding), the x steps of an x-mixed circuit keeping delt_const_x, and
// steps or tolerances the times cannot resolve refused by name. Each is run through torvel-prepare
// and torvel and checked against exact times and hand-computed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "examples_util.h"

namespace time_steps_test_file {

namespace {

using namespace examples_test;

// A 1 V step onto 1 kOhm and 1 uF (tau = 1 ms) from the zero start, run by
// METHOD_CARD, with the output BLOCKS (each "begin_output" ... "end_output").
std::string rc_circuit(const std::string& method_card, const std::string& blocks) {
  return rc_step_circuit_block() +
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: " +
         method_card + "\n" + blocks +
         "end_solve\n"
         "end_cf\n";
}

std::string block(const std::string& file, const std::string& control) {
  return "   begin_output\n"
         "      filename " +
         file + "\n" + (control.empty() ? "" : "      control: " + control + "\n") +
         "      variables: vout\n"
         "   end_output\n";
}

// The time column of rows.
std::vector<double> times(const rows& r) {
  std::vector<double> t;
  for (const std::vector<double>& row : r) t.push_back(row.empty() ? NAN : row[0]);
  return t;
}

// Expects the times t0, t0 + dt, ... up to t_end on the printed digits.
void expect_grid(const std::vector<double>& t, double t0, double dt, size_t n) {
  ASSERT_EQ(t.size(), n);
  for (size_t i = 0; i < n; i++) {
    const double want = t0 + dt * static_cast<double>(i);
    ASSERT_NEAR(t[i], want, 1e-6 * want + 1e-15) << "line " << i;
  }
}

// Steps that divide the 10 us interval: every fixed-interval line falls on
// the 10 us grid (1001 lines over 10 ms), and one with out_tstart = 0.2 ms
// starts there (981 lines), as a plain block with the same window does;
// the step times reach the grid a rounding error either side of it.
TEST(FixedInterval, LinesFallOnTheExactGridForStepsThatDivideTheInterval) {
  for (const char* h : {"1u", "2u", "2.5u", "5u"}) {
    SCOPED_TRACE(h);
    run_folder rf;
    const run_result r =
        run_circuit(rf, rc_circuit(std::string("t_end=10m delt_const=") + h + " trapezoidal=yes",
                                   block("grid.dat", "fixed_interval=10u") +
                                       block("late.dat", "fixed_interval=10u out_tstart=0.2m") +
                                       block("plain.dat", "out_tstart=0.2m")));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows grid = read_rows(rf.path() + "/run/grid.dat");
    expect_grid(times(grid), 0.0, 10e-6, 1001);
    // The trapezoidal rule from its backward Euler start follows
    // 1 - exp(-t/tau) within 1e-4 at these steps.
    for (size_t i = 0; i < grid.size(); i += 100)
      EXPECT_NEAR(grid[i][1], 1 - std::exp(-grid[i][0] / 1e-3), 1e-4) << grid[i][0];
    expect_grid(times(read_rows(rf.path() + "/run/late.dat")), 0.2e-3, 10e-6, 981);
    EXPECT_EQ(times(read_rows(rf.path() + "/run/plain.dat")).front(), 0.2e-3);
  }
}

// A thermal RC (1 Ohm, 2000 F, 1 V; tau = 2000 s) from the zero start to
// 1e4 s at 0.7 s steps, and its x-only twin dy/dt = -y / 2000 from y = 1
// under RK4: at long times the doubles lie further apart than any fixed
// tolerance in seconds (1.8e-12 s at 1e4 s), and the step times reach the
// 7 s grid a rounding either side of it. Every line of the fixed-interval
// block falls on the grid (1,429 lines, 0 to 9,996 s), and the window
// [3591, 3593.1] holds the four steps from 3,591 s on. The values follow
// 1 - exp(-t / 2000) and exp(-t / 2000) within 1e-6 (the trapezoidal rule
// at h / tau = 3.5e-4, its backward Euler start included).
TEST(FixedInterval, LinesStayOnTheGridAtLongTimes) {
  const std::string blocks =
      block("grid.dat", "fixed_interval=7") + block("win.dat", "out_tstart=3591 out_tend=3593.1");
  struct long_case {
    const char* label;
    std::string circuit;
    double v0, dv;  // the value is v0 + dv exp(-t / 2000)
  };
  const std::vector<long_case> cases = {
      {"thermal RC, trapezoidal",
       "title: thermal rc\n"
       "begin_circuit\n"
       "   refnode 0\n"
       "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
       "   eelement type=r name=R1 p=in n=out r=1\n"
       "   eelement type=c name=C1 p=out n=0 c=2000\n"
       "   outvar: vout=nodev_of_out\n"
       "end_circuit\n"
       "begin_solve\n"
       "   solve_type trns\n"
       "   initial_sol initialize\n"
       "   method: t_end=1e4 delt_const=0.7 trapezoidal=yes\n" +
           blocks + "end_solve\nend_cf\n",
       1.0, -1.0},
      {"x twin, RK4",
       "title: x twin\n"
       "begin_circuit\n"
       "   xelement type=intgrtr name=I1 x=u y=w y_ig=1\n"
       "   xelement type=multscl name=M1 x=w y=u k=-0.5m\n"
       "   outvar: vout=y_of_I1\n"
       "end_circuit\n"
       "begin_solve\n"
       "   solve_type trns\n"
       "   method: t_end=1e4 delt_const_x=0.7 RK4=yes\n" +
           blocks + "end_solve\nend_cf\n",
       0.0, 1.0},
  };
  for (const long_case& c : cases) {
    SCOPED_TRACE(c.label);
    run_folder rf;
    const run_result r = run_circuit(rf, c.circuit);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows grid = read_rows(rf.path() + "/run/grid.dat");
    expect_grid(times(grid), 0.0, 7.0, 1429);
    for (const std::vector<double>& row : grid)
      ASSERT_NEAR(row[1], c.v0 + c.dv * std::exp(-row[0] / 2000), 1e-6) << row[0];
    expect_grid(times(read_rows(rf.path() + "/run/win.dat")), 3591.0, 0.7, 4);
  }
}

// The schedule does not lean on time_epsilon: at time_epsilon = 0.9 us,
// 1 us and 2.5 us steps write every 10 us, on the grid; an interval a
// hair longer than 10 us (by 1e-11 s, far more than the rounding there)
// passes the step at 10 us, so that each line comes a step late, at 11 us,
// 22 us, ... (910 lines up to 9.999 ms), never a step early. A line at
// t_end may come time_epsilon late: the last step may end that far past.
TEST(FixedInterval, TheScheduleHoldsWithinTheRoundingNotTimeEpsilon) {
  struct schedule_case {
    const char* method;
    const char* control;
    double dt;  // the spacing of the lines
    size_t n;
  };
  const std::vector<schedule_case> cases = {
      {"delt_const=1u time_epsilon=0.9u", "fixed_interval=10u", 10e-6, 1001},
      {"delt_const=2.5u time_epsilon=0.9u", "fixed_interval=10u", 10e-6, 1001},
      {"delt_const=1u time_epsilon=0.9u", "fixed_interval=10.00001u", 11e-6, 910},
  };
  for (const schedule_case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.control);
    run_folder rf;
    const run_result r =
        run_circuit(rf, rc_circuit(std::string("t_end=10m trapezoidal=yes ") + c.method,
                                   block("grid.dat", c.control)));
    ASSERT_TRUE(r.ok()) << r.log();
    std::vector<double> t = times(read_rows(rf.path() + "/run/grid.dat"));
    ASSERT_EQ(t.size(), c.n);
    // The last step may end time_epsilon past t_end.
    EXPECT_NEAR(t.back(), c.dt * static_cast<double>(c.n - 1), 0.9e-6);
    t.pop_back();
    expect_grid(t, 0.0, c.dt, c.n - 1);
  }
}

// The last step lands on t_end also where the smallest step delt_min is
// longer than what is left of the run: by default delt_min = 2e-4 x
// delt_const, so a delt_const of 26 (or 1e308) leaves 5 ms after the start,
// and a given delt_min of 2.5 ms leaves 2 ms after a first step of 3 ms.
// Backward Euler (also the first step of the trapezoidal rule here) gives
// v1 = (v0 + h/tau)/(1 + h/tau) at each step: 5/6 after one step of 5 ms,
// 3/4 then 11/12 after steps of 3 and 2 ms.
TEST(LastStep, LandsOnTheEndWhateverTheSmallestStep) {
  struct landing_case {
    const char* card;
    std::vector<double> t, v;
  };
  const std::vector<landing_case> cases = {
      {"delt_const=26 trapezoidal=yes", {0, 5e-3}, {0, 5.0 / 6}},
      {"delt_const=26 back_euler=yes", {0, 5e-3}, {0, 5.0 / 6}},
      {"delt_const=1e308 back_euler=yes", {0, 5e-3}, {0, 5.0 / 6}},
      {"delt_const=24 trapezoidal=yes", {0, 5e-3}, {0, 5.0 / 6}},
      {"delt_const=3m delt_min=2.5m back_euler=yes", {0, 3e-3, 5e-3}, {0, 0.75, 11.0 / 12}},
      {"delt_const=3m delt_min=2.5m back_euler_auto=yes", {0, 3e-3, 5e-3}, {0, 0.75, 11.0 / 12}},
  };
  for (const landing_case& c : cases) {
    SCOPED_TRACE(c.card);
    run_folder rf;
    const run_result r =
        run_circuit(rf, rc_circuit(std::string("t_end=5m ") + c.card, block("out.dat", "")));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    if (out.size() != c.t.size()) {
      ADD_FAILURE() << out.size() << " lines:\n" << read_text(rf.path() + "/run/out.dat");
      continue;
    }
    for (size_t i = 0; i < out.size(); i++) {
      ASSERT_EQ(out[i].size(), 2u);
      EXPECT_NEAR(out[i][0], c.t[i], 1e-6 * c.t[i]) << "line " << i;
      EXPECT_NEAR(out[i][1], c.v[i], 1e-6) << "line " << i;
    }
  }
}

// The same for the fixed-step x methods of a circuit of x blocks alone: an
// integrator of the constant 1 reaches w = t_end = 5 ms in one step of
// delt_const_x = 26 s cut to the run (delt_min_x 5.2 ms is longer).
TEST(LastStep, AnXStepLongerThanTheRunLandsOnTheEnd) {
  for (const char* method : {"forward_euler", "RK4", "modified_euler", "Heun"}) {
    SCOPED_TRACE(method);
    run_folder rf;
    const run_result r = run_circuit(rf,
                                     "title: x step\n"
                                     "begin_circuit\n"
                                     "   xelement type=const name=XK y=u c=1\n"
                                     "   xelement type=intgrtr name=I1 x=u y=w\n"
                                     "   outvar: w=y_of_I1\n"
                                     "end_circuit\n"
                                     "begin_solve\n"
                                     "   solve_type trns\n"
                                     "   method: t_end=5m delt_const_x=26 " +
                                         std::string(method) +
                                         "=yes\n"
                                         "   begin_output\n"
                                         "      filename out.dat\n"
                                         "      variables: w\n"
                                         "   end_output\n"
                                         "end_solve\n"
                                         "end_cf\n");
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(out.size(), 2u) << read_text(rf.path() + "/run/out.dat");
    EXPECT_EQ(out[1], (std::vector<double>{5e-3, 5e-3}));
  }
}

// A circuit of x blocks alone with the x method card METHOD, its output y
// in out.dat.
std::string x_only(const std::string& blocks, const std::string& method) {
  return x_circuit(blocks + "   outvar: y=y_of_I1\n", method);
}

// Forward Euler integrates the constant 2 in steps of 10 ms. The loop's
// time is the exact sum of its steps rounded once: 1000 of them reach 10
// (a plain sum falls short by 95 spacings of the doubles there) and the
// run ends on one line at t_end, 1001 lines, the last with y = 20. A t_end
// 1e-12 s or 2e-12 s on is another time: the run steps on to it and
// writes one line more. From t = 1024, where a spacing (2.3e-13 s)
// exceeds time_epsilon_x, a t_end four spacings past the sum is the same
// time and ends the run there; five spacings past is a step on.
TEST(LastStep, AnXRunWhoseStepsSumToTheEndEndsThere) {
  struct end_case {
    const char* span;
    size_t lines;
    double t999;  // the time of line 999
  };
  for (const end_case& c :
       {end_case{"t_end=10", 1001, 9.99}, end_case{"t_end=10.000000000001", 1002, 9.99},
        end_case{"t_end=10.000000000002", 1002, 9.99},
        end_case{"t_start=1024 t_end=1034.0000000000009", 1001, 1033.99},
        end_case{"t_start=1024 t_end=1034.0000000000011", 1002, 1033.99}}) {
    SCOPED_TRACE(c.span);
    run_folder rf;
    const run_result r =
        run_circuit(rf, x_only("   xelement type=const name=XK y=u c=2\n"
                               "   xelement type=intgrtr name=I1 x=u y=w\n",
                               std::string(c.span) + " delt_const_x=10m forward_euler=yes"));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(out.size(), c.lines);
    EXPECT_EQ(out[999], (std::vector<double>{c.t999, 19.98}));
    EXPECT_EQ(out.back()[1], 20);
  }
}

// The error-controlled x methods take the step longer than the run cut to
// it as well, on dy/dt = k y from y = 1. Accepted, it gives y at t_end
// (both print exp(-0.005) after one step of 5 ms); rejected, it cannot
// shrink where a step of delt_min_x would reach t_end too, and halts
// naming the keyword that sets delt_min_x (the default 2e-4 x 26 s, or the
// card's) instead of retrying until itmax_trns. With delt_min_x 0.4 the
// rejected step of 0.5 shrinks to 0.4 and lands with a step of 0.1: each
// step multiplies y by RKF45's fourth-order 1 - h + h^2/2 - h^3/6 + h^4/24
// - h^5/104 (its norm at h = 0.5 is 4.8e-5, at 0.4 1.5e-5) or BS23's
// second-order 1 - h + h^2/2 - 3h^3/16 + h^4/48 (1.3e-3 at 0.5, 8e-4 at 0.4).
TEST(LastStep, AnErrorControlledXStepCutToTheEndRunsOrHaltsNamingItsKeyword) {
  const auto rkf45 = [](double h) {
    return 1 - h + h * h / 2 - std::pow(h, 3) / 6 + std::pow(h, 4) / 24 - std::pow(h, 5) / 104;
  };
  const auto bs23 = [](double h) {
    return 1 - h + h * h / 2 - 3 * std::pow(h, 3) / 16 + std::pow(h, 4) / 48;
  };
  struct landing_case {
    const char* k;
    std::string card;  // steps, method and tolerance
    double y_end;      // y at t_end; NAN: refused
    const char* note;  // the refusal's keyword line
  };
  const char* by_const = "  Reduce delt_const_x = 26 in the method card:";
  const char* by_min = "  Reduce delt_min_x in the method card.";
  for (const std::string name : {"rkf45", "bs23"}) {
    const bool is_rkf45 = name == "rkf45";
    const std::string word = is_rkf45 ? " RKF45=yes" : " BS23=yes";
    const std::string tolr = is_rkf45 ? " rkf45_tolr=2e-5" : " bs23_tolr=1e-3";
    const double landed = is_rkf45 ? rkf45(0.4) * rkf45(0.1) : bs23(0.4) * bs23(0.1);
    const std::vector<landing_case> cases = {
        {"-1", "t_end=5m delt_const_x=26" + word, std::exp(-0.005), ""},
        {"-1000", "t_end=5m delt_const_x=26" + word, NAN, by_const},
        {"-1", "t_end=0.5 delt_const_x=26 delt_min_x=0.5" + word + tolr, NAN, by_min},
        {"-1", "t_end=0.5 delt_const_x=26 delt_min_x=0.4" + word + tolr, landed, ""},
    };
    for (const landing_case& c : cases) {
      SCOPED_TRACE(std::string("k=") + c.k + " " + c.card);
      run_folder rf;
      const run_result r =
          run_circuit(rf, x_only("   xelement type=intgrtr name=I1 x=u y=w y_ig=1\n"
                                 "   xelement type=multscl name=M1 x=w y=u k=" +
                                     std::string(c.k) + "\n",
                                 c.card));
      ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
      const rows out = read_rows(rf.path() + "/run/out.dat");
      if (!std::isnan(c.y_end)) {
        ASSERT_EQ(r.torvel.exit_status, 0) << r.log();
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(out.back()[0], out.size() == 2 ? 5e-3 : 0.5, 1e-9);
        EXPECT_NEAR(out.back()[1], c.y_end, 1e-6);
        continue;
      }
      EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
      EXPECT_EQ(out.size(), 1u);
      EXPECT_NE(r.torvel.output.find("solve_trns_x_" + name +
                                     ":\n"
                                     "  tolerance not met even with\n"
                                     "  the smallest time step.\n"),
                std::string::npos)
          << r.torvel.output;
      EXPECT_NE(r.torvel.output.find("  Halting...\n"
                                     "  The last step, cut to end on t_end, cannot shrink:\n"
                                     "  a step of delt_min_x would reach t_end as well.\n" +
                                     std::string(c.note) + "\n"),
                std::string::npos)
          << r.torvel.output;
    }
  }
}

// A control constant 1 enters the x circuit, is integrated there with
// forward Euler steps of delt_const_x (exact for a constant), and comes back
// into the control variable xc, while the implicit step is 10 us. The x
// steps keep delt_const_x, and one that would pass t_end = 1 ms is not
// taken, so xc at t_end is delt_const_x times the x steps taken; only an x
// step longer than the whole run is cut to end on t_end, where xc is 1 ms.
// The x step may equal the printed limit 4 x delt_max.
std::string x_mixed(const std::string& steps) {
  return "title: x-mixed\n"
         "begin_circuit\n"
         "   gelement type=const name=K1 y=g c=1\n"
         "   xelement type=gtox name=GX g=g y=u\n"
         "   xelement type=intgrtr name=I1 x=u y=w\n"
         "   gelement type=xtog name=XG x=w y=c\n"
         "   outvar: xc=y_of_XG\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: t_end=1m " +
         steps +
         " back_euler=yes forward_euler=yes\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: xc\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

TEST(XMixedSteps, TheXStepKeepsDeltConstXUnlessLongerThanTheRun) {
  struct x_case {
    const char* steps;
    int x_steps;  // x steps announced
    double xc;    // at t_end
  };
  const std::vector<x_case> cases = {
      {"delt_const=10u delt_max=20u delt_const_x=5m", 1, 1e-3},
      {"delt_const=10u delt_max=20u delt_const_x=1.001m", 1, 1e-3},
      {"delt_const=10u delt_max=20u delt_const_x=1m", 1, 1e-3},
      {"delt_const=10u delt_max=20u delt_const_x=0.999m", 1, 0.999e-3},
      {"delt_const=10u delt_max=20u delt_const_x=0.3m", 3, 0.9e-3},
      {"delt_const=10u delt_max=20u delt_const_x=0.25m", 4, 1e-3},
      {"delt_const=100n delt_const_x=4u", 250, 1e-3},
  };
  for (const x_case& c : cases) {
    SCOPED_TRACE(c.steps);
    run_folder rf;
    const run_result r = run_circuit(rf, x_mixed(c.steps), 120);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.back().size(), 2u);
    EXPECT_NEAR(out.back()[0], 1e-3, 1e-9);
    EXPECT_NEAR(out.back()[1], c.xc, 1e-12);
    size_t n = 0;
    for (size_t at = 0; (at = r.torvel.output.find("slv->time_next_x", at)) != std::string::npos;
         at++)
      n++;
    EXPECT_EQ(n, static_cast<size_t>(c.x_steps));
  }
}

// The RC step with a diode from ground to its output, reverse-biased all
// along (its current stays near -1e-14 A): the circuit of the RC step,
// solved by Newton, so that an automatic step grows after each step.
std::string rc_diode_circuit(const std::string& method_card) {
  return replaced(rc_circuit(method_card, block("o.dat", "")), "   outvar:",
                  "   eelement type=diode name=D1 p=0 n=out is=1e-14 n_em=1 vt=25.85m\n"
                  "   outvar:");
}

// An integrator of the constant 1 alone in an x circuit: w = t - t_start.
std::string x_integrator(const std::string& method_card) {
  return "title: x lag\n"
         "begin_circuit\n"
         "   xelement type=const name=XK y=u c=1\n"
         "   xelement type=intgrtr name=I1 x=u y=w\n"
         "   outvar: w=y_of_I1\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         method_card +
         "\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: w\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// 1 - exp(-(t_end - t_start) / 1 ms): the RC step's output at t_end, over
// the span the doubles of the two times hold.
double rc_at_end(double t_start, double t_end) {
  return 1 - std::exp(-(t_end - t_start) / 1e-3);
}

// Steps the doubles cannot resolve at their times, and time tolerances as
// long as the step, are refused naming the keyword that sets them; steps
// that are resolved where they are taken run, whatever the smallest step.
// A fixed step is judged before the run at the section's time farthest from
// 0 (from t = 1e12 the time moves by multiples of 122 us), and must be a
// least given step there (five spacings of the doubles, one past the same
// time); a tolerance of 1e308 took the first step for the end of the run.
// The first step of a method with step control and a step held at the
// largest step are judged where they are taken: each must be a least given
// step, 1.137e-12 from t = 1024 (5.684e-13 just below it). A smallest step the card gives is judged
// before the run as a fixed step is (it ends the steps before breaks and
// events); the one derived from the step only where a step takes it.
// An x step just below 4 x delt_max stays refused.
TEST(TimeResolution, UnresolvedStepsAndTolerancesAreRefusedByName) {
  const std::string x_only = x_integrator("t_end=1m delt_const_x=10u RK4=yes");
  const std::string trns = rc_circuit("t_end=5m delt_const=1u trapezoidal=yes", block("o.dat", ""));
  const std::string ssw = replaced(replaced(trns, "solve_type trns", "solve_type ssw"),
                                   "t_end=5m delt_const=1u", "ssw_period=1m");
  // From t = 1024, a first step of delt_const that grows to 10 us, its
  // first solve failing (so that the step is cut down to delt_min and
  // taken there by gmin stepping), or a step held at delt_max as the time
  // passes 1024.
  const std::string from_1024 = "t_start=1024 t_end=1024.005 delt_max=10u ";
  const std::string failing_first = " gmin_step=yes itmax_newton_first=0";
  const std::string across_1024 = "t_start=1023.9999999999 t_end=1024.0000000001 delt_const=6e-13 ";
  const double span_1024 = 1024.0000000001 - 1023.9999999999;
  // Backward Euler's steps of 10 us over 5 ms: 1 - 1.01^-500.
  const double be_10u = 1 - std::pow(1.01, -500.0);
  struct resolution_case {
    std::string circuit;
    std::vector<std::string> halt;  // lines of the halt; none: the run reaches t_end
    double v_end, tol;              // the run's last value, and its relative tolerance
  };
  const auto refused = [](const std::string& circuit, const std::vector<std::string>& halt) {
    return resolution_case{circuit, halt, 0, 0};
  };
  const auto runs = [](const std::string& circuit, double v_end, double tol) {
    return resolution_case{circuit, {}, v_end, tol};
  };
  const std::vector<resolution_case> cases = {
      // Refused before the run.
      refused(replaced(trns, "t_end=5m", "t_start=1e12 t_end=1.000000000005e12"),
              {"solve_class: delt_const = 1e-06 in the method card is not allowed:",
               "  the step delt_const = 1e-06 is not resolved at t = 1e+12,"}),
      refused(replaced(ssw, "ssw_period=1m", "ssw_period=1m t_start=1e300"), {"solve_class: "}),
      refused(replaced(trns, "t_end=5m", "t_end=5m time_epsilon=1e308"),
              {"solve_class: time_epsilon = 1e+308 in the method card is not allowed:"}),
      refused(replaced(trns, "t_end=5m", "t_end=5m time_epsilon=1u"),
              {"solve_class: time_epsilon = 1e-06 in the method card is not allowed:"}),
      refused(replaced(x_only, "t_end=1m", "t_start=1e12 t_end=1.000000000001e12"),
              {"solve_class: delt_const_x = 1e-05 in the method card is not allowed:"}),
      refused(replaced(x_only, "t_end=1m", "t_end=1m time_epsilon_x=1e308"),
              {"solve_class: time_epsilon_x = 1e+308 in the method card is not allowed:"}),
      refused(x_mixed("delt_const=100n delt_const_x=3.999u"),
              {"solve_class: delt_const_x is too small."}),
      // Fixed steps resolved at their times run: 1 ns from 512 s, 10 ns
      // from 8,192 s, 100 ns from 65,536 s (2e-4 x the step lies below the
      // least step there, and no step takes it), 1 us from 1000 s with the
      // least delt_min there (5.684e-13; 5.6e-13 is refused), and 50 ps,
      // whose default smallest step lies below the default time_epsilon.
      runs(replaced(trns, "t_end=5m delt_const=1u", "t_start=512 t_end=512.000001 delt_const=1n"),
           rc_at_end(512, 512.000001), 1e-6),
      runs(replaced(trns, "t_end=5m delt_const=1u", "t_start=8192 t_end=8192.00001 delt_const=10n"),
           rc_at_end(8192, 8192.00001), 1e-6),
      runs(replaced(trns, "t_end=5m delt_const=1u",
                    "t_start=65536 t_end=65536.0001 delt_const=100n"),
           rc_at_end(65536, 65536.0001), 1e-6),
      runs(replaced(trns, "t_end=5m", "t_start=1000 t_end=1000.005 delt_min=5.7e-13"),
           rc_at_end(1000, 1000.005), 1e-6),
      refused(replaced(trns, "t_end=5m", "t_start=1000 t_end=1000.005 delt_min=5.6e-13"),
              {"solve_class: delt_min = 5.6e-13 in the method card is not allowed:",
               "  the step delt_min = 5.6e-13 is not resolved at t = 1000.005,",
               "  5.684341887e-13. Halting..."}),
      runs(replaced(trns, "t_end=5m delt_const=1u", "t_end=100n delt_const=50p"),
           rc_at_end(0, 100e-9), 1e-6),
      // A fixed step must be a least given step at the section's farthest
      // time: 9.1e-12 s from 1e4 s runs, 9e-12 s is refused there, also
      // from 0. The span of 1000 such steps is itself known to a spacing,
      // 2e-4 of it.
      runs(replaced(trns, "t_end=5m delt_const=1u",
                    "t_start=1e4 t_end=10000.0000000091 delt_const=9.1e-12"),
           rc_at_end(1e4, 10000.0000000091), 3e-4),
      refused(replaced(trns, "t_end=5m delt_const=1u",
                       "t_start=1e4 t_end=10000.0000000091 delt_const=9e-12"),
              {"solve_class: delt_const = 9e-12 in the method card is not allowed:",
               "  the step delt_const = 9e-12 is not resolved at t = 10000,",
               "  where the times lie 1.818989404e-12 apart; a step there must be at least",
               "  9.094947018e-12. Halting..."}),
      refused(replaced(trns, "t_end=5m delt_const=1u", "t_end=1e4 delt_const=9e-12"),
              {"solve_class: delt_const = 9e-12 in the method card is not allowed:",
               "  the step delt_const = 9e-12 is not resolved at t = 10000,"}),
      // A step that grows from 1 ns to 10 s meets the resolution of the
      // times at 1e4 s (1.8e-12) long before it gets there.
      runs(rc_diode_circuit("t_end=1e4 delt_const=1n delt_max=10 back_euler_auto=yes"), 1, 1e-6),
      // The same under a source that jumps at 5000 s (a 1 ps rise, below
      // the 9.1e-13 s between the times there): the step that meets the
      // jump spans the resolution of the times, and the steps that grow
      // from it are not judged as though the step control had asked for
      // them. 1 - exp(-5000 s / 1 ms) is 1.
      runs(replaced(rc_diode_circuit("t_end=1e4 delt_const=1n delt_max=10 back_euler_auto=yes"),
                    "type=vsrcdc name=V1 p=in n=0 v=1",
                    "type=vpulse name=V1 p=in n=0 y1=0 y2=1 t1=5000 t3=2e4 t_rise=1p t_fall=1p"),
           1, 1e-6),
      // The first step of a method with step control, taken at t_start.
      refused(rc_diode_circuit(
                  "t_start=1e12 t_end=1.000000000005e12 delt_const=1u back_euler_auto=yes"),
              {"solve_trns: the step 1e-06 at t = 1e+12 is not resolved:",
               "  the times there lie 0.0001220703125 apart, and a step must span 5 of them;",
               "  it comes from delt_const = 1e-06, which the method card must set",
               "  to at least 0.0006103515625. Halting..."}),
      refused(rc_diode_circuit(from_1024 + "delt_const=1.1e-12 back_euler_auto=yes"),
              {"solve_trns: the step 1.1e-12 at t = 1024 is not resolved:",
               "  it comes from delt_const = 1.1e-12, which the method card must set",
               "  to at least 1.136868378e-12. Halting..."}),
      runs(rc_diode_circuit(from_1024 + "delt_const=1.2e-12 back_euler_auto=yes"), be_10u, 1e-5),
      refused(rc_diode_circuit(from_1024 + "delt_const=1.1e-12 trbdf2=yes"),
              {"solve_trns: the step 1.1e-12 at t = 1024 is not resolved:",
               "  it comes from delt_const = 1.1e-12, which the method card must set",
               "  to at least 1.136868378e-12. Halting..."}),
      runs(rc_diode_circuit(from_1024 + "delt_const=1.2e-12 trbdf2=yes"), rc_at_end(1024, 1024.005),
           1e-5),
      refused(
          x_integrator("t_start=1024 t_end=1024.001 delt_const_x=1.1e-12 delt_max_x=10u RKF45=yes"),
          {"solve_trns_x_rkf45: the step 1.1e-12 at t = 1024 is not resolved:",
           "  it comes from delt_const_x = 1.1e-12, which the method card must set",
           "  to at least 1.136868378e-12. Halting..."}),
      runs(
          x_integrator("t_start=1024 t_end=1024.001 delt_const_x=1.2e-12 delt_max_x=10u RKF45=yes"),
          1024.001 - 1024, 1e-6),
      // A steady-state step from the period / ssw_ndiv under step control,
      // named by the keywords that set it (the card holds no delt_const).
      refused(replaced(replaced(ssw, "ssw_period=1m", "ssw_period=9e-10 t_start=1e4"),
                       "trapezoidal=yes", "trapezoidal_auto=yes"),
              {"solve_ssw_1: the step 9e-12 at t = 10000 is not resolved:",
               "  it comes from the period / ssw_ndiv = 9e-12, which the method card must set",
               "  to at least 9.094947018e-12. Halting..."}),
      runs(replaced(replaced(ssw, "ssw_period=1m", "ssw_period=9.2e-10 t_start=1e4"),
                    "trapezoidal=yes", "trapezoidal_auto=yes"),
           1, 1e-6),
      // A step cut down to the smallest step after failed solves: the
      // smallest step the card gives is judged before the run, at the
      // section's farthest time.
      refused(rc_diode_circuit(from_1024 + "delt_const=1n delt_min=1.1e-12 back_euler_auto=yes" +
                               failing_first),
              {"solve_class: delt_min = 1.1e-12 in the method card is not allowed:",
               "  the step delt_min = 1.1e-12 is not resolved at t = 1024.005,",
               "  1.136868378e-12. Halting..."}),
      runs(rc_diode_circuit(from_1024 + "delt_const=1n delt_min=1.2e-12 back_euler_auto=yes" +
                            failing_first),
           be_10u, 1e-5),
      // A step held at delt_max, resolved before 1024 and not after it. The
      // last step lands within the same time of t_end (four spacings),
      // 4.5e-3 of this span.
      refused(rc_diode_circuit(across_1024 + "delt_max=1e-12 back_euler_auto=yes"),
              {"solve_trns: the step 1e-12 at t = 1024 is not resolved:",
               "  it comes from delt_max = 1e-12, which the method card must set",
               "  to at least 1.136868378e-12. Halting..."}),
      runs(rc_diode_circuit(across_1024 + "delt_max=1.2e-12 back_euler_auto=yes"),
           1 - std::exp(-span_1024 / 1e-3), 5e-3),
  };
  for (const resolution_case& c : cases) {
    SCOPED_TRACE(c.circuit.substr(c.circuit.find("method:")));
    run_folder rf;
    const run_result r = run_circuit(rf, c.circuit, 60);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    if (!c.halt.empty()) {
      EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
      for (const std::string& line : c.halt)
        EXPECT_NE(r.torvel.output.find(line), std::string::npos) << line << '\n' << r.log();
      EXPECT_NE(r.torvel.output.find("Halting"), std::string::npos) << r.log();
      continue;
    }
    ASSERT_EQ(r.torvel.exit_status, 0) << r.log();
    const rows out = read_rows(rf.path() + "/run/o.dat");
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.back().size(), 2u);
    EXPECT_NEAR(out.back()[1], c.v_end, c.tol * std::fabs(c.v_end));
  }
}

// The half-wave rectifier of the examples at fixed 100 ns steps over its
// first 2 ms, from t = 0 and from t = 86400 s (a day later, a whole number
// of the source's periods): the same 5.07939 V at the end, within the
// printed digits, and ngspice's 5.079328 V within the method's error.
TEST(TimeResolution, ARectifierADayLaterEndsAsItsRunFromZero) {
  std::vector<double> v;
  for (const char* span : {"t_end=2m", "t_start=86400 t_end=86400.002"}) {
    SCOPED_TRACE(span);
    run_folder rf;
    const run_result r =
        run_circuit(rf, replaced(example("halfwave_rectifier"), "t_end=60m delt_const=10u",
                                 std::string(span) + " delt_const=100n"));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/rectifier.dat");
    ASSERT_EQ(out.size(), 20001u);
    ASSERT_EQ(out.back().size(), 3u);
    EXPECT_NEAR(out.back()[1], 5.079328, 1e-4);
    v.push_back(out.back()[1]);
  }
  EXPECT_NEAR(v[0], v[1], 2e-6);
}

const double kPi = 3.14159265358979323846;

// An RC (1 kOhm, 159 pF: w tau = 1) under a sine of frequency f, fixed
// trapezoidal steps, every step written.
std::string sine_rc(const std::string& f, const std::string& c, const std::string& section) {
  return "title: sine rc\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=" +
         f +
         "\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=" +
         c +
         "\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n" +
         section +
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

std::string section_of(const std::string& type, const std::string& method) {
  return "   solve_type " + type + "\n   method: " + method + " trapezoidal=yes\n";
}

// A digital clock of 2 us (1 us phases) into a DAC and an RC of 1 us,
// every analog step written.
std::string clock_dac_rc(const std::string& method) {
  return "title: digital clock into a dac\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   delement type=clock name=CLK clk=clk t_phase1=1u t_phase0=1u\n"
         "   eelement type=dac1a name=DAC p=dac n=0 d0=clk vh=1\n"
         "   eelement type=r name=R1 p=dac n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1n\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         method +
         " trapezoidal=yes\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// A source's period must span 1024 spacings of the doubles at the
// section's time farthest from 0 (see period_spacings for what was
// measured). A 1 MHz sine runs from 8e6 s (spacings of 9.3e-10 s, 1074 a
// period) and is refused from 8.5e6 s (1.9e-9 s, 537); a 50 Hz sine runs
// to 1.3e11 s (1.5e-5 s, 1311) and is refused at 1.4e11 s (3.1e-5 s, 655),
// in a transient and a steady state alike, and so are an x block's and a
// digital clock's. The refusal names the element and the keyword that
// sets the period.
TEST(TimeResolution, SourcePeriodsAreResolvedAtTheSectionsTimes) {
  const std::string mhz = "1e6", c_mhz = "159.1549431p", hz = "50", c_hz = "3.183098862u";
  const std::string unresolved_mhz =
      "  its period 1e-06 is not resolved at t = 8500000, where the times lie\n"
      "  1.862645149e-09 apart; a period must span at least 1024 of them. Halting...\n";
  struct period_case {
    std::string circuit;
    std::string halt;  // the refusal; empty: the run ends with status 0
  };
  const period_case cases[] = {
      {sine_rc(mhz, c_mhz, section_of("trns", "t_start=8e6 t_end=8000000.000002 delt_const=50n")),
       ""},
      {sine_rc(mhz, c_mhz, section_of("trns", "t_start=8.5e6 t_end=8500000.000002 delt_const=50n")),
       "solve_trns: f = 1000000 of V1 is not allowed:\n" + unresolved_mhz},
      {sine_rc(mhz, c_mhz, section_of("ssw", "ssw_period=1u ssw_ndiv=20 t_start=8e6")), ""},
      {sine_rc(mhz, c_mhz, section_of("ssw", "ssw_period=1u ssw_ndiv=20 t_start=8.5e6")),
       "solve_ssw: f = 1000000 of V1 is not allowed:\n" + unresolved_mhz},
      {sine_rc(hz, c_hz, section_of("trns", "t_end=1.3e11 delt_const=1.3e9")), ""},
      {sine_rc(hz, c_hz, section_of("trns", "t_end=1.4e11 delt_const=1.4e9")),
       "solve_trns: f = 50 of V1 is not allowed:\n"
       "  its period 0.02 is not resolved at t = 1.4e+11, where the times lie\n"
       "  3.051757812e-05 apart; a period must span at least 1024 of them. Halting...\n"},
      {sine_rc(hz, c_hz, section_of("ssw", "ssw_period=1.3e11")), ""},
      {sine_rc(hz, c_hz, section_of("ssw", "ssw_period=1.4e11")),
       "solve_ssw: f = 50 of V1 is not allowed:\n"},
      // An x block's sine, integrated by RK4.
      {replaced(x_integrator("t_start=1.3e11 t_end=130000000000.02 delt_const_x=1m RK4=yes"),
                "type=const name=XK y=u c=1", "type=srcac name=XS y=u f=50"),
       ""},
      {replaced(x_integrator("t_start=1.4e11 t_end=140000000000.02 delt_const_x=1m RK4=yes"),
                "type=const name=XK y=u c=1", "type=srcac name=XS y=u f=50"),
       "solve_trns: f = 50 of XS is not allowed:\n"},
      // A digital clock (from 1.6e7 s: 1.9e-9 s apart, 1074 a period; from
      // 1.7e7 s: 3.7e-9 s, 537).
      {clock_dac_rc("t_start=1.6e7 t_end=16000000.00002 delt_const=1u delt_min=0.1u"), ""},
      {clock_dac_rc("t_start=1.7e7 t_end=17000000.00002 delt_const=1u delt_min=0.1u"),
       "solve_trns: t_phase1 + t_phase0 = 2e-06 of CLK is not allowed:\n"
       "  its period 2e-06 is not resolved at t = 17000000, where the times lie\n"
       "  3.725290298e-09 apart; a period must span at least 1024 of them. Halting...\n"},
      // The clock of the first report: 2 us at 1e9 s, 16.8 spacings a period.
      {clock_dac_rc("t_start=1e9 t_end=1000000000.00002 delt_const=2u delt_min=2u"),
       "solve_trns: t_phase1 + t_phase0 = 2e-06 of CLK is not allowed:\n"},
  };
  for (const period_case& c : cases) {
    SCOPED_TRACE(c.circuit.substr(c.circuit.find("solve_type")));
    run_folder rf;
    const run_result r = run_circuit(rf, c.circuit, 60);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    if (c.halt.empty()) {
      EXPECT_EQ(r.torvel.exit_status, 0) << r.log();
    } else {
      EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
      EXPECT_NE(r.torvel.output.find(c.halt), std::string::npos) << c.halt << "\n" << r.log();
    }
  }
}

// A 1 MHz buck switched by a clock source, 125 ns steps over 50 us, a line
// each microsecond from the start.
std::string mhz_buck(const std::string& t_start, const std::string& t_end) {
  return mhz_buck_circuit() +
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: t_start=" +
         t_start + " t_end=" + t_end +
         " delt_const=125n trapezoidal=yes\n"
         "   begin_output\n"
         "      filename b.dat\n"
         "      control: out_tstart=" +
         t_start +
         " fixed_interval=1u\n"
         "      variables: vout il\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The measurement behind period_spacings, both sides of it: the buck from
// 4.4e6 s (1074 spacings a period) writes the lines of its run from 0
// within 1e-4 of each quantity's largest value, and from 9e6 s (537) it is
// refused, naming the clock.
TEST(TimeResolution, ABuckAtTheLeastResolvedPeriodIsItsRunFromZero) {
  run_folder zero_rf, late_rf, refused_rf;
  const run_result zero = run_circuit(zero_rf, mhz_buck("0", "50u"), 60);
  const run_result late = run_circuit(late_rf, mhz_buck("4.4e6", "4400000.00005"), 60);
  ASSERT_TRUE(zero.ok()) << zero.log();
  ASSERT_TRUE(late.ok()) << late.log();
  const rows a = read_rows(zero_rf.path() + "/run/b.dat");
  const rows b = read_rows(late_rf.path() + "/run/b.dat");
  ASSERT_EQ(a.size(), 51u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t col : {1u, 2u}) {
    double high = 0;
    for (const std::vector<double>& row : a) high = std::max(high, std::fabs(row.at(col)));
    EXPECT_GT(high, 1.0) << col;
    for (size_t k = 0; k < a.size(); k++) EXPECT_NEAR(b[k].at(col), a[k].at(col), 1e-4 * high) << k;
  }
  const run_result refused = run_circuit(refused_rf, mhz_buck("9e6", "9000000.00005"), 60);
  EXPECT_EQ(refused.torvel.exit_status, 1) << refused.log();
  EXPECT_NE(refused.torvel.output.find("solve_trns: t_a + t_b = 1e-06 of VG is not allowed:\n"
                                       "  its period 1e-06 is not resolved at t = 9000000"),
            std::string::npos)
      << refused.log();
}

// A clock (1 ms, edges of 0.25 ms) into an RC of 10 ms, every step written.
std::string clock_rc(const std::string& method) {
  return "title: rc under a clock\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=clock name=V1 p=in n=0 t_a=0.5m t_b=0.5m level_a=1 level_b=0"
         " t_rise=0.25m t_fall=0.25m\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=10u\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         method +
         " trapezoidal=yes\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The RC of clock_rc at 50 ms from 0 V, exactly: on each 0.25 ms segment
// the input goes linearly from u0 to u1 (slope b), and the output ends at
// u1 - b tau + (v - u0 + b tau) exp(-h / tau).
double clock_rc_at_50ms() {
  const double tau = 10e-3, h = 0.25e-3, u[] = {0, 1, 1, 0};
  double v = 0;
  for (int k = 0; k < 200; k++) {
    const double u0 = u[k % 4], u1 = u[(k + 1) % 4], b = (u1 - u0) / h;
    v = u1 - b * tau + (v - u0 + b * tau) * std::exp(-h / tau);
  }
  return v;
}

// A step lands on a source's breaks where they lie delt_min (2e-4
// delt_const unless the card gives it) or more apart, and passes over the
// nearer ones. With delt_min longer than half the clock's period the steps
// see it at one point a period (0 V at every point, where the RC's mean is
// 0.49 V): that is refused naming the keyword that sets delt_min and the
// value that would run. At half the period the steps land 0.5 ms apart and
// see the trapezoid as a triangle of the same mean (2.2e-2 measured off the
// closed form); with delt_min below every edge they land on them all and
// end within the trapezoidal error of 0.25 ms steps (1.1e-4 measured). From
// t = 0 and from 1e4 s (a whole number of periods later) alike.
TEST(TimeResolution, AClockFasterThanTwiceDeltMinIsRefused) {
  const std::string refused_by_const =
      "solve_trns: t_a + t_b = 0.001 of V1 is not allowed:\n"
      "  its period 0.001 is shorter than twice delt_min = 0.00052 (from delt_const = 2.6):\n"
      "  the steps cannot follow it; delt_const must be at most 2.5. Halting...\n";
  struct clock_case {
    std::string step;
    std::string halt;  // empty: runs
    double tol;        // of the closed form at 50 ms
  };
  const clock_case cases[] = {
      {"delt_const=2.6", refused_by_const, 0},
      {"delt_const=2.5", "", 2.5e-2},
      {"delt_const=1", "", 2e-4},
      {"delt_const=1 delt_min=0.51m",
       "  its period 0.001 is shorter than twice delt_min = 0.00051 (from delt_min = 0.00051):\n"
       "  the steps cannot follow it; delt_min must be at most 0.0005. Halting...\n",
       0},
      {"delt_const=1 delt_min=0.5m", "", 2.5e-2},
  };
  for (const char* span : {"t_end=50m", "t_start=1e4 t_end=10000.05"})
    for (const clock_case& c : cases) {
      SCOPED_TRACE(std::string(span) + " " + c.step);
      run_folder rf;
      const run_result r = run_circuit(rf, clock_rc(std::string(span) + " " + c.step), 60);
      ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
      if (!c.halt.empty()) {
        EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
        EXPECT_NE(r.torvel.output.find(c.halt), std::string::npos) << c.halt << '\n' << r.log();
        continue;
      }
      ASSERT_TRUE(r.ok()) << r.log();
      const rows b = read_rows(rf.path() + "/run/o.dat");
      ASSERT_GT(b.size(), 50u);  // a point at least every period
      ASSERT_EQ(b.back().size(), 2u);
      EXPECT_NEAR(b.back()[1], clock_rc_at_50ms(), c.tol);
    }
}

// The digital clock at the least resolved start of the period rule (1.6e7
// s, a whole number of its periods; the times 1.9e-9 s apart) writes the
// lines of its run from 0 (the file's times are printed too coarsely to
// tell them apart there), each value within what an edge moved by two
// spacings changes in the 1 us RC (3.7e-3 of its 1 V).
TEST(TimeResolution, ADigitalClockAtTheLeastResolvedStartIsItsRunFromZero) {
  run_folder zero_rf, late_rf;
  const std::string step = " delt_const=1u delt_min=0.1u";
  const run_result zero = run_circuit(zero_rf, clock_dac_rc("t_end=20u" + step), 60);
  const run_result late =
      run_circuit(late_rf, clock_dac_rc("t_start=1.6e7 t_end=16000000.00002" + step), 60);
  ASSERT_TRUE(zero.ok()) << zero.log();
  ASSERT_TRUE(late.ok()) << late.log();
  const rows a = read_rows(zero_rf.path() + "/run/o.dat");
  const rows b = read_rows(late_rf.path() + "/run/o.dat");
  ASSERT_EQ(b.size(), a.size());
  ASSERT_GT(a.size(), 20u);
  const double spacing = std::nextafter(1.6e7, 2e7) - 1.6e7;
  double high = 0;
  for (size_t k = 0; k < a.size(); k++) {
    ASSERT_EQ(a[k].size(), 2u);
    ASSERT_EQ(b[k].size(), 2u);
    EXPECT_NEAR(b[k][1], a[k][1], 2 * spacing / 1e-6) << k;
    high = std::max(high, a[k][1]);
  }
  EXPECT_GT(high, 0.5);  // the clock's edges reach the RC
}

// Runs from late starts against the same run from 0 (each start a whole
// number of the sine's periods): the sine at the least resolved start of
// the rule above, 20 ns steps from 2.5e5 s, and 0.2 ns steps from 1e4 s, 110
// spacings of the doubles there, as close as 2 ns steps are. The phase
// error of up to 1.8 spacings moves the sine, and the RC's output with it,
// by at most 2 pi x 1.8 x spacing / 1e-6 of the amplitude.
TEST(TimeResolution, ASineFromALateStartIsItsRunFromZero) {
  struct late_case {
    const char* t_start;
    const char* t_end;
    const char* step;
    size_t lines;
  };
  const late_case cases[] = {
      {"2.5e5", "250000.000002", "20n", 101},
      {"1e4", "10000.000002", "0.2n", 10001},
      {"1e4", "10000.000002", "2n", 1001},
      {"8e6", "8000000.000002", "50n", 41},
  };
  const std::string c_mhz = "159.1549431p";
  for (const late_case& c : cases) {
    SCOPED_TRACE(std::string(c.t_start) + " " + c.step);
    run_folder zero_rf, late_rf;
    const run_result zero = run_circuit(
        zero_rf,
        sine_rc("1e6", c_mhz, section_of("trns", std::string("t_end=2u delt_const=") + c.step)),
        60);
    const run_result late =
        run_circuit(late_rf,
                    sine_rc("1e6", c_mhz,
                            section_of("trns", std::string("t_start=") + c.t_start +
                                                   " t_end=" + c.t_end + " delt_const=" + c.step)),
                    60);
    ASSERT_TRUE(zero.ok()) << zero.log();
    ASSERT_TRUE(late.ok()) << late.log();
    const rows a = read_rows(zero_rf.path() + "/run/o.dat");
    const rows b = read_rows(late_rf.path() + "/run/o.dat");
    ASSERT_EQ(a.size(), c.lines);
    ASSERT_EQ(b.size(), a.size());
    const double t = std::atof(c.t_start);
    const double spacing = std::nextafter(t, 2 * t) - t;
    const double bound = 2 * kPi * 1.8 * spacing / 1e-6;
    double high = 0;
    for (size_t k = 0; k < a.size(); k++) {
      ASSERT_EQ(a[k].size(), 2u);
      ASSERT_EQ(b[k].size(), 2u);
      EXPECT_NEAR(b[k][1], a[k][1], bound) << k;
      high = std::max(high, std::fabs(a[k][1]));
    }
    EXPECT_GT(high, 0.5);  // the sine's response, not a quiet node
  }
}

}  // namespace

}  // namespace time_steps_test_file
