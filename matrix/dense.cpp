/*
 * Inverts matrices, solves linear systems and forms products for small dense matrices, along two
 * separate routes. The row-pointer functions are thin wrappers: each picks the real or complex
 * instance of a template above and passes its arguments on, most with the name that its messages
 * print. There a system is solved by copying the matrix, inverting the copy and multiplying by the
 * right-hand side, and a singular matrix halts the run. The Crout functions work on one contiguous
 * array of doubles instead, need the factorization done before the solve, and report a zero
 * diagonal by returning -1.
 */
#include "dense.h"

#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include "halt.h"

namespace {

using cplx = std::complex<double>;

double magnitude(double v) {
  return std::fabs(v);
}
double magnitude(const cplx& v) {
  return std::abs(v);
}

// Each step takes the largest entry left as pivot, swaps its row onto the diagonal and clears its
// column in all other rows. After the swap, row icol and column icol are both used up, so one mark
// per index serves both: -1 is free, 0 is taken.
template <typename V>
void gauss_jordan(const char* name, int n, V** a, int* pivot_col, int* pivot_row, int* pivot_flag,
                  const dense_column_names* names = nullptr) {
  const std::string singular = std::string(name) + ": singular matrix. Halting..\n";
  if (n < 1) return;
  for (int j = 0; j < n; ++j) pivot_flag[j] = -1;
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    int irow = -1;
    int icol = -1;
    for (int j = 0; j < n; ++j) {
      if (pivot_flag[j] == 0) continue;
      for (int k = 0; k < n; ++k) {
        if (pivot_flag[k] == -1) {
          // >= lets a zero entry be chosen when nothing larger exists; a NaN
          // fails the comparison and is never chosen.
          if (magnitude(a[j][k]) >= big) {
            big = magnitude(a[j][k]);
            irow = j;
            icol = k;
          }
        } else if (pivot_flag[k] > 0) {
          halt_run(singular);
        }
      }
    }
    // Every remaining candidate was NaN: there is no pivot to take.
    if (irow == -1) halt_run(singular);
    ++pivot_flag[icol];
    if (irow != icol) {
      for (int l = 0; l < n; ++l) std::swap(a[irow][l], a[icol][l]);
    }
    pivot_row[i] = irow;
    pivot_col[i] = icol;
    // NaN candidates were passed over in the search, so a zero here means that no nonzero number
    // was left to choose.
    if (magnitude(a[icol][icol]) == 0.0) {
      // The largest candidate left is zero: column icol (and every other
      // column left) has nothing to pivot on.
      std::cout << singular;
      // An empty std::function throws when called, hence the second test. Only rows have been
      // swapped so far, so icol is still the caller's column number.
      const std::string label = names != nullptr && *names ? (*names)(icol) : std::string();
      if (!label.empty())
        std::cout << name << ": the pivot that failed is that of " << label << "\n";
      halt_run();
    }
    const V pivinv = V(1.0) / a[icol][icol];
    // The inverse grows in the space of the column being cleared. With 1 stored before the
    // scaling, a pivot of 4 leaves 0.25 here; pivinv must be taken first, as this line overwrites
    // the pivot.
    a[icol][icol] = V(1.0);
    for (int l = 0; l < n; ++l) a[icol][l] *= pivinv;
    for (int ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      const V d = a[ll][icol];
      // The factor is saved in d before the entry is zeroed, so the loop leaves -d * pivinv here,
      // the inverse's entry, rather than a plain zero.
      a[ll][icol] = V(0.0);
      for (int l = 0; l < n; ++l) a[ll][l] -= a[icol][l] * d;
    }
  }
  // Row swaps made on the matrix become column swaps of its inverse, undone last to first. For
  // rows (0, 2) and (4, 0), step 0 swaps the rows and elimination gives (0.25, 0) and (0, 0.5);
  // swapping the columns yields the true inverse, (0, 0.25) and (0.5, 0).
  for (int l = n - 1; l >= 0; --l) {
    if (pivot_row[l] == pivot_col[l]) continue;
    for (int k = 0; k < n; ++k) std::swap(a[k][pivot_row[l]], a[k][pivot_col[l]]);
  }
}

// x must not overlap b, since every row's sum reads all of b after earlier elements of x are
// written.
template <typename V>
void solve(const char* name, int n, V** a, V** a_inv, const V* b, V* x, int* pivot_col,
           int* pivot_row, int* pivot_flag, const dense_column_names* names = nullptr) {
  if (n < 1) return;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a_inv[i][j] = a[i][j];
  gauss_jordan(name, n, a_inv, pivot_col, pivot_row, pivot_flag, names);
  for (int i = 0; i < n; ++i) {
    V sum = V(0.0);
    for (int j = 0; j < n; ++j) sum += a_inv[i][j] * b[j];
    x[i] = sum;
  }
}

// c must share no storage with a or b, whose entries are still read after the first results are
// stored.
template <typename V>
void multiply(const char* name, int nrow_a, int ncol_a, int nrow_b, int ncol_b, V** a, V** b,
              V** c) {
  if (ncol_a != nrow_b) halt_run(std::string(name) + ": ncol_a != nrow_b. Halting...\n");
  for (int i = 0; i < nrow_a; ++i) {
    for (int k = 0; k < ncol_b; ++k) {
      V sum = V(0.0);
      for (int j = 0; j < ncol_a; ++j) sum += a[i][j] * b[j][k];
      c[i][k] = sum;
    }
  }
}

template <typename V>
void multiply_vector(int n, V** a, const V* x, V* y) {
  for (int i = 0; i < n; ++i) {
    V sum = V(0.0);
    for (int j = 0; j < n; ++j) sum += a[i][j] * x[j];
    y[i] = sum;
  }
}

template <typename V>
void rhs_of(const char* name, int nrow, int ncol, int mrow, int mcol, V** a, const V* x, V* b) {
  if (nrow > mrow) {
    std::cout << name << ": nrow too large.\n";
    std::cout << "  nrow = " << nrow << ", mrow = " << mrow << "\n";
    std::cout << "  Halting...\n";
    halt_run();
  }
  if (ncol > mcol) {
    std::cout << name << ": ncol too large.\n";
    std::cout << "  ncol = " << ncol << ", mcol = " << mcol << "\n";
    std::cout << "  Halting...\n";
    halt_run();
  }
  for (int i = 0; i < nrow; ++i) {
    V sum = V(0.0);
    for (int j = 0; j < ncol; ++j) sum += a[i][j] * x[j];
    b[i] = sum;
  }
}

}  // namespace

void invrs(int n, double** a, int* pivot_col, int* pivot_row, int* pivot_flag) {
  gauss_jordan("invrs", n, a, pivot_col, pivot_row, pivot_flag);
}

void invrs_c(int n, cplx** a, int* pivot_col, int* pivot_row, int* pivot_flag) {
  gauss_jordan("invrs_c", n, a, pivot_col, pivot_row, pivot_flag);
}

// Failures are reported under the name "invrs", the inversion step, not under this function's
// name.
void mat_solve(int n, double** a, double** a_inv, const double* b, double* x, int* pivot_col,
               int* pivot_row, int* pivot_flag) {
  solve("invrs", n, a, a_inv, b, x, pivot_col, pivot_row, pivot_flag);
}

void mat_solve(int n, double** a, double** a_inv, const double* b, double* x, int* pivot_col,
               int* pivot_row, int* pivot_flag, const dense_column_names& names) {
  solve("invrs", n, a, a_inv, b, x, pivot_col, pivot_row, pivot_flag, &names);
}

void mat_solve_c(int n, cplx** a, cplx** a_inv, const cplx* b, cplx* x, int* pivot_col,
                 int* pivot_row, int* pivot_flag) {
  solve("invrs_c", n, a, a_inv, b, x, pivot_col, pivot_row, pivot_flag);
}

void mat_mult(int nrow_a, int ncol_a, int nrow_b, int ncol_b, double** a, double** b, double** c) {
  multiply("mat_mult", nrow_a, ncol_a, nrow_b, ncol_b, a, b, c);
}

void mat_mult_c(int nrow_a, int ncol_a, int nrow_b, int ncol_b, cplx** a, cplx** b, cplx** c) {
  multiply("mat_mult_c", nrow_a, ncol_a, nrow_b, ncol_b, a, b, c);
}

void mat_mult_1(int n, double** a, const double* x, double* y) {
  multiply_vector(n, a, x, y);
}

void mat_mult_1_c(int n, cplx** a, const cplx* x, cplx* y) {
  multiply_vector(n, a, x, y);
}

void generate_rhs(int nrow, int ncol, int mrow, int mcol, double** a, const double* x, double* b) {
  rhs_of("generate_rhs", nrow, ncol, mrow, mcol, a, x, b);
}

void generate_rhs_c(int nrow, int ncol, int mrow, int mcol, cplx** a, const cplx* x, cplx* b) {
  rhs_of("generate_rhs_c", nrow, ncol, mrow, mcol, a, x, b);
}

// Step k finishes column k of L, then row k of U, using only the earlier columns and rows. The
// array {4, 2, 2, 3} with n = 2 becomes {4, 0.5, 2, 2}: 2 / 4 = 0.5, then 3 - 2 * 0.5 = 2. On -1
// the array is left partly factored.
int Crout_LU_Decomposition(double* a, int n) {
  for (int k = 0; k < n; ++k) {
    for (int i = k; i < n; ++i) {
      double* p_row = a + i * n;
      for (int p = 0; p < k; ++p) p_row[k] -= p_row[p] * a[p * n + k];
    }
    double* p_k = a + k * n;
    if (p_k[k] == 0.0) return -1;
    for (int j = k + 1; j < n; ++j) {
      for (int p = 0; p < k; ++p) p_k[j] -= p_k[p] * a[p * n + j];
      p_k[j] /= p_k[k];
    }
  }
  return 0;
}

int Crout_LU_Solve(const double* lu, const double* b, double* x, int n) {
  if (Lower_Triangular_Solve(lu, b, x, n) < 0) return -1;
  // x holds the forward result and is overwritten from the end. Its last element is already final
  // because U has a unit diagonal, so the loop starts at n - 2.
  for (int k = n - 2; k >= 0; --k) {
    const double* p_k = lu + k * n;
    for (int i = k + 1; i < n; ++i) x[k] -= p_k[i] * x[i];
  }
  return 0;
}

// b[k] is read before x[k] is written and not needed again, so b and x may be the same array. On
// -1 the elements before the zero diagonal have already been written.
int Lower_Triangular_Solve(const double* l, const double* b, double* x, int n) {
  for (int k = 0; k < n; ++k) {
    const double* p_k = l + k * n;
    if (p_k[k] == 0.0) return -1;
    double sum = b[k];
    for (int i = 0; i < k; ++i) sum -= x[i] * p_k[i];
    x[k] = sum / p_k[k];
  }
  return 0;
}

void Unit_Upper_Triangular_Solve(const double* u, const double* b, double* x, int n) {
  // An empty system has no last row to start from.
  if (n < 1) return;
  x[n - 1] = b[n - 1];
  for (int k = n - 2; k >= 0; --k) {
    double sum = b[k];
    const double* p_k = u + k * n;
    for (int i = k + 1; i < n; ++i) sum -= x[i] * p_k[i];
    x[k] = sum;
  }
}
