// The plot viewer's result-file reader: any input is read into curves or
// refused with a reason, and the curves read are those the viewer's count
// finds; the curves' x and y series are then prepared as for a plot.
#include <QString>
#include <QVector>
#include <cstdlib>

#include "fuzz_harness.h"
#include "result_file.h"

namespace {

const char* const path = "results.dat";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_input(path, data, size);
  ResultData r;
  QString refusal;
  if (!readResultFile(path, r, refusal)) {
    if (r.nCurves() != 0 || refusal.isEmpty()) std::abort();
    return 0;
  }
  // Counting past the most curves ends the viewer; below it, count and
  // read follow one rule.
  if (r.nCurves() <= maxMultiCurves) {
    int n = 0;
    int lines[maxMultiCurves] = {};
    countResultCurves(path, n, lines);
    if (n != r.nCurves()) std::abort();
    for (int c = 0; c < n; c++)
      if (lines[c] != r.nLines(c)) std::abort();
  }
  if (r.nColumns == 0) return 0;
  const int nY = r.nColumns;
  QVector<int> index(nY);
  QVector<double> ya(nY, 2.0), yb(nY, -1.0);
  for (int k = 0; k < nY; k++) index[k] = nY - 1 - k;
  for (int c = 0; c < r.nCurves(); c++) {
    QVector<double> X;
    QVector<QVector<double>> Y;
    prepareCurveX(r, c, 0, 1.0, 0.0, X);
    prepareCurveY(r, c, nY, index.data(), ya.data(), yb.data(), Y);
  }
  return 0;
}
