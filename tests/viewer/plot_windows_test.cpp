// "Plot" and "Replot" on result files written here: the request checks, the
// graph windows (titles, places, graphs and point counts, axes, legends),
// mean/RMS lines, Fourier spectra, tables of one-line files, window slots,
// and the refusals that leave the viewer running.
#include <QDir>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "plot_dialog.h"
#include "viewer_test_support.h"

using viewer_test::BoxSeen;
using viewer_test::InputSeen;

namespace {

const double pi = std::acos(-1.0);
const double period = 0.02;  // of the transient file's signal
const int nSteps = 400;      // time steps of the transient file

// One result line as the simulator writes it.
QString resultLine(const QVector<double>& values) {
  QString line;
  for (double v : values) line += QString::asprintf("%13.6e ", v);
  return line + "\n";
}

// v_out = sin + 0.5 sin(3x) over one period (THD 50 %), i_l a ramp 0 .. 1.
QString transientFile() {
  QString s;
  for (int i = 0; i <= nSteps; i++) {
    const double t = period * i / nSteps;
    const double w = 2 * pi * t / period;
    s += resultLine({t, std::sin(w) + 0.5 * std::sin(3 * w), t / period});
  }
  return s;
}

// Three sweep curves of 3, 4 and 2 points, one blank line between them.
QString sweepFile() {
  QString s;
  const int points[] = {3, 4, 2};
  for (int c = 0; c < 3; c++) {
    if (c > 0) s += " \n";
    for (int i = 0; i < points[c]; i++) s += resultLine({double(i), double(c * 10 + i)});
  }
  return s;
}

// A Fourier block file: three lines per harmonic k = 0 .. 2, no blank after
// the last number.
QString fourierFile() {
  const double amp[] = {0.5, 1.0, 0.25};
  QString s;
  for (int k = 0; k < 3; k++) {
    s += QString::asprintf("%13.6e %13.6e\n", k - 1e-4, 0.0);
    s += QString::asprintf("%13.6e %13.6e\n", double(k), amp[k]);
    s += QString::asprintf("%13.6e %13.6e\n", k + 1e-4, 0.0);
  }
  return s;
}

const char* circuitFile =
    "buck converter\n"
    "begin_circuit\n"
    "end_circuit\n"
    "begin_solve\n"
    "solve_type=trns\n"
    "begin_output\n"
    "filename=tran.dat\n"
    "variables: v_out i_l\n"
    "end_output\n"
    "begin_output\n"
    "filename=four.dat fourier=yes\n"
    "variables: v_out\n"
    "end_output\n"
    "begin_output\n"
    "filename=one.dat\n"
    "variables: a b c\n"
    "end_output\n"
    "end_solve\n"
    "begin_solve\n"
    "solve_type=dc\n"
    "begin_output\n"
    "filename=sweep.dat\n"
    "variables: v_in v_out\n"
    "end_output\n"
    "begin_output\n"
    "filename=cols.dat\n"
    "variables: p q r\n"
    "end_output\n"
    "end_solve\n"
    "end_cf\n";

// Output blocks of the circuit file, in order.
enum { TRAN, FOUR, ONE, SWEEP, COLS };

// The y rows to check, each on the left (L) or the right (R) axis.
struct Y {
  int row;
  bool right;
};

// A Plot of the sweep file in a child started in the test's folder, for its
// trace lines on standard output.
viewer_test::ScenarioRegistrar sweepTrace("sweepTrace", [] {
  TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
  d.takeOutputDirectory(QDir::current().filePath("Output"));
  d.takeProjectFile(QDir::current().filePath("TorvelGUIProjects/buck.tvproj"));
  QMetaObject::invokeMethod(&d, "selectVariablesClicked");
  std::cout << "--- plot" << std::endl;
  QMetaObject::invokeMethod(&d, "outFileClicked", Q_ARG(int, int(SWEEP)));
  d.xRadio[0]->setChecked(true);
  d.yCheckBox[1]->setChecked(true);
  QMetaObject::invokeMethod(&d, "plotClicked");
  delete d.graphWindow[0];
  return d.flagError ? 2 : 0;
});

}  // namespace

class PlotWindowsTest : public QObject {
  Q_OBJECT

  QTemporaryDir root;  // holds Output/ and TorvelGUIProjects/, and is the working directory
  TGUIDialog* d = nullptr;

  QString outDir() const { return root.filePath("Output"); }

  // A dialog with the project chosen and the circuit file read.
  void openDialog() {
    d = new TGUIDialog(viewer_test::fullHdScreen(), nullptr);
    d->takeOutputDirectory(outDir());
    d->takeProjectFile(root.filePath("TorvelGUIProjects/buck.tvproj"));
    QVERIFY(QMetaObject::invokeMethod(d, "selectVariablesClicked"));
    QCOMPARE(d->nOutputBlocks, 5);
  }

  // Chooses file, its x row and its y rows.
  void choose(int file, int x, QVector<Y> ys) {
    QVERIFY(QMetaObject::invokeMethod(d, "outFileClicked", Q_ARG(int, file)));
    d->xRadio[x]->setChecked(true);
    for (const Y& y : ys) {
      d->yCheckBox[y.row]->setChecked(true);
      (y.right ? d->rRadio : d->lRadio)[y.row]->setChecked(true);
    }
  }

  void plot() { QVERIFY(QMetaObject::invokeMethod(d, "plotClicked")); }
  void replot() { QVERIFY(QMetaObject::invokeMethod(d, "replotClicked")); }

  // Plot or Replot that must be refused with text; no window may change.
  void expectRefusal(bool replotting, const QString& text) {
    const int nWindows = d->nWindows;
    const int graphs = nWindows > 0 && d->customPlot[d->indexWindow]
                           ? d->customPlot[d->indexWindow]->graphCount()
                           : -1;
    BoxSeen seen;
    viewer_test::answerNextBox(&seen);
    if (replotting) {
      replot();
    } else {
      plot();
    }
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, QString("TORVEL plot"));
    QVERIFY(seen.critical && seen.okOnly);
    QVERIFY(d->flagError);
    QCOMPARE(d->nWindows, nWindows);
    if (graphs >= 0) QCOMPARE(d->customPlot[d->indexWindow]->graphCount(), graphs);
  }

  QString lastMessage() const { return d->messageArea.toPlainText().split('\n').last(); }

  void save(QWidget* w, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->grab().save(QDir(viewer_test::outputDir()).filePath(name)));
  }

 private slots:
  void initTestCase() {
    QVERIFY(root.isValid());
    QVERIFY(QDir::setCurrent(root.path()));
    viewer_test::writeFile(root.filePath("TorvelGUIProjects/buck.tvproj"), "");
    viewer_test::writeFile(outDir() + "/buck.in", circuitFile);
    viewer_test::writeFile(outDir() + "/tran.dat", transientFile());
    viewer_test::writeFile(outDir() + "/four.dat", fourierFile());
    viewer_test::writeFile(outDir() + "/sweep.dat", sweepFile());
    viewer_test::writeFile(outDir() + "/one.dat", resultLine({0, 1.5, -2e-3, 4e3}));
    viewer_test::writeFile(outDir() + "/cols.dat", resultLine({1, 2}) + resultLine({2, 3}));
  }

  void init() { openDialog(); }

  void cleanup() {
    for (int i = 0; i < d->nWindows; i++) delete d->graphWindow[i];
    delete d;
    d = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void transientPlotOnTwoAxes() {
    choose(TRAN, 0, {{1, false}, {2, true}});
    d->legendCheckBox.setChecked(true);
    d->xLogRadio->setChecked(true);
    plot();
    QVERIFY(!d->flagError);
    QCOMPARE(d->nWindows, 1);
    QMainWindow* w = d->graphWindow[0];
    QCOMPARE(w->windowTitle(), QString("Graph 0"));
    QCOMPARE(w->geometry(), QRect(1419, 30, 500, 320));
    QVERIFY(w->isVisible());

    QCustomPlot* p = d->customPlot[0];
    QCOMPARE(p->graphCount(), 2);
    QCOMPARE(d->nGraphs[0], 2);
    QCOMPARE(p->graph(0)->data()->size(), nSteps + 1);
    QCOMPARE(p->graph(0)->valueAxis(), p->yAxis);
    QCOMPARE(p->graph(1)->valueAxis(), p->yAxis2);
    QCOMPARE(p->graph(0)->name(), QString("v_out"));
    QCOMPARE(p->graph(1)->name(), QString("i_l"));
    QCOMPARE(p->graph(0)->pen().color().rgb(), QColor(52, 118, 204).rgb());
    QCOMPARE(p->graph(0)->pen().style(), Qt::SolidLine);
    QVERIFY(p->legend->visible());
    QCOMPARE(p->xAxis->label(), QString("time"));
    QCOMPARE(p->yAxis->label(), QString("y"));
    QCOMPARE(p->xAxis->scaleType(), QCPAxis::stLogarithmic);
    QCOMPARE(p->yAxis->scaleType(), QCPAxis::stLinear);
    QCOMPARE(p->yAxis2->scaleType(), QCPAxis::stLinear);
    QVERIFY(p->yAxis->tickLabels() && p->yAxis2->tickLabels());
    QCOMPARE(int(p->interactions()), 10);
    // The ramp of i_l reaches 1 at the last time step.
    QCOMPARE(p->graph(1)->data()->at(nSteps)->value, 1.0);
    save(w, "graph_window.png");
  }

  // Mean and RMS lines; a Replot takes its window from the fields again
  // (here "default": the whole curve), never the one of the Plot before.
  void meanAndRmsOnPlotAndReplot() {
    choose(TRAN, 0, {{1, false}, {2, false}});
    d->meanCheckBox.setChecked(true);
    d->rmsCheckBox.setChecked(true);
    d->tStartLE.setText("0");
    d->tEndLE.setText("0.01");
    plot();
    QVERIFY(!d->flagError);
    QCustomPlot* p = d->customPlot[0];
    QCOMPARE(p->graphCount(), 6);
    QCOMPARE(p->graph(2)->pen().style(), Qt::DashLine);
    QCOMPARE(p->graph(4)->pen().style(), Qt::DashDotLine);
    QCOMPARE(p->graph(3)->data()->at(0)->value, 0.25);  // mean of the ramp over half the time
    QVERIFY(!p->legend->visible());
    QVERIFY(d->messageArea.toPlainText().contains("i_l: mean=0.25, rms="));
    // Only y1 curves: the right axis follows the left one without labels.
    QVERIFY(!p->yAxis2->tickLabels());

    d->tStartLE.setText("default");
    d->tEndLE.setText("default");
    d->rmsCheckBox.setChecked(false);
    replot();
    QVERIFY(!d->flagError);
    QCOMPARE(p->graphCount(), 10);
    QVERIFY(lastMessage().startsWith("i_l: mean=0.5, rms="));
    QCOMPARE(p->graph(6)->pen().color(), d->colorSets[1][0]);
    QCOMPARE(d->tStart, 0.0);
    QCOMPARE(d->tEnd, period);
  }

  void fourierSpectrum() {
    choose(TRAN, 0, {{1, false}});
    d->fourierCheckBox.setChecked(true);
    d->tStartLE.setText("0");
    d->tEndLE.setText("0.02");
    plot();
    QVERIFY(!d->flagError);
    QCustomPlot* p = d->customPlot[0];
    QCOMPARE(p->graphCount(), 1);
    QCPGraph* g = p->graph(0);
    QCOMPARE(g->lineStyle(), QCPGraph::lsImpulse);
    QCOMPARE(g->scatterStyle().shape(), QCPScatterStyle::ssDisc);
    QCOMPARE(g->data()->size(), 20);
    QVERIFY(std::fabs(g->data()->at(1)->value - 1.0) < 1e-6);
    QVERIFY(std::fabs(g->data()->at(3)->value - 0.5) < 1e-6);
    QCOMPARE(p->xAxis->label(), QString("N"));
    QCOMPARE(p->yAxis->label(), QString("Fourier Coef."));
    QVERIFY(!p->legend->visible());
    QCOMPARE(lastMessage(), QString("THD(%) = 50"));
    save(d->graphWindow[0], "fourier_spectrum.png");
  }

  // Fewer than two harmonics are plotted: the spectrum holds what was asked
  // for (nothing below one) and the THD, without a fundamental, is no number.
  void fourierOfFewerThanTwoHarmonics_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("one") << 1;
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -3;
  }

  void fourierOfFewerThanTwoHarmonics() {
    QFETCH(int, n);
    choose(TRAN, 0, {{1, false}});
    d->fourierCheckBox.setChecked(true);
    d->tStartLE.setText("0");
    d->tEndLE.setText("0.02");
    d->nFourierLE.setText(QString::number(n));
    BoxSeen seen;
    viewer_test::answerNextBox(&seen);
    plot();
    QCOMPARE(seen.count, 0);
    // No box came: one of the test's own takes the armed answer.
    d->criticalBox("end of request");
    QCOMPARE(seen.text, QString("end of request"));
    QVERIFY(!d->flagError);
    QCOMPARE(d->nWindows, 1);
    QCustomPlot* p = d->customPlot[0];
    QCOMPARE(p->graphCount(), 1);
    QCOMPARE(p->graph(0)->data()->size(), std::max(n, 0));
    // Harmonic 0 is the magnitude of the mean, 0 for this signal.
    if (n == 1) QVERIFY(std::fabs(p->graph(0)->data()->at(0)->value) < 1e-9);
    QCOMPARE(lastMessage(), QString("THD(%) = nan"));
  }

  // "default" limits: two boxes, then the number is asked for; limits given
  // in the wrong order are refused after the questions.
  void fourierAsksForItsWindow() {
    choose(TRAN, 0, {{1, false}});
    d->fourierCheckBox.setChecked(true);
    BoxSeen boxes;
    InputSeen inputs;
    // tStart: the Fourier box, the conversion box, the question; then tEnd.
    viewer_test::answerNextBox(&boxes, [&] {
      viewer_test::answerNextBox(&boxes, [&] {
        viewer_test::answerNextInput("0.02", &inputs, [&] {
          viewer_test::answerNextBox(&boxes, [&] {
            viewer_test::answerNextBox(&boxes, [&] {
              viewer_test::answerNextInput("0.01", &inputs,
                                           [&] { viewer_test::answerNextBox(&boxes); });
            });
          });
        });
      });
    });
    plot();
    QCOMPARE(inputs.count, 2);
    QCOMPARE(inputs.title, QString("tEnd"));
    QCOMPARE(boxes.count, 5);
    QCOMPARE(boxes.text, QString("tStart >= tEnd?"));
    QVERIFY(d->flagError);
    QCOMPARE(d->nWindows, 0);
    QCOMPARE(d->tStartLE.text(), QString("0.02"));
  }

  void fourierRefusals() {
    choose(TRAN, 0, {{1, false}});
    d->fourierCheckBox.setChecked(true);
    d->tStartLE.setText("0");
    d->tEndLE.setText("0.02");
    d->nFourierLE.setText("51");
    expectRefusal(false, "nFourier cannot be > 50.\nSet it again.");
    d->nFourierLE.setText("50");
    d->meanCheckBox.setChecked(true);
    expectRefusal(false, "Fourier and mean/rms are not allowed togeter.");
    d->meanCheckBox.setChecked(false);
    d->yCheckBox[2]->setChecked(true);
    expectRefusal(false, "Fourier analysis is allowed only for one variable.");
    QCOMPARE(d->nWindows, 0);
  }

  void sweepGivesOneGraphPerCurve() {
    choose(SWEEP, 0, {{1, false}});
    plot();
    QVERIFY(!d->flagError);
    QCOMPARE(d->nMultiCurves, 3);
    QCustomPlot* p = d->customPlot[0];
    QCOMPARE(p->graphCount(), 3);
    const int points[] = {3, 4, 2};
    for (int c = 0; c < 3; c++) {
      QCOMPARE(p->graph(c)->data()->size(), points[c]);
      QCOMPARE(p->graph(c)->pen().color(), d->colorSets[0][0]);
    }
    QCOMPARE(p->graph(2)->data()->at(1)->value, 21.0);
    QCOMPARE(p->xAxis->label(), QString("v_in"));

    d->meanCheckBox.setChecked(true);
    expectRefusal(false, "MultiCurve and Mean are not allowed togeter.");
  }

  void traceOfAPlot() {
    viewer_test::ChildResult r = viewer_test::runScenario("sweepTrace", root.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.mid(r.out.indexOf("--- plot\n") + 9),
             QString("plot clicked\n"
                     "plotClicked1: flagMultiCurve=1\n"
                     "plotClicked1: nMultiCurves=3\n"
                     "nDataMultiCurve[0] = 3\n"
                     "nDataMultiCurve[1] = 4\n"
                     "nDataMultiCurve[2] = 2\n"
                     "plotClicked2: indexWindow=0\n"
                     "createWindow: index=0\n"
                     "indexYMax=6, index=0, indexY=0\n"
                     "flagAscending=1\nflagDescending=0\n"
                     "flagAscending=1\nflagDescending=0\n"
                     "flagAscending=1\nflagDescending=0\n"));
  }

  // The window is built from a read of its own; a file rewritten after the
  // request was checked no longer fits it and is refused.
  void fileChangedAfterTheChecks() {
    choose(TRAN, 0, {{1, false}});
    d->flagNewWindow = true;
    d->flagReplot = false;
    QVERIFY(QMetaObject::invokeMethod(d, "plotClicked1"));
    QVERIFY(!d->flagError);
    QCOMPARE(d->nMultiCurves, 1);
    const QString path = outDir() + "/tran.dat";
    viewer_test::writeFile(path, transientFile() + "\n" + transientFile());
    BoxSeen seen;
    viewer_test::answerNextBox(&seen);
    QVERIFY(QMetaObject::invokeMethod(d, "createWindow", Q_ARG(int, 0)));
    viewer_test::writeFile(path, transientFile());
    QCOMPARE(seen.text, QString("Output file changed since the plot request was checked."));
    QVERIFY(d->flagError);
    QCOMPARE(d->nWindows, 0);
    QVERIFY(!d->graphWindow[0]);
  }

  void fourierFileIsPlottedAsRead() {
    choose(FOUR, 0, {{1, false}});
    plot();
    QVERIFY(!d->flagError);
    QCustomPlot* p = d->customPlot[0];
    QCOMPARE(p->xAxis->label(), QString("i_fourier"));
    QCOMPARE(p->graphCount(), 1);
    QCOMPARE(p->graph(0)->data()->size(), 9);
    QCOMPARE(p->graph(0)->data()->at(4)->value, 1.0);
  }

  // A one-line file is a table; a Replot into it is refused, whatever the
  // file of the Replot.
  void oneLineFileIsATable() {
    choose(ONE, 0, {{1, false}});
    plot();
    QVERIFY(!d->flagError);
    QVERIFY(d->flagShowTable);
    QMainWindow* w = d->graphWindow[0];
    QCOMPARE(w->windowTitle(), QString("Graph 0"));
    QTableView* view = w->findChild<QTableView*>();
    QVERIFY(view);
    QVERIFY(!w->findChild<QCustomPlot*>());
    QAbstractItemModel* m = view->model();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Variable"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Value"));
    const char* rows[][2] = {{"time", "0"}, {"a", "1.5"}, {"b", "-0.002"}, {"c", "4000"}};
    for (int r = 0; r < 4; r++) {
      QCOMPARE(m->index(r, 0).data().toString(), QString(rows[r][0]));
      QCOMPARE(m->index(r, 1).data().toString(), QString(rows[r][1]));
      QVERIFY(!(m->flags(m->index(r, 1)) & Qt::ItemIsEditable));
    }
    expectRefusal(true, "Show Table is not allowed with replot.");
    choose(TRAN, 0, {{1, false}});
    expectRefusal(true, "Replot is not allowed on a table window.");
  }

  void columnsBeyondTheFileAreRefused() {
    choose(COLS, 0, {{2, false}});
    expectRefusal(false, "r is column 3, but the output file has only 2 columns.");
    QVERIFY(!d->graphWindow[0]);
  }

  // A result file line that is no row of numbers (a header, a line cut
  // short while the simulator writes, an extra column, nan or inf) refuses
  // the request with the file and line named; open windows stay.
  void badResultLinesAreRefused() {
    choose(TRAN, 0, {{1, false}});
    plot();
    QVERIFY(!d->flagError);
    QMainWindow* first = d->graphWindow[0];
    const QString path = outDir() + "/cols.dat";
    const struct {
      const char* text;
      const char* refusal;
    } cases[] = {
        {"1 2 3\n2 abc 4\n", "line 2: \"abc\" is not a finite number."},
        {"p q r\n1 2 3\n", "line 1: \"p\" is not a finite number."},
        {"1 2 3\n2 3 4\n3 4", "line 3: 2 numbers, but 3 on the data line before."},
        {"1 2 3\n2 3 4\n3 4 5.0e", "line 3: \"5.0e\" is not a finite number."},
        {"1 2 3\n2 3 4\n\n2 3 4 5\n3 4 5 6\n", "line 4: 4 numbers, but 3 on the data line before."},
        {"1 nan 3\n", "line 1: \"nan\" is not a finite number."},
        {"1 2 3\n2 -nan 3\n", "line 2: \"-nan\" is not a finite number."},
        {"1 2 inf\n", "line 1: \"inf\" is not a finite number."},
    };
    for (const auto& c : cases) {
      viewer_test::writeFile(path, c.text);
      choose(COLS, 0, {{1, false}});
      expectRefusal(false, "Output file " + path + ", " + c.refusal);
      QCOMPARE(d->graphWindow[0], first);
      QVERIFY(first->isVisible());
    }
    viewer_test::writeFile(path, resultLine({1, 2}) + resultLine({2, 3}));
    QVERIFY(d->outFileName.endsWith("cols.dat"));
  }

  // Return in a number field presses no button, not even the output-file
  // button that had the focus last (it would clear the choice made).
  void returnInANumberFieldPressesNoButton() {
    d->show();
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    choose(TRAN, 0, {{1, false}});
    d->outFileButton[FOUR]->setFocus();
    QTRY_VERIFY(d->outFileButton[FOUR]->hasFocus());
    d->yaLE[1]->setFocus();
    QTRY_VERIFY(d->yaLE[1]->hasFocus());
    d->yaLE[1]->setText("2");
    QTest::keyClick(d->yaLE[1], Qt::Key_Return);
    QTest::keyClick(d->yaLE[1], Qt::Key_Enter);
    QCOMPARE(d->outFileIndex, int(TRAN));
    QVERIFY(d->xRadio[0]->isChecked());
    QVERIFY(d->yCheckBox[1]->isChecked());
    QCOMPARE(d->yaLE[1]->text(), QString("2"));
    QCOMPARE(d->nWindows, 0);
  }

  // A cancelled project chooser leaves the output-file rows as they were.
  void cancelledProjectChooserKeepsTheRows() {
    choose(TRAN, 0, {{1, false}});
    QStringList texts;
    for (int k = 0; k < 5; k++) texts << d->outFileButton[k]->text();
    QVERIFY(!texts[TRAN].trimmed().isEmpty());
    BoxSeen box;
    viewer_test::answerNextFileDialog("", nullptr, [&] { viewer_test::answerNextBox(&box); });
    QVERIFY(QMetaObject::invokeMethod(d, "projFileClicked"));
    QCOMPARE(box.text, QString("No project file was chosen."));
    for (int k = 0; k < 5; k++) {
      QVERIFY(d->outFileButton[k]->isEnabled());
      QCOMPARE(d->outFileButton[k]->text(), texts[k]);
    }
    QCOMPARE(d->outFileIndex, int(TRAN));
    plot();
    QVERIFY(!d->flagError);
    QCOMPARE(d->nWindows, 1);
  }

  void meanRmsRefusalsKeepTheViewerRunning() {
    choose(TRAN, 2, {{1, false}});
    d->meanCheckBox.setChecked(true);
    expectRefusal(false, "mean/rms: xvar must be time.");
    choose(TRAN, 0, {{1, false}});
    d->meanCheckBox.setChecked(true);
    d->tEndLE.setText("-1");  // tStart "default" is the first time, 0
    expectRefusal(false, "tStart >= tEnd?");
    d->tStartLE.setText("1");
    d->tEndLE.setText("1");
    expectRefusal(false, "tStart >= tEnd?");
    QCOMPARE(d->nWindows, 0);
  }

  void requestChecks() {
    expectRefusal(true, "Cannot replot before plot.");
    expectRefusal(false, "Output file not selected?");
    QVERIFY(QMetaObject::invokeMethod(d, "outFileClicked", Q_ARG(int, int(TRAN))));
    expectRefusal(false, "Did not select x variable?");
    d->xRadio[0]->setChecked(true);
    expectRefusal(false, "Did not select y variable(s)?");
  }

  void replotsAddUpToThreeColourSets() {
    choose(TRAN, 0, {{1, false}});
    plot();
    QCustomPlot* p = d->customPlot[0];
    for (int s = 1; s <= 3; s++) {
      replot();
      QVERIFY(!d->flagError);
      QCOMPARE(p->graphCount(), s + 1);
      QCOMPARE(p->graph(s)->pen().color(), d->colorSets[s][0]);
      QVERIFY(p->graph(s)->name().isEmpty());
    }
    expectRefusal(true, "too many replots!");
    expectRefusal(true, "too many replots!");
    plot();
    QCOMPARE(d->nWindows, 2);
    QCOMPARE(d->customPlot[1]->graph(0)->pen().color(), d->colorSets[0][0]);
  }

  // Ten windows at most; a closed window's slot is taken by the next Plot,
  // and a refused Plot leaves Replot with the window of the last request.
  void tenWindowSlots() {
    choose(TRAN, 0, {{1, false}});
    for (int i = 0; i < 10; i++) plot();
    QCOMPARE(d->nWindows, 10);
    for (int i = 0; i < 10; i++) {
      QCOMPARE(d->graphWindow[i]->windowTitle(), QString("Graph %1").arg(i));
      QCOMPARE(d->graphWindow[i]->geometry(), QRect(1419, 30 + 120 * (i % 7), 500, 320));
    }
    expectRefusal(false, "Too many graph windows.");
    QCOMPARE(d->indexWindow, 9);
    for (int i = 0; i < 10; i++) QVERIFY(d->graphWindow[i]->isVisible());
    replot();
    QCOMPARE(d->customPlot[9]->graphCount(), 2);

    d->graphWindow[3]->close();
    plot();
    QVERIFY(!d->flagError);
    QCOMPARE(d->indexWindow, 3);
    QCOMPARE(d->nWindows, 10);
    QVERIFY(d->graphWindow[3]->isVisible());
    QCOMPARE(d->graphWindow[3]->windowTitle(), QString("Graph 3"));
    QCOMPARE(d->graphWindow[3]->geometry(), QRect(1419, 390, 500, 320));
    QCOMPARE(d->customPlot[3]->graphCount(), 1);
  }
};

VIEWER_TEST_MAIN(PlotWindowsTest)
#include "plot_windows_test.moc"
