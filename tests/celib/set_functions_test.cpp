// Set functions of the ece, gce and xce entries: the case tables, the
// dispatchers and the four set functions with a body.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "fatal.h"
#include "flags_class.h"
#include "set_functions.h"

namespace set_functions_test_file {

namespace {

// Real parameters filled with a marker, so that any write shows.
std::vector<double> marked(int n) {
  // Tests compare leftover elements with -77.0 exactly, which works because the value is stored
  // and never computed. n must cover the highest index a set function touches: 5 for the spdt
  // functions, 36 for coolmos_L3_acpe, whose last result is r[35].
  return std::vector<double>(n, -77.0);
}

// Valid cases run from 0 to one below the count. For the ece table that makes 169 the last
// function and 170 the first null, so both sides of the upper limit are checked, as well as
// negative numbers.
TEST(SetFunctionTables, FirstMiddleLastAndOutOfRange) {
  EXPECT_EQ(acpe_case_function(0), &ammeter_acpe);
  EXPECT_EQ(acpe_case_function(103), &spdt_boost_acpe);
  EXPECT_EQ(acpe_case_function(137), &xfmr_basic_1_acpe);
  EXPECT_EQ(acpe_case_function(169), &z_acpe);
  EXPECT_EQ(acpg_case_function(0), &ab_to_dq_acpg);
  EXPECT_EQ(acpg_case_function(113), &inv_clock_6_1_acpg);
  EXPECT_EQ(acpg_case_function(227), &zalphabeta_to_abc_acpg);
  EXPECT_EQ(acpx_case_function(0), &ab_to_dq_acpx);
  EXPECT_EQ(acpx_case_function(65), &int_nearest_acpx);
  EXPECT_EQ(acpx_case_function(131), &xor_2_acpx);
  for (int bad : {-1, -500}) {
    EXPECT_EQ(acpe_case_function(bad), nullptr);
    EXPECT_EQ(acpg_case_function(bad), nullptr);
    EXPECT_EQ(acpx_case_function(bad), nullptr);
  }
  EXPECT_EQ(acpe_case_function(170), nullptr);
  EXPECT_EQ(acpg_case_function(228), nullptr);
  EXPECT_EQ(acpx_case_function(132), nullptr);
}

// Every entry keeps a set function of its own.
TEST(SetFunctionTables, EveryCaseHasItsOwnFunction) {
  // A set keeps one copy of equal pointers, so two cases sharing a function would make the size
  // fall below the number of cases.
  std::set<acpe_function*> e;
  std::set<acpg_function*> g;
  std::set<acpx_function*> x;
  for (int k = 0; k < n_acpe_cases; ++k) e.insert(acpe_case_function(k));
  for (int k = 0; k < n_acpg_cases; ++k) g.insert(acpg_case_function(k));
  for (int k = 0; k < n_acpx_cases; ++k) x.insert(acpx_case_function(k));
  EXPECT_EQ(e.size(), 170u);
  EXPECT_EQ(g.size(), 228u);
  EXPECT_EQ(x.size(), 132u);
  // A null pointer counts as one distinct element, so the sizes alone would not reveal a single
  // empty case.
  EXPECT_EQ(e.count(nullptr) + g.count(nullptr) + x.count(nullptr), 0u);
}

// The map turns an entry's index in the library file into a case number, and the dispatcher calls
// that case. The two entries get different cases whose results differ in one sign, which shows
// which function ran.
TEST(Dispatchers, MapSelectsTheCase) {
  flags_class flags;
  double bias[2] = {12.0, 2.0};
  double vr[1] = {0.0};
  int iparm[1] = {0};

  // Entry 4 of the library file is spdt_boost (case 103), entry 5 spdt_buck.
  flags.map_global_ece[4] = 103;
  flags.map_global_ece[5] = 104;
  // With r[1] = 0 and r[2] = 1 the interval is 1, so the results equal the bias values apart from
  // their sign.
  std::vector<double> r = marked(5);
  r[1] = 0.0;
  r[2] = 1.0;
  get_acpe(4, iparm, nullptr, r.data(), bias, vr, &flags, 0.0);
  EXPECT_DOUBLE_EQ(r[3], 12.0);
  EXPECT_DOUBLE_EQ(r[4], 2.0);
  // The same r is used again. r[3] is 12 for both cases, so only r[4], going from 2 to -2, proves
  // that spdt_buck replaced spdt_boost.
  get_acpe(5, iparm, nullptr, r.data(), bias, vr, &flags, 0.0);
  EXPECT_DOUBLE_EQ(r[3], 12.0);
  EXPECT_DOUBLE_EQ(r[4], -2.0);

  // Out of the case range: nothing is called, even with a delt that would
  // halt spdt_boost. The last case of each library has nothing to set.
  std::vector<double> halting = {0.0, 1.0, 1.0, -77.0, -77.0};
  // Two numbers lie just outside the ece cases and two are the last and first case. Each round
  // starts from a fresh copy, so a write in one round cannot hide in the next.
  for (int value : {-1, 170, 169, 0}) {
    flags.map_global_ece[7] = value;
    std::vector<double> r2 = halting;
    get_acpe(7, iparm, nullptr, r2.data(), bias, vr, &flags, 0.0);
    EXPECT_EQ(r2, halting) << value;
  }
  for (int value : {-1, 228, 227, 0}) {
    // Index 499 is the highest the test uses in a map, next to the 500 that halts get_acpe below;
    // the xce loop uses the lowest index, 0.
    flags.map_global_gce[499] = value;
    std::vector<double> r2 = halting;
    get_acpg(499, iparm, nullptr, r2.data(), vr, &flags, 0.0);
    EXPECT_EQ(r2, halting) << value;
  }
  for (int value : {-1, 132, 131, 0}) {
    flags.map_global_xce[0] = value;
    std::vector<double> r2 = halting;
    get_acpx(0, iparm, nullptr, r2.data(), vr, &flags, 0.0);
    EXPECT_EQ(r2, halting) << value;
  }
}

// Every pointer but flags is null, so the index has to be checked before any parameter array is
// read. The output is compared whole, which fixes the index shown in the message too.
TEST(Dispatchers, EntryIndexOutsideTheMapHalts) {
  fatal_result r = run_fatal([] {
    flags_class flags;
    get_acpe(500, nullptr, nullptr, nullptr, nullptr, nullptr, &flags, 0.0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "get_acpe: i_element is out of range. i_element=500\n   Halting...\n");
  r = run_fatal([] {
    flags_class flags;
    get_acpx(-1, nullptr, nullptr, nullptr, nullptr, &flags, 0.0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "get_acpx: i_element is out of range. i_element=-1\n   Halting...\n");
}

// The interval is r[2] - r[1] = 4e-6 - 1e-6 = 3e-6, so 3.0 becomes 1e6 and -1.5 becomes -0.5e6.
// spdt_buck gives the second value the opposite sign.
TEST(Spdt, DividesBiasByTheInterval) {
  flags_class flags;  // acts whatever the flags
  double bias[2] = {3.0, -1.5};
  std::vector<double> r = {0.0, 1e-6, 4e-6, 0.0, 0.0};
  spdt_boost_acpe(nullptr, nullptr, r.data(), bias, nullptr, &flags, 0.0);
  EXPECT_DOUBLE_EQ(r[3], 1e6);
  EXPECT_DOUBLE_EQ(r[4], -0.5e6);
  spdt_buck_acpe(nullptr, nullptr, r.data(), bias, nullptr, &flags, 0.0);
  EXPECT_DOUBLE_EQ(r[3], 1e6);
  EXPECT_DOUBLE_EQ(r[4], 0.5e6);

  // A caller without an operating point (a parameter-tree node) may pass no
  // bias values: they count as 0, never as undefined memory.
  spdt_boost_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
  EXPECT_EQ(r[3], 0.0);
  EXPECT_EQ(r[4], 0.0);
}

// The interval r2 - r1 is zero, negative, positive but tiny, or not a number. The last case
// matters because comparisons with NAN are false, so a plain "smaller than the limit" test would
// let it through.
TEST(Spdt, TooSmallIntervalHalts) {
  struct {
    acpe_function* f;
    double r1, r2;
    const char* output;
  } cases[] = {
      {&spdt_boost_acpe, 1.0, 1.0,
       "spdt_boost.ece: delt is too small!\n   delt = 0\n   Halting...\n"},
      {&spdt_buck_acpe, 2.0, 1.0, "spdt_buck: delt is too small!\n   delt = -1\n   Halting...\n"},
      {&spdt_buck_acpe, 0.0, 5e-12,
       "spdt_buck: delt is too small!\n   delt = 5e-12\n   Halting...\n"},
      {&spdt_boost_acpe, 0.0, NAN,
       "spdt_boost.ece: delt is too small!\n   delt = nan\n   Halting...\n"},
  };
  for (auto& c : cases) {
    fatal_result res = run_fatal([&c] {
      flags_class flags;
      double bias[2] = {1.0, 1.0};
      // Elements 1 and 2 are the inputs and 3 and 4 the results, so five elements are enough for
      // both functions.
      double r[5] = {0.0, c.r1, c.r2, 0.0, 0.0};
      c.f(nullptr, nullptr, r, bias, nullptr, &flags, 0.0);
    });
    EXPECT_EQ(res.exit_status, 1) << c.output;
    EXPECT_EQ(res.output, c.output);
  }
}

// r[2] is limited to the range 0 to 1, stored in r[12] as s, and used in r[31 + j] = r[21 + 2j] +
// s * r[22 + 2j] for j = 0 to 4. With r[2] = 0.25, r[31] is 21 + 0.25 * 22 = 26.5.
TEST(CoolmosL3, InterpolatesWithLimitedS) {
  flags_class flags;
  flags.rparms = T;
  struct {
    double r2, s;
  } cases[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.25, 0.25}, {1.0, 1.0}};
  for (auto& c : cases) {
    std::vector<double> r = marked(36);
    r[2] = c.r2;
    for (int k = 21; k <= 30; ++k) r[k] = k;  // r[21 + 2j] = 21 + 2j, r[22 + 2j] = 22 + 2j
    coolmos_L3_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
    EXPECT_EQ(r[12], c.s) << c.r2;
    EXPECT_DOUBLE_EQ(r[31], 21 + c.s * 22) << c.r2;
    EXPECT_DOUBLE_EQ(r[32], 23 + c.s * 24) << c.r2;
    EXPECT_DOUBLE_EQ(r[33], 25 + c.s * 26) << c.r2;
    EXPECT_DOUBLE_EQ(r[34], 27 + c.s * 28) << c.r2;
    EXPECT_DOUBLE_EQ(r[35], 29 + c.s * 30) << c.r2;
    // The neighbours of r[12] must keep the marker, so a store that is off by one shows.
    EXPECT_EQ(r[11], -77.0);
    EXPECT_EQ(r[13], -77.0);
  }

  // Without the rparms flag the function must leave the whole array as it was.
  flags.rparms = F;
  std::vector<double> r = marked(36);
  r[2] = 0.5;
  std::vector<double> before = r;
  coolmos_L3_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
  EXPECT_EQ(r, before);
}

// A parameter set whose results are easy to work out by hand:
// P = 1, K = 6, m = 6, o = 6, tt = -2, ad = 2.
std::vector<double> cool_650_parameters(double r1, double r2) {
  std::vector<double> r(98, 0.0);
  r[0] = 2;
  r[1] = r1;
  r[2] = r2;
  r[3] = -0.5;
  r[4] = 1;
  r[5] = 2;
  r[6] = 1;
  r[7] = 1;
  r[8] = 0.5;
  r[10] = 0.5;
  r[15] = -1;
  r[17] = 0.5;
  r[24] = 0.3;
  r[25] = 3;
  r[29] = 0.2;
  r[31] = 1;
  r[32] = 1;
  r[35] = 4;
  r[40] = 7;
  r[44] = 1;
  r[45] = 1;
  r[46] = 6;
  r[47] = 2;
  r[48] = 4;
  r[49] = 0.25;
  r[51] = 1;
  r[52] = 1;
  r[54] = 1;
  r[56] = 2;
  r[58] = 0.5;
  r[60] = 6;
  r[61] = 2;
  r[62] = 4;
  r[65] = 7;
  r[66] = 9;
  r[67] = 2;
  // Elements 68 to 97 are the results; the marker there shows any that a call leaves unwritten.
  for (int k = 68; k < 98; ++k) r[k] = -77.0;
  return r;
}

TEST(Cool650J2Var, HandWorkedParameterSet) {
  flags_class flags;
  flags.rparms = T;
  std::vector<double> r = cool_650_parameters(0.0, 0.5);
  cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
  // With the values above, 18 is 1 * 2 * 6 + 6 and 60 is 6 * 6 + 4 * 6, so v is about 0.8545 and
  // ao below about 0.227.
  double v = (18.0 - std::sqrt(60.0)) / 12.0;  // (r6 2 o + m - sqrt(m^2 + 4 o)) / (2 o)
  double ao = (v - 0.1 - 0.5) * 0.5 + 0.1;
  std::vector<double> expected = {0.5, 6.0, 6.0, 6.0, v,   ao,  -2.0, 3.0,   2.0, 1.0,
                                  1.5, 0.5, 6.0, 1.0, 1.5, 0.5, 8.0,  1.0,   8.0, 0.0,
                                  4.0, 8.0, 0.0, 6.0, 2.0, 2.0, 3.0,  0.012, 2.0, 0.02};
  // expected[0] belongs to r[68]. The small tolerance allows for rounding in the square root.
  for (int k = 68; k < 98; ++k) EXPECT_NEAR(r[k], expected[k - 68], 1e-12) << "r[" << k << "]";

  // r[2] = 0: ao is the floor r29 / r0 and an = clamp(r3) = -0.5.
  r = cool_650_parameters(0.0, 0.0);
  cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
  EXPECT_DOUBLE_EQ(r[73], 0.1);
  // r[75] is an * (3 + 2) + 3, here 0.5; the set above gives 3.0 because its an is 0.
  EXPECT_DOUBLE_EQ(r[75], -0.5 * (3.0 + 2.0) + 3.0);
}

TEST(Cool650J2Var, SwitchStateAndFlags) {
  flags_class flags;
  flags.rparms = T;
  struct {
    // The result at 0.5 lies halfway between those at 0 and 1: (0.5 + 9) / 2 = 4.75.
    double r1, r68;
  } cases[] = {{1.0, 9.0}, {-1.0, 7.0}, {0.0, 0.5}, {0.5, 4.75}};
  for (auto& c : cases) {
    std::vector<double> r = cool_650_parameters(c.r1, 0.5);
    cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
    EXPECT_DOUBLE_EQ(r[68], c.r68) << c.r1;
    // At r[1] = 0 ao comes from v and is about 0.227, so the floor of 0.1 is expected only for the
    // other rows.
    if (c.r1 != 0.0) {
      EXPECT_DOUBLE_EQ(r[73], 0.1) << c.r1;  // ao = r29 / r0
      EXPECT_DOUBLE_EQ(r[75], 3.0) << c.r1;  // an = 0
    }
  }

  // A negative radicand gives a value that is not a number, without a message.
  std::vector<double> r = cool_650_parameters(0.0, 0.5);
  // The radicand becomes 36 + 4 * (-60) = -204.
  r[15] = 10.0;  // o = -60
  cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
  EXPECT_TRUE(std::isnan(r[72]));

  flags.rparms = F;
  r = cool_650_parameters(1.0, 0.5);
  std::vector<double> before = r;
  cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, &flags, 0.0);
  EXPECT_EQ(r, before);
}

}  // namespace

}  // namespace set_functions_test_file
