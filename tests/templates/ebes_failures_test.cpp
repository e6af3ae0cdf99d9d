// The electrical template library's failure reports: one valid block, a
// table of one-line changes that each break it in one way, and the report
// and exit status each change must give. Capacity limits are driven by
// generated libraries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "template_test_util.h"

namespace ebes_failures_test_file {

namespace {

// A valid block, one line per entry; the failure cases replace lines by index.
const std::vector<std::string> base_block = {
    "ebe name=t1",                // 0
    "Jacobian: variable",         // 1
    "nodes: p n",                 // 2
    "ind_nodes: nx",              // 3
    "ind_branches: bx",           // 4
    "iparms: k=1",                // 5
    "sparms: s=abc",              // 6
    "rparms: r=1",                // 7
    "local_var: q",               // 8
    "aux_var: i",                 // 9
    "aux_var_startup: is",        // 10
    "digital_nodes:",             // 11
    "main_var: ctl",              // 12
    "xvar:",                      // 13
    "stparms:",                   // 14
    "igparms:",                   // 15
    "no_functions=4",             // 16
    "f_p v(p) d_dt(q)",           // 17
    "f_n v(n) volt(nx) cur(bx)",  // 18
    "f_q local_var q v(p) ctl",   // 19
    "f_s startup is",             // 20
    "C: compiled",                // 21
    "endebe",                     // 22
};

std::string block(const std::map<int, std::string>& changes, const std::string& tail = "") {
  return edited(base_block, changes, tail);
}

// The defaults, no code writing and mode 3, make the reader skip whatever stands between "C:" and
// endebe. Tests that need the section read pass T with mode 1 or 2. The result carries the output
// and exit status that the checks compare.
fatal_result construct(const std::string& library, truefalse write_code = F, int mode = 3) {
  return construct_library<ebes_class>(library, write_code, mode);
}

std::string expect_report(const std::string& found, const std::string& keyword) {
  // The leading :: is required. Inside this namespace the two-argument function hides the global
  // helper, so an unqualified call with three arguments would not compile.
  return ::expect_report(found, keyword, "ebe");
}

// This is the baseline for the table below. If the unchanged block already gave a report, a
// failing variant would say nothing about its own change.
TEST(EbesFailures, ValidBlockLoads) {
  EXPECT_TRUE(loads_silently(construct(block({}))));
}

// One row of the table. Rows don't depend on each other, because each one is applied to a fresh
// copy of the valid block.
struct failure_case {
  const char* what;
  // May be empty: the row for a statement after endebe leaves the block intact and relies on tail
  // alone.
  std::map<int, std::string> changes;
  std::string tail;
  std::string report;  // the whole output, or a part of it when partial
  // Set in two rows, d_dt without brackets and the source line keyword, where report is only a
  // fragment of the output. In the other rows the text must match completely, so a changed space
  // or line break in a message fails the test.
  bool partial;
};

TEST(EbesFailures, Table) {
  // The two lengths stop at different checks. 51 characters exceed the length test on the word
  // itself (nchr_s2=51), while 50 pass it and halt in strcpy_chk with l=50, M=50, because a
  // 50-character buffer has no room left for the terminating null.
  const std::string s50(50, 's'), s51(51, 's');
  // The position and first words of a function line decide which rules apply. With nodes p and n,
  // entries 17 and 18 are the node equations; entry 19 is a local-variable equation through its
  // local_var word, and entry 20 a start-up equation through startup. Replacing entry 20 by a line
  // without that word, such as "f_g cur(z)", turns it into a general equation. The row with
  // no_functions=1001 keeps only four function lines, so its report also shows that the total is
  // checked before those lines are read.
  const failure_case cases[] = {
      {"block keyword",
       {{0, "eb name=t1"}},
       "",
       keyword_report("eb", "ebe", "ebes_class: ebe not found. Debug 1."),
       false},
      {"name keyword", {{0, "ebe nam=t1"}}, "", expect_report("nam", "name"), false},
      {"Jacobian keyword",
       {{1, "Jacobi: variable"}},
       "",
       expect_report("Jacobi:", "Jacobian:"),
       false},
      {"Jacobian without constant/variable",
       {{1, "Jacobian:"}},
       "",
       "ebes_class: expect constant/variable for jacobian.\n  ebes name is: t1\n  Halting...\n",
       false},
      {"list keyword",
       {{8, "local_vars: q"}},
       "",
       expect_report("local_vars:", "local_var:"),
       false},
      {"function count keyword",
       {{16, "n_functions=4"}},
       "",
       expect_report("n_functions", "no_functions"),
       false},
      {"odd pair list",
       {{5, "iparms: k=1 m"}},
       "",
       "ebes_class: k_rem is not zero (iprm). Halting...\n",
       false},
      {"odd pair list (ig)",
       {{15, "igparms: a"}},
       "",
       "ebes_class: k_rem is not zero (ig). Halting...\n",
       false},
      {"string value of 51 characters",
       {{6, "sparms: s=" + s51}},
       "",
       "ebes_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(7, ".tvlaux/ebes.aux", "ebe t1, keyword s"),
       false},
      {"string value of 50 characters",
       {{6, "sparms: s=" + s50}},
       "",
       "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + s50 + "\n  Halting...\n" +
           library_place(7, ".tvlaux/ebes.aux", "ebe t1, keyword s"),
       false},
      {"fewer functions than nodes",
       {{16, "no_functions=1"}},
       "",
       "ebes_class: n_func < n_nodes. Halting...\n",
       false},
      {"node equation without f_",
       {{17, "p v(p) d_dt(q)"}},
       "",
       "ebes_class: expected f_ (1). Halting...\n  s2 = p\n",
       false},
      {"later function without f_",
       {{20, "s startup is"}},
       "",
       "ebes_class: expected f_ (2). Halting...\n",
       false},
      {"node equation: d_dt of a node",
       {{17, "f_p d_dt(v(p))"}},
       "",
       "ebes_class: check v(p) in the ebe library.\n  trouble with d_dt() (locvar). Halting...\n",
       false},
      {"node equation: unknown node",
       {{17, "f_p v(z) d_dt(q)"}},
       "",
       lookup_report("z", "ebe functions: check v(xx)"),
       false},
      {"node equation: unknown independent branch",
       {{18, "f_n cur(z)"}},
       "",
       lookup_report("z", "ebe functions: check cur(xx)"),
       false},
      {"node equation: unknown plain name",
       {{18, "f_n foo"}},
       "",
       "ebes_class: something wrong with function declarations.\n  string is foo\n  Halting...\n",
       false},
      {"node equation: other bracket word",
       {{18, "f_n w(p)"}},
       "",
       "ebes_class: something wrong with function declarations.\n  string is w(p)\n  Halting...\n",
       false},
      {"d_dt without brackets",
       {{17, "f_p d_dt"}},
       "",
       "   ebes_class: check variables involving d_dt\n",
       true},
      {"local variable without its equation",
       {{19, "f_q v(p)"}},
       "",
       "read_ebes: one of the KCL equations is\n   using a local_var for which there is no\n"
       "   defining equation.\n",
       false},
      {"local-variable equation: unknown local variable",
       {{19, "f_q local_var zz v(p)"}},
       "",
       lookup_report("zz", "ebes_class: locvar not found in function declaration."),
       false},
      {"local-variable equation: d_dt",
       {{19, "f_q local_var q d_dt(ctl)"}},
       "",
       "ebes_class: d_dt is not allowd in the\n  mna-locvar equations!\n"
       "  Check ebe library. Halting...\n",
       false},
      {"local-variable equation: start-up auxiliary name",
       {{19, "f_q local_var q is"}},
       "",
       "ebes_class: something wrong with locvar functions.\n  string is is\n  Halting...\n",
       false},
      {"local-variable equation: unknown independent node",
       {{19, "f_q local_var q volt(z)"}},
       "",
       lookup_report("z", "ebe functions: check volt(xx) (startup)"),
       false},
      {"start-up equation: d_dt",
       {{20, "f_s startup d_dt(q)"}},
       "",
       "ebes_class: d_dt is not allowd in the\n  mna-startup equations!\n"
       "  Check ebe library. Halting...\n",
       false},
      {"start-up equation: auxiliary name",
       {{20, "f_s startup i"}},
       "",
       "ebes_class: something wrong with startup functions.\n  string is i\n  Halting...\n",
       false},
      {"start-up equation: unknown node",
       {{20, "f_s startup v(z)"}},
       "",
       lookup_report("z", "ebe functions: check v(xx) (startup)"),
       false},
      {"general equation: d_dt of a local variable",
       {{20, "f_g d_dt(q)"}},
       "",
       "read_ebes: check q in ebe library.\n   (function part)\n   Halting...\n",
       false},
      {"general equation: unknown node inside d_dt",
       {{20, "f_g d_dt(v(z))"}},
       "",
       lookup_report("z", "ebe functions: check v(xx) (gnrl)"),
       false},
      {"general equation: unknown independent branch",
       {{20, "f_g cur(z)"}},
       "",
       lookup_report("z", "ebe functions: check cur(xx) (startup)"),
       false},
      {"general equation: other bracket word",
       {{20, "f_g w(p)"}},
       "",
       "read_ebes: check w(p) in ebe library.\n   (function part)\n   Halting...\n",
       false},
      {"source line keyword",
       {{21, "D: compiled"}},
       "",
       "   expect fortran:/C: here, check ebe library\n",
       true},
      {"source line: compiled misspelt",
       {{21, "C: compild"}},
       "",
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   ebes_class: compiled not found\n   Halting...\n",
       false},
      {"skipping: next block before endebe",
       {{21, "C:"}, {22, "ebe name=t2"}},
       "",
       "ebes_class: ebe of next ebe before endebe of current ebe? Halting...\n",
       false},
      {"skipping: no endebe",
       {{21, "C:"}, {22, "x = 1;"}},
       "",
       "ebes_class: end_dc not found. Halting...\n",
       false},
      {"statement after endebe",
       {},
       "endebe_x\n",
       keyword_report("endebe_x", "ebe", "ebes_class: ebe not found. Debug 1."),
       false},
      {"too many functions",
       {{16, "no_functions=1001"}},
       "",
       "ebes_class: n_ttlf > M_EBESTTLF. Halting...\n",
       false},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and c.what names the
  // row that failed.
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_as(construct(block(c.changes, c.tail)), c.report, c.partial)) << c.what;
}

// The header splits into ebe, name, t1 and gmin_step, at positions 0 to 3. An option's value is
// the word after it, so the search asks for position 4, one past the last word. Only the start of
// the output is compared.
TEST(EbesFailures, HeaderOptionAsLastWordHaltsInTheWordSearch) {
  EXPECT_TRUE(halts_starting_with(construct(block({{0, "ebe name=t1 gmin_step"}})),
                                  "find_word_2: position not in valid range. position = 4"));
}

TEST(EbesFailures, SourceSectionInGeneratorMode) {
  // Stands in for entry 22, so it has to bring its own endebe. The markers must come in this
  // order: prototypes:, variables:, source:, endC.
  const std::string body = "prototypes:\nvariables:\nsource:\n  endC\nendebe\n";
  // The complete section has to load first, so that each failure below can be put down to its one
  // missing marker.
  EXPECT_EQ(construct(block({{21, "C:"}, {22, body}}), T, 1).exit_status, 0);
  // Two kinds of check are covered. The prototypes: line and the endebe after endC must be the
  // very next statement, so the report quotes the word found instead. The other markers are
  // searched for, and the filler x lets the search run to the end of the library before it reports
  // them as not found.
  struct {
    const char* what;
    std::string section;
    std::string report;
  } cases[] = {
      {"no prototypes line", "variables:\nsource:\nendC\nendebe\n",
       expect_report("variables:", "prototypes:")},
      {"no variables marker", "prototypes:\nx\n", "ebes_class: variables: not found. Halting...\n"},
      {"no source marker", "prototypes:\nvariables:\nx\n",
       "ebes_class: (source:) not found. Halting...\n"},
      {"no endC marker", "prototypes:\nvariables:\nsource:\nx\n",
       "ebes_class: endfortran/endC not found. Halting...\n"},
      {"no endebe after endC", "prototypes:\nvariables:\nsource:\nendC\nebe name=t2\n",
       expect_report("ebe", "endebe")},
  };
  // These cases use mode 2 and the valid section above uses mode 1, so both generator modes read a
  // source section.
  for (const auto& c : cases)
    EXPECT_TRUE(halts_with(construct(block({{21, "C:"}, {22, c.section}}), T, 2), c.report))
        << c.what;
}

// A library is a regular file: the counting pass reads it to its end, past
// the 50,000 lines it once stopped at, and finds what the file holds.
TEST(EbesFailures, CountingPassReadsToTheFileEnd) {
  // One below the former stopping point, exactly on it, and well past it.
  for (const int n : {49999, 50000, 60000}) {
    std::string lines;
    // No line is a block keyword, so the first one already gives the report. The expected text is
    // therefore the same for each size, and any difference would come from the length of the file
    // alone.
    for (int i = 0; i < n; i++) lines += "x\n";
    const fatal_result r = construct(lines);
    EXPECT_EQ(r.output, keyword_report("x", "ebe", "ebes_class: ebe not found. Debug 1.")) << n;
  }
}

// A minimal block: no names, no functions.
std::string minimal_block(const std::string& name, const std::string& nodes = "") {
  // The nodes text is appended straight after "nodes:", so a non-empty list must begin with a
  // space. Because no_functions is 0, a block with nodes loads only under the name ground_dummy_1;
  // under another name it would halt with n_func < n_nodes. A block is 19 lines long, with nodes:
  // on its third, which the expected places below depend on.
  return "ebe name=" + name + "\nJacobian: constant\nnodes:" + nodes +
         "\nind_nodes:\nind_branches:\niparms:\nsparms:\nrparms:\nlocal_var:\naux_var:\n"
         "aux_var_startup:\ndigital_nodes:\nmain_var:\nxvar:\nstparms:\nigparms:\n"
         "no_functions=0\nC: compiled\nendebe\n";
}

// Start tables need one entry more than there are templates, so 149 templates fill the 150 entries
// and a 150th asks for 151. That is why the report gives 151 against 150 and names 149 as the most
// templates. The place is the header of the last block, one line after the 149 accepted ones.
TEST(EbesCapacity, TemplateCount) {
  std::string lib;
  for (int t = 0; t < 149; t++) lib += minimal_block("t" + std::to_string(t));
  fatal_result r = construct(lib);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(
      halts_with(construct(lib + minimal_block("t149")),
                 capacity_report(151, 150, "ebes_class: n is too large! Debug 2.") +
                     library_place(lines_in(lib) + 1, ".tvlaux/ebes.aux",
                                   capacity_what("ebe t149", "ebe", 150, "templates", 149))));
}

TEST(EbesCapacity, TemplateNamesGrow) {
  // 100 names of 30 characters and one more pass the old 3000-character
  // store; each template's parameter record carries its name.
  std::string lib, names;
  for (int t = 0; t < 100; t++) {
    // Counting from 1000 keeps each number at four digits, so the names differ within their first
    // five characters and the padding is 25 x's throughout.
    std::string name = "t" + std::to_string(1000 + t);
    name += std::string(30 - name.size(), 'x');
    lib += minimal_block(name);
    names += name;
  }
  // The extra one-letter name brings the total to 100 * 30 + 1 = 3001 characters.
  const std::unique_ptr<ebes_class> e = load_checked<ebes_class>(lib + minimal_block("y"));
  // ASSERT is needed here, since the lines below dereference the pointer.
  ASSERT_TRUE(e != nullptr);
  // The names are stored end to end without separators, so the string is built from the explicit
  // character count and compared with the plain concatenation.
  EXPECT_EQ(std::string(e->ebe_names, e->n_ebe_names_chr), names + "y");
  EXPECT_EQ(std::string(e->hebes[99].name), "t1099" + std::string(25, 'x'));
  EXPECT_EQ(std::string(e->hebes[100].name), "y");
}

TEST(EbesCapacity, NodeTotal) {
  // 500 nodes over all templates are accepted (as ground dummies, which need
  // no node equations), 501 halt.
  std::string nodes;
  // Each name brings its own leading space, as minimal_block requires.
  for (int i = 0; i < 250; i++) nodes += " n" + std::to_string(i);
  // The limit applies to the sum over the library: two blocks of 250 nodes reach exactly 500. Both
  // carry the same template name, which the reader accepts.
  const std::string two =
      minimal_block("ground_dummy_1", nodes) + minimal_block("ground_dummy_1", nodes);
  EXPECT_EQ(construct(two).exit_status, 0);
  // A third block with the single node z makes 501. The reported place is the nodes: line of that
  // block, 2 * 19 + 3 = 41.
  EXPECT_TRUE(halts_with(construct(two + minimal_block("ground_dummy_1", " z")),
                         capacity_report(501, 500, "ebes_class: n_ttlnd is too large!") +
                             library_place(lines_in(two) + 3, ".tvlaux/ebes.aux",
                                           capacity_what("ebe ground_dummy_1", "nodes:", 501,
                                                         "names in the library", 500))));
}

TEST(EbesCapacity, FunctionVariableTotal) {
  // One general equation with 5001 dependency words, on continuation lines.
  std::string lib = minimal_block("ground_dummy_1", " p");
  // 14 is the length of "no_functions=0", so exactly that statement is replaced and the lines
  // after it stay as they are. The words all name the declared node p, so the lookup succeeds and
  // only their number can cause the halt.
  lib.replace(lib.find("no_functions=0"), 14,
              "no_functions=1\nf_x\n+" + continued("v(p)", 5001, 500));
  EXPECT_TRUE(halts_with(construct(lib), "ebes_class: n_ttlfvar is too large. Halting...\n"));
}

// The record's name field holds 80 characters including the terminating null, so 79 is the longest
// name that loads and 80 halts with l=80, M=80.
TEST(EbesCapacity, LongTemplateNameHaltsWhenRecordsAreFilled) {
  fatal_result r = construct(minimal_block(std::string(79, 'a')));
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(halts_starting_with(construct(minimal_block(std::string(80, 'a'))),
                                  "strcpy_chk: M is too small. l=80, M=80\n"));
}

}  // namespace

}  // namespace ebes_failures_test_file
