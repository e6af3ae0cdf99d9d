// The induction-machine example end to end against the machine's
// steady-state equations: at slip s the per-phase equivalent circuit (rs and
// the stator leakage in series with the magnetising branch, parallel to
// rr / s and the rotor leakage, all at the 60 Hz supply) gives the stator
// current and the rotor current Ir, and the torque
// Te = 3/2 (P/2) |Ir|^2 rr / (s we) with peak phasors. The run must settle
// where Te meets the fan load's 0.06 N m s * wm: the slip that balances
// them is found here by bisection, and with it the speed
// (1 - s) we / (P/2) and the stator current's amplitude.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "examples_util.h"

namespace machine_drive_test_file {

namespace {

using namespace examples_test;

const double PI = 3.14159265358979323846;
const double RS = 0.435, LLS = 2e-3, LM = 69.31e-3, LLR = 2e-3, RR = 0.816, POLES = 4;
const double WE = 2 * PI * 60, V_PEAK = 179.629, K_LOAD = 0.06;

struct operating_point {
  double te, i_stator;
};

operating_point at_slip(double s) {
  const std::complex<double> j(0, 1);
  const std::complex<double> zm = j * WE * LM, zr = RR / s + j * WE * LLR;
  const std::complex<double> is = V_PEAK / (RS + j * WE * LLS + zm * zr / (zm + zr));
  const std::complex<double> ir = is * zm / (zm + zr);
  return {1.5 * (POLES / 2) * std::norm(ir) * RR / (s * WE), std::abs(is)};
}

double speed(double s) {
  return (1 - s) * WE / (POLES / 2);
}

// The slip of the torque balance on the stable side of the pull-out torque
// (below 0.2 here, where the torque rises with the slip).
double balance_slip() {
  double lo = 1e-9, hi = 0.2;
  for (int k = 0; k < 200; k++) {
    const double s = 0.5 * (lo + hi);
    (at_slip(s).te > K_LOAD * speed(s) ? hi : lo) = s;
  }
  return 0.5 * (lo + hi);
}

TEST(MachineDrive, SettlesAtTheTorqueBalance) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("machine_drive"));
  ASSERT_TRUE(r.ok()) << r.log();
  const double s = balance_slip(), wm = speed(s);
  const operating_point op = at_slip(s);

  // The run: the speed and load torque on the last 0.5 ms line, the
  // Fourier block's current fundamental over the last period.
  const rows drive = read_rows(rf.path() + "/run/drive.dat");
  ASSERT_GT(drive.size(), 1900u);
  const std::vector<double>& last = drive.back();
  ASSERT_EQ(last.size(), 4u);
  std::vector<double> amp;
  for (const std::vector<double>& row : read_rows(rf.path() + "/run/drive_four.dat")) {
    ASSERT_EQ(row.size(), 2u);
    if (std::fabs(row[0] - std::round(row[0])) < 1e-6) amp.push_back(row[1]);
  }
  ASSERT_EQ(amp.size(), 6u);

  // Settled: the approach to the balance slows to a time constant of about
  // 0.1 s (the rotor's L/R of 87 ms with the shaft's J over the torque's
  // slope), so the 1 s run, up to speed after 0.4 s, is within some 1e-3
  // rad/s of it; the trapezoidal rule at 20 us (w h = 0.0075 at 60 Hz)
  // errs by some 1e-5 on the electrical quantities. The speed is held to
  // 0.02 rad/s (0.01 %), the load torque to 1 mN m, the current's
  // fundamental to 0.1 %, and the current's harmonics (none on a balanced
  // sinusoidal supply) to 0.01 % of it.
  EXPECT_NEAR(last[1], wm, 0.02);
  EXPECT_NEAR(last[2], K_LOAD * wm, 1e-3);
  EXPECT_NEAR(op.te, K_LOAD * wm, 1e-6);
  EXPECT_NEAR(amp[1], op.i_stator, 1e-3 * op.i_stator);
  for (int k : {0, 2, 3, 4, 5}) EXPECT_LT(amp[k], 1e-4 * op.i_stator) << "harmonic " << k;
  std::cout << "machine: speed " << last[1] << " rad/s (equivalent circuit " << wm << ", slip " << s
            << "), current " << amp[1] << " A peak (" << op.i_stator << "), torque " << last[2]
            << " N m (" << op.te << ")" << '\n';
}

}  // namespace

}  // namespace machine_drive_test_file
