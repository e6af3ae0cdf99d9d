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
  w.firm.assign(nn, 0);
  const double eps = std::numeric_limits<double>::epsilon();
  for (size_t i = 0; i < nn; i++) {
    w.bare[i] = w.top[i] == none;
    if (w.top[i] == none || !(std::abs(w.sum[i]) > eps * w.size[i])) continue;
    w.logs[i] = std::log10(std::abs(w.sum[i])) + w.top[i] * std::log10(2.0);
    w.firm[i] = std::abs(w.sum[i]) > std::ldexp(eps, 20) * w.size[i];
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

// What the search reads of the system beside the scratch: the carried
// branches, the node columns and their rows, the columns in all.
struct tie_rows {
  const swamped_branches& swamped;
  int node_cols;
  int n;
};

cplx own_entry(const underflow_scratch& w, int c, cplx v) {
  for (int q = w.own_start[static_cast<size_t>(c)]; q < w.own_start[static_cast<size_t>(c) + 1];
       q++)
    v += w.own_delta[static_cast<size_t>(q)];
  return v;
}

bool open_zero(const underflow_scratch& w, int c, int n) {
  return c >= 0 && c < n && w.zero[static_cast<size_t>(c)] && !w.fixed[static_cast<size_t>(c)];
}

// The log10 of the size of row i's entry at column c (its place k in
// w.z), NaN where the row does not hold c's true coefficient: a carried
// branch's rows hold its stand-in, which only a node column's own entry
// corrects.
double entry_log(const tie_rows& t, const underflow_scratch& w, int i, int c, int k) {
  const bool own = c < t.node_cols && t.swamped.node_row(c) == i;
  if (w.carried_row[static_cast<size_t>(i)] && !own)
    return std::numeric_limits<double>::quiet_NaN();
  const cplx v = w.z.row_vals[static_cast<size_t>(k)];
  return std::log10(std::abs(own ? own_entry(w, c, v) : v));
}

// The open 0s (not fixed at a true 0) of row i: their count, the first
// two into k[] (places in w.z).
int open_in_row(int i, int n, const underflow_scratch& w, int k[2]) {
  int count = 0;
  for (int q = w.z.row_start[static_cast<size_t>(i)]; q < w.z.row_start[static_cast<size_t>(i) + 1];
       q++)
    if (open_zero(w, w.z.row_cols[static_cast<size_t>(q)], n)) {
      if (count < 2) k[count] = q;
      count++;
    }
  return count;
}

// Where the row of a node asks a value below the least subnormal number.
void seed_node_rows(const tie_rows& t, std::vector<char>& lost, const underflow_scratch& w) {
  const zero_entries& z = w.z;
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  for (int c = 0; c < t.node_cols; c++) {
    const int i = t.swamped.node_row(c);
    if (!open_zero(w, c, t.n) || i < 0 || i >= t.n || w.standin[static_cast<size_t>(i)] ||
        !std::isfinite(w.logs[static_cast<size_t>(i)]))
      continue;
    for (int k = z.row_start[static_cast<size_t>(i)]; k < z.row_start[static_cast<size_t>(i) + 1];
         k++)
      if (z.row_cols[static_cast<size_t>(k)] == c &&
          w.logs[static_cast<size_t>(i)] -
                  std::log10(std::abs(own_entry(w, c, z.row_vals[static_cast<size_t>(k)]))) <
              least)
        lost[static_cast<size_t>(c)] = 1;
  }
}

// Where a carried branch's current asks one of a node whose other end
// is 0 too.
void seed_carried_currents(const tie_rows& t, std::vector<char>& lost, const underflow_scratch& w) {
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  const std::vector<char>& zero = w.zero;
  const int carried = t.swamped.carried() ? t.swamped.n_carried() : 0;
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie b = t.swamped.carried_branch(k);
    if (is_zero(b.i) || is_zero(b.y) ||
        !(std::log10(std::abs(b.i)) - std::log10(std::abs(b.y)) < least))
      continue;
    if (open_zero(w, b.col_p, t.n) && (b.col_n < 0 || zero[static_cast<size_t>(b.col_n)]))
      lost[static_cast<size_t>(b.col_p)] = 1;
    if (open_zero(w, b.col_n, t.n) && (b.col_p < 0 || zero[static_cast<size_t>(b.col_p)]))
      lost[static_cast<size_t>(b.col_n)] = 1;
  }
}

// A row of any kind (a node's, a controlled source's equation, a control
// block's) that holds one open 0 and a rest far above its rounding asks
// exactly rest / entry of it: lost where that lies below the least
// subnormal number, with its size. A larger one the solve would have kept.
void seed_exact_rows(const tie_rows& t, std::vector<char>& lost, std::vector<double>& size_log,
                     const underflow_scratch& w) {
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  for (int i = 0; i < t.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    int k[2] = {-1, -1};
    if (w.standin[ii] || !w.firm[ii] || open_in_row(i, t.n, w, k) != 1) continue;
    const int c = w.z.row_cols[static_cast<size_t>(k[0])];
    const double size = w.logs[ii] - entry_log(t, w, i, c, k[0]);
    if (!(size < least)) continue;
    lost[static_cast<size_t>(c)] = 1;
    if (std::isnan(size_log[static_cast<size_t>(c)])) size_log[static_cast<size_t>(c)] = size;
  }
}

// Every open 0 tied to a lost one by a nonzero entry, or by a carried
// branch, marked 2: it is formed from them (a ladder's later sections,
// whose neighbours are 0 too; a gain after the fall).
void spread_lost(const tie_rows& t, std::vector<char>& lost, underflow_scratch& w) {
  const zero_entries& z = w.z;
  const int carried = t.swamped.carried() ? t.swamped.n_carried() : 0;
  std::vector<int>& queue = w.queue;
  queue.clear();
  for (int c = 0; c < t.n; c++)
    if (lost[static_cast<size_t>(c)]) queue.push_back(c);
  const auto reach = [&](int c) {
    if (!open_zero(w, c, t.n) || lost[static_cast<size_t>(c)]) return;
    lost[static_cast<size_t>(c)] = 2;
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
      const swamped_branches::carried_tie b = t.swamped.carried_branch(k);
      if (b.col_p == c) reach(b.col_n);
      if (b.col_n == c) reach(b.col_p);
    }
  }
}

// A row with no term but at 0s and two open ones ties them exactly: one
// sized gives the other its size times the ratio of their entries (a
// controlled source or a gain after the fall), until no size is added.
void size_through_bare_rows(const tie_rows& t, const std::vector<char>& lost,
                            std::vector<double>& size_log, const underflow_scratch& w) {
  for (bool more = true; more;) {
    more = false;
    for (int i = 0; i < t.n; i++) {
      int k[2] = {-1, -1};
      if (!w.bare[static_cast<size_t>(i)] || open_in_row(i, t.n, w, k) != 2) continue;
      const int c0 = w.z.row_cols[static_cast<size_t>(k[0])];
      const int c1 = w.z.row_cols[static_cast<size_t>(k[1])];
      const bool s0 = std::isfinite(size_log[static_cast<size_t>(c0)]);
      const bool s1 = std::isfinite(size_log[static_cast<size_t>(c1)]);
      if (s0 == s1) continue;
      const int from = s0 ? 0 : 1, to = 1 - from;
      const int cf = s0 ? c0 : c1, ct = s0 ? c1 : c0;
      if (!lost[static_cast<size_t>(ct)]) continue;
      const double size = entry_log(t, w, i, cf, k[from]) + size_log[static_cast<size_t>(cf)] -
                          entry_log(t, w, i, ct, k[to]);
      if (!std::isfinite(size)) continue;
      size_log[static_cast<size_t>(ct)] = size;
      more = true;
    }
  }
}

// The log10 of a bound on the size of row i's rest: the rest and the
// rounding its terms may carry (2^10 times the unit's, ample for any row
// here), -inf for a row with no term but at 0s.
double rest_bound_log(const underflow_scratch& w, size_t i) {
  if (w.bare[i]) return -HUGE_VAL;
  const double r =
      std::abs(w.sum[i]) + std::ldexp(std::numeric_limits<double>::epsilon(), 10) * w.size[i];
  return std::log10(r) + w.top[i] * std::log10(2.0);
}

// Lost node columns, each in its own row, that tie only to each other
// (besides values the solve holds and true zeros) make blocks; where each
// row of a block is diagonally dominant (a ladder far past its corner:
// each node's own admittance outweighs its ties to the other lost nodes),
// the block's values are at most the largest of its rows' rests over
// their margins, max |r_i| / (|a_ii| - sum |a_ij|). A bound below the
// least subnormal number puts every one of them below it, however far
// from the row that asks (a long ladder's far end): marked 1.
void bound_dominant_blocks(const tie_rows& t, std::vector<char>& lost, underflow_scratch& w) {
  const zero_entries& z = w.z;
  const int m = t.node_cols;
  std::vector<char>& in = w.block;
  in.assign(static_cast<size_t>(std::max(m, 0)), 0);
  const auto row_of = [&](int c) { return static_cast<size_t>(t.swamped.node_row(c)); };
  for (int c = 0; c < m; c++) {
    const int i = t.swamped.node_row(c);
    in[static_cast<size_t>(c)] = lost[static_cast<size_t>(c)] && i >= 0 && i < t.n &&
                                 !w.standin[static_cast<size_t>(i)] &&
                                 !w.carried_row[static_cast<size_t>(i)];
  }
  // A row that holds a lost value of another kind says nothing of its own.
  const auto ties_outside = [&](int c) {
    for (int q = z.row_start[row_of(c)]; q < z.row_start[row_of(c) + 1]; q++) {
      const int j = z.row_cols[static_cast<size_t>(q)];
      if (open_zero(w, j, t.n) && (j >= m || !in[static_cast<size_t>(j)])) return true;
    }
    return false;
  };
  // Each column left out sends back the node columns whose rows hold it.
  std::vector<int>& node_of_row = w.node_of_row;
  node_of_row.assign(static_cast<size_t>(t.n), -1);
  for (int c = 0; c < m; c++)
    if (in[static_cast<size_t>(c)]) node_of_row[row_of(c)] = c;
  std::vector<int>& queue = w.queue;
  queue.clear();
  for (int c = 0; c < m; c++)
    if (in[static_cast<size_t>(c)]) queue.push_back(c);
  while (!queue.empty()) {
    const int c = queue.back();
    queue.pop_back();
    if (!in[static_cast<size_t>(c)] || !ties_outside(c)) continue;
    in[static_cast<size_t>(c)] = 0;
    for (int k = z.col_start[static_cast<size_t>(c)]; k < z.col_start[static_cast<size_t>(c) + 1];
         k++) {
      const int d = node_of_row[static_cast<size_t>(z.col_rows[static_cast<size_t>(k)])];
      if (d >= 0 && in[static_cast<size_t>(d)]) queue.push_back(d);
    }
  }
  // The blocks as trees of parents (each column's root), tied by the
  // entries of their rows.
  std::vector<int>& up = w.queue;
  up.resize(static_cast<size_t>(std::max(m, 0)));
  for (int c = 0; c < m; c++) up[static_cast<size_t>(c)] = c;
  const auto root = [&](int c) {
    while (up[static_cast<size_t>(c)] != c)
      c = up[static_cast<size_t>(c)] = up[static_cast<size_t>(up[static_cast<size_t>(c)])];
    return c;
  };
  for (int c = 0; c < m; c++)
    if (in[static_cast<size_t>(c)])
      for (int q = z.row_start[row_of(c)]; q < z.row_start[row_of(c) + 1]; q++) {
        const int j = z.row_cols[static_cast<size_t>(q)];
        if (open_zero(w, j, t.n)) up[static_cast<size_t>(root(j))] = root(c);
      }
  // Per block (at its root) the largest rest over margin, as a log10;
  // NaN where a row is not dominant.
  std::vector<double>& bound = w.bound;
  bound.assign(static_cast<size_t>(std::max(m, 0)), -HUGE_VAL);
  for (int c = 0; c < m; c++) {
    if (!in[static_cast<size_t>(c)]) continue;
    double own = 0.0, ties = 0.0;
    for (int q = z.row_start[row_of(c)]; q < z.row_start[row_of(c) + 1]; q++) {
      const int j = z.row_cols[static_cast<size_t>(q)];
      if (!open_zero(w, j, t.n)) continue;
      (j == c ? own : ties) += std::abs(z.row_vals[static_cast<size_t>(q)]);
    }
    double& b = bound[static_cast<size_t>(root(c))];
    const double margin = own - ties;
    if (!(margin > 0.0)) {
      b = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    b = std::max(b, rest_bound_log(w, row_of(c)) - std::log10(margin));
  }
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  for (int c = 0; c < m; c++)
    if (in[static_cast<size_t>(c)] && bound[static_cast<size_t>(root(c))] < least)
      lost[static_cast<size_t>(c)] = 1;
}

}  // namespace

void find_underflowed(const sparse_matrix<cplx>& a, const std::vector<cplx>& b,
                      const std::vector<cplx>& x, const swamped_branches& swamped,
                      std::vector<char>& lost, std::vector<double>& size_log,
                      underflow_scratch& w) {
  const int n = std::min({a.nrow, a.ncol, static_cast<int>(b.size()), static_cast<int>(x.size())});
  lost.assign(static_cast<size_t>(std::max(n, 0)), 0);
  size_log.assign(lost.size(), std::numeric_limits<double>::quiet_NaN());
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
  w.carried_row.assign(zero.size(), 0);
  const int carried = swamped.carried() ? swamped.n_carried() : 0;
  const auto at_zero = [&](int c) { return c < 0 || (c < n && zero[static_cast<size_t>(c)]); };
  for (int k = 0; k < carried; k++) {
    const swamped_branches::carried_tie t = swamped.carried_branch(k);
    const bool both = at_zero(t.col_p) && at_zero(t.col_n);
    for (int row : {t.row_p, t.row_n})
      if (row >= 0 && row < n) {
        w.carried_row[static_cast<size_t>(row)] = 1;
        if (!both) w.standin[static_cast<size_t>(row)] = 1;
      }
  }
  const int node_cols = std::min(swamped.node_cols(), n);
  index_own_entries(swamped, carried, node_cols, w);
  rest_logs(a, b, x, n, w);
  entries_at_zeros(a, zero, n, w.z);
  true_zeros(n, w);
  const tie_rows rows{swamped, node_cols, n};
  seed_node_rows(rows, lost, w);
  seed_carried_currents(rows, lost, w);
  seed_exact_rows(rows, lost, size_log, w);
  spread_lost(rows, lost, w);
  size_through_bare_rows(rows, lost, size_log, w);
  bound_dominant_blocks(rows, lost, w);
  // A sized 0 says by its size which it is; one its own row only asks a
  // value below the doubles of lies below them; one only tied to them is
  // formed from them, of a size the search cannot tell.
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  for (size_t c = 0; c < lost.size(); c++)
    if (lost[c] && std::isfinite(size_log[c])) lost[c] = size_log[c] < least ? 1 : 2;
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
