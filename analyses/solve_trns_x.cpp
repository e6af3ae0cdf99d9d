#include "solve_trns_x.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "analysis_context.h"
#include "cct_class.h"
#include "flags_class.h"
#include "halt.h"
#include "numbers.h"
#include "parm_exchange.h"
#include "solve_class.h"
#include "step_controller.h"
#include "vectors.h"
#include "x_breaks.h"
#include "x_circuit.h"
#include "x_kernels.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// The one-step routines and what they share: the derivative evaluation of
// a stage, the consistency update after a state update, the step base.
class x_stepper {
 public:
  x_stepper(const result_records& r, cct_class* cct, mat_class* mat)
      : r_(r), x_(x_of(r, cct, mat)), s_(r.solve), fl_(r.flags), tab_(selected_table(r.solve)) {}

  const x_records& records() const { return x_; }

  // One step of length delta_t_x from time_cur_x.
  void xbe_feuler();
  void xbe_rk4();
  void xbe_meuler();
  void xbe_heun();
  // An RKF45 attempt: part 1 its six stages, part 2 the accepted
  // (fourth-order) state and the consistency update at time_cur_x, part 3
  // the error norm into rkf45_norm2; any other part does nothing.
  void xbe_rkf45_1(int part);
  // A BS23 attempt: part 4 its four stages, part 5 the accepted
  // (second-order) state, part 6 the error norm into bs23_norm2.
  void xbe_bs23_1(int part);
  // The rest of the x circuit brought up to date at time_x.
  void consistency();
  // The consistent start of matrix mode.
  void consistent_start();
  // The states, their _new copies and val_vr back at the step base, and the
  // circuit consistent at time_cur_x: a retry starts where the rejected
  // attempt started.
  void restore_step_base();

 private:
  const result_records& r_;
  const x_records x_;
  solve_class* s_;
  flags_class* fl_;
  // The table of the section's method, built once for the whole loop.
  const rk_table tab_;

  static rk_table selected_table(const solve_class* s) {
    if (s->flag_RK4 == 1) return rk4_table();
    if (s->flag_RKF45 == 1) return rkf45_table(s);
    if (s->flag_BS23 == 1) return bs23_table(s);
    if (s->flag_modified_euler == 1) return meuler_table();
    if (s->flag_Heun == 1) return heun_table(s);
    return rk_table{};
  }

  bool matrix() const { return fl_->x_matrix == 1; }
  // The algebraic x system: one substitution when every Jacobian is
  // constant, else Newton.
  void solve_algebraic();
  void derivatives(int stage);
  void evaluate(int group);
  // The stages of a table from the step base at time_cur_x: the slopes
  // k1 .. k(stages), the circuit consistent at each stage's node.
  void rk_stages(const rk_table& m);
  // The solution row of a table; the circuit consistent at time.
  void rk_solution(const rk_table& m, double time);
  // The error row of a table: the root of its sum of squares into norm2.
  void rk_error(const rk_table& m, double& norm2);
};

void x_stepper::evaluate(int group) {
  xbe_evaluate(group, x_);
}

void x_stepper::solve_algebraic() {
  if (s_->x_method_linear == 1)
    x_solve_linear(x_);
  else
    x_solve_newton(x_);
}

void x_stepper::derivatives(int stage) {
  evaluate(1);
  if (stage > 0) x_copy_slopes(stage, r_.xbeu, fl_);
}

void x_stepper::consistency() {
  if (matrix()) {
    solve_algebraic();
    return;
  }
  evaluate(4);
  evaluate(2);
  evaluate(3);
}

void x_stepper::consistent_start() {
  if (!matrix()) return;
  solve_algebraic();
  xbeu_class* x = r_.xbeu;
  std::copy(x->val_vr1d.begin(), x->val_vr1d.end(), x->val_vr1d_new.begin());
  xbce_form_arrays2_all(r_.xbes, x);
}

void x_stepper::xbe_feuler() {
  derivatives(0);
  update_feuler(s_->delta_t_x, r_.xbes, r_.xbeu, fl_);
  consistency();
}

void x_stepper::rk_stages(const rk_table& m) {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  fl_->time_x = t;
  derivatives(1);
  for (int st = 2; st <= m.stages; st++) {
    update_rk_row(m.who, m.who_matrix, m.a[st - 2], h, r_.xbes, r_.xbeu, fl_);
    fl_->time_x = t + m.c[st - 2] * h;
    consistency();
    derivatives(st);
  }
}

void x_stepper::rk_solution(const rk_table& m, double time) {
  update_rk_row(m.who, m.who_matrix, m.b, s_->delta_t_x, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = time;
  consistency();
}

void x_stepper::rk_error(const rk_table& m, double& norm2) {
  norm2 = 0.0;
  update_rk_error(m.e, s_->delta_t_x, &norm2, r_.xbes, r_.xbeu, fl_);
  norm2 = std::sqrt(norm2);
}

void x_stepper::xbe_rk4() {
  x_save_step_base(r_.xbeu);
  rk_stages(tab_);
  // The solution row keeps its own order of terms, (k2 + k3) 2 + k1 + k4
  // times h/6, which no row of weights summed from the left reproduces.
  update_rk4_1(4, s_->delta_t_x / 6, r_.xbes, r_.xbeu, fl_);
  consistency();
}

void x_stepper::xbe_meuler() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  x_save_step_base(r_.xbeu);
  rk_stages(tab_);
  rk_solution(tab_, t + h);
}

void x_stepper::xbe_heun() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  x_save_step_base(r_.xbeu);
  rk_stages(tab_);
  rk_solution(tab_, t + h);
}

void x_stepper::xbe_rkf45_1(int part) {
  if (part == 1) rk_stages(tab_);
  if (part == 2) rk_solution(tab_, s_->time_cur_x);
  if (part == 3) rk_error(tab_, s_->rkf45_norm2);
}

void x_stepper::xbe_bs23_1(int part) {
  if (part == 4) rk_stages(tab_);
  if (part == 5) rk_solution(tab_, s_->time_cur_x);
  if (part == 6) rk_error(tab_, s_->bs23_norm2);
}

void x_stepper::restore_step_base() {
  xbeu_class* x = r_.xbeu;
  x->val_vr1d = x->val_vr1d_start;
  x->val_aux1d = x->val_aux1d_start;
  if (matrix()) {
    x->val_vr1d_new = x->val_vr1d;
    x->val_aux1d_new = x->val_aux1d;
  }
  if (matrix())
    xbce_form_arrays2_all(r_.xbes, x);
  else
    for (int i = 0; i < x->n; i++) xbe_scatter_outputs(i, x_);
  fl_->time_x = s_->time_cur_x;
  consistency();
}

// The frame every explicit time loop shares: start point, per-step
// preamble, break-time cut, landing on t_end, the itmax_trns halt.
class x_loop {
 public:
  x_loop(const result_records& r, dbes_class* dbes, cct_class* cct, mat_class* mat)
      : r_(r), s_(r.solve), fl_(r.flags), dbes_(dbes), cct_(cct), step_(r, cct, mat) {}

  x_stepper& stepper() { return step_; }
  const result_records& records() const { return r_; }
  solve_class* solve() const { return s_; }
  flags_class* flags() const { return fl_; }
  cct_class* cct() const { return cct_; }

  // The first line, at t_start, once its values are finite (the loop
  // named name halts otherwise).
  void start(const char* name);
  void preamble(int i);
  void break_cut();
  void land_on_end();
  // Ends the run of the loop named name when the present step, as the step
  // control chose it, is not resolved at the present time.
  void require_resolved(const char* name) const;
  // The end of every next-step choice: the step lands on t_end, and the
  // blocks that keep a history save it.
  void end_step();
  void write_line();
  // The end of a step h from time_cur_x, and the step taken: time_cur_x
  // stays the exact sum of its steps rounded once (time_after), but a step
  // that reaches t_end ends on it (end_on_t_end).
  double step_end(double h) const {
    double comp = comp_;
    return end_on_t_end(s_->time_cur_x, time_after(s_->time_cur_x, h, comp), fl_->t_end,
                        s_->time_epsilon_x);
  }
  void take_step(double h) {
    const double t = time_after(s_->time_cur_x, h, comp_);
    const double end = end_on_t_end(s_->time_cur_x, t, fl_->t_end, s_->time_epsilon_x);
    if (end != t) comp_ = 0.0;
    s_->time_cur_x = s_->time_out_x = end;
  }
  // Whether the step just taken ends the run (loop_at_end).
  bool reached_end() const;
  // The step just taken left the x circuit holding a value that is not a
  // number or is infinite: halt, naming which, before it reaches a result
  // line.
  void check_finite(const char* name);
  [[noreturn]] void not_reached(const char* name);

 private:
  const result_records& r_;
  solve_class* s_;
  flags_class* fl_;
  dbes_class* dbes_;
  cct_class* cct_;
  x_stepper step_;
  double comp_ = 0;  // the rounding of the sums that reached time_cur_x
};

void x_loop::write_line() {
  write_trns_x(r_);
}

void x_loop::break_cut() {
  check_tnext1_x(step_.records());
  check_tnext2_x(r_.xbes, r_.xbeu, s_, fl_);
}

void x_loop::start(const char* name) {
  for (int b = 0; b < s_->n_out; b++)
    if (s_->out_fixed[b]) s_->out_t_next[b] = s_->out_tstart[b];
  s_->time_cur_x = s_->time_out_x = fl_->t_start;
  comp_ = 0;
  check_finite(name);
  write_line();
  s_->delta_t_x = s_->delt_const_x;
  require_resolved(name);
  s_->iter_wrt = 0;
  fl_->iter_x = -1;
  if (cct_->flag_limit_tstep == 1) {
    std::fill(r_.xbeu->t_nextbreak.begin(), r_.xbeu->t_nextbreak.end(), fl_->t_end);
    xbe_find_nextbreak(step_.records());
    break_cut();
  }
  // A first step past t_end would end the loop with no line after the
  // start point: it lands on t_end as every later step does.
  land_on_end();
}

void x_loop::preamble(int i) {
  s_->iter_trns = s_->iter_trns_x = i;
  fl_->iter_x = i;
  if (cct_->n_setrparm_g != 0 || cct_->n_setrparm_x != 0) set_rparm_2(r_, dbes_, cct_);
  if (cct_->n_getrparm_g != 0 || cct_->n_getrparm_x != 0) get_rparm_2(r_, cct_);
  write_iter_x(s_);
  if (cct_->flag_modulo_x == 1) xbce_modulo(r_.xbeu, cct_);
}

// The last step lands on t_end; reached_end judges the end.
void x_loop::land_on_end() {
  const double h = s_->delta_t_x;
  s_->delta_t_x = ::land_on_end(s_->time_cur_x, h, fl_->t_end, s_->delt_min_x, s_->time_epsilon_x);
  // The step landed on t_end spans what is left of the exact sum of the
  // steps, which lies comp_ short of time_cur_x.
  if (s_->delta_t_x != h && !reached_end()) s_->delta_t_x += comp_;
}

void x_loop::require_resolved(const char* name) const {
  require_resolved_step(name, s_->time_cur_x, s_->delta_t_x, x_step_keywords, s_->delt_const_x,
                        s_->delt_max_x, s_->delt_min_x);
}

// The end test of every loop (loop_at_end): a point that close to t_end is
// set on it, where a sliver of a step on to it would write a second line.
bool x_loop::reached_end() const {
  return loop_at_end(s_->time_cur_x, fl_->t_end, s_->time_epsilon_x);
}

void x_loop::end_step() {
  land_on_end();
  if (cct_->flag_save_history_x == 1) xbe_save_history(step_.records());
}

void x_loop::check_finite(const char* name) {
  halt_on_non_finite(r_.xbeu, name, s_->time_cur_x);
}

void x_loop::not_reached(const char* name) {
  // A result file that stops short of t_end is no success.
  std::cout << name << ":" << '\n'
            << "  warning: time_end not reached" << '\n'
            << "  in transient simulation." << '\n'
            << "  Increase itmax_trns in the method card." << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

// What the hooks of every time loop (run_passes) reach through the loop,
// and the pass's start.
class x_hooks {
 public:
  explicit x_hooks(x_loop& loop)
      : loop_(loop), s_(loop.solve()), fl_(loop.flags()), cct_(loop.cct()), step_(loop.stepper()) {}

  void begin_pass(int i) { loop_.preamble(i); }

 protected:
  x_loop& loop_;
  solve_class* s_;
  flags_class* fl_;
  cct_class* cct_;
  x_stepper& step_;
};

// What sets the four fixed-step loops apart.
struct fixed_method {
  const char* name;           // the loop's name in its messages
  bool start_line;            // Heun's loop prints none
  bool set_time;              // forward Euler evaluates its slopes at the step's end
  void (x_stepper::*step)();  // the one-step routine
};

const fixed_method feuler_loop = {"solve_trns_x_feuler", true, true, &x_stepper::xbe_feuler};
const fixed_method rk4_loop = {"solve_trns_x_rk4", true, false, &x_stepper::xbe_rk4};
const fixed_method meuler_loop = {"solve_trns_x_meuler", true, false, &x_stepper::xbe_meuler};
const fixed_method heun_loop = {"solve_trns_x_heun", false, false, &x_stepper::xbe_heun};

// The hooks of a fixed-step time loop (run_passes): each step restarts
// from delt_const_x, cut only for break times and the end.
template <const fixed_method& M>
class fixed_steps : public x_hooks {
 public:
  explicit fixed_steps(x_loop& loop) : x_hooks(loop) {}

  step_outcome attempt(int) {
    t_new_ = loop_.step_end(s_->delta_t_x);
    if (M.set_time) fl_->time_x = t_new_;
    (step_.*M.step)();
    return step_outcome::accepted;
  }
  bool on_accept() {
    if (cct_->flag_reset_x == 1) xbe_reset(step_.records());
    loop_.take_step(s_->delta_t_x);
    loop_.check_finite(M.name);
    loop_.write_line();
    return loop_.reached_end();
  }
  void on_reject() {}
  void next_step() {
    s_->delta_t_x = std::max(s_->delt_min_x, s_->delt_const_x);
    if (cct_->flag_limit_tstep == 1) loop_.break_cut();
    loop_.end_step();
  }

 private:
  double t_new_ = 0;
};

// One fixed-step time loop from t_start to t_end.
template <const fixed_method& M>
void solve_trns_x_fixed(x_loop& loop) {
  flags_class* fl = loop.flags();
  if (M.start_line) std::cout << M.name << " starts..." << '\n';
  fl->trns = T;
  loop.start(M.name);
  fixed_steps<M> steps(loop);
  if (!run_passes(loop.solve()->itmax_trns, steps)) loop.not_reached(M.name);
  fl->trns = F;
  std::cout << M.name << " ends" << '\n';
}

// The fixed-step loops by their names.
constexpr void (*solve_trns_x_feuler)(x_loop&) = &solve_trns_x_fixed<feuler_loop>;
constexpr void (*solve_trns_x_rk4)(x_loop&) = &solve_trns_x_fixed<rk4_loop>;
constexpr void (*solve_trns_x_meuler)(x_loop&) = &solve_trns_x_fixed<meuler_loop>;
constexpr void (*solve_trns_x_heun)(x_loop&) = &solve_trns_x_fixed<heun_loop>;

// What sets the two error-controlled loops apart.
struct adaptive_method {
  const char* name;  // the loop's name in its messages
  bool start_line;   // BS23's loop prints none
  void (x_stepper::*attempt)(int part);
  int stages, accept, norm;    // the parts of the attempt routine
  double solve_class::*norm2;  // the error norm of the attempt
  double solve_class::*tolr;
  double solve_class::*fctr_min;
  double solve_class::*fctr_max;
  int solve_class::*n_accept;
  int solve_class::*n_reject;
  const char* norm_name;  // names in the messages
  const char* tol_name;
  const char* accept_name;
  const char* reject_name;
  double factor;  // the step factor is factor * (tol / norm)^power
  double power;
};

const adaptive_method rkf45_loop = {"solve_trns_x_rkf45",
                                    true,
                                    &x_stepper::xbe_rkf45_1,
                                    1,
                                    2,
                                    3,
                                    &solve_class::rkf45_norm2,
                                    &solve_class::rkf45_tolr,
                                    &solve_class::rkf45_fctr_min,
                                    &solve_class::rkf45_fctr_max,
                                    &solve_class::rkf45_n_accept,
                                    &solve_class::rkf45_n_reject,
                                    "rkf45_norm2",
                                    "rkf45_tolr",
                                    "rkf45_n_accept=",
                                    "rkf45_n_reject=",
                                    0.87,
                                    0.2};
// The exponent as the decimal written, not 1/3.
const adaptive_method bs23_loop = {"solve_trns_x_bs23",
                                   false,
                                   &x_stepper::xbe_bs23_1,
                                   4,
                                   5,
                                   6,
                                   &solve_class::bs23_norm2,
                                   &solve_class::bs23_tolr,
                                   &solve_class::bs23_fctr_min,
                                   &solve_class::bs23_fctr_max,
                                   &solve_class::bs23_n_accept,
                                   &solve_class::bs23_n_reject,
                                   "bs23_norm2",
                                   "bs23_tolr",
                                   "bs23_n_accept=",
                                   "bs23_n_reject=",
                                   0.7937,
                                   0.3333333};

// The hooks of an error-controlled time loop (run_passes): every attempt
// builds its stages on the step base and is accepted or rejected on its
// error norm; the step for the next attempt follows from the norm in both
// cases.
template <const adaptive_method& M>
class adaptive_steps : public x_hooks {
 public:
  explicit adaptive_steps(x_loop& loop)
      : x_hooks(loop), tol_(s_->*M.tolr), f_min_(s_->*M.fctr_min), f_max_(s_->*M.fctr_max) {}

  step_outcome attempt(int) {
    (step_.*M.attempt)(M.stages);
    // A NaN in a stage would make the norm a NaN, which no step meets.
    loop_.check_finite(M.name);
    (step_.*M.attempt)(M.norm);
    norm_ = s_->*M.norm2;
    h_ = s_->delta_t_x;
    return norm_ <= tol_ ? step_outcome::accepted : step_outcome::rejected;
  }
  bool on_accept() {
    (s_->*M.n_accept)++;
    loop_.take_step(h_);
    (step_.*M.attempt)(M.accept);
    if (cct_->flag_reset_x == 1) xbe_reset(step_.records());
    loop_.check_finite(M.name);
    loop_.write_line();
    x_save_step_base(loop_.records().xbeu);
    return loop_.reached_end();
  }
  void on_reject() {
    (s_->*M.n_reject)++;
    // The smallest step at this time is delt_min_x, or, where that would
    // reach t_end, the step cut to land on t_end. A rejected step that is
    // no longer cannot shrink: raised to delt_min_x it would be cut back to
    // the same landing, and the loop would retry it until itmax_trns.
    const double h_min = ::land_on_end(s_->time_cur_x, s_->delt_min_x, fl_->t_end, s_->delt_min_x,
                                       s_->time_epsilon_x);
    if (h_ == s_->delt_min_x || h_ <= h_min) {
      std::cout << M.name << ":" << '\n'
                << "  tolerance not met even with" << '\n'
                << "  the smallest time step." << '\n'
                << "  " << M.norm_name << "=" << norm_ << ",  " << M.tol_name << "=" << tol_ << '\n'
                << "  delta_t_x=" << h_ << ",  delt_min_x=" << s_->delt_min_x << '\n'
                << "  Halting..." << '\n';
      // A delt_min_x that itself reaches t_end is the landing too.
      if (h_ != s_->delt_min_x ||
          loop_at_end(s_->time_cur_x + s_->delt_min_x, fl_->t_end, s_->time_epsilon_x))
        landing_note();
      halt_run();
    }
    step_.restore_step_base();
  }
  void next_step() {
    // A zero norm gives an infinite ratio: the step grows by the largest factor.
    const double f = M.factor * std::pow(tol_ / norm_, M.power);
    double h_new;
    if (f_min_ > f)
      h_new = h_ * f_min_;
    else if (f >= f_max_)
      h_new = h_ * f_max_;
    else
      h_new = h_ * f;
    s_->delta_t_x = std::min(s_->delt_max_x, h_new);
    if (s_->delt_min_x > s_->delta_t_x) s_->delta_t_x = s_->delt_min_x;
    loop_.require_resolved(M.name);
    if (s_->delta_t_x > s_->delt_min_x && cct_->flag_limit_tstep == 1) loop_.break_cut();
    loop_.end_step();
  }

 private:
  const double tol_, f_min_, f_max_;

  // Why a last step cut to land on t_end halts, and the keyword that sets
  // delt_min_x: delt_const_x unless the card gives delt_min_x itself.
  void landing_note() const {
    std::cout << "  The last step, cut to end on t_end, cannot shrink:" << '\n'
              << "  a step of delt_min_x would reach t_end as well." << '\n';
    if (s_->given_delt_min_x == 1)
      std::cout << "  Reduce delt_min_x in the method card." << '\n';
    else
      std::cout << "  Reduce delt_const_x = " << s_->delt_const_x << " in the method card:" << '\n'
                << "  delt_min_x is 2e-4 x delt_const_x." << '\n';
  }
  double norm_ = 0, h_ = 0;  // of the last attempt
};

// One error-controlled time loop from t_start to t_end.
template <const adaptive_method& M>
void solve_trns_x_adaptive(x_loop& loop) {
  solve_class* s = loop.solve();
  flags_class* fl = loop.flags();
  int& n_accept = s->*M.n_accept;
  int& n_reject = s->*M.n_reject;
  if (M.start_line) std::cout << M.name << " starts..." << '\n';
  fl->trns = T;
  n_accept = n_reject = 0;
  loop.start(M.name);
  x_save_step_base(loop.records().xbeu);
  adaptive_steps<M> steps(loop);
  if (!run_passes(s->itmax_trns, steps)) loop.not_reached(M.name);
  std::cout << M.name << ": " << M.accept_name << n_accept << '\n'
            << M.name << ": " << M.reject_name << n_reject << '\n';
  fl->trns = F;
  std::cout << M.name << " ends" << '\n';
}

// The error-controlled loops by their names.
constexpr void (*solve_trns_x_rkf45)(x_loop&) = &solve_trns_x_adaptive<rkf45_loop>;
constexpr void (*solve_trns_x_bs23)(x_loop&) = &solve_trns_x_adaptive<bs23_loop>;

}  // namespace

void halt_on_non_finite(const xbeu_class* x, const char* name, double time) {
  const char* kind = non_finite_found(x->n_vr, x->val_vr.data());
  if (kind == nullptr || std::strcmp(kind, "NaN") != 0) {
    const char* aux = non_finite_found(x->n_ttlaux, x->val_aux1d.data());
    if (aux != nullptr) kind = aux;
  }
  if (kind != nullptr) halt_non_finite_at(name, kind, time);
}

void halt_non_finite_at(const char* name, const char* kind, double time) {
  std::cout << non_finite_report(name, kind) << "  time=" << time << '\n' << "  Halting..." << '\n';
  halt_run();
}

void solve_trns_x(analysis_context& c) {
  const result_records& r = c.results();
  cct_class* cct = c.ac.cct;
  std::cout << "solve_trns_x starts..." << '\n';
  r.flags->init_flags();
  check_lmttstep_x(r.xbes, r.xbeu, cct);
  x_loop loop(r, c.dbes, cct, c.ac.mat);
  solve_class* s = r.solve;
  // The consistent start is the first step of the x system: it orders and
  // factors.
  s->iter_trns = s->iter_trns_x = 0;
  loop.stepper().consistent_start();
  if (s->flag_forward_euler == 1)
    solve_trns_x_feuler(loop);
  else if (s->flag_RK4 == 1)
    solve_trns_x_rk4(loop);
  else if (s->flag_RKF45 == 1)
    solve_trns_x_rkf45(loop);
  else if (s->flag_BS23 == 1)
    solve_trns_x_bs23(loop);
  else if (s->flag_modified_euler == 1)
    solve_trns_x_meuler(loop);
  else if (s->flag_Heun == 1)
    solve_trns_x_heun(loop);
  r.flags->init_flags();
  std::cout << "solve_trns_x ends" << '\n';
}

void solve_trns_x_onestep(const result_records& r, cct_class* cct, mat_class* mat) {
  solve_class* s = r.solve;
  flags_class* fl = r.flags;
  std::cout << "solve_trns_x_onestep_feuler starts..." << '\n';
  fl->trns = T;
  if (s->iter_trns_cur != 0 && cct->flag_modulo_x == 1) xbce_modulo(r.xbeu, cct);
  fl->time_x = s->time_next_x;
  x_stepper step(r, cct, mat);
  if (s->flag_forward_euler == 1)
    step.xbe_feuler();
  else if (s->flag_RK4 == 1)
    step.xbe_rk4();
  else if (s->flag_modified_euler == 1)
    step.xbe_meuler();
  else if (s->flag_Heun == 1)
    step.xbe_heun();
  // An infinite x value handed to the network becomes a NaN there, in a
  // solve that can name neither the time nor the x step.
  halt_on_non_finite(r.xbeu, "solve_trns_x_onestep", fl->time_x);
  fl->trns = F;
  std::cout << "solve_trns_x_onestep_feuler ends" << '\n';
}
