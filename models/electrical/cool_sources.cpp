// Controlled sources whose control laws come from power-device equations.
// A current source writes f0 = I, f1 = -I; its output does not depend on
// its own nodes. Controls are independent-node voltages (vind) and
// independent-branch currents (curind); a temperature input is a node
// voltage read as deg C.
//   cool_vccs_1  I = the device current of a power transistor (channel and
//                avalanche), from drain vind0, gate vind1, source vind2 and
//                the temperature node vind3 (limited to [-200, 499]).
//   cool_vccs_2  I = V/(R(T) CF(T, |i|)), V = vind0 - vind1, T from vind2
//                (limited to [-200, 999]), i = curind0.
//   cool_vccs_3  I = V/g, g = r0 (T/r1)^r3, V = vind0 - vind1, T = rparm2 +
//                vind2 (limited to [-200, 999]); rparm 0 r0, 1 r1, 3 r3.
//   cool_vccs_4  I = r0 P, P = V i limited to [0, 1e5]; V = vind0 - vind1,
//                i = curind0.
//   cool_vccs_5  I = r0 (P1 + P2), P1 = (vind0 - vind1) curind0 and
//                P2 = (vind0 - vind2) curind1, each limited as in cool_vccs_4.
// The first two offer a forward-difference Jacobian (iparm0 not 0).
//
// The voltage sources write f0 = i, f1 = -i, f2 = v0 - v1 - V on their
// branch current aux0 (f3 .. f5 on auxs0 in start-up), V of x = vind0 -
// vind1:
//   cool_vcvs_1  V = g(x), a soft knee.
//   cool_vcvs_2  V = x - Qdg(x)/c1, the gate-drain charge: with a capacitor
//                c1 in series, the pair carries the charge Qdg.
//   cool_vcvs_3  V = x - Qds(x)/c, the drain-source charge likewise.
#include <cmath>

#include "dfdx_e.h"

#include "ebe_models.h"
#include "model_forms.h"
#include "power_device.h"

using namespace model_forms;

namespace {

const double p_max = 1e5;

// A product limited to [0, p_max]; inside reports whether its derivatives
// count (at the bounds themselves they do).
double limited_product(double p, bool& inside) {
  inside = p >= 0 && p <= p_max;
  return p < 0 ? 0 : (p > p_max ? p_max : p);
}

// The temperature t (deg C) limited to [lo, hi] and its derivative.
double limited_temperature(double t, double lo, double hi, double& dt) {
  dt = t < lo || t > hi ? 0 : 1;
  return t < lo ? lo : (t > hi ? hi : t);
}

void current_rows(double i, double* f, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = i;
    f[1] = -i;
  }
}

// ---- cool_vccs_1 ------------------------------------------------------------
// rparm: 0 Cs, 1 s1, 2 k, 3 tcv, 4 a, 5 va, 6 ta, 7 ea, 8 bv, 9 .. 11 p0 ..
// p2, 12 Tr, 13 temperature offset and Tm, 14 pm, 15 mu0, 16 vth.

struct vccs_1_point {
  double vds, vgs, temp, dtemp, k, dk;
};

vccs_1_point vccs_1_at(const double* r, const double* vind) {
  vccs_1_point p;
  p.vds = vind[0] - vind[2];
  p.vgs = vind[1] - vind[2];
  p.temp = r[13] + limited_temperature(vind[3], -200, 499, p.dtemp);
  // The compressed drain voltage; vds = 0 counts as negative.
  const double a = r[4], root = std::sqrt(1 + 4 * a * std::fabs(p.vds));
  p.k = (root - 1) / (2 * a);
  p.dk = (p.vds > 0 ? 1 : -1) / root;
  return p;
}

// The forward-difference route of a current source: its residuals from
// funcs, and rows 0 and 1 by dfdx_e with the given steps of the control
// voltages (the caller sets those of the control currents).
struct source_args {
  int* iparm;
  double *rparm, *v, *vind, *curind, *aux, *vr, *f;
};

void forward_difference_source(ebe_funcs* funcs, const double* vind_steps, int n_in,
                               const source_args& a, ebes1_class* jac, flags_class* flags,
                               math_cnst_class* mc) {
  if (wants_f(flags)) funcs(a.iparm, a.rparm, a.v, a.vind, a.curind, a.aux, a.vr, a.f, flags, mc);
  if (wants_jac(flags)) {
    static const int indx[] = {0, 1};
    for (int k = 0; k < n_in; k++) jac->vind_delta[k] = vind_steps[k];
    dfdx_e(funcs, a.iparm, a.rparm, a.v, a.vind, a.curind, a.aux, a.vr, flags, mc, jac, 2, indx);
  }
}

// The three voltage sources: the branch form of the analysis in progress
// with V and dV/dx of the control x = vind0 - vind1.
void control_voltage_source(double vsrc, double dvsrc, double* v, const double* aux,
                            const double* auxs, double* f, ebes1_class* jac, flags_class* flags) {
  if (dc_or_trns(flags) || flags->startup == T) {
    const int row = voltage_source(vsrc, v, aux, auxs, f, jac, flags);
    if (wants_jac(flags)) {
      jac->dfdvind[row][0] = -dvsrc;
      jac->dfdvind[row][1] = dvsrc;
    }
  } else if (flags->init_guess == T && flags->outvar_prm != T) {
    zero_guess(v, 2);
  }
}

}  // namespace

void e_cool_vccs_3(const int, int*, char**, double* rparm, double*, double*, double*, double* vind,
                   double*, double*, double*, double*, double*, double*, double*, double*, double*,
                   int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                   math_cnst_class*) {
  if (flags->one_time_parms == T || !any_analysis(flags)) return;
  const double r0 = rparm[0], r1 = rparm[1], r3 = rparm[3];
  double dtdt = 0;
  const double temp = rparm[2] + limited_temperature(vind[2], -200, 999, dtdt);
  const double g = r0 * std::pow(temp / r1, r3), vd = vind[0] - vind[1];
  current_rows(vd / g, f, flags);
  if (wants_jac(flags)) {
    const double dg = r0 * r3 * std::pow(temp / r1, r3 - 1) / r1 * dtdt;
    jac->dfdvind[0][0] = 1 / g;
    jac->dfdvind[0][1] = -1 / g;
    jac->dfdvind[0][2] = -(vd / (g * g)) * dg;
    for (int k = 0; k < 3; k++) jac->dfdvind[1][k] = -jac->dfdvind[0][k];
  }
}

void e_cool_vccs_4(const int, int*, char**, double* rparm, double*, double*, double*, double* vind,
                   double* curind, double*, double*, double*, double*, double*, double*, double*,
                   double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                   math_cnst_class*) {
  if (flags->one_time_parms == T || !any_analysis(flags)) return;
  const double r0 = rparm[0], vd = vind[0] - vind[1], i = curind[0];
  bool inside = false;
  const double p = limited_product(vd * i, inside);
  current_rows(r0 * p, f, flags);
  if (wants_jac(flags)) {
    const double s = inside ? r0 : 0;
    jac->dfdvind[0][0] = s * i;
    jac->dfdvind[0][1] = -s * i;
    jac->dfdcurind[0][0] = s * vd;
    jac->dfdvind[1][0] = -s * i;
    jac->dfdvind[1][1] = s * i;
    jac->dfdcurind[1][0] = -s * vd;
  }
}

void e_cool_vccs_5(const int, int*, char**, double* rparm, double*, double*, double*, double* vind,
                   double* curind, double*, double*, double*, double*, double*, double*, double*,
                   double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                   math_cnst_class*) {
  if (flags->one_time_parms == T || !any_analysis(flags)) return;
  const double r0 = rparm[0], v1 = vind[0] - vind[1], v2 = vind[0] - vind[2];
  const double i1 = curind[0], i2 = curind[1];
  bool in1 = false, in2 = false;
  const double p1 = limited_product(v1 * i1, in1), p2 = limited_product(v2 * i2, in2);
  current_rows(r0 * (p1 + p2), f, flags);
  if (wants_jac(flags)) {
    const double s1 = in1 ? r0 : 0, s2 = in2 ? r0 : 0;
    const double row[5] = {s1 * i1 + s2 * i2, -s1 * i1, -s2 * i2, s1 * v1, s2 * v2};
    for (int k = 0; k < 3; k++) {
      jac->dfdvind[0][k] = row[k];
      jac->dfdvind[1][k] = -row[k];
    }
    for (int k = 0; k < 2; k++) {
      jac->dfdcurind[0][k] = row[3 + k];
      jac->dfdcurind[1][k] = -row[3 + k];
    }
  }
}

// The current of cool_vccs_1 with the gmin conductance across the drain
// and source controls, for the forward-difference Jacobian.
void e_cool_vccs_1_funcs(int*, double* rparm, double*, double* vind, double*, double*, double*,
                         double* f, flags_class* flags, math_cnst_class*) {
  const double* r = rparm;
  const vccs_1_point p = vccs_1_at(r, vind);
  double i = 0;
  cool_J_1(p.vds, p.vgs, p.temp, p.k, r[1], r[2], r[3], r[5], r[6], r[7], r[8], r[9], r[10], r[11],
           r[12], r[13], r[14], r[15], r[0], r[16], i);
  f[0] = i + flags->gmin * p.vds;
  f[1] = -f[0];
}

void e_cool_vccs_1(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                   double* vind, double* curind, double* aux, double* vr, double*, double*, double*,
                   double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T || !any_analysis(flags)) return;
  if (iparm[0] != 0) {
    const double steps[4] = {0.01, 0.01, 0.01, 1.0};
    const source_args a = {iparm, rparm, v, vind, curind, aux, vr, f};
    forward_difference_source(e_cool_vccs_1_funcs, steps, 4, a, jac, flags, mc);
    return;
  }
  const double* r = rparm;
  const vccs_1_point p = vccs_1_at(r, vind);
  double i = 0, di_dvds = 0, di_dvgs = 0, di_dt = 0, di_dk = 0;
  cool_J(p.vds, p.vgs, p.temp, p.k, r[1], r[2], r[3], r[5], r[6], r[7], r[8], r[9], r[10], r[11],
         r[12], r[13], r[14], r[15], r[0], r[16], i, di_dvds, di_dvgs, di_dt, di_dk);
  current_rows(i, f, flags);
  if (wants_jac(flags)) {
    const double d_vds = di_dk * p.dk + di_dvds;
    const double row[4] = {d_vds, di_dvgs, -d_vds - di_dvgs, di_dt * p.dtemp};
    for (int k = 0; k < 4; k++) {
      jac->dfdvind[0][k] = row[k];
      jac->dfdvind[1][k] = -row[k];
    }
  }
}

// cool_vccs_2, rparm: 0 R0, 1 p, 2 Tr, 3 temperature offset, 4 fr, 5 Ic,
// 6 kc. Its current for the forward-difference Jacobian:
void e_cool_vccs_2_funcs(int*, double* rparm, double*, double* vind, double* curind, double*,
                         double*, double* f, flags_class*, math_cnst_class*) {
  const double* r = rparm;
  double dtemp = 0, R = 0, cf = 0;
  const double temp = r[3] + limited_temperature(vind[2], -200, 999, dtemp);
  cool_Rd0_1(temp, r[0], r[2], r[4], r[1], R);
  cool_CF_1(temp, std::fabs(curind[0]), r[0], r[2], r[5], r[6], R, cf);
  f[0] = (vind[0] - vind[1]) / (R * cf);
  f[1] = -f[0];
}

void e_cool_vccs_2(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                   double* vind, double* curind, double* aux, double* vr, double*, double*, double*,
                   double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T || !any_analysis(flags)) return;
  if (iparm[0] != 0) {
    const double steps[3] = {0.01, 0.01, 1.0};
    jac->curind_delta[0] = 0.01;
    const source_args a = {iparm, rparm, v, vind, curind, aux, vr, f};
    forward_difference_source(e_cool_vccs_2_funcs, steps, 3, a, jac, flags, mc);
    return;
  }
  const double* r = rparm;
  double dtemp = 0, R = 0, dR = 0, cf = 0, dcf_dt = 0, dcf_di = 0;
  const double temp = r[3] + limited_temperature(vind[2], -200, 999, dtemp);
  const double i = curind[0], vd = vind[0] - vind[1];
  cool_Rd0(temp, r[0], r[2], r[4], r[1], R, dR);
  cool_CF(temp, std::fabs(i), r[0], r[2], r[5], r[6], R, dR, cf, dcf_dt, dcf_di);
  const double rc = R * cf;
  current_rows(vd / rc, f, flags);
  if (wants_jac(flags)) {
    const double s = i > 0 ? 1 : -1;
    const double row[4] = {1 / rc, -1 / rc, -vd * (dcf_dt * R + cf * dR) / (rc * rc) * dtemp,
                           -vd * R * dcf_di * s / (rc * rc)};
    for (int k = 0; k < 3; k++) {
      jac->dfdvind[0][k] = row[k];
      jac->dfdvind[1][k] = -row[k];
    }
    jac->dfdcurind[0][0] = row[3];
    jac->dfdcurind[1][0] = -row[3];
  }
}

void e_cool_vcvs_1(const int, int*, char**, double* rparm, double*, double*, double* v,
                   double* vind, double*, double* aux, double*, double*, double* auxs, double*,
                   double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) return;
  double g = 0, dg = 0;
  cool_func_1(vind[0] - vind[1], rparm[0], g, dg);
  control_voltage_source(g, dg, v, aux, auxs, f, jac, flags);
}

void e_cool_vcvs_2(const int, int*, char**, double* rparm, double*, double*, double* v,
                   double* vind, double*, double* aux, double*, double*, double* auxs, double*,
                   double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) return;
  const double* r = rparm;
  const double x = vind[0] - vind[1];
  double q = 0, c = 0;
  cool_QCdg1(x, r[0], r[1], r[2], r[3], r[4], r[5], r[6], q, c);
  control_voltage_source(x - q / r[1], 1 - c / r[1], v, aux, auxs, f, jac, flags);
}

void e_cool_vcvs_3(const int, int*, char**, double* rparm, double*, double*, double* v,
                   double* vind, double*, double* aux, double*, double*, double* auxs, double*,
                   double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) return;
  const double* r = rparm;
  const double x = vind[0] - vind[1];
  double q = 0, c = 0;
  cool_QCds1(x, r[3], r[0], r[1], r[2], q, c);
  control_voltage_source(x - q / r[3], 1 - c / r[3], v, aux, auxs, f, jac, flags);
}
