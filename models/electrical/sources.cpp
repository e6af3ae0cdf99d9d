// Constant, sinusoidal, modulated and externally driven sources. Two nodes.
// A current source of value I writes f[0] = -I, f[1] = I (it drives I into
// node 0). A voltage source imposes v[0] - v[1] = V through the
// voltage-branch form (current aux[0]; start-up: auxs[0], functions 3 .. 5).
// t is flags->time; angles in degrees, frequencies in Hz.
//
//   isrcdc     rparm: 0 I
//   isrcac     rparm: 0 amplitude, 1 frequency, 2 phase, 3 time shift,
//              4 derived w, 5 derived phase (rad), 6 output; I = 0 in dc,
//              else A sin((t - shift) w + phase)
//   isrc_1     I = vr[0] (the control network's value)
//   vsrcdc     rparm: 0 V, 1 output, 2 scale, 3 t_ramp_1, 4 t_ramp_2;
//              V = rparm0 rparm2 times a ramp from t_ramp_1 to t_ramp_2
//              (dc, trns; full value in start-up)
//   vsrcac     rparm: 0 amplitude, 1 frequency, 2 phase, 3 time shift,
//              4 derived w, 5 derived phase, 6 offset, 7 output;
//              dc: V = offset, else A sin((t - shift) w + phase) + offset
//   vsrcac_ramp  as vsrcac with an amplitude ramp from rparm8 to rparm9
//   vsrc_1     V = vr[0]; rparm 0 output
//   vsrc_1a    rparm: 0 V, 1 g_high, 2 derived threshold g_high/2; gates
//              vr[0], vr[1]: only the first high gives V, only the second
//              0, both or neither V/2 (a gate at the threshold is low)
//   vsrc_x     V = xvr[0] (an explicit-block value); rparm 0 output
//   vsrc_am    rparm: 0 A, 1 carrier f, 2 modulating f, 3 depth, 4, 5
//              derived w; V = A (1 + depth sin(wm t)) sin(wc t); 6 output
//   vsrc_fm    rparm: 0 A, 1 f, 2 derived w, 3 output; V = A sin(w t + vr[0])
//
// AC (phasors, freq unused): isrcac and vsrcac rparm 0 amplitude, 1 phase
// in degrees; vsrc_1 V = vr[0].
#include <cmath>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

// A source's output quantity and zero initial guess in a call that asks for
// them.
void output_and_guess(double* rparm, int i_out, double* v, const flags_class* flags) {
  if (flags->outvar_prm == T && i_out >= 0) rparm[i_out] = v[0] - v[1];
  if (flags->init_guess == T) zero_guess(v, 2);
}

// rparm[iw] = 2 pi rparm[if_], and the phase rparm[iph] in rad into
// rparm[iph_rad] when iph >= 0.
void angular(double* rparm, int i_freq, int i_w, int i_phase, int i_phase_rad,
             const math_cnst_class* mc) {
  rparm[i_w] = mc->two_pi * rparm[i_freq];
  if (i_phase >= 0) rparm[i_phase_rad] = rparm[i_phase] * mc->deg_to_rad;
}

double sine_at(const double* rparm, double t) {
  return rparm[0] * std::sin((t - rparm[3]) * rparm[4] + rparm[5]);
}

double vsrcdc_ramp(const double* rparm, double t) {
  const double t1 = rparm[3], t2 = rparm[4];
  if (t1 == t2 || t >= t2) return 1;
  if (t <= t1) return 0;
  return (t - t1) / (t2 - t1);
}

double vsrcac_ramp_factor(const double* rparm, double t) {
  if (t > rparm[9]) return 1;
  if (t <= rparm[8]) return 0;
  if (rparm[9] - rparm[8] <= 0) return 1;
  return (t - rparm[8]) / (rparm[9] - rparm[8]);
}

// Voltage of the two-gate source.
double gated_voltage(const double* rparm, const double* vr) {
  const bool a = vr[0] > rparm[2], b = vr[1] > rparm[2];
  if (a && !b) return rparm[0];
  if (!a && b) return 0;
  return 0.5 * rparm[0];
}

// The phasor A (cos phi + j sin phi), phi in degrees (A may be negative).
cplx phasor(double a, double phi_deg, const math_cnst_class* mc) {
  const double phi = phi_deg * mc->deg_to_rad;
  return cplx(a * std::cos(phi), a * std::sin(phi));
}

}  // namespace

void e_isrcdc(const int, int*, char**, double* rparm, double*, double*, double*, double*, double*,
              double*, double*, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class*, flags_class* flags, dp_class*, math_cnst_class*) {
  if (any_analysis(flags)) current_source(rparm[0], f, flags);
}

void e_isrcac(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
              double*, double*, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class*, flags_class* flags, dp_class*, math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    angular(rparm, 1, 4, 2, 5, mc);
    return;
  }
  if (any_analysis(flags))
    current_source(flags->dc == T ? 0.0 : sine_at(rparm, flags->time), f, flags);
  if (flags->outvar_prm == T) rparm[6] = v[0] - v[1];
}

void e_isrc_1(const int, int*, char**, double*, double*, double*, double*, double*, double*,
              double*, double* vr, double*, double*, double*, double*, double*, double*, int*,
              double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (!any_analysis(flags)) return;
  current_source(vr[0], f, flags);
  if (wants_jac(flags)) {
    jac->dfdvr[0][0] = -1;
    jac->dfdvr[1][0] = 1;
  }
}

void e_vsrcdc(const int, int*, char**, double* rparm, double*, double* igparm, double* v, double*,
              double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
              double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class*) {
  if (flags->one_time_parms == T) {
    if (rparm[3] > rparm[4]) model_halt("vsrcdc: t_ramp_1 > t_ramp_2? Halting...\n");
    return;
  }
  const double vfull = rparm[0] * rparm[2];
  if (dc_or_trns(flags))
    voltage_branch(vfull * vsrcdc_ramp(rparm, flags->time), v, aux, f, jac, flags);
  else if (flags->startup == T)
    startup_voltage_branch(vfull, v, auxs, f, jac, flags);
  if (flags->outvar_prm == T) rparm[1] = v[0] - v[1];
  if (flags->init_guess == T) {
    v[1] = igparm[0];
    v[0] = igparm[0] + rparm[0];
  }
}

void e_vsrcac(const int, int*, char**, double* rparm, double*, double* igparm, double* v, double*,
              double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
              double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    angular(rparm, 1, 4, 2, 5, mc);
    return;
  }
  const double vt = sine_at(rparm, flags->time) + rparm[6];
  voltage_source(flags->dc == T ? rparm[6] : vt, v, aux, auxs, f, jac, flags);
  if (flags->outvar_prm == T) rparm[7] = v[0] - v[1];
  if (flags->init_guess == T) {
    v[1] = igparm[0];
    v[0] = igparm[0] + vt;
  }
}

void e_vsrcac_ramp(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                   double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
                   double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                   math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    angular(rparm, 1, 4, 2, 5, mc);
    return;
  }
  const double t = flags->time;
  const double vt = vsrcac_ramp_factor(rparm, t) * sine_at(rparm, t) + rparm[6];
  voltage_source(flags->dc == T ? rparm[6] : vt, v, aux, auxs, f, jac, flags);
  output_and_guess(rparm, 7, v, flags);
}

void e_vsrc_1(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
              double* aux, double* vr, double*, double* auxs, double*, double*, double*, double*,
              int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  const int row = voltage_source(vr[0], v, aux, auxs, f, jac, flags);
  if (row >= 0 && wants_jac(flags)) jac->dfdvr[row][0] = -1;
  output_and_guess(rparm, 0, v, flags);
}

void e_vsrc_1a(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
               double*, double* aux, double* vr, double*, double* auxs, double*, double*, double*,
               double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
               math_cnst_class*) {
  if (flags->init_guess == T) {
    zero_guess(v, 2);
    return;
  }
  if (flags->one_time_parms == T) {
    if (rparm[1] < 0) model_halt("vsrc_1a.ebe: g_high < 0? Halting...\n");
    rparm[2] = 0.5 * rparm[1];
    return;
  }
  voltage_source(gated_voltage(rparm, vr), v, aux, auxs, f, jac, flags);
}

void e_vsrc_x(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
              double* aux, double*, double* xvr, double* auxs, double*, double*, double*, double*,
              int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  voltage_source(xvr[0], v, aux, auxs, f, jac, flags);
  output_and_guess(rparm, 0, v, flags);
}

void e_vsrc_am(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
               double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
               double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
               math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    angular(rparm, 1, 4, -1, -1, mc);
    angular(rparm, 2, 5, -1, -1, mc);
    return;
  }
  const double t = flags->time;
  const double vt = rparm[0] * (1 + rparm[3] * std::sin(rparm[5] * t)) * std::sin(rparm[4] * t);
  voltage_source(vt, v, aux, auxs, f, jac, flags);
  output_and_guess(rparm, 6, v, flags);
}

void e_vsrc_fm(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
               double*, double* aux, double* vr, double*, double* auxs, double*, double*, double*,
               double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
               math_cnst_class* mc) {
  if (flags->one_time_parms == T) {
    angular(rparm, 1, 2, -1, -1, mc);
    return;
  }
  const double arg = rparm[2] * flags->time + vr[0];
  const int row = voltage_source(rparm[0] * std::sin(arg), v, aux, auxs, f, jac, flags);
  if (row >= 0 && wants_jac(flags)) jac->dfdvr[row][0] = -rparm[0] * std::cos(arg);
  output_and_guess(rparm, 3, v, flags);
}

// ---- AC sources ---------------------------------------------------------------

void e_ac_isrcac(const int, int*, char**, double, double* rparm, cplx*, cplx*, cplx*, cplx*, cplx*,
                 cplx* f, ebac1_class*, ebes1_class*, flags_class* flags, dp_class*,
                 math_cnst_class* mc) {
  if (!wants_f(flags)) return;
  const cplx i = phasor(rparm[0], rparm[1], mc);
  f[1] = i;
  f[0] = -i;
}

void e_ac_vsrcac(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx* aux,
                 cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                 math_cnst_class* mc) {
  ac_voltage_branch(phasor(rparm[0], rparm[1], mc), v, aux, f, jac, flags);
}

void e_ac_vsrc_1(const int, int*, char**, double, double*, cplx* v, cplx*, cplx*, cplx* aux,
                 cplx* vr, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  ac_voltage_branch(vr[0], v, aux, f, jac, flags);
  if (wants_jac(flags)) jac->dfdvr[2][0] = -1.0;
}
