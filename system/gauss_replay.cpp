// The replay of a recorded elimination on new values, the solve, and the
// linear-solve driver that reorders once after a failed replay.
//
// The factor runs row by row over the recorded pattern: row l gathers its
// entries into a dense work row, takes the updates of its multipliers in
// step order (each one the row update of that step: target - pivot-row
// entry * multiplier, and -multiplier * pivot-row entry for the fill-in the
// step creates), and scales its upper entries by the reciprocal of its pivot.
// Every entry thus sees the operations of the step-by-step elimination in
// the same order, with the same operands, so the values are the same bit for
// bit; the work is that of the factors, with nothing searched.
#include <algorithm>
#include <complex>
#include <iostream>
#include <vector>

#include "elimination.h"
#include "halt.h"
#include "knuth.h"

namespace {

template <typename V>
double magnitude(const V& v) {
  return std::abs(v);
}

// A pivot passes when its magnitude reaches the bound; a pivot that is not a
// number never does.
bool pivot_fails(double a, double bound) {
  return !(a >= bound);
}

// The replay needs the record of an ordering of the present pattern.
template <typename V>
void check_recorded(const elimination<V>& f, const gauss_system<V>& s) {
  const gauss_record<V>& rec = f.rec;
  if (rec.n == f.nrow_w && rec.nnz_m == s.a.nnz && rec.l_ptr.size() == size_t(rec.n) + 1) return;
  const gauss_texts& t = f.texts();
  std::cout << t.gauss_2 << ": no recorded elimination for this system (nrow_w" << t.sfx << "="
            << f.nrow_w << ", recorded rows=" << rec.n << ")\n";
  std::cout << "  Halting..\n";
  halt_run();
}

template <typename V>
void report_factor_pivot(const elimination<V>& f, int i, const V& piv) {
  const gauss_texts& t = f.texts();
  std::cout << t.gauss_2 << ": type 1 val_piv" << t.sfx << " = " << piv << "\n";
  std::cout << t.gauss_2 << ": zero_piv" << t.sfx << " = " << f.zero_piv << "\n";
  std::cout << t.gauss_2 << ": pntr_piv" << t.sfx << " = " << f.mat_pp[i] << "\n";
  std::cout << t.gauss_2 << ": i_row_outer = " << i << "\n";
  std::cout << "*** error in " << t.gauss_2 << ": pivot too small ***\n";
}

// Row by row over the record. Returns the first step whose pivot fails, or -1.
template <typename V>
int factor_rows(elimination<V>& f) {
  gauss_record<V>& rec = f.rec;
  const int n = rec.n;
  V* w = rec.work.data();
  V* val = f.val_w.data();
  const int* l_col = rec.l_col.data();
  const int* l_ent = rec.l_ent.data();
  const int* u_col = rec.u_col.data();
  const int* u_ent = rec.u_ent.data();
  V* u_val = rec.u_val.data();
  for (int l = 0; l < n; ++l) {
    const int lb = rec.l_ptr[l], le = rec.l_ptr[l + 1];
    const int ub = rec.u_ptr[l], ue = rec.u_ptr[l + 1];
    for (int k = lb; k < le; ++k) w[l_col[k]] = val[l_ent[k]];
    w[l] = val[f.mat_pp[l]];
    for (int k = ub; k < ue; ++k) w[u_col[k]] = val[u_ent[k]];
    for (int k = lb; k < le; ++k) {
      const int m = l_col[k];
      const V pl = w[m];
      const int um = rec.u_ptr[m];
      for (int q = um, qe = rec.u_ptr[m + 1]; q < qe; ++q)
        w[u_col[q]] = w[u_col[q]] - u_val[q] * pl;
      for (int q = rec.f_ptr[k], qe = rec.f_ptr[k + 1]; q < qe; ++q) {
        const int u = um + rec.f_pos[q];
        w[u_col[u]] = -pl * u_val[u];
      }
    }
    for (int k = lb; k < le; ++k) val[l_ent[k]] = w[l_col[k]];
    const V piv = w[l];
    val[f.mat_pp[l]] = piv;
    if (l == n - 1) break;  // the last pivot is tested by the solve
    if (pivot_fails(magnitude(piv), f.zero_piv)) return l;
    double rowmax = magnitude(piv);
    for (int k = ub; k < ue; ++k) rowmax = std::max(rowmax, magnitude(w[u_col[k]]));
    rec.rowmax[l] = rowmax;
    const V pivinv = V(1.0) / piv;
    for (int k = ub; k < ue; ++k) {
      const V u = w[u_col[k]] * pivinv;
      u_val[k] = u;
      val[u_ent[k]] = u;
    }
  }
  return -1;
}

// The same factor step by step, printing each operation as the lists name
// it (the trace asked for by debug = 1).
template <typename V>
int factor_steps_traced(elimination<V>& f) {
  const gauss_texts& t = f.texts();
  gauss_record<V>& rec = f.rec;
  const int n = rec.n;
  V* val = f.val_w.data();
  std::vector<std::vector<int>> lower_of(n);  // per column: lower entries' positions k
  for (int l = 0; l < n; ++l)
    for (int k = rec.l_ptr[l]; k < rec.l_ptr[l + 1]; ++k) lower_of[rec.l_col[k]].push_back(k);
  std::vector<int> row_of(rec.l_col.size());
  for (int l = 0; l < n; ++l)
    for (int k = rec.l_ptr[l]; k < rec.l_ptr[l + 1]; ++k) row_of[k] = l;
  auto find_in = [](const std::vector<int>& cols, const std::vector<int>& ents, int b, int e,
                    int c) {
    auto it = std::lower_bound(cols.begin() + b, cols.begin() + e, c);
    return (it != cols.begin() + e && *it == c) ? ents[it - cols.begin()] : -1;
  };
  long long pos1 = 0, pos2 = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const V piv = val[f.mat_pp[i]];
    if (pivot_fails(magnitude(piv), f.zero_piv)) return i;
    const V pivinv = V(1.0) / piv;
    for (int q = rec.u_ptr[i]; q < rec.u_ptr[i + 1]; ++q) {
      std::cout << t.gauss_2 << ": i_row_outer=" << i << ", i=" << pos1++ << ", optype1" << t.sfx
                << "=2, val_pivinv" << t.sfx << "=" << pivinv << "\n";
      val[rec.u_ent[q]] = val[rec.u_ent[q]] * pivinv;
    }
    for (int k : lower_of[i]) {
      const int l = row_of[k];
      std::cout << t.gauss_2 << ": i_row_outer=" << i << "\n";
      std::cout << t.gauss_2 << ": i_row_inner=" << l << "\n";
      std::cout << t.gauss_2 << ": i_start" << t.sfx << "=" << pos2 << "\n";
      std::cout << t.gauss_2 << ": i_end" << t.sfx << "=" << pos2 + rec.u_ptr[i + 1] - rec.u_ptr[i]
                << "\n";
      const int pl = rec.l_ent[k];
      for (int q = rec.u_ptr[i]; q < rec.u_ptr[i + 1]; ++q) {
        const int j = rec.u_col[q], pn = rec.u_ent[q];
        int nn = j < l
                     ? find_in(rec.l_col, rec.l_ent, rec.l_ptr[l], rec.l_ptr[l + 1], j)
                     : (j == l ? f.mat_pp[l]
                               : find_in(rec.u_col, rec.u_ent, rec.u_ptr[l], rec.u_ptr[l + 1], j));
        bool fresh = false;
        for (int r = rec.f_ptr[k]; r < rec.f_ptr[k + 1]; ++r)
          fresh = fresh || rec.u_col[rec.u_ptr[i] + rec.f_pos[r]] == j;
        std::cout << t.gauss_2 << ": optype2" << t.sfx << "=" << (fresh ? 5 : 6) << ", pntr_nn"
                  << t.sfx << "=" << nn << "\n";
        if (fresh) {
          val[nn] = -val[pl] * val[pn];
        } else {
          val[nn] = val[nn] - val[pn] * val[pl];
        }
        ++pos2;
      }
    }
  }
  return -1;
}

// A pivot far below both the largest magnitude of its row and of its column
// at its step: the threshold ordering would never have taken it.
template <typename V>
int small_against_neighbours(elimination<V>& f) {
  gauss_record<V>& rec = f.rec;
  const int n = rec.n;
  std::fill(rec.colmax.begin(), rec.colmax.end(), 0.0);
  for (size_t k = 0; k < rec.l_col.size(); ++k) {
    double& c = rec.colmax[rec.l_col[k]];
    c = std::max(c, magnitude(f.val_w[rec.l_ent[k]]));
  }
  for (int i = 0; i + 1 < n; ++i) {
    const double a = magnitude(f.val_w[f.mat_pp[i]]);
    if (a < small_pivot_ratio * rec.rowmax[i] && a < small_pivot_ratio * rec.colmax[i]) return i;
  }
  return -1;
}

template <typename V>
void gather_rowmax_traced(elimination<V>& f) {
  // The traced factor scales as it goes; its row maxima are taken from the
  // scaled upper entries times the pivot.
  gauss_record<V>& rec = f.rec;
  for (int l = 0; l + 1 < rec.n; ++l) {
    const V piv = f.val_w[f.mat_pp[l]];
    double r = magnitude(piv);
    for (int k = rec.u_ptr[l]; k < rec.u_ptr[l + 1]; ++k)
      r = std::max(r, magnitude(f.val_w[rec.u_ent[k]] * piv));
    rec.rowmax[l] = r;
  }
}

template <typename V>
int factor(elimination<V>& f, const gauss_system<V>& s, int debug) {
  const gauss_texts& t = f.texts();
  if (s.a.nnz > f.mnz_w) {
    std::cout << t.gauss_2 << ": " << t.pfx << "nnz_w" << t.sfx << "=" << s.a.nnz << ", " << t.pfx
              << "mnz_w" << t.sfx << "=" << f.mnz_w << "\n";
    std::cout << "  Halting..\n";
    halt_run();
  }
  check_recorded(f, s);
  std::copy(s.a.val.begin(), s.a.val.begin() + s.a.nnz, f.val_w.begin());
  const int failed = debug == 1 ? factor_steps_traced(f) : factor_rows(f);
  if (failed >= 0) {
    f.failed_step = failed;
    report_factor_pivot(f, failed, f.val_w[f.mat_pp[failed]]);
    return replay_failed;
  }
  if (debug == 1) {
    for (size_t k = 0; k < f.rec.u_ent.size(); ++k) f.rec.u_val[k] = f.val_w[f.rec.u_ent[k]];
    gather_rowmax_traced(f);
  }
  // A pivot that passed zero_piv but sits far below its row and column
  // (a switch turned off since the ordering) is poor, not failed: the
  // caller reorders without a report.
  if (small_against_neighbours(f) >= 0) return replay_poor;
  return replay_ok;
}

// Forward substitution row by row (the row exchanges first), back
// substitution over the upper rows, then the solution in column order.
template <typename V>
bool substitute(elimination<V>& f, const gauss_system<V>& sys) {
  const gauss_texts& t = f.texts();
  gauss_record<V>& rec = f.rec;
  check_recorded(f, sys);
  const int n = rec.n;
  if (n == 0) return true;
  V* rhs = f.rhs_w.data();
  V* x = f.x_w.data();
  const V* val = f.val_w.data();
  for (int i = 0; i + 1 < n; ++i)
    if (f.mat_rowexch[i] != i) std::swap(rhs[i], rhs[f.mat_rowexch[i]]);
  for (int l = 0; l < n; ++l) {
    V r = rhs[l];
    for (int k = rec.l_ptr[l]; k < rec.l_ptr[l + 1]; ++k)
      r = r - val[rec.l_ent[k]] * rhs[rec.l_col[k]];
    const V piv = val[f.mat_pp[l]];
    if (pivot_fails(magnitude(piv), f.zero_piv)) {
      f.failed_step = l;
      if (l + 1 < n) {
        std::cout << t.gauss_2 << ": val_piv" << t.sfx << " = " << piv << "\n";
        std::cout << t.gauss_2 << ": i_row_outer = " << l << "\n";
      } else {
        std::cout << t.gauss_2 << ": pntr_piv" << t.sfx << " = " << f.mat_pp[l] << "\n";
        std::cout << t.gauss_2 << ": val_piv" << t.sfx << " = " << piv << "\n";
        std::cout << t.gauss_2 << ": zero pivot in the last row!\n";
      }
      return false;
    }
    if (l + 1 < n) {
      rhs[l] = r / piv;
    } else {
      rhs[l] = r;
      x[l] = r / piv;
    }
  }
  for (int i = n - 2; i >= 0; --i) {
    V s = V(0.0);
    for (int k = rec.u_ptr[i]; k < rec.u_ptr[i + 1]; ++k) s = s + x[rec.u_col[k]] * rec.u_val[k];
    x[i] = rhs[i] - s;
  }
  for (int c = 0; c < f.ncol_w; ++c) f.sol_w[c] = x[f.perm_col_inv[c]];
  return true;
}

// The copies into the work arrays must fit them, whatever the counts say.
template <typename V>
void check_room(const elimination<V>& f, const gauss_system<V>& s) {
  // The entry arrays grow to the system's entries when they are filled.
  if (s.a.nrow >= 0 && s.a.nnz >= 0 && static_cast<size_t>(s.a.nrow) <= f.srow_w.size() &&
      static_cast<size_t>(s.a.nrow) <= f.rhs_w.size() &&
      static_cast<size_t>(s.a.nrow) <= s.rhs.size())
    return;
  const gauss_texts& t = f.texts();
  std::cout << t.solve_jac << ": the system (nrow_m" << t.sfx << "=" << s.a.nrow << ", nnz_m"
            << t.sfx << "=" << s.a.nnz << ") does not fit the work arrays\n";
  std::cout << "  Halting..\n";
  halt_run();
}

}  // namespace

template <typename V>
void elimination<V>::replay(const gauss_system<V>& s, int mode, int debug, int& error) {
  error = 0;
  if (mode != 1 && mode != 2 && mode != 3) return;
  if (mode != 2) {
    error = factor(*this, s, debug);
    if (error != replay_ok) return;
  }
  if (mode != 1 && !substitute(*this, s)) error = 1;
}

template <typename V>
void elimination<V>::restore(const gauss_system<V>& s) {
  fit_entries(s.a.nnz);
  knuth_copy_1(s.a.nrow, s.a.ncol, s.a.nnz, s.a.row.data(), s.a.col.data(), s.a.prow.data(),
               s.a.pcol.data(), s.a.srow.data(), s.a.scol.data(), s.a.erow.data(), s.a.ecol.data(),
               nrow_w, ncol_w, nnz_w, row_w.data(), col_w.data(), prow_w.data(), pcol_w.data(),
               srow_w.data(), scol_w.data(), erow_w.data(), ecol_w.data());
  rec.clear();
}

template <typename V>
void elimination<V>::solve(const gauss_system<V>& s, const solve_steps& q) {
  const int debug_1 = q.debug_order, debug_2 = q.debug_replay, retry_mode = q.retry_mode;
  check_room(*this, s);
  if (q.copy_rhs == 1) std::copy(s.rhs.begin(), s.rhs.begin() + s.a.nrow, rhs_w.begin());
  if (q.restore_pattern == 1) restore(s);
  if (q.order_kind == 1) order(s, false, debug_1);
  if (q.order_kind == 2) order(s, true, debug_1);
  if (q.solve != 1) return;
  int error = 0;
  failed_step = -1;
  replay(s, q.mode, debug_2, error);
  if (error == replay_ok) return;
  // A poor pivot is routine (the values moved away from those the order
  // was chosen for): reorder quietly. A failed one is reported.
  if (error == replay_failed) {
    std::cout << t->solve_jac << ": error in " << t->replay_named << ".\n";
    std::cout << "  Calling " << t->reorder << " (to reorder)...\n";
  }
  std::copy(s.rhs.begin(), s.rhs.begin() + s.a.nrow, rhs_w.begin());
  restore(s);
  order(s, true, debug_1);
  replay(s, retry_mode, debug_2, error);
  // The fresh threshold order chose its pivots by these values: its
  // factors stand even where one still looks poor.
  if (error == replay_poor) {
    error = replay_ok;
    if (retry_mode != 1) replay(s, 2, debug_2, error);
  }
  if (error == replay_ok) return;
  std::cout << t->solve_jac << ": error in " << t->gauss_2 << " again!\n";
  std::cout << "  (even after reordering)\n";
  std::cout << "  Halting...\n";
  if (failed_step >= 0 && static_cast<size_t>(failed_step) < perm_col.size())
    name_failed_column(perm_col[failed_step]);
  halt_run();
}

template void elimination<double>::replay(const gauss_system<double>&, int, int, int&);
template void elimination<double>::restore(const gauss_system<double>&);
template void elimination<double>::solve(const gauss_system<double>&, const solve_steps&);
template void elimination<std::complex<double>>::replay(const gauss_system<std::complex<double>>&,
                                                        int, int, int&);
template void elimination<std::complex<double>>::restore(const gauss_system<std::complex<double>>&);
template void elimination<std::complex<double>>::solve(const gauss_system<std::complex<double>>&,
                                                       const solve_steps&);
