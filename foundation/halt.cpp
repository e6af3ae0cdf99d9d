#include "halt.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void halt_run() {
  std::cout.flush();
  std::fflush(stdout);
  std::exit(1);
}

void halt_run(const std::string& report) {
  std::cout << report;
  halt_run();
}
