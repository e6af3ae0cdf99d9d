// The elimination object's texts, sizing and record bookkeeping; the
// orderings are in gauss_order.cpp, the replay and the solve driver in
// gauss_replay.cpp.
#include "elimination.h"

#include <algorithm>
#include <climits>
#include <complex>
#include <iostream>

#include "halt.h"

// Holds the storage side of a sparse elimination: the work arrays, their growth, the record of a
// factorization kept for replay, and the reports on a failed pivot. size starts afresh and drops
// the record; grow_entries raises the entry limit mnz_w, and fit_entries then lengthens the arrays
// towards it. derive fills the record's value and index tables from its stored pattern. The text
// sets give each kind of system the names its messages print.
const gauss_texts gauss_texts_real = {
    "gauss_1", "gauss_1a", "gauss_2",        "gauss_2",    "solve_jac",  "gauss_1a",
    "",        "",         "nnz_active_k_1", "markow_1_k", "markow_2_k", "size_elimination"};
// Strings are matched to the fields of gauss_texts by position, so a new field needs its string at
// the same place in all three sets.
const gauss_texts gauss_texts_complex = {
    "gauss_1_c",        "gauss_1a_c", "gauss_2_c",    "gauss_2_c",
    "solve_jac_ac",     "gauss_1a",   "_c",           "",
    "nnz_active_k_1_c", "markow_1_k", "markow_2_k_c", "size_elimination_c"};
// The x system's replay prints the real replay's texts; its orderings and
// its solve driver carry the x_ names.
const gauss_texts gauss_texts_x = {
    "x_gauss_1", "x_gauss_1a", "gauss_2",        "x_gauss_2",  "x_solve_jac", "x_gauss_1a",
    "",          "x_",         "nnz_active_k_1", "markow_1_k", "markow_2_k",  "x_size_elimination"};

// Counts capacity rather than size, so room reserved but unused is included; the record object
// itself is not.
template <typename V>
std::size_t gauss_record<V>::bytes() const {
  std::size_t ints = 0;
  for (const std::vector<int>* v :
       {&l_ptr, &l_col, &l_ent, &f_ptr, &f_pos, &u_ptr, &u_col, &u_ent, &r_ptr, &r_beg, &r_len,
        &s_ptr, &s_pos, &g_ptr, &g_col, &g_ent, &exch})
    ints += v->capacity();
  ints += units.row_exp.capacity() + units.col_exp.capacity();
  // row_small and closes_group enter without a factor, as one byte per element.
  return ints * sizeof(int) +
         (pivmag.capacity() + pivterm.capacity() + reach.capacity() + colmax.capacity() +
          units.most.capacity()) *
             sizeof(double) +
         row_small.capacity() + closes_group.capacity() +
         (l_val.capacity() + u_val.capacity() + piv.capacity() + work.capacity() +
          factored_from.capacity()) *
             sizeof(V);
}

// The pattern (n, nnz_m and the l_ and u_ tables) must be filled beforehand. val is indexed by
// entry number, and mat_pp[l] is the entry holding the pivot of step l.
template <typename V>
void gauss_record<V>::derive(const std::vector<V>& val, const std::vector<int>& mat_pp,
                             const std::vector<int>& mat_rowexch) {
  // Whatever was factored or measured from earlier values no longer holds.
  factors_current = false;
  units_measured = false;
  l_val.resize(l_ent.size());
  for (size_t k = 0; k < l_ent.size(); ++k) l_val[k] = val[l_ent[k]];
  piv.resize(n);
  pivmag.resize(n);
  for (int l = 0; l < n; ++l) {
    piv[l] = val[mat_pp[l]];
    pivmag[l] = std::abs(piv[l]);
  }
  pivterm = pivmag;
  reach = pivmag;
  // Each pointer table starts with one 0 and gains an end per step, so step l owns the range from
  // ptr[l] up to, but not including, ptr[l + 1], which may be empty.
  r_ptr.assign(1, 0);
  r_beg.clear();
  r_len.clear();
  s_ptr.assign(1, 0);
  s_pos.clear();
  g_ptr.assign(1, 0);
  g_col.clear();
  g_ent.clear();
  auto gather = [this](int col, int ent) {
    if (ent >= nnz_m) return;  // fill-in: set where its step creates it
    g_col.push_back(col);
    g_ent.push_back(ent);
  };
  for (int l = 0; l < n; ++l) {
    // Splits the U part of step l into runs of consecutive columns and single positions. If
    // gauss_run_min were 3, columns 4 5 6 9 would give one run of length 3 and one single. Columns
    // out of order only make shorter runs; no entry is lost.
    for (int q = u_ptr[l], e = u_ptr[l + 1]; q < e;) {
      int r = q + 1;
      while (r < e && u_col[r] == u_col[r - 1] + 1) ++r;
      if (r - q >= gauss_run_min) {
        // Stores a position in u_col and u_ent, not a column number.
        r_beg.push_back(q);
        r_len.push_back(r - q);
      } else {
        for (int k = q; k < r; ++k) s_pos.push_back(k);
      }
      q = r;
    }
    r_ptr.push_back(static_cast<int>(r_beg.size()));
    s_ptr.push_back(static_cast<int>(s_pos.size()));
    for (int k = l_ptr[l]; k < l_ptr[l + 1]; ++k) gather(l_col[k], l_ent[k]);
    gather(l, mat_pp[l]);
    for (int q = u_ptr[l]; q < u_ptr[l + 1]; ++q) gather(u_col[q], u_ent[q]);
    g_ptr.push_back(static_cast<int>(g_col.size()));
  }
  // Lists just the steps that really exchange rows: mat_rowexch 2 1 2 3 leaves only step 0. The
  // last step has no later row to exchange with.
  exch.clear();
  for (int i = 0; i + 1 < n; ++i)
    if (mat_rowexch[i] != i) exch.push_back(i);
  row_small.assign(n, 0);
  colmax.assign(n, 0.0);
  work.assign(n, V(0.0));
}

// Assigning a fresh record resets every field, including any added later.
template <typename V>
void gauss_record<V>::clear() {
  *this = gauss_record<V>();
}

// Only the counts go to zero; the arrays keep their length. With mnz_w at 0, the limit must be
// raised again through size or grow_entries.
template <typename V>
void elimination<V>::zero_counts() {
  nrow_w = ncol_w = nnz_w = mnz_w = 0;
}

// Row arrays of the system's row capacity; the entry arrays grow with the
// entries in use, from f_mnz_w times the system's entry capacity on.
// Products in 64 bits.
template <typename V>
void elimination<V>::size(int mrow, int mnz, int f_mnz_w, long long m_list2, long long m_list3) {
  if (mrow < 0 || mnz < 0 || f_mnz_w < 1) {
    std::cout << t->size << ": no work matrix for " << t->pfx << "mnz_m" << t->sfx << "=" << mnz
              << ", F_MNZ_W=" << f_mnz_w << ", rows=" << mrow << "\n";
    std::cout << "  Halting..\n";
    halt_run();
  }
  // Room past the int range could never be indexed; the fill-in that
  // would need it is reported when it comes.
  const long long mnz_wide = std::min(static_cast<long long>(mnz) * static_cast<long long>(f_mnz_w),
                                      static_cast<long long>(INT_MAX));
  // The cast cannot overflow after the cap: 1000000000 entries times 3 would be 3000000000, and
  // becomes 2147483647.
  mnz_w = static_cast<int>(mnz_wide);
  // Assigning empty vectors drops the old entries, so fit_entries starts from length 0 and
  // allocates on demand.
  for (std::vector<int>* v : {&row_w, &col_w, &prow_w, &pcol_w}) *v = std::vector<int>();
  val_w = std::vector<V>();
  for (std::vector<int>* v : {&srow_w, &scol_w, &erow_w, &ecol_w, &perm_row, &perm_col,
                              &perm_row_inv, &perm_col_inv, &mat_pp, &mat_rowexch})
    v->assign(mrow, -1);
  for (std::vector<V>* v : {&rhs_w, &x_w, &sol_w}) v->assign(mrow, V(0.0));
  // The first list limit follows the entry limit and grows with it in grow_entries; the other two
  // stay as the caller gave them.
  m_matttlop1 = mnz_wide;
  m_matttlop2 = m_list2;
  m_matttlop3 = m_list3;
  // The old record numbers entries of the arrays just dropped.
  rec.clear();
}

// Doubling keeps the growth at a constant cost per entry, as fit_entries
// does for the arrays themselves.
template <typename V>
bool elimination<V>::grow_entries(long long count) {
  // Changes the limit only; the arrays follow in fit_entries. From a limit of 100, a count of 101
  // gives 200 and a count of 500 gives 500.
  if (count <= mnz_w) return true;
  // False means that int indices could not number the entries; the limit is left as it was.
  if (count > INT_MAX) return false;
  // Taking at least 1 lets a limit of 0 grow, and 2LL keeps the doubling out of int arithmetic.
  const long long doubled = std::min(2LL * std::max(mnz_w, 1), static_cast<long long>(INT_MAX));
  mnz_w = static_cast<int>(std::max(count, doubled));
  m_matttlop1 = std::max(m_matttlop1, static_cast<long long>(mnz_w));
  return true;
}

template <typename V>
void elimination<V>::fit_rows(int mrow) {
  // The sign is tested first because a negative mrow cast to size_t would be huge. Rows never
  // shrink, and existing values are kept.
  if (mrow < 0 || static_cast<size_t>(mrow) <= srow_w.size()) return;
  const size_t n = static_cast<size_t>(mrow);
  for (std::vector<int>* v : {&srow_w, &scol_w, &erow_w, &ecol_w, &perm_row, &perm_col,
                              &perm_row_inv, &perm_col_inv, &mat_pp, &mat_rowexch})
    v->resize(n, -1);
  for (std::vector<V>* v : {&rhs_w, &x_w, &sol_w}) v->resize(n, V(0.0));
}

// Doubling keeps the fill-in of an ordering, which arrives one entry at a
// time, at a constant cost per entry.
template <typename V>
void elimination<V>::fit_entries(int count) {
  const size_t have = row_w.size();
  if (count < 0 || static_cast<size_t>(count) <= have) return;
  // The count may exceed mnz_w, in which case it sets the cap itself.
  const size_t cap = static_cast<size_t>(std::max(mnz_w, count));
  // With 100 entries held, a limit of 150 and a count of 101, doubling to 200 is cut to 150.
  const size_t want = std::max(static_cast<size_t>(count), std::min(2 * have, cap));
  // All five entry arrays must keep one length, since the test above looks at row_w alone.
  for (std::vector<int>* v : {&row_w, &col_w, &prow_w, &pcol_w}) v->resize(want, -1);
  val_w.resize(want, V(0.0));
}

template <typename V>
void elimination<V>::lead_failure() const {
  // Prints the lead once, however many reports follow. The flag is set even for an empty text,
  // which is why failure_explained tests both.
  if (failure_lead_shown) return;
  failure_lead_shown = true;
  std::cout << failure_lead;
}

template <typename V>
bool elimination<V>::failure_explained(int row, int col) const {
  if (!failure_lead_shown || failure_lead.empty()) return false;
  // An index of -1 or past the table counts as unmarked, so the tables may be left empty.
  const auto marked = [](const std::vector<char>& on, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < on.size() && on[k] != 0;
  };
  return marked(lead_rows, row) || marked(lead_cols, col);
}

template <typename V>
bool elimination<V>::step_explained(int step) const {
  // Turns an elimination step into its original row and column; a step out of range becomes -1,
  // which matches no mark.
  const auto at = [step](const std::vector<int>& perm) {
    return step >= 0 && static_cast<std::size_t>(step) < perm.size() ? perm[step] : -1;
  };
  return failure_explained(at(perm_row), at(perm_col));
}

template <typename V>
void elimination<V>::name_failed_column(int col) const {
  // Without a label for the column nothing is printed, so labels are optional.
  if (col < 0 || static_cast<std::size_t>(col) >= col_label.size() || col_label[col].empty())
    return;
  std::cout << t->solve_jac << ": the pivot that failed is that of " << col_label[col] << "\n";
}

template <typename V>
void elimination<V>::name_failed_row(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= row_label.size() || row_label[row].empty())
    return;
  std::cout << t->solve_jac << ": the row that failed is that of " << row_label[row] << "\n";
}

// The member bodies are in source files, so other units can link only to the value types
// instantiated here; a further type needs its own lines.
template struct gauss_record<double>;
template struct gauss_record<std::complex<double>>;
template class elimination<double>;
template class elimination<std::complex<double>>;
