// The transient time loop: start point, step kinds, the attempts of the
// integration methods, acceptance, the next step size and digital events.
#include "solve_trns.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>

#include "break_times.h"
#include "analysis_context.h"
#include "cct_class.h"
#include "dbeu_class.h"
#include "dc_analysis.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "newton_trns.h"
#include "numbers.h"
#include "parm_exchange.h"
#include "solve_class.h"
#include "solvec.h"
#include "solve_trns_x.h"
#include "step_controller.h"
#include "x_coupling.h"
#include "dbe_events.h"
#include "eelu_class.h"
#include "section_messages.h"
#include "solution_file.h"
#include "switching_report.h"
#include "trns_terms.h"

void cp_func_to_old(ebeu_class* e, gbeu_class* g, bool e_functions) {
  if (e != nullptr) {
    if (e_functions) e->f1d_hist1 = e->f;
    e->cur_nd_hist1 = e->cur_nd;
  }
  if (g != nullptr) g->f1d_hist1 = g->f;
}

void cp_func_to_old_1(ebeu_class* e, gbeu_class* g) {
  if (e != nullptr) {
    e->f1d_hist2 = e->f1d_hist1;
    e->cur_nd_hist2 = e->cur_nd_hist1;
  }
  if (g != nullptr) g->f1d_hist2 = g->f1d_hist1;
}

void cp_func_to_old_x2(ebeu_class* e, gbeu_class* g) {
  if (e != nullptr) {
    e->f = e->f1d_hist2;
    e->cur_nd = e->cur_nd_hist2;
  }
  if (g != nullptr) g->f = g->f1d_hist2;
}

namespace {

// The attempts of one TR-BDF2 step so far, for the messages of a step
// that cannot be taken.
struct trbdf2_counts {
  int attempts = 0;
  int rejects = 0;
  int n_bdf2 = 0;
};

class time_loop {
 public:
  explicit time_loop(analysis_context& c)
      : r_(c.results()),
        nr_(c.newton()),
        s_(r_.solve),
        fl_(r_.flags),
        dbes_(c.dbes),
        cct_(c.ac.cct),
        mat_(c.ac.mat),
        ctl_(r_, cct_, mat_, "solve_trns") {}

  void run();

  // The hooks of the passes (run_passes).
  void begin_pass(int iter);
  step_outcome attempt(int iter);
  bool on_accept();
  void on_reject() {}
  void next_step();

  // The hooks of the attempts of a step (step_controller::attempts).
  bool attempt();
  void on_failure(step_failure f, int stepred);
  void restore() { restore_from_hist1(); }

 private:
  const result_records& r_;
  const newton_records nr_;  // the Newton view, with the section's stamps
  solve_class* s_;
  flags_class* fl_;
  dbes_class* dbes_;
  cct_class* cct_;
  mat_class* mat_;
  step_controller ctl_;
  // The control levels that flip within the present step, for the report
  // of a step that does not converge.
  switching_levels switching_;
  double t_far_ = 0;
  double event_time_ = 0;  // time of the earliest pending digital event, s
  // The next analog step follows a digital change from the point at its
  // time: backward Euler, which takes nothing from before the change.
  bool restart_ = false;
  // Where the points meet the events (points_at_events): the time each
  // digital node a converter reads last changed, t_far_ for none.
  std::vector<double> dac_changes_;
  int x_steps_ = 0;  // x steps of the section so far (x-mixed circuits)
  // A least step that fails TR-BDF2's error test ends the run, naming a
  // tolerance that lets it pass. What the first such step needs says
  // nothing of the switching instants after it (a diode turning off
  // mid-step needs more than the clock edge where the least step first
  // failed), so the run goes on to t_end, writing nothing, with every
  // least step taken, and the halt names what the worst of them needed.
  // Should anything else halt the run on the way, the halt's note says so.
  struct unresolved_error_step {
    bool on = false;
    double time = 0, h = 0;  // the first least step that failed
    double passing = 0;      // the largest tolerance_passing met so far
  } probe_;
  std::unique_ptr<halt_note_later> probe_note_;
  std::string probe_report() const {
    return unresolved_error_step_report("solve_trns", probe_.time, probe_.h, "trbdf2_tolr",
                                        s_->trbdf2_tolr, probe_.passing);
  }
  static std::string probe_note(const void* loop) {
    const std::string r = static_cast<const time_loop*>(loop)->probe_report();
    return r.substr(0, r.size() - 1);
  }
  // The section's first step is backward Euler (see start_point).
  bool be_start_ = false;
  // Rounding of the summed step times (time_after): the loop time stays
  // the exact sum of its steps rounded once. It belongs to the time
  // time_comp_at_; a time set otherwise (a digital event) starts afresh.
  double time_comp_ = 0, time_comp_at_ = 0, next_comp_ = 0;
  // The end of a step of length h from the present time (on t_end where
  // it reaches it: end_on_t_end).
  double step_end(double h) {
    next_comp_ = s_->time == time_comp_at_ ? time_comp_ : 0.0;
    const double t = time_after(s_->time, h, next_comp_);
    const double end = end_on_t_end(s_->time, t, fl_->t_end, s_->time_epsilon);
    if (end != t) next_comp_ = 0.0;
    return end;
  }

  // Whether a loop time t has reached t_end (loop_at_end). The card's
  // time_epsilon in it stays for the runs from 0 that end on it:
  // reached_end alone, with check_tnext2's break on t_end, moved the last
  // lines of PWM runs from 0.
  bool at_end(double t) const { return loop_at_end(t, fl_->t_end, s_->time_epsilon); }

  bool has_e() const { return r_.ebeu != nullptr && r_.ebeu->n > 0; }
  bool has_d() const { return r_.dbeu != nullptr && r_.dbeu->n > 0; }
  bool mixed() const { return cct_->flag_mixed_ad == 1; }
  bool pure_dgtl() const { return cct_->flag_pure_dgtl == 1; }
  bool trbdf2() const { return s_->flag_trbdf2 == 1; }
  // Whether the analog points meet a digital change at its own time (see
  // step_to_event). Not where a block writes at a fixed interval: a line
  // due the same time as a change would be written at the point on it,
  // before the change, where the run from 0 writes the point after it.
  bool points_at_events() const {
    return cct_->flag_dac && s_->delt_min_asked > 0 && s_->delt_min_asked < s_->delt_min &&
           s_->flag_fixed_interval == 0;
  }

  void start();
  void mark_digital_nodes();
  void start_point();
  void check_start_values();
  void functions_at_present();
  bool analog_step_due();
  bool step_to_event(double d);
  void analog_step();
  void attempts_trbdf2();
  bool trbdf2_stage_tr(double h, const trbdf2_counts& n);
  bool trbdf2_stage_bdf2(double h, trbdf2_counts& n);
  void trbdf2_reduce(double h);
  [[noreturn]] void trbdf2_no_convergence(const char* stage, const char* count_name, int count,
                                          const trbdf2_counts& n);
  bool trbdf2_accepted(double h);
  bool digital_event();
  void follow_dac(double te);
  void check_dac_pulses(double te);
  void restart_at(double te);
  void progress(int iter);
  bool x_step_due();
  bool step_changed() const;
  void x_step();
  void first_x_time();
  void finish();
  void write_point(int kind) {
    if (!probe_.on) write_trns(kind, r_);
  }
  bool probe_step(double h, double asked, double least);
  void end_probe() {
    if (!probe_.on) return;
    probe_note_.reset();
    halt_run(probe_report());
  }

  // Copies between the solution and local-variable levels.
  void svec_copy(std::vector<double>& to, const std::vector<double>& from) {
    std::copy(from.begin(), from.begin() + mat_->n_svec, to.begin());
  }
  void restore_from_hist1() {
    svec_copy(mat_->svec, mat_->svec_hist1);
    if (has_e()) r_.ebeu->locv1d = r_.ebeu->locv1d_hist1;
  }
  void restore_from_hist2() {
    svec_copy(mat_->svec_hist1, mat_->svec_hist2);
    svec_copy(mat_->svec, mat_->svec_hist2);
    if (has_e()) {
      r_.ebeu->locv1d_hist1 = r_.ebeu->locv1d_hist2;
      r_.ebeu->locv1d = r_.ebeu->locv1d_hist2;
    }
  }
  void solve_step(bool& converged, bool start_values = false);
  [[noreturn]] void halt_lines(std::initializer_list<const char*> lines) {
    for (const char* l : lines) std::cout << l << '\n';
    halt_run();
  }
  void newton_failed_fallback();
};

void time_loop::mark_digital_nodes() {
  if (!has_d()) return;
  dbeu_class* d = r_.dbeu;
  for (int n = 0; n < d->n_nd; n++) {
    d->stbl_nd[n] = d->val_nd[n] != 2 ? 1 : 0;
    if (d->stbl_nd[n]) d->lvl_nd[n] = d->val_nd[n] == 1 ? 1 : 0;
  }
}

void time_loop::start() {
  fl_->init_flags();
  t_far_ = 2.0 * fl_->t_end - fl_->t_start;
  if (cct_->n_adc > 0) assign_dbeu_anlg(cct_, r_.dbeu, r_.ebeu);
  mark_digital_nodes();
  if (cct_->flag_x_mixed) {
    // The x blocks and the rest start from each other's initial values.
    if (cct_->n_gxc > 0) assign_xbeu_gvr(r_.xbeu, r_.gbeu, cct_);
    if (cct_->n_xec > 0) assign_ebeu_xvr(r_.ebeu, r_.xbeu, cct_);
    if (cct_->n_xgc > 0) assign_gbeu_xvr(r_.gbeu, r_.xbeu, cct_);
  }
  if (cct_->flag_anlg) {
    s_->use_trz = s_->flag_trapezoidal == 1 || s_->flag_trapezoidal_auto == 1 ? 1 : 0;
    s_->use_be = s_->flag_back_euler == 1 || s_->flag_back_euler_auto == 1 ? 1 : 0;
    s_->flag_auto = s_->flag_trapezoidal_auto == 1 || s_->flag_back_euler_auto == 1 ? 1 : 0;
    s_->use_bdf2 = 0;
    if (trbdf2()) {
      const double g = s_->trbdf2_gamma;
      s_->use_trz = 1;
      s_->trbdf2_c = (-3.0 * g * g + 4.0 * g - 2.0) / (12.0 * (2.0 - g));
    }
    s_->use_gear2_fixed = s_->use_gear2_var = 0;
  }
  check_lmttstep(r_.ebes, r_.gbes, r_.ebeu, r_.gbeu, cct_);
  if (cct_->flag_limit_tstep && s_->flag_gear2_fixed)
    halt_lines({"solve_trns: cannot use gear2 when", "  step size may be limited",
                "  by the elements. Halting..."});
}

void time_loop::functions_at_present() {
  find_functions_trns(nr_);
}

// The first line, at t_start, is written only from finite values: the
// first step would halt on a NaN or an infinite one after the line had
// taken it.
void time_loop::check_start_values() {
  const double t = fl_->t_start;
  if (cct_->flag_anlg)
    if (const char* kind = svec_non_finite(mat_)) halt_non_finite_at("solve_trns", kind, t);
  if (cct_->flag_x_mixed) halt_on_non_finite(r_.xbeu, "solve_trns", t);
}

void time_loop::start_point() {
  for (int b = 0; b < s_->n_out; b++)
    if (s_->out_fixed[b]) s_->out_t_next[b] = s_->out_tstart[b];
  s_->time = s_->time_out = fl_->t_start;
  check_start_values();
  if (cct_->flag_anlg) write_trns(5, r_);
  if (cct_->flag_dgtl) write_trns(4, r_);
  if (!pure_dgtl()) {
    ctl_.start_step(fl_->t_end);
    // A delt_const longer than the whole run would step past t_end at once
    // and leave nothing but the start in the results.
    ctl_.land(fl_->t_end);
    svec_copy(mat_->svec_hist1, mat_->svec);
    if (has_e()) r_.ebeu->locv1d_hist1 = r_.ebeu->locv1d;
    // The trapezoidal rule (also the first stage of TR-BDF2) takes the
    // derivatives at the start from the node currents there. A section that
    // does not continue a solved point (no previous section, no solution
    // file) has none: its capacitor currents are stale or 0, which would
    // bend the whole run. Its first step is backward Euler, which needs no
    // start derivative and leaves consistent node currents behind.
    be_start_ = s_->use_trz == 1 && s_->use_be == 0 && s_->initial_sol_previous != 1 &&
                s_->initial_sol_file != 1;
    if (s_->use_trz) {
      // The trapezoidal rule needs the function values at the start.
      fl_->trns_first = T;
      s_->time_next = s_->time;
      fl_->time = s_->time;
      s_->find_trns_constants();
      functions_at_present();
      fl_->trns_first = F;
    }
  }
  s_->iter_trns_anlg = s_->iter_trns_dgtl = s_->iter_trns_cur = -1;
  s_->delt_prev = s_->delt;
  s_->iter_wrt = 0;
  s_->time_cur_x = fl_->t_start;
  first_x_time();
  if (mixed()) {
    s_->time_anlg = s_->time_dgtl = fl_->t_start;
    s_->time_next_anlg = fl_->t_start + s_->delt;
    mark_digital_nodes();
  }
}

void time_loop::progress(int iter) {
  if (iter == 0) {
    std::cout << "Transient simulation starts..." << '\n';
    if (s_->flag_write_time)
      std::cout << "iter_trns=" << iter << " time=" << s_->time << '\n';
    else
      std::cout << "i=" << iter << '\n';
    s_->iter_wrt = 1;
  } else if (s_->iter_wrt == s_->n_wrtiterno) {
    if (s_->flag_write_time)
      std::cout << "iter_trns_1=" << iter << ", time=" << s_->time << '\n';
    else
      std::cout << "i=" << iter << '\n';
    s_->iter_wrt = 1;
  } else {
    s_->iter_wrt++;
  }
}

// Earliest pending digital event into event_time_, at the time it was
// scheduled for (which events are due there is dbe_process's same-time
// test); returns true when the present step is analog.
bool time_loop::analog_step_due() {
  if (!has_d()) return true;
  double d = t_far_;
  for (int i = 0; i < r_.dbeu->n; i++)
    if (!r_.dbeu->stable[i]) d = std::min(d, r_.dbeu->tschdl_abs[i]);
  // An event that has reached t_end lies after the run, as its lines do.
  if (reached_end(d, fl_->t_end)) d = t_far_;
  s_->time_next_dgtl = event_time_ = d;
  if (pure_dgtl()) return false;
  if (points_at_events()) return step_to_event(d);
  // An event the same time as the analog step comes after it.
  if (d >= s_->time_next_anlg || same_time(d, s_->time_next_anlg)) return true;
  // The analog step ends half a minimum step before the event; a step
  // shorter than the least step is not taken, and the event comes first.
  const double cut = d - s_->time - 0.5 * s_->delt_min;
  if (s_->delt_min < d - s_->time && cut >= least_step(s_->time, d)) {
    s_->delt = cut;
    ctl_.mark_cut();
    return true;
  }
  return false;
}

// Where delt_min was raised to the least step, an analog point half of it
// before a change and one after it would move the change by a quarter of
// it (the trapezoidal rule averages the levels over the step across it)
// and a pulse of a few least steps would lose its points. The analog step
// ends on the event itself instead: cut to it, or stretched to it where
// it lies less than a least step beyond the step (the step after would be
// too short to take). An event within a least step of the last analog
// point has that point for its own; the step after the change restarts
// (restart_at). Without a raise, delt_min lies far below the step and the
// points around a change stay as they were.
bool time_loop::step_to_event(double d) {
  const double next = s_->time_next_anlg;
  if (d > next && d - next >= least_step(next, d)) return true;
  const double from = mixed() ? s_->time_anlg : s_->time;
  if (same_time(d, from) || d - from < least_step(from, d)) return false;
  // A step that ends the same time as the change ends on it too: after a
  // change the points lie delt_min_asked behind the grid, which can be
  // less than the same time, and a point there would come after a change
  // it has not taken.
  if (next == d) return true;
  s_->delt = d - from;
  ctl_.mark_cut();
  return true;
}

// With start_values, a linear step keeps the start values
// find_functions_trns_start left to it.
void time_loop::solve_step(bool& converged, bool start_values) {
  converged = true;
  if (s_->method_linear) {
    solve_linear_trns(nr_, start_values);
  } else if (s_->method_newton) {
    converged = solve_newton_trns(nr_, &switching_);
  }
}

void time_loop::newton_failed_fallback() {
  if (!s_->flag_gmin_step) halt_lines({"  Halting..."});
  // Should gmin stepping fail as well, its halt names the blocks that kept
  // the Newton iteration from converging.
  const std::string blocks = switching_.report(r_);
  std::cout << "  calling gmin_step_trns_1..." << '\n';
  gmin_step_trns_1(nr_, blocks);
}

// One attempt of the present step at size delt; true when its solve
// converged.
bool time_loop::attempt() {
  s_->time_next = step_end(s_->delt);
  fl_->time = s_->time_next;
  // A linear step's solve keeps the start values of the stateless
  // instances itself, from its pass at the same point.
  const bool start_values = s_->use_trz && s_->method_linear;
  if (s_->use_trz) {
    const bool all_kept = start_values && find_functions_trns_start(nr_);
    cp_func_to_old(r_.ebeu, r_.gbeu, !all_kept);
  }
  s_->find_trns_constants();
  if (s_->method_newton && s_->iter_trns_anlg == 0 && s_->initial_sol_initialize &&
      s_->flag_gmin_step && s_->flag_gmin_init)
    gmin_step_trns_1(nr_);
  bool converged = true;
  solve_step(converged, start_values);
  return converged;
}

// A failed step falls back to gmin stepping when the section allows it:
// the step is then taken as gmin stepping leaves it, or, after too many
// reductions, the reduction goes on from there.
void time_loop::on_failure(step_failure f, int stepred) {
  switch (f) {
    case step_failure::fixed_step:
      if (s_->flag_solution) write_solution(r_.ebeu, r_.dbeu, r_.gbeu, r_.xbeu, s_, fl_);
      std::cout << "solve_trns: N-R iterations did not converge." << '\n'
                << "  iter_trns_anlg=" << s_->iter_trns_anlg << '\n'
                << std::scientific << std::setprecision(6) << "  time (4)=" << s_->time << '\n';
      if (!s_->flag_gmin_step) std::cout << switching_.report(r_);
      break;
    case step_failure::at_delt_min:
      std::cout << "solve_trns: no convergence even with" << '\n'
                << "  the smallest time step." << '\n'
                << "iter_trns_1=" << s_->iter_trns << ", time (3)=" << s_->time << '\n';
      if (!s_->flag_gmin_step) std::cout << switching_.report(r_);
      break;
    case step_failure::too_many_reductions:
      std::cout << "solve_trns: iter_stepred has exceeded" << '\n'
                << "  itmax_stepred." << '\n'
                << "  iter_stepred=" << stepred << '\n'
                << "  itmax_stepred=" << s_->itmax_stepred << '\n';
      break;
  }
  newton_failed_fallback();
}

// A tolerance of TR-BDF2 that lets a step of least pass where a step h
// (no longer) has just failed with the estimate t that set delt_new (as
// trzbdf2_1 rejects a step, from trns_terms.h's two constants): twice
// what the failed estimate needs (the next edges of a run may need more
// than this one), scaled to least as a smooth error would grow (as the
// cube of the step), rounded up to one digit.
double tolerance_passing(const solve_class* s, double h, double least) {
  const double t = std::pow(s->delt_new / (trbdf2_reject_factor * h), 1.0 / trbdf2_step_exponent);
  const double needed = s->trbdf2_tolr * t * std::pow(std::max(1.0, least / h), 3.0);
  if (!std::isfinite(needed) || needed <= 0) return 0;
  const double unit = std::pow(10.0, std::floor(std::log10(needed)));
  return std::ceil(needed / unit) * unit;
}

// One step of TR-BDF2: attempts until a step passes the error test, each a
// trapezoidal stage and a BDF2 stage, a failed solve reducing the step.
void time_loop::attempts_trbdf2() {
  trbdf2_counts n;
  for (;;) {
    if (++n.attempts > s_->itmax_trbdf2) {
      std::cout << "solve_trns: iter_trbdf2 has exceeded itmax_trbdf2" << '\n'
                << "  iter_trbdf2=" << n.attempts << '\n'
                << "  itmax_trbdf2=" << s_->itmax_trbdf2 << '\n'
                << "  number_reject=" << n.rejects << '\n'
                << "  time_given=" << fl_->time << '\n';
      halt_lines({"  Halting..."});
    }
    const double h = s_->delt;
    if (!trbdf2_stage_tr(h, n)) continue;
    if (!trbdf2_stage_bdf2(h, n)) continue;
    if (trbdf2_accepted(h)) return;
    n.rejects++;
  }
}

// The trapezoidal stage to t + gamma h; false when its solve failed (the
// step reduced, the start restored).
bool time_loop::trbdf2_stage_tr(double h, const trbdf2_counts& n) {
  s_->delt = h * s_->trbdf2_gamma;
  s_->time_next = s_->time + s_->delt;
  fl_->time = s_->time_next;
  s_->use_trz = 1;
  s_->use_be = (be_start_ && s_->iter_trns_anlg == 0) || restart_ ? 1 : 0;
  s_->use_bdf2 = 0;
  cp_func_to_old(r_.ebeu, r_.gbeu);
  s_->find_trns_constants();
  bool converged = true;
  solve_step(converged);
  if (s_->method_linear) functions_at_present();
  if (converged) return true;
  if (s_->delt == s_->delt_min) trbdf2_no_convergence("", "iter_trbdf2", n.attempts, n);
  trbdf2_reduce(h);
  restore_from_hist1();
  return false;
}

// The BDF2 stage to t + h over the start and the trapezoidal point; false
// when its solve failed (the step reduced, the start restored).
bool time_loop::trbdf2_stage_bdf2(double h, trbdf2_counts& n) {
  svec_copy(mat_->svec_hist2, mat_->svec_hist1);
  svec_copy(mat_->svec_hist1, mat_->svec);
  if (has_e()) {
    r_.ebeu->locv1d_hist2 = r_.ebeu->locv1d_hist1;
    r_.ebeu->locv1d_hist1 = r_.ebeu->locv1d;
  }
  cp_func_to_old_1(r_.ebeu, r_.gbeu);
  cp_func_to_old(r_.ebeu, r_.gbeu);
  s_->use_trz = 0;
  s_->use_be = 0;  // a backward Euler start covers the first stage only
  s_->use_bdf2 = 1;
  s_->time_next = step_end(h);
  fl_->time = s_->time_next;
  s_->delt = h;
  s_->find_trns_constants();
  n.n_bdf2++;
  bool converged = true;
  solve_step(converged);
  if (s_->method_linear) functions_at_present();
  if (converged) return true;
  if (h == s_->delt_min) trbdf2_no_convergence(" (in bdf2)", "iter_bdf2", n.n_bdf2, n);
  trbdf2_reduce(h);
  restore_from_hist2();
  return false;
}

// A stage's solve failed: the step is reduced by fctr_stepred, no further
// than delt_min, and must still be one the times resolve.
void time_loop::trbdf2_reduce(double h) {
  s_->delt = std::max(s_->delt_min, h * s_->fctr_stepred);
  ctl_.error_control_step(false);
  ctl_.require_resolved();
}

void time_loop::trbdf2_no_convergence(const char* stage, const char* count_name, int count,
                                      const trbdf2_counts& n) {
  std::cout << "solve_trns: no convergence" << stage << " even with" << '\n'
            << "  the smallest time step." << '\n'
            << "  iter_tr=" << n.attempts << '\n'
            << "  " << count_name << "=" << count << '\n'
            << "  number_reject=" << n.rejects << '\n'
            << "  iter_trns_1=" << s_->iter_trns << '\n';
  halt_lines({"  Halting..."});
}

// The error test of a step whose two stages converged: true when it
// passes, with the next step from the estimate; otherwise the step to try
// again is set and the start restored.
bool time_loop::trbdf2_accepted(double h) {
  trzbdf2_1(r_.ebes, r_.ebeu, r_.gbeu, s_, mat_);
  s_->delt = std::min(s_->delt_max, std::max(s_->delt_min, s_->delt_new));
  // Below twice the step and delt_max, the error estimate set the step.
  ctl_.error_control_step(s_->delt_new < 2.0 * h && s_->delt < s_->delt_max);
  if (s_->flag_accept) {
    // A step no longer than one that passed the error test passes it too:
    // the least step stands for a shorter one the estimate asks for (a
    // delt_max below the least step is named by the step control).
    const double least = least_step_from(s_->time_next);
    if (h >= least && least <= s_->delt_max) s_->delt = std::max(s_->delt, least);
    return true;
  }
  // A step stretched onto a break that fails is tried again at the length
  // the step control chose, as the run from 0 tries it. Retries scaled
  // from the stretched step come out longer than the run from 0's; where
  // the step holds a switching instant the estimate grows with the step
  // itself, not its cube, so a longer retry fails again and the run takes
  // more points, at other times, than from 0.
  const double chosen = ctl_.chosen_length(h);
  if (chosen < h) s_->delt = chosen;
  // A rejected step longer than the least step is tried again at the
  // least step; only a least step that fails asks for steps the times
  // cannot resolve.
  const double least = least_step_from(s_->time);
  if (h > least) s_->delt = std::max(s_->delt, least);
  // A step that cannot shrink (the least step, or a delt_min raised to
  // it) would be tried again as it failed: the step asked for is the
  // estimate's own.
  const double asked = s_->delt < h ? s_->delt : std::min(s_->delt, s_->delt_new);
  // probe_step takes every asked step the times cannot resolve; any
  // other is resolved and needs no test here.
  if (probe_step(h, asked, least)) return true;
  ctl_.require_resolved();
  restore_from_hist2();
  cp_func_to_old_x2(r_.ebeu, r_.gbeu);
  dcmp_solvec(r_.ebes, r_.ebeu, r_.gbeu, mat_, cct_, s_);
  return false;
}

// A rejected step that cannot shrink to what the estimate asks (asked, a
// step the times do not resolve) is taken as it is while the run measures
// the tolerance its least steps need (probe_); true when it is taken.
bool time_loop::probe_step(double h, double asked, double least) {
  if (asked >= least_step(s_->time, s_->time + asked)) return false;
  if (!probe_.on) {
    probe_ = {true, s_->time, asked, 0.0};
    probe_note_ = std::make_unique<halt_note_later>(probe_note, this);
  }
  probe_.passing = std::max(probe_.passing, tolerance_passing(s_, h, least));
  s_->delt = std::max(s_->delt, least_step_from(s_->time_next));
  return true;
}

// One explicit step of the x blocks of an x-mixed circuit, on the control
// values of the last accepted point; its results reach the electrical and
// control inputs before the implicit step.
void time_loop::x_step() {
  std::cout << "solve_trns: slv->time_next_x = " << s_->time_next_x << '\n';
  if (cct_->n_gxc > 0) assign_xbeu_gvr(r_.xbeu, r_.gbeu, cct_);
  // x models and the x system read the number of the x step, counted from
  // 0 in the section: the first x step orders and factors the x system.
  fl_->iter_x = s_->iter_trns_x = x_steps_++;
  solve_trns_x_onestep(r_, cct_, mat_);
  if (cct_->n_xec > 0) assign_ebeu_xvr(r_.ebeu, r_.xbeu, cct_);
  if (cct_->n_xgc > 0) assign_gbeu_xvr(r_.gbeu, r_.xbeu, cct_);
  s_->time_cur_x = s_->time_next_x;
  s_->delta_t_x = s_->delt_const_x;
  // The grid of the x steps, each time rounded once.
  s_->time_next_x = fl_->t_start + (x_steps_ + 1) * s_->delt_const_x;
}

// The first x step. The x steps keep delt_const_x, and one that would pass
// t_end is not taken; but a delt_const_x longer than the whole run would
// leave the x blocks at their start values to t_end: that one step is cut
// to end on t_end. time_epsilon is the card's landing offset here: a step
// that ends no further past t_end than the last step aims is kept whole.
void time_loop::first_x_time() {
  const double run = fl_->t_end - fl_->t_start;
  s_->delta_t_x = s_->delt_const_x > run + s_->time_epsilon ? run : s_->delt_const_x;
  s_->time_next_x = fl_->t_start + s_->delta_t_x;
}

// Whether the present step reaches the next time of the x grid.
bool time_loop::x_step_due() {
  double comp = s_->time == time_comp_at_ ? time_comp_ : 0.0;
  const double t = time_after(s_->time, s_->delt, comp);
  return t >= s_->time_next_x || same_time(t, s_->time_next_x);
}

// Whether the present step differs from the one before by more than the
// rounding of the times where it lies; the last step, cut to land on
// t_end, is no change.
bool time_loop::step_changed() const {
  const double from = mixed() ? s_->time_anlg : s_->time;
  const double end = from + s_->delt;
  return !same_time(end, from + s_->delt_prev) && !reached_end(end, fl_->t_end);
}

void time_loop::analog_step() {
  if (cct_->flag_x_mixed && x_step_due()) x_step();
  if (s_->iter_trns_cur != 0 && cct_->flag_modulo_g) gbce_modulo(r_.gbeu, r_.ebeu, mat_, s_, cct_);
  if (s_->flag_gear2 || s_->flag_gear2_fixed) s_->delt_old = s_->delt_prev;
  if (s_->flag_gear2_fixed && step_changed())
    halt_lines({"solve_trns:", "   cannot use gear2 when step", "   size may be changed"});
  if (mixed()) s_->time = s_->time_anlg;
  s_->delt_prev = s_->delt;
  s_->iter_trns_cur = ++s_->iter_trns_anlg;
  const bool gear2 = s_->flag_gear2 == 1 || s_->flag_gear2_fixed == 1;
  if (be_start_) s_->use_be = s_->iter_trns_anlg == 0 ? 1 : 0;
  if (s_->iter_trns_anlg == 0) {
    fl_->trns_first = T;
    if (gear2) {
      // Gear-2 needs two points back: its first step is backward Euler.
      s_->use_be = 1;
      s_->use_gear2_fixed = s_->use_gear2_var = 0;
    }
  } else {
    fl_->trns_first = F;
    if (gear2) {
      // A fixed-step run's last step, landed on t_end, is of another
      // length: the equal-step coefficients would integrate it as a whole
      // step, and the point would hold the solution a step's difference
      // past t_end. It takes the coefficients of its own length.
      const bool other_length = s_->flag_gear2_fixed == 1 && s_->delt != s_->delt_old;
      s_->use_gear2_fixed = s_->flag_gear2_fixed == 1 && !other_length ? 1 : 0;
      s_->use_gear2_var = s_->flag_gear2 == 1 || other_length ? 1 : 0;
      s_->use_be = 0;
    }
  }
  if (restart_) s_->use_be = 1;
  if (trbdf2())
    attempts_trbdf2();
  else
    ctl_.attempts(*this);
  if (restart_) {
    restart_ = false;
    s_->use_be = s_->flag_back_euler == 1 || s_->flag_back_euler_auto == 1 ? 1 : 0;
  }
}

// Returns true when the run has reached its end.
bool time_loop::on_accept() {
  if ((s_->flag_gear2 || s_->flag_gear2_fixed) && !trbdf2()) {
    svec_copy(mat_->svec_hist2, mat_->svec_hist1);
    if (has_e()) r_.ebeu->locv1d_hist2 = r_.ebeu->locv1d_hist1;
  }
  s_->time = s_->time_next;
  time_comp_ = next_comp_;
  time_comp_at_ = s_->time;
  if (mixed()) s_->time_anlg = s_->time;
  s_->time_out = s_->time;
  write_point(5);
  if (!cct_->flag_dgtl && at_end(s_->time)) {
    end_probe();
    fl_->init_flags();
    return true;
  }
  svec_copy(mat_->svec_hist1, mat_->svec);
  if (has_e()) r_.ebeu->locv1d_hist1 = r_.ebeu->locv1d;
  return false;
}

void time_loop::next_step() {
  ctl_.next_step(s_->step_control(), fl_->t_end);
  if (mixed()) {
    s_->time_next_anlg = s_->time + s_->delt;
    if (cct_->flag_adc) dbe_schedule_anlg(dbes_, r_.ebeu, r_.dbeu, cct_, fl_, r_.dp, r_.math_cnst);
  }
}

// Returns false when a purely digital run has reached its end.
bool time_loop::digital_event() {
  s_->iter_trns_cur = ++s_->iter_trns_dgtl;
  fl_->trns_first = s_->iter_trns_dgtl == 0 ? T : F;
  const double te = event_time_;
  s_->time_next = s_->time_out = te;
  write_point(mixed() && s_->flag_fixed_interval ? 7 : 4);
  if (pure_dgtl() && reached_end(te, fl_->t_end)) {
    s_->time = s_->time_out = fl_->t_end;
    return false;
  }
  fl_->time = te;
  if (cct_->n_adc > 0) assign_dbeu_anlg(cct_, r_.dbeu, r_.ebeu);
  dbe_process(dbes_, r_.dbeu, s_->time_next, fl_, r_.dp, r_.math_cnst);
  if (cct_->flag_dac && points_at_events()) check_dac_pulses(te);
  write_point(4);
  dbe_schedule(dbes_, r_.dbeu, fl_, r_.dp, r_.math_cnst);
  s_->time = te;
  if (mixed()) s_->time_dgtl = te;
  if (cct_->flag_dac) follow_dac(te);
  return true;
}

// The analog solution follows a digital change after one minimum step:
// the analog step is cut to end at te + delt_min, or a least step after
// the last analog point where that lies the same time as te or after it
// (no step goes back in time or is shorter than the least step).
void time_loop::follow_dac(double te) {
  if (points_at_events()) return restart_at(te);
  const double e = te + s_->delt_min;
  if (!(s_->time_next_anlg > e)) return;
  const double from = mixed() ? s_->time_anlg : s_->time;
  double reduced = s_->delt - (s_->time_next_anlg - e);
  double next = e;
  const double least = least_step(from, e);
  if (reduced < least) {
    reduced = least;
    next = from + least;
    if (!(s_->time_next_anlg > next)) return;
  }
  s_->delt = reduced;
  s_->time_next_anlg = next;
  ctl_.mark_cut();
}

// Where the analog point before a change lies on it (step_to_event), the
// change is followed by one backward Euler step (restart_) of the delt_min
// the circuit asked for, before its raise: that step takes nothing from
// before the change, and it solves the new levels a hair after the
// change as the run from 0 does, however few spacings of the doubles it
// spans (its formula has its own length). The steps go on from there.
void time_loop::restart_at(double te) {
  const double from = mixed() ? s_->time_anlg : s_->time;
  restart_ = true;
  s_->delt = (te - from) + s_->delt_min_asked;
  s_->time_next_anlg = te + s_->delt_min_asked;
  ctl_.mark_cut();
}

// A converter's input that changes back within a least step (and the
// step after the first change) has no analog point at the second change:
// the analog solution would lose the pulse that the run from 0 follows.
// The run ends, naming the converter and the least pulse the times there
// resolve.
void time_loop::check_dac_pulses(double te) {
  const ebeu_class* e = r_.ebeu;
  const dbeu_class* d = r_.dbeu;
  if (dac_changes_.empty()) dac_changes_.assign(d->val_nd.size(), t_far_);
  for (int i = 0; i < e->n; i++)
    for (int k = e->ip_dgtl1d[i]; k < e->ip_dgtl1d[i + 1]; k++) {
      const int n = e->dgtl1d[k];
      if (n < 0 || static_cast<size_t>(n) >= dac_changes_.size()) continue;
      if (d->val_nd[n] == d->val_nd_old[n]) continue;
      const double before = dac_changes_[n];
      const double least = least_step(before, te) + s_->delt_min_asked;
      if (before != t_far_ && !same_time(before, te) && te - before < least) {
        const std::string& name = r_.eelu->name[e->i_eelu[i]];
        std::cout << "solve_trns: the digital input of " << (name.empty() ? "a converter" : name)
                  << " changes at t = " << message_number(before) << '\n'
                  << "  and again " << message_number(te - before)
                  << " later, which no analog step there resolves:" << '\n'
                  << "  a pulse into it must last at least " << message_at_least(least)
                  << ". Halting..." << '\n';
        halt_run();
      }
      dac_changes_[n] = te;
    }
}

void time_loop::finish() {
  end_probe();
  write_trns(4, r_);
  fl_->init_flags();
}

void time_loop::begin_pass(int iter) {
  s_->iter_trns = iter;
  fl_->iter = iter;
  if (cct_->n_setrparm_g > 0 || cct_->n_setrparm_x > 0) set_rparm_2(r_, dbes_, cct_);
  if (cct_->n_getrparm_g > 0 || cct_->n_getrparm_x > 0) get_rparm_2(r_, cct_, mat_);
  if (!probe_.on) progress(iter);
}

// An analog step or a digital event, whichever comes first.
step_outcome time_loop::attempt(int) {
  if (mixed() && (reached_end(s_->time_dgtl, fl_->t_end) || at_end(s_->time_anlg))) {
    s_->time = s_->time_out = fl_->t_end;
    finish();
    return step_outcome::finished;
  }
  s_->step_anlg = analog_step_due() ? 1 : 0;
  s_->step_dgtl = 1 - s_->step_anlg;
  if (s_->step_anlg) {
    analog_step();
    return step_outcome::accepted;
  }
  if (digital_event()) return step_outcome::event;
  finish();
  return step_outcome::finished;
}

void time_loop::run() {
  start();
  start_point();
  if (run_passes(s_->itmax_trns, *this)) return;
  end_probe();
  // A result file that stops short of t_end is no success.
  std::cout << "warning: time_end not reached" << '\n'
            << "  in transient simulation." << '\n'
            << "  Increase itmax_trns in the method card." << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

void solve_trns(analysis_context& c) {
  time_loop(c).run();
}
