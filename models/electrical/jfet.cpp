// Junction field-effect transistors. Nodes: 0 gate, 1 drain, 2 source;
// vgs = type (v0 - v2), vgd = type (v0 - v1), vds = type (v1 - v2).
// Functions: 0 .. 2 the currents from gate, drain and source into the
// device, 3 .. 5 the charges Qgs + Qgd, -Qgd, -Qgs of gate, drain and source;
// start-up 6 .. 8 auxs[0], auxs[1], -(auxs[0] + auxs[1]), 9 the gate-drain
// and 10 the gate-source source (stparm 0, 1).
//
//   jfet_spice_1  levels 1 (square law), 2 (power law with a tanh knee and a
//                 subthreshold current) and 4 (square law with a falling
//                 saturation current); temperatures in K. iparm: 0 level,
//                 1 channel (1 n, else p), 2 0 analytic, else the
//                 forward-difference Jacobian of the same residuals.
//                 rparm: 0 T, 1 pb, 2 m, 3 cgs, 4 cgd, 5 beta, 6 offset of the
//                 beta reference temperature, 7 beta exponent, 8 is, 9 xti,
//                 10 vto, 11 n, 12 tau, 13 fc, 14 Isub, 15 nsub, 16 lambda,
//                 17 l, 18 alpha, 19 p; derived 20 Vt, 21 pb(T), 22 Cgd(T),
//                 23 Cgs(T), 24 beta(T), 25 Is(T), 26 .. 28 F1 .. F3, 29 fc pb(T),
//                 30 Imax, 31 ln(Imax/Is(T)). Its charges go to locv 0 .. 2 as
//                 well, so that the node functions can carry their rates.
//   jfet_spice_2  the SPICE3 JFET with the doping-tail parameter b,
//                 temperatures in C; charges in locv 0 .. 2; a trace line per
//                 evaluation. rparm: 0 Tnom, 1 Tref, 2 T, 3 vto, 4 beta,
//                 5 lambda, 6 cgs, 7 cgd, 8 pb, 9 is, 10 fc, 12 b, 13 vtotc,
//                 14 bex, 15 Imax, 16 area; derived 17 .. 32
#include <cmath>
#include <iostream>

#include "dfdx_e.h"
#include "ebe_models.h"
#include "model_forms.h"
#include "model_helpers.h"

using namespace model_forms;

namespace {

const double K_B = 1.3806226e-23;  // Boltzmann's constant, J/K
const double Q_E = 1.6021918e-19;  // electron charge, C
const double KELVIN = 273.15;

// The bandgap in eV at a temperature in kelvin, used by both models. At 300.15 K it gives 1.16 -
// 0.0449 = 1.1151, which is the number the temperature updates subtract, so their corrections
// vanish at that temperature.
double energy_gap(double x) {
  return 1.16 - 7.02e-4 * x * x / (x + 1108);
}

// Values and rows of the six functions over v[0..2].
struct fet_out {
  double f[6] = {0, 0, 0, 0, 0, 0};
  double d[6][3] = {};
};

void write_rows(const fet_out& o, ebes1_class* jac) {
  for (int k = 0; k < 6; k++)
    for (int j = 0; j < 3; j++) jac->dfdv[k][j] = o.d[k][j];
}

// Rows 6 .. 10, disjoint from the 0 .. 5 of a normal evaluation, so both can be written in one
// call. The voltages pinned here are plain node differences without the channel sign: stparm[0] is
// v0 - v1 for a p-channel device too. Entries of dfdauxs that are zero are not written.
void startup_equations(const double* v, const double* stparm, const double* auxs, double* f,
                       ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[6] = auxs[0];
    f[7] = auxs[1];
    f[8] = -(auxs[0] + auxs[1]);
    f[9] = v[0] - v[1] - stparm[0];
    f[10] = v[0] - v[2] - stparm[1];
  }
  if (wants_jac(flags)) {
    jac->dfdauxs[6][0] = 1;
    jac->dfdauxs[7][1] = 1;
    jac->dfdauxs[8][0] = jac->dfdauxs[8][1] = -1;
    const double r9[3] = {1, -1, 0}, r10[3] = {1, 0, -1};
    for (int j = 0; j < 3; j++) {
      jac->dfdv[9][j] = r9[j];
      jac->dfdv[10][j] = r10[j];
    }
  }
}

bool evaluates(const flags_class* flags) {
  return flags->dc == T || flags->trns == T || flags->acparms == T;
}

// ---- jfet_spice_1 ---------------------------------------------------------------

struct jfet1_params {
  int level;
  double type, vt, pb, m, cgd, cgs, beta, is, vto, n, tau, fc, isub, nsub, lambda, l, alpha, p;
  double f1, f2, f3, fcpb, limit;
};

// Level 3 is refused along with the other unknown values. The check has to come first because
// drain_current treats whatever is neither 1 nor 4 as level 2 above threshold.
void check_level(int level) {
  if (level != 1 && level != 2 && level != 4)
    model_halt("jfet_spice_1.ebe: level = " + std::to_string(level) + "?\n");
}

// The temperature update from the raw parameters.
jfet1_params jfet1_params_of(const int* iparm, const double* r, bool report) {
  check_level(iparm[0]);
  jfet1_params p;
  p.level = iparm[0];
  p.type = iparm[1] == 1 ? 1 : -1;
  const double t = r[0], ratio = t / 300.15;
  p.vt = K_B * t / Q_E;
  const double eg = energy_gap(t);
  // At t = 300.15 the ratio is 1 and its logarithm 0, so eg cancels the constant and pb(T) equals
  // r[1]. The constant in the exponent of Is below is likewise eg/vt at 300.15 K, which leaves
  // r[8] unchanged there.
  p.pb = eg + ratio * r[1] - 3 * p.vt * std::log(ratio) - ratio * 1.1150877422185135;
  p.m = r[2];
  // One factor scales both gate capacitances. With pb(T) = pb at 300.15 K it is 1 + m (0 + 1 - 1)
  // = 1; it falls as pb(T) rises above pb and can then go negative.
  double c = 1 + p.m * (4e-4 * (t - 300.15) + 1 - p.pb / r[1]);
  if (c < 0) {
    if (report)
      std::cout << "jfet_spice_1.ebe:\n   Temperature-adjusted capacitances are negative!\n"
                   "   making factor  =  1..\n";
    // The fallback drops the temperature correction altogether, so Cgd and Cgs keep their raw
    // values. The message depends on report, but the replacement does not.
    c = 1;
  }
  p.cgd = r[4] * c;
  p.cgs = r[3] * c;
  p.beta = r[5] * std::pow(t / (300.15 + r[6]), r[7]);
  p.is = r[8] * std::pow(ratio, r[9]) * std::exp(43.11319620262825 - eg / p.vt);
  p.vto = r[10];
  p.n = r[11];
  p.tau = r[12];
  p.fc = r[13];
  p.isub = r[14];
  p.nsub = r[15];
  p.lambda = r[16];
  p.l = r[17];
  p.alpha = r[18];
  p.p = r[19];
  // These three constants continue the depletion law beyond fc pb(T): f1 is the charge per unit
  // capacitance reached there, while f2 and f3 make the capacitance line start at the value the
  // power law ends on.
  p.f1 = p.pb * (1 - std::pow(1 - p.fc, 1 - p.m)) / (1 - p.m);
  p.f2 = std::pow(1 - p.fc, 1 + p.m);
  p.f3 = 1 - (1 + p.m) * p.fc;
  p.fcpb = p.fc * p.pb;
  // The exponent at which Is exp(x) reaches Imax. It is handed to exp_lmt_1 as its limit for the
  // gate junctions and for the subthreshold terms.
  p.limit = std::log(r[30] / p.is);
  return p;
}

// Depletion charge and capacitance of a gate junction at x.
void gate_charge(const jfet1_params& p, double x, double cz, double& q, double& c) {
  if (x <= p.fcpb) {
    const double a = 1 - x / p.pb;
    q = cz * p.pb * (1 - std::pow(a, 1 - p.m)) / (1 - p.m);
    c = cz * std::pow(a, -p.m);
    return;
  }
  q = cz * (p.f1 + (p.f3 * (x - p.fcpb) + p.m * (x * x - p.fcpb * p.fcpb) / (2 * p.pb)) / p.f2);
  c = cz * (p.f3 + p.m * x / p.pb) / p.f2;
}

// Drain current at (vgst, u) with its partials id_g, id_u.
void drain_current(const jfet1_params& p, double g, double u, double& id, double& id_g,
                   double& id_u) {
  id = id_g = id_u = 0;
  const double beta = p.beta;
  if (g <= 0) {
    if (p.level != 2) return;
    double eg = 0, deg = 0, eu = 0, deu = 0;
    exp_lmt_1(g / (p.nsub * p.vt), eg, deg, p.limit);
    exp_lmt_1(-u / p.vt, eu, deu, p.limit);
    // The factor 1 - exp(-u/Vt) makes the subthreshold current vanish at u = 0.
    const double ia = 2 * beta * p.vt * p.vt, ib = p.isub * eg * (1 - eu);
    const double ib_g = p.isub * deg / (p.nsub * p.vt) * (1 - eu), ib_u = p.isub * eg * deu / p.vt;
    const double s = ia + ib;
    // Both terms can be zero, for instance with beta = 0 and u = 0, and the quotient below would
    // then be 0/0.
    if (s == 0) return;
    // The product over the sum keeps the current below the smaller of two positive terms: ia = ib
    // = 2 gives 1, while a large ib gives nearly ia. Since ia is constant in the bias, the
    // derivative over ib is (ia/s)^2, here 0.25, and multiplies both partials of ib.
    id = ia * ib / s;
    const double d = ia * ia / (s * s);
    id_g = d * ib_g;
    id_u = d * ib_u;
    return;
  }
  if (p.level == 4) {
    // At u = g this branch yields beta g^2, the same as the saturation formula below, where k is
    // then 1.
    if (u <= g) {
      id = beta * u * (2 * g - u);
      id_g = 2 * beta * u;
      id_u = beta * (2 * g - 2 * u);
      return;
    }
    const double vgs = g + p.vto;
    const double s = vgs > 0 ? 1 + p.l * vgs : g / p.vto, ds = vgs > 0 ? p.l : 1 / p.vto;
    const double k = 1 - p.lambda * (u - g) * s;
    id = beta * g * g * k;
    id_g = 2 * beta * g * k - beta * g * g * p.lambda * ((u - g) * ds - s);
    id_u = -beta * g * g * p.lambda * s;
    return;
  }
  double a, a_g, a_u;
  if (p.level == 1) {
    if (u <= g) {
      a = beta * u * (2 * g - u);
      a_g = 2 * beta * u;
      a_u = beta * (2 * g - 2 * u);
    } else {
      a = beta * g * g;
      a_g = 2 * beta * g;
      a_u = 0;
    }
  } else {
    double th = 0, dth = 0;
    // Dividing by g is possible because g <= 0 has returned above. The drive also sits inside the
    // tanh argument, which gives a_g its second, negative term.
    tanh_1(p.alpha * u / g, th, dth);
    const double gp = std::pow(g, p.p);
    a = beta * gp * th;
    a_g = beta * (p.p * gp / g * th - gp * dth * p.alpha * u / (g * g));
    a_u = beta * gp * dth * p.alpha / g;
  }
  // The channel-length factor multiplies the linear and saturation pieces alike, so level 1 stays
  // continuous at u = g in value and slope. Example: beta = 1e-3, g = 2, u = 1, lambda = 0.1, l =
  // 0 gives a = 3e-3, qm = 1.1 and id = 3.3e-3. Because qm depends on both g and u, each partial
  // needs the product rule.
  const double qm = 1 + p.lambda * (1 + p.l * g) * u;
  id = a * qm;
  id_g = a_g * qm + a * p.lambda * p.l * u;
  id_u = a_u * qm + a * p.lambda * (1 + p.l * g);
}

// Junction voltages are multiplied by type so that one set of equations serves both channels, and
// currents and charges are multiplied by it again on the way out. Derivatives carry the sign
// twice, so it cancels in the conductances and capacitances. The current rows sum to zero, as do
// the charge rows, and changes must preserve that.
fet_out jfet1_evaluate(const jfet1_params& p, const double* v, double gmin) {
  const double type = p.type;
  const double vgs = type * (v[0] - v[2]), vgd = type * (v[0] - v[1]), vds = type * (v[1] - v[2]);
  double e = 0, de = 0;
  exp_lmt_1(vgd / (p.n * p.vt), e, de, p.limit);
  const double igd = type * p.is * (e - 1), ggd = p.is * de / (p.n * p.vt);
  exp_lmt_1(vgs / (p.n * p.vt), e, de, p.limit);
  const double igs = type * p.is * (e - 1), ggs = p.is * de / (p.n * p.vt);
  double q, c;
  gate_charge(p, vgd, p.cgd, q, c);
  // igd already holds the type sign, hence just the depletion part q is multiplied by it. The tau
  // term is the diffusion charge, with tau ggd as its capacitance.
  const double qgd = type * q + p.tau * igd, cd = c + p.tau * ggd;
  gate_charge(p, vgs, p.cgs, q, c);
  const double qgs = type * q + p.tau * igs, cs = c + p.tau * ggs;

  // vds = 0 is inverse mode.
  const bool normal = vds > 0;
  // In inverse mode the drain acts as the source: the drive is taken from vgd and u = -vds stays
  // nonnegative. For vds = -2 this gives u = 2, and s turns the current round.
  const double g = (normal ? vgs : vgd) - p.vto, u = normal ? vds : -vds;
  const double s = normal ? type : -type;
  double id, id_g, id_u;
  drain_current(p, g, u, id, id_g, id_u);
  // Rows of s Id: type s (id_g dvgst + id_u du) over the terminals.
  const int nd = normal ? 1 : 2, ns = normal ? 2 : 1;
  double r_id[3];
  // nd and ns are the nodes acting as drain and source, so the entries land in the right columns
  // after a swap. They add up to zero because the current depends on voltage differences alone.
  r_id[0] = type * s * id_g;
  r_id[nd] = type * s * id_u;
  r_id[ns] = -type * s * (id_g + id_u);

  fet_out o;
  // gmin connects each pair of the three terminals, including drain and source, which gives 2 gmin
  // on the diagonal and -gmin beside it.
  o.f[0] = gmin * (2 * v[0] - v[1] - v[2]) + igd + igs;
  o.f[1] = gmin * (2 * v[1] - v[0] - v[2]) + s * id - igd;
  o.f[2] = gmin * (2 * v[2] - v[0] - v[1]) - igs - s * id;
  o.f[3] = qgd + qgs;
  o.f[4] = -qgd;
  o.f[5] = -qgs;
  const double rows[6][3] = {{2 * gmin + ggd + ggs, -gmin - ggd, -gmin - ggs},
                             {-gmin - ggd + r_id[0], 2 * gmin + ggd + r_id[1], -gmin + r_id[2]},
                             {-gmin - ggs - r_id[0], -gmin - r_id[1], 2 * gmin + ggs - r_id[2]},
                             {cd + cs, -cd, -cs},
                             {-cd, cd, 0},
                             {-cs, 0, cs}};
  for (int k = 0; k < 6; k++)
    for (int j = 0; j < 3; j++) o.d[k][j] = rows[k][j];
  return o;
}

// Publishes the derived values in rparm. The evaluations below recompute them from the raw
// entries, so editing these slots does not alter the currents. Slot 30 is skipped because it holds
// the input Imax.
void jfet1_derive(const int* iparm, double* r) {
  const jfet1_params p = jfet1_params_of(iparm, r, true);
  r[20] = p.vt;
  r[21] = p.pb;
  r[22] = p.cgd;
  r[23] = p.cgs;
  r[24] = p.beta;
  r[25] = p.is;
  r[26] = p.f1;
  r[27] = p.f2;
  r[28] = p.f3;
  r[29] = p.fcpb;
  r[31] = p.limit;
}

// ---- jfet_spice_2 ---------------------------------------------------------------

struct jfet2_params {
  double type, vt, csat, vto, beta_a, lambda, b, bfac, czgs, czgd, pb, fcpb, f1, f2, f3, limit;
};

// The additive part of the junction potential's temperature law, with both temperatures in kelvin.
// It is practically zero at x = tref = 300.15, where the logarithm vanishes and the two gap terms
// cancel.
double pb_factor(double x, double tref) {
  const double vt = K_B * x / Q_E;
  return -2 * vt *
         (1.5 * std::log(x / tref) +
          Q_E * (-energy_gap(x) / (2 * K_B * x) + 1.1150877 / (2 * K_B * tref)));
}

void jfet2_derive(double* r) {
  double fc = 0.5;
  if (r[10] > 0.9999) {
    std::cout << "jfet_spice_2.ebe: fc limited to 0.9999\n";
    fc = 0.9999;
  }
  const double tnom = r[0] + KELVIN, tref = r[1] + KELVIN, t = r[2] + KELVIN, pb = r[8];
  const double vt = K_B * t / Q_E;
  // The potential is first taken back from Tnom to Tref and then forward to T, with the
  // capacitances following the same two steps. For T = Tnom, pb_t comes back as pb and cjfact *
  // cjfact1 is 1, so the given values are reproduced.
  const double pbo = (pb - pb_factor(tnom, tref)) / (tnom / tref);
  const double cjfact = 1 / (1 + 0.5 * (4e-4 * (tnom - tref) - (pb - pbo) / pbo));
  const double pb_t = (t / tref) * pbo + pb_factor(t, tref);
  const double cjfact1 = 1 + 0.5 * (4e-4 * (t - tref) - (pb_t - pbo) / pbo);
  r[17] = std::pow(1 - fc, 1.5);
  r[18] = 1 - 1.5 * fc;
  // The coefficient of the cubic term in the drain current. It is 0 for b = 1, which leaves the
  // square law, and it needs pb != vto.
  r[19] = (1 - r[12]) / (pb - r[3]);
  r[20] = vt;
  // Has to be set before slots 27 and 32, which take logarithms of quotients with it.
  r[21] = r[9] * std::exp((t / tnom - 1) * 1.11 / vt);
  r[22] = r[6] * cjfact * cjfact1;
  r[23] = r[7] * cjfact * cjfact1;
  r[24] = pb_t;
  r[25] = fc * pb_t;
  r[26] = 2 * pb_t * (1 - std::sqrt(1 - fc));
  r[27] = vt * std::log(vt / (std::sqrt(2.0) * r[21]));
  r[28] = r[3] - r[13] * (t - tnom);
  r[29] = r[4] * std::pow(t / tnom, r[14]);
  r[30] = r[31] = 0;
  r[32] = std::log(r[15] / r[21]);
}

// Reads the slots filled by jfet2_derive, so the one-time call must precede evaluation. Area
// scales the saturation current, beta and both capacitances; the limit stays per unit area, so the
// capped current scales with area as well.
jfet2_params jfet2_params_of(const int* iparm, const double* r) {
  jfet2_params p;
  p.type = iparm[0] == 1 ? 1 : -1;
  p.vt = r[20];
  p.csat = r[21] * r[16];
  p.vto = r[28];
  p.beta_a = r[29] * r[16];
  p.lambda = r[5];
  p.b = r[12];
  p.bfac = r[19];
  p.czgs = r[22] * r[16];
  p.czgd = r[23] * r[16];
  p.pb = r[24];
  p.fcpb = r[25];
  p.f1 = r[26];
  p.f2 = r[17];
  p.f3 = r[18];
  p.limit = r[32];
  return p;
}

// Gate junction current and conductance, gmin included.
void jfet2_junction(const jfet2_params& p, double x, double gmin, double e_const, double& i,
                    double& g) {
  // In deep reverse bias a cubic replaces the exponential, so the conductance fades slowly instead
  // of vanishing. The pieces meet at x = -3 vt: with e_const as e, a is -exp(-3) = -0.0498 and i
  // is -0.9502 csat, the same as csat (exp(-3) - 1). Both a and x are negative, so g stays
  // positive.
  if (x < -3 * p.vt) {
    const double a0 = 3 * p.vt / (e_const * x), a = a0 * a0 * a0;
    i = -p.csat * (1 + a) + gmin * x;
    g = 3 * p.csat * a / x + gmin;
    return;
  }
  double ex = 0, dex = 0;
  // The derivative returned here is used as one over x itself, unlike that of exp_lmt_1, which the
  // first model still divides by n vt.
  exp_cap_1(x, ex, dex, p.vt, p.limit);
  i = p.csat * (ex - 1) + gmin * x;
  g = p.csat * dex + gmin;
}

// The same scheme as gate_charge with the grading exponent fixed at 0.5. With fc = 0.5, f2 is
// 0.3536 and f3 is 0.25, so at x = fcpb the upper branch gives (0.25 + 0.25)/0.3536 = 1.414 cz,
// matching 1/sqrt(0.5) below it.
void jfet2_charge(const jfet2_params& p, double x, double cz, double& q, double& c) {
  if (x < p.fcpb) {
    const double s = std::sqrt(1 - x / p.pb);
    q = 2 * p.pb * cz * (1 - s);
    c = cz / s;
    return;
  }
  q = cz * p.f1 + (cz / p.f2) * (p.f3 * (x - p.fcpb) + (x * x - p.fcpb * p.fcpb) / (4 * p.pb));
  c = (cz / p.f2) * (p.f3 + x / (2 * p.pb));
}

// Drain current and its derivatives gm (over vgs) and gds (over vds).
void jfet2_drain(const jfet2_params& p, double vgs, double vgd, double vds, double& cdrain,
                 double& gm, double& gds) {
  cdrain = gm = gds = 0;
  const double b = p.b, bf = p.bfac;
  if (vds >= 0) {
    const double vgst = vgs - p.vto;
    if (vgst <= 0) return;
    const double betap = p.beta_a * (1 + p.lambda * vds);
    // The linear and saturated formulas meet at vds = vgst, where both give vgst^2 (b + bf vgst).
    // With b = 1, bf = 0, lambda = 0 and betap = 1e-3, vgst = 2 gives 3e-3 at vds = 1 and 4e-3
    // from vds = 2 on.
    if (vgst >= vds) {
      const double apart = 2 * b + 3 * bf * (vgst - vds);
      const double cpart = vds * (vds * (bf * vds - b) + vgst * apart);
      cdrain = betap * cpart;
      gm = betap * vds * (apart + 3 * bf * vgst);
      gds = betap * (vgst - vds) * apart + p.beta_a * p.lambda * cpart;
    } else {
      const double cpart = vgst * vgst * (b + bf * vgst);
      cdrain = betap * cpart;
      gm = betap * vgst * (2 * b + 3 * bf * vgst);
      gds = p.lambda * p.beta_a * cpart;
    }
    return;
  }
  const double vgdt = vgd - p.vto;
  if (vgdt <= 0) return;
  const double betap = p.beta_a * (1 - p.lambda * vds);
  if (vgdt + vds >= 0) {
    const double apart = 2 * b + 3 * bf * (vgdt + vds);
    const double cpart = vds * (-vds * (-bf * vds - b) + vgdt * apart);
    cdrain = betap * cpart;
    gm = betap * vds * (apart + 3 * bf * vgdt);
    // With vgs held fixed, vgd falls as vds rises, so the drive's contribution enters as -gm. The
    // saturated branch below subtracts it for the same reason.
    gds = betap * (vgdt + vds) * apart - p.beta_a * p.lambda * cpart - gm;
  } else {
    const double cpart = vgdt * vgdt * (b + bf * vgdt);
    cdrain = -betap * cpart;
    gm = -betap * vgdt * (2 * b + 3 * bf * vgdt);
    gds = p.lambda * p.beta_a * cpart - gm;
  }
}

// The type sign is applied once to the finished values and not to the Jacobian, where it would
// appear squared. The source row is formed as minus the sum of the other two, in values and
// derivatives alike, so current is conserved exactly as in the first model.
void jfet2_evaluate(const int* iparm, double* r, const double* v, double* f, double* locv,
                    ebes1_class* jac, const flags_class* flags, const math_cnst_class* mc) {
  const jfet2_params p = jfet2_params_of(iparm, r);
  const double type = p.type;
  const double vgs = type * (v[0] - v[2]), vgd = type * (v[0] - v[1]), vds = type * (v[1] - v[2]);
  double igs, ggs, igd, ggd, cdrain, gm, gds;
  jfet2_junction(p, vgs, flags->gmin, mc->e_const, igs, ggs);
  jfet2_junction(p, vgd, flags->gmin, mc->e_const, igd, ggd);
  const double cg = igs + igd;
  jfet2_drain(p, vgs, vgd, vds, cdrain, gm, gds);
  std::cout << "jfet (2):, curgs=" << igs << ", curgd=" << igd << ", curg=" << cg
            << ", cdrain=" << cdrain << ", gds=" << gds << '\n';
  double qgs, capgs, qgd, capgd;
  jfet2_charge(p, vgs, p.czgs, qgs, capgs);
  jfet2_charge(p, vgd, p.czgd, qgd, capgd);
  if (wants_f(flags)) {
    const double values[6] = {cg, cdrain - igd, -(cg + cdrain - igd), qgs + qgd, -qgd, -qgs};
    for (int k = 0; k < 6; k++) f[k] = type * values[k];
    // The charges are copied after the sign has been applied, so locv matches rows 3 .. 5; a call
    // for the Jacobian alone leaves locv as it was.
    for (int k = 0; k < 3; k++) locv[k] = f[3 + k];
  }
  if (wants_jac(flags)) {
    const double r0[3] = {ggs + ggd, -ggd, -ggs}, r1[3] = {gm - ggd, ggd + gds, -gm - gds};
    const double rows[6][3] = {{r0[0], r0[1], r0[2]},
                               {r1[0], r1[1], r1[2]},
                               {-r0[0] - r1[0], -r0[1] - r1[1], -r0[2] - r1[2]},
                               {capgs + capgd, -capgd, -capgs},
                               {-capgd, capgd, 0},
                               {-capgs, 0, capgs}};
    for (int k = 0; k < 6; k++)
      for (int j = 0; j < 3; j++) jac->dfdv[k][j] = rows[k][j];
  }
  // Keeps the latest junction voltages in rparm, which is why r is not const here. jfet2_derive
  // resets both slots to 0.
  r[30] = vgs;
  r[31] = vgd;
}

}  // namespace

// The residuals f[0..5] of jfet_spice_1 from its raw parameters: the
// analytic route's equations, so that both routes solve the same circuit.
void e_jfet_spice_1_funcs(int* iparm, double* rparm, double* v, double*, double*, double*, double*,
                          double* f, flags_class* flags, math_cnst_class*) {
  // The parameters are rebuilt on each call because dfdx_e can pass nothing but the raw arrays
  // through this signature.
  const fet_out o = jfet1_evaluate(jfet1_params_of(iparm, rparm, true), v, flags->gmin);
  for (int k = 0; k < 6; k++) f[k] = o.f[k];
}

// The one-time and initial-guess requests return at once, so they exclude evaluation in the same
// call. Evaluation and start-up do not exclude each other, since they fill separate rows.
void e_jfet_spice_1(const int, int* iparm, char**, double* rparm, double* stparm, double*,
                    double* v, double*, double*, double*, double*, double*, double* auxs,
                    double* locv, double*, double*, double*, int*, double* f, ebes1_class* jac,
                    flags_class* flags, dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    jfet1_derive(iparm, rparm);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 3; k++) v[k] = locv[k] = 0;
    return;
  }
  if (evaluates(flags)) {
    if (iparm[2] == 0) {
      const fet_out o = jfet1_evaluate(jfet1_params_of(iparm, rparm, false), v, flags->gmin);
      if (wants_f(flags)) {
        for (int k = 0; k < 6; k++) f[k] = o.f[k];
        for (int k = 0; k < 3; k++) locv[k] = o.f[3 + k];
      }
      if (wants_jac(flags)) write_rows(o, jac);
    } else {
      if (wants_f(flags))
        e_jfet_spice_1_funcs(iparm, rparm, v, nullptr, nullptr, nullptr, nullptr, f, flags, mc);
      // The residual function has no locv argument, so the charges are copied from f afterwards,
      // and f must be filled first.
      if (wants_f(flags))
        for (int k = 0; k < 3; k++) locv[k] = f[3 + k];
      if (wants_jac(flags)) {
        static const int rows[] = {0, 1, 2, 3, 4, 5};
        // The voltage steps must be in place before dfdx_e runs, as it receives them through jac.
        for (int k = 0; k < 3; k++) jac->v_delta[k] = 0.001;
        dfdx_e(e_jfet_spice_1_funcs, iparm, rparm, v, nullptr, nullptr, nullptr, nullptr, flags, mc,
               jac, 6, rows);
        std::cout << "after dfdx:\n";
        for (int i = 0; i < 6; i++)
          for (int j = 0; j < 3; j++) std::cout << i << ' ' << j << ' ' << jac->dfdv[i][j] << '\n';
      }
    }
  }
  if (flags->startup == T) startup_equations(v, stparm, auxs, f, jac, flags);
}

// Follows the same order of requests as e_jfet_spice_1, but with analytic derivatives throughout
// and with parameters taken from the derived slots of rparm.
void e_jfet_spice_2(const int, int* iparm, char**, double* rparm, double* stparm, double*,
                    double* v, double*, double*, double*, double*, double*, double* auxs,
                    double* locv, double*, double*, double*, int*, double* f, ebes1_class* jac,
                    flags_class* flags, dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    jfet2_derive(rparm);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 3; k++) v[k] = locv[k] = 0;
    return;
  }
  if (evaluates(flags)) jfet2_evaluate(iparm, rparm, v, f, locv, jac, flags, mc);
  if (flags->startup == T) startup_equations(v, stparm, auxs, f, jac, flags);
}
