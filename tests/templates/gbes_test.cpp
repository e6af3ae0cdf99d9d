// The control-block template library: a hand-written three-template fixture
// (an integrator-like block with d_dt words, a limiter-like block with every
// option, a block carrying its own source) read whole, its Jacobian map and
// derivative records, the generator-mode source copy, and the library's
// failure reports and capacities.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gbes1_class.h"
#include "template_test_util.h"

namespace gbes_test_file {

namespace {

// (var_flag, var_number, l_ddt, var_count) of every record of function k of
// template t.
recs ddt_records(const gbes_class& g, int t, int k) {
  return records_of(g, t, k, [&g](int i) {
    return std::vector<int>{g.var_flag[i], g.var_number[i], g.l_ddt[i], g.var_count[i]};
  });
}

class GbesFixture : public library_test<gbes_class> {};

TEST_F(GbesFixture, CountsNamesOptionsAndDefaults) {
  auto g = load<gbes_class>();
  ASSERT_EQ(g->n, 3);
  EXPECT_EQ(std::string(g->gbe_names, g->n_gbe_names_chr), "integlimsrc_blk");
  EXPECT_EQ(row(g->gbe_names_offs, 4), (std::vector<int>{0, 5, 8, 15}));

  // Options: "yes" sets, any other word ("no", "1") leaves 0; allow_ssw
  // defaults to 1 and "no" clears it; a continuation line counts.
  const std::vector<std::pair<const int*, std::vector<int>>> options = {
      {g->save_history, {1, 1, 0}}, {g->allow_ssw, {0, 1, 1}},    {g->limit_tstep, {0, 1, 0}},
      {g->calc_acp, {0, 1, 0}},     {g->limit_newton, {0, 1, 0}}, {g->limit_modulo, {0, 1, 0}},
      {g->allow_reset, {0, 1, 0}},  {g->set_rparm_1, {0, 1, 0}},  {g->get_rparm_1, {0, 1, 0}},
      {g->jac_constant, {1, 0, 1}}};
  for (size_t i = 0; i < options.size(); i++)
    EXPECT_EQ(row(options[i].first, 3), options[i].second) << i;

  EXPECT_EQ(row(g->n_vr, 3), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(row(g->n_aux, 3), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(row(g->n_xvr, 3), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(row(g->n_func, 3), (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(row(g->n_rprm, 3), (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(g->widest_count, 3);  // template 0's functions
  EXPECT_EQ((std::vector<int>{g->n_ttlvr, g->n_ttlaux, g->n_ttlxvr, g->n_ttliprm, g->n_ttlsprm,
                              g->n_ttlrprm, g->n_ttlsv, g->n_ttlig, g->n_ttlf, g->n_ttlfvar}),
            (std::vector<int>{5, 3, 2, 2, 1, 4, 1, 1, 5, 13}));
  EXPECT_EQ(g->n_ttlvrchr, 5);
  EXPECT_EQ(g->n_ttlrprmchr, 7);  // k t0 hi lo

  // Word tables: parameter j has its name at word j of the template's row.
  EXPECT_EQ(word(g->vr_names, g->vr_names_start, g->vr_names_offs, 1, 1), "z");
  EXPECT_EQ(g->vr_names_start[2], 4);
  EXPECT_EQ(word(g->aux_names, g->aux_names_start, g->aux_names_offs, 1, 1), "w");
  EXPECT_EQ(word(g->xvr_names, g->xvr_names_start, g->xvr_names_offs, 0, 1), "xv2");
  EXPECT_EQ(word(g->iprm_names, g->iprm_names_start, g->iprm_names_offs, 0, 1), "mode");
  EXPECT_EQ(word(g->rprm_names, g->rprm_names_start, g->rprm_names_offs, 1, 1), "lo");
  EXPECT_EQ(word(g->sv_names, g->sv_names_start, g->sv_names_offs, 0, 0), "s0");
  EXPECT_EQ(word(g->ig_names, g->ig_names_start, g->ig_names_offs, 0, 0), "y");

  // Defaults and their starts, n + 1 valid start entries.
  EXPECT_EQ(row(g->iprm_val, 2), (std::vector<int>{2, -3}));
  EXPECT_STREQ(g->sprm_val[0], "data.txt");
  const double rprm[] = {2500.0, 1e-3, 1.0, -1.0};
  for (int i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(g->rprm_val[i], rprm[i]) << i;
  EXPECT_DOUBLE_EQ(g->sv_val[0], 1e-6);
  EXPECT_DOUBLE_EQ(g->ig_val[0], 2.0);
  EXPECT_EQ(row(g->iprm_val_start, 4), (std::vector<int>{0, 2, 2, 2}));
  EXPECT_EQ(row(g->sprm_val_start, 4), (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(row(g->rprm_val_start, 4), (std::vector<int>{0, 2, 4, 4}));
  EXPECT_EQ(row(g->sv_val_start, 4), (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(row(g->ig_val_start, 4), (std::vector<int>{0, 1, 1, 1}));

  EXPECT_STREQ(g->func_name[0][1], "int");
  EXPECT_STREQ(g->func_name[1][1], "w");
  EXPECT_EQ(g->n_source, 0);
}

TEST_F(GbesFixture, FunctionRecordsAndDdtMarks) {
  auto g = load<gbes_class>();
  EXPECT_EQ(row(g->func_base, 4), (std::vector<int>{0, 3, 5, 5}));
  EXPECT_EQ(row(g->fvar_base, 4), (std::vector<int>{0, 8, 13, 13}));
  EXPECT_EQ(row(g->fvar_offs[0], 4), (std::vector<int>{0, 3, 5, 8}));
  EXPECT_EQ(row(g->fvar_start[0], 3), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(row(g->fvar_start[1], 2), (std::vector<int>{8, 10}));
  EXPECT_EQ(row(g->n_fvar, 5), (std::vector<int>{3, 2, 3, 2, 3}));

  // d_dt(y) then y: the plain record counts 2; x then d_dt(y): both count 1.
  EXPECT_EQ(ddt_records(*g, 0, 0), (recs{{IGL_VR, 1, 1, 1}, {IGL_VR, 1, 0, 2}, {IGL_VR, 0, 0, 1}}));
  EXPECT_EQ(ddt_records(*g, 0, 1), (recs{{IGL_VR, 0, 0, 1}, {IGL_VR, 1, 1, 1}}));
  // d_dt of an auxiliary variable.
  EXPECT_EQ(ddt_records(*g, 0, 2),
            (recs{{IGL_GAUX, 0, 1, 1}, {IGL_GAUX, 0, 0, 2}, {IGL_VR, 1, 0, 1}}));
  // z is a main variable before it is an auxiliary one; w before its d_dt
  // counts 1, w after it 2.
  EXPECT_EQ(ddt_records(*g, 1, 0), (recs{{IGL_VR, 0, 0, 1}, {IGL_VR, 1, 0, 1}}));
  EXPECT_EQ(ddt_records(*g, 1, 1),
            (recs{{IGL_GAUX, 1, 0, 1}, {IGL_GAUX, 1, 1, 1}, {IGL_GAUX, 1, 0, 2}}));

  EXPECT_EQ(row(g->has_ddt, 5), (std::vector<int>{1, 1, 1, 0, 1}));
  EXPECT_EQ(row(g->ddt_varflag, 5), (std::vector<int>{IGL_VR, IGL_VR, IGL_GAUX, 0, IGL_GAUX}));
  EXPECT_EQ(row(g->ddt_varnumber, 5), (std::vector<int>{1, 1, 0, 0, 1}));
  // Slots past the records stay 0.
  EXPECT_EQ(g->var_count[13], 0);
}

TEST_F(GbesFixture, JacobianMapAndDerivativeRecords) {
  auto g = load<gbes_class>();
  EXPECT_EQ(g->map_dfdvr, nullptr);  // the constructor does not build the map
  g->map_jacobian();

  // Template 0: main-variable entries in function and record order
  // (y, y, x | x, y | y); the map keeps the later entry of y in function 0.
  EXPECT_EQ(g->n_ttlmap_dfdvr[0], 6);
  EXPECT_EQ(g->n_ttlmap_dfdaux[0], 2);
  EXPECT_EQ(row(g->map_dfdvr_eq[0], 6), (std::vector<int>{0, 0, 0, 1, 1, 2}));
  EXPECT_EQ(row(g->map_dfdvr_var[0], 6), (std::vector<int>{1, 1, 0, 0, 1, 1}));
  EXPECT_EQ(row(g->map_dfdvr[0][0], 2), (std::vector<int>{2, 1}));
  EXPECT_EQ(row(g->map_dfdvr[0][1], 2), (std::vector<int>{3, 4}));
  EXPECT_EQ(row(g->map_dfdvr[0][2], 2), (std::vector<int>{-1, 5}));
  EXPECT_EQ(row(g->map_dfdaux_eq[0], 2), (std::vector<int>{2, 2}));
  EXPECT_EQ(g->map_dfdaux[0][0][0], -1);
  EXPECT_EQ(g->map_dfdaux[0][2][0], 1);

  // Template 1: w three times in function 1.
  EXPECT_EQ(g->n_ttlmap_dfdvr[1], 2);
  EXPECT_EQ(g->n_ttlmap_dfdaux[1], 3);
  EXPECT_EQ(row(g->map_dfdaux[1][1], 2), (std::vector<int>{-1, 2}));
  EXPECT_EQ(row(g->map_dfdvr[1][1], 2), (std::vector<int>{-1, -1}));

  // Template 2, no functions: counts 0, one row of -1 for its main variable.
  EXPECT_EQ(g->n_ttlmap_dfdvr[2], 0);
  EXPECT_EQ(g->n_ttlmap_dfdaux[2], 0);
  EXPECT_EQ(g->map_dfdvr[2][0][0], -1);

  // Derivative records: n_func rows of n_vr (n_aux) zeros.
  std::vector<gbes1_class> jac = derivative_records<gbes1_class>(g.get());
  for (int k = 0; k < 3; k++) {
    for (int j = 0; j < 2; j++) EXPECT_EQ(jac[0].dfdvr[k][j], 0.0);
    EXPECT_EQ(jac[0].dfdaux[k][0], 0.0);
  }
  jac[1].dfdaux[1][1] = 3.5;  // row 1 of w, the widest entry of template 1
  EXPECT_EQ(jac[1].dfdaux[1][1], 3.5);
  EXPECT_NE(jac[2].dfdvr, nullptr);
}

TEST_F(GbesFixture, GeneratorModeCopiesTheSourceSection) {
  auto g = load<gbes_class>(T, 1);
  EXPECT_EQ(g->n, 3);
  EXPECT_EQ(g->n_source, 1);
  // Prototype lines (the include guard among them), declarations and body
  // in order, between whatever the writers put around them; "//" lines,
  // blank lines and the markers are dropped.
  const std::string sub = rf.read(".tvlaux/subgbe.cpp");
  ASSERT_TRUE(in_order(sub, {"#ifndef SRC_BLK_H\n", "void helper_1();\n", "   double gain;\n",
                             "   gain = 2.0;\n", "#include \"extra.h\"\n"}));
  for (const char* dropped : {"a comment line", "prototypes:", "variables:", "endC"})
    EXPECT_EQ(sub.find(dropped), std::string::npos) << dropped;
  EXPECT_TRUE(rf.exists(".tvlaux/getgbe.cpp"));
}

TEST_F(GbesFixture, SimulatorModeReadsTheSourceButWritesNothing) {
  auto g = load<gbes_class>(T, 3);
  EXPECT_EQ(g->n_source, 1);
  EXPECT_FALSE(rf.exists(".tvlaux/subgbe.cpp"));
  EXPECT_FALSE(rf.exists(".tvlaux/getgbe.cpp"));
}

TEST(Gbes, CommentsOnlyLibrary) {
  run_folder rf;
  rf.write(".tvlaux/gbes.aux", "# nothing here\n\n# at all\n");
  auto g = load<gbes_class>(T, 2);
  EXPECT_EQ(g->n, 0);
  EXPECT_EQ(g->func_base[0], 0);
  EXPECT_EQ(g->iprm_val_start[0], 0);
  ASSERT_NE(g->func_name, nullptr);
  ASSERT_NE(g->fvar_start[0], nullptr);
  EXPECT_EQ(g->fvar_start[0][0], 0);
  EXPECT_EQ(rf.read(".tvlaux/subgbe.cpp"), "void dummy_subgbe(){return;}\n");
  g->map_jacobian();
  ASSERT_NE(g->n_ttlmap_dfdvr, nullptr);
}

TEST(Gbes, CompiledTemplatesOnlyGiveTheDummyModelFile) {
  run_folder rf;
  rf.write(".tvlaux/gbes.aux",
           fixture("gbes_basic.aux").substr(0, fixture("gbes_basic.aux").find("gbe name=src_blk")));
  auto g = load<gbes_class>(T, 1);
  EXPECT_EQ(g->n, 2);
  EXPECT_EQ(g->n_source, 0);
  EXPECT_EQ(rf.read(".tvlaux/subgbe.cpp"), "void dummy_subgbe(){return;}\n");
}

// ---------------------------------------------------------------- failures

// A valid block, one line per entry; the failure cases replace lines by index.
const std::vector<std::string> base_block = {
    "gbe name=t1",         // 0
    "Jacobian: variable",  // 1
    "main_vars: x",        // 2
    "iparms: k=1",         // 3
    "sparms: s=abc",       // 4
    "rparms: r=1",         // 5
    "aux_vars: a",         // 6
    "xvar: xv",            // 7
    "stparms: s0=1",       // 8
    "igparms: g0=1",       // 9
    "no_functions=1",      // 10
    "f_p d_dt(x) a",       // 11
    "C: compiled",         // 12
    "endgbe",              // 13
};

std::string block(const std::map<int, std::string>& changes, const std::string& tail = "") {
  return edited(base_block, changes, tail);
}

// Built in the generator mode, its Jacobian map too.
fatal_result construct(const std::string& library, truefalse write_code = F) {
  return construct_library<gbes_class>(library, write_code, 1,
                                       [](gbes_class& g) { g.map_jacobian(); });
}

std::string expect_report(const std::string& found, const std::string& keyword) {
  return ::expect_report(found, keyword, "gbe");
}

TEST(GbesFailures, ValidBlockLoads) {
  EXPECT_TRUE(loads_silently(construct(block({}))));
}

TEST(Gbes, StringValueOf49CharactersIsStored) {
  const std::string s49(49, 's');
  run_folder rf;
  rf.write(".tvlaux/gbes.aux", block({{4, "sparms: s=" + s49}}));
  auto g = load<gbes_class>();
  EXPECT_STREQ(g->sprm_val[g->sprm_val_start[0]], s49.c_str());
}

// A library is a regular file, which ends: a source section of more lines
// than one part of a stream may take (5000) is copied whole in the
// generator mode and skipped whole in the simulator.
TEST(Gbes, SourcePartsOfManyLinesAreReadToTheirEnd) {
  std::string body;
  for (int i = 0; i < 6000; i++) body += "   x" + std::to_string(i) + " = 0;\n";
  const std::string source = "C:\nprototypes:\nvariables:\n" + body + "source:\n" + body + "endC";
  {
    run_folder rf;
    rf.write(".tvlaux/gbes.aux", block({{12, source}}));
    auto g = load<gbes_class>(T, 1);
    EXPECT_EQ(g->n_source, 1);
    EXPECT_TRUE(in_order(rf.read(".tvlaux/subgbe.cpp"),
                         {"   x0 = 0;\n", "   x5999 = 0;\n", "   x0 = 0;\n", "   x5999 = 0;\n"}));
  }
  EXPECT_TRUE(loads_silently(construct(block({{12, source}}))));
}

// A word of a library is a buffer, read whole however long: a template
// name and a main variable of 150 and of 5000 characters are stored and
// found.
TEST(Gbes, LongWordsAreReadWhole) {
  for (const size_t n : {size_t(150), size_t(5000)}) {
    const std::string name(n, 'n'), var(n, 'v');
    run_folder rf;
    rf.write(".tvlaux/gbes.aux", block({{0, "gbe name=" + name},
                                        {2, "main_vars: " + var},
                                        {11, "f_p d_dt(" + var + ") a"}}));
    auto g = load<gbes_class>();
    ASSERT_EQ(g->n, 1) << n;
    EXPECT_EQ(std::string(g->gbe_names + g->gbe_names_offs[0], g->gbe_names + g->gbe_names_offs[1]),
              name);
    const char* row = g->vr_names + g->vr_names_start[0];
    EXPECT_EQ(std::string(row + g->vr_names_offs[0][0], row + g->vr_names_offs[0][1]), var);
    // The function's d_dt word names the main variable: variable 0.
    EXPECT_EQ(g->n_fvar[g->func_base[0]], 2) << n;
    EXPECT_EQ(g->var_number[g->fvar_start[0][0]], 0) << n;
  }
}

struct failure_case {
  const char* what;
  std::map<int, std::string> changes;
  std::string tail;
  truefalse write_code;
  std::string report;  // the whole output, or a part of it when partial
  bool partial;
};

TEST(GbesFailures, Table) {
  const std::string s50(50, 's'), s51(51, 's');
  const std::string src = "C:\nprototypes:\nvariables:\nsource:\nendC";
  const failure_case cases[] = {
      {"block keyword",
       {{0, "gb name=t1"}},
       "",
       F,
       keyword_report("gb", "gbe", "gbes_class: gbe not found. Debug 1."),
       false},
      {"name keyword", {{0, "gbe nam=t1"}}, "", F, expect_report("nam", "name"), false},
      {"Jacobian keyword",
       {{1, "Jacobi: variable"}},
       "",
       F,
       expect_report("Jacobi:", "Jacobian:"),
       false},
      {"Jacobian alone",
       {{1, "Jacobian:"}},
       "",
       F,
       "gbes_class: expect constant/variable for jacobian.\n  gbe name is t1\n  Halting...\n",
       false},
      {"Jacobian other word",
       {{1, "Jacobian: linear"}},
       "",
       F,
       "gbes_class: expect constant/variable for jacobian.\n  gbe name is t1\n  Halting...\n",
       false},
      {"main_vars: spelt as the electrical keyword",
       {{2, "main_var: x"}},
       "",
       F,
       expect_report("main_var:", "main_vars:"),
       false},
      {"aux_vars: spelt as the electrical keyword",
       {{6, "aux_var: a"}},
       "",
       F,
       expect_report("aux_var:", "aux_vars:"),
       false},
      {"xvar: missing", {{7, "stparms: s0=1"}}, "", F, expect_report("stparms:", "xvar:"), false},
      {"igparms: missing",
       {{9, "no_functions=1"}},
       "",
       F,
       expect_report("no_functions", "igparms:"),
       false},
      {"no_functions keyword",
       {{10, "n_functions=1"}},
       "",
       F,
       expect_report("n_functions", "no_functions"),
       false},
      {"odd pair list (iprm)",
       {{3, "iparms: k"}},
       "",
       F,
       "gbes_class: k_rem is not zero (iprm). Halting...\n",
       false},
      {"odd pair list (sv)",
       {{8, "stparms: s0=1 s1"}},
       "",
       F,
       "gbes_class: k_rem is not zero (sv). Halting...\n",
       false},
      {"odd pair list (ig)",
       {{9, "igparms: g0"}},
       "",
       F,
       "gbes_class: k_rem is not zero (ig). Halting...\n",
       false},
      {"string value of 51 characters",
       {{4, "sparms: s=" + s51}},
       "",
       F,
       "gbes_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(5, ".tvlaux/gbes.aux", "gbe t1, keyword s"),
       false},
      {"string value of 50 characters",
       {{4, "sparms: s=" + s50}},
       "",
       F,
       "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + s50 + "\n  Halting...\n" +
           library_place(5, ".tvlaux/gbes.aux", "gbe t1, keyword s"),
       false},
      {"function without f_",
       {{11, "p d_dt(x) a"}},
       "",
       F,
       "gbes_class: expected f_ (1). Halting...\n  s2 = p\n",
       false},
      {"unknown dependency",
       {{11, "f_p q"}},
       "",
       F,
       "read_gbes: check q in gbe library.\n   (function part)\n   Halting...\n",
       false},
      {"unknown d_dt argument, the whole word reported",
       {{11, "f_p d_dt(q)"}},
       "",
       F,
       "read_gbes: check d_dt(q) in gbe library.\n   (function part)\n   Halting...\n",
       false},
      {"an x variable is no dependency",
       {{11, "f_p xv"}},
       "",
       F,
       "read_gbes: check xv in gbe library.\n   (function part)\n   Halting...\n",
       false},
      {"d_dt without brackets",
       {{11, "f_p d_dt"}},
       "",
       F,
       "   gbes_class: check variables involving d_dt\n",
       true},
      {"negative function count",
       {{10, "no_functions=-1"}},
       "",
       F,
       "gbes_class: n_func < 0. Halting...\n",
       false},
      {"too many functions",
       {{10, "no_functions=1001"}},
       "",
       F,
       "gbes_class: n_ttlf > M_GBESTTLF. Halting...\n",
       false},
      {"source line keyword",
       {{12, "D: compiled"}},
       "",
       F,
       "   expect fortran:/C: here, check gbe library\n",
       true},
      {"source line: compiled misspelt",
       {{12, "C: compild"}},
       "",
       F,
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   gbes_class: compiled not found\n   Halting...\n",
       false},
      {"skipping: next block before endgbe",
       {{12, "C:"}, {13, "gbe name=t2"}},
       "",
       F,
       "gbes_class: gbe of next gbe before endgbe of current gbe? Halting...\n",
       false},
      {"skipping: no endgbe",
       {{12, "C:"}, {13, "x = 1;"}},
       "",
       F,
       "gbes_class: end_dc not found. Halting...\n",
       false},
      {"statement after endgbe",
       {},
       "endgbe_x\n",
       F,
       keyword_report("endgbe_x", "gbe", "gbes_class: gbe not found. Debug 1."),
       false},
      {"source: prototypes: missing",
       {{12, "C:"}, {13, "variables:\nsource:\nendC\nendgbe"}},
       "",
       T,
       expect_report("variables:", "prototypes:"),
       false},
      {"source: variables: missing",
       {{12, "C:"}, {13, "prototypes:\nint a;"}},
       "",
       T,
       "gbes_class: variables: not found. Halting...\n",
       false},
      {"source: source: missing",
       {{12, "C:"}, {13, "prototypes:\nvariables:\nint a;"}},
       "",
       T,
       "gbes_class: (source:) not found. Halting...\n",
       false},
      {"source: endC missing (endfortran is no body end here)",
       {{12, "C:"}, {13, "prototypes:\nvariables:\nsource:\nendfortran\nendgbe"}},
       "",
       T,
       "gbes_class: endC not found. Halting...\n",
       false},
      {"source: endgbe missing",
       {{12, src}, {13, "gbe name=t2"}},
       "",
       T,
       expect_report("gbe", "endgbe"),
       false},
      {"header option as the last word",
       {{0, "gbe name=t1 allow_ssw"}},
       "",
       F,
       "find_word_2: position not in valid range. position = 4",
       true},
  };
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_as(construct(block(c.changes, c.tail), c.write_code), c.report, c.partial))
        << c.what;
}

// A block with the given lists and no functions; each list text follows its
// keyword.
std::string lists_block(const std::string& name, const std::map<std::string, std::string>& lists) {
  return listed(
      "gbe name=" + name + "\nJacobian: constant\n",
      {"main_vars:", "iparms:", "sparms:", "rparms:", "aux_vars:", "xvar:", "stparms:", "igparms:"},
      lists, "no_functions=0\nC: compiled\nendgbe\n");
}

TEST(GbesCapacity, TemplateCount) {
  std::string lib;
  for (int t = 0; t < 249; t++) lib += lists_block("t" + std::to_string(t), {});
  fatal_result r = construct(lib);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(
      halts_with(construct(lib + lists_block("t249", {})),
                 capacity_report(251, 250, "gbes_class: n is too large! Debug 2.") +
                     library_place(lines_in(lib) + 1, ".tvlaux/gbes.aux",
                                   capacity_what("gbe t249", "gbe", 250, "templates", 249))));
}

TEST(GbesCapacity, TemplateNamesGrow) {
  // 200 names of 25 characters and one more pass the old 5000-character
  // store.
  std::string lib, names;
  for (int t = 0; t < 200; t++) {
    std::string name = "t" + std::to_string(1000 + t);
    name += std::string(25 - name.size(), 'x');
    lib += lists_block(name, {});
    names += name;
  }
  const std::unique_ptr<gbes_class> g = load_checked<gbes_class>(lib + lists_block("y", {}));
  ASSERT_TRUE(g != nullptr);
  EXPECT_EQ(g->n_gbe_names, 201);
  EXPECT_EQ(std::string(g->gbe_names, g->n_gbe_names_chr), names + "y");
}

TEST(GbesCapacity, ListTotalsAtTheirLimitAreAccepted) {
  expect_list_totals(
      {{"main_vars:", 600, false, "gbes_class: n_ttlvr is too large!"},
       {"iparms:", 500, true, "gbes_class: n_ttliprm is too large!"},
       {"rparms:", 1500, true, "gbes_class: n_ttlrprm is too large!"},
       {"aux_vars:", 100, false, "gbes_class: n_ttlaux is too large!"},
       {"xvar:", 200, false, "gbes_class: n_ttlxvr is too large!"},
       {"stparms:", 100, true, "gbes_class: n_ttlsv is too large!"},
       {"igparms:", 40, true, "gbes_class: n_ttlig is too large!"}},
      lists_block, [](const std::string& lib) { return construct(lib); }, "gbe");
}

TEST(GbesCapacity, NameStoresGrow) {
  // Names of 21 characters past the old stores of the initial guesses (800
  // characters), main variables (12,000) and extra variables (4,000), in a
  // template behind one with a name of its own; every name read back.
  struct store {
    const char* keyword;
    int n;
    bool pairs;
    std::function<std::vector<std::string>(const gbes_class&, int, int)> row;
  };
  const std::vector<store> stores = {
      {"igparms:", 39, true,
       [](const gbes_class& g, int t, int n) {
         return word_row(g.ig_names, g.ig_names_start, g.ig_names_offs, t, n);
       }},
      {"main_vars:", 580, false,
       [](const gbes_class& g, int t, int n) {
         return word_row(g.vr_names, g.vr_names_start, g.vr_names_offs, t, n);
       }},
      {"xvar:", 199, false, [](const gbes_class& g, int t, int n) {
         return word_row(g.xvr_names, g.xvr_names_start, g.xvr_names_offs, t, n);
       }}};
  const std::string prefix(18, 'g');
  for (const store& s : stores) {
    SCOPED_TRACE(s.keyword);
    const std::string lib =
        lists_block("a", {{s.keyword, s.pairs ? " a0=1" : " a0"}}) +
        lists_block("b", {{s.keyword, numbered_words(prefix, s.n, s.pairs, 100)}});
    const std::unique_ptr<gbes_class> g = load_checked<gbes_class>(lib);
    ASSERT_TRUE(g != nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < s.n; i++) names.push_back(prefix + std::to_string(100 + i));
    EXPECT_EQ(s.row(*g, 0, 1), std::vector<std::string>{"a0"});
    EXPECT_EQ(s.row(*g, 1, s.n), names);
  }
}

TEST(GbesCapacity, FunctionVariableTotal) {
  // One function with 5001 dependency words, on continuation lines.
  std::string lib = lists_block("a", {{"main_vars:", " x"}});
  lib.replace(lib.find("no_functions=0"), 14, "no_functions=1\nf_x\n+" + continued("x", 5001, 500));
  EXPECT_TRUE(halts_with(construct(lib), "gbes_class: n_ttlfvar is too large. Halting...\n"));
}

}  // namespace

}  // namespace gbes_test_file
