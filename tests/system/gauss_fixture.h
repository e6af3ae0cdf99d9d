// Systems for the elimination tests, a loader into mat_class, and a straight
// step-by-step elimination built from the kit's routines with the full
// operation lists and tables (the reference the recorded replay must match
// bit for bit; meant for small systems only).
#ifndef TEST_GAUSS_FIXTURE_H
#define TEST_GAUSS_FIXTURE_H

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "knuth.h"
#include "markowitz.h"
#include "mat_class.h"

using cplx = std::complex<double>;

template <typename V>
struct sys {
  std::string name;
  int n = 0;
  std::vector<int> i, j;  // entries, in the order they are added
  std::vector<V> v;
  std::vector<V> b;  // right-hand side

  void add(int r, int c, V x) {
    i.push_back(r);
    j.push_back(c);
    v.push_back(x);
  }
  double norm_a() const {
    std::vector<double> s(n, 0.0);
    for (size_t k = 0; k < v.size(); ++k) s[i[k]] += std::abs(v[k]);
    return n ? *std::max_element(s.begin(), s.end()) : 0.0;
  }
  // ||A x - b||inf / (||A|| ||x|| + ||b||)
  double residual(const std::vector<V>& x) const {
    std::vector<V> r(b.begin(), b.begin() + n);
    for (size_t k = 0; k < v.size(); ++k) r[i[k]] -= v[k] * x[j[k]];
    double rn = 0, xn = 0, bn = 0;
    for (int k = 0; k < n; ++k) {
      rn = std::max(rn, std::abs(r[k]));
      xn = std::max(xn, std::abs(x[k]));
      bn = std::max(bn, std::abs(b[k]));
    }
    return rn / (norm_a() * xn + bn);
  }
};

template <typename V>
void load_arrays(const sys<V>& s, int f_mnz_w, int& nrow, int& ncol, int& nnz, int& mrow, int& mnz,
                 std::vector<int>& row, std::vector<int>& col, std::vector<int>& prow,
                 std::vector<int>& pcol, std::vector<int>& srow, std::vector<int>& scol,
                 std::vector<int>& erow, std::vector<int>& ecol, std::vector<V>& val,
                 std::vector<V>& rhs) {
  nrow = ncol = mrow = s.n;
  mnz = std::max<int>(1, static_cast<int>(s.v.size()));
  for (std::vector<int>* a : {&row, &col, &prow, &pcol}) a->assign(mnz, -1);
  for (std::vector<int>* a : {&srow, &scol, &erow, &ecol}) a->assign(std::max(1, s.n), -1);
  val.assign(mnz, V(0.0));
  rhs.assign(std::max(1, s.n), V(0.0));
  knuth_zero(nrow, ncol, nnz, srow.data(), scol.data(), erow.data(), ecol.data());
  for (size_t k = 0; k < s.v.size(); ++k) {
    truefalse found = F;
    int pos = -1;
    knuth_check_ij(ncol, col.data(), prow.data(), srow.data(), s.i[k], s.j[k], found, pos);
    if (found == T) continue;
    const int p = nnz++;
    row[p] = s.i[k];
    col[p] = s.j[k];
    val[p] = s.v[k];
    // link in sorted places (rows by column, columns by row)
    prow[p] = pcol[p] = -1;
    int* head = &srow[s.i[k]];
    while (*head != -1 && col[*head] < s.j[k]) head = &prow[*head];
    prow[p] = *head;
    *head = p;
    if (prow[p] == -1) erow[s.i[k]] = p;
    head = &scol[s.j[k]];
    while (*head != -1 && row[*head] < s.i[k]) head = &pcol[*head];
    pcol[p] = *head;
    *head = p;
    if (pcol[p] == -1) ecol[s.j[k]] = p;
  }
  (void)f_mnz_w;
  std::copy(s.b.begin(), s.b.end(), rhs.begin());
}

inline int room_for_fill(int n, size_t nnz) {
  return static_cast<int>((static_cast<long long>(n) * n) / std::max<size_t>(1, nnz) + 2);
}

const long long big_list = 1LL << 40;

inline void load(mat_class& m, const sys<double>& s) {
  const int f = room_for_fill(s.n, s.v.size());
  load_arrays(s, f, m.sys.m.nrow, m.sys.m.ncol, m.sys.m.nnz, m.sys.m.mrow, m.sys.m.mnz, m.sys.m.row,
              m.sys.m.col, m.sys.m.prow, m.sys.m.pcol, m.sys.m.srow, m.sys.m.scol, m.sys.m.erow,
              m.sys.m.ecol, m.sys.m.val, m.sys.rhs);
  m.sys.size_elimination(f, big_list, big_list);
}

inline void load(mat_class& m, const sys<cplx>& s) {
  const int f = room_for_fill(s.n, s.v.size());
  load_arrays(s, f, m.sys_c.m.nrow, m.sys_c.m.ncol, m.sys_c.m.nnz, m.sys_c.m.mrow, m.sys_c.m.mnz,
              m.sys_c.m.row, m.sys_c.m.col, m.sys_c.m.prow, m.sys_c.m.pcol, m.sys_c.m.srow,
              m.sys_c.m.scol, m.sys_c.m.erow, m.sys_c.m.ecol, m.sys_c.m.val, m.sys_c.rhs);
  m.sys_c.size_elimination(f, big_list, big_list);
}

// --- systems ---

inline sys<double> tridiagonal(int n) {
  sys<double> s;
  s.name = "tridiagonal";
  s.n = n;
  for (int k = 0; k < n; ++k) {
    if (k > 0) s.add(k, k - 1, -1.0 - 0.01 * k);
    s.add(k, k, 3.0 + 0.1 * (k % 7));
    if (k + 1 < n) s.add(k, k + 1, -1.0);
    s.b.push_back(1.0 + k % 3);
  }
  return s;
}

// Dense first row and column: ordered as given it fills completely.
inline sys<double> arrow(int n) {
  sys<double> s;
  s.name = "arrow";
  s.n = n;
  for (int k = 0; k < n; ++k) {
    s.add(0, k, k == 0 ? 10.0 : 1.0 + 0.1 * k);
    if (k > 0) {
      s.add(k, 0, 0.5 - 0.05 * k);
      s.add(k, k, 2.0 + k);
    }
    s.b.push_back(k + 1.0);
  }
  return s;
}

// Zero diagonal in the first rows: the pivots must come off the diagonal.
inline sys<double> exchanges() {
  sys<double> s;
  s.name = "exchanges";
  s.n = 4;
  s.add(0, 1, 2.0);
  s.add(0, 3, 1.0);
  s.add(1, 0, 3.0);
  s.add(1, 2, 1.0);
  s.add(2, 1, 1.0);
  s.add(2, 2, 4.0);
  s.add(3, 0, 1.0);
  s.add(3, 3, 5.0);
  s.b = {1.0, 2.0, 3.0, 4.0};
  return s;
}

// The least product belongs to a small entry: the threshold rule passes it
// over for the next candidate of the same product.
inline sys<double> passed_over() {
  sys<double> s;
  s.name = "passed_over";
  s.n = 3;
  s.add(0, 0, 0.01);
  s.add(0, 1, 1.0);
  s.add(1, 0, 1.0);
  s.add(1, 1, 1.0);
  s.add(1, 2, 1.0);
  s.add(2, 1, 1.0);
  s.add(2, 2, 1.0);
  s.b = {1.0, 2.0, 3.0};
  return s;
}

inline sys<double> one_by_one() {
  sys<double> s;
  s.name = "one_by_one";
  s.n = 1;
  s.add(0, 0, 4.0);
  s.b = {2.0};
  return s;
}

// Random pattern with per_row off-diagonal entries; the diagonal is strong
// (well conditioned) or, with weak, an ordinary random value.
inline sys<double> random_sparse(int n, int per_row, unsigned seed, bool weak = false) {
  sys<double> s;
  s.name = "random_" + std::to_string(n) + "_" + std::to_string(seed);
  s.n = n;
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int r = 0; r < n; ++r) {
    std::vector<int> cols{r};
    while (static_cast<int>(cols.size()) < std::min(n, per_row + 1)) {
      const int c = pick(gen);
      if (std::find(cols.begin(), cols.end(), c) == cols.end()) cols.push_back(c);
    }
    for (int c : cols)
      s.add(r, c, c == r ? (weak ? value(gen) : 3.0 + per_row + value(gen)) : value(gen));
    s.b.push_back(value(gen));
  }
  return s;
}

inline sys<cplx> to_complex(const sys<double>& s) {
  sys<cplx> c;
  c.name = s.name;
  c.n = s.n;
  c.i = s.i;
  c.j = s.j;
  for (double x : s.v) c.v.push_back(cplx(x, 0.0));
  for (double x : s.b) c.b.push_back(cplx(x, 0.0));
  return c;
}

template <typename V>
bool same_bits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// --- the straight elimination ---

template <typename V>
void count_1(int k, int* nr, int* nc, int n, const int* col, const int* prow, const int* srow,
             double* vr, double* vc, const V* val);
template <>
inline void count_1<double>(int k, int* nr, int* nc, int n, const int* col, const int* prow,
                            const int* srow, double* vr, double* vc, const double* val) {
  nnz_active_k_1(k, nr, nc, n, n, col, prow, srow, vr, vc, val);
}
template <>
inline void count_1<cplx>(int k, int* nr, int* nc, int n, const int* col, const int* prow,
                          const int* srow, double* vr, double* vc, const cplx* val) {
  nnz_active_k_1_c(k, nr, nc, n, n, col, prow, srow, vr, vc, val);
}
inline void choose_2(int k, int att, const int* nr, const int* nc, int& e, int& r, int& c, int n,
                     const int* col, const int* prow, const int* srow, int* el, const double* vr,
                     const double* vc, const double* val) {
  markow_2_k(k, att, nr, nc, e, r, c, n, n, col, prow, srow, el, vr, vc, val, 0.25);
}
inline void choose_2(int k, int att, const int* nr, const int* nc, int& e, int& r, int& c, int n,
                     const int* col, const int* prow, const int* srow, int* el, const double* vr,
                     const double* vc, const cplx* val) {
  markow_2_k_c(k, att, nr, nc, e, r, c, n, n, col, prow, srow, el, vr, vc, val, 0.25);
}

template <typename V>
struct reference_elimination {
  int n = 0, nnz = 0, nnz_m = 0;
  std::vector<V> val, val_m, rhs, x, sol;
  std::vector<int> row, col, prow, pcol, srow, scol, erow, ecol;
  std::vector<int> perm_row, perm_col, perm_row_inv, perm_col_inv, mat_pp, mat_rowexch;
  std::vector<int> op1, pn1, ip_matop1;
  std::vector<int> op2, nn2, pn2, pl2;
  std::vector<std::vector<int>> ip1_matop2;  // [row 0..n][step]
  std::vector<int> col3, pn3, ip_matop3;
  std::vector<int> mat_np, l_np_zero, ip_np;

  explicit reference_elimination(const sys<V>& s) {
    n = s.n;
    const int cap = n * n + 1;
    int nr = 0, nc = 0, mr = 0, mz = 0;
    load_arrays(s, 0, nr, nc, nnz, mr, mz, row, col, prow, pcol, srow, scol, erow, ecol, val, rhs);
    for (std::vector<int>* a : {&row, &col, &prow, &pcol}) a->resize(cap, -1);
    val.resize(cap, V(0.0));
    nnz_m = nnz;
    val_m.assign(val.begin(), val.begin() + nnz);
  }

  void order(bool thr) {
    std::vector<int> nr(n), nc(n), eligible(row.size());
    std::vector<double> vr(n), vc(n);
    std::vector<V> dummy(n);
    perm_row.resize(n);
    perm_col.resize(n);
    std::iota(perm_row.begin(), perm_row.end(), 0);
    std::iota(perm_col.begin(), perm_col.end(), 0);
    mat_pp.assign(n, -1);
    mat_rowexch.assign(n, -1);
    ip_matop1.assign(n + 1, 0);
    ip1_matop2.assign(n + 1, std::vector<int>(n, 0));
    ip_np.assign(n + 1, 0);
    mat_np.assign(n * (n + 1) / 2 + 1, -1);
    l_np_zero.assign(n * (n + 1) / 2 + 1, 0);
    op1.clear(), pn1.clear(), op2.clear(), nn2.clear(), pn2.clear(), pl2.clear();
    for (int m = 0; m + 1 < n; ++m) {
      int e = -1, rp = -1, cp = -1;
      if (thr) {
        count_1<V>(m, nr.data(), nc.data(), n, col.data(), prow.data(), srow.data(), vr.data(),
                   vc.data(), val.data());
        choose_2(m, nnz, nr.data(), nc.data(), e, rp, cp, n, col.data(), prow.data(), srow.data(),
                 eligible.data(), vr.data(), vc.data(), val.data());
      } else {
        nnz_active_k(m, nr.data(), nc.data(), n, n, col.data(), prow.data(), srow.data());
        markow_1_k(m, nr.data(), nc.data(), e, rp, cp, n, n, col.data(), prow.data(), srow.data());
      }
      if (rp != m) exch_rows(m, rp, dummy.data());
      if (cp != m)
        col_exch_k(n, n, m, cp, nnz, perm_col.data(), row.data(), col.data(), prow.data(),
                   pcol.data(), srow.data(), scol.data(), erow.data(), ecol.data());
      mat_rowexch[m] = rp;
      mat_pp[m] = e;
      const V pivinv = V(1.0) / val[e];
      for (int p = prow[e]; p != -1; p = prow[p]) {
        op1.push_back(2);
        pn1.push_back(p);
        if (thr) val[p] = val[p] * pivinv;
      }
      ip_matop1[m + 1] = static_cast<int>(op1.size());
      ip_np[m + 1] = ip_np[m] + n - m - 1;
      for (int l = m + 1; l < n; ++l) {
        const int at = ip_np[m] + (l - m - 1);
        l_np_zero[at] = 1;
        ip1_matop2[l][m] = static_cast<int>(op2.size());
        int pl = -1;
        for (int p = srow[l]; p != -1; p = prow[p])
          if (col[p] == m) pl = p;
        if (pl < 0) continue;
        mat_np[at] = pl;
        l_np_zero[at] = 0;
        for (int pn = prow[e]; pn != -1; pn = prow[pn]) {
          const int j = col[pn];
          truefalse found = F;
          int nn = -1;
          knuth_check_ij(n, col.data(), prow.data(), srow.data(), l, j, found, nn);
          if (found == T) {
            op2.push_back(6);
            if (thr) val[nn] = val[nn] - val[pn] * val[pl];
          } else {
            nn = nnz;
            add_entry(l, j, thr ? -val[pl] * val[pn] : V(0.0));
            op2.push_back(5);
          }
          nn2.push_back(nn);
          pn2.push_back(pn);
          pl2.push_back(pl);
        }
      }
      ip1_matop2[n][m] = static_cast<int>(op2.size());
    }
    perm_row_inv.resize(n);
    perm_col_inv.resize(n);
    for (int i = 0; i < n; ++i) {
      perm_row_inv[perm_row[i]] = i;
      perm_col_inv[perm_col[i]] = i;
    }
    for (int p = srow[n - 1]; p != -1; p = prow[p])
      if (col[p] == n - 1) mat_pp[n - 1] = p;
    ip_matop3.assign(n + 1, 0);
    col3.clear();
    pn3.clear();
    for (int j = n - 2; j >= 0; --j) {
      for (int p = srow[j]; p != -1; p = prow[p]) {
        if (col[p] > j) {
          col3.push_back(col[p]);
          pn3.push_back(p);
        }
      }
      ip_matop3[j] = static_cast<int>(col3.size());
    }
  }

  void factor() {
    std::copy(val_m.begin(), val_m.end(), val.begin());
    for (int i = 0; i + 1 < n; ++i) {
      const V pivinv = V(1.0) / val[mat_pp[i]];
      for (int k = ip_matop1[i]; k < ip_matop1[i + 1]; ++k) val[pn1[k]] = val[pn1[k]] * pivinv;
      for (int j = i + 1; j < n; ++j) {
        for (int k = ip1_matop2[j][i]; k < ip1_matop2[j + 1][i]; ++k) {
          if (op2[k] == 5) val[nn2[k]] = -val[pl2[k]] * val[pn2[k]];
          if (op2[k] == 6) val[nn2[k]] = val[nn2[k]] - val[pn2[k]] * val[pl2[k]];
        }
      }
    }
  }

  void solve(const std::vector<V>& b) {
    rhs.assign(b.begin(), b.begin() + n);
    x.assign(n, V(0.0));
    for (int i = 0; i + 1 < n; ++i) {
      if (mat_rowexch[i] != i) std::swap(rhs[i], rhs[mat_rowexch[i]]);
      rhs[i] = rhs[i] / val[mat_pp[i]];
      for (int l = i + 1; l < n; ++l) {
        const int at = ip_np[i] + (l - i - 1);
        if (l_np_zero[at] == 0) rhs[l] = rhs[l] - val[mat_np[at]] * rhs[i];
      }
    }
    x[n - 1] = rhs[n - 1] / val[mat_pp[n - 1]];
    for (int i = n - 2; i >= 0; --i) {
      V s = V(0.0);
      for (int k = ip_matop3[i + 1]; k < ip_matop3[i]; ++k) s = s + x[col3[k]] * val[pn3[k]];
      x[i] = rhs[i] - s;
    }
    sol.assign(n, V(0.0));
    for (int c = 0; c < n; ++c) sol[c] = x[perm_col_inv[c]];
  }

 private:
  void exch_rows(int m, int rp, double* d) {
    row_exch_k(n, n, m, rp, nnz, perm_row.data(), row.data(), col.data(), prow.data(), pcol.data(),
               srow.data(), scol.data(), erow.data(), ecol.data(), d);
  }
  void exch_rows(int m, int rp, cplx* d) {
    row_exch_k_c(n, n, m, rp, nnz, perm_row.data(), row.data(), col.data(), prow.data(),
                 pcol.data(), srow.data(), scol.data(), erow.data(), ecol.data(), d);
  }
  void add_entry(int i, int j, double v) {
    knuth_addentry(n, n, nnz, val.data(), row.data(), col.data(), prow.data(), pcol.data(),
                   srow.data(), scol.data(), erow.data(), ecol.data(), i, j, v);
  }
  void add_entry(int i, int j, cplx v) {
    knuth_addentry_c(n, n, nnz, val.data(), row.data(), col.data(), prow.data(), pcol.data(),
                     srow.data(), scol.data(), erow.data(), ecol.data(), i, j, v);
  }
};

#endif
