// Logic gates: the schedule/process table of the event codes with the
// delays of their direction, recomputation at the event, start-up codes,
// the initial guess and the dc messages.
#include <gtest/gtest.h>

#include <string>

#include "digital_harness.h"
#include "fatal.h"

namespace digital_gates_test_file {

namespace {

const double r_fall = 1e-3;  // rparm[0]
const double r_rise = 2e-3;  // rparm[1]

// A gate whose inputs and output nodes hold the given levels (2: unstable).
struct gate_bench {
  dgtl_bench b;
  int g = 0;
  std::vector<int> in;
  int out = 0;
  gate_bench(const std::string& name, std::vector<int> in_levels, int out_level) {
    for (int v : in_levels) in.push_back(b.node(v));
    out = b.node(out_level);
    g = b.add(name, in, {out});
    b[g].rparm = {r_fall, r_rise};
  }
  void pass(truefalse flags_class::*kind, truefalse flags_class::*task, double time) {
    b.pass(g, kind, task, time);
  }
};

TEST(DigitalGates, ScheduleThenProcessGivesEachCodeWithTheDelayOfItsDirection) {
  struct row {
    const char* gate;
    std::vector<int> in;  // input levels
    int out;              // output level before
    int code;             // 0: nothing scheduled
    double delay;
    int out_after;  // output state after the event
  } rows[] = {
      {"and_2", {1, 1}, 0, 1, r_rise, 1},  // 0 -> 1
      {"or_2", {1, 0}, 2, 2, r_rise, 1},   // unstable -> 1
      {"and_2", {1, 0}, 1, 3, r_fall, 0},  // 1 -> 0
      {"xor", {1, 1}, 2, 4, r_fall, 0},    // unstable -> 0
      {"not", {2}, 0, 5, r_rise, 2},       // 0 -> unstable
      {"nor_2", {2, 0}, 1, 6, r_fall, 2},  // 1 -> unstable
      {"not", {0}, 2, 2, r_rise, 1},       // not applies its pending code
      {"not", {1}, 2, 4, r_fall, 0},
      {"nand_2", {1, 1}, 1, 3, r_fall, 0},
      {"nor_2", {0, 0}, 0, 1, r_rise, 1},
      {"nand_2", {2, 1}, 2, 0, 0, 2},  // unstable in, unstable out: unchanged
      {"not", {0}, 1, 0, 0, 1},        // already right
      {"xor", {0, 1}, 1, 0, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.gate) + " code " + std::to_string(r.code));
    gate_bench gb(r.gate, r.in, r.out);
    gb.b[gb.g].stbl = 1;
    gb.pass(&flags_class::trns, &flags_class::schedule, 10.0);
    EXPECT_EQ(gb.b[gb.g].dstate, r.code);
    EXPECT_EQ(gb.b[gb.g].stbl, r.code == 0 ? 1 : 0);
    EXPECT_EQ(gb.b.state(gb.out), r.out);  // scheduling leaves the output alone
    if (r.code == 0) continue;
    EXPECT_DOUBLE_EQ(gb.b[gb.g].t_next, 10.0 + r.delay);
    gb.pass(&flags_class::trns, &flags_class::process, gb.b[gb.g].t_next);
    EXPECT_EQ(gb.b.state(gb.out), r.out_after);
    EXPECT_EQ(gb.b[gb.g].stbl, 1);
    EXPECT_EQ(gb.b[gb.g].dstate, 0);
  }
}

TEST(DigitalGates, TwoInputGateShowsTheInputsPresentAtTheEvent) {
  gate_bench gb("and_2", {1, 1}, 0);
  gb.pass(&flags_class::trns, &flags_class::schedule, 0.0);
  ASSERT_EQ(gb.b[gb.g].dstate, 1);
  // Input 1 falls while the event is pending; the pending code is not read.
  gb.b.nodes[static_cast<size_t>(gb.in[1])] = {0, 1, 0};
  gb.pass(&flags_class::trns, &flags_class::process, gb.b[gb.g].t_next);
  EXPECT_EQ(gb.b.state(gb.out), 0);
  // An input that became unstable makes the output unstable.
  gb.b.nodes[static_cast<size_t>(gb.in[1])] = {2, 0, 0};
  gb.pass(&flags_class::trns, &flags_class::process, 1.0);
  EXPECT_EQ(gb.b.state(gb.out), 2);
}

TEST(DigitalGates, StartupCodes) {
  // Code 0 sets the output from stable inputs at once; with an unstable
  // input the output becomes unstable and keeps its value.
  gate_bench a("nand_2", {1, 1}, 1);
  a.b[a.g].stparm[0] = 0;
  a.pass(&flags_class::startup, nullptr, 0.5);
  EXPECT_EQ(a.b.state(a.out), 0);
  EXPECT_EQ(a.b[a.g].stbl, 1);
  gate_bench u("or_2", {2, 1}, 1);
  u.pass(&flags_class::startup, nullptr, 0.5);
  EXPECT_EQ(u.b.nodes[static_cast<size_t>(u.out)].stbl, 0);
  EXPECT_EQ(u.b.nodes[static_cast<size_t>(u.out)].val, 1);

  // Codes 1 and 3 force the opposite level now and schedule the event.
  for (int code : {1, 3}) {
    gate_bench c("xor", {0, 0}, 2);
    c.b[c.g].stparm[0] = code;
    c.pass(&flags_class::startup, nullptr, 0.5);
    EXPECT_EQ(c.b.state(c.out), code == 1 ? 0 : 1);
    EXPECT_EQ(c.b[c.g].stbl, 0);
    EXPECT_EQ(c.b[c.g].dstate, code);
    EXPECT_DOUBLE_EQ(c.b[c.g].t_next, 0.5 + (code == 1 ? r_rise : r_fall));
  }
}

TEST(DigitalGates, StartupCode4OnlyForNandAndNorAndCode2HaltsAll) {
  for (const char* name : {"and_2", "or_2", "xor", "nand_2", "nor_2", "not"}) {
    SCOPED_TRACE(name);
    const bool one_input = std::string(name) == "not";
    for (int code : {2, 4}) {
      gate_bench gb(name, one_input ? std::vector<int>{1} : std::vector<int>{1, 1}, 1);
      gb.b[gb.g].stparm[0] = code;
      gb.b[gb.g].stbl = 1;
      gb.b[gb.g].t_next = 7.0;
      const bool accepted =
          code == 4 && (std::string(name) == "nand_2" || std::string(name) == "nor_2");
      if (accepted) {
        gb.pass(&flags_class::startup, nullptr, 0.5);
        EXPECT_EQ(gb.b.state(gb.out), 0);
        EXPECT_EQ(gb.b[gb.g].stbl, 1);
        EXPECT_DOUBLE_EQ(gb.b[gb.g].t_next, 7.0);
        continue;
      }
      const fatal_result r = run_fatal([&] { gb.pass(&flags_class::startup, nullptr, 0.5); });
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(r.output, std::string(name) + ": wrong condition in start-up\n");
    }
  }
}

TEST(DigitalGates, InitialGuessSchedulesAFirstEvent) {
  // Two-input gates: output 0 now, recomputed from the inputs at the event.
  gate_bench a("or_2", {1, 0}, 2);
  a.pass(&flags_class::init_guess, nullptr, 0.0);
  EXPECT_EQ(a.b.state(a.out), 0);
  EXPECT_EQ(a.b[a.g].dstate, 1);
  EXPECT_DOUBLE_EQ(a.b[a.g].t_next, r_rise);
  a.pass(&flags_class::trns, &flags_class::process, r_rise);
  EXPECT_EQ(a.b.state(a.out), 1);
  // not: output 1 now, code 3 makes it 0 at the event whatever the input.
  gate_bench n("not", {0}, 2);
  n.pass(&flags_class::init_guess, nullptr, 0.0);
  EXPECT_EQ(n.b.state(n.out), 1);
  EXPECT_EQ(n.b[n.g].dstate, 3);
  EXPECT_DOUBLE_EQ(n.b[n.g].t_next, r_fall);
  n.pass(&flags_class::trns, &flags_class::process, r_fall);
  EXPECT_EQ(n.b.state(n.out), 0);
}

TEST(DigitalGates, DcPassHalts) {
  for (const char* name : {"and_2", "or_2", "xor", "nand_2", "nor_2", "not"}) {
    SCOPED_TRACE(name);
    gate_bench gb(name, std::string(name) == "not" ? std::vector<int>{1} : std::vector<int>{1, 1},
                  1);
    const fatal_result r = run_fatal([&] { gb.b.dc(); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, std::string(name) + ".dbe: dc not allowed.\n  Halting...\n");
  }
}

}  // namespace

}  // namespace digital_gates_test_file
