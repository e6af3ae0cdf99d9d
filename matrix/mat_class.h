// The system-matrix record: the stacked system an analysis assembles, and the
// work matrix on which its recorded elimination runs. This holds the fields
// that the ordering, the replay and the linear solve read and write; the
// assembly of the system fills the `_m` fields.
//
// Work arrays are sized once by size_elimination and never grow: running out
// of them ends the run. Each system (real, complex AC) has its own set of
// fields, the complex ones with the suffix _c.
#ifndef MAT_CLASS_H
#define MAT_CLASS_H

#include <complex>
#include <vector>

#include "flags_class.h"
#include "gauss.h"

class mat_class {
 public:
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

  // --- elimination settings, copied from the solve section ---
  double zero_piv = 1e-40;     // smallest pivot magnitude a replay accepts
  double gauss_epsln = 1e-40;  // smallest pivot magnitude the threshold ordering accepts
  int debug_gauss_1 = 0;       // 1: trace of the orderings
  int debug_gauss_2 = 0;       // 1: trace of the replay

  // --- work matrix of the real elimination (knuth form) ---
  int nrow_w = 0, ncol_w = 0;  // rows and columns (equal)
  int nnz_w = 0;               // entries in use, fill-in included
  int mnz_w = 0;               // entry capacity: mnz_m times F_MNZ_W
  std::vector<int> row_w,
      col_w;  // [mnz_w] row and column of each entry (pivot order after ordering)
  std::vector<int> prow_w, pcol_w;  // [mnz_w] next entry of the same row / column
  std::vector<int> srow_w, scol_w;  // [mrow_m] first entry of each row / column
  std::vector<int> erow_w, ecol_w;  // [mrow_m] last entry of each row / column
  std::vector<double> val_w;        // [mnz_w] values being eliminated; the factors after a factor
  std::vector<double> rhs_w;        // [mrow_m] right-hand side, transformed in pivot order
  std::vector<double> x_w;          // [mrow_m] solution in pivot order
  std::vector<double> sol_w;        // [mrow_m] solution in the stacked system's column order
  std::vector<int> perm_row, perm_col;          // [mrow_m] system row / column at each position
  std::vector<int> perm_row_inv, perm_col_inv;  // [mrow_m] their inverses
  std::vector<int> mat_pp;                      // [mrow_m] entry of the pivot of each step
  std::vector<int> mat_rowexch;                 // [mrow_m] row exchanged with each step's row
  // Lengths of the three operation lists of the last ordering (64 bits: the
  // row updates of a large system pass the int range) and their capacities.
  long long n_matttlop1 = 0, n_matttlop2 = 0, n_matttlop3 = 0;
  long long m_matttlop1 = 0;       // list 1 capacity: mnz_w
  long long m_matttlop2 = 0;       // list 2 capacity: M_MATTTLOP2
  long long m_matttlop3 = 0;       // list 3 capacity: M_MATTTLOP3
  gauss_record<double> gauss_rec;  // the recorded elimination that the replays follow

  // --- stacked complex AC system ---
  int nrow_m_c = 0, ncol_m_c = 0, nnz_m_c = 0;
  int mrow_m_c = 0, mnz_m_c = 0;                            // row and entry capacities
  std::vector<int> row_m_c, col_m_c, prow_m_c, pcol_m_c;    // [mnz_m_c] as for the real system
  std::vector<int> srow_m_c, scol_m_c, erow_m_c, ecol_m_c;  // [mrow_m_c]
  std::vector<std::complex<double>> val_m_c;                // [mnz_m_c] values
  std::vector<std::complex<double>> rhs_m_c;                // [mrow_m_c] right-hand side

  double zero_piv_c = 1e-40;     // smallest pivot modulus a complex replay accepts
  double gauss_epsln_c = 1e-40;  // smallest pivot modulus the complex threshold ordering accepts

  // --- work matrix of the complex elimination (as the real one) ---
  int nrow_w_c = 0, ncol_w_c = 0, nnz_w_c = 0, mnz_w_c = 0;
  std::vector<int> row_w_c, col_w_c, prow_w_c, pcol_w_c;                    // [mnz_w_c]
  std::vector<int> srow_w_c, scol_w_c, erow_w_c, ecol_w_c;                  // [mrow_m_c]
  std::vector<std::complex<double>> val_w_c;                                // [mnz_w_c]
  std::vector<std::complex<double>> rhs_w_c, x_w_c, sol_w_c;                // [mrow_m_c]
  std::vector<int> perm_row_c, perm_col_c, perm_row_inv_c, perm_col_inv_c;  // [mrow_m_c]
  std::vector<int> mat_pp_c, mat_rowexch_c;                                 // [mrow_m_c]
  long long n_matttlop1_c = 0, n_matttlop2_c = 0, n_matttlop3_c = 0;
  long long m_matttlop1_c = 0, m_matttlop2_c = 0, m_matttlop3_c = 0;
  gauss_record<std::complex<double>> gauss_rec_c;

  // Sizes the real (complex) work arrays for the present capacities: mnz_w
  // is mnz_m (mnz_m_c) times f_mnz_w, the list capacities as given. The
  // products are formed in 64 bits; a work matrix past the int range halts
  // with a capacity report.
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

  // The fields one elimination works on, for the shared routines.
  gauss_fields<double> fields_real();
  gauss_fields<std::complex<double>> fields_complex();
};

#endif
