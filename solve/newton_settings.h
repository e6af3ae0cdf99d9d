// The settings of one Newton solver, read from the method card: held once
// for the circuit's system (the plain keywords: dmp_k, itmax_newton,
// norm_spice_rel, ...) and once for the x system (the same keywords with
// the prefix x_: x_dmp_k, x_itmax_newton, x_norm_spice_rel, ...). A test
// the x system's card has no keyword for stays off there.
#ifndef NEWTON_SETTINGS_H
#define NEWTON_SETTINGS_H

struct newton_settings {
  // ---- Limits and damping: regular and first solves ------------------------
  int itmax_newton;        // most Newton iterations of a regular solve
  int dmp_newt_max;        // last damped iteration of a regular solve
  int itmax_newton_first;  // most Newton iterations of a first solve
  int dmp_newt_max_first;  // last damped iteration of a first solve
  int flag_dmp;            // damp regular solves
  int flag_dmp_first;      // damp first solves
  double dmp_k;            // damping factor of regular solves
  double dmp_k_first;      // damping factor of first solves

  // ---- The set in force for the next solve (get_dmp, x_get_dmp) ------------
  int dmp_present;
  double dmp_k_present;
  int dmp_newt_max_present;
  int itmax_newton_present;

  // ---- Debug dump -------------------------------------------------------------
  int iter_debug_newton;    // Newton iteration of the debug dump
  int flag_wrt_debug_smat;  // dump the system at the debug iteration and stop

  // ---- Convergence tests and what they print ----------------------------------
  int flag_chk_cnvrg;      // apply the tests at all
  int flag_chk_rhs2;       // residual 2-norm at most norm_2
  int flag_chk_rhs2_rel;   // relative residual 2-norm at most norm_2_rel
  int flag_chk_rhsinf;     // residual infinity norm at most norm_inf
  int flag_chk_delx_sprt;  // separate node-voltage and KCL tests
  int flag_chk_delx_volt;  // largest node-voltage update (not reset)
  int flag_chk_delx_kcl;   // largest KCL residual
  int flag_chk_delx_all;   // largest update of any entry
  int flag_chk_spice;      // per-entry relative and absolute test
  int flag_write_rhs2;     // print the residual 2-norm
  int flag_write_rhsinf;   // print the residual infinity norm
  int flag_write_delx_sprt;
  int flag_write_delx_volt;  // (not reset)
  int flag_write_delx_kcl;
  int flag_write_delx_all;
  int flag_write_spice;  // print the per-entry test
  int iter_write_rhs2;   // stored only

  // ---- Bounds of the tests ----------------------------------------------------
  double norm_2;        // bound of the residual 2-norm
  double norm_2_rel;    // bound of the relative residual 2-norm
  double norm_inf;      // bound of the residual infinity norm
  double norm_large;    // a larger norm (or NaN) stops a solve as diverged
  double delxmax_all;   // bound of the largest update
  double delxmax_volt;  // bound of the largest node-voltage update, V
  double delxmax_kcl;   // bound of the largest KCL residual, A

  // ---- Per-entry (SPICE) tolerances: relative, and absolute by entry kind ---
  double norm_spice_rel;
  double norm_spice_nodev;   // node voltages, V
  double norm_spice_eaux;    // electrical auxiliary variables
  double norm_spice_cur;     // currents, A
  double norm_spice_locvar;  // time-derivative variables
  double norm_spice_gvar;    // control variables
  double norm_spice_gaux;    // control auxiliary variables
  double norm_spice_xaux;    // x auxiliary variables

  // The set in force for the next solve: the regular one, damped up to
  // iteration regular_limit, or the one of a first solve.
  void choose(bool regular, int regular_limit) {
    if (regular) {
      itmax_newton_present = itmax_newton;
      dmp_present = flag_dmp;
      dmp_k_present = dmp_k;
      dmp_newt_max_present = regular_limit;
    } else {
      itmax_newton_present = itmax_newton_first;
      dmp_present = flag_dmp_first;
      dmp_k_present = dmp_k_first;
      dmp_newt_max_present = dmp_newt_max_first;
    }
  }
};

#endif
