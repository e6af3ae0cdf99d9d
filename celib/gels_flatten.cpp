// Flattening of the bodies of a gce entry: every "gbe" ("gbe_ac") statement
// adds one basic (AC) control block, every "callgce" statement a renumbered
// copy of the blocks of an earlier, already flat entry. Outvars and bias
// entries that name an instance are bound to it on the way.
#include <cstring>
#include <iostream>
#include <functional>
#include <string>
#include <vector>

#include "element_record.h"
#include "element_traits.h"
#include "gels_class.h"
#include "halt.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// ------------------------------------------------------------ offset rows

// Closes DC block b (template t) of entry i in every offset table.
void close_block(gels_class& g, const gbes_class* gbes, int i, int b, int t) {
  element_close_rows({{g.be_iprm_offs, gbes->n_iprm[t]},
                      {g.be_sprm_offs, gbes->n_sprm[t]},
                      {g.be_rprm_offs, gbes->n_rprm[t]},
                      {g.be_sv_offs, gbes->n_sv[t]},
                      {g.be_ig_offs, gbes->n_ig[t]},
                      {g.be_vr_offs, gbes->n_vr[t]},
                      {g.be_xvr_offs, gbes->n_xvr[t]}},
                     i, b);
}

// Closes AC block a (template t) of entry i in every offset table.
void close_ac_block(gels_class& g, const gbac_class* gbac, int i, int a, int t) {
  element_close_rows({{g.beac_iprm_offs, gbac->n_iprm[t]},
                      {g.beac_sprm_offs, gbac->n_sprm[t]},
                      {g.beac_rprm_offs, gbac->n_rprm[t]},
                      {g.beac_vr_offs, gbac->n_vr[t]}},
                     i, a);
}

// ------------------------------------------------------------ parameter kinds

// Parameter kinds of the block tables, in statement-value order.
enum prm_kind { k_iprm, k_sprm, k_rprm, k_sv, k_ig };

// Integer and real parameters may take a model's value; the others never.
inline bool takes_model_value(size_t q) {
  return q == k_iprm || q == k_rprm;
}

const char* const gbe_total_msgs[] = {
    "gels_gbe: n_be_ttliprm too large", "gels_gbe: n_be_ttlsprm too large",
    "gels_gbe: n_be_ttlrprm too large", "gels_gbe: n_be_ttlsv too large",
    "gels_gbe: n_be_ttlig too large"};
const char* const gels_total_msgs[] = {
    "gels_gels: n_be_ttliprm is too large!", "gels_gels: n_be_ttlsprm is too large!",
    "gels_gels: n_be_ttlrprm is too large!", "gels_gels: n_be_ttlsv is too large!",
    "gels_gels: n_be_ttlig is too large!"};

const char* const gbe_ac_total_msgs[] = {"gels_gbe_ac: n_beac_ttliprm too large",
                                         "gels_gbe_ac: n_beac_ttlsprm too large",
                                         "gels_gbe_ac: n_beac_ttlrprm too large"};
const char* const gels_ac_total_msgs[] = {"gels_gels_ac: n_beac_ttliprm is too large!",
                                          "gels_gels_ac: n_beac_ttlsprm is too large!",
                                          "gels_gels_ac: n_beac_ttlrprm is too large!"};

}  // namespace

// ------------------------------------------------------------ counting steps

void gels_class::gels_gels_1(int i_gels, const char* chr, const int* offs, int n_words) {
  const int c =
      element_called_entry(chr, offs, n_words, gels_name, gels_name_offs, n_gels_name, i_gels,
                           "gels_gels_1: gels_name not found", "gels_gels_1", "gce", "gels");
  n_be[i_gels] += n_be[c];
}

void gels_class::gels_gels_ac_1(int i_gels, const char* chr, const int* offs, int n_words) {
  const int c =
      element_called_entry(chr, offs, n_words, gels_name, gels_name_offs, n_gels_name, i_gels,
                           "gels_gels_ac_1: gels_name not found", "gels_gels_ac_1", "gce", "gels");
  n_beac[i_gels] += n_beac[c];
}

// ------------------------------------------------------------ "gbe"

void gels_class::gels_gbe(int i_gels, const char* chr, const int* offs, int n_words,
                          gbes_class* gbes) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The block number; the entry's 500 are checked, and the library's
  // template indices make room, before the block's template index is stored.
  const int b = element_new_instance<false>(*this, i, "gels_gbe");

  // 2. - 5. Model and template.
  int model = -1;
  std::string type;
  const int t =
      element_model_and_type(st, tbl_gmgbe, "gmgbe", gbes->gbe_names, gbes->gbe_names_offs, gbes->n,
                             "gbes", "gels_gbe", "gbe", model, type);
  i_gbes[i_gbes_start[i] + b] = t;

  // 6. Name: the entry's outvars that name this block (running totals
  // before step 7).
  std::string inst;
  if (st.find("name", eo_all, inst)) {
    for (int k = 0; k < n_ov[i]; k++) {
      if (ov_var[k] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst) continue;
      const std::string q = words_list_word(ov_var_name, ov_var_name_offs, k);
      const int slot = ov_start[i] + k;
      int p = table_row_find(gbes->iprm_names, gbes->iprm_names_start, gbes->iprm_names_offs, t,
                             gbes->n_iprm[t], q);
      if (p >= 0) {
        ov_flag[slot] = IGL_IPARMGBE;
        ov[slot] = p + off_iprm;
        continue;
      }
      p = table_row_find(gbes->rprm_names, gbes->rprm_names_start, gbes->rprm_names_offs, t,
                         gbes->n_rprm[t], q);
      if (p >= 0) {
        ov_flag[slot] = IGL_RPARMGBE;
        ov[slot] = p + off_rprm;
        continue;
      }
      find_word_2D_chr_1a(gbes->aux_names, gbes->aux_names_start, gbes->aux_names_offs, t,
                          gbes->n_aux[t], q.c_str(), p, "gels_gbe: expect auxvar name here.");
      ov_flag[slot] = IGL_GAUX;
      ov[slot] = p + off_aux;
    }
  }

  // 7. - 8. Running totals; variables: a main variable of the entry, else
  // an auxiliary one.
  element_instance_vars<false>(*this, st, gbes, t, i, b, "gels_gbe",
                               "gels_gbe: gbes_var_name not found.");
  off_aux += gbes->n_aux[t];
  off_iprm += gbes->n_iprm[t];
  off_sprm += gbes->n_sprm[t];
  off_rprm += gbes->n_rprm[t];

  // 9. External variables.
  n_be_ttlxvr += gbes->n_xvr[t];
  library_room(be_xvr, n_be_ttlxvr, "gels_gbe: n_be_ttlxvr is too large!");
  for (int k = 0; k < gbes->n_xvr[t]; k++) {
    const std::string w =
        st.need(table_row_word(gbes->xvr_names, gbes->xvr_names_start, gbes->xvr_names_offs, t, k),
                eo_odd, "gels_gbe: gbes_xvr_name not found.");
    int x = 0;
    find_word_2D_chr_1a(xvr_name, xvr_name_start, xvr_name_offs, i, n_xvr[i], w.c_str(), x,
                        "gels_gbe: gels_xvr_name not found.");
    set_3D_int(be_xvr, be_xvr_start, be_xvr_offs, i, b, k, x);
  }

  // 10. - 12. Parameter totals, template defaults and model values. The
  // tables grow to hold the block's parameters before the kinds point into
  // them.
  element_hold_dc_params(*this, gbes->n_iprm[t], gbes->n_sprm[t], gbes->n_rprm[t], gbes->n_sv[t],
                         gbes->n_ig[t]);
  const std::vector<element_kind_view> kinds = element_dc_kinds(*this, gbes);
  for (size_t q = 0; q < kinds.size(); q++) element_grow_total(kinds[q], t, gbe_total_msgs[q]);
  const element_prm_site at = {&st, &tbl_gmgbe, model, i, "gels_gbe", "gce", &entry};
  for (size_t q = 0; q < kinds.size(); q++)
    element_template_defaults(kinds[q], takes_model_value(q), at, b, t);

  // 13. Statement values: an entry parameter of the same kind binds the
  // block's parameter to it, any other value is the block's own.
  for (const element_kind_view& v : kinds) element_statement_values(v, at, b, t);

  // 14. Every word must have been used.
  const int unticked = st.first_unticked();
  if (unticked >= 0) {
    std::cout << "gels_gbe: some word has not been ticked." << '\n';
    std::cout << "   word: " << st.word(unticked) << '\n';
    std::cout << "   calling gce: " << entry << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }

  // 15. Cell starts of the next block.
  close_block(*this, gbes, i, b, t);
}

// ------------------------------------------------------------ "callgce"

void gels_class::gels_gels(int i_gels, const char* chr, const int* offs, int n_words,
                           gbes_class* gbes) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. - 2. The called entry: an earlier one without derived parameters.
  const int c = element_called_entry(chr, offs, n_words, gels_name, gels_name_offs, n_gels_name, i,
                                     "gels_gels: gels_name not found", "gels_gels", "gce", "gels");
  st.ticked[1] = 1;
  const std::string callee = st.word(1);
  element_refuse_derived("gels_gels", "gels", callee, n_rprm_derived[c]);

  // 3. Model.
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    find_word_3(tbl_gmgce.name, tbl_gmgce.name_offs, tbl_gmgce.n, val.c_str(), model,
                "gels_gels: model name not found (gmgce).");
    element_check_model_type("gels_gels", "gels2",
                             words_list_word(tbl_gmgce.type, tbl_gmgce.type_offs, model), callee);
  }

  // 4. - 5. Variable and xvar maps.
  const std::vector<int> map_vr =
      element_callee_var_map(*this, st, i, c, "gels_gels: gels2 var name not found.",
                             "gels_gels: aux var not found, check gce library");
  std::vector<int> map_xvr(static_cast<size_t>(n_xvr[c]));
  for (int j = 0; j < n_xvr[c]; j++) {
    const std::string w = st.need(table_row_word(xvr_name, xvr_name_start, xvr_name_offs, c, j),
                                  eo_even, "gels_gels: gels2 xvr name not found.");
    int x = 0;
    find_word_2D_chr_1a(xvr_name, xvr_name_start, xvr_name_offs, i, n_xvr[i], w.c_str(), x,
                        "gels_gels: xvr name not found.");
    map_xvr[static_cast<size_t>(j)] = x;
  }
  // A variable of c in i's numbering: its main variables through the map,
  // its auxiliary ones appended after i's present variables.
  const int first_new = ttlvr[i];
  auto translate = [&](int v) {
    return v < n_vr[c] ? map_vr[static_cast<size_t>(v)] : v - n_vr[c] + first_new;
  };

  // 6. Name: the outvars and bias entries of i that name this nested
  // instance take c's bindings, moved to i's positions.
  std::string inst;
  if (st.find("name", eo_even, inst)) take_nested_bindings(i, c, inst, translate);

  // 7. Running totals.
  off_aux += be_naux[c];
  off_iprm += be_niprm[c];
  off_sprm += be_nsprm[c];
  off_rprm += be_nrprm[c];

  // 8. Template indices.
  const int j0 = n_be[i];
  i_gbes.hold(i_gbes_start[i] + j0 + n_be[c]);
  element_check_alloc("gels_gels", "blocks", j0 + n_be[c], n_be_alloc[i]);
  for (int e = 0; e < n_be[c]; e++) i_gbes[i_gbes_start[i] + j0 + e] = i_gbes[i_gbes_start[c] + e];

  // 9. c's blocks, renumbered. The parameter tables grow first to hold
  // them all: the kinds point into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0, n_sv_c = 0, n_ig_c = 0;
  for (int e = 0; e < n_be[c]; e++) {
    const int t = i_gbes[i_gbes_start[c] + e];
    n_iprm_c += gbes->n_iprm[t];
    n_sprm_c += gbes->n_sprm[t];
    n_rprm_c += gbes->n_rprm[t];
    n_sv_c += gbes->n_sv[t];
    n_ig_c += gbes->n_ig[t];
  }
  element_hold_dc_params(*this, n_iprm_c, n_sprm_c, n_rprm_c, n_sv_c, n_ig_c);
  const std::vector<element_kind_view> kinds = element_dc_kinds(*this, gbes);
  const element_prm_site at = {&st, &tbl_gmgce, model, i, "gels_gels", "gce", &entry};
  for (int e = 0; e < n_be[c]; e++) {
    const int t = i_gbes[i_gbes_start[c] + e];
    const int b = j0 + e;

    element_call_vars<false>(*this, gbes, t, i, c, e, b, "gels_gels", translate);
    n_be_ttlxvr += gbes->n_xvr[t];
    library_room(be_xvr, n_be_ttlxvr, "gels_gels: n_be_ttlxvr is too large!");
    for (int k = 0; k < gbes->n_xvr[t]; k++) {
      int w = 0;
      extract_3D_int(be_xvr, be_xvr_start, be_xvr_offs, c, e, k, w);
      set_3D_int(be_xvr, be_xvr_start, be_xvr_offs, i, b, k, map_xvr[static_cast<size_t>(w)]);
    }

    // Parameters: a fixed value of c is copied; one that follows c's
    // parameter f takes the statement's value for f (an entry parameter of
    // i or a literal), else the model's, else c's default of f.
    for (size_t q = 0; q < kinds.size(); q++)
      element_call_params(kinds[q], takes_model_value(q), gels_total_msgs[q], at, c, e, b, t);

    close_block(*this, gbes, i, b, t);
  }

  // 10. Every word must have been used.
  element_check_ticked(st, "gels_gels", "gce", entry.c_str());

  // 11. Variables and blocks taken over.
  ttlvr[i] += ttlvr[c] - n_vr[c];
  n_be[i] += n_be[c];
  check_library_capacity(500, n_be[i], "gels_gels: n_be[i_gels_1] is too large!",
                         "blocks in the entry");
}

// Step 6 of gels_gels: the outvars and bias entries of i that name the
// nested instance inst of entry c take c's bindings, their variables moved
// to i's numbering by translate and the other positions by the running
// totals.
void gels_class::take_nested_bindings(int i, int c, const std::string& inst,
                                      const std::function<int(int)>& translate) {
  for (int k = 0; k < n_ov[i]; k++) {
    if (ov_var[k] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst) continue;
    const std::string q = words_list_word(ov_var_name, ov_var_name_offs, k);
    int p = 0;
    find_word_2D_chr_1a(ov_name, ov_name_start, ov_name_offs, c, n_ov[c], q.c_str(), p,
                        "gels_gels: outvar name not found.");
    const int code = ov_flag[ov_start[c] + p];
    const int pv = ov[ov_start[c] + p];
    int& dst = ov[ov_start[i] + k];
    ov_flag[ov_start[i] + k] = code;
    switch (code) {
      case IGL_VR:
        dst = translate(pv);
        break;
      case IGL_GAUX:
        dst = pv + off_aux;
        break;
      case IGL_IPARMGBE:
        dst = pv + off_iprm;
        break;
      case IGL_RPARMGBE:
        dst = pv + off_rprm;
        break;
      default:
        // A postprocessor outvar keeps its own position in c: it chooses
        // which result the postprocessing computes.
        dst = pv;
        break;
    }
  }
  for (int k = 0; k < n_bias[i]; k++) {
    if (bias_var[k] != 0 || words_list_word(bias_inst_name, bias_inst_name_offs, k) != inst)
      continue;
    const std::string q = words_list_word(bias_var_name, bias_var_name_offs, k);
    int p = 0;
    find_word_2D_chr_1a(bias_name, bias_name_start, bias_name_offs, c, n_bias[c], q.c_str(), p,
                        "gels_gels: bias name not found.");
    const int code = bias_flag[bias_start[c] + p];
    bias_flag[bias_start[i] + k] = code;
    if (code == IGL_VR) bias[bias_start[i] + k] = translate(bias[bias_start[c] + p]);
  }
}

// ------------------------------------------------------------ "gbe_ac"

void gels_class::gels_gbe_ac(int i_gels, const char* chr, const int* offs, int n_words,
                             gbac_class* gbac) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The block number; the entry's 500 are checked, and the library's
  // tables make room, before the block's slots are written.
  const int a = element_new_instance<true>(*this, i, "gels_gbe_ac");

  // 2. - 5. Model and template.
  int model = -1;
  std::string type;
  const int t =
      element_model_and_type(st, tbl_gmgbe, "gmgbe", gbac->gbe_ac_names, gbac->gbe_ac_names_offs,
                             gbac->n, "gbac", "gels_gbe_ac", "gbe_ac", model, type);
  i_gbac[i_gbac_start[i] + a] = t;

  // 6. Variables.
  element_instance_vars<true>(*this, st, gbac, t, i, a, "gels_gbe_ac",
                              "gels_gbe_ac: gbac_vr_name not found.");

  // 7. - 8. Parameter totals, template defaults and model values; the
  // tables grow to hold the block's parameters first.
  element_hold_ac_params(*this, gbac->n_iprm[t], gbac->n_sprm[t], gbac->n_rprm[t]);
  const std::vector<element_kind_view> kinds = element_ac_kinds(*this, gbac);
  for (size_t q = 0; q < kinds.size(); q++) element_grow_total(kinds[q], t, gbe_ac_total_msgs[q]);
  const element_prm_site at = {&st, &tbl_gmgbe, model, i, "gels_gbe_ac", "gce", &entry};
  for (size_t q = 0; q < kinds.size(); q++)
    element_template_defaults(kinds[q], takes_model_value(q), at, a, t);

  // 9. Statement values; a literal "ac_parm_be" also links the block to the
  // DC block (0-based) whose operating point it uses.
  for (size_t q = 0; q < kinds.size(); q++) {
    const element_kind_view& v = kinds[q];
    for (int k = 0; k < v.t_count[t]; k++) {
      if (!element_statement_value(v, at, a, t, k)) continue;
      if (q != k_iprm || gbac->ac_parm_be[t] != 1 ||
          table_row_word(v.t_chars, v.t_start, v.t_offs, t, k) != "ac_parm_be")
        continue;
      const int dc_block = v.b_val.ival[v.b_start[i] + v.b_offs[i][a] + k];
      // -1 keeps the block unlinked; any other value must be a DC block of the entry.
      if (dc_block < -1 || dc_block >= n_be[i]) {
        std::cout << "gels_gbe_ac: ac_parm_be is out of range. Halting..." << '\n';
        std::cout << "   ac_parm_be=" << dc_block << " (DC blocks: " << n_be[i] << ")" << '\n';
        std::cout << "   gels name is " << entry << '\n';
        halt_run();
      }
      beac_acprm_be[i_gbac_start[i] + a] = dc_block;
    }
  }

  // 10. Every word must have been used (an AC block takes no instance name).
  element_check_ticked(st, "gels_gbe_ac", "gce", nullptr);

  // 11. Cell starts of the next block.
  close_ac_block(*this, gbac, i, a, t);
}

// ------------------------------------------------------------ "callgce" (AC)

void gels_class::gels_gels_ac(int i_gels, const char* chr, const int* offs, int n_words,
                              gbac_class* gbac) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. - 2. The called entry: an earlier one; both must allow AC.
  const int c =
      element_called_entry(chr, offs, n_words, gels_name, gels_name_offs, n_gels_name, i,
                           "gels_gels_ac: gels_name not found", "gels_gels_ac", "gce", "gels");
  st.ticked[1] = 1;
  const std::string callee = st.word(1);
  element_require_ac("gels_gels_ac", "gelements", allow_ac[i], entry, allow_ac[c], callee);
  // Its AC parameters bound to a derived parameter would silently get 0:
  // refused as on the DC side.
  element_refuse_derived("gels_gels_ac", "gels", callee, n_rprm_derived[c]);

  // 3. Model.
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    find_word_3(tbl_gmgce.name, tbl_gmgce.name_offs, tbl_gmgce.n, val.c_str(), model,
                "gels_gels_ac: model name not found (gmgce).");
    element_check_model_type("gels_gels_ac", "gels2",
                             words_list_word(tbl_gmgce.type, tbl_gmgce.type_offs, model), callee);
  }

  // 4. Variable map (the AC part has no xvars).
  const std::vector<int> map_vr =
      element_callee_var_map(*this, st, i, c, "gels_gels_ac: gels2 var name not found.",
                             "gels_gels_ac: aux var not found, check gce library");
  const int first_new = ttlvr[i];
  auto translate = [&](int v) {
    return v < n_vr[c] ? map_vr[static_cast<size_t>(v)] : v - n_vr[c] + first_new;
  };

  // 5. Name: the AC outvars of i that name this nested instance.
  std::string inst;
  if (st.find("name", eo_even, inst)) {
    for (int k = 0; k < n_ovac[i]; k++) {
      if (ov_var[k] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst) continue;
      const std::string q = words_list_word(ov_var_name, ov_var_name_offs, k);
      int p = 0;
      find_word_2D_chr_1a(ovac_name, ovac_name_start, ovac_name_offs, c, n_ovac[c], q.c_str(), p,
                          "gels_gels_ac: outvar name not found.");
      const int code = ovac_flag[ovac_start[c] + p];
      const int pv = ovac[ovac_start[c] + p];
      ovac_flag[ovac_start[i] + k] = code;
      ovac[ovac_start[i] + k] = code == IGL_VR_AC ? translate(pv) : pv;
    }
  }

  // 6. Template indices. The copies use no DC operating point until
  // "acparm_map:" says so.
  const int j0 = n_beac[i];
  i_gbac.hold(i_gbac_start[i] + j0 + n_beac[c]);
  beac_acprm_be.hold(i_gbac_start[i] + j0 + n_beac[c]);
  element_check_alloc("gels_gels_ac", "blocks", j0 + n_beac[c], n_beac_alloc[i]);
  for (int e = 0; e < n_beac[c]; e++) {
    i_gbac[i_gbac_start[i] + j0 + e] = i_gbac[i_gbac_start[c] + e];
    beac_acprm_be[i_gbac_start[i] + j0 + e] = -1;
  }

  // 7. c's AC blocks, renumbered, their parameters resolved as on the DC
  // side; the parameter tables grow to hold them all before the kinds point
  // into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0;
  for (int e = 0; e < n_beac[c]; e++) {
    const int t = i_gbac[i_gbac_start[c] + e];
    n_iprm_c += gbac->n_iprm[t];
    n_sprm_c += gbac->n_sprm[t];
    n_rprm_c += gbac->n_rprm[t];
  }
  element_hold_ac_params(*this, n_iprm_c, n_sprm_c, n_rprm_c);
  const std::vector<element_kind_view> kinds = element_ac_kinds(*this, gbac);
  const element_prm_site at = {&st, &tbl_gmgce, model, i, "gels_gels_ac", "gce", &entry};
  for (int e = 0; e < n_beac[c]; e++) {
    const int t = i_gbac[i_gbac_start[c] + e];
    const int a = j0 + e;

    element_call_vars<true>(*this, gbac, t, i, c, e, a, "gels_gels_ac", translate);

    for (size_t q = 0; q < kinds.size(); q++)
      element_call_params(kinds[q], takes_model_value(q), gels_ac_total_msgs[q], at, c, e, a, t);

    close_ac_block(*this, gbac, i, a, t);
  }

  // 8. Every word must have been used.
  element_check_ticked(st, "gels_gels_ac", "gce", entry.c_str());

  // 9. Variables and blocks taken over.
  ttlvr[i] += ttlvr[c] - n_vr[c];
  n_beac[i] += n_beac[c];
  check_library_capacity(500, n_beac[i], "gels_gels_ac: n_beac[i_gels_1] is too large!",
                         "AC blocks in the entry");
}
