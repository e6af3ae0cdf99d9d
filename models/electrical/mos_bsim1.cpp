// MOSFET BSIM1: the published short-channel model with length and width
// dependent process parameters, quadratic interpolation of the mobility
// factor in vds, subthreshold current, a charge model with a 0/100 or 40/60
// drain/source partition and bulk junction diodes with depletion charges.
//
// Nodes: 0 source, 1 drain, 2 gate, 3 bulk. iparm: 0 type, 1 partition
// (> 0: 0/100), 2 .. 5 limited flags of vgs, vds, vbs, vbd, 6 reverse-mode
// vds reset, 7 difference Jacobian. rparm: 0 L, 1 W, 2 ad, 3 as, 4 pd, 5 ps,
// 6 .. 26 vfb, phi, K1, K2, eta, x2e, x3e (P0, PL, PW each), 27 DL, 28 DW,
// 29 muz, 30 .. 32 x2mz, 33 mus, 34 .. 36 x2ms, 37 .. 39 x3ms, 40 .. 54 u0,
// x2u0, u1, x2u1, x3u1, 55 .. 63 n0, nb, nd, 64 tox, 65 T, 66 vdd, 67 cgso,
// 68 cgdo, 69 cgbo, 70 pb, 71 mj, 72 pbsw, 73 mjsw, 74 cj, 75 cjsw, derived
// 77 cox, 78 .. 82 betas, 83 vt0, 84 threshold, 85 js, 86, 87 mus PL, PW,
// 88 .. 91 limited voltages, 92 .. 106 effective process parameters.
//
// Functions: 0, 1, 3 currents into source, drain and bulk, 2 gate (0),
// 4 .. 7 charges of source, drain, gate and bulk; start-up 8, 9 a tie
// between source and drain, 10, 11 zero.
#include <cmath>
#include <sstream>

#include "ebe_models.h"
#include "halt.h"
#include "model_forms.h"
#include "model_helpers.h"
#include "mos_dual.h"

using namespace model_forms;

namespace {

// Equals K_OVER_Q times 300.15, so currents are evaluated at that fixed temperature. Only the bulk
// limiting in limiting() scales with the temperature in r[65].
const double VT0 = 0.02586418638455146;  // thermal voltage of the evaluation
const double K_OVER_Q = 8.617086918058125e-05;
const double EXP_LIMIT = 50;
const double SUB_EXP = 0.004046950496227577;     // 6.04965 vt0^2
const double SUB_LIMIT = 0.0030103026180066774;  // 4.5 vt0^2
const double STARTUP_G = 1e3;                    // source-drain tie in start-up, S
// Counts the dc and transient functions only. Start-up functions 8 to 11 are written directly in
// e_mos_bsim1.
const int N_F = 8;

// exp with or without the tangent continuation; the difference path uses the
// plain one.
void expo(double x, bool plain, double& e, double& de) {
  if (plain) {
    e = de = std::exp(x);
    return;
  }
  exp_lmt_1(x, e, de, EXP_LIMIT);
}

// Chain rule on the value and slope from expo, so beyond the limit the derivatives follow the
// continuation actually used for the value.
d3 exp_of(const d3& x, bool plain) {
  double e = 0, de = 0;
  expo(x.v, plain, e, de);
  d3 r;
  r.v = e;
  for (int k = 0; k < 3; k++) r.d[k] = de * x.d[k];
  return r;
}

// The argument must be strictly positive, because the derivative divides by the root.
d3 root(const d3& x) {
  d3 r;
  r.v = std::sqrt(x.v);
  for (int k = 0; k < 3; k++) r.d[k] = 0.5 / r.v * x.d[k];
  return r;
}

// Once the floor acts, the result is a constant with zero derivatives, so the Jacobian matches the
// flat clamped value.
d3 floor_at(const d3& x, double lo) {
  return x.v < lo ? constant(lo) : x;
}

// The number n tells which check stopped the run: 1 raw vds at the first Newton iteration, 2 a
// limited vds, 3 raw vds otherwise, 4 the new iterate in limiting.
[[noreturn]] void halt_vds(int n, double vds) {
  std::ostringstream s;
  s << "debug " << n << " vds = " << vds;
  halt_run(s.str());
}

// Size scaling of one parameter triple P0, PL, PW, with leff and weff in micrometres. With -0.8,
// 0.1, 0.2 at leff 2 and weff 10 it gives -0.8 + 0.05 + 0.02 = -0.73.
double lw(const double* r, int k, double leff, double weff) {
  return r[k] + r[k + 1] / leff + r[k + 2] / weff;
}

// Derives r[77] to r[84] and r[92] to r[106] from the input parameters. Repeating it gives the
// same values, except that r[84] goes back from the last evaluated threshold to vt0.
void one_time(double* r) {
  if (r[70] < 0.1) r[70] = 0.1;
  if (r[72] < 0.1) r[72] = 0.1;
  const double cox = 3.453e-13 / (r[64] * 1e-4);
  r[77] = cox;
  // L and W are in metres, DL and DW in micrometres: L = 2e-6 with DL = 0.5 leaves 1.5e-6, which
  // becomes 1.5 for the size scaling below.
  const double leff = r[0] - r[27] * 1e-6, weff = r[1] - r[28] * 1e-6;
  if (leff < 0) halt_run("mos_bsim1: leff1 < 0 !!");
  if (weff < 0) halt_run("mos_bsim1: weff1 < 0 !!");
  const double l = leff * 1e6, w = weff * 1e6;
  // Start index of each triple, in the order of the slots 92 to 106. 46 stands before 43 because
  // drain_current expects u1 in r[100] and x2u0 in r[101].
  const int first[15] = {6, 9, 12, 15, 18, 21, 24, 40, 46, 43, 49, 52, 55, 58, 61};
  for (int k = 0; k < 15; k++) r[92 + k] = lw(r, first[k], l, w);
  // A phi of at least 0.1 keeps phi - vbs positive for every vbs <= 0, which the square roots and
  // the divisions by them rely on.
  if (r[93] < 0.1) r[93] = 0.1;
  if (r[94] < 0) r[94] = 0;
  if (r[95] < 0) r[95] = 0;
  const double rr = cox * w / l;
  r[78] = r[29] * rr;
  r[79] = lw(r, 30, l, w) * rr;
  r[80] = (r[33] + r[86] / l + r[87] / w) * rr;
  r[81] = lw(r, 34, l, w) * rr;
  r[82] = std::max(0.0, lw(r, 37, l, w) * rr);
  r[83] = r[84] = r[92] + r[93] + r[94] * std::sqrt(r[93]) - r[95] * r[93];
}

// Operating mode of a set of node voltages: raw vgs, vds, vbs, vbd and the
// nodes acting as drain and source.
struct mode {
  bool normal;
  int nd, ns;
  double vgs, vds, vbs, vbd;
};

// The acting source is the node that makes vds >= 0; equal voltages count as normal. For type 1
// and v = {3, 1, 5, 0}, node 0 acts as drain and node 1 as source, giving vgs 4, vds 2, vbs -1 and
// vbd -3.
mode mode_of(double type, const double* v) {
  mode m;
  m.normal = type > 0 ? v[0] <= v[1] : v[0] >= v[1];
  m.nd = m.normal ? 1 : 0;
  m.ns = m.normal ? 0 : 1;
  m.vgs = type * (v[2] - v[m.ns]);
  m.vds = type * (v[m.nd] - v[m.ns]);
  m.vbs = type * (v[3] - v[m.ns]);
  m.vbd = type * (v[3] - v[m.nd]);
  return m;
}

// Drain current of the mode frame; stores the threshold when asked.
d3 drain_current(const double* r, const d3& vgs, const d3& vds, const d3& vbs, bool plain,
                 double* vth_out) {
  const double vfb = r[92], phi = r[93], k1 = r[94], k2 = r[95], vdd = r[66];
  d3 ugs = r[99] + r[101] * vbs;
  if (ugs.v <= 0) ugs = constant(0);
  d3 uds = r[100] + r[102] * vbs + r[103] * (vds - constant(vdd));
  if (uds.v <= 0)
    uds = constant(0);
  else
    uds = (1 / (r[0] * 1e6 - r[27])) * uds;
  // Where eta is held at 0 or 1 its bias derivatives vanish as well, so vth then depends on vds
  // only through the product eta * vds.
  d3 eta = r[96] + r[97] * vbs + r[98] * (vds - constant(vdd));
  if (eta.v < 0) eta = constant(0);
  if (eta.v > 1) eta = constant(1);
  // Under forward bulk bias the body term is frozen at phi, so the root cannot reach zero and vth
  // loses this dependence on vbs.
  const d3 vpb = vbs.v < 0 ? phi - vbs : constant(phi);
  const d3 sq = root(vpb);
  const d3 vth = constant(vfb + phi) + k1 * sq - k2 * vpb - eta * vds;
  if (vth_out) *vth_out = vth.v;
  const d3 vgsvth = vgs - vth;
  const d3 g = 1 - 1 / (1.744 + 0.8364 * vpb);
  const d3 a = floor_at(1 + 0.5 * k1 * g / sq, 1);
  const d3 arg = floor_at(1 + ugs * vgsvth, 1);
  const d3 bz = r[78] + r[79] * vbs, bv = r[80] + r[81] * vbs;
  const double bd = std::max(0.0, r[82]);
  d3 beta0;
  // Both branches meet at vdd with value bv and slope bd, and the quadratic starts at bz. With vdd
  // 5, bz 1, bv 2, bd 0.1: c1 = -0.02, c2 = 0.3, and at vds = 5 the result is -0.5 + 1.5 + 1 = 2.
  if (vds.v > vdd) {
    beta0 = bv + bd * (vds - constant(vdd));
  } else {
    const d3 c1 = (1 / (vdd * vdd)) * (bz - bv + constant(bd * vdd));
    const d3 c2 = (2 / vdd) * (bv - bz) - constant(bd);
    beta0 = (c1 * vds + c2) * vds + bz;
  }
  const d3 beta = beta0 / arg;
  d3 ids;
  // Below threshold ids stays zero here and only the subthreshold term contributes.
  if (vgsvth.v >= 0) {
    const d3 vc = floor_at(uds * vgsvth / a, 0);
    const d3 k = 0.5 * (1 + vc + root(1 + 2 * vc));
    // A plain number suffices because vdsat only selects the branch. The two formulas agree there:
    // with uds 0, vgsvth 2 and a 1.25, k is 1, vdsat is 1.6 and both give 1.6 beta.
    const double vdsat = std::max(0.0, vgsvth.v / (a.v * std::sqrt(k.v)));
    if (vds.v < vdsat)
      ids = beta * (vgsvth - 0.5 * a * vds) * vds / floor_at(1 + uds * vds, 1);
    else
      ids = beta * vgsvth * vgsvth / (2 * a * k);
  }
  // An effective n0 of 200 or more switches the subthreshold current off.
  if (r[104] < 200) {
    const d3 n = floor_at(r[104] + r[105] * vbs + r[106] * vds, 0.5);
    const d3 e1 = exp_of((-1 / VT0) * vds, plain);
    const d3 wds = 1 - e1;
    const d3 wgs = exp_of(vgsvth / (VT0 * n), plain);
    // The exponential current is combined with ilimit so that the sum term never exceeds ilimit;
    // equal values give half of it. The term is added above threshold too, which keeps the current
    // continuous across vth.
    const double warg2 = SUB_EXP * r[78], ilimit = SUB_LIMIT * r[78];
    const d3 iexp = warg2 * wgs * wds;
    d3 sub = ilimit * iexp / (ilimit + iexp);
    if (std::fabs(vds.v) <= 0.01) {
      // Near vds = 0 the drain weight uses Wgs alone, as the published model
      // does. Iexp/Wds is taken as Warg2 Wgs: the quotient is 0/0 at vds = 0.
      const double w_old = std::pow(ilimit / (ilimit + iexp.v), 2) * warg2 * wgs.v;
      const double w_new = std::pow(ilimit / (ilimit + wgs.v * warg2), 2) * warg2 * wgs.v;
      // Only the vds derivative is exchanged; the current value and the other two derivatives stay
      // as computed.
      sub.d[1] += (w_new - w_old) * wds.d[1];
    }
    ids = ids + sub;
  }
  // A negative current is cut to zero without touching its derivatives; the loop then removes
  // negative ones separately, so all three conductances handed on are at least zero.
  if (ids.v < 0) ids.v = 0;
  for (int k = 0; k < 3; k++)
    if (ids.d[k] < 0) ids.d[k] = 0;
  return ids;
}

// The four charges add up to zero, because qs is computed last as the negative sum of the others.
struct charges {
  d3 qg, qb, qd, qs;
};

// Picks accumulation, subthreshold, triode or saturation in that order. Its threshold vth0 has no
// K2 or eta term, so it differs from the one drain_current uses.
charges intrinsic(const double* r, bool zero_hundred, const d3& vgs, const d3& vds, const d3& vbs) {
  const double vfb = r[92], phi = r[93], k1 = r[94];
  // The factor 1e4 turns square metres into square centimetres, to match cox, whose thickness was
  // converted to centimetres.
  const double wlcox = r[77] * (r[0] - r[27] * 1e-6) * (r[1] - r[28] * 1e-6) * 1e4;
  const d3 vpb = vbs.v < 0 ? phi - vbs : constant(phi);
  const d3 sq = root(vpb);
  const d3 vth0 = constant(vfb + phi) + k1 * sq;
  const d3 vgsvth0 = vgs - vth0;
  const d3 g = 1 - 1 / (1.744 + 0.8364 * vpb);
  const d3 a = floor_at(1 + 0.5 * k1 * g / sq, 1);
  const d3 arg1 = a * vds;
  const d3 ent0 = vgsvth0 - 0.5 * arg1;
  const bool ent_small = ent0.v <= 1e-8;
  const d3 ent = ent_small ? constant(1e-8) : ent0;
  const double pinch = std::max(0.0, vgsvth0.v / a.v);
  const d3 vgb = vgs - vbs;
  charges c;
  if (vgb.v - vfb < 0) {
    c.qg = wlcox * (vgb - constant(vfb));
    c.qb = -c.qg;
  } else if (vgs.v < vth0.v) {
    // This meets the strong inversion charge at vth0. With K1 = 1 and vpb = 1, vgb - vfb is 2
    // there, so the root is 3 and the charge is wlcox times 1, the same as K1 * sq.
    const double k12 = k1 * k1;
    c.qg = (wlcox * k12 / 2) * (root(1 + (4 / k12) * (vgb - constant(vfb))) - constant(1));
    c.qb = -c.qg;
  } else if (vds.v < pinch) {
    // For vanishing ent the ratios take their values at pinch-off, where arg1 equals vgsvth0 and
    // ent is half of it: l5 = 2 and l6 = (1/6 - 0.125 + 0.025) / 0.25 = 4/15. This avoids 0/0 and
    // joins the saturation charges.
    const d3 l5 = ent_small ? constant(2) : arg1 / ent;
    const d3 l7 = (1.0 / 12) * l5;
    c.qg = wlcox * (vgs - constant(vfb + phi) - 0.5 * vds + vds * l7);
    c.qb = wlcox * (constant(vfb + phi) - vth0 + 0.5 * (vds - arg1) - (vds - arg1) * l7);
    if (zero_hundred) {
      c.qd = -wlcox * (0.5 * vgsvth0 - 0.75 * arg1 + 0.125 * arg1 * l5);
    } else {
      const d3 vcom = (1.0 / 6) * vgsvth0 * vgsvth0 - 0.125 * arg1 * vgsvth0 + 0.025 * arg1 * arg1;
      const d3 l6 = ent_small ? constant(0.26666666666666666) : vcom / (ent * ent);
      c.qd = -wlcox * (0.5 * (vgsvth0 - arg1) + arg1 * l6);
    }
  } else {
    c.qg = wlcox * (vgs - constant(vfb + phi) - vgsvth0 / (3 * a));
    c.qb = wlcox * (constant(vfb + phi) - vth0 + (1 - a) * vgsvth0 / (3 * a));
    // With the 0/100 partition qd keeps its default of zero, so the source receives the whole
    // channel charge.
    if (!zero_hundred) c.qd = (-0.26666666666666666 * wlcox) * vgsvth0;
  }
  c.qs = -(c.qg + c.qb + c.qd);
  return c;
}

// Junction current and charge of one side at voltage x, with dI/dx and dQ/dx.
void junction(const double* r, double isat, double cb, double cs, double x, bool plain, double& i,
              double& g, double& q, double& c) {
  // The reverse current is a straight line with the slope the exponential has at zero, so value
  // and conductance are continuous there. It does not level off at -isat: at x = -1 it is about
  // -38.7 isat.
  if (x <= 0) {
    i = isat * x / VT0;
    g = isat / VT0;
  } else {
    double e = 0, de = 0;
    expo(x / VT0, plain, e, de);
    i = isat * (e - 1);
    g = isat * de / VT0;
  }
  const double pb = r[70], mj = r[71], pbsw = r[72], mjsw = r[73];
  // Here pa is a to the power -mj. With pb 0.8, mj 0.5 and x = -2.4, a is 4 and pa 0.5, so the
  // area part gives q = -1.6 cb and c = 0.5 cb.
  if (x < 0) {
    const double a = 1 - x / pb, b = 1 - x / pbsw;
    double pa = 0, dpa = 0, pbw = 0, dpbw = 0;
    expo(-mj * std::log(a), plain, pa, dpa);
    expo(-mjsw * std::log(b), plain, pbw, dpbw);
    q = pb * cb * (1 - a * pa) / (1 - mj) + pbsw * cs * (1 - b * pbw) / (1 - mjsw);
    // d(a pa)/dx with da/dx = -1/pb and dpa/dx = dpa (-mj/a) da/dx.
    const double dapa = (pa - dpa * mj) * (-1 / pb), dbpb = (pbw - dpbw * mjsw) * (-1 / pbsw);
    c = -pb * cb * dapa / (1 - mj) - pbsw * cs * dbpb / (1 - mjsw);
  } else {
    // Forward bias continues the charge as a parabola with the same value, slope and curvature at
    // zero, since the power law would fail as x reaches pb or pbsw.
    const double k = mj * cb / (2 * pb) + mjsw * cs / (2 * pbsw);
    q = (cb + cs) * x + k * x * x;
    c = cb + cs + 2 * k * x;
  }
}

// A terminal function with its derivatives with respect to v[0..3].
struct terminal {
  double v = 0;
  double d[4] = {0, 0, 0, 0};
};

// Adds s times the mode-frame quantity x to y.
void add_mode(terminal& y, double s, const d3& x, double type, const mode& m) {
  y.v += s * x.v;
  const double g[3] = {s * type * x.d[0], s * type * x.d[1], s * type * x.d[2]};
  y.d[2] += g[0];
  y.d[m.nd] += g[1];
  y.d[3] += g[2];
  y.d[m.ns] -= g[0] + g[1] + g[2];
}

// The device from node voltages v with the given mode-frame voltages: the
// currents and charges of f[0..7] with their rows.
void evaluate(const double* r, const int* iparm, const double* v, const mode& m, double vgs_u,
              double vds_u, double vbs_u, double vbd_u, double gmin, bool plain, double* vth,
              terminal* t) {
  const double type = iparm[0] > 0 ? 1 : -1;
  const d3 vgs = variable(vgs_u, 0), vds = variable(vds_u, 1), vbs = variable(vbs_u, 2);
  // The derivatives follow from vbs - vds, but the value is replaced, because the caller may pass
  // a vbd limited independently of the other two.
  d3 vbd = vbs - vds;
  vbd.v = vbd_u;
  const d3 ids = drain_current(r, vgs, vds, vbs, plain, vth);
  const double js = r[85];
  // The layout data and overlap capacitances belong to physical nodes, so they change places when
  // node 1 acts as source.
  const double as = m.normal ? r[3] : r[2], ad = m.normal ? r[2] : r[3];
  const double ps = m.normal ? r[5] : r[4], pd = m.normal ? r[4] : r[5];
  const double cgs = (m.normal ? r[67] : r[68]) * r[1], cgd = (m.normal ? r[68] : r[67]) * r[1];
  const double cgb = r[69] * r[0];
  double ibs, gbs, qjs, cjs, ibd, gbd, qjd, cjd;
  junction(r, std::max(1e-15, js * as), r[74] * as, r[75] * ps, vbs.v, plain, ibs, gbs, qjs, cjs);
  junction(r, std::max(1e-15, js * ad), r[74] * ad, r[75] * pd, vbd.v, plain, ibd, gbd, qjd, cjd);
  // Carries a scalar junction result into the mode frame by the chain rule.
  auto scaled = [](const d3& x, double val, double slope) {
    d3 y;
    y.v = val;
    for (int k = 0; k < 3; k++) y.d[k] = slope * x.d[k];
    return y;
  };
  const d3 Ibs = scaled(vbs, ibs, gbs), Ibd = scaled(vbd, ibd, gbd);
  const d3 Qjs = scaled(vbs, qjs, cjs), Qjd = scaled(vbd, qjd, cjd);
  const charges c = intrinsic(r, iparm[1] > 0, vgs, vds, vbs);
  const d3 vgd = vgs - vds, vgb = vgs - vbs;
  const d3 qg = c.qg + cgd * vgd + cgs * vgs + cgb * vgb;
  const d3 qb = c.qb + Qjs + Qjd - cgb * vgb;
  const d3 qd = c.qd - Qjd - cgd * vgd;
  // The source charge closes the balance, so the terminal charges sum to zero with junction and
  // overlap parts included.
  const d3 qs = -(qg + qb + qd);

  for (int k = 0; k < N_F; k++) t[k] = terminal();
  add_mode(t[m.nd], type, ids - Ibd, type, m);
  add_mode(t[m.ns], type, -ids - Ibs, type, m);
  add_mode(t[3], type, Ibs + Ibd, type, m);
  // gmin joins source and drain to the bulk using the real node voltages, outside the mode frame,
  // so neither device type nor limiting affects it.
  for (int n = 0; n < 2; n++) {
    const double i = gmin * (v[n] - v[3]);
    t[n].v += i;
    t[n].d[n] += gmin;
    t[n].d[3] -= gmin;
    t[3].v -= i;
    t[3].d[n] -= gmin;
    t[3].d[3] += gmin;
  }
  add_mode(t[4 + m.ns], type, qs, type, m);
  add_mode(t[4 + m.nd], type, qd, type, m);
  add_mode(t[6], type, qg, type, m);
  add_mode(t[7], type, qb, type, m);
}

void check_vds(int n, double vds) {
  if (vds < 0) halt_vds(n, vds);
}

void analytic(int* iparm, double* r, const double* v, double* f, double* locv, ebes1_class* jac,
              const flags_class* flags) {
  const double type = iparm[0] > 0 ? 1 : -1;
  const mode m = mode_of(type, v);
  double u[4] = {m.vgs, m.vds, m.vbs, m.vbd};
  if (flags->newton_first == T) {
    check_vds(1, m.vds);
  } else {
    // Each voltage is replaced only if its own flag was set by the preceding limiting call; the
    // rest keep the raw values of the present iterate.
    for (int k = 0; k < 4; k++)
      if (iparm[2 + k] != 0) u[k] = r[88 + k];
    if (iparm[3] != 0) check_vds(2, u[1]);
    check_vds(3, m.vds);
  }
  terminal t[N_F];
  // Storing the threshold in r[84] matters for the next limiting call, which needs it to limit
  // vgs.
  evaluate(r, iparm, v, m, u[0], u[1], u[2], u[3], flags->gmin, false, &r[84], t);
  const int rows[7] = {0, 1, 3, 4, 5, 6, 7};
  if (wants_f(flags)) {
    for (int k = 0; k < N_F; k++) f[k] = t[k].v;
    f[2] = 0;
    // The charges are stored in the order gate, bulk, source, drain: k = 0 takes t[6] and k = 2
    // takes t[4].
    for (int k = 0; k < 4; k++) locv[k] = t[4 + (k + 2) % 4].v;
  }
  if (wants_jac(flags))
    for (int row : rows)
      for (int j = 0; j < 4; j++) jac->dfdv[row][j] = t[row].d[j];
}

// Limits the step from iterate v to v_new and leaves the result in r[88] to r[91] with flags in
// iparm[2] to iparm[5], for analytic to use at its next evaluation. v_new itself is not changed.
void limiting(int* iparm, double* r, const double* v, const double* v_new) {
  const double type = iparm[0] > 0 ? 1 : -1;
  const mode o = mode_of(type, v), n = mode_of(type, v_new);
  if (n.vds < 0) halt_vds(4, n.vds);
  const double vgs_c = std::min(15.0, std::max(-20.0, n.vgs));
  const double vds_c = std::min(50.0, n.vds);
  const double vbs_c = std::min(1.0, std::max(-20.0, n.vbs));
  double vgs = vgs_c;
  devfetlim3(vgs, o.vgs, r[84]);
  // Keeps the clamped gate-drain voltage while vgs is limited: with vgs_c 5 and vds_c 4 it is 1,
  // so a vgs limited to 3 gives vds 2.
  double vds = std::min(50.0, std::max(0.0, vgs - (vgs_c - vds_c)));
  devlimvds3(vds, o.vds);
  // analytic halts on a negative limited vds, so it must not be stored.
  if (vds < 0) vds = 0;
  double vbs = vbs_c;
  pnlimit(vbs, K_OVER_Q * r[65], o.vbs);
  r[88] = vgs;
  r[89] = vds;
  r[90] = vbs;
  r[91] = vbs - vds;
  // The comparison is with the raw new voltages, so the range clamps above also set a flag.
  // Differences up to 1 mV count as not limited.
  iparm[2] = std::fabs(vgs - n.vgs) > 0.001;
  iparm[3] = std::fabs(vds - n.vds) > 0.001;
  iparm[4] = std::fabs(vbs - n.vbs) > 0.001;
  iparm[5] = std::fabs((vbs - vds) - n.vbd) > 0.001;
  if (iparm[6] != 0 && !n.normal) {
    r[89] = 0;
    iparm[3] = 1;
  }
}

}  // namespace

// Evaluation in the form dfdx_e takes. It uses raw node voltages and the plain exponential, so the
// result ignores the limited voltages, and passing no threshold address leaves r[84] at the vt0
// set by one_time.
void e_mos_bsim1_funcs(int* iparm, double* rparm, double* v, double*, double*, double*, double*,
                       double* f, flags_class* flags, math_cnst_class*) {
  one_time(rparm);
  const double type = iparm[0] > 0 ? 1 : -1;
  const mode m = mode_of(type, v);
  check_vds(flags->newton_first == T ? 1 : 3, m.vds);
  terminal t[N_F];
  evaluate(rparm, iparm, v, m, m.vgs, m.vds, m.vbs, m.vbd, flags->gmin, true, nullptr, t);
  for (int k = 0; k < N_F; k++) f[k] = t[k].v;
  f[2] = 0;
}

void e_mos_bsim1(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                 double* vind, double* curind, double* aux, double* vr, double*, double*,
                 double* locv, double* v_new, double*, double*, int*, double* f, ebes1_class* jac,
                 flags_class* flags, dp_class*, math_cnst_class* math_cnst) {
  if (flags->one_time_parms == T) {
    one_time(rparm);
    return;
  }
  if (flags->dc == T || flags->trns == T || flags->acparms == T) {
    if (iparm[7] == 0) {
      analytic(iparm, rparm, v, f, locv, jac, flags);
    } else {
      if (wants_f(flags))
        e_mos_bsim1_funcs(iparm, rparm, v, vind, curind, aux, vr, f, flags, math_cnst);
      if (wants_jac(flags)) {
        for (int k = 0; k < 3; k++) jac->v_delta[k] = 1e-3;
        jac->v_delta[3] = iparm[0] > 0 ? -0.1 : 0.1;
        // Unlike the analytic path, the difference path also requests the gate row 2, whose
        // function is constantly zero.
        const int rows[N_F] = {0, 1, 2, 3, 4, 5, 6, 7};
        dfdx_e(&e_mos_bsim1_funcs, iparm, rparm, v, vind, curind, aux, vr, flags, math_cnst, jac,
               N_F, rows);
      }
    }
  }
  if (flags->startup == T) {
    if (wants_f(flags)) {
      // The tie keeps source and drain close together in start-up: a difference of 1 mV already
      // drives 1 A. Gate and bulk carry no start-up current.
      f[8] = (v[0] - v[1]) * STARTUP_G;
      f[9] = -f[8];
      f[10] = f[11] = 0;
    }
    if (wants_jac(flags)) {
      jac->dfdv[8][0] = jac->dfdv[9][1] = STARTUP_G;
      jac->dfdv[8][1] = jac->dfdv[9][0] = -STARTUP_G;
    }
    for (int k = 0; k < 4; k++) locv[k] = 0;
  }
  if (flags->init_guess == T)
    for (int k = 0; k < 4; k++) v[k] = 0;
  // Needs the r[84] left by the last evaluation, or vt0 from one_time if none has stored a
  // threshold yet.
  if (flags->limit_newton == T) limiting(iparm, rparm, v, v_new);
}
