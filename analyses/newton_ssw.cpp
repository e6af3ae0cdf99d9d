// Linear step and Newton iteration of a steady-state period.
#include "newton_ssw.h"

#include <algorithm>

#include "cct_class.h"
#include "dc_analysis.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_files.h"
#include "newton_skeleton.h"
#include "newton_trns.h"
#include "solution_file.h"
#include "solve_class.h"
#include "solvec.h"
#include "ssw_pass.h"
#include "text_utils.h"
#include "vectors.h"

namespace {

// Residual and Jacobian at svec at the step's end.
void assemble_step(const newton_records& r) {
  form_jac_rhs_ssw_trns(r);
  add_ssw_trns_terms(r.ebeu, r.gbeu, r.solve, r.mat);
}

// The system, right-hand side, iterate (and solution file) of a debug dump.
void write_step_dump(const newton_records& r, const char* mat_file, const char* rhs_file,
                     const char* svec_file) {
  write_debug_system(r.mat, mat_file, rhs_file);
  vector_write(r.mat->n_svec, r.mat->svec.data(), svec_file, r.mat->inputs);
  if (r.solve->flag_solution) write_solution(r.ebeu, r.dbeu, r.gbeu, r.xbeu, r.solve, r.flags);
}

// The end of a step, converged or not.
void finish_step(const newton_records& r) {
  if (r.has_e()) ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
  if (r.cct->flag_reset) treat_reset(r);
  if (r.cct->flag_save_history) save_history(r);
}

// The Newton iteration of one step: no line search and no approximate
// Newton; the elimination is ordered once, at the first iteration of the
// first step of the first shooting period.
class ssw_newton : public implicit_newton {
 public:
  explicit ssw_newton(const newton_records& r) : implicit_newton("solve_newton_ssw_trns", r) {}

 private:
  void assemble() override { assemble_step(r_); }
  bool dump_system(int k) override {
    const solve_class* s = r_.solve;
    if (!(s->newton.flag_wrt_debug_smat == 1 &&
          s->iter_debug_ssw_newton == s->ssw_iter_newton + 1 &&
          s->iter_debug_trns == s->iter_trns_cur + 1 && s->newton.iter_debug_newton == k + 1))
      return false;
    write_step_dump(r_, "mat_ssw_newt.dat", "rhs_ssw_newt.dat", "svec_ssw_newt.dat");
    return true;
  }
  void solve(int k) override {
    const solve_class* s = r_.solve;
    if (r_.mat->matrix_sparse1)
      newton_linear_solve(s->ssw_iter_newton == 0 && s->iter_trns_cur == 0 && k == 0, r_.mat,
                          r_.flags, 3);
  }
  void dump_step() override {
    print_all_double_1("delx_ssw_newt.dat", r_.mat->delsvec.data(), r_.mat->n_svec,
                       "solve_newton_ssw_trns: delsvec");
    halt_run();
  }
  bool control_step(int k) override {
    if (damping_due(k)) damp(trns_damping(k, r_.solve));
    return true;
  }
};

}  // namespace

void form_jac_rhs_ssw_trns(const newton_records& r) {
  r.flags->flag_limited = 0;
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    ebce_mat_2_ssw_trns(r);
  }
  if (r.has_g()) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
}

void find_functions_ssw_trns(const newton_records& r) {
  if (r.has_e()) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    find_ebe_func_ssw_trns(r);
  }
  if (r.has_g()) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
}

bool solve_newton_ssw_trns(const newton_records& r) {
  r.solve->get_dmp();
  r.solve->flag_norm_large = 0;
  ssw_newton newton(r);
  const bool converged = newton.iterate(r.solve->newton.itmax_newton_present);
  if (!converged) r.solve->flag_cnvrg = 0;
  finish_step(r);
  r.flags->newton_first = F;
  return converged;
}

void solve_linear_ssw_trns(const newton_records& r) {
  solve_class* s = r.solve;
  mat_class* m = r.mat;
  assemble_step(r);
  const bool dump =
      s->newton.flag_wrt_debug_smat == 1 && s->iter_debug_trns == s->iter_trns_cur + 1;
  if (dump) write_step_dump(r, "mat_ssw_lin.dat", "rhs_ssw_lin.dat", "svec_ssw_lin.dat");
  if (m->matrix_sparse1) linear_point_solve(s->iter_trns_cur == 0, m, r.flags);
  // A value that is not a number must not reach the shooting matrix either.
  apply_linear_step(m, dump, "delx_ssw_lin.dat", "solve_linear_ssw_trns");
  dcmp_solvec(r.ebes, r.ebeu, r.gbeu, m, r.cct, s);
  finish_step(r);
  s->flag_cnvrg = 1;
}
