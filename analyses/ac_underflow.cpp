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
// 0| into w.logs, -inf where they cancel to their rounding; w.bare[i] = 1
// where there are none (b is 0 too). A term may lie below the doubles
// where its value does (1e-155 S times 1e-310 V): each is formed scaled by
// a power of two, that of the row's largest. The exponents of x and of the
// entries are taken once.
void rest_logs(const sparse_matrix<cplx>& a, const std::vector<cplx>& b, const std::vector<cplx>& x,
               int n, underflow_scratch& w) {
  const int none = std::numeric_limits<int>::min();
  const size_t nn = static_cast<size_t>(n);
  w.top.assign(nn, none);
  w.x_exp.assign(nn, none);
  for (size_t c = 0; c < nn; c++)
    if (!is_zero(x[c])) w.x_exp[c] = exponent_of(x[c]);
  for (size_t i = 0; i < nn; i++)
    if (!is_zero(b[i])) w.top[i] = exponent_of(b[i]);
  w.val_exp.assign(static_cast<size_t>(std::max(a.nnz, 0)), none);
  for (int e = 0; e < a.nnz; e++) {
    const size_t ee = static_cast<size_t>(e);
    const int i = a.row[ee], j = a.col[ee];
    if (i >= n || j >= n) continue;
    const int ex = w.x_exp[static_cast<size_t>(j)];
    if (is_zero(a.val[ee]) || ex == none) continue;
    w.val_exp[ee] = exponent_of(a.val[ee]);
    w.top[static_cast<size_t>(i)] = std::max(w.top[static_cast<size_t>(i)], w.val_exp[ee] + ex);
  }
  w.sum.assign(nn, 0.0);
  w.size.assign(nn, 0.0);
  for (size_t i = 0; i < nn; i++) {
    if (w.top[i] == none) continue;
    w.sum[i] = scaled(b[i], -w.top[i]);
    w.size[i] = std::abs(w.sum[i]);
  }
  for (int e = 0; e < a.nnz; e++) {
    const size_t ee = static_cast<size_t>(e);
    const size_t i = static_cast<size_t>(a.row[ee]);
    const int j = a.col[ee];
    if (i >= nn || j >= n || w.val_exp[ee] == none) continue;
    // Each factor scaled on its own, then their product by what is left of
    // the row's top: no scaled term leaves the doubles' range.
    const int ev = w.val_exp[ee], ex = w.x_exp[static_cast<size_t>(j)];
    const cplx term =
        scaled(scaled(a.val[ee], -ev) * scaled(x[static_cast<size_t>(j)], -ex), ev + ex - w.top[i]);
    w.sum[i] -= term;
    w.size[i] += std::abs(term);
  }
  w.logs.assign(nn, -HUGE_VAL);
  w.bare.assign(nn, 0);
  for (size_t i = 0; i < nn; i++) {
    w.bare[i] = w.top[i] == none;
    if (w.top[i] == none ||
        !(std::abs(w.sum[i]) > std::numeric_limits<double>::epsilon() * w.size[i]))
      continue;
    w.logs[i] = std::log10(std::abs(w.sum[i])) + w.top[i] * std::log10(2.0);
  }
}

// The entries of a at the columns where x is 0, by row and by column.
void entries_at_zeros(const sparse_matrix<cplx>& a, const std::vector<char>& zero, int n,
                      zero_entries& z) {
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
  z.row_fill.assign(z.row_start.begin(), z.row_start.end() - 1);
  z.col_fill.assign(z.col_start.begin(), z.col_start.end() - 1);
  for (int e = 0; e < a.nnz; e++) {
    if (!kept(e)) continue;
    const size_t i = static_cast<size_t>(a.row[static_cast<size_t>(e)]);
    const size_t j = static_cast<size_t>(a.col[static_cast<size_t>(e)]);
    z.row_vals[static_cast<size_t>(z.row_fill[i])] = a.val[static_cast<size_t>(e)];
    z.row_cols[static_cast<size_t>(z.row_fill[i]++)] = static_cast<int>(j);
    z.col_rows[static_cast<size_t>(z.col_fill[j]++)] = static_cast<int>(i);
  }
}

// Columns a row fixes at a true 0, into w.fixed: the row has no term but
// at values that are 0, and holds one 0 not fixed already (a source of
// 0 V), until no row fixes another. A row whose terms merely cancel fixes
// nothing: a term far below their rounding (a 1e155 Ohm's current into a
// 0) is lost in them.
void true_zeros(int n, underflow_scratch& w) {
  const zero_entries& z = w.z;
  std::vector<char>& fixed = w.fixed;
  fixed.assign(static_cast<size_t>(n), 0);
  for (bool more = true; more;) {
    more = false;
    for (int i = 0; i < n; i++) {
      const size_t ii = static_cast<size_t>(i);
      if (w.standin[ii] || !w.bare[ii]) continue;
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
}

// Per node column c below m, the carried branches whose own entry is c's
// diagonal one (row node_row(c), column c): the system holds their
// stand-ins s there in place of their admittances y. Their differences
// y - s, in the branches' order, into w.own_delta from w.own_start[c].
void index_own_entries(const swamped_branches& swamped, int carried, int m, underflow_scratch& w) {
  const size_t mm = static_cast<size_t>(std::max(m, 0));
  // The column end (0: p, 1: n) of t owns, -1 for none; a branch with
  // both ends in one column owns it once.
  const auto owned = [&](const swamped_branches::carried_tie& t, int end) {
    const int c = end == 0 ? t.col_p : t.col_n;
    if (c < 0 || c >= m || (end == 1 && c == t.col_p)) return -1;
    const int i = swamped.node_row(c);
    return (t.row_p == i && t.col_p == c) || (t.row_n == i && t.col_n == c) ? c : -1;
  };
  w.own_start.assign(mm + 1, 0);
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie t = swamped.carried_branch(k);
    for (int end : {0, 1})
      if (const int c = owned(t, end); c >= 0) w.own_start[static_cast<size_t>(c) + 1]++;
  }
  for (size_t c = 0; c < mm; c++) w.own_start[c + 1] += w.own_start[c];
  w.own_delta.resize(static_cast<size_t>(w.own_start.back()));
  w.own_fill.assign(w.own_start.begin(), w.own_start.end() - 1);
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie t = swamped.carried_branch(k);
    for (int end : {0, 1})
      if (const int c = owned(t, end); c >= 0)
        w.own_delta[static_cast<size_t>(w.own_fill[static_cast<size_t>(c)]++)] = t.y - t.s;
  }
}

}  // namespace

void find_underflowed(const sparse_matrix<cplx>& a, const std::vector<cplx>& b,
                      const std::vector<cplx>& x, const swamped_branches& swamped,
                      std::vector<char>& lost, underflow_scratch& w) {
  const int n = std::min({a.nrow, a.ncol, static_cast<int>(b.size()), static_cast<int>(x.size())});
  lost.assign(static_cast<size_t>(std::max(n, 0)), 0);
  std::vector<char>& zero = w.zero;
  zero.assign(lost.size(), 0);
  bool any = false;
  for (size_t c = 0; c < zero.size(); c++) any = (zero[c] = is_zero(x[c])) || any;
  if (!any) return;
  // A carried branch's rows hold its stand-in s, not its admittance y.
  // Where one of its ends is not 0, s times that value is among a row's
  // terms, which then say nothing of the values (its own equation does);
  // where both are, only its own entries differ, by y - s.
  w.standin.assign(zero.size(), 0);
  const int carried = swamped.carried() ? swamped.n_carried() : 0;
  const auto at_zero = [&](int c) { return c < 0 || (c < n && zero[static_cast<size_t>(c)]); };
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie t = swamped.carried_branch(k);
    if (at_zero(t.col_p) && at_zero(t.col_n)) continue;
    for (int row : {t.row_p, t.row_n})
      if (row >= 0 && row < n) w.standin[static_cast<size_t>(row)] = 1;
  }
  const int node_cols = std::min(swamped.node_cols(), n);
  index_own_entries(swamped, carried, node_cols, w);
  const auto own_entry = [&](int c, cplx v) {
    for (int q = w.own_start[static_cast<size_t>(c)]; q < w.own_start[static_cast<size_t>(c) + 1];
         q++)
      v += w.own_delta[static_cast<size_t>(q)];
    return v;
  };
  rest_logs(a, b, x, n, w);
  entries_at_zeros(a, zero, n, w.z);
  true_zeros(n, w);
  const zero_entries& z = w.z;
  const auto open = [&](int c) {
    return c >= 0 && c < n && zero[static_cast<size_t>(c)] && !w.fixed[static_cast<size_t>(c)];
  };
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  // Where the row of a node asks a value below the least subnormal number.
  for (int c = 0; c < node_cols; c++) {
    const int i = swamped.node_row(c);
    if (!open(c) || i < 0 || i >= n || w.standin[static_cast<size_t>(i)] ||
        !std::isfinite(w.logs[static_cast<size_t>(i)]))
      continue;
    for (int k = z.row_start[static_cast<size_t>(i)]; k < z.row_start[static_cast<size_t>(i) + 1];
         k++)
      if (z.row_cols[static_cast<size_t>(k)] == c &&
          w.logs[static_cast<size_t>(i)] -
                  std::log10(std::abs(own_entry(c, z.row_vals[static_cast<size_t>(k)]))) <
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
  std::vector<int>& queue = w.queue;
  queue.clear();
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

void find_underflowed_x(const sparse_matrix<cplx>& a, const std::vector<cplx>& b,
                        const std::vector<cplx>& x, const std::vector<int>& own_row,
                        std::vector<char>& lost, std::vector<double>& size_log,
                        underflow_scratch& w) {
  const int n = std::min({a.nrow, a.ncol, static_cast<int>(b.size()), static_cast<int>(x.size()),
                          static_cast<int>(own_row.size())});
  const size_t nn = static_cast<size_t>(std::max(n, 0));
  lost.assign(nn, 0);
  size_log.assign(nn, -HUGE_VAL);
  std::vector<char>& zero = w.zero;
  zero.assign(nn, 0);
  bool any = false;
  for (size_t c = 0; c < nn; c++) any = (zero[c] = is_zero(x[c])) || any;
  if (!any) return;
  w.standin.assign(nn, 0);
  rest_logs(a, b, x, n, w);
  entries_at_zeros(a, zero, n, w.z);
  true_zeros(n, w);
  const zero_entries& z = w.z;
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  // The size of each 0 not fixed at a true 0 as its own row asks it, from
  // the row's rest and its lost inputs, until no size grows: a loop of
  // blocks takes a pass per block at most.
  for (int pass = 0; pass <= n; pass++) {
    bool grew = false;
    for (int c = 0; c < n; c++) {
      const size_t cc = static_cast<size_t>(c);
      const int i = own_row[cc];
      if (!zero[cc] || w.fixed[cc] || i < 0 || i >= n) continue;
      const size_t ii = static_cast<size_t>(i);
      double own = 0.0;  // the size of c's own entry
      for (int k = z.row_start[ii]; k < z.row_start[ii + 1]; k++)
        if (z.row_cols[static_cast<size_t>(k)] == c)
          own = std::abs(z.row_vals[static_cast<size_t>(k)]);
      if (!(own > 0.0)) continue;
      // The rest of the row gives c a value only where it asks one below
      // the doubles: a larger one the solve would have kept.
      double size = -HUGE_VAL;
      if (std::isfinite(w.logs[ii]) && w.logs[ii] - std::log10(own) < least)
        size = w.logs[ii] - std::log10(own);
      for (int k = z.row_start[ii]; k < z.row_start[ii + 1]; k++) {
        const size_t j = static_cast<size_t>(z.row_cols[static_cast<size_t>(k)]);
        if (j != cc && lost[j])
          size = std::max(size, std::log10(std::abs(z.row_vals[static_cast<size_t>(k)])) +
                                    size_log[j] - std::log10(own));
      }
      if (size == -HUGE_VAL || (lost[cc] && !(size > size_log[cc]))) continue;
      lost[cc] = 1;
      size_log[cc] = size;
      grew = true;
    }
    if (!grew) break;
  }
}
