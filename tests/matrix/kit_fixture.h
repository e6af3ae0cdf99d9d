// A knuth-form matrix with its own storage, and a dense reference built next
// to it, for the matrix kit's tests.
#ifndef TEST_KIT_FIXTURE_H
#define TEST_KIT_FIXTURE_H

#include <algorithm>
#include <complex>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "knuth.h"

using cplx = std::complex<double>;

inline void add_entry(int n_row, int n_col, int& nnz, double* val, int* row, int* col, int* prow,
                      int* pcol, int* srow, int* scol, int* erow, int* ecol, int i, int j,
                      double v) {
  knuth_addentry(n_row, n_col, nnz, val, row, col, prow, pcol, srow, scol, erow, ecol, i, j, v);
}
inline void add_entry(int n_row, int n_col, int& nnz, cplx* val, int* row, int* col, int* prow,
                      int* pcol, int* srow, int* scol, int* erow, int* ecol, int i, int j, cplx v) {
  knuth_addentry_c(n_row, n_col, nnz, val, row, col, prow, pcol, srow, scol, erow, ecol, i, j, v);
}

template <typename V>
struct kmat {
  int n_row = 0;  // rows in use
  int n_col = 0;  // columns in use
  int nnz = 0;    // entries stored
  std::vector<V> val;
  std::vector<int> row, col, prow, pcol, srow, scol, erow, ecol;

  // Capacity for max_rows x max_cols and max_nnz entries, empty n_row x n_col.
  kmat(int rows, int cols, int max_nnz, int max_rows = -1, int max_cols = -1)
      : n_row(rows), n_col(cols) {
    const int mr = max_rows < rows ? rows : max_rows;
    const int mc = max_cols < cols ? cols : max_cols;
    val.assign(max_nnz, V(0.0));
    row.assign(max_nnz, -7);
    col.assign(max_nnz, -7);
    prow.assign(max_nnz, -7);
    pcol.assign(max_nnz, -7);
    srow.assign(mr, -1);
    erow.assign(mr, -1);
    scol.assign(mc, -1);
    ecol.assign(mc, -1);
  }

  void add(int i, int j, V v) {
    add_entry(n_row, n_col, nnz, val.data(), row.data(), col.data(), prow.data(), pcol.data(),
              srow.data(), scol.data(), erow.data(), ecol.data(), i, j, v);
  }

  void check(const char* msg = "test") const {
    check_knuth(n_row, n_col, nnz, row.data(), col.data(), prow.data(), pcol.data(), srow.data(),
                scol.data(), erow.data(), ecol.data(), msg);
  }

  // Dense picture through the row lists (0 where nothing is stored).
  std::vector<std::vector<V>> by_rows() const {
    std::vector<std::vector<V>> d(n_row, std::vector<V>(n_col, V(0.0)));
    for (int i = 0; i < n_row; ++i)
      for (int p = srow[i]; p != -1; p = prow[p]) d[row[p]][col[p]] = val[p];
    return d;
  }
  // The same through the column lists.
  std::vector<std::vector<V>> by_cols() const {
    std::vector<std::vector<V>> d(n_row, std::vector<V>(n_col, V(0.0)));
    for (int j = 0; j < n_col; ++j)
      for (int p = scol[j]; p != -1; p = pcol[p]) d[row[p]][col[p]] = val[p];
    return d;
  }
  // Row-list column sequence of row i.
  std::vector<int> row_cols(int i) const {
    std::vector<int> c;
    for (int p = srow[i]; p != -1; p = prow[p]) c.push_back(col[p]);
    return c;
  }
};

// A random sparse pattern with nonzero values: each (i, j) is present with
// the given probability, added in a shuffled order so the lists must sort.
template <typename V>
kmat<V> random_kmat(int n_row, int n_col, double density, unsigned seed,
                    std::vector<std::vector<V>>& dense, int extra_nnz = 0, int extra_rows = 0,
                    int extra_cols = 0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_real_distribution<double> v(-10.0, 10.0);
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < n_row; ++i)
    for (int j = 0; j < n_col; ++j)
      if (u(gen) < density) cells.push_back({i, j});
  std::shuffle(cells.begin(), cells.end(), gen);
  kmat<V> m(n_row, n_col, static_cast<int>(cells.size()) + extra_nnz, n_row + extra_rows,
            n_col + extra_cols);
  dense.assign(n_row, std::vector<V>(n_col, V(0.0)));
  for (auto& c : cells) {
    V x;
    if constexpr (std::is_same_v<V, double>) {
      x = v(gen);
      if (x == 0.0) x = 1.0;
    } else {
      x = V(v(gen), v(gen));
    }
    dense[c.first][c.second] = x;
    m.add(c.first, c.second, x);
  }
  return m;
}

// Row pointers over a dense store, for the row-pointer routines.
template <typename V>
struct rowptr {
  std::vector<std::vector<V>> rows;
  std::vector<V*> ptr;
  explicit rowptr(std::vector<std::vector<V>> r) : rows(std::move(r)) {
    for (auto& x : rows) ptr.push_back(x.data());
    ptr.push_back(nullptr);
  }
  rowptr(int n_row, int n_col)
      : rowptr(std::vector<std::vector<V>>(n_row, std::vector<V>(n_col))) {}
  V** a() { return ptr.data(); }
};

#endif
