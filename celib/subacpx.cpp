// Set functions of the xce entries: the case table. None of them has a body
// yet; each case number has its own empty set function (set_functions.h).
#include <array>
#include <utility>

#include "set_functions.h"

namespace {

template <int... k>
constexpr std::array<acpx_function*, sizeof...(k)> make_acpx_table(
    std::integer_sequence<int, k...>) {
  return {{&acpx_case<k>...}};
}

// Case number -> set function.
constexpr std::array<acpx_function*, n_acpx_cases> acpx_table =
    make_acpx_table(std::make_integer_sequence<int, n_acpx_cases>{});

}  // namespace

acpx_function* acpx_case_function(int i_global) {
  if (i_global < 0 || i_global >= n_acpx_cases) return nullptr;
  return acpx_table[i_global];
}
