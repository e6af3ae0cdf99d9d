// MOSFET BSIM1: a hand-worked saturation point, the analytic rows against
// central differences in every region and mode, the limiting call, the
// subthreshold switch and the messages that end the run.
#include <gtest/gtest.h>

#include <cmath>

#include "device_test_util.h"
#include "fatal.h"

namespace mos_bsim1_test_file {

namespace {

using namespace model_test;

using Bsim1 = device_fixture;

const named_params plain_n = {{"n0", 200}};
const named_params full = {{"u0", 0.3},     {"x2u0", -0.02}, {"u1", 0.4},     {"x2u1", -0.01},
                           {"x3u1", 0.01},  {"eta", 0.02},   {"x2e", -0.01},  {"x3e", 0.002},
                           {"mus", 500},    {"x2ms", 5},     {"x3ms", 10},    {"x2mz", 4},
                           {"cgso", 2e-10}, {"cgdo", 3e-10}, {"cgbo", 1e-10}, {"cj", 1e-4},
                           {"cjsw", 1e-10}, {"ad", 2e-11},   {"as", 3e-11},   {"pd", 2e-5},
                           {"ps", 3e-5},    {"js", 1e-4},    {"nb", 0.05},    {"nd", 0.02}};

TEST_F(Bsim1, HandWorkedSaturationPoint) {
  instance in = derived("mos_bsim1", {plain_n}, {1, 1});
  // muz = mus, no mobility degradation, eta 0: Beta = muz cox W/L, K = 1.
  const double cox = 3.453e-13 / (0.02e-4), beta = 600 * cox * 5;
  const double phi = 0.7, k1 = 0.6, vth = -0.8 + phi + k1 * std::sqrt(phi) - 0.05 * phi;
  const double g = 1 - 1 / (1.744 + 0.8364 * phi), a = 1 + 0.5 * g * k1 / std::sqrt(phi);
  const double ids = beta * (3 - vth) * (3 - vth) / (2 * a);
  // source, drain, gate, bulk
  const std::vector<double> f = at(in, e_mos_bsim1, {0, 4, 3, 0});
  const double g_min = 1e-12, g_junction = 1e-15 / 0.02586418638455146;
  const double i_bd = -1e-15 * 4 / 0.02586418638455146;
  EXPECT_NEAR(f[1], ids - i_bd + g_min * 4, 1e-12 * ids);
  EXPECT_NEAR(f[0], -(f[1] + f[3]), 1e-18);
  EXPECT_NEAR(in.rparm[84], vth, 1e-12);
  EXPECT_GT(in.jac.dfdv[1][1], g_min + g_junction - 1e-20);
  // The p-channel mirror.
  instance p = derived("mos_bsim1", {plain_n}, {-1, 1});
  const std::vector<double> fp = at(p, e_mos_bsim1, {0, -4, -3, 0});
  EXPECT_NEAR(fp[1], -f[1], 1e-12 * ids);
}

// Strong inversion against an independent simulator (fixture mos_bsim1.cir
// with its printed values in mos_bsim1.ref): mobility, threshold and
// velocity-saturation terms with length and width sensitivities.
TEST_F(Bsim1, DrainCurrentsAgreeWithTheReferenceSimulator) {
  const std::map<std::string, double> ref = reference_values("mos_bsim1.ref");
  const named_params n_card = {
      {"vfb", -0.8}, {"vfb_l", 0.05}, {"phi", 0.7},   {"k1", 0.6},  {"k1_w", 0.1},   {"k2", 0.05},
      {"eta", 0.02}, {"x2e", -0.01},  {"x3e", 0.002}, {"muz", 600}, {"x2mz", 4},     {"mus", 500},
      {"mus_l", 20}, {"x2ms", 5},     {"x3ms", 10},   {"u0", 0.3},  {"x2u0", -0.02}, {"u1", 0.4},
      {"u1_l", 0.2}, {"x2u1", -0.01}, {"x3u1", 0.01}, {"n0", 1.5},  {"nb", 0.05},    {"nd", 0.02},
      {"tox", 0.02}, {"vdd", 5},      {"dl", 0.1},    {"dw", 0.2},  {"w", 10e-6},    {"l", 2e-6}};
  const named_params p_card = {
      {"vfb", 0.3}, {"phi", 0.7}, {"k1", 0.5}, {"k2", 0.03}, {"eta", 0.01}, {"muz", 250},
      {"mus", 220}, {"x3ms", 5},  {"u0", 0.2}, {"u1", 0.3},  {"n0", 1.5},   {"tox", 0.02},
      {"vdd", 5},   {"dl", 0.1},  {"dw", 0.2}, {"w", 20e-6}, {"l", 2e-6}};
  struct row {
    int type;
    std::vector<double> v;  // source, drain, gate, bulk
    std::string source;
  };
  const std::vector<row> rows = {{1, {0, 4, 3, 0}, "i(vd1)"},
                                 {1, {0, 0.5, 3, -1}, "i(vd2)"},
                                 {1, {0, 6, 2.5, -0.5}, "i(vd3)"},
                                 {-1, {0, -4, -3, 0}, "i(vd4)"}};
  for (const row& c : rows) {
    instance in = derived("mos_bsim1", {c.type == 1 ? n_card : p_card}, {c.type, 1});
    const double expected = -ref.at(c.source);
    EXPECT_GT(std::fabs(expected), 1e-5);
    EXPECT_NEAR(at(in, e_mos_bsim1, c.v)[1], expected, 1e-6 * std::fabs(expected)) << c.source;
  }
}

TEST_F(Bsim1, JacobiansMatchCentralDifferences) {
  struct row {
    std::string region;
    int type, partition;
    std::vector<double> v;  // source, drain, gate, bulk
  };
  const std::vector<row> rows = {
      {"cut-off", 1, 1, {0, 2, -0.5, -1}},
      {"subthreshold", 1, 0, {0, 2, 0.3, -1}},
      {"triode", 1, 1, {0, 0.3, 3, -0.5}},
      {"triode 40/60", 1, 0, {0, 0.3, 3, -0.5}},
      {"saturation", 1, 1, {0, 4, 2, -1}},
      {"saturation 40/60, above vdd", 1, 0, {0, 6, 2, -1}},
      {"reverse", 1, 1, {0.8, 0.5, 3, -0.5}},
      {"bulk forward", 1, 1, {0, 0.4, 3, 0.3}},
      {"accumulation", 1, 1, {0, 1, -3, 0}},
      {"p saturation", -1, 1, {0, -4, -2, 1}},
      {"p reverse", -1, 0, {-0.8, -0.5, -3, 0.5}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.region);
    instance in = derived("mos_bsim1", {full}, {c.type, c.partition});
    in.v = c.v;
    in.v.push_back(0);
    auto fl = pass_flags(&flags_class::dc);
    fl->gmin = 1e-12;
    expect_jacobian_matches(libs.ebes.get(), in, e_mos_bsim1, fl.get(), {0, 1, 2, 3, 4, 5, 6, 7},
                            1e-6, 1e-5);
  }
}

// At vds = 0 the subthreshold drain weight once divided Iexp by Wds, both
// zero: NaN rows halted a dc point started from zero. The rows are finite
// there and match central differences, across the mode change too, within
// what the published model itself leaves: its |vds| <= 0.01 weight (about
// 1e-4 below threshold), the saturated subthreshold step of Ilimit at vds = 0
// above threshold (so n0 = 200 there) and its drain/source charge split,
// kinked at vds = 0 (current rows only there).
TEST_F(Bsim1, RowsFiniteAndRightAtZeroDrainSource) {
  struct row {
    std::string point;
    int type;
    named_params extra;
    std::vector<double> v;  // source, drain, gate, bulk
    std::vector<int> rows;
  };
  const std::vector<int> all = {0, 1, 3, 4, 5, 6, 7}, currents = {0, 1, 3};
  const std::vector<row> rows = {
      {"all zero", 1, {}, {0, 0, 0, 0}, all},
      {"all zero, p", -1, {}, {0, 0, 0, 0}, all},
      {"vds 0, bulk reversed", 1, {}, {0, 0, 0, -0.1}, all},
      {"vds 0, above threshold", 1, {{"n0", 200}}, {0, 0, 3, -0.5}, currents},
      {"near zero", 1, {}, {0, 1e-3, 0, -0.1}, all},
      {"near zero, above threshold", 1, {}, {0, 1e-3, 3, -0.5}, all}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.point);
    instance in = derived("mos_bsim1", {full, c.extra}, {c.type, 1});
    in.v = c.v;
    in.v.push_back(0);
    auto fl = pass_flags(&flags_class::dc);
    fl->gmin = 1e-12;
    expect_jacobian_matches(libs.ebes.get(), in, e_mos_bsim1, fl.get(), c.rows, 1e-8, 1e-3);
    for (int k = 0; k < 8; k++) {
      EXPECT_TRUE(std::isfinite(in.f[static_cast<size_t>(k)])) << k;
      for (int j = 0; j < 4; j++) EXPECT_TRUE(std::isfinite(in.jac.dfdv[k][j])) << k << " " << j;
    }
  }
  // Above threshold with the subthreshold current on: finite rows at vds = 0.
  instance in = derived("mos_bsim1", {full}, {1, 1});
  at(in, e_mos_bsim1, {0, 0, 3, -0.5});
  for (int k = 0; k < 8; k++)
    for (int j = 0; j < 4; j++) EXPECT_TRUE(std::isfinite(in.jac.dfdv[k][j])) << k << " " << j;
  EXPECT_GT(in.jac.dfdv[1][1], 0);
}

TEST_F(Bsim1, DifferencePathAgreesWithTheAnalyticValues) {
  instance an = derived("mos_bsim1", {full}, {1, 1});
  instance df = derived("mos_bsim1", {full}, {1, 1, 0, 0, 0, 0, 0, 1});
  const std::vector<double> v = {0, 3, 2.5, -1};
  const std::vector<double> fa = at(an, e_mos_bsim1, v), fd = at(df, e_mos_bsim1, v);
  for (int k = 0; k < 8; k++) EXPECT_NEAR(fd[k], fa[k], 1e-9 * std::fabs(fa[k]) + 1e-20) << k;
  // Forward differences with the template's steps.
  EXPECT_NEAR(df.jac.dfdv[1][2], an.jac.dfdv[1][2], 1e-2 * std::fabs(an.jac.dfdv[1][2]));
}

TEST_F(Bsim1, SubthresholdCurrentOffFromN0Of200) {
  instance on = derived("mos_bsim1", {{{"n0", 1.5}}}, {1, 1});
  instance off = derived("mos_bsim1", {{{"n0", 200}}}, {1, 1});
  const std::vector<double> v = {0, 2, 0, 0};  // below threshold
  EXPECT_GT(at(on, e_mos_bsim1, v)[1], 1e-10);
  EXPECT_LT(at(off, e_mos_bsim1, v)[1], 1e-11);
}

TEST_F(Bsim1, LimitingCallStoresVoltagesAndFlags) {
  instance in = derived("mos_bsim1", {plain_n}, {1, 1});
  auto lim = clear_flags();
  lim->limit_newton = T;
  in.v = {0, 1, 1, 0, 0};
  in.v_new = {0, 30, 12, 0, 0};
  in.call(e_mos_bsim1, lim.get());
  EXPECT_LT(in.rparm[88], 12);  // the gate step is cut
  EXPECT_EQ(in.iparm[2], 1);
  EXPECT_EQ(in.iparm[4], 0);
  EXPECT_NEAR(in.rparm[91], in.rparm[90] - in.rparm[89], 1e-15);
  // The next evaluation uses the limited voltages.
  auto dc = pass_flags(&flags_class::dc);
  in.v = in.v_new;
  in.call(e_mos_bsim1, dc.get());
  const double limited = in.f[1];
  in.iparm[2] = in.iparm[3] = in.iparm[4] = in.iparm[5] = 0;
  in.call(e_mos_bsim1, dc.get());
  EXPECT_LT(limited, in.f[1]);
}

TEST_F(Bsim1, MessagesEndTheRun) {
  fatal_result r = run_fatal([&] { derived("mos_bsim1", {{{"dl", 3}}}, {1, 1}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mos_bsim1: leff1 < 0 !!");
  r = run_fatal([&] { derived("mos_bsim1", {{{"dw", 30}}}, {1, 1}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mos_bsim1: weff1 < 0 !!");
  instance in = derived("mos_bsim1", {plain_n}, {1, 1});
  in.rparm[89] = -1;
  in.iparm[3] = 1;
  r = run_fatal([&] { at(in, e_mos_bsim1, {0, 1, 1, 0}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "debug 2 vds = -1");
}

}  // namespace

}  // namespace mos_bsim1_test_file
