// The lookup of a model for a caller that calls one instance's model many
// times. It lives apart from get_ebe so that a program bringing its own
// dispatcher (a run folder's model program) brings its own lookup too, and
// this one, which answers from the core's case table, is not linked there.
#include "ebe_models.h"

ebe_model* get_ebe_model(const int i_element, const flags_class* flags) {
  if (i_element < 0 || i_element >= flags_class::n_map) return nullptr;
  return ebe_case_model(flags->map_global_ebe[i_element]);
}
