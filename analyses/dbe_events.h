// Digital blocks are event-driven: each is stable or holds one pending
// output change at an absolute time. These routines call the digital
// models through one gather / call / scatter protocol: processing the due
// blocks at an event, scheduling the blocks whose inputs changed, and
// scheduling the stable blocks that read analog voltages.
#ifndef DBE_EVENTS_H
#define DBE_EVENTS_H

class dbes_class;
class dbeu_class;
class ebeu_class;
class cct_class;
class flags_class;
class dp_class;
class math_cnst_class;

// Processes every block that is not stable and is due at time_next (the
// earliest pending event: a block scheduled the same time as it is due),
// in instance order, then marks the readers of every node that changed.
void dbe_process(dbes_class* dbes, dbeu_class* dbeu, double time_next, flags_class* flags,
                 dp_class* dp, math_cnst_class* math_cnst);
// Asks every stable block whose inputs changed whether and when its
// outputs change.
void dbe_schedule(dbes_class* dbes, dbeu_class* dbeu, flags_class* flags, dp_class* dp,
                  math_cnst_class* math_cnst);
// The same for every stable block that reads analog voltages, after their
// analog inputs are refreshed.
void dbe_schedule_anlg(dbes_class* dbes, ebeu_class* ebeu, dbeu_class* dbeu, cct_class* cct,
                       flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

// Which pairs the model sees as its inputs: at a transient event the old
// settled flags, the present levels and the old levels (event), the same
// without the old levels (event_anlg), or in the dc passes and the
// initial guess the old pairs (pass).
enum class dbe_inputs { event, event_anlg, pass };

// Which of the instance's own slices a model call passes; the others get
// scratch values: the start-up and initial-guess parameters, the event
// time (tschdl_abs).
struct dbe_own {
  bool stparm;
  bool igparm;
  bool t_next;
};

// The model call of digital instance i: its input slots gathered from the
// node pairs, the model called, its output slots scattered to their nodes.
void call_dbe(int i, dbes_class* dbes, dbeu_class* dbeu, dbe_inputs inputs, dbe_own own,
              flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

#endif
