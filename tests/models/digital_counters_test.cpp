// Counters: counting and wrapping on the falling clock edge, the range
// counters' checks and wraps, clear at the event, loading a start count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital_harness.h"
#include "fatal.h"

namespace digital_counters_test_file {

namespace {

const double delay = 5e-4;

// Wires one counter with its input nodes at 0. Pin 0 is the clock, pin 1 the direction and pin 2,
// on three-input counters, the clear. Output q[0] is the least significant bit.
struct counter_bench {
  dgtl_bench b;
  int c = 0;
  std::vector<int> in, q;
  counter_bench(const std::string& name, int n_bits, int n_in) {
    for (int k = 0; k < n_in; k++) in.push_back(b.node(0));
    for (int k = 0; k < n_bits; k++) q.push_back(b.node());
    c = b.add(name, in, q);
    b[c].rparm = {delay};
  }
  // Writes the node directly, so the counter reacts only at the next flag_pass.
  void level(int pin, int v) {
    b.nodes[static_cast<size_t>(in[static_cast<size_t>(pin)])] = {v, 1, v};
  }
  void flag_pass(truefalse flags_class::*kind, truefalse flags_class::*task, double time) {
    b.pass(c, kind, task, time);
  }
  // Loads count q_sv, the range checks first when there are any.
  void start(int q_sv) {
    // The start count has to be in place before one_time_parms, because the range checks compare
    // it with the begin and end of the range.
    b[c].stparm = {q_sv};
    b.one_time_parms();
    flag_pass(&flags_class::startup, nullptr, 0.0);
  }
  // A falling clock edge with direction `up`; returns the pending pattern's
  // value, -1 when nothing was scheduled.
  int falling_edge(int up) {
    // The previous clock value is forced to 1, so setting pin 0 to 0 reads as a falling edge
    // whatever earlier passes left there.
    b[c].val_in_old[0] = 1;
    level(0, 0);
    level(1, up);
    flag_pass(&flags_class::trns, &flags_class::schedule, 1.0);
    if (b[c].stbl == 1) return -1;
    EXPECT_EQ(b[c].dstate, 1);
    EXPECT_DOUBLE_EQ(b[c].t_next, 1.0 + delay);
    int v = 0;
    // lparm holds the least significant bit first, so the loop runs from the top bit down: 0,1,1,0
    // gives 0, 1, 3, 6. The test before the decrement stops the unsigned index at 0.
    for (size_t k = q.size(); k-- > 0;) v = 2 * v + b[c].lparm[k];
    return v;
  }
  // Runs the process pass at the scheduled time, which puts the pending pattern on the outputs.
  void event() { flag_pass(&flags_class::trns, &flags_class::process, b[c].t_next); }
  int count() const { return b.value(q); }
};

// Wrapping follows the bit width: four bits go from 15 up to 0 and from 0 down to 15. The step
// from 128 to 127 flips all eight bits.
TEST(DigitalCounters, CountUpAndDownWithWrap) {
  struct row {
    const char* name;
    int bits, start, up, next;
  } rows[] = {
      {"counter_4", 4, 15, 1, 0}, {"counter_4", 4, 0, 0, 15},  {"counter_4", 4, 7, 1, 8},
      {"counter_2", 2, 3, 1, 0},  {"counter_8", 8, 255, 1, 0}, {"counter_8", 8, 128, 0, 127},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " from " + std::to_string(r.start));
    counter_bench cb(r.name, r.bits, 3);
    cb.start(r.start);
    ASSERT_EQ(cb.count(), r.start);
    EXPECT_EQ(cb.falling_edge(r.up), r.next);
    cb.event();
    EXPECT_EQ(cb.count(), r.next);
    EXPECT_EQ(cb.b[cb.c].stbl, 1);
  }
}

TEST(DigitalCounters, RisingClockSchedulesNothing) {
  counter_bench cb("counter_4", 4, 3);
  cb.start(5);
  // An old value of 0 with the clock now at 1 makes this a rising edge.
  cb.b[cb.c].val_in_old[0] = 0;
  cb.level(0, 1);
  cb.flag_pass(&flags_class::trns, &flags_class::schedule, 1.0);
  EXPECT_EQ(cb.b[cb.c].stbl, 1);
  EXPECT_EQ(cb.b[cb.c].dstate, 0);
}

TEST(DigitalCounters, RangeCountersWrapAtTheirEnds) {
  // The last field is the expected iparm[2], which is 1 only when the range covers every pattern
  // of the width. For eight bits, 0..15 and 1..255 both give 0, and 0..255 gives 1.
  struct row {
    const char* name;
    int bits, begin, end, start, up, next, full;
  } rows[] = {
      {"counter_4_gnrl", 4, 3, 9, 9, 1, 3, 0},     {"counter_4_gnrl", 4, 3, 9, 3, 0, 9, 0},
      {"counter_4_gnrl", 4, 3, 9, 5, 1, 6, 0},     {"counter_4_gnrl", 4, 0, 15, 15, 1, 0, 1},
      {"counter_4_gnrl", 4, 0, 15, 0, 0, 15, 1},   {"counter_8_gnrl", 8, 0, 15, 15, 1, 0, 0},
      {"counter_8_gnrl", 8, 0, 15, 0, 0, 15, 0},   {"counter_8_gnrl", 8, 0, 255, 255, 1, 0, 1},
      {"counter_8_gnrl", 8, 1, 255, 255, 1, 1, 0}, {"counter_8_gnrl", 8, 1, 255, 1, 0, 255, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.begin) + ".." +
                 std::to_string(r.end) + " from " + std::to_string(r.start));
    counter_bench cb(r.name, r.bits, 2);
    cb.b[cb.c].iparm[0] = r.begin;
    cb.b[cb.c].iparm[1] = r.end;
    cb.start(r.start);
    EXPECT_EQ(cb.b[cb.c].iparm[2], r.full);
    EXPECT_EQ(cb.falling_edge(r.up), r.next);
  }
}

TEST(DigitalCounters, FullRangeCountsThroughEveryPattern) {
  counter_bench cb("counter_4_gnrl", 4, 2);
  cb.start(0);
  for (int k = 1; k <= 16; k++) {
    ASSERT_EQ(cb.falling_edge(1), k % 16);
    // The event must run before the next edge. Otherwise stbl would still be 0 and falling_edge
    // could not tell a new schedule from the old one.
    cb.event();
  }
}

TEST(DigitalCounters, RangeChecksHalt) {
  // The limits themselves are accepted: 1..255 starting at 1 passes, while an end of 256 or a
  // start count one outside the range halts.
  struct row {
    const char* name;
    int begin, end, q_sv;
    const char* report;  // nullptr: accepted
  } rows[] = {
      {"counter_8_gnrl", 0, 256, 0, "counter_8_gnrl: state_end must be lt 255. Halting...\n"},
      {"counter_8_gnrl", 1, 255, 1, nullptr},
      {"counter_4_gnrl", 0, 16, 0, "counter_4_gnrl: state_end must be lt 15. Halting...\n"},
      {"counter_4_gnrl", -1, 9, 0, "counter_4_gnrl: state_begin must be gt 0. Halting...\n"},
      {"counter_8_gnrl", 9, 3, 5, "counter_8_gnrl: state_begin must be lt state_end. Halting...\n"},
      {"counter_4_gnrl", 3, 9, 2, "counter_4_gnrl: q_sv must be gt state_begin. Halting...\n"},
      {"counter_8_gnrl", 3, 9, 10, "counter_8_gnrl: q_sv must be lt state_end. Halting...\n"},
      {"counter_4_gnrl", 0, 15, 16, "counter_4_gnrl: q_sv must be lt state_end. Halting...\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.end));
    counter_bench cb(r.name, std::string(r.name) == "counter_4_gnrl" ? 4 : 8, 2);
    cb.b[cb.c].iparm[0] = r.begin;
    cb.b[cb.c].iparm[1] = r.end;
    // Set by hand instead of through start(), so that only the checks run inside run_fatal.
    cb.b[cb.c].stparm[0] = r.q_sv;
    const fatal_result res = run_fatal([&] { cb.b.one_time_parms(); });
    EXPECT_EQ(res.exit_status, r.report == nullptr ? 0 : 1);
    EXPECT_EQ(res.output, r.report == nullptr ? "" : r.report);
  }
}

TEST(DigitalCounters, ClearWinsAtTheEvent) {
  counter_bench cb("counter_8", 8, 3);
  cb.start(41);
  ASSERT_EQ(cb.falling_edge(1), 42);
  // The clear rises while 42 is pending, and the event then gives 0 instead of 42.
  cb.level(2, 1);
  cb.event();
  EXPECT_EQ(cb.count(), 0);
  // A clear present at a schedule pass asks for all zeros without an edge.
  counter_bench c2("counter_2", 2, 3);
  c2.start(2);
  c2.level(2, 1);
  c2.flag_pass(&flags_class::trns, &flags_class::schedule, 1.0);
  EXPECT_EQ(c2.b[c2.c].dstate, 1);
  // Count 2 has only bit 1 set, so this is the bit the clear has to change.
  EXPECT_EQ(c2.b[c2.c].lparm[1], 0);
}

TEST(DigitalCounters, StartCountBeyondTheBitsLoadsAllOnes) {
  counter_bench cb("counter_4", 4, 3);
  // 16 has its low four bits at 0, so the expected 15 shows that the count is not simply cut to
  // four bits.
  cb.start(16);
  EXPECT_EQ(cb.count(), 15);
  EXPECT_EQ(cb.b[cb.c].stbl, 1);
  for (int nd : cb.q) EXPECT_EQ(cb.b.nodes[static_cast<size_t>(nd)].stbl, 1);
}

TEST(DigitalCounters, DcPassHalts) {
  for (const char* name : {"counter_2", "counter_4", "counter_8"}) {
    // The prefix "counter_" has eight characters, so name[8] is the digit that gives the width.
    // This works only for one-digit widths.
    counter_bench cb(name, name[8] - '0', 3);
    const fatal_result r = run_fatal([&] { cb.b.dc(); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, std::string(name) + ": dc not allowed\n");
  }
  counter_bench g("counter_8_gnrl", 8, 2);
  const fatal_result r = run_fatal([&] { g.b.dc(); });
  EXPECT_EQ(r.output, "counter_8_gnrl: dc not allowed\n");
}

}  // namespace

}  // namespace digital_counters_test_file
