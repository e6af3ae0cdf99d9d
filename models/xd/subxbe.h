// The explicit-block (x) models and their two dispatchers.
//
// Every x template has one model x_<name> (time domain) and every
// small-signal x template one model x_ac_<name>; the explicit solver reaches
// them only through get_xbe and get_xbe_ac. The case number of a model is
// the 0-based line of its template's name in .tvlaux/xbe_all.lst
// (ssx_all.lst); the case tables hold the names and models in that order.
//
// One call serves every pass and the flags record says which. x_matrix
// chooses the mode: set, the blocks form one algebraic system (matrix_ddt:
// derivatives of the states into fg; matrix_alg: residuals into fh and,
// with jacobian, the entries of the template's shared derivative record);
// clear, the blocks are evaluated one after another (evaluate: evaluate
// blocks write their outputs into vr, integrate blocks their state
// derivatives into f). Models write only time_nextbreak_x of the flags
// record.
#ifndef SUBXBE_H
#define SUBXBE_H

#include <complex>

#include "dp_class.h"

class xbes1_class;
class xbac1_class;
class flags_class;
class math_cnst_class;

// The parameter list of a time-domain model, in the order the solver passes
// it.
#define XBE_ARGS                                                                                   \
  [[maybe_unused]] const int i_xbeu, [[maybe_unused]] int *iparm, [[maybe_unused]] char **sparm,   \
      [[maybe_unused]] double *rparm, [[maybe_unused]] double *igparm,                             \
      [[maybe_unused]] double *vr, [[maybe_unused]] double *vr_new, [[maybe_unused]] double *gvr,  \
      [[maybe_unused]] double *aux, [[maybe_unused]] double *aux_new,                              \
      [[maybe_unused]] double *bev, [[maybe_unused]] double *cur, [[maybe_unused]] double *f,      \
      [[maybe_unused]] double *fg, [[maybe_unused]] double *fh, [[maybe_unused]] xbes1_class *jac, \
      [[maybe_unused]] flags_class *flags, [[maybe_unused]] dp_class *dp,                          \
      [[maybe_unused]] math_cnst_class *math_cnst

// The same names, for passing the list on.
#define XBE_ARG_NAMES                                                                           \
  i_xbeu, iparm, sparm, rparm, igparm, vr, vr_new, gvr, aux, aux_new, bev, cur, f, fg, fh, jac, \
      flags, dp, math_cnst

using xbe_model = void(const int i_xbeu, int* iparm, char** sparm, double* rparm, double* igparm,
                       double* vr, double* vr_new, double* gvr, double* aux, double* aux_new,
                       double* bev, double* cur, double* f, double* fg, double* fh,
                       xbes1_class* jac, flags_class* flags, dp_class* dp,
                       math_cnst_class* math_cnst);

// freq is the angular frequency of the AC point, rad/s.
using xbe_ac_model = void(const int i_xbau, int* iparm, char** sparm, double freq, double* rparm,
                          std::complex<double>* vr, std::complex<double>* aux,
                          std::complex<double>* f, xbac1_class* jac, flags_class* flags,
                          dp_class* dp, math_cnst_class* math_cnst);

struct xbe_case {
  const char* name;  // template name, as in the name list
  xbe_model* model;
};
struct xbe_ac_case {
  const char* name;
  xbe_ac_model* model;
};

const int n_xbe_cases = 129;
const int n_xbe_ac_cases = 15;
extern const xbe_case xbe_cases[n_xbe_cases];
extern const xbe_ac_case xbe_ac_cases[n_xbe_ac_cases];

// Calls the model of library entry i_element (map_global_xbe) with the other
// arguments unchanged. A map entry outside the cases halts: the instance
// would otherwise keep stale residuals and Jacobian entries.
void get_xbe(const int i_element, const int i_xbeu, int* iparm, char** sparm, double* rparm,
             double* igparm, double* vr, double* vr_new, double* gvr, double* aux, double* aux_new,
             double* bev, double* cur, double* f, double* fg, double* fh, xbes1_class* jac,
             flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

// The same for the AC library (map_global_ssx).
void get_xbe_ac(const int i_element, const int i_xbau, int* iparm, char** sparm, double freq,
                double* rparm, std::complex<double>* vr, std::complex<double>* aux,
                std::complex<double>* f, xbac1_class* jac, flags_class* flags, dp_class* dp,
                math_cnst_class* math_cnst);

// Explicit-block models, time domain (one per line of xbe_all.lst, in list order).
xbe_model x_ab_to_dq;
xbe_model x_abc_to_alphabeta;
xbe_model x_abc_to_alphabeta_1;
xbe_model x_abc_to_alphabeta_2;
xbe_model x_abc_to_dq;
xbe_model x_abc_to_dq_1;
xbe_model x_abc_to_dq_2;
xbe_model x_abc_to_theta;
xbe_model x_abc_to_zalphabeta;
xbe_model x_abs;
xbe_model x_and_2;
xbe_model x_average;
xbe_model x_average_mv;
xbe_model x_bldc1a;
xbe_model x_bldc1b;
xbe_model x_bldc_clock_1;
xbe_model x_bldc_trz;
xbe_model x_ceil;
xbe_model x_clock;
xbe_model x_clock_1;
xbe_model x_clock_3;
xbe_model x_clock_gnrl;
xbe_model x_clock_pwl20;
xbe_model x_clock_trz;
xbe_model x_clock2;
xbe_model x_cmprtr;
xbe_model x_cmprtr_1;
xbe_model x_cmprtr_2;
xbe_model x_cmprtr_1a;
xbe_model x_cmprtr_1b;
xbe_model x_cmprtr_hyst_1;
xbe_model x_cmprtr_hyst_1a;
xbe_model x_cmprtr_hyst_2b;
xbe_model x_const;
xbe_model x_const_pi_1;
xbe_model x_cosine;
xbe_model x_d_filter_z0_p1;
xbe_model x_d_filter_z0_p2;
xbe_model x_d_filter_z1;
xbe_model x_d_filter_z1_p1;
xbe_model x_d_filter_z2_p2;
xbe_model x_deg_to_rad;
xbe_model x_delay_2;
xbe_model x_diff_2;
xbe_model x_div_2;
xbe_model x_divscl;
xbe_model x_dq_to_ab;
xbe_model x_dq_to_abc;
xbe_model x_dq_to_abc_1;
xbe_model x_e_c;
xbe_model x_e_diode_r;
xbe_model x_e_l;
xbe_model x_e_r;
xbe_model x_e_thyristor;
xbe_model x_e_voltmeter_fb;
xbe_model x_e_vpulse;
xbe_model x_e_vsrcac;
xbe_model x_e_vsrcdc;
xbe_model x_filter_1;
xbe_model x_filter_z0_p1;
xbe_model x_filter_z1_p1;
xbe_model x_floor;
xbe_model x_gtox;
xbe_model x_indmc1;
xbe_model x_indmc2a;
xbe_model x_indmc2b;
xbe_model x_int_nearest;
xbe_model x_intgrtr;
xbe_model x_intgrtr2;
xbe_model x_intgrtr_2;
xbe_model x_intgrtr_reset;
xbe_model x_lag_1;
xbe_model x_line_to_phase;
xbe_model x_linear_1;
xbe_model x_lmtr;
xbe_model x_lut_file_1_to_3;
xbe_model x_max_2;
xbe_model x_max_3;
xbe_model x_max_4;
xbe_model x_min_2;
xbe_model x_min_3;
xbe_model x_min_4;
xbe_model x_modulo_twopi;
xbe_model x_mult_2;
xbe_model x_mult_2a;
xbe_model x_mult_3a;
xbe_model x_multscl;
xbe_model x_mux;
xbe_model x_nand_2;
xbe_model x_nor_2;
xbe_model x_not;
xbe_model x_or_2;
xbe_model x_pstprc_div2;
xbe_model x_pulse;
xbe_model x_pulse20;
xbe_model x_pwl10_xy;
xbe_model x_pwl_file;
xbe_model x_pwl20;
xbe_model x_rad_to_deg;
xbe_model x_rms;
xbe_model x_rms_3ph_1;
xbe_model x_rms_mv;
xbe_model x_sampler2;
xbe_model x_sampler3;
xbe_model x_sine;
xbe_model x_srcac;
xbe_model x_src_table_1;
xbe_model x_sum_2;
xbe_model x_sum_3;
xbe_model x_sum_filter_1;
xbe_model x_triangle_1;
xbe_model x_triangle_2;
xbe_model x_triangle_3;
xbe_model x_user_function_12_1;
xbe_model x_user_function_12_12;
xbe_model x_user_function_1_1;
xbe_model x_user_function_1_3;
xbe_model x_user_function_2_1;
xbe_model x_user_function_2_2;
xbe_model x_user_function_3_1;
xbe_model x_user_function_3_2;
xbe_model x_user_function_3_3;
xbe_model x_user_function_6_1;
xbe_model x_user_function_6_3;
xbe_model x_user_function_6_6;
xbe_model x_user_function_6_8;
xbe_model x_vsi3_1;
xbe_model x_xor_2;
xbe_model x_e_r3y;

// Explicit-block models, small signal (one per line of ssx_all.lst, in list order).
xbe_ac_model x_ac_d_filter_z0_p1;
xbe_ac_model x_ac_d_filter_z0_p2;
xbe_ac_model x_ac_d_filter_z1;
xbe_ac_model x_ac_d_filter_z1_p1;
xbe_ac_model x_ac_d_filter_z2_p2;
xbe_ac_model x_ac_diff_2;
xbe_ac_model x_ac_filter_1;
xbe_ac_model x_ac_filter_z0_p1;
xbe_ac_model x_ac_filter_z1_p1;
xbe_ac_model x_ac_pstprc_div2;
xbe_ac_model x_ac_srcac;
xbe_ac_model x_ac_multscl;
xbe_ac_model x_ac_divscl;
xbe_ac_model x_ac_sum_2;
xbe_ac_model x_ac_sum_3;

#endif
