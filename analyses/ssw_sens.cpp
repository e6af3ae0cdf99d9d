// The sensitivity recursion of a shooting period and the derivative
// sensitivities of the trapezoidal rule.
#include "ssw_sens.h"

#include <algorithm>
#include <iostream>

#include "ebe_stamp.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solve_class.h"
#include "ssw_pass.h"
#include "trns_terms.h"

namespace {

// Row s of ssw_ddt_sens += g times the sensitivities of column c.
void add_scaled(mat_class* mat, int s, double g, int c) {
  // ssw_sens holds one block of solution columns per state, block l starting at ssw_sens_offs[l].
  // The loop stays on column c and moves from block to block, so entry l of the row gets the share
  // of state l.
  const int n = mat->n_ssw_state;
  double* row = mat->ssw_ddt_sens[static_cast<size_t>(s)];
  for (int l = 0; l < n; l++) row[l] += g * mat->ssw_sens[mat->ssw_sens_offs[l] + c];
}

[[noreturn]] void ebe_kind_halt(int code) {
  std::cout << "ebce_mat_3_ssw: var_flag=" << code << " is not expected. Halting..." << '\n';
  halt_run();
}

// The derivative of dependency k of function j of instance i (record
// base + k), for every state: ssw_ddt_sens[s] += sign g S[c].
void add_dependency(const ebes_class* ebes, const ebes1_class* jac, const ebeu_class* e,
                    mat_class* mat, int i, int j, int k, int base, int s, double sign) {
  // An unexpected kind halts here, since skipping it would leave a term out of the sum without a
  // sign.
  double** table = ebe_derivative_table(jac, ebes->var_flag[base + k]);
  if (table == nullptr) ebe_kind_halt(ebes->var_flag[base + k]);
  const size_t ii = static_cast<size_t>(i), jj = static_cast<size_t>(j),
               kk = static_cast<size_t>(k);
  const int c =
      mat->column_of(e->var_kind[ii][jj][kk], e->var_index[ii][jj][kk], mat->ebeu_ref_node);
  if (c < 0) return;  // the reference node does not move
  add_scaled(mat, s, sign * table[j][ebes->var_number[base + k]], c);
}

}  // namespace

// Right-hand side for state l, from differentiating the step's formula: the new sensitivities go
// with the matrix, and what remains is the history. With c0 = 4 and an old sensitivity of 0.5,
// backward Euler gives -2; the trapezoidal rule with a derivative sensitivity of 3 gives -5. The
// block of l must still hold the previous point's values.
void add_ssw_terms(int l, solve_class* solve, mat_class* mat) {
  const ddt_formula d = present_formula(solve);
  const double* sens = mat->ssw_sens.data() + mat->ssw_sens_offs[l];
  for (int r = 0; r < mat->sys.m.nrow; r++) {
    // Unlike add_ssw_trns_terms, this treats the KCL rows with a local variable like the others,
    // because the right-hand side was just zeroed and holds no term of theirs yet.
    if (mat->row_ddt_m[r] != 1 && mat->row_locv_m[r] != 1) continue;
    const int c = mat->ddt_col_m[r];
    switch (d.kind) {
      case ddt_formula::be:
        mat->sys.rhs[r] = -d.c0 * sens[c];
        break;
      case ddt_formula::trz:
        mat->sys.rhs[r] =
            -d.c0 * sens[c] - mat->ssw_ddt_sens[static_cast<size_t>(mat->ssw_col_to_state[c])][l];
        break;
      default:
        halt_run("add_ssw_terms: check method! Halting...\n");
    }
  }
}

// Advances the sensitivities to state l by one step, in place: the old block is read into the
// right-hand side, then overwritten by the solution.
void solve_linear_ssw(int l, solve_class* solve, flags_class* flags, mat_class* mat) {
  // add_ssw_terms assigns just the d/dt rows. The algebraic rows have no history, so they need
  // this zero and not what an earlier solve left.
  std::fill(mat->sys.rhs.begin(), mat->sys.rhs.begin() + mat->sys.m.nrow, 0.0);
  add_ssw_terms(l, solve, mat);
  double* block = mat->ssw_sens.data() + mat->ssw_sens_offs[l];
  // The factors of the step's last solve; the right-hand side is not
  // negated, and nothing is refactored.
  mat->solve_jac(1, 0, 0, 1, 2, flags);
  std::copy(mat->sys.elim.sol_w.begin(), mat->sys.elim.sol_w.begin() + mat->sys.m.nrow, block);
}

// Adds instance i's part of the states' derivative sensitivities by the chain rule. The derivative
// record belongs to the template, so this has to follow the instance's own call_ebe, before
// another instance of the template overwrites it.
void ebce_mat_3_ssw(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                    mat_class* mat) {
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j, f = ebeu->ip_f[i] + j;
    const int base = ebes->fvar_start[t][j];
    const int n = ebes->n_fvar[g];
    auto has_entry = [&](int k) { return mat->jac_to_ebce[ebeu->ip_fvar[i][j] + k] != -1; };
    if (ebes->is_kcl[g] && mat->func_ddt[f] == 1) {
      // q' = i_U - f_U: the ordinary dependencies and the terminal current.
      const int s = mat->ssw_col_to_state[mat->offs_locv + mat->func_locv[f]];
      for (int k = 0; k < n; k++)
        if (!ebes->l_ddt[base + k] && has_entry(k))
          add_dependency(ebes, jac, ebeu, mat, i, j, k, base, s, -1.0);
      // The terminal current is not among the function's dependencies, so it is added once here.
      // If f_U has slope 0.5 on a voltage of sensitivity 2 and the current's sensitivity is 3, the
      // row gets 3 - 1 = 2.
      add_scaled(mat, s, 1.0, mat->offs_ndcur + ebeu->kcl_index[mat->func_nd[f]]);
    } else if (ebes->is_gnrl[g]) {
      const int r = mat->func_to_ebce_row[f];
      if (r == -1) continue;
      const int row = mat->ebce_row_to_m[r];
      // A row without d/dt defines no state, so it has no row in ssw_ddt_sens.
      if (mat->row_ddt_m[row] != 1) continue;
      // x' = f_U: every dependency but the d/dt one.
      const int s = mat->ssw_col_to_state[mat->ddt_col_m[row]];
      for (int k = 0; k < n; k++) {
        if (!has_entry(k)) continue;
        // The kind is checked before the d/dt test, so an unexpected one halts even where it would
        // add nothing.
        if (ebe_derivative_table(jac, ebes->var_flag[base + k]) == nullptr)
          ebe_kind_halt(ebes->var_flag[base + k]);
        if (!ebes->l_ddt[base + k]) add_dependency(ebes, jac, ebeu, mat, i, j, k, base, s, 1.0);
      }
    }
  }
}

// Evaluates the models again with derivatives on, and scatters them into ssw_ddt_sens instead of
// the matrix.
void ebce_mat_2_ssw(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, solve_class* solve,
                    mat_class* mat, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  set_ssw_pass_flags(flags, solve, true);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    if (ebes->ground_dummy[t]) continue;
    call_ebe(i, jac, ebeu, s, false, flags, dp, math_cnst);
    ebce_mat_3_ssw(t, i, ebes, &jac[t], ebeu, mat);
  }
  clear_ssw_pass_flags(flags);
}

// The control-block counterpart: x' equals the block's function, so its derivatives enter with a
// plus sign.
void gbce_mat_3_ssw(int t, int i, gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu,
                    mat_class* mat) {
  for (int j = 0; j < gbes->n_func[t]; j++) {
    const int row = mat->gbce_row_to_m[gbeu->ip_f[i] + j];
    if (mat->row_ddt_m[row] != 1) continue;
    const int s = mat->ssw_col_to_state[mat->ddt_col_m[row]];
    const int base = gbes->fvar_start[t][j];
    for (int k = 0; k < gbes->n_fvar[gbes->func_base[t] + j]; k++) {
      const int code = gbes->var_flag[base + k];
      if (code != IGL_VR && code != IGL_GAUX) {
        std::cout << "gbce_mat_3_ssw: var_flag not recognised." << '\n'
                  << "  var_flag = " << code << '\n'
                  << "  Halting..." << '\n';
        halt_run();
      }
      if (gbes->l_ddt[base + k]) continue;
      const int number = gbes->var_number[base + k];
      const double g = (code == IGL_VR ? jac->dfdvr : jac->dfdaux)[j][number];
      // The block's own variable number becomes a global index, then a solution column. An
      // auxiliary variable 2 with ip_aux1d 12 and an offset of 40 lands on column 12 + 2 + 40 =
      // 54.
      const int c = (code == IGL_VR ? gbeu->vr[static_cast<size_t>(i)][static_cast<size_t>(number)]
                                    : gbeu->ip_aux1d[i] + number) +
                    mat->offs_var[code];
      add_scaled(mat, s, g, c);
    }
  }
}

void gbce_mat_2_ssw(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                    solve_class* solve, flags_class* flags, dp_class* dp,
                    math_cnst_class* math_cnst) {
  set_ssw_pass_flags(flags, solve, true);
  const pass_scratch s = gbe_scratch(gbes);
  for (int i = 0; i < gbeu->n; i++) {
    call_gbe(i, jac, gbeu, s, flags, dp, math_cnst);
    gbce_mat_3_ssw(gbeu->i_gbes[i], i, gbes, &jac[gbeu->i_gbes[i]], gbeu, mat);
  }
  clear_ssw_pass_flags(flags);
}

// Builds the derivative sensitivities at the present point, which the trapezoidal branch of
// add_ssw_terms reads as history in the next step. Run it once the blocks of all states are at
// this point, since each row draws on every block.
void find_ssw_trz_1(ebes_class* ebes, gbes_class* gbes, ebes1_class* ejac, gbes1_class* gjac,
                    ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, mat_class* mat,
                    flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  dense_table& d = mat->ssw_ddt_sens;
  // Both passes below accumulate, so the table must start from zero.
  for (size_t s = 0; s < d.size(); s++) std::fill(d[s], d[s] + d.cols(), 0.0);
  // A circuit may lack electrical elements or control blocks; a null or empty set is skipped.
  if (ebeu != nullptr && ebeu->n > 0)
    ebce_mat_2_ssw(ebes, ejac, ebeu, solve, mat, flags, dp, math_cnst);
  if (gbeu != nullptr && gbeu->n > 0)
    gbce_mat_2_ssw(gbes, gjac, gbeu, mat, solve, flags, dp, math_cnst);
}
