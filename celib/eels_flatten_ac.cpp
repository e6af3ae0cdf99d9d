// Flattening of the AC body of an ece entry. The AC instance tables are not
// built yet: an AC body that places instances is refused with a clear
// report instead of leaving its AC outvars and tables unfilled.
#include <iostream>

#include "eels_class.h"
#include "halt.h"

void eels_class::eels_ebe_ac(int, const char*, const int*, int, ebac_class*) {
  std::cout << "eels_ebe_ac: AC template instances are not supported yet. Halting..." << '\n';
  halt_run();
}

void eels_class::eels_eels_ac(int, const char*, const int*, int, ebac_class*) {
  std::cout << "eels_eels_ac: AC nested entries are not supported yet. Halting..." << '\n';
  halt_run();
}
