// The AC explicit-block template library: a hand-written three-template
// fixture read whole, its function records, derivative records and the
// Jacobian map with its size report, the generator-mode source copy, and the
// library's failure reports on one valid block broken line by line.
#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <string>
#include <vector>

#include "template_test_util.h"
#include "xbac1_class.h"

namespace xbac_test_file {

namespace {

// Checks the AC explicit-block library in two ways. Fixture tests load the three-template library
// from a run folder and compare its counts, flat value arrays, function records and Jacobian map
// with worked-out numbers. Failure and limit tests start from base_block, replace lines by index
// through block(), and hand the text to construct(), which builds the library in a child process
// so that a halt comes back as an exit status and output. Those reports are compared whole, so a
// change in wording or in a line number of the reader breaks them.
class XbacFixture : public library_test<xbac_class> {};

TEST_F(XbacFixture, CountsDefaultsAndFunctionRecords) {
  auto x = load<xbac_class>();
  // The checks below index per-template arrays up to 2, so the test stops here when the count is
  // wrong.
  ASSERT_EQ(x->n, 3);
  // Names are stored end to end without separators, and the character count bounds the string:
  // lpf_ac, gain_ac and mix_ac.
  EXPECT_EQ(std::string(x->xbe_ac_names, x->n_xbe_ac_names_chr), "lpf_acgain_acmix_ac");
  const int postproc[] = {1, 0, 0}, n_vr[] = {2, 1, 1}, n_aux[] = {1, 0, 2}, n_func[] = {2, 0, 1};
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(x->postproc[t], postproc[t]) << t;
    EXPECT_EQ(x->n_vr[t], n_vr[t]) << t;
    EXPECT_EQ(x->n_aux[t], n_aux[t]) << t;
    EXPECT_EQ(x->n_func[t], n_func[t]) << t;
    // The marker of the AC control library is not read here.
    EXPECT_EQ(x->ac_parm_be[t], 0) << t;
  }
  // The last two arguments are template and word, both from zero: the second main variable of
  // template 0.
  EXPECT_EQ(word(x->vr_names, x->vr_names_start, x->vr_names_offs, 0, 1), "y");
  EXPECT_EQ(word(x->aux_names, x->aux_names_start, x->aux_names_offs, 2, 1), "q");
  // Parameter values of all templates share one flat array; the start entry of a template gives
  // the index of its first value.
  EXPECT_EQ(x->iprm_val[x->iprm_val_start[2]], 1);
  EXPECT_STREQ(x->sprm_val[0], "lp");
  EXPECT_DOUBLE_EQ(x->rprm_val[1], 1000.0);
  // Templates 0 and 1 together fill slots 0 and 1, so the first real parameter of template 2 lands
  // in slot 2.
  EXPECT_EQ(x->rprm_val_start[2], 2);
  EXPECT_DOUBLE_EQ(x->rprm_val[x->rprm_val_start[2]], 5.0);
  // Totals over the templates: 2 + 1 + 1 main variables here, and 1 + 0 + 2 auxiliary variables on
  // the next line.
  EXPECT_EQ(x->n_ttlvr, 4);
  EXPECT_EQ(x->n_ttlaux, 3);

  EXPECT_EQ(x->n_ttlf, 3);
  // One record per dependency word kept: 3 and 2 for the functions of template 0, none for
  // template 1, 2 for template 2.
  EXPECT_EQ(x->n_ttlfvar, 7);
  // Running sums: a template without functions repeats the base of the one before it. fvar_base
  // has one entry more than there are templates, and that last entry equals the total of 7.
  const int func_base[] = {0, 2, 2}, fvar_base[] = {0, 5, 5, 7};
  for (int t = 0; t < 3; t++) EXPECT_EQ(x->func_base[t], func_base[t]) << t;
  for (int t = 0; t <= 3; t++) EXPECT_EQ(x->fvar_base[t], fvar_base[t]) << t;
  EXPECT_STREQ(x->func_name[0][1], "a");
  // Each pair is var_flag and var_number, in the order the records are stored; the number counts
  // within the variables of the template, not of the library.
  EXPECT_EQ(records(*x, 0, 0), (recs{{78, 0}, {78, 1}, {79, 0}}));
  EXPECT_EQ(records(*x, 0, 1), (recs{{79, 0}, {78, 0}}));
  // p is both a main and an auxiliary variable: the main variable wins.
  EXPECT_EQ(records(*x, 2, 0), (recs{{78, 0}, {79, 1}}));
  // Record starts index the whole library's record arrays, so the first function of template 2
  // starts at its fvar_base of 5, not at 0.
  EXPECT_EQ(x->fvar_start[2][0], 5);
  // The fixture does hold a source section, but this load has the write flag off; with the flag on
  // and mode 2 the count is 1.
  EXPECT_EQ(x->n_source, 0);
  EXPECT_EQ(x->map_dfdvr, nullptr);  // only an explicit call builds the map
}

TEST_F(XbacFixture, DerivativeRecords) {
  auto x = load<xbac_class>();
  // Each record is sized from the library by initialise, so the library must be loaded first.
  std::vector<xbac1_class> jac = derivative_records<xbac1_class>(x.get());
  for (int t = 0; t < x->n; t++) {
    // Template 1 has no functions, so the inner loops check nothing for it; only its
    // initialisation is exercised.
    for (int k = 0; k < x->n_func[t]; k++) {
      for (int c = 0; c < x->n_vr[t]; c++)
        EXPECT_EQ(jac[static_cast<size_t>(t)].dfdvr[k][c], std::complex<double>(0.0, 0.0));
      for (int c = 0; c < x->n_aux[t]; c++)
        EXPECT_EQ(jac[static_cast<size_t>(t)].dfdaux[k][c], std::complex<double>(0.0, 0.0));
    }
  }
  // Writes to the last row and column of two records, [1][1] of a 2 by 2 block and [0][1] of a 1
  // by 2 block, to show that the full extent can be assigned.
  jac[0].dfdvr[1][1] = std::complex<double>(1.0, -1.0);
  jac[2].dfdaux[0][1] = 2.0;
}

TEST_F(XbacFixture, JacobianMapAndItsSizeReport) {
  auto x = load<xbac_class>();
  // The capture must start before map_jacobian, which prints its sizes as it goes, and ends when
  // the text is fetched.
  testing::internal::CaptureStdout();
  x->map_jacobian();
  const std::string report = testing::internal::GetCapturedStdout();
  // Sizes are held to at least 1, so the 0 entries of template 1 print as 1. In the two maps that
  // template prints its function line but no variable line, because the variable lines come once
  // per real function. The order of the lines is part of the check.
  EXPECT_EQ(report,
            "n_ttlmap_dfdvr: max(1,n)=3\n"
            "n_ttlmap_dfdaux: max(1,n)=3\n"
            "map_dfdvr_eq: max(1,n)=3\n"
            "map_dfdvr_var: max(1,n)=3\n"
            "map_dfdaux_eq: max(1,n)=3\n"
            "map_dfdaux_var: max(1,n)=3\n"
            // per template: entry lists
            "map_dfdvr_eq: max(1,nttl_vr)=3\n"
            "map_dfdvr_var: max(1,nttl_vr)=3\n"
            "map_dfdaux_eq: max(1,nttl_aux)=2\n"
            "map_dfdaux_var: max(1,nttl_aux)=2\n"
            "map_dfdvr_eq: max(1,nttl_vr)=1\n"
            "map_dfdvr_var: max(1,nttl_vr)=1\n"
            "map_dfdaux_eq: max(1,nttl_aux)=1\n"
            "map_dfdaux_var: max(1,nttl_aux)=1\n"
            "map_dfdvr_eq: max(1,nttl_vr)=1\n"
            "map_dfdvr_var: max(1,nttl_vr)=1\n"
            "map_dfdaux_eq: max(1,nttl_aux)=1\n"
            "map_dfdaux_var: max(1,nttl_aux)=1\n"
            // the main-variable map: per template its rows, per function a row
            "map_dfdvr: max(1,n)=3\n"
            "map_dfdvr: max(1,nfunc[i])=2\n"
            "map_dfdvr: max(1,nvr[i])=2\n"
            "map_dfdvr: max(1,nvr[i])=2\n"
            "map_dfdvr: max(1,nfunc[i])=1\n"
            "map_dfdvr: max(1,nfunc[i])=1\n"
            "map_dfdvr: max(1,nvr[i])=1\n"
            // the auxiliary map
            "map_dfdaux: max(1,n)=3\n"
            "map_dfdaux: max(1,nfunc[i])=2\n"
            "map_dfdaux: max(1,naux[i])=1\n"
            "map_dfdaux: max(1,naux[i])=1\n"
            "map_dfdaux: max(1,nfunc[i])=1\n"
            "map_dfdaux: max(1,nfunc[i])=1\n"
            "map_dfdaux: max(1,naux[i])=2\n");

  // Entries numbered in function and record order per kind.
  EXPECT_EQ(x->n_ttlmap_dfdvr[0], 3);
  // The five records of template 0 split into 3 main-variable and 2 auxiliary entries; each kind
  // is numbered from 0 on its own.
  EXPECT_EQ(x->n_ttlmap_dfdaux[0], 2);
  // The lists of an empty template are allocated with one slot, yet its entry count stays 0; loops
  // must use the count, not the size.
  EXPECT_EQ(x->n_ttlmap_dfdvr[1], 0);
  EXPECT_EQ(x->n_ttlmap_dfdaux[2], 1);
  // Indices are template, function, variable, and the value is the entry number. Function 0 uses
  // variables 0 and 1, giving entries 0 and 1, and function 1 goes on with entry 2 for variable 0.
  EXPECT_EQ(x->map_dfdvr[0][0][0], 0);
  EXPECT_EQ(x->map_dfdvr[0][0][1], 1);
  EXPECT_EQ(x->map_dfdvr[0][1][0], 2);
  // Function 1 does not depend on variable 1; -1 marks a pair with no entry.
  EXPECT_EQ(x->map_dfdvr[0][1][1], -1);
  // The eq and var lists are the way back from an entry to its function and variable: entry 2
  // belongs to function 1, and entry 1 to variable 1.
  EXPECT_EQ(x->map_dfdvr_eq[0][2], 1);
  EXPECT_EQ(x->map_dfdvr_var[0][1], 1);
  // Function 0 already took auxiliary entry 0, so the same variable in function 1 gets entry 1.
  EXPECT_EQ(x->map_dfdaux[0][1][0], 1);
  EXPECT_EQ(x->map_dfdaux_eq[0][1], 1);
  // A template without functions keeps one row of -1.
  EXPECT_EQ(x->map_dfdvr[1][0][0], -1);
  EXPECT_EQ(x->map_dfdaux[1][0][0], -1);
  // The name shared by both lists was recorded as a main variable, so its auxiliary column stays
  // -1 and the only auxiliary entry, 0, sits in column 1.
  EXPECT_EQ(x->map_dfdaux[2][0][0], -1);
  EXPECT_EQ(x->map_dfdaux[2][0][1], 0);
}

TEST_F(XbacFixture, GeneratorModeCopiesTheSourceSection) {
  auto x = load<xbac_class>(T, 2);
  EXPECT_EQ(x->n_source, 1);
  // Declaration and body lines are copied in order (the writers add their
  // parts in between); comment lines and the markers are not.
  const std::string text = rf.read(".tvlaux/subxbac.cpp");
  const std::string model = "\n" + text;  // so that the first line is found too
  // The newlines on both sides make the match a whole line with its indentation kept.
  const size_t decl = model.find("\n   std::complex<double> g;\n");
  const size_t body = model.find("\n   g = 1.0;\n");
  EXPECT_NE(decl, std::string::npos) << text;
  EXPECT_NE(body, std::string::npos) << text;
  EXPECT_LT(decl, body);
  // The markers are matched as whole lines, while the comment text is looked for anywhere in the
  // output.
  for (const char* marker : {"\nvariables:\n", "\nsource:\n", "\nendC\n", "dropped comment"})
    EXPECT_EQ(model.find(marker), std::string::npos) << marker;
  EXPECT_TRUE(rf.exists(".tvlaux/getxbac.cpp"));
}

TEST(Xbac, NoSourceGivesThePlaceholder) {
  run_folder rf;
  // A comment line alone gives a library with no blocks.
  rf.write(".tvlaux/xbac.aux", "# none\n");
  auto x = load<xbac_class>(T, 1);
  EXPECT_EQ(x->n, 0);
  EXPECT_EQ(rf.read(".tvlaux/subxbac.cpp"), "void dummy_subxbac(){return;}\n");
  // An empty library still has the one zero start entry of entry 0.
  ASSERT_NE(x->fvar_start[0], nullptr);
  EXPECT_EQ(x->fvar_start[0][0], 0);
}

// ------------------------------------------------------------------ failures

const std::vector<std::string> base_block = {
    "xbe_ac name=t1",  // 0
    "main_vars: x",    // 1
    "iparms: k=1",     // 2
    "sparms: s=abc",   // 3
    "rparms: r=1",     // 4
    "aux_vars: a",     // 5
    "no_functions 1",  // 6
    "f_x x a",         // 7
    "C: compiled",     // 8
    "endxbe_ac",       // 9
};

std::string block(const std::map<int, std::string>& changes, const std::string& tail = "") {
  return edited(base_block, changes, tail);
}

// Built in the generator mode.
std::string expect_report(const std::string& found, const std::string& keyword) {
  // The leading :: is needed: this two-argument function hides the shared three-argument one
  // inside the namespace.
  return ::expect_report(found, keyword, "xbe_ac");
}

// Uses mode 1 throughout; with the write flag off, the source section cases below would not be
// exercised, so they pass T.
fatal_result construct(const std::string& library, truefalse write_code = F) {
  return construct_library<xbac_class>(library, write_code, 1);
}

// Guards the table below: each failure is pinned on its edit only if the unedited block loads
// without output.
TEST(XbacFailures, ValidBlockLoads) {
  EXPECT_TRUE(loads_silently(construct(block({}))));
}

struct failure_case {
  // Printed when a case fails, to tell which row it was.
  const char* what;
  std::map<int, std::string> changes;
  // Text after the last block line, for cases that need more lines than base_block has.
  std::string tail;
  truefalse write_code;
  // The complete expected output, not a part of it.
  std::string report;
};

TEST(XbacFailures, Table) {
  // One character past the longest string value admitted, 50.
  const std::string s51(51, 's');
  std::string many;
  // v0 to v200 make 201 names, one more than the 200 main variables admitted.
  for (int i = 0; i < 201; i++) many += " v" + std::to_string(i);
  // 5001 dependency words in one function, over continuation lines.
  const std::string deps = "f_x" + continued("x", 5001, 900);
  const failure_case cases[] = {
      {"block keyword",
       {{0, "xbe name=t1"}},
       "",
       F,
       keyword_report("xbe", "xbe_ac", "xbac_class: xbe_ac not found. Debug 1.")},
      {"name keyword", {{0, "xbe_ac nam=t1"}}, "", F, expect_report("nam", "name")},
      {"main_vars keyword", {{1, "main_var: x"}}, "", F, expect_report("main_var:", "main_vars:")},
      {"aux_vars keyword", {{5, "aux_var: a"}}, "", F, expect_report("aux_var:", "aux_vars:")},
      {"function count keyword",
       {{6, "n_functions 1"}},
       "",
       F,
       expect_report("n_functions", "no_functions")},
      {"odd pair list (iprm)",
       {{2, "iparms: k"}},
       "",
       F,
       "xbac_class: k_rem is not zero (iprm). Halting...\n"},
      {"odd pair list (rprm)",
       {{4, "rparms: r=1 q"}},
       "",
       F,
       "xbac_class: k_rem is not zero (rprm). Halting...\n"},
      {"string value of 51 characters",
       {{3, "sparms: s=" + s51}},
       "",
       F,
       "xbac_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(4, ".tvlaux/xbac.aux", "xbe_ac t1, keyword s")},
      {"main variables past 200",
       {{1, "main_vars:" + many}},
       "",
       F,
       capacity_report(201, 200, "xbac_class: n_ttlvr is too large!") +
           library_place(
               2, ".tvlaux/xbac.aux",
               capacity_what("xbe_ac t1", "main_vars:", 201, "names in the library", 200))},
      {"negative function count",
       {{6, "no_functions -2"}},
       "",
       F,
       "xbac_class: n_func < 0. Halting...\n"},
      {"function count past 1000",
       {{6, "no_functions 1001"}},
       "",
       F,
       "xbac_class: n_ttlf > M_XBACTTLF. Halting...\n"},
      {"function variables past 5000",
       {{7, deps}},
       "",
       F,
       "xbac_class: n_ttlfvar is too large. Halting...\n"},
      {"function without f_",
       {{7, "x x a"}},
       "",
       F,
       "xbac_class: expected f_ (1). Halting...\n  s2 = x\n"},
      {"d_dt is not a dependency here",
       {{7, "f_x x d_dt(x)"}},
       "",
       F,
       "xbac_class: something wrong with function declarations.\n  string is d_dt(x)\n"
       "  Halting...\n"},
      {"fortran source line", {{8, "fortran:"}}, "", F, expect_report("fortran:", "C:")},
      {"second source word other than compiled",
       {{8, "C: compile"}},
       "",
       F,
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   xbac_class: compiled not found\n   Halting...\n"},
      {"next block before endxbe_ac",
       {{8, "C:"}, {9, "xbe_ac name=t2"}},
       "",
       F,
       "xbac_class: xbe_ac of next xbe_ac before endxbe_ac of current xbe_ac? Halting...\n"},
      {"no endxbe_ac", {{9, "endxbe"}}, "", F, "xbac_class: endxbe_ac not found. Halting...\n"},
      {"source without variables:",
       {{8, "C:"}, {9, "source:"}},
       "endC\nendxbe_ac\n",
       T,
       expect_report("source:", "variables:")},
      {"body ended by endfortran only",
       {{8, "C:"}, {9, "variables:"}},
       "source:\n  g = 1;\nendfortran\nendxbe_ac\n",
       T,
       "xbac_class: endC not found. Halting...\n"},
      {"no endxbe_ac after the source",
       {{8, "C:"}, {9, "variables:"}},
       "source:\nendC\nendxbe\n",
       T,
       expect_report("endxbe", "endxbe_ac")},
  };
  // Every case builds its own run folder and child, so a halt in one leaves the others to run.
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_with(construct(block(c.changes, c.tail), c.write_code), c.report)) << c.what;
}

// 99 templates are admitted; the 100th halts.
TEST(XbacLimits, TemplatesUpTo99) {
  std::string lib;
  for (int i = 0; i < 99; i++) {
    lib += "xbe_ac name=t" + std::to_string(i) +
           "\nmain_vars: x\niparms:\nsparms:\nrparms:\naux_vars:\nno_functions 1\nf_x x\n"
           "C: compiled\nendxbe_ac\n";
  }
  {
    // The inner scope ends this run folder before construct makes its own.
    run_folder rf;
    rf.write(".tvlaux/xbac.aux", lib);
    auto x = load<xbac_class>();
    EXPECT_EQ(x->n, 99);
    // Each template has one function with one dependency, so the base grows by 1 per template up
    // to the total of 99.
    for (int t = 0; t <= 99; t++) EXPECT_EQ(x->fvar_base[t], t) << t;
  }
  EXPECT_TRUE(
      halts_with(construct(lib + block({})),
                 capacity_report(100, 99, "xbac_class: n is too large! Debug 2.") +
                     library_place(lines_in(lib) + 1, ".tvlaux/xbac.aux",
                                   capacity_what("xbe_ac t1", "xbe_ac", 100, "templates", 99))));
}

// 20 names of 100 characters and one more pass the old 2000-character
// template-name store: the names grow.
TEST(XbacLimits, TemplateNamesGrow) {
  std::string lib, names;
  for (int t = 0; t < 20; t++) {
    // Numbers from 100 to 119 keep three digits, so every name has exactly 97 + 3 characters and
    // the 20 of them fill 2000.
    const std::string name = std::string(97, 't') + std::to_string(100 + t);
    lib += block({{0, "xbe_ac name=" + name}});
    names += name;
  }
  // The added base block brings the name t1, for 21 names and 2002 characters.
  const std::unique_ptr<xbac_class> x = load_checked<xbac_class>(lib + block({}));
  // load_checked gives null when the child halted, so the test stops before the pointer is used.
  ASSERT_TRUE(x != nullptr);
  EXPECT_EQ(x->n_xbe_ac_names, 21);
  EXPECT_EQ(std::string(x->xbe_ac_names, x->n_xbe_ac_names_chr), names + "t1");
}

// Two templates, the first with two functions of one main variable.
TEST(XbacLimits, MapReportOfTwoTemplates) {
  run_folder rf;
  rf.write(".tvlaux/xbac.aux",
           block({{6, "no_functions 2"}, {7, "f_x x\nf_y x a"}}) + block({{0, "xbe_ac name=t2"}}));
  auto x = load<xbac_class>();
  testing::internal::CaptureStdout();
  x->map_jacobian();
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(report.substr(0, report.find('\n') + 1), "n_ttlmap_dfdvr: max(1,n)=2\n");
  // One variable line for each of the two functions of the first template, each of size 1 for its
  // single main variable.
  EXPECT_NE(report.find("map_dfdvr: max(1,n)=2\nmap_dfdvr: max(1,nfunc[i])=2\n"
                        "map_dfdvr: max(1,nvr[i])=1\nmap_dfdvr: max(1,nvr[i])=1\n"),
            std::string::npos)
      << report;
}

}  // namespace

}  // namespace xbac_test_file
