// Small-signal switching cells of the AC analysis. The operating point
// (duty ratio, operating voltage and current) comes in rparm; w is the
// analysis frequency in rad/s.
//   sc_1 .. sc_4  admittance between nodes 0 and 1: rparm 0 G, 1 tau; sc_2
//                 lags by half the delay, sc_3 and sc_4 invert (sc_4 with
//                 the whole delay).
//   sc_vsrcac     voltage source between nodes 0 and 1, current aux0;
//                 rparm 0 a time T, 1 a delay d, 2 a divisor p (a = 0.5/p).
//   spdt_boost    averaged cell, common node 0; rparm 0 D (path to node 2),
//                 1 the duty perturbation, 2 Vop, 3 Iop; common current aux0.
//   spdt_buck     averaged cell, common node 0; rparm 0 D (path to node 1),
//                 1 and 4 amplitude and phase (deg) of the perturbation,
//                 2 Vop, 3 Iop; aux0 the perturbation, aux1 the current.
#include <cmath>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

cplx lag(double angle) {
  return cplx(std::cos(angle), -std::sin(angle));
}

// Rows 0 .. 3 of an averaged cell: the common current i = aux[i_at] shared
// by the throws in d1 and d2, and the throw equation
// v0 - v2 - d_v1 (v1 - v2) + v_term.
void averaged_cell(double d1, double d2, double d_v1, cplx i_term, cplx v_term, int i_at,
                   const cplx* v, const cplx* aux, cplx* f, ebac1_class* jac,
                   const flags_class* flags) {
  const cplx i = aux[i_at];
  if (wants_f(flags)) {
    f[0] = i;
    f[1] = -d1 * i + i_term;
    f[2] = -d2 * i - i_term;
    f[3] = v[0] - v[2] - d_v1 * (v[1] - v[2]) + v_term;
  }
  if (wants_jac(flags)) {
    jac->dfdaux[0][i_at] = 1;
    jac->dfdaux[1][i_at] = -d1;
    jac->dfdaux[2][i_at] = -d2;
    jac->dfdv[3][0] = 1;
    jac->dfdv[3][1] = -d_v1;
    jac->dfdv[3][2] = -(1 - d_v1);
  }
}

}  // namespace

void e_ac_sc_1(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*, cplx*,
               cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
               math_cnst_class*) {
  ac_admittance(rparm[0], v, f, jac, flags);
}

void e_ac_sc_2(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*, cplx*,
               cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
               math_cnst_class*) {
  ac_admittance(rparm[0] * lag(0.5 * freq * rparm[1]), v, f, jac, flags);
}

void e_ac_sc_3(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*, cplx*,
               cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
               math_cnst_class*) {
  ac_admittance(-rparm[0] * lag(0.5 * freq * rparm[1]), v, f, jac, flags);
}

void e_ac_sc_4(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*, cplx*,
               cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
               math_cnst_class*) {
  ac_admittance(-rparm[0] * lag(freq * rparm[1]), v, f, jac, flags);
}

// The source phasor of a sampled cell: the frequency is folded by multiples
// of 2 pi a before the phasor of the sampling interval T is formed.
void e_ac_sc_vsrcac(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*,
                    cplx* aux, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                    dp_class*, math_cnst_class* mc) {
  const double a = 0.5 / rparm[2];
  const double n = 2 * std::trunc(freq / (mc->two_pi * a));
  const double w = freq + n * mc->pi * a;
  const double x = w * rparm[0];
  const double s = std::sin(x), c1 = 1 - std::cos(x);
  const double m = std::sqrt(s * s + c1 * c1);
  const double phi = std::atan(s / c1) - mc->pi_by_2 - a * n * rparm[1] * mc->pi;
  const cplx vs = (m * a / w) * cplx(std::cos(phi), std::sin(phi));
  if (wants_f(flags)) {
    f[0] = aux[0];
    f[1] = -aux[0];
    f[2] = v[0] - v[1] - vs;
  }
  if (wants_jac(flags)) {
    jac->dfdaux[0][0] = 1;
    jac->dfdaux[1][0] = -1;
    jac->dfdv[2][0] = 1;
    jac->dfdv[2][1] = -1;
  }
}

void e_ac_spdt_boost(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*,
                     cplx* aux, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                     dp_class*, math_cnst_class*) {
  const double d = rparm[0], dp = 1 - d, dhat = rparm[1];
  averaged_cell(dp, d, dp, rparm[3] * dhat, rparm[2] * dhat, 0, v, aux, f, jac, flags);
}

void e_ac_spdt_buck(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*,
                    cplx* aux, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                    dp_class*, math_cnst_class* mc) {
  const double d = rparm[0], theta = rparm[4] * mc->deg_to_rad;
  const cplx dhat = rparm[1] * cplx(std::cos(theta), std::sin(theta));
  averaged_cell(d, 1 - d, d, rparm[3] * dhat, -rparm[2] * dhat, 1, v, aux, f, jac, flags);
  if (wants_f(flags)) f[4] = aux[0] - dhat;
  if (wants_jac(flags)) jac->dfdaux[4][0] = 1;
}
