// Output variables that name one element instance, shared by the instance
// expansions: by the instance's name (the variable part looked up among
// the entry's output names), and, for the parts of a mixed element, by the
// mixed-element marks that the gme statement left on the output variable.
#ifndef OUTPUT_BINDING_H
#define OUTPUT_BINDING_H

#include <functional>
#include <string>
#include <vector>

#include "element_statement.h"
#include "ov_class.h"

// Calls bind(v, k) for every output variable v that names instance x, with
// k the position of its quantity among the n_names output names of row
// entry of names. By name: when name is not empty, every v whose instance
// part equals it and whose variable part is one of the names (other
// variables are left unchanged). Mixed path: when gme_part, every v marked
// as a mixed-element output of kind mixed_kind for instance x, k its stored
// output number.
void for_each_output(const ov_class& ov, const std::string& name, bool gme_part, int x,
                     int mixed_kind, name_table names, int entry, int n_names,
                     const std::function<void(int v, int k)>& bind);

// Node-kind bindings wait until a basic element touches the entry-local
// node or variable they name; one list per instance, as long as the
// output variables that bind.
struct pending_binding {
  int i_ov;   // output variable
  int local;  // entry-local node or variable
};

// How an output of one kind takes its index: through the pending list
// (the entry-local node or variable, once numbered) or as the entry-local
// index plus an offset (the running total before the instance).
struct kind_index {
  int kind;
  bool pending;
  int offset;
};

// Output v takes kind; with m its entry-local index, the kind's entry of
// table gives the index. Returns false (index unchanged) for a kind that
// table does not hold. ac: the binding is the AC one (flag_ac, ov_ac),
// which leaves the DC binding of the same output as it is.
bool bind_by_kind(ov_class& ov, int v, int kind, int m, const std::vector<kind_index>& table,
                  std::vector<pending_binding>& pending, bool ac = false);

#endif
