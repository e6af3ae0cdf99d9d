// Comparators: each output takes g_low (r0) or g_high (r1) by a comparison
// of its inputs, f[j] = output j - level j with only the output's entry (the
// level is piecewise constant, so the inputs act through the residual).
//
// The comparators with history keep their last two accepted points and, in
// a nexttime pass, predict when the compared difference will cross its
// threshold, so that a time point lands just before (then just after) the
// crossing instead of stepping over it. The hysteresis comparators switch at
// -h or +h around their threshold, by the output of the last accepted point.
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "model_helpers.h"

namespace {

void check_levels(const char* name, const double* rparm, bool with_values) {
  if (rparm[0] < rparm[1]) return;
  std::cout << name << ".gbe: g_low <= g_high?" << '\n';
  if (with_values) std::cout << "  g_low=" << rparm[0] << '\n' << "  g_high=" << rparm[1] << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

// Output rows: f[j] = vr[out[j]] - level[j], entry dfdvr[j][out[j]] = 1.
void level_rows(flags_class* flags, double* vr, double* f, gbes1_class* jac, int n, const int* out,
                const double* level) {
  for (int j = 0; j < n; j++) {
    if (flags->function == T) f[j] = vr[out[j]] - level[j];
    if (flags->jacobian == T) jac->dfdvr[j][out[j]] = 1.0;
  }
}

// The two-level output of a comparison: high when up.
double pick(const double* rparm, bool up) {
  return up ? rparm[1] : rparm[0];
}

// Hysteresis: previous output high keeps high unless d < -h; previous low
// switches only when d > h. inverted mirrors the levels.
double hysteresis_level(const double* rparm, bool prev_high, double d, double h, bool inverted) {
  if (!inverted) return prev_high ? pick(rparm, !(d < -h)) : pick(rparm, d > h);
  return prev_high ? pick(rparm, !(d > h)) : pick(rparm, d < -h);
}

// History of a two-input comparator from slot k: latest vr[0], previous,
// latest vr[1], previous, latest time, previous.
void save_two(const flags_class* flags, const double* vr, double* r) {
  r[1] = r[0];
  r[0] = vr[0];
  r[3] = r[2];
  r[2] = vr[1];
  r[5] = r[4];
  r[4] = flags->time;
}

// History of a one-input comparator from slot k: latest vr[0], previous,
// latest time, previous.
void save_one(const flags_class* flags, const double* vr, double* r) {
  r[1] = r[0];
  r[0] = vr[0];
  r[3] = r[2];
  r[2] = flags->time;
}

// Two-line prediction from the history h (as save_two): the break before
// the time at which the straight lines through the last two points of
// vr[0] and vr[1] differ by c (comparator_break). least is the least slope
// difference, margin and step the break margin and default step.
double two_line_next(flags_class* flags, const double* h, double c, double least, double margin,
                     double step) {
  double t_c = 0.0;
  const bool known = flags->iter > 0 && two_line_crossing(h, c, least, t_c);
  return comparator_break(flags, known, t_c, h[5], flags->time, margin, step);
}

// Zero-crossing estimate from the one-input history h (as save_one), from
// the third step on (comparator_break).
double zero_cross_next(flags_class* flags, const double* h, double c, double margin, double step) {
  double t_c = 0.0;
  const bool known = flags->iter > 1 && line_crossing(h[2], h[3], h[0] - c, h[1] - c, t_c);
  return comparator_break(flags, known, t_c, h[3], flags->time, margin, step);
}

// cmprtr_1b and cmprtr_1c: vr[1] high and vr[2] low when vr[0] > r2.
void complementary_one(flags_class* flags, double* vr, double* f, gbes1_class* jac,
                       const double* rparm) {
  if (analysis_pass(flags)) {
    const bool up = vr[0] - rparm[2] > 0.0;
    const int out[2] = {1, 2};
    const double level[2] = {pick(rparm, up), pick(rparm, !up)};
    level_rows(flags, vr, f, jac, 2, out, level);
  } else if (flags->init_guess == T) {
    vr[1] = vr[2] = 0.0;
  }
}

// cmprtr_hyst_2 and cmprtr_hyst_2b: r2 margin, r3 step, r4..r7 history, r8
// threshold, r10 half band, r11 last accepted output, r12 midpoint.
void hysteresis_one(flags_class* flags, double* vr, double* f, gbes1_class* jac, double* rparm,
                    bool inverted) {
  const bool prev_high = rparm[11] > rparm[12];
  const double h = rparm[10];
  if (flags->init_guess == T) {
    vr[1] = 0.0;
  } else if (analysis_pass(flags)) {
    const int out = 1;
    const double level = hysteresis_level(rparm, prev_high, vr[0] - rparm[8], h, inverted);
    level_rows(flags, vr, f, jac, 1, &out, &level);
  }
  if (flags->save_history == T && flags->iter >= 0) {
    save_one(flags, vr, rparm + 4);
    rparm[11] = vr[1];
  }
  if (flags->nexttime == T) {
    const bool lower = inverted ? !prev_high : prev_high;
    const double c = lower ? rparm[8] - h : rparm[8] + h;
    flags->time_nextbreak = zero_cross_next(flags, rparm + 4, c, rparm[2], rparm[3]);
  }
}

void hysteresis_one_parms(double* rparm) {
  for (int k = 4; k <= 7; k++) rparm[k] = 0.0;
  rparm[12] = 0.5 * (rparm[0] + rparm[1]);
}

}  // namespace

void g_cmprtr(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_levels("cmprtr", rparm, false);
    return;
  }
  const int out = 2;
  const double level = pick(rparm, vr[0] - vr[1] > 0.0);
  if (analysis_pass(flags))
    level_rows(flags, vr, f, jac, 1, &out, &level);
  else if (flags->init_guess == T)
    vr[2] = level;
}

void g_cmprtr_1(GBE_ARGS) {
  // r2..r7 history, r8 least slope difference, r9 margin, r10 default step.
  if (flags->one_time_parms == T) {
    check_levels("cmprtr_1", rparm, false);
    rparm[2] = rparm[4] = rparm[6] = 0.0;
    return;
  }
  if (analysis_pass(flags)) {
    const int out = 2;
    const double level = pick(rparm, vr[0] - vr[1] > 0.0);
    level_rows(flags, vr, f, jac, 1, &out, &level);
  } else if (flags->init_guess == T) {
    vr[2] = 0.0;
  }
  if (flags->save_history == T && flags->iter >= 0) save_two(flags, vr, rparm + 2);
  if (flags->nexttime == T)
    flags->time_nextbreak = two_line_next(flags, rparm + 2, 0.0, rparm[8], rparm[9], rparm[10]);
}

void g_cmprtr_1a(GBE_ARGS) {
  // As cmprtr_1 with the complementary output vr[3].
  if (flags->one_time_parms == T) {
    check_levels("cmprtr_1a", rparm, false);
    rparm[2] = rparm[4] = rparm[6] = 0.0;
    return;
  }
  const double d = vr[0] - vr[1];
  if (analysis_pass(flags)) {
    const int out[2] = {2, 3};
    const double level[2] = {pick(rparm, d > 0.0), pick(rparm, !(d > 0.0))};
    level_rows(flags, vr, f, jac, 2, out, level);
  } else if (flags->init_guess == T) {
    // Equal inputs guess high on vr[2].
    vr[2] = pick(rparm, d >= 0.0);
    vr[3] = pick(rparm, !(d >= 0.0));
  }
  if (flags->save_history == T && flags->iter >= 0) save_two(flags, vr, rparm + 2);
  if (flags->nexttime == T)
    flags->time_nextbreak = two_line_next(flags, rparm + 2, 0.0, rparm[8], rparm[9], rparm[10]);
}

void g_cmprtr_1b(GBE_ARGS) {
  // r2 reference, r3 margin, r4 default step, r5..r8 history.
  if (flags->one_time_parms == T) {
    check_levels("cmprtr_1b", rparm, false);
    for (int k = 5; k <= 8; k++) rparm[k] = 0.0;
    return;
  }
  complementary_one(flags, vr, f, jac, rparm);
  if (flags->save_history == T && flags->iter >= 0) save_one(flags, vr, rparm + 5);
  if (flags->nexttime == T)
    flags->time_nextbreak = zero_cross_next(flags, rparm + 5, rparm[2], rparm[3], rparm[4]);
}

void g_cmprtr_1c(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    check_levels("cmprtr_1c", rparm, false);
    return;
  }
  complementary_one(flags, vr, f, jac, rparm);
}

void g_cmprtr_2(GBE_ARGS) {
  // As cmprtr_1b with one output; i0 not 0 inverts it.
  if (flags->one_time_parms == T) {
    check_levels("cmprtr_2", rparm, false);
    for (int k = 5; k <= 8; k++) rparm[k] = 0.0;
    return;
  }
  if (analysis_pass(flags)) {
    const bool up = vr[0] - rparm[2] > 0.0;
    const int out = 1;
    const double level = pick(rparm, iparm[0] == 0 ? up : !up);
    level_rows(flags, vr, f, jac, 1, &out, &level);
  } else if (flags->init_guess == T) {
    vr[1] = 0.0;
  }
  if (flags->save_history == T && flags->iter >= 0) save_one(flags, vr, rparm + 5);
  if (flags->nexttime == T)
    flags->time_nextbreak = zero_cross_next(flags, rparm + 5, rparm[2], rparm[3], rparm[4]);
}

void g_cmprtr_hyst_1(GBE_ARGS) {
  // r2..r7 history, r8 least slope difference, r9 margin, r10 default step,
  // r11 offset, r12 band, r13 half band, r14 last accepted output, r15 midpoint.
  if (flags->one_time_parms == T) {
    rparm[13] = 0.5 * rparm[12];
    check_levels("cmprtr_hyst_1", rparm, true);
    rparm[15] = rparm[0] + 0.5 * (rparm[1] - rparm[0]);
    return;
  }
  const bool prev_high = rparm[14] > rparm[15];
  const double h = rparm[13];
  // The initial guess is answered like a matrix pass: no value is written.
  if (analysis_pass(flags) || flags->init_guess == T) {
    const int out = 2;
    const double level = hysteresis_level(rparm, prev_high, vr[0] - vr[1] - rparm[11], h, false);
    level_rows(flags, vr, f, jac, 1, &out, &level);
  }
  if (flags->save_history == T && flags->iter >= 0) {
    save_two(flags, vr, rparm + 2);
    rparm[14] = vr[2];
  }
  if (flags->nexttime == T) {
    const double c = prev_high ? rparm[11] - h : rparm[11] + h;
    flags->time_nextbreak = two_line_next(flags, rparm + 2, c, rparm[8], rparm[9], rparm[10]);
  }
}

void g_cmprtr_hyst_2(GBE_ARGS) {
  // r9 band; i0 polarity (not 0: inverted).
  if (flags->one_time_parms == T) {
    rparm[10] = 0.5 * rparm[9];
    check_levels("cmprtr_hyst_2", rparm, true);
    hysteresis_one_parms(rparm);
    return;
  }
  hysteresis_one(flags, vr, f, jac, rparm, iparm[0] != 0);
}

void g_cmprtr_hyst_2b(GBE_ARGS) {
  // The threshold r8 is derived: +h when i0 is 1, else -h; i1 polarity.
  if (flags->one_time_parms == T) {
    rparm[10] = 0.5 * rparm[9];
    rparm[8] = iparm[0] == 1 ? rparm[10] : -rparm[10];
    check_levels("cmprtr_hyst_2b", rparm, true);
    hysteresis_one_parms(rparm);
    return;
  }
  hysteresis_one(flags, vr, f, jac, rparm, iparm[1] != 0);
}
