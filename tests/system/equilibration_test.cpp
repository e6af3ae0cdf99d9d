// The powers of two of a complex system's rows and columns: scaled, each
// entry's larger part lies below 2 and every row and column holds one at
// 1 or above (a largest-product matching); the system's own values come
// back bit for bit, and a solution of the scaled system becomes the
// system's. No scale is measured where an entry is not finite or the
// rows have no perfect matching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "equilibration.h"
#include "sparse_matrix.h"

namespace equilibration_test_file {

namespace {

using cplx = std::complex<double>;

struct entry {
  int row, col;
  cplx val;
};

sparse_matrix<cplx> matrix_of(int n, const std::vector<entry>& entries) {
  sparse_matrix<cplx> a;
  a.nrow = a.ncol = n;
  a.nnz = static_cast<int>(entries.size());
  for (const entry& e : entries) {
    a.row.push_back(e.row);
    a.col.push_back(e.col);
    a.val.push_back(e.val);
  }
  return a;
}

double larger_part(const cplx& v) {
  return std::max(std::fabs(v.real()), std::fabs(v.imag()));
}

const double pi = 3.14159265358979323846;

// 1 V into 1e155 Ohm and 1e155 F at 1 kHz, the capacitor's node read by a
// gain of 1e300 into 1 Ohm: columns in, a, o, the source's current and
// the controlled source's; rows the currents at in, the source, the
// currents at a and o, the controlled source.
std::vector<entry> gain_behind_pair() {
  const double g = 1e-155, y = 2.0 * pi * 1e3 * 1e155;
  return {{0, 0, g},          {0, 1, -g},  {0, 3, 1.0}, {1, 0, 1.0},    {2, 0, -g},
          {2, 1, cplx(g, y)}, {3, 2, 1.0}, {3, 4, 1.0}, {4, 1, -1e300}, {4, 2, 1.0}};
}

TEST(Equilibration, ScaledEntriesLieNearOneAndComeBack) {
  sparse_matrix<cplx> a = matrix_of(5, gain_behind_pair());
  const std::vector<cplx> own = a.val;
  std::vector<cplx> rhs = {0.0, 1.0, 0.0, 0.0, 0.0};
  equilibration<cplx> q;
  ASSERT_TRUE(q.measure(a));
  q.apply(a, rhs);
  std::vector<double> row_most(5, 0.0), col_most(5, 0.0);
  for (int k = 0; k < a.nnz; k++) {
    const double m = larger_part(a.val[k]);
    EXPECT_LT(m, 2.0) << "entry " << k;
    row_most[a.row[k]] = std::max(row_most[a.row[k]], m);
    col_most[a.col[k]] = std::max(col_most[a.col[k]], m);
  }
  for (int i = 0; i < 5; i++) {
    EXPECT_GE(row_most[i], 1.0) << "row " << i;
    EXPECT_GE(col_most[i], 1.0) << "column " << i;
  }
  EXPECT_EQ(rhs[1], std::ldexp(1.0, q.row_exp[1]));
  // y = 1 in every scaled column stands for 2^col_exp in the system's.
  std::vector<cplx> y(5, cplx(1.0, -1.0));
  q.undo(a, rhs, y, 5);
  for (int k = 0; k < a.nnz; k++) EXPECT_EQ(a.val[k], own[k]) << "entry " << k;
  EXPECT_EQ(rhs, (std::vector<cplx>{0.0, 1.0, 0.0, 0.0, 0.0}));
  for (int c = 0; c < 5; c++) {
    EXPECT_EQ(y[c].real(), std::ldexp(1.0, q.col_exp[c])) << "column " << c;
    EXPECT_EQ(y[c].imag(), -std::ldexp(1.0, q.col_exp[c])) << "column " << c;
  }
}

// Nothing to measure: a system whose entries are all near 1 needs no
// scale; one with an entry past the doubles, or with two rows that only
// one column holds, has none that helps.
TEST(Equilibration, NoScalesWhereNoneMoveOrNoneHelp) {
  const double inf = std::numeric_limits<double>::infinity();
  struct no_scale_case {
    const char* name;
    int n;
    std::vector<entry> entries;
  };
  const no_scale_case cases[] = {
      {"near one", 2, {{0, 0, 1.0}, {0, 1, 0.5}, {1, 0, cplx(0.0, -1.5)}, {1, 1, 1.0}}},
      {"not finite", 2, {{0, 0, 1.0}, {1, 1, cplx(1e-10, inf)}}},
      {"not a number", 1, {{0, 0, std::nan("")}}},
      {"one column for two rows", 2, {{0, 0, 1e200}, {1, 0, 1e-200}, {0, 1, 0.0}}},
  };
  for (const no_scale_case& c : cases) {
    SCOPED_TRACE(c.name);
    equilibration<cplx> q;
    EXPECT_FALSE(q.measure(matrix_of(c.n, c.entries)));
  }
}

}  // namespace

}  // namespace equilibration_test_file
