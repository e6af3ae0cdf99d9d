// The recorded elimination: orderings, replay and the linear solve, real and
// complex, against the straight step-by-step elimination of the fixture.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "fatal.h"
#include "gauss_fixture.h"

namespace gauss_test_file {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::vector<sys<double>> table_of_systems() {
  return {one_by_one(),
          passed_over(),
          exchanges(),
          arrow(12),
          tridiagonal(40),
          random_sparse(30, 3, 11),
          random_sparse(120, 4, 12),
          random_sparse(300, 4, 13)};
}

elimination<double>& fields(mat_class& m, double) {
  return m.sys.elim;
}
elimination<cplx>& fields(mat_class& m, cplx) {
  return m.sys_c.elim;
}
void solve(mat_class& m, double, int a, int b, int c, int d, int e) {
  m.solve_jac(a, b, c, d, e, nullptr);
}
void solve(mat_class& m, cplx, int a, int b, int c, int d, int e) {
  m.solve_jac_ac(a, b, c, d, e);
}

void replay(mat_class& m, double, int& error) {
  std::copy(m.sys.rhs.begin(), m.sys.rhs.end(), m.sys.elim.rhs_w.begin());
  m.gauss_2(3, 0, error, nullptr);
}
void replay(mat_class& m, cplx, int& error) {
  std::copy(m.sys_c.rhs.begin(), m.sys_c.rhs.end(), m.sys_c.elim.rhs_w.begin());
  m.gauss_2_c(3, 0, error);
}

// Ordering, factor and solve agree with the straight elimination, the
// factors and the solution bit for bit.
template <typename V>
void expect_as_reference(const sys<V>& s, bool threshold) {
  SCOPED_TRACE(s.name + (threshold ? " threshold" : " structural"));
  mat_class m;
  load(m, s);
  reference_elimination<V> ref(s);
  ref.order(threshold);
  CaptureStdout();
  solve(m, V(), 0, 1, threshold ? 2 : 1, 0, 0);
  GetCapturedStdout();
  const elimination<V>& f = fields(m, V());
  const int n = s.n;
  EXPECT_EQ(std::vector<int>(f.perm_row.begin(), f.perm_row.begin() + n), ref.perm_row);
  EXPECT_EQ(std::vector<int>(f.perm_col.begin(), f.perm_col.begin() + n), ref.perm_col);
  EXPECT_EQ(std::vector<int>(f.mat_pp.begin(), f.mat_pp.begin() + n), ref.mat_pp);
  EXPECT_EQ(std::vector<int>(f.mat_rowexch.begin(), f.mat_rowexch.begin() + n - 1),
            std::vector<int>(ref.mat_rowexch.begin(), ref.mat_rowexch.begin() + n - 1));
  EXPECT_EQ(f.nnz_w, ref.nnz);
  EXPECT_EQ(f.n_matttlop1, static_cast<long long>(ref.op1.size()));
  EXPECT_EQ(f.n_matttlop2, static_cast<long long>(ref.op2.size()));
  EXPECT_EQ(f.n_matttlop3, static_cast<long long>(ref.col3.size()));
  // the work matrix in pivot order, as the straight elimination leaves it
  for (int r = 0; r < n; ++r) {
    std::vector<int> mine, theirs;
    for (int p = f.srow_w[r]; p != -1; p = f.prow_w[p]) mine.push_back(p);
    for (int p = ref.srow[r]; p != -1; p = ref.prow[p]) theirs.push_back(p);
    ASSERT_EQ(mine, theirs) << "row " << r;
  }
  check_knuth(n, n, f.nnz_w, f.row_w.data(), f.col_w.data(), f.prow_w.data(), f.pcol_w.data(),
              f.srow_w.data(), f.scol_w.data(), f.erow_w.data(), f.ecol_w.data(), "gauss test");
  if (threshold) {
    for (int e = 0; e < ref.nnz; ++e)
      ASSERT_TRUE(same_bits(f.val_w[e], ref.val[e])) << "entry " << e;
  }
  // The structural order may meet pivots the replay refuses: the factor is
  // compared up to there.
  int error = 0;
  CaptureStdout();
  replay(m, V(), error);
  GetCapturedStdout();
  ref.factor();
  if (error == 0) {
    for (int e = 0; e < ref.nnz; ++e) ASSERT_TRUE(same_bits(f.val_w[e], ref.val[e])) << e;
    ref.solve(s.b);
    for (int c = 0; c < n; ++c) ASSERT_TRUE(same_bits(f.sol_w[c], ref.sol[c])) << "column " << c;
  }
  if (!threshold) return;
  EXPECT_EQ(error, 0);
  std::vector<V> sol(f.sol_w.begin(), f.sol_w.begin() + n);
  EXPECT_LE(s.residual(sol), 1e-12);
}

TEST(GaussReplay, OrderingFactorAndSolveMatchTheStraightEliminationBitForBit) {
  for (const sys<double>& s : table_of_systems()) {
    expect_as_reference(s, true);
    expect_as_reference(s, false);
    expect_as_reference(to_complex(s), true);
  }
}

// Weak diagonals make the threshold rule pass candidates over; the choices
// still follow the kit's search.
TEST(GaussReplay, ThresholdChoicesFollowTheKitOnRandomMatrices) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    sys<double> s = random_sparse(40 + 10 * seed, 3, 100 + seed, true);
    expect_as_reference(s, true);
  }
}

// Every Markowitz product is 5000 or more: the searches still return an
// active pivot.
TEST(GaussReplay, DenseBlockBeyondTheProductCap) {
  sys<double> s;
  s.name = "dense_80";
  s.n = 80;
  std::mt19937 gen(80);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int r = 0; r < 80; ++r) {
    for (int c = 0; c < 80; ++c) s.add(r, c, r == c ? 40.0 + value(gen) : value(gen));
    s.b.push_back(value(gen));
  }
  expect_as_reference(s, true);
  expect_as_reference(s, false);
}

TEST(GaussSolve, ModeTwoAndIdentityColumnsGiveTheInverse) {
  for (const sys<double>& s : {exchanges(), arrow(9), random_sparse(60, 3, 5)}) {
    SCOPED_TRACE(s.name);
    mat_class m;
    load(m, s);
    m.solve_jac(0, 1, 2, 0, 0, nullptr);
    const int n = s.n;
    // a new right-hand side: mode 2 on the ordering's own factors and mode 3
    // on refactored values agree
    for (int k = 0; k < n; ++k) m.sys.rhs[k] = std::sin(1.0 + k);
    m.solve_jac(1, 0, 0, 1, 2, nullptr);
    std::vector<double> by_mode_2(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.begin() + n);
    m.solve_jac(1, 0, 0, 1, 3, nullptr);
    for (int k = 0; k < n; ++k) EXPECT_TRUE(same_bits(by_mode_2[k], m.sys.elim.sol_w[k])) << k;
    // identity columns: A times the solution is that column
    for (int c = 0; c < n; ++c) {
      std::fill(m.sys.rhs.begin(), m.sys.rhs.end(), 0.0);
      m.sys.rhs[c] = 1.0;
      m.solve_jac(1, 0, 0, 1, 2, nullptr);
      std::vector<double> ax(n, 0.0);
      for (size_t k = 0; k < s.v.size(); ++k) ax[s.i[k]] += s.v[k] * m.sys.elim.sol_w[s.j[k]];
      for (int r = 0; r < n; ++r) EXPECT_NEAR(ax[r], r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    }
  }
}

// A replay over values bit for bit those of the last factor keeps its
// factors; any other value, or another zero_piv, is factored again.
TEST(GaussSolve, OnlyUnchangedValuesKeepTheirFactors) {
  for (const sys<double>& s : {exchanges(), random_sparse(60, 3, 5)}) {
    SCOPED_TRACE(s.name);
    mat_class m;
    load(m, s);
    CaptureStdout();
    m.solve_jac(0, 1, 2, 0, 0, nullptr);
    GetCapturedStdout();
    const int n = s.n, nnz = m.sys.m.nnz;
    auto solved = [&] {
      m.solve_jac(1, 0, 0, 1, 3, nullptr);
      return std::vector<double>(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.begin() + n);
    };
    auto residual = [&](const std::vector<double>& x) {
      std::vector<double> r(m.sys.rhs.begin(), m.sys.rhs.begin() + n);
      for (int e = 0; e < nnz; ++e) r[m.sys.m.row[e]] -= m.sys.m.val[e] * x[m.sys.m.col[e]];
      double worst = 0.0;
      for (double v : r) worst = std::max(worst, std::fabs(v));
      return worst;
    };
    const std::vector<double> first = solved();
    EXPECT_TRUE(m.sys.elim.rec.factors_current);
    const std::vector<double> again = solved();
    for (int k = 0; k < n; ++k) EXPECT_TRUE(same_bits(first[k], again[k])) << k;
    // doubled values: exactly half the solution, not the kept one
    for (int e = 0; e < nnz; ++e) m.sys.m.val[e] *= 2.0;
    const std::vector<double> half = solved();
    for (int k = 0; k < n; ++k) EXPECT_TRUE(same_bits(half[k], 0.5 * first[k])) << k;
    // one entry moved a little
    m.sys.m.val[nnz / 2] *= 1.001;
    EXPECT_LE(residual(solved()), 1e-12);
    // the same values under a zero_piv that no pivot passes
    m.sys.elim.zero_piv = 1e300;
    int error = 0;
    CaptureStdout();
    replay(m, 0.0, error);
    GetCapturedStdout();
    EXPECT_EQ(error, replay_failed);
    EXPECT_FALSE(m.sys.elim.rec.factors_current);
  }
}

TEST(GaussSolve, OrderingAloneLeavesRightHandSideAndSolution) {
  sys<double> s = arrow(6);
  mat_class m;
  load(m, s);
  std::fill(m.sys.elim.rhs_w.begin(), m.sys.elim.rhs_w.end(), 7.0);
  std::fill(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.end(), 8.0);
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  for (int k = 0; k < s.n; ++k) {
    EXPECT_EQ(m.sys.elim.rhs_w[k], 7.0);
    EXPECT_EQ(m.sys.elim.sol_w[k], 8.0);
  }
}

TEST(GaussOrder, StructuralOrderingPrintsItsSummary) {
  sys<double> s = arrow(5);
  mat_class m;
  load(m, s);
  reference_elimination<double> ref(s);
  ref.order(false);
  CaptureStdout();
  m.solve_jac(0, 1, 1, 0, 0, nullptr);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out,
            "gauss_1 starting...\ngauss_1 debug 6:\nn_matttlop1=" + std::to_string(ref.op1.size()) +
                "\nn_matttlop2=" + std::to_string(ref.op2.size()) +
                "\nn_matttlop3=" + std::to_string(ref.col3.size()) + "\n");
  CaptureStdout();
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  EXPECT_EQ(GetCapturedStdout(), "");  // the threshold ordering prints nothing
}

TEST(GaussOrder, ThresholdPassesOverASmallLeastProduct) {
  mat_class m;
  load(m, passed_over());
  CaptureStdout();
  m.solve_jac(0, 1, 1, 0, 0, nullptr);
  GetCapturedStdout();
  EXPECT_EQ(m.sys.elim.mat_pp[0], 0);  // structural: the first least product, 0.01
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  EXPECT_EQ(m.sys.elim.mat_pp[0], 6);  // threshold: the next one of the same product, (2, 2)
  EXPECT_EQ(m.sys.elim.mat_rowexch[0], 2);
}

TEST(GaussOrder, TraceNamesStepsAndPivots) {
  sys<double> s = exchanges();
  mat_class m;
  load(m, s);
  m.solve_jac(0, 1, 0, 0, 0, nullptr);
  CaptureStdout();
  m.gauss_1a(1);
  const std::string out = GetCapturedStdout();
  for (const char* line : {"gauss_1a: i_row_outer=0\n", "gauss_1a: debug 1\nnnz_row:\n",
                           "gauss_1a: debug 2\n  row_piv=", "gauss_1a: debug 3\nn_matttlop1 = ",
                           "gauss_1a: debug 4\ni_row_inner = 1\n", "gauss_1a: debug 5\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  int error = 0;
  CaptureStdout();
  m.gauss_2(3, 1, error, nullptr);
  const std::string replay = GetCapturedStdout();
  EXPECT_EQ(error, 0);
  EXPECT_NE(replay.find("gauss_2: i_row_outer=0, i=0, optype1=2, val_pivinv="), std::string::npos);
  EXPECT_NE(replay.find("gauss_2: optype2="), std::string::npos);
}

sys<double> without_entry() {
  sys<double> s;
  s.name = "empty_1";
  s.n = 1;
  s.b = {1.0};
  return s;
}

struct halt_case {
  const char* what;
  std::function<void(mat_class&)> run;
  std::string lines;
};

// Runs each case on its system, with lead as the owner's lead on the cause
// (speaking for every row and column where covers_all, for none
// elsewhere), and checks that it halts with the case's lines (any lines
// where none are given).
void expect_halts(const std::vector<std::pair<sys<double>, halt_case>>& cases,
                  const std::string& lead = "", bool covers_all = false) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second.what);
    const sys<double> s = c.first;
    const auto run = c.second.run;
    fatal_result r = run_fatal([&] {
      mat_class m;
      load(m, s);
      m.sys.elim.failure_lead = lead;
      if (covers_all) {
        m.sys.elim.lead_rows.assign(static_cast<size_t>(s.n), 1);
        m.sys.elim.lead_cols.assign(static_cast<size_t>(s.n), 1);
      }
      run(m);
    });
    EXPECT_EQ(r.exit_status, 1);
    if (!c.second.lines.empty()) {
      EXPECT_EQ(r.output, c.second.lines);
    }
  }
}

TEST(GaussHalts, ReportsOfTheOrderingsAndTheReplay) {
  sys<double> two;
  two.n = 2;
  two.add(0, 0, 1.0);
  two.add(0, 1, 1.0);
  two.add(1, 0, 1.0);
  two.add(1, 1, 1.0);  // singular: the last pivot cancels to 0
  two.b = {1.0, 2.0};
  const std::vector<std::pair<sys<double>, halt_case>> cases = {
      {without_entry(),
       {"1 x 1 without its entry", [](mat_class& m) { m.solve_jac(0, 1, 1, 0, 0, nullptr); },
        "gauss_1 starting...\ngauss_1: last row: zero pivot?\n   Error in Gauss elimination "
        "routine\n   zero pivot\n"}},
      {two,
       {"second failure after reordering",
        [](mat_class& m) {
          m.solve_jac(0, 1, 2, 0, 0, nullptr);
          m.solve_jac(1, 0, 0, 1, 3, nullptr);
        },
        "gauss_2: pntr_piv = 3\ngauss_2: val_piv = 0\ngauss_2: zero pivot in the last "
        "row!\nsolve_jac: error in gauss_2.\n  Calling gauss_1a (to reorder)...\ngauss_2: "
        "pntr_piv = 3\ngauss_2: val_piv = 0\ngauss_2: zero pivot in the last row!\nsolve_jac: "
        "error in gauss_2 again!\n  (even after reordering)\n  Halting...\n"}},
  };
  expect_halts(cases);
  fatal_result r = run_fatal([] {
    mat_class m;
    load(m, arrow(4));
    m.sys.elim.gauss_epsln = 1e3;
    m.solve_jac(0, 1, 2, 0, 0, nullptr);
  });
  EXPECT_EQ(r.output,
            "gauss_1a: val_piv=3\n   Error in Gauss elimination routine.\n   Pivot is "
            "too small. Halting...\n");
}

// Where the owner's lead has said why the system is singular (its floating
// nodes) and the failed pivot lies in the rows and columns it speaks for,
// each of the halts above gives the lead once and halts: the elimination's
// lines on the step, and on the reorder, are left out. A failure outside
// them is another fault: the lead, then the step's own lines.
TEST(GaussHalts, ALeadOnTheCauseStandsForTheOwnLines) {
  sys<double> two;
  two.n = 2;
  two.add(0, 0, 1.0);
  two.add(0, 1, 1.0);
  two.add(1, 0, 1.0);
  two.add(1, 1, 1.0);
  two.b = {1.0, 2.0};
  const std::string lead = "solve_jac: nodes a, b float\n";
  const std::vector<std::pair<sys<double>, halt_case>> cases = {
      {without_entry(),
       {"1 x 1 without its entry", [](mat_class& m) { m.solve_jac(0, 1, 1, 0, 0, nullptr); },
        "gauss_1 starting...\n" + lead + "  Halting...\n"}},
      {two,
       {"second failure after reordering",
        [](mat_class& m) {
          m.solve_jac(0, 1, 2, 0, 0, nullptr);
          m.solve_jac(1, 0, 0, 1, 3, nullptr);
        },
        lead + "  Halting...\n"}},
      {arrow(4),
       {"pivot below gauss_epsln",
        [](mat_class& m) {
          m.sys.elim.gauss_epsln = 1e3;
          m.solve_jac(0, 1, 2, 0, 0, nullptr);
        },
        lead + "  Halting...\n"}},
  };
  expect_halts(cases, lead, true);
  const std::vector<std::pair<sys<double>, halt_case>> elsewhere = {
      {without_entry(),
       {"1 x 1 without its entry", cases[0].second.run,
        "gauss_1 starting...\n" + lead +
            "gauss_1: last row: zero pivot?\n   Error in Gauss elimination routine\n   zero "
            "pivot\n"}},
      {two,
       {"second failure after reordering", cases[1].second.run,
        lead +
            "gauss_2: pntr_piv = 3\ngauss_2: val_piv = 0\ngauss_2: zero pivot in the last "
            "row!\nsolve_jac: error in gauss_2.\n  Calling gauss_1a (to reorder)...\ngauss_2: "
            "pntr_piv = 3\ngauss_2: val_piv = 0\ngauss_2: zero pivot in the last row!\nsolve_jac: "
            "error in gauss_2 again!\n  (even after reordering)\n  Halting...\n"}},
      {arrow(4),
       {"pivot below gauss_epsln", cases[2].second.run,
        lead + "gauss_1a: val_piv=3\n   Error in Gauss elimination routine.\n   Pivot is too "
               "small. Halting...\n"}},
  };
  expect_halts(elsewhere, lead, false);
}

TEST(GaussHalts, ReplayWithoutAnOrderingOfThePattern) {
  fatal_result r = run_fatal([] {
    mat_class m;
    load(m, arrow(4));
    m.solve_jac(1, 1, 0, 1, 3, nullptr);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "gauss_2: no recorded elimination for this system (nrow_w=4, recorded "
            "rows=0)\n  Halting..\n");
}

// Structurally singular patterns end the run where the kit's counting or
// search ends it, with the kit's report, or at the last pivot.
TEST(GaussHalts, SingularPatternsEndAsTheKitEnds) {
  std::vector<sys<double>> patterns(3);
  for (sys<double>& s : patterns) {
    s.n = 4;
    s.b = {1.0, 1.0, 1.0, 1.0};
  }
  for (int k = 0; k < 3; ++k) patterns[0].add(k, k, 1.0 + k);  // row 3 empty
  patterns[0].add(0, 3, 1.0);
  for (int k : {0, 1, 3}) patterns[1].add(k, k, 2.0);  // column 2 empty
  patterns[1].add(2, 0, 1.0);
  patterns[1].add(2, 1, 1.0);
  for (int k = 0; k < 4; ++k) patterns[2].add(k, 0, 1.0 + k);  // rows 1 .. 3 only in column 0
  patterns[2].add(0, 1, 1.0);
  patterns[2].add(0, 2, 1.0);
  patterns[2].add(0, 3, 1.0);
  for (size_t p = 0; p < patterns.size(); ++p) {
    for (int order : {1, 2}) {
      SCOPED_TRACE("pattern " + std::to_string(p) + " order " + std::to_string(order));
      const sys<double> s = patterns[p];
      fatal_result mine = run_fatal([&] {
        mat_class m;
        load(m, s);
        m.solve_jac(0, 1, order, 0, 0, nullptr);
      });
      fatal_result kit = run_fatal([&] {
        reference_elimination<double> ref(s);
        ref.order(order == 2);
      });
      EXPECT_EQ(mine.exit_status, 1);
      const std::string last_row =
          std::string(order == 1 ? "gauss_1" : "gauss_1a") + ": last row: zero pivot?\n";
      if (kit.exit_status == 1) {
        ASSERT_GE(mine.output.size(), kit.output.size());
        EXPECT_EQ(mine.output.substr(mine.output.size() - kit.output.size()), kit.output);
      } else {
        EXPECT_NE(mine.output.find(last_row), std::string::npos) << mine.output;
      }
    }
  }
}

// The room of the work matrix and of the operation lists is where the
// work starts: an ordering whose fill-in or lists pass it grows it, and the
// factors and the solution are those of ample room, bit for bit; room past
// the int range starts at the int range.
TEST(GaussRoom, FillInGrowsTheRoomItPasses) {
  struct room_case {
    const char* what;
    std::function<void(elimination<double>&, int nnz)> cut;
  };
  const std::vector<room_case> cuts = {
      {"work matrix of the system's entries",
       [](elimination<double>& f, int nnz) { f.mnz_w = nnz; }},
      {"work matrix below the system's entries", [](elimination<double>& f, int) { f.mnz_w = 3; }},
      {"lists of none",
       [](elimination<double>& f, int) { f.m_matttlop1 = f.m_matttlop2 = f.m_matttlop3 = 0; }},
  };
  for (const sys<double>& s : {arrow(6), random_sparse(30, 4, 3), random_sparse(300, 4, 13)}) {
    for (int kind : {1, 2}) {
      mat_class ample;
      load(ample, s);
      ample.solve_jac(0, 1, kind, 0, 0, nullptr);
      const int n = s.n;
      for (const room_case& c : cuts) {
        SCOPED_TRACE(s.name + " " + c.what + (kind == 2 ? " threshold" : " structural"));
        mat_class m;
        load(m, s);
        c.cut(m.sys.elim, m.sys.m.nnz);
        CaptureStdout();
        m.solve_jac(0, 1, kind, 0, 0, nullptr);
        m.solve_jac(1, 0, 0, 1, 3, nullptr);
        ample.solve_jac(1, 0, 0, 1, 3, nullptr);
        GetCapturedStdout();
        const elimination<double>& f = m.sys.elim;
        EXPECT_GE(f.mnz_w, f.nnz_w);
        EXPECT_GE(f.m_matttlop2, f.n_matttlop2);
        EXPECT_GE(f.m_matttlop3, f.n_matttlop3);
        EXPECT_EQ(f.nnz_w, ample.sys.elim.nnz_w);
        for (int k = 0; k < n; ++k)
          ASSERT_TRUE(same_bits(f.sol_w[k], ample.sys.elim.sol_w[k])) << "column " << k;
      }
    }
  }
  mat_class m;
  m.sys.m.mrow = 10;
  m.sys.m.mnz = 100000;
  m.sys.size_elimination(100000, 10, 10);
  EXPECT_EQ(m.sys.elim.mnz_w, std::numeric_limits<int>::max());
}

// Where the machine's memory runs out under the fill-in, the ordering ends
// the run naming it, with status 1 (the child's address space is cut to a
// little above what it holds; the address sanitizer reserves far more).
TEST(GaussRoom, MemoryThatRunsOutEndsTheRunNamingIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's reserve leaves no limit to set";
#else
  const sys<double> s = random_sparse(3000, 4, 21);
  const fatal_result r = run_fatal([&s] {
    mat_class m;
    load(m, s);
    long pages = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
    const rlim_t room =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(4) << 20);
    struct rlimit lim = {room, room};
    setrlimit(RLIMIT_AS, &lim);
    m.solve_jac(0, 1, 1, 0, 0, nullptr);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("gauss_1: nnz_w = "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("gauss_1: not enough memory for the fill-in of this system\n   Error in "
                          "Gauss elimination routine\n   Insufficient storage\n"),
            std::string::npos)
      << r.output;
#endif
}

// A pivot brought to zero between two factorisations: one reorder, then the
// solve goes on; a pivot of exactly zero_piv passes.
TEST(GaussSolve, PivotDrivenToZeroReordersOnce) {
  sys<double> s = tridiagonal(6);
  mat_class m;
  load(m, s);
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  const int first = m.sys.elim.mat_pp[0];
  m.sys.m.val[first] = 0.0;
  CaptureStdout();
  m.solve_jac(1, 0, 0, 1, 3, nullptr);
  std::string out = GetCapturedStdout();
  EXPECT_NE(
      out.find("gauss_2: type 1 val_piv = 0\ngauss_2: zero_piv = 1e-40\ngauss_2: pntr_piv = " +
               std::to_string(first) +
               "\ngauss_2: i_row_outer = 0\n*** error in gauss_2: pivot too small ***\n"
               "solve_jac: error in gauss_2.\n  Calling gauss_1a (to reorder)...\n"),
      std::string::npos)
      << out;
  sys<double> changed = s;
  changed.v[first] = 0.0;  // entries are numbered in the order they were added
  std::vector<double> sol(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.begin() + s.n);
  EXPECT_LE(changed.residual(sol), 1e-12);
  // the same values again: no reorder
  CaptureStdout();
  m.solve_jac(1, 0, 0, 1, 3, nullptr);
  EXPECT_EQ(GetCapturedStdout(), "");
  // a pivot of exactly zero_piv passes
  sys<double> one = one_by_one();
  mat_class u;
  load(u, one);
  u.sys.elim.zero_piv = 4.0;
  u.solve_jac(1, 1, 2, 1, 3, nullptr);
  EXPECT_EQ(u.sys.elim.sol_w[0], 0.5);
}

// The poor-pivot test against one upper entry: the complex form skips the
// magnitude where a bound settles it, and must decide as the magnitude
// itself does, at the bound, at the threshold and around both, for every
// phase and scale, subnormal, huge, infinite and not-a-number parts.
TEST(GaussReplay, PivotBelowEntryDecidesAsTheMagnitude) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double big = std::numeric_limits<double>::max();
  const std::vector<cplx> entries = {
      {1.0, 0.0},          {0.0, -1.0},        {1.0, 1.0},
      {3.0, -4.0},         {0.6, 0.8},         {1e-3, 7e-4},
      {-2.5e7, 1e-9},      {1e-300, 1e-300},   {3 * tiny, 2 * tiny},
      {tiny, 0.0},         {big / 2, big / 3}, {big, big},
      {big / 4, -big / 2}, {inf, 1.0},         {1.0, nan},
      {nan, 2.0},          {0.0, 0.0},         {2.2250738585072014e-308, 1e-308}};
  for (const cplx& u : entries) {
    const double x = std::fabs(u.real()), y = std::fabs(u.imag()), m = std::max(x, y);
    std::vector<double> as = {0.0, 1e-320, 1.0, 1e300, inf};
    for (double t : {small_pivot_ratio * std::abs(u), small_pivot_ratio * (1.5 * m)})
      for (double a : {t, std::nextafter(t, 0.0), std::nextafter(t, inf)})
        if (a >= 0.0) as.push_back(a);
    for (double a : as) {
      const bool want = a < small_pivot_ratio * std::abs(u);
      EXPECT_EQ(pivot_below_entry(a, u), want) << u << " against " << a;
      EXPECT_EQ(pivot_below_entry(a, u.real()), a < small_pivot_ratio * std::abs(u.real()))
          << u.real() << " against " << a;
    }
  }
}

// A pivot that stays above zero_piv but falls far below its row and column
// (a switch turned off since the ordering) is reordered without a report,
// and the solve is right.
TEST(GaussSolve, PoorPivotReordersQuietly) {
  sys<double> s = tridiagonal(6);
  mat_class m;
  load(m, s);
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  const int first = m.sys.elim.mat_pp[0];
  m.sys.m.val[first] = 1e-9;
  CaptureStdout();
  m.solve_jac(1, 0, 0, 1, 3, nullptr);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_NE(m.sys.elim.mat_pp[0], first);  // a new order
  sys<double> changed = s;
  changed.v[first] = 1e-9;
  std::vector<double> sol(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.begin() + s.n);
  EXPECT_LE(changed.residual(sol), 1e-12);
}

// Every replay holds the ordering's row floor: a pivot below pivot_row_floor
// of its row while its column holds a larger entry is reordered, even where
// it lies above small_pivot_ratio of its column (the real share); just
// above the floor the order stands. The first pivot of a tridiagonal system
// with its column scaled down (the column's other entries ten times it).
TEST(GaussSolve, PivotBelowTheRowFloorReordersARealReplay) {
  struct floor_case {
    double pivot;  // its row's other entries are 1 and more
    bool reorders;
  };
  for (const floor_case& c :
       {floor_case{0.5 * pivot_row_floor, true}, floor_case{2.0 * pivot_row_floor, false}}) {
    SCOPED_TRACE(c.pivot);
    sys<double> s = tridiagonal(6);
    mat_class m;
    load(m, s);
    m.solve_jac(0, 1, 2, 0, 0, nullptr);
    const int first = m.sys.elim.mat_pp[0];
    sys<double> changed = s;
    for (size_t e = 0; e < s.v.size(); ++e) {
      if (static_cast<int>(e) == first)
        changed.v[e] = c.pivot;
      else if (s.j[e] == s.j[first])
        changed.v[e] = 10.0 * c.pivot;
    }
    std::copy(changed.v.begin(), changed.v.end(), m.sys.m.val.begin());
    CaptureStdout();
    m.solve_jac(1, 0, 0, 1, 3, nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(m.sys.elim.mat_pp[0] != first, c.reorders);
    std::vector<double> sol(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.begin() + s.n);
    EXPECT_LE(changed.residual(sol), 1e-12);
  }
}

TEST(GaussSolve, NotANumberPivotFails) {
  fatal_result r = run_fatal([] {
    sys<double> s = tridiagonal(5);
    mat_class m;
    load(m, s);
    m.solve_jac(0, 1, 2, 0, 0, nullptr);
    m.sys.m.val[m.sys.elim.mat_pp[2]] = std::numeric_limits<double>::quiet_NaN();
    m.solve_jac(1, 0, 0, 1, 3, nullptr);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("gauss_2: type 1 val_piv = nan"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("solve_jac: error in gauss_2.\n  Calling gauss_1a (to reorder)...\n"),
            std::string::npos);
  // the reordering's count then finds the column without a number
  EXPECT_NE(r.output.find("nnz_active_k_1: valmax_col=0."), std::string::npos) << r.output;
}

// The structural order of a random system with ordinary diagonals meets a
// pivot far below its row and column; the replay reports it and the solve
// reorders by the threshold rule.
TEST(GaussSolve, TinyStructuralPivotIsCaughtAndReordered) {
  int caught = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    sys<double> s = random_sparse(300, 3, seed, true);
    mat_class m;
    load(m, s);
    CaptureStdout();
    m.solve_jac(1, 1, 1, 1, 3, nullptr);
    const std::string out = GetCapturedStdout();
    if (out.find("Calling gauss_1a (to reorder)") != std::string::npos) ++caught;
    std::vector<double> sol(m.sys.elim.sol_w.begin(), m.sys.elim.sol_w.begin() + s.n);
    EXPECT_LE(s.residual(sol), 1e-12) << "seed " << seed;
  }
  EXPECT_GT(caught, 0);
}

TEST(GaussComplex, RealDataGivesTheRealPivotsAndSolution) {
  for (const sys<double>& s : {exchanges(), arrow(10), random_sparse(80, 3, 21, true)}) {
    SCOPED_TRACE(s.name);
    mat_class m;
    load(m, s);
    load(m, to_complex(s));
    m.solve_jac(0, 1, 2, 0, 0, nullptr);
    m.solve_jac(1, 0, 0, 1, 3, nullptr);
    m.solve_jac_ac(0, 1, 2, 0, 0);
    m.solve_jac_ac(1, 0, 0, 1, 3);
    for (int k = 0; k < s.n; ++k) {
      EXPECT_EQ(m.sys_c.elim.mat_pp[k], m.sys.elim.mat_pp[k]);
      EXPECT_EQ(m.sys_c.elim.perm_row[k], m.sys.elim.perm_row[k]);
      EXPECT_EQ(m.sys_c.elim.perm_col[k], m.sys.elim.perm_col[k]);
      EXPECT_NEAR(m.sys_c.elim.sol_w[k].real(), m.sys.elim.sol_w[k],
                  1e-13 * (1.0 + std::abs(m.sys.elim.sol_w[k])));
      EXPECT_EQ(m.sys_c.elim.sol_w[k].imag(), 0.0);
    }
  }
}

// A complex pivot's tests decide by |piv|: a pivot whose larger part lies
// below zero_piv while |piv| reaches it passes, in a row above the last and
// in the last; one whose |piv| lies below fails.
TEST(GaussComplex, APivotIsTestedByItsMagnitudeNotItsLargerPart) {
  for (double zero_piv : {1.2, 1.5}) {
    SCOPED_TRACE(zero_piv);
    sys<cplx> s;
    s.n = 2;
    s.add(0, 0, cplx(1.0, -1.0));  // |piv| = 1.414..., larger part 1
    s.add(1, 1, cplx(-1.0, 1.0));
    s.b = {cplx(2.0, 0.0), cplx(0.0, 2.0)};
    mat_class m;
    load(m, s);
    CaptureStdout();
    m.solve_jac_ac(0, 1, 2, 0, 0);
    GetCapturedStdout();
    m.sys_c.elim.zero_piv = zero_piv;
    int error = -1;
    CaptureStdout();
    replay(m, cplx(), error);
    GetCapturedStdout();
    if (zero_piv < std::sqrt(2.0)) {
      EXPECT_EQ(error, replay_ok);
      EXPECT_LE(s.residual({m.sys_c.elim.sol_w[0], m.sys_c.elim.sol_w[1]}), 1e-15);
    } else {
      EXPECT_EQ(error, replay_failed);
    }
  }
}

TEST(GaussComplex, PivotWithZeroRealPartPassesAndFailuresUseTheComplexTexts) {
  sys<cplx> s;
  s.n = 2;
  s.add(0, 0, cplx(0.0, 5.0));
  s.add(0, 1, cplx(1.0, 0.0));
  s.add(1, 0, cplx(1.0, 0.0));
  s.add(1, 1, cplx(0.0, 3.0));
  s.b = {cplx(1.0, 0.0), cplx(0.0, 1.0)};
  mat_class m;
  load(m, s);
  CaptureStdout();
  m.solve_jac_ac(0, 1, 2, 0, 0);
  m.solve_jac_ac(1, 0, 0, 1, 3);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_LE(s.residual({m.sys_c.elim.sol_w[0], m.sys_c.elim.sol_w[1]}), 1e-15);
  EXPECT_EQ(m.sys_c.elim.mat_pp[0], 0);

  fatal_result r = run_fatal([] {
    sys<cplx> z;
    z.n = 2;
    z.add(0, 0, cplx(1.0, 1.0));
    z.add(0, 1, cplx(1.0, 1.0));
    z.add(1, 0, cplx(1.0, 0.0));
    z.add(1, 1, cplx(1.0, 0.0));
    z.b = {cplx(1.0, 0.0), cplx(1.0, 0.0)};
    mat_class c;
    load(c, z);
    c.solve_jac_ac(0, 1, 1, 0, 0);
    c.solve_jac_ac(1, 0, 0, 1, 3);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("gauss_1_c starting...\ngauss_1_c debug 6:\nn_matttlop1_c=1\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("gauss_2_c: zero pivot in the last row!\nsolve_jac_ac: error in "
                          "gauss_2_c.\n  Calling gauss_1a (to reorder)...\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("solve_jac_ac: error in gauss_2_c again!\n  (even after reordering)\n"
                          "  Halting...\n"),
            std::string::npos);
}

// The nodal system of 1 V into 1e155 Ohm with the far node open (dc):
// v_in, v_a and the source's current in its columns. Node a's row and
// column hold nothing above the 1e-40 at which the threshold rule counts
// an entry as absent, yet the system is regular (v_a = v_in = 1, no
// current): each ordering, with the replay, the real and the complex
// system, solves it exactly. The same row made singular (its entries
// proportional to another row's) still fails: a pivot of exactly 0 is 0 in
// every unit.
TEST(GaussSolve, RowsOfTinyEntriesAreReadInTheirOwnUnits) {
  const double g = 1e-155;
  sys<double> s;
  s.n = 3;
  s.add(0, 0, g);
  s.add(0, 1, -g);
  s.add(0, 2, 1.0);
  s.add(1, 0, -g);
  s.add(1, 1, g);
  s.add(2, 0, 1.0);
  s.b = {0.0, 0.0, 1.0};
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    // In a child: the old rule halted the run here.
    const fatal_result r = run_fatal([&] {
      mat_class m;
      load(m, s);
      load(m, to_complex(s));
      m.solve_jac(1, 1, order, 1, 3, nullptr);
      m.solve_jac_ac(1, 1, order, 1, 3);
      std::cout << "solution:";
      for (int k = 0; k < 3; ++k) std::cout << " " << m.sys.elim.sol_w[k] << m.sys_c.elim.sol_w[k];
      std::cout << "\n";
    });
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find("solution: 1(1,0) 1(1,0) 0(0,0)\n"), std::string::npos) << r.output;
  }
  sys<double> singular;
  singular.n = 2;
  singular.add(0, 0, g);
  singular.add(0, 1, -g);
  singular.add(1, 0, -g);
  singular.add(1, 1, g);
  singular.b = {1.0, 0.0};
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    const fatal_result r = run_fatal([&] {
      mat_class m;
      load(m, singular);
      m.solve_jac(1, 1, order, 1, 3, nullptr);
    });
    EXPECT_EQ(r.exit_status, 1) << r.output;
  }
}

}  // namespace

}  // namespace gauss_test_file
