/*
 * Constant tables that the scanning and selection code indexes by kind, plus the test for types
 * that have no library entry. A new kind needs its enum value and its row at the same position.
 */
#include "library_kinds.h"

// Rows stand in the order of template_kind, as the enum value is the index; swapping two rows
// would scan a file with the wrong keywords.
const template_library template_libraries[n_template_kinds] = {
    {"ebes.aux", "ebe", "endebe", 149, "ebe_all.lst", "getebe.cpp", "subebe.cpp"},
    {"gbes.aux", "gbe", "endgbe", 249, "gbe_all.lst", "getgbe.cpp", "subgbe.cpp"},
    {"ebac.aux", "ebe_ac", "endebe_ac", 99, "sse_all.lst", "getebac.cpp", "subebac.cpp"},
    {"gbac.aux", "gbe_ac", "endgbe_ac", 99, "ssg_all.lst", "getgbac.cpp", "subgbac.cpp"},
    {"dbes.aux", "dbe", "enddbe", 99, "dbe_all.lst", "getdbe.cpp", "subdbe.cpp"},
    {"xbes.aux", "xbe", "endxbe", 199, "xbe_all.lst", "getxbe.cpp", "subxbe.cpp"},
    {"xbac.aux", "xbe_ac", "endxbe_ac", 99, "ssx_all.lst", "getxbac.cpp", "subxbac.cpp"}};

// Rows follow element_kind in the same way. A null list must be tested before use.
const element_library element_libraries[n_element_kinds] = {
    {"eels.aux", "ece", "endece", "callece", 49, "ece_all.lst", "eelement", "emodel"},
    {"gels.aux", "gce", "endgce", "callgce", 49, "gce_all.lst", "gelement", "gmodel"},
    {"dels.aux", "dce", "enddce", "calldce", 49, nullptr, "delement", "dmodel"},
    {"xels.aux", "xce", "endxce", "callxce", 49, "xce_all.lst", "xelement", "xmodel"},
    {"gmes.aux", "gme", "endgme", "callgme", 19, nullptr, "gmelement", "gmmodel"}};

// This order differs from the template table's: here dbe comes before ebe.
const char* const name_list_files[n_name_lists] = {
    "ece_all.lst", "gce_all.lst", "xce_all.lst", "dbe_all.lst", "ebe_all.lst",
    "gbe_all.lst", "xbe_all.lst", "sse_all.lst", "ssg_all.lst", "ssx_all.lst"};

bool is_pseudo_type(const std::string& type) {
  return type == "ground_dummy" || type == "e_ground_dummy" || type == "connector_e" ||
         type == "connector_g" || type == "connector_d" || type == "connector_x";
}
