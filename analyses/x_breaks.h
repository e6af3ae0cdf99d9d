// Break times, resets and modulo wrapping of the x blocks. Blocks whose
// templates limit the time step report their next break time, and the
// explicit loops end a step on the earliest break inside it; blocks with a
// reset may reset their state after a step; a modulo block keeps its first
// variable inside [lo, hi).
#ifndef X_BREAKS_H
#define X_BREAKS_H

struct x_records;
class xbes_class;
class xbeu_class;
class cct_class;
class solve_class;
class flags_class;

// First break time of every step-limiting instance (parameters only); the
// caller presets t_nextbreak to t_end.
void xbe_find_nextbreak(const x_records& r);
// Asks again every instance whose break the coming step reaches, and every
// history-keeping instance (next_break_past, lim from break_skip_limit).
void check_tnext1_x(const x_records& r);
// Ends delta_t_x on the earliest break inside the step that lies at least
// delt_min_x ahead (break_skip_limit), at least at the resolution of the
// times (break_landing); a closer break only raises flag_nextbreak. A step
// no break cuts keeps its length.
// A step of exactly delt_min_x is never cut.
void check_tnext2_x(xbes_class* xbes, xbeu_class* xbeu, solve_class* solve, flags_class* flags);
// cct->flag_limit_tstep: 1 when some x instance's template limits the step.
void check_lmttstep_x(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct);
// The reset pass of the instances whose template has a reset.
void xbe_reset(const x_records& r);
// Wraps the first variable of every modulo instance into [lo, hi) (real
// parameters 0 and 1); a value in range is left alone.
void xbce_modulo(xbeu_class* xbeu, cct_class* cct);
// val_vr and val_aux1d on standard output.
void write_solution_console_x(xbeu_class* xbeu);

#endif
