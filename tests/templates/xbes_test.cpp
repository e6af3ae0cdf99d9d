// The explicit-block template library: a hand-written four-template fixture
// (an evaluated sum, an integrating two-node block with branch voltages, a
// three-node delay block carrying its own source, a block without inputs)
// read whole, its derivative records, the generator-mode source copy, and
// the library's failure reports on one valid block broken line by line.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "template_test_util.h"
#include "xbes1_class.h"

namespace xbes_test_file {

namespace {

// (var_flag, var_number) of every record of h function k of template t.
recs h_records(const xbes_class& x, int t, int k) {
  recs r;
  // Records lie in one library-wide array: the template's base plus the function's offset within
  // the template finds the first. For t = 1, k = 1 that is 6 + 4 = 10, since the first h function
  // of the template has four records.
  const int first = x.fhvar_base[t] + x.fhvar_offs[t][k];
  // The count array is indexed by the library-wide function number, not by (t, k) as the offsets
  // are, hence the funch_base term.
  for (int m = 0; m < x.n_fhvar[x.funch_base[t] + k]; m++)
    r.push_back({x.var_flag[first + m], x.var_number[first + m]});
  return r;
}

// The lines of a generated file.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline, and text that ends in one gives no empty last element, so the
  // strings compared later carry no line ends.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// copied appear in this order among the file's lines; dropped never appear.
void expect_copied(const std::string& text, const std::vector<std::string>& copied,
                   const std::vector<std::string>& dropped) {
  const std::vector<std::string> lines = lines_of(text);
  // The search position is shared by the whole list and moves only forward; this is what turns a
  // search for single lines into a check of their order.
  size_t at = 0;
  for (const std::string& c : copied) {
    while (at < lines.size() && lines[at] != c) at++;
    // After a miss the position stays at the end, so each later entry is reported as well; the
    // first message is the one to read.
    EXPECT_LT(at, lines.size()) << "missing or out of order: " << c << "\n" << text;
  }
  // Whole lines are compared, so a marker word inside a longer line does not count as a failure,
  // and leading blanks matter.
  for (const std::string& d : dropped)
    for (const std::string& l : lines) EXPECT_NE(l, d) << text;
}

// Gives the TEST_F cases their run folder rf. The plain TEST cases below declare a run_folder
// themselves and write xbes.aux before they load.
class XbesFixture : public library_test<xbes_class> {};

TEST_F(XbesFixture, CountsFlagsNamesAndDefaults) {
  auto x = load<xbes_class>();
  // An assertion that ends the test, because the loops below index four templates and would read
  // entries that a shorter library does not have.
  ASSERT_EQ(x->n, 4);
  // Names are stored back to back without separators, so the length must be passed along. Template
  // 2 starts at 16 because "sum_test" and "cap_test" take 8 characters each.
  EXPECT_EQ(std::string(x->xbe_names, x->n_xbe_names_chr), "sum_testcap_testtri_testsrc_test");
  EXPECT_EQ(x->xbe_names_offs[2], 16);

  // Types and options: absent gives the default, only "yes" sets.
  const int evaluate[] = {1, 0, 0, 1}, integrate[] = {0, 1, 0, 0}, delay[] = {0, 0, 1, 0};
  const int xmixed[] = {0, 1, 1, 1}, jac[] = {1, 0, 1, 1};
  // In each column exactly one of evaluate, integrate and delay is 1, the same rule that the type
  // cases of the failure table break.
  for (int t = 0; t < 4; t++) {
    EXPECT_EQ(x->evaluate[t], evaluate[t]) << t;
    EXPECT_EQ(x->integrate[t], integrate[t]) << t;
    EXPECT_EQ(x->delay[t], delay[t]) << t;
    EXPECT_EQ(x->allow_xmixed[t], xmixed[t]) << t;
    EXPECT_EQ(x->jac_constant[t], jac[t]) << t;
  }
  EXPECT_EQ(x->limit_modulo[0], 1);
  EXPECT_EQ(x->limit_tstep[0], 0);
  EXPECT_EQ(x->save_history[1], 1);
  EXPECT_EQ(x->limit_tstep[1], 1);
  EXPECT_EQ(x->reset[1], 1);
  EXPECT_EQ(x->set_rparm_1[1], 1);  // from the continuation line
  EXPECT_EQ(x->get_rparm_1[1], 0);  // "maybe" is not "yes"
  EXPECT_EQ(x->reset[2], 0);

  // Variables, nodes and currents.
  const int nip[] = {2, 3, 3, 0}, nop[] = {1, 1, 1, 1}, nd[] = {0, 2, 3, 0}, cur[] = {0, 1, 3, 0};
  const int cct[] = {0, 1, 1, 0}, no_in[] = {0, 0, 0, 1}, bev[] = {0, 2, 1, 0};
  // The expected rows hang together: no nodes give no current, two nodes give one, three give
  // three; flag_cct is set where there are nodes and flag_no_in where there are no inputs.
  for (int t = 0; t < 4; t++) {
    EXPECT_EQ(x->nipvr[t], nip[t]) << t;
    EXPECT_EQ(x->nopvr[t], nop[t]) << t;
    EXPECT_EQ(x->n_vr[t], nip[t] + nop[t]) << t;
    EXPECT_EQ(x->ncctnd[t], nd[t]) << t;
    EXPECT_EQ(x->n_cur[t], cur[t]) << t;
    EXPECT_EQ(x->flag_cct[t], cct[t]) << t;
    EXPECT_EQ(x->flag_no_in[t], no_in[t]) << t;
    EXPECT_EQ(x->n_bev[t], bev[t]) << t;
  }
  // Inputs first, then outputs, in one row.
  const char* row1[] = {"p", "n", "u", "i"};
  // The position in this row is the variable number used in the records: u is 2 and the output i
  // is 3, after three inputs.
  for (int j = 0; j < 4; j++)
    EXPECT_EQ(word(x->vr_names, x->vr_names_start, x->vr_names_offs, 1, j), row1[j]);
  // The first output has the index nipvr: 2 after the two inputs of template 0, and 0 in template
  // 3, which has none.
  EXPECT_EQ(word(x->vr_names, x->vr_names_start, x->vr_names_offs, 0, 2), "y");
  EXPECT_EQ(word(x->vr_names, x->vr_names_start, x->vr_names_offs, 3, 0), "y");
  EXPECT_EQ(word(x->cctnd_names, x->cctnd_names_start, x->cctnd_names_offs, 2, 2), "c");
  EXPECT_EQ(word(x->bev_names, x->bev_names_start, x->bev_names_offs, 1, 1), "vp");
  EXPECT_EQ(word(x->gvr_names, x->gvr_names_start, x->gvr_names_offs, 0, 0), "g1");
  EXPECT_EQ(word(x->aux_names, x->aux_names_start, x->aux_names_offs, 2, 1), "z");
  // The totals are sums over the templates: 3 + 4 + 4 + 1 variables, 2 + 3 circuit nodes and 2 + 1
  // branch voltages.
  EXPECT_EQ(x->n_ttlvr, 12);
  EXPECT_EQ(x->n_ttlcctnd, 5);
  EXPECT_EQ(x->n_ttlbev, 3);
  EXPECT_EQ(x->n_ttlaux, 4);
  EXPECT_EQ(x->n_ttlgvr, 1);

  // Branch voltages: p-n, p alone, a-b.
  const int plus[] = {0, 0, 0}, minus[] = {1, -1, 1};
  // Node numbers count within the template, so a-b of template 2 is 0 and 1 again, although
  // template 1 has nodes too. A minus entry of -1 marks a branch voltage given by a single node.
  for (int b = 0; b < 3; b++) {
    EXPECT_EQ(x->bev_plus[b], plus[b]) << b;
    EXPECT_EQ(x->bev_minus[b], minus[b]) << b;
  }
  // Template t owns the entries from bev_base[t] up to, but not including, bev_base[t + 1].
  // Template 0 is empty (0 to 0), template 1 has entries 0 and 1, template 2 has entry 2, and the
  // fifth value closes the last range.
  const int bev_base[] = {0, 0, 2, 3, 3};
  for (int t = 0; t <= 4; t++) EXPECT_EQ(x->bev_base[t], bev_base[t]) << t;

  // Defaults and their starts (n + 1 valid entries).
  EXPECT_EQ(x->iprm_val[1], -7);
  // String values are separate, null-terminated strings, unlike the packed name stores, so they
  // can be compared without a length.
  EXPECT_STREQ(x->sprm_val[x->sprm_val_start[2]], "fast");
  EXPECT_DOUBLE_EQ(x->rprm_val[1], 1e-3);
  EXPECT_DOUBLE_EQ(x->rprm_val[x->rprm_val_start[1]], 1e-6);
  EXPECT_DOUBLE_EQ(x->rprm_val[x->rprm_val_start[3]], 3.0);
  EXPECT_DOUBLE_EQ(x->ig_val[0], 1.0);
  // Index 4 is one past the last template and therefore holds the number of values in the library:
  // two integers, two strings, four reals and one initial guess.
  EXPECT_EQ(x->iprm_val_start[4], 2);
  EXPECT_EQ(x->sprm_val_start[4], 2);
  EXPECT_EQ(x->rprm_val_start[4], 4);
  EXPECT_EQ(x->ig_val_start[4], 1);
  EXPECT_EQ(word(x->rprm_names, x->rprm_names_start, x->rprm_names_offs, 0, 1), "g");
}

TEST_F(XbesFixture, FunctionGroupsAndRecords) {
  auto x = load<xbes_class>();
  // Each total must equal the last entry of its base array below, for example 17 records and
  // fhvar_base[4] = 17.
  EXPECT_EQ(x->n_ttlf, 2);
  EXPECT_EQ(x->n_ttlfg, 1);
  EXPECT_EQ(x->n_ttlfh, 7);
  EXPECT_EQ(x->n_ttlfhvar, 17);
  const int fb[] = {0, 0, 1, 2, 2}, gb[] = {0, 0, 1, 1, 1}, hb[] = {0, 2, 4, 6, 7};
  const int vb[] = {0, 6, 12, 16, 17};
  // Differences of neighbouring bases give the share of each template. For records these are 6, 6,
  // 4 and 1, which are the lengths of the h_records lists below: 4 + 2, 4 + 2, 3 + 1 and 1.
  for (int t = 0; t <= 4; t++) {
    EXPECT_EQ(x->func_base[t], fb[t]) << t;
    EXPECT_EQ(x->funcg_base[t], gb[t]) << t;
    EXPECT_EQ(x->funch_base[t], hb[t]) << t;
    EXPECT_EQ(x->fhvar_base[t], vb[t]) << t;
  }

  // f_u d_dt(i) d_dt(u): the later d_dt word wins (u is variable 2).
  EXPECT_STREQ(x->func_name[1][0], "u");
  // The d_dt arrays are indexed across the library by func_base[t] + k. Function u of template 1
  // is entry 0, because template 0 has no f functions, and o of template 2 is entry 1.
  EXPECT_EQ(x->ddt_varflag[0], IGL_XVR);
  EXPECT_EQ(x->ddt_varnumber[0], 2);
  // f_o without any d_dt word keeps the "none" mark.
  EXPECT_STREQ(x->func_name[2][0], "o");
  // The mark has to be -1 in the number as well, since 0 is a valid variable number.
  EXPECT_EQ(x->ddt_varflag[1], -1);
  EXPECT_EQ(x->ddt_varnumber[1], -1);
  // g_x d_dt(x1): an auxiliary variable.
  EXPECT_STREQ(x->funcg_name[1][0], "x");
  // The flag selects the list that the number counts in: here 0 is the first auxiliary variable,
  // not the first input.
  EXPECT_EQ(x->ddtg_varflag[0], IGL_XAUX);
  EXPECT_EQ(x->ddtg_varnumber[0], 0);

  // h records: variables 71, auxiliaries 74, currents 80, branch voltages 81.
  EXPECT_STREQ(x->funch_name[0][0], "y");
  // Lists are compared in order, and the order is part of the result: the next function has its
  // auxiliary variable ahead of its variable, so records are not grouped by kind.
  EXPECT_EQ(h_records(*x, 0, 0), (recs{{71, 0}, {71, 1}, {71, 2}, {74, 0}}));
  EXPECT_EQ(h_records(*x, 0, 1), (recs{{74, 0}, {71, 0}}));
  EXPECT_EQ(h_records(*x, 1, 0), (recs{{80, 0}, {81, 0}, {71, 3}, {71, 2}}));
  EXPECT_EQ(h_records(*x, 1, 1), (recs{{81, 1}, {74, 0}}));
  // cur(c) of a three-node block is the current at node 2; o is both an
  // output and an auxiliary variable and resolves to the variable.
  EXPECT_EQ(h_records(*x, 2, 0), (recs{{80, 2}, {81, 0}, {71, 3}}));
  EXPECT_EQ(h_records(*x, 2, 1), (recs{{74, 1}}));
  EXPECT_EQ(h_records(*x, 3, 0), (recs{{71, 0}}));
  // The offsets of a template have one entry more than it has h functions, so the last one is its
  // record count, 4 + 2 = 6.
  EXPECT_EQ(x->fhvar_offs[1][2], 6);
  // This load names no mode and counts no source section; the loads in modes 1 and 3 below report
  // one.
  EXPECT_EQ(x->n_source, 0);
}

TEST_F(XbesFixture, DerivativeRecordsFollowTheCounts) {
  auto x = load<xbes_class>();
  // Row k of each table belongs to h function k of the template and the columns to the items of
  // one kind, so the sizes come from the counts held in x.
  std::vector<xbes1_class> jac = derivative_records<xbes1_class>(x.get());

  // A block without circuit nodes has only dfdvr and dfdaux.
  EXPECT_EQ(jac[0].dfdbev, nullptr);
  EXPECT_EQ(jac[0].dfdcur, nullptr);
  EXPECT_EQ(jac[3].dfdbev, nullptr);
  // Every entry exists and is zero (the sanitizer build checks the sizes).
  for (int t = 0; t < x->n; t++) {
    const xbes1_class& j = jac[static_cast<size_t>(t)];
    for (int k = 0; k < x->n_funch[t]; k++) {
      for (int c = 0; c < x->n_vr[t]; c++) EXPECT_EQ(j.dfdvr[k][c], 0.0);
      for (int c = 0; c < x->n_aux[t]; c++) EXPECT_EQ(j.dfdaux[k][c], 0.0);
      // Must come before the two loops below: dfdbev and dfdcur are null in a block without
      // circuit nodes and would be dereferenced.
      if (x->ncctnd[t] == 0) continue;
      for (int c = 0; c < x->n_bev[t]; c++) EXPECT_EQ(j.dfdbev[k][c], 0.0);
      for (int c = 0; c < x->n_cur[t]; c++) EXPECT_EQ(j.dfdcur[k][c], 0.0);
    }
  }
  // Two nodes: one current column; three nodes: three.
  jac[1].dfdcur[1][0] = 1.0;
  // These writes have no expectation of their own. They touch the last row and the last column, so
  // a table allocated one too small shows up as an access out of bounds.
  jac[2].dfdcur[1][2] = 1.0;
  jac[1].dfdbev[1][1] = 1.0;
}

TEST_F(XbesFixture, GeneratorModeCopiesTheSourceSection) {
  // Mode 1 is the generator mode, in which the source section of the library is written on to
  // subxbe.cpp.
  auto x = load<xbes_class>(T, 1);
  EXPECT_EQ(x->n_source, 1);
  // The include guard right after "prototypes:" is copied, and so are the
  // declaration and body lines, in order (the writers add their parts in
  // between); comment lines and the markers are not.
  expect_copied(rf.read(".tvlaux/subxbe.cpp"),
                {"#ifndef TRI_TEST_H", "   double w;", "   w = 1.0;"},
                {"prototypes:", "variables:", "   // dropped comment", "source:", "endC"});
  // Checked for existence alone; the content of getxbe.cpp is not covered here.
  EXPECT_TRUE(rf.exists(".tvlaux/getxbe.cpp"));
}

TEST(Xbes, SimulatorModeWritesNothing) {
  run_folder rf;
  rf.write(".tvlaux/xbes.aux", fixture("xbes_basic.aux"));
  auto x = load<xbes_class>(T, 3);
  // The section is read part by part and counted, but nothing is copied.
  EXPECT_EQ(x->n_source, 1);
  // Both names are checked because the generator mode writes both files.
  EXPECT_FALSE(rf.exists(".tvlaux/subxbe.cpp"));
  EXPECT_FALSE(rf.exists(".tvlaux/getxbe.cpp"));
}

TEST(Xbes, CommentsOnlyGiveAnEmptyLibrary) {
  run_folder rf;
  rf.write(".tvlaux/xbes.aux", "# nothing here\n\n");
  auto x = load<xbes_class>(T, 2);
  EXPECT_EQ(x->n, 0);
  // The tables must exist even when there are no templates to fill them.
  EXPECT_NE(x->func_name, nullptr);
  // The whole file is compared: with no block to copy, the generated source still has to define
  // something, and this one empty function is all of it.
  EXPECT_EQ(rf.read(".tvlaux/subxbe.cpp"), "void dummy_subxbe(){return;}\n");
}

// ------------------------------------------------------------------ failures

const std::vector<std::string> base_block = {
    "xbe name=t1 integrate=yes",  // 0
    "Jacobian: variable",         // 1
    "input_vars: p n u",          // 2
    "output_vars: y",             // 3
    "cct_nodes: p n",             // 4
    "be_v: vpn p-n",              // 5
    "iparms: k=1",                // 6
    "sparms: s=abc",              // 7
    "rparms: r=1",                // 8
    "igparms: y0=0",              // 9
    "aux_vars: w",                // 10
    "gvars: g1",                  // 11
    "n_functions 1",              // 12
    "f_y d_dt(y)",                // 13
    "n_matrix_ddt 1",             // 14
    "g_w d_dt(w)",                // 15
    "n_matrix_alg 1",             // 16
    "h_y current vpn u w",        // 17
    "C: compiled",                // 18
    "endxbe",                     // 19
};

std::string block(const std::map<int, std::string>& changes, const std::string& tail = "") {
  return edited(base_block, changes, tail);
}

std::string expect_report(const std::string& found, const std::string& keyword) {
  // The leading :: reaches the shared helper with three arguments, which this function of the same
  // name would otherwise hide.
  return ::expect_report(found, keyword, "xbe");
}

// Takes the text of a whole library and uses the default mode; a test that needs another mode
// calls construct_library itself.
fatal_result construct(const std::string& library) {
  return construct_library<xbes_class>(library);
}

TEST(XbesFailures, ValidBlockLoads) {
  // The basis of the table below: as long as the unchanged block loads without output, a halt
  // there comes from the edited lines.
  EXPECT_TRUE(loads_silently(construct(block({}))));
}

// One edit of base_block and the complete text it must produce: changes replaces lines by index,
// tail is appended after the block, and what labels a failing case.
struct failure_case {
  const char* what;
  std::map<int, std::string> changes;
  std::string tail;
  std::string report;
};

TEST(XbesFailures, Table) {
  // Shared by three cases: no type word, two type words, and "integrate=no", which counts as no
  // type because only "yes" sets an option.
  const std::string type_report =
      "xbes_class: xbes type must be one of integrate/evaluate/delay\n  Check this element: t1\n"
      "  Halting...\n";
  // One value too long for a string parameter; the same length, 51, appears in the expected
  // report.
  const std::string s51(51, 's');
  // 5001 dependency words in one h function, over continuation lines.
  const std::string deps = "h_y" + continued("u", 5001, 900);
  // Where a case changes several lines, the extra ones keep the block valid up to the line under
  // test. Three circuit nodes a b c need matching inputs, since nodes must be the first inputs in
  // the same order, and a new be_v line, because "p-n" would halt first with an unknown node. The
  // long h line repeats one word, u: repeats are not merged, so 5001 of them pass the limit of
  // 5000.
  const failure_case cases[] = {
      {"block keyword",
       {{0, "xbx name=t1 integrate=yes"}},
       "",
       keyword_report("xbx", "xbe", "xbes_class: xbe not found. Debug 1.")},
      {"name keyword", {{0, "xbe nam=t1 integrate=yes"}}, "", expect_report("nam", "name")},
      {"no type", {{0, "xbe name=t1"}}, "", type_report},
      {"two types", {{0, "xbe name=t1 integrate=yes evaluate=yes"}}, "", type_report},
      {"type word not yes", {{0, "xbe name=t1 integrate=no"}}, "", type_report},
      {"Jacobian without constant/variable",
       {{1, "Jacobian:"}},
       "",
       "xbes_class: expect constant/variable for jacobian.\n  xbe name is t1\n  Halting...\n"},
      {"Jacobian keyword", {{1, "Jacobi: variable"}}, "", expect_report("Jacobi:", "Jacobian:")},
      {"input keyword", {{2, "inputs: p n u"}}, "", expect_report("inputs:", "input_vars:")},
      {"output keyword", {{3, "outputs: y"}}, "", expect_report("outputs:", "output_vars:")},
      {"gvars keyword", {{11, "gvar: g1"}}, "", expect_report("gvar:", "gvars:")},
      {"single circuit node",
       {{4, "cct_nodes: p"}},
       "",
       "xbes_class: n_cctnd = 1 ?\n  Halting...\n"},
      {"circuit nodes out of order",
       {{2, "input_vars: n p u"}},
       "",
       "Check the order of cct nodes in t1.xbe\n  Halting...\n"},
      {"more circuit nodes than inputs",
       {{2, "input_vars: p"}},
       "",
       "xbes_class: ncctnd > nipvr ?\n  ncctnd[nm1]=2\n  nipvr[nm1]=1\n  Halting...\n"},
      {"two circuit nodes, no inputs",
       {{2, "input_vars:"}},
       "",
       "xbes_class: ncctnd > nipvr ?\n  ncctnd[nm1]=2\n  nipvr[nm1]=0\n  Halting...\n"},
      {"branch voltage: unknown plus node",
       {{5, "be_v: vpn q-n"}},
       "",
       lookup_report("q", "xbes_class: node in bev not found (1).")},
      {"branch voltage: unknown minus node",
       {{5, "be_v: vpn p-q"}},
       "",
       lookup_report("q", "xbes_class: node in bev not found (2).")},
      {"branch voltage: unknown single node",
       {{5, "be_v: vq q"}},
       "",
       lookup_report("q", "xbes_class: node in bev not found (3).")},
      {"odd branch-voltage list",
       {{5, "be_v: vpn"}},
       "",
       "xbes_class: k_rem is not zero (bev). Halting...\n"},
      {"odd initial-guess list",
       {{9, "igparms: y0"}},
       "",
       "xbes_class: k_rem is not zero (ig). Halting...\n"},
      {"string value of 51 characters",
       {{7, "sparms: s=" + s51}},
       "",
       "xbes_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(8, ".tvlaux/xbes.aux", "xbe t1, keyword s")},
      {"f line without f_",
       {{13, "y d_dt(y)"}},
       "",
       "xbes_class: expected f_ (1). Halting...\n  s2 = y\n"},
      {"g line without g_",
       {{15, "h_w d_dt(w)"}},
       "",
       "xbes_class: expected g_ (1). Halting...\n  s2 = h_w\n"},
      {"h line without h_",
       {{17, "f_y u"}},
       "",
       "xbes_class: expected h_ (1). Halting...\n  s2 = f_y\n"},
      {"f word that is not d_dt",
       {{13, "f_y y"}},
       "",
       "read_xbes: check y in xbe library.\n   did not find keyword d_dt\n   Halting...\n"},
      {"g d_dt of an unknown name",
       {{15, "g_w d_dt(q)"}},
       "",
       "read_xbes: check d_dt(q) in xbe library.\n   Halting...\n"},
      {"d_dt in an h line",
       {{17, "h_y d_dt(u)"}},
       "",
       "xbes_class: check d_dt(u) in xbe library.\n   d_dt is not allwed in h functions\n"
       "   Halting...\n"},
      {"h bracket form other than cur",
       {{17, "h_y vol(p)"}},
       "",
       "xbes_class: check vol(p)\n   expected cur(xx) but did not find it.\n   Halting...\n"},
      {"cur(xx) with two nodes",
       {{17, "h_y cur(p)"}},
       "",
       "xbes_class: cur(xx) cannot be used.\n   when number of nodes <= 2.\n"
       "   Check xbe library. Halting...\n"},
      {"cur(xx) of a name that is not a node",
       {{2, "input_vars: a b c u"},
        {4, "cct_nodes: a b c"},
        {5, "be_v: vab a-b"},
        {17, "h_y cur(u)"}},
       "",
       lookup_report("u", "xbes_class: node in cur(xx) not found.")},
      {"current with three nodes",
       {{2, "input_vars: a b c u"},
        {4, "cct_nodes: a b c"},
        {5, "be_v: vab a-b"},
        {17, "h_y current"}},
       "",
       "xbes_class: keyword current cannot be used.\n   when number of nodes is not equal to 2.\n"
       "   Check xbe library. Halting...\n"},
      {"current without nodes",
       {{4, "cct_nodes:"}, {5, "be_v:"}, {17, "h_y current"}},
       "",
       "xbes_class: keyword current cannot be used.\n   when number of nodes is not equal to 2.\n"
       "   Check xbe library. Halting...\n"},
      {"unknown h word", {{17, "h_y q"}}, "", "read_xbes: check q\n   Halting...\n"},
      {"f count past 1000",
       {{12, "n_functions 1001"}},
       "",
       "xbes_class: n_ttlf > M_XBESTTLF. Halting...\n"},
      {"g count past 1000",
       {{14, "n_matrix_ddt 1001"}},
       "",
       "xbes_class: n_ttlfg > M_XBESTTLFG. Halting...\n"},
      {"h count past 1000",
       {{16, "n_matrix_alg 1001"}},
       "",
       "xbes_class: n_ttlfh > M_XBESTTLFH. Halting...\n"},
      {"h-function variables past 5000",
       {{17, deps}},
       "",
       "xbes_class: n_ttlfhvar is too large. Halting...\n"},
      {"negative function count",
       {{12, "n_functions -1"}},
       "",
       "xbes_class: n_functions < 0. Halting...\n"},
      {"fortran source line", {{18, "fortran:"}}, "", expect_report("fortran:", "C:")},
      {"second source word other than compiled",
       {{18, "C: compile"}},
       "",
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   xbes_class: compiled not found\n   Halting...\n"},
      {"next block before endxbe",
       {{18, "C:"}, {19, "xbe name=t2 evaluate=yes"}},
       "",
       "xbes_class: xbe of next xbe before endxbe of current xbe? Halting...\n"},
      {"no endxbe", {{19, "endxb"}}, "", "xbes_class: end_dc not found. Halting...\n"},
  };
  // Each case builds its own library, and a failed expectation does not stop the loop, so one run
  // shows every failing case by its label.
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_with(construct(block(c.changes, c.tail)), c.report)) << c.what;
}

// A body ended by "endfortran" is not ended: only "endC" ends it.
TEST(XbesFailures, BodyEndsOnlyAtEndC) {
  // "C:" without "compiled" opens a source section. Entry 19 replaces endxbe, so the body starts
  // there and the tail supplies the rest. Since "endfortran" does not close the body, the endxbe
  // after it does not count as the end of the block and the input runs out.
  const std::string library = block({{18, "C:"}, {19, "prototypes:"}},
                                    "variables:\nsource:\n  x = 1;\nendfortran\nendxbe\n");
  EXPECT_TRUE(halts_with(construct_library<xbes_class>(library, T, 1),
                         "xbes_class: endC not found. Halting...\n"));
}

// The smallest valid block: each keyword line is present, in order, even if its list is empty. It
// has 17 lines, on which the line numbers in the limit tests depend.
std::string minimal_block(int i, const std::string& outputs = "y") {
  return "xbe name=t" + std::to_string(i) +
         " evaluate=yes\nJacobian: constant\ninput_vars:\noutput_vars: " + outputs +
         "\ncct_nodes:\nbe_v:\niparms:\nsparms:\nrparms:\nigparms:\naux_vars:\ngvars:\n"
         "n_functions 0\nn_matrix_ddt 0\nn_matrix_alg 0\nC: compiled\nendxbe\n";
}

TEST(XbesLimits, TemplatesUpTo199) {
  std::string lib;
  // Numbering from 0 makes the names t0 to t198, so the block added later as t199 is the 200th.
  for (int i = 0; i < 199; i++) lib += minimal_block(i);
  {
    // The inner scope removes this run folder and the loaded library before the failing library is
    // constructed below.
    run_folder rf;
    rf.write(".tvlaux/xbes.aux", lib);
    auto x = load<xbes_class>();
    EXPECT_EQ(x->n, 199);
    // Entry 199 is the closing one, one past the last template; it is 0 because these blocks have
    // no h functions.
    EXPECT_EQ(x->fhvar_base[199], 0);
    EXPECT_EQ(x->n_ttlvr, 199);
  }
  // The 200th template is refused: the report sets 201 against 200, in line with arrays that need
  // n + 1 entries, so 199 is the largest n. The place is the first line of the added block, 199 *
  // 17 + 1 = 3384.
  EXPECT_TRUE(
      halts_with(construct(lib + minimal_block(199)),
                 capacity_report(201, 200, "xbes_class: n is too large! Debug 2.") +
                     library_place(lines_in(lib) + 1, ".tvlaux/xbes.aux",
                                   capacity_what("xbe t199", "xbe", 200, "templates", 199))));
}

TEST(XbesLimits, VariableTotalAndNameStore) {
  // 500 variables in all are accepted, 501 halt.
  std::string outs;
  for (int i = 0; i < 499; i++) outs += " o" + std::to_string(i);
  {
    run_folder rf;
    // 499 outputs here and the single y of the second block make exactly 500.
    rf.write(".tvlaux/xbes.aux", minimal_block(0, outs) + minimal_block(1));
    auto x = load<xbes_class>();
    EXPECT_EQ(x->n_ttlvr, 500);
  }
  EXPECT_TRUE(halts_with(construct(minimal_block(0, outs + " extra") + minimal_block(1)),
                         capacity_report(501, 500, "xbes_class: n_ttlvr is too large!") +
                             library_place(21, ".tvlaux/xbes.aux",
                                           capacity_what("xbe t1", "output_vars:", 501,
                                                         "names in the library", 500))));

  // Ten names of 62 characters and 60 of 63 pass the old 4000-character
  // template-name store (the 64th name went past it): the names grow.
  std::string lib;
  const std::string pad(60, 'x');
  for (int i = 0; i < 70; i++) {
    std::string b = minimal_block(i);
    // Offset 5 is the position just after "name=", and a length of 0 makes this an insertion, so
    // the name becomes the padding followed by t and the number.
    b.replace(b.find("name=t") + 5, 0, pad);
    lib += b;
  }
  const std::unique_ptr<xbes_class> x = load_checked<xbes_class>(lib);
  ASSERT_TRUE(x != nullptr);
  // t0 to t9 have 60 + 2 characters and t10 to t69 have 60 + 3, which gives 620 + 3780 = 4400.
  EXPECT_EQ(x->n_xbe_names_chr, 10 * 62 + 60 * 63);
  // The last name runs from its offset, 620 + 59 * 63 = 4337, to the end of the store. Reading it
  // back shows that the text survived the growth, not just the count.
  EXPECT_EQ(std::string(x->xbe_names + x->xbe_names_offs[69], x->xbe_names + x->n_xbe_names_chr),
            pad + "t69");
}

TEST(XbesLimits, NodeAndBranchVoltageNamesGrow) {
  // One template between two small ones with 120 circuit nodes (its first
  // inputs) and 120 branch voltages, each name of 90 characters: 10,800
  // characters past the old 10,000 of the variable, circuit node and
  // branch-voltage stores. A continuation line every 40 names.
  std::vector<std::string> nodes, bevs;
  std::string node_line, bev_line;
  for (int k = 0; k < 120; k++) {
    // The padding shrinks as the number gets longer, so the length stays 90: n7 gets 88 x and n119
    // gets 86. The number in front keeps the names distinct.
    nodes.push_back("n" + std::to_string(k) + std::string(90 - 1 - std::to_string(k).size(), 'x'));
    bevs.push_back("v" + std::to_string(k) + std::string(90 - 1 - std::to_string(k).size(), 'x'));
    // Breaks the line at k = 40 and k = 80, giving three lines of 40 names; "+" marks a
    // continuation.
    const std::string sep = k > 0 && k % 40 == 0 ? "\n+ " : " ";
    node_line += sep + nodes[k];
    // Each entry is a name and its node expression, such as v1 with n1-n0. The first has a single
    // node, which covers the form without a minus node.
    bev_line += sep + bevs[k] + " " + nodes[k] + (k > 0 ? "-" + nodes[k - 1] : "");
  }
  std::string wide = minimal_block(1);
  // The lengths 11, 10 and 5 are those of the keywords themselves, which are put back with their
  // lists. Inputs and circuit nodes get the same text because the nodes must be the first inputs
  // in the same order.
  wide.replace(wide.find("input_vars:"), 11, "input_vars:" + node_line);
  wide.replace(wide.find("cct_nodes:"), 10, "cct_nodes:" + node_line);
  wide.replace(wide.find("be_v:"), 5, "be_v:" + bev_line);
  const std::unique_ptr<xbes_class> x =
      load_checked<xbes_class>(minimal_block(0, "a b") + wide + minimal_block(2, "c"));
  // The pointer can be null if loading failed, so the test has to stop before it is used.
  ASSERT_TRUE(x != nullptr);

  std::vector<std::string> inputs_then_output = nodes;
  inputs_then_output.push_back("y");
  // The small templates on either side show that growth for the wide one neither damages the names
  // stored before it nor misplaces those stored after it.
  EXPECT_EQ(word_row(x->vr_names, x->vr_names_start, x->vr_names_offs, 0, 2),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(word_row(x->vr_names, x->vr_names_start, x->vr_names_offs, 1, 121), inputs_then_output);
  EXPECT_EQ(word_row(x->vr_names, x->vr_names_start, x->vr_names_offs, 2, 1),
            (std::vector<std::string>{"c"}));
  // In order of the templates: a and b, then 120 names of 90 characters, then y, then c.
  EXPECT_EQ(x->n_ttlvrchr, 2 + 10800 + 1 + 1);
  EXPECT_EQ(word_row(x->cctnd_names, x->cctnd_names_start, x->cctnd_names_offs, 1, 120), nodes);
  // The small templates have no circuit nodes, so the library total equals that of the wide one.
  EXPECT_EQ(x->n_ttlcctndchr, 10800);
  EXPECT_EQ(word_row(x->bev_names, x->bev_names_start, x->bev_names_offs, 1, 120), bevs);
  EXPECT_EQ(x->n_ttlbevchr, 10800);
  // Branch voltage k runs from circuit node k to node k - 1 (the first to
  // ground).
  for (int k : {0, 1, 119}) {
    EXPECT_EQ(x->bev_plus[x->bev_base[1] + k], k);
    // For k = 0 the formula gives -1, which is also the mark for a missing minus node, so the
    // first entry needs no separate check.
    EXPECT_EQ(x->bev_minus[x->bev_base[1] + k], k - 1);
  }
}

}  // namespace

}  // namespace xbes_test_file
