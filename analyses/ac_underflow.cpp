// Which zeros of an AC solution are values below the least subnormal
// number (see ac_underflow.h).
#include "ac_underflow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using cplx = std::complex<double>;

bool is_zero(const cplx& v) {
  return v == cplx(0.0, 0.0);
}

int exponent_of(const cplx& v) {
  int e = 0;
  std::frexp(std::abs(v), &e);
  return e;
}

cplx scaled(const cplx& v, int by) {
  return {std::ldexp(v.real(), by), std::ldexp(v.imag(), by)};
}

// Per row, the log10 of |b less its terms at the values of x that are not
// 0|, -inf where they cancel to their rounding; bare[i] = 1 where there
// are none (b is 0 too). A term may lie below the doubles where its value
// does (1e-155 S times 1e-310 V): each is formed scaled by a power of two,
// that of the row's largest.
std::vector<double> rest_logs(const sparse_matrix<cplx>& a, const std::vector<cplx>& b,
                              const std::vector<cplx>& x, int n, std::vector<char>& bare) {
  const int none = std::numeric_limits<int>::min();
  std::vector<int> top(static_cast<size_t>(n), none);
  const auto term_exponent = [&](int e) {
    const cplx v = a.val[static_cast<size_t>(e)],
               xj = x[static_cast<size_t>(a.col[static_cast<size_t>(e)])];
    return is_zero(v) || is_zero(xj) ? none : exponent_of(v) + exponent_of(xj);
  };
  for (int i = 0; i < n; i++)
    if (!is_zero(b[static_cast<size_t>(i)]))
      top[static_cast<size_t>(i)] = exponent_of(b[static_cast<size_t>(i)]);
  for (int e = 0; e < a.nnz; e++) {
    const int i = a.row[static_cast<size_t>(e)];
    if (i < n && a.col[static_cast<size_t>(e)] < n)
      top[static_cast<size_t>(i)] = std::max(top[static_cast<size_t>(i)], term_exponent(e));
  }
  std::vector<cplx> sum(static_cast<size_t>(n), 0.0);
  std::vector<double> size(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; i++) {
    const size_t ii = static_cast<size_t>(i);
    if (top[ii] == none) continue;
    sum[ii] = scaled(b[ii], -top[ii]);
    size[ii] = std::abs(sum[ii]);
  }
  for (int e = 0; e < a.nnz; e++) {
    const size_t i = static_cast<size_t>(a.row[static_cast<size_t>(e)]);
    const int j = a.col[static_cast<size_t>(e)];
    if (i >= static_cast<size_t>(n) || j >= n || term_exponent(e) == none) continue;
    // Each factor scaled on its own, then their product by what is left of
    // the row's top: no scaled term leaves the doubles' range.
    const cplx v = a.val[static_cast<size_t>(e)], xj = x[static_cast<size_t>(j)];
    const int ev = exponent_of(v), ex = exponent_of(xj);
    const cplx term = scaled(scaled(v, -ev) * scaled(xj, -ex), ev + ex - top[i]);
    sum[i] -= term;
    size[i] += std::abs(term);
  }
  std::vector<double> logs(static_cast<size_t>(n), -HUGE_VAL);
  bare.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; i++) {
    const size_t ii = static_cast<size_t>(i);
    bare[ii] = top[ii] == none;
    if (top[ii] == none || !(std::abs(sum[ii]) > std::numeric_limits<double>::epsilon() * size[ii]))
      continue;
    logs[ii] = std::log10(std::abs(sum[ii])) + top[ii] * std::log10(2.0);
  }
  return logs;
}

// The entries of a at the columns where x is 0, by row and by column.
struct zero_entries {
  std::vector<int> row_start, row_cols, col_start, col_rows;
  std::vector<cplx> row_vals;
};

zero_entries entries_at_zeros(const sparse_matrix<cplx>& a, const std::vector<char>& zero, int n) {
  zero_entries z;
  z.row_start.assign(static_cast<size_t>(n) + 1, 0);
  z.col_start.assign(static_cast<size_t>(n) + 1, 0);
  const auto kept = [&](int e) {
    const size_t ee = static_cast<size_t>(e);
    return a.row[ee] < n && a.col[ee] < n && zero[static_cast<size_t>(a.col[ee])] &&
           !is_zero(a.val[ee]);
  };
  for (int e = 0; e < a.nnz; e++)
    if (kept(e)) {
      z.row_start[static_cast<size_t>(a.row[static_cast<size_t>(e)]) + 1]++;
      z.col_start[static_cast<size_t>(a.col[static_cast<size_t>(e)]) + 1]++;
    }
  for (size_t k = 0; k < static_cast<size_t>(n); k++) {
    z.row_start[k + 1] += z.row_start[k];
    z.col_start[k + 1] += z.col_start[k];
  }
  z.row_cols.resize(static_cast<size_t>(z.row_start.back()));
  z.row_vals.resize(z.row_cols.size());
  z.col_rows.resize(static_cast<size_t>(z.col_start.back()));
  std::vector<int> rf(z.row_start.begin(), z.row_start.end() - 1);
  std::vector<int> cf(z.col_start.begin(), z.col_start.end() - 1);
  for (int e = 0; e < a.nnz; e++) {
    if (!kept(e)) continue;
    const size_t i = static_cast<size_t>(a.row[static_cast<size_t>(e)]);
    const size_t j = static_cast<size_t>(a.col[static_cast<size_t>(e)]);
    z.row_vals[static_cast<size_t>(rf[i])] = a.val[static_cast<size_t>(e)];
    z.row_cols[static_cast<size_t>(rf[i]++)] = static_cast<int>(j);
    z.col_rows[static_cast<size_t>(cf[j]++)] = static_cast<int>(i);
  }
  return z;
}

// Columns a row fixes at a true 0: the row has no term but at values that
// are 0, and holds one 0 not fixed already (a source of 0 V), until no row
// fixes another. A row whose terms merely cancel fixes nothing: a term far
// below their rounding (a 1e155 Ohm's current into a 0) is lost in them.
std::vector<char> true_zeros(const zero_entries& z, const std::vector<char>& bare,
                             const std::vector<char>& standin, int n) {
  std::vector<char> fixed(static_cast<size_t>(n), 0);
  for (bool more = true; more;) {
    more = false;
    for (int i = 0; i < n; i++) {
      const size_t ii = static_cast<size_t>(i);
      if (standin[ii] || !bare[ii]) continue;
      int open = -1, count = 0;
      for (int k = z.row_start[ii]; k < z.row_start[ii + 1]; k++) {
        const int c = z.row_cols[static_cast<size_t>(k)];
        if (!fixed[static_cast<size_t>(c)]) {
          open = c;
          count++;
        }
      }
      if (count != 1) continue;
      fixed[static_cast<size_t>(open)] = 1;
      more = true;
    }
  }
  return fixed;
}

}  // namespace

void find_underflowed(const sparse_matrix<cplx>& a, const std::vector<cplx>& b,
                      const std::vector<cplx>& x, const swamped_branches& swamped,
                      std::vector<char>& lost) {
  const int n = std::min({a.nrow, a.ncol, static_cast<int>(b.size()), static_cast<int>(x.size())});
  lost.assign(static_cast<size_t>(std::max(n, 0)), 0);
  std::vector<char> zero(lost.size(), 0);
  bool any = false;
  for (size_t c = 0; c < zero.size(); c++) any = (zero[c] = is_zero(x[c])) || any;
  if (!any) return;
  // A carried branch's rows hold its stand-in s, not its admittance y.
  // Where one of its ends is not 0, s times that value is among a row's
  // terms, which then say nothing of the values (its own equation does);
  // where both are, only its own entries differ, by y - s.
  std::vector<char> standin(zero.size(), 0);
  const int carried = swamped.carried() ? swamped.n_carried() : 0;
  const auto at_zero = [&](int c) { return c < 0 || (c < n && zero[static_cast<size_t>(c)]); };
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie t = swamped.carried_branch(k);
    if (at_zero(t.col_p) && at_zero(t.col_n)) continue;
    for (int row : {t.row_p, t.row_n})
      if (row >= 0 && row < n) standin[static_cast<size_t>(row)] = 1;
  }
  const auto own_entry = [&](int i, int c, cplx v) {
    for (int k = 0; k < carried; k++) {
      const swamped_branches::carried_tie t = swamped.carried_branch(k);
      if ((t.row_p == i && t.col_p == c) || (t.row_n == i && t.col_n == c)) v += t.y - t.s;
    }
    return v;
  };
  std::vector<char> bare;
  const std::vector<double> rest = rest_logs(a, b, x, n, bare);
  const zero_entries z = entries_at_zeros(a, zero, n);
  const std::vector<char> fixed = true_zeros(z, bare, standin, n);
  const auto open = [&](int c) {
    return c >= 0 && c < n && zero[static_cast<size_t>(c)] && !fixed[static_cast<size_t>(c)];
  };
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  // Where the row of a node asks a value below the least subnormal number.
  for (int c = 0; c < std::min(swamped.node_cols(), n); c++) {
    const int i = swamped.node_row(c);
    if (!open(c) || i < 0 || i >= n || standin[static_cast<size_t>(i)] ||
        !std::isfinite(rest[static_cast<size_t>(i)]))
      continue;
    for (int k = z.row_start[static_cast<size_t>(i)]; k < z.row_start[static_cast<size_t>(i) + 1];
         k++)
      if (z.row_cols[static_cast<size_t>(k)] == c &&
          rest[static_cast<size_t>(i)] -
                  std::log10(std::abs(own_entry(i, c, z.row_vals[static_cast<size_t>(k)]))) <
              least)
        lost[static_cast<size_t>(c)] = 1;
  }
  // Where a carried branch's current asks one of a node whose other end
  // is 0 too.
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie t = swamped.carried_branch(k);
    if (is_zero(t.i) || is_zero(t.y) ||
        !(std::log10(std::abs(t.i)) - std::log10(std::abs(t.y)) < least))
      continue;
    if (open(t.col_p) && (t.col_n < 0 || zero[static_cast<size_t>(t.col_n)]))
      lost[static_cast<size_t>(t.col_p)] = 1;
    if (open(t.col_n) && (t.col_p < 0 || zero[static_cast<size_t>(t.col_p)]))
      lost[static_cast<size_t>(t.col_n)] = 1;
  }
  // Every 0 tied to one of them by a nonzero entry, or by a carried branch.
  std::vector<int> queue;
  for (int c = 0; c < n; c++)
    if (lost[static_cast<size_t>(c)]) queue.push_back(c);
  const auto reach = [&](int c) {
    if (!open(c) || lost[static_cast<size_t>(c)]) return;
    lost[static_cast<size_t>(c)] = 1;
    queue.push_back(c);
  };
  while (!queue.empty()) {
    const int c = queue.back();
    queue.pop_back();
    for (int k = z.col_start[static_cast<size_t>(c)]; k < z.col_start[static_cast<size_t>(c) + 1];
         k++) {
      const size_t i = static_cast<size_t>(z.col_rows[static_cast<size_t>(k)]);
      for (int q = z.row_start[i]; q < z.row_start[i + 1]; q++)
        reach(z.row_cols[static_cast<size_t>(q)]);
    }
    for (int k = 0; k < carried; k++) {
      const swamped_branches::carried_tie t = swamped.carried_branch(k);
      if (t.col_p == c) reach(t.col_n);
      if (t.col_n == c) reach(t.col_p);
    }
  }
}
