#include "x_kernels.h"

#include <array>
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
  bool defined;
  double* err;
  Sum sum;
};

// Runs a kernel over every derivative function of every integrating
// instance. in_place takes the present value as the base (forward Euler)
// and the slopes of the present evaluation instead of the stage copies.
template <class Sum>
void run(const kernel<Sum>& k, bool in_place, xbes_class* xbes, xbeu_class* x, flags_class* flags) {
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
      if (k.error_stage) {
        const double e = k.x * s;
        *k.err += e * e;
        continue;
      }
      if (kind == IGL_XVR) {
        const size_t p = static_cast<size_t>(x->ip_vr1d[ii] + idx);
        const double v = k.defined ? vr_base[p] + k.x * s : x->val_vr1d[p];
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

void update_meuler_1(int stage, double x, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  auto sum = [stage](const slopes& k) { return stage == 1 ? k(1) : k(1) + k(2); };
  run_stage("update_meuler_1: ", "update_meuler_1: ", x, stage == 1 || stage == 2, sum, xbes, xbeu,
            flags);
}

void update_heun_1(int stage, double x, solve_class* s, xbes_class* xbes, xbeu_class* xbeu,
                   flags_class* flags) {
  auto sum = [stage, s](const slopes& k) {
    return stage == 1 ? s->heun_a * k(1) : s->heun_b[0] * k(1) + s->heun_b[1] * k(2);
  };
  run_stage("update_heun_1: ", "update_heun_1 (matrix): ", x, stage == 1 || stage == 2, sum, xbes,
            xbeu, flags);
}

void update_bs23_1(int stage, double x, solve_class* s, xbes_class* xbes, xbeu_class* xbeu,
                   flags_class* flags) {
  // bs23_a holds a21, a32 and the third-order weights b1 .. b3; bs23_b the
  // second-order weights; bs23_e the error weights.
  const double* a = s->bs23_a;
  const double* b = s->bs23_b;
  const double* e = s->bs23_e;
  if (stage == 5) {
    run_error(
        x, &s->bs23_norm2,
        [e](const slopes& k) { return e[0] * k(1) + e[1] * k(2) + e[2] * k(3) + e[3] * k(4); },
        xbes, xbeu, flags);
    return;
  }
  auto sum = [stage, a, b](const slopes& k) {
    switch (stage) {
      case 1:
        return a[0] * k(1);
      case 2:
        return a[1] * k(2);
      case 3:
        return a[2] * k(1) + a[3] * k(2) + a[4] * k(3);
      default:
        return b[0] * k(1) + b[1] * k(2) + b[2] * k(3) + b[3] * k(4);
    }
  };
  run_stage("update_bs23_1: ", "update_bs23_1: ", x, stage >= 1 && stage <= 4, sum, xbes, xbeu,
            flags);
}

void update_rkf45_1(int stage, double x, solve_class* s, xbes_class* xbes, xbeu_class* xbeu,
                    flags_class* flags) {
  const double* a = s->rkf45_a;  // rows a21; a31 a32; a41 .. a43; a51 .. a54; a61 .. a65
  const double* b = s->rkf45_b;
  const double* e = s->rkf45_e;
  if (stage == 7) {
    // The second slope has the weight 0 and is left out.
    run_error(
        x, &s->rkf45_norm2,
        [e](const slopes& k) {
          return e[0] * k(1) + e[2] * k(3) + e[3] * k(4) + e[4] * k(5) + e[5] * k(6);
        },
        xbes, xbeu, flags);
    return;
  }
  auto sum = [stage, a, b](const slopes& k) {
    if (stage == 6) return b[0] * k(1) + b[2] * k(3) + b[3] * k(4) + b[4] * k(5);
    // Row `stage` of the stage matrix starts after 1 + 2 + ... + (stage - 1) entries.
    const int first = stage * (stage - 1) / 2;
    double v = 0.0;
    for (int j = 0; j < stage; j++) v = j == 0 ? a[first] * k(1) : v + a[first + j] * k(j + 1);
    return v;
  };
  run_stage("update_rkf45_1: ", "update_rkf45_1: ", x, stage >= 1 && stage <= 6, sum, xbes, xbeu,
            flags);
}

void update_feuler(double h, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags) {
  auto none = [](const slopes&) { return 0.0; };
  run(kernel<decltype(none)>{"xbe_feuler: ", "xbe_feuler: ", h, false, true, nullptr, none}, true,
      xbes, xbeu, flags);
}

void xbe_save_history(const x_records& r) {
  xbeu_class* x = r.xbeu;
  r.flags->save_history = T;
  for (int i = 0; i < x->n; i++)
    if (r.xbes->save_history[x->i_xbes[static_cast<size_t>(i)]] != 0)
      call_xbe(i, x_pass::history, r);
  r.flags->save_history = F;
}

void x_save_step_base(xbeu_class* x) {
  x->val_vr1d_start = x->val_vr1d;
  x->val_aux1d_start = x->val_aux1d;
}

void x_copy_slopes(int stage, xbeu_class* x, flags_class* flags) {
  const size_t s = static_cast<size_t>(stage - 1);
  if (flags->x_matrix == 1)
    x->fg_stage[s] = x->fg;
  else
    x->f_stage[s] = x->f;
}
