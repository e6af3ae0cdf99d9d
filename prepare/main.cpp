// torvel-prepare CIRCUIT [RUN_FOLDER]: see prepare_run.h.
#include <csignal>
#include <iostream>

#include "halt.h"
#include "prepare_run.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails as on a full disk and halts
  // with its reason, instead of the signal ending the preparation silently.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2 || argc > 3) {
    std::cout << "usage: torvel-prepare CIRCUIT [RUN_FOLDER]" << '\n';
    return 1;
  }
  return guarded_main("torvel-prepare", [&] {
    prepare_run_folder(argv[1], argc == 3 ? argv[2] : "");
    return 0;
  });
}
