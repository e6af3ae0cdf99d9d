// MOS process resistors (DC and AC, their warnings and halts) and the
// four-node small-signal MOSFETs.
#include <gtest/gtest.h>

#include "device_test_util.h"

namespace mos_r_test_file {

namespace {

using namespace model_test;

using MosR = device_fixture;

// The resistance is rsh * nsquares unless r_given is set, which takes precedence; mos_l1_r then
// divides either one by divisor. So 50 * 4 / 2 gives 100, and a given 30 with divisor 3 gives 10.
TEST_F(MosR, ResistanceFromSheetOrGivenValue) {
  struct row {
    std::string tmpl;
    named_params p;
    double r;
  };
  const std::vector<row> rows = {
      {"mos_r", {{"rsh", 50}, {"nsquares", 4}}, 200},
      {"mos_l1_r", {{"rsh", 50}, {"nsquares", 4}, {"divisor", 2}}, 100},
      {"mos_l3_r", {{"rsh", 50}, {"nsquares", 4}}, 200},
      {"mos_l1_r", {{"rsh", 50}, {"nsquares", 4}, {"r_given", 30}, {"divisor", 3}}, 10},
      {"mos_l3_r", {{"rsh", 50}, {"nsquares", 4}, {"r_given", 30}}, 30},
  };
  for (const row& c : rows) {
    instance in = derived(c.tmpl, {c.p});
    EXPECT_DOUBLE_EQ(in.rparm[0], c.r) << c.tmpl;
    const std::vector<double> f = at(in, model_of(c.tmpl), {2, 0.5});
    EXPECT_DOUBLE_EQ(f[0], 1.5 / c.r);
    EXPECT_DOUBLE_EQ(f[1], -1.5 / c.r);
    EXPECT_DOUBLE_EQ(in.jac.dfdv[0][1], -1 / c.r);
    EXPECT_DOUBLE_EQ(in.jac.dfdv[1][1], 1 / c.r);
    // The AC instance gets no one-time call: its parameters are set by name, and rparm[0] is
    // worked out during the AC call itself, which is why it is read only afterwards.
    ac_instance ac = libs.ac(c.tmpl);
    for (auto& p : c.p) ac.rparm[static_cast<size_t>(slot(c.tmpl, p.first))] = p.second;
    ac.v = {cplx(1, 1), cplx(0, -1), 0};
    auto fl = clear_flags();
    fl->function = fl->jacobian = T;
    ac.call(ac_model_of(c.tmpl), 1e3, fl.get());
    EXPECT_DOUBLE_EQ(ac.rparm[0], c.r);
    EXPECT_EQ(ac.jac.dfdv[0][0], cplx(1 / c.r, 0));
    // The voltage across the resistor is (1 + j) - (0 - j) = 1 + 2j. The frequency of 1e3 leaves
    // no trace, as the admittance is purely real.
    EXPECT_NEAR(std::abs(ac.f[0] - cplx(1, 2) / c.r), 0, 1e-15);
  }
}

TEST_F(MosR, WarningsAndHalts) {
  // std::exit does not return, so the lambda reports what it saw through the exit status: 0 if r
  // was replaced by 1e-6, 2 if not. Status 1 stays distinct as that of a model's halt.
  fatal_result w = run_fatal([&] {
    instance in = derived("mos_r", {{{"rsh", 0}}});
    std::exit(in.rparm[0] == 1e-6 ? 0 : 2);
  });
  EXPECT_EQ(w.exit_status, 0);
  EXPECT_EQ(w.output, "mos_r: check rsh, nsquares.\n   Setting r = 1.0e-6\n");
  struct row {
    std::string tmpl, report;
  };
  // A negative product halts these two, where mos_r above warns about a zero one and goes on. The
  // reports are compared whole, down to the indent before "Halting", which differs between the
  // two.
  for (const row& c :
       {row{"mos_l1_r", "mos_l1_r.ebe: check rsh, nsquares, r_given.\n  Halting...\n"},
        row{"mos_l3_r", "mos_l3_r.ebe: check rsh, nsquares, r_given.\n   Halting...\n"}}) {
    fatal_result h = run_fatal([&] { derived(c.tmpl, {{{"nsquares", -1}}}); });
    EXPECT_EQ(h.exit_status, 1);
    EXPECT_EQ(h.output, c.report);
  }
  // A DC resistor below 1e-9 warns on each call and conducts 1e9 S.
  for (const row& c : {row{"mos_r", "mos_r: r too small!\n   Setting r = 1.0e-9\n"},
                       row{"mos_l1_r", "mos_l1_r.ebe: r too small!\n"},
                       row{"mos_l3_r", "mos_l3_r.ebe: r too small!\n"}}) {
    // 5e-10 is positive and so passes the one-time check; only the evaluation finds it too small.
    instance in = derived(c.tmpl, {{{"rsh", 5e-10}}});
    fatal_result s = run_fatal([&] {
      at(in, model_of(c.tmpl), {1, 0});
      const double g = in.jac.dfdv[0][0];
      at(in, model_of(c.tmpl), {1, 0});
      // g comes from the first call and in.f[0] from the second, so both are seen to conduct 1e9 S
      // at 1 V. rparm[0] must still be 5e-10: the replacement is not stored, and the second call
      // therefore warns again.
      std::exit(std::fabs(g - 1e9) < 1 && std::fabs(in.f[0] - 1e9) < 1 && in.rparm[0] == 5e-10 ? 0
                                                                                               : 2);
    });
    EXPECT_EQ(s.exit_status, 0) << c.tmpl;
    EXPECT_EQ(s.output, c.report + c.report);
  }
  // Every failure of an AC resistor halts.
  for (const row& c :
       {row{"mos_r|0", "mos_r: r too small!\n"}, row{"mos_r|5e-10", "mos_r: r too small!\n"},
        row{"mos_l1_r|0", "mos_l1_r.sse: check rsh, nsquares, r_given.\n   Halting...\n"},
        row{"mos_l3_r|0", "mos_l3_r.sse: check rsh, nsquares, r_given.\n   Halting...\n"},
        row{"mos_l1_r|5e-10", "mos_l1_r.sse: r too small! Halting...\n"},
        row{"mos_l3_r|5e-10", "mos_l3_r.sse: r too small! Halting...\n"}}) {
    const std::string tmpl = c.tmpl.substr(0, c.tmpl.find('|'));
    ac_instance ac = libs.ac(tmpl);
    ac.rparm[1] = std::stod(c.tmpl.substr(c.tmpl.find('|') + 1));
    auto fl = clear_flags();
    fl->function = T;
    fatal_result h = run_fatal([&] { ac.call(ac_model_of(tmpl), 0, fl.get()); });
    EXPECT_EQ(h.exit_status, 1) << c.tmpl;
    EXPECT_EQ(h.output, c.report);
  }
}

// The AC models take their small-signal values from the Jacobian of a DC evaluation. They combine
// its rows and columns by position alone, so one mos_level1 operating point serves to check both
// templates.
TEST_F(MosR, SmallSignalMosfetFromTheDcRows) {
  instance dc = libs.dc("mos_level1");
  // Positions in mos_level1: kp, vto, tox, cgso, cgdo. The last three give the charge rows nonzero
  // derivatives, without which the 1e9 pass would show no capacitive part.
  const std::vector<std::pair<int, double>> p = {
      {4, 1e-4}, {3, 0.6}, {20, 20e-9}, {12, 1e-10}, {13, 2e-10}};
  for (auto& x : p) dc.rparm[static_cast<size_t>(x.first)] = x.second;
  auto one = clear_flags();
  one->one_time_parms = T;
  dc.call(e_mos_level1, one.get());
  auto fl = pass_flags(&flags_class::acparms);
  fl->gmin = 1e-12;
  // This has to come before the AC calls, which read the rows it leaves in dc.jac.
  at(dc, e_mos_level1, {2, 3, 0, -0.5}, fl.get());
  for (const char* name : {"mos_level3", "mos_bsim1"}) {
    ac_instance ac = libs.ac(name);
    ac.v = {cplx(1, 0.5), cplx(-0.2, 0), cplx(0.3, -1), cplx(0, 2), 0};
    auto acf = clear_flags();
    acf->function = acf->jacobian = T;
    for (double w : {0.0, 1e9}) {
      ac.call(ac_model_of(name), w, acf.get(), &dc.jac);
      for (int k = 0; k < 4; k++) {
        cplx sum = 0;
        for (int j = 0; j < 4; j++) {
          // Row k holds the conductances of a terminal and row k + 4 the derivatives of its
          // charge, so the admittance is G + jwC; at w = 0 only G remains.
          const cplx y(dc.jac.dfdv[k][j], w * dc.jac.dfdv[k + 4][j]);
          if (w == 0) {
            EXPECT_EQ(ac.jac.dfdv[k][j], cplx(dc.jac.dfdv[k][j], 0));
          }
          EXPECT_EQ(ac.jac.dfdv[k][j], y);
          sum += y * ac.v[static_cast<size_t>(j)];
        }
        // The function value is the admittance matrix times the node voltages, summed here
        // independently of the model.
        EXPECT_NEAR(std::abs(ac.f[static_cast<size_t>(k)] - sum), 0, 1e-15);
      }
    }
  }
}

}  // namespace

}  // namespace mos_r_test_file
