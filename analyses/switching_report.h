// What a transient that failed to converge can say about control blocks
// that switch back and forth inside one Newton solve.
#ifndef SWITCHING_REPORT_H
#define SWITCHING_REPORT_H

#include <string>
#include <vector>

#include "result_lines.h"

class gbes_class;
class gbeu_class;

// Per control block with a step-limiting template (comparators, PWM
// generators): the Newton iterations of the present transient step in
// which its chosen level differed from its output. The transient loop
// keeps one for its run.
class switching_levels {
 public:
  // Called after the assembly of every Newton iteration of a transient
  // step: counts, after the first two iterations (which move the levels
  // to the new point), the blocks whose level differs from their output.
  // Iteration 0 starts the count of a new step.
  void note(const gbes_class* gbes, const gbeu_class* g, int iteration);

  // After a Newton solve of a transient step that did not converge: names
  // the blocks whose chosen level still disagrees with their output at the
  // last iterate, or did so at several iterations of the step, and what
  // removes such a same-instant loop. Empty when there are none.
  std::string report(const result_records& r) const;

 private:
  std::vector<int> flips_;  // per control instance
};

#endif
