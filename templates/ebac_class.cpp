// Reading of the AC electrical template library: the block structure, the
// header, the list lines, the function lines and the source section, then
// the parameter records; the Jacobian map on request.
#include "ebac_class.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "library_reader.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names ebac_names = {"ebac_class", "ebe_ac", ".tvlaux/ebac.aux"};

const source_section_spec ebac_source = {"endebe_ac", true, false, "endfortran", "endC"};
const source_section_texts ebac_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "endebe_ac not found. Halting...", true};

const library_output_files ebac_files = {".tvlaux/subebac.cpp", ".tvlaux/getebac.cpp",
                                         "void dummy_subebac(){return;}"};

const int M_SPRM_SLOTS = 100;  // string parameter slots over all templates

void next_stmt(std::ifstream& in, library_stmt& s) {
  truefalse eof;
  next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
}

void something_wrong(const std::string& w) {
  std::cout << "ebac_class: something wrong with function declarations." << '\n';
  std::cout << "  string is " << w << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

ebac_class::ebac_class(truefalse write_code, constants_class* constants) {
  const int mode = constants->program_mode;
  const bool writes = write_code == T && (mode == 1 || mode == 2);

  static bool flag_allocate_sprm = false;
  static char** sprm_slots = nullptr;
  sprm_val = library_sprm_slots(flag_allocate_sprm, sprm_slots, M_SPRM_SLOTS);
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_library_blocks(ebac_names, next_line, "ebe_ac");
  func_name = new char**[std::max(n_blocks, 1)]();

  std::ofstream model_file;
  if (writes) model_file.open(ebac_files.model_path, std::ios::trunc);
  read_library_blocks(ebac_names, next_line, [&](std::ifstream& in, library_stmt& s) {
    read_block(in, s, write_code, writes ? &model_file : nullptr);
  });
  if (writes)
    finish_library_output(ebac_files, model_file, n == 0 || n_source == 0,
                          [&](std::ofstream& get_file) { write_ebac_c_1(get_file, mode); });

  fill_fvar_start();
  fill_hebes_ac();
}

void ebac_class::clear_record() {
  n = 0;
  n_ebe_names_chr = 0;
  n_ebe_names = 0;
  ebe_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = 0;
  n_ttlndchr = n_ttlinchr = n_ttlibchr = n_ttlvrchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlnd = n_ttlin = n_ttlib = n_ttlaux = n_ttlvr = 0;
  n_ttlf = n_ttlfvar = 0;
  n_source = 0;

  int* per_template[] = {n_iprm,
                         n_sprm,
                         n_rprm,
                         n_nd,
                         n_in,
                         n_ib,
                         n_aux,
                         n_func,
                         n_vr,
                         noise_source,
                         ac_parm_be,
                         iprm_names_start,
                         sprm_names_start,
                         rprm_names_start,
                         nd_names_start,
                         in_names_start,
                         ib_names_start,
                         vr_names_start,
                         aux_names_start,
                         iprm_val_start,
                         sprm_val_start,
                         rprm_val_start,
                         func_base,
                         fvar_base};
  for (int* a : per_template) std::fill(a, a + m_ebac, 0);
  int** offsets[] = {iprm_names_offs, sprm_names_offs, rprm_names_offs, nd_names_offs,
                     in_names_offs,   ib_names_offs,   vr_names_offs,   aux_names_offs,
                     fvar_offs,       fvar_start};
  for (int** a : offsets) std::fill(a, a + m_ebac, nullptr);
  for (int* a : {n_fvar, is_kcl, is_gnrl}) std::fill(a, a + M_EBACTTLF, 0);
  std::fill(var_number, var_number + m_ttlfvar, 0);
  std::fill(var_flag, var_flag + m_ttlfvar, 0);
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1000, 0.0);

  map_dfdv = map_dfdvind = map_dfdcurind = map_dfdvr = map_dfdaux = nullptr;
  map_dfdv_eq = map_dfdv_var = map_dfdvind_eq = map_dfdvind_var = nullptr;
  map_dfdcurind_eq = map_dfdcurind_var = map_dfdvr_eq = map_dfdvr_var = nullptr;
  map_dfdaux_eq = map_dfdaux_var = nullptr;
  n_ttlmap_dfdv = n_ttlmap_dfdvind = n_ttlmap_dfdcurind = n_ttlmap_dfdvr = n_ttlmap_dfdaux =
      nullptr;
  func_name = nullptr;
  hebes_ac = nullptr;
}

void ebac_class::read_block(std::ifstream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header.
  check_word_2(s.chr, s.offs, s.n_words, 0, "ebe_ac", "ebac_class: ebe_ac not found. Debug 1.");
  const int t = n;
  n++;
  compare_int_1(m_ebac - 1, n, "ebac_class: n is too large! Debug 2.");
  if (t >= 1) {
    iprm_val_start[t] = iprm_val_start[t - 1] + n_iprm[t - 1];
    sprm_val_start[t] = sprm_val_start[t - 1] + n_sprm[t - 1];
    rprm_val_start[t] = rprm_val_start[t - 1] + n_rprm[t - 1];
    func_base[t] = func_base[t - 1] + n_func[t - 1];
  }
  expect_keyword(ebac_names, s, 1, "name");
  char name[LINE_WORD_MAX + 1];
  int len;
  pick_word_1(s.chr, s.offs, s.n_words, 2, name, len);
  // The name store is bounded like every other table.
  append_library_name(ebac_names, name, ebe_names, ebe_names_offs, n_ebe_names, n_ebe_names_chr,
                      m_ebe_names_chr, "n_ebe_names_chr");
  const header_option_spec noise = {"noise_source", noise_source, 0};
  read_header_options(s, t, &noise, 1);

  // 2-9. The list lines, in file order.
  const name_list_spec nd = {"nodes:",     n_nd,           &n_ttlnd,     200,
                             "n_ttlnd",    nd_names,       &n_ttlndchr,  4000,
                             "n_ttlndchr", nd_names_start, nd_names_offs};
  const name_list_spec in_nd = {"ind_nodes:", n_in,           &n_ttlin,     20,
                                "n_ttlin",    in_names,       &n_ttlinchr,  400,
                                "n_ttlinchr", in_names_start, in_names_offs};
  const name_list_spec ib = {"ind_branches:", n_ib,           &n_ttlib,     20,
                             "n_ttlib",       ib_names,       &n_ttlibchr,  400,
                             "n_ttlibchr",    ib_names_start, ib_names_offs};
  const pair_list_spec iprm = {"iparms:", "iprm",         n_iprm,           &n_ttliprm,
                               500,       "n_ttliprm",    iprm_names,       &n_ttliprmchr,
                               10000,     "n_ttliprmchr", iprm_names_start, iprm_names_offs,
                               pv_int,    iprm_val,       nullptr,          nullptr};
  const pair_list_spec sprm = {"sparms:",    "sprm",         n_sprm,           &n_ttlsprm,
                               M_SPRM_SLOTS, "n_ttlsprm",    sprm_names,       &n_ttlsprmchr,
                               2000,         "n_ttlsprmchr", sprm_names_start, sprm_names_offs,
                               pv_string,    nullptr,        nullptr,          sprm_val};
  const pair_list_spec rprm = {"rparms:", "rprm",         n_rprm,           &n_ttlrprm,
                               1000,      "n_ttlrprm",    rprm_names,       &n_ttlrprmchr,
                               20000,     "n_ttlrprmchr", rprm_names_start, rprm_names_offs,
                               pv_double, nullptr,        rprm_val,         nullptr};
  const name_list_spec aux = {"aux_var:",    n_aux,           &n_ttlaux,     100,
                              "n_ttlaux",    aux_names,       &n_ttlauxchr,  2000,
                              "n_ttlauxchr", aux_names_start, aux_names_offs};
  const name_list_spec vr = {"main_var:",  n_vr,           &n_ttlvr,     50,
                             "n_ttlvr",    vr_names,       &n_ttlvrchr,  1000,
                             "n_ttlvrchr", vr_names_start, vr_names_offs};
  struct list_line {
    const name_list_spec* names;
    const pair_list_spec* pairs;
  };
  const list_line lists[] = {{&nd, nullptr},   {&in_nd, nullptr}, {&ib, nullptr},  {nullptr, &iprm},
                             {nullptr, &sprm}, {nullptr, &rprm},  {&aux, nullptr}, {&vr, nullptr}};
  for (const list_line& l : lists) {
    next_stmt(in, s);
    if (l.names != nullptr) {
      read_name_list(ebac_names, s, t, *l.names);
    } else {
      read_pair_list(ebac_names, s, t, *l.pairs);
      if (l.pairs == &iprm) {
        truefalse found;
        int index;
        find_word_1(s.chr, s.offs, s.n_words, "ac_parm_be", found, index);
        ac_parm_be[t] = found == T ? 1 : 0;
      }
    }
  }

  // 10. The model functions.
  const int fvar_before = n_ttlfvar;
  read_functions(in, s, t, std::strcmp(name, "ground_dummy_1") == 0);

  // 11. The source section and "endebe_ac". A section read in its parts
  // counts before its first part is written.
  next_stmt(in, s);
  read_source_section_1(ebac_names, ebac_source, ebac_source_texts, in, next_line, s,
                        write_code == T, model_file, [&](int part) {
                          if (part == 0)
                            n_source++;
                          else if (model_file != nullptr)
                            write_ebac_c(*model_file, t, part);
                        });

  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

void ebac_class::read_functions(std::ifstream& in, library_stmt& s, int t, bool ground_dummy) {
  next_stmt(in, s);
  expect_keyword(ebac_names, s, 0, "no_functions");
  const int n_f = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  if (!ground_dummy && n_f < n_nd[t]) {
    std::cout << "ebac_class: n_func < n_nodes. Halting..." << '\n';
    halt_run();
  }
  // The count sizes the template's function tables, so it is bounded before
  // anything is allocated from it.
  if (n_f < 0) {
    std::cout << "ebac_class: n_func < 0. Halting..." << '\n';
    halt_run();
  }
  if (n_f > M_EBACTTLF - n_ttlf) {
    std::cout << "ebac_class: n_ttlf > M_EBACTTLF. Halting..." << '\n';
    halt_run();
  }
  n_func[t] = n_f;
  func_name[t] = new char*[std::max(n_f, 1)]();
  fvar_offs[t] = new int[n_f + 1];
  fvar_offs[t][0] = 0;
  for (int k = 0; k < n_f; k++) {
    next_stmt(in, s);
    read_function_line(s, t, k);
  }
}

void ebac_class::read_function_line(const library_stmt& s, int t, int k) {
  const std::string w0 = s.word(0);
  if (w0.compare(0, 2, "f_") != 0) {
    std::cout << "ebac_class: expected f_ (1). Halting..." << '\n';
    std::cout << "  s2 = " << w0 << '\n';
    halt_run();
  }
  const int g = func_base[t] + k;
  n_ttlf++;
  char* fname = new char[w0.size() - 1];
  std::memcpy(fname, w0.c_str() + 2, w0.size() - 1);
  func_name[t][k] = fname;
  is_kcl[g] = k < n_nd[t] ? 1 : 0;
  is_gnrl[g] = 1 - is_kcl[g];

  const word_table_row nd = {nd_names, nd_names_start, nd_names_offs, n_nd[t]};
  const word_table_row in_nd = {in_names, in_names_start, in_names_offs, n_in[t]};
  const word_table_row ib = {ib_names, ib_names_start, ib_names_offs, n_ib[t]};
  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};
  // The bracket forms and the row their argument must be in.
  struct bracket_kind {
    const char* word;
    int code;
    const word_table_row* row;
    const char* context;
  };
  const bracket_kind brackets[] = {
      {"v", IGL_NV_AC, &nd, "ebe (ac) functions: check v(xx)"},
      {"volt", IGL_INDND_AC, &in_nd, "ebe (ac) functions: check volt(xx)"},
      {"cur", IGL_INDBR_AC, &ib, "ebe (ac) functions: check cur(xx)"}};

  for (int i = 1; i < s.n_words; i++) {
    const std::string w = s.word(i);
    int flag = 0, number = 0;
    std::vector<char> inner(w.size() + 1), head(w.size() + 1);
    truefalse bracket;
    extract_brckt_4(w.c_str(), inner.data(), head.data(), bracket);
    if (bracket == T) {
      const bracket_kind* b = nullptr;
      for (const bracket_kind& c : brackets)
        if (std::strcmp(head.data(), c.word) == 0) b = &c;
      if (b == nullptr) something_wrong(w);
      find_word_2D_chr_1a(b->row->chars, b->row->start, b->row->offs, t, b->row->n_words,
                          inner.data(), number, b->context);
      flag = b->code;
    } else if (find_in_row(vr, t, w, number)) {
      flag = IGL_VR_AC;
    } else if (find_in_row(aux, t, w, number)) {
      flag = IGL_EAUX_AC;
    } else {
      something_wrong(w);
    }
    const int r = n_ttlfvar;
    n_ttlfvar++;
    if (n_ttlfvar > m_ttlfvar) {
      std::cout << "ebac_class: n_ttlfvar is too large. Halting..." << '\n';
      halt_run();
    }
    var_flag[r] = flag;
    var_number[r] = number;
  }
  n_fvar[g] = s.n_words - 1;
  fvar_offs[t][k + 1] = fvar_offs[t][k] + n_fvar[g];
}

// With no template, entry 0 still gets its one (zero) entry.
void ebac_class::fill_fvar_start() {
  for (int t = 0; t < std::max(n, 1); t++) {
    fvar_start[t] = new int[std::max(n_func[t], 1)]();
    for (int k = 0; k < n_func[t]; k++) fvar_start[t][k] = fvar_base[t] + fvar_offs[t][k];
  }
}

void ebac_class::fill_hebes_ac() {
  hebes_ac = new hebes_ac_class[std::max(n, 1)];
  for (int t = 0; t < n; t++) {
    hebes_ac[t].allocate_1(n_rprm[t], -1);
    const std::string name(ebe_names + ebe_names_offs[t], ebe_names + ebe_names_offs[t + 1]);
    strcpy_chk(hebes_ac[t].name, name.c_str(), 80);
    for (int j = 0; j < n_rprm[t]; j++) {
      char p[LINE_WORD_MAX + 1];
      extract_2D_chr_1(rprm_names, rprm_names_start, rprm_names_offs, t, j, p);
      hebes_ac[t].add_rprm(j, p, rprm_val[rprm_val_start[t] + j]);
    }
  }
}

void ebac_class::find_hebes_ac(const char* name, int& index) {
  for (int t = 0; t < n; t++) {
    if (std::strcmp(hebes_ac[t].name, name) == 0) {
      index = t;
      return;
    }
  }
  std::cout << "find_hebes_ac: name of hebes_ac not found. Name is <" << name << ">" << '\n';
  halt_run();
}

void ebac_class::map_jacobian() {
  const function_records r = {n,         n_func,    func_base, n_fvar,
                              fvar_base, fvar_offs, var_flag,  var_number};
  const jacobian_map_kind kinds[] = {
      {IGL_NV_AC, "v", n_nd, &map_dfdv, &map_dfdv_eq, &map_dfdv_var, &n_ttlmap_dfdv},
      {IGL_INDND_AC, "vind", n_in, &map_dfdvind, &map_dfdvind_eq, &map_dfdvind_var,
       &n_ttlmap_dfdvind},
      {IGL_INDBR_AC, "curind", n_ib, &map_dfdcurind, &map_dfdcurind_eq, &map_dfdcurind_var,
       &n_ttlmap_dfdcurind},
      {IGL_VR_AC, "vr", n_vr, &map_dfdvr, &map_dfdvr_eq, &map_dfdvr_var, &n_ttlmap_dfdvr},
      {IGL_EAUX_AC, "aux", n_aux, &map_dfdaux, &map_dfdaux_eq, &map_dfdaux_var, &n_ttlmap_dfdaux}};
  build_jacobian_map("ebac_class", r, kinds, 5, false);
}

void ebac_class::write_ebac_c(std::ofstream& os, int index, int flag_write) {
  ::write_ebac_c(this, os, index, flag_write);
}

void ebac_class::write_ebac_c_1(std::ofstream& os, int mode) {
  ::write_ebac_c_1(this, os, mode);
}
