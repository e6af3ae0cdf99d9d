// Set functions of the gce entries: the case table. None of them has a body
// yet; each case number has its own empty set function (set_functions.h).
#include <array>
#include <utility>

#include "set_functions.h"

namespace {

template <int... k>
constexpr std::array<acpg_function*, sizeof...(k)> make_acpg_table(
    std::integer_sequence<int, k...>) {
  return {{&acpg_case<k>...}};
}

// Case number -> set function.
constexpr std::array<acpg_function*, n_acpg_cases> acpg_table =
    make_acpg_table(std::make_integer_sequence<int, n_acpg_cases>{});

}  // namespace

acpg_function* acpg_case_function(int i_global) {
  if (i_global < 0 || i_global >= n_acpg_cases) return nullptr;
  return acpg_table[i_global];
}
