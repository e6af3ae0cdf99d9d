// Recorded sparse elimination, written once for every value type (real,
// complex) and every system (the stacked system, its AC twin, the x-block
// system), each instance with its own table of texts.
//
// An ordering chooses the pivots by the Markowitz rule (structural, or with
// the 0.25 threshold), exchanges rows and columns, creates the fill-in and
// records the elimination; a replay then factors new values over the fixed
// pivot order and fill pattern and solves.
//
// What is recorded is the factors' pattern in pivot order (gauss_record),
// not one entry per arithmetic operation: the replay performs, for every
// entry, the same floating-point operations in the same order as the
// operation lists (pivot-row scaling, row updates, forward and back
// substitution) would, so its results are identical bit for bit, while what
// it holds stays proportional to the factors' entries. The lists' lengths
// are still counted for the traces and the capacity checks.
#ifndef GAUSS_H
#define GAUSS_H

#include <cstddef>
#include <vector>

// The texts of one instance of the elimination (routine names and the
// suffix of the trace labels).
struct gauss_texts {
  const char* gauss_1;    // structural ordering, e.g. "gauss_1"
  const char* gauss_1a;   // threshold ordering
  const char* gauss_2;    // replay
  const char* solve_jac;  // linear-solve driver
  const char* reorder;    // ordering named in the retry line, e.g. "gauss_1a"
  const char* sfx;        // suffix of the labels: "" or "_c"
  const char* count_1;    // threshold counting routine, e.g. "nnz_active_k_1"
  const char* search_1;   // structural search routine, e.g. "markow_1_k"
  const char* search_2;   // threshold search routine, e.g. "markow_2_k"
};

extern const gauss_texts gauss_texts_real;
extern const gauss_texts gauss_texts_complex;

// The recorded elimination: for every row of the work matrix in pivot order,
// its lower entries (columns below the row, ascending), its pivot (mat_pp)
// and its upper entries (columns above the row, ascending), as entry indices
// of the work matrix; and, per lower entry (l, m), the fill-in entries that
// the update of row l by pivot row m creates. All sizes follow the factors.
template <typename V>
struct gauss_record {
  int n = 0;                      // rows recorded (0: nothing recorded yet)
  int nnz_m = 0;                  // system entries when recorded (entries above are fill-in)
  std::vector<int> l_ptr;         // [n+1] start of each row's lower entries
  std::vector<int> l_col, l_ent;  // column (the step) and entry of each lower entry
  std::vector<int> f_ptr;         // [lower entries + 1] start of each lower entry's fill-in
  std::vector<int> f_pos;  // fill-in: place of its column among the pivot row's upper entries
  std::vector<int> u_ptr;  // [n+1] start of each row's upper entries
  std::vector<int> u_col, u_ent;  // column and entry of each upper entry
  std::vector<V> u_val;           // value of each upper entry, as in val_w, kept in row order
  std::vector<double> rowmax;     // [n] scratch: largest magnitude of each active row at its step
  std::vector<double> colmax;     // [n] scratch: the same for each column
  std::vector<V> work;            // [n] scratch: one row being factored

  // Bytes held by the record.
  std::size_t bytes() const;
  void clear();
};

// References to the fields of one system in mat_class, so one routine serves
// the real and the complex fields alike.
template <typename V>
struct gauss_fields {
  // the stacked system (read only)
  const int& nrow_m;
  const int& ncol_m;
  const int& nnz_m;
  const std::vector<int>&row_m, &col_m, &prow_m, &pcol_m, &srow_m, &scol_m, &erow_m, &ecol_m;
  const std::vector<V>&val_m, &rhs_m;
  // the work matrix and vectors
  int& nrow_w;
  int& ncol_w;
  int& nnz_w;
  int& mnz_w;
  std::vector<int>&row_w, &col_w, &prow_w, &pcol_w, &srow_w, &scol_w, &erow_w, &ecol_w;
  std::vector<V>&val_w, &rhs_w, &x_w, &sol_w;
  std::vector<int>&perm_row, &perm_col, &perm_row_inv, &perm_col_inv, &mat_pp, &mat_rowexch;
  long long &n_matttlop1, &n_matttlop2, &n_matttlop3;
  const long long &m_matttlop1, &m_matttlop2, &m_matttlop3;
  const double& zero_piv;
  const double& gauss_epsln;
  gauss_record<V>& rec;
};

// Ordering of the work matrix, which holds the stacked system's pattern:
// structural (threshold false) or threshold 0.25 (threshold true, which also
// eliminates val_w). The right-hand side is left alone: the solve applies the
// row exchanges itself. Every failure halts.
template <typename V>
void gauss_order(gauss_fields<V>& f, const gauss_texts& t, bool threshold, int debug);

// What a replay reports in error.
const int replay_ok = 0;      // factored and solved as asked
const int replay_failed = 1;  // a pivot failed zero_piv (reported on standard output)
const int replay_poor = 2;    // factored, but a pivot lies far below its row and column
                              // maxima: reorder (nothing printed, nothing solved)

// Replay: mode 1 factor, 2 solve, 3 both; error as above.
template <typename V>
void gauss_replay(gauss_fields<V>& f, const gauss_texts& t, int mode, int debug, int& error);

// The linear-solve driver: copy the right-hand side, restore the pattern,
// order, replay; one reorder with the threshold ordering after a failed
// replay and a replay in retry_mode, then halt.
template <typename V>
void gauss_solve(gauss_fields<V>& f, const gauss_texts& t, int copy_rhs, int restore, int order,
                 int solve, int mode, int retry_mode, int debug_1, int debug_2);

// Restores the stacked system's pattern into the work matrix.
template <typename V>
void gauss_restore(gauss_fields<V>& f);

// A factor pivot is reported as too small also when it lies below this
// share of both the largest magnitude of its row and of its column at its
// step: an absolute bound alone lets the tiny pivots of a structural order
// through. Pivots of the threshold ordering reach 0.25 of one of the two and
// never trigger it on the values they were chosen for.
const double small_pivot_ratio = 1e-3;

#endif
