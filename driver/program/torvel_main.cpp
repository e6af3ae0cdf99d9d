// The simulator: runs the run folder that is the working directory
// (".tvlaux/cct.in", the libraries and lists in ".tvlaux/", "tmpdim.in").
// The arguments are not read.
#include <csignal>

#include "halt.h"
#include "heap_pages.h"
#include "section_loop.h"

int main() {
  // Past a file-size limit a write then fails as on a full disk, and the
  // halt names the file and the reason, instead of the signal ending the
  // run without a word, its result file cut mid-line.
  std::signal(SIGXFSZ, SIG_IGN);
  heap_in_huge_pages();
  return guarded_main("main", [] { return run_simulator(); });
}
