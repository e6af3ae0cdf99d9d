// Reading of the explicit-block template library: the block structure, the
// header with its type, the variable, node and list lines, the three
// function groups and the source section.
#include "xbes_class.h"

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

const library_names xbes_names = {"xbes_class", "xbe", ".tvlaux/xbes.aux"};

// Only "C:" opens the source, and its body ends at "endC" alone.
const source_section_spec xbes_source = {"endxbe", false, true, "endC", nullptr};
const source_section_texts xbes_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endC not found. Halting...", "end_dc not found. Halting...", false};

const library_output_files xbes_files = {".tvlaux/subxbe.cpp", ".tvlaux/getxbe.cpp",
                                         "void dummy_subxbe(){return;}"};

const int M_SPRM_SLOTS = 100;  // string parameter slots over all templates

void next_stmt(std::ifstream& in, library_stmt& s) {
  truefalse eof;
  next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
}

std::string capacity_msg(const char* what) {
  return std::string("xbes_class: ") + what + " is too large!";
}

void find_in_or_halt(const word_table_row& r, int t, const std::string& w, int& index,
                     const char* msg) {
  find_word_2D_chr_1a(r.chars, r.start, r.offs, t, r.n_words, w.c_str(), index, msg);
}

bool begins_with(const std::string& w, const char* prefix) {
  return w.compare(0, std::strlen(prefix), prefix) == 0;
}

// The name of a function line without its two-character prefix, in an
// allocation of its own.
char* function_name(const std::string& w0) {
  char* name = new char[w0.size() - 1];
  std::memcpy(name, w0.c_str() + 2, w0.size() - 1);
  return name;
}

// Appends words first .. n_words-1 of s to template t's row of a word table
// whose row starts at start[t], continuing the row's offsets from entry j0.
void append_row_words(const library_stmt& s, int first, char* chars, int& chr_total, int chr_max,
                      const char* chr_name, const int* start, int* offs, int t, int j0) {
  const std::string msg = capacity_msg(chr_name);
  for (int i = first; i < s.n_words; i++) {
    const int len = s.offs[i + 1] - s.offs[i];
    compare_int_1(chr_max, chr_total + len, msg.c_str());
    std::memcpy(chars + chr_total, s.chr + s.offs[i], static_cast<size_t>(len));
    chr_total += len;
    offs[j0 + i - first + 1] = chr_total - start[t];
  }
}

}  // namespace

xbes_class::xbes_class(truefalse write_code, constants_class* constants) {
  const int mode = constants->program_mode;
  const bool writes = write_code == T && (mode == 1 || mode == 2);

  static bool flag_allocate_sprm = false;
  static char** sprm_slots = nullptr;
  sprm_val = library_sprm_slots(flag_allocate_sprm, sprm_slots, M_SPRM_SLOTS);
  clear_record();

  // Counting pass: the number of blocks sizes the function-name tables.
  const int n_blocks = std::max(count_library_blocks(xbes_names, next_line, "xbe"), 1);
  func_name = new char**[n_blocks]();
  funcg_name = new char**[n_blocks]();
  funch_name = new char**[n_blocks]();

  std::ofstream model_file;
  if (writes) model_file.open(xbes_files.model_path, std::ios::trunc);

  read_library_blocks(xbes_names, next_line, [&](std::ifstream& in, library_stmt& s) {
    read_block(in, s, write_code, writes ? &model_file : nullptr);
  });
  set_starts(n);

  if (writes)
    finish_library_output(xbes_files, model_file, n == 0 || n_source == 0,
                          [&](std::ofstream& os) { write_xbes_c_1(os, mode); });
}

void xbes_class::clear_record() {
  n = 0;
  n_xbe_names_chr = 0;
  n_xbe_names = 0;
  xbe_names_offs[0] = 0;
  n_ttliprmchr = n_ttlsprmchr = n_ttlrprmchr = n_ttligchr = 0;
  n_ttlvrchr = n_ttlcctndchr = n_ttlbevchr = n_ttlgvrchr = n_ttlauxchr = 0;
  n_ttliprm = n_ttlsprm = n_ttlrprm = n_ttlvr = n_ttlgvr = n_ttlig = n_ttlaux = 0;
  n_ttlf = n_ttlcctnd = n_ttlbev = n_ttlfg = n_ttlfh = n_ttlfhvar = 0;
  n_source = 0;

  int* per_template[] = {n_iprm,
                         n_sprm,
                         n_rprm,
                         n_vr,
                         n_gvr,
                         n_aux,
                         n_ig,
                         nipvr,
                         nopvr,
                         n_func,
                         limit_tstep,
                         save_history,
                         limit_modulo,
                         set_rparm_1,
                         get_rparm_1,
                         evaluate,
                         integrate,
                         flag_no_in,
                         allow_xmixed,
                         reset,
                         delay,
                         jac_constant,
                         ncctnd,
                         n_cur,
                         n_bev,
                         n_funcg,
                         n_funch,
                         flag_cct,
                         iprm_names_start,
                         sprm_names_start,
                         rprm_names_start,
                         ig_names_start,
                         vr_names_start,
                         cctnd_names_start,
                         bev_names_start,
                         gvr_names_start,
                         aux_names_start,
                         iprm_val_start,
                         sprm_val_start,
                         rprm_val_start,
                         ig_val_start,
                         bev_base,
                         fhvar_base,
                         func_base,
                         funcg_base,
                         funch_base};
  for (int* a : per_template) std::fill(a, a + m_xbe, 0);
  int** offsets[] = {iprm_names_offs, sprm_names_offs,  rprm_names_offs, ig_names_offs,
                     vr_names_offs,   cctnd_names_offs, bev_names_offs,  gvr_names_offs,
                     aux_names_offs,  fhvar_offs};
  for (int** a : offsets) std::fill(a, a + m_xbe, nullptr);
  std::fill(n_fhvar, n_fhvar + M_XBESTTLFH, 0);
  std::fill(var_number, var_number + m_ttlfhvar, 0);
  std::fill(var_flag, var_flag + m_ttlfhvar, 0);
  std::fill(bev_plus, bev_plus + m_ttlbev, -1);
  std::fill(bev_minus, bev_minus + m_ttlbev, -1);
  // -1: the function has no d_dt word.
  std::fill(ddt_varflag, ddt_varflag + M_XBESTTLF, -1);
  std::fill(ddt_varnumber, ddt_varnumber + M_XBESTTLF, -1);
  std::fill(ddtg_varflag, ddtg_varflag + M_XBESTTLFG, -1);
  std::fill(ddtg_varnumber, ddtg_varnumber + M_XBESTTLFG, -1);
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1000, 0.0);
  std::fill(ig_val, ig_val + 40, 0.0);
  func_name = funcg_name = funch_name = nullptr;
}

// Start entry t of the value arrays, bev_base and the three function bases,
// from template t-1.
void xbes_class::set_starts(int t) {
  if (t < 1) return;
  iprm_val_start[t] = iprm_val_start[t - 1] + n_iprm[t - 1];
  sprm_val_start[t] = sprm_val_start[t - 1] + n_sprm[t - 1];
  rprm_val_start[t] = rprm_val_start[t - 1] + n_rprm[t - 1];
  ig_val_start[t] = ig_val_start[t - 1] + n_ig[t - 1];
  bev_base[t] = bev_base[t - 1] + n_bev[t - 1];
  func_base[t] = func_base[t - 1] + n_func[t - 1];
  funcg_base[t] = funcg_base[t - 1] + n_funcg[t - 1];
  funch_base[t] = funch_base[t - 1] + n_funch[t - 1];
}

void xbes_class::read_block(std::ifstream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header.
  check_word_2(s.chr, s.offs, s.n_words, 0, "xbe", "xbes_class: xbe not found. Debug 1.");
  const int t = n;
  n++;
  compare_int_1(m_xbe, n + 1, "xbes_class: n is too large! Debug 2.");
  set_starts(t);
  char name[LINE_WORD_MAX + 1];
  read_header(s, t, name);

  // 2. Jacobian.
  next_stmt(in, s);
  expect_keyword(xbes_names, s, 0, "Jacobian:");
  if (s.word_is(1, "constant")) {
    jac_constant[t] = 1;
  } else if (s.word_is(1, "variable")) {
    jac_constant[t] = 0;
  } else {
    std::cout << "xbes_class: expect constant/variable for jacobian." << '\n';
    std::cout << "  xbe name is " << name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  // 3-6. Variables, circuit nodes, branch voltages.
  read_variables(in, s, t);
  read_circuit_nodes(in, s, t, name);
  read_branch_voltages(in, s, t);

  // 7-12. Parameter and name lists.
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
  const pair_list_spec ig = {"igparms:", "ig",         n_ig,           &n_ttlig,
                             40,         "n_ttlig",    ig_names,       &n_ttligchr,
                             800,        "n_ttligchr", ig_names_start, ig_names_offs,
                             pv_double,  nullptr,      ig_val,         nullptr};
  const name_list_spec aux = {"aux_vars:",   n_aux,           &n_ttlaux,     100,
                              "n_ttlaux",    aux_names,       &n_ttlauxchr,  2000,
                              "n_ttlauxchr", aux_names_start, aux_names_offs};
  const name_list_spec gvr = {"gvars:",      n_gvr,           &n_ttlgvr,     200,
                              "n_ttlgvr",    gvr_names,       &n_ttlgvrchr,  4000,
                              "n_ttlgvrchr", gvr_names_start, gvr_names_offs};
  for (const pair_list_spec* p : {&iprm, &sprm, &rprm, &ig}) {
    next_stmt(in, s);
    read_pair_list(xbes_names, s, t, *p);
  }
  for (const name_list_spec* l : {&aux, &gvr}) {
    next_stmt(in, s);
    read_name_list(xbes_names, s, t, *l);
  }

  // 13-15. The f, g and h functions.
  const int fhvar_before = n_ttlfhvar;
  read_ddt_group(in, s, t, false);
  read_ddt_group(in, s, t, true);
  read_h_group(in, s, t);

  // 16-18. The source section and "endxbe".
  next_stmt(in, s);
  const bool writes = model_file != nullptr;
  const source_kind kind =
      read_source_section_1(xbes_names, xbes_source, xbes_source_texts, in, next_line, s,
                            write_code == T, model_file, [&](int part) {
                              if (writes && part > 0) write_xbes_c(*model_file, t, part);
                            });
  if (kind == src_read) n_source++;

  fhvar_base[t + 1] = fhvar_base[t] + (n_ttlfhvar - fhvar_before);
}

void xbes_class::read_header(const library_stmt& s, int t, char* name) {
  expect_keyword(xbes_names, s, 1, "name");
  int len;
  pick_word_1(s.chr, s.offs, s.n_words, 2, name, len);
  // The name store is bounded like every other table.
  append_library_name(xbes_names, name, xbe_names, xbe_names_offs, n_xbe_names, n_xbe_names_chr,
                      m_xbe_names_chr, "n_xbe_names_chr");
  const header_option_spec options[] = {{"evaluate", evaluate, 0},
                                        {"integrate", integrate, 0},
                                        {"delay", delay, 0},
                                        {"limit_tstep", limit_tstep, 0},
                                        {"save_history", save_history, 0},
                                        {"limit_modulo", limit_modulo, 0},
                                        {"set_rparm_1", set_rparm_1, 0},
                                        {"get_rparm_1", get_rparm_1, 0},
                                        {"allow_xmixed", allow_xmixed, 1},
                                        {"reset", reset, 0}};
  read_header_options(s, t, options, sizeof(options) / sizeof(options[0]));
  if (evaluate[t] + integrate[t] + delay[t] != 1) {
    std::cout << "xbes_class: xbes type must be one of integrate/evaluate/delay" << '\n';
    std::cout << "  Check this element: " << name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

// "input_vars:" and "output_vars:" are read twice: once to count (and check
// the total), then again from the noted position to store both lists as one
// row of vr_names, inputs first.
void xbes_class::read_variables(std::ifstream& in, library_stmt& s, int t) {
  const std::streampos pos = in.tellg();
  const std::string total_msg = capacity_msg("n_ttlvr");
  next_stmt(in, s);
  expect_keyword(xbes_names, s, 0, "input_vars:");
  nipvr[t] = s.n_words - 1;
  n_ttlvr += nipvr[t];
  compare_int_1(500, n_ttlvr, total_msg.c_str());
  next_stmt(in, s);
  expect_keyword(xbes_names, s, 0, "output_vars:");
  nopvr[t] = s.n_words - 1;
  n_ttlvr += nopvr[t];
  compare_int_1(500, n_ttlvr, total_msg.c_str());
  n_vr[t] = nipvr[t] + nopvr[t];
  flag_no_in[t] = nipvr[t] == 0 ? 1 : 0;

  in.clear();
  in.seekg(pos);
  vr_names_start[t] = n_ttlvrchr;
  vr_names_offs[t] = new int[n_vr[t] + 1];
  vr_names_offs[t][0] = 0;
  next_stmt(in, s);
  append_row_words(s, 1, vr_names, n_ttlvrchr, 10000, "n_ttlvrchr", vr_names_start,
                   vr_names_offs[t], t, 0);
  next_stmt(in, s);
  append_row_words(s, 1, vr_names, n_ttlvrchr, 10000, "n_ttlvrchr", vr_names_start,
                   vr_names_offs[t], t, nipvr[t]);
}

void xbes_class::read_circuit_nodes(std::ifstream& in, library_stmt& s, int t, const char* name) {
  next_stmt(in, s);
  expect_keyword(xbes_names, s, 0, "cct_nodes:");
  const int nd = s.n_words - 1;
  if (nd == 1) {
    std::cout << "xbes_class: n_cctnd = 1 ?" << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  n_cur[t] = nd == 2 ? 1 : nd;
  flag_cct[t] = nd > 0 ? 1 : 0;
  const name_list_spec cctnd = {"cct_nodes:",    ncctnd,
                                &n_ttlcctnd,     500,
                                "n_ttlcctnd",    cctnd_names,
                                &n_ttlcctndchr,  10000,
                                "n_ttlcctndchr", cctnd_names_start,
                                cctnd_names_offs};
  read_name_list(xbes_names, s, t, cctnd);
  if (nd > nipvr[t]) {
    std::cout << "xbes_class: ncctnd > nipvr ?" << '\n';
    std::cout << "  ncctnd[nm1]=" << nd << '\n';
    std::cout << "  nipvr[nm1]=" << nipvr[t] << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // The circuit nodes are the first inputs, in the same order.
  for (int j = 0; j < nd; j++) {
    const int a0 = cctnd_names_start[t] + cctnd_names_offs[t][j];
    const int a1 = cctnd_names_start[t] + cctnd_names_offs[t][j + 1];
    const int b0 = vr_names_start[t] + vr_names_offs[t][j];
    const int b1 = vr_names_start[t] + vr_names_offs[t][j + 1];
    if (a1 - a0 != b1 - b0 ||
        std::memcmp(cctnd_names + a0, vr_names + b0, static_cast<size_t>(a1 - a0)) != 0) {
      std::cout << "Check the order of cct nodes in " << name << ".xbe" << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
  }
}

void xbes_class::read_branch_voltages(std::ifstream& in, library_stmt& s, int t) {
  next_stmt(in, s);
  const pair_list_spec bev = {"be_v:",  "bev",         n_bev,           &n_ttlbev,
                              m_ttlbev, "n_ttlbev",    bev_names,       &n_ttlbevchr,
                              10000,    "n_ttlbevchr", bev_names_start, bev_names_offs,
                              pv_names, nullptr,       nullptr,         nullptr};
  read_pair_list(xbes_names, s, t, bev);
  const word_table_row nodes = {cctnd_names, cctnd_names_start, cctnd_names_offs, ncctnd[t]};
  for (int j = 0; j < n_bev[t]; j++) {
    const std::string expr = s.word(2 + 2 * j);
    std::vector<char> left(expr.size() + 1), right(expr.size() + 1);
    truefalse has_minus;
    extract_l_r_2(expr.c_str(), "-", left.data(), right.data(), has_minus);
    const int b = bev_base[t] + j;
    if (has_minus == T) {
      find_in_or_halt(nodes, t, left.data(), bev_plus[b], "xbes_class: node in bev not found (1).");
      find_in_or_halt(nodes, t, right.data(), bev_minus[b],
                      "xbes_class: node in bev not found (2).");
    } else {
      find_in_or_halt(nodes, t, expr, bev_plus[b], "xbes_class: node in bev not found (3).");
      bev_minus[b] = -1;
    }
  }
}

// The count line of a function group; a negative count, or one that cannot
// fit the group's capacity, halts before anything is sized by it.
namespace {

int read_count(std::ifstream& in, library_stmt& s, const char* keyword, int total, int capacity,
               const char* full_msg) {
  next_stmt(in, s);
  expect_keyword(xbes_names, s, 0, keyword);
  const int count = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  if (count < 0) {
    std::cout << "xbes_class: " << keyword << " < 0. Halting..." << '\n';
    halt_run();
  }
  if (count > capacity - total) {
    std::cout << full_msg << '\n';
    halt_run();
  }
  return count;
}

void expected_prefix(char group, const std::string& w0) {
  std::cout << "xbes_class: expected " << group << "_ (1). Halting..." << '\n';
  std::cout << "  s2 = " << w0 << '\n';
  halt_run();
}

}  // namespace

// f lines (g_group false) or g lines: a name, then d_dt words only; the last
// d_dt word names the variable whose derivative the function gives.
void xbes_class::read_ddt_group(std::ifstream& in, library_stmt& s, int t, bool g_group) {
  const char group = g_group ? 'g' : 'f';
  const char prefix[] = {group, '_', '\0'};
  int& total = g_group ? n_ttlfg : n_ttlf;
  const char* full_msg = g_group ? "xbes_class: n_ttlfg > M_XBESTTLFG. Halting..."
                                 : "xbes_class: n_ttlf > M_XBESTTLF. Halting...";
  const int cnt = read_count(in, s, g_group ? "n_matrix_ddt" : "n_functions", total,
                             g_group ? M_XBESTTLFG : M_XBESTTLF, full_msg);
  (g_group ? n_funcg : n_func)[t] = cnt;
  char**& names = (g_group ? funcg_name : func_name)[t];
  names = new char*[std::max(cnt, 1)]();
  int* flag = g_group ? ddtg_varflag : ddt_varflag;
  int* number = g_group ? ddtg_varnumber : ddt_varnumber;
  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};

  for (int k = 0; k < cnt; k++) {
    next_stmt(in, s);
    const std::string w0 = s.word(0);
    if (!begins_with(w0, prefix)) expected_prefix(group, w0);
    const int g = total;
    total++;
    names[k] = function_name(w0);
    if (total > (g_group ? M_XBESTTLFG : M_XBESTTLF)) {
      std::cout << full_msg << '\n';
      halt_run();
    }
    for (int i = 1; i < s.n_words; i++) {
      const std::string w = s.word(i);
      if (!begins_with(w, "d_dt")) {
        std::cout << "read_xbes: check " << w << " in xbe library." << '\n';
        std::cout << "   did not find keyword d_dt" << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
      }
      std::vector<char> inner(w.size() + 1);
      extract_brckt_1(w.c_str(), inner.data(), "xbes_class: check variables involving d_dt");
      if (find_in_row(vr, t, inner.data(), number[g])) {
        flag[g] = IGL_XVR;
      } else if (find_in_row(aux, t, inner.data(), number[g])) {
        flag[g] = IGL_XAUX;
      } else {
        std::cout << "read_xbes: check " << w << " in xbe library." << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
      }
    }
  }
}

void xbes_class::read_h_group(std::ifstream& in, library_stmt& s, int t) {
  const char* full_msg = "xbes_class: n_ttlfh > M_XBESTTLFH. Halting...";
  const int cnt = read_count(in, s, "n_matrix_alg", n_ttlfh, M_XBESTTLFH, full_msg);
  n_funch[t] = cnt;
  funch_name[t] = new char*[std::max(cnt, 1)]();
  fhvar_offs[t] = new int[cnt + 1];
  fhvar_offs[t][0] = 0;
  for (int k = 0; k < cnt; k++) {
    next_stmt(in, s);
    read_h_line(s, t, k);
  }
}

void xbes_class::read_h_line(const library_stmt& s, int t, int k) {
  const std::string w0 = s.word(0);
  if (!begins_with(w0, "h_")) expected_prefix('h', w0);
  const int g = n_ttlfh;
  n_ttlfh++;
  funch_name[t][k] = function_name(w0);
  if (n_ttlfh > M_XBESTTLFH) {
    std::cout << "xbes_class: n_ttlfh > M_XBESTTLFH. Halting..." << '\n';
    halt_run();
  }

  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};
  const word_table_row bev = {bev_names, bev_names_start, bev_names_offs, n_bev[t]};
  const word_table_row nodes = {cctnd_names, cctnd_names_start, cctnd_names_offs, ncctnd[t]};
  for (int i = 1; i < s.n_words; i++) {
    const std::string w = s.word(i);
    int code = 0;
    int number = 0;
    std::vector<char> inner(w.size() + 1), fname(w.size() + 1);
    truefalse bracket;
    extract_brckt_4(w.c_str(), inner.data(), fname.data(), bracket);
    if (begins_with(w, "d_dt")) {
      std::cout << "xbes_class: check " << w << " in xbe library." << '\n';
      std::cout << "   d_dt is not allwed in h functions" << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    } else if (bracket == T) {
      // cur(node): the block current at one of three or more nodes.
      if (!begins_with(fname.data(), "cur")) {
        std::cout << "xbes_class: check " << w << '\n';
        std::cout << "   expected cur(xx) but did not find it." << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
      }
      if (ncctnd[t] <= 2) {
        std::cout << "xbes_class: cur(xx) cannot be used." << '\n';
        std::cout << "   when number of nodes <= 2." << '\n';
        std::cout << "   Check xbe library. Halting..." << '\n';
        halt_run();
      }
      find_in_or_halt(nodes, t, inner.data(), number, "xbes_class: node in cur(xx) not found.");
      code = IGL_XCUR;
    } else if (begins_with(w, "current")) {
      // The one current of a two-node block.
      if (ncctnd[t] != 2) {
        std::cout << "xbes_class: keyword current cannot be used." << '\n';
        std::cout << "   when number of nodes is not equal to 2." << '\n';
        std::cout << "   Check xbe library. Halting..." << '\n';
        halt_run();
      }
      code = IGL_XCUR;
      number = 0;
    } else if (find_in_row(vr, t, w, number)) {
      code = IGL_XVR;
    } else if (find_in_row(aux, t, w, number)) {
      code = IGL_XAUX;
    } else if (find_in_row(bev, t, w, number)) {
      code = IGL_XBEV;
    } else {
      std::cout << "read_xbes: check " << w << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    }
    const int r = n_ttlfhvar;
    n_ttlfhvar++;
    if (n_ttlfhvar > m_ttlfhvar) {
      std::cout << "xbes_class: n_ttlfhvar is too large. Halting..." << '\n';
      halt_run();
    }
    var_flag[r] = code;
    var_number[r] = number;
  }
  n_fhvar[g] = s.n_words - 1;
  fhvar_offs[t][k + 1] = fhvar_offs[t][k] + n_fhvar[g];
}

void xbes_class::write_xbes_c(std::ofstream& os, int index, int part) {
  ::write_xbes_c(this, os, index, part);
}

void xbes_class::write_xbes_c_1(std::ofstream& os, int mode) {
  ::write_xbes_c_1(this, os, mode);
}
