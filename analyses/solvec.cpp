// Gathers before a pass and the solution-vector unpack and pack. The
// instance arrays use the builder's names: val_nd1d (terminal voltages),
// val_in1d, val_ib1d (independent nodes and branches), val_vr1d with its
// element-level map vr1d, val_dgtl1d with its map dgtl1d.
#include "solvec.h"

#include "cct_class.h"
#include "dbeu_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "gbeu_class.h"
#include "mat_class.h"
#include "solve_class.h"

namespace {

// Walks the nodes but the reference with a running index from offs_nd.
template <typename F>
void walk_nodes(const ebeu_class* ebeu, const mat_class* mat, int ref, F f) {
  int k = mat->offs_nd;
  for (int i = 0; i < ebeu->n_nd; i++) {
    if (i == ref) continue;
    f(i, k++);
  }
}

}  // namespace

void form_curind(ebes_class* ebes, ebeu_class* ebeu, solve_class* solve) {
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    for (int m = 0; m < ebes->n_ib[t]; m++) {
      const int k = ebeu->ip_ib1d[i] + m;
      const int o = ebeu->ib1d[k];
      ebeu->val_ib1d[k] =
          solve->startup ? ebeu->auxs1d[ebeu->ip_auxs1d[o]] : ebeu->aux1d[ebeu->ip_aux1d[o]];
    }
  }
}

void assign_ebeu_dgtl(dbeu_class* dbeu, ebeu_class* ebeu, cct_class* cct) {
  for (int j = 0; j < cct->n_dct_nd; j++) cct->dct_val_nd[j] = dbeu->val_nd[cct->dct_to_dbeu[j]];
  for (int j = 0; j < cct->n_delu_nd; j++) {
    const int d = cct->delu_to_dbeu[j];
    cct->delu_val_nd[j] = d < 0 ? 2 : dbeu->val_nd[d];
  }
  for (int k = 0; k < ebeu->n_ttldgtl; k++) ebeu->val_dgtl1d[k] = cct->delu_val_nd[ebeu->dgtl1d[k]];
}

void assign_dbeu_anlg(cct_class* cct, dbeu_class* dbeu, ebeu_class* ebeu) {
  for (int j = 0; j < cct->n_ect_nd; j++) {
    const int e = cct->ect_to_ebeu[j];
    cct->ect_val_nd[j] = e < 0 ? 0.0 : ebeu->val_nd[e];
  }
  for (int j = 0; j < cct->n_eelu_nd; j++) {
    const int e = cct->eelu_to_ebeu[j];
    cct->eelu_val_nd[j] = e < 0 ? 0.0 : ebeu->val_nd[e];
  }
  for (int k = 0; k < dbeu->n_ttlanlg; k++) dbeu->val_anlg1d[k] = cct->eelu_val_nd[dbeu->anlg1d[k]];
}

void ebce_form_arrays(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                      cct_class* cct, solve_class* solve, mat_class* mat) {
  for (int k = 0; k < ebeu->n_ttlnd; k++) ebeu->val_nd1d[k] = ebeu->val_nd[ebeu->nd1d[k]];
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    for (int m = 0; m < ebes->n_in[t]; m++) {
      const int k = ebeu->ip_in1d[i] + m;
      ebeu->val_in1d[k] = ebeu->val_nd[ebeu->in1d[k]];
    }
  }
  form_curind(ebes, ebeu, solve);
  if (solve->ssw)
    for (int k = 0; k < ebeu->n_ttllocv; k++) ebeu->locv1d[k] = mat->svec[mat->offs_locv + k];
  if (gbeu != nullptr && gbeu->n > 0) {
    for (int i = 0; i < ebeu->n; i++) {
      const int t = ebeu->i_ebes[i];
      for (int m = 0; m < ebes->n_vr[t]; m++) {
        const int k = ebeu->ip_vr1d[i] + m;
        ebeu->val_vr1d[k] = gbeu->val_vr[cct->gelu_to_gbeu[ebeu->vr1d[k]]];
      }
    }
  }
  if (cct->n_dac > 0 && dbeu != nullptr) assign_ebeu_dgtl(dbeu, ebeu, cct);
}

void dcmp_solvec(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat,
                 cct_class* cct, solve_class* solve) {
  const std::vector<double>& s = mat->svec;
  walk_nodes(ebeu, mat, cct->ebeu_ref_node, [&](int i, int k) { ebeu->val_nd[i] = s[k]; });
  if (solve->dc || solve->trns || solve->ssw) {
    for (int k = 0; k < ebeu->n_ttlaux; k++) ebeu->aux1d[k] = s[mat->offs_ebe + k];
  } else if (solve->startup) {
    for (int k = 0; k < ebeu->n_ttlauxs; k++) ebeu->auxs1d[k] = s[mat->offs_auxs + k];
  }
  if (solve->ssw) {
    if (ebeu->n_kcl != 0) {
      int k = mat->offs_ndcur;
      for (int i = 0; i < ebeu->n; i++) {
        const int t = ebeu->i_ebes[i];
        if (ebes->ground_dummy[t] || ebes->n_nd[t] == 0) continue;
        for (int m = 0; m < ebes->n_nd[t]; m++) ebeu->cur_nd[ebeu->ip_nd1d[i] + m] = s[k++];
      }
    }
    for (int k = 0; k < ebeu->n_ttllocv; k++) ebeu->locv1d[k] = s[mat->offs_locv + k];
  }
  if (gbeu != nullptr) {
    for (int k = 0; k < gbeu->n_vr; k++) gbeu->val_vr[k] = s[mat->offs_gbe + k];
    for (int k = 0; k < gbeu->n_ttlaux; k++) gbeu->aux1d[k] = s[mat->offs_gaux + k];
  }
}

void form_solvec(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat,
                 solve_class* solve, cct_class* cct) {
  std::vector<double>& s = mat->svec;
  walk_nodes(ebeu, mat, cct->ebeu_ref_node, [&](int i, int k) { s[k] = ebeu->val_nd[i]; });
  // The auxiliary block is packed in steady-state sections as well: left
  // out, the branch currents of the first period would be read back from a
  // block another layout left behind.
  if (solve->dc || solve->trns || solve->ssw) {
    for (int k = 0; k < ebeu->n_ttlaux; k++) s[mat->offs_ebe + k] = ebeu->aux1d[k];
  } else if (solve->startup) {
    for (int k = 0; k < ebeu->n_ttlauxs; k++) s[mat->offs_auxs + k] = ebeu->auxs1d[k];
  }
  if (solve->ssw) {
    if (ebeu->n_kcl != 0) {
      int k = mat->offs_ndcur;
      for (int i = 0; i < ebeu->n; i++) {
        const int t = ebeu->i_ebes[i];
        if (ebes->ground_dummy[t] || ebes->n_nd[t] == 0) continue;
        for (int m = 0; m < ebes->n_nd[t]; m++) s[k++] = ebeu->cur_nd[ebeu->ip_nd1d[i] + m];
      }
    }
    for (int k = 0; k < ebeu->n_ttllocv; k++) s[mat->offs_locv + k] = ebeu->locv1d[k];
  }
  if (gbeu != nullptr) {
    for (int k = 0; k < gbeu->n_vr; k++) s[mat->offs_gbe + k] = gbeu->val_vr[k];
    for (int k = 0; k < gbeu->n_ttlaux; k++) s[mat->offs_gaux + k] = gbeu->aux1d[k];
  }
}
