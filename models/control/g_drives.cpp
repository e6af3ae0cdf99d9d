// Drive control blocks: the chain of a direct torque controller (dtc_2 to
// two axes, dtc_1 stator flux and torque, dtc_4 flux magnitude and sector,
// dtc_3 the switching table), the phase functions of a brushless DC machine,
// the conduction logic of a switched-reluctance machine, a voltage-to-
// frequency profile and the phase detector of a three-phase PLL.
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "model_helpers.h"

namespace {

// Each block serves one pass per call, picked by flags: matrix passes write residuals to f and
// partial derivatives to jac->dfdvr, and the initial guess seeds outputs in vr. g_dtc_2,
// g_srm_logic and g_vtof1 derive coefficients into rparm in the one-time pass, which must run
// before their other passes. The switching table is filled once and then shared by all calls of
// g_dtc_3. Apart from g_vtof1, the blocks halt the run on a dc pass.
[[noreturn]] void dc_halt(const char* text) {
  std::cout << text << '\n';
  halt_run();
}

// dtc_3: [flux index][torque index + 1][sector - 1] -> switch states a, b, c.
int dtc3_table[2][3][6][3];
bool dtc3_filled = false;

void fill_dtc3_table() {
  // The middle row of each flux index, for torque index 0, holds only 000 and 111, so all three
  // switch states agree.
  static const char* const rows[2][3][6] = {{{"001", "101", "100", "110", "010", "011"},
                                             {"000", "111", "000", "111", "000", "111"},
                                             {"010", "011", "001", "101", "100", "110"}},
                                            {{"101", "100", "110", "010", "011", "001"},
                                             {"111", "000", "111", "000", "111", "000"},
                                             {"110", "010", "011", "001", "101", "100"}}};
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++)
      for (int s = 0; s < 6; s++)
        for (int k = 0; k < 3; k++) dtc3_table[i][j][s][k] = rows[i][j][s][k] - '0';
  dtc3_filled = true;
}

}  // namespace

void g_dtc_1(GBE_ARGS) {
  if (flags->dc == T) dc_halt("dtc_1: DC not implemented. Halting..");
  const double r = rparm[0], c = iparm[0] * 0.33333;
  if (state_or_start(flags)) {
    const bool trns = flags->trns == T;
    if (flags->function == T) {
      // In a transient pass this is the right side of a state equation; otherwise the row pins
      // vr[0] to zero.
      f[0] = trns ? vr[1] - r * vr[2] : vr[0];
      f[1] = trns ? vr[4] - r * vr[5] : vr[3];
      f[2] = vr[6] - c * (vr[0] * vr[5] - vr[2] * vr[3]);
    }
    if (flags->jacobian == T) {
      double** d = jac->dfdvr;
      // Zeros are written too, so an entry from the start-up form cannot linger in the transient
      // form.
      d[0][0] = trns ? 0.0 : 1.0;
      d[0][1] = trns ? 1.0 : 0.0;
      d[0][2] = trns ? -r : 0.0;
      d[1][3] = trns ? 0.0 : 1.0;
      d[1][4] = trns ? 1.0 : 0.0;
      d[1][5] = trns ? -r : 0.0;
      d[2][0] = -c * vr[5];
      d[2][2] = c * vr[3];
      d[2][3] = c * vr[2];
      d[2][5] = -c * vr[0];
      d[2][6] = 1.0;
    }
  } else if (flags->init_guess == T) {
    // With vr[0] and vr[3] both zero, the entries d[2][2] and d[2][5] would vanish.
    vr[0] = 0.001;
    vr[3] = 0.001;
    vr[6] = 0.0;
  }
}

void g_dtc_2(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[1] = 0.5 * rparm[0];
    rparm[2] = 0.866025404 * rparm[0];
    return;
  }
  if (flags->dc == T) dc_halt("dtc_2: dc not implemented. Halting...");
  // A common offset on the three inputs cancels in both axes. With rparm[0] = 2/3, inputs 1, -0.5,
  // -0.5 give alpha = 1 and beta = 0.
  const double alpha = rparm[1] * (2.0 * vr[0] - vr[1] - vr[2]);
  const double beta = rparm[2] * (vr[1] - vr[2]);
  if (state_or_start(flags)) {
    if (flags->function == T) {
      f[0] = vr[3] - alpha;
      f[1] = vr[4] - beta;
    }
    if (flags->jacobian == T) {
      double** d = jac->dfdvr;
      d[0][0] = -2.0 * rparm[1];
      d[0][1] = rparm[1];
      d[0][2] = rparm[1];
      d[0][3] = 1.0;
      d[1][1] = -rparm[2];
      d[1][2] = rparm[2];
      d[1][4] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[3] = alpha;
    vr[4] = beta;
  }
}

void g_dtc_3(GBE_ARGS) {
  if (flags->one_time_parms == T && !dtc3_filled) fill_dtc3_table();
  if (flags->dc == T) dc_halt("dtc_3: DC not implemented. Halting..");
  if (!state_or_start(flags) && flags->init_guess != T) return;
  const int i_f = round_1(vr[3]), i_t = round_1(vr[4]);
  int sector = round_1(vr[5]);
  if (i_f != 0 && i_f != 1) {
    std::cout << "dtc_3: i_f0 is out of range. i_f0=" << i_f << ", f0=" << vr[3] << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  if (i_t < -1 || i_t > 1) {
    std::cout << "dtc_3: i_t0 is out of range. i_t0=" << i_t << ", t0=" << vr[4] << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  // Unlike the flux and torque indices, an out-of-range sector is clamped rather than halting, so
  // 0 reads as sector 1.
  if (sector < 1) sector = 1;
  if (sector > 6) sector = 6;
  if (!dtc3_filled) fill_dtc3_table();  // a table read before any one-time pass
  // The shifts map torque -1..1 to 0..2 and sector 1..6 to 0..5; the checks above keep the lookup
  // in bounds. Flux 1, torque 1, sector 1 reads 110.
  const int* s = dtc3_table[i_f][i_t + 1][sector - 1];
  for (int j = 0; j < 3; j++) {
    if (flags->init_guess == T) {
      vr[j] = s[j];
      continue;
    }
    // The output jumps between table entries, so the inputs act only through the residual and get
    // no Jacobian entry.
    if (flags->function == T) f[j] = vr[j] - s[j];
    if (flags->jacobian == T) jac->dfdvr[j][j] = 1.0;
  }
}

void g_dtc_4(GBE_ARGS) {
  if (flags->dc == T) dc_halt("dtc_4: dc not implemented. Halting...");
  if (state_or_start(flags)) {
    // The floor keeps the divisions below defined at the origin, where c = s = 0 selects sector 2.
    const double m = std::fmax(1e-9, std::sqrt(vr[0] * vr[0] + vr[1] * vr[1]));
    const double c = vr[0] / m, s = vr[1] / m;
    int sector;
    // Sectors are 60 degrees wide and sector 1 is centred on the positive vr[0] axis. The cosine
    // tests claim sectors 1 and 4 first, so signs suffice for the rest: c = -0.5 with s = -0.866
    // gives sector 5.
    if (c >= 0.866025404)
      sector = 1;
    else if (c <= -0.866025404)
      sector = 4;
    else if (c >= 0.0)
      sector = s >= 0.0 ? 2 : 6;
    else
      sector = s >= 0.0 ? 3 : 5;
    if (flags->function == T) {
      f[0] = vr[2] - m;
      f[1] = vr[3] - sector;
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -vr[0] / m;
      jac->dfdvr[0][1] = -vr[1] / m;
      jac->dfdvr[0][2] = 1.0;
      jac->dfdvr[1][3] = 1.0;
    }
  }
  if (flags->init_guess == T) {
    vr[2] = std::sqrt(vr[0] * vr[0] + vr[1] * vr[1]);
    vr[3] = 1.0;
  }
}

void g_bldc_trz(GBE_ARGS) {
  if (flags->dc == T) dc_halt("bldc_trz: DC not implemented. Halting...");
  if (!state_or_start(flags) && flags->init_guess != T) return;
  const bldc_phases p = bldc_trz_values(vr[0], math_cnst->pi_by_6, math_cnst->two_pi);
  const double v[3] = {p.a, p.b, p.c};
  for (int j = 0; j < 3; j++) {
    if (flags->init_guess == T) {
      vr[1 + j] = v[j];
      continue;
    }
    if (flags->function == T) f[j] = vr[1 + j] - v[j];
    if (flags->jacobian == T) jac->dfdvr[j][1 + j] = 1.0;
  }
}

void g_srm_logic(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double pi = math_cnst->pi, n0 = iparm[0], n1 = iparm[1];
    rparm[2] = rparm[1] * pi / 180.0;
    rparm[4] = 2.0 * pi / n1;
    // Taking the larger pitch minus the smaller keeps gap from going negative. Counts 6 and 4 give
    // 90 - 60 = 30 degrees; with rparm[0] = 0 and rparm[1] = 5, the output is on from 5 to 35
    // degrees.
    const double gap = n1 < n0 ? 2.0 * pi / n1 - 2.0 * pi / n0 : 2.0 * pi / n0 - 2.0 * pi / n1;
    rparm[3] = gap + rparm[0] * pi / 180.0 + rparm[2];
    return;
  }
  if (flags->dc == T) dc_halt("srm_logic: dc not implemented. Halting...");
  if (state_or_start(flags)) {
    const double th = std::fmod(vr[0], rparm[4]);
    // The window is open below and closed above: at exactly rparm[2] the output is still 0, at
    // rparm[3] still 1.
    const double g = th > rparm[2] && th <= rparm[3] ? 1.0 : 0.0;
    if (flags->function == T) f[0] = vr[1] - g;
    if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
  }
  if (flags->init_guess == T) vr[1] = 0.0;
}

void g_vtof1(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double two_pi = math_cnst->two_pi;
    rparm[5] = two_pi * rparm[2];
    rparm[6] = two_pi * rparm[3];
    // The two input limits must differ. Limits 1 and 5 with frequencies 10 and 50 give a slope of
    // 2 pi * 10, so an input of 3 yields 2 pi * 30.
    rparm[4] = two_pi * (rparm[3] - rparm[2]) / (rparm[1] - rparm[0]);
  }
  const double u = vr[0], u_low = rparm[0], u_high = rparm[1];
  const double w = u >= u_high  ? rparm[6]
                   : u <= u_low ? rparm[5]
                                : rparm[5] + rparm[4] * (u - u_low);
  if (analysis_pass(flags)) {
    if (flags->function == T) f[0] = vr[1] - w;
    if (flags->jacobian == T) {
      jac->dfdvr[0][1] = 1.0;
      // The slope is zero on the flat parts, limits included, and writing it there clears a value
      // left from the ramp.
      jac->dfdvr[0][0] = u > u_low && u < u_high ? -rparm[4] : 0.0;
    }
  } else if (flags->init_guess == T) {
    vr[1] = w;
  }
}

void g_pll_1a(GBE_ARGS) {
  if (flags->dc == T) dc_halt("pll_1a: dc not implemented. Halting...");
  const double q = 0.57735027;
  if (state_or_start(flags)) {
    // Solved for the output, vr[3] = q * vr[5] * (vr[1] - vr[2]) - vr[4] * vr[0]. For balanced
    // inputs cos(a), cos(a - 120), cos(a + 120) with vr[4] = sin(b) and vr[5] = cos(b), this is
    // sin(a - b), zero when the angles match.
    if (flags->function == T) f[0] = vr[4] * vr[0] + vr[3] + q * vr[5] * (vr[2] - vr[1]);
    if (flags->jacobian == T) {
      double* d = jac->dfdvr[0];
      d[0] = vr[4];
      d[1] = -q * vr[5];
      d[2] = q * vr[5];
      d[3] = 1.0;
      d[4] = vr[0];
      d[5] = q * (vr[2] - vr[1]);
    }
  } else if (flags->init_guess == T) {
    vr[3] = 0.0;
  }
}
