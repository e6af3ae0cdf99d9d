// Memoryless control blocks: sums, products, scaling, unit conversion,
// constants, polynomials and the reciprocal.
//
// Inputs x0, x1, ... are vr[0], vr[1], ...; the output y is the last main
// variable; r0, r1, ... are rparm[0], rparm[1], .... One function,
// f[0] = y - E (linear_1: a y - b x0 - c), with its Jacobian row; the
// initial guess writes y = E unless a block says otherwise. Slots after the
// user's parameters are derived in the one-time pass.
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"

namespace {

// y = k x0 with the input's initial value reset to 0 first (the conversion
// and scaling blocks).
void scale_zeroing_input(flags_class* flags, double* vr, double* f, gbes1_class* jac, double k) {
  if (!analysis_pass(flags) && flags->init_guess == T) vr[0] = 0.0;
  output_row(flags, vr, f, jac, 1, k * vr[0], {{0, -k}});
}

}  // namespace

void g_sum_2(GBE_ARGS) {
  const double* r = rparm;
  output_row(flags, vr, f, jac, 2, r[0] * vr[0] + r[1] * vr[1], {{0, -r[0]}, {1, -r[1]}});
}

void g_sum_3(GBE_ARGS) {
  const double* r = rparm;
  output_row(flags, vr, f, jac, 3, r[0] * vr[0] + r[1] * vr[1] + r[2] * vr[2],
             {{0, -r[0]}, {1, -r[1]}, {2, -r[2]}});
}

void g_sum_5(GBE_ARGS) {
  const double* r = rparm;
  double e = 0.0;
  for (int k = 0; k < 5; k++) e += r[k] * vr[k];
  output_row(flags, vr, f, jac, 5, e, {{0, -r[0]}, {1, -r[1]}, {2, -r[2]}, {3, -r[3]}, {4, -r[4]}});
}

void g_mult_2(GBE_ARGS) {
  const double k = rparm[0];
  output_row(flags, vr, f, jac, 2, k * vr[0] * vr[1], {{0, -k * vr[1]}, {1, -k * vr[0]}});
}

void g_mult_2a(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[1], 1e-10, "mult_2a.gbe: a2 is too small. a2=", "  halting...");
    rparm[2] = rparm[0] / rparm[1];
  }
  const double k = rparm[2];
  output_row(flags, vr, f, jac, 2, k * vr[0] * vr[1], {{0, -k * vr[1]}, {1, -k * vr[0]}});
}

void g_mult_3a(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[1], 1e-10, "mult_3a.gbe: a2 is too small. a2=", "  halting...");
    rparm[2] = rparm[0] / rparm[1];
  }
  const double k = rparm[2];
  output_row(flags, vr, f, jac, 3, k * vr[0] * vr[1] * vr[2],
             {{0, -k * vr[1] * vr[2]}, {1, -k * vr[0] * vr[2]}, {2, -k * vr[0] * vr[1]}});
}

void g_multscl(GBE_ARGS) {
  scale_zeroing_input(flags, vr, f, jac, rparm[0]);
}

void g_divscl(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[0], 1e-20, "divscl: a is too small. a=", "  Halting..");
    rparm[1] = 1.0 / rparm[0];
  }
  output_row(flags, vr, f, jac, 1, rparm[1] * vr[0], {{0, -rparm[1]}});
}

void g_deg_to_rad(GBE_ARGS) {
  if (flags->one_time_parms == T) rparm[0] = math_cnst->pi / 180.0;
  scale_zeroing_input(flags, vr, f, jac, rparm[0]);
}

void g_rad_to_deg(GBE_ARGS) {
  if (flags->one_time_parms == T) rparm[0] = 180.0 / math_cnst->pi;
  scale_zeroing_input(flags, vr, f, jac, rparm[0]);
}

void g_const(GBE_ARGS) {
  output_row(flags, vr, f, jac, 0, rparm[0] * rparm[1], {});
}

void g_const_1(GBE_ARGS) {
  // The residual holds the constant; the initial guess starts from 0.
  if (analysis_pass(flags))
    output_row(flags, vr, f, jac, 0, 0.5 * rparm[0], {});
  else if (flags->init_guess == T)
    vr[0] = 0.0;
}

void g_const_pi_1(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_not_small(rparm[1], 1e-10, "const_pi_1.gbe: a2 is too small. a2=", "  halting...");
    rparm[2] = rparm[0] / rparm[1] * math_cnst->pi;
  }
  output_row(flags, vr, f, jac, 0, rparm[2], {});
}

void g_calculator_1(GBE_ARGS) {
  const double* r = rparm;
  if (flags->one_time_parms == T)
    rparm[12] =
        r[0] * r[1] * r[2] / (r[3] * r[4] * r[5]) + r[6] * r[7] * r[8] / (r[9] * r[10] * r[11]);
  output_row(flags, vr, f, jac, 0, rparm[12], {});
}

void g_calculator_2(GBE_ARGS) {
  const double* r = rparm;
  if (flags->one_time_parms == T) rparm[4] = r[0] * std::sqrt(r[2]) / (r[1] * std::sqrt(r[3]));
  output_row(flags, vr, f, jac, 0, rparm[4], {});
}

void g_linear_1(GBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    check_not_small(r[1], 1e-10, "linear_1.gbe: a2 is too small. a2=", "  halting...");
    check_not_small(r[3], 1e-10, "linear_1.gbe: b2 is too small. b2=", "  halting...");
    check_not_small(r[5], 1e-10, "linear_1.gbe: c2 is too small. c2=", "  halting...");
    check_not_small(r[0] / r[1], 1e-10, "linear_1.gbe: a is too small. a=", "  halting...");
    r[6] = r[0] / r[1];
    r[7] = r[2] / r[3];
    r[8] = r[4] / r[5];
  }
  const double a = r[6], b = r[7], c = r[8];
  // a y = b x0 + c, kept in that form rather than divided through.
  if (analysis_pass(flags)) {
    if (flags->function == T) f[0] = a * vr[1] - b * vr[0] - c;
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -b;
      jac->dfdvr[0][1] = a;
    }
  } else if (flags->init_guess == T) {
    vr[1] = (b / a) * vr[0] + c / a;
  }
}

void g_poly_4(GBE_ARGS) {
  const double* r = rparm;
  const double x = vr[0];
  const double e = r[0] + x * (r[1] + x * (r[2] + x * (r[3] + x * r[4])));
  const double de = r[1] + x * (2.0 * r[2] + x * (3.0 * r[3] + x * 4.0 * r[4]));
  output_row(flags, vr, f, jac, 1, e, {{0, -de}});
}

void g_reciprocal(GBE_ARGS) {
  const double* r = rparm;
  if (flags->one_time_parms == T) rparm[6] = r[0] * r[1] * r[4] / (r[2] * r[3]);
  const double k = rparm[6], band = rparm[5];
  if (analysis_pass(flags)) {
    // Inside the guard band the divisor is held at +-r5 (x0 = 0 takes -r5).
    const bool outside = std::fabs(vr[0]) > band;
    const double x = outside ? vr[0] : (vr[0] > 0.0 ? band : -band);
    output_row(flags, vr, f, jac, 1, k / x, {{0, outside ? k / (x * x) : 0.0}});
  } else if (flags->init_guess == T) {
    if (std::fabs(vr[0]) <= 1e-15) vr[0] = 1.0;
    vr[1] = k / vr[0];
  }
}

void g_xtog(GBE_ARGS) {
  output_row(flags, vr, f, jac, 0, rparm[0] * xvr[0], {});
}
