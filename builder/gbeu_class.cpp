/*
 * Expands gelement instances into control blocks in three passes: count_and_allocate lists the
 * blocks and sizes the storage, expand_instance fills the rows and offset tables of one gelement
 * at a time, and the nested rows are then flattened into the one-dimensional arrays. The running
 * block index n, the totals and the variable numbering carry over from one gelement to the next,
 * so gelements must be expanded in ascending order. func_jac_1 relies on the finished i_gbes list.
 */
#include "gbeu_class.h"

#include "enum1.h"
#include "function_sizing.h"
#include "output_binding.h"
#include "vectors.h"

void gbeu_class::set_values_1(int n_gelu_vr, int /*n_gct_vr*/, gbes_class* gbes, gels_class* gels,
                              gelu_class* gelu, int* gelu_to_gbeu, ov_class* ov) {
  // Has to come first, because expand_instance reads i_gbes and writes into rows that are already
  // sized.
  count_and_allocate(*gbes, *gels, *gelu);
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlxvr = n_ttlsv = n_ttlig = n_ttlaux = 0;
  // The sizing pass left n at the final count; it restarts here as the index of the next block to
  // fill and climbs back to the same value.
  n = 0;
  for (int j = 0; j < n_gelu_vr; ++j) gelu_to_gbeu[j] = -1;
  gelu->ip_gbeu.resize(sz(gelu->n + 1));
  gelu->ip_gbeu[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = gelu_to_gbeu;
  for (int x = 0; x < gelu->n; ++x) expand_instance(x, *gbes, *gels, *gelu, numbering, *ov);
  // The number of variables is known only after the last gelement, so the per-variable arrays are
  // sized here and not in count_and_allocate.
  n_vr = numbering.n;
  gbeu_to_gelu = numbering.to_upper;
  val_vr.assign(sz(n_vr), 0.0);
  val_vr_new.assign(sz(n_vr), 0.0);
  del_val_vr.assign(sz(n_vr), 0.0);

  // Flattening has to wait until the rows hold their final values, since later changes to a nested
  // row are not carried over by this code.
  flatten_rows(vr, vr1d, ip_vr1d);
  flatten_rows(xvr, xvr1d, ip_xvr1d);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
  flatten_rows(sv, sv1d, ip_sv1d);
  flatten_rows(ig, ig1d, ip_ig1d);
}

void gbeu_class::count_and_allocate(const gbes_class& gbes, const gels_class& gels,
                                    const gelu_class& gelu) {
  i_gbes.clear();
  i_gelu.clear();
  for (int x = 0; x < gelu.n; ++x) {
    const int c = gelu.i_gels[sz(x)];
    for (int e = 0; e < gels.n_be[c]; ++e) {
      i_gbes.push_back(gels.i_gbes[gels.i_gbes_start[c] + e]);
      i_gelu.push_back(x);
    }
  }
  n = static_cast<int>(i_gbes.size());
  const size_t nn = sz(n);
  std::vector<int> l_iprm, l_sprm, l_rprm, l_sv, l_ig, l_vr, l_xvr;
  int t_aux = 0;
  for (int t : i_gbes) {
    l_iprm.push_back(gbes.n_iprm[t]);
    l_sprm.push_back(gbes.n_sprm[t]);
    l_rprm.push_back(gbes.n_rprm[t]);
    l_sv.push_back(gbes.n_sv[t]);
    l_ig.push_back(gbes.n_ig[t]);
    l_vr.push_back(gbes.n_vr[t]);
    l_xvr.push_back(gbes.n_xvr[t]);
    t_aux += gbes.n_aux[t];
  }
  // Source maps and vr start at -1, which is no valid index, while values start at zero.
  size_rows(iprm, l_iprm, 0);
  size_rows(map_iprm, l_iprm, -1);
  size_rows(map_sprm, l_sprm, -1);
  size_rows(rprm, l_rprm, 0.0);
  size_rows(map_rprm, l_rprm, -1);
  size_rows(sv, l_sv, 0.0);
  size_rows(map_sv, l_sv, -1);
  size_rows(ig, l_ig, 0.0);
  size_rows(map_ig, l_ig, -1);
  size_rows(vr, l_vr, -1);
  size_rows(xvr, l_xvr, 0);
  sprm.assign(nn, string_slots());
  var_index.assign(nn, {});
  var_kind.assign(nn, {});
  int t_iprm = 0, t_sprm = 0, t_rprm = 0, t_sv = 0, t_ig = 0, t_vr = 0, t_xvr = 0;
  for (size_t i = 0; i < nn; ++i) {
    const int t = i_gbes[i];
    sprm[i].resize(gbes.n_sprm[t]);
    // One row per model function, as long as its dependency list: offsets 0, 2, 5 give rows of 2
    // and 3 entries.
    for (int k = 0; k < gbes.n_func[t]; ++k) {
      const size_t len = sz(gbes.fvar_offs[t][k + 1] - gbes.fvar_offs[t][k]);
      var_index[i].emplace_back(len, 0);
      var_kind[i].emplace_back(len, 0);
    }
    t_iprm += l_iprm[i];
    t_sprm += l_sprm[i];
    t_rprm += l_rprm[i];
    t_sv += l_sv[i];
    t_ig += l_ig[i];
    t_vr += l_vr[i];
    t_xvr += l_xvr[i];
  }
  // Entry 0 must be zero, because expand_instance derives each later offset from the one before
  // it.
  for (auto* ip :
       {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_xvr1d, &ip_sv1d, &ip_ig1d, &ip_aux1d})
    ip->assign(nn + 1, 0);
  iprm1d.assign(sz(t_iprm), 0);
  sprm1d.resize(t_sprm);
  rprm1d.assign(sz(t_rprm), 0.0);
  sv1d.assign(sz(t_sv), 0.0);
  ig1d.assign(sz(t_ig), 0.0);
  vr1d.assign(sz(t_vr), 0);
  val_vr1d.assign(sz(t_vr), 0.0);
  val_vr1d_new.assign(sz(t_vr), 0.0);
  val_vr1d_copy.assign(sz(t_vr), 0.0);
  xvr1d.assign(sz(t_xvr), 0);
  val_xvr1d.assign(sz(t_xvr), 0.0);
  aux1d.assign(sz(t_aux), 0.0);
  aux1d_new.assign(sz(t_aux), 0.0);
  del_aux1d.assign(sz(t_aux), 0.0);
  t_nextbreak.assign(nn, 0.0);
}

void gbeu_class::expand_instance(int x, const gbes_class& gbes, const gels_class& gels,
                                 gelu_class& gelu, first_appearance& numbering, ov_class& ov) {
  const size_t xx = sz(x);
  const int c = gelu.i_gels[xx];
  gelu.ip_gbeu[xx + 1] = gelu.ip_gbeu[xx] + gels.n_be[c];
  // Maps the entry's own variable numbers to gbeu variables, with -1 for not yet numbered. It is
  // fresh for each gelement, so two gelements of the same entry do not share internal variables
  // through it, while blocks of one gelement do.
  std::vector<int> local(sz(gels.ttlvr[c]), -1);

  // Output variables: local indices count across the entry's blocks, so
  // they are offset by the totals before its first one. Parameter outputs
  // carry the control kinds and index the control flat arrays.
  std::vector<pending_binding> pending;
  // Must be built before the block loop raises the totals. With n_ttlaux at 7, an output on
  // auxiliary variable 2 of the entry is bound to 9. IGL_VR is marked pending because its gbeu
  // variable is not numbered yet.
  const std::vector<kind_index> kinds = {{IGL_VR, true, 0},
                                         {IGL_GAUX, false, n_ttlaux},
                                         {IGL_IPARMGBE, false, n_ttliprm},
                                         {IGL_RPARMGBE, false, n_ttlrprm}};
  // Post-processing outputs take their position in the entry and their
  // gelement, on the name path only.
  auto bind = [&](int v, int k, bool by_name) {
    if (k < 0 || k >= gels.n_ov[c]) return;
    const int a = gels.ov_start[c] + k;
    const int kind = gels.ov_flag[a];
    // The kind is already stored in ov.flag when bind_by_kind returns false, so only the position
    // and the gelement remain to be set for post-processing outputs.
    if (bind_by_kind(ov, v, kind, gels.ov[a], kinds, pending) || !by_name) return;
    if (kind == IGL_POSTPROC || kind == IGL_POSTPROC_AC) {
      ov.ov[sz(v)] = gels.ov[a];
      (kind == IGL_POSTPROC ? ov.i_gelu_pstprc : ov.i_gelu_pstprc_ac)[sz(v)] = x;
    }
  };
  const name_table names = {gels.ov_name, gels.ov_name_start, gels.ov_name_offs};
  // Two passes over the outputs: this one searches by the gelement's name with the mixed-element
  // route off, the next passes an empty name to skip that search and takes the mixed-element route
  // if the gelement is flagged.
  for_each_output(ov, gelu.name[xx], false, x, IGL_GNRLOV, names, c, gels.n_ov[c],
                  [&](int v, int k) { bind(v, k, true); });
  for_each_output(ov, "", gelu.flag_gmeu[xx] == T, x, IGL_GNRLOV, names, c, gels.n_ov[c],
                  [&](int v, int k) { bind(v, k, false); });

  for (int e = 0; e < gels.n_be[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_gbes[ii];
    // cnt, ips and totals are parallel, so a kind must hold the same position in the three arrays.
    const int cnt[8] = {gbes.n_iprm[t], gbes.n_sprm[t], gbes.n_rprm[t], gbes.n_vr[t],
                        gbes.n_xvr[t],  gbes.n_sv[t],   gbes.n_ig[t],   gbes.n_aux[t]};
    std::vector<int>* ips[8] = {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d,
                                &ip_xvr1d,  &ip_sv1d,   &ip_ig1d,   &ip_aux1d};
    int* totals[8] = {&n_ttliprm, &n_ttlsprm, &n_ttlrprm, &n_ttlvr,
                      &n_ttlxvr,  &n_ttlsv,   &n_ttlig,   &n_ttlaux};
    // The offset table and the total grow by the same count. If blocks have 3 and 2 integer
    // parameters, ip_iprm1d becomes 0, 3, 5 and n_ttliprm ends at 5.
    for (int k = 0; k < 8; ++k) {
      (*ips[k])[ii + 1] = (*ips[k])[ii] + cnt[k];
      *totals[k] += cnt[k];
    }

    // Variables; a bias entry of the entry takes the variable it names.
    const int a_vr = cell_start(gels.be_vr_start, gels.be_vr_offs, c, e);
    for (int j = 0; j < gbes.n_vr[t]; ++j) {
      const int l = gels.be_vr[a_vr + j];
      bool created = false;
      const int var = numbering.number(l, gels.n_vr[c], gelu.vr[xx], local, created);
      vr[ii][sz(j)] = var;
      // The variable is known only now, so outputs waiting for this local number are completed
      // here. A local variable used by several blocks passes here again with the same result.
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov[sz(p.i_ov)] = var;
      for (int kb = 0; kb < gels.n_bias[c]; ++kb) {
        const int a = gels.bias_start[c] + kb;
        if (gels.bias_flag[a] == IGL_VR && gels.bias[a] == l) gelu.i_bias[xx][sz(kb)] = var;
      }
    }
    const int a_xv = cell_start(gels.be_xvr_start, gels.be_xvr_offs, c, e);
    // The library gives a position in the gelement's x-variable row, not the variable itself:
    // position 1 in a row holding 4, 9 yields 9.
    for (int j = 0; j < gbes.n_xvr[t]; ++j)
      xvr[ii][sz(j)] = gelu.xvr[xx][sz(gels.be_xvr[a_xv + j])];

    // The parameter groups below follow one pattern: find where block e of entry c starts in the
    // library array, then fill the value row and its source map together from the flags, the
    // library data and the gelement's own row.
    const int a_i = cell_start(gels.be_iprm_start, gels.be_iprm_offs, c, e);
    take_values(gbes.n_iprm[t], gels.be_iprm_flag + a_i, gels.be_iprm + a_i, gelu.iprm[xx],
                iprm[ii], map_iprm[ii]);
    const int a_s = cell_start(gels.be_sprm_start, gels.be_sprm_offs, c, e);
    take_strings(gbes.n_sprm[t], gels.be_sprm_flag + a_s, gels.be_sprm + a_s, gelu.sprm[xx],
                 sprm[ii], map_sprm[ii]);
    const int a_r = cell_start(gels.be_rprm_start, gels.be_rprm_offs, c, e);
    take_values(gbes.n_rprm[t], gels.be_rprm_flag + a_r, gels.be_rprm + a_r, gelu.rprm[xx],
                rprm[ii], map_rprm[ii]);
    const int a_v = cell_start(gels.be_sv_start, gels.be_sv_offs, c, e);
    take_values(gbes.n_sv[t], gels.be_sv_flag + a_v, gels.be_sv + a_v, gelu.sv[xx], sv[ii],
                map_sv[ii]);
    const int a_g = cell_start(gels.be_ig_start, gels.be_ig_offs, c, e);
    take_values(gbes.n_ig[t], gels.be_ig_flag + a_g, gels.be_ig + a_g, gelu.ig[xx], ig[ii],
                map_ig[ii]);
    // Advanced last, so that ii names the same block throughout the pass and the next gelement
    // carries on from here.
    ++n;
  }
  // Checked after the loop because a bias variable may first turn up in the gelement's last block.
  check_all_int_1(gelu.i_bias[xx].data(), static_cast<int>(gelu.i_bias[xx].size()), -1,
                  "gbeu_class: check bias_indx.");
}

void gbeu_class::func_jac_1(gbes_class* gbes) {
  size_functions(i_gbes, {gbes->n_func, gbes->fvar_base, gbes->fvar_offs, gbes->var_flag},
                 {IGL_VR, IGL_GAUX}, "gbeu_class", ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  // The history arrays have the length of f, so the offsets in ip_f serve for the three of them.
  f.assign(sz(n_ttlf), 0.0);
  f1d_hist1.assign(sz(n_ttlf), 0.0);
  f1d_hist2.assign(sz(n_ttlf), 0.0);
}
