/*
 * Checks an entry index before reading the map with it, then checks the case number found there
 * before returning it.
 */
#include "dispatch_case.h"

#include <iostream>

#include "flags_class.h"
#include "halt.h"

int dispatch_case(const char* dispatcher, const int* map, int i_element, int n_cases) {
  if (i_element < 0 || i_element >= flags_class::n_map) {
    std::cout << dispatcher << ": i_element is out of range. i_element=" << i_element << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  const int i_global = map[i_element];
  // With n_cases = 5, case numbers 0 to 4 pass, while -1 or 5 halts.
  if (i_global < 0 || i_global >= n_cases) {
    std::cout << dispatcher << ": no model for i_global = " << i_global << ". Halting..." << '\n';
    halt_run();
  }
  return i_global;
}
