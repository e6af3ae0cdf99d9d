// The dispatcher of the AC control-block models and its case table, in the
// order of ssg_all.lst; apart from the DC dispatcher, so that a program
// that brings its own get_gbe still links.
#include "dispatch_case.h"
#include "flags_class.h"
#include "gbe_models.h"

// Routes the AC evaluation of one control element to the function that computes it. get_gbe_ac
// turns the element number into a row index through flags->map_global_ssg and calls that row's
// function with its own remaining arguments unchanged. The position of a row selects the model,
// and get_gbe_ac does not read the name string, so rows must be added, removed or moved in step
// with the numbers the map holds.
const gbe_ac_case gbe_ac_cases[n_gbe_ac_cases] = {
    {"const", g_ac_const},
    {"d_filter_z0_p1", g_ac_d_filter_z0_p1},
    {"d_filter_z0_p2", g_ac_d_filter_z0_p2},
    {"d_filter_z1", g_ac_d_filter_z1},
    {"d_filter_z1_p1", g_ac_d_filter_z1_p1},
    {"d_filter_z2_p2", g_ac_d_filter_z2_p2},
    {"ddt", g_ac_ddt},
    {"ddt_1", g_ac_ddt_1},
    {"diff_2", g_ac_diff_2},
    {"divscl", g_ac_divscl},
    {"dummy", g_ac_dummy},
    {"filter_bp2", g_ac_filter_bp2},
    {"filter_bs2", g_ac_filter_bs2},
    {"filter_hp2", g_ac_filter_hp2},
    {"filter_lp2", g_ac_filter_lp2},
    {"filter_z0_p1", g_ac_filter_z0_p1},
    {"filter_z0_p2", g_ac_filter_z0_p2},
    {"filter_z0_p3", g_ac_filter_z0_p3},
    {"filter_z0_p4", g_ac_filter_z0_p4},
    {"filter_z0_p5", g_ac_filter_z0_p5},
    {"filter_z1", g_ac_filter_z1},
    {"filter_z1_p1", g_ac_filter_z1_p1},
    {"filter_z1_p2", g_ac_filter_z1_p2},
    {"filter_z2", g_ac_filter_z2},
    {"filter_z2_p2", g_ac_filter_z2_p2},
    {"filter_z3_p3", g_ac_filter_z3_p3},
    {"filter_z4_p4", g_ac_filter_z4_p4},
    {"filter_z5_p5", g_ac_filter_z5_p5},
    {"intgrtr", g_ac_intgrtr},
    {"multscl", g_ac_multscl},
    {"pstprc_div2", g_ac_pstprc_div2},
    {"srcac", g_ac_srcac},
    {"sum_2", g_ac_sum_2},
    {"sum_3", g_ac_sum_3},
    {"sum_5", g_ac_sum_5},
};

void get_gbe_ac(const int i_element, const int i_gbau, int* iparm, char** sparm, double freq,
                double* rparm, std::complex<double>* vr, std::complex<double>* aux,
                std::complex<double>* f, gbac1_class* jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst) {
  // The table size goes along with the map because the result is used directly as a subscript
  // below.
  const int i_global =
      dispatch_case("get_gbe_ac", flags->map_global_ssg, i_element, n_gbe_ac_cases);
  // The model learns its block from i_gbau; neither i_element nor the case index is passed on.
  gbe_ac_cases[i_global].model(i_gbau, iparm, sparm, freq, rparm, vr, aux, f, jac, flags, dp,
                               math_cnst);
}
