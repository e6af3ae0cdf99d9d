#include "halt.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

std::string& halt_note() {
  static std::string note;
  return note;
}

void (*halt_hook)() = nullptr;

}  // namespace

void set_halt_hook(void (*hook)()) {
  halt_hook = hook;
}

void set_halt_note(const std::string& line) {
  halt_note() = line;
}

void halt_run() {
  if (!halt_note().empty()) std::cout << halt_note() << '\n';
  std::cout.flush();
  std::fflush(stdout);
  if (halt_hook != nullptr) halt_hook();
  std::exit(1);
}

void halt_run(const std::string& report) {
  std::cout << report;
  halt_run();
}
