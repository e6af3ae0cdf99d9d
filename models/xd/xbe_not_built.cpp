// Stand-ins for the explicit-block models that are not built yet: each
// halts naming the missing model, so that a circuit using one stops with a
// clear report instead of computing nothing. A model that gets built
// replaces its line here.
#include <complex>
#include <iostream>

#include "halt.h"
#include "subxbe.h"

namespace {

[[noreturn]] void x_not_built(const char* dispatcher, const char* model) {
  std::cout << dispatcher << ": " << model << " not built yet. Halting..." << '\n';
  halt_run();
}

}  // namespace

#define XBE_NOT_BUILT(name)             \
  void x_##name(XBE_ARGS) {             \
    x_not_built("get_xbe", "x_" #name); \
  }

XBE_NOT_BUILT(ab_to_dq)
XBE_NOT_BUILT(abc_to_alphabeta)
XBE_NOT_BUILT(abc_to_alphabeta_1)
XBE_NOT_BUILT(abc_to_alphabeta_2)
XBE_NOT_BUILT(abc_to_dq)
XBE_NOT_BUILT(abc_to_dq_1)
XBE_NOT_BUILT(abc_to_dq_2)
XBE_NOT_BUILT(abc_to_theta)
XBE_NOT_BUILT(abc_to_zalphabeta)
XBE_NOT_BUILT(average)
XBE_NOT_BUILT(average_mv)
XBE_NOT_BUILT(dq_to_ab)
XBE_NOT_BUILT(dq_to_abc)
XBE_NOT_BUILT(dq_to_abc_1)
XBE_NOT_BUILT(line_to_phase)
XBE_NOT_BUILT(rms)
XBE_NOT_BUILT(rms_3ph_1)
XBE_NOT_BUILT(rms_mv)
