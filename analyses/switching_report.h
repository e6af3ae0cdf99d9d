// What a transient that failed to converge can say about control blocks
// that switch back and forth inside one Newton solve.
#ifndef SWITCHING_REPORT_H
#define SWITCHING_REPORT_H

#include <string>

#include "result_lines.h"

class gbes_class;
class gbeu_class;

// After a Newton solve of a transient step that did not converge: names the
// control blocks with step-limiting templates (comparators, PWM generators)
// whose chosen output level still disagrees with their output at the last
// iterate, and what removes such a same-instant loop. Prints nothing when
// there are none.
void report_switching_blocks(const result_records& r);

// The same lines as a string (empty when there are none).
std::string switching_blocks_report(const result_records& r);

// Called after the assembly of every Newton iteration of a transient step:
// counts, per control block with a step-limiting template, the iterations
// (after the first two, which move the levels to the new point) in which
// its chosen level differs from its output. Iteration 0 starts the count
// of a new step.
void note_switching_levels(const gbes_class* gbes, const gbeu_class* g, int iteration);

#endif
