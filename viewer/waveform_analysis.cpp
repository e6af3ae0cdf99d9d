#include "waveform_analysis.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace {

// The pi of the harmonic frequencies, kept at the decimal the viewer has
// always used so that its coefficients stay comparable between versions.
constexpr double piFourier = 3.14159265359;

// One trapezoid of the windowed integration: the sub-interval [u, v] of a
// sample interval with the curve values yu, yv at its ends.
struct Trapezoid {
  double u, v;    // ends of the sub-interval (units of x)
  double yu, yv;  // curve values at u and v (units of y)
};

double interpolate(double x0, double y0, double x1, double y1, double t) {
  return y0 + (y1 - y0) / (x1 - x0) * (t - x0);
}

// Cuts the interval [x0, x1] to the window. The cases are tested in this
// order so that a sample lying exactly on a limit counts as inside and no
// interpolation divides by a zero-width interval. Returns false when the
// interval adds nothing.
bool clipInterval(double x0, double y0, double x1, double y1, double tStart, double tEnd,
                  Trapezoid& t) {
  if (x0 > tEnd) return false;
  if (x0 >= tStart && x1 <= tEnd) {
    t = {x0, x1, y0, y1};
    return true;
  }
  if (x0 >= tStart && x1 > tEnd) {
    t = {x0, tEnd, y0, interpolate(x0, y0, x1, y1, tEnd)};
    return true;
  }
  if (x0 < tStart && tStart < x1) {
    t.u = tStart;
    t.yu = interpolate(x0, y0, x1, y1, tStart);
    if (x1 > tEnd) {
      t.v = tEnd;
      t.yv = interpolate(x0, y0, x1, y1, tEnd);
    } else {
      t.v = x1;
      t.yv = y1;
    }
    return true;
  }
  return false;  // x1 <= tStart
}

// Number of usable samples: x and y are expected to be of equal length.
int sampleCount(const QVector<double>& x, const QVector<double>& y) {
  return std::min(x.size(), y.size());
}

}  // namespace

void getMeanRMS(const QVector<double>& x, const QVector<double>& y, double const& tStart,
                double const& tEnd, double& mean, double& rms) {
  const int n = sampleCount(x, y);
  const double period = tEnd - tStart;
  std::cout << "getMeanRMS: n=" << n << '\n';
  std::cout << "getMeanRMS: period=" << period << '\n';

  double s1 = 0.0;  // integral of y over the window
  double s2 = 0.0;  // integral of y^2 over the window
  for (int i = 1; i < n; i++) {
    Trapezoid t;
    if (!clipInterval(x[i - 1], y[i - 1], x[i], y[i], tStart, tEnd, t)) continue;
    const double h = t.v - t.u;
    s1 += 0.5 * h * (t.yu + t.yv);
    s2 += 0.5 * h * (t.yu * t.yu + t.yv * t.yv);
  }
  mean = s1 / period;
  rms = std::sqrt(s2 / period);
}

void getFourier(const QVector<double>& x, const QVector<double>& y, double const& tStart,
                double const& tEnd, int const& N, double* omega, double* fourierCoef, double* a,
                double* b, double* amp, double& thd) {
  const int n = sampleCount(x, y);
  const double period = tEnd - tStart;
  std::cout << "getFourier: period=" << period << '\n';
  std::cout << "getFourier: n=" << n << '\n';

  for (int k = 0; k < N; k++) {
    a[k] = 0.0;
    b[k] = 0.0;
    omega[k] = 2.0 * k * piFourier / period;
  }
  for (int i = 1; i < n; i++) {
    Trapezoid t;
    if (!clipInterval(x[i - 1], y[i - 1], x[i], y[i], tStart, tEnd, t)) continue;
    const double h = t.v - t.u;
    // The phase is taken against the absolute x, not against tStart.
    for (int k = 0; k < N; k++) {
      a[k] += 0.5 * h * (t.yu * std::cos(omega[k] * t.u) + t.yv * std::cos(omega[k] * t.v));
      b[k] += 0.5 * h * (t.yu * std::sin(omega[k] * t.u) + t.yv * std::sin(omega[k] * t.v));
    }
  }
  for (int k = 0; k < N; k++) amp[k] = std::sqrt(a[k] * a[k] + b[k] * b[k]) / (0.5 * period);

  if (N < minFourierHarmonics) {
    // Without the fundamental there is nothing to relate the harmonics to;
    // never fall back on an amplitude left by an earlier request.
    thd = std::numeric_limits<double>::quiet_NaN();
  } else {
    double sum = 0.0;
    for (int k = 2; k < N; k++) sum += amp[k] * amp[k];
    thd = std::sqrt(sum) / amp[1];
  }

  for (int k = 0; k < N; k++) fourierCoef[k] = (k == 0) ? 0.5 * amp[0] : amp[k];
}
