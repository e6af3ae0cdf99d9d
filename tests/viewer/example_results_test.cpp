// The viewer's readers on what the shipped examples write: every example is
// prepared and run by the simulator in a temporary folder, then the dialog
// reads the circuit file's output blocks and the result-file reader reads
// every result file they name, with one column per name the block gives
// (the time first in a transient file).
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "plot_dialog.h"
#include "result_file.h"
#include "viewer_test_support.h"

class ExampleResultsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyResultFileReadsWithItsColumns_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("blocks");
    for (const char* name :
         {"rc_lowpass", "rl_step", "rlc_ring", "diode_divider", "halfwave_rectifier", "buck"}) {
      const int blocks =
          QString(name) == "rc_lowpass" || QString(name) == "rl_step" || QString(name) == "rlc_ring"
              ? 3
          : QString(name) == "buck" ? 2
                                    : 1;
      QTest::newRow(name) << QString(name) << blocks;
    }
    QTest::newRow("rc_ladder") << QString("rc_ladder") << 1;
  }

  void everyResultFileReadsWithItsColumns() {
    QFETCH(QString, example);
    QFETCH(int, blocks);
    QTemporaryDir work;
    const QString source =
        QString(TORVEL_SOURCE_DIR) + "/examples/" + example + "/" + example + ".in";
    QVERIFY(QFile::copy(source, work.filePath("circuit.in")));
    QString log;
    QVERIFY2(viewer_test::runProgram(work.path(), TORVEL_PREPARE, {"circuit.in", "run"}, log),
             qPrintable(log));
    const QString runDir = work.filePath("run");
    QVERIFY2(viewer_test::runProgram(runDir, TORVEL_PROGRAM, {}, log), qPrintable(log));

    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    d.outDirName = runDir + "/";
    d.inFileName = runDir + "/.tvlaux/cct.in";
    d.flagSlash = true;
    QVERIFY(QMetaObject::invokeMethod(&d, "selectVariablesClicked"));
    QCOMPARE(d.nOutputBlocks, blocks);
    for (int k = 0; k < d.nOutputBlocks; k++) {
      QVERIFY(!d.outFilePaths[k].isEmpty());
      ResultData data;
      QString refusal;
      QVERIFY2(readResultFile(d.outFilePaths[k], data, refusal), qPrintable(refusal));
      QCOMPARE(data.nColumns, d.nVarNames[k]);
      QVERIFY(data.nCurves() >= 1);
      QVERIFY(data.nLines(0) > 0);
    }
  }
};

VIEWER_TEST_MAIN(ExampleResultsTest)
#include "example_results_test.moc"
