// Mean, RMS, Fourier coefficients and THD of a sampled curve over a time
// window, against values worked out by hand or in closed form.
#include <QDir>
#include <QObject>
#include <QTest>
#include <QVector>

#include <cmath>

#include "viewer_test_support.h"
#include "waveform_analysis.h"

namespace {

const double pi = std::acos(-1.0);

struct Curve {
  QVector<double> x, y;
};

// n + 1 samples of f over [t0, t0 + T].
template <class F>
Curve sampled(F f, double t0, double T, int n) {
  Curve c;
  for (int i = 0; i <= n; i++) {
    const double t = t0 + T * i / n;
    c.x.append(t);
    c.y.append(f(t));
  }
  return c;
}

struct Fourier {
  double omega[maxFourierHarmonics], coef[maxFourierHarmonics], a[maxFourierHarmonics],
      b[maxFourierHarmonics], amp[maxFourierHarmonics];
  double thd = 0.0;
  void run(const Curve& c, double tStart, double tEnd, int N) {
    getFourier(c.x, c.y, tStart, tEnd, N, omega, coef, a, b, amp, thd);
  }
};

bool near(double v, double expected, double tol) {
  return std::fabs(v - expected) <= tol;
}

#define CHECK_NEAR(v, expected, tol)                                                \
  QVERIFY2(near((v), (expected), (tol)), qPrintable(QString("%1 = %2, expected %3") \
                                                        .arg(#v)                    \
                                                        .arg((v), 0, 'g', 17)       \
                                                        .arg((expected), 0, 'g', 17)))

// The progress lines, printed in a child so that they can be read.
viewer_test::ScenarioRegistrar meanTrace("meanTrace", [] {
  double mean, rms;
  getMeanRMS({0, 1, 2}, {0, 1, 2}, 0, 2.5, mean, rms);
  return 0;
});
viewer_test::ScenarioRegistrar fourierTrace("fourierTrace", [] {
  Fourier f;
  f.run(Curve{{0, 1}, {1, 1}}, 0, 1, 2);
  return 0;
});

}  // namespace

Q_DECLARE_METATYPE(Curve)

class AnalysisTest : public QObject {
  Q_OBJECT

 private slots:
  void meanAndRmsOfKnownWindows_data() {
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<double>("tStart");
    QTest::addColumn<double>("tEnd");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("rms");
    // y = x sampled at 0, 1, 2: S1 = 0.5 + 1.5, S2 = 0.5 (0 + 1) + 0.5 (1 + 4).
    QTest::newRow("ramp of three samples")
        << Curve{{0, 1, 2}, {0, 1, 2}} << 0.0 << 2.0 << 1.0 << std::sqrt(1.5);
    QTest::newRow("negative constant")
        << Curve{{0, 1, 3}, {-3, -3, -3}} << 0.0 << 3.0 << -3.0 << 3.0;
    // The integral stops at the last sample but is divided by the whole window.
    QTest::newRow("window beyond the data")
        << Curve{{0, 0.5, 1}, {1, 1, 1}} << 0.0 << 2.0 << 0.5 << std::sqrt(0.5);
    QTest::newRow("window before the data")
        << Curve{{1, 2}, {1, 1}} << 0.0 << 2.0 << 0.5 << std::sqrt(0.5);
    // Both limits cut intervals: [0.5, 1] and [1, 1.5] with interpolated
    // ends; S2 = 0.25 (0.25 + 1) + 0.25 (1 + 2.25).
    QTest::newRow("limits inside intervals")
        << Curve{{0, 1, 2}, {0, 1, 2}} << 0.5 << 1.5 << 1.0 << std::sqrt(1.125);
    // Trapezoid between y(2) = 2 and y(4) = 4 only: S1 = 6, S2 = 4 + 16.
    QTest::newRow("window inside one interval")
        << Curve{{0, 10}, {0, 10}} << 2.0 << 4.0 << 3.0 << std::sqrt(10.0);
    // The zero-width interval [1, 1] adds nothing: S1 = 1 + 3, S2 = 1 + 13.
    QTest::newRow("repeated time")
        << Curve{{0, 1, 1, 2}, {1, 1, 5, 1}} << 0.0 << 2.0 << 2.0 << std::sqrt(7.0);
    // Intervals [0, 2] (+2), [2, 1] (-1: it starts inside) and [1, 2] (+1).
    QTest::newRow("falling time") << Curve{{0, 2, 1, 2}, {1, 1, 1, 1}} << 0.0 << 2.0 << 1.0 << 1.0;
    QTest::newRow("one sample") << Curve{{0.5}, {4}} << 0.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("all samples outside") << Curve{{3, 4}, {1, 1}} << 0.0 << 2.0 << 0.0 << 0.0;
  }

  void meanAndRmsOfKnownWindows() {
    QFETCH(Curve, curve);
    QFETCH(double, tStart);
    QFETCH(double, tEnd);
    QFETCH(double, mean);
    QFETCH(double, rms);
    double m = -99, r = -99;
    getMeanRMS(curve.x, curve.y, tStart, tEnd, m, r);
    CHECK_NEAR(m, mean, 1e-12);
    CHECK_NEAR(r, rms, 1e-12);
  }

  void meanAndRmsOfASine() {
    Curve c = sampled([](double t) { return std::sin(2 * pi * t / 0.02); }, 0, 0.02, 2000);
    double mean, rms;
    getMeanRMS(c.x, c.y, 0, 0.02, mean, rms);
    CHECK_NEAR(mean, 0.0, 1e-9);
    CHECK_NEAR(rms, std::sqrt(0.5), 1e-9);
  }

  void twoHarmonicSignalHasFiftyPercentTHD() {
    const double T = 0.02;
    Curve c = sampled(
        [&](double t) {
          return 0.25 + std::sin(2 * pi * t / T) + 0.5 * std::sin(3 * 2 * pi * t / T);
        },
        0, T, 4000);
    Fourier f;
    f.run(c, 0, T, 20);
    CHECK_NEAR(f.thd, 0.5, 1e-6);
    CHECK_NEAR(f.coef[0], 0.25, 1e-6);
    CHECK_NEAR(f.amp[0], 0.5, 1e-6);  // the DC amplitude is twice its coefficient
    CHECK_NEAR(f.coef[1], 1.0, 1e-6);
    CHECK_NEAR(f.coef[2], 0.0, 1e-6);
    CHECK_NEAR(f.coef[3], 0.5, 1e-6);
    for (int k = 4; k < 20; k++) CHECK_NEAR(f.coef[k], 0.0, 1e-6);
    CHECK_NEAR(f.omega[1], 2 * 3.14159265359 / T, 1e-9);
  }

  // One period that does not start at 0: the phase is taken against the
  // absolute time, so only the split between a and b moves.
  void shiftedWindowKeepsTheAmplitude() {
    Curve c = sampled([](double t) { return 2 * std::cos(2 * pi * t); }, 0, 3.0, 6000);
    Fourier f;
    f.run(c, 1.25, 2.25, 5);
    CHECK_NEAR(f.coef[1], 2.0, 1e-6);
    CHECK_NEAR(f.coef[0], 0.0, 1e-6);
    CHECK_NEAR(f.thd, 0.0, 1e-6);
  }

  void negativeMeanGivesPositiveDCCoefficient() {
    Fourier f;
    f.run(Curve{{0, 1, 2}, {-3, -3, -3}}, 0, 2, 3);
    CHECK_NEAR(f.a[0], -6.0, 1e-12);
    CHECK_NEAR(f.coef[0], 3.0, 1e-12);
  }

  // Half the window holds no data: the DC coefficient halves too.
  void windowBeyondTheDataHalvesTheDCCoefficient() {
    Fourier f;
    f.run(Curve{{0, 1}, {2, 2}}, 0, 2, 2);
    CHECK_NEAR(f.coef[0], 1.0, 1e-12);
  }

  void withoutTheFundamentalTHDIsNotANumber() {
    Curve c = sampled([](double t) { return std::sin(2 * pi * t); }, 0, 1, 100);
    Fourier f;
    f.amp[1] = 1.0;  // what an earlier request might have left
    f.run(c, 0, 1, 1);
    QVERIFY(std::isnan(f.thd));

    // No sample in the window: every amplitude 0, so the THD is 0/0.
    f.run(Curve{{5, 6}, {1, 1}}, 0, 1, 4);
    for (int k = 0; k < 4; k++) QCOMPARE(f.amp[k], 0.0);
    QVERIFY(std::isnan(f.thd));
  }

  void progressLines() {
    viewer_test::ChildResult r = viewer_test::runScenario("meanTrace", QDir::currentPath());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("getMeanRMS: n=3\ngetMeanRMS: period=2.5\n"));
    r = viewer_test::runScenario("fourierTrace", QDir::currentPath());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("getFourier: period=1\ngetFourier: n=2\n"));
  }
};

VIEWER_TEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
