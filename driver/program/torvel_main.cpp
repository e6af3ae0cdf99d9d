// The simulator: runs the run folder that is the working directory
// (".tvlaux/cct.in", the libraries and lists in ".tvlaux/", "tmpdim.in").
// The arguments are not read.
#include "section_loop.h"

int main() {
  return run_simulator();
}
