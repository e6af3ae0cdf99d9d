// The dispatcher of the electrical models and its case table (the AC one
// is in get_ebe_ac.cpp, so that a program with its own get_ebe links).
//
// The case number of a model is the line of its template name in the name
// list; the tables below hold the templates in that order, so that a list
// and its table can be checked against each other line by line. Every row
// has its model: the compiler checks that none was left out.
#include "dispatch_case.h"
#include "ebe_models.h"

namespace {

// A row is a plain aggregate, so the table can be a compile-time constant that the static_assert
// inspects. The row does not store its case number: its position is the number. A row inserted
// after "c" (10) would move c1 from 11 to 12 and shift every later case, so the name list has to
// change in step.
struct ebe_case {
  // Plays no part in choosing a model; it is only handed out by ebe_case_name. It points to a
  // string literal, so the pointer stays valid for the whole run.
  const char* name;  // template name without "e_"
  // A reference to the function itself, so a row calls its model directly and its address compares
  // equal to the entries that ebe_model_idle and ebe_model_stateless search.
  ebe_model& model;  // its model
};

// clang-format off
constexpr ebe_case ebe_cases[n_ebe_cases] = {
    {"ammeter_fb", e_ammeter_fb},  // 0
    {"ammeter", e_ammeter},  // 1
    {"and_2", e_and_2},  // 2
    {"battery_c", e_battery_c},  // 3
    {"battery_r", e_battery_r},  // 4
    {"battery_vsrc", e_battery_vsrc},  // 5
    {"bjt_spice_5", e_bjt_spice_5},  // 6
    {"bjt_spice_6", e_bjt_spice_6},  // 7
    {"bldc1", e_bldc1},  // 8
    {"bridge_3ph_1", e_bridge_3ph_1},  // 9
    {"c", e_c},  // 10
    {"c1", e_c1},  // 11
    {"c_crystal", e_c_crystal},  // 12
    {"c_delay", e_c_delay},  // 13
    {"c_pu", e_c_pu},  // 14
    {"c_pu_sync", e_c_pu_sync},  // 15
    {"c_z", e_c_z},  // 16
    {"cccs_5", e_cccs_5},  // 17
    {"cccs", e_cccs},  // 18
    {"ccvs_2", e_ccvs_2},  // 19
    {"ccvs_ddt1", e_ccvs_ddt1},  // 20
    {"ccvs", e_ccvs},  // 21
    {"clock", e_clock},  // 22
    {"clock_pwl20", e_clock_pwl20},  // 23
    {"cmprtr_1", e_cmprtr_1},  // 24
    {"cmprtr_2", e_cmprtr_2},  // 25
    {"cool_vcvs_1", e_cool_vcvs_1},  // 26
    {"cool_vcvs_2", e_cool_vcvs_2},  // 27
    {"cool_vcvs_3", e_cool_vcvs_3},  // 28
    {"cool_vccs_1", e_cool_vccs_1},  // 29
    {"cool_vccs_2", e_cool_vccs_2},  // 30
    {"cool_vccs_3", e_cool_vccs_3},  // 31
    {"cool_vccs_4", e_cool_vccs_4},  // 32
    {"cool_vccs_5", e_cool_vccs_5},  // 33
    {"dac1", e_dac1},  // 34
    {"dac1a", e_dac1a},  // 35
    {"dac4", e_dac4},  // 36
    {"dac8", e_dac8},  // 37
    {"dcmc", e_dcmc},  // 38
    {"dcmc_1", e_dcmc_1},  // 39
    {"diode", e_diode},  // 40
    {"diode_r", e_diode_r},  // 41
    {"diode_r_spice_3", e_diode_r_spice_3},  // 42
    {"diode_spice_1", e_diode_spice_1},  // 43
    {"diode_spice_3", e_diode_spice_3},  // 44
    {"diode_spice_3a", e_diode_spice_3a},  // 45
    {"ground_dummy_1", e_ground_dummy_1},  // 46
    {"indmc", e_indmc},  // 47
    {"ipulse", e_ipulse},  // 48
    {"isrc_1", e_isrc_1},  // 49
    {"isrc_pwl20", e_isrc_pwl20},  // 50
    {"isrcac", e_isrcac},  // 51
    {"isrcdc", e_isrcdc},  // 52
    {"jfet_spice_1", e_jfet_spice_1},  // 53
    {"jfet_spice_2", e_jfet_spice_2},  // 54
    {"l", e_l},  // 55
    {"l_crystal", e_l_crystal},  // 56
    {"l_pu", e_l_pu},  // 57
    {"l_pu_sync", e_l_pu_sync},  // 58
    {"l_theta", e_l_theta},  // 59
    {"l_z", e_l_z},  // 60
    {"mos_bsim1", e_mos_bsim1},  // 61
    {"mos_l1_r", e_mos_l1_r},  // 62
    {"mos_l3_r", e_mos_l3_r},  // 63
    {"mos_level1", e_mos_level1},  // 64
    {"mos_level3", e_mos_level3},  // 65
    {"mos_r", e_mos_r},  // 66
    {"nand_2", e_nand_2},  // 67
    {"nor_2", e_nor_2},  // 68
    {"not", e_not},  // 69
    {"or_2", e_or_2},  // 70
    {"pmsm", e_pmsm},  // 71
    {"pwl20", e_pwl20},  // 72
    {"r_jfet", e_r_jfet},  // 73
    {"r", e_r},  // 74
    {"r_area", e_r_area},  // 75
    {"r_pot", e_r_pot},  // 76
    {"r_time", e_r_time},  // 77
    {"r_xfmr_1", e_r_xfmr_1},  // 78
    {"sampler2", e_sampler2},  // 79
    {"solar_module_1b", e_solar_module_1b},  // 80
    {"solar_module_rs", e_solar_module_rs},  // 81
    {"spdt", e_spdt},  // 82
    {"spdt1", e_spdt1},  // 83
    {"spdt_boost", e_spdt_boost},  // 84
    {"spdt_buck", e_spdt_buck},  // 85
    {"switch_d", e_switch_d},  // 86
    {"switch_e", e_switch_e},  // 87
    {"switch_g1", e_switch_g1},  // 88
    {"syncmc_1", e_syncmc_1},  // 89
    {"thyristor_g", e_thyristor_g},  // 90
    {"thyristor_g_2", e_thyristor_g_2},  // 91
    {"triangle_1", e_triangle_1},  // 92
    {"triangle_2", e_triangle_2},  // 93
    {"triangle_3", e_triangle_3},  // 94
    {"vccs", e_vccs},  // 95
    {"vcvs_2v", e_vcvs_2v},  // 96
    {"vcvs", e_vcvs},  // 97
    {"voltmeter_fb", e_voltmeter_fb},  // 98
    {"voltmeter", e_voltmeter},  // 99
    {"vpulse20", e_vpulse20},  // 100
    {"vpulse", e_vpulse},  // 101
    {"vsrc_1", e_vsrc_1},  // 102
    {"vsrc_1a", e_vsrc_1a},  // 103
    {"vsrc_am", e_vsrc_am},  // 104
    {"vsrc_fm", e_vsrc_fm},  // 105
    {"vsrc_x", e_vsrc_x},  // 106
    {"vsrcac", e_vsrcac},  // 107
    {"vsrcac_ramp", e_vsrcac_ramp},  // 108
    {"vsrcdc", e_vsrcdc},  // 109
    {"xfmr_basic_1", e_xfmr_basic_1},  // 110
    {"xfmr_2w_ideal", e_xfmr_2w_ideal},  // 111
    {"xfmr_3w_ideal", e_xfmr_3w_ideal},  // 112
    {"xfmr_ideal", e_xfmr_ideal},  // 113
    {"xfmr_level1_1ph", e_xfmr_level1_1ph},  // 114
    {"xfmr_level2_1ph", e_xfmr_level2_1ph},  // 115
    {"xfmr_level1_1ph_1_2", e_xfmr_level1_1ph_1_2},  // 116
    {"xfmr_level1_1ph_4w", e_xfmr_level1_1ph_4w},  // 117
    {"xfmr", e_xfmr},  // 118
    {"xor_2", e_xor_2},  // 119
};

// clang-format on

// A table shorter than its count leaves rows without a model.
static_assert(every_case_has_model(ebe_cases, n_ebe_cases), "a DC case without its model");

}  // namespace

// Turns a case number into its template name without the prefix: 10 gives "c", while -1 and 120
// give nullptr. A caller has to test for null before using the result as a string.
const char* ebe_case_name(int k) {
  return k >= 0 && k < n_ebe_cases ? ebe_cases[k].name : nullptr;
}

// Gives get_ebe_model its answer. A number outside the table yields nullptr, which the caller must
// rule out before calling through the pointer. Number 74 gives e_r, which ebe_model_idle accepts;
// number 2 gives e_and_2, which neither list in ebe_reuse.cpp holds.
ebe_model* ebe_case_model(int k) {
  // The range test comes first, so the table is never indexed with a bad k. Taking the address of
  // the reference gives the address of the function, not of the table row.
  return k >= 0 && k < n_ebe_cases ? &ebe_cases[k].model : nullptr;
}

// Evaluates one instance once. i_element selects the model through the map in flags; i_ebeu is
// only passed on. The flags decide what the model does with the caller's arrays, so the order of
// calls matters: e_dac1 sets rparm[1] to half of rparm[0] under one_time_parms, and later calls
// read it.
void get_ebe(const int i_element, const int i_ebeu, int* iparm, char** sparm, double* rparm,
             double* stparm, double* igparm, double* v, double* vind, double* curind, double* aux,
             double* vr, double* xvr, double* auxs, double* locv, double* v_new, double* aux_new,
             double* auxs_new, int* dvar, double* f, ebes1_class* jac, flags_class* flags,
             dp_class* dp, math_cnst_class* math_cnst) {
  // The map is consulted on every call, unlike a pointer kept from get_ebe_model. The result of
  // dispatch_case indexes the table with no further test here, so it must lie in 0 to n_ebe_cases
  // - 1. A result of 69 selects e_not.
  const ebe_case& c =
      ebe_cases[dispatch_case("get_ebe", flags->map_global_ebe, i_element, n_ebe_cases)];
  // The order must match the parameters of ebe_model exactly. Many neighbours are all double*, so
  // a swap still compiles: with v and vind exchanged, a gate would read its output nodes as its
  // inputs.
  c.model(i_ebeu, iparm, sparm, rparm, stparm, igparm, v, vind, curind, aux, vr, xvr, auxs, locv,
          v_new, aux_new, auxs_new, dvar, f, jac, flags, dp, math_cnst);
}
