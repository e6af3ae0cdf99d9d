// The small-signal AC examples end to end: the RC low-pass and the series
// RLC against their transfer functions and against ngspice's .ac sweep of
// the same circuits (fixtures/rc_ac.cir, rlc_ac.cir; the command heads each
// .ref file, make_refs.sh makes them again), and the buck converter's
// control-to-output transfer function from the averaged switch cell against
// the averaged model's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "examples_util.h"

namespace ac_examples_test_file {

namespace {

using namespace examples_test;
using cplx = std::complex<double>;

const double pi = 3.14159265358979323846;

// 1 kOhm, 100 nF: 1 / (1 + j w RC).
cplx rc_h(double f) {
  return 1.0 / cplx(1.0, 2 * pi * f * 1e3 * 100e-9);
}

// 10 Ohm, 1 mH, 1 uF, output on C: 1 / (1 - w^2 LC + j w RC).
cplx rlc_h(double f) {
  const double w = 2 * pi * f, r = 10, l = 1e-3, c = 1e-6;
  return 1.0 / cplx(1.0 - w * w * l * c, w * r * c);
}

// The averaged buck: the switch node moves by Vin d_hat, the filter
// L into Z = R || (Resr + 1/sC) divides it. Without the ESR this is
// Vin / (LC s^2 + (L/R) s + 1).
cplx buck_h(double f) {
  const double vin = 24, l = 100e-6, c = 100e-6, r = 5, esr = 50e-3;
  const cplx s(0, 2 * pi * f);
  const cplx zc = esr + 1.0 / (s * c), z = r * zc / (r + zc);
  return vin * z / (z + s * l);
}

double degrees(cplx z) {
  return std::arg(z) * 180 / pi;
}

struct ac_example {
  const char* name;
  const char* file;     // the result file: frequency, magnitude, phase
  double f1, f2;        // the sweep's ends
  size_t n;             // its points, evenly spaced on a log axis
  cplx (*h)(double);    // the closed form
  const char* ngspice;  // the reference file, or nullptr
};

// The result files hold 7 significant digits (the default precision of 6
// after the point): each written number is within 5e-7 of its value
// relatively, and the solve itself (one complex linear system per
// frequency, no iteration) is exact to far less. So the frequency and the
// magnitude are held to 1e-6 relatively, the phase to 1e-6 of its size
// (0.00018 degrees at -180), against the closed form at the sweep's exact
// frequency and against ngspice's 13-digit columns alike.
class AcExample : public ::testing::TestWithParam<ac_example> {};

TEST_P(AcExample, SweepAgainstClosedFormAndReference) {
  const ac_example& e = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, example(e.name));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows got = read_rows(rf.path() + "/run/" + e.file);
  ASSERT_EQ(got.size(), e.n) << r.log();
  rows ref;
  if (e.ngspice != nullptr) {
    ref = read_rows(fixture(e.ngspice));
    ASSERT_EQ(ref.size(), e.n);
  }
  double worst_mag = 0, worst_phase = 0;
  for (size_t k = 0; k < got.size(); k++) {
    ASSERT_EQ(got[k].size(), 3u) << "line " << k + 1;
    const double f = e.f1 * std::pow(e.f2 / e.f1, double(k) / double(e.n - 1));
    const cplx h = e.h(f);
    const double mag = got[k][1], phase = got[k][2];
    EXPECT_NEAR(got[k][0], f, 1e-6 * f) << "line " << k + 1;
    EXPECT_NEAR(mag, std::abs(h), 1e-6 * std::abs(h)) << "line " << k + 1 << ", " << f << " Hz";
    EXPECT_NEAR(phase, degrees(h), 1e-6 * std::fabs(degrees(h)) + 1e-9)
        << "line " << k + 1 << ", " << f << " Hz";
    worst_mag = std::max(worst_mag, std::fabs(mag / std::abs(h) - 1));
    worst_phase = std::max(worst_phase, std::fabs(phase - degrees(h)));
    if (e.ngspice == nullptr) continue;
    ASSERT_EQ(ref[k].size(), 3u) << e.ngspice << " line " << k + 1;
    EXPECT_NEAR(got[k][0], ref[k][0], 1e-6 * ref[k][0]) << "line " << k + 1;
    EXPECT_NEAR(mag, ref[k][1], 1e-6 * ref[k][1]) << "line " << k + 1 << ", ngspice";
    EXPECT_NEAR(phase, ref[k][2], 1e-6 * std::fabs(ref[k][2]) + 1e-9)
        << "line " << k + 1 << ", ngspice";
  }
  std::cout << e.name << ": largest relative magnitude difference " << worst_mag
            << ", largest phase difference " << worst_phase << " deg\n";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, AcExample,
    ::testing::Values(ac_example{"rc_ac", "rc_ac.dat", 10, 1e6, 101, rc_h, "rc_ac.ref"},
                      ac_example{"rlc_ac", "rlc_ac.dat", 100, 1e6, 201, rlc_h, "rlc_ac.ref"},
                      ac_example{"buck_ac", "buck_ac.dat", 10, 1e5, 161, buck_h, nullptr}),
    [](const ::testing::TestParamInfo<ac_example>& i) { return std::string(i.param.name); });

// The figures the circuit files' comments give, read from the result files.
TEST(AcExamples, FiguresOfTheComments) {
  struct figure {
    const char* example;
    const char* file;
    size_t line;  // 0-based
    double mag, mag_tol, phase, phase_tol;
  };
  const figure figures[] = {
      {"rc_ac", "rc_ac.dat", 0, 0.99998, 0.00001, -0.36, 0.01},        // 10 Hz
      {"rc_ac", "rc_ac.dat", 100, 1.59e-3, 0.005e-3, -89.9, 0.05},     // 1 MHz
      {"rlc_ac", "rlc_ac.dat", 0, 1.0004, 0.0001, -0.36, 0.01},        // 100 Hz
      {"rlc_ac", "rlc_ac.dat", 200, 2.53e-5, 0.005e-5, -179.9, 0.05},  // 1 MHz
      {"buck_ac", "buck_ac.dat", 0, 24.0, 0.01, -0.07, 0.01},          // 10 Hz
      {"buck_ac", "buck_ac.dat", 160, 0.0198, 0.0001, -107.4, 0.1},    // 100 kHz
  };
  for (const figure& g : figures) {
    run_folder rf;
    const run_result r = run_circuit(rf, example(g.example));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows got = read_rows(rf.path() + "/run/" + g.file);
    ASSERT_GT(got.size(), g.line) << g.example;
    EXPECT_NEAR(got[g.line][1], g.mag, g.mag_tol) << g.example << " line " << g.line + 1;
    EXPECT_NEAR(got[g.line][2], g.phase, g.phase_tol) << g.example << " line " << g.line + 1;
  }
  // The peaks: the RLC's closed form peaks at 3.20 near 4.9 kHz, between
  // two points of the sweep, whose larger reads 3.17; the buck's at 96.5
  // near its double pole at 1591.5 Hz.
  struct peak {
    const char* example;
    const char* file;
    double mag, mag_tol, f, f_tol;
  };
  const peak peaks[] = {{"rlc_ac", "rlc_ac.dat", 3.174, 0.001, 5012, 1},
                        {"buck_ac", "buck_ac.dat", 96.52, 0.01, 1585, 1}};
  for (const peak& p : peaks) {
    run_folder rf;
    const run_result r = run_circuit(rf, example(p.example));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows got = read_rows(rf.path() + "/run/" + p.file);
    ASSERT_FALSE(got.empty()) << p.example;
    size_t top = 0;
    for (size_t k = 0; k < got.size(); k++)
      if (got[k].size() == 3 && got[k][1] > got[top][1]) top = k;
    EXPECT_NEAR(got[top][1], p.mag, p.mag_tol) << p.example;
    EXPECT_NEAR(got[top][0], p.f, p.f_tol) << p.example;
  }
}

}  // namespace

}  // namespace ac_examples_test_file
