// Bipolar transistors: terminal currents against an independent simulator
// (fixture bjt.cir with its printed values in bjt.ref), the analytic rows
// against central differences in every region, the forward-difference route,
// the pnp mirror, the fc rule, the exponential count of bjt_spice_6, start-up
// and the three-node small-signal model.
#include <gtest/gtest.h>

#include "device_test_util.h"

namespace bjt_test_file {

namespace {

using namespace model_test;

using params = named_params;

// The fixture's model, named by the template's parameter names.
const params fixture = {{"is", 1e-15},  {"bf", 100},    {"nf", 1}, {"vaf", 50}, {"ikf", 0.05},
                        {"ise", 1e-14}, {"ne", 1.5},    {"br", 2}, {"nr", 1},   {"var", 20},
                        {"ikr", 0.01},  {"isc", 1e-13}, {"nc", 2}};
// Charges and the transit-time terms on top of it.
const params charged = {{"cje", 2e-12}, {"cjc", 1e-12}, {"tf", 1e-9}, {"xtf", 2},
                        {"vtf", 3},     {"itf", 0.02},  {"tr", 5e-9}, {"xcjc", 0.8},
                        {"mje", 0.4},   {"vje", 0.8},   {"vjc", 0.7}, {"mjc", 0.3}};

// The polarity travels as a one-entry integer list beside the parameter sets: 1 for npn, the
// default, and -1 for pnp.
struct Bjt : device_fixture {
  instance derived(const std::string& tmpl, const std::vector<params>& sets, int type = 1) {
    return device_fixture::derived(tmpl, sets, {type});
  }
};

TEST_F(Bjt, CurrentsAgreeWithTheReferenceSimulator) {
  const std::map<std::string, double> ref = reference_values("bjt.ref");
  struct row {
    int type;
    std::vector<double> v;  // collector, base, emitter
    std::string c, b;
  };
  // By junction voltage: row 1 has vbc = 0.72 - 3 = -2.28 (forward active), row 2 vbc = 0.65
  // (saturation), row 3 vbe = -1.35 with vbc = 0.65 (reverse), and row 4 is row 1 with its signs
  // turned for the pnp.
  const std::vector<row> rows = {{1, {3, 0.72, 0}, "i(vc1)", "i(vb1)"},
                                 {1, {0.1, 0.75, 0}, "i(vc2)", "i(vb2)"},
                                 {1, {0, 0.65, 2}, "i(vc3)", "i(vb3)"},
                                 {-1, {-3, -0.72, 0}, "i(vc4)", "i(vb4)"}};
  for (const char* tmpl : {"bjt_spice_5", "bjt_spice_6"}) {
    for (const row& c : rows) {
      instance in = derived(tmpl, {fixture}, c.type);
      const std::vector<double> f = at(in, model_of(tmpl), c.v);
      for (const auto& t : {std::make_pair(0, c.c), std::make_pair(1, c.b)}) {
        // The simulator counts a source's current as flowing into its positive terminal, while the
        // model's rows count current into the transistor, so the sign flips.
        const double expected = -ref.at(t.second);
        // The tolerance below is relative, so a reference near zero would make it meaninglessly
        // tight.
        EXPECT_GT(std::fabs(expected), 1e-5);
        EXPECT_NEAR(f[static_cast<size_t>(t.first)], expected, 1e-6 * std::fabs(expected))
            << tmpl << ' ' << t.second;
      }
    }
  }
}

TEST_F(Bjt, JacobiansMatchCentralDifferencesInEveryRegion) {
  struct row {
    std::string region;
    int type;
    std::vector<double> v;
  };
  const std::vector<row> rows = {
      {"cut-off", 1, {3, -1, 0}},          {"cut-off, near", 1, {0.05, -0.1, 0}},
      {"forward active", 1, {3, 0.72, 0}}, {"high injection", 1, {3, 0.85, 0}},
      {"saturation", 1, {0.1, 0.75, 0}},   {"reverse", 1, {0, 0.65, 2}},
      {"pnp active", -1, {-3, -0.7, 0}},   {"beyond fc pe", 1, {0.5, 0.78, 0}}};
  for (const char* tmpl : {"bjt_spice_5", "bjt_spice_6"})
    for (const row& c : rows) {
      SCOPED_TRACE(std::string(tmpl) + " " + c.region);
      instance in = derived(tmpl, {fixture, charged}, c.type);
      in.v = c.v;
      // The model's voltage vector has a fourth entry after collector, base and emitter; it stays
      // at 0 and is not varied.
      in.v.push_back(0);
      auto fl = pass_flags(&flags_class::dc);
      fl->gmin = 1e-12;
      // Rows 0 to 2 are the terminal currents and rows 3 to 5 the terminal charges, so both halves
      // of the Jacobian are checked.
      expect_jacobian_matches(libs.ebes.get(), in, model_of(tmpl), fl.get(), {0, 1, 2, 3, 4, 5},
                              1e-7, 1e-5);
    }
}

// A point worked by hand: only is and bf, vbe = 0.6, vbc = -2.4.
TEST_F(Bjt, HandWorkedForwardPoint) {
  instance in = derived("bjt_spice_5", {{{"is", 1e-15}, {"bf", 50}}});
  const std::vector<double> f = at(in, e_bjt_spice_5, {3, 0.6, 0});
  // kT/q at 27 degrees C, about 0.02586 V. The constants' digits matter: ibe is about 1.19e-5 A
  // and is compared to within 1e-18 A, so slightly different values of k or q would fail.
  const double vt = 1.3806226e-23 * 300.15 / 1.6021918e-19;
  // At vbc = -2.4 the exponential is about exp(-93), lost against the 1, which leaves ibc at
  // exactly minus the saturation current.
  const double ibe = 1e-15 * (std::exp(0.6 / vt) - 1), ibc = -1e-15;
  const double g = 1e-12;
  // The terms are the gmin leak from collector to base across 2.4 V, the transport current, and
  // the base-collector diode current divided by a reverse gain of 1, which the set leaves at its
  // default.
  EXPECT_NEAR(f[0], g * 2.4 + (ibe - ibc) - ibc / 1, 1e-18);
  EXPECT_NEAR(f[1], ibe / 50 + ibc / 1 - g * 2.4 + g * 0.6, 1e-18);
  EXPECT_NEAR(f[0] + f[1] + f[2], 0, 1e-18);
  const double gm = 1e-15 * std::exp(0.6 / vt) / vt;
  // Raising the base lowers the collector-to-base leak, hence minus g; the base row sees the leak
  // of both junctions, hence 2 g. The tolerance is about 4.6e-13, below g = 1e-12, so a lost gmin
  // term would show.
  EXPECT_NEAR(in.jac.dfdv[0][1], gm - g, 1e-9 * gm);
  EXPECT_NEAR(in.jac.dfdv[1][1], gm / 50 + 2 * g, 1e-9 * gm);
}

TEST_F(Bjt, DifferenceRouteIsTheForwardDifferenceOfItsResiduals) {
  instance in = derived("bjt_spice_5", {fixture, charged});
  // This switches the model from its analytic rows to forward differences.
  in.iparm[1] = 1;
  const std::vector<double> v = {2, 0.7, 0.1};
  const std::vector<double> f = at(in, e_bjt_spice_5, v);
  for (int j = 0; j < 3; j++) {
    std::vector<double> vp = v;
    vp.push_back(0);
    // The step has to equal the model's own, because the quotients below are compared to within a
    // few units in the last place.
    vp[static_cast<size_t>(j)] += 1e-5;
    std::vector<double> fp(7, 0);
    flags_class fl;
    fl.init_flags();
    // The perturbed residuals need the same gmin as the base point, or the leak would enter the
    // difference.
    fl.gmin = 1e-12;
    e_bjt_spice_5_funcs(in.iparm.data(), in.rparm.data(), vp.data(), nullptr, nullptr, nullptr,
                        nullptr, fp.data(), &fl, &in.cnst);
    for (int k = 0; k < 6; k++)
      EXPECT_DOUBLE_EQ(in.jac.dfdv[k][j],
                       (fp[static_cast<size_t>(k)] - f[static_cast<size_t>(k)]) / 1e-5)
          << k << ' ' << j;
  }
  // Both routes give the same residuals and the charges in locv.
  instance a = derived("bjt_spice_5", {fixture, charged});
  EXPECT_EQ(at(a, e_bjt_spice_5, v), f);
  EXPECT_EQ(in.locv[0], f[3]);
  EXPECT_EQ(in.locv[2], f[5]);
}

TEST_F(Bjt, PnpMirrorsNpnAndFcIsRoundedToItsTwoValues) {
  for (const char* tmpl : {"bjt_spice_5", "bjt_spice_6"}) {
    instance n = derived(tmpl, {fixture, charged}, 1);
    instance p = derived(tmpl, {fixture, charged}, -1);
    const std::vector<double> fn = at(n, model_of(tmpl), {2, 0.75, 0.1});
    const std::vector<double> fp = at(p, model_of(tmpl), {-2, -0.75, -0.1});
    for (int k = 0; k < 6; k++)
      EXPECT_DOUBLE_EQ(fp[static_cast<size_t>(k)], -fn[static_cast<size_t>(k)]);
    // vbe = 0.75 lies beyond fc pe for fc = 0.5; fc = 0.3 acts as 0.5.
    instance f3 = derived(tmpl, {fixture, charged, {{"fc", 0.3}}});
    EXPECT_EQ(at(f3, model_of(tmpl), {2, 0.75, 0.1}), fn) << tmpl;
    // 0.99995 and 2 both exceed 0.9999 and are cut to it, so the two instances must agree exactly.
    instance f9 = derived(tmpl, {fixture, charged, {{"fc", 0.99995}}});
    // Only a value above 0.9999 is kept (as 0.9999): 0.9999 itself acts as 0.5.
    instance f99 = derived(tmpl, {fixture, charged, {{"fc", 2}}});
    instance f5 = derived(tmpl, {fixture, charged, {{"fc", 0.9999}}});
    EXPECT_EQ(at(f5, model_of(tmpl), {2, 0.75, 0.1}), fn);
    EXPECT_EQ(at(f9, model_of(tmpl), {2, 0.75, 0.1}), at(f99, model_of(tmpl), {2, 0.75, 0.1}));
    // Here vbe = 0.75 - 0.1 = 0.65, above 0.5 * 0.8 = 0.4 but below 0.9999 * 0.8 = 0.79992. The
    // two fc values therefore take different branches of the depletion charge, which shows in the
    // emitter charge, row 5.
    EXPECT_NE(at(f9, model_of(tmpl), {2, 0.75, 0.1})[5], fn[5]);
  }
}

TEST_F(Bjt, Spice6CountsCappedExponentials) {
  // Imax 1 mA caps vbe/(nf Vt) at ln(1e-3/1e-15), about 0.71 V.
  instance six = derived("bjt_spice_6", {fixture, {{"i_max", 1e-3}}});
  auto dc = pass_flags(&flags_class::dc);
  dc->flag_limited = 0;
  at(six, e_bjt_spice_6, {3, 0.6, 0}, dc.get());
  EXPECT_EQ(dc->flag_limited, 0);
  at(six, e_bjt_spice_6, {3, 0.8, 0}, dc.get());
  EXPECT_EQ(dc->flag_limited, 1);  // only the ideal base-emitter exponential
  // Now vbe and vbc are both 0.8. The flag was not cleared after the previous call, so 3 is the
  // earlier 1 plus two capped exponentials. The leakage exponentials stay uncapped: with ise =
  // 1e-14 and ne = 1.5 the cap lies near 0.98 V.
  at(six, e_bjt_spice_6, {0.0, 0.8, 0}, dc.get());
  EXPECT_EQ(dc->flag_limited, 3);  // and the ideal base-collector one
  instance five = derived("bjt_spice_5", {fixture, {{"i_max", 1e-3}}});
  dc->flag_limited = 0;
  // The same voltages leave the flag at 0, since bjt_spice_5 does not report capping there.
  at(five, e_bjt_spice_5, {0.0, 0.8, 0}, dc.get());
  EXPECT_EQ(dc->flag_limited, 0);
}

TEST_F(Bjt, StartupIsTwoVoltageSources) {
  instance in = derived("bjt_spice_5", {fixture});
  // stparm holds the wanted vbe and vce; auxs holds the unknown base current, then the collector
  // current.
  in.stparm = {0.7, 2.5, 0};
  in.auxs = {1e-5, 1e-3, 0};
  in.v = {3, 0.8, 0.05, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_bjt_spice_5, su.get());
  // Start-up rows follow the six ordinary ones: collector, base and emitter currents in rows 6 to
  // 8, then the two source equations, vbe - 0.7 and vce - 2.5.
  EXPECT_EQ(std::vector<double>(in.f.begin() + 6, in.f.begin() + 11),
            (std::vector<double>{1e-3, 1e-5, -(1e-5 + 1e-3), 0.8 - 0.05 - 0.7, 3 - 0.05 - 2.5}));
  EXPECT_EQ(in.jac.dfdauxs[6][1], 1);
  EXPECT_EQ(in.jac.dfdauxs[7][0], 1);
  EXPECT_EQ(in.jac.dfdauxs[8][1], -1);
  EXPECT_EQ(in.jac.dfdv[9][2], -1);
  EXPECT_EQ(in.jac.dfdv[10][0], 1);
}

TEST_F(Bjt, SmallSignalAdmittanceFromTheDcRows) {
  instance dc = derived("bjt_spice_5", {fixture, charged});
  auto fl = pass_flags(&flags_class::acparms);
  fl->gmin = 1e-12;
  at(dc, e_bjt_spice_5, {3, 0.72, 0}, fl.get());
  // Both names are fed the same dc Jacobian and must build the same matrix from it.
  for (const char* name : {"bjt_spice_2", "jfet_spice_1"}) {
    ac_instance ac = libs.ac(name);
    ac.v = {cplx(1, 0.5), cplx(-0.2, 0), cplx(0.3, -1), 0};
    auto acf = clear_flags();
    acf->function = acf->jacobian = T;
    for (double w : {0.0, 2e8}) {
      ac.call(ac_model_of(name), w, acf.get(), &dc.jac);
      for (int i = 0; i < 3; i++) {
        cplx sum = 0;
        for (int j = 0; j < 3; j++) {
          // Conductance comes from current row i and capacitance from charge row i + 3, giving y =
          // g + jwC; at w = 0 only the conductance remains.
          const cplx y(dc.jac.dfdv[i][j], w * dc.jac.dfdv[i + 3][j]);
          EXPECT_EQ(ac.jac.dfdv[i][j], y);
          sum += y * ac.v[static_cast<size_t>(j)];
        }
        EXPECT_NEAR(std::abs(ac.f[static_cast<size_t>(i)] - sum), 0, 1e-15);
      }
    }
  }
}

}  // namespace

}  // namespace bjt_test_file
