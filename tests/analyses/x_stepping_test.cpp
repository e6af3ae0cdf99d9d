// The pieces of an explicit x step that need no model call: the stage
// kernels of every method on y' = -y (a main state and an auxiliary state
// of one integrating block, in plain and matrix mode), the break-time cut
// and the modulo wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "cct_class.h"
#include "constants_class.h"
#include "enum1.h"
#include "fatal.h"
#include "flags_class.h"
#include "run_folder.h"
#include "solve_class.h"
#include "x_breaks.h"
#include "x_kernels.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace x_stepping_test_file {

namespace {

std::string fixture_text() {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/analyses/fixtures/x_kernels_xbes.aux");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Template 0: two_states (u in, y out, aux w); template 1: breaker.
struct x_library {
  run_folder rf;
  std::unique_ptr<xbes_class> xbes;
  x_library() {
    rf.write(".tvlaux/xbes.aux", fixture_text());
    constants_class c;
    c.program_mode = 3;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    xbes.reset(new xbes_class(F, &c));
    std::cout.rdbuf(old);
  }
};

// One two_states instance: val_vr = {u, y}, the input u held at 42 so that
// a stray write of the auxiliary state into val_vr shows.
xbeu_class one_block(double y0, double w0) {
  xbeu_class x;
  x.n = 1;
  x.n_vr = 2;
  x.i_xbes = {0};
  x.val_vr = {42.0, y0};
  x.vr1d = {0, 1};
  x.ip_vr1d = {0, 2};
  x.val_vr1d = x.val_vr;
  x.val_vr1d_new = {0.0, 0.0};
  x.ip_aux1d = {0, 1};
  x.val_aux1d = {w0};
  x.val_aux1d_new = {0.0};
  x.ip_f = {0, 2};
  x.ip_fg = {0, 2};
  x.f = {0.0, 0.0};
  x.fg = {0.0, 0.0};
  for (auto& s : x.f_stage) s.assign(2, 0.0);
  for (auto& s : x.fg_stage) s.assign(2, 0.0);
  x.n_ttlvr = 2;
  x.n_ttlaux = 1;
  x.n_ttlf = x.n_ttlfg = 2;
  return x;
}

// The model of y' = -y, w' = -w: slopes at the present states into stage s.
void slopes(xbeu_class& x, flags_class& fl, int stage) {
  std::vector<double>& d = fl.x_matrix == 1 ? x.fg : x.f;
  d[0] = -x.val_vr1d[1];
  d[1] = -x.val_aux1d[0];
  x_copy_slopes(stage, &x, &fl);
}

struct method_case {
  const char* name;
  double expected;  // y(0.1) from y(0) = 1
};

class KernelSteps : public ::testing::TestWithParam<std::tuple<method_case, int>> {};

// One step of the method with the stage protocol of the time loops.
void step(const std::string& m, double h, xbes_class* xbes, xbeu_class& x, solve_class& s,
          flags_class& fl) {
  x_save_step_base(&x);
  if (m == "rk4") {
    const double f[4] = {h / 2, h / 2, h, h / 6};
    for (int st = 1; st <= 4; st++) {
      slopes(x, fl, st);
      update_rk4_1(st, f[st - 1], xbes, &x, &fl);
    }
  } else if (m == "meuler") {
    slopes(x, fl, 1);
    update_meuler_1(1, h, xbes, &x, &fl);
    slopes(x, fl, 2);
    update_meuler_1(2, h / 2, xbes, &x, &fl);
  } else if (m == "heun") {
    slopes(x, fl, 1);
    update_heun_1(1, h, &s, xbes, &x, &fl);
    slopes(x, fl, 2);
    update_heun_1(2, h, &s, xbes, &x, &fl);
  } else if (m == "feuler") {
    std::vector<double>& d = fl.x_matrix == 1 ? x.fg : x.f;
    d[0] = -x.val_vr1d[1];
    d[1] = -x.val_aux1d[0];
    update_feuler(h, xbes, &x, &fl);
  }
}

TEST_P(KernelSteps, OneStepOfYPrimeEqualsMinusY) {
  const method_case c = std::get<0>(GetParam());
  const int matrix = std::get<1>(GetParam());
  x_library lib;
  xbeu_class x = one_block(1.0, 1.0);
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->trns_constants_x();
  flags_class fl;
  fl.init_flags();
  fl.x_matrix = matrix;
  step(c.name, 0.1, lib.xbes.get(), x, *s, fl);
  EXPECT_NEAR(x.val_vr1d[1], c.expected, 1e-12);
  EXPECT_NEAR(x.val_aux1d[0], c.expected, 1e-12);
  // The main state reaches val_vr (plain mode by the output scatter, matrix
  // mode directly); the auxiliary state never does.
  EXPECT_EQ(x.val_vr[1], x.val_vr1d[1]);
  EXPECT_EQ(x.val_vr[0], 42.0);
  if (matrix) {
    EXPECT_EQ(x.val_vr1d_new[1], x.val_vr1d[1]);
    EXPECT_EQ(x.val_aux1d_new[0], x.val_aux1d[0]);
  }
  // The step base is never written by a kernel.
  EXPECT_EQ(x.val_vr1d_start[1], 1.0);
}

INSTANTIATE_TEST_SUITE_P(Methods, KernelSteps,
                         ::testing::Combine(::testing::Values(method_case{"rk4", 0.9048375},
                                                              method_case{"meuler", 0.905},
                                                              method_case{"heun", 0.905},
                                                              method_case{"feuler", 0.9}),
                                            ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<method_case, int>>& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  (std::get<1>(i.param) ? "_matrix" : "_plain");
                         });

TEST(KernelSteps, Rk4StageFourWithEqualSlopesGivesOldPlusHK) {
  x_library lib;
  xbeu_class x = one_block(2.0, 2.0);
  x_save_step_base(&x);
  for (auto& st : x.f_stage) st.assign(2, 3.0);
  flags_class fl;
  fl.init_flags();
  fl.x_matrix = 0;
  update_rk4_1(4, 0.1 / 6, lib.xbes.get(), &x, &fl);
  EXPECT_NEAR(x.val_vr1d[1], 2.0 + 0.1 * 3.0, 1e-15);
  EXPECT_NEAR(x.val_aux1d[0], 2.0 + 0.1 * 3.0, 1e-15);
}

TEST(KernelSteps, ErrorStagesSumEveryStateAndLeaveTheStatesAlone) {
  x_library lib;
  xbeu_class x = one_block(1.0, 1.0);
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->trns_constants_x();
  flags_class fl;
  fl.init_flags();
  fl.x_matrix = 0;
  x_save_step_base(&x);
  // Slopes k_s = s for both states: the error is h * sum e_s * s per state.
  for (size_t k = 0; k < 6; k++) x.f_stage[k].assign(2, static_cast<double>(k + 1));
  s->bs23_norm2 = 0;
  update_bs23_1(5, 0.1, s.get(), lib.xbes.get(), &x, &fl);
  const double e = 0.1 * (s->bs23_e[0] + 2 * s->bs23_e[1] + 3 * s->bs23_e[2] + 4 * s->bs23_e[3]);
  EXPECT_NEAR(s->bs23_norm2, 2 * e * e, 1e-18);
  s->rkf45_norm2 = 0;
  update_rkf45_1(7, 0.1, s.get(), lib.xbes.get(), &x, &fl);
  const double* w = s->rkf45_e;
  const double r = 0.1 * (w[0] + 3 * w[2] + 4 * w[3] + 5 * w[4] + 6 * w[5]);
  EXPECT_NEAR(s->rkf45_norm2, 2 * r * r, 1e-18);
  EXPECT_EQ(x.val_vr1d[1], 1.0);
  EXPECT_EQ(x.val_aux1d[0], 1.0);
}

TEST(KernelSteps, Rkf45FourthOrderStepOfYPrimeEqualsMinusY) {
  x_library lib;
  xbeu_class x = one_block(1.0, 1.0);
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->trns_constants_x();
  flags_class fl;
  fl.init_flags();
  fl.x_matrix = 0;
  const double h = 0.1;
  x_save_step_base(&x);
  slopes(x, fl, 1);
  for (int st = 2; st <= 6; st++) {
    update_rkf45_1(st - 1, h, s.get(), lib.xbes.get(), &x, &fl);
    slopes(x, fl, st);
  }
  update_rkf45_1(6, h, s.get(), lib.xbes.get(), &x, &fl);
  EXPECT_NEAR(x.val_vr1d[1], std::exp(-h), 1e-7);
}

// ------------------------------------------------------------- break times

struct break_case {
  const char* name;
  double delta;                // proposed step (delt_min_x = 1e-4)
  std::vector<double> breaks;  // of the two breaker instances
  double expected;             // the step after the cut
  int flag;                    // flag_nextbreak
};

class BreakCut : public ::testing::TestWithParam<break_case> {};

TEST_P(BreakCut, EndsTheStepOnTheEarliestBreakFarEnoughAhead) {
  const break_case c = GetParam();
  x_library lib;
  xbeu_class x;
  x.n = 2;
  x.i_xbes = {1, 1};
  x.t_nextbreak = c.breaks;
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->time_cur_x = 1.0;
  s->delta_t_x = c.delta;
  s->delt_min_x = 1e-4;
  s->delt_min_x_asked = 1e-4;
  s->delt_max_x = 1.0;
  flags_class fl;
  fl.init_flags();
  check_tnext2_x(lib.xbes.get(), &x, s.get(), &fl);
  // The step is taken back from the break time: equal up to the rounding of t1 - t.
  EXPECT_NEAR(s->delta_t_x, c.expected, 1e-15);
  EXPECT_EQ(fl.flag_nextbreak, c.flag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakCut,
    ::testing::Values(
        break_case{"within_1e15_of_delt_min", 1e-3, {1.0 + 1e-4 - 5e-16, 9.0}, 1e-4, 1},
        break_case{"half_delt_min_ahead_only_flags", 1e-3, {1.0 + 0.5e-4, 9.0}, 1e-3, 1},
        break_case{"delt_min_step_never_cut", 1e-4, {1.0 + 0.5e-4, 1.0 + 0.8e-4}, 1e-4, 0},
        break_case{"earlier_of_two_wins", 1e-3, {1.0 + 6e-4, 1.0 + 3e-4}, 3e-4, 1},
        break_case{"break_beyond_the_step", 1e-3, {2.0, 3.0}, 1e-3, 0}),
    [](const ::testing::TestParamInfo<break_case>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------- modulo

TEST(XModulo, WrapsIntoLoHiAndLeavesValuesInRangeAlone) {
  const double cases[][2] = {{2.25, 0.25}, {-0.25, 0.75}, {0.5, 0.5},
                             {0.0, 0.0},   {1.0, 0.0},    {-1.0, 0.0}};
  for (const auto& c : cases) {
    xbeu_class x;
    x.n = 1;
    x.i_xbes = {1};
    x.rprm1d = {0.0, 1.0};
    x.ip_rprm1d = {0, 2};
    x.vr1d = {0};
    x.ip_vr1d = {0, 1};
    x.val_vr = {c[0]};
    x.val_vr1d = {c[0]};
    cct_class cct;
    cct.n_modulo_x = 1;
    cct.modulo_x = {0};
    cct.xbeu_to_xct = {0};
    cct.xct_val_vr = {c[0]};
    cct.ip_xbeu_vr_to_vr1 = {0, 1};
    cct.xbeu_vr_to_vr1 = {0};
    xbce_modulo(&x, &cct);
    EXPECT_DOUBLE_EQ(x.val_vr[0], c[1]) << c[0];
    EXPECT_DOUBLE_EQ(x.val_vr1d[0], c[1]) << c[0];
    EXPECT_DOUBLE_EQ(cct.xct_val_vr[0], c[1]) << c[0];
  }
}

}  // namespace

}  // namespace x_stepping_test_file
