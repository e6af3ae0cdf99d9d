// The x circuit (explicitly integrated blocks) outside its time loops: the
// model call with the argument set of every pass, gathering and scattering
// between the shared x variables and the instances' copies, the four
// evaluation groups, the initial solution, and the algebraic x system
// (matrix mode) with its element pass, packing, Newton and linear solves.
//
// The x variables live in xbeu val_vr, one value per variable; each
// instance works on its own copy val_vr1d (inputs first, then outputs),
// gathered before a model call and scattered (outputs only, unless said)
// after it. In matrix mode (flags x_matrix = 1) the algebraic rows of the
// blocks, the x KCL rows and the branch-voltage definitions form one
// square system for x_svec: block currents, block voltages, x variables,
// x auxiliaries.
#ifndef X_CIRCUIT_H
#define X_CIRCUIT_H

#include "convergence.h"

class xbes_class;
class xbes1_class;
class xbeu_class;
class xbau_class;
class xelu_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class cct_class;
class solve_class;
class mat_class;
class flags_class;
class dp_class;
class math_cnst_class;
class ov_class;
class gprm_class;
struct result_records;

// The records the x routines read; kinds the circuit lacks stay null.
struct x_records {
  xbes_class* xbes = nullptr;
  xbes1_class* xbes1 = nullptr;  // derivative records, indexed by template
  xbeu_class* xbeu = nullptr;
  xbau_class* xbau = nullptr;
  xelu_class* xelu = nullptr;
  ebeu_class* ebeu = nullptr;
  gbeu_class* gbeu = nullptr;
  dbeu_class* dbeu = nullptr;
  cct_class* cct = nullptr;
  solve_class* solve = nullptr;
  mat_class* mat = nullptr;
  flags_class* flags = nullptr;
  dp_class* dp = nullptr;
  math_cnst_class* math_cnst = nullptr;
  ov_class* ov = nullptr;
  gprm_class* gprm = nullptr;
};

// The x view of the result records, with the circuit and the system
// matrices the result records do not carry.
x_records x_of(const result_records& r, cct_class* cct = nullptr, mat_class* mat = nullptr);

// ---- The model call --------------------------------------------------------

// The argument sets of the passes: which arguments are the instance's own
// slices; the others get zeroed scratch as wide as the widest x template, so
// a model that touches more than one value there stays in bounds, and what
// it writes there is dropped.
enum class x_pass {
  evaluation,    // evaluate / matrix_ddt: every slice
  output_parms,  // outvar_prm: parameters, vr, gvr, aux, bev, cur
  one_time,      // one_time_parms: parameters only
  init_guess,    // init_guess: all but f, fg, fh
  first_break,   // nexttime at set-up: parameters only
  next_break,    // nexttime during the run: parameters, vr, gvr, aux, bev, cur
  reset,         // reset_x: all but vr_new, aux_new
  history,       // save_history: parameters, vr, gvr, aux, bev, cur
  algebraic,     // matrix_alg: all but igparm, f, fg
};

// Calls the model of x instance i with the argument set of the pass; no
// gathering, no scattering, no flags.
void call_xbe(int i, x_pass pass, const x_records& r);

// ---- Gathering and scattering ------------------------------------------------

// val_vr1d[p] = val_vr[vr1d[p]] for p = start .. start + count - 1.
void xbce_form_arrays1(int start, int count, xbeu_class* xbeu);
// The same for every variable of every instance.
void xbce_form_arrays1_all(xbes_class* xbes, xbeu_class* xbeu);
// val_vr[vr1d[p]] = val_vr1d[p] for the positions.
void xbce_form_arrays2(xbeu_class* xbeu, int start, int count);
// The same for every variable of every instance (the two are one).
void xbce_form_arrays2_all(xbes_class* xbes, xbeu_class* xbeu);
void xbce_form_arrays3(xbes_class* xbes, xbeu_class* xbeu);
// val_vr_new[vr1d[p]] = val_vr1d_new[p] for the positions.
void xbce_form_arrays2_new(xbeu_class* xbeu, int start, int count);
// Instance i's variables gathered; its outputs scattered.
void xbe_gather(int i, const x_records& r);
void xbe_scatter_outputs(int i, const x_records& r);

// ---- Evaluation --------------------------------------------------------------

// One group of blocks, in increasing instance order: 1 derivatives (the
// integrate blocks; in matrix mode every block with derivative rows), 2
// sources, 3 the ordered evaluate passes, 4 delays. Other groups do
// nothing.
void xbe_evaluate(int group, const x_records& r);
// One instance: gather (except in the matrix derivative pass), call,
// scatter the outputs unless mode is 1.
void xbe_evaluate_1(int mode, int i, const x_records& r);
// The output-parameter pass of the instances the output variables name.
void xbce_ov_prm(const x_records& r);
// Progress line of the x time loops (step iter_trns_x).
void write_iter_x(solve_class* solve);

// ---- Set-up and initial solution ---------------------------------------------

void one_time_parms_x(const x_records& r);
// Zeroes val_vr, val_vr1d and val_aux1d.
void clear_solvec_x(xbeu_class* xbeu);
void xbe_init_guess_1(int i, const x_records& r);
void xbe_init_guess(const x_records& r);
// Flags cleared, x values zeroed, time_x = t_start, the initial guesses.
void init_guess_x(const x_records& r);
// The initial solution of an x-circuit section (file, initialize,
// previous, zero), packed into x_svec. ebeu, gbeu and dbeu serve the
// solution file.
void init_sol_x(const x_records& r);

// ---- The x system (matrix mode) ----------------------------------------------

// The algebraic rows of every instance into the x system: residuals into
// x_rhs_m, Jacobian entries into x_val_m (a constant Jacobian only in the
// first step, iter_trns_x = 0).
void xbce_mat_2(const x_records& r);
// Scatter of instance i (template t): Jacobian entries and residuals; 3a
// residuals only.
void xbce_mat_3(int t, int i, const x_records& r);
void xbce_mat_3a(int t, int i, const x_records& r);
// Zeroes every x-system entry an algebraic row feeds.
void xbce_init_val_m(const x_records& r);
// The instance arrays into x_svec and back.
void x_form_solvec(xbeu_class* xbeu, mat_class* mat);
void x_dcmp_solvec(xbeu_class* xbeu, mat_class* mat);
// Per-entry tolerances and changes of the SPICE test.
void x_compute_norm_spice(mat_class* mat, solve_class* solve);
// The convergence test of an x Newton iteration, with the lines the method
// card asks for.
newton_outcome x_check_convergence(const x_records& r);
// Newton solve of the x system from the present instance arrays; returns
// only when converged (a failure ends the run). On return val_vr1d of every
// instance is gathered from val_vr.
void x_solve_newton(const x_records& r);
// One linear solve of the x system (every template's Jacobian constant):
// the first step orders and factors, later steps only substitute.
void x_solve_linear(const x_records& r);

#endif
