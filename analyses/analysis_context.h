// What every analysis takes: the run's records, by reference, in the views
// the analyses read, and the analyses' own structure of the present
// section. The driver makes one for the run; a test fills the records it
// has.
#ifndef ANALYSIS_CONTEXT_H
#define ANALYSIS_CONTEXT_H

#include "ac_analysis.h"
#include "ebe_stamp.h"
#include "newton_skeleton.h"
#include "x_circuit.h"

class dbes_class;
class circuit_file;

struct analysis_context {
  // Every record but the two below; its result_records part is what the
  // result lines read.
  ac_records ac;
  dbes_class* dbes = nullptr;
  circuit_file* cf = nullptr;
  // The resolved stamps of the section, built by the first pass that needs
  // each and built again when the structure changes.
  section_stamps stamps;

  analysis_context() = default;
  analysis_context(const analysis_context&) = delete;
  analysis_context& operator=(const analysis_context&) = delete;

  const result_records& results() const { return ac; }
  // The x routines' view.
  x_records x() const { return x_of(ac, ac.cct, ac.mat); }
  // The implicit analyses' Newton view.
  newton_records newton();
};

#endif
