/*
 * Copies values across the x boundary through one helper, which turns an element-level variable
 * into a basic-level one and then reads its value; the three entry points differ only in the
 * records and the map they hand it.
 */
#include "x_coupling.h"

#include <vector>

#include "cct_class.h"
#include "ebeu_class.h"
#include "gbeu_class.h"
#include "xbeu_class.h"

namespace {

// to[p] = from[map[var[p]]] for every position whose variable is mapped.
void copy_mapped(const std::vector<int>& var, const std::vector<int>& map,
                 const std::vector<double>& from, std::vector<double>& to) {
  for (size_t p = 0; p < var.size() && p < to.size(); p++) {
    const int v = var[p];
    // A position whose variable has no usable mapping keeps its former value; it is not zeroed.
    // With var[0] = 4 and map[4] = 1, to[0] becomes from[1].
    if (v < 0 || static_cast<size_t>(v) >= map.size()) continue;
    const int b = map[static_cast<size_t>(v)];
    if (b >= 0 && static_cast<size_t>(b) < from.size()) to[p] = from[static_cast<size_t>(b)];
  }
}

}  // namespace

void assign_xbeu_gvr(xbeu_class* xbeu, gbeu_class* gbeu, cct_class* cct) {
  if (gbeu == nullptr || xbeu == nullptr) return;
  copy_mapped(xbeu->gvr1d, cct->gelu_to_gbeu, gbeu->val_vr, xbeu->val_gvr1d);
}

void assign_ebeu_xvr(ebeu_class* ebeu, xbeu_class* xbeu, cct_class* cct) {
  if (ebeu == nullptr || xbeu == nullptr) return;
  copy_mapped(ebeu->xvr1d, cct->xelu_to_xbeu, xbeu->val_vr, ebeu->val_xvr1d);
}

void assign_gbeu_xvr(gbeu_class* gbeu, xbeu_class* xbeu, cct_class* cct) {
  if (gbeu == nullptr || xbeu == nullptr) return;
  copy_mapped(gbeu->xvr1d, cct->xelu_to_xbeu, xbeu->val_vr, gbeu->val_xvr1d);
}
