// Dispatcher of the xce set functions: the instance's entry index selects a
// case number through the dispatch map map_global_xce.
#include <iostream>

#include "halt.h"
#include "set_functions.h"

void get_acpx(int i_element, int* iparm, char** sparm, double* rparm, double* vr,
              flags_class* flags, double freq) {
  // The entry index comes from the program, not from input; a value outside
  // the map is a caller's fault and must not read past the map.
  if (i_element < 0 || i_element >= flags_class::n_map) {
    std::cout << "get_acpx: i_element is out of range. i_element=" << i_element << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  acpx_function* set_function = acpx_case_function(flags->map_global_xce[i_element]);
  if (set_function != nullptr) set_function(iparm, sparm, rparm, vr, flags, freq);
}
