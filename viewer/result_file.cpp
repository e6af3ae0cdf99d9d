#include "result_file.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

// Ends the viewer after a report on a result file that cannot be used.
[[noreturn]] void haltViewer() {
  std::cout.flush();
  std::exit(1);
}

// Closes the curve in progress: its line count becomes the next entry.
void closeCountedCurve(int& nMultiCurves, int* nDataMultiCurve, int& nLines) {
  if (nMultiCurves >= maxMultiCurves) {
    std::cout << "plotClicked1: nMultiCurves=" << nMultiCurves + 1 << " is too large. Halting..."
              << '\n';
    haltViewer();
  }
  nDataMultiCurve[nMultiCurves] = nLines;
  nMultiCurves++;
  nLines = 0;
}

}  // namespace

bool isBlankResultLine(const QString& line) {
  return line.trimmed().isEmpty();
}

void countResultCurves(const QString& path, int& nMultiCurves, int* nDataMultiCurve) {
  nMultiCurves = 0;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    qDebug() << "plotClicked1: Could not open the file" << path << ". Halting...";
    haltViewer();
  }
  QTextStream in(&file);
  int nLines = 0;  // data lines of the curve in progress
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (!isBlankResultLine(line)) {
      nLines++;
    } else if (nLines > 0) {
      closeCountedCurve(nMultiCurves, nDataMultiCurve, nLines);
    }
  }
  if (nLines > 0) closeCountedCurve(nMultiCurves, nDataMultiCurve, nLines);
}

bool readResultFile(const QString& path, ResultData& data, QString& refusal) {
  data.nColumns = 0;
  data.R.clear();
  refusal.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    refusal = "Could not open the output file " + path + ".";
    return false;
  }
  // What is wrong with line n of the file: the request is refused and the
  // data read so far dropped, so no window is built from part of a file.
  auto refuse = [&](int n, const QString& what) {
    refusal = "Output file " + path + ", line " + QString::number(n) + ": " + what;
    data.R.clear();
    return false;
  };
  QTextStream in(&file);
  bool curveOpen = false;  // the last data line belongs to a curve not yet closed
  int nWordsOld = -1;      // numbers on the previous data line; -1 before the first
  for (int n = 1; !in.atEnd(); n++) {
    const QString line = in.readLine().simplified();
    if (line.isEmpty()) {
      curveOpen = false;  // a blank line closes the curve in progress, if any
      continue;
    }
    const QStringList words = line.split(' ');
    const int nWords = words.size();
    if (nWordsOld >= 0 && nWords != nWordsOld) {
      return refuse(n, QString::number(nWords) + " numbers, but " + QString::number(nWordsOld) +
                           " on the data line before.");
    }
    QVector<double> values(nWords);
    for (int j = 0; j < nWords; j++) {
      bool ok = false;
      values[j] = words[j].toDouble(&ok);
      // nan and inf would be plotted as nothing, or spoil every axis range.
      if (!ok || !std::isfinite(values[j]))
        return refuse(n, "\"" + words[j] + "\" is not a finite number.");
    }
    nWordsOld = nWords;
    if (!curveOpen) {
      data.R.append(QVector<QVector<double>>(nWords));
      curveOpen = true;
    }
    QVector<QVector<double>>& curve = data.R.last();
    for (int j = 0; j < nWords; j++) curve[j].append(values[j]);
  }
  data.nColumns = nWordsOld < 0 ? 0 : nWordsOld;
  return true;
}

void prepareCurveX(const ResultData& data, int c, int indexX, double xa, double xb,
                   QVector<double>& X) {
  const QVector<double>& raw = data.R[c][indexX];
  const int n = raw.size();
  X.resize(n);
  for (int r = 0; r < n; r++) X[r] = xa * raw[r] + xb;

  bool flagAscending = true;   // no x smaller than the one before
  bool flagDescending = true;  // no x larger than the one before
  for (int r = 1; r < n; r++) {
    if (X[r] < X[r - 1]) flagAscending = false;
    if (X[r] > X[r - 1]) flagDescending = false;
  }
  std::cout << "flagAscending=" << (flagAscending ? 1 : 0) << '\n';
  std::cout << "flagDescending=" << (flagDescending ? 1 : 0) << '\n';

  // From the last pair to the first, so each comparison sees the values as
  // read: a run of equal x keeps its first value and raises all the others.
  if (flagAscending && n >= 2) {
    for (int r = n - 1; r >= 1; r--) {
      if (X[r] == X[r - 1]) X[r] += 1e-15;
    }
  }
}

void prepareCurveY(const ResultData& data, int c, int nY, const int* indexYVar, const double* ya,
                   const double* yb, QVector<QVector<double>>& Y) {
  const int n = data.nLines(c);
  Y.fill(QVector<double>(n, 0.0), 3 * nY);
  for (int k = 0; k < nY; k++) {
    const QVector<double>& raw = data.R[c][indexYVar[k]];
    for (int r = 0; r < n; r++) Y[k][r] = ya[k] * raw[r] + yb[k];
  }
}
