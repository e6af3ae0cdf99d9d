// Reference-frame transforms: a balanced set through each frame, the
// inverse pairs, every derivative entry against central differences, the
// Newton start of the angle-input blocks and the dc messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"
#include "run_folder.h"

namespace control_transforms_test_file {

namespace {

const double deg120 = 2.0943951023931953;

struct transform_case {
  const char* name;
  gbe_model* model;
  int n_vr, n_aux, n_f;
};

const transform_case transforms[] = {
    {"abc_to_alphabeta", g_abc_to_alphabeta, 5, 0, 2},
    {"abc_to_alphabeta_1", g_abc_to_alphabeta_1, 5, 0, 2},
    {"abc_to_alphabeta_2", g_abc_to_alphabeta_2, 5, 0, 2},
    {"abc_to_alphabeta_3", g_abc_to_alphabeta_3, 5, 0, 2},
    {"abctodq", g_abctodq, 5, 0, 2},
    {"abc_to_dq0_1", g_abc_to_dq0_1, 8, 0, 3},
    {"abc_to_dq0_2", g_abc_to_dq0_2, 7, 2, 5},
    {"abc_to_dq_2", g_abc_to_dq_2, 7, 2, 4},
    {"dq0_to_abc_1", g_dq0_to_abc_1, 8, 0, 3},
    {"dq0_to_abc_2", g_dq0_to_abc_2, 7, 2, 5},
    {"dq_to_abc", g_dq_to_abc, 7, 2, 5},
};

// The outputs of a block with its output slots at 0: minus the residuals.
std::vector<double> outputs(gbe_model* model, const std::vector<double>& in, int n_f) {
  block_call b(model);
  b.one_time();
  for (size_t k = 0; k < in.size(); k++) b.vr[k] = in[k];
  b.matrix(block_call::trns);
  std::vector<double> out;
  for (int j = 0; j < n_f; j++) out.push_back(-b.f[static_cast<size_t>(j)]);
  return out;
}

}  // namespace

TEST(ControlTransforms, BalancedSetThroughEachFrame) {
  for (double th : {0.0, 0.4, 2.0, -2.7}) {
    SCOPED_TRACE(th);
    const double a = std::cos(th), b = std::cos(th - deg120), c = std::cos(th + deg120);
    const std::vector<double> abc = {a, b, c, 0.0, 0.0};
    std::vector<double> o = outputs(g_abc_to_alphabeta, abc, 2);
    EXPECT_NEAR(o[0], std::cos(th), 1e-5);
    EXPECT_NEAR(o[1], std::sin(th), 1e-5);
    for (gbe_model* m : {g_abc_to_alphabeta_2, g_abctodq}) {
      o = outputs(m, abc, 2);
      EXPECT_NEAR(o[0], std::cos(th), 1e-5);
      EXPECT_NEAR(o[1], -std::sin(th), 1e-5);
    }
    // The power-invariant form scales the amplitude by sqrt(3/2).
    o = outputs(g_abc_to_alphabeta_3, abc, 2);
    EXPECT_NEAR(o[0], std::sqrt(1.5) * std::cos(th), 1e-12);
    EXPECT_NEAR(o[1], std::sqrt(1.5) * std::sin(th), 1e-12);
    o = outputs(g_abc_to_dq0_1, {a, b, c, 0, 0, 0, std::cos(th), std::sin(th)}, 3);
    EXPECT_NEAR(o[0], 1.0, 1e-5);
    EXPECT_NEAR(o[1], 0.0, 1e-5);
    EXPECT_NEAR(o[2], 0.0, 1e-5);
  }
  // Alpha of the zero-sum form ignores b and c, also for an unbalanced set.
  const std::vector<double> o = outputs(g_abc_to_alphabeta_1, {0.3, 5.0, -1.0, 0, 0}, 2);
  EXPECT_DOUBLE_EQ(o[0], 1.5 * 0.3);
  EXPECT_DOUBLE_EQ(o[1], 0.866025404 * 6.0);
}

TEST(ControlTransforms, InversePairsReturnThePhases) {
  const double th = 0.7, c = std::cos(th), s = std::sin(th);
  const std::vector<double> abc = {0.9, -0.2, 0.4};  // unbalanced, with a zero sequence
  const std::vector<double> dqo =
      outputs(g_abc_to_dq0_1, {abc[0], abc[1], abc[2], 0, 0, 0, c, s}, 3);
  const std::vector<double> back =
      outputs(g_dq0_to_abc_1, {dqo[0], dqo[1], dqo[2], 0, 0, 0, c, s}, 3);
  for (int k = 0; k < 3; k++) EXPECT_NEAR(back[k], abc[k], 1e-5) << k;

  // The initial guess of dq_to_abc computes its outputs; with d, q from
  // abc_to_dq_2 (alpha, beta set consistently) it returns a zero-sum set.
  const double a = std::cos(th + 0.3), b = std::cos(th + 0.3 - deg120),
               cc = std::cos(th + 0.3 + deg120);
  block_call fwd(g_abc_to_dq_2);
  fwd.vr = {a, b, cc, 0, 0, c, s};
  fwd.vr.resize(64, 0.0);
  fwd.aux[0] = 1.5 * a;
  fwd.aux[1] = 0.866025404 * (b - cc);
  fwd.matrix(block_call::trns);
  EXPECT_NEAR(fwd.f[0], 0.0, 1e-15);
  EXPECT_NEAR(fwd.f[1], 0.0, 1e-15);
  block_call inv(g_dq_to_abc);
  inv.vr[0] = -fwd.f[3];
  inv.vr[1] = -fwd.f[2];
  inv.vr[2] = c;
  inv.vr[3] = s;
  inv.init_guess();
  EXPECT_NEAR(inv.vr[4], a, 1e-8);
  EXPECT_NEAR(inv.vr[5], b, 1e-8);
  EXPECT_NEAR(inv.vr[6], cc, 1e-8);
}

// Every entry, written or not (unwritten ones stay 0), against the central
// difference of its residual, at a point away from any symmetry.
TEST(ControlTransforms, EntriesMatchCentralDifferences) {
  for (const transform_case& t : transforms) {
    SCOPED_TRACE(t.name);
    block_call b(t.model);
    b.one_time();
    for (int k = 0; k < t.n_vr; k++) b.vr[static_cast<size_t>(k)] = 0.3 + 0.17 * k - 0.05 * k * k;
    for (int k = 0; k < t.n_aux; k++) b.aux[static_cast<size_t>(k)] = 0.6 - 0.45 * k;
    b.matrix(block_call::trns);
    std::vector<std::vector<double>> vr_rows(t.n_f), aux_rows(t.n_f);
    for (int j = 0; j < t.n_f; j++) {
      for (int k = 0; k < t.n_vr; k++) vr_rows[j].push_back(b.dfdvr(j, k));
      for (int k = 0; k < t.n_aux; k++) aux_rows[j].push_back(b.dfdaux(j, k));
    }
    for (int j = 0; j < t.n_f; j++) {
      for (int k = 0; k < t.n_vr; k++)
        EXPECT_NEAR(vr_rows[j][k], b.central_difference(block_call::trns, j, k), 1e-7)
            << "row " << j << " vr " << k;
      for (int k = 0; k < t.n_aux; k++) {
        const double x = b.aux[static_cast<size_t>(k)], h = 1e-6;
        b.aux[static_cast<size_t>(k)] = x + h;
        b.matrix(block_call::trns);
        const double up = b.f[static_cast<size_t>(j)];
        b.aux[static_cast<size_t>(k)] = x - h;
        b.matrix(block_call::trns);
        b.aux[static_cast<size_t>(k)] = x;
        EXPECT_NEAR(aux_rows[j][k], (up - b.f[static_cast<size_t>(j)]) / (2 * h), 1e-7)
            << "row " << j << " aux " << k;
      }
    }
  }
}

// Through the library's templates and a Newton solve: the angle-input
// blocks start from cos = sin = 0 and converge; abc_to_dq_2 starts its
// alpha and beta at 1; dq_to_abc takes its result back to the phases.
TEST(ControlTransforms, AngleInputBlocksConvergeFromTheirGuesses) {
  run_folder rf;
  install_control_library(rf);
  block_chain c;
  const double w = 2.0;
  c.drive("a", [w](double t) { return std::cos(w * t); });
  c.drive("b", [w](double t) { return std::cos(w * t - deg120); });
  c.drive("c", [w](double t) { return std::cos(w * t + deg120); });
  c.drive("th", [w](double t) { return w * t; });
  c.drive("cth", [w](double t) { return std::cos(w * t); });
  c.drive("sth", [w](double t) { return std::sin(w * t); });
  const int dq0 = c.add("abc_to_dq0_2", {"a", "b", "c", "d", "q", "o", "th"});
  c.add("abc_to_dq_2", {"a", "b", "c", "d2", "q2", "cth", "sth"});
  c.add("dq_to_abc", {"d2", "q2", "cth", "sth", "a2", "b2", "c2"});
  const int inv = c.add("dq0_to_abc_2", {"d", "q", "o", "a3", "b3", "c3", "th"});
  c.start(0.0, 1.0);
  EXPECT_EQ(c.aux_value(dq0, 0), 0.0);
  c.run(1.0, 0.1, [&] {
    const double t = c.time();
    EXPECT_NEAR(c.aux_value(dq0, 0), std::cos(w * t), 1e-12);
    EXPECT_NEAR(c.aux_value(dq0, 1), std::sin(w * t), 1e-12);
    EXPECT_NEAR(c.aux_value(inv, 0), std::cos(w * t), 1e-12);
    EXPECT_NEAR(c.value("d"), 1.0, 1e-5);
    EXPECT_NEAR(c.value("q"), 0.0, 1e-5);
    EXPECT_NEAR(c.value("o"), 0.0, 1e-5);
    EXPECT_NEAR(c.value("d2"), 1.5, 1e-6);
    EXPECT_NEAR(c.value("q2"), 0.0, 1e-6);
    for (const char* p : {"a", "b", "c"}) {
      EXPECT_NEAR(c.value(std::string(p) + "2"), c.value(p), 1e-6) << p;
      EXPECT_NEAR(c.value(std::string(p) + "3"), c.value(p), 1e-5) << p;
    }
  });
}

TEST(ControlTransforms, DcHalts) {
  for (const transform_case& t : transforms) {
    const std::string name = t.name;
    const std::string text =
        name + (name == "dq_to_abc" ? "" : ".gbe") + ": dc not implemented. Halting...\n";
    const fatal_result r = run_fatal([&t] {
      block_call b(t.model);
      b.one_time();
      b.matrix(block_call::dc);
    });
    EXPECT_EQ(r.exit_status, 1) << name;
    EXPECT_EQ(r.output, text);
  }
  // The rotating blocks give their initial guess before the dc test.
  block_call b(g_abc_to_dq_2);
  b.vr[3] = b.vr[4] = 9.0;
  b.init_guess();
  EXPECT_EQ(b.vr[3], 0.0);
  EXPECT_EQ(b.aux[0], 1.0);
  EXPECT_EQ(b.aux[1], 1.0);
}

}  // namespace control_transforms_test_file
