// The three-phase inverter example end to end: the Fourier amplitudes and
// THD that the run itself writes (its Fourier block over the last 50 Hz
// period, harmonics up to 50) against
// - the closed form of sine PWM: the fundamental of each leg voltage, and
//   of the load's phase voltage, is m Vdc / 2, that of the phase current
//   m Vdc / 2 / |R + j w L|;
// - the ideal PWM computed here: the crossings of each reference with the
//   carrier found by bisection, each leg voltage +-Vdc/2 between them,
//   its Fourier integrals taken exactly over the pieces, the load's phase
//   voltage (2 va - vb - vc) / 3 and each current harmonic the voltage's
//   over |R + j k w L|; their THD over harmonics 2 .. 50;
// - ngspice's fourier of the same circuit (fixtures/inverter_3ph.ref, made
//   from fixtures/inverter_3ph.cir by make_refs.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <regex>
#include <string>
#include <vector>

#include "examples_util.h"

namespace inverter_3ph_test_file {

namespace {

using namespace examples_test;

const double PI = 3.14159265358979323846;
const double M = 0.8, VDC = 400, F = 50, FC = 1050, R = 10, L = 10e-3;
const double T0 = 40e-3, T1 = 60e-3;
const int N_HARM = 50;

// The carrier: -1 at t = 0, rising to 1 in half a period, back in the other.
double carrier(double t) {
  const double tau = std::fmod(t * FC, 1.0);
  return tau < 0.5 ? -1 + 4 * tau : 3 - 4 * tau;
}

double reference(double t, double phase_deg) {
  return M * std::sin(2 * PI * F * t + phase_deg * PI / 180);
}

// Complex Fourier coefficients 0 .. N_HARM (amplitude and phase of each
// harmonic) over [T0, T1] of the leg voltage of the reference of this
// phase: +Vdc/2 while the reference is above the carrier, else -Vdc/2.
std::vector<std::complex<double>> leg_harmonics(double phase_deg) {
  // Edges: one bisection in each half carrier period, where the carrier is
  // a straight line and the reference moves far slower.
  std::vector<double> edges = {T0};
  const double half = 0.5 / FC;
  for (double a = T0; a < T1 - 1e-12; a += half) {
    double lo = a, hi = std::min(a + half, T1);
    auto diff = [&](double t) { return reference(t, phase_deg) - carrier(t); };
    // Evaluated just inside the segment, so that its corners stay out.
    const double e = 1e-13;
    double flo = diff(lo + e);
    const double fhi = diff(hi - e);
    if ((flo > 0) == (fhi > 0)) continue;
    lo += e;
    hi -= e;
    for (int k = 0; k < 200 && hi - lo > 1e-16; k++) {
      const double mid = 0.5 * (lo + hi);
      const double fm = diff(mid);
      if ((fm > 0) == (flo > 0)) {
        lo = mid;
        flo = fm;
      } else {
        hi = mid;
      }
    }
    edges.push_back(0.5 * (lo + hi));
  }
  edges.push_back(T1);
  const double w = 2 * PI * F, period = T1 - T0;
  std::vector<std::complex<double>> c(N_HARM + 1);
  for (size_t p = 0; p + 1 < edges.size(); p++) {
    const double a = edges[p], b = edges[p + 1], mid = 0.5 * (a + b);
    const double v = reference(mid, phase_deg) > carrier(mid) ? VDC / 2 : -VDC / 2;
    c[0] += v * (b - a) / period;
    for (int k = 1; k <= N_HARM; k++) {
      // (2 / T) times the integral of v exp(-j k w t) over [a, b].
      const std::complex<double> j(0, 1);
      c[k] += 2 / period * v * (std::exp(-j * (k * w * b)) - std::exp(-j * (k * w * a))) /
              (-j * (k * w));
    }
  }
  return c;
}

// THD in per cent over harmonics 2 .. N_HARM of the amplitudes a[0 .. N_HARM].
double thd(const std::vector<double>& a) {
  double s = 0;
  for (int k = 2; k <= N_HARM; k++) s += a[k] * a[k];
  return 100 * std::sqrt(s) / a[1];
}

TEST(Inverter3ph, FourierLinesAgainstSinePwm) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("inverter_3ph"));
  ASSERT_TRUE(r.ok()) << r.log();

  // The run's amplitude lines: the rows at whole harmonics, columns va van
  // ia ib ic.
  std::vector<std::vector<double>> amp;
  for (const std::vector<double>& row : read_rows(rf.path() + "/run/inv_four.dat")) {
    ASSERT_EQ(row.size(), 6u);
    if (std::fabs(row[0] - std::round(row[0])) < 1e-6) {
      ASSERT_EQ(std::lround(row[0]), static_cast<long>(amp.size()));
      amp.push_back(std::vector<double>(row.begin() + 1, row.end()));
    }
  }
  ASSERT_EQ(amp.size(), static_cast<size_t>(N_HARM + 1));
  auto column = [&](int c) {
    std::vector<double> a;
    for (const std::vector<double>& h : amp) a.push_back(h[c]);
    return a;
  };
  // The THD lines the run prints, one per variable.
  std::vector<double> printed(5, NAN);
  const std::regex line("file no=1 variable no=([0-9]) thd \\(%\\)=([0-9.eE+-]+)");
  const std::string out = r.torvel.output;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
    printed[std::stoi((*it)[1])] = std::stod((*it)[2]);

  // Ideal PWM: legs, the load's phase voltage, the phase-a current.
  const std::vector<std::complex<double>> la = leg_harmonics(0), lb = leg_harmonics(-120),
                                          lc = leg_harmonics(120);
  std::vector<double> ideal_va(N_HARM + 1), ideal_van(N_HARM + 1), ideal_ia(N_HARM + 1);
  for (int k = 0; k <= N_HARM; k++) {
    const std::complex<double> van = (2.0 * la[k] - lb[k] - lc[k]) / 3.0;
    ideal_va[k] = std::abs(la[k]);
    ideal_van[k] = std::abs(van);
    ideal_ia[k] = std::abs(van / std::complex<double>(R, k * 2 * PI * F * L));
  }

  // Fundamentals. The closed form holds for the ideal PWM to far below the
  // tolerances (the carrier's side bands reach harmonic 1 only through
  // Bessel functions of order 20); the switches' 1 mOhm carries 15 A, 15 mV
  // of 160 V, and the comparators place each edge within their 1 ns margin.
  // Held to 0.05 %.
  const double v1 = M * VDC / 2, i1 = v1 / std::abs(std::complex<double>(R, 2 * PI * F * L));
  EXPECT_NEAR(ideal_va[1], v1, 1e-6 * v1);
  for (int c = 0; c < 2; c++) EXPECT_NEAR(amp[1][c], v1, 5e-4 * v1) << "column " << c;
  for (int c = 2; c < 5; c++) EXPECT_NEAR(amp[1][c], i1, 5e-4 * i1) << "column " << c;

  // Harmonics and THD against the ideal PWM. The leg voltage's largest
  // harmonics (the carrier at 21, its side bands at 19, 23, 40, 44, ...) are
  // tens of volts; an edge misplaced by 1 ns moves any harmonic by some
  // 400 V * 1 ns * 2 / 20 ms = 40 uV; the quadrature of the run's Fourier
  // sums (trapezoids of 1 us on harmonics of at most 2.5 kHz) errs by some
  // 1e-5 relative. The current's harmonics also carry the load's start from
  // rest (L/R = 1 ms, 40 time constants before the window: nothing). Each
  // harmonic is held to 0.05 % of the fundamental, the THD to 0.5 % of its
  // value.
  const std::vector<double> va = column(0), van = column(1), ia = column(2);
  for (int k = 2; k <= N_HARM; k++) {
    EXPECT_NEAR(va[k], ideal_va[k], 5e-4 * v1) << "va harmonic " << k;
    EXPECT_NEAR(van[k], ideal_van[k], 5e-4 * v1) << "van harmonic " << k;
    EXPECT_NEAR(ia[k], ideal_ia[k], 5e-4 * i1) << "ia harmonic " << k;
  }
  const double thd_va = thd(ideal_va), thd_van = thd(ideal_van), thd_ia = thd(ideal_ia);
  EXPECT_NEAR(thd(va), thd_va, 5e-3 * thd_va);
  EXPECT_NEAR(thd(van), thd_van, 5e-3 * thd_van);
  EXPECT_NEAR(thd(ia), thd_ia, 5e-3 * thd_ia);
  // The printed THD is that of the written amplitudes (printed to 4 digits).
  EXPECT_NEAR(printed[0], thd(va), 1e-3 * thd(va));
  EXPECT_NEAR(printed[1], thd(van), 1e-3 * thd(van));
  EXPECT_NEAR(printed[2], thd(ia), 1e-3 * thd(ia));

  // ngspice: its switches turn at the first time point past a crossing, at
  // most 0.1 us late, and it interpolates its Fourier grid; its
  // fundamentals are within 0.02 % of m Vdc / 2. Its THD (2 .. 50) is held
  // to 2 % of the value, the fundamentals to 0.05 %.
  const rows ref = read_rows(fixture("inverter_3ph.ref"));
  ASSERT_EQ(ref.size(), static_cast<size_t>(N_HARM + 1));
  std::vector<double> ng_va, ng_van, ng_ia;
  for (const std::vector<double>& row : ref) {
    ASSERT_EQ(row.size(), 4u);
    ng_va.push_back(row[1]);
    ng_van.push_back(row[2]);
    ng_ia.push_back(row[3]);
  }
  EXPECT_NEAR(va[1], ng_va[1], 5e-4 * v1);
  EXPECT_NEAR(van[1], ng_van[1], 5e-4 * v1);
  EXPECT_NEAR(ia[1], ng_ia[1], 5e-4 * i1);
  EXPECT_NEAR(thd(va), thd(ng_va), 0.02 * thd(ng_va));
  EXPECT_NEAR(thd(van), thd(ng_van), 0.02 * thd(ng_van));
  EXPECT_NEAR(thd(ia), thd(ng_ia), 0.02 * thd(ng_ia));

  std::cout << "inverter: fundamentals " << va[1] << " V, " << van[1] << " V, " << ia[1]
            << " A (closed form " << v1 << " V, " << i1 << " A); THD va " << thd(va) << " % (ideal "
            << thd_va << ", ngspice " << thd(ng_va) << "), van " << thd(van) << " % (ideal "
            << thd_van << ", ngspice " << thd(ng_van) << "), ia " << thd(ia) << " % (ideal "
            << thd_ia << ", ngspice " << thd(ng_ia) << ")" << '\n';
}

}  // namespace

}  // namespace inverter_3ph_test_file
