/*
 * Prints a two-line message before halting the run, and turns a solve type number into words.
 */
#include "not_built.h"

#include <iostream>

#include "halt.h"

void not_built(const char* routine, const std::string& where) {
  std::cout << "main: " << routine << " is not built yet (" << where << ")." << '\n';
  std::cout << "  Halting..." << '\n';
  // The header declares this [[noreturn]], so halt_run must not come back here.
  halt_run();
}

void result_file_halt(const char* name) {
  std::cout << "main: cannot write result file " << name << "." << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

std::string section_words(int solve_type) {
  switch (solve_type) {
    case 1:
      return "dc section";
    case 2:
      return "ac section";
    case 3:
      return "trns section";
    case 4:
      return "startup section";
    case 8:
      return "ssw section";
    // Other numbers, 5 to 7 included, give the bare word instead of a halt.
    default:
      return "section";
  }
}
