/*
 * Expands eelement instances into basic-element instances in two passes over the same nested
 * loops. The first counts, which fixes the sizes of the rows and flat arrays; the second resets
 * the counts and uses them as running positions while it numbers nodes, takes parameter values and
 * binds outputs. Independent items are resolved next, from the finished node map, and the rows are
 * then copied into the flat arrays through the offset tables. func_jac_1 works on the finished
 * instance list, so it has to come after set_values_1.
 */
#include "ebeu_class.h"

#include <array>

#include "enum1.h"
#include "expansion_helpers.h"
#include "function_sizing.h"
#include "independent_items.h"
#include "output_binding.h"

namespace {

// The fourteen per-template counts, in the order of the offset tables.
enum count_kind {
  // counts_of, kTotals and kOffsets are indexed by these values, so a new kind needs its entry at
  // the same position in all three; N_KIND stays last because it sizes them.
  K_AUX,
  K_AUXS,
  K_LOCV,
  K_DGTL,
  K_VR,
  K_XVR,
  K_IPRM,
  K_SPRM,
  K_RPRM,
  K_SV,
  K_IG,
  K_ND,
  K_IN,
  K_IB,
  N_KIND
};

std::array<int, N_KIND> counts_of(const ebes_class& b, int t) {
  return {b.n_aux[t],  b.n_auxs[t], b.n_locv[t], b.n_dgtl[t], b.n_vr[t], b.n_xvr[t], b.n_iprm[t],
          b.n_sprm[t], b.n_rprm[t], b.n_sv[t],   b.n_ig[t],   b.n_nd[t], b.n_in[t],  b.n_ib[t]};
}

int ebeu_class::*const kTotals[N_KIND] = {
    &ebeu_class::n_ttlaux,  &ebeu_class::n_ttlauxs, &ebeu_class::n_ttllocv, &ebeu_class::n_ttldgtl,
    &ebeu_class::n_ttlvr,   &ebeu_class::n_ttlxvr,  &ebeu_class::n_ttliprm, &ebeu_class::n_ttlsprm,
    &ebeu_class::n_ttlrprm, &ebeu_class::n_ttlsv,   &ebeu_class::n_ttlig,   &ebeu_class::n_ttlnd,
    &ebeu_class::n_ttlin,   &ebeu_class::n_ttlib};

std::vector<int> ebeu_class::*const kOffsets[N_KIND] = {
    &ebeu_class::ip_aux1d,  &ebeu_class::ip_auxs1d, &ebeu_class::ip_locv1d, &ebeu_class::ip_dgtl1d,
    &ebeu_class::ip_vr1d,   &ebeu_class::ip_xvr1d,  &ebeu_class::ip_iprm1d, &ebeu_class::ip_sprm1d,
    &ebeu_class::ip_rprm1d, &ebeu_class::ip_sv1d,   &ebeu_class::ip_ig1d,   &ebeu_class::ip_nd1d,
    &ebeu_class::ip_in1d,   &ebeu_class::ip_ib1d};

}  // namespace

void ebeu_class::set_values_1(int n_eelu_nd, int /*n_ect_nd*/, ebes_class* ebes, eels_class* eels,
                              eelu_class* eelu, int* eelu_to_ebeu, int* eelu_last_ebeu,
                              ov_class* ov) {
  count_and_allocate(*ebes, *eels, *eelu);
  allocate_rows(*ebes);

  // Main pass: totals, offsets and node numbers are rebuilt from zero.
  for (int k = 0; k < N_KIND; ++k) this->*kTotals[k] = 0;
  // n is the index of the next instance in expand_instance, so it has to restart at 0 to meet the
  // i_ebes entries of the counting pass again in the same order.
  n = 0;
  n_kcl = 0;
  // -1 marks an eelement-level node as unnumbered; first_appearance tests for it, so a value left
  // from before would be taken as a number already given.
  for (int j = 0; j < n_eelu_nd; ++j) eelu_to_ebeu[j] = -1;
  flag_gnd_nd.clear();
  eelu->ip_ebeu.resize(sz(eelu->n + 1));
  eelu->ip_ebeu[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = eelu_to_ebeu;
  std::vector<std::vector<int>> local_nd(sz(eelu->n));
  for (int x = 0; x < eelu->n; ++x)
    expand_instance(x, *ebes, *eels, *eelu, numbering, eelu_last_ebeu, *ov, local_nd[sz(x)]);
  n_nd = numbering.n;
  ebeu_to_eelu = numbering.to_upper;

  val_nd.assign(sz(n_nd), 0.0);
  val_nd_new.assign(sz(n_nd), 0.0);
  del_val_nd.assign(sz(n_nd), 0.0);
  ebeu_to_eelu_old.assign(sz(n_nd), -1);
  ebeu_old_to_new.assign(sz(n_nd), -1);
  ebeu_new_to_old.assign(sz(n_nd), -1);

  // Takes the completed eelu_to_ebeu and eelu_last_ebeu maps, so it follows the whole pass;
  // flatten comes after it because in1d and ib1d are copied from the rows filled here.
  set_independents(*ebes, *eels, *eelu, eelu_to_ebeu, eelu_last_ebeu, local_nd);
  flatten();
  number_kcl();
}

void ebeu_class::count_and_allocate(const ebes_class& ebes, const eels_class& eels,
                                    const eelu_class& eelu) {
  for (int k = 0; k < N_KIND; ++k) this->*kTotals[k] = 0;
  n = 0;
  i_ebes.clear();
  i_eelu.clear();
  for (int x = 0; x < eelu.n; ++x) {
    const int c = eelu.i_eels[sz(x)];
    for (int e = 0; e < eels.n_be[c]; ++e) {
      const int t = eels.i_ebes[eels.i_ebes_start[c] + e];
      const std::array<int, N_KIND> cnt = counts_of(ebes, t);
      for (int k = 0; k < N_KIND; ++k) this->*kTotals[k] += cnt[sz(k)];
      i_ebes.push_back(t);
      i_eelu.push_back(x);
      ++n;
    }
  }
  const size_t nn = sz(n);
  for (int k = 0; k < N_KIND; ++k) (this->*kOffsets[k]).assign(nn + 1, 0);
  aux1d.assign(sz(n_ttlaux), 0.0);
  aux1d_new.assign(sz(n_ttlaux), 0.0);
  del_aux1d.assign(sz(n_ttlaux), 0.0);
  auxs1d.assign(sz(n_ttlauxs), 0.0);
  auxs1d_new.assign(sz(n_ttlauxs), 0.0);
  del_auxs1d.assign(sz(n_ttlauxs), 0.0);
  locv1d.assign(sz(n_ttllocv), 0.0);
  locv1d_hist1.assign(sz(n_ttllocv), 0.0);
  locv1d_hist2.assign(sz(n_ttllocv), 0.0);
  dgtl1d.assign(sz(n_ttldgtl), 0);
  val_dgtl1d.assign(sz(n_ttldgtl), 0);
  vr1d.assign(sz(n_ttlvr), 0);
  val_vr1d.assign(sz(n_ttlvr), 0.0);
  xvr1d.assign(sz(n_ttlxvr), 0);
  val_xvr1d.assign(sz(n_ttlxvr), 0.0);
  in1d.assign(sz(n_ttlin), 0);
  val_in1d.assign(sz(n_ttlin), 0.0);
  ib1d.assign(sz(n_ttlib), 0);
  val_ib1d.assign(sz(n_ttlib), 0.0);
  iprm1d.assign(sz(n_ttliprm), 0);
  sprm1d.resize(n_ttlsprm);
  rprm1d.assign(sz(n_ttlrprm), 0.0);
  sv1d.assign(sz(n_ttlsv), 0.0);
  ig1d.assign(sz(n_ttlig), 0.0);
  nd1d.assign(sz(n_ttlnd), 0);
  kcl_index.assign(sz(n_ttlnd), -1);
  val_nd1d.assign(sz(n_ttlnd), 0.0);
  val_nd1d_new.assign(sz(n_ttlnd), 0.0);
  cur_nd.assign(sz(n_ttlnd), 0.0);
  cur_nd_hist1.assign(sz(n_ttlnd), 0.0);
  cur_nd_hist2.assign(sz(n_ttlnd), 0.0);
  t_nextbreak.assign(nn, 0.0);
  n_bias = 0;
  bias_list.assign(nn, 0);
  n_gnd = 0;
  gnd_list.assign(nn, -1);
  flag_gnd.assign(nn, 0);
}

void ebeu_class::allocate_rows(const ebes_class& ebes) {
  const size_t nn = sz(n);
  // Turns a per-template count table into a row-length function of the instance: instance i has
  // length count[i_ebes[i]]. The inner lambda copies the pointer, because the parameter is gone
  // once rows returns.
  auto rows = [&](const int* count) {
    return [this, count](size_t i) { return count[i_ebes[i]]; };
  };
  nd.assign(nn, rows(ebes.n_nd), -1);
  in.assign(nn, rows(ebes.n_in), -1);
  ib.assign(nn, rows(ebes.n_ib), -1);
  dgtl.assign(nn, rows(ebes.n_dgtl), 0);
  vr.assign(nn, rows(ebes.n_vr), 0);
  xvr.assign(nn, rows(ebes.n_xvr), 0);
  iprm.assign(nn, rows(ebes.n_iprm), 0);
  map_iprm.assign(nn, rows(ebes.n_iprm), -1);
  map_sprm.assign(nn, rows(ebes.n_sprm), -1);
  rprm.assign(nn, rows(ebes.n_rprm), 0.0);
  map_rprm.assign(nn, rows(ebes.n_rprm), -1);
  sv.assign(nn, rows(ebes.n_sv), 0.0);
  map_sv.assign(nn, rows(ebes.n_sv), -1);
  ig.assign(nn, rows(ebes.n_ig), 0.0);
  map_ig.assign(nn, rows(ebes.n_ig), -1);
  sprm.assign(nn, string_slots());
  for (size_t i = 0; i < nn; ++i) sprm[i].resize(ebes.n_sprm[i_ebes[i]]);
}

// Appends the basic elements of eelement instance x from position n onward. Calls have to go in
// ascending x, since ip_ebeu[x + 1] and the offset entries build on the ones before.
void ebeu_class::expand_instance(int x, const ebes_class& ebes, const eels_class& eels,
                                 eelu_class& eelu, first_appearance& numbering, int* eelu_last_ebeu,
                                 ov_class& ov, std::vector<int>& local_nd) {
  const size_t xx = sz(x);
  const int c = eelu.i_eels[xx];
  eelu.ip_ebeu[xx + 1] = eelu.ip_ebeu[xx] + eels.n_be[c];
  local_nd.assign(sz(eels.ttlnd_old[c]), -1);

  // Output variables: local indices of the entry count across its basic
  // elements, so they are offset by the totals before its first one.
  std::vector<pending_binding> pending;
  // The totals are read here, before the loop below advances them. With 6 terminals already laid
  // out, n_ttlnd is 6, so local terminal 2 of the entry stands for flat terminal 8. Node voltages
  // have no such base: their nodes may not be numbered yet, so they wait in pending.
  const std::vector<kind_index> kinds = {{IGL_NV, true, 0},
                                         {IGL_EAUX, false, n_ttlaux},
                                         {IGL_NDCUR, false, n_ttlnd},
                                         {IGL_IPARMEBE, false, n_ttliprm},
                                         {IGL_RPARMEBE, false, n_ttlrprm}};
  auto bind = [&](int v, int k) {
    // An index outside the entry's outputs binds nothing.
    if (k < 0 || k >= eels.n_ov[c]) return;
    const int a = eels.ov_start[c] + k;
    bind_by_kind(ov, v, eels.ov_flag[a], eels.ov[a], kinds, pending);
  };
  for_each_output(ov, eelu.name[xx], eelu.flag_gmeu[xx] == T, x, IGL_ELECOV,
                  {eels.ov_name, eels.ov_name_start, eels.ov_name_offs}, c, eels.n_ov[c], bind);

  for (int e = 0; e < eels.n_be[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_ebes[ii];
    const bool gnd = ebes.ground_dummy[t] == 1;
    if (gnd) {
      flag_gnd[ii] = 1;
      gnd_list[sz(n_gnd)] = i;
      ++n_gnd;
    }
    const std::array<int, N_KIND> cnt = counts_of(ebes, t);
    for (int k = 0; k < N_KIND; ++k) {
      // The totals of independent nodes and branches stay 0 in this pass, and set_independents
      // hands n_ttlin and n_ttlib on; their offsets are still laid out here. Rows of 2, 0 and 3
      // items give offsets 0, 2, 2, 5, so an empty row has equal start and end.
      if (k != K_IN && k != K_IB) this->*kTotals[k] += cnt[sz(k)];
      std::vector<int>& ip = this->*kOffsets[k];
      ip[ii + 1] = ip[ii] + cnt[sz(k)];
    }
    // Has to count the same terminals as number_kcl, so that n_kcl is one past the highest
    // kcl_index.
    if (!gnd) n_kcl += cnt[K_ND];

    // Nodes: an external node of the entry is the eelement's node, shared
    // by every instance that touches it; an internal one is private to the
    // eelement instance.
    const int a_nd = cell_start(eels.be_nd_start, eels.be_nd_offs, c, e);
    for (int j = 0; j < ebes.n_nd[t]; ++j) {
      const int l = eels.be_nd[a_nd + j];
      bool created = false;
      const int node = numbering.number(l, eels.n_nd[c], eelu.nd[xx], local_nd, created);
      // New numbers are consecutive, so one push per new number keeps flag_gnd_nd[node] in range
      // for the next line.
      if (created) flag_gnd_nd.push_back(0);
      if (gnd) flag_gnd_nd[sz(node)] = 1;
      nd[ii][sz(j)] = node;
      // A pending voltage output gets its node as soon as a terminal reaches local node l; later
      // terminals on l write the same number again.
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov[sz(p.i_ov)] = node;
    }

    // Digital nodes and variables get no new numbers: the entry's table gives an index into the
    // eelement instance's row. If be_dgtl holds 1 and that row is {7, 9}, the result is 9.
    const int a_dg = cell_start(eels.be_dgtl_start, eels.be_dgtl_offs, c, e);
    for (int j = 0; j < ebes.n_dgtl[t]; ++j)
      dgtl[ii][sz(j)] = eelu.dgtl[xx][sz(eels.be_dgtl[a_dg + j])];
    const int a_vr = cell_start(eels.be_vr_start, eels.be_vr_offs, c, e);
    for (int j = 0; j < ebes.n_vr[t]; ++j) vr[ii][sz(j)] = eelu.vr[xx][sz(eels.be_vr[a_vr + j])];
    const int a_xv = cell_start(eels.be_xvr_start, eels.be_xvr_offs, c, e);
    for (int j = 0; j < ebes.n_xvr[t]; ++j)
      xvr[ii][sz(j)] = eelu.xvr[xx][sz(eels.be_xvr[a_xv + j])];

    // One start offset serves both the flag and the value table, so flag j and fixed value j
    // describe the same parameter. A flag of 2 copies the eelement's parameter 2 and records 2 in
    // the map.
    const int a_i = cell_start(eels.be_iprm_start, eels.be_iprm_offs, c, e);
    take_values(ebes.n_iprm[t], eels.be_iprm_flag + a_i, eels.be_iprm + a_i, eelu.iprm[xx],
                iprm[ii], map_iprm[ii]);
    const int a_r = cell_start(eels.be_rprm_start, eels.be_rprm_offs, c, e);
    take_values(ebes.n_rprm[t], eels.be_rprm_flag + a_r, eels.be_rprm + a_r, eelu.rprm[xx],
                rprm[ii], map_rprm[ii]);
    const int a_v = cell_start(eels.be_sv_start, eels.be_sv_offs, c, e);
    take_values(ebes.n_sv[t], eels.be_sv_flag + a_v, eels.be_sv + a_v, eelu.sv[xx], sv[ii],
                map_sv[ii]);
    const int a_g = cell_start(eels.be_ig_start, eels.be_ig_offs, c, e);
    take_values(ebes.n_ig[t], eels.be_ig_flag + a_g, eels.be_ig + a_g, eelu.ig[xx], ig[ii],
                map_ig[ii]);
    const int a_s = cell_start(eels.be_sprm_start, eels.be_sprm_offs, c, e);
    take_strings(ebes.n_sprm[t], eels.be_sprm_flag + a_s, eels.be_sprm + a_s, eelu.sprm[xx],
                 sprm[ii], map_sprm[ii]);

    // Overwritten by each basic element, so the last one remains; an entry without basic elements
    // leaves the caller's preset.
    eelu_last_ebeu[x] = i;
    ++n;
  }
}

void ebeu_class::set_independents(const ebes_class& ebes, const eels_class& eels,
                                  const eelu_class& eelu, const int* eelu_to_ebeu,
                                  const int* eelu_last_ebeu,
                                  const std::vector<std::vector<int>>& local_nd) {
  const independent_tables t = {eels.n_be,        eels.be_in_flag,  eels.be_in,
                                eels.be_in_start, eels.be_in_offs,  eels.be_ib_flag,
                                eels.be_ib,       eels.be_ib_start, eels.be_ib_offs};
  const independent_rows r = {&eelu.ip_ebeu,
                              &eelu.in,
                              &eelu.ib,
                              &i_ebes,
                              ebes.n_in,
                              ebes.n_ib,
                              eelu_to_ebeu,
                              eelu_last_ebeu,
                              &local_nd,
                              [&](size_t i, size_t j, int v) { in[i][j] = v; },
                              [&](size_t i, size_t j, int v) { ib[i][j] = v; },
                              "ebeu_class:set_values_1",
                              "  ind. branch must have a single ebe."};
  set_independent_items(eelu, t, r, n_ttlin, n_ttlib);
}

// Needs complete rows and offset tables. Auxiliary and local variables have offsets but no rows to
// copy; their flat arrays keep the zeros from count_and_allocate.
void ebeu_class::flatten() {
  flatten_rows(nd, nd1d, ip_nd1d);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
  flatten_rows(sv, sv1d, ip_sv1d);
  flatten_rows(ig, ig1d, ip_ig1d);
  flatten_rows(vr, vr1d, ip_vr1d);
  flatten_rows(xvr, xvr1d, ip_xvr1d);
  flatten_rows(in, in1d, ip_in1d);
  flatten_rows(ib, ib1d, ip_ib1d);
  flatten_rows(dgtl, dgtl1d, ip_dgtl1d);
}

// Numbers terminals in flat order and passes over ground dummies, which keep the preset -1. Two
// terminals, a ground dummy with one, then two more give 0, 1, -1, 2, 3.
void ebeu_class::number_kcl() {
  int counter = 0;
  for (size_t i = 0; i < sz(n); ++i) {
    if (flag_gnd[i] == 1) continue;
    for (size_t k = 0; k < nd[i].size(); ++k) kcl_index[sz(ip_nd1d[i]) + k] = counter++;
  }
}

// size_functions comes first because ip_f and n_ttlf size and index everything after it.
void ebeu_class::func_jac_1(ebes_class* ebes) {
  size_functions(i_ebes, {ebes->n_func, ebes->fvar_base, ebes->fvar_offs, ebes->var_flag},
                 {IGL_NV, IGL_EAUX, IGL_VR, IGL_INDND, IGL_INDBR, IGL_LOCV, IGL_EAUXS},
                 "ebeu_class", ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  // Dependency entries of every function, in the numbering of ip_f.
  std::vector<int> deps(sz(n_ttlf), 0);
  // fvar_offs holds cumulative offsets per template, so a difference is an entry count: 0, 3, 5
  // gives rows of 3 and 2 entries for two functions.
  for (size_t l = 0; l < sz(n); ++l) {
    const int t = i_ebes[l];
    for (int k = 0; k < ebes->n_func[t]; ++k)
      deps[sz(ip_f[l] + k)] = ebes->fvar_offs[t][k + 1] - ebes->fvar_offs[t][k];
  }
  for (flat_rows<int>* rows : {&var_index, &var_kind, &var_ddt}) rows->assign(deps, 0);
  f.assign(sz(n_ttlf), 0.0);
  f1d_hist1.assign(sz(n_ttlf), 0.0);
  f1d_hist2.assign(sz(n_ttlf), 0.0);
}
