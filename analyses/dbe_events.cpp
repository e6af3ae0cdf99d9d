// Digital events: the due blocks processed, the changed ones scheduled.
#include "dbe_events.h"

#include <algorithm>
#include <vector>

#include "cct_class.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "flags_class.h"
#include "numbers.h"
#include "solvec.h"
#include "subdbe.h"

namespace {

// An empty vector yields null instead of an offset from its data pointer. The index itself is not
// checked against the size.
int* at(std::vector<int>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

// Zeroed scratch integers for the arguments a call does not supply, sized
// to the widest template so a model writing a whole slice stays in bounds.
int* int_scratch(dbes_class* dbes) {
  // Starts at 1 so that the scratch is not empty even when the templates have no nodes or
  // parameters.
  int n = 1;
  for (int t = 0; t < dbes->n; t++) n = std::max({n, dbes->n_nd[t], dbes->n_sv[t], dbes->n_ig[t]});
  return dbes->scratch.zeroed_ints(n);
}

void set_modes(flags_class* flags, bool trns, bool process, bool schedule) {
  flags->trns = trns ? T : F;
  flags->process = process ? T : F;
  flags->schedule = schedule ? T : F;
}

}  // namespace

void call_dbe(int i, dbes_class* dbes, dbeu_class* d, dbe_inputs inputs, dbe_own own,
              flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  const int t = d->i_dbes[i];
  const int first = d->ip_nd1d[i];
  // An instance's slots lie together, inputs first: with first = 10 and three inputs, the inputs
  // are slots 10 to 12 and the outputs start at 13.
  const int first_out = first + dbes->n_in[t];
  dbeu_ltol1(first, dbes->n_in[t], d);
  int* scratch = int_scratch(dbes);
  int* scratch_old = scratch;
  // Takes the event time when the caller does not pass the instance's own, so that tschdl_abs
  // stays untouched.
  double t_scratch = 0.0;
  // The dc passes read the old levels as their inputs, while both event forms read the present
  // ones. Only the plain event form also supplies real old levels; the others see zeros there.
  int* val_in = inputs == dbe_inputs::pass ? at(d->lvl1d_old, first) : at(d->lvl1d, first);
  int* val_in_old = inputs == dbe_inputs::event ? at(d->lvl1d_old, first) : scratch_old;
  get_dbe(t, i, at(d->iprm1d, d->ip_iprm1d[i]),
          d->sprm1d.size() ? d->sprm1d.data() + d->ip_sprm1d[i] : nullptr,
          d->rprm1d.empty() ? nullptr : d->rprm1d.data() + d->ip_rprm1d[i],
          own.stparm ? at(d->sv1d, d->ip_sv1d[i]) : scratch,
          own.igparm ? at(d->ig1d, d->ip_ig1d[i]) : scratch, at(d->lprm1d, d->ip_lprm1d[i]),
          at(d->stbl1d_old, first), at(d->stbl1d, first_out), val_in, at(d->lvl1d, first_out),
          val_in_old, d->val_anlg1d.empty() ? nullptr : d->val_anlg1d.data() + d->ip_anlg1d[i],
          d->state[i], d->stable[i], own.t_next ? d->tschdl_abs[i] : t_scratch, flags, dp,
          math_cnst);
  dbeu_l1tol(first_out, dbes->n_out[t], d);
}

void dbe_process(dbes_class* dbes, dbeu_class* d, double time_next, flags_class* flags,
                 dp_class* dp, math_cnst_class* math_cnst) {
  // Copied before any model runs, since the comparison at the end needs the node values from
  // before the event.
  d->val_nd_old = d->val_nd;
  dbeu_dvar_to_l_old(d);
  set_modes(flags, true, true, false);
  // same_time also admits a block whose time lies just above time_next through rounding; without
  // it that block would stay pending beyond its event.
  for (int i = 0; i < d->n; i++)
    if (d->stable[i] == 0 &&
        (d->tschdl_abs[i] <= time_next || same_time(d->tschdl_abs[i], time_next)))
      call_dbe(i, dbes, d, dbe_inputs::event, {false, false, true}, flags, dp, math_cnst);
  flags->process = F;
  dbeu_l_to_dvar(d);
  // Cleared first, so the marks describe this event only. The readers of node n are rd1d entries
  // ip_rd1d[n] up to, but not including, ip_rd1d[n + 1]: offsets 4 and 6 mark the instances in
  // entries 4 and 5.
  std::fill(d->flag_inchg.begin(), d->flag_inchg.end(), 0);
  for (int n = 0; n < d->n_nd; n++)
    if (d->val_nd[n] != d->val_nd_old[n])
      for (int k = d->ip_rd1d[n]; k < d->ip_rd1d[n + 1]; k++) d->flag_inchg[d->rd1d[k]] = 1;
  set_modes(flags, false, false, false);
}

void dbe_schedule(dbes_class* dbes, dbeu_class* d, flags_class* flags, dp_class* dp,
                  math_cnst_class* math_cnst) {
  set_modes(flags, true, false, true);
  // Relies on the flag_inchg marks left by dbe_process. A block with a pending change is passed
  // over even if its inputs changed.
  for (int i = 0; i < d->n; i++)
    if (d->stable[i] == 1 && d->flag_inchg[i] == 1)
      call_dbe(i, dbes, d, dbe_inputs::event, {false, false, true}, flags, dp, math_cnst);
  set_modes(flags, false, false, false);
}

void dbe_schedule_anlg(dbes_class* dbes, ebeu_class* ebeu, dbeu_class* d, cct_class* cct,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  // Must precede the loop, whose model calls read the analog inputs.
  if (cct->n_adc > 0) assign_dbeu_anlg(cct, d, ebeu);
  set_modes(flags, true, false, true);
  // flag_inchg plays no part here: analog inputs can move without any digital node changing.
  for (int i = 0; i < d->n; i++)
    if (d->stable[i] == 1 && dbes->flag_anlg[d->i_dbes[i]] == 1)
      call_dbe(i, dbes, d, dbe_inputs::event_anlg, {false, false, true}, flags, dp, math_cnst);
  set_modes(flags, false, false, false);
}
