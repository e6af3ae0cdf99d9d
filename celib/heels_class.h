// The ece entry trees: one DC tree (heels_class nodes) and one AC tree
// (heels_ac_class nodes) per entry of the electrical circuit-element
// library, so that real parameters can be passed down from an entry to its
// template instances and nested entries. A root stands for an entry; its
// children, in statement order, are its template instances (a copy of the
// template's parameter record with a map of the template's parameters onto
// the entry's) and its nested entries (a copy of the nested entry's tree
// with a map of that entry's parameters onto the calling entry's).
//
// Map codes (map_rprm of a nested child, and of a template child's record),
// entry j: -1 parameter j keeps the child's own value; -2 the calling
// statement gives it a number, stored as the child's value j; k >= 0 it takes
// the calling entry's real parameter k (rprm_name of the node whose child it
// is). A root carries the entry's real parameters in the entry's order:
// given ("rparms:") first, then derived ("rparms_derived:"), so that k is the
// same position as in the flattened instance tables.
//
// The trees live for the whole run: their arrays are allocated with new[]
// and never freed.
#ifndef HEELS_CLASS_H
#define HEELS_CLASS_H

#include <ostream>
#include <string>

#include "hebes_class.h"

class ebes_class;
class ebac_class;

// Kind codes of flag_order.
const int HEELS_TEMPLATE = 1;     // DC template child
const int HEELS_NESTED = 2;       // DC nested child
const int HEELS_AC_TEMPLATE = 3;  // AC template child
const int HEELS_AC_NESTED = 4;    // AC nested child

class heels_class {
 public:
  int level;           // 0 at a root, parent's level + 1 below
  int level_max;       // grows by one for every node of the subtree that has nested children
  int compute_rparms;  // at a root: 1 when the entry or one nested in it computes its rparms
  int index_root;      // entry whose tree the node belongs to
  int nrprm;           // number of real parameters
  std::string name;    // the entry's name
  char** rprm_name;    // nrprm parameter names, each an allocated copy
  double* rprm;        // nrprm parameter values
  int n_ttl_elements;  // children: n_hebes + n_heels
  int* flag_order;     // per child in statement order: HEELS_TEMPLATE or HEELS_NESTED (-1 unset)
  int* index_order;    // per child: its position in its kind's array (-1 unset)
  hebes_class* hebes;  // template children
  int n_hebes;
  int* i_hebes;        // template index (ebes_class) of each template child
  heels_class* heels;  // nested children
  int n_heels;
  int* i_heels;         // entry whose tree each nested child copies
  heels_class* parent;  // none at a root
  int* map_rprm;        // the node's own map as a child of its parent (-1 at a root)

  heels_class();
  // Sizes and initialises the node; a root takes level 0 and index_root,
  // a child keeps what its parent set.
  void allocate_1(bool is_root, int index_root_1, const char* name_1, int n_hebes_1, int n_heels_1,
                  int nrprm_1, const double* rprm_1, const char* const* rprm_name_1);
  // Fills template child slot with template t's parameter record.
  void copy_hebes_to_heels(ebes_class* ebes, int t, int slot);
  // Fills nested child slot as a copy of root f, recursively; nested
  // entries of f are looked up among the first count - 1 roots.
  void copy_heels_to_heels(ebes_class* ebes, heels_class* roots, int count, int f, int slot);
  // index = first of the first count - 1 roots named name; halts when none is.
  void find_heels_fixed(heels_class* roots, const char* name, int count, int& index);
  // Writes the node and its subtree.
  void print_heels(std::ostream& os);
  // Raises the root's compute_rparms when an entry nested below computes.
  void assign_compute_rparms(heels_class* roots);
};

class heels_ac_class {
 public:
  int level;
  int level_max;
  int compute_rparms;
  int index_root;
  int nrprm;
  std::string name;
  char** rprm_name;
  double* rprm;
  int n_ttl_elements;
  int* flag_order;  // HEELS_AC_TEMPLATE or HEELS_AC_NESTED (-1 unset)
  int* index_order;
  hebes_ac_class* hebes;  // template children (AC template records)
  int n_hebes;
  int* i_hebes;  // template index (ebac_class) of each template child
  heels_ac_class* heels;
  int n_heels;
  int* i_heels;
  heels_ac_class* parent;
  int* map_rprm;

  heels_ac_class();
  void allocate_1(bool is_root, int index_root_1, const char* name_1, int n_hebes_1, int n_heels_1,
                  int nrprm_1, const double* rprm_1, const char* const* rprm_name_1);
  void copy_hebes_to_heels_ac(ebac_class* ebac, int t, int slot);
  void copy_heels_to_heels_ac(ebac_class* ebac, heels_ac_class* roots, int count, int f, int slot);
  void find_heels_ac_fixed(heels_ac_class* roots, const char* name, int count, int& index);
  void print_heels_ac(std::ostream& os);
  void assign_compute_rparms(heels_ac_class* roots);
};

#endif
