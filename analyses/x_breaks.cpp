#include "x_breaks.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "break_times.h"
#include "cct_class.h"
#include "flags_class.h"
#include "solve_class.h"
#include "vectors.h"
#include "x_circuit.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {
// The skip limit of the x loop at its present time: from delt_min_x as
// the card asks for it (written, or derived before a raise to the least
// step). A raised one would skip both corners of an edge shorter than the
// least step, and the step over the edge would run on for a whole step.
double x_skip_limit(const solve_class* solve) {
  return break_skip_limit(solve->time_cur_x, solve->delt_min_x_asked);
}
}  // namespace

void xbe_find_nextbreak(const x_records& r) {
  xbes_class* xbes = r.xbes;
  xbeu_class* x = r.xbeu;
  flags_class* flags = r.flags;
  flags->nexttime = T;
  for (int i = 0; i < x->n; i++) {
    flags->time_nextbreak_x = x->t_nextbreak[static_cast<size_t>(i)];
    if (xbes->limit_tstep[x->i_xbes[static_cast<size_t>(i)]] == 0) continue;
    call_xbe(i, x_pass::first_break, r);
    x->t_nextbreak[static_cast<size_t>(i)] = flags->time_nextbreak_x;
  }
  flags->nexttime = F;
}

void check_tnext1_x(const x_records& r) {
  xbes_class* xbes = r.xbes;
  xbeu_class* x = r.xbeu;
  solve_class* solve = r.solve;
  flags_class* flags = r.flags;
  flags->time_x = solve->time_cur_x;
  const double t1 = solve->time_cur_x + solve->delta_t_x;
  flags->nexttime = T;
  for (int i = 0; i < x->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    if (!(t1 >= x->t_nextbreak[ii]) && xbes->save_history[x->i_xbes[ii]] == 0) continue;
    xbe_gather(i, r);
    x->t_nextbreak[ii] =
        next_break_past(solve->time_cur_x, x_skip_limit(solve), flags->t_end, flags->time_x,
                        flags->time_nextbreak_x, flags->nextbreak_ahead,
                        [&] { call_xbe(i, x_pass::next_break, r); });
  }
  flags->nexttime = F;
}

void check_tnext2_x(xbes_class* xbes, xbeu_class* x, solve_class* solve, flags_class* flags) {
  flags->flag_nextbreak = 0;
  if (solve->delta_t_x == solve->delt_min_x) return;
  const double t = solve->time_cur_x;
  const double t_step = t + solve->delta_t_x;
  const double lim = x_skip_limit(solve);
  double t1 = t_step;
  for (int i = 0; i < x->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    if (xbes->limit_tstep[x->i_xbes[ii]] == 0) continue;
    const double c = x->t_nextbreak[ii];
    if (t1 >= c) {
      flags->flag_nextbreak = 1;
      t1 = break_landing(t, t1, c, lim);
    }
  }
  // A step no break cuts stays the step chosen: t1 - t would be that step
  // rounded to the doubles at t, and the loop sums its steps exactly.
  const double h = t1 != t_step ? t1 - t : solve->delta_t_x;
  solve->delta_t_x = std::max(solve->delt_min_x, std::min(solve->delt_max_x, h));
}

void check_lmttstep_x(xbes_class* xbes, xbeu_class* x, cct_class* cct) {
  cct->flag_limit_tstep = 0;
  for (int i = 0; i < x->n; i++)
    if (xbes->limit_tstep[x->i_xbes[static_cast<size_t>(i)]] != 0) cct->flag_limit_tstep = 1;
}

void xbe_reset(const x_records& r) {
  xbes_class* xbes = r.xbes;
  xbeu_class* x = r.xbeu;
  flags_class* flags = r.flags;
  flags->reset_x = 1;
  for (int i = 0; i < x->n; i++) {
    if (xbes->reset[x->i_xbes[static_cast<size_t>(i)]] == 0) continue;
    xbe_gather(i, r);
    call_xbe(i, x_pass::reset, r);
    // In matrix mode a reset may change inputs as well: every variable goes back.
    if (flags->x_matrix == 1)
      xbce_form_arrays2(
          x, x->ip_vr1d[static_cast<size_t>(i)],
          x->ip_vr1d[static_cast<size_t>(i) + 1] - x->ip_vr1d[static_cast<size_t>(i)]);
    else
      xbe_scatter_outputs(i, r);
  }
  flags->reset_x = 0;
}

void xbce_modulo(xbeu_class* x, cct_class* cct) {
  for (int m = 0; m < cct->n_modulo_x; m++) {
    const int i = cct->modulo_x[static_cast<size_t>(m)];
    const size_t r = static_cast<size_t>(x->ip_rprm1d[static_cast<size_t>(i)]);
    const double lo = x->rprm1d[r], hi = x->rprm1d[r + 1];
    const int var = x->vr1d[static_cast<size_t>(x->ip_vr1d[static_cast<size_t>(i)])];
    const double v = x->val_vr[static_cast<size_t>(var)];
    if (lo <= v && v < hi) continue;
    const double w = wrap_modulo(v, lo, hi);
    x->val_vr[static_cast<size_t>(var)] = w;
    // The builder's table of named x variables and every instance position
    // bound to the variable follow.
    const size_t vv = static_cast<size_t>(var);
    if (vv < cct->xbeu_to_xct.size()) {
      const int c = cct->xbeu_to_xct[vv];
      if (c >= 0 && static_cast<size_t>(c) < cct->xct_val_vr.size())
        cct->xct_val_vr[static_cast<size_t>(c)] = w;
    }
    if (vv + 1 < cct->ip_xbeu_vr_to_vr1.size())
      for (int k = cct->ip_xbeu_vr_to_vr1[vv]; k < cct->ip_xbeu_vr_to_vr1[vv + 1]; k++)
        x->val_vr1d[static_cast<size_t>(cct->xbeu_vr_to_vr1[static_cast<size_t>(k)])] = w;
  }
}

void write_solution_console_x(xbeu_class* x) {
  std::cout << "xbeu->val_vr:" << '\n';
  print_array_console_double_1(x->n_vr, x->val_vr.data());
  std::cout << "xbeu->val_aux1d:" << '\n';
  print_array_console_double_1(x->n_ttlaux, x->val_aux1d.data());
}
