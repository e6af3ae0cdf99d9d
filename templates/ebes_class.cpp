// Reading of the electrical template library: the block structure, the
// header, the list lines and the source section. The function lines are
// read in ebes_functions.cpp, the Jacobian map is built in ebes1_class.cpp.
#include "ebes_class.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "ragged.h"
#include "library_skim.h"
#include "source_writer.h"
#include "template_needs.h"
#include "words.h"

namespace {

// ebes_functions.cpp holds its own copy of these three strings, so a change here has to be made
// there too.
const library_names ebes_names = {"ebes_class", "ebe", ".tvlaux/ebes.aux"};

// The end word is also handed to skip_unnamed_template, so a template read in full and a skipped
// one stop at the same word.
const source_section_layout ebes_source = {"endebe", true, true, "endC", nullptr};

const library_output_files ebes_files = {".tvlaux/subebe.cpp", ".tvlaux/getebe.cpp",
                                         "void dummy_subebe(){return;}"};

}  // namespace

ebes_class::ebes_class(truefalse write_code, constants_class* constants, input_registry* inputs,
                       const template_needs* needs) {
  const int mode = constants->program_mode;
  // Must come before any allocation below, because it sets the table pointers to null without
  // releasing anything.
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_template_blocks(ebes_names, "ebe", inputs);
  // At least one slot is allocated even for a library without blocks, and the rows start as null
  // pointers.
  func_name = new char**[std::max(n_blocks, 1)]();

  read_template_library(
      ebes_names, ebes_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file, needs);
      },
      [&](std::ofstream& os) { write_ebes_c_1(this, os, mode); }, inputs);
  // The closing start entries, so that the last template's range is known
  // like every other template's.
  set_value_starts(n);
  // This leaves out n_in, n_ib, n_xvr and n_dgtl, which widest_count includes. If the largest n_nd
  // is 4, the largest n_in is 6 and all other counts are smaller, scratch_width is 4 and
  // widest_count is 6.
  scratch_width = largest_count(n, {n_sv, n_ig, n_auxs, n_locv, n_nd, n_aux, n_vr, n_func});
  widest_count = largest_count(
      n, {n_sv, n_ig, n_nd, n_in, n_ib, n_aux, n_auxs, n_vr, n_xvr, n_locv, n_func, n_dgtl});

  // The map is built from the function records of all templates, so it has to wait until the last
  // block has been read.
  map_jacobian();
  // Turns the relative offsets into absolute indices: with fvar_base[t] = 10 and offsets 0 and 3,
  // the first two functions start at 10 and 13.
  fill_function_starts(*this, n);
  hebes = parameter_records<hebes_class>(*this, ebes_names);
}

// The plain arrays and counters have no initialisers in the class, so their contents are
// indeterminate until this has run.
void ebes_class::clear_record() {
  n = 0;
  n_ebe_names_chr = 0;
  n_ebe_names = 0;
  ebe_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = n_ttlsvchr = n_ttligchr = 0;
  n_ttlndchr = n_ttlinchr = n_ttlibchr = n_ttldgtlchr = n_ttlvrchr = n_ttlxvrchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlnd = n_ttlsv = n_ttlig = n_ttldgtl = n_ttlin = 0;
  n_ttlib = n_ttlaux = n_ttlvr = n_ttlxvr = 0;
  n_ttlf = n_ttlfvar = 0;
  n_ttllocvchr = n_ttllocv = n_ttlauxschr = n_ttlauxs = 0;
  n_source = 0;

  // clang-format off
  int* per_template[] = {
      n_iprm, n_sprm, n_rprm, n_nd, n_in, n_ib, n_aux, n_auxs, n_func, n_vr, n_xvr, n_sv, n_ig,
      n_dgtl, limit_tstep, limit_newton, save_history, startup_sprt, jac_constant, calc_acp,
      allow_ssw, gmin_step, ground_dummy, iprm_val_start, sprm_val_start, rprm_val_start,
      sv_val_start, ig_val_start, func_base, fvar_base, n_locv, iprm_names_start,
      sprm_names_start, rprm_names_start, sv_names_start, ig_names_start, nd_names_start,
      in_names_start, ib_names_start, dgtl_names_start, vr_names_start, xvr_names_start,
      aux_names_start, locv_names_start, auxs_names_start};
  // clang-format on
  for (int* a : per_template) std::fill(a, a + m_ebe, 0);
  int** offsets[] = {iprm_names_offs, sprm_names_offs, rprm_names_offs, sv_names_offs,
                     ig_names_offs,   nd_names_offs,   in_names_offs,   ib_names_offs,
                     dgtl_names_offs, vr_names_offs,   xvr_names_offs,  aux_names_offs,
                     locv_names_offs, auxs_names_offs, fvar_offs,       fvar_start};
  for (int** a : offsets) std::fill(a, a + m_ebe, nullptr);
  // The arrays are grouped by length: m_ebe above, M_EBESTTLF here, m_ttlfvar below. A new array
  // must join the group of its own length, or std::fill would run past its end or leave a tail
  // unset.
  int* per_function[] = {n_fvar,     ddt_varflag,   ddt_varnumber, has_ddt,     is_kcl,
                         is_locv_eq, is_gnrl,       func_startup,  startup_kcl, startup_extra,
                         locv_index, kcl_locv_func, startup_index};
  for (int* a : per_function) std::fill(a, a + M_EBESTTLF, 0);
  std::fill(var_number, var_number + m_ttlfvar, 0);
  std::fill(var_flag, var_flag + m_ttlfvar, 0);
  std::fill(l_ddt, l_ddt + m_ttlfvar, 0);
  // The literal sizes here and in the next three lines repeat the array declarations in the header
  // and must change with them.
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 2500, 0.0);
  std::fill(sv_val, sv_val + 100, 0.0);
  std::fill(ig_val, ig_val + 40, 0.0);

  map_dfdv = map_dfdlocv = map_dfdvind = map_dfdcurind = map_dfdvr = map_dfdaux = map_dfdauxs =
      nullptr;
  map_dfdv_eq = map_dfdv_var = map_dfdlocv_eq = map_dfdlocv_var = nullptr;
  map_dfdvind_eq = map_dfdvind_var = map_dfdcurind_eq = map_dfdcurind_var = nullptr;
  map_dfdvr_eq = map_dfdvr_var = map_dfdaux_eq = map_dfdaux_var = nullptr;
  map_dfdauxs_eq = map_dfdauxs_var = nullptr;
  n_ttlmap_dfdv = n_ttlmap_dfdlocv = n_ttlmap_dfdvind = n_ttlmap_dfdcurind = nullptr;
  n_ttlmap_dfdvr = n_ttlmap_dfdaux = n_ttlmap_dfdauxs = nullptr;
  func_name = nullptr;
  hebes = nullptr;
}

// Start entry t of every value array and of func_base, from template t-1.
void ebes_class::set_value_starts(int t) {
  // Each start is the previous start plus the previous count, so templates must be handled in file
  // order. Function counts 3 and 4 give func_base 0, 3, 7, the 7 coming from the closing call with
  // t = n.
  set_parameter_starts(*this, t, {{sv_val_start, n_sv}, {ig_val_start, n_ig}, {func_base, n_func}});
}

void ebes_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file, const template_needs* needs) {
  // 1. Header.
  std::string name;
  const int t =
      begin_template_block(ebes_names, s, n, m_ebe, count_next_against_slots,
                           {&ebe_names, ebe_names_offs, &n_ebe_names, &n_ebe_names_chr}, name);
  // Needed before the functions are read, since link_locv_equations finds them at func_base[t] +
  // k.
  set_value_starts(t);
  // Set before the functions are read, because read_functions, read_function_line and
  // link_locv_equations use it to treat this template as having no node equations.
  ground_dummy[t] = name == "ground_dummy_1" ? 1 : 0;
  // The last number of each entry is the option's default, which is 1 for allow_ssw alone.
  const header_option_layout options[] = {
      {"limit_tstep", limit_tstep, 0},   {"save_history", save_history, 0},
      {"limit_newton", limit_newton, 0}, {"calc_acp", calc_acp, 0},
      {"startup_sprt", startup_sprt, 0}, {"allow_ssw", allow_ssw, 1},
      {"gmin_step", gmin_step, 0}};
  read_header_options(s, t, options, sizeof(options) / sizeof(options[0]));
  // Decided only after the header options are read, so a skipped template still has its name and
  // options.
  const bool whole = needs == nullptr || needs->wants(name.c_str());

  // 2. Jacobian.
  if (whole) {
    next_library_stmt(in, s);
    read_jacobian_line(ebes_names, s, t, jac_constant, "  ebes name is: ", name.c_str());
  }

  // 3-16. The list lines, in file order.
  const name_list_layout nd = nd_list(*this, 500), in_nd = in_list(*this, 50),
                         ib = ib_list(*this, 50);
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this);
  const name_list_layout locv =
      name_list("local_var:", n_locv, n_ttllocv, 200, "n_ttllocv", locv_names, n_ttllocvchr,
                "n_ttllocvchr", locv_names_start, locv_names_offs);
  const name_list_layout aux = aux_list(*this, "aux_var:", 200);
  const name_list_layout auxs =
      name_list("aux_var_startup:", n_auxs, n_ttlauxs, 100, "n_ttlauxs", auxs_names, n_ttlauxschr,
                "n_ttlauxschr", auxs_names_start, auxs_names_offs);
  const name_list_layout dgtl =
      name_list("digital_nodes:", n_dgtl, n_ttldgtl, 50, "n_ttldgtl", dgtl_names, n_ttldgtlchr,
                "n_ttldgtlchr", dgtl_names_start, dgtl_names_offs);
  const name_list_layout vr = vr_list(*this, "main_var:", 200), xvr = xvr_list(*this, 50);
  const pair_list_layout sv = stparms_list(*this), ig = igparms_list(*this);
  // Each entry sets exactly one of its two pointers, for a name list or a pair list. The order
  // must match the file, and the pointers refer to the local layouts above, so they are valid only
  // within this call.
  const std::initializer_list<library_list_line> lines = {
      {&nd, nullptr},   {&in_nd, nullptr}, {&ib, nullptr},  {nullptr, &iprm}, {nullptr, &sprm},
      {nullptr, &rprm}, {&locv, nullptr},  {&aux, nullptr}, {&auxs, nullptr}, {&dgtl, nullptr},
      {&vr, nullptr},   {&xvr, nullptr},   {nullptr, &sv},  {nullptr, &ig}};
  // The same list table is passed as for a full read, so the lists to be emptied are exactly those
  // that would have been filled.
  if (!whole) {
    // A template no element names: its body unread, its lists and functions empty.
    skip_unnamed_template(ebes_names, ebes_source.end_block, in, s, *this, t, lines);
    return;
  }
  read_list_lines(ebes_names, in, s, t, lines);

  // 17, 18. The model functions.
  const int fvar_before = n_ttlfvar;
  // Has to follow the list lines, because each dependency word is looked up in this template's
  // name rows and an unknown name halts the run.
  read_functions(in, s, t);

  // 19-21. The source section and "endebe".
  read_template_source(ebes_names, ebes_source, library_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_ebes_c(this, os, t, part); });

  // If n_ttlfvar went from 10 to 16 and fvar_base[t] is 10, the next template starts at 16. Index
  // t + 1 stays within the 150 slots because at most 149 templates are admitted.
  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

// Usable only after construction, as hebes is filled by the constructor's last statement.
void ebes_class::find_hebes(const char* name, int& index) {
  find_parameter_record(hebes, n, name, index, "find_hebes", "hebes");
}
