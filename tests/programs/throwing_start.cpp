// The start hook of the test copies of torvel and torvel-prepare: throws
// the standard library's failure that TORVEL_TEST_EXCEPTION names
// (bad_alloc, length_error, ios_failure or other) inside the program's
// guard, and nothing when it is unset.
#include <cstdlib>
#include <cstring>
#include <ios>
#include <new>
#include <stdexcept>

#include "halt.h"

void guarded_main_start() {
  const char* what = std::getenv("TORVEL_TEST_EXCEPTION");
  if (what == nullptr) return;
  if (std::strcmp(what, "bad_alloc") == 0) throw std::bad_alloc();
  if (std::strcmp(what, "length_error") == 0) throw std::length_error("vector::reserve (test)");
  if (std::strcmp(what, "ios_failure") == 0) throw std::ios_base::failure("read (test)");
  if (std::strcmp(what, "other") == 0) throw std::runtime_error("test");
}
