// The file-driven explicit blocks over x tables of the block data store set
// up by hand: the time lists with their committed segment (reset in every
// one-time pass), breaks only from pwl_file, the look-up rows, and the
// messages for a missing file and a time outside the search.
#include <gtest/gtest.h>

#include <string>

#include "control_harness.h"
#include "dp_class.h"
#include "fatal.h"

namespace xblock_tables_test_file {

namespace {

// One x time list (0, 0), (1, 10), (2, 0), (3, 30) in slot 0 of both sets,
// and a look-up table of two rows.
struct x_store {
  dp_class dp{dp_instance_counts{}};
  double t[4] = {0, 1, 2, 3}, v[4] = {0, 10, 0, 30};
  double* xs[1] = {t};
  double* ys[1] = {v};
  int n_point[1] = {4};
  double lut[6] = {1, 2, 3, 4, 5, 6};
  double* lut_values[1] = {lut};
  int n1[1] = {2};
  x_store() {
    for (point_file_set* s : {&dp.xbe_pwl_file_data, &dp.xbe_src_table_1_data}) {
      s->n_file = 1;
      s->n_point = n_point;
      s->x = xs;
      s->y = ys;
    }
    dp.xbe_lut_file_1_to_3_data.n_file = 1;
    dp.xbe_lut_file_1_to_3_data.n1 = n1;
    dp.xbe_lut_file_1_to_3_data.value = lut_values;
  }
  x_store(const x_store&) = delete;
  x_store& operator=(const x_store&) = delete;
  ~x_store() {
    // The arrays belong to the test, not to the store.
    for (point_file_set* s : {&dp.xbe_pwl_file_data, &dp.xbe_src_table_1_data}) *s = {};
    dp.xbe_lut_file_1_to_3_data = {};
  }
};

void call_with(xblock_call& x, dp_class* dp) {
  x.dp = dp;
  x.call();
}

}  // namespace

TEST(XTables, TimeListsInterpolateAndCommitTheirSegment) {
  for (bool pwl : {true, false}) {
    x_store s;
    xblock_call x(pwl ? x_pwl_file : x_src_table_1);
    x.dp = &s.dp;
    x.flags.t_end = 9.0;
    x.one_time();
    x.init_guess();
    EXPECT_EQ(x.vr[0], 0.0);
    x.evaluate(2.5);
    EXPECT_DOUBLE_EQ(x.vr[0], 15.0);
    EXPECT_EQ(x.iparm[2], 2);
    x.save_history(2.5, 1);
    EXPECT_EQ(x.iparm[1], 2);
    x.vr[0] = 0.0;
    x.alg(0.5);  // before the committed segment: the search starts there
    EXPECT_TRUE(x.fh[0] != -5.0) << "searched from the committed segment";
    // The one-time pass of a new section resets the segment.
    x.one_time();
    EXPECT_EQ(x.iparm[1], 0);
    EXPECT_EQ(x.iparm[2], 0);
    x.alg(0.5);
    EXPECT_DOUBLE_EQ(x.fh[0], -5.0);
    // Only pwl_file asks for breaks.
    x.iparm[1] = 0;
    EXPECT_DOUBLE_EQ(x.nexttime(1.5, 1, 9.0), pwl ? 2.0 : 9.0);
  }
}

TEST(XTables, LookUpRowsByNearestIndex) {
  x_store s;
  xblock_call x(x_lut_file_1_to_3);
  x.dp = &s.dp;
  x.one_time();
  x.vr[0] = 1.6;
  x.evaluate();
  EXPECT_EQ(x.vr[1], 4.0);
  EXPECT_EQ(x.vr[3], 6.0);
  x.vr[0] = -3.0;  // clamped to the first row
  x.vr[1] = x.vr[2] = x.vr[3] = 0.0;
  x.alg();
  EXPECT_EQ(x.fh[0], -1.0);
  EXPECT_EQ(x.fh[2], -3.0);
  EXPECT_EQ(x.dfdvr(2, 3), 1.0);
  x.init_guess();
  EXPECT_EQ(x.vr[2], 0.0);
}

TEST(XTables, MissingFilesAndEndlessSearchesHalt) {
  for (const char* name : {"pwl_file", "src_table_1", "lut_file_1_to_3"}) {
    const std::string n = name;
    const fatal_result r = run_fatal([&n] {
      xblock_call x(n == "pwl_file" ? x_pwl_file
                                    : (n == "src_table_1" ? x_src_table_1 : x_lut_file_1_to_3));
      x.iparm[0] = -1;
      call_with(x, nullptr);  // no flags: nothing happens
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, n + ".xbe: i_file=-1?\n  Halting...\n");
  }
  const fatal_result loop = run_fatal([] {
    x_store s;
    xblock_call x(x_pwl_file);
    x.dp = &s.dp;
    x.one_time();
    x.iparm[1] = 4;  // a committed start past the last point
    x.evaluate(1.5);
  });
  EXPECT_EQ(loop.exit_status, 1);
  EXPECT_EQ(loop.output, "pwl_file.xbe: time loop did not end.\n  Halting...\n");
}

}  // namespace xblock_tables_test_file
