// Flattening of the bodies of an xce entry: every "xbe" ("xbe_ac") statement
// adds one x (AC x) template instance, every "callxce" statement a renamed
// copy of the instances of an earlier, already flat entry. Outvars and bias
// variables that name an instance are bound to it on the way.
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"
#include "element_record.h"
#include "element_traits.h"
#include "xels_class.h"

namespace {

// Main variables of a nested entry that the variable map of one "callxce"
// statement takes.
const int XELS_NESTED_VR = 200;

const char* const xbe_total_msgs[] = {
    "xels_xbe: n_be_ttliprm too large", "xels_xbe: n_be_ttlsprm too large",
    "xels_xbe: n_be_ttlrprm too large", "xels_xbe: n_be_ttlig too large"};
const char* const xels_total_msgs[] = {
    "xels_xels: n_be_ttliprm is too large!", "xels_xels: n_be_ttlsprm is too large!",
    "xels_xels: n_be_ttlrprm is too large!", "xels_xels: n_be_ttlig is too large!"};
const char* const xbe_ac_total_msgs[] = {"xels_xbe_ac: n_beac_ttliprm too large",
                                         "xels_xbe_ac: n_beac_ttlsprm too large",
                                         "xels_xbe_ac: n_beac_ttlrprm too large"};
const char* const xels_ac_total_msgs[] = {"xels_xels_ac: n_beac_ttliprm is too large!",
                                          "xels_xels_ac: n_beac_ttlsprm is too large!",
                                          "xels_xels_ac: n_beac_ttlrprm is too large!"};

// Closes DC instance j (template t) of entry i in every offset row.
void close_instance(xels_class& x, const xbes_class* xbes, int i, int j, int t) {
  element_close_rows({{x.be_iprm_offs, xbes->n_iprm[t]},
                      {x.be_sprm_offs, xbes->n_sprm[t]},
                      {x.be_rprm_offs, xbes->n_rprm[t]},
                      {x.be_ig_offs, xbes->n_ig[t]},
                      {x.be_vr_offs, xbes->n_vr[t]},
                      {x.be_gvr_offs, xbes->n_gvr[t]}},
                     i, j);
}

// Closes AC instance j (template t) of entry i in every offset row.
void close_ac_instance(xels_class& x, const xbac_class* xbac, int i, int j, int t) {
  element_close_rows({{x.beac_iprm_offs, xbac->n_iprm[t]},
                      {x.beac_sprm_offs, xbac->n_sprm[t]},
                      {x.beac_rprm_offs, xbac->n_rprm[t]},
                      {x.beac_vr_offs, xbac->n_vr[t]}},
                     i, j);
}

// No xce parameter takes a model's value: the library has no model
// statements.
const bool NO_MODEL = false;

}  // namespace

// ------------------------------------------------------------ "xbe"

void xels_class::xels_xbe(int i_xels, const char* chr, const int* offs, int n_words,
                          xbes_class* xbes) {
  const int i = i_xels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The instance number; the entry's 500 are checked, and the template
  // indices make room, before the template index is stored.
  const int j = element_new_instance<false>(*this, i, "xels_xbe");

  // 2. Template.
  int idx = 0;
  find_word_3(chr, offs, n_words, "type", idx, "xels_xbe: type not found. Halting..");
  const std::string type = st.value(idx);
  int t = 0;
  find_word_3(xbes->xbe_names, xbes->xbe_names_offs, xbes->n, type.c_str(), t,
              "xels_xbe: xbes_name not found");
  i_xbes[i_xbes_start[i] + j] = t;

  // 3. Outvars naming this instance take one of its integer or real
  // parameters, counted over all earlier instances of the entry.
  std::string inst;
  if (st.find("name", eo_all, inst)) {
    for (int p = 0; p < n_ov[i]; p++) {
      if (ov_xvar[p] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, p) != inst) continue;
      const std::string kind = words_list_word(ov_var_name, ov_var_name_offs, p);
      const int slot = ov_start[i] + p;
      int q = table_row_find(xbes->iprm_names, xbes->iprm_names_start, xbes->iprm_names_offs, t,
                             xbes->n_iprm[t], kind);
      if (q >= 0) {
        ov[slot] = q + off_iprm;
        ov_flag[slot] = IGL_IPARMXBE;
        continue;
      }
      q = table_row_find(xbes->rprm_names, xbes->rprm_names_start, xbes->rprm_names_offs, t,
                         xbes->n_rprm[t], kind);
      if (q < 0) {
        std::cout << "xels_xbe: expecting <" << kind << "> to be in" << '\n';
        std::cout << "  the rprm list, but did not find it. Halting..." << '\n';
        halt_run();
      }
      ov[slot] = q + off_rprm;
      ov_flag[slot] = IGL_RPARMXBE;
    }
  }

  // 4. Running counters.
  off_aux += xbes->n_aux[t];
  off_iprm += xbes->n_iprm[t];
  off_sprm += xbes->n_sprm[t];
  off_rprm += xbes->n_rprm[t];

  // 5. Variables: main or auxiliary variables of the entry.
  element_instance_vars<false>(*this, st, xbes, t, i, j, "xels_xbe",
                               "xels_xbe: xbes_var_name not found.");

  // 6. General variables of the entry.
  n_be_ttlgvr += xbes->n_gvr[t];
  library_room(be_gvr, n_be_ttlgvr, "xels_xbe: n_be_ttlgvr is too large!");
  for (int k = 0; k < xbes->n_gvr[t]; k++) {
    const std::string w =
        st.need(table_row_word(xbes->gvr_names, xbes->gvr_names_start, xbes->gvr_names_offs, t, k),
                eo_odd, "xels_xbe: xbes_gvr_name not found.");
    int g = 0;
    find_word_2D_chr_1a(gvr_name, gvr_name_start, gvr_name_offs, i, n_gvr[i], w.c_str(), g,
                        "xels_xbe: xels_gvr_name not found.");
    set_3D_int(be_gvr, be_gvr_start, be_gvr_offs, i, j, k, g);
  }

  // 7. - 9. Parameters: totals first, then defaults, maps and literals. The
  // tables grow to hold the instance's parameters before the kinds point
  // into them.
  element_hold_dc_params(*this, xbes->n_iprm[t], xbes->n_sprm[t], xbes->n_rprm[t], 0,
                         xbes->n_ig[t]);
  const std::vector<element_kind_view> kinds = element_dc_kinds(*this, xbes);
  const element_prm_site at = {&st, nullptr, -1, i, "xels_xbe", "xce", &entry};
  for (size_t q = 0; q < kinds.size(); q++) element_grow_total(kinds[q], t, xbe_total_msgs[q]);
  for (const element_kind_view& v : kinds) element_instance_params(v, NO_MODEL, at, j, t);

  // 10. Every word must have been used.
  element_check_ticked(st, "xels_xbe", "xce", nullptr);

  // 11. Offset rows.
  close_instance(*this, xbes, i, j, t);
}

// ------------------------------------------------------------ "callxce", DC

void xels_class::xels_xels(int i_xels, const char* chr, const int* offs, int n_words,
                           xbes_class* xbes) {
  const int i = i_xels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The nested entry: an earlier one without derived parameters.
  const int c = element_called_entry(chr, offs, n_words, xels_name, xels_name_offs, n_xels_name, i,
                                     "xels_xels: xels_name not found", "xels_xels", "xce", "xels");
  st.ticked[1] = 1;
  const std::string c_name = st.word(1);
  element_refuse_derived("xels_xels", "xels", c_name, n_rprm_derived[c]);

  // 2. Variable map: c's main variables -> main or auxiliary variables here.
  check_library_capacity(XELS_NESTED_VR, n_vr[c], "xels_xels: n_vr of xels2 is too large!",
                         "variables of the called entry");
  const std::vector<int> vmap =
      element_callee_var_map(*this, st, i, c, "xels_xels: xels2 var name not found.",
                             "xels_xels: aux var not found, check xce library");

  // 3. General-variable map.
  std::vector<int> gmap(static_cast<size_t>(n_gvr[c]));
  for (int m = 0; m < n_gvr[c]; m++) {
    const std::string w = st.need(table_row_word(gvr_name, gvr_name_start, gvr_name_offs, c, m),
                                  eo_even, "xels_xels: xels2 gvr name not found.");
    find_word_2D_chr_1a(gvr_name, gvr_name_start, gvr_name_offs, i, n_gvr[i], w.c_str(),
                        gmap[static_cast<size_t>(m)], "xels_xels: gvr name not found.");
  }

  // 4. The number c's variable v receives here; c's own and inherited
  // auxiliary variables become new variables after all numbered so far.
  const int first_new = ttlvr_old[i];
  auto var_of = [&](int v) {
    return v < n_vr[c] ? vmap[static_cast<size_t>(v)] : v - n_vr[c] + first_new;
  };
  // A binding of c moved to this entry (offsets before c's instances).
  auto moved = [&](int code, int v) {
    if (code == IGL_XVR) return var_of(v);
    if (code == IGL_IPARMXBE) return v + off_iprm;
    if (code == IGL_RPARMXBE) return v + off_rprm;
    return v;
  };

  // 5. Outvars and bias variables naming this nested instance.
  std::string inst;
  if (st.find("name", eo_even, inst)) {
    for (int p = 0; p < n_ov[i]; p++) {
      if (ov_xvar[p] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, p) != inst) continue;
      const std::string kind = words_list_word(ov_var_name, ov_var_name_offs, p);
      int q = 0;
      find_word_2D_chr_1a(ov_name, ov_name_start, ov_name_offs, c, n_ov[c], kind.c_str(), q,
                          "xels_xels: outvar name not found.");
      const int code = ov_flag[ov_start[c] + q];
      ov_flag[ov_start[i] + p] = code;
      ov[ov_start[i] + p] = moved(code, ov[ov_start[c] + q]);
    }
    for (int p = 0; p < n_bias[i]; p++) {
      if (bias_xvar[p] != 0 || words_list_word(bias_inst_name, bias_inst_name_offs, p) != inst)
        continue;
      const std::string kind = words_list_word(bias_var_name, bias_var_name_offs, p);
      int q = 0;
      find_word_2D_chr_1a(bias_name, bias_name_start, bias_name_offs, c, n_bias[c], kind.c_str(), q,
                          "xels_xels: bias name not found.");
      const int code = bias_flag[bias_start[c] + q];
      bias_flag[bias_start[i] + p] = code;
      bias[bias_start[i] + p] = moved(code, bias[bias_start[c] + q]);
    }
  }

  // 6. Running counters.
  off_aux += be_naux[c];
  off_iprm += be_niprm[c];
  off_sprm += be_nsprm[c];
  off_rprm += be_nrprm[c];

  // 7. c's instances, renamed; the instance limits are checked before any
  // of them is stored.
  const int j0 = n_be[i];
  check_library_capacity(500, j0 + n_be[c], "xels_xels: n_be[i_xels_1] is too large!",
                         "instances in the entry");
  i_xbes.hold(i_xbes_start[i] + j0 + n_be[c]);
  element_check_alloc("xels_xels", "instances", j0 + n_be[c], n_be_alloc[i]);

  // The parameter tables grow to hold all the copies before the kinds
  // point into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0, n_ig_c = 0;
  for (int b = 0; b < n_be[c]; b++) {
    const int t = i_xbes[i_xbes_start[c] + b];
    n_iprm_c += xbes->n_iprm[t];
    n_sprm_c += xbes->n_sprm[t];
    n_rprm_c += xbes->n_rprm[t];
    n_ig_c += xbes->n_ig[t];
  }
  element_hold_dc_params(*this, n_iprm_c, n_sprm_c, n_rprm_c, 0, n_ig_c);
  const std::vector<element_kind_view> kinds = element_dc_kinds(*this, xbes);
  const element_prm_site at = {&st, nullptr, -1, i, "xels_xels", "xce", &entry};

  for (int b = 0; b < n_be[c]; b++) {
    const int t = i_xbes[i_xbes_start[c] + b];
    const int j = j0 + b;
    i_xbes[i_xbes_start[i] + j] = t;

    element_call_vars<false>(*this, xbes, t, i, c, b, j, "xels_xels", var_of);

    n_be_ttlgvr += xbes->n_gvr[t];
    library_room(be_gvr, n_be_ttlgvr, "xels_xels: n_be_ttlgvr is too large!");
    for (int k = 0; k < xbes->n_gvr[t]; k++) {
      int g = 0;
      extract_3D_int(be_gvr, be_gvr_start, be_gvr_offs, c, b, k, g);
      set_3D_int(be_gvr, be_gvr_start, be_gvr_offs, i, j, k, gmap[static_cast<size_t>(g)]);
    }

    for (size_t q = 0; q < kinds.size(); q++)
      element_call_params(kinds[q], NO_MODEL, xels_total_msgs[q], at, c, b, j, t);

    close_instance(*this, xbes, i, j, t);
  }

  // 8. Every word must have been used.
  element_check_ticked(st, "xels_xels", "xce", entry.c_str());

  // 9. Variables and instance count.
  ttlvr_old[i] += ttlvr_old[c] - n_vr[c];
  n_be[i] += n_be[c];
}

// ------------------------------------------------------------ "xbe_ac"

void xels_class::xels_xbe_ac(int i_xels, const char* chr, const int* offs, int n_words,
                             xbac_class* xbac) {
  const int i = i_xels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The instance number: the entry's 500 checked, the instance tables grown.
  const int j = element_new_instance<true>(*this, i, "xels_xbe_ac");

  // 2. Template.
  int idx = 0;
  find_word_3(chr, offs, n_words, "type", idx, "xels_xbe_ac: type not found. Halting..");
  const std::string type = st.value(idx);
  int t = 0;
  find_word_3(xbac->xbe_ac_names, xbac->xbe_ac_names_offs, xbac->n, type.c_str(), t,
              "xels_xbe_ac: xbac_name not found");
  i_xbac[i_xbac_start[i] + j] = t;

  // 3. Main variables of the template.
  element_instance_vars<true>(*this, st, xbac, t, i, j, "xels_xbe_ac",
                              "xels_xbe_ac: xbac_vr_name not found.");

  // 4. Parameters; the tables grow to hold them first.
  element_hold_ac_params(*this, xbac->n_iprm[t], xbac->n_sprm[t], xbac->n_rprm[t]);
  const std::vector<element_kind_view> kinds = element_ac_kinds(*this, xbac);
  const element_prm_site at = {&st, nullptr, -1, i, "xels_xbe_ac", "xce", &entry};
  for (size_t q = 0; q < kinds.size(); q++) element_grow_total(kinds[q], t, xbe_ac_total_msgs[q]);
  for (const element_kind_view& v : kinds) element_instance_params(v, NO_MODEL, at, j, t);

  // 5. Every word must have been used (an AC instance takes no name and no
  // general variables).
  element_check_ticked(st, "xels_xbe_ac", "xce", nullptr);

  // 6. Offset rows.
  close_ac_instance(*this, xbac, i, j, t);
}

// ------------------------------------------------------------ "callxce", AC

void xels_class::xels_xels_ac(int i_xels, const char* chr, const int* offs, int n_words,
                              xbac_class* xbac) {
  const int i = i_xels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The nested entry; both entries must allow AC. A nested entry with
  // derived parameters is refused as in the DC part: its parameters that
  // follow a derived one would silently take the stored 0.
  const int c =
      element_called_entry(chr, offs, n_words, xels_name, xels_name_offs, n_xels_name, i,
                           "xels_xels_ac: xels_name not found", "xels_xels_ac", "xce", "xels");
  st.ticked[1] = 1;
  const std::string c_name = st.word(1);
  element_require_ac("xels_xels_ac", "xelements", allow_ac[i], entry, allow_ac[c], c_name);
  element_refuse_derived("xels_xels_ac", "xels", c_name, n_rprm_derived[c]);

  // 2. Variable map and numbering, after every variable numbered so far
  // (those of the DC part's nested entries included).
  check_library_capacity(XELS_NESTED_VR, n_vr[c], "xels_xels_ac: n_vr of xels2 is too large!",
                         "variables of the called entry");
  const std::vector<int> vmap =
      element_callee_var_map(*this, st, i, c, "xels_xels_ac: xels2 var name not found.",
                             "xels_xels_ac: aux var not found, check xce library");
  const int first_new = ttlvr_old[i];
  auto var_of = [&](int v) {
    return v < n_vr[c] ? vmap[static_cast<size_t>(v)] : v - n_vr[c] + first_new;
  };

  // 3. AC outvars naming this nested instance.
  std::string inst;
  if (st.find("name", eo_even, inst)) {
    for (int p = 0; p < n_ovac[i]; p++) {
      if (ov_xvar[p] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, p) != inst) continue;
      const std::string kind = words_list_word(ov_var_name, ov_var_name_offs, p);
      int q = 0;
      find_word_2D_chr_1a(ovac_name, ovac_name_start, ovac_name_offs, c, n_ovac[c], kind.c_str(), q,
                          "xels_xels_ac: outvar name not found.");
      const int code = ovac_flag[ovac_start[c] + q];
      const int v = ovac[ovac_start[c] + q];
      ovac_flag[ovac_start[i] + p] = code;
      ovac[ovac_start[i] + p] = code == IGL_XVR_AC ? var_of(v) : v;
    }
  }

  // 4. c's AC instances, renamed; the limits are checked before any store.
  const int j0 = n_beac[i];
  check_library_capacity(500, j0 + n_beac[c], "xels_xels_ac: n_beac[i_xels_1] is too large!",
                         "AC instances in the entry");
  i_xbac.hold(i_xbac_start[i] + j0 + n_beac[c]);
  beac_acprm_be.hold(i_xbac_start[i] + j0 + n_beac[c]);
  element_check_alloc("xels_xels_ac", "instances", j0 + n_beac[c], n_beac_alloc[i]);

  // The parameter tables grow to hold all the copies before the kinds
  // point into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0;
  for (int b = 0; b < n_beac[c]; b++) {
    const int t = i_xbac[i_xbac_start[c] + b];
    n_iprm_c += xbac->n_iprm[t];
    n_sprm_c += xbac->n_sprm[t];
    n_rprm_c += xbac->n_rprm[t];
  }
  element_hold_ac_params(*this, n_iprm_c, n_sprm_c, n_rprm_c);
  const std::vector<element_kind_view> kinds = element_ac_kinds(*this, xbac);
  const element_prm_site at = {&st, nullptr, -1, i, "xels_xels_ac", "xce", &entry};

  for (int b = 0; b < n_beac[c]; b++) {
    const int t = i_xbac[i_xbac_start[c] + b];
    const int j = j0 + b;
    i_xbac[i_xbac_start[i] + j] = t;
    beac_acprm_be[i_xbac_start[i] + j] = -1;

    element_call_vars<true>(*this, xbac, t, i, c, b, j, "xels_xels_ac", var_of);

    for (size_t q = 0; q < kinds.size(); q++)
      element_call_params(kinds[q], NO_MODEL, xels_ac_total_msgs[q], at, c, b, j, t);

    close_ac_instance(*this, xbac, i, j, t);
  }

  // 5. Every word must have been used.
  element_check_ticked(st, "xels_xels_ac", "xce", entry.c_str());

  // 6. Variables and instance count.
  ttlvr_old[i] += ttlvr_old[c] - n_vr[c];
  n_beac[i] += n_beac[c];
}
