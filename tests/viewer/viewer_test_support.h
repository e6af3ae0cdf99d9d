// Helpers of the viewer's Qt Test programs: answering the modal dialogs that
// a slot opens, running scenarios that end the program in a child process,
// and small file helpers.
#ifndef VIEWER_TEST_SUPPORT_H
#define VIEWER_TEST_SUPPORT_H

#include <QApplication>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

namespace viewer_test {

// A 1920 x 1080 screen, as the dialog's constructor receives it.
inline QRect fullHdScreen() {
  return QRect(0, 0, 1920, 1080);
}

// Folder for files the tests leave for a person to look at (screenshots).
QString outputDir();

// Runs fn on the next visible modal widget of class className (any class
// when null) once it is up; polls the event loop, so arm it before the call
// that blocks.
void onNextModal(std::function<void(QWidget*)> fn, const char* className = nullptr);

// What a message box showed.
struct BoxSeen {
  int count = 0;          // boxes answered
  QString title;          // window title of the last box
  QString text;           // text of the last box
  bool critical = false;  // the last box had the critical icon
  bool okOnly = false;    // the last box had the single button Ok
};
// Answers the next message box with Ok; then runs next, if given (for
// chained dialogs).
void answerNextBox(BoxSeen* seen, std::function<void()> next = nullptr);

// What an input dialog showed.
struct InputSeen {
  int count = 0;        // dialogs answered
  QString title;        // window title of the last dialog
  QString label;        // label of the last dialog
  QString defaultText;  // text the last dialog offered
};
// Types answer into the next input dialog and presses Return; then runs next.
void answerNextInput(const QString& answer, InputSeen* seen, std::function<void()> next = nullptr);

// Drives the next file chooser: a directory chooser is moved to path and
// accepted; a file chooser selects path and accepts. An empty path cancels.
// The chooser's window title goes to title when given; next runs before the
// chooser closes (for a box that follows it).
void answerNextFileDialog(const QString& path, QString* title = nullptr,
                          std::function<void()> next = nullptr);

// Scenarios run in a child process (the same test program started with
// "--scenario name"): for paths that end the program.
struct ScenarioRegistrar {
  ScenarioRegistrar(const char* name, std::function<int()> fn);
};
struct ChildResult {
  int exitCode = -1;     // exit status of the child
  bool crashed = false;  // the child died by a signal
  QString out;           // its standard output
  QString err;           // its standard error (Qt's message channels)
};
ChildResult runScenario(const QString& name, const QString& workDir);

// Shared main of the viewer test programs: creates the application, then
// either runs the scenario named on the command line or the tests.
int testMain(int& argc, char** argv, const std::function<int(int, char**)>& runTests);

// Runs program with args in dir (for the simulator, up to ten minutes);
// false with its output in log when it does not end with status 0.
bool runProgram(const QString& dir, const QString& program, const QStringList& args, QString& log);

void writeFile(const QString& path, const QString& text);
QString readFile(const QString& path);

}  // namespace viewer_test

#define VIEWER_TEST_MAIN(TestClass)                                \
  int main(int argc, char** argv) {                                \
    return viewer_test::testMain(argc, argv, [](int c, char** v) { \
      TestClass tests;                                             \
      return QTest::qExec(&tests, c, v);                           \
    });                                                            \
  }

#endif
