// Blocks with memory in time: the samplers (sample-and-hold, tracking
// window, delay line of up to four samples), the edge-triggered monostables
// and the one-step delay. Input vr[0], output vr[1]; f[0] = vr[1] - value
// with the output's entry only (also where the output follows the input).
//
// State changes after accepted points (save_history), so that repeated
// calls at one time and rejected steps see the same state; sampler1 alone
// takes its sample in every evaluation at an instant. The samplers refuse a
// dc analysis: a held value has no operating point.
#include <cmath>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "model_helpers.h"
#include "sampler_maths.h"

namespace {

void halt_line(const char* line) {
  std::cout << line << '\n';
  halt_run();
}

void output_entry(const flags_class* flags, gbes1_class* jac) {
  if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
}

// Slot numbers of a monostable.
struct mono_slots {
  const char* name;  // message prefix
  int w, x_lo, x_hi, y_lo, y_hi, prev, end, thr, y_mid, w100, w110;
};
const mono_slots monostable_slots = {"monostable", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const mono_slots monostable_1_slots = {"monostable_1", 6, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};

void mono_check(const mono_slots& s, bool bad, const char* what) {
  if (!bad) return;
  std::cout << s.name << ".gbe: check " << what << ". Halting..." << '\n';
  halt_run();
}

void monostable_pass(const mono_slots& s, int* iparm, double* rparm, double* vr, double* f,
                     gbes1_class* jac, flags_class* flags, bool with_enable) {
  double* r = rparm;
  const int pos = iparm[0], neg = iparm[1];
  if (flags->one_time_parms == T) {
    mono_check(s, pos != 0 && pos != 1, "active_pos_edge");
    mono_check(s, (pos == 0 && neg == 0) || (pos == 1 && neg == 1),
               "active_neg_edge/active_pos_edge");
    mono_check(s, neg != 0 && neg != 1, "active_neg_edge");
    mono_check(s, r[s.x_lo] > r[s.x_hi], "x_low/x_high");
    mono_check(s, r[s.y_lo] > r[s.y_hi], "y_low/y_high");
    r[s.prev] = 0.0;
    r[s.end] = flags->t_start;
    r[s.thr] = 0.5 * (r[s.x_lo] + r[s.x_hi]);
    r[s.y_mid] = 0.5 * (r[s.y_lo] + r[s.y_hi]);
    r[s.w100] = r[s.w] / 100.0;
    r[s.w110] = 1.1 * r[s.w100];
  }
  const double time = flags->time;
  if (flags->init_guess == T) vr[1] = 0.0;
  if (flags->save_history == T) {
    const double x = vr[0], prev = r[s.prev], thr = r[s.thr];
    if (with_enable && std::fabs(vr[2]) < 1e-6) {
      r[s.end] = flags->t_start;  // disabled: any running pulse ends
    } else {
      const bool rise = prev <= thr && thr <= x, fall = prev >= thr && thr >= x;
      if ((rise && pos == 1) || (fall && neg == 1)) {
        r[s.end] = time + r[s.w];
        iparm[2] = 1;
      } else {
        iparm[2] = 0;
      }
    }
    r[s.prev] = x;
  }
  if (flags->nexttime == T) {
    const double end = r[s.end];
    if (iparm[2] == 1)
      flags->time_nextbreak = time + r[s.w100];
    else if (end <= time)
      flags->time_nextbreak = flags->t_end;
    else
      flags->time_nextbreak = end - time > r[s.w110] ? end - r[s.w100] : end + r[s.w100];
  }
  if (flags->startup == T) {
    if (flags->function == T) f[0] = vr[1];
    output_entry(flags, jac);
  } else if (flags->trns == T) {
    if (flags->function == T) f[0] = vr[1] - (time < r[s.end] ? r[s.y_hi] : r[s.y_lo]);
    output_entry(flags, jac);
  }
}

}  // namespace

void g_sampler1(GBE_ARGS) {
  // r0 T, r1 t0, r2 held value, r3 eps = T/1000.
  const double period = rparm[0], t0 = rparm[1];
  if (flags->one_time_parms == T) rparm[3] = period / 1000.0;
  if (flags->dc == T) halt_line("sampler1: DC not allowed");
  if (flags->init_guess == T) {
    vr[1] = igparm[0];
    return;
  }
  if (flags->startup != T && flags->trns != T && flags->nexttime != T) return;
  const double d = flags->time - t0;
  const bool at_instant = std::fabs(d - round_1(d / period) * period) <= rparm[3];
  if (flags->startup == T || flags->trns == T) {
    if (flags->startup == T) rparm[2] = stparm[0];
    if (flags->function == T) {
      if (at_instant) {
        f[0] = vr[1] - vr[0];
        rparm[2] = vr[0];
      } else {
        f[0] = vr[1] - rparm[2];
      }
    }
    output_entry(flags, jac);
  }
  if (flags->nexttime == T) {
    const double tau = d - std::floor(d / period) * period;
    flags->time_nextbreak = at_instant ? flags->time + period : flags->time + (period - tau);
  }
}

void g_sampler2(GBE_ARGS) {
  // r0 T, r1 t0, r2 held value, r3 approach time ta, r4 ta/10, r5 ta/100.
  const double period = rparm[0], ta = rparm[3];
  if (flags->one_time_parms == T) {
    rparm[4] = ta / 10.0;
    rparm[5] = ta / 100.0;
  }
  if (flags->dc == T) halt_line("sampler2: DC not allowed");
  if (flags->init_guess == T) vr[1] = igparm[0];
  if (flags->startup == T) {
    if (flags->function == T) f[0] = vr[1] - stparm[0];
    rparm[2] = stparm[0];
    output_entry(flags, jac);
  }
  if (flags->save_history == T) rparm[2] = vr[1];
  if (flags->trns != T && flags->nexttime != T) return;
  const double time = flags->time;
  const window_time w = window_local_time(time, rparm[1], period, rparm[5]);
  if (flags->nexttime == T) {
    flags->time_nextbreak = sampler2_next_break(w, time, period, ta, rparm[5]);
    return;
  }
  const double value = in_window(w, rparm[4]) ? vr[0] : rparm[2];
  if (flags->function == T) f[0] = vr[1] - value;
  output_entry(flags, jac);
}

void g_sampler3(GBE_ARGS) {
  // r0 T, r1 t0, r3 ta; i0 n_delay; samples s0 r2, s1 r4, s2 r5, s3 r6, s4
  // r7; r8 ta/10, r9 ta/100.
  const double period = rparm[0];
  const int n_delay = iparm[0];
  if (flags->one_time_parms == T) {
    if (n_delay < 1 || n_delay > 4) halt_line("sampler3: Check n_delay. Halting..");
    rparm[8] = rparm[3] / 10.0;
    rparm[9] = rparm[3] / 100.0;
  }
  if (flags->dc == T) halt_line("sampler3: DC not allowed. Halting...");
  if (flags->init_guess == T) vr[1] = igparm[0];
  if (flags->startup == T) {
    rparm[2] = stparm[0];
    if (flags->function == T) f[0] = vr[1] - stparm[0];
    output_entry(flags, jac);
  }
  if (flags->trns != T && flags->save_history != T) return;
  if (n_delay < 1 || n_delay > 4) return;
  const bool near = in_window(window_local_time(flags->time, rparm[1], period, rparm[9]), rparm[8]);
  if (flags->trns == T) {
    if (flags->function == T) f[0] = vr[1] - sampler3_output(rparm, n_delay, near);
    output_entry(flags, jac);
  }
  if (flags->save_history == T && near) sampler3_shift(rparm, vr[0]);
}

void g_monostable(GBE_ARGS) {
  monostable_pass(monostable_slots, iparm, rparm, vr, f, jac, flags, true);
}

void g_monostable_1(GBE_ARGS) {
  // The pulse width is given in degrees r0 of the frequency r1.
  if (flags->one_time_parms == T) rparm[6] = (rparm[0] / 360.0) * (1.0 / rparm[1]);
  monostable_pass(monostable_1_slots, iparm, rparm, vr, f, jac, flags, false);
}

void g_monostable_1a(GBE_ARGS) {
  monostable_pass(monostable_slots, iparm, rparm, vr, f, jac, flags, false);
}

void g_delay_onestep(GBE_ARGS) {
  // r0 the input of the last accepted point.
  if (flags->one_time_parms == T) rparm[0] = 0.0;
  if (flags->init_guess == T) vr[1] = 0.0;
  if (flags->dc == T || flags->startup == T) {
    if (flags->function == T) f[0] = vr[1] - vr[0];
    output_entry(flags, jac);
  } else if (flags->trns == T) {
    if (flags->function == T) f[0] = vr[1] - rparm[0];
    output_entry(flags, jac);
  }
  if (flags->save_history == T) rparm[0] = vr[0];
}
