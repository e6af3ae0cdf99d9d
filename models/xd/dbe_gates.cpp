// Logic gates and_2, or_2, xor, nand_2, nor_2 and not.
//
// Pins: inputs 0 and 1 (not: input 0 only), output 0.
// rparm[0] delay of a falling output change (to 0, or from 1 to unstable), s
// rparm[1] delay of a rising output change (to 1, or from 0 to unstable), s
// stparm[0] start-up code: 0 outputs from inputs, 1 output 0 then an event,
//           3 output 1 then an event, 4 (nand_2, nor_2) output 0, no event
// dstate    gates-family event code (see subdbe.h)
//
// F is the gate's function of the inputs, S the inputs' stability (1 when
// every input node was stable before the pass). An unstable input makes the
// output unstable after the delay of its direction.
#include <iostream>
#include <string>

#include "dbe_common.h"
#include "halt.h"
#include "logic.h"
#include "subdbe.h"

namespace {

enum gate_function { fn_and, fn_or, fn_xor, fn_nand, fn_nor, fn_not };

struct gate_kind {
  const char* name;
  gate_function fn;
  bool accepts_code_4;  // start-up code 4: output 0, nothing scheduled
};

const gate_kind and_2_gate = {"and_2", fn_and, false};
const gate_kind or_2_gate = {"or_2", fn_or, false};
const gate_kind xor_gate = {"xor", fn_xor, false};
const gate_kind nand_2_gate = {"nand_2", fn_nand, true};
const gate_kind nor_2_gate = {"nor_2", fn_nor, true};
const gate_kind not_gate = {"not", fn_not, false};

int function_of(const gate_kind& k, const int* val_in) {
  const int a = dbe_bit(val_in[0]);
  if (k.fn == fn_not) return not_2(a);
  const int b = dbe_bit(val_in[1]);
  switch (k.fn) {
    case fn_and:
      return and_2a(a, b);
    case fn_or:
      return or_2a(a, b);
    case fn_xor:
      return xor_2a(a, b);
    case fn_nand:
      return not_2(and_2a(a, b));
    default:
      return not_2(or_2a(a, b));
  }
}

int stability_of(const gate_kind& k, const int* stbl_in) {
  if (k.fn == fn_not) return dbe_bit(stbl_in[0]);
  return and_2a(stbl_in[0], stbl_in[1]);
}

void set_output(int* stbl_out, int* val_out, int value) {
  stbl_out[0] = 1;
  val_out[0] = value;
}

void startup(const gate_kind& k, const double* rparm, const int* stparm, int f, int s,
             int* stbl_out, int* val_out, int& dstate, int& stbl, double& t_next,
             const flags_class* flags) {
  dstate = stparm[0];
  switch (stparm[0]) {
    case 0:
      stbl = 1;
      stbl_out[0] = s;
      if (s == 1) val_out[0] = f;
      return;
    case 1:
      set_output(stbl_out, val_out, 0);
      stbl = 0;
      t_next = flags->time + rparm[1];
      return;
    case 3:
      set_output(stbl_out, val_out, 1);
      stbl = 0;
      t_next = flags->time + rparm[0];
      return;
    case 4:
      if (!k.accepts_code_4) break;
      set_output(stbl_out, val_out, 0);
      return;
    default:
      break;
  }
  halt_run(std::string(k.name) + ": wrong condition in start-up\n");
}

// The two-input gates recompute from the inputs present at the event; not
// applies its pending code.
void process(const gate_kind& k, int f, int s, int* stbl_out, int* val_out, int& dstate,
             int& stbl) {
  if (k.fn != fn_not) {
    stbl_out[0] = s;
    if (s == 1) val_out[0] = f;
  } else if (dstate == 3 || dstate == 4) {
    set_output(stbl_out, val_out, 0);
  } else if (dstate == 5 || dstate == 6) {
    stbl_out[0] = 0;
  } else {
    set_output(stbl_out, val_out, 1);
  }
  dbe_settle(dstate, stbl);
}

void schedule(const double* rparm, int f, int s, const int* stbl_out, const int* val_out,
              int& dstate, int& stbl, double& t_next, const flags_class* flags) {
  const int h = dbe_bit(stbl_out[0]);
  const int v = val_out[0];
  if (h == s && (v == f || h != 1)) {
    dbe_settle(dstate, stbl);
  } else if (h == 1 && s == 1) {
    if (f == 1)
      dbe_schedule(1, rparm[1], flags, dstate, stbl, t_next);
    else
      dbe_schedule(3, rparm[0], flags, dstate, stbl, t_next);
  } else if (h == 1) {  // the inputs became unstable
    if (v == 1)
      dbe_schedule(6, rparm[0], flags, dstate, stbl, t_next);
    else
      dbe_schedule(5, rparm[1], flags, dstate, stbl, t_next);
  } else {  // the inputs became stable while the output is unstable
    if (f == 1)
      dbe_schedule(2, rparm[1], flags, dstate, stbl, t_next);
    else
      dbe_schedule(4, rparm[0], flags, dstate, stbl, t_next);
  }
}

// A first event one delay after the initial time: the two-input gates then
// recompute from their inputs, not applies code 3.
void init_guess(const gate_kind& k, const double* rparm, int* stbl_out, int* val_out, int& dstate,
                int& stbl, double& t_next, const flags_class* flags) {
  if (k.fn == fn_not) {
    set_output(stbl_out, val_out, 1);
    dbe_schedule(3, rparm[0], flags, dstate, stbl, t_next);
  } else {
    set_output(stbl_out, val_out, 0);
    dbe_schedule(1, rparm[1], flags, dstate, stbl, t_next);
  }
}

void gate(const gate_kind& k, const double* rparm, const int* stparm, const int* stbl_in,
          int* stbl_out, const int* val_in, int* val_out, int& dstate, int& stbl, double& t_next,
          const flags_class* flags) {
  if (flags->dc == T) halt_run(std::string(k.name) + ".dbe: dc not allowed.\n  Halting...\n");
  const int f = function_of(k, val_in);
  const int s = stability_of(k, stbl_in);
  if (flags->startup == T) {
    startup(k, rparm, stparm, f, s, stbl_out, val_out, dstate, stbl, t_next, flags);
  } else if (flags->trns == T && flags->process == T) {
    process(k, f, s, stbl_out, val_out, dstate, stbl);
  } else if (flags->trns == T && flags->schedule == T) {
    schedule(rparm, f, s, stbl_out, val_out, dstate, stbl, t_next, flags);
  } else if (flags->init_guess == T) {
    init_guess(k, rparm, stbl_out, val_out, dstate, stbl, t_next, flags);
  }
}

}  // namespace

void d_and_2(const int, int*, char**, double* rparm, int* stparm, int*, int*, int* stbl_in,
             int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
             double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  gate(and_2_gate, rparm, stparm, stbl_in, stbl_out, val_in, val_out, dstate, stbl, t_next, flags);
}

void d_or_2(const int, int*, char**, double* rparm, int* stparm, int*, int*, int* stbl_in,
            int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
            double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  gate(or_2_gate, rparm, stparm, stbl_in, stbl_out, val_in, val_out, dstate, stbl, t_next, flags);
}

void d_xor(const int, int*, char**, double* rparm, int* stparm, int*, int*, int* stbl_in,
           int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
           double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  gate(xor_gate, rparm, stparm, stbl_in, stbl_out, val_in, val_out, dstate, stbl, t_next, flags);
}

void d_nand_2(const int, int*, char**, double* rparm, int* stparm, int*, int*, int* stbl_in,
              int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
              double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  gate(nand_2_gate, rparm, stparm, stbl_in, stbl_out, val_in, val_out, dstate, stbl, t_next, flags);
}

void d_nor_2(const int, int*, char**, double* rparm, int* stparm, int*, int*, int* stbl_in,
             int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
             double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  gate(nor_2_gate, rparm, stparm, stbl_in, stbl_out, val_in, val_out, dstate, stbl, t_next, flags);
}

void d_not(const int, int*, char**, double* rparm, int* stparm, int*, int*, int* stbl_in,
           int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
           double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  gate(not_gate, rparm, stparm, stbl_in, stbl_out, val_in, val_out, dstate, stbl, t_next, flags);
}
