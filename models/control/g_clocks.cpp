// Trapezoidal clock sources: clock, clock2, clock_1, clock_3, clock_thyr,
// clock_thyr_1. One output, vr[0]; f[0] = vr[0] - value, entry 1.
//
// One period of length T, counted from the start time t0: an edge of length
// dt1 from the start level to the other level, the other level until t1, an
// edge of length dt2 back, the start level until T. With polarity p not 0
// the start level is the low one L (the period starts with a rising edge),
// with p = 0 the high one H. The templates differ only in how they give T,
// t1, the edges, the levels and t0; a nexttime pass asks for the next corner
// so that the time steps land on every edge.
#include <algorithm>
#include <cmath>

#include "clock_shapes.h"
#include "gbe_models.h"
#include "gbe_pass.h"

namespace {

// Answers a pass: the break in a nexttime pass, else the residual row, and
// the output itself when store_guess and the pass is an initial guess.
void clock_pass(const trapezoid& given, double* vr, double* f, gbes1_class* jac, flags_class* flags,
                bool store_guess) {
  const trapezoid c = snapped_at(given, flags->time);
  const double tau = clock_local_time(flags->time, c.t0, c.period, c.eps);
  if (flags->nexttime == T) {
    flags->time_nextbreak = trapezoid_break(c, flags->time, tau);
    return;
  }
  const double value = trapezoid_value(c, tau);
  if (flags->function == T) f[0] = vr[0] - value;
  if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
  if (store_guess && flags->init_guess == T) vr[0] = value;
}

// The passes clock_3, clock_thyr and clock_thyr_1 answer.
bool acting_pass(const flags_class* flags) {
  return flags->dc == T || flags->init_guess == T || flags->startup == T || flags->trns == T ||
         flags->nexttime == T;
}

// clock and clock2 share their slots: r0 t1, r1 t2, r2 T, r4 g_high, r5 dt1,
// r6 dt2, r7 s1, r8 s2, i0 p; t0 from the given slot.
trapezoid clock_slots(const double* rparm, const int* iparm, double t0) {
  trapezoid c;
  c.period = rparm[2];
  c.t1 = rparm[0];
  c.dt1 = rparm[5];
  c.dt2 = rparm[6];
  c.lo = 0.0;
  c.hi = rparm[4];
  c.p = iparm[0];
  c.t0 = t0;
  c.eps = std::min(c.dt1, c.dt2) / 100.0;
  c.s1 = rparm[7];
  c.s2 = rparm[8];
  return c;
}

}  // namespace

void g_clock(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    clock_check(rparm[4] < 0.0, "clock.gbe: g_high.lt.0.0 ?!");
    clock_check(rparm[0] < rparm[5], "clock.gbe: dt1.gt.t1 ?!");
    clock_check(rparm[1] < rparm[6], "clock.gbe: dt2.gt.t2 ?!");
    rparm[2] = rparm[0] + rparm[1];
    trapezoid_slopes(iparm[0], 0.0, rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    return;
  }
  clock_pass(clock_slots(rparm, iparm, rparm[3]), vr, f, jac, flags, false);
}

void g_clock2(GBE_ARGS) {
  // r3 is a phase angle in degrees, i1 a phase index in sixths of a period.
  if (flags->one_time_parms == T) {
    clock_check(rparm[0] < rparm[5], "clock2.gbe: dt1.gt.t1 ?!");
    clock_check(rparm[1] < rparm[6], "clock2.gbe: dt2.gt.t2 ?!");
    const double T_ = rparm[0] + rparm[1];
    rparm[2] = T_;
    trapezoid_slopes(iparm[0], 0.0, rparm[4], rparm[5], rparm[6], rparm[7], rparm[8]);
    rparm[9] = (iparm[1] - 1) * T_ / 6.0 + T_ * rparm[3] / 360.0;
    return;
  }
  clock_pass(clock_slots(rparm, iparm, rparm[9]), vr, f, jac, flags, false);
}

void g_clock_1(GBE_ARGS) {
  // Given by frequency r9 and duty cycle r10; r11 holds eps.
  if (flags->one_time_parms == T) {
    clock_1_parms(iparm, rparm, "gbe", "g_high");
    return;
  }
  trapezoid c = clock_slots(rparm, iparm, rparm[3]);
  c.eps = rparm[11];
  clock_pass(c, vr, f, jac, flags, false);
}

void g_clock_3(GBE_ARGS) {
  // Quasi-square wave of notch angle r9 (degrees) and phase r10 (degrees);
  // index i1 1..4 picks the polarity and the half period.
  if (flags->one_time_parms == T) {
    clock_3_parms(iparm, rparm, "clock_3: g_high < 1.0 !");
  }
  if (!acting_pass(flags)) return;
  trapezoid c = clock_slots(rparm, iparm, rparm[3]);
  c.eps = rparm[11];
  clock_pass(c, vr, f, jac, flags, true);
}

void g_clock_thyr(GBE_ARGS) {
  // Gate pulses of a thyristor bridge: levels r0, r1; r7 both edge times.
  if (flags->one_time_parms == T) {
    frequency_or_period("clock_thyr", iparm[1], iparm[2], rparm[2], rparm[3]);
    const double T_ = rparm[3];
    if (iparm[3] != 0) rparm[5] = (rparm[4] / 360.0) * T_;
    rparm[8] = rparm[5];
    rparm[9] = T_ - rparm[8];
    rparm[10] = rparm[7];
    rparm[11] = rparm[7];
    trapezoid_slopes(iparm[0], rparm[0], rparm[1], rparm[10], rparm[11], rparm[12], rparm[13]);
    rparm[14] = (rparm[6] / 360.0) * T_;
    rparm[15] = rparm[7] / 100.0;
  }
  if (!acting_pass(flags)) return;
  const trapezoid c = {rparm[3], rparm[8],  rparm[10], rparm[11], rparm[0], rparm[1],
                       iparm[0], rparm[14], rparm[15], rparm[12], rparm[13]};
  clock_pass(c, vr, f, jac, flags, true);
}

void g_clock_thyr_1(GBE_ARGS) {
  // As clock_thyr between 0 and r0, always rising first, with the firing
  // angle moved by r14 degrees.
  if (flags->one_time_parms == T) {
    frequency_or_period("clock_thyr_1", iparm[1], iparm[2], rparm[1], rparm[2]);
    const double T_ = rparm[2];
    if (iparm[3] != 0) rparm[4] = (rparm[3] / 360.0) * T_;
    rparm[7] = rparm[4];
    rparm[8] = T_ - rparm[7];
    rparm[9] = rparm[6];
    rparm[10] = rparm[6];
    iparm[0] = 1;
    trapezoid_slopes(iparm[0], 0.0, rparm[0], rparm[9], rparm[10], rparm[11], rparm[12]);
    rparm[13] = ((rparm[5] + rparm[14]) / 360.0) * T_;
  }
  if (!acting_pass(flags)) return;
  const trapezoid c = {rparm[2],  rparm[7],  rparm[9],
                       rparm[10], 0.0,       rparm[0],
                       1,         rparm[13], std::min(rparm[9], rparm[10]) / 100.0,
                       rparm[11], rparm[12]};
  clock_pass(c, vr, f, jac, flags, true);
}
