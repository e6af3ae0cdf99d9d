// The parts of a gme instance that the element-instance records register
// ahead of the gme reader: for a "gmelement" statement, the entry index of
// each ece, dce or gce part of its gme entry, in the entry's part order.
#ifndef GME_PARTS_H
#define GME_PARTS_H

#include <vector>

#include "element_statement.h"

class gmes_class;

// The statement's "type" is looked up among the gme entry names; the
// reports carry cls ("<cls>: gme type not found. Halting..", "<cls>:
// gmes_name not found"). A null library has no entries, so any gme type
// halts as not found.
std::vector<int> gme_ece_parts(const element_stmt& s, const gmes_class* gmes, const char* cls);
std::vector<int> gme_dce_parts(const element_stmt& s, const gmes_class* gmes, const char* cls);
std::vector<int> gme_gce_parts(const element_stmt& s, const gmes_class* gmes, const char* cls);

#endif
