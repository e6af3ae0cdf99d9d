// The x system of matrix mode on circuits started the way torvel starts
// them: the x element pass against finite differences where two
// dependencies share an entry, the linear solve that factors once, the
// Newton solve after a state update, the initial guesses of the two modes,
// empty node rows for a circuit without x nodes, and the x elimination's
// failure texts. Each case runs in a child process in its run folder and
// prints what the parent checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_calls.h"
#include "dc_analysis.h"
#include "fatal.h"
#include "flags_class.h"
#include "mat_class.h"
#include "program_test_util.h"
#include "result_lines.h"
#include "run_builder.h"
#include "solve_class.h"
#include "x_circuit.h"
#include "xbes1_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace x_system_test_file {

namespace {

// The circuit prepared in rf; body runs in a child in the run folder on
// the records of a finished start-up, in matrix mode, with the default
// method card and iter_trns_x = 0.
fatal_result in_run(const run_folder& rf, const std::string& block,
                    const std::function<void(run_records&, const x_records&)>& body) {
  const fatal_result p = program_test::prepare(rf, program_test::circuit(block, ""));
  if (p.exit_status != 0) return {-3, p.output};
  const std::string dir = rf.path() + "/run";
  return run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run);
    run.solve->method_default(&run.eelu, run.ebes.get());
    run.flags->x_matrix = 1;
    run.solve->iter_trns_x = 0;
    const x_records x = x_view(run);
    body(run, x);
  });
}

void set_matrix(run_records& run) {
  x_set_mat_1(run.xbes.get(), &run.xbeu, &run.mat, run.cct.get(), run.solve.get(), run.cf.get());
}

void say(const char* name, double v) {
  std::cout << "@" << name << "=" << std::setprecision(17) << v << '\n';
}

// The value printed under name; NaN when it is missing.
double said(const std::string& out, const std::string& name) {
  const size_t at = out.find("@" + name + "=");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(out.c_str() + at + name.size() + 2, nullptr);
}

// Entry (r, c) of the x system, 0 where there is none.
double x_entry(const mat_class& m, int r, int c) {
  for (int k = m.x_sys.m.srow[static_cast<size_t>(r)]; k != -1;
       k = m.x_sys.m.prow[static_cast<size_t>(k)])
    if (m.x_sys.m.col[static_cast<size_t>(k)] == c) return m.x_sys.m.val[static_cast<size_t>(k)];
  return 0.0;
}

// x variable of a named xelement's variable k (xelu variable order).
int var_of(const run_records& run, int instance, int k) {
  return run.xbeu.vr[static_cast<size_t>(instance)][static_cast<size_t>(k)];
}

// The largest difference between the Jacobian of the blocks' algebraic
// rows and central differences of their residuals, over every x-solution
// entry, at the present x_svec.
double jacobian_error(const x_records& x) {
  mat_class& m = *x.mat;
  xbce_mat_2(x);
  const int first = m.x_row_xbce_m;
  double worst = 0.0;
  for (int c = 0; c < m.n_svec_x; c++) {
    const double keep = m.x_svec[static_cast<size_t>(c)], h = 1e-6 * (1.0 + std::fabs(keep));
    std::vector<double> up, down;
    for (double sign : {1.0, -1.0}) {
      m.x_svec[static_cast<size_t>(c)] = keep + sign * h;
      x_dcmp_solvec(x.xbeu, &m);
      x.solve->iter_trns_x = 1;  // residuals only where the Jacobian is constant
      xbce_mat_2(x);
      (sign > 0 ? up : down)
          .assign(m.x_sys.rhs.begin() + first, m.x_sys.rhs.begin() + m.x_sys.m.nrow);
    }
    m.x_svec[static_cast<size_t>(c)] = keep;
    x_dcmp_solvec(x.xbeu, &m);
    x.solve->iter_trns_x = 0;
    xbce_mat_2(x);
    for (int r = first; r < m.x_sys.m.nrow; r++) {
      const size_t k = static_cast<size_t>(r - first);
      const double fd = (up[k] - down[k]) / (2.0 * h);
      worst = std::max(worst, std::fabs(fd - x_entry(m, r, c)));
    }
  }
  return worst;
}

// Two dependencies of one algebraic row on one x entry: mult_2 squaring u
// (y = u * u) depends on u through x0 and x1. The start-up allocation
// shares the entry as the per-section pattern does, and the entry holds
// the sum of both derivatives, -2u.
TEST(XSystem, SharedEntriesSumTheirDependencies) {
  run_folder rf;
  const fatal_result r = in_run(rf,
                                "   xelement type=const name=K1 y=u c=3\n"
                                "   xelement type=mult_2 name=M1 x0=u x1=u y=p\n",
                                [](run_records& run, const x_records& x) {
                                  set_matrix(run);
                                  mat_class& m = run.mat;
                                  const int u = var_of(run, 0, 0), p = var_of(run, 1, 2);
                                  m.x_svec[static_cast<size_t>(m.offs_xvr + u)] = 3.0;
                                  m.x_svec[static_cast<size_t>(m.offs_xvr + p)] = 1.0;
                                  x_dcmp_solvec(x.xbeu, &m);
                                  say("worst", jacobian_error(x));
                                  say("entry", x_entry(m, m.xbce_row_to_x_m[1], m.offs_xvr + u));
                                  say("nnz_xbce", m.xbce.nnz);
                                });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(said(r.output, "nnz_xbce"), 3.0) << r.output;  // K1: u; M1: p, u
  EXPECT_DOUBLE_EQ(said(r.output, "entry"), -6.0) << r.output;
  EXPECT_LT(said(r.output, "worst"), 1e-6) << r.output;
}

// A constant-Jacobian algebraic loop: y = u + 0.5 y with u = 2 gives y = 4.
// The first step orders and factors; a later step reuses the factors (a
// changed matrix value does not reach the solution), and the blocks are
// not asked for their Jacobians again (a changed derivative record stays).
TEST(XSystem, LinearSolveFactorsOnceAndIsExact) {
  run_folder rf;
  const fatal_result r = in_run(rf,
                                "   xelement type=const name=K1 y=u c=2\n"
                                "   xelement type=sum_2 name=S1 x0=u x1=y y=y k0=1 k1=0.5\n",
                                [](run_records& run, const x_records& x) {
                                  set_matrix(run);
                                  mat_class& m = run.mat;
                                  const int u = var_of(run, 0, 0), y = var_of(run, 1, 2);
                                  x_solve_linear(x);
                                  say("u0", run.xbeu.val_vr[static_cast<size_t>(u)]);
                                  say("y0", run.xbeu.val_vr[static_cast<size_t>(y)]);
                                  // Step 1: K1's value doubles (a residual); S1's matrix entry for
                                  // y and its derivative record are spoilt.
                                  run.solve->iter_trns_x = 1;
                                  run.xbeu.rprm1d[static_cast<size_t>(run.xbeu.ip_rprm1d[0] + 1)] =
                                      4.0;
                                  const int row = m.xbce_row_to_x_m[1];
                                  for (int k = m.x_sys.m.srow[static_cast<size_t>(row)]; k != -1;
                                       k = m.x_sys.m.prow[static_cast<size_t>(k)])
                                    if (m.x_sys.m.col[static_cast<size_t>(k)] == m.offs_xvr + y)
                                      m.x_sys.m.val[static_cast<size_t>(k)] = 7.0;
                                  const int t = run.xbeu.i_xbes[1];
                                  run.xbes1[static_cast<size_t>(t)].dfdvr[0][2] = 99.0;
                                  x_solve_linear(x);
                                  say("y1", run.xbeu.val_vr[static_cast<size_t>(y)]);
                                  say("record", run.xbes1[static_cast<size_t>(t)].dfdvr[0][2]);
                                });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(said(r.output, "u0"), 2.0) << r.output;
  EXPECT_EQ(said(r.output, "y0"), 4.0) << r.output;
  EXPECT_EQ(said(r.output, "y1"), 8.0) << r.output;
  EXPECT_EQ(said(r.output, "record"), 99.0) << r.output;
}

// After the explicit update has moved the instance arrays to a new point,
// the Newton solve starts from that point: with the residual test alone a
// point that already solves the rows converges in the first iteration, and
// x_svec (and so val_vr) must hold that point, not the previous solution.
TEST(XSystem, NewtonStartsFromTheUpdatedInstanceArrays) {
  run_folder rf;
  const fatal_result r =
      in_run(rf,
             "   xelement type=intgrtr name=I1 x=e y=w k=1\n"
             "   xelement type=mult_2 name=M1 x0=w x1=w y=e\n",
             [](run_records& run, const x_records& x) {
               set_matrix(run);
               xbeu_class& xb = run.xbeu;
               solve_class* s = run.solve.get();
               s->x_newton.flag_chk_rhs2 = 1;
               s->x_newton.flag_chk_spice = 0;
               s->x_newton.norm_2 = 1e-12;
               const int w = var_of(run, 0, 1), e = var_of(run, 1, 2);
               const size_t w_new = static_cast<size_t>(xb.ip_vr1d[0] + 1);
               // The first point: w = 1, e = 1.
               xb.val_vr1d_new[w_new] = 1.0;
               x_solve_newton(x);
               say("w0", xb.val_vr[static_cast<size_t>(w)]);
               say("e0", xb.val_vr[static_cast<size_t>(e)]);
               // The explicit step: the state goes to 1.5 and the outputs follow.
               s->iter_trns_x = 1;
               xb.val_vr1d_new[w_new] = 1.5;
               xb.val_vr[static_cast<size_t>(w)] = 1.5;
               xb.val_vr[static_cast<size_t>(e)] = 2.25;
               x_solve_newton(x);
               say("w1", xb.val_vr[static_cast<size_t>(w)]);
               say("e1", xb.val_vr[static_cast<size_t>(e)]);
               say("gathered", xb.val_vr1d[static_cast<size_t>(xb.ip_vr1d[1] + 2)]);
             });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NEAR(said(r.output, "w0"), 1.0, 1e-9) << r.output;
  EXPECT_NEAR(said(r.output, "e0"), 1.0, 1e-9) << r.output;
  EXPECT_EQ(said(r.output, "w1"), 1.5) << r.output;
  EXPECT_EQ(said(r.output, "e1"), 2.25) << r.output;
  EXPECT_EQ(said(r.output, "gathered"), 2.25) << r.output;
}

// Initial guesses: the integrator's guess 2 for p, then e_r's guess 0 for
// its nodes p and n, which are its inputs: matrix mode takes every
// variable of a block's guess into val_vr, plain mode only the outputs.
TEST(XSystem, InitialGuessesOfTheTwoModes) {
  for (int mode : {0, 1}) {
    run_folder rf;
    const fatal_result r =
        in_run(rf,
               "   x_refnode 0\n"
               "   xelement type=const name=K1 y=e c=0\n"
               "   xelement type=intgrtr name=I1 x=e y=p k=1 y_ig=2\n"
               "   xelement type=e_r name=R1 p=p n=0 r=1k\n",
               [mode](run_records& run, const x_records& x) {
                 run.flags->x_matrix = mode;
                 run.solve->initial_sol_initialize = 1;
                 init_sol_x(x);
                 const int p = var_of(run, 1, 1);
                 say("p", run.xbeu.val_vr[static_cast<size_t>(p)]);
                 say("packed", run.mat.x_svec[static_cast<size_t>(run.mat.offs_xvr + p)]);
               });
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(said(r.output, "p"), mode == 1 ? 0.0 : 2.0) << mode << r.output;
    EXPECT_EQ(said(r.output, "packed"), said(r.output, "p")) << mode << r.output;
  }
}

// In a circuit of x and control blocks the initial guesses of the x blocks
// reach the control block that reads an x variable.
TEST(XSystem, MixedGuessesReachTheControlInputs) {
  run_folder rf;
  const fatal_result r = in_run(rf,
                                "   xelement type=const name=K1 y=u c=1\n"
                                "   xelement type=intgrtr name=I1 x=u y=w k=1 y_ig=3\n"
                                "   gelement type=xtog name=G1 x=w y=g k=2\n",
                                [](run_records& run, const x_records&) {
                                  run.flags->x_matrix = 0;
                                  run.solve->trns = 1;
                                  init_guess(context_of(run));
                                  say("xvr", run.gbeu.val_xvr1d.at(0));
                                });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(said(r.output, "xvr"), 3.0) << r.output;
}

// Output values of an x circuit: a plain reading of an x variable, and the
// swept-parameter readings, which an x circuit refuses.
TEST(XSystem, OutputValuesOfAnXCircuit) {
  for (int type : {0, 4, 5}) {
    run_folder rf;
    const fatal_result r = in_run(rf,
                                  "   xelement type=intgrtr name=I1 x=e y=y k=1 y_ig=2\n"
                                  "   xelement type=multscl name=M1 x=y y=e k=-1\n"
                                  "   outvar: yi=y_of_I1\n",
                                  [type](run_records& run, const x_records& x) {
                                    run.flags->x_matrix = 0;
                                    run.solve->initial_sol_initialize = 1;
                                    init_sol_x(x);
                                    result_records rr;
                                    rr.xbeu = &run.xbeu;
                                    rr.xelu = &run.xelu;
                                    rr.ov = run.ov.get();
                                    rr.gprm = run.gprm.get();
                                    rr.solve = run.solve.get();
                                    double v = 0.0;
                                    assign_ov_x(0, 0, type, v, rr);
                                    say("yi", v);
                                  });
    if (type == 0) {
      ASSERT_EQ(r.exit_status, 0) << r.output;
      EXPECT_EQ(said(r.output, "yi"), 2.0) << r.output;
    } else {
      EXPECT_EQ(r.exit_status, 1) << r.output;
      EXPECT_EQ(r.output, std::string("assign_ov_x: outvar of type ") +
                              (type == 4 ? "varprm" : "varprmsync") +
                              " is not allowd.\n   Halting...\n");
    }
  }
}

// The library has blocks with circuit nodes, the circuit none: the node
// rows are built empty and the x system is the blocks' rows alone.
TEST(XSystem, NoXNodeGivesEmptyNodeRows) {
  run_folder rf;
  const fatal_result r = in_run(rf,
                                "   xelement type=intgrtr name=I1 x=e y=y k=1\n"
                                "   xelement type=multscl name=M1 x=y y=e k=-1\n",
                                [](run_records& run, const x_records&) {
                                  set_matrix(run);
                                  const mat_class& m = run.mat;
                                  say("kcl", m.x_kcl.nrow + m.x_kcl.nnz);
                                  say("bvd", m.x_bvd.nrow + m.x_bvd.nnz);
                                  say("rows", m.x_sys.m.nrow);
                                  say("first", m.x_row_xbce_m);
                                });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(said(r.output, "kcl"), 0.0) << r.output;
  EXPECT_EQ(said(r.output, "bvd"), 0.0) << r.output;
  EXPECT_EQ(said(r.output, "rows"), 2.0) << r.output;
  EXPECT_EQ(said(r.output, "first"), 0.0) << r.output;
  EXPECT_NE(r.output.find("mat::x_set_mat_2: system matrix size is 2 x 2\n"), std::string::npos);
}

// The x elimination's failures name the x routines and end the run.
TEST(XSystem, EliminationFailuresPrintTheXTexts) {
  struct failure_case {
    const char* name;
    double zero_piv, gauss_epsln;
    std::vector<const char*> texts;  // in this order
  };
  const failure_case cases[] = {
      {"replay fails twice",
       10.0,
       1e-40,
       {"x_solve_jac: error in x_gauss_2.\n  Calling x_gauss_1a (to reorder)...\n",
        "x_solve_jac: error in gauss_2 again!\n  (even after reordering)\n  Halting...\n"}},
      {"threshold pivot too small",
       1e-40,
       10.0,
       {"x_gauss_1a: val_piv=1\n   Error in Gauss elimination routine.\n"
        "   Pivot is too small. Halting...\n"}},
  };
  for (const failure_case& c : cases) {
    run_folder rf;
    const fatal_result r = in_run(rf,
                                  "   xelement type=const name=K1 y=u c=2\n"
                                  "   xelement type=multscl name=M1 x=u y=y k=1\n",
                                  [&c](run_records& run, const x_records& x) {
                                    set_matrix(run);
                                    run.mat.x_sys.elim.zero_piv = c.zero_piv;
                                    run.mat.x_sys.elim.gauss_epsln = c.gauss_epsln;
                                    x_solve_linear(x);
                                  });
    EXPECT_EQ(r.exit_status, 1) << c.name << "\n" << r.output;
    size_t at = 0;
    for (const char* text : c.texts) {
      at = r.output.find(text, at);
      EXPECT_NE(at, std::string::npos) << c.name << ": " << text << "\n" << r.output;
      if (at == std::string::npos) break;
    }
  }
  // The structural ordering announces itself under its x name.
  run_folder rf;
  const fatal_result r = in_run(rf, "   xelement type=const name=K1 y=u c=2\n",
                                [](run_records& run, const x_records&) {
                                  set_matrix(run);
                                  run.mat.x_sys.elim.restore(run.mat.x_sys.system());
                                  run.mat.x_gauss_1(0);
                                });
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find("x_gauss_1 starting...\n"), std::string::npos) << r.output;
}

// The progress lines of the x time loops: the start line and the first
// report, then a report every n_wrtiterno steps.
TEST(XProgress, ReportsEveryNthStep) {
  const fatal_result r = run_fatal([] {
    solve_class s;
    s.n_wrtiterno = 3;
    s.flag_x_write_time = 1;
    s.iter_wrt = 0;
    for (int i = 0; i < 7; i++) {
      s.iter_trns_x = i;
      s.time_cur_x = 0.5 * i;
      write_iter_x(&s);
    }
  });
  EXPECT_EQ(r.output, "Transient simulation starts...\ni=0 time=0\ni=3, time=1.5\ni=6, time=3\n");
}

}  // namespace

}  // namespace x_system_test_file
