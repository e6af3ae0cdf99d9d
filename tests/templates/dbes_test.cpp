// The digital template library: a hand-written three-template fixture (a
// compiled gate, a clock without inputs that carries source, a converter
// with analog nodes) read whole, the source copy of the generator modes,
// and the library's failure reports and capacities.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "template_test_util.h"

namespace dbes_test_file {

namespace {

using words = std::vector<std::string>;

// Loads digital template libraries into dbes_class and checks what the constructor stores, writes
// and reports. The fixture tests share one three-template library and follow it from its
// statements into the flat name and value arrays, then into the model files written in the
// generator modes. The failure and capacity tests build their libraries as text instead: they
// replace statements of a valid block by index, construct the class from the result and compare
// the exit status or the exact report. Statement positions in that block therefore also decide the
// line numbers expected in the reports.
class DbesFixture : public library_test<dbes_class> {};

// Template names are stored back to back without separators, so the offsets alone tell them apart.
// Three names of five characters start at 0, 5 and 10, and the extra last offset, 15, closes the
// third name.
TEST_F(DbesFixture, CountsNamesAndFlags) {
  auto d = load<dbes_class>();
  ASSERT_EQ(d->n, 3);
  EXPECT_EQ(std::string(d->dbe_names, d->n_dbe_names_chr), "and_tclk_tadc_t");
  EXPECT_EQ(d->n_dbe_names, 3);
  EXPECT_EQ(d->dbe_names_offs[1], 5);
  EXPECT_EQ(d->dbe_names_offs[2], 10);
  EXPECT_EQ(d->dbe_names_offs[3], 15);

  // One row per template in library order. The nd column is the sum of in and out (2+1, 0+2, 1+3),
  // since inputs and outputs share one node list. The initializers are positional, so a new column
  // must be added at the same place in the three rows.
  struct {
    int in, out, nd, no_in, anlg, flag_anlg, iprm, sprm, rprm, logical, sv, ig, aux;
  } expect[] = {{2, 1, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0},
                {0, 2, 2, 1, 0, 0, 2, 1, 2, 4, 2, 1, 2},
                {1, 3, 4, 0, 2, 1, 1, 0, 1, 1, 0, 2, 0}};
  for (int t = 0; t < 3; t++) {
    SCOPED_TRACE(t);
    EXPECT_EQ(d->n_in[t], expect[t].in);
    EXPECT_EQ(d->n_out[t], expect[t].out);
    EXPECT_EQ(d->n_nd[t], expect[t].nd);
    EXPECT_EQ(d->flag_no_in[t], expect[t].no_in);
    EXPECT_EQ(d->n_anlg[t], expect[t].anlg);
    EXPECT_EQ(d->flag_anlg[t], expect[t].flag_anlg);
    EXPECT_EQ(d->n_iprm[t], expect[t].iprm);
    EXPECT_EQ(d->n_sprm[t], expect[t].sprm);
    EXPECT_EQ(d->n_rprm[t], expect[t].rprm);
    EXPECT_EQ(d->n_logical[t], expect[t].logical);
    EXPECT_EQ(d->n_sv[t], expect[t].sv);
    EXPECT_EQ(d->n_ig[t], expect[t].ig);
    EXPECT_EQ(d->n_aux[t], expect[t].aux);
  }
  // The library totals are the column sums of the table above, for example 3+2+4 nodes, 0+2+1
  // integer parameters and 1+2+1 real parameters. They must be changed together with the rows when
  // the fixture library changes.
  EXPECT_EQ(d->n_ttlnd, 9);
  EXPECT_EQ(d->n_ttlanlg, 2);
  EXPECT_EQ(d->n_ttliprm, 3);
  EXPECT_EQ(d->n_ttlsprm, 1);
  EXPECT_EQ(d->n_ttlrprm, 4);
  EXPECT_EQ(d->n_ttlsv, 3);
  EXPECT_EQ(d->n_ttlig, 3);
  EXPECT_EQ(d->n_ttlaux, 2);
  EXPECT_EQ(d->n_source, 0);  // the write flag is false: sections are skipped
}

// Names are found in two steps: the start array gives the position of a template's first character
// in the shared store, and the offset row of that template counts from there. word_row cuts the
// store with both and returns the words.
TEST_F(DbesFixture, WordTablesHoldInputsThenOutputs) {
  auto d = load<dbes_class>();
  // One node row per template, inputs first; a template without inputs has
  // its outputs from word 0 on.
  EXPECT_EQ(std::string(d->nd_names, d->n_ttlndchr), "abyqqbclkd0d1d2");
  EXPECT_EQ(word_row(d->nd_names, d->nd_names_start, d->nd_names_offs, 0, 3),
            (words{"a", "b", "y"}));
  EXPECT_EQ(word_row(d->nd_names, d->nd_names_start, d->nd_names_offs, 1, 2), (words{"q", "qb"}));
  EXPECT_EQ(word_row(d->nd_names, d->nd_names_start, d->nd_names_offs, 2, 4),
            (words{"clk", "d0", "d1", "d2"}));
  // The first two rows hold "aby" and "qqb", three characters each, so the third begins at 6. Its
  // last offset is relative to that start: clk, d0, d1 and d2 take 3+2+2+2 = 9 characters.
  EXPECT_EQ(d->nd_names_start[2], 6);
  EXPECT_EQ(d->nd_names_offs[2][4], 9);

  EXPECT_EQ(word_row(d->anlg_names, d->anlg_names_start, d->anlg_names_offs, 2, 2),
            (words{"vin", "vref"}));
  EXPECT_EQ(word_row(d->aux_names, d->aux_names_start, d->aux_names_offs, 1, 2),
            (words{"phase", "cnt"}));
  EXPECT_EQ(word_row(d->iprm_names, d->iprm_names_start, d->iprm_names_offs, 1, 2),
            (words{"n1", "n2"}));
  EXPECT_EQ(word_row(d->sv_names, d->sv_names_start, d->sv_names_offs, 1, 2), (words{"q", "qb"}));
  EXPECT_EQ(word_row(d->ig_names, d->ig_names_start, d->ig_names_offs, 2, 2), (words{"x", "z"}));
  EXPECT_EQ(word_row(d->rprm_names, d->rprm_names_start, d->rprm_names_offs, 1, 2),
            (words{"t_hi", "t_lo"}));
  // Empty lists still get their one-entry offset array.
  ASSERT_NE(d->iprm_names_offs[0], nullptr);
  // A zero in the single entry means that the end of an empty list can be read like that of a
  // filled one, without a separate test for null.
  EXPECT_EQ(d->iprm_names_offs[0][0], 0);
  ASSERT_NE(d->anlg_names_offs[0], nullptr);
  EXPECT_EQ(d->anlg_names_offs[0][0], 0);
}

// Values of the templates lie one after another in a single array per kind, so a start is the
// number of values in the templates before it. The real parameters have counts 1, 2 and 1, which
// gives the starts 0, 1 and 3.
TEST_F(DbesFixture, DefaultsAndValueStarts) {
  auto d = load<dbes_class>();
  // Value j of template t at start[t] + j.
  EXPECT_EQ(d->iprm_val_start[2], 2);
  EXPECT_EQ(d->iprm_val[d->iprm_val_start[1] + 0], 1);
  EXPECT_EQ(d->iprm_val[d->iprm_val_start[1] + 1], -3);
  EXPECT_EQ(d->iprm_val[d->iprm_val_start[2]], 3);

  // The third template has no string parameter, yet its start is 1, equal to the number of stored
  // values. A start is therefore no proof that a value exists there; the count of the template has
  // to be looked at first.
  EXPECT_EQ(d->sprm_val_start[2], 1);
  EXPECT_STREQ(d->sprm_val[d->sprm_val_start[1]], "clk.dat");

  EXPECT_EQ(d->rprm_val_start[1], 1);
  EXPECT_EQ(d->rprm_val_start[2], 3);
  EXPECT_DOUBLE_EQ(d->rprm_val[0], 1e-9);
  EXPECT_DOUBLE_EQ(d->rprm_val[1], 2e-6);
  EXPECT_DOUBLE_EQ(d->rprm_val[2], 3.5e-3);
  EXPECT_DOUBLE_EQ(d->rprm_val[3], 5.0);

  EXPECT_EQ(d->sv_val_start[1], 1);
  // Here too the start of an empty list lies one past the last value: the counts 1, 2 and 0 put it
  // at 3, while the stored values end at index 2.
  EXPECT_EQ(d->sv_val_start[2], 3);
  EXPECT_EQ(d->sv_val[0], 0);
  EXPECT_EQ(d->sv_val[1], 1);  // q=1, continued on a "+" line by qb=0
  EXPECT_EQ(d->sv_val[2], 0);

  // The first template has no entry of this kind, so the second starts at 0 as well. Its one
  // value, 1, comes first and the two of the third template, 2 and -1, follow from index 1.
  EXPECT_EQ(d->ig_val_start[1], 0);
  EXPECT_EQ(d->ig_val_start[2], 1);
  EXPECT_EQ(d->ig_val[0], 1);
  EXPECT_EQ(d->ig_val[1], 2);
  EXPECT_EQ(d->ig_val[2], -1);
}

TEST_F(DbesFixture, GeneratorModeCopiesSourceLines) {
  // The template's own lines stand between the writer's parts: declarations
  // after the function head, the body after the declarations of its names.
  for (int mode : {1, 2}) {
    // The write flag together with mode 1 or 2 produces the model files. Both modes must give the
    // same text in subdbe.cpp, so one list of expected pieces serves for the two passes.
    auto d = load<dbes_class>(T, mode);
    // Two of the three templates carry source text; the compiled gate is not counted although its
    // model exists elsewhere.
    EXPECT_EQ(d->n_source, 2) << mode;
    const std::string model = rf.read(".tvlaux/subdbe.cpp");
    // The first template is compiled: the include block still comes before
    // the first model that is written.
    EXPECT_TRUE(
        in_order(model, {"#include \"enum1.h\"", "void d_clk_t(", "\n   int k;\n",
                         "\n#define CLK_HALF 2\n", "const int nig_q0=0;\n",
                         "\n   k = iparm[ni_n1]; // trailing comment, copied with its line\n"
                         "   if (k > 0) val_out[nnd_q] = 1;\n",
                         "}\n", "void d_adc_t(", "\n   double frac;\n", "const int nan_vref=1;\n",
                         "\n   frac = val_anlg[nan_vin];\n", "}\n"}));
    // Comment lines and blank lines of the source are dropped.
    EXPECT_EQ(model.find("never copied"), std::string::npos);
    // This looks at the whole generated file, so neither the copied lines nor the writer's own
    // parts may leave an empty line.
    EXPECT_EQ(model.find("\n\n"), std::string::npos);
    EXPECT_EQ(model.find("void d_and_t("), std::string::npos);  // compiled: no model written
    EXPECT_TRUE(rf.exists(".tvlaux/getdbe.cpp"));
  }
}

// Writing needs both the flag and a generator mode. With the flag set, mode 3 still reads the
// sections and counts two of them, but creates no file. With the flag clear, mode 1 skips the
// sections, so the count stays 0 and again nothing is written.
TEST_F(DbesFixture, SimulatorModeReadsSectionsButWritesNothing) {
  auto d = load<dbes_class>(T, 3);
  EXPECT_EQ(d->n, 3);
  EXPECT_EQ(d->n_source, 2);
  EXPECT_FALSE(rf.exists(".tvlaux/subdbe.cpp"));
  EXPECT_FALSE(rf.exists(".tvlaux/getdbe.cpp"));
  auto e = load<dbes_class>(F, 1);
  EXPECT_EQ(e->n_source, 0);
  EXPECT_FALSE(rf.exists(".tvlaux/subdbe.cpp"));
}

// Two different ways to have no model to write: no template at all, and one template whose model
// is compiled. In both cases subdbe.cpp receives a dummy function as its whole content, and
// getdbe.cpp is still produced.
TEST(Dbes, EmptyAndAllCompiledLibrariesGiveTheDummyModelFile) {
  const std::string compiled =
      "dbe name=g\ninput_nodes: a\noutput_nodes: y\nanalog_nodes:\niparms:\nsparms:\n"
      "rparms:\nn_logical 0\nstparms:\nigparms:\naux_var:\nC: compiled\nenddbe\n";
  for (const std::string& lib : {std::string("# nothing but a comment\n"), compiled}) {
    run_folder rf;
    rf.write(".tvlaux/dbes.aux", lib);
    auto d = load<dbes_class>(T, 1);
    // The same assertion serves both libraries; comparing the text tells which one is loaded, so
    // the compiled template is known to be counted even though it adds no source.
    EXPECT_EQ(d->n, lib == compiled ? 1 : 0);
    EXPECT_EQ(d->n_source, 0);
    EXPECT_EQ(rf.read(".tvlaux/subdbe.cpp"), "void dummy_subdbe(){return;}\n");
    EXPECT_TRUE(rf.exists(".tvlaux/getdbe.cpp"));
  }
}

// ------------------------------------------------------------- failures

// A valid block, one statement per entry; the cases replace entries by index.
const std::vector<std::string> base_block = {
    "dbe name=t1",      // 0
    "input_nodes: a",   // 1
    "output_nodes: y",  // 2
    "analog_nodes: v",  // 3
    "iparms: k=1",      // 4
    "sparms: s=abc",    // 5
    "rparms: r=1",      // 6
    "n_logical 2",      // 7
    "stparms: y=0",     // 8
    "igparms: g=1",     // 9
    "aux_var: w",       // 10
    "C: compiled",      // 11
    "enddbe",           // 12
};

// An entry may be replaced by text with line breaks, which is how cases put several statements in
// the place of one. Unchanged entry i stands on line i + 1 of the library, the number that a
// report gives, as long as earlier entries keep to one line.
std::string block(const std::map<int, std::string>& changes = {}) {
  return edited(base_block, changes);
}

// The defaults, write flag false and mode 3, make the constructor skip source sections. Cases that
// need a section to be read must pass the flag themselves.
fatal_result construct(const std::string& library, truefalse write_code = F, int mode = 3) {
  return construct_library<dbes_class>(library, write_code, mode);
}

// The leading :: is needed: an unqualified call would find this two-argument function first, hide
// the shared three-argument one and fail to compile.
std::string expect_report(const std::string& found, const std::string& keyword) {
  return ::expect_report(found, keyword, "dbe");
}

// The control for the table below: since the unedited block loads without output, a report in a
// case comes from its edit and not from the block itself.
TEST(DbesFailures, ValidBlockLoadsSilently) {
  EXPECT_TRUE(loads_silently(construct(block())));
}

TEST(DbesFailures, Table) {
  struct failure_case {
    const char* what;
    std::string library;
    std::string report;
  };
  // This check accepts two words, so its report lists both, unlike the reports for a single
  // expected keyword that the helpers build.
  const std::string source_line_report =
      "check_word_2:\n   word_out is: D:\n   given words are: C:,fortran:\n"
      "   message from calling routine:\n   expect fortran:/C: here, check dbe library\n"
      "   Halting...\n";
  // Besides misspelt keywords, the table covers the rules for values. Parameter lists are read in
  // name and value pairs, so a lone word leaves a remainder and halts. A string of 51 characters
  // fails the length test; one of 50 passes it but leaves no room for the terminating null in the
  // 50-character target, so the copy halts with another report. In a skipped section a line
  // starting with the word dbe counts as the next template, whatever follows it.
  const failure_case cases[] = {
      {"block keyword", block({{0, "dbx name=t1"}}),
       keyword_report("dbx", "dbe", "dbes_class: dbe not found. Debug 1.")},
      {"statement after enddbe", block() + "aux_var:\n",
       keyword_report("aux_var:", "dbe", "dbes_class: dbe not found. Debug 1.")},
      {"name keyword", block({{0, "dbe nam=t1"}}), expect_report("nam", "name")},
      {"input_nodes", block({{1, "inputs: a"}}), expect_report("inputs:", "input_nodes:")},
      {"output_nodes", block({{2, "outputs: y"}}), expect_report("outputs:", "output_nodes:")},
      {"analog_nodes", block({{3, "analog: v"}}), expect_report("analog:", "analog_nodes:")},
      {"iparms", block({{4, "iparm: k=1"}}), expect_report("iparm:", "iparms:")},
      {"sparms", block({{5, "sparm: s=abc"}}), expect_report("sparm:", "sparms:")},
      {"rparms", block({{6, "rparm: r=1"}}), expect_report("rparm:", "rparms:")},
      {"n_logical", block({{7, "n_logicals 2"}}), expect_report("n_logicals", "n_logical")},
      {"stparms", block({{8, "stparm: y=0"}}), expect_report("stparm:", "stparms:")},
      {"igparms", block({{9, "igparm: g=1"}}), expect_report("igparm:", "igparms:")},
      {"aux_var", block({{10, "aux_vars: w"}}), expect_report("aux_vars:", "aux_var:")},
      {"source line", block({{11, "D: compiled"}}), source_line_report},
      {"compiled", block({{11, "C: compile"}}),
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   dbes_class: compiled not found\n   Halting...\n"},
      {"odd iparms", block({{4, "iparms: k"}}),
       "dbes_class: k_rem is not zero (iprm). Halting...\n"},
      {"odd sparms", block({{5, "sparms: s=abc t"}}),
       "dbes_class: k_rem is not zero (sprm). Halting...\n"},
      {"odd rparms", block({{6, "rparms: r"}}),
       "dbes_class: k_rem is not zero (rprm). Halting...\n"},
      {"odd stparms", block({{8, "stparms: y"}}),
       "dbes_class: k_rem is not zero (sv). Halting...\n"},
      {"odd igparms", block({{9, "igparms: g=1 h"}}),
       "dbes_class: k_rem is not zero (ig). Halting...\n"},
      {"string value of 51 characters", block({{5, "sparms: s=" + std::string(51, 's')}}),
       "dbes_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(6, ".tvlaux/dbes.aux", "dbe t1, keyword s")},
      {"string value of 50 characters", block({{5, "sparms: s=" + std::string(50, 's')}}),
       "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + std::string(50, 's') +
           "\n  Halting...\n" + library_place(6, ".tvlaux/dbes.aux", "dbe t1, keyword s")},
      {"negative n_logical", block({{7, "n_logical -1"}}),
       "dbes_class: n_logical < 0. Halting...\n"},
      {"dbe statement inside a skipped section", block({{11, "C:"}, {12, "dbe = 3\nenddbe"}}),
       "dbes_class: dbe of next dbe before enddbe of current dbe? Halting...\n"},
  };
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_with(construct(c.library), c.report)) << c.what;
}

// The end of the file shows up differently depending on where it falls. After input_nodes the next
// keyword is checked against an empty statement, so word index 0 is already out of range. In a
// skipped section the search for enddbe runs out of lines and gives its own message.
TEST(DbesFailures, FileEndingInsideATemplate) {
  // In the keyword check of the missing statement: a statement without words.
  EXPECT_TRUE(halts_with(
      construct("dbe name=t1\ninput_nodes: a\n"),
      "check_word_2: index_word is too large! Halting..\nindex_word = 0\nn_words_in = 0\n"));
  // While skipping to "enddbe".
  EXPECT_TRUE(halts_with(construct(block({{11, "C:"}, {12, "x = 1"}})),
                         "dbes_class: end_dc not found. Halting...\n"));
}

TEST(DbesFailures, MissingLibraryFile) {
  // Nothing is written into this folder, so the library path does not exist when the constructor
  // looks for it.
  run_folder rf;
  EXPECT_TRUE(halts_with(run_fatal([] { load<dbes_class>(); }),
                         "dbes_class: \nfile .tvlaux/dbes.aux does not exist. Halting...\n"));
}

TEST(DbesFailures, SourceSectionWithTheWriteFlag) {
  // The smallest section that is accepted: the markers must be there in this order, but the
  // declarations and the body between them may be empty.
  const std::string ok = "variables:\nsource:\nendC\nenddbe";
  EXPECT_EQ(construct(block({{11, "C:"}, {12, ok}}), T, 1).exit_status, 0);
  // The opening and closing words need not match: this section opens with fortran: and ends with
  // endC. The case without enddbe further down mixes them the other way round.
  EXPECT_EQ(construct(block({{11, "fortran:"}, {12, ok}}), T, 3).exit_status, 0);
  // The missing parts are noticed in two ways. A wrong statement where variables: or enddbe must
  // stand is reported by the keyword check at once, while a missing source: or end marker is
  // noticed when the search reaches the end of the file.
  struct {
    const char* what;
    std::string section;
    std::string report;
  } cases[] = {
      {"no variables statement", "source:\nendC\nenddbe", expect_report("source:", "variables:")},
      {"no source marker", "variables:\nx = 1;\n", "dbes_class: (source:) not found. Halting...\n"},
      {"no body end", "variables:\nsource:\nx = 1;\n",
       "dbes_class: endfortran/endC not found. Halting...\n"},
      {"no enddbe after the body", "variables:\nsource:\nendfortran\ndbe name=t2",
       expect_report("dbe", "enddbe")},
  };
  for (const auto& c : cases) {
    // Mode 2 copies the section and mode 3 reads it without writing, and the structure of the
    // section is held to the same rules with the same reports in both.
    for (int mode : {2, 3}) {
      EXPECT_TRUE(halts_with(construct(block({{11, "C:"}, {12, c.section}}), T, mode), c.report))
          << c.what << " " << mode;
    }
  }
}

// The source section is copied line by line, each line whole: in a library,
// a regular file, a line past the 4999 characters a stream's line is held to
// is copied as it stands (a stream that never ends still halts at that
// limit: EndlessInput.ReadersHaltAtTheLineLimit).
TEST(DbesFailures, SourceLinePastTheStreamLimitIsCopiedWhole) {
  // The line has 7 + 6000 + 1 = 6008 characters, well past the 4999 mentioned above, so a reader
  // that cut it there would leave a piece that the search below does not match.
  const std::string line = "   k = " + std::string(6000, '1') + ";";
  const fatal_result r = construct_library<dbes_class>(
      block({{11, "C:"}, {12, "variables:\nsource:\n" + line + "\nendC\nenddbe"}}), T, 1,
      [&](dbes_class&) {
        std::ifstream in(".tvlaux/subdbe.cpp");
        std::stringstream model;
        model << in.rdbuf();
        // The line breaks on both sides of the search text make sure that the line stands alone
        // and unbroken in the model file. The verdict is printed because the enclosing test judges
        // the construction by its exit status and output.
        std::cout << (model.str().find("\n" + line + "\n") != std::string::npos ? "copied"
                                                                                : "not copied");
      });
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find("copied"), std::string::npos) << r.output;
  // This check decides the test: "not copied" contains "copied", so the search before it succeeds
  // for either verdict.
  EXPECT_EQ(r.output.find("not copied"), std::string::npos) << r.output;
}

// A block with the given node lines and nothing else.
std::string node_block(const std::string& name, const std::string& in, const std::string& out) {
  // Callers put a blank before each name, since the text is joined directly to the keyword.
  // Entries 7, 11 and 12 stay as they are, so the block keeps its 13 lines and the line numbers in
  // the capacity reports can be worked out.
  return block({{0, "dbe name=" + name},
                {1, "input_nodes:" + in},
                {2, "output_nodes:" + out},
                {3, "analog_nodes:"},
                {4, "iparms:"},
                {5, "sparms:"},
                {6, "rparms:"},
                {8, "stparms:"},
                {9, "igparms:"},
                {10, "aux_var:"}});
}

// The last accepted count is 99 templates. The hundredth halts at its first line, 99 * 13 + 1 =
// 1288. The two parts of the report count differently: the first gives 101 against 100, the second
// 100 templates against 99.
TEST(DbesCapacity, TemplateCount) {
  std::string lib;
  for (int t = 0; t < 99; t++) lib += node_block("t" + std::to_string(t), "", "");
  fatal_result r = construct(lib);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(halts_with(construct(lib + node_block("t99", "", "")),
                         capacity_report(101, 100, "dbes_class: n is too large! Debug 2.") +
                             library_place(lines_in(lib) + 1, ".tvlaux/dbes.aux",
                                           capacity_what("dbe t99", "dbe", 100, "templates", 99))));
}

TEST(DbesCapacity, NodeTotalIsCheckedBeforeNamesAreStored) {
  // 199 nodes holding 3961 characters: 38 names of 100 characters, then 161
  // one-character names (names are not tested for repetition).
  const std::string long_name = " " + std::string(100, 'x');
  // The name lengths add up to 3800 + 161 = 3961 characters in 199 nodes. Spreading them over
  // inputs of one template and outputs of another shows that the total runs across both lists and
  // both templates.
  std::string longs, shorts;
  for (int i = 0; i < 38; i++) longs += long_name;
  for (int i = 0; i < 161; i++) shorts += " a";
  const std::string two = node_block("a", longs, "") + node_block("b", "", shorts);
  EXPECT_EQ(construct(two + node_block("c", " z", "")).exit_status, 0);
  // The 201st node halts when the output line is counted, before the input
  // name is stored.
  EXPECT_TRUE(halts_with(construct(two + node_block("c", long_name, " z")),
                         capacity_report(201, 200, "dbes_class: n_ttlnd is too large!") +
                             library_place(29, ".tvlaux/dbes.aux",
                                           capacity_what("dbe c", "output_nodes:", 201,
                                                         "names in the library", 200))));
}

TEST(DbesCapacity, NameStoresGrow) {
  // 40 node names of 100 characters filled the old 4000-character node
  // store; one more, in a template behind, and a template whose inputs and
  // outputs together pass it again, are read, and every name read back.
  std::vector<std::string> longs;
  std::string nodes;
  // The three-digit suffix brings each name to 97 + 3 = 100 characters and makes it unique, so a
  // name read back from the wrong position shows up in the comparison.
  for (int i = 0; i < 40; i++) {
    longs.push_back(std::string(97, 'n') + std::to_string(100 + i));
    nodes += " " + longs.back();
  }
  const std::unique_ptr<dbes_class> nd =
      load_checked<dbes_class>(node_block("a", nodes, "") + node_block("b", "", " y") +
                               node_block("c", nodes, nodes + " z"));
  ASSERT_TRUE(nd != nullptr);
  // The sum goes by template: 40 names of 100 characters, then "y", then the 40 names twice and
  // "z". Just 122 nodes are used, below the limit of 200, so the character store is tested apart
  // from the node count.
  EXPECT_EQ(nd->n_ttlndchr, 4000 + 1 + 8001);
  EXPECT_EQ(word_row(nd->nd_names, nd->nd_names_start, nd->nd_names_offs, 0, 40), longs);
  EXPECT_EQ(word_row(nd->nd_names, nd->nd_names_start, nd->nd_names_offs, 1, 1), words{"y"});
  std::vector<std::string> both = longs;
  both.insert(both.end(), longs.begin(), longs.end());
  both.push_back("z");
  // The count of inputs marks where the outputs begin in the combined row of 81 names: index 40
  // holds the first name again, this time as an output.
  EXPECT_EQ(nd->n_in[2], 40);
  EXPECT_EQ(word_row(nd->nd_names, nd->nd_names_start, nd->nd_names_offs, 2, 81), both);

  // 20 names of 100 characters and one more pass the old 2000-character
  // template-name store: the names grow.
  std::string lib, names;
  // These 20 names fill 2000 characters exactly, so the single letter of the next template is the
  // one that needs more room.
  for (int t = 0; t < 20; t++) {
    const std::string name = std::string(97, 't') + std::to_string(100 + t);
    lib += node_block(name, "", "");
    names += name;
  }
  const std::unique_ptr<dbes_class> d = load_checked<dbes_class>(lib + node_block("u", "", ""));
  ASSERT_TRUE(d != nullptr);
  EXPECT_EQ(d->n_dbe_names, 21);
  EXPECT_EQ(std::string(d->dbe_names, d->n_dbe_names_chr), names + "u");
}

// The flag in a row says whether the list holds name=value pairs or plain names. The number after
// it is the limit of the total named last. Node names are left out because input and output lines
// share one total, which has its own test above.
TEST(DbesCapacity, ListTotals) {
  // A list line with one entry more than its total admits, in one template.
  expect_list_limits(
      {{3, "analog_nodes:", "v", false, 50, "n_ttlanlg"},
       {4, "iparms:", "k", true, 500, "n_ttliprm"},
       {6, "rparms:", "r", true, 1000, "n_ttlrprm"},
       {8, "stparms:", "y", true, 100, "n_ttlsv"},
       {9, "igparms:", "g", true, 40, "n_ttlig"},
       {10, "aux_var:", "w", false, 100, "n_ttlaux"}},
      "dbes_class",
      [](int line, const std::string& list) {
        // The first number of a row is the index of the statement in the base block, so the
        // overlong list replaces the regular line of the same keyword and the other statements
        // stay valid.
        return construct(block({{line, list}}));
      },
      "dbe t1");
}

// The longest value that fits: 49 characters and the terminating null fill the 50 places. The
// table above covers the next two lengths, 50 and 51, which halt.
TEST(DbesFailures, StringValueOf49CharactersIsStored) {
  run_folder rf;
  rf.write(".tvlaux/dbes.aux", block({{5, "sparms: s=" + std::string(49, 's')}}));
  auto d = load<dbes_class>();
  EXPECT_EQ(std::string(d->sprm_val[0]), std::string(49, 's'));
}

}  // namespace

}  // namespace dbes_test_file
