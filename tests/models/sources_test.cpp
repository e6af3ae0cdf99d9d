// Independent sources on the shipped templates: values per analysis, gates,
// ramps, output quantities, initial guesses, AC phasors, checks, and the
// Jacobians against central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace sources_test_file {

namespace {

using namespace model_test;

// Drives the independent and controlled source models and checks the value each imposes under a
// given analysis and time. derived() sets parameters and makes the one-time call, then pass()
// makes one analysis call and returns f, while the instance keeps the derivatives and the rest for
// further checks. Voltage sources are mostly read through their branch row, node difference minus
// source value, which is f[2] in DC and transient and f[5] in start-up; with both nodes at zero it
// is the negated source value. AC models are called directly with complex values and need no
// derived() call.
struct Sources : ::testing::Test {
  shipped_libraries libs;

  instance derived(const std::string& name, const std::vector<std::pair<int, double>>& r = {}) {
    instance in = libs.dc(name);
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(model_of(name), one.get());
    return in;
  }
  // f of model name after a pass of the given analysis at time t.
  std::vector<double> pass(instance& in, const std::string& name, truefalse flags_class::*analysis,
                           double t = 0) {
    auto fl = pass_flags(analysis, t);
    in.call(model_of(name), fl.get());
    // Returns a copy. The instance holds the same residuals, so a test may read either until the
    // next call changes them.
    return in.f;
  }
};

TEST_F(Sources, CurrentSources) {
  instance dc = derived("isrcdc", {{0, 2e-3}});
  EXPECT_EQ(pass(dc, "isrcdc", &flags_class::startup)[0], -2e-3);
  EXPECT_EQ(dc.f[1], 2e-3);
  instance ac = derived("isrcac", {{0, 2}, {1, 50}, {2, 30}, {3, 1e-3}});
  // In DC the sine source gives nothing, whatever the time.
  EXPECT_EQ(pass(ac, "isrcac", &flags_class::dc, 0.004)[0], 0.0);
  // Entry 3 is a delay and entry 2 a phase in degrees: 3 ms at 50 Hz is 0.3 pi, plus pi / 6, so
  // the current is about 1.989.
  const double i = 2 * std::sin((0.004 - 1e-3) * 2 * M_PI * 50 + M_PI / 6);
  EXPECT_NEAR(pass(ac, "isrcac", &flags_class::trns, 0.004)[1], i, 1e-12);
  instance ctl = derived("isrc_1");
  ctl.vr[0] = 0.7;
  pass(ctl, "isrc_1", &flags_class::dc);
  EXPECT_EQ(ctl.f[0], -0.7);
  // The current equals the controlling variable, hence derivatives of -1 and 1 with the same signs
  // as the two residuals.
  EXPECT_EQ(ctl.jac.dfdvr[0][0], -1);
  EXPECT_EQ(ctl.jac.dfdvr[1][0], 1);
}

TEST_F(Sources, DcSourceRampsInDcAndTransientButNotInStartup) {
  // The full value is 5 * 2 = 10, ramped from t = 1 to t = 3: 0 at the start, 5 half way, 10 from
  // the end onwards. The nodes differ by 3 V, so row 2 reads 3 minus the ramped value.
  instance in = derived("vsrcdc", {{0, 5}, {2, 2}, {3, 1}, {4, 3}});
  in.v = {4, 1, 0};
  in.aux = {0.5, 0};
  struct row {
    truefalse flags_class::*analysis;
    double t;
    double v;
  };
  for (const row& r : std::vector<row>{{&flags_class::dc, 1, 0},
                                       {&flags_class::trns, 2, 5},
                                       {&flags_class::trns, 3, 10},
                                       {&flags_class::trns, 7, 10}}) {
    pass(in, "vsrcdc", r.analysis, r.t);
    EXPECT_DOUBLE_EQ(in.f[2], 3 - r.v) << r.t;
    EXPECT_EQ(in.f[0], 0.5);
  }
  // Time 0 lies before the ramp, yet start-up uses the full 10.
  pass(in, "vsrcdc", &flags_class::startup, 0);
  EXPECT_DOUBLE_EQ(in.f[5], 3 - 10);
  // Without ramp times the full value applies at once, even at time 0.
  instance flat = derived("vsrcdc", {{0, 5}});
  pass(flat, "vsrcdc", &flags_class::dc, 0);
  EXPECT_DOUBLE_EQ(flat.f[2], -5);
  auto g = clear_flags();
  g->init_guess = T;
  // The guess puts the second node at igparm[0] and the first above it by the source value: 2 + 5
  // = 7.
  flat.igparm[0] = 2;
  flat.call(e_vsrcdc, g.get());
  EXPECT_EQ(flat.v[0], 7);
  EXPECT_EQ(flat.v[1], 2);
  instance bad = libs.dc("vsrcdc");
  bad.rparm[3] = 2;
  bad.rparm[4] = 1;
  // A ramp that would end at 1 before it starts at 2 halts in the one-time call.
  fatal_result r = run_fatal([&] { derived("vsrcdc", {{3, 2}, {4, 1}}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "vsrcdc: t_ramp_1 > t_ramp_2? Halting...\n");
}

TEST_F(Sources, SineSources) {
  instance in = derived("vsrcac", {{0, 2}, {1, 50}, {2, 90}, {6, 0.5}});
  // Entry 6 is an offset, and in DC it is all that remains of the source.
  EXPECT_EQ(pass(in, "vsrcac", &flags_class::dc, 0.001)[2], -0.5);
  const double v = 2 * std::sin(0.001 * 2 * M_PI * 50 + M_PI / 2) + 0.5;
  EXPECT_NEAR(pass(in, "vsrcac", &flags_class::trns, 0.001)[2], -v, 1e-12);
  auto g = clear_flags();
  g->init_guess = T;
  // The guess takes the sine at the given time, not the DC offset alone: 1 plus about 2.402.
  g->time = 0.001;
  in.igparm[0] = 1;
  in.call(e_vsrcac, g.get());
  EXPECT_NEAR(in.v[0], 1 + v, 1e-12);
  instance ramp = derived("vsrcac_ramp", {{0, 2}, {1, 50}, {2, 90}, {8, 1}, {9, 3}});
  // Two seconds are 100 whole periods, so the 90 degree phase puts the sine at its peak of 2, and
  // the ramp from 1 to 3 halves it. At t = 1 the ramp factor is still 0.
  EXPECT_NEAR(pass(ramp, "vsrcac_ramp", &flags_class::trns, 2)[2], -1, 1e-12);  // half way, peak
  EXPECT_NEAR(pass(ramp, "vsrcac_ramp", &flags_class::trns, 1)[2], 0, 1e-12);
  instance am = derived("vsrc_am", {{0, 2}, {1, 1e3}, {2, 50}, {3, 0.5}});
  const double t = 1.3e-3;
  const double vam = 2 * (1 + 0.5 * std::sin(2 * M_PI * 50 * t)) * std::sin(2 * M_PI * 1e3 * t);
  // Unlike the ramped DC source, this one follows time in start-up as well.
  EXPECT_NEAR(pass(am, "vsrc_am", &flags_class::startup, t)[5], -vam, 1e-12);
}

TEST_F(Sources, GatedSourceCountsAGateAtTheThresholdAsLow) {
  instance in = derived("vsrc_1a", {{0, 10}, {1, 2}});
  // The threshold is half of the high gate level, 2 / 2 = 1.
  EXPECT_EQ(in.rparm[2], 1);
  struct row {
    double a, b, v;
  };
  // Only the first gate high gives 10, only the second gives 0, and equal states give half, 5. The
  // last three rows put a gate exactly at 1, where it must count as low.
  for (const row& r : std::vector<row>{
           {2, 0, 10}, {0, 2, 0}, {2, 2, 5}, {0, 0, 5}, {1, 2, 0}, {2, 1, 10}, {1, 1, 5}}) {
    in.vr = {r.a, r.b, 0};
    EXPECT_EQ(pass(in, "vsrc_1a", &flags_class::dc)[2], -r.v) << r.a << " " << r.b;
  }
  EXPECT_EQ(run_fatal([&] {
              derived("vsrc_1a", {{1, -1}});
            }).output,
            "vsrc_1a.ebe: g_high < 0? Halting...\n");
  auto g = pass_flags(&flags_class::dc);
  // init_guess takes precedence over the dc flag set with it: the node voltage is reset and the
  // marker 99 in the branch row survives.
  g->init_guess = T;
  in.v = {3, 4, 0};
  in.f[2] = 99;
  in.call(e_vsrc_1a, g.get());
  EXPECT_EQ(in.v[0], 0);
  EXPECT_EQ(in.f[2], 99);
}

TEST_F(Sources, ExternallyDrivenSources) {
  instance x = derived("vsrc_x");
  x.xvr[0] = 3;
  x.v = {1, 0, 0};
  EXPECT_EQ(pass(x, "vsrc_x", &flags_class::trns)[2], -2);
  auto out = clear_flags();
  out->outvar_prm = T;
  x.call(e_vsrc_x, out.get());
  // The output is the voltage between the nodes, 1, not the external value of 3.
  EXPECT_EQ(x.rparm[0], 1);
  instance v1 = derived("vsrc_1");
  v1.vr[0] = 3;
  pass(v1, "vsrc_1", &flags_class::startup);
  EXPECT_EQ(v1.jac.dfdvr[5][0], -1);
  EXPECT_EQ(v1.f[5], -3);
}

TEST_F(Sources, JacobiansMatchCentralDifferences) {
  const auto dc = &flags_class::dc, tr = &flags_class::trns, su = &flags_class::startup;
  struct row {
    std::string name;
    truefalse flags_class::*analysis;
    std::vector<int> rows;
  };
  const std::vector<row> rows = {
      {"isrc_1", dc, {0, 1}},     {"vsrcdc", tr, {0, 1, 2}},  {"vsrcdc", su, {3, 4, 5}},
      {"vsrcac", tr, {0, 1, 2}},  {"vsrc_1", dc, {0, 1, 2}},  {"vsrc_1", su, {3, 4, 5}},
      {"vsrc_fm", tr, {0, 1, 2}}, {"vsrc_fm", su, {3, 4, 5}}, {"vsrc_am", tr, {0, 1, 2}},
      {"vsrc_1a", dc, {0, 1, 2}}, {"vsrc_x", su, {3, 4, 5}},  {"vsrcac_ramp", tr, {0, 1, 2}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    instance in = derived(c.name, c.name == "vsrc_fm" ? std::vector<std::pair<int, double>>{{0, 3}}
                                                      : std::vector<std::pair<int, double>>{});
    in.v = {1.3, -0.4, 0};
    in.aux = {0.02, 0};
    in.auxs = {0.01, 0};
    in.vr = {0.3, 1.7, 0};
    // A time away from zero gives the time-dependent sources a general point on their curves.
    auto fl = pass_flags(c.analysis, 1.7e-3);
    expect_jacobian_matches(libs.ebes.get(), in, model_of(c.name), fl.get(), c.rows);
  }
}

TEST_F(Sources, AcPhasors) {
  auto fl = clear_flags();
  fl->function = fl->jacobian = T;
  ac_instance i = libs.ac("isrcac");
  i.rparm = {2, 90, 0};
  i.call(e_ac_isrcac, 1, fl.get());
  EXPECT_NEAR(i.f[1].real(), 0, 1e-15);
  // An amplitude of 2 at 90 degrees is 2j. The real part is compared with a tolerance because the
  // cosine of a rounded pi / 2 is not exactly zero.
  EXPECT_NEAR(i.f[1].imag(), 2, 1e-15);
  EXPECT_EQ(i.f[0], -i.f[1]);
  ac_instance v = libs.ac("vsrcac");
  v.rparm = {2, 0, 0};
  v.v = {cplx(1, 1), 0.0, 0};
  v.aux = {cplx(0, 3), 0};
  v.call(e_ac_vsrcac, 1, fl.get());
  EXPECT_EQ(v.f[0], cplx(0, 3));
  // The node difference 1 + j minus the source's 2 gives -1 + j; the node row above is simply the
  // branch current 3j.
  EXPECT_EQ(v.f[2], cplx(-1, 1));
  EXPECT_EQ(v.jac.dfdaux[1][0], cplx(-1));
  EXPECT_EQ(v.jac.dfdv[2][1], cplx(-1));
  ac_instance c = libs.ac("vsrc_1");
  c.vr = {cplx(0, 1), 0};
  c.call(e_ac_vsrc_1, 1, fl.get());
  EXPECT_EQ(c.f[2], cplx(0, -1));
  EXPECT_EQ(c.jac.dfdvr[2][0], cplx(-1));
}

}  // namespace

}  // namespace sources_test_file
