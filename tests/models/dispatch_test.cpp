// The two dispatchers: a case reaches the model of its row, the ground
// dummies do nothing, and a case outside the table halts the run naming
// it; the electrical lookups agree with their dispatchers.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace dispatch_test_file {

namespace {

using namespace model_test;

struct call_site {
  std::unique_ptr<flags_class> flags = clear_flags();
  double d[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int i[4] = {1, 2, 3, 4};
  char* s[1] = {nullptr};
  cplx c[4] = {1.0, 2.0, 3.0, 4.0};
  math_cnst_class cnst;

  void dc(int i_element) {
    get_ebe(i_element, 0, i, s, d, d, d, d, d, d, d, d, d, d, d, d, d, d, i, d, nullptr,
            flags.get(), nullptr, &cnst);
  }
  void ac(int i_element) {
    get_ebe_ac(i_element, 0, i, s, 1.0, d, c, c, c, c, c, c, nullptr, nullptr, flags.get(), nullptr,
               &cnst);
  }
};

TEST(Dispatch, GroundDummiesDoNothingForAnyFlags) {
  call_site cs;
  cs.flags->write_all_true();
  cs.flags->map_global_ebe[3] = 46;
  cs.flags->map_global_sse[5] = 11;
  cs.dc(3);
  cs.ac(5);
  for (int k = 0; k < 8; k++) EXPECT_EQ(cs.d[k], k + 1.0);
  for (int k = 0; k < 4; k++) EXPECT_EQ(cs.c[k], cplx(k + 1.0));
  EXPECT_EQ(ebe_case_model(46), &e_ground_dummy_1);
  EXPECT_EQ(ebe_ac_case_model(11), &e_ac_ground_dummy_1);
}

TEST(Dispatch, CasesOutsideTheTableHalt) {
  struct row {
    bool ac;
    int i_global;
    std::string report;
  };
  const std::vector<row> rows = {
      {false, -1, "get_ebe: no model for i_global = -1. Halting...\n"},
      {false, 120, "get_ebe: no model for i_global = 120. Halting...\n"},
      {true, -1, "get_ebe_ac: no model for i_global = -1. Halting...\n"},
      {true, 38, "get_ebe_ac: no model for i_global = 38. Halting...\n"},
  };
  for (const row& r : rows) {
    call_site cs;
    cs.flags->map_global_ebe[2] = cs.flags->map_global_sse[2] = r.i_global;
    fatal_result res = run_fatal([&] { r.ac ? cs.ac(2) : cs.dc(2); });
    EXPECT_EQ(res.exit_status, 1) << r.report;
    EXPECT_EQ(res.output, r.report);
  }
  call_site cs;
  fatal_result res = run_fatal([&] { cs.dc(flags_class::n_map); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "get_ebe: i_element is out of range. i_element=500\n   Halting...\n");
}

// The lookup a caller keeps in place of the dispatcher names, for every
// case, the model get_ebe calls, and none where get_ebe would halt, so that
// such a caller falls back to get_ebe and its report.
TEST(Dispatch, LookupNamesTheModelOfEveryCaseAndNoneOutsideTheTable) {
  call_site cs;
  for (int k = 0; k < n_ebe_cases; k++) {
    cs.flags->map_global_ebe[7] = k;
    EXPECT_EQ(get_ebe_model(7, cs.flags.get()), ebe_case_model(k)) << k;
    EXPECT_NE(get_ebe_model(7, cs.flags.get()), nullptr) << k;
  }
  EXPECT_EQ(get_ebe_model(7, cs.flags.get()), &e_xor_2);
  for (int k : {-1, n_ebe_cases}) {
    cs.flags->map_global_ebe[7] = k;
    EXPECT_EQ(get_ebe_model(7, cs.flags.get()), nullptr) << k;
  }
  EXPECT_EQ(get_ebe_model(-1, cs.flags.get()), nullptr);
  EXPECT_EQ(get_ebe_model(flags_class::n_map, cs.flags.get()), nullptr);
}

// The same for the AC lookup, which reads the AC map.
TEST(Dispatch, AcLookupNamesTheModelOfEveryCaseAndNoneOutsideTheTable) {
  call_site cs;
  for (int k = 0; k < n_ebe_ac_cases; k++) {
    cs.flags->map_global_sse[7] = k;
    cs.flags->map_global_ebe[7] = -1;  // the DC map is not the one read
    EXPECT_EQ(get_ebe_ac_model(7, cs.flags.get()), ebe_ac_case_model(k)) << k;
    EXPECT_NE(get_ebe_ac_model(7, cs.flags.get()), nullptr) << k;
  }
  cs.flags->map_global_sse[7] = 21;
  EXPECT_EQ(get_ebe_ac_model(7, cs.flags.get()), &e_ac_r);
  for (int k : {-1, n_ebe_ac_cases}) {
    cs.flags->map_global_sse[7] = k;
    cs.flags->map_global_ebe[7] = 0;
    EXPECT_EQ(get_ebe_ac_model(7, cs.flags.get()), nullptr) << k;
  }
  EXPECT_EQ(get_ebe_ac_model(-1, cs.flags.get()), nullptr);
  EXPECT_EQ(get_ebe_ac_model(flags_class::n_map, cs.flags.get()), nullptr);
}

}  // namespace

}  // namespace dispatch_test_file
