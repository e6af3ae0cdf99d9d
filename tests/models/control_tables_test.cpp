// Table- and file-driven blocks and delayed clocks, on store contents filled
// by hand: rounding and clamping of table indices, the flat index of four
// dimensions, pwl_file on and between its points with its breaks, the
// segment search restarted by every one-time pass, the x-y characteristic,
// the missing-file messages, and the pending edges of both delayed clocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_checks.h"
#include "dp_class.h"
#include "gbe_models.h"

namespace control_tables_test_file {

namespace {

const double t_end = 1.0;

// One slot of a point-file set: x and y of the points.
struct point_slot {
  std::vector<double> x, y;
  int n[1];
  double* xs[1];
  double* ys[1];
  void into(point_file_set& s) {
    n[0] = static_cast<int>(x.size());
    xs[0] = x.data();
    ys[0] = y.data();
    s.n_file = 1;
    s.n_point = n;
    s.x = xs;
    s.y = ys;
  }
};

// One slot of a look-up table set with the given sizes and values.
struct table_slot {
  std::vector<double> value;
  int n1[1], n2[1], n3[1], n4[1];
  double* values[1];
  void into(lut_file_set& s, int a, int b, int c, int d) {
    n1[0] = a;
    n2[0] = b;
    n3[0] = c;
    n4[0] = d;
    values[0] = value.data();
    s.n_file = 1;
    s.n1 = n1;
    s.n2 = n2;
    s.n3 = n3;
    s.n4 = n4;
    s.value = values;
  }
};

// clock_delay_1 or _2: levels 0 and 1, 50 Hz, delay 90 degrees (5e-3 s).
void set_delay(block_call& b, bool queue) {
  const int o = queue ? 1 : 0;
  b.iparm[static_cast<size_t>(o)] = 1;      // k
  b.iparm[static_cast<size_t>(o + 1)] = 1;  // flag_frequency
  b.rparm[1] = 1.0;
  b.rparm[2] = 50.0;
  b.rparm[4] = 90.0;
  b.flags.t_end = t_end;
  b.one_time();
}

void edge(block_call& b, double time, double x) {
  b.vr[0] = x;
  b.save_history(time);
}

// The output of a delayed clock at time when its present output is y.
double clock_out(block_call& b, double time, double y) {
  b.vr[1] = y;
  b.matrix(block_call::trns, time);
  return y - b.f[0];
}

// A clock_delay_2 queue for one block.
struct queue_store {
  dp_class dp{dp_instance_counts{}};
  std::vector<double> t = std::vector<double>(DP_CLOCK_DELAY_EVENTS);
  std::vector<int> kind = std::vector<int>(DP_CLOCK_DELAY_EVENTS);
  int i_next[1] = {0}, i_last[1] = {0};
  double* ts[1];
  int* kinds[1];
  queue_store() {
    ts[0] = t.data();
    kinds[0] = kind.data();
    clock_delay_set& q = dp.gbe_clock_delay_2_data;
    q.n_block = 1;
    q.t_event = ts;
    q.flag_event = kinds;
    q.i_next = i_next;
    q.i_last = i_last;
  }
};

}  // namespace

TEST(ControlTables, IndicesAreRoundedAndClamped) {
  dp_class dp{dp_instance_counts{}};
  table_slot rows;
  rows.value = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  rows.into(dp.gbe_lut_file_1_to_3_data, 3, 3, 1, 1);
  block_call b(g_lut_file_1_to_3);
  b.dp = &dp;
  b.one_time();
  const struct {
    double x;
    int row;
  } cases[] = {{2.5, 3}, {-0.5, 1}, {1.49, 1}, {9.0, 3}, {2.0, 2}};
  for (const auto& c : cases) {
    b.vr[0] = c.x;
    b.vr[1] = b.vr[2] = b.vr[3] = 0.0;
    b.matrix(block_call::trns);
    for (int j = 0; j < 3; j++) {
      EXPECT_DOUBLE_EQ(-b.f[static_cast<size_t>(j)], 3.0 * (c.row - 1) + j + 1) << c.x;
      EXPECT_DOUBLE_EQ(b.dfdvr(j, j + 1), 1.0);
    }
  }
  b.init_guess();
  EXPECT_DOUBLE_EQ(b.vr[2], 0.0);

  // Four dimensions 2 x 3 x 2 x 2, last index fastest; entry k holds k.
  table_slot four;
  for (int k = 0; k < 24; k++) four.value.push_back(k);
  four.into(dp.gbe_lut_file_4_to_1_data, 2, 3, 2, 2);
  block_call q(g_lut_file_4_to_1);
  q.dp = &dp;
  q.one_time();
  q.vr[0] = 2.0;
  q.vr[1] = 3.0;
  q.vr[2] = 1.0;
  q.vr[3] = 2.0;
  EXPECT_DOUBLE_EQ(level_at(q, 0.0, 4), ((1 * 3 + 2) * 2 + 0) * 2 + 1);
  EXPECT_DOUBLE_EQ(q.dfdvr(0, 4), 1.0);
  // Two dimensions, clamped at both ends.
  table_slot two;
  two.value = {1, 2, 3, 4, 5, 6};
  two.into(dp.gbe_lut_file_2_to_1_data, 2, 3, 1, 1);
  block_call t(g_lut_file_2_to_1);
  t.dp = &dp;
  t.one_time();
  t.vr[0] = 7.0;
  t.vr[1] = -3.0;
  EXPECT_DOUBLE_EQ(level_at(t, 0.0, 2), 4.0);
}

TEST(ControlTables, PwlFileOnAndBetweenItsPoints) {
  dp_class dp{dp_instance_counts{}};
  point_slot p;
  p.x = {1e-3, 2e-3, 4e-3, 5e-3};
  p.y = {0.0, 1.0, 3.0, -1.0};
  p.into(dp.gbe_pwl_file_data);
  block_call b(g_pwl_file);
  b.dp = &dp;
  b.flags.t_end = t_end;
  b.one_time();
  const struct {
    double time, value, next;
  } points[] = {{0.0, 0.0, 1e-3},  {1.5e-3, 0.5, 2e-3}, {2e-3, 1.0, 2e-3},
                {3e-3, 2.0, 4e-3}, {5e-3, -1.0, t_end}, {7e-3, -1.0, t_end}};
  for (const auto& q : points) {
    EXPECT_NEAR(level_at(b, q.time, 0), q.value, 1e-12) << q.time;
    EXPECT_DOUBLE_EQ(b.nexttime(q.time, 0.0), q.next) << q.time;
  }
  // An accepted point commits its segment; a new section restarts the search.
  level_at(b, 4.5e-3, 0);
  b.save_history(4.5e-3);
  EXPECT_EQ(b.iparm[1], 2);
  b.one_time();
  EXPECT_EQ(b.iparm[1], 0);
  EXPECT_NEAR(level_at(b, 1.5e-3, 0), 0.5, 1e-12);
  // dc and start-up hold the output at 0.
  b.vr[0] = 2.0;
  b.matrix(block_call::dc);
  EXPECT_DOUBLE_EQ(b.f[0], 2.0);

  // src_table_1 interpolates alike and asks for no breaks.
  point_slot s;
  s.x = {0.0, 1e-3};
  s.y = {0.0, 4.0};
  s.into(dp.gbe_src_table_1_data);
  block_call c(g_src_table_1);
  c.dp = &dp;
  c.one_time();
  EXPECT_NEAR(level_at(c, 2.5e-4, 0), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(c.nexttime(2.5e-4, 7.0), 7.0);
}

TEST(ControlTables, PwlFileXyCharacteristic) {
  dp_class dp{dp_instance_counts{}};
  point_slot p;
  p.x = {0.0, 1.0, 1.0 + 1e-13};
  p.y = {2.0, 4.0, 5.0};
  p.into(dp.gbe_pwl_file_xy_1_data);
  block_call b(g_pwl_file_xy_1);
  b.dp = &dp;
  b.one_time();
  const double x[] = {-1.0, 0.5, 1.0, 3.0}, y[] = {2.0, 3.0, 4.0, 5.0};
  for (int k = 0; k < 4; k++) {
    b.vr[0] = x[k];
    EXPECT_DOUBLE_EQ(level_at(b, 0.0, 1), y[k]) << x[k];
  }
  expect_halt(
      [&b] {
        b.vr[0] = 1.0 + 5e-14;
        b.matrix(block_call::trns);
      },
      "pwl10_xy.gbe: x1 and x2 are too close!\n   Halting..\n");
}

TEST(ControlTables, MissingFileHalts) {
  const struct {
    gbe_model* model;
    const char* name;
  } cases[] = {{g_lut_file_1_to_3, "lut_file_1_to_3"},
               {g_lut_file_2_to_1, "lut_file_2_to_1"},
               {g_lut_file_3_to_1, "lut_file_3_to_1"},
               {g_lut_file_4_to_1, "lut_file_4_to_1"},
               {g_pwl_file, "pwl_file"},
               {g_src_table_1, "src_table_1"},
               {g_pwl_file_xy_1, "pwl_file_xy_1"}};
  for (const auto& c : cases) {
    gbe_model* model = c.model;
    expect_halt(
        [model] {
          dp_class dp{dp_instance_counts{}};
          block_call b(model);
          b.dp = &dp;
          b.iparm[0] = -1;
          b.one_time();
        },
        std::string(c.name) + ".gbe: i_file=-1?\n  Halting...\n");
  }
}

TEST(ControlTables, DelayedClocksAndTheirPendingEdges) {
  block_call one(g_clock_delay_1);
  set_delay(one, false);
  EXPECT_NEAR(one.rparm[6], 5e-3, 1e-15);
  queue_store store;
  block_call two(g_clock_delay_2);
  two.dp = &store.dp;
  two.iparm[0] = 0;
  set_delay(two, true);
  // Rises at 1e-3 and 3e-3, a fall at 2e-3: all before the first is due.
  for (block_call* b : {&one, &two}) {
    edge(*b, 0.0, 0.0);
    edge(*b, 1e-3, 1.0);
    edge(*b, 2e-3, 0.0);
    edge(*b, 3e-3, 1.0);
  }
  const double m = 0.02 * 0.001 / 360.0;
  // clock_delay_1 keeps only the later rise (8e-3) and the fall (7e-3).
  EXPECT_NEAR(one.nexttime(3e-3), 7e-3 - m, 1e-15);
  EXPECT_DOUBLE_EQ(clock_out(one, 6.5e-3, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(clock_out(one, 7.5e-3, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(clock_out(one, 8e-3, 0.0), 1.0);
  // A step that reached the rise and was rejected: the retry still sees it.
  EXPECT_DOUBLE_EQ(clock_out(one, 7.9e-3, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(clock_out(one, 8e-3, 0.0), 1.0);
  // Accepted there, the edge is spent and the output holds.
  edge(one, 8e-3, 1.0);
  EXPECT_DOUBLE_EQ(one.rparm[8], t_end);
  EXPECT_DOUBLE_EQ(one.rparm[9], t_end);
  EXPECT_DOUBLE_EQ(clock_out(one, 9e-3, 1.0), 1.0);
  // clock_delay_2 fires all three in time order.
  EXPECT_NEAR(two.nexttime(3e-3), 6e-3 - m, 1e-15);
  EXPECT_NEAR(two.nexttime(6e-3 - m), 6e-3 + m, 1e-15);
  const struct {
    double time, out;
  } points[] = {{6e-3, 1.0}, {6.5e-3, 1.0}, {7e-3, 0.0}, {7.5e-3, 0.0}, {8e-3, 1.0}, {9e-3, 1.0}};
  double y = 0.0;
  for (const auto& p : points) {
    y = clock_out(two, p.time, y);
    EXPECT_DOUBLE_EQ(y, p.out) << p.time;
    two.vr[0] = 1.0;
    two.vr[1] = y;
    two.save_history(p.time);
  }
  EXPECT_DOUBLE_EQ(two.nexttime(9e-3, 0.0), t_end);

  // An accepted point exactly on an edge keeps it queued: the break goes to
  // the next edge, and a step past both takes the later one.
  queue_store s2;
  block_call q(g_clock_delay_2);
  q.dp = &s2.dp;
  set_delay(q, true);
  edge(q, 0.0, 0.0);
  edge(q, 1e-3, 1.0);
  edge(q, 2e-3, 0.0);
  q.vr[0] = 0.0;
  q.save_history(6e-3);
  EXPECT_NEAR(q.nexttime(6e-3), 7e-3 - m, 1e-15);
  EXPECT_DOUBLE_EQ(clock_out(q, 7.5e-3, 1.0), 0.0);

  // No delay: the output follows the input.
  block_call zero(g_clock_delay_1);
  zero.iparm[1] = 1;
  zero.rparm[1] = 1.0;
  zero.rparm[2] = 50.0;
  zero.one_time();
  EXPECT_EQ(zero.iparm[3], 1);
  zero.vr[0] = 0.7;
  EXPECT_DOUBLE_EQ(level_at(zero, 1e-3, 1), 0.7);
}

TEST(ControlTables, DelayedClockMessages) {
  expect_halt(
      [] {
        block_call b(g_clock_delay_1);
        b.iparm[1] = 1;
        b.iparm[2] = 1;
        b.one_time();
      },
      "clock_delay_1.gbe: check flag_frequency and flag_period\n  Both cannot be non-zero.\n"
      "  Halting...\n");
  expect_halt(
      [] {
        block_call b(g_clock_delay_2);
        b.iparm[2] = 1;
        b.rparm[0] = 2.0;
        b.rparm[2] = 50.0;
        b.one_time();
      },
      "clock_delay_2.gbe: g_high and g_low are not defined correctly.\n  g_high=0 g_low=2\n"
      "  Halting...\n");
  // A queue that overflows.
  expect_halt(
      [] {
        queue_store store;
        block_call b(g_clock_delay_2);
        b.dp = &store.dp;
        set_delay(b, true);
        for (int k = 0; k <= DP_CLOCK_DELAY_EVENTS; k++) {
          edge(b, 1e-5 * (2 * k), 0.0);
          edge(b, 1e-5 * (2 * k + 1), 1.0);
        }
      },
      "clock_delay_2: empty location not found (2). Halting...\n");
}

}  // namespace control_tables_test_file
