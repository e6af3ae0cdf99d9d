// Reading one solve section: the counting pass, the solve_type line, the
// statement loop and the initial_sol statement; freeing the section's arrays.
#include <cstring>
#include <iostream>
#include <string>

#include "analysis_kind.h"
#include "halt.h"
#include "numbers.h"
#include "solve_class.h"
#include "words.h"

namespace {

// Ties the word after solve_type to the flag it raises and to the number it stores. The flag is a
// pointer to member, so one constant table serves whichever solve_class object is being read.
struct type_word {
  const char* word;
  int solve_class::*flag;
  analysis_kind kind;
};

// The same rows drive the recognition loop in set_values_1 and the list of words printed when it
// fails. A new type needs a row here, and its flag must also be cleared in set_values_1 before the
// word is matched.
const type_word solve_types[] = {
    {"dc", &solve_class::dc, analysis_kind::dc},
    {"ac", &solve_class::ac, analysis_kind::ac},
    {"trns", &solve_class::trns, analysis_kind::trns},
    {"startup", &solve_class::startup, analysis_kind::startup},
    {"ssw", &solve_class::ssw, analysis_kind::ssw},
};

// What a solve_type line may give, for a report of one that gives none.
std::string solve_type_words() {
  std::string s = "a solve section opens with solve_type and one of";
  for (const type_word& t : solve_types) s += std::string(" ") + t.word;
  return s;
}

// A negative count becomes 0. Converted directly, -1 would turn into the largest size_t and the
// table allocation would fail.
size_t sz(int n) {
  return static_cast<size_t>(n < 0 ? 0 : n);
}

// Most frequencies of one vary_freq sweep: the lists are held in memory.
const int m_freq_points = 10000000;

}  // namespace

// Overwrites stmt_chr, stmt_offs and stmt_n, the one set of buffers that the word helpers read.
// Only the latest line can be examined, and word 0 is its keyword.
void solve_class::read_statement(const circuit_file* cf, int line) {
  // The buffers grow to what the line holds: a long statement (a variables:
  // line of many outputs, a long file name) is not a fault.
  cf->file_line_to_chrarr(line, stmt_chr, stmt_offs, stmt_n);
}

// Walks the section once before anything is stored, to find how many table entries each statement
// kind needs. It leaves line_used alone, since the statements are really consumed in the later
// loop of set_values_1.
void solve_class::count_statements(circuit_file* cf, int first, int last) {
  // The counter is a pointer to member, so the loop below handles all six pair statements with the
  // same code.
  struct pair_count {
    const char* keyword;
    int solve_class::*count;
  };
  const pair_count pairs[] = {
      {"set_parm", &solve_class::n_set_parm},   {"set_stparm", &solve_class::n_set_sv},
      {"set_igparm", &solve_class::n_set_ig},   {"set_dstparm", &solve_class::n_set_dsv},
      {"set_digparm", &solve_class::n_set_dig}, {"set_dgtl", &solve_class::n_set_dgtl},
  };
  n_set_parm = n_set_sv = n_set_ig = n_set_dsv = n_set_dig = n_set_dgtl = 0;
  n_vary_parm = n_vary_parm_sync = 0;
  // One frequency is the default, so the frequency lists have an entry even in a section without a
  // vary_freq statement.
  n_freq = 1;
  for (int i = first; i <= last; ++i) {
    if (cf->file_find_string_2a(i, "vary_parm") == 1) {
      ++n_vary_parm;
      continue;
    }
    if (cf->file_find_string_2a(i, "vary_parm_sync") == 1) {
      ++n_vary_parm_sync;
      continue;
    }
    bool counted = false;
    for (const pair_count& p : pairs) {
      if (cf->file_find_string_2a(i, p.keyword) == 0) continue;
      read_statement(cf, i);
      // The words after the keyword come in pairs, and several lines of one kind add up. A line of
      // 5 words gives (5 - 1) / 2 = 2 entries.
      this->*p.count += (stmt_n - 1) / 2;
      counted = true;
      break;
    }
    if (counted || cf->file_find_string_2a(i, "vary_freq") == 0) continue;
    read_statement(cf, i);
    truefalse found = F;
    // With "type" as word 1 the frequencies are listed in the statement itself. Otherwise their
    // number is looked up after n_points.
    find_word_2(stmt_chr.data(), stmt_offs.data(), stmt_n, "type", 1, found);
    if (found == T) {
      find_word_2(stmt_chr.data(), stmt_offs.data(), stmt_n, "table", 2, found);
      if (found == F) {
        std::cout << "solve_class: check vary_freq statement. Halting..." << '\n';
        halt_run();
      }
      // The first three words are vary_freq, type and table, and the rest are values: a line of 7
      // words gives 4 frequencies.
      n_freq = stmt_n - 3;
      continue;
    }
    int k = 0;
    // k receives the position of n_points, and the count is the word after it. Without that
    // keyword n_freq keeps the value it had.
    find_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, "n_points", found, k);
    if (found == T) chr_to_int_2(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, n_freq);
    // The frequency lists are sized from this count before anything else
    // of the section is read: one number must not claim unbounded memory.
    if (n_freq > m_freq_points) {
      std::cout << "solve_class: n_points = " << n_freq << " in the vary_freq statement" << '\n';
      std::cout << "   is more than the " << m_freq_points << " frequencies a sweep may have."
                << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    }
  }
}

// Word 1 selects one of three forms, and each raises its own flag and returns. The flags are
// cleared in set_values_1 before the statement loop, and falling through all three tests halts the
// run.
void solve_class::read_initial_sol(circuit_file* cf, int line) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  truefalse found = F;
  find_word_2(stmt_chr.data(), stmt_offs.data(), stmt_n, "file", 1, found);
  if (found == T) {
    initial_sol_file = 1;
    // The file form has fixed positions: "file" is word 1, "filename" word 2 and the name itself
    // word 3.
    find_word_2(stmt_chr.data(), stmt_offs.data(), stmt_n, "filename", 2, found);
    if (found == F) {
      std::cout << "solve_class: filename not found in" << '\n';
      std::cout << "  in the initial_sol card. Halting..." << '\n';
      std::cout << "   at " << cf->where(line)
                << ": initial_sol file, keyword filename: give it as initial_sol file filename "
                   "<name>"
                << '\n';
      halt_run();
    }
    std::vector<char> name_buf = word_buffer(cf);
    int len = 0;
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, 3, name_buf.data(), len);
    // The name is held as long as it is; a path the system refuses halts
    // where the file is opened, with the system's reason.
    initial_sol_filename.assign(name_buf.data(), static_cast<size_t>(len));
    // The file is not opened here, so the place of the line is kept beside the name for use after
    // the statement buffers have moved on.
    initial_sol_place = cf->where(line);
    return;
  }
  find_word_2(stmt_chr.data(), stmt_offs.data(), stmt_n, "initialize", 1, found);
  if (found == T) {
    initial_sol_initialize = 1;
    return;
  }
  find_word_2(stmt_chr.data(), stmt_offs.data(), stmt_n, "previous", 1, found);
  if (found == T) {
    initial_sol_previous = 1;
    return;
  }
  std::cout << "solve_class: something wrong with" << '\n';
  std::cout << "  the initial_sol card. Halting..." << '\n';
  std::cout << "   at " << cf->where(line)
            << ": initial_sol takes previous, initialize or file filename <name>" << '\n';
  halt_run();
}

// The set and sweep tables with the entries the counting pass found, all
// cleared; the counts then restart at 0 and grow as the lines are read.
void solve_class::size_statement_tables() {
  prm_i_elu.assign(sz(n_set_parm), 0);
  prm_i_prm.assign(sz(n_set_parm), 0);
  prm_kind.assign(sz(n_set_parm), 0);
  prm_ivalue.assign(sz(n_set_parm), 0);
  prm_value.assign(sz(n_set_parm), 0.0);
  // The columns of one statement kind share one length, so a single row index is valid in each of
  // them.
  for (std::vector<int>* v : {&sv_i_elu, &sv_i_sv, &sv_i_eluflag}) v->assign(sz(n_set_sv), 0);
  sv_value.assign(sz(n_set_sv), 0.0);
  for (std::vector<int>* v : {&ig_i_elu, &ig_i_ig, &ig_i_eluflag}) v->assign(sz(n_set_ig), 0);
  ig_value.assign(sz(n_set_ig), 0.0);
  for (std::vector<int>* v : {&dsv_i_elu, &dsv_i_sv, &dsv_value}) v->assign(sz(n_set_dsv), 0);
  for (std::vector<int>* v : {&dig_i_elu, &dig_i_ig, &dig_value}) v->assign(sz(n_set_dig), 0);
  for (std::vector<int>* v : {&dgtl_i_nd, &dgtl_value}) v->assign(sz(n_set_dgtl), 0);

  const size_t n = sz(n_vary_parm);
  for (std::vector<int>* v : {&varprm_kind, &varprm_i_elu, &varprm_i_prm, &varprm_type,
                              &varprm_n_points, &varprm_itmax_sweep})
    v->assign(n, 0);
  // Point indices start at 0, so -1 equals none of them. The first call of vary_parm therefore
  // finds each parameter changed and writes it.
  varprm_i_prev.assign(n, -1);
  varprm_i_prev_glbl.assign(n, -1);
  for (std::vector<double>* v :
       {&varprm_from, &varprm_to, &varprm_value, &varprm_step_min, &varprm_step_max, &varprm_step,
        &varprm_factor_red, &varprm_factor_inc})
    v->assign(n, 0.0);
  // One inner list per statement, left empty here. Only a statement of type table fills its own.
  varprm_table.assign(n, std::vector<double>());
  const size_t m = sz(n_vary_parm_sync);
  for (std::vector<int>* v : {&varprmsync_kind, &varprmsync_i_elu, &varprmsync_i_prm,
                              &varprmsync_type, &varprmsync_n_points})
    v->assign(m, 0);
  for (std::vector<double>* v : {&varprmsync_from, &varprmsync_to, &varprmsync_value})
    v->assign(m, 0.0);
  varprmsync_table.assign(m, std::vector<double>());
  // These stay empty unless sweep_rules finds two or more vary_parm statements and sizes them by
  // the number of points.
  varprm_start.clear();
  varprm_slot.clear();
  varprm_save.clear();
  n_vary_parm_slots = 0;
  n_vary_parm_auto = 0;
  // A section without a sweep still has one point to run, hence 1 and not 0.
  n_vary_parm_points = 1;
  n_sync_points = 1;

  n_set_freq = n_vary_freq = 0;
  freq_set = 0.0;
  varfreq_type = 0;
  varfreq_from = varfreq_to = 0.0;
  varfreq_table.assign(sz(n_freq), 0.0);
  freq_list.assign(sz(n_freq), 0.0);
  n_freq_list = 0;
  i_freq = -1;

  // This must come last, because the assignments above take their lengths from these counts. From
  // here on a count is the index of the next free row.
  n_set_parm = n_set_sv = n_set_ig = n_set_dsv = n_set_dig = n_set_dgtl = 0;
  n_vary_parm = n_vary_parm_sync = 0;
}

// Reads the section in a fixed order: count, size the tables, take the solve_type, read the
// statements, then apply the rules that need the whole section. The statement readers depend on
// the type flags and on the sized tables, so neither step can move behind the loop.
void solve_class::set_values_1(int index, gprm_class* gprm, flags_class* flags,
                               const circuit_facts& facts, const ov_class* ov, circuit_file* cf,
                               const solve_circuit& circuit) {
  // A local copy, so that a missing gprm can be filled in without touching the caller's const
  // circuit.
  solve_circuit c = circuit;
  if (c.gprm == nullptr) c.gprm = gprm;
  const int first = cf->n_begin_solve[index] + 1;
  const int last = cf->n_end_solve[index] - 1;

  flags->iter = 0;
  flags->iter_x = 0;
  // Defaults go in before any statement is read, so that they cannot overwrite a value a statement
  // gives.
  out_prec = 6;
  out_width = 13;
  out_width_dgtl = 3;
  out_prec_time_dgtl = 6;
  out_width_time_dgtl = 13;
  sol_width = 13;
  sol_width_dgtl = 3;
  sol_ac_width = 13;

  count_output_blocks(cf, first, last);
  count_statements(cf, first, last);
  size_statement_tables();

  // The range test comes first: in an empty section, line first is already outside the section and
  // must not be searched.
  if (first > last || cf->file_find_string_2a(first, "solve_type") == 0) {
    std::cout << "solve_class: solve_type not found. Halting..." << '\n';
    // A section opens with its solve_type line.
    if (first <= last)
      std::cout << "   at " << cf->where(first) << ": " << solve_type_words() << '\n';
    halt_run();
  }
  cf->line_used[first] = 1;
  // The object may still hold the flags of an earlier section. With all five cleared, only the
  // type matched below is raised.
  dc = ac = trns = startup = ssw = 0;
  n_out = 0;  // counted again as the blocks are read
  flag_solution = flag_solution_ac = flag_parms = flag_all_nodes = flag_all_outvars = 0;
  flag_fixed_interval = 0;
  initial_sol_file = initial_sol_initialize = initial_sol_previous = 0;
  flag_debug_int = 0;
  given_dmp_k = given_dmp_k2 = given_t_start = given_t_end = 0;
  given_delt_const = given_delt_const_x = given_delt_min = given_delt_max = 0;
  given_delt_min_x = given_delt_max_x = given_ssw_period = given_ssw_frequency = 0;
  // The counting pass left some other line in the buffers, so the opening line has to be read
  // again.
  read_statement(cf, first);
  std::vector<char> word_buf = word_buffer(cf);
  char* word = word_buf.data();
  int len = 0;
  pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, 1, word, len);
  bool known = false;
  for (const type_word& t : solve_types) {
    if (std::strcmp(word, t.word) != 0) continue;
    this->*t.flag = 1;
    solve_type = static_cast<int>(t.kind);
    known = true;
  }
  if (!known) {
    // A misspelt type would otherwise run the section as the previous one.
    std::cout << "solve_class: solve_type " << word << " not recognised." << '\n';
    std::cout << "  Halting..." << '\n';
    std::cout << "   at " << cf->where_word(first, 1) << ": " << solve_type_words() << '\n';
    halt_run();
  }

  // Statements may follow in any order, except that the type flags are already set. A line that
  // matches no branch is passed over without being marked as used here.
  for (int i = first; i <= last; ++i) {
    if (cf->file_find_string_2a(i, "method:") == 1) {
      read_method_card(cf, i, gprm, flags);
    } else if (cf->file_find_string_2a(i, "initial_sol") == 1) {
      read_initial_sol(cf, i);
    } else if (cf->file_find_string_2a(i, "begin_output") == 1) {
      // The block receives its index before the increment, so the first block is 0 and n_out ends
      // as the number of blocks.
      read_output_block(cf, i, last, n_out++, gprm, ov);
    } else if (cf->file_find_string_2a(i, "set_parm") == 1) {
      read_set_parm(cf, i, c);
    } else if (cf->file_find_string_2a(i, "set_stparm") == 1) {
      read_set_stparm(cf, i, c);
    } else if (cf->file_find_string_2a(i, "set_igparm") == 1) {
      read_set_igparm(cf, i, c);
    } else if (cf->file_find_string_2a(i, "set_dstparm") == 1) {
      read_set_dstparm(cf, i, c, false);
    } else if (cf->file_find_string_2a(i, "set_digparm") == 1) {
      read_set_dstparm(cf, i, c, true);
    } else if (cf->file_find_string_2a(i, "vary_parm") == 1) {
      read_vary_parm(cf, i, c, false);
    } else if (cf->file_find_string_2a(i, "vary_parm_sync") == 1) {
      read_vary_parm(cf, i, c, true);
    } else if (cf->file_find_string_2a(i, "set_freq") == 1) {
      read_set_freq(cf, i);
    } else if (cf->file_find_string_2a(i, "vary_freq") == 1) {
      read_vary_freq(cf, i);
    } else if (cf->file_find_string_2a(i, "set_dgtl") == 1) {
      read_set_dgtl(cf, i, c);
    }
  }

  // Runs after the loop because the rules are judged on the complete section, whatever the order
  // of its statements.
  section_rules(flags, facts);
}

// Empties the tables by setting the counts to 0 and sizing again, so the list of columns is kept
// in one place. The frequency lists go back to their default single entry.
void solve_class::delete_arrays() {
  size_out_blocks(0);
  out_var_ref.clear();
  out_var_prefix.clear();
  n_set_parm = n_set_sv = n_set_ig = n_set_dsv = n_set_dig = n_set_dgtl = 0;
  n_vary_parm = n_vary_parm_sync = 0;
  n_freq = 1;
  size_statement_tables();
  n_freq_list = 0;
}
