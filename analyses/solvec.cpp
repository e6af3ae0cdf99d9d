// Gathers before a pass and the solution-vector unpack and pack. The
// instance arrays use the builder's names: val_nd1d (terminal voltages),
// val_in1d, val_ib1d (independent nodes and branches), val_vr1d with its
// element-level map vr1d, val_dgtl1d with its map dgtl1d, lvl_nd and lvl1d
// for the digital levels.
#include "solvec.h"

#include <iostream>
#include <vector>

#include "cct_class.h"
#include "dbeu_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solve_class.h"

namespace {

// dst[k] = src[map[k]] for every slot k.
template <typename T>
void gather(std::vector<T>& dst, const std::vector<T>& src, const std::vector<int>& map, int n) {
  // The count n bounds the copy, not the size of dst, so dst and map need at least n slots and
  // each map entry must be a valid index of src. Several slots may name one source: with map {2,
  // 0, 2}, dst takes src[2], src[0], src[2].
  for (int k = 0; k < n; k++) dst[k] = src[map[k]];
}

// Node values by node, the reference node skipped, from or into the
// solution vector at offs_nd.
void unpack_nodes(std::vector<double>& val, const std::vector<double>& s, int offs, int ref) {
  // k counts solution slots and i counts nodes, so they part by one after the reference. With four
  // nodes and ref 1, nodes 0, 2 and 3 take s[offs], s[offs + 1] and s[offs + 2]. The reference
  // entry of val keeps what it held, and a negative ref skips no node.
  int k = offs;
  for (int i = 0; i < static_cast<int>(val.size()); i++)
    if (i != ref) val[i] = s[k++];
}
void pack_nodes(const std::vector<double>& val, std::vector<double>& s, int offs, int ref) {
  // The nodes must be walked exactly as in unpack_nodes, or a value packed for one node would be
  // read back at another.
  int k = offs;
  for (int i = 0; i < static_cast<int>(val.size()); i++)
    if (i != ref) s[k++] = val[i];
}

void unpack(std::vector<double>& v, int n, const std::vector<double>& s, int offs) {
  for (int k = 0; k < n; k++) v[k] = s[offs + k];
}
void pack(const std::vector<double>& v, int n, std::vector<double>& s, int offs) {
  for (int k = 0; k < n; k++) s[offs + k] = v[k];
}

}  // namespace

void form_ebeu_nodev(int i, ebes_class* ebes, ebeu_class* e, int new_values) {
  const int first = e->ip_nd1d[i];
  for (int k = first; k < first + ebes->n_nd[e->i_ebes[i]]; k++) {
    if (new_values == 1)
      e->val_nd1d_new[k] = e->val_nd_new[e->nd1d[k]];
    else
      e->val_nd1d[k] = e->val_nd[e->nd1d[k]];
  }
}

void form_ebeu_nodev_all(ebeu_class* e) {
  gather(e->val_nd1d, e->val_nd, e->nd1d, e->n_ttlnd);
}

void form_ebeu_nodev_new_all(ebeu_class* e) {
  gather(e->val_nd1d_new, e->val_nd_new, e->nd1d, e->n_ttlnd);
}

void vnd_to_vin(ebes_class* ebes, ebeu_class* e) {
  if (e->n_ttlin == 0) return;  // no instance has one: the walk would find none
  for (int i = 0; i < e->n; i++)
    for (int k = e->ip_in1d[i]; k < e->ip_in1d[i] + ebes->n_in[e->i_ebes[i]]; k++)
      e->val_in1d[k] = e->val_nd[e->in1d[k]];
}

// The electrical instances name control variables at the element-statement
// level; gelu_to_gbeu takes them to the control instances' numbering.
void assign_ebeu_vr(ebes_class* ebes, ebeu_class* e, gbeu_class* g, cct_class* cct) {
  // Two maps are chained: vr1d gives the element-statement index, and gelu_to_gbeu turns it into
  // an index of val_vr. Both results are used directly as indices, so a variable named here must
  // have a place in val_vr.
  for (int i = 0; i < e->n; i++)
    for (int k = e->ip_vr1d[i]; k < e->ip_vr1d[i] + ebes->n_vr[e->i_ebes[i]]; k++)
      e->val_vr1d[k] = g->val_vr[cct->gelu_to_gbeu[e->vr1d[k]]];
}

void gbce_form_arrays1(int first, int count, gbeu_class* g) {
  for (int k = first; k < first + count; k++) g->val_vr1d[k] = g->val_vr[g->vr1d[k]];
}

void gbce_form_arrays_all(gbes_class* gbes, gbeu_class* g) {
  for (int i = 0; i < g->n; i++) gbce_form_arrays1(g->ip_vr1d[i], gbes->n_vr[g->i_gbes[i]], g);
}

void gbce_form_arrays3(int first, int count, gbeu_class* g) {
  for (int k = first; k < first + count; k++) {
    g->val_vr1d[k] = g->val_vr[g->vr1d[k]];
    g->val_vr1d_new[k] = g->val_vr_new[g->vr1d[k]];
  }
}

void gbce_form_arrays2_new(int first, int count, gbeu_class* g) {
  // The scatter runs in slot order: where two slots of the range name the same variable, the later
  // one's new value stays. Variables that no slot of the range names are left alone.
  for (int k = first; k < first + count; k++) g->val_vr_new[g->vr1d[k]] = g->val_vr1d_new[k];
}

void ebeu_to_ect_val_nd(cct_class* cct, ebeu_class* e) {
  for (int j = 0; j < cct->n_ect_nd; j++) {
    const int n = cct->ect_to_ebeu[j];
    // A negative map entry marks a circuit node with no counterpart in val_nd; it reads as 0.0
    // rather than indexing outside the array.
    cct->ect_val_nd[j] = n < 0 ? 0.0 : e->val_nd[n];
  }
}

void ebeu_to_eelu_val_nd(cct_class* cct, ebeu_class* e) {
  for (int j = 0; j < cct->n_eelu_nd; j++) {
    const int n = cct->eelu_to_ebeu[j];
    cct->eelu_val_nd[j] = n < 0 ? 0.0 : e->val_nd[n];
  }
}

// A digital node no basic element touches reads as unknown.
void dbeu_to_dct_val_nd(dbeu_class* d, cct_class* cct) {
  for (int j = 0; j < cct->n_dct_nd; j++) {
    const int n = cct->dct_to_dbeu[j];
    cct->dct_val_nd[j] = n < 0 ? 2 : d->val_nd[n];
  }
}

void dbeu_to_delu_val_nd(dbeu_class* d, cct_class* cct) {
  for (int j = 0; j < cct->n_delu_nd; j++) {
    const int n = cct->delu_to_dbeu[j];
    cct->delu_val_nd[j] = n < 0 ? 2 : d->val_nd[n];
  }
}

void dbeu_dvar_to_l(dbeu_class* d) {
  for (int i = 0; i < d->n_nd; i++) {
    d->stbl_nd[i] = d->val_nd[i] != 2 ? 1 : 0;
    // An unknown value clears only the settled flag, and lvl_nd keeps the level it had before. So
    // 1 becomes the pair (1, 1), 0 becomes (1, 0), and 2 becomes (0, previous level).
    if (d->val_nd[i] != 2) d->lvl_nd[i] = d->val_nd[i] == 1 ? 1 : 0;
  }
}

void dbeu_dvar_to_l_old(dbeu_class* d) {
  for (int i = 0; i < d->n_nd; i++) {
    d->stbl_nd_old[i] = d->val_nd_old[i] != 2 ? 1 : 0;
    if (d->val_nd_old[i] != 2) d->lvl_nd_old[i] = d->val_nd_old[i] == 1 ? 1 : 0;
  }
}

// Settled is tested first, so the level kept under an unsettled node does not show: (0, 1) gives
// 2, (1, 1) gives 1, (1, 0) gives 0.
void dbeu_l_to_dvar(dbeu_class* d) {
  for (int i = 0; i < d->n_nd; i++)
    d->val_nd[i] = d->stbl_nd[i] != 1 ? 2 : (d->lvl_nd[i] == 1 ? 1 : 0);
}

void dbeu_ltol1(int first, int count, dbeu_class* d) {
  for (int k = first; k < first + count; k++) {
    const int n = d->nd1d[k];
    d->stbl1d[k] = d->stbl_nd[n];
    d->stbl1d_old[k] = d->stbl_nd_old[n];
    d->lvl1d[k] = d->lvl_nd[n];
    d->lvl1d_old[k] = d->lvl_nd_old[n];
  }
}

// Only the present pair goes back; the old pair that dbeu_ltol1 also hands out is not written
// here. Pins sharing a node overwrite one another in slot order, so the last slot decides.
void dbeu_l1tol(int first, int count, dbeu_class* d) {
  for (int k = first; k < first + count; k++) {
    const int n = d->nd1d[k];
    d->stbl_nd[n] = d->stbl1d[k];
    d->lvl_nd[n] = d->lvl1d[k];
  }
}

void dcmp_solvec_1(int kind, int new_values, ebeu_class* e, gbeu_class* g, cct_class* cct,
                   mat_class* mat) {
  const std::vector<double>& s = mat->svec;
  const bool nw = new_values == 1;
  switch (kind) {
    case IGL_NV:
      unpack_nodes(nw ? e->val_nd_new : e->val_nd, s, mat->offs_nd, cct->ebeu_ref_node);
      return;
    case IGL_EAUX:
      unpack(nw ? e->aux1d_new : e->aux1d, e->n_ttlaux, s, mat->offs_ebe);
      return;
    case IGL_VR:
      unpack(nw ? g->val_vr_new : g->val_vr, g->n_vr, s, mat->offs_gbe);
      return;
    case IGL_GAUX:
      unpack(nw ? g->aux1d_new : g->aux1d, g->n_ttlaux, s, mat->offs_gaux);
      return;
    case IGL_LOCV:
      if (nw) halt_run("dcmp_solvec_1_mna: new values of locvar? Halting...\n");
      unpack(e->locv1d, e->n_ttllocv, s, mat->offs_locv);
      return;
    case IGL_EAUXS:
      unpack(nw ? e->auxs1d_new : e->auxs1d, e->n_ttlauxs, s, mat->offs_auxs);
      return;
    default:
      return;
  }
}

void form_ebeu_val_nd_all(int new_values, ebes_class* ebes, ebeu_class* e, cct_class* cct) {
  std::vector<double>& val = new_values == 1 ? e->val_nd_new : e->val_nd;
  const std::vector<double>& term = new_values == 1 ? e->val_nd1d_new : e->val_nd1d;
  for (int i = 0; i < e->n; i++) {
    const int t = e->i_ebes[i];
    // Instances of templates without limit_newton write nothing, so a node touched by none of the
    // limiting ones keeps its current value in val.
    if (!ebes->limit_newton[t]) continue;
    for (int k = e->ip_nd1d[i]; k < e->ip_nd1d[i] + ebes->n_nd[t]; k++) val[e->nd1d[k]] = term[k];
  }
  // A limiting instance may have a terminal on the reference node and have just written its value
  // there, so the zero is set after the loop.
  if (cct->ebeu_ref_node >= 0) val[cct->ebeu_ref_node] = 0.0;
}

void form_solvec_1(int kind, int new_values, ebes_class* ebes, ebeu_class* e, gbeu_class* g,
                   mat_class* mat, cct_class* cct) {
  std::vector<double>& s = mat->svec;
  const bool nw = new_values == 1;
  switch (kind) {
    case IGL_NV:
      // This case changes the node array before it packs it: terminal values of the limiting
      // instances replace the node values.
      form_ebeu_val_nd_all(new_values, ebes, e, cct);
      pack_nodes(nw ? e->val_nd_new : e->val_nd, s, mat->offs_nd, cct->ebeu_ref_node);
      return;
    case IGL_EAUX:
      pack(nw ? e->aux1d_new : e->aux1d, e->n_ttlaux, s, mat->offs_ebe);
      return;
    case IGL_VR:
      pack(nw ? g->val_vr_new : g->val_vr, g->n_vr, s, mat->offs_gbe);
      return;
    case IGL_GAUX:
      pack(nw ? g->aux1d_new : g->aux1d, g->n_ttlaux, s, mat->offs_gaux);
      return;
    case IGL_EAUXS:
      pack(nw ? e->auxs1d_new : e->auxs1d, e->n_ttlauxs, s, mat->offs_auxs);
      return;
    // IGL_LOCV ends here too, since this function packs no local variables; form_solvec packs them
    // itself in steady-state sections.
    default:
      return;
  }
}

void dcmp_delx_1(int kind, ebeu_class* e, gbeu_class* g, mat_class* mat, cct_class* cct) {
  const std::vector<double>& d = mat->delsvec;
  switch (kind) {
    case IGL_NV:
      unpack_nodes(e->del_val_nd, d, mat->offs_nd, cct->ebeu_ref_node);
      // unpack_nodes passes over the reference, so without this line its step would keep an old
      // number.
      if (cct->ebeu_ref_node >= 0) e->del_val_nd[cct->ebeu_ref_node] = 0.0;
      return;
    case IGL_EAUX:
      unpack(e->del_aux1d, e->n_ttlaux, d, mat->offs_ebe);
      return;
    case IGL_EAUXS:
      unpack(e->del_auxs1d, e->n_ttlauxs, d, mat->offs_auxs);
      return;
    case IGL_VR:
      unpack(g->del_val_vr, g->n_vr, d, mat->offs_gbe);
      return;
    case IGL_GAUX:
      unpack(g->del_aux1d, g->n_ttlaux, d, mat->offs_gaux);
      return;
    default:
      std::cout << "dcmp_delx_1: wrong flag?" << '\n' << "  i_flag = " << kind << '\n';
      halt_run();
  }
}

void form_curind(ebes_class* ebes, ebeu_class* ebeu, solve_class* solve) {
  if (ebeu->n_ttlib == 0) return;  // no instance has one: the walk would find none
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    for (int m = 0; m < ebes->n_ib[t]; m++) {
      const int k = ebeu->ip_ib1d[i] + m;
      // ib1d names the instance o that owns the branch, and the first slot of o's auxiliaries
      // holds its current. The array read must match the section, since dcmp_solvec fills auxs1d
      // in start-up and aux1d in dc, transient and steady-state sections.
      const int o = ebeu->ib1d[k];
      ebeu->val_ib1d[k] =
          solve->startup ? ebeu->auxs1d[ebeu->ip_auxs1d[o]] : ebeu->aux1d[ebeu->ip_aux1d[o]];
    }
  }
}

void assign_ebeu_dgtl(dbeu_class* dbeu, ebeu_class* ebeu, cct_class* cct) {
  dbeu_to_dct_val_nd(dbeu, cct);
  // This call must come before the gather, which reads the delu_val_nd it fills. An unmapped node
  // arrives at the electrical input as 2, the unknown code.
  dbeu_to_delu_val_nd(dbeu, cct);
  gather(ebeu->val_dgtl1d, cct->delu_val_nd, ebeu->dgtl1d, ebeu->n_ttldgtl);
}

void assign_dbeu_anlg(cct_class* cct, dbeu_class* dbeu, ebeu_class* ebeu) {
  ebeu_to_ect_val_nd(cct, ebeu);
  ebeu_to_eelu_val_nd(cct, ebeu);
  gather(dbeu->val_anlg1d, cct->eelu_val_nd, dbeu->anlg1d, dbeu->n_ttlanlg);
}

void ebce_form_arrays(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                      cct_class* cct, solve_class* solve, mat_class* mat) {
  form_ebeu_nodev_all(ebeu);
  vnd_to_vin(ebes, ebeu);
  form_curind(ebes, ebeu, solve);
  // Local variables are read straight from svec, so the vector must hold the present steady-state
  // solution at this point.
  if (solve->ssw) unpack(ebeu->locv1d, ebeu->n_ttllocv, mat->svec, mat->offs_locv);
  if (gbeu != nullptr && gbeu->n > 0) assign_ebeu_vr(ebes, ebeu, gbeu, cct);
  if (cct->n_dac > 0 && dbeu != nullptr) assign_ebeu_dgtl(dbeu, ebeu, cct);
}

// The terminal currents of the steady-state layout: every instance with
// nodes but the ground dummies, in order.
template <typename F>
void walk_ndcur(ebes_class* ebes, ebeu_class* ebeu, mat_class* mat, F f) {
  if (ebeu->n_kcl == 0) return;
  // k moves on only for instances that are visited, so the block has no gaps. With an instance of
  // 2 nodes, a ground dummy and one of 3 nodes, the first takes offs_ndcur and the next slot, the
  // third the three after them. Packing and unpacking share this walk and so agree on the order.
  int k = mat->offs_ndcur;
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    if (ebes->ground_dummy[t] || ebes->n_nd[t] == 0) continue;
    for (int m = 0; m < ebes->n_nd[t]; m++) f(ebeu->ip_nd1d[i] + m, k++);
  }
}

void dcmp_solvec(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat,
                 cct_class* cct, solve_class* solve) {
  // The auxiliary block that follows is chosen by section: the ordinary one wins over the start-up
  // one if both kinds of flag are set, and with no flag set neither is touched. form_solvec makes
  // the same choice, so each block is read back where it was packed.
  dcmp_solvec_1(IGL_NV, 0, ebeu, gbeu, cct, mat);
  if (solve->dc || solve->trns || solve->ssw)
    dcmp_solvec_1(IGL_EAUX, 0, ebeu, gbeu, cct, mat);
  else if (solve->startup)
    dcmp_solvec_1(IGL_EAUXS, 0, ebeu, gbeu, cct, mat);
  if (solve->ssw) {
    walk_ndcur(ebes, ebeu, mat, [&](int slot, int k) { ebeu->cur_nd[slot] = mat->svec[k]; });
    dcmp_solvec_1(IGL_LOCV, 0, ebeu, gbeu, cct, mat);
  }
  // A null gbeu skips both control blocks; the electrical kinds above do not read it, so they
  // accept the null.
  if (gbeu != nullptr) {
    dcmp_solvec_1(IGL_VR, 0, ebeu, gbeu, cct, mat);
    dcmp_solvec_1(IGL_GAUX, 0, ebeu, gbeu, cct, mat);
  }
}

void form_solvec(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat,
                 solve_class* solve, cct_class* cct) {
  std::vector<double>& s = mat->svec;
  // Packed directly and not through form_solvec_1, so val_nd goes out as it stands, without being
  // rebuilt from the terminal voltages of limiting instances.
  pack_nodes(ebeu->val_nd, s, mat->offs_nd, cct->ebeu_ref_node);
  // The auxiliary block is packed in steady-state sections as well: left
  // out, the branch currents of the first period would be read back from a
  // block another layout left behind.
  if (solve->dc || solve->trns || solve->ssw)
    form_solvec_1(IGL_EAUX, 0, ebes, ebeu, gbeu, mat, cct);
  else if (solve->startup)
    form_solvec_1(IGL_EAUXS, 0, ebes, ebeu, gbeu, mat, cct);
  if (solve->ssw) {
    walk_ndcur(ebes, ebeu, mat, [&](int slot, int k) { s[k] = ebeu->cur_nd[slot]; });
    pack(ebeu->locv1d, ebeu->n_ttllocv, s, mat->offs_locv);
  }
  if (gbeu != nullptr) {
    form_solvec_1(IGL_VR, 0, ebes, ebeu, gbeu, mat, cct);
    form_solvec_1(IGL_GAUX, 0, ebes, ebeu, gbeu, mat, cct);
  }
}
