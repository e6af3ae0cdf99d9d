// The method: card: one table of keywords (section types, value kind,
// member, default) drives the defaults, the reading of the card's pairs and
// the notes of which keywords a section gave.
#include <climits>
#include <cmath>
#include <cstring>
#include <iostream>

#include "ebes_class.h"
#include "eelu_class.h"
#include "halt.h"
#include "solve_class.h"
#include "words.h"

namespace {

// Section types in which a keyword is allowed.
enum card_group { grp_all, grp_trns_ssw, grp_ac, grp_ssw, grp_startup, grp_dc };

// How method_default treats a keyword.
enum card_dflt {
  d_value,         // the table's default
  d_kept,          // not reset: the last section's value stays
  d_with_eelu,     // yes when the circuit has electrical element statements
  d_without_eelu,  // yes when it has none
  d_gmin,          // yes with electrical statements and a gmin_step template
  d_x_serial,      // yes unless the x blocks must go through their matrix
  d_flags          // lives in the flags record; the section rules settle it
};

struct card_entry {
  const char* keyword;
  card_group group;
  int solve_class::*i;     // int or yes/no member
  bool yes_no;             // i holds a yes/no keyword
  double solve_class::*d;  // real member
  double flags_class::*f;  // real member of the flags record
  double dflt;             // default of d_value
  card_dflt how;
  int solve_class::*given;  // set to 1 when the card gives the keyword
  // A keyword of a Newton solver: its settings record and the member there.
  newton_settings solve_class::*rec;
  int newton_settings::*ni;     // int or yes/no member
  double newton_settings::*nd;  // real member
};

// The int (or yes/no) member of entry c in s, nullptr when c has none.
int* int_of(solve_class& s, const card_entry& c) {
  if (c.i != nullptr) return &(s.*c.i);
  return c.ni != nullptr ? &((s.*c.rec).*c.ni) : nullptr;
}
// The real member of entry c in s, nullptr when c has none.
double* real_of(solve_class& s, const card_entry& c) {
  if (c.d != nullptr) return &(s.*c.d);
  return c.nd != nullptr ? &((s.*c.rec).*c.nd) : nullptr;
}

card_entry I(const char* k, card_group g, int solve_class::*m, double v, card_dflt how = d_value) {
  return {k, g, m, false, nullptr, nullptr, v, how, nullptr, nullptr, nullptr, nullptr};
}
card_entry Y(const char* k, card_group g, int solve_class::*m, double v, card_dflt how = d_value) {
  return {k, g, m, true, nullptr, nullptr, v, how, nullptr, nullptr, nullptr, nullptr};
}
card_entry R(const char* k, card_group g, double solve_class::*m, double v, card_dflt how = d_value,
             int solve_class::*given = nullptr) {
  return {k, g, nullptr, false, m, nullptr, v, how, given, nullptr, nullptr, nullptr};
}
card_entry FR(const char* k, double flags_class::*m, int solve_class::*given) {
  return {k,   grp_trns_ssw, nullptr, false,   nullptr, m,
          0.0, d_flags,      given,   nullptr, nullptr, nullptr};
}
// The same for a keyword of the Newton solver whose settings are rec.
card_entry NI(newton_settings solve_class::*rec, const char* k, card_group g,
              int newton_settings::*m, double v, card_dflt how = d_value) {
  return {k, g, nullptr, false, nullptr, nullptr, v, how, nullptr, rec, m, nullptr};
}
card_entry NY(newton_settings solve_class::*rec, const char* k, card_group g,
              int newton_settings::*m, double v, card_dflt how = d_value) {
  return {k, g, nullptr, true, nullptr, nullptr, v, how, nullptr, rec, m, nullptr};
}
card_entry NR(newton_settings solve_class::*rec, const char* k, card_group g,
              double newton_settings::*m, double v, card_dflt how = d_value,
              int solve_class::*given = nullptr) {
  return {k, g, nullptr, false, nullptr, nullptr, v, how, given, rec, nullptr, m};
}

using S = solve_class;
using N = newton_settings;

const card_entry card[] = {
    // Group A: Newton limits and damping.
    NI(&S::newton, "itmax_newton", grp_all, &N::itmax_newton, 500),
    NI(&S::newton, "dmp_newt_max", grp_all, &N::dmp_newt_max, 50),
    I("dmp_newt_max2", grp_all, &S::dmp_newt_max2, 50),
    NI(&S::newton, "itmax_newton_first", grp_all, &N::itmax_newton_first, 500),
    NI(&S::newton, "dmp_newt_max_first", grp_all, &N::dmp_newt_max_first, 50),
    I("itmax_line_search", grp_all, &S::itmax_line_search, 40),
    NY(&S::newton, "dmp", grp_all, &N::flag_dmp, 0),
    NY(&S::newton, "dmp_first", grp_all, &N::flag_dmp_first, 0),
    Y("nr_line_search", grp_all, &S::flag_nr_line_search, 0),
    NR(&S::newton, "dmp_k", grp_all, &N::dmp_k, 0.2, d_value, &S::given_dmp_k),
    R("dmp_k2", grp_all, &S::dmp_k2, 0.2, d_value, &S::given_dmp_k2),
    NR(&S::newton, "dmp_k_first", grp_all, &N::dmp_k_first, 0.1),
    // Iteration counts.
    I("itmax_trbdf2", grp_all, &S::itmax_trbdf2, 20),
    I("itmax_stepred", grp_all, &S::itmax_stepred, 20),
    I("n_wrtiterno", grp_all, &S::n_wrtiterno, 1000),
    I("n_pass_dgtl", grp_all, &S::n_pass_dgtl, 20),
    I("n_pass_mixed", grp_all, &S::n_pass_mixed, 20),
    // Debug output.
    NI(&S::newton, "iter_debug_newton", grp_all, &N::iter_debug_newton, 200),
    I("iter_debug_ssw_newton", grp_all, &S::iter_debug_ssw_newton, 1),
    I("iter_debug_trns", grp_all, &S::iter_debug_trns, 100000),
    I("flag_debug_int", grp_all, &S::flag_debug_int, 0),
    NI(&S::newton, "iter_write_rhs2", grp_all, &N::iter_write_rhs2, 0),
    I("iter_trns_nrapprox", grp_all, &S::iter_trns_nrapprox, 0, d_kept),
    Y("nr_approx", grp_all, &S::flag_nr_approx, 0),
    NY(&S::newton, "wrt_debug_smat", grp_all, &N::flag_wrt_debug_smat, 0),
    Y("debug_gauss_1", grp_all, &S::flag_debug_gauss_1, 0),
    Y("debug_gauss_2", grp_all, &S::flag_debug_gauss_2, 0),
    // Convergence tests.
    NY(&S::newton, "chk_cnvrg", grp_all, &N::flag_chk_cnvrg, 1),
    NY(&S::newton, "chk_rhs2", grp_all, &N::flag_chk_rhs2, 0, d_without_eelu),
    Y("chk_only_rhs2", grp_all, &S::flag_chk_only_rhs2, 0, d_kept),
    NY(&S::newton, "chk_rhs2_rel", grp_all, &N::flag_chk_rhs2_rel, 0),
    NY(&S::newton, "chk_rhsinf", grp_all, &N::flag_chk_rhsinf, 0),
    NY(&S::newton, "chk_delx_sprt", grp_all, &N::flag_chk_delx_sprt, 0),
    NY(&S::newton, "chk_delx_volt", grp_all, &N::flag_chk_delx_volt, 0, d_kept),
    Y("chk_only_delx_volt", grp_all, &S::flag_chk_only_delx_volt, 0, d_kept),
    NY(&S::newton, "chk_delx_kcl", grp_all, &N::flag_chk_delx_kcl, 0),
    NY(&S::newton, "chk_delx_all", grp_all, &N::flag_chk_delx_all, 0),
    NY(&S::newton, "chk_spice", grp_all, &N::flag_chk_spice, 0, d_with_eelu),
    Y("chk_only_spice", grp_all, &S::flag_chk_only_spice, 0, d_kept),
    NY(&S::newton, "write_delx_volt", grp_all, &N::flag_write_delx_volt, 0, d_kept),
    NY(&S::newton, "write_delx_kcl", grp_all, &N::flag_write_delx_kcl, 0),
    // x-block tests.
    NY(&S::x_newton, "x_chk_rhs2", grp_all, &N::flag_chk_rhs2, 1),
    NY(&S::x_newton, "x_chk_spice", grp_all, &N::flag_chk_spice, 0),
    NY(&S::x_newton, "x_write_rhs2", grp_all, &N::flag_write_rhs2, 0),
    NY(&S::x_newton, "x_write_spice", grp_all, &N::flag_write_spice, 0),
    Y("x_write_time", grp_all, &S::flag_x_write_time, 1),
    NR(&S::x_newton, "x_norm_large", grp_all, &N::norm_large, 1e15),
    NR(&S::x_newton, "x_norm_2", grp_all, &N::norm_2, 1e-10),
    NR(&S::x_newton, "x_norm_spice_nodev", grp_all, &N::norm_spice_nodev, 1e-6),
    NR(&S::x_newton, "x_norm_spice_xaux", grp_all, &N::norm_spice_xaux, 1e-4),
    NR(&S::x_newton, "x_norm_spice_cur", grp_all, &N::norm_spice_cur, 1e-12),
    NR(&S::x_newton, "x_norm_spice_rel", grp_all, &N::norm_spice_rel, 0.001),
    NI(&S::x_newton, "x_iter_write_rhs2", grp_all, &N::iter_write_rhs2, 0),
    NY(&S::x_newton, "x_wrt_debug_smat", grp_all, &N::flag_wrt_debug_smat, 0),
    // x-block Newton limits and damping.
    NR(&S::x_newton, "x_dmp_k", grp_all, &N::dmp_k, 0.2),
    NR(&S::x_newton, "x_dmp_k_first", grp_all, &N::dmp_k_first, 0.1),
    NI(&S::x_newton, "x_itmax_newton", grp_all, &N::itmax_newton, 500),
    NI(&S::x_newton, "x_dmp_newt_max", grp_all, &N::dmp_newt_max, 50),
    NI(&S::x_newton, "x_itmax_newton_first", grp_all, &N::itmax_newton_first, 500),
    NI(&S::x_newton, "x_dmp_newt_max_first", grp_all, &N::dmp_newt_max_first, 50),
    NY(&S::x_newton, "x_dmp", grp_all, &N::flag_dmp, 0),
    NY(&S::x_newton, "x_dmp_first", grp_all, &N::flag_dmp_first, 0),
    NI(&S::x_newton, "x_iter_debug_newton", grp_all, &N::iter_debug_newton, 200),
    // Printing of norms.
    NY(&S::newton, "write_rhs2", grp_all, &N::flag_write_rhs2, 0),
    NY(&S::newton, "write_rhsinf", grp_all, &N::flag_write_rhsinf, 0),
    NY(&S::newton, "write_delx_sprt", grp_all, &N::flag_write_delx_sprt, 0),
    NY(&S::newton, "write_delx_all", grp_all, &N::flag_write_delx_all, 0),
    NY(&S::newton, "write_spice", grp_all, &N::flag_write_spice, 0),
    // Bounds of the tests.
    NR(&S::newton, "norm_2", grp_all, &N::norm_2, 1e-10),
    NR(&S::newton, "norm_2_rel", grp_all, &N::norm_2_rel, 1e-6),
    NR(&S::newton, "norm_inf", grp_all, &N::norm_inf, 1e-10),
    NR(&S::newton, "norm_large", grp_all, &N::norm_large, 1e15),
    NR(&S::newton, "norm_spice_nodev", grp_all, &N::norm_spice_nodev, 1e-6),
    NR(&S::newton, "norm_spice_eaux", grp_all, &N::norm_spice_eaux, 1e-4),
    NR(&S::newton, "norm_spice_cur", grp_all, &N::norm_spice_cur, 1e-12),
    NR(&S::newton, "norm_spice_locvar", grp_all, &N::norm_spice_locvar, 1e-4),
    NR(&S::newton, "norm_spice_gvar", grp_all, &N::norm_spice_gvar, 1e-4),
    NR(&S::newton, "norm_spice_gaux", grp_all, &N::norm_spice_gaux, 1e-4),
    NR(&S::newton, "norm_spice_rel", grp_all, &N::norm_spice_rel, 0.001),
    R("zero_piv", grp_all, &S::zero_piv, 1e-40),
    R("gauss_epsln", grp_all, &S::gauss_epsln, 1e-40),
    NR(&S::newton, "delxmax_all", grp_all, &N::delxmax_all, 1e-10),
    NR(&S::newton, "delxmax_volt", grp_all, &N::delxmax_volt, 1e-4),
    NR(&S::newton, "delxmax_kcl", grp_all, &N::delxmax_kcl, 1e-9),
    // Matrix options, digital curves and gmin stepping.
    Y("matrix_superlu", grp_all, &S::flag_matrix_superlu, 0),
    Y("matrix_sparse1", grp_all, &S::flag_matrix_sparse1, 1),
    R("offset_dgtl", grp_all, &S::offset_dgtl, 2.0),
    Y("gmin_step", grp_all, &S::flag_gmin_step, 0, d_gmin),
    Y("gmin_init", grp_all, &S::flag_gmin_init, 1),
    Y("gmin_dmp", grp_all, &S::flag_gmin_dmp, 1),
    R("gmin_start", grp_all, &S::gmin_start, 0.1),
    R("gmin_end", grp_all, &S::gmin_end, 1e-12),
    R("gmin_dmp_k", grp_all, &S::gmin_dmp_k, 0.2),
    I("gmin_npoints", grp_all, &S::gmin_npoints, 50),
    I("gmin_itmax_newton", grp_all, &S::gmin_itmax_newton, 500),
    I("gmin_dmp_newt_max", grp_all, &S::gmin_dmp_newt_max, 200),

    // Group B: transient and steady-state methods and steps.
    Y("back_euler", grp_trns_ssw, &S::flag_back_euler, 0),
    Y("back_euler_auto", grp_trns_ssw, &S::flag_back_euler_auto, 0),
    Y("trapezoidal", grp_trns_ssw, &S::flag_trapezoidal, 0),
    Y("trapezoidal_auto", grp_trns_ssw, &S::flag_trapezoidal_auto, 0),
    Y("gear2", grp_trns_ssw, &S::flag_gear2, 0),
    Y("gear2_fixed", grp_trns_ssw, &S::flag_gear2_fixed, 0),
    Y("trbdf2", grp_trns_ssw, &S::flag_trbdf2, 0),
    Y("forward_euler", grp_trns_ssw, &S::flag_forward_euler, 0),
    Y("RK4", grp_trns_ssw, &S::flag_RK4, 0),
    Y("RKF45", grp_trns_ssw, &S::flag_RKF45, 0),
    Y("BS23", grp_trns_ssw, &S::flag_BS23, 0),
    Y("modified_euler", grp_trns_ssw, &S::flag_modified_euler, 0),
    Y("Heun", grp_trns_ssw, &S::flag_Heun, 0),
    Y("constant_step", grp_trns_ssw, &S::flag_constant_step, 0),
    Y("x_eval_serial", grp_trns_ssw, &S::flag_x_eval_serial, 0, d_x_serial),
    Y("write_time", grp_trns_ssw, &S::flag_write_time, 1),
    FR("t_start", &flags_class::t_start, &S::given_t_start),
    FR("t_end", &flags_class::t_end, &S::given_t_end),
    R("delt_const", grp_trns_ssw, &S::delt_const, 0, d_kept, &S::given_delt_const),
    R("delt_const_x", grp_trns_ssw, &S::delt_const_x, 0, d_kept, &S::given_delt_const_x),
    R("delt_min", grp_trns_ssw, &S::delt_min, 0, d_kept, &S::given_delt_min),
    R("delt_max", grp_trns_ssw, &S::delt_max, 0, d_kept, &S::given_delt_max),
    R("delt_min_x", grp_trns_ssw, &S::delt_min_x, 0, d_kept, &S::given_delt_min_x),
    R("delt_max_x", grp_trns_ssw, &S::delt_max_x, 0, d_kept, &S::given_delt_max_x),
    R("fctr_stepred", grp_trns_ssw, &S::fctr_stepred, 0.6),
    R("fctr_stepinc", grp_trns_ssw, &S::fctr_stepinc, 1.5),
    R("time_epsilon", grp_trns_ssw, &S::time_epsilon, 1e-13),
    R("time_epsilon_x", grp_trns_ssw, &S::time_epsilon_x, 1e-13),
    R("trbdf2_tolr", grp_trns_ssw, &S::trbdf2_tolr, 1e-5),
    R("trbdf2_gamma", grp_trns_ssw, &S::trbdf2_gamma, 2.0 - std::sqrt(2.0)),
    R("rkf45_tolr", grp_trns_ssw, &S::rkf45_tolr, 1e-8),
    R("bs23_tolr", grp_trns_ssw, &S::bs23_tolr, 1e-8),
    R("rkf45_fctr_min", grp_trns_ssw, &S::rkf45_fctr_min, 0.8),
    R("rkf45_fctr_max", grp_trns_ssw, &S::rkf45_fctr_max, 1.1),
    R("bs23_fctr_min", grp_trns_ssw, &S::bs23_fctr_min, 0.8),
    R("bs23_fctr_max", grp_trns_ssw, &S::bs23_fctr_max, 1.1),
    I("itmax_trns", grp_trns_ssw, &S::itmax_trns, 100000),

    // Group C: ac.
    Y("compute_acp", grp_ac, &S::flag_compute_acp, 1),

    // Group D: ssw.
    R("ssw_period", grp_ssw, &S::ssw_period, 0, d_kept, &S::given_ssw_period),
    R("ssw_frequency", grp_ssw, &S::ssw_frequency, 0, d_kept, &S::given_ssw_frequency),
    R("ssw_norm", grp_ssw, &S::ssw_norm, 1e-8),
    I("ssw_itmax_newton", grp_ssw, &S::ssw_itmax_newton, 20),
    I("ssw_ndiv", grp_ssw, &S::ssw_ndiv, 100),
    I("ssw_period_mult", grp_ssw, &S::ssw_period_mult, 1),
    Y("ssw_dmp", grp_ssw, &S::flag_ssw_dmp, 0),
    Y("ssw_known_period", grp_ssw, &S::flag_ssw_known_period, 1),
    R("ssw_dmp_k", grp_ssw, &S::ssw_dmp_k, 0.8),
    I("ssw_dmp_newt_max", grp_ssw, &S::ssw_dmp_newt_max, 10),
    Y("ssw_chk_spice", grp_ssw, &S::flag_ssw_chk_spice, 0, d_with_eelu),
    Y("ssw_chk_rhs2", grp_ssw, &S::flag_ssw_chk_rhs2, 0, d_without_eelu),

    // Groups E and F: startup and dc.
    R("t_startup", grp_startup, &S::t_startup, 0),
    R("t_dc", grp_dc, &S::t_dc, 0),
};

const int n_card = static_cast<int>(sizeof(card) / sizeof(card[0]));

bool group_allowed(const solve_class& s, card_group g) {
  switch (g) {
    case grp_all:
      return true;
    case grp_trns_ssw:
      return s.trns == 1 || s.ssw == 1;
    case grp_ac:
      return s.ac == 1;
    case grp_ssw:
      return s.ssw == 1;
    case grp_startup:
      return s.startup == 1;
    case grp_dc:
      return s.dc == 1;
  }
  return false;
}

const card_entry* find_keyword(const char* word) {
  for (int k = 0; k < n_card; ++k)
    if (std::strcmp(card[k].keyword, word) == 0) return &card[k];
  return nullptr;
}

// value as an int; a value outside int's range (or not a number) halts
// naming the keyword instead of converting without a defined result.
int card_int(const char* keyword, double value) {
  if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX))) {
    std::cout << "solve_class: the value of " << keyword << " in the method card" << '\n';
    std::cout << "  is out of the range of an integer: " << value << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  return static_cast<int>(value);
}

// A time step of the method card (delt_const, delt_min, ... ) is positive
// and finite: zero or a negative step would stall the transient loop, and a
// non-finite one poisons the first solution with NaN.
void check_step_size(const card_entry& c, double value) {
  if (std::strncmp(c.keyword, "delt_", 5) != 0 || (std::isfinite(value) && value > 0)) return;
  std::cout << "solve_class: " << c.keyword << " in the method card must be a positive, finite"
            << '\n'
            << "  time step; it is " << value << ". Halting..." << '\n';
  halt_run();
}

// Values that the analyses cannot work with: a tolerance of zero or below,
// a step factor that never shrinks or never grows the step, no time step
// allowed. Each would end far from its cause (limit_lines is exceeded,
// Increase itmax_trns) or not at all.
enum bound_kind { positive, non_negative, at_least_one, between_0_1, above_0_to_1 };

struct card_bound {
  const char* keyword;
  bound_kind kind;
};

const card_bound bounds[] = {
    {"trbdf2_tolr", positive},
    {"rkf45_tolr", positive},
    {"bs23_tolr", positive},
    {"ssw_norm", positive},
    {"fctr_stepred", between_0_1},
    {"fctr_stepinc", at_least_one},
    {"rkf45_fctr_max", at_least_one},
    {"bs23_fctr_max", at_least_one},
    {"rkf45_fctr_min", above_0_to_1},
    {"bs23_fctr_min", above_0_to_1},
    {"itmax_trns", non_negative},
    {"ssw_ndiv", at_least_one},
    {"ssw_itmax_newton", non_negative},
    // A negative tolerance never takes the end as reached and turns the
    // step that should land on it backwards: the run goes on until
    // itmax_trns. Zero asks for the times exactly.
    {"time_epsilon", non_negative},
    {"time_epsilon_x", non_negative},
};

void check_bound(const char* keyword, double value) {
  for (const card_bound& b : bounds) {
    if (std::strcmp(b.keyword, keyword) != 0) continue;
    const char* rule = nullptr;
    switch (b.kind) {
      case positive:
        if (!(value > 0)) rule = "  it must be larger than 0.";
        break;
      case non_negative:
        if (!(value >= 0)) rule = "  it must not be negative.";
        break;
      case at_least_one:
        if (!(value >= 1)) rule = "  it must be at least 1.";
        break;
      case between_0_1:
        if (!(value > 0 && value < 1)) rule = "  it must lie between 0 and 1, both excluded.";
        break;
      case above_0_to_1:
        if (!(value > 0 && value <= 1)) rule = "  it must be larger than 0 and at most 1.";
        break;
    }
    if (rule == nullptr) return;
    std::cout << "solve_class: " << keyword << " = " << value
              << " in the method card is not allowed:" << '\n';
    std::cout << rule << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

void halt_no_criterion() {
  std::cout << "solve_class::define_method_type" << '\n';
  std::cout << "   No convergence criterion for Newton method?" << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void solve_class::method_default(eelu_class* eelu, ebes_class* ebes) {
  int lib_gmin_step = 0;
  for (int k = 0; k < ebes->n; ++k)
    if (ebes->gmin_step[k] == 1) lib_gmin_step = 1;
  method_default_1(eelu->n, lib_gmin_step);
}

void solve_class::method_default_1(int n_eelu, int lib_gmin_step) {
  const int has_eelu = n_eelu > 0 ? 1 : 0;
  for (int k = 0; k < n_card; ++k) {
    const card_entry& c = card[k];
    // The table holds every default as a real; only an integer member
    // takes it as an integer (a real default such as 1e15 is no int).
    int* mi = int_of(*this, c);
    double* md = real_of(*this, c);
    int value_i = mi != nullptr ? card_int(c.keyword, c.dflt) : 0;
    switch (c.how) {
      case d_kept:
      case d_flags:
        continue;
      case d_with_eelu:
        value_i = has_eelu;
        break;
      case d_without_eelu:
        value_i = 1 - has_eelu;
        break;
      case d_gmin:
        value_i = has_eelu == 1 && lib_gmin_step == 1 ? 1 : 0;
        break;
      case d_x_serial:
        value_i = flag_x_use_matrix == 0 ? 1 : 0;
        break;
      case d_value:
        break;
    }
    if (mi != nullptr) *mi = value_i;
    if (md != nullptr) *md = c.dflt;
  }
  method_linear = method_newton = 0;
  x_method_linear = x_method_newton = 0;
  trbdf2_sfty = 0.9;
  // The x system's card names only the 2-norm and per-entry tests; they
  // always apply, and the circuit's other tests stay off there.
  newton_settings& xn = x_newton;
  xn.flag_chk_cnvrg = 1;
  xn.flag_chk_rhs2_rel = xn.flag_chk_rhsinf = xn.flag_chk_delx_sprt = 0;
  xn.flag_chk_delx_volt = xn.flag_chk_delx_kcl = xn.flag_chk_delx_all = 0;
  xn.flag_write_rhsinf = xn.flag_write_delx_sprt = xn.flag_write_delx_volt = 0;
  xn.flag_write_delx_kcl = xn.flag_write_delx_all = 0;
}

void solve_class::read_method_card(circuit_file* cf, int line, const gprm_class* gprm,
                                   flags_class* flags) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  std::vector<char> key_buf = word_buffer(cf);
  char* key = key_buf.data();
  std::vector<char> value_buf = word_buffer(cf);
  char* value = value_buf.data();
  int len = 0;
  for (int k = 1; k < stmt_n - 1; k += 2) {
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k, key, len);
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, value, len);
    // A value that is no number is reported by its converter: the note
    // names the line and the keyword.
    const halt_note_scope note("   at " + cf->where(line) + ": method:, keyword " + key);
    const card_entry* c = find_keyword(key);
    if (c == nullptr || !group_allowed(*this, c->group)) {
      std::cout << "solve_class: An unknown keyword is found" << '\n';
      std::cout << "  in the method card." << '\n';
      std::cout << "  The word is: " << key << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    int* mi = int_of(*this, *c);
    double* md = real_of(*this, *c);
    if (mi != nullptr && c->yes_no) {
      // Only the word yes turns a switch on; any other word (Yes, 1, on)
      // turns it off, as circuit files written for the card rely on.
      *mi = std::strcmp(value, "yes") == 0 ? 1 : 0;
    } else if (mi != nullptr) {
      gprm->gprm_int_1(value, *mi);
      check_bound(key, *mi);
    } else if (md != nullptr) {
      gprm->gprm_double_1(value, *md);
      check_step_size(*c, *md);
      check_bound(key, *md);
    } else {
      gprm->gprm_double_1(value, flags->*c->f);
    }
    if (c->given != nullptr) this->*c->given = 1;
  }
}

void solve_class::define_method_type_1(int linear) {
  method_linear = 0;
  method_newton = 0;
  if (linear == 1) {
    method_linear = 1;
    return;
  }
  method_newton = 1;
  if (newton.flag_chk_delx_sprt == 1) {
    if (newton.flag_chk_delx_volt == 1 || newton.flag_chk_delx_kcl == 1) return;
    std::cout << "solve_class::define_method_type" << '\n';
    std::cout << "   delta_x convergence criterion:" << '\n';
    std::cout << "   No type specified for delta_x." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  if (newton.flag_chk_delx_all == 1 || newton.flag_chk_spice == 1) return;
  if (newton.flag_chk_rhs2 == 1 || newton.flag_chk_rhs2_rel == 1 || newton.flag_chk_rhsinf == 1)
    return;
  halt_no_criterion();
}

void solve_class::x_define_method_type_1(int x_linear) {
  x_method_linear = 0;
  x_method_newton = 0;
  if (x_linear == 1) {
    x_method_linear = 1;
    return;
  }
  x_method_newton = 1;
  if (newton.flag_chk_rhs2 == 1 || newton.flag_chk_spice == 1) return;
  halt_no_criterion();
}
