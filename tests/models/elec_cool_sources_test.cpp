// Power-law and power-product controlled sources on the shipped templates:
// the temperature and power bands, at their edges and beyond, and every
// Jacobian against central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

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

}  // namespace
