// Flattening of the bodies of a gce entry: every "gbe" ("gbe_ac") statement
// adds one basic (AC) control block, every "callgce" statement a renumbered
// copy of the blocks of an earlier, already flat entry. Outvars and bias
// entries that name an instance are bound to it on the way.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "gels_class.h"
#include "halt.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// ------------------------------------------------------------ parameter kinds

// One parameter kind of the block tables, seen from the template, the entry
// and the block table, so that the five DC kinds and the three AC kinds are
// resolved by the same code.

// Parameter kinds, in statement-value order.
enum prm_kind { k_iprm, k_sprm, k_rprm, k_sv, k_ig };

// Where the values of one kind live: integers, strings (50-character
// slots) or reals.
struct prm_values {
  int* ival;
  char** sval;
  double* dval;
};

struct kind_view {
  prm_kind kind;
  // The templates' parameter names and defaults of the kind.
  const char* t_chars;
  const int* t_start;
  int* const* t_offs;
  const int* t_count;
  const int* t_val_start;
  prm_values t_val;
  // The entries' parameter names and defaults of the kind.
  const char* e_chars;
  const int* e_start;
  int* const* e_offs;
  const int* e_count;
  const int* e_val_start;
  prm_values e_val;
  // The block table of the kind and its flags.
  prm_values b_val;
  int* flags;
  const int* b_start;
  int* const* b_offs;
  int* total;     // the table's running total
  int total_max;  // its capacity
};

// Integer and real parameters may take a model's value; the others never.
inline bool takes_model_value(prm_kind k) {
  return k == k_iprm || k == k_rprm;
}

// dst slot d = src slot s of the same kind.
void copy_value(const kind_view& v, const prm_values& dst, int d, const prm_values& src, int s) {
  switch (v.kind) {
    case k_iprm:
      dst.ival[d] = src.ival[s];
      break;
    case k_sprm:
      strcpy_chk(dst.sval[d], src.sval[s], LIBRARY_SPRM_SLOT);
      break;
    default:
      dst.dval[d] = src.dval[s];
      break;
  }
}

// Slot d = the value written as text w (a string value is checked against
// its slot first and reported by routine for entry).
void store_text(const kind_view& v, const prm_values& dst, int d, const std::string& w,
                const char* routine, const std::string& entry) {
  switch (v.kind) {
    case k_iprm:
      dst.ival[d] = chr_to_int(w.c_str());
      break;
    case k_sprm:
      element_check_sprm_value(routine, w, "gce", entry);
      strcpy_chk(dst.sval[d], w.c_str(), LIBRARY_SPRM_SLOT);
      break;
    default:
      dst.dval[d] = chr_to_double(w.c_str());
      break;
  }
}

// The five DC kinds of entry parameters and block tables, with the
// templates of gbes.
std::vector<kind_view> dc_kinds(gels_class& g, gbes_class* t) {
  return {{k_iprm,
           t->iprm_names,
           t->iprm_names_start,
           t->iprm_names_offs,
           t->n_iprm,
           t->iprm_val_start,
           {t->iprm_val, nullptr, nullptr},
           g.iprm_name,
           g.iprm_name_start,
           g.iprm_name_offs,
           g.n_iprm,
           g.iprm_start,
           {g.iprm, nullptr, nullptr},
           {g.be_iprm, nullptr, nullptr},
           g.be_iprm_flag,
           g.be_iprm_start,
           g.be_iprm_offs,
           &g.n_be_ttliprm,
           500},
          {k_sprm,
           t->sprm_names,
           t->sprm_names_start,
           t->sprm_names_offs,
           t->n_sprm,
           t->sprm_val_start,
           {nullptr, t->sprm_val, nullptr},
           g.sprm_name,
           g.sprm_name_start,
           g.sprm_name_offs,
           g.n_sprm,
           g.sprm_start,
           {nullptr, g.sprm, nullptr},
           {nullptr, g.be_sprm, nullptr},
           g.be_sprm_flag,
           g.be_sprm_start,
           g.be_sprm_offs,
           &g.n_be_ttlsprm,
           200},
          {k_rprm,
           t->rprm_names,
           t->rprm_names_start,
           t->rprm_names_offs,
           t->n_rprm,
           t->rprm_val_start,
           {nullptr, nullptr, t->rprm_val},
           g.rprm_name,
           g.rprm_name_start,
           g.rprm_name_offs,
           g.n_rprm,
           g.rprm_start,
           {nullptr, nullptr, g.rprm},
           {nullptr, nullptr, g.be_rprm},
           g.be_rprm_flag,
           g.be_rprm_start,
           g.be_rprm_offs,
           &g.n_be_ttlrprm,
           2000},
          {k_sv,
           t->sv_names,
           t->sv_names_start,
           t->sv_names_offs,
           t->n_sv,
           t->sv_val_start,
           {nullptr, nullptr, t->sv_val},
           g.sv_name,
           g.sv_name_start,
           g.sv_name_offs,
           g.n_sv,
           g.sv_start,
           {nullptr, nullptr, g.sv},
           {nullptr, nullptr, g.be_sv},
           g.be_sv_flag,
           g.be_sv_start,
           g.be_sv_offs,
           &g.n_be_ttlsv,
           500},
          {k_ig,
           t->ig_names,
           t->ig_names_start,
           t->ig_names_offs,
           t->n_ig,
           t->ig_val_start,
           {nullptr, nullptr, t->ig_val},
           g.ig_name,
           g.ig_name_start,
           g.ig_name_offs,
           g.n_ig,
           g.ig_start,
           {nullptr, nullptr, g.ig},
           {nullptr, nullptr, g.be_ig},
           g.be_ig_flag,
           g.be_ig_start,
           g.be_ig_offs,
           &g.n_be_ttlig,
           500}};
}

// The three AC kinds, with the templates of gbac.
std::vector<kind_view> ac_kinds(gels_class& g, gbac_class* t) {
  return {{k_iprm,
           t->iprm_names,
           t->iprm_names_start,
           t->iprm_names_offs,
           t->n_iprm,
           t->iprm_val_start,
           {t->iprm_val, nullptr, nullptr},
           g.iprm_name,
           g.iprm_name_start,
           g.iprm_name_offs,
           g.n_iprm,
           g.iprm_start,
           {g.iprm, nullptr, nullptr},
           {g.beac_iprm, nullptr, nullptr},
           g.beac_iprm_flag,
           g.beac_iprm_start,
           g.beac_iprm_offs,
           &g.n_beac_ttliprm,
           500},
          {k_sprm,
           t->sprm_names,
           t->sprm_names_start,
           t->sprm_names_offs,
           t->n_sprm,
           t->sprm_val_start,
           {nullptr, t->sprm_val, nullptr},
           g.sprm_name,
           g.sprm_name_start,
           g.sprm_name_offs,
           g.n_sprm,
           g.sprm_start,
           {nullptr, g.sprm, nullptr},
           {nullptr, g.beac_sprm, nullptr},
           g.beac_sprm_flag,
           g.beac_sprm_start,
           g.beac_sprm_offs,
           &g.n_beac_ttlsprm,
           200},
          {k_rprm,
           t->rprm_names,
           t->rprm_names_start,
           t->rprm_names_offs,
           t->n_rprm,
           t->rprm_val_start,
           {nullptr, nullptr, t->rprm_val},
           g.rprm_name,
           g.rprm_name_start,
           g.rprm_name_offs,
           g.n_rprm,
           g.rprm_start,
           {nullptr, nullptr, g.rprm},
           {nullptr, nullptr, g.beac_rprm},
           g.beac_rprm_flag,
           g.beac_rprm_start,
           g.beac_rprm_offs,
           &g.n_beac_ttlrprm,
           2000}};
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

// The model type must be the template (or called entry) it serves.
void check_model_type(const char* routine, const std::string& model_type, const char* label,
                      const std::string& type, const char* kind) {
  if (model_type == type) return;
  std::cout << routine << ": model_type does not match " << kind << " type." << '\n';
  std::cout << "  model_type=" << model_type << '\n';
  std::cout << "  " << label << "=" << type << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

// More blocks than the counting pass sized the offset arrays for.
void check_alloc(const char* routine, int n_blocks, int n_alloc) {
  if (n_blocks <= n_alloc) return;
  std::cout << routine << ": more blocks than counted in the first pass. Halting..." << '\n';
  halt_run();
}

}  // namespace

// ------------------------------------------------------------ counting steps

void gels_class::gels_gels_1(int i_gels, const char* chr, const int* offs, int n_words) {
  char name[128];
  int len = 0;
  pick_word_1(chr, offs, n_words, 1, name, len);
  const int c = find_entry(name, "gels_gels_1: gels_name not found");
  if (c == i_gels) element_halt_self_call("gels_gels_1", "gce", "gels", name);
  n_be[i_gels] += n_be[c];
}

void gels_class::gels_gels_ac_1(int i_gels, const char* chr, const int* offs, int n_words) {
  char name[128];
  int len = 0;
  pick_word_1(chr, offs, n_words, 1, name, len);
  const int c = find_entry(name, "gels_gels_ac_1: gels_name not found");
  if (c == i_gels) element_halt_self_call("gels_gels_ac_1", "gce", "gels", name);
  n_beac[i_gels] += n_beac[c];
}

// ------------------------------------------------------------ "gbe"

void gels_class::gels_gbe(int i_gels, const char* chr, const int* offs, int n_words,
                          gbes_class* gbes) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The block number; the library-wide total is checked before the
  // block's template index is stored.
  const int b = n_be[i];
  n_be[i]++;
  compare_int_1(500, n_be[i], "gels_gbe: n_be[i_gels] is too large! Halting..");
  compare_int_1(300, i_gbes_start[i] + n_be[i], "gels_class: n_be_ttl is too large.");
  check_alloc("gels_gbe", n_be[i], n_be_alloc[i]);

  // 2. - 5. Model and template.
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val))
    find_word_3(tbl_gmgbe.name, tbl_gmgbe.name_offs, tbl_gmgbe.n, val.c_str(), model,
                "gels_gbe: model name not found (gmgbe).");
  int idx = 0;
  find_word_3(chr, offs, n_words, "type", idx, "gels_gbe: type not found. Halting..");
  const std::string type = st.value(idx);
  int t = 0;
  find_word_3(gbes->gbe_names, gbes->gbe_names_offs, gbes->n, type.c_str(), t,
              "gels_gbe: gbes_name not found");
  if (model >= 0)
    check_model_type("gels_gbe", words_list_word(tbl_gmgbe.type, tbl_gmgbe.type_offs, model),
                     "gbe type", type, "gbe");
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

  // 7. Running totals.
  n_be_ttlvr += gbes->n_vr[t];
  compare_int_1(200, n_be_ttlvr, "gels_gbe: n_be_ttlvr is too large!");
  off_aux += gbes->n_aux[t];
  off_iprm += gbes->n_iprm[t];
  off_sprm += gbes->n_sprm[t];
  off_rprm += gbes->n_rprm[t];

  // 8. Variables: a main variable of the entry, else an auxiliary one.
  for (int k = 0; k < gbes->n_vr[t]; k++) {
    const std::string w =
        st.need(table_row_word(gbes->vr_names, gbes->vr_names_start, gbes->vr_names_offs, t, k),
                eo_odd, "gels_gbe: gbes_var_name not found.");
    const int v = var_index(i, w.c_str(), "gels_gbe: aux var not found.");
    vr_used[v] = 1;
    set_3D_int(be_vr, be_vr_start, be_vr_offs, i, b, k, v);
  }

  // 9. External variables.
  n_be_ttlxvr += gbes->n_xvr[t];
  compare_int_1(200, n_be_ttlxvr, "gels_gbe: n_be_ttlxvr is too large!");
  for (int k = 0; k < gbes->n_xvr[t]; k++) {
    const std::string w =
        st.need(table_row_word(gbes->xvr_names, gbes->xvr_names_start, gbes->xvr_names_offs, t, k),
                eo_odd, "gels_gbe: gbes_xvr_name not found.");
    int x = 0;
    find_word_2D_chr_1a(xvr_name, xvr_name_start, xvr_name_offs, i, n_xvr[i], w.c_str(), x,
                        "gels_gbe: gels_xvr_name not found.");
    set_3D_int(be_xvr, be_xvr_start, be_xvr_offs, i, b, k, x);
  }

  // 10. - 12. Parameter totals, template defaults and model values.
  const std::vector<kind_view> kinds = dc_kinds(*this, gbes);
  for (const kind_view& v : kinds) {
    *v.total += v.t_count[t];
    compare_int_1(v.total_max, *v.total, gbe_total_msgs[v.kind]);
  }
  for (const kind_view& v : kinds) {
    for (int k = 0; k < v.t_count[t]; k++) {
      const int slot = v.b_start[i] + v.b_offs[i][b] + k;
      copy_value(v, v.b_val, slot, v.t_val, v.t_val_start[t] + k);
      std::string text;
      if (takes_model_value(v.kind) &&
          element_model_value(tbl_gmgbe, model,
                              table_row_word(v.t_chars, v.t_start, v.t_offs, t, k), text))
        store_text(v, v.b_val, slot, text, "gels_gbe", entry);
    }
  }

  // 13. Statement values: an entry parameter of the same kind binds the
  // block's parameter to it, any other value is the block's own.
  for (const kind_view& v : kinds) {
    for (int k = 0; k < v.t_count[t]; k++) {
      const int slot = v.b_start[i] + v.b_offs[i][b] + k;
      v.flags[slot] = -1;
      std::string w;
      if (!st.find(table_row_word(v.t_chars, v.t_start, v.t_offs, t, k), eo_odd, w)) continue;
      const int follow = table_row_find(v.e_chars, v.e_start, v.e_offs, i, v.e_count[i], w);
      if (follow >= 0)
        v.flags[slot] = follow;
      else
        store_text(v, v.b_val, slot, w, "gels_gbe", entry);
    }
  }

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
  const int counts[] = {gbes->n_iprm[t], gbes->n_sprm[t], gbes->n_rprm[t], gbes->n_sv[t],
                        gbes->n_ig[t],   gbes->n_vr[t],   gbes->n_xvr[t]};
  int** offs_tables[] = {be_iprm_offs, be_sprm_offs, be_rprm_offs, be_sv_offs,
                         be_ig_offs,   be_vr_offs,   be_xvr_offs};
  for (int q = 0; q < 7; q++) offs_tables[q][i][b + 1] = offs_tables[q][i][b] + counts[q];
}

// ------------------------------------------------------------ "callgce"

void gels_class::gels_gels(int i_gels, const char* chr, const int* offs, int n_words,
                           gbes_class* gbes) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. - 2. The called entry: an earlier one without derived parameters.
  char callee[128];
  int len = 0;
  pick_word_1(chr, offs, n_words, 1, callee, len);
  st.ticked[1] = 1;
  const int c = find_entry(callee, "gels_gels: gels_name not found");
  if (c == i) element_halt_self_call("gels_gels", "gce", "gels", entry);
  if (n_rprm_derived[c] > 0) {
    std::cout << "gels_gels: gels2 cannot have derived rparms." << '\n';
    std::cout << "  gels2_name=" << callee << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  // 3. Model.
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    find_word_3(tbl_gmgce.name, tbl_gmgce.name_offs, tbl_gmgce.n, val.c_str(), model,
                "gels_gels: model name not found (gmgce).");
    check_model_type("gels_gels", words_list_word(tbl_gmgce.type, tbl_gmgce.type_offs, model),
                     "gels2 type", callee, "gels2");
  }

  // 4. - 5. Variable and xvar maps.
  std::vector<int> map_vr(static_cast<size_t>(n_vr[c]));
  for (int j = 0; j < n_vr[c]; j++) {
    const std::string w = st.need(table_row_word(vr_name, vr_name_start, vr_name_offs, c, j),
                                  eo_even, "gels_gels: gels2 var name not found.");
    map_vr[static_cast<size_t>(j)] =
        var_index(i, w.c_str(), "gels_gels: aux var not found, check gce library");
  }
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
  if (st.find("name", eo_even, inst)) {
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

  // 7. Running totals.
  off_aux += be_naux[c];
  off_iprm += be_niprm[c];
  off_sprm += be_nsprm[c];
  off_rprm += be_nrprm[c];

  // 8. Template indices; the library-wide total is checked before they are stored.
  const int j0 = n_be[i];
  compare_int_1(300, i_gbes_start[i] + j0 + n_be[c], "gels_class: n_be_ttl is too large.");
  check_alloc("gels_gels", j0 + n_be[c], n_be_alloc[i]);
  for (int e = 0; e < n_be[c]; e++) i_gbes[i_gbes_start[i] + j0 + e] = i_gbes[i_gbes_start[c] + e];

  // 9. c's blocks, renumbered.
  const std::vector<kind_view> kinds = dc_kinds(*this, gbes);
  for (int e = 0; e < n_be[c]; e++) {
    const int t = i_gbes[i_gbes_start[c] + e];
    const int b = j0 + e;

    n_be_ttlvr += gbes->n_vr[t];
    compare_int_1(200, n_be_ttlvr, "gels_gels: n_be_ttlvr is too large!");
    for (int k = 0; k < gbes->n_vr[t]; k++) {
      int v = 0;
      extract_3D_int(be_vr, be_vr_start, be_vr_offs, c, e, k, v);
      const int r = translate(v);
      if (v < n_vr[c]) vr_used[r] = 1;
      set_3D_int(be_vr, be_vr_start, be_vr_offs, i, b, k, r);
    }
    n_be_ttlxvr += gbes->n_xvr[t];
    compare_int_1(200, n_be_ttlxvr, "gels_gels: n_be_ttlxvr is too large!");
    for (int k = 0; k < gbes->n_xvr[t]; k++) {
      int w = 0;
      extract_3D_int(be_xvr, be_xvr_start, be_xvr_offs, c, e, k, w);
      set_3D_int(be_xvr, be_xvr_start, be_xvr_offs, i, b, k, map_xvr[static_cast<size_t>(w)]);
    }

    // Parameters: a fixed value of c is copied; one that follows c's
    // parameter f takes the statement's value for f (an entry parameter of
    // i or a literal), else the model's, else c's default of f.
    for (const kind_view& v : kinds) {
      *v.total += v.t_count[t];
      compare_int_1(v.total_max, *v.total, gels_total_msgs[v.kind]);
      for (int k = 0; k < v.t_count[t]; k++) {
        const int src = v.b_start[c] + v.b_offs[c][e] + k;
        const int dst = v.b_start[i] + v.b_offs[i][b] + k;
        const int f = v.flags[src];
        v.flags[dst] = -1;
        copy_value(v, v.b_val, dst, v.b_val, src);
        if (f < 0) continue;
        const std::string pname = table_row_word(v.e_chars, v.e_start, v.e_offs, c, f);
        std::string w, text;
        if (st.find(pname, eo_even, w)) {
          const int follow = table_row_find(v.e_chars, v.e_start, v.e_offs, i, v.e_count[i], w);
          if (follow >= 0)
            v.flags[dst] = follow;
          else
            store_text(v, v.b_val, dst, w, "gels_gels", entry);
        } else if (takes_model_value(v.kind) &&
                   element_model_value(tbl_gmgce, model, pname, text)) {
          store_text(v, v.b_val, dst, text, "gels_gels", entry);
        } else {
          copy_value(v, v.b_val, dst, v.e_val, v.e_val_start[c] + f);
        }
      }
    }

    const int counts[] = {gbes->n_iprm[t], gbes->n_sprm[t], gbes->n_rprm[t], gbes->n_sv[t],
                          gbes->n_ig[t],   gbes->n_vr[t],   gbes->n_xvr[t]};
    int** offs_tables[] = {be_iprm_offs, be_sprm_offs, be_rprm_offs, be_sv_offs,
                           be_ig_offs,   be_vr_offs,   be_xvr_offs};
    for (int q = 0; q < 7; q++) offs_tables[q][i][b + 1] = offs_tables[q][i][b] + counts[q];
  }

  // 10. Every word must have been used.
  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gels_gels", st.word(unticked), "gce", entry.c_str());

  // 11. Variables and blocks taken over.
  ttlvr[i] += ttlvr[c] - n_vr[c];
  n_be[i] += n_be[c];
  compare_int_1(500, n_be[i], "gels_gels: n_be[i_gels_1] is too large!");
}

// ------------------------------------------------------------ "gbe_ac"

void gels_class::gels_gbe_ac(int i_gels, const char* chr, const int* offs, int n_words,
                             gbac_class* gbac) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The block number; the library-wide total is checked before the
  // block's slots are written.
  const int a = n_beac[i];
  n_beac[i]++;
  compare_int_1(500, n_beac[i], "gels_gbe_ac: n_beac[i_gels] is too large! Halting..");
  compare_int_1(300, i_gbac_start[i] + n_beac[i], "gels_class: n_beac_ttl is too large.");
  check_alloc("gels_gbe_ac", n_beac[i], n_beac_alloc[i]);
  beac_acprm_be[i_gbac_start[i] + a] = -1;

  // 2. - 5. Model and template.
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val))
    find_word_3(tbl_gmgbe.name, tbl_gmgbe.name_offs, tbl_gmgbe.n, val.c_str(), model,
                "gels_gbe_ac: model name not found (gmgbe).");
  int idx = 0;
  find_word_3(chr, offs, n_words, "type", idx, "gels_gbe_ac: type not found. Halting..");
  const std::string type = st.value(idx);
  int t = 0;
  find_word_3(gbac->gbe_ac_names, gbac->gbe_ac_names_offs, gbac->n, type.c_str(), t,
              "gels_gbe_ac: gbac_name not found");
  if (model >= 0)
    check_model_type("gels_gbe_ac", words_list_word(tbl_gmgbe.type, tbl_gmgbe.type_offs, model),
                     "gbe_ac type", type, "gbe_ac");
  i_gbac[i_gbac_start[i] + a] = t;

  // 6. Variables.
  n_beac_ttlvr += gbac->n_vr[t];
  compare_int_1(200, n_beac_ttlvr, "gels_gbe_ac: n_beac_ttlvr is too large!");
  for (int k = 0; k < gbac->n_vr[t]; k++) {
    const std::string w =
        st.need(table_row_word(gbac->vr_names, gbac->vr_names_start, gbac->vr_names_offs, t, k),
                eo_odd, "gels_gbe_ac: gbac_vr_name not found.");
    const int v = var_index(i, w.c_str(), "gels_gbe_ac: aux var not found.");
    vr_used[v] = 1;
    set_3D_int(beac_vr, beac_vr_start, beac_vr_offs, i, a, k, v);
  }

  // 7. - 8. Parameter totals, template defaults and model values.
  const std::vector<kind_view> kinds = ac_kinds(*this, gbac);
  for (const kind_view& v : kinds) {
    *v.total += v.t_count[t];
    compare_int_1(v.total_max, *v.total, gbe_ac_total_msgs[v.kind]);
  }
  for (const kind_view& v : kinds) {
    for (int k = 0; k < v.t_count[t]; k++) {
      const int slot = v.b_start[i] + v.b_offs[i][a] + k;
      copy_value(v, v.b_val, slot, v.t_val, v.t_val_start[t] + k);
      std::string text;
      if (takes_model_value(v.kind) &&
          element_model_value(tbl_gmgbe, model,
                              table_row_word(v.t_chars, v.t_start, v.t_offs, t, k), text))
        store_text(v, v.b_val, slot, text, "gels_gbe_ac", entry);
    }
  }

  // 9. Statement values; a literal "ac_parm_be" also links the block to the
  // DC block (0-based) whose operating point it uses.
  for (const kind_view& v : kinds) {
    for (int k = 0; k < v.t_count[t]; k++) {
      const int slot = v.b_start[i] + v.b_offs[i][a] + k;
      v.flags[slot] = -1;
      const std::string pname = table_row_word(v.t_chars, v.t_start, v.t_offs, t, k);
      std::string w;
      if (!st.find(pname, eo_odd, w)) continue;
      const int follow = table_row_find(v.e_chars, v.e_start, v.e_offs, i, v.e_count[i], w);
      if (follow >= 0) {
        v.flags[slot] = follow;
        continue;
      }
      store_text(v, v.b_val, slot, w, "gels_gbe_ac", entry);
      if (v.kind != k_iprm || gbac->ac_parm_be[t] != 1 || pname != "ac_parm_be") continue;
      const int dc_block = chr_to_int(w.c_str());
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
  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gels_gbe_ac", st.word(unticked), "gce", nullptr);

  // 11. Cell starts of the next block.
  const int counts[] = {gbac->n_iprm[t], gbac->n_sprm[t], gbac->n_rprm[t], gbac->n_vr[t]};
  int** offs_tables[] = {beac_iprm_offs, beac_sprm_offs, beac_rprm_offs, beac_vr_offs};
  for (int q = 0; q < 4; q++) offs_tables[q][i][a + 1] = offs_tables[q][i][a] + counts[q];
}

// ------------------------------------------------------------ "callgce" (AC)

void gels_class::gels_gels_ac(int i_gels, const char* chr, const int* offs, int n_words,
                              gbac_class* gbac) {
  const int i = i_gels;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. - 2. The called entry: an earlier one; both must allow AC.
  char callee[128];
  int len = 0;
  pick_word_1(chr, offs, n_words, 1, callee, len);
  st.ticked[1] = 1;
  const int c = find_entry(callee, "gels_gels_ac: gels_name not found");
  if (c == i) element_halt_self_call("gels_gels_ac", "gce", "gels", entry);
  if (allow_ac[i] != 1 || allow_ac[c] != 1) {
    std::cout << "gels_gels_ac: AC not allowed by one of the gelements." << '\n';
    std::cout << "   element type is " << (allow_ac[i] == 1 ? std::string(callee) : entry) << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  // Its AC parameters bound to a derived parameter would silently get 0:
  // refused as on the DC side.
  if (n_rprm_derived[c] > 0) {
    std::cout << "gels_gels_ac: gels2 cannot have derived rparms." << '\n';
    std::cout << "  gels2_name=" << callee << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  // 3. Model.
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    find_word_3(tbl_gmgce.name, tbl_gmgce.name_offs, tbl_gmgce.n, val.c_str(), model,
                "gels_gels_ac: model name not found (gmgce).");
    check_model_type("gels_gels_ac", words_list_word(tbl_gmgce.type, tbl_gmgce.type_offs, model),
                     "gels2 type", callee, "gels2");
  }

  // 4. Variable map (the AC part has no xvars).
  std::vector<int> map_vr(static_cast<size_t>(n_vr[c]));
  for (int j = 0; j < n_vr[c]; j++) {
    const std::string w = st.need(table_row_word(vr_name, vr_name_start, vr_name_offs, c, j),
                                  eo_even, "gels_gels_ac: gels2 var name not found.");
    map_vr[static_cast<size_t>(j)] =
        var_index(i, w.c_str(), "gels_gels_ac: aux var not found, check gce library");
  }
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

  // 6. Template indices; the library-wide total is checked before they are
  // stored. The copies use no DC operating point until "acparm_map:" says so.
  const int j0 = n_beac[i];
  compare_int_1(300, i_gbac_start[i] + j0 + n_beac[c], "gels_class: n_beac_ttl is too large.");
  check_alloc("gels_gels_ac", j0 + n_beac[c], n_beac_alloc[i]);
  for (int e = 0; e < n_beac[c]; e++) {
    i_gbac[i_gbac_start[i] + j0 + e] = i_gbac[i_gbac_start[c] + e];
    beac_acprm_be[i_gbac_start[i] + j0 + e] = -1;
  }

  // 7. c's AC blocks, renumbered, their parameters resolved as on the DC side.
  const std::vector<kind_view> kinds = ac_kinds(*this, gbac);
  for (int e = 0; e < n_beac[c]; e++) {
    const int t = i_gbac[i_gbac_start[c] + e];
    const int a = j0 + e;

    n_beac_ttlvr += gbac->n_vr[t];
    compare_int_1(200, n_beac_ttlvr, "gels_gels_ac: n_beac_ttlvr is too large!");
    for (int k = 0; k < gbac->n_vr[t]; k++) {
      int v = 0;
      extract_3D_int(beac_vr, beac_vr_start, beac_vr_offs, c, e, k, v);
      const int r = translate(v);
      if (v < n_vr[c]) vr_used[r] = 1;
      set_3D_int(beac_vr, beac_vr_start, beac_vr_offs, i, a, k, r);
    }

    for (const kind_view& v : kinds) {
      *v.total += v.t_count[t];
      compare_int_1(v.total_max, *v.total, gels_ac_total_msgs[v.kind]);
      for (int k = 0; k < v.t_count[t]; k++) {
        const int src = v.b_start[c] + v.b_offs[c][e] + k;
        const int dst = v.b_start[i] + v.b_offs[i][a] + k;
        const int f = v.flags[src];
        v.flags[dst] = -1;
        copy_value(v, v.b_val, dst, v.b_val, src);
        if (f < 0) continue;
        const std::string pname = table_row_word(v.e_chars, v.e_start, v.e_offs, c, f);
        std::string w, text;
        if (st.find(pname, eo_even, w)) {
          const int follow = table_row_find(v.e_chars, v.e_start, v.e_offs, i, v.e_count[i], w);
          if (follow >= 0)
            v.flags[dst] = follow;
          else
            store_text(v, v.b_val, dst, w, "gels_gels_ac", entry);
        } else if (takes_model_value(v.kind) &&
                   element_model_value(tbl_gmgce, model, pname, text)) {
          store_text(v, v.b_val, dst, text, "gels_gels_ac", entry);
        } else {
          copy_value(v, v.b_val, dst, v.e_val, v.e_val_start[c] + f);
        }
      }
    }

    const int counts[] = {gbac->n_iprm[t], gbac->n_sprm[t], gbac->n_rprm[t], gbac->n_vr[t]};
    int** offs_tables[] = {beac_iprm_offs, beac_sprm_offs, beac_rprm_offs, beac_vr_offs};
    for (int q = 0; q < 4; q++) offs_tables[q][i][a + 1] = offs_tables[q][i][a] + counts[q];
  }

  // 8. Every word must have been used.
  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gels_gels_ac", st.word(unticked), "gce", entry.c_str());

  // 9. Variables and blocks taken over.
  ttlvr[i] += ttlvr[c] - n_vr[c];
  n_beac[i] += n_beac[c];
  compare_int_1(500, n_beac[i], "gels_gels_ac: n_beac[i_gels_1] is too large!");
}
