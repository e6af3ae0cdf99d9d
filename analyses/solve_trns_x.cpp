#include "solve_trns_x.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "cct_class.h"
#include "flags_class.h"
#include "halt.h"
#include "parm_exchange.h"
#include "solve_class.h"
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
      : r_(r), x_(x_of(r, cct, mat)), s_(r.solve), fl_(r.flags) {}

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

  bool matrix() const { return fl_->x_matrix == 1; }
  // The algebraic x system: one substitution when every Jacobian is
  // constant, else Newton.
  void solve_algebraic();
  void derivatives(int stage);
  void evaluate(int group);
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

void x_stepper::xbe_rk4() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  x_save_step_base(r_.xbeu);
  fl_->time_x = t;
  derivatives(1);
  update_rk4_1(1, h / 2, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = t + h / 2;
  consistency();
  derivatives(2);
  update_rk4_1(2, h / 2, r_.xbes, r_.xbeu, fl_);
  consistency();
  derivatives(3);
  update_rk4_1(3, h, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = t + h;
  consistency();
  derivatives(4);
  update_rk4_1(4, h / 6, r_.xbes, r_.xbeu, fl_);
  consistency();
}

void x_stepper::xbe_meuler() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  x_save_step_base(r_.xbeu);
  fl_->time_x = t;
  derivatives(1);
  update_meuler_1(1, h, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = t + h;
  consistency();
  derivatives(2);
  update_meuler_1(2, h / 2, r_.xbes, r_.xbeu, fl_);
  consistency();
}

void x_stepper::xbe_heun() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  x_save_step_base(r_.xbeu);
  fl_->time_x = t;
  derivatives(1);
  update_heun_1(1, h, s_, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = t + s_->heun_c * h;
  consistency();
  derivatives(2);
  update_heun_1(2, h, s_, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = t + h;
  consistency();
}

void x_stepper::xbe_rkf45_1(int part) {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  switch (part) {
    case 1:
      fl_->time_x = t;
      derivatives(1);
      for (int st = 2; st <= 6; st++) {
        update_rkf45_1(st - 1, h, s_, r_.xbes, r_.xbeu, fl_);
        fl_->time_x = t + s_->rkf45_c[st - 2] * h;
        consistency();
        derivatives(st);
      }
      break;
    case 2:
      update_rkf45_1(6, h, s_, r_.xbes, r_.xbeu, fl_);
      fl_->time_x = t;
      consistency();
      break;
    case 3:
      s_->rkf45_norm2 = 0.0;
      update_rkf45_1(7, h, s_, r_.xbes, r_.xbeu, fl_);
      s_->rkf45_norm2 = std::sqrt(s_->rkf45_norm2);
      break;
    default:
      break;
  }
}

void x_stepper::xbe_bs23_1(int part) {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  switch (part) {
    case 4: {
      fl_->time_x = t;
      derivatives(1);
      const double c[3] = {s_->bs23_c[0], s_->bs23_c[1], 1.0};
      for (int st = 2; st <= 4; st++) {
        update_bs23_1(st - 1, h, s_, r_.xbes, r_.xbeu, fl_);
        fl_->time_x = t + c[st - 2] * h;
        consistency();
        derivatives(st);
      }
      break;
    }
    case 5:
      update_bs23_1(4, h, s_, r_.xbes, r_.xbeu, fl_);
      fl_->time_x = t;
      consistency();
      break;
    case 6:
      s_->bs23_norm2 = 0.0;
      update_bs23_1(5, h, s_, r_.xbes, r_.xbeu, fl_);
      s_->bs23_norm2 = std::sqrt(s_->bs23_norm2);
      break;
    default:
      break;
  }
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

  void start();
  void preamble(int i);
  void break_cut();
  void land_on_end();
  void write_line();
  // The step just taken left the x circuit holding a value that is not a
  // number: halt before it reaches a result line.
  void check_nan(const char* name);
  [[noreturn]] void not_reached(const char* name);

 private:
  const result_records& r_;
  solve_class* s_;
  flags_class* fl_;
  dbes_class* dbes_;
  cct_class* cct_;
  x_stepper step_;
};

void x_loop::write_line() {
  write_trns_x(r_);
}

void x_loop::break_cut() {
  check_tnext1_x(step_.records());
  check_tnext2_x(r_.xbes, r_.xbeu, s_, fl_);
}

void x_loop::start() {
  for (int b = 0; b < s_->n_out; b++)
    if (s_->out_fixed[b]) s_->out_t_next[b] = s_->out_tstart[b];
  s_->time_cur_x = s_->time_out_x = fl_->t_start;
  write_line();
  s_->delta_t_x = s_->delt_const_x;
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

void x_loop::land_on_end() {
  if (s_->time_cur_x + s_->delta_t_x >= fl_->t_end)
    s_->delta_t_x = std::max(s_->delt_min_x, fl_->t_end - s_->time_cur_x + s_->time_epsilon_x);
}

// Halts when an x variable or auxiliary is a NaN at time (with or_inf, also
// when it is infinite): every later value would be one too.
void halt_on_nan(const xbeu_class* x, const char* name, double time, bool or_inf = false) {
  const auto is_nan = [or_inf](double v) { return v != v || (or_inf && std::isinf(v)); };
  const auto vr_end = x->val_vr.begin() + x->n_vr;
  const auto aux_end = x->val_aux1d.begin() + x->n_ttlaux;
  if (std::none_of(x->val_vr.begin(), vr_end, is_nan) &&
      std::none_of(x->val_aux1d.begin(), aux_end, is_nan))
    return;
  std::cout << name << ": NaN found!" << '\n'
            << "  time=" << time << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

void x_loop::check_nan(const char* name) {
  halt_on_nan(r_.xbeu, name, s_->time_cur_x);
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

// One fixed-step time loop from t_start to t_end: each step restarts from
// delt_const_x, cut only for break times and the end.
template <const fixed_method& M>
void solve_trns_x_fixed(x_loop& loop) {
  solve_class* s = loop.solve();
  flags_class* fl = loop.flags();
  cct_class* cct = loop.cct();
  x_stepper& step = loop.stepper();
  if (M.start_line) std::cout << M.name << " starts..." << '\n';
  fl->trns = T;
  loop.start();
  bool done = false;
  for (int i = 0; i < s->itmax_trns; i++) {
    loop.preamble(i);
    const double t_new = s->time_cur_x + s->delta_t_x;
    if (M.set_time) fl->time_x = t_new;
    (step.*M.step)();
    if (cct->flag_reset_x == 1) xbe_reset(step.records());
    s->time_cur_x = s->time_out_x = t_new;
    loop.check_nan(M.name);
    loop.write_line();
    if (s->time_cur_x + s->time_epsilon_x >= fl->t_end) {
      done = true;
      break;
    }
    s->delta_t_x = std::max(s->delt_min_x, s->delt_const_x);
    if (cct->flag_limit_tstep == 1) loop.break_cut();
    loop.land_on_end();
    if (cct->flag_save_history_x == 1) xbe_save_history(step.records());
  }
  if (!done) loop.not_reached(M.name);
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

// One error-controlled time loop: every attempt builds its stages on the
// step base and is accepted or rejected on its error norm; the step for
// the next attempt follows from the norm in both cases.
template <const adaptive_method& M>
void solve_trns_x_adaptive(x_loop& loop) {
  solve_class* s = loop.solve();
  flags_class* fl = loop.flags();
  cct_class* cct = loop.cct();
  x_stepper& step = loop.stepper();
  const double tol = s->*M.tolr;
  const double f_min = s->*M.fctr_min;
  const double f_max = s->*M.fctr_max;
  int& n_accept = s->*M.n_accept;
  int& n_reject = s->*M.n_reject;
  if (M.start_line) std::cout << M.name << " starts..." << '\n';
  fl->trns = T;
  n_accept = n_reject = 0;
  loop.start();
  x_save_step_base(loop.records().xbeu);
  bool done = false;
  for (int i = 0; i < s->itmax_trns; i++) {
    loop.preamble(i);
    (step.*M.attempt)(M.stages);
    // A NaN in a stage would make the norm a NaN, which no step meets.
    loop.check_nan(M.name);
    (step.*M.attempt)(M.norm);
    const double norm = s->*M.norm2;
    const double h = s->delta_t_x;
    if (norm <= tol) {
      n_accept++;
      s->time_cur_x = s->time_out_x = s->time_cur_x + h;
      (step.*M.attempt)(M.accept);
      if (cct->flag_reset_x == 1) xbe_reset(step.records());
      loop.check_nan(M.name);
      loop.write_line();
      x_save_step_base(loop.records().xbeu);
      if (s->time_cur_x + s->time_epsilon_x >= fl->t_end) {
        done = true;
        break;
      }
    } else {
      n_reject++;
      if (h == s->delt_min_x) {
        std::cout << M.name << ":" << '\n'
                  << "  tolerance not met even with" << '\n'
                  << "  the smallest time step." << '\n'
                  << "  " << M.norm_name << "=" << norm << ",  " << M.tol_name << "=" << tol << '\n'
                  << "  delta_t_x=" << h << ",  delt_min_x=" << s->delt_min_x << '\n'
                  << "  Halting..." << '\n';
        halt_run();
      }
      step.restore_step_base();
    }
    // A zero norm gives an infinite ratio: the step grows by the largest factor.
    const double f = M.factor * std::pow(tol / norm, M.power);
    double h_new;
    if (f_min > f)
      h_new = h * f_min;
    else if (f >= f_max)
      h_new = h * f_max;
    else
      h_new = h * f;
    s->delta_t_x = std::min(s->delt_max_x, h_new);
    if (s->delt_min_x > s->delta_t_x)
      s->delta_t_x = s->delt_min_x;
    else if (s->delta_t_x > s->delt_min_x && cct->flag_limit_tstep == 1)
      loop.break_cut();
    loop.land_on_end();
    if (cct->flag_save_history_x == 1) xbe_save_history(step.records());
  }
  if (!done) loop.not_reached(M.name);
  std::cout << M.name << ": " << M.accept_name << n_accept << '\n'
            << M.name << ": " << M.reject_name << n_reject << '\n';
  fl->trns = F;
  std::cout << M.name << " ends" << '\n';
}

// The error-controlled loops by their names.
constexpr void (*solve_trns_x_rkf45)(x_loop&) = &solve_trns_x_adaptive<rkf45_loop>;
constexpr void (*solve_trns_x_bs23)(x_loop&) = &solve_trns_x_adaptive<bs23_loop>;

}  // namespace

void solve_trns_x(const result_records& r, dbes_class* dbes, cct_class* cct, mat_class* mat) {
  std::cout << "solve_trns_x starts..." << '\n';
  r.flags->init_flags();
  check_lmttstep_x(r.xbes, r.xbeu, cct);
  x_loop loop(r, dbes, cct, mat);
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
  halt_on_nan(r.xbeu, "solve_trns_x_onestep", fl->time_x, true);
  fl->trns = F;
  std::cout << "solve_trns_x_onestep_feuler ends" << '\n';
}
