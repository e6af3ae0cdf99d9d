// Reading of the AC explicit-block template library and its Jacobian map.
#include "xbac_class.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names xbac_names = {"xbac_class", "xbe_ac", ".tvlaux/xbac.aux"};

// Only "C:" opens the source; no "prototypes:" part; "variables:" is a
// logical line of its own; the body ends at "endC" alone.
const source_section_layout xbac_source = {"endxbe_ac", false, false, "endC", nullptr};
const source_section_texts xbac_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endC not found. Halting...", "endxbe_ac not found. Halting...", true};

const library_output_files xbac_files = {".tvlaux/subxbac.cpp", ".tvlaux/getxbac.cpp",
                                         "void dummy_subxbac(){return;}"};

}  // namespace

xbac_class::xbac_class(truefalse write_code, constants_class* constants, input_registry* inputs) {
  const int mode = constants->program_mode;
  // Has to run before func_name is allocated: it sets that pointer to null.
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_library_blocks(xbac_names, next_line, "xbe_ac", inputs);
  // At least one slot, so the table exists for an empty library too; the trailing () makes each
  // slot null until its template's functions are read.
  func_name = new char**[std::max(n_blocks, 1)]();

  read_template_library(
      xbac_names, xbac_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file);
      },
      [&](std::ofstream& os) { write_xbac_c_1(this, os, mode); }, inputs);
  // With no template, entry 0 still gets its one (zero) entry, as in the
  // other ac libraries.
  fill_function_starts(*this, std::max(n, 1));
}

// The plain members have no initialisers, so until this has run their values are indeterminate.
// The growing tables and slots are not touched here.
void xbac_class::clear_record() {
  n = 0;
  n_xbe_ac_names_chr = 0;
  n_xbe_ac_names = 0;
  xbe_ac_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = n_ttlvrchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlaux = 0;
  n_ttlf = n_ttlfvar = 0;
  n_source = 0;

  // Each array listed here must hold m_xbe_ac ints, the length the loop below fills.
  // xbe_ac_names_offs is one longer and stays out; only its entry 0 needs a value before the first
  // name is stored.
  int* per_template[] = {n_iprm,
                         n_sprm,
                         n_rprm,
                         n_vr,
                         n_aux,
                         n_func,
                         iprm_names_start,
                         sprm_names_start,
                         rprm_names_start,
                         vr_names_start,
                         aux_names_start,
                         iprm_val_start,
                         sprm_val_start,
                         rprm_val_start,
                         postproc,
                         func_base,
                         fvar_base,
                         ac_parm_be};
  for (int* a : per_template) std::fill(a, a + m_xbe_ac, 0);
  int** offsets[] = {iprm_names_offs, sprm_names_offs, rprm_names_offs, vr_names_offs,
                     aux_names_offs,  fvar_offs,       fvar_start};
  // A null row marks a template slot that has not been read.
  for (int** a : offsets) std::fill(a, a + m_xbe_ac, nullptr);
  std::fill(n_fvar, n_fvar + M_XBACTTLF, 0);
  std::fill(var_number, var_number + m_ttlfvar, 0);
  std::fill(var_flag, var_flag + m_ttlfvar, 0);
  // The literal lengths here and in the next line must match the sizes declared in the header.
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1000, 0.0);

  map_dfdvr = map_dfdaux = nullptr;
  map_dfdvr_eq = map_dfdvr_var = map_dfdaux_eq = map_dfdaux_var = nullptr;
  n_ttlmap_dfdvr = n_ttlmap_dfdaux = nullptr;
  func_name = nullptr;
}

// Reads one block in the order of its lines in the file. Every index stored for the block is
// either local to the template or counted from a base set here.
void xbac_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // Header.
  std::string name;
  // The limit of 99 templates keeps t at 98 or less, so the write to fvar_base[t + 1] at the end
  // of the block reaches entry 99 of 100 at most.
  const int t = begin_template_block(
      xbac_names, s, n, m_xbe_ac, count_against_admitted,
      {&xbe_ac_names, xbe_ac_names_offs, &n_xbe_ac_names, &n_xbe_ac_names_chr}, name);
  // Kept so that the end of the block can tell how many function variables this template added.
  const int fvar_before = n_ttlfvar;
  // Start entries 0 .. n-1 only: no closing entry after the last template.
  set_parameter_starts(*this, t, {{func_base, n_func}});
  const header_option_layout options[] = {{"postproc", postproc, 0}};
  read_header_options(s, t, options, 1);
  ac_parm_be[t] = 0;

  // Name and pair lists.
  const name_list_layout vr = vr_list(*this, "main_vars:", 200),
                         aux = aux_list(*this, "aux_vars:", 100);
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this);
  // The order of these entries is the order of the lines in the block; each entry is either a name
  // list or a list of name and value pairs.
  read_list_lines(
      xbac_names, in, s, t,
      {{&vr, nullptr}, {nullptr, &iprm}, {nullptr, &sprm}, {nullptr, &rprm}, {&aux, nullptr}});

  // Has to follow both variable lists, since the functions' dependencies are looked up in vr_names
  // and aux_names.
  read_functions(in, s, t);

  // The source section and "endxbe_ac".
  read_template_source(xbac_names, xbac_source, xbac_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_xbac_c(this, os, t, part); });

  // Gives the next template its base: if this block took n_ttlfvar from 40 to 52, its successor
  // starts 12 after fvar_base[t].
  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

// "no_functions" N, then N lines: f_name followed by the names of the main
// and auxiliary variables the function depends on.
void xbac_class::read_functions(std::istream& in, library_stmt& s, int t) {
  // Brings in the count line; the function lines after it are fetched by read_plain_functions
  // itself.
  next_library_stmt(in, s);
  // Each row of names goes with the kind code that is recorded for a variable found in it.
  const dependency_list lists[] = {
      {vr_names, vr_names_start, vr_names_offs, n_vr, IGL_XVR_AC},
      {aux_names, aux_names_start, aux_names_offs, n_aux, IGL_XAUX_AC}};
  // Both capacities are totals over the whole library, not per template. The 2 is the number of
  // entries in lists and must change with it.
  const plain_functions_layout layout = {M_XBACTTLF, "M_XBACTTLF", m_ttlfvar,  lists,     2,
                                         n_func,     &n_ttlf,      &n_ttlfvar, func_name, fvar_offs,
                                         n_fvar,     var_flag,     var_number};
  read_plain_functions(xbac_names, in, next_line, s, t, layout);
}

// Needs the function records complete, so it is run after construction. The kind codes must be the
// ones read_functions records, or the entries would not be matched to their variables.
void xbac_class::map_jacobian() {
  map_library_jacobian(*this, "xbac_class",
                       {vr_kind(*this, IGL_XVR_AC), aux_kind(*this, IGL_XAUX_AC)}, true);
}
