// Threshold logic control blocks, and the blocks that compute nothing.
//
// r0 is the output's high level (g_high); the one-time pass stores the
// threshold r1 = r0/2. An input is high when it is strictly above r1. The
// output (the last main variable) is r0 or 0; f[0] = y - E with only the
// output's entry; the initial guess is the same value.
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"

namespace {

// The one-time pass of a logic block: checks g_high, stores the threshold.
void logic_parms(const char* name, double* rparm) {
  if (rparm[0] < 0.0) {
    std::cout << name << ".gbe: g_high < 0? Halting..." << '\n';
    halt_run();
  }
  rparm[1] = 0.5 * rparm[0];
}

void logic_block(const char* name, logic_gate g, int n, double* rparm, double* vr, double* f,
                 gbes1_class* jac, flags_class* flags) {
  if (flags->one_time_parms == T) logic_parms(name, rparm);
  output_row(flags, vr, f, jac, n, logic_level(g, vr, n, rparm), {});
}

}  // namespace

void g_and_2(GBE_ARGS) {
  logic_block("and_2", logic_gate::and_gate, 2, rparm, vr, f, jac, flags);
}
void g_and_3(GBE_ARGS) {
  logic_block("and_3", logic_gate::and_gate, 3, rparm, vr, f, jac, flags);
}
void g_or_2(GBE_ARGS) {
  logic_block("or_2", logic_gate::or_gate, 2, rparm, vr, f, jac, flags);
}
void g_or_3(GBE_ARGS) {
  logic_block("or_3", logic_gate::or_gate, 3, rparm, vr, f, jac, flags);
}
void g_nor_2(GBE_ARGS) {
  logic_block("nor_2", logic_gate::nor_gate, 2, rparm, vr, f, jac, flags);
}
void g_not(GBE_ARGS) {
  logic_block("not", logic_gate::nor_gate, 1, rparm, vr, f, jac, flags);
}

void g_nand_2(GBE_ARGS) {
  // Traces every call, and the inputs' levels in every analysis pass.
  std::cout << "nand_2:" << '\n';
  logic_block("nand_2", logic_gate::nand_gate, 2, rparm, vr, f, jac, flags);
  if (analysis_pass(flags)) {
    std::cout << "nand_2: x1=" << vr[0] << ", l_x1=" << (vr[0] > rparm[1] ? 1 : 0)
              << ", x2=" << vr[1] << ", l_x2=" << (vr[1] > rparm[1] ? 1 : 0)
              << ", val_x=" << logic_level(logic_gate::nand_gate, vr, 2, rparm) << '\n';
  }
}

// The analyses fold the first main variable into [r0, r1] after each step
// (the template carries limit_modulo); the block only supplies r1.
void g_modulo_twopi(GBE_ARGS) {
  if (flags->one_time_parms == T) rparm[1] = math_cnst->two_pi;
}

// The analyses exchange run-time parameters through this block's slots.
void g_set_rparm(GBE_ARGS) {}

// The reader's output holds the value the analyses copied into it before
// the step: its row has no residual and a unit derivative.
void g_get_rparm(GBE_ARGS) {
  if (analysis_pass(flags)) output_row(flags, vr, f, jac, 0, vr[0], {});
}

void g_dummy(GBE_ARGS) {}
