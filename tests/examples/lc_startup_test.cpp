// The LC input-filter example end to end: its start-up point against the
// hand calculation, then its transient against the filter's two state
// equations integrated here.
//
// At start-up the inductor is its start-up current 0 and the capacitor its
// start-up voltage 0, so the 48 V source drives RS and RP (0.1 + 10 Ohm) in
// series into the capacitor: 4.752 A, v(in) = 48 * 10 / 10.1 V, all of it
// across L1, and v(out) = 0. The transient starts there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "examples_util.h"

namespace lc_startup_test_file {

namespace {

using namespace examples_test;

const double VS = 48, RS = 0.1, RP = 10, L = 100e-6, C = 100e-6, RL = 10;

// The filter's states: inductor current i and capacitor voltage v.
struct state {
  double i, v;
};

// v(in) from the states: the source through RS feeds L1 and RP.
double v_in(const state& x) {
  return (VS - RS * x.i + RS * x.v / RP) / (1 + RS / RP);
}

state derivative(const state& x) {
  const double vin = v_in(x);
  return {(vin - x.v) / L, (x.i + (vin - x.v) / RP - x.v / RL) / C};
}

// One classical Runge-Kutta step of h.
state rk4(const state& x, double h) {
  auto at = [&](const state& d, double f) { return state{x.i + f * d.i, x.v + f * d.v}; };
  const state k1 = derivative(x), k2 = derivative(at(k1, h / 2)), k3 = derivative(at(k2, h / 2)),
              k4 = derivative(at(k3, h));
  return {x.i + h / 6 * (k1.i + 2 * k2.i + 2 * k3.i + k4.i),
          x.v + h / 6 * (k1.v + 2 * k2.v + 2 * k3.v + k4.v)};
}

TEST(LcStartup, StartupPointThenTransient) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("lc_startup"));
  ASSERT_TRUE(r.ok()) << r.log();

  // The start-up point: v(in), v(out), the inductor's voltage and RP's
  // power, and the source's current. The current is a start-up auxiliary
  // of the source's own, read in place of the auxiliary the transient
  // solves (which holds no value of this point): the current into the
  // source's p terminal, so the source's 48 V / 10.1 Ohm out of it.
  // A linear solve, so only the 7 printed digits limit it.
  const rows su = read_rows(rf.path() + "/run/startup.dat");
  ASSERT_EQ(su.size(), 1u);
  ASSERT_EQ(su[0].size(), 5u);
  const double i0 = VS / (RS + RP), vin0 = VS - RS * i0;
  EXPECT_NEAR(su[0][0], vin0, 1e-5);
  EXPECT_NEAR(su[0][1], 0, 1e-9);
  EXPECT_NEAR(su[0][2], vin0, 1e-5);
  EXPECT_NEAR(su[0][3], vin0 * vin0 / RP, 1e-4);
  EXPECT_NEAR(su[0][4], -i0, 1e-5);
  std::cout << "lc start-up: v(in) " << su[0][0] << " V (hand " << vin0 << "), RP takes "
            << su[0][3] << " W (hand " << vin0 * vin0 / RP << ")" << '\n';

  // The transient, every 1 us step, against fine Runge-Kutta steps of
  // 50 ns from the same start (their error is some 1e-10 of the values).
  // The trapezoidal rule at 1 us (w0 h = 0.01 for the 1.6 kHz ring) has a
  // phase error of about w0 t (w0 h)^2 / 12: some 1e-4 rad after the first
  // ms, on a ring of some 45 V that decays in a few ms; a few mV met.
  // Held to 20 mV on the voltages and 0.2 A on the current (the ring's
  // current swings 47 V / sqrt(L/C) = 47 A, so the same phase error).
  const rows tr = read_rows(rf.path() + "/run/lc.dat");
  ASSERT_GT(tr.size(), 9990u);
  ASSERT_EQ(tr[0].size(), 4u);
  EXPECT_NEAR(tr[0][0], 0, 1e-12);
  state x{0, 0};
  double t = 0, worst_v = 0, worst_i = 0;
  for (const std::vector<double>& row : tr) {
    ASSERT_EQ(row.size(), 4u);
    const int n = static_cast<int>(std::lround((row[0] - t) / 50e-9));
    for (int k = 0; k < n; k++) x = rk4(x, (row[0] - t) / n);
    t = row[0];
    worst_v = std::max({worst_v, std::fabs(row[1] - x.v), std::fabs(row[3] - v_in(x))});
    worst_i = std::max(worst_i, std::fabs(row[2] - x.i));
  }
  EXPECT_LE(worst_v, 20e-3);
  EXPECT_LE(worst_i, 0.2);
  // Settled at 10 ms: the load's divider and all of its current through L1.
  EXPECT_NEAR(tr.back()[1], VS * RL / (RS + RL), 5e-3);
  EXPECT_NEAR(tr.back()[2], VS / (RS + RL), 5e-3);
  std::cout << "lc transient: largest differences " << worst_v << " V, " << worst_i << " A" << '\n';
}

// The example's start-up block with one more column, out.
std::string startup_with(const std::string& out) {
  return replaced(example("lc_startup"), "variables: vin vout vl prp ivs",
                  "variables: vin vout vl prp ivs " + out);
}

// The inductor's current has no start-up auxiliary: start-up does not solve
// it, so the line halts naming the output instead of printing 0 or the
// value another section left.
TEST(LcStartup, InductorCurrentHaltsInAStartupLine) {
  run_folder rf;
  const run_result r = run_circuit(rf, startup_with("il"));
  EXPECT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  EXPECT_NE(r.log().find("write_dc: output variable il = i_of_L1 is the auxiliary variable i of "
                         "a l element,\n  which a start-up section does not solve."),
            std::string::npos)
      << r.log();
}

}  // namespace

}  // namespace lc_startup_test_file
