// The electrical expansion on fixture circuits: node numbering by first
// appearance with private internal nodes, the flat arrays and their
// offsets, parameter sources, output-variable bindings, ground dummies,
// independent nodes and branches, and the reports of the expansion.
#include "ebeu_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder_test_util.h"
#include "enum1.h"
#include "fatal.h"

namespace ebeu_class_test_file {

namespace {

using namespace builder_test;

// The expansion of the records of the circuit in the working directory.
struct expanded {
  electrical_run run;
  ebeu_class ebeu;
  std::vector<int> eelu_to_ebeu;
  std::vector<int> eelu_last_ebeu;

  explicit expanded(std::vector<std::string> nodes) : run(std::move(nodes)) {}
  void expand() {
    eelu_to_ebeu.assign(static_cast<size_t>(run.nd.n()), 7);
    eelu_last_ebeu.assign(static_cast<size_t>(run.eelu.n), -1);
    ebeu.set_values_1(run.nd.n(), run.nd.n(), run.libs.ebes.get(), run.libs.eels.get(), &run.eelu,
                      eelu_to_ebeu.data(), eelu_last_ebeu.data(), &run.ov);
  }
  std::vector<int> ov_of(int v) const {
    return {run.ov.flag[static_cast<size_t>(v)], run.ov.ov[static_cast<size_t>(v)]};
  }
};

fatal_result expand_fails(const std::string& block, std::vector<std::string> nodes) {
  run_folder rf;
  write_circuit(rf, block);
  return run_fatal([&] {
    expanded x(nodes);
    x.expand();
  });
}

// Two instances of an entry of two elements around an internal node:
// X1 (p=a, n=b), X2 (p=b, n=c).
TEST(EbeuClass, HandWorkedSeriesEntries) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=div name=X1 p=a n=b ca=2n\n"
                "eelement type=div name=X2 p=b n=c\n"
                "outvar: v1 vm_of_X1 v2 vm_of_X2 c2 cr_of_X2 i2 ir_of_X2\n");
  expanded x({"a", "b", "c", "z"});
  x.expand();
  const ebeu_class& b = x.ebeu;
  ASSERT_EQ(b.n, 4);
  EXPECT_EQ(b.n_nd, 5);
  EXPECT_EQ(b.nd1d, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4}));
  EXPECT_EQ(b.ip_nd1d, (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(b.ebeu_to_eelu, (std::vector<int>{0, -1, 1, -1, 2}));
  EXPECT_EQ(x.run.eelu.ip_ebeu, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(x.eelu_last_ebeu, (std::vector<int>{1, 3}));
  EXPECT_EQ(x.eelu_to_ebeu, (std::vector<int>{0, 2, 4, -1}));  // z: no element touches it
  EXPECT_EQ(b.i_eelu, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(b.i_ebes, (std::vector<int>{0, 0, 0, 0}));

  // R1 follows the instance's ca (given for X1, default for X2); R2 is fixed.
  const std::vector<double> c = {2e-9, 3e-9, 1e-9, 3e-9};
  ASSERT_EQ(b.rprm1d.size(), c.size());
  for (size_t k = 0; k < c.size(); ++k) EXPECT_DOUBLE_EQ(b.rprm1d[k], c[k]) << k;
  EXPECT_EQ(b.map_rprm.to_vectors(), (std::vector<std::vector<int>>{{0}, {-1}, {0}, {-1}}));
  EXPECT_EQ(b.ip_rprm1d, (std::vector<int>{0, 1, 2, 3, 4}));
  // c_test has one local variable and four functions, nothing else.
  EXPECT_EQ(b.n_ttllocv, 4);
  EXPECT_EQ(b.ip_locv1d, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(b.ip_aux1d, (std::vector<int>(5, 0)));
  x.ebeu.func_jac_1(x.run.libs.ebes.get());
  ASSERT_EQ(b.var_index.size(), 16u);    // four functions per instance
  EXPECT_EQ(b.var_index[2].size(), 2u);  // f_q of the first: v(p), v(n)

  // Node voltages of m follow each instance's own internal node; c_of_R2
  // and cur(n)_of_R2 count across X1's parameters and terminals.
  EXPECT_EQ(x.ov_of(0), (std::vector<int>{IGL_NV, 1}));
  EXPECT_EQ(x.ov_of(1), (std::vector<int>{IGL_NV, 3}));
  EXPECT_EQ(x.ov_of(2), (std::vector<int>{IGL_RPARMEBE, 3}));
  EXPECT_EQ(x.ov_of(3), (std::vector<int>{IGL_NDCUR, 7}));

  EXPECT_EQ(b.kcl_index, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(b.n_kcl, 8);
  EXPECT_EQ(b.n_gnd, 0);
  EXPECT_EQ(b.ebeu_old_to_new, (std::vector<int>(5, -1)));
  EXPECT_EQ(b.val_nd.size(), 5u);
  EXPECT_EQ(b.cur_nd.size(), 8u);
}

TEST(EbeuClass, EmptyEntryAndGroundDummy) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=cap name=C1 p=a n=b\n"
                "eelement type=none name=N1\n"
                "eelement type=gnd name=G1 c=b\n"
                "eelement type=cap name=C2 p=b n=a\n");
  expanded x({"a", "b"});
  x.expand();
  const ebeu_class& b = x.ebeu;
  ASSERT_EQ(b.n, 3);
  EXPECT_EQ(x.run.eelu.ip_ebeu, (std::vector<int>{0, 1, 1, 2, 3}));
  EXPECT_EQ(x.eelu_last_ebeu, (std::vector<int>{0, -1, 1, 2}));
  EXPECT_EQ(b.nd1d, (std::vector<int>{0, 1, 1, 1, 0}));
  EXPECT_EQ(b.flag_gnd, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(b.n_gnd, 1);
  EXPECT_EQ(b.gnd_list, (std::vector<int>{1, -1, -1}));
  EXPECT_EQ(b.flag_gnd_nd, (std::vector<int>{0, 1}));
  EXPECT_EQ(b.kcl_index, (std::vector<int>{0, 1, -1, 2, 3}));
  EXPECT_EQ(b.n_kcl, 4);
}

TEST(EbeuClass, OnlyGroundDummiesEnterNoNodeEquation) {
  run_folder rf;
  write_circuit(rf, "eelement type=gnd name=G1 c=a\neelement type=gnd name=G2 c=a\n");
  expanded x({"a"});
  x.expand();
  EXPECT_EQ(x.ebeu.n_kcl, 0);
  EXPECT_EQ(x.ebeu.kcl_index, (std::vector<int>{-1, -1}));
  EXPECT_EQ(x.ebeu.n_nd, 1);
  EXPECT_EQ(x.ebeu.n_gnd, 2);
}

TEST(EbeuClass, NoEelementsGiveAnEmptyRecord) {
  run_folder rf;
  write_circuit(rf, "");
  expanded x({});
  x.expand();
  EXPECT_EQ(x.ebeu.n, 0);
  EXPECT_EQ(x.ebeu.n_nd, 0);
  EXPECT_EQ(x.ebeu.ip_nd1d, std::vector<int>{0});
  EXPECT_EQ(x.run.eelu.ip_ebeu, std::vector<int>{0});
}

// Source entries: auxiliary, parameter outputs offset by the running totals,
// independent nodes and branches of the statement, and the statement's
// digital, main and x variables.
TEST(EbeuClass, SourcesBindByRunningTotalsAndTakeStatementItems) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=cap name=C1 p=a n=b\n"
                "eelement type=vs name=V0 p=a n=b jn=b jb=C1 dd=d1 cv=c1 xx=x1\n"
                "eelement type=vs name=V1 p=b n=a jn=a jb=V0 dd=d2 cv=c2 xx=x2 mode=4 "
                "fname=q.txt\n"
                "outvar: i1 iv_of_V1 m1 md_of_V1 r1 vv_of_V1 u1 v_of_V1\n");
  expanded x({"a", "b"});
  x.expand();
  const ebeu_class& b = x.ebeu;
  ASSERT_EQ(b.n, 3);
  EXPECT_EQ(b.ip_aux1d, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(x.ov_of(0), (std::vector<int>{IGL_EAUX, 1}));
  EXPECT_EQ(x.ov_of(1), (std::vector<int>{IGL_IPARMEBE, 3}));
  EXPECT_EQ(x.ov_of(2), (std::vector<int>{IGL_RPARMEBE, 3}));
  // v is a parameter of the statement, not an output of the entry: the
  // statement's binding stands.
  EXPECT_EQ(x.ov_of(3), (std::vector<int>{IGL_RPARME, 0}));

  EXPECT_EQ(b.in1d, (std::vector<int>{1, 0}));
  EXPECT_EQ(b.ib1d, (std::vector<int>{0, 1}));
  EXPECT_EQ(b.ip_in1d, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(b.n_ttlin, 2);
  EXPECT_EQ(b.n_ttlib, 2);
  EXPECT_EQ(b.dgtl1d, (std::vector<int>{0, 1}));
  EXPECT_EQ(b.vr1d, (std::vector<int>{0, 1}));
  EXPECT_EQ(b.xvr1d, (std::vector<int>{0, 1}));
  EXPECT_EQ(b.iprm1d, (std::vector<int>{1, -3, 4, -3}));
  EXPECT_EQ(b.map_iprm[2].to_vector(), (std::vector<int>{0, -1}));
  EXPECT_STREQ(b.sprm1d[0], "a.txt");
  EXPECT_STREQ(b.sprm1d[1], "q.txt");
  EXPECT_EQ(b.map_sprm[2].to_vector(), std::vector<int>{0});
  EXPECT_EQ(b.rprm[2].to_vector(), (std::vector<double>{5.0, 1000.0}));
  EXPECT_EQ(b.map_rprm[2].to_vector(), (std::vector<int>{0, -1}));
  EXPECT_EQ(b.sv1d, (std::vector<double>{1e-3, 1e-3}));
  EXPECT_EQ(b.ig1d, (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(b.auxs1d.size(), 2u);
}

TEST(EbeuClass, EntryOwnIndependentNodeAndBranch) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=cap name=C0 p=a n=b\n"
                "eelement type=vl name=L1 p=b n=a dd=d1 cv=c1 xx=x1\n");
  expanded x({"a", "b"});
  x.expand();
  ASSERT_EQ(x.ebeu.n, 3);
  EXPECT_EQ(x.ebeu.in1d, std::vector<int>{1});  // the entry's p, here b
  EXPECT_EQ(x.ebeu.ib1d, std::vector<int>{1});  // C3, the entry's first instance
}

TEST(EbeuClass, SixtyNodeVoltageOutputsOnOneInstanceAllBind) {
  std::string outvar = "outvar:";
  for (int k = 0; k < 60; ++k) outvar += " o" + std::to_string(k) + " vm_of_X1";
  run_folder rf;
  write_circuit(rf, "eelement type=div name=X1 p=a n=b\n" + outvar + "\n");
  expanded x({"a", "b"});
  x.expand();
  ASSERT_EQ(x.run.ov.n, 60);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(x.ov_of(k), (std::vector<int>{IGL_NV, 1})) << k;
}

TEST(EbeuClass, FailuresHaltWithTheirReport) {
  const std::string src = "eelement type=cap name=C1 p=a n=b\n";
  struct failure {
    const char* what;
    std::string block;
    std::string report;
  };
  const failure cases[] = {
      {"independent node no element touches",
       src + "eelement type=vs name=V0 p=a n=b jn=z jb=C1 dd=d1 cv=c1 xx=x1\n",
       "ebeu_class:set_values_1\n   An independent node not assigned?\n   Halting..\n"},
      {"branch through an entry of two elements",
       "eelement type=div name=X1 p=a n=b\n"
       "eelement type=vs name=V0 p=a n=b jn=b jb=X1 dd=d1 cv=c1 xx=x1\n",
       "ebeu_class:set_values_1\n  ind. branch must have a single ebe.\n  Halting..\n"},
      {"branch through an entry of no element",
       "eelement type=none name=N1\n"
       "eelement type=vs name=V0 p=a n=b jn=b jb=N1 dd=d1 cv=c1 xx=x1\n",
       "ebeu_class:set_values_1\n  ind. branch must have a single ebe.\n  Halting..\n"},
  };
  for (const failure& c : cases) {
    SCOPED_TRACE(c.what);
    fatal_result r = expand_fails(c.block, {"a", "b", "z"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.report);
  }
}

// A branch map of -2 only exists while an entry is read; a library left
// in that state must not be expanded.
TEST(EbeuClass, UnresolvedBranchMapHalts) {
  run_folder rf;
  write_circuit(rf, "eelement type=vl name=L1 p=b n=a dd=d1 cv=c1 xx=x1\n");
  fatal_result r = run_fatal([] {
    expanded x({"a", "b"});
    eels_class& e = *x.run.libs.eels;
    e.be_ib_flag[e.be_ib_start[3] + e.be_ib_offs[3][1]] = -2;
    x.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "ebeu_class:set_values_1\n  flag_ib0 = -2 for some ece\n  Halting..\n");
}

// String parameters go into 50-character buffers: 49 characters fit, 50 halt.
// An entry of 70 instances of a template of three strings f, g, h (210
// strings, past the 200 slots the ece library once had): every f follows
// the entry's fs, each g is its own literal, h keeps the template default.
// The element that gives fs passes it to every instance, the one that does
// not passes the entry's default.
TEST(EbeuClass, StringsOfAnEntryPastTwoHundredReachTheExpansion) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=bank name=X1 x=a y=b fs=mine.dat\n"
                "eelement type=bank name=X2 x=b y=a\n");
  rf.write(".tvlaux/ebes.aux",
           source_file("tests/templates/fixtures/ebes_basic.aux") +
               "\nebe name=ftab_test\nJacobian: constant\nnodes: p n\nind_nodes:\n"
               "ind_branches:\niparms:\nsparms: f=a.dat g=b.dat h=c.dat\nrparms: c=1u\n"
               "local_var: q\naux_var:\naux_var_startup:\ndigital_nodes:\nmain_var:\nxvar:\n"
               "stparms:\nigparms:\nno_functions=4\nf_p d_dt(q)\nf_n d_dt(q)\n"
               "f_q local_var q v(p) v(n)\nf_g v(p)\nC: compiled\nendebe\n");
  std::string body;
  for (int k = 0; k < 70; k++)
    body += "ebe type=ftab_test p=x n=y f=fs g=g" + std::to_string(k) + "\n";
  rf.write(".tvlaux/eels.aux",
           "ece xx bank\nbegin_dc\nmainnodes: x y\nauxnodes:\noutvar:\nbias:\nstparms:\n"
           "igparms:\nind_nodes:\nind_branches:\ndigital_nodes:\nmain_var:\nxvar:\niparms:\n"
           "sparms: fs bank.dat\nrparms:\nrparms_derived:\n" +
               body +
               "end_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\n"
               "end_ac\nendece\n");
  expanded x({"a", "b"});
  x.expand();
  const ebeu_class& b = x.ebeu;
  ASSERT_EQ(b.n, 140);
  for (int e = 0; e < 2; e++) {
    for (int k : {0, 66, 67, 69}) {
      const int i = 70 * e + k;
      const int s = b.ip_sprm1d[static_cast<size_t>(i)];
      ASSERT_EQ(b.ip_sprm1d[static_cast<size_t>(i) + 1] - s, 3) << i;
      EXPECT_STREQ(b.sprm1d[s], e == 0 ? "mine.dat" : "bank.dat") << i;
      EXPECT_STREQ(b.sprm1d[s + 1], ("g" + std::to_string(k)).c_str()) << i;
      EXPECT_STREQ(b.sprm1d[s + 2], "c.dat") << i;
      EXPECT_EQ(b.map_sprm[static_cast<size_t>(i)].to_vector(), (std::vector<int>{0, -1, -1})) << i;
    }
  }
}

TEST(EbeuClass, StringParameterOfFiftyCharactersHalts) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=cap name=C1 p=a n=b\n"
                "eelement type=vs name=V0 p=a n=b jn=b jb=C1 dd=d1 cv=c1 xx=x1\n");
  const std::string s49(49, 'f');
  {
    expanded x({"a", "b"});
    x.run.eelu.sprm[1].set(0, s49.c_str());
    x.expand();
    EXPECT_EQ(std::string(x.ebeu.sprm1d[0]), s49);
  }
  fatal_result r = run_fatal([] {
    expanded x({"a", "b"});
    // Two slots side by side hold a 50-character value in the first.
    string_slots wide(2);
    std::memset(wide[0], 'g', 50);
    x.run.eelu.sprm[1] = wide;
    x.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("strcpy_chk: M is too small. l=50, M=50"), std::string::npos) << r.output;
}

}  // namespace

}  // namespace ebeu_class_test_file
