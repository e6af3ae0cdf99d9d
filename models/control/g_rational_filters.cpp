// Continuous filters given by numerator and denominator coefficients in the
// normalised frequency s/wc, wc = 2 pi fc:
//
//   n >= 1: H = (a0 + a1 (s/wc) + ... + am (s/wc)^m) / (b0 + ... + bn (s/wc)^n)
//   n = 0:  y = sum a_k wc^(m-k) d^k x/dt^k
//
// One routine serves every degree pair. Auxiliary variables: x^(1) .. x^(m),
// then y^(1) .. y^(n-1). rparm: a0..am, b0..bn, the derived c_a0..c_am and
// c_b0..c_b(n-1), then fc (n = 0: a0..am, c_a0..c_am, fc). stparm: x^(0) ..
// x^(m-1), then y^(0) .. y^(n-1) (n = 0: y).
#include <iostream>

#include "g_linear_rows.h"
#include "gbe_models.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "rational_coefs.h"

namespace {

// x^(k) and y^(k) among the block's variables.
block_var x_der(int k) {
  return k == 0 ? var_x : aux_var(k - 1);
}
block_var y_der(int m, int k) {
  return k == 0 ? var_y : aux_var(m + k - 1);
}

[[noreturn]] void halt_two_lines(const char* name, const char* text, char coef, int index) {
  std::cout << name << ".gbe: " << text;
  if (coef != 0) std::cout << coef << index << " = 0 ?!";
  std::cout << '\n' << "   Halting.." << '\n';
  halt_run();
}

void rational_filter(const char* name, int m, int n, double* rparm, double* stparm, double* vr,
                     double* aux, double* f, gbes1_class* jac, flags_class* flags,
                     const math_cnst_class* math_cnst) {
  const int i_ca = n >= 1 ? m + n + 2 : m + 1;  // first derived numerator slot
  const int i_cb = 2 * m + n + 3;               // first derived denominator slot (n >= 1)
  const int i_fc = n >= 1 ? 2 * m + 2 * n + 3 : 2 * m + 2;

  if (flags->one_time_parms == T) {
    const double lead = n >= 1 ? rparm[m + 1 + n] : rparm[m];
    if (lead == 0.0) halt_two_lines(name, "", n >= 1 ? 'b' : 'a', n >= 1 ? n : m);
    const double wc = math_cnst->two_pi * rparm[i_fc];
    const int top = n >= 1 ? n : m;  // c_ak = a_k wc^(top - k) (/ bn)
    const double scale = n >= 1 ? 1.0 / lead : 1.0;
    // A numerator degree above the denominator's never occurs in the
    // library (m <= n for n >= 1).
    scaled_coefs(rparm, m + 1, top, wc, scale, rparm + i_ca);
    scaled_coefs(rparm + m + 1, n, n, wc, scale, rparm + i_cb);
  }
  if (flags->dc == T) halt_two_lines(name, "dc not implemented", 0, 0);

  // The rows: output chain, input chain, main equation.
  linear_row rows[linear_row::m_terms];
  int j = 0;
  for (int k = 0; k + 1 < n; k++, j++) {
    rows[j].add(aux_var(m + k), 1.0);
    rows[j].ddt = rows[j].fixed = y_der(m, k);
    rows[j].st = m + k;
  }
  for (int k = 0; k < m; k++, j++) {
    rows[j].add(aux_var(k), 1.0);
    rows[j].ddt = rows[j].fixed = x_der(k);
    rows[j].st = k;
  }
  linear_row& main = rows[j++];
  for (int k = 0; k <= m; k++) main.add(x_der(k), rparm[i_ca + k]);
  if (n >= 1) {
    for (int k = 0; k < n; k++) main.add(y_der(m, k), -rparm[i_cb + k]);
    main.ddt = main.fixed = y_der(m, n - 1);
    main.st = m + n - 1;
  } else {
    main.add(var_y, -1.0);  // algebraic: y = sum c_ak x^(k)
    main.ddt = main.fixed = var_y;
    main.st = m;
  }

  if (flags->trns == T || flags->ssw == T) {
    write_trns_rows(flags, vr, aux, f, jac, rows, j);
  } else if (flags->startup == T) {
    write_startup_rows(flags, vr, aux, stparm, f, jac, rows, j);
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
    const int n_aux = n >= 1 ? m + n - 1 : m;
    for (int k = 0; k < n_aux; k++) aux[k] = 0.0;
  }
}

}  // namespace

#define RATIONAL_FILTER(name, m, n)                                                 \
  void g_##name(GBE_ARGS) {                                                         \
    rational_filter(#name, m, n, rparm, stparm, vr, aux, f, jac, flags, math_cnst); \
  }

RATIONAL_FILTER(filter_z0_p1, 0, 1)
RATIONAL_FILTER(filter_z0_p2, 0, 2)
RATIONAL_FILTER(filter_z0_p3, 0, 3)
RATIONAL_FILTER(filter_z0_p4, 0, 4)
RATIONAL_FILTER(filter_z0_p5, 0, 5)
RATIONAL_FILTER(filter_z1, 1, 0)
RATIONAL_FILTER(filter_z1_p1, 1, 1)
RATIONAL_FILTER(filter_z1_p2, 1, 2)
RATIONAL_FILTER(filter_z2, 2, 0)
RATIONAL_FILTER(filter_z2_p2, 2, 2)
RATIONAL_FILTER(filter_z3_p3, 3, 3)
RATIONAL_FILTER(filter_z4_p4, 4, 4)
RATIONAL_FILTER(filter_z5_p5, 5, 5)

// A first-order lag a0/(b0 + b1 s) whose start-up output may come from the
// synchronous machine's field voltage (iparm[0] = 1).
void g_filter_z0_p1_efd(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    if (rparm[2] == 0.0) {
      std::cout << "filter_z0_p1: b1=0 ?!" << '\n' << "   Halting.." << '\n';
      halt_run();
    }
    rparm[3] = rparm[0] / rparm[2];
    rparm[4] = rparm[1] / rparm[2];
  }
  if (flags->dc == T) {
    std::cout << "filter_z0_p1: dc not implemented" << '\n';
    halt_run();
  }
  linear_row r[1];
  r[0].add(var_x, rparm[3]).add(var_y, -rparm[4]);
  r[0].ddt = r[0].fixed = var_y;
  if (flags->trns == T) {
    write_trns_rows(flags, vr, aux, f, jac, r, 1);
  } else if (flags->startup == T) {
    const double y_start = iparm[0] == 1 ? dp->syncmc_efd : stparm[0];
    if (flags->function == T) f[0] = vr[1] - y_start;
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = 0.0;
      jac->dfdvr[0][1] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  }
}
