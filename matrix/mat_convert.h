// Conversions between the knuth form (knuth.h), dense row-pointer matrices
// (dense.h) and the compressed sparse column form.
//
// Column-compressed form, indices from 0: cc_cn holds n_col+1 column starts
// (cc_cn[0] = 0, column j at positions cc_cn[j] .. cc_cn[j+1]-1);
// cc_row_index and cc_val hold each entry's row and value, column after
// column, each column in its list order. The caller allocates every array.
//
// A true listing switch also writes the result to a fixed file name in the
// working directory ("mat_ij.dat", "mat_cc.dat", "mat_cc_map.dat",
// "mat_knuth.dat"), replacing an earlier one; a file that cannot be created
// gets a warning line and the conversion goes on.
#ifndef MAT_CONVERT_H
#define MAT_CONVERT_H

#include <complex>

#include "enum1.h"

// Fills the leading n_row x n_col block of a (capacity m_row x m_col) from
// the knuth form, zeros elsewhere in the block. Halts when the block exceeds
// the capacity or an entry lies outside the block.
void knuth_to_ij(int n_row, int n_col, int m_row, int m_col, double** a, const double* val,
                 const int* row, const int* col, const int* prow, const int* srow,
                 truefalse write_file);
void knuth_to_ij_c(int n_row, int n_col, int m_row, int m_col, std::complex<double>** a,
                   const std::complex<double>* val, const int* row, const int* col, const int* prow,
                   const int* srow, truefalse write_file);

// Column-compressed form with values; nnz = entries placed = cc_cn[n_col].
void knuth_to_col_compressed(int n_row, int n_col, const double* val, const int* row,
                             const int* pcol, const int* scol, int& nnz, int* cc_cn,
                             int* cc_row_index, double* cc_val, truefalse write_file);
void knuth_to_col_compressed_c(int n_row, int n_col, const std::complex<double>* val,
                               const int* row, const int* pcol, const int* scol, int& nnz,
                               int* cc_cn, int* cc_row_index, std::complex<double>* cc_val,
                               truefalse write_file);
// The pattern alone, with map_knuth_to_cc[k] = the compressed position of
// knuth entry k (entries no column reaches keep their old map value).
void knuth_to_col_compressed_1(int n_row, int n_col, const int* row, const int* pcol,
                               const int* scol, int& nnz, int* cc_cn, int* cc_row_index,
                               int* map_knuth_to_cc, truefalse write_file);

// Dense to knuth form: every element not equal to 0.0 (a NaN included)
// becomes an entry, in row-major order. Halts when n_row exceeds m_row or
// n_col exceeds m_col; only these dimensions are tested.
void ij_to_knuth(const int& n_row, const int& n_col, int m_row, int m_col, double** a, int& nnz,
                 double* val, int* row, int* col, int* prow, int* pcol, int* srow, int* scol,
                 int* erow, int* ecol, truefalse listing);
void ij_to_knuth_c(const int& n_row, const int& n_col, int m_row, int m_col,
                   std::complex<double>** a, int& nnz, std::complex<double>* val, int* row,
                   int* col, int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol,
                   truefalse listing);

#endif
