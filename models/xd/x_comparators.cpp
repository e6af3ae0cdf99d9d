// Explicit-block comparators: each output takes x_low (r0) or x_high (r1) by
// a comparison of the inputs. The serial evaluation and the initial guess
// write the selected levels; the matrix algebraic pass writes
// fh[j] = output j - level j with only the output's entry, and leaves the
// outputs alone. The comparators without hysteresis switch at a difference
// of 0 itself (>= 0 gives the high level).
//
// Comparators with history keep their last two accepted points and predict,
// in the nexttime pass, when the compared difference crosses its threshold,
// so that a step ends near the crossing. Hysteresis comparators switch at
// -h or +h around their threshold by the output of the last accepted step.
#include <cmath>
#include <iostream>

#include "halt.h"
#include "model_helpers.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

void x_check_levels(const char* name, const double* rparm) {
  if (rparm[0] < rparm[1]) return;
  std::cout << name << ".xbe: x_low <= x_high?" << '\n'
            << "  x_low=" << rparm[0] << '\n'
            << "  x_high=" << rparm[1] << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

double x_pick(const double* rparm, bool up) {
  return up ? rparm[1] : rparm[0];
}

// The value passes of outputs out[0 .. n-1] with levels level[]: initial
// guess and serial evaluation write them, the matrix algebraic pass forms
// the rows.
void x_level_rows(flags_class* flags, double* vr, double* fh, xbes1_class* jac, int n,
                  const int* out, const double* level) {
  if (flags->init_guess == T || x_serial_pass(flags)) {
    for (int j = 0; j < n; j++) vr[out[j]] = level[j];
  } else if (x_alg_pass(flags)) {
    for (int j = 0; j < n; j++) {
      if (flags->function == T) fh[j] = vr[out[j]] - level[j];
      if (flags->jacobian == T) jac->dfdvr[j][out[j]] = 1.0;
    }
  }
}

// Hysteresis as the control comparators: previous high keeps high unless
// d < -h; previous low switches only when d > h; inverted mirrors the levels.
double x_hysteresis_level(const double* rparm, bool prev_high, double d, double h, bool inverted) {
  if (!inverted) return prev_high ? x_pick(rparm, !(d < -h)) : x_pick(rparm, d > h);
  return prev_high ? x_pick(rparm, !(d > h)) : x_pick(rparm, d < -h);
}

// Two-input history from r: latest vr[0], previous, latest vr[1], previous,
// latest time, previous.
void x_save_two(const flags_class* flags, const double* vr, double* r) {
  r[1] = r[0];
  r[0] = vr[0];
  r[3] = r[2];
  r[2] = vr[1];
  r[5] = r[4];
  r[4] = flags->time_x;
}

// One-input history from r: latest vr[0], previous, latest time, previous.
void x_save_one(const flags_class* flags, const double* vr, double* r) {
  r[1] = r[0];
  r[0] = vr[0];
  r[3] = r[2];
  r[2] = flags->time_x;
}

// Two-line prediction from the history h (as x_save_two), as the control
// comparators' (comparator_break); used from step first_iter on.
double x_two_line_next(flags_class* flags, const double* h, double c, double least, double margin,
                       double step, int first_iter) {
  double t_c = 0.0;
  const bool known = flags->iter_x >= first_iter && two_line_crossing(h, c, least, t_c);
  return comparator_break(flags, known, t_c, h[5], flags->time_x, margin, step);
}

// Zero-crossing estimate from the one-input history h (as x_save_one),
// from the third step on (comparator_break).
double x_zero_cross_next(flags_class* flags, const double* h, double c, double margin,
                         double step) {
  double t_c = 0.0;
  const bool known = flags->iter_x > 1 && line_crossing(h[2], h[3], h[0] - c, h[1] - c, t_c);
  return comparator_break(flags, known, t_c, h[3], flags->time_x, margin, step);
}

void x_trace(const char* name, const char* pass, const flags_class* flags) {
  std::cout << name << ".xbe: " << pass << ": t=" << flags->time_x << ", iter=" << flags->iter_x
            << '\n';
}

// The one-input hysteresis comparators: slot layout s (history, band,
// output of the last accepted step, midpoint, reference, margin, step).
struct hyst_slots {
  int history, half, last, mid, ref, margin, step;
};

void x_hysteresis_one(const hyst_slots& s, flags_class* flags, double* vr, double* fh,
                      xbes1_class* jac, double* rparm, bool inverted) {
  const bool prev_high = rparm[s.last] > rparm[s.mid];
  const double h = rparm[s.half];
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (flags->save_history == T) {
    if (flags->iter_x >= 0) {
      x_save_one(flags, vr, rparm + s.history);
      rparm[s.last] = vr[1];
    }
    return;
  }
  if (flags->nexttime == T) {
    const bool lower = inverted ? !prev_high : prev_high;
    const double c = lower ? rparm[s.ref] - h : rparm[s.ref] + h;
    flags->time_nextbreak_x =
        x_zero_cross_next(flags, rparm + s.history, c, rparm[s.margin], rparm[s.step]);
    return;
  }
  const int out = 1;
  const double level = x_hysteresis_level(rparm, prev_high, vr[0] - rparm[s.ref], h, inverted);
  x_level_rows(flags, vr, fh, jac, 1, &out, &level);
}

}  // namespace

void x_cmprtr(XBE_ARGS) {
  if (flags->save_history == T || flags->nexttime == T) return;
  const int out = 2;
  const double level = x_pick(rparm, vr[0] - vr[1] >= 0.0);
  x_level_rows(flags, vr, fh, jac, 1, &out, &level);
}

void x_cmprtr_1(XBE_ARGS) {
  // r2..r7 history, r8 least slope difference, r9 margin, r10 default step.
  if (flags->save_history == T) {
    x_trace("cmprtr_1", "save_history", flags);
    if (flags->iter_x > 0) x_save_two(flags, vr, rparm + 2);
    return;
  }
  if (flags->nexttime == T) {
    x_trace("cmprtr_1", "nexttime", flags);
    flags->time_nextbreak_x =
        x_two_line_next(flags, rparm + 2, 0.0, rparm[8], rparm[9], rparm[10], 2);
    return;
  }
  const int out = 2;
  const double level = x_pick(rparm, vr[0] - vr[1] >= 0.0);
  x_level_rows(flags, vr, fh, jac, 1, &out, &level);
}

void x_cmprtr_1a(XBE_ARGS) {
  // As cmprtr_1 with the complementary output vr[3].
  if (flags->save_history == T) {
    x_trace("cmprtr_1a", "save_history", flags);
    if (flags->iter_x >= 0) x_save_two(flags, vr, rparm + 2);
    return;
  }
  if (flags->nexttime == T) {
    x_trace("cmprtr_1a", "nexttime", flags);
    flags->time_nextbreak_x =
        x_two_line_next(flags, rparm + 2, 0.0, rparm[8], rparm[9], rparm[10], 1);
    std::cout << "cmprtr_1a.xbe: nexttime: time_nextbreak_x=" << flags->time_nextbreak_x << '\n';
    return;
  }
  const bool up = vr[0] - vr[1] >= 0.0;
  const int out[2] = {2, 3};
  const double level[2] = {x_pick(rparm, up), x_pick(rparm, !up)};
  x_level_rows(flags, vr, fh, jac, 2, out, level);
}

void x_cmprtr_1b(XBE_ARGS) {
  // r2 reference, r3 margin, r4 default step, r5..r8 history; i0 polarity.
  if (flags->save_history == T) {
    if (flags->iter_x >= 0) x_save_one(flags, vr, rparm + 5);
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = x_zero_cross_next(flags, rparm + 5, rparm[2], rparm[3], rparm[4]);
    return;
  }
  const bool up = vr[0] - rparm[2] >= 0.0;
  const bool first_high = iparm[0] == 0 ? up : !up;
  const int out[2] = {1, 2};
  const double level[2] = {x_pick(rparm, first_high), x_pick(rparm, !first_high)};
  x_level_rows(flags, vr, fh, jac, 2, out, level);
}

void x_cmprtr_2(XBE_ARGS) {
  // As cmprtr_1b with one output; i0 not 0 inverts it.
  if (flags->save_history == T) {
    if (flags->iter_x >= 0) x_save_one(flags, vr, rparm + 5);
    return;
  }
  if (flags->nexttime == T) {
    flags->time_nextbreak_x = x_zero_cross_next(flags, rparm + 5, rparm[2], rparm[3], rparm[4]);
    return;
  }
  const bool up = vr[0] - rparm[2] >= 0.0;
  const int out = 1;
  const double level = x_pick(rparm, iparm[0] == 0 ? up : !up);
  x_level_rows(flags, vr, fh, jac, 1, &out, &level);
}

void x_cmprtr_hyst_1(XBE_ARGS) {
  // r2..r7 history, r8 least slope difference, r9 margin, r10 default step,
  // r11 offset, r12 band, r13 half band, r14 last accepted output, r15
  // midpoint.
  if (flags->one_time_parms == T) {
    rparm[13] = 0.5 * rparm[12];
    x_check_levels("cmprtr_hyst_1", rparm);
    rparm[15] = rparm[0] + 0.5 * (rparm[1] - rparm[0]);
    return;
  }
  const bool prev_high = rparm[14] > rparm[15];
  const double h = rparm[13];
  if (flags->save_history == T) {
    if (flags->iter_x >= 0) {
      x_save_two(flags, vr, rparm + 2);
      rparm[14] = vr[2];
    }
    return;
  }
  if (flags->nexttime == T) {
    const double c = prev_high ? rparm[11] - h : rparm[11] + h;
    flags->time_nextbreak_x =
        x_two_line_next(flags, rparm + 2, c, rparm[8], rparm[9], rparm[10], 1);
    return;
  }
  // The initial guess selects as if the previous output were low.
  const bool high = flags->init_guess == T ? false : prev_high;
  const int out = 2;
  const double level = x_hysteresis_level(rparm, high, vr[0] - vr[1] - rparm[11], h, false);
  x_level_rows(flags, vr, fh, jac, 1, &out, &level);
}

void x_cmprtr_hyst_1a(XBE_ARGS) {
  // r2 reference, r3 band, r4 margin, r5 default step, r6..r9 history,
  // r10 half band, r11 last accepted output, r12 midpoint; i0 polarity.
  if (flags->one_time_parms == T) {
    rparm[10] = 0.5 * rparm[3];
    x_check_levels("cmprtr_hyst_1a", rparm);
    for (int k = 6; k <= 9; k++) rparm[k] = 0.0;
    rparm[12] = 0.5 * (rparm[0] + rparm[1]);
    return;
  }
  x_hysteresis_one({6, 10, 11, 12, 2, 4, 5}, flags, vr, fh, jac, rparm, iparm[0] != 0);
}

void x_cmprtr_hyst_2b(XBE_ARGS) {
  // As the control twin: r2 margin, r3 step, r4..r7 history, r8 derived
  // threshold (+h when i0 is 1, else -h), r9 band, r10 half band, r11 last
  // accepted output, r12 midpoint; i1 polarity.
  if (flags->one_time_parms == T) {
    rparm[10] = 0.5 * rparm[9];
    rparm[8] = iparm[0] == 1 ? rparm[10] : -rparm[10];
    x_check_levels("cmprtr_hyst_2b", rparm);
    for (int k = 4; k <= 7; k++) rparm[k] = 0.0;
    rparm[12] = 0.5 * (rparm[0] + rparm[1]);
    return;
  }
  x_hysteresis_one({4, 10, 11, 12, 8, 2, 3}, flags, vr, fh, jac, rparm, iparm[1] != 0);
}
