// Gathers and the solution-vector unpack and pack: the reference node, the
// steady-state auxiliary block, the independent-branch currents by section,
// unknown digital levels, and the control scatter's d/dt rule.
#include <gtest/gtest.h>

#include "analyses_fixture.h"
#include "dbeu_class.h"
#include "enum1.h"
#include "fatal.h"
#include "gbes1_class.h"

namespace solvec_test_file {

namespace {

using analyses_test::dc_run;

void divider(dc_run& r, const std::string& section) {
  r.circuit(3, {{"vsrcdc", {1, 0}, {}}, {"r", {1, 2}, {}}, {"r", {2, 0}, {}}},
            {{10.0}, {1e3, 0, 0, 0, 300.15, 1e-3, 1}, {3e3, 0, 0, 0, 300.15, 1.0 / 3e3, 1}});
  r.startup();
  r.section(section);
}

TEST(Solvec, UnpackSkipsTheReferenceNode) {
  dc_run r;
  divider(r, "dc");
  r.ebeu.val_nd[0] = 0.0;
  std::fill(r.mat.svec.begin(), r.mat.svec.end(), 5.0);
  dcmp_solvec(r.ebes.get(), &r.ebeu, nullptr, &r.mat, &r.cct, r.solve.get());
  EXPECT_EQ(r.ebeu.val_nd, (std::vector<double>{0.0, 5.0, 5.0}));
}

// The auxiliary block is packed in every section that unpacks it, the
// steady state included, so a pack and an unpack give the values back.
TEST(Solvec, PackAndUnpackKeepTheAuxiliaryBlockInEverySection) {
  for (const char* section : {"dc", "trns", "ssw"}) {
    dc_run r;
    divider(r, section);
    std::fill(r.mat.svec.begin(), r.mat.svec.end(), -7.0);
    r.ebeu.val_nd = {0.0, 10.0, 7.5};
    r.ebeu.aux1d[0] = -2.5e-3;
    r.ebeu.cur_nd = {1, 2, 3, 4, 5, 6};
    form_solvec(r.ebes.get(), &r.ebeu, nullptr, &r.mat, r.solve.get(), &r.cct);
    r.ebeu.val_nd = {0.0, 0.0, 0.0};
    r.ebeu.aux1d[0] = 0.0;
    r.ebeu.cur_nd.assign(6, 0.0);
    dcmp_solvec(r.ebes.get(), &r.ebeu, nullptr, &r.mat, &r.cct, r.solve.get());
    EXPECT_EQ(r.ebeu.val_nd, (std::vector<double>{0.0, 10.0, 7.5})) << section;
    EXPECT_EQ(r.ebeu.aux1d[0], -2.5e-3) << section;
    if (std::string(section) == "ssw") {
      EXPECT_EQ(r.ebeu.cur_nd, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    }
  }
}

TEST(Solvec, BranchCurrentIsTheOwnersFirstAuxiliaryOfTheSection) {
  dc_run r;
  divider(r, "dc");
  // The second resistor reads the source's branch current.
  const int t = r.ebe("r");
  r.ebes->n_ib[t] = 1;
  r.ebeu.ip_ib1d = {0, 0, 1, 2};
  r.ebeu.ib1d = {0, 0};
  r.ebeu.val_ib1d.assign(2, 0.0);
  r.ebeu.n_ttlib = 2;
  r.ebeu.aux1d[0] = 0.25;
  r.ebeu.auxs1d[0] = -0.5;
  form_curind(r.ebes.get(), &r.ebeu, r.solve.get());
  EXPECT_EQ(r.ebeu.val_ib1d, (std::vector<double>{0.25, 0.25}));
  r.solve->dc = 0;
  r.solve->startup = 1;
  form_curind(r.ebes.get(), &r.ebeu, r.solve.get());
  EXPECT_EQ(r.ebeu.val_ib1d, (std::vector<double>{-0.5, -0.5}));
  r.ebes->n_ib[t] = 0;
  r.ebeu.n_ttlib = 0;
}

TEST(Solvec, UnknownDigitalLevelReachesTheElectricalInstance) {
  cct_class cct;
  dbeu_class dbeu;
  ebeu_class ebeu;
  dbeu.val_nd = {1, 2};
  cct.n_dct_nd = 2;
  cct.dct_to_dbeu = {0, 1};
  cct.dct_val_nd = {-1, -1};
  cct.n_delu_nd = 2;
  cct.delu_to_dbeu = {1, 0};
  cct.delu_val_nd = {-1, -1};
  ebeu.n_ttldgtl = 2;
  ebeu.dgtl1d = {0, 1};
  ebeu.val_dgtl1d = {0, 0};
  assign_ebeu_dgtl(&dbeu, &ebeu, &cct);
  EXPECT_EQ(cct.dct_val_nd, (std::vector<int>{1, 2}));
  EXPECT_EQ(ebeu.val_dgtl1d, (std::vector<int>{2, 1}));
}

// integ_t: f_y = d_dt(y) y x. In a transient section the d/dt dependency
// shares the entry of y and reads the same derivative slot; the control
// scatter leaves it to the transient pass.
TEST(Solvec, ControlScatterLeavesOutDdtEntriesInDc) {
  sysmat_test::sysmat_run r;
  r.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
  r.startup();
  r.section("trns");
  const int t = r.gbe("integ_t");
  std::vector<gbes1_class> jac(static_cast<size_t>(r.gbes->n));
  jac[static_cast<size_t>(t)].initialise(r.gbes.get(), t);
  jac[static_cast<size_t>(t)].dfdvr[0][0] = -1.0;  // x
  jac[static_cast<size_t>(t)].dfdvr[0][1] = 2.0;   // y
  r.gbeu.f = {0.75, 0.0, 0.0};
  gbce_init_val_m(r.gbes.get(), &r.gbeu, &r.mat);
  gbce_mat_3(t, 0, r.gbes.get(), &jac[static_cast<size_t>(t)], &r.gbeu, r.solve.get(), &r.mat);
  double sum = 0;
  for (int e = 0; e < r.mat.sys.m.nnz; e++) sum += r.mat.sys.m.val[e];
  EXPECT_DOUBLE_EQ(sum, 1.0);  // y once, x once: no d/dt share
  const int row = r.mat.gbce_row_to_m[r.gbeu.ip_f[0]];
  EXPECT_EQ(r.mat.sys.rhs[row], 0.75);
}

}  // namespace

namespace {

TEST(SolvecMaps, DigitalLevelsSplitAndJoin) {
  dbeu_class d;
  d.n_nd = 3;
  d.val_nd = {0, 1, 2};
  d.stbl_nd = {0, 0, 0};
  d.lvl_nd = {1, 0, 1};
  dbeu_dvar_to_l(&d);
  EXPECT_EQ(d.stbl_nd, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(d.lvl_nd, (std::vector<int>{0, 1, 1}));  // unknown keeps its level
  d.val_nd = {9, 9, 9};
  dbeu_l_to_dvar(&d);
  EXPECT_EQ(d.val_nd, (std::vector<int>{0, 1, 2}));
  // Pin slots of the nodes 2 and 0, and back.
  d.nd1d = {2, 0};
  d.stbl_nd_old = {1, 1, 1};
  d.lvl_nd_old = {0, 0, 0};
  d.stbl1d = d.stbl1d_old = d.lvl1d = d.lvl1d_old = {7, 7};
  dbeu_ltol1(0, 2, &d);
  EXPECT_EQ(d.stbl1d, (std::vector<int>{0, 1}));
  EXPECT_EQ(d.lvl1d, (std::vector<int>{1, 0}));
  EXPECT_EQ(d.stbl1d_old, (std::vector<int>{1, 1}));
  d.stbl1d = {1, 0};
  dbeu_l1tol(0, 2, &d);
  EXPECT_EQ(d.stbl_nd, (std::vector<int>{0, 1, 1}));
}

TEST(SolvecMaps, NodeBlockOfLimitingInstancesIsRebuiltBeforePacking) {
  dc_run r;
  divider(r, "dc");
  const int t = r.ebe("r");
  r.ebes->limit_newton[t] = 1;
  r.ebeu.val_nd = {0.0, 1.0, 1.0};
  r.ebeu.val_nd1d = {0.0, 0.0, 4.0, 3.0, 2.0, 0.5};  // the second resistor wins node 2
  form_solvec_1(IGL_NV, 0, r.ebes.get(), &r.ebeu, nullptr, &r.mat, &r.cct);
  r.ebes->limit_newton[t] = 0;
  EXPECT_EQ(r.ebeu.val_nd, (std::vector<double>{0.0, 4.0, 2.0}));
  EXPECT_EQ(r.mat.svec[0], 4.0);
  EXPECT_EQ(r.mat.svec[1], 2.0);
}

TEST(SolvecMaps, Refusals) {
  dc_run r;
  divider(r, "dc");
  fatal_result res = run_fatal([&] { dcmp_delx_1(5, &r.ebeu, nullptr, &r.mat, &r.cct); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "dcmp_delx_1: wrong flag?\n  i_flag = 5\n");
  res = run_fatal([&] { dcmp_solvec_1(IGL_LOCV, 1, &r.ebeu, nullptr, &r.cct, &r.mat); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "dcmp_solvec_1_mna: new values of locvar? Halting...\n");
}

}  // namespace

}  // namespace solvec_test_file
