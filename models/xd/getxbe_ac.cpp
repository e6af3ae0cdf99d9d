// The dispatcher of the AC x-block models and its case table, in the order
// of ssx_all.lst; apart from the DC dispatcher, so that a program that
// brings its own get_xbe still links.
#include "dispatch_case.h"
#include "flags_class.h"
#include "subxbe.h"

const xbe_ac_case xbe_ac_cases[n_xbe_ac_cases] = {
    {"d_filter_z0_p1", x_ac_d_filter_z0_p1},
    {"d_filter_z0_p2", x_ac_d_filter_z0_p2},
    {"d_filter_z1", x_ac_d_filter_z1},
    {"d_filter_z1_p1", x_ac_d_filter_z1_p1},
    {"d_filter_z2_p2", x_ac_d_filter_z2_p2},
    {"diff_2", x_ac_diff_2},
    {"filter_1", x_ac_filter_1},
    {"filter_z0_p1", x_ac_filter_z0_p1},
    {"filter_z1_p1", x_ac_filter_z1_p1},
    {"pstprc_div2", x_ac_pstprc_div2},
    {"srcac", x_ac_srcac},
    {"multscl", x_ac_multscl},
    {"divscl", x_ac_divscl},
    {"sum_2", x_ac_sum_2},
    {"sum_3", x_ac_sum_3},
};

void get_xbe_ac(const int i_element, const int i_xbau, int* iparm, char** sparm, double freq,
                double* rparm, std::complex<double>* vr, std::complex<double>* aux,
                std::complex<double>* f, xbac1_class* jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst) {
  const int i_global =
      dispatch_case("get_xbe_ac", flags->map_global_ssx, i_element, n_xbe_ac_cases);
  xbe_ac_cases[i_global].model(i_xbau, iparm, sparm, freq, rparm, vr, aux, f, jac, flags, dp,
                               math_cnst);
}
