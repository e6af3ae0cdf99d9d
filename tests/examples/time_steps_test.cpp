// The time grid of the transient runs: fixed-interval output on its exact
// grid, the last step landing on t_end whatever the smallest step (and an
// x-only run ending where its summed steps reach t_end within their
// rounding), the x steps of an x-mixed circuit keeping delt_const_x, and
// steps or tolerances the times cannot resolve refused by name. Each is run through torvel-prepare
// and torvel and checked against exact times and hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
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
  return "title: x only\n"
         "begin_circuit\n" +
         blocks +
         "   outvar: y=y_of_I1\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: " +
         method +
         "\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: y\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// Forward Euler integrates the constant 2 in steps of 10 ms; 1000 of them
// sum to 9.999999999999831, short of t_end = 10 by 1.7e-13 (95 spacings of
// the doubles at 10), more than time_epsilon_x. A remainder within the
// rounding of the 1000 sums (up to 1002 spacings, 1.78e-12) ends the run
// there: 1001 lines, the last at 10 with y = 20. A t_end 2e-12 on is no
// rounding: the run steps on to it and writes one line more.
TEST(LastStep, AnXRunShortOfTheEndByTheRoundingOfItsStepsEndsThere) {
  struct end_case {
    const char* t_end;
    size_t lines;
  };
  for (const end_case& c : {end_case{"10", 1001}, end_case{"10.000000000001", 1001},
                            end_case{"10.000000000002", 1002}}) {
    SCOPED_TRACE(c.t_end);
    run_folder rf;
    const run_result r = run_circuit(
        rf, x_only("   xelement type=const name=XK y=u c=2\n"
                   "   xelement type=intgrtr name=I1 x=u y=w\n",
                   std::string("t_end=") + c.t_end + " delt_const_x=10m forward_euler=yes"));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(out.size(), c.lines);
    EXPECT_EQ(out[999], (std::vector<double>{9.99, 19.98}));
    EXPECT_EQ(out.back(), (std::vector<double>{10, 20}));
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

// Steps the doubles cannot resolve at the section's times, and time
// tolerances as long as the smallest step, are refused naming the keyword:
// from t = 1e12 the time moves by multiples of 122 us, and a tolerance of
// 1e308 took the first step for the end of the run. An x step just below
// 4 x delt_max stays refused.
TEST(TimeResolution, UnresolvedStepsAndTolerancesAreRefusedByName) {
  const std::string x_only =
      "title: x lag\n"
      "begin_circuit\n"
      "   xelement type=const name=XK y=u c=1\n"
      "   xelement type=intgrtr name=I1 x=u y=w\n"
      "   outvar: w=y_of_I1\n"
      "end_circuit\n"
      "begin_solve\n"
      "   solve_type trns\n"
      "   method: t_end=1m delt_const_x=10u RK4=yes\n"
      "   begin_output\n"
      "      filename out.dat\n"
      "      variables: w\n"
      "   end_output\n"
      "end_solve\n"
      "end_cf\n";
  const std::string trns = rc_circuit("t_end=5m delt_const=1u trapezoidal=yes", block("o.dat", ""));
  const std::string ssw = replaced(replaced(trns, "solve_type trns", "solve_type ssw"),
                                   "t_end=5m delt_const=1u", "ssw_period=1m");
  struct refusal {
    std::string circuit;
    std::string first_line;
  };
  const std::vector<refusal> cases = {
      {replaced(trns, "t_end=5m", "t_start=1e12 t_end=1.000000000005e12"),
       "solve_class: delt_const = 1e-06 in the method card is not allowed:"},
      {replaced(trns, "t_end=5m", "t_start=1000 t_end=1000.005 delt_min=1e-16"),
       "solve_class: delt_min = 1e-16 in the method card is not allowed:"},
      {replaced(ssw, "ssw_period=1m", "ssw_period=1m t_start=1e300"), "solve_class: "},
      {replaced(trns, "t_end=5m", "t_end=5m time_epsilon=1e308"),
       "solve_class: time_epsilon = 1e+308 in the method card is not allowed:"},
      {replaced(trns, "t_end=5m", "t_end=5m time_epsilon=1u"),
       "solve_class: time_epsilon = 1e-06 in the method card is not allowed:"},
      {replaced(x_only, "t_end=1m", "t_start=1e12 t_end=1.000000000001e12"),
       "solve_class: delt_const_x = 1e-05 in the method card is not allowed:"},
      {replaced(x_only, "t_end=1m", "t_end=1m time_epsilon_x=1e308"),
       "solve_class: time_epsilon_x = 1e+308 in the method card is not allowed:"},
      {x_mixed("delt_const=100n delt_const_x=3.999u"), "solve_class: delt_const_x is too small."},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.first_line);
    run_folder rf;
    const run_result r = run_circuit(rf, c.circuit, 60);
    EXPECT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    EXPECT_NE(r.torvel.output.find(c.first_line), std::string::npos) << r.log();
    EXPECT_NE(r.torvel.output.find("Halting"), std::string::npos) << r.log();
  }
  // Steps that are resolved at their times still run: 1 us from t = 1000 s,
  // and 50 ps steps, whose default smallest step lies below the default
  // time_epsilon.
  struct resolved {
    std::string method;
    size_t lines;
  };
  for (const resolved& c : {resolved{"t_start=1000 t_end=1000.001 delt_const=1u", 1001u},
                            resolved{"t_end=100n delt_const=50p", 2001u}}) {
    SCOPED_TRACE(c.method);
    run_folder rf;
    const run_result r = run_circuit(rf, replaced(trns, "t_end=5m delt_const=1u", c.method), 60);
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(read_rows(rf.path() + "/run/o.dat").size(), c.lines);
  }
}

}  // namespace

}  // namespace time_steps_test_file
