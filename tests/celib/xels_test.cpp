// The x circuit-element library read from a hand-written fixture
// (tests/celib/fixtures/xels_basic.aux over the templates of xbes_basic.aux
// and xbac_basic.aux): entry-level lists, header flags, derived-parameter
// codes, and the flattened DC and AC instance tables of an entry built of
// templates and of an entry that nests it twice.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "enum1.h"
#include "ragged.h"
#include "run_folder.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace xels_test_file {

namespace {

std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class XelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rf.write(".tvlaux/xbes.aux", source_file("tests/templates/fixtures/xbes_basic.aux"));
    rf.write(".tvlaux/xbac.aux", source_file("tests/templates/fixtures/xbac_basic.aux"));
    rf.write(".tvlaux/xels.aux", source_file("tests/celib/fixtures/xels_basic.aux"));
    constants_class c;
    c.program_mode = 3;
    xbes.reset(new xbes_class(F, &c));
    xbac.reset(new xbac_class(F, &c));
    x.reset(new xels_class(xbes.get(), xbac.get()));
  }

  // Items 0 .. n-1 of instance j of entry i in a 3-D table.
  std::vector<int> row(const int* a, const int* start, int* const* offs, int i, int j,
                       int n) const {
    std::vector<int> v;
    for (int k = 0; k < n; k++) {
      int w = 0;
      extract_3D_int(a, start, offs, i, j, k, w);
      v.push_back(w);
    }
    return v;
  }
  std::vector<double> rowd(const double* a, const int* start, int* const* offs, int i, int j,
                           int n) const {
    std::vector<double> v;
    for (int k = 0; k < n; k++) {
      double w = 0;
      extract_3D_double(a, start, offs, i, j, k, w);
      v.push_back(w);
    }
    return v;
  }
  std::string sprm(char* const* a, const int* start, int* const* offs, int i, int j, int k) const {
    return a[start[i] + offs[i][j] + k];
  }
  std::vector<int> vr(int i, int j, int n) const {
    return row(x->be_vr, x->be_vr_start, x->be_vr_offs, i, j, n);
  }
  std::vector<int> ov(int i, int k) const {
    return {x->ov_flag[x->ov_start[i] + k], x->ov[x->ov_start[i] + k]};
  }

  run_folder rf;
  std::unique_ptr<xbes_class> xbes;
  std::unique_ptr<xbac_class> xbac;
  std::unique_ptr<xels_class> x;
};

using vi = std::vector<int>;
using vd = std::vector<double>;

TEST_F(XelsFixture, EntryLevelListsAndFlags) {
  ASSERT_EQ(x->n, 2);
  EXPECT_EQ(std::string(x->xels_name, x->n_xels_namechr), "sum2wrap");
  EXPECT_EQ(x->allow_ac[0], 1);
  EXPECT_EQ(x->compute_acp[0], 1);
  EXPECT_EQ(x->compute_rparms[0], 0);
  EXPECT_EQ(x->compute_acp[1], 0);  // "compute_acp no"
  EXPECT_EQ(x->compute_rparms[1], 1);
  EXPECT_EQ(x->any_compute_rparms, 1);

  EXPECT_EQ(x->n_vr[0], 3);
  EXPECT_EQ(x->n_gvr[0], 2);
  EXPECT_EQ(x->n_ov[0], 4);
  EXPECT_EQ(x->n_bias[0], 1);
  EXPECT_EQ(x->n_ovac[0], 1);
  EXPECT_EQ(x->n_ig[0], 1);
  EXPECT_DOUBLE_EQ(x->ig_val[x->ig_val_start[0]], 0.5);
  EXPECT_EQ(x->iprm_val[x->iprm_val_start[1]], 9);
  EXPECT_STREQ(x->sprm_val[x->sprm_val_start[0]], "a.dat");
  EXPECT_EQ(x->n_sprm[1], 0);
  EXPECT_EQ(x->n_ttlvr, 6);
  EXPECT_EQ(x->n_ttlgvr, 3);
  EXPECT_EQ(x->n_ttlov, 11);
  EXPECT_EQ(x->n_ttlovac, 3);
  EXPECT_EQ(x->n_ttlbias, 2);

  // Totals over the DC instances, nested ones counted whole.
  EXPECT_EQ((vi{x->be_naux[0], x->be_niprm[0], x->be_nsprm[0], x->be_nrprm[0]}), (vi{2, 4, 2, 4}));
  EXPECT_EQ((vi{x->be_naux[1], x->be_niprm[1], x->be_nsprm[1], x->be_nrprm[1]}), (vi{5, 8, 4, 9}));

  // Variables: main + own auxiliary, then one per nested auxiliary (two DC
  // calls and one AC call of sum2 add one each).
  EXPECT_EQ(x->ttlvr_old[0], 4);
  EXPECT_EQ(x->ttlvr_old[1], 7);

  // Start arrays: slot n holds the grand totals.
  EXPECT_EQ(x->n_be_ttl, 7);
  EXPECT_EQ(x->n_beac_ttl, 5);
  EXPECT_EQ(x->i_xbes_start[1], 2);
  EXPECT_EQ(x->i_xbes_start[2], 7);
  EXPECT_EQ(x->i_xbac_start[2], 5);
  EXPECT_EQ(x->ov_start[2], 11);
  EXPECT_EQ(x->rprm_val_start[2], x->n_ttlrprm);
}

TEST_F(XelsFixture, DerivedParametersAreCoded) {
  const int i = 1;
  EXPECT_EQ(x->n_rprm_plain[i], 2);
  EXPECT_EQ(x->n_rprm_derived[i], 3);
  EXPECT_EQ(x->n_rprm[i], 5);
  const int s = x->rprm_val_start[i];
  EXPECT_EQ((vi{x->rprm_flag[s], x->rprm_flag[s + 1], x->rprm_flag[s + 2], x->rprm_flag[s + 3],
                x->rprm_flag[s + 4]}),
            (vi{0, 0, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(x->rprm_val[s + 1], 3.0);
  EXPECT_DOUBLE_EQ(x->rprm_val[s + 2], 0.0);
  // r3 = r1 * r2
  EXPECT_EQ((vi{x->drv_type[i][0], x->drv_n_arg[i][0], x->drv_flag_arg1[i][0],
                x->drv_indx_arg1[i][0], x->drv_flag_arg2[i][0], x->drv_indx_arg2[i][0]}),
            (vi{3, 2, 2, 0, 2, 1}));
  // r4 = exp(r3), an earlier derived parameter
  EXPECT_EQ((vi{x->drv_type[i][1], x->drv_n_arg[i][1], x->drv_flag_arg1[i][1],
                x->drv_indx_arg1[i][1], x->drv_flag_arg2[i][1]}),
            (vi{6, 1, 2, 2, -1}));
  // r5 = r4 + 1.5, a literal operand
  EXPECT_EQ((vi{x->drv_type[i][2], x->drv_flag_arg1[i][2], x->drv_indx_arg1[i][2],
                x->drv_flag_arg2[i][2]}),
            (vi{1, 2, 3, 1}));
  EXPECT_DOUBLE_EQ(x->drv_val_arg2[i][2], 1.5);
  EXPECT_EQ(x->drv_type[i][3], -1);  // the spare slot
}

TEST_F(XelsFixture, TemplateInstancesOfAnEntry) {
  const int i = 0;
  ASSERT_EQ(x->n_be[i], 2);
  EXPECT_EQ((vi{x->i_xbes[0], x->i_xbes[1]}), (vi{0, 0}));  // sum_test
  // in1 0, in2 1, out 2, mid (auxiliary) 3
  EXPECT_EQ(vr(i, 0, 3), (vi{0, 1, 3}));
  EXPECT_EQ(vr(i, 1, 3), (vi{3, 1, 2}));
  EXPECT_EQ(row(x->be_gvr, x->be_gvr_start, x->be_gvr_offs, i, 0, 1), vi{0});
  EXPECT_EQ(row(x->be_gvr, x->be_gvr_start, x->be_gvr_offs, i, 1, 1), vi{1});

  // S1: n follows nn, m keeps its default; file follows fname; k follows
  // kk, g keeps 1m; y0 follows y0e.
  EXPECT_EQ(row(x->be_iprm_map, x->be_iprm_start, x->be_iprm_offs, i, 0, 2), (vi{0, -1}));
  EXPECT_EQ(row(x->be_iprm, x->be_iprm_start, x->be_iprm_offs, i, 0, 2), (vi{2, -7}));
  EXPECT_EQ(row(x->be_sprm_map, x->be_sprm_start, x->be_sprm_offs, i, 0, 1), vi{0});
  EXPECT_EQ(row(x->be_rprm_map, x->be_rprm_start, x->be_rprm_offs, i, 0, 2), (vi{0, -1}));
  EXPECT_EQ(rowd(x->be_rprm, x->be_rprm_start, x->be_rprm_offs, i, 0, 2), (vd{2.5, 1e-3}));
  EXPECT_EQ(row(x->be_ig_map, x->be_ig_start, x->be_ig_offs, i, 0, 1), vi{0});
  // S2: literals, one of them on a continuation line.
  EXPECT_EQ(row(x->be_iprm_map, x->be_iprm_start, x->be_iprm_offs, i, 1, 2), (vi{-1, -1}));
  EXPECT_EQ(row(x->be_iprm, x->be_iprm_start, x->be_iprm_offs, i, 1, 2), (vi{2, 11}));
  EXPECT_EQ(sprm(x->be_sprm, x->be_sprm_start, x->be_sprm_offs, i, 1, 0), "b.dat");
  EXPECT_EQ(rowd(x->be_rprm, x->be_rprm_start, x->be_rprm_offs, i, 1, 2), (vd{2.5, 7.0}));
  EXPECT_EQ(row(x->be_ig_map, x->be_ig_start, x->be_ig_offs, i, 1, 1), vi{-1});

  // Outvars: two variables, k of S1 (real parameter 0 of the entry's
  // instances), m of S2 (integer parameter 1 after S1's two).
  EXPECT_EQ(ov(i, 0), (vi{IGL_XVR, 2}));
  EXPECT_EQ(ov(i, 1), (vi{IGL_XVR, 3}));
  EXPECT_EQ(ov(i, 2), (vi{IGL_RPARMXBE, 0}));
  EXPECT_EQ(ov(i, 3), (vi{IGL_IPARMXBE, 3}));
  EXPECT_EQ((vi{x->bias_flag[0], x->bias[0]}), (vi{IGL_XVR, 2}));
}

TEST_F(XelsFixture, NestedEntriesAreRenamed) {
  const int i = 1;
  ASSERT_EQ(x->n_be[i], 5);
  const int s = x->i_xbes_start[i];
  EXPECT_EQ(
      (vi{x->i_xbes[s], x->i_xbes[s + 1], x->i_xbes[s + 2], x->i_xbes[s + 3], x->i_xbes[s + 4]}),
      (vi{0, 0, 1, 0, 0}));
  // u 0, v 1, w 2, h 3; sum2's mid becomes 4 in call A and 5 in call B.
  EXPECT_EQ(vr(i, 0, 3), (vi{0, 1, 4}));
  EXPECT_EQ(vr(i, 1, 3), (vi{4, 1, 3}));
  EXPECT_EQ(vr(i, 2, 4), (vi{0, 2, 3, 2}));  // cap_test p n u i
  EXPECT_EQ(vr(i, 3, 3), (vi{3, 0, 5}));
  EXPECT_EQ(vr(i, 4, 3), (vi{5, 0, 2}));
  for (int j : {0, 1, 3, 4})
    EXPECT_EQ(row(x->be_gvr, x->be_gvr_start, x->be_gvr_offs, i, j, 1), vi{0});

  // Call A names only kk: k of its S1 follows r2 (position 1); n, file and
  // y0 followed sum2 parameters not named, so they take sum2's defaults.
  EXPECT_EQ(row(x->be_rprm_map, x->be_rprm_start, x->be_rprm_offs, i, 0, 2), (vi{1, -1}));
  EXPECT_EQ(row(x->be_iprm_map, x->be_iprm_start, x->be_iprm_offs, i, 0, 2), (vi{-1, -1}));
  EXPECT_EQ(row(x->be_iprm, x->be_iprm_start, x->be_iprm_offs, i, 0, 2), (vi{3, -7}));
  EXPECT_EQ(sprm(x->be_sprm, x->be_sprm_start, x->be_sprm_offs, i, 0, 0), "a.dat");
  EXPECT_EQ(rowd(x->be_ig, x->be_ig_start, x->be_ig_offs, i, 0, 1), vd{0.5});
  EXPECT_EQ(row(x->be_ig_map, x->be_ig_start, x->be_ig_offs, i, 0, 1), vi{-1});
  // S2 of call A keeps its own literals.
  EXPECT_EQ(row(x->be_iprm, x->be_iprm_start, x->be_iprm_offs, i, 1, 2), (vi{2, 11}));
  EXPECT_EQ(rowd(x->be_rprm, x->be_rprm_start, x->be_rprm_offs, i, 1, 2), (vd{2.5, 7.0}));
  // cap_test: c follows the derived r5 (position 4).
  EXPECT_EQ(row(x->be_rprm_map, x->be_rprm_start, x->be_rprm_offs, i, 2, 1), vi{4});
  // Call B: nn -> ni, y0e -> st (entry parameters), kk and fname literals.
  EXPECT_EQ(row(x->be_iprm_map, x->be_iprm_start, x->be_iprm_offs, i, 3, 2), (vi{0, -1}));
  EXPECT_EQ(row(x->be_ig_map, x->be_ig_start, x->be_ig_offs, i, 3, 1), vi{0});
  EXPECT_EQ(row(x->be_rprm_map, x->be_rprm_start, x->be_rprm_offs, i, 3, 2), (vi{-1, -1}));
  EXPECT_EQ(rowd(x->be_rprm, x->be_rprm_start, x->be_rprm_offs, i, 3, 2), (vd{7.0, 1e-3}));
  EXPECT_EQ(row(x->be_sprm_map, x->be_sprm_start, x->be_sprm_offs, i, 3, 1), vi{-1});
  EXPECT_EQ(sprm(x->be_sprm, x->be_sprm_start, x->be_sprm_offs, i, 3, 0), "zz.txt");

  // Outvars through nested entries: variables renumbered, parameters moved
  // past the parameters of all earlier instances (call A's 4 real and 4
  // integer ones, cap_test's 1 real one).
  EXPECT_EQ(ov(i, 0), (vi{IGL_XVR, 3}));       // vout of A: sum2's out -> h
  EXPECT_EQ(ov(i, 1), (vi{IGL_RPARMXBE, 0}));  // gain of A
  EXPECT_EQ(ov(i, 2), (vi{IGL_RPARMXBE, 5}));  // gain of B
  EXPECT_EQ(ov(i, 3), (vi{IGL_IPARMXBE, 7}));  // cnt of B
  EXPECT_EQ(ov(i, 4), (vi{IGL_XVR, 3}));       // h itself
  EXPECT_EQ(ov(i, 5), (vi{IGL_XVR, 5}));       // vmid of B: B's copy of mid
  EXPECT_EQ(ov(i, 6), (vi{IGL_RPARMXBE, 4}));  // c of C
  const int b = x->bias_start[i];
  EXPECT_EQ((vi{x->bias_flag[b], x->bias[b]}), (vi{IGL_XVR, 2}));  // bout of B: out -> w
}

TEST_F(XelsFixture, AcInstancesAndLinks) {
  // sum2: lpf_ac between in1 and out with order 5 and k following kk;
  // gain_ac on mid. AC instance 0 takes the parameters of DC instance 1.
  ASSERT_EQ(x->n_beac[0], 2);
  EXPECT_EQ((vi{x->i_xbac[0], x->i_xbac[1]}), (vi{0, 1}));
  EXPECT_EQ(row(x->beac_vr, x->beac_vr_start, x->beac_vr_offs, 0, 0, 2), (vi{0, 2}));
  EXPECT_EQ(row(x->beac_vr, x->beac_vr_start, x->beac_vr_offs, 0, 1, 1), vi{3});
  EXPECT_EQ(row(x->beac_iprm, x->beac_iprm_start, x->beac_iprm_offs, 0, 0, 1), vi{5});
  EXPECT_EQ(row(x->beac_rprm_map, x->beac_rprm_start, x->beac_rprm_offs, 0, 0, 2), (vi{0, -1}));
  EXPECT_EQ(sprm(x->beac_sprm, x->beac_sprm_start, x->beac_sprm_offs, 0, 0, 0), "lp");
  EXPECT_EQ((vi{x->beac_acprm_be[0], x->beac_acprm_be[1]}), (vi{1, -1}));
  EXPECT_EQ((vi{x->ovac_flag[0], x->ovac[0]}), (vi{IGL_XVR_AC, 2}));

  // wrap: sum2's AC instances copied, its auxiliary variable numbered after
  // every variable of the DC part (6); k takes kk's default in sum2.
  const int i = 1;
  ASSERT_EQ(x->n_beac[i], 3);
  const int s = x->i_xbac_start[i];
  EXPECT_EQ((vi{x->i_xbac[s], x->i_xbac[s + 1], x->i_xbac[s + 2]}), (vi{0, 1, 2}));
  EXPECT_EQ(row(x->beac_vr, x->beac_vr_start, x->beac_vr_offs, i, 0, 2), (vi{0, 3}));
  EXPECT_EQ(row(x->beac_vr, x->beac_vr_start, x->beac_vr_offs, i, 1, 1), vi{6});
  EXPECT_EQ(row(x->beac_vr, x->beac_vr_start, x->beac_vr_offs, i, 2, 1), vi{2});
  EXPECT_EQ(row(x->beac_rprm_map, x->beac_rprm_start, x->beac_rprm_offs, i, 0, 2), (vi{-1, -1}));
  EXPECT_EQ(rowd(x->beac_rprm, x->beac_rprm_start, x->beac_rprm_offs, i, 0, 2), (vd{4.0, 1000.0}));
  EXPECT_EQ(row(x->beac_iprm, x->beac_iprm_start, x->beac_iprm_offs, i, 0, 1), vi{5});
  EXPECT_EQ(row(x->beac_rprm_map, x->beac_rprm_start, x->beac_rprm_offs, i, 2, 1), vi{0});
  EXPECT_EQ(row(x->beac_iprm, x->beac_iprm_start, x->beac_iprm_offs, i, 2, 1), vi{1});
  // Copied instances are not linked; acparm_map links instance 2 to DC 1.
  EXPECT_EQ((vi{x->beac_acprm_be[s], x->beac_acprm_be[s + 1], x->beac_acprm_be[s + 2]}),
            (vi{-1, -1, 1}));
  const int o = x->ovac_start[i];
  EXPECT_EQ((vi{x->ovac_flag[o], x->ovac[o]}), (vi{IGL_XVR_AC, 3}));  // vac of A: out -> h
  EXPECT_EQ((vi{x->ovac_flag[o + 1], x->ovac[o + 1]}), (vi{IGL_XVR_AC, 1}));
}

}  // namespace

}  // namespace xels_test_file
