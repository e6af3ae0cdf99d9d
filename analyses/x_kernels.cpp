/*
 * Advances the states of integrating x instances by explicit Runge-Kutta stages or forward Euler.
 * The stage updates reduce to a step factor and a weighted sum of saved slopes, which one loop,
 * run, adds to the values saved at the start of the step. So x_save_step_base has to come before
 * the first stage update, and x_copy_slopes after each evaluation whose slopes a later row uses.
 * Error rows go through the same loop but only accumulate squares. The table builders put each
 * method's coefficients into rows of one common form.
 */
#include "x_kernels.h"

#include <array>
#include <initializer_list>
#include <iostream>
#include <vector>

#include "enum1.h"
#include "flags_class.h"
#include "halt.h"
#include "solve_class.h"
#include "x_circuit.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// Slopes k1 .. k6 of one derivative function at position q.
struct slopes {
  const std::array<std::vector<double>, 6>& k;
  size_t q;
  double operator()(int s) const { return k[static_cast<size_t>(s - 1)][q]; }
};

[[noreturn]] void kind_halt(const char* who, int kind) {
  std::cout << who << "var_flag=" << kind << " does not make sense. Halting..." << '\n';
  halt_run();
}

// What one kernel call does: its message prefixes, whether it is an error
// stage (then err receives the squared terms), whether the stage is
// defined, and the weighted sum S of a function's slopes.
template <class Sum>
struct kernel {
  const char* who;
  const char* who_matrix;
  double x;
  bool error_stage;
  // False for a stage number the method lacks; run then keeps the present values instead of
  // applying a slope.
  bool defined;
  double* err;
  Sum sum;
};

// Runs a kernel over every derivative function of every integrating
// instance. in_place takes the present value as the base (forward Euler)
// and the slopes of the present evaluation instead of the stage copies.
template <class Sum>
void run(const kernel<Sum>& k, bool in_place, xbes_class* xbes, xbeu_class* x, flags_class* flags) {
  // Matrix mode pairs fg with the funcg and ddtg tables, plain mode f with func and ddt. Offsets,
  // counts and slopes must all come from the same set.
  const bool matrix = flags->x_matrix == 1;
  const std::vector<double>& vr_base = in_place ? x->val_vr1d : x->val_vr1d_start;
  const std::vector<double>& aux_base = in_place ? x->val_aux1d : x->val_aux1d_start;
  for (int i = 0; i < x->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int t = x->i_xbes[ii];
    if (xbes->integrate[t] == 0) continue;
    const int nf = matrix ? xbes->n_funcg[t] : xbes->n_func[t];
    for (int j = 0; j < nf; j++) {
      const size_t q = static_cast<size_t>((matrix ? x->ip_fg[ii] : x->ip_f[ii]) + j);
      const int g = (matrix ? xbes->funcg_base[t] : xbes->func_base[t]) + j;
      const int kind = matrix ? xbes->ddtg_varflag[g] : xbes->ddt_varflag[g];
      const int idx = matrix ? xbes->ddtg_varnumber[g] : xbes->ddt_varnumber[g];
      const double s = in_place ? (matrix ? x->fg[q] : x->f[q])
                                : k.sum(slopes{matrix ? x->fg_stage : x->f_stage, q});
      // An error stage changes no variable. *err is not cleared here, so the caller sets its
      // starting value. With k.x = 0.1 and s = 0.2, e is 0.02 and 0.0004 is added.
      if (k.error_stage) {
        const double e = k.x * s;
        *k.err += e * e;
        continue;
      }
      if (kind == IGL_XVR) {
        const size_t p = static_cast<size_t>(x->ip_vr1d[ii] + idx);
        const double v = k.defined ? vr_base[p] + k.x * s : x->val_vr1d[p];
        // Matrix mode skips the output scatter below, so the shared variable is written here at
        // once and the new copy kept equal. An undefined stage still republishes the present
        // value.
        if (matrix) {
          x->val_vr1d[p] = x->val_vr1d_new[p] = v;
          x->val_vr[static_cast<size_t>(x->vr1d[p])] = v;
        } else if (k.defined) {
          x->val_vr1d[p] = v;
        }
      } else if (kind == IGL_XAUX) {
        const size_t p = static_cast<size_t>(x->ip_aux1d[ii] + idx);
        const double v = k.defined ? aux_base[p] + k.x * s : x->val_aux1d[p];
        if (matrix)
          x->val_aux1d[p] = x->val_aux1d_new[p] = v;
        else if (k.defined)
          x->val_aux1d[p] = v;
      } else {
        kind_halt(matrix ? k.who_matrix : k.who, kind);
      }
    }
    // Plain mode publishes the outputs once all functions of the instance are done, even when the
    // stage is undefined.
    if (!matrix && !k.error_stage)
      xbce_form_arrays2(x, x->ip_vr1d[ii] + xbes->nipvr[t], xbes->nopvr[t]);
  }
}

template <class Sum>
void run_stage(const char* who, const char* who_matrix, double x, bool defined, Sum sum,
               xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  run(kernel<Sum>{who, who_matrix, x, false, defined, nullptr, sum}, false, xbes, xbeu, flags);
}

template <class Sum>
void run_error(double x, double* err, Sum sum, xbes_class* xbes, xbeu_class* xbeu,
               flags_class* flags) {
  run(kernel<Sum>{"", "", x, true, true, err, sum}, false, xbes, xbeu, flags);
}

}  // namespace

// Stage 4 sums the slopes with weights 1, 2, 2, 1 and does not divide, so x has to be a sixth of
// the step there; for stages 1 to 3 it is the full distance to move along one slope.
void update_rk4_1(int stage, double x, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  auto sum = [stage](const slopes& k) {
    switch (stage) {
      case 1:
        return k(1);
      case 2:
        return k(2);
      case 3:
        return k(3);
      default:
        return (k(2) + k(3)) * 2.0 + k(1) + k(4);
    }
  };
  run_stage("update_rk4_1: ", "update_rk4_1: ", x, stage >= 1 && stage <= 4, sum, xbes, xbeu,
            flags);
}

namespace {

// The weighted slopes of a row, the terms of weight 0 left out: the
// nonzero terms are gathered once per kernel call, not per function.
struct row_sum {
  double w[6];
  int k[6];
  int n = 0;
  // Keeps the slope number beside each weight, since dropping zeros shifts the positions: weights
  // 0, 0.75 become w[0] = 0.75 with k[0] = 2, and k1 is never read.
  explicit row_sum(const rk_row& r) {
    for (int j = 0; j < r.n; j++)
      if (r.w[j] != 0.0) {
        w[n] = r.w[j];
        k[n++] = j + 1;
      }
  }
  double operator()(const slopes& s) const {
    // run asks for the sum before it looks at whether the stage is defined, so an empty row has to
    // give a value too.
    if (n == 0) return 0.0;
    double v = w[0] * s(k[0]);
    for (int j = 1; j < n; j++) v = v + w[j] * s(k[j]);
    return v;
  }
};

rk_row row(double scale, std::initializer_list<double> w) {
  rk_row r;
  r.scale = scale;
  for (double v : w) r.w[r.n++] = v;
  return r;
}

}  // namespace

// No b row is set: the closing combination is stage 4 of update_rk4_1. Entry c[j] belongs to row
// a[j], both leading to stage j + 2.
rk_table rk4_table() {
  rk_table t;
  t.who = t.who_matrix = "update_rk4_1: ";
  t.stages = 4;
  t.c[0] = t.c[1] = 0.5;
  t.c[2] = 1.0;
  t.a[0] = row(0.5, {1.0});
  t.a[1] = row(0.5, {0.0, 1.0});
  t.a[2] = row(1.0, {0.0, 0.0, 1.0});
  return t;
}

// The half sits in the scale of b: with h = 0.1 and slopes 2 and 4 the change is 0.05 * 6 = 0.3.
rk_table meuler_table() {
  rk_table t;
  t.who = t.who_matrix = "update_meuler_1: ";
  t.stages = 2;
  t.c[0] = 1.0;
  t.a[0] = row(1.0, {1.0});
  t.b = row(0.5, {1.0, 1.0});
  return t;
}

rk_table heun_table(const solve_class* s) {
  rk_table t;
  t.who = "update_heun_1: ";
  t.who_matrix = "update_heun_1 (matrix): ";
  t.stages = 2;
  t.c[0] = s->heun_c;
  t.a[0] = row(1.0, {s->heun_a});
  t.b = row(1.0, {s->heun_b[0], s->heun_b[1]});
  return t;
}

rk_table bs23_table(const solve_class* s) {
  // bs23_a holds a21, a32 (a31 is 0) and the third-order weights b1 .. b3,
  // which are also the last stage's row; bs23_b the second-order weights.
  const double* a = s->bs23_a;
  const double* b = s->bs23_b;
  const double* e = s->bs23_e;
  rk_table t;
  t.who = t.who_matrix = "update_bs23_1: ";
  t.stages = 4;
  t.c[0] = s->bs23_c[0];
  t.c[1] = s->bs23_c[1];
  t.c[2] = 1.0;
  t.a[0] = row(1.0, {a[0]});
  t.a[1] = row(1.0, {0.0, a[1]});
  t.a[2] = row(1.0, {a[2], a[3], a[4]});
  t.b = row(1.0, {b[0], b[1], b[2], b[3]});
  t.e = row(1.0, {e[0], e[1], e[2], e[3]});
  return t;
}

rk_table rkf45_table(const solve_class* s) {
  rk_table t;
  t.who = t.who_matrix = "update_rkf45_1: ";
  t.stages = 6;
  // Row i of the stage matrix starts after 1 + 2 + ... + (i - 1) entries.
  for (int i = 1; i <= 5; i++) {
    rk_row& r = t.a[i - 1];
    // For i = 3 the row starts at 3 * 2 / 2 = 3 and takes entries 3 to 5 as the weights of k1 to
    // k3; the five rows use 15 entries.
    for (int j = 0; j < i; j++) r.w[j] = s->rkf45_a[i * (i - 1) / 2 + j];
    r.n = i;
    t.c[i - 1] = s->rkf45_c[i - 1];
  }
  // The fourth-order weights of k1 .. k5 (k6 has none), the error weights
  // of all six.
  for (int j = 0; j < 5; j++) t.b.w[j] = s->rkf45_b[j];
  t.b.n = 5;
  for (int j = 0; j < 6; j++) t.e.w[j] = s->rkf45_e[j];
  t.e.n = 6;
  return t;
}

// The row's scale multiplies h here, so callers pass the plain step with table rows. An empty row
// marks an undefined stage.
void update_rk_row(const char* who, const char* who_matrix, const rk_row& row, double h,
                   xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  run_stage(who, who_matrix, h * row.scale, row.n > 0, row_sum{row}, xbes, xbeu, flags);
}

void update_rk_error(const rk_row& row, double h, double* norm2, xbes_class* xbes, xbeu_class* xbeu,
                     flags_class* flags) {
  run_error(h * row.scale, norm2, row_sum{row}, xbes, xbeu, flags);
}

// Unlike the b row of meuler_table, stage 2 has scale 1 here, so the caller passes half the step
// as x.
void update_meuler_1(int stage, double x, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  const rk_row r = stage == 1 ? row(1.0, {1.0}) : stage == 2 ? row(1.0, {1.0, 1.0}) : rk_row{};
  update_rk_row("update_meuler_1: ", "update_meuler_1: ", r, x, xbes, xbeu, flags);
}

void update_heun_1(int stage, double x, solve_class* s, xbes_class* xbes, xbeu_class* xbeu,
                   flags_class* flags) {
  const rk_row r = stage == 1   ? row(1.0, {s->heun_a})
                   : stage == 2 ? row(1.0, {s->heun_b[0], s->heun_b[1]})
                                : rk_row{};
  update_rk_row("update_heun_1: ", "update_heun_1 (matrix): ", r, x, xbes, xbeu, flags);
}

// Stages 1 to 3 use the a rows, 4 the b row, and 5 adds to bs23_norm2 without moving any state.
void update_bs23_1(int stage, double x, solve_class* s, xbes_class* xbes, xbeu_class* xbeu,
                   flags_class* flags) {
  const rk_table t = bs23_table(s);
  if (stage == 5) return update_rk_error(t.e, x, &s->bs23_norm2, xbes, xbeu, flags);
  const rk_row r = stage >= 1 && stage <= 3 ? t.a[stage - 1] : stage == 4 ? t.b : rk_row{};
  update_rk_row(t.who, t.who_matrix, r, x, xbes, xbeu, flags);
}

// Same scheme as update_bs23_1 with five a rows: stage 6 applies b, stage 7 adds to rkf45_norm2.
void update_rkf45_1(int stage, double x, solve_class* s, xbes_class* xbes, xbeu_class* xbeu,
                    flags_class* flags) {
  const rk_table t = rkf45_table(s);
  if (stage == 7) return update_rk_error(t.e, x, &s->rkf45_norm2, xbes, xbeu, flags);
  const rk_row r = stage >= 1 && stage <= 5 ? t.a[stage - 1] : stage == 6 ? t.b : rk_row{};
  update_rk_row(t.who, t.who_matrix, r, x, xbes, xbeu, flags);
}

// Needs neither a saved base nor stage copies: run adds h times the present f or fg to the present
// value, so the sum passed in is never called.
void update_feuler(double h, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  auto none = [](const slopes&) { return 0.0; };
  run(kernel<decltype(none)>{"xbe_feuler: ", "xbe_feuler: ", h, false, true, nullptr, none}, true,
      xbes, xbeu, flags);
}

// Nothing is gathered first, so the models see the instance arrays as the last update or gather
// left them.
void xbe_save_history(const x_records& r) {
  xbeu_class* x = r.xbeu;
  r.flags->save_history = T;
  for (int i = 0; i < x->n; i++)
    if (r.xbes->save_history[x->i_xbes[static_cast<size_t>(i)]] != 0)
      call_xbe(i, x_pass::history, r);
  r.flags->save_history = F;
}

// Stage updates overwrite val_vr1d and val_aux1d, so without these copies a second stage would
// start from the first stage's result.
void x_save_step_base(xbeu_class* x) {
  x->val_vr1d_start = x->val_vr1d;
  x->val_aux1d_start = x->val_aux1d;
}

// Stage 1 goes to slot 0. Copy before the next evaluation writes new slopes into f or fg.
void x_copy_slopes(int stage, xbeu_class* x, flags_class* flags) {
  const size_t s = static_cast<size_t>(stage - 1);
  if (flags->x_matrix == 1)
    x->fg_stage[s] = x->fg;
  else
    x->f_stage[s] = x->f;
}
