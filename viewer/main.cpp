// torvelplot: the plot viewer. Reads no command-line arguments of its own
// (Qt takes its standard options); ends with status 0 through "Close".
#include <QApplication>
#include <QScreen>

#include <cstdlib>
#include <iostream>

#include "plot_dialog.h"

int main(int argc, char* argv[]) {
  // Qt 5 widgets always paint in raster, so no graphics system is chosen.
  QApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::cout << "torvelplot: no screen found. Halting...\n" << std::flush;
    std::exit(1);
  }
  // Lives until the program ends.
  TGUIDialog* dialog = new TGUIDialog(screen->geometry(), nullptr);
  dialog->show();
  return app.exec();
}
