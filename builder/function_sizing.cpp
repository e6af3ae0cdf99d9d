#include "function_sizing.h"

#include <algorithm>
#include <iostream>

#include "expansion_helpers.h"
#include "halt.h"

void size_functions(const std::vector<int>& templates, const function_layout& lib,
                    std::initializer_list<int> accepted, const char* cls, std::vector<int>& ip_f,
                    int& n_ttlf, int& n_ttlfvar, std::vector<std::vector<int>>& ip_fvar) {
  ip_f.assign(templates.size() + 1, 0);
  for (size_t i = 0; i < templates.size(); ++i) ip_f[i + 1] = ip_f[i] + lib.n_func[templates[i]];
  n_ttlf = ip_f.back();

  n_ttlfvar = 0;
  ip_fvar.assign(templates.size(), {});
  for (size_t i = 0; i < templates.size(); ++i) {
    const int t = templates[i];
    for (int k = 0; k < lib.n_func[t]; ++k) {
      ip_fvar[i].push_back(n_ttlfvar);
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
