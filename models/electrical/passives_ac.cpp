// AC passive elements: an admittance Y between node 0 and node 1,
// f[0] = Y (v0 - v1), f[1] = -f[0], rows (Y, -Y), (-Y, Y); freq is the
// angular frequency w in rad/s. Parameters are checked on every call.
//   r          rparm: 0 r, 1 tc1, 2 tc2, 3 T (K), 4 scale k; Y = 1/R,
//              R = r k (1 + tc1 dT + tc2 dT^2), dT = T - 300.15
//   r_area     rparm: 0 r, 1 area; Y = area/r
//   r_jfet     rparm: 0 T, 1 tc1, 2 tc2, 3 R at 300.15; Y = 1/R
//   r_pot      nodes 0, 1 the ends, 2 the wiper; rparm: 0 r, 1 a, 2 scale k;
//              g1 = 1/((1-a) r k) end 0 to wiper, g2 = 1/(a r k) end 1 to wiper
//   g          rparm: 0 G; Y = G
//   x          rparm: 0 reactance x in ohms; Y = 1/(j x) at every frequency
//   c          C = rparm0 rparm1; Y = j w C
//   c_crystal  C = 1/(2 pi rparm0 rparm1 rparm2); Y = j w C
//   c_delay    C = rparm1/rparm2; Y = j w C
//   l          L = rparm0 rparm1; Y = -j/(w L)
//   l_crystal  L = rparm1 rparm2/(2 pi rparm0); Y = -j/(w L)
#include <cmath>
#include <iostream>
#include <string>

#include "ebe_models.h"
#include "model_forms.h"
#include "passives_shared.h"

using namespace model_forms;

namespace {

const double T_REF = 300.15;  // reference temperature, K
const cplx J(0.0, 1.0);

}  // namespace

void e_ac_r(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*, cplx*,
            cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
            math_cnst_class*) {
  if (rparm[0] * rparm[4] < 1e-9) model_halt("r.sse: r too small!\n  Halting...\n");
  const double dt = rparm[3] - T_REF;
  const double r = rparm[0] * rparm[4] * (1 + rparm[1] * dt + rparm[2] * dt * dt);
  ac_admittance(1.0 / r, v, f, jac, flags);
}

void e_ac_r_area(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                 cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  r_area_check(rparm[0], rparm[1], "sse");
  ac_admittance(rparm[1] / rparm[0], v, f, jac, flags);
}

void e_ac_r_jfet(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                 cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  const double r = r_jfet_resistance(rparm, "sse");
  if (r < 1e-9) model_halt("r_jfet: r too small!\n");
  ac_admittance(1.0 / r, v, f, jac, flags);
}

void e_ac_r_pot(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*, cplx*,
                cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                math_cnst_class*) {
  const double rk = rparm[0] * rparm[2];
  if (rk < 1e-9) model_halt("r_pot.sse: r too small!\n");
  const double a = wiper_position(rparm[1], "r_pot.sse: ");
  pot_stamp(cplx(1 / ((1 - a) * rk)), cplx(1 / (a * rk)), v, f, jac->dfdv, wants_f(flags),
            wants_jac(flags));
}

void e_ac_g(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*, cplx*,
            cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
            math_cnst_class*) {
  ac_admittance(rparm[0], v, f, jac, flags);
}

void e_ac_x(const int, int*, char**, double, double* rparm, cplx* v, cplx*, cplx*, cplx*, cplx*,
            cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
            math_cnst_class*) {
  if (std::fabs(rparm[0]) < 1e-9) model_halt("x.sse: x too small,\n  Halting...\n");
  ac_admittance(1.0 / (J * rparm[0]), v, f, jac, flags);
}

void e_ac_c(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*, cplx*,
            cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
            math_cnst_class*) {
  positive_passive(rparm[0] * rparm[1], "c.sse", "c");
  ac_admittance(J * freq * (rparm[0] * rparm[1]), v, f, jac, flags);
}

void e_ac_c_crystal(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*,
                    cplx*, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                    dp_class*, math_cnst_class* mc) {
  const double c = 1 / (mc->two_pi * rparm[0] * rparm[1] * rparm[2]);
  positive_passive(c, "c_crystal.sse", "c");
  ac_admittance(J * freq * c, v, f, jac, flags);
}

void e_ac_c_delay(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*, cplx*,
                  cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
                  math_cnst_class*) {
  positive_passive(rparm[1] / rparm[2], "c_delay.sse", "c");
  ac_admittance(J * freq * (rparm[1] / rparm[2]), v, f, jac, flags);
}

void e_ac_l(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*, cplx*,
            cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags, dp_class*,
            math_cnst_class*) {
  positive_passive(rparm[0] * rparm[1], "l.sse", "l");
  ac_admittance(-J / (freq * rparm[0] * rparm[1]), v, f, jac, flags);
}

void e_ac_l_crystal(const int, int*, char**, double freq, double* rparm, cplx* v, cplx*, cplx*,
                    cplx*, cplx*, cplx* f, ebac1_class* jac, ebes1_class*, flags_class* flags,
                    dp_class*, math_cnst_class* mc) {
  const double l = rparm[1] * rparm[2] / (mc->two_pi * rparm[0]);
  positive_passive(l, "l_crystal.sse", "l");
  ac_admittance(-J / (freq * l), v, f, jac, flags);
}
