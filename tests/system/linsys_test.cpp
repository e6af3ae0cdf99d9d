// The linear-system types of mat_class: every elimination takes the
// section's pivot bounds, a linear_system solves what its sparse matrix
// holds, and a real pattern stacked into the complex system keeps its
// entries' order (the AC maps are plain offsets into m_c).
#include <gtest/gtest.h>

#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "linear_system.h"
#include "mat_class.h"
#include "mat_sparse.h"
#include "solve_class.h"

namespace linsys_test_file {

namespace {

using cplx = std::complex<double>;

// The bounds of the section reach the real, the AC and the x elimination
// alike; a bound left at its default in one of them lets a singular x
// system through.
TEST(linsys, configure_sets_every_elimination) {
  mat_class m;
  solve_class s{};
  s.zero_piv = 1e30;
  s.gauss_epsln = 2e-7;
  s.flag_debug_gauss_1 = 1;
  m.set_elimination_settings(&s);
  const double zero[] = {m.sys.elim.zero_piv, m.sys_c.elim.zero_piv, m.x_sys.elim.zero_piv};
  const double eps[] = {m.sys.elim.gauss_epsln, m.sys_c.elim.gauss_epsln, m.x_sys.elim.gauss_epsln};
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(zero[k], 1e30) << k;
    EXPECT_EQ(eps[k], 2e-7) << k;
  }
  EXPECT_EQ(m.debug_gauss_1, 1);
}

// [[2, 1], [1, 3]] x = rhs with rhs = (3, 5): x = (0.8, 1.4); the solve
// leaves the solution in elim.sol_w.
TEST(linsys, solves_its_matrix) {
  linear_system<double> s(gauss_texts_real);
  sparse_size(s.m, 4, 2, 2);
  s.m.mrow = 2;
  sparse_begin(s.m, 2, 2, "linsys");
  const double a[2][2] = {{2, 1}, {1, 3}};
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 2; c++) sparse_add(s.m, r, c, a[r][c], false, "linsys", "full\n");
  s.rhs = {3.0, 5.0};
  s.size_elimination(5, 1000, 1000);
  testing::internal::CaptureStdout();
  s.elim.solve(s.system(), {1, 1, 2, 1, 3, 3, 0, 0});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NEAR(s.elim.sol_w[0], 0.8, 1e-15);
  EXPECT_NEAR(s.elim.sol_w[1], 1.4, 1e-15);
}

// Two real patterns appended into one complex matrix: entry k of the second
// lands at entry nnz(first) + k, its rows shifted below the first's, and the
// column lists stay well formed.
TEST(linsys, appended_patterns_keep_entry_order) {
  sparse_matrix<double> e, g;
  for (sparse_matrix<double>* p : {&e, &g}) {
    sparse_size(*p, 8, 2, 3);
    sparse_begin(*p, 2, 3, "linsys");
  }
  // entries added out of row order on purpose
  sparse_add(e, 1, 2, 0.0, false, "linsys", "full\n");
  sparse_add(e, 0, 0, 0.0, false, "linsys", "full\n");
  sparse_add(e, 1, 0, 0.0, false, "linsys", "full\n");
  sparse_add(g, 1, 1, 0.0, false, "linsys", "full\n");
  sparse_add(g, 0, 2, 0.0, false, "linsys", "full\n");
  sparse_matrix<cplx> m;
  sparse_size(m, 8, 4, 4);
  sparse_begin(m, 4, 3, "linsys");
  sparse_append_entries(m, e, 0);
  sparse_append_entries(m, g, 2);
  ASSERT_EQ(m.nnz, 5);
  const int rows[] = {1, 0, 1, 3, 2}, cols[] = {2, 0, 0, 1, 2};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(m.row[static_cast<size_t>(k)], rows[k]) << k;
    EXPECT_EQ(m.col[static_cast<size_t>(k)], cols[k]) << k;
  }
  sparse_finish(m, "linsys: something wrong?", 0, "", nullptr);
}

// A pattern counted without being held ends as the pattern built in a
// matrix would: the same entry numbers and, at the same add, the same halt
// (a place outside, an entry beyond the limit, an entry added twice, the
// limit reached before the duplicate is seen).
TEST(linsys, count_ends_as_the_built_pattern) {
  struct add_step {
    int r, c;
    bool reuse;
  };
  struct count_case {
    const char* what;
    int limit;
    std::vector<add_step> steps;
  };
  const count_case cases[] = {
      {"reuse and new rows",
       10,
       {{0, 1, false}, {0, 0, true}, {0, 1, true}, {1, 1, false}, {2, 2, true}, {2, 2, true}}},
      {"outside", 10, {{0, 1, false}, {1, 3, false}}},
      {"beyond the limit", 2, {{0, 1, false}, {0, 2, false}, {1, 0, false}}},
      {"twice", 10, {{0, 1, false}, {1, 2, false}, {1, 2, false}}},
      {"full before twice", 2, {{0, 1, false}, {1, 2, false}, {1, 2, false}}},
  };
  for (const count_case& k : cases) {
    SCOPED_TRACE(k.what);
    const fatal_result built = run_fatal([&] {
      sparse_matrix<double> a;
      sparse_size_limit(a, k.limit, 3, 3);
      sparse_begin(a, 3, 3, "pattern");
      for (const add_step& s : k.steps)
        std::cout << sparse_add(a, s.r, s.c, 0.0, s.reuse, "pattern", "full\n") << '\n';
    });
    const fatal_result counted = run_fatal([&] {
      sparse_count a(3, 3, k.limit);
      for (const add_step& s : k.steps)
        std::cout << a.add(s.r, s.c, s.reuse, "pattern", "full\n") << '\n';
    });
    EXPECT_EQ(built.exit_status, &k == &cases[0] ? 0 : 1);
    EXPECT_EQ(counted.exit_status, built.exit_status);
    EXPECT_EQ(counted.output, built.output);
  }
  // The first case runs through: entries 0, 0 (row 0 reused), 1 ... .
  sparse_count a(3, 3, 10);
  EXPECT_EQ(a.add(0, 1, false, "pattern", "full\n"), 0);
  EXPECT_EQ(a.add(0, 1, true, "pattern", "full\n"), 0);
  EXPECT_EQ(a.add(2, 1, true, "pattern", "full\n"), 1);
  EXPECT_EQ(a.nnz(), 2);
}

}  // namespace

}  // namespace linsys_test_file
