// Flattening of the DC body of an ece entry: every "ebe" statement adds one
// template instance, every "callece" statement a renumbered copy of the
// instances of an earlier, already flat entry. Outvars and bias variables
// that name an instance are bound to it on the way.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "eels_class.h"
#include "element_library_reader.h"
#include "element_record.h"
#include "element_traits.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// Parameter kinds of the instance tables, in statement-value order.
enum prm_kind { k_iprm, k_sprm, k_rprm, k_sv, k_ig };

// Integer and real parameters may take a model's value; the others never.
inline bool takes_model_value(int k) {
  return k == k_iprm || k == k_rprm;
}

// Closes DC instance j (template t) of entry i in every offset table.
void close_instance(eels_class& e, const ebes_class* ebes, int i, int j, int t) {
  element_close_rows({{e.be_nd_offs, ebes->n_nd[t]},
                      {e.be_dgtl_offs, ebes->n_dgtl[t]},
                      {e.be_vr_offs, ebes->n_vr[t]},
                      {e.be_xvr_offs, ebes->n_xvr[t]},
                      {e.be_in_offs, ebes->n_in[t]},
                      {e.be_ib_offs, ebes->n_ib[t]},
                      {e.be_iprm_offs, ebes->n_iprm[t]},
                      {e.be_sprm_offs, ebes->n_sprm[t]},
                      {e.be_rprm_offs, ebes->n_rprm[t]},
                      {e.be_sv_offs, ebes->n_sv[t]},
                      {e.be_ig_offs, ebes->n_ig[t]}},
                     i, j);
}

const char* const eels_total_msgs[] = {
    "eels_eels: n_be_ttliprm is too large!", "eels_eels: n_be_ttlsprm is too large!",
    "eels_eels: n_be_ttlrprm is too large!", "eels_eels: n_be_ttlsv is too large!",
    "eels_eels: n_be_ttlig is too large!"};

}  // namespace

// ------------------------------------------------------------ counting step

void eels_class::eels_eels_1(int i_eels, const char* chr, const int* offs, int n_words) {
  const int c =
      element_called_entry(chr, offs, n_words, eels_name, eels_name_offs, n_eels_name, i_eels,
                           "eels_eels_1: eels_name not found", "eels_eels_1", "ece", "eels");
  n_be[i_eels] += n_be[c];
}

void eels_class::eels_eels_ac_1(int i_eels, const char* chr, const int* offs, int n_words) {
  const int c =
      element_called_entry(chr, offs, n_words, eels_name, eels_name_offs, n_eels_name, i_eels,
                           "eels_eels_ac_1: eels_name not found", "eels_eels_ac_1", "ece", "eels");
  n_beac[i_eels] += n_beac[c];
}

// ------------------------------------------------------------ "ebe"

void eels_class::eels_ebe(int i_eels, const char* chr, const int* offs, int n_words,
                          ebes_class* ebes) {
  const int i = i_eels;
  const std::string entry = words_list_word(eels_name, eels_name_offs, i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 2. The instance number; the library-wide total is checked before the
  // instance's template index is stored.
  const int j = element_new_instance<false>(*this, i, "eels_ebe");

  // 3. - 5. Model and template type.
  int model = -1;
  std::string type;
  const int t =
      element_model_and_type(st, tbl_emebe, "emebe", ebes->ebe_names, ebes->ebe_names_offs, ebes->n,
                             "ebes", "eels_ebe", "ebe", model, type);
  i_ebes[i_ebes_start[i] + j] = t;

  // 6. Name: named branch, outvar and bias bindings (counters before step 7).
  std::string inst;
  if (st.find("name", eo_all, inst)) ebe_name_bindings(inst, i, j, t, ebes);

  // 7. Running counters.
  n_be_ttlnd += ebes->n_nd[t];
  off_aux += ebes->n_aux[t];
  off_iprm += ebes->n_iprm[t];
  off_sprm += ebes->n_sprm[t];
  off_rprm += ebes->n_rprm[t];
  off_nd += ebes->n_nd[t];
  be_nd.hold(n_be_ttlnd);
  hold_dc_links(ebes->n_dgtl[t], ebes->n_vr[t], ebes->n_xvr[t], ebes->n_in[t], ebes->n_ib[t]);

  // 8. Nodes: main nodes, then auxiliary nodes of the entry.
  inst_nodes(st, {"eels_ebe", "ebes", "be"},
             {ebes->nd_names, ebes->nd_names_start, ebes->nd_names_offs, ebes->n_nd}, be_nd,
             be_nd_start, be_nd_offs, i, j, t);

  // 9. - 11. Digital nodes, main variables, x variables.
  struct name_map {
    int& total;
    const char* t_chars;
    const int* t_start;
    int* const* t_offs;
    int t_count;
    const char* key_msg;
    const char* e_chars;
    const int* e_start;
    int* const* e_offs;
    int e_count;
    const char* val_msg;
    int* table;
    const int* start;
    int* const* offs;
  };
  name_map maps[] = {
      {n_be_ttldgtl, ebes->dgtl_names, ebes->dgtl_names_start, ebes->dgtl_names_offs,
       ebes->n_dgtl[t], "eels_ebe: ebes_dgtl_name not found.", dgtl_name, dgtl_name_start,
       dgtl_name_offs, n_dgtl[i], "eels_ebe: eels_dgtl_name not found.", be_dgtl, be_dgtl_start,
       be_dgtl_offs},
      {n_be_ttlvr, ebes->vr_names, ebes->vr_names_start, ebes->vr_names_offs, ebes->n_vr[t],
       "eels_ebe: ebes_vr_name not found.", vr_name, vr_name_start, vr_name_offs, n_vr[i],
       "eels_ebe: eels_vr_name not found.", be_vr, be_vr_start, be_vr_offs},
      {n_be_ttlxvr, ebes->xvr_names, ebes->xvr_names_start, ebes->xvr_names_offs, ebes->n_xvr[t],
       "eels_ebe: ebes_xvr_name not found.", xvr_name, xvr_name_start, xvr_name_offs, n_xvr[i],
       "eels_ebe: eels_xvr_name not found.", be_xvr, be_xvr_start, be_xvr_offs}};
  for (name_map& m : maps) {
    m.total += m.t_count;
    for (int k = 0; k < m.t_count; k++) {
      const std::string w =
          st.need(table_row_word(m.t_chars, m.t_start, m.t_offs, t, k), eo_odd, m.key_msg);
      int pos = 0;
      find_word_2D_chr_1a(m.e_chars, m.e_start, m.e_offs, i, m.e_count, w.c_str(), pos, m.val_msg);
      set_3D_int(m.table, m.start, m.offs, i, j, k, pos);
    }
  }

  // 12. - 13. Independent nodes and branches.
  ebe_independents(st, i, j, t, ebes);

  // 14. Parameter totals; the tables grow to hold them.
  n_be_ttliprm += ebes->n_iprm[t];
  n_be_ttlsprm += ebes->n_sprm[t];
  n_be_ttlrprm += ebes->n_rprm[t];
  n_be_ttlsv += ebes->n_sv[t];
  n_be_ttlig += ebes->n_ig[t];
  element_hold_dc_params(*this, 0, 0, 0, 0, 0);

  // 15. - 17. Parameters: template default, model value (integer and real
  // only), statement value; a value naming an entry parameter of the same
  // kind makes the parameter follow it.
  const std::vector<element_kind_view> kinds = element_dc_kinds(*this, ebes);
  const element_prm_site at = {&st, &tbl_emebe, model, i, "eels_ebe", "ece", &entry};
  for (int q = k_iprm; q <= k_ig; q++)
    element_instance_params(kinds[static_cast<size_t>(q)], takes_model_value(q), at, j, t);

  // 18. Every word must have been used.
  element_check_ticked(st, "eels_ebe", "ece", entry.c_str());

  // 19. Instance starts.
  close_instance(*this, ebes, i, j, t);
}

// Step 6 of eels_ebe for instance j (template t) of entry i named inst: a
// two-terminal instance becomes a named branch (and resolves the earlier
// references to it); the outvars and bias entries naming it are bound.
void eels_class::ebe_name_bindings(const std::string& inst, int i, int j, int t, ebes_class* ebes) {
  if (ebes->n_nd[t] == 2)
    inst_branch_name({"eels_ebe", "ebes", "be"}, dc_branches(), dc_ib_tables(), inst, j);
  // Binds variable v of this instance: integer parameter, real parameter,
  // else auxiliary variable.
  auto bind = [&](const std::string& v, int& flag, int& pos) {
    int k = table_row_find(ebes->iprm_names, ebes->iprm_names_start, ebes->iprm_names_offs, t,
                           ebes->n_iprm[t], v);
    if (k >= 0) {
      flag = IGL_IPARMEBE;
      pos = off_iprm + k;
      return;
    }
    k = table_row_find(ebes->rprm_names, ebes->rprm_names_start, ebes->rprm_names_offs, t,
                       ebes->n_rprm[t], v);
    if (k >= 0) {
      flag = IGL_RPARMEBE;
      pos = off_rprm + k;
      return;
    }
    find_word_2D_chr_1a(ebes->aux_names, ebes->aux_names_start, ebes->aux_names_offs, t,
                        ebes->n_aux[t], v.c_str(), k, "eels_ebe: expect auxvar name here.");
    flag = IGL_EAUX;
    pos = off_aux + k;
  };
  for (int k = 0; k < n_ov[i]; k++) {
    if (ov_preset[k] == 1 || words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst) continue;
    const std::string v = words_list_word(ov_var_name, ov_var_name_offs, k);
    const int slot = ov_start[i] + k;
    // Room for the whole word, so that neither part can overflow.
    std::vector<char> inner(v.size() + 1), head(v.size() + 1);
    truefalse bracket;
    extract_brckt_4(v.c_str(), inner.data(), head.data(), bracket);
    if (bracket == T) {
      compare_word_1b(head.data(), "cur", "eels_ebe: expect cur in outvar statement.");
      int nd = 0;
      find_word_2D_chr_1a(ebes->nd_names, ebes->nd_names_start, ebes->nd_names_offs, t,
                          ebes->n_nd[t], inner.data(), nd,
                          "eels_ebe: node in cur(node) not found.");
      ov_flag[slot] = IGL_NDCUR;
      ov[slot] = off_nd + nd;
    } else {
      bind(v, ov_flag[slot], ov[slot]);
    }
  }
  for (int k = 0; k < n_bias[i]; k++) {
    if (words_list_word(bias_inst_name, bias_inst_name_offs, k) != inst) continue;
    const int slot = bias_start[i] + k;
    bind(words_list_word(bias_var_name, bias_var_name_offs, k), bias_flag[slot], bias[slot]);
  }
}

// Steps 12 - 13 of eels_ebe for instance j (template t) of entry i.
void eels_class::ebe_independents(ticked_stmt& st, int i, int j, int t, ebes_class* ebes) {
  const inst_part part = {"eels_ebe", "ebes", "be"};
  // 12. Independent nodes: an entry node, else an entry independent node.
  inst_ind_nodes(
      st, part, {ebes->in_names, ebes->in_names_start, ebes->in_names_offs, ebes->n_in},
      {be_in_flag, be_in, be_in_start, be_in_offs, in_name, in_name_start, in_name_offs, n_in},
      n_be_ttlin, i, j, t);

  // 13. Independent branches: an earlier named two-terminal instance, an
  // entry independent branch, else a reference to a later instance.
  inst_ind_branches(st, part,
                    {ebes->ib_names, ebes->ib_names_start, ebes->ib_names_offs, ebes->n_ib},
                    dc_ib_tables(), n_be_ttlib, dc_branches(), i, j, t);
}

// The DC independent-branch tables and the entry's names for them.
eels_class::call_ind_tables eels_class::dc_ib_tables() {
  return {be_ib_flag, be_ib, be_ib_start, be_ib_offs, ib_name, ib_name_start, ib_name_offs, n_ib};
}

// The named two-terminal DC instances.
eels_class::branch_names eels_class::dc_branches() {
  return {nbr, nbr_name, nbr_name_offs, n_nbr_namechr, "nbr", nbr_be};
}

// Room in the DC link tables for their totals and n_dgtl ... n_ib more.
void eels_class::hold_dc_links(int n_dgtl, int n_vr, int n_xvr, int n_in, int n_ib) {
  be_dgtl.hold(n_be_ttldgtl + n_dgtl);
  be_vr.hold(n_be_ttlvr + n_vr);
  be_xvr.hold(n_be_ttlxvr + n_xvr);
  hold_flagged(be_in, be_in_flag, n_be_ttlin + n_in);
  hold_flagged(be_ib, be_ib_flag, n_be_ttlib + n_ib);
}

// ------------------------------------------------------------ shared "ebe" steps

// Nodes of instance j: each template node names a main node, else an
// auxiliary node of the entry, which the instance then uses.
void eels_class::inst_nodes(ticked_stmt& st, const inst_part& p, const tpl_rows& names,
                            int* nd_table, const int* start, int* const* offs, int i, int j,
                            int t) {
  const std::string r = p.routine;
  const std::string key_msg = r + ": " + p.tpl + "_node_name not found.";
  const std::string aux_msg = r + ": aux node not found.";
  for (int k = 0; k < names.n[t]; k++) {
    const std::string w = st.need(table_row_word(names.chars, names.start, names.offs, t, k),
                                  eo_odd, key_msg.c_str());
    int nd = table_row_find(nd_name, nd_name_start, nd_name_offs, i, n_nd[i], w);
    if (nd < 0) {
      find_word_3(aux_name, aux_name_offs, n_aux_name, w.c_str(), nd, aux_msg.c_str());
      nd += n_nd[i];
    }
    node_used[nd] = 1;
    set_3D_int(nd_table, start, offs, i, j, k, nd);
  }
}

// A named two-terminal instance j becomes a named branch of its part, and
// the earlier references to it (indbr_temp) are resolved in the branch
// tables ib.
void eels_class::inst_branch_name(const inst_part& p, const branch_names& nb,
                                  const call_ind_tables& ib, const std::string& inst, int j) {
  nb.n++;
  const std::string label = nb.label;
  nb.offs.hold(nb.n + 1);
  nb.inst.hold(nb.n);
  nb.names.hold(nb.n_chr + static_cast<int>(inst.size()));
  int n_names = nb.n - 1;
  append_library_name({p.routine, "ece", ""}, inst.c_str(), nb.names, nb.offs, n_names, nb.n_chr,
                      nb.names.size(), ("n_" + label + "_namechr").c_str());
  nb.inst[nb.n - 1] = j;
  for (int q = 0; q < indbr_temp_nw; q++) {
    if (words_list_word(indbr_temp_name, indbr_temp_name_offs, q) != inst) continue;
    set_3D_int(ib.value, ib.start, ib.offs, indbr_temp_eels[q], indbr_temp_be[q], indbr_temp_k[q],
               j);
    set_3D_int(ib.flag, ib.start, ib.offs, indbr_temp_eels[q], indbr_temp_be[q], indbr_temp_k[q],
               -1);
  }
}

// Independent nodes of instance j: an entry node, else an independent node
// of the part.
void eels_class::inst_ind_nodes(ticked_stmt& st, const inst_part& p, const tpl_rows& names,
                                const call_ind_tables& tb, int& total, int i, int j, int t) {
  const std::string r = p.routine;
  total += names.n[t];
  const std::string key_msg = r + ": " + p.tpl + "_in_name not found.";
  const std::string node_msg = r + ": eels node name not found.";
  for (int k = 0; k < names.n[t]; k++) {
    const std::string w = st.need(table_row_word(names.chars, names.start, names.offs, t, k),
                                  eo_odd, key_msg.c_str());
    int flag = -1;
    const int nd = element_instance_node(*this, i, w, tb.names, tb.name_start, tb.name_offs,
                                         tb.n_names[i], node_msg.c_str(), flag);
    set_3D_int(tb.flag, tb.start, tb.offs, i, j, k, flag);
    set_3D_int(tb.value, tb.start, tb.offs, i, j, k, nd);
  }
}

// Independent branches of instance j: an earlier named two-terminal
// instance of the part, an independent branch of the part, else a
// reference to a later instance (indbr_temp, resolved by inst_branch_name).
void eels_class::inst_ind_branches(ticked_stmt& st, const inst_part& p, const tpl_rows& names,
                                   const call_ind_tables& tb, int& total, const branch_names& nb,
                                   int i, int j, int t) {
  const std::string r = p.routine;
  total += names.n[t];
  const std::string key_msg = r + ": " + p.tpl + "_ib_name not found.";
  const std::string temp_msg = r + ": indbr_temp_nw is too large!";
  for (int k = 0; k < names.n[t]; k++) {
    const std::string w = st.need(table_row_word(names.chars, names.start, names.offs, t, k),
                                  eo_odd, key_msg.c_str());
    int flag = -1;
    int value = -1;
    const int b = words_list_find(nb.names, nb.offs, nb.n, w);
    if (b >= 0) {
      value = nb.inst[b];
    } else {
      flag = table_row_find(tb.names, tb.name_start, tb.name_offs, i, tb.n_names[i], w);
      if (flag < 0) {
        check_library_capacity(capacity_of(indbr_temp_be), indbr_temp_nw + 1, temp_msg.c_str());
        int n_names = indbr_temp_nw;
        append_library_name({p.routine, "ece", ""}, w.c_str(), indbr_temp_name,
                            indbr_temp_name_offs, n_names, n_indbr_temp_namechr, 2100,
                            "n_indbr_temp_namechr");
        indbr_temp_be[indbr_temp_nw] = j;
        indbr_temp_eels[indbr_temp_nw] = i;
        indbr_temp_k[indbr_temp_nw] = k;
        indbr_temp_nw++;
        flag = -2;
      }
    }
    set_3D_int(tb.flag, tb.start, tb.offs, i, j, k, flag);
    set_3D_int(tb.value, tb.start, tb.offs, i, j, k, value);
  }
}

// ------------------------------------------------------------ "callece"

// 3. Model: a "model" word names an ecemodel serving the callee.
int eels_class::call_model(ticked_stmt& st, const std::string& routine,
                           const std::string& callee_name) {
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    find_word_3(tbl_emece.name, tbl_emece.name_offs, tbl_emece.n, val.c_str(), model,
                (routine + ": model name not found (emece).").c_str());
    const std::string model_type = words_list_word(tbl_emece.type, tbl_emece.type_offs, model);
    element_check_model_type(routine.c_str(), "eels2", model_type, callee_name);
  }
  return model;
}

// 4. Node map: callee main node -> caller main or auxiliary node.
eels_class::callee_nodes eels_class::call_node_map(ticked_stmt& st, int i, int c,
                                                   const std::string& routine) {
  callee_nodes nodes{std::vector<int>(static_cast<size_t>(n_nd[c])), n_nd[c], ttlnd_old[i]};
  for (int m = 0; m < n_nd[c]; m++) {
    const std::string w = st.need(table_row_word(nd_name, nd_name_start, nd_name_offs, c, m),
                                  eo_even, (routine + ": eels2 node name not found.").c_str());
    int nd = table_row_find(nd_name, nd_name_start, nd_name_offs, i, n_nd[i], w);
    if (nd < 0) {
      find_word_3(aux_name, aux_name_offs, n_aux_name, w.c_str(), nd,
                  (routine + ": aux node not found, check ece library").c_str());
      nd += n_nd[i];
    }
    nodes.img[static_cast<size_t>(m)] = nd;
  }
  return nodes;
}

// a. Nodes of callee instance b as nodes of caller instance j; a main node
// of the callee is then used in the caller.
void eels_class::call_nodes(const callee_nodes& nodes, int* nd_table, const int* start,
                            int* const* offs, int i, int c, int b, int j, int n) {
  for (int k = 0; k < n; k++) {
    int v = 0;
    extract_3D_int(nd_table, start, offs, c, b, k, v);
    const int nd = nodes(v);
    if (v < nodes.n_main) node_used[nd] = 1;
    set_3D_int(nd_table, start, offs, i, j, k, nd);
  }
}

// c. Independent nodes: a fixed one is renumbered, one that follows a callee
// independent node goes where the statement names it.
void eels_class::call_ind_nodes(ticked_stmt& st, const call_ind_tables& tb,
                                const callee_nodes& nodes, int i, int c, int b, int j, int n,
                                const std::string& routine) {
  for (int k = 0; k < n; k++) {
    int f = 0, v = 0;
    extract_3D_int(tb.flag, tb.start, tb.offs, c, b, k, f);
    extract_3D_int(tb.value, tb.start, tb.offs, c, b, k, v);
    int flag = -1, value = 0;
    if (f < 0) {
      value = nodes(v);
    } else {
      const std::string w = st.need(table_row_word(tb.names, tb.name_start, tb.name_offs, c, f),
                                    eo_even, (routine + ": ind. node name not found.").c_str());
      value = element_instance_node(
          *this, i, w, tb.names, tb.name_start, tb.name_offs, tb.n_names[i],
          (routine + ": eels1nd_name not found (check ind nodes).").c_str(), flag);
    }
    set_3D_int(tb.flag, tb.start, tb.offs, i, j, k, flag);
    set_3D_int(tb.value, tb.start, tb.offs, i, j, k, value);
  }
}

// d. Independent branches: an instance of the callee keeps its number, moved
// past the caller's earlier instances (j0); one that follows a callee
// independent branch goes to the named instance or the caller's branch the
// statement names.
void eels_class::call_ind_branches(ticked_stmt& st, const call_ind_tables& tb, const char* nb_names,
                                   const int* nb_offs, int n_nb, const int* nb_inst, int i, int c,
                                   int b, int j, int j0, int n, const std::string& routine) {
  for (int k = 0; k < n; k++) {
    int f = 0, v = 0;
    extract_3D_int(tb.flag, tb.start, tb.offs, c, b, k, f);
    extract_3D_int(tb.value, tb.start, tb.offs, c, b, k, v);
    int flag = -1, value = -1;
    if (f < 0) {
      value = v + j0;
    } else {
      const std::string w = st.need(table_row_word(tb.names, tb.name_start, tb.name_offs, c, f),
                                    eo_even, (routine + ": ind. branch name not found.").c_str());
      const int nb = words_list_find(nb_names, nb_offs, n_nb, w);
      if (nb >= 0)
        value = nb_inst[nb];
      else
        find_word_2D_chr_1a(tb.names, tb.name_start, tb.name_offs, i, tb.n_names[i], w.c_str(),
                            flag,
                            (routine + ": eels1_brname not found (check ind branches).").c_str());
    }
    set_3D_int(tb.flag, tb.start, tb.offs, i, j, k, flag);
    set_3D_int(tb.value, tb.start, tb.offs, i, j, k, value);
  }
}

// 5. Digital-node, main-variable and x-variable maps: callee position ->
// caller position, in that order.
std::vector<std::vector<int>> eels_class::call_var_maps(ticked_stmt& st, int i, int c) {
  struct var_map {
    const char* chars;
    const int* start;
    int* const* offs;
    const int* count;
    const char* key_msg;
    const char* val_msg;
  };
  const var_map vmaps[] = {
      {dgtl_name, dgtl_name_start, dgtl_name_offs, n_dgtl, "eels_eels: eels2 dgtl name not found.",
       "eels_eels: dgtl name not found."},
      {vr_name, vr_name_start, vr_name_offs, n_vr, "eels_eels: eels2 vr name not found.",
       "eels_eels: vr name not found."},
      {xvr_name, xvr_name_start, xvr_name_offs, n_xvr, "eels_eels: eels2 xvr name not found.",
       "eels_eels: xvr name not found."}};
  std::vector<std::vector<int>> imgs;
  for (const var_map& m : vmaps) {
    std::vector<int> img;
    for (int k = 0; k < m.count[c]; k++) {
      const std::string w =
          st.need(table_row_word(m.chars, m.start, m.offs, c, k), eo_even, m.key_msg);
      int pos = 0;
      find_word_2D_chr_1a(m.chars, m.start, m.offs, i, m.count[i], w.c_str(), pos, m.val_msg);
      img.push_back(pos);
    }
    imgs.push_back(img);
  }
  return imgs;
}

// 6. Name: the caller's outvars and bias variables that name this nested
// instance take the callee's bindings, moved to the caller's positions.
void eels_class::call_name_bindings(const std::string& inst, int i, int c,
                                    const callee_nodes& nodes) {
  auto moved = [&](int code, int p) {
    switch (code) {
      case IGL_NV:
        return nodes(p);
      case IGL_EAUX:
        return p + off_aux;
      case IGL_IPARMEBE:
        return p + off_iprm;
      case IGL_RPARMEBE:
        return p + off_rprm;
      case IGL_NDCUR:
        return p + off_nd;
      default:
        return p;  // a power outvar: its position is not a place
    }
  };
  for (int k = 0; k < n_ov[i]; k++) {
    if (ov_preset[k] == 1 || words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst) continue;
    const std::string v = words_list_word(ov_var_name, ov_var_name_offs, k);
    int p = 0;
    find_word_2D_chr_1a(ov_name, ov_name_start, ov_name_offs, c, n_ov[c], v.c_str(), p,
                        "eels_eels: outvar name not found.");
    const int code = ov_flag[ov_start[c] + p];
    ov_flag[ov_start[i] + k] = code;
    ov[ov_start[i] + k] = moved(code, ov[ov_start[c] + p]);
  }
  for (int k = 0; k < n_bias[i]; k++) {
    if (words_list_word(bias_inst_name, bias_inst_name_offs, k) != inst) continue;
    const std::string v = words_list_word(bias_var_name, bias_var_name_offs, k);
    int p = 0;
    find_word_2D_chr_1a(bias_name, bias_name_start, bias_name_offs, c, n_bias[c], v.c_str(), p,
                        "eels_eels: bias name not found.");
    const int code = bias_flag[bias_start[c] + p];
    bias_flag[bias_start[i] + k] = code;
    bias[bias_start[i] + k] = moved(code, bias[bias_start[c] + p]);
  }
}

// 9. Callee instance b as caller instance j0 + b.
void eels_class::call_instance(ticked_stmt& st, const element_prm_site& at,
                               const std::vector<element_kind_view>& kinds,
                               const callee_nodes& nodes, const std::vector<std::vector<int>>& imgs,
                               ebes_class* ebes, int i, int c, int b, int j0) {
  const int t = i_ebes[i_ebes_start[c] + b];
  const int j = j0 + b;

  // a. Nodes.
  n_be_ttlnd += ebes->n_nd[t];
  be_nd.hold(n_be_ttlnd);
  call_nodes(nodes, be_nd, be_nd_start, be_nd_offs, i, c, b, j, ebes->n_nd[t]);

  // b. Digital nodes, main variables, x variables.
  struct copy_map {
    int& total;
    int count;
    int* table;
    const int* start;
    int* const* offs;
    const std::vector<int>& img;
  };
  copy_map cmaps[] = {
      {n_be_ttldgtl, ebes->n_dgtl[t], be_dgtl, be_dgtl_start, be_dgtl_offs, imgs[0]},
      {n_be_ttlvr, ebes->n_vr[t], be_vr, be_vr_start, be_vr_offs, imgs[1]},
      {n_be_ttlxvr, ebes->n_xvr[t], be_xvr, be_xvr_start, be_xvr_offs, imgs[2]}};
  for (copy_map& m : cmaps) {
    m.total += m.count;
    for (int k = 0; k < m.count; k++) {
      int v = 0;
      extract_3D_int(m.table, m.start, m.offs, c, b, k, v);
      set_3D_int(m.table, m.start, m.offs, i, j, k, m.img[static_cast<size_t>(v)]);
    }
  }

  // c. Independent nodes.
  n_be_ttlin += ebes->n_in[t];
  call_ind_nodes(
      st, {be_in_flag, be_in, be_in_start, be_in_offs, in_name, in_name_start, in_name_offs, n_in},
      nodes, i, c, b, j, ebes->n_in[t], "eels_eels");

  // d. Independent branches.
  n_be_ttlib += ebes->n_ib[t];
  call_ind_branches(
      st, {be_ib_flag, be_ib, be_ib_start, be_ib_offs, ib_name, ib_name_start, ib_name_offs, n_ib},
      nbr_name, nbr_name_offs, nbr, nbr_be, i, c, b, j, j0, ebes->n_ib[t], "eels_eels");

  // e. Parameters: a fixed callee value is copied; one that follows a
  // callee parameter takes the statement's value for it (a caller
  // parameter or a literal), else the model's, else the callee's default.
  for (int q = k_iprm; q <= k_ig; q++)
    element_call_params(kinds[static_cast<size_t>(q)], takes_model_value(q), eels_total_msgs[q], at,
                        c, b, j, t);

  // f. Instance starts.
  close_instance(*this, ebes, i, j, t);
}

void eels_class::eels_eels(int i_eels, const char* chr, const int* offs, int n_words,
                           ebes_class* ebes) {
  const int i = i_eels;
  const std::string entry = words_list_word(eels_name, eels_name_offs, i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. - 2. The callee: an earlier entry without derived parameters.
  const int c = element_called_entry(chr, offs, n_words, eels_name, eels_name_offs, n_eels_name, i,
                                     "eels_eels: eels_name not found", "eels_eels", "ece", "eels");
  st.ticked[1] = 1;
  const std::string callee_name = st.word(1);
  element_refuse_derived("eels_eels", "eels", callee_name, n_rprm_derived[c]);

  // 3. - 6. Model, node and variable maps, the name's bindings.
  const int model = call_model(st, "eels_eels", callee_name);
  const callee_nodes nodes = call_node_map(st, i, c, "eels_eels");
  const std::vector<std::vector<int>> imgs = call_var_maps(st, i, c);
  std::string inst;
  if (st.find("name", eo_even, inst)) call_name_bindings(inst, i, c, nodes);

  // 7. Running counters.
  off_aux += be_naux[c];
  off_iprm += be_niprm[c];
  off_sprm += be_nsprm[c];
  off_rprm += be_nrprm[c];
  off_nd += be_nnd[c];

  // 8. Template indices.
  const int j0 = n_be[i];
  i_ebes.hold(i_ebes_start[i] + j0 + n_be[c]);
  element_check_alloc("eels_eels", "instances", j0 + n_be[c], n_be_alloc[i]);
  for (int b = 0; b < n_be[c]; b++) i_ebes[i_ebes_start[i] + j0 + b] = i_ebes[i_ebes_start[c] + b];

  // 9. The callee's instances, renumbered. The parameter and link tables
  // grow first to hold them all: the kinds and copies point into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0, n_sv_c = 0, n_ig_c = 0;
  int n_dgtl_c = 0, n_vr_c = 0, n_xvr_c = 0, n_in_c = 0, n_ib_c = 0;
  for (int b = 0; b < n_be[c]; b++) {
    const int t = i_ebes[i_ebes_start[c] + b];
    n_iprm_c += ebes->n_iprm[t];
    n_sprm_c += ebes->n_sprm[t];
    n_rprm_c += ebes->n_rprm[t];
    n_sv_c += ebes->n_sv[t];
    n_ig_c += ebes->n_ig[t];
    n_dgtl_c += ebes->n_dgtl[t];
    n_vr_c += ebes->n_vr[t];
    n_xvr_c += ebes->n_xvr[t];
    n_in_c += ebes->n_in[t];
    n_ib_c += ebes->n_ib[t];
  }
  element_hold_dc_params(*this, n_iprm_c, n_sprm_c, n_rprm_c, n_sv_c, n_ig_c);
  hold_dc_links(n_dgtl_c, n_vr_c, n_xvr_c, n_in_c, n_ib_c);
  const std::vector<element_kind_view> kinds = element_dc_kinds(*this, ebes);
  const element_prm_site at = {&st, &tbl_emece, model, i, "eels_eels", "ece", &entry};
  for (int b = 0; b < n_be[c]; b++) call_instance(st, at, kinds, nodes, imgs, ebes, i, c, b, j0);

  // 10. Every word must have been used.
  element_check_ticked(st, "eels_eels", "ece", entry.c_str());

  // 11. Instance count and nodes.
  n_be[i] += n_be[c];
  check_library_capacity(500, n_be[i], "eels_eels: n_be[i_eels_1] is too large!",
                         "instances in the entry");
  ttlnd_old[i] += ttlnd_old[c] - n_nd[c];
}
