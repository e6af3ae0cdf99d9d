// The control-block models and their two dispatchers.
//
// Every control-block template has one model g_<name> (time domain) and
// every small-signal template one model g_ac_<name>; the analyses reach them
// only through get_gbe and get_gbe_ac. The case number of a model is the
// 0-based line of its template's name in .tvlaux/gbe_all.lst (ssg_all.lst);
// the case tables below hold the names and models in that order, and the
// flags record's dispatch maps turn a library position into a case number.
//
// One call serves every pass; the flags record says which (one-time
// parameters, initial guess, matrix and residual passes, reset, history,
// output quantities, next break). Models return results through f and the
// template's shared derivative record, and write only time_nextbreak of the
// flags record.
#ifndef GBE_MODELS_H
#define GBE_MODELS_H

#include <complex>

#include "dp_class.h"

class gbes1_class;
class gbac1_class;
class flags_class;
class math_cnst_class;

// The parameter list of a time-domain model, in the order the analyses pass
// it: instance index, parameters, variables, the next Newton iterate, the
// results and the shared records.
#define GBE_ARGS                                                                                  \
  [[maybe_unused]] const int i_gbeu, [[maybe_unused]] int *iparm, [[maybe_unused]] char **sparm,  \
      [[maybe_unused]] double *rparm, [[maybe_unused]] double *stparm,                            \
      [[maybe_unused]] double *igparm, [[maybe_unused]] double *vr, [[maybe_unused]] double *xvr, \
      [[maybe_unused]] double *aux, [[maybe_unused]] double *vr_new,                              \
      [[maybe_unused]] double *aux_new, [[maybe_unused]] double *f,                               \
      [[maybe_unused]] gbes1_class *jac, [[maybe_unused]] flags_class *flags,                     \
      [[maybe_unused]] dp_class *dp, [[maybe_unused]] math_cnst_class *math_cnst

// The parameter list of a small-signal model, in the same manner.
#define GBE_AC_ARGS                                                                              \
  [[maybe_unused]] const int i_gbau, [[maybe_unused]] int *iparm, [[maybe_unused]] char **sparm, \
      [[maybe_unused]] double freq, [[maybe_unused]] double *rparm,                              \
      [[maybe_unused]] std::complex<double>*vr, [[maybe_unused]] std::complex<double>*aux,       \
      [[maybe_unused]] std::complex<double>*f, [[maybe_unused]] gbac1_class *jac,                \
      [[maybe_unused]] flags_class *flags, [[maybe_unused]] dp_class *dp,                        \
      [[maybe_unused]] math_cnst_class *math_cnst

// The same names, for passing the list on.
#define GBE_AC_ARG_NAMES i_gbau, iparm, sparm, freq, rparm, vr, aux, f, jac, flags, dp, math_cnst
#define GBE_ARG_NAMES                                                                            \
  i_gbeu, iparm, sparm, rparm, stparm, igparm, vr, xvr, aux, vr_new, aux_new, f, jac, flags, dp, \
      math_cnst

using gbe_model = void(const int i_gbeu, int* iparm, char** sparm, double* rparm, double* stparm,
                       double* igparm, double* vr, double* xvr, double* aux, double* vr_new,
                       double* aux_new, double* f, gbes1_class* jac, flags_class* flags,
                       dp_class* dp, math_cnst_class* math_cnst);

// freq is the angular frequency of the AC point, rad/s.
using gbe_ac_model = void(const int i_gbau, int* iparm, char** sparm, double freq, double* rparm,
                          std::complex<double>* vr, std::complex<double>* aux,
                          std::complex<double>* f, gbac1_class* jac, flags_class* flags,
                          dp_class* dp, math_cnst_class* math_cnst);

struct gbe_case {
  const char* name;  // template name, as in the name list
  gbe_model* model;
};
struct gbe_ac_case {
  const char* name;
  gbe_ac_model* model;
};

const int n_gbe_cases = 186;
const int n_gbe_ac_cases = 35;
extern const gbe_case gbe_cases[n_gbe_cases];
extern const gbe_ac_case gbe_ac_cases[n_gbe_ac_cases];

// Calls the model of library entry i_element (map_global_gbe) with the other
// arguments unchanged. A map entry outside the cases halts: the instance
// would otherwise keep stale residuals and Jacobian entries.
void get_gbe(const int i_element, const int i_gbeu, int* iparm, char** sparm, double* rparm,
             double* stparm, double* igparm, double* vr, double* xvr, double* aux, double* vr_new,
             double* aux_new, double* f, gbes1_class* jac, flags_class* flags, dp_class* dp,
             math_cnst_class* math_cnst);

// The same for the AC library (map_global_ssg).
void get_gbe_ac(const int i_element, const int i_gbau, int* iparm, char** sparm, double freq,
                double* rparm, std::complex<double>* vr, std::complex<double>* aux,
                std::complex<double>* f, gbac1_class* jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst);

// Control-block models, time domain (one per line of gbe_all.lst, in list order).
gbe_model g_abc_to_alphabeta;
gbe_model g_abc_to_alphabeta_1;
gbe_model g_abc_to_alphabeta_2;
gbe_model g_abc_to_alphabeta_3;
gbe_model g_abc_to_dq0_1;
gbe_model g_abc_to_dq0_2;
gbe_model g_abc_to_dq_2;
gbe_model g_abctodq;
gbe_model g_abs;
gbe_model g_acos_deg;
gbe_model g_acos_rad;
gbe_model g_and_2;
gbe_model g_and_3;
gbe_model g_asin_deg;
gbe_model g_asin_rad;
gbe_model g_atan2_deg;
gbe_model g_atan2_rad;
gbe_model g_average;
gbe_model g_average_1;
gbe_model g_average_mv;
gbe_model g_bldc_clock_1;
gbe_model g_bldc_trz;
gbe_model g_calculator_1;
gbe_model g_calculator_2;
gbe_model g_ceil;
gbe_model g_clock;
gbe_model g_clock2;
gbe_model g_clock_1;
gbe_model g_clock_3;
gbe_model g_clock_delay_1;
gbe_model g_clock_delay_2;
gbe_model g_clock_gnrl;
gbe_model g_clock_pwl20;
gbe_model g_clock_thyr;
gbe_model g_clock_thyr_1;
gbe_model g_clock_trz;
gbe_model g_cmprtr;
gbe_model g_cmprtr_1;
gbe_model g_cmprtr_1a;
gbe_model g_cmprtr_1b;
gbe_model g_cmprtr_1c;
gbe_model g_cmprtr_2;
gbe_model g_cmprtr_hyst_1;
gbe_model g_cmprtr_hyst_2;
gbe_model g_cmprtr_hyst_2b;
gbe_model g_const;
gbe_model g_const_pi_1;
gbe_model g_const_1;
gbe_model g_const_syncmc;
gbe_model g_const_tmech_turbine;
gbe_model g_cosine;
gbe_model g_d_filter_z0_p1;
gbe_model g_d_filter_z0_p2;
gbe_model g_d_filter_z1;
gbe_model g_d_filter_z1_p1;
gbe_model g_d_filter_z2_p2;
gbe_model g_ddt;
gbe_model g_ddt_1;
gbe_model g_deg_to_rad;
gbe_model g_delay_2;
gbe_model g_delay_onestep;
gbe_model g_diff_2;
gbe_model g_divscl;
gbe_model g_dq0_to_abc_1;
gbe_model g_dq0_to_abc_2;
gbe_model g_dq_to_abc;
gbe_model g_dtc_1;
gbe_model g_dtc_2;
gbe_model g_dtc_3;
gbe_model g_dtc_4;
gbe_model g_dummy;
gbe_model g_eff_d;
gbe_model g_eff_q;
gbe_model g_exc_rotor;
gbe_model g_filter_bp2;
gbe_model g_filter_bs2;
gbe_model g_filter_hp2;
gbe_model g_filter_lp2;
gbe_model g_filter_z0_p1;
gbe_model g_filter_z0_p1_efd;
gbe_model g_filter_z0_p2;
gbe_model g_filter_z0_p3;
gbe_model g_filter_z0_p4;
gbe_model g_filter_z0_p5;
gbe_model g_filter_z1;
gbe_model g_filter_z1_p1;
gbe_model g_filter_z1_p2;
gbe_model g_filter_z2;
gbe_model g_filter_z2_p2;
gbe_model g_filter_z3_p3;
gbe_model g_filter_z4_p4;
gbe_model g_filter_z5_p5;
gbe_model g_floor;
gbe_model g_fmod;
gbe_model g_int_nearest;
gbe_model g_intgrtr;
gbe_model g_intgrtr2;
gbe_model g_intgrtr_reset;
gbe_model g_intgrtr_reset_1;
gbe_model g_lag_1;
gbe_model g_linear_1;
gbe_model g_lmtr;
gbe_model g_lut_file_1_to_3;
gbe_model g_lut_file_2_to_1;
gbe_model g_lut_file_3_to_1;
gbe_model g_lut_file_4_to_1;
gbe_model g_max_2;
gbe_model g_max_3;
gbe_model g_max_4;
gbe_model g_min_2;
gbe_model g_min_3;
gbe_model g_min_4;
gbe_model g_modulo_twopi;
gbe_model g_monostable;
gbe_model g_monostable_1;
gbe_model g_monostable_1a;
gbe_model g_mult_2;
gbe_model g_mult_2a;
gbe_model g_mult_3a;
gbe_model g_multscl;
gbe_model g_mux;
gbe_model g_nand_2;
gbe_model g_nor_2;
gbe_model g_not;
gbe_model g_or_2;
gbe_model g_or_3;
gbe_model g_peak_detector;
gbe_model g_pll_1a;
gbe_model g_pole_2_b;
gbe_model g_poly_4;
gbe_model g_pstprc_div2;
gbe_model g_pulse;
gbe_model g_pulse20;
gbe_model g_pwl10_xy;
gbe_model g_pwl20;
gbe_model g_pwl_file;
gbe_model g_pwl_file_xy_1;
gbe_model g_pwm20_1;
gbe_model g_pwm20_2;
gbe_model g_pwm_file_1;
gbe_model g_pwm_file_2;
gbe_model g_rad_to_deg;
gbe_model g_reciprocal;
gbe_model g_rms;
gbe_model g_rms_3ph_1;
gbe_model g_rms_mv;
gbe_model g_sampler1;
gbe_model g_sampler2;
gbe_model g_sampler3;
gbe_model g_set_rparm;
gbe_model g_sine;
gbe_model g_slip;
gbe_model g_sqr;
gbe_model g_sqrt;
gbe_model g_src_table_1;
gbe_model g_srcac;
gbe_model g_srcac_fwr;
gbe_model g_srm_logic;
gbe_model g_step;
gbe_model g_sum_2;
gbe_model g_sum_3;
gbe_model g_sum_5;
gbe_model g_syncmc_delta;
gbe_model g_tanh;
gbe_model g_torque1;
gbe_model g_triangle_1;
gbe_model g_triangle_2;
gbe_model g_triangle_2a;
gbe_model g_triangle_3;
gbe_model g_turbine_gnrl;
gbe_model g_turbine_hp;
gbe_model g_user_function_12_1;
gbe_model g_user_function_12_12;
gbe_model g_user_function_1_1;
gbe_model g_user_function_1_3;
gbe_model g_user_function_2_1;
gbe_model g_user_function_2_2;
gbe_model g_user_function_3_1;
gbe_model g_user_function_3_3;
gbe_model g_user_function_6_1;
gbe_model g_user_function_6_3;
gbe_model g_user_function_6_6;
gbe_model g_vtof1;
gbe_model g_xtog;
gbe_model g_zero_2_b;
gbe_model g_get_rparm;

// Control-block models, small signal (one per line of ssg_all.lst, in list order).
gbe_ac_model g_ac_const;
gbe_ac_model g_ac_d_filter_z0_p1;
gbe_ac_model g_ac_d_filter_z0_p2;
gbe_ac_model g_ac_d_filter_z1;
gbe_ac_model g_ac_d_filter_z1_p1;
gbe_ac_model g_ac_d_filter_z2_p2;
gbe_ac_model g_ac_ddt;
gbe_ac_model g_ac_ddt_1;
gbe_ac_model g_ac_diff_2;
gbe_ac_model g_ac_divscl;
gbe_ac_model g_ac_dummy;
gbe_ac_model g_ac_filter_bp2;
gbe_ac_model g_ac_filter_bs2;
gbe_ac_model g_ac_filter_hp2;
gbe_ac_model g_ac_filter_lp2;
gbe_ac_model g_ac_filter_z0_p1;
gbe_ac_model g_ac_filter_z0_p2;
gbe_ac_model g_ac_filter_z0_p3;
gbe_ac_model g_ac_filter_z0_p4;
gbe_ac_model g_ac_filter_z0_p5;
gbe_ac_model g_ac_filter_z1;
gbe_ac_model g_ac_filter_z1_p1;
gbe_ac_model g_ac_filter_z1_p2;
gbe_ac_model g_ac_filter_z2;
gbe_ac_model g_ac_filter_z2_p2;
gbe_ac_model g_ac_filter_z3_p3;
gbe_ac_model g_ac_filter_z4_p4;
gbe_ac_model g_ac_filter_z5_p5;
gbe_ac_model g_ac_intgrtr;
gbe_ac_model g_ac_multscl;
gbe_ac_model g_ac_pstprc_div2;
gbe_ac_model g_ac_srcac;
gbe_ac_model g_ac_sum_2;
gbe_ac_model g_ac_sum_3;
gbe_ac_model g_ac_sum_5;

#endif
