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
#include "line_readers.h"
#include "logic.h"
#include "ragged.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names ebes_names = {"ebes_class", "ebe", ".tvlaux/ebes.aux"};

const source_section_spec ebes_source = {"endebe", true, true, "endC", nullptr};

const int M_SPRM_SLOTS = 100;  // string parameter slots over all templates

// The string slots are allocated once per process; every construction
// reuses them (the run constructs one library).
char** sprm_slots() {
  static bool flag_allocate_sprm = false;
  static char** slots = nullptr;
  if (!flag_allocate_sprm) {
    slots = new char*[M_SPRM_SLOTS];
    for (int i = 0; i < M_SPRM_SLOTS; i++) {
      slots[i] = new char[LIBRARY_SPRM_SLOT];
      slots[i][0] = '\0';
    }
    flag_allocate_sprm = true;
  }
  return slots;
}

void next_stmt(std::ifstream& in, library_stmt& s) {
  truefalse eof;
  next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
}

}  // namespace

ebes_class::ebes_class(truefalse write_code, constants_class* constants) {
  const int mode = constants->program_mode;
  const bool writes = write_code == T && (mode == 1 || mode == 2);

  sprm_val = sprm_slots();
  clear_record();

  // Counting pass: the number of blocks sizes the function-name table.
  const int n_blocks = count_library_blocks(ebes_names, next_line, "ebe");
  func_name = new char**[std::max(n_blocks, 1)]();

  std::ofstream model_file;
  if (writes) model_file.open(".tvlaux/subebe.cpp", std::ios::trunc);

  std::ifstream in;
  open_library_file(in, ebes_names);
  library_stmt s;
  for (;;) {
    truefalse eof;
    next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
    if (eof == T) break;
    read_block(in, s, write_code, writes ? &model_file : nullptr);
  }
  in.close();
  set_value_starts(n);

  if (writes) {
    model_file.close();
    std::ofstream get_file(".tvlaux/getebe.cpp", std::ios::trunc);
    write_ebes_c_1(get_file, mode);
    get_file.close();
    if (n == 0 || n_source == 0) {
      std::ofstream dummy(".tvlaux/subebe.cpp", std::ios::trunc);
      dummy << "void dummy_subebe(){return;}" << '\n';
    }
  }

  map_jacobian();
  fill_fvar_start();
  fill_hebes();
}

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
  int* per_function[] = {n_fvar,     ddt_varflag,   ddt_varnumber, has_ddt,     is_kcl,
                         is_locv_eq, is_gnrl,       func_startup,  startup_kcl, startup_extra,
                         locv_index, kcl_locv_func, startup_index};
  for (int* a : per_function) std::fill(a, a + M_EBESTTLF, 0);
  std::fill(var_number, var_number + m_ttlfvar, 0);
  std::fill(var_flag, var_flag + m_ttlfvar, 0);
  std::fill(l_ddt, l_ddt + m_ttlfvar, 0);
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
  if (t < 1) return;
  iprm_val_start[t] = iprm_val_start[t - 1] + n_iprm[t - 1];
  sprm_val_start[t] = sprm_val_start[t - 1] + n_sprm[t - 1];
  rprm_val_start[t] = rprm_val_start[t - 1] + n_rprm[t - 1];
  sv_val_start[t] = sv_val_start[t - 1] + n_sv[t - 1];
  ig_val_start[t] = ig_val_start[t - 1] + n_ig[t - 1];
  func_base[t] = func_base[t - 1] + n_func[t - 1];
}

void ebes_class::read_block(std::ifstream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header.
  check_word_2(s.chr, s.offs, s.n_words, 0, "ebe", "ebes_class: ebe not found. Debug 1.");
  const int t = n;
  n++;
  compare_int_1(m_ebe, n + 1, "ebes_class: n is too large! Debug 2.");
  set_value_starts(t);
  expect_keyword(ebes_names, s, 1, "name");
  char name[LINE_WORD_MAX + 1];
  int len;
  pick_word_1(s.chr, s.offs, s.n_words, 2, name, len);
  append_library_name(ebes_names, name, ebe_names, ebe_names_offs, n_ebe_names, n_ebe_names_chr,
                      m_ebe_names_chr, "n_ebe_names_chr");
  ground_dummy[t] = std::strcmp(name, "ground_dummy_1") == 0 ? 1 : 0;
  const header_option_spec options[] = {
      {"limit_tstep", limit_tstep, 0},   {"save_history", save_history, 0},
      {"limit_newton", limit_newton, 0}, {"calc_acp", calc_acp, 0},
      {"startup_sprt", startup_sprt, 0}, {"allow_ssw", allow_ssw, 1},
      {"gmin_step", gmin_step, 0}};
  read_header_options(s, t, options, sizeof(options) / sizeof(options[0]));

  // 2. Jacobian.
  next_stmt(in, s);
  expect_keyword(ebes_names, s, 0, "Jacobian:");
  if (s.word_is(1, "constant")) {
    jac_constant[t] = 1;
  } else if (s.word_is(1, "variable")) {
    jac_constant[t] = 0;
  } else {
    std::cout << "ebes_class: expect constant/variable for jacobian." << '\n';
    std::cout << "  ebes name is: " << name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  // 3-16. The list lines, in file order.
  const name_list_spec nd = {"nodes:",     n_nd,           &n_ttlnd,     500,
                             "n_ttlnd",    nd_names,       &n_ttlndchr,  10000,
                             "n_ttlndchr", nd_names_start, nd_names_offs};
  const name_list_spec in_nd = {"ind_nodes:", n_in,           &n_ttlin,     50,
                                "n_ttlin",    in_names,       &n_ttlinchr,  1000,
                                "n_ttlinchr", in_names_start, in_names_offs};
  const name_list_spec ib = {"ind_branches:", n_ib,           &n_ttlib,     50,
                             "n_ttlib",       ib_names,       &n_ttlibchr,  1000,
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
                               2500,      "n_ttlrprm",    rprm_names,       &n_ttlrprmchr,
                               50000,     "n_ttlrprmchr", rprm_names_start, rprm_names_offs,
                               pv_double, nullptr,        rprm_val,         nullptr};
  const name_list_spec locv = {"local_var:",   n_locv,           &n_ttllocv,     200,
                               "n_ttllocv",    locv_names,       &n_ttllocvchr,  4000,
                               "n_ttllocvchr", locv_names_start, locv_names_offs};
  const name_list_spec aux = {"aux_var:",    n_aux,           &n_ttlaux,     200,
                              "n_ttlaux",    aux_names,       &n_ttlauxchr,  4000,
                              "n_ttlauxchr", aux_names_start, aux_names_offs};
  const name_list_spec auxs = {"aux_var_startup:", n_auxs,           &n_ttlauxs,     100,
                               "n_ttlauxs",        auxs_names,       &n_ttlauxschr,  2000,
                               "n_ttlauxschr",     auxs_names_start, auxs_names_offs};
  const name_list_spec dgtl = {"digital_nodes:", n_dgtl,           &n_ttldgtl,     50,
                               "n_ttldgtl",      dgtl_names,       &n_ttldgtlchr,  1000,
                               "n_ttldgtlchr",   dgtl_names_start, dgtl_names_offs};
  const name_list_spec vr = {"main_var:",  n_vr,           &n_ttlvr,     200,
                             "n_ttlvr",    vr_names,       &n_ttlvrchr,  4000,
                             "n_ttlvrchr", vr_names_start, vr_names_offs};
  const name_list_spec xvr = {"xvar:",       n_xvr,           &n_ttlxvr,     50,
                              "n_ttlxvr",    xvr_names,       &n_ttlxvrchr,  1000,
                              "n_ttlxvrchr", xvr_names_start, xvr_names_offs};
  const pair_list_spec sv = {"stparms:", "sv",         n_sv,           &n_ttlsv,
                             100,        "n_ttlsv",    sv_names,       &n_ttlsvchr,
                             2000,       "n_ttlsvchr", sv_names_start, sv_names_offs,
                             pv_double,  nullptr,      sv_val,         nullptr};
  const pair_list_spec ig = {"igparms:", "ig",         n_ig,           &n_ttlig,
                             40,         "n_ttlig",    ig_names,       &n_ttligchr,
                             800,        "n_ttligchr", ig_names_start, ig_names_offs,
                             pv_double,  nullptr,      ig_val,         nullptr};
  struct list_line {
    const name_list_spec* names;
    const pair_list_spec* pairs;
  };
  const list_line lists[] = {
      {&nd, nullptr},   {&in_nd, nullptr}, {&ib, nullptr},  {nullptr, &iprm}, {nullptr, &sprm},
      {nullptr, &rprm}, {&locv, nullptr},  {&aux, nullptr}, {&auxs, nullptr}, {&dgtl, nullptr},
      {&vr, nullptr},   {&xvr, nullptr},   {nullptr, &sv},  {nullptr, &ig}};
  for (const list_line& l : lists) {
    next_stmt(in, s);
    if (l.names != nullptr)
      read_name_list(ebes_names, s, t, *l.names);
    else
      read_pair_list(ebes_names, s, t, *l.pairs);
  }

  // 17, 18. The model functions.
  const int fvar_before = n_ttlfvar;
  read_functions(in, s, t);

  // 19-21. The source section and "endebe".
  next_stmt(in, s);
  const bool writes = model_file != nullptr;
  const source_kind kind = read_source_section(ebes_names, ebes_source, in, next_line, s,
                                               write_code == T, model_file, [&](int part) {
                                                 if (writes) write_ebes_c(*model_file, t, part);
                                               });
  if (kind == src_read) n_source++;

  fvar_base[t + 1] = fvar_base[t] + (n_ttlfvar - fvar_before);
}

void ebes_class::fill_fvar_start() {
  for (int t = 0; t < n; t++) {
    fvar_start[t] = new int[std::max(n_func[t], 1)]();
    for (int k = 0; k < n_func[t]; k++) fvar_start[t][k] = fvar_base[t] + fvar_offs[t][k];
  }
}

void ebes_class::fill_hebes() {
  hebes = new hebes_class[std::max(n, 1)];
  for (int t = 0; t < n; t++) {
    hebes[t].allocate_1(n_rprm[t], -1);
    const std::string name(ebe_names + ebe_names_offs[t], ebe_names + ebe_names_offs[t + 1]);
    strcpy_chk(hebes[t].name, name.c_str(), 80);
    for (int j = 0; j < n_rprm[t]; j++) {
      const int b = rprm_names_start[t] + rprm_names_offs[t][j];
      const std::string p(rprm_names + b,
                          rprm_names + rprm_names_start[t] + rprm_names_offs[t][j + 1]);
      hebes[t].add_rprm(j, p.c_str(), rprm_val[rprm_val_start[t] + j]);
    }
  }
}

void ebes_class::find_hebes(const char* name, int& index) {
  for (int t = 0; t < n; t++) {
    if (std::strcmp(hebes[t].name, name) == 0) {
      index = t;
      return;
    }
  }
  std::cout << "find_hebes: name of hebes not found. Name is <" << name << ">" << '\n';
  halt_run();
}

void ebes_class::write_ebes_c(std::ofstream& os, int index, int part) {
  ::write_ebes_c(this, os, index, part);
}

void ebes_class::write_ebes_c_1(std::ofstream& os, int mode) {
  ::write_ebes_c_1(this, os, mode);
}
