// The AC parts of ece entries: the flattened AC instance tables of a nested
// fixture library (tests/celib/fixtures/eels_ac_nested.aux over the templates
// of ebes_basic.aux and ebac_basic.aux), the AC outvar bindings, the links of
// AC instances to DC instances, and the AC flattening's failure reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case_names.h"
#include "eels_test_util.h"
#include "enum1.h"
#include "fatal.h"
#include "run_folder.h"
#include "reports.h"

using namespace eels_test;

namespace eels_ac_test_file {

namespace {

class EelsAcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rf.write(".tvlaux/ebes.aux", ebes_fixture());
    rf.write(".tvlaux/ebac.aux", ebac_fixture());
    rf.write(".tvlaux/eels.aux", eels_fixture("eels_ac_nested.aux"));
    l = load(true);
    e = l.eels.get();
  }
  int tmpl(int i, int j) const { return e->i_ebac[e->i_ebac_start[i] + j]; }
  int link(int i, int j) const { return e->beac_acprm_be[e->i_ebac_start[i] + j]; }
  std::vector<int> nodes(int i, int j) const {
    return {get3(e->beac_nd, e->beac_nd_start, e->beac_nd_offs, i, j, 0),
            get3(e->beac_nd, e->beac_nd_start, e->beac_nd_offs, i, j, 1)};
  }
  // {flag, value} of item k of AC instance j of entry i.
  std::vector<int> in(int i, int j, int k) const {
    return {get3(e->beac_in_flag, e->beac_in_start, e->beac_in_offs, i, j, k),
            get3(e->beac_in, e->beac_in_start, e->beac_in_offs, i, j, k)};
  }
  std::vector<int> ib(int i, int j, int k) const {
    return {get3(e->beac_ib_flag, e->beac_ib_start, e->beac_ib_offs, i, j, k),
            get3(e->beac_ib, e->beac_ib_start, e->beac_ib_offs, i, j, k)};
  }
  int vr(int i, int j, int k) const {
    return get3(e->beac_vr, e->beac_vr_start, e->beac_vr_offs, i, j, k);
  }
  std::vector<int> iprm(int i, int j, int k) const {
    return {get3(e->beac_iprm_flag, e->beac_iprm_start, e->beac_iprm_offs, i, j, k),
            get3(e->beac_iprm, e->beac_iprm_start, e->beac_iprm_offs, i, j, k)};
  }
  int rflag(int i, int j, int k) const {
    return get3(e->beac_rprm_flag, e->beac_rprm_start, e->beac_rprm_offs, i, j, k);
  }
  double rval(int i, int j, int k) const {
    return get3d(e->beac_rprm, e->beac_rprm_start, e->beac_rprm_offs, i, j, k);
  }
  std::string sval(int i, int j, int k) const {
    return e->beac_sprm[e->beac_sprm_start[i] + e->beac_sprm_offs[i][j] + k];
  }
  std::vector<int> ovac(int i, int k) const {
    return {e->ovac_flag[e->ovac_start[i] + k], e->ovac[e->ovac_start[i] + k]};
  }

  run_folder rf;
  libs l;
  eels_class* e = nullptr;
};

// AC templates of ebac_basic.aux.
const int R_AC = 0, VS_AC = 1;

TEST_F(EelsAcFixture, TemplateInstancesLinksAndOutvars) {
  ASSERT_EQ(e->n, 5);
  // rc_a: R1 a-m (follows rv), R2 m-b (500); acparm_map 2 1 links R2 to DC instance 0.
  EXPECT_EQ(e->n_beac[0], 2);
  EXPECT_EQ(e->n_acline[0], 2);
  EXPECT_EQ(tmpl(0, 0), R_AC);
  EXPECT_EQ(nodes(0, 0), (std::vector<int>{0, 2}));
  EXPECT_EQ(nodes(0, 1), (std::vector<int>{2, 1}));
  EXPECT_EQ(rflag(0, 0, 0), 0);
  EXPECT_EQ(rflag(0, 1, 0), -1);
  EXPECT_DOUBLE_EQ(rval(0, 1, 0), 500.0);
  EXPECT_EQ(link(0, 0), -1);
  EXPECT_EQ(link(0, 1), 0);
  EXPECT_EQ(ovac(0, 0), (std::vector<int>{IGL_NV_AC, 2}));     // nodev_of_m
  EXPECT_EQ(ovac(0, 1), (std::vector<int>{IGL_NDCUR_AC, 1}));  // cur(n)_of_R1
  EXPECT_EQ(e->beac_naux[0], 0);
  EXPECT_EQ(e->beac_nnd[0], 4);

  // src_a: V1 waits for R9 (AC instance 1); its literal ac_parm_be 1 links it
  // to DC instance 1; its nx is the AC independent node 0.
  EXPECT_EQ(tmpl(1, 0), VS_AC);
  EXPECT_EQ(in(1, 0, 0), (std::vector<int>{0, 0}));
  EXPECT_EQ(ib(1, 0, 0), (std::vector<int>{-1, 1}));
  EXPECT_EQ(vr(1, 0, 0), 0);
  EXPECT_EQ(iprm(1, 0, 0), (std::vector<int>{-1, 1}));
  EXPECT_EQ(sval(1, 0, 0), "s.dat");
  EXPECT_EQ(rflag(1, 0, 0), 0);  // vac follows va
  EXPECT_EQ(rflag(1, 0, 1), 1);  // phase follows ph
  EXPECT_EQ(link(1, 0), 1);
  EXPECT_EQ(link(1, 1), -1);
  EXPECT_EQ(ovac(1, 0), (std::vector<int>{IGL_EAUX_AC, 0}));
  EXPECT_EQ(e->beac_naux[1], 1);
  EXPECT_EQ(e->beac_nnd[1], 4);
}

TEST_F(EelsAcFixture, NestedCopiesAreRenumbered) {
  // top_a: x y, aux k (2); its DC copy of rc_a took node 3 for rc_a's m,
  // the AC copy takes node 4 after it.
  const int i = 2;
  ASSERT_EQ(e->n_beac[i], 5);  // VT, X1: R1 R2, S1: V1 R9
  EXPECT_EQ(e->ttlnd_old[i], 5);
  const int expect_tmpl[] = {VS_AC, R_AC, R_AC, VS_AC, R_AC};
  for (int j = 0; j < 5; j++) EXPECT_EQ(tmpl(i, j), expect_tmpl[j]) << j;
  // VT: its ac_parm_be follows the entry's iparm ia, so no link; nx is a
  // main node, bx the AC independent branch 0.
  EXPECT_EQ(nodes(i, 0), (std::vector<int>{0, 1}));
  EXPECT_EQ(in(i, 0, 0), (std::vector<int>{-1, 0}));
  EXPECT_EQ(ib(i, 0, 0), (std::vector<int>{0, -1}));
  EXPECT_EQ(iprm(i, 0, 0)[0], 0);
  EXPECT_EQ(link(i, 0), -1);
  EXPECT_DOUBLE_EQ(rval(i, 0, 0), 2.5);
  EXPECT_EQ(rflag(i, 0, 1), 1);
  // X1 (rc_a): a->k, b->y, m->4; R1's r follows rv, given as r0.
  EXPECT_EQ(nodes(i, 1), (std::vector<int>{2, 4}));
  EXPECT_EQ(nodes(i, 2), (std::vector<int>{4, 1}));
  EXPECT_EQ(rflag(i, 1, 0), 0);
  EXPECT_EQ(rflag(i, 2, 0), -1);
  EXPECT_DOUBLE_EQ(rval(i, 2, 0), 500.0);
  // Copies start unlinked; acparm_map 2 1 then links the copy of R1.
  EXPECT_EQ(link(i, 1), 0);
  EXPECT_EQ(link(i, 2), -1);
  EXPECT_EQ(link(i, 3), -1);
  // S1 (src_a): xa->q1, its branch moved past the 3 earlier AC instances,
  // cv->w, vac follows va given as g0, phase (ph not given) the default 10.
  EXPECT_EQ(nodes(i, 3), (std::vector<int>{0, 1}));
  EXPECT_EQ(in(i, 3, 0), (std::vector<int>{0, 0}));
  EXPECT_EQ(ib(i, 3, 0), (std::vector<int>{-1, 4}));
  EXPECT_EQ(vr(i, 3, 0), 0);
  EXPECT_EQ(rflag(i, 3, 0), 2);
  EXPECT_EQ(rflag(i, 3, 1), -1);
  EXPECT_DOUBLE_EQ(rval(i, 3, 1), 10.0);
  EXPECT_EQ(iprm(i, 3, 0), (std::vector<int>{-1, 1}));
  EXPECT_EQ(sval(i, 3, 0), "s.dat");
  // AC outvars through the callees: vm (node m -> 4); ir at X1's node
  // offset 2 + 1; iv at S1's aux offset 1 (VT's i) + 0; cur(p) of VT.
  EXPECT_EQ(ovac(i, 0), (std::vector<int>{IGL_NV_AC, 4}));
  EXPECT_EQ(ovac(i, 1), (std::vector<int>{IGL_NDCUR_AC, 3}));
  EXPECT_EQ(ovac(i, 2), (std::vector<int>{IGL_EAUX_AC, 1}));
  EXPECT_EQ(ovac(i, 3), (std::vector<int>{IGL_NDCUR_AC, 0}));
  EXPECT_EQ(e->beac_naux[i], 2);
  EXPECT_EQ(e->beac_nnd[i], 10);
}

TEST_F(EelsAcFixture, TwoLevelsOfNesting) {
  // two_a: u v; top_a's three internal nodes (k, its DC m, its AC m) get
  // 2-4 (DC T1), 5-7 (DC T2), 8-10 (AC T1), 11-13 (AC T2).
  const int i = 3;
  ASSERT_EQ(e->n_beac[i], 10);
  EXPECT_EQ(e->ttlnd_old[i], 14);
  EXPECT_EQ(nodes(i, 0), (std::vector<int>{0, 1}));   // T1 VT: x->u, y->v
  EXPECT_EQ(nodes(i, 1), (std::vector<int>{8, 10}));  // T1 R1: k, AC m
  EXPECT_EQ(nodes(i, 2), (std::vector<int>{10, 1}));
  EXPECT_EQ(nodes(i, 5), (std::vector<int>{1, 0}));  // T2 VT: x->v, y->u
  EXPECT_EQ(nodes(i, 6), (std::vector<int>{11, 13}));
  // VT's bx (top_a's bb) -> bb2; its ac_parm_be follows ia, not given: 3.
  EXPECT_EQ(ib(i, 0, 0), (std::vector<int>{0, -1}));
  EXPECT_EQ(iprm(i, 0, 0), (std::vector<int>{-1, 3}));
  // VT's phase follows c0, not given: its default 2n.
  EXPECT_EQ(rflag(i, 0, 1), -1);
  EXPECT_DOUBLE_EQ(rval(i, 0, 1), 2e-9);
  // R1's r follows r0: given as z in T1, top_a's default 7k in T2.
  EXPECT_EQ(rflag(i, 1, 0), 0);
  EXPECT_EQ(rflag(i, 6, 0), -1);
  EXPECT_DOUBLE_EQ(rval(i, 6, 0), 7000.0);
  // V1's branch (R9) moved by 0 and by 5; vac follows g0: default 5 in T1,
  // 1.5 in T2; nx follows q1 -> the entry's AC independent node q.
  EXPECT_EQ(ib(i, 3, 0), (std::vector<int>{-1, 4}));
  EXPECT_EQ(ib(i, 8, 0), (std::vector<int>{-1, 9}));
  EXPECT_DOUBLE_EQ(rval(i, 3, 0), 5.0);
  EXPECT_DOUBLE_EQ(rval(i, 8, 0), 1.5);
  EXPECT_EQ(in(i, 8, 0), (std::vector<int>{0, 0}));
  for (int j = 0; j < 10; j++) EXPECT_EQ(link(i, j), -1) << j;
  EXPECT_EQ(e->beac_naux[i], 4);
  EXPECT_EQ(e->beac_nnd[i], 20);
  EXPECT_EQ(e->n_beac_ttl, 2 + 2 + 5 + 10 + 1);
}

TEST_F(EelsAcFixture, DerivedParameterFollowedInTheAcPart) {
  EXPECT_EQ(rflag(4, 0, 0), 1);  // r follows d1, the entry's real parameter 1
}

// ------------------------------------------------------------ failures

struct ac_failure {
  const char* what;
  std::function<std::string()> library;  // text of .tvlaux/eels.aux
  std::string report;                    // the whole standard output
};

std::string with_ac(const std::string& body, const std::string& outvar_ac = "outvar_ac:",
                    const std::function<void(entry_text&)>& more = nullptr) {
  entry_text t;
  t.ac = "begin_ac\n" + outvar_ac + "\nind_nodes_ac:\nind_branches_ac:\n" + body + "\nend_ac";
  if (more) more(t);
  return t.text();
}

// An AC-capable callee "sub" (main nodes x y, r_ac R1 whose r follows rs)
// and a caller e1 whose AC body is body.
std::string with_ac_callee(const std::string& body, const std::string& sub_flags,
                           const std::string& caller_flags,
                           const std::string& sub_derived = "rparms_derived:",
                           const std::string& caller_outvar_ac = "outvar_ac:") {
  entry_text sub;
  sub.name = "sub";
  sub.header_flags = sub_flags;
  sub.mainnodes = "mainnodes: x y";
  sub.rparms = "rparms: rs 5";
  sub.rparms_derived = sub_derived;
  sub.body = "ebe type=c_test name=C1 p=x n=y";
  sub.ac =
      "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nebe_ac type=r_ac name=R1 p=x n=y "
      "r=rs\nend_ac";
  entry_text t;
  t.header_flags = caller_flags;
  t.ac =
      "begin_ac\n" + caller_outvar_ac + "\nind_nodes_ac:\nind_branches_ac:\n" + body + "\nend_ac";
  return sub.text() + t.text();
}

const std::string yes = " allow_ac yes";

class EelsAcFailures : public ::testing::TestWithParam<ac_failure> {};

TEST_P(EelsAcFailures, ExactReportAndStatus1) {
  const ac_failure& c = GetParam();
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/ebac.aux", ebac_fixture());
  rf.write(".tvlaux/eels.aux", c.library());
  const fatal_result r = run_fatal([] { load(true); });
  EXPECT_EQ(r.exit_status, 1) << c.what;
  EXPECT_EQ(r.output, c.report) << c.what;
}

const ac_failure ac_cases[] = {
    {"callee without allow_ac", [] { return with_ac_callee("callece sub x a y b", "", yes); },
     "eels_eels_ac: AC not allowed by one of the eelements.\n   element type is sub\n"
     "   Halting...\n"},
    {"caller without allow_ac",
     [] { return with_ac_callee("callece sub x a y b", yes, " allow_ac no"); },
     "eels_eels_ac: AC not allowed by one of the eelements.\n   element type is e1\n"
     "   Halting...\n"},
    {"callee with derived parameters",
     [] {
       return with_ac_callee("callece sub x a y b", yes, yes, "rparms_derived: d $((rs)*(2))");
     },
     "eels_eels_ac: eels2 cannot have derived rparms.\n  eels2_name=sub\n  Halting...\n"},
    {"word not used on an AC callece",
     [] { return with_ac_callee("callece sub x a y b zz 1", yes, yes); },
     "eels_eels_ac: some word has not been ticked.\n   word: zz\n   Calling ece is e1\n"
     "   Halting...\n"},
    {"AC callece of an outvar the callee lacks",
     [] {
       return with_ac_callee("callece sub name S x a y b", yes, yes,
                             "rparms_derived:", "outvar_ac: o zz_of_S");
     },
     lookup_report("zz", "eels_eels_ac: outvar name not found.")},
    {"AC outvar naming a parameter",
     [] { return with_ac("ebe_ac type=r_ac name=R1 p=a n=b", "outvar_ac: o r_of_R1"); },
     lookup_report("r", "eels_ebe_ac: expect auxvar name here.")},
    {"AC outvar cur of no node",
     [] { return with_ac("ebe_ac type=r_ac name=R1 p=a n=b", "outvar_ac: o cur(q)_of_R1"); },
     lookup_report("q", "eels_ebe_ac: node in cur(node) not found.")},
    {"AC outvar never bound",
     [] { return with_ac("ebe_ac type=r_ac name=R1 p=a n=b", "outvar_ac: o i_of_R7"); },
     "eels_class: some outvar (ac) is not assigned?\n  Check ece library. Halting..\n"},
    {"ebe_ac without type", [] { return with_ac("ebe_ac p=a n=b"); },
     not_found_report("type", "eels_ebe_ac: type not found. Halting..")},
    {"ebe_ac of an unknown template", [] { return with_ac("ebe_ac type=zz p=a n=b"); },
     not_found_report("zz", "eels_ebe_ac: ebac_name not found")},
    {"ebe_ac model of another type",
     [] { return with_ac("ebemodel w m1 w vs_ac vac 2\nebe_ac type=r_ac p=a n=b model=m1"); },
     "eels_ebe_ac: model_type does not match ebe_ac type.\n  model_type=vs_ac\n"
     "  ebe_ac type=r_ac\n  Halting...\n"},
    {"word not used on an ebe_ac", [] { return with_ac("ebe_ac type=r_ac p=a n=b zz 1"); },
     "eels_ebe_ac: some word has not been ticked.\n   word: zz\n   Halting...\n"},
    {"ebe_ac node of no entry node", [] { return with_ac("ebe_ac type=r_ac p=a n=q"); },
     not_found_report("q", "eels_ebe_ac: aux node not found.")},
    {"ac_parm_be naming no DC instance",
     [] {
       return with_ac("ebe_ac type=vs_ac p=a n=b nx=a bx=b2 ctl=v ac_parm_be=1",
                      "outvar_ac:", [](entry_text& t) {
                        t.main_var = "main_var: v";
                        t.ac =
                            "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac: b2\n"
                            "ebe_ac type=vs_ac p=a n=b nx=a bx=b2 ctl=v ac_parm_be=1\nend_ac";
                      });
     },
     "eels_ebe_ac: ac_parm_be is out of range. Halting...\n"
     "   ac_parm_be=1 (DC instances: 1)\n   eels name is e1\n"},
    {"AC branch reference never resolved",
     [] {
       return with_ac("", "outvar_ac:", [](entry_text& t) {
         t.main_var = "main_var: v";
         t.ac =
             "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\n"
             "ebe_ac type=vs_ac p=a n=b nx=a bx=R9 ctl=v\nend_ac";
       });
     },
     "eels_class: branch reference not resolved (ac).\n   instance name is R9\n"
     "   eels name is e1\n   Halting...\n"},
};

INSTANTIATE_TEST_SUITE_P(Ac, EelsAcFailures, ::testing::ValuesIn(ac_cases), name_from_what());

}  // namespace

}  // namespace eels_ac_test_file
