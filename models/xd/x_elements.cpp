// Explicit-block circuit elements: two circuit nodes, the element's branch
// voltage bev[0] and current cur[0]. They take part only in the matrix form
// of the explicit solver, where the branch quantities are unknowns of the
// one algebraic system; a serial evaluation has no way to find them, so an
// element asked to evaluate in serial mode halts.
#include <cmath>
#include <iostream>

#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// What the initial guess clears besides the node variables.
enum class x_guess { nodes, current, both };

// The passes every element shares. Returns true when the element's h rows
// are due (the matrix algebraic pass); the g rows are the caller's.
bool x_element_common(const char* name, int out_v, int out_i, x_guess clear, double* rparm,
                      double* vr, double* bev, double* cur, flags_class* flags) {
  if (flags->init_guess == T) {
    vr[0] = vr[1] = 0.0;
    if (clear == x_guess::both) bev[0] = 0.0;
    if (clear != x_guess::nodes) cur[0] = 0.0;
    return false;
  }
  if (flags->outvar_prm == T) {
    if (out_v >= 0) {
      rparm[out_v] = vr[0] - vr[1];
      rparm[out_i] = cur[0];
    }
    return false;
  }
  if (flags->x_matrix == 0 && flags->evaluate != 0) {
    std::cout << name << ".xbe: evaluate option not allowed. Halting..." << '\n';
    halt_run();
  }
  return x_alg_pass(flags);
}

// One h row: fh[j] = value with the listed branch-voltage and current entries.
void x_branch_row(flags_class* flags, double* fh, xbes1_class* jac, int j, double value,
                  double d_bev, double d_cur) {
  if (flags->function == T) fh[j] = value;
  if (flags->jacobian == T) {
    if (d_bev != 0.0) jac->dfdbev[j][0] = d_bev;
    if (d_cur != 0.0) jac->dfdcur[j][0] = d_cur;
  }
}

// Value of e_vpulse at t (rparm as the template lays them out).
double vpulse_value(const double* r, double t) {
  const double v1 = r[0], v2 = r[1], t1 = r[2], t3 = r[3], tf = r[5];
  if (t <= t1 || t >= t3 + tf) return v1;
  if (t < r[6]) return t >= t3 ? v2 + r[9] * (t - t3) : v1 + r[8] * (t - t1);
  return t <= t3 ? v2 : v2 + r[9] * (t - t3);
}

}  // namespace

void x_e_r(XBE_ARGS) {
  if (!x_element_common("e_r", 1, 2, x_guess::both, rparm, vr, bev, cur, flags)) return;
  x_branch_row(flags, fh, jac, 0, bev[0] - rparm[0] * cur[0], 1.0, -rparm[0]);
}

// A star of three equal resistors r between nodes a, b, c with its star
// point left floating: the three node currents (into the star) sum to zero
// through the x KCL, and the two line voltages fix their differences.
void x_e_r3y(XBE_ARGS) {
  if (flags->init_guess == T) {
    vr[0] = vr[1] = vr[2] = 0.0;
    bev[0] = bev[1] = 0.0;
    cur[0] = cur[1] = cur[2] = 0.0;
    return;
  }
  if (flags->x_matrix == 0 && flags->evaluate != 0) {
    std::cout << "e_r3y.xbe: evaluate option not allowed. Halting..." << '\n';
    halt_run();
  }
  if (!x_alg_pass(flags)) return;
  const double r = rparm[0];
  for (int j = 0; j < 2; j++) {
    if (flags->function == T) fh[j] = bev[j] - r * (cur[j] - cur[j + 1]);
    if (flags->jacobian == T) {
      jac->dfdbev[j][j] = 1.0;
      jac->dfdcur[j][j] = -r;
      jac->dfdcur[j][j + 1] = r;
    }
  }
}

void x_e_c(XBE_ARGS) {
  if (flags->x_matrix != 0 && flags->matrix_ddt != 0) {
    fg[0] = cur[0];  // the charge's derivative (the pass sets matrix_ddt alone)
    return;
  }
  if (!x_element_common("e_c", 1, 2, x_guess::both, rparm, vr, bev, cur, flags)) return;
  const double c = rparm[0];
  x_branch_row(flags, fh, jac, 0, bev[0] - aux_new[0] / c, 1.0, 0.0);
  x_branch_row(flags, fh, jac, 1, aux[0] - c * bev[0], -c, 0.0);
  if (flags->jacobian == T) jac->dfdaux[1][0] = 1.0;
}

void x_e_l(XBE_ARGS) {
  if (flags->x_matrix != 0 && flags->matrix_ddt != 0) {
    fg[0] = bev[0];  // the flux's derivative
    return;
  }
  if (!x_element_common("e_l", 1, 2, x_guess::current, rparm, vr, bev, cur, flags)) return;
  const double l = rparm[0];
  x_branch_row(flags, fh, jac, 0, cur[0] - aux_new[0] / l, 0.0, 1.0);
  x_branch_row(flags, fh, jac, 1, aux[0] - l * cur[0], 0.0, -l);
  if (flags->jacobian == T) jac->dfdaux[1][0] = 1.0;
}

void x_e_diode_r(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[5] = rparm[2] * rparm[1] / (rparm[1] - rparm[0]);
    return;
  }
  if (!x_element_common("e_diode_r", 3, 4, x_guess::current, rparm, vr, bev, cur, flags)) return;
  if (bev[0] >= rparm[5])
    x_branch_row(flags, fh, jac, 0, bev[0] - rparm[2] - rparm[0] * cur[0], 1.0, -rparm[0]);
  else
    x_branch_row(flags, fh, jac, 0, bev[0] - rparm[1] * cur[0], 1.0, -rparm[1]);
}

// iparm[0] the state at the last accepted step, iparm[1] that of the present
// step; the state moves on only when a step is accepted.
void x_e_thyristor(XBE_ARGS) {
  if (flags->save_history == T) {
    iparm[0] = iparm[1];
    return;
  }
  if (!x_element_common("e_thyristor", 3, 4, x_guess::current, rparm, vr, bev, cur, flags)) return;
  int closed;
  if (iparm[0] != 0)
    closed = cur[0] <= 0.0 ? 0 : 1;
  else
    closed = vr[2] > 0.5 * rparm[2] && bev[0] > 0.0 ? 1 : 0;
  iparm[1] = closed;
  std::cout << "e_thyristor.xbe: flag_closed=" << closed << '\n';
  const double r = closed == 1 ? rparm[0] : rparm[1];
  x_branch_row(flags, fh, jac, 0, cur[0] - bev[0] / r, -1.0 / r, 1.0);
}

void x_e_voltmeter_fb(XBE_ARGS) {
  if (!x_element_common("e_voltmeter_fb", -1, -1, x_guess::current, rparm, vr, bev, cur, flags))
    return;
  x_branch_row(flags, fh, jac, 0, cur[0], 0.0, 1.0);
  x_branch_row(flags, fh, jac, 1, vr[2] - bev[0], -1.0, 0.0);
  if (flags->jacobian == T) jac->dfdvr[1][2] = 1.0;
}

void x_e_vsrcdc(XBE_ARGS) {
  if (!x_element_common("e_vsrcdc", 1, 2, x_guess::nodes, rparm, vr, bev, cur, flags)) return;
  x_branch_row(flags, fh, jac, 0, bev[0] - rparm[0], 1.0, 0.0);
}

void x_e_vsrcac(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[4] = math_cnst->two_pi * rparm[1];
    rparm[5] = rparm[2] * math_cnst->pi / 180.0;
    return;
  }
  if (!x_element_common("e_vsrcac", 7, 8, x_guess::both, rparm, vr, bev, cur, flags)) return;
  const double v = rparm[0] * std::sin((flags->time_x - rparm[3]) * rparm[4] + rparm[5]) + rparm[6];
  x_branch_row(flags, fh, jac, 0, bev[0] - v, 1.0, 0.0);
}

void x_e_vpulse(XBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    r[6] = r[2] + r[4];
    r[7] = r[3] + r[5];
    r[8] = (r[1] - r[0]) / r[4];
    r[9] = (r[0] - r[1]) / r[5];
    r[12] = std::fmin(r[4], r[5]) / 100.0;
    r[13] = 1.1 * r[12];
    return;
  }
  if (flags->nexttime == T) {
    // Each corner is approached to eps before it; within 1.1 eps of a corner
    // the following one is asked for.
    const double t = flags->time_x, t1 = r[2], t2 = r[6], t3 = r[3], t4 = r[7];
    const double eps = r[12], near = corner_snap(r[13], t);
    double next;
    if (t < t1)
      next = t1 - t > near ? t1 - eps : t2;
    else if (t < t2)
      next = t2 - t > near ? t2 - eps : t3;
    else if (t < t3)
      next = t3 - t > near ? t3 - eps : t4;
    else if (t >= t4)
      next = flags->t_end;
    else
      next = t4 - t > near ? t4 - eps : t4 + flags->t_end;
    flags->time_nextbreak_x = next;
    return;
  }
  if (!x_element_common("e_vpulse", 10, 11, x_guess::nodes, rparm, vr, bev, cur, flags)) return;
  x_branch_row(flags, fh, jac, 0, bev[0] - vpulse_value(r, flags->time_x), 1.0, 0.0);
}
