// Controlled sources, meters and ground dummies. Two nodes; v[0] - v[1] is
// the output or the measured voltage. Controlling voltages come from the
// independent nodes (vind[0] - vind[1], vind[2] - vind[3]), controlling
// currents from the independent branches (curind). Voltage outputs carry
// their current in aux[0] (start-up: auxs[0], functions 3 .. 5).
//
//   vccs      I = G (vind0 - vind1), rparm 0 G, 1 output v1 - v0
//   cccs      I = k curind0, rparm 0 k, 1 output
//   cccs_5    I = rparm0 + sum rparm[1+k] curind[k] (k < 5), 6 output
//   vcvs      V = k (vind0 - vind1), rparm 0 k, 1 output
//   vcvs_2v   V = rparm0 + rparm1 (vind0 - vind1) + rparm2 (vind2 - vind3), 3 output
//   ccvs      V = k curind0, rparm 0 k, 1 output
//   ccvs_2    V = rparm0 curind0 + rparm1 curind1, 2 output
//   ccvs_ddt1 f[2] = -(v0 - v1)/L (with the template's d/dt term), rparm 0 L, 1 output
//   ammeter   zero-volt branch; its current is aux[0]
//   ammeter_fb  vr[0] = k_scale times the current: f[0] = vr0/k_scale,
//             f[1] = -f[0], f[2] = v0 - v1 in every analysis; rparm 0 k_scale
//   voltmeter  no load; rparm 0 output
//   voltmeter_fb  vr[0] = k (v0 - v1): f[2] = vr0 - k (v0 - v1), rparm 0 k
//   ground_dummy_1 (DC and AC): one node, no equations; does nothing.
//
// AC: the same with complex values; cccs_5 has no offset (rparm 0 .. 4
// the gains); no output quantities and no initial guesses.
#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

// A current output I with the derivatives d I/d x of one independent class
// (rows 0 and 1, the second negated).
void current_output(double i, double* f, double** rows, const double* di, int n,
                    const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = i;
    f[1] = -i;
  }
  if (!wants_jac(flags)) return;
  for (int k = 0; k < n; k++) {
    rows[0][k] = di[k];
    rows[1][k] = -di[k];
  }
}

// A voltage output V with the derivatives of -V in the branch row.
void voltage_output(double vsrc, double** rows, const double* dminus_v, int n, double* v,
                    double* aux, double* auxs, double* f, ebes1_class* jac,
                    const flags_class* flags) {
  const int row = voltage_source(vsrc, v, aux, auxs, f, jac, flags);
  if (row < 0 || !wants_jac(flags)) return;
  for (int k = 0; k < n; k++) rows[row][k] = dminus_v[k];
}

// Output quantity v0 - v1 into rparm[i_out] and, when init_guess is the
// call's, the zero initial guess.
void output_and_guess(double* rparm, int i_out, double* v, const flags_class* flags) {
  if (flags->outvar_prm == T) rparm[i_out] = v[0] - v[1];
  if (flags->init_guess == T) zero_guess(v, 2);
}

// In a call without an analysis flag: the output quantity, or failing that
// the zero initial guess.
void output_or_guess(double* rparm, int i_out, double* v, const flags_class* flags) {
  if (any_analysis(flags)) return;
  if (flags->outvar_prm == T)
    rparm[i_out] = v[0] - v[1];
  else if (flags->init_guess == T)
    zero_guess(v, 2);
}

}  // namespace

void e_vccs(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
            double*, double*, double*, double*, double*, double*, double*, double*, double*, int*,
            double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (any_analysis(flags)) {
    const double g = rparm[0], d[2] = {g, -g};
    current_output(g * (vind[0] - vind[1]), f, jac->dfdvind, d, 2, flags);
    return;
  }
  if (flags->outvar_prm == T) rparm[1] = v[1] - v[0];
}

void e_cccs(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
            double* curind, double*, double*, double*, double*, double*, double*, double*, double*,
            int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (any_analysis(flags)) current_output(rparm[0] * curind[0], f, jac->dfdcurind, rparm, 1, flags);
  if (flags->outvar_prm == T) rparm[1] = v[0] - v[1];
}

void e_cccs_5(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
              double* curind, double*, double*, double*, double*, double*, double*, double*,
              double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class*) {
  if (any_analysis(flags)) {
    double i = rparm[0];
    for (int k = 0; k < 5; k++) i += rparm[1 + k] * curind[k];
    current_output(i, f, jac->dfdcurind, rparm + 1, 5, flags);
  }
  if (flags->outvar_prm == T) rparm[6] = v[0] - v[1];
}

void e_vcvs(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
            double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
            double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  const double k = rparm[0], d[2] = {-k, k};
  voltage_output(k * (vind[0] - vind[1]), jac->dfdvind, d, 2, v, aux, auxs, f, jac, flags);
  output_or_guess(rparm, 1, v, flags);
}

void e_vcvs_2v(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
               double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
               double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
               math_cnst_class*) {
  const double d[4] = {-rparm[1], rparm[1], -rparm[2], rparm[2]};
  const double vsrc = rparm[0] + rparm[1] * (vind[0] - vind[1]) + rparm[2] * (vind[2] - vind[3]);
  voltage_output(vsrc, jac->dfdvind, d, 4, v, aux, auxs, f, jac, flags);
  output_and_guess(rparm, 3, v, flags);
}

void e_ccvs(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
            double* curind, double* aux, double*, double*, double* auxs, double*, double*, double*,
            double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  const double d[1] = {-rparm[0]};
  voltage_output(rparm[0] * curind[0], jac->dfdcurind, d, 1, v, aux, auxs, f, jac, flags);
  output_or_guess(rparm, 1, v, flags);
}

void e_ccvs_2(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
              double* curind, double* aux, double*, double*, double* auxs, double*, double*,
              double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class*) {
  const double d[2] = {-rparm[0], -rparm[1]};
  voltage_output(rparm[0] * curind[0] + rparm[1] * curind[1], jac->dfdcurind, d, 2, v, aux, auxs, f,
                 jac, flags);
  output_and_guess(rparm, 2, v, flags);
}

void e_ccvs_ddt1(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                 double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
                 double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  const double l = rparm[0];
  if (dc_or_trns(flags)) {
    if (wants_f(flags)) {
      f[0] = aux[0];
      f[1] = -aux[0];
      f[2] = -(v[0] - v[1]) / l;
    }
    if (wants_jac(flags)) {
      jac->dfdaux[0][0] = 1;
      jac->dfdaux[1][0] = -1;
      jac->dfdv[2][0] = -1 / l;
      jac->dfdv[2][1] = 1 / l;
    }
  } else if (flags->startup == T) {
    startup_voltage_branch(0, v, auxs, f, jac, flags);
  }
  output_and_guess(rparm, 1, v, flags);
}

void e_ammeter(const int, int*, char**, double*, double*, double*, double* v, double*, double*,
               double* aux, double*, double*, double* auxs, double*, double*, double*, double*,
               int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  voltage_source(0, v, aux, auxs, f, jac, flags);
  if (flags->init_guess == T) zero_guess(v, 2);
}

void e_ammeter_fb(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                  double*, double*, double* vr, double*, double*, double*, double*, double*,
                  double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                  math_cnst_class*) {
  if (any_analysis(flags)) {
    const double k = rparm[0];
    if (k == 0) model_halt("ammeter_fb: k_scale = 0 ?! Halting...\n");
    if (wants_f(flags)) {
      f[0] = vr[0] / k;
      f[1] = -vr[0] / k;
      f[2] = v[0] - v[1];
    }
    if (wants_jac(flags)) {
      jac->dfdvr[0][0] = 1 / k;
      jac->dfdvr[1][0] = -1 / k;
      jac->dfdv[2][0] = 1;
      jac->dfdv[2][1] = -1;
    }
  }
  if (flags->init_guess == T) vr[0] = 0;
}

void e_voltmeter(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                 double*, double*, double*, double*, double*, double*, double*, double*, double*,
                 int*, double* f, ebes1_class*, flags_class* flags, dp_class*, math_cnst_class*) {
  if (any_analysis(flags) && wants_f(flags)) f[0] = f[1] = 0;
  if (flags->outvar_prm == T) rparm[0] = v[0] - v[1];
}

void e_voltmeter_fb(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                    double*, double*, double* vr, double*, double*, double*, double*, double*,
                    double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                    math_cnst_class*) {
  if (any_analysis(flags)) {
    const double k = rparm[0];
    if (wants_f(flags)) {
      f[0] = f[1] = 0;
      f[2] = vr[0] - k * (v[0] - v[1]);
    }
    if (wants_jac(flags)) {
      jac->dfdvr[2][0] = 1;
      jac->dfdv[2][0] = -k;
      jac->dfdv[2][1] = k;
    }
  }
  if (flags->init_guess == T) vr[0] = 0;
}

void e_ground_dummy_1(const int, int*, char**, double*, double*, double*, double*, double*, double*,
                      double*, double*, double*, double*, double*, double*, double*, double*, int*,
                      double*, ebes1_class*, flags_class*, dp_class*, math_cnst_class*) {}

// ---- AC -----------------------------------------------------------------------

namespace {

void ac_current_output(cplx i, cplx* f, cplx** rows, const cplx* di, int n,
                       const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = i;
    f[1] = -i;
  }
  if (!wants_jac(flags)) return;
  for (int k = 0; k < n; k++) {
    rows[0][k] = di[k];
    rows[1][k] = -di[k];
  }
}

}  // namespace

void e_ac_vccs(const int, int*, char**, double, double* rparm, cplx*, cplx* vind, cplx*, cplx*,
               cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
               math_cnst_class*) {
  const cplx g = rparm[0], d[2] = {g, -g};
  ac_current_output(g * (vind[0] - vind[1]), f, jac->dfdvind, d, 2, flags);
}

void e_ac_cccs(const int, int*, char**, double, double* rparm, cplx*, cplx*, cplx* curind, cplx*,
               cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
               math_cnst_class*) {
  const cplx d[1] = {rparm[0]};
  ac_current_output(rparm[0] * curind[0], f, jac->dfdcurind, d, 1, flags);
}

void e_ac_cccs_5(const int, int*, char**, double, double* rparm, cplx*, cplx*, cplx* curind, cplx*,
                 cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  cplx i = 0.0, d[5];
  for (int k = 0; k < 5; k++) {
    d[k] = rparm[k];
    i += rparm[k] * curind[k];
  }
  ac_current_output(i, f, jac->dfdcurind, d, 5, flags);
}

void e_ac_vcvs(const int, int*, char**, double, double* rparm, cplx* v, cplx* vind, cplx*,
               cplx* aux, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
               dp_class*, math_cnst_class*) {
  ac_voltage_branch(rparm[0] * (vind[0] - vind[1]), v, aux, f, jac, flags);
  if (wants_jac(flags)) {
    jac->dfdvind[2][0] = -rparm[0];
    jac->dfdvind[2][1] = rparm[0];
  }
}

void e_ac_ccvs(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx* curind,
               cplx* aux, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
               dp_class*, math_cnst_class*) {
  ac_voltage_branch(rparm[0] * curind[0], v, aux, f, jac, flags);
  if (wants_jac(flags)) jac->dfdcurind[2][0] = -rparm[0];
}

void e_ac_ammeter(const int, int*, char**, double, double*, cplx* v, cplx*, cplx*, cplx* aux, cplx*,
                  cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                  math_cnst_class*) {
  ac_voltage_branch(0.0, v, aux, f, jac, flags);
}

// The scale is not checked in AC: the DC pass at the operating point has
// already refused 0.
void e_ac_ammeter_fb(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                     cplx* vr, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                     dp_class*, math_cnst_class*) {
  const double k = rparm[0];
  if (wants_f(flags)) {
    f[0] = vr[0] / k;
    f[1] = -vr[0] / k;
    f[2] = v[0] - v[1];
  }
  if (wants_jac(flags)) {
    jac->dfdvr[0][0] = 1 / k;
    jac->dfdvr[1][0] = -1 / k;
    jac->dfdv[2][0] = 1.0;
    jac->dfdv[2][1] = -1.0;
  }
}

void e_ac_voltmeter_fb(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                       cplx* vr, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                       dp_class*, math_cnst_class*) {
  const double k = rparm[0];
  if (wants_f(flags)) {
    f[0] = f[1] = 0.0;
    f[2] = vr[0] - k * (v[0] - v[1]);
  }
  if (wants_jac(flags)) {
    jac->dfdvr[2][0] = 1.0;
    jac->dfdv[2][0] = -k;
    jac->dfdv[2][1] = k;
  }
}

void e_ac_ground_dummy_1(const int, int*, char**, double, double*, cplx*, cplx*, cplx*, cplx*,
                         cplx*, cplx*, ebac1_class*, ebes1_class*, flags_class*, dp_class*,
                         math_cnst_class*) {}
