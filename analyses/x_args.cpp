/*
 * Calls one x-block model with pointers into the flat per-instance arrays, or into zeroed scratch
 * for the argument groups a pass does not name. Gather fills an instance's variable slice from the
 * shared values before a call, and scatter writes results back after it. The caller keeps that
 * order; xd_call does neither itself.
 */
#include "x_args.h"

#include <algorithm>

#include "subxbe.h"
#include "xbes1_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// Must exceed the highest slot number used in xd_call, which is 11.
const int n_slots = 12;

// The instance's slice k of v, or scratch when the pass does not give it or
// the instance has no entries there.
double* slice(std::vector<double>& v, const std::vector<int>& ip, int i, bool given,
              double* scratch) {
  // ip holds start offsets with one extra at the end: offsets 4 and 7 give three entries from
  // v[4].
  if (!given || v.empty()) return scratch;
  const size_t a = static_cast<size_t>(ip[static_cast<size_t>(i)]);
  const size_t b = static_cast<size_t>(ip[static_cast<size_t>(i) + 1]);
  return b > a ? v.data() + a : scratch;
}

}  // namespace

// Starting from 1 keeps every slot at least one double wide, even with a null library or templates
// without entries.
xd_scratch::xd_scratch(const xbes_class* xbes) {
  int n = 1;
  for (int t = 0; xbes != nullptr && t < xbes->n; t++)
    n = std::max({n, xbes->n_vr[t], xbes->n_gvr[t], xbes->n_aux[t], xbes->n_ig[t], xbes->n_bev[t],
                  xbes->n_cur[t], xbes->n_func[t], xbes->n_funcg[t], xbes->n_funch[t]});
  width_ = static_cast<size_t>(n);
  buf_.assign(width_ * n_slots, 0.0);
}

// The buffer is sized once in the constructor, so slot pointers stay valid for the object's life.
double* xd_scratch::slot(int k) {
  return buf_.data() + width_ * static_cast<size_t>(k);
}

void xd_scratch::clear() {
  std::fill(buf_.begin(), buf_.end(), 0.0);
}

// Clearing comes first because models may write into scratch, and one xd_scratch serves many
// instances in turn.
void xd_call(int i, unsigned g, xbes1_class* xbes1, xbeu_class* x, xd_scratch& s,
             flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  s.clear();
  const int t = x->i_xbes[static_cast<size_t>(i)];
  int* iparm =
      x->iprm1d.empty() ? nullptr : x->iprm1d.data() + x->ip_iprm1d[static_cast<size_t>(i)];
  char** sparm =
      x->sprm1d.size() ? x->sprm1d.data() + x->ip_sprm1d[static_cast<size_t>(i)] : nullptr;
  double* rparm = slice(x->rprm1d, x->ip_rprm1d, i, true, s.slot(0));
  get_xbe(t, i, iparm, sparm, rparm, slice(x->ig1d, x->ip_ig1d, i, g & XA_IG, s.slot(1)),
          slice(x->val_vr1d, x->ip_vr1d, i, g & XA_VR, s.slot(2)),
          slice(x->val_vr1d_new, x->ip_vr1d, i, g & XA_VR_NEW, s.slot(3)),
          slice(x->val_gvr1d, x->ip_gvr1d, i, g & XA_GVR, s.slot(4)),
          slice(x->val_aux1d, x->ip_aux1d, i, g & XA_AUX, s.slot(5)),
          slice(x->val_aux1d_new, x->ip_aux1d, i, g & XA_AUX_NEW, s.slot(6)),
          slice(x->val_bev1d, x->ip_bev1d, i, g & XA_BEV_CUR, s.slot(7)),
          slice(x->val_cur1d, x->ip_cur1d, i, g & XA_BEV_CUR, s.slot(8)),
          slice(x->f, x->ip_f, i, g & XA_F_FG, s.slot(9)),
          slice(x->fg, x->ip_fg, i, g & XA_F_FG, s.slot(10)),
          slice(x->fh, x->ip_fh, i, g & XA_FH, s.slot(11)), &xbes1[t], flags, dp, math_cnst);
}

void xd_gather(int i, xbeu_class* x) {
  const size_t a = static_cast<size_t>(x->ip_vr1d[static_cast<size_t>(i)]);
  const size_t b = static_cast<size_t>(x->ip_vr1d[static_cast<size_t>(i) + 1]);
  for (size_t p = a; p < b; p++) x->val_vr1d[p] = x->val_vr[static_cast<size_t>(x->vr1d[p])];
}

void xd_scatter(int i, bool all, const xbes_class* xbes, xbeu_class* x) {
  const size_t a = static_cast<size_t>(x->ip_vr1d[static_cast<size_t>(i)]);
  const size_t b = static_cast<size_t>(x->ip_vr1d[static_cast<size_t>(i) + 1]);
  // Inputs come first in the slice, so skipping nipvr leaves the outputs: with a slice from 10 to
  // 15 and 3 inputs, only positions 13 and 14 are written.
  const size_t from =
      all ? a : a + static_cast<size_t>(xbes->nipvr[x->i_xbes[static_cast<size_t>(i)]]);
  for (size_t p = from; p < b; p++) x->val_vr[static_cast<size_t>(x->vr1d[p])] = x->val_vr1d[p];
}
