// Integrators, differentiators, the first-order delay and the difference
// block.
//
// State equations: a function whose library line names d_dt(v) of one of
// the block's variables means dv/dt = f[j]. The model writes only the right
// side and its derivatives; the analyses add the discretised -dv/dt and its
// coefficient. In a dc pass dv/dt = 0, so f[j] = 0 is the DC condition; in a
// start-up pass the row fixes a variable at its start-up value instead,
// f[j] = w - stparm[k].
//
//   intgrtr          vr: x, y        dy/dt = k x             (r0 k)
//   intgrtr2         vr: x, y        dy/dt = (p/q) x         (r0 p, r1 q, r2 p/q)
//   intgrtr_reset    vr: x, y, r     dy/dt = (1 - r/R) k x   (r0 k, r1 R, r2 R/2)
//   intgrtr_reset_1  vr: x, y, r     dy/dt = k x, y = 0 at each active edge of r
//   ddt              vr: x, y        dx/dt = y
//   ddt_1            vr: x, y        dx/dt = y/k             (r0 k)
//   delay_2          vr: x, y        dy/dt = (x - y)/tau     (r0 tau = t_d/ln 2,
//                                                             r1 1/tau, r2 t_d)
//   diff_2           vr: x1, x2, y   y = x1 - x2
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"

namespace {

[[noreturn]] void halt_line(const char* text) {
  std::cout << text << '\n';
  halt_run();
}

// Start-up row of a state block: variable w of vr fixed at s; the entry of
// the other variable that the transient row fills is cleared.
void startup_row(flags_class* flags, double* vr, double* f, gbes1_class* jac, int w, int other,
                 double s) {
  if (flags->function == T) f[0] = vr[w] - s;
  if (flags->jacobian == T) {
    jac->dfdvr[0][w] = 1.0;
    jac->dfdvr[0][other] = 0.0;
  }
}

// dy/dt = k x for vr = (x, y): the plain integrator with gain k.
void integrator(double k, double* stparm, double* igparm, double* vr, double* f, gbes1_class* jac,
                flags_class* flags) {
  if (flags->startup == T) {
    startup_row(flags, vr, f, jac, 1, 0, stparm[0]);
  } else if (flags->dc == T || flags->trns == T) {
    if (flags->function == T) f[0] = k * vr[0];
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = k;
      jac->dfdvr[0][1] = 0.0;
    }
  } else if (flags->init_guess == T) {
    vr[1] = igparm[0];
  }
}

// dx/dt = y / k for vr = (x, y): the differentiators.
void differentiator(double k, double* stparm, double* vr, double* f, gbes1_class* jac,
                    flags_class* flags) {
  if (flags->startup == T) {
    startup_row(flags, vr, f, jac, 0, 1, stparm[0]);
  } else if (flags->dc == T || flags->trns == T) {
    if (flags->function == T) f[0] = vr[1] / k;
    if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0 / k;
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  }
}

// The edge selection of intgrtr_reset_1: each flag 0 or 1, exactly one set.
void check_edges(const int* iparm) {
  if (iparm[0] != 0 && iparm[0] != 1)
    halt_line("intgrtr_reset_1.gbe: check active_pos_edge. Halting...");
  if (iparm[1] != 0 && iparm[1] != 1)
    halt_line("intgrtr_reset_1.gbe: check active_neg_edge. Halting...");
  if (iparm[0] == iparm[1])
    halt_line("intgrtr_reset_1.gbe: check active_neg_edge/active_pos_edge. Halting...");
}

}  // namespace

void g_intgrtr(GBE_ARGS) {
  integrator(rparm[0], stparm, igparm, vr, f, jac, flags);
}

void g_intgrtr2(GBE_ARGS) {
  if (flags->one_time_parms == T) rparm[2] = rparm[0] / rparm[1];
  integrator(rparm[2], stparm, igparm, vr, f, jac, flags);
}

void g_intgrtr_reset(GBE_ARGS) {
  if (flags->one_time_parms == T) rparm[2] = 0.5 * rparm[1];
  if (flags->dc == T) halt_line("intgrtr_reset: dc not implemented. Halting...");
  if (flags->startup == T) {
    startup_row(flags, vr, f, jac, 1, 0, stparm[0]);
  } else if (flags->trns == T) {
    // The factor is not limited: a reset input above R reverses the
    // integration.
    const double k = rparm[0], g = 1.0 - vr[2] / rparm[1];
    if (flags->function == T) f[0] = g * k * vr[0];
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = g * k;
      jac->dfdvr[0][2] = -k * vr[0] / rparm[1];
    }
  } else if (flags->init_guess == T || (flags->reset == T && vr[2] > rparm[2])) {
    vr[1] = 0.0;
  }
}

void g_intgrtr_reset_1(GBE_ARGS) {
  // r2 holds the reset input at the last accepted point, r3 the threshold,
  // r4 the break delay after a reset, r5 the requested break.
  if (flags->one_time_parms == T) {
    check_edges(iparm);
    rparm[2] = 0.0;
    rparm[3] = 0.5 * rparm[1];
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (flags->dc == T) halt_line("intgrtr_reset_1: dc not implemented. Halting...");
  if (flags->startup == T) {
    startup_row(flags, vr, f, jac, 1, 0, stparm[0]);
    return;
  }
  if (flags->trns == T) {
    if (flags->function == T) f[0] = rparm[0] * vr[0];
    if (flags->jacobian == T) jac->dfdvr[0][0] = rparm[0];
  }
  if (flags->save_history == T) {
    rparm[2] = vr[2];
  } else if (flags->reset == T) {
    const double before = rparm[2], now = vr[2], level = rparm[3];
    const bool active =
        iparm[0] == 1 ? (before <= level && level < now) : (now < level && level <= before);
    if (active) {
      vr[1] = 0.0;
      rparm[5] = rparm[4] + flags->time;
    }
  } else if (flags->nexttime == T) {
    flags->time_nextbreak = rparm[5];
  }
}

void g_ddt(GBE_ARGS) {
  differentiator(1.0, stparm, vr, f, jac, flags);
}

void g_ddt_1(GBE_ARGS) {
  differentiator(rparm[0], stparm, vr, f, jac, flags);
}

void g_delay_2(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[0] = rparm[2] / 0.6931471805599453;  // the step response is 1/2 at t_d
    rparm[1] = 1.0 / rparm[0];
  }
  if (flags->dc == T) halt_line("delay_2: dc not implemented. Halting...");
  if (flags->startup == T) {
    startup_row(flags, vr, f, jac, 1, 0, stparm[0]);
  } else if (flags->trns == T) {
    if (flags->function == T) f[0] = (vr[0] - vr[1]) * rparm[1];
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = rparm[1];
      jac->dfdvr[0][1] = -rparm[1];
    }
  } else if (flags->init_guess == T) {
    vr[1] = igparm[0];
  }
}

void g_diff_2(GBE_ARGS) {
  if (analysis_pass(flags)) {
    if (flags->function == T) f[0] = vr[2] - vr[0] + vr[1];
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -1.0;
      jac->dfdvr[0][1] = 1.0;
      jac->dfdvr[0][2] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[2] = vr[0] - vr[1];
  }
}
