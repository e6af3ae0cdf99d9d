/*
 * Carries a changed parameter, start value or initial guess from one element instance to the
 * places that hold a copy of it: the instance's row, its packed one-dimensional array, and the
 * basic instances expanded from it. The write_* functions share set_slot for a bounded single
 * write and fan_out for the expanded copies. Global and mixed parameters are first resolved to the
 * element parameters they feed, then take the same path. Real writes made through write_by_code or
 * write_mixed_real also mark eelu, gelu and xelu instances as changed. A batch therefore runs
 * clear_marks first, then the writes, then recompute_derived, which refreshes derived reals of the
 * marked instances only.
 */
#include "param_writer.h"

#include "dbeu_class.h"
#include "delu_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "element_statement.h"
#include "enum1.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "gprm_class.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "xels_class.h"
#include "xelu_class.h"

namespace param_writer {

namespace {

// A negative int becomes a huge size_t here, so a later "less than size" test rejects it as well.
size_t sz(int i) {
  return static_cast<size_t>(i);
}

// Slot p of row i of a per-instance table and of its packed copy (when the
// copy has been laid out).
template <class T, class Rows>
void set_slot(Rows& row, std::vector<T>* flat, const std::vector<int>* ip, int i, int p, T v) {
  // Out-of-range indices are dropped silently, so a slot number of -1 or a row shorter than
  // expected writes nothing.
  if (i < 0 || sz(i) >= row.size() || p < 0 || sz(p) >= row[sz(i)].size()) return;
  row[sz(i)][sz(p)] = v;
  if (flat == nullptr || ip == nullptr || sz(i) >= ip->size()) return;
  // ip gives the offset at which row i starts in the packed array. With ip = {0, 3}, row 1 slot 2
  // lands at 3 + 2 = 5.
  const size_t at = sz((*ip)[sz(i)] + p);
  if (at < flat->size()) (*flat)[at] = v;
}

// Every basic instance of b expanded from instance i takes v in each slot
// whose map entry is p.
template <class B, class Rows, class T, class Map>
void fan_out(B* b, const std::vector<int>& owner, Rows& row, std::vector<T>& flat,
             const std::vector<int>& ip, const Map& map, int i, int p, T v) {
  // The scan covers all basic instances on each call, because the link runs only from basic
  // instance to owner. With owner = {0, 0, 1} and i = 0, instances 0 and 1 are updated and 2 is
  // skipped.
  if (b == nullptr) return;
  for (int q = 0; q < b->n && sz(q) < owner.size() && sz(q) < map.size(); ++q) {
    if (owner[sz(q)] != i) continue;
    const auto& m = map[sz(q)];
    // There is no early exit, since several slots may map to the same p. With m = {2, 0, 2} and p
    // = 2, slots 0 and 2 both take v.
    for (size_t k = 0; k < m.size(); ++k)
      if (m[k] == p) set_slot(row, &flat, &ip, q, static_cast<int>(k), v);
  }
}

// The null test has to come before the call: the arguments are members of b, so fan_out's own test
// would be too late.
template <class B>
void fan_real(B* b, const std::vector<int>& owner, int i, int p, double v) {
  if (b != nullptr) fan_out(b, owner, b->rprm, b->rprm1d, b->ip_rprm1d, b->map_rprm, i, p, v);
}

template <class B>
void fan_int(B* b, const std::vector<int>& owner, int i, int p, int v) {
  if (b != nullptr) fan_out(b, owner, b->iprm, b->iprm1d, b->ip_iprm1d, b->map_iprm, i, p, v);
}

void mark(std::vector<int>& flags, int i) {
  if (i >= 0 && sz(i) < flags.size()) flags[sz(i)] = 1;
}

// Needs no test for negative i, because the cast already makes it fail the size comparison.
bool marked(const std::vector<int>& flags, int i) {
  return sz(i) < flags.size() && flags[sz(i)] == 1;
}

// The derived reals of instance i (entry e of library l) are recomputed and
// written on like set values.
template <class L, class U>
void derive(const solve_circuit& c, const L* l, U* u, int kind, int i, int e) {
  // Entries without derived reals are left alone. The tables are indexed unchecked, so i must be a
  // valid row of u and e a valid entry of l.
  if (l == nullptr || l->n_rprm_derived[e] <= 0) return;
  eval_entry_derived(u->rprm[sz(i)].data(), *l, e, "set_parm", -1);
  // Derived reals follow the plain ones in a row: with 4 plain of 6 in total, slots 4 and 5 are
  // rewritten. The row already holds the results; going through write_real brings them to the
  // packed array and the basic instances.
  for (int p = l->n_rprm_plain[e]; p < l->n_rprm[e]; ++p)
    write_real(c, kind, i, p, u->rprm[sz(i)][sz(p)]);
}

}  // namespace

// The kind selects the element table: 1 is eelu, 2 delu, 3 gelu, 4 xelu, and other values are
// ignored. No changed mark is set here, so a direct caller that needs derived reals refreshed must
// mark the instance separately.
void write_real(const solve_circuit& c, int kind, int i, int p, double v) {
  switch (kind) {
    case 1:
      if (c.eelu == nullptr) return;
      set_slot(c.eelu->rprm, &c.eelu->rprm1d, &c.eelu->ip_rprm1d, i, p, v);
      if (c.ebeu != nullptr) fan_real(c.ebeu, c.ebeu->i_eelu, i, p, v);
      if (c.ebau != nullptr) fan_real(c.ebau, c.ebau->i_eelu, i, p, v);
      return;
    case 2:
      if (c.delu == nullptr) return;
      set_slot(c.delu->rprm, &c.delu->rprm1d, &c.delu->ip_rprm1d, i, p, v);
      if (c.dbeu != nullptr) fan_real(c.dbeu, c.dbeu->i_delu, i, p, v);
      return;
    case 3:
      if (c.gelu == nullptr) return;
      set_slot(c.gelu->rprm, &c.gelu->rprm1d, &c.gelu->ip_rprm1d, i, p, v);
      if (c.gbeu != nullptr) fan_real(c.gbeu, c.gbeu->i_gelu, i, p, v);
      if (c.gbau != nullptr) fan_real(c.gbau, c.gbau->i_gelu, i, p, v);
      return;
    case 4:
      if (c.xelu == nullptr) return;
      set_slot(c.xelu->rprm, &c.xelu->rprm1d, &c.xelu->ip_rprm1d, i, p, v);
      if (c.xbeu != nullptr) fan_real(c.xbeu, c.xbeu->i_xelu, i, p, v);
      if (c.xbau != nullptr) fan_real(c.xbau, c.xbau->i_xelu, i, p, v);
      return;
    default:
      return;
  }
}

// Uses the same kind numbers and the same route as write_real, but on the integer tables.
void write_int(const solve_circuit& c, int kind, int i, int p, int v) {
  switch (kind) {
    case 1:
      if (c.eelu == nullptr) return;
      set_slot(c.eelu->iprm, &c.eelu->iprm1d, &c.eelu->ip_iprm1d, i, p, v);
      if (c.ebeu != nullptr) fan_int(c.ebeu, c.ebeu->i_eelu, i, p, v);
      if (c.ebau != nullptr) fan_int(c.ebau, c.ebau->i_eelu, i, p, v);
      return;
    case 2:
      if (c.delu == nullptr) return;
      set_slot(c.delu->iprm, &c.delu->iprm1d, &c.delu->ip_iprm1d, i, p, v);
      if (c.dbeu != nullptr) fan_int(c.dbeu, c.dbeu->i_delu, i, p, v);
      return;
    case 3:
      if (c.gelu == nullptr) return;
      set_slot(c.gelu->iprm, &c.gelu->iprm1d, &c.gelu->ip_iprm1d, i, p, v);
      if (c.gbeu != nullptr) fan_int(c.gbeu, c.gbeu->i_gelu, i, p, v);
      if (c.gbau != nullptr) fan_int(c.gbau, c.gbau->i_gelu, i, p, v);
      return;
    case 4:
      if (c.xelu == nullptr) return;
      set_slot(c.xelu->iprm, &c.xelu->iprm1d, &c.xelu->ip_iprm1d, i, p, v);
      if (c.xbeu != nullptr) fan_int(c.xbeu, c.xbeu->i_xelu, i, p, v);
      if (c.xbau != nullptr) fan_int(c.xbau, c.xbau->i_xelu, i, p, v);
      return;
    default:
      return;
  }
}

namespace {

// Each parameter of each instance of a record whose gme link names
// parameter p of mixed instance m.
template <class U, class F>
void each_fed(U* u, const std::vector<std::vector<int>>& i_gme,
              const std::vector<std::vector<int>>& j_gme, int m, int p, F f) {
  if (u == nullptr) return;
  // The two tables form a pair: slot q of instance i is fed when i_gme[i][q] is m and j_gme[i][q]
  // is p. One mixed parameter can feed many slots, so the search goes on after a match.
  for (int i = 0; i < u->n && sz(i) < i_gme.size() && sz(i) < j_gme.size(); ++i)
    for (size_t q = 0; q < i_gme[sz(i)].size() && q < j_gme[sz(i)].size(); ++q)
      if (i_gme[sz(i)][q] == m && j_gme[sz(i)][q] == p) f(i, static_cast<int>(q));
}

}  // namespace

void write_mixed_real(const solve_circuit& c, int m, int p, double v) {
  if (c.eelu != nullptr)
    each_fed(c.eelu, c.eelu->i_gmeu_rprm, c.eelu->j_gmeu_rprm, m, p, [&](int i, int q) {
      write_real(c, 1, i, q, v);
      mark(c.eelu->flag_rprm_changed, i);
    });
  if (c.gelu != nullptr)
    each_fed(c.gelu, c.gelu->i_gmeu_rprm, c.gelu->j_gmeu_rprm, m, p, [&](int i, int q) {
      write_real(c, 3, i, q, v);
      mark(c.gelu->flag_rprm_changed, i);
    });
  // No mark is set for delu, because recompute_derived does not visit that table.
  if (c.delu != nullptr)
    each_fed(c.delu, c.delu->i_gmeu_rprm, c.delu->j_gmeu_rprm, m, p,
             [&](int i, int q) { write_real(c, 2, i, q, v); });
}

// Integer writes set no changed marks, so they do not by themselves bring an instance into
// recompute_derived.
void write_mixed_int(const solve_circuit& c, int m, int p, int v) {
  if (c.eelu != nullptr)
    each_fed(c.eelu, c.eelu->i_gmeu_iprm, c.eelu->j_gmeu_iprm, m, p,
             [&](int i, int q) { write_int(c, 1, i, q, v); });
  if (c.gelu != nullptr)
    each_fed(c.gelu, c.gelu->i_gmeu_iprm, c.gelu->j_gmeu_iprm, m, p,
             [&](int i, int q) { write_int(c, 3, i, q, v); });
  if (c.delu != nullptr)
    each_fed(c.delu, c.delu->i_gmeu_iprm, c.delu->j_gmeu_iprm, m, p,
             [&](int i, int q) { write_int(c, 2, i, q, v); });
}

void write_sv(const solve_circuit& c, int kind, int i, int p, double v) {
  if (kind == 1 && c.eelu != nullptr) {
    // The element table has no packed copy to update here, hence the two nulls. T is spelled out
    // because it cannot be deduced from a nullptr argument.
    set_slot<double>(c.eelu->sv, nullptr, nullptr, i, p, v);
    if (c.ebeu != nullptr)
      fan_out(c.ebeu, c.ebeu->i_eelu, c.ebeu->sv, c.ebeu->sv1d, c.ebeu->ip_sv1d, c.ebeu->map_sv, i,
              p, v);
  } else if (kind == 3 && c.gelu != nullptr) {
    set_slot<double>(c.gelu->sv, nullptr, nullptr, i, p, v);
    if (c.gbeu != nullptr)
      fan_out(c.gbeu, c.gbeu->i_gelu, c.gbeu->sv, c.gbeu->sv1d, c.gbeu->ip_sv1d, c.gbeu->map_sv, i,
              p, v);
  }
}

// Works like write_sv, with kind 4 accepted too. Only the ebeu, gbeu and xbeu copies are updated,
// not those in ebau, gbau or xbau.
void write_ig(const solve_circuit& c, int kind, int i, int p, double v) {
  if (kind == 1 && c.eelu != nullptr) {
    set_slot<double>(c.eelu->ig, nullptr, nullptr, i, p, v);
    if (c.ebeu != nullptr)
      fan_out(c.ebeu, c.ebeu->i_eelu, c.ebeu->ig, c.ebeu->ig1d, c.ebeu->ip_ig1d, c.ebeu->map_ig, i,
              p, v);
  } else if (kind == 3 && c.gelu != nullptr) {
    set_slot<double>(c.gelu->ig, nullptr, nullptr, i, p, v);
    if (c.gbeu != nullptr)
      fan_out(c.gbeu, c.gbeu->i_gelu, c.gbeu->ig, c.gbeu->ig1d, c.gbeu->ip_ig1d, c.gbeu->map_ig, i,
              p, v);
  } else if (kind == 4 && c.xelu != nullptr) {
    set_slot<double>(c.xelu->ig, nullptr, nullptr, i, p, v);
    if (c.xbeu != nullptr)
      fan_out(c.xbeu, c.xbeu->i_xelu, c.xbeu->ig, c.xbeu->ig1d, c.xbeu->ip_ig1d, c.xbeu->map_ig, i,
              p, v);
  }
}

// Counterpart of write_sv for delu, whose values here are integers; hence the separate function
// and no kind argument.
void write_dsv(const solve_circuit& c, int i, int p, int v) {
  if (c.delu == nullptr) return;
  set_slot<int>(c.delu->sv, nullptr, nullptr, i, p, v);
  if (c.dbeu != nullptr)
    fan_out(c.dbeu, c.dbeu->i_delu, c.dbeu->sv, c.dbeu->sv1d, c.dbeu->ip_sv1d, c.dbeu->map_sv, i, p,
            v);
}

void write_dig(const solve_circuit& c, int i, int p, int v) {
  if (c.delu == nullptr) return;
  set_slot<int>(c.delu->ig, nullptr, nullptr, i, p, v);
  if (c.dbeu != nullptr)
    fan_out(c.dbeu, c.dbeu->i_delu, c.dbeu->ig, c.dbeu->ig1d, c.dbeu->ip_ig1d, c.dbeu->map_ig, i, p,
            v);
}

// Translates a use code into a kind and marks the instance, so that its derived reals are
// recomputed later. Unknown codes are ignored.
void write_by_code(const solve_circuit& c, int code, int i, int p, double v) {
  switch (code) {
    case IGL_RPARME:
      write_real(c, 1, i, p, v);
      if (c.eelu != nullptr) mark(c.eelu->flag_rprm_changed, i);
      return;
    case IGL_RPARMG:
      write_real(c, 3, i, p, v);
      if (c.gelu != nullptr) mark(c.gelu->flag_rprm_changed, i);
      return;
    case IGL_RPARMX:
      write_real(c, 4, i, p, v);
      if (c.xelu != nullptr) mark(c.xelu->flag_rprm_changed, i);
      return;
    case IGL_RPARMD:
      write_real(c, 2, i, p, v);
      return;
    // Here i and p name a mixed instance and its parameter. The marks are set inside
    // write_mixed_real, on the element instances it reaches.
    case IGL_RPARMGME:
      write_mixed_real(c, i, p, v);
      return;
    default:
      return;
  }
}

// With expressions on, v is not used: values are read from r_val_cur, which must already be up to
// date for g and its dependents. Otherwise v is stored there first. The index g is not checked
// against r_val_cur.
void write_global(const solve_circuit& c, int g, double v) {
  gprm_class* gp = c.gprm;
  if (gp == nullptr) return;
  const bool expr = gp->rprm_l_expr == 1;
  if (!expr) gp->r_val_cur[sz(g)] = v;
  // Without expressions the list holds g alone.
  const int first = sz(g + 1) < gp->pntr_rprm_dep.size() ? gp->pntr_rprm_dep[sz(g)] : 0;
  // The dependents of g occupy rprm_dep from pntr_rprm_dep[g] up to, but not including,
  // pntr_rprm_dep[g + 1]. With pointers {0, 2, 3}, g = 0 covers entries 0 and 1, and g = 1 covers
  // entry 2. A missing end pointer gives an empty range.
  const int last = sz(g + 1) < gp->pntr_rprm_dep.size() ? gp->pntr_rprm_dep[sz(g + 1)] : 0;
  std::vector<int> list;
  for (int q = first; q < last; ++q) list.push_back(gp->rprm_dep[sz(q)]);
  // When the list is not empty, g itself is written only if the list contains it.
  if (list.empty()) list.push_back(g);
  for (int h : list) {
    const double vh = expr ? gp->r_val_cur[sz(h)] : v;
    if (sz(h) >= gp->n_rprm_use.size() || sz(h) >= gp->pntr_rprm_use.size()) continue;
    // Uses of h are stored as a start and a count, unlike the dependents above: start 5 and count
    // 2 give entries 5 and 6.
    const int u0 = gp->pntr_rprm_use[sz(h)];
    for (int u = u0; u < u0 + gp->n_rprm_use[sz(h)]; ++u)
      write_by_code(c, gp->rprm_use_type[sz(u)], gp->rprm_use_inst[sz(u)], gp->rprm_use_prm[sz(u)],
                    vh);
  }
}

// Also sizes each array to the instance count. This matters because mark ignores an index beyond
// the end, so marks on an unsized array would be lost.
void clear_marks(const solve_circuit& c) {
  if (c.eelu != nullptr) c.eelu->flag_rprm_changed.assign(sz(c.eelu->n), 0);
  if (c.gelu != nullptr) c.gelu->flag_rprm_changed.assign(sz(c.gelu->n), 0);
  if (c.xelu != nullptr) c.xelu->flag_rprm_changed.assign(sz(c.xelu->n), 0);
}

// Runs after the whole batch, so an instance with several changed parameters is evaluated once,
// with all of them in place. Marks are left set; clear_marks has to reset them before the next
// batch.
void recompute_derived(const solve_circuit& c) {
  if (c.eelu != nullptr && c.eels != nullptr)
    for (int i = 0; i < c.eelu->n; ++i)
      if (marked(c.eelu->flag_rprm_changed, i))
        derive(c, c.eels, c.eelu, 1, i, c.eelu->i_eels[sz(i)]);
  if (c.gelu != nullptr && c.gels != nullptr)
    for (int i = 0; i < c.gelu->n; ++i)
      if (marked(c.gelu->flag_rprm_changed, i))
        derive(c, c.gels, c.gelu, 3, i, c.gelu->i_gels[sz(i)]);
  if (c.xelu != nullptr && c.xels != nullptr)
    for (int i = 0; i < c.xelu->n; ++i)
      if (marked(c.xelu->flag_rprm_changed, i))
        derive(c, c.xels, c.xelu, 4, i, c.xelu->i_xels[sz(i)]);
}

}  // namespace param_writer
