// Waveform sources of time (step, pulse, pulse20, pwl20, srcac, srcac_fwr,
// the triangles) and the function blocks sine, cosine and pwl10_xy.
//
// The sources have one output, vr[0], with f[0] = vr[0] - value and the
// entry 1; the function blocks read vr[0] and drive vr[1]. A nexttime pass
// asks for the next corner of the waveform so that the time steps land on
// it; none of these blocks keeps state between calls.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"

namespace {

// f[0] = vr[out] - value and its entry, as the flags ask.
void residual(flags_class* flags, double* vr, double* f, gbes1_class* jac, int out, double value) {
  if (flags->function == T) f[0] = vr[out] - value;
  if (flags->jacobian == T) jac->dfdvr[0][out] = 1.0;
}

bool wave_pass(const flags_class* flags) {
  return flags->dc == T || flags->init_guess == T || flags->startup == T || flags->trns == T ||
         flags->nexttime == T;
}

// ------------------------------------------------------------ triangles

struct triangle {
  double period, t1;  // T and the time of the rising edge
  double hi, lo;
  int p;
  double t0, eps;
  double s1, s2;
};

void triangle_slopes(int p, double hi, double lo, double t1, double period, double& s1,
                     double& s2) {
  const double d = hi - lo;
  s1 = p == 1 ? d / t1 : -d / t1;
  s2 = p == 1 ? -d / (period - t1) : d / (period - t1);
}

double triangle_value(const triangle& c, double tau) {
  if (tau >= c.t1) return (tau - c.t1) * c.s2 + (c.p == 1 ? c.hi : c.lo);
  return tau * c.s1 + (c.p == 1 ? c.lo : c.hi);
}

// Period end after the corner at t1 (or once tau is past it), else t1.
double triangle_break(double time, double tau, double t1, double period, double eps) {
  if (std::fabs(tau - t1) <= eps || (std::fabs(tau) > eps && tau >= t1)) return time - tau + period;
  return time - tau + t1;
}

// The passes of a triangle; guess_value false stores 0 as initial guess.
void triangle_pass(const triangle& c, double* vr, double* f, gbes1_class* jac, flags_class* flags,
                   bool guess_value) {
  if (!wave_pass(flags)) return;
  const double eps = corner_snap(c.eps, flags->time);
  const double tau = clock_local_time(flags->time, c.t0, c.period);
  // A peak merged with the period's end breaks at that end just ahead,
  // which the step after lands a least step on.
  const double raw = periodic_local_time(flags->time, c.t0, c.period);
  const bool peak = merged_peak(tau, raw, c.t1, flags->time);
  if (flags->nexttime == T) {
    flags->time_nextbreak =
        peak ? flags->time - raw + c.period : triangle_break(flags->time, tau, c.t1, c.period, eps);
    return;
  }
  // A point the same time as the peak takes the peak, as the electrical
  // triangle's does, and one the same time as the period's start (just past
  // it) takes the start: the last point lands on t_end itself, which the
  // doubles may put a fraction of a spacing past a period's start.
  double at = tau;
  if (peak || at_corner(flags->time, c.t1 - tau, 0.0))
    at = c.t1;
  else if (at_corner(flags->time, -tau, 0.0))
    at = 0.0;
  const double value = triangle_value(c, at);
  residual(flags, vr, f, jac, 0, value);
  if (flags->init_guess == T) vr[0] = guess_value ? value : 0.0;
}

// triangle_2 and triangle_3: T from the flags, halves of T in r0 and r1,
// slopes in r7 and r8.
void triangle_23_parms(const char* name, int* iparm, double* rparm, double& freq, double& period) {
  frequency_or_period(name, iparm[1], iparm[2], freq, period);
  rparm[0] = rparm[1] = 0.5 * period;
  triangle_slopes(iparm[0], rparm[5], rparm[6], rparm[0], period, rparm[7], rparm[8]);
}

triangle triangle_23(const int* iparm, const double* rparm, double period) {
  return {period, rparm[0], rparm[5], rparm[6], iparm[0], rparm[4], rparm[9], rparm[7], rparm[8]};
}

// sine and cosine: y = fn(x), derivative dfdx.
void function_block(flags_class* flags, double* vr, double* f, gbes1_class* jac, double y,
                    double dydx) {
  if (analysis_pass(flags)) {
    if (flags->function == T) f[0] = vr[1] - y;
    if (flags->jacobian == T) {
      jac->dfdvr[0][1] = 1.0;
      jac->dfdvr[0][0] = -dydx;
    }
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  }
}

void sinusoid_pass(flags_class* flags, double* vr, double* f, gbes1_class* jac, double value) {
  if (flags->init_guess == T)
    vr[0] = value;
  else if (analysis_pass(flags))
    residual(flags, vr, f, jac, 0, value);
}

}  // namespace

void g_step(GBE_ARGS) {
  // r0 t1, r1 y1, r2 y2, r3 tr; derived r4 slope, r5 t1 + tr.
  const double t1 = rparm[0], y1 = rparm[1], y2 = rparm[2], tr = rparm[3];
  if (flags->one_time_parms == T) {
    rparm[4] = (y2 - y1) / tr;
    rparm[5] = t1 + tr;
    return;
  }
  const double time = flags->time;
  if (analysis_pass(flags)) {
    double value = y1 + (time - t1) * rparm[4];
    if (time <= t1)
      value = y1;
    else if (time >= t1 + tr)
      value = y2;
    residual(flags, vr, f, jac, 0, value);
  }
  // Inside the ramp the guess is already the final value.
  if (flags->init_guess == T) vr[0] = t1 >= time ? y1 : y2;
  if (flags->nexttime == T) {
    if (t1 > time)
      flags->time_nextbreak = t1;
    else if (t1 + tr > time)
      flags->time_nextbreak = t1 + tr;
    else
      flags->time_nextbreak = flags->t_end;
  }
}

void g_pulse(GBE_ARGS) {
  // r0 t1, r1 t2, r2 y0, r3 y1, r4 y2, r5 tr, r6 tf; derived r7 rise slope,
  // r8 fall slope, r9 t1 + tr, r10 t2 + tf, r11 eps, r12 1.1 eps.
  const double t1 = rparm[0], t2 = rparm[1], y0 = rparm[2], y1 = rparm[3], y2 = rparm[4];
  const double tr = rparm[5], tf = rparm[6];
  if (flags->one_time_parms == T) {
    pulse_parms(rparm, "gbe");
    return;
  }
  // A break lands eps (a hundredth of the shorter ramp) before a corner: an
  // offset of the shape, no comparison of times; being at a corner is one.
  const double time = flags->time, eps = rparm[11], eps11 = corner_snap(rparm[12], time);
  const double rise_end = t1 + tr, fall_end = t2 + tf;
  if (analysis_pass(flags)) {
    residual(flags, vr, f, jac, 0, pulse_value(rparm, time));
  } else if (flags->init_guess == T) {
    vr[0] = time <= t1 ? y0 : (time <= t2 ? y1 : y2);
  } else if (flags->nexttime == T) {
    // Breaks eps before each corner; within 1.1 eps of one, the next. On
    // an edge's start (the same time as it) with its end within the snap
    // too, the edge is shorter than the doubles at time resolve: its end is
    // the break, which the step after lands a least step on.
    double t;
    if (time < t1)
      t = t1 - time > eps11 ? t1 - eps : rise_end - eps;
    else if (time < rise_end)
      t = rise_end - time > eps11 ? rise_end - eps : (same_time(t1, time) ? rise_end : t2);
    else if (time < t2)
      t = t2 - time > eps11 ? t2 - eps : fall_end - eps;
    else if (time >= fall_end)
      t = flags->t_end;
    else if (fall_end - time > eps11)
      t = fall_end - eps;
    else
      t = same_time(t2, time) ? fall_end : flags->t_end;
    flags->time_nextbreak = t;
  }
}

void g_pulse20(GBE_ARGS) {
  // i0 initial state s, i1 n; r0..r19 switching times, r20 level A, r21
  // level B, r22 transition towards B, r23 towards A; derived r24 eps2.
  if (flags->one_time_parms == T) {
    check_point_count("pulse20", iparm[1], 0, 20);
    rparm[24] = 0.02 * std::min(rparm[22], rparm[23]);
    return;
  }
  const pulse20_point p = pulse20_wave(iparm, rparm, flags->time, flags->t_end);
  const double value = p.value;
  if (flags->nexttime == T) {
    flags->time_nextbreak = p.next;
    return;
  }
  if (analysis_pass(flags))
    residual(flags, vr, f, jac, 0, value);
  else if (flags->init_guess == T)
    vr[0] = value;
}

void g_pwl20(GBE_ARGS) {
  // i0 n; r0..r19 times, r20..r39 values.
  if (flags->one_time_parms == T) {
    check_point_count("pwl20", iparm[0], 1, 20);
    return;
  }
  if (!wave_pass(flags)) return;
  const pwl20_point p = pwl20_wave(iparm, rparm, flags->time, flags->t_end);
  const double value = p.value;
  if (flags->nexttime == T) flags->time_nextbreak = p.next;
  if (flags->function == T) f[0] = vr[0] - value;
  if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
  if (flags->init_guess == T) vr[0] = value;
}

void g_srcac(GBE_ARGS) {
  // r0 A, r1 f, r2 phase (degrees), r3 t0, r6 offset; derived r4 omega, r5 phase (rad).
  if (flags->one_time_parms == T) {
    rparm[4] = math_cnst->two_pi * rparm[1];
    rparm[5] = math_cnst->deg_to_rad * rparm[2];
  }
  const double value =
      rparm[0] * std::sin(rparm[4] * (flags->time - rparm[3]) + rparm[5]) + rparm[6];
  sinusoid_pass(flags, vr, f, jac, value);
}

void g_srcac_fwr(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[5] = rparm[2] * math_cnst->pi / 180.0;
    rparm[4] = math_cnst->pi * 2.0 * rparm[1];
  }
  const double value =
      std::fabs(rparm[0] * std::sin(rparm[4] * (flags->time - rparm[3]) + rparm[5])) + rparm[6];
  sinusoid_pass(flags, vr, f, jac, value);
}

void g_triangle_1(GBE_ARGS) {
  // r0 rise time, r1 fall time, r2 T, r3 t0, r4 g_high, r5 g_low, r6 s1,
  // r7 s2, r8 eps; i0 p.
  if (flags->one_time_parms == T) {
    rparm[2] = rparm[0] + rparm[1];
    triangle_slopes(iparm[0], rparm[4], rparm[5], rparm[0], rparm[2], rparm[6], rparm[7]);
  }
  const triangle c = {rparm[2], rparm[0], rparm[4], rparm[5], iparm[0],
                      rparm[3], rparm[8], rparm[6], rparm[7]};
  triangle_pass(c, vr, f, jac, flags, true);
}

void g_triangle_2(GBE_ARGS) {
  // r2 frequency, r3 period; i1 flag_frequency, i2 flag_period.
  if (flags->one_time_parms == T) triangle_23_parms("triangle_2", iparm, rparm, rparm[2], rparm[3]);
  triangle_pass(triangle_23(iparm, rparm, rparm[3]), vr, f, jac, flags, false);
}

void g_triangle_3(GBE_ARGS) {
  // r2 period, r3 frequency.
  if (flags->one_time_parms == T) triangle_23_parms("triangle_3", iparm, rparm, rparm[3], rparm[2]);
  triangle_pass(triangle_23(iparm, rparm, rparm[2]), vr, f, jac, flags, true);
}

void g_triangle_2a(GBE_ARGS) {
  // i0 flag_frequency, i1 flag_period; r0 duty cycle D, r1 offset, r2 period,
  // r3 frequency, r4 amplitude A, r10 eps; derived r5 = r6 = T/2, r7 t0,
  // r8 falling slope, r9 rising slope, r11 comparison level (1 - D) A.
  if (flags->one_time_parms == T) {
    frequency_or_period("triangle_2a", iparm[0], iparm[1], rparm[3], rparm[2]);
    const double period = rparm[2];
    if (rparm[0] > 1.0) {
      std::cout << "triangle_2a.gbe: check duty_cycle" << '\n' << "   Halting..." << '\n';
      halt_run();
    }
    if (period < rparm[1]) {
      std::cout << "triangle_2a.gbe: check offset" << '\n' << "   Halting..." << '\n';
      halt_run();
    }
    rparm[11] = (1.0 - rparm[0]) * rparm[4];
    rparm[5] = rparm[6] = 0.5 * period;
    rparm[7] = rparm[0] * 0.5 * period + rparm[1];
    rparm[9] = rparm[4] / (0.5 * period);
    rparm[8] = -rparm[4] / (0.5 * period);
  }
  if (!wave_pass(flags)) return;
  const double period = rparm[2], half = 0.5 * period, time = flags->time;
  const double eps = corner_snap(rparm[10], time);
  const double tau = clock_local_time(time, rparm[7], period);
  if (flags->nexttime == T) {
    flags->time_nextbreak = triangle_break(time, tau, half, period, eps);
    return;
  }
  const double w = tau >= half ? (tau - half) * rparm[9] : tau * rparm[8] + rparm[4];
  if (flags->function == T) {
    f[0] = vr[0] - w;
    f[1] = vr[1] - rparm[11];
  }
  if (flags->jacobian == T) {
    jac->dfdvr[0][0] = 1.0;
    jac->dfdvr[1][1] = 1.0;
  }
  if (flags->init_guess == T) {
    vr[0] = w;
    vr[1] = rparm[11];
  }
}

void g_sine(GBE_ARGS) {
  function_block(flags, vr, f, jac, std::sin(vr[0]), std::cos(vr[0]));
}

void g_cosine(GBE_ARGS) {
  function_block(flags, vr, f, jac, std::cos(vr[0]), -std::sin(vr[0]));
}

void g_pwl10_xy(GBE_ARGS) {
  // i0 n; r0..r9 abscissae, r10..r19 ordinates.
  if (flags->one_time_parms == T) {
    check_point_count("pwl10_xy", iparm[0], 0, 10);
    return;
  }
  if (analysis_pass(flags)) {
    const double value = xy_characteristic(rparm, rparm + 10, iparm[0], vr[0]);
    if (flags->function == T) f[0] = vr[1] - value;
    if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
  }
  if (flags->init_guess == T) vr[1] = 0.0;
}
