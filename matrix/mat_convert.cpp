/*
 * Converts sparse matrices held as linked entries to dense or column-compressed form, and builds
 * the linked form from a dense matrix. An entry is an index into val, row and col; srow and scol
 * give the first entry of a row or column, prow and pcol the next one, and -1 ends a chain. Real
 * and complex variants share templates that differ only in the value type. Results go into the
 * caller's arrays first and the optional listing is printed from them, so a listing that cannot be
 * opened leaves the conversion complete.
 */
#include "mat_convert.h"

#include <iomanip>
#include <iostream>
#include <string>

#include "halt.h"
#include "listing_file.h"
#include "written_files.h"

namespace {

using cplx = std::complex<double>;

// Reports a dimension above its capacity and ends the run. Adding 1 to what skips its first
// letter, so "n_row" shows its limit as "m_row". Callers index their arrays right afterwards and
// so rely on halt_run not returning.
void too_large(const char* name, const char* what, int n, int m) {
  std::cout << name << ": " << what << " too large.\n";
  std::cout << "  " << what << " = " << n << ", m" << (what + 1) << " = " << m << "\n";
  std::cout << "  Halting...\n";
  halt_run();
}

// Clears the block, then follows each row's chain from srow through prow. A value is stored at the
// row and column recorded in its entry, not at the loop's r; if two entries name the same place,
// the one visited later wins.
template <typename V>
void to_dense(const char* name, int n_row, int n_col, int m_row, int m_col, V** a, const V* val,
              const int* row, const int* col, const int* prow, const int* srow,
              truefalse write_file) {
  if (n_row > m_row) too_large(name, "n_row", n_row, m_row);
  if (n_col > m_col) too_large(name, "n_col", n_col, m_col);
  if (n_row >= 1 && n_col >= 1) {
    for (int i = 0; i < n_row; ++i)
      for (int j = 0; j < n_col; ++j) a[i][j] = V(0.0);
  }
  for (int r = 0; r < n_row; ++r) {
    int k = srow[r];
    // Counting visits ends the walk even if the links form a ring: with n_col = 3, at most 4
    // entries are taken from one chain.
    for (int visited = 0; k != -1 && visited <= n_col; ++visited) {
      // A corrupted form must not write outside the caller's block.
      if (row[k] < 0 || row[k] >= n_row || col[k] < 0 || col[k] >= n_col) {
        std::cout << name << ": entry " << k << " at row " << row[k] << ", col " << col[k]
                  << " lies outside the matrix.\n";
        std::cout << "  Halting...\n";
        halt_run();
      }
      a[row[k]][col[k]] = val[k];
      k = prow[k];
    }
  }
  if (write_file != T) return;
  std::ofstream out;
  if (!open_listing(out, name, "mat_ij.dat")) return;
  out << "n_row = " << n_row << ", n_col = " << n_col << "\n";
  out << "i,j,a[i][j]:\n";
  for (int i = 0; i < n_row; ++i) {
    for (int j = 0; j < n_col; ++j) out << i << "  " << j << "  " << a[i][j] << "\n";
    out << "\n";
  }
  close_dump_file(out, "mat_ij.dat");
}

// The column walk shared by the three compressed conversions; place(k, p)
// is told that knuth entry k went to compressed position p.
template <typename Place>
void walk_columns(int n_row, int n_col, const int* row, const int* pcol, const int* scol, int& nnz,
                  int* cc_cn, int* cc_row_index, Place place) {
  nnz = 0;
  cc_cn[0] = 0;
  for (int j = 0; j < n_col; ++j) {
    int k = scol[j];
    for (int visited = 0; k != -1 && visited <= n_row; ++visited) {
      cc_row_index[nnz] = row[k];
      // place runs before nnz moves on, so it gets the position whose row index was just stored.
      place(k, nnz);
      ++nnz;
      k = pcol[k];
    }
    // The end of column j is also the start of the next, so an empty column repeats a start:
    // columns of 2, 0 and 1 entries give cc_cn = 0, 2, 2, 3.
    cc_cn[j + 1] = nnz;
  }
}

void write_cc_starts(std::ostream& out, int n_col, const int* cc_cn) {
  out << "n_col = " << n_col << "\n";
  out << "cc_cn:\n";
  for (int i = 0; i <= n_col; ++i) out << std::setw(3) << i << " " << cc_cn[i] << "\n";
  out << "\n";
}

template <typename V>
void to_col_compressed(const char* name, int n_row, int n_col, const V* val, const int* row,
                       const int* pcol, const int* scol, int& nnz, int* cc_cn, int* cc_row_index,
                       V* cc_val, truefalse write_file) {
  walk_columns(n_row, n_col, row, pcol, scol, nnz, cc_cn, cc_row_index,
               [&](int k, int p) { cc_val[p] = val[k]; });
  if (write_file != T) return;
  std::ofstream out;
  if (!open_listing(out, name, "mat_cc.dat")) return;
  out << std::scientific << std::setprecision(4);
  write_cc_starts(out, n_col, cc_cn);
  out << "cc_row_index and cc_val:\n";
  for (int i = 0; i < nnz; ++i) {
    out << std::setw(3) << i << " " << std::setw(3) << cc_row_index[i] << " " << std::setw(11)
        << cc_val[i] << "\n";
  }
  close_dump_file(out, "mat_cc.dat");
}

// Builds both sets of chains in one pass. For the rows (5, 0) and (7, 8) the entries are 0 = 5, 1
// = 7 and 2 = 8, with srow = 0, 1 and prow = -1, 2, -1 along the rows, scol = 0, 2 and pcol = 1,
// -1, -1 down the columns, and tails erow = 0, 2 and ecol = 1, 2. The entry arrays need room for
// as many entries as the block has nonzero elements.
template <typename V>
void to_knuth(const char* name, int n_row, int n_col, int m_row, int m_col, V** a, int& nnz, V* val,
              int* row, int* col, int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol,
              truefalse listing) {
  if (n_row > m_row) too_large(name, "n_row", n_row, m_row);
  if (n_col > m_col) too_large(name, "n_col", n_col, m_col);
  nnz = 0;
  // The tests on srow and scol below take -1 to mean that no entry has been seen yet; rows and
  // columns of zeros keep it in head and tail alike.
  for (int i = 0; i < n_row; ++i) srow[i] = erow[i] = -1;
  for (int j = 0; j < n_col; ++j) scol[j] = ecol[j] = -1;
  // Elements arrive in row-major order, so each new entry is the last of its
  // row and of its column; erow and ecol serve as the running tails.
  for (int i = 0; i < n_row; ++i) {
    for (int j = 0; j < n_col; ++j) {
      const V v = a[i][j];
      if (v == V(0.0)) continue;  // exact zeros of either sign; a NaN is kept
      const int e = nnz;
      val[e] = v;
      row[e] = i;
      col[e] = j;
      prow[e] = -1;
      pcol[e] = -1;
      if (srow[i] == -1) {
        srow[i] = e;
      } else {
        // The old tail is linked to e before erow[i] moves on to e; the other order would make e
        // its own successor.
        prow[erow[i]] = e;
      }
      erow[i] = e;
      if (scol[j] == -1) {
        scol[j] = e;
      } else {
        pcol[ecol[j]] = e;
      }
      ecol[j] = e;
      ++nnz;
    }
  }
  if (listing != T) return;
  std::ofstream out;
  if (!open_listing(out, name, "mat_knuth.dat")) return;
  write_knuth_listing(out, true, n_row, n_col, nnz, val, row, col, srow, scol, prow, pcol, erow,
                      ecol);
  close_dump_file(out, "mat_knuth.dat");
}

}  // namespace

bool open_listing(std::ofstream& out, const char* routine, const char* file_name,
                  const input_registry* inputs) {
  // The check has to come before the open, because opening with trunc already empties an existing
  // file.
  check_written_file(inputs, "dump file", file_name);
  out.open(file_name, std::ios::out | std::ios::trunc);
  if (out) return true;
  std::cout << routine << ": warning: cannot open file " << file_name
            << " for writing; nothing written.\n";
  return false;
}

void knuth_to_ij(int n_row, int n_col, int m_row, int m_col, double** a, const double* val,
                 const int* row, const int* col, const int* prow, const int* srow,
                 truefalse write_file) {
  to_dense("knuth_to_ij", n_row, n_col, m_row, m_col, a, val, row, col, prow, srow, write_file);
}

void knuth_to_ij_c(int n_row, int n_col, int m_row, int m_col, cplx** a, const cplx* val,
                   const int* row, const int* col, const int* prow, const int* srow,
                   truefalse write_file) {
  to_dense("knuth_to_ij_c", n_row, n_col, m_row, m_col, a, val, row, col, prow, srow, write_file);
}

void knuth_to_col_compressed(int n_row, int n_col, const double* val, const int* row,
                             const int* pcol, const int* scol, int& nnz, int* cc_cn,
                             int* cc_row_index, double* cc_val, truefalse write_file) {
  to_col_compressed("knuth_to_col_compressed", n_row, n_col, val, row, pcol, scol, nnz, cc_cn,
                    cc_row_index, cc_val, write_file);
}

void knuth_to_col_compressed_c(int n_row, int n_col, const cplx* val, const int* row,
                               const int* pcol, const int* scol, int& nnz, int* cc_cn,
                               int* cc_row_index, cplx* cc_val, truefalse write_file) {
  to_col_compressed("knuth_to_col_compressed_c", n_row, n_col, val, row, pcol, scol, nnz, cc_cn,
                    cc_row_index, cc_val, write_file);
}

void knuth_to_col_compressed_1(int n_row, int n_col, const int* row, const int* pcol,
                               const int* scol, int& nnz, int* cc_cn, int* cc_row_index,
                               int* map_knuth_to_cc, truefalse write_file) {
  // The map lets a caller place new values for the same pattern without another walk, as
  // cc_val[map_knuth_to_cc[k]] = val[k].
  walk_columns(n_row, n_col, row, pcol, scol, nnz, cc_cn, cc_row_index,
               [&](int k, int p) { map_knuth_to_cc[k] = p; });
  if (write_file != T) return;
  std::ofstream out;
  if (!open_listing(out, "knuth_to_col_compressed_1", "mat_cc_map.dat")) return;
  write_cc_starts(out, n_col, cc_cn);
  out << "cc_row_index:\n";
  for (int i = 0; i < nnz; ++i)
    out << std::setw(3) << i << " " << std::setw(3) << cc_row_index[i] << "\n";
  out << "map_knuth_to_cc:\n";
  for (int i = 0; i < nnz; ++i)
    out << std::setw(3) << i << " " << std::setw(3) << map_knuth_to_cc[i] << "\n";
  close_dump_file(out, "mat_cc_map.dat");
}

void ij_to_knuth(const int& n_row, const int& n_col, int m_row, int m_col, double** a, int& nnz,
                 double* val, int* row, int* col, int* prow, int* pcol, int* srow, int* scol,
                 int* erow, int* ecol, truefalse listing) {
  // to_knuth takes the dimensions by value, so its writes to nnz cannot change the loop bounds
  // even if the caller's n_row and nnz are one variable.
  to_knuth("ij_to_knuth", n_row, n_col, m_row, m_col, a, nnz, val, row, col, prow, pcol, srow, scol,
           erow, ecol, listing);
}

void ij_to_knuth_c(const int& n_row, const int& n_col, int m_row, int m_col, cplx** a, int& nnz,
                   cplx* val, int* row, int* col, int* prow, int* pcol, int* srow, int* scol,
                   int* erow, int* ecol, truefalse listing) {
  to_knuth("ij_to_knuth_c", n_row, n_col, m_row, m_col, a, nnz, val, row, col, prow, pcol, srow,
           scol, erow, ecol, listing);
}
