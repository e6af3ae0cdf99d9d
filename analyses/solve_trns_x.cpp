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

  void feuler();
  void rk4();
  void meuler();
  void heun();
  void rkf45_stages();
  void bs23_stages();
  // The rest of the x circuit brought up to date at time_x.
  void consistency();
  // The consistent start of matrix mode.
  void consistent_start();
  // The states, their _new copies and val_vr back at the step base, and the
  // circuit consistent at time_cur_x: a retry starts where the rejected
  // attempt started.
  void restore_step_base();
  // The error norm of the attempt (stage 7 of RKF45, 5 of BS23).
  double rkf45_norm();
  double bs23_norm();
  // The accepting stage, then the consistency update at time_cur_x.
  void accept_rkf45();
  void accept_bs23();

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

void x_stepper::feuler() {
  derivatives(0);
  update_feuler(s_->delta_t_x, r_.xbes, r_.xbeu, fl_);
  consistency();
}

void x_stepper::rk4() {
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

void x_stepper::meuler() {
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

void x_stepper::heun() {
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

void x_stepper::rkf45_stages() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  fl_->time_x = t;
  derivatives(1);
  for (int st = 2; st <= 6; st++) {
    update_rkf45_1(st - 1, h, s_, r_.xbes, r_.xbeu, fl_);
    fl_->time_x = t + s_->rkf45_c[st - 2] * h;
    consistency();
    derivatives(st);
  }
}

void x_stepper::bs23_stages() {
  const double t = s_->time_cur_x, h = s_->delta_t_x;
  fl_->time_x = t;
  derivatives(1);
  const double c[3] = {s_->bs23_c[0], s_->bs23_c[1], 1.0};
  for (int st = 2; st <= 4; st++) {
    update_bs23_1(st - 1, h, s_, r_.xbes, r_.xbeu, fl_);
    fl_->time_x = t + c[st - 2] * h;
    consistency();
    derivatives(st);
  }
}

double x_stepper::rkf45_norm() {
  s_->rkf45_norm2 = 0.0;
  update_rkf45_1(7, s_->delta_t_x, s_, r_.xbes, r_.xbeu, fl_);
  s_->rkf45_norm2 = std::sqrt(s_->rkf45_norm2);
  return s_->rkf45_norm2;
}

double x_stepper::bs23_norm() {
  s_->bs23_norm2 = 0.0;
  update_bs23_1(5, s_->delta_t_x, s_, r_.xbes, r_.xbeu, fl_);
  s_->bs23_norm2 = std::sqrt(s_->bs23_norm2);
  return s_->bs23_norm2;
}

void x_stepper::accept_rkf45() {
  update_rkf45_1(6, s_->delta_t_x, s_, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = s_->time_cur_x;
  consistency();
}

void x_stepper::accept_bs23() {
  update_bs23_1(4, s_->delta_t_x, s_, r_.xbes, r_.xbeu, fl_);
  fl_->time_x = s_->time_cur_x;
  consistency();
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

// The frame every explicit time loop shares.
class x_loop {
 public:
  x_loop(const result_records& r, dbes_class* dbes, cct_class* cct, mat_class* mat)
      : r_(r), s_(r.solve), fl_(r.flags), dbes_(dbes), cct_(cct), step_(r, cct, mat) {}

  void fixed(const char* name, bool start_line, bool set_time, void (x_stepper::*step)());
  void adaptive(bool rkf45);
  x_stepper& stepper() { return step_; }

 private:
  const result_records& r_;
  solve_class* s_;
  flags_class* fl_;
  dbes_class* dbes_;
  cct_class* cct_;
  x_stepper step_;

  void start();
  void preamble(int i);
  void break_cut();
  void land_on_end();
  void write_line();
  [[noreturn]] void not_reached(const char* name);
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

void x_loop::not_reached(const char* name) {
  // A result file that stops short of t_end is no success.
  std::cout << name << ":" << '\n'
            << "  warning: time_end not reached" << '\n'
            << "  in transient simulation." << '\n'
            << "  Increase itmax_trns in the method card." << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

void x_loop::fixed(const char* name, bool start_line, bool set_time, void (x_stepper::*step)()) {
  if (start_line) std::cout << name << " starts..." << '\n';
  fl_->trns = T;
  start();
  bool done = false;
  for (int i = 0; i < s_->itmax_trns; i++) {
    preamble(i);
    const double t_new = s_->time_cur_x + s_->delta_t_x;
    if (set_time) fl_->time_x = t_new;
    (step_.*step)();
    if (cct_->flag_reset_x == 1) xbe_reset(step_.records());
    s_->time_cur_x = s_->time_out_x = t_new;
    write_line();
    if (s_->time_cur_x + s_->time_epsilon_x >= fl_->t_end) {
      done = true;
      break;
    }
    s_->delta_t_x = std::max(s_->delt_min_x, s_->delt_const_x);
    if (cct_->flag_limit_tstep == 1) break_cut();
    land_on_end();
    if (cct_->flag_save_history_x == 1) xbe_save_history(step_.records());
  }
  if (!done) not_reached(name);
  fl_->trns = F;
  std::cout << name << " ends" << '\n';
}

void x_loop::adaptive(bool rkf45) {
  const char* name = rkf45 ? "solve_trns_x_rkf45" : "solve_trns_x_bs23";
  const char* norm_name = rkf45 ? "rkf45_norm2" : "bs23_norm2";
  const char* tol_name = rkf45 ? "rkf45_tolr" : "bs23_tolr";
  const double tol = rkf45 ? s_->rkf45_tolr : s_->bs23_tolr;
  const double f_min = rkf45 ? s_->rkf45_fctr_min : s_->bs23_fctr_min;
  const double f_max = rkf45 ? s_->rkf45_fctr_max : s_->bs23_fctr_max;
  int& n_accept = rkf45 ? s_->rkf45_n_accept : s_->bs23_n_accept;
  int& n_reject = rkf45 ? s_->rkf45_n_reject : s_->bs23_n_reject;
  if (rkf45) std::cout << name << " starts..." << '\n';
  fl_->trns = T;
  n_accept = n_reject = 0;
  start();
  x_save_step_base(r_.xbeu);
  bool done = false;
  for (int i = 0; i < s_->itmax_trns; i++) {
    preamble(i);
    if (rkf45)
      step_.rkf45_stages();
    else
      step_.bs23_stages();
    const double norm = rkf45 ? step_.rkf45_norm() : step_.bs23_norm();
    const double h = s_->delta_t_x;
    if (norm <= tol) {
      n_accept++;
      s_->time_cur_x = s_->time_out_x = s_->time_cur_x + h;
      if (rkf45)
        step_.accept_rkf45();
      else
        step_.accept_bs23();
      if (cct_->flag_reset_x == 1) xbe_reset(step_.records());
      write_line();
      x_save_step_base(r_.xbeu);
      if (s_->time_cur_x + s_->time_epsilon_x >= fl_->t_end) {
        done = true;
        break;
      }
    } else {
      n_reject++;
      if (h == s_->delt_min_x) {
        std::cout << name << ":" << '\n'
                  << "  tolerance not met even with" << '\n'
                  << "  the smallest time step." << '\n'
                  << "  " << norm_name << "=" << norm << ",  " << tol_name << "=" << tol << '\n'
                  << "  delta_t_x=" << h << ",  delt_min_x=" << s_->delt_min_x << '\n'
                  << "  Halting..." << '\n';
        halt_run();
      }
      step_.restore_step_base();
    }
    // A zero norm gives an infinite ratio: the step grows by the largest factor.
    const double f =
        rkf45 ? 0.87 * std::pow(tol / norm, 0.2) : 0.7937 * std::pow(tol / norm, 0.3333333);
    double h_new;
    if (f_min > f)
      h_new = h * f_min;
    else if (f >= f_max)
      h_new = h * f_max;
    else
      h_new = h * f;
    s_->delta_t_x = std::min(s_->delt_max_x, h_new);
    if (s_->delt_min_x > s_->delta_t_x)
      s_->delta_t_x = s_->delt_min_x;
    else if (s_->delta_t_x > s_->delt_min_x && cct_->flag_limit_tstep == 1)
      break_cut();
    land_on_end();
    if (cct_->flag_save_history_x == 1) xbe_save_history(step_.records());
  }
  if (!done) not_reached(name);
  std::cout << name << ": " << (rkf45 ? "rkf45_n_accept=" : "bs23_n_accept=") << n_accept << '\n'
            << name << ": " << (rkf45 ? "rkf45_n_reject=" : "bs23_n_reject=") << n_reject << '\n';
  fl_->trns = F;
  std::cout << name << " ends" << '\n';
}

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
    loop.fixed("solve_trns_x_feuler", true, true, &x_stepper::feuler);
  else if (s->flag_RK4 == 1)
    loop.fixed("solve_trns_x_rk4", true, false, &x_stepper::rk4);
  else if (s->flag_RKF45 == 1)
    loop.adaptive(true);
  else if (s->flag_BS23 == 1)
    loop.adaptive(false);
  else if (s->flag_modified_euler == 1)
    loop.fixed("solve_trns_x_meuler", true, false, &x_stepper::meuler);
  else if (s->flag_Heun == 1)
    loop.fixed("solve_trns_x_heun", false, false, &x_stepper::heun);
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
    step.feuler();
  else if (s->flag_RK4 == 1)
    step.rk4();
  else if (s->flag_modified_euler == 1)
    step.meuler();
  else if (s->flag_Heun == 1)
    step.heun();
  fl->trns = F;
  std::cout << "solve_trns_x_onestep_feuler ends" << '\n';
}
