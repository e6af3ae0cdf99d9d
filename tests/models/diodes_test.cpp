// Diode models: reference currents from an independent simulator (fixture
// diodes.cir with its printed values in diodes.ref), hand-worked regions,
// messages, traces, and the Jacobians against central differences in every
// region.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace diodes_test_file {

namespace {

using namespace model_test;

using params = std::vector<std::pair<int, double>>;

// Supplies instances with library defaults. A test overrides parameters by slot number through
// derived, then evaluates with current or with its own flags.
struct Diodes : ::testing::Test {
  shipped_libraries libs;

  // The overrides go in before the one_time_parms call, because that pass computes further slots
  // from them; changing an input slot afterwards would leave those stale. For a model without
  // integer parameters iparm0 is ignored.
  instance derived(const std::string& name, const params& r, int iparm0 = 0) {
    instance in = libs.dc(name);
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    if (!in.iparm.empty()) in.iparm[0] = iparm0;
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(model_of(name), one.get());
    return in;
  }
  // The diode current at vd in a dc pass (gmin 1e-12).
  double current(instance& in, const std::string& name, double vd, flags_class* fl = nullptr) {
    // These flags apply when the caller passes none; a caller's own flags are used as they are,
    // with their own gmin. The second node is at 0, so vd is the whole diode voltage, and f[0] is
    // the current at the first node.
    auto dc = pass_flags(&flags_class::dc);
    dc->gmin = 1e-12;
    in.v = {vd, 0, 0};
    in.call(model_of(name), fl ? fl : dc.get());
    return in.f[0];
  }
};

// Templates at T = Tnom = 300.15 K, where kT/q with this system's constants
// is the reference simulator's at its fixture temperature.
TEST_F(Diodes, CurrentsAgreeWithTheReferenceSimulator) {
  // Sources are shared between models: i(v1), for example, checks diode_spice_3 and diode_spice_3a
  // against the same printed current. The i(v5) row gives diode_spice_3 an ibv equal to its is,
  // 1e-6, while diode_spice_3a has no ibv slot to set.
  const std::map<std::string, double> ref = reference_values("diodes.ref");
  struct row {
    std::string name;
    params r;
    double vd;
    std::string source;
  };
  // diode_spice_3: 3 is, 4 n, 5 nbv, 9 bv, 12 ibv, 13 ikf, 14 ikr.
  // diode_spice_3a: 3 is, 4 n, 5 nbv, 9 bv, 10 ikf, 11 ikr.
  const std::vector<row> rows = {
      {"diode_spice_3", {{3, 1e-14}, {4, 1.2}}, 0.7, "i(v1)"},
      {"diode_spice_3", {{3, 1e-12}, {4, 1.5}, {13, 2e-3}}, 0.75, "i(v2)"},
      {"diode_spice_3", {{3, 1e-14}, {4, 1}, {9, 5}, {12, 1e-3}, {5, 1.5}}, -5.1, "i(v3)"},
      {"diode_spice_3", {{3, 1e-4}, {4, 1}, {14, 1e-5}}, -0.3, "i(v4)"},
      {"diode_spice_3", {{3, 1e-6}, {4, 1}, {9, 5}, {12, 1e-6}, {5, 1}}, -5.2, "i(v5)"},
      {"diode_spice_3a", {{3, 1e-14}, {4, 1.2}}, 0.7, "i(v1)"},
      {"diode_spice_3a", {{3, 1e-12}, {4, 1.5}, {10, 2e-3}}, 0.75, "i(v2)"},
      {"diode_spice_3a", {{3, 1e-4}, {4, 1}, {11, 1e-5}}, -0.3, "i(v4)"},
      {"diode_spice_3a", {{3, 1e-6}, {4, 1}, {9, 5}, {5, 1}}, -5.2, "i(v5)"},
      {"diode_spice_1", {{8, 2e-14}, {11, 1.1}}, 0.68, "i(v6)"},
  };
  for (const row& c : rows) {
    instance in = derived(c.name, c.r);
    // Has to come after derived, which leaves this slot at 0. Limiting from 0 would evaluate the
    // diode at a smaller voltage than the reference used.
    if (c.name == "diode_spice_3a") in.rparm[8] = c.vd;  // the last vd: no limiting
    double i = 0;
    // diode_spice_3a prints a trace at each evaluation; the capture keeps it out of the test log.
    testing::internal::CaptureStdout();
    i = current(in, c.name, c.vd);
    testing::internal::GetCapturedStdout();
    // The simulator counts a source's current as positive when it flows into the positive
    // terminal, so the diode current has the opposite sign.
    const double expected = -ref.at(c.source);
    EXPECT_NEAR(i, expected, 1e-6 * std::fabs(expected)) << c.name << " " << c.source;
    // Guards the relative tolerance. A gmin term at the largest voltage is about 1e-12 * 5.2 =
    // 5.2e-12 A, which stays below 1e-6 * 1e-5 = 1e-11 A.
    EXPECT_GT(std::fabs(expected), 1e-5);
  }
}

TEST_F(Diodes, SpiceDiodeRegions) {
  instance in = derived("diode_spice_1", {{2, 10}, {7, 2e-3}, {1, 3}});
  // Here vd equals -bv exactly, so the breakdown current flows unscaled by any exponential: slot 7
  // times slot 1, 2e-3 * 3 = 6 mA, plus gmin times vd.
  EXPECT_DOUBLE_EQ(current(in, "diode_spice_1", -10), 1e-12 * -10 - 2e-3 * 3);
  const double isa = in.rparm[24] * 3, vt = in.rparm[17];
  EXPECT_NEAR(vt, 0.02586418638455146, 1e-15);
  // -1 V lies between breakdown at -10 V and -5 n Vt, about -0.13 V for n = 1, so the current is
  // the flat saturation value.
  EXPECT_DOUBLE_EQ(current(in, "diode_spice_1", -1), 1e-12 * -1 - isa);
  // Between -5 n Vt and 0 the exponential has no n.
  instance n2 = derived("diode_spice_1", {{11, 2}});
  // With n = 2 this point gives exp(-2); an exponential that included n would give exp(-1).
  const double vd = -2 * vt;
  EXPECT_NEAR(current(n2, "diode_spice_1", vd), n2.rparm[24] * (std::exp(-2) - 1) + 1e-12 * vd,
              1e-30);
  // bv = 0: every negative voltage is in breakdown.
  instance b0 = derived("diode_spice_1", {{2, 0}});
  // The exponent counts from -bv, which is 0 here: 0.01 / 0.02586 is about 0.387, so the current
  // is about 1.47 times the saturation current.
  EXPECT_NEAR(current(b0, "diode_spice_1", -0.01),
              -b0.rparm[24] * std::exp(0.01 / vt) + 1e-12 * -0.01, 1e-28);
  // The default breakdown current bv is/Vt.
  instance dflt = derived("diode_spice_1", {{2, 10}, {7, 0}});
  // A 0 in slot 7 selects the default, which the one-time pass leaves in slot 23: 10 * 1e-14 /
  // 0.02586, about 3.87e-12 A.
  EXPECT_DOUBLE_EQ(dflt.rparm[23], 10 * 1e-14 / vt);
}

// The first integer parameter selects the numeric Jacobian when 1 and the analytic one when 0. The
// residuals have to agree between the two, since the choice affects derivatives alone.
TEST_F(Diodes, NumericJacobianIsTheForwardDifferenceOfTheResiduals) {
  const params r = {{4, 1e-12}, {13, 1e-9}};
  instance num = derived("diode_spice_1", r, 1);
  instance ana = derived("diode_spice_1", r, 0);
  auto dc = pass_flags(&flags_class::dc);
  dc->gmin = 1e-12;
  num.v = ana.v = {0.62, 0.1, 0};
  num.call(e_diode_spice_1, dc.get());
  ana.call(e_diode_spice_1, dc.get());
  for (int k = 0; k < 4; k++)
    EXPECT_DOUBLE_EQ(num.f[static_cast<size_t>(k)], ana.f[static_cast<size_t>(k)]);
  std::vector<double> f0(4), f1(4);
  double v0[2] = {0.62, 0.1}, v1[2] = {0.621, 0.1};
  e_diode_spice_1_funcs(num.iparm.data(), num.rparm.data(), v0, nullptr, nullptr, nullptr, nullptr,
                        f0.data(), dc.get(), &num.cnst);
  e_diode_spice_1_funcs(num.iparm.data(), num.rparm.data(), v1, nullptr, nullptr, nullptr, nullptr,
                        f1.data(), dc.get(), &num.cnst);
  // The 1 mV step has to be the one the model uses, because the quotients are compared almost to
  // the last bit. This covers the column of the first node.
  for (int k = 0; k < 4; k++)
    EXPECT_DOUBLE_EQ(num.jac.dfdv[k][0],
                     (f1[static_cast<size_t>(k)] - f0[static_cast<size_t>(k)]) / 0.001);
  // A forward step of 1 mV on an exponential overestimates its slope by about half of 0.001 / Vt,
  // near 2 % for n = 1, so 5 % leaves room without hiding a wrong derivative.
  EXPECT_NEAR(num.jac.dfdv[0][0], ana.jac.dfdv[0][0], 0.05 * ana.jac.dfdv[0][0]);
}

TEST_F(Diodes, AcAdmittanceAtZeroFrequencyIsTheDcConductance) {
  instance dc_in = derived("diode_spice_1", {{4, 1e-12}});
  auto ap = clear_flags();
  ap->acparms = ap->function = ap->jacobian = T;
  dc_in.v = {0.6, 0, 0};
  // The AC model takes its conductance and capacitance from this Jacobian, so the acparms pass
  // must run before the AC calls below.
  dc_in.call(e_diode_spice_1, ap.get());
  ac_instance ac = libs.ac("diode_spice_1");
  ac.v = {cplx(1, 0.5), cplx(0.25, 0), 0};
  auto fl = clear_flags();
  fl->function = fl->jacobian = T;
  ac.call(e_ac_diode_spice_1, 0, fl.get(), &dc_in.jac);
  const double g = dc_in.jac.dfdv[0][0];
  EXPECT_EQ(ac.jac.dfdv[0][0], cplx(g));
  EXPECT_EQ(ac.jac.dfdv[1][0], cplx(-g));
  EXPECT_EQ(ac.f[0], g * (ac.v[0] - ac.v[1]));
  ac.call(e_ac_diode_spice_1, 1e6, fl.get(), &dc_in.jac);
  // The frequency argument multiplies the charge derivative directly, so it is an angular
  // frequency with no factor of 2 pi. Row 2 of the DC Jacobian holds that derivative.
  EXPECT_DOUBLE_EQ(ac.jac.dfdv[0][0].imag(), 1e6 * dc_in.jac.dfdv[2][0]);
}

TEST_F(Diodes, Messages) {
  // In the standard SPICE form F2 = (1 - fc)^(1 + m), fc = 2 makes the base -1, and a fractional
  // power of that is not a number.
  instance nan = derived("diode_spice_1", {{4, 1e-12}, {6, 2}});
  fatal_result r =
      run_fatal([&] { current(nan, "diode_spice_1", 2.5); });  // beyond fc vj: F2 of fc = 2
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "diode_spice_1.ebe: g or C is not a number. Halting...\n");
  // derived runs in the test process here, so the resistance check has to sit in the evaluation; a
  // halt in the one-time pass would end the whole test program. Together with the 1e-9 case below
  // this fixes the limit: 0.99e-9 halts and 1e-9 is accepted.
  instance dr = derived("diode_r", {{0, 0.99e-9}, {1, 1e6}, {3, 0.7}});
  r = run_fatal([&] { current(dr, "diode_r", 1); });
  EXPECT_EQ(r.output, "diode_r: r too small!\n");
  EXPECT_EQ(r.exit_status, 1);
  instance ok = derived("diode_r", {{0, 1}, {1, 1e3}, {3, 0.7}});
  EXPECT_NEAR(current(ok, "diode_r", ok.rparm[4]), ok.rparm[4] / 1e3, 1e-15);  // on at Vth
  instance least = derived("diode_r", {{0, 1e-9}, {1, 1e6}, {3, 0.7}});
  EXPECT_EQ(run_fatal([&] { current(least, "diode_r", 1); }).exit_status, 0);
  // For this model the check is in the one-time pass, so derived itself has to run inside
  // run_fatal.
  r = run_fatal([&] { derived("diode_r_spice_3", {{0, 1e-10}}); });
  EXPECT_EQ(r.output,
            "diode_r_spice_3.ebe: rs is too small\ndiode_r_spice_3.ebe: rs=1e-10\n"
            "diode_r_spice_3.ebe: Halting...\n");
  r = run_fatal([&] {
    std::cout.precision(10);
    // The printed conductance is 4 / 2 / (1 + 0.01 * (37 - 27)) = 2 / 1.1 = 1.818181818, with 27
    // degrees as the nominal temperature. The precision is set in the child, so the test process
    // keeps its own.
    derived("diode_r_spice_3", {{0, 2}, {1, 4}, {2, 0.01}, {4, 37}});
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "diode_r_spice_3.ebe: cond_tmpr=1.818181818\n");
  instance d3 = derived("diode_spice_3", {});
  d3.v = {std::nan(""), 0, 0};
  auto dc = pass_flags(&flags_class::dc);
  r = run_fatal([&] { d3.call(e_diode_spice_3, dc.get()); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "vd=nan, Halting...\n");
}

TEST_F(Diodes, LimitedDiodeTracesEveryEvaluation) {
  instance in = derived("diode_spice_3a", {{3, 1e-14}});
  EXPECT_EQ(in.rparm[8], 0);
  // The child process has its own copy of the instance, so the vd_old it stores is lost when it
  // ends. The evaluation at the end of this test therefore starts from 0 again.
  fatal_result r = run_fatal([&] {
    std::cout.precision(10);
    current(in, "diode_spice_3a", 2.0);
  });
  const double vte = in.rparm[33], vcrit = in.rparm[35];
  std::ostringstream head;
  head.precision(10);
  head << "diode_spice_3a.ebe: vd (fwd) before limiting: 2, vd_old=0, vte_tmpr=" << vte
       << ", vcrit_tmpr=" << vcrit << "\n";
  EXPECT_EQ(r.output.substr(0, head.str().size()), head.str());
  EXPECT_NE(r.output.find("diode_spice_3a.ebe: vd (fwd) after limiting: "), std::string::npos);
  EXPECT_NE(r.output.find("diode_spice_3a.ebe: cd="), std::string::npos);
  testing::internal::CaptureStdout();
  current(in, "diode_spice_3a", 2.0);
  testing::internal::GetCapturedStdout();
  // The limited voltage is kept as the next vd_old. For vte near 0.02586 V, 2 V is cut to 0.02586
  // * ln(77.3), about 0.112 V.
  EXPECT_NEAR(in.rparm[8], vte * std::log(2.0 / vte), 1e-12);  // limited from vd_old = 0
}

// Every region of every diode against central differences (the limited
// diode with vd_old at the point, so that no limiting happens).
TEST_F(Diodes, JacobiansMatchCentralDifferences) {
  // The analysis selects the pass and rows the residuals compared: the dc and acparms cases use
  // rows from 0 to 3, the startup cases rows 4 to 6.
  struct row {
    std::string name;
    params r;
    int iparm0;
    double vd;
    truefalse flags_class::*analysis;
    std::vector<int> rows;
  };
  const auto dc = &flags_class::dc, su = &flags_class::startup, ap = &flags_class::acparms;
  // Slot 2 puts breakdown at -10 V and slot 11 sets n to 1.3, so small reverse ends at -5 * 1.3 *
  // 0.02586, about -0.17 V. That places -0.03, -3 and -10.2 in three different regions.
  const params q1 = {{4, 1e-12}, {13, 1e-9}, {2, 10}, {11, 1.3}};
  const params q3 = {{17, 1e-12}, {27, 1e-9}, {9, 5}, {12, 1e-3}, {5, 1.5}};
  const params k3 = {{3, 1e-9}, {13, 1e-4}, {14, 1e-8}};
  const std::vector<row> rows = {
      {"diode", {}, 0, 0.6, dc, {0, 1}},
      {"diode", {}, 0, 1.2, dc, {0, 1}},  // beyond the cap
      {"diode_r", {}, 0, 0.9, dc, {0, 1}},
      {"diode_r", {}, 0, 0.3, dc, {0, 1}},
      {"diode_r_spice_3", {}, 0, 0.3, dc, {0, 1}},
      {"diode_spice_1", q1, 0, 0.6, dc, {0, 1, 2, 3}},    // forward, above fc vj
      {"diode_spice_1", q1, 0, 0.3, ap, {0, 1, 2, 3}},    // forward, below fc vj
      {"diode_spice_1", q1, 0, -0.03, dc, {0, 1, 2, 3}},  // small reverse
      {"diode_spice_1", q1, 0, -3, dc, {0, 1, 2, 3}},     // reverse
      {"diode_spice_1", q1, 0, -10.2, dc, {0, 1, 2, 3}},  // breakdown
      {"diode_spice_1", q1, 0, 0.6, su, {4, 5, 6}},
      {"diode_spice_3", q3, 0, 0.65, dc, {0, 1, 2, 3}},
      {"diode_spice_3", q3, 0, 0.2, dc, {0, 1, 2, 3}},
      {"diode_spice_3", q3, 0, -2, dc, {0, 1, 2, 3}},
      {"diode_spice_3", q3, 0, -5.05, dc, {0, 1, 2, 3}},
      {"diode_spice_3", k3, 0, 0.6, dc, {0, 1}},   // high injection
      {"diode_spice_3", k3, 0, -0.5, dc, {0, 1}},  // reverse knee
      {"diode_spice_3", q3, 0, 0.65, su, {4, 5, 6}},
      {"diode_spice_3a", {{3, 1e-9}, {10, 1e-4}}, 0, 0.55, dc, {0, 1}},
      {"diode_spice_3a", {{3, 1e-6}, {9, 5}, {11, 1e-8}}, 0, -5.1, dc, {0, 1}},
      {"diode_spice_3a", {{3, 1e-6}}, 0, -1, dc, {0, 1}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name + " at " + std::to_string(c.vd));
    instance in = derived(c.name, c.r, c.iparm0);
    // Both nodes are lifted by 0.25 V, so the diode still sees vd while a residual that wrongly
    // used one node's voltage instead of the difference would land at another point.
    in.v = {c.vd + 0.25, 0.25, 0};
    if (c.name == "diode_spice_3a") in.rparm[8] = c.vd;
    in.auxs = {0.01, 0};
    auto fl = pass_flags(c.analysis);
    fl->gmin = 1e-12;
    expect_jacobian_matches(libs.ebes.get(), in, model_of(c.name), fl.get(), c.rows, 1e-5, 1e-5);
  }
}

}  // namespace

}  // namespace diodes_test_file
