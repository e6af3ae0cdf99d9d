// The analyses a solve section can run, one entry each, keyed by the
// analysis_kind its solve_type line sets: how the section's system is laid
// out, how its initial solution and structure are made, how the analysis
// runs, and what the solution file needs from it. A new analysis is one
// more entry here (and its keyword in the section reader).
#ifndef ANALYSIS_TABLE_H
#define ANALYSIS_TABLE_H

#include "analysis_kind.h"

struct run_records;

struct analysis_entry {
  analysis_kind kind;
  // The section's solution vector and its layout, with the method checks
  // that read it.
  void (*layout)(run_records& r);
  // The initial solution and the system's structure, after the section's
  // parameters are set.
  void (*structure)(run_records& r);
  // The analysis with its result lines; false when a shooting did not
  // converge (its warning is repeated at the end of the section).
  bool (*run)(run_records& r);
  // The element currents the solution file writes, for the analyses whose
  // instances have them; null for none.
  void (*writer)(run_records& r);
};

// The entry of a section's solve_type code.
const analysis_entry& analysis_of(int solve_type);

#endif
