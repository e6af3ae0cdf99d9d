// A picture of every shipped example, made as a user makes one: each folder
// of examples/ that holds a circuit file is prepared and run by the
// simulator, the viewer reads the circuit file's output blocks, plots one of
// its result files, and the graph window is saved as
// <build>/tests/viewer/pictures/<example>.png. The picture must not be
// blank: the plot area holds coloured pixels of the curves and the image
// has more than a handful of colours. docs/make_pictures.sh copies some of
// these pictures into docs/ for the README.
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>

#include <algorithm>
#include <set>

#include "plot_dialog.h"
#include "result_file.h"
#include "viewer_test_support.h"

namespace {

// What to plot of an example, where the default does not show what the
// example is about.
struct Choice {
  QString file;          // result file name
  QStringList left;      // columns on the left y axis
  QStringList right;     // columns on the right y axis
  bool logX = false;     // logarithmic x axis (always for an ac file)
  bool logLeft = false;  // logarithmic left y axis
};

// The default: the first result file that is no Fourier file and whose
// curves have two lines or more; x its first column, y the next (up to
// four), the second of exactly two on the right axis.
const QMap<QString, Choice>& choices() {
  static const QMap<QString, Choice> table = {
      // The start-up: output voltage and inductor current over 10 ms.
      {"buck", {"buck.dat", {"vout"}, {"il"}}},
      // The three phase currents of the inverter's RL load over 60 ms.
      {"inverter_3ph", {"inv.dat", {"ia", "ib", "ic"}, {}}},
      // The Bode plot of the series RLC: the magnitude on a log axis (a
      // decade of it is 20 dB), the phase in degrees on the right.
      {"rlc_ac", {"rlc_ac.dat", {"mag_of_vc"}, {"phase_of_vc"}, true, true}},
  };
  return table;
}

const int pictureWidth = 640;
const int pictureHeight = 400;

QString picturesDir() {
  return viewer_test::outputDir() + "/pictures";
}

// The circuit file of an example folder: <folder>/<folder>.in, else its only
// .in file; empty when it has none (a folder of scripts that write one).
QString circuitFile(const QDir& folder) {
  if (folder.exists(folder.dirName() + ".in")) return folder.filePath(folder.dirName() + ".in");
  const QStringList ins = folder.entryList({"*.in"}, QDir::Files);
  return ins.size() == 1 ? folder.filePath(ins[0]) : QString();
}

// How far a pixel is from grey.
int chroma(QRgb c) {
  return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
}

}  // namespace

class ExamplePicturesTest : public QObject {
  Q_OBJECT

  QTemporaryDir root;  // working directory; holds TorvelGUIProjects/

  // True when block k's file can be drawn as curves: it exists, and every
  // curve has two lines or more.
  static bool drawable(TGUIDialog& d, int k) {
    ResultData data;
    QString refusal;
    if (d.solveType[k] == 6 || d.nVarNames[k] < 2 || d.outFilePaths[k].isEmpty() ||
        !readResultFile(d.outFilePaths[k], data, refusal) || data.nCurves() < 1 ||
        data.nCurves() > maxMultiCurves)
      return false;
    for (int c = 0; c < data.nCurves(); c++)
      if (data.nLines(c) < 2) return false;
    return true;
  }

  // Plots on the dialog; a refusal's box is closed and its text returned.
  static QString plot(TGUIDialog& d) {
    QString refusal;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] {
      if (QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refusal = box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    watch.start();
    QMetaObject::invokeMethod(&d, "plotClicked");
    watch.stop();
    return refusal;
  }

 private slots:
  // The viewer remembers its directories in the working directory.
  void initTestCase() {
    QVERIFY(root.isValid());
    QVERIFY(QDir::setCurrent(root.path()));
    QVERIFY(QDir().mkpath(picturesDir()));
  }

  void everyExampleGivesAPicture_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("circuit");
    QDir examples(QString(TORVEL_SOURCE_DIR) + "/examples");
    for (const QString& name : examples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const QString circuit = circuitFile(QDir(examples.filePath(name)));
      if (circuit.isEmpty()) {
        qInfo("examples/%s holds no circuit file: no picture", qPrintable(name));
        continue;
      }
      QTest::newRow(qPrintable(name)) << name << circuit;
    }
  }

  void everyExampleGivesAPicture() {
    QFETCH(QString, example);
    QFETCH(QString, circuit);
    // The run folder is the circuit's own folder, as for
    // "torvel-prepare circuit.in", with the data files it names beside it;
    // the viewer reads it as its output directory.
    QTemporaryDir work;
    const QString runDir = work.path();
    QVERIFY(QFile::copy(circuit, work.filePath("circuit.in")));
    const QDir folder = QFileInfo(circuit).dir();
    for (const QString& f : folder.entryList(QDir::Files))
      if (!f.endsWith(".in") && !f.endsWith(".sh"))
        QFile::copy(folder.filePath(f), work.filePath(f));
    QString log;
    QVERIFY2(viewer_test::runProgram(runDir, TORVEL_PREPARE, {"circuit.in"}, log), qPrintable(log));
    QVERIFY2(viewer_test::runProgram(runDir, TORVEL_PROGRAM, {}, log), qPrintable(log.right(2000)));

    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    d.takeOutputDirectory(runDir);
    d.takeProjectFile(root.filePath("TorvelGUIProjects/circuit.tvproj"));
    QVERIFY(QMetaObject::invokeMethod(&d, "selectVariablesClicked"));
    QVERIFY(d.nOutputBlocks > 0);

    Choice choice;
    const bool chosen = choices().contains(example);
    int block = -1;
    if (chosen) {
      choice = choices()[example];
      for (int k = 0; k < d.nOutputBlocks && block < 0; k++)
        if (d.outFileNames[k] == choice.file) block = k;
      QVERIFY2(block >= 0, qPrintable(example + " writes no " + choice.file +
                                      ": correct its row of the pictures table"));
    } else {
      for (int k = 0; k < d.nOutputBlocks && block < 0; k++)
        if (drawable(d, k)) block = k;
      QVERIFY2(block >= 0, qPrintable("no result file of " + example +
                                      " holds curves: give it a row in the pictures table"));
      const QStringList& names = d.varNames[block];
      const int nY = std::min(int(names.size()) - 1, 4);
      for (int r = 1; r <= nY; r++) (nY == 2 && r == 2 ? choice.right : choice.left) << names[r];
    }
    QVERIFY(QMetaObject::invokeMethod(&d, "outFileClicked", Q_ARG(int, block)));
    d.xRadio[0]->setChecked(true);
    const QStringList& names = d.varNames[block];
    for (const QStringList* side : {&choice.left, &choice.right}) {
      for (const QString& name : *side) {
        const int r = names.indexOf(name);
        QVERIFY2(r > 0, qPrintable(d.outFileNames[block] + " has no column " + name));
        d.yCheckBox[r]->setChecked(true);
        (side == &choice.right ? d.rRadio : d.lRadio)[r]->setChecked(true);
      }
    }
    (choice.logX || d.solveType[block] == 4 ? d.xLogRadio : d.xLinearRadio)->setChecked(true);
    (choice.logLeft ? d.y1LogRadio : d.y1LinearRadio)->setChecked(true);
    d.legendCheckBox.setChecked(true);
    const QString refusal = plot(d);
    QVERIFY2(refusal.isEmpty() && !d.flagError, qPrintable("the plot was refused: " + refusal));
    QCOMPARE(d.nWindows, 1);
    QMainWindow* window = d.graphWindow[0];
    QCustomPlot* p = d.customPlot[0];
    QVERIFY(window && p);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(pictureWidth, pictureHeight);
    QCoreApplication::processEvents();
    p->replot();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = picturesDir() + "/" + example + ".png";
    QVERIFY(image.save(path));
    qInfo("%s: %s plotted into %s", qPrintable(example), qPrintable(d.outFileNames[block]),
          qPrintable(path));

    // Not blank: axes, labels, grid and curves give many colours, and the
    // plot area holds the curves' coloured pixels.
    QCOMPARE(image.size(), QSize(pictureWidth, pictureHeight));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++) colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size()) + " colours"));
    const QPoint origin = p->mapTo(window, QPoint(0, 0));
    const QRect area = p->axisRect()->rect().translated(origin);
    // The legend's samples have the curves' colours too.
    const QRect legend = p->legend->outerRect().translated(origin);
    QVERIFY(area.width() > pictureWidth / 2 && area.height() > pictureHeight / 2);
    const int nCurves = choice.left.size() + choice.right.size();
    QVERIFY(p->graphCount() >= nCurves);
    for (int g = 0; g < nCurves; g++) QVERIFY(p->graph(g)->data()->size() >= 2);
    // Grid, axes and text are grey; the first curves' colours are not. A
    // curve may hide another, or run along the frame, so the curves count
    // together.
    int curvePixels = 0;
    for (int y = area.top(); y <= area.bottom(); y++)
      for (int x = area.left(); x <= area.right(); x++)
        curvePixels += !legend.contains(x, y) && chroma(image.pixel(x, y)) > 40;
    QVERIFY2(curvePixels >= 100, qPrintable(QString::number(curvePixels) + " curve pixels"));
    delete window;
  }
};

VIEWER_TEST_MAIN(ExamplePicturesTest)
#include "example_pictures_test.moc"
