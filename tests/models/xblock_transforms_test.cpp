// The explicit frame transforms: the exact constants, the outputs of the
// direct passes (initial guess and serial evaluation) against the residual
// rows, every derivative entry against central differences (auxiliary
// variables included), the halt on a vanishing vector, and the blocks with
// auxiliary variables solved in both modes of the explicit solver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "run_folder.h"

namespace xblock_transforms_test_file {

namespace {

const double third_turn = 2.0943951023931953;  // 120 degrees

// Outputs of the direct passes for the given inputs: the initial guess and
// the serial evaluation must agree.
std::vector<double> direct(xbe_model* model, const std::vector<double>& in, size_t n_vr) {
  xblock_call x(model);
  x.one_time();
  for (size_t k = 0; k < in.size(); k++) x.vr[k] = in[k];
  x.init_guess();
  const std::vector<double> guess(x.vr.begin(), x.vr.begin() + static_cast<long>(n_vr));
  x.evaluate();
  const std::vector<double> evaluated(x.vr.begin(), x.vr.begin() + static_cast<long>(n_vr));
  EXPECT_EQ(guess, evaluated);
  return evaluated;
}

// fh[j] of the present values.
double residual(xblock_call& x, int j) {
  x.alg();
  return x.fh[static_cast<size_t>(j)];
}

// Every entry of rows 0..n_rows-1 over vr[0..n_vr-1] and aux[0..n_aux-1]
// against central differences; entries the model does not write must be
// zero.
void expect_rows_match_differences(xblock_call& x, int n_rows, int n_vr, int n_aux,
                                   const std::string& what) {
  x.fill_jacobian(0.0);
  x.alg();
  std::vector<std::vector<double>> vr_rows(static_cast<size_t>(n_rows)),
      aux_rows(static_cast<size_t>(n_rows));
  for (int j = 0; j < n_rows; j++) {
    for (int k = 0; k < n_vr; k++) vr_rows[static_cast<size_t>(j)].push_back(x.dfdvr(j, k));
    for (int k = 0; k < n_aux; k++) aux_rows[static_cast<size_t>(j)].push_back(x.dfdaux(j, k));
  }
  for (bool in_aux : {false, true}) {
    std::vector<double>& v = in_aux ? x.aux : x.vr;
    for (int k = 0; k < (in_aux ? n_aux : n_vr); k++) {
      const size_t i = static_cast<size_t>(k);
      const double v0 = v[i], step = 1e-6 * (1.0 + std::fabs(v0));
      for (int j = 0; j < n_rows; j++) {
        v[i] = v0 + step;
        const double up = residual(x, j);
        v[i] = v0 - step;
        const double down = residual(x, j);
        v[i] = v0;
        const double entry = (in_aux ? aux_rows : vr_rows)[static_cast<size_t>(j)][i];
        EXPECT_NEAR(entry, (up - down) / (2.0 * step), 1e-7)
            << what << (in_aux ? ": dfdaux[" : ": dfdvr[") << j << "][" << k << "]";
      }
    }
  }
}

struct transform_case {
  const char* name;
  xbe_model* model;
  int n_vr, n_aux, n_rows;
  std::vector<double> in;  // the inputs
};

}  // namespace

TEST(XTransforms, ExactConstants) {
  // line_to_phase and dq_to_abc_1: the values the templates are known by.
  const std::vector<double> p = direct(x_line_to_phase, {1.0, 0.0, 0.0}, 6);
  EXPECT_EQ(p[3], 0.8660254037844386);
  EXPECT_EQ(p[4], -0.8660254037844386);
  EXPECT_EQ(p[5], 0.0);
  const std::vector<double> abc = direct(x_dq_to_abc_1, {0.0, 1.0}, 5);
  EXPECT_EQ(abc[2], 1.0);
  EXPECT_EQ(abc[3], -0.5);
  EXPECT_EQ(abc[4], -0.5);
  // The doubles of 2/3, 1/3 and 1/sqrt 3, not six-digit decimals.
  const std::vector<double> ab = direct(x_abc_to_alphabeta, {1.0, 0.0, -1.0}, 5);
  EXPECT_EQ(ab[3], 0.6666666666666666 + 0.3333333333333333);
  EXPECT_EQ(ab[4], 0.5773502691896258 * 1.0);
  EXPECT_EQ(direct(x_abc_to_alphabeta_1, {2.0, 1.0, 0.0}, 5)[4], 0.8660254037844386);
  EXPECT_EQ(direct(x_abc_to_zalphabeta, {1.0, 0.0, 0.0}, 6)[5], 0.5773502691896258);
  // The residual rows vanish at the direct outputs.
  xblock_call x(x_line_to_phase);
  x.one_time();
  x.vr = p;
  x.vr.resize(xblock_call::m_slots);
  x.alg();
  for (int j = 0; j < 3; j++) EXPECT_EQ(x.fh[static_cast<size_t>(j)], 0.0) << j;
}

TEST(XTransforms, BalancedSetThroughTheStationaryTransforms) {
  for (double th : {0.0, 0.4, 2.5, -1.9}) {
    const std::vector<double> in = {std::cos(th), std::cos(th - third_turn),
                                    std::cos(th + third_turn)};
    const std::vector<double> ab = direct(x_abc_to_alphabeta, in, 5);
    EXPECT_NEAR(ab[3], std::cos(th), 1e-15) << th;
    EXPECT_NEAR(ab[4], std::sin(th), 1e-15) << th;
    const std::vector<double> ab2 = direct(x_abc_to_alphabeta_2, in, 5);
    EXPECT_NEAR(ab2[3], std::cos(th), 1e-15) << th;
    EXPECT_NEAR(ab2[4], -std::sin(th), 1e-15) << th;
    EXPECT_EQ(direct(x_abc_to_dq, in, 5), ab2) << th;
    const std::vector<double> a1 = direct(x_abc_to_alphabeta_1, in, 5);
    EXPECT_NEAR(a1[3], 1.5 * std::cos(th), 1e-15) << th;
    EXPECT_NEAR(a1[4], 1.5 * std::sin(th), 1e-15) << th;
    // Power invariant: sqrt(3/2) times, and no zero sequence.
    const std::vector<double> z = direct(x_abc_to_zalphabeta, in, 6);
    EXPECT_NEAR(z[3], std::sqrt(1.5) * std::cos(th), 1e-15) << th;
    EXPECT_NEAR(z[5], 0.0, 1e-15) << th;
    // abc_to_theta: the direction of (alpha, beta), with beta = -sin.
    const std::vector<double> t = direct(x_abc_to_theta, in, 7);
    EXPECT_NEAR(t[5], std::cos(th), 1e-15) << th;
    EXPECT_NEAR(t[6], -std::sin(th), 1e-15) << th;
    // abc_to_dq_1: d is the magnitude 1.5, q vanishes, and the direction
    // is that of (1.5 a, sqrt 3/2 (b - c)).
    const std::vector<double> d1 = direct(x_abc_to_dq_1, in, 7);
    EXPECT_NEAR(d1[3], 1.5, 1e-14) << th;
    EXPECT_NEAR(d1[4], 0.0, 1e-15) << th;
    EXPECT_NEAR(d1[5], std::cos(th), 1e-15) << th;
    EXPECT_NEAR(d1[6], std::sin(th), 1e-15) << th;
    // abc_to_dq_2 on the frame of the set: d = 1.5, q = 0.
    std::vector<double> in2 = in;
    in2.push_back(std::cos(th));
    in2.push_back(std::sin(th));
    const std::vector<double> d2 = direct(x_abc_to_dq_2, in2, 7);
    EXPECT_NEAR(d2[5], 1.5, 1e-14) << th;
    EXPECT_NEAR(d2[6], 0.0, 1e-14) << th;
    // And back: dq_to_abc of (d, q) = (1, 0) on that frame is the set times
    // 2/3 (its scale is the inverse of 1.5).
    xblock_call back(x_dq_to_abc);
    back.vr = {1.0, 0.0, std::cos(th), std::sin(th)};
    back.vr.resize(xblock_call::m_slots);
    back.evaluate();
    for (size_t k = 0; k < 3; k++) EXPECT_NEAR(back.vr[4 + k], in[k] / 1.5, 1e-15) << th;
  }
}

TEST(XTransforms, DirectPassesOfTheBlocksWithAuxiliaries) {
  // abc_to_dq_2 and abc_to_dq_1 keep alpha, beta (and m) of the initial
  // guess in aux; the evaluation leaves aux alone. dq_to_abc starts its
  // outputs at 0 and computes them only in the evaluation.
  xblock_call d2(x_abc_to_dq_2);
  d2.vr = {3.0, 1.0, -2.0, 0.6, 0.8};
  d2.vr.resize(xblock_call::m_slots);
  d2.init_guess();
  EXPECT_EQ(d2.aux[0], 4.5);
  EXPECT_EQ(d2.aux[1], 0.8660254037844386 * 3.0);
  d2.aux[0] = d2.aux[1] = 7.0;
  d2.evaluate();
  EXPECT_EQ(d2.aux[0], 7.0);
  EXPECT_NEAR(d2.vr[5], 0.6 * 4.5 + 0.8 * 0.8660254037844386 * 3.0, 1e-15);

  xblock_call d1(x_abc_to_dq_1);
  d1.vr = {0.0, 2.0, 0.0};
  d1.vr.resize(xblock_call::m_slots);
  d1.init_guess();
  EXPECT_NEAR(d1.aux[0], 2.0 * 0.8660254037844386, 1e-15);
  EXPECT_EQ(d1.aux[1], 0.0);
  EXPECT_EQ(d1.aux[2], 2.0 * 0.8660254037844386);
  EXPECT_NEAR(d1.vr[3], d1.aux[0], 1e-15);
  EXPECT_EQ(d1.vr[6], 1.0);

  xblock_call t(x_abc_to_theta);
  t.vr = {0.0, 0.0, 3.0};
  t.vr.resize(xblock_call::m_slots);
  t.init_guess();
  EXPECT_NEAR(t.aux[0], std::hypot(-1.0, 3.0 * 0.5773502691896258), 1e-15);

  xblock_call q(x_dq_to_abc);
  q.vr = {2.0, 1.0, 0.6, 0.8, 9.0, 9.0, 9.0};
  q.vr.resize(xblock_call::m_slots);
  q.aux[0] = q.aux[1] = 5.0;
  q.init_guess();
  EXPECT_EQ(q.vr[4], 0.0);
  EXPECT_EQ(q.vr[6], 0.0);
  EXPECT_EQ(q.aux[0], 5.0);
  q.evaluate();
  const double al = 0.6 * 2.0 - 0.8 * 1.0, be = 0.8 * 2.0 + 0.6 * 1.0;
  EXPECT_EQ(q.vr[4], 0.6666666666666666 * al);
  EXPECT_EQ(q.vr[5], -0.3333333333333333 * al + 0.5773502691896258 * be);
  EXPECT_EQ(q.vr[6], -0.3333333333333333 * al - 0.5773502691896258 * be);
}

TEST(XTransforms, ProductsOfAbToDqAndDqToAb) {
  // Both form u0 v2 - u1 v3 and u0 v3 + u1 v2, in opposite output places.
  const std::vector<double> in = {2.0, 3.0, 5.0, 7.0};
  const std::vector<double> a = direct(x_ab_to_dq, in, 6), b = direct(x_dq_to_ab, in, 6);
  EXPECT_EQ(a[5], 2.0 * 5.0 - 3.0 * 7.0);
  EXPECT_EQ(a[4], 2.0 * 7.0 + 3.0 * 5.0);
  EXPECT_EQ(b[4], a[4]);
  EXPECT_EQ(b[5], a[5]);
  // Row 0 is vr[5] for ab_to_dq and vr[4] for dq_to_ab.
  xblock_call x(x_ab_to_dq), y(x_dq_to_ab);
  for (xblock_call* c : {&x, &y}) {
    for (size_t k = 0; k < 4; k++) c->vr[k] = in[k];
    c->alg();
  }
  EXPECT_EQ(x.fh[0], -a[5]);
  EXPECT_EQ(y.fh[0], -a[4]);
}

TEST(XTransforms, DerivativeEntriesMatchDifferences) {
  const transform_case cases[] = {
      {"abc_to_alphabeta", x_abc_to_alphabeta, 5, 0, 2, {0.3, -1.2, 0.7}},
      {"abc_to_alphabeta_1", x_abc_to_alphabeta_1, 5, 0, 2, {0.3, -1.2, 0.7}},
      {"abc_to_alphabeta_2", x_abc_to_alphabeta_2, 5, 0, 2, {0.3, -1.2, 0.7}},
      {"abc_to_dq", x_abc_to_dq, 5, 0, 2, {0.3, -1.2, 0.7}},
      {"abc_to_zalphabeta", x_abc_to_zalphabeta, 6, 0, 3, {0.3, -1.2, 0.7}},
      {"abc_to_dq_2", x_abc_to_dq_2, 7, 2, 4, {0.3, -1.2, 0.7, 0.6, -0.8}},
      {"abc_to_dq_1", x_abc_to_dq_1, 7, 3, 7, {0.3, -1.2, 0.7}},
      {"abc_to_theta", x_abc_to_theta, 7, 1, 5, {0.3, -1.2, 0.7}},
      {"ab_to_dq", x_ab_to_dq, 6, 0, 2, {0.3, -1.2, 0.7, 1.1}},
      {"dq_to_ab", x_dq_to_ab, 6, 0, 2, {0.3, -1.2, 0.7, 1.1}},
      {"dq_to_abc", x_dq_to_abc, 7, 2, 5, {0.3, -1.2, 0.6, -0.8}},
      {"dq_to_abc_1", x_dq_to_abc_1, 5, 0, 3, {0.3, -1.2}},
      {"line_to_phase", x_line_to_phase, 6, 0, 3, {0.3, -1.2, 0.7}},
  };
  for (const transform_case& c : cases) {
    xblock_call x(c.model);
    x.one_time();
    // Off the solution: every residual term matters.
    for (int k = 0; k < c.n_vr; k++) x.vr[static_cast<size_t>(k)] = 0.1 * (k + 1) - 0.35;
    for (size_t k = 0; k < c.in.size(); k++) x.vr[k] = c.in[k];
    for (int k = 0; k < c.n_aux; k++) x.aux[static_cast<size_t>(k)] = 0.4 + 0.3 * k;
    expect_rows_match_differences(x, c.n_rows, c.n_vr, c.n_aux, c.name);
  }
}

TEST(XTransforms, VanishingVectorHalts) {
  struct halt_case {
    xbe_model* model;
    std::vector<double> in;
    bool guess;  // the initial guess, or the serial evaluation
    const char* output;
  } cases[] = {
      {x_abc_to_dq_1, {0.0, 0.0, 0.0}, true, "abc_to_dq_1: vm0 is too small. Halting...\n"},
      {x_abc_to_dq_1, {1e-12, 2e-12, 2e-12}, false, "abc_to_dq_1: vm0 is too small. Halting...\n"},
      {x_abc_to_theta, {1.0, 1.0, 1.0}, true, "abc_to_theta.xbe: vm0 is too small. Halting...\n"},
      {x_abc_to_theta, {0.0, 0.0, 0.0}, false, "abc_to_theta.xbe: vm0 is too small. Halting...\n"},
  };
  for (const halt_case& c : cases) {
    const fatal_result r = run_fatal([&c] {
      xblock_call x(c.model);
      for (size_t k = 0; k < c.in.size(); k++) x.vr[k] = c.in[k];
      if (c.guess) {
        x.init_guess();
      } else {
        x.evaluate();
      }
    });
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.output, c.output);
  }
  // The residual rows do not test the magnitude.
  xblock_call x(x_abc_to_theta);
  x.aux[0] = 1.0;
  x.alg();
  EXPECT_EQ(x.fh[0], 0.0);
}

TEST(XTransforms, SolvedInBothModes) {
  // A rotating set through abc_to_theta, abc_to_dq_1 and abc_to_dq_2, and
  // back through dq_to_abc: Newton on the rows of the library templates in
  // matrix mode, the direct evaluation in serial mode.
  run_folder rf;
  install_x_library(rf);
  const double w = 50.0;
  for (bool matrix : {false, true}) {
    xblock_chain c;
    c.drive("a", [w](double t) { return 2.0 * std::cos(w * t); });
    c.drive("b", [w](double t) { return 2.0 * std::cos(w * t - third_turn); });
    c.drive("c", [w](double t) { return 2.0 * std::cos(w * t + third_turn); });
    c.drive("cw", [w](double t) { return std::cos(w * t); });
    c.drive("sw", [w](double t) { return std::sin(w * t); });
    c.add("abc_to_theta", {"a", "b", "c", "al", "be", "ct", "st"});
    c.add("abc_to_dq_1", {"a", "b", "c", "d1", "q1", "ct1", "st1"});
    c.add("abc_to_dq_2", {"a", "b", "c", "cw", "sw", "d2", "q2"});
    c.add("dq_to_abc", {"d2", "q2", "cw", "sw", "a2", "b2", "c2"});
    c.start(0.0, 0.125, matrix);
    c.run(0.125, 0.015625, [&] {
      const double t = c.time(), what = matrix ? 1.0 : 0.0;
      EXPECT_NEAR(c.value("ct"), std::cos(w * t), 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("st"), -std::sin(w * t), 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("d1"), 3.0, 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("q1"), 0.0, 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("st1"), std::sin(w * t), 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("d2"), 3.0, 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("q2"), 0.0, 1e-12) << t << " " << what;
      // 2/3 of d = 3 on the set's own frame: the set itself.
      EXPECT_NEAR(c.value("a2"), c.value("a"), 1e-12) << t << " " << what;
      EXPECT_NEAR(c.value("c2"), c.value("c"), 1e-12) << t << " " << what;
    });
    EXPECT_EQ(c.times.size(), 9u);  // the start and eight steps
  }
}

}  // namespace xblock_transforms_test_file
