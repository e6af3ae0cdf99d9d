// Dispatcher of the ece set functions: the instance's entry index selects a
// case number through the dispatch map map_global_ece.
#include <iostream>

#include "halt.h"
#include "set_functions.h"

void get_acpe(int i_element, int* iparm, char** sparm, double* rparm, double* bias, double* vr,
              flags_class* flags, double freq) {
  // The entry index comes from the program, not from input; a value outside
  // the map is a caller's fault and must not read past the map.
  if (i_element < 0 || i_element >= flags_class::n_map) {
    std::cout << "get_acpe: i_element is out of range. i_element=" << i_element << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  acpe_function* set_function = acpe_case_function(flags->map_global_ece[i_element]);
  if (set_function != nullptr) set_function(iparm, sparm, rparm, bias, vr, flags, freq);
}
