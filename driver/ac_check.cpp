/*
 * Halts the run, after printing why, when a circuit cannot go through an ac section; one check
 * looks at the library entries in use, the other at instance counts, and a circuit that passes is
 * left unchanged.
 */
#include "ac_check.h"

#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "run_builder.h"
#include "vector_lengths.h"

namespace {

void check_kind(const char* kind, const std::vector<int>& entry_of, int n, const int* allow_ac,
                const char* names, const int* offs) {
  for (int i = 0; i < n; ++i) {
    const int e = entry_of[static_cast<size_t>(i)];
    if (allow_ac[e] == 1) continue;
    // Names lie end to end in one store, so offs needs one element past the last entry: with
    // offsets 0, 3, 7, entry 1 is characters 3 to 6.
    std::cout << "ccmain: There are no AC statements in this " << kind << ": "
              << std::string(names + offs[e], names + offs[e + 1]) << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

}  // namespace

void check_ac_elements(run_records& r) {
  check_kind("ece", r.eelu.i_eels, r.eelu.n, r.eels->allow_ac, r.eels->eels_name,
             r.eels->eels_name_offs);
  check_kind("gce", r.gelu.i_gels, r.gelu.n, r.gels->allow_ac, r.gels->gels_name,
             r.gels->gels_name_offs);
  check_kind("xce", r.xelu.i_xels, r.xelu.n, r.xels->allow_ac, r.xels->xels_name,
             r.xels->xels_name_offs);
  check_kind("gme", r.gmeu.i_gmes, r.gmeu.n, r.gmes->allow_ac, r.gmes->gmes_name,
             r.gmes->gmes_name_offs);
}

void check_ac_layout(const layout_counts& c) {
  // Ea 0, Ga 2, Xa 1 halts; Ea 0, Ga 2, Xa 0 and Ea 0, Ga 0, Xa 1 return.
  if (c.n_xbau == 0 || (c.n_ebau == 0 && c.n_gbau == 0)) return;
  std::cout << "main: an ac section cannot hold x-block AC elements together" << '\n';
  std::cout << "  with electrical or control AC elements." << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}
