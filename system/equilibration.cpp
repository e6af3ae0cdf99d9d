// The row and column scales of a sparse system (equilibration.h).
#include "equilibration.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <functional>
#include <queue>
#include <utility>

namespace {

// The exponent of v's larger part (|v| lies within a factor of two of
// it): INT_MIN for 0; false where v is not finite.
bool exponent_of(double v, int& e) {
  if (!std::isfinite(v)) return false;
  e = v == 0.0 ? INT_MIN : std::ilogb(v);
  return true;
}

// The system's values are complex: the AC system is the one equilibrated.
bool exponent_of(const std::complex<double>& v, int& e) {
  const double re = std::fabs(v.real()), im = std::fabs(v.imag());
  return exponent_of(std::max(re, im), e) && std::isfinite(re) && std::isfinite(im);
}

std::complex<double> scaled(const std::complex<double>& v, int e) {
  return {std::ldexp(v.real(), e), std::ldexp(v.imag(), e)};
}

// The entries of each row as (column, cost), the cost of an entry minus
// its exponent: a matching of least cost is one of largest product.
struct row_costs {
  std::vector<int> start, col;
  std::vector<long long> cost;
};

// The row's costs, and for each row the least of them; false where a row
// holds no nonzero entry.
template <typename V>
bool costs_of(const sparse_matrix<V>& a, const std::vector<int>& ex, row_costs& c) {
  const size_t nr = static_cast<size_t>(a.nrow);
  c.start.assign(nr + 1, 0);
  for (int k = 0; k < a.nnz; k++)
    if (ex[static_cast<size_t>(k)] != INT_MIN) c.start[static_cast<size_t>(a.row[k]) + 1]++;
  for (size_t r = 0; r < nr; r++) {
    if (c.start[r + 1] == 0) return false;
    c.start[r + 1] += c.start[r];
  }
  c.col.resize(static_cast<size_t>(c.start[nr]));
  c.cost.resize(c.col.size());
  std::vector<int> next(c.start.begin(), c.start.end() - 1);
  for (int k = 0; k < a.nnz; k++) {
    const size_t e = static_cast<size_t>(k);
    if (ex[e] == INT_MIN) continue;
    const size_t at = static_cast<size_t>(next[static_cast<size_t>(a.row[e])]++);
    c.col[at] = a.col[e];
    c.cost[at] = -static_cast<long long>(ex[e]);
  }
  return true;
}

// The matching of least cost, one row to one column, by shortest
// augmenting paths over the reduced costs cost - u_row - v_col, which the
// potentials u and v keep at or above 0, and at 0 on the matched entries.
// False where the rows have no perfect matching (the system is
// structurally singular: no scale helps).
class least_cost_matching {
  const row_costs& c;

 public:
  std::vector<long long> u, v;  // the potentials of the rows and the columns

  least_cost_matching(const row_costs& c, size_t nr, size_t nc)
      : c(c), u(nr, 0), v(nc, 0), col_of(nr, -1), row_of(nc, -1), dist(nc), from(nc), done(nc, 0) {
    for (size_t r = 0; r < nr; r++)
      u[r] = *std::min_element(c.cost.begin() + c.start[r], c.cost.begin() + c.start[r + 1]);
  }

  bool match() {
    for (size_t s = 0; s < u.size(); s++)
      if (!augment(static_cast<int>(s))) return false;
    return true;
  }

 private:
  long long reduced(int r, int k) const {
    return c.cost[static_cast<size_t>(k)] - u[static_cast<size_t>(r)] -
           v[static_cast<size_t>(c.col[static_cast<size_t>(k)])];
  }

  // Dijkstra from row s to the nearest unmatched column, the potentials
  // moved by what each column's distance falls short of it, the path
  // flipped.
  bool augment(int s) {
    using item = std::pair<long long, int>;
    std::priority_queue<item, std::vector<item>, std::greater<item>> heap;
    std::vector<int> reached;
    const auto relax = [&](int r, long long base) {
      for (int k = c.start[static_cast<size_t>(r)]; k < c.start[static_cast<size_t>(r) + 1]; k++) {
        const size_t j = static_cast<size_t>(c.col[static_cast<size_t>(k)]);
        if (done[j]) continue;
        const long long d = base + reduced(r, k);
        if (from[j] >= 0 && !(d < dist[j])) continue;
        if (from[j] < 0) reached.push_back(static_cast<int>(j));
        dist[j] = d;
        from[j] = r;
        heap.push({d, static_cast<int>(j)});
      }
    };
    std::fill(from.begin(), from.end(), -1);
    relax(s, 0);
    int sink = -1;
    std::vector<int> finished;
    while (!heap.empty()) {
      const item top = heap.top();
      heap.pop();
      const size_t j = static_cast<size_t>(top.second);
      if (done[j] || top.first != dist[j]) continue;
      done[j] = 1;
      finished.push_back(top.second);
      if (row_of[j] < 0) {
        sink = top.second;
        break;
      }
      relax(row_of[j], dist[j]);
    }
    for (int j : finished) done[static_cast<size_t>(j)] = 0;
    if (sink < 0) return false;
    const long long length = dist[static_cast<size_t>(sink)];
    u[static_cast<size_t>(s)] += length;
    for (int j : finished) {
      const size_t jj = static_cast<size_t>(j);
      const long long short_by = length - dist[jj];
      v[jj] -= short_by;
      if (row_of[jj] >= 0) u[static_cast<size_t>(row_of[jj])] += short_by;
    }
    for (int j = sink; j >= 0;) {
      const int r = from[static_cast<size_t>(j)];
      const int before = col_of[static_cast<size_t>(r)];
      col_of[static_cast<size_t>(r)] = j;
      row_of[static_cast<size_t>(j)] = r;
      j = before;
    }
    return true;
  }

  std::vector<int> col_of, row_of;  // the matching, -1 none
  std::vector<long long> dist;      // per column its distance from the row being matched
  std::vector<int> from;            // the row it was reached from, -1 none
  std::vector<char> done;           // its distance is final
};

// A power the doubles' ldexp takes whole.
bool fits(long long e) {
  return e > INT_MIN / 2 && e < INT_MAX / 2;
}

}  // namespace

template <typename V>
bool equilibration<V>::measure(const sparse_matrix<V>& a) {
  if (a.nrow != a.ncol || a.nrow <= 0) return false;
  const size_t n = static_cast<size_t>(a.nrow);
  std::vector<int> ex(static_cast<size_t>(std::max(a.nnz, 0)));  // each entry's exponent
  for (int k = 0; k < a.nnz; k++) {
    const size_t e = static_cast<size_t>(k);
    if (!exponent_of(a.val[e], ex[e])) return false;
    if (static_cast<size_t>(a.row[e]) >= n || static_cast<size_t>(a.col[e]) >= n) return false;
  }
  row_costs costs;
  if (!costs_of(a, ex, costs)) return false;
  least_cost_matching m(costs, n, n);
  if (!m.match()) return false;
  // exponent + u + v <= 0 on every entry, 0 on the matched ones: each
  // scaled entry lies below 2 in its larger part, the matched ones at 1
  // or above.
  row_exp.assign(n, 0);
  col_exp.assign(n, 0);
  bool any = false;
  for (size_t i = 0; i < n; i++) {
    if (!fits(m.u[i]) || !fits(m.v[i])) return false;
    row_exp[i] = static_cast<int>(m.u[i]);
    col_exp[i] = static_cast<int>(m.v[i]);
    any = any || row_exp[i] != 0 || col_exp[i] != 0;
  }
  return any;
}

template <typename V>
void equilibration<V>::apply(sparse_matrix<V>& a, std::vector<V>& rhs) {
  kept_val.assign(a.val.begin(), a.val.begin() + a.nnz);
  kept_rhs.assign(rhs.begin(), rhs.begin() + a.nrow);
  for (int k = 0; k < a.nnz; k++) {
    const size_t e = static_cast<size_t>(k);
    a.val[e] = scaled(
        a.val[e], row_exp[static_cast<size_t>(a.row[e])] + col_exp[static_cast<size_t>(a.col[e])]);
  }
  for (int r = 0; r < a.nrow; r++)
    rhs[static_cast<size_t>(r)] =
        scaled(rhs[static_cast<size_t>(r)], row_exp[static_cast<size_t>(r)]);
}

template <typename V>
void equilibration<V>::undo(sparse_matrix<V>& a, std::vector<V>& rhs, std::vector<V>& y,
                            int n) const {
  std::copy(kept_val.begin(), kept_val.end(), a.val.begin());
  std::copy(kept_rhs.begin(), kept_rhs.end(), rhs.begin());
  for (int c = 0; c < n && static_cast<size_t>(c) < col_exp.size(); c++)
    y[static_cast<size_t>(c)] = scaled(y[static_cast<size_t>(c)], col_exp[static_cast<size_t>(c)]);
}

template struct equilibration<std::complex<double>>;
