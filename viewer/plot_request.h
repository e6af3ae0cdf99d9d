// The checks of a plot request (TGUIDialog::plotClicked1, plot_request.cpp)
// and the refusal texts that the graph windows share with them.
#ifndef VIEWER_PLOT_REQUEST_H
#define VIEWER_PLOT_REQUEST_H

#include <QString>

// Refusal text for a Fourier request of n harmonics; empty when n is at most
// maxFourierHarmonics. Fewer than two harmonics pass: the spectrum then
// shows what there is (nothing for n <= 0) and the THD is not a number.
QString fourierCountRefusal(int n);

// Refusal text for a Replot into a window that shows a table.
QString replotOnTableRefusal();

#endif
