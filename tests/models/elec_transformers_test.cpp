// Transformer models on the shipped templates: hand-worked residuals, the
// coupling checks, the DC refusals, start-up and every Jacobian against
// central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace elec_transformers_test_file {

namespace {

using namespace model_test;

// Calls each model directly on an instance, without a circuit solver around it, and compares what
// it leaves behind with numbers worked out here. An instance carries the parameters, node
// voltages, aux variables, residuals and Jacobian of one template, and the flags object passed
// with it selects the analysis. Instances from libs.derived() already hold their derived
// parameters, while the coupling test starts from libs.dc() and runs the one-time pass itself.
// Calls expected to halt go through fatal_call, and startup_rows marks where the residual vector
// changes from analysis rows to start-up rows.
const std::vector<std::string> transformers = {"xfmr",
                                               "xfmr_basic_1",
                                               "xfmr_ideal",
                                               "xfmr_2w_ideal",
                                               "xfmr_3w_ideal",
                                               "xfmr_level1_1ph",
                                               "xfmr_level2_1ph",
                                               "xfmr_level1_1ph_1_2",
                                               "xfmr_level1_1ph_4w"};

// The first start-up function of each template.
const std::map<std::string, int> startup_rows = {{"xfmr", 6},
                                                 {"xfmr_basic_1", 8},
                                                 {"xfmr_ideal", 6},
                                                 {"xfmr_2w_ideal", 7},
                                                 {"xfmr_3w_ideal", 10},
                                                 {"xfmr_level1_1ph", 6},
                                                 {"xfmr_level2_1ph", 7},
                                                 {"xfmr_level1_1ph_1_2", 9},
                                                 {"xfmr_level1_1ph_4w", 13}};

// GoogleTest builds a new fixture for every TEST_F, so parameters changed in one test cannot reach
// another.
struct Transformers : ::testing::Test {
  shipped_libraries libs;
};

// Makes one model call inside run_fatal, which turns a halt into an exit status and the printed
// text, so the calling test goes on and can compare both.
fatal_result fatal_call(instance& in, ebe_model* model, flags_class* flags) {
  return run_fatal([&] { in.call(model, flags); });
}

TEST_F(Transformers, EveryTemplateReachesItsModel) {
  for (const std::string& n : transformers) {
    EXPECT_NE(model_of(n), nullptr) << n;
    // Other tests write parameter slots 0 to 2 by index, so a shorter parameter vector would put
    // those writes out of range.
    EXPECT_EQ(libs.dc(n).rparm.size() > 2, true) << n;
  }
}

TEST_F(Transformers, CoupledInductorsHandWorked) {
  // Slots 0, 1 and 2 are L1, L2 and k. M = 0.5 * sqrt(1e-3 * 1e-3) = 0.5e-3 and d = M^2 - L1 L2 =
  // 0.25e-6 - 1e-6 = -7.5e-7, the two constants below.
  instance in = libs.derived("xfmr", {{0, 1e-3}, {1, 1e-3}, {2, 0.5}});
  const double m = 0.5e-3, d = -7.5e-7;
  EXPECT_DOUBLE_EQ(in.rparm[3], m);
  EXPECT_NEAR(in.rparm[4], m / d, 1e-9);
  EXPECT_NEAR(in.rparm[5], 1e-3 / d, 1e-9);
  in.v = {3, 1, 0.5, 1.5, 0};  // V1 = 2, V2 = -1
  // The two winding currents; the last element of v and of aux is a spare slot behind the real
  // entries.
  in.aux = {0.25, -0.5, 0};
  auto tr = pass_flags(&flags_class::trns);
  in.call(e_xfmr, tr.get());
  EXPECT_DOUBLE_EQ(in.f[0], 0.25);
  EXPECT_DOUBLE_EQ(in.f[1], -0.25);
  EXPECT_DOUBLE_EQ(in.f[3], 0.5);
  // Rows 4 and 5 hold the current slopes, solved from the coupled equations: with M/d = -666.7 and
  // L/d = -1333.3, row 4 is 666.7 + 2666.7 = 3333.3 and row 5 is -1333.3 - 1333.3 = -2666.7.
  EXPECT_NEAR(in.f[4], (m / d) * -1 - (1e-3 / d) * 2, 1e-6);
  EXPECT_NEAR(in.f[5], (m / d) * 2 - (1e-3 / d) * -1, 1e-6);
  auto out = clear_flags();
  // The output pass leaves the winding voltages V1 = 2 and V2 = -1 in slots 7 and 8, so it depends
  // on the node voltages set above.
  out->outvar_prm = T;
  in.call(e_xfmr, out.get());
  EXPECT_EQ(in.rparm[7], 2);
  EXPECT_EQ(in.rparm[8], -1);
  auto guess = clear_flags();
  guess->init_guess = T;
  in.call(e_xfmr, guess.get());
  EXPECT_EQ(in.aux[0], 0);
  EXPECT_EQ(in.aux[1], 0);
  // k just below 1 and a negative k above -1 pass.
  libs.derived("xfmr", {{2, 0.999}});
  // There is nothing to compare: a refused coupling would halt inside derived(), so returning is
  // the result wanted.
  libs.derived("xfmr", {{2, -0.5}});
}

// d = M^2 - L1 L2 must be below 0: |k| >= 1 (also k <= -1, where d is 0
// up to rounding) and a negative L1 L2 halt.
TEST_F(Transformers, CouplingChecks) {
  auto one_time = clear_flags();
  one_time->one_time_parms = T;
  struct row {
    std::vector<std::pair<int, double>> r;
    std::string report;
  };
  // Two checks print different texts. k of 1 or more is caught on k itself, and the other rows get
  // past that and fail on d = (k^2 - 1) L1 L2; k = -2, for instance, gives 3 L1 L2.
  const std::string second = "xfmr.ebe: k.ge.1 is not allowed. Halting...\n";
  const std::vector<row> rows = {
      {{{2, 1}}, "xfmr.ebe: k.ge.1 is not allowed\n  Halting...\n"},
      {{{2, 1.5}}, "xfmr.ebe: k.ge.1 is not allowed\n  Halting...\n"},
      {{{2, -1}}, second},
      {{{0, 1e-3}, {1, 3e-3}, {2, -1}}, second},
      {{{2, -2}}, second},
      {{{0, -1e-3}, {2, 0.5}}, second},
  };
  for (const row& c : rows) {
    // Starts from an instance without the one-time pass, because derived() would halt here outside
    // fatal_call.
    instance in = libs.dc("xfmr");
    for (auto& p : c.r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    fatal_result r = fatal_call(in, e_xfmr, one_time.get());
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
}

TEST_F(Transformers, DcRefusals) {
  auto dc = pass_flags(&flags_class::dc);
  for (const std::string n :
       {"xfmr_level1_1ph", "xfmr_level2_1ph", "xfmr_level1_1ph_1_2", "xfmr_level1_1ph_4w"}) {
    // Deriving must succeed first, so the halt caught below comes from the DC pass and not from
    // the parameters.
    instance in = libs.derived(n);
    fatal_result r = fatal_call(in, model_of(n), dc.get());
    EXPECT_EQ(r.exit_status, 1) << n;
    EXPECT_EQ(r.output, n + ".ebe: cannot be used in DC!\n  Halting...\n");
  }
  instance b = libs.derived("xfmr_basic_1");
  fatal_result r = fatal_call(b, e_xfmr_basic_1, dc.get());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "xfmr_basic_1.ebe: dc not implemented\n");
}

// In DC the ideal transformer transforms voltages as in transient, and the
// coupled inductors force both winding voltages to 0.
TEST_F(Transformers, DcEquations) {
  auto dc = pass_flags(&flags_class::dc);
  instance id = libs.derived("xfmr_ideal", {{0, 2}, {1, 1}});
  // With turns 2 and 1 this point solves both equations: 4 / 2 = 2 / 1 for the voltages and 2 * 1
  // + 1 * -2 = 0 for the ampere-turns.
  id.v = {4, 0, 2, 0, 0};
  id.aux = {1, -2, 0};
  id.call(e_xfmr_ideal, dc.get());
  EXPECT_DOUBLE_EQ(id.f[4], 0);
  EXPECT_DOUBLE_EQ(id.f[5], 0);
  instance x = libs.derived("xfmr", {{2, 0.5}});
  x.call(e_xfmr, dc.get());
  EXPECT_EQ(x.f[4], 0);
  EXPECT_EQ(x.f[5], 0);
}

TEST_F(Transformers, IdealRowsHandWorked) {
  auto tr = pass_flags(&flags_class::trns);
  // Turns 10, 5 and 2 with a magnetizing inductance of 0.5. The volts per turn are 10/10, 5/5 and
  // 1/2, so row 6 vanishes and row 7 keeps 0.5. Row 8 sums the ampere-turns after taking the
  // magnetizing current 0.5 off the primary, 5 + 10 - 20 = -5, and row 9 is V1 / L = 10 / 0.5 =
  // 20.
  instance lm = libs.derived("xfmr_3w_ideal", {{0, 10}, {1, 5}, {2, 2}, {3, 0.5}});
  lm.v = {10, 0, 5, 0, 1, 0, 0};
  lm.aux = {1, 2, -10, 0.5, 0};
  lm.call(e_xfmr_3w_ideal, tr.get());
  EXPECT_DOUBLE_EQ(lm.f[6], 0);
  EXPECT_DOUBLE_EQ(lm.f[7], 1 - 0.5);
  EXPECT_DOUBLE_EQ(lm.f[8], 10 * (1 - 0.5) + 5 * 2 + 2 * -10);
  EXPECT_DOUBLE_EQ(lm.f[9], 20);
  instance w4 = libs.derived("xfmr_level1_1ph_4w", {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
  // The windings see 1, 2, 3 and 5 - 1 = 4 volts on 1, 2, 3 and 4 turns, one volt per turn
  // throughout, and the ampere-turns 1 + 2 + 3 - 4 * 1.5 cancel, so all five rows must be 0.
  w4.v = {1, 0, 2, 0, 3, 0, 5, 1, 0};
  w4.aux = {1, 1, 1, -1.5, 1, 0};
  w4.call(e_xfmr_level1_1ph_4w, tr.get());
  for (int k = 8; k < 12; k++) EXPECT_DOUBLE_EQ(w4.f[k], 0) << k;
  EXPECT_DOUBLE_EQ(w4.f[12], 0);
}

// In start-up the transformers carry no current; xfmr_basic_1 instead
// solves its start-up currents and hands them to its aux variables.
TEST_F(Transformers, StartUp) {
  auto su = pass_flags(&flags_class::startup);
  for (const std::string& n : transformers) {
    if (n == "xfmr_basic_1") continue;
    instance in = libs.derived(n);
    // A nonzero fill proves that the model writes its zeros; a row it skipped would still read 7.
    std::fill(in.f.begin(), in.f.end(), 7.0);
    in.call(model_of(n), su.get());
    for (size_t k = static_cast<size_t>(startup_rows.at(n)); k + 1 < in.f.size(); k++)
      EXPECT_EQ(in.f[k], 0) << n << " " << k;
  }
  instance b = libs.derived("xfmr_basic_1", {{0, 1e-3}, {1, 2e-3}, {2, 0.5}});
  // The first two entries are the winding currents and the next two their slopes, which the
  // inductor equations in rows 14 and 15 multiply by L1, L2 and M.
  b.auxs = {0.5, -0.25, 10, 20, 0};
  b.v = {1, 0, 0, 2, 0};
  // The hand-over must happen whether or not residuals and Jacobian are asked for; aux is zeroed
  // in each round so that values from the round before cannot pass.
  for (truefalse fj : {T, F}) {
    b.aux = {0, 0, 0, 0, 0};
    su->function = su->jacobian = fj;
    b.call(e_xfmr_basic_1, su.get());
    for (int k = 0; k < 4; k++) EXPECT_EQ(b.aux[k], b.auxs[k]) << k;
  }
  su->function = T;
  b.call(e_xfmr_basic_1, su.get());
  const double m = b.rparm[3];
  EXPECT_DOUBLE_EQ(m, 0.5 * std::sqrt(2e-6));
  EXPECT_EQ(b.f[8], 0.5);
  EXPECT_EQ(b.f[11], 0.25);
  EXPECT_EQ(b.f[12], 0.5);
  EXPECT_EQ(b.f[13], -0.25);
  EXPECT_DOUBLE_EQ(b.f[14], 1 - 1e-3 * 10 - m * 20);
  EXPECT_DOUBLE_EQ(b.f[15], -2 - 2e-3 * 20 - m * 10);
  // init_guess clears the aux variables only together with trns.
  auto guess = clear_flags();
  guess->init_guess = T;
  // The 10 expected here was left by the start-up hand-over above, so this call has to follow it.
  b.call(e_xfmr_basic_1, guess.get());
  EXPECT_EQ(b.aux[2], 10);
  guess->trns = T;
  b.call(e_xfmr_basic_1, guess.get());
  EXPECT_EQ(b.aux[2], 0);
}

TEST_F(Transformers, JacobiansMatchCentralDifferences) {
  struct pass {
    truefalse flags_class::*analysis;
    const char* label;
  };
  for (const std::string& n : transformers) {
    for (const pass& p : {pass{&flags_class::dc, "dc"}, pass{&flags_class::trns, "trns"},
                          pass{&flags_class::startup, "startup"}}) {
      // Only xfmr and the templates with "ideal" in their name have DC equations; the others halt
      // in DC and would take the test down with them.
      if (p.analysis == &flags_class::dc && n != "xfmr" && n.find("ideal") == std::string::npos)
        continue;
      // Slots 0 and 1 are inductances in xfmr and xfmr_basic_1 but turns in the other templates,
      // so each kind gets values of a fitting size.
      instance in = libs.derived(n, n == "xfmr" || n == "xfmr_basic_1"
                                        ? std::vector<std::pair<int, double>>{{0, 1e-3}, {1, 2e-3}}
                                        : std::vector<std::pair<int, double>>{{0, 3}, {1, 2}});
      // Neighbouring nodes differ by 0.3 and no node sits at 0, so every winding sees a voltage.
      for (size_t j = 0; j < in.v.size(); j++) in.v[j] = 0.3 * static_cast<double>(j) - 0.7;
      for (size_t j = 0; j < in.aux.size(); j++) in.aux[j] = 0.1 * static_cast<double>(j) + 0.2;
      for (size_t j = 0; j < in.auxs.size(); j++) in.auxs[j] = 0.4 - 0.2 * static_cast<double>(j);
      auto fl = pass_flags(p.analysis);
      // The analysis rows come before the start-up rows.
      const int first_startup = startup_rows.at(n);
      const bool su = p.analysis == &flags_class::startup;
      std::vector<int> rows;
      // For xfmr, whose start-up begins at row 6, the DC and transient passes compare rows 0 to 5
      // and start-up compares row 6 up to the last real row; the spare last element is left out.
      for (int k = su ? first_startup : 0;
           k < (su ? static_cast<int>(in.f.size()) - 1 : first_startup); k++)
        rows.push_back(k);
      SCOPED_TRACE(n + " " + p.label);
      expect_jacobian_matches(libs.ebes.get(), in, model_of(n), fl.get(), rows, 1e-4);
    }
  }
}

}  // namespace

}  // namespace elec_transformers_test_file
