// Dense linear algebra for small systems.
//
// A row-pointer matrix is an array of row pointers, row i a contiguous array
// of values; element (i, j) is a[i][j], indices from 0. The contiguous form
// of the Crout family is one row-major array of n*n doubles. Routines touch
// only the leading block their sizes describe; the caller owns every matrix,
// vector and work array, and nothing here allocates.
#ifndef DENSE_H
#define DENSE_H

#include <complex>
#include <functional>
#include <string>

// What column j of a dense system stands for, for the line a singular
// matrix adds after its message; an empty text adds none.
using dense_column_names = std::function<std::string(int)>;

// In-place inverse by Gauss-Jordan elimination with full pivoting. The three
// int work arrays of n hold, on return, the pivot columns and rows of each
// step and the per-column pivot marks. A zero pivot, a column taken twice or
// a step that finds no usable (non-NaN) candidate halts as singular.
void invrs(int n, double** a, int* pivot_col, int* pivot_row, int* pivot_flag);
void invrs_c(int n, std::complex<double>** a, int* pivot_col, int* pivot_row, int* pivot_flag);

// x = inverse(a) b, the inverse built in a_inv; a and b are not changed.
void mat_solve(int n, double** a, double** a_inv, const double* b, double* x, int* pivot_col,
               int* pivot_row, int* pivot_flag);
// As above; a zero pivot adds "invrs: the pivot that failed is that of
// <names(j)>" after its message, j the column left without a pivot.
void mat_solve(int n, double** a, double** a_inv, const double* b, double* x, int* pivot_col,
               int* pivot_row, int* pivot_flag, const dense_column_names& names);
void mat_solve_c(int n, std::complex<double>** a, std::complex<double>** a_inv,
                 const std::complex<double>* b, std::complex<double>* x, int* pivot_col,
                 int* pivot_row, int* pivot_flag);

// c = a b (nrow_a x ncol_b); halts when ncol_a differs from nrow_b.
void mat_mult(int nrow_a, int ncol_a, int nrow_b, int ncol_b, double** a, double** b, double** c);
void mat_mult_c(int nrow_a, int ncol_a, int nrow_b, int ncol_b, std::complex<double>** a,
                std::complex<double>** b, std::complex<double>** c);

// y = a x for an n x n matrix.
void mat_mult_1(int n, double** a, const double* x, double* y);
void mat_mult_1_c(int n, std::complex<double>** a, const std::complex<double>* x,
                  std::complex<double>* y);

// b = a x over the nrow x ncol block of a matrix of capacity mrow x mcol: the
// right-hand side that belongs to the chosen solution x.
void generate_rhs(int nrow, int ncol, int mrow, int mcol, double** a, const double* x, double* b);
void generate_rhs_c(int nrow, int ncol, int mrow, int mcol, std::complex<double>** a,
                    const std::complex<double>* x, std::complex<double>* b);

// Crout LU without pivoting, in place: L (with its diagonal) in the lower
// triangle, U (unit diagonal, not stored) in the strict upper triangle.
// Returns -1 on an exactly zero diagonal, else 0.
int Crout_LU_Decomposition(double* a, int n);
// Solves L U x = b with the factors above; -1 on a zero diagonal, else 0.
int Crout_LU_Solve(const double* lu, const double* b, double* x, int n);
// Forward substitution with a lower triangular l; -1 on a zero diagonal.
int Lower_Triangular_Solve(const double* l, const double* b, double* x, int n);
// Back substitution with the strict upper triangle of u and a unit diagonal.
void Unit_Upper_Triangular_Solve(const double* u, const double* b, double* x, int n);

#endif
