// Mean, RMS and Fourier analysis of one sampled curve y(x) over a time
// window [tStart, tEnd]. Both routines integrate sample interval by sample
// interval with the trapezoid rule, cutting the intervals that hold a window
// limit at that limit (y interpolated linearly), and divide by the window
// length T = tEnd - tStart, not by the span the samples actually cover.
#ifndef VIEWER_WAVEFORM_ANALYSIS_H
#define VIEWER_WAVEFORM_ANALYSIS_H

#include <QVector>

// Most harmonics a Fourier request may ask for: the dialog's result arrays
// hold this many entries.
constexpr int maxFourierHarmonics = 50;

// Fewest harmonics that give a THD: it needs the fundamental (harmonic 1).
constexpr int minFourierHarmonics = 2;

// Writes the mean and the RMS value of y over [tStart, tEnd]. Both are 0 when
// fewer than two samples are given or no interval meets the window.
void getMeanRMS(const QVector<double>& x, const QVector<double>& y, double const& tStart,
                double const& tEnd, double& mean, double& rms);

// Writes, for harmonics k = 0 .. N-1, omega[k] = 2 k pi / T, the cosine and
// sine integrals a[k], b[k], the amplitude amp[k] = |(a, b)| / (T/2) and the
// shown coefficient fourierCoef[k] (amp[0]/2 for k = 0, so the magnitude of the
// mean). thd = sqrt(sum amp[k]^2, k = 2 .. N-1) / amp[1], as a fraction; it is
// NaN when N < 2, since the fundamental is then not computed. Each array
// holds at least N entries.
void getFourier(const QVector<double>& x, const QVector<double>& y, double const& tStart,
                double const& tEnd, int const& N, double* omega, double* fourierCoef, double* a,
                double* b, double* amp, double& thd);

#endif
