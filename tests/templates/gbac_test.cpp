// The AC control-block template library: a hand-written four-template
// fixture read whole, its Jacobian map and complex derivative records, the
// generator-mode source copy, and the library's failure reports and
// capacities.
#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <string>
#include <vector>

#include "gbac1_class.h"
#include "template_test_util.h"

namespace gbac_test_file {

namespace {

// Tests here read one shared library of four templates in the order gain_ac, filt_ac, src_ac,
// src2_ac, so index 0 to 3 in the expected rows means that template. Each test loads its own
// object, because map_jacobian changes the one it is called on.
class GbacFixture : public library_test<gbac_class> {};

TEST_F(GbacFixture, CountsNamesFlagsAndDefaults) {
  auto g = load<gbac_class>();
  ASSERT_EQ(g->n, 4);
  // Names are stored back to back without separators, so only the offsets tell them apart: name t
  // runs from offs[t] up to offs[t + 1]. The lengths 7, 7, 6 and 7 give 0, 7, 14, 20, 27, and the
  // fifth entry closes the last name.
  EXPECT_EQ(std::string(g->gbe_ac_names, g->n_gbe_ac_names_chr), "gain_acfilt_acsrc_acsrc2_ac");
  EXPECT_EQ(row(g->gbe_ac_names_offs, 5), (std::vector<int>{0, 7, 14, 20, 27}));

  // postproc only for "yes"; ac_parm_be wherever it stands among the names,
  // not on a line without pairs or without the word.
  EXPECT_EQ(row(g->postproc, 4), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(row(g->ac_parm_be, 4), (std::vector<int>{1, 1, 0, 0}));

  EXPECT_EQ(row(g->n_vr, 4), (std::vector<int>{2, 1, 0, 1}));
  EXPECT_EQ(row(g->n_aux, 4), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(row(g->n_func, 4), (std::vector<int>{2, 1, 0, 1}));
  EXPECT_EQ(row(g->n_iprm, 4), (std::vector<int>{2, 2, 0, 1}));
  // The totals are the sums of the per-template rows above, for example n_ttliprm = 2 + 2 + 0 + 1
  // = 5 and n_ttlf = 2 + 1 + 0 + 1 = 4. A template without entries adds nothing.
  EXPECT_EQ((std::vector<int>{g->n_ttlvr, g->n_ttlaux, g->n_ttliprm, g->n_ttlsprm, g->n_ttlrprm,
                              g->n_ttlf, g->n_ttlfvar}),
            (std::vector<int>{4, 2, 5, 1, 2, 4, 8}));

  // The last two arguments are the template and the word within its row, both from 0: this is the
  // second main variable of template 0.
  EXPECT_EQ(word(g->vr_names, g->vr_names_start, g->vr_names_offs, 0, 1), "y");
  EXPECT_EQ(word(g->aux_names, g->aux_names_start, g->aux_names_offs, 1, 0), "u2");
  EXPECT_EQ(word(g->iprm_names, g->iprm_names_start, g->iprm_names_offs, 0, 0), "ac_parm_be");
  EXPECT_EQ(word(g->rprm_names, g->rprm_names_start, g->rprm_names_offs, 0, 1), "wc");

  // Values of all templates share one flat array, and the start entries checked below cut it up:
  // template 0 owns slots 0 and 1, template 1 slots 2 and 3, template 3 slot 4.
  EXPECT_EQ(row(g->iprm_val, 5), (std::vector<int>{0, 2, 3, 1, 1}));
  EXPECT_STREQ(g->sprm_val[0], "tbl.dat");
  EXPECT_DOUBLE_EQ(g->rprm_val[0], 2.0);
  EXPECT_DOUBLE_EQ(g->rprm_val[1], 1000.0);
  // Start entries, the closing entry n included.
  EXPECT_EQ(row(g->iprm_val_start, 5), (std::vector<int>{0, 2, 4, 4, 5}));
  // A template with no entries repeats the start before it, so start[t + 1] - start[t] is the
  // count even when it is 0. Here only template 0 has a string parameter.
  EXPECT_EQ(row(g->sprm_val_start, 5), (std::vector<int>{0, 1, 1, 1, 1}));
  EXPECT_EQ(row(g->rprm_val_start, 5), (std::vector<int>{0, 2, 2, 2, 2}));
  EXPECT_STREQ(g->func_name[0][1], "a");
  // The library has two templates with their own source, but this default load does not count
  // them; the loads given T below find 2.
  EXPECT_EQ(g->n_source, 0);
}

TEST_F(GbacFixture, FunctionRecordsJacobianMapAndDerivativeRecords) {
  auto g = load<gbac_class>();
  // Running sums of n_func {2, 1, 0, 1}: function k of template t has the global number
  // func_base[t] + k. Template 2 has no functions, so its base equals the next one.
  EXPECT_EQ(row(g->func_base, 5), (std::vector<int>{0, 2, 3, 3, 4}));
  EXPECT_EQ(row(g->fvar_base, 5), (std::vector<int>{0, 5, 7, 7, 8}));
  // Offsets are relative to the template's first record: function 0 of template 0 has records 0 to
  // 2 and function 1 has records 3 and 4. fvar_start holds the absolute position instead, so for
  // template 3 it equals fvar_base[3] = 7.
  EXPECT_EQ(row(g->fvar_offs[0], 3), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(g->fvar_start[3][0], 7);
  // Main variables first, then auxiliary ones: u2 of template 1 is auxiliary.
  EXPECT_EQ(records(*g, 0, 0), (recs{{IGL_VR_AC, 0}, {IGL_GAUX_AC, 0}, {IGL_VR_AC, 1}}));
  // Records keep the order in which the function names its variables, so an auxiliary record may
  // come before a main one.
  EXPECT_EQ(records(*g, 0, 1), (recs{{IGL_GAUX_AC, 0}, {IGL_VR_AC, 0}}));
  EXPECT_EQ(records(*g, 1, 0), (recs{{IGL_GAUX_AC, 0}, {IGL_VR_AC, 0}}));

  EXPECT_EQ(g->map_dfdvr, nullptr);  // the constructor does not build the map
  g->map_jacobian();
  // Main and auxiliary entries are numbered separately. The five records of template 0 split into
  // 3 main and 2 auxiliary ones, and each kind counts from 0.
  EXPECT_EQ(g->n_ttlmap_dfdvr[0], 3);
  EXPECT_EQ(g->n_ttlmap_dfdaux[0], 2);
  EXPECT_EQ(row(g->map_dfdvr[0][0], 2), (std::vector<int>{0, 1}));
  // Function 1 depends on main variable 0 through entry 2, the third main entry of the template.
  // It does not use variable 1, which -1 marks; 0 could not serve, being a valid entry number.
  EXPECT_EQ(row(g->map_dfdvr[0][1], 2), (std::vector<int>{2, -1}));
  // The eq and var rows are the inverse of the map: entry 2 belongs to function 1 and variable 0,
  // so map_dfdvr[0][1][0] must be 2. A change to the numbering has to keep both directions in
  // step.
  EXPECT_EQ(row(g->map_dfdvr_eq[0], 3), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(row(g->map_dfdvr_var[0], 3), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(g->map_dfdaux[0][0][0], 0);
  EXPECT_EQ(g->map_dfdaux[0][1][0], 1);
  EXPECT_EQ(g->n_ttlmap_dfdvr[2], 0);
  EXPECT_EQ(g->n_ttlmap_dfdaux[3], 0);

  // One record per template, with a row per function and a column per variable of that template:
  // jac[0] is 2 by 2 for main variables and 2 by 1 for auxiliary ones, jac[3] only 1 by 1.
  std::vector<gbac1_class> jac = derivative_records<gbac1_class>(g.get());
  for (int k = 0; k < 2; k++) {
    for (int j = 0; j < 2; j++) EXPECT_EQ(jac[0].dfdvr[k][j], std::complex<double>(0.0, 0.0));
    EXPECT_EQ(jac[0].dfdaux[k][0], std::complex<double>(0.0, 0.0));
  }
  jac[3].dfdvr[0][0] = {1.0, -2.0};
  EXPECT_EQ(jac[3].dfdvr[0][0], std::complex<double>(1.0, -2.0));
}

TEST_F(GbacFixture, GeneratorModeCopiesBothBodyEnds) {
  auto g = load<gbac_class>(T, 1);
  EXPECT_EQ(g->n, 4);
  EXPECT_EQ(g->n_source, 2);
  const std::string sub = rf.read(".tvlaux/subgbac.cpp");
  // Only the order of these pieces is checked, not what stands between them. The declarations and
  // body of the first source template must all come before those of the second.
  ASSERT_TRUE(in_order(sub, {"   double g;\n", "   g = 1.0;\n", "#include \"extra.h\"\n",
                             "   double h;\n", "   h = 2.0;\n"}));
  // The look-ahead after "variables:" consumed the comment; "//" lines and
  // markers are dropped.
  for (const char* dropped : {"look-ahead", "dropped", "variables:", "endfortran"})
    EXPECT_EQ(sub.find(dropped), std::string::npos) << dropped;
  EXPECT_TRUE(rf.exists(".tvlaux/getgbac.cpp"));
}

TEST_F(GbacFixture, SimulatorModeReadsTheSourceButWritesNothing) {
  auto g = load<gbac_class>(T, 3);
  // The source sections are still counted in mode 3, so the missing files below come from the mode
  // and not from a library without sources.
  EXPECT_EQ(g->n_source, 2);
  EXPECT_FALSE(rf.exists(".tvlaux/subgbac.cpp"));
  EXPECT_FALSE(rf.exists(".tvlaux/getgbac.cpp"));
}

TEST(Gbac, NoSourceGivesTheDummyModelFile) {
  run_folder rf;
  const std::string lib = fixture("gbac_basic.aux");
  // Two ways to have no source: a library with no template at all, and the fixture cut just before
  // src_ac, which leaves the two compiled templates.
  for (const std::string& text :
       {std::string("# empty\n"), lib.substr(0, lib.find("gbe_ac name=src_ac"))}) {
    rf.write(".tvlaux/gbac.aux", text);
    auto g = load<gbac_class>(T, 2);
    EXPECT_EQ(g->n_source, 0);
    EXPECT_EQ(rf.read(".tvlaux/subgbac.cpp"), "void dummy_subgbac(){return;}\n");
    // Row 0 must exist even for the library without templates, where no template would have caused
    // it to be made.
    ASSERT_NE(g->fvar_start[0], nullptr);
  }
}

// ---------------------------------------------------------------- failures

const std::vector<std::string> base_block = {
    "gbe_ac name=t1",  // 0
    "main_vars: x",    // 1
    "iparms: k=1",     // 2
    "sparms: s=abc",   // 3
    "rparms: r=1",     // 4
    "aux_vars: a",     // 5
    "no_functions=1",  // 6
    "f_p x a",         // 7
    "C: compiled",     // 8
    "endgbe_ac",       // 9
};

std::string block(const std::map<int, std::string>& changes) {
  return edited(base_block, changes);
}

// Built in the generator mode, its Jacobian map too.
fatal_result construct(const std::string& library, truefalse write_code = F) {
  // With write_code F a source section is skipped up to endgbe_ac; with T its parts are read and
  // checked. The callback is needed because the constructor leaves the map unbuilt.
  return construct_library<gbac_class>(library, write_code, 1,
                                       [](gbac_class& g) { g.map_jacobian(); });
}

std::string expect_report(const std::string& found, const std::string& keyword) {
  // The leading :: is required: the two-argument function here hides the shared helper of the same
  // name, and an unqualified call would not compile.
  return ::expect_report(found, keyword, "gbe_ac");
}

TEST(GbacFailures, ValidBlockLoads) {
  // The control for the table below: the unchanged block must load without output, or a failing
  // case would not show that its own change caused the halt.
  EXPECT_TRUE(loads_silently(construct(block({}))));
}

// One row of the failure table: the lines to change, the load option and the output expected.
struct failure_case {
  const char* what;
  std::map<int, std::string> changes;
  truefalse write_code;
  std::string report;  // the whole output, or a part of it when partial
  bool partial;
};

TEST(GbacFailures, Table) {
  const std::string s51(51, 's');
  const std::string something_wrong = "gbac_class: something wrong with function declarations.\n";
  const failure_case cases[] = {
      {"block keyword",
       {{0, "gbe name=t1"}},
       F,
       keyword_report("gbe", "gbe_ac", "gbac_class: gbe_ac not found. Debug 1."),
       false},
      {"name keyword", {{0, "gbe_ac nam=t1"}}, F, expect_report("nam", "name"), false},
      {"a Jacobian: line is no part of the block",
       {{1, "Jacobian: constant"}},
       F,
       expect_report("Jacobian:", "main_vars:"),
       false},
      {"aux_vars: spelt as the electrical keyword",
       {{5, "aux_var: a"}},
       F,
       expect_report("aux_var:", "aux_vars:"),
       false},
      {"no_functions keyword",
       {{6, "n_functions=1"}},
       F,
       expect_report("n_functions", "no_functions"),
       false},
      {"odd pair list (sprm)",
       {{3, "sparms: s"}},
       F,
       "gbac_class: k_rem is not zero (sprm). Halting...\n",
       false},
      {"odd pair list (rprm)",
       {{4, "rparms: r=1 q"}},
       F,
       "gbac_class: k_rem is not zero (rprm). Halting...\n",
       false},
      {"string value of 51 characters",
       {{3, "sparms: s=" + s51}},
       F,
       "gbac_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(4, ".tvlaux/gbac.aux", "gbe_ac t1, keyword s"),
       false},
      {"function without f_",
       {{7, "g_p x"}},
       F,
       "gbac_class: expected f_ (1). Halting...\n  s2 = g_p\n",
       false},
      {"d_dt is no form here",
       {{7, "f_p d_dt(x)"}},
       F,
       something_wrong + "  string is d_dt(x)\n  Halting...\n",
       false},
      {"unknown dependency",
       {{7, "f_p q"}},
       F,
       something_wrong + "  string is q\n  Halting...\n",
       false},
      {"too many functions",
       {{6, "no_functions=1001"}},
       F,
       "gbac_class: n_ttlf > M_GBACTTLF. Halting...\n",
       false},
      {"negative function count",
       {{6, "no_functions=-2"}},
       F,
       "gbac_class: n_func < 0. Halting...\n",
       false},
      {"source line keyword",
       {{8, "source: compiled"}},
       F,
       "   expect fortran:/C: here, check gbe_ac library\n",
       true},
      {"source line: compiled misspelt",
       {{8, "fortran: compild"}},
       F,
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   gbac_class: compiled not found\n   Halting...\n",
       false},
      {"skipping: next block before endgbe_ac",
       {{8, "C:"}, {9, "gbe_ac name=t2"}},
       F,
       "gbac_class: gbe_ac of next gbe_ac before endgbe_ac of current gbe_ac? Halting...\n",
       false},
      {"skipping: no endgbe_ac",
       {{8, "C:"}, {9, "x = 1;"}},
       F,
       "gbac_class: endgbe_ac not found. Halting...\n",
       false},
      {"source: variables: missing",
       {{8, "C:"}, {9, "double a;\nsource:\nendC\nendgbe_ac"}},
       T,
       expect_report("double", "variables:"),
       false},
      {"source: prototypes: is no part here",
       {{8, "C:"}, {9, "prototypes:\nvariables:"}},
       T,
       expect_report("prototypes:", "variables:"),
       false},
      {"source: source: missing",
       {{8, "C:"}, {9, "variables:\nint a;"}},
       T,
       "gbac_class: (source:) not found. Halting...\n",
       false},
      {"source: no body end",
       {{8, "C:"}, {9, "variables:\nsource:\nend\nendgbe_ac"}},
       T,
       "gbac_class: endfortran/endC not found. Halting...\n",
       false},
      {"source: endgbe_ac missing",
       {{8, "C:"}, {9, "variables:\nsource:\nendC\nendgbe"}},
       T,
       expect_report("endgbe", "endgbe_ac"),
       false},
      {"postproc as the last word",
       {{0, "gbe_ac name=t1 postproc"}},
       F,
       "find_word_2: position not in valid range. position = 4",
       true},
  };
  // The check does not stop the test, so each row runs, and c.what tells which one failed.
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_as(construct(block(c.changes), c.write_code), c.report, c.partial)) << c.what;
}

// A block with the given lists and no functions.
std::string lists_block(const std::string& name, const std::map<std::string, std::string>& lists) {
  // The keyword vector sets the line order, which the reader insists on; the map alone would give
  // alphabetical order. List texts carry their own leading space, as in " x".
  return listed("gbe_ac name=" + name + "\n",
                {"main_vars:", "iparms:", "sparms:", "rparms:", "aux_vars:"}, lists,
                "no_functions=0\nC: compiled\nendgbe_ac\n");
}

TEST(GbacCapacity, NinetyNineTemplatesAreAdmittedAndTheHundredthHalts) {
  std::string lib;
  // Templates t0 to t98 fill the library to its limit of 99. The block added below starts on the
  // line after them, hence lines_in(lib) + 1 in its report.
  for (int t = 0; t < 99; t++) lib += lists_block("t" + std::to_string(t), {});
  fatal_result r = construct(lib);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(
      halts_with(construct(lib + lists_block("t99", {})),
                 capacity_report(100, 99, "gbac_class: n is too large! Debug 2.") +
                     library_place(lines_in(lib) + 1, ".tvlaux/gbac.aux",
                                   capacity_what("gbe_ac t99", "gbe_ac", 100, "templates", 99))));
}

TEST(GbacCapacity, TemplateNamesGrow) {
  // 20 names of 100 characters and one more pass the old 2000-character
  // store.
  std::string lib, names;
  for (int t = 0; t < 20; t++) {
    // Two digits, 10 to 29, and 98 letters make each name distinct and exactly 100 characters
    // long, so the names total 2000 and the final "y" is character 2001.
    const std::string name = std::to_string(10 + t) + std::string(98, 'x');
    lib += lists_block(name, {});
    names += name;
  }
  const std::unique_ptr<gbac_class> g = load_checked<gbac_class>(lib + lists_block("y", {}));
  ASSERT_TRUE(g != nullptr);
  EXPECT_EQ(g->n_gbe_ac_names, 21);
  EXPECT_EQ(std::string(g->gbe_ac_names, g->n_gbe_ac_names_chr), names + "y");
}

TEST(GbacCapacity, ListTotalsAtTheirLimitAreAccepted) {
  // Each row gives a list keyword, its limit, whether entries are name=value pairs, and the
  // message for that total. The lambda supplies the default write_code, which would be lost if
  // construct were passed itself.
  expect_list_totals(
      {{"main_vars:", 200, false, "gbac_class: n_ttlvr is too large!"},
       {"iparms:", 500, true, "gbac_class: n_ttliprm is too large!"},
       {"rparms:", 1000, true, "gbac_class: n_ttlrprm is too large!"},
       {"aux_vars:", 100, false, "gbac_class: n_ttlaux is too large!"}},
      lists_block, [](const std::string& lib) { return construct(lib); }, "gbe_ac");
}

TEST(GbacCapacity, FunctionVariableTotal) {
  std::string lib = lists_block("a", {{"main_vars:", " x"}});
  // The 14 characters of "no_functions=0" give way to one function whose dependencies follow on
  // "+" continuation lines. All 5001 words name the declared variable x, so none fails the lookup
  // and the total is what halts the load.
  lib.replace(lib.find("no_functions=0"), 14, "no_functions=1\nf_x\n+" + continued("x", 5001, 500));
  EXPECT_TRUE(halts_with(construct(lib), "gbac_class: n_ttlfvar is too large. Halting...\n"));
}

}  // namespace

}  // namespace gbac_test_file
