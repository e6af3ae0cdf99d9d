// Reading of the digital template library: the block of thirteen
// statements per template, its node, parameter and variable lists, and the
// source section.
#include "dbes_class.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names dbes_names = {"dbes_class", "dbe", ".tvlaux/dbes.aux"};

const source_section_layout dbes_source = {"enddbe", true, false, "endfortran", "endC"};
// "variables:" is a statement of its own; a skip that finds no "enddbe"
// reports with the family's "end_dc" text.
const source_section_texts dbes_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "end_dc not found. Halting...", true};

const library_output_files dbes_files = {".tvlaux/subdbe.cpp", ".tvlaux/getdbe.cpp",
                                         "void dummy_subdbe(){return;}"};

}  // namespace

dbes_class::dbes_class(truefalse write_code, constants_class* constants, input_registry* inputs) {
  const int mode = constants->program_mode;
  clear_record();

  read_template_library(
      dbes_names, dbes_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file);
      },
      [&](std::ofstream& os) { write_dbes_c_1(this, os, mode); }, inputs);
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

void dbes_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header. The value starts are set when a template begins; no entry
  // follows the last template.
  std::string name;
  const int t =
      begin_template_block(dbes_names, s, n, m_dbe, count_next_against_slots,
                           {&dbe_names, dbe_names_offs, &n_dbe_names, &n_dbe_names_chr}, name);
  set_parameter_starts(*this, t, {{sv_val_start, n_sv}, {ig_val_start, n_ig}});

  // 2, 3. Input and output nodes, counted (and the total checked) before
  // any of their names is stored.
  // clang-format off
  const split_list_layout nd = {"input_nodes:", "output_nodes:", n_in, n_out, n_nd,
                                &n_ttlnd, 200, "n_ttlnd",
                                &nd_names, &n_ttlndchr, "n_ttlndchr", nd_names_start, nd_names_offs};
  // clang-format on
  read_split_name_list(dbes_names, in, next_line, s, t, nd);
  flag_no_in[t] = n_in[t] == 0 ? 1 : 0;

  // 4-11. The list lines, in file order; "n_logical" stands between the
  // parameter pairs and the start values.
  const name_list_layout anlg =
      name_list("analog_nodes:", n_anlg, n_ttlanlg, 50, "n_ttlanlg", anlg_names, n_ttlanlgchr,
                "n_ttlanlgchr", anlg_names_start, anlg_names_offs);
  const name_list_layout aux = aux_list(*this, "aux_var:", 100);
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this), sv = stparms_list(*this),
                         ig = igparms_list(*this);
  read_list_lines(dbes_names, in, s, t, {{&anlg, nullptr}});
  flag_anlg[t] = n_anlg[t] != 0 ? 1 : 0;
  read_list_lines(dbes_names, in, s, t, {{nullptr, &iprm}, {nullptr, &sprm}, {nullptr, &rprm}});
  next_library_stmt(in, s);
  expect_keyword(dbes_names, s, 0, "n_logical");
  n_logical[t] = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  // The count sizes every instance's array of logical integers.
  if (n_logical[t] < 0) {
    std::cout << "dbes_class: n_logical < 0. Halting..." << '\n';
    halt_run();
  }
  read_list_lines(dbes_names, in, s, t, {{nullptr, &sv}, {nullptr, &ig}, {&aux, nullptr}});

  // 12, 13. The source section and "enddbe".
  read_template_source(dbes_names, dbes_source, dbes_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_dbes_c(this, os, t, part); });
}
