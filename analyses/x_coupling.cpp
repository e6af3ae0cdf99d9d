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
    if (v < 0 || static_cast<size_t>(v) >= map.size()) continue;
    const int b = map[static_cast<size_t>(v)];
    if (b >= 0 && static_cast<size_t>(b) < from.size()) to[p] = from[static_cast<size_t>(b)];
  }
}

}  // namespace

void copy_gvr_to_x(cct_class* cct, gbeu_class* gbeu, xbeu_class* xbeu) {
  if (gbeu == nullptr || xbeu == nullptr) return;
  copy_mapped(xbeu->gvr1d, cct->gelu_to_gbeu, gbeu->val_vr, xbeu->val_gvr1d);
}

void copy_x_to_inputs(cct_class* cct, xbeu_class* xbeu, ebeu_class* ebeu, gbeu_class* gbeu) {
  if (xbeu == nullptr) return;
  if (ebeu != nullptr) copy_mapped(ebeu->xvr1d, cct->xelu_to_xbeu, xbeu->val_vr, ebeu->val_xvr1d);
  if (gbeu != nullptr) copy_mapped(gbeu->xvr1d, cct->xelu_to_xbeu, xbeu->val_vr, gbeu->val_xvr1d);
}
