// File-driven explicit blocks: the look-up table lut_file_1_to_3 and the
// time lists pwl_file and src_table_1, read from the x tables of the block
// data store (separate from those of the control blocks). iparm[0] is the
// store slot the loader wrote; a block without a loaded file halts.
#include <algorithm>
#include <iostream>

#include "halt.h"
#include "model_helpers.h"
#include "subxbe.h"
#include "table_lookup.h"
#include "xbe_pass.h"

namespace {

int x_file_slot(const char* name, int slot, int n_slot) {
  return table_file_slot(name, ".xbe", slot, n_slot);
}

// pwl_file and src_table_1: i1 the committed start of the search, i2 the
// segment of the present evaluation; breaks tells whether the block asks
// for the next point as its break.
void x_time_list(const char* name, const point_file_set* set, bool breaks, int* iparm, double* vr,
                 double* fh, xbes1_class* jac, flags_class* flags) {
  const int n_slot = set != nullptr ? set->n_file : 0;
  if (flags->one_time_parms == T) {
    x_file_slot(name, iparm[0], n_slot);
    // A later section may start before the committed segment.
    iparm[1] = iparm[2] = 0;
    return;
  }
  if (flags->init_guess == T) {
    vr[0] = 0.0;
    return;
  }
  if (flags->save_history == T) {
    iparm[1] = iparm[2];
    return;
  }
  const bool next = breaks && flags->nexttime == T;
  if (!(flags->evaluate != 0 || flags->x_matrix != 0 || next)) return;
  const int s = x_file_slot(name, iparm[0], n_slot);
  const time_list_point p = time_list_at(name, ".xbe", *set, s, flags->time_x, flags->t_end, iparm);
  if (next) {
    flags->time_nextbreak_x = p.brk;
    return;
  }
  x_output_row(flags, vr, fh, jac, 0, 0, p.value, p.value, {});
}

}  // namespace

void x_lut_file_1_to_3(XBE_ARGS) {
  // Input vr[0] selects a row of three values (nearest row, clamped),
  // outputs vr[1..3].
  const lut_file_set* set = dp != nullptr ? &dp->xbe_lut_file_1_to_3_data : nullptr;
  const int n_slot = set != nullptr ? set->n_file : 0;
  if (flags->one_time_parms == T) {
    x_file_slot("lut_file_1_to_3", iparm[0], n_slot);
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = vr[2] = vr[3] = 0.0;
    return;
  }
  if (!x_serial_pass(flags) && !x_alg_pass(flags)) return;
  const int s = x_file_slot("lut_file_1_to_3", iparm[0], n_slot);
  const int k = table_index(vr[0], set->n1[s]);
  const double* row = set->value[s] + static_cast<size_t>(k - 1) * 3;
  for (int j = 0; j < 3; j++) x_output_row(flags, vr, fh, jac, j, j + 1, row[j], row[j], {});
}

void x_pwl_file(XBE_ARGS) {
  x_time_list("pwl_file", dp != nullptr ? &dp->xbe_pwl_file_data : nullptr, true, iparm, vr, fh,
              jac, flags);
}

void x_src_table_1(XBE_ARGS) {
  x_time_list("src_table_1", dp != nullptr ? &dp->xbe_src_table_1_data : nullptr, false, iparm, vr,
              fh, jac, flags);
}
