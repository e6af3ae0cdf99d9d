// Reading a simulator result file into curves, and preparing the scaled x and
// y series of one curve for plotting.
//
// A result file holds lines of numbers separated by white space. A line that
// is empty or white space only is a blank line; every other line is a data
// line. A curve is a run of consecutive data lines: the simulator writes one
// blank line between the curves of a parameter sweep. Blank lines before the
// first data line, runs of blank lines and a blank line at the end make no
// extra curve. Counting (before a plot) and reading (when the window is
// built) use this same rule.
#ifndef VIEWER_RESULT_FILE_H
#define VIEWER_RESULT_FILE_H

#include <QString>
#include <QVector>

// Most curves a result file may hold.
constexpr int maxMultiCurves = 20;

// True for a line that separates curves: empty or white space only.
bool isBlankResultLine(const QString& line);

// Counts the curves of the result file at path and the data lines of each
// (nDataMultiCurve has room for maxMultiCurves entries). A file that cannot
// be opened, or a curve past the maxMultiCurves-th, ends the program with
// exit status 1.
void countResultCurves(const QString& path, int& nMultiCurves, int* nDataMultiCurve);

// A result file read whole in one pass, so that the curve arrays always match
// the data actually read.
class ResultData {
 public:
  int nColumns = 0;                     // m: numbers on every data line (0: no data line)
  QVector<QVector<QVector<double>>> R;  // R[c][j][r]: curve c, column j, line r of the curve

  int nCurves() const { return R.size(); }
  // Data lines of curve c.
  int nLines(int c) const { return R[c].isEmpty() ? 0 : R[c][0].size(); }
};

// Reads the result file at path into data. A file that cannot be opened, a
// word that is no finite number (a header, a line cut short while the
// simulator writes, "nan", "inf") and a data line whose count of numbers
// differs from the data line before refuse the file: false, data empty, and
// refusal names the file and the line.
bool readResultFile(const QString& path, ResultData& data, QString& refusal);

// X of curve c: xa * R[c][indexX][r] + xb for every line r. When no x value
// falls, every x equal to the one before is raised by 1e-15 (so the plot
// keeps a vertical step as two points). Prints the flagAscending and
// flagDescending traces. indexX must lie below data.nColumns.
void prepareCurveX(const ResultData& data, int c, int indexX, double xa, double xb,
                   QVector<double>& X);

// Y of curve c: 3 nY series of the curve's length. Series k < nY is
// ya[k] * R[c][indexYVar[k]][r] + yb[k]; series nY + k (mean) and 2 nY + k
// (RMS) are sized and zeroed for the caller to fill. Every indexYVar[k] must
// lie below data.nColumns.
void prepareCurveY(const ResultData& data, int c, int nY, const int* indexYVar, const double* ya,
                   const double* yb, QVector<QVector<double>>& Y);

#endif
