// The convergence test of the Newton iterations: the limiting veto, the
// SPICE test, the test chain, the divergence report and the console
// format it leaves behind.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "cct_class.h"
#include "convergence.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "fatal.h"
#include "flags_class.h"
#include "mat_class.h"
#include "solve_class.h"

namespace convergence_test_file {

namespace {

// Three solution entries: nodes 1 and 2 (node 0 the reference) and one
// auxiliary variable; a small residual; the method card's defaults.
struct conv {
  mat_class mat;
  ebeu_class ebeu;
  cct_class cct;
  flags_class flags;
  std::unique_ptr<solve_class> s{new solve_class()};

  conv() {
    mat.n_svec = mat.sys.m.nrow = 3;
    mat.svec_flag = {IGL_NV, IGL_NV, IGL_EAUX};
    mat.svec = {1.0, 2.0, 1e-3};
    mat.svec_old = mat.svec;
    mat.delsvec = {0.0, 0.0, 0.0};
    mat.sys.rhs = {1e-12, -1e-12, 0.0};
    mat.tol_spice.assign(3, 0.0);
    mat.delx_abs.assign(3, 0.0);
    mat.offs_nd = 0;
    ebeu.n_nd = 3;
    ebeu.del_val_nd.assign(3, 0.0);
    cct.ebeu_ref_node = 0;
    flags.flag_limited = 0;
    solve_class& v = *s;
    v.newton.flag_chk_cnvrg = 1;
    v.newton.flag_chk_spice = 1;
    v.newton.norm_2 = 1e-10;
    v.newton.norm_2_rel = 1e-6;
    v.newton.norm_inf = 1e-10;
    v.newton.delxmax_volt = 1e-4;
    v.newton.delxmax_kcl = 1e-9;
    v.newton.delxmax_all = 1e-10;
    v.newton.norm_large = 1e15;
    v.newton.norm_spice_rel = 1e-3;
    v.newton.norm_spice_nodev = 1e-6;
    v.newton.norm_spice_eaux = 1e-4;
    v.newton.norm_spice_cur = 1e-12;
    v.newton.norm_spice_locvar = v.newton.norm_spice_gvar = v.newton.norm_spice_gaux = 1e-4;
  }
  int check(int iter) {
    s->iter_newton = iter;
    check_convergence(&ebeu, nullptr, &mat, &cct, &flags, s.get());
    return s->flag_cnvrg;
  }
};

TEST(Convergence, SpiceTestNeverPassesAtIterationZero) {
  conv c;
  EXPECT_EQ(c.check(0), 0);
  EXPECT_EQ(c.check(1), 1);
  // An entry that moved beyond its tolerance keeps the iteration going.
  c.mat.svec[1] = 2.01;
  EXPECT_EQ(c.check(2), 0);
  // Without the 2-norm test the averaged residual must be at most 1.
  c.mat.svec[1] = 2.0;
  c.mat.sys.rhs = {2.0, 2.0, 2.0};
  EXPECT_EQ(c.check(3), 0);
}

TEST(Convergence, LimitingModelKeepsTheIterationUnconverged) {
  conv c;
  c.s->newton.flag_chk_cnvrg = 0;
  EXPECT_EQ(c.check(1), 1);  // no test: every iteration converges
  c.flags.flag_limited = 1;
  c.s->flag_norm_large = 7;
  EXPECT_EQ(c.check(1), 0);
  EXPECT_EQ(c.s->flag_norm_large, 7);  // nothing else is touched
}

TEST(Convergence, ConsoleKeepsFourDigitsAfterwards) {
  conv c;
  std::cout.precision(10);
  c.check(1);
  std::ostringstream o;
  o.copyfmt(std::cout);
  o << 3.14159265;
  EXPECT_EQ(o.str(), "3.142");
  std::cout.precision(6);
}

TEST(Convergence, NodeStepDoesNotBlockWhenTheKclTestDecides) {
  conv c;
  c.s->newton.flag_chk_spice = 0;
  c.s->newton.flag_chk_delx_sprt = c.s->newton.flag_chk_delx_volt = c.s->newton.flag_chk_delx_kcl =
      1;
  c.mat.delsvec = {1e-2, 0.0, 0.0};  // node step far above delxmax_volt
  EXPECT_EQ(c.check(1), 1);
  EXPECT_DOUBLE_EQ(c.s->norm_delx_volt, 1e-2);
  c.s->newton.flag_chk_delx_kcl = 0;
  EXPECT_EQ(c.check(2), 0);
}

TEST(Convergence, TooLargeNormIsReported) {
  conv c;
  c.s->newton.flag_chk_spice = 0;
  c.s->newton.flag_chk_rhs2 = 1;
  c.mat.sys.rhs = {1e20, 0.0, 0.0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.check(1), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.s->flag_norm_large, 1);
  EXPECT_EQ(out.rfind("check_convergence: norm too large.\n   slv->norm_rhs_2=", 0), 0u) << out;
  c.mat.sys.rhs = {NAN, 0.0, 0.0};  // not a number is too large as well
  testing::internal::CaptureStdout();
  c.check(2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.s->flag_norm_large, 1);
}

TEST(Convergence, UnknownEntryKindHalts) {
  conv c;
  c.mat.svec_flag[2] = 99;
  const fatal_result r = run_fatal([&] { compute_norm_spice(&c.mat, c.s.get()); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "compute_norm_spice: incorrect svec_flag?\n  i=2  svec_flag=99\n  Halting...\n");
}

}  // namespace

}  // namespace convergence_test_file
