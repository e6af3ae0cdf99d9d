// MOSFET levels 1 and 3. Level 1: Shichman-Hodges drain current with the
// SPICE3 temperature update, bulk junction diodes with depletion charges, and a charge-based
// gate, channel and bulk charge model with a fixed drain/source partition.
//
// Nodes: 0 gate, 1 drain, 2 source, 3 bulk. iparm: 0 type (+1 n, -1 p),
// 1 gate material. rparm: 0 W, 1 L, 2 Tnom (K), 3 vto, 4 kp, 5 gamma,
// 6 lambda, 7 phi, 8 cbs, 9 cbd, 10 is, 11 pb, 12 cgso, 13 cgdo, 14 cgbo,
// 15 cj, 16 mj, 17 cjsw, 18 mjsw, 19 js, 20 tox, 21 ld, 22 uo, 23 fc, 24 nsub,
// 25 nss, 26 as, 27 ad, 28 pd, 29 ps, 30 T (K), 31 .. 34 output charges,
// derived 35 kp, 36 phi, 37 gamma, 38 vto, 39 multiplier m, 40 cox.
// A real parameter within 0.01 of -99 is "not given".
//
// Functions: 0 gate current (0), 1 .. 3 drain, source and bulk currents
// (channel, junctions, gmin); 4 .. 7 the charges of gate, drain, source and
// bulk (locv 0 .. 3, whose time derivatives the node functions carry);
// start-up 8 .. 10 auxs 0 .. 2, 11 -(their sum), 12 .. 14 gate, drain and
// bulk voltages to the source.
//
// The channel current and the intrinsic charges are computed in the frame of
// the present mode (drain and source swapped when type (v1 - v2) < 0, all
// voltages times type) as functions of vgs, vds and vbs carried with their
// three partial derivatives, which the Jacobian maps back to the terminals.
// Level 3 replaces the drain current by the published semi-empirical
// short-channel equations (static feedback, short-channel and narrow-width
// threshold, gate-field mobility, velocity saturation, channel-length
// modulation with punch-through, weak inversion) and keeps everything else.
// Its rparm: 0 W, 1 L, 2 ad, 3 as, 4 ps, 5 pd, 6 vto, 7 kp, 8 gamma, 9 phi
// (within 0.01 of 0.6: from nsub), 10 cbs, 11 cbd, 12 is, 13 pb, 14 cj,
// 15 mj, 16 cjsw, 17 mjsw, 18 js, 19 cgdo, 20 cgbo, 21 cgso, 22 tox, 23 nsub,
// 24 nss, 25 nfs, 26 xj, 27 ld, 28 uo, 29 vmax, 30 fc, 31 delta, 32 theta,
// 33 eta, 34 kappa, 35 Tnom (K), 36 T (K), 39 .. 42 output charges, derived
// 43 kp, 44 nsub, 45 phi, 46 gamma, 47 vto, 48 alpha, 49 xd.
#include <cmath>

#include "ebe_models.h"
#include "model_forms.h"
#include "model_helpers.h"
#include "mos_dual.h"

using namespace model_forms;

namespace {

const double K_B = 1.3806226e-23;         // Boltzmann's constant, J/K
const double Q_E = 1.6021918e-19;         // electron charge, C
const double EPS_OX = 3.45314379969e-11;  // oxide permittivity, F/m
const double TWO_EPS_SI_Q = 3.319559144260832e-29;
const double K_OVER_Q = 8.617086918058125e-05;
const double T_REF = 300.15;  // K
const double EXP_LIMIT = 60;  // of every junction exponential

bool not_given(double x) {
  return std::fabs(x + 99) < 0.01;
}

// ---- Parameters -----------------------------------------------------------------

// Model parameters at the device temperature.
struct mos_temp {
  double type, vt, tphi, tvbi, beta, gamma, lambda, phi;
  double isat_d, isat_s;          // junction saturation currents
  double cb_d, cs_d, cb_s, cs_s;  // bottom and sidewall capacitances
  double mj, mjsw, tpb, tdep, fc;
  double cox_total, cgs, cgd, cgb;
};

// Eg and the built-in potential correction of the SPICE3 temperature law.
double energy_gap(double x) {
  return 1.16 - 7.02e-4 * x * x / (x + 1108);
}
double pb_factor(double x, double vt_x) {
  return -2 * vt_x *
         (1.5 * std::log(x / T_REF) +
          Q_E * (-energy_gap(x) / (2 * K_B * x) + 1.1150877 / (2 * K_B * T_REF)));
}

void one_time(const int* iparm, double* r) {
  const double type = iparm[0], tnom = r[2], eg1 = energy_gap(tnom), vtnom = 0.02585 * tnom / 300;
  double kp = r[4], vto = r[3], gamma = r[5], phi = r[7], cox = 0;
  const bool oxide = !(r[20] == 0 || not_given(r[20]));
  if (!oxide && not_given(kp)) model_halt("mos_level1.ebe: kp not given?\n  Halting...\n");
  if (oxide) {
    cox = EPS_OX / r[20];
    if (not_given(kp)) kp = r[22] * cox * 1e-4;
  }
  if (oxide && !not_given(r[24])) {
    const double nsub = r[24];
    const double ni = 1.45e16 * std::pow(tnom / 300, 1.5) *
                      std::exp((1.0 / 300 - 1 / tnom) * (eg1 / 2) / K_OVER_Q);
    if (!(1e6 * nsub > ni)) model_halt("mos_level1.ebe: nsub = 0 ?!\n   Halting...\n");
    if (not_given(phi)) {
      phi = 2 * vtnom * std::log(1e6 * nsub / ni);
      if (phi < 0.1) phi = 0.1;
    }
    const double fermis = type * phi / 2;
    const double wkfng = iparm[1] == 0 ? 3.2 : 3.25 + eg1 / 2 - type * iparm[1] * eg1 / 2;
    const double wkfngs = wkfng - (3.25 + eg1 / 2 + fermis);
    if (not_given(gamma)) gamma = std::sqrt(TWO_EPS_SI_Q * nsub * 1e6) / cox;
    if (not_given(vto)) {
      const double vfb = wkfngs - r[25] * 1e4 * Q_E / cox;
      vto = vfb + type * (gamma * std::sqrt(phi) + phi);
    }
  }
  // Without substrate doping nothing derives vto; gamma and phi take the
  // level-1 defaults.
  if (!(oxide && !not_given(r[24]))) {
    if (not_given(vto)) model_halt("mos_level1.ebe: vt0 not given?\n  Halting...\n");
    if (not_given(gamma)) gamma = 0;
    if (not_given(phi)) phi = 0.6;
  }
  r[35] = kp;
  r[36] = phi;
  r[37] = gamma;
  r[38] = vto;
  r[40] = cox;
}

mos_temp temperature_update(const int* iparm, const double* r) {
  mos_temp p;
  const double t = r[30], tnom = r[2], m = r[39];
  const double kp = r[35], phi = r[36], gamma = r[37], vto = r[38];
  p.type = iparm[0];
  p.vt = 0.02585 * t / 300;
  const double vtnom = 0.02585 * tnom / 300, eg = energy_gap(t), eg1 = energy_gap(tnom);
  const double fact1 = tnom / T_REF, fact2 = t / T_REF, ratio = t / tnom;
  const double pbfact1 = pb_factor(tnom, vtnom), pbfact = pb_factor(t, p.vt);
  p.tphi = fact2 * (phi - pbfact1) / fact1 + pbfact;
  p.tvbi = vto - p.type * gamma * std::sqrt(phi) + (eg1 - eg) / 2 + p.type * (p.tphi - phi) / 2;
  const double tkp = kp / std::pow(ratio, 1.5), sf = std::exp(-eg / p.vt + eg1 / vtnom);
  const double pb = r[11], pbo = (pb - pbfact1) / fact1;
  p.tpb = fact2 * pbo + pbfact;
  const double gmaold = (pb - pbo) / pbo, gmanew = (p.tpb - pbo) / pbo;
  auto scale = [&](double x) {
    return (1 + x * (4e-4 * (t - T_REF) - gmanew)) / (1 + x * (4e-4 * (tnom - T_REF) - gmaold));
  };
  p.mj = r[16];
  p.mjsw = r[18];
  p.fc = r[23];
  p.tdep = p.fc * p.tpb;
  const double leff = r[1] - 2 * r[21];
  if (!(leff > 0))
    model_halt("mos_level1.ebe:\n  effective channel length less than zero?\n  Halting..\n");
  p.beta = tkp * m * r[0] / leff;
  p.gamma = gamma;
  p.lambda = r[6];
  p.phi = phi;
  const double js_sf = r[19] * sf;
  const bool by_density = !(js_sf == 0 || r[27] == 0 || r[26] == 0);
  p.isat_d = by_density ? js_sf * m * r[27] : r[10] * sf * m;
  p.isat_s = by_density ? js_sf * m * r[26] : r[10] * sf * m;
  const double tcj = r[15] * scale(p.mj), tcjsw = r[17] * scale(p.mjsw);
  p.cb_d = r[9] != 0 ? r[9] * scale(p.mj) * m : (r[15] != 0 ? tcj * m * r[27] : 0);
  p.cb_s = r[8] != 0 ? r[8] * scale(p.mj) * m : (r[15] != 0 ? tcj * m * r[26] : 0);
  p.cs_d = r[17] != 0 ? tcjsw * m * r[28] : 0;
  p.cs_s = r[17] != 0 ? tcjsw * m * r[29] : 0;
  p.cox_total = r[40] * r[0] * r[1] * m;
  p.cgs = r[12] * r[0];
  p.cgd = r[13] * r[0];
  p.cgb = r[14] * leff;
  return p;
}

// ---- Channel ----------------------------------------------------------------------

// sqrt(tphi - vbs) and its linear continuation for vbs > 0.
d3 body_root(const mos_temp& p, const d3& vbs) {
  if (vbs.v <= 0) {
    const double s = std::sqrt(p.tphi - vbs.v);
    d3 r;
    r.v = s;
    for (int k = 0; k < 3; k++) r.d[k] = -0.5 / s * vbs.d[k];
    return r;
  }
  const double s0 = std::sqrt(p.tphi);
  const d3 r = s0 - (0.5 / s0) * vbs;
  return r.v > 0 ? r : constant(0);
}

d3 drain_current(const mos_temp& p, const d3& vgst, const d3& vds) {
  if (vgst.v <= 0) return constant(0);
  const d3 clm = 1.0 + p.lambda * vds;
  if (vds.v < vgst.v) return p.beta * clm * vds * (vgst - 0.5 * vds);
  return (0.5 * p.beta) * clm * vgst * vgst;
}

// ---- Charges ----------------------------------------------------------------------

struct mode_charges {
  d3 qg, qd, qs, qb;
};

// Intrinsic charges; t = 1 - vds/vq is held at 0 from vds = vq on, so that
// 1 + t never vanishes.
mode_charges intrinsic_charges(const mos_temp& p, const d3& vgst, const d3& vds, const d3& vbs) {
  d3 vq = (1 / 1.7) * vgst, t;
  if (vq.v < 1e-6) {
    vq = constant(0);
    t = constant(0);
  } else if (vds.v >= vq.v) {
    t = constant(0);
  } else {
    t = 1.0 - vds / vq;
  }
  d3 fb;
  if (p.phi - vbs.v > 0) {
    const double s = std::sqrt(p.phi - vbs.v);
    fb.v = p.gamma * s;
    for (int k = 0; k < 3; k++) fb.d[k] = -p.gamma * 0.5 / s * vbs.d[k];
  }
  const d3 one_t = 1.0 + t;
  const d3 bt = (one_t + t * t) / one_t;
  const d3 pd = (6.0 * t * t * t + 12.0 * t * t + 8.0 * t + constant(4)) / (15.0 * one_t * one_t);
  const double cox = p.cox_total;
  mode_charges q;
  q.qg = cox * (vq * (0.6667 * bt + constant(0.7)) + fb);
  q.qb = -(cox * ((1.0 - 0.6667 * bt) * (0.4117647058823529 * vgst) + fb));
  q.qd = -(cox * (vgst * pd));
  q.qs = -(q.qg + q.qd + q.qb);
  return q;
}

// Depletion charge and capacitance of one junction at v.
void junction_charge(const mos_temp& p, double cb, double cs, double v, double& q, double& c) {
  q = c = 0;
  if (cb == 0 && cs == 0) return;
  if (v < p.tdep) {
    const double a = 1 - v / p.tpb;
    double pj = 0, dpj = 0, psw = 0, dpsw = 0;
    exp_lmt_1(-p.mj * std::log(a), pj, dpj, EXP_LIMIT);
    exp_lmt_1(-p.mjsw * std::log(a), psw, dpsw, EXP_LIMIT);
    q = p.tpb * (cb * (1 - a * pj) / (1 - p.mj) + cs * (1 - a * psw) / (1 - p.mjsw));
    c = cb * (pj - p.mj * dpj) / (1 - p.mj) + cs * (psw - p.mjsw * dpsw) / (1 - p.mjsw);
    return;
  }
  const double b = 1 - p.fc, sb = std::pow(b, -p.mj), ssw = std::pow(b, -p.mjsw);
  const double f2 = (cb * (1 - p.fc * (1 + p.mj)) * sb + cs * (1 - p.fc * (1 + p.mjsw)) * ssw) / b;
  const double f3 = (cb * p.mj * sb + cs * p.mjsw * ssw) / (b * p.tpb);
  const double f4 = p.tpb * (cb * (1 - b * sb) / (1 - p.mj) + cs * (1 - b * ssw) / (1 - p.mjsw)) -
                    (f3 / 2) * p.tdep * p.tdep - p.tdep * f2;
  q = f4 + v * (f2 + v * f3 / 2);
  c = f2 + f3 * v;
}

// Junction current and conductance.
void junction_current(double isat, double v, double vt, double& i, double& g) {
  if (v <= 0) {
    i = isat * v / vt;
    g = isat / vt;
    return;
  }
  double e = 0, de = 0;
  exp_lmt_1(v / vt, e, de, EXP_LIMIT);
  i = isat * (e - 1);
  g = isat * de / vt;
}

// ---- Level 3 channel --------------------------------------------------------------

d3 sqrt_d3(const d3& x) {
  d3 r;
  r.v = std::sqrt(x.v);
  for (int k = 0; k < 3; k++) r.d[k] = 0.5 / r.v * x.d[k];
  return r;
}

d3 exp_d3(const d3& x) {
  double e = 0, de = 0;
  exp_lmt_1(x.v, e, de, EXP_LIMIT);
  d3 r;
  r.v = e;
  for (int k = 0; k < 3; k++) r.d[k] = de * x.d[k];
  return r;
}

// What the level-3 drain current needs beyond the level-1 temperature data.
struct level3_data {
  double w, leff, cox, fn, sigma, xj, xd, ld, nfs, theta, vmax, us0, kappa, alpha;
};

// Drain current of the published level-3 equations in the present mode, with
// vgs - vth for the charge model.
void level3_channel(const mos_temp& p, const level3_data& m, const d3& vgs, const d3& vds,
                    const d3& vbs, d3& ids, d3& vgst) {
  d3 sqphbs, phibs;
  if (vbs.v <= 0) {
    phibs = p.tphi - vbs;
    sqphbs = sqrt_d3(phibs);
  } else {
    sqphbs = constant(std::sqrt(p.tphi)) / (1.0 + vbs / constant(2 * p.tphi));
    phibs = sqphbs * sqphbs;
  }
  d3 fshort = constant(1);
  if (m.xj != 0 && m.xd != 0) {
    const d3 wp = (m.xd / m.xj) * sqphbs;
    const d3 wc = 0.0631353 + 0.8013292 * wp - 0.01110777 * (wp * wp);
    const d3 a = wc + constant(m.ld / m.xj), c = wp / (1.0 + wp), b = sqrt_d3(1.0 - c * c);
    fshort = 1.0 - (m.xj / m.leff) * (a * b - constant(m.ld / m.xj));
  }
  const d3 gammas = p.gamma * fshort;
  const d3 fbody = gammas / (4.0 * sqphbs) + constant(m.fn);
  const d3 qbonco = gammas * sqphbs + m.fn * phibs;
  const d3 vth = constant(p.type * p.tvbi) - m.sigma * vds + qbonco;
  vgst = vgs - vth;
  d3 von = vth, xn = constant(1);
  if (m.nfs != 0) {
    xn = constant(1 + m.nfs * Q_E * 1e4 / m.cox) + qbonco / (2.0 * phibs);
    von = vth + p.vt * xn;
  }
  const d3 vgsx = von.v <= vgs.v ? vgs : von;
  const d3 fgate = 1.0 / (1.0 + m.theta * (vgsx - vth));
  d3 vdsat = (vgsx - vth) / (1.0 + fbody), vdsc;
  if (m.vmax > 0) {
    vdsc = (m.leff * m.vmax) / (m.us0 * fgate);
    vdsat = vdsat + vdsc - sqrt_d3(vdsat * vdsat + vdsc * vdsc);
  }
  const d3 vdsx = vds.v <= vdsat.v ? vds : vdsat;
  ids = constant(0);
  if (vdsx.v == 0) return;
  const d3 cdo = vgsx - vth - 0.5 * ((1.0 + fbody) * vdsx);
  ids = p.beta * (fgate * cdo * vdsx);
  d3 fdrain;
  if (m.vmax > 0) {
    fdrain = 1.0 / (1.0 + vdsx / vdsc);
    ids = ids * fdrain;
  }
  if (m.alpha != 0 && vds.v > vdsat.v) {
    d3 delxl;
    const d3 gdsat = m.vmax > 0 ? ids * (1.0 - fdrain) / vdsc : constant(0);
    // Without a saturation conductance the field form has no meaning:
    // the plain form takes over.
    if (m.vmax > 0 && gdsat.v > 0) {
      const d3 emax = m.kappa * ids / (m.leff * gdsat), a = (m.alpha / 2) * emax;
      delxl = sqrt_d3(a * a + (m.kappa * m.alpha) * (vds - vdsat)) - a;
    } else {
      delxl = sqrt_d3((m.kappa * m.alpha) * (vds - vdsat));
    }
    if (delxl.v > m.leff / 2) delxl = constant(m.leff) - (m.leff * m.leff / 4) / delxl;
    ids = ids / (1.0 - delxl / constant(m.leff));
  }
  if (vgs.v < von.v) ids = ids * exp_d3((vgs - von) / (p.vt * xn));
}

// ---- Evaluation -----------------------------------------------------------------

// One terminal quantity: its value and its derivatives with respect to the
// four node voltages.
struct terminal {
  double v = 0;
  double d[4] = {0, 0, 0, 0};
};

// Adds s times a mode-frame quantity x (partials over vgs, vds, vbs) to y:
// vgs = type (v0 - vs), vds = type (vd - vs), vbs = type (v3 - vs).
void add_mode(terminal& y, double s, const d3& x, double type, int nd, int ns) {
  y.v += s * x.v;
  const double g[3] = {s * type * x.d[0], s * type * x.d[1], s * type * x.d[2]};
  y.d[0] += g[0];
  y.d[nd] += g[1];
  y.d[3] += g[2];
  y.d[ns] -= g[0] + g[1] + g[2];
}

// Adds s times a quantity of the voltage between nodes a and b (value x,
// derivative dx) to y.
void add_branch(terminal& y, double s, double x, double dx, int a, int b) {
  y.v += s * x;
  y.d[a] += s * dx;
  y.d[b] -= s * dx;
}

// Values (always, or with function only) and rows of four terminal functions.
void write_terminals(const terminal* t, int k0, bool values, double* f, ebes1_class* jac,
                     const flags_class* flags) {
  for (int k = 0; k < 4; k++) {
    if (values) f[k0 + k] = t[k].v;
    if (wants_jac(flags))
      for (int j = 0; j < 4; j++) jac->dfdv[k0 + k][j] = t[k].d[j];
  }
}

void evaluate(const int* iparm, const double* r, const double* v, double* f, double* locv,
              ebes1_class* jac, const flags_class* flags, const level3_data* l3 = nullptr) {
  const mos_temp p = temperature_update(iparm, r);
  const double type = p.type, gmin = flags->gmin;
  const bool normal = type * (v[1] - v[2]) >= 0;
  const int nd = normal ? 1 : 2, ns = normal ? 2 : 1;
  const d3 vgs = variable(type * (v[0] - v[ns]), 0), vds = variable(type * (v[nd] - v[ns]), 1),
           vbs = variable(type * (v[3] - v[ns]), 2);
  d3 vgst, ids;
  if (l3 == nullptr) {
    vgst = vgs - (constant(type * p.tvbi) + p.gamma * body_root(p, vbs));
    ids = drain_current(p, vgst, vds);
  } else {
    level3_channel(p, *l3, vgs, vds, vbs, ids, vgst);
  }

  // Junctions of the physical drain (1) and source (2) at type (v3 - v1/2).
  double ij[3] = {0, 0, 0}, gj[3] = {0, 0, 0}, qj[3] = {0, 0, 0}, cj[3] = {0, 0, 0};
  const double isat[3] = {0, p.isat_d, p.isat_s}, cb[3] = {0, p.cb_d, p.cb_s},
               cs[3] = {0, p.cs_d, p.cs_s};
  for (int n = 1; n <= 2; n++) {
    const double vj = type * (v[3] - v[n]);
    junction_current(isat[n], vj, p.vt, ij[n], gj[n]);
    junction_charge(p, cb[n], cs[n], vj, qj[n], cj[n]);
  }

  terminal cur[4], chg[4];
  add_mode(cur[nd], type, ids, type, nd, ns);
  add_mode(cur[ns], -type, ids, type, nd, ns);
  for (int n = 1; n <= 2; n++) {
    add_branch(cur[n], -type, ij[n], type * gj[n], 3, n);
    add_branch(cur[3], type, ij[n], type * gj[n], 3, n);
    add_branch(cur[n], 1, gmin * (v[n] - v[3]), gmin, n, 3);
    add_branch(cur[3], -1, gmin * (v[n] - v[3]), gmin, n, 3);
  }

  const mode_charges q = intrinsic_charges(p, vgst, vds, vbs);
  add_mode(chg[0], type, q.qg, type, nd, ns);
  add_mode(chg[nd], type, q.qd, type, nd, ns);
  add_mode(chg[ns], type, q.qs, type, nd, ns);
  add_mode(chg[3], type, q.qb, type, nd, ns);
  const double cov[3] = {0, p.cgd, p.cgs};
  for (int n = 1; n <= 2; n++) {
    add_branch(chg[n], -type, qj[n], type * cj[n], 3, n);
    add_branch(chg[3], type, qj[n], type * cj[n], 3, n);
    add_branch(chg[0], 1, cov[n] * (v[0] - v[n]), cov[n], 0, n);
    add_branch(chg[n], -1, cov[n] * (v[0] - v[n]), cov[n], 0, n);
  }
  add_branch(chg[0], 1, p.cgb * (v[0] - v[3]), p.cgb, 0, 3);
  add_branch(chg[3], -1, p.cgb * (v[0] - v[3]), p.cgb, 0, 3);

  write_terminals(cur, 0, true, f, jac, flags);  // the currents on every evaluation
  write_terminals(chg, 4, wants_f(flags), f, jac, flags);
  if (wants_f(flags))
    for (int k = 0; k < 4; k++) locv[k] = chg[k].v;
}

void startup_equations(const double* v, const double* auxs, double* f, ebes1_class* jac,
                       const flags_class* flags) {
  if (wants_f(flags)) {
    for (int k = 0; k < 3; k++) f[8 + k] = auxs[k];
    f[11] = -(auxs[0] + auxs[1] + auxs[2]);
    f[12] = v[0] - v[2];
    f[13] = v[1] - v[2];
    f[14] = v[3] - v[2];
  }
  if (wants_jac(flags)) {
    for (int k = 0; k < 3; k++) {
      jac->dfdauxs[8 + k][k] = 1;
      jac->dfdauxs[11][k] = -1;
    }
    const int node[3] = {0, 1, 3};
    for (int k = 0; k < 3; k++) {
      jac->dfdv[12 + k][node[k]] = 1;
      jac->dfdv[12 + k][2] = -1;
    }
  }
}

}  // namespace

void e_mos_level1(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                  double*, double*, double*, double*, double*, double* auxs, double* locv, double*,
                  double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                  dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    one_time(iparm, rparm);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 4; k++) v[k] = locv[k] = 0;
    return;
  }
  const bool analysis = flags->dc == T || flags->trns == T || flags->acparms == T;
  if (analysis && (wants_f(flags) || wants_jac(flags) || flags->acparms == T))
    evaluate(iparm, rparm, v, f, locv, jac, flags);
  if (flags->outvar_prm == T)
    for (int k = 0; k < 4; k++) rparm[31 + k] = locv[k];
  if (flags->startup == T) startup_equations(v, auxs, f, jac, flags);
}

// ---- MOSFET level 3 ---------------------------------------------------------------

namespace {

// Level-3 one-time parameters: kp, phi, gamma and vto as level 1 derives
// them, with nsub required, and the depletion-width coefficient alpha that
// drives channel-length modulation.
void level3_one_time(const int* iparm, double* r) {
  const double type = iparm[0], tnom = r[35], eg1 = energy_gap(tnom), vtnom = 0.02585 * tnom / 300;
  const double ni =
      1.45e16 * std::pow(tnom / 300, 1.5) * std::exp((1.0 / 300 - 1 / tnom) * (eg1 / 2) / K_OVER_Q);
  const double cox = EPS_OX / r[22], nsub = r[23];
  const bool kp_given = !not_given(r[7]), gamma_given = !not_given(r[8]);
  const double kp = kp_given ? r[7] : r[28] * cox * 1e-4;
  if (nsub == 0) model_halt("mos_level3.ebe: nsub=0 ?!\n   Halting...\n");
  if (!(1e6 * nsub > ni)) model_halt("mos_level3.ebe: nsub < n_i ?!\n   Halting...\n");
  double phi = r[9];
  if (std::fabs(phi - 0.6) < 0.01) {
    phi = 2 * vtnom * std::log(1e6 * nsub / ni);
    if (phi < 0.1) phi = 0.1;
  }
  const double fermis = type * phi / 2;
  const double wkfng = iparm[1] == 0 ? 3.2 : 3.25 + eg1 / 2 - iparm[1] * type * eg1 / 2;
  double gamma = gamma_given ? r[8] : std::sqrt(TWO_EPS_SI_Q * nsub * 1e6) / cox;
  double alpha = 2.07188624e-10 / (Q_E * nsub * 1e6);
  const double xd = std::sqrt(alpha);
  double vto = r[6];
  if (not_given(vto)) {
    vto = type * (gamma * std::sqrt(phi) + phi) + wkfng - (3.25 + eg1 / 2 + fermis) -
          r[24] * 1e4 * Q_E / cox;
  } else if (kp_given) {
    // kp and vto both given: no channel-length modulation, and gamma and
    // phi as given (gamma 0 when missing).
    if (gamma_given)
      phi = r[9];
    else
      gamma = 0;
    alpha = 0;
  }
  r[43] = kp;
  r[44] = nsub;
  r[45] = phi;
  r[46] = gamma;
  r[47] = vto;
  r[48] = alpha;
  r[49] = xd;
}

// The level-3 parameters in the level-1 layout (no multiplier), so that both
// share the temperature update, junctions and charges.
void level1_layout(const double* r3, double* r1) {
  const int from[31] = {0,  1,  35, 6,  7,  8,  -1, 9,  10, 11, 12, 13, 21, 19, 20, 14,
                        15, 16, 17, 18, 22, 27, 28, 30, 23, 24, 3,  2,  5,  4,  36};
  for (int k = 0; k < 31; k++) r1[k] = from[k] < 0 ? 0 : r3[from[k]];
  r1[35] = r3[43];
  r1[36] = r3[45];
  r1[37] = r3[46];
  r1[38] = r3[47];
  r1[39] = 1;
  r1[40] = EPS_OX / r3[22];
}

level3_data level3_of(const double* r) {
  level3_data m;
  m.w = r[0];
  m.leff = r[1] - 2 * r[27];
  if (!(m.leff > 0))
    model_halt("mos_level3.ebe:\n  effective channel length less than zero?\n  Halting..\n");
  m.cox = EPS_OX / r[22];
  m.fn = r[31] * 0.5 * 3.141592653 * 1.03594312e-10 / (m.w * m.cox);
  m.sigma = r[33] * 8.15e-22 / (m.cox * m.leff * m.leff * m.leff);
  m.xj = r[26];
  m.xd = r[49];
  m.ld = r[27];
  m.nfs = r[25];
  m.theta = r[32];
  m.vmax = r[29];
  m.us0 = r[28] / std::pow(r[36] / r[35], 1.5) * 1e-4;
  m.kappa = r[34];
  m.alpha = r[48];
  return m;
}

}  // namespace

void e_mos_level3(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                  double*, double*, double*, double*, double*, double* auxs, double* locv, double*,
                  double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                  dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    level3_one_time(iparm, rparm);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 4; k++) v[k] = locv[k] = 0;
    return;
  }
  const bool analysis = flags->dc == T || flags->trns == T || flags->acparms == T;
  if (analysis && (wants_f(flags) || wants_jac(flags) || flags->acparms == T)) {
    const level3_data m = level3_of(rparm);
    double r1[41];
    level1_layout(rparm, r1);
    evaluate(iparm, r1, v, f, locv, jac, flags, &m);
  }
  if (flags->outvar_prm == T)
    for (int k = 0; k < 4; k++) rparm[39 + k] = locv[k];
  if (flags->startup == T) startup_equations(v, auxs, f, jac, flags);
}
