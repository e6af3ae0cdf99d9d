// Set-up and initial solution of an x circuit: the one-time parameters,
// the blocks' initial guesses in matrix or plain order, and the start of a
// section (solution file, initial guesses, previous section, or zero),
// packed into x_svec.
#include <algorithm>
#include <iostream>

#include "flags_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solution_file.h"
#include "solve_class.h"
#include "x_circuit.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

void zero(std::vector<double>& v) {
  std::fill(v.begin(), v.end(), 0.0);
}

}  // namespace

void one_time_parms_x(const x_records& r) {
  r.flags->init_flags();
  r.flags->one_time_parms = T;
  for (int i = 0; i < r.xbeu->n; i++) call_xbe(i, x_pass::one_time, r);
  r.flags->one_time_parms = F;
}

void clear_solvec_x(xbeu_class* xbeu) {
  std::fill(xbeu->val_vr.begin(), xbeu->val_vr.begin() + xbeu->n_vr, 0.0);
  std::fill(xbeu->val_vr1d.begin(), xbeu->val_vr1d.begin() + xbeu->n_ttlvr, 0.0);
  std::fill(xbeu->val_aux1d.begin(), xbeu->val_aux1d.begin() + xbeu->n_ttlaux, 0.0);
}

void xbe_init_guess_1(int i, const x_records& r) {
  xbeu_class* x = r.xbeu;
  xbe_gather(i, r);
  call_xbe(i, x_pass::init_guess, r);
  // In matrix mode a block's guess for any of its variables stands (the
  // algebraic solve starts from it); in plain mode only its outputs.
  if (r.flags->x_matrix == 1)
    xbce_form_arrays2(x, x->ip_vr1d[sz(i)], x->ip_vr1d[sz(i) + 1] - x->ip_vr1d[sz(i)]);
  else
    xbe_scatter_outputs(i, r);
}

void xbe_init_guess(const x_records& r) {
  const xbes_class& xbes = *r.xbes;
  xbeu_class* x = r.xbeu;
  r.flags->init_guess = T;
  for (int i = 0; i < x->n; i++)
    if (xbes.integrate[x->i_xbes[sz(i)]] == 1) xbe_init_guess_1(i, r);
  if (r.flags->x_matrix == 1) {
    for (int i = 0; i < x->n; i++)
      if (xbes.integrate[x->i_xbes[sz(i)]] != 1) xbe_init_guess_1(i, r);
  } else {
    for (int i = 0; i < x->n; i++) {
      const int t = x->i_xbes[sz(i)];
      if (xbes.evaluate[t] == 1 && xbes.nipvr[t] == 0) xbe_init_guess_1(i, r);
    }
    for (int p = 0; p < x->n_pass; p++)
      for (int j = 0; j < x->pass_n_beu[sz(p)]; j++) {
        const int i = x->pass_beu[sz(p)][sz(j)];
        xbe_gather(i, r);
        call_xbe(i, x_pass::init_guess, r);
        xbe_scatter_outputs(i, r);
      }
  }
  r.flags->init_guess = F;
}

void init_guess_x(const x_records& r) {
  r.flags->init_flags();
  clear_solvec_x(r.xbeu);
  r.flags->time_x = r.flags->t_start;
  xbe_init_guess(r);
}

void init_sol_x(const x_records& r) {
  solve_class* s = r.solve;
  xbeu_class* x = r.xbeu;
  if (s->initial_sol_file == 1) {
    read_solution(r.ebeu, r.dbeu, r.gbeu, x, s, r.flags);
  } else if (s->initial_sol_initialize == 1) {
    for (std::vector<double>* v : {&x->val_vr, &x->val_vr1d, &x->val_aux1d, &x->val_vr1d_start,
                                   &x->val_aux1d_start, &x->val_vr1d_new, &x->val_aux1d_new})
      zero(*v);
    solve_circuit c;
    c.xelu = r.xelu;
    c.xbeu = x;
    c.cct = r.cct;
    s->set_ig_x(c);
    init_guess_x(r);
  } else if (s->initial_sol_previous == 1) {
    if (s->previous_exists == 0) {
      std::cout << "init_sol_x: previous solution does not exist?" << '\n'
                << "   check initial_sol statement. Halting..." << '\n';
      halt_run();
    }
  } else {
    clear_solvec_x(x);
  }
  x_form_solvec(x, r.mat);
}
