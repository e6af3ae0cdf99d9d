// Binary counters counter_2, counter_4, counter_8 (all 2^n patterns, with a
// clear input) and counter_4_gnrl, counter_8_gnrl (within state_begin ..
// state_end, wrapping at its ends). All count on the falling clock edge and
// change their bits together after one delay.
//
// Pins: inputs 0 clock, 1 direction (up when it equals 1), 2 clear (the
//       counters with a clear input); outputs 0 .. n-1 the bits, output 0
//       the least significant; always stable
// rparm[0]  delay of every output change, s
// stparm[0] start count (q_sv)
// lparm[0 .. n-1]   the pattern the outputs take at the pending event
// range counters only:
//   iparm[0] state_begin, iparm[1] state_end
//   iparm[2] derived: 1 when the range is the full one (0 .. 2^n - 1)
//   lparm[n .. 2n-1]  derived: bits of state_begin
//   lparm[2n .. 3n-1] derived: bits of state_end
// dstate    1 while a new pattern is pending
#include <iostream>
#include <string>

#include "dbe_common.h"
#include "halt.h"
#include "logic.h"
#include "subdbe.h"

namespace {

struct counter_kind {
  const char* name;
  int n;           // bits
  bool has_clear;  // input 2 clears; else the counter counts within a range
};

const counter_kind counter_2_kind = {"counter_2", 2, true};
const counter_kind counter_4_kind = {"counter_4", 4, true};
const counter_kind counter_8_kind = {"counter_8", 8, true};
const counter_kind counter_4_gnrl_kind = {"counter_4_gnrl", 4, false};
const counter_kind counter_8_gnrl_kind = {"counter_8_gnrl", 8, false};

[[noreturn]] void halt_range(const counter_kind& k, const char* text) {
  halt_run(std::string(k.name) + ": " + text + " Halting...\n");
}

// The value of a pattern, bit 0 the least significant; a bit counts as 1
// only when it equals 1.
int value_of(const int* bits, int n) {
  int v = 0;
  for (int b = n - 1; b >= 0; b--) v = 2 * v + dbe_bit(bits[b]);
  return v;
}

void bits_of(int v, int n, int* bits) {
  for (int b = 0; b < n; b++) bits[b] = (v >> b) & 1;
}

// Checks the range and the start count, and stores the bits of the range
// ends.
void one_time_parms(const counter_kind& k, int* iparm, const int* stparm, int* lparm) {
  const int top = (1 << k.n) - 1;
  const int begin = iparm[0];
  const int end = iparm[1];
  iparm[2] = (begin == 0 && end == top) ? 1 : 0;
  if (iparm[2] == 0) {
    if (begin < 0) halt_range(k, "state_begin must be gt 0.");
    if (end > top) {
      halt_run(std::string(k.name) + ": state_end must be lt " + std::to_string(top) +
               ". Halting...\n");
    }
    if (begin > end) halt_range(k, "state_begin must be lt state_end.");
  }
  if (stparm[0] < begin) halt_range(k, "q_sv must be gt state_begin.");
  if (stparm[0] > end) halt_range(k, "q_sv must be lt state_end.");
  bits_of(begin, k.n, lparm + k.n);
  bits_of(end, k.n, lparm + 2 * k.n);
}

// Loads a start count from the most significant bit down; a count of 2^n or
// more leaves its excess in no bit, so it gives all ones.
void load(int g, int n, int* stbl_out, int* val_out) {
  int w = 1 << (n - 1);
  for (int b = n - 1; b >= 0; b--) {
    stbl_out[b] = 1;
    val_out[b] = g >= w ? 1 : 0;
    if (g >= w) g -= w;
    w /= 2;
  }
}

// The pattern the inputs now demand.
int next_value(const counter_kind& k, const int* iparm, const int* lparm, const int* val_in,
               const int* val_in_old, const int* val_out) {
  const int size = 1 << k.n;
  const int present = value_of(val_out, k.n);
  if (k.has_clear && dbe_bit(val_in[2]) == 1) return 0;
  const bool fall = dbe_bit(val_in_old[0]) == 1 && dbe_bit(val_in[0]) != 1;
  if (!fall) return present;
  const bool up = dbe_bit(val_in[1]) == 1;
  const int v = up ? (present + 1) % size : (present + size - 1) % size;
  if (k.has_clear || iparm[2] == 1) return v;
  const int begin = value_of(lparm + k.n, k.n);
  const int end = value_of(lparm + 2 * k.n, k.n);
  if (up && (v > end || v == 0)) return begin;
  if (!up && (v < begin || v == size - 1)) return end;
  return v;
}

void counter(const counter_kind& k, int* iparm, const double* rparm, const int* stparm, int* lparm,
             int* stbl_out, const int* val_in, int* val_out, const int* val_in_old, int& dstate,
             int& stbl, double& t_next, const flags_class* flags) {
  if (!k.has_clear && flags->one_time_parms == T) one_time_parms(k, iparm, stparm, lparm);
  if (flags->dc == T) halt_run(std::string(k.name) + ": dc not allowed\n");
  if (flags->startup == T || flags->init_guess == T) {
    dbe_settle(dstate, stbl);
    load(stparm[0], k.n, stbl_out, val_out);
  } else if (flags->trns == T && flags->process == T) {
    const bool clear = k.has_clear && dbe_bit(val_in[2]) == 1;
    for (int b = 0; b < k.n; b++) val_out[b] = clear ? 0 : dbe_bit(lparm[b]);
    dbe_settle(dstate, stbl);
  } else if (flags->trns == T && flags->schedule == T) {
    const int v = next_value(k, iparm, lparm, val_in, val_in_old, val_out);
    bool differs = false;
    for (int b = 0; b < k.n; b++) differs = differs || ((v >> b) & 1) != dbe_bit(val_out[b]);
    if (differs) {
      bits_of(v, k.n, lparm);
      dbe_schedule(1, rparm[0], flags, dstate, stbl, t_next);
    } else {
      dbe_settle(dstate, stbl);
    }
  }
}

}  // namespace

void d_counter_2(const int, int* iparm, char**, double* rparm, int* stparm, int*, int* lparm, int*,
                 int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
                 int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  counter(counter_2_kind, iparm, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old,
          dstate, stbl, t_next, flags);
}

void d_counter_4(const int, int* iparm, char**, double* rparm, int* stparm, int*, int* lparm, int*,
                 int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
                 int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  counter(counter_4_kind, iparm, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old,
          dstate, stbl, t_next, flags);
}

void d_counter_8(const int, int* iparm, char**, double* rparm, int* stparm, int*, int* lparm, int*,
                 int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
                 int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  counter(counter_8_kind, iparm, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old,
          dstate, stbl, t_next, flags);
}

void d_counter_4_gnrl(const int, int* iparm, char**, double* rparm, int* stparm, int*, int* lparm,
                      int*, int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*,
                      int& dstate, int& stbl, double& t_next, flags_class* flags, dp_class*,
                      math_cnst_class*) {
  counter(counter_4_gnrl_kind, iparm, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old,
          dstate, stbl, t_next, flags);
}

void d_counter_8_gnrl(const int, int* iparm, char**, double* rparm, int* stparm, int*, int* lparm,
                      int*, int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*,
                      int& dstate, int& stbl, double& t_next, flags_class* flags, dp_class*,
                      math_cnst_class*) {
  counter(counter_8_gnrl_kind, iparm, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old,
          dstate, stbl, t_next, flags);
}
