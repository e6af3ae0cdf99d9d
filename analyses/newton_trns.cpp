// Linear step, Newton iteration and gmin stepping of the implicit transient.
#include "newton_trns.h"

#include <algorithm>
#include <functional>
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
#include "newton_skeleton.h"
#include "solve_class.h"
#include "solution_file.h"
#include "solvec.h"
#include "switching_report.h"
#include "text_utils.h"
#include "trns_terms.h"
#include "vectors.h"

namespace {

// Residual (and, unless only functions are asked for, Jacobian) at svec at
// the step's end; the integration terms close the d/dt rows.
void assemble_step(const newton_records& r, bool start_values = false) {
  form_jac_rhs_trns(r, start_values);
  add_trns_terms(r.ebeu, r.gbeu, r.solve, r.mat, r.flags);
}

// J delsvec = -rhs: a new ordering first when asked, then factor and solve
// (mode 3) or solve with the present factors (mode 2).
void solve_step(const newton_records& r, bool new_order, int mode) {
  if (r.mat->matrix_sparse1) newton_linear_solve(new_order, r.mat, r.flags, mode);
}

// The instance arrays and node currents at the present svec.
void refresh(const newton_records& r, bool node_currents) {
  dcmp_solvec(r.ebes, r.ebeu, r.gbeu, r.mat, r.cct, r.solve);
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    find_ebe_cur_trns(r, node_currents);
  }
}

void after_point(const newton_records& r) {
  if (r.cct->flag_reset) treat_reset(r);
  if (r.cct->flag_save_history) save_history(r);
}

// The last accepted point back in svec and the instance arrays.
void restore_last_point(const newton_records& r) {
  mat_class* m = r.mat;
  std::copy(m->svec_hist1.begin(), m->svec_hist1.begin() + m->n_svec, m->svec.begin());
  if (r.has_e()) r.ebeu->locv1d = r.ebeu->locv1d_hist1;
  refresh(r, true);
}

// The Newton iteration of one step: approximate Newton, damping on a ramp,
// a line search when no damping applied.
class trns_newton : public implicit_newton {
 public:
  trns_newton(const newton_records& r, switching_levels* levels)
      : implicit_newton("solve_newton_trns", r), levels_(levels) {}

 private:
  switching_levels* levels_;  // the loop's count of levels that flip, or null
  bool orders_ = false;       // this iteration orders the elimination
  int k_ = 0;                 // the present iteration

  void begin(int k) override {
    implicit_newton::begin(k);
    k_ = k;
    solve_class* s = r_.solve;
    // The iteration that orders the elimination needs a full Jacobian.
    orders_ = k == 0 && s->iter_trns_cur == 0 && s->use_bdf2 != 1;
    s->nr_approx_now =
        s->flag_nr_approx == 1 && s->iter_trns_cur >= s->iter_trns_nrapprox && !orders_ ? 1 : 0;
  }
  void assemble() override {
    assemble_step(r_);
    if (levels_ != nullptr) levels_->note(r_.gbes, r_.gbeu, k_);
  }
  bool dump_system(int k) override {
    solve_class* s = r_.solve;
    if (!(s->newton.flag_wrt_debug_smat == 1 && s->trns == 1 &&
          s->iter_debug_trns == s->iter_trns_cur + 1 && s->newton.iter_debug_newton == k + 1))
      return false;
    write_debug_system(r_.mat, "mat_trns_newt.dat", "rhs_trns_newt.dat");
    vector_write(r_.mat->n_svec, r_.mat->svec.data(), "svec_trns_newt.dat", r_.mat->inputs);
    if (s->flag_solution) write_solution(r_.ebeu, r_.dbeu, r_.gbeu, r_.xbeu, s, r_.flags);
    return true;
  }
  void solve(int k) override {
    solve_step(r_, orders_, k > 0 && r_.solve->nr_approx_now == 1 ? 2 : 3);
  }
  void dump_step() override {
    print_all_double_1("delx_trns_newt.dat", r_.mat->delsvec.data(), r_.mat->n_svec,
                       "solve_newton_trns: delsvec");
    halt_run();
  }
  bool control_step(int k) override {
    if (damping_due(k)) {
      damp(trns_damping(k, r_.solve));
      return true;
    }
    if (!r_.solve->flag_nr_line_search) return true;
    // Function-only residuals along delsvec.
    return line_search(
        [this] {
          unpack();
          assemble();
        },
        r_.solve, r_.mat, r_.flags, name_);
  }
};

// The Newton iteration of one gmin value: a new ordering at its first
// solve, the gmin damping, no line search.
class trns_gmin_newton : public implicit_newton {
 public:
  explicit trns_gmin_newton(const newton_records& r) : implicit_newton("gmin_step_trns_1", r) {}

 private:
  void assemble() override { assemble_step(r_); }
  void solve(int k) override { solve_step(r_, k == 0, 3); }
  bool control_step(int k) override { return gmin_damping(k); }
};

[[noreturn]] void gmin_failure(const solve_class* s, const std::string& failure_note) {
  std::cout << "gmin_step_trns_1:" << '\n'
            << "   N-R iterations did not converge." << '\n'
            << "   gmin_present=" << s->gmin_present << '\n'
            << "   1/gmin_present=" << 1.0 / s->gmin_present << '\n'
            << "   Halting..." << '\n'
            << failure_note;
  halt_run();
}

}  // namespace

void form_jac_rhs_trns(const newton_records& r, bool start_values) {
  r.flags->flag_limited = 0;
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    ebce_mat_2_trns(r, start_values);
  }
  if (r.has_g()) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
}

void find_functions_trns(const newton_records& r) {
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    find_ebe_cur_trns(r, false);
  }
  if (r.has_g()) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
}

bool find_functions_trns_start(const newton_records& r) {
  const bool all_kept = r.has_e() && find_ebe_func_stateful(r);
  if (r.has_g()) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
  return all_kept;
}

double trns_damping(int k, const solve_class* s) {
  if (s->iter_trns_cur == 0) return s->newton.dmp_k_present;
  const int m = s->newton.dmp_newt_max, n = s->dmp_newt_max2;
  if (m == n || k <= m) return s->newton.dmp_k;
  if (k > n) return s->dmp_k2;
  return s->newton.dmp_k + (s->dmp_k2 - s->newton.dmp_k) * (k - m) / static_cast<double>(n - m);
}

void solve_linear_trns(const newton_records& r, bool start_values) {
  solve_class* solve = r.solve;
  solve->nr_approx_now = 0;
  assemble_step(r, start_values);
  const bool dump = solve->newton.flag_wrt_debug_smat == 1 && solve->trns == 1 &&
                    solve->iter_debug_trns == solve->iter_trns_cur + 1;
  if (dump) {
    write_debug_system(r.mat, "mat_trns_lin.dat", "rhs_trns_lin.dat");
    if (solve->flag_solution) write_solution(r.ebeu, r.dbeu, r.gbeu, r.xbeu, solve, r.flags);
  }
  r.mat->sys.elim.point_format = " at t = %.10g s";
  r.mat->sys.elim.point_value = r.flags->time;
  // An electrical circuit's step is refined by its elements' own residual,
  // as a dc point is: at the step's end, the start values kept above.
  if (r.mat->matrix_sparse1)
    linear_point_solve(solve->iter_trns_cur == 0 && solve->use_bdf2 != 1, r.mat, r.flags,
                       r.has_g() ? std::function<void()>() : std::function<void()>([&r] {
                         dcmp_solvec(r.ebes, r.ebeu, r.gbeu, r.mat, r.cct, r.solve);
                         assemble_step(r);
                       }));
  apply_linear_step(r.mat, dump, "delx_trns_lin.dat", "solve_linear_trns");
  refresh(r, true);
  after_point(r);
  solve->flag_cnvrg = 1;
}

bool solve_newton_trns(const newton_records& r, switching_levels* levels) {
  r.solve->get_dmp();
  r.solve->flag_norm_large = 0;
  trns_newton newton(r, levels);
  if (newton.iterate(r.solve->newton.itmax_newton_present)) {
    if (r.has_e()) {
      ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
      find_ebe_cur_trns(r, true);
    }
    after_point(r);
    r.solve->nr_approx_now = 0;
    r.flags->newton_first = F;
    return true;
  }
  r.solve->flag_cnvrg = 0;
  r.solve->nr_approx_now = 0;
  restore_last_point(r);
  r.flags->newton_first = F;
  return false;
}

void gmin_step_trns_1(const newton_records& r, const std::string& failure_note) {
  solve_class* s = r.solve;
  s->n_gmin_total++;
  s->flag_gmin_done = 0;
  clear_solvec(r.ebeu, r.gbeu, r.mat);
  s->nr_approx_now = 0;
  // No gmin value at all solves nothing: a failure, not a cleared solution.
  s->gmin_present = s->gmin_start;
  if (s->gmin_npoints < 1) gmin_failure(s, failure_note);
  trns_gmin_newton newton(r);
  for (int l = 0; l < s->gmin_npoints; l++) {
    s->iter_gmin = l;
    interp_log(s->gmin_start, s->gmin_end, l, s->gmin_npoints, s->gmin_present);
    r.flags->gmin = s->gmin_present;
    if (!newton.iterate(s->gmin_itmax_newton)) gmin_failure(s, failure_note);
  }
  s->flag_cnvrg = 1;
  s->flag_gmin_done = 1;
  s->iter_gmin = -1;
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    find_ebe_cur_trns(r, false);
  }
  if (r.cct->flag_save_history) save_history(r);
  r.flags->newton_first = F;
}
