// Reference-frame transforms between the phase frame (a, b, c), the
// stationary frame (alpha, beta) and the rotating frame (d, q, zero sequence
// o). Each function is output minus expression; the blocks hold no state.
// The constants are the decimal values each template has always used, not
// the exact fractions, so that results match across versions of a circuit.
#include <cmath>
#include <iostream>

#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "halt.h"

namespace {

[[noreturn]] void halt_dc(const char* text) {
  std::cout << text << '\n';
  halt_run();
}

bool matrix_pass(const flags_class* flags) {
  return flags->trns == T || flags->startup == T;
}

// A stationary transform: alpha = ka a - kb (b + c), beta = kc (b - c) with
// the outputs at vr[3], vr[4].
struct stationary {
  double ka, kb, kc;
};

void stationary_passes(const char* dc_text, const stationary& k, flags_class* flags, double* vr,
                       double* f, gbes1_class* jac) {
  if (flags->dc == T) halt_dc(dc_text);
  const double alpha = k.ka * vr[0] - k.kb * (vr[1] + vr[2]);
  const double beta = k.kc * (vr[1] - vr[2]);
  if (matrix_pass(flags)) {
    if (flags->function == T) {
      f[0] = vr[3] - alpha;
      f[1] = vr[4] - beta;
    }
    if (flags->jacobian == T) {
      double* r0 = jac->dfdvr[0];
      double* r1 = jac->dfdvr[1];
      r0[0] = -k.ka;
      r0[1] = k.kb;
      r0[2] = k.kb;
      r0[3] = 1.0;
      r1[1] = -k.kc;
      r1[2] = k.kc;
      r1[4] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[3] = alpha;
    vr[4] = beta;
  }
}

const stationary six_digit{0.666667, 0.333333, 0.57735};
const stationary six_digit_reversed{0.666667, 0.333333, -0.57735};

// Where the angle columns of a rotating transform go: vr[6], vr[7] when the
// angle comes as cosine and sine inputs, aux[0], aux[1] when the block
// computes them from an angle input.
double& angle_entry(gbes1_class* jac, bool angle_in_aux, int row, int which) {
  return angle_in_aux ? jac->dfdaux[row][which] : jac->dfdvr[row][6 + which];
}

// abc -> d q o with vr 0 a, 1 b, 2 c, 3 d, 4 q, 5 o.
void abc_to_dq0_rows(const flags_class* flags, const double* vr, double c, double s,
                     bool angle_in_aux, double* f, gbes1_class* jac) {
  const double a = vr[0], b = vr[1], cc = vr[2];
  if (flags->function == T) {
    f[0] = vr[3] - (0.666667 * c * a - (0.333333 * c - 0.57735 * s) * b -
                    (0.333333 * c + 0.57735 * s) * cc);
    f[1] = vr[4] - (0.666667 * s * a - (0.57735 * c + 0.333333 * s) * b -
                    (0.333333 * s - 0.57735 * c) * cc);
    f[2] = vr[5] - 0.333333 * a - 0.333333 * b - 0.333333 * cc;
  }
  if (flags->jacobian == T) {
    double* r0 = jac->dfdvr[0];
    double* r1 = jac->dfdvr[1];
    double* r2 = jac->dfdvr[2];
    r0[0] = -0.666667 * c;
    r0[1] = 0.333333 * c - 0.57735 * s;
    r0[2] = 0.333333 * c + 0.57735 * s;
    r0[3] = 1.0;
    angle_entry(jac, angle_in_aux, 0, 0) = 0.333333 * (b + cc) - 0.666667 * a;
    angle_entry(jac, angle_in_aux, 0, 1) = 0.57735 * (cc - b);
    r1[0] = -0.666667 * s;
    r1[1] = 0.57735 * c + 0.333333 * s;
    r1[2] = -0.57735 * c + 0.333333 * s;
    r1[4] = 1.0;
    angle_entry(jac, angle_in_aux, 1, 0) = 0.57735 * (b - cc);
    angle_entry(jac, angle_in_aux, 1, 1) = 0.333333 * (b + cc) - 0.666667 * a;
    r2[0] = r2[1] = r2[2] = -0.333333;
    r2[5] = 1.0;
  }
}

// d q o -> abc with vr 0 d, 1 q, 2 o, 3 a, 4 b, 5 c.
void dq0_to_abc_rows(const flags_class* flags, const double* vr, double c, double s,
                     bool angle_in_aux, double* f, gbes1_class* jac) {
  const double d = vr[0], q = vr[1], o = vr[2];
  if (flags->function == T) {
    f[0] = vr[3] - (c * d + s * q + o);
    f[1] = vr[4] - ((-0.5 * c + 0.8660254 * s) * d - (0.8660254 * c + 0.5 * s) * q + o);
    f[2] = vr[5] - (-(0.5 * c + 0.8660254 * s) * d + (0.8660254 * c - 0.5 * s) * q + o);
  }
  if (flags->jacobian == T) {
    double* r0 = jac->dfdvr[0];
    double* r1 = jac->dfdvr[1];
    double* r2 = jac->dfdvr[2];
    r0[0] = -c;
    r0[1] = -s;
    r0[2] = -1.0;
    r0[3] = 1.0;
    angle_entry(jac, angle_in_aux, 0, 0) = -d;
    angle_entry(jac, angle_in_aux, 0, 1) = -q;
    r1[0] = 0.5 * c - 0.8660254 * s;
    r1[1] = 0.8660254 * c + 0.5 * s;
    r1[2] = -1.0;
    r1[4] = 1.0;
    angle_entry(jac, angle_in_aux, 1, 0) = 0.5 * d + 0.8660254 * q;
    angle_entry(jac, angle_in_aux, 1, 1) = -0.8660254 * d + 0.5 * q;
    r2[0] = 0.5 * c + 0.8660254 * s;
    r2[1] = 0.5 * s - 0.8660254 * c;
    r2[2] = -1.0;
    r2[5] = 1.0;
    angle_entry(jac, angle_in_aux, 2, 0) = 0.5 * d - 0.8660254 * q;
    angle_entry(jac, angle_in_aux, 2, 1) = 0.8660254 * d + 0.5 * q;
  }
}

// The angle rows of the theta-input templates: aux[0] = cos theta and
// aux[1] = sin theta of vr[6], as f[3] and f[4].
void angle_rows(const flags_class* flags, const double* vr, const double* aux, double* f,
                gbes1_class* jac) {
  const double th = vr[6];
  if (flags->function == T) {
    f[3] = aux[0] - std::cos(th);
    f[4] = aux[1] - std::sin(th);
  }
  if (flags->jacobian == T) {
    jac->dfdaux[3][0] = 1.0;
    jac->dfdvr[3][6] = std::sin(th);
    jac->dfdaux[4][1] = 1.0;
    jac->dfdvr[4][6] = -std::cos(th);
  }
}

// The rotating transforms: rows in a matrix pass; otherwise the initial
// guess (outputs 3..5 of out_first, the given aux guesses) and then the dc
// halt.
template <typename Rows>
void rotating_passes(const char* dc_text, flags_class* flags, double* vr, int out_first,
                     double* aux, int n_aux, double aux_guess, Rows rows) {
  if (matrix_pass(flags)) {
    rows();
    return;
  }
  if (flags->init_guess == T) {
    for (int k = out_first; k < out_first + 3; k++) vr[k] = 0.0;
    for (int k = 0; k < n_aux; k++) aux[k] = aux_guess;
  }
  if (flags->dc == T) halt_dc(dc_text);
}

}  // namespace

void g_abc_to_alphabeta(GBE_ARGS) {
  stationary_passes("abc_to_alphabeta.gbe: dc not implemented. Halting...", six_digit, flags, vr, f,
                    jac);
}

void g_abc_to_alphabeta_1(GBE_ARGS) {
  // Assumes a + b + c = 0: alpha ignores b and c.
  stationary_passes("abc_to_alphabeta_1.gbe: dc not implemented. Halting...",
                    {1.5, 0.0, 0.866025404}, flags, vr, f, jac);
}

void g_abc_to_alphabeta_2(GBE_ARGS) {
  stationary_passes("abc_to_alphabeta_2.gbe: dc not implemented. Halting...", six_digit_reversed,
                    flags, vr, f, jac);
}

void g_abctodq(GBE_ARGS) {
  stationary_passes("abctodq.gbe: dc not implemented. Halting...", six_digit_reversed, flags, vr, f,
                    jac);
}

void g_abc_to_alphabeta_3(GBE_ARGS) {
  // The power-invariant form; its constants are shared by every instance
  // and set again at each one-time pass.
  static double k1 = 0.816496580927726, k2 = 0.408248290463863, k3 = 0.7071067811865475;
  if (flags->one_time_parms == T) {
    k1 = 0.816496580927726;
    k2 = 0.408248290463863;
    k3 = 0.7071067811865475;
    return;
  }
  stationary_passes("abc_to_alphabeta_3.gbe: dc not implemented. Halting...", {k1, k2, k3}, flags,
                    vr, f, jac);
}

void g_abc_to_dq0_1(GBE_ARGS) {
  rotating_passes("abc_to_dq0_1.gbe: dc not implemented. Halting...", flags, vr, 3, aux, 0, 0.0,
                  [&] { abc_to_dq0_rows(flags, vr, vr[6], vr[7], false, f, jac); });
}

void g_abc_to_dq0_2(GBE_ARGS) {
  rotating_passes("abc_to_dq0_2.gbe: dc not implemented. Halting...", flags, vr, 3, aux, 2, 0.0,
                  [&] {
                    abc_to_dq0_rows(flags, vr, aux[0], aux[1], true, f, jac);
                    angle_rows(flags, vr, aux, f, jac);
                  });
}

void g_dq0_to_abc_1(GBE_ARGS) {
  rotating_passes("dq0_to_abc_1.gbe: dc not implemented. Halting...", flags, vr, 3, aux, 0, 0.0,
                  [&] { dq0_to_abc_rows(flags, vr, vr[6], vr[7], false, f, jac); });
}

void g_dq0_to_abc_2(GBE_ARGS) {
  rotating_passes("dq0_to_abc_2.gbe: dc not implemented. Halting...", flags, vr, 3, aux, 2, 0.0,
                  [&] {
                    dq0_to_abc_rows(flags, vr, aux[0], aux[1], true, f, jac);
                    angle_rows(flags, vr, aux, f, jac);
                  });
}

void g_abc_to_dq_2(GBE_ARGS) {
  // vr 0 a, 1 b, 2 c, 3 d, 4 q, 5 cos, 6 sin; aux 0 alpha, 1 beta.
  rotating_passes("abc_to_dq_2.gbe: dc not implemented. Halting...", flags, vr, 3, aux, 2, 1.0,
                  [&] {
                    const double al = aux[0], be = aux[1], c = vr[5], s = vr[6];
                    if (flags->function == T) {
                      f[0] = al - 1.5 * vr[0];
                      f[1] = be - 0.866025404 * (vr[1] - vr[2]);
                      f[2] = vr[4] - (c * be - s * al);
                      f[3] = vr[3] - (c * al + s * be);
                    }
                    if (flags->jacobian == T) {
                      jac->dfdaux[0][0] = 1.0;
                      jac->dfdvr[0][0] = -1.5;
                      jac->dfdaux[1][1] = 1.0;
                      jac->dfdvr[1][1] = -0.866025404;
                      jac->dfdvr[1][2] = 0.866025404;
                      jac->dfdvr[2][4] = 1.0;
                      jac->dfdvr[2][5] = -be;
                      jac->dfdvr[2][6] = al;
                      jac->dfdaux[2][0] = s;
                      jac->dfdaux[2][1] = -c;
                      jac->dfdvr[3][3] = 1.0;
                      jac->dfdvr[3][5] = -al;
                      jac->dfdvr[3][6] = -be;
                      jac->dfdaux[3][0] = -c;
                      jac->dfdaux[3][1] = -s;
                    }
                  });
}

void g_dq_to_abc(GBE_ARGS) {
  // vr 0 d, 1 q, 2 cos, 3 sin, 4 a, 5 b, 6 c; aux 0 alpha, 1 beta.
  if (flags->dc == T) halt_dc("dq_to_abc: dc not implemented. Halting...");
  const double d = vr[0], q = vr[1], c = vr[2], s = vr[3];
  if (matrix_pass(flags)) {
    const double al = aux[0], be = aux[1];
    if (flags->function == T) {
      f[0] = al - (c * d - s * q);
      f[1] = be - (s * d + c * q);
      f[2] = vr[4] - 0.666666667 * al;
      f[3] = vr[5] - (-0.333333333 * al + 0.577350269 * be);
      f[4] = vr[6] - (-0.333333333 * al - 0.577350269 * be);
    }
    if (flags->jacobian == T) {
      jac->dfdaux[0][0] = 1.0;
      jac->dfdvr[0][0] = -c;
      jac->dfdvr[0][1] = s;
      jac->dfdvr[0][2] = -d;
      jac->dfdvr[0][3] = q;
      jac->dfdaux[1][1] = 1.0;
      jac->dfdvr[1][0] = -s;
      jac->dfdvr[1][1] = -c;
      jac->dfdvr[1][2] = -q;
      jac->dfdvr[1][3] = -d;
      jac->dfdvr[2][4] = 1.0;
      jac->dfdaux[2][0] = -0.666666667;
      jac->dfdvr[3][5] = 1.0;
      jac->dfdaux[3][0] = 0.333333333;
      jac->dfdaux[3][1] = -0.577350269;
      jac->dfdvr[4][6] = 1.0;
      jac->dfdaux[4][0] = 0.333333333;
      jac->dfdaux[4][1] = 0.577350269;
    }
  } else if (flags->init_guess == T) {
    aux[0] = c * d - s * q;
    aux[1] = s * d + c * q;
    vr[4] = 0.666666667 * aux[0];
    vr[5] = -0.333333333 * aux[0] + 0.577350269 * aux[1];
    vr[6] = -0.333333333 * aux[0] - 0.577350269 * aux[1];
  }
}
