/*
 * Adds the correction vector delsvec to the solution vector svec, and for the reset, clearing and
 * dbe entry points calls halt_run with a message that names the routine reached.
 */
#include "trns_pending.h"

#include "halt.h"
#include "mat_class.h"

// The whole correction goes in, with no damping or limit applied here. delsvec is left as it was,
// so a second call for the same solve would add it twice. The other records are unnamed because
// only mat is used.
void update_sol_1(ebes1_class*, gbes1_class*, ebes_class*, gbes_class*, ebeu_class*, gbeu_class*,
                  solve_class*, mat_class* mat, cct_class*, flags_class*, dp_class*,
                  math_cnst_class*) {
  for (int i = 0; i < mat->nrow_m; i++) mat->svec[i] += mat->delsvec[i];
}
void treat_reset(ebes_class*, gbes_class*, ebes1_class*, gbes1_class*, ebeu_class*, gbeu_class*,
                 dbeu_class*, cct_class*, mat_class*, solve_class*, flags_class*, dp_class*,
                 math_cnst_class*) {
  halt_run("treat_reset: not built yet.\n");
}
void clear_solvec(ebeu_class*, gbeu_class*, mat_class*) {
  halt_run("clear_solvec: not built yet.\n");
}
void dbe_process(dbes_class*, dbeu_class*, solve_class*, flags_class*, dp_class*,
                 math_cnst_class*) {
  halt_run("dbe_process: not built yet.\n");
}
void dbe_schedule(dbes_class*, dbeu_class*, flags_class*, dp_class*, math_cnst_class*) {
  halt_run("dbe_schedule: not built yet.\n");
}
void dbe_schedule_anlg(dbes_class*, ebeu_class*, dbeu_class*, cct_class*, flags_class*, dp_class*,
                       math_cnst_class*) {
  halt_run("dbe_schedule_anlg: not built yet.\n");
}
