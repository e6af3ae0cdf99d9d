// Part lists of gme instances for the element-instance records.
#include "gme_parts.h"

#include <string>

#include "gmes_class.h"
#include "words.h"

namespace {

// Entry index of the statement's gme type.
int gme_entry(const element_stmt& s, const gmes_class* gmes, const char* cls) {
  const std::string type_msg = std::string(cls) + ": gme type not found. Halting..";
  const std::string type = s.value_after(s.find_required("type", type_msg.c_str()));
  const std::string name_msg = std::string(cls) + ": gmes_name not found";
  // Without a gme library no name can be found; the report is the same.
  const char none[1] = {'\0'};
  const int offs[1] = {0};
  if (gmes == nullptr) return library_entry(none, offs, 0, type, name_msg.c_str());
  return library_entry(gmes->gmes_name, gmes->gmes_name_offs, gmes->n, type, name_msg.c_str());
}

std::vector<int> part_entries(const int* entries, const int* start, int g, int count) {
  return std::vector<int>(entries + start[g], entries + start[g] + count);
}

}  // namespace

std::vector<int> gme_ece_parts(const element_stmt& s, const gmes_class* gmes, const char* cls) {
  const int g = gme_entry(s, gmes, cls);
  return part_entries(gmes->i_eels, gmes->i_eels_start, g, gmes->n_ece[g]);
}

std::vector<int> gme_dce_parts(const element_stmt& s, const gmes_class* gmes, const char* cls) {
  const int g = gme_entry(s, gmes, cls);
  return part_entries(gmes->i_dels, gmes->i_dels_start, g, gmes->n_dce[g]);
}

std::vector<int> gme_gce_parts(const element_stmt& s, const gmes_class* gmes, const char* cls) {
  const int g = gme_entry(s, gmes, cls);
  return part_entries(gmes->i_gels, gmes->i_gels_start, g, gmes->n_gce[g]);
}
