// Controlled sources and meters: hand-worked residuals, output quantities,
// the k_scale check, AC twins, and the Jacobians against central
// differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace controlled_test_file {

namespace {

using namespace model_test;

// GoogleTest constructs this fixture anew for each test, so no test sees libraries used by
// another.
struct Controlled : ::testing::Test {
  shipped_libraries libs;
};

TEST_F(Controlled, HandWorkedResiduals) {
  auto dc = pass_flags(&flags_class::dc);
  instance vcvs = libs.dc("vcvs");
  // A gain of 3 on the controlling difference 2.5 - 0.5 gives 6, and row 2 keeps what v0 - v1
  // leaves over: 6.5 - 6 = 0.5.
  vcvs.rparm[0] = 3;
  vcvs.vind = {2.5, 0.5, 0};
  vcvs.v = {7, 0.5, 0};
  vcvs.call(e_vcvs, dc.get());
  EXPECT_EQ(vcvs.f[2], 7 - 0.5 - 6);
  EXPECT_EQ(vcvs.jac.dfdvind[2][0], -3);
  EXPECT_EQ(vcvs.jac.dfdvind[2][1], 3);
  instance vccs = libs.dc("vccs");
  // The current is 2 * (1 - 0.25) = 1.5. It enters the two node rows with opposite signs, so they
  // sum to zero.
  vccs.rparm[0] = 2;
  vccs.vind = {1, 0.25, 0};
  vccs.v = {1, 4, 0};
  vccs.call(e_vccs, dc.get());
  EXPECT_EQ(vccs.f[0], 1.5);
  EXPECT_EQ(vccs.f[1], -1.5);
  auto out = clear_flags();
  out->outvar_prm = T;
  vccs.call(e_vccs, out.get());
  EXPECT_EQ(vccs.rparm[1], 3);  // v1 - v0
  instance c5 = libs.dc("cccs_5");
  // rparm[0] is an offset here. The other entries are 0, so the nines in curind must drop out and
  // leave 0.5.
  c5.rparm = {0.5, 0, 0, 0, 0, 0, 0, 0};
  c5.curind = {9, 9, 9, 9, 9, 0};
  c5.call(e_cccs_5, dc.get());
  EXPECT_EQ(c5.f[0], 0.5);
  instance vm = libs.dc("voltmeter");
  // Starting from 3 shows that the call writes the zeros itself.
  vm.f = {3, 3, 0};
  vm.call(e_voltmeter, dc.get());
  EXPECT_EQ(vm.f, (std::vector<double>{0, 0, 0}));
  auto su = pass_flags(&flags_class::startup);
  instance am = libs.dc("ammeter");
  // In start-up the ammeter works in rows 3 to 5: the node rows take the current from auxs, and
  // row 5 holds v0 - v1 = 1.
  am.v = {2, 1, 0};
  am.auxs = {0.25, 0};
  am.call(e_ammeter, su.get());
  EXPECT_EQ(am.f[3], 0.25);
  EXPECT_EQ(am.f[5], 1);
  instance fb = libs.dc("ammeter_fb");
  fb.rparm[0] = 2;
  fb.vr = {4, 0};
  fb.call(e_ammeter_fb, su.get());
  EXPECT_EQ(fb.f[0], 2);  // the current is vr/k_scale in start-up too
  fb.rparm[0] = 0;
  fatal_result r = run_fatal([&] { fb.call(e_ammeter_fb, dc.get()); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "ammeter_fb: k_scale = 0 ?! Halting...\n");
}

// vcvs and ccvs answer the output quantity, or else the initial guess, only
// in a call without an analysis flag.
TEST_F(Controlled, OutputOrGuessOutsideTheAnalyses) {
  instance in = libs.dc("vcvs");
  in.v = {3, 1, 0};
  auto fl = clear_flags();
  // With both flags set the output quantity wins: rparm[1] becomes 3 - 1 = 2 and v keeps its 3.
  // The guess is reached once outvar_prm is cleared.
  fl->outvar_prm = fl->init_guess = T;
  in.call(e_vcvs, fl.get());
  EXPECT_EQ(in.rparm[1], 2);
  EXPECT_EQ(in.v[0], 3);
  fl->outvar_prm = F;
  in.call(e_vcvs, fl.get());
  EXPECT_EQ(in.v[0], 0);
  instance v2 = libs.dc("vcvs_2v");
  v2.v = {3, 1, 0};
  // init_guess is still set from above, and vcvs_2v acts on both flags in one call, unlike vcvs.
  fl->outvar_prm = T;
  v2.call(e_vcvs_2v, fl.get());
  EXPECT_EQ(v2.rparm[3], 2);
  EXPECT_EQ(v2.v[0], 0);
}

TEST_F(Controlled, JacobiansMatchCentralDifferences) {
  const auto dc = &flags_class::dc, tr = &flags_class::trns, su = &flags_class::startup;
  struct row {
    std::string name;
    truefalse flags_class::*analysis;
    // Residual rows to compare. Start-up uses rows 3 to 5 for vcvs, ccvs_2 and ccvs_ddt1, but the
    // low rows for cccs_5 and ammeter_fb.
    std::vector<int> rows;
  };
  const std::vector<row> rows = {
      {"vccs", dc, {0, 1}},
      {"cccs", tr, {0, 1}},
      {"cccs_5", su, {0, 1}},
      {"vcvs", dc, {0, 1, 2}},
      {"vcvs", su, {3, 4, 5}},
      {"vcvs_2v", tr, {0, 1, 2}},
      {"ccvs", dc, {0, 1, 2}},
      {"ccvs_2", su, {3, 4, 5}},
      {"ccvs_ddt1", tr, {0, 1, 2}},
      {"ccvs_ddt1", su, {3, 4, 5}},
      {"ammeter", dc, {0, 1, 2}},
      {"ammeter_fb", su, {0, 1, 2}},
      {"voltmeter_fb", tr, {0, 1, 2}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    instance in = libs.dc(c.name);
    // Distinct nonzero values keep a swapped parameter visible and give ammeter_fb a k_scale of
    // 0.5, clear of its halt at 0. The last entry is left alone.
    for (size_t k = 0; k + 1 < in.rparm.size(); k++)
      in.rparm[k] = 0.5 + 0.25 * static_cast<double>(k);
    // The same vectors serve all cases, so curind is long enough for the five controlling currents
    // of cccs_5.
    in.v = {1.3, -0.4, 0};
    in.vind = {0.7, 0.2, -0.3, 0.9, 0};
    in.curind = {0.1, -0.2, 0.3, 0.4, 0.5, 0};
    in.aux = {0.02, 0};
    in.auxs = {0.01, 0};
    in.vr = {0.3, 0};
    auto fl = pass_flags(c.analysis);
    expect_jacobian_matches(libs.ebes.get(), in, model_of(c.name), fl.get(), c.rows);
  }
}

TEST_F(Controlled, AcTwins) {
  auto fl = clear_flags();
  // Both flags are set so that one call fills the residuals and the Jacobian.
  fl->function = fl->jacobian = T;
  const cplx j(0, 1);
  ac_instance vccs = libs.ac("vccs");
  vccs.rparm[0] = 2;
  // An imaginary input shows that the phase survives. Row 1 is -2 * (vind0 - vind1), hence the
  // derivative of +2 by vind1.
  vccs.vind = {j, 0.0, 0};
  vccs.call(e_ac_vccs, 1, fl.get());
  EXPECT_EQ(vccs.f[0], 2.0 * j);
  EXPECT_EQ(vccs.jac.dfdvind[1][1], cplx(2));
  ac_instance c5 = libs.ac("cccs_5");
  c5.rparm = {1, 2, 3, 4, 5, 0};
  c5.curind = {1.0, 1.0, 1.0, 1.0, j, 0};
  c5.call(e_ac_cccs_5, 1, fl.get());
  EXPECT_EQ(c5.f[0], 10.0 + 5.0 * j);  // no offset: rparm[0] is the first gain
  EXPECT_EQ(c5.jac.dfdcurind[1][4], cplx(-5));
  ac_instance vcvs = libs.ac("vcvs");
  vcvs.rparm[0] = 3;
  vcvs.vind = {2.0, 0.0, 0};
  // 1 - 0 - 3 * (2 - 0) = -5.
  vcvs.v = {1.0, 0.0, 0};
  vcvs.call(e_ac_vcvs, 1, fl.get());
  EXPECT_EQ(vcvs.f[2], cplx(-5));
  EXPECT_EQ(vcvs.jac.dfdvind[2][1], cplx(3));
  ac_instance ccvs = libs.ac("ccvs");
  ccvs.rparm[0] = 2;
  ccvs.curind = {j, 0};
  ccvs.call(e_ac_ccvs, 1, fl.get());
  EXPECT_EQ(ccvs.f[2], -2.0 * j);
  EXPECT_EQ(ccvs.jac.dfdcurind[2][0], cplx(-2));
  ac_instance fb = libs.ac("ammeter_fb");
  fb.rparm[0] = 4;
  // The current 2 / 4 = 0.5 leaves through row 1, and its derivative by vr is 1 / 4.
  fb.vr = {2.0, 0};
  fb.call(e_ac_ammeter_fb, 1, fl.get());
  EXPECT_EQ(fb.f[1], cplx(-0.5));
  EXPECT_EQ(fb.jac.dfdvr[0][0], cplx(0.25));
  ac_instance vm = libs.ac("voltmeter_fb");
  vm.rparm[0] = 2;
  vm.v = {1.0, j, 0};
  vm.vr = {3.0, 0};
  vm.call(e_ac_voltmeter_fb, 1, fl.get());
  EXPECT_EQ(vm.f[2], 3.0 - 2.0 * (1.0 - j));
  ac_instance am = libs.ac("ammeter");
  am.aux = {j, 0};
  am.call(e_ac_ammeter, 1, fl.get());
  EXPECT_EQ(am.f[1], -j);
  ac_instance cccs = libs.ac("cccs");
  cccs.rparm[0] = 2;
  cccs.curind = {j, 0};
  cccs.call(e_ac_cccs, 1, fl.get());
  EXPECT_EQ(cccs.f[0], 2.0 * j);
}

}  // namespace

}  // namespace controlled_test_file
