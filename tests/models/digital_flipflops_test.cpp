// Flip-flops: edges of the clocked rules, JK toggling through a run of
// events, the asynchronous set and reset at the event, start-up codes, the
// jkff1 trace line and the halting reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital_harness.h"
#include "fatal.h"

namespace digital_flipflops_test_file {

namespace {

const double r_fall = 1e-4;  // rparm[0]: Q to 0
const double r_rise = 2e-4;  // rparm[1]: Q to 1

// A flip-flop with its inputs on nodes held at the given levels.
struct ff_bench {
  dgtl_bench b;
  int f = 0;
  std::vector<int> in;
  int q = 0, qb = 0;
  ff_bench(const std::string& name, const std::vector<int>& levels, int q_level = 0) {
    for (int v : levels) in.push_back(b.node(v));
    q = b.node(q_level);
    qb = b.node(q_level == 1 ? 0 : 1);
    f = b.add(name, in, {q, qb});
    b[f].rparm = {r_fall, r_rise};
  }
  void set_input(int pin, int level) {
    b.nodes[static_cast<size_t>(in[static_cast<size_t>(pin)])] = {level, 1, level};
  }
  void pass(truefalse flags_class::*task, double time) {
    b.pass(f, &flags_class::trns, task, time);
  }
  void start(truefalse flags_class::*kind, int code, int q_init = 0) {
    b[f].stparm = {code, q_init};
    b.pass(f, kind, nullptr, 0.0);
  }
};

TEST(DigitalFlipFlops, FallingClockLoadsDInDffButNotInDff1) {
  for (const char* name : {"dff", "dff1"}) {
    SCOPED_TRACE(name);
    ff_bench fb(name, {1, 1, 0, 0});  // clock 1, D 1, set 0, reset 0; Q 0
    fb.start(&flags_class::startup, 0);
    fb.b[fb.f].val_in_old[0] = 1;  // the clock was 1
    fb.set_input(0, 0);            // and is 0 now
    fb.pass(&flags_class::schedule, 3.0);
    if (std::string(name) == "dff") {
      EXPECT_EQ(fb.b[fb.f].stbl, 0);
      EXPECT_EQ(fb.b[fb.f].dstate, 1);
      EXPECT_EQ(fb.b[fb.f].lparm[0], 1);
      EXPECT_DOUBLE_EQ(fb.b[fb.f].t_next, 3.0 + r_rise);
      fb.pass(&flags_class::process, fb.b[fb.f].t_next);
      EXPECT_EQ(fb.b.state(fb.q), 1);
      EXPECT_EQ(fb.b.state(fb.qb), 0);
    } else {
      EXPECT_EQ(fb.b[fb.f].stbl, 1);
      EXPECT_EQ(fb.b[fb.f].dstate, 0);
    }
  }
}

TEST(DigitalFlipFlops, RisingClockLoadsDInDff1) {
  ff_bench fb("dff1", {0, 1, 0, 0});
  fb.start(&flags_class::startup, 0);
  fb.set_input(0, 1);  // the clock was 0
  fb.pass(&flags_class::schedule, 1.0);
  EXPECT_EQ(fb.b[fb.f].dstate, 1);
  EXPECT_DOUBLE_EQ(fb.b[fb.f].t_next, 1.0 + r_rise);
}

// J = K = 1 on a clock: Q toggles once per falling edge, after the delay of
// the direction of each change.
TEST(DigitalFlipFlops, JkffWithJAndKHighTogglesOnEveryFallingEdge) {
  dgtl_bench b;
  const int clk = b.node(), one = b.node(), zero = b.node(), q = b.node(), qb = b.node();
  const int c = b.add("clock", {}, {clk});
  b[c].rparm = {1e-3, 1e-3, 0.0, 0.0};  // phase 1 (clock 1) from 0 to 1 ms
  b[b.add("dsrc1", {}, {one})].iparm = {1};
  b.add("dsrc1", {}, {zero});
  const int f = b.add("jkff", {clk, one, one, zero, zero}, {q, qb});
  b[f].rparm = {r_fall, r_rise};
  b.startup(0.0);
  ASSERT_EQ(b.state(q), 0);

  std::vector<std::pair<double, int>> changes;  // (event time, new Q)
  int last = b.state(q);
  while (b.flags.time < 8.5e-3 && b.next_event()) {
    if (b.state(q) != last) changes.push_back({b.flags.time, last = b.state(q)});
    EXPECT_EQ(b.state(qb), 1 - b.state(q));
  }
  // Falling edges at 1, 3, 5, 7 ms, each processed at its own time.
  ASSERT_EQ(changes.size(), 4u);
  const double expect_t[] = {1e-3 + r_rise, 3e-3 + r_fall, 5e-3 + r_rise, 7e-3 + r_fall};
  for (size_t i = 0; i < 4; i++) {
    EXPECT_DOUBLE_EQ(changes[i].first, expect_t[i]) << i;
    EXPECT_EQ(changes[i].second, i % 2 == 0 ? 1 : 0) << i;
  }
}

TEST(DigitalFlipFlops, SetAtTheEventWinsOverAPendingZero) {
  for (const char* name : {"dff", "jkff", "rsff1"}) {
    SCOPED_TRACE(name);
    const bool jk = std::string(name) == "jkff";
    ff_bench fb(name, jk ? std::vector<int>{0, 0, 0, 0, 0} : std::vector<int>{0, 0, 0, 0});
    fb.start(&flags_class::startup, 2);  // Q 1 now, 0 pending
    ASSERT_EQ(fb.b.state(fb.q), 1);
    ASSERT_EQ(fb.b[fb.f].lparm[0], 0);
    fb.set_input(jk ? 3 : 2, 1);
    fb.pass(&flags_class::process, fb.b[fb.f].t_next);
    EXPECT_EQ(fb.b.state(fb.q), 1);
    EXPECT_EQ(fb.b[fb.f].stbl, 1);
    // Reset alone schedules Q to 0.
    fb.set_input(jk ? 3 : 2, 0);
    fb.set_input(jk ? 4 : 3, 1);
    fb.pass(&flags_class::schedule, 2.0);
    EXPECT_EQ(fb.b[fb.f].dstate, 2);
    EXPECT_DOUBLE_EQ(fb.b[fb.f].t_next, 2.0 + r_fall);
  }
}

TEST(DigitalFlipFlops, ForbiddenInputCombinationsHalt) {
  struct row {
    const char* name;
    std::vector<int> levels;
    bool process;  // else schedule
    const char* report;
  } rows[] = {
      {"dff", {0, 0, 1, 1}, true, "dff: cannot have set and reset = 1. Halting...\n"},
      {"dff1", {0, 0, 1, 1}, false, "dff1: cannot have set and reset = 1. Halting...\n"},
      {"jkff", {0, 0, 0, 1, 1}, false, "jkff: cannot have set and reset=1. Halting...\n"},
      {"jkff1", {0, 0, 0, 1, 1}, true, "jkff1: cannot have set and reset=1. Halting...\n"},
      {"rsff1", {0, 0, 1, 1}, true, "rsff1: cannot have set and reset = 1. Halting...\n"},
      {"rsff1", {1, 1, 0, 0}, false, "rsff1: r = s = 1 is not allowed. Halting...\n"},
      {"rsff2", {1, 1}, false, "rsff2.dbe: r = s = 1 is not allowed\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.report);
    ff_bench fb(r.name, r.levels);
    const fatal_result res = run_fatal(
        [&] { fb.pass(r.process ? &flags_class::process : &flags_class::schedule, 1.0); });
    EXPECT_EQ(res.exit_status, 1);
    EXPECT_EQ(res.output, r.report);
  }
  // R = S = 1 in rsff2 is not read at the event: Q takes the pending value.
  ff_bench fb("rsff2", {1, 1});
  fb.b[fb.f].lparm[0] = 1;
  fb.pass(&flags_class::process, 1.0);
  EXPECT_EQ(fb.b.state(fb.q), 1);
}

TEST(DigitalFlipFlops, StartupCodesAndInitialGuess) {
  // Code 0: Q from stparm[1], nothing pending.
  ff_bench a("dff", {0, 0, 0, 0});
  a.start(&flags_class::startup, 0, 1);
  EXPECT_EQ(a.b.state(a.q), 1);
  EXPECT_EQ(a.b.state(a.qb), 0);
  EXPECT_EQ(a.b[a.f].stbl, 1);
  // The same code under init_guess schedules Q to 1.
  ff_bench g("dff", {0, 0, 0, 0});
  g.start(&flags_class::init_guess, 0, 1);
  EXPECT_EQ(g.b.state(g.q), 0);
  EXPECT_EQ(g.b[g.f].dstate, 1);
  EXPECT_EQ(g.b[g.f].lparm[0], 1);
  EXPECT_EQ(g.b[g.f].stbl, 0);
  EXPECT_DOUBLE_EQ(g.b[g.f].t_next, r_rise);
  // rsff2 takes Q from S and R under code 0.
  ff_bench s("rsff2", {0, 1});
  s.start(&flags_class::startup, 0, 0);
  EXPECT_EQ(s.b.state(s.q), 1);
  ff_bench r("rsff2", {1, 0});
  r.start(&flags_class::startup, 0, 1);
  EXPECT_EQ(r.b.state(r.q), 0);

  struct bad {
    const char* name;
    int n_in;
    const char* report;
  } bads[] = {{"dff", 4, "dff: wrong condition 1. Halting...\n"},
              {"jkff1", 5, "jkff1: wrong condition 1. Halting...\n"},
              {"rsff2", 2, "rsff2.dbe: wrong condition 1\n"}};
  for (const bad& x : bads) {
    ff_bench fb(x.name, std::vector<int>(static_cast<size_t>(x.n_in), 0));
    const fatal_result res = run_fatal([&] { fb.start(&flags_class::startup, 3); });
    EXPECT_EQ(res.exit_status, 1);
    EXPECT_EQ(res.output, x.report);
  }
}

TEST(DigitalFlipFlops, Jkff1PrintsItsOutputsAtStartup) {
  ff_bench fb("jkff1", {0, 0, 0, 0, 0});
  const fatal_result r = run_fatal([&] {
    fb.start(&flags_class::startup, 2);
    fb.start(&flags_class::init_guess, 0);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "jkff1: val_out=1,0\njkff1: val_out=0,1\n");
}

TEST(DigitalFlipFlops, DcPassHalts) {
  struct row {
    const char* name;
    int n_in;
    const char* report;
  } rows[] = {{"dff", 4, "dff: dc not allowed. Halting...\n"},
              {"dff1", 4, "dff1: dc not allowed. Halting...\n"},
              {"jkff", 5, "jkff: dc not allowed, Halting...\n"},
              {"jkff1", 5, "jkff1: dc not allowed, Halting...\n"},
              {"rsff1", 4, "rsff1: dc not allowed. Halting...\n"},
              {"rsff2", 2, "rsff2.dbe: dc not allowed.\n  Halting...\n"}};
  for (const row& x : rows) {
    ff_bench fb(x.name, std::vector<int>(static_cast<size_t>(x.n_in), 0));
    const fatal_result res = run_fatal([&] { fb.b.dc(); });
    EXPECT_EQ(res.exit_status, 1);
    EXPECT_EQ(res.output, x.report);
  }
}

}  // namespace

}  // namespace digital_flipflops_test_file
