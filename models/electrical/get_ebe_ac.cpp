// The dispatcher of the AC electrical models and its case table, in the
// order of the AC name list; apart from the DC dispatcher, so that a
// program that brings its own get_ebe still links.
#include "dispatch_case.h"
#include "ebe_models.h"
#include "flags_class.h"

namespace {

struct ebe_ac_case {
  const char* name;     // template name without "e_ac_"
  ebe_ac_model& model;  // its model
};

// clang-format off
constexpr ebe_ac_case ebe_ac_cases[n_ebe_ac_cases] = {
    {"ammeter_fb", e_ac_ammeter_fb},  // 0
    {"ammeter", e_ac_ammeter},  // 1
    {"bjt_spice_2", e_ac_bjt_spice_2},  // 2
    {"c", e_ac_c},  // 3
    {"c_crystal", e_ac_c_crystal},  // 4
    {"c_delay", e_ac_c_delay},  // 5
    {"cccs", e_ac_cccs},  // 6
    {"cccs_5", e_ac_cccs_5},  // 7
    {"ccvs", e_ac_ccvs},  // 8
    {"diode_spice_1", e_ac_diode_spice_1},  // 9
    {"g", e_ac_g},  // 10
    {"ground_dummy_1", e_ac_ground_dummy_1},  // 11
    {"isrcac", e_ac_isrcac},  // 12
    {"jfet_spice_1", e_ac_jfet_spice_1},  // 13
    {"l", e_ac_l},  // 14
    {"l_crystal", e_ac_l_crystal},  // 15
    {"mos_bsim1", e_ac_mos_bsim1},  // 16
    {"mos_l1_r", e_ac_mos_l1_r},  // 17
    {"mos_l3_r", e_ac_mos_l3_r},  // 18
    {"mos_level3", e_ac_mos_level3},  // 19
    {"mos_r", e_ac_mos_r},  // 20
    {"r", e_ac_r},  // 21
    {"r_area", e_ac_r_area},  // 22
    {"r_jfet", e_ac_r_jfet},  // 23
    {"r_pot", e_ac_r_pot},  // 24
    {"sc_1", e_ac_sc_1},  // 25
    {"sc_2", e_ac_sc_2},  // 26
    {"sc_3", e_ac_sc_3},  // 27
    {"sc_4", e_ac_sc_4},  // 28
    {"sc_vsrcac", e_ac_sc_vsrcac},  // 29
    {"spdt_boost", e_ac_spdt_boost},  // 30
    {"spdt_buck", e_ac_spdt_buck},  // 31
    {"vccs", e_ac_vccs},  // 32
    {"vcvs", e_ac_vcvs},  // 33
    {"voltmeter_fb", e_ac_voltmeter_fb},  // 34
    {"vsrc_1", e_ac_vsrc_1},  // 35
    {"vsrcac", e_ac_vsrcac},  // 36
    {"x", e_ac_x},  // 37
};
// clang-format on

// A table shorter than its count leaves rows without a model.
static_assert(every_case_has_model(ebe_ac_cases, n_ebe_ac_cases), "an AC case without its model");

}  // namespace

const char* ebe_ac_case_name(int k) {
  return k >= 0 && k < n_ebe_ac_cases ? ebe_ac_cases[k].name : nullptr;
}

ebe_ac_model* ebe_ac_case_model(int k) {
  return k >= 0 && k < n_ebe_ac_cases ? &ebe_ac_cases[k].model : nullptr;
}

void get_ebe_ac(const int i_element, const int i_ebau, int* iparm, char** sparm, double freq,
                double* rparm, cplx* v, cplx* vind, cplx* curind, cplx* aux, cplx* vr, cplx* f,
                ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst) {
  const ebe_ac_case& c =
      ebe_ac_cases[dispatch_case("get_ebe_ac", flags->map_global_sse, i_element, n_ebe_ac_cases)];
  c.model(i_ebau, iparm, sparm, freq, rparm, v, vind, curind, aux, vr, f, jac, ebe_jac, flags, dp,
          math_cnst);
}
