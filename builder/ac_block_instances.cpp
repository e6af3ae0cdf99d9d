/*
 * Turns element records into AC instances in three stages: the templates of all instances are
 * listed, the per-instance tables are sized from that list, and the records are then filled in one
 * by one. The instance count, the flat-array offsets, the first-instance table and the variable
 * numbering all carry over from one record to the next, so records must be taken in order and only
 * after the sizing. Flattening comes last, when the rows hold their final values.
 */
#include "ac_block_instances.h"

#include <algorithm>

#include "output_binding.h"

void ac_block_instances::expand(const ac_block_source& s, const ac_template_counts& t,
                                std::vector<int>& i_tmpl, std::vector<int>& twin,
                                std::vector<int>& to_record, int n_record_vr, int* record_to_this,
                                ov_class& ov) {
  i_tmpl.clear();
  // This walk must visit records and their elements in the same order as expand_record, which
  // finds an instance's template by its running number in this list.
  for (int x = 0; x < s.n_rec; ++x) {
    const int c = (*s.rec_entry)[sz(x)];
    for (int e = 0; e < s.n_beac[c]; ++e) i_tmpl.push_back(s.i_tmpl[s.i_tmpl_start[c] + e]);
  }
  allocate(t, i_tmpl);
  twin.assign(i_tmpl.size(), -1);
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlaux = 0;
  n = 0;
  // Cleared before the numbering starts, because the numbering works on this same array through
  // upper_to_this.
  for (int j = 0; j < n_record_vr; ++j) record_to_this[j] = -1;
  // Holds running sums, one longer than the records: entries with 2 and 3 AC elements give 0, 2,
  // 5, so record x owns first_ac[x] up to but not including first_ac[x + 1].
  s.first_ac->resize(sz(s.n_rec + 1));
  (*s.first_ac)[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = record_to_this;
  for (int x = 0; x < s.n_rec; ++x) expand_record(x, s, t, i_tmpl, twin, numbering, ov);
  n_vr = numbering.n;
  to_record = numbering.to_upper;
  // Sized only now, since the number of distinct variables is known once every record is numbered;
  // val_vr1d has one slot per variable position and could be sized earlier.
  val_vr.assign(sz(n_vr), 0.0);

  flatten_rows(vr, vr1d, ip_vr1d);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
}

void ac_block_instances::allocate(const ac_template_counts& t, const std::vector<int>& i_tmpl) {
  const size_t nn = i_tmpl.size();
  std::vector<int> l_iprm, l_sprm, l_rprm, l_vr;
  int t_iprm = 0, t_sprm = 0, t_rprm = 0, t_vr = 0, t_aux = 0;
  sprm.assign(nn, string_slots());
  var_index.assign(nn, {});
  var_kind.assign(nn, {});
  for (size_t i = 0; i < nn; ++i) {
    const int k = i_tmpl[i];
    l_iprm.push_back(t.n_iprm[k]);
    l_sprm.push_back(t.n_sprm[k]);
    l_rprm.push_back(t.n_rprm[k]);
    l_vr.push_back(t.n_vr[k]);
    sprm[i].resize(t.n_sprm[k]);
    // Each function gets one slot per dependency entry: offsets 0, 2, 5 make rows of 2 and 3.
    for (int f = 0; f < t.n_func[k]; ++f) {
      const size_t len = sz(t.fvar_offs[k][f + 1] - t.fvar_offs[k][f]);
      var_index[i].emplace_back(len, 0);
      var_kind[i].emplace_back(len, 0);
    }
    t_iprm += t.n_iprm[k];
    t_sprm += t.n_sprm[k];
    t_rprm += t.n_rprm[k];
    t_vr += t.n_vr[k];
    t_aux += t.n_aux[k];
  }
  size_rows(iprm, l_iprm, 0);
  size_rows(map_iprm, l_iprm, -1);
  size_rows(map_sprm, l_sprm, -1);
  size_rows(rprm, l_rprm, 0.0);
  size_rows(map_rprm, l_rprm, -1);
  size_rows(vr, l_vr, -1);
  // One more than the instances; the zero at index 0 is the base from which expand_record
  // accumulates the offsets.
  for (auto* ip : {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_aux1d}) ip->assign(nn + 1, 0);
  iprm1d.assign(sz(t_iprm), 0);
  sprm1d.resize(t_sprm);
  rprm1d.assign(sz(t_rprm), 0.0);
  vr1d.assign(sz(t_vr), 0);
  val_vr1d.assign(sz(t_vr), 0.0);
  aux1d.assign(sz(t_aux), 0.0);
}

void ac_block_instances::expand_record(int x, const ac_block_source& s, const ac_template_counts& t,
                                       const std::vector<int>& i_tmpl, std::vector<int>& twin,
                                       first_appearance& numbering, ov_class& ov) {
  const size_t xx = sz(x);
  const int c = (*s.rec_entry)[xx];
  (*s.first_ac)[xx + 1] = (*s.first_ac)[xx] + s.n_beac[c];
  // Fresh for each record, so internal variables of two records of the same entry do not share a
  // number.
  std::vector<int> local(sz(s.ttl_vr[c]), -1);

  // Variable outputs take their AC variable once it is numbered; other
  // kinds keep their kind and get no index. The AC binding leaves the DC
  // one of the same output alone: dc and transient sections read that.
  std::vector<pending_binding> pending;
  auto bind = [&](int v, int k) {
    // An index outside the entry's AC outputs leaves the output's AC kind and variable untouched.
    if (k < 0 || k >= s.n_ovac[c]) return;
    const int a = s.ovac_start[c] + k;
    ov.flag_ac[sz(v)] = s.ovac_flag[a];
    if (std::find(s.var_kinds.begin(), s.var_kinds.end(), s.ovac_flag[a]) != s.var_kinds.end())
      pending.push_back({v, s.ovac[a]});
  };
  for_each_output(ov, (*s.rec_name)[xx], s.gme_part[xx], x, s.mixed_kind, s.ovac_names, c,
                  s.n_ovac[c], bind);

  for (int e = 0; e < s.n_beac[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int k = i_tmpl[ii];
    const int dc = s.acprm_be[s.i_tmpl_start[c] + e];
    // The library gives the twin relative to its entry: with first_dc 7 for this record, a
    // relative 1 becomes DC instance 8.
    twin[ii] = dc < 0 ? -1 : (*s.first_dc)[xx] + dc;
    const int cnt[5] = {t.n_iprm[k], t.n_sprm[k], t.n_rprm[k], t.n_vr[k], t.n_aux[k]};
    std::vector<int>* ips[5] = {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_vr1d, &ip_aux1d};
    int* totals[5] = {&n_ttliprm, &n_ttlsprm, &n_ttlrprm, &n_ttlvr, &n_ttlaux};
    // Each offset follows from the previous instance's, so instances with 2 and then 3 variables
    // get 0, 2, 5, and the total ends equal to the last offset.
    for (int q = 0; q < 5; ++q) {
      (*ips[q])[ii + 1] = (*ips[q])[ii] + cnt[q];
      *totals[q] += cnt[q];
    }

    const int a_vr = cell_start(s.vr_start, s.vr_offs, c, e);
    for (int j = 0; j < t.n_vr[k]; ++j) {
      const int l = s.vr[a_vr + j];
      bool created = false;
      const int var = numbering.number(l, s.n_ext_vr[c], (*s.rec_vr)[xx], local, created);
      vr[ii][sz(j)] = var;
      // Matches on the entry's own variable number. A variable met at several positions is bound
      // again to the same AC variable; one that no AC element of the entry uses leaves ov_ac as it
      // was.
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov_ac[sz(p.i_ov)] = var;
    }
    const int a_i = cell_start(s.iprm_start, s.iprm_offs, c, e);
    take_values(t.n_iprm[k], s.iprm_src + a_i, s.iprm + a_i, (*s.rec_iprm)[xx], iprm[ii],
                map_iprm[ii]);
    const int a_s = cell_start(s.sprm_start, s.sprm_offs, c, e);
    take_strings(t.n_sprm[k], s.sprm_src + a_s, s.sprm + a_s, (*s.rec_sprm)[xx], sprm[ii],
                 map_sprm[ii]);
    const int a_r = cell_start(s.rprm_start, s.rprm_offs, c, e);
    take_values(t.n_rprm[k], s.rprm_src + a_r, s.rprm + a_r, (*s.rec_rprm)[xx], rprm[ii],
                map_rprm[ii]);
    ++n;
  }
}
