// The Newton pieces shared by the implicit analyses, the DC Newton
// iteration, the linear DC solve and the reset pass of the control blocks.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "cct_class.h"
#include "convergence.h"
#include "dc_analysis.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_files.h"
#include "newton_skeleton.h"
#include "solution_file.h"
#include "solve_class.h"
#include "solvec.h"
#include "text_utils.h"
#include "vectors.h"

namespace {

double* at(std::vector<double>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}
int* at(std::vector<int>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

bool has(const ebeu_class* e) {
  return e != nullptr && e->n > 0;
}
bool has(const gbeu_class* g) {
  return g != nullptr && g->n > 0;
}

// The system, right-hand side and present iterate of a debug dump.
void write_debug_point(mat_class* m, const char* mat_file, const char* rhs_file,
                       const char* svec_file) {
  write_debug_system(m, mat_file, rhs_file);
  if (svec_file != nullptr) vector_write(m->sys.m.nrow, m->svec.data(), svec_file, m->inputs);
}

[[noreturn]] void write_debug_step(mat_class* m, const char* file, const char* title) {
  print_all_double_1(file, m->delsvec.data(), m->sys.m.nrow, title);
  halt_run();
}

}  // namespace

// ---- Shared Newton pieces ------------------------------------------------

namespace {

void solve_for_delsvec(bool order, mat_class* mat, flags_class* flags, int mode, bool refine) {
  vector_neg_double_1(mat->sys.rhs.data(), mat->sys.m.nrow);
  if (order) mat->solve_jac(0, 1, 2, 0, 0, flags);
  mat->solve_jac(1, 0, 0, 1, mode, flags);
  if (refine) mat->refine_jac();
  flags->n_solve_jac++;
  std::copy(mat->sys.elim.sol_w.begin(), mat->sys.elim.sol_w.begin() + mat->sys.m.nrow,
            mat->delsvec.begin());
}

}  // namespace

void newton_linear_solve(bool order, mat_class* mat, flags_class* flags, int mode) {
  solve_for_delsvec(order, mat, flags, mode, false);
}

void linear_point_solve(bool order, mat_class* mat, flags_class* flags,
                        const std::function<void()>& assemble) {
  solve_for_delsvec(order, mat, flags, 3, !assemble);
  if (assemble) refine_linear_point(mat, assemble);
}

void refine_linear_point(mat_class* mat, const std::function<void()>& assemble) {
  elimination<double>& elim = mat->sys.elim;
  if (!elim.met_any_trigger()) return;
  const int n = mat->sys.m.nrow;
  std::vector<double>& base = mat->refine_base;
  if (base.size() < static_cast<size_t>(n)) base.resize(static_cast<size_t>(n));
  std::copy(mat->svec.begin(), mat->svec.begin() + n, base.begin());
  // One pointer captured: the residual's function object stays in place.
  const struct {
    mat_class* mat;
    int n;
    const std::function<void()>* assemble;
  } at{mat, n, &assemble};
  elim.refine(mat->sys.system(), base.data(),
              [&at](const std::vector<double>& x, std::vector<double>& res) {
                mat_class* m = at.mat;
                for (int k = 0; k < at.n; k++) m->svec[k] = m->refine_base[k] + x[k];
                (*at.assemble)();
                for (int k = 0; k < at.n; k++) res[k] = -m->sys.rhs[k];
              });
  std::copy(base.begin(), base.begin() + n, mat->svec.begin());
  std::copy(elim.sol_w.begin(), elim.sol_w.begin() + n, mat->delsvec.begin());
}

void newton_damp(solve_class* solve, mat_class* mat) {
  if (solve->newton.dmp_present == 0 || solve->iter_newton > solve->newton.dmp_newt_max_present)
    return;
  for (int k = 0; k < mat->sys.m.nrow; k++) mat->delsvec[k] *= solve->newton.dmp_k_present;
}

const char* svec_non_finite(const mat_class* mat) {
  return non_finite_found(mat->n_svec, mat->svec.data());
}

bool line_search(const std::function<void()>& assemble, solve_class* solve, mat_class* mat,
                 flags_class* flags, const char* trace) {
  const int n = mat->n_svec;
  std::copy(mat->svec.begin(), mat->svec.begin() + n, mat->svec_save.begin());
  if (mat->rhs_m_save.size() >= static_cast<size_t>(mat->sys.m.nrow))
    std::copy(mat->sys.rhs.begin(), mat->sys.rhs.begin() + mat->sys.m.nrow,
              mat->rhs_m_save.begin());
  flags->function_only = 1;
  double norm0 = 0.0;
  norm_2_avg(mat->sys.m.nrow, mat->sys.rhs.data(), norm0);
  double lambda = 1.0;
  bool accepted = false;
  for (int t = 0; t < solve->itmax_line_search; t++, lambda *= 0.5) {
    for (int k = 0; k < n; k++) {
      mat->svec_dir[k] = lambda * mat->delsvec[k];
      mat->svec[k] = mat->svec_save[k] + mat->svec_dir[k];
    }
    flags->flag_limited = 0;
    assemble();
    double norm = 0.0;
    norm_2_avg(mat->sys.m.nrow, mat->sys.rhs.data(), norm);
    if (trace != nullptr)
      std::cout << trace << ": line search: i=" << t << " dmp_ls=" << lambda
                << " norm_linsrh=" << norm << " norm_linsrh0=" << norm0 << '\n';
    if (norm <= norm0) {
      accepted = true;
      break;
    }
  }
  if (accepted) {
    if (trace != nullptr)
      std::cout << trace << ": exiting line search loop." << '\n'
                << trace << ": dmp_ls=" << lambda << '\n';
    for (int k = 0; k < mat->sys.m.nrow; k++) mat->delsvec[k] *= lambda;
  } else if (trace != nullptr) {
    std::cout << trace << ": N-R line search failed." << '\n';
  }
  std::copy(mat->svec_save.begin(), mat->svec_save.begin() + n, mat->svec.begin());
  flags->function_only = 0;
  return accepted;
}

namespace {

// The electrical templates that limit an update, called on the old and the
// new node values; their limited values go into the new node values.
void limit_ebe(const newton_records& r, limit_scratch& scratch) {
  ebes_class* ebes = r.ebes;
  ebeu_class* ebeu = r.ebeu;
  const pass_scratch s = ebe_scratch(ebes);
  std::fill(scratch.ebe_f.begin(), scratch.ebe_f.end(), 0.0);
  std::fill(scratch.ebe_dvar.begin(), scratch.ebe_dvar.end(), 0);
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    if (!ebes->limit_newton[t]) continue;
    form_ebeu_nodev(i, ebes, ebeu, 0);
    form_ebeu_nodev(i, ebes, ebeu, 1);
    get_ebe(t, i, at(ebeu->iprm1d, ebeu->ip_iprm1d[i]),
            ebeu->sprm1d.size() ? ebeu->sprm1d.data() + ebeu->ip_sprm1d[i] : nullptr,
            at(ebeu->rprm1d, ebeu->ip_rprm1d[i]), s.stparm, s.igparm,
            at(ebeu->val_nd1d, ebeu->ip_nd1d[i]), at(ebeu->val_in1d, ebeu->ip_in1d[i]),
            at(ebeu->val_ib1d, ebeu->ip_ib1d[i]), at(ebeu->aux1d, ebeu->ip_aux1d[i]),
            at(ebeu->val_vr1d, ebeu->ip_vr1d[i]), at(ebeu->val_xvr1d, ebeu->ip_xvr1d[i]),
            at(ebeu->auxs1d, ebeu->ip_auxs1d[i]), at(ebeu->locv1d, ebeu->ip_locv1d[i]),
            at(ebeu->val_nd1d_new, ebeu->ip_nd1d[i]), at(ebeu->aux1d_new, ebeu->ip_aux1d[i]),
            at(ebeu->auxs1d_new, ebeu->ip_auxs1d[i]), scratch.ebe_dvar.data(), scratch.ebe_f.data(),
            &r.ebes1[t], r.flags, r.dp, r.math_cnst);
  }
  form_ebeu_val_nd_all(1, ebes, ebeu, r.cct);
}

// The control templates that limit an update, on their old and new
// variables; their limited values go into the new variables.
void limit_gbe(const newton_records& r, limit_scratch& scratch) {
  gbes_class* gbes = r.gbes;
  gbeu_class* gbeu = r.gbeu;
  const pass_scratch s = gbe_scratch(gbes);
  std::fill(scratch.gbe_f.begin(), scratch.gbe_f.end(), 0.0);
  for (int i = 0; i < gbeu->n; i++) {
    const int t = gbeu->i_gbes[i];
    if (!gbes->limit_newton[t]) continue;
    const int first = gbeu->ip_vr1d[i], count = gbeu->ip_vr1d[i + 1] - first;
    gbce_form_arrays1(first, count, gbeu);
    get_gbe(t, i, at(gbeu->iprm1d, gbeu->ip_iprm1d[i]),
            gbeu->sprm1d.size() ? gbeu->sprm1d.data() + gbeu->ip_sprm1d[i] : nullptr,
            at(gbeu->rprm1d, gbeu->ip_rprm1d[i]), s.stparm, s.igparm, at(gbeu->val_vr1d, first),
            at(gbeu->val_xvr1d, gbeu->ip_xvr1d[i]), at(gbeu->aux1d, gbeu->ip_aux1d[i]),
            at(gbeu->val_vr1d_new, first), at(gbeu->aux1d_new, gbeu->ip_aux1d[i]),
            scratch.gbe_f.data(), &r.gbes1[t], r.flags, r.dp, r.math_cnst);
    gbce_form_arrays2_new(first, count, gbeu);
  }
}

}  // namespace

void update_sol_1(const newton_records& r, limit_scratch& scratch) {
  mat_class* mat = r.mat;
  if (r.cct->flag_limit_newton == 0) {
    for (int k = 0; k < mat->sys.m.nrow; k++) mat->svec[k] += mat->delsvec[k];
    return;
  }
  const bool e = has(r.ebeu), g = has(r.gbeu);
  const int aux_kind = r.solve->startup ? IGL_EAUXS : IGL_EAUX;
  // svec into the instances' old (0) or new (1) values.
  const auto dcmp = [&](int kind, int which) {
    dcmp_solvec_1(kind, which, r.ebeu, r.gbeu, r.cct, mat);
  };
  // Old values.
  if (e) {
    dcmp(IGL_NV, 0);
    form_ebeu_nodev_all(r.ebeu);
    dcmp(aux_kind, 0);
    if (r.solve->ssw) dcmp(IGL_LOCV, 0);
  }
  if (g) {
    dcmp(IGL_VR, 0);
    dcmp(IGL_GAUX, 0);
  }
  for (int k = 0; k < mat->sys.m.nrow; k++) mat->svec[k] += mat->delsvec[k];
  // New values.
  if (e) {
    dcmp(IGL_NV, 1);
    form_ebeu_nodev_new_all(r.ebeu);
    dcmp(aux_kind, 1);
  }
  if (g) {
    dcmp(IGL_VR, 1);
    dcmp(IGL_GAUX, 1);
  }
  r.flags->limit_newton = T;
  if (e) limit_ebe(r, scratch);
  if (g) limit_gbe(r, scratch);
  // The limited values back into svec.
  const auto form = [&](int kind) { form_solvec_1(kind, 1, r.ebes, r.ebeu, r.gbeu, mat, r.cct); };
  if (e) {
    form(IGL_NV);
    form(aux_kind);
  }
  if (g) {
    form(IGL_VR);
    form(IGL_GAUX);
  }
  r.flags->limit_newton = F;
}

void treat_reset(const newton_records& r) {
  gbeu_class* gbeu = r.gbeu;
  if (!has(gbeu)) return;
  r.flags->reset = T;
  const pass_scratch s = gbe_scratch(r.gbes);
  for (int i = 0; i < gbeu->n; i++) {
    const int first = gbeu->ip_vr1d[i], count = gbeu->ip_vr1d[i + 1] - first;
    gbce_form_arrays1(first, count, gbeu);
    if (!r.gbes->allow_reset[gbeu->i_gbes[i]]) continue;
    call_gbe(i, r.gbes1, gbeu, s, r.flags, r.dp, r.math_cnst);
    r.cct->gbce_form_arrays2(gbeu, first, count);
  }
  form_solvec_1(IGL_VR, 0, r.ebes, r.ebeu, gbeu, r.mat, r.cct);
  form_solvec_1(IGL_GAUX, 0, r.ebes, r.ebeu, gbeu, r.mat, r.cct);
  r.flags->reset = F;
}

// ---- DC ------------------------------------------------------------------

void form_jac_rhs_dc(const newton_records& r) {
  if (has(r.ebeu)) {
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    ebce_mat_2_dc(*r.stamps, r.ebes, r.ebes1, r.ebeu, r.mat, r.flags, r.dp, r.math_cnst);
  }
  if (has(r.gbeu)) gbce_mat_2(r.gbes, r.gbes1, r.gbeu, r.mat, r.solve, r.flags, r.dp, r.math_cnst);
}

namespace {

// What tells the DC and the start-up Newton iterations and linear solves
// apart; the rest is one skeleton.
struct dc_kind {
  const char* newton;  // routine name of the Newton iteration
  const char* linear;  // routine name of the linear solve
  bool startup;
  const char *mat_newt, *rhs_newt, *svec_newt, *delx_newt;
  const char *mat_lin, *rhs_lin, *delx_lin;
};

const dc_kind kDc = {
    "solve_newton_dc",  "solve_linear_dc",  false,        "mat_dc_newt.dat", "rhs_dc_newt.dat",
    "svec_dc_newt.dat", "delx_dc_newt.dat", "mat_dc.dat", "rhs_dc.dat",      "delx_dc.dat"};
const dc_kind kStartup = {"solve_newton_startup",  "solve_linear_startup", true,
                          "mat_startup_newt.dat",  "rhs_startup_newt.dat", "svec_startup_newt.dat",
                          "delx_startup_newt.dat", "mat_startup.dat",      "rhs_startup.dat",
                          "delx_startup.dat"};

void assemble_point(const dc_kind& kind, const newton_records& r) {
  if (kind.startup)
    form_jac_rhs_startup(r);
  else
    form_jac_rhs_dc(r);
}

void history(const newton_records& r) {
  if (r.cct->flag_save_history == 1) save_history(r);
}

void set_first(const dc_kind& kind, flags_class* flags, truefalse v) {
  if (kind.startup)
    flags->startup_first = v;
  else
    flags->dc_first = v;
}

// The Newton iteration of one DC or start-up point: the start-up one has no
// line search and no announcement lines.
class dc_newton : public implicit_newton {
 public:
  dc_newton(const dc_kind& kind, const newton_records& r)
      : implicit_newton(kind.newton, r), kind_(kind) {}

 private:
  const dc_kind& kind_;

  void begin(int k) override {
    implicit_newton::begin(k);
    if (kind_.startup) r_.flags->startup_first = k == 0 ? T : F;
  }
  void assemble() override { assemble_point(kind_, r_); }
  bool dump_system(int k) override {
    solve_class* solve = r_.solve;
    if (solve->newton.flag_wrt_debug_smat != 1) return false;
    if (!kind_.startup) std::cout << kind_.newton << ": flag_wrt_debug_smat = T" << '\n';
    if (k != solve->newton.iter_debug_newton - 1) return false;
    if (!kind_.startup)
      std::cout << kind_.newton << ": writing to " << kind_.mat_newt << ", iter_newton = " << k
                << '\n';
    write_debug_point(r_.mat, kind_.mat_newt, kind_.rhs_newt, kind_.svec_newt);
    if (solve->flag_solution == 1)
      write_solution(r_.ebeu, r_.dbeu, r_.gbeu, r_.xbeu, solve, r_.flags);
    return true;
  }
  void solve(int k) override {
    newton_linear_solve(k == 0 && r_.solve->i_vary == 0, r_.mat, r_.flags);
  }
  void dump_step() override {
    write_debug_step(r_.mat, kind_.delx_newt, (std::string(kind_.newton) + ": delsvec").c_str());
  }
  bool control_step(int) override {
    if (!kind_.startup && r_.solve->flag_nr_line_search == 1)
      return line_search([this] { assemble(); }, r_.solve, r_.mat, r_.flags, nullptr);
    newton_damp(r_.solve, r_.mat);
    return true;
  }
};

// The start-up iteration saves the history at its end whatever the outcome.
bool newton_iterate(const dc_kind& kind, const newton_records& r) {
  r.solve->get_dmp();
  dc_newton newton(kind, r);
  const bool converged = newton.iterate(r.solve->newton.itmax_newton_present);
  r.solve->flag_cnvrg = converged ? 1 : 0;
  if (kind.startup || converged) history(r);
  r.flags->newton_first = F;
  if (kind.startup) r.flags->startup_first = F;
  return converged;
}

// A linear point whose elimination met a cancelled pivot is refined by
// the elements' own residual: the point assembled again at svec + x gives
// the Newton residual there, each element's currents from its own values,
// in which nothing a sum of the system's entries rounded away is lost.
// svec and the system's values are as they were after it.
void refine_by_elements(const dc_kind& kind, const newton_records& r) {
  refine_linear_point(r.mat, [&kind, &r] {
    dcmp_solvec(r.ebes, r.ebeu, r.gbeu, r.mat, r.cct, r.solve);
    assemble_point(kind, r);
  });
}

// One assembly, one solve, one update.
void linear_solve(const dc_kind& kind, const newton_records& r) {
  solve_class* solve = r.solve;
  mat_class* mat = r.mat;
  set_first(kind, r.flags, T);
  r.flags->flag_limited = 0;
  assemble_point(kind, r);
  if (solve->newton.flag_wrt_debug_smat == 1)
    write_debug_point(mat, kind.mat_lin, kind.rhs_lin, nullptr);
  newton_linear_solve(solve->i_vary == 0, mat, r.flags);
  mat->sys.elim.check_residual(mat->sys.system());
  // The point the lines on digits name: a sweep's by its number.
  mat->sys.elim.point_format = solve->n_vary_parm > 0 ? " at sweep point %.0f" : " at the dc point";
  mat->sys.elim.point_value = solve->i_vary + 1;
  refine_by_elements(kind, r);
  if (solve->newton.flag_wrt_debug_smat == 1)
    write_debug_step(mat, kind.delx_lin, (std::string(kind.linear) + ": delsvec").c_str());
  for (int k = 0; k < mat->sys.m.nrow; k++) mat->svec[k] += mat->delsvec[k];
  // A singular or overflowing system must not pass as a solution.
  if (const char* found = svec_non_finite(mat)) {
    std::cout << non_finite_report(kind.linear, found) << "  Halting..." << '\n';
    halt_run();
  }
  dcmp_solvec(r.ebes, r.ebeu, r.gbeu, mat, r.cct, solve);
  history(r);
  set_first(kind, r.flags, F);
  // The automatic sweep reads the outcome of every point.
  solve->flag_cnvrg = 1;
}

// The Newton iteration of one gmin value: no line search, its own damping,
// a new ordering at the first solve of the stepping.
class dc_gmin_newton : public implicit_newton {
 public:
  explicit dc_gmin_newton(const newton_records& r) : implicit_newton("gmin_step_dc_1", r) {}
  int gmin_value = 0;  // index of the present gmin value

 private:
  void assemble() override { assemble_point(kDc, r_); }
  void solve(int k) override { newton_linear_solve(k == 0 && gmin_value == 0, r_.mat, r_.flags); }
  bool control_step(int k) override { return gmin_damping(k); }
};

[[noreturn]] void gmin_failed() {
  std::cout << "gmin_step_dc_1:" << '\n'
            << "   N-R iterations did not converge." << '\n'
            << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

bool solve_newton_dc(const newton_records& r) {
  return newton_iterate(kDc, r);
}

void solve_linear_dc(const newton_records& r) {
  linear_solve(kDc, r);
}

bool solve_newton_startup(const newton_records& r) {
  return newton_iterate(kStartup, r);
}

void solve_linear_startup(const newton_records& r) {
  linear_solve(kStartup, r);
}

void gmin_step_dc_1(const newton_records& r) {
  solve_class* solve = r.solve;
  flags_class* flags = r.flags;
  solve->n_gmin_total++;
  solve->flag_gmin_done = 0;
  clear_solvec(r.ebeu, r.gbeu, r.mat);
  // Without gmin values nothing is solved: a zero solution must not pass
  // as converged.
  if (solve->gmin_npoints <= 0) gmin_failed();
  dc_gmin_newton newton(r);
  for (int g = 0; g < solve->gmin_npoints; g++) {
    solve->iter_gmin = g;
    interp_log(solve->gmin_start, solve->gmin_end, g, solve->gmin_npoints, solve->gmin_present);
    std::cout << "gmin_step_dc_1: iter_gmin=" << g << ", gmin_present=" << solve->gmin_present
              << '\n';
    flags->gmin = solve->gmin_present;
    newton.gmin_value = g;
    if (!newton.iterate(solve->gmin_itmax_newton)) gmin_failed();
  }
  flags->newton_first = F;
  solve->flag_cnvrg = 1;
  solve->flag_gmin_done = 1;
  solve->iter_gmin = -1;
  // The point reached is a converged point: history-keeping models store it
  // as after a Newton solve.
  history(r);
}
