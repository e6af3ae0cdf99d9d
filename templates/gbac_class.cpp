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
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "library_skim.h"
#include "source_writer.h"
#include "template_needs.h"
#include "words.h"

namespace {

const library_names gbac_names = {"gbac_class", "gbe_ac", ".tvlaux/gbac.aux"};

// No "prototypes:" part: "variables:" is the logical line after the source
// line, and the body ends with "endfortran" or "endC".
const source_section_layout gbac_source = {"endgbe_ac", true, false, "endfortran", "endC"};
const source_section_texts gbac_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "endgbe_ac not found. Halting...", true};

const library_output_files gbac_files = {".tvlaux/subgbac.cpp", ".tvlaux/getgbac.cpp",
                                         "void dummy_subgbac(){return;}"};

}  // namespace

gbac_class::gbac_class(truefalse write_code, constants_class* constants, input_registry* inputs,
                       const template_needs* needs) {
  const int mode = constants->program_mode;
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_template_blocks(gbac_names, "gbe_ac", inputs);
  func_name = new char**[std::max(n_blocks, 1)]();

  read_template_library(
      gbac_names, gbac_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file, needs);
      },
      [&](std::ofstream& os) { write_gbac_c_1(this, os, mode); }, inputs);
  // The closing start entries, so that the last template's range is known
  // like every other template's.
  set_value_starts(n);
  // With no template, entry 0 still gets its one (zero) entry.
  fill_function_starts(*this, std::max(n, 1));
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
  set_parameter_starts(*this, t, {{func_base, n_func}});
}

void gbac_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file, const template_needs* needs) {
  // 1. Header.
  std::string name;
  const int t = begin_template_block(
      gbac_names, s, n, m_gbac, count_against_admitted,
      {&gbe_ac_names, gbe_ac_names_offs, &n_gbe_ac_names, &n_gbe_ac_names_chr}, name);
  set_value_starts(t);
  const header_option_layout options[] = {{"postproc", postproc, 0}};
  read_header_options(s, t, options, 1);

  // 2-6. The list lines, in file order; the marker may stand anywhere on
  // the "iparms:" line, as a name or a value.
  const name_list_layout vr = vr_list(*this, "main_vars:", 200),
                         aux = aux_list(*this, "aux_vars:", 100);
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this);
  if (needs != nullptr && !needs->wants(name.c_str())) {
    // A template no element names: its body unread, its lists and functions empty.
    skip_unnamed_template(
        gbac_names, gbac_source.end_block, in, s, *this, t,
        {{&vr, nullptr}, {nullptr, &iprm}, {nullptr, &sprm}, {nullptr, &rprm}, {&aux, nullptr}});
    return;
  }
  read_list_lines(gbac_names, in, s, t, {{&vr, nullptr}, {nullptr, &iprm}});
  ac_parm_be[t] = has_ac_parm_be(s) ? 1 : 0;
  read_list_lines(gbac_names, in, s, t, {{nullptr, &sprm}, {nullptr, &rprm}, {&aux, nullptr}});

  // 7, 8. The model functions: every dependency word a plain name, a main
  // variable first, then an auxiliary one.
  const int fvar_before = n_ttlfvar;
  next_library_stmt(in, s);
  const dependency_list lists[] = {
      {vr_names, vr_names_start, vr_names_offs, n_vr, IGL_VR_AC},
      {aux_names, aux_names_start, aux_names_offs, n_aux, IGL_GAUX_AC}};
  const plain_functions_layout functions = {
      M_GBACTTLF, "M_GBACTTLF", m_ttlfvar, lists,  2,        n_func,    &n_ttlf,
      &n_ttlfvar, func_name,    fvar_offs, n_fvar, var_flag, var_number};
  read_plain_functions(gbac_names, in, next_line, s, t, functions);

  // 9-11. The source section and "endgbe_ac".
  read_template_source(gbac_names, gbac_source, gbac_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_gbac_c(this, os, t, part); });

  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

void gbac_class::map_jacobian() {
  map_library_jacobian(*this, "gbac_class",
                       {vr_kind(*this, IGL_VR_AC), aux_kind(*this, IGL_GAUX_AC)}, false);
}
