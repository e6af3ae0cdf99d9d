// A sparse matrix in knuth form: counts, capacities, values and the index
// arrays that link every entry into its row and its column. The KCL,
// element-equation, AC and x pattern matrices and the stacked systems of
// mat_class are all of this one type, so that sizing, filling, stacking,
// checking and dumping are written once.
#ifndef SPARSE_MATRIX_H
#define SPARSE_MATRIX_H

#include <vector>

template <typename V>
struct sparse_matrix {
  int nnz = 0;                // entries in use: nnz_m, nnz_kcl, nnz_ebce, nnz_gbce, x_nnz_m, ...
  int nrow = 0;               // rows in use: nrow_m, nrow_kcl, nrow_ebce, x_nrow_m, ...
  int ncol = 0;               // columns in use: ncol_m, ncol_kcl, ncol_ebce, x_ncol_m, ...
  int mnz = 0;                // entry capacity: mnz_m, mnz_kcl, mnz_ebce, mnz_gbce, x_mnz_m, ...
  int mrow = 0;               // row capacity where kept: mrow_m, mrow_kcl, mrow_ebce, x_mrow_m, ...
  int mcol = 0;               // column capacity where kept: mcol_m, mcol_ebce, mcol_gbce
  std::vector<V> val;         // [mnz] values: val_m, val_kcl, val_ebce, x_val_m, ...
  std::vector<int> row, col;  // [mnz] row and column of each entry: row_m, col_m, ...
  std::vector<int> prow, pcol;  // [mnz] next entry of the same row / column, -1 none
  std::vector<int> srow, erow;  // [rows] first and last entry of each row, -1 none
  std::vector<int> scol, ecol;  // [columns] first and last entry of each column, -1 none
};

#endif
