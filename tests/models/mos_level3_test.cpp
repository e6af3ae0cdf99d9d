// MOSFET level 3: drain currents against an independent simulator (fixture
// mos_level3.cir with its printed values in mos_level3.ref), the one-time
// derivation and its messages, and the analytic rows against central
// differences in every region.
#include <gtest/gtest.h>

#include "device_test_util.h"

namespace mos_level3_test_file {

namespace {

using namespace model_test;

const named_params fixture_n = {{"vto", 0.7},    {"tox", 20e-9}, {"nsub", 1e16},  {"uo", 600},
                                {"theta", 0.05}, {"eta", 0.1},   {"kappa", 1e-9}, {"xj", 0.2e-6},
                                {"w", 10e-6},    {"l", 2e-6}};
const named_params fixture_p = {{"vto", -0.7},   {"tox", 20e-9}, {"nsub", 1e16},  {"uo", 250},
                                {"theta", 0.05}, {"eta", 0.1},   {"kappa", 1e-9}, {"xj", 0.2e-6},
                                {"w", 20e-6},    {"l", 2e-6}};

using Mos3 = device_fixture;

TEST_F(Mos3, DrainCurrentsAgreeWithTheReferenceSimulator) {
  const std::map<std::string, double> ref = reference_values("mos_level3.ref");
  struct row {
    int type;
    std::vector<double> v;  // gate, drain, source, bulk
    std::string source;
  };
  const std::vector<row> rows = {{1, {3, 4, 0, 0}, "i(vd1)"},
                                 {1, {3, 0.5, 0, -1}, "i(vd2)"},
                                 {1, {2, 3, 0, -0.5}, "i(vd3)"},
                                 {-1, {-3, -4, 0, 0}, "i(vd4)"}};
  for (const row& c : rows) {
    instance in = derived("mos_level3", {c.type == 1 ? fixture_n : fixture_p}, {c.type, 1});
    const double expected = -ref.at(c.source);
    EXPECT_GT(std::fabs(expected), 1e-5);
    // phi and gamma derived from nsub (thermal voltage 0.02585 T/300, ni
    // at Tnom) differ slightly from the reference's k T/q derivation: the
    // currents by up to 1.1e-5. Given this model's phi 0.6948033 and gamma
    // 0.3336995, the reference agrees within 7e-7.
    EXPECT_NEAR(at(in, e_mos_level3, c.v)[1], expected, 2e-5 * std::fabs(expected)) << c.source;
  }
}

// Channel-length modulation with kappa 0.2, with and without velocity
// saturation (fixture mos_level3_clm.cir; without it the reference takes its
// plain shortening form, see there), the narrow-width and lateral-diffusion
// terms and the body term for vbs > 0. phi and gamma are given, so no thermal
// voltage enters the drain current at temp = tnom.
TEST_F(Mos3, ChannelShorteningAgreesWithTheReferenceSimulator) {
  const std::map<std::string, double> ref = reference_values("mos_level3_clm.ref");
  const named_params given = {{"phi", 0.7}, {"gamma", 0.4}, {"kappa", 0.2}};
  struct row {
    int type;
    named_params extra;
    std::vector<double> v;  // gate, drain, source, bulk
    std::string source;
  };
  const std::vector<row> rows = {
      {1, {}, {3, 4, 0, 0}, "i(vd1)"},
      {1, {}, {3, 0.5, 0, -1}, "i(vd2)"},
      {1, {}, {2, 3, 0, -0.5}, "i(vd3)"},
      {1, {{"vmax", 1e5}}, {3, 4, 0, 0}, "i(vd4)"},
      {-1, {}, {-3, -4, 0, 0}, "i(vd5)"},
      {1, {{"vmax", 1e5}, {"delta", 0.5}, {"ld", 0.1e-6}}, {2, 3, 0, -1}, "i(vd6)"},
      {1, {}, {3, 0.2, 0, 0.2}, "i(vd7)"}};
  for (const row& c : rows) {
    instance in =
        derived("mos_level3", {c.type == 1 ? fixture_n : fixture_p, given, c.extra}, {c.type, 1});
    const double expected = -ref.at(c.source);
    EXPECT_NEAR(at(in, e_mos_level3, c.v)[1], expected, 1e-6 * std::fabs(expected)) << c.source;
  }
}

TEST_F(Mos3, OneTimeParameters) {
  const int KP = 43, PHI = 45, GAMMA = 46, VTO = 47, ALPHA = 48;
  instance d = derived("mos_level3", {{{"tox", 20e-9}, {"nsub", 1e16}}}, {1, 1});
  EXPECT_GT(d.rparm[PHI], 0.6);  // 0.6 means "derive it from nsub"
  EXPECT_GT(d.rparm[GAMMA], 0.1);
  EXPECT_GT(d.rparm[ALPHA], 0);
  EXPECT_NEAR(d.rparm[KP], 600 * 3.45314379969e-11 / 20e-9 * 1e-4, 1e-12);
  EXPECT_NE(d.rparm[VTO], -99);
  instance both = derived("mos_level3", {{{"kp", 1e-4}, {"vto", 0.8}}}, {1, 1});
  EXPECT_EQ(both.rparm[ALPHA], 0);
  EXPECT_EQ(both.rparm[GAMMA], 0);
  EXPECT_NE(both.rparm[PHI], 0.6);  // derived from the default nsub
  instance given = derived("mos_level3", {{{"kp", 1e-4}, {"vto", 0.8}, {"gamma", 0.3}}}, {1, 1});
  EXPECT_EQ(given.rparm[PHI], 0.6);
  EXPECT_EQ(given.rparm[GAMMA], 0.3);
  struct row {
    named_params p;
    std::string report;
  };
  for (const row& c : {row{{{"nsub", 0}}, "mos_level3.ebe: nsub=0 ?!\n   Halting...\n"},
                       row{{{"nsub", -99}}, "mos_level3.ebe: nsub < n_i ?!\n   Halting...\n"}}) {
    fatal_result r = run_fatal([&] { derived("mos_level3", {c.p}, {1, 1}); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.report);
  }
  instance shortl = derived("mos_level3", {{{"ld", 0.6e-6}}}, {1, 1});
  fatal_result r = run_fatal([&] { at(shortl, e_mos_level3, {1, 1, 0, 0}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mos_level3.ebe:\n  effective channel length less than zero?\n  Halting..\n");
}

TEST_F(Mos3, NoCurrentAtZeroDrainVoltageOrBelowThresholdWithoutNfs) {
  instance in = derived("mos_level3", {fixture_n}, {1, 1});
  const double g_junction = 1e-14 / (0.02585 * 300.15 / 300);
  std::vector<double> f = at(in, e_mos_level3, {3, 0, 0, 0});
  EXPECT_NEAR(f[1], 0, 1e-20);
  EXPECT_NEAR(in.jac.dfdv[1][1], 1e-12 + g_junction, 1e-20);  // gmin and the junction alone
  EXPECT_NEAR(in.jac.dfdv[1][0], 0, 1e-20);
  f = at(in, e_mos_level3, {0.2, 2, 0, 0});
  EXPECT_NEAR(f[1], 2e-12 + 2 * g_junction, 1e-20);
  EXPECT_NEAR(in.jac.dfdv[1][0], 0, 1e-20);
}

TEST_F(Mos3, JacobiansMatchCentralDifferences) {
  const named_params caps = {{"cbd", 1e-14},  {"cbs", 2e-14}, {"cgso", 1e-10}, {"cgdo", 2e-10},
                             {"cgbo", 3e-10}, {"delta", 0.5}, {"ld", 0.1e-6}};
  struct row {
    std::string region;
    named_params extra;
    int type;
    std::vector<double> v;
  };
  const named_params weak = {{"nfs", 1e11}}, fast = {{"vmax", 1e5}},
                     punch = {{"vmax", 1e5}, {"kappa", 200}};
  const std::vector<row> rows = {
      {"weak inversion", weak, 1, {0.6, 2, 0, -0.5}},
      {"weak inversion, linear", weak, 1, {0.6, 0.02, 0, -0.5}},
      {"linear", {}, 1, {3, 0.3, 0, -0.5}},
      {"linear vbs > 0", {}, 1, {3, 0.2, 0, 0.2}},
      {"saturation", {}, 1, {2, 3, 0, -1}},
      {"saturation, vmax", fast, 1, {2, 3, 0, -1}},
      {"linear, vmax", fast, 1, {3, 0.1, 0, -1}},
      {"punch-through", punch, 1, {2, 4, 0, -1}},
      {"reverse", fast, 1, {3, -2, 0.5, -1}},
      {"p saturation", fast, -1, {-2, -3, 0, 0.5}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.region);
    instance in =
        derived("mos_level3", {c.type == 1 ? fixture_n : fixture_p, caps, c.extra}, {c.type, 1});
    in.v = c.v;
    in.v.push_back(0);
    auto fl = pass_flags(&flags_class::dc);
    fl->gmin = 1e-12;
    expect_jacobian_matches(libs.ebes.get(), in, e_mos_level3, fl.get(), {0, 1, 2, 3, 4, 5, 6, 7},
                            1e-7, 1e-5);
  }
}

}  // namespace

}  // namespace mos_level3_test_file
