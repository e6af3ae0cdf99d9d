// TGUIDialog::plotClicked1: checks a plot request, reads its scale factors
// and options from the dialog, and counts the curves of its result file.
// Every refusal shows a box, sets flagError and ends the request.
#include "plot_request.h"

#include <QFile>

#include <iostream>

#include "plot_dialog.h"
#include "result_file.h"
#include "waveform_analysis.h"

QString fourierCountRefusal(int n) {
  if (n > maxFourierHarmonics) {
    return "nFourier cannot be > " + QString::number(maxFourierHarmonics) + ".\nSet it again.";
  }
  return QString();
}

QString replotOnTableRefusal() {
  return "Replot is not allowed on a table window.";
}

namespace {

// Refuses the request with a box.
void refuse(TGUIDialog& d, const QString& text) {
  d.criticalBox(text);
  d.flagError = true;
}

QString rowTitle(const char* name, int r) {
  return QString(name) + "[" + QString::number(r) + "]";
}

// The x row and the y rows of the chosen file, with their scale factors.
// False after a refusal.
bool readVariableChoice(TGUIDialog& d) {
  const int n = d.nVarNames[d.outFileIndex];
  d.indexX = -1;
  for (int r = 0; r < n; r++) {
    if (!d.xRadio[r]->isChecked()) continue;
    d.indexX = r;
    d.xa = d.string_to_double_1(d.xaLE[r]->text(), rowTitle("xa", r), d.xaLE[r]);
    d.xb = d.string_to_double_1(d.xbLE[r]->text(), rowTitle("xb", r), d.xbLE[r]);
    break;
  }
  if (d.indexX == -1) {
    refuse(d, "Did not select x variable?");
    return false;
  }
  d.nY = 0;
  for (int r = 0; r < n; r++) {
    if (!d.yCheckBox[r]->isChecked()) continue;
    const int k = d.nY;
    d.indexYVar[k] = r;
    d.flagY1Axis[k] = d.lRadio[r]->isChecked();
    d.flagY2Axis[k] = d.rRadio[r]->isChecked();
    d.ya[k] = d.string_to_double_1(d.yaLE[r]->text(), rowTitle("ya", r), d.yaLE[r]);
    d.yb[k] = d.string_to_double_1(d.ybLE[r]->text(), rowTitle("yb", r), d.ybLE[r]);
    d.nY++;
  }
  if (d.nY == 0) {
    refuse(d, "Did not select y variable(s)?");
    return false;
  }
  return true;
}

// mean, rms, fourier and their window. False after a refusal.
bool readAnalysisOptions(TGUIDialog& d) {
  d.flagMean = d.meanCheckBox.isChecked();
  d.flagRms = d.rmsCheckBox.isChecked();
  d.flagFourier = d.fourierCheckBox.isChecked();
  d.flagLegend = d.legendCheckBox.isChecked();
  if ((d.flagMean || d.flagRms) && d.flagFourier) {
    refuse(d, "Fourier and mean/rms are not allowed togeter.");
    return false;
  }
  if (d.flagFourier) {
    d.nFourier = d.string_to_int_1(d.nFourierLE.text(), "nFourier", &d.nFourierLE);
    const QString countRefusal = fourierCountRefusal(d.nFourier);
    if (!countRefusal.isEmpty()) {
      refuse(d, countRefusal);
      return false;
    }
    if (d.nY > 1) {
      refuse(d, "Fourier analysis is allowed only for one variable.");
      return false;
    }
  }
  // With a "default" limit the graph window settles the window from the data.
  if ((d.flagMean || d.flagRms || d.flagFourier) && d.tStartLE.text() != "default" &&
      d.tEndLE.text() != "default") {
    d.tStart = d.string_to_double_1(d.tStartLE.text(), "tStart", &d.tStartLE);
    d.tEnd = d.string_to_double_1(d.tEndLE.text(), "tEnd", &d.tEndLE);
    if (d.tStart >= d.tEnd) {
      refuse(d, "tStart >= tEnd?");
      return false;
    }
  }
  return true;
}

// The curves of the result file and what they allow. False after a refusal.
bool checkCurves(TGUIDialog& d) {
  d.flagMultiCurve = false;
  d.nMultiCurves = 0;
  countResultCurves(d.outFileName, d.nMultiCurves, d.nDataMultiCurve);
  d.flagShowTable = false;
  if (d.nMultiCurves >= 2) d.flagMultiCurve = true;
  if (d.nMultiCurves == 1 && d.nDataMultiCurve[0] == 1) d.flagShowTable = true;
  std::cout << "plotClicked1: flagMultiCurve=" << (d.flagMultiCurve ? 1 : 0) << '\n';
  std::cout << "plotClicked1: nMultiCurves=" << d.nMultiCurves << '\n';
  for (int i = 0; i < d.nMultiCurves; i++) {
    std::cout << "nDataMultiCurve[" << i << "] = " << d.nDataMultiCurve[i] << '\n';
  }
  if (d.flagMultiCurve) {
    bool oneLineCurve = false;
    for (int i = 0; i < d.nMultiCurves; i++)
      oneLineCurve = oneLineCurve || d.nDataMultiCurve[i] == 1;
    if (d.flagMean) {
      refuse(d, "MultiCurve and Mean are not allowed togeter.");
    } else if (d.flagRms) {
      refuse(d, "MultiCurve and RMS are not allowed togeter.");
    } else if (d.flagFourier) {
      refuse(d, "MultiCurve and Fourier are not allowed togeter.");
    } else if (oneLineCurve) {
      refuse(d, "MultiCurve not allowed when nDataMultiCurve is 1.");
    }
  }
  return !d.flagError;
}

}  // namespace

void TGUIDialog::plotClicked1() {
  flagError = false;
  if (projectFileName == "dummy_project") return refuse(*this, "project file not selected?");
  if (outFileIndex < 0) return refuse(*this, "Output file not selected?");
  if (nOutputBlocks == 0) return refuse(*this, "nOutputBlocks = 0?");

  outFileName = outFilePaths[outFileIndex];
  QFile outFile(outFileName);  // stays open until the request ends
  if (!outFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
    return refuse(*this, "Output file cannot be opened (2).");
  }

  if (!readVariableChoice(*this)) return;
  if (!readAnalysisOptions(*this)) return;

  flagLogX = xLogRadio->isChecked();
  flagLogY1 = y1LogRadio->isChecked();
  flagLogY2 = y2LogRadio->isChecked();
  flagOnlyY1 = true;
  flagOnlyY2 = true;
  for (int k = 0; k < nY; k++) {
    if (flagY2Axis[k]) flagOnlyY1 = false;
    if (flagY1Axis[k]) flagOnlyY2 = false;
  }

  if (!checkCurves(*this)) return;

  if (flagReplot) {
    if (flagShowTable) return refuse(*this, "Show Table is not allowed with replot.");
    if (flagFourier) return refuse(*this, "Fourier is not allowed with replot.");
    // A table window has no plot to draw into.
    if (customPlot[indexWindow] == nullptr) return refuse(*this, replotOnTableRefusal());
  }
}
