// The explicit partial-fraction filter: the sections' derivative rows put
// back together give N(s)/D(s), step responses of whole filters stepped by
// forward Euler in both solver modes (the direct term of equal degrees
// included), the algebraic rows, the refusals, and the library entry that
// wires the filter input into the summing block.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "control_harness.h"
#include "dp_class.h"
#include "fatal.h"
#include "ragged.h"
#include "run_folder.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace xblock_filter_sections_test_file {

namespace {

using cd = std::complex<double>;

// A block data store holding one filter element N(s)/D(s) (coefficients in
// ascending powers) that owns the x instances 0 .. n_blocks-1.
struct filter_store {
  std::unique_ptr<dp_class> dp;

  filter_store(const std::vector<double>& n, const std::vector<double>& d, int n_blocks = 6) {
    dp.reset(new dp_class(dp_instance_counts{0, 0, 0, n_blocks, 0, 0, 0}));
    std::vector<double> r(12, 0.0);
    for (size_t i = 0; i < n.size(); i++) r[i] = n[i];
    for (size_t i = 0; i < d.size(); i++) r[6 + i] = d[i];
    const char names[] = "filter_1";
    const int offs[] = {0, 8}, i_template[] = {0}, ip_rprm[] = {0, 12};
    block_instances xelu;
    xelu.n = 1;
    xelu.i_template = i_template;
    xelu.rprm1d = r.data();
    xelu.ip_rprm1d = ip_rprm;
    const std::vector<int> owner(static_cast<size_t>(n_blocks), 0);
    block_instances xbeu;
    xbeu.n = n_blocks;
    xbeu.i_owner = owner.data();
    // The expansion prints its steps.
    ::testing::internal::CaptureStdout();
    dp->xce_filter_1({names, offs, 1}, xelu, xbeu);
    ::testing::internal::GetCapturedStdout();
  }
};

cd polynomial(const std::vector<double>& c, cd s) {
  cd v = 0.0;
  for (size_t i = c.size(); i-- > 0;) v = v * s + c[i];
  return v;
}

// Solves a x = b (n at most 5) by Gaussian elimination with pivoting.
std::vector<cd> solve(std::vector<std::vector<cd>> a, std::vector<cd> b) {
  const size_t n = b.size();
  for (size_t c = 0; c < n; c++) {
    size_t p = c;
    for (size_t r = c + 1; r < n; r++)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    for (size_t r = c + 1; r < n; r++) {
      const cd m = a[r][c] / a[c][c];
      for (size_t k = c; k < n; k++) a[r][k] -= m * a[c][k];
      b[r] -= m * b[c];
    }
  }
  std::vector<cd> x(n);
  for (size_t r = n; r-- > 0;) {
    cd v = b[r];
    for (size_t k = r + 1; k < n; k++) v -= a[r][k] * x[k];
    x[r] = v / a[r][r];
  }
  return x;
}

// Transfer function of section j at s: its rows are linear, d = A z + B x
// over z = (y, w0..w3), read off the serial pass one unit at a time; the
// states the section does not use have zero rows and columns and are left
// out of the solve.
cd section_response(dp_class* dp, int j, cd s) {
  xblock_call b(x_filter_1);
  b.dp = dp;
  b.iparm[0] = j;
  b.one_time();
  auto rows = [&b](double x, int unit) {
    b.vr[0] = x;
    b.vr[1] = unit == 0 ? 1.0 : 0.0;
    for (int i = 0; i < 4; i++) b.aux[static_cast<size_t>(i)] = unit == i + 1 ? 1.0 : 0.0;
    b.evaluate();
    return std::vector<double>(b.f.begin(), b.f.begin() + 5);
  };
  const std::vector<double> input = rows(1.0, -1);
  std::vector<std::vector<double>> column(5);
  for (int u = 0; u < 5; u++) column[static_cast<size_t>(u)] = rows(0.0, u);
  std::vector<size_t> used;
  for (size_t u = 0; u < 5; u++) {
    bool any = u == 0 || input[u] != 0.0;
    for (size_t r = 0; r < 5; r++) any = any || column[u][r] != 0.0 || column[r][u] != 0.0;
    if (any) used.push_back(u);
  }
  // (s I - A) z = B x with x = 1.
  std::vector<std::vector<cd>> m(used.size(), std::vector<cd>(used.size()));
  std::vector<cd> rhs(used.size());
  for (size_t r = 0; r < used.size(); r++) {
    for (size_t c = 0; c < used.size(); c++)
      m[r][c] = (r == c ? s : 0.0) - column[used[c]][used[r]];
    rhs[r] = input[used[r]];
  }
  return solve(m, rhs)[0];
}

// The roots' product form of a monic polynomial, ascending coefficients.
std::vector<double> from_roots(const std::vector<cd>& roots) {
  std::vector<cd> c{1.0};
  for (cd r : roots) {
    std::vector<cd> next(c.size() + 1, 0.0);
    for (size_t i = 0; i < c.size(); i++) {
      next[i + 1] += c[i];
      next[i] -= r * c[i];
    }
    c = next;
  }
  std::vector<double> d;
  for (cd v : c) d.push_back(v.real());
  return d;
}

std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(XFilterSections, SectionsSumToTheTransferFunction) {
  struct fraction {
    const char* what;
    std::vector<double> n, d;
  };
  const cd pair(-1.0, 2.0);
  const fraction cases[] = {
      {"single real pole", {2.0}, {3.0, 1.5}},
      {"real poles of powers 1 to 5", {1.0, 0.5}, from_roots({-1.0, -1.0, -1.0, -1.0, -1.0})},
      {"distinct real poles", {1.0, 2.0, 0.5}, from_roots({-1.0, -2.0, -3.0})},
      {"resonant pair", {1.0}, {1.0, 1.0, 1.0}},
      {"double pair and a real pole",
       {1.0, 1.0},
       from_roots({pair, std::conj(pair), pair, std::conj(pair), -3.0})},
      {"equal degrees", {2.0, 1.0}, {1.0, 1.0}},
      {"equal degrees with a pair", {3.0, 0.0, 2.0}, {5.0, 2.0, 4.0}},
  };
  for (const fraction& c : cases) {
    filter_store fs(c.n, c.d);
    dp_class* dp = fs.dp.get();
    for (cd s : {cd(0.3, 0.7), cd(-0.2, 2.5), cd(4.0, 0.0)}) {
      cd sections = 0.0;
      for (int j = 1; j <= 5; j++) sections += section_response(dp, j, s);
      // The summing block's own equation: G (sum + d x) with x = 1.
      xblock_call sum(x_sum_filter_1);
      sum.dp = dp;
      sum.one_time();
      sum.fill_jacobian(7.0);
      sum.alg();
      const double g = -sum.dfdvr(0, 0);
      const double gd = -sum.dfdvr(0, 5);
      const cd h = g * sections + gd;
      const cd expected = polynomial(c.n, s) / polynomial(c.d, s);
      EXPECT_LT(std::abs(h - expected), 1e-8 * (1.0 + std::abs(expected))) << c.what << " " << s;
    }
  }
}

TEST(XFilterSections, StepResponsesByForwardEuler) {
  struct step_case {
    const char* what;
    std::vector<double> n, d;
    double t_end;
    std::function<double(double)> y;  // closed form; empty: only y(t_end) = at_end
    double at_end;
    double step = 1.0;  // input from t = 0 on
  };
  const step_case cases[] = {
      {"1/(s + 1)", {1.0}, {1.0, 1.0}, 2.0, [](double t) { return 1.0 - std::exp(-t); }, 0.0},
      {"1/(s + 1)^2",
       {1.0},
       {1.0, 2.0, 1.0},
       2.0,
       [](double t) { return 1.0 - (1.0 + t) * std::exp(-t); },
       0.0},
      {"1/(s^2 + s + 1)", {1.0}, {1.0, 1.0, 1.0}, 2.0, nullptr, 0.8494256348541123},
      {"(s + 2)/(s + 1)",
       {2.0, 1.0},
       {1.0, 1.0},
       2.0,
       [](double t) { return 2.0 - std::exp(-t); },
       0.0},
      // The direct term follows the input, not a constant.
      {"(s + 2)/(s + 1), step of 3",
       {2.0, 1.0},
       {1.0, 1.0},
       1.0,
       [](double t) { return 3.0 * (2.0 - std::exp(-t)); },
       0.0,
       3.0},
  };
  run_folder rf;
  install_x_library(rf);
  const double h = 1e-4;
  for (const step_case& c : cases) {
    for (bool matrix : {false, true}) {
      const std::string what = std::string(c.what) + (matrix ? " matrix" : " serial");
      filter_store fs(c.n, c.d);
      xblock_chain chain;
      chain.dp = fs.dp.get();
      const double height = c.step;
      chain.drive("x", [height](double) { return height; });
      for (int j = 1; j <= 5; j++) {
        const int i = chain.add("filter_1", {"x", "y" + std::to_string(j)});
        chain.block(i).iparm[0] = j;
      }
      chain.add("sum_filter_1", {"y1", "y2", "y3", "y4", "y5", "x", "y"});
      chain.start(0.0, c.t_end, matrix);
      // The direct term passes the step at once.
      EXPECT_NEAR(chain.value("y"), c.y ? c.y(0.0) : 0.0, 1e-12) << what;
      int step = 0;
      chain.run(c.t_end, h, [&] {
        if (++step % 500 != 0 || !c.y) return;
        EXPECT_NEAR(chain.value("y"), c.y(chain.time()), 1e-4) << what << " t=" << chain.time();
      });
      EXPECT_NEAR(chain.time(), c.t_end, 1e-9) << what;
      EXPECT_NEAR(chain.value("y"), c.y ? c.y(c.t_end) : c.at_end, 1e-4) << what;
      if (c.n.size() == 1 && c.d.size() == 2) {
        for (int j = 2; j <= 5; j++) EXPECT_EQ(chain.value("y" + std::to_string(j)), 0.0) << what;
      }
    }
  }
}

TEST(XFilterSections, AlgebraicRowsAndInitialValues) {
  filter_store fs({2.0, 1.0}, {1.0, 1.0});  // 1 + 1/(s + 1): G = 1, d = 1, c = 1, p = -1
  xblock_call s(x_filter_1);
  s.dp = fs.dp.get();
  s.iparm[0] = 1;
  s.one_time();
  s.vr[1] = 3.0;
  s.aux = std::vector<double>(64, 2.0);
  s.init_guess();
  EXPECT_EQ(s.vr[1], 0.0);
  for (int i = 0; i < 4; i++) EXPECT_EQ(s.aux[static_cast<size_t>(i)], 0.0);
  // The algebraic pass ties y and w0..w3 to the solver's values.
  for (int i = 0; i < 4; i++) {
    s.aux[static_cast<size_t>(i)] = 1.0 + i;
    s.aux_new[static_cast<size_t>(i)] = 0.5;
  }
  s.vr[1] = 2.0;
  s.vr_new[1] = 1.75;
  s.fill_jacobian(-9.0);
  s.alg();
  EXPECT_EQ(s.fh[0], 0.25);
  for (int i = 0; i < 4; i++) EXPECT_EQ(s.fh[static_cast<size_t>(1 + i)], 0.5 + i);
  EXPECT_EQ(s.dfdvr(0, 1), 1.0);
  for (int i = 0; i < 4; i++) EXPECT_EQ(s.dfdaux(1 + i, i), 1.0);
  // The matrix derivative pass gives what the serial pass gives.
  s.vr[0] = 1.5;
  s.evaluate();
  const std::vector<double> serial(s.f.begin(), s.f.begin() + 5);
  s.ddt();
  EXPECT_EQ(std::vector<double>(s.fg.begin(), s.fg.begin() + 5), serial);
  EXPECT_NEAR(serial[0], 1.5 - 2.0, 1e-12);  // c x + p y

  xblock_call sum(x_sum_filter_1);
  sum.dp = fs.dp.get();
  sum.one_time();
  sum.vr = {0.5, 0.0, 0.0, 0.0, 0.0, 2.0, 9.0};
  sum.init_guess();
  EXPECT_NEAR(sum.vr[6], 2.5, 1e-12);
  sum.vr[6] = 0.0;
  sum.evaluate();
  EXPECT_NEAR(sum.vr[6], 2.5, 1e-12);
  sum.vr[6] = 3.0;
  sum.alg();
  EXPECT_NEAR(sum.fh[0], 0.5, 1e-12);
  for (int k = 0; k < 7; k++) EXPECT_NEAR(sum.dfdvr(0, k), sum.central_difference(0, k), 1e-8) << k;
}

TEST(XFilterSections, Refusals) {
  struct refusal {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  // A section of a store whose slot data is then spoiled.
  auto spoiled = [](std::function<void(dp_class&)> spoil, int j = 1) {
    return [spoil, j] {
      filter_store fs({1.0}, {1.0, 2.0, 1.0});
      spoil(*fs.dp);
      xblock_call s(x_filter_1);
      s.dp = fs.dp.get();
      s.iparm[0] = j;
      s.one_time();
      s.evaluate();
    };
  };
  const refusal cases[] = {
      {"no store",
       [] {
         xblock_call s(x_filter_1);
         s.one_time();
       },
       "filter_1.xbe: i_xce=-1. Halting...\n"},
      {"instance outside the filter", spoiled([](dp_class& dp) { dp.xbeu_to_dp[0] = -1; }),
       "filter_1.xbe: i_xce=-1. Halting...\n"},
      {"summing block without its filter",
       [] {
         filter_store fs({1.0}, {1.0, 1.0});
         fs.dp->xbeu_to_dp[0] = -1;
         xblock_call s(x_sum_filter_1);
         s.dp = fs.dp.get();
         s.one_time();
       },
       "sum_filter_1.xbe: i_xce=-1. Halting...\n"},
      {"degree_d 0", spoiled([](dp_class& dp) { dp.filter_degree_d[0] = 0; }),
       "filter_1.xbe: check degree_d. Halting...\n"},
      {"degree_d 6", spoiled([](dp_class& dp) { dp.filter_degree_d[0] = 6; }),
       "filter_1.xbe: check degree_d. Halting...\n"},
      {"degree_n -1", spoiled([](dp_class& dp) { dp.filter_degree_n[0] = -1; }),
       "filter_1.xbe: check degree_n. Halting...\n"},
      {"degree_n 3", spoiled([](dp_class& dp) { dp.filter_degree_n[0] = 3; }),
       "filter_1.xbe: degree_d < degree_n. Halting...\n"},
      {"term 0", spoiled([](dp_class&) {}, 0), "filter_1.xbe: term number j=0 ?\n  Halting...\n"},
      {"term 6", spoiled([](dp_class&) {}, 6), "filter_1.xbe: term number j=6 ?\n  Halting...\n"},
      {"complex power 3", spoiled([](dp_class& dp) {
         dp.filter_ppc_flag_real[0][0] = 0;
         dp.filter_ppc_power[0][0] = 3;
       }),
       "filter_1.xbe: complex root: power=3?\n  Halting...\n"},
  };
  for (const refusal& c : cases) {
    const fatal_result r = run_fatal(c.run);
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_EQ(r.output, c.message) << c.what;
  }
}

TEST(XFilterSections, LibraryEntryWiresTheInputIntoTheSum) {
  // The entry alone (a run folder holds fewer entries than the master).
  const std::string master = source_file("library/xels.aux");
  const size_t from = master.find("xce x filter_1 ");
  ASSERT_NE(from, std::string::npos);
  const size_t to = master.find("endxce", from);
  run_folder rf;
  rf.write(".tvlaux/xbes.aux", source_file("library/xbes.aux"));
  rf.write(".tvlaux/xbac.aux", source_file("library/xbac.aux"));
  rf.write(".tvlaux/xels.aux", master.substr(from, to + 7 - from));
  constants_class constants;
  constants.program_mode = 3;
  xbes_class xbes(F, &constants);
  xbac_class xbac(F, &constants);
  xels_class x(&xbes, &xbac);
  ASSERT_EQ(x.n, 1);
  EXPECT_EQ(x.allow_ac[0], 1);
  EXPECT_EQ(x.n_rprm[0], 12);
  ASSERT_EQ(x.n_be[0], 6);
  auto vars = [&x](const int* a, const int* start, int* const* offs, int j, int n) {
    std::vector<int> v;
    for (int k = 0; k < n; k++) {
      int w = 0;
      extract_3D_int(a, start, offs, 0, j, k, w);
      v.push_back(w);
    }
    return v;
  };
  // Variables: x 0, y 1, the section outputs y1..y5 2..6.
  for (int j = 0; j < 5; j++) {
    EXPECT_EQ(vars(x.be_vr, x.be_vr_start, x.be_vr_offs, j, 2), (std::vector<int>{0, 2 + j}));
    EXPECT_EQ(vars(x.be_iprm, x.be_iprm_start, x.be_iprm_offs, j, 1), (std::vector<int>{1 + j}));
  }
  EXPECT_EQ(vars(x.be_vr, x.be_vr_start, x.be_vr_offs, 5, 7),
            (std::vector<int>{2, 3, 4, 5, 6, 0, 1}));
  ASSERT_EQ(x.n_beac[0], 1);
  EXPECT_EQ(vars(x.beac_vr, x.beac_vr_start, x.beac_vr_offs, 0, 2), (std::vector<int>{0, 1}));
  // The AC filter takes the twelve coefficients of the entry.
  for (int k = 0; k < 12; k++) EXPECT_EQ(x.beac_rprm_map[x.beac_rprm_start[0] + k], k) << k;
}

}  // namespace xblock_filter_sections_test_file
