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

#define XBE_AC_NOT_BUILT(name)                                                               \
  void x_ac_##name(const int, int*, char**, double, double*, std::complex<double>*,          \
                   std::complex<double>*, std::complex<double>*, xbac1_class*, flags_class*, \
                   dp_class*, math_cnst_class*) {                                            \
    x_not_built("get_xbe_ac", "x_ac_" #name);                                                \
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
XBE_NOT_BUILT(bldc1a)
XBE_NOT_BUILT(bldc1b)
XBE_NOT_BUILT(bldc_trz)
XBE_NOT_BUILT(dq_to_ab)
XBE_NOT_BUILT(dq_to_abc)
XBE_NOT_BUILT(dq_to_abc_1)
XBE_NOT_BUILT(e_c)
XBE_NOT_BUILT(e_diode_r)
XBE_NOT_BUILT(e_l)
XBE_NOT_BUILT(e_r)
XBE_NOT_BUILT(e_thyristor)
XBE_NOT_BUILT(e_voltmeter_fb)
XBE_NOT_BUILT(e_vpulse)
XBE_NOT_BUILT(e_vsrcac)
XBE_NOT_BUILT(e_vsrcdc)
XBE_NOT_BUILT(filter_1)
XBE_NOT_BUILT(indmc1)
XBE_NOT_BUILT(indmc2a)
XBE_NOT_BUILT(indmc2b)
XBE_NOT_BUILT(line_to_phase)
XBE_NOT_BUILT(rms)
XBE_NOT_BUILT(rms_3ph_1)
XBE_NOT_BUILT(rms_mv)
XBE_NOT_BUILT(sum_filter_1)
XBE_NOT_BUILT(vsi3_1)

XBE_AC_NOT_BUILT(d_filter_z0_p1)
XBE_AC_NOT_BUILT(d_filter_z0_p2)
XBE_AC_NOT_BUILT(d_filter_z1)
XBE_AC_NOT_BUILT(d_filter_z1_p1)
XBE_AC_NOT_BUILT(d_filter_z2_p2)
XBE_AC_NOT_BUILT(diff_2)
XBE_AC_NOT_BUILT(filter_1)
XBE_AC_NOT_BUILT(filter_z0_p1)
XBE_AC_NOT_BUILT(filter_z1_p1)
XBE_AC_NOT_BUILT(pstprc_div2)
XBE_AC_NOT_BUILT(srcac)
XBE_AC_NOT_BUILT(multscl)
XBE_AC_NOT_BUILT(divscl)
XBE_AC_NOT_BUILT(sum_2)
XBE_AC_NOT_BUILT(sum_3)
