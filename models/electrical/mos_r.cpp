// MOS process resistors and the small-signal MOSFETs.
//
// Resistors: nodes 0, 1; f[0] = g (v0 - v1), f[1] = -f[0], g = 1/r.
// rparm: 0 r used (written by the model), 1 rsh (ohm per square),
// 2 nsquares, 3 r_given (mos_l1_r, mos_l3_r; above 0 it wins over
// rsh nsquares), 4 divisor of r (mos_l1_r).
//   mos_r     r = rsh nsquares; a non-positive r warns and becomes 1e-6
//   mos_l1_r  r = (r_given or rsh nsquares)/divisor; non-positive halts
//   mos_l3_r  r = r_given or rsh nsquares; non-positive halts
// A DC resistor below 1e-9 ohm warns on each call and conducts 1e9 S; every
// failure of an AC resistor halts.
//
// AC MOSFETs: Y[k][j] = G[k][j] + j w C[k][j] over four nodes, G the DC
// conductance rows 0 .. 3 and C the capacitance rows 4 .. 7 of the DC twin,
// in its node order (gate, drain, source, bulk for levels 1 and 3; source,
// drain, gate, bulk for BSIM1).
#include <iostream>

#include "ebe_models.h"
#include "model_forms.h"

using namespace model_forms;

namespace {

const double R_SMALL = 1e-9;  // smallest resistance conducted as given, ohm

enum class resistor { mos_r, l1, l3 };

// r from the parameters: r_given when above 0, else rsh nsquares, divided
// for mos_l1_r. 0 or less means none could be formed.
double resistance(resistor kind, const double* rparm) {
  double r = rparm[1] * rparm[2];
  if (kind != resistor::mos_r && rparm[3] > 0) r = rparm[3];
  if (kind == resistor::l1 && r > 0) r /= rparm[4];
  return r;
}

const char* name_of(resistor kind) {
  return kind == resistor::mos_r ? "mos_r" : kind == resistor::l1 ? "mos_l1_r" : "mos_l3_r";
}

void one_time(resistor kind, double* rparm) {
  double r = resistance(kind, rparm);
  if (!(r > 0)) {
    if (kind == resistor::mos_r) {
      std::cout << "mos_r: check rsh, nsquares.\n   Setting r = 1.0e-6\n";
      r = 1e-6;
    } else {
      model_halt(std::string(name_of(kind)) + ".ebe: check rsh, nsquares, r_given.\n" +
                 (kind == resistor::l1 ? "  Halting...\n" : "   Halting...\n"));
    }
  }
  rparm[0] = r;
}

void dc_resistor(resistor kind, double* rparm, double* v, double* f, ebes1_class* jac,
                 flags_class* flags) {
  if (flags->one_time_parms == T) one_time(kind, rparm);
  if (any_analysis(flags)) {
    double g = 1 / rparm[0];
    if (rparm[0] < R_SMALL) {
      if (kind == resistor::mos_r)
        std::cout << "mos_r: r too small!\n   Setting r = 1.0e-9\n";
      else
        std::cout << name_of(kind) << ".ebe: r too small!\n";
      g = 1 / R_SMALL;
    }
    conductance(g, v, f, jac, flags);
  }
  if (flags->init_guess == T) zero_guess(v, 2);
}

void ac_resistor(resistor kind, double* rparm, cplx* v, cplx* f, ebac1_class* jac,
                 flags_class* flags) {
  const double r = resistance(kind, rparm);
  rparm[0] = r;
  const std::string name = name_of(kind);
  if (kind != resistor::mos_r && !(r > 0))
    model_halt(name + ".sse: check rsh, nsquares, r_given.\n   Halting...\n");
  if (!(r >= R_SMALL)) {
    if (kind == resistor::mos_r) model_halt("mos_r: r too small!\n");
    model_halt(name + ".sse: r too small! Halting...\n");
  }
  ac_admittance(cplx(1 / r, 0), v, f, jac, flags);
}

}  // namespace

void e_mos_r(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
             double*, double*, double*, double*, double*, double*, double*, double*, int*,
             double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  dc_resistor(resistor::mos_r, rparm, v, f, jac, flags);
}

void e_mos_l1_r(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                double*, double*, double*, double*, double*, double*, double*, double*, double*,
                int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  dc_resistor(resistor::l1, rparm, v, f, jac, flags);
}

void e_mos_l3_r(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                double*, double*, double*, double*, double*, double*, double*, double*, double*,
                int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  dc_resistor(resistor::l3, rparm, v, f, jac, flags);
}

void e_ac_mos_r(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*, cplx*,
                cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                math_cnst_class*) {
  ac_resistor(resistor::mos_r, rparm, v, f, jac, flags);
}

void e_ac_mos_l1_r(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                   cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                   math_cnst_class*) {
  ac_resistor(resistor::l1, rparm, v, f, jac, flags);
}

void e_ac_mos_l3_r(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                   cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                   math_cnst_class*) {
  ac_resistor(resistor::l3, rparm, v, f, jac, flags);
}

// Y = G + j w C of a four-node MOSFET from its DC twin's rows 0 .. 7.
void e_ac_mos_level3(const int, int*, char**, double freq, double*, cplx* v, cplx*, cplx*, cplx*,
                     cplx*, cplx* f, ebac1_class* jac, ebes1_class* ebe_jac, flags_class* flags,
                     dp_class*, math_cnst_class* mc) {
  ac_twin_admittance(4, freq, v, f, jac, ebe_jac, flags, mc->c_zero);
}

// BSIM1 writes the same row layout in its own node order.
void e_ac_mos_bsim1(const int i_ebau, int* iparm, char** sparm, double freq, double* rparm, cplx* v,
                    cplx* vind, cplx* curind, cplx* aux, cplx* vr, cplx* f, ebac1_class* jac,
                    ebes1_class* ebe_jac, flags_class* flags, dp_class* dp, math_cnst_class* mc) {
  e_ac_mos_level3(i_ebau, iparm, sparm, freq, rparm, v, vind, curind, aux, vr, f, jac, ebe_jac,
                  flags, dp, mc);
}
