// Dense inverse, solve, products and the Crout family against hand-worked
// results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dense.h"
#include "dense_table.h"
#include "fatal.h"
#include "kit_fixture.h"

namespace dense_test_file {

namespace {

using mat = std::vector<std::vector<double>>;
using cmat = std::vector<std::vector<cplx>>;

// The three integer work arrays that the inversion needs, one slot per row of the matrix. They
// start at -9 so that a slot the routine has not set is not mistaken for an index.
struct pivots {
  std::vector<int> col, row, flag;
  explicit pivots(int n) : col(n, -9), row(n, -9), flag(n, -9) {}
};

// The inversion replaces the matrix in its own store, so it runs on a row store built from m and
// returns what that holds afterwards. A singular m ends the process here; such input has to come
// through invert_output.
mat inverted(const mat& m, pivots* keep = nullptr) {
  rowptr<double> a(m);
  pivots p(static_cast<int>(m.size()));
  invrs(static_cast<int>(m.size()), a.a(), p.col.data(), p.row.data(), p.flag.data());
  if (keep) *keep = p;
  return a.rows;
}

// The loops run over want, so extra rows or columns in got would pass unnoticed. A tolerance of
// 0.0 asks for exact equality.
void expect_near(const mat& got, const mat& want, double tol) {
  for (size_t i = 0; i < want.size(); ++i)
    for (size_t j = 0; j < want[i].size(); ++j)
      EXPECT_NEAR(got[i][j], want[i][j], tol) << i << "," << j;
}

// For matrices that are expected to halt: the result is the complete text, and a status other than
// 1 is recorded as a failure.
std::string invert_output(const mat& m) {
  fatal_result r = run_fatal([&] { inverted(m); });
  EXPECT_EQ(r.exit_status, 1);
  return r.output;
}

// Inverse of (2 1 0; 1 3 1; 0 1 1), used by the inversion test and by the solve test. The
// determinant is 3; the last corner, for instance, is (2*3 - 1*1) / 3 = 5/3.
const mat third_inverse = {
    {2.0 / 3, -1.0 / 3, 1.0 / 3}, {-1.0 / 3, 2.0 / 3, -2.0 / 3}, {1.0 / 3, -2.0 / 3, 5.0 / 3}};

TEST(Invrs, SmallKnownInverses) {
  expect_near(inverted({{4.0}}), {{0.25}}, 0.0);
  pivots p(2);
  // All magnitudes equal: the last one scanned, (1, 1), is the first pivot.
  expect_near(inverted({{1, 1}, {1, -1}}, &p), {{0.5, 0.5}, {0.5, -0.5}}, 0.0);
  // Slot 0 belongs to the first elimination step, so these two give the position of the first
  // pivot.
  EXPECT_EQ(p.row[0], 1);
  EXPECT_EQ(p.col[0], 1);
  EXPECT_EQ(p.flag, (std::vector<int>{0, 0}));
  // The diagonal is zero throughout, so this succeeds only if pivots are looked for off the
  // diagonal as well.
  expect_near(inverted({{0, 1}, {1, 0}}), {{0, 1}, {1, 0}}, 0.0);
  // det = 2*(3*1 - 1*1) - 1*(1*1 - 0) = 3 for rows (2,1,0), (1,3,1), (0,1,1);
  // the adjugate over 3 gives the inverse.
  expect_near(inverted({{2, 1, 0}, {1, 3, 1}, {0, 1, 1}}), third_inverse, 1e-15);
}

TEST(Invrs, SingularMatricesHalt) {
  EXPECT_EQ(invert_output({{0.0}}), "invrs: singular matrix. Halting..\n");
  // The second row is twice the first. With 4 as the first pivot, what is left is 1 - 2*2/4 = 0,
  // exactly, so no usable pivot remains.
  EXPECT_EQ(invert_output({{1, 2}, {2, 4}}), "invrs: singular matrix. Halting..\n");
  // Every candidate NaN: no pivot can be chosen.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(invert_output({{nan}}), "invrs: singular matrix. Halting..\n");
  // The first step takes 2 at (1, 1); the one candidate left is then NaN.
  EXPECT_EQ(invert_output({{nan, 1}, {1, 2}}), "invrs: singular matrix. Halting..\n");
  fatal_result r = run_fatal([nan] {
    // A NaN in the real part alone is enough to leave the complex routine without a pivot.
    rowptr<cplx> a(cmat{{cplx(nan, 0.0)}});
    pivots p(1);
    invrs_c(1, a.a(), p.col.data(), p.row.data(), p.flag.data());
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "invrs_c: singular matrix. Halting..\n");
}

TEST(MatSolve, LeavesInputsAndGivesInverse) {
  const mat m = {{2, 1, 0}, {1, 3, 1}, {0, 1, 1}};
  // w is a second store of the same size. The inversion happens there, which is why a can be
  // compared with m unchanged at the end and w holds the inverse.
  rowptr<double> a(m), w(3, 3);
  // x = (1, -2, 3): b = (0, -2, 1).
  const std::vector<double> b = {0, -2, 1};
  std::vector<double> x(3);
  pivots p(3);
  mat_solve(3, a.a(), w.a(), b.data(), x.data(), p.col.data(), p.row.data(), p.flag.data());
  EXPECT_NEAR(x[0], 1.0, 1e-15);
  EXPECT_NEAR(x[1], -2.0, 1e-15);
  EXPECT_NEAR(x[2], 3.0, 1e-15);
  EXPECT_EQ(a.rows, m);
  EXPECT_EQ(b, (std::vector<double>{0, -2, 1}));
  expect_near(w.rows, third_inverse, 1e-15);
}

// A solve given the columns' names adds one line for the column left
// without a pivot: the middle one of a matrix whose middle column is empty
// (wherever the scan meets it), and nothing when that name is empty.
TEST(MatSolve, SingularMatrixNamesTheColumnLeftWithoutPivot) {
  const std::vector<std::string> names = {"first", "middle", "last"};
  // Runs one solve under run_fatal with the given naming function. The right side is all ones and
  // does not matter, since the matrices used here halt before there is a solution.
  auto solved = [&](const mat& m, const dense_column_names& name) {
    return run_fatal([&] {
      rowptr<double> a(m), w(3, 3);
      std::vector<double> b(3, 1.0), x(3);
      pivots p(3);
      mat_solve(3, a.a(), w.a(), b.data(), x.data(), p.col.data(), p.row.data(), p.flag.data(),
                name);
    });
  };
  // The solver passes a column index and gets back the text to print, so a column can carry
  // whatever name the caller uses for its unknown.
  const dense_column_names by_table = [&](int j) { return names[static_cast<size_t>(j)]; };
  // Column 1 is zero in all three, but the largest element sits at (2, 2), (0, 0) and (1, 2) in
  // turn. The pivots are thus taken in different orders, and the name must still be that of the
  // middle column.
  for (const mat& m : {mat{{1, 0, 0}, {0, 0, 0}, {0, 0, 2}}, mat{{5, 0, 1}, {1, 0, 1}, {0, 0, 3}},
                       mat{{0, 0, 0}, {1, 0, 7}, {2, 0, 1}}}) {
    const fatal_result r = solved(m, by_table);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "invrs: singular matrix. Halting..\n"
              "invrs: the pivot that failed is that of middle\n");
  }
  // An empty name suppresses the second line, so the output is the same as that of a solve without
  // names.
  const fatal_result quiet = solved({{1, 0, 0}, {0, 0, 0}, {0, 0, 2}}, [](int) { return ""; });
  EXPECT_EQ(quiet.exit_status, 1);
  EXPECT_EQ(quiet.output, "invrs: singular matrix. Halting..\n");
}

// A = (1+i, 2; 3, 4-i), det = (1+i)(4-i) - 6 = -1+3i; with x = (1-i, 2+0.5i),
// b = ((1+i)(1-i) + 2(2+0.5i), 3(1-i) + (4-i)(2+0.5i)) = (6+i, 11.5-3i).
TEST(MatSolve, ComplexCase) {
  const cmat m = {{cplx(1, 1), cplx(2, 0)}, {cplx(3, 0), cplx(4, -1)}};
  rowptr<cplx> a(m), w(2, 2);
  const std::vector<cplx> b = {cplx(6, 1), cplx(11.5, -3)};
  std::vector<cplx> x(2);
  pivots p(2);
  mat_solve_c(2, a.a(), w.a(), b.data(), x.data(), p.col.data(), p.row.data(), p.flag.data());
  EXPECT_LT(std::abs(x[0] - cplx(1, -1)), 1e-14);
  EXPECT_LT(std::abs(x[1] - cplx(2, 0.5)), 1e-14);
  EXPECT_EQ(a.rows, m);
  // For a 2 x 2 matrix (p q; r s) the inverse is (s -q; -r p) / det, which is what the work matrix
  // is compared with.
  const cplx det(-1, 3);
  const cmat inv = {{cplx(4, -1) / det, cplx(-2, 0) / det}, {cplx(-3, 0) / det, cplx(1, 1) / det}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_LT(std::abs(w.rows[i][j] - inv[i][j]), 1e-15);

  fatal_result r = run_fatal([] {
    // The first row is (1+i) times the second, (1+i)*2 = 2+2i, so the matrix is singular although
    // none of its elements is zero.
    rowptr<cplx> s(cmat{{cplx(1, 1), cplx(2, 2)}, {cplx(1, 0), cplx(2, 0)}}), t(2, 2);
    cplx bb[2] = {}, xx[2];
    pivots pp(2);
    mat_solve_c(2, s.a(), t.a(), bb, xx, pp.col.data(), pp.row.data(), pp.flag.data());
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "invrs_c: singular matrix. Halting..\n");
}

TEST(Products, HandWorked) {
  // Worked by rows: c[0][0] = 1*1 + 2*0 + 3*1 = 4 and c[1][1] = 4*0 + 5*1 + 6*1 = 11. Whole
  // numbers this small are exact in floating point, so equality can be asked for.
  rowptr<double> a(mat{{1, 2, 3}, {4, 5, 6}}), b(mat{{1, 0}, {0, 1}, {1, 1}}), c(2, 2);
  mat_mult(2, 3, 3, 2, a.a(), b.a(), c.a());
  EXPECT_EQ(c.rows, (mat{{4, 5}, {10, 11}}));

  // i * i = -1 and i * 2 = 2i; a missing sign in the product of the imaginary parts would show in
  // the first.
  rowptr<cplx> ac(cmat{{cplx(0, 1)}}), bc(cmat{{cplx(0, 1), cplx(2, 0)}}), cc(1, 2);
  mat_mult_c(1, 1, 1, 2, ac.a(), bc.a(), cc.a());
  EXPECT_EQ(cc.rows[0][0], cplx(-1, 0));
  EXPECT_EQ(cc.rows[0][1], cplx(0, 2));

  rowptr<double> sq(mat{{1, 2}, {3, 4}});
  const double x[2] = {1, -1};
  double y[2];
  mat_mult_1(2, sq.a(), x, y);
  EXPECT_EQ(y[0], -1.0);
  EXPECT_EQ(y[1], -1.0);
  cplx yc[1];
  // i * (1+i) = -1 + i, used for the plain product here and for the complex right side at the end.
  const cplx xc[1] = {cplx(1, 1)};
  mat_mult_1_c(1, ac.a(), xc, yc);
  EXPECT_EQ(yc[0], cplx(-1, 1));

  // A 2 x 2 block of a 3 x 3 store.
  rowptr<double> big(mat{{1, 2, 9}, {3, 4, 9}, {9, 9, 9}});
  double rhs[2] = {0, 0};
  // The 9s lie outside the 2 x 2 part, so the result matches the plain product above, 1 - 2 = -1
  // and 3 - 4 = -1, just when they are left out.
  generate_rhs(2, 2, 3, 3, big.a(), x, rhs);
  EXPECT_EQ(rhs[0], -1.0);
  EXPECT_EQ(rhs[1], -1.0);
  // With no columns the sum is empty and must be stored as 0; rhs[0] still held -1 from the call
  // before.
  generate_rhs(1, 0, 3, 3, big.a(), x, rhs);
  EXPECT_EQ(rhs[0], 0.0);
  cplx rc[1];
  generate_rhs_c(1, 1, 1, 1, ac.a(), xc, rc);
  EXPECT_EQ(rc[0], cplx(-1, 1));
}

TEST(Products, SizeReports) {
  // A call that must halt, paired with the complete text it must print. Each runs under its own
  // run_fatal because it ends the process.
  struct report {
    std::function<void()> fn;
    std::string text;
  };
  const std::vector<report> reports = {
      {[] {
         rowptr<double> a(2, 3), b(2, 2), c(2, 2);
         mat_mult(2, 3, 2, 2, a.a(), b.a(), c.a());
       },
       "mat_mult: ncol_a != nrow_b. Halting...\n"},
      {[] {
         rowptr<cplx> a(2, 3), b(2, 2), c(2, 2);
         mat_mult_c(2, 3, 2, 2, a.a(), b.a(), c.a());
       },
       "mat_mult_c: ncol_a != nrow_b. Halting...\n"},
      {[] {
         rowptr<double> a(4, 4);
         double x[4] = {}, b[5];
         generate_rhs(5, 4, 4, 4, a.a(), x, b);
       },
       "generate_rhs: nrow too large.\n  nrow = 5, mrow = 4\n  Halting...\n"},
      {[] {
         rowptr<double> a(4, 4);
         double x[5] = {}, b[4];
         generate_rhs(4, 5, 4, 4, a.a(), x, b);
       },
       "generate_rhs: ncol too large.\n  ncol = 5, mcol = 4\n  Halting...\n"},
      {[] {
         // Rows and columns are both 2 against room for 1; the report names the rows, so they are
         // checked first.
         rowptr<cplx> a(1, 1);
         cplx x[2] = {}, b[2];
         generate_rhs_c(2, 2, 1, 1, a.a(), x, b);
       },
       "generate_rhs_c: nrow too large.\n  nrow = 2, mrow = 1\n  Halting...\n"},
  };
  for (const auto& r : reports) {
    fatal_result got = run_fatal(r.fn);
    EXPECT_EQ(got.exit_status, 1);
    EXPECT_EQ(got.output, r.text);
  }
}

// A = (2 1 0; 1 3 1; 0 1 1) = L U with L = (2 0 0; 1 2.5 0; 0 1 0.6) and
// U = (1 0.5 0; 0 1 0.4; 0 0 1).
TEST(Crout, FactorsAndSolves) {
  // Row by row in one array, and factored in place: L with its diagonal takes the lower part, U
  // the part above, and the ones on U's diagonal are not stored. So 2.5 = 3 - 1*0.5, then 0.4 = 1
  // / 2.5 and 0.6 = 1 - 1*0.4.
  double a[9] = {2, 1, 0, 1, 3, 1, 0, 1, 1};
  ASSERT_EQ(Crout_LU_Decomposition(a, 3), 0);
  const double lu[9] = {2, 0.5, 0, 1, 2.5, 0.4, 0, 1, 0.6};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], lu[i], 1e-15) << i;
  const double b[3] = {0, -2, 1};
  double x[3];
  ASSERT_EQ(Crout_LU_Solve(a, b, x, 3), 0);
  EXPECT_NEAR(x[0], 1.0, 1e-15);
  EXPECT_NEAR(x[1], -2.0, 1e-15);
  EXPECT_NEAR(x[2], 3.0, 1e-15);

  // L y = b alone: y = (0, -0.8, 3).
  ASSERT_EQ(Lower_Triangular_Solve(a, b, x, 3), 0);
  // By forward substitution: (-2 - 1*0) / 2.5 = -0.8, then (1 + 0.8) / 0.6 = 3.
  EXPECT_NEAR(x[1], -0.8, 1e-15);
  EXPECT_NEAR(x[2], 3.0, 1e-15);
  // U x = y.
  const double yv[3] = {0, -0.8, 3};
  // The array's diagonal belongs to L and must be ignored here, since U has ones there. From the
  // bottom up: 3, then -0.8 - 0.4*3 = -2, then 0 + 0.5*2 = 1.
  Unit_Upper_Triangular_Solve(a, yv, x, 3);
  EXPECT_NEAR(x[0], 1.0, 1e-15);
  EXPECT_NEAR(x[1], -2.0, 1e-15);
  Unit_Upper_Triangular_Solve(a, yv, x, 0);  // an empty system does nothing

  // This matrix has an inverse, but its first pivot is 0 and the factorization does not exchange
  // rows, so it gives up with -1. Unlike the inversion, it reports by return value and the process
  // goes on.
  double swap[4] = {0, 1, 1, 0};
  EXPECT_EQ(Crout_LU_Decomposition(swap, 2), -1);
  // Taken as a factored matrix, this has a zero second diagonal element in L, by which the forward
  // solve would have to divide.
  const double zero_diag[4] = {1, 0, 0, 0};
  EXPECT_EQ(Crout_LU_Solve(zero_diag, b, x, 2), -1);
  EXPECT_EQ(Lower_Triangular_Solve(zero_diag, b, x, 2), -1);
}

// The one-block table reads like a table of rows, and its row pointers are
// what the dense solve takes.
TEST(Dense, TableOfOneBlockSolvesThroughItsRowPointers) {
  dense_table t;
  EXPECT_TRUE(t.empty());
  t.assign(2, 3, 7.0);
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.cols(), 3u);
  t[1][0] = 5.0;
  EXPECT_EQ(t[0][0], 7.0);
  EXPECT_EQ(t[0][2], 7.0);
  EXPECT_EQ(t[1][0], 5.0);
  // One row further is three elements further, the number of columns. Code that walks the table as
  // a single array depends on this.
  EXPECT_EQ(&t[1][0], &t[0][0] + 3);  // row-major, one block

  // [2 1; 1 3] x = (3, 5): x = (0.8, 1.4).
  dense_table a, a_inv;
  a.assign(2, 2, 0.0);
  a_inv.assign(2, 2, 0.0);
  a[0][0] = 2;
  a[0][1] = 1;
  a[1][0] = 1;
  a[1][1] = 3;
  // Taken after the tables have their size, since the pointers lead into the block that assign
  // sets up. The solve then works on the tables' own elements: a_inv serves as its work matrix.
  std::vector<double*> ra = a.row_pointers(), ri = a_inv.row_pointers();
  const double b[2] = {3, 5};
  double x[2];
  pivots p(2);
  mat_solve(2, ra.data(), ri.data(), b, x, p.col.data(), p.row.data(), p.flag.data());
  EXPECT_NEAR(x[0], 0.8, 1e-15);
  EXPECT_NEAR(x[1], 1.4, 1e-15);
  EXPECT_EQ(a[1][1], 3.0);  // a itself is kept

  // Releasing brings the table back to its first state, with the column count at 0 as well as the
  // rows.
  t.release();
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.cols(), 0u);
}

}  // namespace

}  // namespace dense_test_file
