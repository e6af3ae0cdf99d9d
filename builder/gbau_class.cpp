#include "gbau_class.h"

#include "enum1.h"
#include "function_sizing.h"
#include "output_binding.h"

void gbau_class::set_values_1(int n_gelu_vr, int /*n_gct_vr*/, gbac_class* gbac, gels_class* gels,
                              gelu_class* gelu, int* gelu_to_gbeu_ac, ov_class* ov) {
  count_and_allocate(*gbac, *gels, *gelu);
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlaux = 0;
  n = 0;
  for (int j = 0; j < n_gelu_vr; ++j) gelu_to_gbeu_ac[j] = -1;
  gelu->ip_gbau.resize(sz(gelu->n + 1));
  gelu->ip_gbau[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = gelu_to_gbeu_ac;
  for (int x = 0; x < gelu->n; ++x) expand_instance(x, *gbac, *gels, *gelu, numbering, *ov);
  n_vr = numbering.n;
  gbau_to_gelu = numbering.to_upper;
  val_vr.assign(sz(n_vr), 0.0);

  flatten_rows(vr, vr1d, ip_vr1d);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
}

void gbau_class::count_and_allocate(const gbac_class& gbac, const gels_class& gels,
                                    const gelu_class& gelu) {
  i_gbac.clear();
  i_gelu.clear();
  for (int x = 0; x < gelu.n; ++x) {
    const int c = gelu.i_gels[sz(x)];
    for (int e = 0; e < gels.n_beac[c]; ++e) {
      i_gbac.push_back(gels.i_gbac[gels.i_gbac_start[c] + e]);
      i_gelu.push_back(x);
    }
  }
  n = static_cast<int>(i_gbac.size());
  const size_t nn = sz(n);
  std::vector<int> l_iprm, l_sprm, l_rprm, l_vr;
  int t_iprm = 0, t_sprm = 0, t_rprm = 0, t_vr = 0, t_aux = 0;
  sprm.assign(nn, string_slots());
  var_index.assign(nn, {});
  var_kind.assign(nn, {});
  for (size_t i = 0; i < nn; ++i) {
    const int t = i_gbac[i];
    l_iprm.push_back(gbac.n_iprm[t]);
    l_sprm.push_back(gbac.n_sprm[t]);
    l_rprm.push_back(gbac.n_rprm[t]);
    l_vr.push_back(gbac.n_vr[t]);
    sprm[i].resize(gbac.n_sprm[t]);
    for (int k = 0; k < gbac.n_func[t]; ++k) {
      const size_t len = sz(gbac.fvar_offs[t][k + 1] - gbac.fvar_offs[t][k]);
      var_index[i].emplace_back(len, 0);
      var_kind[i].emplace_back(len, 0);
    }
    t_iprm += gbac.n_iprm[t];
    t_sprm += gbac.n_sprm[t];
    t_rprm += gbac.n_rprm[t];
    t_vr += gbac.n_vr[t];
    t_aux += gbac.n_aux[t];
  }
  size_rows(iprm, l_iprm, 0);
  size_rows(map_iprm, l_iprm, -1);
  size_rows(map_sprm, l_sprm, -1);
  size_rows(rprm, l_rprm, 0.0);
  size_rows(map_rprm, l_rprm, -1);
  size_rows(vr, l_vr, -1);
  for (auto* ip : {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_aux1d}) ip->assign(nn + 1, 0);
  index_gbeu.assign(nn, -1);
  iprm1d.assign(sz(t_iprm), 0);
  sprm1d.resize(t_sprm);
  rprm1d.assign(sz(t_rprm), 0.0);
  vr1d.assign(sz(t_vr), 0);
  val_vr1d.assign(sz(t_vr), 0.0);
  aux1d.assign(sz(t_aux), 0.0);
}

void gbau_class::expand_instance(int x, const gbac_class& gbac, const gels_class& gels,
                                 gelu_class& gelu, first_appearance& numbering, ov_class& ov) {
  const size_t xx = sz(x);
  const int c = gelu.i_gels[xx];
  gelu.ip_gbau[xx + 1] = gelu.ip_gbau[xx] + gels.n_beac[c];
  std::vector<int> local(sz(gels.ttlvr[c]), -1);

  // Only variable outputs get an index (once their variable is numbered);
  // other AC kinds keep their kind and no index.
  std::vector<pending_binding> pending;
  auto bind = [&](int v, int k) {
    if (k < 0 || k >= gels.n_ovac[c]) return;
    const int a = gels.ovac_start[c] + k;
    ov.flag[sz(v)] = gels.ovac_flag[a];
    if (gels.ovac_flag[a] == IGL_VR_AC) pending.push_back({v, gels.ovac[a]});
  };
  for_each_output(ov, gelu.name[xx], gelu.flag_gmeu[xx] == T, x, IGL_GNRLOVAC,
                  {gels.ovac_name, gels.ovac_name_start, gels.ovac_name_offs}, c, gels.n_ovac[c],
                  bind);

  for (int e = 0; e < gels.n_beac[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_gbac[ii];
    const int twin = gels.beac_acprm_be[gels.i_gbac_start[c] + e];
    index_gbeu[ii] = twin < 0 ? -1 : gelu.ip_gbeu[xx] + twin;
    const int cnt[5] = {gbac.n_iprm[t], gbac.n_sprm[t], gbac.n_rprm[t], gbac.n_vr[t],
                        gbac.n_aux[t]};
    std::vector<int>* ips[5] = {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_aux1d};
    int* totals[5] = {&n_ttliprm, &n_ttlsprm, &n_ttlrprm, &n_ttlvr, &n_ttlaux};
    for (int k = 0; k < 5; ++k) {
      (*ips[k])[ii + 1] = (*ips[k])[ii] + cnt[k];
      *totals[k] += cnt[k];
    }

    const int a_vr = cell_start(gels.beac_vr_start, gels.beac_vr_offs, c, e);
    for (int j = 0; j < gbac.n_vr[t]; ++j) {
      const int l = gels.beac_vr[a_vr + j];
      bool created = false;
      const int var = numbering.number(l, gels.n_vr[c], gelu.vr[xx], local, created);
      vr[ii][sz(j)] = var;
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov[sz(p.i_ov)] = var;
    }
    const int a_i = cell_start(gels.beac_iprm_start, gels.beac_iprm_offs, c, e);
    take_values(gbac.n_iprm[t], gels.beac_iprm_flag + a_i, gels.beac_iprm + a_i, gelu.iprm[xx],
                iprm[ii], map_iprm[ii]);
    const int a_s = cell_start(gels.beac_sprm_start, gels.beac_sprm_offs, c, e);
    take_strings(gbac.n_sprm[t], gels.beac_sprm_flag + a_s, gels.beac_sprm + a_s, gelu.sprm[xx],
                 sprm[ii], map_sprm[ii]);
    const int a_r = cell_start(gels.beac_rprm_start, gels.beac_rprm_offs, c, e);
    take_values(gbac.n_rprm[t], gels.beac_rprm_flag + a_r, gels.beac_rprm + a_r, gelu.rprm[xx],
                rprm[ii], map_rprm[ii]);
    ++n;
  }
}

void gbau_class::func_jac_1(gbac_class* gbac) {
  size_functions(i_gbac, {gbac->n_func, gbac->fvar_base, gbac->fvar_offs, gbac->var_flag},
                 {IGL_VR_AC, IGL_GAUX_AC}, "gbau_class", ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  f.assign(sz(n_ttlf), 0.0);
}
