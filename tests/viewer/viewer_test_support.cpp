/*
 * Lets a test drive code that blocks in a modal dialog or ends its process. The three answer
 * functions hand a callback to onNextModal, whose timer fires inside the dialog's own event loop,
 * fills it in and closes it while the caller is still blocked. Registered scenarios sit in one
 * table: runScenario starts this same executable again, and testMain in that child looks the name
 * up and runs it instead of the tests.
 */
#include "viewer_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace viewer_test {

namespace {

// A function-local static is built on first use, so a registrar constructed during static
// initialisation in another source file finds the table ready.
QMap<QString, std::function<int()>>& scenarios() {
  static QMap<QString, std::function<int()>> table;
  return table;
}

}  // namespace

QString outputDir() {
  return QString(VIEWER_TEST_OUTPUT_DIR);
}

// The counter is shared because the lambda's own captures are const. The callback runs after this
// function has returned, so anything it points to, such as seen or title, must still exist then.
void onNextModal(std::function<void(QWidget*)> fn, const char* className) {
  auto tries = std::make_shared<int>(0);
  QTimer* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, fn, className]() {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->isVisible() && (!className || w->inherits(className))) {
      // Stopped before fn, so that a nested event loop in fn cannot fire it again; deleteLater,
      // because the timer is still emitting its signal.
      timer->stop();
      timer->deleteLater();
      fn(w);
      return;
    }
    // At 10 ms a tick, the 1001st failed look gives up after about ten seconds, with only a
    // warning.
    if (++*tries > 1000) {
      timer->stop();
      timer->deleteLater();
      qWarning("viewer_test: no modal widget appeared");
    }
  });
  timer->start();
}

void answerNextBox(BoxSeen* seen, std::function<void()> next) {
  onNextModal(
      [seen, next](QWidget* w) {
        QMessageBox* box = qobject_cast<QMessageBox*>(w);
        seen->count++;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->critical = box->icon() == QMessageBox::Critical;
        seen->okOnly = box->standardButtons() == QMessageBox::Ok;
        // Runs before the click, so a follow-up dialog already has its timer when the click lets
        // the blocked caller go on.
        if (next) next();
        box->button(QMessageBox::Ok)->click();
      },
      "QMessageBox");
}

void answerNextInput(const QString& answer, InputSeen* seen, std::function<void()> next) {
  onNextModal(
      [answer, seen, next](QWidget* w) {
        QInputDialog* dialog = qobject_cast<QInputDialog*>(w);
        seen->count++;
        seen->title = dialog->windowTitle();
        seen->label = dialog->labelText();
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        seen->defaultText = field->text();
        field->selectAll();
        // Typing replaces the selected default, but an empty answer sends no keys and would leave
        // that default in place.
        if (answer.isEmpty()) {
          field->clear();
        } else {
          QTest::keyClicks(field, answer);
        }
        if (next) next();
        QTest::keyClick(field, Qt::Key_Return);
      },
      "QInputDialog");
}

void answerNextFileDialog(const QString& path, QString* title, std::function<void()> next) {
  onNextModal(
      [path, title, next](QWidget* w) {
        QFileDialog* chooser = qobject_cast<QFileDialog*>(w);
        if (title) *title = chooser->windowTitle();
        if (next) next();
        if (path.isEmpty()) {
          QMetaObject::invokeMethod(chooser, "reject");
          return;
        }
        // The name field is set directly: selectFile leaves it alone while it
        // has the keyboard focus.
        QLineEdit* nameField = chooser->findChild<QLineEdit*>("fileNameEdit");
        const QFileDialog::FileMode mode = chooser->fileMode();
        const bool fileChooser = mode == QFileDialog::ExistingFile ||
                                 mode == QFileDialog::ExistingFiles || mode == QFileDialog::AnyFile;
        // With the name field emptied, accepting yields the folder the chooser was moved to.
        if (!fileChooser) {
          chooser->setDirectory(path);
          if (nameField) nameField->clear();
        } else {
          // For /tmp/a/b.dat the chooser moves to /tmp/a and the field gets b.dat.
          QFileInfo info(path);
          chooser->setDirectory(info.absolutePath());
          chooser->selectFile(path);
          if (nameField) nameField->setText(info.fileName());
        }
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(chooser, "accept");
      },
      "QFileDialog");
}

ScenarioRegistrar::ScenarioRegistrar(const char* name, std::function<int()> fn) {
  // A second registration under the same name replaces the first.
  scenarios().insert(name, fn);
}

ChildResult runScenario(const QString& name, const QString& workDir) {
  QProcess child;
  child.setWorkingDirectory(workDir);
  child.start(QCoreApplication::applicationFilePath(), {"--scenario", name});
  ChildResult r;
  // A child that fails to start or runs beyond 60 seconds is reported as crashed too, so check
  // crashed before trusting exitCode.
  if (!child.waitForFinished(60000)) {
    child.kill();
    child.waitForFinished();
    r.crashed = true;
  }
  r.crashed = r.crashed || child.exitStatus() == QProcess::CrashExit;
  r.exitCode = child.exitCode();
  r.out = QString::fromLocal8Bit(child.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(child.readAllStandardError());
  return r;
}

int testMain(int& argc, char** argv, const std::function<int(int, char**)>& runTests) {
  // A desktop platform theme would give native choosers that the tests
  // cannot drive; Qt's own widget dialogs are used without one.
  qunsetenv("QT_QPA_PLATFORMTHEME");
  qunsetenv("XDG_CURRENT_DESKTOP");
  // Without any display, fall back to Qt's offscreen platform.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The platform is chosen in this constructor, so the environment must be settled above. It may
  // also strip Qt's own options, hence argc and argv are examined afterwards.
  QApplication app(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--scenario") == 0) {
    auto it = scenarios().find(argv[2]);
    if (it == scenarios().end()) {
      std::fprintf(stdout, "unknown scenario %s\n", argv[2]);
      return 99;
    }
    return it.value()();
  }
  return runTests(argc, argv);
}

// log is overwritten on success as well, with both output channels interleaved.
bool runProgram(const QString& dir, const QString& program, const QStringList& args, QString& log) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  const bool done = p.waitForFinished(600000);
  log = QString::fromLocal8Bit(p.readAll());
  return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void writeFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    qFatal("viewer_test: cannot write %s", qPrintable(path));
  }
  // Declared after file, so it is destroyed first and flushes while the file is still open.
  QTextStream out(&file);
  out << text;
}

QString readFile(const QString& path) {
  QFile file(path);
  // The marker tells an unreadable file from an empty one.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString("<missing>");
  return QTextStream(&file).readAll();
}

}  // namespace viewer_test
