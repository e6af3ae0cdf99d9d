// Bipolar transistors: the Gummel-Poon equations of SPICE3 for an intrinsic
// transistor (no terminal resistances, no substrate junction, no excess
// phase), and the three-node small-signal admittance shared with the JFETs.
//
// Nodes: 0 collector, 1 base, 2 emitter; vbe = type (v1 - v2),
// vbc = type (v1 - v0), type +1 npn, -1 pnp (iparm[0]).
// Functions: 0 .. 2 the currents from collector, base and emitter into the
// device (gmin between collector and base and between emitter and base),
// 3 .. 5 the charges -type Qbc, type (Qbe + Qbc), -type Qbe (locv 0 .. 2);
// start-up 6 .. 8 auxs[1], auxs[0], -(auxs[0] + auxs[1]), 9 vbe source,
// 10 vce source (stparm 0, 1).
//
//   bjt_spice_5  temperatures in K, temperature update on every evaluation;
//                iparm[1] 0 the analytic, else the forward-difference
//                Jacobian. rparm: 0 Tnom, 1 Tref, 2 T, 3 is, 4 bf, 5 nf,
//                6 vaf, 7 ikf, 8 ise, 9 c2, 10 ne, 11 br, 12 nr, 13 var,
//                14 ikr, 15 isc, 16 c4, 17 nc, 18 cje, 19 vje, 20 mje, 21 tf,
//                22 xtf, 23 vtf, 24 itf, 25 cjc, 26 vjc, 27 mjc, 28 xcjc,
//                29 tr, 30 xtb, 31 eg, 32 xti, 33 fc, 34 area, 35 output gain,
//                36 Imax, 37 derived ln(Imax/is)
//   bjt_spice_6  temperatures in C, the update done once into the derived
//                slots 35 .. 66; capped exponentials counted in flag_limited
//   AC bjt_spice_2  Y = G + j w C from the DC rows 0 .. 5 of the DC twin.
#include <algorithm>
#include <cmath>

#include "dfdx_e.h"
#include "ebe_models.h"
#include "model_forms.h"
#include "model_helpers.h"

using namespace model_forms;

namespace {

const double K_B = 1.3806226e-23;  // Boltzmann's constant, J/K
const double Q_E = 1.6021918e-19;  // electron charge, C
const double KELVIN = 273.15;

// The published model parameters, temperatures in K.
struct bjt_raw {
  double tnom, tref, t, is, bf, nf, vaf, ikf, ise, ne, br, nr, var, ikr, isc, nc;
  double cje, vje, mje, tf, xtf, vtf, itf, cjc, vjc, mjc, xcjc, tr, xtb, eg, xti, fc, area, imax;
};

// One junction's depletion data at T.
struct junction {
  double cz, p, mj, f1, f2, f3, fcp;
};

// Everything the evaluation needs, at the device temperature.
struct bjt_params {
  double vt, nf_vt, nr_vt, ne_vt, nc_vt;
  double csat, c2, c4, bf, br;  // saturation currents (area included), betas at T
  double ovaf, ovar, oik, oikr, tf, xtf, ovtf, itf_area, tr;
  junction be, bc;
  double limit;  // exponent cap L
};

double forward_bias_coefficient(double fc) {
  return fc > 0.9999 ? 0.9999 : 0.5;
}

double energy_gap(double x) {
  return 1.16 - 7.02e-4 * x * x / (x + 1108);
}

double reciprocal(double x) {
  return x != 0 ? 1 / x : 0;
}

// The junction potential and capacitance at T (pbfact at T for both terms).
junction junction_at(const bjt_raw& r, double vj, double cj, double mj, double pbfact, double fc) {
  junction j;
  const double pbo = (vj - pbfact) / (r.tnom / r.tref);
  j.p = (r.t / r.tref) * pbo + pbfact;
  j.cz = cj * (1 + mj * (4e-4 * (r.t - r.tref) - (j.p - pbo) / pbo)) /
         (1 + mj * (4e-4 * (r.tnom - r.tref) - (vj - pbo) / pbo));
  j.mj = mj;
  j.f1 = j.p * (1 - std::pow(1 - fc, 1 - mj)) / (1 - mj);
  j.f2 = std::pow(1 - fc, 1 + mj);
  j.f3 = 1 - (1 + mj) * fc;
  j.fcp = fc * j.p;
  return j;
}

// The temperature update; the junction capacitances come back per unit area.
bjt_params temperature_update(const bjt_raw& r, double& is_t, double& ise_t, double& isc_t) {
  bjt_params p;
  p.vt = K_B * r.t / Q_E;
  const double ratio = r.t / r.tnom;
  const double factlog = r.eg * (ratio - 1) / p.vt + r.xti * std::log(ratio);
  is_t = r.is * std::exp(factlog);
  const double bfactor = std::exp(r.xtb * std::log(ratio));
  p.bf = r.bf * bfactor;
  p.br = r.br * bfactor;
  ise_t = r.ise * std::exp(factlog / r.ne) / bfactor;
  isc_t = r.isc * std::exp(factlog / r.nc) / bfactor;
  const double pbfact = -2 * p.vt *
                        (1.5 * std::log(r.t / r.tref) + Q_E * (-energy_gap(r.t) / (2 * K_B * r.t) +
                                                               1.1150877 / (2 * K_B * r.tref)));
  const double fc = forward_bias_coefficient(r.fc);
  p.be = junction_at(r, r.vje, r.cje, r.mje, pbfact, fc);
  p.bc = junction_at(r, r.vjc, r.cjc, r.mjc, pbfact, fc);
  p.nf_vt = r.nf * p.vt;
  p.nr_vt = r.nr * p.vt;
  p.ne_vt = r.ne * p.vt;
  p.nc_vt = r.nc * p.vt;
  p.csat = is_t * r.area;
  p.c2 = ise_t * r.area;
  p.c4 = isc_t * r.area;
  p.be.cz *= r.area;
  p.bc.cz *= r.area * r.xcjc;
  p.oik = reciprocal(r.ikf * r.area);
  p.oikr = reciprocal(r.ikr * r.area);
  p.ovaf = reciprocal(r.vaf);
  p.ovar = reciprocal(r.var);
  p.ovtf = reciprocal(1.44 * r.vtf);
  p.tf = r.tf;
  p.xtf = r.xtf;
  p.itf_area = r.itf * r.area;
  p.tr = r.tr;
  return p;
}

// ---- Evaluation ---------------------------------------------------------------

// Values of the six functions and their rows over v[0..2].
struct bjt_out {
  double f[6];
  double d[6][3];
};

// The capped exponential: linear beyond L, counted when count is given.
struct capped_exp {
  double limit;
  int* count;
  void operator()(double x, double& e, double& de) const {
    if (count != nullptr)
      exp_cap_1a(x, e, de, 1.0, limit, *count);
    else
      exp_lmt_1(x, e, de, limit);
  }
};

// Junction current csat (e(v/nvt) - 1) and its derivative; below -5 nvt the
// saturation value with no slope.
void diode_current(const capped_exp& e, double isat, double v, double nvt, bool on, double& i,
                   double& g) {
  if (isat == 0 || !on) {
    i = -isat;
    g = 0;
    return;
  }
  double x = 0, dx = 0;
  e(v / nvt, x, dx);
  i = isat * (x - 1);
  g = isat * dx / nvt;
}

// Depletion charge of a junction with its capacitance.
void depletion(const junction& j, double v, double limit, double& q, double& c) {
  if (v < j.fcp) {
    const double a = 1 - v / j.p;
    double pw = 0, dpw = 0;
    exp_lmt_1(-j.mj * std::log(a), pw, dpw, limit);
    q = j.p * j.cz * (1 - a * pw) / (1 - j.mj);
    c = j.cz * pw;
    return;
  }
  q = j.cz * j.f1 +
      (j.cz / j.f2) * (j.f3 * (v - j.fcp) + j.mj * (v * v - j.fcp * j.fcp) / (2 * j.p));
  c = (j.cz / j.f2) * (j.f3 + j.mj * v / j.p);
}

bjt_out evaluate(const bjt_params& p, double type, const double* v, double gmin,
                 const capped_exp& e) {
  const double vbe = type * (v[1] - v[2]), vbc = type * (v[1] - v[0]);
  double cbe, gbe, cben, gben, cbc, gbc, cbcn, gbcn;
  const bool be_on = vbe > -5 * p.nf_vt, bc_on = vbc > -5 * p.nr_vt;
  diode_current(e, p.csat, vbe, p.nf_vt, be_on, cbe, gbe);
  diode_current(e, p.c2, vbe, p.ne_vt, be_on, cben, gben);
  diode_current(e, p.csat, vbc, p.nr_vt, bc_on, cbc, gbc);
  diode_current(e, p.c4, vbc, p.nc_vt, bc_on, cbcn, gbcn);

  // Base charge factor; q1 is held finite where the Early terms would
  // make it infinite.
  const double den = std::max(1 - vbc * p.ovaf - vbe * p.ovar, 1e-6);
  const double q1 = 1 / den, dq1 = den > 1e-6 ? q1 * q1 : 0;
  double qb = q1, dqbdve = dq1 * p.ovar, dqbdvc = dq1 * p.ovaf;
  if (p.oik != 0 || p.oikr != 0) {
    const double arg = 1 + 4 * (p.oik * cbe + p.oikr * cbc);
    const double r = arg > 0 ? std::sqrt(arg) : 0;
    qb = q1 * (1 + (arg > 0 ? r : 1)) / 2;
    dqbdve = dq1 * p.ovar * qb / q1 + (arg > 0 ? q1 * p.oik * gbe / r : 0);
    dqbdvc = dq1 * p.ovaf * qb / q1 + (arg > 0 ? q1 * p.oikr * gbc / r : 0);
  }

  // Transit-time current.
  double cbt = cbe, gbt = gbe, gbtc = 0;
  if (p.tf != 0 && vbe > 0) {
    double argtf = 0, argg = 0, dargtf = 0;
    if (p.xtf != 0) {
      argtf = p.xtf;
      if (p.ovtf != 0) {
        double x = 0, dx = 0;
        exp_lmt_1(vbc * p.ovtf, x, dx, p.limit);
        argtf *= x;
      }
      argg = argtf;
      if (p.itf_area != 0) {
        const double t = cbe / (cbe + p.itf_area);
        argtf *= t * t;
        argg = argtf * (3 - 2 * t);
      }
      dargtf = argtf * p.ovtf;
    }
    cbt = cbe * (1 + argtf) / qb;
    gbt = (gbe * (1 + argg) - cbt * dqbdve) / qb;
    gbtc = (cbe * dargtf - cbt * dqbdvc) / qb;
  }

  // Charges.
  double qbe, capbe, qbc, capbc;
  depletion(p.be, vbe, p.limit, qbe, capbe);
  depletion(p.bc, vbc, p.limit, qbc, capbc);
  qbe += p.tf * cbt;
  capbe += p.tf * gbt;
  const double geqcb = p.tf * gbtc;
  qbc += p.tr * cbc;
  capbc += p.tr * gbc;

  // Terminal currents and their partials over vbe and vbc.
  const double cc = (cbe - cbc) / qb - cbc / p.br - cbcn;
  const double cb = cbe / p.bf + cben + cbc / p.br + cbcn;
  const double cc_e = gbe / qb - (cbe - cbc) * dqbdve / (qb * qb);
  const double cc_c = -gbc / qb - (cbe - cbc) * dqbdvc / (qb * qb) - gbc / p.br - gbcn;
  const double cb_e = gbe / p.bf + gben, cb_c = gbc / p.br + gbcn;
  const double g = gmin;

  bjt_out o;
  o.f[0] = g * (v[0] - v[1]) + type * cc;
  o.f[1] = type * cb - g * (v[0] - v[1]) - g * (v[2] - v[1]);
  o.f[2] = -type * (cc + cb) + g * (v[2] - v[1]);
  o.f[3] = -type * qbc;
  o.f[4] = type * (qbe + qbc);
  o.f[5] = -type * qbe;
  // A quantity X(vbe, vbc) times type has the row [-X_c, X_e + X_c, -X_e].
  auto row = [](double* d, double xe, double xc) {
    d[0] = -xc;
    d[1] = xe + xc;
    d[2] = -xe;
  };
  row(o.d[0], cc_e, cc_c);
  row(o.d[1], cb_e, cb_c);
  row(o.d[2], -(cc_e + cb_e), -(cc_c + cb_c));
  row(o.d[3], 0, -capbc);
  row(o.d[4], capbe, geqcb + capbc);
  row(o.d[5], -capbe, -geqcb);
  o.d[0][0] += g;
  o.d[0][1] -= g;
  o.d[1][0] -= g;
  o.d[1][1] += 2 * g;
  o.d[1][2] -= g;
  o.d[2][1] -= g;
  o.d[2][2] += g;
  return o;
}

void write_values(const bjt_out& o, double* f, double* locv) {
  for (int k = 0; k < 6; k++) f[k] = o.f[k];
  for (int k = 0; k < 3; k++) locv[k] = o.f[3 + k];
}

void write_rows(const bjt_out& o, ebes1_class* jac) {
  for (int k = 0; k < 6; k++)
    for (int j = 0; j < 3; j++) jac->dfdv[k][j] = o.d[k][j];
}

void startup_equations(const double* v, const double* stparm, const double* auxs, double* f,
                       ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[6] = auxs[1];
    f[7] = auxs[0];
    f[8] = -(auxs[0] + auxs[1]);
    f[9] = v[1] - v[2] - stparm[0];
    f[10] = v[0] - v[2] - stparm[1];
  }
  if (wants_jac(flags)) {
    jac->dfdauxs[6][1] = 1;
    jac->dfdauxs[7][0] = 1;
    jac->dfdauxs[8][0] = jac->dfdauxs[8][1] = -1;
    const double r9[3] = {0, 1, -1}, r10[3] = {1, 0, -1};
    for (int j = 0; j < 3; j++) {
      jac->dfdv[9][j] = r9[j];
      jac->dfdv[10][j] = r10[j];
    }
  }
}

bool evaluates(const flags_class* flags) {
  return flags->dc == T || flags->trns == T || flags->acparms == T || flags->outvar_prm == T;
}

bool wants_values(const flags_class* flags) {
  return wants_f(flags) || flags->outvar_prm == T;
}

// ---- bjt_spice_5 ----------------------------------------------------------------

bjt_raw spice5_raw(const double* r) {
  bjt_raw x;
  x.tnom = r[0];
  x.tref = r[1];
  x.t = r[2];
  x.is = r[3];
  x.bf = r[4];
  x.nf = r[5];
  x.vaf = r[6];
  x.ikf = r[7];
  // c2 and c4 replace the leakage currents only where ise is given.
  x.ise = r[8] != 0 && r[9] != 0 ? r[9] * r[3] : r[8];
  x.ne = r[10];
  x.br = r[11];
  x.nr = r[12];
  x.var = r[13];
  x.ikr = r[14];
  x.isc = r[8] != 0 && r[16] != 0 ? r[16] * r[3] : r[15];
  x.nc = r[17];
  x.cje = r[18];
  x.vje = r[19];
  x.mje = r[20];
  x.tf = r[21];
  x.xtf = r[22];
  x.vtf = r[23];
  x.itf = r[24];
  x.cjc = r[25];
  x.vjc = r[26];
  x.mjc = r[27];
  x.xcjc = r[28];
  x.tr = r[29];
  x.xtb = r[30];
  x.eg = r[31];
  x.xti = r[32];
  x.fc = r[33];
  x.area = r[34];
  x.imax = r[36];
  return x;
}

bjt_params spice5_params(const double* r) {
  double is_t = 0, ise_t = 0, isc_t = 0;
  bjt_params p = temperature_update(spice5_raw(r), is_t, ise_t, isc_t);
  p.limit = std::log(r[36] / r[3]);
  return p;
}

// ---- bjt_spice_6 ----------------------------------------------------------------

bjt_raw spice6_raw(const double* r) {
  bjt_raw x;
  x.tnom = r[0] + KELVIN;
  x.tref = r[1] + KELVIN;
  x.t = r[2] + KELVIN;
  double* slot[] = {&x.is, &x.bf,  &x.nf,  &x.vaf, &x.ikf, &x.ise,  &x.ne,  &x.br,
                    &x.nr, &x.var, &x.ikr, &x.isc, &x.nc,  &x.cje,  &x.vje, &x.mje,
                    &x.tf, &x.xtf, &x.vtf, &x.itf, &x.cjc, &x.vjc,  &x.mjc, &x.xcjc,
                    &x.tr, &x.xtb, &x.eg,  &x.xti, &x.fc,  &x.area, &x.imax};
  for (int k = 0; k < 31; k++) *slot[k] = r[3 + k];
  return x;
}

void spice6_derive(double* r) {
  const bjt_raw x = spice6_raw(r);
  double is_t = 0, ise_t = 0, isc_t = 0;
  const bjt_params p = temperature_update(x, is_t, ise_t, isc_t);
  r[35] = is_t;
  r[36] = p.bf;
  r[37] = p.br;
  r[38] = p.vt;
  r[39] = p.ne_vt;
  r[40] = p.nc_vt;
  r[41] = p.be.f1;
  r[42] = p.bc.fcp;
  r[43] = p.bc.f1;
  r[44] = p.be.fcp;
  r[45] = p.vt * std::log(p.vt / (std::sqrt(2.0) * is_t));
  r[46] = ise_t;
  r[47] = isc_t;
  r[48] = p.be.cz / x.area;
  r[49] = p.be.p;
  r[50] = x.xcjc != 0 ? p.bc.cz / (x.area * x.xcjc) : 0;
  r[51] = p.bc.p;
  r[52] = std::log(x.imax / is_t);
  r[53] = p.ovaf;
  r[54] = p.ovar;
  r[55] = reciprocal(x.ikf);
  r[56] = reciprocal(x.ikr);
  r[57] = p.ovtf;
  r[58] = p.csat;
  r[59] = p.be.f2;
  r[60] = p.be.f3;
  r[61] = p.c2;
  r[62] = p.c4;
  r[63] = p.bc.f2;
  r[64] = p.bc.f3;
  r[65] = p.oik;
  r[66] = p.oikr;
}

// The evaluation data from the derived slots of the last one-time pass.
bjt_params spice6_params(const double* r) {
  bjt_params p;
  p.vt = r[38];
  p.nf_vt = r[5] * p.vt;
  p.nr_vt = r[11] * p.vt;
  p.ne_vt = r[39];
  p.nc_vt = r[40];
  p.csat = r[58];
  p.c2 = r[61];
  p.c4 = r[62];
  p.bf = r[36];
  p.br = r[37];
  p.ovaf = r[53];
  p.ovar = r[54];
  p.oik = r[65];
  p.oikr = r[66];
  p.tf = r[19];
  p.xtf = r[20];
  p.ovtf = r[57];
  p.itf_area = r[22] * r[32];
  p.tr = r[27];
  p.be = {r[48] * r[32], r[49], r[18], r[41], r[59], r[60], r[44]};
  p.bc = {r[50] * r[32] * r[26], r[51], r[25], r[43], r[63], r[64], r[42]};
  p.limit = r[52];
  return p;
}

}  // namespace

// The residuals f[0..5] of bjt_spice_5 from its raw parameters.
void e_bjt_spice_5_funcs(int* iparm, double* rparm, double* v, double*, double*, double*, double*,
                         double* f, flags_class* flags, math_cnst_class*) {
  const bjt_params p = spice5_params(rparm);
  const bjt_out o = evaluate(p, iparm[0], v, flags->gmin, capped_exp{p.limit, nullptr});
  for (int k = 0; k < 6; k++) f[k] = o.f[k];
}

void e_bjt_spice_5(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
                   double*, double*, double*, double*, double*, double* auxs, double* locv, double*,
                   double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[37] = std::log(rparm[36] / rparm[3]);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 3; k++) v[k] = locv[k] = 0;
    return;
  }
  if (evaluates(flags)) {
    if (iparm[1] == 0) {
      if (!wants_values(flags) && !wants_jac(flags)) return;
      const bjt_params p = spice5_params(rparm);
      const bjt_out o = evaluate(p, iparm[0], v, flags->gmin, capped_exp{p.limit, nullptr});
      if (wants_values(flags)) write_values(o, f, locv);
      if (wants_jac(flags)) write_rows(o, jac);
    } else {
      if (wants_values(flags)) {
        e_bjt_spice_5_funcs(iparm, rparm, v, nullptr, nullptr, nullptr, nullptr, f, flags, mc);
        for (int k = 0; k < 3; k++) locv[k] = f[3 + k];
      }
      if (wants_jac(flags)) {
        static const int rows[] = {0, 1, 2, 3, 4, 5};
        for (int k = 0; k < 3; k++) jac->v_delta[k] = 1e-5;
        dfdx_e(e_bjt_spice_5_funcs, iparm, rparm, v, nullptr, nullptr, nullptr, nullptr, flags, mc,
               jac, 6, rows);
      }
    }
    if (flags->outvar_prm == T) rparm[35] = f[0] / f[1];
  }
  if (flags->startup == T) startup_equations(v, stparm, auxs, f, jac, flags);
}

void e_bjt_spice_6(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
                   double*, double*, double*, double*, double*, double* auxs, double* locv, double*,
                   double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    spice6_derive(rparm);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 3; k++) v[k] = locv[k] = 0;
    return;
  }
  if (evaluates(flags)) {
    if (!wants_values(flags) && !wants_jac(flags)) return;
    const bjt_params p = spice6_params(rparm);
    const bjt_out o =
        evaluate(p, iparm[0], v, flags->gmin, capped_exp{p.limit, &flags->flag_limited});
    if (wants_values(flags)) write_values(o, f, locv);
    if (wants_jac(flags)) write_rows(o, jac);
    if (flags->outvar_prm == T) rparm[34] = f[0] / f[1];
  }
  if (flags->startup == T) startup_equations(v, stparm, auxs, f, jac, flags);
}

// Y = G + j w C of a three-node device whose DC twin writes the conductance
// rows 0 .. 2 and the capacitance rows 3 .. 5.
void e_ac_bjt_spice_2(const int, int*, char**, double freq, double*, cplx* v, cplx*, cplx*, cplx*,
                      cplx*, cplx* f, ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags,
                      dp_class*, math_cnst_class* mc) {
  ac_twin_admittance(3, freq, v, f, jac, ebe_jac, flags, mc->c_zero);
}

void e_ac_jfet_spice_1(const int i_ebau, int* iparm, char** sparm, double freq, double* rparm,
                       cplx* v, cplx* vind, cplx* curind, cplx* aux, cplx* vr, cplx* f,
                       ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags, dp_class* dp,
                       math_cnst_class* mc) {
  e_ac_bjt_spice_2(i_ebau, iparm, sparm, freq, rparm, v, vind, curind, aux, vr, f, jac, ebe_jac,
                   flags, dp, mc);
}
