// Passive element models on the shipped templates: hand-worked residuals
// and rows, derived values, messages, and every Jacobian against central
// differences in every analysis.
#include <gtest/gtest.h>

#include <cstring>

#include "model_forms.h"
#include "model_test_util.h"

namespace passives_test_file {

namespace {

using namespace model_test;

// Calls passive element models directly and compares what they write with values worked out by
// hand. The shipped libraries supply an instance by name, derived() replaces parameters and makes
// the one-time call that computes dependent ones, and a test then sets voltages and currents and
// calls the model again under the flags of one analysis. Results are read back from the same
// instance: residuals in f, derivatives in jac, charges in locv, derived values in rparm. That
// one-time call has to come first wherever a later check uses a derived parameter. Halting checks
// run inside run_fatal, which yields the exit status and the printed text.
struct Passives : ::testing::Test {
  shipped_libraries libs;
  // The flag set derived() passes. SetUp turns on one_time_parms and no test changes it
  // afterwards, so a one-time call never mixes with an analysis.
  std::unique_ptr<flags_class> one_time = clear_flags();
  void SetUp() override { one_time->one_time_parms = T; }

  // The instance of template name with rparm entries replaced, derived.
  instance derived(const std::string& name, const std::vector<std::pair<int, double>>& r = {}) {
    // The replacements must be in place before the call, since the model computes its dependent
    // entries from them. A value a test writes into rparm after derived() returns reaches only
    // what the model reads on later calls.
    instance in = libs.dc(name);
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    in.call(model_of(name), one_time.get());
    return in;
  }
};

// For an instance that must reach the model without a successful one-time call first, or under
// flags other than the one-time ones. The model runs inside run_fatal, so a halt comes back as a
// status and text.
fatal_result fatal_call(instance& in, ebe_model* model, flags_class* flags) {
  return run_fatal([&] { in.call(model, flags); });
}

TEST_F(Passives, ResistorStampAndTemperature) {
  instance in = derived("r");
  in.v = {3, 1, 0};
  auto dc = pass_flags(&flags_class::dc);
  in.call(e_r, dc.get());
  // The template's conductance is 1e-3, so the drop of 3 - 1 = 2 V gives 2e-3 at the first node
  // and the same with opposite sign at the second. The four derivatives are that conductance with
  // the matching signs.
  EXPECT_DOUBLE_EQ(in.f[0], 2e-3);
  EXPECT_DOUBLE_EQ(in.f[1], -2e-3);
  EXPECT_DOUBLE_EQ(in.jac.dfdv[0][0], 1e-3);
  EXPECT_DOUBLE_EQ(in.jac.dfdv[0][1], -1e-3);
  EXPECT_DOUBLE_EQ(in.jac.dfdv[1][0], -1e-3);
  EXPECT_DOUBLE_EQ(in.jac.dfdv[1][1], 1e-3);
  // Entry 2 is a linear temperature coefficient and entry 4 the temperature. 310.15 lies 10 above
  // the reference 300.15, so the resistance is 1000 * (1 + 1e-3 * 10) = 1010; rparm[5] keeps its
  // reciprocal, which the stamp uses.
  instance hot = derived("r", {{2, 1e-3}, {4, 310.15}});
  EXPECT_NEAR(1 / hot.rparm[5], 1010, 1e-9);
  auto out = clear_flags();
  out->outvar_prm = T;
  in.call(e_r, out.get());
  // The output pass stores the voltage drop, 3 - 1 = 2, in rparm[1], from the voltages still held
  // in the instance.
  EXPECT_EQ(in.rparm[1], 2);
  // Taken straight from the library, because derived() would make the halting one-time call
  // outside run_fatal.
  instance zero = libs.dc("r");
  zero.rparm[0] = 0;
  fatal_result r = fatal_call(zero, e_r, one_time.get());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "r.ebe: r too small!\nr.ebe: r=0\nr.ebe: k_scale=1\n");
}

// A call with jacobian alone writes the rows and leaves f as it was.
TEST_F(Passives, JacobianAloneKeepsTheResiduals) {
  instance in = derived("r");
  in.v = {3, 1, 0};
  // Seeds that no residual of this point equals: a stray write would leave 2e-3 and -2e-3 instead
  // of 5 and 6.
  in.f = {5, 6, 0};
  auto fl = pass_flags(&flags_class::trns);
  fl->function = F;
  in.call(e_r, fl.get());
  EXPECT_EQ(in.f[0], 5);
  EXPECT_EQ(in.f[1], 6);
  EXPECT_DOUBLE_EQ(in.jac.dfdv[1][1], 1e-3);
}

TEST_F(Passives, ResistorChecks) {
  struct row {
    std::string name;
    std::vector<std::pair<int, double>> r;
    std::string report;
  };
  // Each row breaks one limit and expects the exact text printed before the halt. The first r_time
  // row sets both resistances to 0 yet expects only the r1 report, which fixes the order of the
  // checks: r1 first, then a halt before r2 is looked at.
  const std::vector<row> rows = {
      {"r_area",
       {{1, 0}},
       "r_area.ebe: area too small!\nr_area.ebe: area=0\nr_area.ebe: Halting...\n"},
      {"r_area",
       {{0, 1e-10}, {1, 1}},
       "r_area.ebe: r too small!\nr_area.ebe: r=1e-10, area=1\nr_area.ebe: Halting...\n"},
      {"r_pot", {{1, -0.1}}, "r_pot: a is too small!\n   halting..\n"},
      {"r_pot", {{1, 1.5}}, "r_pot: a is too large!\n   halting..\n"},
      {"r_time", {{0, 0}, {1, 0}}, "r_time.ebe: r1 too small!\nr_time.ebe: r1=0\n"},
      {"r_time", {{1, 1e-12}}, "r_time.ebe: r2 too small!\nr_time.ebe: r2=1e-12\n"},
  };
  for (const row& c : rows) {
    // The checks belong to the one-time call, so derived() itself has to run inside run_fatal.
    fatal_result r = run_fatal([&] { derived(c.name, c.r); });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
  // A negative temperature factor is a warning, not a halt. At 100 above 300.15 a slope of -0.1
  // gives 1 - 10 = -9; the model replaces it by 1, so the resistance printed afterwards is the
  // plain 1000 and the status is 0.
  fatal_result warn = run_fatal([&] {
    instance in = derived("r_jfet", {{0, 300.15 + 100}, {1, -0.1}});
    std::cout << in.rparm[4] << '\n';
  });
  EXPECT_EQ(warn.exit_status, 0);
  EXPECT_EQ(warn.output, "r_jfet.ebe: factor < 0 ?\n  forcing it to be 1\n1000\n");
}

TEST_F(Passives, PotentiometerClampsItsWiper) {
  // Wiper positions of exactly 0 and 1 are accepted but moved to 1e-6 and 0.999999, so neither
  // part of the resistance becomes zero and its conductance stays finite. Positions outside 0 to 1
  // halt instead, as ResistorChecks shows. rparm[2] gets the (1 - a) part and rparm[3] the a part.
  instance low = derived("r_pot", {{1, 0}});
  EXPECT_NEAR(low.rparm[2], 0.999999 * 1000, 1e-9);
  EXPECT_NEAR(low.rparm[3], 1e-6 * 1000, 1e-15);
  // Entry 4 scales the total: 1000 * 2 = 2000, of which the clamped wiper leaves 1e-6 * 2000 in
  // rparm[2].
  instance high = derived("r_pot", {{1, 1}, {4, 2}});
  EXPECT_NEAR(high.rparm[2], 1e-6 * 2000, 1e-12);
  high.v = {1, 2, 3};
  auto g = clear_flags();
  g->init_guess = T;
  g->dc = T;
  high.call(e_r_pot, g.get());
  // With init_guess set the model zeroes its three node voltages, although dc is set as well.
  EXPECT_EQ(high.v, (std::vector<double>{0, 0, 0}));
}

TEST_F(Passives, TimedResistorKeepsR1AtTheSwitchingTime) {
  instance in = derived("r_time", {{0, 10}, {1, 20}, {2, 1}});
  in.v = {1, 0, 0};
  // Entry 2 is the switching time, here 1, and the comparison includes it in the first interval: 1
  // V over 10 gives 0.1 at t = 1.0. Just after it, 1 V over 20 gives 0.05.
  auto at = pass_flags(&flags_class::trns, 1.0);
  in.call(e_r_time, at.get());
  EXPECT_DOUBLE_EQ(in.f[0], 0.1);
  at->time = 1.0 + 1e-9;
  in.call(e_r_time, at.get());
  EXPECT_DOUBLE_EQ(in.f[0], 0.05);
}

TEST_F(Passives, CapacitorIsOpenInDcAndASourceInStartup) {
  instance in = derived("c");
  // Written after the one-time call, so the expected values hold only if the model forms the
  // capacitance from entries 0 and 2 at each evaluation: 2e-6 * 3 = 6e-6, and with a drop of 4 V a
  // charge of 24e-6.
  in.rparm[0] = 2e-6;
  in.rparm[2] = 3;
  in.v = {5, 1, 0};
  in.stparm[0] = 0.5;
  in.auxs[0] = 0.25;
  // The 9s mark rows a pass must leave alone. DC writes rows 0 to 3, with zero currents followed
  // by the two charges; start-up writes rows 4 to 6 and must not touch the first four.
  for (double& x : in.f) x = 9;
  auto dc = pass_flags(&flags_class::dc);
  in.call(e_c, dc.get());
  const double c = 6e-6, q = c * 4;
  EXPECT_EQ(std::vector<double>(in.f.begin(), in.f.begin() + 7),
            (std::vector<double>{0, 0, q, -q, 9, 9, 9}));
  EXPECT_EQ(in.locv[0], q);
  EXPECT_EQ(in.locv[1], -q);
  for (double& x : in.f) x = 9;
  // Cleared so that the charges checked after the start-up call cannot be left over from the DC
  // call.
  in.locv = {0, 0, 0};
  auto su = pass_flags(&flags_class::startup);
  // In start-up the current is the unknown auxs[0], entering the two nodes as 0.25 and -0.25. Row
  // 6 holds the drop to the start value: 4 - 0.5 = 3.5.
  in.call(e_c, su.get());
  EXPECT_EQ(std::vector<double>(in.f.begin(), in.f.begin() + 7),
            (std::vector<double>{9, 9, 9, 9, 0.25, -0.25, 4 - 0.5}));
  EXPECT_EQ(in.locv[0], q);
  EXPECT_EQ(in.locv[1], -q);
  // c1 with its start-up series resistance at 0 is c.
  instance c1 = derived("c1");
  c1.rparm[0] = 2e-6;
  c1.rparm[2] = 3;
  c1.v = in.v;
  c1.stparm = in.stparm;
  c1.auxs = in.auxs;
  c1.call(e_c1, su.get());
  EXPECT_EQ(std::vector<double>(c1.f.begin() + 4, c1.f.begin() + 7),
            std::vector<double>(in.f.begin() + 4, in.f.begin() + 7));
}

TEST_F(Passives, DerivedCapacitancesAndInductances) {
  const double two_pi = 6.283185307179586;
  // The tolerances are absolute and so have to follow the size of each result. This one is about
  // 8e-10, from 1 / (2 pi * 1e6 * 100 * 2).
  EXPECT_NEAR(derived("c_crystal", {{0, 1e6}, {1, 100}, {2, 2}}).rparm[3], 1 / (two_pi * 2e8),
              1e-24);
  EXPECT_NEAR(derived("c_delay", {{2, 1e-6}, {3, 1e3}}).rparm[0], 1e-9, 1e-24);
  // The reactance is entry 0 times the scale in entry 4, 2 * 3 = 6, at 50 Hz. The inductor l_pu
  // below uses the same 6 but multiplies by it instead of dividing.
  EXPECT_NEAR(derived("c_pu", {{0, 2}, {1, 50}, {4, 3}}).rparm[2], 1 / (two_pi * 50 * 6), 1e-15);
  EXPECT_NEAR(derived("c_pu_sync", {{0, 2}, {1, 50}}).rparm[2], 1 / (two_pi * 100), 1e-15);
  // The sign of entry 2 decides whether the factor in entry 4 counts. For c_z, 4 gives a reactance
  // of 4 * 2 = 8 and -4 gives 4; for l_z it is the other way round, 4 for a positive value and 8
  // for a negative one.
  EXPECT_NEAR(derived("c_z", {{2, 4}, {3, 50}, {4, 2}}).rparm[0], 1 / (two_pi * 50 * 2 * 4), 1e-15);
  EXPECT_NEAR(derived("c_z", {{2, -4}, {3, 50}, {4, 2}}).rparm[0], 1 / (two_pi * 50 * 4), 1e-15);
  EXPECT_NEAR(derived("l_crystal", {{0, 1e6}, {1, 100}, {2, 2}}).rparm[3], 200 / (two_pi * 1e6),
              1e-18);
  EXPECT_NEAR(derived("l_pu", {{0, 2}, {1, 50}, {4, 3}}).rparm[2], 6 / (two_pi * 50), 1e-15);
  EXPECT_NEAR(derived("l_pu_sync", {{0, 2}, {1, 50}}).rparm[2], 2 / (two_pi * 50), 1e-15);
  EXPECT_NEAR(derived("l_z", {{2, 4}, {3, 50}, {4, 2}}).rparm[0], 4 / (two_pi * 50), 1e-15);
  EXPECT_NEAR(derived("l_z", {{2, -4}, {3, 50}, {4, 2}}).rparm[0], 8 / (two_pi * 50), 1e-15);
}

TEST_F(Passives, InductorGuessStartupAndBranch) {
  instance in = derived("l");
  // The inductance is the product of entries 0 and 2, 2e-3 * 0.5 = 1e-3, which makes the branch
  // row below 1 V / 1e-3 = 1000.
  in.rparm[0] = 2e-3;
  in.rparm[2] = 0.5;
  in.igparm[0] = 0.3;
  in.stparm[0] = 0.7;
  in.v = {2, 1, 0};
  in.aux = {0.1, 0};
  auto guess = clear_flags();
  guess->init_guess = T;
  guess->dc = T;
  in.call(e_l, guess.get());
  EXPECT_EQ(in.aux[0], 0.3);
  instance cr = derived("l_crystal");
  // Nonzero beforehand, so that the guess of 0 is visible. This model starts from zero current
  // where l takes its guess from igparm.
  cr.aux[0] = 5;
  cr.call(e_l_crystal, guess.get());
  EXPECT_EQ(cr.aux[0], 0);
  auto dc = pass_flags(&flags_class::dc);
  in.call(e_l, dc.get());
  EXPECT_DOUBLE_EQ(in.f[2], 1 / 1e-3);
  // The node row reads the branch current from aux[0], which is 0.3 only because the guess call
  // above replaced the initial 0.1. The start-up call below overwrites it again with 0.7 from
  // stparm.
  EXPECT_EQ(in.f[0], 0.3);
  auto su = pass_flags(&flags_class::startup);
  in.call(e_l, su.get());
  EXPECT_EQ(in.f[3], 0.7);
  EXPECT_EQ(in.f[4], -0.7);
  EXPECT_EQ(in.aux[0], 0.7);
}

TEST_F(Passives, PerUnitElementsTakeTheMachineStartupValues) {
  dp_class dp({});
  // iparm[0] = 1 selects the shared machine values and iparm[1] picks the phase counting from 1,
  // so index 2 reads element 1 and index 3 reads element 2. Every other element stays out of the
  // expected results.
  dp.syncmc_v_abc[1] = 12;
  dp.syncmc_i_abc[2] = -3;
  auto su = pass_flags(&flags_class::startup);
  instance c = derived("c_pu_sync");
  c.iparm = {1, 2, 0};
  c.call(e_c_pu_sync, su.get(), &dp);
  // The node voltages are equal here, so the start-up row is 0 - 12.
  EXPECT_EQ(c.f[6], -12);
  instance l = derived("l_pu_sync");
  l.iparm = {1, 3, 0};
  l.call(e_l_pu_sync, su.get(), &dp);
  EXPECT_EQ(l.aux[0], -3);
  // With iparm[0] = 0 the start value comes from stparm and the index is not examined, so even 7
  // passes.
  l.iparm = {0, 7, 0};
  l.stparm[0] = 0.5;
  l.call(e_l_pu_sync, su.get(), &dp);
  EXPECT_EQ(l.aux[0], 0.5);
  // With the machine values selected, an index outside 1 to 3 halts. 4 and 0 are the nearest wrong
  // values on either side.
  c.iparm = {1, 4, 0};
  EXPECT_EQ(run_fatal([&] { c.call(e_c_pu_sync, su.get(), &dp); }).output,
            "c_pu_sync: indx=4 has a wrong value!\n");
  l.iparm = {1, 0, 0};
  EXPECT_EQ(run_fatal([&] { l.call(e_l_pu_sync, su.get(), &dp); }).output,
            "l_pu_sync: indx=0 has a wrong value!\n");
}

TEST_F(Passives, AngleDependentInductor) {
  instance in = derived("l_theta");  // n = 4, Lmin 1m, Lmax 10m, rise 20, fall at 40 degrees
  auto dc = pass_flags(&flags_class::dc);
  fatal_result r = fatal_call(in, e_l_theta, dc.get());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "l_theta.ebe: DC not allowed\n");
  auto tr = pass_flags(&flags_class::trns);
  in.aux = {0, 0, 2, 0, 0};
  // Places the angle exactly where the fall ends. With aux[0] and aux[1] at zero, rows 4 and 5
  // reduce to -L and -L', so the expected signs are reversed.
  in.vr = {in.rparm[7], 0, 0};
  in.call(e_l_theta, tr.get());
  EXPECT_NEAR(in.f[4], -1e-3, 1e-15);        // L = Lmin at the end of the fall
  EXPECT_NEAR(in.f[5], in.rparm[9], 1e-12);  // but on the falling ramp: L' = -slope
  // The slope is the rise from Lmin to Lmax over the ramp in radians: 10m - 1m = 9m over 20
  // degrees.
  EXPECT_NEAR(in.rparm[9], 9e-3 / (20 * 3.141592653589793 / 180), 1e-12);
  // rparm[8] is the angular period. Adding it requires the model to wrap the angle; the extra 1e-3
  // steps off the ramp onto the flat part, where L is Lmin and its derivative is 0.
  in.vr[0] = in.rparm[7] + in.rparm[8] + 1e-3;  // past the fall, one period on
  in.call(e_l_theta, tr.get());
  EXPECT_NEAR(in.f[4], -1e-3, 1e-15);
  EXPECT_EQ(in.f[5], 0);
  auto guess = clear_flags();
  guess->init_guess = T;
  in.call(e_l_theta, guess.get());
  EXPECT_EQ(in.aux[0], 1e-3);
  // aux[2] was set to 2 above, so 0 here is the work of the guess call.
  EXPECT_EQ(in.aux[2], 0);
}

// Central differences of every DC passive in each of its analyses, at a
// point away from the corners of its curves.
TEST_F(Passives, JacobiansMatchCentralDifferences) {
  // One model in one analysis. The member pointer names the flag to set, rows lists the residuals
  // to compare, and skip names variables left out of the comparison.
  struct row {
    std::string name;
    truefalse flags_class::*analysis;
    std::vector<int> rows;
    std::vector<std::string> skip;
  };
  const auto dc = &flags_class::dc, tr = &flags_class::trns, su = &flags_class::startup;
  const std::vector<row> rows = {
      {"r", dc, {0, 1}, {}},           {"r_area", tr, {0, 1}, {}},
      {"r_jfet", su, {0, 1}, {}},      {"r_pot", dc, {0, 1, 2}, {}},
      {"r_time", tr, {0, 1}, {}},      {"r_xfmr_1", dc, {0, 1, 2}, {}},
      {"r_xfmr_1", su, {0, 1, 2}, {}}, {"c", dc, {2, 3}, {}},
      {"c", su, {4, 5, 6}, {}},        {"c1", su, {4, 5, 6}, {}},
      {"c_crystal", tr, {2, 3}, {}},   {"c_delay", su, {4, 5, 6}, {}},
      {"c_pu", dc, {2, 3}, {}},        {"c_pu_sync", tr, {2, 3}, {}},
      {"c_z", dc, {2, 3}, {}},         {"l", dc, {0, 1, 2}, {}},
      {"l", su, {3, 4}, {}},           {"l_crystal", tr, {0, 1, 2}, {}},
      {"l_pu", dc, {0, 1, 2}, {}},     {"l_pu_sync", tr, {0, 1, 2}, {}},
      {"l_z", dc, {0, 1, 2}, {}},      {"l_theta", tr, {0, 1, 2, 3, 4, 5, 6}, {"vr0"}},
      {"l_theta", su, {7, 8, 9}, {}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    // Without a nonzero entry 3, c1 behaves as c in start-up and the series resistance would add
    // nothing to the derivatives.
    instance in = derived(c.name, c.name == "c1" ? std::vector<std::pair<int, double>>{{3, 5}}
                                                 : std::vector<std::pair<int, double>>{});
    // One point serves all the models, so the vectors are long enough for the largest. Unequal
    // values matter: with equal ones, a derivative placed under the wrong variable or a missing
    // product term could go unnoticed.
    in.v = {1.3, -0.4, 0.2, 0};
    in.aux = {0.02, 0.3, 1.7, -0.6, 0};
    in.auxs = {0.01, 0};
    in.vr = {0.3, 0.1, 0};
    auto fl = pass_flags(c.analysis);
    expect_jacobian_matches(libs.ebes.get(), in, model_of(c.name), fl.get(), c.rows, 1e-6, 1e-5,
                            c.skip);
  }
}

TEST_F(Passives, AcAdmittances) {
  const cplx j(0, 1);
  const double w = 1e3;
  struct row {
    std::string name;
    std::vector<double> rparm;
    cplx y;
  };
  // These AC parameter lists are in their own order: the temperature of r is entry 3 here but
  // entry 4 in its DC template. The expected y is worked by hand, for example 100 * 2 * (1 + 1e-3
  // * 10) = 202 ohms for r, and 100 / 4 = 25 ohms, or 0.04, for r_area.
  const std::vector<row> rows = {
      {"r", {100, 1e-3, 0, 310.15, 2}, 1.0 / (200 * 1.01)},
      {"r_area", {100, 4}, 0.04},
      {"r_jfet", {300.15, 0, 0, 50}, 0.02},
      {"g", {3e-3}, 3e-3},
      {"x", {-5}, 1.0 / (j * -5.0)},
      {"c", {1e-6, 2}, j * w * 2e-6},
      {"c_crystal", {1e6, 100, 2}, j * w / (6.283185307179586 * 2e8)},
      {"c_delay", {0, 1e-6, 1e3}, j * w * 1e-9},
      {"l", {1e-3, 2}, -j / (w * 2e-3)},
      {"l_crystal", {1e6, 100, 2}, -j / (w * 200 / (6.283185307179586 * 1e6))},
  };
  auto fl = clear_flags();
  fl->function = fl->jacobian = T;
  for (const row& c : rows) {
    ac_instance in = libs.ac(c.name);
    // The AC models are called without a one-time pass, so they must compute y from these raw
    // parameters themselves.
    for (size_t k = 0; k < c.rparm.size(); k++) in.rparm[k] = c.rparm[k];
    in.v = {cplx(1, 2), cplx(0.5, -1), 0};
    in.call(ac_model_of(c.name), w, fl.get());
    const cplx i = c.y * (in.v[0] - in.v[1]);
    EXPECT_NEAR(std::abs(in.f[0] - i), 0, 1e-12 * (1 + std::abs(i))) << c.name;
    // Compared exactly: the second terminal has to be the negated first, not a separately rounded
    // result. The derivatives below follow the same rule.
    EXPECT_EQ(in.f[1], -in.f[0]) << c.name;
    EXPECT_NEAR(std::abs(in.jac.dfdv[0][0] - c.y), 0, 1e-12 * std::abs(c.y)) << c.name;
    EXPECT_EQ(in.jac.dfdv[1][0], -in.jac.dfdv[0][0]) << c.name;
    EXPECT_EQ(in.jac.dfdv[1][1], in.jac.dfdv[0][0]) << c.name;
  }
  ac_instance pot = libs.ac("r_pot");
  // The total is 1000 * 2 = 2000; a wiper at 0.25 splits it into 1500 and 500. With the wiper node
  // at 0.5 V the end currents are 0.5 / 1500 and -0.5 / 500, and the wiper's own derivative is the
  // sum of both conductances.
  pot.rparm = {1000, 0.25, 2, 0};
  pot.v = {1.0, 0.0, 0.5, 0};
  pot.call(e_ac_r_pot, w, fl.get());
  EXPECT_NEAR(pot.f[0].real(), 0.5 / 1500, 1e-15);
  EXPECT_NEAR(pot.f[1].real(), -0.5 / 500, 1e-15);
  EXPECT_NEAR(pot.jac.dfdv[2][2].real(), 1.0 / 1500 + 1.0 / 500, 1e-15);
}

TEST_F(Passives, AcChecksHaltEveryCall) {
  struct row {
    std::string name;
    std::vector<double> rparm;
    std::string report;
    int status;
  };
  const std::vector<row> rows = {
      {"r", {1e-10, 0, 0, 300.15, 1}, "r.sse: r too small!\n  Halting...\n", 1},
      {"r_area",
       {1, 0},
       "r_area.sse: area too small!\nr_area.sse: area=0\nr_area.sse: Halting...\n",
       1},
      {"r_jfet", {400.15, -0.1, 0, 10}, "r_jfet.sse: factor < 0 ?\n  forcing it to be 1\n", 0},
      {"r_jfet", {300.15, 0, 0, 0}, "r_jfet: r too small!\n", 1},
      {"r_pot", {0, 0.5, 1}, "r_pot.sse: r too small!\n", 1},
      {"r_pot", {1, -1, 1}, "r_pot.sse: a is too small!\n   halting..\n", 1},
      {"x", {1e-10}, "x.sse: x too small,\n  Halting...\n", 1},
  };
  // Neither function nor jacobian is set, so the reports show that the AC checks run whatever is
  // asked of the call. Only the r_jfet factor warning lets the call finish, with status 0.
  auto fl = clear_flags();
  for (const row& c : rows) {
    ac_instance in = libs.ac(c.name);
    for (size_t k = 0; k < c.rparm.size(); k++) in.rparm[k] = c.rparm[k];
    fatal_result r = run_fatal([&] { in.call(ac_model_of(c.name), 1.0, fl.get()); });
    EXPECT_EQ(r.exit_status, c.status) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
}

// Everything a DC model call can write: its slices and its derivative rows.
std::vector<double> written(ebes_class* lib, instance& in) {
  // Everything is flattened in one fixed order, so two snapshots of an instance can be compared
  // with ==.
  std::vector<double> w;
  for (const std::vector<double>* a :
       {&in.rparm, &in.v, &in.aux, &in.auxs, &in.locv, &in.f, &in.v_new, &in.aux_new})
    w.insert(w.end(), a->begin(), a->end());
  const int t = in.t;
  struct table {
    double** rows;
    int n;
  };
  for (const table& k : {table{in.jac.dfdv, lib->n_nd[t]}, table{in.jac.dfdlocv, lib->n_locv[t]},
                         table{in.jac.dfdaux, lib->n_aux[t]}, table{in.jac.dfdauxs, lib->n_auxs[t]},
                         table{in.jac.dfdvr, lib->n_vr[t]}})
    for (int j = 0; j < lib->n_func[t] && k.n > 0; j++)
      w.insert(w.end(), k.rows[j], k.rows[j] + k.n);
  return w;
}

// The models the AC pass leaves out as DC twins write nothing under the AC
// pass's flags (acparms either way, function and jacobian set), and each
// of the flags that ebe_flags_idle excludes makes one of them write.
TEST_F(Passives, IdleTwinsWriteNothingWithoutAnAnalysisFlag) {
  const char* const idle[] = {"r",  "r_area",    "r_jfet", "r_pot",    "c",
                              "c1", "c_crystal", "l",      "l_crystal"};
  auto ac = clear_flags();
  ac->ac = T;
  ac->function = T;
  ac->jacobian = T;
  ASSERT_TRUE(ebe_flags_idle(ac.get()));
  for (const char* name : idle) {
    ASSERT_TRUE(ebe_model_idle(model_of(name))) << name;
    instance in = derived(name);
    // Unequal node voltages and odd seeds make a write show: an element with a drop across it
    // would replace the 7.25, -3.5 or 1.5 by something else.
    for (size_t k = 0; k < in.v.size(); k++) in.v[k] = 2.5 - static_cast<double>(k);
    in.f.assign(in.f.size(), 7.25);
    in.locv.assign(in.locv.size(), -3.5);
    in.aux.assign(in.aux.size(), 1.5);
    const std::vector<double> before = written(libs.ebes.get(), in);
    for (truefalse acparms : {T, F}) {
      ac->acparms = acparms;
      in.call(model_of(name), ac.get());
      EXPECT_EQ(written(libs.ebes.get(), in), before) << name;
    }
  }
  ac->acparms = F;
  truefalse flags_class::*const busy[] = {&flags_class::dc,         &flags_class::trns,
                                          &flags_class::startup,    &flags_class::one_time_parms,
                                          &flags_class::outvar_prm, &flags_class::init_guess};
  // Each flag is added alone to the AC flags and taken away again. It is enough that one of the
  // three models writes, since a given flag need not concern all of them.
  for (truefalse flags_class::*b : busy) {
    ac.get()->*b = T;
    EXPECT_FALSE(ebe_flags_idle(ac.get()));
    bool wrote = false;
    for (const char* name : {"c", "l", "r"}) {
      instance in = derived(name);
      // derived() has already stored the conductance here, so a second one-time call would write
      // the same number and the snapshots would agree.
      if (std::string(name) == "r") in.rparm[5] = 0;  // for the one-time pass to write
      in.v = {2.5, 1.5, 0};
      in.stparm.assign(in.stparm.size(), 4.0);
      in.igparm.assign(in.igparm.size(), 0.5);
      in.f.assign(in.f.size(), 7.25);
      const std::vector<double> before = written(libs.ebes.get(), in);
      in.call(model_of(name), ac.get());
      wrote = wrote || written(libs.ebes.get(), in) != before;
    }
    EXPECT_TRUE(wrote);
    ac.get()->*b = F;
  }
  for (const char* other : {"diode_spice_1", "vsrc_1", "r_time"}) {
    // Needed because ebe_model_idle also returns false for a null model, so an unknown name would
    // otherwise pass the next check.
    ASSERT_NE(model_of(other), nullptr) << other;
    EXPECT_FALSE(ebe_model_idle(model_of(other))) << other;
  }
  EXPECT_FALSE(ebe_model_idle(nullptr));
}

// The AC pass takes the terminal currents of an admittance from the y its
// first call of the point wrote: ac_admittance with that y writes the very
// bits of the model's call with function alone, and that call writes
// nothing else.
TEST_F(Passives, AdmittanceCurrentsFromTheKeptAdmittance) {
  const char* const admittances[] = {"r",         "r_area",  "g", "x",        "c",
                                     "c_crystal", "c_delay", "l", "l_crystal"};
  auto both = clear_flags();
  both->ac = T;
  both->function = T;
  both->jacobian = T;
  auto values = clear_flags();
  values->ac = T;
  values->function = T;
  const double w = 2 * 3.14159265358979 * 1234.5;
  for (const char* name : admittances) {
    ebe_ac_model* m = ac_model_of(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_TRUE(ebe_ac_admittance(m)) << name;
    ac_instance in = libs.ac(name);
    in.call(m, w, both.get());
    const cplx y = in.jac.dfdv[0][0];
    in.jac.dfdv[0][0] = cplx(9, 9);  // what the second call must not write
    const std::vector<double> rparm = in.rparm;
    // New voltages after the first call: only y is carried over, so the currents must follow from
    // it and the present voltages.
    in.v = {cplx(0.3, -1.7), cplx(-2.1, 0.4), cplx(5, 5)};
    in.f.assign(in.f.size(), cplx(7, 7));
    // Copied after seeding, so entries that neither calculation writes still compare equal.
    std::vector<cplx> kept = in.f;
    in.call(m, w, values.get());
    model_forms::ac_admittance(y, in.v.data(), kept.data(), nullptr, values.get());
    ASSERT_EQ(in.f.size(), kept.size());
    // A byte comparison is stricter than ==, which would accept 0.0 against -0.0.
    EXPECT_EQ(std::memcmp(in.f.data(), kept.data(), kept.size() * sizeof(cplx)), 0) << name;
    // Rules out both sides agreeing merely because neither wrote anything.
    EXPECT_NE(in.f[0], cplx(7, 7)) << name;
    EXPECT_EQ(in.jac.dfdv[0][0], cplx(9, 9)) << name;
    EXPECT_EQ(in.rparm, rparm) << name;
  }
  // r_jfet does act as an admittance in AcAdmittances, but it is not classed as one, so its
  // currents must still come from the model.
  for (const char* other : {"r_jfet", "r_pot", "vsrcac", "diode_spice_1"}) {
    ASSERT_NE(ac_model_of(other), nullptr) << other;
    EXPECT_FALSE(ebe_ac_admittance(ac_model_of(other))) << other;
  }
}

// A linear transient step keeps the start values of a stateless model from
// its call with the Jacobian: under dc or trns flags its function values and
// local variables do not depend on the jacobian flag or on an earlier call,
// and it writes no other slice.
TEST_F(Passives, StatelessModelsWriteTheSameValuesWithOrWithoutTheJacobian) {
  const char* const stateless[] = {"r",      "r_area",    "r_jfet", "r_pot",     "c",
                                   "c1",     "c_crystal", "l",      "l_crystal", "vsrcdc",
                                   "vsrcac", "isrcdc",    "isrcac", "vpulse",    "ipulse"};
  auto values_of = [](const instance& in) {
    std::vector<double> w = in.f;
    w.insert(w.end(), in.locv.begin(), in.locv.end());
    return w;
  };
  // The slices a stateless model must leave alone; f and locv are absent because those are its
  // permitted results.
  auto others_of = [](const instance& in) {
    std::vector<double> w;
    for (const std::vector<double>* a : {&in.rparm, &in.v, &in.aux, &in.auxs, &in.v_new})
      w.insert(w.end(), a->begin(), a->end());
    return w;
  };
  for (truefalse flags_class::*analysis : {&flags_class::dc, &flags_class::trns}) {
    auto fl = clear_flags();
    fl.get()->*analysis = T;
    fl->function = T;
    fl->time = 0.37e-3;
    fl->t_end = 1e-3;
    for (const char* name : stateless) {
      ebe_model* m = model_of(name);
      ASSERT_TRUE(ebe_model_stateless(m)) << name;
      instance in = derived(name);
      for (size_t k = 0; k < in.v.size(); k++) in.v[k] = 2.5 - 1.25 * static_cast<double>(k);
      in.aux.assign(in.aux.size(), 1.5);
      const std::vector<double> others = others_of(in);
      std::vector<std::vector<double>> seen;
      // The order matters: the first call gives the values without a Jacobian, the second adds it,
      // and the third shows that the second left nothing behind that alters a later call. f and
      // locv are reseeded each time so that an entry skipped in one call cannot borrow its value
      // from another.
      for (truefalse jacobian : {F, T, F}) {
        in.f.assign(in.f.size(), 7.25);
        in.locv.assign(in.locv.size(), -3.5);
        fl->jacobian = jacobian;
        in.call(m, fl.get());
        seen.push_back(values_of(in));
        EXPECT_EQ(others_of(in), others) << name;
      }
      EXPECT_EQ(seen[1], seen[0]) << name;
      EXPECT_EQ(seen[2], seen[0]) << name;
      EXPECT_NE(in.f, std::vector<double>(in.f.size(), 7.25)) << name;
    }
  }
  // A device with Newton limiting is not.
  ASSERT_NE(model_of("diode_spice_1"), nullptr);
  EXPECT_FALSE(ebe_model_stateless(model_of("diode_spice_1")));
  EXPECT_FALSE(ebe_model_stateless(nullptr));
}

}  // namespace

}  // namespace passives_test_file
