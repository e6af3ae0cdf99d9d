// Rotating machines besides the synchronous machine: pmsm (permanent-magnet
// synchronous machine in its rotor frame), indmc (three-phase induction
// machine in the stationary frame), dcmc (DC machine with constant
// excitation), dcmc_1 (DC machine with a field winding) and bldc1 (brushless
// DC machine with back-EMF shapes from outside).
//
// Each writes one set of rows for the transient analysis and a disjoint set
// for start-up, where the states are pinned and the start-up auxiliary
// variables stand for the auxiliary ones. A state row holds the algebraic
// part of d(x)/dt; the template declares the time derivative. After every
// start-up call the start-up values go into aux, so that a transient starts
// from the start-up solution.
#include <cmath>
#include <string>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

// A parameter that the rows divide by: 0, or a value that is not finite,
// would fill the rows with infinities or NaN, so the one-time call ends the
// run with the parameter's name instead.
void divisor_check(const char* model, const char* name, double x) {
  if (x == 0 || !std::isfinite(x))
    model_halt(std::string(model) + ": " + name + " = " + num(x) + " is not allowed. Halting...\n");
}

// The inertia j divides the torque balance: besides 0, a value so small that
// 1/j swamps every other entry of the rows (j = 1e-300) leaves Newton
// nothing to converge on, so it ends the run with the parameter's name too.
void inertia_check(const char* model, double j) {
  divisor_check(model, "j", j);
  if (std::fabs(j) < 1e-12)
    model_halt(std::string(model) + ": j = " + num(j) +
               " is not allowed (below 1e-12 kg m^2). Halting...\n");
}

// The number of poles sets the pole pairs of the torque and the electrical
// speed: none (or fewer) leaves a machine that turns no power.
void poles_check(const char* model, int poles) {
  if (poles <= 0)
    model_halt(std::string(model) + ": poles = " + std::to_string(poles) +
               " is not allowed. Halting...\n");
}

// ---- pmsm ---------------------------------------------------------------------
// aux and auxs: i_alpha, i_beta, v_alpha, v_beta, Te, did/dt, diq/dt.
// vr: wm, we, theta, TL (input), id, iq, vd, vq. rparm: R, L, lambda, Kt, J.
// Transient rows 0 .. 16, start-up rows 17 .. 33.
namespace pm {
enum aux_index { IAL, IBE, VAL, VBE, TE, DID, DIQ };
enum vr_index { WM, WE, TH, TL, ID, IQ, VD, VQ };
const int n_aux = 7, startup_row = 17;
}  // namespace pm

// Rows 0 .. 12 at offset k0, on x = aux (transient) or auxs (start-up).
void pmsm_common_rows(double p, const double* r, const double* v, const double* x, const double* vr,
                      const row_writer& w, int k0) {
  using namespace pm;
  const double c = std::cos(vr[TH]), s = std::sin(vr[TH]);
  const double R = r[0], L = r[1], lambda = r[2], kt = r[3];
  w.value(k0, 0.666666667 * x[IAL]);
  w.aux(k0, IAL, 0.666666667);
  const double sign[2] = {1, -1};
  for (int k = 1; k <= 2; k++) {
    w.value(k0 + k, -0.333333333 * x[IAL] + sign[k - 1] * 0.577350269 * x[IBE]);
    w.aux(k0 + k, IAL, -0.333333333);
    w.aux(k0 + k, IBE, sign[k - 1] * 0.577350269);
  }
  w.value(k0 + 3, vr[WE] - p * vr[WM]);
  w.vr(k0 + 3, WE, 1);
  w.vr(k0 + 3, WM, -p);
  // Park rows of the currents (4, 5) and of the voltages (8, 9).
  const int quantity[2][3] = {{IAL, IBE, ID}, {VAL, VBE, VD}};
  const int row[2] = {4, 8};
  for (int q = 0; q < 2; q++) {
    const int a = quantity[q][0], b = quantity[q][1], d = quantity[q][2], kd = k0 + row[q];
    w.value(kd, vr[d] - (x[a] * c + x[b] * s));
    w.vr(kd, d, 1);
    w.aux(kd, a, -c);
    w.aux(kd, b, -s);
    w.vr(kd, TH, x[a] * s - x[b] * c);
    w.value(kd + 1, vr[d + 1] - (x[b] * c - x[a] * s));
    w.vr(kd + 1, d + 1, 1);
    w.aux(kd + 1, b, -c);
    w.aux(kd + 1, a, s);
    w.vr(kd + 1, TH, x[b] * s + x[a] * c);
  }
  w.value(k0 + 6, x[VAL] - 1.5 * v[0]);
  w.aux(k0 + 6, VAL, 1);
  w.node(k0 + 6, 0, -1.5);
  w.value(k0 + 7, x[VBE] - 0.866025404 * (v[1] - v[2]));
  w.aux(k0 + 7, VBE, 1);
  w.node(k0 + 7, 1, -0.866025404);
  w.node(k0 + 7, 2, 0.866025404);
  const double id = vr[ID], iq = vr[IQ], we = vr[WE];
  w.value(k0 + 10, vr[VD] - R * id - L * x[DID] + L * we * iq);
  w.vr(k0 + 10, VD, 1);
  w.vr(k0 + 10, ID, -R);
  w.aux(k0 + 10, DID, -L);
  w.vr(k0 + 10, WE, L * iq);
  w.vr(k0 + 10, IQ, L * we);
  w.value(k0 + 11, vr[VQ] - R * iq - L * x[DIQ] - L * we * id - lambda * we);
  w.vr(k0 + 11, VQ, 1);
  w.vr(k0 + 11, IQ, -R);
  w.aux(k0 + 11, DIQ, -L);
  w.vr(k0 + 11, WE, -L * id - lambda);
  w.vr(k0 + 11, ID, -L * we);
  w.value(k0 + 12, x[TE] - kt * iq);
  w.aux(k0 + 12, TE, 1);
  w.vr(k0 + 12, IQ, -kt);
}

// ---- indmc --------------------------------------------------------------------
// aux: ids, idr, iqs, iqr, psi_ds, psi_dr, psi_qs, psi_qr, wr, Te, vds, vqs.
// auxs: psi_ds, psi_dr, psi_qs, psi_qr, ids, iqs. vr: wm, TL (input).
// rparm: rs, Lls, Lm, Llr, rr, J; derived t, o, m, h, P/2.
namespace im {
enum aux_index { IDS, IDR, IQS, IQR, PDS, PDR, PQS, PQR, WR, TE, VDS, VQS };
enum auxs_index { S_PDS, S_PDR, S_PQS, S_PQR, S_IDS, S_IQS };
enum vr_index { WM, TL };
// 2/3, 1/3, 1/sqrt(3) and sqrt(3)/2 at full precision.
const double k1 = 2.0 / 3, k2 = 1.0 / 3, k3 = 1 / std::sqrt(3.0), k4 = std::sqrt(3.0) / 2;
const int startup_row = 16;
}  // namespace im

void indmc_derive(const int* iparm, double* r) {
  const double lm = r[2], ls = r[1] + lm, lr = r[3] + lm;
  r[6] = ls * lr / lm - lm;
  r[7] = lr / (r[6] * lm);
  r[8] = ls / lm;
  r[9] = 0.75 * iparm[0] * lm;
  r[10] = iparm[0] / 2.0;
}

// The phase currents (rows k0 .. k0+2) from iqs and ids.
void indmc_phase_rows(double ids, double iqs, int c_ids, int c_iqs, const row_writer& w, int k0) {
  using namespace im;
  w.value(k0, iqs);
  w.aux(k0, c_iqs, 1);
  const double sign[2] = {-1, 1};
  for (int k = 1; k <= 2; k++) {
    w.value(k0 + k, -0.5 * iqs + sign[k - 1] * k4 * ids);
    w.aux(k0 + k, c_iqs, -0.5);
    w.aux(k0 + k, c_ids, sign[k - 1] * k4);
  }
}

// A stator current from the stator and rotor fluxes of its axis:
// i - o psi_s + psi_r/t.
void indmc_current_row(const double* r, const double* x, int c_i, int c_ps, int c_pr,
                       const row_writer& w, int k) {
  w.value(k, x[c_i] - r[7] * x[c_ps] + x[c_pr] / r[6]);
  w.aux(k, c_i, 1);
  w.aux(k, c_ps, -r[7]);
  w.aux(k, c_pr, 1 / r[6]);
}

void indmc_trns(const double* r, const double* v, const double* x, const double* vr,
                const row_writer& w) {
  using namespace im;
  const double lm = r[2], rs = r[0], rr = r[4], j = r[5], m = r[8], h = r[9];
  indmc_phase_rows(x[IDS], x[IQS], IDS, IQS, w, 0);
  w.value(3, x[VQS] - k1 * v[0] + k2 * (v[1] + v[2]));
  w.aux(3, VQS, 1);
  w.node(3, 0, -k1);
  w.node(3, 1, k2);
  w.node(3, 2, k2);
  w.value(4, x[VDS] + k3 * (v[1] - v[2]));
  w.aux(4, VDS, 1);
  w.node(4, 1, k3);
  w.node(4, 2, -k3);
  // Per axis (d, q): stator current row, rotor current row.
  const int axis[2][4] = {{IDS, IDR, PDS, PDR}, {IQS, IQR, PQS, PQR}};
  for (int a = 0; a < 2; a++) {
    const int is = axis[a][0], ir = axis[a][1], ps = axis[a][2], pr = axis[a][3];
    indmc_current_row(r, x, is, ps, pr, w, 5 + 2 * a);
    w.value(6 + 2 * a, x[ir] - x[ps] / lm + m * x[is]);
    w.aux(6 + 2 * a, ir, 1);
    w.aux(6 + 2 * a, ps, -1 / lm);
    w.aux(6 + 2 * a, is, m);
  }
  w.value(9, x[TE] - h * (x[IDR] * x[IQS] - x[IDS] * x[IQR]));
  w.aux(9, TE, 1);
  w.aux(9, IDR, -h * x[IQS]);
  w.aux(9, IQS, -h * x[IDR]);
  w.aux(9, IDS, h * x[IQR]);
  w.aux(9, IQR, h * x[IDS]);
  w.value(10, x[WR] - r[10] * vr[WM]);
  w.aux(10, WR, 1);
  w.vr(10, WM, -r[10]);
  // State rows; each also holds a 0 on its own state.
  w.value(11, x[VDS] - rs * x[IDS]);
  w.aux(11, VDS, 1);
  w.aux(11, IDS, -rs);
  w.aux(11, PDS, 0);
  w.value(12, x[VQS] - rs * x[IQS]);
  w.aux(12, VQS, 1);
  w.aux(12, IQS, -rs);
  w.aux(12, PQS, 0);
  w.value(13, -x[WR] * x[PQR] - rr * x[IDR]);
  w.aux(13, WR, -x[PQR]);
  w.aux(13, PQR, -x[WR]);
  w.aux(13, IDR, -rr);
  w.aux(13, PDR, 0);
  w.value(14, x[WR] * x[PDR] - rr * x[IQR]);
  w.aux(14, WR, x[PDR]);
  w.aux(14, PDR, x[WR]);
  w.aux(14, IQR, -rr);
  w.aux(14, PQR, 0);
  w.value(15, (x[TE] - vr[TL]) / j);
  w.aux(15, TE, 1 / j);
  w.vr(15, TL, -1 / j);
  w.vr(15, WM, 0);
}

void indmc_startup(const double* r, const double* stparm, const double* xs, const double* vr,
                   const row_writer& w) {
  using namespace im;
  const int k0 = startup_row;
  indmc_phase_rows(xs[S_IDS], xs[S_IQS], S_IDS, S_IQS, w, k0);
  indmc_current_row(r, xs, S_IDS, S_PDS, S_PDR, w, k0 + 3);
  indmc_current_row(r, xs, S_IQS, S_PQS, S_PQR, w, k0 + 4);
  // Fluxes pinned in the order psi_ds, psi_qs, psi_dr, psi_qr.
  const int pinned[4] = {S_PDS, S_PQS, S_PDR, S_PQR};
  for (int k = 0; k < 4; k++) {
    w.value(k0 + 5 + k, xs[pinned[k]] - stparm[k]);
    w.aux(k0 + 5 + k, pinned[k], 1);
  }
  w.value(k0 + 9, vr[WM] - stparm[4]);
  w.vr(k0 + 9, WM, 1);
}

// ---- dcmc and dcmc_1 ------------------------------------------------------------
// The armature (and field) currents into the positive terminal rows and out
// of the negative one: rows k0, k0+1 for x[c].
void terminal_pair(const double* x, int c, const row_writer& w, int k0) {
  w.value(k0, x[c]);
  w.aux(k0, c, 1);
  w.value(k0 + 1, -x[c]);
  w.aux(k0 + 1, c, -1);
}

// A winding: d(i)/dt = (v[n0] - v[n0+1] - R i - e)/L (no e when c_e < 0).
void winding_row(double R, double L, const double* v, int n0, const double* x, int c_i, int c_e,
                 const row_writer& w, int k) {
  const double e = c_e < 0 ? 0 : x[c_e];
  w.value(k, (v[n0] - v[n0 + 1] - R * x[c_i] - e) / L);
  w.node(k, n0, 1 / L);
  w.node(k, n0 + 1, -1 / L);
  w.aux(k, c_i, -R / L);
  if (c_e >= 0) w.aux(k, c_e, -1 / L);
}

// The shaft: d(w)/dt = (Te - TL - B w)/J with w = vr[0], TL = vr[1].
void shaft_row(double J, double B, const double* x, int c_te, const double* vr, const row_writer& w,
               int k) {
  w.value(k, (x[c_te] - vr[1] - B * vr[0]) / J);
  w.aux(k, c_te, 1 / J);
  w.vr(k, 1, -1 / J);
  w.vr(k, 0, -B / J);
}

// The pins of start-up: x[c] - value, or vr[0] - value for c < 0.
void pin_row(const double* x, int c, const double* vr, double value, const row_writer& w, int k) {
  if (c < 0) {
    w.value(k, vr[0] - value);
    w.vr(k, 0, 1);
  } else {
    w.value(k, x[c] - value);
    w.aux(k, c, 1);
  }
}

// dcmc rows 0 .. 3 at offset k0 on x = aux or auxs (ia, e, Te); rparm Ra,
// La, K, J, B.
void dcmc_common_rows(const double* r, const double* x, const double* vr, const row_writer& w,
                      int k0) {
  const double K = r[2];
  terminal_pair(x, 0, w, k0);
  w.value(k0 + 2, x[1] - K * vr[0]);
  w.aux(k0 + 2, 1, 1);
  w.vr(k0 + 2, 0, -K);
  w.value(k0 + 3, x[2] - K * x[0]);
  w.aux(k0 + 3, 2, 1);
  w.aux(k0 + 3, 0, -K);
}

// dcmc_1 rows 0 .. 5 at offset k0 on x = aux or auxs (ia, if, e, Te); rparm
// Ra, La, laf, J, B, Rf, Lf.
void dcmc_1_common_rows(const double* r, const double* x, const double* vr, const row_writer& w,
                        int k0) {
  const double laf = r[2], ia = x[0], i_f = x[1], om = vr[0];
  terminal_pair(x, 0, w, k0);
  terminal_pair(x, 1, w, k0 + 2);
  w.value(k0 + 4, x[2] - laf * i_f * om);
  w.aux(k0 + 4, 2, 1);
  w.aux(k0 + 4, 1, -laf * om);
  w.vr(k0 + 4, 0, -laf * i_f);
  w.value(k0 + 5, x[3] - laf * i_f * ia);
  w.aux(k0 + 5, 3, 1);
  w.aux(k0 + 5, 1, -laf * ia);
  w.aux(k0 + 5, 0, -laf * i_f);
}

void dcmc_1_laf(double* r, const math_cnst_class* mc) {
  const double laf = (r[7] - r[8] * r[0]) / (r[9] * mc->pi / 60 * 2 * r[10]);
  // A rated speed or field current of 0 gives no finite laf either.
  if (!(laf > 0) || !std::isfinite(laf))
    model_halt("dcmc_1: laf=" + num(laf) + "\n  laf must be > 0. Halting...\n");
  r[2] = laf;
}

// ---- bldc1 ----------------------------------------------------------------------
// vr: ia, ib, ic, ea, eb, ec, fa, fb, fc (inputs), we, wm, Te, TL (input).
// rparm: R, L, J, Ke, B. Transient rows 0 .. 11, start-up rows 12 .. 23.
namespace bl {
enum vr_index { IA, EA = 3, FA = 6, WE = 9, WM, TE, TL };
const int startup_row = 12;
}  // namespace bl

// The back-EMF rows (k0 .. k0+2), the power row (k0+3) and the speed row
// (k0+4).
void bldc1_emf_rows(double p, const double* r, const double* vr, const row_writer& w, int k0) {
  using namespace bl;
  const double ke = r[3], wm = vr[WM];
  double power = 0;
  for (int k = 0; k < 3; k++) {
    w.value(k0 + k, vr[EA + k] - ke * wm * vr[FA + k]);
    w.vr(k0 + k, EA + k, 1);
    w.vr(k0 + k, WM, -ke * vr[FA + k]);
    w.vr(k0 + k, FA + k, -ke * wm);
    power += vr[IA + k] * vr[EA + k];
    w.vr(k0 + 3, IA + k, vr[EA + k]);
    w.vr(k0 + 3, EA + k, vr[IA + k]);
  }
  w.value(k0 + 3, power - wm * vr[TE]);
  w.vr(k0 + 3, WM, -vr[TE]);
  w.vr(k0 + 3, TE, -wm);
  w.value(k0 + 4, vr[WE] - p * wm);
  w.vr(k0 + 4, WE, 1);
  w.vr(k0 + 4, WM, -p);
}

// The phase currents as node rows (k0 .. k0+2).
void bldc1_current_rows(const double* vr, const row_writer& w, int k0) {
  for (int k = 0; k < 3; k++) {
    w.value(k0 + k, vr[bl::IA + k]);
    w.vr(k0 + k, bl::IA + k, 1);
  }
}

}  // namespace

void e_pmsm(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
            double*, double*, double* aux, double* vr, double*, double* auxs, double*, double*,
            double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  using namespace pm;
  if (flags->dc == T) model_halt("pmsm: dc not implemented. Halting...\n");
  if (flags->one_time_parms == T) {
    inertia_check("pmsm", rparm[4]);
    poles_check("pmsm", iparm[0]);
    return;
  }
  const double p = iparm[0] / 2.0, J = rparm[4];
  if (flags->trns == T) {
    const row_writer w = trns_rows(f, jac, flags);
    pmsm_common_rows(p, rparm, v, aux, vr, w, 0);
    w.value(13, (aux[TE] - vr[TL]) / J);
    w.aux(13, TE, 1 / J);
    w.vr(13, TL, -1 / J);
    w.value(14, vr[WE]);
    w.vr(14, WE, 1);
    w.value(15, aux[DID]);
    w.aux(15, DID, 1);
    w.value(16, aux[DIQ]);
    w.aux(16, DIQ, 1);
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < n_aux; k++) aux[k] = 0;
    for (int k : {WM, WE, TH, ID, IQ, VD, VQ}) vr[k] = 0;
  }
  if (flags->startup == T) {
    const row_writer w = startup_rows(f, jac, flags);
    const int k0 = startup_row;
    pmsm_common_rows(p, rparm, v, auxs, vr, w, k0);
    w.value(k0 + 13, vr[WM] - stparm[0]);
    w.vr(k0 + 13, WM, 1);
    w.value(k0 + 14, vr[TH] - stparm[1]);
    w.vr(k0 + 14, TH, 1);
    // The start-up d and q currents are 0.
    w.value(k0 + 15, vr[ID]);
    w.vr(k0 + 15, ID, 1);
    w.value(k0 + 16, vr[IQ]);
    w.vr(k0 + 16, IQ, 1);
    for (int k = 0; k < n_aux; k++) aux[k] = auxs[k];
  }
}

void e_indmc(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
             double*, double*, double* aux, double* vr, double*, double* auxs, double*, double*,
             double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  using namespace im;
  if (flags->dc == T) model_halt("indmc: dc not implemented\n");
  if (flags->one_time_parms == T) {
    poles_check("indmc", iparm[0]);
    divisor_check("indmc", "lm", rparm[2]);
    indmc_derive(iparm, rparm);
    divisor_check("indmc", "c_t", rparm[6]);
    inertia_check("indmc", rparm[5]);
  }
  if (flags->trns == T) indmc_trns(rparm, v, aux, vr, trns_rows(f, jac, flags));
  if (flags->init_guess == T) {
    for (int k = PDS; k <= PQR; k++) aux[k] = 0;
    vr[WM] = 0;
  }
  if (flags->startup == T) {
    indmc_startup(rparm, stparm, auxs, vr, startup_rows(f, jac, flags));
    aux[IDS] = auxs[S_IDS];
    aux[IQS] = auxs[S_IQS];
    aux[PDS] = auxs[S_PDS];
    aux[PDR] = auxs[S_PDR];
    aux[PQS] = auxs[S_PQS];
    aux[PQR] = auxs[S_PQR];
    // The auxiliaries start-up does not solve follow from these, the speed
    // and the terminals by the transient's own algebraic rows, so that a
    // transient going on from this point starts from them (and its first
    // line shows them) rather than from an older point's.
    const double lm = rparm[2], m = rparm[8], h = rparm[9];
    aux[IDR] = aux[PDS] / lm - m * aux[IDS];
    aux[IQR] = aux[PQS] / lm - m * aux[IQS];
    aux[TE] = h * (aux[IDR] * aux[IQS] - aux[IDS] * aux[IQR]);
    aux[WR] = rparm[10] * vr[WM];
    aux[VQS] = k1 * v[0] - k2 * (v[1] + v[2]);
    aux[VDS] = -k3 * (v[1] - v[2]);
  }
}

void e_dcmc(const int, int*, char**, double* rparm, double* stparm, double*, double* v, double*,
            double*, double* aux, double* vr, double*, double* auxs, double*, double*, double*,
            double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  if (flags->dc == T) model_halt("dcmc: dc not implemented. Halting...\n");
  if (flags->one_time_parms == T) {
    divisor_check("dcmc", "la", rparm[1]);
    inertia_check("dcmc", rparm[3]);
  }
  const double Ra = rparm[0], La = rparm[1], J = rparm[3], B = rparm[4];
  if (flags->trns == T) {
    const row_writer w = trns_rows(f, jac, flags);
    dcmc_common_rows(rparm, aux, vr, w, 0);
    winding_row(Ra, La, v, 0, aux, 0, 1, w, 4);
    shaft_row(J, B, aux, 2, vr, w, 5);
    return;
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 3; k++) aux[k] = 0;
    vr[0] = 0;
  }
  if (flags->startup == T) {
    const row_writer w = startup_rows(f, jac, flags);
    dcmc_common_rows(rparm, auxs, vr, w, 6);
    pin_row(auxs, 0, vr, stparm[1], w, 10);
    pin_row(auxs, -1, vr, stparm[0], w, 11);
    for (int k = 0; k < 3; k++) aux[k] = auxs[k];
  }
}

void e_dcmc_1(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
              double*, double*, double* aux, double* vr, double*, double* auxs, double*, double*,
              double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    if (iparm[0] == 1) dcmc_1_laf(rparm, mc);
    divisor_check("dcmc_1", "la", rparm[1]);
    divisor_check("dcmc_1", "lf", rparm[6]);
    inertia_check("dcmc_1", rparm[3]);
  }
  if (dc_or_trns(flags)) {
    const row_writer w = trns_rows(f, jac, flags);
    dcmc_1_common_rows(rparm, aux, vr, w, 0);
    winding_row(rparm[0], rparm[1], v, 0, aux, 0, 2, w, 6);
    winding_row(rparm[5], rparm[6], v, 2, aux, 1, -1, w, 7);
    shaft_row(rparm[3], rparm[4], aux, 3, vr, w, 8);
  }
  if (flags->init_guess == T) {
    for (int k = 0; k < 4; k++) aux[k] = 0;
    vr[0] = 0;
  }
  if (flags->startup == T) {
    const row_writer w = startup_rows(f, jac, flags);
    dcmc_1_common_rows(rparm, auxs, vr, w, 9);
    pin_row(auxs, 0, vr, stparm[1], w, 15);
    pin_row(auxs, 1, vr, stparm[2], w, 16);
    pin_row(auxs, -1, vr, stparm[0], w, 17);
    for (int k = 0; k < 4; k++) aux[k] = auxs[k];
  }
}

void e_bldc1(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
             double*, double*, double*, double* vr, double*, double*, double*, double*, double*,
             double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  using namespace bl;
  if (flags->dc == T) model_halt("bldc1: dc not implemented\n");
  if (flags->one_time_parms == T) {
    divisor_check("bldc1", "l", rparm[1]);
    inertia_check("bldc1", rparm[2]);
    poles_check("bldc1", iparm[0]);
    return;
  }
  const double p = iparm[0] / 2.0, R = rparm[0], L = rparm[1], J = rparm[2], B = rparm[4];
  if (flags->trns == T) {
    const row_writer w = trns_rows(f, jac, flags);
    bldc1_current_rows(vr, w, 0);
    for (int k = 0; k < 3; k++) {
      w.value(3 + k, (v[k] - R * vr[IA + k] - vr[EA + k]) / L);
      w.node(3 + k, k, 1 / L);
      w.vr(3 + k, IA + k, -R / L);
      w.vr(3 + k, EA + k, -1 / L);
    }
    bldc1_emf_rows(p, rparm, vr, w, 6);
    w.value(11, (vr[TE] - vr[TL] - B * vr[WM]) / J);
    w.vr(11, TE, 1 / J);
    w.vr(11, TL, -1 / J);
    w.vr(11, WM, -B / J);
  }
  if (flags->startup == T) {
    const row_writer w = startup_rows(f, jac, flags);
    const int k0 = startup_row;
    bldc1_current_rows(vr, w, k0);
    bldc1_current_rows(vr, w, k0 + 3);  // the start-up currents are 0
    bldc1_emf_rows(p, rparm, vr, w, k0 + 6);
    w.value(k0 + 11, vr[WM] - stparm[0]);
    w.vr(k0 + 11, WM, 1);
  }
  if (flags->init_guess == T) {
    const double guess[12] = {1e-6, 1e-6, 1e-6, 0.001, 0.001, 0.001, 0, 0, 0, 0.5, 0.5, 1e-6};
    for (int k = 0; k < 12; k++) vr[k] = guess[k];
  }
}
