// Flattening of the AC body of an ece entry: every "ebe_ac" statement adds
// one AC template instance, every "callece" statement of the AC body a
// renumbered copy of the AC instances of an earlier, already flat entry. AC
// outvars that name an instance are bound to it on the way, and each AC
// instance may be linked to the DC instance of the same entry whose
// parameters it uses (beac_acprm_be).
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

// Closes AC instance j (template t) of entry i in every offset table.
void close_ac_instance(eels_class& e, const ebac_class* ebac, int i, int j, int t) {
  element_close_rows({{e.beac_nd_offs, ebac->n_nd[t]},
                      {e.beac_vr_offs, ebac->n_vr[t]},
                      {e.beac_in_offs, ebac->n_in[t]},
                      {e.beac_ib_offs, ebac->n_ib[t]},
                      {e.beac_iprm_offs, ebac->n_iprm[t]},
                      {e.beac_sprm_offs, ebac->n_sprm[t]},
                      {e.beac_rprm_offs, ebac->n_rprm[t]}},
                     i, j);
}

const char* const ebe_ac_total_msgs[] = {"eels_ebe_ac: n_beac_ttliprm too large",
                                         "eels_ebe_ac: n_beac_ttlsprm too large",
                                         "eels_ebe_ac: n_beac_ttlrprm too large"};
const char* const eels_ac_total_msgs[] = {"eels_eels_ac: n_beac_ttliprm is too large!",
                                          "eels_eels_ac: n_beac_ttlsprm is too large!",
                                          "eels_eels_ac: n_beac_ttlrprm is too large!"};

// Integer and real parameters may take a model's value; strings never.
inline bool takes_model_value(element_value_kind k) {
  return k == evk_int || k == evk_real;
}

// An AC body read without the AC template library has nothing to place its
// instances with.
void check_ebac(const char* routine, const ebac_class* ebac) {
  if (ebac != nullptr) return;
  std::cout << routine << ": no AC template library (ebac) was given. Halting..." << '\n';
  halt_run();
}

}  // namespace

// ------------------------------------------------------------ "ebe_ac"

void eels_class::eels_ebe_ac(int i_eels, const char* chr, const int* offs, int n_words,
                             ebac_class* ebac) {
  check_ebac("eels_ebe_ac", ebac);
  const int i = i_eels;
  const std::string entry = words_list_word(eels_name, eels_name_offs, i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The instance number; the library-wide total is checked before the
  // instance's slots are written.
  const int j = element_new_instance<true>(*this, i, "eels_ebe_ac");

  // 2. - 3. Model and template type.
  int model = -1;
  std::string type;
  const int t =
      element_model_and_type(st, tbl_emebe, "emebe", ebac->ebe_names, ebac->ebe_names_offs, ebac->n,
                             "ebac", "eels_ebe_ac", "ebe_ac", model, type);
  i_ebac[i_ebac_start[i] + j] = t;

  // 4. Name: named AC branch and AC outvar bindings (counters before step 5).
  std::string inst;
  if (st.find("name", eo_all, inst)) ebe_ac_name_bindings(inst, i, j, t, ebac);

  // 5. Running counters.
  n_beac_ttlnd += ebac->n_nd[t];
  beac_nd.hold(n_beac_ttlnd);
  off_auxac += ebac->n_aux[t];
  off_ndac += ebac->n_nd[t];
  hold_ac_links(ebac->n_vr[t], ebac->n_in[t], ebac->n_ib[t]);

  // 6. Nodes: main nodes, then auxiliary nodes of the entry.
  inst_nodes(st, {"eels_ebe_ac", "ebac", "beac"},
             {ebac->nd_names, ebac->nd_names_start, ebac->nd_names_offs, ebac->n_nd}, beac_nd,
             beac_nd_start, beac_nd_offs, i, j, t);

  // 7. Main variables.
  n_beac_ttlvr += ebac->n_vr[t];
  for (int k = 0; k < ebac->n_vr[t]; k++) {
    const std::string w =
        st.need(table_row_word(ebac->vr_names, ebac->vr_names_start, ebac->vr_names_offs, t, k),
                eo_odd, "eels_ebe_ac: ebac_vr_name not found.");
    int pos = 0;
    find_word_2D_chr_1a(vr_name, vr_name_start, vr_name_offs, i, n_vr[i], w.c_str(), pos,
                        "eels_ebe_ac: eels_vr_name not found.");
    set_3D_int(beac_vr, beac_vr_start, beac_vr_offs, i, j, k, pos);
  }

  // 8. - 9. Independent nodes and branches.
  ebe_ac_independents(st, i, j, t, ebac);

  // 10. Parameters: totals, template default, model value (integer and
  // real only), statement value; a value naming an entry parameter of the
  // same kind makes the parameter follow it. The tables grow first: the
  // kinds point into them.
  element_hold_ac_params(*this, ebac->n_iprm[t], ebac->n_sprm[t], ebac->n_rprm[t]);
  const std::vector<element_kind_view> kinds = element_ac_kinds(*this, ebac);
  for (const element_kind_view& v : kinds) element_grow_total(v, t, ebe_ac_total_msgs[v.kind]);
  const element_prm_site at = {&st, &tbl_emebe, model, i, "eels_ebe_ac", "ece", &entry};
  for (const element_kind_view& v : kinds) {
    for (int k = 0; k < v.t_count[t]; k++) {
      element_template_default(v, takes_model_value(v.kind), at, j, t, k);
      if (!element_statement_value(v, at, j, t, k)) continue;

      // 11. A literal "ac_parm_be" links the instance to that DC instance
      // (0-based) of the entry; -1 keeps it unlinked, any other value must
      // name an existing DC instance.
      if (v.kind != evk_int || ebac->ac_parm_be[t] != 1 ||
          table_row_word(v.t_chars, v.t_start, v.t_offs, t, k) != "ac_parm_be")
        continue;
      const int dc = v.b_val.ival[v.b_start[i] + v.b_offs[i][j] + k];
      if (dc < -1 || dc >= n_be[i]) {
        std::cout << "eels_ebe_ac: ac_parm_be is out of range. Halting..." << '\n';
        std::cout << "   ac_parm_be=" << dc << " (DC instances: " << n_be[i] << ")" << '\n';
        std::cout << "   eels name is " << entry << '\n';
        halt_run();
      }
      beac_acprm_be[i_ebac_start[i] + j] = dc;
    }
  }

  // 12. Every word must have been used.
  element_check_ticked(st, "eels_ebe_ac", "ece", nullptr);

  // 13. Instance starts.
  close_ac_instance(*this, ebac, i, j, t);
}

// Step 4 of eels_ebe_ac for AC instance j (template t) of entry i named
// inst: a two-terminal instance becomes a named AC branch (and resolves the
// earlier references to it); the unbound AC outvars naming it are bound.
void eels_class::ebe_ac_name_bindings(const std::string& inst, int i, int j, int t,
                                      ebac_class* ebac) {
  if (ebac->n_nd[t] == 2)
    inst_branch_name({"eels_ebe_ac", "ebac", "beac"}, ac_branches(), ac_ib_tables(), inst, j);
  for (int k = 0; k < n_ovac[i]; k++) {
    const int slot = ovac_start[i] + k;
    if (ov_preset[k] == 1 || ovac_flag[slot] != 0 ||
        words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst)
      continue;
    const std::string v = words_list_word(ov_var_name, ov_var_name_offs, k);
    // Room for the whole word, so that neither part can overflow.
    std::vector<char> inner(v.size() + 1), head(v.size() + 1);
    truefalse bracket;
    extract_brckt_4(v.c_str(), inner.data(), head.data(), bracket);
    int pos = 0;
    if (bracket == T) {
      compare_word_1b(head.data(), "cur", "eels_ebe_ac: expect cur in outvar statement.");
      find_word_2D_chr_1a(ebac->nd_names, ebac->nd_names_start, ebac->nd_names_offs, t,
                          ebac->n_nd[t], inner.data(), pos,
                          "eels_ebe_ac: node in cur(node) not found.");
      ovac_flag[slot] = IGL_NDCUR_AC;
      ovac[slot] = off_ndac + pos;
    } else {
      // AC outvars cannot name parameters: only an auxiliary variable.
      find_word_2D_chr_1a(ebac->aux_names, ebac->aux_names_start, ebac->aux_names_offs, t,
                          ebac->n_aux[t], v.c_str(), pos, "eels_ebe_ac: expect auxvar name here.");
      ovac_flag[slot] = IGL_EAUX_AC;
      ovac[slot] = off_auxac + pos;
    }
  }
}

// Steps 8 - 9 of eels_ebe_ac for AC instance j (template t) of entry i.
void eels_class::ebe_ac_independents(ticked_stmt& st, int i, int j, int t, ebac_class* ebac) {
  const inst_part part = {"eels_ebe_ac", "ebac", "beac"};
  // 8. Independent nodes: an entry node, else an AC independent node.
  inst_ind_nodes(st, part, {ebac->in_names, ebac->in_names_start, ebac->in_names_offs, ebac->n_in},
                 {beac_in_flag, beac_in, beac_in_start, beac_in_offs, inac_name, inac_name_start,
                  inac_name_offs, n_inac},
                 n_beac_ttlin, i, j, t);

  // 9. Independent branches: an earlier named two-terminal AC instance, an
  // AC independent branch, else a reference to a later AC instance.
  inst_ind_branches(st, part,
                    {ebac->ib_names, ebac->ib_names_start, ebac->ib_names_offs, ebac->n_ib},
                    ac_ib_tables(), n_beac_ttlib, ac_branches(), i, j, t);
}

// The AC independent-branch tables and the entry's names for them.
eels_class::call_ind_tables eels_class::ac_ib_tables() {
  return {beac_ib_flag, beac_ib,         beac_ib_start,  beac_ib_offs,
          ibac_name,    ibac_name_start, ibac_name_offs, n_ibac};
}

// The named two-terminal AC instances.
eels_class::branch_names eels_class::ac_branches() {
  return {nbrac, nbrac_name, nbrac_name_offs, n_nbrac_namechr, "nbrac", nbrac_beac};
}

// Room in the AC link tables for their totals and n_vr, n_in, n_ib more.
void eels_class::hold_ac_links(int n_vr, int n_in, int n_ib) {
  beac_vr.hold(n_beac_ttlvr + n_vr);
  hold_flagged(beac_in, beac_in_flag, n_beac_ttlin + n_in);
  hold_flagged(beac_ib, beac_ib_flag, n_beac_ttlib + n_ib);
}

// ------------------------------------------------------------ "callece" (AC)

// 5. Name: the caller's unbound AC outvars that name this nested instance
// take the callee's AC outvar bindings, moved to the caller's positions.
void eels_class::call_ac_name_bindings(const std::string& inst, int i, int c,
                                       const callee_nodes& nodes) {
  for (int k = 0; k < n_ovac[i]; k++) {
    const int slot = ovac_start[i] + k;
    if (ov_preset[k] == 1 || ovac_flag[slot] != 0 ||
        words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst)
      continue;
    const std::string v = words_list_word(ov_var_name, ov_var_name_offs, k);
    int p = 0;
    find_word_2D_chr_1a(ovac_name, ovac_name_start, ovac_name_offs, c, n_ovac[c], v.c_str(), p,
                        "eels_eels_ac: outvar name not found.");
    const int code = ovac_flag[ovac_start[c] + p];
    const int pv = ovac[ovac_start[c] + p];
    ovac_flag[slot] = code;
    switch (code) {
      case IGL_NV_AC:
        ovac[slot] = nodes(pv);
        break;
      case IGL_EAUX_AC:
        ovac[slot] = pv + off_auxac;
        break;
      case IGL_NDCUR_AC:
        ovac[slot] = pv + off_ndac;
        break;
      default:
        ovac[slot] = pv;  // a power outvar: its position is not a place
        break;
    }
  }
}

// Callee AC instance b as caller AC instance j0 + b.
void eels_class::call_ac_instance(ticked_stmt& st, const element_prm_site& at,
                                  const std::vector<element_kind_view>& kinds,
                                  const callee_nodes& nodes, const std::vector<int>& vr_img,
                                  ebac_class* ebac, int i, int c, int b, int j0) {
  const int t = i_ebac[i_ebac_start[c] + b];
  const int j = j0 + b;

  // a. Nodes.
  n_beac_ttlnd += ebac->n_nd[t];
  beac_nd.hold(n_beac_ttlnd);
  call_nodes(nodes, beac_nd, beac_nd_start, beac_nd_offs, i, c, b, j, ebac->n_nd[t]);

  // b. Main variables.
  n_beac_ttlvr += ebac->n_vr[t];
  for (int k = 0; k < ebac->n_vr[t]; k++) {
    int v = 0;
    extract_3D_int(beac_vr, beac_vr_start, beac_vr_offs, c, b, k, v);
    set_3D_int(beac_vr, beac_vr_start, beac_vr_offs, i, j, k, vr_img[static_cast<size_t>(v)]);
  }

  // c. Independent nodes.
  n_beac_ttlin += ebac->n_in[t];
  call_ind_nodes(st,
                 {beac_in_flag, beac_in, beac_in_start, beac_in_offs, inac_name, inac_name_start,
                  inac_name_offs, n_inac},
                 nodes, i, c, b, j, ebac->n_in[t], "eels_eels_ac");

  // d. Independent branches: an instance of the callee keeps its number,
  // moved past the caller's earlier AC instances.
  n_beac_ttlib += ebac->n_ib[t];
  call_ind_branches(st,
                    {beac_ib_flag, beac_ib, beac_ib_start, beac_ib_offs, ibac_name, ibac_name_start,
                     ibac_name_offs, n_ibac},
                    nbrac_name, nbrac_name_offs, nbrac, nbrac_beac, i, c, b, j, j0, ebac->n_ib[t],
                    "eels_eels_ac");

  // e. Parameters: a fixed callee value is copied; one that follows a
  // callee parameter takes the statement's value for it (a caller
  // parameter or a literal), else the model's, else the callee's default.
  for (const element_kind_view& v : kinds)
    element_call_params(v, takes_model_value(v.kind), eels_ac_total_msgs[v.kind], at, c, b, j, t);

  // f. Instance starts.
  close_ac_instance(*this, ebac, i, j, t);
}

void eels_class::eels_eels_ac(int i_eels, const char* chr, const int* offs, int n_words,
                              ebac_class* ebac) {
  check_ebac("eels_eels_ac", ebac);
  const int i = i_eels;
  const std::string entry = words_list_word(eels_name, eels_name_offs, i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. - 2. The callee: an earlier entry; both must allow AC, and the callee
  // may have no derived parameters (an AC parameter bound to one would
  // silently take 0), as on the DC side.
  const int c =
      element_called_entry(chr, offs, n_words, eels_name, eels_name_offs, n_eels_name, i,
                           "eels_eels_ac: eels_name not found", "eels_eels_ac", "ece", "eels");
  st.ticked[1] = 1;
  const std::string callee_name = st.word(1);
  element_require_ac("eels_eels_ac", "eelements", allow_ac[i], entry, allow_ac[c], callee_name);
  element_refuse_derived("eels_eels_ac", "eels", callee_name, n_rprm_derived[c]);

  // 3. Model.
  const int model = call_model(st, "eels_eels_ac", callee_name);

  // 4. Node map (callee main node -> caller main or auxiliary node) and
  // main-variable map.
  const callee_nodes nodes = call_node_map(st, i, c, "eels_eels_ac");
  std::vector<int> vr_img(static_cast<size_t>(n_vr[c]));
  for (int m = 0; m < n_vr[c]; m++) {
    const std::string w = st.need(table_row_word(vr_name, vr_name_start, vr_name_offs, c, m),
                                  eo_even, "eels_eels_ac: eels2 vr name not found.");
    find_word_2D_chr_1a(vr_name, vr_name_start, vr_name_offs, i, n_vr[i], w.c_str(),
                        vr_img[static_cast<size_t>(m)], "eels_eels_ac: vr name not found.");
  }

  // 5. Name.
  std::string inst;
  if (st.find("name", eo_even, inst)) call_ac_name_bindings(inst, i, c, nodes);

  // 6. Running counters.
  off_auxac += beac_naux[c];
  off_ndac += beac_nnd[c];

  // 7. Template indices. 8. The copies use no DC instance until
  // "acparm_map:" says so.
  const int j0 = n_beac[i];
  i_ebac.hold(i_ebac_start[i] + j0 + n_beac[c]);
  beac_acprm_be.hold(i_ebac_start[i] + j0 + n_beac[c]);
  element_check_alloc("eels_eels_ac", "instances", j0 + n_beac[c], n_beac_alloc[i]);
  for (int b = 0; b < n_beac[c]; b++) {
    i_ebac[i_ebac_start[i] + j0 + b] = i_ebac[i_ebac_start[c] + b];
    beac_acprm_be[i_ebac_start[i] + j0 + b] = -1;
  }

  // The parameter and link tables grow to hold all the copies before the
  // kinds and copies point into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0, n_vr_c = 0, n_in_c = 0, n_ib_c = 0;
  for (int b = 0; b < n_beac[c]; b++) {
    const int t = i_ebac[i_ebac_start[c] + b];
    n_iprm_c += ebac->n_iprm[t];
    n_sprm_c += ebac->n_sprm[t];
    n_rprm_c += ebac->n_rprm[t];
    n_vr_c += ebac->n_vr[t];
    n_in_c += ebac->n_in[t];
    n_ib_c += ebac->n_ib[t];
  }
  element_hold_ac_params(*this, n_iprm_c, n_sprm_c, n_rprm_c);
  hold_ac_links(n_vr_c, n_in_c, n_ib_c);
  const std::vector<element_kind_view> kinds = element_ac_kinds(*this, ebac);
  const element_prm_site at = {&st, &tbl_emece, model, i, "eels_eels_ac", "ece", &entry};
  for (int b = 0; b < n_beac[c]; b++)
    call_ac_instance(st, at, kinds, nodes, vr_img, ebac, i, c, b, j0);

  // 9. Every word must have been used.
  element_check_ticked(st, "eels_eels_ac", "ece", entry.c_str());

  // 10. Internal nodes and instances taken over.
  ttlnd_old[i] += ttlnd_old[c] - n_nd[c];
  n_beac[i] += n_beac[c];
  check_library_capacity(500, n_beac[i], "eels_eels_ac: n_beac[i_eels_1] is too large!",
                         "AC instances in the entry");
}
