// Table- and file-driven control blocks and the delayed clocks.
//
// The file blocks find their data in the block data store through i0, the
// slot the store wrote when it loaded the block's file (-1: none loaded):
// look-up tables of one to four integer-indexed dimensions (no
// interpolation, indices rounded and clamped), time-value lists (pwl_file,
// src_table_1) and an x-y characteristic (pwl_file_xy_1).
//
// The delayed clocks reproduce a two-level input delayed by an angle of a
// period: clock_delay_1 keeps one pending rising and one pending falling
// edge (a new crossing replaces the pending one), clock_delay_2 a queue of
// pending edges in the store that fire in time order. Both spend an edge
// only after an accepted point has reached it.
#include <algorithm>
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "model_helpers.h"
#include "table_lookup.h"

namespace {

int file_slot(const char* name, int slot, int n_slot) {
  return table_file_slot(name, ".gbe", slot, n_slot);
}

int lut_slot(const char* name, const int* iparm, const lut_file_set* set) {
  return file_slot(name, iparm[0], set != nullptr ? set->n_file : 0);
}

// The single-output tables: n_in inputs, output vr[n_in].
void lut_to_1(const char* name, const lut_file_set* set, int n_in, int* iparm, double* vr,
              double* f, gbes1_class* jac, flags_class* flags) {
  if (flags->one_time_parms == T) {
    lut_slot(name, iparm, set);
    return;
  }
  if (flags->init_guess == T) {
    vr[n_in] = 0.0;
    return;
  }
  if (!analysis_pass(flags)) return;
  const int s = lut_slot(name, iparm, set);
  const int size[4] = {set->n1[s], set->n2[s], set->n3[s], set->n4[s]};
  size_t flat = 0;
  for (int d = 0; d < 4; d++) {
    const int k = d < n_in ? table_index(vr[d], size[d]) : 1;
    flat = flat * static_cast<size_t>(size[d]) + static_cast<size_t>(k - 1);
  }
  if (flags->function == T) f[0] = vr[n_in] - set->value[s][flat];
  if (flags->jacobian == T) jac->dfdvr[0][n_in] = 1.0;
}

// pwl_file and src_table_1: i1 the committed start of the search, i2 the
// segment of the present evaluation.
void time_list(const char* name, const point_file_set* set, bool breaks, int* iparm, double* vr,
               double* f, gbes1_class* jac, flags_class* flags) {
  const int n_slot = set != nullptr ? set->n_file : 0;
  if (flags->one_time_parms == T) {
    file_slot(name, iparm[0], n_slot);
    // A later section may start before the committed segment.
    iparm[1] = iparm[2] = 0;
    return;
  }
  if (flags->init_guess == T) {
    vr[0] = 0.0;
    return;
  }
  if (flags->dc == T || flags->startup == T) {
    if (flags->function == T) f[0] = vr[0];
    if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
    return;
  }
  const bool next = breaks && flags->nexttime == T;
  if (flags->trns == T || next) {
    const int s = file_slot(name, iparm[0], n_slot);
    const time_list_point p = time_list_at(name, ".gbe", *set, s, flags->time, flags->t_end, iparm);
    if (next) flags->time_nextbreak = p.brk;
    if (flags->trns == T) {
      if (flags->function == T) f[0] = vr[0] - p.value;
      if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
    }
    return;
  }
  if (flags->save_history == T) iparm[1] = iparm[2];
}

// ------------------------------------------------------------ delayed clocks

// r0 g_low, r1 g_high, r2 frequency, r3 period, r4 theta_delay, r5 angle
// offset, r6 delay, r7 previous input, r8 and r9 pending times, r10
// threshold, r11 m (a thousandth of a degree), r12 1.1 m.
struct delay_slots {
  const char* name;
  int k, flag_frequency, flag_period, no_delay;
  double no_delay_below;
};
const delay_slots clock_delay_1_slots = {"clock_delay_1", 0, 1, 2, 3, 1e-6};
const delay_slots clock_delay_2_slots = {"clock_delay_2", 1, 2, 3, 4, 1e-8};

void delay_parms(const delay_slots& s, int* iparm, double* rparm, const flags_class* flags) {
  frequency_or_period(s.name, iparm[s.flag_frequency], iparm[s.flag_period], rparm[2], rparm[3]);
  const double period = rparm[3];
  if (rparm[0] > rparm[1]) {
    std::cout << s.name << ".gbe: g_high and g_low are not defined correctly." << '\n'
              << "  g_high=" << rparm[1] << " g_low=" << rparm[0] << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  rparm[10] = 0.5 * (rparm[1] + rparm[0]);
  if (s.no_delay == 3) std::cout << "clock_delay_1.gbe: theta_delay=" << rparm[4] << '\n';
  rparm[6] = (iparm[s.k] * rparm[4] + rparm[5]) * period / 360.0;
  iparm[s.no_delay] = rparm[6] < s.no_delay_below ? 1 : 0;
  rparm[11] = period * 0.001 / 360.0;
  rparm[12] = 1.1 * rparm[11];
  rparm[7] = rparm[0];
  rparm[8] = rparm[9] = flags->t_end;
}

// The break for a pending edge e after time: just before it, then just
// after (once time is within the snap of the edge, corner_snap).
double edge_break(double e, double time, const double* rparm) {
  return e - time < corner_snap(rparm[12], time) ? e + rparm[11] : e - rparm[11];
}

// The passes both delayed clocks share; true when the call is answered.
bool delay_common(const delay_slots& s, const int* iparm, double* vr, double* f, gbes1_class* jac,
                  flags_class* flags) {
  if (flags->init_guess == T) vr[1] = 0.0;
  if (analysis_pass(flags) && flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
  if (flags->dc == T || flags->startup == T) {
    if (flags->function == T) f[0] = vr[1];
    return true;
  }
  if (iparm[s.no_delay] != 0) {
    if (flags->trns == T && flags->function == T) f[0] = vr[1] - vr[0];
    return true;
  }
  return false;
}

// The queue of a clock_delay_2 block.
struct event_queue {
  int capacity;
  double* t;
  int* kind;
  int& i_next;
  int& i_last;

  // The pending entry due first after time, or due last by time (the
  // first on ties); -1 when there is none. An entry stays until an accepted
  // point lies beyond it, so several may be due at once: the latest decides.
  int next_after(double time) const {
    int e = -1;
    for (int i = 0; i <= i_last; i++)
      if (kind[i] != 0 && t[i] > time && (e < 0 || t[i] < t[e])) e = i;
    return e;
  }
  int latest_by(double time) const {
    int e = -1;
    for (int i = 0; i <= i_last; i++)
      if (kind[i] != 0 && t[i] <= time && (e < 0 || t[i] > t[e])) e = i;
    return e;
  }
  // Points i_next at the first free entry.
  void find_free(int which) {
    for (int i = 0; i < capacity; i++) {
      if (kind[i] == 0) {
        i_next = i;
        i_last = std::max(i_last, i);
        return;
      }
    }
    std::cout << "clock_delay_2: empty location not found (" << which << "). Halting..." << '\n';
    halt_run();
  }
  void push(double time, int k) {
    t[i_next] = time;
    kind[i_next] = k;
    find_free(k);
  }
};

event_queue queue_of(const char* name, dp_class* dp, int slot) {
  clock_delay_set* q = dp != nullptr ? &dp->gbe_clock_delay_2_data : nullptr;
  const bool held = q != nullptr && q->t_event != nullptr && q->flag_event != nullptr &&
                    q->i_next != nullptr && q->i_last != nullptr;
  file_slot(name, slot, held ? q->n_block : 0);
  return {q->n_event_max, q->t_event[slot], q->flag_event[slot], q->i_next[slot], q->i_last[slot]};
}

}  // namespace

void g_lut_file_1_to_3(GBE_ARGS) {
  // Input vr[0] selects a row of three values, outputs vr[1..3].
  const lut_file_set* set = dp != nullptr ? &dp->gbe_lut_file_1_to_3_data : nullptr;
  if (flags->one_time_parms == T) {
    lut_slot("lut_file_1_to_3", iparm, set);
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = vr[2] = vr[3] = 0.0;
    return;
  }
  if (!analysis_pass(flags)) return;
  const int s = lut_slot("lut_file_1_to_3", iparm, set);
  const int k = table_index(vr[0], set->n1[s]);
  const double* row = set->value[s] + static_cast<size_t>(k - 1) * 3;
  for (int j = 0; j < 3; j++) {
    if (flags->function == T) f[j] = vr[j + 1] - row[j];
    if (flags->jacobian == T) jac->dfdvr[j][j + 1] = 1.0;
  }
}

void g_lut_file_2_to_1(GBE_ARGS) {
  lut_to_1("lut_file_2_to_1", dp != nullptr ? &dp->gbe_lut_file_2_to_1_data : nullptr, 2, iparm, vr,
           f, jac, flags);
}

void g_lut_file_3_to_1(GBE_ARGS) {
  lut_to_1("lut_file_3_to_1", dp != nullptr ? &dp->gbe_lut_file_3_to_1_data : nullptr, 3, iparm, vr,
           f, jac, flags);
}

void g_lut_file_4_to_1(GBE_ARGS) {
  lut_to_1("lut_file_4_to_1", dp != nullptr ? &dp->gbe_lut_file_4_to_1_data : nullptr, 4, iparm, vr,
           f, jac, flags);
}

void g_pwl_file(GBE_ARGS) {
  time_list("pwl_file", dp != nullptr ? &dp->gbe_pwl_file_data : nullptr, true, iparm, vr, f, jac,
            flags);
}

void g_src_table_1(GBE_ARGS) {
  time_list("src_table_1", dp != nullptr ? &dp->gbe_src_table_1_data : nullptr, false, iparm, vr, f,
            jac, flags);
}

void g_pwl_file_xy_1(GBE_ARGS) {
  const point_file_set* set = dp != nullptr ? &dp->gbe_pwl_file_xy_1_data : nullptr;
  const int n_slot = set != nullptr ? set->n_file : 0;
  if (flags->one_time_parms == T) {
    file_slot("pwl_file_xy_1", iparm[0], n_slot);
    return;
  }
  if (flags->init_guess == T) vr[1] = 0.0;
  if (!analysis_pass(flags)) return;
  const int s = file_slot("pwl_file_xy_1", iparm[0], n_slot);
  const double value = xy_characteristic(set->x[s], set->y[s], set->n_point[s], vr[0]);
  if (flags->function == T) f[0] = vr[1] - value;
  if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
}

void g_clock_delay_1(GBE_ARGS) {
  // i0 k, i1 flag_frequency, i2 flag_period, i3 no-delay flag; r8 pending
  // rise, r9 pending fall (t_end: none).
  const delay_slots& s = clock_delay_1_slots;
  if (flags->one_time_parms == T) {
    delay_parms(s, iparm, rparm, flags);
    return;
  }
  if (delay_common(s, iparm, vr, f, jac, flags)) return;
  const double time = flags->time, thr = rparm[10];
  if (flags->save_history == T) {
    // An edge is spent once an accepted point has reached it; a rejected
    // step that reached it must see it again.
    for (int k = 8; k <= 9; k++)
      if (time >= rparm[k]) rparm[k] = flags->t_end;
    const double x = vr[0], prev = rparm[7];
    if (thr <= x && thr >= prev) rparm[8] = time + rparm[6];
    if (thr >= x && thr <= prev) rparm[9] = time + rparm[6];
    rparm[7] = x;
  }
  if (flags->nexttime == T) {
    double t = flags->t_end;
    bool any = false;
    for (int k = 8; k <= 9; k++) {
      if (time < rparm[k]) {
        const double b = edge_break(rparm[k], time, rparm);
        t = any ? std::min(t, b) : b;
        any = true;
      }
    }
    flags->time_nextbreak = t;
  }
  if (flags->trns == T) {
    // The latest edge reached decides (a fall on a tie).
    double value = vr[1];
    const bool rise = time >= rparm[8], fall = time >= rparm[9];
    if (rise && (!fall || rparm[8] > rparm[9]))
      value = rparm[1];
    else if (fall)
      value = rparm[0];
    if (flags->function == T) f[0] = vr[1] - value;
  }
}

void g_clock_delay_2(GBE_ARGS) {
  // i0 store slot, i1 k, i2 flag_frequency, i3 flag_period, i4 no-delay flag.
  const delay_slots& s = clock_delay_2_slots;
  if (flags->one_time_parms == T) {
    delay_parms(s, iparm, rparm, flags);
    event_queue q = queue_of(s.name, dp, iparm[0]);
    q.i_next = 0;
    q.i_last = 0;
    for (int i = 0; i < q.capacity; i++) q.kind[i] = 0;
    return;
  }
  if (delay_common(s, iparm, vr, f, jac, flags)) return;
  if (flags->save_history != T && flags->nexttime != T && flags->trns != T) return;
  event_queue q = queue_of(s.name, dp, iparm[0]);
  const double time = flags->time, thr = rparm[10];
  if (flags->save_history == T) {
    const double x = vr[0], prev = rparm[7];
    if (thr <= x && prev <= thr) q.push(time + rparm[6], 1);
    if (x <= thr && thr <= prev) q.push(time + rparm[6], 2);
    rparm[7] = x;
    for (int i = 0; i <= q.i_last; i++)
      if (q.t[i] < time) q.kind[i] = 0;
    q.find_free(3);
  }
  if (flags->nexttime == T) {
    const int e = q.next_after(time);
    flags->time_nextbreak = e >= 0 ? edge_break(q.t[e], time, rparm) : flags->t_end;
  }
  if (flags->trns == T) {
    double value = vr[1];
    const int e = q.latest_by(time);
    if (e >= 0) {
      if (q.kind[e] == 1) {
        value = rparm[1];
      } else if (q.kind[e] == 2) {
        value = rparm[0];
      } else {
        std::cout << "clock_delay_2: flag2=" << q.kind[e] << " is not expected." << '\n'
                  << "   Halting..." << '\n';
        halt_run();
      }
    }
    if (flags->function == T) f[0] = vr[1] - value;
  }
}
