// Global parameters: the three kinds, expressions and their re-evaluation,
// the dependency matrix and dependants lists, and the reports of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuit_file.h"
#include "fatal.h"
#include "gprm_class.h"
#include "run_folder.h"

namespace gprm_class_test_file {

namespace {

const char* const kFile = ".tvlaux/cct.in";

// A circuit file with the given lines before begin_circuit and inside the
// circuit block.
std::string circuit(const std::string& globals, const std::string& block = "") {
  return "title: globals\n" + globals + "begin_circuit\n" + block +
         "end_circuit\n"
         "begin_solve\n   solve_type=dc\nend_solve\n"
         "end_cf\n";
}

// Reads globals in a child process and hands back how it ended.
fatal_result read_fatal(const std::string& globals) {
  run_folder rf;
  rf.write(kFile, circuit(globals));
  // Both objects are made inside the lambda, so a halt in either constructor ends the child and
  // not the test program.
  return run_fatal([] {
    circuit_file cf(kFile);
    gprm_class g(cf);
  });
}

std::vector<int> dependants(const gprm_class& g, int r) {
  // The dependants of all reals lie in one list, and real r owns the places from pntr_rprm_dep[r]
  // up to, but not including, pntr_rprm_dep[r + 1]. With pointers 0, 4, 7, real 1 owns places 4 to
  // 6. r must be below r_n.
  return std::vector<int>(g.rprm_dep.begin() + g.pntr_rprm_dep[r],
                          g.rprm_dep.begin() + g.pntr_rprm_dep[r + 1]);
}

TEST(Gprm, NoGlobalsReadWordsAsNumbers) {
  run_folder rf;
  rf.write(kFile, circuit(""));
  circuit_file cf(kFile);
  gprm_class g(cf);
  EXPECT_EQ(g.i_n + g.s_n + g.r_n, 0);
  EXPECT_EQ(g.rprm_l_expr, 0);
  EXPECT_EQ(g.rprm_n_expr, 0);
  EXPECT_TRUE(g.rprm_l_1.empty());
  EXPECT_TRUE(g.rprm_dep.empty());
  // The pointer list has one entry more than there are reals, so a single 0 remains when there are
  // none.
  EXPECT_EQ(g.pntr_rprm_dep, std::vector<int>{0});
  int i = 0;
  double d = 0.0;
  // With no parameter to match, a word is converted as a number, with its sign and its scale
  // suffix.
  g.gprm_int_1("-12", i);
  g.gprm_double_1("4.7k", d);
  EXPECT_EQ(i, -12);
  EXPECT_DOUBLE_EQ(d, 4700.0);
}

TEST(Gprm, ThreeKindsBeforeBeginCircuitOnly) {
  run_folder rf;
  rf.write(kFile, circuit("ginteger n=3 m=-4\n"
                          "gstring f=data.txt\n"
                          "greal\n"             // keyword only: nothing
                          "greal a 1 b 2.5m\n"  // blanks work as well as "="
                          "ginteger k=7\n",
                          "   greal late=5\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  ASSERT_EQ(g.i_n, 3);
  ASSERT_EQ(g.s_n, 1);
  ASSERT_EQ(g.r_n, 2);
  EXPECT_EQ(g.i_name_n, 3);
  EXPECT_EQ(g.r_name_n, 2);
  EXPECT_EQ(g.i_val, (std::vector<int>{3, -4, 7}));
  EXPECT_STREQ(g.s_val[0], "data.txt");
  EXPECT_EQ(g.r_val, (std::vector<double>{1.0, 2.5e-3}));
  // The current values start as a copy of the values read; expr_1 later changes only the current
  // ones.
  EXPECT_EQ(g.r_val_cur, g.r_val);
  // The names are stored one after another without separators, and the offsets mark where each
  // begins and the last one ends. The two ginteger lines are joined in file order, giving n, m, k.
  EXPECT_EQ(std::string(g.i_name.data(), g.i_name_ofs[3]), "nmk");
  EXPECT_EQ(g.r_name_ofs, (std::vector<int>{0, 1, 2}));

  int i = 0;
  double d = 0.0;
  g.gprm_int_1("k", i);
  EXPECT_EQ(i, 7);
  g.gprm_double_1("b", d);
  EXPECT_DOUBLE_EQ(d, 2.5e-3);
  // The value is read only when the first word equals the key in the third place. The "x" pair
  // below does not match, so i keeps its 7.
  g.word_pair_double_1("r", "a", "r", d);
  EXPECT_DOUBLE_EQ(d, 1.0);
  g.word_pair_int_1("x", "n", "r", i);  // another key: unchanged
  EXPECT_EQ(i, 7);
  g.word_pair_int_1("r", "m", "r", i);
  EXPECT_EQ(i, -4);

  // The global lines are consumed; the greal inside the circuit block is not.
  EXPECT_EQ(cf.line_used[1], 1);
  EXPECT_EQ(cf.line_used[3], 1);  // the keyword-only line too
  // The line after begin_circuit is the late greal. It was not counted in r_n and stays unused.
  EXPECT_EQ(cf.line_used[cf.n_begin_cct + 1], 0);
}

// A second parameter of a name is accepted in its place; every look-up,
// expressions' operands included, finds the first.
TEST(Gprm, DuplicateNamesAreKeptAndTheFirstIsFound) {
  run_folder rf;
  rf.write(kFile, circuit("greal a=1 b=2 a=3 c=$((a)*(10))\n"
                          "ginteger n=1\nginteger n=2\n"
                          "gstring s=x s=y\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  EXPECT_EQ(g.r_n, 4);
  EXPECT_EQ(g.i_n, 2);
  EXPECT_EQ(g.s_n, 2);
  EXPECT_DOUBLE_EQ(g.r_val[2], 3.0);  // kept in its place
  double d = 0.0;
  g.gprm_double_1("a", d);
  EXPECT_DOUBLE_EQ(d, 1.0);
  // With the first a this is 1 * 10 = 10; the later a = 3 would give 30.
  g.gprm_double_1("c", d);
  EXPECT_DOUBLE_EQ(d, 10.0);
  int i = 0;
  g.gprm_int_1("n", i);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(std::string(g.s_val[0]), "x");
}

TEST(Gprm, LongNames) {
  // A name of 60 characters, to show that length does not spoil the look-up, whether of the name
  // itself or as an operand.
  std::string long_name(60, 'q');
  run_folder rf;
  rf.write(kFile, circuit("greal a=1 " + long_name + "=3 b=$((a)+(" + long_name + "))\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  double d = 0.0;
  g.gprm_double_1("a", d);
  EXPECT_DOUBLE_EQ(d, 1.0);
  g.gprm_double_1(long_name.c_str(), d);
  EXPECT_DOUBLE_EQ(d, 3.0);
  // b is real number 2, and its first operand a is number 0. Its value is 1 + 3 = 4.
  EXPECT_EQ(g.indx_arg1[2], 0);
  EXPECT_DOUBLE_EQ(g.r_val[2], 4.0);
}

TEST(Gprm, ChainEvaluatesAndReevaluates) {
  run_folder rf;
  rf.write(kFile, circuit("greal x 2 y $((x)*(3))\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  EXPECT_EQ(g.rprm_l_expr, 1);
  EXPECT_EQ(g.rprm_n_expr, 1);
  EXPECT_EQ(g.type[1], 3);
  EXPECT_EQ(g.n_arg[1], 2);
  // Flag 2 marks an operand that is a parameter, whose index is in indx_arg1. Flag 1 marks a plain
  // number, kept in val_arg2.
  EXPECT_EQ(g.flag_arg1[1], 2);
  EXPECT_EQ(g.indx_arg1[1], 0);
  EXPECT_EQ(g.flag_arg2[1], 1);
  EXPECT_DOUBLE_EQ(g.val_arg2[1], 3.0);
  EXPECT_DOUBLE_EQ(g.r_val[1], 6.0);
  EXPECT_DOUBLE_EQ(g.r_val_cur[1], 6.0);

  // Changing a current value does nothing until expr_1 runs. Then y becomes 5 * 3 = 15, while
  // r_val keeps the 6 found at reading.
  g.r_val_cur[0] = 5.0;
  g.expr_1();
  EXPECT_DOUBLE_EQ(g.r_val_cur[1], 15.0);
  EXPECT_DOUBLE_EQ(g.r_val[1], 6.0);
  g.expr_1();  // evaluating again changes nothing
  EXPECT_DOUBLE_EQ(g.r_val_cur[1], 15.0);
}

TEST(Gprm, EveryOperation) {
  run_folder rf;
  // The index k in the table below is the place in this text: a and b are 0 and 1, p to c are 2 to
  // 9, and k, z and q are 10 to 12. A parameter inserted in the middle shifts all that follow.
  rf.write(kFile, circuit("greal a=2 b=4\n"
                          "greal p=$((a)+(b)) m=$((a)-(b)) t=$((a)*(b)) d=$((a)/(b))\n"
                          "+ w=$((b)**(a)) e=$(exp(a)) s=$(sin(a)) c=$(cos(a))\n"
                          "greal k=$((1.5k)*(2m)) z=$((a)/(8)) q=$((t)+(p))\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  ASSERT_EQ(g.r_n, 13);
  struct {
    int k;
    int type;
    double value;
  } cases[] = {{2, 1, 6.0},  {3, 2, -2.0},          {4, 3, 8.0},           {5, 4, 0.5},
               {6, 5, 16.0}, {7, 6, std::exp(2.0)}, {8, 7, std::sin(2.0)}, {9, 8, std::cos(2.0)},
               {10, 3, 3.0}, {12, 1, 14.0}};
  // Types 1 to 5 are +, -, *, / and **, and 6 to 8 are exp, sin and cos. Number 10 has two plain
  // numbers, 1500 * 0.002 = 3, and number 12 adds two computed reals, 8 + 6 = 14.
  for (auto& c : cases) {
    EXPECT_EQ(g.type[c.k], c.type) << c.k;
    EXPECT_DOUBLE_EQ(g.r_val[c.k], c.value) << c.k;
  }
  EXPECT_EQ(g.n_arg[7], 1);
  // A function has one operand, so the flag of the second stays 0.
  EXPECT_EQ(g.flag_arg2[7], 0);
  EXPECT_DOUBLE_EQ(g.r_val[11], 0.25);
  // All 13 reals but a and b are expressions.
  EXPECT_EQ(g.rprm_n_expr, 11);
}

// A real that comes out infinite or undefined halts naming it.
TEST(Gprm, NonFiniteRealsHalt) {
  // The cases are a division by zero, a root of a negative number, an exponential beyond the range
  // of double, and a product that overflows. In the last one n is still finite at -1e308, so the
  // report has to name m. The sign in "-nan" follows how the platform makes and prints the value.
  const struct {
    std::string line, expected;
  } cases[] = {
      {"greal a=1 z=$((1)/(0))",
       "gprm_class: greal z is inf.\n   Halting...\n   at line 2 of .tvlaux/cct.in: greal z\n"},
      {"greal r=$((-2)**(0.5))",
       "gprm_class: greal r is -nan.\n   Halting...\n   at line 2 of .tvlaux/cct.in: greal r\n"},
      {"greal g=2000 e=$(exp(g))",
       "gprm_class: greal e is inf.\n   Halting...\n   at line 2 of .tvlaux/cct.in: greal e\n"},
      {"greal n=$((0)-(1e308)) m=$((n)*(10))",
       "gprm_class: greal m is -inf.\n   Halting...\n   at line 2 of .tvlaux/cct.in: greal m\n"},
  };
  for (const auto& c : cases) {
    run_folder rf;
    rf.write(kFile, circuit(c.line + "\n"));
    const fatal_result r = run_fatal([] {
      circuit_file cf(kFile);
      gprm_class g(cf);
    });
    EXPECT_EQ(r.exit_status, 1) << c.line;
    EXPECT_EQ(r.output, c.expected) << c.line;
  }
}

TEST(Gprm, DependencyMatrixAndDependants) {
  run_folder rf;
  rf.write(kFile, circuit("greal a 1 b $(exp(a)) c $((b)+(a)) d 4 e $((d)*(c))\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  // Row r has a 1 in column k when real k depends on r, directly or through others, and each real
  // counts as depending on itself. e uses only d and c, yet the row of a has a 1 for it, because c
  // is built from a.
  std::vector<std::vector<int>> expected = {
      {1, 1, 1, 0, 1}, {0, 1, 1, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 1}};
  EXPECT_EQ(g.rprm_l_1, expected);
  EXPECT_EQ(dependants(g, 0), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(dependants(g, 1), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(dependants(g, 3), (std::vector<int>{3, 4}));
  EXPECT_EQ(dependants(g, 4), (std::vector<int>{4}));
  // Running sums of the ones in each row: 4, 3, 2, 2 and 1 give 4, 7, 9, 11 and 12.
  EXPECT_EQ(g.pntr_rprm_dep, (std::vector<int>{0, 4, 7, 9, 11, 12}));

  // Reals 0 and 3 are plain numbers, so the check returns and the message is not used. Real 2 is
  // an expression, which may not be set from outside, and the call halts.
  g.expr_3(0, "never printed");
  g.expr_3(3, "never printed");
  fatal_result r = run_fatal([&g] { g.expr_3(2, "set statement of solve block 1"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "greal parm no. 2 is not independent!\n"
            "  message from the calling routine:\n"
            "  set statement of solve block 1\n"
            "  Halting...\n");
}

TEST(Gprm, UseTables) {
  run_folder rf;
  rf.write(kFile, circuit("greal a 1 b 2\n"));
  circuit_file cf(kFile);
  gprm_class g(cf);
  // Two reals give three entries here, and the tables are all zero until something is entered.
  EXPECT_EQ(g.n_rprm_use, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(g.pntr_rprm_use, (std::vector<int>{0, 0, 0}));
  // The argument sets the length of the three use lists; it is independent of the number of reals.
  g.allocate_1(4);
  EXPECT_EQ(g.rprm_use_type, (std::vector<int>(4, 0)));
  EXPECT_EQ(g.rprm_use_inst.size(), 4u);
  EXPECT_EQ(g.rprm_use_prm.size(), 4u);
}

TEST(Gprm, BadInputHalts) {
  // Fifty characters need 51 places with the closing null, one more than the limit of 50 in the
  // report, so this is the shortest string that fails.
  std::string long_string(50, 's');
  struct {
    std::string globals;
    std::string output;
    // The parameter the note after the report names, with its line.
    std::string parm;
  } cases[] = {
      {"greal a=1 b=$(tan(a))\n",
       "gprm_class: unknown function in\n   global string.\n   string is tan\n", "greal b"},
      {"greal a=1 b=$((a)%(2))\n",
       "gprm_class: unknown operation in\n   global string.\n   string is %\n", "greal b"},
      // A real defined through itself would drift at every re-evaluation.
      {"greal z=$((z)+(1))\n",
       "gprm_class: greal refers to itself in\n   global string.\n   string is z\n", "greal z"},
      // Operands name earlier reals only.
      {"greal y $((x)*(3)) x 2\n",
       "check double string: <x>\n  (brackets are not part of the string)\n  Halting...\n",
       "greal y"},
      // Two operands need their brackets.
      {"greal a=2 b=$(a*3)\n",
       "expr_eval_2: opening bracket was not found.\n  Error 4. Halting...\n", "greal b"},
      {"greal a=$(exp(1)x\n",
       "expr_eval_1: $( was found, but closing bracket\n  was not found. Halting...\n", "greal a"},
      {"greal a=$((1)+(2)\n",
       "expr_eval_2: closing bracket was not found.\n  Error 3. Halting...\n", "greal a"},
      {"greal a=1 b\n",
       "get_word: line 2 of .tvlaux/cct.in holds 4 words, no word 5 (the value after b). "
       "Halting..\n",
       "greal b"},
      {"ginteger n=2.5\n",
       "check integer string: <2.5>\n  (brackets are not part of the string)\n  Halting...\n",
       "ginteger n"},
      {"gstring f=" + long_string + "\n",
       "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + long_string + "\n  Halting...\n",
       "gstring f"},
  };
  for (auto& c : cases) {
    fatal_result r = read_fatal(c.globals);
    EXPECT_EQ(r.exit_status, 1) << c.globals;
    EXPECT_EQ(r.output, c.output + "   at line 2 of .tvlaux/cct.in: " + c.parm + "\n") << c.globals;
  }
}

}  // namespace

}  // namespace gprm_class_test_file
