// Logic gates, comparators, digital-to-analog converters and the
// sample-and-hold: each drives an ideal voltage source of value u between
// its output nodes 0 (plus) and 1 (minus), whose current is aux0 (auxs0 in
// start-up). The value u is a constant of the iteration: no model writes a
// derivative with respect to its inputs.
//   gates        inputs vind0, vind1 (not: vind0), high above VH/2 (strict);
//                rparm 0 VH.
//   cmprtr_1/2   inputs vr0, vr1 (cmprtr_2: vind0, vind1). rparm: 0 high
//                value, 10 low value; 1, 2 the first input at the last two
//                accepted steps, 3, 4 the second input, 5, 6 their times;
//                7 the least change of the input difference that predicts a
//                crossing, 8 the offset of the break from the crossing,
//                9 the normal step to the next break.
//   dac1, dac1a, dac4, dac8  digital inputs dvar (1 only when equal to 1,
//                dvar0 the least significant bit); rparm 0 VH or full scale,
//                dac1 derived 1 VH/2.
//   sampler2     input vind0; rparm 0 period T, 1 a sampling instant t0,
//                2 the held value, 3 window tau, 4 output, derived 5 tau/10,
//                6 tau/100.
#include <cmath>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

// The output rows of source value u for the analysis in progress.
void output_stage(double u, double* v, double* aux, double* auxs, double* f, ebes1_class* jac,
                  flags_class* flags) {
  if (dc_or_trns(flags))
    voltage_branch(u, v, aux, f, jac, flags);
  else if (flags->startup == T)
    startup_voltage_branch(u, v, auxs, f, jac, flags);
}

bool high(double x, double vh) {
  return x > 0.5 * vh;
}

// A gate of two inputs (one for not) whose logic is table(a, b).
template <typename Logic>
void gate(double* rparm, double* v, double* vind, double* aux, double* auxs, double* f,
          ebes1_class* jac, flags_class* flags, Logic logic) {
  if (flags->init_guess == T) {
    v[0] = v[1] = 0;
    return;
  }
  if (!any_analysis(flags)) return;
  const double vh = rparm[0];
  output_stage(logic(high(vind[0], vh), high(vind[1], vh)) ? vh : 0, v, aux, auxs, f, jac, flags);
}

// The code of n digital inputs, dvar[0] the least significant bit.
int digital_code(const int* dvar, int n) {
  int code = 0;
  for (int k = 0; k < n; k++)
    if (dvar[k] == 1) code += 1 << k;
  return code;
}

void dac(double u, double* v, double* aux, double* auxs, double* f, ebes1_class* jac,
         flags_class* flags) {
  if (flags->init_guess == T) {
    v[0] = v[1] = 0;
    return;
  }
  output_stage(u, v, aux, auxs, f, jac, flags);
}

// The comparators after their inputs a, b are read: output, history of the
// last two accepted steps, and the predicted crossing as next break.
void comparator(double a, double b, double* rparm, double* v, double* aux, double* auxs, double* f,
                ebes1_class* jac, flags_class* flags) {
  if (flags->init_guess == T) {
    v[0] = v[1] = 0;
    return;
  }
  if (any_analysis(flags)) output_stage(a > b ? rparm[0] : rparm[10], v, aux, auxs, f, jac, flags);
  const double t = flags->time;
  if (flags->save_history == T && flags->iter >= 0) {
    rparm[2] = rparm[1];
    rparm[1] = a;
    rparm[4] = rparm[3];
    rparm[3] = b;
    rparm[6] = rparm[5];
    rparm[5] = t;
  } else if (flags->nexttime == T) {
    const double d1 = rparm[1] - rparm[2], d2 = rparm[3] - rparm[4];
    double tc = t;
    if (flags->iter > 0 && std::fabs(d1 - d2) > rparm[7]) {
      const double dt = rparm[5] - rparm[6];
      tc = (rparm[4] - rparm[2]) / (d1 / dt - d2 / dt) + rparm[6];
    }
    // Without a crossing ahead: a look-ahead of the default step.
    flags->time_nextbreak = tc > t ? (tc - t > 2 * rparm[8] ? tc - rparm[8] : tc + rparm[8])
                                   : flags->look_ahead(t, rparm[9]);
  }
}

}  // namespace

void e_and_2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
             double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
             double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  gate(rparm, v, vind, aux, auxs, f, jac, flags, [](bool a, bool b) { return a && b; });
}

void e_nand_2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
              double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
              double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
              math_cnst_class*) {
  gate(rparm, v, vind, aux, auxs, f, jac, flags, [](bool a, bool b) { return !(a && b); });
}

void e_or_2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
            double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
            double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  gate(rparm, v, vind, aux, auxs, f, jac, flags, [](bool a, bool b) { return a || b; });
}

void e_nor_2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
             double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
             double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  gate(rparm, v, vind, aux, auxs, f, jac, flags, [](bool a, bool b) { return !(a || b); });
}

void e_xor_2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
             double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
             double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  gate(rparm, v, vind, aux, auxs, f, jac, flags, [](bool a, bool b) { return a != b; });
}

// not reads vind0 alone: its second argument is the same input.
void e_not(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
           double*, double* aux, double*, double*, double* auxs, double*, double*, double*, double*,
           int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->init_guess == T) {
    v[0] = v[1] = 0;
    return;
  }
  if (!any_analysis(flags)) return;
  output_stage(high(vind[0], rparm[0]) ? 0 : rparm[0], v, aux, auxs, f, jac, flags);
}

void e_cmprtr_1(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                double*, double* aux, double* vr, double*, double* auxs, double*, double*, double*,
                double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  comparator(vr[0], vr[1], rparm, v, aux, auxs, f, jac, flags);
}

void e_cmprtr_2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
                double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
                double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[1] = rparm[3] = rparm[5] = 0;
    return;
  }
  comparator(vind[0], vind[1], rparm, v, aux, auxs, f, jac, flags);
}

void e_dac1(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
            double* aux, double*, double*, double* auxs, double*, double*, double*, double*,
            int* dvar, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[1] = 0.5 * rparm[0];
    return;
  }
  dac(dvar[0] == 1 ? rparm[1] : -rparm[1], v, aux, auxs, f, jac, flags);
}

void e_dac1a(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
             double* aux, double*, double*, double* auxs, double*, double*, double*, double*,
             int* dvar, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
             math_cnst_class*) {
  dac(dvar[0] == 1 ? rparm[0] : 0, v, aux, auxs, f, jac, flags);
}

void e_dac4(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
            double* aux, double*, double*, double* auxs, double*, double*, double*, double*,
            int* dvar, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  dac(digital_code(dvar, 4) * rparm[0] * 0.0625, v, aux, auxs, f, jac, flags);
}

void e_dac8(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
            double* aux, double*, double*, double* auxs, double*, double*, double*, double*,
            int* dvar, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
            math_cnst_class*) {
  dac(digital_code(dvar, 8) * rparm[0] * 0.00390625, v, aux, auxs, f, jac, flags);
}

// The output tracks the input inside a window tau/10 either side of the
// period boundary and holds the value of the last accepted step otherwise.
void e_sampler2(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
                double*, double* aux, double*, double*, double* auxs, double*, double*, double*,
                double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  const double period = rparm[0], t0 = rparm[1], tau = rparm[3];
  if (flags->one_time_parms == T) {
    rparm[5] = tau / 10;
    rparm[6] = tau / 100;
  }
  if (flags->dc == T) model_halt("sampler2: DC not allowed. Halting...\n");
  if (flags->init_guess == T) {
    v[0] = v[1] = 0;
    return;
  }
  if (flags->startup == T) {
    startup_voltage_branch(0, v, auxs, f, jac, flags);
    return;
  }
  if (flags->save_history == T) {
    rparm[2] = v[0] - v[1];
    return;
  }
  if (flags->outvar_prm == T) rparm[4] = v[0] - v[1];
  if (flags->trns != T && flags->nexttime != T) return;
  const double t = flags->time;
  const double t0p = t0 <= t ? t0 : t0 - (std::trunc((t0 - t) / period) + 1) * period;
  double phase = std::fmod(t - t0p, period);
  double w = std::fabs(phase - period);
  const bool at_end = w < tau / 100;
  if (flags->nexttime == T) {
    if (at_end || phase == 0)
      flags->time_nextbreak = t + (period - tau);
    else if (std::fabs(phase - (period - tau)) <= tau / 100)
      flags->time_nextbreak = t + tau;
    else if (period - tau > phase)
      flags->time_nextbreak = t + (period - tau - phase);
    else
      flags->time_nextbreak = t + (period - phase);
    return;
  }
  if (at_end) {
    phase = 0;
    w = period;
  }
  const double u = tau / 10 > w || tau / 10 > std::fabs(phase) ? vind[0] : rparm[2];
  voltage_branch(u, v, aux, f, jac, flags);
}
