// Explicit-block waveform sources of time (pulse, pulse20, pwl20, srcac, the
// triangles) and the function blocks sine, cosine and pwl10_xy.
//
// The waveforms are those of the control-block twins, read at the explicit
// solver's time time_x. A source writes its value into its output in the
// initial guess and the serial evaluation, and forms fh[0] = output - value
// with the output's entry in the matrix algebraic pass; a nexttime pass
// asks for the next corner of the waveform in time_nextbreak_x.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

// The value passes of a source whose output is vr[out].
void x_source_row(flags_class* flags, double* vr, double* fh, xbes1_class* jac, int out,
                  double value) {
  x_output_row(flags, vr, fh, jac, 0, out, value, value, {});
}

// Passes in which a source computes its value.
bool x_wave_pass(const flags_class* flags) {
  return flags->evaluate != 0 || flags->x_matrix != 0 || flags->init_guess == T ||
         flags->nexttime == T;
}

// ------------------------------------------------------------ triangles

// r0 rising part, r1 falling part, r2 period, r3 t0, r4 x_high, r5 x_low,
// r6 rising slope, r7 falling slope, r8 eps; i0 p (1: rise from x_low).
void x_triangle_slopes(const int* iparm, double* rparm) {
  const double d = rparm[4] - rparm[5];
  rparm[6] = iparm[0] == 1 ? d / rparm[0] : -d / rparm[0];
  rparm[7] = iparm[0] == 1 ? -d / (rparm[2] - rparm[0]) : d / (rparm[2] - rparm[0]);
}

void x_triangle_pass(const int* iparm, const double* rparm, double* vr, double* fh,
                     xbes1_class* jac, flags_class* flags) {
  if (!x_wave_pass(flags)) return;
  const double period = rparm[2], t1 = rparm[0], time = flags->time_x;
  const double eps = corner_snap(rparm[8], time);
  const double tau = clock_local_time(time, rparm[3], period);
  if (flags->nexttime == T) {
    // The period's end once past the corner at t1, else the corner.
    const bool past = std::fabs(tau - t1) <= eps || (std::fabs(tau) > eps && tau >= t1);
    flags->time_nextbreak_x = time - tau + (past ? period : t1);
    return;
  }
  const bool up = iparm[0] == 1;
  const double value = tau >= t1 ? (tau - t1) * rparm[7] + (up ? rparm[4] : rparm[5])
                                 : tau * rparm[6] + (up ? rparm[5] : rparm[4]);
  x_source_row(flags, vr, fh, jac, 0, value);
}

// ------------------------------------------------------------ pulse20

// sine and cosine: vr[1] = y(vr[0]), with dydx its derivative.
void x_function_block(flags_class* flags, double* vr, double* fh, xbes1_class* jac, double y,
                      double dydx) {
  x_output_row(flags, vr, fh, jac, 0, 1, y, y, {{0, -dydx}});
}

}  // namespace

void x_pulse(XBE_ARGS) {
  // r0 t1, r1 t2, r2 y0, r3 y1, r4 y2, r5 tr, r6 tf; derived r7 rise slope,
  // r8 fall slope, r9 t1 + tr, r10 t2 + tf, r11 eps, r12 1.1 eps.
  const double t1 = rparm[0], t2 = rparm[1], tr = rparm[5], tf = rparm[6];
  if (flags->one_time_parms == T) {
    pulse_parms(rparm, "xbe");
    return;
  }
  // A break lands eps (a hundredth of the shorter ramp) before a corner: an
  // offset of the shape, no comparison of times; being at a corner is one.
  const double time = flags->time_x, eps = rparm[11], eps11 = corner_snap(rparm[12], time);
  const double rise_end = t1 + tr, fall_end = t2 + tf;
  if (flags->nexttime == T) {
    // Breaks eps before each corner; within 1.1 eps of t1 or t2 the end of
    // the ramp that starts there. On an edge's start (the same time as it)
    // with its end within the snap too, the edge is shorter than the
    // doubles at time resolve: its end is the break, which the step after
    // lands a least step on, never a whole step over the edge.
    double t;
    if (time < t1)
      t = t1 - time > eps11 ? t1 - eps : rise_end;
    else if (time < rise_end)
      t = rise_end - time > eps11 ? rise_end - eps : (same_time(t1, time) ? rise_end : t2);
    else if (time < t2)
      t = t2 - time > eps11 ? t2 - eps : fall_end;
    else if (time >= fall_end)
      t = flags->t_end;
    else if (fall_end - time > eps11)
      t = fall_end - eps;
    else
      t = same_time(t2, time) ? fall_end : flags->t_end;
    flags->time_nextbreak_x = t;
    return;
  }
  x_source_row(flags, vr, fh, jac, 0, pulse_value(rparm, time));
}

void x_pulse20(XBE_ARGS) {
  // i0 initial state s, i1 n; r0..r19 switching times, r20 level A, r21
  // level B, r22 transition towards B, r23 towards A; derived r24 eps2.
  if (flags->one_time_parms == T) {
    check_point_count("pulse20", iparm[1], 0, 20, "xbe");
    rparm[24] = 0.02 * std::min(rparm[22], rparm[23]);
    return;
  }
  const pulse20_point p = pulse20_wave(iparm, rparm, flags->time_x, flags->t_end);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = p.next;
    return;
  }
  x_source_row(flags, vr, fh, jac, 0, p.value);
}

void x_pwl20(XBE_ARGS) {
  // i0 n; r0..r19 times, r20..r39 values.
  if (flags->one_time_parms == T) {
    check_point_count("pwl20", iparm[0], 1, 20, "xbe");
    return;
  }
  if (!x_wave_pass(flags)) return;
  const pwl20_point p = pwl20_wave(iparm, rparm, flags->time_x, flags->t_end);
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = p.next;
    return;
  }
  x_source_row(flags, vr, fh, jac, 0, p.value);
}

void x_srcac(XBE_ARGS) {
  // r0 amplitude, r1 frequency, r2 phase (degrees), r3 delay, r4 offset;
  // derived r5 angular frequency, r6 phase (rad).
  if (flags->one_time_parms == T) {
    rparm[5] = math_cnst->two_pi * rparm[1];
    rparm[6] = math_cnst->deg_to_rad * rparm[2];
    return;
  }
  const double value =
      rparm[0] * std::sin(rparm[5] * (flags->time_x - rparm[3]) + rparm[6]) + rparm[4];
  x_source_row(flags, vr, fh, jac, 0, value);
}

void x_sine(XBE_ARGS) {
  x_function_block(flags, vr, fh, jac, std::sin(vr[0]), std::cos(vr[0]));
}

void x_cosine(XBE_ARGS) {
  x_function_block(flags, vr, fh, jac, std::cos(vr[0]), -std::sin(vr[0]));
}

void x_pwl10_xy(XBE_ARGS) {
  // i0 n; r0..r9 abscissae, r10..r19 ordinates.
  if (flags->one_time_parms == T) {
    check_point_count("pwl10_xy", iparm[0], 0, 10, "xbe");
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (flags->evaluate == 0 && flags->x_matrix == 0) return;
  x_source_row(flags, vr, fh, jac, 1, xy_characteristic(rparm, rparm + 10, iparm[0], vr[0], "xbe"));
}

void x_triangle_1(XBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] + rparm[1];
    x_triangle_slopes(iparm, rparm);
  }
  x_triangle_pass(iparm, rparm, vr, fh, jac, flags);
}

void x_triangle_2(XBE_ARGS) {
  // r2 holds the period itself; both halves are T/2.
  if (flags->one_time_parms == T) {
    rparm[0] = rparm[1] = 0.5 * rparm[2];
    x_triangle_slopes(iparm, rparm);
    return;
  }
  x_triangle_pass(iparm, rparm, vr, fh, jac, flags);
}

void x_triangle_3(XBE_ARGS) {
  // r9 is the frequency; the period and both halves are derived from it.
  if (flags->one_time_parms == T) {
    rparm[0] = rparm[1] = 0.5 / rparm[9];
    rparm[2] = 1.0 / rparm[9];
    x_triangle_slopes(iparm, rparm);
    return;
  }
  x_triangle_pass(iparm, rparm, vr, fh, jac, flags);
}
