// Explicit-block machines and power stages: the induction machine with its
// fluxes in auxiliary variables (indmc1) or in main variables (indmc2a, with
// the phase currents from indmc2b), the pole voltages of a three-phase
// inverter (vsi3_1) and a brushless DC machine split into an integrator bank
// (bldc1a) and its equations (bldc1b).
//
// A state kept in the matrix form is tied to the solver's new value by a row
// state - state_new with entry 1; its derivative goes into fg in the
// matrix_ddt pass and into f in the serial evaluation.
#include <cmath>

#include "gbe_pass.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// The derivatives of the induction machine. psi holds the axis-1 stator,
// axis-1 rotor, axis-2 stator, axis-2 rotor fluxes; d receives them in the
// order of the state rows (axis-1 stator, axis-1 rotor, axis-2 stator,
// axis-2 rotor, speed); returns the torque.
double indmc_derivatives(const double* r, const double* vr, const double* psi, double* d) {
  const double i1 = r[9] * psi[0] - psi[1] / r[8], i2 = r[9] * psi[2] - psi[3] / r[8];
  const double r1 = psi[0] / r[2] - r[10] * i1, r2 = psi[2] / r[2] - r[10] * i2;
  const double te = (i2 * r1 - i1 * r2) * r[12], wr = r[13] * vr[3];
  d[0] = vr[1] - r[0] * i1;
  d[1] = vr[0] - r[0] * i2;
  d[2] = -wr * psi[3] - r[4] * r1;
  d[3] = wr * psi[1] - r[4] * r2;
  d[4] = (te - vr[2]) / r[5];
  return te;
}

// The torque row h = te_m - te(psi) of the matrix form (the torque is an
// unknown of the x system like the fluxes): its residual into fh[j], its
// entries 1 at te_m (dfdte[k_te]) and -d te / d psi[k] at the fluxes
// (dfdpsi[k_psi[k]]).
void torque_row(const double* r, const double* psi, double te_m, int j, double* fh, double* dfdte,
                int k_te, double* dfdpsi, const int* k_psi, const flags_class* flags) {
  const double i1 = r[9] * psi[0] - psi[1] / r[8], i2 = r[9] * psi[2] - psi[3] / r[8];
  const double r1 = psi[0] / r[2] - r[10] * i1, r2 = psi[2] / r[2] - r[10] * i2;
  if (flags->function == T) fh[j] = te_m - (i2 * r1 - i1 * r2) * r[12];
  if (flags->jacobian != T) return;
  const double s = 1.0 / r[2] - r[10] * r[9];
  const double d[4] = {i2 * s - r[9] * r2, (i2 * r[10] + r2) / r[8], r[9] * r1 - i1 * s,
                       -(r1 + i1 * r[10]) / r[8]};
  dfdte[k_te] = 1.0;
  for (int k = 0; k < 4; k++) dfdpsi[k_psi[k]] = -d[k] * r[12];
}

void indmc_derived(const int* iparm, double* r) {
  const double lls = r[1], lm = r[2], llr = r[3];
  r[6] = lls + lm;
  r[7] = llr + lm;
  r[8] = (lls + lm) * (llr + lm) / lm - lm;
  r[9] = (llr + lm) / (r[8] * lm);
  r[10] = 1.0 + lls / lm;
  r[11] = lls / lm;
  r[12] = 0.75 * iparm[0] * lm;
  r[13] = 0.5 * iparm[0];
}

// The shared derivative pass of indmc1 and indmc2a (matrix_ddt into fg,
// serial evaluation into f); false when neither is running.
bool indmc_ddt(const double* rparm, const double* vr, const double* psi, double* f, double* fg,
               double* torque, const flags_class* flags) {
  double* out;
  if (flags->x_matrix != 0 && flags->matrix_ddt != 0)
    out = fg;
  else if (x_serial_pass(flags))
    out = f;
  else
    return false;
  *torque = indmc_derivatives(rparm, vr, psi, out);
  return true;
}

// The tie rows fh[j] = v[k_j] - v_new[k_j] for five states.
void tie_rows(const int* k, const double* v, const double* v_new, double* fh, double** rows,
              const flags_class* flags) {
  for (int j = 0; j < 5; j++) {
    if (flags->function == T) fh[j] = v[k[j]] - v_new[k[j]];
    if (flags->jacobian == T) rows[j][k[j]] = 1.0;
  }
}

}  // namespace

void x_indmc1(XBE_ARGS) {
  static double sqrt3_by_2 = 0.0;
  if (flags->one_time_parms == T) {
    sqrt3_by_2 = 0.8660254037844386;
    indmc_derived(iparm, rparm);
    return;
  }
  if (flags->init_guess == T) {
    aux[0] = igparm[0];
    aux[2] = igparm[1];
    aux[1] = igparm[2];
    aux[3] = igparm[3];
    vr[3] = igparm[4];
    return;
  }
  if (flags->outvar_prm == T) {
    rparm[14] = aux[4];
    const double ia = rparm[9] * aux[2] - aux[3] / rparm[8];
    const double k = sqrt3_by_2 * (rparm[9] * aux[0] - aux[1] / rparm[8]);
    rparm[15] = ia;
    rparm[16] = -ia / 2.0 - k;
    rparm[17] = -ia / 2.0 + k;
    return;
  }
  if (indmc_ddt(rparm, vr, aux, f, fg, &aux[4], flags)) return;
  if (!x_alg_pass(flags)) return;
  // Rows in the order aux 0, 2, 1, 3; the speed's row ties vr[3].
  const int k[4] = {0, 2, 1, 3};
  for (int j = 0; j < 4; j++) {
    if (flags->function == T) fh[j] = aux[k[j]] - aux_new[k[j]];
    if (flags->jacobian == T) jac->dfdaux[j][k[j]] = 1.0;
  }
  if (flags->function == T) fh[4] = vr[3] - vr_new[3];
  if (flags->jacobian == T) jac->dfdvr[4][3] = 1.0;
  const int k_psi[4] = {0, 1, 2, 3};
  torque_row(rparm, aux, aux[4], 5, fh, jac->dfdaux[5], 4, jac->dfdaux[5], k_psi, flags);
}

void x_indmc2a(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    indmc_derived(iparm, rparm);
    return;
  }
  if (flags->init_guess == T) {
    vr[4] = igparm[0];
    vr[6] = igparm[1];
    vr[5] = igparm[2];
    vr[7] = igparm[3];
    vr[3] = igparm[4];
    return;
  }
  if (flags->outvar_prm == T) {
    rparm[14] = aux[0];
    return;
  }
  if (indmc_ddt(rparm, vr, vr + 4, f, fg, &aux[0], flags)) return;
  if (!x_alg_pass(flags)) return;
  const int k[5] = {4, 6, 5, 7, 3};
  tie_rows(k, vr, vr_new, fh, jac->dfdvr, flags);
  const int k_psi[4] = {4, 5, 6, 7};
  torque_row(rparm, vr + 4, aux[0], 5, fh, jac->dfdaux[5], 0, jac->dfdvr[5], k_psi, flags);
}

void x_indmc2b(XBE_ARGS) {
  static double s = 0.0;
  if (flags->one_time_parms == T) {
    s = 0.8660254037844386;
    rparm[3] = rparm[0] + rparm[1];
    rparm[4] = rparm[2] + rparm[1];
    rparm[5] = rparm[3] * rparm[4] / rparm[1] - rparm[1];
    rparm[6] = rparm[4] / (rparm[1] * rparm[5]);
    return;
  }
  if (flags->init_guess == T) {
    vr[4] = vr[5] = vr[6] = 0.0;
    return;
  }
  const double r5 = rparm[5], r6 = rparm[6];
  const double t = r6 * vr[2] - vr[3] / r5, k = s * (r6 * vr[0] - vr[1] / r5);
  if (x_serial_pass(flags)) {
    vr[4] = t;
    vr[5] = -t / 2.0 - k;
    vr[6] = -t / 2.0 + k;
    return;
  }
  if (!x_alg_pass(flags)) return;
  if (flags->function == T) {
    fh[0] = vr[4] - t;
    fh[1] = vr[5] + t / 2.0 + k;
    fh[2] = vr[6] + t / 2.0 - k;
  }
  if (flags->jacobian == T) {
    double** d = jac->dfdvr;
    d[0][2] = -r6;
    d[0][3] = 1.0 / r5;
    d[0][4] = 1.0;
    d[1][0] = s * r6;
    d[1][1] = -s / r5;
    d[1][2] = 0.5 * r6;
    d[1][3] = -0.5 / r5;
    d[1][5] = 1.0;
    d[2][0] = -s * r6;
    d[2][1] = s / r5;
    d[2][2] = 0.5 * r6;
    d[2][3] = -0.5 / r5;
    d[2][6] = 1.0;
  }
}

// Gates S1 .. S6 in vr[0..5]; phase j has its upper gate at vr[upper[j]] and
// its lower gate at vr[lower[j]].
void x_vsi3_1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[2] = 0.5 * rparm[1];
    return;
  }
  const int upper[3] = {0, 2, 4}, lower[3] = {1, 3, 5};
  for (int j = 0; j < 3; j++) {
    const bool u = vr[upper[j]] > rparm[2], l = vr[lower[j]] > rparm[2];
    const double v = u == l ? 0.5 * rparm[0] : (u ? rparm[0] : 0.0);
    x_output_row(flags, vr, fh, jac, j, 6 + j, v, v, {});
  }
}

void x_bldc1a(XBE_ARGS) {
  if (flags->init_guess == T) {
    vr[4] = vr[5] = vr[6] = 0.0;
    vr[7] = igparm[0];
    return;
  }
  if (flags->x_matrix != 0 && flags->matrix_ddt != 0) {
    for (int j = 0; j < 4; j++) fg[j] = vr[j];
  } else if (x_alg_pass(flags)) {
    for (int j = 0; j < 4; j++) {
      if (flags->function == T) fh[j] = vr[4 + j] - vr_new[4 + j];
      if (flags->jacobian == T) jac->dfdvr[j][4 + j] = 1.0;
    }
  } else if (x_serial_pass(flags)) {
    for (int j = 0; j < 4; j++) f[j] = vr[j];
  }
}

// rparm: R, L, J, ke, B; iparm[0] the pole count. vr[10] is the mechanical
// speed; the back-EMFs are auxiliary variables.
void x_bldc1b(XBE_ARGS) {
  const double r = rparm[0], l = rparm[1], jm = rparm[2], ke = rparm[3], b = rparm[4];
  const double w = vr[10], p = iparm[0];
  if (flags->init_guess == T) {
    for (int k = 11; k <= 16; k++) vr[k] = 0.0;
    aux[0] = aux[1] = aux[2] = 0.0;
    return;
  }
  if (x_serial_pass(flags)) {
    const double e = ke * w;
    for (int k = 0; k < 3; k++) {
      aux[k] = vr[k] * e;
      vr[11 + k] = (vr[3 + k] - r * vr[6 + k] - aux[k]) / l;
    }
    // The phase powers over the speed, with the speed cancelled: finite at
    // standstill, where the quotient would be 0/0.
    vr[15] = ke * (vr[0] * vr[6] + vr[1] * vr[7] + vr[2] * vr[8]);
    vr[14] = (vr[15] - vr[9] - b * w) / jm;
    vr[16] = 0.5 * p * w;
    return;
  }
  if (!x_alg_pass(flags)) return;
  if (flags->function == T) {
    for (int k = 0; k < 3; k++) {
      fh[k] = aux[k] - vr[k] * ke * w;
      fh[3 + k] = vr[11 + k] - (vr[3 + k] - r * vr[6 + k] - aux[k]) / l;
    }
    fh[6] = w * vr[15] - (vr[6] * aux[0] + vr[7] * aux[1] + vr[8] * aux[2]);
    fh[7] = vr[14] - (vr[15] - vr[9] - b * w) / jm;
    fh[8] = vr[16] - 0.5 * p * w;
  }
  if (flags->jacobian == T) {
    double** d = jac->dfdvr;
    double** a = jac->dfdaux;
    for (int k = 0; k < 3; k++) {
      d[k][k] = -ke * w;
      d[k][10] = -ke * vr[k];
      a[k][k] = 1.0;
      d[3 + k][11 + k] = 1.0;
      d[3 + k][3 + k] = -1.0 / l;
      d[3 + k][6 + k] = r / l;
      a[3 + k][k] = 1.0 / l;
      d[6][6 + k] = -aux[k];
      a[6][k] = -vr[6 + k];
    }
    d[6][15] = w;
    d[6][10] = vr[15];
    d[7][14] = 1.0;
    d[7][15] = -1.0 / jm;
    d[7][9] = 1.0 / jm;
    d[7][10] = b / jm;
    d[8][16] = 1.0;
    d[8][10] = -0.5 * p;
  }
}

// The phase functions of bldc_trz as an explicit block.
void x_bldc_trz(XBE_ARGS) {
  if (flags->init_guess != T && flags->evaluate == 0 && flags->x_matrix == 0) return;
  const bldc_phases p = bldc_trz_values(vr[0], math_cnst->pi_by_6, math_cnst->two_pi);
  const double v[3] = {p.a, p.b, p.c};
  for (int j = 0; j < 3; j++) x_output_row(flags, vr, fh, jac, j, 1 + j, v[j], v[j], {});
}
