// MOSFET level 1: drain currents against an independent simulator (fixture
// mos_level1.cir with its printed values in mos_level1.ref), the one-time
// parameter derivation and its messages, the charge model at its clamp, and
// the analytic Jacobian against central differences in every region.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace mos_level1_test_file {

namespace {

using namespace model_test;

using params = std::vector<std::pair<int, double>>;

// rparm positions used below.
const int W = 0, L = 1, VTO = 3, KP = 4, GAMMA = 5, LAMBDA = 6, PHI = 7, CBS = 8, CBD = 9,
          CGSO = 12, CGDO = 13, CGBO = 14, TOX = 20, LD = 21, NSUB = 24, PD = 28, PS = 29,
          CJSW = 17;

struct Mos : ::testing::Test {
  shipped_libraries libs;

  // Starts from the template's own defaults, overwrites just the listed rparm positions and makes
  // the one-time call. The instance returned therefore already holds the derived values (positions
  // 35 to 40 are read below), which an evaluation needs first.
  instance derived(const params& r, int type = 1) {
    instance in = libs.dc("mos_level1");
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    in.iparm[0] = type;
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(e_mos_level1, one.get());
    return in;
  }
  // Evaluates one bias point given as gate, drain, source, bulk; a fifth entry, 0, is appended to
  // fill in.v. The instance is taken by reference, so after the call in.f and in.jac still hold
  // this point for further checks.
  std::vector<double> currents(instance& in, std::vector<double> v) {
    auto dc = pass_flags(&flags_class::dc);
    dc->gmin = 1e-12;
    in.v = v;
    in.v.push_back(0);
    in.call(e_mos_level1, dc.get());
    return in.f;
  }
};

TEST_F(Mos, DrainCurrentsAgreeWithTheReferenceSimulator) {
  const std::map<std::string, double> ref = reference_values("mos_level1.ref");
  const params n = {{W, 10e-6},   {L, 2e-6},  {KP, 50e-6},   {VTO, 0.8},
                    {GAMMA, 0.4}, {PHI, 0.7}, {LAMBDA, 0.02}};
  const params p = {{W, 20e-6},   {L, 2e-6},   {KP, 20e-6},   {VTO, -0.7},
                    {GAMMA, 0.5}, {PHI, 0.65}, {LAMBDA, 0.03}};
  struct row {
    params r;
    int type;
    std::vector<double> v;  // gate, drain, source, bulk
    std::string source;
  };
  // The fourth row has its drain at -0.4 below its source at 0.1, so vds = -0.5 and the two
  // terminals exchange roles. The third puts the bulk 0.2 above the source. The p-channel row
  // takes negative voltages together with a negative vto.
  const std::vector<row> rows = {
      {n, 1, {3, 5, 0, 0}, "i(vd1)"},      {n, 1, {3, 0.5, 0, -1}, "i(vd2)"},
      {n, 1, {2, 4, 0, 0.2}, "i(vd3)"},    {n, 1, {3, -0.4, 0.1, 0}, "i(vd4)"},
      {p, -1, {-2.5, -4, 0, 0}, "i(vd5)"},
  };
  for (const row& c : rows) {
    instance in = derived(c.r, c.type);
    // The reference prints the current of the drain's voltage source, which has the opposite sign
    // to the drain row f[1].
    const double expected = -ref.at(c.source);
    EXPECT_NEAR(currents(in, c.v)[1], expected, 1e-6 * std::fabs(expected)) << c.source;
    // Keeps every reference point a conducting one; two currents near zero would agree without
    // testing the model.
    EXPECT_GT(std::fabs(expected), 1e-5);
  }
}

// What may be left out depends on tox. Without it both kp and vto must be given; with it kp is
// derived, but vto can be omitted only if nsub is there to derive it from.
TEST_F(Mos, OneTimeParameters) {
  instance plain = derived({{KP, 1e-4}, {VTO, 1}});
  EXPECT_EQ(plain.rparm[37], 0);    // gamma
  EXPECT_EQ(plain.rparm[36], 0.6);  // phi
  EXPECT_EQ(plain.rparm[40], 0);    // no oxide
  instance ox = derived({{TOX, 20e-9}, {VTO, 0.7}});
  // Permittivity over thickness: 3.453e-11 / 20e-9 is about 1.727e-3 F/m^2, and position 35
  // follows from it as 600 * 1.727e-3 * 1e-4, about 1.04e-4.
  EXPECT_NEAR(ox.rparm[40], 3.45314379969e-11 / 20e-9, 1e-9);
  EXPECT_NEAR(ox.rparm[35], 600 * ox.rparm[40] * 1e-4, 1e-15);
  EXPECT_EQ(ox.rparm[37], 0);
  EXPECT_EQ(ox.rparm[36], 0.6);
  instance doped = derived({{TOX, 20e-9}, {NSUB, 1e16}});
  EXPECT_GT(doped.rparm[36], 0.6);
  EXPECT_GT(doped.rparm[37], 0.1);
  // Two bounds around the marker -99: this one also fails for a NaN or an infinity, the next one
  // for a value left at the marker.
  EXPECT_LT(std::fabs(doped.rparm[38] + 99), 1e3);  // derived, no longer the marker
  EXPECT_GT(std::fabs(doped.rparm[38] + 99), 1);
  struct row {
    params r;
    std::string report;
  };
  const std::vector<row> rows = {
      {{{VTO, 1}}, "mos_level1.ebe: kp not given?\n  Halting...\n"},
      {{{KP, 1e-4}}, "mos_level1.ebe: vt0 not given?\n  Halting...\n"},
      {{{TOX, 20e-9}}, "mos_level1.ebe: vt0 not given?\n  Halting...\n"},
      {{{TOX, 20e-9}, {NSUB, 0}}, "mos_level1.ebe: nsub = 0 ?!\n   Halting...\n"},
  };
  for (const row& c : rows) {
    fatal_result r = run_fatal([&] { derived(c.r); });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
  // The length is checked on evaluation, not in the derivation, so derived() succeeds here. An ld
  // of 0.5e-6 at both ends uses up the default length of 1e-6, and an effective length of exactly
  // zero already halts.
  instance shortl = derived({{KP, 1e-4}, {VTO, 1}, {LD, 0.5e-6}});
  fatal_result r = run_fatal([&] { currents(shortl, {1, 1, 0, 0}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mos_level1.ebe:\n  effective channel length less than zero?\n  Halting..\n");
}

TEST_F(Mos, EqualDrainAndSourceIsNormalModeAndTheChargeClampHolds) {
  // With gamma 0 the 1 V between source and bulk does not move the threshold, which keeps vgst at
  // exactly 0.5 for both points.
  instance in = derived({{KP, 1e-4}, {VTO, 0.5}, {TOX, 20e-9}, {GAMMA, 0}, {PHI, 0.6}});
  currents(in, {2, 1, 1, 0});
  // Total gate capacitance for the default w and l, about 1.73e-14 F, so the 1e-25 tolerances
  // below are tight relative to the charges.
  const double cox = in.rparm[40] * 10e-6 * 1e-6;
  // At vds = 0 the gate factor is 0.6667 * 1.5 + 0.7 = 1.70005, which cancels the 1.7 here: the
  // gate charge comes to nearly cox * vgst.
  const double vq = 0.5 / 1.7;  // vgst = 2 - 1 - 0.5
  // vds = 0 < vq: t = 1, bT = 1.5, pD = 30/60.
  EXPECT_NEAR(in.f[4], cox * vq * (0.6667 * 1.5 + 0.7), 1e-25);
  // Normal mode: the drain terminal takes QD (pD = 0.5 at t = 1), not QS.
  EXPECT_NEAR(in.f[5], -cox * 0.5 * 0.5, 1e-25);
  // Saturation beyond vq: t is held at 0 (bT 1, pD 4/15) and stays finite
  // where 1 + t would vanish (vds = 2 vq).
  currents(in, {2, 1 + 2 * vq, 1, 0});
  EXPECT_NEAR(in.f[4], cox * vq * 1.3667, 1e-25);
  EXPECT_NEAR(in.f[5], -cox * 0.5 * 0.26666666666666666, 1e-25);
  EXPECT_TRUE(std::isfinite(in.jac.dfdv[5][1]));
}

// Startup fills rows 8 to 14 instead of the current rows. The first three repeat the auxiliary
// currents and the fourth is minus their sum, so the four add up to zero. The last three are gate,
// drain and bulk voltage less the source's: 1 - 0.5, 2 - 0.5 and 0.25 - 0.5.
TEST_F(Mos, StartupTiesTheTerminalsToTheSource) {
  instance in = derived({{KP, 1e-4}, {VTO, 0.5}});
  in.v = {1, 2, 0.5, 0.25, 0};
  in.auxs = {0.1, 0.2, 0.3, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_mos_level1, su.get());
  // The comparison is exact, so the last digit of -0.6000000000000001 matters: it is the rounding
  // of 0.1 + 0.2 + 0.3 added in that order.
  EXPECT_EQ(std::vector<double>(in.f.begin() + 8, in.f.begin() + 15),
            (std::vector<double>{0.1, 0.2, 0.3, -0.6000000000000001, 0.5, 1.5, -0.25}));
  EXPECT_EQ(in.jac.dfdauxs[11][2], -1);
  EXPECT_EQ(in.jac.dfdv[14][3], 1);
  EXPECT_EQ(in.jac.dfdv[14][2], -1);
}

TEST_F(Mos, JacobiansMatchCentralDifferences) {
  // The oxide, junction and overlap capacitances are nonzero so that the charge rows 4 to 7 have
  // derivatives to compare, not just the current rows 0 to 3.
  const params caps = {{KP, 1e-4},     {VTO, 0.6},    {TOX, 20e-9},  {GAMMA, 0.4},  {PHI, 0.7},
                       {LAMBDA, 0.05}, {CBD, 1e-14},  {CBS, 2e-14},  {CJSW, 1e-10}, {PD, 4e-6},
                       {PS, 5e-6},     {CGSO, 1e-10}, {CGDO, 2e-10}, {CGBO, 3e-10}};
  struct row {
    std::string region;
    int type;
    std::vector<double> v;
  };
  // Points should stay well inside their region, since a difference taken across a boundary mixes
  // two branches. In the saturation row the body term lifts the threshold from 0.6 to about 0.79,
  // leaving vgst near 1.21 against a vds of 3.
  const std::vector<row> rows = {
      {"cut-off", 1, {0.2, 2, 0, -0.5}},
      {"linear", 1, {3, 0.3, 0, -0.5}},
      {"saturation", 1, {2, 3, 0, -1}},
      {"saturation vbs > 0", 1, {2, 3, 0, 0.3}},
      {"linear vbs > 0", 1, {3, 0.2, 0, 0.2}},
      {"reverse linear", 1, {3, 0.1, 0.4, -0.5}},
      {"reverse saturation", 1, {2, -2, 0.5, -1}},
      {"p saturation", -1, {-2, -3, 0, 0.5}},
      {"p reverse", -1, {-3, 0.2, -0.1, 0.5}},
      {"forward junction", 1, {2, -0.5, 0, 0.3}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.region);
    instance in = derived(caps, c.type);
    in.v = c.v;
    in.v.push_back(0);
    auto fl = pass_flags(&flags_class::dc);
    fl->gmin = 1e-12;
    expect_jacobian_matches(libs.ebes.get(), in, e_mos_level1, fl.get(), {0, 1, 2, 3, 4, 5, 6, 7},
                            1e-6, 1e-5);
  }
}

}  // namespace

}  // namespace mos_level1_test_file
