// Run-wide records, truefalse logic, comparisons, the capacity check and the
// kind-code names.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "constants_class.h"
#include "fatal.h"
#include "flags_class.h"
#include "logic.h"
#include "math_cnst_class.h"

namespace records_test_file {

namespace {

// Builds a truefalse that is neither F nor T, to show how the logic treats a stray stored value.
truefalse stored(int v) {
  return static_cast<truefalse>(v);
}

TEST(Logic, ConversionsAcceptOnlyZeroAndOne) {
  EXPECT_EQ(tf_to_int(F), 0);
  EXPECT_EQ(tf_to_int(T), 1);
  EXPECT_EQ(int_to_tf(1), T);
  EXPECT_EQ(bool_to_tf(false), F);

  // The halting call goes through run_fatal, which hands back the exit status and the text
  // written, so the test itself can go on.
  fatal_result r = run_fatal([] { tf_to_int(stored(2)); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "tf_to_int: wrong argument? Halting...\n   tf=2\n");

  r = run_fatal([] { int_to_tf(-1); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "int_to_tf: wrong argument? Halting...\n");
}

TEST(Logic, OnlyStoredOneCountsAsTrue) {
  // A stored 2 behaves as false in each operator here: its negation is T, or with F gives F, and
  // with T gives F.
  EXPECT_EQ(not_1(stored(2)), T);
  EXPECT_EQ(or_2(stored(2), F), F);
  EXPECT_EQ(and_2(T, stored(2)), F);
  EXPECT_EQ(or_4(F, F, F, T), T);
  EXPECT_EQ(and_3(T, T, T), T);
  EXPECT_EQ(not_2(2), 1);
  struct {
    // The last row pins a stray value: 1 and 2 give 0, although 1 and 0 give 1, so 2 is not
    // treated as 0 here.
    int a, b, x;
  } xs[] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {0, 0, 0}, {1, 2, 0}};
  for (auto& c : xs) EXPECT_EQ(xor_2a(c.a, c.b), c.x) << c.a << "," << c.b;
}

TEST(Compare, DoublesAndNaN) {
  // The tolerance is inclusive: 2.0 and 2.5 differ by exactly 0.5, which passes at 0.5 and fails
  // at 0.25.
  EXPECT_EQ(compare_double_eq_1(2.0, 2.5, 0.5), 1);
  EXPECT_EQ(compare_double_eq_1(2.0, 2.5, 0.25), 0);
  // A NaN operand gives 0 for both "greater" and "less or equal", so one cannot be had by negating
  // the other.
  EXPECT_EQ(compare_double_gt(NAN, 1.0), 0);
  EXPECT_EQ(compare_double_le(1.0, NAN), 0);
  EXPECT_EQ(compare_int_ge(3, 3), 1);
  EXPECT_EQ(compare_int_1(4, 4), 1);
}

TEST(Compare, CapacityCheckHaltsPastTheLimit) {
  // A count equal to the limit passes and prints nothing. The limit is the first argument and the
  // count the second, which is why 500, 501 halts below.
  compare_int_1(500, 500, "never printed");
  fatal_result r = run_fatal([] { compare_int_1(500, 501, "xbes_class: n_ttlbev is too large!"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "compare_int_1: n > m. n = 501 m = 500\n"
            "   message from the calling routine:\n"
            "   xbes_class: n_ttlbev is too large!\n"
            "   Halting...\n");
}

TEST(Records, ConstantsAndMathConstants) {
  constants_class c;
  EXPECT_EQ(c.program_mode, 3);
  math_cnst_class m;
  EXPECT_DOUBLE_EQ(m.two_pi, 2.0 * m.pi);
  EXPECT_DOUBLE_EQ(m.rad_to_deg * m.deg_to_rad, 1.0);
  EXPECT_EQ(m.c_one, std::complex<double>(1.0, 0.0));
  EXPECT_DOUBLE_EQ(m.q_electron, 1.6021918e-19);
}

TEST(Flags, InitKeepsXMatrix) {
  flags_class fl;
  fl.init_flags();
  EXPECT_EQ(fl.n_flags, 32);
  EXPECT_EQ(fl.t_start, 0.0);
  EXPECT_EQ(fl.t_end, 1.0);
  EXPECT_EQ(fl.reset, F);
  // The three fields are set to nonzero before the second init_flags, so that a field left alone
  // can be told from one that was cleared.
  fl.x_matrix = 1;
  fl.evaluate = 1;
  fl.dc = T;
  fl.init_flags();
  EXPECT_EQ(fl.x_matrix, 1);
  EXPECT_EQ(fl.evaluate, 0);
  EXPECT_EQ(fl.dc, F);
}

TEST(Flags, SaveAndRetrieveMoveAllThirtyTwo) {
  flags_class fl;
  fl.init_flags();
  fl.ssw_init = T;
  fl.reset = T;
  fl.rparms = T;
  fl.matrix_alg = 1;
  fl.save_flags();
  // The slot numbers are part of what is tested: each flag has a fixed place in saved_flags.
  EXPECT_EQ(fl.saved_flags[30], 1);  // ssw_init
  EXPECT_EQ(fl.saved_flags[31], 1);  // reset
  EXPECT_EQ(fl.saved_flags[24], 1);  // rparms
  EXPECT_EQ(fl.saved_flags[29], 1);  // matrix_alg
  // Clearing the live flags first means the values checked below can only come from saved_flags,
  // which init_flags must therefore leave alone. dc is raised after the save and has to come back
  // as F.
  fl.init_flags();
  fl.dc = T;
  fl.retrieve_flags();
  EXPECT_EQ(fl.ssw_init, T);
  EXPECT_EQ(fl.reset, T);
  EXPECT_EQ(fl.rparms, T);
  EXPECT_EQ(fl.matrix_alg, 1);
  EXPECT_EQ(fl.dc, F);
}

TEST(Flags, WriteAllTrueOrderAndFields) {
  // Nothing halts here: run_fatal serves to capture the output, hence the exit status 0.
  fatal_result r = run_fatal([] {
    flags_class fl;
    fl.init_flags();
    fl.limit_newton = T;
    fl.nexttime = T;
    fl.one_time_parms = T;
    fl.evaluate = 1;
    fl.write_all_true();
  });
  EXPECT_EQ(r.exit_status, 0);
  // The lines follow the writer's own order, not the order of setting: limit_newton was set first
  // but comes second.
  EXPECT_EQ(r.output,
            "  nexttime       = int_T\n"
            "  limit_newton   = int_T\n"
            "  one_time_parms = int_T\n"
            "  evaluate        = int_T\n");
}

TEST(KindCodes, NamesAndUnassignedCodes) {
  // The longest name checked here, IGL_PWR_ELEC_AC, has 15 characters and fills the buffer
  // together with its terminator.
  char out[16];
  int_to_global_string(0, out);
  EXPECT_STREQ(out, "IGL_CLEAR");
  int_to_global_string(86, out);
  EXPECT_STREQ(out, "IGL_GME");
  int_to_global_string(35, out);
  EXPECT_STREQ(out, "IGL_PWR_ELEC_AC");
  // 19 and 39 lie between valid codes, so a range check alone would not catch them; 87 and -1 lie
  // just outside 0 to 86.
  for (int code : {19, 39, 87, -1}) {
    fatal_result r = run_fatal([code] {
      char o[16];
      int_to_global_string(code, o);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "int_to_global_string: i1=" + std::to_string(code) +
                            " is not a valid option. Halting...\n");
  }
}

}  // namespace

}  // namespace records_test_file
