// Integrators, differentiators, the delay and the difference block: the
// rows of each analysis pass (the right side of the state equation in dc
// and transient passes, the start-up row fixing a variable), their entries
// against central differences, initial guesses, reset and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"

namespace control_integrators_test_file {

namespace {

const double sentinel = 777.0;
const double ln2 = 0.6931471805599453;

enum pass_kind { dc, trns, startup, guess };

struct state_case {
  const char* label;
  gbe_model* model;
  pass_kind pass;
  std::vector<double> vr;
  std::vector<double> r;  // user slots; the one-time pass derives the rest
  double f;               // f[0], or nothing for guess
  std::map<int, double> entries;
  std::vector<double> vr_after;  // guess only
};

// Start-up parameter 0.7 and initial guess 0.4 throughout.
// clang-format off
const std::vector<state_case> cases = {
    {"intgrtr dc", g_intgrtr, dc, {1.5, 0.3}, {2}, 3.0, {{0, 2.0}, {1, 0.0}}, {}},
    {"intgrtr trns", g_intgrtr, trns, {1.5, 0.3}, {2}, 3.0, {{0, 2.0}, {1, 0.0}}, {}},
    {"intgrtr startup", g_intgrtr, startup, {1.5, 0.3}, {2}, 0.3 - 0.7, {{0, 0.0}, {1, 1.0}}, {}},
    {"intgrtr guess", g_intgrtr, guess, {1.5, 0.3}, {2}, 0, {}, {1.5, 0.4}},
    {"intgrtr2 trns", g_intgrtr2, trns, {1.5, 0.3}, {3, 2}, 2.25, {{0, 1.5}, {1, 0.0}}, {}},
    {"intgrtr2 startup", g_intgrtr2, startup, {1.5, 0.3}, {3, 2}, -0.4, {{0, 0.0}, {1, 1.0}}, {}},
    {"intgrtr2 guess", g_intgrtr2, guess, {1.5, 0.3}, {3, 2}, 0, {}, {1.5, 0.4}},
    {"intgrtr_reset trns", g_intgrtr_reset, trns, {1.5, 0.3, 1}, {2, 4}, 2.25,
     {{0, 1.5}, {2, -0.75}}, {}},
    // At half the reset level the rate is halved.
    {"intgrtr_reset trns r = R/2", g_intgrtr_reset, trns, {1.5, 0.3, 2}, {2, 4}, 1.5,
     {{0, 1.0}, {2, -0.75}}, {}},
    {"intgrtr_reset startup", g_intgrtr_reset, startup, {1.5, 0.3, 1}, {2, 4}, -0.4,
     {{0, 0.0}, {1, 1.0}}, {}},
    {"intgrtr_reset guess", g_intgrtr_reset, guess, {1.5, 0.3, 1}, {2, 4}, 0, {}, {1.5, 0, 1}},
    {"intgrtr_reset_1 trns", g_intgrtr_reset_1, trns, {1.5, 0.3, 1}, {2, 4}, 3.0, {{0, 2.0}}, {}},
    {"intgrtr_reset_1 startup", g_intgrtr_reset_1, startup, {1.5, 0.3, 1}, {2, 4}, -0.4,
     {{0, 0.0}, {1, 1.0}}, {}},
    {"intgrtr_reset_1 guess", g_intgrtr_reset_1, guess, {1.5, 0.3, 1}, {2, 4}, 0, {},
     {1.5, 0, 1}},
    {"ddt dc", g_ddt, dc, {1.5, 0.3}, {}, 0.3, {{1, 1.0}}, {}},
    {"ddt trns", g_ddt, trns, {1.5, 0.3}, {}, 0.3, {{1, 1.0}}, {}},
    // The start-up row of a differentiator fixes its input.
    {"ddt startup", g_ddt, startup, {1.5, 0.3}, {}, 1.5 - 0.7, {{0, 1.0}, {1, 0.0}}, {}},
    {"ddt guess", g_ddt, guess, {1.5, 0.3}, {}, 0, {}, {1.5, 0}},
    {"ddt_1 trns", g_ddt_1, trns, {1.5, 0.3}, {4}, 0.075, {{1, 0.25}}, {}},
    {"ddt_1 startup", g_ddt_1, startup, {1.5, 0.3}, {4}, 0.8, {{0, 1.0}, {1, 0.0}}, {}},
    {"delay_2 trns", g_delay_2, trns, {1.5, 0.3}, {0, 0, 1}, 1.2 * ln2, {{0, ln2}, {1, -ln2}}, {}},
    {"delay_2 startup", g_delay_2, startup, {1.5, 0.3}, {0, 0, 1}, -0.4, {{0, 0.0}, {1, 1.0}}, {}},
    {"delay_2 guess", g_delay_2, guess, {1.5, 0.3}, {0, 0, 1}, 0, {}, {1.5, 0.4}},
    {"diff_2 dc", g_diff_2, dc, {3, 1, 0.5}, {}, -1.5, {{0, -1.0}, {1, 1.0}, {2, 1.0}}, {}},
    {"diff_2 startup", g_diff_2, startup, {3, 1, 0.5}, {}, -1.5, {{0, -1.0}, {1, 1.0}, {2, 1.0}},
     {}},
    {"diff_2 guess", g_diff_2, guess, {3, 1, 0.5}, {}, 0, {}, {3, 1, 2}},
};
// clang-format on

}  // namespace

TEST(ControlIntegrators, RowsOfEachPass) {
  for (const state_case& c : cases) {
    SCOPED_TRACE(c.label);
    block_call b(c.model);
    for (size_t k = 0; k < c.r.size(); k++) b.rparm[k] = c.r[k];
    b.iparm[0] = 1;  // intgrtr_reset_1: positive edge
    b.stparm[0] = 0.7;
    b.igparm[0] = 0.4;
    b.one_time();
    for (size_t k = 0; k < c.vr.size(); k++) b.vr[k] = c.vr[k];
    if (c.pass == guess) {
      b.init_guess();
      for (size_t k = 0; k < c.vr.size(); k++) EXPECT_DOUBLE_EQ(b.vr[k], c.vr_after[k]) << k;
      continue;
    }
    const block_call::kind kind =
        c.pass == dc ? block_call::dc : (c.pass == trns ? block_call::trns : block_call::startup);
    b.fill_jacobian(sentinel);
    b.matrix(kind);
    EXPECT_NEAR(b.f[0], c.f, 1e-14);
    std::vector<double> written;  // the record, before the differences overwrite it
    for (int k = 0; k < static_cast<int>(c.vr.size()); k++) written.push_back(b.dfdvr(0, k));
    for (int k = 0; k < static_cast<int>(c.vr.size()); k++) {
      auto e = c.entries.find(k);
      if (e == c.entries.end()) {
        EXPECT_EQ(written[static_cast<size_t>(k)], sentinel) << "entry " << k;
        continue;
      }
      EXPECT_NEAR(written[static_cast<size_t>(k)], e->second, 1e-15) << "entry " << k;
      EXPECT_NEAR(b.central_difference(kind, 0, k), e->second, 1e-6 * (1.0 + std::fabs(e->second)))
          << "entry " << k;
    }
  }
}

TEST(ControlIntegrators, DelayDerivesItsTimeConstant) {
  block_call b(g_delay_2);
  b.rparm[2] = 1.0;
  b.one_time();
  EXPECT_DOUBLE_EQ(b.rparm[0], 1.4426950408889634);
  EXPECT_DOUBLE_EQ(b.rparm[1], ln2);
}

TEST(ControlIntegrators, ResetPasses) {
  // intgrtr_reset clears its output while the reset input stands strictly
  // above half the reset level.
  block_call b(g_intgrtr_reset);
  b.rparm[0] = 1.0;
  b.rparm[1] = 4.0;
  b.one_time();
  b.vr[1] = 0.3;
  b.vr[2] = 2.0;
  b.reset(1.0);
  EXPECT_EQ(b.vr[1], 0.3);
  b.vr[2] = 2.01;
  b.reset(1.0);
  EXPECT_EQ(b.vr[1], 0.0);

  // intgrtr_reset_1 acts on a crossing of the threshold between the last
  // accepted point and now, in its own direction only, and asks for a break
  // r4 after the reset.
  const struct {
    int pos, neg;
    double before, now;
    bool resets;
  } edges[] = {{1, 0, 0.5, 0.6, true},  {1, 0, 0.6, 0.7, false}, {1, 0, 0.6, 0.4, false},
               {0, 1, 0.6, 0.4, true},  {0, 1, 0.5, 0.4, true},  {0, 1, 0.4, 0.6, false},
               {1, 0, 0.4, 0.5, false}, {0, 1, 0.6, 0.5, false}};
  for (const auto& e : edges) {
    block_call r(g_intgrtr_reset_1);
    r.iparm[0] = e.pos;
    r.iparm[1] = e.neg;
    r.rparm[1] = 1.0;
    r.rparm[4] = 0.05;
    r.rparm[5] = 9.0;
    r.one_time();
    EXPECT_EQ(r.rparm[2], 0.0);
    EXPECT_EQ(r.rparm[3], 0.5);
    r.vr[2] = e.before;
    r.save_history(1.0);
    EXPECT_EQ(r.rparm[2], e.before);
    r.vr[1] = 0.3;
    r.vr[2] = e.now;
    r.reset(2.0);
    EXPECT_EQ(r.vr[1], e.resets ? 0.0 : 0.3) << e.before << " -> " << e.now;
    EXPECT_DOUBLE_EQ(r.nexttime(2.0, 100.0), e.resets ? 2.05 : 9.0);
  }
}

TEST(ControlIntegrators, MessagesHalt) {
  const struct {
    gbe_model* model;
    int pos, neg;
    bool dc;
    std::string output;
  } cases[] = {
      {g_intgrtr_reset, 1, 0, true, "intgrtr_reset: dc not implemented. Halting...\n"},
      {g_intgrtr_reset_1, 1, 0, true, "intgrtr_reset_1: dc not implemented. Halting...\n"},
      {g_delay_2, 1, 0, true, "delay_2: dc not implemented. Halting...\n"},
      {g_intgrtr_reset_1, 2, 0, false, "intgrtr_reset_1.gbe: check active_pos_edge. Halting...\n"},
      {g_intgrtr_reset_1, 1, -1, false, "intgrtr_reset_1.gbe: check active_neg_edge. Halting...\n"},
      {g_intgrtr_reset_1, 0, 0, false,
       "intgrtr_reset_1.gbe: check active_neg_edge/active_pos_edge. Halting...\n"},
      {g_intgrtr_reset_1, 1, 1, false,
       "intgrtr_reset_1.gbe: check active_neg_edge/active_pos_edge. Halting...\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal([&c] {
      block_call b(c.model);
      b.iparm[0] = c.pos;
      b.iparm[1] = c.neg;
      b.rparm[1] = 1.0;
      b.rparm[2] = 1.0;
      b.one_time();
      if (c.dc) b.matrix(block_call::dc);
    });
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.output, c.output);
  }
}

}  // namespace control_integrators_test_file
