/*
 * Turns a list of template indices into two running numberings, one over model functions and one
 * over their dependency entries. The function offsets come first and depend on the template counts
 * alone; the entry numbers come from a walk that also checks the kind codes. The nested-vector
 * form runs the flat form and copies its rows out, so both give the same numbers.
 */
#include "function_sizing.h"

#include <algorithm>
#include <iostream>

#include "expansion_helpers.h"
#include "halt.h"

void size_functions(const std::vector<int>& templates, const function_layout& lib,
                    std::initializer_list<int> accepted, const char* cls, std::vector<int>& ip_f,
                    int& n_ttlf, int& n_ttlfvar, flat_rows<int>& ip_fvar) {
  ip_f.assign(templates.size() + 1, 0);
  for (size_t i = 0; i < templates.size(); ++i) ip_f[i + 1] = ip_f[i] + lib.n_func[templates[i]];
  n_ttlf = ip_f.back();

  n_ttlfvar = 0;
  ip_fvar.assign(
      templates.size(), [&](size_t i) { return lib.n_func[templates[i]]; }, 0);
  for (size_t i = 0; i < templates.size(); ++i) {
    const int t = templates[i];
    for (int k = 0; k < lib.n_func[t]; ++k) {
      // Stored before the function's entries are counted, so it is the number of its first entry.
      // Functions with 3, 0 and 2 entries get 0, 3 and 3, and the total ends at 5.
      ip_fvar[i][sz(k)] = n_ttlfvar;
      for (int v = lib.var_offs[t][k]; v < lib.var_offs[t][k + 1]; ++v) {
        const int kind = lib.var_flag[lib.var_base[t] + v];
        if (std::find(accepted.begin(), accepted.end(), kind) == accepted.end()) {
          std::cout << cls << "::func_jac_1: flag not identified." << '\n';
          std::cout << "   Halting..." << '\n';
          halt_run();
        }
        ++n_ttlfvar;
      }
    }
  }
}

void size_functions(const std::vector<int>& templates, const function_layout& lib,
                    std::initializer_list<int> accepted, const char* cls, std::vector<int>& ip_f,
                    int& n_ttlf, int& n_ttlfvar, std::vector<std::vector<int>>& ip_fvar) {
  flat_rows<int> flat;
  size_functions(templates, lib, accepted, cls, ip_f, n_ttlf, n_ttlfvar, flat);
  ip_fvar.assign(flat.size(), {});
  for (size_t i = 0; i < flat.size(); ++i) ip_fvar[i] = flat[i].to_vector();
}
