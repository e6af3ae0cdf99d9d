// Battery and photovoltaic elements, each between nodes 0 (plus) and 1
// (minus), v = v0 - v1.
//   battery_c     C(x) = C0 + C1 exp(-k x), x = vr0; rparm 0 C0, 1 C1, 2 k,
//                 3 the present C. Charges locv0, locv1 carry the template's
//                 time derivatives; start-up pins v to stparm0 through auxs0.
//   battery_r     R(x) = R0 + R1 exp(-k x); rparm 0 R0, 1 R1, 2 k, 3 R.
//   battery_vsrc  V(x) = a0 + a1 x + a2 x^2 + a3 x^3 + b exp(-k x); rparm
//                 0..3 a0..a3, 4 b, 5 k, 6 output v; current aux0 (auxs0).
//   solar_module_1b  rparm 0 n (ideality times cells), 1 Voc, 2 Isc at
//                 1000 W/m^2, 3 alpha (Isc), 4 beta (Voc), 5 NOCT, 6 Tref
//                 (deg C), 8 irradiance G, 9 ambient temperature.
//   solar_module_rs  rparm 0 n, 1 Voc, 2 Isc, 3 Pmax; derived 4 rs, 5 1/rs.
#include <cmath>
#include <sstream>

#include "ebe_models.h"
#include "model_forms.h"
#include "model_helpers.h"

using namespace model_forms;

namespace {

void zero_guess(double* v, const flags_class* flags) {
  if (flags->init_guess == T && flags->outvar_prm != T) v[0] = v[1] = 0;
}

}  // namespace

void e_battery_c(const int, int*, char**, double* rparm, double* stparm, double*, double* v,
                 double*, double*, double*, double* vr, double*, double* auxs, double* locv,
                 double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                 dp_class*, math_cnst_class*) {
  const double x = vr[0], vd = v[0] - v[1];
  const double e = rparm[1] * std::exp(-rparm[2] * x), c = rparm[0] + e;
  if (dc_or_trns(flags)) {
    const double q = c * vd;
    rparm[3] = c;
    if (wants_f(flags)) {
      f[0] = f[1] = 0;
      f[2] = q;
      f[3] = -q;
    }
    if (wants_jac(flags)) {
      jac->dfdv[2][0] = c;
      jac->dfdv[2][1] = -c;
      jac->dfdv[3][0] = -c;
      jac->dfdv[3][1] = c;
      jac->dfdvr[2][0] = -rparm[2] * e * vd;
      jac->dfdvr[3][0] = rparm[2] * e * vd;
    }
    locv[0] = q;
    locv[1] = -q;
  } else if (flags->startup == T) {
    startup_voltage_branch(stparm[0], v, auxs, f, jac, flags, 4);
    rparm[3] = c;
    locv[0] = c * vd;
    locv[1] = -c * vd;
  } else {
    zero_guess(v, flags);
  }
}

void e_battery_r(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                 double*, double*, double* vr, double*, double*, double*, double*, double*, double*,
                 int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  if (flags->one_time_parms == T) return;
  if (!any_analysis(flags)) {
    zero_guess(v, flags);
    return;
  }
  const double x = vr[0], vd = v[0] - v[1];
  const double e = rparm[1] * std::exp(-rparm[2] * x), r = rparm[0] + e, g = 1 / r;
  rparm[3] = r;
  conductance(g, v, f, jac, flags);
  if (wants_jac(flags)) {
    jac->dfdvr[0][0] = vd * (-rparm[2] * e) * (-g * g);
    jac->dfdvr[1][0] = -jac->dfdvr[0][0];
  }
}

void e_battery_vsrc(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                    double*, double* aux, double* vr, double*, double* auxs, double*, double*,
                    double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                    dp_class*, math_cnst_class*) {
  const double x = vr[0], a1 = rparm[1], a2 = rparm[2], a3 = rparm[3], k = rparm[5];
  const double e = rparm[4] * std::exp(-k * x);
  const double vx = rparm[0] + x * (a1 + x * (a2 + x * a3)) + e;
  const double dvx = a1 + 2 * a2 * x + 3 * a3 * x * x - k * e;
  if (dc_or_trns(flags)) {
    voltage_branch(vx, v, aux, f, jac, flags);
    if (wants_jac(flags)) jac->dfdvr[2][0] = -dvx;
  } else if (flags->startup == T) {
    startup_voltage_branch(vx, v, auxs, f, jac, flags, 3);
    if (wants_jac(flags)) jac->dfdvr[5][0] = -dvx;
  } else if (flags->outvar_prm == T) {
    rparm[6] = v[0] - v[1];
  } else if (flags->init_guess == T) {
    v[0] = v[1] = 0;
  }
}

void e_solar_module_1b(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                       double*, double*, double*, double*, double*, double*, double*, double*,
                       double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                       math_cnst_class*) {
  if (flags->init_guess == T) {
    v[0] = v[1] = 0;
    return;
  }
  if (!any_analysis(flags)) return;
  const double n = rparm[0], voc = rparm[1], isc = rparm[2], alpha = rparm[3], beta = rparm[4];
  const double g_sun = rparm[8];
  const double tc = (rparm[5] - 20) / 800 * g_sun + rparm[9], dt = tc - rparm[6];
  const double iph = alpha / 1000 * g_sun * dt + isc / 1000 * g_sun;
  const double vt = (tc + 273) * 8.66e-5, nvt = n * vt;
  const double vd = v[0] - v[1];
  double u, du, w, dw;
  exp_lmt_1((beta * dt + voc + vt * std::log(iph / isc)) / nvt, u, du, 50);
  exp_lmt_1(vd / nvt, w, dw, 50);
  const double gmin = flags->gmin;
  if (wants_f(flags)) {
    f[0] = gmin * vd + (w - 1) * iph / (u - 1) - iph;
    f[1] = -f[0];
  }
  if (wants_jac(flags)) {
    // The limited exponential's value, also beyond the limit.
    const double g = iph / (u - 1) * w / nvt + gmin;
    jac->dfdv[0][0] = g;
    jac->dfdv[0][1] = -g;
    jac->dfdv[1][0] = -g;
    jac->dfdv[1][1] = g;
  }
}

void e_solar_module_rs(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                       double*, double*, double*, double*, double*, double*, double*, double*,
                       double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                       math_cnst_class*) {
  if (flags->one_time_parms == T) {
    const double voc_v = rparm[1], isc = rparm[2], pmax = rparm[3];
    const double voc = voc_v / (0.0258 * rparm[0]);
    const double ff0 = (voc - std::log(voc + 0.72)) / (voc + 1);
    const double rs = voc_v / isc - pmax / (ff0 * isc * isc);
    if (!(rs >= 1e-10)) {
      std::ostringstream m;
      m << "solar_module_rs.ebe: rs is too small!\n   rs = " << rs << "\n   Halting...\n";
      model_halt(m.str());
    }
    rparm[4] = rs;
    rparm[5] = 1 / rs;
  }
  if (any_analysis(flags))
    conductance(rparm[5], v, f, jac, flags);
  else
    zero_guess(v, flags);
}
