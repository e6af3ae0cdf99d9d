// Switches and thyristors: the switch characteristic around its threshold,
// the changeover switches and their breaks and window integrals, the bridge,
// the thyristor's committed state, the messages, and the Jacobians against
// central differences in every state.
#include <gtest/gtest.h>

#include "model_test_util.h"
#include "numbers.h"

namespace switches_test_file {

namespace {

using namespace model_test;

using params = std::vector<std::pair<int, double>>;

// Checks the switch models one pass at a time: each test fills an instance's parameters, node
// voltages and controls by hand, runs the model under a single flag, and reads back residuals,
// Jacobian entries or stored slots. State that must survive between passes stays in the instance,
// so the order of calls within a test matters. Expected values follow from Ohm's law on the chosen
// numbers.
struct Switches : ::testing::Test {
  shipped_libraries libs;

  // Overrides are written before the one-time pass, so whatever that pass checks or derives is
  // based on them and not on the library's defaults.
  instance derived(const std::string& name, const params& r) {
    instance in = libs.dc(name);
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(model_of(name), one.get());
    return in;
  }
};

TEST_F(Switches, OnStateIsContinuousAtItsThreshold) {
  instance in = derived("switch_g1", {{0, 0.5}, {4, 1}});
  in.vr[0] = 1;  // on
  auto tr = pass_flags(&flags_class::trns);
  // The two branches meet where v 1e-4 / ron = (v - v_on) / ron. With v_on = 1 that gives v = 1 /
  // 0.9999, and a current there of 1e-4 / (0.9999 x 0.5), about 2.0002e-4.
  const double vt = 1 / 0.9999, at = 1e-4 / (0.9999 * 0.5);
  for (double sign : {1.0, -1.0}) {
    in.v = {sign * vt, 0, 0};
    in.call(e_switch_g1, tr.get());
    EXPECT_NEAR(in.f[0], sign * at, 1e-15);
    EXPECT_DOUBLE_EQ(in.jac.dfdv[0][0], 1e-4 / 0.5);
    // A relative step of 1e-12 past the threshold moves the current by only about 2e-12, but the
    // slope jumps from 2e-4 to 1 / ron = 2.
    in.v = {sign * vt * (1 + 1e-12), 0, 0};
    in.call(e_switch_g1, tr.get());
    EXPECT_NEAR(in.f[0], sign * at, 1e-10);
    EXPECT_DOUBLE_EQ(in.jac.dfdv[0][0], 2);
  }
  in.vr[0] = 0.5;  // at half the gate level: off
  in.v = {2, 0, 0};
  in.call(e_switch_g1, tr.get());
  EXPECT_DOUBLE_EQ(in.f[0], 2e-6);
  instance plain = derived("switch_d", {{0, 2}, {4, 0}});
  plain.dvar[0] = 1;
  plain.v = {3, 1, 0};
  plain.call(e_switch_d, tr.get());
  EXPECT_DOUBLE_EQ(plain.f[0], 1);
  // With v_on = 0 the threshold is 0 V; equal node voltages sit exactly on it and still take the
  // small slope.
  plain.v = {1, 1, 0};
  plain.call(e_switch_d, tr.get());
  EXPECT_DOUBLE_EQ(plain.jac.dfdv[0][0], 1e-4 / 2);
  instance e = derived("switch_e", {{2, 2}});
  // The control is the difference 1.5 - 0.25 = 1.25, below the 2 in slot 2 but above half of it,
  // and the switch conducts.
  e.vind = {1.5, 0.25, 0};
  e.v = {1, 0, 0};
  e.call(e_switch_e, tr.get());
  EXPECT_DOUBLE_EQ(e.f[0], 1000);
}

TEST_F(Switches, ChangeoverSwitches) {
  instance in = derived("spdt", {{0, 1}, {1, 100}, {4, 1}, {5, 2}});
  // Asks for the next break after t. A changeover time equal to t counts as passed, and once both
  // are passed the answer is t_end, here 10.
  auto next = [&](double t) {
    auto fl = clear_flags();
    fl->nexttime = T;
    fl->time = t;
    fl->t_end = 10;
    in.call(e_spdt, fl.get());
    return fl->time_nextbreak;
  };
  EXPECT_EQ(next(0.5), 1);
  EXPECT_EQ(next(1), 2);
  EXPECT_EQ(next(1.5), 2);
  EXPECT_EQ(next(2), 10);
  in.v = {1, 0, 0, 0};
  // Both edges of the interval from 1 to 2 belong to it: at either one, 1 V drives 1 A through the
  // 1 ohm path to node 2 and 0.01 A through the 100 ohm path to node 1.
  for (double t : {1.0, 2.0}) {
    auto dc = pass_flags(&flags_class::dc, t);
    in.call(e_spdt, dc.get());
    EXPECT_DOUBLE_EQ(in.f[2], -1) << t;  // thrown to node 2
    EXPECT_DOUBLE_EQ(in.f[1], -0.01) << t;
  }
  auto g = clear_flags();
  g->init_guess = T;
  // Three different voltages show which node the guess copies: node 0 gives up its 5 for node 1's
  // 3, not node 2's 1.
  in.v = {5, 3, 1, 0};
  in.call(e_spdt, g.get());
  EXPECT_EQ(in.v[0], 3);
  instance one = derived("spdt1", {{0, 1}, {1, 100}});
  one.dvar[0] = 1;
  one.v = {1, 0, 0, 0};
  auto dc = pass_flags(&flags_class::dc);
  one.call(e_spdt1, dc.get());
  EXPECT_DOUBLE_EQ(one.f[1], -1);
}

TEST_F(Switches, AveragingSwitchIntegratesOverItsWindow) {
  instance in = derived("spdt_boost", {{2, 1}, {3, 2}, {6, 1}, {7, 1e6}});
  in.vr[0] = 1;  // thrown to node 1
  in.v = {2, 1, -1, 0};
  auto first = pass_flags(&flags_class::trns, 0);
  // The first transient pass prepares the stored time in slot 1 and must come before any save; it
  // leaves the window's start, 1, there although the pass is at time 0.
  first->trns_first = T;
  in.call(e_spdt_boost, first.get());
  EXPECT_EQ(in.rparm[1], 1);
  auto save = clear_flags();
  save->save_history = T;
  for (double t : {0.5, 1.0}) {
    save->time = t;
    in.call(e_spdt_boost, save.get());
    EXPECT_EQ(in.rparm[4], 0) << t;
  }
  save->time = 1.5;
  in.call(e_spdt_boost, save.get());
  // Current out of node 0: 1 V across the closed 1 ohm path plus 3 V across the open 1e6 ohm path,
  // 1.000003 A. Over the half second from 1 to 1.5 it integrates to 0.5000015, and the 2 V of node
  // 0 to 1.
  const double i = 1 * (2 - 1) + 1e-6 * (2 + 1);
  EXPECT_NEAR(in.rparm[4], 2 * 0.5, 1e-12);
  EXPECT_NEAR(in.rparm[5], i * 0.5, 1e-12);
  // This step ends past the window's end at 2, so the voltage integral keeps its value while the
  // stored time still moves on to 2.5.
  save->time = 2.5;
  const double v_int = in.rparm[4];
  in.call(e_spdt_boost, save.get());
  EXPECT_EQ(in.rparm[4], v_int);
  EXPECT_EQ(in.rparm[1], 2.5);
}

// The window's edges are met at the same time as them: a step that ends
// within four spacings of the doubles after its start t1 is still before
// it (the integrals stay 0), one five spacings after it sums; near t = 1
// (2^-52 s apart) and at 3e6 s (2^-31 s apart).
TEST_F(Switches, AveragingWindowStartsAtTheRoundingOfItsTime) {
  for (double t1 : {1.0, 3e6}) {
    const double sp = time_spacing(t1);
    for (int after : {3, 5}) {
      SCOPED_TRACE(testing::Message() << t1 << " + " << after << " spacings");
      // A window of 1 s keeps its far edge away from the step, so only the start decides.
      instance in = derived("spdt_boost", {{2, t1}, {3, t1 + 1}, {6, 1}, {7, 1e6}});
      in.vr[0] = 1;
      in.v = {2, 1, -1, 0};
      auto first = pass_flags(&flags_class::trns, 0);
      first->trns_first = T;
      in.call(e_spdt_boost, first.get());
      auto save = clear_flags();
      save->save_history = T;
      save->time = t1 + after * sp;
      in.call(e_spdt_boost, save.get());
      // Five spacings at t1 = 1 sum to only about 2.2e-15, so the check is for exactly 0 or not,
      // without a tolerance.
      EXPECT_EQ(in.rparm[4] != 0, after == 5);
    }
  }
}

TEST_F(Switches, ThyristorChangesStateOnlyAtAcceptedPoints) {
  // The gate level is 2, so the gate switches at 1: 0.9 leaves the device off and 1.5 turns it on.
  // The new state goes to iparm[1], the committed one is in iparm[0].
  instance in = derived("thyristor_g", {{0, 0.1}, {1, 1e4}, {2, 2}, {5, 0.8}});
  auto tr = pass_flags(&flags_class::trns);
  auto save = clear_flags();
  save->save_history = T;
  in.v = {5, 0, 0};
  in.vr[0] = 0.9;  // gate below half its level: stays off
  in.call(e_thyristor_g, tr.get());
  EXPECT_EQ(in.iparm[1], 0);
  in.vr[0] = 1.5;
  in.call(e_thyristor_g, tr.get());
  EXPECT_EQ(in.iparm[1], 1);
  EXPECT_EQ(in.iparm[0], 0);  // not committed yet
  EXPECT_DOUBLE_EQ(in.f[0], (5 - 0.8) / 0.1);
  // Accepting the point copies the new state into iparm[0]. The hold without gate tested next
  // rests on that committed state, so this call cannot be left out.
  in.call(e_thyristor_g, save.get());
  EXPECT_EQ(in.iparm[0], 1);
  in.vr[0] = 0;
  in.v = {0.81, 0, 0};
  in.call(e_thyristor_g, tr.get());
  EXPECT_EQ(in.iparm[1], 1);  // on without gate while v > v_on
  // Holding needs a voltage strictly above v_on: at exactly 0.8 the new state is off, while the
  // committed one stays on because no save follows.
  in.v = {0.8, 0, 0};
  in.call(e_thyristor_g, tr.get());
  EXPECT_EQ(in.iparm[1], 0);
  EXPECT_EQ(in.iparm[0], 1);
  auto su = pass_flags(&flags_class::startup);
  // The start-up pass takes its state from this parameter: it turns on with the gate at 0 and the
  // voltage at which the transient pass just turned off.
  in.stparm[0] = 1.1;
  in.call(e_thyristor_g, su.get());
  EXPECT_EQ(in.iparm[1], 1);
}

TEST_F(Switches, Bridge) {
  instance in = derived("bridge_3ph_1", {{0, 1}, {1, 1e3}});
  in.vr = {1, 0, 1, 0};  // legs a and c up, b down
  in.v = {1, 2, 3, 10, 0, 0};
  auto dc = pass_flags(&flags_class::dc);
  in.call(e_bridge_3ph_1, dc.get());
  // Leg a is up: 9 V across the closed 1 ohm switch to the 10 V rail, and 1 V across the open 1e3
  // ohm switch to the lower one, -8.999 A in all.
  EXPECT_DOUBLE_EQ(in.f[0], (1 - 10) + 1e-3 * 1);
  EXPECT_DOUBLE_EQ(in.f[1], 1e-3 * (2 - 10) + (2 - 0));
  // No current is lost inside the bridge: the three phases and two rails sum to 0.
  EXPECT_NEAR(in.f[3] + in.f[4] + in.f[0] + in.f[1] + in.f[2], 0, 1e-12);
  auto g = clear_flags();
  g->init_guess = T;
  in.call(e_bridge_3ph_1, g.get());
  EXPECT_EQ(in.v[3], 0);
  EXPECT_EQ(in.v[2], 3);
}

TEST_F(Switches, Messages) {
  struct row {
    std::string name;
    params r;
    // A pointer to the flag member, so that one loop can run every row under its own pass.
    truefalse flags_class::*flag;
    std::string report;
  };
  const auto one = &flags_class::one_time_parms, dc = &flags_class::dc, tr = &flags_class::trns;
  const std::vector<row> rows = {
      {"switch_d", {{4, -1}}, one, "switch_d.ebe: v_on < 0 ?!\n   Halting...\n"},
      {"switch_d", {{0, 0}}, one, "switch_d.ebe: ron = 0 ?!\n   Halting...\n"},
      {"switch_e", {{0, 0}}, one, "switch_e.ebe: ron  =  0 ?!\n   Halting...\n"},
      {"switch_g1", {{0, 0}}, one, "switch_g1.ebe: ron  =  0 ?!\n   Halting...\n"},
      {"switch_g1", {{4, -0.1}}, one, "switch_g1.ebe: v_on < 0 ?!\n   Halting...\n"},
      {"spdt_boost", {}, dc, "spdt_boost: DC not allowed.\n   Halting...\n"},
      {"spdt_buck", {}, dc, "spdt_buck.ebe: DC not allowed.\n   Halting...\n"},
      {"bridge_3ph_1", {{2, 0}}, one, "bridge_3ph_1: g_high < 0? Halting...\n"},
      {"thyristor_g", {}, dc, "thyristor_g: DC not allowed.\n   Halting...\n"},
      {"thyristor_g", {{1, 1e-10}}, tr, "thyristor_g: r too small!\n  Halting...\n"},
      {"thyristor_g_2", {{0, 1e-7}}, one, "thyristor_g_2: ron or roff too small!\n  Halting...\n"},
      {"thyristor_g_2", {}, dc, "thyristor_g_2: DC not allowed.\n   Halting...\n"},
  };
  for (const row& c : rows) {
    // The instance is built without derived(), because in many rows the one-time pass is itself
    // the one that must halt.
    instance in = libs.dc(c.name);
    for (auto& p : c.r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    // These rows never run the one-time pass, so slot 4 is filled by hand.
    if (c.flag != one) in.rparm[4] = 0.5;
    auto fl = pass_flags(c.flag);
    // The halt ends a child process, so the loop goes on to the next row.
    fatal_result r = run_fatal([&] { in.call(model_of(c.name), fl.get()); });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
  // Just inside the limit: 1e-6 in slot 0 is accepted where the table's 1e-7 halts.
  instance ok = derived("thyristor_g_2", {{1, 1e-8}, {0, 1e-6}});
  EXPECT_EQ(ok.rparm[4], 0.5);
}

TEST_F(Switches, JacobiansMatchCentralDifferences) {
  struct row {
    std::string name;
    std::vector<double> v;
    double control;
    std::vector<int> rows;
  };
  const std::vector<row> rows = {
      {"switch_g1", {2, 0.5}, 1, {0, 1}},
      {"switch_g1", {-2, 0.5}, 1, {0, 1}},
      {"switch_g1", {0.3, 0.25}, 1, {0, 1}},
      {"switch_g1", {2, 0.5}, 0, {0, 1}},
      {"switch_d", {2, 0.5}, 1, {0, 1}},
      {"switch_e", {-1, 0.5}, 2, {0, 1}},
      {"spdt", {1, 0.2, -0.3}, 0, {0, 1, 2}},
      {"spdt1", {1, 0.2, -0.3}, 1, {0, 1, 2}},
      {"spdt_boost", {1, 0.2, -0.3}, 1, {0, 1, 2}},
      {"spdt_buck", {1, 0.2, -0.3}, 0, {0, 1, 2}},
      {"bridge_3ph_1", {1, 2, 3, 10, -1}, 1, {0, 1, 2, 3, 4}},
      {"thyristor_g", {2, 0.5}, 1, {0, 1}},
      {"thyristor_g_2", {0.5, 0.5}, 0, {0, 1}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    // Where slot 4 is v_on, 0.2 puts the switch_g1 corner near 0.2 V. The points lie at 1.5, -2.5
    // and 0.05 V, far enough from it that a difference step of 1e-3 stays on one branch.
    instance in = derived(c.name, {{4, 0.2}});
    for (size_t k = 0; k < c.v.size(); k++) in.v[k] = c.v[k];
    // The control goes into all three places a model may read it from, so a row need not say which
    // one its model uses.
    in.dvar[0] = static_cast<int>(c.control);
    in.vind = {c.control, 0, 0};
    in.vr = std::vector<double>(in.vr.size(), c.control);
    auto fl = pass_flags(&flags_class::trns, 0.5);
    // The rows are linear: a large step keeps the differences above roundoff.
    expect_jacobian_matches(libs.ebes.get(), in, model_of(c.name), fl.get(), c.rows, 1e-3, 1e-6);
  }
}

}  // namespace

}  // namespace switches_test_file
