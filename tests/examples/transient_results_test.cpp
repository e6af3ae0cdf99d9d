// Transient results that used to come out wrong without a word: the
// trapezoidal start from an initial guess, output windows whose edge falls
// on a step time, and Fourier blocks over variable steps. Each is run
// through torvel-prepare and torvel and checked against closed forms or an
// exact integral of the run's own time points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "examples_util.h"

namespace transient_results_test_file {

namespace {

using namespace examples_test;

// A 1 V step onto 1 kOhm and 1 uF (tau = 1 ms) from the zero start, METHOD
// at step H, written to rc_a.dat and, by a second identical section, to
// rc_b.dat.
std::string rc_circuit(const std::string& method, const std::string& h) {
  std::string c = rc_step_circuit_block();
  for (const char* f : {"rc_a.dat", "rc_b.dat"})
    c += "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: t_end=1m delt_const=" +
         h + " delt_max=" + h + " " + method +
         "=yes\n"
         "   begin_output\n"
         "      filename " +
         f +
         "\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n";
  return c + "end_cf\n";
}

// vout at t = tau from the circuit above.
double v_at_tau(const run_folder& rf) {
  const rows r = read_rows(rf.path() + "/run/rc_a.dat");
  if (r.empty() || r.back().size() != 2 || std::fabs(r.back()[0] - 1e-3) > 1e-9) return NAN;
  return r.back()[1];
}

// The trapezoidal rule (and TR-BDF2's trapezoidal stage) from a start that
// carries no derivatives: the first step must not take the capacitor
// current at t = 0 as zero. At h = tau/10 the error at tau is within
// 0.3 %, and it falls by the rule's order when h halves; a second,
// identical section starts afresh and writes the same file.
TEST(TransientStart, SecondOrderMethodsFromAnInitialGuessStartConsistently) {
  const double exact = 1 - std::exp(-1.0);
  for (const char* method : {"trapezoidal", "trapezoidal_auto", "trbdf2"}) {
    SCOPED_TRACE(method);
    run_folder coarse, fine;
    const run_result a = run_circuit(coarse, rc_circuit(method, "0.1m"));
    ASSERT_TRUE(a.ok()) << a.log();
    const double e_coarse = std::fabs(v_at_tau(coarse) - exact);
    EXPECT_LT(e_coarse, 3e-3 * exact) << v_at_tau(coarse);
    EXPECT_EQ(read_text(coarse.path() + "/run/rc_a.dat"),
              read_text(coarse.path() + "/run/rc_b.dat"));
    if (std::string(method) == "trbdf2") continue;  // its steps follow its error estimate
    const run_result b = run_circuit(fine, rc_circuit(method, "0.05m"));
    ASSERT_TRUE(b.ok()) << b.log();
    const double e_fine = std::fabs(v_at_tau(fine) - exact);
    EXPECT_GT(e_coarse / e_fine, 3.5) << e_coarse << " " << e_fine;
  }
}

// An RC low-pass at a constant step H up to 0.3 s with a window from
// TSTART to 0.3 s: its first line must be at TSTART exactly and its last
// at the end. The plain sum of 1 us steps lands 1e-12 below 0.299.
TEST(OutputWindow, AnEdgeOnAStepTimeKeepsItsLine) {
  struct window_case {
    const char* h;
    double step;
    const char* tstart;
    double t0;
  };
  const window_case cases[] = {{"1u", 1e-6, "299m", 0.299},
                               {"0.5u", 0.5e-6, "299m", 0.299},
                               {"2.5u", 2.5e-6, "299m", 0.299},
                               {"2u", 2e-6, "29m", 0.029},
                               {"10u", 10e-6, "99m", 0.099}};
  for (const window_case& c : cases) {
    SCOPED_TRACE(c.h);
    const double t_end = c.t0 + 1e-3;
    const std::string circuit = std::string(
                                    "title: window\n"
                                    "begin_circuit\n"
                                    "   refnode 0\n"
                                    "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
                                    "   eelement type=r name=R1 p=in n=out r=1k\n"
                                    "   eelement type=c name=C1 p=out n=0 c=100u\n"
                                    "   outvar: vout=nodev_of_out\n"
                                    "end_circuit\n"
                                    "begin_solve\n"
                                    "   solve_type trns\n"
                                    "   method: t_end=") +
                                std::to_string(t_end) + " delt_const=" + c.h +
                                " back_euler=yes itmax_trns=1000000\n"
                                "   begin_output\n"
                                "      filename win.dat\n"
                                "      control: out_tstart=" +
                                c.tstart + " out_tend=" + std::to_string(t_end) +
                                "\n"
                                "      variables: vout\n"
                                "   end_output\n"
                                "end_solve\n"
                                "end_cf\n";
    run_folder rf;
    const run_result r = run_circuit(rf, circuit);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows w = read_rows(rf.path() + "/run/win.dat");
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front()[0], c.t0);  // printed with 7 digits: exactly the edge
    EXPECT_NEAR(w.back()[0], t_end, 1e-12);
    EXPECT_EQ(w.size(), static_cast<size_t>(std::lround(1e-3 / c.step)) + 1);
  }
}

// The README's buck with a variable step (trapezoidal_auto up to 1 us,
// down to 10 ns at the edges). The Fourier block's amplitudes must be the
// exact integrals of the straight lines between the time points, which the
// plain block over the same window writes: computed here in closed form
// per segment. The window file reaches t_end.
TEST(FourierBlock, VariableStepsIntegrateOverTheActualTimePoints) {
  const std::string circuit =
      "title: buck with variable steps\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   gelement type=clock name=G1 y=g1 t1=5u t2=5u dt1=10n dt2=10n\n"
      "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
      "   eelement type=switch_g1 name=S1 p=in n=sw gate=g1 r_on=10m r_off=1M\n"
      "   eelement type=diode name=D1 p=0 n=sw is=1e-14 n_em=1 vt=25.85m\n"
      "   eelement type=l name=L1 p=sw n=out l=100u\n"
      "   eelement type=c name=C1 p=out n=0 c=100u\n"
      "   eelement type=r name=RL p=out n=0 r=5\n"
      "   outvar: vsw=nodev_of_sw il=i_of_L1\n"
      "end_circuit\n"
      "begin_solve\n"
      "   solve_type trns\n"
      "   method: t_end=2m delt_const=50n delt_max=1u trapezoidal_auto=yes\n"
      "   begin_output\n"
      "      filename win.dat\n"
      "      control: out_tstart=1.99m out_tend=2m\n"
      "      variables: vsw il\n"
      "   end_output\n"
      "   begin_output\n"
      "      filename four.dat fourier=yes\n"
      "      control: out_tstart=1.99m out_tend=2m n_fourier=20\n"
      "      variables: vsw il\n"
      "   end_output\n"
      "end_solve\n"
      "end_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows w = read_rows(rf.path() + "/run/win.dat");
  const rows f = read_rows(rf.path() + "/run/four.dat");
  ASSERT_GT(w.size(), 20u);
  ASSERT_EQ(f.size(), 63u);
  EXPECT_NEAR(w.front()[0], 1.99e-3, 1e-12);
  EXPECT_NEAR(w.back()[0], 2e-3, 1e-12);
  // The steps really vary.
  double h_min = 1, h_max = 0;
  for (size_t i = 1; i < w.size(); i++) {
    h_min = std::min(h_min, w[i][0] - w[i - 1][0]);
    h_max = std::max(h_max, w[i][0] - w[i - 1][0]);
  }
  EXPECT_GT(h_max / h_min, 10.0);
  const double T = 1e-5, pi = std::acos(-1.0);
  double thd_sq[2] = {0, 0}, fund[2] = {0, 0};
  for (int k = 0; k <= 20; k++) {
    const double wk = 2 * pi * k / T;
    for (int j = 0; j < 2; j++) {
      double c = 0, s = 0;
      for (size_t i = 1; i < w.size(); i++) {
        // x linear from xa to xb on [a, b]: integrate x cos and x sin.
        const double a = w[i - 1][0], b = w[i][0], xa = w[i - 1][j + 1], xb = w[i][j + 1];
        if (k == 0) {
          c += 0.5 * (xa + xb) * (b - a);
          continue;
        }
        const double sl = (xb - xa) / (b - a);
        c += (xb * std::sin(wk * b) - xa * std::sin(wk * a)) / wk +
             sl * (std::cos(wk * b) - std::cos(wk * a)) / (wk * wk);
        s += -(xb * std::cos(wk * b) - xa * std::cos(wk * a)) / wk +
             sl * (std::sin(wk * b) - std::sin(wk * a)) / (wk * wk);
      }
      double amp = std::sqrt(c * c + s * s) / (T / 2);
      if (k == 0) amp /= 2;
      if (k == 1) fund[j] = amp;
      if (k >= 2) thd_sq[j] += amp * amp;
      const double got = f[3 * k + 1][j + 1];
      EXPECT_NEAR(got, amp, 2e-4 * (1 + std::fabs(amp))) << "harmonic " << k << " column " << j;
    }
  }
  // The THD lines agree with the exact amplitudes (45.7 % and 12.8 %).
  for (int j = 0; j < 2; j++) {
    const double thd = 100 * std::sqrt(thd_sq[j]) / fund[j];
    const std::string head = "variable no=" + std::to_string(j) + " thd (%)=";
    const size_t at = r.torvel.output.find(head);
    ASSERT_NE(at, std::string::npos) << r.log();
    EXPECT_NEAR(std::stod(r.torvel.output.substr(at + head.size())), thd, 0.01 * thd);
  }
}

// A start-up section puts the RC divider at t = 0 (capacitor at 0 V); the
// transient that continues from it writes, in its first line, the source
// current of that point (-1 mA: 1 V over 1 kOhm into the empty capacitor),
// not 0, and then follows the closed form.
TEST(TransientStart, FirstLineAfterStartUpHoldsTheStartUpCurrents) {
  const std::string circuit =
      "title: startup then transient\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "   eelement type=r name=R1 p=in n=out r=1k\n"
      "   eelement type=c name=C1 p=out n=0 c=1u\n"
      "   eelement type=r name=R2 p=out n=0 r=1k\n"
      "   outvar: vout=nodev_of_out iv=i_of_V1\n"
      "end_circuit\n"
      "begin_solve\n"
      "   solve_type startup\n"
      "end_solve\n"
      "begin_solve\n"
      "   solve_type trns\n"
      "   initial_sol previous\n"
      "   method: t_end=1m delt_const=10u trapezoidal=yes\n"
      "   begin_output\n"
      "      filename tr.dat\n"
      "      variables: vout iv\n"
      "   end_output\n"
      "end_solve\n"
      "end_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows t = read_rows(rf.path() + "/run/tr.dat");
  ASSERT_GT(t.size(), 2u);
  ASSERT_EQ(t[0].size(), 3u);
  EXPECT_EQ(t[0][1], 0.0);
  EXPECT_NEAR(t[0][2], -1e-3, 1e-9);
  // Thevenin: 0.5 V through 500 Ohm, tau = 0.5 ms; the source current is
  // -(1 - vout) / 1 kOhm.
  for (const std::vector<double>& row : t) {
    const double v = 0.5 * (1 - std::exp(-row[0] / 0.5e-3));
    EXPECT_NEAR(row[1], v, 2e-4) << row[0];
    EXPECT_NEAR(row[2], -(1 - row[1]) / 1e3, 1e-8) << row[0];
  }
}

// The closed-loop buck with a strong proportional path (k = 5) into its
// comparator and a t_margin far above the step, so that a step straddles a
// crossing and the comparator decides the switch against itself between
// Newton iterations. With gmin stepping on (it is, by the templates) and
// failing too, the halt still names the comparator and the remedies.
TEST(SwitchingLoop, GminSteppingThatFailsNamesTheBlocksThatSwitch) {
  std::string c = example("buck_closed_loop");
  c = replaced(c, "y=pterm k=0.05", "y=pterm k=5");
  c = replaced(c, "x2=carrier y=gate", "x2=carrier y=gate t_margin=1u");
  c = replaced(c, "t_end=20m", "t_end=0.5m");
  c = replaced(c, "trapezoidal=yes", "trapezoidal=yes gmin_init=no gmin_itmax_newton=3");
  run_folder rf;
  const run_result r = run_circuit(rf, c);
  EXPECT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  const std::string& out = r.torvel.output;
  const size_t gmin = out.find("gmin_step_trns_1:\n   N-R iterations did not converge.");
  ASSERT_NE(gmin, std::string::npos) << out;
  const size_t named = out.find(
      "  These control blocks switch back and forth within the step:\n    CMP (cmprtr_1)\n", gmin);
  EXPECT_NE(named, std::string::npos) << out;
  EXPECT_NE(out.find("Remedy: a one-step delay (delay_onestep) or a sampler in the loop", gmin),
            std::string::npos)
      << out;
}

// A sine of amplitude a sampled four times a period (0, a, 0, -a, 0) by
// steps of a quarter period. The squares of a = 1e200 overflow, and the
// RMS and Fourier figures came out as inf (or NaN) with status 0; they
// scale with a as those of its 1 V twin. Closed forms of the samples:
// RMS a / sqrt(2); the trapezoid series of calc_thd has every odd
// harmonic of amplitude a, so its THD over harmonics 2 .. 39 is sqrt(19);
// the Fourier block integrates the triangle wave through the samples,
// whose odd harmonics k have the amplitude 8 a / (pi^2 k^2), the even ones
// none.
struct large_case {
  const char* label;
  const char* a;  // the amplitude as written
};

class LargeAmplitude : public ::testing::TestWithParam<large_case> {};

TEST_P(LargeAmplitude, RmsAndFourierScaleWithTheAmplitude) {
  const large_case& c = GetParam();
  const std::string circuit = std::string(
                                  "title: sampled sine\n"
                                  "begin_circuit\n"
                                  "   gelement type=srcac name=S1 y=u f=1k a=") +
                              c.a +
                              "\n"
                              "   gelement type=calc_rms name=R1 x=u t_start=0 t_end=1m\n"
                              "   gelement type=calc_thd name=H1 x=u t_start=0 t_end=1m\n"
                              "   outvar: var_of_u=var_of_u rms=rms_of_R1 rms3=rms_of_H1 "
                              "thd=thd_of_H1\n"
                              "end_circuit\n"
                              "begin_solve\n"
                              "   solve_type trns\n"
                              "   method: t_end=1m delt_const=250u delt_max=250u back_euler=yes\n"
                              "   begin_output\n"
                              "      filename u.dat\n"
                              "      variables: var_of_u\n"
                              "   end_output\n"
                              "   begin_output\n"
                              "      filename calc.dat\n"
                              "      variables: rms rms3 thd\n"
                              "   end_output\n"
                              "   begin_output\n"
                              "      filename four.dat fourier=yes\n"
                              "      control: out_tstart=0 out_tend=1m n_fourier=5\n"
                              "      variables: var_of_u\n"
                              "   end_output\n"
                              "end_solve\n"
                              "end_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const double a = std::stod(c.a), pi = std::acos(-1.0);
  // The files hold seven digits.
  const double digits = 1e-6;
  const rows calc = read_rows(rf.path() + "/run/calc.dat");
  ASSERT_EQ(calc.size(), 1u);
  ASSERT_EQ(calc[0].size(), 4u) << read_text(rf.path() + "/run/calc.dat");
  EXPECT_NEAR(calc[0][1], a / std::sqrt(2.0), digits * a);
  EXPECT_NEAR(calc[0][2], a / std::sqrt(2.0), digits * a);
  EXPECT_NEAR(calc[0][3], std::sqrt(19.0), digits);
  const rows four = read_rows(rf.path() + "/run/four.dat");
  ASSERT_EQ(four.size(), 18u);
  for (int k = 0; k <= 5; k++) {
    const double amp = k % 2 == 1 ? 8 * a / (pi * pi * k * k) : 0.0;
    ASSERT_EQ(four[3 * k + 1].size(), 2u) << k;
    EXPECT_NEAR(four[3 * k + 1][1], amp, digits * a) << "harmonic " << k;
  }
  // The THD line has ten digits: harmonics 3 and 5 against 1.
  const std::string head = "variable no=0 thd (%)=";
  const size_t at = r.torvel.output.find(head);
  ASSERT_NE(at, std::string::npos) << r.log();
  const double thd = 100 * std::sqrt(1.0 / 81 + 1.0 / 625);
  EXPECT_NEAR(std::stod(r.torvel.output.substr(at + head.size())), thd, 1e-9 * thd);
}

INSTANTIATE_TEST_SUITE_P(Twins, LargeAmplitude,
                         ::testing::Values(large_case{"one_volt", "1"},
                                           large_case{"at_1e200", "1e200"}),
                         [](const ::testing::TestParamInfo<large_case>& i) {
                           return std::string(i.param.label);
                         });

// calc_pf of a 1e200 V sine and a current sine of amplitude a_i, both
// sampled at the steps given: the RMS values are the amplitudes over
// sqrt(2), the mean power and their product 1e200 a_i / 2 (the squares of
// a sine sampled evenly over its period sum to half their count), the power
// factor 1. With a_i = 1e108 the power is 5e307 and is written, also at
// 10 us steps, where two neighbouring products near the peak sum beyond
// the range of the numbers; with 3.5e108 the product at the peak lies
// beyond it, the mean power 1.75e308 does not; with 3.6e108 the power
// itself does (1.8e308, above the largest double, about 1.797e308),
// and the run halts naming the output variable and its block instead of
// writing inf, and leaves the block's file without a line.
TEST(LargePower, BeyondTheRangeHaltsNamingTheVariable) {
  const struct {
    const char* a_i;
    const char* step;
    bool runs;
  } cases[] = {{"1e108", "250u", true},
               {"1e108", "10u", true},
               {"3.5e108", "250u", true},
               {"3.6e108", "10u", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a_i) + " A at " + c.step + " steps");
    const std::string circuit =
        std::string(
            "title: large power\n"
            "begin_circuit\n"
            "   gelement type=srcac name=SV y=vv f=1k a=1e200\n"
            "   gelement type=srcac name=SI y=ii f=1k a=") +
        c.a_i +
        "\n"
        "   gelement type=calc_pf name=P1 v=vv i=ii t_start=0 t_end=1m\n"
        "   outvar: v=var_of_vv i=var_of_ii vrms=v_rms_of_P1 irms=i_rms_of_P1 p=p_of_P1 "
        "s=s_of_P1 pf=pf_of_P1\n"
        "end_circuit\n"
        "begin_solve\n"
        "   solve_type trns\n"
        "   method: t_end=1m delt_const=" +
        c.step + " delt_max=" + c.step +
        " back_euler=yes\n"
        "   begin_output\n"
        "      filename vi.dat\n"
        "      variables: v i\n"
        "   end_output\n"
        "   begin_output\n"
        "      filename pf.dat\n"
        "      variables: vrms irms p s pf\n"
        "   end_output\n"
        "end_solve\n"
        "end_cf\n";
    run_folder rf;
    const run_result r = run_circuit(rf, circuit);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    if (!c.runs) {
      EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
      const std::string tail =
          "postproc_1: p (p_of_P1) of pf.dat is infinite:\n"
          "   the figure lies beyond the range of the numbers. Halting...\n";
      const std::string& out = r.torvel.output;
      ASSERT_GE(out.size(), tail.size()) << out;
      EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
      EXPECT_TRUE(rf.exists("run/pf.dat"));
      EXPECT_EQ(rf.read("run/pf.dat"), "");
      EXPECT_EQ(read_rows(rf.path() + "/run/vi.dat").size(), 101u);
      continue;
    }
    ASSERT_EQ(r.torvel.exit_status, 0) << r.log();
    const double a_v = 1e200, a_i = std::stod(c.a_i), digits = 1e-6;
    const rows pf = read_rows(rf.path() + "/run/pf.dat");
    ASSERT_EQ(pf.size(), 1u);
    ASSERT_EQ(pf[0].size(), 6u);
    EXPECT_NEAR(pf[0][1], a_v / std::sqrt(2.0), digits * a_v);
    EXPECT_NEAR(pf[0][2], a_i / std::sqrt(2.0), digits * a_i);
    EXPECT_NEAR(pf[0][3] / 1e307, a_v * (a_i / 2) / 1e307, digits * 5);
    EXPECT_NEAR(pf[0][4] / 1e307, a_v * (a_i / 2) / 1e307, digits * 5);
    EXPECT_NEAR(pf[0][5], 1.0, digits);
  }
}

// calc_pf of a voltage and a current sine of amplitude a, the current
// lagging by half a degree: pf = cos(0.5 deg) = 0.9999619 at any scale. At
// 1e-160 the mean power and the product of the RMS values (some 1e-320)
// lie below the normal numbers, which keep about three digits of them; the
// ratio is formed at the samples' scale all the same.
TEST(PowerFactor, SameAtANormalAndASubnormalScale) {
  for (const char* a : {"1", "1e-160"}) {
    SCOPED_TRACE(std::string("amplitude ") + a);
    const std::string circuit = std::string(
                                    "title: power factor\n"
                                    "begin_circuit\n"
                                    "   gelement type=srcac name=SV y=vv f=1k a=") +
                                a + "\n   gelement type=srcac name=SI y=ii f=1k phi=-0.5 a=" + a +
                                "\n"
                                "   gelement type=calc_pf name=P1 v=vv i=ii t_start=0 t_end=1m\n"
                                "   outvar: v=var_of_vv i=var_of_ii pf=pf_of_P1\n"
                                "end_circuit\n"
                                "begin_solve\n"
                                "   solve_type trns\n"
                                "   method: t_end=1m delt_const=2u delt_max=2u back_euler=yes\n"
                                "   begin_output\n"
                                "      filename vi.dat\n"
                                "      variables: v i\n"
                                "   end_output\n"
                                "   begin_output\n"
                                "      filename pf.dat\n"
                                "      variables: pf\n"
                                "   end_output\n"
                                "end_solve\n"
                                "end_cf\n";
    run_folder rf;
    const run_result r = run_circuit(rf, circuit);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows pf = read_rows(rf.path() + "/run/pf.dat");
    ASSERT_EQ(pf.size(), 1u);
    ASSERT_EQ(pf[0].size(), 2u);
    // The samples are read back with the seven digits written.
    EXPECT_NEAR(pf[0][1], std::cos(0.5 * 3.14159265358979323846 / 180.0), 2e-7);
  }
}

// The mean of a sine of 1.7e308 sampled every 10 us: two neighbouring
// samples near the peak sum beyond the range of the numbers, yet the mean
// over the period is 0 and is written as such (within the seven digits of
// the samples).
TEST(LargePower, MeanOfSamplesNearTheTopOfTheRange) {
  const std::string circuit =
      "title: large mean\n"
      "begin_circuit\n"
      "   gelement type=srcac name=SV y=vv f=1k a=1.7e308\n"
      "   gelement type=calc_avg name=A1 x=vv t_start=0 t_end=1m\n"
      "   outvar: v=var_of_vv avg=avg_of_A1\n"
      "end_circuit\n"
      "begin_solve\n"
      "   solve_type trns\n"
      "   method: t_end=1m delt_const=10u delt_max=10u back_euler=yes\n"
      "   begin_output\n"
      "      filename v.dat\n"
      "      variables: v\n"
      "   end_output\n"
      "   begin_output\n"
      "      filename avg.dat\n"
      "      variables: avg\n"
      "   end_output\n"
      "end_solve\n"
      "end_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows avg = read_rows(rf.path() + "/run/avg.dat");
  ASSERT_EQ(avg.size(), 1u);
  ASSERT_EQ(avg[0].size(), 2u);
  EXPECT_NEAR(avg[0][1] / 1.7e308, 0.0, 1e-6);
}

}  // namespace

}  // namespace transient_results_test_file
