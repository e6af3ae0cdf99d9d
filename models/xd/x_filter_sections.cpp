// The explicit partial-fraction filter: the block data store expands the
// filter element's N(s)/D(s) once into H(s) = G (d + sum of terms), each term
// c/(s - p)^g a real pole or a conjugate pair; one filter_1 section realises
// one term, sum_filter_1 adds them with the direct feed-through.
//
//   filter_1      vr: x, y; aux: w0..w3      ip0 j, the 1-based term number
//     real p, g = 1:    dy/dt = c x + p y
//     real p, g = 2..5: dy/dt = c w0 + p y, dw_i/dt = p w_i + w_(i+1)
//                       (i = 0..g-3), dw_(g-2)/dt = p w_(g-2) + x
//     pair p = pr + i pi, c = cr + i ci (y = 2 Re(c x/(s - p)^g)):
//       g = 1: dy/dt = pr y - pi w0 + 2 cr x, dw0/dt = pi y + pr w0 + 2 ci x
//       g = 2: dy/dt = pr y - pi w0 + 2 w1,   dw0/dt = pi y + pr w0 + w2,
//              dw1/dt = pr w1 - pi w2/2 + cr x, dw2/dt = 2 pi w1 + pr w2 + 2 ci x
//     rows: 0 y, 1..4 w0..w3; a section beyond the filter's terms stays at 0.
//   sum_filter_1  vr: y1..y5, x, y           y = G (y1 + ... + y5 + d x)
//
// The direct term is a feed-through of the filter input: for equal degrees
// the store gives d = 1 and H(s) tends to G at high frequency, which a
// constant G d added to the sum would not give.
#include <complex>
#include <iostream>

#include "dp_class.h"
#include "halt.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// The filter slot of x instance i_xbeu, or -1 (no store, or an instance
// outside every filter element).
int filter_slot(const dp_class* dp, int i_xbeu) {
  if (dp == nullptr || dp->xbeu_to_dp == nullptr || dp->filter_degree_d == nullptr) return -1;
  return dp->xbeu_to_dp[i_xbeu];
}

// A block of a filter element must have its slot; the slot indexes the
// store's filter arrays.
int checked_slot(const char* name, const dp_class* dp, int i_xbeu) {
  const int slot = filter_slot(dp, i_xbeu);
  if (slot < 0) {
    std::cout << name << ".xbe: i_xce=" << slot << ". Halting..." << '\n';
    halt_run();
  }
  return slot;
}

void check_section(const dp_class* dp, int slot, int j) {
  const int degree_d = dp->filter_degree_d[slot], degree_n = dp->filter_degree_n[slot];
  if (degree_d < 1 || degree_d > DP_FILTER_TERMS) {
    std::cout << "filter_1.xbe: check degree_d. Halting..." << '\n';
    halt_run();
  }
  if (degree_n < 0) {
    std::cout << "filter_1.xbe: check degree_n. Halting..." << '\n';
    halt_run();
  }
  if (degree_d < degree_n) {
    std::cout << "filter_1.xbe: degree_d < degree_n. Halting..." << '\n';
    halt_run();
  }
  // The term number indexes the store's term arrays.
  if (j < 1 || j > DP_FILTER_TERMS) {
    std::cout << "filter_1.xbe: term number j=" << j << " ?" << '\n' << "  Halting..." << '\n';
    halt_run();
  }
}

// Derivatives d[0..4] (y, w0..w3) of the section realising term j of slot.
void section_derivatives(const dp_class* dp, int slot, int j, double x, double y, const double* w,
                         double* d) {
  for (int r = 0; r < 5; r++) d[r] = 0.0;
  if (j > dp->filter_n_ppc[slot]) return;
  const int k = j - 1;
  const int g = dp->filter_ppc_power[slot][k];
  const std::complex<double> p = dp->filter_ppc_root[slot][k], c = dp->filter_ppc_coef[slot][k];
  if (dp->filter_ppc_flag_real[slot][k] == 1) {
    const double pr = p.real(), cr = c.real();
    if (g == 1) {
      d[0] = cr * x + pr * y;
      return;
    }
    d[0] = cr * w[0] + pr * y;
    for (int i = 0; i <= g - 3; i++) d[1 + i] = pr * w[i] + w[i + 1];
    d[g - 1] = pr * w[g - 2] + x;
    return;
  }
  const double pr = p.real(), pi = p.imag(), cr = c.real(), ci = c.imag();
  if (g == 1) {
    d[0] = pr * y - pi * w[0] + 2.0 * cr * x;
    d[1] = pi * y + pr * w[0] + 2.0 * ci * x;
  } else if (g == 2) {
    d[0] = pr * y - pi * w[0] + 2.0 * w[1];
    d[1] = pi * y + pr * w[0] + w[2];
    d[2] = pr * w[1] - 0.5 * pi * w[2] + cr * x;
    d[3] = 2.0 * pi * w[1] + pr * w[2] + 2.0 * ci * x;
  } else {
    std::cout << "filter_1.xbe: complex root: power=" << g << "?" << '\n' << "  Halting..." << '\n';
    halt_run();
  }
}

}  // namespace

void x_filter_1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_section(dp, checked_slot("filter_1", dp, i_xbeu), iparm[0]);
    return;
  }
  if (flags->init_guess == T) {
    for (int i = 0; i < 4; i++) aux[i] = 0.0;
    vr[1] = 0.0;
    return;
  }
  if (flags->outvar_prm == T) return;
  // Derivatives only where a pass takes them: the algebraic pass ties the
  // states whatever they are.
  double d[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  if (flags->matrix_ddt != 0 || x_serial_pass(flags))
    section_derivatives(dp, checked_slot("filter_1", dp, i_xbeu), iparm[0], vr[0], vr[1], aux, d);
  const x_state s[5] = {{false, 1}, {true, 0}, {true, 1}, {true, 2}, {true, 3}};
  x_state_rows(flags, vr, vr_new, aux, aux_new, f, fg, fh, jac, s, d, 5);
}

void x_sum_filter_1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    checked_slot("sum_filter_1", dp, i_xbeu);
    return;
  }
  if (flags->init_guess != T && !x_alg_pass(flags) && !x_serial_pass(flags)) return;
  const int slot = checked_slot("sum_filter_1", dp, i_xbeu);
  const double g = dp->filter_gain[slot], gd = g * dp->filter_a0[slot];
  const double y = g * (vr[0] + vr[1] + vr[2] + vr[3] + vr[4]) + gd * vr[5];
  x_output_row(flags, vr, fh, jac, 6, y, {{0, -g}, {1, -g}, {2, -g}, {3, -g}, {4, -g}, {5, -gd}});
}
