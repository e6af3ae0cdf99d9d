// torvel-prepare CIRCUIT [RUN_FOLDER]: see prepare_run.h.
#include <iostream>

#include "halt.h"
#include "prepare_run.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cout << "usage: torvel-prepare CIRCUIT [RUN_FOLDER]" << '\n';
    return 1;
  }
  return guarded_main("torvel-prepare", [&] {
    prepare_run_folder(argv[1], argc == 3 ? argv[2] : "");
    return 0;
  });
}
