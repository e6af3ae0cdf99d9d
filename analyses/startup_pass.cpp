// The element pass of the start-up analysis: every template takes part
// with the functions its library marks for the start-up system, with its
// start-up parameters and start-up auxiliary variables.
#include <algorithm>
#include <iostream>
#include <vector>

#include "dc_analysis.h"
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
#include "solvec.h"

namespace {

double* at(std::vector<double>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}
int* at(std::vector<int>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

bool startup_kcl(const ebes_class* b, int g) {
  return b->func_startup[g] == 1 && b->startup_kcl[g] == 1;
}
bool startup_gnrl(const ebes_class* b, int g) {
  return b->func_startup[g] == 1 && b->startup_extra[g] == 1;
}

void call_ebe_startup(int i, ebes1_class* jac, ebeu_class* e, const pass_scratch& s,
                      flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  const int t = e->i_ebes[i];
  get_ebe(t, i, at(e->iprm1d, e->ip_iprm1d[i]),
          e->sprm1d.size() ? e->sprm1d.data() + e->ip_sprm1d[i] : nullptr,
          at(e->rprm1d, e->ip_rprm1d[i]), at(e->sv1d, e->ip_sv1d[i]), s.igparm,
          at(e->val_nd1d, e->ip_nd1d[i]), at(e->val_in1d, e->ip_in1d[i]),
          at(e->val_ib1d, e->ip_ib1d[i]), at(e->aux1d, e->ip_aux1d[i]),
          at(e->val_vr1d, e->ip_vr1d[i]), at(e->val_xvr1d, e->ip_xvr1d[i]),
          at(e->auxs1d, e->ip_auxs1d[i]), at(e->locv1d, e->ip_locv1d[i]), s.v_new, s.aux_new,
          s.auxs_new, at(e->val_dgtl1d, e->ip_dgtl1d[i]), at(e->f, e->ip_f[i]), &jac[t], flags, dp,
          math_cnst);
}

// Terminal currents of the start-up node equations of instance i. A
// template whose start-up equations are fewer than its nodes puts nothing
// into the start-up rows of the nodes left over: its current there is 0 at
// the start-up point, not what an earlier section left (KCL at the point
// and the next section's start both read these currents).
void ebce_mat_3b_startup(int t, int i, ebes_class* ebes, ebeu_class* e, mat_class* mat) {
  if (ebes->startup_sprt[t] == 1)
    std::fill(e->cur_nd.begin() + e->ip_nd1d[i], e->cur_nd.begin() + e->ip_nd1d[i] + ebes->n_nd[t],
              0.0);
  for (int j = 0; j < ebes->n_func[t]; j++)
    if (startup_kcl(ebes, ebes->func_base[t] + j))
      e->cur_nd[mat->func_nd[e->ip_f[i] + j]] = e->f[e->ip_f[i] + j];
}

void ebce_mat_3_startup(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* e,
                        mat_class* mat) {
  int r = ebes->fvar_base[t];
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j;
    const bool kcl = startup_kcl(ebes, g);
    if (!kcl && !startup_gnrl(ebes, g)) {
      r += ebes->n_fvar[g];
      continue;
    }
    for (int k = 0; k < ebes->n_fvar[g]; k++, r++) {
      const int entry = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
      if (entry == -1) continue;
      double** table = nullptr;
      switch (ebes->var_flag[r]) {
        case IGL_NV:
          table = jac->dfdv;
          break;
        case IGL_VR:
          table = jac->dfdvr;
          break;
        case IGL_INDND:
          table = jac->dfdvind;
          break;
        case IGL_INDBR:
          table = jac->dfdcurind;
          break;
        case IGL_EAUXS:
          table = jac->dfdauxs;
          break;
        default:
          std::cout << "ebce_mat_3_startup: var_flag not recognised." << '\n'
                    << "  var_flag = " << ebes->var_flag[r] << '\n'
                    << "  Halting..." << '\n';
          halt_run();
      }
      mat->sys.m.val[mat->ebce_to_m[entry]] += table[j][ebes->var_number[r]];
    }
    const double f = e->f[e->ip_f[i] + j];
    const int row = mat->func_to_ebce_row[e->ip_f[i] + j];
    if (kcl) {
      if (row != -1) mat->sys.rhs[mat->ebce_row_to_m[row]] += f;
      e->cur_nd[mat->func_nd[e->ip_f[i] + j]] = f;
    } else if (row != -1) {
      mat->sys.rhs[mat->ebce_row_to_m[row]] = f;
    }
  }
}

}  // namespace

void ebe_init_func_jac_startup(ebes_class* ebes, ebeu_class* e, mat_class* mat) {
  for (int i = 0; i < e->n; i++) {
    const int t = e->i_ebes[i];
    for (int j = 0; j < ebes->n_func[t]; j++) {
      const int g = ebes->func_base[t] + j;
      const bool kcl = startup_kcl(ebes, g);
      if (!kcl && !startup_gnrl(ebes, g)) continue;
      for (int k = 0; k < ebes->n_fvar[g]; k++) {
        const int entry = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
        if (entry != -1) mat->sys.m.val[mat->ebce_to_m[entry]] = 0.0;
      }
      const int row = mat->func_to_ebce_row[e->ip_f[i] + j];
      if (kcl && row != -1) mat->sys.rhs[mat->ebce_row_to_m[row]] = 0.0;
    }
  }
}

void ebce_mat_2_startup(ebes_class* ebes, ebes1_class* ebes1, ebeu_class* e, mat_class* mat,
                        flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  flags->startup = T;
  flags->function = T;
  flags->jacobian = T;
  ebe_init_func_jac_startup(ebes, e, mat);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < e->n; i++) {
    call_ebe_startup(i, ebes1, e, s, flags, dp, math_cnst);
    ebce_mat_3_startup(e->i_ebes[i], i, ebes, &ebes1[e->i_ebes[i]], e, mat);
  }
  flags->startup = F;
  flags->function = F;
  flags->jacobian = F;
}

void form_jac_rhs_startup(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebes1,
                          gbes1_class* gbes1, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                          cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                          dp_class* dp, math_cnst_class* math_cnst) {
  if (ebeu != nullptr && ebeu->n > 0) {
    ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
    ebce_mat_2_startup(ebes, ebes1, ebeu, mat, flags, dp, math_cnst);
  }
  if (gbeu != nullptr && gbeu->n > 0)
    gbce_mat_2(gbes, gbes1, gbeu, mat, solve, flags, dp, math_cnst);
}

void find_ebe_cur_startup(ebes_class* ebes, ebes1_class* ebes1, ebeu_class* e, mat_class* mat,
                          flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  flags->startup = T;
  flags->function = T;
  flags->jacobian = F;
  ebe_init_func_jac_startup(ebes, e, mat);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < e->n; i++) {
    call_ebe_startup(i, ebes1, e, s, flags, dp, math_cnst);
    ebce_mat_3b_startup(e->i_ebes[i], i, ebes, e, mat);
  }
  flags->startup = F;
  flags->function = F;
}
