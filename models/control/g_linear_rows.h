// Blocks whose rows are linear in their variables: state equations written
// as sums of coefficient times variable, each with the variable its start-up
// row fixes. Lags, second-order sections and the rational filters share this
// shape.
#ifndef G_LINEAR_ROWS_H
#define G_LINEAR_ROWS_H

#include "flags_class.h"
#include "gbes1_class.h"

// A variable of the block: a main variable (vr) or an auxiliary one (aux).
struct block_var {
  bool is_aux;
  int k;
};

struct linear_term {
  block_var v;
  double c;
};

// One function: f = sum of c times v over the terms in the matrix passes of
// a transient run. In a start-up pass it becomes fixed - stparm[st], with 1 at
// fixed and 0 at every entry of the terms and at the variable whose time
// derivative the row states (so that no stale transient entry is left).
struct linear_row {
  static const int m_terms = 12;
  linear_term t[m_terms];
  int n_t = 0;
  block_var ddt{false, 0};
  block_var fixed{false, 0};
  int st = 0;

  linear_row& add(block_var v, double c) {
    t[n_t++] = {v, c};
    return *this;
  }
};

inline double value_of(block_var v, const double* vr, const double* aux) {
  return v.is_aux ? aux[v.k] : vr[v.k];
}

inline void set_entry(gbes1_class* jac, int j, block_var v, double d) {
  (v.is_aux ? jac->dfdaux : jac->dfdvr)[j][v.k] = d;
}

// The transient rows: functions and entries, as the flags ask.
inline void write_trns_rows(const flags_class* flags, const double* vr, const double* aux,
                            double* f, gbes1_class* jac, const linear_row* rows, int n) {
  for (int j = 0; j < n; j++) {
    const linear_row& r = rows[j];
    if (flags->function == T) {
      double s = 0.0;
      for (int i = 0; i < r.n_t; i++) s += r.t[i].c * value_of(r.t[i].v, vr, aux);
      f[j] = s;
    }
    if (flags->jacobian == T)
      for (int i = 0; i < r.n_t; i++) set_entry(jac, j, r.t[i].v, r.t[i].c);
  }
}

// The start-up rows: each fixes its variable at its start-up value.
inline void write_startup_rows(const flags_class* flags, const double* vr, const double* aux,
                               const double* stparm, double* f, gbes1_class* jac,
                               const linear_row* rows, int n) {
  for (int j = 0; j < n; j++) {
    const linear_row& r = rows[j];
    if (flags->function == T) f[j] = value_of(r.fixed, vr, aux) - stparm[r.st];
    if (flags->jacobian == T) {
      for (int i = 0; i < r.n_t; i++) set_entry(jac, j, r.t[i].v, 0.0);
      set_entry(jac, j, r.ddt, 0.0);
      set_entry(jac, j, r.fixed, 1.0);
    }
  }
}

const block_var var_x{false, 0}, var_y{false, 1};
inline block_var aux_var(int k) {
  return {true, k};
}

#endif
