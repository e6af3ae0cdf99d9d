// Flattening of the body of a dce entry: every "dbe" statement adds one
// digital template instance, every "calldce" statement a renumbered copy of
// the instances of an earlier, already flat entry. Outvars that name an
// instance are bound to it on the way, and the entry nodes the instances
// connect to are marked as used.
#include <iostream>
#include <string>
#include <vector>

#include "dels_class.h"
#include "element_library_reader.h"
#include "element_record.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// Parameter kinds of the instance tables, in statement-value order.
enum prm_kind { k_iprm, k_sprm, k_rprm, k_sv, k_ig, n_prm_kinds };

// Closes instance j (template u) of entry i in every offset table.
void close_instance(dels_class& d, const dbes_class* dbes, int i, int j, int u) {
  element_close_rows({{d.be_iprm_offs, dbes->n_iprm[u]},
                      {d.be_sprm_offs, dbes->n_sprm[u]},
                      {d.be_rprm_offs, dbes->n_rprm[u]},
                      {d.be_sv_offs, dbes->n_sv[u]},
                      {d.be_ig_offs, dbes->n_ig[u]},
                      {d.be_nd_offs, dbes->n_nd[u]},
                      {d.be_anlg_offs, dbes->n_anlg[u]}},
                     i, j);
}

}  // namespace

// ------------------------------------------------------------ counting step

void dels_class::dels_dels_1(int i_dels, const char* chr, const int* offs, int n_words) {
  const int c =
      element_called_entry(chr, offs, n_words, dels_name, dels_name_offs, n_dels_name, i_dels,
                           "dels_dels_1: dels_name not found", "dels_dels_1", "dce", "dels");
  n_be[i_dels] += n_be[c];
}

// ------------------------------------------------------------ "dbe"

void dels_class::dels_dbe(int i_dels, const char* chr, const int* offs, int n_words,
                          dbes_class* dbes) {
  const int i = i_dels;
  const std::string entry = words_list_word(dels_name, dels_name_offs, i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The instance number; the entry's 500 are checked, and the template
  // indices make room, before the instance's template index is stored.
  const int j = n_be[i];
  n_be[i]++;
  check_library_capacity(500, n_be[i], "dels_dbe: n_be[i_dels] is too large! Halting..",
                         "instances in the entry");
  i_dbes.hold(i_dbes_start[i] + n_be[i]);
  element_check_alloc("dels_dbe", "instances", n_be[i], n_be_alloc[i]);

  // 2. - 5. Model and template type.
  int model = -1;
  std::string type;
  const int u =
      element_model_and_type(st, tbl_dmdbe, "dmdbe", dbes->dbe_names, dbes->dbe_names_offs, dbes->n,
                             "dbes", "dels_dbe", "dbe", model, type);
  i_dbes[i_dbes_start[i] + j] = u;

  // 6. Outvars naming this instance: its state.
  std::string inst;
  if (st.find("name", eo_all, inst)) {
    for (int k = 0; k < n_ov[i]; k++) {
      if (ov_dvar[k] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, k) != inst) continue;
      if (words_list_word(ov_var_name, ov_var_name_offs, k) != "dstate") {
        std::cout << "dels_dbe: check outvar statement. Halting..." << '\n';
        halt_run();
      }
      ov[ov_start[i] + k] = j;
      ov_flag[ov_start[i] + k] = IGL_DSTATE;
    }
  }

  // 7. Digital nodes: main or auxiliary nodes of the entry.
  n_be_ttlnd += dbes->n_nd[u];
  be_nd.hold(n_be_ttlnd);
  for (int t = 0; t < dbes->n_nd[u]; t++) {
    const std::string w =
        st.need(table_row_word(dbes->nd_names, dbes->nd_names_start, dbes->nd_names_offs, u, t),
                eo_odd, "dels_dbe: dbes_node_name not found.");
    const int nd = find_node(i, w, "dels_dbe: aux node not found.");
    node_used[nd] = 1;
    set_3D_int(be_nd, be_nd_start, be_nd_offs, i, j, t, nd);
  }

  // 8. Analog nodes: analog nodes of the entry.
  n_be_ttlanlg += dbes->n_anlg[u];
  be_anlg.hold(n_be_ttlanlg);
  for (int a = 0; a < dbes->n_anlg[u]; a++) {
    const std::string w = st.need(
        table_row_word(dbes->anlg_names, dbes->anlg_names_start, dbes->anlg_names_offs, u, a),
        eo_odd, "dels_dbe: dbes_anlg_name not found.");
    int pos = 0;
    find_word_2D_chr_1a(anlg_name, anlg_name_start, anlg_name_offs, i, n_anlg[i], w.c_str(), pos,
                        "dels_dbe: dels_anlg_name not found.");
    set_3D_int(be_anlg, be_anlg_start, be_anlg_offs, i, j, a, pos);
  }

  // 9. Parameter totals; the tables grow to hold them before any value of
  // the instance is stored.
  n_be_ttliprm += dbes->n_iprm[u];
  n_be_ttlsprm += dbes->n_sprm[u];
  n_be_ttlrprm += dbes->n_rprm[u];
  n_be_ttlsv += dbes->n_sv[u];
  n_be_ttlig += dbes->n_ig[u];
  hold_params(0, 0, 0, 0, 0);

  // 10. - 12. Template default, then model value (integer and real only),
  // then statement value; a value naming an entry parameter of the same kind
  // makes the parameter follow it.
  dbe_parameters(st, i, j, u, model, dbes, entry);

  // 13. Every word must have been used.
  element_check_ticked(st, "dels_dbe", "dce", nullptr);

  // 14. Instance starts.
  close_instance(*this, dbes, i, j, u);
}

// Steps 10 - 12 of dels_dbe for instance j (template u, model or -1) of
// entry i.
void dels_class::dbe_parameters(ticked_stmt& st, int i, int j, int u, int model,
                                const dbes_class* dbes, const std::string& entry) {
  struct kind_tables {
    const char* t_chars;  // template names of the kind
    const int* t_start;
    int* const* t_offs;
    int t_count;
    int t_first;          // first template default
    const char* e_chars;  // entry names of the kind
    const int* e_start;
    int* const* e_offs;
    int e_count;
    int* flags;
    const int* start;
    int* const* toffs;
  };
  const kind_tables kinds[n_prm_kinds] = {
      {dbes->iprm_names, dbes->iprm_names_start, dbes->iprm_names_offs, dbes->n_iprm[u],
       dbes->iprm_val_start[u], iprm_name, iprm_name_start, iprm_name_offs, n_iprm[i], be_iprm_flag,
       be_iprm_start, be_iprm_offs},
      {dbes->sprm_names, dbes->sprm_names_start, dbes->sprm_names_offs, dbes->n_sprm[u],
       dbes->sprm_val_start[u], sprm_name, sprm_name_start, sprm_name_offs, n_sprm[i], be_sprm_flag,
       be_sprm_start, be_sprm_offs},
      {dbes->rprm_names, dbes->rprm_names_start, dbes->rprm_names_offs, dbes->n_rprm[u],
       dbes->rprm_val_start[u], rprm_name, rprm_name_start, rprm_name_offs, n_rprm[i], be_rprm_flag,
       be_rprm_start, be_rprm_offs},
      {dbes->sv_names, dbes->sv_names_start, dbes->sv_names_offs, dbes->n_sv[u],
       dbes->sv_val_start[u], sv_name, sv_name_start, sv_name_offs, n_sv[i], be_sv_flag,
       be_sv_start, be_sv_offs},
      {dbes->ig_names, dbes->ig_names_start, dbes->ig_names_offs, dbes->n_ig[u],
       dbes->ig_val_start[u], ig_name, ig_name_start, ig_name_offs, n_ig[i], be_ig_flag,
       be_ig_start, be_ig_offs}};
  for (int kind = k_iprm; kind < n_prm_kinds; kind++) {
    const kind_tables& kt = kinds[kind];
    for (int p = 0; p < kt.t_count; p++) {
      const std::string pname = table_row_word(kt.t_chars, kt.t_start, kt.t_offs, u, p);
      const int slot = kt.start[i] + kt.toffs[i][j] + p;
      const int d = kt.t_first + p;
      std::string text;
      switch (kind) {
        case k_iprm:
          be_iprm[slot] = dbes->iprm_val[d];
          if (element_model_value(tbl_dmdbe, model, pname, text))
            be_iprm[slot] = chr_to_int(text.c_str());
          break;
        case k_sprm:
          strcpy_chk(be_sprm[slot], dbes->sprm_val[d], LIBRARY_SPRM_SLOT);
          break;
        case k_rprm:
          be_rprm[slot] = dbes->rprm_val[d];
          if (element_model_value(tbl_dmdbe, model, pname, text))
            be_rprm[slot] = chr_to_double(text.c_str());
          break;
        case k_sv:
          be_sv[slot] = dbes->sv_val[d];
          break;
        default:
          be_ig[slot] = dbes->ig_val[d];
          break;
      }
      kt.flags[slot] = -1;
      std::string w;
      int w_at = -1;
      if (!st.find(pname, eo_odd, w, &w_at)) continue;
      const int follow = table_row_find(kt.e_chars, kt.e_start, kt.e_offs, i, kt.e_count, w);
      if (follow >= 0) {
        kt.flags[slot] = follow;
        continue;
      }
      switch (kind) {
        case k_iprm:
          be_iprm[slot] = chr_to_int(w.c_str());
          break;
        case k_sprm:
          element_check_sprm_value("dels_dbe", w, "dce", entry, w_at);
          strcpy_chk(be_sprm[slot], w.c_str(), LIBRARY_SPRM_SLOT);
          break;
        case k_rprm:
          be_rprm[slot] = chr_to_double(w.c_str());
          break;
        case k_sv:
          be_sv[slot] = chr_to_int(w.c_str());
          break;
        default:
          be_ig[slot] = chr_to_int(w.c_str());
          break;
      }
    }
  }
}

// Room in the parameter tables for their totals and n_iprm ... n_ig more.
void dels_class::hold_params(int n_iprm, int n_sprm, int n_rprm, int n_sv, int n_ig) {
  hold_flagged(be_iprm, be_iprm_flag, n_be_ttliprm + n_iprm);
  hold_flagged(be_sprm, be_sprm_flag, n_be_ttlsprm + n_sprm);
  hold_flagged(be_rprm, be_rprm_flag, n_be_ttlrprm + n_rprm);
  hold_flagged(be_sv, be_sv_flag, n_be_ttlsv + n_sv);
  hold_flagged(be_ig, be_ig_flag, n_be_ttlig + n_ig);
}

// ------------------------------------------------------------ "calldce"

// 2. Model: a "model" word names a dcemodel serving the callee.
int dels_class::call_model(ticked_stmt& st, const std::string& callee) {
  int model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    find_word_3(tbl_dmdce.name, tbl_dmdce.name_offs, tbl_dmdce.n, val.c_str(), model,
                "dels_dels: model name not found (dmdce).");
    const std::string model_type = words_list_word(tbl_dmdce.type, tbl_dmdce.type_offs, model);
    element_check_model_type("dels_dels", "dels2", model_type, callee);
  }
  return model;
}

// 3. Terminal map: main node m of the callee becomes node map(m) of the caller.
dels_class::callee_nodes dels_class::call_terminals(ticked_stmt& st, int i, int c) {
  callee_nodes nodes{std::vector<int>(static_cast<size_t>(n_nd[c])), n_nd[c], ttlnd_old[i]};
  for (int m = 0; m < n_nd[c]; m++) {
    const std::string w = st.need(table_row_word(nd_name, nd_name_start, nd_name_offs, c, m),
                                  eo_even, "dels_dels: dels2 node name not found.");
    nodes.map[static_cast<size_t>(m)] =
        find_node(i, w, "dels_dels: aux node not found, check dce library");
  }
  return nodes;
}

// 4. Analog map.
std::vector<int> dels_class::call_analog_map(ticked_stmt& st, int i, int c) {
  std::vector<int> anlg_map(static_cast<size_t>(n_anlg[c]));
  for (int a = 0; a < n_anlg[c]; a++) {
    const std::string w = st.need(table_row_word(anlg_name, anlg_name_start, anlg_name_offs, c, a),
                                  eo_even, "dels_dels: dels2 anlg name not found.");
    int pos = 0;
    find_word_2D_chr_1a(anlg_name, anlg_name_start, anlg_name_offs, i, n_anlg[i], w.c_str(), pos,
                        "dels_dels: anlg name not found.");
    anlg_map[static_cast<size_t>(a)] = pos;
  }
  return anlg_map;
}

// 5. Outvars naming this nested instance take the callee's binding, moved
// to the caller's numbering.
void dels_class::call_outvars(const std::string& inst, int i, int c, int j0,
                              const callee_nodes& nodes) {
  for (int r = 0; r < n_ov[i]; r++) {
    if (ov_dvar[r] != 0 || words_list_word(ov_inst_name, ov_inst_name_offs, r) != inst) continue;
    const std::string v_name = words_list_word(ov_var_name, ov_var_name_offs, r);
    int v = 0;
    find_word_2D_chr_1a(ov_name, ov_name_start, ov_name_offs, c, n_ov[c], v_name.c_str(), v,
                        "dels_dels: outvar name not found.");
    const int code = ov_flag[ov_start[c] + v];
    const int pos = ov[ov_start[c] + v];
    ov_flag[ov_start[i] + r] = code;
    ov[ov_start[i] + r] = code == IGL_DSTATE ? pos + j0 : nodes(pos);
  }
}

// Parameters of one kind: a fixed callee value is copied; one that follows
// callee parameter f takes the statement's value for f (a caller parameter
// of the same kind or a literal), else the model's (integer and real only),
// else the callee's default of f.
void dels_class::call_params(ticked_stmt& st, kind_copy& kc, int kind, int model,
                             const std::string& entry, int i, int c, int b, int jj, int u) {
  const int count = kc.count[u];
  kc.total += count;
  check_library_capacity(kc.max, kc.total, kc.msg);
  for (int p = 0; p < count; p++) {
    const int src = kc.start[c] + kc.toffs[c][b] + p;
    const int dst = kc.start[i] + kc.toffs[i][jj] + p;
    const int f = kc.flags[src];
    kc.flags[dst] = -1;
    switch (kind) {
      case k_iprm:
        be_iprm[dst] = be_iprm[src];
        break;
      case k_sprm:
        strcpy_chk(be_sprm[dst], be_sprm[src], LIBRARY_SPRM_SLOT);
        break;
      case k_rprm:
        be_rprm[dst] = be_rprm[src];
        break;
      case k_sv:
        be_sv[dst] = be_sv[src];
        break;
      default:
        be_ig[dst] = be_ig[src];
        break;
    }
    if (f < 0) continue;
    const std::string pname = table_row_word(kc.e_chars, kc.e_start, kc.e_offs, c, f);
    std::string w;
    int w_at = -1;
    if (st.find(pname, eo_even, w, &w_at)) {
      const int follow = table_row_find(kc.e_chars, kc.e_start, kc.e_offs, i, kc.e_count[i], w);
      if (follow >= 0) {
        kc.flags[dst] = follow;
        continue;
      }
      switch (kind) {
        case k_iprm:
          be_iprm[dst] = chr_to_int(w.c_str());
          break;
        case k_sprm:
          element_check_sprm_value("dels_dels", w, "dce", entry, w_at);
          strcpy_chk(be_sprm[dst], w.c_str(), LIBRARY_SPRM_SLOT);
          break;
        case k_rprm:
          be_rprm[dst] = chr_to_double(w.c_str());
          break;
        case k_sv:
          be_sv[dst] = chr_to_int(w.c_str());
          break;
        default:
          be_ig[dst] = chr_to_int(w.c_str());
          break;
      }
      continue;
    }
    std::string text;
    const int d = kc.val_start[c] + f;
    switch (kind) {
      case k_iprm:
        be_iprm[dst] = element_model_value(tbl_dmdce, model, pname, text) ? chr_to_int(text.c_str())
                                                                          : iprm_val[d];
        break;
      case k_sprm:
        strcpy_chk(be_sprm[dst], sprm_val[d], LIBRARY_SPRM_SLOT);
        break;
      case k_rprm:
        be_rprm[dst] = element_model_value(tbl_dmdce, model, pname, text)
                           ? chr_to_double(text.c_str())
                           : rprm_val[d];
        break;
      case k_sv:
        be_sv[dst] = sv_val[d];
        break;
      default:
        be_ig[dst] = ig_val[d];
        break;
    }
  }
}

// 7. Callee instance b as caller instance j0 + b.
void dels_class::call_instance(ticked_stmt& st, kind_copy* kinds, const callee_nodes& nodes,
                               const std::vector<int>& anlg_map, const dbes_class* dbes, int model,
                               const std::string& entry, int i, int c, int b, int j0) {
  const int jj = j0 + b;
  const int u = i_dbes[i_dbes_start[c] + b];

  // Digital nodes.
  n_be_ttlnd += dbes->n_nd[u];
  be_nd.hold(n_be_ttlnd);
  for (int t = 0; t < dbes->n_nd[u]; t++) {
    int v = 0;
    extract_3D_int(be_nd, be_nd_start, be_nd_offs, c, b, t, v);
    const int nd = nodes(v);
    if (v < n_nd[c]) node_used[nd] = 1;
    set_3D_int(be_nd, be_nd_start, be_nd_offs, i, jj, t, nd);
  }

  // Analog nodes.
  n_be_ttlanlg += dbes->n_anlg[u];
  be_anlg.hold(n_be_ttlanlg);
  for (int a = 0; a < dbes->n_anlg[u]; a++) {
    int v = 0;
    extract_3D_int(be_anlg, be_anlg_start, be_anlg_offs, c, b, a, v);
    set_3D_int(be_anlg, be_anlg_start, be_anlg_offs, i, jj, a, anlg_map[static_cast<size_t>(v)]);
  }

  // Parameters.
  for (int kind = k_iprm; kind < n_prm_kinds; kind++)
    call_params(st, kinds[kind], kind, model, entry, i, c, b, jj, u);

  // Instance starts.
  close_instance(*this, dbes, i, jj, u);
}

void dels_class::dels_dels(int i_dels, const char* chr, const int* offs, int n_words,
                           dbes_class* dbes) {
  const int i = i_dels;
  const std::string entry = words_list_word(dels_name, dels_name_offs, i);
  ticked_stmt st(chr, offs, n_words);
  st.ticked[0] = 1;

  // 1. The called entry, an earlier one.
  const int c = element_called_entry(chr, offs, n_words, dels_name, dels_name_offs, n_dels_name, i,
                                     "dels_dels: dels_name not found", "dels_dels", "dce", "dels");
  st.ticked[1] = 1;
  const std::string callee = st.word(1);

  // 2. - 5. Model, terminal and analog maps, the outvars' bindings.
  const int model = call_model(st, callee);
  const callee_nodes nodes = call_terminals(st, i, c);
  const std::vector<int> anlg_map = call_analog_map(st, i, c);
  const int j0 = n_be[i];
  std::string inst;
  if (st.find("name", eo_even, inst)) call_outvars(inst, i, c, j0, nodes);

  // 6. Template indices; the entry's 500 instances are checked before they
  // are stored.
  check_library_capacity(500, j0 + n_be[c], "dels_dels: n_be[i_dels_1] is too large!",
                         "instances in the entry");
  i_dbes.hold(i_dbes_start[i] + j0 + n_be[c]);
  element_check_alloc("dels_dels", "instances", j0 + n_be[c], n_be_alloc[i]);
  for (int b = 0; b < n_be[c]; b++) i_dbes[i_dbes_start[i] + j0 + b] = i_dbes[i_dbes_start[c] + b];

  // 7. The callee's instances, renumbered. The parameter tables grow first
  // to hold them all: the kinds point into them.
  int n_iprm_c = 0, n_sprm_c = 0, n_rprm_c = 0, n_sv_c = 0, n_ig_c = 0;
  for (int b = 0; b < n_be[c]; b++) {
    const int u = i_dbes[i_dbes_start[c] + b];
    n_iprm_c += dbes->n_iprm[u];
    n_sprm_c += dbes->n_sprm[u];
    n_rprm_c += dbes->n_rprm[u];
    n_sv_c += dbes->n_sv[u];
    n_ig_c += dbes->n_ig[u];
  }
  hold_params(n_iprm_c, n_sprm_c, n_rprm_c, n_sv_c, n_ig_c);
  kind_copy kinds[n_prm_kinds] = {
      {n_be_ttliprm, be_iprm_flag.size(), "dels_dels: n_be_ttliprm is too large!", dbes->n_iprm,
       be_iprm_flag, be_iprm_start, be_iprm_offs, iprm_name, iprm_name_start, iprm_name_offs,
       n_iprm, iprm_val_start},
      {n_be_ttlsprm, be_sprm_flag.size(), "dels_dels: n_be_ttlsprm is too large!", dbes->n_sprm,
       be_sprm_flag, be_sprm_start, be_sprm_offs, sprm_name, sprm_name_start, sprm_name_offs,
       n_sprm, sprm_val_start},
      {n_be_ttlrprm, be_rprm_flag.size(), "dels_dels: n_be_ttlrprm is too large!", dbes->n_rprm,
       be_rprm_flag, be_rprm_start, be_rprm_offs, rprm_name, rprm_name_start, rprm_name_offs,
       n_rprm, rprm_val_start},
      {n_be_ttlsv, be_sv_flag.size(), "dels_dels: n_be_ttlsv is too large!", dbes->n_sv, be_sv_flag,
       be_sv_start, be_sv_offs, sv_name, sv_name_start, sv_name_offs, n_sv, sv_val_start},
      {n_be_ttlig, be_ig_flag.size(), "dels_dels: n_be_ttlig is too large!", dbes->n_ig, be_ig_flag,
       be_ig_start, be_ig_offs, ig_name, ig_name_start, ig_name_offs, n_ig, ig_val_start}};
  for (int b = 0; b < n_be[c]; b++)
    call_instance(st, kinds, nodes, anlg_map, dbes, model, entry, i, c, b, j0);

  // 8. Every word must have been used.
  element_check_ticked(st, "dels_dels", "dce", entry.c_str());

  // 9. The callee's auxiliary and internal nodes become new internal nodes.
  ttlnd_old[i] += ttlnd_old[c] - n_nd[c];
  n_be[i] += n_be[c];
  check_library_capacity(500, n_be[i], "dels_dels: n_be[i_dels_1] is too large!",
                         "instances in the entry");
}
