// Parameter records of the electrical templates: a template's real
// parameters by name with their values and, where the record is a leaf of a
// circuit element's tree, where each value comes from.
#ifndef HEBES_CLASS_H
#define HEBES_CLASS_H

#include <ostream>

// Mapping codes of map_rprm.
const int HEBES_KEEP = -1;    // the parameter keeps its value (the template's default)
const int HEBES_NUMBER = -2;  // the enclosing circuit element gives the parameter a number
                              // k >= 0: the value of parameter k of the enclosing element

class hebes_class {
 public:
  int nrprm;             // number of real parameters
  char name[80];         // template name, terminated; at most 79 characters
  char** rprm_name;      // nrprm parameter names, each an allocated copy
  double* rprm;          // nrprm values: the template's default or the enclosing element's value
  int* map_rprm;         // nrprm mapping codes (see above)
  int index_root_heels;  // element set that owns the record; -1 in the library's own records

  hebes_class();
  // Sizes the record for n parameters and sets every mapping code to -1;
  // names and values are left for add_rprm.
  void allocate_1(int n, int root);
  // Stores a copy of name and value as parameter i (i below nrprm).
  void add_rprm(int i, const char* name, double value);
  void print_hebes(std::ostream& os) const;
};

// The same record for an AC electrical template.
class hebes_ac_class {
 public:
  int nrprm;             // number of real parameters
  char name[80];         // template name, terminated; at most 79 characters
  char** rprm_name;      // nrprm parameter names, each an allocated copy
  double* rprm;          // nrprm values: the template's default or the enclosing element's value
  int* map_rprm;         // nrprm mapping codes (see above)
  int index_root_heels;  // element set that owns the record; -1 in the library's own records

  hebes_ac_class();
  void allocate_1(int n, int root);
  void add_rprm(int i, const char* name, double value);
  void print_hebes_ac(std::ostream& os) const;
};

#endif
