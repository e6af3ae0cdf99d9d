// The end of a transient run: every loop's last point is t_end itself,
// taken with the formula of the step that lands there. Judged against
// closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "examples_util.h"

namespace run_ends_test_file {

namespace {

using namespace examples_test;

const double kPi = 3.14159265358979323846;

// An RC (1 kOhm, 1 uF) under a 1 V, 60 Hz sine from t_start, its capacitor
// empty there, and an integrator of the constant 1, which reads the time
// since t_start: a.dat holds tau and vout.
std::string rc_sine(const std::string& method) {
  return "title: rc sine\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=60\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   gelement type=const name=GC y=one c=1\n"
         "   gelement type=intgrtr name=GI x=one y=tau k=1\n"
         "   outvar: tau=var_of_tau vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: " +
         method +
         "\n"
         "   begin_output\n"
         "      filename a.dat\n"
         "      variables: tau vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The capacitor voltage of rc_sine at t, empty at t0: the steady sine
// response less its value at t0, decaying with tau = 1 ms.
double rc_sine_closed_form(double t0, double t) {
  const double w = 2 * kPi * 60, tau = 1e-3, k = 1 + w * tau * w * tau;
  auto steady = [&](double x) { return (std::sin(w * x) - w * tau * std::cos(w * x)) / k; };
  return steady(t) - steady(t0) * std::exp(-(t - t0) / tau);
}

// A buck (24 V, a 100 kHz clock with 10 ns edges, 100 uH, 100 uF, 5 Ohm)
// under TR-BDF2 (trbdf2_tolr = 1e-3) over 2 ms from T, with a line every
// 10 us and an integrator of 1 that reads the time since T.
std::string buck_trbdf2(double T) {
  return "title: buck trbdf2\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
         "   eelement type=clock name=VG p=gate n=0 t_a=5u t_b=5u level_a=1 level_b=0 "
         "t_rise=10n t_fall=10n\n"
         "   eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m r_off=1M g_high=1\n"
         "   eelement type=diode name=D1 p=0 n=sw is=1e-14 n_em=1 vt=25.85m\n"
         "   eelement type=l name=L1 p=sw n=out l=100u\n"
         "   eelement type=c name=C1 p=out n=0 c=100u\n"
         "   eelement type=r name=RL p=out n=0 r=5\n"
         "   gelement type=const name=GC y=one c=1\n"
         "   gelement type=intgrtr name=GI x=one y=tau k=1\n"
         "   outvar: vout=nodev_of_out il=i_of_L1 tau=var_of_tau\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(T, 2e-3) +
         " delt_const=50n delt_max=1u trbdf2=yes trbdf2_tolr=1e-3 itmax_trns=10000000\n"
         "   begin_output\n"
         "      filename buck.dat\n"
         "      control: fixed_interval=10u\n"
         "      variables: tau vout il\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// gear2_fixed at 7 us steps over 50 ms, which is no whole number of them:
// the last step, 6 us, landed on t_end, once took the equal-step formula,
// which integrated it as 7 us: the integrator read 0.05000033 and vout was
// 1.09e-4 off the closed form, against at most 4.7e-6 on the other lines.
// With the coefficients of its own length the integrator reads 0.05 and
// vout is within the other lines' error, from 0 and from 1e4 s. Over 49 ms,
// a whole number of steps, every step keeps the equal-step formula.
TEST(RunEnds, GearFixedTakesItsLastStepAtItsOwnLength) {
  for (double t0 : {0.0, 1e4}) {
    for (double span : {0.05, 0.049}) {
      SCOPED_TRACE(testing::Message() << "from " << t0 << " over " << span);
      const rows lines =
          run_rows(rc_sine(span_words(t0, span) + " delt_const=7u gear2_fixed=yes"), "a.dat");
      ASSERT_EQ(lines.size(), static_cast<size_t>(std::ceil(span / 7e-6 - 1e-6)) + 1);
      double worst = 0;
      for (size_t k = 100; k + 1 < lines.size(); k++)
        worst = std::max(worst, std::fabs(lines[k][2] - rc_sine_closed_form(t0, t0 + k * 7e-6)));
      EXPECT_LT(worst, 5e-6);
      EXPECT_NEAR(lines.back()[1], span, 1e-9);
      EXPECT_NEAR(lines.back()[2], rc_sine_closed_form(t0, t0 + span), worst);
    }
  }
}

// The sum of 7 us steps misses t_end by some spacings of the doubles from
// a late start (t_end is T + the span rounded once; the loop time is the
// sum of its steps rounded once): the last step is stretched or cut to
// land on t_end, with no sliver step after it and no line lost. Over 49
// ms (7,000 steps) and 50 ms (the last one 6 us) each late run writes the
// lines of the run from 0, its last at t_end (the integrator reads the
// span), and vout follows the closed form as from 0.
TEST(RunEnds, TheLastLineIsTEndFromAnyStart) {
  for (const char* method : {"trapezoidal=yes", "back_euler=yes"}) {
    for (double span : {0.049, 0.05}) {
      SCOPED_TRACE(testing::Message() << method << " over " << span);
      const std::string card = std::string(" delt_const=7u ") + method;
      const rows from0 = run_rows(rc_sine(span_words(0, span) + card), "a.dat");
      ASSERT_EQ(from0.size(), static_cast<size_t>(std::ceil(span / 7e-6 - 1e-6)) + 1);
      double worst0 = 0;
      for (const std::vector<double>& line : from0)
        worst0 = std::max(worst0, std::fabs(line[2] - rc_sine_closed_form(0, line[1])));
      for (double T : late_starts({1e4, 86400, 5e6})) {
        SCOPED_TRACE(T);
        const rows late = run_rows(rc_sine(span_words(T, span) + card), "a.dat");
        ASSERT_EQ(late.size(), from0.size());
        EXPECT_NEAR(late.back()[1], span, 1e-9);
        for (size_t k = 0; k < late.size(); k++)
          ASSERT_NEAR(late[k][2], from0[k][2], worst0 + 1e-6) << "line " << k;
        EXPECT_NEAR(late.back()[2], rc_sine_closed_form(T, T + span), worst0 + 1e-6);
      }
    }
  }
}

// The source of rc_sine at its last line is the sine at t_end itself: 50
// ms is three periods, and 7 us steps are no whole number of them. A last
// point 1e-13 s past t_end (the step once aimed there) read the source
// 2 pi 60 1e-13 = 3.8e-11 V off sin(w t_end), itself within 1e-14 of 0;
// the point on t_end reads it to the rounding of the time. From late starts
// the doubles at t_end were already coarser than that aim.
TEST(RunEnds, TheLastPointReadsTheSourceAtTEnd) {
  const std::string card = " delt_const=7u trapezoidal=yes";
  for (double T : {0.0, 1e4}) {
    SCOPED_TRACE(T);
    std::string text = rc_sine(span_words(T, 0.05) + card);
    text.replace(text.find("variables: tau vout"), 19, "variables: tau vout vin");
    text.replace(text.find("outvar: "), 8, "outvar: vin=nodev_of_in ");
    const rows lines = run_rows(text, "a.dat");
    ASSERT_EQ(lines.size(), 7144u);
    const double t_end = T + 0.05, w = 2 * kPi * 60;
    // The sine's own rounding at t_end: its slope times the time's spacing.
    const double tol = 1e-12 + w * 4 * (std::nextafter(t_end, 1e300) - t_end);
    EXPECT_NEAR(lines.back()[3], std::sin(w * t_end), tol);
    EXPECT_NEAR(lines.back()[2], rc_sine_closed_form(T, t_end), 5e-6);
  }
}

// From 4e6 s a TR-BDF2 step ended a few spacings of the doubles short of a
// clock edge that a line falls due on, and the next point came a least
// step past it. The schedule went on from that line, and the one due at
// t_end lay past the last point: 200 lines of 201, the last at 1.99 ms,
// 0.019 V and 0.041 A from the run from 0's last. A chosen step that ends
// less than a least step short of a break the clock still reports from
// there now ends on it. Each late run writes the run from 0's 201 lines,
// the last at t_end (tau reads 2 ms to its seven printed digits), every
// vout and il within the error control's 1e-3 of the run from 0
// (measured: at most 2.7e-4 V and 3.2e-4 A from 4e6 s, 3.3e-4 and 3.9e-4
// from 3e6 s).
// From 2.2e6 s the step ended 4 spacings short of the clock's period start
// and 5 short of the line due there: the clock counts that end as on its
// corner and reports the edge's end, so the line came a least step late and
// again the last was lost. A step is also stretched where a fixed-interval
// line is due on the break and not yet reached.
TEST(RunEnds, AFixedIntervalLineIsWrittenAtTEndAfterEdgesFromLateStarts) {
  const rows from0 = run_rows(buck_trbdf2(0), "buck.dat");
  ASSERT_EQ(from0.size(), 201u);
  EXPECT_NEAR(from0.back()[1], 2e-3, 1e-12);
  for (double T : late_starts({2.2e6, 3e6, 4e6})) {
    SCOPED_TRACE(T);
    const rows late = run_rows(buck_trbdf2(T), "buck.dat");
    ASSERT_EQ(late.size(), from0.size());
    EXPECT_NEAR(late.back()[1], 2e-3, 2e-9);
    for (size_t k = 0; k < late.size(); k++) {
      ASSERT_EQ(late[k].size(), 4u);
      EXPECT_NEAR(late[k][1], from0[k][1], 2e-9) << "line " << k;
      EXPECT_NEAR(late[k][2], from0[k][2], 1e-3) << "line " << k;
      EXPECT_NEAR(late[k][3], from0[k][3], 1e-3) << "line " << k;
    }
  }
}

}  // namespace

}  // namespace run_ends_test_file
