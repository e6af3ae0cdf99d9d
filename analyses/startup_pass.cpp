// The element pass of the start-up analysis: every template takes part
// with the functions its library marks for the start-up system, with its
// start-up parameters and start-up auxiliary variables.
#include <algorithm>
#include <iostream>
#include <vector>

#include "dc_analysis.h"
#include "ebe_stamp.h"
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
#include "solvec.h"
#include "trns_terms.h"

namespace {

bool startup_kcl(const ebes_class* b, int g) {
  return b->func_startup[g] == 1 && b->startup_kcl[g] == 1;
}
bool startup_gnrl(const ebes_class* b, int g) {
  return b->func_startup[g] == 1 && b->startup_extra[g] == 1;
}

}  // namespace

void ebe_init_func_jac_startup(const ebe_stamp& stamp, mat_class* mat) {
  stamp.clear_entries(mat);
}

// The terminal currents of its start-up node equations go to cur_nd with
// the scatter. A template whose start-up equations are fewer than its
// nodes puts nothing into the start-up rows of the nodes left over: its
// current there is 0 at the start-up point, not what an earlier section
// left (KCL at the point and the next section's start both read these
// currents), which the node-current pass of the point clears first.
void ebce_mat_3_startup(int t, int i, ebes_class* ebes, ebes1_class* jac, ebeu_class* e,
                        mat_class* mat, ebe_stamp* stamp) {
  if (ebes->startup_sprt[t] == 1) stamp->zero_currents(e->ip_nd1d[i], ebes->n_nd[t]);
  int r = ebes->fvar_base[t];
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j, f = e->ip_f[i] + j;
    const bool kcl = startup_kcl(ebes, g);
    if (!kcl && !startup_gnrl(ebes, g)) {
      r += ebes->n_fvar[g];
      continue;
    }
    for (int k = 0; k < ebes->n_fvar[g]; k++, r++) {
      const int entry = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
      if (entry == -1) continue;
      double** table = ebe_derivative_table(jac, ebes->var_flag[r], ebe_pass::startup);
      if (table == nullptr) {
        std::cout << "ebce_mat_3_startup: var_flag not recognised." << '\n'
                  << "  var_flag = " << ebes->var_flag[r] << '\n'
                  << "  Halting..." << '\n';
        halt_run();
      }
      stamp->clear_entry(mat->ebce_to_m[entry]);
      stamp->add_val(mat->ebce_to_m[entry], &table[j][ebes->var_number[r]], false, false);
    }
    const int row = mat->func_to_ebce_row[f];
    const int m_row = row == -1 ? -1 : mat->ebce_row_to_m[row];
    if (kcl) {
      if (row != -1) {
        stamp->clear_row(m_row);
        stamp->add_rhs(m_row, f, -1, 0, false);
      }
      stamp->add_current(f, mat->func_nd[f], -1);
    } else if (row != -1) {
      stamp->add_rhs(m_row, f, -1, 0, true);
    }
  }
}

void ebce_mat_2_startup(section_stamps& stamps, ebes_class* ebes, ebes1_class* ebes1, ebeu_class* e,
                        mat_class* mat, flags_class* flags, dp_class* dp,
                        math_cnst_class* math_cnst) {
  flags->startup = T;
  flags->function = T;
  flags->jacobian = T;
  ebe_stamp& stamp = stamps.get(ebe_pass::startup, ebes, ebes1, e, mat);
  stamp.bind(e, flags);
  ebe_init_func_jac_startup(stamp, mat);
  const ddt_formula none;
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < e->n; i++) {
    stamp.call(i, s, ebes1, flags, dp, math_cnst);
    stamp.scatter_rhs(i, none, e, mat);
    stamp.scatter_jac(i, none, true, mat);
    stamp.node_currents(i, none, false, e);
  }
  flags->startup = F;
  flags->function = F;
  flags->jacobian = F;
}

void form_jac_rhs_startup(const newton_records& r) {
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    ebce_mat_2_startup(*r.stamps, r.ebes, r.ebes1, r.ebeu, r.mat, r.flags, r.dp, r.math_cnst);
  }
  if (r.has_g()) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
}

namespace {

// Terminal currents of the start-up node equations of instance i, after
// the slots its stamp asks cleared.
void ebce_mat_3b_startup(const ebe_stamp& stamp, int i, ebeu_class* e) {
  stamp.node_currents(i, ddt_formula(), true, e);
}

}  // namespace

void find_ebe_cur_startup(section_stamps& stamps, ebes_class* ebes, ebes1_class* ebes1,
                          ebeu_class* e, mat_class* mat, flags_class* flags, dp_class* dp,
                          math_cnst_class* math_cnst) {
  flags->startup = T;
  flags->function = T;
  flags->jacobian = F;
  ebe_stamp& stamp = stamps.get(ebe_pass::startup, ebes, ebes1, e, mat);
  stamp.bind(e, flags);
  ebe_init_func_jac_startup(stamp, mat);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < e->n; i++) {
    stamp.call(i, s, ebes1, flags, dp, math_cnst);
    ebce_mat_3b_startup(stamp, i, e);
  }
  flags->startup = F;
  flags->function = F;
}
