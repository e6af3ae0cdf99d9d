// Number entry of the viewer and the "Close" button. Every number the user
// types passes through these conversions; the viewer does not take the
// simulator's scale suffixes (5k is no number here).
#include <QInputDialog>

#include <cmath>
#include <iostream>

#include "plot_dialog.h"

namespace {

// A text is a double only when it converts and is finite: "nan" or "inf"
// would turn every plotted or computed value into garbage.
bool toFiniteDouble(const QString& text, double* value) {
  bool ok = false;
  *value = text.toDouble(&ok);
  return ok && std::isfinite(*value);
}

}  // namespace

double TGUIDialog::string_to_double(QString text) {
  flagDoubleError = false;
  double value = 0.0;
  if (toFiniteDouble(text, &value)) return value;
  criticalBox(text + " is not recognised as double.");
  flagDoubleError = true;
  return 0.0;
}

int TGUIDialog::string_to_int(QString text) {
  flagIntError = false;
  bool ok = false;
  int value = text.toInt(&ok, 10);
  if (ok) return value;
  criticalBox(text + " is not recognised as int.");
  flagIntError = true;
  return 0;
}

double TGUIDialog::string_to_double_1(QString text, QString title, QLineEdit* field) {
  double value = string_to_double(text);
  if (!flagDoubleError) return value;
  QString answer;
  do {
    // Cancel gives an empty text, which is no number: ask again.
    answer = QInputDialog::getText(this, title, tr("Enter a double number"), QLineEdit::Normal,
                                   tr("0.0"));
  } while (!toFiniteDouble(answer, &value));
  if (field) field->setText(answer);
  return value;
}

int TGUIDialog::string_to_int_1(QString text, QString title, QLineEdit* field) {
  int value = string_to_int(text);
  if (!flagIntError) return value;
  QString answer;
  bool ok = false;
  do {
    answer = QInputDialog::getText(this, title, tr("Enter an integer"), QLineEdit::Normal, tr("0"));
    value = answer.toInt(&ok, 10);
  } while (!ok);
  if (field) field->setText(answer);
  return value;
}

void TGUIDialog::closeClicked() {
  for (int i = 0; i < nWindows && i < 10; i++) {
    std::cout << "closeClicked: closing window " << i << '\n' << std::flush;
    if (graphWindow[i]) {
      graphWindow[i]->close();
      delete graphWindow[i];
      graphWindow[i] = nullptr;
    }
  }
  close();
}
