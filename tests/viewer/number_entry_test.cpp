// Number entry (plain and insisting forms) and the "Close" button.
#include <QDir>
#include <QInputDialog>
#include <QTimer>

#include <cstdio>
#include <QTemporaryDir>

#include "plot_dialog.h"
#include "viewer_test_support.h"

using viewer_test::BoxSeen;
using viewer_test::InputSeen;

namespace {

// Three graph windows are open; "Close" closes them and ends the program.
viewer_test::ScenarioRegistrar closeWithThreeWindows("closeWithThreeWindows", [] {
  // The dialog goes on the heap and nothing in this scenario deletes it.
  TGUIDialog* d = new TGUIDialog(viewer_test::fullHdScreen(), nullptr);
  d->show();
  for (int i = 0; i < 3; i++) {
    d->graphWindow[i] = new QMainWindow;
    d->graphWindow[i]->setWindowTitle(QString("Graph %1").arg(i));
    d->graphWindow[i]->show();
  }
  // The windows are put into the array by hand rather than by a Plot, so the count has to be set
  // to match: slots 0 to 2 are filled and slot 3 is not.
  d->nWindows = 3;
  // The click is delayed so that it arrives while exec() is running. A quit requested before the
  // event loop starts has no effect in Qt, and exec() would then not return.
  QTimer::singleShot(50, d->closeButton, &QPushButton::click);
  int status = QApplication::exec();
  // topLevelWidgets() lists hidden widgets too, so a graph window that was closed but not deleted
  // still counts here; visible is counted separately for that reason.
  int graphWindows = 0;
  int visible = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w)) graphWindows++;
    if (w->isVisible()) visible++;
  }
  std::printf("graph windows left: %d, visible windows: %d\n", graphWindows, visible);
  return status;
});

}  // namespace

// Message boxes and input dialogs are modal and block the conversion that opens them, so each test
// arms its answer before making the call.
class NumberEntryTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves all tests of the class; init() makes it the working directory again before
  // each of them.
  QTemporaryDir work;

 private slots:
  void init() { QVERIFY(QDir::setCurrent(work.path())); }

  void plainConversionsAcceptNumbersOnly() {
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    // Good texts: no box, flag down.
    struct {
      // The entry " 7 " shows that blanks around a number are accepted.
      const char* text;
      double value;
    } doubles[] = {{"1e-3", 0.001}, {"2.5", 2.5}, {"-4", -4.0}, {" 7 ", 7.0}};
    for (auto& c : doubles) {
      QCOMPARE(d.string_to_double(c.text), c.value);
      QVERIFY(!d.flagDoubleError);
    }
    QCOMPARE(d.string_to_int("20"), 20);
    QVERIFY(!d.flagIntError);

    // Bad texts: the critical box, flag up, 0. Scale suffixes are no numbers
    // here, nor are infinities or NaN.
    struct {
      // The box puts the rejected text in front of the fixed words, so the empty text gives a
      // message that starts with a blank.
      const char* text;
      const char* message;
    } badDoubles[] = {{"5k", "5k is not recognised as double."},
                      {"", " is not recognised as double."},
                      {"nan", "nan is not recognised as double."},
                      {"inf", "inf is not recognised as double."}};
    for (auto& c : badDoubles) {
      // A fresh record per text makes count == 1 mean one box for this conversion alone.
      BoxSeen box;
      viewer_test::answerNextBox(&box);
      // QCOMPARE on doubles is a relative comparison, which against 0.0 passes only for an exact
      // zero.
      QCOMPARE(d.string_to_double(c.text), 0.0);
      QVERIFY(d.flagDoubleError);
      QCOMPARE(box.count, 1);
      QCOMPARE(box.text, QString(c.message));
      QCOMPARE(box.title, QString("TORVEL plot"));
      QVERIFY(box.critical && box.okOnly);
    }
    BoxSeen box;
    viewer_test::answerNextBox(&box);
    // "2.5" is refused as an integer and gives 0; it is not cut down to 2.
    QCOMPARE(d.string_to_int("2.5"), 0);
    QVERIFY(d.flagIntError);
    QCOMPARE(box.text, QString("2.5 is not recognised as int."));
    QVERIFY(box.critical && box.okOnly);
    // The next good conversion lowers the flag again.
    QCOMPARE(d.string_to_int("3"), 3);
    QVERIFY(!d.flagIntError);
  }

  // The dialogs open one after another while string_to_double_1 has not yet returned, so each
  // answer is armed from the callback of the one before. "abc" is refused without a second message
  // box, and the question simply comes again.
  void insistingDoubleAsksUntilANumberComes() {
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    QLineEdit field("5k");
    BoxSeen box;
    InputSeen first, second;
    // Box, then the input dialog answered "abc", then again answered "2".
    viewer_test::answerNextBox(&box, [&] {
      viewer_test::answerNextInput("abc", &first,
                                   [&] { viewer_test::answerNextInput("2", &second); });
    });
    QCOMPARE(d.string_to_double_1(field.text(), "tStart", &field), 2.0);
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, QString("5k is not recognised as double."));
    QCOMPARE(first.title, QString("tStart"));
    QCOMPARE(first.label, QString("Enter a double number"));
    QCOMPARE(first.defaultText, QString("0.0"));
    QCOMPARE(second.count, 1);
    QCOMPARE(second.defaultText, QString("0.0"));
    QCOMPARE(field.text(), QString("2"));
    // The flag stays up although the call ended with a valid 2.0, so a raised flag after the
    // insisting form does not mean that the returned value is unusable.
    QVERIFY(d.flagDoubleError);
  }

  void insistingIntTakesTheOfferedDefault() {
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    QLineEdit field("2.5");
    BoxSeen box;
    InputSeen input;
    // Ok on the offered text "0" is a valid answer.
    viewer_test::answerNextBox(&box, [&] {
      // The general modal hook is used instead of answerNextInput because the offered text has to
      // stay as it is: Return is pressed without typing, and the texts are recorded by hand.
      viewer_test::onNextModal([&](QWidget* w) {
        QInputDialog* dialog = qobject_cast<QInputDialog*>(w);
        input.count++;
        input.label = dialog->labelText();
        input.defaultText = dialog->textValue();
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
      });
    });
    QCOMPARE(d.string_to_int_1(field.text(), "nFourier", &field), 0);
    QCOMPARE(box.text, QString("2.5 is not recognised as int."));
    QCOMPARE(input.label, QString("Enter an integer"));
    QCOMPARE(input.defaultText, QString("0"));
    QCOMPARE(field.text(), QString("0"));
  }

  // No answers are armed here because no dialog may open. The field keeps " 1.50" to the letter
  // although the value is 1.5, so a good text is not rewritten in a normal form.
  void insistingFormsLeaveAGoodFieldAlone() {
    TGUIDialog d(viewer_test::fullHdScreen(), nullptr);
    QLineEdit field(" 1.50");
    QCOMPARE(d.string_to_double_1(field.text(), "xa[0]", &field), 1.5);
    QCOMPARE(field.text(), QString(" 1.50"));
    QLineEdit count("20");
    QCOMPARE(d.string_to_int_1(count.text(), "nFourier", &count), 20);
    QCOMPARE(count.text(), QString("20"));
  }

  void closeEndsTheProgramAfterItsWindows() {
    // The scenario runs an event loop of its own and reports on standard output, so it gets a
    // child process whose exit code and output can be checked.
    viewer_test::ChildResult r = viewer_test::runScenario("closeWithThreeWindows", work.path());
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 0);
    // One joined text checks the order as well: windows 0, 1 and 2 are closed in turn, and the
    // counts follow directly after them.
    QVERIFY2(r.out.contains("closeClicked: closing window 0\n"
                            "closeClicked: closing window 1\n"
                            "closeClicked: closing window 2\n"
                            "graph windows left: 0, visible windows: 0\n"),
             qPrintable(r.out));
    QVERIFY(!r.out.contains("closing window 3"));
  }
};

VIEWER_TEST_MAIN(NumberEntryTest)
#include "number_entry_test.moc"
