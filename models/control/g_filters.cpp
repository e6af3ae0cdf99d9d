// Lags, the peak detector, the pole and zero pairs and the second-order
// sections. x = vr[0] is the input, y = vr[1] the output; the auxiliary
// variables hold the derivatives the state equations need.
//
//   lag_1          1/(1 + s tau)                    (r0 tau, r1 1/tau)
//   peak_detector  follows x upward with tau, holds otherwise
//   pole_2_b       1/(s^2 + 1.8 w s + w^2)          (r0 r1 = f0, r2 -w^2, r3 -1.8 w)
//   zero_2_b       s^2 + w^2                        (r0 r1 = f0, r2 -w^2)
//   filter_lp2     K w^2/(s^2 + 2 d w s + w^2)      (r3 f0, r4 K, r5 d)
//   filter_hp2     K s^2/(s^2 + 2 d w s + w^2)      (r3 f0, r4 K, r5 d)
//   filter_bp2     K B s/(s^2 + B s + w^2)          (r3 f0, r4 K, r5 B)
//   filter_bs2     K (s^2 + w^2)/(s^2 + B s + w^2)  (r4 f0, r5 K, r6 B)
#include <iostream>

#include "g_linear_rows.h"
#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"

namespace {

[[noreturn]] void halt_line(const char* text) {
  std::cout << text << '\n';
  halt_run();
}

// The message of the second-order sections, on two lines.
[[noreturn]] void halt_dc_section(const char* name) {
  std::cout << name << ".gbe: dc not implemented" << '\n';
  std::cout << "   Halting.." << '\n';
  halt_run();
}

linear_row row(block_var ddt, block_var fixed, int st) {
  linear_row r;
  r.ddt = ddt;
  r.fixed = fixed;
  r.st = st;
  return r;
}

// Second-order sections: trns rows, else start-up rows, else the initial
// guess (y and every auxiliary variable 0).
void section_passes(const char* name, flags_class* flags, double* vr, double* aux, double* stparm,
                    double* f, gbes1_class* jac, const linear_row* rows, int n, int n_aux) {
  if (flags->dc == T) halt_dc_section(name);
  if (flags->trns == T) {
    write_trns_rows(flags, vr, aux, f, jac, rows, n);
  } else if (flags->startup == T) {
    write_startup_rows(flags, vr, aux, stparm, f, jac, rows, n);
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
    for (int k = 0; k < n_aux; k++) aux[k] = 0.0;
  }
}

}  // namespace

void g_lag_1(GBE_ARGS) {
  if (flags->dc == T) halt_line("lag_1: dc not implemented. Halting...");
  if (flags->one_time_parms == T) {
    rparm[1] = 1.0 / rparm[0];
    return;
  }
  linear_row r[1] = {row(var_y, var_y, 0).add(var_x, rparm[1]).add(var_y, -rparm[1])};
  if (flags->trns == T) write_trns_rows(flags, vr, aux, f, jac, r, 1);
  if (flags->startup == T) write_startup_rows(flags, vr, aux, stparm, f, jac, r, 1);
  if (flags->init_guess == T) vr[1] = 0.0;
}

void g_peak_detector(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[1] = 1.0 / rparm[0];
    return;
  }
  if (flags->dc == T) halt_line("peak_detector: dc not implemented. Halting...");
  // Rising input: the lag; otherwise the output holds (rate and entries 0).
  const double k = vr[1] < vr[0] ? rparm[1] : 0.0;
  linear_row r[1] = {row(var_y, var_y, 0).add(var_x, k).add(var_y, -k)};
  if (flags->startup == T) {
    write_startup_rows(flags, vr, aux, stparm, f, jac, r, 1);
  } else if (flags->trns == T) {
    write_trns_rows(flags, vr, aux, f, jac, r, 1);
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  }
}

void g_pole_2_b(GBE_ARGS) {
  // The coefficients are derived at the first transient point only; until
  // then r2 and r3 hold the instance's parameter values.
  if (flags->trns_first == T) {
    const double w = 2.0 * math_cnst->pi * rparm[0] * rparm[1];
    rparm[2] = -w * w;
    rparm[3] = -1.8 * w;
    return;
  }
  if (flags->dc == T) halt_line("pole_2_b: dc not implemented. Halting...");
  const linear_row r[2] = {
      row(aux_var(0), aux_var(0), 1).add(var_x, 1.0).add(var_y, rparm[2]).add(aux_var(0), rparm[3]),
      row(var_y, var_y, 0).add(aux_var(0), 1.0)};
  if (flags->startup == T) {
    write_startup_rows(flags, vr, aux, stparm, f, jac, r, 2);
  } else if (flags->trns == T) {
    write_trns_rows(flags, vr, aux, f, jac, r, 2);
  } else if (flags->init_guess == T) {
    vr[1] = igparm[0];
  }
}

void g_zero_2_b(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double w = 2.0 * math_cnst->pi * rparm[1] * rparm[0];
    rparm[2] = -w * w;
  }
  if (flags->dc == T) halt_line("zero_2_b: dc not implemented. Halting...");
  // x'' = y - w^2 x: the start-up pass fixes y and x', not x.
  const linear_row r[2] = {row(aux_var(0), var_y, 0).add(var_x, rparm[2]).add(var_y, 1.0),
                           row(var_x, aux_var(0), 1).add(aux_var(0), 1.0)};
  if (flags->startup == T) {
    write_startup_rows(flags, vr, aux, stparm, f, jac, r, 2);
  } else if (flags->trns == T) {
    write_trns_rows(flags, vr, aux, f, jac, r, 2);
  } else if (flags->init_guess == T) {
    vr[1] = igparm[0];
  }
}

void g_filter_lp2(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double w = math_cnst->two_pi * rparm[3];
    rparm[0] = rparm[4] * w * w;
    rparm[1] = w * w;
    rparm[2] = 2.0 * rparm[5] * w;
  }
  const linear_row r[2] = {row(var_y, var_y, 0).add(aux_var(0), 1.0),
                           row(aux_var(0), aux_var(0), 1)
                               .add(var_x, rparm[0])
                               .add(var_y, -rparm[1])
                               .add(aux_var(0), -rparm[2])};
  section_passes("filter_lp2", flags, vr, aux, stparm, f, jac, r, 2, 1);
}

void g_filter_hp2(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double w = math_cnst->two_pi * rparm[3];
    rparm[0] = rparm[4];
    rparm[1] = w * w;
    rparm[2] = 2.0 * rparm[5] * w;
  }
  const linear_row r[4] = {row(var_y, var_y, 2).add(aux_var(2), 1.0),
                           row(var_x, var_x, 0).add(aux_var(0), 1.0),
                           row(aux_var(0), aux_var(0), 1).add(aux_var(1), 1.0),
                           row(aux_var(2), aux_var(2), 3)
                               .add(aux_var(1), rparm[0])
                               .add(var_y, -rparm[1])
                               .add(aux_var(2), -rparm[2])};
  section_passes("filter_hp2", flags, vr, aux, stparm, f, jac, r, 4, 3);
}

void g_filter_bp2(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double w = math_cnst->two_pi * rparm[3];
    rparm[0] = rparm[4] * rparm[5];
    rparm[1] = w * w;
    rparm[2] = rparm[5];
  }
  const linear_row r[3] = {row(var_y, var_y, 1).add(aux_var(1), 1.0),
                           row(var_x, var_x, 0).add(aux_var(0), 1.0),
                           row(aux_var(1), aux_var(1), 2)
                               .add(aux_var(0), rparm[0])
                               .add(var_y, -rparm[1])
                               .add(aux_var(1), -rparm[2])};
  section_passes("filter_bp2", flags, vr, aux, stparm, f, jac, r, 3, 2);
}

void g_filter_bs2(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    const double w = math_cnst->two_pi * rparm[4];
    rparm[0] = rparm[5] * w * w;
    rparm[1] = rparm[5];
    rparm[2] = w * w;
    rparm[3] = rparm[6];
  }
  const linear_row r[4] = {row(var_y, var_y, 2).add(aux_var(2), 1.0),
                           row(var_x, var_x, 0).add(aux_var(0), 1.0),
                           row(aux_var(0), aux_var(0), 1).add(aux_var(1), 1.0),
                           row(aux_var(2), aux_var(2), 3)
                               .add(var_x, rparm[0])
                               .add(aux_var(1), rparm[1])
                               .add(var_y, -rparm[2])
                               .add(aux_var(2), -rparm[3])};
  section_passes("filter_bs2", flags, vr, aux, stparm, f, jac, r, 4, 3);
}
