// Routines of the DC analysis that the transient calls; they halt naming
// themselves until the DC analysis provides them.
#ifndef TRNS_PENDING_H
#define TRNS_PENDING_H

// Forward declarations are enough because the routines take pointers only; a source that looks
// inside one of these records includes its header itself.
class ebes_class;
class gbes_class;
class ebes1_class;
class gbes1_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class cct_class;
class mat_class;
class solve_class;
class flags_class;
class dp_class;
class math_cnst_class;
class dbes_class;

// Changes mat->svec in place over its first nrow_m entries, so delsvec must already hold the new
// correction and both vectors must be at least that long.
void update_sol_1(ebes1_class* ebe_jac, gbes1_class* gbe_jac, ebes_class* ebes, gbes_class* gbes,
                  ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve, mat_class* mat,
                  cct_class* cct, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
// ebe_jac and gbe_jac are the ebes1 and gbes1 records; they follow ebes and gbes here but precede
// them in update_sol_1.
void treat_reset(ebes_class* ebes, gbes_class* gbes, ebes1_class* ebe_jac, gbes1_class* gbe_jac,
                 ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu, cct_class* cct,
                 mat_class* mat, solve_class* solve, flags_class* flags, dp_class* dp,
                 math_cnst_class* math_cnst);
void clear_solvec(ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat);

void dbe_process(dbes_class* dbes, dbeu_class* dbeu, solve_class* solve, flags_class* flags,
                 dp_class* dp, math_cnst_class* math_cnst);
void dbe_schedule(dbes_class* dbes, dbeu_class* dbeu, flags_class* flags, dp_class* dp,
                  math_cnst_class* math_cnst);
void dbe_schedule_anlg(dbes_class* dbes, ebeu_class* ebeu, dbeu_class* dbeu, cct_class* cct,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

#endif
