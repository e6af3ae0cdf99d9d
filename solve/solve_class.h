// The solve section being run: one "begin_solve" ... "end_solve" section of
// the circuit file. One record serves the whole run: for every section the
// driver calls method_default, then set_values, runs the analysis (which
// reads the settings and keeps its counters, norms and coefficients here)
// and frees the section's arrays with delete_arrays.
//
// Members holding a method: keyword's number carry the keyword's name;
// yes/no keywords are stored as flag_<keyword>. Every member is public and is
// read and written directly by the analyses, the matrices and the driver.
// The record is created value-initialised (static, or "new solve_class()"),
// so every count, flag and setting starts at zero.
// Every error found while a section is read halts (report on standard
// output, exit status 1).
#ifndef SOLVE_CLASS_H
#define SOLVE_CLASS_H

#include <fstream>
#include <string>
#include <vector>

#include "circuit_file.h"
#include "flags_class.h"
#include "gprm_class.h"
#include "newton_settings.h"
#include "ov_class.h"

class ebes_class;
class input_registry;
class gbes_class;
class eels_class;
class gels_class;
class dels_class;
class xels_class;
class gmes_class;
class eelu_class;
class gelu_class;
class delu_class;
class xelu_class;
class gmeu_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class xbeu_class;
class cct_class;
class math_cnst_class;
class ebau_class;
class gbau_class;
class xbau_class;

// The circuit records that the set and sweep statements resolve their
// references against and write into. A record the circuit does not have may
// stay null; a statement that needs it halts.
struct solve_circuit {
  const eels_class* eels = nullptr;
  const gels_class* gels = nullptr;
  const dels_class* dels = nullptr;
  const xels_class* xels = nullptr;
  const gmes_class* gmes = nullptr;
  eelu_class* eelu = nullptr;
  gelu_class* gelu = nullptr;
  delu_class* delu = nullptr;
  xelu_class* xelu = nullptr;
  gmeu_class* gmeu = nullptr;
  ebeu_class* ebeu = nullptr;
  ebau_class* ebau = nullptr;
  gbeu_class* gbeu = nullptr;
  gbau_class* gbau = nullptr;
  dbeu_class* dbeu = nullptr;
  xbeu_class* xbeu = nullptr;
  xbau_class* xbau = nullptr;
  cct_class* cct = nullptr;
  gprm_class* gprm = nullptr;
};

// What the section rules need to know of the circuit, gathered once per
// section from the numbered circuit and its instance records.
struct circuit_facts {
  int linear = 0;          // every electrical and control instance has a constant Jacobian
  int x_linear = 0;        // every x instance has a constant Jacobian
  int reset = 0;           // some control template allows a reset
  int x_mixed = 0;         // x blocks coupled with electrical or control elements
  int x_only = 0;          // x blocks and no such coupling (an x circuit)
  int x_cct = 0;           // the x template library holds a template with circuit nodes
  int pure_dgtl = 0;       // digital elements and no electrical elements
  int n_eelu = 0;          // electrical element statements
  int n_ebeu = 0;          // electrical basic-element instances
  int n_gbeu = 0;          // control basic-element instances
  int n_dbeu = 0;          // digital basic-element instances
  int n_xbeu = 0;          // x blocks
  int n_xelu = 0;          // x element statements
  int n_xbeu_integ = 0;    // x blocks of integrator type
  std::string no_ssw_ebe;  // template of the first electrical instance without allow_ssw,
                           // empty when every one allows it
  std::string no_ssw_gbe;  // the same for the control instances
};

// The facts of a built circuit and its instance records.
circuit_facts gather_circuit_facts(const cct_class* cct, const ebes_class* ebes,
                                   const gbes_class* gbes, const ebeu_class* ebeu,
                                   const gbeu_class* gbeu, const dbeu_class* dbeu,
                                   const xbeu_class* xbeu);

// A buffer that holds any word of the circuit file cf, terminated.
inline std::vector<char> word_buffer(const circuit_file* cf) {
  return std::vector<char>(static_cast<size_t>(cf->n_chr) + 1, '\0');
}

class solve_class {
 public:
  // ---- Solve type --------------------------------------------------------
  int dc, ac, trns, startup, ssw;  // the section's type; one of them is 1
  int solve_type;                  // dc 1, ac 2, trns 3, startup 4, ssw 8
  int prev_solve_type;             // solve_type of the section before; 0 before the first
  int index_solve;                 // 0-based number of the section being run

  // ---- Initial solution --------------------------------------------------
  int initial_sol_file;              // start from a solution file
  int initial_sol_initialize;        // start from the elements' initial guesses
  int initial_sol_previous;          // start from what the section before left
  std::string initial_sol_filename;  // the solution file's name, of any length
  std::string initial_sol_place;     // "line N of FILE" of the initial_sol statement
  int previous_exists;  // set by the driver: a dc, startup, trns or ssw section has run

  // ---- Method card: the Newton solvers of the circuit's system and of the
  // x system (keywords x_...), and the set in force of each --------------
  newton_settings newton;
  newton_settings x_newton;

  // ---- Method card: Newton limits and damping ----------------------------
  int dmp_newt_max2;        // trns/ssw: iteration at which the damping reaches dmp_k2
  int itmax_line_search;    // most halvings of one line search
  int flag_nr_line_search;  // search along the Newton step instead of damping
  double dmp_k2;            // damping factor reached at dmp_newt_max2

  // ---- Method card: iteration counts -------------------------------------
  int itmax_trbdf2;   // most repetitions of a TR-BDF2 step
  int itmax_stepred;  // most successive step reductions
  int n_wrtiterno;    // time steps between two progress lines
  int n_pass_dgtl;    // most digital passes inside one mixed pass
  int n_pass_mixed;   // most mixed digital and analog passes

  // ---- Method card: debug output -----------------------------------------
  int iter_debug_ssw_newton;  // shooting iteration of the debug dump
  int iter_debug_trns;        // time point of the debug dump
  int flag_debug_int;         // debug selector handed to the flags record
  int iter_trns_nrapprox;     // time point from which nr_approx applies (not reset)
  int flag_nr_approx;         // approximate element passes in the transient Newton solver
  int flag_debug_gauss_1;     // debug switch of the elimination ordering
  int flag_debug_gauss_2;     // debug switch of the elimination replay

  // ---- Method card: convergence tests ------------------------------------
  int flag_chk_only_rhs2;       // the 2-norm test alone (not reset)
  int flag_chk_only_delx_volt;  // the node-voltage test alone (not reset)
  int flag_chk_only_spice;      // the per-entry test alone (not reset)

  // ---- Method card: x blocks ---------------------------------------------
  int flag_x_write_time;  // x progress lines give the time

  // ---- Method card: pivot bounds -----------------------------------------
  double zero_piv;     // smallest pivot the elimination replay accepts
  double gauss_epsln;  // smallest pivot accepted while the order is chosen

  // ---- Method card: matrix options, digital curves, gmin stepping ---------
  int flag_matrix_superlu;  // must stay no
  int flag_matrix_sparse1;  // must stay yes
  double offset_dgtl;       // offset between digital curves in transient files
  int flag_gmin_step;       // fall back to gmin stepping on a failed solve
  int flag_gmin_init;       // with an initialize start: build the initial guesses first
  int flag_gmin_dmp;        // damp the gmin steps' solves
  double gmin_start;        // first gmin conductance, S
  double gmin_end;          // last gmin conductance, S
  double gmin_dmp_k;        // damping factor of the gmin steps
  int gmin_npoints;         // number of gmin values
  int gmin_itmax_newton;    // most Newton iterations per gmin step
  int gmin_dmp_newt_max;    // last damped iteration of a gmin step

  // ---- Method card: transient methods and steps (trns, ssw) ---------------
  int flag_back_euler;
  int flag_back_euler_auto;
  int flag_trapezoidal;
  int flag_trapezoidal_auto;
  int flag_gear2;
  int flag_gear2_fixed;
  int flag_trbdf2;
  int flag_forward_euler;  // x solver methods from here
  int flag_RK4;
  int flag_RKF45;
  int flag_BS23;
  int flag_modified_euler;
  int flag_Heun;
  int flag_constant_step;                 // keep the time step constant
  int flag_x_eval_serial;                 // evaluate the x blocks one after another
  int flag_write_time;                    // progress lines give the time
  double delt_const;                      // time step of the implicit methods, s (not reset)
  double delt_const_x;                    // time step of the x solver, s (not reset)
  double delt_min;                        // smallest step, s (not reset)
  double delt_min_asked = 0;              // delt_min before a raise to the least step, s
  double delt_max;                        // largest step, s (not reset)
  double delt_min_x;                      // smallest x step, s (not reset)
  double delt_min_x_asked = 0;            // delt_min_x before a raise to the least step, s
  double delt_max_x;                      // largest x step, s (not reset)
  double fctr_stepred;                    // step reduction after a failed solve
  double fctr_stepinc;                    // step increase after a good step of an _auto method
  double time_epsilon;                    // time tolerance of the implicit runs, s
  double time_epsilon_x;                  // time tolerance of the x solver, s
  double trbdf2_tolr;                     // local error tolerance of TR-BDF2
  double trbdf2_gamma;                    // fraction of the step ending the trapezoidal stage
  double trbdf2_sfty;                     // step-size safety factor of TR-BDF2 (no keyword)
  double rkf45_tolr;                      // error tolerance of RKF45
  double bs23_tolr;                       // error tolerance of BS23
  double rkf45_fctr_min, rkf45_fctr_max;  // limits of an RKF45 step change
  double bs23_fctr_min, bs23_fctr_max;    // limits of a BS23 step change
  int itmax_trns;                         // most time steps of a run

  // ---- Method card: ac, ssw, startup, dc ---------------------------------
  int flag_compute_acp;       // stored; ac only
  double ssw_period;          // period of the steady state, s (not reset)
  double ssw_frequency;       // its frequency, Hz (not reset)
  double ssw_norm;            // bound of the shooting residual norm
  int ssw_itmax_newton;       // most shooting Newton iterations
  int ssw_ndiv;               // time steps per period when delt_const is not given
  int ssw_period_mult;        // periods integrated per shooting iteration
  int flag_ssw_dmp;           // damp the shooting iterations
  int flag_ssw_known_period;  // the period is known
  double ssw_dmp_k;           // damping factor of the shooting iterations
  int ssw_dmp_newt_max;       // last damped shooting iteration
  int flag_ssw_chk_spice;     // per-entry test of the shooting iteration
  int flag_ssw_chk_rhs2;      // 2-norm test of the shooting iteration
  double t_startup;           // present time of a startup solve, s
  double t_dc;                // present time of a dc solve, s

  // Keywords the card gave in the section being read (the section rules
  // tell given values from defaults by these).
  int given_dmp_k, given_dmp_k2, given_t_start, given_t_end;
  int given_delt_const, given_delt_const_x, given_delt_min, given_delt_max;
  int given_delt_min_x, given_delt_max_x, given_ssw_period, given_ssw_frequency;
  // An ssw section's delt_const is its period / ssw_ndiv, not a value of
  // the card (set by the section rules).
  int ssw_step_from_ndiv = 0;

  // ---- Newton method type -------------------------------------------------
  int method_linear, method_newton;      // set by define_method_type
  int x_method_linear, x_method_newton;  // set by x_define_method_type
  int flag_x_use_matrix;                 // set by the driver: some x block has circuit nodes

  // ---- Explicit x solver: step and Newton counters -------------------------
  int iter_trns_x = 0;      // step of the x transient, 0 in the first step
  int iter_newton_x = 0;    // iteration of the present x Newton solve, 0 first
  double x_norm_rhs_2 = 0;  // averaged 2-norm of the x residual of the last test

  // ---- Output blocks: section-wide -----------------------------------------
  int n_out;                                // output blocks of the section
  int n_out_var;                            // variables over all blocks
  int out_prec;                             // precision of every result file (6)
  int out_width;                            // width of a real value (13)
  int out_width_dgtl;                       // width of a digital value in dc and startup lines (3)
  int out_prec_time_dgtl;                   // precision of the time column of a digital block (6)
  int out_width_time_dgtl;                  // width of that time column (13)
  int sol_width;                            // width of real values in the solution file (13)
  int sol_width_dgtl;                       // width of integer values in the solution file (3)
  int sol_ac_width;                         // width of values in the AC solution file (13)
  int flag_solution, i_out_solution;        // a solution block exists; its index
  int flag_solution_ac, i_out_solution_ac;  // the same for solution_ac
  int flag_parms, i_out_parms;              // ... parms
  int flag_all_nodes, i_out_all_nodes;      // ... all_nodes
  int flag_all_outvars, i_out_all_outvars;  // ... all_outvars
  int flag_fixed_interval;                  // some block writes at a fixed interval

  // ---- Output blocks: per block (index = block number in file order) --------
  std::vector<std::ofstream> out_stream;     // result file of each block
  std::vector<std::vector<char>> out_file;   // file name (terminated)
  std::vector<std::string> out_var_place;    // where its variables: line stands
  std::vector<int> out_limit_lines;          // most lines the writers may write
  std::vector<int> out_n_lines;              // lines in the file
  std::vector<int> out_kept_lines;           // lines it held when opened to append to
  std::vector<int> out_append;               // keep the content and write behind it
  std::vector<long long> out_kept_bytes;     // bytes the file held before this section
  std::vector<int> out_hz;                   // AC frequency column in Hz (1) or rad/s (0)
  std::vector<int> out_freq_unit;            // 1 Hz, 2 rad/s
  std::vector<int> out_fourier;              // the block collects Fourier amplitudes
  std::vector<int> out_n_harm;               // harmonics kept, n_fourier + 1
  std::vector<int> out_nyquist;              // AC: real and imaginary parts
  std::vector<int> out_sweep_format;         // 0 reverse, 1 normal
  std::vector<int> out_kind;                 // 4 digital, 5 real, 0 special output
  std::vector<int> out_n_var;                // variables of the block
  std::vector<int> out_var_start;            // the block's first variable in the lists
  std::vector<int> out_fixed;                // write at a fixed time interval
  std::vector<double> out_interval;          // that interval, s
  std::vector<double> out_t_next;            // next fixed-interval time, s (writer's)
  std::vector<double> out_tstart, out_tend;  // time window, s; -1000 when not given
  // 1 where the window ends with the section's end (out_tend not given), which a
  // steady-state section with a free period moves to the end of the period found.
  std::vector<int> out_tend_section;
  std::vector<int> out_min_phase_on, out_max_phase_on;  // AC phase bounds given
  std::vector<double> out_min_phase, out_max_phase;     // the bounds, degrees
  std::vector<double> out_delta_phase;  // largest phase jump before a 360 shift, degrees
  std::vector<int> out_solution, out_solution_ac, out_parms;  // special outputs
  std::vector<int> out_all_nodes, out_all_outvars;
  std::vector<int> out_postproc, out_postproc_ac;   // post-processing blocks
  std::vector<std::vector<double>> out_val;         // [block][var] values of one line
  std::vector<std::vector<int>> out_val_dgtl;       // [block][var] digital values
  std::vector<std::vector<double>> out_phase_prev;  // [block][var] previous AC phase
  // [block][var] fewest digits a line has said an AC figure below the least
  // normal number keeps (infinity: none said)
  std::vector<std::vector<double>> out_digits_said;
  // Per variable over all blocks (index = out_var_start + position).
  std::vector<int> out_var_ref;     // output variable, or global real parameter
  std::vector<int> out_var_prefix;  // 0 plain, 1 phase_of_, 2 mag_of_, 3 global real
  // Fourier work storage: [block][var] (one entry for a block that is not a
  // Fourier block), filled by the transient writer.
  std::vector<std::vector<double>> four_x_prev;            // previous sample value
  std::vector<std::vector<double>> four_x_1;               // value at the present step's start
  std::vector<std::vector<double>> four_x_2;               // value at the present step's end
  std::vector<std::vector<double>> four_int_x;             // running integral of the value
  std::vector<std::vector<double>> four_int_x2;            // running integral of its square
  std::vector<double> four_t_prev;                         // [block] previous sample time, s
  std::vector<double> four_t_start;                        // [block] start of the integration, s
  std::vector<int> four_first;                             // [block] first sample after out_tstart
  std::vector<std::vector<double>> out_omega_harm;         // [block][harm] 2 pi k / window, rad/s
  std::vector<std::vector<std::vector<double>>> four_cos;  // [block][harm][var] cosine integral
  std::vector<std::vector<std::vector<double>>> four_sin;  // [block][harm][var] sine integral

  // ---- Set statements: one entry per name/value pair ----------------------
  int n_set_parm, n_set_sv, n_set_ig, n_set_dsv, n_set_dig, n_set_dgtl;
  std::vector<int> prm_i_elu;     // instance (0 for a global parameter)
  std::vector<int> prm_i_prm;     // parameter in the instance's list, or the global's index
  std::vector<int> prm_kind;      // IGL_ kind code of the target
  std::vector<int> prm_ivalue;    // value of an integer parameter
  std::vector<double> prm_value;  // value of a real or global parameter
  std::vector<int> sv_i_elu, sv_i_sv, sv_i_eluflag;  // flag 1 electrical, 3 control
  std::vector<double> sv_value;
  std::vector<int> ig_i_elu, ig_i_ig, ig_i_eluflag;  // flag 1 electrical, 3 control, 77 x
  std::vector<double> ig_value;
  std::vector<int> dsv_i_elu, dsv_i_sv, dsv_value;
  std::vector<int> dig_i_elu, dig_i_ig, dig_value;
  std::vector<int> dgtl_i_nd, dgtl_value;  // digital node among the circuit's, its value

  // ---- Frequency list (ac sections) ----------------------------------------
  int n_set_freq;    // set_freq statements read
  double freq_set;   // the set_freq frequency, Hz
  int n_vary_freq;   // vary_freq statements read
  int varfreq_type;  // 1 linear, 2 log, 3 table
  double varfreq_from, varfreq_to;
  int n_freq;  // frequencies of the vary_freq statement (1 without one)
  std::vector<double> varfreq_table;
  int n_freq_list;                // frequencies in the list
  std::vector<double> freq_list;  // the list, Hz
  int i_freq;                     // frequency being solved; -1 while a sweep point is applied

  // ---- Parameter sweeps ------------------------------------------------------
  int n_vary_parm, n_vary_parm_sync;
  std::vector<int> varprm_kind, varprm_i_elu, varprm_i_prm, varprm_type;  // type 1 linear,
                                                                          // 2 log, 3 table, 4 auto
  std::vector<double> varprm_from, varprm_to;
  std::vector<std::vector<double>> varprm_table;
  std::vector<int> varprm_n_points;                    // 0 for the automatic sweep
  std::vector<double> varprm_value;                    // value applied at the present point
  std::vector<int> varprm_i_prev, varprm_i_prev_glbl;  // point applied last; -1 none
  std::vector<double> varprm_step_min, varprm_step_max, varprm_step;
  std::vector<double> varprm_factor_red, varprm_factor_inc;
  std::vector<int> varprm_itmax_sweep;
  int n_vary_parm_auto;    // automatic statements (at most 1)
  double p_auto;           // value of the automatic sweep's present point (driver)
  int i_vary_sync;         // present vary_parm_sync point (driver)
  int n_vary_parm_points;  // points over all vary_parm statements
  std::vector<int> varprm_start, varprm_slot, varprm_save;  // warm start of two or more
  int n_vary_parm_slots;
  std::vector<int> varprmsync_kind, varprmsync_i_elu, varprmsync_i_prm, varprmsync_type;
  std::vector<double> varprmsync_from, varprmsync_to;
  std::vector<std::vector<double>> varprmsync_table;
  std::vector<int> varprmsync_n_points;
  std::vector<double> varprmsync_value;
  int n_sync_points;  // common number of points of the vary_parm_sync statements (driver)

  // ---- Run-time members kept by the analyses -------------------------------
  int iter_newton;      // Newton iteration of the present solve
  int iter_trns;        // transient step counter, 0 at the first step
  int iter_point;       // present time point of a trns or ssw run, 0 at the first
  int ssw_iter_newton;  // present shooting iteration of an ssw section, 0 at the first
  // Free period (ssw_known_period no): the state held fixed while the period
  // takes its place among the iterates, chosen in each period's last step
  // as the one of largest |derivative|; the pin of the previous iteration;
  // that largest |derivative|; 1 while the step attempted ends the period.
  int ssw_pin, ssw_pin_prev;
  double ssw_dxdt_max;
  int ssw_last_step;
  int flag_cnvrg;       // the present solve converged
  int flag_norm_large;  // the present solve diverged
  double norm_rhs_2, norm_rhs_2_rel, norm_rhs_inf;
  double norm_delx_all, norm_delx_volt, norm_delx_kcl;
  int n_gmin_total;      // gmin steps of the section
  int flag_ac_pstprc;    // some AC control instance post-processes
  int flag_ac_pstprc_x;  // some AC x instance post-processes
  int i_vary;            // present sweep point, 0 first (driver)
  int iter_gmin;         // present gmin value of a gmin stepping; -1 after a completed one
  int flag_gmin_done;    // the last gmin stepping completed
  double gmin_present;   // present gmin value, S

  // Kept by the convergence test and the result-line writers.
  double norm_rhs_2_0 = 0;  // averaged residual 2-norm of iteration 0 (relative test)
  double time_out = 0;      // time the present result lines refer to, s (set by the analysis)
  double time_out_x = 0;    // the same for the lines of an x transient, s

  // ---- Implicit transient: time loop and step solvers ----------------------
  double time;               // time of the last accepted point, s
  double time_next;          // end time of the step being attempted, s
  double delt_prev;          // step size of the previous step, s
  double delt_new;           // step proposed by the TR-BDF2 error estimate, s
  double trbdf2_c;           // TR-BDF2 error constant
  double time_anlg;          // mixed circuits: time of the last analog point, s
  double time_dgtl;          // mixed circuits: time of the last digital event, s
  double time_next_anlg;     // mixed circuits: planned end of the next analog step, s
  double time_next_dgtl;     // mixed circuits: time of the earliest pending event, s
  double time_cur_x;         // x-mixed circuits: time of the x state, s
  double time_next_x;        // x-mixed circuits: time of the next explicit x step, s
  double delta_t_x;          // x-mixed circuits: explicit x step, s
  int step_anlg, step_dgtl;  // kind of the present step: analog step or digital event
  int use_bdf2;              // the BDF2 stage of TR-BDF2 is the formula of the present step
  int flag_auto;             // the step grows after converged steps
  int iter_trns_anlg;        // analog steps taken, -1 before the first
  int iter_trns_dgtl;        // digital events taken, -1 before the first
  int iter_trns_cur;         // the one of the two of the present step (0: first of its kind)
  int iter_wrt;              // progress-line counter
  int flag_accept;           // TR-BDF2 accepted the step
  int nr_approx_now;         // approximate Newton in force for the present iteration

  // ---- Integration coefficients ------------------------------------------
  double delt;                                          // present step h, s
  double delt_old;                                      // previous step h_old, s
  int use_be, use_trz, use_gear2_fixed, use_gear2_var;  // formula of the present step
  double be_c0;                                         // backward Euler: 1/h
  double trz_c0;                                        // trapezoidal: 2/h
  double gear2_c0, gear2_c1, gear2_c2;                  // Gear-2: new, present and previous point
  double trbdf2_c0, trbdf2_cg, trbdf2_cn;  // TR-BDF2 second stage: end, gamma point, start
  double rkf45_c[5], rkf45_a[15], rkf45_b[5], rkf45_e[6];  // RKF45 nodes, stages, weights, errors
  double bs23_c[2], bs23_a[5], bs23_b[4], bs23_e[4];       // BS23 nodes, stages, weights, errors
  double heun_c, heun_a, heun_b[2];                        // Heun: node, stage, weights

  // ---- Explicit x loops: error norms, accept and reject counts -------------
  double rkf45_norm2 = 0;  // error norm of the present RKF45 attempt
  double bs23_norm2 = 0;   // error norm of the present BS23 attempt
  int rkf45_n_accept = 0, rkf45_n_reject = 0;
  int bs23_n_accept = 0, bs23_n_reject = 0;

  // ---- Statement words of the line being read ------------------------------
  std::vector<char> stmt_chr;  // grown to the statement read
  std::vector<int> stmt_offs;
  int stmt_n;

  // Defaults of the method card before every section.
  void method_default(eelu_class* eelu, ebes_class* ebes);
  // method_default for a circuit with n_eelu electrical element statements
  // whose template library asks (any template) for gmin stepping or not.
  void method_default_1(int n_eelu, int lib_gmin_step);

  // Reads and checks section index of the circuit file.
  void set_values(int index, gprm_class* gprm, flags_class* flags, ebes_class* ebes,
                  gbes_class* gbes, eels_class* eels, gels_class* gels, dels_class* dels,
                  xels_class* xels, gmes_class* gmes, eelu_class* eelu, gelu_class* gelu,
                  delu_class* delu, xelu_class* xelu, gmeu_class* gmeu, ebeu_class* ebeu,
                  gbeu_class* gbeu, dbeu_class* dbeu, xbeu_class* xbeu, cct_class* cct,
                  ov_class* ov, math_cnst_class* math_cnst, circuit_file* cf);
  // set_values with the circuit already reduced to its facts.
  // The set and sweep statements resolve their references in c (empty:
  // a circuit without elements, where any such reference halts).
  void set_values_1(int index, gprm_class* gprm, flags_class* flags, const circuit_facts& facts,
                    const ov_class* ov, circuit_file* cf, const solve_circuit& c = solve_circuit());

  // The section's consistency rules and derived defaults, run once the
  // section has been read.
  void section_rules(flags_class* flags, const circuit_facts& facts);

  // Whether the method of a transient or steady-state section sizes its
  // steps (between delt_min and delt_max) rather than keeping delt_const.
  bool step_control() const {
    return flag_back_euler_auto == 1 || flag_trapezoidal_auto == 1 || flag_trbdf2 == 1;
  }
  // The largest step of a steady-state section: delt_max under step control,
  // else delt_const.
  double ssw_step_max() const { return step_control() ? delt_max : delt_const; }
  // The fewest steps a shooting iteration (the span ssw_period) takes.
  double ssw_least_steps() const;

  // Output blocks: counting pass over lines first .. last, one block read
  // from its begin_output line, the checks when the section has been read,
  // and the opening of the result files.
  void count_output_blocks(circuit_file* cf, int first, int last);
  void size_out_blocks(int nb);  // every per-block array with nb cleared entries
  // Fourier and Nyquist options of block b (lines begin .. end).
  void count_fourier_block(circuit_file* cf, int b, int begin, int end);
  void read_output_block(circuit_file* cf, int line, int last, int b, const gprm_class* gprm,
                         const ov_class* ov);
  void read_out_filename(circuit_file* cf, int line, int b, const gprm_class* gprm);
  void read_out_variables(circuit_file* cf, int line, int b, const gprm_class* gprm,
                          const ov_class* ov);
  void read_out_control(circuit_file* cf, int line, int b, const gprm_class* gprm);
  void check_output_blocks(flags_class* flags, const circuit_facts& facts);
  // Opens the result files. A name that is one of the run's inputs (when
  // inputs, the run's inputs read, is given) or that two blocks of the
  // section give halts naming the file. A file an earlier section wrote is
  // emptied again unless the block appends to it.
  void open_out_files(const input_registry* inputs = nullptr);
  // Flushes the line just written to block b's result file; a write that
  // failed (a full disk) halts naming the file at once.
  void flush_result(int b);
  // Closes block b's result file after a failed write, cuts it back to its
  // last complete line (never into what it held before this section) and
  // halts naming the file and error, the system's reason (errno; 0: none).
  [[noreturn]] void result_write_failed(int b, int error);
  // The line that names block b's file and its line limit, for the limit
  // halts (ended by a newline); an appending block's adds the lines the
  // file held before, which count towards it.
  std::string limit_lines_note(int b) const;
  // The halt of an appending block b whose file already holds more lines
  // than any limit_lines: it names the file, the lines and both options.
  [[noreturn]] void append_limit_halt(int b, long long lines) const;
  // "output block <b> of solve section <index_solve>", as a message names
  // block b: blocks and sections counted from 0 in file order, as the
  // README and the limit reports count them.
  std::string block_words(int b) const;
  // The halt of a line of block b that would hold a value that is not
  // finite (an overflow to inf, a NaN) in the column of variable: the
  // line is not written. where names the line's time or point.
  [[noreturn]] void non_finite_column_halt(const char* routine, int b, const std::string& variable,
                                           double value, const std::string& where) const;

  // Counting pass of the set, sweep and frequency statements of the section
  // lines first .. last.
  void count_statements(circuit_file* cf, int first, int last);
  // Reads one method: line into the card.
  void read_method_card(circuit_file* cf, int line, const gprm_class* gprm, flags_class* flags);
  // Reads one initial_sol line.
  void read_initial_sol(circuit_file* cf, int line);
  // Line into stmt_chr/stmt_offs/stmt_n, within the statement limits.
  void read_statement(const circuit_file* cf, int line);

  // Newton or linear solution, and its convergence test.
  void define_method_type(cct_class* cct);
  void x_define_method_type(cct_class* cct);
  void define_method_type_1(int linear);
  void x_define_method_type_1(int x_linear);

  // Integration coefficients of the present step, the explicit tables, and
  // the damping set of the next Newton solve.
  void find_trns_constants();
  void trns_constants_x();
  void get_dmp();
  void x_get_dmp();

  // Set statements: reading one line of each into its table.
  void read_set_parm(circuit_file* cf, int line, const solve_circuit& c);
  void read_set_stparm(circuit_file* cf, int line, const solve_circuit& c);
  void read_set_igparm(circuit_file* cf, int line, const solve_circuit& c);
  void read_set_dstparm(circuit_file* cf, int line, const solve_circuit& c, bool initial);
  void read_set_dgtl(circuit_file* cf, int line, const solve_circuit& c);

  // Applying the set tables to the circuit.
  void set_parm(const solve_circuit& c, flags_class* flags);
  void set_parm_expr_eval(gprm_class* gprm);
  void set_sv(const solve_circuit& c, const circuit_file* cf);
  void set_dsv(const solve_circuit& c);
  void set_ig(const solve_circuit& c, const circuit_file* cf);
  void set_dig(const solve_circuit& c, const circuit_file* cf);
  void set_ig_x(const solve_circuit& c);

  // Frequency statements and the list an ac section is solved over.
  void read_set_freq(circuit_file* cf, int line);
  void read_vary_freq(circuit_file* cf, int line);
  void assign_freq_array();

  // Sweep statements, the checks when the section has been read, and the
  // application of one sweep point.
  void read_vary_parm(circuit_file* cf, int line, const solve_circuit& c, bool sync);
  void sweep_rules(const circuit_facts& facts);
  void vary_parm(int i, const solve_circuit& c);
  void vary_parm_expr_eval(int i, gprm_class* gprm);
  void vary_parmsync(int k, const solve_circuit& c);
  void vary_parmsync_expr_eval(int k, gprm_class* gprm);

  // Post-processing blocks, once the section's result files are closed;
  // inputs: the run's inputs read, which the line may not write over.
  void postproc_1(int b, const gels_class* gels, const gelu_class* gelu, const cct_class* cct,
                  const ov_class* ov, const input_registry* inputs = nullptr);
  void postproc_1_ac(int b, const gels_class* gels, const gelu_class* gelu, const cct_class* cct,
                     const math_cnst_class* math_cnst, const ov_class* ov,
                     const input_registry* inputs = nullptr);

  // The set, sweep and frequency tables sized by the counting pass.
  void size_statement_tables();

  // Frees the section's arrays.
  void delete_arrays();
};

#endif
