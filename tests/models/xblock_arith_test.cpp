// The memoryless explicit blocks, table-driven: the serial evaluation and
// the matrix algebraic pass against the expected output and the control
// twin's residual and entries, derivatives against central differences,
// the initial guesses of both modes, the x logic rule and div_2's guard.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "run_folder.h"

namespace xblock_arith_test_file {

namespace {

struct arith_case {
  const char* name;
  xbe_model* x;
  gbe_model* twin;  // nullptr where the variable order or the rule differs
  std::vector<double> r;
  std::vector<double> in;  // inputs; the output follows them
  double expected;         // E at these inputs
  bool smooth;             // the entries follow the residual's derivatives
  double fh_scale;         // fh = fh_scale (y - E)
};

const double pi = 3.14159265358979323846;

const std::vector<arith_case>& cases() {
  static const std::vector<arith_case> c = {
      {"sum_2", x_sum_2, g_sum_2, {2, 3}, {1.5, -2}, -3, true, 1},
      {"sum_3", x_sum_3, g_sum_3, {1, 2, 3}, {1, 1, 1}, 6, true, 1},
      {"mult_2", x_mult_2, g_mult_2, {2}, {3, 4}, 24, true, 1},
      {"mult_2a", x_mult_2a, g_mult_2a, {6, 2}, {3, 4}, 36, true, 1},
      {"mult_3a", x_mult_3a, g_mult_3a, {6, 2}, {1, 2, 3}, 18, true, 1},
      {"multscl", x_multscl, g_multscl, {2.5}, {4}, 10, true, 1},
      {"divscl", x_divscl, g_divscl, {4}, {2}, 0.5, true, 1},
      {"deg_to_rad", x_deg_to_rad, g_deg_to_rad, {0}, {180}, pi, true, 1},
      {"rad_to_deg", x_rad_to_deg, g_rad_to_deg, {0}, {pi}, 180, true, 1},
      {"const", x_const, g_const, {2, 3}, {}, 6, true, 1},
      {"const_pi_1", x_const_pi_1, g_const_pi_1, {1, 2}, {}, pi / 2, true, 1},
      {"linear_1", x_linear_1, g_linear_1, {2, 1, 4, 1, 6, 1}, {3}, 9, true, 2},
      {"gtox", x_gtox, g_xtog, {3}, {}, 6, true, 1},
      {"abs", x_abs, g_abs, {}, {-2}, 2, true, 1},
      {"abs+", x_abs, g_abs, {}, {2}, 2, true, 1},
      {"floor", x_floor, g_floor, {}, {2.7}, 2, true, 1},
      {"ceil", x_ceil, g_ceil, {}, {2.2}, 3, true, 1},
      {"int_nearest", x_int_nearest, g_int_nearest, {}, {-2.6}, -3, true, 1},
      {"int_nearest half", x_int_nearest, g_int_nearest, {}, {-2.5}, -3, false, 1},
      {"max_2", x_max_2, g_max_2, {}, {1, 3}, 3, false, 1},
      {"max_3", x_max_3, g_max_3, {}, {1, 5, 3}, 5, false, 1},
      {"max_4", x_max_4, g_max_4, {}, {1, 5, 3, 7}, 7, false, 1},
      {"min_2", x_min_2, g_min_2, {}, {1, 3}, 1, false, 1},
      {"min_3", x_min_3, g_min_3, {}, {4, 5, 3}, 3, false, 1},
      {"min_4", x_min_4, g_min_4, {}, {1, 5, -3, 7}, -3, false, 1},
      {"lmtr", x_lmtr, g_lmtr, {-1, 1}, {0.5}, 0.5, true, 1},
      {"lmtr high", x_lmtr, g_lmtr, {-1, 1}, {3}, 1, true, 1},
      {"mux", x_mux, nullptr, {0.5}, {1, 2, 0.7}, 2, false, 1},
      {"mux low", x_mux, nullptr, {0.5}, {1, 2, 0.2}, 1, false, 1},
      {"div_2", x_div_2, nullptr, {1e-3}, {3, 2}, 1.5, true, 1},
      {"and_2", x_and_2, g_and_2, {1, 0}, {1, 1}, 1, true, 1},
      {"nand_2", x_nand_2, nullptr, {1, 0}, {1, 1}, 0, true, 1},
      {"nor_2", x_nor_2, g_nor_2, {2, 0}, {0, 0.9}, 2, true, 1},
      {"not", x_not, g_not, {1, 0}, {0}, 1, true, 1},
      {"or_2", x_or_2, g_or_2, {1, 0}, {0, 1}, 1, true, 1},
      {"xor_2", x_xor_2, nullptr, {1, 0}, {1, 1}, 0, true, 1},
      {"xor_2 one", x_xor_2, nullptr, {1, 0}, {0, 1}, 1, true, 1},
  };
  return c;
}

void load(xblock_call& x, const arith_case& c) {
  for (size_t k = 0; k < c.r.size(); k++) x.rparm[k] = c.r[k];
  for (size_t k = 0; k < c.in.size(); k++) x.vr[k] = c.in[k];
  x.gvr[0] = 2.0;
  x.one_time();
}

}  // namespace

TEST(XArith, SerialEvaluationWritesTheOutput) {
  for (const arith_case& c : cases()) {
    xblock_call x(c.x);
    load(x, c);
    x.evaluate();
    EXPECT_NEAR(x.vr[c.in.size()], c.expected, 1e-12) << c.name;
    // The algebraic pass is not served in serial mode.
    x.fh[0] = 7.5;
    x.flags.x_matrix = 0;
    x.flags.matrix_alg = 1;
    x.flags.function = T;
    x.call();
    EXPECT_EQ(x.fh[0], 7.5) << c.name;
  }
}

TEST(XArith, MatrixPassMatchesTheTwinAndTheDifferences) {
  for (const arith_case& c : cases()) {
    const size_t out = c.in.size();
    xblock_call x(c.x);
    load(x, c);
    x.vr[out] = c.expected + 0.25;
    x.fill_jacobian(0.0);
    x.alg();
    const double fh0 = x.fh[0];
    EXPECT_NEAR(fh0, c.fh_scale * 0.25, 1e-9) << c.name;
    // Without matrix_alg the block writes nothing.
    x.fh[0] = 7.5;
    x.flags.matrix_alg = 0;
    x.flags.function = T;
    x.call();
    x.flags.function = F;
    EXPECT_EQ(x.fh[0], 7.5) << c.name;
    EXPECT_EQ(x.vr[out], c.expected + 0.25) << c.name;
    if (c.twin != nullptr) {
      block_call g(c.twin);
      for (size_t k = 0; k < c.r.size(); k++) g.rparm[k] = c.r[k];
      for (size_t k = 0; k <= out; k++) g.vr[k] = x.vr[k];
      g.xvr[0] = 2.0;
      g.one_time();
      g.matrix(block_call::trns);
      EXPECT_NEAR(fh0, g.f[0], 1e-12) << c.name;
      for (size_t k = 0; k <= out; k++)
        EXPECT_EQ(x.dfdvr(0, static_cast<int>(k)), g.dfdvr(0, static_cast<int>(k)))
            << c.name << " entry " << k;
    }
    EXPECT_EQ(x.dfdvr(0, static_cast<int>(out)), c.fh_scale) << c.name;
    if (!c.smooth) continue;
    for (size_t k = 0; k <= out; k++) {
      xblock_call d(c.x);
      load(d, c);
      d.vr[out] = c.expected + 0.25;
      d.alg();
      const double entry = d.dfdvr(0, static_cast<int>(k));
      EXPECT_NEAR(d.central_difference(0, static_cast<int>(k)), entry,
                  1e-6 * (1 + std::fabs(entry)))
          << c.name << " entry " << k;
    }
  }
}

TEST(XArith, InitialGuessesPerMode) {
  // sum_2, mult_2 and multscl start from 0 in matrix mode; every block
  // starts from its value in serial mode; inputs keep their values.
  for (const arith_case& c : cases()) {
    for (int matrix : {0, 1}) {
      xblock_call x(c.x);
      load(x, c);
      x.flags.x_matrix = matrix;
      x.vr[c.in.size()] = 99.0;
      x.init_guess();
      const std::string n = c.name;
      const bool zero = matrix == 1 && (n == "sum_2" || n == "mult_2" || n == "multscl");
      EXPECT_NEAR(x.vr[c.in.size()], zero ? 0.0 : c.expected, 1e-12) << n << " matrix " << matrix;
      for (size_t k = 0; k < c.in.size(); k++) EXPECT_EQ(x.vr[k], c.in[k]) << n;
    }
  }
}

TEST(XArith, ModuloTwopiOnlyStoresItsUpperLimit) {
  xblock_call x(x_modulo_twopi);
  x.vr[0] = 10.0;
  x.one_time();
  EXPECT_DOUBLE_EQ(x.rparm[1], x.math_cnst.two_pi);
  x.init_guess();
  x.evaluate();
  x.alg();
  EXPECT_EQ(x.vr[0], 10.0);
  EXPECT_EQ(x.fh[0], 0.0);
}

TEST(XArith, OneTimeChecksHalt) {
  const struct {
    xbe_model* model;
    std::vector<double> r;
    std::string output;
  } halts[] = {
      {x_mult_2a, {1, 0}, "mult_2a.xbe: a2 is too small. a2=0\n  halting...\n"},
      {x_mult_3a, {1, 1e-11}, "mult_3a.xbe: a2 is too small. a2=1e-11\n  halting...\n"},
      {x_divscl, {0}, "divscl: k is too small. k=0\n  Halting..\n"},
      {x_const_pi_1, {1, 0}, "const_pi_1.xbe: a2 is too small. a2=0\n  halting...\n"},
      {x_linear_1, {1, 0, 1, 1, 1, 1}, "linear_1.xbe: a2 is too small. a2=0\n  halting...\n"},
      {x_linear_1, {1, 1, 1, 0, 1, 1}, "linear_1.xbe: b2 is too small. b2=0\n  halting...\n"},
      {x_linear_1, {1, 1, 1, 1, 1, 0}, "linear_1.xbe: c2 is too small. c2=0\n  halting...\n"},
      {x_linear_1, {0, 1, 1, 1, 1, 1}, "linear_1.xbe: a is too small. a=0\n  halting...\n"},
      {x_and_2, {0.5}, "and_2.xbe: x_high=0.5 is not allowed.\n  Halting...\n"},
      {x_nand_2, {0.5}, "nand_2.xbe: x_high=0.5 is not allowed.\n  Halting...\n"},
      {x_nor_2, {0}, "nor_2.xbe: x_high=0 is not allowed.\n  Halting...\n"},
      {x_not, {0.99}, "not.xbe: x_high=0.99 is not allowed.\n  Halting...\n"},
      {x_or_2, {-1}, "or_2.xbe: x_high=-1 is not allowed.\n  Halting...\n"},
      {x_xor_2, {0.5}, "xor_2.xbe: x_high=0.5 is not allowed.\n  Halting...\n"},
  };
  for (const auto& h : halts) {
    const fatal_result r = run_fatal([&h] {
      xblock_call x(h.model);
      for (size_t k = 0; k < h.r.size(); k++) x.rparm[k] = h.r[k];
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1) << h.output;
    EXPECT_EQ(r.output, h.output);
  }
}

TEST(XArith, LogicAcceptsHighLevelOneAndTestsStrictlyAboveHalf) {
  xblock_call x(x_and_2);
  x.rparm[0] = 1.0;
  x.one_time();
  EXPECT_EQ(x.rparm[1], 0.5);
  x.vr[0] = 1.0;
  x.vr[1] = 0.5;  // not above the threshold
  x.evaluate();
  EXPECT_EQ(x.vr[2], 0.0);
  x.vr[1] = 0.51;
  x.evaluate();
  EXPECT_EQ(x.vr[2], 1.0);
}

TEST(XArith, Div2GuardsItsDivisor) {
  const double band = 1e-3;
  // Matrix mode inside the band: a negative divisor becomes +r0.
  xblock_call x(x_div_2);
  x.rparm[0] = band;
  x.vr[0] = 2.0;
  x.vr[1] = -band / 2;
  x.vr[2] = 5.0;
  x.alg();
  EXPECT_EQ(x.vr[1], band);
  EXPECT_DOUBLE_EQ(x.fh[0], 5.0 - 2.0 / band);
  EXPECT_DOUBLE_EQ(x.dfdvr(0, 0), -1.0 / band);
  EXPECT_DOUBLE_EQ(x.dfdvr(0, 1), 2.0 / (band * band));
  EXPECT_EQ(x.dfdvr(0, 2), 1.0);
  // Serial mode divides by a divisor between 1e-10 and r0.
  xblock_call s(x_div_2);
  s.rparm[0] = band;
  s.vr[0] = 1.0;
  s.vr[1] = -1e-5;
  s.evaluate();
  EXPECT_DOUBLE_EQ(s.vr[2], -1e5);
  // The initial guess refuses a divisor inside the band, the serial pass
  // one below 1e-10.
  const struct {
    bool guess;
    double x1;
    std::string output;
  } halts[] = {
      {true, -band / 2, "div_2.xbe: x2 is too small. x2=-0.0005\n  Halting...\n"},
      {true, 1e-5, "div_2.xbe: x2 is too small. x2=1e-05\n  Halting...\n"},
      {false, 1e-11, "div_2.xbe: x2 is too small. x2=1e-11\n  Halting...\n"},
  };
  for (const auto& h : halts) {
    const fatal_result r = run_fatal([&h, band] {
      xblock_call d(x_div_2);
      d.rparm[0] = band;
      d.vr[0] = 1.0;
      d.vr[1] = h.x1;
      if (h.guess)
        d.init_guess();
      else
        d.evaluate();
    });
    EXPECT_EQ(r.exit_status, 1) << h.output;
    EXPECT_EQ(r.output, h.output);
  }
}

TEST(XChain, SerialAndMatrixModesAgree) {
  // y = 2 (u + v), z = y * u: in serial mode the product, later in the
  // evaluation order, sees the sum written in the same pass; in matrix mode
  // Newton on the h rows finds the same values, the constant Jacobian of
  // sum_2 kept from the first step.
  run_folder rf;
  install_x_library(rf);
  for (bool matrix : {false, true}) {
    xblock_chain c;
    c.drive("u", [](double t) { return 1.0 + t; });
    c.drive("v", [](double t) { return 2.0 * t; });
    const int s = c.add("sum_2", {"u", "v", "y"});
    c.block(s).rparm = {2.0, 2.0};
    c.add("mult_2", {"y", "u", "z"});
    c.start(0.0, 1.0, matrix);
    EXPECT_EQ(c.value("y"), matrix ? 0.0 : 2.0);
    c.run(0.5, 0.1, [&c] {
      const double t = c.time(), u = 1.0 + t, v = 2.0 * t;
      EXPECT_NEAR(c.value("y"), 2.0 * (u + v), 1e-12) << t;
      EXPECT_NEAR(c.value("z"), 2.0 * (u + v) * u, 1e-12) << t;
    });
    EXPECT_EQ(c.times.size(), 6u);
  }
}

}  // namespace xblock_arith_test_file
