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
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "source_writer.h"
#include "words.h"

namespace {

const library_names xbes_names = {"xbes_class", "xbe", ".tvlaux/xbes.aux"};

// Only "C:" opens the source, and its body ends at "endC" alone.
const source_section_layout xbes_source = {"endxbe", false, true, "endC", nullptr};
const source_section_texts xbes_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endC not found. Halting...", "end_dc not found. Halting...", false};

const library_output_files xbes_files = {".tvlaux/subxbe.cpp", ".tvlaux/getxbe.cpp",
                                         "void dummy_subxbe(){return;}"};

// A word shorter than the prefix compares unequal, so "d_d" does not begin with "d_dt" while
// "d_dt(x)" does.
bool begins_with(const std::string& w, const char* prefix) {
  return w.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

// Goes through the library twice: once to count its blocks, then to read them through read_block,
// which fills this object one template at a time.
xbes_class::xbes_class(truefalse write_code, constants_class* constants, input_registry* inputs) {
  const int mode = constants->program_mode;
  // Comes before the allocations below, since it sets the three name tables to null.
  clear_record();

  // Counting pass: the number of blocks sizes the function-name tables.
  const int n_blocks = std::max(count_library_blocks(xbes_names, next_line, "xbe", inputs), 1);
  // One row pointer per block, null until read_ddt_group or read_h_group allocates the row of its
  // template.
  func_name = new char**[n_blocks]();
  funcg_name = new char**[n_blocks]();
  funch_name = new char**[n_blocks]();

  read_template_library(
      xbes_names, xbes_files, writes_model_source(write_code, mode), n_source,
      [&](std::istream& in, library_stmt& s, std::ofstream* model_file) {
        read_block(in, s, write_code, model_file);
      },
      [&](std::ofstream& os) { write_xbes_c_1(this, os, mode); }, inputs);
  // read_block sets the start entries of its own template only, so this adds entry n, the end of
  // the last template. The arrays therefore need a slot beyond the last template read.
  set_starts(n);
  // The largest of these nine counts in a single template, so one scratch row of this width can
  // hold any of the lists for any template. The parameter counts and ncctnd do not enter into it.
  scratch_width =
      largest_count(n, {n_ig, n_vr, n_gvr, n_aux, n_bev, n_cur, n_func, n_funcg, n_funch});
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

  // An array listed here must hold at least m_xbe ints, the length the loop below fills. A new
  // per-template array belongs in this table, or its entries start out undefined.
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
  // -1 stands for no node, because 0 is a valid node position.
  std::fill(bev_plus, bev_plus + m_ttlbev, -1);
  std::fill(bev_minus, bev_minus + m_ttlbev, -1);
  // -1: the function has no d_dt word.
  std::fill(ddt_varflag, ddt_varflag + M_XBESTTLF, -1);
  // The number is cleared together with the flag: a function line without d_dt words writes
  // neither, so both stay -1.
  std::fill(ddt_varnumber, ddt_varnumber + M_XBESTTLF, -1);
  std::fill(ddtg_varflag, ddtg_varflag + M_XBESTTLFG, -1);
  std::fill(ddtg_varnumber, ddtg_varnumber + M_XBESTTLFG, -1);
  // The literal lengths of these three fills must match the declared sizes of the arrays.
  std::fill(iprm_val, iprm_val + 500, 0);
  std::fill(rprm_val, rprm_val + 1000, 0.0);
  std::fill(ig_val, ig_val + 40, 0.0);
  func_name = funcg_name = funch_name = nullptr;
}

// Start entry t of the value arrays, bev_base and the three function bases,
// from template t-1.
void xbes_class::set_starts(int t) {
  // Each pair is a start array and the counts it adds up: with func_base 7 and n_func 3 for
  // template t-1, entry t becomes 10.
  set_parameter_starts(*this, t,
                       {{ig_val_start, n_ig},
                        {bev_base, n_bev},
                        {func_base, n_func},
                        {funcg_base, n_funcg},
                        {funch_base, n_funch}});
}

// Reads one block strictly in the order of its lines. Later steps look names up in the rows stored
// by earlier ones, so the steps cannot be rearranged.
void xbes_class::read_block(std::istream& in, library_stmt& s, truefalse write_code,
                            std::ofstream* model_file) {
  // 1. Header.
  std::string name;
  const int t =
      begin_template_block(xbes_names, s, n, m_xbe, count_next_against_slots,
                           {&xbe_names, xbe_names_offs, &n_xbe_names, &n_xbe_names_chr}, name);
  // Relies on the counts of template t-1 being final, and must come before the lists, since
  // read_branch_voltages places its entries from bev_base[t].
  set_starts(t);
  read_header(s, t, name.c_str());

  // 2. Jacobian.
  next_library_stmt(in, s);
  read_jacobian_line(xbes_names, s, t, jac_constant, "  xbe name is ", name.c_str());

  // 3-6. Variables, circuit nodes, branch voltages. "input_vars:" and
  // "output_vars:" make one row of vr_names, inputs first, counted (and the
  // total checked) before any name is stored.
  // clang-format off
  const split_list_layout vr = {"input_vars:", "output_vars:", nipvr, nopvr, n_vr,
                                &n_ttlvr, 500, "n_ttlvr",
                                &vr_names, &n_ttlvrchr, "n_ttlvrchr", vr_names_start, vr_names_offs};
  // clang-format on
  read_split_name_list(xbes_names, in, next_line, s, t, vr);
  // Only inputs count: a block with output variables alone gets 1.
  flag_no_in[t] = nipvr[t] == 0 ? 1 : 0;
  // Placed between its neighbours for a reason: it compares the nodes with the input names just
  // stored, and read_branch_voltages then looks its nodes up in the row stored here.
  read_circuit_nodes(in, s, t, name.c_str());
  read_branch_voltages(in, s, t);

  // 7-12. Parameter and name lists.
  const pair_list_layout iprm = iparms_list(*this), sprm = sparms_list(*this),
                         rprm = rparms_list(*this), ig = igparms_list(*this);
  const name_list_layout aux = aux_list(*this, "aux_vars:", 100);
  const name_list_layout gvr =
      name_list("gvars:", n_gvr, n_ttlgvr, 200, "n_ttlgvr", gvr_names, n_ttlgvrchr, "n_ttlgvrchr",
                gvr_names_start, gvr_names_offs);
  // The entries follow the order of the lines in the block. The auxiliary names must be in place
  // before the function groups, which look variables up in them.
  read_list_lines(xbes_names, in, s, t,
                  {{nullptr, &iprm},
                   {nullptr, &sprm},
                   {nullptr, &rprm},
                   {nullptr, &ig},
                   {&aux, nullptr},
                   {&gvr, nullptr}});

  // 13-15. The f, g and h functions.
  const int fhvar_before = n_ttlfhvar;
  // The f and g groups record one variable per function in the ddt arrays; only the h group adds
  // to n_ttlfhvar.
  read_ddt_group(in, s, t, false);
  read_ddt_group(in, s, t, true);
  read_h_group(in, s, t);

  // 16-18. The source section and "endxbe". The include block opens the
  // generated file before the template's prototype lines, so that they may
  // use the core types.
  read_template_source(xbes_names, xbes_source, xbes_source_texts, in, s, write_code == T,
                       model_file, n_source,
                       [&](std::ofstream& os, int part) { write_xbes_c(this, os, t, part); });

  // Sets the base of the next template: h functions with 3 and 2 variables move it on by 5. This
  // writes entry t + 1, so fhvar_base needs a slot after this template's.
  fhvar_base[t + 1] = fhvar_base[t] + (n_ttlfhvar - fhvar_before);
}

// The header options and the block type.
void xbes_class::read_header(const library_stmt& s, int t, const char* name) {
  const header_option_layout options[] = {{"evaluate", evaluate, 0},
                                          {"integrate", integrate, 0},
                                          {"delay", delay, 0},
                                          {"limit_tstep", limit_tstep, 0},
                                          {"save_history", save_history, 0},
                                          {"limit_modulo", limit_modulo, 0},
                                          {"set_rparm_1", set_rparm_1, 0},
                                          {"get_rparm_1", get_rparm_1, 0},
                                          {"allow_xmixed", allow_xmixed, 1},
                                          {"reset", reset, 0}};
  // The count comes from the table itself, so an option added above needs no change here.
  read_header_options(s, t, options, sizeof(options) / sizeof(options[0]));
  // With flags of 0 and 1 the sum is 1 only when exactly one type is set: none gives 0, evaluate
  // with delay gives 2, and both halt.
  if (evaluate[t] + integrate[t] + delay[t] != 1) {
    std::cout << "xbes_class: xbes type must be one of integrate/evaluate/delay" << '\n';
    std::cout << "  Check this element: " << name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

// Stores the node names and checks that they repeat the leading input names. The line must be
// there even for a block without circuit nodes; it then holds the keyword alone.
void xbes_class::read_circuit_nodes(std::istream& in, library_stmt& s, int t, const char* name) {
  next_library_stmt(in, s);
  expect_keyword(xbes_names, s, 0, "cct_nodes:");
  // The keyword is word 0, so the nodes are one fewer than the words.
  const int nd = s.n_words - 1;
  if (nd == 1) {
    std::cout << "xbes_class: n_cctnd = 1 ?" << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // Two nodes share one current, since what enters at one leaves at the other. From three nodes on
  // there is a current for each node: nd of 0, 2 and 3 gives n_cur of 0, 1 and 3.
  n_cur[t] = nd == 2 ? 1 : nd;
  flag_cct[t] = nd > 0 ? 1 : 0;
  const name_list_layout cctnd =
      name_list("cct_nodes:", ncctnd, n_ttlcctnd, 500, "n_ttlcctnd", cctnd_names, n_ttlcctndchr,
                "n_ttlcctndchr", cctnd_names_start, cctnd_names_offs);
  // Stores the row that the comparison below and the later node lookups read.
  read_name_list(xbes_names, s, t, cctnd);
  // Also keeps the loop below within the row of vr_names, which has at least nipvr[t] words.
  if (nd > nipvr[t]) {
    std::cout << "xbes_class: ncctnd > nipvr ?" << '\n';
    std::cout << "  ncctnd[nm1]=" << nd << '\n';
    std::cout << "  nipvr[nm1]=" << nipvr[t] << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // The circuit nodes are the first inputs, in the same order.
  for (int j = 0; j < nd; j++) {
    // Offsets are relative to the start of the template's row, and word j ends at offset j + 1.
    const int a0 = cctnd_names_start[t] + cctnd_names_offs[t][j];
    const int a1 = cctnd_names_start[t] + cctnd_names_offs[t][j + 1];
    const int b0 = vr_names_start[t] + vr_names_offs[t][j];
    const int b1 = vr_names_start[t] + vr_names_offs[t][j + 1];
    // Lengths are compared first, so memcmp stays inside both words. Nodes "p n" agree with inputs
    // "p n x" but not with "n p x".
    if (a1 - a0 != b1 - b0 ||
        std::memcmp(cctnd_names + a0, vr_names + b0, static_cast<size_t>(a1 - a0)) != 0) {
      std::cout << "Check the order of cct nodes in " << name << ".xbe" << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
  }
}

// Stores the voltage names, then turns each node expression into one or two positions in the
// template's own node row.
void xbes_class::read_branch_voltages(std::istream& in, library_stmt& s, int t) {
  next_library_stmt(in, s);
  // The branch-voltage names go to a store that grows with the line; their
  // node expressions are read below.
  // clang-format off
  const pair_list_layout bev = {"be_v:", "bev", n_bev, &n_ttlbev, m_ttlbev, "n_ttlbev",
                                nullptr, &n_ttlbevchr, 0, "n_ttlbevchr",
                                bev_names_start, bev_names_offs, pv_names, nullptr, nullptr,
                                nullptr, &bev_names};
  // clang-format on
  read_pair_list(xbes_names, s, t, bev);
  const word_table_row nodes = {cctnd_names, cctnd_names_start, cctnd_names_offs, ncctnd[t]};
  for (int j = 0; j < n_bev[t]; j++) {
    // Word 0 is the keyword, followed by name and expression in turn: in "be_v: v1=p-n v2=q" the
    // expressions are words 2 and 4.
    const std::string expr = s.word(2 + 2 * j);
    // Neither side can be longer than the whole expression; the extra character is for the closing
    // NUL.
    std::vector<char> left(expr.size() + 1), right(expr.size() + 1);
    truefalse has_minus;
    extract_l_r_2(expr.c_str(), "-", left.data(), right.data(), has_minus);
    // bev_plus and bev_minus run over all templates, hence the base; the node positions stored in
    // them are local to the template.
    const int b = bev_base[t] + j;
    if (has_minus == T) {
      find_in_row_or_halt(nodes, t, left.data(), bev_plus[b],
                          "xbes_class: node in bev not found (1).");
      find_in_row_or_halt(nodes, t, right.data(), bev_minus[b],
                          "xbes_class: node in bev not found (2).");
    } else {
      // Without a minus sign the whole expression is a single node name, and the minus end is
      // marked as having no node.
      find_in_row_or_halt(nodes, t, expr, bev_plus[b], "xbes_class: node in bev not found (3).");
      bev_minus[b] = -1;
    }
  }
}

namespace {

// The count line of a function group, bounded before anything is sized by
// it.
int read_count(std::istream& in, library_stmt& s, const char* keyword, int total, int capacity,
               const char* total_name, const char* capacity_name) {
  next_library_stmt(in, s);
  expect_keyword(xbes_names, s, 0, keyword);
  // The count is the word right after the keyword.
  const int count = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  // The capacity is shared by all templates, so the check takes total, the functions counted
  // before this group, along with the new count.
  check_function_count(xbes_names, count, total, capacity, keyword, total_name, capacity_name);
  return count;
}

}  // namespace

// f lines (g_group false) or g lines: a name, then d_dt words only; the last
// d_dt word names the variable whose derivative the function gives.
void xbes_class::read_ddt_group(std::istream& in, library_stmt& s, int t, bool g_group) {
  const char* prefix = g_group ? "g_" : "f_";
  // A reference, so that count_function below advances the library-wide counter itself.
  int& total = g_group ? n_ttlfg : n_ttlf;
  const int capacity = g_group ? M_XBESTTLFG : M_XBESTTLF;
  const char* total_name = g_group ? "n_ttlfg" : "n_ttlf";
  const char* capacity_name = g_group ? "M_XBESTTLFG" : "M_XBESTTLF";
  const int cnt = read_count(in, s, g_group ? "n_matrix_ddt" : "n_functions", total, capacity,
                             total_name, capacity_name);
  (g_group ? n_funcg : n_func)[t] = cnt;
  // A reference to the table's slot: the allocation below is thereby stored in func_name or
  // funcg_name.
  char**& names = (g_group ? funcg_name : func_name)[t];
  // One entry at least, so the row is not empty for a template without functions of this group.
  names = new char*[std::max(cnt, 1)]();
  int* flag = g_group ? ddtg_varflag : ddt_varflag;
  int* number = g_group ? ddtg_varnumber : ddt_varnumber;
  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};

  for (int k = 0; k < cnt; k++) {
    next_library_stmt(in, s);
    const std::string w0 = s.word(0);
    if (!begins_with(w0, prefix)) expected_function_prefix(xbes_names, prefix, w0);
    // The index of this function over all templates; it has to be taken before count_function
    // moves total on.
    const int g = total;
    names[k] = count_function(xbes_names, w0, total, capacity, total_name, capacity_name);
    for (int i = 1; i < s.n_words; i++) {
      const std::string w = s.word(i);
      if (!begins_with(w, "d_dt")) {
        std::cout << "read_xbes: check " << w << " in xbe library." << '\n';
        std::cout << "   did not find keyword d_dt" << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
      }
      // The text in the brackets is shorter than the word, so a buffer of the word's size plus a
      // NUL is enough.
      std::vector<char> inner(w.size() + 1);
      extract_brckt_1(w.c_str(), inner.data(), "xbes_class: check variables involving d_dt");
      // For d_dt(x), x is looked up among inputs and outputs first, so a name that is also in the
      // auxiliary list counts as a main variable. The number stored is its position in the row
      // where it was found.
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

void xbes_class::read_h_group(std::istream& in, library_stmt& s, int t) {
  const int cnt = read_count(in, s, "n_matrix_alg", n_ttlfh, M_XBESTTLFH, "n_ttlfh", "M_XBESTTLFH");
  n_funch[t] = cnt;
  funch_name[t] = new char*[std::max(cnt, 1)]();
  // One entry more than there are functions, so that entry k + 1 closes function k. Functions with
  // 3 and 2 variables give 0, 3, 5.
  fhvar_offs[t] = new int[cnt + 1];
  fhvar_offs[t][0] = 0;
  for (int k = 0; k < cnt; k++) {
    next_library_stmt(in, s);
    read_h_line(s, t, k);
  }
}

// Turns each word after the function name into one record of kind code and number. Keywords are
// tested before the name lists, so a variable whose name begins with "current" or "d_dt" would be
// read as the keyword.
void xbes_class::read_h_line(const library_stmt& s, int t, int k) {
  const std::string w0 = s.word(0);
  if (!begins_with(w0, "h_")) expected_function_prefix(xbes_names, "h_", w0);
  // Taken before count_function advances n_ttlfh; n_fhvar is indexed by it further down.
  const int g = n_ttlfh;
  funch_name[t][k] = count_function(xbes_names, w0, n_ttlfh, M_XBESTTLFH, "n_ttlfh", "M_XBESTTLFH");

  const word_table_row vr = {vr_names, vr_names_start, vr_names_offs, n_vr[t]};
  const word_table_row aux = {aux_names, aux_names_start, aux_names_offs, n_aux[t]};
  const word_table_row bev = {bev_names, bev_names_start, bev_names_offs, n_bev[t]};
  const word_table_row nodes = {cctnd_names, cctnd_names_start, cctnd_names_offs, ncctnd[t]};
  // The records of all templates share one pair of arrays, filled in reading order; n_ttlfhvar is
  // the next free place.
  const function_record_table records = {&n_ttlfhvar, m_ttlfhvar, "n_ttlfhvar", var_flag,
                                         var_number};
  for (int i = 1; i < s.n_words; i++) {
    const std::string w = s.word(i);
    int code = 0;
    int number = 0;
    std::vector<char> inner(w.size() + 1), fname(w.size() + 1);
    truefalse bracket;
    extract_brckt_4(w.c_str(), inner.data(), fname.data(), bracket);
    // Tested ahead of the bracket case: d_dt(x) has brackets too and would otherwise be reported
    // as a malformed cur(xx).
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
      // A two-node block has a single current, written "current", and a block without nodes has
      // none.
      if (ncctnd[t] <= 2) {
        std::cout << "xbes_class: cur(xx) cannot be used." << '\n';
        std::cout << "   when number of nodes <= 2." << '\n';
        std::cout << "   Check xbe library. Halting..." << '\n';
        halt_run();
      }
      // The position of the node serves as the number of its current, which fits n_cur being the
      // node count from three nodes on.
      find_in_row_or_halt(nodes, t, inner.data(), number, "xbes_class: node in cur(xx) not found.");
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
      // number was set by the lookup in the condition. The lists are tried in the order main,
      // auxiliary, branch voltage, and the first that holds the word decides the kind.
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
    // Reached once for each word, as the branches above either set code and number or halt. A
    // variable named twice gets two records.
    append_function_record(xbes_names, records, code, number);
  }
  // Holds because each word after the name has added exactly one record.
  n_fhvar[g] = s.n_words - 1;
  // Relative to fhvar_base[t]: record i of function k is at fhvar_base[t] + fhvar_offs[t][k] + i.
  // The entry for k must already be set, so the lines are read in ascending k.
  fhvar_offs[t][k + 1] = fhvar_offs[t][k] + n_fhvar[g];
}
