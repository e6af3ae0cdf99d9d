// The steady-state electrical pass, its node sums and integration terms.
#include "ssw_pass.h"

#include <cmath>
#include <iostream>

#include "ebe_stamp.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solve_class.h"
#include "trns_terms.h"

namespace {

// System entry of dependency k of function j of instance i; -1 for none.
int entry_of(const ebeu_class* e, const mat_class* mat, int i, int j, int k) {
  const int x = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
  return x == -1 ? -1 : mat->ebce_to_m[x];
}

// System row of global function f; -1 for none.
int row_of(const mat_class* mat, int f) {
  const int r = mat->func_to_ebce_row[f];
  return r == -1 ? -1 : mat->ebce_row_to_m[r];
}

// The solution column of the terminal current of KCL function f.
int current_col(const ebeu_class* e, const mat_class* mat, int f) {
  return mat->offs_ndcur + e->kcl_index[mat->func_nd[f]];
}

// Every entry of function j of instance i (template t) set to zero.
void clear_function(const ebes_class* ebes, const ebeu_class* e, mat_class* mat, int t, int i,
                    int j) {
  for (int k = 0; k < ebes->n_fvar[ebes->func_base[t] + j]; k++) {
    const int m = entry_of(e, mat, i, j, k);
    if (m != -1) mat->sys.m.val[m] = 0.0;
  }
}

// The ordinary dependencies of function j of instance i added into their
// entries, times sign.
void add_derivatives(const ebes_class* ebes, const ebes1_class* jac, const ebeu_class* e,
                     mat_class* mat, int t, int i, int j, double sign) {
  const int base = ebes->fvar_start[t][j];
  for (int k = 0; k < ebes->n_fvar[ebes->func_base[t] + j]; k++) {
    if (ebes->l_ddt[base + k]) continue;
    const int m = entry_of(e, mat, i, j, k);
    double** table = ebe_derivative_table(jac, ebes->var_flag[base + k]);
    if (m == -1 || table == nullptr) continue;
    mat->sys.m.val[m] += sign * table[j][ebes->var_number[base + k]];
  }
}

// KCL function j of instance i: its terminal-current row and, with a d/dt
// term, the row that defines its local variable.
void kcl_function(int t, int i, int j, const ddt_formula& d, const ebes_class* ebes,
                  const ebes1_class* jac, const ebeu_class* e, mat_class* mat) {
  const int f = e->ip_f[i] + j, g = ebes->func_base[t] + j;
  const int row = row_of(mat, f);
  if (row == -1) return;
  const int ic = current_col(e, mat, f);
  double rhs = mat->svec[ic] - e->f[f];
  add_derivatives(ebes, jac, e, mat, t, i, j, -1.0);
  if (mat->func_ddt[f] == 1) {
    const int q = mat->offs_locv + mat->func_locv[f];
    const double prev = d.kind == ddt_formula::trz ? mat->svec_hist1[ic] - e->f1d_hist1[f] : 0.0;
    rhs -= d.quotient(mat->svec[q], mat->svec_hist1[q], 0.0, prev);
    const int base = ebes->fvar_start[t][j];
    for (int k = 0; k < ebes->n_fvar[g]; k++) {
      if (!ebes->l_ddt[base + k]) continue;
      const int m = entry_of(e, mat, i, j, k);
      if (m != -1) mat->sys.m.val[m] -= d.c0;
      const int x = mat->jac_to_ebce_locv[e->ip_fvar[i][j] + k];
      if (x != -1) mat->sys.m.val[mat->ebce_to_m[x]] -= 1.0;
    }
    // The defining function: f_g - q.
    const int k_def = ebes->kcl_locv_func[g];
    const int f_def = e->ip_f[i] + k_def;
    const int row_def = row_of(mat, f_def);
    if (row_def != -1) {
      mat->sys.rhs[row_def] = e->f[f_def] - mat->svec[q];
      add_derivatives(ebes, jac, e, mat, t, i, k_def, 1.0);
    }
  }
  mat->sys.rhs[row] = rhs;
}

// A free period's record of row r in the period's last step, before the
// row's integration term: for an equation or control row the model's value
// of its state's derivative, for a KCL function's row its residual. The
// state of largest |value| becomes the pin; of equal ones the earlier row
// keeps it.
void record_dxdt(int r, solve_class* solve, mat_class* mat) {
  const int s = mat->ssw_col_to_state[mat->ddt_col_m[r]];
  const double v = mat->sys.rhs[r];
  mat->ssw_dxdt[s] = v;
  if (std::fabs(v) > solve->ssw_dxdt_max) {
    solve->ssw_pin = s;
    solve->ssw_dxdt_max = std::fabs(v);
  }
}

}  // namespace

void set_ssw_pass_flags(flags_class* flags, const solve_class* solve, bool jacobian) {
  flags->trns = T;
  flags->ssw = T;
  flags->function = T;
  flags->jacobian = jacobian ? T : F;
  flags->trns_first = solve->iter_trns_cur == 0 ? T : F;
}

void clear_ssw_pass_flags(flags_class* flags) {
  flags->trns = flags->ssw = flags->function = flags->jacobian = flags->trns_first = F;
}

void ebe_init_func_jac_ssw_trns(ebes_class* ebes, ebeu_class* ebeu, mat_class* mat) {
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    for (int j = 0; j < ebes->n_func[t]; j++) {
      const int g = ebes->func_base[t] + j;
      if (!ebes->is_kcl[g] && !ebes->is_gnrl[g]) continue;
      clear_function(ebes, ebeu, mat, t, i, j);
      if (!ebes->is_kcl[g] || mat->func_ddt[ebeu->ip_f[i] + j] != 1) continue;
      // The local variable's row: its -1 and the defining function's entries.
      const int base = ebes->fvar_start[t][j];
      for (int k = 0; k < ebes->n_fvar[g]; k++) {
        const int x = mat->jac_to_ebce_locv[ebeu->ip_fvar[i][j] + k];
        if (ebes->l_ddt[base + k] && x != -1) mat->sys.m.val[mat->ebce_to_m[x]] = 0.0;
      }
      clear_function(ebes, ebeu, mat, t, i, ebes->kcl_locv_func[g]);
    }
  }
}

void assign_kcl_ssw_trns(ebes_class* ebes, ebeu_class* ebeu, cct_class*, mat_class* mat) {
  const int ref = mat->ebeu_ref_node;
  for (int k = 0; k < ebeu->n_nd - 1; k++) mat->sys.rhs[mat->row_kcl_m + k] = 0.0;
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    for (int s = ebeu->ip_nd1d[i]; s < ebeu->ip_nd1d[i] + ebes->n_nd[t]; s++) {
      const int node = ebeu->nd1d[s];
      if (node == ref) continue;
      const int m = ebeu->kcl_index[s];
      if (m == -1) halt_run("assign_kcl_ssw_trns: pntr1 = -1? Halting\n");
      mat->sys.rhs[mat->row_kcl_m + (node > ref ? node - 1 : node)] +=
          mat->svec[mat->offs_ndcur + m];
    }
  }
}

void ebce_mat_3_ssw_trns(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                         solve_class* solve, mat_class* mat) {
  const ddt_formula d = present_formula(solve);
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j, f = ebeu->ip_f[i] + j;
    if (ebes->is_kcl[g]) {
      kcl_function(t, i, j, d, ebes, jac, ebeu, mat);
    } else if (ebes->is_gnrl[g]) {
      const int row = row_of(mat, f);
      if (row == -1) continue;
      mat->sys.rhs[row] = ebeu->f[f];
      add_derivatives(ebes, jac, ebeu, mat, t, i, j, 1.0);
    }
  }
}

void ebce_mat_2_ssw_trns(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, solve_class* solve,
                         cct_class* cct, mat_class* mat, flags_class* flags, dp_class* dp,
                         math_cnst_class* math_cnst) {
  set_ssw_pass_flags(flags, solve, true);
  ebe_init_func_jac_ssw_trns(ebes, ebeu, mat);
  assign_kcl_ssw_trns(ebes, ebeu, cct, mat);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    if (ebes->ground_dummy[t]) continue;
    call_ebe(i, jac, ebeu, s, false, flags, dp, math_cnst);
    ebce_mat_3_ssw_trns(t, i, ebes, &jac[t], ebeu, solve, mat);
  }
  clear_ssw_pass_flags(flags);
}

void add_ssw_trns_terms(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, mat_class* mat) {
  const ddt_formula d = present_formula(solve);
  if (d.kind != ddt_formula::be && d.kind != ddt_formula::trz) return;
  const bool free_period = solve->flag_ssw_known_period == 0;
  if (free_period) solve->ssw_dxdt_max = 0.0;
  // The terminal-current rows of KCL functions (row_locv_m) hold their term
  // already; the equation and control rows get theirs here.
  for (int r = 0; r < mat->sys.m.nrow; r++) {
    if (mat->row_ddt_m[r] != 1 && mat->row_locv_m[r] != 1) continue;
    if (free_period && solve->ssw_last_step == 1) record_dxdt(r, solve, mat);
    if (mat->row_ddt_m[r] != 1) continue;
    const int flag = mat->rhs_flag[r];
    if (flag != 3 && flag != 5) {
      std::cout << "add_ssw_trns_terms: rhs_flag is not e/g." << '\n'
                << "  rhs_flag=" << flag << '\n'
                << "  Halting..." << '\n';
      halt_run();
    }
    const int c = mat->ddt_col_m[r];
    double prev = 0.0;
    if (d.kind == ddt_formula::trz)
      prev =
          flag == 3 ? ebeu->f1d_hist1[mat->row_ddt_func_m[r]] : gbeu->f1d_hist1[mat->rhs_indx[r]];
    mat->sys.rhs[r] -= d.quotient(mat->svec[c], mat->svec_hist1[c], 0.0, prev);
    mat->sys.m.val[mat->ddt_pntr_m[r]] -= d.c0;
  }
}

void find_ebe_func_ssw_trns(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                            solve_class* solve, flags_class* flags, dp_class* dp,
                            math_cnst_class* math_cnst) {
  set_ssw_pass_flags(flags, solve, false);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < ebeu->n; i++)
    if (!ebes->ground_dummy[ebeu->i_ebes[i]])
      call_ebe(i, jac, ebeu, s, false, flags, dp, math_cnst);
  clear_ssw_pass_flags(flags);
}
