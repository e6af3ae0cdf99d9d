/*
 * Builds the AC version of the electrical basic-element instances from the circuit-element
 * instances and their library entries. The instances are listed and their rows sized first, then
 * filled one circuit element at a time while nodes are numbered, output variables bound and ground
 * nodes marked. Independent nodes and branches are resolved in a separate step after that, because
 * they use the finished node numbers and the last instance of each circuit element. The rows are
 * flattened at the end, and the function arrays are sized by a separate call that relies on the
 * instance list made here.
 */
#include "ebau_class.h"

#include <cstring>

#include "enum1.h"
#include "function_sizing.h"
#include "independent_items.h"
#include "output_binding.h"

namespace {

// The AC template library marks no ground dummy: it is known by its name.
bool is_ground_dummy(const ebac_class& ebac, int t) {
  // Names are packed end to end, so the length comes from two neighbouring offsets. Comparing it
  // first keeps memcmp inside the name and rejects longer names with the same beginning:
  // "ground_dummy_1" has 14 characters, so a name of 15 fails at once.
  const char* name = ebac.ebe_names + ebac.ebe_names_offs[t];
  const size_t len = sz(ebac.ebe_names_offs[t + 1] - ebac.ebe_names_offs[t]);
  return len == std::strlen("ground_dummy_1") && std::memcmp(name, "ground_dummy_1", len) == 0;
}

}  // namespace

// eelu->ip_ebeu must already be filled, because each AC instance is linked through it to its
// counterpart among the ordinary instances. The caller supplies eelu_to_ebeu_ac with room for
// n_eelu_nd entries and eelu_last_ebeu_ac with one entry per circuit element.
void ebau_class::set_values_1(int n_eelu_nd, int /*n_ect_nd*/, ebac_class* ebac, eels_class* eels,
                              eelu_class* eelu, int* eelu_to_ebeu_ac, int* eelu_last_ebeu_ac,
                              ov_class* ov) {
  count_and_allocate(*ebac, *eels, *eelu);

  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlnd = n_ttlvr = n_ttlaux = 0;
  // From here on n is the index of the next instance to fill; the loop below brings it back to the
  // count found in the first pass.
  n = 0;
  for (int j = 0; j < n_eelu_nd; ++j) eelu_to_ebeu_ac[j] = -1;
  // This list grows by one entry for each newly numbered node, so it has to start empty to stay in
  // step with the numbering.
  flag_gnd_nd.clear();
  eelu->ip_ebau.resize(sz(eelu->n + 1));
  eelu->ip_ebau[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = eelu_to_ebeu_ac;
  // The local node tables of all circuit elements are kept past the loop, since set_independents
  // needs them once numbering is complete.
  std::vector<std::vector<int>> local_nd(sz(eelu->n));
  for (int x = 0; x < eelu->n; ++x)
    expand_instance(x, *ebac, *eels, *eelu, numbering, eelu_last_ebeu_ac, *ov, local_nd[sz(x)]);
  n_nd = numbering.n;
  ebau_to_eelu = numbering.to_upper;
  val_nd.assign(sz(n_nd), 0.0);
  // The maps between old and new numbers are only sized here; -1 means that no counterpart has
  // been entered.
  ebau_to_eelu_old.assign(sz(n_nd), -1);
  ebau_old_to_new.assign(sz(n_nd), -1);
  ebau_new_to_old.assign(sz(n_nd), -1);

  // Must follow the whole expansion, and must come before the in and ib rows are flattened, as it
  // is what fills them.
  set_independents(*ebac, *eels, *eelu, eelu_to_ebeu_ac, eelu_last_ebeu_ac, local_nd);
  flatten_rows(nd, nd1d, ip_nd1d);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
  flatten_rows(in, in1d, ip_in1d);
  flatten_rows(ib, ib1d, ip_ib1d);
  flatten_rows(vr, vr1d, ip_vr1d);
}

// Stores the template and the circuit element of each instance in the order in which
// expand_instance will visit them, then sizes all rows from the template counts.
void ebau_class::count_and_allocate(const ebac_class& ebac, const eels_class& eels,
                                    const eelu_class& eelu) {
  i_ebac.clear();
  i_eelu.clear();
  for (int x = 0; x < eelu.n; ++x) {
    const int c = eelu.i_eels[sz(x)];
    for (int e = 0; e < eels.n_beac[c]; ++e) {
      i_ebac.push_back(eels.i_ebac[eels.i_ebac_start[c] + e]);
      i_eelu.push_back(x);
    }
  }
  n = static_cast<int>(i_ebac.size());
  const size_t nn = sz(n);
  std::vector<int> l_iprm, l_sprm, l_rprm, l_nd, l_in, l_ib, l_vr;
  for (auto* l : {&l_iprm, &l_sprm, &l_rprm, &l_nd, &l_in, &l_ib, &l_vr}) l->reserve(nn);
  for (int t : i_ebac) {
    l_iprm.push_back(ebac.n_iprm[t]);
    l_sprm.push_back(ebac.n_sprm[t]);
    l_rprm.push_back(ebac.n_rprm[t]);
    l_nd.push_back(ebac.n_nd[t]);
    l_in.push_back(ebac.n_in[t]);
    l_ib.push_back(ebac.n_ib[t]);
    l_vr.push_back(ebac.n_vr[t]);
  }
  iprm.assign(l_iprm, 0);
  map_iprm.assign(l_iprm, -1);
  map_sprm.assign(l_sprm, -1);
  rprm.assign(l_rprm, 0.0);
  map_rprm.assign(l_rprm, -1);
  nd.assign(l_nd, -1);
  in.assign(l_in, -1);
  ib.assign(l_ib, -1);
  vr.assign(l_vr, 0);
  sprm.assign(nn, string_slots());
  // These two give the shape of the dependency tables: a row for each function of an instance and
  // an entry for each variable it depends on. Offsets {0, 2, 5} mean that function 0 has 2
  // variables and function 1 has 3.
  const auto n_func = [&](size_t i) { return ebac.n_func[i_ebac[i]]; };
  const auto n_deps = [&](size_t i, size_t k) {
    const int t = i_ebac[i];
    return ebac.fvar_offs[t][k + 1] - ebac.fvar_offs[t][k];
  };
  var_index.assign(nn, n_func, n_deps, 0);
  var_kind.assign(nn, n_func, n_deps, 0);
  int t_iprm = 0, t_sprm = 0, t_rprm = 0, t_nd = 0, t_in = 0, t_ib = 0, t_vr = 0, t_aux = 0;
  for (size_t i = 0; i < nn; ++i) {
    const int t = i_ebac[i];
    sprm[i].resize(ebac.n_sprm[t]);
    t_iprm += ebac.n_iprm[t];
    t_sprm += ebac.n_sprm[t];
    t_rprm += ebac.n_rprm[t];
    t_nd += ebac.n_nd[t];
    t_in += ebac.n_in[t];
    t_ib += ebac.n_ib[t];
    t_vr += ebac.n_vr[t];
    t_aux += ebac.n_aux[t];
  }
  // The leading zeros start the running sums in expand_instance. Auxiliary variables have an
  // offset table and flat values but no row per instance.
  for (auto* ip :
       {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_nd1d, &ip_in1d, &ip_ib1d, &ip_vr1d, &ip_aux1d})
    ip->assign(nn + 1, 0);
  index_ebeu.assign(nn, -1);
  iprm1d.assign(sz(t_iprm), 0);
  sprm1d.resize(t_sprm);
  rprm1d.assign(sz(t_rprm), 0.0);
  nd1d.assign(sz(t_nd), 0);
  in1d.assign(sz(t_in), 0);
  ib1d.assign(sz(t_ib), 0);
  vr1d.assign(sz(t_vr), 0);
  cur_nd.assign(sz(t_nd), 0.0);
  val_nd1d.assign(sz(t_nd), 0.0);
  val_vr1d.assign(sz(t_vr), 0.0);
  val_in1d.assign(sz(t_in), 0.0);
  val_ib1d.assign(sz(t_ib), 0.0);
  aux1d.assign(sz(t_aux), 0.0);
  n_gnd = 0;
  // Has room for the case that every instance is a ground dummy; only the first n_gnd entries are
  // in use, the rest stay -1.
  gnd_list.assign(nn, -1);
  flag_gnd.assign(nn, 0);
}

void ebau_class::expand_instance(int x, const ebac_class& ebac, const eels_class& eels,
                                 eelu_class& eelu, first_appearance& numbering,
                                 int* eelu_last_ebeu_ac, ov_class& ov, std::vector<int>& local_nd) {
  const size_t xx = sz(x);
  const int c = eelu.i_eels[xx];
  // Takes the offset of the previous circuit element as its base, so x has to run upwards from 0.
  eelu.ip_ebau[xx + 1] = eelu.ip_ebau[xx] + eels.n_beac[c];
  local_nd.assign(sz(eels.ttlnd_old[c]), -1);

  // The mixed path gives an auxiliary-variable output the same index as
  // the name path: without one it would read another instance's value.
  std::vector<pending_binding> pending;
  // Both totals are copied before the loop below adds this circuit element's own terminals and
  // auxiliary variables, so they are the positions at which its share of the flat arrays begins.
  const std::vector<kind_index> kinds = {
      {IGL_NV_AC, true, 0}, {IGL_NDCUR_AC, false, n_ttlnd}, {IGL_EAUX_AC, false, n_ttlaux}};
  auto bind = [&](int v, int k) {
    // An output number outside the entry's AC list is ignored without a message.
    if (k < 0 || k >= eels.n_ovac[c]) return;
    const int a = eels.ovac_start[c] + k;
    bind_by_kind(ov, v, eels.ovac_flag[a], eels.ovac[a], kinds, pending, true);
  };
  for_each_output(ov, eelu.name[xx], eelu.flag_gmeu[xx] == T, x, IGL_ELECOVAC,
                  {eels.ovac_name, eels.ovac_name_start, eels.ovac_name_offs}, c, eels.n_ovac[c],
                  bind);

  for (int e = 0; e < eels.n_beac[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_ebac[ii];
    const bool gnd = is_ground_dummy(ebac, t);
    // Instances are met in increasing order, so gnd_list comes out ascending.
    if (gnd) {
      flag_gnd[ii] = 1;
      gnd_list[sz(n_gnd++)] = i;
    }
    // The counterpart is stored relative to the circuit element. With ip_ebeu[x] = 10, a stored 2
    // gives instance 12, while a negative entry means there is none and gives -1.
    const int twin = eels.beac_acprm_be[eels.i_ebac_start[c] + e];
    index_ebeu[ii] = twin < 0 ? -1 : eelu.ip_ebeu[xx] + twin;

    // Counts and offset tables are paired by position, and the totals below pick counts by fixed
    // index, so reordering one array means changing all of them. Entries 4 and 5 are not added up
    // here, because set_independents supplies those totals.
    const int cnt[8] = {ebac.n_iprm[t], ebac.n_sprm[t], ebac.n_rprm[t], ebac.n_nd[t],
                        ebac.n_in[t],   ebac.n_ib[t],   ebac.n_vr[t],   ebac.n_aux[t]};
    std::vector<int>* ips[8] = {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_nd1d,
                                &ip_in1d,   &ip_ib1d,   &ip_vr1d,   &ip_aux1d};
    for (int k = 0; k < 8; ++k) (*ips[k])[ii + 1] = (*ips[k])[ii] + cnt[k];
    n_ttliprm += cnt[0];
    n_ttlsprm += cnt[1];
    n_ttlrprm += cnt[2];
    n_ttlnd += cnt[3];
    n_ttlvr += cnt[6];
    n_ttlaux += cnt[7];

    const int a_nd = cell_start(eels.beac_nd_start, eels.beac_nd_offs, c, e);
    for (int j = 0; j < ebac.n_nd[t]; ++j) {
      const int l = eels.beac_nd[a_nd + j];
      bool created = false;
      const int node = numbering.number(l, eels.n_nd[c], eelu.nd[xx], local_nd, created);
      // Adding the flag at the moment a node is created keeps the list as long as the numbering,
      // so the write on the next line finds its entry.
      if (created) flag_gnd_nd.push_back(0);
      // The mark is set but not cleared by other instances on the same node, so it makes no
      // difference whether the ground dummy comes first or last.
      if (gnd) flag_gnd_nd[sz(node)] = 1;
      nd[ii][sz(j)] = node;
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov_ac[sz(p.i_ov)] = node;
    }
    const int a_vr = cell_start(eels.beac_vr_start, eels.beac_vr_offs, c, e);
    // The template entry is a position in the circuit element's variable list; the number found
    // there is taken over unchanged.
    for (int j = 0; j < ebac.n_vr[t]; ++j) vr[ii][sz(j)] = eelu.vr[xx][sz(eels.beac_vr[a_vr + j])];

    const int a_i = cell_start(eels.beac_iprm_start, eels.beac_iprm_offs, c, e);
    take_values(ebac.n_iprm[t], eels.beac_iprm_flag + a_i, eels.beac_iprm + a_i, eelu.iprm[xx],
                iprm[ii], map_iprm[ii]);
    const int a_s = cell_start(eels.beac_sprm_start, eels.beac_sprm_offs, c, e);
    take_strings(ebac.n_sprm[t], eels.beac_sprm_flag + a_s, eels.beac_sprm + a_s, eelu.sprm[xx],
                 sprm[ii], map_sprm[ii]);
    const int a_r = cell_start(eels.beac_rprm_start, eels.beac_rprm_offs, c, e);
    take_values(ebac.n_rprm[t], eels.beac_rprm_flag + a_r, eels.beac_rprm + a_r, eelu.rprm[xx],
                rprm[ii], map_rprm[ii]);

    // Overwritten on each pass, so the last AC instance of the circuit element remains. An entry
    // without AC elements leaves the caller's value untouched.
    eelu_last_ebeu_ac[x] = i;
    ++n;
  }
}

// Gathers the library tables and the circuit's rows for the shared helper, which stores its
// results through the two lambdas into in and ib. Both structures are filled by position, so their
// order must match the field order of the helper's types. They point to local and member data and
// are valid only during this call.
void ebau_class::set_independents(const ebac_class& ebac, const eels_class& eels,
                                  const eelu_class& eelu, const int* eelu_to_ebeu_ac,
                                  const int* eelu_last_ebeu_ac,
                                  const std::vector<std::vector<int>>& local_nd) {
  const independent_tables t = {eels.n_beac,        eels.beac_in_flag,  eels.beac_in,
                                eels.beac_in_start, eels.beac_in_offs,  eels.beac_ib_flag,
                                eels.beac_ib,       eels.beac_ib_start, eels.beac_ib_offs};
  const independent_rows r = {&eelu.ip_ebau,
                              &eelu.inac,
                              &eelu.ibac,
                              &i_ebac,
                              ebac.n_in,
                              ebac.n_ib,
                              eelu_to_ebeu_ac,
                              eelu_last_ebeu_ac,
                              &local_nd,
                              [&](size_t i, size_t j, int v) { in[i][j] = v; },
                              [&](size_t i, size_t j, int v) { ib[i][j] = v; },
                              "ebau_class:set_values_1",
                              "  ind. branch must have a single ebe (ac)."};
  set_independent_items(eelu, t, r, n_ttlin, n_ttlib);
}

// Needs i_ebac, so set_values_1 has to run first. The helper works out the offsets and totals of
// the functions and their variables, and f can be allocated only after n_ttlf is known.
void ebau_class::func_jac_1(ebac_class* ebac) {
  size_functions(i_ebac, {ebac->n_func, ebac->fvar_base, ebac->fvar_offs, ebac->var_flag},
                 {IGL_NV_AC, IGL_EAUX_AC, IGL_VR_AC, IGL_INDND_AC, IGL_INDBR_AC}, "ebau_class",
                 ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  f.assign(sz(n_ttlf), 0.0);
}
