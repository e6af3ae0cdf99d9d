// The x-block examples end to end: examples/x_lag (a first-order lag and a
// second-order system of x blocks only, by RK4, RKF45 and in AC through the
// x AC solver) and examples/x_mixed (x blocks driving an RC load inside the
// implicit transient, beside the same circuit made of control blocks), each
// against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "examples_util.h"

namespace x_examples_test_file {

namespace {

using namespace examples_test;
using cplx = std::complex<double>;

const double pi = 3.14159265358979323846;

// The x_lag blocks: w = u/(1 + sT), z = u/(1 + 2 zeta s/wn + s^2/wn^2).
const double T = 1e-3, wn = 2000, zeta = 0.25;

double lag_step(double t) {
  return 1 - std::exp(-t / T);
}

double second_order_step(double t) {
  const double wd = wn * std::sqrt(1 - zeta * zeta);
  return 1 - std::exp(-zeta * wn * t) *
                 (std::cos(wd * t) + zeta / std::sqrt(1 - zeta * zeta) * std::sin(wd * t));
}

cplx lag_h(double w) {
  return 1.0 / cplx(1.0, w * T);
}

cplx second_order_h(double w) {
  return 1.0 / cplx(1.0 - (w / wn) * (w / wn), 2 * zeta * w / wn);
}

double degrees(cplx z) {
  return std::arg(z) * 180 / pi;
}

struct x_lag_run {
  run_folder rf;
  run_result r;
  x_lag_run() : r(run_circuit(rf, example("x_lag"))) {}
  rows file(const std::string& name) const { return read_rows(rf.path() + "/run/" + name); }
};

// Both transients against the step responses at every line. The result
// lines carry 7 significant digits (up to 5e-7 of rounding); RK4 at 20 us
// (wn h = 0.04) and RKF45 at rkf45_tolr 1e-8 add less than 3e-7 over 10 ms,
// so 1e-6 holds both and would catch a method of lower order (forward Euler
// at 20 us is some 4e-3 off the lag).
TEST(XLag, Rk4AndRkf45FollowTheStepResponses) {
  const x_lag_run x;
  ASSERT_TRUE(x.r.ok()) << x.r.log();
  struct file_case {
    const char* name;
    size_t min_lines;
  };
  for (const file_case& c : {file_case{"lag_rk4.dat", 501}, file_case{"lag_rkf45.dat", 20}}) {
    const rows out = x.file(c.name);
    ASSERT_GE(out.size(), c.min_lines) << c.name;
    if (std::string(c.name) == "lag_rk4.dat") {
      EXPECT_EQ(out.size(), 501u);
    }
    EXPECT_NEAR(out.back()[0], 10e-3, 1e-12) << c.name;
    for (const std::vector<double>& row : out) {
      ASSERT_EQ(row.size(), 3u) << c.name;
      EXPECT_NEAR(row[1], lag_step(row[0]), 1e-6) << c.name << " t = " << row[0];
      EXPECT_NEAR(row[2], second_order_step(row[0]), 1e-6) << c.name << " t = " << row[0];
    }
  }
  // The stated figures of the circuit file.
  EXPECT_NEAR(lag_step(1e-3), 0.632121, 1e-6);
  const double t_peak = pi / (wn * std::sqrt(1 - zeta * zeta));
  EXPECT_NEAR(t_peak, 1.622e-3, 1e-6);
  EXPECT_NEAR(second_order_step(t_peak), 1.444, 1e-3);
  // RKF45 takes fewer steps than the fixed 500: its control grows the step.
  EXPECT_LT(x.file("lag_rkf45.dat").size(), 501u);
}

// The ac section goes through the x AC solver alone (a circuit of x blocks
// has no electrical or control AC instances): the lag's 1/(1 + j w T) and
// the second-order 1/(1 - (w/wn)^2 + j 2 zeta w/wn) at four frequencies,
// the first column w in rad/s (output_hz no). Each point is one complex
// solve of a 3 x 3 system, exact but for the 7 written digits: 1e-6
// relative on the magnitudes, 1e-5 degrees absolute on the phases.
TEST(XLag, AcThroughTheXSolverGivesBothTransferFunctions) {
  const x_lag_run x;
  ASSERT_TRUE(x.r.ok()) << x.r.log();
  EXPECT_NE(x.r.torvel.output.find("set_mat_2_ac: system matrix size is 3 x 3\n"),
            std::string::npos)
      << x.r.torvel.output;
  const rows out = x.file("lag_ac.dat");
  const std::vector<double> w = {100, 1000, 2000, 10000};
  ASSERT_EQ(out.size(), w.size()) << x.r.log();
  for (size_t k = 0; k < w.size(); k++) {
    ASSERT_EQ(out[k].size(), 5u);
    EXPECT_NEAR(out[k][0], w[k], 1e-6 * w[k]);
    EXPECT_NEAR(out[k][1], std::abs(lag_h(w[k])), 1e-6 * std::abs(lag_h(w[k]))) << w[k];
    EXPECT_NEAR(out[k][2], degrees(lag_h(w[k])), 1e-5 + 1e-6 * std::fabs(degrees(lag_h(w[k]))))
        << w[k];
    const cplx h2 = second_order_h(w[k]);
    EXPECT_NEAR(out[k][3], std::abs(h2), 1e-6 * std::abs(h2)) << w[k];
    EXPECT_NEAR(out[k][4], degrees(h2), 1e-5 + 1e-6 * std::fabs(degrees(h2))) << w[k];
  }
  // The lag's figures as the issue and the circuit file give them, at
  // wT = 0.1, 1, 10.
  const double mag[] = {0.9950372, 0.7071068, 0.0995037};
  const double phase[] = {-5.710593, -45, -84.289407};
  const size_t at[] = {0, 1, 3};
  for (size_t k = 0; k < 3; k++) {
    EXPECT_NEAR(out[at[k]][1], mag[k], 1e-6 * mag[k]);
    EXPECT_NEAR(out[at[k]][2], phase[k], 1e-6 * std::fabs(phase[k]));
  }
}

// The x AC writer's own halt and phase correction: limit_lines 3 with four
// frequencies leaves three lines and halts naming write_ac_x; min_phase -90
// moves the second-order system's -174.05 degrees at w = 10000 to 185.95,
// which delta_phase 400 lets stand after the -90 of w = 2000 (the default
// 200 would take the jump back); phases above -90 stay as computed.
TEST(XLag, AcWriterLimitAndMinPhase) {
  {
    run_folder rf;
    const run_result r = run_circuit(
        rf, replaced(example("x_lag"), "lag_ac.dat output_hz=no", "lag_ac.dat limit_lines=3"));
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    EXPECT_NE(r.torvel.output.find("write_ac_x: limit_lines is exceeded.\n"
                                   "  index_solve = 2, i_file = 0\n  Halting...\n"),
              std::string::npos)
        << r.torvel.output;
    EXPECT_EQ(read_rows(rf.path() + "/run/lag_ac.dat").size(), 3u);
  }
  {
    run_folder rf;
    const run_result r =
        run_circuit(rf, replaced(example("x_lag"), "lag_ac.dat output_hz=no",
                                 "lag_ac.dat\n      control: min_phase=-90 delta_phase=400"));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/lag_ac.dat");
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0][4], degrees(second_order_h(100)), 1e-4);
    EXPECT_NEAR(out[1][4], degrees(second_order_h(1000)), 1e-4);
    EXPECT_NEAR(out[3][4], degrees(second_order_h(10000)) + 360, 1e-4);
    EXPECT_NEAR(out[3][2], degrees(lag_h(10000)), 1e-4);  // above -90: unchanged
  }
}

// x_mixed: both capacitor voltages against the cascade of the two lags,
// and the x lag as the control side reads it; also run to t_end = 4.995 ms,
// which the 10 us x steps miss: they keep their length, so the last x step
// taken ends at 4.99 ms, and the x lag holds its value to the end.
TEST(XMixedExample, XBlocksDriveTheLoadAsTheControlBlocksDo) {
  for (const std::string t_end : {"5m", "4.995m"}) {
    SCOPED_TRACE(t_end);
    run_folder rf;
    const run_result r =
        run_circuit(rf, replaced(example("x_mixed"), "t_end=5m", "t_end=" + t_end));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/x_mixed.dat");
    ASSERT_EQ(out.size(), t_end == "5m" ? 5001u : 4996u) << r.log();
    const double T1 = 1e-3, T2 = 0.5e-3, hx = 10e-6;
    auto cascade = [&](double t) {
      return 1 - (T1 * std::exp(-t / T1) - T2 * std::exp(-t / T2)) / (T1 - T2);
    };
    EXPECT_NEAR(cascade(1e-3), 0.39958, 1e-5);
    EXPECT_NEAR(cascade(5e-3), 0.98657, 1e-5);
    for (const std::vector<double>& row : out) {
      ASSERT_EQ(row.size(), 5u);
      const double t = row[0];
      // The control copy: back Euler at 1 us trails the cascade by about
      // h/2 times its steepest slope (500 V/s), 2.5e-4.
      EXPECT_NEAR(row[2], cascade(t), 3e-4) << "t = " << t;
      // The x copy's source holds each x value for one x step (10 us), so
      // its voltage trails by about half an x step more: 500 V/s * 5 us
      // = 2.5e-3 at most with the back Euler part.
      EXPECT_NEAR(row[1], cascade(t), 3e-3) << "t = " << t;
      EXPECT_NEAR(row[1], row[2], 3e-3) << "t = " << t;
      // The x lag as read: RK4's value at the last x step taken, which is
      // the x step the implicit step reaching t has just taken; RK4 at
      // h/T = 0.01 is exact to the 7 written digits.
      const double tx = std::floor(t / hx + 1e-6) * hx;
      EXPECT_NEAR(row[3], lag_step(tx), 1e-6) << "t = " << t;
      // The control lag, integrated by back Euler at 1 us: within h/(2T)
      // times its largest slope, 5e-4 * 1 = 5e-4.
      EXPECT_NEAR(row[4], lag_step(t), 5e-4) << "t = " << t;
    }
    // The x copy lags, it does not lead: its voltage is below the control
    // copy's while both rise.
    const std::vector<double>& mid = out[700];  // t = 0.7 ms, the steepest
    EXPECT_NEAR(mid[0], 0.7e-3, 1e-12);
    EXPECT_LT(mid[1], mid[2]);
    EXPECT_GT(mid[2] - mid[1], 5e-4);
  }
}

}  // namespace

}  // namespace x_examples_test_file
