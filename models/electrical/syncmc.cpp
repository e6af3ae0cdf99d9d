// Synchronous machine syncmc_1: wound field, sub-transient dynamics, per
// unit, three phases; with the start-up operating point of the machine on a
// load, a line and an infinite bus.
//
// Nodes 0 .. 2 phases a, b, c. aux (transient) and auxs (start-up): 0 vd,
// 1 vq, 2 id, 3 iq, 4 psi_d, 5 psi_q, 6 psi_1, 7 psi_2, 8 psi_q2, 9 psi_q1.
// vr: 0 speed w, 1 torque Te, 2 field voltage Efd (input), 3 rotor angle
// theta, 4 mechanical torque Tm (input).
// rparm: 0 Xd, 1 Xq, 2 X'd, 3 X'q, 4 X''d, 5 X''q, 6 Ra, 7 T'd0, 8 T'q0,
// 9 T''d0, 10 T''q0, 11 H, 12 D, 13 base frequency, derived 14 wb, 15 T'd,
// 16 T'q, 17 T''d, 18 T''q, 19 .. 25 flux and swing factors, 26 operating
// frequency, derived 27 its w; network of the start-up point: 28 Vt, 29 its
// angle (degrees), 30 Eb, 31 line reactance, 32 load resistance, 33 exciter
// gain, 34 series capacitor reactance, 35 line resistance, 36 .. 40 shaft
// stiffnesses, 41 .. 45 mass dampings, 46 base voltage, 47 current divisor.
// iparm: 0 start-up mode (1: compute the operating point, else pin the
// states to stparm 0 .. 7), 1 its network (1 load, 2 line, 3 line with
// series capacitor, 4 as 3 with the six-mass shaft).
//
// Transient rows 0 .. 15: 0 .. 2 phase currents (Park), 3 .. 4 Park
// voltages, 5 .. 7 flux and torque relations, 8 .. 15 state rows (the
// template declares d/dt of psi_d, psi_q, psi_1, psi_2, psi_q1, psi_q2,
// theta, w). Start-up rows 16 .. 31: rows 0 .. 7 on auxs, then the eight
// states pinned. The start-up operating point goes to the block data store.
#include <cmath>
#include <complex>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

const double K_PARK = 0.816496581;      // sqrt(2/3), as the rows write it
const double SHIFT = 2.0943951;         // 2 pi/3, as the rows write it
const double K_OP = 0.816496580927726;  // sqrt(2/3) of the start-up point

enum aux_index { VD, VQ, ID, IQ, PSID, PSIQ, PSI1, PSI2, PSIQ2, PSIQ1 };
enum vr_index { W, TE, EFD, THETA, TM };

// The larger and smaller short-circuit time constants of one axis.
void axis_constants(double x, double x1, double x2, double t10, double t20, double& t1,
                    double& t2) {
  const double s = t10 + t20, a = x / x1, p = t10 * t20 / (x / x2);
  const double disc = s * s - 4 * a * (1 - a + x / x2) * p;
  const double r1 = (s - std::sqrt(disc)) / (2 * a), r2 = (s + std::sqrt(disc)) / (2 * a);
  t1 = std::max(r1, r2);
  t2 = p / t1;
}

void derive(double* r, const math_cnst_class* mc) {
  r[14] = 2 * mc->pi * r[13];
  r[27] = 2 * mc->pi * r[26];
  axis_constants(r[0], r[2], r[4], r[7], r[9], r[15], r[17]);
  axis_constants(r[1], r[3], r[5], r[8], r[10], r[16], r[18]);
  r[19] = (r[2] - r[4]) / r[2];
  r[20] = ((r[0] - r[2]) / r[0]) * (r[4] / r[2]);
  r[21] = (r[3] - r[5]) / r[3];
  r[22] = ((r[1] - r[3]) / r[1]) * (r[5] / r[3]);
  r[23] = r[2] / ((r[0] - r[2]) * r[15]);
  r[24] = r[12] / (2 * r[11]);
  r[25] = 1 / (2 * r[11]);
}

// Rows 0 .. 7 (offset k0): Park transformation, flux and torque relations.
void algebraic_rows(const double* r, const double* v, const double* x, const double* vr,
                    const row_writer& w, int k0) {
  const double th = vr[THETA];
  const double c[3] = {std::cos(th), std::cos(th - SHIFT), std::cos(th + SHIFT)};
  const double s[3] = {std::sin(th), std::sin(th - SHIFT), std::sin(th + SHIFT)};
  const double id = x[ID], iq = x[IQ], kc = K_PARK / r[47], kv = K_PARK / r[46];
  double park_d = 0, park_q = 0, dpark_d = 0, dpark_q = 0;
  for (int k = 0; k < 3; k++) {
    w.value(k0 + k, -kc * (c[k] * id + s[k] * iq));
    w.aux(k0 + k, ID, -kc * c[k]);
    w.aux(k0 + k, IQ, -kc * s[k]);
    w.vr(k0 + k, THETA, -kc * (-s[k] * id + c[k] * iq));
    park_d += c[k] * v[k];
    park_q += s[k] * v[k];
    dpark_d -= s[k] * v[k];
    dpark_q += c[k] * v[k];
    w.node(k0 + 3, k, -kv * c[k]);
    w.node(k0 + 4, k, -kv * s[k]);
  }
  w.value(k0 + 3, x[VD] - kv * park_d);
  w.aux(k0 + 3, VD, 1);
  w.vr(k0 + 3, THETA, -kv * dpark_d);
  w.value(k0 + 4, x[VQ] - kv * park_q);
  w.aux(k0 + 4, VQ, 1);
  w.vr(k0 + 4, THETA, -kv * dpark_q);
  w.value(k0 + 5, x[PSID] - (r[4] * id + r[19] * x[PSI2] + r[20] * x[PSI1]));
  w.aux(k0 + 5, PSID, 1);
  w.aux(k0 + 5, ID, -r[4]);
  w.aux(k0 + 5, PSI2, -r[19]);
  w.aux(k0 + 5, PSI1, -r[20]);
  w.value(k0 + 6, x[PSIQ] - (r[5] * iq + r[21] * x[PSIQ2] + r[22] * x[PSIQ1]));
  w.aux(k0 + 6, PSIQ, 1);
  w.aux(k0 + 6, IQ, -r[5]);
  w.aux(k0 + 6, PSIQ2, -r[21]);
  w.aux(k0 + 6, PSIQ1, -r[22]);
  w.value(k0 + 7, vr[TE] - (iq * x[PSID] - id * x[PSIQ]));
  w.vr(k0 + 7, TE, 1);
  w.aux(k0 + 7, IQ, -x[PSID]);
  w.aux(k0 + 7, PSID, -iq);
  w.aux(k0 + 7, ID, x[PSIQ]);
  w.aux(k0 + 7, PSIQ, id);
}

// State rows 8 .. 15: the algebraic parts of the state derivatives.
void state_rows(const double* r, const double* x, const double* vr, const row_writer& w) {
  const double wb = r[14], ra = r[6], om = vr[W];
  w.value(8, -wb * (om * x[PSIQ] + ra * x[ID] + x[VD]));
  w.vr(8, W, -wb * x[PSIQ]);
  w.aux(8, PSIQ, -wb * om);
  w.aux(8, ID, -wb * ra);
  w.aux(8, VD, -wb);
  w.value(9, wb * om * x[PSID] - wb * (ra * x[IQ] + x[VQ]));
  w.vr(9, W, wb * x[PSID]);
  w.aux(9, PSID, wb * om);
  w.aux(9, IQ, -wb * ra);
  w.aux(9, VQ, -wb);
  // (from, to, time constant) of the four flux lags.
  const int lag[4][2] = {{PSID, PSI1}, {PSID, PSI2}, {PSIQ, PSIQ1}, {PSIQ, PSIQ2}};
  const double tc[4] = {r[15], r[17], r[16], r[18]};
  for (int k = 0; k < 4; k++) {
    w.value(10 + k, (x[lag[k][0]] - x[lag[k][1]]) / tc[k] + (k == 0 ? r[23] * vr[EFD] : 0));
    w.aux(10 + k, lag[k][0], 1 / tc[k]);
    w.aux(10 + k, lag[k][1], -1 / tc[k]);
  }
  w.vr(10, EFD, r[23]);
  w.value(14, wb * om);
  w.vr(14, W, wb);
  w.value(15, (vr[TM] - vr[TE]) * r[25] - r[24] * om);
  w.vr(15, TM, r[25]);
  w.vr(15, TE, -r[25]);
  w.vr(15, W, -r[24]);
}

// ---- Start-up operating point ---------------------------------------------------

using cplx_t = std::complex<double>;

// Three phase values K |z| sin(arg z + 0, - 2 pi/3, + 2 pi/3).
void phase_values(cplx_t z, double* out, const math_cnst_class* mc) {
  const double shift = 2 * mc->pi / 3, m = std::abs(z), a = std::arg(z);
  out[0] = K_OP * m * std::sin(a);
  out[1] = K_OP * m * std::sin(a - shift);
  out[2] = K_OP * m * std::sin(a + shift);
}

void shaft_angles(const double* r, double delta, dp_class* dp) {
  const double tsum = dp->syncmc_tm + r[41] + r[42] + r[43] + r[44] + r[45];
  const double share[4] = {0.3, 0.3, 0.2, 0.2};
  for (int k = 0; k < 4; k++) dp->syncmc_tm_turbine[k] = share[k] * tsum;
  dp->syncmc_delta_exc = delta - r[45] / r[40];
  const double d4 = delta + (dp->syncmc_tm + r[40] * (delta - dp->syncmc_delta_exc)) / r[39];
  const double d3 = d4 + (r[39] * (d4 - delta) - 0.2 * tsum + r[44]) / r[38];
  const double d2 = d3 + (r[38] * (d3 - d4) - 0.2 * tsum + r[43]) / r[37];
  const double d1 = d2 + (r[37] * (d2 - d3) - 0.3 * tsum + r[42]) / r[36];
  const double d[4] = {d1, d2, d3, d4};
  for (int k = 0; k < 4; k++) dp->syncmc_delta_turbine[k] = d[k];
}

// The operating point: writes the store's fields and the pinned values of
// psi_d, psi_q, psi_1, psi_2, psi_q1, psi_q2, theta, w.
void operating_point(const int* iparm, const double* r, dp_class* dp, const math_cnst_class* mc,
                     double* pinned) {
  const double vt = r[28], phi = r[29] * mc->pi / 180, eb = r[30], ra = r[6];
  const cplx_t v = std::polar(vt, phi), j(0, 1);
  cplx_t i_line = 0;
  double p_line = 0;
  if (iparm[1] == 2) {
    const double x = r[31];
    const cplx_t s(vt * eb * std::sin(phi) / x, (vt * vt - vt * eb * std::cos(phi)) / x);
    i_line = std::conj(s / v);
    p_line = s.real();
  } else if (iparm[1] == 3 || iparm[1] == 4) {
    i_line = (v - eb) / (r[35] + j * (r[31] - r[34]));
    p_line = (v * std::conj(i_line)).real();
    phase_values(-j * r[34] * i_line, dp->syncmc_v_abc, mc);
  }
  const cplx_t i = v / r[32] + i_line;
  const cplx_t eq = v + (ra + j * r[1]) * i;
  const double delta = std::atan2(eq.imag(), eq.real());
  dp->syncmc_delta = delta;
  const cplx_t rot = std::polar(1.0, -delta), vr = v * rot, ir = i * rot;
  const double vq0 = vr.real(), vd0 = vr.imag(), iq0 = ir.real(), id0 = ir.imag();
  const double efd0 = std::abs(eq) - (r[0] - r[1]) * id0;
  dp->syncmc_efd = efd0;
  dp->syncmc_vref = efd0 / r[33] + vt;
  phase_values(i_line, dp->syncmc_i_abc, mc);
  const double pe = vt * vt / r[32] + p_line + std::norm(i) * ra, w0 = r[27] / r[14];
  dp->syncmc_tm = r[12] + pe / w0;
  if (iparm[1] == 4) shaft_angles(r, delta, dp);
  const double psid = vq0 + ra * iq0, psiq = -(vd0 + ra * id0);
  const double values[8] = {psid,  psiq, psid + efd0 * r[2] / (r[0] - r[2]), psid, psiq, psiq,
                            delta, 1};
  for (int k = 0; k < 8; k++) pinned[k] = values[k];
}

void startup_block(const int* iparm, const double* r, const double* stparm, const double* v,
                   double* aux, const double* auxs, const double* vr, double* f, ebes1_class* jac,
                   const flags_class* flags, dp_class* dp, const math_cnst_class* mc) {
  double pinned[8];
  if (iparm[0] == 1)
    operating_point(iparm, r, dp, mc, pinned);
  else
    for (int k = 0; k < 8; k++) pinned[k] = stparm[k];
  const row_writer w = startup_rows(f, jac, flags);
  algebraic_rows(r, v, auxs, vr, w, 16);
  // Pinned in the order psi_d, psi_q, psi_1, psi_2, psi_q1, psi_q2, theta, w.
  const int state[6] = {PSID, PSIQ, PSI1, PSI2, PSIQ1, PSIQ2};
  for (int k = 0; k < 6; k++) {
    w.value(24 + k, auxs[state[k]] - pinned[k]);
    w.aux(24 + k, state[k], 1);
  }
  w.value(30, vr[THETA] - pinned[6]);
  w.vr(30, THETA, 1);
  w.value(31, vr[W] - pinned[7]);
  w.vr(31, W, 1);
  for (int k = 0; k < 10; k++) aux[k] = auxs[k];
}

}  // namespace

void e_syncmc_1(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
                double*, double*, double* aux, double* vr, double*, double* auxs, double*, double*,
                double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                dp_class* dp, math_cnst_class* mc) {
  if (flags->dc == T) model_halt("syncmc_1: dc not implemented\n");
  if (flags->one_time_parms == T) derive(rparm, mc);
  if (flags->trns == T) {
    const row_writer w = trns_rows(f, jac, flags);
    algebraic_rows(rparm, v, aux, vr, w, 0);
    state_rows(rparm, aux, vr, w);
  }
  if (flags->startup == T)
    startup_block(iparm, rparm, stparm, v, aux, auxs, vr, f, jac, flags, dp, mc);
  if (flags->init_guess == T) {
    for (int k = 0; k < 10; k++) aux[k] = auxs[k] = 0;
    vr[W] = vr[TE] = vr[THETA] = 0;
  }
}
