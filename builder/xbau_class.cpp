#include "xbau_class.h"

#include "enum1.h"
#include "function_sizing.h"
#include "output_binding.h"

void xbau_class::set_values_1(int n_xelu_vr, int /*n_xct_vr*/, xbac_class* xbac, xels_class* xels,
                              xelu_class* xelu, int* xelu_to_xbeu_ac, ov_class* ov) {
  count_and_allocate(*xbac, *xels, *xelu);
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlaux = 0;
  n = 0;
  for (int j = 0; j < n_xelu_vr; ++j) xelu_to_xbeu_ac[j] = -1;
  xelu->ip_xbau.resize(sz(xelu->n + 1));
  xelu->ip_xbau[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = xelu_to_xbeu_ac;
  for (int x = 0; x < xelu->n; ++x) expand_instance(x, *xbac, *xels, *xelu, numbering, *ov);
  n_vr = numbering.n;
  vr_to_xelu_vr = numbering.to_upper;
  val_vr.assign(sz(n_vr), 0.0);

  flatten_rows(vr, vr1d, ip_vr1d);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
}

void xbau_class::count_and_allocate(const xbac_class& xbac, const xels_class& xels,
                                    const xelu_class& xelu) {
  i_xbac.clear();
  i_xelu.clear();
  for (int x = 0; x < xelu.n; ++x) {
    const int c = xelu.i_xels[sz(x)];
    for (int e = 0; e < xels.n_beac[c]; ++e) {
      i_xbac.push_back(xels.i_xbac[xels.i_xbac_start[c] + e]);
      i_xelu.push_back(x);
    }
  }
  n = static_cast<int>(i_xbac.size());
  const size_t nn = sz(n);
  std::vector<int> l_iprm, l_sprm, l_rprm, l_vr;
  int t_aux = 0;
  sprm.assign(nn, string_slots());
  var_index.assign(nn, {});
  var_kind.assign(nn, {});
  for (size_t i = 0; i < nn; ++i) {
    const int t = i_xbac[i];
    l_iprm.push_back(xbac.n_iprm[t]);
    l_sprm.push_back(xbac.n_sprm[t]);
    l_rprm.push_back(xbac.n_rprm[t]);
    l_vr.push_back(xbac.n_vr[t]);
    t_aux += xbac.n_aux[t];
    sprm[i].resize(xbac.n_sprm[t]);
    for (int k = 0; k < xbac.n_func[t]; ++k) {
      const size_t len = sz(xbac.fvar_offs[t][k + 1] - xbac.fvar_offs[t][k]);
      var_index[i].emplace_back(len, 0);
      var_kind[i].emplace_back(len, 0);
    }
  }
  size_rows(iprm, l_iprm, 0);
  size_rows(map_iprm, l_iprm, -1);
  size_rows(map_sprm, l_sprm, -1);
  size_rows(rprm, l_rprm, 0.0);
  size_rows(map_rprm, l_rprm, -1);
  size_rows(vr, l_vr, -1);
  for (auto* ip : {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_aux1d}) ip->assign(nn + 1, 0);
  xbau_to_xbeu.assign(nn, -1);
  int t_iprm = 0, t_sprm = 0, t_rprm = 0, t_vr = 0;
  for (size_t i = 0; i < nn; ++i) {
    t_iprm += l_iprm[i];
    t_sprm += l_sprm[i];
    t_rprm += l_rprm[i];
    t_vr += l_vr[i];
  }
  iprm1d.assign(sz(t_iprm), 0);
  sprm1d.resize(t_sprm);
  rprm1d.assign(sz(t_rprm), 0.0);
  vr1d.assign(sz(t_vr), 0);
  val_vr1d.assign(sz(t_vr), 0.0);
  aux1d.assign(sz(t_aux), 0.0);
}

void xbau_class::expand_instance(int x, const xbac_class& xbac, const xels_class& xels,
                                 xelu_class& xelu, first_appearance& numbering, ov_class& ov) {
  const size_t xx = sz(x);
  const int c = xelu.i_xels[xx];
  xelu.ip_xbau[xx + 1] = xelu.ip_xbau[xx] + xels.n_beac[c];
  std::vector<int> local(sz(xels.ttlvr_old[c]), -1);

  // Variable outputs get their xbau variable; the library codes an AC
  // x-variable output as IGL_XVR_AC, the AC variable kind as IGL_VR_AC.
  // Other kinds keep their kind and get no index.
  std::vector<pending_binding> pending;
  auto bind = [&](int v, int k) {
    if (k < 0 || k >= xels.n_ovac[c]) return;
    const int a = xels.ovac_start[c] + k;
    ov.flag[sz(v)] = xels.ovac_flag[a];
    if (xels.ovac_flag[a] == IGL_VR_AC || xels.ovac_flag[a] == IGL_XVR_AC)
      pending.push_back({v, xels.ovac[a]});
  };
  for_each_output(ov, xelu.name[xx], false, x, 0,
                  {xels.ovac_name, xels.ovac_name_start, xels.ovac_name_offs}, c, xels.n_ovac[c],
                  bind);

  for (int e = 0; e < xels.n_beac[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_xbac[ii];
    const int twin = xels.beac_acprm_be[xels.i_xbac_start[c] + e];
    xbau_to_xbeu[ii] = twin < 0 ? -1 : xelu.ip_xbeu[xx] + twin;
    const int cnt[5] = {xbac.n_iprm[t], xbac.n_sprm[t], xbac.n_rprm[t], xbac.n_vr[t],
                        xbac.n_aux[t]};
    std::vector<int>* ips[5] = {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_aux1d};
    int* totals[5] = {&n_ttliprm, &n_ttlsprm, &n_ttlrprm, &n_ttlvr, &n_ttlaux};
    for (int k = 0; k < 5; ++k) {
      (*ips[k])[ii + 1] = (*ips[k])[ii] + cnt[k];
      *totals[k] += cnt[k];
    }

    const int a_vr = cell_start(xels.beac_vr_start, xels.beac_vr_offs, c, e);
    for (int k = 0; k < xbac.n_vr[t]; ++k) {
      const int l = xels.beac_vr[a_vr + k];
      bool created = false;
      const int var = numbering.number(l, xels.n_vr[c], xelu.vr[xx], local, created);
      vr[ii][sz(k)] = var;
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov[sz(p.i_ov)] = var;
    }
    const int a_i = cell_start(xels.beac_iprm_start, xels.beac_iprm_offs, c, e);
    take_values(xbac.n_iprm[t], xels.beac_iprm_map + a_i, xels.beac_iprm + a_i, xelu.iprm[xx],
                iprm[ii], map_iprm[ii]);
    const int a_s = cell_start(xels.beac_sprm_start, xels.beac_sprm_offs, c, e);
    take_strings(xbac.n_sprm[t], xels.beac_sprm_map + a_s, xels.beac_sprm + a_s, xelu.sprm[xx],
                 sprm[ii], map_sprm[ii]);
    const int a_r = cell_start(xels.beac_rprm_start, xels.beac_rprm_offs, c, e);
    take_values(xbac.n_rprm[t], xels.beac_rprm_map + a_r, xels.beac_rprm + a_r, xelu.rprm[xx],
                rprm[ii], map_rprm[ii]);
    ++n;
  }
}

void xbau_class::func_jac_1(xbac_class* xbac) {
  size_functions(i_xbac, {xbac->n_func, xbac->fvar_base, xbac->fvar_offs, xbac->var_flag},
                 {IGL_XVR_AC, IGL_XAUX_AC}, "xbau_class", ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  f.assign(sz(n_ttlf), 0.0);
}
