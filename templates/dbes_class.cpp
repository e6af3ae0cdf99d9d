// Reading of the digital template library: the block of thirteen
// statements per template, its node, parameter and variable lists, and the
// source section.
#include "dbes_class.h"

#include <algorithm>
#include <iostream>

#include "halt.h"
#include "library_reader.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names dbes_names = {"dbes_class", "dbe", ".tvlaux/dbes.aux"};

const source_section_spec dbes_source = {"enddbe", true, false, "endfortran", "endC"};
// "variables:" is a statement of its own; a skip that finds no "enddbe"
// reports with the family's "end_dc" text.
const source_section_texts dbes_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "end_dc not found. Halting...", true};

const library_output_files dbes_files = {".tvlaux/subdbe.cpp", ".tvlaux/getdbe.cpp",
                                         "void dummy_subdbe(){return;}"};

const int M_SPRM_SLOTS = 100;  // string parameter slots over all templates

void next_stmt(std::ifstream& in, library_stmt& s) {
  truefalse eof;
  next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
}

}  // namespace

dbes_class::dbes_class(truefalse write_code, constants_class* constants) {
  const int mode = constants->program_mode;
  const bool writes = write_code == T && (mode == 1 || mode == 2);

  static bool flag_allocate_sprm = false;
  static char** sprm_slots = nullptr;
  sprm_val = library_sprm_slots(flag_allocate_sprm, sprm_slots, M_SPRM_SLOTS);
  clear_record();

  std::ofstream model_file;
  if (writes) model_file.open(dbes_files.model_path, std::ios::trunc);
  read_library_blocks(dbes_names, next_line, [&](std::ifstream& in, library_stmt& s) {
    read_block(in, s, write_code, writes ? &model_file : nullptr);
  });
  if (writes)
    finish_library_output(dbes_files, model_file, n == 0 || n_source == 0,
                          [&](std::ofstream& get_file) { write_dbes_c_1(get_file, mode); });
}

void dbes_class::clear_record() {
  n = 0;
  n_dbe_names_chr = 0;
  n_dbe_names = 0;
  dbe_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = n_ttlsvchr = n_ttligchr = 0;
  n_ttlndchr = n_ttlanlgchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlnd = n_ttlsv = n_ttlig = n_ttlanlg = n_ttlaux = 0;
  n_source = 0;

  int* per_template[] = {n_iprm,
                         n_sprm,
                         n_rprm,
                         n_nd,
                         n_aux,
                         n_sv,
                         n_ig,
                         n_anlg,
                         n_in,
                         n_out,
                         n_logical,
                         flag_no_in,
                         flag_anlg,
                         iprm_names_start,
                         sprm_names_start,
                         rprm_names_start,
                         sv_names_start,
                         ig_names_start,
                         nd_names_start,
                         anlg_names_start,
                         aux_names_start,
                         iprm_val_start,
                         sprm_val_start,
                         rprm_val_start,
                         sv_val_start,
                         ig_val_start};
  for (int* a : per_template) std::fill(a, a + m_dbe, 0);
  int*** offsets[] = {&iprm_names_offs, &sprm_names_offs, &rprm_names_offs, &sv_names_offs,
                      &ig_names_offs,   &nd_names_offs,   &anlg_names_offs, &aux_names_offs};
  for (int*** a : offsets) *a = new int*[m_dbe]();
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1000, 0.0);
  std::fill(sv_val, sv_val + 100, 0);
  std::fill(ig_val, ig_val + 40, 0);
}

void dbes_class::read_block(std::ifstream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header.
  check_word_2(s.chr, s.offs, s.n_words, 0, "dbe", "dbes_class: dbe not found. Debug 1.");
  const int t = n;
  n++;
  compare_int_1(m_dbe, n + 1, "dbes_class: n is too large! Debug 2.");
  if (t >= 1) {
    iprm_val_start[t] = iprm_val_start[t - 1] + n_iprm[t - 1];
    sprm_val_start[t] = sprm_val_start[t - 1] + n_sprm[t - 1];
    rprm_val_start[t] = rprm_val_start[t - 1] + n_rprm[t - 1];
    sv_val_start[t] = sv_val_start[t - 1] + n_sv[t - 1];
    ig_val_start[t] = ig_val_start[t - 1] + n_ig[t - 1];
  }
  expect_keyword(dbes_names, s, 1, "name");
  char name[LINE_WORD_MAX + 1];
  int len;
  pick_word_1(s.chr, s.offs, s.n_words, 2, name, len);
  // The name store is bounded like every other table.
  append_library_name(dbes_names, name, dbe_names, dbe_names_offs, n_dbe_names, n_dbe_names_chr,
                      m_dbe_names_chr, "n_dbe_names_chr");

  // 2, 3. Input and output nodes, counted (and the total checked) before
  // any of their names is stored.
  const split_list_spec nd = {"input_nodes:", "output_nodes:", n_in, n_out,
                              n_nd,           &n_ttlnd,        200,  "n_ttlnd",
                              nd_names,       &n_ttlndchr,     4000, "n_ttlndchr",
                              nd_names_start, nd_names_offs};
  read_split_name_list(dbes_names, in, next_line, s, t, nd);
  flag_no_in[t] = n_in[t] == 0 ? 1 : 0;

  // 4-11. The list lines, in file order; "n_logical" stands between the
  // parameter pairs and the start values.
  const name_list_spec anlg = {"analog_nodes:", n_anlg,           &n_ttlanlg,     50,
                               "n_ttlanlg",     anlg_names,       &n_ttlanlgchr,  1000,
                               "n_ttlanlgchr",  anlg_names_start, anlg_names_offs};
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
  const pair_list_spec sv = {"stparms:", "sv",         n_sv,           &n_ttlsv,
                             100,        "n_ttlsv",    sv_names,       &n_ttlsvchr,
                             2000,       "n_ttlsvchr", sv_names_start, sv_names_offs,
                             pv_int,     sv_val,       nullptr,        nullptr};
  const pair_list_spec ig = {"igparms:", "ig",         n_ig,           &n_ttlig,
                             40,         "n_ttlig",    ig_names,       &n_ttligchr,
                             800,        "n_ttligchr", ig_names_start, ig_names_offs,
                             pv_int,     ig_val,       nullptr,        nullptr};
  const name_list_spec aux = {"aux_var:",    n_aux,           &n_ttlaux,     100,
                              "n_ttlaux",    aux_names,       &n_ttlauxchr,  2000,
                              "n_ttlauxchr", aux_names_start, aux_names_offs};

  next_stmt(in, s);
  read_name_list(dbes_names, s, t, anlg);
  flag_anlg[t] = n_anlg[t] != 0 ? 1 : 0;
  for (const pair_list_spec* p : {&iprm, &sprm, &rprm}) {
    next_stmt(in, s);
    read_pair_list(dbes_names, s, t, *p);
  }
  next_stmt(in, s);
  expect_keyword(dbes_names, s, 0, "n_logical");
  n_logical[t] = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  // The count sizes every instance's array of logical integers.
  if (n_logical[t] < 0) {
    std::cout << "dbes_class: n_logical < 0. Halting..." << '\n';
    halt_run();
  }
  for (const pair_list_spec* p : {&sv, &ig}) {
    next_stmt(in, s);
    read_pair_list(dbes_names, s, t, *p);
  }
  next_stmt(in, s);
  read_name_list(dbes_names, s, t, aux);

  // 12, 13. The source section and "enddbe". A section read in its parts
  // counts before its first part is written.
  next_stmt(in, s);
  read_source_section_1(dbes_names, dbes_source, dbes_source_texts, in, next_line, s,
                        write_code == T, model_file, [&](int part) {
                          if (part == 0)
                            n_source++;
                          else if (model_file != nullptr)
                            write_dbes_c(*model_file, t, part);
                        });
}

void dbes_class::write_dbes_c(std::ofstream& os, int index, int flag_write) {
  ::write_dbes_c(this, os, index, flag_write);
}

void dbes_class::write_dbes_c_1(std::ofstream& os, int mode) {
  ::write_dbes_c_1(this, os, mode);
}
