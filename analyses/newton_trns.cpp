// Linear step, Newton iteration and gmin stepping of the implicit transient.
#include "newton_trns.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "cct_class.h"
#include "convergence.h"
#include "dc_analysis.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_files.h"
#include "solve_class.h"
#include "solution_file.h"
#include "solvec.h"
#include "text_utils.h"
#include "trns_terms.h"
#include "vectors.h"

namespace {

// The records of one step solve.
struct step_ctx {
  ebes_class* ebes;
  gbes_class* gbes;
  ebes1_class* ebe_jac;
  gbes1_class* gbe_jac;
  ebeu_class* ebeu;
  gbeu_class* gbeu;
  dbeu_class* dbeu;
  xbeu_class* xbeu;
  cct_class* cct;
  solve_class* solve;
  mat_class* mat;
  flags_class* flags;
  dp_class* dp;
  math_cnst_class* mc;

  bool has_e() const { return ebeu != nullptr && ebeu->n > 0; }
  bool has_g() const { return gbeu != nullptr && gbeu->n > 0; }

  // Residual (and, unless only functions are asked for, Jacobian) at svec
  // at the step's end; the integration terms close the d/dt rows.
  void assemble() {
    form_jac_rhs_trns(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, cct, solve, mat, flags, dp,
                      mc);
    add_trns_terms(ebeu, gbeu, solve, mat, flags);
  }

  // J delsvec = -rhs: a new ordering first when asked, then factor and
  // solve (mode 3) or solve with the present factors (mode 2).
  void solve_system(bool new_order, int mode) {
    if (mat->matrix_sparse1) newton_linear_solve(new_order, mat, flags, mode);
  }

  // The instance arrays and node currents at the present svec.
  void refresh(bool node_currents) {
    dcmp_solvec(ebes, ebeu, gbeu, mat, cct, solve);
    if (has_e()) {
      ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
      find_ebe_cur_trns(node_currents, ebes, ebe_jac, ebeu, solve, mat, flags, dp, mc);
    }
  }

  void after_point() {
    if (cct->flag_reset)
      treat_reset(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, cct, mat, solve, flags, dp, mc);
    if (cct->flag_save_history)
      save_history(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, cct, mat, solve, flags, dp, mc);
  }

  // The last accepted point back in svec and the instance arrays.
  void restore_last_point() {
    std::copy(mat->svec_hist1.begin(), mat->svec_hist1.begin() + mat->n_svec, mat->svec.begin());
    if (has_e()) ebeu->locv1d = ebeu->locv1d_hist1;
    refresh(true);
  }

  void update() {
    update_sol_1(ebe_jac, gbe_jac, ebes, gbes, ebeu, gbeu, solve, mat, cct, flags, dp, mc);
  }
};

step_ctx make_ctx(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac, gbes1_class* gbe_jac,
                  ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu, xbeu_class* xbeu,
                  cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                  dp_class* dp, math_cnst_class* mc) {
  return {ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, xbeu, cct, solve, mat, flags, dp, mc};
}

void dump_system(const step_ctx& c, const char* mat_file, const char* rhs_file) {
  mat_class* m = c.mat;
  mat_write_knuthij1(m->nrow_m, m->ncol_m, m->nnz_m, m->val_m.data(), m->col_m.data(),
                     m->srow_m.data(), m->prow_m.data(), mat_file);
  vector_write(m->nrow_m, m->rhs_m.data(), rhs_file);
}

// Line search along delsvec over function-only residuals; false when no
// trial lowered the averaged residual norm.
bool trns_line_search(step_ctx& c) {
  return line_search(
      [&c] {
        dcmp_solvec(c.ebes, c.ebeu, c.gbeu, c.mat, c.cct, c.solve);
        c.assemble();
      },
      c.solve, c.mat, c.flags, "solve_newton_trns");
}

// One Newton iteration k; returns false on a failure (message printed).
bool newton_iteration(step_ctx& c, int k, bool& converged) {
  solve_class* s = c.solve;
  mat_class* m = c.mat;
  s->iter_newton = k;
  c.flags->newton_first = k == 0 ? T : F;
  // The iteration that orders the elimination needs a full Jacobian.
  const bool orders = k == 0 && s->iter_trns_cur == 0 && s->use_bdf2 != 1;
  s->nr_approx_now =
      s->flag_nr_approx == 1 && s->iter_trns_cur >= s->iter_trns_nrapprox && !orders ? 1 : 0;
  c.assemble();
  const bool dump = s->flag_wrt_debug_smat == 1 && s->trns == 1 &&
                    s->iter_debug_trns == s->iter_trns_cur + 1 && s->iter_debug_newton == k + 1;
  if (dump) {
    dump_system(c, "mat_trns_newt.dat", "rhs_trns_newt.dat");
    vector_write(m->n_svec, m->svec.data(), "svec_trns_newt.dat");
    if (s->flag_solution) write_solution(c.ebeu, c.dbeu, c.gbeu, c.xbeu, s, c.flags);
  }
  c.solve_system(orders, k > 0 && s->nr_approx_now == 1 ? 2 : 3);
  if (dump) {
    print_all_double_1("delx_trns_newt.dat", m->delsvec.data(), m->n_svec,
                       "solve_newton_trns: delsvec");
    halt_run();
  }
  bool damped = false;
  if (s->dmp_present && k <= s->dmp_newt_max_present) {
    mult_vec_2(m->delsvec.data(), trns_damping(k, s), m->nrow_m);
    damped = true;
  }
  if (s->flag_nr_line_search && !damped && !trns_line_search(c)) return false;
  c.update();
  if (svec_has_nan(c.mat)) {
    std::cout << "solve_newton_trns: NaN found!" << '\n';
    return false;
  }
  dcmp_solvec(c.ebes, c.ebeu, c.gbeu, m, c.cct, s);
  check_convergence(c.ebeu, c.gbeu, m, c.cct, c.flags, s);
  if (s->flag_norm_large) {
    std::cout << "solve_newton_trns: norm too large." << '\n';
    return false;
  }
  converged = s->flag_cnvrg == 1;
  if (!converged && s->flag_chk_spice)
    std::copy(m->svec.begin(), m->svec.begin() + m->n_svec, m->svec_old.begin());
  return true;
}

[[noreturn]] void gmin_failure(const char* cause, const solve_class* s) {
  if (cause != nullptr) std::cout << cause << '\n';
  std::cout << "gmin_step_trns_1:" << '\n'
            << "   N-R iterations did not converge." << '\n'
            << "   gmin_present=" << s->gmin_present << '\n'
            << "   1/gmin_present=" << 1.0 / s->gmin_present << '\n'
            << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void form_jac_rhs_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                       gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                       cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                       dp_class* dp, math_cnst_class* math_cnst) {
  flags->flag_limited = 0;
  if (ebeu != nullptr && ebeu->n > 0) {
    ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
    ebce_mat_2_trns(ebes, ebe_jac, ebeu, solve, mat, flags, dp, math_cnst);
  }
  if (gbeu != nullptr && gbeu->n > 0)
    gbce_mat_2(gbes, gbe_jac, gbeu, mat, solve, flags, dp, math_cnst);
}

void find_functions_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                         gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                         cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                         dp_class* dp, math_cnst_class* math_cnst) {
  if (ebeu != nullptr && ebeu->n > 0) {
    ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
    find_ebe_cur_trns(false, ebes, ebe_jac, ebeu, solve, mat, flags, dp, math_cnst);
  }
  if (gbeu != nullptr && gbeu->n > 0)
    gbce_mat_2(gbes, gbe_jac, gbeu, mat, solve, flags, dp, math_cnst);
}

double trns_damping(int k, const solve_class* s) {
  if (s->iter_trns_cur == 0) return s->dmp_k_present;
  const int m = s->dmp_newt_max, n = s->dmp_newt_max2;
  if (m == n || k <= m) return s->dmp_k;
  if (k > n) return s->dmp_k2;
  return s->dmp_k + (s->dmp_k2 - s->dmp_k) * (k - m) / static_cast<double>(n - m);
}

void solve_linear_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                       gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                       xbeu_class* xbeu, cct_class* cct, solve_class* solve, mat_class* mat,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  step_ctx c = make_ctx(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, xbeu, cct, solve, mat,
                        flags, dp, math_cnst);
  solve->nr_approx_now = 0;
  c.assemble();
  const bool dump = solve->flag_wrt_debug_smat == 1 && solve->trns == 1 &&
                    solve->iter_debug_trns == solve->iter_trns_cur + 1;
  if (dump) {
    dump_system(c, "mat_trns_lin.dat", "rhs_trns_lin.dat");
    if (solve->flag_solution) write_solution(ebeu, dbeu, gbeu, xbeu, solve, flags);
  }
  c.solve_system(solve->iter_trns_cur == 0 && solve->use_bdf2 != 1, 3);
  if (dump) {
    print_all_double_1("delx_trns_lin.dat", mat->delsvec.data(), mat->n_svec,
                       "solve_linear_trns: delsvec");
    halt_run();
  }
  add_double_vec_1(mat->delsvec.data(), mat->svec.data(), mat->n_svec);
  // A model that returns a value that is not a number must not reach the
  // result files as a solution.
  if (svec_has_nan(c.mat)) halt_run("solve_linear_trns: NaN found!\n  Halting...\n");
  c.refresh(true);
  c.after_point();
  solve->flag_cnvrg = 1;
}

void solve_newton_trns(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                       gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                       xbeu_class* xbeu, cct_class* cct, solve_class* solve, mat_class* mat,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  step_ctx c = make_ctx(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, xbeu, cct, solve, mat,
                        flags, dp, math_cnst);
  solve->get_dmp();
  solve->flag_norm_large = 0;
  for (int k = 0; k < solve->itmax_newton_present; k++) {
    bool converged = false;
    if (!newton_iteration(c, k, converged)) break;
    if (converged) {
      if (c.has_e()) {
        ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
        find_ebe_cur_trns(true, ebes, ebe_jac, ebeu, solve, mat, flags, dp, math_cnst);
      }
      c.after_point();
      solve->nr_approx_now = 0;
      flags->newton_first = F;
      return;
    }
  }
  solve->flag_cnvrg = 0;
  solve->nr_approx_now = 0;
  c.restore_last_point();
  flags->newton_first = F;
}

void gmin_step_trns_1(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac,
                      gbes1_class* gbe_jac, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                      cct_class* cct, solve_class* solve, mat_class* mat, flags_class* flags,
                      dp_class* dp, math_cnst_class* math_cnst) {
  step_ctx c = make_ctx(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, nullptr, cct, solve, mat,
                        flags, dp, math_cnst);
  solve->n_gmin_total++;
  solve->flag_gmin_done = 0;
  clear_solvec(ebeu, gbeu, mat);
  solve->nr_approx_now = 0;
  // No gmin value at all solves nothing: a failure, not a cleared solution.
  solve->gmin_present = solve->gmin_start;
  if (solve->gmin_npoints < 1) gmin_failure(nullptr, solve);
  for (int l = 0; l < solve->gmin_npoints; l++) {
    solve->iter_gmin = l;
    interp_log(solve->gmin_start, solve->gmin_end, l, solve->gmin_npoints, solve->gmin_present);
    flags->gmin = solve->gmin_present;
    bool converged = false;
    const char* failure = nullptr;
    for (int i = 0; i < solve->gmin_itmax_newton && !converged && failure == nullptr; i++) {
      solve->iter_newton = i;
      flags->newton_first = i == 0 ? T : F;
      c.assemble();
      c.solve_system(i == 0, 3);
      if (solve->flag_gmin_dmp && i <= solve->gmin_dmp_newt_max)
        mult_vec_2(mat->delsvec.data(), solve->gmin_dmp_k, mat->nrow_m);
      c.update();
      if (svec_has_nan(c.mat)) {
        failure = "gmin_step_trns_1: NaN found!";
        break;
      }
      dcmp_solvec(ebes, ebeu, gbeu, mat, cct, solve);
      check_convergence(ebeu, gbeu, mat, cct, flags, solve);
      if (solve->flag_norm_large) {
        failure = "gmin_step_trns_1: norm too large.";
        break;
      }
      converged = solve->flag_cnvrg == 1;
      if (!converged && solve->flag_chk_spice)
        std::copy(mat->svec.begin(), mat->svec.begin() + mat->n_svec, mat->svec_old.begin());
    }
    if (!converged) gmin_failure(failure, solve);
  }
  solve->flag_cnvrg = 1;
  solve->flag_gmin_done = 1;
  solve->iter_gmin = -1;
  if (c.has_e()) {
    ebce_form_arrays(ebes, ebeu, gbeu, dbeu, cct, solve, mat);
    find_ebe_cur_trns(false, ebes, ebe_jac, ebeu, solve, mat, flags, dp, math_cnst);
  }
  if (cct->flag_save_history)
    save_history(ebes, gbes, ebe_jac, gbe_jac, ebeu, gbeu, dbeu, cct, mat, solve, flags, dp,
                 math_cnst);
  flags->newton_first = F;
}
