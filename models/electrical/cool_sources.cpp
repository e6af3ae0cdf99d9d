// Controlled sources whose control laws come from power-device equations.
// A current source writes f0 = I, f1 = -I; its output does not depend on
// its own nodes. Controls are independent-node voltages (vind) and
// independent-branch currents (curind); a temperature input is a node
// voltage read as deg C.
//   cool_vccs_3  I = V/g, g = r0 (T/r1)^r3, V = vind0 - vind1, T = rparm2 +
//                vind2 (limited to [-200, 999]); rparm 0 r0, 1 r1, 3 r3.
//   cool_vccs_4  I = r0 P, P = V i limited to [0, 1e5]; V = vind0 - vind1,
//                i = curind0.
//   cool_vccs_5  I = r0 (P1 + P2), P1 = (vind0 - vind1) curind0 and
//                P2 = (vind0 - vind2) curind1, each limited as in cool_vccs_4.
#include <cmath>

#include "ebe_models.h"
#include "model_forms.h"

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
