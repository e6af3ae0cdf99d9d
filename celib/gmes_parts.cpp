// The part statements of a gme entry: "calldce", "callece" and "callgce"
// place one instance of a digital, electrical or control library entry into
// the gme; "callgme" copies the (already flat) parts of an earlier gme entry.
// Each part connects every terminal of its library entry to a node or
// variable of the gme and binds every parameter to a fixed value or to one
// of the gme's own parameters; outvars of the gme that name the part are
// bound to it.
#include <iostream>
#include <string>
#include <vector>

#include "gmes_class.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// How the values of one parameter kind are held.
enum value_kind { vk_int, vk_dbl, vk_str };

// Value slots of one kind: the array of its kind is set.
struct value_slots {
  value_kind kind;
  int* ival;
  double* dval;
  char** sval;
};

// The same, read only (library defaults).
struct value_source {
  value_kind kind;
  const int* ival;
  const double* dval;
  char* const* sval;
};

void copy_value(const value_slots& to, int d, const value_source& from, int s) {
  switch (to.kind) {
    case vk_int:
      to.ival[d] = from.ival[s];
      break;
    case vk_dbl:
      to.dval[d] = from.dval[s];
      break;
    case vk_str:
      strcpy_chk(to.sval[d], from.sval[s], LIBRARY_SPRM_SLOT);
      break;
  }
}

value_source as_source(const value_slots& v) {
  return {v.kind, v.ival, v.dval, v.sval};
}

// Slot d takes the text w, word at of the statement (-1 for a model's
// value), read as its kind. A string longer than its slot takes would
// overrun it: it halts.
void set_literal(const value_slots& to, int d, const std::string& w, const char* routine,
                 const std::string& entry, int at) {
  switch (to.kind) {
    case vk_int:
      to.ival[d] = chr_to_int(w.c_str());
      break;
    case vk_dbl:
      to.dval[d] = chr_to_double(w.c_str());
      break;
    case vk_str:
      element_check_sprm_value(routine, w, "gme", entry, at);
      strcpy_chk(to.sval[d], w.c_str(), LIBRARY_SPRM_SLOT);
      break;
  }
}

// One row of a word table: the names of one kind of one entry.
struct name_row {
  const char* chars;
  const int* start;
  int* const* offs;
  int row;
  int count;
  std::string word(int k) const { return table_row_word(chars, start, offs, row, k); }
  int find(const std::string& w) const { return table_row_find(chars, start, offs, row, count, w); }
};

// A part table: the values, flags and indexing of one kind.
struct part_table {
  value_slots val;
  int* flags;  // null for terminal tables
  const int* start;
  int* const* offs;
  int slot(int i, int j, int k) const { return start[i] + offs[i][j] + k; }
};

// The word after "model" anywhere on the statement, looked up among the
// entry's models of the kind; its type must be the statement's type even
// when none of its values is used. -1 when no model is named.
int find_model(ticked_stmt& st, const element_model_table& t, const std::string& type,
               const char* routine, const char* msg, const char* what) {
  std::string name;
  if (!st.find("model", eo_all, name)) return -1;
  int m = 0;
  find_word_3(t.name, t.name_offs, t.n, name.c_str(), m, msg);
  const std::string model_type = words_list_word(t.type, t.type_offs, m);
  if (model_type != type) element_halt_model_type(routine, what, model_type, what, type);
  return m;
}

// Word 1, the called entry's name; words 0 and 1 are ticked.
std::string called_name(ticked_stmt& st) {
  std::string w = element_pick_word(st.chr, st.offs, st.n_words, 1);
  st.ticked[0] = st.ticked[1] = 1;
  return w;
}

// Parts of the entry must stay within the cell slots the counting pass
// sized for it.
void check_part_slots(int count, int alloc, const char* routine) {
  if (count <= alloc) return;
  std::cout << routine << ": more parts than counted in the first pass. Halting..." << '\n';
  halt_run();
}

// The entry's part count of the kind, just raised, within its limit and
// within its cell slots.
void check_part_count(int count, int max, const char* msg, int alloc, const char* routine) {
  check_library_capacity(max, count, msg);
  check_part_slots(count, alloc, routine);
}

// Item k of part j of entry i of each terminal of the called entry: its key
// (the called entry's terminal name) at an even position, the value a gme
// terminal numbered by number().
template <typename F>
void bind_terminals(ticked_stmt& st, const name_row& keys, const char* key_msg, int* table,
                    const int* start, int* const* offs, int i, int j, F number) {
  for (int k = 0; k < keys.count; k++) {
    const std::string w = st.need(keys.word(k), eo_even, key_msg);
    table[start[i] + offs[i][j] + k] = number(w);
  }
}

// One parameter kind of a "call..." statement: the called entry's names and
// defaults, the gme's own names of the matching kind, the part table, and
// whether a model gives values of the kind (integers and reals only).
struct call_prm_kind {
  name_row names;
  value_source defaults;
  int first;  // the called entry's first default
  name_row own;
  part_table to;
  bool from_model;
};

// Defaults, then model values, then statement values (a gme parameter name
// of the matching kind binds, any other word is the value).
void bind_call_params(ticked_stmt& st, int i, int j, const call_prm_kind* kinds, int n_kinds,
                      const element_model_table& models, int model, const char* routine,
                      const std::string& entry) {
  for (int q = 0; q < n_kinds; q++) {
    const call_prm_kind& c = kinds[q];
    for (int p = 0; p < c.names.count; p++)
      copy_value(c.to.val, c.to.slot(i, j, p), c.defaults, c.first + p);
  }
  for (int q = 0; q < n_kinds && model >= 0; q++) {
    const call_prm_kind& c = kinds[q];
    if (!c.from_model) continue;
    for (int p = 0; p < c.names.count; p++) {
      std::string text;
      if (element_model_value(models, model, c.names.word(p), text))
        set_literal(c.to.val, c.to.slot(i, j, p), text, routine, entry, -1);
    }
  }
  for (int q = 0; q < n_kinds; q++) {
    const call_prm_kind& c = kinds[q];
    for (int p = 0; p < c.names.count; p++) {
      const int d = c.to.slot(i, j, p);
      c.to.flags[d] = -1;
      std::string w;
      int w_at = -1;
      if (!st.find(c.names.word(p), eo_even, w, &w_at)) continue;
      const int own = c.own.find(w);
      if (own >= 0)
        c.to.flags[d] = own;
      else
        set_literal(c.to.val, d, w, routine, entry, w_at);
    }
  }
}

// Outvars of one section of the gme that name a part: the right part of
// the definition is the part's name, the outvar was not bound to a node or
// variable, and its left part is an outvar of the part's library entry.
struct outvar_section {
  int count;
  const char* l_chr;
  const int* l_offs;
  const char* r_chr;
  const int* r_offs;
  const int* mark_1;  // bound to a node or variable (nodev, dvar)
  const int* mark_2;  // bound to a variable (var), or null
  int* ov1;
  int* ov2;
  int* flag;
  int first;  // the entry's first slot
};

// Binds the outvars of x named inst to part j: ov1 j, ov2 the left part's
// position among names, flag code.
void bind_part_outvars(const outvar_section& x, const std::string& inst, const name_row& names,
                       const char* msg, int j, int code) {
  for (int k = 0; k < x.count; k++) {
    if (x.mark_1[k] != 0 || (x.mark_2 != nullptr && x.mark_2[k] != 0)) continue;
    if (words_list_word(x.r_chr, x.r_offs, k) != inst) continue;
    const std::string left = words_list_word(x.l_chr, x.l_offs, k);
    int p = 0;
    find_word_2D_chr_1a(names.chars, names.start, names.offs, names.row, names.count, left.c_str(),
                        p, msg);
    x.ov1[x.first + k] = j;
    x.ov2[x.first + k] = p;
    x.flag[x.first + k] = code;
  }
}

void halt_lines(const char* first, const char* second) {
  std::cout << first << '\n';
  std::cout << second << '\n';
  halt_run();
}

}  // namespace

// ------------------------------------------------------------ "callece"

void gmes_class::gmes_ece(int i_gmes, const char* chr, const int* offs, int n_words,
                          eels_class* eels) {
  const int i = i_gmes;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);

  // 1. The part's position.
  const std::string type = called_name(st);
  const int j = n_ece[i];
  n_ece[i]++;
  check_part_count(n_ece[i], 100, "gmes_ece: n_ece[i_gmes] is too large! Halting..", n_ece_alloc[i],
                   "gmes_ece");

  // 2. - 4. Model, library entry; x variables have no place in a gme.
  const int model = find_model(st, tbl_gmmece, type, "gmes_ece",
                               "gmes_ece: model name not found (gmmece).", "ece");
  int u = 0;
  find_word_3(eels->eels_name, eels->eels_name_offs, eels->n_eels_name, type.c_str(), u,
              "gmes_ece: eels_name not found");
  i_eels[i_eels_start[i] + j] = u;
  if (eels->n_xvr[u] > 0) {
    std::cout << "gmes_ece: i_eels=" << u << ", nxvr=" << eels->n_xvr[u] << '\n';
    halt_lines("  xvars are not allowed for ece coming from gme", "  Halting...");
  }

  // 5. Name: a two-node part forms a branch; outvars naming the part.
  std::string inst;
  if (st.find("name", eo_all, inst)) {
    if (eels->n_nd[u] == 2) {
      nbr++;
      check_library_capacity(capacity_of(br_ece), nbr, "gmes_ece: nbr is too large! Halting..",
                             "two-node branches named in the library");
      int n_br = nbr - 1;
      const library_names names = {"gmes_ece", "gme", ""};
      const element_reader branches = {names};
      branches.append(inst, br_name, br_name_offs, n_br, n_br_namechr);
      br_ece[nbr - 1] = j;
    }
    bind_part_outvars({n_ova[i], ova_l, ova_l_offs, ova_r, ova_r_offs, ova_is_nodev, ova_is_var,
                       ova_ov1, ova_ov2, ova_flag, ova_start[i]},
                      inst,
                      {eels->ov_name, eels->ov_name_start, eels->ov_name_offs, u, eels->n_ov[u]},
                      "gmes_ece: outvar name not found.", j, IGL_ELECOV);
    bind_part_outvars(
        {n_ovac[i], ovac_l, ovac_l_offs, ovac_r, ovac_r_offs, ovac_is_nodev, ovac_is_var, ovac_ov1,
         ovac_ov2, ovac_flag, ovac_start[i]},
        inst, {eels->ovac_name, eels->ovac_name_start, eels->ovac_name_offs, u, eels->n_ovac[u]},
        "gmes_ece: outvar name (ac) not found.", j, IGL_ELECOVAC);
  }

  // 6. - 12. Terminals, each total checked before its items are stored.
  auto anlg = [&](const char* msg) {
    return [this, i, msg](const std::string& w) { return analog_node(i, w, msg); };
  };
  // An independent node must be a node of the gme; an independent branch a
  // branch named by an earlier part of the entry.
  auto ind_node = [&](const char* fail) {
    return [this, i, fail](const std::string& w) {
      const int v = find_analog_node(i, w);
      if (v < 0) halt_lines(fail, "   Halting...");
      return v;
    };
  };
  auto ind_branch = [&](const char* fail) {
    return [this, fail](const std::string& w) {
      const int b = words_list_find(br_name, br_name_offs, nbr, w);
      if (b < 0) halt_lines(fail, "   Halting...");
      return br_ece[b];
    };
  };
  n_ece_ttlnd += eels->n_nd[u];
  check_library_capacity(capacity_of(ece_node), n_ece_ttlnd, "gmes_ece: n_ece_ttlnd is too large!",
                         "nodes of ece calls in the library");
  bind_terminals(st, {eels->nd_name, eels->nd_name_start, eels->nd_name_offs, u, eels->n_nd[u]},
                 "gmes_ece: eels_node_name not found.", ece_node, ece_node_start, ece_node_offs, i,
                 j, anlg("gmes_ece: aux node not found."));
  n_ece_ttldgtl += eels->n_dgtl[u];
  check_library_capacity(capacity_of(ece_dgtl), n_ece_ttldgtl,
                         "gmes_ece: n_ece_ttldgtl is too large!",
                         "digital nodes of ece calls in the library");
  bind_terminals(st,
                 {eels->dgtl_name, eels->dgtl_name_start, eels->dgtl_name_offs, u, eels->n_dgtl[u]},
                 "gmes_ece: eels_dgtl_name not found.", ece_dgtl, ece_dgtl_start, ece_dgtl_offs, i,
                 j, [this, i](const std::string& w) {
                   return digital_node(i, w, "gmes_ece: aux node (digital) not found.");
                 });
  n_ece_ttlvr += eels->n_vr[u];
  check_library_capacity(capacity_of(ece_vr), n_ece_ttlvr, "gmes_ece: n_ece_ttlvr is too large!",
                         "variables of ece calls in the library");
  bind_terminals(
      st, {eels->vr_name, eels->vr_name_start, eels->vr_name_offs, u, eels->n_vr[u]},
      "gmes_ece: eels_vr_name not found.", ece_vr, ece_vr_start, ece_vr_offs, i, j,
      [this, i](const std::string& w) { return general_var(i, w, "gmes_ece: aux vr not found."); });
  n_ece_ttlin += eels->n_in[u];
  check_library_capacity(capacity_of(ece_in), n_ece_ttlin, "gmes_ece: n_ece_ttlin is too large!",
                         "independent nodes of ece calls in the library");
  bind_terminals(st, {eels->in_name, eels->in_name_start, eels->in_name_offs, u, eels->n_in[u]},
                 "gmes_ece: eels_in_name not found.", ece_in, ece_in_start, ece_in_offs, i, j,
                 ind_node("gmes_ece: ind. node of an eels not found."));
  n_ece_ttlib += eels->n_ib[u];
  check_library_capacity(capacity_of(ece_ib), n_ece_ttlib, "gmes_ece: n_ece_ttlib is too large!",
                         "independent branches of ece calls in the library");
  bind_terminals(st, {eels->ib_name, eels->ib_name_start, eels->ib_name_offs, u, eels->n_ib[u]},
                 "gmes_ece: eels_ib_name not found.", ece_ib, ece_ib_start, ece_ib_offs, i, j,
                 ind_branch("gmes_ece: ind. branch of an eels not found."));
  n_ece_ttlinac += eels->n_inac[u];
  check_library_capacity(capacity_of(ece_inac), n_ece_ttlinac,
                         "gmes_ece: n_ece_ttlinac is too large!",
                         "AC independent nodes of ece calls in the library");
  bind_terminals(st,
                 {eels->inac_name, eels->inac_name_start, eels->inac_name_offs, u, eels->n_inac[u]},
                 "gmes_ece: eels_in_name not found.", ece_inac, ece_inac_start, ece_inac_offs, i, j,
                 ind_node("gmes_ece: ind. node (ac) of an eels not found."));
  n_ece_ttlibac += eels->n_ibac[u];
  check_library_capacity(capacity_of(ece_ibac), n_ece_ttlibac,
                         "gmes_ece: n_ece_ttlibac is too large!",
                         "AC independent branches of ece calls in the library");
  bind_terminals(st,
                 {eels->ibac_name, eels->ibac_name_start, eels->ibac_name_offs, u, eels->n_ibac[u]},
                 "gmes_ece: eels_ib_name (ac) not found.", ece_ibac, ece_ibac_start, ece_ibac_offs,
                 i, j, ind_branch("gmes_ece: ind. branch (ac) of an eels not found."));

  // 13. Parameter totals, all checked before any value is stored; the
  // string slots grow to hold them.
  n_ece_ttliprm += eels->n_iprm[u];
  check_library_capacity(capacity_of(ece_iprm), n_ece_ttliprm, "gmes_ece: n_ece_ttliprm too large",
                         "integer parameters of ece calls in the library");
  n_ece_ttlsprm += eels->n_sprm[u];
  hold_flagged(ece_sprm, ece_sprm_flag, n_ece_ttlsprm);
  n_ece_ttlrprm += eels->n_rprm[u];
  check_library_capacity(capacity_of(ece_rprm), n_ece_ttlrprm, "gmes_ece: n_ece_ttlrprm too large",
                         "real parameters of ece calls in the library");
  n_ece_ttlsv += eels->n_sv[u];
  check_library_capacity(capacity_of(ece_sv), n_ece_ttlsv, "gmes_ece: n_ece_ttlsv too large",
                         "start-up values of ece calls in the library");
  n_ece_ttlig += eels->n_ig[u];
  check_library_capacity(capacity_of(ece_ig), n_ece_ttlig, "gmes_ece: n_ece_ttlig too large",
                         "initial guesses of ece calls in the library");

  // 14. - 16. Parameters.
  ece_parameters(st, i, j, u, model, eels, entry);

  // 17. Every word must have been used.
  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gmes_ece", st.word(unticked), "gme", nullptr);

  // 18. Cells of the part.
  const int counts[12] = {eels->n_iprm[u], eels->n_sprm[u], eels->n_rprm[u], eels->n_sv[u],
                          eels->n_ig[u],   eels->n_nd[u],   eels->n_dgtl[u], eels->n_vr[u],
                          eels->n_in[u],   eels->n_ib[u],   eels->n_inac[u], eels->n_ibac[u]};
  int** cells[12] = {ece_iprm_offs, ece_sprm_offs, ece_rprm_offs, ece_sv_offs,
                     ece_ig_offs,   ece_node_offs, ece_dgtl_offs, ece_vr_offs,
                     ece_in_offs,   ece_ib_offs,   ece_inac_offs, ece_ibac_offs};
  for (int q = 0; q < 12; q++) cells[q][i][j + 1] = cells[q][i][j] + counts[q];
}

// Steps 14 - 16 of gmes_ece: the parameters of part j (eels entry u, model
// or -1) of entry i, fixed or following the gme's own.
void gmes_class::ece_parameters(ticked_stmt& st, int i, int j, int u, int model,
                                const eels_class* eels, const std::string& entry) {
  const call_prm_kind kinds[5] = {
      {{eels->iprm_name, eels->iprm_name_start, eels->iprm_name_offs, u, eels->n_iprm[u]},
       {vk_int, eels->iprm_val, nullptr, nullptr},
       eels->iprm_val_start[u],
       {iprm_name, iprm_name_start, iprm_name_offs, i, n_iprm[i]},
       {{vk_int, ece_iprm, nullptr, nullptr}, ece_iprm_flag, ece_iprm_start, ece_iprm_offs},
       true},
      {{eels->sprm_name, eels->sprm_name_start, eels->sprm_name_offs, u, eels->n_sprm[u]},
       {vk_str, nullptr, nullptr, eels->sprm_val},
       eels->sprm_val_start[u],
       {sprm_name, sprm_name_start, sprm_name_offs, i, n_sprm[i]},
       {{vk_str, nullptr, nullptr, ece_sprm}, ece_sprm_flag, ece_sprm_start, ece_sprm_offs},
       false},
      {{eels->rprm_name, eels->rprm_name_start, eels->rprm_name_offs, u, eels->n_rprm[u]},
       {vk_dbl, nullptr, eels->rprm_val, nullptr},
       eels->rprm_val_start[u],
       {rprm_name, rprm_name_start, rprm_name_offs, i, n_rprm[i]},
       {{vk_dbl, nullptr, ece_rprm, nullptr}, ece_rprm_flag, ece_rprm_start, ece_rprm_offs},
       true},
      {{eels->sv_name, eels->sv_name_start, eels->sv_name_offs, u, eels->n_sv[u]},
       {vk_dbl, nullptr, eels->sv_val, nullptr},
       eels->sv_val_start[u],
       {sva_name, sva_name_start, sva_name_offs, i, n_sva[i]},
       {{vk_dbl, nullptr, ece_sv, nullptr}, ece_sv_flag, ece_sv_start, ece_sv_offs},
       false},
      {{eels->ig_name, eels->ig_name_start, eels->ig_name_offs, u, eels->n_ig[u]},
       {vk_dbl, nullptr, eels->ig_val, nullptr},
       eels->ig_val_start[u],
       {iga_name, iga_name_start, iga_name_offs, i, n_iga[i]},
       {{vk_dbl, nullptr, ece_ig, nullptr}, ece_ig_flag, ece_ig_start, ece_ig_offs},
       false}};
  bind_call_params(st, i, j, kinds, 5, tbl_gmmece, model, "gmes_ece", entry);
}

// ------------------------------------------------------------ "calldce"

void gmes_class::gmes_dce(int i_gmes, const char* chr, const int* offs, int n_words,
                          dels_class* dels) {
  const int i = i_gmes;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);

  const std::string type = called_name(st);
  const int j = n_dce[i];
  n_dce[i]++;
  check_part_count(n_dce[i], 15, "gmes_dce: n_dce[i_gmes] is too large! Halting..", n_dce_alloc[i],
                   "gmes_dce");

  const int model = find_model(st, tbl_gmmdce, type, "gmes_dce",
                               "gmes_dce: model name not found (gmmdce).", "dce");
  int u = 0;
  find_word_3(dels->dels_name, dels->dels_name_offs, dels->n_dels_name, type.c_str(), u,
              "gmes_dce: dels_name not found");
  i_dels[i_dels_start[i] + j] = u;

  // A dce part binds digital outvars only.
  std::string inst;
  if (st.find("name", eo_all, inst))
    bind_part_outvars({n_ovd[i], ovd_l, ovd_l_offs, ovd_r, ovd_r_offs, ovd_is_dvar, nullptr,
                       ovd_ov1, ovd_ov2, ovd_flag, ovd_start[i]},
                      inst,
                      {dels->ov_name, dels->ov_name_start, dels->ov_name_offs, u, dels->n_ov[u]},
                      "gmes_dce: outvar name not found.", j, IGL_DGTLOV);

  n_dce_ttlnd += dels->n_nd[u];
  check_library_capacity(capacity_of(dce_node), n_dce_ttlnd, "gmes_dce: n_dce_ttlnd is too large!",
                         "nodes of dce calls in the library");
  bind_terminals(st, {dels->nd_name, dels->nd_name_start, dels->nd_name_offs, u, dels->n_nd[u]},
                 "gmes_dce: dels_node_name not found.", dce_node, dce_node_start, dce_node_offs, i,
                 j, [this, i](const std::string& w) {
                   return digital_node(i, w, "gmes_dce: aux node not found.");
                 });
  n_dce_ttlanlg += dels->n_anlg[u];
  check_library_capacity(capacity_of(dce_anlg), n_dce_ttlanlg,
                         "gmes_dce: n_dce_ttlanlg is too large!",
                         "analog nodes of dce calls in the library");
  bind_terminals(st,
                 {dels->anlg_name, dels->anlg_name_start, dels->anlg_name_offs, u, dels->n_anlg[u]},
                 "gmes_dce: dels_anlg_name not found.", dce_anlg, dce_anlg_start, dce_anlg_offs, i,
                 j, [this, i](const std::string& w) {
                   return analog_node(i, w, "gmes_dce: aux node (digital) not found.");
                 });

  n_dce_ttliprm += dels->n_iprm[u];
  check_library_capacity(capacity_of(dce_iprm), n_dce_ttliprm, "gmes_dce: n_dce_ttliprm too large",
                         "integer parameters of dce calls in the library");
  n_dce_ttlsprm += dels->n_sprm[u];
  hold_flagged(dce_sprm, dce_sprm_flag, n_dce_ttlsprm);
  n_dce_ttlrprm += dels->n_rprm[u];
  check_library_capacity(capacity_of(dce_rprm), n_dce_ttlrprm, "gmes_dce: n_dce_ttlrprm too large",
                         "real parameters of dce calls in the library");
  n_dce_ttlsv += dels->n_sv[u];
  check_library_capacity(capacity_of(dce_sv), n_dce_ttlsv, "gmes_dce: n_dce_ttlsv too large",
                         "start-up values of dce calls in the library");
  n_dce_ttlig += dels->n_ig[u];
  check_library_capacity(capacity_of(dce_ig), n_dce_ttlig, "gmes_dce: n_dce_ttlig too large",
                         "initial guesses of dce calls in the library");

  // Digital start-up and initial-guess values are integers, bound to the
  // gme's digital ones.
  const call_prm_kind kinds[5] = {
      {{dels->iprm_name, dels->iprm_name_start, dels->iprm_name_offs, u, dels->n_iprm[u]},
       {vk_int, dels->iprm_val, nullptr, nullptr},
       dels->iprm_val_start[u],
       {iprm_name, iprm_name_start, iprm_name_offs, i, n_iprm[i]},
       {{vk_int, dce_iprm, nullptr, nullptr}, dce_iprm_flag, dce_iprm_start, dce_iprm_offs},
       true},
      {{dels->sprm_name, dels->sprm_name_start, dels->sprm_name_offs, u, dels->n_sprm[u]},
       {vk_str, nullptr, nullptr, dels->sprm_val},
       dels->sprm_val_start[u],
       {sprm_name, sprm_name_start, sprm_name_offs, i, n_sprm[i]},
       {{vk_str, nullptr, nullptr, dce_sprm}, dce_sprm_flag, dce_sprm_start, dce_sprm_offs},
       false},
      {{dels->rprm_name, dels->rprm_name_start, dels->rprm_name_offs, u, dels->n_rprm[u]},
       {vk_dbl, nullptr, dels->rprm_val, nullptr},
       dels->rprm_val_start[u],
       {rprm_name, rprm_name_start, rprm_name_offs, i, n_rprm[i]},
       {{vk_dbl, nullptr, dce_rprm, nullptr}, dce_rprm_flag, dce_rprm_start, dce_rprm_offs},
       true},
      {{dels->sv_name, dels->sv_name_start, dels->sv_name_offs, u, dels->n_sv[u]},
       {vk_int, dels->sv_val, nullptr, nullptr},
       dels->sv_val_start[u],
       {svd_name, svd_name_start, svd_name_offs, i, n_svd[i]},
       {{vk_int, dce_sv, nullptr, nullptr}, dce_sv_flag, dce_sv_start, dce_sv_offs},
       false},
      {{dels->ig_name, dels->ig_name_start, dels->ig_name_offs, u, dels->n_ig[u]},
       {vk_int, dels->ig_val, nullptr, nullptr},
       dels->ig_val_start[u],
       {igd_name, igd_name_start, igd_name_offs, i, n_igd[i]},
       {{vk_int, dce_ig, nullptr, nullptr}, dce_ig_flag, dce_ig_start, dce_ig_offs},
       false}};
  bind_call_params(st, i, j, kinds, 5, tbl_gmmdce, model, "gmes_dce", entry);

  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gmes_dce", st.word(unticked), "gme", nullptr);

  const int counts[7] = {dels->n_iprm[u], dels->n_sprm[u], dels->n_rprm[u], dels->n_sv[u],
                         dels->n_ig[u],   dels->n_nd[u],   dels->n_anlg[u]};
  int** cells[7] = {dce_iprm_offs, dce_sprm_offs, dce_rprm_offs, dce_sv_offs,
                    dce_ig_offs,   dce_node_offs, dce_anlg_offs};
  for (int q = 0; q < 7; q++) cells[q][i][j + 1] = cells[q][i][j] + counts[q];
}

// ------------------------------------------------------------ "callgce"

void gmes_class::gmes_gce(int i_gmes, const char* chr, const int* offs, int n_words,
                          gels_class* gels) {
  const int i = i_gmes;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);

  const std::string type = called_name(st);
  const int j = n_gce[i];
  n_gce[i]++;
  check_part_count(n_gce[i], 150, "gmes_gce: n_gce[i_gmes] is too large! Halting..", n_gce_alloc[i],
                   "gmes_gce");

  const int model = find_model(st, tbl_gmmgce, type, "gmes_gce",
                               "gmes_gce: model name not found (gmmgce).", "gce");
  int u = 0;
  find_word_3(gels->gels_name, gels->gels_name_offs, gels->n_gels_name, type.c_str(), u,
              "gmes_gce: gels_name not found");
  i_gels[i_gels_start[i] + j] = u;
  if (gels->n_xvr[u] > 0) {
    std::cout << "gmes_gce: i_gels=" << u << ", nxvr=" << gels->n_xvr[u] << '\n';
    halt_lines("  xvars are not allowed for gce coming from gme", "  Halting...");
  }

  std::string inst;
  if (st.find("name", eo_all, inst)) {
    bind_part_outvars({n_ova[i], ova_l, ova_l_offs, ova_r, ova_r_offs, ova_is_nodev, ova_is_var,
                       ova_ov1, ova_ov2, ova_flag, ova_start[i]},
                      inst,
                      {gels->ov_name, gels->ov_name_start, gels->ov_name_offs, u, gels->n_ov[u]},
                      "gmes_gce: outvar name not found.", j, IGL_GNRLOV);
    bind_part_outvars(
        {n_ovac[i], ovac_l, ovac_l_offs, ovac_r, ovac_r_offs, ovac_is_nodev, ovac_is_var, ovac_ov1,
         ovac_ov2, ovac_flag, ovac_start[i]},
        inst, {gels->ovac_name, gels->ovac_name_start, gels->ovac_name_offs, u, gels->n_ovac[u]},
        "gmes_gce: outvar name (ac) not found.", j, IGL_GNRLOVAC);
  }

  n_gce_ttlvr += gels->n_vr[u];
  check_library_capacity(capacity_of(gce_vr), n_gce_ttlvr, "gmes_gce: n_gce_ttlvr is too large!",
                         "variables of gce calls in the library");
  bind_terminals(st, {gels->vr_name, gels->vr_name_start, gels->vr_name_offs, u, gels->n_vr[u]},
                 "gmes_gce: gels_vr_name not found.", gce_vr, gce_vr_start, gce_vr_offs, i, j,
                 [this, i](const std::string& w) {
                   return general_var(i, w, "gmes_gce: aux var not found.");
                 });

  n_gce_ttliprm += gels->n_iprm[u];
  check_library_capacity(capacity_of(gce_iprm), n_gce_ttliprm, "gmes_gce: n_gce_ttliprm too large",
                         "integer parameters of gce calls in the library");
  n_gce_ttlsprm += gels->n_sprm[u];
  hold_flagged(gce_sprm, gce_sprm_flag, n_gce_ttlsprm);
  n_gce_ttlrprm += gels->n_rprm[u];
  check_library_capacity(capacity_of(gce_rprm), n_gce_ttlrprm, "gmes_gce: n_gce_ttlrprm too large",
                         "real parameters of gce calls in the library");
  n_gce_ttlsv += gels->n_sv[u];
  check_library_capacity(capacity_of(gce_sv), n_gce_ttlsv, "gmes_gce: n_gce_ttlsv too large",
                         "start-up values of gce calls in the library");
  n_gce_ttlig += gels->n_ig[u];
  check_library_capacity(capacity_of(gce_ig), n_gce_ttlig, "gmes_gce: n_gce_ttlig too large",
                         "initial guesses of gce calls in the library");

  const call_prm_kind kinds[5] = {
      {{gels->iprm_name, gels->iprm_name_start, gels->iprm_name_offs, u, gels->n_iprm[u]},
       {vk_int, gels->iprm, nullptr, nullptr},
       gels->iprm_start[u],
       {iprm_name, iprm_name_start, iprm_name_offs, i, n_iprm[i]},
       {{vk_int, gce_iprm, nullptr, nullptr}, gce_iprm_flag, gce_iprm_start, gce_iprm_offs},
       true},
      {{gels->sprm_name, gels->sprm_name_start, gels->sprm_name_offs, u, gels->n_sprm[u]},
       {vk_str, nullptr, nullptr, gels->sprm},
       gels->sprm_start[u],
       {sprm_name, sprm_name_start, sprm_name_offs, i, n_sprm[i]},
       {{vk_str, nullptr, nullptr, gce_sprm}, gce_sprm_flag, gce_sprm_start, gce_sprm_offs},
       false},
      {{gels->rprm_name, gels->rprm_name_start, gels->rprm_name_offs, u, gels->n_rprm[u]},
       {vk_dbl, nullptr, gels->rprm, nullptr},
       gels->rprm_start[u],
       {rprm_name, rprm_name_start, rprm_name_offs, i, n_rprm[i]},
       {{vk_dbl, nullptr, gce_rprm, nullptr}, gce_rprm_flag, gce_rprm_start, gce_rprm_offs},
       true},
      {{gels->sv_name, gels->sv_name_start, gels->sv_name_offs, u, gels->n_sv[u]},
       {vk_dbl, nullptr, gels->sv, nullptr},
       gels->sv_start[u],
       {sva_name, sva_name_start, sva_name_offs, i, n_sva[i]},
       {{vk_dbl, nullptr, gce_sv, nullptr}, gce_sv_flag, gce_sv_start, gce_sv_offs},
       false},
      {{gels->ig_name, gels->ig_name_start, gels->ig_name_offs, u, gels->n_ig[u]},
       {vk_dbl, nullptr, gels->ig, nullptr},
       gels->ig_start[u],
       {iga_name, iga_name_start, iga_name_offs, i, n_iga[i]},
       {{vk_dbl, nullptr, gce_ig, nullptr}, gce_ig_flag, gce_ig_start, gce_ig_offs},
       false}};
  bind_call_params(st, i, j, kinds, 5, tbl_gmmgce, model, "gmes_gce", entry);

  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gmes_gce", st.word(unticked), "gme", nullptr);

  const int counts[6] = {gels->n_iprm[u], gels->n_sprm[u], gels->n_rprm[u],
                         gels->n_sv[u],   gels->n_ig[u],   gels->n_vr[u]};
  int** cells[6] = {gce_iprm_offs, gce_sprm_offs, gce_rprm_offs,
                    gce_sv_offs,   gce_ig_offs,   gce_vr_offs};
  for (int q = 0; q < 6; q++) cells[q][i][j + 1] = cells[q][i][j] + counts[q];
}

// ------------------------------------------------------------ "callgme"

void gmes_class::gmes_gmes_1(int i_gmes, const char* chr, const int* offs, int n_words) {
  const std::string name = element_pick_word(chr, offs, n_words, 1);
  int c = 0;
  find_word_3(gmes_name, gmes_name_offs, n_gmes_name, name.c_str(), c,
              "gmes_gmes_1: gmes_name not found");
  // The entry's own name is registered before its body is read; a call of it
  // would copy its half-built tables.
  if (c == i_gmes) element_halt_self_call("gmes_gmes_1", "gme", "gmes", name);
  n_dce[i_gmes] += n_dce[c];
  n_ece[i_gmes] += n_ece[c];
  n_gce[i_gmes] += n_gce[c];
}

namespace {

// How a "callgme" moves the numbers of the callee D into the caller's: a
// main terminal of D through its map, any other (D's own auxiliary ones and
// those of its nested entries) behind the caller's numbers so far; part
// positions behind the caller's parts so far.
struct call_numbering {
  int i, d;  // caller and callee
  std::vector<int> map_a, map_d, map_v;
  int n_nda, n_ndd, n_vr;  // D's main terminals
  int base_nda, base_ndd, base_vr, base_ece, base_dce, base_gce;
  static int moved(int v, int n_main, const std::vector<int>& map, int base) {
    return v < n_main ? map[static_cast<size_t>(v)] : base + v - n_main;
  }
  int nda(int v) const { return moved(v, n_nda, map_a, base_nda); }
  int ndd(int v) const { return moved(v, n_ndd, map_d, base_ndd); }
  int vr(int v) const { return moved(v, n_vr, map_v, base_vr); }
};

// The "callgme" statement with what its parameter values need: the model
// it names and the caller's name for the reports.
struct call_statement {
  ticked_stmt& st;
  const element_model_table& models;
  int model;
  const std::string& entry;
};

// Step 4: the caller's outvars that name the instance take the binding of
// D's outvar, moved to the caller's numbering.
void call_outvars(gmes_class& g, const call_numbering& n, const std::string& inst) {
  const int i = n.i, d = n.d;
  struct nested_outvars {
    int count;
    const char* l_chr;
    const int* l_offs;
    const char* r_chr;
    const int* r_offs;
    const int* mark_1;
    const int* mark_2;
    int* ov1;
    int* ov2;
    int* flag;
    const int* start;
    name_row d_names;
    const char* msg;
    const char* what;  // second line of the report on an unexpected code
  };
  const nested_outvars sections[3] = {
      {g.n_ova[i],
       g.ova_l,
       g.ova_l_offs,
       g.ova_r,
       g.ova_r_offs,
       g.ova_is_nodev,
       g.ova_is_var,
       g.ova_ov1,
       g.ova_ov2,
       g.ova_flag,
       g.ova_start,
       {g.ova_name, g.ova_name_start, g.ova_name_offs, d, g.n_ova[d]},
       "gmes_gmes: outvar (analog) name not found.",
       "  analog outvars?"},
      {g.n_ovac[i],
       g.ovac_l,
       g.ovac_l_offs,
       g.ovac_r,
       g.ovac_r_offs,
       g.ovac_is_nodev,
       g.ovac_is_var,
       g.ovac_ov1,
       g.ovac_ov2,
       g.ovac_flag,
       g.ovac_start,
       {g.ovac_name, g.ovac_name_start, g.ovac_name_offs, d, g.n_ovac[d]},
       "gmes_gmes: outvar (ac) name not found.",
       "  AC outvars?"},
      {g.n_ovd[i],
       g.ovd_l,
       g.ovd_l_offs,
       g.ovd_r,
       g.ovd_r_offs,
       g.ovd_is_dvar,
       nullptr,
       g.ovd_ov1,
       g.ovd_ov2,
       g.ovd_flag,
       g.ovd_start,
       {g.ovd_name, g.ovd_name_start, g.ovd_name_offs, d, g.n_ovd[d]},
       "gmes_gmes: outvar (digital) name not found.",
       "  digital outvars?"}};
  for (int sec = 0; sec < 3; sec++) {
    const nested_outvars& x = sections[sec];
    for (int k = 0; k < x.count; k++) {
      if (x.mark_1[k] != 0 || (x.mark_2 != nullptr && x.mark_2[k] != 0)) continue;
      if (words_list_word(x.r_chr, x.r_offs, k) != inst) continue;
      const std::string left = words_list_word(x.l_chr, x.l_offs, k);
      int p = 0;
      find_word_2D_chr_1a(x.d_names.chars, x.d_names.start, x.d_names.offs, d, x.d_names.count,
                          left.c_str(), p, x.msg);
      const int src = x.start[d] + p;
      const int dst = x.start[i] + k;
      const int code = x.flag[src];
      const int v = x.ov1[src];
      // The codes of a section are those its own kind allows.
      const bool ok =
          sec == 0 ? (code == IGL_NV || code == IGL_VR || code == IGL_ELECOV || code == IGL_GNRLOV)
          : sec == 1 ? (code == IGL_NV_AC || code == IGL_VR_AC || code == IGL_ELECOVAC ||
                        code == IGL_GNRLOVAC)
                     : (code == IGL_DVAR || code == IGL_DGTLOV);
      if (!ok) {
        std::cout << "gmes_gmes: something wrong with" << '\n';
        halt_lines(x.what, "  Halting...");
      }
      if (code == IGL_NV || code == IGL_NV_AC) {
        x.ov1[dst] = n.nda(v);
      } else if (code == IGL_VR || code == IGL_VR_AC) {
        x.ov1[dst] = n.vr(v);
      } else if (code == IGL_DVAR) {
        x.ov1[dst] = n.ndd(v);
      } else {
        const int shift = code == IGL_DGTLOV                             ? n.base_dce
                          : (code == IGL_ELECOV || code == IGL_ELECOVAC) ? n.base_ece
                                                                         : n.base_gce;
        x.ov1[dst] = v + shift;
        x.ov2[dst] = x.ov2[src];
      }
      x.flag[dst] = code;
    }
  }
}

// What a terminal item of a part holds, and so how it moves.
enum term_kind { tk_analog, tk_digital, tk_variable, tk_ece_position };

// One terminal table of a part kind: its total is checked before the
// part's items are stored.
struct term_copy {
  int* table;
  const int* start;
  int* const* offs;
  int* total;
  int max;
  const char* msg;
  term_kind kind;
};

// Copies the items of D's part b into the caller's part c and closes the
// caller's cell for the part.
void copy_terms(const call_numbering& n, const term_copy& t, int b, int c) {
  const int i = n.i, d = n.d;
  const int count = t.offs[d][b + 1] - t.offs[d][b];
  *t.total += count;
  check_library_capacity(t.max, *t.total, t.msg);
  for (int k = 0; k < count; k++) {
    const int v = t.table[t.start[d] + t.offs[d][b] + k];
    int w = v + n.base_ece;
    if (t.kind == tk_analog)
      w = n.nda(v);
    else if (t.kind == tk_digital)
      w = n.ndd(v);
    else if (t.kind == tk_variable)
      w = n.vr(v);
    t.table[t.start[i] + t.offs[i][c] + k] = w;
  }
  t.offs[i][c + 1] = t.offs[i][c] + count;
}

// The parameter names of one kind, D's and the caller's, and D's defaults.
struct prm_names {
  name_row d_own;
  name_row i_own;
  value_source d_defaults;
  int d_first;
};

// One parameter table of a part kind.
struct prm_copy {
  part_table t;
  int* total;
  int max;
  const char* msg;
  const prm_names* names;
  bool from_model;  // an unbound parameter may take the model's value
};

// Parameters of D's part b in the caller's part c: D's fixed value is kept;
// a parameter D bound to its own parameter f takes the statement's value for
// f (a caller parameter of the matching kind, or a literal), else the
// model's (where from_model), else D's default of f.
void copy_prms(const call_numbering& n, const call_statement& cs, const prm_copy& x, int b, int c) {
  const int i = n.i, d = n.d;
  const int count = x.t.offs[d][b + 1] - x.t.offs[d][b];
  *x.total += count;
  check_library_capacity(x.max, *x.total, x.msg);
  for (int p = 0; p < count; p++) {
    const int src = x.t.slot(d, b, p);
    const int dst = x.t.slot(i, c, p);
    const int f = x.t.flags[src];
    x.t.flags[dst] = -1;
    if (f < 0) {
      copy_value(x.t.val, dst, as_source(x.t.val), src);
      continue;
    }
    const std::string pname = x.names->d_own.word(f);
    std::string w;
    int w_at = -1;
    if (cs.st.find(pname, eo_even, w, &w_at)) {
      const int own = x.names->i_own.find(w);
      if (own >= 0)
        x.t.flags[dst] = own;
      else
        set_literal(x.t.val, dst, w, "gmes_gmes", cs.entry, w_at);
      continue;
    }
    std::string text;
    if (x.from_model && element_model_value(cs.models, cs.model, pname, text))
      set_literal(x.t.val, dst, text, "gmes_gmes", cs.entry, -1);
    else
      copy_value(x.t.val, dst, x.names->d_defaults, x.names->d_first + f);
  }
  x.t.offs[i][c + 1] = x.t.offs[i][c] + count;
}

// The names and defaults of a parameter kind for caller i and callee d.
prm_names names_of(const char* chars, const int* start, int* const* offs, const int* count,
                   const value_source& defaults, const int* first, int i, int d) {
  return {{chars, start, offs, d, count[d]}, {chars, start, offs, i, count[i]}, defaults, first[d]};
}

// The parameter kinds in the order the part tables use them.
enum prm_kind { pk_iprm, pk_sprm, pk_rprm, pk_sva, pk_iga, pk_svd, pk_igd, pk_count };

// One part kind of D as the caller takes it over.
struct part_copy {
  int count;  // D's parts of the kind
  int base;   // the caller's parts of the kind so far
  int* ttl;   // parts of the kind over all entries
  int ttl_max;
  const char* ttl_msg;
  int alloc;      // the caller's part slots of the kind
  int* entry_of;  // per part: its library entry
  const int* entry_of_start;
  std::vector<term_copy> terms;
  std::vector<prm_copy> prms;
};

// Steps 5 - 7: D's parts of one kind, each with its library entry, terminal
// items and parameters, behind the caller's parts of the kind.
void copy_parts(const call_numbering& n, const call_statement& cs, const part_copy& k) {
  for (int b = 0; b < k.count; b++) {
    const int c = k.base + b;
    (*k.ttl)++;
    check_library_capacity(k.ttl_max, *k.ttl, k.ttl_msg);
    check_part_slots(c + 1, k.alloc, "gmes_gmes");
    k.entry_of[k.entry_of_start[n.i] + c] = k.entry_of[k.entry_of_start[n.d] + b];
    for (const term_copy& t : k.terms) copy_terms(n, t, b, c);
    for (const prm_copy& x : k.prms) copy_prms(n, cs, x, b, c);
  }
}

part_copy ece_parts(gmes_class& g, const call_numbering& n, const prm_names* pn) {
  return {g.n_ece[n.d],
          n.base_ece,
          &g.n_ece_ttl,
          capacity_of(g.i_eels),
          "gmes_gmes: n_ece_ttl is too large.",
          g.n_ece_alloc[n.i],
          g.i_eels,
          g.i_eels_start,
          {{g.ece_node, g.ece_node_start, g.ece_node_offs, &g.n_ece_ttlnd, capacity_of(g.ece_node),
            "gmes_gmes: n_ece_ttlnd is too large!", tk_analog},
           {g.ece_dgtl, g.ece_dgtl_start, g.ece_dgtl_offs, &g.n_ece_ttldgtl,
            capacity_of(g.ece_dgtl), "gmes_gmes: n_ece_ttldgtl is too large!", tk_digital},
           {g.ece_vr, g.ece_vr_start, g.ece_vr_offs, &g.n_ece_ttlvr, capacity_of(g.ece_vr),
            "gmes_gmes: n_ece_ttlvr is too large!", tk_variable},
           {g.ece_in, g.ece_in_start, g.ece_in_offs, &g.n_ece_ttlin, capacity_of(g.ece_in),
            "gmes_gmes: n_ece_ttlin is too large!", tk_analog},
           {g.ece_ib, g.ece_ib_start, g.ece_ib_offs, &g.n_ece_ttlib, capacity_of(g.ece_ib),
            "gmes_gmes: n_ece_ttlib is too large!", tk_ece_position},
           {g.ece_inac, g.ece_inac_start, g.ece_inac_offs, &g.n_ece_ttlinac,
            capacity_of(g.ece_inac), "gmes_gmes: n_ece_ttlinac is too large!", tk_analog},
           {g.ece_ibac, g.ece_ibac_start, g.ece_ibac_offs, &g.n_ece_ttlibac,
            capacity_of(g.ece_ibac), "gmes_gmes: n_ece_ttlibac is too large!", tk_ece_position}},
          {{{{vk_int, g.ece_iprm, nullptr, nullptr},
             g.ece_iprm_flag,
             g.ece_iprm_start,
             g.ece_iprm_offs},
            &g.n_ece_ttliprm,
            capacity_of(g.ece_iprm),
            "gmes_gmes: n_ece_ttliprm is too large!",
            &pn[pk_iprm],
            true},
           {{{vk_str, nullptr, nullptr, g.ece_sprm},
             g.ece_sprm_flag,
             g.ece_sprm_start,
             g.ece_sprm_offs},
            &g.n_ece_ttlsprm,
            g.ece_sprm_flag.size(),
            "gmes_gmes: n_ece_ttlsprm is too large!",
            &pn[pk_sprm],
            false},
           {{{vk_dbl, nullptr, g.ece_rprm, nullptr},
             g.ece_rprm_flag,
             g.ece_rprm_start,
             g.ece_rprm_offs},
            &g.n_ece_ttlrprm,
            capacity_of(g.ece_rprm),
            "gmes_gmes: n_ece_ttlrprm is too large!",
            &pn[pk_rprm],
            true},
           {{{vk_dbl, nullptr, g.ece_sv, nullptr}, g.ece_sv_flag, g.ece_sv_start, g.ece_sv_offs},
            &g.n_ece_ttlsv,
            capacity_of(g.ece_sv),
            "gmes_gmes: n_ece_ttlsv is too large!",
            &pn[pk_sva],
            false},
           {{{vk_dbl, nullptr, g.ece_ig, nullptr}, g.ece_ig_flag, g.ece_ig_start, g.ece_ig_offs},
            &g.n_ece_ttlig,
            capacity_of(g.ece_ig),
            "gmes_gmes: n_ece_ttlig is too large!",
            &pn[pk_iga],
            false}}};
}

part_copy dce_parts(gmes_class& g, const call_numbering& n, const prm_names* pn) {
  return {g.n_dce[n.d],
          n.base_dce,
          &g.n_dce_ttl,
          capacity_of(g.i_dels),
          "gmes_gmes: n_dce_ttl is too large.",
          g.n_dce_alloc[n.i],
          g.i_dels,
          g.i_dels_start,
          {{g.dce_node, g.dce_node_start, g.dce_node_offs, &g.n_dce_ttlnd, capacity_of(g.dce_node),
            "gmes_gmes: n_dce_ttlnd is too large!", tk_digital},
           {g.dce_anlg, g.dce_anlg_start, g.dce_anlg_offs, &g.n_dce_ttlanlg,
            capacity_of(g.dce_anlg), "gmes_gmes: n_dce_ttlanlg is too large!", tk_analog}},
          {{{{vk_int, g.dce_iprm, nullptr, nullptr},
             g.dce_iprm_flag,
             g.dce_iprm_start,
             g.dce_iprm_offs},
            &g.n_dce_ttliprm,
            capacity_of(g.dce_iprm),
            "gmes_gmes: n_dce_ttliprm is too large!",
            &pn[pk_iprm],
            false},
           {{{vk_str, nullptr, nullptr, g.dce_sprm},
             g.dce_sprm_flag,
             g.dce_sprm_start,
             g.dce_sprm_offs},
            &g.n_dce_ttlsprm,
            g.dce_sprm_flag.size(),
            "gmes_gmes: n_dce_ttlsprm is too large!",
            &pn[pk_sprm],
            false},
           {{{vk_dbl, nullptr, g.dce_rprm, nullptr},
             g.dce_rprm_flag,
             g.dce_rprm_start,
             g.dce_rprm_offs},
            &g.n_dce_ttlrprm,
            capacity_of(g.dce_rprm),
            "gmes_gmes: n_dce_ttlrprm is too large!",
            &pn[pk_rprm],
            false},
           {{{vk_int, g.dce_sv, nullptr, nullptr}, g.dce_sv_flag, g.dce_sv_start, g.dce_sv_offs},
            &g.n_dce_ttlsv,
            capacity_of(g.dce_sv),
            "gmes_gmes: n_dce_ttlsv is too large!",
            &pn[pk_svd],
            false},
           {{{vk_int, g.dce_ig, nullptr, nullptr}, g.dce_ig_flag, g.dce_ig_start, g.dce_ig_offs},
            &g.n_dce_ttlig,
            capacity_of(g.dce_ig),
            "gmes_gmes: n_dce_ttlig is too large!",
            &pn[pk_igd],
            false}}};
}

part_copy gce_parts(gmes_class& g, const call_numbering& n, const prm_names* pn) {
  return {g.n_gce[n.d],
          n.base_gce,
          &g.n_gce_ttl,
          capacity_of(g.i_gels),
          "gmes_gmes: n_gce_ttl is too large.",
          g.n_gce_alloc[n.i],
          g.i_gels,
          g.i_gels_start,
          {{g.gce_vr, g.gce_vr_start, g.gce_vr_offs, &g.n_gce_ttlvr, capacity_of(g.gce_vr),
            "gmes_gmes: n_gce_ttlvr is too large!", tk_variable}},
          {{{{vk_int, g.gce_iprm, nullptr, nullptr},
             g.gce_iprm_flag,
             g.gce_iprm_start,
             g.gce_iprm_offs},
            &g.n_gce_ttliprm,
            capacity_of(g.gce_iprm),
            "gmes_gmes: n_gce_ttliprm is too large!",
            &pn[pk_iprm],
            false},
           {{{vk_str, nullptr, nullptr, g.gce_sprm},
             g.gce_sprm_flag,
             g.gce_sprm_start,
             g.gce_sprm_offs},
            &g.n_gce_ttlsprm,
            g.gce_sprm_flag.size(),
            "gmes_gmes: n_gce_ttlsprm is too large!",
            &pn[pk_sprm],
            false},
           {{{vk_dbl, nullptr, g.gce_rprm, nullptr},
             g.gce_rprm_flag,
             g.gce_rprm_start,
             g.gce_rprm_offs},
            &g.n_gce_ttlrprm,
            capacity_of(g.gce_rprm),
            "gmes_gmes: n_gce_ttlrprm is too large!",
            &pn[pk_rprm],
            false},
           {{{vk_dbl, nullptr, g.gce_sv, nullptr}, g.gce_sv_flag, g.gce_sv_start, g.gce_sv_offs},
            &g.n_gce_ttlsv,
            capacity_of(g.gce_sv),
            "gmes_gmes: n_gce_ttlsv is too large!",
            &pn[pk_sva],
            false},
           {{{vk_dbl, nullptr, g.gce_ig, nullptr}, g.gce_ig_flag, g.gce_ig_start, g.gce_ig_offs},
            &g.n_gce_ttlig,
            capacity_of(g.gce_ig),
            "gmes_gmes: n_gce_ttlig is too large!",
            &pn[pk_iga],
            false}}};
}

}  // namespace

void gmes_class::gmes_gmes(int i_gmes, const char* chr, const int* offs, int n_words, dels_class*,
                           eels_class*, gels_class*) {
  const int i = i_gmes;
  const std::string entry = entry_name(i);
  ticked_stmt st(chr, offs, n_words);

  // 1. The callee D, an earlier entry.
  const std::string callee = called_name(st);
  int d = 0;
  find_word_3(gmes_name, gmes_name_offs, n_gmes_name, callee.c_str(), d,
              "gmes_gmes: gmes_name not found");
  if (d == i) element_halt_self_call("gmes_gmes", "gme", "gmes", entry);

  // 2. Model.
  const int model = find_model(st, tbl_gmmgme, callee, "gmes_gmes",
                               "gmes_gmes: model name not found (gmmgme).", "gmes2");

  // 3. Terminal maps: main terminal k of D is the caller's map[k].
  auto terminal_map = [&](const name_row& keys, const char* key_msg, const char* aux_msg,
                          int (gmes_class::*number)(int, const std::string&, const char*) const) {
    std::vector<int> map(static_cast<size_t>(keys.count));
    for (int k = 0; k < keys.count; k++) {
      const std::string w = st.need(keys.word(k), eo_even, key_msg);
      map[static_cast<size_t>(k)] = (this->*number)(i, w, aux_msg);
    }
    return map;
  };
  call_numbering n;
  n.i = i;
  n.d = d;
  n.map_a = terminal_map({nda_name, nda_name_start, nda_name_offs, d, n_nda[d]},
                         "gmes_gmes: gmes2 analog node name not found.",
                         "gmes_gmes: aux node (analog) not found, check gme library",
                         &gmes_class::analog_node);
  n.map_d = terminal_map({ndd_name, ndd_name_start, ndd_name_offs, d, n_ndd[d]},
                         "gmes_gmes: gmes2 digital node name not found.",
                         "gmes_gmes: aux node (digital) not found, check gme library",
                         &gmes_class::digital_node);
  n.map_v = terminal_map(
      {vr_name, vr_name_start, vr_name_offs, d, n_vr[d]}, "gmes_gmes: gmes2 var name not found.",
      "gmes_gmes: aux var not found, check gme library", &gmes_class::general_var);
  n.n_nda = n_nda[d];
  n.n_ndd = n_ndd[d];
  n.n_vr = n_vr[d];
  n.base_nda = ttlnda[i];
  n.base_ndd = ttlndd[i];
  n.base_vr = ttlvr[i];
  n.base_ece = n_ece[i];
  n.base_dce = n_dce[i];
  n.base_gce = n_gce[i];

  // 4. Name (at an even position): outvars naming the instance.
  std::string inst;
  if (st.find("name", eo_even, inst)) call_outvars(*this, n, inst);

  // 5 - 7. The ece, dce and gce parts. The string slots grow first to hold
  // all of D's: the copies point into them.
  hold_flagged(ece_sprm, ece_sprm_flag, n_ece_ttlsprm + ece_sprm_offs[d][n_ece[d]]);
  hold_flagged(dce_sprm, dce_sprm_flag, n_dce_ttlsprm + dce_sprm_offs[d][n_dce[d]]);
  hold_flagged(gce_sprm, gce_sprm_flag, n_gce_ttlsprm + gce_sprm_offs[d][n_gce[d]]);
  const prm_names pn[pk_count] = {names_of(iprm_name, iprm_name_start, iprm_name_offs, n_iprm,
                                           {vk_int, iprm, nullptr, nullptr}, iprm_start, i, d),
                                  names_of(sprm_name, sprm_name_start, sprm_name_offs, n_sprm,
                                           {vk_str, nullptr, nullptr, sprm}, sprm_start, i, d),
                                  names_of(rprm_name, rprm_name_start, rprm_name_offs, n_rprm,
                                           {vk_dbl, nullptr, rprm, nullptr}, rprm_start, i, d),
                                  names_of(sva_name, sva_name_start, sva_name_offs, n_sva,
                                           {vk_dbl, nullptr, sva, nullptr}, sva_start, i, d),
                                  names_of(iga_name, iga_name_start, iga_name_offs, n_iga,
                                           {vk_dbl, nullptr, iga, nullptr}, iga_start, i, d),
                                  names_of(svd_name, svd_name_start, svd_name_offs, n_svd,
                                           {vk_int, svd, nullptr, nullptr}, svd_start, i, d),
                                  names_of(igd_name, igd_name_start, igd_name_offs, n_igd,
                                           {vk_int, igd, nullptr, nullptr}, igd_start, i, d)};
  const call_statement cs = {st, tbl_gmmgme, model, entry};
  copy_parts(n, cs, ece_parts(*this, n, pn));
  copy_parts(n, cs, dce_parts(*this, n, pn));
  copy_parts(n, cs, gce_parts(*this, n, pn));

  // 8. Every word must have been used.
  const int unticked = st.first_unticked();
  if (unticked >= 0) element_halt_unticked("gmes_gmes", st.word(unticked), "gme", entry.c_str());

  // 9. The caller takes D's auxiliary numbers and parts.
  ttlnda[i] += ttlnda[d] - n_nda[d];
  ttlndd[i] += ttlndd[d] - n_ndd[d];
  ttlvr[i] += ttlvr[d] - n_vr[d];
  n_ece[i] += n_ece[d];
  n_dce[i] += n_dce[d];
  n_gce[i] += n_gce[d];
  check_library_capacity(100, n_ece[i], "gmes_gmes: n_ece[i_gmes_1] is too large!",
                         "ece calls in the entry");
  check_library_capacity(15, n_dce[i], "gmes_gmes: n_dce[i_gmes_1] is too large!",
                         "dce calls in the entry");
  check_library_capacity(150, n_gce[i], "gmes_gmes: n_gce[i_gmes_1] is too large!",
                         "gce calls in the entry");
}
