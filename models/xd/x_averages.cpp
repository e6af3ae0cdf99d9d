// Explicit-block averages and RMS values: the period blocks average and
// rms, the moving windows average_mv and rms_mv (with their own slot tables,
// apart from the control blocks', and a trace of the slot assignment), and
// the three-phase magnitude rms_3ph_1. The trigger comes before the output:
//
//   average, rms, average_mv, rms_mv  vr 0 x, 1 r, 2 y
//   rms_3ph_1                         vr 0 a, 1 b, 2 c, 3 y; r0 eps
//
// The slots are those of the control twins (signal_measures.h); time is the
// explicit solver's time_x. Each output has one h row, fh[0] = y - value.
#include <cmath>

#include "signal_measures.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// The output row of a period or window block outside its initial guess.
void measure_row(flags_class* flags, double* vr, double* fh, xbes1_class* jac, double value) {
  if (x_alg_pass(flags)) {
    x_output_row(flags, vr, fh, jac, 0, 2, value, value, {});
  } else if (x_serial_pass(flags)) {
    vr[2] = value;
  }
}

void x_period_block(bool square, flags_class* flags, double* rparm, double* vr, double* fh,
                    xbes1_class* jac) {
  if (flags->one_time_parms == T) {
    period_one_time(rparm);
  } else if (flags->init_guess == T) {
    vr[2] = 0.0;
  } else if (flags->save_history == T) {
    period_history(square, rparm, vr[0], vr[1], flags->time_x);
  } else if (x_alg_pass(flags) || x_serial_pass(flags)) {
    measure_row(flags, vr, fh, jac, period_value(square, rparm, vr[0], vr[1], flags->time_x));
  }
}

// guess_first: the initial guess is tested before the history update
// (rms_mv) rather than after it (average_mv); a one-time pass goes on to
// whichever of the two comes first.
void x_window_block(const window_kind& k, window_store& st, bool guess_first, int i_xbeu,
                    flags_class* flags, int* iparm, double* rparm, double* vr, double* fh,
                    xbes1_class* jac) {
  if (flags->one_time_parms == T) {
    window_one_time(k, st, i_xbeu, flags, iparm, rparm);
    if ((guess_first ? flags->init_guess : flags->save_history) != T) return;
  }
  if (guess_first && flags->init_guess == T) vr[2] = 0.0;
  if (flags->save_history == T) {
    window_history(k, st, iparm, rparm, vr[0], vr[1]);
    return;
  }
  if (!guess_first && flags->init_guess == T) vr[2] = 0.0;
  if (x_alg_pass(flags) || x_serial_pass(flags)) {
    measure_row(flags, vr, fh, jac, window_value(k, st, iparm, rparm, vr[0], vr[1]));
  }
}

}  // namespace

void x_average(XBE_ARGS) {
  x_period_block(false, flags, rparm, vr, fh, jac);
}

void x_rms(XBE_ARGS) {
  x_period_block(true, flags, rparm, vr, fh, jac);
}

void x_average_mv(XBE_ARGS) {
  static window_store avg_mv_x;
  static const window_kind kind{"average_mv.xbe", "average_mv.xbe: index1 > M_AVERAGE_MV_XBE.",
                                &flags_class::m_average_mv_xbe, false, "avg_mv_x"};
  x_window_block(kind, avg_mv_x, false, i_xbeu, flags, iparm, rparm, vr, fh, jac);
}

void x_rms_mv(XBE_ARGS) {
  static window_store rms_mv_x;
  static const window_kind kind{"rms_mv.xbe", "rms_mv.xbe: index1 > M_RMS_MV_XBE.",
                                &flags_class::m_rms_mv_xbe, true, "rms_mv_x"};
  x_window_block(kind, rms_mv_x, true, i_xbeu, flags, iparm, rparm, vr, fh, jac);
}

void x_rms_3ph_1(XBE_ARGS) {
  if (flags->init_guess == T) {
    vr[3] = 1e-6;
    return;
  }
  const double a = vr[0], b = vr[1], c = vr[2];
  const double m = std::sqrt(a * a + b * b + c * c + rparm[0]);
  // At m = 0 the root has no slope; 0 keeps the matrix finite.
  const double s = m > 0.0 ? -1.0 / m : 0.0;
  x_output_row(flags, vr, fh, jac, 0, 3, m, m, {{0, s * a}, {1, s * b}, {2, s * c}});
}
