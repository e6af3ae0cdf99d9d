#include "markowitz.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

#include "entry_units.h"
#include "halt.h"

namespace {

using cplx = std::complex<double>;

double magnitude(double v) {
  return std::fabs(v);
}
double magnitude(const cplx& v) {
  return std::abs(v);
}

// Products are formed in 64 bits: with rows and columns of up to 2^31
// entries an int product could overflow.
long long markowitz_product(int count_row, int count_col) {
  return static_cast<long long>(count_row - 1) * static_cast<long long>(count_col - 1);
}

// Any active entry must be choosable, so the search starts above every
// possible product.
const long long no_product = std::numeric_limits<long long>::max();

[[noreturn]] void no_active_entry(const char* name, int k) {
  std::cout << name << ": no active entry at step k = " << k << "\n";
  std::cout << "  Singular matrix? Halting...\n";
  halt_run();
}

// The units of the threshold count's slow reading, kept from call to call
// so that a step allocates nothing once the largest system has been seen.
// The count is not reentrant and the kit runs on one thread per run; one
// per thread keeps a second one safe all the same.
entry_units& threshold_units() {
  thread_local entry_units units;
  return units;
}

template <typename V>
void count_threshold(const char* name, int k, int* nnz_row, int* nnz_col, int n, int n_col,
                     const int* col, const int* prow, const int* srow, double* valmax_row,
                     double* valmax_col, const V* val) {
  if (k >= n) return;
  for (int i = k; i < n; ++i) {
    nnz_row[i] = nnz_col[i] = 0;
    valmax_row[i] = valmax_col[i] = 0.0;
  }
  // Each active entry by its row, column and magnitude, in list order.
  const auto each_active = [&](const auto& f) {
    for (int j = k; j < n; ++j) {
      int p = srow[j];
      for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
        if (col[p] >= k) f(j, col[p], magnitude(val[p]));
        p = prow[p];
      }
    }
  };
  // The step keeps nothing from the steps before it, so the units are those
  // of the active submatrix it is given. The first walk reads every entry
  // in the unit 1: it counts those above the bound and records each row's
  // and column's largest magnitude as it stands. Where no active entry lies
  // in (0, tiny_entry], that is the count: every largest magnitude is then
  // 0 or above the bound, so every unit is 1.
  bool units_one = true;
  each_active([&](int j, int c, double m) {
    if (m > valmax_row[j]) valmax_row[j] = m;
    if (c >= n) {
      units_one = false;
      return;
    }
    if (m > valmax_col[c]) valmax_col[c] = m;
    if (m > tiny_entry) {
      ++nnz_row[j];
      ++nnz_col[c];
    } else if (m > 0.0) {
      units_one = false;
    }
  });
  // Else the rows' largest magnitudes are those the units start from: the
  // units' walk of the columns and a count in them follow. A column past
  // the active submatrix (of a wider matrix) is left to this reading, so
  // its count is added to the caller's once.
  if (!units_one) {
    entry_units& units = threshold_units();
    const size_t first = static_cast<size_t>(k);
    units.measure_given_rows(
        n, n_col, [&](size_t r) { return r >= first ? valmax_row[r] : 0.0; }, each_active);
    for (int i = k; i < n; ++i) {
      nnz_row[i] = nnz_col[i] = 0;
      valmax_row[i] = valmax_col[i] = 0.0;
    }
    // The largest magnitudes are recorded as they stand, the way the choice
    // reads its candidate against them.
    each_active([&](int j, int c, double m) {
      if (!(units.read(m, j, c) > tiny_entry)) return;
      ++nnz_row[j];
      ++nnz_col[c];
      if (m > valmax_row[j]) valmax_row[j] = m;
      if (m > valmax_col[c]) valmax_col[c] = m;
    });
  }
  for (int i = k; i < n; ++i) {
    if (valmax_row[i] == 0.0) {
      std::cout << name << ": valmax_row=0. i_row=" << i << "\n";
      std::cout << "  Singular matrix? Halting...\n";
      halt_run();
    }
    if (valmax_col[i] == 0.0) {
      std::cout << name << ": valmax_col=0. i_col=" << i << "\n";
      std::cout << "  Singular matrix? Halting...\n";
      halt_run();
    }
  }
}

template <typename V>
void choose_threshold(const char* name, int k, int max_attempts, const int* nnz_row,
                      const int* nnz_col, int& pos_piv, int& row_piv, int& col_piv, int n,
                      int n_col, const int* col, const int* prow, const int* srow, int* l_cand,
                      const double* valmax_row, const double* valmax_col, const V* val,
                      double threshold) {
  for (int j = k; j < n; ++j) {
    int p = srow[j];
    for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
      l_cand[p] = 1;
      p = prow[p];
    }
  }
  // One search is always made, so the outputs never keep a stale choice.
  const int attempts = max_attempts > 1 ? max_attempts : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    long long best = no_product;
    bool found = false;
    for (int j = k; j < n; ++j) {
      int p = srow[j];
      for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
        const int c = col[p];
        if (l_cand[p] == 1 && c >= k) {
          const long long product = markowitz_product(nnz_row[j], nnz_col[c]);
          if (product < best) {
            best = product;
            pos_piv = p;
            row_piv = j;
            col_piv = c;
            found = true;
          }
        }
        p = prow[p];
      }
    }
    if (!found) {
      if (attempt == 0) no_active_entry(name, k);
      return;  // every marked entry was rejected: keep the last candidate
    }
    const double m = magnitude(val[pos_piv]);
    if (m >= threshold * valmax_row[row_piv] || m >= threshold * valmax_col[col_piv]) return;
    l_cand[pos_piv] = 0;
  }
}

template <typename V>
void exchange_rows(int n, int n_col, int k, int r, int nnz, int* row_perm, int* row, const int* col,
                   int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol, V* rhs) {
  std::swap(row_perm[k], row_perm[r]);
  std::swap(srow[k], srow[r]);
  std::swap(erow[k], erow[r]);
  std::swap(rhs[k], rhs[r]);
  for (int p = 0; p < nnz; ++p) {
    if (row[p] == k) {
      row[p] = r;
    } else if (row[p] == r) {
      row[p] = k;
    }
  }
  knuth_makecols(n, n_col, col, prow, pcol, srow, scol, ecol);
}

}  // namespace

void nnz_active_k(int k, int* nnz_row, int* nnz_col, int n, int n_col, const int* col,
                  const int* prow, const int* srow) {
  if (k >= n) return;
  for (int i = k; i < n; ++i) nnz_row[i] = nnz_col[i] = 0;
  for (int j = k; j < n; ++j) {
    int p = srow[j];
    for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
      if (col[p] >= k) {
        ++nnz_row[j];
        ++nnz_col[col[p]];
      }
      p = prow[p];
    }
  }
}

void markow_1_k(int k, const int* nnz_row, const int* nnz_col, int& pos_piv, int& row_piv,
                int& col_piv, int n, int n_col, const int* col, const int* prow, const int* srow) {
  long long best = no_product;
  bool found = false;
  for (int j = k; j < n; ++j) {
    int p = srow[j];
    for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
      const int c = col[p];
      if (c >= k) {
        const long long product = markowitz_product(nnz_row[j], nnz_col[c]);
        if (product < best) {
          best = product;
          pos_piv = p;
          row_piv = j;
          col_piv = c;
          found = true;
        }
      }
      p = prow[p];
    }
  }
  if (!found) no_active_entry("markow_1_k", k);
}

void nnz_active_k_1(int k, int* nnz_row, int* nnz_col, int n, int n_col, const int* col,
                    const int* prow, const int* srow, double* valmax_row, double* valmax_col,
                    const double* val) {
  count_threshold("nnz_active_k_1", k, nnz_row, nnz_col, n, n_col, col, prow, srow, valmax_row,
                  valmax_col, val);
}

void nnz_active_k_1_c(int k, int* nnz_row, int* nnz_col, int n, int n_col, const int* col,
                      const int* prow, const int* srow, double* valmax_row, double* valmax_col,
                      const cplx* val) {
  count_threshold("nnz_active_k_1_c", k, nnz_row, nnz_col, n, n_col, col, prow, srow, valmax_row,
                  valmax_col, val);
}

void markow_2_k(int k, int max_attempts, const int* nnz_row, const int* nnz_col, int& pos_piv,
                int& row_piv, int& col_piv, int n, int n_col, const int* col, const int* prow,
                const int* srow, int* l_cand, const double* valmax_row, const double* valmax_col,
                const double* val, double threshold) {
  choose_threshold("markow_2_k", k, max_attempts, nnz_row, nnz_col, pos_piv, row_piv, col_piv, n,
                   n_col, col, prow, srow, l_cand, valmax_row, valmax_col, val, threshold);
}

void markow_2_k_c(int k, int max_attempts, const int* nnz_row, const int* nnz_col, int& pos_piv,
                  int& row_piv, int& col_piv, int n, int n_col, const int* col, const int* prow,
                  const int* srow, int* l_cand, const double* valmax_row, const double* valmax_col,
                  const cplx* val, double threshold) {
  choose_threshold("markow_2_k_c", k, max_attempts, nnz_row, nnz_col, pos_piv, row_piv, col_piv, n,
                   n_col, col, prow, srow, l_cand, valmax_row, valmax_col, val, threshold);
}

void row_exch_k(int n, int n_col, int k, int r, int nnz, int* row_perm, int* row, const int* col,
                int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol, double* rhs) {
  exchange_rows(n, n_col, k, r, nnz, row_perm, row, col, prow, pcol, srow, scol, erow, ecol, rhs);
}

void row_exch_k_c(int n, int n_col, int k, int r, int nnz, int* row_perm, int* row, const int* col,
                  int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol, cplx* rhs) {
  exchange_rows(n, n_col, k, r, nnz, row_perm, row, col, prow, pcol, srow, scol, erow, ecol, rhs);
}

void col_exch_k(int n, int n_col, int k, int c, int nnz, int* col_perm, const int* row, int* col,
                int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol) {
  std::swap(col_perm[k], col_perm[c]);
  std::swap(scol[k], scol[c]);
  std::swap(ecol[k], ecol[c]);
  for (int p = 0; p < nnz; ++p) {
    if (col[p] == k) {
      col[p] = c;
    } else if (col[p] == c) {
      col[p] = k;
    }
  }
  knuth_makerows(n, n_col, row, prow, pcol, srow, scol, erow);
}

void knuth_makecols(int n, int n_col, const int* col, const int* prow, int* pcol, const int* srow,
                    int* scol, int* ecol) {
  std::vector<int> tail(n_col > 0 ? n_col : 0, -1);
  for (int j = 0; j < n_col; ++j) scol[j] = ecol[j] = -1;
  for (int i = 0; i < n; ++i) {
    int p = srow[i];
    for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
      const int c = col[p];
      if (tail[c] == -1) {
        scol[c] = p;
      } else {
        pcol[tail[c]] = p;
      }
      tail[c] = p;
      p = prow[p];
    }
  }
  for (int j = 0; j < n_col; ++j) {
    if (tail[j] == -1) continue;
    ecol[j] = tail[j];
    pcol[tail[j]] = -1;
  }
}

void knuth_makerows(int n, int n_col, const int* row, int* prow, const int* pcol, int* srow,
                    const int* scol, int* erow) {
  std::vector<int> tail(n > 0 ? n : 0, -1);
  for (int i = 0; i < n; ++i) srow[i] = erow[i] = -1;
  for (int j = 0; j < n_col; ++j) {
    int p = scol[j];
    for (int visited = 0; p != -1 && visited <= n; ++visited) {
      const int r = row[p];
      if (tail[r] == -1) {
        srow[r] = p;
      } else {
        prow[tail[r]] = p;
      }
      tail[r] = p;
      p = pcol[p];
    }
  }
  for (int i = 0; i < n; ++i) {
    if (tail[i] == -1) continue;
    erow[i] = tail[i];
    prow[tail[i]] = -1;
  }
}
