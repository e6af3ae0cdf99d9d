// Set functions of the ece entries: the four with a body and the case table.
// Positions r[k] are 0-based positions in the instance's real-parameter list;
// the entry's library definition must list its real parameters in that
// order.
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <utility>

#include "halt.h"
#include "model_helpers.h"
#include "set_functions.h"

namespace {

// Two real values that a spdt set function reads from its bias values; a
// caller without an operating point (a parameter-tree node) may pass none,
// and then both are 0.
double bias_value(const double* bias, int k) {
  return bias != nullptr ? bias[k] : 0.0;
}

// The switching-interval guard shared by the two spdt set functions: halts,
// naming the entry as its report does, unless delt is at least 1e-11 (a value
// that is not a number halts too).
void check_delt(double delt, const char* head) {
  if (delt >= 1e-11) return;
  std::cout << head << " delt is too small!" << '\n';
  std::cout << "   delt = " << delt << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

template <int... k>
constexpr std::array<acpe_function*, sizeof...(k)> make_acpe_table(
    std::integer_sequence<int, k...>) {
  return {{&acpe_case<k>...}};
}

// Case number -> set function.
constexpr std::array<acpe_function*, n_acpe_cases> acpe_table =
    make_acpe_table(std::make_integer_sequence<int, n_acpe_cases>{});

}  // namespace

acpe_function* acpe_case_function(int i_global) {
  if (i_global < 0 || i_global >= n_acpe_cases) return nullptr;
  return acpe_table[i_global];
}

// cool_650_j2_var_acpe: the derived parameters r[68] .. r[97] of the
// cool_650_j2_var entry, computed only in the real-parameter pass.
template <>
void acpe_case<18>(int*, char**, double* rparm, double*, double*, flags_class* flags, double) {
  if (flags->rparms != T) return;
  double* r = rparm;
  double a1 = limit_x_1(r[1], 0.0, 1.0);
  double a2 = limit_x_1(r[1], -1.0, 0.0);
  double p = std::pow(r[32] / r[31], r[40]);
  double k = p * r[25] * r[0];
  double m = (r[5] - r[4] * r[8] - r[17]) * k;
  double o = (r[12] * 0.6324555320336759 - r[15]) * r[4] * k;  // sqrt(0.4)
  // A negative radicand gives a value that is not a number, by design.
  double v = (r[6] * 2.0 * o + m - std::sqrt(m * m + 4.0 * o)) / (2.0 * o);
  double d = 1.0 / r[7] - r[8];
  double tt = r[15] / (d * d * r[4] * r[0] * p);
  double ao;
  double an;
  if (r[1] != 0.0) {  // a value that is not a number counts as not 0
    ao = r[29] / r[0];
    an = 0.0;
  } else {
    ao = std::max(0.0, v - r[29] / r[0] - r[8] - r[9]) * limit_x_1(r[2], 0.0, 1.0) + r[29] / r[0];
    an = r[2] == 0.0 ? limit_x_1(r[3], -1.0, 0.0) : 0.0;
  }
  double ad = 1.0 + r[67] * limit_x_1(r[10], 0.0, 1.0);

  r[68] = (r[66] - r[17]) * a1 + r[17] - (r[65] - r[17]) * a2;
  r[69] = k;
  r[70] = m;
  r[71] = o;
  r[72] = v;
  r[73] = ao;
  r[74] = tt;
  r[75] = an * (r[25] - tt) + r[25];
  r[76] = ad;
  r[77] = (r[46] - r[47]) / r[48];
  r[78] = r[46] / r[48];
  r[79] = r[46] / r[48] - (r[46] - r[47]) / r[48];
  r[80] = (r[52] + r[51] * r[0]) * ad;
  r[81] = (r[60] - r[61]) / r[62];
  r[82] = r[60] / r[62];
  r[83] = r[60] / r[62] - (r[60] - r[61]) / r[62];
  const int scaled[7] = {61, 49, 47, 53, 54, 56, 63};  // r[84] .. r[90] = r[scaled] r[0] ad
  for (int j = 0; j < 7; ++j) r[84 + j] = r[scaled[j]] * r[0] * ad;
  r[91] = (r[44] * r[0] + r[45]) * ad;
  r[92] = r[35] / r[0];
  r[93] = r[58] * r[0] * ad;
  r[94] = 10.0 * r[24];
  r[95] = (r[54] * r[0] * ad + r[56] * r[0] * ad) / 1000.0;
  r[96] = std::exp(r[33]) * r[0];
  r[97] = r[35] / r[0] / 100.0;
}

// coolmos_L3_acpe: the parameters r[31 + k] = r[21 + 2k] + s r[22 + 2k],
// k = 0 .. 4, interpolated by s = r[2] limited to 0 .. 1, which is also
// stored in r[12]; computed only in the real-parameter pass.
template <>
void acpe_case<20>(int*, char**, double* rparm, double*, double*, flags_class* flags, double) {
  if (flags->rparms != T) return;
  double* r = rparm;
  double s = r[2] < 0.0 ? 0.0 : std::min(1.0, r[2]);
  r[12] = s;
  for (int k = 0; k < 5; ++k) r[31 + k] = r[21 + 2 * k] + s * r[22 + 2 * k];
}

// spdt_boost_acpe: r[3] and r[4] are the two bias values divided by the
// switching interval delt = r[2] - r[1]; computed on every call.
template <>
void acpe_case<103>(int*, char**, double* rparm, double* bias, double*, flags_class*, double) {
  double delt = rparm[2] - rparm[1];
  check_delt(delt, "spdt_boost.ece:");
  rparm[3] = bias_value(bias, 0) / delt;
  rparm[4] = bias_value(bias, 1) / delt;
}

// spdt_buck_acpe: as spdt_boost_acpe with r[4] of the opposite sign.
template <>
void acpe_case<104>(int*, char**, double* rparm, double* bias, double*, flags_class*, double) {
  double delt = rparm[2] - rparm[1];
  check_delt(delt, "spdt_buck:");
  rparm[3] = bias_value(bias, 0) / delt;
  rparm[4] = -bias_value(bias, 1) / delt;
}
