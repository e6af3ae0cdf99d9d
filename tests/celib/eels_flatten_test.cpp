// The ece library read from a hand-written fixture (tests/celib/fixtures/
// eels_basic.aux over the templates of ebes_basic.aux): entry-level lists,
// header flags, derived-parameter codes, and the flattened instance tables
// of entries built of templates and of nested entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eels_test_util.h"
#include "enum1.h"
#include "run_folder.h"

using namespace eels_test;

namespace eels_flatten_test_file {

namespace {

class EelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rf.write(".tvlaux/ebes.aux", ebes_fixture());
    rf.write(".tvlaux/ebac.aux", ebac_fixture());
    rf.write(".tvlaux/eels.aux", eels_fixture("eels_basic.aux"));
    l = load(true);
    e = l.eels.get();
  }
  // Item k of DC instance j of entry i, for each of the int tables.
  int nd(int i, int j, int k) const {
    return get3(e->be_nd, e->be_nd_start, e->be_nd_offs, i, j, k);
  }
  std::vector<int> nodes(int i, int j) const { return {nd(i, j, 0), nd(i, j, 1)}; }
  int rflag(int i, int j, int k) const {
    return get3(e->be_rprm_flag, e->be_rprm_start, e->be_rprm_offs, i, j, k);
  }
  double rval(int i, int j, int k) const {
    return get3d(e->be_rprm, e->be_rprm_start, e->be_rprm_offs, i, j, k);
  }
  int iflag(int i, int j, int k) const {
    return get3(e->be_iprm_flag, e->be_iprm_start, e->be_iprm_offs, i, j, k);
  }
  int ival(int i, int j, int k) const {
    return get3(e->be_iprm, e->be_iprm_start, e->be_iprm_offs, i, j, k);
  }
  std::vector<int> ov(int i, int k) const {
    return {e->ov_flag[e->ov_start[i] + k], e->ov[e->ov_start[i] + k]};
  }
  std::vector<int> bias(int i, int k) const {
    return {e->bias_flag[e->bias_start[i] + k], e->bias[e->bias_start[i] + k]};
  }
  int tmpl(int i, int j) const { return e->i_ebes[e->i_ebes_start[i] + j]; }

  run_folder rf;
  libs l;
  eels_class* e = nullptr;
};

TEST_F(EelsFixture, EntryNamesFlagsAndLists) {
  ASSERT_EQ(e->n, 7);
  EXPECT_EQ(std::string(e->eels_name, e->n_eels_namechr), "cap_asrc_bdiv_atop_btop_cvs_inuse_in");
  EXPECT_EQ(e->allow_ac[0], 0);  // "allow_ac no"
  EXPECT_EQ(e->compute_acp[0], 1);
  EXPECT_EQ(e->compute_rparms[0], 0);
  EXPECT_EQ(e->compute_rparms[1], 1);
  EXPECT_EQ(e->any_compute_rparms, 1);

  // src_b: one of each list, defaults in the flat value lists.
  EXPECT_EQ(e->n_nd[1], 2);
  EXPECT_EQ(e->n_in[1], 1);
  EXPECT_EQ(e->n_ib[1], 1);
  EXPECT_EQ(e->n_sv[1], 1);
  EXPECT_DOUBLE_EQ(e->sv_val[e->sv_val_start[1]], 3.0);
  EXPECT_DOUBLE_EQ(e->ig_val[e->ig_val_start[1]], 4.0);
  EXPECT_EQ(e->iprm_val[e->iprm_val_start[1]], 7);
  EXPECT_STREQ(e->sprm_val[e->sprm_val_start[1]], "f.txt");
  EXPECT_EQ(e->n_inac[1], 1);
  EXPECT_EQ(e->n_ibac[1], 2);
  EXPECT_EQ(e->n_ttlibac, 2);

  // Start arrays: slot n holds the grand totals.
  EXPECT_EQ(e->n_be_ttl, 17);
  EXPECT_EQ(e->i_ebes_start[4], 9);
  EXPECT_EQ(e->i_ebes_start[5], 14);
  EXPECT_EQ(e->i_ebes_start[7], 17);
  EXPECT_EQ(e->ov_start[7], e->n_ttlov);
  EXPECT_EQ(e->n_ttlov, 4 + 3 + 2 + 3 + 1);
  EXPECT_EQ(e->rprm_val_start[5], 1 + 4 + 2 + 1 + 1);
  EXPECT_EQ(e->rprm_val_start[7], e->n_ttlrprm);
  EXPECT_EQ(e->n_ttlrprm, 10);
}

TEST_F(EelsFixture, DerivedParametersAreCoded) {
  // src_b: ra rb given; g = (ra)*(2), h = exp(g).
  EXPECT_EQ(e->n_rprm_plain[1], 2);
  EXPECT_EQ(e->n_rprm_derived[1], 2);
  EXPECT_EQ(e->n_rprm[1], 4);
  const int r0 = e->rprm_val_start[1];
  EXPECT_EQ(std::vector<int>(e->rprm_flag + r0, e->rprm_flag + r0 + 4),
            (std::vector<int>{0, 0, 1, 1}));
  EXPECT_DOUBLE_EQ(e->rprm_val[r0 + 1], 3.0);
  EXPECT_DOUBLE_EQ(e->rprm_val[r0 + 2], 0.0);
  EXPECT_EQ(e->drv_type[1][0], 3);
  EXPECT_EQ(e->drv_n_arg[1][0], 2);
  EXPECT_EQ(e->drv_flag_arg1[1][0], 2);
  EXPECT_EQ(e->drv_indx_arg1[1][0], 0);
  EXPECT_EQ(e->drv_flag_arg2[1][0], 1);
  EXPECT_DOUBLE_EQ(e->drv_val_arg2[1][0], 2.0);
  EXPECT_EQ(e->drv_type[1][1], 6);
  EXPECT_EQ(e->drv_n_arg[1][1], 1);
  EXPECT_EQ(e->drv_flag_arg1[1][1], 2);
  EXPECT_EQ(e->drv_indx_arg1[1][1], 2);
  EXPECT_EQ(e->drv_flag_arg2[1][1], -1);  // the extra slot and unused operands stay -1
  EXPECT_EQ(e->drv_type[1][2], -1);
}

TEST_F(EelsFixture, OneTemplateEntry) {
  // cap_a: C1 between a and b, its c following the entry's cval.
  EXPECT_EQ(e->n_be[0], 1);
  EXPECT_EQ(tmpl(0, 0), 0);
  EXPECT_EQ(nodes(0, 0), (std::vector<int>{0, 1}));
  EXPECT_EQ(rflag(0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(rval(0, 0, 0), 1e-6);  // the template default stays beside the flag
  // nodev, a real parameter, a terminal current, the power.
  EXPECT_EQ(ov(0, 0), (std::vector<int>{IGL_NV, 0}));
  EXPECT_EQ(ov(0, 1), (std::vector<int>{IGL_RPARMEBE, 0}));
  EXPECT_EQ(ov(0, 2), (std::vector<int>{IGL_NDCUR, 0}));
  EXPECT_EQ(ov(0, 3), (std::vector<int>{IGL_PWR_ELEC, 1}));
  EXPECT_EQ(e->ovac_flag[e->ovac_start[0]], IGL_NV_AC);
  EXPECT_EQ(e->ovac[e->ovac_start[0]], 1);
  EXPECT_EQ(e->be_nnd[0], 2);
  EXPECT_EQ(e->be_nrprm[0], 1);
  EXPECT_EQ(e->be_naux[0], 0);
  EXPECT_EQ(e->ttlnd_old[0], 2);
}

TEST_F(EelsFixture, EveryItemKindModelAndForwardBranch) {
  const int i = 1;  // src_b: V1 (vsrc_test), C3 (c_test), V2 (vsrc_test); aux node m = 2
  ASSERT_EQ(e->n_be[i], 3);
  EXPECT_EQ(tmpl(i, 0), 1);
  EXPECT_EQ(tmpl(i, 1), 0);
  EXPECT_EQ(tmpl(i, 2), 1);
  EXPECT_EQ(nodes(i, 0), (std::vector<int>{0, 2}));
  EXPECT_EQ(nodes(i, 1), (std::vector<int>{2, 1}));
  EXPECT_EQ(nodes(i, 2), (std::vector<int>{2, 1}));
  for (int j : {0, 2}) {
    EXPECT_EQ(get3(e->be_dgtl, e->be_dgtl_start, e->be_dgtl_offs, i, j, 0), 0);
    EXPECT_EQ(get3(e->be_vr, e->be_vr_start, e->be_vr_offs, i, j, 0), 0);
    EXPECT_EQ(get3(e->be_xvr, e->be_xvr_start, e->be_xvr_offs, i, j, 0), 0);
  }
  // Independent nodes: V1 the entry's ind. node 0, V2 the entry node q.
  EXPECT_EQ(get3(e->be_in_flag, e->be_in_start, e->be_in_offs, i, 0, 0), 0);
  EXPECT_EQ(get3(e->be_in_flag, e->be_in_start, e->be_in_offs, i, 2, 0), -1);
  EXPECT_EQ(get3(e->be_in, e->be_in_start, e->be_in_offs, i, 2, 0), 1);
  // Independent branches: V1 waited for C3 (instance 1), V2 the entry's branch 0.
  EXPECT_EQ(get3(e->be_ib_flag, e->be_ib_start, e->be_ib_offs, i, 0, 0), -1);
  EXPECT_EQ(get3(e->be_ib, e->be_ib_start, e->be_ib_offs, i, 0, 0), 1);
  EXPECT_EQ(get3(e->be_ib_flag, e->be_ib_start, e->be_ib_offs, i, 2, 0), 0);

  // Integer parameters mode, cnt: model value, statement literal over the
  // model's, entry parameter, default.
  EXPECT_EQ(std::vector<int>({iflag(i, 0, 0), ival(i, 0, 0), iflag(i, 0, 1), ival(i, 0, 1)}),
            (std::vector<int>{-1, 9, -1, 4}));
  EXPECT_EQ(std::vector<int>({iflag(i, 2, 0), ival(i, 2, 0), iflag(i, 2, 1), ival(i, 2, 1)}),
            (std::vector<int>{0, 2, -1, -3}));
  // String parameter file: V1 follows fname, V2 the literal abc.
  auto sflag = [&](int j) {
    return get3(e->be_sprm_flag, e->be_sprm_start, e->be_sprm_offs, i, j, 0);
  };
  auto sval = [&](int j) {
    char buf[64];
    extract_3D_char(e->be_sprm, e->be_sprm_start, e->be_sprm_offs, i, j, 0, buf);
    return std::string(buf);
  };
  EXPECT_EQ(sflag(0), 0);
  EXPECT_EQ(sval(0), "data.txt");
  EXPECT_EQ(sflag(2), -1);
  EXPECT_EQ(sval(2), "abc");
  // Real parameters v, r: V1 follows ra and takes r from the model; C3's c
  // follows the derived h (position 3); V2 literal and default.
  EXPECT_EQ(rflag(i, 0, 0), 0);
  EXPECT_EQ(rflag(i, 0, 1), -1);
  EXPECT_DOUBLE_EQ(rval(i, 0, 1), 50.0);
  EXPECT_EQ(rflag(i, 1, 0), 3);
  EXPECT_EQ(rflag(i, 2, 0), -1);
  EXPECT_DOUBLE_EQ(rval(i, 2, 0), 1.5);
  EXPECT_DOUBLE_EQ(rval(i, 2, 1), 1000.0);
  // Start-up and initial-guess parameters.
  EXPECT_EQ(get3(e->be_sv_flag, e->be_sv_start, e->be_sv_offs, i, 0, 0), 0);
  EXPECT_EQ(get3(e->be_sv_flag, e->be_sv_start, e->be_sv_offs, i, 2, 0), -1);
  EXPECT_DOUBLE_EQ(get3d(e->be_sv, e->be_sv_start, e->be_sv_offs, i, 2, 0), 1e-3);
  EXPECT_EQ(get3(e->be_ig_flag, e->be_ig_start, e->be_ig_offs, i, 0, 0), 0);
  EXPECT_DOUBLE_EQ(get3d(e->be_ig, e->be_ig_start, e->be_ig_offs, i, 2, 0), 0.5);

  // Outvars and bias variables, at the entry-level positions of the counters.
  EXPECT_EQ(ov(i, 0), (std::vector<int>{IGL_EAUX, 1}));        // i of V2
  EXPECT_EQ(ov(i, 1), (std::vector<int>{IGL_RPARMEBE, 1}));    // r of V1
  EXPECT_EQ(ov(i, 2), (std::vector<int>{IGL_IPARMEBE, 0}));    // mode of V1
  EXPECT_EQ(bias(i, 0), (std::vector<int>{IGL_EAUX, 0}));      // i of V1
  EXPECT_EQ(bias(i, 1), (std::vector<int>{IGL_IPARMEBE, 3}));  // cnt of V2
  EXPECT_EQ(e->be_naux[i], 2);
  EXPECT_EQ(e->be_niprm[i], 4);
  EXPECT_EQ(e->be_nsprm[i], 2);
  EXPECT_EQ(e->be_nrprm[i], 5);
  EXPECT_EQ(e->be_nnd[i], 6);
}

TEST_F(EelsFixture, NestedEntryIsCopiedWithNodeAndParameterMaps) {
  // div_a: r1 (a, m), r2 (m, b).
  EXPECT_EQ(nodes(2, 0), (std::vector<int>{0, 2}));
  EXPECT_EQ(nodes(2, 1), (std::vector<int>{2, 1}));
  EXPECT_EQ(ov(2, 0), (std::vector<int>{IGL_NV, 2}));
  EXPECT_EQ(ov(2, 1), (std::vector<int>{IGL_NDCUR, 3}));
  EXPECT_EQ(bias(2, 0), (std::vector<int>{IGL_RPARMEBE, 0}));

  // top_b: C0 (k, q), then div_a with a -> p, b -> k; its m becomes the new
  // internal node 3 (ttlnd_old before the call).
  const int i = 3;
  ASSERT_EQ(e->n_be[i], 3);
  EXPECT_EQ(nodes(i, 0), (std::vector<int>{2, 1}));
  EXPECT_EQ(nodes(i, 1), (std::vector<int>{0, 3}));
  EXPECT_EQ(nodes(i, 2), (std::vector<int>{3, 2}));
  EXPECT_EQ(e->ttlnd_old[i], 4);
  // r1 followed div_a's ca, which the call maps to top_b's cc; r2 stays fixed.
  EXPECT_EQ(rflag(i, 1, 0), 0);
  EXPECT_EQ(rflag(i, 2, 0), -1);
  EXPECT_DOUBLE_EQ(rval(i, 2, 0), 3e-9);
  // Outvars through X1: node voltage of div_a's m, r2's terminal current
  // moved by C0's two nodes; bias moved by C0's one real parameter.
  EXPECT_EQ(ov(i, 0), (std::vector<int>{IGL_NV, 3}));
  EXPECT_EQ(ov(i, 1), (std::vector<int>{IGL_NDCUR, 5}));
  EXPECT_EQ(ov(i, 2), (std::vector<int>{IGL_NV, 2}));
  EXPECT_EQ(bias(i, 0), (std::vector<int>{IGL_RPARMEBE, 1}));
  EXPECT_EQ(e->be_nnd[i], 6);
  EXPECT_EQ(e->be_nrprm[i], 3);
}

TEST_F(EelsFixture, ThreeLevelsAndCalleeModel) {
  const int i = 4;  // top_c: top_b (p -> u, q -> v, cc -> w), then div_a with model mdl
  ASSERT_EQ(e->n_be[i], 5);
  for (int j = 0; j < 5; j++) EXPECT_EQ(tmpl(i, j), 0);
  EXPECT_EQ(nodes(i, 0), (std::vector<int>{2, 1}));
  EXPECT_EQ(nodes(i, 1), (std::vector<int>{0, 3}));
  EXPECT_EQ(nodes(i, 2), (std::vector<int>{3, 2}));
  EXPECT_EQ(nodes(i, 3), (std::vector<int>{1, 4}));
  EXPECT_EQ(nodes(i, 4), (std::vector<int>{4, 0}));
  EXPECT_EQ(e->ttlnd_old[i], 5);
  // Every parameter is fixed or follows top_c's own w.
  EXPECT_EQ(std::vector<int>(
                {rflag(i, 0, 0), rflag(i, 1, 0), rflag(i, 2, 0), rflag(i, 3, 0), rflag(i, 4, 0)}),
            (std::vector<int>{-1, 0, -1, -1, -1}));
  EXPECT_DOUBLE_EQ(rval(i, 0, 0), 1e-12);
  EXPECT_DOUBLE_EQ(rval(i, 3, 0), 7e-9);  // ca not given: the model's value
  EXPECT_DOUBLE_EQ(rval(i, 4, 0), 3e-9);
  EXPECT_EQ(ov(i, 0), (std::vector<int>{IGL_NDCUR, 5}));
}

TEST_F(EelsFixture, CalleeIndependentItemsAndParametersAreMapped) {
  // vs_in: V follows the entry's ind. node, ind. branch and every parameter kind.
  EXPECT_EQ(get3(e->be_in_flag, e->be_in_start, e->be_in_offs, 5, 0, 0), 0);
  EXPECT_EQ(get3(e->be_ib_flag, e->be_ib_start, e->be_ib_offs, 5, 0, 0), 0);
  EXPECT_EQ(iflag(5, 0, 0), 0);
  EXPECT_EQ(rflag(5, 0, 0), 0);

  const int i = 6;  // use_in: R1 (a, m), then vs_in's V as instance 1
  ASSERT_EQ(e->n_be[i], 2);
  EXPECT_EQ(tmpl(i, 1), 1);
  EXPECT_EQ(nodes(i, 1), (std::vector<int>{2, 1}));
  // jn -> the caller's ind. node kn; jb -> the named two-terminal R1.
  EXPECT_EQ(get3(e->be_in_flag, e->be_in_start, e->be_in_offs, i, 1, 0), 0);
  EXPECT_EQ(get3(e->be_ib_flag, e->be_ib_start, e->be_ib_offs, i, 1, 0), -1);
  EXPECT_EQ(get3(e->be_ib, e->be_ib_start, e->be_ib_offs, i, 1, 0), 0);
  // dd -> e2, cv -> w2, xx1 -> z2.
  EXPECT_EQ(get3(e->be_dgtl, e->be_dgtl_start, e->be_dgtl_offs, i, 1, 0), 1);
  EXPECT_EQ(get3(e->be_vr, e->be_vr_start, e->be_vr_offs, i, 1, 0), 1);
  EXPECT_EQ(get3(e->be_xvr, e->be_xvr_start, e->be_xvr_offs, i, 1, 0), 1);
  // mode follows ki; cnt stays the fixed template default.
  EXPECT_EQ(std::vector<int>({iflag(i, 1, 0), iflag(i, 1, 1), ival(i, 1, 1)}),
            (std::vector<int>{0, -1, -3}));
  EXPECT_EQ(get3(e->be_sprm_flag, e->be_sprm_start, e->be_sprm_offs, i, 1, 0), 0);
  // v followed vs_in's rr, which the call does not give: rr's default, fixed.
  EXPECT_EQ(rflag(i, 1, 0), -1);
  EXPECT_DOUBLE_EQ(rval(i, 1, 0), 4.0);
  EXPECT_EQ(get3(e->be_sv_flag, e->be_sv_start, e->be_sv_offs, i, 1, 0), 0);
  EXPECT_EQ(get3(e->be_ig_flag, e->be_ig_start, e->be_ig_offs, i, 1, 0), -1);
  EXPECT_DOUBLE_EQ(get3d(e->be_ig, e->be_ig_start, e->be_ig_offs, i, 1, 0), 0.25);
  EXPECT_EQ(e->ttlnd_old[i], 3);
}

TEST(EelsLibrary, MissingOrEmptyFileGivesNoEntries) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  {
    libs l = load();
    EXPECT_EQ(l.eels->n, 0);
    EXPECT_EQ(l.eels->i_ebes_start[0], 0);
  }
  rf.write(".tvlaux/eels.aux", "# nothing here\n\n");
  libs l = load();
  EXPECT_EQ(l.eels->n, 0);
}

TEST(EelsLibrary, FortyNineEntriesAreAccepted) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  std::string lib;
  for (int k = 0; k < 49; k++) {
    entry_text t;
    t.name = "e" + std::to_string(k);
    lib += t.text();
  }
  rf.write(".tvlaux/eels.aux", lib);
  libs l = load();
  EXPECT_EQ(l.eels->n, 49);
  EXPECT_EQ(l.eels->n_be_ttl, 49);
  EXPECT_EQ(l.eels->i_ebes_start[49], 49);
}

TEST(EelsLibrary, SameNameTwiceFindsTheFirst) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  entry_text a, b, c;
  b.body = "ebe type=c_test p=a n=b\nebe type=c_test p=a n=b";
  c.name = "caller";
  c.body = "callece e1 a a b b";
  rf.write(".tvlaux/eels.aux", a.text() + b.text() + c.text());
  libs l = load();
  EXPECT_EQ(l.eels->n_be[2], 1);
}
}  // namespace

}  // namespace eels_flatten_test_file
