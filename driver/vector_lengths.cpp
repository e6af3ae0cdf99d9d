/*
 * Turns the counts of a numbered circuit into solution-vector lengths: count_layout gathers them
 * from the instance records, and find_vector_lengths sums them per layout, leaving the AC sum to
 * ac_vector_length.
 */
#include "vector_lengths.h"

#include "ebau_class.h"
#include "ebeu_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "xbau_class.h"
#include "xbeu_class.h"

int ac_vector_length(const layout_counts& c) {
  // The x blocks' AC variables take the whole vector when there are any.
  if (c.n_xbau > 0) return c.xva + c.xaa;
  int n = 0;
  // The count includes the reference node, which takes no entry; the guard keeps an absent network
  // (nda = 0) from contributing -1.
  if (c.n_ebau > 0) n += c.nda - 1 + c.auxa;
  if (c.n_gbau > 0) n += c.gva + c.gaa;
  return n;
}

vector_lengths find_vector_lengths(const layout_counts& c) {
  vector_lengths v;
  const int ctrl = c.n_gbeu > 0 ? c.gv + c.ga : 0;
  if (c.n_ebeu > 0) {
    v.n_solvec = c.nd - 1 + c.aux + ctrl;
    // With nd = 4, nc = 3, locv = 1, aux = 2 and ctrl = 0, n_solvec is 5 and this is 9.
    v.n_solvec_ssw = c.nd - 1 + c.nc + c.locv + c.aux + ctrl;
  } else {
    v.n_solvec = v.n_solvec_ssw = ctrl;
  }
  v.n_solvec_c = ac_vector_length(c);
  v.n_solvec_x = c.n_xbeu > 0 ? c.x_values : 0;
  return v;
}

layout_counts count_layout(const ebeu_class& ebeu, const gbeu_class& gbeu, const ebau_class& ebau,
                           const gbau_class& gbau, const xbau_class& xbau, const xbeu_class& xbeu) {
  layout_counts c;
  c.n_ebeu = ebeu.n;
  c.nd = ebeu.n_nd;
  c.nc = ebeu.n_kcl;
  c.aux = ebeu.n_ttlaux;
  c.auxs = ebeu.n_ttlauxs;
  c.locv = ebeu.n_ttllocv;
  c.n_gbeu = gbeu.n;
  c.gv = gbeu.n_vr;
  c.ga = gbeu.n_ttlaux;
  c.n_ebau = ebau.n;
  c.nda = ebau.n_nd;
  c.auxa = ebau.n_ttlaux;
  c.n_gbau = gbau.n;
  c.gva = gbau.n_vr;
  c.gaa = gbau.n_ttlaux;
  c.n_xbau = xbau.n;
  c.xva = xbau.n_vr;
  c.xaa = xbau.n_ttlaux;
  c.n_xbeu = xbeu.n;
  // Reaches n_solvec_x only when n_xbeu is above 0.
  c.x_values = xbeu.n_ttlcur + xbeu.n_ttlbev + xbeu.n_vr + xbeu.n_ttlaux;
  return c;
}
