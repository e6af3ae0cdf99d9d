// The function-only control pass: the right-hand side of every control row
// as the full pass writes it, the Jacobian entries left as they were, the
// models asked for function values alone; the full pass runs it while
// function_only is set (a line search's residuals).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dc_run.h"
#include "element_pass.h"

namespace control_pass_test_file {

namespace {

using dc_test::dc_run;
using dc_test::write_run;

TEST(ControlPass, TheFunctionOnlyPassWritesTheRowsRightHandSidesAlone) {
  run_folder rf;
  write_run(rf,
            "refnode 0\n"
            "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
            "eelement type=r name=R1 p=in n=0 r=1k\n"
            "gelement type=const name=K1 y=s k=0.7 c=1\n"
            "gelement type=multscl name=M1 x=s y=w k=2\n",
            "begin_solve\nsolve_type dc\nend_solve\n", {{"vsrcdc", "r"}, {"const", "multscl"}, {}});
  dc_run r;
  testing::internal::CaptureStdout();
  r.section(0);
  testing::internal::GetCapturedStdout();
  run_records& x = *r.run;
  mat_class& m = x.mat;
  // A point off the solution, so that the residuals are not zero.
  std::fill(x.gbeu.val_vr.begin(), x.gbeu.val_vr.end(), 0.3);
  gbce_mat_2(x.gbes.get(), r.gjac.data(), &x.gbeu, &m, r.solve.get(), r.flags.get(), r.dp.get(),
             &r.mc);
  const std::vector<double> rhs_full(m.sys.rhs.begin(), m.sys.rhs.begin() + m.sys.m.nrow);
  std::vector<double> rhs_some;
  for (int row = m.row_gbce_m; row < m.sys.m.nrow; row++) rhs_some.push_back(rhs_full[row]);
  ASSERT_EQ(rhs_some.size(), 2u);
  EXPECT_NEAR(rhs_some[1], 0.3 - 2 * 0.3, 1e-15);  // w - k s, the gain's own row

  // Jacobian entries marked, right-hand side cleared: the function-only
  // pass writes the rows back and leaves the marks.
  std::fill(m.sys.m.val.begin(), m.sys.m.val.begin() + m.sys.m.nnz, 7.0);
  std::fill(m.sys.rhs.begin(), m.sys.rhs.begin() + m.sys.m.nrow, 0.0);
  gbce_mat_2a(x.gbes.get(), r.gjac.data(), &x.gbeu, &m, r.solve.get(), r.flags.get(), r.dp.get(),
              &r.mc);
  for (int row = m.row_gbce_m; row < m.sys.m.nrow; row++)
    EXPECT_EQ(m.sys.rhs[row], rhs_full[row]) << row;
  for (int row = 0; row < m.row_gbce_m; row++) EXPECT_EQ(m.sys.rhs[row], 0.0) << row;
  for (int e = 0; e < m.sys.m.nnz; e++) EXPECT_EQ(m.sys.m.val[e], 7.0) << e;
  EXPECT_EQ(r.flags->function, F);
  EXPECT_EQ(r.flags->jacobian, F);
  EXPECT_EQ(r.flags->dc, F);

  // While function_only is set the full pass is the function-only one.
  std::fill(m.sys.rhs.begin(), m.sys.rhs.begin() + m.sys.m.nrow, 0.0);
  r.flags->function_only = 1;
  gbce_mat_2(x.gbes.get(), r.gjac.data(), &x.gbeu, &m, r.solve.get(), r.flags.get(), r.dp.get(),
             &r.mc);
  r.flags->function_only = 0;
  for (int row = m.row_gbce_m; row < m.sys.m.nrow; row++)
    EXPECT_EQ(m.sys.rhs[row], rhs_full[row]) << row;
  for (int e = 0; e < m.sys.m.nnz; e++) EXPECT_EQ(m.sys.m.val[e], 7.0) << e;
}

}  // namespace

}  // namespace control_pass_test_file
