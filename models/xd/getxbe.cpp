// The explicit-block dispatchers and their case tables. The tables must
// list the names in the order of the shipped xbe_all.lst and ssx_all.lst; a
// test reads the lists and compares them line by line.
#include <iostream>

#include "flags_class.h"
#include "halt.h"
#include "subxbe.h"

// Turns a library entry index into a call of one explicit-block model, in the time domain or for
// small signals. Each dispatcher hands its own map from the flags record to x_case_of, which
// checks the entry index, reads the case number and checks that too; the dispatcher then calls the
// model in that row of its table. The row position is the only link between a map and a model, as
// the name in a row takes no part in the call. Nothing is kept between calls here, but the maps
// must be filled before the first one.
const xbe_case xbe_cases[n_xbe_cases] = {
    {"ab_to_dq", x_ab_to_dq},
    {"abc_to_alphabeta", x_abc_to_alphabeta},
    {"abc_to_alphabeta_1", x_abc_to_alphabeta_1},
    {"abc_to_alphabeta_2", x_abc_to_alphabeta_2},
    {"abc_to_dq", x_abc_to_dq},
    {"abc_to_dq_1", x_abc_to_dq_1},
    {"abc_to_dq_2", x_abc_to_dq_2},
    {"abc_to_theta", x_abc_to_theta},
    {"abc_to_zalphabeta", x_abc_to_zalphabeta},
    {"abs", x_abs},
    {"and_2", x_and_2},
    {"average", x_average},
    {"average_mv", x_average_mv},
    {"bldc1a", x_bldc1a},
    {"bldc1b", x_bldc1b},
    {"bldc_clock_1", x_bldc_clock_1},
    {"bldc_trz", x_bldc_trz},
    {"ceil", x_ceil},
    {"clock", x_clock},
    {"clock_1", x_clock_1},
    {"clock_3", x_clock_3},
    {"clock_gnrl", x_clock_gnrl},
    {"clock_pwl20", x_clock_pwl20},
    {"clock_trz", x_clock_trz},
    {"clock2", x_clock2},
    {"cmprtr", x_cmprtr},
    {"cmprtr_1", x_cmprtr_1},
    {"cmprtr_2", x_cmprtr_2},
    {"cmprtr_1a", x_cmprtr_1a},
    {"cmprtr_1b", x_cmprtr_1b},
    {"cmprtr_hyst_1", x_cmprtr_hyst_1},
    {"cmprtr_hyst_1a", x_cmprtr_hyst_1a},
    {"cmprtr_hyst_2b", x_cmprtr_hyst_2b},
    {"const", x_const},
    {"const_pi_1", x_const_pi_1},
    {"cosine", x_cosine},
    {"d_filter_z0_p1", x_d_filter_z0_p1},
    {"d_filter_z0_p2", x_d_filter_z0_p2},
    {"d_filter_z1", x_d_filter_z1},
    {"d_filter_z1_p1", x_d_filter_z1_p1},
    {"d_filter_z2_p2", x_d_filter_z2_p2},
    {"deg_to_rad", x_deg_to_rad},
    {"delay_2", x_delay_2},
    {"diff_2", x_diff_2},
    {"div_2", x_div_2},
    {"divscl", x_divscl},
    {"dq_to_ab", x_dq_to_ab},
    {"dq_to_abc", x_dq_to_abc},
    {"dq_to_abc_1", x_dq_to_abc_1},
    {"e_c", x_e_c},
    {"e_diode_r", x_e_diode_r},
    {"e_l", x_e_l},
    {"e_r", x_e_r},
    {"e_r3y", x_e_r3y},
    {"e_thyristor", x_e_thyristor},
    {"e_voltmeter_fb", x_e_voltmeter_fb},
    {"e_vpulse", x_e_vpulse},
    {"e_vsrcac", x_e_vsrcac},
    {"e_vsrcdc", x_e_vsrcdc},
    {"filter_1", x_filter_1},
    {"filter_z0_p1", x_filter_z0_p1},
    {"filter_z1_p1", x_filter_z1_p1},
    {"floor", x_floor},
    {"gtox", x_gtox},
    {"indmc1", x_indmc1},
    {"indmc2a", x_indmc2a},
    {"indmc2b", x_indmc2b},
    {"int_nearest", x_int_nearest},
    {"intgrtr", x_intgrtr},
    {"intgrtr2", x_intgrtr2},
    {"intgrtr_2", x_intgrtr_2},
    {"intgrtr_reset", x_intgrtr_reset},
    {"lag_1", x_lag_1},
    {"line_to_phase", x_line_to_phase},
    {"linear_1", x_linear_1},
    {"lmtr", x_lmtr},
    {"lut_file_1_to_3", x_lut_file_1_to_3},
    {"max_2", x_max_2},
    {"max_3", x_max_3},
    {"max_4", x_max_4},
    {"min_2", x_min_2},
    {"min_3", x_min_3},
    {"min_4", x_min_4},
    {"modulo_twopi", x_modulo_twopi},
    {"mult_2", x_mult_2},
    {"mult_2a", x_mult_2a},
    {"mult_3a", x_mult_3a},
    {"multscl", x_multscl},
    {"mux", x_mux},
    {"nand_2", x_nand_2},
    {"nor_2", x_nor_2},
    {"not", x_not},
    {"or_2", x_or_2},
    {"pstprc_div2", x_pstprc_div2},
    {"pulse", x_pulse},
    {"pulse20", x_pulse20},
    {"pwl10_xy", x_pwl10_xy},
    {"pwl_file", x_pwl_file},
    {"pwl20", x_pwl20},
    {"rad_to_deg", x_rad_to_deg},
    {"rms", x_rms},
    {"rms_3ph_1", x_rms_3ph_1},
    {"rms_mv", x_rms_mv},
    {"sampler2", x_sampler2},
    {"sampler3", x_sampler3},
    {"sine", x_sine},
    {"srcac", x_srcac},
    {"src_table_1", x_src_table_1},
    {"sum_2", x_sum_2},
    {"sum_3", x_sum_3},
    {"sum_filter_1", x_sum_filter_1},
    {"triangle_1", x_triangle_1},
    {"triangle_2", x_triangle_2},
    {"triangle_3", x_triangle_3},
    {"user_function_12_1", x_user_function_12_1},
    {"user_function_12_12", x_user_function_12_12},
    {"user_function_1_1", x_user_function_1_1},
    {"user_function_1_3", x_user_function_1_3},
    {"user_function_2_1", x_user_function_2_1},
    {"user_function_2_2", x_user_function_2_2},
    {"user_function_3_1", x_user_function_3_1},
    {"user_function_3_2", x_user_function_3_2},
    {"user_function_3_3", x_user_function_3_3},
    {"user_function_6_1", x_user_function_6_1},
    {"user_function_6_3", x_user_function_6_3},
    {"user_function_6_6", x_user_function_6_6},
    {"user_function_6_8", x_user_function_6_8},
    {"vsi3_1", x_vsi3_1},
    {"xor_2", x_xor_2},
};

// Case numbers here are independent of those in xbe_cases: srcac is case 10 in this table and case
// 106 in the other, so a number from one map means nothing in the other table. The order is not
// alphabetical (multscl and divscl follow srcac), and sorting the rows would pair case numbers
// with the wrong models. A row count below n_xbe_ac_cases would still compile and leave null
// models at the end, which the range check lets through.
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

namespace {

// The case number of library entry i_element in map; an entry index outside
// the map or a case number outside the table halts.
int x_case_of(const char* dispatcher, const int* map, int i_element, int n_cases) {
  // This test has to come before the map is read. Both maps are held to the same bound, n_map, so
  // a map passed in needs at least that many entries.
  if (i_element < 0 || i_element >= flags_class::n_map) {
    std::cout << dispatcher << ": i_element is out of range. i_element=" << i_element << '\n';
    std::cout << "   Halting..." << '\n';
    // The code below goes straight on to use the index, so it relies on halt_run not returning.
    halt_run();
  }
  const int i_global = map[i_element];
  // The limit is the caller's own table size: with 129 cases, 128 (xor_2) passes, while 129 and -1
  // halt.
  if (i_global < 0 || i_global >= n_cases) {
    // The dispatcher name in the message tells which of the two maps held the bad number.
    std::cout << dispatcher << ": no model for i_global = " << i_global << ". Halting..." << '\n';
    halt_run();
  }
  return i_global;
}

}  // namespace

// XBE_ARGS expands to the named parameter list, which is where flags in the body comes from.
void get_xbe(const int i_element, XBE_ARGS) {
  const int i_global = x_case_of("get_xbe", flags->map_global_xbe, i_element, n_xbe_cases);
  // XBE_ARG_NAMES must keep the order of XBE_ARGS: several neighbouring arguments are all double
  // pointers, so a swap would compile unnoticed.
  xbe_cases[i_global].model(XBE_ARG_NAMES);
}

void get_xbe_ac(const int i_element, const int i_xbau, int* iparm, char** sparm, double freq,
                double* rparm, std::complex<double>* vr, std::complex<double>* aux,
                std::complex<double>* f, xbac1_class* jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst) {
  // The count passed must belong to the table indexed below; n_xbe_cases here would let case
  // numbers from 15 to 128 read past the AC table.
  const int i_global = x_case_of("get_xbe_ac", flags->map_global_ssx, i_element, n_xbe_ac_cases);
  xbe_ac_cases[i_global].model(i_xbau, iparm, sparm, freq, rparm, vr, aux, f, jac, flags, dp,
                               math_cnst);
}
