// Building blocks of the graph windows: the axes of an ordinary plot and of
// a Fourier spectrum, the curve pens, and the name/value table of a result
// file of one line. TGUIDialog::createWindow (graph_window.cpp) puts them
// together for one plot request.
#ifndef VIEWER_GRAPH_WINDOW_H
#define VIEWER_GRAPH_WINDOW_H

#include <QColor>
#include <QPen>
#include <QString>
#include <QStringList>
#include <QVector>

class QCustomPlot;
class QTableView;

// Sets pens[k], pens[nY + k] and pens[2 nY + k] for k < nY: the colours of
// colorSet, width lineWidth, solid for the curves, dashed for their mean
// lines, dash-dotted for their RMS lines.
void setCurvePens(QPen* pens, int nY, const QColor* colorSet, int lineWidth);

// Axes of a new graph window: top and right axes shown and linked, the
// x-axis label, grids, linear or logarithmic scales, zoom and selection.
// flagOnlyY1 (no curve on the right axis) hides the right tick labels and
// links the right axis to the left one; flagOnlyY2 the other way round.
void setUpGraphAxes(QCustomPlot* plot, const QString& xName, bool flagOnlyY1, bool flagOnlyY2,
                    bool flagLogX, bool flagLogY1, bool flagLogY2);

// A Fourier spectrum: coefficient k drawn as an impulse at k with a disc on
// top, axes "N" and "Fourier Coef.", no legend.
void drawFourierSpectrum(QCustomPlot* plot, const double* fourierCoef, int nFourier,
                         const QPen& pen);

// Fills view with one row per name: the name and its value ('g', 6 digits),
// neither editable, in a monospace font.
void fillVariableTable(QTableView* view, const QStringList& names, const QVector<double>& values);

#endif
