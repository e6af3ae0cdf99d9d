// The electrical models and their two dispatchers.
//
// Every electrical template has one model function, e_<template>, every AC
// electrical template one e_ac_<template>. The analyses reach them through
// get_ebe and get_ebe_ac, which select the model by the case number that the
// dispatch maps of flags_class hold for the library entry: the 0-based line
// of the template's name in ".tvlaux/ebe_all.lst" (AC: "sse_all.lst"). The
// case tables in get_ebe.cpp hold the templates in that order.
//
// Array arguments are one instance's slices of the instance arrays; index k
// is the k-th name of the matching list of the template. A model tests the
// flags it knows in its own order and writes residuals into f, derivative
// rows into jac (shared by all instances of the template, never cleared) and
// derived values and output quantities into rparm.
#ifndef EBE_MODELS_H
#define EBE_MODELS_H

#include <complex>

#include "dfdx_e.h"
#include "dp_class.h"
#include "ebac1_class.h"
#include "ebes1_class.h"
#include "flags_class.h"
#include "math_cnst_class.h"

using cplx = std::complex<double>;

// DC model: instance index; integer, string, real, start-up and
// initial-guess parameters; node, independent-node, independent-branch,
// auxiliary, main, x and start-up auxiliary variables; local variables; the
// new Newton iterate of nodes, auxiliary and start-up auxiliary variables;
// digital nodes; residuals; the template's derivative record; flags, block
// data store and constants.
using ebe_model = void(const int i_ebeu, int* iparm, char** sparm, double* rparm, double* stparm,
                       double* igparm, double* v, double* vind, double* curind, double* aux,
                       double* vr, double* xvr, double* auxs, double* locv, double* v_new,
                       double* aux_new, double* auxs_new, int* dvar, double* f, ebes1_class* jac,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

// AC model: instance index; parameters; angular frequency in rad/s; AC real
// parameters; complex node, independent-node, independent-branch, auxiliary
// and main variables; residuals; the AC derivative record; the DC derivative
// record of the instance's DC template at the operating point.
using ebe_ac_model = void(const int i_ebau, int* iparm, char** sparm, double freq, double* rparm,
                          cplx* v, cplx* vind, cplx* curind, cplx* aux, cplx* vr, cplx* f,
                          ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags, dp_class* dp,
                          math_cnst_class* math_cnst);

const int n_ebe_cases = 120;    // DC cases 0 .. 119
const int n_ebe_ac_cases = 38;  // AC cases 0 .. 37

// Dispatchers: i_global = map_global_ebe[i_element] (AC: map_global_sse)
// selects the model. A case outside the table and an i_element outside the
// map halt the run.
void get_ebe(const int i_element, const int i_ebeu, int* iparm, char** sparm, double* rparm,
             double* stparm, double* igparm, double* v, double* vind, double* curind, double* aux,
             double* vr, double* xvr, double* auxs, double* locv, double* v_new, double* aux_new,
             double* auxs_new, int* dvar, double* f, ebes1_class* jac, flags_class* flags,
             dp_class* dp, math_cnst_class* math_cnst);
void get_ebe_ac(const int i_element, const int i_ebau, int* iparm, char** sparm, double freq,
                double* rparm, cplx* v, cplx* vind, cplx* curind, cplx* aux, cplx* vr, cplx* f,
                ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst);

// The model get_ebe calls for i_element, for a caller that keeps it: the
// same model without the per-call case lookup. nullptr where only get_ebe
// itself answers: an entry outside the map or a case outside the table
// (its call halts with get_ebe's report), or a program whose own
// dispatcher serves its own case numbers.
ebe_model* get_ebe_model(const int i_element, const flags_class* flags);
// The same for get_ebe_ac: the AC model it calls for i_element, or nullptr
// where it halts or where a program's own AC dispatcher serves the call.
ebe_ac_model* get_ebe_ac_model(const int i_element, const flags_class* flags);

// Whether a call of DC model m writes nothing and halts on nothing while
// ebe_flags_idle(flags) holds (no analysis, parameter or guess flag set):
// true for the resistor, capacitor and inductor models (ebe_reuse.cpp).
bool ebe_model_idle(ebe_model* m);
bool ebe_flags_idle(const flags_class* flags);
// Whether model m, in a dc or trns pass, writes its function values, local
// variables and derivatives from its arguments alone and keeps no state:
// two calls on the same arguments and flags, but for jacobian, write the
// same function values and local variables (the models ebe_model_idle
// names and the independent dc, sine and pulse sources, ebe_reuse.cpp).
bool ebe_model_stateless(ebe_model* m);
// Whether AC model m is a two-terminal admittance y: with function alone
// it writes f[0] = y (v[0] - v[1]) and f[1] = -f[0], y the dfdv[0][0] its
// call with jacobian writes on the same parameters and frequency, and
// nothing else (ebe_reuse.cpp).
bool ebe_ac_admittance(ebe_ac_model* m);
// Whether m is an inductor's AC model (an admittance as above, y = -j/(w L)):
// the admittance that grows without bound as the frequency falls.
bool ebe_ac_inductor(ebe_ac_model* m);
// Whether m is a capacitor's AC model (an admittance, y = j w C): the
// admittance that grows without bound as the frequency rises.
bool ebe_ac_capacitor(ebe_ac_model* m);

// The case tables: template name (without "e_" / "e_ac_") and model of case
// k, or nullptr outside the table.
const char* ebe_case_name(int k);
ebe_model* ebe_case_model(int k);
const char* ebe_ac_case_name(int k);
ebe_ac_model* ebe_ac_case_model(int k);

// ---- Models ---------------------------------------------------------------
// bjt.cpp
ebe_funcs e_bjt_spice_5_funcs;  // residuals for the forward-difference Jacobian
ebe_model e_bjt_spice_5;
ebe_model e_bjt_spice_6;
ebe_ac_model e_ac_bjt_spice_2;
ebe_ac_model e_ac_jfet_spice_1;  // the three-node admittance of e_ac_bjt_spice_2
// ac_switch_cells.cpp
ebe_ac_model e_ac_sc_1;
ebe_ac_model e_ac_sc_2;
ebe_ac_model e_ac_sc_3;
ebe_ac_model e_ac_sc_4;
ebe_ac_model e_ac_sc_vsrcac;
ebe_ac_model e_ac_spdt_boost;
ebe_ac_model e_ac_spdt_buck;
// batteries_solar.cpp
ebe_model e_battery_c;
ebe_model e_battery_r;
ebe_model e_battery_vsrc;
ebe_model e_solar_module_1b;
ebe_model e_solar_module_rs;
// controlled.cpp
ebe_model e_vccs;
ebe_model e_cccs;
ebe_model e_cccs_5;
ebe_model e_vcvs;
ebe_model e_vcvs_2v;
ebe_model e_ccvs;
ebe_model e_ccvs_2;
ebe_model e_ccvs_ddt1;
ebe_model e_ammeter;
ebe_model e_ammeter_fb;
ebe_model e_voltmeter;
ebe_model e_voltmeter_fb;
ebe_model e_ground_dummy_1;
ebe_ac_model e_ac_vccs;
ebe_ac_model e_ac_cccs;
ebe_ac_model e_ac_cccs_5;
ebe_ac_model e_ac_vcvs;
ebe_ac_model e_ac_ccvs;
ebe_ac_model e_ac_ammeter;
ebe_ac_model e_ac_ammeter_fb;
ebe_ac_model e_ac_voltmeter_fb;
ebe_ac_model e_ac_ground_dummy_1;
// cool_sources.cpp
ebe_funcs e_cool_vccs_1_funcs;  // residuals for the forward-difference Jacobian
ebe_funcs e_cool_vccs_2_funcs;
ebe_model e_cool_vccs_1;
ebe_model e_cool_vccs_2;
ebe_model e_cool_vcvs_1;
ebe_model e_cool_vcvs_2;
ebe_model e_cool_vcvs_3;
ebe_model e_cool_vccs_3;
ebe_model e_cool_vccs_4;
ebe_model e_cool_vccs_5;
// diodes.cpp
ebe_funcs e_diode_spice_1_funcs;  // residuals for the forward-difference Jacobian
ebe_model e_diode;
ebe_model e_diode_r;
ebe_model e_diode_r_spice_3;
ebe_model e_diode_spice_1;
ebe_model e_diode_spice_3;
ebe_model e_diode_spice_3a;
ebe_ac_model e_ac_diode_spice_1;
// jfet.cpp
ebe_funcs e_jfet_spice_1_funcs;  // residuals of both Jacobian routes
ebe_model e_jfet_spice_1;
ebe_model e_jfet_spice_2;
// gates_converters.cpp
ebe_model e_and_2;
ebe_model e_nand_2;
ebe_model e_or_2;
ebe_model e_nor_2;
ebe_model e_xor_2;
ebe_model e_not;
ebe_model e_cmprtr_1;
ebe_model e_cmprtr_2;
ebe_model e_dac1;
ebe_model e_dac1a;
ebe_model e_dac4;
ebe_model e_dac8;
ebe_model e_sampler2;
// mos_bsim1.cpp
ebe_funcs e_mos_bsim1_funcs;  // residuals for the forward-difference Jacobian
ebe_model e_mos_bsim1;
// mos_level1.cpp
ebe_model e_mos_level1;
ebe_model e_mos_level3;
// mos_r.cpp
ebe_model e_mos_r;
ebe_model e_mos_l1_r;
ebe_model e_mos_l3_r;
ebe_ac_model e_ac_mos_r;
ebe_ac_model e_ac_mos_l1_r;
ebe_ac_model e_ac_mos_l3_r;
ebe_ac_model e_ac_mos_level3;  // levels 1 and 3
ebe_ac_model e_ac_mos_bsim1;
// passives.cpp
ebe_model e_r;
ebe_model e_r_area;
ebe_model e_r_jfet;
ebe_model e_r_pot;
ebe_model e_r_time;
ebe_model e_r_xfmr_1;
ebe_model e_c;
ebe_model e_c1;
ebe_model e_c_crystal;
ebe_model e_c_delay;
ebe_model e_c_pu;
ebe_model e_c_pu_sync;
ebe_model e_c_z;
ebe_model e_l;
ebe_model e_l_crystal;
ebe_model e_l_pu;
ebe_model e_l_pu_sync;
ebe_model e_l_z;
ebe_model e_l_theta;
// passives_ac.cpp
ebe_ac_model e_ac_r;
ebe_ac_model e_ac_r_area;
ebe_ac_model e_ac_r_jfet;
ebe_ac_model e_ac_r_pot;
ebe_ac_model e_ac_g;
ebe_ac_model e_ac_x;
ebe_ac_model e_ac_c;
ebe_ac_model e_ac_c_crystal;
ebe_ac_model e_ac_c_delay;
ebe_ac_model e_ac_l;
ebe_ac_model e_ac_l_crystal;
// sources.cpp
ebe_model e_isrcdc;
ebe_model e_isrcac;
ebe_model e_isrc_1;
ebe_model e_vsrcdc;
ebe_model e_vsrcac;
ebe_model e_vsrcac_ramp;
ebe_model e_vsrc_1;
ebe_model e_vsrc_1a;
ebe_model e_vsrc_x;
ebe_model e_vsrc_am;
ebe_model e_vsrc_fm;
ebe_ac_model e_ac_isrcac;
ebe_ac_model e_ac_vsrcac;
ebe_ac_model e_ac_vsrc_1;
// switches.cpp
ebe_model e_switch_d;
ebe_model e_switch_e;
ebe_model e_switch_g1;
ebe_model e_spdt;
ebe_model e_spdt1;
ebe_model e_spdt_boost;
ebe_model e_spdt_buck;
ebe_model e_bridge_3ph_1;
ebe_model e_thyristor_g;
ebe_model e_thyristor_g_2;
// machines.cpp
ebe_model e_pmsm;
ebe_model e_indmc;
ebe_model e_dcmc;
ebe_model e_dcmc_1;
ebe_model e_bldc1;
// syncmc.cpp
ebe_model e_syncmc_1;
// transformers.cpp
ebe_model e_xfmr;
ebe_model e_xfmr_basic_1;
ebe_model e_xfmr_ideal;
ebe_model e_xfmr_2w_ideal;
ebe_model e_xfmr_3w_ideal;
ebe_model e_xfmr_level1_1ph;
ebe_model e_xfmr_level2_1ph;
ebe_model e_xfmr_level1_1ph_1_2;
ebe_model e_xfmr_level1_1ph_4w;
// waveforms.cpp
ebe_model e_vpulse;
ebe_model e_ipulse;
ebe_model e_vpulse20;
ebe_model e_clock;
ebe_model e_clock_pwl20;
ebe_model e_pwl20;
ebe_model e_isrc_pwl20;
ebe_model e_triangle_1;
ebe_model e_triangle_2;
ebe_model e_triangle_3;

#endif
