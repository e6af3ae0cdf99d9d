/*
 * Expands the digital circuit-element instances into basic digital instances and numbers their
 * nodes across the whole network. A first pass lists the instances and sizes the per-instance
 * rows; a second pass fills those rows one circuit element at a time, with n as the running
 * instance index and one numbering object shared by all of them. Only then are the rows flattened
 * into single arrays with offset tables, the terminals split into inputs and outputs, and the
 * readers of each node listed. The two passes must visit the instances in the same order, because
 * the second looks up the template that the first stored.
 */
#include "dbeu_class.h"

#include "enum1.h"
#include "halt.h"
#include "output_binding.h"

void dbeu_class::set_values_1(int n_delu_nd, int /*n_dct_nd*/, dbes_class* dbes, dels_class* dels,
                              delu_class* delu, int* delu_to_dbeu, ov_class* ov) {
  count_and_allocate(*dbes, *dels, *delu);
  // expand_instance adds to these totals, so they start from 0 on each call. The input, output and
  // reader totals are set later, once the node rows are complete.
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttllprm = n_ttlnd = n_ttlanlg = n_ttlaux = n_ttlsv =
      n_ttlig = 0;
  // The first pass left the full count in n. It restarts at 0 because expand_instance uses it as
  // the index of the next instance, and it is back at the full count after the loop.
  n = 0;
  // The numbering works directly in this array through upper_to_this, so the -1 marks must be in
  // place before the first node is numbered.
  for (int j = 0; j < n_delu_nd; ++j) delu_to_dbeu[j] = -1;
  delu->ip_dbeu.resize(sz(delu->n + 1));
  delu->ip_dbeu[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = delu_to_dbeu;
  for (int x = 0; x < delu->n; ++x) expand_instance(x, *dbes, *dels, *delu, numbering, *ov);
  // The number of nodes is known only after the last instance is expanded, so the per-node arrays
  // are sized here and not in count_and_allocate.
  n_nd = numbering.n;
  nd_to_delu_nd = numbering.to_upper;
  for (auto* v : {&val_nd, &val_nd_old, &val_nd_pass, &stbl_nd, &stbl_nd_old, &lvl_nd, &lvl_nd_old})
    v->assign(sz(n_nd), 0);

  flatten_rows(nd, nd1d, ip_nd1d);
  split_directions(*dbes);
  list_readers(*dbes);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
  flatten_rows(sv, sv1d, ip_sv1d);
  flatten_rows(ig, ig1d, ip_ig1d);
  flatten_rows(anlg, anlg1d, ip_anlg1d);
}

// Instances are listed circuit element by circuit element, and in entry order within each: two
// elements with 2 and 3 basic elements get the indices 0, 1 and 2, 3, 4. Templates without
// parameters or nodes of some kind simply get empty rows.
void dbeu_class::count_and_allocate(const dbes_class& dbes, const dels_class& dels,
                                    const delu_class& delu) {
  i_dbes.clear();
  i_delu.clear();
  for (int x = 0; x < delu.n; ++x) {
    const int c = delu.i_dels[sz(x)];
    for (int e = 0; e < dels.n_be[c]; ++e) {
      i_dbes.push_back(dels.i_dbes[dels.i_dbes_start[c] + e]);
      i_delu.push_back(x);
    }
  }
  n = static_cast<int>(i_dbes.size());
  const size_t nn = sz(n);
  std::vector<int> l_iprm, l_sprm, l_rprm, l_sv, l_ig, l_nd, l_anlg;
  int t_iprm = 0, t_sprm = 0, t_rprm = 0, t_lprm = 0, t_nd = 0, t_ipnd = 0, t_opnd = 0, t_anlg = 0,
      t_sv = 0, t_ig = 0;
  sprm.assign(nn, string_slots());
  for (size_t i = 0; i < nn; ++i) {
    const int t = i_dbes[i];
    l_iprm.push_back(dbes.n_iprm[t]);
    l_sprm.push_back(dbes.n_sprm[t]);
    l_rprm.push_back(dbes.n_rprm[t]);
    l_sv.push_back(dbes.n_sv[t]);
    l_ig.push_back(dbes.n_ig[t]);
    l_nd.push_back(dbes.n_nd[t]);
    l_anlg.push_back(dbes.n_anlg[t]);
    sprm[i].resize(dbes.n_sprm[t]);
    t_iprm += dbes.n_iprm[t];
    t_sprm += dbes.n_sprm[t];
    t_rprm += dbes.n_rprm[t];
    t_lprm += dbes.n_logical[t];
    t_nd += dbes.n_nd[t];
    t_ipnd += dbes.n_in[t];
    t_opnd += dbes.n_out[t];
    t_anlg += dbes.n_anlg[t];
    t_sv += dbes.n_sv[t];
    t_ig += dbes.n_ig[t];
  }
  size_rows(iprm, l_iprm, 0);
  size_rows(map_iprm, l_iprm, -1);
  size_rows(map_sprm, l_sprm, -1);
  size_rows(rprm, l_rprm, 0.0);
  size_rows(map_rprm, l_rprm, -1);
  size_rows(sv, l_sv, 0);
  size_rows(map_sv, l_sv, -1);
  size_rows(ig, l_ig, 0);
  size_rows(map_ig, l_ig, -1);
  size_rows(nd, l_nd, -1);
  size_rows(anlg, l_anlg, -1);
  // Each table has one entry more than there are instances, so that entry i + 1 closes the range
  // of instance i. The zero in front is the start of the running sums.
  for (auto* ip : {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_lprm1d, &ip_nd1d, &ip_ipnd1d, &ip_opnd1d,
                   &ip_anlg1d, &ip_aux1d, &ip_sv1d, &ip_ig1d})
    ip->assign(nn + 1, 0);
  for (auto* v : {&stable, &flag_inchg, &state}) v->assign(nn, 0);
  tschdl_abs.assign(nn, 0.0);
  tschdl_rel.assign(nn, 0.0);
  iprm1d.assign(sz(t_iprm), 0);
  sprm1d.resize(t_sprm);
  rprm1d.assign(sz(t_rprm), 0.0);
  lprm1d.assign(sz(t_lprm), 0);
  nd1d.assign(sz(t_nd), 0);
  for (auto* v : {&stbl1d, &stbl1d_old, &lvl1d, &lvl1d_old}) v->assign(sz(t_nd), 0);
  ipnd1d.assign(sz(t_ipnd), 0);
  opnd1d.assign(sz(t_opnd), 0);
  anlg1d.assign(sz(t_anlg), 0);
  val_anlg1d.assign(sz(t_anlg), 0.0);
  sv1d.assign(sz(t_sv), 0);
  ig1d.assign(sz(t_ig), 0);
}

void dbeu_class::expand_instance(int x, const dbes_class& dbes, const dels_class& dels,
                                 delu_class& delu, first_appearance& numbering, ov_class& ov) {
  const size_t xx = sz(x);
  const int c = delu.i_dels[xx];
  // Each offset builds on the one before it, so the circuit elements have to be expanded in
  // increasing order of x.
  delu.ip_dbeu[xx + 1] = delu.ip_dbeu[xx] + dels.n_be[c];
  // A new table for each circuit element keeps the node numbers found inside one instance from
  // being reused by the next.
  std::vector<int> local(sz(dels.ttlnd_old[c]), -1);

  // A node output waits for its node; a state output names an instance of
  // the entry, counted from the instances made before this one.
  std::vector<pending_binding> pending;
  // n is copied here, before the loop below advances it, so it is the index of this circuit
  // element's first basic instance.
  const std::vector<kind_index> kinds = {{IGL_DVAR, true, 0}, {IGL_DSTATE, false, n}};
  auto bind = [&](int v, int k) {
    // An output number outside the entry's list is passed over without a message; the halt below
    // is for a kind that cannot be bound.
    if (k < 0 || k >= dels.n_ov[c]) return;
    const int a = dels.ov_start[c] + k;
    if (!bind_by_kind(ov, v, dels.ov_flag[a], dels.ov[a], kinds, pending))
      halt_run("dbeu.set_values_1:\n   check output variables (digital).\n   Halting...\n");
  };
  for_each_output(ov, delu.name[xx], delu.flag_gmeu[xx] == T, x, IGL_DGTLOV,
                  {dels.ov_name, dels.ov_name_start, dels.ov_name_offs}, c, dels.n_ov[c], bind);

  for (int e = 0; e < dels.n_be[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_dbes[ii];
    // The counts, offset tables and totals are matched by position, so a new kind has to be added
    // at the same place in all three arrays. Inputs and outputs are absent because
    // split_directions fills their offsets.
    const int cnt[9] = {dbes.n_iprm[t],    dbes.n_sprm[t], dbes.n_rprm[t],
                        dbes.n_logical[t], dbes.n_nd[t],   dbes.n_anlg[t],
                        dbes.n_aux[t],     dbes.n_sv[t],   dbes.n_ig[t]};
    std::vector<int>* ips[9] = {&ip_iprm1d, &ip_sprm1d, &ip_rprm1d, &ip_lprm1d, &ip_nd1d,
                                &ip_anlg1d, &ip_aux1d,  &ip_sv1d,   &ip_ig1d};
    int* totals[9] = {&n_ttliprm, &n_ttlsprm, &n_ttlrprm, &n_ttllprm, &n_ttlnd,
                      &n_ttlanlg, &n_ttlaux,  &n_ttlsv,   &n_ttlig};
    for (int k = 0; k < 9; ++k) {
      (*ips[k])[ii + 1] = (*ips[k])[ii] + cnt[k];
      *totals[k] += cnt[k];
    }

    const int a_nd = cell_start(dels.be_nd_start, dels.be_nd_offs, c, e);
    for (int j = 0; j < dbes.n_nd[t]; ++j) {
      const int l = dels.be_nd[a_nd + j];
      bool created = false;
      // As soon as a node has its number, the outputs waiting for that local node receive it.
      // Several terminals on the same node just store the same number again.
      const int node = numbering.number(l, dels.n_nd[c], delu.nd[xx], local, created);
      nd[ii][sz(j)] = node;
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov[sz(p.i_ov)] = node;
    }
    // Analog nodes belong to another network: the template entry is a position in the circuit
    // element's own list, and the number found there is copied without renumbering.
    const int a_an = cell_start(dels.be_anlg_start, dels.be_anlg_offs, c, e);
    for (int j = 0; j < dbes.n_anlg[t]; ++j)
      anlg[ii][sz(j)] = delu.anlg[xx][sz(dels.be_anlg[a_an + j])];

    // The same offset leads into the flag and the value table, so both must be laid out alike;
    // this holds for the other parameter kinds below too.
    const int a_i = cell_start(dels.be_iprm_start, dels.be_iprm_offs, c, e);
    take_values(dbes.n_iprm[t], dels.be_iprm_flag + a_i, dels.be_iprm + a_i, delu.iprm[xx],
                iprm[ii], map_iprm[ii]);
    const int a_s = cell_start(dels.be_sprm_start, dels.be_sprm_offs, c, e);
    take_strings(dbes.n_sprm[t], dels.be_sprm_flag + a_s, dels.be_sprm + a_s, delu.sprm[xx],
                 sprm[ii], map_sprm[ii]);
    const int a_r = cell_start(dels.be_rprm_start, dels.be_rprm_offs, c, e);
    take_values(dbes.n_rprm[t], dels.be_rprm_flag + a_r, dels.be_rprm + a_r, delu.rprm[xx],
                rprm[ii], map_rprm[ii]);
    const int a_v = cell_start(dels.be_sv_start, dels.be_sv_offs, c, e);
    take_values(dbes.n_sv[t], dels.be_sv_flag + a_v, dels.be_sv + a_v, delu.sv[xx], sv[ii],
                map_sv[ii]);
    const int a_g = cell_start(dels.be_ig_start, dels.be_ig_offs, c, e);
    take_values(dbes.n_ig[t], dels.be_ig_flag + a_g, dels.be_ig + a_g, delu.ig[xx], ig[ii],
                map_ig[ii]);
    // Advanced last, since everything above in this pass writes to the rows of instance i.
    ++n;
  }
}

// Turns the per-template input and output counts into per-instance lists for the shared helper of
// the same name, which the leading :: selects over this method. The report holds the text for a
// node with two drivers.
void dbeu_class::split_directions(const dbes_class& dbes) {
  std::vector<int> n_in, n_out;
  for (int t : i_dbes) {
    n_in.push_back(dbes.n_in[t]);
    n_out.push_back(dbes.n_out[t]);
  }
  const two_driver_report report = {"A digital node is assigned as an",
                                    "   output node for two basic elements!",
                                    "   dbeu_node = ", "   opnd_dbeu[dbeu_node] = "};
  ::split_directions(n_nd, nd, n_in, n_out, ip_ipnd1d, ip_opnd1d, ipnd1d, opnd1d, n_ttlipnd,
                     n_ttlopnd, report);
}

void dbeu_class::list_readers(const dbes_class& dbes) {
  // Inputs come first in each row of nd, so the input count is enough to tell the reading
  // terminals from the driving ones.
  std::vector<int> n_in;
  for (int t : i_dbes) n_in.push_back(dbes.n_in[t]);
  ::list_readers(n_nd, nd, n_in, ip_rd1d, rd1d);
  n_ttlrd = static_cast<int>(rd1d.size());
}
