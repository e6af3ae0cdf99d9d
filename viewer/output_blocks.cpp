// Reading the circuit file's solve types and output blocks, which tell the
// viewer the result files and their columns, and filling the variable rows
// of the chosen result file.
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "plot_dialog.h"

namespace {

// A line collapsed and split at every single blank and "=", keeping empty
// words: "a = b" gives a, "", "", b; an empty line gives one empty word.
QStringList lineWords(const QString& line) {
  static const QRegularExpression separators("( |=)");
  return line.simplified().split(separators, Qt::KeepEmptyParts);
}

// Solve-type code of a solve_type word; 0 when the word names none.
int solveTypeCode(const QString& word) {
  if (word == "ssw") return 3;
  if (word == "trns") return 2;
  if (word == "ac") return 4;
  if (word == "startup") return 5;
  if (word == "dc") return 1;
  return 0;
}

// Name of the implicit first column of a result file of the given code.
QString implicitColumn(int code) {
  switch (code) {
    case 2:
    case 3:
      return "time";
    case 4:
      return "frequency";
    case 6:
      return "i_fourier";
    default:
      return QString();
  }
}

}  // namespace

void TGUIDialog::selectVariablesClicked() {
  QFile file(inFileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    qCritical("Could not open the file");
    std::exit(1);
  }
  // Both passes work on one read of the file, so they see the same blocks.
  QVector<QStringList> lines;
  QTextStream in(&file);
  while (!in.atEnd()) lines.append(lineWords(in.readLine()));
  file.close();

  countOutputBlocks(lines);
  readOutputBlocks(lines);
  checkOutputBlocks();
  sizeRowsToNames();
  resetRows();

  indexX = -1;
  nY = 0;
  outFileIndex = -1;
  plotButton->setEnabled(true);
  replotButton->setEnabled(true);
}

// First pass: count the blocks and give each the current solve type.
void TGUIDialog::countOutputBlocks(const QVector<QStringList>& lines) {
  int code = 0;
  int nBlocks = 0;
  int blockCodes[10] = {};
  bool inBlock = false;
  for (const QStringList& w : lines) {
    if (w[0] == "solve_type" && w.size() > 1) {
      int c = solveTypeCode(w[1]);
      if (c != 0) code = c;
    }
    if (inBlock) {
      if (w[0] == "end_output") inBlock = false;
    } else if (w[0] == "begin_output") {
      if (nBlocks < 10) blockCodes[nBlocks] = code;
      nBlocks++;
      inBlock = true;
    }
  }
  std::cout << "nOutputBlocks=" << nBlocks << '\n' << std::flush;
  if (nBlocks < 1 || nBlocks > 10) {
    std::cout << "nOutputBlocks=" << nBlocks << "? Halting...\n" << std::flush;
    std::exit(1);
  }
  nOutputBlocks = nBlocks;
  for (int k = 0; k < nOutputBlocks; k++) solveType[k] = blockCodes[k];
}

// Second pass: file names, Fourier marks and column names.
void TGUIDialog::readOutputBlocks(const QVector<QStringList>& lines) {
  int current = -1;
  bool inBlock = false;
  bool inVariables = false;
  for (const QStringList& w : lines) {
    int n = w.size();
    if (!inBlock) {
      if (w[0] == "begin_output" && current + 1 < nOutputBlocks) {
        current++;
        varNames[current].clear();
        // A block without a filename line names no file, not the one the
        // same block had in an earlier read.
        outFileNames[current].clear();
        inBlock = true;
      }
      continue;
    }
    if (w[0] == "filename") outFileNames[current] = (n > 1) ? w[1] : QString("");
    for (int j = 1; j <= n - 2; j++) {
      if (w[j] == "fourier" && w[j + 1] == "yes") {
        solveType[current] = 6;
        break;
      }
    }
    if (w[0] == "end_output") {
      inBlock = false;
      inVariables = false;
      continue;
    }
    if (inVariables) {
      if (w[0] == "+") {
        varNames[current].append(w.mid(1));
        continue;
      }
      inVariables = false;
      continue;
    }
    if (w[0] == "variables:") {
      std::cout << "nOutputBlocks1-1=" << current << '\n'
                << "solveType[nOutputBlocks1-1]=" << solveType[current] << '\n'
                << std::flush;
      QString first = implicitColumn(solveType[current]);
      if (!first.isNull()) varNames[current].append(first);
      varNames[current].append(w.mid(1));
      inVariables = true;
    } else {
      inVariables = false;
    }
  }
}

// The result-file paths; a block must name 1 to 10 columns.
void TGUIDialog::checkOutputBlocks() {
  for (int k = 0; k < nOutputBlocks; k++) {
    for (int j = 0; j < varNames[k].size(); j++) {
      qDebug() << "file " << k << outFileNames[k] << ", variable " << j << ": " << varNames[k][j];
    }
  }
  for (int i = 0; i < nOutputBlocks; i++) {
    outFilePaths[i] = resultFilePath(outFileNames[i]);
    qDebug() << "file " << i << "  " << outFilePaths[i];
  }
  for (int i = 0; i < nOutputBlocks; i++) {
    int n1 = varNames[i].size();
    if (n1 < 1 || n1 > 10) {
      std::cout << "n1=" << n1 << '\n' << "check number of outvars. Halting...\n" << std::flush;
      std::exit(1);
    }
  }
  for (int i = 0; i < nOutputBlocks; i++) nVarNames[i] = varNames[i].size();
}

// The longest file name and column name size the buttons of the rows.
void TGUIDialog::sizeRowsToNames() {
  maxVarLength1B = 0;
  for (int i = 0; i < nOutputBlocks; i++) {
    if (outFileNames[i].length() > maxVarLength1B) {
      maxVarLength1B = outFileNames[i].length();
      stringMaxLength1B = outFileNames[i];
    }
  }
  maxVarLengthB = 0;
  for (int i = 0; i < nOutputBlocks; i++) {
    for (const QString& name : varNames[i]) {
      if (name.length() > maxVarLengthB) {
        maxVarLengthB = name.length();
        stringMaxLengthB = name;
      }
    }
  }
  std::cout << "maxVarLength1B = " << maxVarLength1B << '\n' << std::flush;
  qDebug() << " string = " << stringMaxLength1B;
  std::cout << "maxVarLength1A = " << maxVarLength1A << '\n'
            << "maxVarLength1B = " << maxVarLength1B << '\n'
            << std::flush;
  qDebug() << " stringMaxLength1B = " << stringMaxLength1B;
  std::cout << "maxVarLengthA = " << maxVarLengthA << '\n'
            << "maxVarLengthB = " << maxVarLengthB << '\n'
            << std::flush;
  qDebug() << " stringMaxLengthB = " << stringMaxLengthB;
  stringFileButton = stringMaxLength1B;
  stringVarButton = stringMaxLengthB;
}

// One enabled output-file button per block; every variable row blank and
// disabled until a file is chosen.
void TGUIDialog::resetRows() {
  outFileButton[0]->setText(stringFileButton);
  QSize fileButtonSize = outFileButton[0]->minimumSizeHint();
  for (QPushButton* button : outFileButton) {
    button->setFixedSize(fileButtonSize);
    button->setDefault(false);
    button->setEnabled(false);
    button->setText(" ");
  }
  for (int k = 0; k < nOutputBlocks; k++) {
    outFileButton[k]->setEnabled(true);
    outFileButton[k]->setText(outFileNames[k]);
  }

  xRadio[0]->setText(stringVarButton);
  QSize variableSize = xRadio[0]->minimumSizeHint();
  for (int k = 0; k < 10; k++) {
    xRadio[k]->setFixedSize(variableSize);
    yCheckBox[k]->setFixedSize(variableSize);
    xRadio[k]->setText(" ");
    xRadio[k]->setEnabled(false);
    yCheckBox[k]->setText(" ");
    yCheckBox[k]->setEnabled(false);
    xaLabel[k]->setText("       a");
    yaLabel[k]->setText("       a");
    xbLabel[k]->setText("  b");
    ybLabel[k]->setText("  b");
    for (QLineEdit* field : {xaLE[k], xbLE[k], yaLE[k], ybLE[k]}) {
      field->setEnabled(false);
      field->setPalette(paletteDisabled);
      field->setFixedWidth(70);
    }
    lRadio[k]->setText("L");
    rRadio[k]->setText("R");
    lRadio[k]->setEnabled(false);
    rRadio[k]->setEnabled(false);
    lrGroup[k]->addButton(lRadio[k]);
    lrGroup[k]->addButton(rRadio[k]);
  }
}

void TGUIDialog::outFileClicked(const int& outFileIndex) {
  if (outFileIndex < 0 || outFileIndex > 9) return;
  this->outFileIndex = outFileIndex;
  int n = std::min(nVarNames[outFileIndex], static_cast<int>(varNames[outFileIndex].size()));
  n = std::min(n, 10);

  for (int r = 0; r < 10; r++) {
    yCheckBox[r]->setChecked(false);
    yCheckBox[r]->setText(" ");
    xRadio[r]->setAutoExclusive(false);
    xRadio[r]->setChecked(false);
    xRadio[r]->setAutoExclusive(true);
    xRadio[r]->setText(" ");
    for (QLineEdit* field : {xaLE[r], xbLE[r], yaLE[r], ybLE[r]}) {
      field->setText(" ");
      field->setPalette(paletteDisabled);
      field->setEnabled(false);
    }
    xRadio[r]->setEnabled(false);
    yCheckBox[r]->setEnabled(false);
    lRadio[r]->setEnabled(false);
    rRadio[r]->setEnabled(false);
  }

  for (int r = 0; r < n; r++) {
    const QString& name = varNames[outFileIndex][r];
    xRadio[r]->setText(name);
    yCheckBox[r]->setText(name);
    for (QLineEdit* field : {xaLE[r], xbLE[r], yaLE[r], ybLE[r]}) {
      field->setEnabled(true);
      field->setPalette(paletteEnabled);
    }
    xRadio[r]->setEnabled(true);
    yCheckBox[r]->setEnabled(true);
    yCheckBox[r]->setChecked(false);
    lRadio[r]->setEnabled(true);
    rRadio[r]->setEnabled(true);
    lRadio[r]->setChecked(true);
    rRadio[r]->setChecked(false);
    xaRows[r] = 1.0;
    xbRows[r] = 0.0;
    yaRows[r] = 1.0;
    ybRows[r] = 0.0;
    xaText[r] = QString::number(xaRows[r], 'g', 6);
    xbText[r] = QString::number(xbRows[r], 'g', 6);
    yaText[r] = QString::number(yaRows[r], 'g', 6);
    ybText[r] = QString::number(ybRows[r], 'g', 6);
    xaLE[r]->setText(xaText[r]);
    xbLE[r]->setText(xbText[r]);
    yaLE[r]->setText(yaText[r]);
    ybLE[r]->setText(ybText[r]);
  }
  indexX = -1;
  nY = 0;
}
