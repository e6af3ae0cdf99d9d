// Break times of the transient: elements that change abruptly at times they
// know in advance (pulses, clocks, PWM edges) report their next break time
// when called with the nexttime flag, and the time loop shortens a step so
// that it ends on the earliest pending one. Also the wrap of modulo control
// blocks before each analog step.
#ifndef BREAK_TIMES_H
#define BREAK_TIMES_H

#include <algorithm>
#include <cmath>

#include "numbers.h"

class ebes_class;
class ebes1_class;
class ebeu_class;
class gbes_class;
class gbes1_class;
class gbeu_class;
class dbeu_class;
class cct_class;
class mat_class;
class solve_class;
class flags_class;
class dp_class;
class math_cnst_class;
struct result_records;

// flag_limit_tstep of the circuit: some instance's template limits the step.
void check_lmttstep(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu,
                    cct_class* cct);
// First break times: the step-limiting instances see their parameters only.
void ebe_find_nextbreak(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, flags_class* flags,
                        dp_class* dp, math_cnst_class* math_cnst);
void gbe_find_nextbreak(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, flags_class* flags,
                        dp_class* dp, math_cnst_class* math_cnst);
// The lim of next_break_past and break_landing for a loop at time whose
// smallest step, as the card asks for it, is h_min: a break h_min ahead
// is landed on however the doubles at time round b - time, a closer one is
// skipped. Where h_min is shorter than the rounding at time, every break
// ahead of time is landed on, the same time as time or not: it is the end
// of an edge whose corners the doubles there cannot tell apart, and the
// step after them is a least step (break_landing), as after any edge.
inline double break_skip_limit(double time, double h_min) {
  return h_min - same_time_bound(time, time);
}
// Refreshes the break times that fall inside the proposed step, and those
// of the history-keeping instances, at the last accepted point
// (next_break_past with lim from break_skip_limit).
void check_tnext1(ebes_class* ebes, ebes1_class* ebe_jac, ebeu_class* ebeu, gbes_class* gbes,
                  gbes1_class* gbe_jac, gbeu_class* gbeu, dbeu_class* dbeu, cct_class* cct,
                  mat_class* mat, solve_class* solve, flags_class* flags, dp_class* dp,
                  math_cnst_class* math_cnst);
// The next break an element reports from time: call() asks it at the time
// in at and leaves its answer in found, and sets ahead when the answer is
// a look-ahead (flags_class::look_ahead). A break at or before time (a
// corner reached), or one ahead but closer than lim, which a step would
// not land on, is passed: the element is asked again from lim on (from
// just past the present time when that is farther, so that a corner within
// the rounding of the doubles at time counts as reached). Otherwise the
// step would pass over it and over every later break before its end, and
// an edge shorter than delt_min would hide the whole waveform.
// A look-ahead closer than lim is kept, and skipped where the step lands:
// asked again from lim on it would move on with the asking time, and every
// step would end a look-ahead past lim (a comparator at minute steps would
// step by delt_min + its default step until its inputs turn).
template <class F>
double next_break_past(double time, double lim, double t_end, double& at, double& found, int& ahead,
                       F call) {
  at = time;
  found = t_end;
  ahead = 0;
  call();
  if ((found > time && found - time >= lim) || ahead != 0) return found;
  at = std::max(time + same_time_bound(time, time), time + lim);
  // time + lim rounded down would be a corner still closer than lim.
  if (at - time < lim) at = std::nextafter(at, t_end);
  found = t_end;
  call();
  at = time;
  return found;
}

// The end of a step from time that would end at te, past the break b. A
// break at or before time, or closer to it than lim, is skipped (its
// element reports a later one at the next refresh); a later one ends the
// step, which spans at least the least step (least_step): an edge shorter
// than that is taken over a least step, never spread over a whole one.
double break_landing(double time, double te, double b, double lim);
// The end of a step from time that would end at te, short of the break b:
// a break less than a least step past te (and not the same time as it)
// could be landed on by no step from te, whose least step would carry it
// past the break and spread the edge there over that step. The step ends
// a least step short of the break instead, so that the next one lands on
// it, where that leaves it a least step itself and the next one is not
// skipped (lim, at t = 0 delt_min, beyond a least step); otherwise te.
// Only a constant step (no step control) is so cut: its grid, which a
// least step past an edge has moved, would end short of each later edge.
double end_short_of_break(double time, double te, double b, double lim);
// The proposed step shortened to end on the earliest pending break
// (break_landing with lim from break_skip_limit); also stored in delt.
// Where asked is given, a step the step control chose that ends less than
// a least step short of a break the instance still reports from its end
// (break_reported_at from asked) is stretched onto the break.
double check_tnext2(ebes_class* ebes, ebeu_class* ebeu, gbes_class* gbes, gbeu_class* gbeu,
                    solve_class* solve, flags_class* flags, const result_records* asked = nullptr);
// The break instance i (a control block where control) reports when
// asked at t, from the present solution (formed by check_tnext1).
double break_reported_at(const result_records& r, bool control, int i, double t);
// Wraps the first output variable of every modulo block into [lo, hi).
void gbce_modulo(gbeu_class* gbeu, ebeu_class* ebeu, mat_class* mat, solve_class* solve,
                 cct_class* cct);
// v wrapped into [lo, hi): a value in range is returned unchanged.
double wrap_modulo(double v, double lo, double hi);

#endif
