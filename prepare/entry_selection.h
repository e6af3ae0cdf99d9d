// Choosing what a run folder's libraries hold: the entries a circuit names,
// the entries these call (transitively) and the templates they all use,
// checked against the master libraries and the capacities of a run folder.
#ifndef ENTRY_SELECTION_H
#define ENTRY_SELECTION_H

#include <set>
#include <string>
#include <vector>

#include "block_scan.h"

// The master libraries of one folder, scanned.
struct master_libraries {
  std::string dir;
  library_scan elements[n_element_kinds];
  library_scan templates[n_template_kinds];
};

// Scans every library file of dir; a file that is missing halts.
master_libraries scan_master(const std::string& dir);

struct selection {
  std::vector<std::string> entries[n_element_kinds];  // in master file order
  std::vector<std::string> ordered[n_element_kinds];  // the same, each after its callees
  std::set<std::string> templates[n_template_kinds];  // used by the entries
  // Basic instances of each template kind that the circuit's statements
  // expand to (DC parts, nested calls followed).
  long instances[n_template_kinds] = {};
  // A bound on the matrix entries these instances make: per instance of a
  // template of F function lines of d_1 .. d_F words after the name, at most
  // sum over k of (3 + d_k + max d), which covers every pattern the
  // simulator builds (a KCL row: its current, its dependencies, and under
  // d/dt the local variable's two entries and its defining function's
  // dependencies; a general row: its dependencies).
  long matrix_entries[n_template_kinds] = {};
};

// Collects every entry the circuit's uses need. An unknown type, a missing
// callee or template, entries that call each other and more entries of a
// kind than a run folder holds each halt, naming the file, line and entry.
selection select_entries(const master_libraries& m, const std::vector<reference>& uses,
                         const std::string& circuit);

// The tmpdim.in torvel-prepare writes for the selection: array maxima from
// what the circuit uses. The node and variable limits and the elimination's
// operation lists allow 10 and 4000 per basic instance over a floor; the
// entry limits are twice the entry bound of the instances of the chosen
// templates (selection::matrix_entries) over a floor of 1000. They are
// limits only: the simulator sizes its arrays from what it finds, or grows
// them up to the limit. A maximum beyond what the simulator's int counts
// hold halts, naming it and the circuit's instance counts.
std::string tmpdim_text(const selection& sel);

#endif
