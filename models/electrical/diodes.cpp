// Diodes. Two nodes: v[0] the anode, v[1] the cathode, vd = v[0] - v[1];
// f[0] = I, f[1] = -I with the diode current I, rows the stamp of g = dI/dvd.
// The charge models add f[2] = Q, f[3] = -Q (locv[0] = Q, locv[1] = -Q, the
// charges whose time derivatives the node functions carry) and in start-up a
// zero-volt source: f[4] = auxs0, f[5] = -auxs0, f[6] = vd.
//
//   diode      I = Is (e - 1), e = exp(vd/(n Vt)) continued linearly beyond
//              the cap current. rparm: 0 and 2 factors of n Vt, 1 Is,
//              3 output vd, 4 Imax, 5 derived ln(Imax/Is); igparm 0 anode guess
//   diode_r    piecewise linear: Ron from the threshold Vth up, Roff below.
//              rparm: 0 Ron, 1 Roff, 2 output vd, 3 Vf, 4 derived
//              Vth = Roff Vf/(Roff - Ron)
//   diode_r_spice_3  series resistance: Gs = area/(rs (1 + tc1 dT + tc2 dT^2)).
//              rparm: 0 rs, 1 area, 2 tc1, 3 tc2, 4 T (C), 5 Tnom (C), 6 Gs
//   diode_spice_1  SPICE diode, temperatures in K; iparm 0: 0 analytic,
//              else forward-difference Jacobian. rparm: 1 area, 2 bv, 4 cjo,
//              5 eg, 6 fc, 7 ibv, 8 is, 10 m, 11 n, 12 Tnom, 13 tt, 14 vj,
//              15 xti, 16 T; derived 17 Vt(T), 18 Vt(Tnom), 19 .. 21 F1 .. F3,
//              22 fc vj, 23 ibv used, 24 Is(T); 25 Imax, 26 derived ln(Imax/Is(T))
//   diode_spice_3  SPICE3 diode with temperature update, breakdown knee,
//              high-injection and reverse knees and charges; temperatures in
//              C (slot table at spice3_slots below)
//   diode_spice_3a  the same currents without charges, with junction-voltage
//              limiting against the last vd (rparm 8) and a trace line per step
//   AC diode_spice_1  Y = G + j w C from the DC rows 0 .. 3 of the DC twin.
#include <cmath>
#include <iostream>

#include "dfdx_e.h"
#include "ebe_models.h"
#include "model_forms.h"
#include "model_helpers.h"

using namespace model_forms;

namespace {

// Constants of the SPICE diode, as its published form gives them.
const double K_SPICE1 = 1.3806226e-23;  // Boltzmann's constant, J/K
const double Q_SPICE1 = 1.6021918e-19;  // electron charge, C
const double T_REF = 300.15;            // reference temperature of the SPICE3 laws, K

// Writes the diode current stamp (rows 0 and 1) and, with charge, rows 2, 3.
void diode_rows(double i, double g, double* f, ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = i;
    f[1] = -i;
  }
  if (wants_jac(flags)) {
    jac->dfdv[0][0] = g;
    jac->dfdv[0][1] = -g;
    jac->dfdv[1][0] = -g;
    jac->dfdv[1][1] = g;
  }
}

void charge_rows(double q, double c, double* f, double* locv, ebes1_class* jac,
                 const flags_class* flags) {
  if (wants_f(flags)) {
    f[2] = q;
    f[3] = -q;
    locv[0] = q;
    locv[1] = -q;
  }
  if (wants_jac(flags)) {
    jac->dfdv[2][0] = c;
    jac->dfdv[2][1] = -c;
    jac->dfdv[3][0] = -c;
    jac->dfdv[3][1] = c;
  }
}

// Start-up: a zero-volt source whose current is auxs[0], functions 4 .. 6.
void startup_short(const double* v, const double* auxs, double* f, ebes1_class* jac,
                   const flags_class* flags) {
  startup_voltage_branch(0, v, auxs, f, jac, flags, 4);
}

bool evaluates(const flags_class* flags) {
  return flags->dc == T || flags->trns == T || flags->acparms == T;
}

// ---- diode_spice_1 ----------------------------------------------------------

// What the SPICE diode evaluation needs, from the derived slots or, for the
// numeric route, recomputed from the raw parameters.
struct spice1_params {
  double vt, isa, limit, nvt, bv, ibv_area, c0, tt, vj, m, fc, f1, f2, f3, gmin;
};

spice1_params spice1_raw(const double* r, double gmin) {
  const double t = r[16], tnom = r[12], n = r[11], m = r[10], fc = r[6], vj = r[14];
  const double vt = K_SPICE1 * t / Q_SPICE1, vt_nom = K_SPICE1 * tnom / Q_SPICE1;
  const double is_t = r[8] * std::pow(t / tnom, r[15] / n) * std::exp(r[5] / vt_nom - r[5] / vt);
  const double ibv = r[7] != 0 ? r[7] : r[2] * r[8] / vt;
  return {vt,
          is_t * r[1],
          std::log(r[25] / is_t),
          n * vt,
          r[2],
          ibv * r[1],
          r[1] * r[4],
          r[13],
          vj,
          m,
          fc,
          vj * (1 - std::pow(1 - fc, 1 - m)) / (1 - m),
          std::pow(1 - fc, 1 + m),
          1 - (1 + m) * fc,
          gmin};
}

spice1_params spice1_derived(const double* r, double gmin) {
  return {r[17], r[24] * r[1], r[26], r[11] * r[17], r[2],  r[23] * r[1], r[1] * r[4], r[13],
          r[14], r[10],        r[6],  r[19],         r[20], r[21],        gmin};
}

void spice1_derive(double* r) {
  const spice1_params p = spice1_raw(r, 0);
  r[17] = p.vt;
  r[18] = K_SPICE1 * r[12] / Q_SPICE1;
  r[19] = p.f1;
  r[20] = p.f2;
  r[21] = p.f3;
  r[22] = r[6] * r[14];
  r[23] = r[7] != 0 ? r[7] : r[2] * r[8] / p.vt;
  r[24] = p.isa / r[1];
  r[26] = p.limit;
}

// Current and conductance by region.
void spice1_current(const spice1_params& p, double vd, double& i, double& g) {
  double e = 0, de = 0;
  if (vd >= 0) {
    exp_lmt_1(vd / p.nvt, e, de, p.limit);
    i = p.isa * (e - 1) + p.gmin * vd;
    g = p.gmin + p.isa * de / p.nvt;
  } else if (vd < -p.bv) {
    exp_lmt_1(-(p.bv + vd) / p.vt, e, de, p.limit);
    i = -p.isa * (e + p.bv / p.vt) + p.gmin * vd;
    g = p.gmin + p.isa * de / p.vt;
  } else if (vd == -p.bv) {
    i = p.gmin * vd - p.ibv_area;
    g = p.gmin;
  } else if (vd <= -5 * p.nvt) {
    i = p.gmin * vd - p.isa;
    g = p.gmin;
  } else {
    exp_lmt_1(vd / p.vt, e, de, p.limit);
    i = p.isa * (e - 1) + p.gmin * vd;
    g = p.gmin + p.isa * de / p.vt;
  }
}

// Depletion plus diffusion charge and its capacitance.
void spice1_charge(const spice1_params& p, double vd, double i, double g, double& q, double& c) {
  const double fcvj = p.fc * p.vj;
  if (vd <= fcvj) {
    q = p.tt * i + p.c0 * p.vj * (1 - std::pow(1 - vd / p.vj, 1 - p.m)) / (1 - p.m);
    c = p.tt * g + p.c0 * std::pow(1 - vd / p.vj, -p.m);
  } else {
    q = p.tt * i +
        p.c0 * (p.f1 + (p.f3 * (vd - fcvj) + p.m * (vd * vd - fcvj * fcvj) / (2 * p.vj)) / p.f2);
    c = p.tt * g + p.c0 * (p.f3 + p.m * vd / p.vj) / p.f2;
  }
}

}  // namespace

// The residuals of diode_spice_1 from its raw parameters, for the
// forward-difference Jacobian.
void e_diode_spice_1_funcs(int*, double* rparm, double* v, double*, double*, double*, double*,
                           double* f, flags_class* flags, math_cnst_class*) {
  const spice1_params p = spice1_raw(rparm, flags->gmin);
  const double vd = v[0] - v[1];
  double i = 0, g = 0, q = 0, c = 0;
  spice1_current(p, vd, i, g);
  spice1_charge(p, vd, i, g, q, c);
  f[0] = i;
  f[1] = -i;
  f[2] = q;
  f[3] = -q;
}

namespace {

void spice1_analytic(double* rparm, double* v, double* f, double* locv, ebes1_class* jac,
                     const flags_class* flags) {
  const spice1_params p = spice1_derived(rparm, flags->gmin);
  const double vd = v[0] - v[1];
  double i = 0, g = 0, q = 0, c = 0;
  spice1_current(p, vd, i, g);
  spice1_charge(p, vd, i, g, q, c);
  if (std::isnan(g) || std::isnan(c))
    model_halt("diode_spice_1.ebe: g or C is not a number. Halting...\n");
  diode_rows(i, g, f, jac, flags);
  charge_rows(q, c, f, locv, jac, flags);
}

void spice1_numeric(int* iparm, double* rparm, double* v, double* f, double* locv, ebes1_class* jac,
                    flags_class* flags, math_cnst_class* mc) {
  if (wants_f(flags)) {
    e_diode_spice_1_funcs(iparm, rparm, v, nullptr, nullptr, nullptr, nullptr, f, flags, mc);
    locv[0] = f[2];
    locv[1] = f[3];
  }
  if (wants_jac(flags)) {
    static const int indx[] = {0, 1, 2, 3};
    jac->v_delta[0] = jac->v_delta[1] = 0.001;
    dfdx_e(e_diode_spice_1_funcs, iparm, rparm, v, nullptr, nullptr, nullptr, nullptr, flags, mc,
           jac, 4, indx);
  }
}

// ---- SPICE3 temperature update ------------------------------------------------

// Raw parameters and derived values of the SPICE3 diodes.
struct spice3_temps {
  double t, tnom, dt, vt, vte, vtebrk, isa, vcrit, limit, m, pb, cj, f1, f2, f3, fcpb, tt;
};

struct spice3_raw {
  double temp_c, tnom_c, area, is, n, nbv, eg, xti, cjo, vj, mj, tm1, tm2, fc, tt, ttt1, ttt2, imax;
};

double thermal_voltage(double x, const math_cnst_class* mc) {
  return mc->k_boltzmann * x / mc->q_electron;
}

// Built-in potential correction of the SPICE3 temperature law at X kelvin.
double pb_factor(double x, const math_cnst_class* mc) {
  const double k = mc->k_boltzmann, q = mc->q_electron;
  const double eg = 1.16 - 7.02e-4 * x * x / (x + 1108);
  return -2 * thermal_voltage(x, mc) *
         (1.5 * std::log(x / T_REF) + q * (-eg / (2 * k * x) + 1.1150877 / (2 * k * T_REF)));
}

spice3_temps spice3_update(const spice3_raw& r, const math_cnst_class* mc) {
  spice3_temps d;
  d.t = r.temp_c + mc->kelvin_offset;
  d.tnom = r.tnom_c + mc->kelvin_offset;
  d.dt = d.t - d.tnom;
  d.vt = thermal_voltage(d.t, mc);
  d.vte = r.n * d.vt;
  d.vtebrk = r.nbv * d.vt;
  d.isa = r.is * r.area *
          std::exp(std::log(d.t / d.tnom) * r.xti / r.n + r.eg * (d.t / d.tnom - 1) / d.vte);
  d.vcrit = d.vte * std::log(d.vte / (std::sqrt(2.0) * d.isa));
  d.limit = std::log(r.imax / d.isa);
  const double fact1 = d.tnom / T_REF, fact2 = d.t / T_REF;
  d.m = r.mj * (1 + r.tm1 * d.dt + r.tm2 * d.dt * d.dt);
  const double pbo = (r.vj - pb_factor(d.tnom, mc)) / fact1;
  d.pb = fact2 * pbo + pb_factor(d.t, mc);
  d.cj = r.cjo * (1 + d.m * (4e-4 * (d.t - T_REF) - (d.pb - pbo) / pbo)) /
         (1 + d.m * (4e-4 * (d.tnom - T_REF) - (r.vj - pbo) / pbo));
  d.f1 = d.pb * (1 - std::pow(1 - r.fc, 1 - d.m)) / (1 - d.m);
  d.f2 = std::pow(1 - r.fc, 1 + d.m);
  d.f3 = 1 - (1 + d.m) * r.fc;
  d.fcpb = r.fc * d.pb;
  d.tt = r.tt * (1 + r.ttt1 * d.dt + r.ttt2 * d.dt * d.dt);
  return d;
}

// Breakdown knee matched to ibv (0 without breakdown).
double breakdown_knee(double bv, double tcv, double ibv, const spice3_temps& d, double nbv) {
  if (bv == 0) return 0;
  const double tbv = bv - tcv * d.dt;
  if (ibv < d.isa * tbv / d.vt) return tbv;
  double xbv = tbv - nbv * d.vt * std::log(1 + ibv / d.isa);
  for (int k = 0; k < 25; k++) {
    xbv = tbv - nbv * d.vt * std::log(ibv / d.isa + 1 - xbv / d.vt);
    if (std::fabs(d.isa * (std::exp((tbv - xbv) / (nbv * d.vt)) - 1 + xbv / d.vt) - ibv) <=
        0.001 * ibv)
      break;
  }
  return xbv;
}

// High-injection (forward) or reverse knee correction of cd and gd.
void forward_knee(double ikf_area, double gmin, double vd, double& cd, double& gd) {
  if (!(ikf_area > 0 && cd > 1e-18)) return;
  const double s = std::sqrt(cd / ikf_area);
  gd = ((1 + s) * gd - cd * gd / (2 * s * ikf_area)) / (1 + 2 * s + cd / ikf_area) + gmin;
  cd = cd / (1 + s) + gmin * vd;
}

void reverse_knee(double ikr_area, double gmin, double vd, double& cd, double& gd) {
  if (!(ikr_area > 0 && cd < -1e-18)) return;
  const double s = std::sqrt(-cd / ikr_area);
  gd = ((1 + s) * gd + cd * gd / (2 * s * ikr_area)) / (1 + 2 * s - cd / ikr_area) + gmin;
  cd = cd / (1 + s) + gmin * vd;
}

// The reverse region below -3 vte: cd = -Isa (1 + a), a = (3 vte/(e vd))^3.
void reverse_current(double isa, double vte, double vd, const math_cnst_class* mc, double& cd,
                     double& gd) {
  const double a = std::pow(3 * vte / (mc->e_const * vd), 3);
  cd = -isa * (1 + a);
  gd = 3 * isa * a / vd;
}

// ---- diode_spice_3 slots ------------------------------------------------------

spice3_raw spice3_inputs(const double* r) {
  return {r[0],  r[1],  r[2],  r[3],  r[4],  r[5],  r[6],  r[7],  r[17],
          r[19], r[21], r[23], r[24], r[25], r[27], r[29], r[30], r[41]};
}

void spice3_derive(double* r, const math_cnst_class* mc) {
  const spice3_temps d = spice3_update(spice3_inputs(r), mc);
  r[10] = breakdown_knee(r[9], r[11], r[12], d, r[5]);
  r[15] = r[13] * r[2];
  r[16] = r[14] * r[2];
  r[18] = d.cj;
  r[20] = d.pb;
  r[22] = d.m;
  r[26] = d.fcpb;
  r[28] = d.tt;
  r[31] = d.f1;
  r[32] = d.f2;
  r[33] = d.f3;
  r[34] = d.isa;
  r[35] = d.vt;
  r[36] = d.vte;
  r[37] = d.vtebrk;
  r[38] = d.vcrit;
  r[42] = d.limit;
  r[8] = 0;
}

void spice3_current(const double* r, double vd, flags_class* flags, const math_cnst_class* mc,
                    double& cd, double& gd) {
  const double isa = r[34], vte = r[36], limit = r[42], bv = r[9], xbv = r[10];
  double x = 0, dx = 0;
  if (vd >= -3 * vte) {
    exp_cap_1a(vd, x, dx, vte, limit, flags->flag_limited);
    cd = isa * (x - 1);
    gd = isa * dx;
    forward_knee(r[15], flags->gmin, vd, cd, gd);
    return;
  }
  if (bv == 0 || vd >= -xbv) {
    reverse_current(isa, vte, vd, mc, cd, gd);
  } else {
    exp_cap_1a(-(xbv + vd), x, dx, r[37], limit, flags->flag_limited);
    cd = -isa * x;
    gd = isa * dx;
  }
  reverse_knee(r[16], flags->gmin, vd, cd, gd);
}

void spice3_charge(const double* r, double vd, double cd, double gd, double& q, double& c) {
  const double m = r[22], pb = r[20], cj = r[18], tt = r[28], fcpb = r[26];
  if (vd < fcpb) {
    const double w = std::pow(1 - vd / pb, -m);
    q = pb * cj * (1 - (1 - vd / pb) * w) / (1 - m) + tt * cd;
    c = tt * gd + cj * w;
  } else {
    q = cj * (r[33] * (vd - fcpb) + m * (vd * vd - fcpb * fcpb) / (2 * pb)) / r[32] + cj * r[31] +
        tt * cd;
    c = tt * gd + cj * (r[33] + m * vd / pb) / r[32];
  }
}

// ---- diode_spice_3a slots -----------------------------------------------------

spice3_raw spice3a_inputs(const double* r) {
  return {r[0],  r[1],  r[2],  r[3],  r[4],  r[5],  r[6],  r[7],  r[14],
          r[16], r[18], r[20], r[21], r[22], r[24], r[26], r[27], 1.0};
}

void spice3a_derive(double* r, const math_cnst_class* mc) {
  const spice3_temps d = spice3_update(spice3a_inputs(r), mc);
  r[8] = 0;
  r[12] = r[10] * r[2];
  r[13] = r[11] * r[2];
  r[15] = d.cj;
  r[17] = d.pb;
  r[19] = d.m;
  r[23] = d.fcpb;
  r[25] = d.tt;
  r[28] = d.f1;
  r[29] = d.f2;
  r[30] = d.f3;
  r[31] = d.isa;
  r[32] = d.vt;
  r[33] = d.vte;
  r[34] = d.vtebrk;
  r[35] = d.vcrit;
}

// Limits vd against the last limited value, with the trace lines.
double spice3a_limited(const double* r, double vd, int& flag_limited) {
  const double bv = r[9], vd_old = r[8], vte = r[33], vtebrk = r[34], vcrit = r[35];
  if (bv != 0 && vd < std::min(10 * vtebrk - bv, 0.0)) {
    std::cout << "diode_spice_3a.ebe: vd (reverse) before limiting: " << vd << '\n';
    double u = -(vd + bv);
    pnlimit_ngspice(u, -(vd_old + bv), vtebrk, vcrit, flag_limited);
    vd = -(bv + u);
    std::cout << "diode_spice_3a.ebe: vd (reverse) after limiting: " << vd << '\n';
    return vd;
  }
  std::cout << "diode_spice_3a.ebe: vd (fwd) before limiting: " << vd << ", vd_old=" << vd_old
            << ", vte_tmpr=" << vte << ", vcrit_tmpr=" << vcrit << '\n';
  pnlimit_ngspice(vd, vd_old, vte, vcrit, flag_limited);
  std::cout << "diode_spice_3a.ebe: vd (fwd) after limiting: " << vd << '\n';
  return vd;
}

void spice3a_current(const double* r, double vd, double gmin, const math_cnst_class* mc, double& cd,
                     double& gd) {
  const double isa = r[31], vte = r[33], vtebrk = r[34], bv = r[9];
  if (vd >= -3 * vte) {
    const double ev = std::exp(vd / vte);
    cd = isa * (ev - 1);
    gd = isa * ev / vte;
    forward_knee(r[12], gmin, vd, cd, gd);
    return;
  }
  if (bv == 0 || vd >= -bv) {
    reverse_current(isa, vte, vd, mc, cd, gd);
  } else {
    const double ev = std::exp(-(vd + bv) / vtebrk);
    cd = -isa * ev;
    gd = isa * ev / vtebrk;
  }
  reverse_knee(r[13], gmin, vd, cd, gd);
}

// The exponential diode's parameters. With n_em*vt of a few orders below a
// microvolt the exponential is a step: its slope Is/(n_em vt) at vd = 0
// (1e286 S for vt = 1e-300) swamps the circuit, Newton stops inside the
// step and the diode conducts backwards; vt = 0 divides by zero. is at or
// above i_max puts the cap of the exponential below vd = 0.
void diode_check(const double* rparm) {
  const double nvt = rparm[0] * rparm[2], is = rparm[1], i_max = rparm[4];
  if (!(nvt >= 1e-6) || !std::isfinite(nvt))
    model_halt("diode: n_em*vt = " + num(nvt) + " (n_em = " + num(rparm[0]) +
               ", vt = " + num(rparm[2]) + ") is not allowed:\n" +
               "  the exponential needs n_em*vt of at least 1 uV. Halting...\n");
  if (!(i_max > 0) || !std::isfinite(i_max))
    model_halt("diode: i_max = " + num(i_max) + " is not allowed:\n" +
               "  it must be positive. Halting...\n");
  if (!(is > 0) || !(is < i_max))
    model_halt("diode: is = " + num(is) + " is not allowed:\n" +
               "  it must be larger than 0 and less than i_max = " + num(i_max) + ". Halting...\n");
}

}  // namespace

// ---- Model functions ------------------------------------------------------------

void e_diode(const int, int*, char**, double* rparm, double*, double* igparm, double* v, double*,
             double*, double*, double*, double*, double*, double*, double*, double*, double*, int*,
             double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    diode_check(rparm);
    rparm[5] = std::log(rparm[4] / rparm[1]);
  }
  const double vd = v[0] - v[1];
  if (any_analysis(flags)) {
    double e = 0, de = 0;
    exp_cap_1(vd, e, de, rparm[0] * rparm[2], rparm[5]);
    diode_rows(rparm[1] * (e - 1), rparm[1] * de, f, jac, flags);
  }
  if (flags->init_guess == T) {
    v[0] = igparm[0];
    v[1] = 0;
  }
  if (flags->outvar_prm == T) rparm[3] = vd;
}

void e_diode_r(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
               double*, double*, double*, double*, double*, double*, double*, double*, double*,
               int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  const double ron = rparm[0], roff = rparm[1], vf = rparm[3];
  if (flags->one_time_parms == T) rparm[4] = roff * vf / (roff - ron);
  const double vd = v[0] - v[1];
  if (any_analysis(flags)) {
    const bool on = rparm[4] <= vd;
    const double r = on ? ron : roff;
    if (r < 1e-9) model_halt("diode_r: r too small!\n");
    const double g = 1 / r;
    diode_rows(vd * g - (on ? vf * g : 0), g, f, jac, flags);
  }
  if (flags->outvar_prm == T) rparm[2] = vd;
  if (flags->init_guess == T) zero_guess(v, 2);
}

void e_diode_r_spice_3(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                       double*, double*, double*, double*, double*, double*, double*, double*,
                       double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                       math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    const double rs = rparm[0];
    if (rs < 1e-9)
      model_halt("diode_r_spice_3.ebe: rs is too small\ndiode_r_spice_3.ebe: rs=" + num(rs) +
                 "\ndiode_r_spice_3.ebe: Halting...\n");
    const double dt = (rparm[4] + mc->kelvin_offset) - (mc->kelvin_offset + rparm[5]);
    rparm[6] = rparm[1] / (rs * (1 + rparm[2] * dt + rparm[3] * dt * dt));
    std::cout << "diode_r_spice_3.ebe: cond_tmpr=" << rparm[6] << '\n';
    return;
  }
  if (any_analysis(flags)) {
    diode_rows((v[0] - v[1]) * rparm[6], rparm[6], f, jac, flags);
    return;
  }
  if (flags->init_guess == T) zero_guess(v, 2);
}

void e_diode_spice_1(const int, int* iparm, char**, double* rparm, double*, double*, double* v,
                     double*, double*, double*, double*, double*, double* auxs, double* locv,
                     double*, double*, double*, int*, double* f, ebes1_class* jac,
                     flags_class* flags, dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    spice1_derive(rparm);
    return;
  }
  if (flags->init_guess == T) {
    zero_guess(v, 2);
    return;
  }
  if (evaluates(flags)) {
    if (iparm[0] == 0)
      spice1_analytic(rparm, v, f, locv, jac, flags);
    else
      spice1_numeric(iparm, rparm, v, f, locv, jac, flags, mc);
  }
  if (flags->startup == T) startup_short(v, auxs, f, jac, flags);
}

void e_diode_spice_3(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                     double*, double*, double*, double*, double* auxs, double* locv, double*,
                     double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                     dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    spice3_derive(rparm, mc);
    return;
  }
  if (flags->init_guess == T) {
    zero_guess(v, 2);
    locv[0] = locv[1] = 0;
    return;
  }
  if (!evaluates(flags)) {
    if (flags->startup == T) startup_short(v, auxs, f, jac, flags);
    return;
  }
  const double vd = v[0] - v[1];
  double cd = 0, gd = 0, q = 0, c = 0;
  spice3_current(rparm, vd, flags, mc, cd, gd);
  spice3_charge(rparm, vd, cd, gd, q, c);
  rparm[39] = gd;
  rparm[40] = c;
  if (std::isnan(vd)) model_halt("vd=" + num(vd) + ", Halting...\n");
  diode_rows(cd, gd, f, jac, flags);
  charge_rows(q, c, f, locv, jac, flags);
  locv[0] = q;
  locv[1] = -q;
  rparm[8] = vd;
}

void e_diode_spice_3a(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                      double*, double*, double*, double*, double*, double*, double*, double*,
                      double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                      math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    spice3a_derive(rparm, mc);
    return;
  }
  if (flags->init_guess == T) {
    zero_guess(v, 2);
    return;
  }
  if (!evaluates(flags)) return;
  const double vd = spice3a_limited(rparm, v[0] - v[1], flags->flag_limited);
  double cd = 0, gd = 0;
  spice3a_current(rparm, vd, flags->gmin, mc, cd, gd);
  std::cout << "diode_spice_3a.ebe: cd=" << cd << ", gd=" << gd << '\n';
  diode_rows(cd, gd, f, jac, flags);
  rparm[8] = vd;
}

void e_ac_diode_spice_1(const int, int*, char**, double freq, double*, cplx* v, cplx*, cplx*, cplx*,
                        cplx*, cplx* f, ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags,
                        dp_class*, math_cnst_class* mc) {
  ac_twin_admittance(2, freq, v, f, jac, ebe_jac, flags, mc->c_zero);
}
