// What a transient that failed to converge can say about control blocks
// that switch back and forth inside one Newton solve.
#ifndef SWITCHING_REPORT_H
#define SWITCHING_REPORT_H

#include "result_lines.h"

// After a Newton solve of a transient step that did not converge: names the
// control blocks with step-limiting templates (comparators, PWM generators)
// whose chosen output level still disagrees with their output at the last
// iterate, and what removes such a same-instant loop. Prints nothing when
// there are none.
void report_switching_blocks(const result_records& r);

#endif
