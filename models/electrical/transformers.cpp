// Transformer models: coupled inductors (xfmr, xfmr_basic_1) and ideal
// transformers given by turns (the others). Winding w has its terminals at
// nodes 2(w-1) and 2(w-1)+1 and its current iw = aux[w-1] entering at the
// first terminal. The time derivatives of the winding currents (and of the
// magnetizing current im) are the templates' d_dt terms: a model writes only
// the algebraic part.
//   xfmr          rparm 0 L1, 1 L2, 2 k, derived 3 M, 4 M/d, 5 L1/d, 6 L2/d
//                 with d = M^2 - L1 L2, outputs 7 V1, 8 V2.
//   xfmr_basic_1  rparm 0 L1, 1 L2, 2 k, derived 3 M, outputs 4 V1, 5 V2;
//                 aux 0 i1, 1 i2, 2 di1/dt, 3 di2/dt (auxs the same in
//                 start-up). Transient and start-up only.
//   xfmr_ideal, xfmr_level1_1ph        rparm 0 N1, 1 N2, outputs 2, 3.
//   xfmr_2w_ideal, xfmr_level2_1ph     rparm 0 N1, 1 N2, 2 Lm, outputs 3, 4;
//                                      aux 2 im.
//   xfmr_3w_ideal                      rparm 0..2 N1..N3, 3 Lm, outputs 4..6;
//                                      aux 3 im.
//   xfmr_level1_1ph_1_2                rparm 0..2 N1..N3, outputs 3..5.
//   xfmr_level1_1ph_4w                 rparm 0..3 N1..N4, outputs 4..7;
//                                      aux 4 e, the volts per turn.
// The level templates refuse DC; the others carry no current in start-up.
#include <cmath>
#include <string>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

double winding_voltage(const double* v, int w) {
  return v[2 * w] - v[2 * w + 1];
}

// Node currents of n_w windings with currents i[0 .. n_w-1].
void winding_currents(int n_w, const double* i, double* f, ebes1_class* jac,
                      const flags_class* flags) {
  for (int w = 0; w < n_w; w++) {
    if (wants_f(flags)) {
      f[2 * w] = i[w];
      f[2 * w + 1] = -i[w];
    }
    if (wants_jac(flags)) {
      jac->dfdaux[2 * w][w] = 1;
      jac->dfdaux[2 * w + 1][w] = -1;
    }
  }
}

// Row k: V_a/N_a - V_b/N_b (windings a and b, 0-based).
void turns_ratio_row(int k, int a, double na, int b, double nb, const double* v, double* f,
                     ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) f[k] = winding_voltage(v, a) / na - winding_voltage(v, b) / nb;
  if (wants_jac(flags)) {
    jac->dfdv[k][2 * a] = 1 / na;
    jac->dfdv[k][2 * a + 1] = -1 / na;
    jac->dfdv[k][2 * b] = -1 / nb;
    jac->dfdv[k][2 * b + 1] = 1 / nb;
  }
}

// Row k: the ampere-turn balance sum N_w i_w, less N1 im when im_at >= 0.
void ampere_turns_row(int k, int n_w, const double* n, int im_at, const double* aux, double* f,
                      ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    double s = 0;
    for (int w = 0; w < n_w; w++) s += n[w] * aux[w];
    if (im_at >= 0) s -= n[0] * aux[im_at];
    f[k] = s;
  }
  if (wants_jac(flags)) {
    for (int w = 0; w < n_w; w++) jac->dfdaux[k][w] = n[w];
    if (im_at >= 0) jac->dfdaux[k][im_at] = -n[0];
  }
}

// Row k: V1/Lm, whose d_dt(im) term makes Lm dim/dt = V1.
void magnetizing_row(int k, double lm, const double* v, double* f, ebes1_class* jac,
                     const flags_class* flags) {
  if (wants_f(flags)) f[k] = winding_voltage(v, 0) / lm;
  if (wants_jac(flags)) {
    jac->dfdv[k][0] = 1 / lm;
    jac->dfdv[k][1] = -1 / lm;
  }
}

// The flag order shared by the templates but xfmr_basic_1: initial guess,
// DC refusal, the equations in DC and transient, zero start-up functions
// first_startup .. first_startup+n_startup-1 (and zero winding currents),
// and the winding voltages into rparm[first_out ..] for outvar_prm. dc_name
// empty: DC allowed.
template <typename Equations>
void transformer_pass(const std::string& dc_name, int n_w, int n_aux, int first_startup,
                      int n_startup, int first_out, double* rparm, const double* v, double* aux,
                      double* f, ebes1_class* jac, flags_class* flags, Equations equations) {
  if (flags->init_guess == T) {
    for (int k = 0; k < n_aux; k++) aux[k] = 0;
    return;
  }
  if (flags->dc == T && !dc_name.empty())
    model_halt(dc_name + ".ebe: cannot be used in DC!\n  Halting...\n");
  if (dc_or_trns(flags)) {
    winding_currents(n_w, aux, f, jac, flags);
    equations();
  } else if (flags->startup == T) {
    if (wants_f(flags))
      for (int k = 0; k < n_startup; k++) f[first_startup + k] = 0;
    // The start-up point has no winding current: a transient that goes on
    // from it starts from that, not from an earlier section's currents.
    for (int k = 0; k < n_aux; k++) aux[k] = 0;
  } else if (flags->outvar_prm == T) {
    for (int w = 0; w < n_w; w++) rparm[first_out + w] = winding_voltage(v, w);
  }
}

void ideal_2w(const std::string& dc_name, double* rparm, double* v, double* aux, double* f,
              ebes1_class* jac, flags_class* flags) {
  transformer_pass(dc_name, 2, 2, 6, 4, 2, rparm, v, aux, f, jac, flags, [&] {
    turns_ratio_row(4, 0, rparm[0], 1, rparm[1], v, f, jac, flags);
    ampere_turns_row(5, 2, rparm, -1, aux, f, jac, flags);
  });
}

void ideal_2w_lm(const std::string& dc_name, double* rparm, double* v, double* aux, double* f,
                 ebes1_class* jac, flags_class* flags) {
  transformer_pass(dc_name, 2, 3, 7, 4, 3, rparm, v, aux, f, jac, flags, [&] {
    turns_ratio_row(4, 0, rparm[0], 1, rparm[1], v, f, jac, flags);
    ampere_turns_row(5, 2, rparm, 2, aux, f, jac, flags);
    magnetizing_row(6, rparm[2], v, f, jac, flags);
  });
}

}  // namespace

// Coupling checks: k >= 1 is refused before M is formed; then d must be
// below 0. A coupling of -1 or less makes d = 0 (or, by rounding, a hair
// either side of it) and the winding equations singular, so |k| >= 1 is
// refused with d.
void e_xfmr(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
            double* aux, double*, double*, double*, double*, double*, double*, double*, int*,
            double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->init_guess == T) {
    aux[0] = aux[1] = 0;
    return;
  }
  if (flags->one_time_parms == T) {
    const double l1 = rparm[0], l2 = rparm[1], k = rparm[2];
    if (k >= 1) model_halt("xfmr.ebe: k.ge.1 is not allowed\n  Halting...\n");
    const double m = k * std::sqrt(l1 * l2);
    rparm[3] = m;
    const double d = m * m - l1 * l2;
    if (!(d < 0) || std::fabs(k) >= 1) model_halt("xfmr.ebe: k.ge.1 is not allowed. Halting...\n");
    rparm[4] = m / d;
    rparm[5] = l1 / d;
    rparm[6] = l2 / d;
  }
  transformer_pass("", 2, 2, 6, 4, 7, rparm, v, aux, f, jac, flags, [&] {
    const double md = rparm[4], l1d = rparm[5], l2d = rparm[6];
    const double v1 = winding_voltage(v, 0), v2 = winding_voltage(v, 1);
    if (wants_f(flags)) {
      f[4] = md * v2 - l2d * v1;
      f[5] = md * v1 - l1d * v2;
    }
    if (wants_jac(flags)) {
      jac->dfdv[4][0] = -l2d;
      jac->dfdv[4][1] = l2d;
      jac->dfdv[4][2] = md;
      jac->dfdv[4][3] = -md;
      jac->dfdv[5][0] = md;
      jac->dfdv[5][1] = -md;
      jac->dfdv[5][2] = -l1d;
      jac->dfdv[5][3] = l1d;
    }
  });
}

void e_xfmr_basic_1(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                    double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
                    double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                    math_cnst_class*) {
  if (flags->dc == T) model_halt("xfmr_basic_1.ebe: dc not implemented\n");
  if (flags->one_time_parms == T) rparm[3] = rparm[2] * std::sqrt(rparm[0] * rparm[1]);
  const double l1 = rparm[0], l2 = rparm[1], m = rparm[3];
  const double v1 = winding_voltage(v, 0), v2 = winding_voltage(v, 1);
  if (flags->trns == T) {
    winding_currents(2, aux, f, jac, flags);
    if (wants_f(flags)) {
      f[4] = aux[2];
      f[5] = aux[3];
      f[6] = v1 - l1 * aux[2] - m * aux[3];
      f[7] = v2 - l2 * aux[3] - m * aux[2];
    }
    if (wants_jac(flags)) {
      jac->dfdaux[4][2] = 1;
      jac->dfdaux[5][3] = 1;
      jac->dfdv[6][0] = 1;
      jac->dfdv[6][1] = -1;
      jac->dfdaux[6][2] = -l1;
      jac->dfdaux[6][3] = -m;
      jac->dfdv[7][2] = 1;
      jac->dfdv[7][3] = -1;
      jac->dfdaux[7][2] = -m;
      jac->dfdaux[7][3] = -l2;
    }
    if (flags->init_guess == T)
      for (int k = 0; k < 4; k++) aux[k] = 0;
  }
  if (flags->startup == T) {
    if (wants_f(flags)) {
      f[8] = auxs[0];
      f[9] = -auxs[0];
      f[10] = auxs[1];
      f[11] = -auxs[1];
      f[12] = auxs[0];
      f[13] = auxs[1];
      f[14] = v1 - l1 * auxs[2] - m * auxs[3];
      f[15] = v2 - l2 * auxs[3] - m * auxs[2];
    }
    if (wants_jac(flags)) {
      jac->dfdauxs[8][0] = 1;
      jac->dfdauxs[9][0] = -1;
      jac->dfdauxs[10][1] = 1;
      jac->dfdauxs[11][1] = -1;
      jac->dfdauxs[12][0] = 1;
      jac->dfdauxs[13][1] = 1;
      jac->dfdv[14][0] = 1;
      jac->dfdv[14][1] = -1;
      jac->dfdauxs[14][2] = -l1;
      jac->dfdauxs[14][3] = -m;
      jac->dfdv[15][2] = 1;
      jac->dfdv[15][3] = -1;
      jac->dfdauxs[15][2] = -m;
      jac->dfdauxs[15][3] = -l2;
    }
    for (int k = 0; k < 4; k++) aux[k] = auxs[k];
  }
  if (flags->outvar_prm == T) {
    rparm[4] = v1;
    rparm[5] = v2;
  }
}

void e_xfmr_ideal(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                  double*, double* aux, double*, double*, double*, double*, double*, double*,
                  double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                  math_cnst_class*) {
  ideal_2w("", rparm, v, aux, f, jac, flags);
}

void e_xfmr_level1_1ph(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                       double*, double* aux, double*, double*, double*, double*, double*, double*,
                       double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                       math_cnst_class*) {
  ideal_2w("xfmr_level1_1ph", rparm, v, aux, f, jac, flags);
}

void e_xfmr_2w_ideal(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                     double*, double* aux, double*, double*, double*, double*, double*, double*,
                     double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                     math_cnst_class*) {
  ideal_2w_lm("", rparm, v, aux, f, jac, flags);
}

void e_xfmr_level2_1ph(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                       double*, double* aux, double*, double*, double*, double*, double*, double*,
                       double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                       math_cnst_class*) {
  ideal_2w_lm("xfmr_level2_1ph", rparm, v, aux, f, jac, flags);
}

void e_xfmr_3w_ideal(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                     double*, double* aux, double*, double*, double*, double*, double*, double*,
                     double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                     math_cnst_class*) {
  transformer_pass("", 3, 4, 10, 6, 4, rparm, v, aux, f, jac, flags, [&] {
    turns_ratio_row(6, 0, rparm[0], 1, rparm[1], v, f, jac, flags);
    turns_ratio_row(7, 1, rparm[1], 2, rparm[2], v, f, jac, flags);
    ampere_turns_row(8, 3, rparm, 3, aux, f, jac, flags);
    magnetizing_row(9, rparm[3], v, f, jac, flags);
  });
}

void e_xfmr_level1_1ph_1_2(const int, int*, char**, double* rparm, double*, double*, double* v,
                           double*, double*, double* aux, double*, double*, double*, double*,
                           double*, double*, double*, int*, double* f, ebes1_class* jac,
                           flags_class* flags, dp_class*, math_cnst_class*) {
  transformer_pass("xfmr_level1_1ph_1_2", 3, 3, 9, 6, 3, rparm, v, aux, f, jac, flags, [&] {
    turns_ratio_row(6, 0, rparm[0], 1, rparm[1], v, f, jac, flags);
    turns_ratio_row(7, 0, rparm[0], 2, rparm[2], v, f, jac, flags);
    ampere_turns_row(8, 3, rparm, -1, aux, f, jac, flags);
  });
}

void e_xfmr_level1_1ph_4w(const int, int*, char**, double* rparm, double*, double*, double* v,
                          double*, double*, double* aux, double*, double*, double*, double*,
                          double*, double*, double*, int*, double* f, ebes1_class* jac,
                          flags_class* flags, dp_class*, math_cnst_class*) {
  transformer_pass("xfmr_level1_1ph_4w", 4, 5, 13, 8, 4, rparm, v, aux, f, jac, flags, [&] {
    for (int w = 0; w < 4; w++) {
      if (wants_f(flags)) f[8 + w] = winding_voltage(v, w) - rparm[w] * aux[4];
      if (wants_jac(flags)) {
        jac->dfdv[8 + w][2 * w] = 1;
        jac->dfdv[8 + w][2 * w + 1] = -1;
        jac->dfdaux[8 + w][4] = -rparm[w];
      }
    }
    ampere_turns_row(12, 4, rparm, -1, aux, f, jac, flags);
  });
}
