// Reading of the AC control-block template library: the block structure,
// the header, the list lines, the function lines (plain variable names, no
// d_dt form), the source section, and the Jacobian map built from the
// function records.
#include "gbac_class.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "library_reader.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names gbac_names = {"gbac_class", "gbe_ac", ".tvlaux/gbac.aux"};

// No "prototypes:" part: "variables:" is the logical line after the source
// line, and the body ends with "endfortran" or "endC".
const source_section_spec gbac_source = {"endgbe_ac", true, false, "endfortran", "endC"};
const source_section_texts gbac_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "endgbe_ac not found. Halting...", true};

const int M_SPRM_SLOTS = 100;    // string parameter slots over all templates
const int M_GBAC_ADMITTED = 99;  // templates admitted

const library_output_files gbac_files = {".tvlaux/subgbac.cpp", ".tvlaux/getgbac.cpp",
                                         "void dummy_subgbac(){return;}"};

void next_stmt(std::ifstream& in, library_stmt& s) {
  truefalse eof;
  next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
}

}  // namespace

gbac_class::gbac_class(truefalse write_code, constants_class* constants) {
  const int mode = constants->program_mode;
  const bool writes = write_code == T && (mode == 1 || mode == 2);

  // The string slots are allocated once per process; every construction
  // reuses them (the run constructs one library).
  static bool flag_allocate_sprm = false;
  static char** sprm_slots = nullptr;
  sprm_val = library_sprm_slots(flag_allocate_sprm, sprm_slots, M_SPRM_SLOTS);
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_library_blocks(gbac_names, next_line, "gbe_ac");
  func_name = new char**[std::max(n_blocks, 1)]();

  std::ofstream model_file;
  if (writes) model_file.open(gbac_files.model_path, std::ios::trunc);

  read_library_blocks(gbac_names, next_line, [&](std::ifstream& in, library_stmt& s) {
    read_block(in, s, write_code, writes ? &model_file : nullptr);
  });
  // The closing start entries, so that the last template's range is known
  // like every other template's.
  set_value_starts(n);

  if (writes)
    finish_library_output(gbac_files, model_file, n == 0 || n_source == 0,
                          [&](std::ofstream& os) { write_gbac_c_1(os, mode); });

  fill_fvar_start();
}

void gbac_class::clear_record() {
  n = 0;
  n_gbe_ac_names_chr = 0;
  n_gbe_ac_names = 0;
  gbe_ac_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = n_ttlvrchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlaux = 0;
  n_ttlf = n_ttlfvar = 0;
  n_source = 0;

  int* per_template[] = {n_iprm,         n_sprm,           n_rprm,           n_vr,
                         n_aux,          n_func,           ac_parm_be,       postproc,
                         iprm_val_start, sprm_val_start,   rprm_val_start,   func_base,
                         fvar_base,      iprm_names_start, sprm_names_start, rprm_names_start,
                         vr_names_start, aux_names_start};
  for (int* a : per_template) std::fill(a, a + m_gbac, 0);
  int** offsets[] = {iprm_names_offs, sprm_names_offs, rprm_names_offs, vr_names_offs,
                     aux_names_offs,  fvar_offs,       fvar_start};
  for (int** a : offsets) std::fill(a, a + m_gbac, nullptr);
  std::fill(n_fvar, n_fvar + M_GBACTTLF, 0);
  std::fill(var_number, var_number + m_ttlfvar, 0);
  std::fill(var_flag, var_flag + m_ttlfvar, 0);
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1000, 0.0);

  map_dfdvr = map_dfdaux = nullptr;
  map_dfdvr_eq = map_dfdvr_var = map_dfdaux_eq = map_dfdaux_var = nullptr;
  n_ttlmap_dfdvr = n_ttlmap_dfdaux = nullptr;
  func_name = nullptr;
}

// Start entry t of every value array and of func_base, from template t-1.
void gbac_class::set_value_starts(int t) {
  if (t < 1) return;
  iprm_val_start[t] = iprm_val_start[t - 1] + n_iprm[t - 1];
  sprm_val_start[t] = sprm_val_start[t - 1] + n_sprm[t - 1];
  rprm_val_start[t] = rprm_val_start[t - 1] + n_rprm[t - 1];
  func_base[t] = func_base[t - 1] + n_func[t - 1];
}

void gbac_class::read_block(std::ifstream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header.
  check_word_2(s.chr, s.offs, s.n_words, 0, "gbe_ac", "gbac_class: gbe_ac not found. Debug 1.");
  const int t = n;
  n++;
  compare_int_1(M_GBAC_ADMITTED, n, "gbac_class: n is too large! Debug 2.");
  set_value_starts(t);
  expect_keyword(gbac_names, s, 1, "name");
  char name[LINE_WORD_MAX + 1];
  int len;
  pick_word_1(s.chr, s.offs, s.n_words, 2, name, len);
  append_library_name(gbac_names, name, gbe_ac_names, gbe_ac_names_offs, n_gbe_ac_names,
                      n_gbe_ac_names_chr, m_gbe_ac_names_chr, "n_gbe_ac_names_chr");
  const header_option_spec options[] = {{"postproc", postproc, 0}};
  read_header_options(s, t, options, 1);

  // 2-6. The list lines, in file order.
  const name_list_spec vr = {"main_vars:", n_vr,           &n_ttlvr,     200,
                             "n_ttlvr",    vr_names,       &n_ttlvrchr,  4000,
                             "n_ttlvrchr", vr_names_start, vr_names_offs};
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
  const name_list_spec aux = {"aux_vars:",   n_aux,           &n_ttlaux,     100,
                              "n_ttlaux",    aux_names,       &n_ttlauxchr,  2000,
                              "n_ttlauxchr", aux_names_start, aux_names_offs};
  next_stmt(in, s);
  read_name_list(gbac_names, s, t, vr);
  next_stmt(in, s);
  read_pair_list(gbac_names, s, t, iprm);
  // The word may stand anywhere on a line with pairs, as a name or a value.
  if (n_iprm[t] > 0) {
    truefalse found;
    int index;
    find_word_1(s.chr, s.offs, s.n_words, "ac_parm_be", found, index);
    ac_parm_be[t] = found == T ? 1 : 0;
  } else {
    ac_parm_be[t] = 0;
  }
  next_stmt(in, s);
  read_pair_list(gbac_names, s, t, sprm);
  next_stmt(in, s);
  read_pair_list(gbac_names, s, t, rprm);
  next_stmt(in, s);
  read_name_list(gbac_names, s, t, aux);

  // 7, 8. The model functions.
  const int fvar_before = n_ttlfvar;
  read_functions(in, s, t);

  // 9-11. The source section and "endgbe_ac". A section read in its parts
  // counts before its first part is written.
  next_stmt(in, s);
  read_source_section_1(gbac_names, gbac_source, gbac_source_texts, in, next_line, s,
                        write_code == T, model_file, [&](int part) {
                          if (part == 0)
                            n_source++;
                          else if (model_file != nullptr)
                            write_gbac_c(*model_file, t, part);
                        });

  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

void gbac_class::read_functions(std::ifstream& in, library_stmt& s, int t) {
  next_stmt(in, s);
  expect_keyword(gbac_names, s, 0, "no_functions");
  const int n_f = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  // The count sizes the template's function tables, so it is bounded before
  // anything is allocated from it.
  if (n_f < 0) {
    std::cout << "gbac_class: n_func < 0. Halting..." << '\n';
    halt_run();
  }
  if (n_f > M_GBACTTLF - n_ttlf) {
    std::cout << "gbac_class: n_ttlf > M_GBACTTLF. Halting..." << '\n';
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

void gbac_class::read_function_line(const library_stmt& s, int t, int k) {
  const std::string w0 = s.word(0);
  if (w0.compare(0, 2, "f_") != 0) {
    std::cout << "gbac_class: expected f_ (1). Halting..." << '\n';
    std::cout << "  s2 = " << w0 << '\n';
    halt_run();
  }
  n_ttlf++;
  char* fname = new char[w0.size() - 1];
  std::memcpy(fname, w0.c_str() + 2, w0.size() - 1);
  func_name[t][k] = fname;
  if (n_ttlf > M_GBACTTLF) {
    std::cout << "gbac_class: n_ttlf > M_GBACTTLF. Halting..." << '\n';
    halt_run();
  }
  const int g = func_base[t] + k;

  // Every word is a plain name: a main variable first, then an auxiliary one.
  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};
  const int n_dep = s.n_words - 1;
  for (int i = 1; i < s.n_words; i++) {
    const std::string w = s.word(i);
    int flag, number;
    if (find_in_row(vr, t, w, number)) {
      flag = IGL_VR_AC;
    } else if (find_in_row(aux, t, w, number)) {
      flag = IGL_GAUX_AC;
    } else {
      std::cout << "gbac_class: something wrong with function declarations." << '\n';
      std::cout << "  string is " << w << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    const int r = n_ttlfvar;
    n_ttlfvar++;
    if (n_ttlfvar > m_ttlfvar) {
      std::cout << "gbac_class: n_ttlfvar is too large. Halting..." << '\n';
      halt_run();
    }
    var_flag[r] = flag;
    var_number[r] = number;
  }
  n_fvar[g] = n_dep;
  fvar_offs[t][k + 1] = fvar_offs[t][k] + n_dep;
}

// With no template, entry 0 still gets its one (zero) entry.
void gbac_class::fill_fvar_start() {
  for (int t = 0; t < std::max(n, 1); t++) {
    fvar_start[t] = new int[std::max(n_func[t], 1)]();
    for (int k = 0; k < n_func[t]; k++) fvar_start[t][k] = fvar_base[t] + fvar_offs[t][k];
  }
}

void gbac_class::map_jacobian() {
  const function_records r = {n,         n_func,    func_base, n_fvar,
                              fvar_base, fvar_offs, var_flag,  var_number};
  const jacobian_map_kind kinds[] = {
      {IGL_VR_AC, "vr", n_vr, &map_dfdvr, &map_dfdvr_eq, &map_dfdvr_var, &n_ttlmap_dfdvr},
      {IGL_GAUX_AC, "aux", n_aux, &map_dfdaux, &map_dfdaux_eq, &map_dfdaux_var, &n_ttlmap_dfdaux}};
  build_jacobian_map("gbac_class", r, kinds, 2, false);
}

void gbac_class::write_gbac_c(std::ofstream& os, int index, int part) {
  ::write_gbac_c(this, os, index, part);
}

void gbac_class::write_gbac_c_1(std::ofstream& os, int mode) {
  ::write_gbac_c_1(this, os, mode);
}
