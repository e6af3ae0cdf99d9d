// JFETs: drain currents against an independent simulator (fixture jfet.cir
// with its printed values in jfet.ref), the analytic rows against central
// differences in every region and level, one residual routine for both
// Jacobian routes, and the messages of the one-time passes.
#include <gtest/gtest.h>

#include "device_test_util.h"

namespace jfet_test_file {

namespace {

using namespace model_test;

// Evaluates two JFET models at fixed gate, drain and source voltages and checks terminal currents,
// derivatives, stored values and printed text. Named parameter sets are merged by derived(), which
// also runs the one-time pass, and at() then evaluates the model and returns its residuals, with
// row 1 as the drain current. Where a model prints or may halt, the work runs inside run_fatal and
// failed checks come back as distinct exit codes. Residual rows 0 to 5 belong to the analysis, and
// the start-up rows follow from 6.
const named_params spice2_ref = {{"tnom", 27},   {"tref", 27},     {"temp", 27},  {"vto", -2},
                                 {"beta", 1e-3}, {"lambda", 0.02}, {"is", 1e-14}, {"pb", 1}};
// jfet_spice_1 takes its temperature in kelvin and jfet_spice_2 in degrees Celsius, so 300.15 here
// and 27 above are the same temperature.
const named_params spice1_ref = {{"temp", 300.15}, {"vto", -2},   {"beta", 1e-3},
                                 {"lambda", 0.02}, {"is", 1e-14}, {"pb", 1}};
const named_params charges = {{"cgs", 2e-12}, {"cgd", 1e-12}};
// One set serves levels 1, 2 and 4, so the loops over the levels need no parameter list for each.
const named_params levels = {{"l_c", 0.1},   {"alpha", 2},  {"p_exp", 2.2},
                             {"isub", 1e-6}, {"nsub", 1.5}, {"tau", 1e-9}};

using Jfet = device_fixture;

TEST_F(Jfet, DrainCurrentsAgreeWithTheReferenceSimulator) {
  const std::map<std::string, double> ref = reference_values("jfet.ref");
  struct row {
    std::string tmpl;
    // jfet_spice_1 takes the level, the channel type and the Jacobian route (0 analytic, 1
    // differences); jfet_spice_2 takes the channel type alone.
    std::vector<int> iparm;
    // With l_c = 0 the factor 1 + lambda (1 + l_c vgst) vds loses its dependence on the gate drive
    // and becomes 1 + lambda vds.
    named_params extra;
    std::vector<double> v;  // gate, drain, source
    std::string source;
  };
  const std::vector<row> rows = {
      {"jfet_spice_2", {1}, {{"b", 0.7}}, {-0.5, 5, 0}, "i(vd1)"},
      {"jfet_spice_2", {1}, {{"b", 0.7}}, {-0.5, 0.5, 0}, "i(vd2)"},
      {"jfet_spice_2", {1}, {{"b", 0.7}}, {-0.5, -0.4, 0}, "i(vd3)"},
      {"jfet_spice_1", {1, 1, 0}, {{"l_c", 0}}, {-0.5, 5, 0}, "i(vd4)"},
      {"jfet_spice_1", {1, 1, 0}, {{"l_c", 0}}, {-0.5, 0.5, 0}, "i(vd5)"},
      {"jfet_spice_1", {1, 2, 0}, {{"l_c", 0}}, {0.5, -5, 0}, "i(vd6)"},
  };
  for (const row& c : rows) {
    const named_params& base = c.tmpl == "jfet_spice_2" ? spice2_ref : spice1_ref;
    instance in = derived(c.tmpl, {base, c.extra}, c.iparm);
    // SPICE counts a source's current as positive when it flows into the plus terminal, so the
    // current entering the drain is the negative of the printed value.
    const double expected = -ref.at(c.source);
    // The tolerance below scales with the expected value, so a reference close to 0 would leave
    // nothing meaningful to compare.
    EXPECT_GT(std::fabs(expected), 1e-5);
    EXPECT_NEAR(at(in, model_of(c.tmpl), c.v)[1], expected, 1e-6 * std::fabs(expected)) << c.source;
  }
}

struct region {
  std::string name;
  std::vector<double> v;  // gate, drain, source
};
// With vto = -2 the linear point has vgst = 1.5 above vds = 0.5, and saturation has vds = 5 above
// it. In inverse mode the drain takes the source's part: {-3, -2.5, 0} gives vgd = -0.5, hence a
// drive of 1.5 below the reverse voltage of 2.5. The last point has vgs = -4.5 and vgd = -7.
const std::vector<region> regions = {{"cut-off", {-3, 2, 0}},
                                     {"linear", {-0.5, 0.5, 0}},
                                     {"saturation", {-0.5, 5, 0}},
                                     {"saturation, vgs > 0", {0.3, 5, 0.1}},
                                     {"inverse linear", {-0.5, -0.4, 0}},
                                     {"inverse saturation", {-3, -2.5, 0}},
                                     {"gate reverse", {-4, 3, 0.5}}};

TEST_F(Jfet, Spice1JacobiansMatchCentralDifferences) {
  for (int level : {1, 2, 4})
    for (int ch : {1, 2})
      for (const region& r : regions) {
        SCOPED_TRACE("level " + std::to_string(level) + " ch " + std::to_string(ch) + " " + r.name);
        instance in = derived("jfet_spice_1", {spice1_ref, charges, levels}, {level, ch, 0});
        in.v = r.v;
        // Negating all voltages puts the other channel type in the same region; vto stays at -2
        // for both types.
        if (ch != 1)
          for (double& x : in.v) x = -x;
        // Model vectors carry one spare element after the three node voltages.
        in.v.push_back(0);
        auto fl = pass_flags(&flags_class::dc);
        fl->gmin = 1e-12;
        expect_jacobian_matches(libs.ebes.get(), in, e_jfet_spice_1, fl.get(), {0, 1, 2, 3, 4, 5},
                                1e-7, 1e-5);
      }
}

TEST_F(Jfet, Spice2JacobiansMatchCentralDifferences) {
  for (int ch : {1, 2})
    for (const region& r : regions) {
      SCOPED_TRACE("ch " + std::to_string(ch) + " " + r.name);
      instance in = derived("jfet_spice_2", {spice2_ref, charges, {{"b", 0.7}}}, {ch});
      in.v = r.v;
      if (ch != 1)
        for (double& x : in.v) x = -x;
      in.v.push_back(0);
      auto fl = pass_flags(&flags_class::dc);
      // The residuals contain gmin terms, so the value is fixed here rather than left to the
      // cleared flags.
      fl->gmin = 1e-12;
      // Each evaluation prints its trace line.
      expect_jacobian_matches(libs.ebes.get(), in, e_jfet_spice_2, fl.get(), {0, 1, 2, 3, 4, 5},
                              1e-7, 1e-5);
    }
}

// Level 1 saturation worked by hand: vgst = 1.5, vds = 5.
TEST_F(Jfet, HandWorkedSaturationPoint) {
  instance in = derived("jfet_spice_1", {spice1_ref, {{"l_c", 0.1}}}, {1, 1, 0});
  const std::vector<double> f = at(in, e_jfet_spice_1, {-0.5, 5, 0});
  // beta vgst^2 = 2.25e-3 times 1 + 0.02 * 1.15 * 5 = 1.115 gives 2.50875e-3.
  const double id = 1e-3 * 1.5 * 1.5 * (1 + 0.02 * (1 + 0.1 * 1.5) * 5);
  // gmin lies from drain to source and from drain to gate, which adds 1e-12 * (5 + 5.5).
  EXPECT_NEAR(f[1], id + 1e-12 * 10.5, 1e-13);
  // Product rule in vgs: the first term differentiates vgst^2, the second the l_c vgst inside the
  // lambda factor, 3.345e-3 + 2.25e-5.
  const double id_g = 1e-3 * 2 * 1.5 * (1 + 0.02 * 1.15 * 5) + 1e-3 * 2.25 * 0.02 * 0.1 * 5;
  EXPECT_NEAR(in.jac.dfdv[1][0], id_g - 1e-12, 1e-13);
  // The drain voltage acts on both gmin paths, hence 2e-12, while the gate voltage above acts on
  // one of them with a minus sign.
  EXPECT_NEAR(in.jac.dfdv[1][1], 1e-3 * 2.25 * 0.02 * 1.15 + 2e-12, 1e-13);
}

TEST_F(Jfet, BothSpice1RoutesSolveTheSameResiduals) {
  for (int level : {1, 2, 4})
    for (const region& r : regions) {
      SCOPED_TRACE("level " + std::to_string(level) + " " + r.name);
      instance a = derived("jfet_spice_1", {spice1_ref, charges, levels}, {level, 1, 0});
      instance d = derived("jfet_spice_1", {spice1_ref, charges, levels}, {level, 1, 1});
      const std::vector<double> fa = at(a, e_jfet_spice_1, r.v);
      std::vector<double> fd;
      // The difference route prints, so it runs captured; its comparisons are made inside, and
      // exit codes 3 and 4 tell a derivative mismatch from a residual mismatch.
      fatal_result out = run_fatal([&] {
        fd = at(d, e_jfet_spice_1, r.v);
        std::vector<double> v = r.v;
        v.push_back(0);
        for (int j = 0; j < 3; j++) {
          std::vector<double> vp = v;
          // The quotients are compared with != and no tolerance, so the forward step, the gmin and
          // the order of the arithmetic must match the model's own exactly.
          vp[static_cast<size_t>(j)] += 0.001;
          std::vector<double> fp(7, 0);
          auto fl = clear_flags();
          fl->gmin = 1e-12;
          e_jfet_spice_1_funcs(d.iparm.data(), d.rparm.data(), vp.data(), nullptr, nullptr, nullptr,
                               nullptr, fp.data(), fl.get(), &d.cnst);
          for (int k = 0; k < 6; k++)
            if (d.jac.dfdv[k][j] !=
                (fp[static_cast<size_t>(k)] - fd[static_cast<size_t>(k)]) / 0.001)
              std::exit(3);
        }
        // Both routes must give bit-identical residuals, which holds only while they share one
        // residual routine.
        for (int k = 0; k < 6; k++)
          if (fd[static_cast<size_t>(k)] != fa[static_cast<size_t>(k)]) std::exit(4);
      });
      EXPECT_EQ(out.exit_status, 0);
      EXPECT_EQ(out.output.substr(0, 12), "after dfdx:\n");
      // 19 lines fit the heading plus one line for each of the 6 x 3 derivatives.
      EXPECT_EQ(std::count(out.output.begin(), out.output.end(), '\n'), 19);
    }
  // Level 4 in saturation with vto < vgs <= 0: beta vgst^2 (1 - lambda (u - vgst) vgst/vto).
  instance d = derived("jfet_spice_1", {spice1_ref}, {4, 1, 1});
  const std::vector<double> f = at(d, e_jfet_spice_1, {-0.5, 5, 0});
  // 2.25e-3 * (1 + 0.0525) = 2.368125e-3, plus the same gmin share as at the level 1 point.
  EXPECT_NEAR(f[1], 1e-3 * 2.25 * (1 - 0.02 * 3.5 * 1.5 / -2) + 1e-12 * 10.5, 1e-13);
  EXPECT_EQ(d.locv[1], f[4]);
}

TEST_F(Jfet, OneTimeMessages) {
  fatal_result lv = run_fatal([&] { derived("jfet_spice_1", {spice1_ref}, {3, 1, 0}); });
  EXPECT_EQ(lv.exit_status, 1);
  EXPECT_EQ(lv.output, "jfet_spice_1.ebe: level = 3?\n");
  // Deriving with a valid level first lets the one-time pass succeed, so the bad level set
  // afterwards is met only during evaluation.
  instance d = derived("jfet_spice_1", {spice1_ref}, {1, 1, 1});
  d.iparm[0] = 3;  // the residual routine checks the level on every call
  fatal_result fl = run_fatal([&] { at(d, e_jfet_spice_1, {0, 1, 0}); });
  EXPECT_EQ(fl.exit_status, 1);
  EXPECT_EQ(fl.output, "jfet_spice_1.ebe: level = 3?\n");

  fatal_result capf = run_fatal([&] {
    derived("jfet_spice_1", {spice1_ref, {{"m", 0.5}, {"temp", 100}, {"pb", 0.1}}}, {1, 1, 0});
  });
  // This message is a warning: the pass carries on, so the status is 0 and not 1.
  EXPECT_EQ(capf.exit_status, 0);
  EXPECT_EQ(capf.output,
            "jfet_spice_1.ebe:\n   Temperature-adjusted capacitances are negative!\n"
            "   making factor  =  1..\n");

  fatal_result lim = run_fatal([&] {
    instance in = derived("jfet_spice_2", {spice2_ref, {{"fc", 1}}}, {1});
    // With fc cut to 0.9999, slot 17 must be (1 - 0.9999)^1.5 = 1e-6. The result leaves the
    // captured run as an exit code, with 5 kept apart from the 1 of a model halt.
    std::exit(std::fabs(in.rparm[17] - std::pow(1e-4, 1.5)) < 1e-18 ? 0 : 5);
  });
  EXPECT_EQ(lim.exit_status, 0);
  EXPECT_EQ(lim.output, "jfet_spice_2.ebe: fc limited to 0.9999\n");
  instance a = derived("jfet_spice_2", {spice2_ref, {{"fc", 0.7}}}, {1});
  instance b = derived("jfet_spice_2", {spice2_ref, {{"fc", 0.5}}}, {1});
  EXPECT_EQ(std::vector<double>(a.rparm.begin() + 17, a.rparm.end()),
            std::vector<double>(b.rparm.begin() + 17, b.rparm.end()));
}

TEST_F(Jfet, Spice2TracesEveryEvaluationAndStoresItsVoltages) {
  instance in = derived("jfet_spice_2", {spice2_ref, {{"b", 0.7}}}, {1});
  fatal_result out = run_fatal([&] {
    // Drain and source are both at 0, so vgs and vgd are equal and slots 30 and 31 must both read
    // -0.5.
    at(in, e_jfet_spice_2, {-0.5, 0, 0});
    // vds = 0 is normal mode here: gds is the linear-region value.
    std::exit(in.jac.dfdv[1][1] > 1e-4 && in.rparm[30] == -0.5 && in.rparm[31] == -0.5 ? 0 : 6);
  });
  EXPECT_EQ(out.exit_status, 0);
  // The minus sign belongs to the check: at -0.5 both gate junctions are reverse biased, so the
  // gate current is negative.
  EXPECT_EQ(out.output.substr(0, 18), "jfet (2):, curgs=-");
  EXPECT_NE(out.output.find(", cdrain=0, gds="), std::string::npos);
}

TEST_F(Jfet, StartupIsTwoSourcesFromTheGate) {
  instance in = derived("jfet_spice_1", {spice1_ref}, {1, 1, 0});
  in.stparm = {-1, -0.5, 0};
  in.auxs = {1e-9, 1e-3, 0};
  in.v = {-0.4, 3, 0.2, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_jfet_spice_1, su.get());
  // Rows 6 to 8 are the gate, drain and source currents, which add up to 0. Rows 9 and 10 hold vg
  // - vd and vg - vs at stparm's -1 and -0.5: -0.4 - 3 + 1 = -2.4 and -0.4 - 0.2 + 0.5 = -0.1.
  EXPECT_EQ(std::vector<double>(in.f.begin() + 6, in.f.begin() + 11),
            (std::vector<double>{1e-9, 1e-3, -(1e-9 + 1e-3), -0.4 - 3 + 1, -0.4 - 0.2 + 0.5}));
  EXPECT_EQ(in.jac.dfdauxs[7][1], 1);
  EXPECT_EQ(in.jac.dfdv[9][1], -1);
  EXPECT_EQ(in.jac.dfdv[10][2], -1);
}

}  // namespace

}  // namespace jfet_test_file
