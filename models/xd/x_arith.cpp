// Memoryless explicit blocks: sums, products, scaling, unit conversion,
// constants, the quotient div_2, rounding, selection, limiting and the
// threshold logic blocks.
//
// Inputs x0, x1, ... are vr[0], vr[1], ...; the output y is the last
// variable (mux: x0, x1, s, y); r0, r1, ... are rparm[0], rparm[1], ....
// Each block has one h function, fh[0] = y - E, with its row of the
// derivative record; the initial guess and the serial evaluation write
// y = E unless a block says otherwise. Slots after the user's parameters
// are derived in the one-time pass.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// y = k x0 (scaling and unit conversion): the input keeps its value in the
// initial guess.
void x_scale(flags_class* flags, double* vr, double* fh, xbes1_class* jac, double k) {
  x_output_row(flags, vr, fh, jac, 1, k * vr[0], {{0, -k}});
}

// The largest (or smallest) of the first n inputs; the output follows them.
void x_select(flags_class* flags, double* vr, double* fh, xbes1_class* jac, int n, bool largest) {
  double e = vr[0];
  for (int k = 1; k < n; k++) e = largest ? std::max(e, vr[k]) : std::min(e, vr[k]);
  x_output_row(flags, vr, fh, jac, n, e, {});
}

// A logic block over n inputs: r0 is the high level (x_high), which must be
// at least 1; r1 = r0/2 is the threshold, an input above it is high.
void x_logic(const char* name, logic_gate g, int n, double* rparm, double* vr, double* fh,
             xbes1_class* jac, flags_class* flags) {
  if (flags->one_time_parms == T) {
    if (rparm[0] < 1.0) {
      std::cout << name << ".xbe: x_high=" << rparm[0] << " is not allowed." << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    rparm[1] = 0.5 * rparm[0];
    return;
  }
  x_output_row(flags, vr, fh, jac, n, logic_level(g, vr, n, rparm), {});
}

[[noreturn]] void div_2_too_small(double x1) {
  std::cout << "div_2.xbe: x2 is too small. x2=" << x1 << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

void x_sum_2(XBE_ARGS) {
  const double* r = rparm;
  const double e = r[0] * vr[0] + r[1] * vr[1];
  x_output_row(flags, vr, fh, jac, 0, 2, e, x_mode_guess(flags, e), {{0, -r[0]}, {1, -r[1]}});
}

void x_sum_3(XBE_ARGS) {
  const double* r = rparm;
  x_output_row(flags, vr, fh, jac, 3, r[0] * vr[0] + r[1] * vr[1] + r[2] * vr[2],
               {{0, -r[0]}, {1, -r[1]}, {2, -r[2]}});
}

void x_mult_2(XBE_ARGS) {
  const double k = rparm[0];
  const double e = k * vr[0] * vr[1];
  x_output_row(flags, vr, fh, jac, 0, 2, e, x_mode_guess(flags, e),
               {{0, -k * vr[1]}, {1, -k * vr[0]}});
}

void x_mult_2a(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[1], 1e-10, "mult_2a.xbe: a2 is too small. a2=", "  halting...");
    rparm[2] = rparm[0] / rparm[1];
    return;
  }
  const double k = rparm[2];
  x_output_row(flags, vr, fh, jac, 2, k * vr[0] * vr[1], {{0, -k * vr[1]}, {1, -k * vr[0]}});
}

void x_mult_3a(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[1], 1e-10, "mult_3a.xbe: a2 is too small. a2=", "  halting...");
    rparm[2] = rparm[0] / rparm[1];
    return;
  }
  const double k = rparm[2];
  x_output_row(flags, vr, fh, jac, 3, k * vr[0] * vr[1] * vr[2],
               {{0, -k * vr[1] * vr[2]}, {1, -k * vr[0] * vr[2]}, {2, -k * vr[0] * vr[1]}});
}

void x_multscl(XBE_ARGS) {
  const double k = rparm[0];
  x_output_row(flags, vr, fh, jac, 0, 1, k * vr[0], x_mode_guess(flags, k * vr[0]), {{0, -k}});
}

void x_divscl(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[0], 1e-20, "divscl: k is too small. k=", "  Halting..");
    rparm[1] = 1.0 / rparm[0];
    return;
  }
  x_scale(flags, vr, fh, jac, rparm[1]);
}

void x_deg_to_rad(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[0] = math_cnst->pi / 180.0;
    return;
  }
  x_scale(flags, vr, fh, jac, rparm[0]);
}

void x_rad_to_deg(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[0] = 180.0 / math_cnst->pi;
    return;
  }
  x_scale(flags, vr, fh, jac, rparm[0]);
}

void x_const(XBE_ARGS) {
  x_output_row(flags, vr, fh, jac, 0, rparm[0] * rparm[1], {});
}

void x_const_pi_1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[1], 1e-10, "const_pi_1.xbe: a2 is too small. a2=", "  halting...");
    rparm[2] = rparm[0] / rparm[1] * math_cnst->pi;
    return;
  }
  x_output_row(flags, vr, fh, jac, 0, rparm[2], {});
}

void x_linear_1(XBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    check_not_small(r[1], 1e-10, "linear_1.xbe: a2 is too small. a2=", "  halting...");
    check_not_small(r[3], 1e-10, "linear_1.xbe: b2 is too small. b2=", "  halting...");
    check_not_small(r[5], 1e-10, "linear_1.xbe: c2 is too small. c2=", "  halting...");
    check_not_small(r[0] / r[1], 1e-10, "linear_1.xbe: a is too small. a=", "  halting...");
    r[6] = r[0] / r[1];
    r[7] = r[2] / r[3];
    r[8] = r[4] / r[5];
    return;
  }
  const double a = r[6], b = r[7], c = r[8];
  const double y = (b / a) * vr[0] + c / a;
  if (x_alg_pass(flags)) {
    // a y = b x0 + c, kept in that form rather than divided through.
    if (flags->function == T) fh[0] = a * vr[1] - b * vr[0] - c;
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -b;
      jac->dfdvr[0][1] = a;
    }
  } else if (flags->init_guess == T || x_serial_pass(flags)) {
    vr[1] = y;
  }
}

void x_gtox(XBE_ARGS) {
  x_output_row(flags, vr, fh, jac, 0, rparm[0] * gvr[0], {});
}

void x_abs(XBE_ARGS) {
  x_output_row(flags, vr, fh, jac, 1, std::fabs(vr[0]), {{0, vr[0] >= 0.0 ? -1.0 : 1.0}});
}

void x_floor(XBE_ARGS) {
  x_output_row(flags, vr, fh, jac, 1, std::floor(vr[0]), {});
}

void x_ceil(XBE_ARGS) {
  x_output_row(flags, vr, fh, jac, 1, std::ceil(vr[0]), {});
}

void x_int_nearest(XBE_ARGS) {
  // Halves round away from zero; the truncation stays in floating point, so
  // values beyond the int range keep their rounded value.
  const double x = vr[0];
  x_output_row(flags, vr, fh, jac, 1, std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5), {});
}

void x_max_2(XBE_ARGS) {
  x_select(flags, vr, fh, jac, 2, true);
}
void x_max_3(XBE_ARGS) {
  x_select(flags, vr, fh, jac, 3, true);
}
void x_max_4(XBE_ARGS) {
  x_select(flags, vr, fh, jac, 4, true);
}
void x_min_2(XBE_ARGS) {
  x_select(flags, vr, fh, jac, 2, false);
}
void x_min_3(XBE_ARGS) {
  x_select(flags, vr, fh, jac, 3, false);
}
void x_min_4(XBE_ARGS) {
  x_select(flags, vr, fh, jac, 4, false);
}

void x_lmtr(XBE_ARGS) {
  // r0 lower, r1 upper limit; the upper test comes first.
  const double x = vr[0], lo = rparm[0], hi = rparm[1];
  if (x >= hi)
    x_output_row(flags, vr, fh, jac, 1, hi, {{0, 0.0}});
  else if (x <= lo)
    x_output_row(flags, vr, fh, jac, 1, lo, {{0, 0.0}});
  else
    x_output_row(flags, vr, fh, jac, 1, x, {{0, -1.0}});
}

void x_mux(XBE_ARGS) {
  // The selector s is vr[2], the output vr[3].
  x_output_row(flags, vr, fh, jac, 3, vr[2] < rparm[0] ? vr[0] : vr[1], {});
}

// The analyses fold the first variable into [r0, r1] after each step (the
// template carries limit_modulo); the block only supplies r1.
void x_modulo_twopi(XBE_ARGS) {
  if (flags->one_time_parms == T) rparm[1] = math_cnst->two_pi;
}

void x_div_2(XBE_ARGS) {
  // r0 is the guard band of the divisor: the initial guess refuses a divisor
  // inside it, the matrix pass divides by +r0 there.
  const double band = rparm[0];
  if (flags->init_guess == T) {
    if (std::fabs(vr[1]) < band) div_2_too_small(vr[1]);
    vr[2] = vr[0] / vr[1];
  } else if (flags->x_matrix != 0) {
    if (flags->matrix_alg == 0) return;
    if (std::fabs(vr[1]) <= band) vr[1] = band;
    const double d = vr[1];
    if (flags->function == T) fh[0] = vr[2] - vr[0] / d;
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -1.0 / d;
      jac->dfdvr[0][1] = vr[0] / (d * d);
      jac->dfdvr[0][2] = 1.0;
    }
  } else if (flags->evaluate != 0) {
    if (std::fabs(vr[1]) < 1e-10) div_2_too_small(vr[1]);
    vr[2] = vr[0] / vr[1];
  }
}

void x_and_2(XBE_ARGS) {
  x_logic("and_2", logic_gate::and_gate, 2, rparm, vr, fh, jac, flags);
}
void x_nand_2(XBE_ARGS) {
  x_logic("nand_2", logic_gate::nand_gate, 2, rparm, vr, fh, jac, flags);
}
void x_nor_2(XBE_ARGS) {
  x_logic("nor_2", logic_gate::nor_gate, 2, rparm, vr, fh, jac, flags);
}
void x_not(XBE_ARGS) {
  x_logic("not", logic_gate::nor_gate, 1, rparm, vr, fh, jac, flags);
}
void x_or_2(XBE_ARGS) {
  x_logic("or_2", logic_gate::or_gate, 2, rparm, vr, fh, jac, flags);
}
void x_xor_2(XBE_ARGS) {
  x_logic("xor_2", logic_gate::xor_gate, 2, rparm, vr, fh, jac, flags);
}
