// Recurring forms of the electrical models: what many models write in the
// same way, written once. Residual convention: a node function is the
// current flowing from its node into the element; a branch equation of a
// voltage-defined branch is v[0] - v[1] - V = 0 with the branch current an
// auxiliary variable (aux in dc and trns, auxs in start-up).
#ifndef MODEL_FORMS_H
#define MODEL_FORMS_H

#include <complex>
#include <iostream>
#include <sstream>
#include <string>

#include "ebac1_class.h"
#include "ebes1_class.h"
#include "flags_class.h"
#include "halt.h"

namespace model_forms {

inline bool dc_or_trns(const flags_class* flags) {
  return flags->dc == T || flags->trns == T;
}
inline bool any_analysis(const flags_class* flags) {
  return flags->dc == T || flags->trns == T || flags->startup == T;
}
inline bool wants_f(const flags_class* flags) {
  return flags->function == T;
}
inline bool wants_jac(const flags_class* flags) {
  return flags->jacobian == T;
}

// Writes the rows of one pass of a model with many rows: values with
// function, derivatives with jacobian. The auxiliary variables of the pass
// are aux (dc, trns) or auxs (start-up), their rows dfdaux or dfdauxs.
struct row_writer {
  double* f;
  ebes1_class* jac;
  double** aux_rows;
  bool values, rows;

  void value(int k, double x) const {
    if (values) f[k] = x;
  }
  void aux(int k, int j, double d) const {
    if (rows) aux_rows[k][j] = d;
  }
  void vr(int k, int j, double d) const {
    if (rows) jac->dfdvr[k][j] = d;
  }
  void node(int k, int j, double d) const {
    if (rows) jac->dfdv[k][j] = d;
  }
};

// The writer of the transient (or dc) rows and of the start-up rows.
inline row_writer trns_rows(double* f, ebes1_class* jac, const flags_class* flags) {
  return {f, jac, jac->dfdaux, wants_f(flags), wants_jac(flags)};
}
inline row_writer startup_rows(double* f, ebes1_class* jac, const flags_class* flags) {
  return {f, jac, jac->dfdauxs, wants_f(flags), wants_jac(flags)};
}

// Conductance stamp of g between nodes 0 and 1.
inline void conductance(double g, const double* v, double* f, ebes1_class* jac,
                        const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = g * (v[0] - v[1]);
    f[1] = -f[0];
  }
  if (wants_jac(flags)) {
    jac->dfdv[0][0] = g;
    jac->dfdv[0][1] = -g;
    jac->dfdv[1][0] = -g;
    jac->dfdv[1][1] = g;
  }
}

// Voltage-branch form: f[0] = i, f[1] = -i, f[2] = v0 - v1 - V with the
// branch current i = aux[0]; rows 0 and 1 on aux, row 2 on the nodes. The
// derivatives of -V are the caller's.
inline void voltage_branch(double vsrc, const double* v, const double* aux, double* f,
                           ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = aux[0];
    f[1] = -aux[0];
    f[2] = v[0] - v[1] - vsrc;
  }
  if (wants_jac(flags)) {
    jac->dfdaux[0][0] = 1;
    jac->dfdaux[1][0] = -1;
    jac->dfdv[2][0] = 1;
    jac->dfdv[2][1] = -1;
  }
}

// Start-up voltage-branch form at functions k0 .. k0+2 with the start-up
// current auxs[0].
inline void startup_voltage_branch(double vsrc, const double* v, const double* auxs, double* f,
                                   ebes1_class* jac, const flags_class* flags, int k0 = 3) {
  if (wants_f(flags)) {
    f[k0] = auxs[0];
    f[k0 + 1] = -auxs[0];
    f[k0 + 2] = v[0] - v[1] - vsrc;
  }
  if (wants_jac(flags)) {
    jac->dfdauxs[k0][0] = 1;
    jac->dfdauxs[k0 + 1][0] = -1;
    jac->dfdv[k0 + 2][0] = 1;
    jac->dfdv[k0 + 2][1] = -1;
  }
}

// The voltage-branch form of the present analysis: dc or trns at
// functions 0 .. 2, start-up at 3 .. 5. Returns the row of the branch
// equation that was written (2 or 5), or -1 without an analysis flag.
inline int voltage_source(double vsrc, const double* v, const double* aux, const double* auxs,
                          double* f, ebes1_class* jac, const flags_class* flags) {
  if (dc_or_trns(flags)) {
    voltage_branch(vsrc, v, aux, f, jac, flags);
    return 2;
  }
  if (flags->startup == T) {
    startup_voltage_branch(vsrc, v, auxs, f, jac, flags);
    return 5;
  }
  return -1;
}

// A current source of value i drives i into node 0: f[0] = -i, f[1] = i.
inline void current_source(double i, double* f, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = -i;
    f[1] = i;
  }
}

// Zero initial guess of the element's first n nodes.
inline void zero_guess(double* v, int n) {
  for (int k = 0; k < n; k++) v[k] = 0;
}

// A number as the console prints it (its present precision).
inline std::string num(double x) {
  std::ostringstream s;
  s.precision(std::cout.precision());
  s << x;
  return s.str();
}

// Ends the run after the given report lines (each without its line feed).
[[noreturn]] inline void model_halt(const std::string& lines) {
  std::cout << lines;
  halt_run();
}

// AC admittance y between nodes 0 and 1.
inline void ac_admittance(std::complex<double> y, const std::complex<double>* v,
                          std::complex<double>* f, ebac1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = y * (v[0] - v[1]);
    f[1] = -f[0];
  }
  if (wants_jac(flags)) {
    jac->dfdv[0][0] = y;
    jac->dfdv[0][1] = -y;
    jac->dfdv[1][0] = -y;
    jac->dfdv[1][1] = y;
  }
}

// AC voltage branch: f[0] = i, f[1] = -i, f[2] = v0 - v1 - V, i = aux[0].
inline void ac_voltage_branch(std::complex<double> vsrc, const std::complex<double>* v,
                              const std::complex<double>* aux, std::complex<double>* f,
                              ebac1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = aux[0];
    f[1] = -aux[0];
    f[2] = v[0] - v[1] - vsrc;
  }
  if (wants_jac(flags)) {
    jac->dfdaux[0][0] = 1.0;
    jac->dfdaux[1][0] = -1.0;
    jac->dfdv[2][0] = 1.0;
    jac->dfdv[2][1] = -1.0;
  }
}

// AC admittance of an n-node device from its DC twin's rows at the
// operating point: Y[i][j] = G[i][j] + j w C[i][j], G the conductance rows
// 0 .. n-1 and C the charge rows n .. 2n-1 of ebe_jac; f = Y v.
inline void ac_twin_admittance(int n, double w, const std::complex<double>* v,
                               std::complex<double>* f, ebac1_class* jac,
                               const ebes1_class* ebe_jac, const flags_class* flags,
                               std::complex<double> zero) {
  for (int i = 0; i < n; i++) {
    if (wants_f(flags)) f[i] = zero;
    for (int j = 0; j < n; j++) {
      const std::complex<double> y(ebe_jac->dfdv[i][j], w * ebe_jac->dfdv[i + n][j]);
      if (wants_f(flags)) f[i] += y * v[j];
      if (wants_jac(flags)) jac->dfdv[i][j] = y;
    }
  }
}

}  // namespace model_forms

#endif
