// The DC element pass on a divider: the assembled Jacobian against finite
// differences of the residual, one linear solve, shared node rows, the
// reference node, scratch storage and the kind-code failures.
#include <gtest/gtest.h>

#include <cmath>

#include "analyses_fixture.h"
#include "fatal.h"

namespace element_pass_test_file {

namespace {

using analyses_test::dc_run;

// 10 V source (node 1 to the reference), 1 kOhm from 1 to 2, 3 kOhm from 2
// to the reference.
void divider(dc_run& r) {
  r.circuit(3, {{"vsrcdc", {1, 0}, {}}, {"r", {1, 2}, {}}, {"r", {2, 0}, {}}},
            {{10.0}, {1e3, 0, 0, 0, 300.15, 1e-3, 1}, {3e3, 0, 0, 0, 300.15, 1.0 / 3e3, 1}});
  r.startup();
  r.section("dc");
}

std::vector<double> residual(dc_run& r) {
  r.pass();
  return std::vector<double>(r.mat.sys.rhs.begin(), r.mat.sys.rhs.begin() + r.mat.sys.m.nrow);
}

// val_m as a dense matrix.
double entry(const mat_class& m, int row, int col) {
  double v = 0;
  for (int e = 0; e < m.sys.m.nnz; e++)
    if (m.sys.m.row[e] == row && m.sys.m.col[e] == col) v += m.sys.m.val[e];
  return v;
}

TEST(ElementPass, JacobianIsTheDerivativeOfTheResidual) {
  dc_run r;
  divider(r);
  const int n = r.mat.sys.m.nrow;
  ASSERT_EQ(n, 3);  // two node rows and the source's equation
  std::vector<double> x0 = {3.0, 2.0, -1e-3};
  std::copy(x0.begin(), x0.end(), r.mat.svec.begin());
  r.pass();
  std::vector<std::vector<double>> jac(n, std::vector<double>(n));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) jac[i][j] = entry(r.mat, i, j);
  for (int j = 0; j < n; j++) {
    const double h = 1e-6 * std::max(1.0, std::fabs(x0[j]));
    std::copy(x0.begin(), x0.end(), r.mat.svec.begin());
    r.mat.svec[j] += h;
    const std::vector<double> up = residual(r);
    r.mat.svec[j] -= 2 * h;
    const std::vector<double> down = residual(r);
    for (int i = 0; i < n; i++) {
      const double fd = (up[i] - down[i]) / (2 * h);
      EXPECT_NEAR(jac[i][j], fd, 1e-6 * std::max(1e-3, std::fabs(fd))) << i << "," << j;
    }
  }
}

TEST(ElementPass, OneSolveGivesTheDividerVoltages) {
  dc_run r;
  divider(r);
  std::fill(r.mat.svec.begin(), r.mat.svec.end(), 0.0);
  r.pass();
  for (int i = 0; i < r.mat.sys.m.nrow; i++) r.mat.sys.rhs[i] = -r.mat.sys.rhs[i];
  r.mat.solve_jac(1, 1, 1, 1, 3, r.flags.get());
  for (int i = 0; i < r.mat.sys.m.nrow; i++) r.mat.svec[i] += r.mat.sys.elim.sol_w[i];
  dcmp_solvec(r.ebes.get(), &r.ebeu, nullptr, &r.mat, &r.cct, r.solve.get());
  EXPECT_NEAR(r.ebeu.val_nd[1], 10.0, 1e-12);
  EXPECT_NEAR(r.ebeu.val_nd[2], 7.5, 1e-12);
  EXPECT_EQ(r.ebeu.val_nd[0], 0.0);
  // The branch current flows into the source at its + terminal.
  EXPECT_NEAR(r.ebeu.aux1d[0], -10.0 / 4e3, 1e-15);
}

TEST(ElementPass, ElementsAtOneNodeSumIntoOneRowAndTheReferenceAddsNothing) {
  dc_run r;
  divider(r);
  // Node 1 at 4 V, node 2 at 1 V, source current 0: the row of node 2
  // holds the current of both resistors into their terminal at node 2.
  std::fill(r.mat.svec.begin(), r.mat.svec.end(), 0.0);
  r.mat.svec[0] = 4.0;
  r.mat.svec[1] = 1.0;
  r.pass();
  const int row2 = r.mat.ebce_row_to_m[r.mat.nd_to_ebce_row[2]];
  EXPECT_NEAR(r.mat.sys.rhs[row2], -(4.0 - 1.0) / 1e3 + 1.0 / 3e3, 1e-15);
  // The reference node's functions have no row; the node rows hold only
  // what the node's own terminals contribute.
  const int row1 = r.mat.ebce_row_to_m[r.mat.nd_to_ebce_row[1]];
  EXPECT_NEAR(r.mat.sys.rhs[row1], (4.0 - 1.0) / 1e3, 1e-15);
  EXPECT_EQ(r.mat.nd_to_ebce_row[0], -1);
  // A second pass leaves the same values: the rows are cleared, not kept.
  r.pass();
  EXPECT_NEAR(r.mat.sys.rhs[row2], -(4.0 - 1.0) / 1e3 + 1.0 / 3e3, 1e-15);
}

TEST(ElementPass, ScratchArgumentsHoldTheLargestCountAndStartAtZero) {
  dc_run r;
  // A model may write every slot it knows into a scratch argument: here two
  // node values into v_new and two into aux_new, under the sanitizer.
  pass_scratch s = ebe_scratch(r.ebes.get());
  for (double* p : {s.v_new, s.aux_new, s.stparm, s.igparm, s.auxs, s.auxs_new, s.locv}) {
    p[0] = 1.0;
    p[1] = 2.0;
  }
  s = ebe_scratch(r.ebes.get());
  for (double* p : {s.v_new, s.aux_new, s.stparm, s.igparm, s.auxs, s.auxs_new, s.locv}) {
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
  }
}

// The scratch belongs to the run's library record: a second run has its
// own and leaves the first run's alone.
TEST(ElementPass, EachRunHoldsItsOwnScratch) {
  dc_run a;
  const pass_scratch s = ebe_scratch(a.ebes.get());
  s.v_new[0] = 1.0;
  dc_run b;
  const pass_scratch t = ebe_scratch(b.ebes.get());
  EXPECT_NE(t.v_new, s.v_new);
  EXPECT_EQ(t.v_new[0], 0.0);
  EXPECT_EQ(s.v_new[0], 1.0);
}

TEST(ElementPass, UnknownKindCodeHalts) {
  dc_run r;
  divider(r);
  const int t = r.ebe("r");
  const int rec = r.ebes->fvar_base[t];
  const fatal_result res = run_fatal([&] {
    r.ebes->var_flag[rec] = 99;
    r.pass();
  });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "ebce_mat_3_dc: var_flag not recognised.\n  var_flag = 99\n  Halting...\n");
}

}  // namespace

}  // namespace element_pass_test_file
