// The shooting iteration of an ssw section and the period it integrates.
#include "solve_ssw.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "analysis_context.h"
#include "break_times.h"
#include "cct_class.h"
#include "circuit_file.h"
#include "convergence.h"
#include "dc_analysis.h"
#include "dense.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "newton_skeleton.h"
#include "newton_ssw.h"
#include "numbers.h"
#include "section_messages.h"
#include "solution_file.h"
#include "solve_class.h"
#include "solve_trns.h"
#include "solvec.h"
#include "ssw_pass.h"
#include "ssw_sens.h"
#include "ssw_state_names.h"
#include "step_controller.h"

namespace {

[[noreturn]] void halt_lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) std::cout << l << '\n';
  halt_run();
}

// One period from t_start to t_start + T.
class period {
 public:
  period(bool final, analysis_context& c)
      : final_(final),
        r_(c.results()),
        s_(r_.solve),
        fl_(r_.flags),
        cct_(c.ac.cct),
        mat_(c.ac.mat),
        nr_(c.newton()),
        ctl_(r_, cct_, mat_, "solve_ssw_1") {}

  void run();

  // The hooks of the passes (run_passes).
  void begin_pass(int i);
  step_outcome attempt(int) {
    ctl_.attempts(*this);
    return step_outcome::accepted;
  }
  bool on_accept();
  void on_reject() {}
  void next_step();

  // The hooks of the attempts of a step (step_controller::attempts).
  bool attempt();
  // A period has no fallback: a step that fails halts.
  [[noreturn]] void on_failure(step_failure f, int stepred);
  void restore() { restore_start(); }

 private:
  bool final_;
  const result_records& r_;
  solve_class* s_;
  flags_class* fl_;
  cct_class* cct_;
  mat_class* mat_;
  const newton_records nr_;  // the Newton view, with the section's stamps
  step_controller ctl_;
  double t_end_ = 0;
  // The rounding of the period's summed step times (time_after) at
  // s_->time, and at s_->time_next for the step attempted.
  double time_comp_ = 0, next_comp_ = 0;

  bool has_e() const { return nr_.has_e(); }
  bool has_g() const { return nr_.has_g(); }
  bool trapezoidal() const { return s_->use_trz == 1 && s_->use_be != 1; }

  void start();
  void start_point();
  [[noreturn]] void halt_steps_spent();
  void progress(int i);
  bool solve_step();
  void derivative_sensitivities();
  void restore_start();
  void build_ssw_mat();
  void refresh_instances() {
    dcmp_solvec(r_.ebes, r_.ebeu, r_.gbeu, mat_, cct_, s_);
    if (has_e()) ebce_form_arrays(r_.ebes, r_.ebeu, r_.gbeu, r_.dbeu, cct_, s_, mat_);
  }
  void keep_start() {
    std::copy(mat_->svec.begin(), mat_->svec.begin() + mat_->n_svec, mat_->svec_hist1.begin());
    if (has_e()) r_.ebeu->locv1d_hist1 = r_.ebeu->locv1d;
  }
};

void period::start() {
  fl_->init_flags();
  s_->use_trz = s_->flag_trapezoidal == 1 || s_->flag_trapezoidal_auto == 1 ? 1 : 0;
  s_->use_be = s_->flag_back_euler == 1 || s_->flag_back_euler_auto == 1 ? 1 : 0;
  s_->flag_auto = s_->flag_back_euler_auto == 1 || s_->flag_trapezoidal_auto == 1 ? 1 : 0;
  s_->use_bdf2 = s_->use_gear2_fixed = s_->use_gear2_var = 0;
  if (final_)
    for (int b = 0; b < s_->n_out; b++)
      if (s_->out_fixed[b]) s_->out_t_next[b] = s_->out_tstart[b];
  refresh_instances();
  if (has_g()) gbce_form_arrays_all(r_.gbes, r_.gbeu);
}

void period::start_point() {
  s_->time = fl_->time = fl_->t_start;
  time_comp_ = 0;
  t_end_ = fl_->t_end = fl_->t_start + s_->ssw_period;
  if (final_) {
    s_->time_out = fl_->t_start;
    write_trns(5, r_);
  }
  ctl_.aim_past_end(s_->time_epsilon);
  ctl_.start_step(t_end_);
  keep_start();
  s_->iter_wrt = 0;
}

void period::progress(int i) {
  if (i == 0 || s_->iter_wrt == s_->n_wrtiterno) {
    std::cout << "i=" << i;
    if (s_->flag_write_time) std::cout << ", time=" << s_->time;
    std::cout << '\n';
    s_->iter_wrt = 1;
  } else {
    s_->iter_wrt++;
  }
}

// The derivatives of the states at the step's start point with respect to
// the period's start state. The same model pass leaves the function values
// of the start point, which the trapezoidal rule keeps as history, also
// after a linear step, whose own pass saw the point before its solve.
void period::derivative_sensitivities() {
  find_ssw_trz_1(nr_);
}

bool period::solve_step() {
  s_->find_trns_constants();
  if (s_->method_linear) {
    solve_linear_ssw_trns(nr_);
    return true;
  }
  if (s_->method_newton) return solve_newton_ssw_trns(nr_);
  return true;
}

void period::restore_start() {
  std::copy(mat_->svec_hist1.begin(), mat_->svec_hist1.begin() + mat_->n_svec, mat_->svec.begin());
  if (has_e()) r_.ebeu->locv1d = r_.ebeu->locv1d_hist1;
  // The instance arrays too, so that a retry starts from the step's start.
  refresh_instances();
}

// One attempt of the present step at size delt; true when its solve
// converged.
bool period::attempt() {
  next_comp_ = time_comp_;
  s_->time_next = time_after(s_->time, s_->delt, next_comp_);
  // A step that ends within delt_min of the period's end, or less than a
  // least step short of it, ends on it: what is left would be a sliver.
  // delt_min here is a length of step (the shortest the card lets a step
  // of the period be), not a tolerance of times; the times themselves are
  // judged by reached_end.
  if (s_->time_next >= t_end_ - s_->delt_min || reached_end(s_->time_next, t_end_))
    s_->time_next = t_end_;
  fl_->time = s_->time_next;
  s_->ssw_last_step = reached_end(s_->time_next, t_end_) ? 1 : 0;
  if (trapezoidal()) {
    s_->find_trns_constants();
    derivative_sensitivities();
    cp_func_to_old(r_.ebeu, r_.gbeu);
  }
  return solve_step();
}

void period::on_failure(step_failure f, int stepred) {
  switch (f) {
    case step_failure::fixed_step:
      if (s_->flag_solution) write_solution(r_.ebeu, r_.dbeu, r_.gbeu, r_.xbeu, s_, fl_);
      std::cout << "solve_ssw_1: N-R iterations did not converge." << '\n'
                << "  iter_trns=" << s_->iter_trns << '\n'
                << "  time=" << s_->time << '\n';
      halt_lines({"  Halting..."});
    case step_failure::at_delt_min:
      halt_lines(
          {"solve_ssw_1: no convergence even with", "  the smallest time step.", "  Halting..."});
    case step_failure::too_many_reductions:
      break;
  }
  std::cout << "solve_ssw_1: iter_stepred has exceeded" << '\n'
            << "  itmax_stepred." << '\n'
            << "  iter_stepred=" << stepred << '\n'
            << "  itmax_stepred=" << s_->itmax_stepred << '\n';
  halt_lines({"  Halting..."});
}

void period::build_ssw_mat() {
  const int n = mat_->n_ssw_state;
  for (int l = 0; l < n; l++)
    for (int m = 0; m < n; m++)
      mat_->ssw_mat[static_cast<size_t>(l)][m] =
          (l == m ? 1.0 : 0.0) - mat_->ssw_sens[mat_->ssw_state_col[l] + mat_->ssw_sens_offs[m]];
  // A free period: the pinned state's column is the period's, d x(T) / dT.
  if (s_->flag_ssw_known_period == 0)
    for (int l = 0; l < n; l++)
      mat_->ssw_mat[static_cast<size_t>(l)][s_->ssw_pin] = -mat_->ssw_dxdt[l];
}

// Returns true when the period has ended.
bool period::on_accept() {
  s_->time = s_->time_next;
  time_comp_ = next_comp_;
  const bool end = reached_end(s_->time, t_end_);
  if (!final_) {
    // The sensitivities follow the solution to the new point.
    for (int l = 0; l < mat_->n_ssw_state; l++) solve_linear_ssw(l, s_, fl_, mat_);
    if (end) build_ssw_mat();
  } else {
    s_->time_out = s_->time;
    write_trns(5, r_);
  }
  if (end) fl_->init_flags();
  return end;
}

void period::next_step() {
  keep_start();
  ctl_.next_step(s_->step_control(), t_end_);
}

void period::begin_pass(int i) {
  s_->iter_trns_cur = s_->iter_trns_anlg = s_->iter_trns = s_->iter_point = i;
  fl_->iter = i;
  progress(i);
  if (i > 0 && cct_->flag_modulo_g) gbce_modulo(r_.gbeu, r_.ebeu, mat_, s_, cct_);
}

void period::run() {
  start();
  start_point();
  if (trapezoidal()) {
    // The function values at t_start: the first history level.
    fl_->trns_first = T;
    s_->time_next = s_->time;
    s_->iter_trns_cur = 0;
    s_->find_trns_constants();
    find_functions_ssw_trns(nr_);
    fl_->trns_first = F;
  }
  if (run_passes(s_->itmax_trns, *this)) return;
  halt_steps_spent();
}

// The steps ran out before the period's end: the step, the steps one
// shooting iteration takes at the least and itmax_trns, after the
// warning.
void period::halt_steps_spent() {
  std::cout << "warning: solve_ssw_1: time_end not reached!" << '\n';
  const double h = s_->ssw_step_max();
  const double steps = s_->ssw_least_steps();
  const char* step = s_->step_control()            ? "at most delt_max = "
                     : s_->ssw_step_from_ndiv == 1 ? "period / ssw_ndiv = "
                                                   : "delt_const = ";
  std::cout << "  itmax_trns = " << s_->itmax_trns
            << " steps end at t = " << message_number(s_->time)
            << ", before t_end = " << message_number(t_end_) << ";" << '\n'
            << "  the span of " << message_number(s_->ssw_period) << " takes at least "
            << message_number(steps) << " steps of " << step << message_number(h)
            << (steps > s_->itmax_trns ? "." : ",") << '\n';
  // Within itmax_trns, the steps cut at break times or after failed
  // solves are what the count lacks.
  if (!(steps > s_->itmax_trns))
    std::cout << "  and more where steps are cut (break times, failed steps)." << '\n';
  halt_run();
}

// The solution at the ends of the last two periods, for the per-entry test.
newton_vectors period_ends(mat_class* m) {
  return {m->n_svec,      m->svec_flag.data(),     m->svec_ssw_old.data(),
          m->svec.data(), m->tol_spice_ssw.data(), m->delx_abs_ssw.data()};
}

void write_ssw_mat(const mat_class* m) {
  const int n = m->n_ssw_state;
  std::cout << "solve_ssw: ssw_mat is" << '\n';
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      std::cout << "  i=" << i << "  j=" << j
                << "  ssw_mat=" << m->ssw_mat[static_cast<size_t>(i)][j] << '\n';
  for (int i = 0; i < n; i++) std::cout << "  i=" << i << " rhs_ssw=" << m->rhs_ssw[i] << '\n';
}

// Newton's method on the period map r(x) = x(T) - x. Assembly integrates
// one period from the iterate ssw_x and forms I - S and rhs_ssw; the test
// reads that point, before a step is made, so that a converged iteration
// changes neither the states nor a free period; the step is the dense
// solve, damped as the section asks.
class shooting : public newton_skeleton {
 public:
  explicit shooting(analysis_context& c)
      : newton_skeleton("solve_ssw", true),
        c_(c),
        r_(c.results()),
        s_(r_.solve),
        cct_(c.ac.cct),
        m_(c.ac.mat),
        cf_(c.cf) {}

 private:
  analysis_context& c_;
  const result_records& r_;
  solve_class* s_;
  cct_class* cct_;
  mat_class* m_;
  const circuit_file* cf_;
  double rhs_norm_ = 0;
  // The rhs test passed in some iteration: it stays passed for the section.
  bool rhs_ok_ = false;
  bool converged_ = false;

  bool free_period() const { return s_->flag_ssw_known_period == 0; }

  void begin(int k) override { s_->ssw_iter_newton = k; }
  void assemble() override {
    const int n = m_->n_ssw_state;
    ssw_begin_period(m_);
    if (free_period()) s_->ssw_pin_prev = s_->ssw_pin;
    solve_ssw_1(false, c_);
    double sum = 0.0;
    for (int j = 0; j < n; j++) {
      m_->ssw_x[j] = m_->svec[m_->ssw_state_col[j]];
      m_->rhs_ssw[j] = m_->ssw_x[j] - m_->ssw_x_start[j];
      sum += m_->rhs_ssw[j] * m_->rhs_ssw[j];
    }
    rhs_norm_ = std::sqrt(sum / n);
    std::cout << "solve_ssw: ssw_iter_newton=" << s_->ssw_iter_newton
              << ", rhs_ssw_norm=" << rhs_norm_ << '\n';
    if (s_->flag_ssw_chk_spice) ssw_compute_norm_spice(m_, s_);
    if (cf_->flag_ssw) write_ssw_mat(m_);
  }
  void check() override { converged_ = shooting_converged(); }
  bool norm_too_large() const override { return false; }
  bool converged() const override { return converged_; }
  // ssw_delx from (I - S) ssw_delx = rhs_ssw.
  void solve(int) override {
    std::vector<double*> a = m_->ssw_mat.row_pointers(), w = m_->ssw_mat_w.row_pointers();
    // Rows and columns both stand for the states.
    const dense_column_names names = [this](int s) { return ssw_state_label(r_, cct_, *m_, s); };
    mat_solve(m_->n_ssw_state, a.data(), w.data(), m_->rhs_ssw.data(), m_->ssw_delx.data(),
              m_->ssw_piv_col.data(), m_->ssw_piv_row.data(), m_->ssw_piv_done.data(), names);
  }
  // The factor the step of iteration k is scaled by.
  double damping(int k) const {
    return s_->flag_ssw_dmp && k >= 0 && k <= s_->ssw_dmp_newt_max ? s_->ssw_dmp_k : 1.0;
  }
  bool control_step(int k) override {
    if (damping(k) != 1.0)
      for (int j = 0; j < m_->n_ssw_state; j++) m_->ssw_delx[j] *= damping(k);
    return true;
  }
  void update() override;
  // The states come from a period's integration, which halts on a value
  // that is not a number; the map itself has nothing to unpack.
  const char* non_finite() const override { return nullptr; }
  void unpack() override {}
  void keep_iterate() override {
    if (s_->flag_ssw_chk_spice)
      std::copy(m_->svec.begin(), m_->svec.begin() + m_->n_svec, m_->svec_ssw_old.begin());
  }

  bool shooting_converged();
};

// The rhs and SPICE tests of a shooting iteration.
bool shooting::shooting_converged() {
  const bool rhs2 = s_->flag_ssw_chk_rhs2 == 1, spice = s_->flag_ssw_chk_spice == 1;
  if (!rhs2 && !spice) return true;
  const bool rhs_pass = rhs2 && s_->ssw_norm > rhs_norm_;
  if (rhs_pass) rhs_ok_ = true;
  if (!spice) return rhs_pass;
  if (s_->ssw_iter_newton == 0) return false;
  bool large = false;
  if (spice_failure(period_ends(m_), s_->newton, large) >= 0) {
    if (large) halt_lines({"solve_ssw: spice norm too large. Halting..."});
    return false;
  }
  // A damped step moves the period's end by its share of what the full step
  // moves it: a small factor makes any start look settled. The full step's
  // change must pass too (the change made alone tells a diverging norm:
  // divided by a tiny factor, the rounding of the ends would look large).
  const double c = std::fabs(damping(s_->ssw_iter_newton - 1));
  if (c != 1.0) {
    for (int i = 0; i < m_->n_svec; i++) m_->delx_abs_ssw[i] /= c;
    if (spice_failure(period_ends(m_), s_->newton, large) >= 0) return false;
  }
  return rhs_ok_ || !rhs2;
}

void shooting::update() {
  const int n = m_->n_ssw_state;
  if (!free_period()) {
    for (int j = 0; j < n; j++) m_->ssw_x[j] = m_->ssw_x_start[j] + m_->ssw_delx[j];
    return;
  }
  // A free period: the pinned state's entry of the step is the period's.
  const int p = s_->ssw_pin;
  for (int j = 0; j < n; j++)
    if (j != p) m_->ssw_x[j] = m_->ssw_x_start[j] + m_->ssw_delx[j];
  s_->ssw_period += m_->ssw_delx[p];
  if (5.0 * s_->delt > s_->ssw_period) {
    std::cout << "solve_ssw: period too small." << '\n' << "  period=" << s_->ssw_period << '\n';
    halt_run();
  }
  // The pin keeps its start value while it stays on the same state.
  m_->ssw_x[p] = s_->ssw_iter_newton > 0 && p == s_->ssw_pin_prev ? m_->ssw_x_start[p]
                                                                  : m_->svec[m_->ssw_state_col[p]];
}

}  // namespace

void ssw_warning() {
  std::cout << "solve_ssw: convergence not reached." << '\n' << "  This is a warning only." << '\n';
}

void ssw_compute_norm_spice(mat_class* mat, solve_class* solve) {
  spice_tolerances("ssw_compute_norm_spice", period_ends(mat), solve->newton);
}

void ssw_begin_period(mat_class* mat) {
  mat->ssw_x_start = mat->ssw_x;
  std::fill(mat->ssw_sens.begin(), mat->ssw_sens.end(), 0.0);
  for (int j = 0; j < mat->n_ssw_state; j++) {
    mat->ssw_sens_offs[j] = j * mat->n_svec;
    mat->svec[mat->ssw_state_col[j]] = mat->ssw_x[j];
    mat->ssw_sens[mat->ssw_sens_offs[j] + mat->ssw_state_col[j]] = 1.0;
  }
}

void solve_ssw_1(bool final, analysis_context& c) {
  period(final, c).run();
}

bool solve_ssw(analysis_context& c) {
  const result_records& r = c.results();
  cct_class* cct = c.ac.cct;
  mat_class* mat = c.ac.mat;
  solve_class* s = r.solve;
  const int n = mat->n_ssw_state;
  if (n == 0) halt_lines({"solve_ssw: n_statevar = 0?!", "   Halting..."});
  const bool free_period = s->flag_ssw_known_period == 0;
  if (free_period && n < 2)
    halt_lines({"solve_ssw: n_statevar < 2", "   is not allowed when period is not known.",
                "   Halting..."});
  check_lmttstep(r.ebes, r.gbes, r.ebeu, r.gbeu, cct);
  for (int j = 0; j < n; j++) mat->ssw_x[j] = mat->svec[mat->ssw_state_col[j]];
  const bool done = shooting(c).iterate(s->ssw_itmax_newton);
  // The count of the iterations made, as the lines below print it.
  if (!done) s->ssw_iter_newton = std::max(s->ssw_itmax_newton, 0);
  if (!done) ssw_warning();
  // The output windows that end with the section's period follow a free
  // one, so that the result files hold the whole period found.
  if (free_period)
    for (int b = 0; b < s->n_out; b++)
      if (s->out_tend_section[b] == 1)
        s->out_tend[b] = r.flags->t_start + s->ssw_period + s->time_epsilon;
  std::cout << "solve_ssw: calling solve_ssw_1 for one more trns step" << '\n';
  solve_ssw_1(true, c);
  std::cout << "solve_ssw ends, slv->ssw_iter_newton=" << s->ssw_iter_newton << '\n';
  return done;
}
