// Battery and photovoltaic elements on the shipped templates: values of
// the control variable, the photocurrent, the series-resistance check and
// every Jacobian against central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace elec_batteries_solar_test_file {

namespace {

using namespace model_test;

struct BatteriesSolar : ::testing::Test {
  shipped_libraries libs;

  // The overrides go in before the one-time parameter pass, since that pass computes further
  // parameters from them; a parameter changed after this returns leaves those computed values
  // stale.
  instance derived(const std::string& name, const std::vector<std::pair<int, double>>& r = {}) {
    instance in = libs.dc(name);
    for (auto& p : r) {
      // The last entry of rparm is refused along with anything past it. A refused index marks the
      // test as failed but does not stop it.
      if (static_cast<size_t>(p.first) + 1 < in.rparm.size())
        in.rparm[static_cast<size_t>(p.first)] = p.second;
      else
        ADD_FAILURE() << name << " has no rparm " << p.first;
    }
    auto one_time = clear_flags();
    one_time->one_time_parms = T;
    in.call(model_of(name), one_time.get());
    return in;
  }
};

TEST_F(BatteriesSolar, BatteryValuesOfTheControlVariable) {
  instance vs = derived("battery_vsrc", {{0, 12}, {1, 2}, {2, 3}, {3, 4}, {4, 0.5}, {5, 2}});
  vs.v = {13, 0, 0};
  auto tr = pass_flags(&flags_class::trns);
  vs.call(e_battery_vsrc, tr.get());
  EXPECT_DOUBLE_EQ(vs.f[2], 13 - 12.5);  // x = 0: a0 + b
  vs.vr[0] = 0.5;
  auto su = pass_flags(&flags_class::startup);
  vs.call(e_battery_vsrc, su.get());
  // With x = 0.5 the polynomial terms are 2 x = 1, 3 x^2 = 0.75 and 4 x^3 = 0.5, and the
  // exponential is 0.5 exp(-2 x). Start-up applies the same law as the transient pass, but in row
  // 5 instead of row 2.
  EXPECT_DOUBLE_EQ(vs.f[5], 13 - (12 + 1 + 0.75 + 0.5 + 0.5 * std::exp(-1.0)));

  instance c = derived("battery_c", {{0, 2}, {1, 1}, {2, 1}});
  c.v = {3, 1, 0};
  c.vr[0] = 0;
  c.stparm[0] = 1.5;
  c.call(e_battery_c, tr.get());
  // The model leaves 3 in rparm[3]; times the voltage 3 - 1 = 2 this gives the charge 6, which
  // locv[1] holds with the opposite sign. stparm[0] plays no part until start-up.
  EXPECT_DOUBLE_EQ(c.f[2], 3 * 2);
  EXPECT_DOUBLE_EQ(c.locv[1], -6);
  EXPECT_DOUBLE_EQ(c.rparm[3], 3);
  // Start-up pins the voltage to stparm0 and still reports the charge.
  c.locv = {0, 0, 0};
  // locv was cleared just before, so the 6 expected below must come from this call and not from
  // the transient one.
  c.call(e_battery_c, su.get());
  EXPECT_DOUBLE_EQ(c.f[6], 2 - 1.5);
  EXPECT_DOUBLE_EQ(c.locv[0], 6);

  instance r = derived("battery_r", {{0, 1}, {1, 1}, {2, 1}});
  r.v = {4, 0, 0};
  r.call(e_battery_r, tr.get());
  EXPECT_DOUBLE_EQ(r.f[0], 2);
  EXPECT_DOUBLE_EQ(r.rparm[3], 2);
}

TEST_F(BatteriesSolar, BatteryJacobians) {
  struct pass {
    truefalse flags_class::*analysis;
    std::vector<int> rows;
  };
  // Each analysis is compared only on the rows listed for it, because the same equations sit in
  // different rows from one analysis to another.
  const std::map<std::string, std::vector<pass>> passes = {
      {"battery_c", {{&flags_class::dc, {0, 1, 2, 3}}, {&flags_class::trns, {2, 3}}}},
      {"battery_r", {{&flags_class::trns, {0, 1}}, {&flags_class::startup, {0, 1}}}},
      {"battery_vsrc", {{&flags_class::trns, {0, 1, 2}}, {&flags_class::startup, {3, 4, 5}}}}};
  for (auto& tp : passes) {
    std::vector<std::pair<int, double>> r = {{0, 1.5}, {1, 0.7}, {2, 0.3}};
    // Only battery_vsrc takes inputs beyond the first three; in the other two, rparm[3] is a
    // result that the model writes.
    if (tp.first == "battery_vsrc") r.insert(r.end(), {{3, 0.2}, {4, 0.4}, {5, 1.2}});
    instance in = derived(tp.first, r);
    // Nonzero, unequal values keep a wrong derivative from hiding behind a zero factor.
    in.v = {2.5, 0.5, 0};
    in.vr[0] = 0.8;
    in.aux[0] = 0.1;
    in.auxs[0] = 0.2;
    for (const pass& p : tp.second) {
      SCOPED_TRACE(tp.first);
      auto fl = pass_flags(p.analysis);
      expect_jacobian_matches(libs.ebes.get(), in, model_of(tp.first), fl.get(), p.rows);
    }
  }
  instance c = derived("battery_c");
  auto su = pass_flags(&flags_class::startup);
  expect_jacobian_matches(libs.ebes.get(), c, e_battery_c, su.get(), {4, 5, 6});
}

TEST_F(BatteriesSolar, SolarModuleCurrent) {
  // G = 1000 W/m^2 and Tc = Tref: ambient 25 - (45 - 20) 1000/800 deg C.
  instance s = derived("solar_module_1b", {{5, 45}, {6, 25}, {8, 1000}, {9, -6.25}});
  auto dc = pass_flags(&flags_class::dc);
  dc->gmin = 1e-9;
  s.call(e_solar_module_1b, dc.get());
  // At the reference irradiance and cell temperature (-6.25 + 31.25 = 25) the corrections to the
  // photocurrent drop out, and at v = 0 gmin adds nothing.
  EXPECT_NEAR(s.f[0], -s.rparm[2], 1e-12);  // v = 0: -Iph, Iph = Isc
  // At the open-circuit voltage only gmin v flows.
  s.v[0] = s.rparm[1];
  s.call(e_solar_module_1b, dc.get());
  EXPECT_NEAR(s.f[0], 1e-9 * s.rparm[1], 1e-9);
  // Jacobian below the exponential limit, at another irradiance.
  instance h = derived("solar_module_1b", {{8, 600}, {9, 30}});
  h.v = {18, 1, 0};
  expect_jacobian_matches(libs.ebes.get(), h, e_solar_module_1b, dc.get(), {0, 1}, 1e-6, 1e-5);
}

TEST_F(BatteriesSolar, SeriesResistance) {
  instance rs = derived("solar_module_rs");
  const double voc = 21 / (0.0258 * 36), ff0 = (voc - std::log(voc + 0.72)) / (voc + 1);
  // This is Voc/Isc - Pmax/(FF0 Isc^2) with Voc = 21, Isc = 3 and Pmax = 45: FF0 is about 0.824,
  // so rs is about 0.93.
  EXPECT_NEAR(rs.rparm[4], 7 - 45 / (ff0 * 9), 1e-12);
  rs.v = {1, 0, 0};
  auto tr = pass_flags(&flags_class::trns);
  rs.call(e_solar_module_rs, tr.get());
  EXPECT_NEAR(rs.f[0], 1 / rs.rparm[4], 1e-12);
  // Pmax above FF0 Voc Isc: rs would be negative.
  instance bad = libs.dc("solar_module_rs");
  // One percent too much power gives rs = 7 - 1.01 * 7 = -0.07. The instance comes straight from
  // the library because derived() would run the halting pass outside run_fatal.
  bad.rparm[3] = 1.01 * ff0 * 21 * 3;
  auto one_time = clear_flags();
  one_time->one_time_parms = T;
  fatal_result r = run_fatal([&] { bad.call(e_solar_module_rs, one_time.get()); });
  EXPECT_EQ(r.exit_status, 1);
  // Matching only the start of the output checks the sign of rs without fixing its printed digits.
  EXPECT_EQ(r.output.rfind("solar_module_rs.ebe: rs is too small!\n   rs = -", 0), 0u) << r.output;
  EXPECT_NE(r.output.find("\n   Halting...\n"), std::string::npos);
}

}  // namespace

}  // namespace elec_batteries_solar_test_file
