// The one convergence test shared by the circuit's system, the x system and
// the shooting of a steady state, over a newton_settings record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "convergence.h"
#include "enum1.h"
#include "fatal.h"
#include "newton_settings.h"

namespace sswnewton_test_file {

namespace {

// Two entries of one kind, before and after a step, with the method
// card's default tolerances.
struct entries {
  std::vector<int> kind;
  std::vector<double> old, now, tol, delx;
  newton_settings ns{};

  entries(int k, double step) : kind(2, k), old{1.0, 2.0}, now{1.0, 2.0 + step} {
    tol.assign(2, 0.0);
    delx.assign(2, 0.0);
    ns.flag_chk_cnvrg = 1;
    ns.norm_2 = 1e-10;
    ns.norm_large = 1e15;
    ns.norm_spice_rel = 1e-3;
    ns.norm_spice_nodev = 1e-6;
    ns.norm_spice_xaux = 1e-4;
    ns.norm_spice_cur = 1e-12;
  }
  newton_vectors v() { return {2, kind.data(), old.data(), now.data(), tol.data(), delx.data()}; }
};

// The same rules on the same norms give the same outcome whichever system
// asks; only the names in a divergence report differ.
TEST(OneConvergenceTest, BothSystemsDecideAlike) {
  struct row {
    const char* what;
    int rhs2, spice, it;
    double rhs_2, step;
    newton_outcome want;
  };
  const row rows[] = {
      {"rhs test passes", 1, 0, 0, 1e-11, 0.0, newton_outcome::converged},
      {"rhs test fails", 1, 0, 3, 1e-9, 0.0, newton_outcome::unconverged},
      {"spice never at iteration 0", 0, 1, 0, 0.0, 0.0, newton_outcome::unconverged},
      {"spice passes", 0, 1, 1, 0.5, 1e-7, newton_outcome::converged},
      {"spice entry beyond its tolerance", 0, 1, 1, 0.5, 1e-2, newton_outcome::unconverged},
      {"spice alone also bounds the residual by 1", 0, 1, 1, 2.0, 0.0, newton_outcome::unconverged},
      {"both: rhs decides first", 1, 1, 2, 1e-9, 0.0, newton_outcome::unconverged},
      {"both pass", 1, 1, 2, 1e-11, 0.0, newton_outcome::converged},
      {"no test switched on never converges", 0, 0, 5, 0.0, 0.0, newton_outcome::unconverged},
  };
  for (const row& r : rows) {
    for (int kind : {IGL_NV, IGL_XVR}) {
      entries e(kind, r.step);
      e.ns.flag_chk_rhs2 = r.rhs2;
      e.ns.flag_chk_spice = r.spice;
      spice_tolerances("t", e.v(), e.ns);
      newton_norms n;
      n.rhs_2 = r.rhs_2;
      EXPECT_EQ(decide(e.ns, n, r.it, e.v(), {"t", ""}), r.want) << r.what << ", kind " << kind;
    }
  }
}

TEST(OneConvergenceTest, DivergenceNamesTheSystem) {
  entries e(IGL_XVR, 0.0);
  e.ns.flag_chk_rhs2 = 1;
  newton_norms n;
  n.rhs_2 = NAN;  // not a number is too large as well
  testing::internal::CaptureStdout();
  EXPECT_EQ(decide(e.ns, n, 1, e.v(), {"x_check_convergence", "x_"}), newton_outcome::diverged);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "x_check_convergence: norm too large.\n   slv->x_norm_rhs_2=        nan\n");
  e.ns.flag_chk_rhs2 = 0;
  e.ns.flag_chk_spice = 1;
  e.delx = {0.0, 1e16};
  testing::internal::CaptureStdout();
  EXPECT_EQ(decide(e.ns, newton_norms(), 1, e.v(), {"check_convergence", ""}),
            newton_outcome::diverged);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "check_convergence: spice norm too large.\n");
}

// The per-entry tolerance by kind: relative to the larger value plus the
// kind's absolute tolerance; the second block of the x solution is bounded
// by norm_large alone; a kind of neither system halts.
TEST(OneConvergenceTest, TolerancesByKind) {
  struct row {
    int kind;
    double tol1;
  };
  const row rows[] = {{IGL_NV, 2.001e-3 + 1e-6},
                      {IGL_XVR, 2.001e-3 + 1e-6},
                      {IGL_XAUX, 2.001e-3 + 1e-4},
                      {IGL_XCUR, 2.001e-3 + 1e-12},
                      {IGL_XBEV, 1e15}};
  for (const row& r : rows) {
    entries e(r.kind, 1e-3);
    spice_tolerances("t", e.v(), e.ns);
    EXPECT_DOUBLE_EQ(e.tol[1], r.tol1) << r.kind;
    EXPECT_NEAR(e.delx[1], 1e-3, 1e-15) << r.kind;
  }
  entries bad(99, 0.0);
  const fatal_result f =
      run_fatal([&] { spice_tolerances("x_compute_norm_spice", bad.v(), bad.ns); });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "x_compute_norm_spice: incorrect svec_flag?\n  i=0  svec_flag=99\n  Halting...\n");
}

// The first failing entry decides the per-entry test, which the shooting
// reads as well.
TEST(OneConvergenceTest, SpiceFailureFindsTheFirstEntry) {
  entries e(IGL_NV, 0.0);
  bool large = true;
  e.tol = {1e-3, 1e-3};
  e.delx = {1e-4, 1e-4};
  EXPECT_EQ(spice_failure(e.v(), e.ns, large), -1);
  EXPECT_FALSE(large);
  e.delx = {1e-4, 1e-2};
  EXPECT_EQ(spice_failure(e.v(), e.ns, large), 1);
  EXPECT_FALSE(large);
  e.delx = {NAN, 1e-2};
  EXPECT_EQ(spice_failure(e.v(), e.ns, large), 0);
  EXPECT_TRUE(large);
}

}  // namespace

}  // namespace sswnewton_test_file
