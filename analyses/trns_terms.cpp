// The transient element pass, the integration terms, the node currents and
// the TR-BDF2 error estimate.
#include "trns_terms.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "newton_skeleton.h"
#include "ebe_stamp.h"
#include "solve_class.h"
#include "solvec.h"

// The order of the tests is the precedence when several use_ flags are set. With none set, kind
// stays none and add_trns_terms returns without touching the system.
ddt_formula present_formula(const solve_class* s) {
  ddt_formula d;
  if (s->use_be == 1) {
    d.kind = ddt_formula::be;
    d.c0 = d.c1 = s->be_c0;
  } else if (s->use_trz == 1) {
    d.kind = ddt_formula::trz;
    d.c0 = d.c1 = s->trz_c0;
  } else if (s->use_gear2_fixed == 1 || s->use_gear2_var == 1) {
    d.kind = ddt_formula::gear2;
    d.c0 = s->gear2_c0;
    d.c1 = s->gear2_c1;
    d.c2 = s->gear2_c2;
  } else if (s->use_bdf2 == 1) {
    // The weights keep the signs of the header's quotient: c1 is subtracted with y1 and c2 added
    // with y2, so both are stored as positive-sense factors.
    d.kind = ddt_formula::bdf2;
    d.c0 = s->trbdf2_c0;
    d.c1 = s->trbdf2_cg;
    d.c2 = s->trbdf2_cn;
  }
  return d;
}

namespace {

// First dependency record of function j of template t.
int fvar_first(const ebes_class* ebes, int t, int j) {
  // Dependency records of a template lie back to back, function after function. With a base of 10
  // and functions of 3 and 2 dependencies, function 2 starts at 15.
  int r = ebes->fvar_base[t];
  for (int k = 0; k < j; k++) r += ebes->n_fvar[ebes->func_base[t] + k];
  return r;
}

}  // namespace

void ebe_init_func_trns(const ebe_stamp& stamp, mat_class* mat) {
  stamp.clear_rows(mat);
}

void ebe_init_func_jac_trns(const ebe_stamp& stamp, mat_class* mat) {
  stamp.clear_entries(mat);
}

// Resolves indices once and records them in the stamp; no model is called here. Derivatives are
// handed over as addresses of table cells, not as numbers, so the tables in jac must stay where
// they are while the stamp is in use.
void ebce_mat_3_trns(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* e,
                     mat_class* mat, ebe_stamp* stamp) {
  auto entry = [mat](int x) { return mat->ebce_to_m[x]; };
  // The entries of function k, which the pass clears first.
  auto clear_function = [&](int k) {
    for (int m = 0; m < ebes->n_fvar[ebes->func_base[t] + k]; m++) {
      // An index of -1 means the dependency has no matrix entry, so there is nothing to clear.
      const int x = mat->jac_to_ebce[e->ip_fvar[i][k] + m];
      if (x != -1) stamp->clear_entry(entry(x));
    }
  };
  // r has to advance by n_dep on every path through the loop, the early continue included, or
  // later functions would read the dependency records of others.
  int r = ebes->fvar_base[t];  // running dependency record
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j, f = e->ip_f[i] + j;
    const int n_dep = ebes->n_fvar[g];
    const bool kcl = ebes->is_kcl[g] != 0, gnrl = ebes->is_gnrl[g] != 0;
    const int row = mat->func_to_ebce_row[f];
    const int locv = mat->func_ddt[f] ? mat->func_locv[f] : -1;
    // Recorded before the row test, so a KCL function whose node has no row still contributes its
    // node current.
    if (kcl) stamp->add_current(f, mat->func_nd[f], locv);
    if (kcl && row != -1) {
      stamp->clear_row(mat->ebce_row_to_m[row]);
      for (int k = 0; k < n_dep; k++) {
        // A d/dt dependency has no entry of its own in the node row. The entries of the function
        // that defines the local variable are cleared instead, because those are the ones filled
        // further down.
        if (ebes->l_ddt[r + k]) {
          clear_function(ebes->kcl_locv_func[g]);
          continue;
        }
        const int x = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
        if (x != -1) stamp->clear_entry(entry(x));
      }
    } else if (gnrl) {
      clear_function(j);
    }
    if ((!kcl && !gnrl) || row == -1) {
      r += n_dep;
      continue;
    }
    const int m_row = mat->ebce_row_to_m[row];
    if (kcl)
      stamp->add_rhs(m_row, f, locv, mat->func_nd[f], false);
    else
      stamp->add_rhs(m_row, f, -1, 0, true);
    for (int k = 0; k < n_dep; k++) {
      const int rk = r + k;
      if (ebes->l_ddt[rk]) {
        if (!kcl) continue;  // the integration terms give it
        // The defining local-variable function's dependencies lie in this
        // node row, scaled by the coefficient of the present value.
        const int k_def = ebes->kcl_locv_func[g];
        const int r_def = fvar_first(ebes, t, k_def);
        // Chain rule: the current holds D(q), and q depends on the variables of function k_def, so
        // each dq/dx enters the node row times the formula's c0. The cells come from row k_def of
        // the table, not row j.
        for (int m = 0; m < ebes->n_fvar[ebes->func_base[t] + k_def]; m++) {
          const int x = mat->jac_to_ebce[e->ip_fvar[i][k_def] + m];
          double** table = ebe_derivative_table(jac, ebes->var_flag[r_def + m], ebe_pass::trns);
          if (x == -1 || table == nullptr) continue;
          stamp->add_val(entry(x), &table[k_def][ebes->var_number[r_def + m]], true, false);
        }
        continue;
      }
      const int x = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
      double** table = ebe_derivative_table(jac, ebes->var_flag[rk], ebe_pass::trns);
      if (x == -1 || table == nullptr) continue;
      stamp->add_val(entry(x), &table[j][ebes->var_number[rk]], false, !kcl);
    }
    r += n_dep;
  }
}

// Raises the flags that tell the models what to compute, walks the stamp, then lowers them so that
// later model calls do not inherit a transient request. The formula is taken afresh on each call,
// since the step and its coefficients may have changed.
void ebce_mat_2_trns(const newton_records& r, bool start_values) {
  ebes_class* ebes = r.ebes;
  ebes1_class* jac = r.ebes1;
  ebeu_class* ebeu = r.ebeu;
  solve_class* solve = r.solve;
  mat_class* mat = r.mat;
  flags_class* flags = r.flags;
  dp_class* dp = r.dp;
  math_cnst_class* math_cnst = r.math_cnst;
  flags->trns = T;
  flags->function = T;
  ebe_stamp& stamp = r.stamps->get(ebe_pass::trns, ebes, jac, ebeu, mat);
  stamp.bind(ebeu, flags);
  const ddt_formula d = present_formula(solve);
  const ebe_stamp::walk w{ebe_scratch(ebes), jac, flags, dp, math_cnst, ebeu, mat, d};
  if (solve->nr_approx_now == 1) {
    // The factored Jacobian is kept: function values only.
    ebe_init_func_trns(stamp, mat);
    flags->jacobian = F;
    stamp.walk_rhs(w);
  } else {
    ebe_init_func_jac_trns(stamp, mat);
    // With function_only set, as in a line search, the models are asked for function values
    // without derivatives.
    flags->jacobian = flags->function_only ? F : T;
    const bool gnrl_jac = solve->trns == 1 || solve->ssw == 1;
    stamp.walk_system(w, gnrl_jac, start_values ? ebes : nullptr);
  }
  flags->trns = F;
  flags->function = F;
  flags->jacobian = F;
}

// Takes D(x) off the right side of each d/dt row and its derivative c0 off the matrix entry. For
// backward Euler with c0 = 100, x = 1.5 and x1 = 1.0, the right side drops by 50 and the entry by
// 100. The terms accumulate, so call it once per assembly.
void add_trns_terms(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, mat_class* mat,
                    flags_class* flags) {
  const ddt_formula d = present_formula(solve);
  if (d.kind == ddt_formula::none) return;
  for (int r = 0; r < mat->sys.m.nrow; r++) {
    if (mat->row_ddt_m[r] != 1) continue;
    const int c = mat->ddt_col_m[r];
    const double x = mat->svec[c], x1 = mat->svec_hist1[c], x2 = mat->svec_hist2[c];
    double& rhs = mat->sys.rhs[r];
    switch (d.kind) {
      case ddt_formula::be:
        rhs -= d.c0 * (x - x1);
        break;
      case ddt_formula::trz:
        rhs -= d.c0 * (x - x1);
        // The trapezoidal D also subtracts the previous derivative, so taking D off adds it back.
        // That derivative is the function value stored at the last point, found by a different
        // index for e rows (3) and g rows (5).
        if (mat->rhs_flag[r] == 3)
          rhs += ebeu->f1d_hist1[mat->row_ddt_func_m[r]];
        else if (mat->rhs_flag[r] == 5)
          rhs += gbeu->f1d_hist1[mat->rhs_indx[r]];
        break;
      default:
        // Gear-2 and BDF2 share this form, which is D with its sign turned.
        rhs += d.c1 * x1 - d.c2 * x2 - d.c0 * x;
        break;
    }
    // A line search evaluates residuals only; approximate Newton keeps the
    // factored Jacobian, while its residual still holds these terms.
    if (flags->function_only || solve->nr_approx_now == 1) continue;
    if (mat->rhs_flag[r] != 3 && mat->rhs_flag[r] != 5)
      halt_run("add_trns_terms: rhs_flag is not e/g.\n  Halting...\n");
    mat->sys.m.val[mat->ddt_pntr_m[r]] -= d.c0;
  }
}

// Evaluates at the present solution without derivatives, and clears only the function rows, so the
// matrix entries are left alone.
void find_ebe_cur_trns(const newton_records& r, bool node_currents) {
  ebes_class* ebes = r.ebes;
  ebes1_class* jac = r.ebes1;
  ebeu_class* ebeu = r.ebeu;
  mat_class* mat = r.mat;
  flags_class* flags = r.flags;
  flags->trns = T;
  flags->function = T;
  flags->jacobian = F;
  ebe_stamp& stamp = r.stamps->get(ebe_pass::trns, ebes, jac, ebeu, mat);
  stamp.bind(ebeu, flags);
  ebe_init_func_trns(stamp, mat);
  const ebe_stamp::walk w{ebe_scratch(ebes), jac,  flags, r.dp,
                          r.math_cnst,       ebeu, mat,   present_formula(r.solve)};
  stamp.walk_currents(w, node_currents);
  flags->trns = F;
  flags->function = F;
}

// Returns before forming the instance arrays when no model keeps state, which saves that work at
// each step start.
bool find_ebe_func_stateful(const newton_records& r) {
  ebe_stamp& stamp = r.stamps->get(ebe_pass::trns, r.ebes, r.ebes1, r.ebeu, r.mat);
  flags_class* flags = r.flags;
  stamp.bind(r.ebeu, flags);
  if (stamp.stateful().empty()) return true;
  ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
  flags->trns = T;
  flags->function = T;
  flags->jacobian = F;
  const pass_scratch s = ebe_scratch(r.ebes);
  for (int i : stamp.stateful()) stamp.call(i, s, r.ebes1, flags, r.dp, r.math_cnst);
  flags->trns = F;
  flags->function = F;
  return false;
}

// Forms a second difference of derivative-like values at three points and turns its root sum of
// squares into a step. The weights add up to zero, so a constant gives no error: for gamma 0.5,
// values 1, 2, 4 from oldest to newest give 2 - 8 + 8 = 2. gamma must lie strictly between 0 and
// 1, or a or b divides by zero.
void trzbdf2_1(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve,
               mat_class* mat) {
  const double g = solve->trbdf2_gamma;
  const double a = 1.0 / g, b = 1.0 / (1.0 - g);
  double sum = 0.0;
  auto add = [&](double p, double p1, double p2) {
    const double e = a * p2 - a * b * p1 + b * p;
    sum += e * e;
  };
  if (ebeu != nullptr) {
    for (int i = 0; i < ebeu->n; i++) {
      const int t = ebeu->i_ebes[i];
      for (int j = 0; j < ebes->n_func[t]; j++) {
        const int f = ebeu->ip_f[i] + j;
        if (!ebes->is_kcl[ebes->func_base[t] + j] || mat->func_to_ebce_row[f] == -1) continue;
        const int s = mat->func_nd[f];
        // p is what the node current holds beyond the function's own value, so cur_nd and f must
        // belong to the same converged point.
        add(ebeu->cur_nd[s] - ebeu->f[f], ebeu->cur_nd_hist1[s] - ebeu->f1d_hist1[f],
            ebeu->cur_nd_hist2[s] - ebeu->f1d_hist2[f]);
      }
    }
  }
  for (int r = 0; r < mat->sys.m.nrow; r++) {
    if (mat->row_ddt_m[r] != 1) continue;
    if (mat->rhs_flag[r] == 3) {
      const int f = mat->row_ddt_func_m[r];
      // In a d/dt row the function value itself stands for the derivative, so nothing is
      // subtracted.
      add(ebeu->f[f], ebeu->f1d_hist1[f], ebeu->f1d_hist2[f]);
    } else if (mat->rhs_flag[r] == 5) {
      const int f = mat->rhs_indx[r];
      add(gbeu->f[f], gbeu->f1d_hist1[f], gbeu->f1d_hist2[f]);
    }
  }
  const double h = solve->delt;
  const double e = std::sqrt(sum);
  const double t = 2.0 * std::fabs(solve->trbdf2_c) * h * e / solve->trbdf2_tolr;
  // With no error t is 0 and the ratio infinite, so the step doubles.
  const double ratio = std::pow(t, trbdf2_step_exponent);
  const double r_new = h * ratio;
  // With t = 8 the ratio is about 0.5: a step of 1e-6 is rejected and 4.5e-7 asked for. With t
  // between 1 and 2 the step is accepted although the ratio is below 1.
  if (t >= 2.0) {
    solve->flag_accept = 0;
    solve->delt_new = trbdf2_reject_factor * r_new;
  } else {
    solve->flag_accept = 1;
    // Growth is capped at twice the present step, which also bounds the infinite ratio of an
    // error-free step.
    solve->delt_new = std::min(2.0 * h, solve->trbdf2_sfty * r_new);
  }
}
