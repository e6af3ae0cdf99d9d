// The "Plot" and "Replot" buttons. "Plot" draws the current choice in a
// window of its own, reusing the slot of a window the user has closed;
// "Replot" lays it over the window of the last request in the next colour
// set, up to maxReplots times. The checks are plotClicked1
// (plot_request.cpp), the windows createWindow (graph_window.cpp).
#include <iostream>

#include "plot_dialog.h"

void TGUIDialog::plotClicked() {
  flagError = false;
  std::cout << "plot clicked" << '\n';
  flagNewWindow = true;
  flagReplot = false;
  indexColorSet = 0;
  plotClicked2();
}

void TGUIDialog::replotClicked() {
  flagError = false;
  std::cout << "replot clicked" << '\n';
  if (nWindows == 0) {
    criticalBox("Cannot replot before plot.");
    flagError = true;
    return;
  }
  flagReplot = true;
  flagNewWindow = false;
  indexColorSet++;
  // The raised count stays: every further Replot is refused until a Plot.
  if (indexColorSet > maxReplots) {
    criticalBox("too many replots!");
    flagError = true;
    return;
  }
  plotClicked2();
}

void TGUIDialog::plotClicked2() {
  flagError = false;
  plotClicked1();
  if (flagError) return;

  int slot = indexWindow;  // a Replot draws into the window of the last request
  if (flagNewWindow) {
    slot = nWindows;
    for (int i = 0; i < nWindows; i++) {
      std::cout << "plotClicked: i=" << i << '\n';
      const bool visible = graphWindow[i] != nullptr && graphWindow[i]->isVisible();
      if (visible) {
        std::cout << "plotClicked: window " << i << " is visible." << '\n';
      } else if (slot == nWindows) {
        slot = i;
      }
    }
  }
  std::cout << "plotClicked2: indexWindow=" << slot << '\n';

  // A window refused while it was being built leaves the slot of the last
  // request in place for the next Replot.
  const int previous = indexWindow;
  indexWindow = slot;
  QWidget* window = createWindow(slot);
  if (flagError) {
    indexWindow = previous;
    return;
  }
  graphWindow[slot] = qobject_cast<QMainWindow*>(window);
}
