// The orderings: Markowitz pivot choice (structural, or with the 0.25
// threshold), row and column exchanges, fill-in, and the record that the
// replays follow.
//
// The choices are those of the kit's counting and search routines
// (nnz_active_k, markow_1_k, nnz_active_k_1, markow_2_k): the least product
// (active entries of the row - 1) * (active entries of the column - 1), the
// first in row order and then column order among equals, and for the
// threshold rule the first such candidate whose magnitude reaches 0.25 of
// its row's or its column's largest, but not 1e-8 below its row's largest
// while its column holds a larger entry. They are made here with work per step
// proportional to the entries the step touches: active rows and columns are
// kept as entry lists, counts change only where entries leave, appear or
// (threshold rule) cross the 1e-40 bound, each row keeps its best entry and
// the rows are kept sorted by (product, position). Exchanges renumber
// through permutation maps; the knuth lists of the work matrix are rebuilt
// once, in pivot order, at the end. The threshold rule reads every
// magnitude in its row's and its column's units (entry_units.h): a row of a
// 1e155 Ohm resistor's node is an equation in small units, not an empty one.
#include <algorithm>
#include <climits>
#include <complex>
#include <iostream>
#include <new>
#include <stdexcept>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "elimination.h"
#include "entry_units.h"
#include "halt.h"
#include "knuth.h"
#include "markowitz.h"
#include "vectors.h"

namespace {

// The threshold rule's shares (pivot_threshold, pivot_row_floor) are in
// elimination.h: the AC replay checks its pivots by the same rule. A pivot
// below the row floor of its own row's largest is not taken while its
// column holds a larger entry: dividing the row by it would swamp the
// other rows it updates, and their small terms would be lost.

template <typename V>
double magnitude(const V& v) {
  return std::abs(v);
}

// The report of a singular step before its halt: where the floating nodes'
// lead says why (explained tells whether the failure lies in what it speaks
// for), the halt alone; otherwise the step's own lines.
template <typename V, typename Explained, typename Lines>
void report_singular(const elimination<V>& f, const Explained& explained, const Lines& own_lines) {
  f.lead_failure();
  if (explained())
    std::cout << "  Halting...\n";
  else
    own_lines();
}

// The room of the work matrix and of the lists grows with the fill-in (the
// capacities from tmpdim.in are where it starts); what can really run out
// is the int index of an entry and the machine's memory. Either ends the
// run with what ran out and how far the fill-in had come.
[[noreturn]] void storage_halt(const char* name, const std::string& used, long long n,
                               const std::string& what) {
  std::cout << name << ": " << used << " = " << n << "\n";
  std::cout << name << ": " << what << "\n";
  std::cout << "   Error in Gauss elimination routine\n";
  std::cout << "   Insufficient storage\n";
  halt_run();
}

// A list capacity that the ordering passes: doubled, or what is needed.
void grow_list(long long& capacity, long long need) {
  if (need > capacity) capacity = std::max(need, 2 * std::max(capacity, 1LL));
}

// Per step of an order whose positions hold the system rows (or columns)
// perm_row: whether the step takes the last row of its row group (group,
// per system row; empty: no groups, and nothing is marked).
std::vector<unsigned char> group_closers(const std::vector<int>& group,
                                         const std::vector<int>& perm_row, int n) {
  std::vector<unsigned char> closes;
  if (group.empty()) return closes;
  closes.assign(static_cast<size_t>(n), 0);
  std::vector<char> seen;
  for (int p = n - 1; p >= 0; --p) {
    const int r = perm_row[static_cast<size_t>(p)];
    const int g = r >= 0 && static_cast<size_t>(r) < group.size() ? group[r] : -1;
    if (g < 0) continue;
    if (static_cast<size_t>(g) >= seen.size()) seen.resize(static_cast<size_t>(g) + 1, 0);
    if (seen[static_cast<size_t>(g)]) continue;
    seen[static_cast<size_t>(g)] = 1;
    closes[static_cast<size_t>(p)] = 1;
  }
  return closes;
}

template <typename V>
class ordering {
 public:
  ordering(elimination<V>& elim, const gauss_system<V>& system, bool threshold, int debug)
      : f(elim), sys(system), t(elim.texts()), thr(threshold), debug(debug == 1) {
    name = thr ? t.gauss_1a : t.gauss_1;
    sfx = t.sfx;
    pfx = t.pfx;
  }

  void run();

 private:
  struct lower_item {
    int row;     // the multiplier's row (identity)
    int ent;     // the multiplier (lower entry)
    int fb, fe;  // its fill-in in fill_ent / fill_pn
  };

  elimination<V>& f;
  const gauss_system<V>& sys;
  const gauss_texts& t;
  bool thr;
  bool debug;
  const char* name;
  std::string sfx;
  std::string pfx;
  // A field name in a label: the system's prefix and suffix around it.
  std::string lab(const char* field) const { return pfx + field + sfx; }
  int n = 0;

  // per entry
  std::vector<int> rid, cid;        // row and column identity (the system's row and column)
  std::vector<int> at_row, at_col;  // place in its row's / column's active list
  std::vector<char> sig;            // counted in the active counts
  // per row / column identity
  std::vector<int> rpos, cpos;  // present position
  std::vector<int> r_cnt, c_cnt, best;
  std::vector<long long> key;
  std::vector<char> keyed, row_dirty, col_dirty, col_moved;
  std::vector<std::vector<int>> arow, acol;  // active entries
  // per position
  std::vector<int> rat, cat;                 // identity standing at each position
  std::set<std::pair<long long, int>> keys;  // (least product, position) of every active row
  std::vector<int> dirty_rows, dirty_cols;
  bool zero_pending = false;
  entry_units units;  // the units the threshold rule reads the system's rows and columns in
  // per step
  std::vector<int> upper, lower, colmark, target;
  // recorded
  std::vector<int> u_step, u_start;  // upper entries of every step, one after the other
  std::vector<lower_item> l_items;   // multipliers in step order
  std::vector<int> fill_ent, fill_pn;
  // the operation lists, kept only for the trace
  std::vector<int> op1, pn1, op2, pn2, nn2, np, npz;

  // The magnitude of entry e in its row's and its column's units.
  double in_units(int e) const { return units.read(magnitude(f.val_w[e]), rid[e], cid[e]); }
  bool counted(int e) const { return !thr || in_units(e) > tiny_entry; }
  void add_active(int e);
  void remove_from_row(int e);
  void remove_from_col(int e);
  void mark_row(int r);
  void mark_col(int c);
  void unkey(int r);
  void rekey(int r);
  void set_key(int r, long long p, int e);
  void settle(int m);
  void zero_check(int m);
  void choose(int m, int& pe);
  void choose_rejected(int m, int& pe);
  bool accepted(int e) const;
  void step(int m);
  void update_row(int pl);
  void last_pivot();
  void finish();
  void trace_counts(int m);
  void trace_row(int m, int l, long long group_start);
};

template <typename V>
void ordering<V>::add_active(int e) {
  at_row[e] = static_cast<int>(arow[rid[e]].size());
  arow[rid[e]].push_back(e);
  at_col[e] = static_cast<int>(acol[cid[e]].size());
  acol[cid[e]].push_back(e);
  if (sig[e]) {
    ++r_cnt[rid[e]];
    ++c_cnt[cid[e]];
  }
}

template <typename V>
void ordering<V>::remove_from_row(int e) {
  std::vector<int>& v = arow[rid[e]];
  const int last = v.back();
  v[at_row[e]] = last;
  at_row[last] = at_row[e];
  v.pop_back();
}

template <typename V>
void ordering<V>::remove_from_col(int e) {
  std::vector<int>& v = acol[cid[e]];
  const int last = v.back();
  v[at_col[e]] = last;
  at_col[last] = at_col[e];
  v.pop_back();
}

template <typename V>
void ordering<V>::mark_row(int r) {
  if (row_dirty[r]) return;
  row_dirty[r] = 1;
  dirty_rows.push_back(r);
}

template <typename V>
void ordering<V>::mark_col(int c) {
  if (col_dirty[c]) return;
  col_dirty[c] = 1;
  dirty_cols.push_back(c);
}

template <typename V>
void ordering<V>::unkey(int r) {
  if (!keyed[r]) return;
  keys.erase({key[r], rpos[r]});
  keyed[r] = 0;
}

template <typename V>
void ordering<V>::set_key(int r, long long p, int e) {
  keys.erase({key[r], rpos[r]});
  key[r] = p;
  best[r] = e;
  keys.insert({p, rpos[r]});
}

// A row's best entry: least product, then least column position.
template <typename V>
void ordering<V>::rekey(int r) {
  unkey(r);
  if (arow[r].empty()) return;
  const long long a = r_cnt[r] - 1;
  long long bp = LLONG_MAX;
  int bc = INT_MAX, be = -1;
  for (int e : arow[r]) {
    const long long p = a * (c_cnt[cid[e]] - 1);
    const int c = cpos[cid[e]];
    if (p < bp || (p == bp && c < bc)) {
      bp = p;
      bc = c;
      be = e;
    }
  }
  key[r] = bp;
  best[r] = be;
  keyed[r] = 1;
  keys.insert({bp, rpos[r]});
}

// After a step: rows touched directly or through a column whose count or
// position changed get their best entry again.
template <typename V>
void ordering<V>::settle(int m) {
  // A column whose count changed changes one entry's product in each of its
  // rows: a row whose best entry got worse, or whose best entry's column
  // moved, looks again; otherwise the entry is compared with the best.
  for (int c : dirty_cols) {
    col_dirty[c] = 0;
    if (thr && cpos[c] > m && c_cnt[c] == 0) zero_pending = true;
    const bool moved = col_moved[c];
    col_moved[c] = 0;
    for (int e : acol[c]) {
      const int r = rid[e];
      if (row_dirty[r]) continue;
      if (!keyed[r]) {
        mark_row(r);
        continue;
      }
      const long long p = (r_cnt[r] - 1LL) * (c_cnt[c] - 1LL);
      if (best[r] == e) {
        if (moved || p > key[r]) {
          mark_row(r);
        } else if (p < key[r]) {
          set_key(r, p, e);
        }
      } else if (p < key[r] || (p == key[r] && cpos[c] < cpos[cid[best[r]]])) {
        set_key(r, p, e);
      }
    }
  }
  dirty_cols.clear();
  for (int r : dirty_rows) {
    row_dirty[r] = 0;
    if (rpos[r] <= m) continue;
    if (thr && r_cnt[r] == 0) zero_pending = true;
    rekey(r);
  }
  dirty_rows.clear();
}

// An active row or column without a counted entry: the threshold count's
// report, for the first such position (row before column).
template <typename V>
void ordering<V>::zero_check(int m) {
  if (!zero_pending) return;
  for (int i = m; i < n; ++i) {
    if (r_cnt[rat[i]] == 0) {
      report_singular(
          f, [&] { return f.failure_explained(rat[i], -1); },
          [&] {
            std::cout << t.count_1 << ": valmax_row=0. i_row=" << i << "\n";
            std::cout << "  Singular matrix? Halting...\n";
          });
      f.name_failed_row(rat[i]);
      halt_run();
    }
    if (c_cnt[cat[i]] == 0) {
      report_singular(
          f, [&] { return f.failure_explained(-1, cat[i]); },
          [&] {
            std::cout << t.count_1 << ": valmax_col=0. i_col=" << i << "\n";
            std::cout << "  Singular matrix? Halting...\n";
          });
      f.name_failed_column(cat[i]);
      halt_run();
    }
  }
  zero_pending = false;
}

template <typename V>
bool ordering<V>::accepted(int e) const {
  double rowmax = 0.0, colmax = 0.0;
  for (int q : arow[rid[e]]) {
    const double a = in_units(q);
    if (a > tiny_entry && a > rowmax) rowmax = a;
  }
  for (int q : acol[cid[e]]) {
    const double a = in_units(q);
    if (a > tiny_entry && a > colmax) colmax = a;
  }
  const double a = in_units(e);
  if (a < pivot_row_floor * rowmax && a < colmax) return false;
  return a >= pivot_threshold * rowmax || a >= pivot_threshold * colmax;
}

template <typename V>
void ordering<V>::choose(int m, int& pe) {
  if (keys.empty()) {
    // Every active row is empty: the lead says why only where they all
    // lie in what it speaks for.
    const auto explained = [&] {
      for (int i = m; i < n; ++i)
        if (!f.failure_explained(rat[i], cat[i])) return false;
      return true;
    };
    report_singular(f, explained, [&] {
      std::cout << (thr ? t.search_2 : t.search_1) << ": no active entry at step k = " << m << "\n";
      std::cout << "  Singular matrix? Halting...\n";
    });
    halt_run();
  }
  pe = best[rat[keys.begin()->second]];
  if (thr && !accepted(pe)) choose_rejected(m, pe);
}

// The best candidate failed the threshold: the candidates in the search's
// order (product, row, column); the first one accepted, or else the last.
// Only the rows that can hold the next candidate are looked at: they come
// in by their least product (the keys), and their entries wait in a heap.
template <typename V>
void ordering<V>::choose_rejected(int /*m: the keys hold only active rows*/, int& pe) {
  struct cand {
    long long p;
    int r, c, e;
  };
  const auto later = [](const cand& a, const cand& b) {
    if (a.p != b.p) return a.p > b.p;
    if (a.r != b.r) return a.r > b.r;
    return a.c > b.c;
  };
  std::vector<cand> heap;
  auto next_row = keys.begin();
  for (;;) {
    // A row not yet in comes no earlier than (its key, its position).
    while (next_row != keys.end() &&
           (heap.empty() || *next_row < std::make_pair(heap.front().p, heap.front().r))) {
      const int i = next_row->second;
      const int r = rat[i];
      for (int e : arow[r]) {
        heap.push_back({(r_cnt[r] - 1LL) * (c_cnt[cid[e]] - 1LL), i, cpos[cid[e]], e});
        std::push_heap(heap.begin(), heap.end(), later);
      }
      ++next_row;
    }
    if (heap.empty()) return;
    std::pop_heap(heap.begin(), heap.end(), later);
    pe = heap.back().e;
    heap.pop_back();
    if (accepted(pe)) return;
  }
}

template <typename V>
void ordering<V>::trace_counts(int m) {
  std::vector<int> nr(n, 0), nc(n, 0);
  for (int i = m; i < n; ++i) {
    nr[i] = r_cnt[rat[i]];
    nc[i] = c_cnt[cat[i]];
  }
  std::cout << name << ": debug 1\n";
  print_all_int(nr.data(), n, (lab("nnz_row") + ":").c_str());
  print_all_int(nc.data(), n, (lab("nnz_col") + ":").c_str());
}

template <typename V>
void ordering<V>::trace_row(int m, int l, long long group_start) {
  const long long ip_np = static_cast<long long>(m) * n - static_cast<long long>(m) * (m + 1) / 2;
  std::cout << name << ": debug 4\n";
  std::cout << "i_row_inner = " << l << "\n";
  std::cout << lab("n_matttlop2") << " = " << f.n_matttlop2 << ", " << lab("n_matttlop3") << " = "
            << f.n_matttlop3 << "\n";
  std::cout << "count_np" << sfx << " = " << ip_np + l - m << "\n";
  print_all_int(op2.data(), static_cast<int>(op2.size()), (lab("mat_op_2") + ":").c_str());
  print_all_int(pn2.data(), static_cast<int>(pn2.size()), (lab("mat_pn_2") + ":").c_str());
  print_all_int(nn2.data(), static_cast<int>(nn2.size()), (lab("mat_nn") + ":").c_str());
  print_all_int(np.data(), static_cast<int>(np.size()), (lab("mat_np") + ":").c_str());
  print_all_int(npz.data(), static_cast<int>(npz.size()), (lab("l_np_zero") + ":").c_str());
  std::cout << lab("ip1_matop2") << " = " << group_start << "\n";
}

// Updates the row of multiplier pl by the pivot row (upper): operation 6 on
// the entries the row has, fill-in (operation 5) where it has none.
template <typename V>
void ordering<V>::update_row(int pl) {
  const int lr = rid[pl];
  for (int e : arow[lr]) {
    const int k = colmark[cid[e]];
    if (k >= 0) target[k] = e;
  }
  const int fb = static_cast<int>(fill_ent.size());
  const V plv = f.val_w[pl];
  for (size_t k = 0; k < upper.size(); ++k) {
    const int pn = upper[k];
    int nn = target[k];
    target[k] = -1;
    if (nn >= 0) {
      if (thr) {
        f.val_w[nn] = f.val_w[nn] - f.val_w[pn] * plv;
        const char s = counted(nn);
        if (s != sig[nn]) {
          const int d = s ? 1 : -1;
          r_cnt[lr] += d;
          c_cnt[cid[nn]] += d;
          sig[nn] = s;
          mark_col(cid[nn]);
        }
      }
      if (debug) op2.push_back(6);
    } else {
      if (!f.grow_entries(f.nnz_w + 1LL)) {
        storage_halt(name, lab("nnz_w"), f.nnz_w + 1LL,
                     "the fill-in passes the " + std::to_string(INT_MAX) +
                         " entries a work matrix can index");
      }
      nn = f.nnz_w++;
      f.fit_entries(f.nnz_w);
      rid.push_back(lr);
      cid.push_back(cid[pn]);
      at_row.push_back(-1);
      at_col.push_back(-1);
      f.val_w[nn] = thr ? -plv * f.val_w[pn] : V(0.0);
      sig.push_back(counted(nn));
      add_active(nn);
      mark_col(cid[nn]);
      fill_ent.push_back(nn);
      fill_pn.push_back(pn);
      if (debug) op2.push_back(5);
    }
    if (debug) {
      pn2.push_back(pn);
      nn2.push_back(nn);
    }
  }
  l_items.push_back({lr, pl, fb, static_cast<int>(fill_ent.size())});
  mark_row(lr);
}

template <typename V>
void ordering<V>::step(int m) {
  if (debug) std::cout << name << ": i_row_outer=" << m << "\n";
  if (thr) zero_check(m);
  if (debug) trace_counts(m);
  int pe = -1;
  choose(m, pe);
  const int prid = rid[pe], pcid = cid[pe];
  const int rp = rpos[prid], cp = cpos[pcid];
  if (debug) {
    std::cout << name << ": debug 2\n";
    std::cout << "  row_piv" << sfx << "=" << rp << "\n";
    std::cout << "  col_piv" << sfx << "=" << cp << "\n";
  }
  // Exchanges: the pivot's row and column take position m.
  unkey(prid);
  if (rp != m) {
    const int other = rat[m];
    const bool k = keyed[other];
    unkey(other);
    rat[m] = prid;
    rat[rp] = other;
    rpos[prid] = m;
    rpos[other] = rp;
    if (k) {
      keys.insert({key[other], rp});
      keyed[other] = 1;
    }
  }
  if (cp != m) {
    const int other = cat[m];
    cat[m] = pcid;
    cat[cp] = other;
    cpos[pcid] = m;
    cpos[other] = cp;
    col_moved[other] = 1;  // its rows' tie order changed
    mark_col(other);
  }
  f.mat_rowexch[m] = rp;
  f.mat_pp[m] = pe;
  if (thr && !(in_units(pe) >= f.gauss_epsln)) {
    report_singular(
        f, [&] { return f.failure_explained(prid, pcid); },
        [&] {
          std::cout << name << ": val_piv" << sfx << "=" << f.val_w[pe] << "\n";
          std::cout << "   Error in Gauss elimination routine.\n";
          std::cout << "   Pivot is too small. Halting...\n";
        });
    f.name_failed_column(pcid);
    halt_run();
  }

  upper.clear();
  for (int e : arow[prid])
    if (e != pe) upper.push_back(e);
  std::sort(upper.begin(), upper.end(),
            [this](int a, int b) { return cpos[cid[a]] < cpos[cid[b]]; });
  lower.clear();
  for (int e : acol[pcid])
    if (e != pe) lower.push_back(e);
  std::sort(lower.begin(), lower.end(),
            [this](int a, int b) { return rpos[rid[a]] < rpos[rid[b]]; });

  // List 1: the pivot row divided by the pivot.
  const long long start1 = f.n_matttlop1;
  grow_list(f.m_matttlop1, f.n_matttlop1 + static_cast<long long>(upper.size()));
  f.n_matttlop1 += static_cast<long long>(upper.size());
  if (thr) {
    const V pivinv = V(1.0) / f.val_w[pe];
    for (int e : upper) f.val_w[e] = f.val_w[e] * pivinv;
  }
  u_step.insert(u_step.end(), upper.begin(), upper.end());
  u_start[m + 1] = static_cast<int>(u_step.size());
  if (debug) {
    for (int e : upper) {
      op1.push_back(2);
      pn1.push_back(e);
    }
    std::cout << name << ": debug 3\n";
    std::cout << lab("n_matttlop1") << " = " << f.n_matttlop1 << "\n";
    print_all_int(op1.data(), static_cast<int>(op1.size()), (lab("mat_op_1") + ":").c_str());
    print_all_int(pn1.data(), static_cast<int>(pn1.size()), (lab("mat_pn_1") + ":").c_str());
    std::cout << "i_row_outer = " << m << "\n";
    std::cout << lab("mat_pp") << " = " << pe << "\n";
    std::cout << lab("ip_matop1") << " = " << start1 << "\n";
    std::cout << lab("mat_rowexch") << " = " << rp << "\n";
  }

  // Row m and column m leave the active submatrix.
  for (int e : arow[prid]) {
    remove_from_col(e);
    if (sig[e]) --c_cnt[cid[e]];
    mark_col(cid[e]);
  }
  arow[prid].clear();
  for (int e : acol[pcid]) {
    remove_from_row(e);
    if (sig[e]) --r_cnt[rid[e]];
    mark_row(rid[e]);
  }
  acol[pcid].clear();

  // List 2: the rows with a multiplier, in row order.
  const long long ops = static_cast<long long>(lower.size()) * static_cast<long long>(upper.size());
  grow_list(f.m_matttlop2, f.n_matttlop2 + ops);
  for (size_t k = 0; k < upper.size(); ++k) colmark[cid[upper[k]]] = static_cast<int>(k);
  size_t next = 0;
  for (int l = m + 1; l < n; ++l) {
    if (!debug) {
      if (next == lower.size()) break;
      l = rpos[rid[lower[next]]];
    }
    const long long group_start = f.n_matttlop2;
    const bool has = next < lower.size() && rpos[rid[lower[next]]] == l;
    if (has) {
      const int pl = lower[next++];
      update_row(pl);
      f.n_matttlop2 += static_cast<long long>(upper.size());
      if (debug) {
        np.push_back(pl);
        npz.push_back(0);
      }
    } else if (debug) {
      np.push_back(-1);
      npz.push_back(1);
    }
    if (debug) trace_row(m, l, group_start);
  }
  for (int e : upper) colmark[cid[e]] = -1;
  settle(m);
}

template <typename V>
void ordering<V>::last_pivot() {
  const int lr = rat[n - 1];
  int pe = -1;
  for (int e : arow[lr])
    if (cpos[cid[e]] == f.ncol_w - 1) pe = e;
  if (pe < 0) {
    report_singular(
        f, [&] { return f.failure_explained(lr, cat[n - 1]); },
        [&] {
          std::cout << name << ": last row: zero pivot?\n";
          std::cout << "   Error in Gauss elimination routine\n";
          std::cout << "   zero pivot\n";
        });
    f.name_failed_column(cat[n - 1]);
    halt_run();
  }
  f.mat_pp[n - 1] = pe;
  if (debug) {
    std::cout << name << ": debug 5\n";
    std::cout << "i_row_outer" << sfx << " = " << n - 1 << "\n";
    std::cout << lab("mat_pp") << " = " << pe << "\n";
  }
}

// The work matrix in pivot order (rows by column, columns by row), the
// permutations, and the record for the replays.
template <typename V>
void ordering<V>::finish() {
  const int nnz = f.nnz_w;
  std::vector<int> start(n + 1, 0), by_col(nnz);
  for (int e = 0; e < nnz; ++e) {
    f.row_w[e] = rpos[rid[e]];
    f.col_w[e] = cpos[cid[e]];
    ++start[f.col_w[e] + 1];
  }
  for (int c = 0; c < n; ++c) start[c + 1] += start[c];
  for (int e = 0; e < nnz; ++e) by_col[start[f.col_w[e]]++] = e;
  for (int r = 0; r < n; ++r) f.srow_w[r] = f.erow_w[r] = -1;
  for (int e : by_col) {
    const int r = f.row_w[e];
    if (f.erow_w[r] == -1) {
      f.srow_w[r] = e;
    } else {
      f.prow_w[f.erow_w[r]] = e;
    }
    f.erow_w[r] = e;
  }
  for (int r = 0; r < n; ++r)
    if (f.erow_w[r] != -1) f.prow_w[f.erow_w[r]] = -1;
  knuth_makecols(n, f.ncol_w, f.col_w.data(), f.prow_w.data(), f.pcol_w.data(), f.srow_w.data(),
                 f.scol_w.data(), f.ecol_w.data());
  for (int p = 0; p < n; ++p) {
    f.perm_row[p] = rat[p];
    f.perm_col[p] = cat[p];
    f.perm_row_inv[rat[p]] = p;
    f.perm_col_inv[cat[p]] = p;
  }

  gauss_record<V>& rec = f.rec;
  rec.clear();
  rec.n = n;
  rec.nnz_m = sys.a.nnz;
  // each row's multipliers, kept in step order
  rec.l_ptr.assign(n + 1, 0);
  for (const lower_item& li : l_items) ++rec.l_ptr[rpos[li.row] + 1];
  for (int p = 0; p < n; ++p) rec.l_ptr[p + 1] += rec.l_ptr[p];
  std::vector<int> by_row(l_items.size()), next(rec.l_ptr.begin(), rec.l_ptr.end() - 1);
  for (size_t k = 0; k < l_items.size(); ++k)
    by_row[next[rpos[l_items[k].row]]++] = static_cast<int>(k);
  rec.u_ptr.assign(n + 1, 0);
  for (int p = 0; p + 1 < n; ++p) rec.u_ptr[p + 1] = u_start[p + 1];
  if (n > 0) rec.u_ptr[n] = rec.u_ptr[n - 1];
  // upper entries first: the fill-in names its pivot-row entry by its place
  // in that row's upper entries
  std::vector<int> upos(f.nnz_w, -1);
  rec.u_col.reserve(u_step.size());
  rec.u_ent.reserve(u_step.size());
  rec.u_val.reserve(u_step.size());
  for (int p = 0; p + 1 < n; ++p) {
    const auto b = u_step.begin() + u_start[p], e = u_step.begin() + u_start[p + 1];
    std::sort(b, e, [this](int a, int c) { return cpos[cid[a]] < cpos[cid[c]]; });
    for (auto it = b; it != e; ++it) {
      upos[*it] = static_cast<int>(it - b);
      rec.u_col.push_back(cpos[cid[*it]]);
      rec.u_ent.push_back(*it);
      rec.u_val.push_back(f.val_w[*it]);
    }
  }
  rec.l_col.reserve(l_items.size());
  rec.l_ent.reserve(l_items.size());
  rec.f_ptr.reserve(l_items.size() + 1);
  rec.f_pos.reserve(fill_ent.size());
  rec.f_ptr.push_back(0);
  for (int k : by_row) {
    const lower_item& li = l_items[k];
    rec.l_col.push_back(cpos[cid[li.ent]]);
    rec.l_ent.push_back(li.ent);
    for (int q = li.fb; q < li.fe; ++q) rec.f_pos.push_back(upos[fill_pn[q]]);
    rec.f_ptr.push_back(static_cast<int>(rec.f_pos.size()));
  }
  rec.derive(f.val_w, f.mat_pp, f.mat_rowexch);
  rec.closes_group = group_closers(f.row_group, f.perm_row, n);
  const std::vector<unsigned char> by_cols = group_closers(f.col_group, f.perm_col, n);
  if (rec.closes_group.empty()) {
    rec.closes_group = by_cols;
  } else if (!by_cols.empty()) {
    for (int p = 0; p < n; ++p)
      rec.closes_group[static_cast<size_t>(p)] |= by_cols[static_cast<size_t>(p)];
  }
}

template <typename V>
void ordering<V>::run() {
  if (!thr) std::cout << t.gauss_1 << " starting...\n";
  n = f.nrow_w;
  if (f.ncol_w != n) {
    std::cout << name << ": system matrix is not square! " << lab("nrow_w") << "=" << n << ", "
              << lab("ncol_w") << "=" << f.ncol_w << "\n";
    std::cout << "  Halting..\n";
    halt_run();
  }
  f.n_matttlop1 = f.n_matttlop2 = f.n_matttlop3 = 0;
  f.rec.clear();
  f.grow_entries(sys.a.nnz);  // an int count: always within the index range
  f.fit_entries(sys.a.nnz);
  if (static_cast<size_t>(n) > f.srow_w.size() ||
      static_cast<size_t>(sys.a.nnz) > sys.a.val.size()) {
    std::cout << name << ": work arrays smaller than their capacities (" << lab("mnz_w") << "="
              << f.mnz_w << ", " << lab("nrow_w") << "=" << n << ")\n";
    std::cout << "  Halting..\n";
    halt_run();
  }
  f.nnz_w = sys.a.nnz;
  std::copy(sys.a.val.begin(), sys.a.val.begin() + sys.a.nnz, f.val_w.begin());
  if (thr) units.measure(sys.a, n);

  const int nnz = f.nnz_w;
  // Room for the system's entries; the fill-in grows the lists as it comes.
  const size_t room = static_cast<size_t>(nnz);
  for (std::vector<int>* v : {&rid, &cid, &at_row, &at_col, &u_step}) v->reserve(room);
  sig.reserve(room);
  rid.assign(f.row_w.begin(), f.row_w.begin() + nnz);
  cid.assign(f.col_w.begin(), f.col_w.begin() + nnz);
  at_row.assign(nnz, -1);
  at_col.assign(nnz, -1);
  sig.resize(nnz);
  rpos.resize(n);
  cpos.resize(n);
  rat.resize(n);
  cat.resize(n);
  for (int i = 0; i < n; ++i) rpos[i] = cpos[i] = rat[i] = cat[i] = i;
  r_cnt.assign(n, 0);
  c_cnt.assign(n, 0);
  best.assign(n, -1);
  key.assign(n, 0);
  keyed.assign(n, 0);
  row_dirty.assign(n, 0);
  col_dirty.assign(n, 0);
  col_moved.assign(n, 0);
  arow.assign(n, {});
  acol.assign(n, {});
  colmark.assign(n, -1);
  target.assign(n, -1);
  u_step.clear();
  u_start.assign(n + 1, 0);
  l_items.clear();
  // Every entry in row order, so each row's list starts in column order.
  for (int r = 0; r < n; ++r) {
    for (int e = f.srow_w[r]; e != -1; e = f.prow_w[e]) {
      sig[e] = counted(e);
      add_active(e);
    }
  }
  for (int r = 0; r < n; ++r) rekey(r);
  zero_pending = thr;

  for (int m = 0; m + 1 < n; ++m) step(m);
  if (n > 0) last_pivot();
  finish();
  f.n_matttlop3 = f.n_matttlop1;
  grow_list(f.m_matttlop3, f.n_matttlop3);
  if (!thr) {
    std::cout << t.gauss_1 << " debug 6:\n";
    std::cout << lab("n_matttlop1") << "=" << f.n_matttlop1 << "\n";
    std::cout << lab("n_matttlop2") << "=" << f.n_matttlop2 << "\n";
    std::cout << lab("n_matttlop3") << "=" << f.n_matttlop3 << "\n";
  }
}

}  // namespace

template <typename V>
void elimination<V>::order(const gauss_system<V>& s, bool threshold, int debug) {
  try {
    ordering<V> o(*this, s, threshold, debug);
    o.run();
  } catch (const std::bad_alloc&) {
    storage_halt(threshold ? t->gauss_1a : t->gauss_1, std::string(t->pfx) + "nnz_w" + t->sfx,
                 nnz_w, "not enough memory for the fill-in of this system");
  } catch (const std::length_error&) {
    storage_halt(threshold ? t->gauss_1a : t->gauss_1, std::string(t->pfx) + "nnz_w" + t->sfx,
                 nnz_w, "the fill-in needs arrays larger than this machine can hold");
  }
}

template void elimination<double>::order(const gauss_system<double>&, bool, int);
template void elimination<std::complex<double>>::order(const gauss_system<std::complex<double>>&,
                                                       bool, int);
