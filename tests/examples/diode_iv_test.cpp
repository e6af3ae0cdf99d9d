// The diode I-V example end to end against ngspice: the reference columns
// in fixtures/diode_iv.ref were made by ngspice's .dc sweep from
// fixtures/diode_iv.cir (the command heads the file; make_refs.sh makes it
// again) with the same diode (is 1e-14 A, n 1, kT/q 25.85 mV), tight
// tolerances and gmin made negligible, so the columns are the exact
// operating points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "examples_util.h"

namespace diode_iv_test_file {

namespace {

using namespace examples_test;

// Each point: the diode voltage within 0.1 % (the Newton iteration stops
// once every update is within 0.1 % of its value, the default
// norm_spice_rel), plus 1 uV near 0. The current follows from the voltage:
// below 1 V of source the diode holds nearly all of it and a voltage error
// dv makes a current error of dv / vt times the current (0.1 % of 0.6 V is
// 2.3 % of the current); above it the resistor takes the source and a
// voltage error dv is a current error of dv / 1 Ohm. So the current is held
// to 0.1 % of the source voltage over 1 Ohm, and relatively to
// 0.1 % * vd / vt, plus 1 pA near 0.
TEST(DiodeIV, SweepAgainstNgspice) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("diode_iv"));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows got = read_rows(rf.path() + "/run/iv.dat");
  const rows ref = read_rows(fixture("diode_iv.ref"));
  ASSERT_EQ(ref.size(), 41u);
  ASSERT_EQ(got.size(), ref.size());
  double worst_v = 0, worst_i = 0;
  for (size_t k = 0; k < got.size(); k++) {
    ASSERT_EQ(got[k].size(), 3u) << "line " << k + 1;
    const double vin = ref[k][0], vd = ref[k][1], id = ref[k][2];
    EXPECT_NEAR(got[k][0], vin, 1e-6) << "line " << k + 1;
    EXPECT_NEAR(got[k][1], vd, 1e-3 * vd + 1e-6) << "line " << k + 1;
    const double i_tol = std::min(1e-3 * vin / 1.0, 1e-3 * vd / 25.85e-3 * std::fabs(id)) + 1e-12;
    EXPECT_NEAR(got[k][2], id, i_tol) << "line " << k + 1 << ", source " << vin << " V";
    worst_v = std::max(worst_v, std::fabs(got[k][1] - vd));
    worst_i = std::max(worst_i, std::fabs(got[k][2] - id));
  }
  // The curve's two ends, written in the example's comment: 0.12 mA at
  // 0.6 V, 0.837 V and 1.163 A at 2 V.
  EXPECT_NEAR(got[12][2], 0.12e-3, 0.005e-3);
  EXPECT_NEAR(got[40][1], 0.837, 0.001);
  EXPECT_NEAR(got[40][2], 1.163, 0.001);
  std::cout << "diode I-V: largest differences " << worst_v << " V, " << worst_i << " A" << '\n';
}

}  // namespace

}  // namespace diode_iv_test_file
