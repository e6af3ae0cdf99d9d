// Break times and the modulo wrap of the transient.
#include "break_times.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cct_class.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "mat_class.h"
#include "numbers.h"
#include "result_lines.h"
#include "scratch_store.h"
#include "solve_class.h"
#include "solvec.h"
#include "step_controller.h"

namespace {

// Zeroed stand-ins for the model arguments a break-time call does not
// supply, one run per argument, each as long as the largest count of any
// template (so no model can write past them), taken from the library's
// store.
struct break_scratch {
  double* d;
  int* dvar;
  int each;
  double* at(int k) const { return d + static_cast<size_t>(k) * static_cast<size_t>(each); }
};

break_scratch scratch(scratch_store& store, int n, int runs) {
  const int each = std::max(n, 1);
  return {store.zeroed(runs, each), store.zeroed_ints(each), each};
}

template <typename T>
T* slice(std::vector<T>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

char** sprm_of(ebeu_class* e, int i) {
  return e->sprm1d.size() ? e->sprm1d.data() + e->ip_sprm1d[i] : nullptr;
}
char** sprm_of(gbeu_class* g, int i) {
  return g->sprm1d.size() ? g->sprm1d.data() + g->ip_sprm1d[i] : nullptr;
}

// Electrical call for the next break time. with_state: the instance's own
// voltages, currents and variables; otherwise scratch for everything but
// the parameters.
void ebe_break_call(int i, bool with_state, ebes1_class* jac, ebeu_class* e, const break_scratch& s,
                    flags_class* flags, dp_class* dp, math_cnst_class* mc) {
  const int t = e->i_ebes[i];
  double* v = with_state ? slice(e->val_nd1d, e->ip_nd1d[i]) : s.at(0);
  double* vind = with_state ? slice(e->val_in1d, e->ip_in1d[i]) : s.at(1);
  double* curind = with_state ? slice(e->val_ib1d, e->ip_ib1d[i]) : s.at(2);
  double* aux = with_state ? slice(e->aux1d, e->ip_aux1d[i]) : s.at(3);
  double* vr = with_state ? slice(e->val_vr1d, e->ip_vr1d[i]) : s.at(4);
  double* xvr = with_state ? slice(e->val_xvr1d, e->ip_xvr1d[i]) : s.at(5);
  get_ebe(t, i, slice(e->iprm1d, e->ip_iprm1d[i]), sprm_of(e, i), slice(e->rprm1d, e->ip_rprm1d[i]),
          s.at(6), s.at(7), v, vind, curind, aux, vr, xvr, s.at(8), s.at(9), s.at(10), s.at(11),
          s.at(12), s.dvar, s.at(13), &jac[t], flags, dp, mc);
}

void gbe_break_call(int i, bool with_state, gbes1_class* jac, gbeu_class* g, const break_scratch& s,
                    flags_class* flags, dp_class* dp, math_cnst_class* mc) {
  const int t = g->i_gbes[i];
  double* vr = with_state ? slice(g->val_vr1d, g->ip_vr1d[i]) : s.at(0);
  double* xvr = with_state ? slice(g->val_xvr1d, g->ip_xvr1d[i]) : s.at(1);
  double* aux = with_state ? slice(g->aux1d, g->ip_aux1d[i]) : s.at(2);
  get_gbe(t, i, slice(g->iprm1d, g->ip_iprm1d[i]), sprm_of(g, i), slice(g->rprm1d, g->ip_rprm1d[i]),
          s.at(3), s.at(4), vr, xvr, aux, s.at(5), s.at(6), s.at(7), &jac[t], flags, dp, mc);
}

const int n_runs = 14;

// Asks instance i (a control block where control) for its next break from
// its present state: ask(call) is given call, which runs the model's break
// routine at flags->time and leaves the answer in flags->time_nextbreak, and
// may run it more than once. The stand-ins are zeroed, and a control
// block's inputs copied in, once before.
template <class Ask>
double ask_break(bool control, int i, ebes_class* ebes, ebes1_class* ebe_jac, ebeu_class* ebeu,
                 gbes_class* gbes, gbes1_class* gbe_jac, gbeu_class* gbeu, flags_class* flags,
                 dp_class* dp, math_cnst_class* math_cnst, const Ask& ask) {
  if (control) {
    const break_scratch s = scratch(gbes->scratch, gbes->widest_count, n_runs);
    gbce_form_arrays1(gbeu->ip_vr1d[i], gbeu->ip_vr1d[i + 1] - gbeu->ip_vr1d[i], gbeu);
    return ask([&] { gbe_break_call(i, true, gbe_jac, gbeu, s, flags, dp, math_cnst); });
  }
  const break_scratch s = scratch(ebes->scratch, ebes->widest_count, n_runs);
  return ask([&] { ebe_break_call(i, true, ebe_jac, ebeu, s, flags, dp, math_cnst); });
}

}  // namespace

void check_lmttstep(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu,
                    cct_class* cct) {
  int flag = 0;
  if (ebeu != nullptr)
    for (int i = 0; i < ebeu->n && !flag; i++) flag = ebes->limit_tstep[ebeu->i_ebes[i]] ? 1 : 0;
  if (gbeu != nullptr)
    for (int i = 0; i < gbeu->n && !flag; i++) flag = gbes->limit_tstep[gbeu->i_gbes[i]] ? 1 : 0;
  cct->flag_limit_tstep = flag;
}

void ebe_find_nextbreak(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, flags_class* flags,
                        dp_class* dp, math_cnst_class* math_cnst) {
  flags->nexttime = T;
  for (int i = 0; i < ebeu->n; i++) {
    if (!ebes->limit_tstep[ebeu->i_ebes[i]]) continue;
    const break_scratch s = scratch(ebes->scratch, ebes->widest_count, n_runs);
    flags->time_nextbreak = ebeu->t_nextbreak[i];
    ebe_break_call(i, false, jac, ebeu, s, flags, dp, math_cnst);
    ebeu->t_nextbreak[i] = flags->time_nextbreak;
  }
  flags->nexttime = F;
}

void gbe_find_nextbreak(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, flags_class* flags,
                        dp_class* dp, math_cnst_class* math_cnst) {
  flags->nexttime = T;
  for (int i = 0; i < gbeu->n; i++) {
    if (!gbes->limit_tstep[gbeu->i_gbes[i]]) continue;
    const break_scratch s = scratch(gbes->scratch, gbes->widest_count, n_runs);
    flags->time_nextbreak = gbeu->t_nextbreak[i];
    gbe_break_call(i, false, jac, gbeu, s, flags, dp, math_cnst);
    gbeu->t_nextbreak[i] = flags->time_nextbreak;
  }
  flags->nexttime = F;
}

void check_tnext1(ebes_class* ebes, ebes1_class* ebe_jac, ebeu_class* ebeu, gbes_class* gbes,
                  gbes1_class* gbe_jac, gbeu_class* gbeu, dbeu_class* dbeu, cct_class* cct,
                  mat_class* mat, solve_class* solve, flags_class* flags, dp_class* dp,
                  math_cnst_class* math_cnst) {
  flags->time = solve->time;
  flags->nexttime = T;
  const double te = solve->time + solve->delt;
  const double lim = break_skip_limit(solve->time, solve->delt_min_asked);
  auto past = [&](const auto& call) {
    return next_break_past(solve->time, lim, flags->t_end, flags->time, flags->time_nextbreak,
                           flags->nextbreak_ahead, call);
  };
  if (ebeu != nullptr && ebeu->n > 0) {
    ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
    for (int i = 0; i < ebeu->n; i++) {
      const int t = ebeu->i_ebes[i];
      if (!(te >= ebeu->t_nextbreak[i] || ebes->save_history[t])) continue;
      ebeu->t_nextbreak[i] =
          ask_break(false, i, ebes, ebe_jac, ebeu, gbes, gbe_jac, gbeu, flags, dp, math_cnst, past);
    }
  }
  if (gbeu != nullptr && gbeu->n > 0) {
    for (int i = 0; i < gbeu->n; i++) {
      const int t = gbeu->i_gbes[i];
      if (!(te >= gbeu->t_nextbreak[i] || gbes->save_history[t])) continue;
      gbeu->t_nextbreak[i] =
          ask_break(true, i, ebes, ebe_jac, ebeu, gbes, gbe_jac, gbeu, flags, dp, math_cnst, past);
    }
  }
  flags->nexttime = F;
}

double break_landing(double time, double te, double b, double lim) {
  if (b <= time || b - time < lim) return te;
  return std::min(te, std::max(b, time + least_step(time, b)));
}

double end_short_of_break(double time, double te, double b, double lim) {
  const double least = least_step(te, b);
  if (same_time(te, b) || b - te >= least || least < lim) return te;
  const double end = b - least;
  return end - time >= least_step(time, end) ? end : te;
}

double break_reported_at(const result_records& r, bool control, int i, double t) {
  flags_class* flags = r.flags;
  const double time = flags->time, found = flags->time_nextbreak;
  const auto nexttime = flags->nexttime;
  flags->time = t;
  flags->nexttime = T;
  flags->time_nextbreak = control ? r.gbeu->t_nextbreak[i] : r.ebeu->t_nextbreak[i];
  const double reported = ask_break(control, i, r.ebes, r.ebes1, r.ebeu, r.gbes, r.gbes1, r.gbeu,
                                    flags, r.dp, r.math_cnst, [&](const auto& call) {
                                      call();
                                      return flags->time_nextbreak;
                                    });
  flags->time = time;
  flags->time_nextbreak = found;
  flags->nexttime = nexttime;
  return reported;
}

namespace {
// Whether a fixed-interval line is due at the break b (the same time) that
// a step ending at te would not write (te is not the same time as it): the
// step after would write it a least step late and move the schedule off.
bool line_missed_at(const solve_class* solve, double te, double b) {
  for (int k = 0; k < solve->n_out; k++) {
    if (!solve->out_fixed[k]) continue;
    const double due = solve->out_t_next[k];
    if (same_time(due, b) && !same_time(due, te) && te < due) return true;
  }
  return false;
}
}  // namespace

double check_tnext2(ebes_class* ebes, ebeu_class* ebeu, gbes_class* gbes, gbeu_class* gbeu,
                    solve_class* solve, flags_class* flags, const result_records* asked) {
  flags->flag_nextbreak = 0;
  // A minimum step is never shortened.
  if (solve->delt == solve->delt_min) return solve->delt;
  double te = solve->time + solve->delt;
  const double lim = break_skip_limit(solve->time, solve->delt_min_asked);
  bool cut = false;
  auto land = [&](bool control, int i, double b) {
    // A break the same time as t_end but further short of it than
    // time_epsilon (a period's end computed from other times at a late
    // start) is t_end: a step to it would leave a sliver of a step. One
    // within time_epsilon of t_end is left where it is: the step to it
    // ends the run there (at_end), and moving it to t_end moves the last
    // line of runs from 0 (a PWM carrier's value at a period end on t_end).
    const double short_by = flags->t_end - b;
    if (short_by > solve->time_epsilon && same_time(b, flags->t_end)) b = flags->t_end;
    if (te < b) {
      // A step the step control chooses grows and shrinks of itself; a
      // constant one keeps its grid, which a least step past an edge moves.
      // But a chosen step that ends less than a least step short of a
      // break, where the break would not be skipped from there, is
      // stretched to end on it: the step after it would otherwise end a
      // least step past the corner, over the edge, and move a
      // fixed-interval line that is due there.
      // A point the instance already counts as on the corner (within its
      // own snap) is left as it is: from there it reports a later break,
      // as it does to the run from 0. Unless a fixed-interval line is due
      // on the break and the step's end is not yet on it: the step after
      // would write that line a least step late.
      if (solve->step_control()) {
        if (asked != nullptr && b - te < least_step(te, b) && b - te >= lim) {
          const double r = break_reported_at(*asked, control, i, te);
          if (r <= b || same_time(r, b) || line_missed_at(solve, te, b)) {
            te = b;
            cut = true;
          }
        }
        return;
      }
      const double short_of = end_short_of_break(solve->time, te, b, lim);
      cut = cut || short_of != te;
      te = short_of;
      return;
    }
    flags->flag_nextbreak = 1;
    // A break closer to the present time than lim is skipped: the element
    // reports a later one at the next refresh.
    const double landed = break_landing(solve->time, te, b, lim);
    if (landed != te) {
      te = landed;
      cut = true;
    }
  };
  if (ebeu != nullptr)
    for (int i = 0; i < ebeu->n; i++)
      if (ebes->limit_tstep[ebeu->i_ebes[i]]) land(false, i, ebeu->t_nextbreak[i]);
  if (gbeu != nullptr)
    for (int i = 0; i < gbeu->n; i++)
      if (gbes->limit_tstep[gbeu->i_gbes[i]]) land(true, i, gbeu->t_nextbreak[i]);
  // A step no break cuts stays the step chosen: the loop sums it exactly.
  if (cut) solve->delt = te - solve->time;
  return solve->delt;
}

double wrap_modulo(double v, double lo, double hi) {
  if (lo <= v && v < hi) return v;
  const double w = lo < v ? lo + std::fmod(v - lo, hi - lo) : hi - std::fmod(lo - v, hi - lo);
  // A value a whole number of periods below lo lands on hi: that is lo.
  return w < hi ? w : lo;
}

void gbce_modulo(gbeu_class* gbeu, ebeu_class* ebeu, mat_class* mat, solve_class* solve,
                 cct_class* cct) {
  const bool gear2 = solve->flag_gear2 == 1 || solve->flag_gear2_fixed == 1;
  for (int m = 0; m < cct->n_modulo_g; m++) {
    const int i = cct->modulo_g[m];
    const double lo = gbeu->rprm1d[gbeu->ip_rprm1d[i]];
    const double hi = gbeu->rprm1d[gbeu->ip_rprm1d[i] + 1];
    const int var = gbeu->vr1d[gbeu->ip_vr1d[i]];
    const double v = gbeu->val_vr[var];
    const double w = wrap_modulo(v, lo, hi);
    if (w == v) continue;
    gbeu->val_vr[var] = w;
    if (var < static_cast<int>(cct->gbeu_to_gct.size()) && cct->gbeu_to_gct[var] >= 0)
      cct->gct_val_vr[cct->gbeu_to_gct[var]] = w;
    if (var + 1 < static_cast<int>(cct->ip_gbeu_vr_to_vr1.size())) {
      for (int k = cct->ip_gbeu_vr_to_vr1[var]; k < cct->ip_gbeu_vr_to_vr1[var + 1]; k++) {
        const int slot = cct->gbeu_vr_to_vr1[k];
        gbeu->val_vr1d[slot] = w;
        if (slot < static_cast<int>(gbeu->val_vr1d_copy.size())) gbeu->val_vr1d_copy[slot] = w;
      }
    }
    if (ebeu != nullptr && var < static_cast<int>(cct->gbeu_to_ebeu_vr.size()) &&
        cct->gbeu_to_ebeu_vr[var] >= 0)
      ebeu->val_vr1d[cct->gbeu_to_ebeu_vr[var]] = w;
    const int col = mat->offs_gbe + var;
    mat->svec[col] = w;
    // The history moves with the jump, so the difference formula sees none.
    if (gear2) mat->svec_hist2[col] += w - mat->svec_hist1[col];
    mat->svec_hist1[col] = w;
  }
}
