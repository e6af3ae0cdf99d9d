// The implicit transient on circuits with closed-form answers: exact
// discrete recursions, orders of convergence, step control, landing on
// break times and on t_end, and the halting paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fatal.h"
#include "newton_trns.h"
#include "trns_fixture.h"

namespace solve_trns_test_file {

namespace {

using trns_test::trns_env;

const double kTau = 1e-3;  // 1 kOhm, 1 uF; 1 mH, 1 Ohm

std::string rc_circuit(const std::string& source) {
  return "refnode 0\n" + source +
         "eelement type=r name=R1 p=in n=out r=1k\n"
         "eelement type=c name=C1 p=out n=0 c=1u\n"
         "outvar: vout nodev_of_out\n";
}

std::string section(const std::string& method) {
  return "solve_type trns\nmethod: " + method +
         "\nbegin_output\nfilename out.dat\nvariables: vout\nend_output\n";
}

TEST(SolveTrns, BackwardEulerRcIsTheExactRecursion) {
  const double h = kTau / 100;
  trns_env e(rc_circuit("eelement type=vsrcdc name=V1 p=in n=0 v=1\n"),
             section("t_end 1m delt_const 10u back_euler yes"), {"r", "c", "vsrcdc"});
  e.run_trns();
  const auto rows = e.table("out.dat");
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows[0][0], 0.0);
  EXPECT_EQ(rows[0][1], 0.0);
  for (size_t k = 1; k < 100; k++) {
    const double expected = 1.0 - std::pow(1.0 + h / kTau, -static_cast<double>(k));
    EXPECT_NEAR(rows[k][1], expected, 1e-12 * expected) << k;
  }
  // The last step ends on t_end, and is one step of its own length.
  EXPECT_EQ(rows[100][0], 1e-3);
  const double h_last = rows[100][0] - rows[99][0];
  EXPECT_NEAR(rows[100][1], (rows[99][1] + h_last / kTau) / (1.0 + h_last / kTau), 1e-12);
}

}  // namespace

// Response of a first-order lag of time constant kTau to a 0 -> 1 ramp
// from t1 over tr: the ramp part, then 1 - c exp(-(t - t1)/tau).
double lag_of_ramp(double t, double t1, double tr) {
  if (t <= t1) return 0.0;
  const double s = t - t1;
  if (s <= tr) return s / tr - kTau / tr * (1.0 - std::exp(-s / kTau));
  const double c = kTau / tr * (std::exp(tr / kTau) - 1.0);
  return 1.0 - c * std::exp(-s / kTau);
}

struct order_case {
  const char* method;
  bool rl;             // the RL circuit (value: voltage across the resistor), else RC
  double low1, high1;  // bounds of the error ratio from tau/50 to tau/100
  double low2, high2;  // and from tau/100 to tau/200
};

// Largest error over [t1, t1 + 5 tau] for one step size.
double pulse_error(const order_case& c, double h) {
  const double t1 = kTau / 2, tr = 10e-9;
  const std::string src =
      "eelement type=vpulse name=V1 p=in n=0 y1=0 y2=1 t1=0.5m t_rise=10n t3=1 t_fall=10n\n";
  const std::string cct = c.rl ? "refnode 0\n" + src +
                                     "eelement type=r name=R1 p=in n=mid r=1\n"
                                     "eelement type=l name=L1 p=mid n=0 l=1m\n"
                                     "outvar: vin nodev_of_in vmid nodev_of_mid\n"
                               : rc_circuit(src) + "outvar: vin nodev_of_in\n";
  std::ostringstream m;
  m << "t_end 5.5m delt_const " << h << " " << c.method << " yes";
  trns_env e(cct,
             "solve_type trns\nmethod: " + m.str() +
                 "\nbegin_output\nfilename out.dat\nvariables: " +
                 (c.rl ? "vin vmid" : "vout vin") + "\nend_output\n",
             {"r", "c", "l", "vpulse"});
  e.run_trns();
  double err = 0.0;
  bool t1_seen = false, t2_seen = false;
  for (const auto& row : e.table("out.dat")) {
    const double t = row[0];
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", t);
    if (std::string(text) == "4.999999e-04") t1_seen = true;
    if (std::string(text) == "5.000100e-04") t2_seen = true;
    if (t < t1 || t > t1 + 5 * kTau) continue;
    const double v = c.rl ? row[1] - row[2] : row[1];
    err = std::max(err, std::fabs(v - lag_of_ramp(t, t1, tr)));
  }
  EXPECT_TRUE(t1_seen && t2_seen) << c.method << " h=" << h;
  return err;
}

// The pulse lands on its corners (the model reports a corner tr/100
// early, so the rise starts at 4.999999e-04). Gear-2 takes the 10 ns rise
// step after a step 2000 times longer, where its formula is backward
// Euler's: a local error of tr/(2 tau) = 5e-6 that no smaller delt_const
// removes, so its second halving gains about 2x only.
TEST(SolveTrns, PulseResponseConvergesAtTheMethodsOrder) {
  const order_case cases[] = {
      {"trapezoidal", false, 3.5, 4.5, 3.5, 4.5}, {"trapezoidal", true, 3.5, 4.5, 3.5, 4.5},
      {"gear2", false, 3.5, 4.5, 2.0, 2.5},       {"gear2", true, 3.5, 4.5, 2.0, 2.5},
      {"back_euler", false, 1.7, 2.3, 1.7, 2.3},  {"back_euler", true, 1.7, 2.3, 1.7, 2.3},
  };
  for (const order_case& c : cases) {
    const double e1 = pulse_error(c, kTau / 50), e2 = pulse_error(c, kTau / 100),
                 e3 = pulse_error(c, kTau / 200);
    const std::string what = std::string(c.method) + (c.rl ? " RL" : " RC");
    EXPECT_GT(e1 / e2, c.low1) << what;
    EXPECT_LT(e1 / e2, c.high1) << what;
    EXPECT_GT(e2 / e3, c.low2) << what;
    EXPECT_LT(e2 / e3, c.high2) << what;
  }
}

// A diode clamps the capacitor of an RC: a circuit the Newton iteration
// solves.
const std::string kClamp = rc_circuit("eelement type=vsrcdc name=V1 p=in n=0 v=1\n") +
                           "eelement type=diode_r name=D1 p=out n=0\n";
const std::vector<std::string> kClampEntries = {"r", "c", "vsrcdc", "diode_r"};

std::vector<double> steps(const std::vector<std::vector<double>>& rows) {
  std::vector<double> h;
  for (size_t k = 1; k < rows.size(); k++) h.push_back(rows[k][0] - rows[k - 1][0]);
  return h;
}

TEST(SolveTrns, AutomaticStepGrowsByItsFactorUpToDeltMax) {
  trns_env e(kClamp, section("t_end 2m delt_const 10u back_euler_auto yes"), kClampEntries);
  ASSERT_EQ(e.solve->method_newton, 1);
  e.run_trns();
  const std::vector<double> h = steps(e.table("out.dat"));
  ASSERT_GT(h.size(), 8u);
  const double delt_max = 10 * 10e-6;  // the default: ten times delt_const
  EXPECT_NEAR(h[0], 10e-6, 1e-18);
  for (size_t k = 1; k + 1 < h.size(); k++)
    EXPECT_NEAR(h[k], std::min(delt_max, 1.5 * h[k - 1]), 1e-15) << k;
  EXPECT_NEAR(h[h.size() - 2], delt_max, 1e-15);
  // The clamp holds the capacitor near the diode's forward voltage.
  const auto rows = e.table("out.dat");
  EXPECT_NEAR(rows.back()[1], 0.7, 0.01);
}

TEST(SolveTrns, TrBdf2WithoutTimeDerivativesDoublesItsStep) {
  trns_env e(
      "refnode 0\n"
      "eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "eelement type=r name=R1 p=in n=out r=1k\n"
      "eelement type=r name=R2 p=out n=0 r=1k\n"
      "outvar: vout nodev_of_out\n",
      section("t_end 1m delt_const 1u delt_max 64u trbdf2 yes"), {"r", "vsrcdc"});
  e.run_trns();
  const auto rows = e.table("out.dat");
  const std::vector<double> h = steps(rows);
  ASSERT_GT(h.size(), 8u);
  for (size_t k = 1; k < 7; k++) EXPECT_NEAR(h[k], std::min(64e-6, 2 * h[k - 1]), 1e-15) << k;
  for (const auto& row : rows) EXPECT_NEAR(row[1], row[0] > 0 ? 0.5 : 0.0, 1e-12);
}

TEST(SolveTrns, Halts) {
  struct halt_case {
    const char* name;
    std::string circuit;
    std::string method;
    std::vector<std::string> entries;
    const char* output_tail;
  };
  const std::string pulse =
      rc_circuit("eelement type=vpulse name=V1 p=in n=0 y1=0 y2=1 t1=0.5m t_rise=10n\n");
  const halt_case cases[] = {
      {"gear2_fixed with a step-limiting element",
       pulse,
       "t_end 1m delt_const 10u gear2_fixed yes",
       {"r", "c", "vpulse"},
       "solve_trns: cannot use gear2 when\n  step size may be limited\n"
       "  by the elements. Halting...\n"},
      {"Newton failure of a fixed-step method", kClamp,
       "t_end 1m delt_const 10u back_euler yes itmax_newton 1 itmax_newton_first 1 gmin_step no",
       kClampEntries,
       "solve_trns: N-R iterations did not converge.\n  iter_trns_anlg=0\n"
       "  time (4)=0.000000e+00\n  Halting...\n"},
      {"itmax_trns before t_end",
       pulse,
       "t_end 1m delt_const 10u back_euler yes itmax_trns 3",
       {"r", "c", "vpulse"},
       "warning: time_end not reached\n  in transient simulation.\n"
       "  Increase itmax_trns in the method card.\n  Halting...\n"},
      {"gmin stepping without gmin values", kClamp,
       "t_end 1m delt_const 10u back_euler yes itmax_newton 1 itmax_newton_first 1 gmin_step yes "
       "gmin_npoints 0",
       kClampEntries,
       "gmin_step_trns_1:\n   N-R iterations did not converge.\n"
       "   gmin_present=0.1\n   1/gmin_present=10\n   Halting...\n"},
  };
  for (const halt_case& c : cases) {
    trns_env e(c.circuit, section(c.method), c.entries);
    const fatal_result f = run_fatal([&] { e.run_plain(); });
    EXPECT_EQ(f.exit_status, 1) << c.name;
    const std::string tail = c.output_tail;
    ASSERT_GE(f.output.size(), tail.size()) << c.name << ": " << f.output;
    EXPECT_EQ(f.output.substr(f.output.size() - tail.size()), tail) << c.name << ": " << f.output;
  }
}

TEST(SolveTrns, DigitalEventsInterleaveWithAnalogSteps) {
  trns_env e(rc_circuit("eelement type=vsrcdc name=V1 p=in n=0 v=1\n") +
                 "delement type=clock name=K1 clk=ck t_phase1=0.2555m t_phase0=0.2555m\n"
                 "outvar: ck dvar_of_ck\n",
             "solve_type trns\ninitial_sol initialize\n"
             "method: t_end 1m delt_const 10u back_euler yes\n"
             "begin_output\nfilename out.dat\nvariables: vout\nend_output\n"
             "begin_output\nfilename dgtl.dat\nvariables: ck\nend_output\n",
             {"r", "c", "vsrcdc"}, {}, {"clock"});
  ASSERT_EQ(e.run->cct->flag_mixed_ad, 1);
  e.initial_solution();
  e.run_trns();
  const auto analog = e.table("out.dat"), digital = e.table("dgtl.dat");
  const double delt_min = e.solve->delt_min;
  // The start line, then a line before and one after every event at the
  // event time, the level toggling, and a last line at t_end.
  ASSERT_GE(digital.size(), 8u);
  EXPECT_EQ(digital.front()[0], 0.0);
  EXPECT_DOUBLE_EQ(digital.back()[0], 1e-3);
  int events = 0;
  for (size_t k = 1; k + 2 < digital.size(); k += 2) {
    const double te = digital[k][0];
    EXPECT_EQ(digital[k + 1][0], te) << k;
    EXPECT_NE(digital[k + 1][1], digital[k][1]) << k;
    // The analog step that would cross the event ends half a minimum step
    // before it.
    bool found = false;
    // (The digital file gives the event time to 6 digits; the event lies a
    // few time_epsilon past the clock's edge.)
    for (const auto& row : analog)
      found = found || std::fabs(row[0] - (te - 0.5 * delt_min)) < 1e-12;
    EXPECT_TRUE(found) << "event at " << te;
    events++;
  }
  EXPECT_EQ(events, 3);  // the clock toggles off the analog grid: 0.2555, 0.511, 0.7665 ms
}

// TR-BDF2 on the RC step: the error estimate lets the step grow to
// delt_max, and the solution follows the closed form closely.
TEST(SolveTrns, TrBdf2FollowsTheRcStepWithAdaptedSteps) {
  trns_env e(rc_circuit("eelement type=vsrcdc name=V1 p=in n=0 v=1\n"),
             section("t_end 5m delt_const 1u delt_max 100u trbdf2 yes"), {"r", "c", "vsrcdc"});
  e.run_trns();
  const auto rows = e.table("out.dat");
  const std::vector<double> h = steps(rows);
  ASSERT_GT(h.size(), 10u);
  EXPECT_NEAR(*std::max_element(h.begin(), h.end()), 100e-6, 1e-15);  // the step grew
  EXPECT_LT(h.size(), 100u);
  for (const auto& row : rows) EXPECT_NEAR(row[1], 1.0 - std::exp(-row[0] / kTau), 5e-4) << row[0];
  EXPECT_EQ(rows.back()[0], 5e-3);
}

TEST(SolveTrns, NewtonFallbacksReachTheEnd) {
  struct fallback_case {
    const char* method;
    const char* console;  // a line the run prints
  };
  const fallback_case cases[] = {
      {"nr_line_search yes", "solve_newton_trns: exiting line search loop.\n"},
      {"itmax_newton 1 itmax_newton_first 1 gmin_step yes",
       "solve_trns: N-R iterations did not converge.\n"},
  };
  for (const fallback_case& c : cases) {
    trns_env e(kClamp, section(std::string("t_end 0.2m delt_const 10u back_euler yes ") + c.method),
               kClampEntries);
    const std::string console = e.run_trns();
    EXPECT_NE(console.find(c.console), std::string::npos) << c.method;
    const auto rows = e.table("out.dat");
    ASSERT_EQ(rows.size(), 21u) << c.method;
    // Below the diode's forward voltage the RC charges as without it.
    for (const auto& row : rows)
      EXPECT_NEAR(row[1], 1.0 - std::pow(1.0 + 10e-6 / kTau, -row[0] / 10e-6), 1e-3) << c.method;
  }
}

TEST(NewtonTrns, DampingRampsBetweenItsTwoFactors) {
  solve_class s{};
  s.newton.dmp_k = 0.2;
  s.dmp_k2 = 0.6;
  s.newton.dmp_newt_max = 10;
  s.dmp_newt_max2 = 20;
  s.newton.dmp_k_present = 0.05;
  struct damping_case {
    int iter_trns_cur, k;
    double expected;
  };
  const damping_case cases[] = {
      {0, 15, 0.05},  // first step of its kind: the first solve's factor
      {3, 5, 0.2},   {3, 10, 0.2}, {3, 15, 0.4}, {3, 20, 0.6}, {3, 25, 0.6},
  };
  for (const damping_case& c : cases) {
    s.iter_trns_cur = c.iter_trns_cur;
    EXPECT_DOUBLE_EQ(trns_damping(c.k, &s), c.expected) << c.k;
  }
  s.dmp_newt_max2 = s.newton.dmp_newt_max;
  s.iter_trns_cur = 3;
  EXPECT_DOUBLE_EQ(trns_damping(15, &s), 0.2);
}

// Approximate Newton keeps the factored Jacobian but not a shortened
// residual: an inductor's row still carries its integration terms, so the
// run reaches the full Newton run's points (the diode stays off: with the
// Jacobian never refreshed, a change of its state would not converge).
TEST(SolveTrns, ApproximateNewtonKeepsTheIntegrationTerms) {
  const std::string cct =
      "refnode 0\n"
      "eelement type=vsrcdc name=V1 p=in n=0 v=0.3\n"
      "eelement type=r name=R1 p=in n=mid r=1\n"
      "eelement type=l name=L1 p=mid n=out l=1m\n"
      "eelement type=c name=C1 p=out n=0 c=1u\n"
      "eelement type=diode_r name=D1 p=out n=0\n"
      "outvar: vout nodev_of_out\n";
  const std::vector<std::string> entries = {"r", "l", "c", "vsrcdc", "diode_r"};
  trns_env full(cct, section("t_end 0.5m delt_const 5u back_euler yes"), entries);
  full.run_trns();
  trns_env approx(cct, section("t_end 0.5m delt_const 5u back_euler yes nr_approx yes"), entries);
  approx.run_trns();
  const auto a = full.table("out.dat"), b = approx.table("out.dat");
  ASSERT_EQ(a.size(), b.size());
  double largest = 0;
  for (size_t k = 0; k < a.size(); k++) {
    EXPECT_NEAR(a[k][1], b[k][1], 1e-5) << a[k][0];
    largest = std::max(largest, a[k][1]);
  }
  EXPECT_GT(largest, 0.45);  // the LC rings above its final value
}

}  // namespace solve_trns_test_file
