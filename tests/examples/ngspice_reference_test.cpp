// The diode examples end to end against ngspice: the reference columns in
// fixtures/ were made by ngspice from the netlists beside them (the command
// heads each file; make_refs.sh makes them all again). ngspice ran with
// tight tolerances and the same diode (is 1e-14 A, n 1, kT/q 25.85 mV), so
// the differences left are this simulator's own: its Newton tolerance in
// DC, its time step and switching instants in the transients.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "examples_util.h"

namespace ngspice_reference_test_file {

namespace {

using namespace examples_test;

// The example's result file name under the run folder.
std::string result(const run_folder& rf, const std::string& file) {
  return rf.path() + "/run/" + file;
}

// The divider's operating points: the Newton iteration stops once every
// update is within 0.1 % of its value (the per-entry test of the method
// card's default norm_spice_rel), so each node voltage is held to that.
TEST(NgspiceReference, DiodeDividerOperatingPoints) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("diode_divider"));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows got = read_rows(result(rf, "divider.dat"));
  const rows ref = read_rows(fixture("diode_divider.ref"));
  ASSERT_EQ(got.size(), ref.size());
  for (size_t i = 0; i < got.size(); i++) {
    ASSERT_EQ(got[i].size(), 2u) << "line " << i + 1;
    EXPECT_NEAR(got[i][0], ref[i][0], 1e-6) << "line " << i + 1;
    EXPECT_NEAR(got[i][1], ref[i][1], 1e-3 * std::fabs(ref[i][1]) + 1e-6) << "line " << i + 1;
  }
}

// The rectifier at the times both files hold (the example's constant 10 us
// step lands on every other reference time). The trapezoidal rule at
// 10 us = 1/2000 of the period is accurate to a few mV on the smooth
// stretches; the largest differences sit where the diode starts to conduct,
// an instant that a fixed step can only meet to within a step: the
// capacitor voltage is held to 20 mV, 0.2 % of the 10 V peak.
TEST(NgspiceReference, HalfWaveRectifier) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("halfwave_rectifier"));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows got = read_rows(result(rf, "rectifier.dat"));
  const rows ref = read_rows(fixture("halfwave_rectifier.ref"));
  ASSERT_GT(got.size(), 5000u);
  size_t matched = 0, k = 0;
  double worst = 0;
  for (const std::vector<double>& row : got) {
    ASSERT_EQ(row.size(), 3u);
    while (k < ref.size() && ref[k][0] < row[0] - 1e-9) k++;
    if (k == ref.size() || std::fabs(ref[k][0] - row[0]) > 1e-9) continue;
    matched++;
    EXPECT_NEAR(row[2], ref[k][2], 1e-4) << "source at t = " << row[0];
    worst = std::max(worst, std::fabs(row[1] - ref[k][1]));
  }
  EXPECT_GT(matched, 2900u);
  EXPECT_LE(worst, 2e-3);
  std::cout << "rectifier: largest output difference " << worst << " V over " << matched
            << " points" << '\n';
}

// The buck converter: the whole run's output voltage (reference every 5 us,
// interpolated to the result's times) and, over the last 20 periods, the
// output voltage and inductor current point by point (reference every
// 100 ns), their averages and the current's ripple.
//
// Both simulators land on the clock's corners and switch there, so the
// waveforms line up in time; what is left comes from the step (50 ns here,
// error-controlled there) and from interpolating the references. Start-up:
// 20 mV on a ring that reaches 20 V (a 5 us grid misses up to about 4 mV of
// its curvature; 7.6 mV met); last periods: 2 mV on the output (ripple
// 7.5 mV; 10 uV met), 10 mA on the current (ripple 0.62 A with slopes of
// 0.12 A/us: interpolating the 100 ns grid across a switching corner costs
// up to about 6 mA; 1.1 mA met), the average output to 2 mV and the ripple
// to 5 mA.
TEST(NgspiceReference, BuckConverter) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("buck"), 600);
  ASSERT_TRUE(r.ok()) << r.log();

  const rows whole = read_rows(result(rf, "buck.dat"));
  const rows whole_ref = read_rows(fixture("buck.ref"));
  ASSERT_GT(whole.size(), 9000u);
  double worst = 0;
  for (const std::vector<double>& row : whole) {
    ASSERT_EQ(row.size(), 3u);
    worst = std::max(worst, std::fabs(row[1] - interpolate(whole_ref, 1, row[0])));
  }
  EXPECT_LE(worst, 20e-3);
  std::cout << "buck: largest output difference over the run " << worst << " V" << '\n';

  const rows last = read_rows(result(rf, "buck_last.dat"));
  const rows last_ref = read_rows(fixture("buck_last.ref"));
  ASSERT_GT(last.size(), 3000u);
  double worst_v = 0, worst_i = 0, sum_v = 0, i_min = INFINITY, i_max = -INFINITY;
  for (const std::vector<double>& row : last) {
    ASSERT_EQ(row.size(), 4u);
    worst_v = std::max(worst_v, std::fabs(row[1] - interpolate(last_ref, 1, row[0])));
    worst_i = std::max(worst_i, std::fabs(row[2] - interpolate(last_ref, 2, row[0])));
    i_min = std::min(i_min, row[2]);
    i_max = std::max(i_max, row[2]);
  }
  // Averages over time: the result's steps are not evenly spaced.
  double span = 0;
  for (size_t k = 1; k < last.size(); k++) {
    const double dt = last[k][0] - last[k - 1][0];
    sum_v += 0.5 * (last[k][1] + last[k - 1][1]) * dt;
    span += dt;
  }
  double ref_sum = 0, ref_min = INFINITY, ref_max = -INFINITY;
  for (const std::vector<double>& row : last_ref) {
    ref_sum += row[1];
    ref_min = std::min(ref_min, row[2]);
    ref_max = std::max(ref_max, row[2]);
  }
  const double mean_v = sum_v / span, ref_mean_v = ref_sum / last_ref.size();
  EXPECT_LE(worst_v, 2e-3);
  EXPECT_LE(worst_i, 10e-3);
  EXPECT_NEAR(mean_v, ref_mean_v, 2e-3);
  EXPECT_NEAR(i_max - i_min, ref_max - ref_min, 5e-3);
  std::cout << "buck, last 20 periods: output " << mean_v << " V (ngspice " << ref_mean_v
            << "), ripple " << i_max - i_min << " A (ngspice " << ref_max - ref_min
            << "), largest differences " << worst_v << " V, " << worst_i << " A" << '\n';
}

}  // namespace

}  // namespace ngspice_reference_test_file
