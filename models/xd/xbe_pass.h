// Small helpers shared by the explicit-block models: the common shape of a
// block with one algebraic (h) function per output.
#ifndef XBE_PASS_H
#define XBE_PASS_H

#include <initializer_list>

#include "flags_class.h"
#include "xbes1_class.h"

// One derivative entry of an h row: d fh[j] / d vr[k].
struct x_entry {
  int k;
  double d;
};

// The matrix algebraic pass of the solver (x_matrix and matrix_alg set).
inline bool x_alg_pass(const flags_class* flags) {
  return flags->x_matrix != 0 && flags->matrix_alg != 0;
}

// The serial evaluation pass (x_matrix clear, evaluate set).
inline bool x_serial_pass(const flags_class* flags) {
  return flags->x_matrix == 0 && flags->evaluate != 0;
}

// The row fh[j] = vr[out] - e of an evaluate block: in the matrix algebraic
// pass the residual and the listed entries (the output's own entry is 1);
// in the serial evaluation pass the output itself; in the initial-guess
// pass the output's guess `guess`.
inline void x_output_row(flags_class* flags, double* vr, double* fh, xbes1_class* jac, int j,
                         int out, double e, double guess, std::initializer_list<x_entry> entries) {
  if (flags->init_guess == T) {
    vr[out] = guess;
  } else if (flags->x_matrix != 0) {
    if (flags->matrix_alg == 0) return;
    if (flags->function == T) fh[j] = vr[out] - e;
    if (flags->jacobian == T) {
      jac->dfdvr[j][out] = 1.0;
      for (const x_entry& r : entries) jac->dfdvr[j][r.k] = r.d;
    }
  } else if (flags->evaluate != 0) {
    vr[out] = e;
  }
}

// The same for row 0 whose guess is its value.
inline void x_output_row(flags_class* flags, double* vr, double* fh, xbes1_class* jac, int out,
                         double e, std::initializer_list<x_entry> entries) {
  x_output_row(flags, vr, fh, jac, 0, out, e, e, entries);
}

// The guess of a block that starts from 0 in matrix mode and from its value
// in serial mode.
inline double x_mode_guess(const flags_class* flags, double e) {
  return flags->x_matrix != 0 ? 0.0 : e;
}

// A state of an integrating block: a main variable (vr) or an auxiliary
// one (aux), and its number there.
struct x_state {
  bool in_aux;
  int k;
};

// Hands the derivatives d[i] of the states s[i] to the explicit solver in
// the pass that runs: serial evaluation into f, the matrix derivative pass
// into fg; the matrix algebraic pass ties each state to the value the
// solver has just produced for it, fh[i] = v - v_new.
inline void x_state_rows(flags_class* flags, const double* vr, const double* vr_new,
                         const double* aux, const double* aux_new, double* f, double* fg,
                         double* fh, xbes1_class* jac, const x_state* s, const double* d, int n) {
  if (flags->x_matrix != 0) {
    if (flags->matrix_ddt != 0) {
      for (int i = 0; i < n; i++) fg[i] = d[i];
    } else if (flags->matrix_alg != 0) {
      for (int i = 0; i < n; i++) {
        const int k = s[i].k;
        if (flags->function == T) fh[i] = s[i].in_aux ? aux[k] - aux_new[k] : vr[k] - vr_new[k];
        if (flags->jacobian == T) (s[i].in_aux ? jac->dfdaux : jac->dfdvr)[i][k] = 1.0;
      }
    }
  } else if (flags->evaluate != 0) {
    for (int i = 0; i < n; i++) f[i] = d[i];
  }
}

#endif
