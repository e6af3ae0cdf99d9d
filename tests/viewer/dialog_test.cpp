// The dialog at start-up: geometry, controls, rows, remembered directories,
// colour sets and the order of its slots.
#include <QDir>
#include <QMetaMethod>
#include <QScrollArea>
#include <QTemporaryDir>

#include "plot_dialog.h"
#include "viewer_test_support.h"

using viewer_test::fullHdScreen;

// Builds a fresh TGUIDialog in each test and reads its members directly, so no test depends on a
// dialog another one has used. The screen is handed to the constructor as a rectangle, which makes
// the expected positions independent of the real display. The constructor also reads the
// remembered directories from the current working directory; that directory is the one state the
// tests share, so files must be written and the directory set before a dialog is built. Clicks are
// simulated only on radio buttons and check boxes, to see which choices exclude each other.
class DialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir work;  // working directory: no remembered-directory files

 private slots:
  // QTest calls init() before every test function, so a test that changes the working directory,
  // or stops early after doing so, doesn't pass its directory on to the next one.
  void init() { QVERIFY(QDir::setCurrent(work.path())); }

  void geometryOnAFullHdScreen() {
    TGUIDialog d(fullHdScreen(), nullptr);
    QCOMPARE(d.screenRight, 1919);
    QCOMPARE(d.screenBottom, 1079);
    QCOMPARE(d.indexYMax, 6);
    QCOMPARE(d.windowTitle(), QString("TORVEL plot"));
    // Right edge 11 pixels left of the screen's, bottom 51 pixels above it.
    QCOMPARE(d.geometry().right(), 1908);
    QCOMPARE(d.geometry().bottom(), 1028);
    QCOMPARE(d.geometry().height(), 495);
    // The geometry is checked again once the window is exposed, because showing it activates the
    // layout and involves the window system, and either could move or resize it.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.geometry().right(), 1908);
    QCOMPARE(d.geometry().bottom(), 1028);
    QCOMPARE(d.geometry().height(), 495);
  }

  // indexYMax is the highest row index, so a height of 1080 gives 6, which is seven rows. A value
  // of -1 would mean no rows and turn the modulo into a division by zero; hence the heights down
  // to 50 pixels, which must still give index 0.
  void windowRowsNeverVanishOnSmallScreens() {
    struct {
      int height;    // screen height in pixels
      int rowIndex;  // expected indexYMax
    } cases[] = {{1080, 6}, {480, 1}, {400, 0}, {232, 0}, {200, 0}, {112, 0}, {100, 0}, {50, 0}};
    for (auto& c : cases) {
      TGUIDialog d(QRect(0, 0, 640, c.height), nullptr);
      // The height goes into the failure message because the check sits in a loop and its line
      // alone would not tell which case failed.
      QVERIFY2(d.indexYMax == c.rowIndex, qPrintable(QString::number(c.height)));
      // The window placement takes the slot modulo the row count.
      QVERIFY(d.indexYMax + 1 > 0);
    }
  }

  void commandButtonsAndOptionsAtStart() {
    TGUIDialog d(fullHdScreen(), nullptr);
    struct {
      QPushButton* button;
      const char* text;
      bool enabled;
      QSize size;
    } buttons[] = {{d.outDirButton, "Select\nOutput\nDirectory", true, {60, 60}},
                   {d.projFileButton, "Select\nProject\nFile", true, {60, 60}},
                   {d.selectVariablesButton, "Select\nVariables", false, {60, 60}},
                   {d.plotButton, "Plot", false, {60, 30}},
                   {d.replotButton, "Replot", false, {60, 30}},
                   {d.closeButton, "Close", true, {60, 60}}};
    for (auto& b : buttons) {
      QCOMPARE(b.button->text(), QString(b.text));
      QCOMPARE(b.button->isEnabled(), b.enabled);
      QCOMPARE(b.button->size(), b.size);
      // Minimum and maximum both equal to the size mean that the button is fixed and the layout
      // can't stretch it.
      QCOMPARE(b.button->minimumSize(), b.size);
      QCOMPARE(b.button->maximumSize(), b.size);
      // In a dialog the Enter key presses the default button, so none of these may be the default.
      QVERIFY(!b.button->isDefault());
    }
    QCOMPARE(d.outDirLabel->text(), QString("output directory"));
    QCOMPARE(d.projDirLabel->text(), QString("project directory"));
    QVERIFY(!d.outDirLE->isEnabled());
    QVERIFY(!d.projDirLE->isEnabled());
    // The two fields are checked in different colour groups, Active here and Disabled below. Both
    // fields are disabled, so the Disabled group is the one their text is drawn with.
    QCOMPARE(d.outDirLE->palette().color(QPalette::Active, QPalette::Text), QColor(1, 1, 68));
    QCOMPARE(d.projDirLE->palette().color(QPalette::Disabled, QPalette::Text), QColor(1, 1, 68));

    QCOMPARE(d.xAxisLabel->text(), QString("x-axis"));
    QCOMPARE(d.y1AxisLabel->text(), QString("y1-axis"));
    QCOMPARE(d.y2AxisLabel->text(), QString("y2-axis"));
    QRadioButton* linear[3] = {d.xLinearRadio, d.y1LinearRadio, d.y2LinearRadio};
    QRadioButton* log[3] = {d.xLogRadio, d.y1LogRadio, d.y2LogRadio};
    for (int a = 0; a < 3; a++) {
      QCOMPARE(linear[a]->text(), QString("linear"));
      QCOMPARE(log[a]->text(), QString("log"));
      QVERIFY(linear[a]->isChecked() && !log[a]->isChecked());
      QVERIFY(linear[a]->isEnabled() && log[a]->isEnabled());
    }
    // Each pair excludes only its own partner.
    d.xLogRadio->click();
    QVERIFY(d.xLogRadio->isChecked() && !d.xLinearRadio->isChecked());
    // Radio buttons with a common parent exclude one another unless they are put in separate
    // groups. With one shared group, the three linear buttons could not be checked at the same
    // time.
    QVERIFY(d.y1LinearRadio->isChecked() && d.y2LinearRadio->isChecked());

    QCOMPARE(d.lineWidthLabel.text(), QString("line width"));
    QCOMPARE(d.lineWidthSpinBox.minimum(), 1);
    QCOMPARE(d.lineWidthSpinBox.maximum(), 3);
    QCOMPARE(d.lineWidthSpinBox.value(), 1);
    struct {
      QCheckBox* box;
      const char* text;
    } options[] = {{&d.legendCheckBox, "legend"},
                   {&d.meanCheckBox, "mean"},
                   {&d.rmsCheckBox, "rms"},
                   {&d.fourierCheckBox, "fourier"}};
    for (auto& o : options) {
      QCOMPARE(o.box->text(), QString(o.text));
      QVERIFY(o.box->isEnabled() && !o.box->isChecked());
      QCOMPARE(o.box->size(), d.fourierCheckBox.size());
    }
    QCOMPARE(d.tStartLabel.text(), QString("tStart"));
    QCOMPARE(d.tEndLabel.text(), QString("  tEnd"));
    QCOMPARE(d.nFourierLabel.text(), QString("     N"));
    QCOMPARE(d.tStartLE.text(), QString("default"));
    QCOMPARE(d.tEndLE.text(), QString("default"));
    QCOMPARE(d.nFourierLE.text(), QString("20"));
    for (QLineEdit* field : {&d.tStartLE, &d.tEndLE, &d.nFourierLE}) {
      QVERIFY(field->isEnabled());
      QCOMPARE(field->width(), 50);
    }

    QVERIFY(d.messageArea.isReadOnly());
    QCOMPARE(d.messageArea.toPlainText(), QString("Message Area"));
    QCOMPARE(d.messageArea.height(), 120);
    // The Inactive group applies when the window has lost the focus; the message area has to keep
    // its colour then too.
    QCOMPARE(d.messageArea.palette().color(QPalette::Inactive, QPalette::Base),
             QColor(210, 255, 255));
    // The scroll area is looked up by type among all descendants. findChild returns null when
    // there is none, so the pointer is verified before use.
    QScrollArea* scroll = d.findChild<QScrollArea*>();
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(scroll->widgetResizable());
    QCOMPARE(d.outFilesLabel->text(), QString("Output Files\n"));
    QCOMPARE(d.xVariablesLabel->text(), QString("X variables\n"));
    QCOMPARE(d.yVariablesLabel->text(), QString("Y variables\n"));

    QCOMPARE(d.projectFileName, QString("dummy_project"));
    QCOMPARE(d.outFileName, QString("dummy_output_file"));
    // Indices start at -1 because 0 is a valid row; counts start at 0.
    QCOMPARE(d.outFileIndex, -1);
    QCOMPARE(d.indexX, -1);
    QCOMPARE(d.nY, 0);
    QCOMPARE(d.nOutputBlocks, 0);
    QCOMPARE(d.nWindows, 0);
  }

  void rowsAreBlankAndDisabledAtStart() {
    TGUIDialog d(fullHdScreen(), nullptr);
    for (int k = 0; k < 10; k++) {
      QCOMPARE(d.outFileButton[k]->text(), QString(" "));
      QVERIFY(!d.outFileButton[k]->isEnabled());
      QCOMPARE(d.xRadio[k]->text(), QString(" "));
      QCOMPARE(d.yCheckBox[k]->text(), QString(" "));
      QVERIFY(!d.xRadio[k]->isEnabled() && !d.yCheckBox[k]->isEnabled());
      QCOMPARE(d.xaLabel[k]->text(), QString("       a"));
      QCOMPARE(d.xbLabel[k]->text(), QString("  b"));
      QCOMPARE(d.yaLabel[k]->text(), QString("       a"));
      QCOMPARE(d.ybLabel[k]->text(), QString("  b"));
      for (QLineEdit* field : {d.xaLE[k], d.xbLE[k], d.yaLE[k], d.ybLE[k]}) {
        QVERIFY(!field->isEnabled());
        QCOMPARE(field->width(), 50);
        QCOMPARE(field->palette().color(QPalette::Disabled, QPalette::Base), QColor(220, 220, 220));
      }
      QCOMPARE(d.lRadio[k]->text(), QString("L"));
      QCOMPARE(d.rRadio[k]->text(), QString("R"));
      QVERIFY(!d.lRadio[k]->isEnabled() && !d.rRadio[k]->isEnabled());
      QVERIFY(!d.lRadio[k]->isChecked() && !d.rRadio[k]->isChecked());
      // Sized for 15 characters before the texts were blanked.
      QCOMPARE(d.outFileButton[k]->size(), d.outFileButton[0]->size());
      QCOMPARE(d.yCheckBox[k]->size(), d.xRadio[0]->size());
    }
    // A button made with the blank text gives the width to beat: had the rows been sized after
    // blanking, they would be no wider than this.
    QVERIFY(d.outFileButton[0]->width() > QPushButton(" ").minimumSizeHint().width());
  }

  void rowChoicesExcludeAsIntended() {
    TGUIDialog d(fullHdScreen(), nullptr);
    for (int k = 0; k < 10; k++) {
      for (QAbstractButton* b : {static_cast<QAbstractButton*>(d.xRadio[k]),
                                 static_cast<QAbstractButton*>(d.yCheckBox[k]),
                                 static_cast<QAbstractButton*>(d.lRadio[k]),
                                 static_cast<QAbstractButton*>(d.rRadio[k])}) {
        // click() does nothing on a disabled button, and the rows start disabled, so they are
        // enabled before any choice is tried. The casts above give the braced list a single
        // element type.
        b->setEnabled(true);
      }
    }
    d.xRadio[2]->click();
    d.xRadio[5]->click();
    // The X buttons of all ten rows form one group, so clicking row 5 clears row 2.
    for (int k = 0; k < 10; k++) QCOMPARE(d.xRadio[k]->isChecked(), k == 5);
    d.yCheckBox[1]->click();
    d.yCheckBox[3]->click();
    QVERIFY(d.yCheckBox[1]->isChecked() && d.yCheckBox[3]->isChecked());
    // L and R exclude each other within a row only: row 0 goes from L to R, while row 1 keeps its
    // L.
    d.lRadio[0]->click();
    d.lRadio[1]->click();
    d.rRadio[0]->click();
    QVERIFY(d.rRadio[0]->isChecked() && !d.lRadio[0]->isChecked());
    QVERIFY(d.lRadio[1]->isChecked());
    // Row choices leave the X choice alone, and the other way round.
    QVERIFY(d.xRadio[5]->isChecked());
  }

  // The first line is taken whole apart from the blanks around it, so inner spaces and "=" survive
  // and a second line is ignored. An empty file gives an empty directory; only a missing file
  // falls back to the home directory.
  void rememberedDirectoriesComeBackWhole() {
    struct {
      const char* content;  // file content; nullptr: no file
      QString expected;     // start directory shown
    } cases[] = {
        {"/home/u/my sims/Output\n", "/home/u/my sims/Output"},
        {"   /data/run1  \nsecond line\n", "/data/run1"},
        {"/a/b=c/Output\n", "/a/b=c/Output"},
        {"", ""},
        {nullptr, QDir::homePath()},
    };
    // Each case gets its own empty directory, so the case without files can't pick up those of an
    // earlier case. The files are written before the dialog is built, since the constructor reads
    // them.
    for (auto& c : cases) {
      QTemporaryDir dir;
      QVERIFY(QDir::setCurrent(dir.path()));
      if (c.content) {
        viewer_test::writeFile(dir.filePath("start_out_dir.txt"), c.content);
        viewer_test::writeFile(dir.filePath("start_proj_dir.txt"), c.content);
      }
      TGUIDialog d(fullHdScreen(), nullptr);
      QCOMPARE(d.startOutDir, c.expected);
      QCOMPARE(d.outDirName, c.expected);
      QCOMPARE(d.outDirLE->text(), c.expected);
      QCOMPARE(d.startProjDir, c.expected);
      QCOMPARE(d.projDirLE->text(), c.expected);
    }
    // The last case's directory has been deleted by now, so the process has to move back to one
    // that exists.
    QVERIFY(QDir::setCurrent(work.path()));
  }

  void colourSetsLightenTheBaseColours() {
    TGUIDialog d(fullHdScreen(), nullptr);
    // Set 1 is the base set; set 0 takes 80 % of the value, sets 2 and 3
    // 120 % and 140 % (a grey stays grey).
    QCOMPARE(d.colorSets[1][0].rgba(), QColor(65, 147, 255).rgba());
    // rgba() compares 8-bit channels. QColor's own comparison also takes in the colour model and
    // 16-bit components, so a computed colour could differ there from a literal that looks the
    // same.
    QCOMPARE(d.colorSets[1][4].rgba(), QColor(170, 110, 250).rgba());
    // 80 % of (65, 147, 255) is (52, 117.6, 204), rounded to (52, 118, 204). Entry 9 below is grey
    // 50 in the base set: 40, 60 and 70 in sets 0, 2 and 3.
    QCOMPARE(d.colorSets[0][0].rgba(), QColor(52, 118, 204).rgba());
    QCOMPARE(d.colorSets[0][9].rgba(), QColor(40, 40, 40).rgba());
    QCOMPARE(d.colorSets[2][9].rgba(), QColor(60, 60, 60).rgba());
    QCOMPARE(d.colorSets[3][9].rgba(), QColor(70, 70, 70).rgba());
    QCOMPARE(d.colorSets[3][8].rgba(), QColor(140, 140, 140).rgba());
    QCOMPARE(d.messageColor, QColor(210, 255, 255, 255));
  }

  void slotsInTheirFixedOrder() {
    TGUIDialog d(fullHdScreen(), nullptr);
    const QMetaObject* meta = d.metaObject();
    QStringList signatures;
    // Starting at methodOffset() leaves out the inherited methods. The list has to match in full,
    // so an added, removed, renamed or reordered slot fails here, and so does a signal, through
    // the type check.
    for (int i = meta->methodOffset(); i < meta->methodCount(); i++) {
      QMetaMethod m = meta->method(i);
      QCOMPARE(m.methodType(), QMetaMethod::Slot);
      QCOMPARE(m.access(), QMetaMethod::Private);
      signatures << QString(m.methodSignature());
    }
    QCOMPARE(signatures, QStringList({"outDirClicked()", "projFileClicked()",
                                      "selectVariablesClicked()", "outFileClicked(int)",
                                      "plotClicked()", "replotClicked()", "plotClicked1()",
                                      "plotClicked2()", "createWindow(int)", "closeClicked()"}));
  }

  void screenshotOfTheDialog() {
    // init() has made work the current directory, so the dialog finds these files and the picture
    // shows filled directory fields.
    viewer_test::writeFile(work.filePath("start_out_dir.txt"), "/home/u/sim/Output/run1\n");
    viewer_test::writeFile(work.filePath("start_proj_dir.txt"), "/home/u/sim/TorvelGUIProjects/\n");
    TGUIDialog d(fullHdScreen(), nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QPixmap shot = d.grab();
    // grab() returns a pixmap in device pixels, so this equality holds for a device pixel ratio of
    // 1.
    QCOMPARE(shot.size(), d.size());
    QString path = viewer_test::outputDir() + "/viewer_dialog_start.png";
    QVERIFY(shot.save(path));
    // Later dialogs built in the shared directory must find no remembered directories again.
    QFile::remove(work.filePath("start_out_dir.txt"));
    QFile::remove(work.filePath("start_proj_dir.txt"));
  }

  // A QPointer turns null when its object is destroyed, so the pointers can still be asked after
  // the delete. The dialog is on the heap for that reason. A widget released twice would typically
  // crash the test program rather than fail a check.
  void destroyedDialogReleasesItsWidgetsOnce() {
    TGUIDialog* d = new TGUIDialog(fullHdScreen(), nullptr);
    QPointer<QPushButton> button = d->outFileButton[3];
    QPointer<QLineEdit> field = d->ybLE[9];
    QPointer<QLineEdit> dirField = d->outDirLE;
    d->show();
    delete d;
    QVERIFY(button.isNull() && field.isNull() && dirField.isNull());
  }
};

VIEWER_TEST_MAIN(DialogTest)
#include "dialog_test.moc"
