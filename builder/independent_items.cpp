/*
 * Resolves the independent nodes and branches of already expanded basic elements into circuit-wide
 * indices, passes them to the caller through set_in and set_ib, and adds up their counts. The node
 * maps and the first and last instance tables must be complete beforehand, since a reference may
 * lead to another eelement.
 */
#include "independent_items.h"

#include <iostream>

#include "expansion_helpers.h"
#include "halt.h"

namespace {

[[noreturn]] void halt_expansion(const char* head, const char* detail, const char* closing) {
  std::cout << head << '\n';
  std::cout << detail << '\n';
  std::cout << closing << '\n';
  halt_run();
}

}  // namespace

void set_independent_items(const eelu_class& eelu, const independent_tables& t,
                           const independent_rows& r, int& n_ttlin, int& n_ttlib) {
  n_ttlin = 0;
  n_ttlib = 0;
  for (int x = 0; x < eelu.n; ++x) {
    const size_t xx = sz(x);
    const int c = eelu.i_eels[xx];
    for (int e = 0; e < t.n_be[c]; ++e) {
      const size_t ii = sz((*r.first)[xx] + e);
      const int tm = (*r.i_tmpl)[ii];
      n_ttlin += r.n_in[tm];
      const int a_in = cell_start(t.in_start, t.in_offs, c, e);
      for (int j = 0; j < r.n_in[tm]; ++j) {
        const int k = t.in_src[a_in + j];
        const int node = k == -1 ? (*r.local_nd)[xx][sz(t.in[a_in + j])]
                                 : r.record_to_beu[(*r.rec_in)[xx][sz(k)]];
        // Stops before set_in, so -1 is not handed on as a node.
        if (node == -1)
          halt_expansion(r.head, "   An independent node not assigned?", "   Halting..");
        r.set_in(ii, sz(j), node);
      }
      n_ttlib += r.n_ib[tm];
      const int a_ib = cell_start(t.ib_start, t.ib_offs, c, e);
      for (int j = 0; j < r.n_ib[tm]; ++j) {
        const int k = t.ib_src[a_ib + j];
        // Tested before the lookup below, where -2 would be used as an index into rec_ib.
        if (k == -2) halt_expansion(r.head, "  flag_ib0 = -2 for some ece", "  Halting..");
        int branch = -1;
        if (k == -1) {
          // With the eelement's first instance at 10, element 2 of the entry is branch 12.
          branch = (*r.first)[xx] + t.ib[a_ib + j];
        } else {
          // The named eelement's current is its only instance's first
          // auxiliary variable.
          const int y = (*r.rec_ib)[xx][sz(k)];
          // The range test comes first because y then indexes i_eels. Requiring exactly one basic
          // element makes last[y] unambiguous.
          if (y < 0 || y >= eelu.n || t.n_be[eelu.i_eels[sz(y)]] != 1)
            halt_expansion(r.head, r.single, "  Halting..");
          branch = r.last[y];
        }
        r.set_ib(ii, sz(j), branch);
      }
    }
  }
}
