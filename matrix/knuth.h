// The sparse "knuth" form: an orthogonal linked list kept in parallel arrays,
// every stored entry linked into its row (by increasing column) and into its
// column (by increasing row).
//
// A matrix is three counts and nine arrays, passed separately and, unless a
// routine says otherwise, in this canonical order:
//   n_row, n_col  rows 0 .. n_row-1, columns 0 .. n_col-1
//   nnz           stored entries, at positions 0 .. nnz-1
//   val           value of each entry (complex in the _c twins)
//   row, col      row and column of each entry
//   prow, pcol    next entry of the same row / column, -1 after the last
//   srow, scol    first entry of each row / column, -1 when empty
//   erow, ecol    last entry of each row / column, -1 when empty
//
// Positions are stable handles: a new entry takes position nnz, nothing is
// ever moved or removed, and owners write val[pos] straight at the positions
// they recorded. The owner allocates every array and checks its capacities
// before each addition; these routines test neither capacities nor indices.
// Routines that never touch val serve the real and the complex form alike.
#ifndef KNUTH_H
#define KNUTH_H

#include <complex>

#include "enum1.h"

// Adds the entry (row_given, col_given) at position nnz and links it into its
// row and column lists; nnz grows by one. A duplicate halts.
void knuth_addentry(int n_row, int n_col, int& nnz, double* val, int* row, int* col, int* prow,
                    int* pcol, int* srow, int* scol, int* erow, int* ecol, int row_given,
                    int col_given, double value);
void knuth_addentry_c(int n_row, int n_col, int& nnz, std::complex<double>* val, int* row, int* col,
                      int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol,
                      int row_given, int col_given, std::complex<double> value);

// The halt of an entry added twice at (row_given, col_given), as the
// adding routine name reports it (long_report: with the row and column).
[[noreturn]] void knuth_duplicate_halt(const char* name, bool long_report, int row_given,
                                       int col_given);

// Empties the matrix: nnz = 0, every head and tail -1. Entry arrays are kept.
void knuth_zero(int n_row, int n_col, int& nnz, int* srow, int* scol, int* erow, int* ecol);

// Looks up (row_given, col_given) by walking the row. found is F when there is
// no such entry, and position then keeps its value.
void knuth_check_ij(int n_col, const int* col, const int* prow, const int* srow, int row_given,
                    int col_given, truefalse& found, int& position);

// B becomes a copy of A with the same positions.
void knuth_copy(int n_row, int n_col, int nnz, const double* val, const int* row, const int* col,
                const int* prow, const int* pcol, const int* srow, const int* scol, const int* erow,
                const int* ecol, int& n_row_b, int& n_col_b, int& nnz_b, double* val_b, int* row_b,
                int* col_b, int* prow_b, int* pcol_b, int* srow_b, int* scol_b, int* erow_b,
                int* ecol_b);
void knuth_copy_c(int n_row, int n_col, int nnz, const std::complex<double>* val, const int* row,
                  const int* col, const int* prow, const int* pcol, const int* srow,
                  const int* scol, const int* erow, const int* ecol, int& n_row_b, int& n_col_b,
                  int& nnz_b, std::complex<double>* val_b, int* row_b, int* col_b, int* prow_b,
                  int* pcol_b, int* srow_b, int* scol_b, int* erow_b, int* ecol_b);
// The pattern alone (used to restore an assembled pattern before reordering).
void knuth_copy_1(int n_row, int n_col, int nnz, const int* row, const int* col, const int* prow,
                  const int* pcol, const int* srow, const int* scol, const int* erow,
                  const int* ecol, int& n_row_b, int& n_col_b, int& nnz_b, int* row_b, int* col_b,
                  int* prow_b, int* pcol_b, int* srow_b, int* scol_b, int* erow_b, int* ecol_b);

// C = [A B], side by side. B comes without its erow. A's positions are kept,
// B's are shifted by A's nnz. Differing row counts halt.
void knuth_append_1(int n_row_a, int n_col_a, int nnz_a, const double* val_a, const int* row_a,
                    const int* col_a, const int* prow_a, const int* pcol_a, const int* srow_a,
                    const int* scol_a, const int* erow_a, const int* ecol_a, int n_row_b,
                    int n_col_b, int nnz_b, const double* val_b, const int* row_b, const int* col_b,
                    const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                    const int* ecol_b, int& n_row_c, int& n_col_c, int& nnz_c, double* val_c,
                    int* row_c, int* col_c, int* prow_c, int* pcol_c, int* srow_c, int* scol_c,
                    int* erow_c, int* ecol_c);
void knuth_append_1_c(int n_row_a, int n_col_a, int nnz_a, const std::complex<double>* val_a,
                      const int* row_a, const int* col_a, const int* prow_a, const int* pcol_a,
                      const int* srow_a, const int* scol_a, const int* erow_a, const int* ecol_a,
                      int n_row_b, int n_col_b, int nnz_b, const std::complex<double>* val_b,
                      const int* row_b, const int* col_b, const int* prow_b, const int* pcol_b,
                      const int* srow_b, const int* scol_b, const int* ecol_b, int& n_row_c,
                      int& n_col_c, int& nnz_c, std::complex<double>* val_c, int* row_c, int* col_c,
                      int* prow_c, int* pcol_c, int* srow_c, int* scol_c, int* erow_c, int* ecol_c);

// C = A above B. B comes without its ecol. Differing column counts halt.
void knuth_append_2(int n_row_a, int n_col_a, int nnz_a, const double* val_a, const int* row_a,
                    const int* col_a, const int* prow_a, const int* pcol_a, const int* srow_a,
                    const int* scol_a, const int* erow_a, const int* ecol_a, int n_row_b,
                    int n_col_b, int nnz_b, const double* val_b, const int* row_b, const int* col_b,
                    const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                    const int* erow_b, int& n_row_c, int& n_col_c, int& nnz_c, double* val_c,
                    int* row_c, int* col_c, int* prow_c, int* pcol_c, int* srow_c, int* scol_c,
                    int* erow_c, int* ecol_c);
void knuth_append_2_c(int n_row_a, int n_col_a, int nnz_a, const std::complex<double>* val_a,
                      const int* row_a, const int* col_a, const int* prow_a, const int* pcol_a,
                      const int* srow_a, const int* scol_a, const int* erow_a, const int* ecol_a,
                      int n_row_b, int n_col_b, int nnz_b, const std::complex<double>* val_b,
                      const int* row_b, const int* col_b, const int* prow_b, const int* pcol_b,
                      const int* srow_b, const int* scol_b, const int* erow_b, int& n_row_c,
                      int& n_col_c, int& nnz_c, std::complex<double>* val_c, int* row_c, int* col_c,
                      int* prow_c, int* pcol_c, int* srow_c, int* scol_c, int* erow_c, int* ecol_c);

// In place: A itself becomes [A B] (1a) or A above B (2a). A's arrays must
// have room for both.
void knuth_append_1a(int& n_row_a, int& n_col_a, int& nnz_a, double* val_a, int* row_a, int* col_a,
                     int* prow_a, int* pcol_a, int* srow_a, int* scol_a, int* erow_a, int* ecol_a,
                     int n_row_b, int n_col_b, int nnz_b, const double* val_b, const int* row_b,
                     const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                     const int* scol_b, const int* ecol_b);
void knuth_append_1a_c(int& n_row_a, int& n_col_a, int& nnz_a, std::complex<double>* val_a,
                       int* row_a, int* col_a, int* prow_a, int* pcol_a, int* srow_a, int* scol_a,
                       int* erow_a, int* ecol_a, int n_row_b, int n_col_b, int nnz_b,
                       const std::complex<double>* val_b, const int* row_b, const int* col_b,
                       const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                       const int* ecol_b);
void knuth_append_2a(int& n_row_a, int& n_col_a, int& nnz_a, double* val_a, int* row_a, int* col_a,
                     int* prow_a, int* pcol_a, int* srow_a, int* scol_a, int* erow_a, int* ecol_a,
                     int n_row_b, int n_col_b, int nnz_b, const double* val_b, const int* row_b,
                     const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                     const int* scol_b, const int* erow_b);
void knuth_append_2a_c(int& n_row_a, int& n_col_a, int& nnz_a, std::complex<double>* val_a,
                       int* row_a, int* col_a, int* prow_a, int* pcol_a, int* srow_a, int* scol_a,
                       int* erow_a, int* ecol_a, int n_row_b, int n_col_b, int nnz_b,
                       const std::complex<double>* val_b, const int* row_b, const int* col_b,
                       const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                       const int* erow_b);

// Appends m empty rows (n_row, srow, erow) or columns (n_col, scol, ecol):
// head and tail n .. n+m-1 become -1, then n grows by m.
void knuth_append_zero(int& n, int* head, int* tail, int m);

// Copies source[0 .. m-1] to destination[n .. n+m-1] and adds m to n; m <= 0
// does nothing.
void append_vector(int& n, int m, double* destination, const double* source);
void append_vector_c(int& n, int m, std::complex<double>* destination,
                     const std::complex<double>* source);

// Halts with a report naming message when the form is not well formed:
// counts of ends, tails, head/tail pairs, order along each list, the row
// and column of each entry against the lists it is linked into, and the
// agreement of the row lists with the column lists.
void check_knuth(int n_row, int n_col, int nnz, const int* row, const int* col, const int* prow,
                 const int* pcol, const int* srow, const int* scol, const int* erow,
                 const int* ecol, const char* message);

// Halts at the first row whose element of per_row is -1 (the caller keeps
// there, for instance, the position of the row's diagonal entry). The third
// argument is not read.
void check_diag_knuth(int n_row, int n_col, const int* unused, const int* per_row);

#endif
