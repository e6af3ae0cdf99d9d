// Function and Jacobian sizing shared by the six instance classes: the
// offsets of every instance's model functions and the run-wide numbering
// of their dependency entries (instances in order, within one its
// template's functions, within one its dependency entries), checked
// against the kind codes that the class accepts.
#ifndef FUNCTION_SIZING_H
#define FUNCTION_SIZING_H

#include <initializer_list>
#include <vector>

#include "flat_rows.h"

// The functions of a template library: per template its function count;
// per function variable its kind code, found from the template's first
// variable and the per-function offsets relative to it.
struct function_layout {
  const int* n_func;
  const int* var_base;
  int* const* var_offs;
  const int* var_flag;
};

// ip_f ([n + 1]), n_ttlf, n_ttlfvar and ip_fvar ([n][functions]) of the
// instances of the given templates. A dependency entry of a kind not in
// accepted halts with "<cls>::func_jac_1: flag not identified.".
void size_functions(const std::vector<int>& templates, const function_layout& lib,
                    std::initializer_list<int> accepted, const char* cls, std::vector<int>& ip_f,
                    int& n_ttlf, int& n_ttlfvar, std::vector<std::vector<int>>& ip_fvar);
// The same with ip_fvar's rows laid end to end.
void size_functions(const std::vector<int>& templates, const function_layout& lib,
                    std::initializer_list<int> accepted, const char* cls, std::vector<int>& ip_f,
                    int& n_ttlf, int& n_ttlfvar, flat_rows<int>& ip_fvar);

#endif
