// Counting the curves of a result file, reading it into curves and preparing
// the scaled x and y series of a curve.
#include <QDebug>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <vector>

#include "result_file.h"
#include "viewer_test_support.h"

namespace {

struct Counted {
  int n = -1;
  int lines[maxMultiCurves] = {};
  QVector<int> list() const { return QVector<int>(lines, lines + n); }
};

Counted count(const QString& path) {
  Counted c;
  countResultCurves(path, c.n, c.lines);
  return c;
}

ResultData read(const QString& path) {
  ResultData d;
  QString refusal;
  if (!readResultFile(path, d, refusal)) qWarning() << refusal;
  return d;
}

// The refusal of a file that cannot be read; empty when it was read.
QString refusalOf(const QString& path) {
  ResultData d;
  QString refusal;
  const bool ok = readResultFile(path, d, refusal);
  if (!ok && d.nCurves() != 0) return "data kept after a refusal";
  return refusal;
}

QVector<int> lineCounts(const ResultData& d) {
  QVector<int> v;
  for (int c = 0; c < d.nCurves(); c++) v.append(d.nLines(c));
  return v;
}

QString curves(int n) {
  QString s;
  for (int i = 0; i < n; i++) s += QString::number(i) + " 1\n\n";
  return s;
}

// Scenarios that end the program, run in a child in the test's folder.
viewer_test::ScenarioRegistrar s1("countMissing", [] {
  count("none.dat");
  return 0;
});
viewer_test::ScenarioRegistrar s5("curves20", [] { return count("c20.dat").n; });
viewer_test::ScenarioRegistrar s6("curves21", [] {
  count("c21.dat");
  return 0;
});

}  // namespace

class ResultFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
  void write(const QString& name, const QString& text) const {
    viewer_test::writeFile(path(name), text);
  }

 private slots:
  // Three curves of a sweep: blank lines before the first, a run of two
  // between curves, a white-space line and a blank line at the end, tabs and
  // runs of blanks between numbers.
  void countAndReadSplitCurvesAlike() {
    write("sweep.dat",
          "\n"
          "   \n"
          " 1.000000e+00  2.000000e+00 \n"
          " 2.000000e+00\t3.000000e+00 \n"
          " \n"
          "\n"
          " 1.000000e+00   4.000000e+00 \n"
          " 2.000000e+00 5.000000e+00 \n"
          " 3.000000e+00 6.000000e+00 \n"
          " \n"
          "7 8 \n"
          "\t\n"
          "\n");
    QCOMPARE(count(path("sweep.dat")).list(), (QVector<int>{2, 3, 1}));
    ResultData d = read(path("sweep.dat"));
    QCOMPARE(d.nColumns, 2);
    QCOMPARE(lineCounts(d), (QVector<int>{2, 3, 1}));
    QCOMPARE(d.R[0][1], (QVector<double>{2, 3}));
    QCOMPARE(d.R[1][0], (QVector<double>{1, 2, 3}));
    QCOMPARE(d.R[1][1], (QVector<double>{4, 5, 6}));
    QCOMPARE(d.R[2][0], (QVector<double>{7}));
  }

  void simulatorForms() {
    // A Fourier block: three lines per harmonic, no blank after the last value.
    write("four.dat",
          "-1.000000e-04  0.000000e+00  0.000000e+00\n"
          " 0.000000e+00  2.500000e-01  1.000000e+00\n"
          " 1.000000e-04 0 0\n"
          " 9.999000e-01 0 0\n"
          " 1.000000e+00  1.000000e+00  5.000000e-01\n"
          " 1.000100e+00 0 0\n");
    ResultData d = read(path("four.dat"));
    QCOMPARE(d.nColumns, 3);
    QCOMPARE(lineCounts(d), QVector<int>{6});
    QCOMPARE(d.R[0][0][0], -1e-4);
    QCOMPARE(d.R[0][1][4], 1.0);
    QCOMPARE(d.R[0][2][1], 1.0);

    // A post-processing file: one line, shown as a table.
    write("one.dat", " 0 1.500000e+00 -2.000000e-03 \n");
    QCOMPARE(count(path("one.dat")).list(), QVector<int>{1});
    d = read(path("one.dat"));
    QCOMPARE(d.nColumns, 3);
    QCOMPARE(d.R[0][2][0], -2e-3);

    // Nothing but blank lines: no curve at all.
    write("blank.dat", "\n  \n\t\n");
    QCOMPARE(count(path("blank.dat")).n, 0);
    d = read(path("blank.dat"));
    QCOMPARE(d.nCurves(), 0);
    QCOMPARE(d.nColumns, 0);
  }

  // The window is built from a read of its own: a file that grew after its
  // curves were counted yields all its lines and never writes past the count.
  void readFollowsTheFileNotAnEarlierCount() {
    write("t.dat", "0 1\n1 2\n");
    QCOMPARE(count(path("t.dat")).list(), QVector<int>{2});
    write("t.dat", "0 1\n1 2\n2 3\n3 4\n\n0 5\n1 6\n");
    ResultData d = read(path("t.dat"));
    QCOMPARE(lineCounts(d), (QVector<int>{4, 2}));
    QCOMPARE(d.R[1][1], (QVector<double>{5, 6}));
  }

  void twentyCurvesAtMost() {
    write("c20.dat", curves(20));
    write("c21.dat", curves(21));
    viewer_test::ChildResult r = viewer_test::runScenario("curves20", dir.path());
    QCOMPARE(r.exitCode, 20);
    r = viewer_test::runScenario("curves21", dir.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString("plotClicked1: nMultiCurves=21 is too large. Halting...\n"));
  }

  void badFilesEndTheProgram() {
    viewer_test::ChildResult r = viewer_test::runScenario("countMissing", dir.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    // Qt may add its own start-up warnings to standard error.
    QVERIFY2(r.err.contains("plotClicked1: Could not open the file \"none.dat\" . Halting...\n"),
             qPrintable(r.err));
  }

  // A file the window cannot be built from is refused, naming the file and
  // the line; the caller keeps running.
  void badFilesAreRefused() {
    write("word.dat", "0 1\n1.0e-3 abc\n");
    write("cols.dat", "0 1 2\n\n1 2\n");
    write("good.dat", "0 1\n\n1 2\n");
    QCOMPARE(refusalOf(path("none.dat")),
             "Could not open the output file " + path("none.dat") + ".");
    QCOMPARE(refusalOf(path("word.dat")),
             "Output file " + path("word.dat") + ", line 2: \"abc\" is not a finite number.");
    // The column count is compared across the blank line as well.
    QCOMPARE(
        refusalOf(path("cols.dat")),
        "Output file " + path("cols.dat") + ", line 3: 2 numbers, but 3 on the data line before.");
    QCOMPARE(refusalOf(path("good.dat")), QString());
  }

  void curvePreparation() {
    ResultData d;
    d.nColumns = 3;
    d.R = {{{0, 1, 1, 1, 2}, {1, 2, 3, 4, 5}, {-1, -2, -3, -4, -5}}};
    QVector<double> X;
    prepareCurveX(d, 0, 0, 1.0, 0.0, X);
    // A run of three equal times keeps the first and raises the others alike.
    QCOMPARE(X, (QVector<double>{0, 1, 1 + 1e-15, 1 + 1e-15, 2}));
    QVERIFY(X[2] > X[1]);

    prepareCurveX(d, 0, 1, 2.0, 1.0, X);
    QCOMPARE(X, (QVector<double>{3, 5, 7, 9, 11}));

    // A falling series is left as it is, equal neighbours included.
    d.R[0][2] = {3, 3, 2, 2, 1};
    prepareCurveX(d, 0, 2, 1.0, 0.0, X);
    QCOMPARE(X, (QVector<double>{3, 3, 2, 2, 1}));

    int indexYVar[2] = {2, 1};
    double ya[2] = {-1.0, 1.0}, yb[2] = {0.5, 0.0};
    QVector<QVector<double>> Y;
    prepareCurveY(d, 0, 2, indexYVar, ya, yb, Y);
    QCOMPARE(Y.size(), 6);
    QCOMPARE(Y[0], (QVector<double>{-2.5, -2.5, -1.5, -1.5, -0.5}));
    QCOMPARE(Y[1], (QVector<double>{1, 2, 3, 4, 5}));
    for (int s = 2; s < 6; s++) QCOMPARE(Y[s], QVector<double>(5, 0.0));
  }
};

VIEWER_TEST_MAIN(ResultFileTest)
#include "result_file_test.moc"
