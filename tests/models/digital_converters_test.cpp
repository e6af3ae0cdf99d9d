// Converters and routing blocks: adc1 and adc4 conversions, the comparator,
// the decimal value one delay after its inputs change, the multiplexer and
// the demultiplexer, and their dc behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital_harness.h"
#include "fatal.h"

namespace digital_converters_test_file {

namespace {

// adc4 with full scale 16 converts in a dc pass.
TEST(DigitalConverters, Adc4RoundsToTheNearestSixteenth) {
  struct row {
    double v;
    int bits;
  } rows[] = {{5.4, 5}, {5.6, 6}, {20.0, 15}, {-1.0, 0}, {0.49, 0}, {0.51, 1}, {14.6, 15}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.v);
    dgtl_bench b;
    std::vector<int> q = {b.node(), b.node(), b.node(), b.node()};
    const int a = b.add("adc4", {}, q);
    b[a].rparm = {16.0, 1e-6};
    b[a].val_anlg = {r.v};
    b.dc();
    EXPECT_EQ(b.value(q), r.bits);
    for (int nd : q) EXPECT_NE(b.state(nd), 2);
  }
}

TEST(DigitalConverters, Adc1SwitchesJustAboveHalfScale) {
  for (double v : {2.5, 2.5000001}) {
    dgtl_bench b;
    const int out = b.node();
    const int a = b.add("adc1", {}, {out});
    b[a].rparm = {5.0, 1e-6, 0.0};
    b[a].val_anlg = {v};
    b.one_time_parms();
    EXPECT_DOUBLE_EQ(b[a].rparm[2], 2.5);
    b.init_guess(0.0);
    EXPECT_EQ(b.state(out), v > 2.5 ? 1 : 0) << v;
  }
}

// A change of the analog input reaches the output one delay after the step
// at which the analog schedule pass first sees it.
TEST(DigitalConverters, AnalogChangeReachesTheOutputOneDelayLater) {
  dgtl_bench b;
  const int out = b.node();
  const int a = b.add("adc1", {}, {out});
  b[a].rparm = {5.0, 1e-6, 0.0};
  b.one_time_parms();
  b.init_guess(0.0);
  ASSERT_EQ(b.state(out), 0);
  b[a].val_anlg = {4.0};
  b.schedule_anlg(1e-3);
  EXPECT_EQ(b[a].stbl, 0);
  EXPECT_DOUBLE_EQ(b[a].t_next, 1e-3 + 1e-6);
  EXPECT_EQ(b.state(out), 0);
  ASSERT_TRUE(b.next_event());
  EXPECT_EQ(b.state(out), 1);
  EXPECT_EQ(b[a].stbl, 1);
  b.schedule_anlg(2e-3);  // no change: stays stable
  EXPECT_EQ(b[a].stbl, 1);
}

TEST(DigitalConverters, ComparatorDelaysByDirectionAndEqualGivesZero) {
  dgtl_bench b;
  const int out = b.node();
  const int c = b.add("cmprtr1", {}, {out});
  b[c].rparm = {1e-6, 3e-6};
  b[c].val_anlg = {1.0, 1.0};
  b.init_guess(0.0);
  EXPECT_EQ(b.state(out), 0);
  b[c].val_anlg = {1.5, 1.0};
  b.schedule_anlg(1.0);
  EXPECT_DOUBLE_EQ(b[c].t_next, 1.0 + 1e-6);
  b.next_event();
  EXPECT_EQ(b.state(out), 1);
  b[c].val_anlg = {0.5, 1.0};
  b.schedule_anlg(2.0);
  EXPECT_DOUBLE_EQ(b[c].t_next, 2.0 + 3e-6);
  // When they agree the comparator leaves everything as it is.
  dgtl_bench s;
  const int o2 = s.node(0);
  const int k = s.add("cmprtr1", {}, {o2});
  s[k].t_next = 9.0;
  s.schedule_anlg(1.0);
  EXPECT_EQ(s[k].stbl, 1);
  EXPECT_DOUBLE_EQ(s[k].t_next, 9.0);
}

TEST(DigitalConverters, Decimal8HoldsItsValueOneDelayAfterTheInputsChange) {
  dgtl_bench b;
  const int bits[8] = {1, 0, 1, 0, 0, 0, 0, 1};
  std::vector<int> in;
  for (int k = 0; k < 8; k++) {
    in.push_back(b.node());
    const int s = b.add(bits[k] == 1 ? "dsrc" : "dsrc1", {}, {in.back()});
    if (bits[k] == 1) {
      b[s].iparm = {0, 1};
      b[s].rparm[0] = 1.0;
    }
  }
  const int d = b.add("decimal_8", in, {});
  b[d].rparm = {2e-3};
  b.init_guess(0.0);
  EXPECT_EQ(b[d].dstate, 0);
  ASSERT_TRUE(b.next_event());  // the inputs change at 1
  EXPECT_EQ(b[d].stbl, 0);
  EXPECT_EQ(b[d].dstate, 0);  // not yet
  EXPECT_EQ(b[d].lparm[0], 133);
  EXPECT_DOUBLE_EQ(b[d].t_next, b.flags.time + 2e-3);
  ASSERT_TRUE(b.next_event());
  EXPECT_EQ(b[d].dstate, 133);
  EXPECT_EQ(b[d].stbl, 1);
  EXPECT_FALSE(b.next_event());
}

TEST(DigitalConverters, Decimal4StartsFromItsInputs) {
  dgtl_bench b;
  std::vector<int> in = {b.node(1), b.node(1), b.node(0), b.node(1)};
  const int d = b.add("decimal_4", in, {});
  b.startup(0.0);
  EXPECT_EQ(b[d].dstate, 11);
  EXPECT_EQ(b[d].stbl, 1);
}

struct mux_bench {
  dgtl_bench b;
  std::vector<int> in;
  int out = 0, m = 0;
  // Inputs D0..D3, S0, S1, enable.
  explicit mux_bench(const std::vector<int>& levels) {
    for (int v : levels) in.push_back(b.node(v));
    out = b.node();
    m = b.add("mux_4_to_1", in, {out});
    b[m].rparm = {1e-3};
  }
};

TEST(DigitalConverters, MuxDisabledDrivesZero) {
  mux_bench mb({1, 1, 1, 1, 1, 0, 0});
  mb.b.startup(0.0);
  EXPECT_EQ(mb.b.state(mb.out), 0);
  // Enabled, position 2 S1 + S0 = 1: D1.
  mux_bench on({1, 0, 1, 1, 1, 0, 1});
  on.b.startup(0.0);
  EXPECT_EQ(on.b.state(on.out), 0);
  // D1 rises: a 1 is pending.
  on.b.nodes[static_cast<size_t>(on.in[1])] = {1, 1, 1};
  on.b.pass(on.m, &flags_class::trns, &flags_class::schedule, 0.0);
  ASSERT_EQ(on.b[on.m].dstate, 1);
  ASSERT_EQ(on.b[on.m].lparm[0], 1);
  // Disabled before the event: the event drives 0.
  on.b.nodes[static_cast<size_t>(on.in[6])] = {0, 1, 0};
  on.b.next_event();
  EXPECT_EQ(on.b.state(on.out), 0);
  EXPECT_EQ(on.b[on.m].stbl, 1);
}

TEST(DigitalConverters, MuxStartupCodesAndInitialGuess) {
  // Code 1: 0 now, 1 at the event; code 3 the reverse.
  for (int code : {1, 3}) {
    mux_bench mb({0, 0, 0, 0, 0, 0, 1});
    mb.b[mb.m].stparm = {code};
    mb.b.startup(0.0);
    EXPECT_EQ(mb.b.state(mb.out), code == 1 ? 0 : 1);
    EXPECT_EQ(mb.b[mb.m].dstate, code);
    EXPECT_DOUBLE_EQ(mb.b[mb.m].t_next, 1e-3);
    mb.b.next_event();
    EXPECT_EQ(mb.b.state(mb.out), code == 1 ? 1 : 0);
  }
  // The initial guess takes code 0 as code 1.
  mux_bench g({0, 0, 0, 0, 0, 0, 1});
  g.b.init_guess(0.0);
  EXPECT_EQ(g.b[g.m].dstate, 1);
  EXPECT_EQ(g.b[g.m].stbl, 0);
  mux_bench bad({0, 0, 0, 0, 0, 0, 1});
  bad.b[bad.m].stparm = {2};
  const fatal_result r = run_fatal([&] { bad.b.startup(0.0); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mux_4_to_1: wrong condition 1. Halting...\n");
}

TEST(DigitalConverters, DemuxDrivesTheSelectedOutputOnly) {
  dgtl_bench b;
  std::vector<int> in = {b.node(1), b.node(0), b.node(1), b.node(1)};  // S0, S1, enable, data
  std::vector<int> q = {b.node(), b.node(), b.node(), b.node()};
  const int d = b.add("demux_1_to_4", in, q);
  b[d].rparm = {1e-3};
  b.startup(0.0);
  EXPECT_EQ(b.value(q), 2);  // output 1 only
  // S1 rises: the data moves to output 3 one delay later.
  b.nodes[static_cast<size_t>(in[1])] = {1, 1, 1};
  b.pass(d, &flags_class::trns, &flags_class::schedule, 1.0);
  EXPECT_EQ(b[d].dstate, 1);
  EXPECT_DOUBLE_EQ(b[d].t_next, 1.0 + 1e-3);
  b.next_event();
  EXPECT_EQ(b.value(q), 8);
  // Any start-up code but 0: all outputs 0 now and an event.
  dgtl_bench c;
  std::vector<int> in2 = {c.node(1), c.node(0), c.node(1), c.node(1)};
  std::vector<int> q2 = {c.node(), c.node(), c.node(), c.node()};
  const int e = c.add("demux_1_to_4", in2, q2);
  c[e].stparm = {7};
  c.startup(0.0);
  EXPECT_EQ(c.value(q2), 0);
  EXPECT_EQ(c[e].stbl, 0);
}

TEST(DigitalConverters, DcPassComputesOrHalts) {
  // The analog-reading blocks and dsrc1 run a dc section.
  dgtl_bench b;
  const int o1 = b.node(), o2 = b.node(), o3 = b.node();
  std::vector<int> q = {b.node(), b.node(), b.node(), b.node()};
  const int a1 = b.add("adc1", {}, {o1});
  b[a1].val_anlg = {0.9};
  b[b.add("adc4", {}, q)].val_anlg = {0.5};
  b[b.add("cmprtr1", {}, {o2})].val_anlg = {2.0, 1.0};
  b[b.add("dsrc1", {}, {o3})].iparm = {1};
  b.one_time_parms();
  EXPECT_EQ(b.dc(), 2);
  EXPECT_EQ(b.state(o1), 1);
  EXPECT_EQ(b.value(q), 8);
  EXPECT_EQ(b.state(o2), 1);
  EXPECT_EQ(b.state(o3), 1);

  struct row {
    const char* name;
    int n_in, n_out;
    const char* report;
  } rows[] = {{"decimal_4", 4, 0, "decimal_4: dc not allowed\n"},
              {"decimal_8", 8, 0, "decimal_8: dc not allowed\n"},
              {"mux_4_to_1", 7, 1, "mux_4_to_1: dc not allowed. Halting...\n"},
              {"demux_1_to_4", 4, 4, "demux_1_to_4: dc not allowed. Halting.\n"}};
  for (const row& r : rows) {
    dgtl_bench h;
    std::vector<int> in, out;
    for (int k = 0; k < r.n_in; k++) in.push_back(h.node(0));
    for (int k = 0; k < r.n_out; k++) out.push_back(h.node());
    h.add(r.name, in, out);
    const fatal_result res = run_fatal([&] { h.dc(); });
    EXPECT_EQ(res.exit_status, 1);
    EXPECT_EQ(res.output, r.report);
  }
}

}  // namespace

}  // namespace digital_converters_test_file
