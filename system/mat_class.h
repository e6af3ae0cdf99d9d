// The system-matrix record: the layout of the solution vector, the sparse
// KCL, electrical (ebce) and control-block (gbce) element-equation matrices,
// the stacked square system an analysis assembles, the bookkeeping that
// tells the element pass where every Jacobian value and function value
// goes, the solution vectors, the per-row tables of the analyses, and the
// elimination object of each system.
//
// One record per run. initialise zeroes the counts; every array is sized
// once at start-up for the widest (steady-state) layout and never grows:
// the per-section builders only relink entries inside them, and running out
// of a capacity ends the run. The shooting work alone waits for an ssw
// section (ssw_allocate_2): its tables grow with the square of the state
// count, and a circuit without such a section never holds them. Entries of
// a sparse matrix keep the index they were added under, so an entry index
// recorded when a pattern is built stays valid for the whole section. Each
// system (real, complex AC) has its own elimination object.
#ifndef MAT_CLASS_H
#define MAT_CLASS_H

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "dense_table.h"
#include "flags_class.h"
#include "elimination.h"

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
struct naming_records;

class mat_class {
 public:
  // --- sizes of the solution vectors ---
  int n_svec = 0;          // solution length of the present section (equals ncol_m)
  int n_svec_max = 0;      // length of every real vector: the largest solution length
  int n_svec_ssw = 0;      // steady-state solution length (columns of the widest patterns)
  int n_svec_ac = 0;       // length of the complex AC vectors
  int n_svec_x = 0;        // length of the x-system vectors
  int n_ssw_state = 0;     // steady-state state variables (one per d/dt dependency)
  int kcl_done = 0;        // 1 once the KCL matrix is filled (first ssw section)
  int ebeu_ref_node = -1;  // electrical reference node (instance numbering), copied by the maps
  int ac_mat_done = 0;     // 1 once the AC system is built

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
  int nnz_kcl = 0, nrow_kcl = 0, ncol_kcl = 0, mnz_kcl = 0, mrow_kcl = 0;
  std::vector<double> val_kcl;                            // [mnz_kcl] all 1
  std::vector<int> row_kcl, col_kcl, prow_kcl, pcol_kcl;  // [mnz_kcl]
  std::vector<int> srow_kcl, erow_kcl;                    // [mrow_kcl]
  std::vector<int> scol_kcl, ecol_kcl;                    // [n_svec_max]

  // --- electrical element-equation matrix ---
  int nnz_ebce = 0, nrow_ebce = 0, ncol_ebce = 0, mnz_ebce = 0, mrow_ebce = 0, mcol_ebce = 0;
  std::vector<double> val_ebce;                               // [mnz_ebce]
  std::vector<int> row_ebce, col_ebce, prow_ebce, pcol_ebce;  // [mnz_ebce]
  std::vector<int> srow_ebce, erow_ebce;                      // [mrow_ebce]
  std::vector<int> scol_ebce, ecol_ebce;                      // [mcol_ebce]

  // --- control-block equation matrix (one row per control function) ---
  int nnz_gbce = 0, nrow_gbce = 0, ncol_gbce = 0, mnz_gbce = 0, mrow_gbce = 0, mcol_gbce = 0;
  std::vector<double> val_gbce;                               // [mnz_gbce]
  std::vector<int> row_gbce, col_gbce, prow_gbce, pcol_gbce;  // [mnz_gbce]
  std::vector<int> srow_gbce, erow_gbce;                      // [mrow_gbce]
  std::vector<int> scol_gbce, ecol_gbce;                      // [mcol_gbce]

  // --- electrical bookkeeping (-1: none) ---
  std::vector<int> jac_to_ebce;       // [electrical n_ttlfvar] ebce entry of each dependency
  std::vector<int> jac_to_ebce_locv;  // [electrical n_ttlfvar] ssw: entry of the local-variable row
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
  int mcol_m = 0;  // column capacity of the stacked system (n_svec_max)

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
      tol_spice, delx_abs, svec_ssw_old, tol_spice_ssw, delx_abs_ssw;
  std::vector<std::complex<double>> svec_c, delsvec_c;  // [n_svec_ac] AC solution and step
  std::vector<std::vector<double>> svec_store;          // sweep store of allocate_2

  // --- steady-state state list and shooting work [n_ssw_state] ---
  std::vector<int> ssw_state_flag, ssw_state_no, ssw_state_col;
  std::vector<int> ssw_sens_offs;  // start of each state's block in ssw_sens
  std::vector<double> ssw_x, ssw_x_start, rhs_ssw, ssw_delx, ssw_dxdt;
  std::vector<int> ssw_piv_col, ssw_piv_row, ssw_piv_done;
  // Tables the analyses derive from the section's structure (the resolved
  // element passes); set_mat_1 drops them with the structure they read.
  std::shared_ptr<void> pass_tables;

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
  // names (null: none) names the undriven control variables of a system
  // that is not square.
  void set_mat_2(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, circuit_file* cf,
                 const naming_records* names = nullptr);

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
  int nrow_m = 0;                   // rows in use
  int ncol_m = 0;                   // columns in use (equal to nrow_m: the system is square)
  int nnz_m = 0;                    // entries in use
  int mrow_m = 0;                   // row capacity
  int mnz_m = 0;                    // entry capacity
  std::vector<int> row_m, col_m;    // [mnz_m] row and column of each entry
  std::vector<int> prow_m, pcol_m;  // [mnz_m] next entry of the same row / column, -1 none
  std::vector<int> srow_m, scol_m;  // [mrow_m] first entry of each row / column, -1 none
  std::vector<int> erow_m, ecol_m;  // [mrow_m] last entry of each row / column, -1 none
  std::vector<double> val_m;        // [mnz_m] values of the present iteration
  std::vector<double> rhs_m;        // [mrow_m] right-hand side supplied before a solve

  // --- elimination switches, copied from the solve section (the pivot
  // bounds are the elimination objects' own) ---
  int debug_gauss_1 = 0;   // 1: trace of the orderings
  int debug_gauss_2 = 0;   // 1: trace of the replay
  int matrix_sparse1 = 1;  // 1: sparse recorded elimination (the default)
  int matrix_superlu = 0;  // copied from the section; no other solver is built

  // The section's elimination settings: the pivot bounds of all three
  // eliminations (real, complex AC, x), which share them, and the switches
  // above. Called once at the start of every solve section.
  void set_elimination_switches(const solve_class* solve);

  // The elimination of the real system: work matrix, order, factors and
  // solution (sol_w).
  elimination<double> elim{gauss_texts_real};

  // --- stacked complex AC system ---
  int nrow_m_c = 0, ncol_m_c = 0, nnz_m_c = 0;
  int mrow_m_c = 0, mnz_m_c = 0;                            // row and entry capacities
  std::vector<int> row_m_c, col_m_c, prow_m_c, pcol_m_c;    // [mnz_m_c] as for the real system
  std::vector<int> srow_m_c, scol_m_c, erow_m_c, ecol_m_c;  // [mrow_m_c]
  std::vector<std::complex<double>> val_m_c;                // [mnz_m_c] values
  std::vector<std::complex<double>> rhs_m_c;                // [mrow_m_c] right-hand side

  // The elimination of the complex AC system.
  elimination<std::complex<double>> elim_c{gauss_texts_complex};

  // --- AC element patterns, built once in the first ac section of a run.
  // Their values stay zero: the AC passes add straight into m_c through
  // the maps. The electrical rows sum the currents of every instance at a
  // node (no KCL block); control and x blocks own one row per function. ---
  int nnz_ebce_c = 0, nrow_ebce_c = 0, ncol_ebce_c = 0, mnz_ebce_c = 0;
  std::vector<double> val_ebce_c;
  std::vector<int> row_ebce_c, col_ebce_c, prow_ebce_c, pcol_ebce_c, srow_ebce_c, erow_ebce_c,
      scol_ebce_c, ecol_ebce_c;
  int nnz_gbce_c = 0, nrow_gbce_c = 0, ncol_gbce_c = 0, mnz_gbce_c = 0;
  std::vector<double> val_gbce_c;
  std::vector<int> row_gbce_c, col_gbce_c, prow_gbce_c, pcol_gbce_c, srow_gbce_c, erow_gbce_c,
      scol_gbce_c, ecol_gbce_c;
  int nnz_xbce_c = 0, nrow_xbce_c = 0, ncol_xbce_c = 0, mnz_xbce_c = 0;
  std::vector<double> val_xbce_c;
  std::vector<int> row_xbce_c, col_xbce_c, prow_xbce_c, pcol_xbce_c, srow_xbce_c, erow_xbce_c,
      scol_xbce_c, ecol_xbce_c;
  std::vector<int> jac_to_ebce_c;       // [ebau n_ttlfvar] ebce_c entry of each dependency, -1
  std::vector<int> func_to_ebce_c_row;  // [ebau n_ttlf] row of each function, -1 reference node
  std::vector<int> nd_to_ebce_c_row;    // [AC nodes] row summing the node's currents
  std::vector<int> jac_to_gbce_c;       // [gbau n_ttlfvar]
  std::vector<int> jac_to_xbce_c;       // [xbau n_ttlfvar]
  std::vector<int> ebce_c_to_m_c, gbce_c_to_m_c, xbce_c_to_m_c;              // entry maps into m_c
  std::vector<int> ebce_c_row_to_m_c, gbce_c_row_to_m_c, xbce_c_row_to_m_c;  // row maps
  std::vector<int> unit_ebce_c;  // ebce_c entries of the unit rows of AC nodes no function uses
  int pntr_ebce_m_c = 0, pntr_gbce_m_c = 0, pntr_xbce_m_c = 0;
  int row_ebce_m_c = 0, row_gbce_m_c = 0, row_xbce_m_c = 0;
  int ac_built_e = 0, ac_built_g = 0, ac_built_x = 0;  // patterns made (never reset)

  void ebce_mat_1_ac(tmpdim_class* tmpdim, ebac_class* ebac, ebau_class* ebau, cct_class* cct,
                     circuit_file* cf);
  void gbce_mat_1_ac(tmpdim_class* tmpdim, gbac_class* gbac, gbau_class* gbau, circuit_file* cf);
  void xbce_mat_1_ac(tmpdim_class* tmpdim, xbac_class* xbac, xbau_class* xbau, circuit_file* cf);
  void set_mat_2_ac(tmpdim_class* tmpdim, ebau_class* ebau, gbau_class* gbau, xbau_class* xbau,
                    circuit_file* cf);

  // Size the real (complex) elimination for the present capacities: mnz_w
  // is mnz_m (mnz_m_c) times f_mnz_w, the list capacities as given.
  void size_elimination(int f_mnz_w, long long m_list2, long long m_list3);
  void size_elimination_c(int f_mnz_w, long long m_list2, long long m_list3);

  // Orderings: structural (gauss_1) and threshold (gauss_1a), each
  // recording the elimination for the replays.
  void gauss_1(int debug);
  void gauss_1a(int debug);
  // Replay: mode 1 factor, 2 solve with the present factors, 3 both.
  void gauss_2(int mode, int debug, int& error, flags_class* flags);
  // Linear solve of the real system, reordering once after a failed replay.
  void solve_jac(int copy_rhs, int restore, int order, int solve, int mode, flags_class* flags);

  void gauss_1_c(int debug);
  void gauss_1a_c(int debug);
  void gauss_2_c(int mode, int debug, int& error);
  void solve_jac_ac(int copy_rhs, int restore, int order, int solve, int mode);

  // The stacked real (complex) system as the elimination reads it.
  gauss_system<double> system_real() const;
  gauss_system<std::complex<double>> system_complex() const;

  // --- x system: the algebraic part of an x circuit (matrix mode) ---
  // Solution layout, four blocks: block currents (kind 80), block voltages
  // (81), x variables (71), x auxiliaries (74); offs_var holds the same
  // starts at those kind codes.
  int offs_xcur = 0, offs_xbev = 0, offs_xvr = 0, offs_xaux = 0;
  int n_xnd = 0;        // x nodes, reference included (x variables at a circuit-node position)
  int x_ref_node = -1;  // the x reference node's x variable, -1 none
  std::vector<double> x_svec, x_svec_old, x_delsvec, x_tol_spice, x_delx_abs;  // [n_svec_x]

  // x KCL rows: one per x node but the reference, then one per block with
  // three or more circuit nodes (its currents sum to zero); entries -1/+1.
  int x_nnz_kcl = 0, x_nrow_kcl = 0, x_ncol_kcl = 0, x_mnz_kcl = 0;
  std::vector<double> x_val_kcl;
  std::vector<int> x_row_kcl, x_col_kcl, x_prow_kcl, x_pcol_kcl, x_srow_kcl, x_erow_kcl, x_scol_kcl,
      x_ecol_kcl;
  // Branch-voltage definitions, one row per block voltage, and a last row
  // that fixes the reference node's potential.
  int x_nnz_bvd = 0, x_nrow_bvd = 0, x_ncol_bvd = 0, x_mnz_bvd = 0;
  std::vector<double> x_val_bvd;
  std::vector<int> x_row_bvd, x_col_bvd, x_prow_bvd, x_pcol_bvd, x_srow_bvd, x_erow_bvd, x_scol_bvd,
      x_ecol_bvd;
  // The blocks' algebraic rows (their h functions), in instance order.
  int nnz_xbce = 0, nrow_xbce = 0, ncol_xbce = 0, mnz_xbce = 0;
  std::vector<double> val_xbce;
  std::vector<int> row_xbce, col_xbce, prow_xbce, pcol_xbce, srow_xbce, erow_xbce, scol_xbce,
      ecol_xbce;
  // The stacked square x system and its right-hand side.
  int x_nnz_m = 0, x_nrow_m = 0, x_ncol_m = 0, x_mnz_m = 0, x_mrow_m = 0;
  std::vector<double> x_val_m, x_rhs_m;
  std::vector<int> x_row_m, x_col_m, x_prow_m, x_pcol_m, x_srow_m, x_erow_m, x_scol_m, x_ecol_m;
  // Maps: per algebraic-row dependency (xbeu ip_fhvar numbering) its xbce
  // entry (-1 none); per xbce entry and row its place in the x system.
  std::vector<int> pntr_dumy, xbce_to_x_m, xbce_row_to_x_m;
  int x_pntr_kcl_m = 0, x_pntr_bvd_m = 0, x_pntr_xbce_m = 0;  // first entry of each block
  int x_row_kcl_m = 0, x_row_bvd_m = 0, x_row_xbce_m = 0;     // first row of each block

  // The elimination of the x system.
  elimination<double> x_elim{gauss_texts_x};

  void x_define_offs_solvec(xbeu_class* xbeu);
  // Per instance, algebraic row and dependency: its kind code and number
  // within its block (xbeu fh_var_kind, fh_var_index).
  void xbeu_mat_1(xbes_class* xbes, xbeu_class* xbeu);
  void x_kcl_mat(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct, circuit_file* cf);
  void x_bvd_mat(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct, circuit_file* cf);
  void xbce_mat_1_allocate(tmpdim_class* tmpdim, xbes_class* xbes, xbeu_class* xbeu);
  void x_system_mat_1_allocate(tmpdim_class* tmpdim);
  void xbce_mat_1(xbes_class* xbes, xbeu_class* xbeu, solve_class* solve, circuit_file* cf);
  void x_set_mat_2(xbeu_class* xbeu, solve_class* solve, circuit_file* cf,
                   const naming_records* names = nullptr);
  void x_gauss_1(int debug);
  void x_gauss_1a(int debug);
  void x_gauss_2(int mode, int debug, int& error, flags_class* flags);
  // Linear solve of the x system: (1, 1, 2, 1, 3) reorders, factors and
  // solves; (1, 0, 0, 1, 3) factors and solves in the recorded order;
  // (1, 0, 0, 1, 2) solves with the last factors. The solution is in
  // x_elim.sol_w.
  void x_solve_jac(int copy_rhs, int restore, int order, int solve, int mode, flags_class* flags);
  gauss_system<double> system_x() const;
};

// Rebuilds the x-block pattern and the stacked x system of a section that
// solves its x blocks through their matrix.
void x_set_mat_1(xbes_class* xbes, xbeu_class* xbeu, mat_class* mat, cct_class* cct,
                 solve_class* solve, circuit_file* cf, const naming_records* names = nullptr);

// Rebuilds the patterns and the stacked system of one non-AC section.
// names (null: none) names what a system that is not square leaves undriven.
void set_mat_1(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu,
               mat_class* mat, cct_class* cct, solve_class* solve, circuit_file* cf,
               const naming_records* names = nullptr);

// Labels the columns of the real system as laid out for the present section
// (elim.col_label): what a halt on a failed pivot names. The element and
// block names come from the element records (either may be null).
void name_system_columns(mat_class* mat, const cct_class& cct, const ebeu_class* ebeu,
                         const gbeu_class* gbeu, const eelu_class* eelu, const gelu_class* gelu);

// The AC system of the run, made in its first ac section and kept for the
// later ones: the instance maps, the element patterns and m_c.
void set_mat_1_ac(tmpdim_class* tmpdim, ebac_class* ebac, gbac_class* gbac, xbac_class* xbac,
                  ebau_class* ebau, gbau_class* gbau, xbau_class* xbau, mat_class* mat,
                  cct_class* cct, circuit_file* cf);

// A size formed in 64 bits, as an int; beyond the int range the run halts
// with a capacity report naming the routine and the size.
int capacity_int(const char* routine, const char* what, long long value);

#endif
