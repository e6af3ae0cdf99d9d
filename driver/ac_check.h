// What an ac section needs of the circuit before anything is solved: every
// circuit element used has an AC description, and the AC vector can hold
// the AC instances there are.
#ifndef AC_CHECK_H
#define AC_CHECK_H

struct run_records;
struct layout_counts;

// The first instance (electrical, then control, x and gme instances) whose
// library entry has no AC part halts, naming the entry. The connectors and
// ground dummies make no instance, so they are never in the way.
void check_ac_elements(run_records& r);

// x-block AC instances take the whole AC vector, so they cannot stand with
// electrical or control AC instances: such a circuit halts.
void check_ac_layout(const layout_counts& c);

#endif
