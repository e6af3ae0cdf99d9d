// Flip-flops dff, dff1 (D, falling and rising clock edge), jkff, jkff1 (JK,
// falling and rising edge), rsff1 (RS with asynchronous set and reset) and
// rsff2 (RS without them).
//
// Pins: inputs  dff, dff1: 0 clock, 1 D, 2 set, 3 reset
//               jkff, jkff1: 0 clock, 1 J, 2 K, 3 set, 4 reset
//               rsff1: 0 R, 1 S, 2 set, 3 reset;  rsff2: 0 R, 1 S
//       outputs 0 Q, 1 QB (always the complement of Q); always stable
// rparm[0]  delay of a change of Q to 0, s
// rparm[1]  delay of a change of Q to 1, s
// stparm[0] start-up code: 0 Q from stparm[1] (rsff2: from R and S),
//           1 Q = 0 now and 1 after the delay, 2 Q = 1 now and 0 after it
// stparm[1] Q under start-up code 0 (1 when it equals 1)
// lparm[0]  the value Q takes at the pending event
// dstate    1 Q to 1, 2 Q to 0
//
// At the event only the asynchronous set and reset are read again: a set
// present then wins over a pending 0.
#include <iostream>
#include <string>

#include "dbe_common.h"
#include "halt.h"
#include "logic.h"
#include "subdbe.h"

namespace {

enum ff_rule { rule_d_fall, rule_d_rise, rule_jk_fall, rule_jk_rise, rule_rs };

struct ff_kind {
  ff_rule rule;
  int set_pin;                 // pin of the asynchronous set (reset follows it); -1 none
  bool start_from_inputs;      // start-up code 0 takes Q from R and S (rsff2)
  bool trace;                  // start-up and initial guess print Q and QB (jkff1)
  const char* dc_text;         // report lines of a dc pass
  const char* wrong_text;      // start-up code not accepted
  const char* set_reset_text;  // set and reset both 1
  const char* rs_text;         // R and S both 1
};

const ff_kind dff_kind = {rule_d_fall,
                          2,
                          false,
                          false,
                          "dff: dc not allowed. Halting...",
                          "dff: wrong condition 1. Halting...",
                          "dff: cannot have set and reset = 1. Halting...",
                          nullptr};
const ff_kind dff1_kind = {rule_d_rise,
                           2,
                           false,
                           false,
                           "dff1: dc not allowed. Halting...",
                           "dff1: wrong condition 1. Halting...",
                           "dff1: cannot have set and reset = 1. Halting...",
                           nullptr};
const ff_kind jkff_kind = {rule_jk_fall,
                           3,
                           false,
                           false,
                           "jkff: dc not allowed, Halting...",
                           "jkff: wrong condition 1. Halting...",
                           "jkff: cannot have set and reset=1. Halting...",
                           nullptr};
const ff_kind jkff1_kind = {rule_jk_rise,
                            3,
                            false,
                            true,
                            "jkff1: dc not allowed, Halting...",
                            "jkff1: wrong condition 1. Halting...",
                            "jkff1: cannot have set and reset=1. Halting...",
                            nullptr};
const ff_kind rsff1_kind = {rule_rs,
                            2,
                            false,
                            false,
                            "rsff1: dc not allowed. Halting...",
                            "rsff1: wrong condition 1. Halting...",
                            "rsff1: cannot have set and reset = 1. Halting...",
                            "rsff1: r = s = 1 is not allowed. Halting..."};
const ff_kind rsff2_kind = {rule_rs,
                            -1,
                            true,
                            false,
                            "rsff2.dbe: dc not allowed.\n  Halting...",
                            "rsff2.dbe: wrong condition 1",
                            nullptr,
                            "rsff2.dbe: r = s = 1 is not allowed"};

[[noreturn]] void halt_with(const char* text) {
  halt_run(std::string(text) + "\n");
}

void write_q(int q, int* val_out) {
  val_out[0] = q;
  val_out[1] = not_2(q);
}

// R and S of an RS flip-flop: S gives 1, R gives 0, neither keeps q.
int rs_value(const ff_kind& k, const int* val_in, int q) {
  const int r = dbe_bit(val_in[0]);
  const int s = dbe_bit(val_in[1]);
  if (r == 1 && s == 1) halt_with(k.rs_text);
  if (s == 1) return 1;
  if (r == 1) return 0;
  return q;
}

// Start-up (init_guess false) and initial guess (code 0 acts as code 1).
void start(const ff_kind& k, bool guess, const double* rparm, const int* stparm, int* lparm,
           int* stbl_out, const int* val_in, int* val_out, int& dstate, int& stbl, double& t_next,
           const flags_class* flags) {
  int code = stparm[0];
  if (guess && code == 0) code = 1;
  dstate = code;
  stbl_out[0] = stbl_out[1] = 1;
  int q = 0;
  switch (code) {
    case 0:
      stbl = 1;
      q = dbe_bit(stparm[1]);
      if (k.start_from_inputs) q = rs_value(k, val_in, q);
      break;
    case 1:
      q = 0;
      lparm[0] = 1;
      stbl = 0;
      t_next = flags->time + rparm[1];
      break;
    case 2:
      q = 1;
      lparm[0] = 0;
      stbl = 0;
      t_next = flags->time + rparm[0];
      break;
    default:
      halt_with(k.wrong_text);
  }
  write_q(q, val_out);
  if (k.trace) std::cout << "jkff1: val_out=" << val_out[0] << "," << val_out[1] << '\n';
}

// The asynchronous inputs: 1 set, 0 reset, -1 neither.
int set_reset(const ff_kind& k, const int* val_in) {
  if (k.set_pin < 0) return -1;
  const int set = dbe_bit(val_in[k.set_pin]);
  const int reset = dbe_bit(val_in[k.set_pin + 1]);
  if (set == 1 && reset == 1) halt_with(k.set_reset_text);
  if (set == 1) return 1;
  if (reset == 1) return 0;
  return -1;
}

void process(const ff_kind& k, const int* lparm, const int* val_in, int* val_out, int& dstate,
             int& stbl) {
  int q = set_reset(k, val_in);
  if (q < 0) q = dbe_bit(lparm[0]);
  write_q(q, val_out);
  dbe_settle(dstate, stbl);
}

// The value the clocked (or level) rule gives Q.
int synchronous_value(const ff_kind& k, const int* val_in, const int* val_in_old, int q) {
  const int clk = dbe_bit(val_in[0]);
  const int clk_old = dbe_bit(val_in_old[0]);
  const bool fall = clk_old == 1 && clk != 1;
  const bool rise = clk == 1 && clk_old != 1;
  switch (k.rule) {
    case rule_d_fall:
      return fall ? dbe_bit(val_in[1]) : q;
    case rule_d_rise:
      return rise ? dbe_bit(val_in[1]) : q;
    case rule_jk_fall:
    case rule_jk_rise: {
      if (!(k.rule == rule_jk_fall ? fall : rise)) return q;
      const int j = dbe_bit(val_in[1]);
      const int kk = dbe_bit(val_in[2]);
      if (j == 1 && kk == 1) return not_2(q);
      if (j == 1) return 1;
      if (kk == 1) return 0;
      return q;
    }
    default:
      return rs_value(k, val_in, q);
  }
}

void schedule(const ff_kind& k, const double* rparm, int* lparm, const int* val_in,
              const int* val_out, const int* val_in_old, int& dstate, int& stbl, double& t_next,
              const flags_class* flags) {
  const int q = dbe_bit(val_out[0]);
  int n = set_reset(k, val_in);
  if (n < 0) n = synchronous_value(k, val_in, val_in_old, q);
  if (n == q) {
    dbe_settle(dstate, stbl);
  } else if (n == 1) {
    lparm[0] = 1;
    dbe_schedule(1, rparm[1], flags, dstate, stbl, t_next);
  } else {
    lparm[0] = 0;
    dbe_schedule(2, rparm[0], flags, dstate, stbl, t_next);
  }
}

void flip_flop(const ff_kind& k, const double* rparm, const int* stparm, int* lparm, int* stbl_out,
               const int* val_in, int* val_out, const int* val_in_old, int& dstate, int& stbl,
               double& t_next, const flags_class* flags) {
  if (flags->dc == T) halt_with(k.dc_text);
  if (flags->startup == T || flags->init_guess == T) {
    start(k, flags->init_guess == T, rparm, stparm, lparm, stbl_out, val_in, val_out, dstate, stbl,
          t_next, flags);
  } else if (flags->trns == T && flags->process == T) {
    process(k, lparm, val_in, val_out, dstate, stbl);
  } else if (flags->trns == T && flags->schedule == T) {
    schedule(k, rparm, lparm, val_in, val_out, val_in_old, dstate, stbl, t_next, flags);
  }
}

}  // namespace

void d_dff(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
           int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
           int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  flip_flop(dff_kind, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old, dstate, stbl,
            t_next, flags);
}

void d_dff1(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
            int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
            int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  flip_flop(dff1_kind, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old, dstate, stbl,
            t_next, flags);
}

void d_jkff(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
            int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
            int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  flip_flop(jkff_kind, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old, dstate, stbl,
            t_next, flags);
}

void d_jkff1(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
             int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
             int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  flip_flop(jkff1_kind, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old, dstate, stbl,
            t_next, flags);
}

void d_rsff1(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
             int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
             int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  flip_flop(rsff1_kind, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old, dstate, stbl,
            t_next, flags);
}

void d_rsff2(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
             int* stbl_out, int* val_in, int* val_out, int* val_in_old, double*, int& dstate,
             int& stbl, double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  flip_flop(rsff2_kind, rparm, stparm, lparm, stbl_out, val_in, val_out, val_in_old, dstate, stbl,
            t_next, flags);
}
