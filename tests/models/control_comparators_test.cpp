// Comparators: equal inputs, the hysteresis band and its memory of the last
// accepted output, both polarities, the two-line prediction (crossing far
// ahead, near, equal slopes), the zero-crossing estimate from the third step
// on, history kept only from the first step, and the level messages.
#include <gtest/gtest.h>

#include <string>

#include "control_checks.h"
#include "gbe_models.h"
#include "model_helpers.h"

namespace control_comparators_test_file {

namespace {

// g_low 0, g_high 1, and the one-time pass.
void set_levels(block_call& b) {
  b.rparm[0] = 0.0;
  b.rparm[1] = 1.0;
  b.one_time();
}

// An accepted point at time with inputs x0 and x1 and step number iter.
void accept(block_call& b, double time, double x0, double x1, int iter) {
  b.vr[0] = x0;
  b.vr[1] = x1;
  b.flags.iter = iter;
  b.save_history(time);
}

}  // namespace

TEST(ControlComparators, EqualInputsGiveTheLowLevel) {
  const struct {
    gbe_model* model;
    int out;      // the first output
    bool two_in;  // vr[1] is an input
  } cases[] = {{g_cmprtr, 2, true},     {g_cmprtr_1, 2, true},   {g_cmprtr_1a, 2, true},
               {g_cmprtr_1b, 1, false}, {g_cmprtr_1c, 1, false}, {g_cmprtr_2, 1, false}};
  for (const auto& c : cases) {
    block_call b(c.model);
    set_levels(b);
    b.vr[0] = 0.5;
    if (c.two_in)
      b.vr[1] = 0.5;
    else
      b.rparm[2] = 0.5;
    EXPECT_DOUBLE_EQ(level_at(b, 0.0, c.out), 0.0);
    EXPECT_DOUBLE_EQ(b.dfdvr(0, c.out), 1.0);
    b.vr[0] = 0.6;
    EXPECT_DOUBLE_EQ(level_at(b, 0.0, c.out), 1.0);
  }
  // cmprtr_1a guesses high on equal inputs; its second output is the complement.
  block_call a(g_cmprtr_1a);
  set_levels(a);
  a.vr[0] = a.vr[1] = 0.5;
  a.init_guess();
  EXPECT_DOUBLE_EQ(a.vr[2], 1.0);
  EXPECT_DOUBLE_EQ(a.vr[3], 0.0);
  a.vr[3] = 0.0;
  a.matrix(block_call::trns);
  EXPECT_DOUBLE_EQ(a.f[1], -1.0);
  EXPECT_DOUBLE_EQ(a.dfdvr(1, 3), 1.0);
  // cmprtr_2 inverted.
  block_call i(g_cmprtr_2);
  i.iparm[0] = 1;
  set_levels(i);
  i.vr[0] = 0.1;
  EXPECT_DOUBLE_EQ(level_at(i, 0.0, 1), 0.0);
  i.vr[0] = -0.1;
  EXPECT_DOUBLE_EQ(level_at(i, 0.0, 1), 1.0);
}

TEST(ControlComparators, HysteresisKeepsTheLastAcceptedOutput) {
  block_call b(g_cmprtr_hyst_1);
  b.rparm[12] = 0.2;  // band
  b.rparm[14] = 0.0;  // last accepted output: low
  set_levels(b);
  EXPECT_DOUBLE_EQ(b.rparm[13], 0.1);
  EXPECT_DOUBLE_EQ(b.rparm[15], 0.5);
  const auto level = [&b](double d) {
    b.vr[0] = d;
    b.vr[1] = 0.0;
    return level_at(b, 0.0, 2);
  };
  EXPECT_DOUBLE_EQ(level(0.1), 0.0);
  EXPECT_DOUBLE_EQ(level(0.1001), 1.0);
  b.vr[0] = 0.2;
  b.vr[2] = 1.0;
  b.save_history(0.0);
  EXPECT_DOUBLE_EQ(b.rparm[14], 1.0);
  EXPECT_DOUBLE_EQ(level(-0.1), 1.0);
  EXPECT_DOUBLE_EQ(level(-0.1001), 0.0);
  // The library's default of the last output counts as low.
  block_call d(g_cmprtr_hyst_1);
  d.rparm[12] = 0.2;
  d.rparm[14] = -1e30;
  set_levels(d);
  d.vr[0] = 0.05;
  EXPECT_DOUBLE_EQ(level_at(d, 0.0, 2), 0.0);

  // cmprtr_hyst_2 around its reference, both polarities; _2b derives it.
  const struct {
    gbe_model* model;
    int polarity;
    double last, x, level;
  } cases[] = {{g_cmprtr_hyst_2, 0, 0.0, 1.05, 0.0}, {g_cmprtr_hyst_2, 0, 0.0, 1.15, 1.0},
               {g_cmprtr_hyst_2, 0, 1.0, 0.95, 1.0}, {g_cmprtr_hyst_2, 0, 1.0, 0.85, 0.0},
               {g_cmprtr_hyst_2, 1, 0.0, 0.95, 0.0}, {g_cmprtr_hyst_2, 1, 0.0, 0.85, 1.0},
               {g_cmprtr_hyst_2, 1, 1.0, 1.05, 1.0}, {g_cmprtr_hyst_2, 1, 1.0, 1.15, 0.0}};
  for (const auto& c : cases) {
    block_call h(c.model);
    h.iparm[0] = c.polarity;
    h.rparm[8] = 1.0;
    h.rparm[9] = 0.2;
    h.rparm[11] = c.last;
    set_levels(h);
    h.vr[0] = c.x;
    EXPECT_DOUBLE_EQ(level_at(h, 0.0, 1), c.level) << c.polarity << " " << c.last << " " << c.x;
  }
  block_call h2b(g_cmprtr_hyst_2b);
  h2b.iparm[0] = 1;
  h2b.rparm[9] = 0.2;
  set_levels(h2b);
  EXPECT_DOUBLE_EQ(h2b.rparm[8], 0.1);
  h2b.iparm[0] = 0;
  h2b.one_time();
  EXPECT_DOUBLE_EQ(h2b.rparm[8], -0.1);
}

TEST(ControlComparators, TwoLinePrediction) {
  block_call b(g_cmprtr_1);
  b.rparm[8] = 1e-9;   // least slope difference
  b.rparm[9] = 1e-5;   // margin
  b.rparm[10] = 1e-3;  // default step
  set_levels(b);
  // vr[0] rises at 1000/s from 0, vr[1] stays at 2: they cross at 2e-3.
  accept(b, 0.0, 0.0, 2.0, 0);
  EXPECT_DOUBLE_EQ(b.nexttime(0.0), 1e-3);  // first step: default
  accept(b, 1e-3, 1.0, 2.0, 1);
  EXPECT_NEAR(b.nexttime(1e-3), 2e-3 - 1e-5, 1e-15);
  EXPECT_NEAR(b.nexttime(1.995e-3), 2e-3 + 1e-5, 1e-15);  // within two margins: after it
  EXPECT_NEAR(b.nexttime(2.5e-3), 3.5e-3, 1e-15);         // crossing passed: default
  // Equal slopes: the default step.
  block_call e(g_cmprtr_1);
  e.rparm[8] = 1e-9;
  e.rparm[10] = 1e-3;
  set_levels(e);
  accept(e, 0.0, 0.0, 2.0, 0);
  accept(e, 1e-3, 1.0, 3.0, 1);
  EXPECT_NEAR(e.nexttime(1e-3), 2e-3, 1e-15);
  // The hysteresis comparator aims at offset + h when its output is low.
  block_call h(g_cmprtr_hyst_1);
  h.rparm[8] = 1e-9;
  h.rparm[9] = 1e-5;
  h.rparm[10] = 1e-3;
  h.rparm[12] = 0.2;
  h.rparm[14] = 0.0;
  set_levels(h);
  accept(h, 0.0, 0.0, 2.0, 0);
  accept(h, 1e-3, 1.0, 2.0, 1);
  EXPECT_NEAR(h.nexttime(1e-3), 2.1e-3 - 1e-5, 1e-12);
}

TEST(ControlComparators, ZeroCrossingEstimateFromTheThirdStep) {
  block_call b(g_cmprtr_1b);
  b.rparm[2] = 2.0;   // reference
  b.rparm[3] = 1e-5;  // margin
  b.rparm[4] = 1e-3;  // default step
  set_levels(b);
  accept(b, 0.0, 0.0, 0.0, 0);
  EXPECT_DOUBLE_EQ(b.nexttime(0.0), 1e-3);
  accept(b, 1e-3, 1.0, 0.0, 1);
  EXPECT_DOUBLE_EQ(b.nexttime(1e-3), 2e-3);
  b.flags.iter = 2;
  double expected = 0.0;
  get_t_next(1e-3, 0.0, 1.0 - 2.0, 0.0 - 2.0, 1.2e-3, 1e-5, 1e-3, expected);
  EXPECT_DOUBLE_EQ(b.nexttime(1.2e-3), expected);
  EXPECT_LT(expected, 2e-3);
  // Before the first step nothing is saved.
  block_call n(g_cmprtr_1b);
  set_levels(n);
  accept(n, 5e-3, 3.0, 0.0, -1);
  EXPECT_DOUBLE_EQ(n.rparm[5], 0.0);
  EXPECT_DOUBLE_EQ(n.rparm[7], 0.0);
}

TEST(ControlComparators, LevelMessages) {
  const char* plain[] = {"cmprtr", "cmprtr_1", "cmprtr_1a", "cmprtr_1b", "cmprtr_1c", "cmprtr_2"};
  gbe_model* plain_models[] = {g_cmprtr,    g_cmprtr_1,  g_cmprtr_1a,
                               g_cmprtr_1b, g_cmprtr_1c, g_cmprtr_2};
  for (int k = 0; k < 6; k++) {
    gbe_model* model = plain_models[k];
    expect_halt(
        [model] {
          block_call b(model);
          b.rparm[0] = b.rparm[1] = 1.0;
          b.one_time();
        },
        std::string(plain[k]) + ".gbe: g_low <= g_high?\n  Halting...\n");
  }
  const char* hyst[] = {"cmprtr_hyst_1", "cmprtr_hyst_2", "cmprtr_hyst_2b"};
  gbe_model* hyst_models[] = {g_cmprtr_hyst_1, g_cmprtr_hyst_2, g_cmprtr_hyst_2b};
  for (int k = 0; k < 3; k++) {
    gbe_model* model = hyst_models[k];
    expect_halt(
        [model] {
          block_call b(model);
          b.rparm[0] = 2.0;
          b.rparm[1] = 1.5;
          b.one_time();
        },
        std::string(hyst[k]) + ".gbe: g_low <= g_high?\n  g_low=2\n  g_high=1.5\n  Halting...\n");
  }
}

}  // namespace control_comparators_test_file
