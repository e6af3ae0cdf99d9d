// The DC element pass, the control pass and the history call.
#include "element_pass.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "dp_class.h"
#include "ebe_stamp.h"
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
#include "halt.h"
#include "mat_class.h"
#include "newton_skeleton.h"
#include "solve_class.h"
#include "solvec.h"
#include "trns_terms.h"

namespace {

// Eight zeroed slices of the store, one per scratch argument.
pass_scratch scratch_of(scratch_store& store, int n) {
  // The stride is at least 1, so the eight pointers stay distinct even for n = 0. With n = 3 the
  // slices start at p, p + 3, p + 6 and so on up to p + 21.
  const size_t each = static_cast<size_t>(std::max(n, 1));
  double* p = store.zeroed(8, n);
  // Filled by position, so the slices follow the order of the fields in pass_scratch; a field
  // added or moved there has to be matched here and in the count of eight.
  return {
      p,           p + each, p + 2 * each, p + 3 * each, p + 4 * each, p + 5 * each, p + 6 * each,
      p + 7 * each};
}

// Start of an instance's slice in a stacked array, or null when no instance has values of that
// kind. An instance without values may get an offset equal to the size; that pointer may be passed
// on but not read through.
double* at(std::vector<double>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}
int* at(std::vector<int>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

// Marked noreturn because the callers go on to index the derivative table and have no path of
// their own for an unknown kind.
[[noreturn]] void var_flag_halt(const char* routine, int flag) {
  std::cout << routine << ": var_flag not recognised." << '\n'
            << "  var_flag = " << flag << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

// Passes take this once before their instance loop, so whatever a model writes into the scratch is
// still there when the next instance is called.
pass_scratch ebe_scratch(ebes_class* ebes) {
  return scratch_of(ebes->scratch, ebes->scratch_width);
}

pass_scratch gbe_scratch(gbes_class* gbes) {
  return scratch_of(gbes->scratch, gbes->scratch_width);
}

// The function values land in the instance's own slice of f, but the derivatives go to the record
// of its template, where the next instance of the same template overwrites them.
void call_ebe(int i, ebes1_class* jac, ebeu_class* e, const pass_scratch& s, bool locv_scratch,
              flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  const int t = e->i_ebes[i];
  get_ebe(t, i, at(e->iprm1d, e->ip_iprm1d[i]),
          e->sprm1d.size() ? e->sprm1d.data() + e->ip_sprm1d[i] : nullptr,
          at(e->rprm1d, e->ip_rprm1d[i]), s.stparm, s.igparm, at(e->val_nd1d, e->ip_nd1d[i]),
          at(e->val_in1d, e->ip_in1d[i]), at(e->val_ib1d, e->ip_ib1d[i]),
          at(e->aux1d, e->ip_aux1d[i]), at(e->val_vr1d, e->ip_vr1d[i]),
          at(e->val_xvr1d, e->ip_xvr1d[i]), s.auxs,
          locv_scratch ? s.locv : at(e->locv1d, e->ip_locv1d[i]), s.v_new, s.aux_new, s.auxs_new,
          at(e->val_dgtl1d, e->ip_dgtl1d[i]), at(e->f, e->ip_f[i]), &jac[t], flags, dp, math_cnst);
}

void call_gbe(int i, gbes1_class* jac, gbeu_class* g, const pass_scratch& s, flags_class* flags,
              dp_class* dp, math_cnst_class* math_cnst) {
  const int t = g->i_gbes[i];
  // The slice length is the difference of neighbouring offsets, so ip_vr1d needs one entry past
  // the last instance. With offsets 0, 3, 5, instance 1 gathers 2 values starting at 3.
  gbce_form_arrays1(g->ip_vr1d[i], g->ip_vr1d[i + 1] - g->ip_vr1d[i], g);
  get_gbe(t, i, at(g->iprm1d, g->ip_iprm1d[i]),
          g->sprm1d.size() ? g->sprm1d.data() + g->ip_sprm1d[i] : nullptr,
          at(g->rprm1d, g->ip_rprm1d[i]), at(g->sv1d, g->ip_sv1d[i]), s.igparm,
          at(g->val_vr1d, g->ip_vr1d[i]), at(g->val_xvr1d, g->ip_xvr1d[i]),
          at(g->aux1d, g->ip_aux1d[i]), s.vr_new, s.aux_new, at(g->f, g->ip_f[i]), &jac[t], flags,
          dp, math_cnst);
}

// Has to run before the first instance is scattered, because the scatters add to what the entries
// hold.
void ebe_init_func_jac_dc(const ebe_stamp& stamp, mat_class* mat) {
  stamp.clear_entries(mat);
}

// Records destinations and sources only; no model is called and no system value is written here.
// The walk of the pass later replays the records for each instance.
void ebce_mat_3_dc(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                   mat_class* mat, ebe_stamp* stamp) {
  int r = ebes->fvar_base[t];  // running dependency record
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j, f = ebeu->ip_f[i] + j;
    const bool kcl = ebes->is_kcl[g] != 0;
    if (!kcl && !ebes->is_gnrl[g]) continue;
    for (int k = 0; k < ebes->n_fvar[g]; k++, r++) {
      const int e = mat->jac_to_ebce[ebeu->ip_fvar[i][j] + k];
      // A dependency without a system entry is skipped, yet the loop header still advances r, so k
      // and r stay paired.
      if (e == -1) continue;
      double** table = ebe_derivative_table(jac, ebes->var_flag[r], ebe_pass::dc);
      if (table == nullptr) var_flag_halt("ebce_mat_3_dc", ebes->var_flag[r]);
      // An entry that several dependencies share may be recorded more than once, which does no
      // harm since clearing is finished before anything is added.
      stamp->clear_entry(mat->ebce_to_m[e]);
      // The address is kept rather than the value, so each pass reads what the model has just
      // written. The stamp is therefore tied to this derivative record staying where it is.
      stamp->add_val(mat->ebce_to_m[e], &table[j][ebes->var_number[r]], false, false);
    }
    const int row = mat->func_to_ebce_row[f];
    if (row == -1) continue;  // the reference node has no row
    const int m_row = mat->ebce_row_to_m[row];
    // A KCL row sums the contributions of the elements at its node and must start from zero:
    // values 2 and -2 take it through 0, 2, 0. A general equation assigns its row and needs no
    // clearing.
    if (kcl) stamp->clear_row(m_row);
    stamp->add_rhs(m_row, f, -1, 0, !kcl);
  }
}

void ebce_mat_2_dc(section_stamps& stamps, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                   mat_class* mat, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  flags->dc = T;
  flags->function = T;
  flags->jacobian = flags->function_only ? F : T;
  ebe_stamp& stamp = stamps.get(ebe_pass::dc, ebes, jac, ebeu, mat);
  stamp.bind(ebeu, flags);
  ebe_init_func_jac_dc(stamp, mat);
  // The DC records name no local variable and no scaled derivative, so the scatters take no
  // difference quotient from this formula.
  const ddt_formula none;
  const pass_scratch s = ebe_scratch(ebes);
  // Call and scatter alternate because instances of one template share a derivative record;
  // calling all models first would leave each of them with the derivatives of the last.
  for (int i = 0; i < ebeu->n; i++) {
    stamp.call(i, s, jac, flags, dp, math_cnst);
    stamp.scatter_rhs(i, none, ebeu, mat);
    stamp.scatter_jac(i, none, true, mat);
  }
  flags->dc = F;
  flags->function = F;
  flags->jacobian = F;
}

// Walks the same dependencies as gbce_mat_3 and zeroes their entries for all instances up front,
// since that routine adds and several dependencies may meet in one entry.
void gbce_init_val_m(gbes_class* gbes, gbeu_class* gbeu, mat_class* mat) {
  for (int i = 0; i < gbeu->n; i++) {
    const int t = gbeu->i_gbes[i];
    for (int j = 0; j < gbes->n_func[t]; j++) {
      const int g = gbes->func_base[t] + j;
      for (int k = 0; k < gbes->n_fvar[g]; k++) {
        const int e = mat->jac_to_gbce[gbeu->ip_fvar[i][j] + k];
        if (e != -1) mat->sys.m.val[mat->gbce_to_m[e]] = 0.0;
      }
    }
  }
}

void gbce_mat_3a(int t, int i, gbes_class* gbes, gbeu_class* gbeu, mat_class* mat) {
  for (int j = 0; j < gbes->n_func[t]; j++)
    mat->sys.rhs[mat->gbce_row_to_m[gbeu->ip_f[i] + j]] = gbeu->f[gbeu->ip_f[i] + j];
}

void gbce_mat_3(int t, int i, gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu,
                solve_class* solve, mat_class* mat) {
  // Example: a dependency with l_ddt = 1 is left out when solve->dc is set, but is added when only
  // solve->startup is.
  const bool plain = solve->dc || solve->trns || solve->ssw;
  // Runs on through all functions of the template: two functions with 2 and 3 dependencies use
  // records base to base + 1 and base + 2 to base + 4.
  int r = gbes->fvar_base[t];
  for (int j = 0; j < gbes->n_func[t]; j++) {
    const int g = gbes->func_base[t] + j;
    for (int k = 0; k < gbes->n_fvar[g]; k++, r++) {
      const int e = mat->jac_to_gbce[gbeu->ip_fvar[i][j] + k];
      if (e == -1) continue;
      double** table = nullptr;
      switch (gbes->var_flag[r]) {
        case IGL_VR:
          table = jac->dfdvr;
          break;
        case IGL_GAUX:
          table = jac->dfdaux;
          break;
        default:
          var_flag_halt("gbce_mat_3", gbes->var_flag[r]);
      }
      // The start-up system takes the entries its pattern holds; a d/dt
      // entry never enters the other systems here.
      if (!plain || gbes->l_ddt[r] == 0)
        mat->sys.m.val[mat->gbce_to_m[e]] += table[j][gbes->var_number[r]];
    }
  }
  // Every control function owns its row.
  gbce_mat_3a(t, i, gbes, gbeu, mat);
}

namespace {

// The control pass: every instance called in order and scattered before the
// next one (one derivative record serves all instances of a template);
// jacobian asks the models for their derivatives as well.
template <bool jacobian>
void control_pass(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                  solve_class* solve, flags_class* flags, dp_class* dp,
                  math_cnst_class* math_cnst) {
  if (solve->dc) flags->dc = T;
  if (solve->trns) flags->trns = T;
  if (solve->startup) flags->startup = T;
  // The steady state raises the transient flag too, so the models see both.
  if (solve->ssw) flags->ssw = flags->trns = T;
  flags->function = T;
  flags->jacobian = jacobian ? T : F;
  const pass_scratch s = gbe_scratch(gbes);
  for (int i = 0; i < gbeu->n; i++) {
    const int t = gbeu->i_gbes[i];
    call_gbe(i, jac, gbeu, s, flags, dp, math_cnst);
    // Both branches write the right-hand side, as gbce_mat_3 ends with gbce_mat_3a.
    if (jacobian)
      gbce_mat_3(t, i, gbes, &jac[t], gbeu, solve, mat);
    else
      gbce_mat_3a(t, i, gbes, gbeu, mat);
  }
  // Lowered again so that the next pass starts with no analysis or request flag left over;
  // function_only is not touched.
  flags->function = flags->jacobian = F;
  flags->dc = flags->trns = flags->startup = flags->ssw = F;
}

}  // namespace

void gbce_mat_2(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                solve_class* solve, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  // Residuals only (a line search): the function-only pass.
  if (flags->function_only) {
    gbce_mat_2a(gbes, jac, gbeu, mat, solve, flags, dp, math_cnst);
    return;
  }
  // Comes after the early return, so a residual pass keeps the matrix entries, and before the
  // control pass, which adds to them.
  gbce_init_val_m(gbes, gbeu, mat);
  control_pass<true>(gbes, jac, gbeu, mat, solve, flags, dp, math_cnst);
}

void gbce_mat_2a(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                 solve_class* solve, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  control_pass<false>(gbes, jac, gbeu, mat, solve, flags, dp, math_cnst);
}

void save_history(const newton_records& r) {
  r.flags->save_history = T;
  if (r.has_e()) {
    ebeu_class* ebeu = r.ebeu;
    // Done before the loop because the model calls read their arguments from the arrays of ebeu.
    ebce_form_arrays(r.ebes, ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    const pass_scratch s = ebe_scratch(r.ebes);
    for (int i = 0; i < ebeu->n; i++)
      if (r.ebes->save_history[ebeu->i_ebes[i]])
        call_ebe(i, r.ebes1, ebeu, s, true, r.flags, r.dp, r.math_cnst);
  }
  if (r.has_g()) {
    gbeu_class* gbeu = r.gbeu;
    const pass_scratch s = gbe_scratch(r.gbes);
    for (int i = 0; i < gbeu->n; i++) {
      const int t = gbeu->i_gbes[i];
      // call_gbe gathers the slice of the instances it calls; the others
      // see theirs refreshed as well.
      if (r.gbes->save_history[t])
        call_gbe(i, r.gbes1, gbeu, s, r.flags, r.dp, r.math_cnst);
      else
        gbce_form_arrays1(gbeu->ip_vr1d[i], gbeu->ip_vr1d[i + 1] - gbeu->ip_vr1d[i], gbeu);
    }
  }
  // Lowered only after both libraries are through, since one flag serves the electrical and the
  // control calls.
  r.flags->save_history = F;
}
