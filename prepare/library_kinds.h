// The kinds of library file a run folder holds: seven template libraries,
// five circuit-element libraries and ten name lists, with the keywords that
// open and close their blocks and the capacities of the simulator's readers.
// One table drives the scanning, selection and writing of every kind.
#ifndef LIBRARY_KINDS_H
#define LIBRARY_KINDS_H

#include <string>

// Template libraries, in the simulator's reading order.
enum template_kind {
  tk_ebes,
  tk_gbes,
  tk_ebac,
  tk_gbac,
  tk_dbes,
  tk_xbes,
  tk_xbac,
  n_template_kinds
};

// Circuit-element libraries, in the simulator's reading order.
enum element_kind { ek_ece, ek_gce, ek_dce, ek_xce, ek_gme, n_element_kinds };

struct template_library {
  const char* file;      // e.g. "ebes.aux"
  const char* head;      // block keyword, e.g. "ebe"
  const char* end;       // end keyword, e.g. "endebe"
  int capacity;          // templates the reader holds
  const char* list;      // its name list, e.g. "ebe_all.lst"
  const char* get_file;  // generated dispatcher, e.g. "getebe.cpp"
  const char* sub_file;  // generated models, e.g. "subebe.cpp"
};

struct element_library {
  const char* file;       // e.g. "eels.aux"
  const char* head;       // entry keyword, e.g. "ece"
  const char* end;        // end keyword, e.g. "endece"
  const char* call;       // keyword of a nested call of the same kind, e.g. "callece"
  int capacity;           // entries the reader holds
  const char* list;       // its name list, or nullptr (dce and gme entries have none)
  const char* statement;  // circuit statement of an instance, e.g. "eelement"
  const char* model;      // circuit statement of a named model, e.g. "emodel"
};

extern const template_library template_libraries[n_template_kinds];
extern const element_library element_libraries[n_element_kinds];

// The ten name lists, in the order the simulator fills the dispatch maps.
const int n_name_lists = 10;
extern const char* const name_list_files[n_name_lists];

// Element types the statement readers skip before any library lookup.
bool is_pseudo_type(const std::string& type);

#endif
