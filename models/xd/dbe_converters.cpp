// Converters and routing blocks: adc1, adc4 (analog to digital, 1 and 4
// bits), cmprtr1 (comparator of two analog quantities), decimal_4 and
// decimal_8 (the decimal value of 4 or 8 input bits), mux_4_to_1 and
// demux_1_to_4. Every output of these blocks is always stable.
//
// adc1     analog input 0; output 0. rparm[0] full scale, rparm[1] conversion
//          delay (s), rparm[2] derived threshold 0.5 rparm[0]; lparm[0] the
//          pending bit. bit = v > threshold.
// adc4     analog input 0; outputs 0 .. 3 (0 the least significant bit).
//          rparm[0] full scale F, rparm[1] conversion delay (s); lparm[0 .. 3]
//          the pending bits. Successive approximation with thresholds at
//          multiples of F/16, the input offset by F/32.
// cmprtr1  analog inputs 0 and 1; output 0. rparm[0] delay of a change to
//          1, rparm[1] of a change to 0 (s); lparm[0] the pending bit.
// decimal_4, decimal_8  inputs 0 .. 3 (0 .. 7), input 0 the least
//          significant; no output. rparm[0] delay (s); lparm[0] the pending
//          value; dstate the result.
// mux_4_to_1    inputs 0 .. 3 data D0 .. D3, 4 select S0, 5 select S1,
//          6 enable; output 0. rparm[0] delay (s); stparm[0] start-up code;
//          lparm[0] pending output; dstate gates-family code 1 or 3.
// demux_1_to_4  inputs 0 select S0, 1 select S1, 2 enable, 3 data; outputs
//          0 .. 3. rparm[0] delay (s); stparm[0] start-up code; lparm[0 .. 3]
//          pending outputs; dstate 1 while pending.
// The selected position is 2 S1 + S0; the enable input is on when not 0.
#include <iostream>
#include <string>

#include "dbe_common.h"
#include "halt.h"
#include "logic.h"
#include "subdbe.h"

namespace {

// ------------------------------------------------------------ analog inputs

int adc1_bit(const double* rparm, const double* val_anlg) {
  return val_anlg[0] > rparm[2] ? 1 : 0;
}

void adc4_bits(const double* rparm, const double* val_anlg, int* bits) {
  const double f = rparm[0];
  const double v = f / 32.0 + val_anlg[0];
  double level = f / 2.0;
  bits[3] = v > level ? 1 : 0;
  if (bits[3] == 0) level = 0.0;
  double step = f / 4.0;
  for (int b = 2; b >= 0; b--) {
    bits[b] = v > level + step ? 1 : 0;
    if (bits[b] == 1) level += step;
    step /= 2.0;
  }
}

int cmprtr1_bit(const double* val_anlg) {
  return val_anlg[0] > val_anlg[1] ? 1 : 0;
}

// The three analog-reading blocks share their passes; n bits, the
// converted ones in bits, and the delay of a change to each level.
void analog_block(int n, const int* bits, double delay_to_1, double delay_to_0, bool settle_same,
                  int* lparm, int* stbl_out, int* val_out, int& stbl, double& t_next,
                  const flags_class* flags) {
  if (flags->dc == T || flags->startup == T || flags->init_guess == T) {
    for (int b = 0; b < n; b++) {
      stbl_out[b] = 1;
      val_out[b] = bits[b];
    }
    stbl = 1;
  } else if (flags->trns == T && flags->process == T) {
    for (int b = 0; b < n; b++) {
      stbl_out[b] = 1;
      val_out[b] = dbe_bit(lparm[b]);
    }
    stbl = 1;
  } else if (flags->trns == T && flags->schedule == T) {
    bool differs = false;
    for (int b = 0; b < n; b++) differs = differs || val_out[b] != bits[b];
    if (differs) {
      for (int b = 0; b < n; b++) lparm[b] = bits[b];
      stbl = 0;
      t_next = flags->time + (n == 1 && bits[0] == 0 ? delay_to_0 : delay_to_1);
    } else if (settle_same) {
      stbl = 1;
    }
  }
}

// ------------------------------------------------------------ decimal value

void decimal(const char* name, int n, const double* rparm, int* lparm, const int* val_in,
             const int* val_in_old, int& dstate, int& stbl, double& t_next,
             const flags_class* flags) {
  if (flags->dc == T) halt_run(std::string(name) + ": dc not allowed\n");
  int value = 0;
  for (int b = n - 1; b >= 0; b--) value = 2 * value + dbe_bit(val_in[b]);
  if (flags->startup == T || flags->init_guess == T) {
    dstate = value;
    stbl = 1;
  } else if (flags->trns == T && flags->process == T) {
    dstate = lparm[0];
    stbl = 1;
  } else if (flags->trns == T && flags->schedule == T) {
    bool changed = false;
    for (int b = 0; b < n; b++) changed = changed || val_in[b] != val_in_old[b];
    if (!changed) {
      stbl = 1;
    } else {
      lparm[0] = value;
      stbl = 0;
      t_next = flags->time + rparm[0];
    }
  }
}

// ------------------------------------------------------------ routing

void set_outputs(int n, const int* values, int* stbl_out, int* val_out) {
  for (int b = 0; b < n; b++) {
    stbl_out[b] = 1;
    val_out[b] = values[b];
  }
}

// The data input the multiplexer passes on, 0 when it is disabled. The
// schedule pass counts a select as 1 when it is not 0, the start-up when
// it equals 1.
int mux_target(const int* val_in, bool select_nonzero) {
  if (val_in[6] == 0) return 0;
  const int s0 = select_nonzero ? (val_in[4] != 0 ? 1 : 0) : dbe_bit(val_in[4]);
  const int s1 = select_nonzero ? (val_in[5] != 0 ? 1 : 0) : dbe_bit(val_in[5]);
  return val_in[2 * s1 + s0];
}

// Codes 1 and 3 force the output now and announce the opposite value at
// the event; the pending slot is given that value, so the event applies
// what the code announces.
void mux_start(bool guess, const double* rparm, const int* stparm, int* lparm, int* stbl_out,
               const int* val_in, int* val_out, int& dstate, int& stbl, double& t_next,
               const flags_class* flags) {
  int code = stparm[0];
  if (guess && code == 0) code = 1;
  dstate = code;
  int out = 0;
  switch (code) {
    case 0:
      stbl = 1;
      out = dbe_bit(mux_target(val_in, false));
      break;
    case 1:
    case 3:
      out = code == 1 ? 0 : 1;
      lparm[0] = not_2(out);
      dbe_schedule(code, rparm[0], flags, dstate, stbl, t_next);
      break;
    default:
      halt_run("mux_4_to_1: wrong condition 1. Halting...\n");
  }
  set_outputs(1, &out, stbl_out, val_out);
}

void demux_target(const int* val_in, int* target) {
  for (int b = 0; b < 4; b++) target[b] = 0;
  if (val_in[2] != 0) target[2 * dbe_bit(val_in[1]) + dbe_bit(val_in[0])] = dbe_bit(val_in[3]);
}

}  // namespace

void d_adc1(const int, int*, char**, double* rparm, int*, int*, int* lparm, int*, int* stbl_out,
            int*, int* val_out, int*, double* val_anlg, int&, int& stbl, double& t_next,
            flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) rparm[2] = 0.5 * rparm[0];
  const int bit = adc1_bit(rparm, val_anlg);
  analog_block(1, &bit, rparm[1], rparm[1], true, lparm, stbl_out, val_out, stbl, t_next, flags);
}

void d_adc4(const int, int*, char**, double* rparm, int*, int*, int* lparm, int*, int* stbl_out,
            int*, int* val_out, int*, double* val_anlg, int&, int& stbl, double& t_next,
            flags_class* flags, dp_class*, math_cnst_class*) {
  int bits[4];
  adc4_bits(rparm, val_anlg, bits);
  analog_block(4, bits, rparm[1], rparm[1], true, lparm, stbl_out, val_out, stbl, t_next, flags);
}

void d_cmprtr1(const int, int*, char**, double* rparm, int*, int*, int* lparm, int*, int* stbl_out,
               int*, int* val_out, int*, double* val_anlg, int&, int& stbl, double& t_next,
               flags_class* flags, dp_class*, math_cnst_class*) {
  const int bit = cmprtr1_bit(val_anlg);
  analog_block(1, &bit, rparm[0], rparm[1], false, lparm, stbl_out, val_out, stbl, t_next, flags);
}

void d_decimal_4(const int, int*, char**, double* rparm, int*, int*, int* lparm, int*, int*,
                 int* val_in, int*, int* val_in_old, double*, int& dstate, int& stbl,
                 double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  decimal("decimal_4", 4, rparm, lparm, val_in, val_in_old, dstate, stbl, t_next, flags);
}

void d_decimal_8(const int, int*, char**, double* rparm, int*, int*, int* lparm, int*, int*,
                 int* val_in, int*, int* val_in_old, double*, int& dstate, int& stbl,
                 double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  decimal("decimal_8", 8, rparm, lparm, val_in, val_in_old, dstate, stbl, t_next, flags);
}

void d_mux_4_to_1(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
                  int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
                  double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->dc == T) halt_run("mux_4_to_1: dc not allowed. Halting...\n");
  if (flags->startup == T || flags->init_guess == T) {
    mux_start(flags->init_guess == T, rparm, stparm, lparm, stbl_out, val_in, val_out, dstate, stbl,
              t_next, flags);
  } else if (flags->trns == T && flags->process == T) {
    const int out = val_in[6] != 0 ? dbe_bit(lparm[0]) : 0;
    set_outputs(1, &out, stbl_out, val_out);
    dbe_settle(dstate, stbl);
  } else if (flags->trns == T && flags->schedule == T) {
    const int target = mux_target(val_in, true) != 0 ? 1 : 0;
    if (val_out[0] == target) {
      dbe_settle(dstate, stbl);
    } else {
      lparm[0] = target;
      dbe_schedule(target == 1 ? 1 : 3, rparm[0], flags, dstate, stbl, t_next);
    }
  }
}

void d_demux_1_to_4(const int, int*, char**, double* rparm, int* stparm, int*, int* lparm, int*,
                    int* stbl_out, int* val_in, int* val_out, int*, double*, int& dstate, int& stbl,
                    double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->dc == T) halt_run("demux_1_to_4: dc not allowed. Halting.\n");
  int target[4];
  demux_target(val_in, target);
  if (flags->startup == T || flags->init_guess == T) {
    dstate = stparm[0];
    if (stparm[0] != 0) {
      const int zeros[4] = {0, 0, 0, 0};
      set_outputs(4, zeros, stbl_out, val_out);
      for (int b = 0; b < 4; b++) lparm[b] = 0;
      stbl = 0;
      t_next = flags->time + rparm[0];
    } else {
      stbl = 1;
      set_outputs(4, target, stbl_out, val_out);
    }
  } else if (flags->trns == T && flags->process == T) {
    int out[4];
    for (int b = 0; b < 4; b++) out[b] = val_in[2] != 0 ? dbe_bit(lparm[b]) : 0;
    set_outputs(4, out, stbl_out, val_out);
    dbe_settle(dstate, stbl);
  } else if (flags->trns == T && flags->schedule == T) {
    bool differs = false;
    for (int b = 0; b < 4; b++) differs = differs || val_out[b] != target[b];
    if (differs) {
      for (int b = 0; b < 4; b++) lparm[b] = target[b];
      dbe_schedule(1, rparm[0], flags, dstate, stbl, t_next);
    } else {
      dbe_settle(dstate, stbl);
    }
  }
}
