// Averages and RMS values of a signal. average and rms measure over each
// period of a trigger r (an event is r > 0 after r <= 0 at the previous
// accepted point); average_mv and rms_mv over a moving window of the last N
// events; average_1 is a running (optionally leaky) mean with two states;
// rms_3ph_1 is the magnitude of three phase values.
//
//   average, rms        x, y, r; r0 S, r1 r_prev, r2 t_prev, r3 A, r4 D
//   average_mv, rms_mv  x, y, r; i0 N, i1 slot, i2 full, i3 position;
//                       r0 S, r1 r_prev, r2 T, r3 A, r4 N T
#include <cmath>

#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "signal_measures.h"

namespace {

// The output row of the period and window blocks: y - value, entry 1.
void output_row(const flags_class* flags, const double* vr, double value, double* f,
                gbes1_class* jac) {
  if (flags->function == T) f[0] = vr[1] - value;
  if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
}

// average (square = false) and rms (square = true).
void period_block(bool square, const flags_class* flags, double* rparm, double* vr, double* f,
                  gbes1_class* jac) {
  if (flags->one_time_parms == T) {
    period_one_time(rparm);
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (flags->startup == T) {
    output_row(flags, vr, 0.0, f, jac);
    return;
  }
  if (flags->trns == T) {
    output_row(flags, vr, period_value(square, rparm, vr[0], vr[2], flags->time), f, jac);
  }
  if (flags->save_history == T) period_history(square, rparm, vr[0], vr[2], flags->time);
}

void window_block(const window_kind& k, window_store& st, int i_gbeu, flags_class* flags,
                  int* iparm, double* rparm, double* vr, double* f, gbes1_class* jac) {
  if (flags->one_time_parms == T) {
    window_one_time(k, st, i_gbeu, flags, iparm, rparm);
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  } else if (flags->startup == T) {
    output_row(flags, vr, 0.0, f, jac);
  } else if (flags->trns == T) {
    output_row(flags, vr, window_value(k, st, iparm, rparm, vr[0], vr[2]), f, jac);
  } else if (flags->save_history == T) {
    window_history(k, st, iparm, rparm, vr[0], vr[2]);
  }
}

}  // namespace

void g_average(GBE_ARGS) {
  period_block(false, flags, rparm, vr, f, jac);
}

void g_rms(GBE_ARGS) {
  period_block(true, flags, rparm, vr, f, jac);
}

void g_average_mv(GBE_ARGS) {
  static window_store store;
  static const window_kind kind{"average_mv.gbe", "average_mv.gbe: index1 > M_AVERAGE_MV_GBE.",
                                &flags_class::m_average_mv_gbe, false, nullptr};
  window_block(kind, store, i_gbeu, flags, iparm, rparm, vr, f, jac);
}

void g_rms_mv(GBE_ARGS) {
  static window_store store;
  static const window_kind kind{"rms_mv.gbe", "rms_mv.gbe: index > M_RMS_MV_GBE.",
                                &flags_class::m_rms_mv_gbe, true, nullptr};
  window_block(kind, store, i_gbeu, flags, iparm, rparm, vr, f, jac);
}

// x, y; aux I (weighted integral), E (time since t_s); r0 t_s, r1 p, r2 q,
// derived r3 1/(p q), r4 1/q. y = I/(E + 1e-12).
void g_average_1(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[4] = 1.0 / rparm[2];
    rparm[3] = 1.0 / (rparm[1] * rparm[2]);
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    aux[0] = 0.0;
    aux[1] = 1e-12;
    return;
  }
  const double e = aux[1] + 1e-12;
  if (flags->startup == T) {
    if (flags->function == T) {
      f[0] = aux[0];
      f[1] = aux[1];
      f[2] = aux[0] - e * vr[1];
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = 0.0;
      jac->dfdaux[0][0] = 1.0;
      jac->dfdaux[1][1] = 1.0;
    }
  } else if (flags->dc == T || flags->trns == T) {
    const bool running = rparm[0] < flags->time;
    if (flags->function == T) {
      f[0] = running ? vr[0] * rparm[4] - aux[0] * rparm[3] : 0.0;
      f[1] = running ? 1.0 : 0.0;
      f[2] = aux[0] - e * vr[1];
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = running ? rparm[4] : 0.0;
      jac->dfdaux[0][0] = running ? -rparm[3] : 0.0;
      // The start-up entry of the elapsed time must not stay behind.
      jac->dfdaux[1][1] = 0.0;
    }
  } else {
    return;
  }
  if (flags->jacobian == T) {
    jac->dfdaux[2][0] = 1.0;
    jac->dfdaux[2][1] = -vr[1];
    jac->dfdvr[2][1] = -e;
  }
}

// a, b, c, y; r0 eps under the root.
void g_rms_3ph_1(GBE_ARGS) {
  if (flags->dc == T || flags->trns == T || flags->startup == T) {
    const double m = std::sqrt(vr[0] * vr[0] + vr[1] * vr[1] + vr[2] * vr[2] + rparm[0]);
    if (flags->function == T) f[0] = vr[3] - m;
    if (flags->jacobian == T) {
      // At m = 0 the root has no slope; 0 keeps the matrix finite.
      for (int k = 0; k < 3; k++) jac->dfdvr[0][k] = m > 0.0 ? -vr[k] / m : 0.0;
      jac->dfdvr[0][3] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[3] = 1e-6;
  }
}
