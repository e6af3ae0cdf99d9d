// The simulator: runs the run folder that is the working directory
// (".tvlaux/cct.in", the libraries and lists in ".tvlaux/", "tmpdim.in").
// The arguments are not read.
#include "halt.h"
#include "heap_pages.h"
#include "section_loop.h"

int main() {
  heap_in_huge_pages();
  return guarded_main("main", [] { return run_simulator(); });
}
