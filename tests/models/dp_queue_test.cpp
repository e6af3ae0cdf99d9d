// Clock-delay queues and the filter loader of the block data store, on
// hand-made name lists and instance records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dp_class.h"
#include "fatal.h"

namespace dp_queue_test_file {

namespace {

// Template names and instances with one integer parameter each.
struct instance_set {
  std::string chars;
  std::vector<int> offs{0};
  std::vector<int> i_template, iprm, ip_iprm, owner;
  std::vector<double> rprm;
  std::vector<int> ip_rprm, ip_rprm_end;

  explicit instance_set(const std::vector<std::string>& templates) {
    for (const std::string& t : templates) {
      chars += t;
      offs.push_back(static_cast<int>(chars.size()));
    }
  }
  instance_set& add(int t, const std::vector<double>& r = {}, int i_owner = -1) {
    i_template.push_back(t);
    ip_iprm.push_back(static_cast<int>(iprm.size()));
    iprm.push_back(99);
    ip_rprm.push_back(static_cast<int>(rprm.size()));
    rprm.insert(rprm.end(), r.begin(), r.end());
    owner.push_back(i_owner);
    return *this;
  }
  template_names lib() const {
    return {chars.c_str(), offs.data(), static_cast<int>(offs.size()) - 1};
  }
  block_instances inst() {
    block_instances b;
    b.n = static_cast<int>(i_template.size());
    b.i_template = i_template.data();
    b.iprm1d = iprm.data();
    b.ip_iprm1d = ip_iprm.data();
    b.rprm1d = rprm.data();
    ip_rprm_end = ip_rprm;
    ip_rprm_end.push_back(static_cast<int>(rprm.size()));
    b.ip_rprm1d = ip_rprm_end.data();
    b.i_owner = owner.data();
    return b;
  }
};

// A store with n clock-delay queues, all reset.
struct queues {
  dp_class dp{dp_instance_counts{}};
  explicit queues(int n) {
    instance_set g({"clock_delay_2"});
    for (int k = 0; k < n; k++) g.add(0);
    block_instances gi = g.inst();
    dp.gbe_clock_delay_2(g.lib(), gi);
    for (int k = 0; k < n; k++) dp.clock_delay_reset(k);
  }
};

TEST(ClockDelayQueue, BlocksGetSlotsInInstanceOrder) {
  instance_set g({"sum_2", "clock_delay_2", "clock_delay_2x"});
  g.add(1).add(0).add(2).add(1).add(0).add(1);
  dp_class dp(dp_instance_counts{});
  block_instances gi = g.inst();
  dp.gbe_clock_delay_2(g.lib(), gi);
  EXPECT_EQ(g.iprm, (std::vector<int>{0, 99, 99, 1, 99, 2}));
  EXPECT_EQ(dp.gbe_clock_delay_2_data.n_block, 3);
  EXPECT_EQ(dp.gbe_clock_delay_2_data.n_event_max, 50);
}

// Rising and falling crossings go to the lowest free location; an input
// resting on the threshold records nothing, however long it rests.
TEST(ClockDelayQueue, RecordsRealCrossingsOnly) {
  queues q(1);
  const clock_delay_set& s = q.dp.gbe_clock_delay_2_data;
  double u_prev = 0;
  q.dp.clock_delay_record(0, 1.0, u_prev, 0.5, 1e-3, 0.0);  // rise
  EXPECT_EQ(u_prev, 1.0);
  EXPECT_EQ(s.flag_event[0][0], 1);
  EXPECT_EQ(s.t_event[0][0], 1e-3);
  EXPECT_EQ(s.i_next[0], 1);
  q.dp.clock_delay_record(0, 0.5, u_prev, 0.5, 1e-3, 1e-4);  // falls onto the threshold
  EXPECT_EQ(s.flag_event[0][1], 2);
  for (int step = 0; step < 200; step++)
    q.dp.clock_delay_record(0, 0.5, u_prev, 0.5, 1.0, 2e-4 + step * 1e-6);
  EXPECT_EQ(s.i_next[0], 2);
  EXPECT_EQ(s.i_last[0], 2);
  q.dp.clock_delay_record(0, 0.0, u_prev, 0.5, 1e-3, 3e-4);  // leaves it downward
  EXPECT_EQ(s.flag_event[0][2], 2);
  // After the due times have passed, the locations are free again; i_last stays.
  q.dp.clock_delay_record(0, 0.0, u_prev, 0.5, 1e-3, 1.0);
  for (int l = 0; l < 3; l++) EXPECT_EQ(s.flag_event[0][l], 0);
  EXPECT_EQ(s.i_next[0], 0);
  EXPECT_EQ(s.i_last[0], 3);
}

// An event due exactly at t stays; it is freed after t has passed it.
TEST(ClockDelayQueue, ExpiryIsStrict) {
  queues q(1);
  const clock_delay_set& s = q.dp.gbe_clock_delay_2_data;
  double u_prev = 0;
  q.dp.clock_delay_record(0, 1.0, u_prev, 0.5, 0.5, 0.5);  // due at 1.0
  q.dp.clock_delay_record(0, 1.0, u_prev, 0.5, 0.5, 1.0);
  EXPECT_EQ(s.flag_event[0][0], 1);
  q.dp.clock_delay_record(0, 1.0, u_prev, 0.5, 0.5, 1.0 + 1e-9);
  EXPECT_EQ(s.flag_event[0][0], 0);
}

TEST(ClockDelayQueue, FullQueueHalts) {
  for (int step : {1, 2}) {
    fatal_result r = run_fatal([step] {
      queues q(2);
      // 49 pending events on slot 1, alternating edges, all due much later;
      // the last one leaves the input where the next edge is of kind step.
      const double first = step == 1 ? 0.0 : 1.0;
      double u_prev = 1.0 - first;
      for (int k = 0; k < 49; k++)
        q.dp.clock_delay_record(1, k % 2 == 0 ? first : 1.0 - first, u_prev, 0.5, 100.0, k * 1e-3);
      EXPECT_EQ(q.dp.gbe_clock_delay_2_data.i_next[1], 49);
      q.dp.clock_delay_record(1, step == 1 ? 1.0 : -1.0, u_prev, 0.5, 100.0, 1.0);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "clock_delay_2: empty location not found (" + std::to_string(step) +
                            "). Halting...\n");
  }
}

// The earliest event below the end time decides; equal times go to the lower
// location; events at or after the end time are never chosen.
TEST(ClockDelayQueue, EarliestEventAndOutput) {
  queues q(1);
  clock_delay_set& s = q.dp.gbe_clock_delay_2_data;
  s.i_last[0] = 3;
  s.flag_event[0][0] = 1, s.t_event[0][0] = 2.0;
  s.flag_event[0][1] = 2, s.t_event[0][1] = 1.0;
  s.flag_event[0][2] = 1, s.t_event[0][2] = 1.0;
  s.flag_event[0][3] = 1, s.t_event[0][3] = 0.5;
  EXPECT_EQ(q.dp.clock_delay_earliest(0, 0.5), -1);
  EXPECT_EQ(q.dp.clock_delay_earliest(0, 10.0), 3);
  s.flag_event[0][3] = 0;
  EXPECT_EQ(q.dp.clock_delay_earliest(0, 10.0), 1);
  EXPECT_EQ(q.dp.clock_delay_earliest(0, 1.0), -1);
  double y = 7;
  q.dp.clock_delay_output(0, 0.9, 10.0, 5.0, 0.0, y);
  EXPECT_EQ(y, 7);
  q.dp.clock_delay_output(0, 1.0, 10.0, 5.0, 0.0, y);
  EXPECT_EQ(y, 0);  // location 1 (fall) before location 2 (rise)
  y = 7;
  q.dp.clock_delay_output(0, 5.0, 1.0, 5.0, 0.0, y);
  EXPECT_EQ(y, 7);
  s.flag_event[0][1] = 3;
  fatal_result r = run_fatal([&] { q.dp.clock_delay_output(0, 1.0, 10.0, 5.0, 0.0, y); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "clock_delay_2: flag2=3 is not expected.\n   Halting...\n");
}

std::vector<double> filter(const std::vector<double>& n, const std::vector<double>& d) {
  std::vector<double> r(12, 0.0);
  for (size_t i = 0; i < n.size(); i++) r[i] = n[i];
  for (size_t i = 0; i < d.size(); i++) r[6 + i] = d[i];
  return r;
}

TEST(FilterLoader, FiltersGetSlotsAndTheirBlocksMap) {
  instance_set xe({"gain_x", "filter_1"});
  xe.add(1, filter({1}, {1, 1})).add(0, {}).add(1, filter({0, 1}, {1, 1}));
  instance_set xb({"sum"});
  xb.add(0, {}, 0).add(0, {}, 1).add(0, {}, 2).add(0, {}, 2);
  dp_class dp(dp_instance_counts{0, 0, 0, 4, 0, 0, 0});
  ::testing::internal::CaptureStdout();
  dp.xce_filter_1(xe.lib(), xe.inst(), xb.inst());
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("partial_fractions_1: gain=1, a0=0\n"), std::string::npos);
  EXPECT_EQ(std::vector<int>(dp.xbeu_to_dp, dp.xbeu_to_dp + 4), (std::vector<int>{0, -1, 1, 1}));
  EXPECT_EQ(dp.filter_degree_n[0], 0);
  EXPECT_EQ(dp.filter_degree_d[0], 1);
  EXPECT_EQ(dp.filter_gain[0], 1);
  EXPECT_EQ(dp.filter_a0[0], 0);
  ASSERT_EQ(dp.filter_n_ppc[0], 1);
  EXPECT_NEAR(dp.filter_ppc_root[0][0].real(), -1, 1e-12);
  EXPECT_NEAR(dp.filter_ppc_coef[0][0].real(), 1, 1e-12);
  EXPECT_EQ(dp.filter_a0[1], 1);
  EXPECT_NEAR(dp.filter_ppc_coef[1][0].real(), -1, 1e-12);
}

TEST(FilterLoader, BadDegreesHalt) {
  struct degree_case {
    std::vector<double> n, d;
    std::string expect;
  };
  const std::vector<degree_case> cases = {
      {{}, {}, "dp_class::xce_filter_1: check degree_d. Halting...\n"},
      {{1}, {5}, "dp_class::xce_filter_1: check degree_d. Halting...\n"},
      {{}, {1, 1}, "dp_class::xce_filter_1: check degree_n. Halting...\n"},
      {{0, 0, 0, 1}, {0, 0, 1}, "dp_class::xce_filter_1: degree_d < degree_n. Halting...\n"},
  };
  for (const degree_case& c : cases) {
    fatal_result r = run_fatal([&] {
      instance_set xe({"filter_1"});
      xe.add(0, filter(c.n, c.d));
      instance_set xb({"sum"});
      dp_class dp(dp_instance_counts{});
      dp.xce_filter_1(xe.lib(), xe.inst(), xb.inst());
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.expect);
  }
  // An entry laid out with fewer than twelve real parameters is refused.
  fatal_result short_entry = run_fatal([] {
    instance_set xe({"filter_1"});
    xe.add(0, {1, 1, 1});
    instance_set xb({"sum"});
    dp_class dp(dp_instance_counts{});
    dp.xce_filter_1(xe.lib(), xe.inst(), xb.inst());
  });
  EXPECT_EQ(short_entry.exit_status, 1);
  EXPECT_EQ(short_entry.output,
            "dp_class::xce_filter_1: filter_1 needs 12 real parameters. Halting...\n");
  // D(s) = s is accepted: its pole lies at 0.
  fatal_result r = run_fatal([] {
    instance_set xe({"filter_1"});
    xe.add(0, filter({1}, {0, 1}));
    instance_set xb({"sum"});
    dp_class dp(dp_instance_counts{});
    dp.xce_filter_1(xe.lib(), xe.inst(), xb.inst());
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

}  // namespace

}  // namespace dp_queue_test_file
