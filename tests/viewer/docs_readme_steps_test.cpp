// The README's steps for viewing a run's results, done as written: the
// commands of step 1 run in a folder laid out like the source folder (build/
// and examples/ in it), then the dialog is driven through the choosers and
// buttons the later steps name, down to a plotted curve.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>

#include "plot_dialog.h"
#include "viewer_test_support.h"

namespace {

// The README's section on the viewer, from its heading to the next heading.
QString viewerSection() {
  const QString readme = viewer_test::readFile(QString(TORVEL_SOURCE_DIR) + "/README.md");
  const int from = readme.indexOf("### Viewing the results");
  if (from < 0) return QString();
  const int to = readme.indexOf(QRegularExpression("\n#"), from + 1);
  return readme.mid(from, to < 0 ? -1 : to - from);
}

// The text of step n ("n. " at the start of a line) up to the next step.
QString step(const QString& section, int n) {
  const QRegularExpression start(QString("\n%1\\. ").arg(n));
  const int from = section.indexOf(start);
  if (from < 0) return QString();
  const int to = section.indexOf(QRegularExpression("\n(\\d+\\. |\n)"), from + 1);
  return section.mid(from + 1, to < 0 ? -1 : to - from - 1).simplified();
}

// The `quoted` spans of a text, in order.
QStringList quoted(const QString& text) {
  QStringList spans;
  QRegularExpressionMatchIterator it = QRegularExpression("`([^`]+)`").globalMatch(text);
  while (it.hasNext()) spans << it.next().captured(1);
  return spans;
}

}  // namespace

class DocsReadmeStepsTest : public QObject {
  Q_OBJECT

 private slots:
  void theStepsOpenARunsResults() {
    QTemporaryDir root;
    const QString section = viewerSection();
    QVERIFY2(!section.isEmpty(), "the README has no section on viewing the results");
    const QStringList commands = quoted(step(section, 1));
    QVERIFY2(commands.size() >= 2, qPrintable(step(section, 1)));
    const QStringList outDir = quoted(step(section, 3));
    const QStringList project = quoted(step(section, 4));
    const QStringList resultFile = quoted(step(section, 5));
    QVERIFY(!outDir.isEmpty() && !project.isEmpty() && !resultFile.isEmpty());
    // Step 4 names the project and the circuit file that is refused.
    QString circuit;
    for (const QString& span : project)
      if (span.endsWith(".in")) circuit = root.filePath(outDir[0] + "/" + span);
    QVERIFY2(!circuit.isEmpty(), qPrintable(step(section, 4)));

    // A folder laid out like the source folder, the programs where a build
    // puts them.
    QVERIFY(QDir().mkpath(root.filePath("build/prepare")));
    QVERIFY(QFile::link(TORVEL_PREPARE, root.filePath("build/prepare/torvel-prepare")));
    QVERIFY(QFile::link(TORVEL_PROGRAM, root.filePath("build/torvel")));
    QVERIFY(QFile::link(QString(TORVEL_SOURCE_DIR) + "/examples", root.filePath("examples")));
    QString log;
    QVERIFY2(viewer_test::runProgram(root.path(), "bash",
                                     {"-c", "set -e; " + commands[0] + "; " + commands[1]}, log),
             qPrintable(log.right(2000)));

    // The viewer remembers its folders in its working folder.
    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    const QString runDir = root.filePath(outDir[0]);
    viewer_test::answerNextFileDialog(runDir);
    QVERIFY(QMetaObject::invokeMethod(&d, "outDirClicked"));
    QCOMPARE(d.outDirName, runDir);

    // Choosing the circuit file instead is refused, as step 4 says.
    viewer_test::BoxSeen box;
    viewer_test::answerNextFileDialog(circuit, nullptr, [&] { viewer_test::answerNextBox(&box); });
    QVERIFY(QMetaObject::invokeMethod(&d, "projFileClicked"));
    QCOMPARE(box.text, circuit + " is not a TORVEL project file (*.tvproj).");
    QVERIFY(!d.selectVariablesButton->isEnabled());

    viewer_test::answerNextFileDialog(root.filePath(project[0]));
    QVERIFY(QMetaObject::invokeMethod(&d, "projFileClicked"));
    QVERIFY2(d.selectVariablesButton->isEnabled(), qPrintable(d.inFileName));
    // The projects folder lies inside the output directory.
    QCOMPARE(d.projDirName, runDir + "/TorvelGUIProjects/");

    QVERIFY(QMetaObject::invokeMethod(&d, "selectVariablesClicked"));
    int block = -1;
    for (int k = 0; k < d.nOutputBlocks; k++)
      if (d.outFileButton[k]->text() == resultFile[0] && d.outFileButton[k]->isEnabled()) block = k;
    QVERIFY2(block >= 0, qPrintable("no button " + resultFile[0]));
    QVERIFY(QMetaObject::invokeMethod(&d, "outFileClicked", Q_ARG(int, block)));
    QCOMPARE(d.varNames[block][0], QString("time"));
    d.xRadio[0]->setChecked(true);
    d.yCheckBox[1]->setChecked(true);
    QTimer watch;  // a refusal's box would block: close it and fail below
    QString refusal;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] {
      if (QMessageBox* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refusal = b->text();
        b->button(QMessageBox::Ok)->click();
      }
    });
    watch.start();
    QVERIFY(QMetaObject::invokeMethod(&d, "plotClicked"));
    watch.stop();
    QVERIFY2(refusal.isEmpty() && !d.flagError, qPrintable(refusal));
    QCOMPARE(d.nWindows, 1);
    QVERIFY(d.customPlot[0] && d.customPlot[0]->graphCount() >= 1);
    QVERIFY(d.customPlot[0]->graph(0)->data()->size() > 1000);
    delete d.graphWindow[0];
    QDir::setCurrent(QDir::tempPath());
  }
};

VIEWER_TEST_MAIN(DocsReadmeStepsTest)
#include "docs_readme_steps_test.moc"
