#include "x_breaks.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "break_times.h"
#include "cct_class.h"
#include "flags_class.h"
#include "solve_class.h"
#include "vectors.h"
#include "x_args.h"
#include "xbes_class.h"
#include "xbeu_class.h"

void xbe_find_nextbreak(xbes1_class* xbes1, xbes_class* xbes, xbeu_class* x, flags_class* flags,
                        dp_class* dp, math_cnst_class* math_cnst) {
  xd_scratch s(xbes);
  flags->nexttime = T;
  for (int i = 0; i < x->n; i++) {
    flags->time_nextbreak_x = x->t_nextbreak[static_cast<size_t>(i)];
    if (xbes->limit_tstep[x->i_xbes[static_cast<size_t>(i)]] == 0) continue;
    xd_call(i, 0, xbes1, x, s, flags, dp, math_cnst);
    x->t_nextbreak[static_cast<size_t>(i)] = flags->time_nextbreak_x;
  }
  flags->nexttime = F;
}

void check_tnext1_x(xbes1_class* xbes1, xbes_class* xbes, xbeu_class* x, solve_class* solve,
                    flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  xd_scratch s(xbes);
  flags->time_x = solve->time_cur_x;
  const double t1 = solve->time_cur_x + solve->delta_t_x;
  flags->nexttime = T;
  for (int i = 0; i < x->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    if (!(t1 >= x->t_nextbreak[ii]) && xbes->save_history[x->i_xbes[ii]] == 0) continue;
    xd_gather(i, x);
    flags->time_nextbreak_x = flags->t_end;
    xd_call(i, XA_VR | XA_GVR | XA_AUX | XA_BEV_CUR, xbes1, x, s, flags, dp, math_cnst);
    x->t_nextbreak[ii] = flags->time_nextbreak_x;
  }
  flags->nexttime = F;
}

void check_tnext2_x(xbes_class* xbes, xbeu_class* x, solve_class* solve, flags_class* flags) {
  flags->flag_nextbreak = 0;
  if (solve->delta_t_x == solve->delt_min_x) return;
  const double t = solve->time_cur_x;
  double t1 = t + solve->delta_t_x;
  for (int i = 0; i < x->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    if (xbes->limit_tstep[x->i_xbes[ii]] == 0) continue;
    const double c = x->t_nextbreak[ii];
    if (t1 >= c) {
      flags->flag_nextbreak = 1;
      if (c - t >= solve->delt_min_x - 1e-15) t1 = c;
    }
  }
  solve->delta_t_x = std::max(solve->delt_min_x, std::min(solve->delt_max_x, t1 - t));
}

void check_lmttstep_x(xbes_class* xbes, xbeu_class* x, cct_class* cct) {
  cct->flag_limit_tstep = 0;
  for (int i = 0; i < x->n; i++)
    if (xbes->limit_tstep[x->i_xbes[static_cast<size_t>(i)]] != 0) cct->flag_limit_tstep = 1;
}

void xbe_reset(xbes1_class* xbes1, xbes_class* xbes, xbeu_class* x, flags_class* flags,
               dp_class* dp, math_cnst_class* math_cnst) {
  xd_scratch s(xbes);
  flags->reset_x = 1;
  for (int i = 0; i < x->n; i++) {
    if (xbes->reset[x->i_xbes[static_cast<size_t>(i)]] == 0) continue;
    xd_gather(i, x);
    xd_call(i, XA_IG | XA_VR | XA_GVR | XA_AUX | XA_BEV_CUR | XA_F_FG | XA_FH, xbes1, x, s, flags,
            dp, math_cnst);
    xd_scatter(i, flags->x_matrix == 1, xbes, x);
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
