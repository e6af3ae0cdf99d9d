// Choosing the output directory and the project: derived paths, remembered
// directories, refused actions, and the paths that still end the program.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include "plot_dialog.h"
#include "viewer_test_support.h"

using viewer_test::BoxSeen;

namespace {

// A project path with no separator before its extension.
viewer_test::ScenarioRegistrar noSeparator("projectPathWithoutSeparator", [] {
  TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
  // Expected to end the process with exit code 1, so the `return 0` below is reached only if it
  // fails to. The name does carry the extension, which makes the missing separator the only thing
  // wrong with it.
  d.takeProjectFile("buck.tvproj");
  return 0;
});

// start_proj_dir.txt cannot be written (the working directory holds a
// folder of that name).
viewer_test::ScenarioRegistrar projectsFileUnwritable("projectsFileUnwritable", [] {
  TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
  // Assigned directly instead of through takeOutputDirectory, so start_out_dir.txt is not touched
  // and start_proj_dir.txt is the only file that can fail.
  d.outDirName = "/home/u/sim/Output/run1";
  d.takeProjectFile("/home/u/sim/TorvelGUIProjects/buck.tvproj");
  return 0;
});

// The example tree: <root>/my sims/Output/run1 and
// <root>/my sims/TorvelGUIProjects/buck.tvproj.
struct ExampleTree {
  QString root, outDir, projDir, project;
  explicit ExampleTree(const QString& r)
      : root(r),
        outDir(r + "/my sims/Output/run1"),
        projDir(r + "/my sims/TorvelGUIProjects"),
        project(r + "/my sims/TorvelGUIProjects/buck.tvproj") {
    // Creates run1 and its parents but not TorvelGUIProjects, which has to come into being when
    // the project file is written. The blank in "my sims" checks that paths with blanks survive
    // being remembered.
    QDir().mkpath(outDir);
    viewer_test::writeFile(project, "project file: never read\n");
  }
};

// Runs a slot whose modal dialogs have been armed.
void click(TGUIDialog& d, const char* slot) {
  // The slot is looked up by name at run time, so a misspelt name fails here and not at compile
  // time. The call returns only when the slot's modal dialogs are closed, which is why each answer
  // must be armed before click. A failed QVERIFY leaves only this helper; the calling test goes
  // on.
  QVERIFY(QMetaObject::invokeMethod(&d, slot));
}

// Each value differs from its reset value, so a field left out of a reset is noticed.
void dirtySelection(TGUIDialog& d) {
  d.outFileIndex = 2;
  d.indexX = 1;
  d.nY = 3;
  d.nOutputBlocks = 4;
}

// The two indices go back to -1 and the two counts to 0.
bool selectionIsReset(const TGUIDialog& d) {
  return d.outFileIndex == -1 && d.indexX == -1 && d.nY == 0 && d.nOutputBlocks == 0;
}

}  // namespace

// The dialog keeps start_out_dir.txt and start_proj_dir.txt in the current directory. Each test
// therefore runs in a fresh one, or directories remembered by one test would leak into the next.
class ProjectSelectionTest : public QObject {
  Q_OBJECT

 private:
  // Owned here: created in init and deleted in cleanup, around each test function.
  QTemporaryDir* work = nullptr;  // working directory of the current test

 private slots:
  void init() {
    work = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(work->path()));
  }
  void cleanup() {
    // Leave the directory before deleting it, since some platforms refuse to remove the current
    // directory of a running process.
    QDir::setCurrent(QDir::tempPath());
    delete work;
  }

  void exampleTreeDerivesTheCircuitFile() {
    ExampleTree tree(work->filePath("tree"));
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);

    QString title;
    dirtySelection(d);
    viewer_test::answerNextFileDialog(tree.outDir, &title);
    click(d, "outDirClicked");
    QCOMPARE(title, QString("Select TORVEL output directory"));
    QCOMPARE(d.outDirName, tree.outDir);
    QCOMPARE(d.startOutDir, tree.outDir);
    QCOMPARE(d.outDirLE->text(), tree.outDir);
    QVERIFY(!d.outDirLE->isEnabled());
    QCOMPARE(viewer_test::readFile("start_out_dir.txt"), tree.outDir + "\n");
    QVERIFY(selectionIsReset(d));

    // No circuit file yet: the paths are derived, the box says so, and
    // "Select Variables" stays off.
    BoxSeen box;
    dirtySelection(d);
    // The message box follows the file dialog, so its answer is armed from the file dialog's
    // handler.
    viewer_test::answerNextFileDialog(tree.project, &title,
                                      [&] { viewer_test::answerNextBox(&box); });
    click(d, "projFileClicked");
    QCOMPARE(title, QString("Select TORVEL Project File"));
    QCOMPARE(d.projectFileName, tree.project);
    // The base is the output directory cut off before "Output": <root>/my sims/Output/run1 gives
    // <root>/my sims/. The projects folder below is built from this base, not from the folder of
    // the chosen project.
    QCOMPARE(d.binDirName, tree.root + "/my sims/");
    QCOMPARE(d.outDirName, tree.outDir + "/");
    QCOMPARE(d.projDirName, tree.projDir + "/");
    QCOMPARE(d.inFileName1, QString("buck.in"));
    QCOMPARE(d.inFileName, tree.outDir + "/buck.in");
    QVERIFY(d.flagSlash && !d.flagBackslash);
    QCOMPARE(viewer_test::readFile("start_proj_dir.txt"), tree.projDir + "/\n");
    QCOMPARE(d.projDirLE->text(), tree.projDir + "/");
    QVERIFY(d.messageArea.toPlainText().endsWith("Project file: " + tree.project));
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, "file: " + tree.outDir + "/buck.in could not be opened.");
    QVERIFY(box.critical && box.okOnly && box.title == "TORVEL plot");
    QVERIFY(!d.selectVariablesButton->isEnabled());
    // The circuit file could not be opened, so the value set by dirtySelection survives; only a
    // successful choice resets the selection.
    QCOMPARE(d.outFileIndex, 2);

    // With the circuit file in the output directory the second choice
    // succeeds; the separator is appended again, which names the same file.
    viewer_test::writeFile(tree.outDir + "/buck.in", "buck\nend_cf\n");
    viewer_test::answerNextFileDialog(tree.project);
    click(d, "projFileClicked");
    QCOMPARE(d.inFileName, tree.outDir + "//buck.in");
    QVERIFY(QFileInfo::exists(d.inFileName));
    QVERIFY(d.selectVariablesButton->isEnabled());
    QVERIFY(selectionIsReset(d));
    for (QPushButton* b : d.outFileButton) QVERIFY(!b->isEnabled() && b->text() == " ");

    // The next start finds both directories again, blanks included.
    TGUIDialog next(viewer_test::fullHdScreen(), nullptr);
    // No trailing separator here, although d.outDirName has gained two by now: choosing a project
    // does not rewrite start_out_dir.txt.
    QCOMPARE(next.outDirName, tree.outDir);
    QCOMPARE(next.startProjDir, tree.projDir + "/");
  }

  void choosersStartInTheRememberedDirectories() {
    ExampleTree tree(work->filePath("tree"));
    // Both files must exist before the dialog is constructed, because that is when they are read.
    viewer_test::writeFile("start_out_dir.txt", tree.outDir + "\n");
    viewer_test::writeFile("start_proj_dir.txt", tree.projDir + "/\n");
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    struct {
      QString directory;
      QStringList filters;
      bool dirsOnly = false;
      QFileDialog::FileMode mode = QFileDialog::AnyFile;
    } seen[2];
    const char* slotNames[2] = {"outDirClicked", "projFileClicked"};
    for (int j = 0; j < 2; j++) {
      BoxSeen box;
      // The handler runs inside click, so the references to box and seen are still valid. It only
      // records what the chooser shows; the comparisons follow after the loop.
      viewer_test::onNextModal(
          [&, j](QWidget* w) {
            QFileDialog* chooser = qobject_cast<QFileDialog*>(w);
            seen[j].directory = chooser->directory().absolutePath();
            seen[j].filters = chooser->nameFilters();
            seen[j].dirsOnly = chooser->testOption(QFileDialog::ShowDirsOnly);
            seen[j].mode = chooser->fileMode();
            // Rejecting the chooser leads to a refusal box, which would wait for ever if its
            // answer were not armed first.
            viewer_test::answerNextBox(&box);
            chooser->reject();
          },
          "QFileDialog");
      click(d, slotNames[j]);
      QCOMPARE(box.count, 1);
    }
    QCOMPARE(seen[0].directory, tree.outDir);
    QVERIFY(seen[0].dirsOnly);
    // A directory chooser (the directories-only mode has a deprecated name).
    QVERIFY(seen[0].mode != QFileDialog::ExistingFile && seen[0].mode != QFileDialog::AnyFile);
    // absolutePath drops the trailing separator that the remembered line has.
    QCOMPARE(seen[1].directory, tree.projDir);
    QCOMPARE(seen[1].filters, QStringList({"TORVEL files (*.tvproj)"}));
    QCOMPARE(seen[1].mode, QFileDialog::ExistingFile);
  }

  void derivedPathsForOtherTrees() {
    struct {
      QString outDir, project;  // chosen output directory and project path
      QString binDir, outDirAfter, projDir, inFile;
    } cases[] = {
        // No "Output" in the output directory: the whole of it is the base,
        // and the projects folder lies inside it.
        {"/data/results", "/p/q/boost.tvproj", "/data/results", "/data/results/",
         "/data/results/TorvelGUIProjects/", "/data/results/boost.in"},
        {"C:\\data\\r", "C:\\p\\boost.tvproj", "C:\\data\\r", "C:\\data\\r\\",
         "C:\\data\\r\\TorvelGUIProjects\\", "C:\\data\\r\\boost.in"},
        // Backslashes select '\' as the separator.
        {"C:\\sim\\Output\\r", "C:\\sim\\p\\buck.tvproj", "C:\\sim\\", "C:\\sim\\Output\\r\\",
         "C:\\sim\\TorvelGUIProjects\\", "C:\\sim\\Output\\r\\buck.in"},
        // Only the name up to the extension counts.
        {"/x/Output", "/a/b/buck.tvproj.old", "/x/", "/x/Output/", "/x/TorvelGUIProjects/",
         "/x/Output/buck.in"},
    };
    for (auto& c : cases) {
      TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
      // Set directly, so these directories need not exist and Windows paths can be tried on any
      // platform.
      d.outDirName = c.outDir;
      BoxSeen box;
      viewer_test::answerNextBox(&box);
      d.takeProjectFile(c.project);
      QCOMPARE(d.binDirName, c.binDir);
      QCOMPARE(d.outDirName, c.outDirAfter);
      QCOMPARE(d.projDirName, c.projDir);
      QCOMPARE(d.inFileName, c.inFile);
      // The cases share one working directory, so this whole-file comparison also shows that the
      // file is replaced and not appended to.
      QCOMPARE(viewer_test::readFile("start_proj_dir.txt"), c.projDir + "\n");
      QCOMPARE(box.text, "file: " + c.inFile + " could not be opened.");
    }
  }

  void cancelledChoosersKeepWhatIsInUse() {
    ExampleTree tree(work->filePath("tree"));
    // Written first so that the project choice below succeeds without a message box; none is armed
    // for it.
    viewer_test::writeFile(tree.outDir + "/buck.in", "buck\nend_cf\n");
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    viewer_test::answerNextFileDialog(tree.outDir);
    click(d, "outDirClicked");
    viewer_test::answerNextFileDialog(tree.project);
    click(d, "projFileClicked");
    QVERIFY(d.selectVariablesButton->isEnabled());
    // Already ends in a separator from the project choice, while the line edit still shows the
    // directory as it was chosen.
    const QString outDir = d.outDirName;
    const QString inFile = d.inFileName;
    const QString remembered = viewer_test::readFile("start_out_dir.txt");

    BoxSeen box;
    dirtySelection(d);
    viewer_test::answerNextFileDialog("", nullptr, [&] { viewer_test::answerNextBox(&box); });
    click(d, "outDirClicked");
    QCOMPARE(box.text, QString("Directory does not exist."));
    QVERIFY(box.critical && box.okOnly);
    QCOMPARE(d.outDirName, outDir);
    QCOMPARE(d.outDirLE->text(), tree.outDir);
    QCOMPARE(viewer_test::readFile("start_out_dir.txt"), remembered);
    QCOMPARE(d.outFileIndex, 2);

    // A cancelled project choice is refused, not fatal; the project in use
    // stays and the dialog goes on working.
    BoxSeen projectBox;
    viewer_test::answerNextFileDialog("", nullptr,
                                      [&] { viewer_test::answerNextBox(&projectBox); });
    click(d, "projFileClicked");
    QCOMPARE(projectBox.text, QString("No project file was chosen."));
    QVERIFY(projectBox.critical && projectBox.okOnly && projectBox.title == "TORVEL plot");
    QCOMPARE(d.projectFileName, tree.project);
    QCOMPARE(d.inFileName, inFile);
    QVERIFY(d.selectVariablesButton->isEnabled());
    QVERIFY(d.isEnabled());

    viewer_test::answerNextFileDialog(tree.project);
    click(d, "projFileClicked");
    QCOMPARE(d.inFileName, tree.outDir + "//buck.in");
  }

  void projectWithoutExtensionIsRefused() {
    ExampleTree tree(work->filePath("tree"));
    viewer_test::writeFile(tree.projDir + "/notes.txt", "not a project\n");
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    d.outDirName = tree.outDir;
    BoxSeen box;
    viewer_test::answerNextFileDialog(tree.projDir + "/notes.txt", nullptr,
                                      [&] { viewer_test::answerNextBox(&box); });
    click(d, "projFileClicked");
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, tree.projDir + "/notes.txt is not a TORVEL project file (*.tvproj).");
    QVERIFY(box.critical && box.okOnly);
    QCOMPARE(d.projectFileName, QString("dummy_project"));
    // Still without a trailing separator: the extension is checked before any path is derived.
    QCOMPARE(d.outDirName, tree.outDir);
    QVERIFY(d.projDirName.isEmpty() && d.inFileName.isEmpty() && d.binDirName.isEmpty());
    QVERIFY(!QFileInfo::exists("start_proj_dir.txt"));
    QCOMPARE(d.messageArea.toPlainText(), QString("Message Area"));
  }

  void unwritableOutputDirectoryFileIsReported() {
    // A folder of that name makes opening the file for writing fail whatever the user's
    // permissions are.
    QDir().mkdir("start_out_dir.txt");
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    dirtySelection(d);
    BoxSeen box;
    viewer_test::answerNextBox(&box);
    // Called directly, without a chooser, and the path is accepted although nothing has created
    // it.
    d.takeOutputDirectory("/home/u/new");
    QCOMPARE(box.text, QString("file: start_out_dir.txt could not be opened."));
    // The new directory is in use and shown; the selection is kept.
    QCOMPARE(d.outDirName, QString("/home/u/new"));
    QCOMPARE(d.outDirLE->text(), QString("/home/u/new"));
    QCOMPARE(d.outFileIndex, 2);
  }

  void pathsThatEndTheProgram() {
    // These paths exit the process, so they run in a child. The name must match the one given to
    // the registrar.
    viewer_test::ChildResult r =
        viewer_test::runScenario("projectPathWithoutSeparator", work->path());
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.endsWith("slash or backslash not found in project file name\nHalting...\n"),
             qPrintable(r.out));
    // qDebug-style output puts QString values in quotes and a blank between items, hence the
    // quotes and the double blank.
    QVERIFY2(r.err.contains("projectFileName =  \"buck.tvproj\""), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(work->filePath("start_proj_dir.txt")));

    // Must come after the check above, which needs the name to be unused. The folder then blocks
    // the second scenario's write.
    QDir().mkdir(work->filePath("start_proj_dir.txt"));
    r = viewer_test::runScenario("projectsFileUnwritable", work->path());
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("file  \"start_proj_dir.txt\"  could not open. Halting..."),
             qPrintable(r.err));
  }
};

VIEWER_TEST_MAIN(ProjectSelectionTest)
#include "project_selection_test.moc"
