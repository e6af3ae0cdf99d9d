// Reading of the control-block template library: the block structure, the
// header, the list lines, the function lines with their d_dt words, and the
// source section, and the Jacobian map built from the function records.
#include "gbes_class.h"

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
#include "library_skim.h"
#include "source_writer.h"
#include "template_needs.h"
#include "words.h"

namespace {

// Reads the control-block template library into flat tables shared by its templates. The
// constructor clears the record, counts the blocks, then has the library reader call read_block
// for each block in turn. read_block stores a template's header, lists, functions and source, and
// the running totals carry the position in the shared arrays from one template to the next. Start
// entries for template t are therefore set before its body is read, and once more after the last
// template. map_jacobian is a separate step that works from the finished function records.
const library_names gbes_names = {"gbes_class", "gbe", ".tvlaux/gbes.aux"};

const source_section_layout gbes_source = {"endgbe", true, true, "endC", nullptr};
const source_section_texts gbes_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endC not found. Halting...", "end_dc not found. Halting...", false};

const library_output_files gbes_files = {".tvlaux/subgbe.cpp", ".tvlaux/getgbe.cpp",
                                         "void dummy_subgbe(){return;}"};

// Only the first four characters are tested, so the bracketed variable is left to extract_brckt_1;
// a word shorter than four characters compares unequal.
bool is_ddt_word(const std::string& w) {
  return w.compare(0, 4, "d_dt") == 0;
}

}  // namespace

gbes_class::gbes_class(truefalse write_code, constants_class* constants, input_registry* inputs,
                       const template_needs* needs) {
  const int mode = constants->program_mode;
  // Must come before the allocation of func_name, because clearing sets that pointer to null.
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_template_blocks(gbes_names, "gbe", inputs);
  // At least one slot is allocated even for a library with no blocks, and the trailing () starts
  // every slot as null.
  func_name = new char**[std::max(n_blocks, 1)]();

  read_template_library(
      gbes_names, gbes_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file, needs);
      },
      [&](std::ofstream& os) { write_gbes_c_1(this, os, mode); }, inputs);
  // The closing start entries, so that the last template's range is known
  // like every other template's.
  set_value_starts(n);
  // The two widths differ only in n_xvr: if a template has 12 x variables and no other count
  // exceeds 7, scratch_width is 7 and widest_count is 12.
  scratch_width = largest_count(n, {n_sv, n_ig, n_vr, n_aux, n_func});
  widest_count = largest_count(n, {n_sv, n_ig, n_vr, n_xvr, n_aux, n_func});
  // With no template, entry 0 still gets its one (zero) entry.
  fill_function_starts(*this, std::max(n, 1));
}

// The arrays and counters are plain members without initialisers, so they hold indeterminate
// values until this runs. A new table has to be added here as well as in the header.
void gbes_class::clear_record() {
  n = 0;
  n_gbe_names_chr = 0;
  n_gbe_names = 0;
  gbe_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = n_ttlsvchr = n_ttligchr = 0;
  n_ttlvrchr = n_ttlxvrchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlxvr = n_ttlsv = n_ttlig = n_ttlaux = 0;
  n_ttlf = n_ttlfvar = 0;
  n_source = 0;

  // Only arrays of exactly m_gbe entries belong in this list, since one fill length serves them
  // all; gbe_names_offs is one entry longer and is kept out.
  int* per_template[] = {n_iprm,
                         n_sprm,
                         n_rprm,
                         n_vr,
                         n_xvr,
                         n_aux,
                         n_func,
                         n_sv,
                         n_ig,
                         limit_tstep,
                         limit_newton,
                         save_history,
                         jac_constant,
                         calc_acp,
                         limit_modulo,
                         set_rparm_1,
                         get_rparm_1,
                         allow_ssw,
                         allow_reset,
                         iprm_val_start,
                         sprm_val_start,
                         rprm_val_start,
                         sv_val_start,
                         ig_val_start,
                         func_base,
                         fvar_base,
                         iprm_names_start,
                         sprm_names_start,
                         rprm_names_start,
                         sv_names_start,
                         ig_names_start,
                         vr_names_start,
                         xvr_names_start,
                         aux_names_start};
  for (int* a : per_template) std::fill(a, a + m_gbe, 0);
  int** offsets[] = {iprm_names_offs, sprm_names_offs, rprm_names_offs, sv_names_offs,
                     ig_names_offs,   vr_names_offs,   xvr_names_offs,  aux_names_offs,
                     fvar_offs,       fvar_start};
  for (int** a : offsets) std::fill(a, a + m_gbe, nullptr);
  int* per_function[] = {n_fvar, ddt_varflag, ddt_varnumber, has_ddt};
  for (int* a : per_function) std::fill(a, a + M_GBESTTLF, 0);
  std::fill(var_number, var_number + m_ttlfvar, 0);
  std::fill(var_flag, var_flag + m_ttlfvar, 0);
  std::fill(var_count, var_count + m_ttlfvar, 0);
  std::fill(l_ddt, l_ddt + m_ttlfvar, 0);
  // These literal lengths repeat the array sizes declared in the header, so a size must be changed
  // in both places.
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1500, 0.0);
  std::fill(sv_val, sv_val + 100, 0.0);
  std::fill(ig_val, ig_val + 40, 0.0);

  map_dfdvr = map_dfdaux = nullptr;
  map_dfdvr_eq = map_dfdvr_var = map_dfdaux_eq = map_dfdaux_var = nullptr;
  n_ttlmap_dfdvr = n_ttlmap_dfdaux = nullptr;
  func_name = nullptr;
}

// Start entry t of every value array and of func_base, from template t-1.
void gbes_class::set_value_starts(int t) {
  // Each start is the previous start plus the previous count: with func_base[1] = 3 and n_func[1]
  // = 2, func_base[2] becomes 5.
  set_parameter_starts(*this, t, {{sv_val_start, n_sv}, {ig_val_start, n_ig}, {func_base, n_func}});
}

void gbes_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file, const template_needs* needs) {
  // 1. Header.
  std::string name;
  // At most 249 templates fit in the 250 slots because entry t + 1 is also written: the last
  // admitted t is 248, and its closing entries land in slot 249.
  const int t =
      begin_template_block(gbes_names, s, n, m_gbe, count_next_against_slots,
                           {&gbe_names, gbe_names_offs, &n_gbe_names, &n_gbe_names_chr}, name);
  // Needed before the function lines, which compute their global index from func_base[t].
  set_value_starts(t);
  // The last value of each row is the option's default; allow_ssw is the one that starts as 1.
  const header_option_layout options[] = {
      {"limit_tstep", limit_tstep, 0},   {"save_history", save_history, 0},
      {"limit_newton", limit_newton, 0}, {"calc_acp", calc_acp, 0},
      {"limit_modulo", limit_modulo, 0}, {"allow_reset", allow_reset, 0},
      {"set_rparm_1", set_rparm_1, 0},   {"get_rparm_1", get_rparm_1, 0},
      {"allow_ssw", allow_ssw, 1}};
  read_header_options(s, t, options, sizeof(options) / sizeof(options[0]));
  const bool whole = needs == nullptr || needs->wants(name.c_str());

  // 2. Jacobian.
  if (whole) {
    next_library_stmt(in, s);
    read_jacobian_line(gbes_names, s, t, jac_constant, "  gbe name is ", name.c_str());
  }

  // 3-10. The list lines, in file order.
  const name_list_layout vr = vr_list(*this, "main_vars:", 600),
                         aux = aux_list(*this, "aux_vars:", 100), xvr = xvr_list(*this, 200);
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this), sv = stparms_list(*this),
                         ig = igparms_list(*this);
  // Each entry sets one of its two pointers, to a name list or to a pair list. They point at the
  // local layouts above, so the list must not outlive this call.
  const std::initializer_list<library_list_line> lines = {
      {&vr, nullptr},  {nullptr, &iprm}, {nullptr, &sprm}, {nullptr, &rprm},
      {&aux, nullptr}, {&xvr, nullptr},  {nullptr, &sv},   {nullptr, &ig}};
  if (!whole) {
    // A template no element names: its body unread, its lists and functions empty.
    skip_unnamed_template(gbes_names, gbes_source.end_block, in, s, *this, t, lines);
    return;
  }
  read_list_lines(gbes_names, in, s, t, lines);

  // 11, 12. The model functions.
  const int fvar_before = n_ttlfvar;
  read_functions(in, s, t);

  // 13-15. The source section and "endgbe". The include block opens the
  // generated file before the template's prototype lines, so that they may
  // use the core types.
  read_template_source(gbes_names, gbes_source, gbes_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_gbes_c(this, os, t, part); });

  // Turns the growth of the running total into the next start: with fvar_base[t] at 12 and a total
  // that went from 12 to 19, the next template starts at 19.
  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

// Lines are taken in rising k because each one extends the offsets left by the line before.
// func_name[t] and fvar_offs[t] must point at arrays before the loop, which allocates neither.
void gbes_class::read_functions(std::istream& in, library_stmt& s, int t) {
  const int n_f =
      read_function_count(gbes_names, in, s, *this, t, M_GBESTTLF, "M_GBESTTLF", nullptr);
  for (int k = 0; k < n_f; k++) {
    next_library_stmt(in, s);
    read_function_line(s, t, k);
  }
}

// Word 0 names the function and each later word adds one variable record. For "f_1 d_dt(x) x y"
// the three records get l_ddt 1, 0, 0 and var_count 1, 2, 1, and n_fvar is 3.
void gbes_class::read_function_line(const library_stmt& s, int t, int k) {
  const std::string w0 = s.word(0);
  if (w0.compare(0, 2, "f_") != 0) expected_function_prefix(gbes_names, "f_", w0);
  func_name[t][k] = count_function(gbes_names, w0, n_ttlf, M_GBESTTLF, "n_ttlf", "M_GBESTTLF");
  const int g = func_base[t] + k;
  // A function without a d_dt word keeps these zeros, so has_ddt has to be tested before the flag
  // and number are used.
  has_ddt[g] = 0;
  ddt_varflag[g] = 0;
  ddt_varnumber[g] = 0;

  // A name is a main variable first, then an auxiliary variable.
  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};
  // x is the bare name to search for, while word is the text as it stands in the file, printed
  // when neither list holds the name.
  auto lookup = [&](const std::string& x, const std::string& word, int& flag, int& number) {
    if (find_in_row(vr, t, x, number)) {
      flag = IGL_VR;
    } else if (find_in_row(aux, t, x, number)) {
      flag = IGL_GAUX;
    } else {
      std::cout << "read_gbes: check " << word << " in gbe library." << '\n';
      std::cout << "   (function part)" << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    }
  };

  // Records of this line's d_dt words, so that a later plain name of the
  // same variable is marked as counted through its d_dt record.
  std::vector<std::pair<int, int>> ddt_seen;
  const function_record_table records = {&n_ttlfvar, m_ttlfvar, "n_ttlfvar", var_flag, var_number};
  const int n_dep = s.n_words - 1;
  for (int i = 1; i < s.n_words; i++) {
    const std::string w = s.word(i);
    int flag = 0, number = 0, ddt = 0, count = 1;
    if (is_ddt_word(w)) {
      // The text inside the brackets cannot be longer than the whole word, so this size also
      // leaves room for the terminating null.
      std::vector<char> inner(w.size() + 1);
      extract_brckt_1(w.c_str(), inner.data(), "gbes_class: check variables involving d_dt");
      lookup(inner.data(), w, flag, number);
      ddt = 1;
    } else {
      lookup(w, w, flag, number);
      // The match is on kind and number together, since a main and an auxiliary variable can share
      // a number. Only earlier words count: "x d_dt(x)" gives 1 and 1, "d_dt(x) x" gives 1 and 2.
      if (std::find(ddt_seen.begin(), ddt_seen.end(), std::make_pair(flag, number)) !=
          ddt_seen.end())
        count = 2;
    }
    const int r = append_function_record(gbes_names, records, flag, number);
    l_ddt[r] = ddt;
    var_count[r] = count;
    // The per-function fields hold a single variable, so with several d_dt words the last one
    // stays; l_ddt still marks each of them.
    if (ddt == 1) {
      has_ddt[g] = 1;
      ddt_varflag[g] = flag;
      ddt_varnumber[g] = number;
      ddt_seen.emplace_back(flag, number);
    }
  }
  n_fvar[g] = n_dep;
  // Offsets are running sums: functions with 3 and 2 dependencies give 0, 3, 5, so function k's
  // variables lie between entries k and k + 1.
  fvar_offs[t][k + 1] = fvar_offs[t][k] + n_dep;
}

void gbes_class::map_jacobian() {
  // The kind codes here must be the ones read_function_line stores in var_flag, as they tell main
  // from auxiliary records.
  map_library_jacobian(*this, "gbes_class", {vr_kind(*this, IGL_VR), aux_kind(*this, IGL_GAUX)},
                       false);
}
