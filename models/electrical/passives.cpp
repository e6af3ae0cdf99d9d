// Passive elements: resistors, capacitors, inductors and the angle-dependent
// inductor. Node 0 is the first and node 1 the second terminal; the element
// voltage is v[0] - v[1]; temperatures in kelvin around 300.15.
//
// Resistors (conductance stamp f[0] = G (v0 - v1), f[1] = -f[0]):
//   r       rparm: 0 r, 1 output v0-v1, 2 tc1, 3 tc2, 4 T, 5 derived G, 6 k_scale
//           R = r k_scale (1 + tc1 dT + tc2 dT^2), dT = T - 300.15
//   r_area  rparm: 0 r, 1 area, 2 derived G = area/r
//   r_jfet  rparm: 0 T, 1 tc1, 2 tc2, 3 R at 300.15, 4 derived R (a negative
//           temperature factor is replaced by 1)
//   r_pot   nodes: 0, 1 the ends, 2 the wiper; rparm: 0 R, 1 wiper position a,
//           2 derived (1-a) R k (end 0 to wiper), 3 derived a R k, 4 scale k;
//           a clamped to [1e-6, 0.999999]
//   r_time  rparm: 0 r1, 1 r2, 2 switching time, 3 output, 4 1/r1, 5 1/r2;
//           r1 up to and at the switching time, r2 after it
//   r_xfmr_1  aux 0 the current; rparm: 0 g0, 1 g1, 2 n, 3 knee voltage, 4 output
//           f[2] = i - dv (g1 + g0/s), m = (|dv|/knee)^n, s = (1 + m)^(1/n)
//
// Capacitors, functions 0 .. 6, local variables q0 = q, q1 = -q (the node
// charges), q = C (v0 - v1):
//   dc, trns   f[0] = f[1] = 0 (carry d q0/dt, d q1/dt), f[2] = q, f[3] = -q
//   startup    a voltage source V0 with current auxs[0]: f[4] = auxs0,
//              f[5] = -auxs0, f[6] = v0 - v1 - V0
//   c        C = rparm0 rparm2; 1 output; V0 = stparm0
//   c1       as c; rparm3 a series resistance in start-up: V0 = stparm0 + rparm3 auxs0
//   c_crystal  C = rparm3 = 1/(2 pi rparm0 rparm1 rparm2); no output
//   c_delay  C = rparm0 = rparm2/rparm3; 1 output
//   c_pu     C = rparm2 = 1/(2 pi rparm1 rparm0 rparm4); 3 output
//   c_pu_sync  C = rparm2 = 1/(2 pi rparm1 rparm0); 3 output; iparm0 = 1 takes
//            V0 from the machine's start-up phase voltage iparm1 (1, 2, 3)
//   c_z      C = rparm0 from the reactance rparm2 at frequency rparm3 (scale
//            rparm4 when rparm2 > 0); 1 output
//
// Inductors, functions 0 .. 4, aux 0 the current i:
//   dc, trns   f[0] = i, f[1] = -i, f[2] = (v0 - v1)/L (carries d i/dt)
//   startup    a current source I0: f[3] = I0, f[4] = -I0, aux0 = I0
//   l        L = rparm0 rparm2; 1 output; guess igparm0; I0 = stparm0
//   l_crystal  L = rparm3 = rparm1 rparm2/(2 pi rparm0); no output; guess 0
//   l_pu     L = rparm2 = rparm0 rparm4/(2 pi rparm1); 3 output
//   l_pu_sync  L = rparm2 = rparm0/(2 pi rparm1); 3 output; iparm0 = 1 takes I0
//            from the machine's start-up line current iparm1 (1, 2, 3)
//   l_z      L = rparm0 from the reactance rparm2 at frequency rparm3 (scale
//            rparm4 when rparm2 < 0); 1 output
//
// l_theta: inductance over rotor angle, periodic with n = iparm1 periods per
//   revolution: Lmin outside the ramps, a rise over rparm2 degrees to Lmax,
//   the fall starting rparm3 degrees after the rise starts. aux: 0 L, 1 dL/dtheta,
//   2 i, 3 flux; vr: 0 angle theta (rad, input), 1 torque i^2/2 dL/dtheta.
//   rparm: 0 Lmin, 1 Lmax, 2 rise, 3 fall start, 4 .. 7 corner angles,
//   8 period, 9 ramp slope, 10 output. Transient only (and start-up).
#include <cmath>
#include <iostream>

#include "ebe_models.h"
#include "model_forms.h"
#include "passives_shared.h"

using namespace model_forms;

namespace {

const double T_REF = 300.15;  // reference temperature, K

// ---- Resistors --------------------------------------------------------------

// The stamp of a two-terminal resistor of conductance g, or its output and
// initial guess in a call without an analysis flag.
void resistor_pass(double g, double* rparm, int i_out, double* v, double* f, ebes1_class* jac,
                   flags_class* flags) {
  if (any_analysis(flags)) {
    conductance(g, v, f, jac, flags);
    return;
  }
  if (flags->outvar_prm == T && i_out >= 0) rparm[i_out] = v[0] - v[1];
  if (flags->init_guess == T) zero_guess(v, 2);
}

void r_derive(double* rparm) {
  const double r = rparm[0], k_scale = rparm[6];
  if (r * k_scale < 1e-9)
    model_halt("r.ebe: r too small!\nr.ebe: r=" + num(r) + "\nr.ebe: k_scale=" + num(k_scale) +
               "\n");
  const double dt = rparm[4] - T_REF;
  rparm[5] = 1.0 / (r * k_scale * (1.0 + rparm[2] * dt + rparm[3] * dt * dt));
}

// ---- Capacitors -------------------------------------------------------------

// The capacitor form with capacitance c and start-up voltage v0 (r_series
// the start-up series resistance of c1, 0 for the others); i_out the output
// slot, -1 for none.
void capacitor_pass(double c, double v0, double r_series, int i_out, double* rparm, double* v,
                    double* auxs, double* locv, double* f, ebes1_class* jac, flags_class* flags) {
  const double q = c * (v[0] - v[1]);
  if (dc_or_trns(flags)) {
    if (wants_f(flags)) {
      f[0] = 0;
      f[1] = 0;
      f[2] = q;
      f[3] = -q;
    }
    if (wants_jac(flags)) {
      jac->dfdv[2][0] = c;
      jac->dfdv[2][1] = -c;
      jac->dfdv[3][0] = -c;
      jac->dfdv[3][1] = c;
    }
  } else if (flags->startup == T) {
    startup_voltage_branch(v0 + r_series * auxs[0], v, auxs, f, jac, flags, 4);
    if (wants_jac(flags) && r_series != 0) jac->dfdauxs[6][0] = -r_series;
  } else {
    if (flags->outvar_prm == T && i_out >= 0)
      rparm[i_out] = v[0] - v[1];
    else if (flags->init_guess == T)
      zero_guess(v, 2);
    return;
  }
  locv[0] = q;
  locv[1] = -q;
}

// Phase index 1, 2 or 3 of a per-unit element tied to the machine.
int phase_index(const int* iparm, const char* who) {
  if (iparm[1] < 1 || iparm[1] > 3)
    model_halt(std::string(who) + ": indx=" + std::to_string(iparm[1]) + " has a wrong value!\n");
  return iparm[1] - 1;
}

// ---- Inductors --------------------------------------------------------------

// The inductor form with inductance l, initial guess i_guess and start-up
// current i0; i_out the output slot, -1 for none.
void inductor_pass(double l, double i_guess, double i0, int i_out, double* rparm, double* v,
                   double* aux, double* f, ebes1_class* jac, flags_class* flags) {
  if (flags->init_guess == T) {
    aux[0] = i_guess;
    return;
  }
  if (dc_or_trns(flags)) {
    if (wants_f(flags)) {
      f[0] = aux[0];
      f[1] = -aux[0];
      f[2] = (v[0] - v[1]) / l;
    }
    if (wants_jac(flags)) {
      jac->dfdaux[0][0] = 1;
      jac->dfdaux[1][0] = -1;
      jac->dfdv[2][0] = 1 / l;
      jac->dfdv[2][1] = -1 / l;
    }
    return;
  }
  if (flags->outvar_prm == T && i_out >= 0) rparm[i_out] = v[0] - v[1];
  if (flags->startup == T) {
    if (wants_f(flags)) {
      f[3] = i0;
      f[4] = -i0;
    }
    aux[0] = i0;
  }
}

// ---- l_theta ----------------------------------------------------------------

void l_theta_derive(const int* iparm, double* rparm, const math_cnst_class* mc) {
  const double rise = rparm[2] * mc->deg_to_rad, fall = rparm[3] * mc->deg_to_rad;
  rparm[8] = mc->two_pi / iparm[1];
  rparm[4] = (rparm[8] - (rise + fall)) / 2;
  rparm[5] = rparm[4] + rise;
  rparm[6] = rparm[4] + fall;
  rparm[7] = rparm[4] + rise + fall;
  rparm[9] = (rparm[1] - rparm[0]) / rise;
}

// L and dL/dtheta at the angle theta.
void l_theta_profile(const double* rparm, double theta, double& l, double& dl) {
  const double b = std::fmod(theta, rparm[8]), lmin = rparm[0], lmax = rparm[1];
  l = lmin;
  dl = 0;
  if (b > rparm[7]) return;
  if (b > rparm[6]) {
    l = lmax - (b - rparm[6]) * rparm[9];
    dl = -rparm[9];
  } else if (b > rparm[5]) {
    l = lmax;
  } else if (b > rparm[4]) {
    l = lmin + (b - rparm[4]) * rparm[9];
    dl = rparm[9];
  }
}

void l_theta_trns(double l, double dl, const double* v, const double* aux, const double* vr,
                  double* f, ebes1_class* jac, const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = aux[2];
    f[1] = -aux[2];
    f[2] = v[0] - v[1];
    f[3] = aux[3] - aux[0] * aux[2];
    f[4] = aux[0] - l;
    f[5] = aux[1] - dl;
    f[6] = vr[1] - 0.5 * aux[2] * aux[2] * aux[1];
  }
  if (wants_jac(flags)) {
    double** a = jac->dfdaux;
    a[0][2] = 1;
    a[1][2] = -1;
    jac->dfdv[2][0] = 1;
    jac->dfdv[2][1] = -1;
    a[3][0] = -aux[2];
    a[3][2] = -aux[0];
    a[3][3] = 1;
    a[4][0] = 1;
    a[5][1] = 1;
    jac->dfdvr[6][1] = 1;
    a[6][1] = -0.5 * aux[2] * aux[2];
    a[6][2] = -aux[2] * aux[1];
  }
}

}  // namespace

// ---- Checks shared with the AC twins -----------------------------------------

void r_area_check(double r, double area, const char* lib) {
  const std::string tag = std::string("r_area.") + lib + ": ";
  if (area < 1e-9)
    model_halt(tag + "area too small!\n" + tag + "area=" + num(area) + "\n" + tag + "Halting...\n");
  if (r / area < 1e-9)
    model_halt(tag + "r too small!\n" + tag + "r=" + num(r) + ", area=" + num(area) + "\n" + tag +
               "Halting...\n");
}

// R of a resistor with a quadratic temperature factor; a negative factor
// is reported and replaced by 1.
double r_jfet_resistance(const double* rparm, const char* lib) {
  const double dt = rparm[0] - T_REF;
  double factor = (rparm[2] * dt + rparm[1]) * dt + 1.0;
  if (factor < 0) {
    std::cout << "r_jfet." << lib << ": factor < 0 ?" << '\n' << "  forcing it to be 1" << '\n';
    factor = 1;
  }
  return rparm[3] * factor;
}

void positive_passive(double value, const char* model, const char* what) {
  if (std::isfinite(value) && value > 0) return;
  model_halt(std::string(model) + ": " + what + " must be positive!\n" + model + ": " + what + "=" +
             num(value) + "\n");
}

// The wiper position checked and clamped into [1e-6, 0.999999].
double wiper_position(double a, const char* who) {
  if (a < 0) model_halt(std::string(who) + "a is too small!\n   halting..\n");
  if (a > 1) model_halt(std::string(who) + "a is too large!\n   halting..\n");
  if (a < 1e-6) return 1e-6;
  if (a > 0.999999) return 0.999999;
  return a;
}

// ---- Model functions --------------------------------------------------------

void e_r(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
         double*, double*, double*, double*, double*, double*, double*, double*, int*, double* f,
         ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    r_derive(rparm);
    return;
  }
  resistor_pass(rparm[5], rparm, 1, v, f, jac, flags);
}

void e_r_area(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
              double*, double*, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    r_area_check(rparm[0], rparm[1], "ebe");
    rparm[2] = 1.0 / (rparm[0] / rparm[1]);
    return;
  }
  resistor_pass(rparm[2], rparm, -1, v, f, jac, flags);
}

void e_r_jfet(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
              double*, double*, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[4] = r_jfet_resistance(rparm, "ebe");
    return;
  }
  resistor_pass(1.0 / rparm[4], rparm, -1, v, f, jac, flags);
}

void e_r_pot(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
             double*, double*, double*, double*, double*, double*, double*, double*, int*,
             double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    const double a = wiper_position(rparm[1], "r_pot: ");
    rparm[2] = (1 - a) * rparm[0] * rparm[4];
    rparm[3] = a * rparm[0] * rparm[4];
    return;
  }
  if (any_analysis(flags))
    pot_stamp(1 / rparm[2], 1 / rparm[3], v, f, jac->dfdv, wants_f(flags), wants_jac(flags));
  if (flags->init_guess == T) zero_guess(v, 3);
}

void e_r_time(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
              double*, double*, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    if (rparm[0] < 1e-9)
      model_halt("r_time.ebe: r1 too small!\nr_time.ebe: r1=" + num(rparm[0]) + "\n");
    if (rparm[1] < 1e-9)
      model_halt("r_time.ebe: r2 too small!\nr_time.ebe: r2=" + num(rparm[1]) + "\n");
    rparm[4] = 1 / rparm[0];
    rparm[5] = 1 / rparm[1];
    return;
  }
  resistor_pass(rparm[2] >= flags->time ? rparm[4] : rparm[5], rparm, 3, v, f, jac, flags);
}

void e_r_xfmr_1(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                double*, double* aux, double*, double*, double*, double*, double*, double*, double*,
                int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  if (any_analysis(flags)) {
    const double g0 = rparm[0], g1 = rparm[1], n = rparm[2];
    const double dv = v[0] - v[1];
    const double m = std::pow(std::fabs(dv) / rparm[3], n);
    const double s = std::pow(1 + m, 1 / n);
    if (wants_f(flags)) {
      f[0] = aux[0];
      f[1] = -aux[0];
      f[2] = aux[0] - dv * (g1 + g0 / s);
    }
    if (wants_jac(flags)) {
      const double d = -(g1 + (g0 / s) * (1 - m / (1 + m)));
      jac->dfdaux[0][0] = 1;
      jac->dfdaux[1][0] = -1;
      jac->dfdaux[2][0] = 1;
      jac->dfdv[2][0] = d;
      jac->dfdv[2][1] = -d;
    }
  }
  if (flags->outvar_prm == T)
    rparm[4] = v[0] - v[1];
  else if (flags->init_guess == T)
    zero_guess(v, 2);
}

void e_c(const int, int*, char**, double* rparm, double* stparm, double*, double* v, double*,
         double*, double*, double*, double*, double* auxs, double* locv, double*, double*, double*,
         int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) return positive_passive(rparm[0] * rparm[2], "c.ebe", "c");
  capacitor_pass(rparm[0] * rparm[2], stparm[0], 0, 1, rparm, v, auxs, locv, f, jac, flags);
}

void e_c1(const int, int*, char**, double* rparm, double* stparm, double*, double* v, double*,
          double*, double*, double*, double*, double* auxs, double* locv, double*, double*, double*,
          int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) return positive_passive(rparm[0] * rparm[2], "c1.ebe", "c");
  capacitor_pass(rparm[0] * rparm[2], stparm[0], rparm[3], 1, rparm, v, auxs, locv, f, jac, flags);
}

void e_c_crystal(const int, int*, char**, double* rparm, double* stparm, double*, double* v,
                 double*, double*, double*, double*, double*, double* auxs, double* locv, double*,
                 double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                 math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[3] = 1 / (mc->two_pi * rparm[0] * rparm[1] * rparm[2]);
    return positive_passive(rparm[3], "c_crystal.ebe", "c");
  }
  capacitor_pass(rparm[3], stparm[0], 0, -1, rparm, v, auxs, locv, f, jac, flags);
}

void e_c_delay(const int, int*, char**, double* rparm, double* stparm, double*, double* v, double*,
               double*, double*, double*, double*, double* auxs, double* locv, double*, double*,
               double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
               math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[0] = rparm[2] / rparm[3];
    return positive_passive(rparm[0], "c_delay.ebe", "c");
  }
  capacitor_pass(rparm[0], stparm[0], 0, 1, rparm, v, auxs, locv, f, jac, flags);
}

void e_c_pu(const int, int*, char**, double* rparm, double* stparm, double*, double* v, double*,
            double*, double*, double*, double*, double* auxs, double* locv, double*, double*,
            double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[2] = 1 / (mc->two_pi * rparm[1] * (rparm[0] * rparm[4]));
    return positive_passive(rparm[2], "c_pu.ebe", "c");
  }
  capacitor_pass(rparm[2], stparm[0], 0, 3, rparm, v, auxs, locv, f, jac, flags);
}

void e_c_pu_sync(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
                 double*, double*, double*, double*, double*, double* auxs, double* locv, double*,
                 double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                 dp_class* dp, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[2] = 1 / (mc->two_pi * rparm[1] * rparm[0]);
    return positive_passive(rparm[2], "c_pu_sync.ebe", "c");
  }
  double v0 = stparm[0];
  if (flags->startup == T && iparm[0] == 1) v0 = dp->syncmc_v_abc[phase_index(iparm, "c_pu_sync")];
  capacitor_pass(rparm[2], v0, 0, 3, rparm, v, auxs, locv, f, jac, flags);
}

void e_c_z(const int, int*, char**, double* rparm, double* stparm, double*, double* v, double*,
           double*, double*, double*, double*, double* auxs, double* locv, double*, double*,
           double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
           math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    if (rparm[2] > 0)
      rparm[0] = 1 / (mc->two_pi * rparm[3] * rparm[4] * rparm[2]);
    else
      rparm[0] = -1 / (mc->two_pi * rparm[3] * rparm[2]);
    return positive_passive(rparm[0], "c_z.ebe", "c");
  }
  capacitor_pass(rparm[0], stparm[0], 0, 1, rparm, v, auxs, locv, f, jac, flags);
}

void e_l(const int, int*, char**, double* rparm, double* stparm, double* igparm, double* v, double*,
         double*, double* aux, double*, double*, double*, double*, double*, double*, double*, int*,
         double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) return positive_passive(rparm[0] * rparm[2], "l.ebe", "l");
  inductor_pass(rparm[0] * rparm[2], igparm[0], stparm[0], 1, rparm, v, aux, f, jac, flags);
}

void e_l_crystal(const int, int*, char**, double* rparm, double* stparm, double*, double* v,
                 double*, double*, double* aux, double*, double*, double*, double*, double*,
                 double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                 math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[3] = rparm[1] * rparm[2] / (mc->two_pi * rparm[0]);
    return positive_passive(rparm[3], "l_crystal.ebe", "l");
  }
  inductor_pass(rparm[3], 0, stparm[0], -1, rparm, v, aux, f, jac, flags);
}

// The per-unit inductance takes the same open scale factor rparm4 as the
// per-unit capacitor.
void e_l_pu(const int, int*, char**, double* rparm, double* stparm, double* igparm, double* v,
            double*, double*, double* aux, double*, double*, double*, double*, double*, double*,
            double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] * rparm[4] / (mc->two_pi * rparm[1]);
    return positive_passive(rparm[2], "l_pu.ebe", "l");
  }
  inductor_pass(rparm[2], igparm[0], stparm[0], 3, rparm, v, aux, f, jac, flags);
}

void e_l_pu_sync(const int, int* iparm, char**, double* rparm, double* stparm, double* igparm,
                 double* v, double*, double*, double* aux, double*, double*, double*, double*,
                 double*, double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                 dp_class* dp, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] / (mc->two_pi * rparm[1]);
    return positive_passive(rparm[2], "l_pu_sync.ebe", "l");
  }
  double i0 = stparm[0];
  if (flags->startup == T && iparm[0] == 1) i0 = dp->syncmc_i_abc[phase_index(iparm, "l_pu_sync")];
  inductor_pass(rparm[2], igparm[0], i0, 3, rparm, v, aux, f, jac, flags);
}

void e_l_z(const int, int*, char**, double* rparm, double* stparm, double* igparm, double* v,
           double*, double*, double* aux, double*, double*, double*, double*, double*, double*,
           double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
           math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    if (rparm[2] < 0)
      rparm[0] = -rparm[2] * rparm[4] / (mc->two_pi * rparm[3]);
    else
      rparm[0] = rparm[2] / (mc->two_pi * rparm[3]);
    return positive_passive(rparm[0], "l_z.ebe", "l");
  }
  inductor_pass(rparm[0], igparm[0], stparm[0], 1, rparm, v, aux, f, jac, flags);
}

void e_l_theta(const int, int* iparm, char**, double* rparm, double*, double*, double* v, double*,
               double*, double* aux, double* vr, double*, double*, double*, double*, double*,
               double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
               math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    positive_passive(rparm[0], "l_theta.ebe", "Lmin");
    positive_passive(rparm[1], "l_theta.ebe", "Lmax");
    l_theta_derive(iparm, rparm, mc);
    return;
  }
  if (flags->dc == T) model_halt("l_theta.ebe: DC not allowed\n");
  if (flags->trns == T || flags->startup == T) {
    double l = 0, dl = 0;
    l_theta_profile(rparm, vr[0], l, dl);
    if (flags->trns == T) {
      l_theta_trns(l, dl, v, aux, vr, f, jac, flags);
      return;
    }
    if (wants_f(flags)) {
      f[7] = 0;
      f[8] = 0;
      f[9] = vr[1];
    }
    if (wants_jac(flags)) jac->dfdvr[9][1] = 1;
    // No current and no flux at the start-up point, whatever an earlier
    // section left: a transient that goes on from it starts there.
    aux[2] = aux[3] = 0;
    return;
  }
  if (flags->outvar_prm == T) rparm[10] = v[0] - v[1];
  if (flags->init_guess == T) {
    zero_guess(v, 2);
    vr[1] = 0;
    aux[0] = rparm[0];
    aux[1] = aux[2] = aux[3] = 0;
  }
}
