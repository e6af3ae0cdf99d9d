// Gme instances: one per "gmelement" statement of the circuit block. The
// reader resolves the instance's parameters (entry defaults, then a gmmodel
// or a model file, then the statement's pairs) and its terminals, binds the
// output variables that name it, and fills one electrical, digital or
// control instance per part of its gme entry (eelu_class, delu_class,
// gelu_class, registered there by allocate_1), which the rest of the system
// treats like instances of element statements.
//
// The gmelement statement: "type" (the gme entry) and "name" anywhere; at
// odd positions "model" (a gmmodel), "model_file" (for entries with that
// string parameter), the entry's parameter names of the seven kinds, and
// one pair per main analog node (a circuit net; ground-dummy nodes read as
// the reference node), main digital node and main general variable, all
// required. Every word must be consumed. Every error halts (exit status 1).
#ifndef GMEU_CLASS_H
#define GMEU_CLASS_H

#include <string>
#include <vector>

#include "circuit_file.h"
#include "delu_class.h"
#include "dels_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "gmem_class.h"
#include "gmes_class.h"
#include "gprm_class.h"
#include "ov_class.h"

class gmeu_class {
 public:
  int n = 0;                                  // instances; while reading, the instance being read
  std::vector<int> i_gmes;                    // [n] gme entry of each instance
  std::vector<std::string> name;              // [n] instance name, empty when none
  std::vector<int> ect_nd_ofs;                // [n] last analog node number before the instance's
                                              // auxiliary ones (set by the builder)
  std::vector<int> dct_nd_ofs;                // [n] the same for the digital nodes
  std::vector<int> gct_vr_ofs;                // [n] the same for the general variables
  std::vector<truefalse> flag_gmelement;      // [n] set by the builder before each statement
  std::vector<std::vector<int>> i_gprm_rprm;  // [n][n_rprm] greal named as the value, -1 none

  // Sizes the record for n_given instances and registers every gmelement
  // statement in line order (name, and i_gprm_rprm for its entry).
  void allocate_1(int n_given, circuit_file& cf, const gmes_class& gmes);
  // Reads the gmelement statement on line into instance n and fills its
  // parts at the running counters of the three part records, advancing
  // each counter (and that record's n) by one per part. The name lists are
  // the circuit's analog nodes, digital nodes and general variables, each
  // with the numbers stored for them.
  void set_values_1(int line, int& n_delu, int& n_eelu, int& n_gelu, circuit_file& cf,
                    const dels_class& dels, const eels_class& eels, const gels_class& gels,
                    const gmes_class& gmes, const gmem_class& gmem, delu_class& delu,
                    eelu_class& eelu, gelu_class& gelu, ov_class& ov, const gprm_class& gprm,
                    const terminal_names& anlg_names, const terminal_names& dgtl_names,
                    const terminal_names& vr_names);
};

#endif
