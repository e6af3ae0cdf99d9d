// Choosing the output directory and the project, and deriving from them the
// projects directory and the circuit-file path. Both choices are remembered
// for the next start in small files in the working directory.
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>

#include <cstdlib>
#include <iostream>

#include "plot_dialog.h"

namespace {

// Rewrites a remembered-directory file with one line; false when it cannot
// be opened for writing.
bool rememberDirectory(const QString& fileName, const QString& dir) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  QTextStream out(&file);
  out << dir << "\n";
  out.flush();
  file.close();
  return true;
}

}  // namespace

void TGUIDialog::outDirClicked() {
  QString dir = QFileDialog::getExistingDirectory(this, "Select TORVEL output directory",
                                                  startOutDir, QFileDialog::ShowDirsOnly);
  // A cancelled chooser keeps the directory in use.
  if (dir.isEmpty()) {
    criticalBox("Directory does not exist.");
    return;
  }
  takeOutputDirectory(dir);
}

void TGUIDialog::takeOutputDirectory(const QString& dir) {
  outDirName = dir;
  qDebug() << "directory " << outDirName << " found.";
  startOutDir = outDirName;
  outDirLE->setEnabled(true);
  outDirLE->setText(startOutDir);
  outDirLE->setEnabled(false);
  if (!rememberDirectory(startOutDirFile, startOutDir)) {
    criticalBox("file: " + startOutDirFile + " could not be opened.");
    return;
  }
  resetSelection();
}

void TGUIDialog::projFileClicked() {
  QString path = QFileDialog::getOpenFileName(this, "Select TORVEL Project File", startProjDir,
                                              "TORVEL files (*.tvproj)");
  // A cancelled chooser refuses the action; the project in use and its
  // output-file rows stay as they were.
  if (path.isEmpty()) {
    criticalBox("No project file was chosen.");
    return;
  }
  for (QPushButton* button : outFileButton) {
    button->setDefault(false);
    button->setEnabled(false);
    button->setText(" ");
  }
  takeProjectFile(path);
}

void TGUIDialog::takeProjectFile(const QString& path) {
  int e = path.indexOf(".tvproj");
  // Without the extension no circuit-file name can be derived: refuse
  // before anything is changed.
  if (e < 0) {
    criticalBox(path + " is not a TORVEL project file (*.tvproj).");
    return;
  }
  projectFileName = path;
  qDebug() << "file " << projectFileName << " found.";
  messageArea.append("Project file: " + projectFileName);

  int i1 = projectFileName.indexOf("TorvelGUIProjects");
  int o = outDirName.indexOf("Output");
  std::cout << "nChar = " << projectFileName.length() << '\n'
            << "index1 (TorvelGUIProjects) = " << i1 << '\n'
            << "index2 (.tvproj) = " << e << '\n'
            << "index3 (Output) = " << o << '\n'
            << std::flush;

  binDirName = (o >= 0) ? outDirName.left(o) : outDirName;
  qDebug() << "binDirName = " << binDirName;

  int s = -1;
  for (int j = e; j >= 0; j--) {
    if (projectFileName[j] == '/' || projectFileName[j] == '\\') {
      s = j;
      break;
    }
  }
  if (s < 0) {
    std::cout << "slash or backslash not found in project file name\n" << std::flush;
    qDebug() << "projectFileName = " << projectFileName;
    std::cout << "Halting...\n" << std::flush;
    std::exit(1);
  }
  QChar separator = projectFileName[s];
  flagSlash = (separator == '/');
  flagBackslash = (separator == '\\');
  outDirName += separator;
  // The projects folder lies in binDirName: without "Output" in the output
  // directory binDirName is that whole directory, with no separator at its
  // end, which would glue the two names into one.
  projDirName = binDirName;
  if (!projDirName.isEmpty() && !projDirName.endsWith('/') && !projDirName.endsWith('\\'))
    projDirName += separator;
  projDirName += "TorvelGUIProjects" + QString(separator);

  if (!rememberDirectory(startProjDirFile, projDirName)) {
    qDebug() << "file " << startProjDirFile << " could not open. Halting...";
    std::exit(1);
  }
  projDirLE->setEnabled(true);
  projDirLE->setText(projDirName);
  projDirLE->setEnabled(false);

  projectFileName1 = projectFileName.mid(s + 1, e + 6 - s);
  qDebug() << "projectFileName1 = " << projectFileName1;
  inFileName1 = projectFileName1.replace(".tvproj", ".in");
  qDebug() << "inFileName1 = " << inFileName1;
  inFileName = outDirName + inFileName1;
  qDebug() << "inFileName = " << inFileName;

  QFile inFile(inFileName);
  if (inFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
    inFile.close();
    resetSelection();
    selectVariablesButton->setEnabled(true);
  } else {
    criticalBox("file: " + inFileName + " could not be opened.");
  }
}

// One separator between directory and name, also after a new output
// directory was chosen without choosing the project again.
QString TGUIDialog::resultFilePath(const QString& name) const {
  if (name.isEmpty()) return QString();
  if (outDirName.isEmpty() || outDirName.endsWith('/') || outDirName.endsWith('\\')) {
    return outDirName + name;
  }
  return outDirName + (flagBackslash ? QChar('\\') : QChar('/')) + name;
}
