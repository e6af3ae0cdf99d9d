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

XBE_NOT_BUILT(filter_1)
XBE_NOT_BUILT(sum_filter_1)
