// Reading the circuit file's output blocks into the file buttons, and
// filling the variable rows of a chosen result file.
#include <QDir>
#include <QTemporaryDir>

#include "plot_dialog.h"
#include "viewer_test_support.h"

namespace {

// A circuit file with a block before any solve_type, trns (plain and
// Fourier), dc and ac blocks, continuation lines and the three forms of the
// filename statement.
const char* mixedCircuit =
    "buck converter\n"
    "begin_circuit\n"
    "   eelement type=r name=R1 p=in n=out r=1k\n"
    "end_circuit\n"
    "begin_output\n"
    "   filename=early.dat\n"
    "   variables: a\n"
    "end_output\n"
    "begin_solve\n"
    "   solve_type=trns\n"
    "   method: t_end=1m\n"
    "   begin_output\n"
    "      filename=out_t.dat\n"
    "      variables: v_out i_l\n"
    "   end_output\n"
    "   begin_output\n"
    "      filename=four.dat\n"
    "      control: fourier=yes t_start=0\n"
    "      variables:   v_out\n"
    "      +   i_l\n"
    "   end_output\n"
    "end_solve\n"
    "begin_solve\n"
    "   solve_type=dc\n"
    "   begin_output\n"
    "      filename out_dc.dat\n"
    "      variables: v_out i_l\n"
    "      + v_in\n"
    "   end_output\n"
    "end_solve\n"
    "begin_solve\n"
    "   solve_type=ac\n"
    "   begin_output\n"
    "      filename = out_ac.dat\n"
    "      variables: vm vp\n"
    "   end_output\n"
    "end_solve\n"
    "end_cf\n";

// A dialog whose output directory is dir and whose circuit file is
// dir/c.in, as after a successful project choice.
void prepare(TGUIDialog& d, const QString& dir) {
  // The directory is stored with its closing "/"; the expected result paths below have a single
  // separator all the same.
  d.outDirName = dir + "/";
  d.inFileName = dir + "/c.in";
  // This flag selects "/" as the separator for result paths; resultPathsAfterANewOutputDirectory
  // switches to the backslash flag instead.
  d.flagSlash = true;
}

// The slot is called by name, so QVERIFY shows that it was found and invoked, not that the circuit
// file was read well. A failure here returns from this helper only; the calling test goes on.
void selectVariables(TGUIDialog& d) {
  QVERIFY(QMetaObject::invokeMethod(&d, "selectVariablesClicked"));
}

// Reads c.in of the working directory; the paths that end the program.
viewer_test::ScenarioRegistrar readCircuit("readCircuit", [] {
  // The directory is the child's working directory, which the caller picks through runScenario.
  TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
  prepare(d, QDir::currentPath());
  QMetaObject::invokeMethod(&d, "selectVariablesClicked");
  // Reached only when the read did not end the program, so exit code 0 stands for a good file and
  // 1 for a halted read.
  return 0;
});

}  // namespace

// Reads that succeed are checked in this process on a dialog of the test's own; reads that end the
// program go through the readCircuit scenario in a child.
class OutputBlocksTest : public QObject {
  Q_OBJECT

 private:
  // A pointer, so that init() can give each test an empty folder and no c.in is left over from the
  // test before.
  QTemporaryDir* work = nullptr;

 private slots:
  void init() {
    work = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(work->path()));
  }
  void cleanup() {
    // Step out of the folder before it is deleted, since some platforms refuse to remove the
    // current directory.
    QDir::setCurrent(QDir::tempPath());
    delete work;
  }

  void blocksOfTrnsDcAndAcSections() {
    viewer_test::writeFile(work->filePath("c.in"), mixedCircuit);
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    prepare(d, work->path());
    // Leftover choices are planted here so that the checks for -1, -1 and 0 at the end prove that
    // the read resets them.
    d.indexX = 2;
    d.nY = 1;
    d.outFileIndex = 3;
    selectVariables(d);

    QCOMPARE(d.nOutputBlocks, 5);
    // Expected solve codes: 0 before any solve_type, 1 for dc, 2 for trns, 4 for ac, and 6 for a
    // trns block marked fourier=yes. The code also decides the column put in front of the listed
    // names: time for 2, i_fourier for 6 when the mark comes before the variables, frequency for
    // 4, and none for 0 and 1. So "v_out i_l" becomes three names in out_t.dat, while out_dc.dat
    // gets its third name from the "+ v_in" line.
    struct {
      int code;
      const char* file;
      QStringList names;
    } blocks[] = {
        {0, "early.dat", {"a"}},
        {2, "out_t.dat", {"time", "v_out", "i_l"}},
        {6, "four.dat", {"i_fourier", "v_out", "i_l"}},
        {1, "out_dc.dat", {"v_out", "i_l", "v_in"}},
        // Blanks around "=" leave an empty file name.
        {4, "", {"frequency", "vm", "vp"}},
    };
    for (int k = 0; k < 5; k++) {
      QCOMPARE(d.solveType[k], blocks[k].code);
      QCOMPARE(d.outFileNames[k], QString(blocks[k].file));
      QCOMPARE(d.varNames[k], blocks[k].names);
      // The count is kept apart from the list and has to agree with it, added columns included.
      QCOMPARE(d.nVarNames[k], static_cast<int>(blocks[k].names.size()));
      QCOMPARE(d.outFileButton[k]->text(), QString(blocks[k].file));
      QVERIFY(d.outFileButton[k]->isEnabled());
      // A default button of a dialog is pressed by Return, so a file button must not become one.
      QVERIFY(!d.outFileButton[k]->isDefault());
    }
    QCOMPARE(d.outFilePaths[0], work->path() + "/early.dat");
    QCOMPARE(d.outFilePaths[3], work->path() + "/out_dc.dat");
    // An empty file name gives an empty path, not the bare output directory.
    QVERIFY(d.outFilePaths[4].isEmpty());
    // Five blocks leave five of the ten buttons over. They show a single blank, not an empty text,
    // and are disabled.
    for (int k = 5; k < 10; k++) {
      QCOMPARE(d.outFileButton[k]->text(), QString(" "));
      QVERIFY(!d.outFileButton[k]->isEnabled());
    }

    // Sizing: the longest file name, and the first of the longest column
    // names; every file button and every X and Y widget share one size.
    QCOMPARE(d.maxVarLength1B, 10);
    // "out_dc.dat" has 10 characters, one more than "early.dat" and "out_t.dat".
    QCOMPARE(d.stringFileButton, QString("out_dc.dat"));
    QCOMPARE(d.maxVarLengthB, 9);
    // "i_fourier" and "frequency" both have 9 characters. The one read first is kept, so a later
    // name must be strictly longer to replace it.
    QCOMPARE(d.stringVarButton, QString("i_fourier"));
    // A button built with the longest name supplies the expected size, so the check holds under
    // any style or font. Button 7 has that size although it shows only a blank.
    QPushButton sizing("out_dc.dat");
    QCOMPARE(d.outFileButton[7]->size(), sizing.minimumSizeHint());
    for (int k = 0; k < 10; k++) {
      QCOMPARE(d.outFileButton[k]->size(), d.outFileButton[0]->size());
      QCOMPARE(d.yCheckBox[k]->size(), d.xRadio[0]->size());
      QCOMPARE(d.xaLE[k]->width(), 70);
      QVERIFY(!d.xRadio[k]->isEnabled() && d.xRadio[k]->text() == " ");
    }
    QCOMPARE(d.outFileIndex, -1);
    QCOMPARE(d.indexX, -1);
    QCOMPARE(d.nY, 0);
    QVERIFY(d.plotButton->isEnabled() && d.replotButton->isEnabled());
  }

  void fileButtonFillsTheRows() {
    viewer_test::writeFile(work->filePath("c.in"), mixedCircuit);
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    prepare(d, work->path());
    selectVariables(d);

    d.outFileButton[3]->click();  // through the signal mapper
    QCOMPARE(d.outFileIndex, 3);
    const QStringList names = {"v_out", "i_l", "v_in"};
    for (int r = 0; r < 10; r++) {
      // File 3 has three columns, so rows 0 to 2 are filled and rows 3 to 9 must be blank and
      // locked.
      const bool used = r < 3;
      QCOMPARE(d.xRadio[r]->text(), used ? names[r] : QString(" "));
      QCOMPARE(d.yCheckBox[r]->text(), used ? names[r] : QString(" "));
      QCOMPARE(d.xRadio[r]->isEnabled(), used);
      QCOMPARE(d.yCheckBox[r]->isEnabled(), used);
      QCOMPARE(d.lRadio[r]->isEnabled(), used);
      QCOMPARE(d.rRadio[r]->isEnabled(), used);
      QCOMPARE(d.xaLE[r]->text(), used ? QString("1") : QString(" "));
      QCOMPARE(d.xbLE[r]->text(), used ? QString("0") : QString(" "));
      QCOMPARE(d.yaLE[r]->text(), used ? QString("1") : QString(" "));
      QCOMPARE(d.ybLE[r]->text(), used ? QString("0") : QString(" "));
      QCOMPARE(d.xaLE[r]->isEnabled(), used);
      // Unused fields are also told apart by their background, grey instead of white.
      QCOMPARE(d.ybLE[r]->palette().color(QPalette::Base),
               used ? QColor(Qt::white) : QColor(220, 220, 220));
      if (used) {
        QVERIFY(d.lRadio[r]->isChecked() && !d.rRadio[r]->isChecked());
        // The numbers and texts stored beside the fields must be set together with them; a change
        // to the starting values has to reach all of these.
        QCOMPARE(d.xaRows[r], 1.0);
        QCOMPARE(d.ybRows[r], 0.0);
        QCOMPARE(d.xaText[r], QString("1"));
      }
    }

    // The user's choices and typing go when another file is chosen.
    d.xRadio[1]->click();
    d.yCheckBox[0]->click();
    d.rRadio[2]->click();
    d.xaLE[0]->setText("1e3");
    // Changing to out_t.dat refills the rows, so the typed "1e3" and the right-axis choice of row
    // 2 must be gone.
    d.outFileButton[1]->click();
    QCOMPARE(d.outFileIndex, 1);
    QCOMPARE(d.xRadio[0]->text(), QString("time"));
    // Qt does not let the checked button of an exclusive group be unchecked on its own, so
    // clearing the X rows needs the exclusivity out of the way. The clicks on rows 0 and 2 below
    // show that it is in force again.
    for (int r = 0; r < 10; r++) {
      QVERIFY(!d.xRadio[r]->isChecked() && !d.yCheckBox[r]->isChecked());
    }
    QVERIFY(d.lRadio[2]->isChecked() && !d.rRadio[2]->isChecked());
    QCOMPARE(d.xaLE[0]->text(), QString("1"));
    // X stays exclusive after the rows were cleared.
    d.xRadio[0]->click();
    d.xRadio[2]->click();
    QVERIFY(!d.xRadio[0]->isChecked() && d.xRadio[2]->isChecked());
    // Still -1 although X row 2 is checked: clicking a row does not set indexX by itself.
    QCOMPARE(d.indexX, -1);
    QCOMPARE(d.nY, 0);

    d.yCheckBox[1]->click();
    d.yCheckBox[2]->click();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The picture is for looking at; the test checks only that it could be saved.
    QVERIFY(d.grab().save(viewer_test::outputDir() + "/viewer_dialog_rows.png"));
  }

  void continuationsFourierMarksAndOpenBlocks() {
    // Some results are easy to break. ssw (code 3) puts time in front, startup (code 5) puts
    // nothing. The fourier mark raises trns from 2 to 6 even after the variables line, but the
    // column already added stays time. The added column comes with each variables line that is
    // accepted, hence frequency twice in the ac case. A begin_output inside an open block starts
    // no new block, so "a" and "b" end up in one list.
    struct {
      const char* name;
      const char* circuit;
      QList<QStringList> names;  // names per block
      QList<int> codes;          // solve type per block
    } cases[] = {
        {"fourier mark after the variables keeps the time column",
         "begin_solve\nsolve_type trns\nbegin_output\nfilename=f.dat\nvariables: v\n"
         "control: fourier yes\nend_output\nend_solve\n",
         {{"time", "v"}},
         {6}},
        {"fourier = yes with blanks is no mark; a trailing fourier is unpaired",
         "solve_type=ssw\nbegin_output\nfilename=s.dat fourier\ncontrol: fourier = yes\n"
         "variables: v\nend_output\n",
         {{"time", "v"}},
         {3}},
        {"a + line after another kind of line is ignored",
         "solve_type=startup\nbegin_output\nfilename=u.dat\nvariables: a b\n+ c d\n\n+ e\n"
         "end_output\n",
         {{"a", "b", "c", "d"}},
         {5}},
        {"a second variables line right after one is skipped, a later one appends",
         "solve_type=ac\nbegin_output\nfilename=a.dat\nvariables: m\nvariables: skipped\n"
         "filename=a.dat\nvariables: p\nend_output\n",
         {{"frequency", "m", "frequency", "p"}},
         {4}},
        {"an unknown solve type keeps the code; an open block runs to the end",
         "solve_type=dc\nsolve_type=xyz\nbegin_output\nfilename=d.dat\nvariables: a\n"
         "begin_output\nvariables: b\n",
         {{"a", "b"}},
         {1}},
        {"ten names fill all rows",
         "solve_type=dc\nbegin_output\nfilename=ten.dat\nvariables: a b c d e f g h i j\n"
         "end_output\n",
         {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
         {1}},
    };
    for (auto& c : cases) {
      viewer_test::writeFile(work->filePath("c.in"), c.circuit);
      TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
      prepare(d, work->path());
      selectVariables(d);
      // A wrong block count leaves the test here, which keeps the loop below from indexing past
      // the expected lists.
      QVERIFY2(d.nOutputBlocks == c.names.size(), c.name);
      for (int k = 0; k < d.nOutputBlocks; k++) {
        QVERIFY2(d.varNames[k] == c.names[k],
                 qPrintable(QString(c.name) + ": " + d.varNames[k].join(",")));
        QVERIFY2(d.solveType[k] == c.codes[k], c.name);
      }
      d.outFileButton[0]->click();
      // The last name must land in the last used row; with ten names that is row 9, the end of the
      // row arrays.
      const int n = c.names[0].size();
      if (n <= 10)
        QVERIFY(d.xRadio[n - 1]->isEnabled() && d.xRadio[n - 1]->text() == c.names[0].last());
    }
  }

  void blockWithoutFilenameNamesNoFile() {
    viewer_test::writeFile(work->filePath("c.in"),
                           "solve_type=dc\nbegin_output\nfilename=first.dat\nvariables: a\n"
                           "end_output\n");
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    prepare(d, work->path());
    selectVariables(d);
    QCOMPARE(d.outFilePaths[0], work->path() + "/first.dat");

    // The same block index read again without a filename line must not keep
    // the earlier read's file.
    viewer_test::writeFile(work->filePath("c.in"),
                           "solve_type=dc\nbegin_output\nvariables: b\nend_output\n");
    // The same dialog reads again on purpose, since a fresh one would have no earlier file name to
    // keep.
    selectVariables(d);
    QCOMPARE(d.outFileNames[0], QString());
    QVERIFY(d.outFilePaths[0].isEmpty());
    QCOMPARE(d.varNames[0], QStringList({"b"}));
  }

  void resultPathsAfterANewOutputDirectory() {
    viewer_test::writeFile(work->filePath("c.in"), mixedCircuit);
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    prepare(d, work->path());
    selectVariables(d);
    QCOMPARE(d.outFilePaths[1], work->path() + "/out_t.dat");

    // A new output directory without a new project: the circuit file read is
    // the one derived before, the result files lie in the new directory.
    QDir().mkdir(work->filePath("run2"));
    // Taking a directory sets the block count to 0 but leaves the names and the derived circuit
    // file path as they were.
    d.takeOutputDirectory(work->filePath("run2"));
    QCOMPARE(d.nOutputBlocks, 0);
    // Rows still fill from the names read before.
    d.outFileButton[1]->click();
    QCOMPARE(d.xRadio[0]->text(), QString("time"));
    selectVariables(d);
    // Neither result file exists, in the old directory or the new one: the paths are put together
    // from the names without looking at the disk.
    QCOMPARE(d.outFilePaths[1], work->path() + "/run2/out_t.dat");
    QCOMPARE(d.outFilePaths[0], work->path() + "/run2/early.dat");

    // The separator is added only where it is missing: both the directory without a closing
    // backslash and the one with it give the same path.
    d.flagSlash = false;
    d.flagBackslash = true;
    d.outDirName = "C:\\sim\\Output\\r";
    QCOMPARE(d.resultFilePath("x.dat"), QString("C:\\sim\\Output\\r\\x.dat"));
    d.outDirName = "C:\\sim\\Output\\r\\";
    QCOMPARE(d.resultFilePath("x.dat"), QString("C:\\sim\\Output\\r\\x.dat"));
  }

  void circuitFilesThatEndTheProgram() {
    // Eleven blocks are one more than the ten file buttons. The text is built in a loop, so its
    // table entry holds nullptr and the file is written by case name below.
    QString eleven;
    for (int k = 0; k < 11; k++)
      eleven += "begin_output\nfilename=f.dat\nvariables: a\nend_output\n";
    // The added time column counts towards the limit: ten trns variables make n1=11 and halt the
    // read, whereas ten dc variables are accepted in the test above.
    struct {
      const char* name;
      const char* circuit;  // nullptr: no circuit file
      // An empty text here asks only that "Halting" does not appear.
      const char* out;      // end of standard output
      // An empty text is contained in any output, so such cases leave standard error unchecked.
      const char* err;      // part of standard error
    } cases[] = {
        {"missing circuit file", nullptr, "", "Could not open the file"},
        {"no output block", "title\nbegin_solve\nsolve_type=dc\nend_solve\nend_cf\n",
         "nOutputBlocks=0\nnOutputBlocks=0? Halting...\n", ""},
        {"eleven output blocks", nullptr, "nOutputBlocks=11\nnOutputBlocks=11? Halting...\n", ""},
        {"trns block with ten variables",
         "solve_type=trns\nbegin_output\nfilename=t.dat\nvariables: a b c d e f g h i j\n"
         "end_output\n",
         "n1=11\ncheck number of outvars. Halting...\n", ""},
        {"dc block without variables", "solve_type=dc\nbegin_output\nfilename=d.dat\nend_output\n",
         "n1=0\ncheck number of outvars. Halting...\n", ""},
    };
    for (auto& c : cases) {
      // Each case has its own folder, so the missing-file case cannot pick up a c.in written by
      // another.
      QTemporaryDir dir;
      if (c.circuit) viewer_test::writeFile(dir.filePath("c.in"), c.circuit);
      if (QString(c.name) == "eleven output blocks")
        viewer_test::writeFile(dir.filePath("c.in"), eleven);
      // These reads end the whole process and would take the test run with them, hence the child.
      viewer_test::ChildResult r = viewer_test::runScenario("readCircuit", dir.path());
      // Checked apart from the exit code, so that a crash is not taken for the orderly end with
      // code 1.
      QVERIFY2(!r.crashed, c.name);
      QVERIFY2(r.exitCode == 1, c.name);
      QVERIFY2(QString(c.out).isEmpty() ? !r.out.contains("Halting") : r.out.endsWith(c.out),
               qPrintable(QString(c.name) + ": " + r.out));
      QVERIFY2(r.err.contains(c.err), qPrintable(QString(c.name) + ": " + r.err));
    }

    // And a good file ends normally.
    viewer_test::writeFile(work->filePath("c.in"), mixedCircuit);
    viewer_test::ChildResult r = viewer_test::runScenario("readCircuit", work->path());
    QCOMPARE(r.exitCode, 0);
    // The block count is the first thing printed, so nothing may be written to standard output
    // before it.
    QVERIFY(r.out.startsWith("nOutputBlocks=5\n"));
  }
};

VIEWER_TEST_MAIN(OutputBlocksTest)
#include "output_blocks_test.moc"
