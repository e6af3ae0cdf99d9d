// Stand-ins for the control-block models that are not built yet: each halts
// naming the missing model, so that a circuit using one stops with a clear
// report instead of computing nothing. A model that gets built replaces its
// line here.
#include <iostream>

#include "gbe_models.h"
#include "halt.h"

namespace {

[[noreturn]] void not_built(const char* dispatcher, const char* model) {
  std::cout << dispatcher << ": " << model << " not built yet. Halting..." << '\n';
  halt_run();
}

}  // namespace

#define GBE_NOT_BUILT(name)                                                                    \
  void g_##name(const int, int*, char**, double*, double*, double*, double*, double*, double*, \
                double*, double*, double*, gbes1_class*, flags_class*, dp_class*,              \
                math_cnst_class*) {                                                            \
    not_built("get_gbe", "g_" #name);                                                          \
  }

GBE_NOT_BUILT(bldc_trz)
GBE_NOT_BUILT(const_syncmc)
GBE_NOT_BUILT(const_tmech_turbine)
GBE_NOT_BUILT(dtc_1)
GBE_NOT_BUILT(dtc_2)
GBE_NOT_BUILT(dtc_3)
GBE_NOT_BUILT(dtc_4)
GBE_NOT_BUILT(eff_d)
GBE_NOT_BUILT(eff_q)
GBE_NOT_BUILT(exc_rotor)
GBE_NOT_BUILT(pll_1a)
GBE_NOT_BUILT(slip)
GBE_NOT_BUILT(srm_logic)
GBE_NOT_BUILT(syncmc_delta)
GBE_NOT_BUILT(torque1)
GBE_NOT_BUILT(turbine_gnrl)
GBE_NOT_BUILT(turbine_hp)
GBE_NOT_BUILT(vtof1)
