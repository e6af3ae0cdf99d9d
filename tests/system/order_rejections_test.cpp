// The threshold ordering when the least Markowitz product fails the 0.25
// threshold: the pivots must be those of the plain search that sorts every
// active entry by (product, row, column) and takes the first one accepted.
// That search is kept here, on a dense copy of the matrix, as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gauss_fixture.h"

namespace order_rejections_test_file {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The pivot sequence by row and column identity, the entries with fill-in,
// and how often the least product was refused.
struct pivots {
  std::vector<int> rows, cols;
  int nnz = 0;
  int rejections = 0;
};

// Threshold Markowitz ordering on a dense copy: counts of entries above
// 1e-40, products (count - 1) * (count - 1), the candidates sorted by
// (product, row position, column position), the first one reaching 0.25 of
// its row's or its column's largest (and not below 1e-8 of its row's while
// its column holds a larger entry), or else the last. Row and column
// exchanges swap positions; fill-in takes the value the elimination gives it.
template <typename V>
pivots sorted_search(const sys<V>& s) {
  const int n = s.n;
  std::vector<std::vector<V>> a(n, std::vector<V>(n, V(0.0)));
  std::vector<std::vector<char>> has(n, std::vector<char>(n, 0));
  pivots out;
  for (size_t k = 0; k < s.v.size(); ++k) {
    if (has[s.i[k]][s.j[k]]) continue;  // the first of repeated entries stays
    has[s.i[k]][s.j[k]] = 1;
    a[s.i[k]][s.j[k]] = s.v[k];
    ++out.nnz;
  }
  std::vector<int> rat(n), cat(n);
  for (int i = 0; i < n; ++i) rat[i] = cat[i] = i;
  const auto big = [](const V& v) { return std::abs(v) > 1e-40; };
  for (int m = 0; m + 1 < n; ++m) {
    std::vector<int> nr(n, 0), nc(n, 0);
    for (int i = m; i < n; ++i)
      for (int j = m; j < n; ++j)
        if (has[rat[i]][cat[j]] && big(a[rat[i]][cat[j]])) {
          ++nr[i];
          ++nc[j];
        }
    std::vector<std::tuple<long long, int, int>> all;
    for (int i = m; i < n; ++i)
      for (int j = m; j < n; ++j)
        if (has[rat[i]][cat[j]]) all.emplace_back((nr[i] - 1LL) * (nc[j] - 1LL), i, j);
    std::sort(all.begin(), all.end());
    const auto accepted = [&](int i, int j) {
      double rowmax = 0.0, colmax = 0.0;
      for (int q = m; q < n; ++q) {
        if (has[rat[i]][cat[q]] && big(a[rat[i]][cat[q]]))
          rowmax = std::max(rowmax, std::abs(a[rat[i]][cat[q]]));
        if (has[rat[q]][cat[j]] && big(a[rat[q]][cat[j]]))
          colmax = std::max(colmax, std::abs(a[rat[q]][cat[j]]));
      }
      const double x = std::abs(a[rat[i]][cat[j]]);
      if (x < 1e-8 * rowmax && x < colmax) return false;
      return x >= 0.25 * rowmax || x >= 0.25 * colmax;
    };
    int ip = -1, jp = -1;
    for (const auto& c : all) {
      ip = std::get<1>(c);
      jp = std::get<2>(c);
      if (accepted(ip, jp)) break;
      if (&c == &all.front()) ++out.rejections;
    }
    std::swap(rat[m], rat[ip]);
    std::swap(cat[m], cat[jp]);
    const int pr = rat[m], pc = cat[m];
    const V inv = V(1.0) / a[pr][pc];
    for (int j = m + 1; j < n; ++j)
      if (has[pr][cat[j]]) a[pr][cat[j]] = a[pr][cat[j]] * inv;
    for (int i = m + 1; i < n; ++i) {
      const int r = rat[i];
      if (!has[r][pc]) continue;
      const V l = a[r][pc];
      for (int j = m + 1; j < n; ++j) {
        const int c = cat[j];
        if (!has[pr][c]) continue;
        if (has[r][c]) {
          a[r][c] = a[r][c] - a[pr][c] * l;
        } else {
          has[r][c] = 1;
          a[r][c] = -l * a[pr][c];
          ++out.nnz;
        }
      }
    }
  }
  out.rows = rat;
  out.cols = cat;
  return out;
}

elimination<double>& fields(mat_class& m, double) {
  return m.sys.elim;
}
elimination<cplx>& fields(mat_class& m, cplx) {
  return m.sys_c.elim;
}
void order(mat_class& m, double) {
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
}
void order(mat_class& m, cplx) {
  m.solve_jac_ac(0, 1, 2, 0, 0);
}

// Node conductance matrix of a w x h grid (couplings -0.1, self-terms a
// little above the sum of their couplings) with the columns numbered one
// place on: the diagonal holds a coupling wherever a node has a right-hand
// neighbour, and the self-terms sit beside it.
sys<double> shifted_grid(int w, int h) {
  sys<double> s;
  s.name = "grid_" + std::to_string(w) + "x" + std::to_string(h);
  s.n = w * h;
  const auto col = [&](int node) { return (node + s.n - 1) % s.n; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int k = y * w + x;
      int degree = 0;
      for (const auto& d : {std::make_pair(-1, 0), std::make_pair(1, 0), std::make_pair(0, -1),
                            std::make_pair(0, 1)}) {
        const int nx = x + d.first, ny = y + d.second;
        if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
        s.add(k, col(ny * w + nx), -0.1);
        ++degree;
      }
      s.add(k, col(k), 0.1 * degree + 0.01 * (1 + k % 3));
      s.b.push_back(1.0 + k % 5);
    }
  }
  return s;
}

template <typename V>
int expect_search_order(const sys<V>& s) {
  SCOPED_TRACE(s.name);
  const pivots ref = sorted_search(s);
  mat_class m;
  load(m, s);
  CaptureStdout();
  order(m, V());
  GetCapturedStdout();
  const elimination<V>& f = fields(m, V());
  EXPECT_EQ(std::vector<int>(f.perm_row.begin(), f.perm_row.begin() + s.n), ref.rows);
  EXPECT_EQ(std::vector<int>(f.perm_col.begin(), f.perm_col.begin() + s.n), ref.cols);
  EXPECT_EQ(f.nnz_w, ref.nnz);
  return ref.rejections;
}

TEST(OrderRejections, GridWithCouplingsOnTheDiagonalFollowsTheSortedSearch) {
  for (const auto& wh : {std::make_pair(6, 5), std::make_pair(12, 12), std::make_pair(20, 15)}) {
    const sys<double> s = shifted_grid(wh.first, wh.second);
    EXPECT_GT(expect_search_order(s), 0) << s.name << ": no pivot refused";
  }
  EXPECT_GT(expect_search_order(to_complex(shifted_grid(10, 8))), 0);
}

TEST(OrderRejections, RandomSparseMatricesFollowTheSortedSearch) {
  int refused = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    refused += expect_search_order(random_sparse(30 + 17 * seed, 2 + seed % 3, 900 + seed, true));
    refused += expect_search_order(random_sparse(25 + 9 * seed, 3, 700 + seed));
  }
  refused += expect_search_order(to_complex(random_sparse(150, 3, 77, true)));
  EXPECT_GT(refused, 20);
}

// Two nodes m and a, columns in the order (a, m): row m holds the coupling
// -g to a before its own G + g, and a holds 2g. The coupling is half its
// column's largest, so the 0.25 rule alone takes it; at g below 1e-8 of
// G + g its column's 2g is larger and the row's own entry is taken.
// coupling_alone gives a no diagonal of its own (0.5 g, below the
// coupling): the coupling is then its column's largest and is taken however
// small.
sys<double> coupled_pair(double g, bool coupling_alone) {
  sys<double> s;
  s.name = "pair_g" + std::to_string(g) + (coupling_alone ? "_alone" : "");
  s.n = 2;
  s.add(0, 0, -g);
  s.add(0, 1, 1.0 + g);
  s.add(1, 0, coupling_alone ? 0.5 * g : 2.0 * g);
  s.add(1, 1, -g);
  s.b = {1.0, 0.0};
  return s;
}

TEST(OrderRejections, PivotFarBelowItsRowIsRefusedWhileItsColumnHoldsMore) {
  struct side {
    double g;
    bool alone;
    int first_col;  // column of the first pivot
  };
  for (const side& c : {side{0.99e-8, false, 1}, side{1.01e-8, false, 0}, side{1e-12, true, 0},
                        side{1e-12, false, 1}}) {
    const sys<double> s = coupled_pair(c.g, c.alone);
    SCOPED_TRACE(s.name);
    expect_search_order(s);
    mat_class m;
    load(m, s);
    CaptureStdout();
    order(m, 0.0);
    GetCapturedStdout();
    EXPECT_EQ(m.sys.elim.perm_col[0], c.first_col);
    const sys<cplx> z = to_complex(s);
    expect_search_order(z);
  }
}

}  // namespace

}  // namespace order_rejections_test_file
