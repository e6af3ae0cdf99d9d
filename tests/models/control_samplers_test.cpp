// Samplers, monostables and the one-step delay: tracking in the window and
// holding outside it, the delay line of sampler3, sampler1 at and between
// its instants, the refusal of dc, monostable triggering (equality counts as
// a crossing), its breaks around the pulse end, the enable input, and the
// one-step delay's previous accepted input.
#include <gtest/gtest.h>

#include "control_checks.h"
#include "gbe_models.h"

namespace control_samplers_test_file {

namespace {

const double t_end = 1.0;

// sampler2 or sampler3: T 1e-3, t0 0, window base ta 1e-5.
void set_window_sampler(block_call& b) {
  b.rparm[0] = 1e-3;
  b.rparm[1] = 0.0;
  b.rparm[3] = 1e-5;
  b.one_time();
}

// monostable or monostable_1a: w 1e-3, thresholds 0 and 1, levels 0 and 5.
void set_monostable(block_call& b, int pos = 1, int neg = 0) {
  b.rparm[0] = 1e-3;
  b.rparm[2] = 1.0;
  b.rparm[4] = 5.0;
  b.iparm[0] = pos;
  b.iparm[1] = neg;
  b.flags.t_end = t_end;
  b.one_time();
}

void accept_input(block_call& b, double time, double x) {
  b.vr[0] = x;
  b.save_history(time);
}

}  // namespace

TEST(ControlSamplers, Sampler2TracksInTheWindowAndHoldsOutside) {
  block_call b(g_sampler2);
  set_window_sampler(b);
  b.vr[0] = 3.0;
  b.vr[1] = 2.0;
  b.save_history(5e-4);  // the accepted output is held
  EXPECT_DOUBLE_EQ(b.rparm[2], 2.0);
  b.vr[0] = 7.0;
  EXPECT_DOUBLE_EQ(level_at(b, 1e-3 + 5e-7, 1), 7.0);
  EXPECT_DOUBLE_EQ(level_at(b, 1e-3 - 5e-7, 1), 7.0);
  EXPECT_DOUBLE_EQ(level_at(b, 1.5e-3, 1), 2.0);
  EXPECT_DOUBLE_EQ(b.dfdvr(0, 1), 1.0);
  // Breaks ta before each instant and on it.
  EXPECT_NEAR(b.nexttime(0.0), 9.9e-4, 1e-15);
  EXPECT_NEAR(b.nexttime(9.9e-4), 1e-3, 1e-15);
  EXPECT_NEAR(b.nexttime(1e-3), 1.99e-3, 1e-15);
  EXPECT_NEAR(b.nexttime(1.5e-3), 1.99e-3, 1e-15);
  EXPECT_NEAR(b.nexttime(1.995e-3), 2e-3, 1e-15);
  // Start-up and initial guess take their parameters.
  b.stparm[0] = 4.0;
  b.vr[1] = 0.0;
  b.matrix(block_call::startup);
  EXPECT_DOUBLE_EQ(b.f[0], -4.0);
  EXPECT_DOUBLE_EQ(b.rparm[2], 4.0);
  b.igparm[0] = 6.0;
  b.init_guess();
  EXPECT_DOUBLE_EQ(b.vr[1], 6.0);
}

TEST(ControlSamplers, Sampler3DelayLine) {
  block_call b(g_sampler3);
  b.iparm[0] = 1;
  set_window_sampler(b);
  b.stparm[0] = 1.0;
  b.matrix(block_call::startup);
  EXPECT_DOUBLE_EQ(b.rparm[2], 1.0);                   // s0
  b.rparm[4] = 9.0;                                    // s1
  EXPECT_DOUBLE_EQ(level_at(b, 1e-3 + 5e-7, 1), 1.0);  // inside: s0
  EXPECT_DOUBLE_EQ(level_at(b, 1.5e-3, 1), 9.0);       // outside: s1
  accept_input(b, 1e-3 + 5e-7, 2.0);                   // inside the window: the line shifts
  EXPECT_DOUBLE_EQ(b.rparm[2], 2.0);
  EXPECT_DOUBLE_EQ(b.rparm[4], 1.0);
  accept_input(b, 1.5e-3, 3.0);  // outside: no shift
  EXPECT_DOUBLE_EQ(b.rparm[2], 2.0);
  // Two samples of delay.
  block_call d(g_sampler3);
  d.iparm[0] = 2;
  set_window_sampler(d);
  d.rparm[4] = 1.0;
  d.rparm[5] = 2.0;
  EXPECT_DOUBLE_EQ(level_at(d, 1e-3, 1), 1.0);
  EXPECT_DOUBLE_EQ(level_at(d, 1.5e-3, 1), 2.0);
  expect_halt(
      [] {
        block_call c(g_sampler3);
        c.iparm[0] = 5;
        c.one_time();
      },
      "sampler3: Check n_delay. Halting..\n");
}

TEST(ControlSamplers, Sampler1SamplesAtItsInstants) {
  block_call b(g_sampler1);
  b.rparm[0] = 1e-3;
  b.one_time();
  b.rparm[2] = 4.0;
  b.vr[0] = 7.0;
  b.vr[1] = 0.0;
  b.matrix(block_call::trns, 5e-4);
  EXPECT_DOUBLE_EQ(b.f[0], -4.0);
  b.matrix(block_call::trns, 2e-3);
  EXPECT_DOUBLE_EQ(b.f[0], -7.0);
  EXPECT_DOUBLE_EQ(b.rparm[2], 7.0);
  EXPECT_NEAR(b.nexttime(2e-3), 3e-3, 1e-15);
  EXPECT_NEAR(b.nexttime(2.3e-3), 3e-3, 1e-15);
}

TEST(ControlSamplers, SamplersRefuseDc) {
  const struct {
    gbe_model* model;
    const char* output;
  } cases[] = {{g_sampler1, "sampler1: DC not allowed\n"},
               {g_sampler2, "sampler2: DC not allowed\n"},
               {g_sampler3, "sampler3: DC not allowed. Halting...\n"}};
  for (const auto& c : cases) {
    gbe_model* model = c.model;
    expect_halt(
        [model] {
          block_call b(model);
          b.matrix(block_call::dc);
        },
        c.output);
  }
}

TEST(ControlSamplers, MonostableTriggersAndBreaks) {
  block_call b(g_monostable_1a);
  set_monostable(b);
  EXPECT_DOUBLE_EQ(b.rparm[7], 0.5);
  // An input resting on the threshold triggers at both points.
  accept_input(b, 1e-3, 0.5);
  EXPECT_DOUBLE_EQ(b.rparm[6], 2e-3);
  EXPECT_EQ(b.iparm[2], 1);
  EXPECT_NEAR(b.nexttime(1e-3), 1.01e-3, 1e-15);
  accept_input(b, 1.5e-3, 0.5);
  EXPECT_DOUBLE_EQ(b.rparm[6], 2.5e-3);
  accept_input(b, 1.6e-3, 0.4);  // falling: not an active edge
  EXPECT_EQ(b.iparm[2], 0);
  EXPECT_DOUBLE_EQ(level_at(b, 2.4e-3, 1), 5.0);
  EXPECT_DOUBLE_EQ(level_at(b, 2.5e-3, 1), 0.0);
  // The end is bracketed by breaks w/100 before and after it.
  EXPECT_NEAR(b.nexttime(1.6e-3), 2.49e-3, 1e-15);
  EXPECT_NEAR(b.nexttime(2.49e-3), 2.51e-3, 1e-15);
  EXPECT_DOUBLE_EQ(b.nexttime(2.51e-3, 0.0), t_end);
  // A falling edge does not trigger a rising-edge monostable, but does the other.
  block_call n(g_monostable_1a);
  set_monostable(n, 0, 1);
  accept_input(n, 1e-3, 1.0);
  accept_input(n, 2e-3, 0.0);
  EXPECT_DOUBLE_EQ(n.rparm[6], 3e-3);

  // monostable: the enable input at 0 ends a running pulse and stays silent.
  block_call e(g_monostable);
  set_monostable(e);
  e.flags.t_start = 0.0;
  e.vr[2] = 1.0;
  accept_input(e, 1e-3, 1.0);
  EXPECT_DOUBLE_EQ(e.rparm[6], 2e-3);
  e.vr[2] = 0.0;
  accept_input(e, 1.2e-3, 0.0);
  accept_input(e, 1.3e-3, 1.0);
  EXPECT_DOUBLE_EQ(e.rparm[6], 0.0);
  EXPECT_DOUBLE_EQ(level_at(e, 1.4e-3, 1), 0.0);
  // Start-up holds the output at 0; dc writes nothing.
  e.f[0] = 123.0;
  e.matrix(block_call::dc);
  EXPECT_DOUBLE_EQ(e.f[0], 123.0);
  e.vr[1] = 2.0;
  e.matrix(block_call::startup);
  EXPECT_DOUBLE_EQ(e.f[0], 2.0);

  // monostable_1: the width from degrees of its frequency.
  block_call d(g_monostable_1);
  d.rparm[0] = 36.0;
  d.rparm[1] = 100.0;
  d.rparm[3] = 1.0;
  d.iparm[0] = 1;
  d.one_time();
  EXPECT_DOUBLE_EQ(d.rparm[6], 1e-3);
}

TEST(ControlSamplers, MonostableMessages) {
  const struct {
    gbe_model* model;
    int pos, neg;
    double x_high;
    const char* output;
  } cases[] = {
      {g_monostable, 2, 0, 1.0, "monostable.gbe: check active_pos_edge. Halting...\n"},
      {g_monostable, 1, 1, 1.0,
       "monostable.gbe: check active_neg_edge/active_pos_edge. Halting...\n"},
      {g_monostable, 0, 0, 1.0,
       "monostable.gbe: check active_neg_edge/active_pos_edge. Halting...\n"},
      {g_monostable, 1, 3, 1.0, "monostable.gbe: check active_neg_edge. Halting...\n"},
      {g_monostable, 1, 0, -1.0, "monostable.gbe: check x_low/x_high. Halting...\n"},
      {g_monostable_1a, 2, 0, 1.0, "monostable.gbe: check active_pos_edge. Halting...\n"},
  };
  for (const auto& c : cases) {
    expect_halt(
        [&c] {
          block_call b(c.model);
          b.iparm[0] = c.pos;
          b.iparm[1] = c.neg;
          b.rparm[2] = c.x_high;
          b.one_time();
        },
        c.output);
  }
  expect_halt(
      [] {
        block_call b(g_monostable_1);
        b.iparm[0] = 1;
        b.rparm[1] = 50.0;
        b.rparm[3] = 1.0;
        b.rparm[4] = 2.0;
        b.one_time();
      },
      "monostable_1.gbe: check y_low/y_high. Halting...\n");
}

TEST(ControlSamplers, DelayOnestepGivesThePreviousAcceptedInput) {
  block_call b(g_delay_onestep);
  b.one_time();
  b.vr[0] = 3.0;
  EXPECT_DOUBLE_EQ(level_at(b, 0.0, 1), 0.0);  // nothing accepted yet
  b.save_history(0.0);
  b.vr[0] = 5.0;
  EXPECT_DOUBLE_EQ(level_at(b, 1e-3, 1), 3.0);
  b.save_history(1e-3);
  EXPECT_DOUBLE_EQ(level_at(b, 2e-3, 1), 5.0);
  b.vr[0] = 4.0;
  b.vr[1] = 0.0;
  b.matrix(block_call::dc);
  EXPECT_DOUBLE_EQ(b.f[0], -4.0);
  EXPECT_DOUBLE_EQ(b.dfdvr(0, 1), 1.0);
}

}  // namespace control_samplers_test_file
