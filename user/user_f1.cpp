// Built-in user functions of the simulator core (501 and 502). They stay
// available to any user-function module linked with the core.
#include <cmath>

#include "user_f.h"

void user_mbp_1(double* x, double* y, int* iprm, double* rprm) {
  double c = iprm[0] != 0 ? 1.5 : 0.2;
  y[0] = (c * rprm[0]) * x[0] + rprm[1];
}

namespace {

const double cos_30 = 0.866025404;  // sector boundary, cos(30 degrees)

// Sector 1 .. 6 of the unit vector (c, s): 1 around 0 degrees, counting
// counter-clockwise in 60-degree steps. A value that is not a number falls in
// the last branch, so the result is always a valid sector.
int dtc_sector(double c, double s) {
  if (c >= cos_30) return 1;
  if (c <= -cos_30) return 4;
  if (c >= 0.0) return s < 0.0 ? 6 : 2;
  return s < 0.0 ? 5 : 3;
}

// Rounded half away from zero, kept as a double so that no value can leave
// the int range.
double round_half_away(double v) {
  return v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

}  // namespace

// Direct torque control. Inputs: x[0], x[1] the flux vector, x[2] the flux
// command (rounded: positive selects b = 1), x[3] the torque command (rounded:
// negative, zero or positive), x[4], x[5] the currents. Outputs: y[0 .. 2]
// the switch states Sa, Sb, Sc; y[3] the flux magnitude; y[4] the torque
// estimate scaled by iprm[0] / 3; y[5], y[6] the two voltage components from
// the supply voltage rprm[0] less the resistive drop (rprm[1] times the
// current); y[7] = 0.
void user_f_dtc_1(double* x, double* y, int* iprm, double* rprm) {
  // States Sa Sb Sc by b (flux), c' (torque: C < 0, C = 0, C > 0) and sector
  // 1 .. 6. Shared by every block that calls function 502.
  static const int table[2][3][6][3] = {
      {{{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}},
       {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
       {{0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}}},
      {{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
       {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
       {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}}};

  double m = std::sqrt(x[0] * x[0] + x[1] * x[1]);
  if (m < 1e-9) m = 1e-9;
  int sector = dtc_sector(x[0] / m, x[1] / m);

  double flux_cmd = round_half_away(x[2]);
  double torque_cmd = round_half_away(x[3]);
  int b = flux_cmd > 0.0 ? 1 : 0;
  int c = torque_cmd < 0.0 ? 0 : (torque_cmd == 0.0 ? 1 : 2);

  const int* states = table[b][c][sector - 1];
  double sa = states[0];
  double sb = states[1];
  double sc = states[2];
  y[0] = sa;
  y[1] = sb;
  y[2] = sc;
  y[3] = m;
  y[4] = (x[0] * x[5] - x[1] * x[4]) * (iprm[0] * 0.33333);
  y[5] = (2.0 * sa - sb - sc) * (0.5 * rprm[0]) - x[4] * rprm[1];
  y[6] = (sb - sc) * (rprm[0] * cos_30) - x[5] * rprm[1];
  y[7] = 0.0;
}
