// TGUIDialog::createWindow: turns one accepted plot request into a graph
// window (a plot of the chosen columns, a Fourier spectrum, or the table of
// a one-line result file), and the building blocks it uses.
//
// Everything that can refuse the request (the window slot, the columns, a
// file that changed since it was checked, the mean/RMS and Fourier windows)
// is settled before any window is created or changed, so a refused request
// leaves every open window as it was and the viewer running.
#include "graph_window.h"

#include <QBrush>
#include <QDebug>
#include <QFont>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <qcustomplot.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "plot_dialog.h"
#include "plot_request.h"
#include "result_file.h"
#include "waveform_analysis.h"

void setCurvePens(QPen* pens, int nY, const QColor* colorSet, int lineWidth) {
  for (int k = 0; k < nY; k++) {
    pens[k] = QPen(colorSet[k], lineWidth, Qt::SolidLine);
    pens[nY + k] = QPen(colorSet[k], lineWidth, Qt::DashLine);
    pens[2 * nY + k] = QPen(colorSet[k], lineWidth, Qt::DashDotLine);
  }
}

namespace {

// A one-pixel grid line of the given grey.
QPen gridPen(int grey) {
  return QPen(QBrush(QColor(grey, grey, grey)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void setAxisScale(QCPAxis* axis, bool logarithmic, const QSharedPointer<QCPAxisTickerLog>& ticker) {
  if (logarithmic) {
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->grid()->setSubGridVisible(true);
    axis->setNumberFormat("eb");
    axis->setNumberPrecision(0);
    axis->setTicker(ticker);
  } else {
    axis->setScaleType(QCPAxis::stLinear);
    axis->grid()->setSubGridVisible(false);
  }
}

void showLegend(QCustomPlot* plot) {
  plot->legend->setVisible(true);
  plot->legend->setFont(QFont("Helvetica", 9));
  plot->legend->setRowSpacing(-3);
}

}  // namespace

void setUpGraphAxes(QCustomPlot* plot, const QString& xName, bool flagOnlyY1, bool flagOnlyY2,
                    bool flagLogX, bool flagLogY1, bool flagLogY2) {
  plot->xAxis2->setVisible(true);
  plot->xAxis2->setTickLabels(false);
  plot->yAxis2->setVisible(true);
  QObject::connect(plot->xAxis, SIGNAL(rangeChanged(QCPRange)), plot->xAxis2,
                   SLOT(setRange(QCPRange)));
  if (flagOnlyY1 || flagOnlyY2) {
    QObject::connect(plot->yAxis, SIGNAL(rangeChanged(QCPRange)), plot->yAxis2,
                     SLOT(setRange(QCPRange)));
  }
  plot->yAxis2->setTickLabels(!flagOnlyY1);
  plot->yAxis->setTickLabels(!flagOnlyY2);

  plot->xAxis->setLabel(xName);
  plot->yAxis->setLabel("y");

  for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
    axis->grid()->setPen(gridPen(215));
    axis->grid()->setSubGridPen(gridPen(235));
  }

  QSharedPointer<QCPAxisTickerLog> logTicker(new QCPAxisTickerLog);
  setAxisScale(plot->xAxis, flagLogX, logTicker);
  setAxisScale(plot->yAxis, flagLogY1, logTicker);
  setAxisScale(plot->yAxis2, flagLogY2, logTicker);

  plot->setInteractions(QCP::iRangeZoom | QCP::iSelectPlottables);
  plot->setSelectionRectMode(QCP::srmZoom);
}

void drawFourierSpectrum(QCustomPlot* plot, const double* fourierCoef, int nFourier,
                         const QPen& pen) {
  // A request of fewer than one harmonic draws an empty spectrum.
  const int n = std::max(nFourier, 0);
  QVector<double> keys(n), values(n);
  for (int k = 0; k < nFourier; k++) {
    keys[k] = k;
    values[k] = fourierCoef[k];
  }
  plot->xAxis2->setVisible(true);
  plot->xAxis2->setTickLabels(false);
  plot->yAxis2->setVisible(true);
  plot->yAxis2->setTickLabels(false);
  QObject::connect(plot->xAxis, SIGNAL(rangeChanged(QCPRange)), plot->xAxis2,
                   SLOT(setRange(QCPRange)));
  QObject::connect(plot->yAxis, SIGNAL(rangeChanged(QCPRange)), plot->yAxis2,
                   SLOT(setRange(QCPRange)));
  plot->xAxis->setLabel("N");
  plot->yAxis->setLabel("Fourier Coef.");
  plot->setInteractions(QCP::iRangeZoom | QCP::iSelectPlottables);
  plot->setSelectionRectMode(QCP::srmZoom);

  QCPGraph* graph = plot->addGraph(plot->xAxis, plot->yAxis);
  graph->setPen(pen);
  graph->setAdaptiveSampling(false);
  graph->setLineStyle(QCPGraph::lsImpulse);
  graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
  graph->setData(keys, values);
  graph->rescaleAxes();
  plot->legend->setVisible(false);
}

void fillVariableTable(QTableView* view, const QStringList& names, const QVector<double>& values) {
  QStandardItemModel* model = new QStandardItemModel(0, 2, view);
  model->setHorizontalHeaderLabels({"Variable", "Value"});
  const QFont font("Monospace", 12);
  for (int t = 0; t < names.size(); t++) {
    const QString valueText = QString::number(values[t], 'g', 6);
    qDebug() << "varName=" << names[t] << ", varValue=" << valueText;
    QList<QStandardItem*> row;
    for (const QString& text : {names[t], valueText}) {
      QStandardItem* item = new QStandardItem(text);
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      item->setFont(font);
      row.append(item);
    }
    model->appendRow(row);
  }
  view->setModel(model);
  view->resizeColumnsToContents();
}

namespace {

// Ends the viewer: only reached when createWindow is called without the
// checks of the plot request.
[[noreturn]] void haltCreateWindow(const char* message) {
  std::cout << message << '\n';
  std::cout.flush();
  std::exit(1);
}

// The data of one request, read and prepared before any window changes.
struct PlotData {
  ResultData file;                      // the result file as read now
  QVector<QVector<double>> X;           // X[c][r]: scaled x of curve c
  QVector<QVector<QVector<double>>> Y;  // Y[c][s][r]: 3 nY series of curve c
};

// The column names of the chosen file that the request reads, checked
// against the columns the file really has. Returns the refusal text, or an
// empty text when every column is there.
QString missingColumn(const TGUIDialog& d, int nColumns) {
  const QStringList& names = d.varNames[d.outFileIndex];
  auto beyond = [&](int j) {
    return names.value(j) + " is column " + QString::number(j + 1) +
           ", but the output file has only " + QString::number(nColumns) + " columns.";
  };
  if (d.flagShowTable) {
    if (d.nVarNames[d.outFileIndex] > nColumns) return beyond(nColumns);
    return QString();
  }
  if (d.indexX >= nColumns) return beyond(d.indexX);
  for (int k = 0; k < d.nY; k++) {
    if (d.indexYVar[k] >= nColumns) return beyond(d.indexYVar[k]);
  }
  return QString();
}

// The checks of the request counted the curves of this file; a file that was
// rewritten since (more or fewer curves, or a one-line file no longer one
// line) no longer fits the request that was accepted.
bool sameCurves(const TGUIDialog& d, const ResultData& file) {
  if (file.nCurves() != d.nMultiCurves) return false;
  if (d.flagShowTable) return file.nLines(0) == 1;
  return true;
}

// mean/RMS window: "default" means the first or the last time of the curve.
// Settled the same way for Plot and Replot, so a Replot never uses a window
// left by an earlier request.
bool settleMeanWindow(TGUIDialog& d, const QVector<double>& X) {
  if (d.varNames[d.outFileIndex].value(d.indexX) != "time") {
    d.criticalBox("mean/rms: xvar must be time.");
    return false;
  }
  const QString startText = d.tStartLE.text();
  const QString endText = d.tEndLE.text();
  qDebug() << "tStartLE.text=" << startText;
  qDebug() << "tEndLE.text=" << endText;
  d.tStart =
      (startText == "default") ? X.first() : d.string_to_double_1(startText, "tStart", &d.tStartLE);
  d.tEnd = (endText == "default") ? X.last() : d.string_to_double_1(endText, "tEnd", &d.tEndLE);
  std::cout << "tStart=" << d.tStart << ", tEnd=" << d.tEnd << '\n';
  if (d.tStart >= d.tEnd) {
    d.criticalBox("tStart >= tEnd?");
    return false;
  }
  return true;
}

// Fourier window and harmonic count: a spectrum needs explicit limits.
bool settleFourierWindow(TGUIDialog& d) {
  d.nFourier = d.string_to_int_1(d.nFourierLE.text(), "nFourier", &d.nFourierLE);
  const QString countRefusal = fourierCountRefusal(d.nFourier);
  if (!countRefusal.isEmpty()) {
    d.criticalBox(countRefusal);
    return false;
  }
  if (d.tStartLE.text() == "default") d.criticalBox("Default tStart cannot be used with Fourier.");
  d.tStart = d.string_to_double_1(d.tStartLE.text(), "tStart", &d.tStartLE);
  if (d.tEndLE.text() == "default") d.criticalBox("Default tEnd cannot be used with Fourier.");
  d.tEnd = d.string_to_double_1(d.tEndLE.text(), "tEnd", &d.tEndLE);
  if (d.tStart >= d.tEnd) {
    d.criticalBox("tStart >= tEnd?");
    return false;
  }
  return true;
}

// Adds the graph of series Yk on the left or the right axis, as the k-th
// chosen y asks; nullptr when it names neither.
QCPGraph* addYGraph(TGUIDialog& d, int i, int k, const QPen& pen, const QVector<double>& X,
                    const QVector<double>& Yk) {
  QCustomPlot* plot = d.customPlot[i];
  QCPGraph* graph = nullptr;
  if (d.flagY1Axis[k]) {
    graph = plot->addGraph(plot->xAxis, plot->yAxis);
    d.nGraphs[i]++;
  }
  if (d.flagY2Axis[k]) {
    graph = plot->addGraph(plot->xAxis, plot->yAxis2);
    d.nGraphs[i]++;
  }
  if (graph == nullptr) return nullptr;
  graph->setName(QString());  // named only in a new window with the legend on
  graph->setPen(pen);
  graph->setAdaptiveSampling(false);
  graph->setData(X, Yk, false);
  return graph;
}

// The chosen y columns of curve c; in a new window with the legend on, each
// graph is named after its column.
void addYGraphs(TGUIDialog& d, int i, const QVector<double>& X, const QVector<QVector<double>>& Y) {
  QCustomPlot* plot = d.customPlot[i];
  for (int k = 0; k < d.nY; k++) {
    QCPGraph* graph = addYGraph(d, i, k, d.pens[k], X, Y[k]);
    if (graph == nullptr) continue;
    plot->rescaleAxes();
    if (d.flagNewWindow) {
      if (d.flagLegend) {
        graph->setName(d.varNames[d.outFileIndex].value(d.indexYVar[k]));
        showLegend(plot);
      } else {
        plot->legend->setVisible(false);
      }
    }
  }
}

// Mean and RMS of each chosen y over [tStart, tEnd], reported in the message
// area and, as asked, drawn as flat dashed (mean) and dash-dotted (RMS)
// lines that do not rescale the axes.
void addMeanRmsGraphs(TGUIDialog& d, int i, const QVector<double>& X, QVector<QVector<double>>& Y) {
  const QStringList& names = d.varNames[d.outFileIndex];
  const int nY = d.nY;
  for (int k = 0; k < nY; k++) {
    getMeanRMS(X, Y[k], d.tStart, d.tEnd, d.meanValues[k], d.rmsValues[k]);
    d.messageArea.append(names.value(d.indexYVar[k]) +
                         ": mean=" + QString::number(d.meanValues[k], 'g', 6) +
                         ", rms=" + QString::number(d.rmsValues[k], 'g', 6));
    Y[nY + k].fill(d.meanValues[k]);
    Y[2 * nY + k].fill(d.rmsValues[k]);
  }
  struct Line {
    bool wanted;
    int offset;
    const char* suffix;
  } lines[] = {{d.flagMean, nY, " (mean)"}, {d.flagRms, 2 * nY, " (rms)"}};
  for (const Line& line : lines) {
    if (!line.wanted) continue;
    for (int k = 0; k < nY; k++) {
      QCPGraph* graph = addYGraph(d, i, k, d.pens[line.offset + k], X, Y[line.offset + k]);
      if (graph != nullptr && d.flagNewWindow && d.flagLegend) {
        graph->setName(names.value(d.indexYVar[k]) + line.suffix);
        showLegend(d.customPlot[i]);
      }
    }
  }
}

}  // namespace

QWidget* TGUIDialog::createWindow(int i) {
  PlotData data;
  QString fileRefusal;
  if (!readResultFile(outFileName, data.file, fileRefusal)) {
    criticalBox(fileRefusal);
    flagError = true;
    return nullptr;
  }

  if (i < 0 || i > 9) {
    criticalBox("Too many graph windows.");
    flagError = true;
    return nullptr;
  }
  std::cout << "createWindow: index=" << i << '\n';
  const int indexY = i % (indexYMax + 1);
  std::cout << "indexYMax=" << indexYMax << ", index=" << i << ", indexY=" << indexY << '\n';

  const ResultData& file = data.file;
  if (!sameCurves(*this, file)) {
    criticalBox("Output file changed since the plot request was checked.");
    flagError = true;
    return nullptr;
  }
  const QString columnRefusal = file.nCurves() > 0 ? missingColumn(*this, file.nColumns) : "";
  if (!columnRefusal.isEmpty()) {
    criticalBox(columnRefusal);
    flagError = true;
    return nullptr;
  }
  if (!flagShowTable) {
    if (indexX == -1) haltCreateWindow("createWindow: x variable not selected? Halting...");
    if (nY == 0) haltCreateWindow("createWindow: y variables not selected? Halting...");
    if (!flagNewWindow && customPlot[i] == nullptr) {
      criticalBox(replotOnTableRefusal());
      flagError = true;
      return nullptr;
    }
    nYCurves = 3 * nY;
    for (int c = 0; c < file.nCurves(); c++) {
      data.X.append(QVector<double>());
      data.Y.append(QVector<QVector<double>>());
      prepareCurveX(file, c, indexX, xa, xb, data.X[c]);
      prepareCurveY(file, c, nY, indexYVar, ya, yb, data.Y[c]);
    }
    // The file has at least one curve whenever an analysis can run on it.
    bool settled = true;
    if (file.nCurves() > 0 && flagFourier) {
      settled = settleFourierWindow(*this);
    } else if (file.nCurves() > 0 && (flagMean || flagRms)) {
      settled = settleMeanWindow(*this, data.X[0]);
    }
    if (!settled) {
      flagError = true;
      return nullptr;
    }
  }

  if (flagNewWindow) {
    nGraphs[i] = 0;
    // A Plot reuses only the slot of a window the user has closed: that
    // window is replaced for good.
    if (i < nWindows && graphWindow[i] != nullptr) graphWindow[i]->deleteLater();
    graphWindow[i] = new QMainWindow(nullptr);
  }
  QMainWindow* window = graphWindow[i];
  if (flagNewWindow) {
    window->setGeometry(screenRight - windowWidth, windowTop + windowStepY * indexY, windowWidth,
                        windowHeight);
    window->setWindowTitle("Graph " + QString::number(i));
    QWidget* central = new QWidget(window);
    graphLayout[i] = new QVBoxLayout(central);
    window->setCentralWidget(central);
  }

  if (flagShowTable) {
    QTableView* view = new QTableView(window->centralWidget());
    graphLayout[i]->addWidget(view);
    QVector<double> values;
    const int nNames = nVarNames[outFileIndex];
    for (int t = 0; t < nNames; t++) values.append(file.R[0][t][0]);
    fillVariableTable(view, varNames[outFileIndex].mid(0, nNames), values);
    customPlot[i] = nullptr;  // marks a table window: a Replot is refused there
  } else {
    if (flagNewWindow) {
      customPlot[i] = new QCustomPlot(window->centralWidget());
      graphLayout[i]->addWidget(customPlot[i]);
    }
    QCustomPlot* plot = customPlot[i];
    lineWidth = lineWidthSpinBox.value();
    for (int c = 0; c < file.nCurves(); c++) {
      setCurvePens(pens, nY, colorSets[indexColorSet], lineWidth);
      if (flagFourier) {
        double thd = 0.0;
        getFourier(data.X[c], data.Y[c][0], tStart, tEnd, nFourier, fourierOmega, fourierCoef,
                   fourierA, fourierB, fourierAmp, thd);
        for (int k = 0; k < nFourier; k++) {
          std::cout << "i=" << k << ", fourierCoef=" << fourierCoef[k] << '\n';
        }
        messageArea.append("THD(%) = " + QString::number(100.0 * thd, 'g', 6));
        drawFourierSpectrum(plot, fourierCoef, nFourier, pens[0]);
        nGraphs[i]++;
        break;
      }
      if (flagNewWindow && c == 0) {
        setUpGraphAxes(plot, varNames[outFileIndex].value(indexX), flagOnlyY1, flagOnlyY2, flagLogX,
                       flagLogY1, flagLogY2);
      }
      addYGraphs(*this, i, data.X[c], data.Y[c]);
      if (flagMean || flagRms) addMeanRmsGraphs(*this, i, data.X[c], data.Y[c]);
    }
    plot->replot(QCustomPlot::rpRefreshHint);
  }

  window->show();
  if (flagNewWindow && i == nWindows) nWindows = i + 1;
  return window;
}
