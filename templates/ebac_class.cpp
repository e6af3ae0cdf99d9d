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
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "library_skim.h"
#include "source_writer.h"
#include "template_needs.h"
#include "words.h"

namespace {

// Loads the small-signal templates into tables shared by the whole library, where a template owns
// a range given by its start and count. The constructor clears the record, counts the blocks to
// size the function names, then has read_block called per template through a callback. read_block
// passes the function lines to read_functions and read_function_line, which append to running
// totals kept across templates, so blocks must be read in file order. Function starts and
// parameter records are derived once the tables are complete, and map_jacobian runs separately,
// after construction.
const library_names ebac_names = {"ebac_class", "ebe_ac", ".tvlaux/ebac.aux"};

// The end keyword held here serves both ways through a block: read_block also hands it to
// skip_unnamed_template, so a skipped template ends at the same statement as one read in full.
const source_section_layout ebac_source = {"endebe_ac", true, false, "endfortran", "endC"};
const source_section_texts ebac_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "endebe_ac not found. Halting...", true};

const library_output_files ebac_files = {".tvlaux/subebac.cpp", ".tvlaux/getebac.cpp",
                                         "void dummy_subebac(){return;}"};

// Reports a dependency word that has an unknown bracket form or names neither a main nor an
// auxiliary variable. It must not return: read_function_line dereferences its bracket pointer,
// still null in the first case, right after the call.
void something_wrong(const std::string& w) {
  std::cout << "ebac_class: something wrong with function declarations." << '\n';
  std::cout << "  string is " << w << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

ebac_class::ebac_class(truefalse write_code, constants_class* constants, input_registry* inputs,
                       const template_needs* needs) {
  const int mode = constants->program_mode;
  // This has to come before anything is allocated or read, because it nulls func_name and sets the
  // running totals to 0.
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_template_blocks(ebac_names, "ebe_ac", inputs);
  // The trailing () makes every entry null until its template is read. The minimum of 1 keeps
  // entry 0 present for an empty library, matching the same minimum in the fill_function_starts
  // call below.
  func_name = new char**[std::max(n_blocks, 1)]();

  read_template_library(
      ebac_names, ebac_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file, needs);
      },
      [&](std::ofstream& os) { write_ebac_c_1(this, os, mode); }, inputs);

  // With no template, entry 0 still gets its one (zero) entry.
  fill_function_starts(*this, std::max(n, 1));
  // The records are built from the names and defaults of all templates, so this must follow the
  // complete read.
  hebes_ac = parameter_records<hebes_ac_class>(*this, ebac_names);
}

// The members are plain arrays and pointers without initialisers, so they hold indeterminate
// values until this runs. Some zeros are also starting points: read_block only ever writes
// fvar_base[t + 1], so fvar_base[0] gets its 0 here.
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
  // These are indexed by the global function number, not by template, hence the different length.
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

void ebac_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file, const template_needs* needs) {
  // 1. Header. The value starts and func_base are set when a template
  // begins; no entry follows the last template.
  std::string name;
  const int t =
      begin_template_block(ebac_names, s, n, m_ebac, count_against_admitted,
                           {&ebe_names, ebe_names_offs, &n_ebe_names, &n_ebe_names_chr}, name);
  // With templates of 3 and 2 functions, func_base becomes 0, 3 and then 5 for a third template.
  set_parameter_starts(*this, t, {{func_base, n_func}});
  const header_option_layout noise = {"noise_source", noise_source, 0};
  read_header_options(s, t, &noise, 1);

  // 2-9. The list lines, in file order; the marker may stand anywhere on
  // the "iparms:" line, as a name or a value.
  const name_list_layout nd = nd_list(*this, 200), in_nd = in_list(*this, 20),
                         ib = ib_list(*this, 20), aux = aux_list(*this, "aux_var:", 100),
                         vr = vr_list(*this, "main_var:", 50);
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this);
  // The test has to wait for the header, which supplies the name. A null needs means that every
  // template is read in full.
  if (needs != nullptr && !needs->wants(name.c_str())) {
    // A template no element names: its body unread, its lists and functions empty.
    skip_unnamed_template(ebac_names, ebac_source.end_block, in, s, *this, t,
                          {{&nd, nullptr},
                           {&in_nd, nullptr},
                           {&ib, nullptr},
                           {nullptr, &iprm},
                           {nullptr, &sprm},
                           {nullptr, &rprm},
                           {&aux, nullptr},
                           {&vr, nullptr}});
    return;
  }
  read_list_lines(ebac_names, in, s, t,
                  {{&nd, nullptr}, {&in_nd, nullptr}, {&ib, nullptr}, {nullptr, &iprm}});
  // The list lines are read in two calls for the sake of this test: s must still hold the
  // "iparms:" statement, and the next call moves it on.
  ac_parm_be[t] = has_ac_parm_be(s) ? 1 : 0;
  read_list_lines(ebac_names, in, s, t,
                  {{nullptr, &sprm}, {nullptr, &rprm}, {&aux, nullptr}, {&vr, nullptr}});

  // 10. The model functions.
  const int fvar_before = n_ttlfvar;
  read_functions(in, s, t, name == "ground_dummy_1");

  // 11. The source section and "endebe_ac".
  read_template_source(ebac_names, ebac_source, ebac_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_ebac_c(this, os, t, part); });

  // The growth of n_ttlfvar is this template's share: functions with 3 and 2 variables move the
  // next start up by 5. Index t + 1 stays inside the array because at most 99 templates are
  // admitted to the 100 slots.
  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

// Takes the count line, then exactly one statement per function. Functions must be read in rising
// k, since each line extends the offsets left by the one before.
void ebac_class::read_functions(std::istream& in, library_stmt& s, int t, bool ground_dummy) {
  // The ground dummy has no node equations.
  const int n_f = read_function_count(ebac_names, in, s, *this, t, M_EBACTTLF, "M_EBACTTLF",
                                      ground_dummy ? nullptr : &n_nd[t]);
  for (int k = 0; k < n_f; k++) {
    next_library_stmt(in, s);
    read_function_line(s, t, k);
  }
}

// Handles one line made of an "f_" name followed by the variables the function depends on. Each
// such word is classified by its form and by the list it is found in, then stored as a pair of
// kind code and position.
void ebac_class::read_function_line(const library_stmt& s, int t, int k) {
  const std::string w0 = s.word(0);
  if (w0.compare(0, 2, "f_") != 0) expected_function_prefix(ebac_names, "f_", w0);
  const int g = func_base[t] + k;
  // The count line was bounded by the capacity, so the count cannot pass it.
  func_name[t][k] = count_function(ebac_names, w0, n_ttlf, M_EBACTTLF, "n_ttlf", "M_EBACTTLF");
  // The kind follows from position alone: with 2 nodes and 3 functions, functions 0 and 1 are node
  // equations and function 2 is general. Model functions must therefore list their node equations
  // first.
  is_kcl[g] = k < n_nd[t] ? 1 : 0;
  is_gnrl[g] = 1 - is_kcl[g];

  const word_table_row nd = {nd_names, nd_names_start, nd_names_offs, n_nd[t]};
  const word_table_row in_nd = {in_names, in_names_start, in_names_offs, n_in[t]};
  const word_table_row ib = {ib_names, ib_names_start, ib_names_offs, n_ib[t]};
  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};
  // The total is passed by address so that appending advances n_ttlfvar itself, which read_block
  // compares before and after the functions.
  const function_record_table records = {&n_ttlfvar, m_ttlfvar, "n_ttlfvar", var_flag, var_number};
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
    // Both parts are cut from w, so its length plus the terminating null is enough for either.
    std::vector<char> inner(w.size() + 1), head(w.size() + 1);
    truefalse bracket;
    extract_brckt_4(w.c_str(), inner.data(), head.data(), bracket);
    if (bracket == T) {
      const bracket_kind* b = nullptr;
      // The whole head is compared, so "v" does not match "volt" and the table order is
      // irrelevant.
      for (const bracket_kind& c : brackets)
        if (std::strcmp(head.data(), c.word) == 0) b = &c;
      if (b == nullptr) something_wrong(w);
      find_in_row_or_halt(*b->row, t, inner.data(), number, b->context);
      flag = b->code;
    } else if (find_in_row(vr, t, w, number)) {
      // Main variables are tried first, so a name standing in both lists counts as a main
      // variable.
      flag = IGL_VR_AC;
    } else if (find_in_row(aux, t, w, number)) {
      flag = IGL_EAUX_AC;
    } else {
      something_wrong(w);
    }
    append_function_record(ebac_names, records, flag, number);
  }
  // Every word after the name has either added one record or halted the run, so the word count
  // equals the records added; a repeated word counts again.
  n_fvar[g] = s.n_words - 1;
  // Counts of 3 and 2 give offsets 0, 3, 5. If fvar_base[t] is 7, the second function's variables
  // start at global index 10.
  fvar_offs[t][k + 1] = fvar_offs[t][k] + n_fvar[g];
}

// Searches the parameter records, so it is usable only once the constructor has built them.
void ebac_class::find_hebes_ac(const char* name, int& index) {
  find_parameter_record(hebes_ac, n, name, index, "find_hebes_ac", "hebes_ac");
}

// Sorts the stored pairs by kind code into one group of tables per kind, each sized by that kind's
// own count array. If a function 0 of a two-node template depends on node 1 only, and no other
// function uses a node voltage, map_dfdv[t][0] is -1, 0, and entry 0 leads back to function 0 and
// variable 1.
void ebac_class::map_jacobian() {
  map_library_jacobian(
      *this, "ebac_class",
      {{IGL_NV_AC, "v", n_nd, &map_dfdv, &map_dfdv_eq, &map_dfdv_var, &n_ttlmap_dfdv},
       {IGL_INDND_AC, "vind", n_in, &map_dfdvind, &map_dfdvind_eq, &map_dfdvind_var,
        &n_ttlmap_dfdvind},
       {IGL_INDBR_AC, "curind", n_ib, &map_dfdcurind, &map_dfdcurind_eq, &map_dfdcurind_var,
        &n_ttlmap_dfdcurind},
       vr_kind(*this, IGL_VR_AC),
       aux_kind(*this, IGL_EAUX_AC)},
      false);
}
