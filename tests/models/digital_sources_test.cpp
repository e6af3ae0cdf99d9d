// Digital sources: the clock's phases and events, clock1's change of timing,
// clock_random's unseeded draws, dsrc's switching list and its bound, and
// the halts of dc and schedule passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "digital_harness.h"
#include "fatal.h"
#include "numbers.h"
#include "subdbe.h"

namespace digital_sources_test_file {

namespace {

struct source_bench {
  dgtl_bench b;
  int s = 0;
  int out = 0;
  explicit source_bench(const std::string& name) {
    out = b.node();
    s = b.add(name, {}, {out});
  }
  void flag_pass(truefalse flags_class::*kind, truefalse flags_class::*task, double time) {
    b.pass(s, kind, task, time);
  }
};

TEST(DigitalSources, ClockPhasesAndEvents) {
  source_bench c("clock");
  c.b[c.s].rparm = {1e-3, 3e-3, 0.0, 0.0};
  c.b[c.s].iparm = {1};
  c.b.init_guess(0.0);
  EXPECT_EQ(c.b.state(c.out), 1);
  EXPECT_DOUBLE_EQ(c.b[c.s].rparm[2], 4e-3);
  EXPECT_EQ(c.b[c.s].stbl, 0);
  EXPECT_DOUBLE_EQ(c.b[c.s].t_next, 1e-3);
  ASSERT_TRUE(c.b.next_event());
  EXPECT_EQ(c.b.state(c.out), 0);
  EXPECT_DOUBLE_EQ(c.b[c.s].t_next, c.b.flags.time + 3e-3);
  EXPECT_EQ(c.b[c.s].stbl, 0);
  ASSERT_TRUE(c.b.next_event());
  EXPECT_EQ(c.b.state(c.out), 1);
  EXPECT_DOUBLE_EQ(c.b[c.s].t_next, c.b.flags.time + 1e-3);

  // Inverse polarity: 0 during phase 1.
  source_bench n("clock");
  n.b[n.s].rparm = {1e-3, 3e-3, 0.0, 0.0};
  n.b[n.s].iparm = {0};
  n.b.init_guess(2e-3);  // phase 0
  EXPECT_EQ(n.b.state(n.out), 1);
  EXPECT_NEAR(n.b[n.s].t_next, 4e-3, 1e-15);
}

TEST(DigitalSources, ClockStartEdgeCases) {
  // A phase equal to the duration of phase 1 is still phase 1, ending now.
  source_bench a("clock");
  a.b[a.s].rparm = {0.25, 0.75, 0.0, 0.0};
  a.flag_pass(&flags_class::startup, nullptr, 0.25);
  EXPECT_EQ(a.b.state(a.out), 1);
  EXPECT_DOUBLE_EQ(a.b[a.s].t_next, 0.25);
  // Before the offset the phase is 0 or below: phase 1 until offset + rparm[0].
  source_bench o("clock");
  o.b[o.s].rparm = {0.25, 0.75, 0.0, 2.0};
  o.flag_pass(&flags_class::startup, nullptr, 1.5);
  EXPECT_EQ(o.b.state(o.out), 1);
  EXPECT_DOUBLE_EQ(o.b[o.s].t_next, 2.25);
}

TEST(DigitalSources, Clock1TakesSetBDurationsFromItsSwitchingTime) {
  source_bench c("clock1");
  // Set A: 1 + 1 s; set B: 3 + 2 s from time 2.5 on.
  c.b[c.s].rparm = {1.0, 1.0, 0.0, 0.0, 3.0, 2.0, 0.0, 0.0, 2.5};
  c.b.init_guess(0.0);
  EXPECT_DOUBLE_EQ(c.b[c.s].rparm[2], 2.0);
  std::vector<std::pair<double, int>> seen;
  for (int k = 0; k < 4 && c.b.next_event(); k++)
    seen.push_back({c.b.flags.time, c.b.state(c.out)});
  // Events at 1 and 2 with set A's durations; the event at 3 is the first
  // at or after 2.5, so the phase 0 it begins lasts set B's 2 s and the
  // phase 1 that begins at 5 set B's 3 s.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_DOUBLE_EQ(seen[0].first, 1.0);
  EXPECT_EQ(seen[0].second, 0);
  EXPECT_DOUBLE_EQ(seen[1].first, 2.0);
  EXPECT_EQ(seen[1].second, 1);
  EXPECT_DOUBLE_EQ(seen[2].first, 3.0);
  EXPECT_EQ(seen[2].second, 0);
  EXPECT_DOUBLE_EQ(seen[3].first, 5.0);
  EXPECT_DOUBLE_EQ(c.b[c.s].t_next, 8.0);
  // A start after the switching time uses set B's period slot.
  source_bench d("clock1");
  d.b[d.s].rparm = {1.0, 1.0, 0.0, 0.0, 3.0, 2.0, 0.0, 0.0, 2.5};
  d.b.init_guess(6.0);
  EXPECT_DOUBLE_EQ(d.b[d.s].rparm[6], 5.0);
  EXPECT_DOUBLE_EQ(d.b[d.s].rparm[2], 0.0);
  EXPECT_EQ(d.b.state(d.out), 1);  // phase 1 at 6 = 1 period + 1 s
  EXPECT_DOUBLE_EQ(d.b[d.s].t_next, 8.0);
}

// The first fault of a 20 MHz clock (25 ns phases, offset 0) started at
// t0 on its grid over 1e5 edges, "" for none: each event must lie on k
// half-periods within the same time (four spacings), the output
// alternating from phase 1 at the start.
std::string grid_fault(const char* name, double t0) {
  source_bench c(name);
  c.b[c.s].rparm = {25e-9, 25e-9, 0.0, 0.0, 0.0};
  c.b.init_guess(t0);
  if (c.b.state(c.out) != 1) return "phase 0 at the start";
  for (int k = 1; k <= 100000; k++) {
    if (!c.b.next_event()) return "no event " + std::to_string(k);
    const double edge = t0 + k * 25e-9;
    if (!same_time(c.b.flags.time, edge) || c.b.state(c.out) != (k % 2 == 0 ? 1 : 0)) {
      std::ostringstream o;
      o << "edge " << k << ": " << c.b.flags.time - edge << " s off, output " << c.b.state(c.out);
      return o.str();
    }
  }
  return "";
}

// At 1e4 s the period's double leaves fmod a remainder a hair short of the
// period on a grid edge: the start once took that for the end of phase 0
// and wrote a spurious edge at once. clock_random keeps the same grid
// (p_drop 0: no pulse dropped); it draws in a child process, so that this
// process's generator is never drawn from.
TEST(DigitalSources, ClockEdgesLieOnTheirGridFromAnyStart) {
  for (double t0 : {0.0, 1e4, 86400.0}) {
    SCOPED_TRACE(t0);
    EXPECT_EQ(grid_fault("clock", t0), "");
    const fatal_result r = run_fatal([t0] { std::cout << grid_fault("clock_random", t0); });
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, "");
  }
}

// The outputs of a clock_random over 40 periods, as one string.
std::string random_pulses(double p_drop) {
  source_bench c("clock_random");
  c.b[c.s].rparm = {1e-3, 1e-3, 0.0, 0.0, p_drop};
  c.b.init_guess(0.0);
  std::string seq;
  while (c.b.flags.time < 80e-3 && c.b.next_event())
    seq += static_cast<char>('0' + c.b.state(c.out));
  return seq;
}

TEST(DigitalSources, ClockRandomDrawsTheSameSequenceInEveryRun) {
  // Each run in a fresh process, as two runs of the program would be.
  const fatal_result a = run_fatal([] { std::cout << random_pulses(0.5); });
  const fatal_result b = run_fatal([] { std::cout << random_pulses(0.5); });
  ASSERT_EQ(a.exit_status, 0);
  EXPECT_EQ(a.output, b.output);
  // Phase-0 events alternate with phase-1 events; some pulses are dropped,
  // some kept.
  ASSERT_GE(a.output.size(), 78u);
  int kept = 0, dropped = 0;
  for (size_t k = 0; k < a.output.size(); k++) {
    if (k % 2 == 0) {
      EXPECT_EQ(a.output[k], '0') << k;
    } else {
      (a.output[k] == '1' ? kept : dropped)++;
    }
  }
  EXPECT_GT(kept, 5);
  EXPECT_GT(dropped, 5);
  // The generator is never seeded: the draws are those of the C library's
  // unseeded sequence.
  const fatal_result seeded = run_fatal([] {
    std::srand(1);
    std::cout << random_pulses(0.5);
  });
  EXPECT_EQ(seeded.output, a.output);
}

// In child processes, so that this process's generator is never drawn from.
TEST(DigitalSources, ClockRandomDropProbabilityBounds) {
  const fatal_result all = run_fatal([] { std::cout << random_pulses(1.0); });
  EXPECT_EQ(all.output.find('1'), std::string::npos);
  const fatal_result none = run_fatal([] { std::cout << random_pulses(0.0); });
  ASSERT_GE(none.output.size(), 78u);
  for (size_t k = 1; k < none.output.size(); k += 2) EXPECT_EQ(none.output[k], '1') << k;
}

TEST(DigitalSources, DsrcTogglesAtItsSwitchingTimes) {
  source_bench d("dsrc");
  d.b[d.s].iparm = {1, 2};
  d.b[d.s].rparm[0] = 1.0;
  d.b[d.s].rparm[1] = 2.0;
  d.b.startup(0.0);
  EXPECT_EQ(d.b.state(d.out), 1);
  EXPECT_EQ(d.b[d.s].dstate, 1);
  EXPECT_DOUBLE_EQ(d.b[d.s].t_next, 1.0);
  ASSERT_TRUE(d.b.next_event());
  EXPECT_EQ(d.b.state(d.out), 0);
  EXPECT_DOUBLE_EQ(d.b[d.s].t_next, 2.0);
  ASSERT_TRUE(d.b.next_event());
  EXPECT_EQ(d.b.state(d.out), 1);
  EXPECT_EQ(d.b[d.s].stbl, 1);
  EXPECT_FALSE(d.b.next_event());

  source_bench m("dsrc");
  m.b[m.s].iparm = {1, 2};
  m.b[m.s].rparm[0] = 1.0;
  m.b[m.s].rparm[1] = 2.0;
  m.b.startup(1.5);
  EXPECT_EQ(m.b.state(m.out), 0);
  EXPECT_EQ(m.b[m.s].dstate, 2);
  EXPECT_DOUBLE_EQ(m.b[m.s].t_next, 2.0);
  // No switching times: the initial level for good.
  source_bench z("dsrc");
  z.b[z.s].iparm = {1, 0};
  z.b.init_guess(0.0);
  EXPECT_EQ(z.b.state(z.out), 1);
  EXPECT_EQ(z.b[z.s].stbl, 1);
}

TEST(DigitalSources, DsrcCountMustFitItsTimeSlots) {
  for (int n : {-1, DSRC_TIME_SLOTS + 1, 1000000}) {
    source_bench d("dsrc");
    d.b[d.s].iparm = {0, n};
    const fatal_result r = run_fatal([&] { d.b.one_time_parms(); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "dsrc.dbe: n must be from 0 to " + std::to_string(DSRC_TIME_SLOTS) +
                            ", n = " + std::to_string(n) + "\n   Halting...\n");
  }
  // The full list is used to its last slot.
  source_bench d("dsrc");
  d.b[d.s].iparm = {0, DSRC_TIME_SLOTS};
  for (int k = 0; k < DSRC_TIME_SLOTS; k++) d.b[d.s].rparm[static_cast<size_t>(k)] = k + 1.0;
  d.b.one_time_parms();
  d.b.init_guess(0.0);
  int events = 0;
  while (d.b.next_event()) events++;
  EXPECT_EQ(events, DSRC_TIME_SLOTS);
  EXPECT_EQ(d.b.state(d.out), 0);
}

TEST(DigitalSources, Dsrc1HoldsItsLevelInEveryPassDcIncluded) {
  source_bench d("dsrc1");
  d.b[d.s].iparm = {1};
  EXPECT_EQ(d.b.dc(), 2);
  EXPECT_EQ(d.b.state(d.out), 1);
  EXPECT_EQ(d.b[d.s].stbl, 1);
  d.b[d.s].iparm = {7};  // any level but 1 is low
  d.flag_pass(&flags_class::trns, &flags_class::schedule, 0.0);
  EXPECT_EQ(d.b.state(d.out), 0);
}

TEST(DigitalSources, DcAndSchedulePassesHalt) {
  struct row {
    const char* name;
    const char* dc;
    const char* schedule;
  } rows[] = {
      {"clock", "clock.dbe: dc not allowed.\n  Halting...\n",
       "clock.dbe: cannot be scheduled! Halting...\n"},
      {"clock1", "clock1.dbe: dc not allowed.\n  Halting...\n",
       "clock1.dbe: cannot be scheduled! Halting...\n"},
      {"clock_random", "clock_random.dbe: dc not allowed.\n  Halting...\n",
       "clock_random: cannot be scheduled! Halting...\n"},
      {"dsrc", "dsrc.dbe: dc not allowed.\n  Halting...\n",
       "dsrc: cannot be scheduled! Halting...\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    source_bench s(r.name);
    const fatal_result dc = run_fatal([&] { s.b.dc(); });
    EXPECT_EQ(dc.exit_status, 1);
    EXPECT_EQ(dc.output, r.dc);
    const fatal_result sch =
        run_fatal([&] { s.flag_pass(&flags_class::trns, &flags_class::schedule, 0.0); });
    EXPECT_EQ(sch.exit_status, 1);
    EXPECT_EQ(sch.output, r.schedule);
  }
}

}  // namespace

}  // namespace digital_sources_test_file
