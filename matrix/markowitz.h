// The steps that a sparse Gaussian elimination repeats for every pivot of
// its work matrix (knuth form, see knuth.h): counting the active entries,
// choosing the pivot by the Markowitz rule, exchanging its row and column
// into place, and rebuilding the lists of the other direction.
//
// Step k (0-based) has eliminated rows and columns 0 .. k-1; the active
// submatrix is rows and columns k .. n-1. Rows are visited in increasing
// order and each row in list (increasing column) order, so "first" means
// first in row-major order. Entries never move: a pivot position found before
// the exchanges still designates the pivot afterwards.
#ifndef MARKOWITZ_H
#define MARKOWITZ_H

#include <complex>

// Structural count: nnz_row[j], nnz_col[c] = active entries of each active
// row and column.
void nnz_active_k(int k, int* nnz_row, int* nnz_col, int n, int n_col, const int* col,
                  const int* prow, const int* srow);

// Structural choice: the active entry with the least product
// (nnz_row - 1) * (nnz_col - 1), the first one met among equals. Every
// active entry qualifies, however large its product; an empty active
// submatrix halts (structurally singular).
void markow_1_k(int k, const int* nnz_row, const int* nnz_col, int& pos_piv, int& row_piv,
                int& col_piv, int n, int n_col, const int* col, const int* prow, const int* srow);

// Threshold count: as nnz_active_k, counting only entries whose magnitude,
// read in their row's and column's units (entry_units.h, measured on the
// active submatrix), lies above tiny_entry, and recording each active row's
// and column's largest magnitude among them, as it stands. An active row or
// column without such an entry halts.
void nnz_active_k_1(int k, int* nnz_row, int* nnz_col, int n, int n_col, const int* col,
                    const int* prow, const int* srow, double* valmax_row, double* valmax_col,
                    const double* val);
void nnz_active_k_1_c(int k, int* nnz_row, int* nnz_col, int n, int n_col, const int* col,
                      const int* prow, const int* srow, double* valmax_row, double* valmax_col,
                      const std::complex<double>* val);

// Threshold choice: up to max_attempts times, the marked active entry with
// the least product becomes the candidate; it is accepted when its magnitude
// reaches threshold times its row's or its column's largest magnitude, else
// it is unmarked (l_cand = 0) and the search repeats. When the attempts or
// the marked entries run out, the outputs hold the last candidate, which
// failed the test. At least one search is made; an empty active submatrix
// halts.
void markow_2_k(int k, int max_attempts, const int* nnz_row, const int* nnz_col, int& pos_piv,
                int& row_piv, int& col_piv, int n, int n_col, const int* col, const int* prow,
                const int* srow, int* l_cand, const double* valmax_row, const double* valmax_col,
                const double* val, double threshold);
void markow_2_k_c(int k, int max_attempts, const int* nnz_row, const int* nnz_col, int& pos_piv,
                  int& row_piv, int& col_piv, int n, int n_col, const int* col, const int* prow,
                  const int* srow, int* l_cand, const double* valmax_row, const double* valmax_col,
                  const std::complex<double>* val, double threshold);

// Exchanges rows k and r (row_perm, heads, tails, rhs and the entries' row
// numbers) and rebuilds the column lists.
void row_exch_k(int n, int n_col, int k, int r, int nnz, int* row_perm, int* row, const int* col,
                int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol, double* rhs);
void row_exch_k_c(int n, int n_col, int k, int r, int nnz, int* row_perm, int* row, const int* col,
                  int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol,
                  std::complex<double>* rhs);

// Exchanges columns k and c and rebuilds the row lists. The right-hand side
// is untouched: col_perm records the renumbering of the solution.
void col_exch_k(int n, int n_col, int k, int c, int nnz, int* col_perm, const int* row, int* col,
                int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol);

// Rebuilds every column list (scol, ecol, pcol) from the row lists, each
// column in increasing row order.
void knuth_makecols(int n, int n_col, const int* col, const int* prow, int* pcol, const int* srow,
                    int* scol, int* ecol);

// Rebuilds every row list (srow, erow, prow) from the column lists, each row
// in increasing column order.
void knuth_makerows(int n, int n_col, const int* row, int* prow, const int* pcol, int* srow,
                    const int* scol, int* erow);

#endif
