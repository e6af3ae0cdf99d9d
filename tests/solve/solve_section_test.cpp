// Reading a solve section: solve_type, initial_sol, the counting pass and the
// statement loop.
#include <gtest/gtest.h>

#include <string>

#include "fatal.h"
#include "halt.h"
#include "solve_test_util.h"

namespace solve_section_test_file {

namespace {

using solve_test::section_env;

// One record is read five times in a row, so the sum of the five type flags also shows that each
// read clears the flag set by the section before: a leftover flag would make the sum 2.
TEST(SolveType, CodesOfTheFiveTypes) {
  // The ac section carries a set_freq line because an ac section that defines no frequency halts.
  section_env e({"solve_type dc\n", "solve_type ac\nset_freq 50\n",
                 "solve_type trns\n"
                 "method: t_end 1 delt_const 1m\n",
                 "solve_type startup\n", "solve_type ssw\nmethod: ssw_period 1m\n"});
  // Expected codes in the order of the sections above. They are listed rather than computed from k
  // because ssw is 8, not 5.
  const int codes[] = {1, 2, 3, 4, 8};
  for (int k = 0; k < 5; ++k) {
    e.read(k);
    const solve_class& s = *e.s;
    EXPECT_EQ(s.solve_type, codes[k]);
    EXPECT_EQ(s.dc + s.ac + s.trns + s.startup + s.ssw, 1);
    e.s->delete_arrays();
  }
}

// With no statement after solve_type, the counts must be zero and the Newton settings must be
// those that read() puts in place before it reads the section.
TEST(SolveType, OnlyLineGivesDefaults) {
  section_env e({"solve_type dc\n"});
  e.read(0);
  EXPECT_EQ(e.s->dc, 1);
  EXPECT_EQ(e.s->n_set_parm, 0);
  EXPECT_EQ(e.s->n_vary_parm, 0);
  EXPECT_EQ(e.s->newton.itmax_newton, 500);
  EXPECT_EQ(e.flags->iter, 0);
  EXPECT_EQ(e.flags->iter_x, 0);
}

// The first word of the first line must be solve_type and its second word one of the five names,
// in lower case. A method: card placed ahead of it is enough to halt.
TEST(SolveType, Halts) {
  struct halt_case {
    const char* section;
    const char* output;
  };
  const halt_case cases[] = {
      {"method: dmp yes\nsolve_type dc\n",
       "solve_class: solve_type not found. Halting...\n"
       "   at line 5 of .tvlaux/cct.in: a solve section opens with solve_type and one of dc ac "
       "trns startup ssw\n"},
      {"", "solve_class: solve_type not found. Halting...\n"},
      {"solve_type DC\n",
       "solve_class: solve_type DC not recognised.\n  Halting...\n"
       "   at line 5 of .tvlaux/cct.in: a solve section opens with solve_type and one of dc ac "
       "trns startup ssw\n"},
      {"solve_type tran\n",
       "solve_class: solve_type tran not recognised.\n  Halting...\n"
       "   at line 5 of .tvlaux/cct.in: a solve section opens with solve_type and one of dc ac "
       "trns startup ssw\n"},
  };
  for (const halt_case& c : cases) {
    // A fresh environment for each case keeps a read that stopped halfway from affecting the next
    // one.
    section_env e({c.section});
    fatal_result r = run_fatal([&] { e.read(0); });
    EXPECT_EQ(r.exit_status, 1) << c.section;
    EXPECT_EQ(r.output, c.output) << c.section;
  }
}

TEST(InitialSol, Choices) {
  // The sections are read in this order through one record, so each choice must also drop the flag
  // that the previous read set.
  section_env e({"solve_type dc\ninitial_sol previous\n",
                 "solve_type dc\ninitial_sol file filename sol_1.dat\n",
                 "solve_type dc\ninitial_sol initialize\n"});
  e.read(0);
  EXPECT_EQ(e.s->initial_sol_previous, 1);
  EXPECT_EQ(e.s->initial_sol_file, 0);
  e.read(1);
  EXPECT_EQ(e.s->initial_sol_file, 1);
  EXPECT_EQ(e.s->initial_sol_previous, 0);
  EXPECT_EQ(e.s->initial_sol_filename, "sol_1.dat");
  e.read(2);
  EXPECT_EQ(e.s->initial_sol_initialize, 1);
  EXPECT_EQ(e.s->initial_sol_file, 0);
}

// The name is held as given, however long: 51 characters was once a
// buffer's end.
TEST(InitialSol, FileNameOfAnyLengthIsHeldWhole) {
  for (const size_t n : {size_t{51}, size_t{52}, size_t{4096}, size_t{20000}}) {
    // The "d/" prefix makes the whole name two characters longer than n, so the lengths tried are
    // 53, 54, 4098 and 20002.
    const std::string name = "d/" + std::string(n, 'a');
    section_env e({"solve_type dc\ninitial_sol file filename " + name + "\n"});
    e.read(0);
    EXPECT_EQ(e.s->initial_sol_filename, name) << n;
  }
}

TEST(InitialSol, Halts) {
  struct halt_case {
    std::string line;
    std::string output;
  };
  const halt_case cases[] = {
      {"initial_sol file name x.dat",
       "solve_class: filename not found in\n  in the initial_sol card. Halting...\n"
       "   at line 6 of .tvlaux/cct.in: initial_sol file, keyword filename: give it as initial_sol "
       "file filename <name>\n"},
      {"initial_sol prev",
       "solve_class: something wrong with\n  the initial_sol card. Halting...\n"
       "   at line 6 of .tvlaux/cct.in: initial_sol takes previous, initialize or file filename "
       "<name>\n"},
      {"initial_sol file", "find_word_2: position not in valid range. position = 2\n Halting...\n"},
      {"initial_sol", "find_word_2: position not in valid range. position = 1\n Halting...\n"},
  };
  for (const halt_case& c : cases) {
    section_env e({"solve_type dc\n" + c.line + "\n"});
    fatal_result r = run_fatal([&] { e.read(0); });
    EXPECT_EQ(r.exit_status, 1) << c.line;
    EXPECT_EQ(r.output, c.output) << c.line;
  }
}

TEST(CountStatements, PairsSweepsAndFrequencies) {
  section_env e(
      {"solve_type ac\nset_freq 50\n"
       "set_parm r_of_x\n"           // 2 words: no pair
       "set_parm r_of_x 1 c_of_y\n"  // 4 words: one pair, last word ignored
       "set_igparm a 1 b 2\n"
       "set_dgtl n1 1\n"
       "vary_parm a\n"
       "vary_parm_sync b\n"
       "vary_parm c\n"
       "vary_freq type table 1 2 3\n",
       "solve_type ac\nvary_freq from 1 to 1k type log n_points 7\n"});
  // The range given to count_statements includes both ends. It starts after begin_solve, at the
  // solve_type line, and stops at the last line before end_solve. In section 1 that last line is
  // the vary_freq statement, so a range that left out its end would miss it.
  const int first = e.cf->n_begin_solve[0] + 1;
  e.s->count_statements(e.cf.get(), first, e.cf->n_end_solve[0] - 1);
  // Pairs are counted over the words after the keyword, rounded down: one word gives 0 and three
  // words give 1.
  EXPECT_EQ(e.s->n_set_parm, 1);
  EXPECT_EQ(e.s->n_set_ig, 2);
  EXPECT_EQ(e.s->n_set_dgtl, 1);
  EXPECT_EQ(e.s->n_set_sv, 0);
  // The keyword is matched as a whole word. If vary_parm also matched as a prefix, the
  // vary_parm_sync line would bring this to 3.
  EXPECT_EQ(e.s->n_vary_parm, 2);
  EXPECT_EQ(e.s->n_vary_parm_sync, 1);
  EXPECT_EQ(e.s->n_freq, 3);
  e.s->count_statements(e.cf.get(), e.cf->n_begin_solve[1] + 1, e.cf->n_end_solve[1] - 1);
  EXPECT_EQ(e.s->n_freq, 7);
  // Without vary_freq the count is 1, not 0, and the 7 from the call before is not carried over.
  e.s->count_statements(e.cf.get(), first, first);  // no vary_freq line
  EXPECT_EQ(e.s->n_freq, 1);
}

TEST(CountStatements, VaryFreqTypeWithoutTableHalts) {
  section_env e({"solve_type ac\nvary_freq type list 1 2\n"});
  fatal_result r = run_fatal([&] { e.read(0); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "solve_class: check vary_freq statement. Halting...\n");
}

// A statement is read whatever its number of words or characters: the
// buffers grow to it.
TEST(StatementLoop, LongStatementsAreRead) {
  std::string ok = "method:";
  for (int k = 0; k < 49; ++k) ok += " dmp_k 0.5";  // 1 + 98 words
  // One more pair makes 101 words. Its value differs from the 49 before it, so 0.25 can only come
  // from the very last word.
  std::string words_101 = ok + " dmp_k 0.25";
  // The trailing zeros stretch the statement to 3008 characters without changing its value.
  std::string long_line = "method: dmp_k 0.75" + std::string(2990, '0');
  section_env e({"solve_type dc\n" + ok + "\n", "solve_type dc\n" + words_101 + "\n",
                 "solve_type dc\n" + long_line + "\n"});
  e.read(0);
  EXPECT_EQ(e.s->newton.dmp_k, 0.5);
  e.read(1);
  EXPECT_EQ(e.s->newton.dmp_k, 0.25);
  e.read(2);
  EXPECT_EQ(e.s->newton.dmp_k, 0.75);
}

TEST(StatementLoop, OnlyTheFirstWordDecidesAndCaseMatters) {
  section_env e({"solve_type dc\nMethod: dmp yes\nfoo method: dmp yes\nmethod: dmp_first yes\n"});
  e.read(0);
  // This is the solve_type line, so the three statements sit at first + 1 to first + 3. A line
  // whose first word is not a known keyword does not halt the read; it is left with line_used at
  // 0.
  const int first = e.cf->n_begin_solve[0] + 1;
  EXPECT_EQ(e.cf->line_used[first], 1);
  EXPECT_EQ(e.cf->line_used[first + 1], 0);
  EXPECT_EQ(e.cf->line_used[first + 2], 0);
  EXPECT_EQ(e.cf->line_used[first + 3], 1);
  // Both skipped lines ask for dmp yes, so a 0 here confirms that neither took effect.
  EXPECT_EQ(e.s->newton.flag_dmp, 0);
  EXPECT_EQ(e.s->newton.flag_dmp_first, 1);
}

}  // namespace

}  // namespace solve_section_test_file
