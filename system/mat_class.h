// The system-matrix record: the layout of the solution vector, the sparse
// KCL, electrical (ebce) and control-block (gbce) element-equation matrices,
// the stacked square system an analysis assembles, the bookkeeping that
// tells the element pass where every Jacobian value and function value
// goes, the solution vectors, the per-row tables of the analyses, and the
// elimination object of each system.
//
// One record per run. initialise zeroes the counts. The capacities (the
// entry limits of every pattern and of the elimination) are fixed at
// start-up from the widest (steady-state) layout, so a capacity halts where
// it would in any section; the arrays are sized for the widest layout the
// run has used so far: at start-up that of dc and trns, grown by
// layout_allocate in a section that needs more (a startup section its
// start-up auxiliaries, the first ssw section the steady state's terminal
// currents and local variables, which outnumber the nodes several times).
// The entry arrays grow with the entries in use, up to their limits. A
// circuit without an ssw section never holds the steady state's sizes, nor
// the shooting work (ssw_allocate_2), whose tables grow with the square of
// the state count. Entries of
// a sparse matrix keep the index they were added under, so an entry index
// recorded when a pattern is built stays valid for the whole section. Every
// matrix is a sparse_matrix; each stacked system (real, complex AC, x) is a
// linear_system with its right-hand side and its own elimination object.
#ifndef MAT_CLASS_H
#define MAT_CLASS_H

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "dense_table.h"
#include "equilibration.h"
#include "flags_class.h"
#include "linear_system.h"
#include "sparse_matrix.h"
#include "underflow_scratch.h"

class ebes_class;
class gbes_class;
class ebac_class;
class gbac_class;
class ebeu_class;
class gbeu_class;
class ebau_class;
class gbau_class;
class xbac_class;
class xbau_class;
class cct_class;
class solve_class;
class circuit_file;
class tmpdim_class;
class xbes_class;
class xbeu_class;
class eelu_class;
class gelu_class;
class input_registry;

// A number not handed out before in this process.
long next_structure_serial();

class mat_class {
 public:
  // The run's inputs read (or none): no dump of the matrices may write over
  // one of them.
  const input_registry* inputs = nullptr;

  // --- sizes of the solution vectors ---
  int n_svec = 0;             // solution length of the present section (equals ncol_m)
  int n_svec_max = 0;         // length of every real vector: the widest layout sized so far
  int n_svec_ssw = 0;         // steady-state solution length (columns of the widest patterns)
  int mrow_ebce_startup = 0;  // ebce rows of the startup pattern
  int mrow_ebce_ssw = 0;      // ebce rows of the steady state's pattern
  int m_ssw_state = 0;        // steady-state states of the circuit (the state list's length)
  int ssw_layout_done = 0;    // 1 once the arrays hold the steady-state layout
  int n_svec_ac = 0;          // length of the complex AC vectors
  int n_svec_x = 0;           // length of the x-system vectors
  int n_ssw_state = 0;        // steady-state state variables (one per d/dt dependency)
  int kcl_done = 0;           // 1 once the KCL matrix is filled (first ssw section)
  int ebeu_ref_node = -1;     // electrical reference node (instance numbering), copied by the maps
  int ac_mat_done = 0;        // 1 once the AC system is built

  // --- solution-vector layout of the present section ---
  static const int n_codes = 100;  // size of the kind-code tables
  int offs_nd = 0, offs_ebe = 0, offs_gbe = 0, offs_gaux = 0, offs_auxs = 0, offs_locv = 0,
      offs_ndcur = 0;          // block starts
  int offs_var[n_codes] = {};  // per kind code: column of number 0 of that kind
  int offs_nd_ac = 0, offs_ebe_ac = 0, offs_gbe_ac = 0, offs_gaux_ac = 0, offs_x_ac = 0,
      n_xvr_ac = 0;               // AC block starts and x-variable count
  int offs_var_ac[n_codes] = {};  // the AC twin of offs_var
  std::vector<int> svec_flag;     // [n_svec_max] kind code of every solution entry
  std::vector<int> svec_flag_ac;  // [n_svec_ac]
  std::vector<int> x_svec_flag;   // [n_svec_x]

  // --- KCL matrix (steady state: one row per node but the reference) ---
  // nnz_kcl, nrow_kcl, ncol_kcl, mnz_kcl, mrow_kcl; val_kcl (all 1), row_kcl,
  // col_kcl, prow_kcl, pcol_kcl [mnz_kcl]; srow_kcl, erow_kcl [mrow_kcl];
  // scol_kcl, ecol_kcl [n_svec_max]
  sparse_matrix<double> kcl;

  // --- electrical element-equation matrix ---
  // nnz_ebce, nrow_ebce, ncol_ebce, mnz_ebce, mrow_ebce, mcol_ebce; val_ebce,
  // row_ebce, col_ebce, prow_ebce, pcol_ebce [mnz_ebce]; srow_ebce, erow_ebce
  // [mrow_ebce]; scol_ebce, ecol_ebce [mcol_ebce]
  sparse_matrix<double> ebce;

  // --- control-block equation matrix (one row per control function) ---
  // nnz_gbce, nrow_gbce, ncol_gbce, mnz_gbce, mrow_gbce, mcol_gbce; val_gbce,
  // row_gbce, col_gbce, prow_gbce, pcol_gbce [mnz_gbce]; srow_gbce, erow_gbce
  // [mrow_gbce]; scol_gbce, ecol_gbce [mcol_gbce]
  sparse_matrix<double> gbce;

  // --- electrical bookkeeping (-1: none) ---
  std::vector<int> jac_to_ebce;       // [electrical n_ttlfvar] ebce entry of each dependency
  std::vector<int> jac_to_ebce_locv;  // [electrical n_ttlfvar, ssw] entry of the local-variable row
  std::vector<int> func_to_ebce_row;  // [n_ttlf] row that receives each function's value
  std::vector<int> func_nd;           // [n_ttlf] terminal slot of a KCL function
  std::vector<int> func_ddt;          // [n_ttlf] 1 when the function has a d/dt term
  std::vector<int> func_ddt_col;      // [n_ttlf] column under d/dt (general equations)
  std::vector<int> func_locv;         // [n_ttlf] local variable of a KCL function's d/dt term
  std::vector<int> func_ebeu;         // [n_ttlf] instance of a general or local-variable function
  std::vector<int> func_no;           // [n_ttlf] its function number in the template
  std::vector<int> row_type_ebce;     // [mrow_ebce] 1 node or terminal-current row, 2 equation row
  std::vector<int> row_func_ebce;     // [mrow_ebce] function of an equation row, else -1
  std::vector<int> row_ddt_ebce;      // [mrow_ebce] 1 when an equation row holds a d/dt entry
  std::vector<int> row_ddt_pntr_ebce;  // [mrow_ebce] the entry holding that d/dt term
  std::vector<int> row_ddt_func_ebce;  // [mrow_ebce] function owning the d/dt term, else -1
  std::vector<int> row_locv_ssw;       // [mrow_ebce] ssw: 1 on a KCL row with a local-variable d/dt
  std::vector<int> row_locv_ebce;      // [mrow_ebce] ssw: that local variable's number
  std::vector<int> ebce_row_to_m;      // [mrow_ebce] system row of each ebce row
  std::vector<int> nd_to_ebce_row;     // [n_nd] node row of each circuit node
  std::vector<int> ebce_to_m;          // [mnz_ebce] system entry of each ebce entry

  // --- control bookkeeping ---
  std::vector<int> jac_to_gbce;        // [control n_ttlfvar] gbce entry of each dependency
  std::vector<int> row_ddt_gbce;       // [mrow_gbce] 1 when the function has a d/dt dependency
  std::vector<int> row_ddt_col_gbce;   // [mrow_gbce] its column
  std::vector<int> row_ddt_pntr_gbce;  // [mrow_gbce] the gbce entry holding it
  std::vector<int> row_gbeu_gbce;      // [mrow_gbce] instance of the row's function
  std::vector<int> row_func_gbce;      // [mrow_gbce] function number in the template
  std::vector<int> gbce_row_to_m;      // [mrow_gbce] system row of each gbce row
  std::vector<int> gbce_to_m;          // [mnz_gbce] system entry of each gbce entry

  // --- blocks inside the stacked system: first entry and first row ---
  int pntr_kcl_m = 0, pntr_ebce_m = 0, pntr_gbce_m = 0;
  int row_kcl_m = 0, row_ebce_m = 0, row_gbce_m = 0;

  // --- per system row [mrow_m] ---
  std::vector<int> row_ddt_func_m, row_ddt_m, row_locv_m;
  std::vector<int> rhs_flag;  // 1 KCL row, 3 electrical row, 5 control row
  std::vector<int> rhs_indx;  // the row's number inside its block
  std::vector<int> rhs_type;  // electrical row of trns/ssw: 1 node or terminal-current, 2 equation
  std::vector<int> ddt_col_m, ddt_pntr_m, ddt_flag_m;  // d/dt column, entry and kind code
  std::vector<int> ssw_col_to_state;  // per solution column: the state number, -1 none
  std::vector<double> rhs_m_save;     // right-hand side kept by the Newton iterations

  // --- solution vectors [n_svec_max] ---
  std::vector<double> svec, svec_save, delsvec, svec_dir, svec_hist1, svec_hist2, svec_old,
      tol_spice, delx_abs;
  // The shooting's period ends, sized by the first ssw section (empty before).
  std::vector<double> svec_ssw_old, tol_spice_ssw, delx_abs_ssw;
  std::vector<std::complex<double>> svec_c, delsvec_c;  // [n_svec_ac] AC solution and step
  // The point a refinement by the elements starts from (svec before the
  // step) and the right-hand side it leaves as it found it: kept here so
  // that a refined solve allocates nothing.
  std::vector<double> refine_base;
  std::vector<std::complex<double>> refine_rhs_c;
  // per AC column 1 where its 0 lies below the doubles, 2 where it is
  // formed from such values (analysis)
  std::vector<char> lost_c;
  underflow_scratch lost_scratch_c;  // the work vectors that find them
  // Per x AC column the row of the block function that gives it (named
  // after its variable), -1 none; and per column the log10 of a lost
  // value's size (in the implicit pass NaN where the search cannot tell
  // it) (analysis)
  std::vector<int> own_row_x_c;
  std::vector<double> lost_log_c;
  std::vector<std::vector<double>> svec_store;  // sweep store of allocate_2

  // --- steady-state state list and shooting work [n_ssw_state] ---
  std::vector<int> ssw_state_flag, ssw_state_no, ssw_state_col;
  std::vector<int> ssw_sens_offs;  // start of each state's block in ssw_sens
  std::vector<double> ssw_x, ssw_x_start, rhs_ssw, ssw_delx, ssw_dxdt;
  std::vector<int> ssw_piv_col, ssw_piv_row, ssw_piv_done;
  // Names the present structure: every record and every set_mat_1 takes a
  // number no other one had, so whatever a layer above derives from the
  // structure can tell that it was derived from another.
  long structure_serial = next_structure_serial();

  // The shooting work of an ssw section, sized by ssw_allocate_2.
  dense_table ssw_mat, ssw_mat_w, ssw_ddt_sens;  // n_ssw_state x n_ssw_state
  std::vector<double> ssw_sens;                  // n_ssw_state blocks of n_svec

  // --- record, layouts and maps ---
  void initialise();
  void allocate_1(int n_state);
  void allocate_2(int n);
  void delete_2(int n);
  void define_offs_solvec(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve);
  void define_offs_solvec_ssw(ebeu_class* ebeu, gbeu_class* gbeu);
  // Column of variable number k of kind code; -1 for the reference node.
  int column_of(int code, int k, int ref_node) const;
  void ebeu_mat_1(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct);
  void ebeu_mat_1a(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, solve_class* solve,
                   circuit_file* cf);
  void gbeu_mat_1(gbes_class* gbes, gbeu_class* gbeu);
  void gbeu_mat_1a(gbes_class* gbes, gbeu_class* gbeu, solve_class* solve, circuit_file* cf);
  void ebau_mat_1(ebac_class* ebac, ebau_class* ebau, cct_class* cct, circuit_file* cf);
  void gbau_mat_1(gbac_class* gbac, gbau_class* gbau, circuit_file* cf);
  void xbau_mat_1(xbac_class* xbac, xbau_class* xbau, circuit_file* cf);
  void define_offs_solvec_ac(ebau_class* ebau, gbau_class* gbau, xbau_class* xbau);

  // Grows the arrays to hold the section of solve, whose solution length
  // n_svec is set, before its layout: the solution vectors, the rows and
  // columns of the patterns and of the stacked system, the row tables and
  // the elimination's rows; in the first ssw section also the KCL matrix
  // and the state list. Nothing shrinks.
  void layout_allocate(const solve_class* solve);

  // Appends one state (instance kind code, number) to the steady-state list.
  void add_ssw_state(int code, int number);

  // --- element-equation patterns ---
  void ebce_mat_1_allocate(tmpdim_class* tmpdim, ebes_class* ebes, ebeu_class* ebeu,
                           cct_class* cct);
  void gbce_mat_1_allocate(tmpdim_class* tmpdim, gbes_class* gbes, gbeu_class* gbeu);
  void ebce_mat_1_dc(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf);
  void ebce_mat_1_trns(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf);
  void ebce_mat_1_ssw(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf);
  void ebce_mat_1_startup(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf);
  void gbce_mat_1(gbes_class* gbes, gbeu_class* gbeu, solve_class* solve, circuit_file* cf);

  // --- KCL matrix and stacked system ---
  void kcl_mat_1(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct);
  void kcl_mat_2(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf);
  void system_mat_1_allocate(tmpdim_class* tmpdim);
  // Its halts name the undriven control variables from the names in scope
  // (variable_names_scope, pivot_names.h).
  void set_mat_2(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, circuit_file* cf);

  // --- analysis index tables ---
  void ssw_allocate_1(ebes_class* ebes, ebeu_class* ebeu, gbes_class* gbes, gbeu_class* gbeu);
  // The shooting work for the ssw section whose state list and solution
  // layout are set (n_ssw_state, n_svec).
  void ssw_allocate_2();
  void ssw_1();
  void dcmp_rhs(solve_class* solve);
  void ddt_indx(ebes_class* ebes, ebeu_class* ebeu, gbes_class* gbes, gbeu_class* gbeu,
                solve_class* solve);

  // --- stacked real system (read by the elimination) ---
  // sys.m: nrow_m rows and ncol_m columns in use (equal: the system is
  // square), nnz_m entries; rows and columns held mrow_m and mcol_m
  // (n_svec_max), entry limit mnz_m;
  // row_m, col_m, prow_m, pcol_m, val_m [mnz_m]; srow_m, scol_m, erow_m,
  // ecol_m [mrow_m]. sys.rhs is rhs_m [mrow_m]; sys.elim the elimination
  // (elim): work matrix, order, factors and solution (sol_w).
  linear_system<double> sys{gauss_texts_real};

  // --- elimination switches, copied from the solve section (the pivot
  // bounds are the elimination objects' own) ---
  int debug_gauss_1 = 0;   // 1: trace of the orderings
  int debug_gauss_2 = 0;   // 1: trace of the replay
  int matrix_sparse1 = 1;  // 1: sparse recorded elimination (the default)
  int matrix_superlu = 0;  // copied from the section; no other solver is built

  // The section's elimination settings: the pivot bounds (zero_piv,
  // gauss_epsln) of all three eliminations (real, complex AC, x), which
  // share them, and the switches above. Called once at the start of every
  // solve section.
  void set_elimination_settings(const solve_class* solve);

  // --- stacked complex AC system m_c: sys_c.m holds nrow_m_c, ncol_m_c,
  // nnz_m_c, mrow_m_c, mnz_m_c, row_m_c, col_m_c, ..., val_m_c as for the
  // real system; sys_c.rhs is rhs_m_c, sys_c.elim the elimination (elim_c).
  linear_system<std::complex<double>> sys_c{gauss_texts_complex};
  // The scales of its last equilibrated solve (solve_jac_ac_equilibrated).
  equilibration<std::complex<double>> scales_c;

  // --- AC element patterns, built once in the first ac section of a run.
  // Their values stay zero: the AC passes add straight into m_c through
  // the maps. The electrical rows sum the currents of every instance at a
  // node (no KCL block); control and x blocks own one row per function. ---
  // ebce_c: nnz_ebce_c, nrow_ebce_c, ncol_ebce_c, mnz_ebce_c, val_ebce_c,
  // row_ebce_c, ...; gbce_c and xbce_c the same with their suffixes.
  sparse_matrix<double> ebce_c, gbce_c, xbce_c;
  std::vector<int> jac_to_ebce_c;       // [ebau n_ttlfvar] ebce_c entry of each dependency, -1
  std::vector<int> func_to_ebce_c_row;  // [ebau n_ttlf] row of each function, -1 reference node
  std::vector<int> nd_to_ebce_c_row;    // [AC nodes] row summing the node's currents
  std::vector<int> jac_to_gbce_c;       // [gbau n_ttlfvar]
  std::vector<int> jac_to_xbce_c;       // [xbau n_ttlfvar]
  std::vector<int> ebce_c_to_m_c, gbce_c_to_m_c, xbce_c_to_m_c;              // entry maps into m_c
  std::vector<int> ebce_c_row_to_m_c, gbce_c_row_to_m_c, xbce_c_row_to_m_c;  // row maps
  int pntr_ebce_m_c = 0, pntr_gbce_m_c = 0, pntr_xbce_m_c = 0;
  int row_ebce_m_c = 0, row_gbce_m_c = 0, row_xbce_m_c = 0;

  void ebce_mat_1_ac(tmpdim_class* tmpdim, ebac_class* ebac, ebau_class* ebau, cct_class* cct,
                     circuit_file* cf);
  void gbce_mat_1_ac(tmpdim_class* tmpdim, gbac_class* gbac, gbau_class* gbau, circuit_file* cf);
  void xbce_mat_1_ac(tmpdim_class* tmpdim, xbac_class* xbac, xbau_class* xbau, circuit_file* cf);
  void set_mat_2_ac(tmpdim_class* tmpdim, ebau_class* ebau, gbau_class* gbau, xbau_class* xbau,
                    circuit_file* cf);

  // Orderings: structural (gauss_1) and threshold (gauss_1a), each
  // recording the elimination for the replays.
  void gauss_1(int debug);
  void gauss_1a(int debug);
  // Replay: mode 1 factor, 2 solve with the present factors, 3 both.
  void gauss_2(int mode, int debug, int& error, flags_class* flags);
  // Linear solve of the real system, reordering once after a failed replay.
  void solve_jac(int copy_rhs, int restore, int order, int solve, int mode, flags_class* flags);
  // After a solve that no Newton iteration corrects (a linear point, from
  // svec): refinement where the elimination met a cancelled pivot.
  void refine_jac();

  void gauss_1_c(int debug);
  void gauss_1a_c(int debug);
  void gauss_2_c(int mode, int debug, int& error);
  void solve_jac_ac(int copy_rhs, int restore, int order, int solve, int mode);
  // The same for an AC frequency, from svec_c.
  void refine_jac_ac();
  // The AC system solved again with its rows and columns scaled by powers
  // of two (equilibration.h), ordered for the scaled values and refined by
  // them; sol_w takes the solution, m_c and rhs_m_c their own values.
  // False where no scale would move (or an entry is not finite): nothing
  // is solved.
  bool solve_jac_ac_equilibrated();
  // After an equilibrated solve whose solution is not finite: the column
  // whose own value passes the doubles' range most, found over the scaled
  // factors with the right-hand side taken 2^max_exponent smaller (the
  // solution follows it in proportion), and the log10 of its magnitude;
  // -1 where the smaller one does not settle it either.
  int past_range_column_ac(double& log10_size);

  // --- x system: the algebraic part of an x circuit (matrix mode) ---
  // Solution layout, four blocks: block currents (kind 80), block voltages
  // (81), x variables (71), x auxiliaries (74); offs_var holds the same
  // starts at those kind codes.
  int offs_xcur = 0, offs_xbev = 0, offs_xvr = 0, offs_xaux = 0;
  std::vector<double> x_svec, x_svec_old, x_delsvec, x_tol_spice, x_delx_abs;  // [n_svec_x]

  // x KCL rows: one per x node but the reference, then one per block with
  // three or more circuit nodes (its currents sum to zero); entries -1/+1.
  // x_nnz_kcl, x_nrow_kcl, x_ncol_kcl, x_mnz_kcl, x_val_kcl, x_row_kcl, ...
  sparse_matrix<double> x_kcl;
  // Branch-voltage definitions, one row per block voltage, and a last row
  // that fixes the reference node's potential.
  // x_nnz_bvd, x_nrow_bvd, x_ncol_bvd, x_mnz_bvd, x_val_bvd, x_row_bvd, ...
  sparse_matrix<double> x_bvd;
  // The blocks' algebraic rows (their h functions), in instance order.
  // nnz_xbce, nrow_xbce, ncol_xbce, mnz_xbce, val_xbce, row_xbce, ...
  sparse_matrix<double> xbce;
  // The stacked square x system: x_sys.m holds x_nnz_m, x_nrow_m, x_ncol_m,
  // x_mnz_m, x_mrow_m, x_val_m, x_row_m, ...; x_sys.rhs is x_rhs_m and
  // x_sys.elim the elimination of the x system (x_elim).
  linear_system<double> x_sys{gauss_texts_x};
  // Maps: per algebraic-row dependency (xbeu ip_fhvar numbering) its xbce
  // entry (-1 none); per xbce entry and row its place in the x system.
  std::vector<int> pntr_dumy, xbce_to_x_m, xbce_row_to_x_m;
  int x_pntr_kcl_m = 0, x_pntr_bvd_m = 0, x_pntr_xbce_m = 0;  // first entry of each block
  int x_row_kcl_m = 0, x_row_bvd_m = 0, x_row_xbce_m = 0;     // first row of each block

  void x_define_offs_solvec(xbeu_class* xbeu);
  // Per instance, algebraic row and dependency: its kind code and number
  // within its block (xbeu fh_var_kind, fh_var_index).
  void xbeu_mat_1(xbes_class* xbes, xbeu_class* xbeu);
  void x_kcl_mat(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct, circuit_file* cf);
  void x_bvd_mat(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct, circuit_file* cf);
  void xbce_mat_1_allocate(tmpdim_class* tmpdim, xbes_class* xbes, xbeu_class* xbeu);
  void x_system_mat_1_allocate(tmpdim_class* tmpdim);
  void xbce_mat_1(xbes_class* xbes, xbeu_class* xbeu, solve_class* solve, circuit_file* cf);
  // Its halt names the undriven x variables from the names in scope.
  void x_set_mat_2(xbeu_class* xbeu, solve_class* solve, circuit_file* cf);
  void x_gauss_1(int debug);
  void x_gauss_1a(int debug);
  void x_gauss_2(int mode, int debug, int& error, flags_class* flags);
  // Linear solve of the x system: (1, 1, 2, 1, 3) reorders, factors and
  // solves; (1, 0, 0, 1, 3) factors and solves in the recorded order;
  // (1, 0, 0, 1, 2) solves with the last factors. The solution is in
  // x_sys.elim.sol_w.
  void x_solve_jac(int copy_rhs, int restore, int order, int solve, int mode, flags_class* flags);
};

// The circuit nodes among the x variables (flag_cctvr), the reference
// included: the x system's KCL rows.
int count_x_nodes(const xbeu_class& x);

// Rebuilds the x-block pattern and the stacked x system of a section that
// solves its x blocks through their matrix.
void x_set_mat_1(xbes_class* xbes, xbeu_class* xbeu, mat_class* mat, cct_class* cct,
                 solve_class* solve, circuit_file* cf);

// Rebuilds the patterns and the stacked system of one non-AC section.
// A caller with the user's names keeps a variable_names_scope alive
// around it, so that a system that is not square names what it leaves
// undriven.
void set_mat_1(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu,
               mat_class* mat, cct_class* cct, solve_class* solve, circuit_file* cf);

// Labels the columns of the real system as laid out for the present section
// (elim.col_label), and its rows (elim.row_label; ssw: the steady state's
// layout): what a halt on a failed pivot or an empty row names. The element
// and block names come from the element records (either may be null).
void name_system_columns(mat_class* mat, const cct_class& cct, const ebeu_class* ebeu,
                         const gbeu_class* gbeu, const eelu_class* eelu, const gelu_class* gelu,
                         bool ssw);

// The AC system of the run, made in its first ac section and kept for the
// later ones: the instance maps, the element patterns and m_c.
void set_mat_1_ac(tmpdim_class* tmpdim, ebac_class* ebac, gbac_class* gbac, xbac_class* xbac,
                  ebau_class* ebau, gbau_class* gbau, xbau_class* xbau, mat_class* mat,
                  cct_class* cct, circuit_file* cf);

// A size formed in 64 bits, as an int; beyond the int range the run halts
// with a capacity report naming the routine and the size.
int capacity_int(const char* routine, const char* what, long long value);

#endif
