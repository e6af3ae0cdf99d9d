// Element-statement helpers: model parameters from statements, global
// parameters, yes/no switches, node names with the statement echo, node maps
// and string joining.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "element_helpers.h"
#include "fatal.h"
#include "run_folder.h"
#include "words.h"

namespace element_helpers_test_file {

namespace {

// A statement in statement-words form, split as the readers split it.
struct statement {
  // The characters of the words, with offs marking where words lie and n counting them. Position 0
  // is the statement keyword, so parameter names stand at odd positions and their values at the
  // even position after each.
  std::vector<char> chr;
  std::vector<int> offs;
  int n = 0;

  // A line of L characters cannot hold more than L words, so both arrays are large enough before
  // parsing starts. An equals sign separates words just as a space does: "emodel type=q" gives
  // three words. The character count n_chr is not kept.
  explicit statement(const std::string& line) : chr(line.size() + 1), offs(line.size() + 2) {
    int n_chr = 0;
    parse_line_2(line.c_str(), chr.data(), offs.data(), n, n_chr);
  }
};

// A word list (the global-parameter names) is a statement of its own.
using word_list = statement;

// A word table built from rows of words.
struct word_table {
  // The words are run together without separators or terminators, so a word can be found only
  // through the offsets. Word w of row r starts at row_off[r] + offs[r][w] and ends before
  // row_off[r] + offs[r][w + 1].
  std::string chars;
  std::vector<int> row_off;
  std::vector<std::vector<int>> offs;
  std::vector<int*> word_off;

  // Builds the table row by row. For the rows {x} and {n, m, k} chars becomes "xnmk", row_off {0,
  // 1}, and the offset lists {0, 1} and {0, 1, 2, 3}; each list has one entry more than its row
  // has words, which closes the last word.
  explicit word_table(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
      row_off.push_back(static_cast<int>(chars.size()));
      std::vector<int> o{0};
      for (const auto& w : row) {
        chars += w;
        o.push_back(o.back() + static_cast<int>(w.size()));
      }
      offs.push_back(o);
    }
    // The pointers are collected once offs has its final size. They refer to the arrays owned by
    // this object, so it has to outlive any use of word_off.
    for (auto& o : offs) word_off.push_back(o.data());
  }
};

// String slots of the given capacity.
struct slots {
  std::vector<std::vector<char>> buf;
  std::vector<char*> ptr;

  // Each slot is zero-filled and so starts as an empty string. The capacity includes the
  // terminator, so a slot of 50 holds 49 characters. The pointers are taken after the last slot is
  // added; they give the helpers the array of char pointers they write through, while buf keeps
  // the ownership.
  slots(int n, int capacity, const std::vector<std::string>& init = {}) {
    for (int k = 0; k < n; ++k) {
      buf.emplace_back(static_cast<size_t>(capacity), '\0');
      if (k < static_cast<int>(init.size())) std::strcpy(buf.back().data(), init[k].c_str());
    }
    for (auto& b : buf) ptr.push_back(b.data());
  }
  // Returns a std::string so that EXPECT_EQ compares the text and not two addresses.
  std::string operator[](int k) const { return ptr[static_cast<size_t>(k)]; }
};

// Two library entries; row 1 is the one the statements use.
const word_table names({{"x"}, {"n", "m", "k"}});
// Gives the place where each library entry's defaults start in the shared default array. Entry 0
// has one parameter, so entry 1 starts at index 1, and its n, m and k take defaults 1, 2 and 3.
// The first element of each default array belongs to entry 0 and must not show up in a result.
const int default_offsets[] = {0, 1};

// ---- element_to_model_* ---------------------------------------------------

TEST(ElementToModel, UnnamedParametersKeepTheirDefaults) {
  const int idef[] = {99, 1, 2, 3};
  // k is written before n, yet the results come out in the table's order n, m, k. The parameter m
  // is not named and gets idef[1 + 1], which is 2.
  statement s("emodel type=q k=-40 n=7");
  int iout[3] = {0, 0, 0};
  element_to_model_int_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                         names.row_off.data(), names.word_off.data(), 1, 3, idef, default_offsets,
                         iout);
  EXPECT_EQ(iout[0], 7);
  EXPECT_EQ(iout[1], 2);
  EXPECT_EQ(iout[2], -40);

  const double ddef[] = {99.0, 0.5, 0.25, 0.125};
  // The values carry scale suffixes: 2.2k is read as 2200 and 3u as 3e-6. The unnamed n keeps 0.5,
  // the first default of entry 1.
  statement d("emodel type=q m=2.2k k=3u");
  double dout[3] = {0, 0, 0};
  element_to_model_double_1(d.chr.data(), d.offs.data(), d.n, names.chars.c_str(),
                            names.row_off.data(), names.word_off.data(), 1, 3, ddef,
                            default_offsets, dout);
  EXPECT_DOUBLE_EQ(dout[0], 0.5);
  EXPECT_DOUBLE_EQ(dout[1], 2200.0);
  EXPECT_DOUBLE_EQ(dout[2], 3e-6);

  const char* sdef[] = {"zz", "none", "lin", "off"};
  statement c("emodel type=q k=on");
  slots out(3, ELEMENT_STRING_SLOT);
  element_to_model_char_1(c.chr.data(), c.offs.data(), c.n, names.chars.c_str(),
                          names.row_off.data(), names.word_off.data(), 1, 3, sdef, default_offsets,
                          out.ptr.data());
  EXPECT_EQ(out[0], "none");
  EXPECT_EQ(out[1], "lin");
  EXPECT_EQ(out[2], "on");
}

TEST(ElementToModel, NoParametersLeavesOutUntouched) {
  const int idef[] = {1, 2, 3, 4};
  statement s("emodel n=5");
  // The marker -9 is neither a default nor a value in the statement, so any write to the output
  // would be seen. The parameter count passed is 0, even though the row has three names and the
  // statement gives n.
  int iout[1] = {-9};
  element_to_model_int_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                         names.row_off.data(), names.word_off.data(), 1, 0, idef, default_offsets,
                         iout);
  EXPECT_EQ(iout[0], -9);
}

// A value equal to another parameter's name is a value, not that name: only
// the names of the name/value pairs are searched.
TEST(ElementToModel, ValueEqualToAParameterNameIsNotTakenForIt) {
  const char* sdef[] = {"-", "d0", "d1", "d2"};
  // The words are emodel, n, m, m, x, k, n. The names stand at positions 1, 3 and 5; a search over
  // every position would meet m at 2 first and give it the value "m" in place of "x".
  statement s("emodel n=m m=x k=n");
  slots out(3, ELEMENT_STRING_SLOT);
  element_to_model_char_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                          names.row_off.data(), names.word_off.data(), 1, 3, sdef, default_offsets,
                          out.ptr.data());
  EXPECT_EQ(out[0], "m");
  EXPECT_EQ(out[1], "x");
  EXPECT_EQ(out[2], "n");

  // Read at every position, "m" (a value) would be taken for parameter m and
  // its successor "m" read as a number, halting.
  const double ddef[] = {0, 1, 2, 3};
  statement d("emodel name=m m=4 k=5");
  double dout[3] = {0, 0, 0};
  element_to_model_double_1(d.chr.data(), d.offs.data(), d.n, names.chars.c_str(),
                            names.row_off.data(), names.word_off.data(), 1, 3, ddef,
                            default_offsets, dout);
  // "name" is no parameter of the entry, so its pair is ignored, and n keeps its default of 1.
  EXPECT_DOUBLE_EQ(dout[0], 1.0);
  EXPECT_DOUBLE_EQ(dout[1], 4.0);
  EXPECT_DOUBLE_EQ(dout[2], 5.0);
}

TEST(ElementToModel, Reports) {
  // A name in the last position has no value word.
  fatal_result r = run_fatal([] {
    const int idef[] = {0, 1, 2, 3};
    // There are four words and k is the last, at position 3. That is a name position, so k is
    // found, and the halt comes when its value is asked for at position 4.
    statement s("emodel n=1 k");
    int out[3];
    element_to_model_int_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                           names.row_off.data(), names.word_off.data(), 1, 3, idef, default_offsets,
                           out);
  });
  EXPECT_EQ(r.exit_status, 1);
  // rfind with a start of 0 can match only at the beginning, so this is a prefix test. It leaves
  // the rest of the report open, while the checks that use EXPECT_EQ on the output fix every
  // character.
  EXPECT_EQ(r.output.rfind("pick_word_1: index_word is too large! Halting..\n", 0), 0u) << r.output;

  // A bad literal halts in the number parser.
  r = run_fatal([] {
    const double ddef[] = {0, 1, 2, 3};
    statement s("emodel m=1x");
    double out[3];
    element_to_model_double_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                              names.row_off.data(), names.word_off.data(), 1, 3, ddef,
                              default_offsets, out);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("check double string: <1x>\n", 0), 0u) << r.output;

  // A string value that does not fit its 50-character slot.
  const std::string long_value(50, 'v');
  r = run_fatal([&] {
    const char* sdef[] = {"", "a", "b", "c"};
    statement s("emodel k=" + long_value);
    slots out(3, ELEMENT_STRING_SLOT);
    element_to_model_char_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                            names.row_off.data(), names.word_off.data(), 1, 3, sdef,
                            default_offsets, out.ptr.data());
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "element_to_model_char_1: value of k is too long (50 characters, at most 49)."
            " Halting...\n   value given was " +
                long_value + "\n");

  // 49 characters fit.
  const char* sdef[] = {"", "a", "b", "c"};
  statement s("emodel k=" + std::string(49, 'v'));
  slots out(3, ELEMENT_STRING_SLOT);
  element_to_model_char_1(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                          names.row_off.data(), names.word_off.data(), 1, 3, sdef, default_offsets,
                          out.ptr.data());
  EXPECT_EQ(out[2], std::string(49, 'v'));
}

// Global names shared by the _2 tests: "vmax", "gain", "mode".
const word_list globals("vmax gain mode");

TEST(ElementToModel, GlobalParameterNamesGiveTheGlobalsValues) {
  const int ig[] = {10, 20, 30};
  const int idef[] = {0, 1, 2, 3};
  // gain is the second global, so n receives ig[1], which is 20. The value 4 names no global and
  // is converted as a number, and m, which the statement omits, keeps its default of 2.
  statement s("emodel n=gain k=4");
  int iout[3];
  element_to_model_int_2(s.chr.data(), s.offs.data(), s.n, names.chars.c_str(),
                         names.row_off.data(), names.word_off.data(), 1, 3, idef, default_offsets,
                         iout, ig, globals.chr.data(), globals.offs.data(), globals.n);
  EXPECT_EQ(iout[0], 20);
  EXPECT_EQ(iout[1], 2);
  EXPECT_EQ(iout[2], 4);

  const double dg[] = {1.5, 2.5, 3.5};
  const double ddef[] = {0, 1, 2, 3};
  // Both kinds of value appear in one statement: vmax and mode are looked up and give 1.5 and 3.5,
  // while 1m matches no global name and is parsed as 1e-3.
  statement d("emodel m=vmax k=1m n=mode");
  double dout[3];
  element_to_model_double_2(d.chr.data(), d.offs.data(), d.n, names.chars.c_str(),
                            names.row_off.data(), names.word_off.data(), 1, 3, ddef,
                            default_offsets, dout, dg, globals.chr.data(), globals.offs.data(),
                            globals.n);
  EXPECT_DOUBLE_EQ(dout[0], 3.5);
  EXPECT_DOUBLE_EQ(dout[1], 1.5);
  EXPECT_DOUBLE_EQ(dout[2], 1e-3);

  const char* sg[] = {"hi", "lo", "fast"};
  const char* sdef[] = {"", "a", "b", "c"};
  statement c("emodel k=mode n=slow");
  slots out(3, ELEMENT_STRING_SLOT);
  element_to_model_char_2(c.chr.data(), c.offs.data(), c.n, names.chars.c_str(),
                          names.row_off.data(), names.word_off.data(), 1, 3, sdef, default_offsets,
                          out.ptr.data(), sg, globals.chr.data(), globals.offs.data(), globals.n);
  EXPECT_EQ(out[0], "slow");
  EXPECT_EQ(out[1], "b");
  EXPECT_EQ(out[2], "fast");

  // A word that names no global and is no integer halts in the integer parser.
  fatal_result r = run_fatal([&] {
    // The lookup does not report an unknown name itself. The word goes on to the number parser, so
    // a misspelt global shows up as a bad integer.
    statement s2("emodel n=gian");
    element_to_model_int_2(s2.chr.data(), s2.offs.data(), s2.n, names.chars.c_str(),
                           names.row_off.data(), names.word_off.data(), 1, 3, idef, default_offsets,
                           iout, ig, globals.chr.data(), globals.offs.data(), globals.n);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("check integer string: <gian>\n", 0), 0u) << r.output;

  // A global string too long for the slot halts as a literal would.
  const std::string long_global(60, 'g');
  r = run_fatal([&] {
    // The statement c is used again. Its k=mode now leads to the 60-character text, so the length
    // check has to apply to the value fetched from the globals and not to the four-character word
    // in the statement.
    const char* sg2[] = {"hi", "lo", long_global.c_str()};
    slots out2(3, ELEMENT_STRING_SLOT);
    element_to_model_char_2(c.chr.data(), c.offs.data(), c.n, names.chars.c_str(),
                            names.row_off.data(), names.word_off.data(), 1, 3, sdef,
                            default_offsets, out2.ptr.data(), sg2, globals.chr.data(),
                            globals.offs.data(), globals.n);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("element_to_model_char_2: value of k is too long (60 characters", 0), 0u)
      << r.output;
}

// ---- extract_*_gparm_1 ----------------------------------------------------

TEST(GlobalParameter, FoundGivesValueAndIndexElseTheWordConverted) {
  const int ig[] = {10, 20, 30};
  truefalse found = F;
  // Starts at a value that neither outcome gives, so the first checks prove that the index is
  // written.
  int index = -5;
  int iv = 0;
  extract_int_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, "mode", found, index, ig,
                      iv);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(iv, 30);
  extract_int_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, "-12", found, index, ig,
                      iv);
  EXPECT_EQ(found, F);
  // A miss also sets the index to 0, the valid index of vmax, so a caller has to test found before
  // using it. The lookup of vmax below gives the same index with found at T.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(iv, -12);

  const double dg[] = {1.5, 2.5, 3.5};
  double dv = 0;
  extract_double_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, "vmax", found, index,
                         dg, dv);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 0);
  EXPECT_DOUBLE_EQ(dv, 1.5);
  extract_double_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, "4.7n", found, index,
                         dg, dv);
  EXPECT_EQ(found, F);
  EXPECT_DOUBLE_EQ(dv, 4.7e-9);

  const char* sg[] = {"hi", "lo", "fast"};
  std::string buf;
  extract_char_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, "gain", found, index, sg,
                       buf);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(buf, "lo");
  extract_char_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, "none", found, index, sg,
                       buf);
  EXPECT_EQ(found, F);
  EXPECT_EQ(buf, "none");

  // A string is held whole, whatever its length.
  for (size_t len : {size_t{100}, size_t{150}, size_t{5000}}) {
    const std::string long_word(len, 'w');
    extract_char_gparm_1(globals.chr.data(), globals.offs.data(), globals.n, long_word.c_str(),
                         found, index, sg, buf);
    EXPECT_EQ(found, F);
    EXPECT_EQ(buf, long_word);
  }
}

// ---- Yes/no switches ------------------------------------------------------

TEST(YesNo, AssignYesNoStoresAndTicks) {
  // A switch that is present ticks both its name and its value. In "eelement type=r
  // write_parms=yes" these are words 3 and 4, hence {0, 0, 0, 1, 1}. The flag starts at 7, so a
  // row still expecting 7 shows that an absent switch writes nothing, while no and Yes both store
  // 0.
  struct {
    const char* line;
    int flag;                // flags[1] afterwards (starts at 7)
    std::vector<int> ticks;  // tick marks afterwards (all start at 0)
  } cases[] = {
      {"eelement type=r write_parms=yes", 1, {0, 0, 0, 1, 1}},
      {"eelement write_parms=no type=r", 0, {0, 1, 1, 0, 0}},
      {"eelement write_parms=Yes type=r", 0, {0, 1, 1, 0, 0}},
      {"eelement type=r name=R1", 7, {0, 0, 0, 0, 0}},
      // An element named like the switch is not the switch.
      {"eelement name=write_parms yes=no", 7, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    statement s(c.line);
    std::vector<int> ticks(static_cast<size_t>(s.n), 0);
    // Three flags are passed and index 1 is the one to set. The check on flags[0] catches a write
    // that ignores the index.
    int flags[3] = {7, 7, 7};
    assign_yes_no_1(s.chr.data(), s.offs.data(), s.n, "write_parms", ticks.data(), flags, 1);
    EXPECT_EQ(flags[1], c.flag) << c.line;
    EXPECT_EQ(flags[0], 7);
    EXPECT_EQ(ticks, c.ticks) << c.line;
  }

  fatal_result r = run_fatal([] {
    statement s("eelement type=r write_parms");
    // The statement has four words, and write_parms at position 3 is the last. Its value would be
    // at position 4, the number in the report.
    int ticks[4] = {0, 0, 0, 0};
    int flags[1] = {0};
    assign_yes_no_1(s.chr.data(), s.offs.data(), s.n, "write_parms", ticks, flags, 0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "find_word_2: position not in valid range. position = 4\n Halting...\n");
}

TEST(YesNo, OnlyLowerCaseYesIsTrue) {
  struct {
    const char* word;
    int value;
  } cases[] = {{"yes", 1}, {"no", 0}, {"Yes", 0}, {"YES", 0}, {"yes1", 0}, {"ye", 0}, {"", 0}};
  for (const auto& c : cases) {
    // Starts at 5, outside the two possible results, so a call that stored nothing would fail both
    // kinds of row.
    int fi = 5;
    assign_flag_1a(c.word, fi);
    EXPECT_EQ(fi, c.value) << c.word;
    // Starts at the opposite of the expected answer, for the same purpose: this type has no third
    // value used here to mark an unwritten flag.
    truefalse ft = c.value ? F : T;
    assign_flag_1(c.word, ft);
    EXPECT_EQ(ft, c.value ? T : F) << c.word;
  }

  truefalse flag = T;
  word_pair_flag_1("compute_acp", "no", "compute_acp", flag);
  EXPECT_EQ(flag, F);
  // The assignment in the argument list sets the flag to T and then passes the flag itself, as an
  // assignment yields its left operand. The first name differs from the wanted compute_acp, so the
  // flag must keep T although the value is "no".
  word_pair_flag_1("compute_noisep", "no", "compute_acp", flag = T);
  EXPECT_EQ(flag, T);
  word_pair_flag_1("compute_acp", "yes", "compute_acp", flag = F);
  EXPECT_EQ(flag, T);
}

// ---- Node names and the statement echo ------------------------------------

// A circuit file as the readers see it: statement 2 is the diode, spread over
// a comment line, a blank line and a continuation line.
const char* const cct_text =
    "title: test\n"
    "begin_circuit\n"
    "   eelement type=diode name=D1\n"
    "# the nodes follow\n"
    "\n"
    "+  p=in n=out\n"
    "   eelement type=r name=R1 p=out n=0 r=1k\n"
    "end_circuit\n";

// Keyword rows: row 0 is a resistor-like entry, row 1 a three-node entry.
const word_table node_kw({{"p", "n"}, {"p", "n", "g"}});
const char* const node_names[] = {"0", "in", "out", "gnd_a"};
// Runs in parallel with node_names: "in" is node 5, "out" is 6 and "gnd_a" is 7. The numbers
// differ from the list positions, so returning a position by mistake would show.
const int node_numbers[] = {0, 5, 6, 7};
const word_index node_index(node_names, 4);
// Pairs the name index with the numbers. It has to be defined after both, since objects at
// namespace scope in one source file are initialised in the order of their definitions.
const terminal_names nodes = {node_index, node_numbers};

TEST(ElementNodes, NamesResolveToNumbersAndAreTicked) {
  statement s("eelement type=r name=R1 n=in r=1k p=out");
  std::vector<int> ticks(static_cast<size_t>(s.n), 0);
  int row0[3] = {-1, -1, -1};
  // The helper is asked for two nodes, so the third place must keep -1. Keyword row 0 is used with
  // output row 1, which shows that the two indices are independent.
  int row1[3] = {-1, -1, -1};
  int* out[] = {row0, row1};
  assign_elu_nodes(s.chr.data(), s.offs.data(), s.n, node_kw.chars.c_str(), node_kw.row_off.data(),
                   node_kw.word_off.data(), 0, 2, nodes, ticks.data(), "cct.in", 2, out, 1);
  EXPECT_EQ(row1[0], 6);  // p=out
  EXPECT_EQ(row1[1], 5);  // n=in
  EXPECT_EQ(row1[2], -1);
  EXPECT_EQ(row0[0], -1);
  // The pairs n=in (words 5 and 6) and p=out (words 9 and 10) are ticked. The pair r=1k between
  // them is no node and stays unticked for another reader.
  EXPECT_EQ(ticks, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1}));
}

TEST(ElementNodes, AliasesBecomeTheReferenceNode) {
  // "gnd_b" is tied to ground and is not itself in the node list.
  statement s("eelement type=q p=gnd_b n=in g=gnd_a");
  std::vector<int> ticks(static_cast<size_t>(s.n), 0);
  int row[3] = {-1, -1, -1};
  int* out[] = {row};
  // gnd_a has its own number 7 in the node list, yet g must come out as 0. The alias is therefore
  // replaced by the reference node "0" before the number is looked up. gnd_b, missing from the
  // list, resolves the same way.
  const char* aliases[] = {"gnd_a", "gnd_b"};
  assign_elu_nodes_1(s.chr.data(), s.offs.data(), s.n, node_kw.chars.c_str(),
                     node_kw.row_off.data(), node_kw.word_off.data(), 1, 3, nodes, ticks.data(),
                     "cct.in", 2, out, 0, aliases, 2, "0");
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[1], 5);
  EXPECT_EQ(row[2], 0);
}

TEST(ElementNodes, MissingKeywordOrNodeEchoesTheStatement) {
  run_folder rf;
  rf.write("cct.in", cct_text);
  // The echo is taken from cct.in by statement number and not from the words being parsed, so the
  // statements below need not match it. The comment line and the blank line inside the diode
  // statement are left out.
  const std::string echo = "   eelement type=diode name=D1\n+  p=in n=out\n";

  // The keyword "n" stands only as a value, which is not a name position.
  fatal_result r = run_fatal([] {
    // Seven words, with the keywords at positions 1, 3 and 5 being type, name and p. The n at
    // position 4 is a value, so keyword n of row 0 is reported as missing even though p resolves.
    statement s("eelement type=diode name=n p=in");
    int ticks[7] = {};
    int row[2];
    int* out[] = {row};
    assign_elu_nodes(s.chr.data(), s.offs.data(), s.n, node_kw.chars.c_str(),
                     node_kw.row_off.data(), node_kw.word_off.data(), 0, 2, nodes, ticks, "cct.in",
                     2, out, 0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "assign_elu_nodes: string <n> not found.\n   Check this line:\n" + echo +
                          "   Halting...\n");

  r = run_fatal([] {
    statement s("eelement type=diode name=D1 p=in n=vdd");
    int ticks[9] = {};
    int row[2];
    int* out[] = {row};
    // The alias list does not contain vdd, so the name goes to the ordinary lookup and fails
    // there. The report starts with assign_elu_nodes although assign_elu_nodes_1 was called.
    const char* aliases[] = {"gnd_b"};
    assign_elu_nodes_1(s.chr.data(), s.offs.data(), s.n, node_kw.chars.c_str(),
                       node_kw.row_off.data(), node_kw.word_off.data(), 0, 2, nodes, ticks,
                       "cct.in", 2, out, 0, aliases, 1, "0");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "assign_elu_nodes: string <vdd> not found.\n   Check this line:\n" + echo +
                          "   Halting...\n");

  // An empty node list finds nothing.
  r = run_fatal([] {
    statement s("eelement p=in n=out");
    int ticks[5] = {};
    int row[2];
    int* out[] = {row};
    // A default-constructed index has no names. The report names <in>, the node of the first
    // keyword p, because the halt comes before n is tried. Statement 4 is end_circuit, which
    // explains the different echo.
    const word_index none;
    assign_elu_nodes(s.chr.data(), s.offs.data(), s.n, node_kw.chars.c_str(),
                     node_kw.row_off.data(), node_kw.word_off.data(), 0, 2, {none, node_numbers},
                     ticks, "cct.in", 4, out, 0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "assign_elu_nodes: string <in> not found.\n   Check this line:\n"
            "end_circuit\n   Halting...\n");
}

TEST(WriteLine, EchoesFirstLineAndContinuationsOnly) {
  run_folder rf;
  rf.write("cct.in", cct_text + std::string("+ dangling\n"));
  // Statements are numbered from zero, with comment, blank and "+" lines not counted. The dangling
  // line appended above therefore belongs to statement 4, and asking for number 5 prints nothing
  // and does not halt.
  struct {
    int line;
    std::string out;
  } cases[] = {
      {0, "title: test\n"},
      {2, "   eelement type=diode name=D1\n+  p=in n=out\n"},
      {3, "   eelement type=r name=R1 p=out n=0 r=1k\n"},
      {4, "end_circuit\n+ dangling\n"},
      {5, ""},  // past the last statement
  };
  for (const auto& c : cases) {
    // run_fatal serves here to capture the printed text of a call that returns normally, so the
    // expected exit status is 0.
    fatal_result r = run_fatal([&] { write_line_1("cct.in", c.line); });
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, c.out) << c.line;
  }

  fatal_result r = run_fatal([] { write_line_1("missing.in", 0); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "write_line_1: \nfile missing.in does not exist. Halting...\n");
}

// ---- Node maps ------------------------------------------------------------

TEST(NodeMaps, ComposeAndHaltOnMissingEntries) {
  // The map selects the source entry for each destination: dst[i] = src[map[i]]. So dst[0] is
  // src[2] = 12, dst[1] is src[0] = 10 and dst[2] is src[1] = 11.
  const int map[] = {2, 0, 1};
  const int src[] = {10, 11, 12};
  int dst[3];
  ect_to_ebeu_nd(map, src, dst, 3, "never printed");
  EXPECT_EQ(std::vector<int>(dst, dst + 3), (std::vector<int>{12, 10, 11}));

  // An entry of -1 means that there is no counterpart. ebeu_to_ect_nd passes it on as -1 in the
  // destination, while ect_to_ebeu_nd, given the same map below, halts at position 1.
  const int map_b[] = {1, -1, 0};
  ebeu_to_ect_nd(map_b, src, dst, 3);
  EXPECT_EQ(std::vector<int>(dst, dst + 3), (std::vector<int>{11, -1, 10}));

  fatal_result r = run_fatal([&] {
    int d[3];
    ect_to_ebeu_nd(map_b, src, d, 3, "cct_class: problem in assigning ect_to_ebeu");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "ect_to_ebeu_nd: i_eelu_nd = -1\n   for i_ect_nd = 1\n"
            "   message from calling routine:\n"
            "   cct_class: problem in assigning ect_to_ebeu\n");
}

TEST(NodeMaps, CheckNodesFindsTheFirstUnusedNode) {
  // With no nodes and an empty list there is nothing to mark, so a null list is accepted.
  check_nodes_1(0, 0, nullptr, "never printed");
  // Nodes 0 to 2 each occur at least once. The repeated 1 is allowed, since the check asks whether
  // a node is used and not how often.
  const int all[] = {2, 0, 1, 1};
  check_nodes_1(3, 4, all, "never printed");

  fatal_result r = run_fatal([] {
    // The list is as long as the node range, but 2 fills the place of 1. Marking by node finds the
    // gap at 1, which a comparison of the counts alone would miss.
    const int list[] = {0, 2, 2};
    check_nodes_1(3, 3, list, "cct_class: check ebeu nodes.");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "check_nodes_1: mark_1 is F for i = 1\n   message from calling routine:\n"
            "   cct_class: check ebeu nodes.\n");

  // An entry outside the node range is refused rather than marked.
  r = run_fatal([] {
    // Node 3 lies just past the range 0..2. Nodes 1 and 2 are unused as well, but the bad entry is
    // reported first, as it is met while the list is still being walked.
    const int list[] = {0, 3};
    check_nodes_1(3, 2, list, "cct_class: check gbeu vars.");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "check_nodes_1: node 3 out of range 0..2 at list position 1\n"
            "   message from calling routine:\n   cct_class: check gbeu vars.\n");
}

// ---- Joining --------------------------------------------------------------

TEST(JoinStrings, PostAndPre) {
  struct {
    const char* s;
    const char* t;
    const char* post;
    const char* pre;
  } cases[] = {
      {"ab", "cd", "abcd", "cdab"},
      {"", "xyz", "xyz", "xyz"},
      {"abc", "", "abc", "abc"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // Both helpers build the result in s itself, so the buffer must have room for the two strings
    // and the terminator; the longest result here is four characters.
    char s[32];
    int len = -1;
    std::strcpy(s, c.s);
    join_strings_post(s, c.t, len);
    EXPECT_STREQ(s, c.post);
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.post)));
    // Restores s, which the first join has changed, so that the prepending join starts from the
    // same input.
    std::strcpy(s, c.s);
    join_strings_pre(s, c.t, len);
    EXPECT_STREQ(s, c.pre);
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.pre)));
  }
}

}  // namespace

}  // namespace element_helpers_test_file
