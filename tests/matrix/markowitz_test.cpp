// Markowitz pivot search, row and column exchange and the list rebuilds; a
// small sparse LU built from them solves random systems like a dense solver.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

#include "fatal.h"
#include "kit_fixture.h"
#include "markowitz.h"

namespace markowitz_test_file {

namespace {

struct pivot {
  int pos = -5, row = -5, col = -5;
};

// Structural choice at step k.
template <typename V>
pivot structural(const kmat<V>& m, int k) {
  std::vector<int> nr(m.n_row), nc(m.n_col);
  nnz_active_k(k, nr.data(), nc.data(), m.n_row, m.n_col, m.col.data(), m.prow.data(),
               m.srow.data());
  pivot p;
  markow_1_k(k, nr.data(), nc.data(), p.pos, p.row, p.col, m.n_row, m.n_col, m.col.data(),
             m.prow.data(), m.srow.data());
  return p;
}

void count_1(int k, int* nr, int* nc, const kmat<double>& m, double* vr, double* vc) {
  nnz_active_k_1(k, nr, nc, m.n_row, m.n_col, m.col.data(), m.prow.data(), m.srow.data(), vr, vc,
                 m.val.data());
}
void count_1(int k, int* nr, int* nc, const kmat<cplx>& m, double* vr, double* vc) {
  nnz_active_k_1_c(k, nr, nc, m.n_row, m.n_col, m.col.data(), m.prow.data(), m.srow.data(), vr, vc,
                   m.val.data());
}
void choose_2(int k, int attempts, const int* nr, const int* nc, pivot& p, const kmat<double>& m,
              int* cand, const double* vr, const double* vc) {
  markow_2_k(k, attempts, nr, nc, p.pos, p.row, p.col, m.n_row, m.n_col, m.col.data(),
             m.prow.data(), m.srow.data(), cand, vr, vc, m.val.data(), 0.25);
}
void choose_2(int k, int attempts, const int* nr, const int* nc, pivot& p, const kmat<cplx>& m,
              int* cand, const double* vr, const double* vc) {
  markow_2_k_c(k, attempts, nr, nc, p.pos, p.row, p.col, m.n_row, m.n_col, m.col.data(),
               m.prow.data(), m.srow.data(), cand, vr, vc, m.val.data(), 0.25);
}

// Threshold choice at step k.
template <typename V>
pivot threshold(const kmat<V>& m, int k, int attempts = -1) {
  std::vector<int> nr(m.n_row), nc(m.n_col), cand(m.val.size(), -3);
  std::vector<double> vr(m.n_row), vc(m.n_col);
  count_1(k, nr.data(), nc.data(), m, vr.data(), vc.data());
  pivot p;
  choose_2(k, attempts < 0 ? m.nnz : attempts, nr.data(), nc.data(), p, m, cand.data(), vr.data(),
           vc.data());
  return p;
}

void exch_rows(kmat<double>& m, int k, int r, std::vector<int>& perm, std::vector<double>& rhs) {
  row_exch_k(m.n_row, m.n_col, k, r, m.nnz, perm.data(), m.row.data(), m.col.data(), m.prow.data(),
             m.pcol.data(), m.srow.data(), m.scol.data(), m.erow.data(), m.ecol.data(), rhs.data());
}
void exch_rows(kmat<cplx>& m, int k, int r, std::vector<int>& perm, std::vector<cplx>& rhs) {
  row_exch_k_c(m.n_row, m.n_col, k, r, m.nnz, perm.data(), m.row.data(), m.col.data(),
               m.prow.data(), m.pcol.data(), m.srow.data(), m.scol.data(), m.erow.data(),
               m.ecol.data(), rhs.data());
}
template <typename V>
void exch_cols(kmat<V>& m, int k, int c, std::vector<int>& perm) {
  col_exch_k(m.n_row, m.n_col, k, c, m.nnz, perm.data(), m.row.data(), m.col.data(), m.prow.data(),
             m.pcol.data(), m.srow.data(), m.scol.data(), m.erow.data(), m.ecol.data());
}

int position_of(const kmat<double>& m, int i, int j) {
  truefalse found = F;
  int pos = -1;
  knuth_check_ij(m.n_col, m.col.data(), m.prow.data(), m.srow.data(), i, j, found, pos);
  return found == T ? pos : -1;
}

// ---- Hand-worked choices ----------------------------------------------------

// Rows (x x x), (x x .), (x . .): counts 3, 2, 1 by row and by column; the
// products in row-major order are 4 2 0 / 2 1 / 0, so the first zero, (0, 2),
// is the pivot.
TEST(Markowitz, StructuralHandWorkedCase) {
  kmat<double> m(3, 3, 6);
  m.add(2, 0, 1);
  m.add(0, 0, 1);
  m.add(1, 1, 1);
  m.add(0, 2, 1);
  m.add(1, 0, 1);
  m.add(0, 1, 1);
  std::vector<int> nr(3), nc(3);
  nnz_active_k(0, nr.data(), nc.data(), 3, 3, m.col.data(), m.prow.data(), m.srow.data());
  EXPECT_EQ(nr, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(nc, (std::vector<int>{3, 2, 1}));
  pivot p = structural(m, 0);
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.col, 2);
  EXPECT_EQ(p.pos, 3);
  // At step 1 only rows and columns 1, 2 count: (1, 1) alone, product 0.
  p = structural(m, 1);
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(p.col, 1);
  EXPECT_EQ(p.pos, 2);
}

TEST(Markowitz, TiesGoToTheFirstInRowMajorOrder) {
  kmat<double> full(2, 2, 4);
  full.add(1, 1, 4);
  full.add(0, 1, 2);
  full.add(1, 0, 3);
  full.add(0, 0, 1);
  pivot p = structural(full, 0);
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.col, 0);
  EXPECT_EQ(p.pos, 3);
  p = threshold(full, 0);
  EXPECT_EQ(p.pos, 3);
}

// The 0.2 candidate of the worked example: row maximum 1, column maximum 0.5
// (accepted: 0.2 >= 0.125), or column maximum 1 (rejected; the next best
// candidate, 1.0 at (0, 1), is accepted).
TEST(Markowitz, ThresholdAcceptsOnRowOrColumn) {
  for (double below : {0.5, 1.0}) {
    kmat<double> m(2, 2, 4);
    m.add(0, 0, 0.2);
    m.add(0, 1, 1.0);
    m.add(1, 0, below);
    m.add(1, 1, 3.0);
    pivot p = threshold(m, 0);
    if (below == 0.5) {
      EXPECT_EQ(p.pos, 0);
    } else {
      EXPECT_EQ(p.pos, 1);
      EXPECT_EQ(p.row, 0);
      EXPECT_EQ(p.col, 1);
    }
  }
  kmat<cplx> mc(2, 2, 4);
  mc.add(0, 0, cplx(0.12, 0.16));  // modulus 0.2
  mc.add(0, 1, cplx(0.0, 1.0));
  mc.add(1, 0, cplx(0.6, 0.8));  // modulus 1
  mc.add(1, 1, 3.0);
  EXPECT_EQ(threshold(mc, 0).pos, 1);
}

// Step 0's counts and threshold pivot of the network given by its entries
// (real parts only unless complex), scaled by unit, worked out in a child
// so that a halt shows as its message.
struct count_case {
  const char* what;
  bool complex;
  int n;
  std::vector<std::tuple<int, int, cplx>> entries;
  std::string expected;  // exit status and output of the child
};

template <typename V>
std::string counted(const count_case& c, double unit) {
  const fatal_result r = run_fatal([&] {
    kmat<V> m(c.n, c.n, static_cast<int>(c.entries.size()));
    for (const auto& e : c.entries) {
      const cplx v = std::get<2>(e) * unit;
      if constexpr (std::is_same_v<V, double>) {
        m.add(std::get<0>(e), std::get<1>(e), v.real());
      } else {
        m.add(std::get<0>(e), std::get<1>(e), v);
      }
    }
    std::vector<int> nr(c.n), nc(c.n);
    std::vector<double> vr(c.n), vc(c.n);
    count_1(0, nr.data(), nc.data(), m, vr.data(), vc.data());
    std::cout << "rows";
    for (int x : nr) std::cout << " " << x;
    std::cout << " cols";
    for (int x : nc) std::cout << " " << x;
    const pivot p = threshold(m, 0);
    std::cout << " pivot " << p.row << "," << p.col << "\n";
  });
  return std::to_string(r.exit_status) + " " + r.output;
}

// An entry counts as absent when it is tiny against its row and its column,
// whatever the size of the network: a row or column whose every entry is
// tiny is an equation in small units, counted in them, and the same network
// scaled by 1e-60 counts and chooses as at scale 1. A stored 0 is absent in
// every unit.
TEST(Markowitz, TinyEntriesCountAsAbsent) {
  const cplx i1(0.0, 1.0);
  const std::vector<count_case> cases = {
      // Counted, (1, 0) would leave (2, 2) the only product 0.
      {"tiny against its row and column",
       false,
       3,
       {{0, 0, 1.0}, {0, 1, 1.0}, {1, 0, 1e-45}, {1, 1, 1.0}, {1, 2, 1.0}, {2, 2, 1.0}},
       "0 rows 2 2 1 cols 1 2 2 pivot 0,0\n"},
      {"row of tiny entries",
       false,
       2,
       {{0, 0, 1.0}, {0, 1, 2.0}, {1, 1, 1e-40}},
       "0 rows 2 1 cols 1 2 pivot 0,0\n"},
      {"column of tiny entries",
       true,
       2,
       {{0, 0, 1.0}, {1, 0, 2.0}, {1, 1, 1e-41 * i1}},
       "0 rows 1 2 cols 2 1 pivot 0,0\n"},
      // Row 1 in its own unit: 1e-45 is its largest, 1e-90 tiny against it.
      {"tiny within a row of small units",
       false,
       2,
       {{0, 0, 1.0}, {0, 1, 1.0}, {1, 0, 1e-45}, {1, 1, 1e-90}},
       "0 rows 2 1 cols 2 1 pivot 0,1\n"},
      {"stored zero",
       false,
       2,
       {{0, 0, 1.0}, {0, 1, 2.0}, {1, 1, 0.0}},
       "1 nnz_active_k_1: valmax_row=0. i_row=1\n  Singular matrix? Halting...\n"},
      {"stored zero, complex",
       true,
       2,
       {{0, 0, 1.0}, {1, 0, 2.0}, {1, 1, 0.0}},
       "1 nnz_active_k_1_c: valmax_col=0. i_col=1\n  Singular matrix? Halting...\n"},
  };
  for (const count_case& c : cases) {
    for (double unit : {1.0, 1e-60}) {
      SCOPED_TRACE(std::string(c.what) + (unit == 1.0 ? "" : ", scaled by 1e-60"));
      EXPECT_EQ(c.complex ? counted<cplx>(c, unit) : counted<double>(c, unit), c.expected);
    }
  }
}

// Every product of a full 80 x 80 block is 79 * 79 = 6241: a pivot is still
// chosen, the first in row-major order.
TEST(Markowitz, LargeProductsStillChooseAPivot) {
  const int n = 80;
  kmat<double> m(n, n, n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m.add(i, j, i == j ? n : 1.0);
  pivot p = structural(m, 0);
  EXPECT_EQ(p.pos, 0);
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.col, 0);
  p = structural(m, 5);
  EXPECT_EQ(p.row, 5);
  EXPECT_EQ(p.col, 5);
  p = threshold(m, 3);
  EXPECT_EQ(p.pos, 3 * n + 3);
  // No attempts asked for: one search is still made.
  p = threshold(m, 0, 0);
  EXPECT_EQ(p.pos, 0);
}

TEST(Markowitz, EmptyActiveSubmatrixHalts) {
  fatal_result r = run_fatal([] {
    kmat<double> m(3, 3, 2);
    m.add(0, 0, 1.0);
    m.add(0, 2, 1.0);
    structural(m, 1);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "markow_1_k: no active entry at step k = 1\n  Singular matrix? Halting...\n");
}

// ---- Exchanges ----------------------------------------------------------------

TEST(Exchange, SelfExchangeChangesNothing) {
  std::vector<std::vector<double>> d;
  kmat<double> m = random_kmat<double>(6, 6, 0.4, 3, d);
  kmat<double> before = m;
  std::vector<int> perm(6);
  std::iota(perm.begin(), perm.end(), 0);
  std::vector<double> rhs(6, 1.0);
  exch_rows(m, 2, 2, perm, rhs);
  exch_cols(m, 4, 4, perm);
  EXPECT_EQ(m.row, before.row);
  EXPECT_EQ(m.col, before.col);
  EXPECT_EQ(m.prow, before.prow);
  EXPECT_EQ(m.pcol, before.pcol);
  EXPECT_EQ(m.srow, before.srow);
  EXPECT_EQ(m.ecol, before.ecol);
}

// Random exchanges keep every entry: the matrix read through its lists is the
// original with rows and columns permuted, and positions still designate the
// same entries.
TEST(Exchange, RandomSequencesPermuteTheDenseReference) {
  for (unsigned seed : {41u, 42u, 43u}) {
    const int n = 15;
    std::vector<std::vector<double>> d;
    kmat<double> m = random_kmat<double>(n, n, 0.25, seed, d);
    const std::vector<int> orig_row = m.row, orig_col = m.col;
    std::vector<int> row_perm(n), col_perm(n);
    std::iota(row_perm.begin(), row_perm.end(), 0);
    std::iota(col_perm.begin(), col_perm.end(), 0);
    std::vector<double> rhs(n);
    std::iota(rhs.begin(), rhs.end(), 100.0);
    std::mt19937 gen(seed);
    for (int step = 0; step < 30; ++step) {
      const int k = gen() % n, other = gen() % n;
      if (step % 2 == 0) {
        exch_rows(m, k, other, row_perm, rhs);
      } else {
        exch_cols(m, k, other, col_perm);
      }
      m.check("exchange");
    }
    std::vector<int> sorted = row_perm;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ident(n);
    std::iota(ident.begin(), ident.end(), 0);
    EXPECT_EQ(sorted, ident);
    sorted = col_perm;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ident);
    const auto by_rows = m.by_rows();
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(rhs[i], 100.0 + row_perm[i]);
      for (int j = 0; j < n; ++j) EXPECT_EQ(by_rows[i][j], d[row_perm[i]][col_perm[j]]);
    }
    for (int p = 0; p < m.nnz; ++p) {
      EXPECT_EQ(row_perm[m.row[p]], orig_row[p]);
      EXPECT_EQ(col_perm[m.col[p]], orig_col[p]);
    }
  }
}

TEST(Exchange, RebuildsRestoreListsFromTheOtherDirection) {
  std::vector<std::vector<double>> d;
  kmat<double> m = random_kmat<double>(9, 11, 0.3, 8, d);
  const kmat<double> good = m;
  std::fill(m.pcol.begin(), m.pcol.end(), -9);
  std::fill(m.scol.begin(), m.scol.end(), -9);
  knuth_makecols(m.n_row, m.n_col, m.col.data(), m.prow.data(), m.pcol.data(), m.srow.data(),
                 m.scol.data(), m.ecol.data());
  EXPECT_EQ(m.pcol, good.pcol);
  EXPECT_EQ(m.scol, good.scol);
  EXPECT_EQ(m.ecol, good.ecol);
  std::fill(m.prow.begin(), m.prow.end(), -9);
  std::fill(m.erow.begin(), m.erow.end(), -9);
  knuth_makerows(m.n_row, m.n_col, m.row.data(), m.prow.data(), m.pcol.data(), m.srow.data(),
                 m.scol.data(), m.erow.data());
  EXPECT_EQ(m.prow, good.prow);
  EXPECT_EQ(m.srow, good.srow);
  EXPECT_EQ(m.erow, good.erow);
}

// ---- A sparse LU built from the kit's steps -------------------------------------

double mag(double v) {
  return std::fabs(v);
}
double mag(const cplx& v) {
  return std::abs(v);
}

int find(const kmat<double>& m, int i, int j) {
  return position_of(m, i, j);
}
int find(const kmat<cplx>& m, int i, int j) {
  truefalse found = F;
  int pos = -1;
  knuth_check_ij(m.n_col, m.col.data(), m.prow.data(), m.srow.data(), i, j, found, pos);
  return found == T ? pos : -1;
}

// Orders, exchanges and eliminates in the knuth form, adding fill-in with
// knuth_addentry, then solves; returns x in the original numbering. Every
// pivot lies well above 0 in the network's unit; pivots, if asked for, gets
// the original row and column of each step's pivot.
template <typename V>
std::vector<V> sparse_solve(kmat<V> m, std::vector<V> rhs, bool use_threshold, double unit = 1.0,
                            std::vector<std::pair<int, int>>* pivots = nullptr) {
  const int n = m.n_row;
  std::vector<int> row_perm(n), col_perm(n);
  std::iota(row_perm.begin(), row_perm.end(), 0);
  std::iota(col_perm.begin(), col_perm.end(), 0);
  for (int k = 0; k < n; ++k) {
    const pivot p = use_threshold ? threshold(m, k) : structural(m, k);
    EXPECT_GE(p.row, k);
    EXPECT_GE(p.col, k);
    if (p.row != k) exch_rows(m, k, p.row, row_perm, rhs);
    if (p.col != k) exch_cols(m, k, p.col, col_perm);
    EXPECT_EQ(m.row[p.pos], k);  // the position survives the exchanges
    EXPECT_EQ(m.col[p.pos], k);
    const V piv = m.val[p.pos];
    EXPECT_GT(mag(piv), 1e-12 * unit);
    std::vector<int> below;
    for (int q = m.scol[k]; q != -1; q = m.pcol[q])
      if (m.row[q] > k) below.push_back(q);
    for (int q : below) {
      const int r = m.row[q];
      const V factor = m.val[q] / piv;
      for (int s = m.srow[k]; s != -1; s = m.prow[s]) {
        const int c = m.col[s];
        if (c <= k) continue;
        int t = find(m, r, c);
        if (t == -1) {
          t = m.nnz;
          m.add(r, c, V(0.0));
        }
        m.val[t] -= factor * m.val[s];
      }
      m.val[q] = factor;
      rhs[r] -= factor * rhs[k];
    }
  }
  m.check("after elimination");
  std::vector<V> y(n);
  for (int k = n - 1; k >= 0; --k) {
    V sum = rhs[k];
    V diag = V(0.0);
    for (int s = m.srow[k]; s != -1; s = m.prow[s]) {
      if (m.col[s] > k) sum -= m.val[s] * y[m.col[s]];
      if (m.col[s] == k) diag = m.val[s];
    }
    y[k] = sum / diag;
  }
  std::vector<V> x(n);
  for (int k = 0; k < n; ++k) x[col_perm[k]] = y[k];
  // Later exchanges leave the places of earlier pivots alone.
  if (pivots)
    for (int k = 0; k < n; ++k) pivots->push_back({row_perm[k], col_perm[k]});
  return x;
}

template <typename V>
void check_sparse_solve(int n, double density, unsigned seed, bool use_threshold) {
  std::vector<std::vector<V>> d;
  kmat<V> m = random_kmat<V>(n, n, density, seed, d, n * n, 0, 0);
  // A strong diagonal keeps the reference systems well conditioned.
  for (int i = 0; i < n; ++i) {
    if (find(m, i, i) == -1) {
      m.add(i, i, V(0.0));
    }
    const V extra = V(50.0 * n * density + 20.0);
    m.val[find(m, i, i)] += extra;
    d[i][i] += extra;
  }
  std::vector<V> x_true(n), b(n, V(0.0));
  std::mt19937 gen(seed);
  for (int i = 0; i < n; ++i) x_true[i] = V(static_cast<double>(gen() % 19) - 9.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b[i] += d[i][j] * x_true[j];
  const std::vector<V> x = sparse_solve(m, b, use_threshold);
  // The structural rule ignores values and may pivot on a small entry, so
  // its results carry more rounding than the threshold rule's.
  const double tol = use_threshold ? 1e-11 : 1e-6;
  for (int i = 0; i < n; ++i)
    EXPECT_LT(mag(x[i] - x_true[i]), tol) << "seed " << seed << " i " << i;
}

TEST(SparseLU, RandomSystemsSolveWithBothRules) {
  for (unsigned seed : {61u, 62u, 63u}) {
    check_sparse_solve<double>(30, 0.1, seed, false);
    check_sparse_solve<double>(30, 0.1, seed, true);
    check_sparse_solve<cplx>(20, 0.15, seed, true);
  }
}

// A full block whose products all lie at 5000 or above factors correctly.
TEST(SparseLU, LargeDenseBlockFactors) {
  check_sparse_solve<double>(80, 1.0, 71, false);
  check_sparse_solve<double>(75, 1.0, 72, true);
}

// A network with no strong diagonal, so that the threshold rule rejects
// candidates, holding entries tiny against their rows and columns, scaled
// by unit: ordered and solved in a child so that a halt shows as its
// message. Prints the pivots in order and whether x solves the system.
template <typename V>
std::string order_scaled(unsigned seed, double unit) {
  const fatal_result r = run_fatal([&] {
    const int n = 14;
    std::vector<std::vector<V>> d;
    kmat<V> m = random_kmat<V>(n, n, 0.2, seed, d, n * n);
    for (int i = 0; i < n; ++i) {
      if (find(m, i, i) == -1) {
        d[i][i] = V(1.0 + i % 3);
        m.add(i, i, d[i][i]);
      }
      const int j = (i + 5) % n;
      if (find(m, i, j) == -1) {
        d[i][j] = V(1e-45 * (i + 1));
        m.add(i, j, d[i][j]);
      }
    }
    std::vector<V> x_true(n), b(n, V(0.0));
    for (int i = 0; i < n; ++i) x_true[i] = V(static_cast<double>(i % 7) - 3.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += d[i][j] * x_true[j];
    for (int p = 0; p < m.nnz; ++p) m.val[p] *= unit;
    for (V& v : b) v *= unit;
    std::vector<std::pair<int, int>> pivots;
    const std::vector<V> x = sparse_solve(m, b, true, unit, &pivots);
    std::cout << "pivots";
    for (const auto& p : pivots) std::cout << " " << p.first << "," << p.second;
    double far = 0.0;
    for (int i = 0; i < n; ++i) far = std::max(far, mag(x[i] - x_true[i]));
    std::cout << "\nsolved " << (far < 1e-9 ? "yes" : "no") << "\n";
  });
  return std::to_string(r.exit_status) + " " + r.output;
}

// Scaling a network by 1e-60 changes the size of every entry but none of
// the ratios the ordering reads: it orders and solves as at scale 1.
TEST(SparseLU, ScaledNetworkOrdersAsAtScaleOne) {
  for (unsigned seed : {91u, 92u, 93u}) {
    SCOPED_TRACE(seed);
    const std::string at_one = order_scaled<double>(seed, 1.0);
    EXPECT_NE(at_one.find("0 pivots"), std::string::npos) << at_one;
    EXPECT_NE(at_one.find("solved yes"), std::string::npos) << at_one;
    EXPECT_EQ(order_scaled<double>(seed, 1e-60), at_one);
    const std::string at_one_c = order_scaled<cplx>(seed, 1.0);
    EXPECT_NE(at_one_c.find("solved yes"), std::string::npos) << at_one_c;
    EXPECT_EQ(order_scaled<cplx>(seed, 1e-60), at_one_c);
  }
}

}  // namespace

}  // namespace markowitz_test_file
