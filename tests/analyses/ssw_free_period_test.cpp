// Shooting with a free period (ssw_known_period 0) on a free-running
// oscillator: the van der Pol oscillator in Lienard form, x' = y - F(x),
// y' = -x, F(x) = x^3/3 - x, made of control blocks (two integrators, a
// cubic and a sum). Its limit cycle has the period 6.6633 and the
// amplitude 2.0086; a long transient of the same circuit at the same step
// gives the reference. The method card refuses a free period in a circuit
// file, so the section record is set to it here, after the method card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "fatal.h"
#include "mat_class.h"
#include "newton_skeleton.h"
#include "newton_ssw.h"
#include "solve_ssw.h"
#include "solvec.h"
#include "ssw_pass.h"
#include "trns_fixture.h"

namespace ssw_free_period_test_file {

namespace {

using trns_test::trns_env;

const char* kVanDerPol =
    "gelement type=intgrtr name=IX x=dx y=x k=1 y_ig=2\n"
    "gelement type=intgrtr name=IY x=x y=y k=-1\n"
    "gelement type=poly_4 name=F x=x y=fx a1=-1 a3=0.333333333333333333\n"
    "gelement type=sum_2 name=S x0=y x1=fx y=dx k0=1 k1=-1\n"
    "outvar: xo=y_of_IX yo=y_of_IY\n";

const std::vector<std::string> kBlocks = {"intgrtr", "poly_4", "sum_2"};

std::string output_block() {
  return "\nbegin_output\nfilename out.dat\nvariables: xo yo\nend_output\n";
}

// An ssw section of the oscillator from its initial guesses (x = 2,
// y = 0), the period left free with guess T0.
struct free_env : trns_env {
  free_env(const std::string& method)
      : trns_env(kVanDerPol, "solve_type ssw\nmethod: " + method + output_block(), {}, kBlocks) {
    initial_solution();
    run->mat.ssw_allocate_2();
    solve->use_be = solve->flag_back_euler;
    solve->use_trz = solve->flag_trapezoidal;
    solve->flag_ssw_known_period = 0;
  }
  bool shoot() { return solve_ssw(context()); }
  // The passes and integration terms of a step at svec, as a Newton
  // iteration assembles them.
  void assemble() {
    const newton_records n = context().newton();
    solve->find_trns_constants();
    dcmp_solvec(n.ebes, n.ebeu, n.gbeu, n.mat, n.cct, n.solve);
    form_jac_rhs_ssw_trns(n);
    add_ssw_trns_terms(n.ebeu, n.gbeu, n.solve, n.mat);
  }
};

typedef std::vector<std::vector<double>> table;

// Column c of rows at time t, linear between the points.
double at(const table& rows, size_t c, double t) {
  size_t k = 1;
  while (k + 1 < rows.size() && rows[k][0] < t) k++;
  const std::vector<double>& a = rows[k - 1];
  const std::vector<double>& b = rows[k];
  return a[c] + (b[c] - a[c]) * (t - a[0]) / (b[0] - a[0]);
}

// The times at which x rises through 0, between the points.
std::vector<double> rising_zeros(const table& rows) {
  std::vector<double> t;
  for (size_t k = 1; k < rows.size(); k++)
    if (rows[k - 1][1] < 0 && rows[k][1] >= 0)
      t.push_back(rows[k - 1][0] +
                  (rows[k][0] - rows[k - 1][0]) * -rows[k - 1][1] / (rows[k][1] - rows[k - 1][1]));
  return t;
}

const double kStep = 5e-3;  // about 1330 steps a period

// The transient from the same start over 40 periods: its period (between
// the last rising zeros of x) and its rows.
struct reference {
  double period;
  table rows;
};

const reference& transient() {
  static reference ref = [] {
    trns_env e(kVanDerPol,
               "solve_type trns\nmethod: t_end=270 delt_const=5m trapezoidal=yes "
               "itmax_trns=1000000" +
                   output_block(),
               {}, kBlocks);
    e.initial_solution();
    e.run_trns();
    reference r;
    r.rows = e.table("out.dat");
    const std::vector<double> z = rising_zeros(r.rows);
    r.period = z.size() >= 2 ? z.back() - z[z.size() - 2] : 0.0;
    return r;
  }();
  return ref;
}

TEST(SswFreePeriod, FindsThePeriodAndTheOrbitOfALongTransient) {
  const reference& ref = transient();
  ASSERT_NEAR(ref.period, 6.6633, 1e-3);  // the limit cycle's, to its digits
  for (double guess : {0.85 * ref.period, 1.12 * ref.period}) {
    SCOPED_TRACE(guess);
    std::ostringstream method;
    method.precision(17);
    method << "ssw_period=" << guess << " delt_const=" << kStep
           << " trapezoidal=yes ssw_chk_rhs2=yes ssw_chk_spice=no ssw_norm=1e-10";
    free_env e(method.str());
    testing::internal::CaptureStdout();
    const bool converged = e.shoot();
    const std::string log = testing::internal::GetCapturedStdout();
    for (auto& os : e.solve->out_stream) os.close();
    ASSERT_TRUE(converged) << log;
    EXPECT_NEAR(e.solve->ssw_period / ref.period, 1.0, 1e-4) << log;

    // The result file: one period of the found length that closes on
    // itself, on the transient's orbit. The transient's last period is
    // matched to it at the start point's x, on the same side of the orbit
    // (the sign of y tells the side).
    const table out = e.table("out.dat");
    ASSERT_GT(out.size(), 1000u);
    EXPECT_NEAR(out.back()[0], e.solve->ssw_period, 1e-12);
    EXPECT_NEAR(out.back()[1], out.front()[1], 1e-6);
    EXPECT_NEAR(out.back()[2], out.front()[2], 1e-6);
    const double t_last = ref.rows.back()[0] - 2 * ref.period;
    double t0 = -1;
    for (size_t k = 1; k < ref.rows.size() && t0 < 0; k++) {
      const std::vector<double>& a = ref.rows[k - 1];
      const std::vector<double>& b = ref.rows[k];
      if (a[0] < t_last || (a[1] - out[0][1]) * (b[1] - out[0][1]) > 0) continue;
      const double t = a[0] + (b[0] - a[0]) * (out[0][1] - a[1]) / (b[1] - a[1]);
      if (std::fabs(at(ref.rows, 2, t) - out[0][2]) < 0.1) t0 = t;
    }
    ASSERT_GT(t0, 0);
    double worst = 0;
    for (const std::vector<double>& row : out)
      for (size_t c : {1, 2})
        worst = std::max(worst, std::fabs(row[c] - at(ref.rows, c, t0 + row[0])));
    EXPECT_LT(worst, 2e-4);  // 1e-4 of the amplitude, 2.0086
  }
}

// The record of the step that ends the period: per state the value of its
// derivative, before the integration term (x' = k dx of IX, y' = -x of IY),
// and the pin on the largest |value|, the earlier state on a tie. Other
// steps record nothing.
TEST(SswFreePeriod, TheLastStepRecordsTheDerivativesAndPinsTheLargest) {
  free_env e("ssw_period=6 trapezoidal=yes");
  mat_class& m = e.run->mat;
  ASSERT_EQ(m.n_ssw_state, 2);
  e.solve->delt = 1e-2;
  e.solve->iter_trns_cur = 5;
  std::fill(m.svec_hist1.begin(), m.svec_hist1.end(), 0.0);
  std::fill(m.svec.begin(), m.svec.begin() + m.n_svec, 0.5);
  e.solve->ssw_pin = -1;
  e.solve->ssw_last_step = 0;
  e.assemble();
  EXPECT_EQ(e.solve->ssw_pin, -1);
  EXPECT_EQ(m.ssw_dxdt[0], 0.0);
  e.solve->ssw_last_step = 1;
  e.assemble();  // |x'| = |y'| = 0.5
  EXPECT_EQ(m.ssw_dxdt[0], 0.5);
  EXPECT_EQ(m.ssw_dxdt[1], -0.5);
  EXPECT_EQ(e.solve->ssw_pin, 0);
  EXPECT_EQ(e.solve->ssw_dxdt_max, 0.5);
  m.svec[m.ssw_state_col[0]] = 2.0;  // x = 2: y' = -2
  e.assemble();
  EXPECT_EQ(m.ssw_dxdt[0], 0.5);
  EXPECT_EQ(m.ssw_dxdt[1], -2.0);
  EXPECT_EQ(e.solve->ssw_pin, 1);
  EXPECT_EQ(e.solve->ssw_dxdt_max, 2.0);
}

// A guess so short that five steps are longer than the updated period.
TEST(SswFreePeriod, HaltsWhenThePeriodIsShorterThanFiveSteps) {
  free_env e("ssw_period=1 delt_const=0.5 trapezoidal=yes ssw_chk_rhs2=yes ssw_chk_spice=no");
  const fatal_result r = run_fatal([&] { e.shoot(); });
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex("solve_ssw: period too small.\n"
                                                     "  period=[-0-9.e+]+\n$")))
      << r.output;
}

// A free period needs a second state to pin one of them.
TEST(SswFreePeriod, HaltsWithASingleState) {
  trns_env e(
      "gelement type=const name=K y=k c=1\n"
      "gelement type=intgrtr name=I x=k y=i k=1\n"
      "outvar: io=y_of_I\n",
      "solve_type ssw\nmethod: ssw_period=1 trapezoidal=yes"
      "\nbegin_output\nfilename out.dat\nvariables: io\nend_output\n",
      {}, {"const", "intgrtr"});
  e.initial_solution();
  e.run->mat.ssw_allocate_2();
  e.solve->flag_ssw_known_period = 0;
  const fatal_result r = run_fatal([&] { solve_ssw(e.context()); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "solve_ssw: n_statevar < 2\n   is not allowed when period is not known.\n"
            "   Halting...\n");
}

}  // namespace

}  // namespace ssw_free_period_test_file
