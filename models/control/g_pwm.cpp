// Programmed-PWM blocks: a two-level gate signal from a list of switching
// angles per period. pwm20_1 and pwm_file_1 run freely from a delay angle;
// pwm20_2 and pwm_file_2 restart at each rising edge of a synchronisation
// input. The pwm20_ blocks hold up to 20 angles in their parameters, the
// file blocks read them from the block data store and keep their switching
// times in the store's per-block time array (blocks sharing a file may run
// at different frequencies).
//
// The level toggles at every switching time passed, starting from g_low
// (p = 0) or g_high (p not 0). The search hint h is moved only after an
// accepted point, so repeated calls and rejected steps see the same state.
// Breaks land 0.01 degree before each switching instant and, once there,
// 0.01 degree after it.
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"

namespace {

// Slot numbers of one template; -1 where it has none.
struct pwm_slots {
  const char* name;
  const char* name_360;  // prefix of the 0-and-360 message
  bool synchronised;
  int f, lo, hi;
  int delay, t0, thousandth;                // free-running
  int sync_lo, sync_hi, prev, t_sync, thr;  // synchronised
  int period, m, m11;
};

const pwm_slots pwm20_1_slots = {"pwm20_1", "pwm20_1", false, 40, 41, 42, 43, 44, 46,
                                 -1,        -1,        -1,    -1, -1, 45, 47, 48};
const pwm_slots pwm20_2_slots = {"pwm20_2", "pwm20_1", true, 40, 41, 42, -1, -1, -1,
                                 43,        44,        45,   46, 50, 47, 48, 49};
const pwm_slots pwm_file_1_slots = {"pwm_file_1", "pwm_file_1", false, 0,  1,  2, 3, 4, 6,
                                    -1,           -1,           -1,    -1, -1, 5, 7, 8};
const pwm_slots pwm_file_2_slots = {
    "pwm_file_2", "pwm_file_2", true, 0, 1, 2, -1, -1, -1, 3, 4, 5, 6, 10, 7, 8, 9};

// One call's view of a block: its slots, its angles and times.
struct pwm_block {
  const pwm_slots& s;
  int* iparm;
  double* rparm;
  int n;
  const double* angle;
  double* t;
  int out;  // the output variable

  double& r(int k) const { return rparm[k]; }
  int& hint() const { return iparm[1]; }
  int& first_at_zero() const { return iparm[3]; }
  bool polarity() const { return iparm[2] != 0; }
  // A switching time counts as after tau when t > tau (free-running) or
  // t >= tau (synchronised: on the instant the old level still holds).
  bool after(int i, double tau) const { return s.synchronised ? t[i] >= tau : t[i] > tau; }
  // The first switching time after tau from the hint on, or n.
  int next_index(double tau) const {
    int i = hint() + 1;
    if (i < 0) i = 0;
    while (i < n && !after(i, tau)) i++;
    return i;
  }
};

[[noreturn]] void halt_lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) std::cout << l << '\n';
  halt_run();
}

// The one-time pass shared by the four templates.
void pwm_parms(const pwm_block& b, double t_end) {
  const pwm_slots& s = b.s;
  const double period = 1.0 / b.r(s.f);
  b.r(s.period) = period;
  if (b.n % 2 != 0 || b.n <= 0) {
    std::cout << s.name << ".gbe: ndata=" << b.n << " is not allowed" << '\n';
    halt_lines({"  Halting..."});
  }
  if (b.r(s.hi) < b.r(s.lo)) {
    std::cout << s.name << ".gbe: g_high and g_low are not defined correctly." << '\n'
              << "  g_high=" << b.r(s.hi) << " g_low=" << b.r(s.lo) << '\n';
    halt_lines({"  Halting..."});
  }
  if (s.synchronised) {
    if (b.r(s.sync_hi) < b.r(s.sync_lo)) {
      std::cout << s.name << ".gbe: sync_high and sync_low are not defined correctly." << '\n'
                << "  sync_high=" << b.r(s.sync_hi) << " sync_low=" << b.r(s.sync_lo) << '\n';
      halt_lines({"  Halting..."});
    }
    b.r(s.thr) = 0.5 * (b.r(s.sync_lo) + b.r(s.sync_hi));
  }
  for (int i = 0; i < b.n; i++) b.t[i] = b.angle[i] * period / 360.0;
  // A switching at 360 degrees is the one at 0 of the next period.
  bool moved = false;
  if (std::fabs(b.angle[b.n - 1] - 360.0) < 0.1) {
    if (std::fabs(b.angle[0]) < 0.1) {
      std::cout << s.name_360 << ".gbe: time points at both 0 and 360 are" << '\n';
      halt_lines({"  not allowed. Halting..."});
    }
    for (int i = b.n - 1; i >= 1; i--) b.t[i] = b.t[i - 1];
    b.t[0] = 0.0;
    moved = true;
  }
  b.hint() = -1;
  b.r(s.m) = period * 0.01 / 360.0;
  b.r(s.m11) = 1.1 * b.r(s.m);
  if (!s.synchronised) {
    b.r(s.thousandth) = period / 1000.0;
    b.r(s.t0) = b.r(s.delay) * period / 360.0;
  } else {
    b.r(s.prev) = b.r(s.lo) - 1.0;
    b.r(s.t_sync) = t_end;
    b.first_at_zero() = moved ? 1 : (b.t[0] < 1e-6 ? 1 : 0);
  }
}

// The level at local time tau by the toggling rule.
double level_at(const pwm_block& b, double tau) {
  const double lo = b.r(b.s.lo), hi = b.r(b.s.hi);
  const int i = b.next_index(tau);
  if (i == b.n) return b.polarity() ? hi : lo;
  const bool odd = i % 2 == 1;
  if (!b.polarity()) return odd ? hi : lo;
  return odd ? lo : hi;
}

// The hint after an accepted point at tau.
void move_hint(const pwm_block& b, double tau) {
  if (!b.after(b.n - 1, tau)) {
    b.hint() = -1;
    return;
  }
  for (int i = b.hint() + 1; i < b.n; i++) {
    if (i >= 0 && tau < b.t[i]) {
      b.hint() = i - 2 < 0 ? -1 : i - 2;
      return;
    }
  }
}

// The offset within the period of the next break.
double break_offset(const pwm_block& b, double tau) {
  const double period = b.r(b.s.period), m = b.r(b.s.m), m11 = b.r(b.s.m11);
  const int i = b.next_index(tau);
  if (i == b.n) {
    const bool at_start =
        b.s.synchronised ? b.first_at_zero() == 1 : std::fabs(b.t[0]) < b.r(b.s.thousandth);
    if (at_start) return period - tau < m11 ? period + m : period - m;
    return period + b.t[0] - m;
  }
  return b.t[i] - tau < m11 ? b.t[i] + m : b.t[i] - m;
}

// The passes after the one-time pass.
void pwm_pass(const pwm_block& b, double* vr, double* f, gbes1_class* jac, flags_class* flags) {
  const pwm_slots& s = b.s;
  if (flags->init_guess == T) {
    vr[b.out] = 0.0;
    return;
  }
  if (flags->dc == T || flags->startup == T) {
    if (flags->function == T) f[0] = vr[b.out];
    if (flags->jacobian == T) jac->dfdvr[0][b.out] = 1.0;
    return;
  }
  const double time = flags->time, period = b.r(s.period);
  double tau = 0.0, diff = 0.0;
  if (!s.synchronised) {
    if (time < 0.0) {
      std::cout << s.name << ".gbe: time0=" << time << " is not allowed." << '\n';
      halt_lines({"  Halting..."});
    }
    const double local = time - b.r(s.t0);
    tau = local < 0.0 ? std::fmod(local + period, period) : std::fmod(local, period);
  } else {
    diff = time - b.r(s.t_sync);
    if (diff >= 0.0) tau = std::fmod(diff, period);
  }
  if (tau < 0.0) tau = 0.0;

  if (flags->save_history == T) {
    if (!s.synchronised || diff >= 0.0) move_hint(b, tau);
    if (s.synchronised) {
      const double x = vr[0], thr = b.r(s.thr);
      if (thr <= x && thr >= b.r(s.prev)) {
        b.r(s.t_sync) = time;
        b.hint() = -1;
      }
      b.r(s.prev) = x;
    }
    return;
  }
  if (flags->nexttime == T) {
    if (s.synchronised && diff < 0.0)
      flags->time_nextbreak = flags->t_end;
    else
      flags->time_nextbreak = time - tau + break_offset(b, tau);
    return;
  }
  if (flags->trns != T) return;
  double level;
  const double thr = s.synchronised ? b.r(s.thr) : 0.0;
  if (s.synchronised && b.first_at_zero() == 1 && thr <= vr[0] && thr >= b.r(s.prev))
    level = b.polarity() ? b.r(s.lo) : b.r(s.hi);  // just after a switching at 0
  else if (s.synchronised && diff <= 0.0)
    level = 0.0;
  else
    level = level_at(b, tau);
  if (flags->function == T) f[0] = vr[b.out] - level;
  if (flags->jacobian == T) jac->dfdvr[0][b.out] = 1.0;
}

// pwm20_1 and pwm20_2: angles r20.., times r0.., n in i0 (2 to 20).
void pwm20(const pwm_slots& s, int* iparm, double* rparm, double* vr, double* f, gbes1_class* jac,
           flags_class* flags) {
  const pwm_block b = {s, iparm, rparm, iparm[0], rparm + 20, rparm, s.synchronised ? 1 : 0};
  if (flags->one_time_parms == T) {
    check_point_count(s.name, b.n, 2, 20);
    pwm_parms(b, flags->t_end);
    return;
  }
  pwm_pass(b, vr, f, jac, flags);
}

// pwm_file_1 and pwm_file_2: the store's angle list of slot i0 and the
// block's own time array.
void pwm_file(const pwm_slots& s, angle_file_set* set, const int i_gbeu, int* iparm, double* rparm,
              double* vr, double* f, gbes1_class* jac, flags_class* flags) {
  const int slot = iparm[0];
  const bool loaded = set != nullptr && slot >= 0 && slot < set->n_file && set->time != nullptr &&
                      set->time[i_gbeu] != nullptr;
  if (flags->one_time_parms == T && !loaded) {
    std::cout << s.name << ".gbe: i_file=" << slot << "?" << '\n';
    halt_lines({"  Halting..."});
  }
  if (!loaded) return;
  const pwm_block b = {s,
                       iparm,
                       rparm,
                       set->n_angle[slot],
                       set->angle[slot],
                       set->time[i_gbeu],
                       s.synchronised ? 1 : 0};
  if (flags->one_time_parms == T) {
    pwm_parms(b, flags->t_end);
    return;
  }
  pwm_pass(b, vr, f, jac, flags);
}

}  // namespace

void g_pwm20_1(GBE_ARGS) {
  pwm20(pwm20_1_slots, iparm, rparm, vr, f, jac, flags);
}

void g_pwm20_2(GBE_ARGS) {
  pwm20(pwm20_2_slots, iparm, rparm, vr, f, jac, flags);
}

void g_pwm_file_1(GBE_ARGS) {
  pwm_file(pwm_file_1_slots, dp != nullptr ? &dp->gbe_pwm_file_1_data : nullptr, i_gbeu, iparm,
           rparm, vr, f, jac, flags);
}

void g_pwm_file_2(GBE_ARGS) {
  pwm_file(pwm_file_2_slots, dp != nullptr ? &dp->gbe_pwm_file_2_data : nullptr, i_gbeu, iparm,
           rparm, vr, f, jac, flags);
}
