// The digital dispatcher: its case table, the halt on a map entry without a
// model, and the pass order the analyses rely on (a block called later in a
// pass sees the outputs an earlier block wrote in it).
#include <gtest/gtest.h>

#include <string>

#include "digital_harness.h"
#include "fatal.h"
#include "subdbe.h"

namespace digital_dispatch_test_file {

namespace {

TEST(DigitalDispatch, CaseTableEndsAndOutOfRange) {
  EXPECT_EQ(dbe_case_function(0), &d_adc1);
  EXPECT_EQ(dbe_case_function(14), &d_demux_1_to_4);
  EXPECT_EQ(dbe_case_function(28), &d_xor);
  EXPECT_STREQ(dbe_case_name(0), "adc1");
  EXPECT_STREQ(dbe_case_name(28), "xor");
  for (int bad : {-1, 29, -2147483647 - 1}) {
    EXPECT_EQ(dbe_case_function(bad), nullptr);
    EXPECT_EQ(dbe_case_name(bad), nullptr);
  }
}

// A name list that does not match the build would leave an instance never
// evaluated; the dispatcher halts instead of returning silently.
TEST(DigitalDispatch, MapEntryWithoutAModelHalts) {
  for (int entry : {29, -1}) {
    dgtl_bench b;
    const int out = b.node();
    const int d = b.add("dsrc1", {}, {out});
    b.flags.map_global_dbe[b[d].i_element] = entry;
    const fatal_result r = run_fatal([&] { b.call(d); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "get_dbe: no model for i_global = " + std::to_string(entry) + ". Halting...\n");
  }
  for (int i_element : {-1, flags_class::n_map}) {
    dgtl_bench b;
    const int out = b.node();
    const int d = b.add("dsrc1", {}, {out});
    b[d].i_element = i_element;
    const fatal_result r = run_fatal([&] { b.call(d); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "get_dbe: i_element is out of range. i_element=" +
                            std::to_string(i_element) + "\n   Halting...\n");
  }
}

// A dsrc and an and_2 have events at the same time; the gate, called after
// the source in the process pass, recomputes from the value the source has
// just written.
TEST(DigitalDispatch, LaterBlockInAPassSeesTheNewValue) {
  dgtl_bench b;
  const int a = b.node(), one = b.node(), y = b.node();
  const int s = b.add("dsrc", {}, {a});
  b[s].iparm = {0, 1};
  b[s].rparm[0] = 1.0;
  b[b.add("dsrc1", {}, {one})].iparm = {1};
  const int g = b.add("and_2", {a, one}, {y});
  b[g].rparm = {1.0, 1.0};  // the initial guess's event at 1 as well
  b.init_guess(0.0);
  ASSERT_DOUBLE_EQ(b[g].t_next, 1.0);
  ASSERT_TRUE(b.next_event());
  EXPECT_EQ(b.state(a), 1);
  EXPECT_EQ(b.state(y), 1);
}

}  // namespace

}  // namespace digital_dispatch_test_file
