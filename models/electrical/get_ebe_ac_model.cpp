// The lookup of an AC model for a caller that calls one instance's model at
// every frequency. Apart from get_ebe_ac for the same reason as
// get_ebe_model: a program bringing its own AC dispatcher brings its own
// lookup, and this one, which answers from the core's case table, is not
// linked there.
#include "ebe_models.h"

ebe_ac_model* get_ebe_ac_model(const int i_element, const flags_class* flags) {
  if (i_element < 0 || i_element >= flags_class::n_map) return nullptr;
  return ebe_ac_case_model(flags->map_global_sse[i_element]);
}
