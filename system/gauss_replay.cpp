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
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "elimination.h"
#include "entry_units.h"
#include "halt.h"
#include "knuth.h"

namespace {

template <typename V>
double magnitude(const V& v) {
  return std::abs(v);
}

// A cheap bound below |v|: |v| itself for a real; for a complex, its
// larger part where that is normal (normal_larger_part), else |v|.
double magnitude_floor(double v) {
  return std::fabs(v);
}
double magnitude_floor(const std::complex<double>& v) {
  double m;
  return normal_larger_part(v, m) ? m : std::abs(v);
}
// Whether the floor is always |v| itself.
bool mag_floor_exact(double) {
  return true;
}
bool mag_floor_exact(const std::complex<double>&) {
  return false;
}

// Whether a factor keeps the values it was computed from for the next
// replay: the real systems do (a switched circuit or a Newton iteration
// that leaves the Jacobian as it was asks for the same factors again); an
// AC sweep moves every value at every point, and its copy would never
// serve.
bool keeps_factored_values(double) {
  return true;
}
bool keeps_factored_values(const std::complex<double>&) {
  return false;
}

// The share of its row's and its column's largest below which a replayed
// pivot fails (the threshold ordering's row floor holds for every system
// beside it). An AC sweep moves every value at every frequency and holds
// its pivots to the ordering's own pivot_threshold; the real systems keep
// the wider small_pivot_ratio: their values move a little at a time, and
// at 0.25 a switching converter reorders where the order it has keeps
// every digit Newton's iteration asks for (the buck examples' figures then
// move in their last digit, within the iteration's tolerance).
constexpr double replay_share(double) {
  return small_pivot_ratio;
}
constexpr double replay_share(const std::complex<double>&) {
  return pivot_threshold;
}

// The largest magnitude each part of a pivot's entry held on its way, and
// whether one part of the pivot cancelled to below refine_part_ratio of
// it. The magnitude of a complex pivot may stand while one of its parts
// cancels: that part (the real one of a capacitive node behind a small
// link, which sets the phase) may carry what the solution needs, and a
// part's figure, as a phase, is written to its own seven digits. A real
// pivot has one part, its value: cancelled below refine_part_ratio it
// keeps fewer than eight digits, and the solution it carries may keep
// fewer than the seven written (12 V - 1 GOhm - 0.1 mOhm - 1 MOhm, whose
// pivot is 1e-10 of its terms, is 2.6e-6 off unrefined).
inline void part_sizes(double v, double& re, double&) {
  re = std::max(re, std::fabs(v));
}
inline void part_sizes(const std::complex<double>& v, double& re, double& im) {
  re = std::max(re, std::fabs(v.real()));
  im = std::max(im, std::fabs(v.imag()));
}
inline bool part_cancelled(double p, double re, double) {
  return std::fabs(p) < refine_part_ratio * re;
}
inline bool part_cancelled(const std::complex<double>& p, double re, double im) {
  return std::fabs(p.real()) < refine_part_ratio * re ||
         std::fabs(p.imag()) < refine_part_ratio * im;
}

// Bits of gauss_record::row_small.
const unsigned char row_below_share = 1;  // below the share of an upper entry of the row
const unsigned char row_below_floor = 2;  // below pivot_row_floor of one (threshold rule)

// A pivot passes when its magnitude reaches the bound; a pivot that is not a
// number never does.
bool pivot_fails(double a, double bound) {
  return !(a >= bound);
}

// A pivot of step l that fails zero_piv as it stands fails in its row's
// and its column's units too (entry_units.h): the node of a 1e155 Ohm
// resistor holds pivots of 1e-155 and below, which are no zero there. The
// units are measured only where a pivot fails as it stands (a system with
// an entry above tiny_entry in every row and column reads 1 for each), once
// for the factors that hold it: the record keeps them for the rest of the
// factor and for the substitutions over those factors, so that a transient
// of such a network measures nothing per solve where its factors stand.
template <typename V>
bool fails_in_units(elimination<V>& f, const gauss_system<V>& s, int l, double mag) {
  if (!(mag > 0.0)) return true;  // zero, or not a number, in every unit
  gauss_record<V>& rec = f.rec;
  if (!rec.units_measured) {
    rec.units.measure(s.a, s.a.nrow);
    rec.units_measured = true;
  }
  return pivot_fails(
      rec.units.read(mag, f.perm_row[static_cast<size_t>(l)], f.perm_col[static_cast<size_t>(l)]),
      f.zero_piv);
}

// Whether step l takes the last row of its row group.
template <typename V>
bool closes_group(const gauss_record<V>& rec, int l) {
  return !rec.closes_group.empty() && rec.closes_group[static_cast<size_t>(l)] != 0;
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
  f.lead_failure();
  if (f.step_explained(i)) return;
  std::cout << t.gauss_2 << ": type 1 val_piv" << t.sfx << " = " << piv << "\n";
  std::cout << t.gauss_2 << ": zero_piv" << t.sfx << " = " << f.zero_piv << "\n";
  std::cout << t.gauss_2 << ": pntr_piv" << t.sfx << " = " << f.mat_pp[i] << "\n";
  std::cout << t.gauss_2 << ": i_row_outer = " << i << "\n";
  std::cout << "*** error in " << t.gauss_2 << ": pivot too small ***\n";
}

// w[i] = w[i] - u[i] * p over one run of consecutive columns: each entry
// sees the same two operations as in the step-by-step update, which lets
// the compiler use packed instructions (no fused multiply-add in this
// build, so every lane rounds as the scalar code does). Unrolled once more:
// the runs of a dense tail are long.
template <typename V>
inline void update_run(V* __restrict w, const V* __restrict u, int len, const V p) {
#pragma GCC unroll 2
  for (int i = 0; i < len; ++i) w[i] = w[i] - u[i] * p;
}

// The steps of the factor for one row l in its dense work row w: gather
// its system entries straight from the system's values, take the update of
// each multiplier in step order, and finish the row (pivot stored and
// tested, upper entries scaled by the reciprocal of the pivot).
template <typename V>
class row_factor {
 public:
  row_factor(elimination<V>& f, const gauss_system<V>& s)
      : f(f),
        s(s),
        a(s.a.val.data()),
        val(f.val_w.data()),
        pp(f.mat_pp.data()),
        l_ptr(f.rec.l_ptr.data()),
        l_col(f.rec.l_col.data()),
        l_ent(f.rec.l_ent.data()),
        l_val(f.rec.l_val.data()),
        f_ptr(f.rec.f_ptr.data()),
        f_pos(f.rec.f_pos.data()),
        u_ptr(f.rec.u_ptr.data()),
        u_col(f.rec.u_col.data()),
        u_ent(f.rec.u_ent.data()),
        u_val(f.rec.u_val.data()),
        r_ptr(f.rec.r_ptr.data()),
        r_beg(f.rec.r_beg.data()),
        r_len(f.rec.r_len.data()),
        s_ptr(f.rec.s_ptr.data()),
        s_pos(f.rec.s_pos.data()),
        g_ptr(f.rec.g_ptr.data()),
        g_col(f.rec.g_col.data()),
        g_ent(f.rec.g_ent.data()),
        piv_of(f.rec.piv.data()),
        pivmag(f.rec.pivmag.data()),
        pivterm(f.rec.pivterm.data()),
        reach(f.rec.reach.data()),
        row_small(f.rec.row_small.data()),
        closes(f.rec.closes_group.empty() ? nullptr : f.rec.closes_group.data()),
        zero_piv(f.zero_piv),
        nnz_m(f.rec.nnz_m),
        last(f.rec.n - 1) {}

  // Fill-in entries keep what the work row held: the step that creates one
  // sets it before anything reads it.
  void gather(int l, V* w) const {
    for (int k = g_ptr[l], ke = g_ptr[l + 1]; k < ke; ++k) w[g_col[k]] = a[g_ent[k]];
  }

  // The update by the pivot row of lower entry k, whose multiplier is final
  // (every step that changes it comes before): it is stored here.
  void update(int k, V* w) const {
    const int m = l_col[k];
    const V pl = w[m];
    l_val[k] = pl;
    val[l_ent[k]] = pl;
    for (int r = r_ptr[m], re = r_ptr[m + 1]; r < re; ++r) {
      const int q = r_beg[r];
      update_run(w + u_col[q], u_val + q, r_len[r], pl);
    }
    for (int k = s_ptr[m], ke = s_ptr[m + 1]; k < ke; ++k) {
      const int q = s_pos[k];
      w[u_col[q]] = w[u_col[q]] - u_val[q] * pl;
    }
    const int um = u_ptr[m];
    for (int q = f_ptr[k], qe = f_ptr[k + 1]; q < qe; ++q) {
      const int u = um + f_pos[q];
      w[u_col[u]] = -pl * u_val[u];
    }
  }

  // False where the pivot fails (the last pivot is tested by the solve).
  // The tests take the pivot's magnitude floor first and |piv| only where
  // the floor does not pass: every test passes a larger magnitude where it
  // passes a smaller one, so the outcome is that of |piv|. The step that
  // closes a row group fails whatever its value: its exact pivot is 0, and
  // what rounding left there holds no digit of a solution.
  bool finish(int l, V* w) const {
    const V piv = w[l];
    val[pp[l]] = piv;
    piv_of[l] = piv;
    double mag = closes != nullptr && closes[l] ? 0.0 : magnitude_floor(piv);
    bool exact = mag_floor_exact(piv) || mag == 0.0;
    const auto refine = [&] {
      if (exact) return;
      mag = magnitude(piv);
      exact = true;
    };
    if (pivot_fails(mag, zero_piv)) refine();
    pivmag[l] = mag;
    if (l == last) return true;
    if (pivot_fails(mag, zero_piv) && fails_in_units(f, s, l, mag)) return false;
    const int ub = u_ptr[l], ue = u_ptr[l + 1];
    constexpr double share = replay_share(V());
    bool small = false, tiny = false;
    for (int k = ub; k < ue && !small; ++k) {
      small = pivot_below_entry(mag, w[u_col[k]], share);
      if (small && !exact) {
        refine();
        small = pivot_below_entry(mag, w[u_col[k]], share);
      }
    }
    // The floor lies below the share: only a row below the share can lie
    // below it.
    if (small)
      for (int k = ub; k < ue && !tiny; ++k)
        tiny = pivot_below_entry(mag, w[u_col[k]], pivot_row_floor);
    pivmag[l] = mag;
    row_small[l] =
        static_cast<unsigned char>((small ? row_below_share : 0) | (tiny ? row_below_floor : 0));
    const V pivinv = V(1.0) / piv;
    for (int k = ub; k < ue; ++k) {
      const V u = w[u_col[k]] * pivinv;
      u_val[k] = u;
      val[u_ent[k]] = u;
    }
    return true;
  }

  // All of row l, with the largest magnitude its pivot entry held on the
  // way (a fill-in pivot holds nothing before the step that creates it).
  // Where a part of the pivot cancelled (part_cancelled), part is set.
  bool row(int l, V* w, bool& part) const {
    gather(l, w);
    double big = 0.0, re = 0.0, im = 0.0;
    if (pp[l] < nnz_m) {
      big = magnitude_floor(w[l]);
      part_sizes(w[l], re, im);
    }
    double far = reaches ? system_reach(l) : 0.0;
    for (int k = l_ptr[l], ke = l_ptr[l + 1]; k < ke; ++k) {
      if (reaches) far = std::max(far, carried_reach(k, w));
      update(k, w);
      big = std::max(big, magnitude_floor(w[l]));
      part_sizes(w[l], re, im);
    }
    pivterm[l] = big;
    if (reaches) reach[l] = std::max(far, big);
    if (part_cancelled(w[l], re, im) && !(closes != nullptr && closes[l])) part = true;
    return finish(l, w);
  }

 private:
  // The largest of row l's system entries.
  double system_reach(int l) const {
    double r = 0.0;
    for (int k = g_ptr[l], ke = g_ptr[l + 1]; k < ke; ++k)
      r = std::max(r, magnitude_floor(a[g_ent[k]]));
    return r;
  }
  // A bound of the terms the update of lower entry k adds into the row:
  // its multiplier's share of the pivot row's reach. An upper entry of
  // that row may have cancelled on its way (a swamping admittance's
  // diagonal against its own update), and the terms it then passes on
  // are as large as those it held, though no pivot's own entry shows them.
  double carried_reach(int k, const V* w) const {
    const int m = l_col[k];
    return pivmag[m] > 0.0 ? magnitude_floor(w[m]) * (reach[m] / pivmag[m]) : 0.0;
  }

  elimination<V>& f;
  const gauss_system<V>& s;
  const V* a;
  V* val;
  const int* pp;
  const int *l_ptr, *l_col, *l_ent;
  V* l_val;
  const int *f_ptr, *f_pos, *u_ptr, *u_col, *u_ent;
  V* u_val;
  const int *r_ptr, *r_beg, *r_len, *s_ptr, *s_pos, *g_ptr, *g_col, *g_ent;
  V* piv_of;
  double* pivmag;
  double* pivterm;
  double* reach;
  unsigned char* row_small;
  const unsigned char* closes;  // null without row groups
  double zero_piv;
  int nnz_m;
  int last;

 public:
  // Whether rows measure their reach: complex systems only (see
  // met_reach_trigger).
  static constexpr bool reaches = std::is_same<V, std::complex<double>>::value;
};

// Row by row over the record. Returns the first step whose pivot fails, or
// -1.
template <typename V>
int factor_rows(elimination<V>& f, const gauss_system<V>& s) {
  const row_factor<V> rf(f, s);
  gauss_record<V>& rec = f.rec;
  V* const w = rec.work.data();
  bool met = false, part = false, far = false;
  for (int l = 0; l < rec.n; ++l) {
    if (!rf.row(l, w, part)) return l;
    if (closes_group(rec, l)) continue;
    met = met || rec.pivmag[l] < refine_trigger_ratio * rec.pivterm[l];
    if (row_factor<V>::reaches) far = far || rec.pivmag[l] < refine_reach_ratio * rec.reach[l];
  }
  rec.met_trigger = met;
  rec.met_part_trigger = part;
  rec.met_reach_trigger = far;
  return -1;
}

// The same factor step by step, printing each operation as the lists name
// it (the trace asked for by debug = 1).
template <typename V>
int factor_steps_traced(elimination<V>& f, const gauss_system<V>& s) {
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
    if (closes_group(rec, i) ||
        (pivot_fails(magnitude(piv), f.zero_piv) && fails_in_units(f, s, i, magnitude(piv))))
      return i;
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
// at its step (replay_share of both), or below pivot_row_floor of its row
// while its column holds a larger entry: the threshold ordering's own rule
// for an AC replay, its row floor for every replay. Values move away from
// those an order was chosen for (an AC sweep at every frequency, a dc sweep
// or a transient at every point), and a pivot the ordering would not take
// there may lose digits that no later pass gives back. The column maxima
// are only needed where a row's test holds, and the pivot's exact
// magnitude only there.
template <typename V>
int small_against_neighbours(elimination<V>& f) {
  gauss_record<V>& rec = f.rec;
  const int n = rec.n;
  int first = 0;
  while (first + 1 < n && !rec.row_small[first]) ++first;
  if (first + 1 >= n) return -1;
  std::fill(rec.colmax.begin(), rec.colmax.end(), 0.0);
  for (size_t k = 0; k < rec.l_col.size(); ++k) {
    double& c = rec.colmax[rec.l_col[k]];
    c = std::max(c, magnitude(rec.l_val[k]));
  }
  for (int i = first; i + 1 < n; ++i) {
    if (!rec.row_small[i]) continue;
    const double a = magnitude(rec.piv[i]);
    if ((rec.row_small[i] & row_below_share) && a < replay_share(V()) * rec.colmax[i]) return i;
    if ((rec.row_small[i] & row_below_floor) && a < rec.colmax[i]) return i;
  }
  return -1;
}

// The traced factor leaves its results in val_w: the record's copies, and
// the row tests from the scaled upper entries times the pivot.
template <typename V>
void record_traced(elimination<V>& f) {
  gauss_record<V>& rec = f.rec;
  for (size_t k = 0; k < rec.u_ent.size(); ++k) rec.u_val[k] = f.val_w[rec.u_ent[k]];
  for (size_t k = 0; k < rec.l_ent.size(); ++k) rec.l_val[k] = f.val_w[rec.l_ent[k]];
  for (int l = 0; l < rec.n; ++l) {
    const V piv = f.val_w[f.mat_pp[l]];
    rec.piv[l] = piv;
    rec.pivmag[l] = closes_group(rec, l) ? 0.0 : magnitude(piv);
    rec.pivterm[l] = rec.pivmag[l];  // the trace does not measure
    if (l + 1 == rec.n) break;
    unsigned char small = 0;
    for (int k = rec.u_ptr[l]; k < rec.u_ptr[l + 1]; ++k) {
      const V u = f.val_w[rec.u_ent[k]] * piv;
      if (pivot_below_entry(rec.pivmag[l], u, replay_share(V()))) small |= row_below_share;
      if (pivot_below_entry(rec.pivmag[l], u, pivot_row_floor)) small |= row_below_floor;
    }
    rec.row_small[l] = small;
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
  gauss_record<V>& rec = f.rec;
  const size_t nnz = static_cast<size_t>(s.a.nnz);
  // Bit for bit the same values give bit for bit the same factors.
  if (debug != 1 && rec.factors_current && rec.factored_zero_piv == f.zero_piv &&
      rec.factored_from.size() == nnz &&
      std::memcmp(rec.factored_from.data(), s.a.val.data(), nnz * sizeof(V)) == 0)
    return replay_ok;
  rec.factors_current = false;
  rec.units_measured = false;  // new values: their units are measured where a pivot needs them
  int failed = -1;
  if (debug == 1) {
    std::copy(s.a.val.begin(), s.a.val.begin() + s.a.nnz, f.val_w.begin());
    failed = factor_steps_traced(f, s);
    rec.met_trigger = rec.met_part_trigger = rec.met_reach_trigger = false;  // not measured
  } else {
    failed = factor_rows(f, s);
  }
  if (failed >= 0) {
    f.failed_step = failed;
    report_factor_pivot(f, failed, f.val_w[f.mat_pp[failed]]);
    return replay_failed;
  }
  if (debug == 1) record_traced(f);
  // A pivot that passed zero_piv but sits far below its row and column
  // (a switch turned off since the ordering) is poor, not failed: the
  // caller reorders without a report.
  if (small_against_neighbours(f) >= 0) return replay_poor;
  if (debug != 1 && keeps_factored_values(V())) {
    rec.factored_from.assign(s.a.val.begin(), s.a.val.begin() + s.a.nnz);
    rec.factored_zero_piv = f.zero_piv;
    rec.factors_current = true;
  }
  return replay_ok;
}

// Forward substitution row by row (the row exchanges first), back
// substitution over the upper rows, then the solution in column order. The
// factors come from the record's copies, in row order.
template <typename V>
bool substitute(elimination<V>& f, const gauss_system<V>& sys) {
  const gauss_texts& t = f.texts();
  gauss_record<V>& rec = f.rec;
  check_recorded(f, sys);
  const int n = rec.n;
  if (n == 0) return true;
  V* const rhs = f.rhs_w.data();
  V* const x = f.x_w.data();
  const int* const l_ptr = rec.l_ptr.data();
  const int* const l_col = rec.l_col.data();
  const V* const l_val = rec.l_val.data();
  const int* const u_ptr = rec.u_ptr.data();
  const int* const u_col = rec.u_col.data();
  const V* const u_val = rec.u_val.data();
  const V* const piv_of = rec.piv.data();
  const double* const pivmag = rec.pivmag.data();
  const double zero_piv = f.zero_piv;
  for (int i : rec.exch) std::swap(rhs[i], rhs[f.mat_rowexch[i]]);
  for (int l = 0; l < n; ++l) {
    V r = rhs[l];
    for (int k = l_ptr[l], ke = l_ptr[l + 1]; k < ke; ++k) r = r - l_val[k] * rhs[l_col[k]];
    const V piv = piv_of[l];
    if (pivot_fails(pivmag[l], zero_piv) && fails_in_units(f, sys, l, pivmag[l])) {
      f.failed_step = l;
      f.lead_failure();
      if (f.step_explained(l)) return false;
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
    for (int k = u_ptr[i], ke = u_ptr[i + 1]; k < ke; ++k) s = s + x[u_col[k]] * u_val[k];
    x[i] = rhs[i] - s;
  }
  const int* const inv = f.perm_col_inv.data();
  V* const sol = f.sol_w.data();
  for (int c = 0; c < f.ncol_w; ++c) sol[c] = x[inv[c]];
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

// What system column col stands for, for the lines on digits.
template <typename V>
std::string column_text(const elimination<V>& f, int col) {
  return col >= 0 && static_cast<size_t>(col) < f.col_label.size() && !f.col_label[col].empty()
             ? f.col_label[col]
             : "column " + std::to_string(col);
}

// The line on a solution value that refinement left with few digits: the
// digits its error bound leaves, the point it concerns, and the bound's
// share of the value (below refine_halt_digits, none: the halt's line).
// Two digits of a bound, rounded up: the figure stays a bound.
double stated_bound(double share) {
  if (!std::isfinite(share) || !(share > 0.0)) return share;
  const double unit = std::pow(10.0, std::floor(std::log10(share)) - 1.0);
  return std::ceil(share / unit) * unit;
}

template <typename V>
void digits_line(const elimination<V>& f, int col, double share, double digits) {
  const gauss_texts& t = f.texts();
  char at[128], buf[160];
  int used = std::snprintf(at, sizeof at, f.point_format, f.point_value);
  if (f.sweep_point > 0 && used >= 0 && static_cast<size_t>(used) < sizeof at)
    std::snprintf(at + used, sizeof at - static_cast<size_t>(used), ", sweep point %d",
                  f.sweep_point);
  std::snprintf(buf, sizeof buf, "its error at most %.2g of it", stated_bound(share));
  if (digits >= refine_halt_digits) {
    char d[32];
    std::snprintf(d, sizeof d, "%.1f", std::floor(digits * 10.0) / 10.0);
    std::cout << t.solve_jac << ": warning: the solution of " << column_text(f, col)
              << " keeps at least " << d << " digits" << at << " (" << buf
              << "): conductances far apart beside it\n";
    return;
  }
  std::cout << t.solve_jac << ": the solution of " << column_text(f, col) << " keeps no digit" << at
            << " (" << buf << "): conductances too far apart beside it\n";
  std::cout << "  Halting...\n";
}

// r = b - A x from the system's own entries, term by term; and the
// componentwise backward error of x, the largest |r_i| over the sum of the
// magnitudes of the terms of row i (|b_i| + sum |a_ij x_j|), which
// rounding alone leaves near eps.
template <typename V>
double residual(const gauss_system<V>& s, const std::vector<V>& x, std::vector<V>& r,
                std::vector<double>& sum, int n) {
  for (int i = 0; i < n; ++i) {
    r[i] = s.rhs[i];
    sum[i] = magnitude(s.rhs[i]);
  }
  const int* const row = s.a.row.data();
  const int* const col = s.a.col.data();
  const V* const val = s.a.val.data();
  for (int k = 0; k < s.a.nnz; ++k) {
    const V term = val[k] * x[col[k]];
    r[row[k]] = r[row[k]] - term;
    sum[row[k]] += magnitude(term);
  }
  double worst = 0.0;
  for (int i = 0; i < n; ++i) {
    const double rm = magnitude(r[i]);
    if (rm == 0.0) continue;
    const double e = sum[i] > 0.0 ? rm / sum[i] : std::numeric_limits<double>::infinity();
    if (!(e <= worst)) worst = e;
  }
  return worst;
}

// sum_i = b_i + the magnitudes of row i's terms at x (b: the right-hand
// side's magnitudes, kept before a residual took it over).
template <typename V>
void term_sums(const gauss_system<V>& s, const std::vector<V>& x, const std::vector<double>& b,
               std::vector<double>& sum, int n) {
  std::copy(b.begin(), b.begin() + n, sum.begin());
  for (int k = 0; k < s.a.nnz; ++k) sum[s.a.row[k]] += magnitude(s.a.val[k] * x[s.a.col[k]]);
}

// Whether every one of the first n values is finite: a solution that is
// not is reported as such by its owner, not refined.
template <typename V>
bool all_finite(const std::vector<V>& x, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(magnitude(x[i]))) return false;
  return true;
}

template <typename V>
double largest(const std::vector<V>& d, size_t m) {
  double c = 0.0;
  for (size_t i = 0; i < m; ++i) c = std::max(c, magnitude(d[i]));
  return c;
}

// What a pass's correction d does to x over the first m values.
struct correction_measures {
  double size = 0.0;  // the largest correction
  // The largest of the corrections that move their value. One below half a
  // unit of its value (the rounding of a value near 1 beside one near
  // 1e-21) is the same on every pass whatever the others did.
  double moving = 0.0;
  // Whether x + d differs from x anywhere: where it does not, a correction
  // below half a unit of each part has nothing left to give. A NaN moves
  // its value, though it sets neither largest.
  bool moves = false;
};

template <typename V>
correction_measures measure_correction(const std::vector<V>& x, const std::vector<V>& d, size_t m) {
  correction_measures c;
  for (size_t i = 0; i < m; ++i) {
    const double size = magnitude(d[i]);
    c.size = std::max(c.size, size);
    if (x[i] + d[i] != x[i]) {
      c.moving = std::max(c.moving, size);
      c.moves = true;
    }
  }
  return c;
}

// The bound of a value's error over its last correction. Each pass leaves
// the share rho of the error it corrects (the ratio of two corrections in
// a row), so the correction d is (1 - rho) of the error it measures: the
// error is about d / (1 - rho), twice d where the passes halve it (the
// 100 nOhm link between 1 GOhm resistors in dc: rho = 0.463 on every pass,
// d = 0.01235, the error 0.0230 = d / 0.537). The ratio is measured on the
// largest corrections, not on each value's: a quarter more is taken. The
// 1 uOhm and 100 nOhm links then state 2.0e-4 and 6.5e-2 of the value in
// dc and ac, where the errors are 8.42e-5 and 4.6e-2, and a transient step
// behind them (1 pF at b, 0.5 ms steps) 1.1e-5 and 1.2e-2, where they are
// 4.4e-6 and 6.5e-3. Where no second correction gave a ratio the passes
// are taken as halving (the loop stops there only where the correction
// changes nothing); where they stopped shrinking, the last correction
// bounds little, and ten times it is taken.
double error_factor(double rho) {
  const double margin = 1.25;
  if (rho <= 0.0) return 2.0 * margin;
  if (rho < 0.9) return margin * std::max(2.0, 1.0 / (1.0 - rho));
  return 10.0 * margin;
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
  kept_poor = false;
  rec.met_residual_trigger = false;
  replay(s, q.mode, debug_2, error);
  if (error == replay_ok) return;
  // A poor pivot where the owner refines and measures the solution: the
  // factors are complete, and solving with them costs a substitution where
  // an ordering costs the elimination's search over again; the owner
  // reorders where the refined solution falls short.
  if (error == replay_poor && keep_poor_replays && q.mode == 3) {
    replay(s, 2, debug_2, error);
    kept_poor = error == replay_ok;
    if (kept_poor) return;
  }
  // A poor pivot is routine (the values moved away from those the order
  // was chosen for): reorder quietly. A failed one is reported, unless
  // the floating nodes' lead has said why.
  if (error == replay_failed && !step_explained(failed_step)) {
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
  if (!step_explained(failed_step)) {
    std::cout << t->solve_jac << ": error in " << t->gauss_2 << " again!\n";
    std::cout << "  (even after reordering)\n";
  }
  std::cout << "  Halting...\n";
  if (failed_step >= 0 && static_cast<size_t>(failed_step) < perm_col.size())
    name_failed_column(perm_col[failed_step]);
  halt_run();
}

// x corrected by the residuals that residual_of gives, with the factors,
// while the corrections shrink: each pass takes what the factors resolve of
// the error left. d is the correction that stopped it (unapplied): x's
// error as far as that residual sees it. Returns the ratio of that
// correction to the one before it (0 where it is the first): the share of
// the error each pass leaves.
template <typename V, typename R>
double correct_while_shrinking(elimination<V>& f, const gauss_system<V>& s, std::vector<V>& x,
                               std::vector<V>& d, const R& residual_of) {
  refine_scratch<V>& w = f.scratch;
  const size_t m = x.size();
  std::vector<V>&before = w.before, &r = w.r, &d_before = w.d_before;
  double last = std::numeric_limits<double>::infinity();  // the last applied correction
  double last_moving = last;                              // its part that moved its values
  for (int pass = 0; pass < refine_passes_max; ++pass) {
    residual_of(x, r);
    std::copy(r.begin(), r.begin() + static_cast<long>(m), f.rhs_w.begin());
    if (!substitute(f, s)) break;  // the factors passed it once: not reached
    std::copy(f.sol_w.begin(), f.sol_w.begin() + static_cast<long>(m), d.begin());
    const correction_measures c = measure_correction(x, d, m);
    const double size = c.size, moving = c.moving;
    const double rho = pass > 0 ? size / last : 0.0;

    if (pass > 0 && !(size <= 0.5 * last)) {
      // Grown: that correction moved x away; the x before it stands, with
      // the correction it was given (whose error the growth leaves open).
      // Over the point's own order the corrections that move their values
      // must have grown too: one that cannot move its value stays as large
      // after a correction that set the others right, and would take that
      // correction back. Over a kept order whose pivots failed, the larger
      // error stands and the point orders again.
      if (!(size <= last) && (f.kept_poor || !(moving <= last_moving))) {
        std::copy(before.begin(), before.begin() + static_cast<long>(m), x.begin());
        std::copy(d_before.begin(), d_before.begin() + static_cast<long>(m), d.begin());
      }
      return rho;
    }
    if (!c.moves || pass + 1 == refine_passes_max) return rho;
    std::copy(x.begin(), x.begin() + static_cast<long>(m), before.begin());
    std::copy(d.begin(), d.begin() + static_cast<long>(m), d_before.begin());
    for (size_t i = 0; i < m; ++i) x[i] = x[i] + d[i];
    last = size;
    last_moving = moving;
  }
  return 0.0;
}

template <typename V>
void elimination<V>::refine(const gauss_system<V>& s, const V* base) {
  const int n = s.a.nrow;
  if (n <= 0 || rec.n != n || !met_refine_trigger() || !all_finite(sol_w, n)) return;
  const size_t m = static_cast<size_t>(n);
  refine_scratch<V>& w = scratch;
  w.fit(m);
  std::vector<V>&x = w.x, &before = w.before, &r = w.r, &d = w.d;
  std::copy(sol_w.begin(), sol_w.begin() + n, x.begin());
  const double eps = std::numeric_limits<double>::epsilon();
  double last =
      std::numeric_limits<double>::infinity();  // backward error before the last correction
  double applied = 0.0, rho = 0.0;              // the last applied correction; their ratio
  for (int pass = 0; pass < refine_passes_max; ++pass) {
    const double berr = residual(s, x, r, w.sum, n);
    // A correction that left a larger residual moved x by rounding alone:
    // x goes back, and that correction measures the digits.
    if (pass > 0 && !(berr < last)) {
      std::copy(before.begin(), before.begin() + n, x.begin());
      break;
    }
    std::copy(r.begin(), r.begin() + n, rhs_w.begin());
    if (!substitute(*this, s)) break;  // the factors passed it once: not reached
    std::copy(sol_w.begin(), sol_w.begin() + n, d.begin());
    std::copy(w.sum.begin(), w.sum.begin() + n, w.dsum.begin());
    const double size = largest(d, m);
    rho = pass > 0 && applied > 0.0 ? size / applied : 0.0;
    // Near eps, or no longer halving: the correction measures, unapplied.
    if (berr <= eps || !(2.0 * berr <= last) || pass + 1 == refine_passes_max) break;
    std::copy(x.begin(), x.begin() + n, before.begin());
    for (size_t i = 0; i < m; ++i) x[i] = x[i] + d[i];
    last = berr;
    applied = size;
  }
  std::copy(x.begin(), x.begin() + n, sol_w.begin());
  for (int c = 0; c < n; ++c) x_w[perm_col_inv[c]] = x[c];
  if (quiet_digits) {
    kept_digits = least_digits(s, x, base, d, w.dsum, error_factor(rho));
    return;
  }
  judge_digits(s, x, base, d, w.dsum, error_factor(rho));
}

template <typename V>
void elimination<V>::refine(
    const gauss_system<V>& s, const V* base,
    const std::function<void(const std::vector<V>&, std::vector<V>&)>& element_residual) {
  const int n = s.a.nrow;
  if (n <= 0 || rec.n != n || !(met_any_trigger() || kept_poor)) return;
  // A kept order that gave no finite solution keeps no digit: the owner
  // orders again.
  if (!all_finite(sol_w, n)) {
    kept_digits = -std::numeric_limits<double>::infinity();
    return;
  }
  refine_scratch<V>& w = scratch;
  w.fit(static_cast<size_t>(n));
  std::vector<V>&x = w.x, &d = w.d;
  std::copy(sol_w.begin(), sol_w.begin() + n, x.begin());
  // The right-hand side's magnitudes, before the residuals take it.
  for (int i = 0; i < n; ++i) w.dsum[i] = magnitude(s.rhs[i]);
  const double rho = correct_while_shrinking(*this, s, x, d, element_residual);
  term_sums(s, x, w.dsum, w.sum, n);  // the rows' terms at the x that d corrects
  std::copy(x.begin(), x.begin() + n, sol_w.begin());
  for (int c = 0; c < n; ++c) x_w[perm_col_inv[c]] = x[c];
  if (kept_poor) {
    kept_digits = least_digits(s, x, base, d, w.sum, error_factor(rho));
    return;
  }
  judge_digits(s, x, base, d, w.sum, error_factor(rho));
}

template <typename V>
void elimination<V>::check_residual(const gauss_system<V>& s) {
  const int n = s.a.nrow;
  rec.met_residual_trigger = false;
  if (n <= 0 || rec.n != n || !all_finite(sol_w, n)) return;
  scratch.fit(static_cast<size_t>(n));
  std::copy(sol_w.begin(), sol_w.begin() + n, scratch.x.begin());
  rec.met_residual_trigger =
      !(residual(s, scratch.x, scratch.r, scratch.sum, n) <= refine_residual_ratio);
}

template <typename V>
double elimination<V>::least_digits(const gauss_system<V>& s, const std::vector<V>& x,
                                    const V* base, const std::vector<V>& d,
                                    const std::vector<double>& sum, double factor) {
  return column_digits(s, x, base, d, sum, factor, false);
}

template <typename V>
void elimination<V>::judge_digits(const gauss_system<V>& s, const std::vector<V>& x, const V* base,
                                  const std::vector<V>& d, const std::vector<double>& sum,
                                  double factor) {
  column_digits(s, x, base, d, sum, factor, true);
}

template <typename V>
double elimination<V>::column_digits(const gauss_system<V>& s, const std::vector<V>& x,
                                     const V* base, const std::vector<V>& d,
                                     const std::vector<double>& sum, double factor, bool judge) {
  const int n = s.a.nrow;
  // A value counts at least at the size it would need to weigh in the row
  // it weighs least in (that row's other terms over its entry there): a
  // value near 0 beside far larger terms, as the current of a source that
  // feeds nothing, holds no digit of its own and needs none. Its own term
  // is left out: beside a small link it is as large as the link's other
  // end's, and the pair would count each value at twice its size.
  std::vector<double>& floor = scratch.floor;
  std::fill(floor.begin(), floor.begin() + n, std::numeric_limits<double>::infinity());
  for (int k = 0; k < s.a.nnz; ++k) {
    const double a = magnitude(s.a.val[k]);
    const int c = s.a.col[k];
    if (a > 0.0)
      floor[c] =
          std::min(floor[c], std::max(0.0, sum[s.a.row[k]] - magnitude(s.a.val[k] * x[c])) / a);
  }
  // Nor is a value judged below the range where a double holds all its
  // digits: within 2^52 of the subnormals the terms summed into its row
  // lose theirs, and a correction there is rounding of values that print as
  // 0 or nearly so (the far end of a ladder that attenuates by 1e300).
  const double tiny = std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
  const auto scale = [&](int i) {
    const double v = std::max(magnitude(base != nullptr ? base[i] + x[i] : x[i]), tiny);
    return std::isfinite(floor[i]) ? std::max(v, floor[i]) : v;
  };
  int worst = -1;
  double worst_digits = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    const double dm = magnitude(d[i]) * factor;
    if (dm == 0.0) continue;
    // A correction that is not a number, or infinite, leaves no digit.
    const double digits =
        std::isfinite(dm) ? known_digits(scale(i), dm) : -std::numeric_limits<double>::infinity();
    if (!judge) {
      if (digits < worst_digits) worst_digits = digits;
      continue;
    }
    if (!(digits < refine_warn_digits)) continue;
    if (!(digits >= worst_digits)) {
      worst_digits = digits;
      worst = i;
    }
    // A line per labelled column, and again where a later point's bound
    // is larger than the one already stated, so that no written value is
    // further off than a line says; the halt names the worst.
    if (!(digits >= refine_halt_digits) || static_cast<size_t>(i) >= col_label.size()) continue;
    const double share = dm / scale(i);
    warned_bound.resize(col_label.size(), 0.0);
    if (!(stated_bound(share) > warned_bound[i])) continue;
    warned_bound[i] = stated_bound(share);
    digits_line(*this, i, share, digits);
  }
  if (!judge || worst < 0 || worst_digits >= refine_halt_digits) return worst_digits;
  digits_line(*this, worst,
              scale(worst) > 0.0 ? magnitude(d[worst]) * factor / scale(worst)
                                 : std::numeric_limits<double>::infinity(),
              worst_digits);
  halt_run();
  return worst_digits;
}

template void elimination<double>::replay(const gauss_system<double>&, int, int, int&);
template void elimination<double>::restore(const gauss_system<double>&);
template void elimination<double>::solve(const gauss_system<double>&, const solve_steps&);
template void elimination<double>::refine(const gauss_system<double>&, const double*);
template void elimination<double>::check_residual(const gauss_system<double>&);
template void elimination<std::complex<double>>::check_residual(
    const gauss_system<std::complex<double>>&);
template void elimination<double>::refine(
    const gauss_system<double>&, const double*,
    const std::function<void(const std::vector<double>&, std::vector<double>&)>&);
template void elimination<std::complex<double>>::replay(const gauss_system<std::complex<double>>&,
                                                        int, int, int&);
template void elimination<std::complex<double>>::restore(const gauss_system<std::complex<double>>&);
template void elimination<std::complex<double>>::solve(const gauss_system<std::complex<double>>&,
                                                       const solve_steps&);
template void elimination<std::complex<double>>::refine(const gauss_system<std::complex<double>>&,
                                                        const std::complex<double>*);
template void elimination<std::complex<double>>::refine(
    const gauss_system<std::complex<double>>&, const std::complex<double>*,
    const std::function<void(const std::vector<std::complex<double>>&,
                             std::vector<std::complex<double>>&)>&);
