// Power-law and power-product controlled sources on the shipped templates:
// the temperature and power bands, at their edges and beyond, and every
// Jacobian against central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace elec_cool_sources_test_file {

namespace {

using namespace model_test;

struct CoolSources : ::testing::Test {
  shipped_libraries libs;
  std::unique_ptr<flags_class> dc = pass_flags(&flags_class::dc);
};

TEST_F(CoolSources, PowerBand) {
  instance in = libs.dc("cool_vccs_4");
  in.rparm[0] = 2;
  struct row {
    double v, i, current, dfdv0, dfdi;
  };
  // At the bounds the derivatives count; beyond them they are 0.
  const std::vector<row> rows = {{1e3, 100, 2e5, 200, 2e3},
                                 {1e3, 100.001, 2e5, 0, 0},
                                 {-1, 3, 0, 0, 0},
                                 {0, 3, 0, 6, 0},
                                 {10, 3, 60, 6, 20}};
  for (const row& r : rows) {
    in.vind = {r.v, 0, 0};
    in.curind = {r.i, 0};
    in.call(e_cool_vccs_4, dc.get());
    EXPECT_DOUBLE_EQ(in.f[0], r.current) << r.v << " " << r.i;
    EXPECT_DOUBLE_EQ(in.f[1], -r.current);
    EXPECT_DOUBLE_EQ(in.jac.dfdvind[0][0], r.dfdv0) << r.v << " " << r.i;
    EXPECT_DOUBLE_EQ(in.jac.dfdvind[1][1], r.dfdv0);
    EXPECT_DOUBLE_EQ(in.jac.dfdcurind[0][0], r.dfdi);
  }
}

TEST_F(CoolSources, JacobiansInsideTheBands) {
  instance c4 = libs.dc("cool_vccs_4");
  c4.vind = {5, 1, 0};
  c4.curind = {2, 0};
  expect_jacobian_matches(libs.ebes.get(), c4, e_cool_vccs_4, dc.get(), {0, 1});
  instance c5 = libs.dc("cool_vccs_5");
  c5.rparm[0] = 0.5;
  c5.vind = {5, 1, 2, 0};
  c5.curind = {2, 3, 0};
  expect_jacobian_matches(libs.ebes.get(), c5, e_cool_vccs_5, dc.get(), {0, 1});
  EXPECT_DOUBLE_EQ(c5.f[0], 0.5 * (8 + 9));
  // One product beyond the band keeps only the other's derivatives.
  c5.curind = {-2, 3, 0};
  expect_jacobian_matches(libs.ebes.get(), c5, e_cool_vccs_5, dc.get(), {0, 1});
  EXPECT_DOUBLE_EQ(c5.f[0], 0.5 * 9);
  for (double t : {25.0, -250.0, 1200.0}) {
    instance c3 = libs.dc("cool_vccs_3");
    c3.vind = {3, 1, t, 0};
    expect_jacobian_matches(libs.ebes.get(), c3, e_cool_vccs_3, dc.get(), {0, 1});
    const double temp = 273.15 + std::min(std::max(t, -200.0), 999.0);
    EXPECT_NEAR(c3.f[0], 2 / std::pow(temp / 300, 1.5), 1e-12) << t;
    if (t != 25.0) {
      EXPECT_EQ(c3.jac.dfdvind[0][2], 0) << t;
    }
  }
}

// The device current inside the temperature band and beyond both of its
// edges (where the temperature column is 0), in both drain directions.
TEST_F(CoolSources, DeviceCurrentJacobians) {
  for (double t : {25.0, -250.0, 600.0}) {
    for (double vds : {12.0, -3.0}) {
      SCOPED_TRACE(std::to_string(t) + " " + std::to_string(vds));
      instance c1 = libs.dc("cool_vccs_1");
      c1.vind = {vds, 5.5, 0, t, 0};
      expect_jacobian_matches(libs.ebes.get(), c1, e_cool_vccs_1, dc.get(), {0, 1}, 1e-6, 1e-5);
      EXPECT_GT(std::fabs(c1.f[0]), 0);
      EXPECT_EQ(c1.f[1], -c1.f[0]);
      if (t != 25.0) {
        EXPECT_EQ(c1.jac.dfdvind[0][3], 0);
      }
    }
  }
  // At the band's edges the temperature still counts; just beyond, the
  // current stays at the edge's value and its temperature column is 0.
  dc->jacobian = T;  // the comparisons above leave it clear
  for (double edge : {-200.0, 499.0}) {
    instance c1 = libs.dc("cool_vccs_1");
    c1.vind = {12, 5.5, 0, edge, 0};
    c1.call(e_cool_vccs_1, dc.get());
    const double at_edge = c1.f[0];
    EXPECT_NE(c1.jac.dfdvind[0][3], 0) << edge;
    c1.vind[3] = edge + (edge < 0 ? -0.5 : 0.5);
    c1.call(e_cool_vccs_1, dc.get());
    EXPECT_EQ(c1.f[0], at_edge) << edge;
    EXPECT_EQ(c1.jac.dfdvind[0][3], 0) << edge;
  }
}

// At vds = 0 the channel carries nothing and the avalanche term takes the
// negative sign: -Cs exp(E), E = (0 - bv - (T - Tr) ta)/va + ea at T = Tr.
TEST_F(CoolSources, DeviceCurrentAtZeroDrainVoltage) {
  instance c1 = libs.dc("cool_vccs_1");
  c1.rparm[0] = 2;    // Cs
  c1.rparm[5] = 1;    // va
  c1.rparm[7] = 0.5;  // ea
  c1.rparm[8] = 5;    // bv
  c1.vind = {1, 9, 1, 300 - 273.15, 0};
  c1.call(e_cool_vccs_1, dc.get());
  EXPECT_NEAR(c1.f[0], -2 * std::exp(-4.5), 1e-15);
}

// The forward-difference route adds gmin across drain and source and
// differs from the analytic one by nothing else; its rows come near the
// analytic ones.
TEST_F(CoolSources, ForwardDifferenceRoutes) {
  const std::vector<std::pair<std::string, std::vector<double>>> points = {
      {"cool_vccs_1", {12, 5.5, 0, 60, 0}}, {"cool_vccs_2", {3, 1, 60, 0}}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.first);
    instance analytic = libs.dc(p.first), numeric = libs.dc(p.first);
    numeric.iparm[0] = 1;
    for (instance* in : {&analytic, &numeric}) {
      in->vind = p.second;
      in->curind[0] = 2;
      dc->gmin = 1e-3;
      in->call(model_of(p.first), dc.get());
    }
    const double extra = p.first == "cool_vccs_1" ? 1e-3 * 12 : 0;
    EXPECT_NEAR(numeric.f[0] - analytic.f[0], extra, 1e-12 * std::fabs(analytic.f[0]));
    EXPECT_EQ(numeric.f[1], -numeric.f[0]);
    for (int k = 0; k + 1 < static_cast<int>(p.second.size()); k++)
      EXPECT_NEAR(numeric.jac.dfdvind[0][k], analytic.jac.dfdvind[0][k],
                  0.05 * std::fabs(analytic.jac.dfdvind[0][k]) + 2e-3)
          << k;
  }
}

// On-resistance source: inside and beyond the band, and a negative current
// (the sign of its current derivative).
TEST_F(CoolSources, OnResistanceJacobians) {
  for (double t : {25.0, -250.0, 1200.0}) {
    for (double i : {30.0, -30.0}) {
      SCOPED_TRACE(std::to_string(t) + " " + std::to_string(i));
      instance c2 = libs.dc("cool_vccs_2");
      c2.rparm[6] = 0.004;  // kc
      c2.vind = {3, 1, t, 0};
      c2.curind = {i, 0};
      expect_jacobian_matches(libs.ebes.get(), c2, e_cool_vccs_2, dc.get(), {0, 1}, 1e-6, 1e-5);
      EXPECT_GT(c2.f[0], 0);
      // Hot, the drop R |i| outgrows Ic and the correction stops at Ic^2.
      if (t != 1200.0) {
        EXPECT_NE(c2.jac.dfdcurind[0][0], 0);
      }
    }
  }
  // R = R0 (fr + (1 - fr)(T/Tr)^p), no current: CF = Ic^2/Ic^2.
  instance c2 = libs.dc("cool_vccs_2");
  c2.vind = {3, 1, 300 - 273.15, 0};
  c2.call(e_cool_vccs_2, dc.get());
  EXPECT_NEAR(c2.f[0], 2 / 0.1, 1e-9);
}

// The three voltage sources: hand-worked values, the same law in DC and
// start-up (only the rows move), and the initial guess.
TEST_F(CoolSources, ChargeAndKneeVoltageSources) {
  struct row {
    std::string name;
    double x, vsrc, dvsrc;
  };
  const double e = std::exp(1.0);
  const std::vector<row> rows = {
      {"cool_vcvs_1", 1, 2 - e, 1 - e},                                // g = x - (e^x - 1), b = 1
      {"cool_vcvs_1", -1, 0, 0},        {"cool_vcvs_2", 2, 0, 0},      // below x1: Q = c1 x
      {"cool_vcvs_3", -1, 0, 0},        {"cool_vcvs_3", 150, 100, 1},  // above x2: Q = c (x2 - w/2)
  };
  auto su = pass_flags(&flags_class::startup);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name + " " + std::to_string(r.x));
    instance in = libs.dc(r.name);
    in.v = {4, 1, 0};
    in.vind = {r.x + 1, 1, 0};
    in.aux = {0.5, 0};
    in.auxs = {0.25, 0};
    in.call(model_of(r.name), dc.get());
    EXPECT_NEAR(in.f[2], 3 - r.vsrc, 1e-9);
    EXPECT_EQ(in.f[0], 0.5);
    EXPECT_NEAR(in.jac.dfdvind[2][0], -r.dvsrc, 1e-9);
    in.call(model_of(r.name), su.get());
    EXPECT_NEAR(in.f[5], 3 - r.vsrc, 1e-9);
    EXPECT_EQ(in.f[3], 0.25);
    EXPECT_NEAR(in.jac.dfdvind[5][1], r.dvsrc, 1e-9);
  }
  for (const std::string n : {"cool_vcvs_1", "cool_vcvs_2", "cool_vcvs_3"}) {
    instance in = libs.dc(n);
    in.v = {4, 1, 0};
    in.vind = {12, 1, 0};
    in.aux = {0.5, 0};
    in.auxs = {0.25, 0};
    expect_jacobian_matches(libs.ebes.get(), in, model_of(n), dc.get(), {0, 1, 2});
    expect_jacobian_matches(libs.ebes.get(), in, model_of(n), su.get(), {3, 4, 5});
    auto guess = clear_flags();
    guess->init_guess = T;
    guess->outvar_prm = T;
    in.call(model_of(n), guess.get());
    EXPECT_EQ(in.v[0], 4) << n;
    guess->outvar_prm = F;
    in.call(model_of(n), guess.get());
    EXPECT_EQ(in.v, (std::vector<double>{0, 0, 0})) << n;
  }
}

}  // namespace

}  // namespace elec_cool_sources_test_file
