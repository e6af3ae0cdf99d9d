// Small-signal switching cells on the shipped AC templates: the delayed
// admittances, the folded source phasor and the averaged cells.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace elec_ac_switch_cells_test_file {

namespace {

using namespace model_test;

struct AcCells : ::testing::Test {
  shipped_libraries libs;
  std::unique_ptr<flags_class> fl = clear_flags();
  void SetUp() override { fl->function = fl->jacobian = T; }
};

void expect_cplx(cplx a, cplx b, double tol = 1e-12) {
  EXPECT_NEAR(a.real(), b.real(), tol);
  EXPECT_NEAR(a.imag(), b.imag(), tol);
}

TEST_F(AcCells, DelayedAdmittances) {
  const double pi = 3.141592653589793, tau = 1e-5, w = pi / tau;
  struct row {
    std::string name;
    double freq;
    cplx y;
  };
  const std::vector<row> rows = {{"sc_1", w, cplx(2, 0)},
                                 {"sc_2", w, cplx(0, -2)},
                                 {"sc_3", w, cplx(0, 2)},
                                 {"sc_4", w, cplx(2, 0)},
                                 {"sc_4", w / 2, cplx(0, 2)}};
  for (const row& r : rows) {
    ac_instance in = libs.ac(r.name);
    in.rparm[0] = 2;
    in.rparm[1] = tau;
    in.v = {cplx(1, 0), 0, 0};
    in.call(ac_model_of(r.name), r.freq, fl.get());
    SCOPED_TRACE(r.name);
    expect_cplx(in.f[0], r.y);
    expect_cplx(in.f[1], -r.y);
    expect_cplx(in.jac.dfdv[0][0], r.y);
    expect_cplx(in.jac.dfdv[1][0], -r.y);
  }
}

TEST_F(AcCells, SourcePhasor) {
  ac_instance in = libs.ac("sc_vsrcac");
  const double pi = 3.141592653589793;
  in.rparm = {1e-3, 0, 1e-6, 0};  // a = 5e5: n = 0 for w below 2 pi a
  const double w = pi / 1e-3;     // x = pi
  in.call(e_ac_sc_vsrcac, w, fl.get());
  // M = 2, phi = atan(0/2) - pi/2.
  expect_cplx(in.f[2], -(2 * 5e5 / w) * cplx(0, -1), 1e-9);
  // Above 2 pi a the frequency is folded: n = 2, w' = w + 2 pi.
  in.rparm = {0.25, 0.5, 0.5, 0};
  const double w2 = 7;
  in.call(e_ac_sc_vsrcac, w2, fl.get());
  const double wf = w2 + 2 * pi, x = wf * 0.25;
  const double m = std::sqrt(std::sin(x) * std::sin(x) + std::pow(1 - std::cos(x), 2));
  const double phi = std::atan(std::sin(x) / (1 - std::cos(x))) - pi / 2 - 2 * 0.5 * pi;
  expect_cplx(in.f[2], -(m / wf) * cplx(std::cos(phi), std::sin(phi)), 1e-12);
  EXPECT_EQ(in.jac.dfdaux[1][0], cplx(-1, 0));
}

TEST_F(AcCells, AveragedCells) {
  ac_instance b = libs.ac("spdt_boost");
  b.rparm = {0.25, 0, 3, 4, 0};
  b.v = {cplx(2, 1), cplx(4, 2), cplx(1, 0), 0};
  b.aux = {cplx(0.5, 0), 0};
  b.call(e_ac_spdt_boost, 1, fl.get());
  // d_hat = 0: v0 - v2 = D' (v1 - v2), D' i into node 1 and D i into node 2.
  expect_cplx(b.f[3], cplx(1, 1) - 0.75 * cplx(3, 2));
  expect_cplx(b.f[1], -0.375);
  expect_cplx(b.f[2], -0.125);
  b.rparm[1] = 0.1;
  b.call(e_ac_spdt_boost, 1, fl.get());
  expect_cplx(b.f[1], -0.375 + 0.4);
  expect_cplx(b.f[3], cplx(1, 1) - 0.75 * cplx(3, 2) + 0.3);
  expect_cplx(b.jac.dfdv[3][2], -0.25);

  ac_instance k = libs.ac("spdt_buck");
  k.rparm = {0.25, 0.1, 3, 4, 90, 0};
  k.aux = {cplx(0, 0.1), cplx(0.5, 0), 0};
  k.call(e_ac_spdt_buck, 1, fl.get());
  expect_cplx(k.f[4], 0);  // d_hat purely imaginary
  expect_cplx(k.f[1], -0.125 + cplx(0, 0.4));
  expect_cplx(k.f[2], -0.375 - cplx(0, 0.4));
  expect_cplx(k.f[3], -cplx(0, 0.3));
  expect_cplx(k.jac.dfdv[3][1], -0.25);
  expect_cplx(k.jac.dfdaux[2][1], -0.75);
}

}  // namespace

}  // namespace elec_ac_switch_cells_test_file
