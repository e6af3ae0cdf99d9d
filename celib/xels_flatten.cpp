// Flattening of the bodies of an xce entry: every "xbe" ("xbe_ac") statement
// adds one x (AC x) template instance, every "callxce" statement a renamed
// copy of the instances of an earlier, already flat entry. Outvars and bias
// variables that name an instance are bound to it on the way.
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "library_reader.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"
#include "xels_class.h"

namespace {

const int XELS_WORD = 128;  // longest word, with room to spare
// Main variables of a nested entry that the variable map of one "callxce"
// statement takes.
const int XELS_NESTED_VR = 200;

enum prm_kind { k_int, k_str, k_real };

// A word table and the row counts of its rows (template or entry names).
struct names_ref {
  const char* chars;
  const int* start;
  int* const* offs;
  const int* count;
};

// Values of one parameter kind held flat (template or entry defaults, or an
// instance table); only the array of the kind is set.
struct values_ref {
  const int* ival;
  char* const* sval;
  const double* dval;
};

// One parameter table of the instances: values, map, ragged layout and the
// library-wide total that guards it.
struct prm_table {
  prm_kind kind;
  int* ival;
  char** sval;
  double* dval;
  int* map;
  const int* start;
  int* const* offs;
  int* total;
  int max;
};

// One parameter kind as a flattening routine sees it.
struct prm_kind_use {
  prm_table tbl;
  names_ref t_names;   // the template's parameter names of the kind
  const int* t_first;  // per template: first default in t_vals
  values_ref t_vals;   // template defaults
  names_ref e_names;   // the entries' parameter names of the kind
  const int* e_first;  // per entry: first default in e_vals
  values_ref e_vals;   // entry defaults
  const char* total_msg;
};

void put_value(const prm_table& d, int slot, const values_ref& src, int src_slot) {
  switch (d.kind) {
    case k_int:
      d.ival[slot] = src.ival[src_slot];
      break;
    case k_str:
      strcpy_chk(d.sval[slot], src.sval[src_slot], LIBRARY_SPRM_SLOT);
      break;
    case k_real:
      d.dval[slot] = src.dval[src_slot];
      break;
  }
}

// A literal written on the statement.
void put_text(const prm_table& d, int slot, const std::string& w, const char* routine,
              const std::string& entry) {
  switch (d.kind) {
    case k_int:
      d.ival[slot] = chr_to_int(w.c_str());
      break;
    case k_str:
      element_check_sprm_value(routine, w, "xce", entry);
      strcpy_chk(d.sval[slot], w.c_str(), LIBRARY_SPRM_SLOT);
      break;
    case k_real:
      d.dval[slot] = chr_to_double(w.c_str());
      break;
  }
}

values_ref instance_values(const prm_table& d) {
  return {d.ival, d.sval, d.dval};
}

std::string row_word(const names_ref& r, int row, int j) {
  return table_row_word(r.chars, r.start, r.offs, row, j);
}

int row_find(const names_ref& r, int row, const std::string& w) {
  return table_row_find(r.chars, r.start, r.offs, row, r.count[row], w);
}

// Template instance: defaults of template t, then per parameter named at an
// odd position either an entry parameter of the same kind (map) or a literal.
void template_params(prm_kind_use& u, ticked_stmt& st, int i, int j, int t, const char* routine,
                     const std::string& entry) {
  const prm_table& d = u.tbl;
  for (int k = 0; k < u.t_names.count[t]; k++) {
    const int slot = d.start[i] + d.offs[i][j] + k;
    put_value(d, slot, u.t_vals, u.t_first[t] + k);
    d.map[slot] = -1;
    std::string w;
    if (!st.find(row_word(u.t_names, t, k), eo_odd, w)) continue;
    const int p = row_find(u.e_names, i, w);
    if (p >= 0)
      d.map[slot] = p;
    else
      put_text(d, slot, w, routine, entry);
  }
}

// Nested instance b of entry c copied to instance j of entry i: a value of
// its own is copied; one that follows c's parameter q takes what the
// statement gives for q (an entry parameter or a literal), else q's default.
void nested_params(prm_kind_use& u, ticked_stmt& st, int i, int j, int c, int b, int count,
                   const char* routine, const std::string& entry) {
  const prm_table& d = u.tbl;
  for (int k = 0; k < count; k++) {
    const int src = d.start[c] + d.offs[c][b] + k;
    const int dst = d.start[i] + d.offs[i][j] + k;
    const int q = d.map[src];
    d.map[dst] = -1;
    put_value(d, dst, instance_values(d), src);
    if (q < 0) continue;
    std::string w;
    if (st.find(row_word(u.e_names, c, q), eo_even, w)) {
      const int p = row_find(u.e_names, i, w);
      if (p >= 0)
        d.map[dst] = p;
      else
        put_text(d, dst, w, routine, entry);
    } else {
      put_value(d, dst, u.e_vals, u.e_first[c] + q);
    }
  }
}

void halt_more_than_counted(const char* routine) {
  std::cout << routine << ": more instances than counted in the first pass. Halting..." << '\n';
  halt_run();
}

}  // namespace

// ------------------------------------------------------------ "xbe"

void xels_class::xels_xbe(int i_xels, const char* chr, const int* offs, int n_words,
                          xbes_class* xbes) {
  const int i = i_xels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The instance number; the 300-instance table is checked before the
  // template index is stored in it.
  const int j = n_be[i];
  n_be[i]++;
  compare_int_1(500, n_be[i], "xels_xbe: n_be[i_xels] is too large! Halting..");
  compare_int_1(300, i_xbes_start[i] + n_be[i], "xels_class: n_be_ttl is too large.");
  if (n_be[i] > n_be_alloc[i]) halt_more_than_counted("xels_xbe");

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
  n_be_ttlvr += xbes->n_vr[t];
  compare_int_1(500, n_be_ttlvr, "xels_xbe: n_be_ttlvr is too large!");
  for (int k = 0; k < xbes->n_vr[t]; k++) {
    const std::string w =
        st.need(table_row_word(xbes->vr_names, xbes->vr_names_start, xbes->vr_names_offs, t, k),
                eo_odd, "xels_xbe: xbes_var_name not found.");
    const int v = var_number(i, w, "xels_xbe: aux var not found.");
    vr_used[v] = 1;
    set_3D_int(be_vr, be_vr_start, be_vr_offs, i, j, k, v);
  }

  // 6. General variables of the entry.
  n_be_ttlgvr += xbes->n_gvr[t];
  compare_int_1(500, n_be_ttlgvr, "xels_xbe: n_be_ttlgvr is too large!");
  for (int k = 0; k < xbes->n_gvr[t]; k++) {
    const std::string w =
        st.need(table_row_word(xbes->gvr_names, xbes->gvr_names_start, xbes->gvr_names_offs, t, k),
                eo_odd, "xels_xbe: xbes_gvr_name not found.");
    int g = 0;
    find_word_2D_chr_1a(gvr_name, gvr_name_start, gvr_name_offs, i, n_gvr[i], w.c_str(), g,
                        "xels_xbe: xels_gvr_name not found.");
    set_3D_int(be_gvr, be_gvr_start, be_gvr_offs, i, j, k, g);
  }

  // 7. - 9. Parameters: totals first, then defaults, maps and literals.
  prm_kind_use uses[] = {
      {{k_int, be_iprm, nullptr, nullptr, be_iprm_map, be_iprm_start, be_iprm_offs, &n_be_ttliprm,
        500},
       {xbes->iprm_names, xbes->iprm_names_start, xbes->iprm_names_offs, xbes->n_iprm},
       xbes->iprm_val_start,
       {xbes->iprm_val, nullptr, nullptr},
       {iprm_name, iprm_name_start, iprm_name_offs, n_iprm},
       iprm_val_start,
       {iprm_val, nullptr, nullptr},
       "xels_xbe: n_be_ttliprm too large"},
      {{k_str, nullptr, be_sprm, nullptr, be_sprm_map, be_sprm_start, be_sprm_offs, &n_be_ttlsprm,
        200},
       {xbes->sprm_names, xbes->sprm_names_start, xbes->sprm_names_offs, xbes->n_sprm},
       xbes->sprm_val_start,
       {nullptr, xbes->sprm_val, nullptr},
       {sprm_name, sprm_name_start, sprm_name_offs, n_sprm},
       sprm_val_start,
       {nullptr, sprm_val, nullptr},
       "xels_xbe: n_be_ttlsprm too large"},
      {{k_real, nullptr, nullptr, be_rprm, be_rprm_map, be_rprm_start, be_rprm_offs, &n_be_ttlrprm,
        2000},
       {xbes->rprm_names, xbes->rprm_names_start, xbes->rprm_names_offs, xbes->n_rprm},
       xbes->rprm_val_start,
       {nullptr, nullptr, xbes->rprm_val},
       {rprm_name, rprm_name_start, rprm_name_offs, n_rprm},
       rprm_val_start,
       {nullptr, nullptr, rprm_val},
       "xels_xbe: n_be_ttlrprm too large"},
      {{k_real, nullptr, nullptr, be_ig, be_ig_map, be_ig_start, be_ig_offs, &n_be_ttlig, 500},
       {xbes->ig_names, xbes->ig_names_start, xbes->ig_names_offs, xbes->n_ig},
       xbes->ig_val_start,
       {nullptr, nullptr, xbes->ig_val},
       {ig_name, ig_name_start, ig_name_offs, n_ig},
       ig_val_start,
       {nullptr, nullptr, ig_val},
       "xels_xbe: n_be_ttlig too large"}};
  for (prm_kind_use& u : uses) {
    *u.tbl.total += u.t_names.count[t];
    compare_int_1(u.tbl.max, *u.tbl.total, u.total_msg);
  }
  for (prm_kind_use& u : uses) template_params(u, st, i, j, t, "xels_xbe", entry);

  // 10. Every word must have been used.
  const int unused = st.first_unticked();
  if (unused >= 0) element_halt_unticked("xels_xbe", st.word(unused), "xce", nullptr);

  // 11. Offset rows.
  be_iprm_offs[i][j + 1] = be_iprm_offs[i][j] + xbes->n_iprm[t];
  be_sprm_offs[i][j + 1] = be_sprm_offs[i][j] + xbes->n_sprm[t];
  be_rprm_offs[i][j + 1] = be_rprm_offs[i][j] + xbes->n_rprm[t];
  be_ig_offs[i][j + 1] = be_ig_offs[i][j] + xbes->n_ig[t];
  be_vr_offs[i][j + 1] = be_vr_offs[i][j] + xbes->n_vr[t];
  be_gvr_offs[i][j + 1] = be_gvr_offs[i][j] + xbes->n_gvr[t];
}

// ------------------------------------------------------------ "callxce", DC

void xels_class::xels_xels(int i_xels, const char* chr, const int* offs, int n_words,
                           xbes_class* xbes) {
  const int i = i_xels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The nested entry: an earlier one without derived parameters.
  char c_name[XELS_WORD];
  int len = 0;
  pick_word_1(chr, offs, n_words, 1, c_name, len);
  st.ticked[1] = 1;
  const int c = find_entry(c_name, "xels_xels: xels_name not found");
  // Its tables are only half built while its own body is read.
  if (c == i) element_halt_self_call("xels_xels", "xce", "xels", entry);
  if (n_rprm_derived[c] > 0) {
    std::cout << "xels_xels: xels2 cannot have derived rparms." << '\n';
    std::cout << "  xels2_name=" << c_name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  // 2. Variable map: c's main variables -> main or auxiliary variables here.
  compare_int_1(XELS_NESTED_VR, n_vr[c], "xels_xels: n_vr of xels2 is too large!");
  int vmap[XELS_NESTED_VR];
  for (int m = 0; m < n_vr[c]; m++) {
    const std::string w = st.need(table_row_word(vr_name, vr_name_start, vr_name_offs, c, m),
                                  eo_even, "xels_xels: xels2 var name not found.");
    vmap[m] = var_number(i, w, "xels_xels: aux var not found, check xce library");
  }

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
  auto var_of = [&](int v) { return v < n_vr[c] ? vmap[v] : v - n_vr[c] + first_new; };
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
  compare_int_1(500, j0 + n_be[c], "xels_xels: n_be[i_xels_1] is too large!");
  compare_int_1(300, i_xbes_start[i] + j0 + n_be[c], "xels_class: n_be_ttl is too large.");
  if (j0 + n_be[c] > n_be_alloc[i]) halt_more_than_counted("xels_xels");

  prm_kind_use uses[] = {
      {{k_int, be_iprm, nullptr, nullptr, be_iprm_map, be_iprm_start, be_iprm_offs, &n_be_ttliprm,
        500},
       {},
       nullptr,
       {},
       {iprm_name, iprm_name_start, iprm_name_offs, n_iprm},
       iprm_val_start,
       {iprm_val, nullptr, nullptr},
       "xels_xels: n_be_ttliprm is too large!"},
      {{k_str, nullptr, be_sprm, nullptr, be_sprm_map, be_sprm_start, be_sprm_offs, &n_be_ttlsprm,
        200},
       {},
       nullptr,
       {},
       {sprm_name, sprm_name_start, sprm_name_offs, n_sprm},
       sprm_val_start,
       {nullptr, sprm_val, nullptr},
       "xels_xels: n_be_ttlsprm is too large!"},
      {{k_real, nullptr, nullptr, be_rprm, be_rprm_map, be_rprm_start, be_rprm_offs, &n_be_ttlrprm,
        2000},
       {},
       nullptr,
       {},
       {rprm_name, rprm_name_start, rprm_name_offs, n_rprm},
       rprm_val_start,
       {nullptr, nullptr, rprm_val},
       "xels_xels: n_be_ttlrprm is too large!"},
      {{k_real, nullptr, nullptr, be_ig, be_ig_map, be_ig_start, be_ig_offs, &n_be_ttlig, 500},
       {},
       nullptr,
       {},
       {ig_name, ig_name_start, ig_name_offs, n_ig},
       ig_val_start,
       {nullptr, nullptr, ig_val},
       "xels_xels: n_be_ttlig is too large!"}};

  for (int b = 0; b < n_be[c]; b++) {
    const int t = i_xbes[i_xbes_start[c] + b];
    const int j = j0 + b;
    i_xbes[i_xbes_start[i] + j] = t;

    n_be_ttlvr += xbes->n_vr[t];
    compare_int_1(500, n_be_ttlvr, "xels_xels: n_be_ttlvr is too large!");
    for (int k = 0; k < xbes->n_vr[t]; k++) {
      int v = 0;
      extract_3D_int(be_vr, be_vr_start, be_vr_offs, c, b, k, v);
      const int nv = var_of(v);
      if (v < n_vr[c]) vr_used[nv] = 1;
      set_3D_int(be_vr, be_vr_start, be_vr_offs, i, j, k, nv);
    }

    n_be_ttlgvr += xbes->n_gvr[t];
    compare_int_1(500, n_be_ttlgvr, "xels_xels: n_be_ttlgvr is too large!");
    for (int k = 0; k < xbes->n_gvr[t]; k++) {
      int g = 0;
      extract_3D_int(be_gvr, be_gvr_start, be_gvr_offs, c, b, k, g);
      set_3D_int(be_gvr, be_gvr_start, be_gvr_offs, i, j, k, gmap[static_cast<size_t>(g)]);
    }

    const int counts[] = {xbes->n_iprm[t], xbes->n_sprm[t], xbes->n_rprm[t], xbes->n_ig[t]};
    for (int q = 0; q < 4; q++) {
      *uses[q].tbl.total += counts[q];
      compare_int_1(uses[q].tbl.max, *uses[q].tbl.total, uses[q].total_msg);
      nested_params(uses[q], st, i, j, c, b, counts[q], "xels_xels", entry);
    }

    be_iprm_offs[i][j + 1] = be_iprm_offs[i][j] + xbes->n_iprm[t];
    be_sprm_offs[i][j + 1] = be_sprm_offs[i][j] + xbes->n_sprm[t];
    be_rprm_offs[i][j + 1] = be_rprm_offs[i][j] + xbes->n_rprm[t];
    be_ig_offs[i][j + 1] = be_ig_offs[i][j] + xbes->n_ig[t];
    be_vr_offs[i][j + 1] = be_vr_offs[i][j] + xbes->n_vr[t];
    be_gvr_offs[i][j + 1] = be_gvr_offs[i][j] + xbes->n_gvr[t];
  }

  // 8. Every word must have been used.
  const int unused = st.first_unticked();
  if (unused >= 0) element_halt_unticked("xels_xels", st.word(unused), "xce", entry.c_str());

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

  // 1. The instance number, checked against both instance tables first.
  const int j = n_beac[i];
  n_beac[i]++;
  compare_int_1(500, n_beac[i], "xels_xbe_ac: n_beac[i_xels] is too large! Halting..");
  compare_int_1(300, i_xbac_start[i] + n_beac[i], "xels_class: n_beac_ttl is too large.");
  if (n_beac[i] > n_beac_alloc[i]) halt_more_than_counted("xels_xbe_ac");
  beac_acprm_be[i_xbac_start[i] + j] = -1;

  // 2. Template.
  int idx = 0;
  find_word_3(chr, offs, n_words, "type", idx, "xels_xbe_ac: type not found. Halting..");
  const std::string type = st.value(idx);
  int t = 0;
  find_word_3(xbac->xbe_ac_names, xbac->xbe_ac_names_offs, xbac->n, type.c_str(), t,
              "xels_xbe_ac: xbac_name not found");
  i_xbac[i_xbac_start[i] + j] = t;

  // 3. Main variables of the template.
  n_beac_ttlvr += xbac->n_vr[t];
  compare_int_1(500, n_beac_ttlvr, "xels_xbe_ac: n_beac_ttlvr is too large!");
  for (int k = 0; k < xbac->n_vr[t]; k++) {
    const std::string w =
        st.need(table_row_word(xbac->vr_names, xbac->vr_names_start, xbac->vr_names_offs, t, k),
                eo_odd, "xels_xbe_ac: xbac_vr_name not found.");
    const int v = var_number(i, w, "xels_xbe_ac: aux var not found.");
    vr_used[v] = 1;
    set_3D_int(beac_vr, beac_vr_start, beac_vr_offs, i, j, k, v);
  }

  // 4. Parameters.
  prm_kind_use uses[] = {
      {{k_int, beac_iprm, nullptr, nullptr, beac_iprm_map, beac_iprm_start, beac_iprm_offs,
        &n_beac_ttliprm, 500},
       {xbac->iprm_names, xbac->iprm_names_start, xbac->iprm_names_offs, xbac->n_iprm},
       xbac->iprm_val_start,
       {xbac->iprm_val, nullptr, nullptr},
       {iprm_name, iprm_name_start, iprm_name_offs, n_iprm},
       iprm_val_start,
       {iprm_val, nullptr, nullptr},
       "xels_xbe_ac: n_beac_ttliprm too large"},
      {{k_str, nullptr, beac_sprm, nullptr, beac_sprm_map, beac_sprm_start, beac_sprm_offs,
        &n_beac_ttlsprm, 200},
       {xbac->sprm_names, xbac->sprm_names_start, xbac->sprm_names_offs, xbac->n_sprm},
       xbac->sprm_val_start,
       {nullptr, xbac->sprm_val, nullptr},
       {sprm_name, sprm_name_start, sprm_name_offs, n_sprm},
       sprm_val_start,
       {nullptr, sprm_val, nullptr},
       "xels_xbe_ac: n_beac_ttlsprm too large"},
      {{k_real, nullptr, nullptr, beac_rprm, beac_rprm_map, beac_rprm_start, beac_rprm_offs,
        &n_beac_ttlrprm, 2000},
       {xbac->rprm_names, xbac->rprm_names_start, xbac->rprm_names_offs, xbac->n_rprm},
       xbac->rprm_val_start,
       {nullptr, nullptr, xbac->rprm_val},
       {rprm_name, rprm_name_start, rprm_name_offs, n_rprm},
       rprm_val_start,
       {nullptr, nullptr, rprm_val},
       "xels_xbe_ac: n_beac_ttlrprm too large"}};
  for (prm_kind_use& u : uses) {
    *u.tbl.total += u.t_names.count[t];
    compare_int_1(u.tbl.max, *u.tbl.total, u.total_msg);
  }
  for (prm_kind_use& u : uses) template_params(u, st, i, j, t, "xels_xbe_ac", entry);

  // 5. Every word must have been used (an AC instance takes no name and no
  // general variables).
  const int unused = st.first_unticked();
  if (unused >= 0) element_halt_unticked("xels_xbe_ac", st.word(unused), "xce", nullptr);

  // 6. Offset rows.
  beac_iprm_offs[i][j + 1] = beac_iprm_offs[i][j] + xbac->n_iprm[t];
  beac_sprm_offs[i][j + 1] = beac_sprm_offs[i][j] + xbac->n_sprm[t];
  beac_rprm_offs[i][j + 1] = beac_rprm_offs[i][j] + xbac->n_rprm[t];
  beac_vr_offs[i][j + 1] = beac_vr_offs[i][j] + xbac->n_vr[t];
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
  char c_name[XELS_WORD];
  int len = 0;
  pick_word_1(chr, offs, n_words, 1, c_name, len);
  st.ticked[1] = 1;
  const int c = find_entry(c_name, "xels_xels_ac: xels_name not found");
  if (c == i) element_halt_self_call("xels_xels_ac", "xce", "xels", entry);
  for (int e : {i, c}) {
    if (allow_ac[e] == 1) continue;
    std::cout << "xels_xels_ac: AC not allowed by one of the xelements." << '\n';
    std::cout << "   element type is " << entry_name(e) << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  if (n_rprm_derived[c] > 0) {
    std::cout << "xels_xels_ac: xels2 cannot have derived rparms." << '\n';
    std::cout << "  xels2_name=" << c_name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  // 2. Variable map and numbering, after every variable numbered so far
  // (those of the DC part's nested entries included).
  compare_int_1(XELS_NESTED_VR, n_vr[c], "xels_xels_ac: n_vr of xels2 is too large!");
  int vmap[XELS_NESTED_VR];
  for (int m = 0; m < n_vr[c]; m++) {
    const std::string w = st.need(table_row_word(vr_name, vr_name_start, vr_name_offs, c, m),
                                  eo_even, "xels_xels_ac: xels2 var name not found.");
    vmap[m] = var_number(i, w, "xels_xels_ac: aux var not found, check xce library");
  }
  const int first_new = ttlvr_old[i];
  auto var_of = [&](int v) { return v < n_vr[c] ? vmap[v] : v - n_vr[c] + first_new; };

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
  compare_int_1(500, j0 + n_beac[c], "xels_xels_ac: n_beac[i_xels_1] is too large!");
  compare_int_1(300, i_xbac_start[i] + j0 + n_beac[c], "xels_class: n_beac_ttl is too large.");
  if (j0 + n_beac[c] > n_beac_alloc[i]) halt_more_than_counted("xels_xels_ac");

  prm_kind_use uses[] = {{{k_int, beac_iprm, nullptr, nullptr, beac_iprm_map, beac_iprm_start,
                           beac_iprm_offs, &n_beac_ttliprm, 500},
                          {},
                          nullptr,
                          {},
                          {iprm_name, iprm_name_start, iprm_name_offs, n_iprm},
                          iprm_val_start,
                          {iprm_val, nullptr, nullptr},
                          "xels_xels_ac: n_beac_ttliprm is too large!"},
                         {{k_str, nullptr, beac_sprm, nullptr, beac_sprm_map, beac_sprm_start,
                           beac_sprm_offs, &n_beac_ttlsprm, 200},
                          {},
                          nullptr,
                          {},
                          {sprm_name, sprm_name_start, sprm_name_offs, n_sprm},
                          sprm_val_start,
                          {nullptr, sprm_val, nullptr},
                          "xels_xels_ac: n_beac_ttlsprm is too large!"},
                         {{k_real, nullptr, nullptr, beac_rprm, beac_rprm_map, beac_rprm_start,
                           beac_rprm_offs, &n_beac_ttlrprm, 2000},
                          {},
                          nullptr,
                          {},
                          {rprm_name, rprm_name_start, rprm_name_offs, n_rprm},
                          rprm_val_start,
                          {nullptr, nullptr, rprm_val},
                          "xels_xels_ac: n_beac_ttlrprm is too large!"}};

  for (int b = 0; b < n_beac[c]; b++) {
    const int t = i_xbac[i_xbac_start[c] + b];
    const int j = j0 + b;
    i_xbac[i_xbac_start[i] + j] = t;
    beac_acprm_be[i_xbac_start[i] + j] = -1;

    n_beac_ttlvr += xbac->n_vr[t];
    compare_int_1(500, n_beac_ttlvr, "xels_xels_ac: n_beac_ttlvr is too large!");
    for (int k = 0; k < xbac->n_vr[t]; k++) {
      int v = 0;
      extract_3D_int(beac_vr, beac_vr_start, beac_vr_offs, c, b, k, v);
      set_3D_int(beac_vr, beac_vr_start, beac_vr_offs, i, j, k, var_of(v));
    }

    const int counts[] = {xbac->n_iprm[t], xbac->n_sprm[t], xbac->n_rprm[t]};
    for (int q = 0; q < 3; q++) {
      *uses[q].tbl.total += counts[q];
      compare_int_1(uses[q].tbl.max, *uses[q].tbl.total, uses[q].total_msg);
      nested_params(uses[q], st, i, j, c, b, counts[q], "xels_xels_ac", entry);
    }

    beac_iprm_offs[i][j + 1] = beac_iprm_offs[i][j] + xbac->n_iprm[t];
    beac_sprm_offs[i][j + 1] = beac_sprm_offs[i][j] + xbac->n_sprm[t];
    beac_rprm_offs[i][j + 1] = beac_rprm_offs[i][j] + xbac->n_rprm[t];
    beac_vr_offs[i][j + 1] = beac_vr_offs[i][j] + xbac->n_vr[t];
  }

  // 5. Every word must have been used.
  const int unused = st.first_unticked();
  if (unused >= 0) element_halt_unticked("xels_xels_ac", st.word(unused), "xce", entry.c_str());

  // 6. Variables and instance count.
  ttlvr_old[i] += ttlvr_old[c] - n_vr[c];
  n_beac[i] += n_beac[c];
}
