// Edges shorter than a least step, far from t = 0: both corners of such an
// edge are one break, on which a step ends and after which a least step
// takes the jump, so a run started a whole number of periods later gives
// the lines of its run from t = 0 and a jump is never spread over a whole
// step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "examples_util.h"
#include "numbers.h"

namespace late_edges_test_file {

namespace {

using namespace examples_test;

// The sources, each with edges of ns nanoseconds (a clock of 8 us period, rising at
// 0.37 us; a triangle of 4 us whose fall is the edge; a single pulse 0.37
// us to 4.37 us after the start T), driving node a.
struct source_kind {
  const char* name;
  double span;  // the run's length, s
  std::string (*lines)(double T, const std::string& ns);
};

std::string electrical_clock(double, const std::string& ns) {
  return "   eelement type=clock name=CK p=a n=0 t_a=4u t_b=4u t0=0.37u t_rise=" + ns +
         "n t_fall=" + ns + "n\n";
}

std::string control_clock(double, const std::string& ns) {
  return "   gelement type=clock name=CG y=g t1=4u t2=4u t0=0.37u dt1=" + ns + "n dt2=" + ns +
         "n\n"
         "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=g\n";
}

std::string control_triangle(double, const std::string& ns) {
  const double rise = 4e-6 - std::strtod(ns.c_str(), nullptr) * 1e-9;
  return "   gelement type=triangle_1 name=TG y=g t_rise=" + time_word(rise) + " t_fall=" + ns +
         "n t0=0.37u\n"
         "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=g\n";
}

std::string single_pulse(double T, const std::string& ns) {
  return "   eelement type=vpulse name=VP p=a n=0 y1=0 y2=1 t1=" + time_word(T + 0.37e-6) +
         " t3=" + time_word(T + 4.37e-6) + " t_rise=" + ns + "n t_fall=" + ns + "n\n";
}

// The source into 10 kOhm and 1 nF (tau = 10 us) at trapezoidal 1 us steps
// from T; tau, the integral of 1, is the time from T to the doubles of the
// loop's sum of steps.
std::string edge_rc(const source_kind& k, double T, const std::string& ns) {
  return "title: edge rc\n"
         "begin_circuit\n"
         "   refnode 0\n" +
         k.lines(T, ns) +
         "   eelement type=r name=R1 p=a n=out r=10k\n"
         "   eelement type=c name=C1 p=out n=0 c=1n\n"
         "   gelement type=const name=GC y=one c=1\n"
         "   gelement type=intgrtr name=GI x=one y=tau k=1\n"
         "   outvar: vout=nodev_of_out tau=var_of_tau\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(T, k.span) +
         " delt_const=1u trapezoidal=yes\n"
         "   begin_output\n"
         "      filename a.dat\n"
         "      variables: tau vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

}  // namespace

// From 1.23e6 s (least step 3.7 ns) and 2^19 s (1.9 ns) the edges of 2 ns,
// 1 ns and 0.5 ns (the last within the rounding there, 0.93 ns) lie within a
// least step: the run writes the lines of its run from 0, each vout within
// 3e-3 of it (measured: at most 2.5e-3 on the rows after a triangle's fall,
// whose 1 ns is taken over 1.9 ns, 1.6e-4 for the clocks and the pulse) and
// the last within 1e-3 (measured 5.5e-4). Before, the step over each edge
// was a whole 1 us: 322 of 402 lines for the clocks, 12 of 14 for the
// pulse, the last vout 9.9e-3 (the pulse) to 0.11 (the triangle) off.
TEST(LateEdges, AnEdgeWithinALeastStepIsTakenAsFromZero) {
  const source_kind kinds[] = {
      {"electrical clock", 320e-6, electrical_clock},
      {"control clock", 320e-6, control_clock},
      {"control triangle", 320e-6, control_triangle},
      {"single pulse", 10e-6, single_pulse},
  };
  struct late_case {
    double T;
    const char* edge_ns;
  };
  const late_case cases[] = {{1.23e6, "2"}, {std::ldexp(1.0, 19), "1"}, {1.23e6, "0.5"}};
  for (const source_kind& k : kinds) {
    for (const late_case& c : cases) {
      SCOPED_TRACE(testing::Message() << k.name << ", " << c.edge_ns << " ns from " << c.T);
      const rows zero = run_rows(edge_rc(k, 0, c.edge_ns), "a.dat");
      const rows late = run_rows(edge_rc(k, c.T, c.edge_ns), "a.dat");
      ASSERT_FALSE(zero.empty());
      ASSERT_EQ(late.size(), zero.size());
      for (size_t i = 0; i < late.size(); i++) {
        ASSERT_EQ(late[i].size(), 3u);
        EXPECT_NEAR(late[i][1], zero[i][1], 1e-8) << "line " << i;
        EXPECT_NEAR(late[i][2], zero[i][2], 3e-3) << "line " << i;
      }
      EXPECT_NEAR(late.back()[2], zero.back()[2], 1e-3);
    }
  }
}

// A 1 ns rise at 4e6 s, where the times lie 0.47 ns apart and a least step
// is 7.5 ns, into 1 kOhm and 1 uF (tau = 1 ms) with a diode, at
// back_euler_auto steps from 1 ns up to 500 s: the step after the edge
// starts small and grows, so the charge is traced as when the edge lies at
// 1 s (17 lines with vout between 0.01 and 0.99; 16 from 4e6 s). Before,
// the step after the edge was the 365 s that led to it: no line.
TEST(LateEdges, TheStepAfterAnEdgeWithinTheRoundingStartsSmall) {
  const auto circuit = [](const std::string& t1, const std::string& t_end) {
    return "title: rc diode auto\n"
           "begin_circuit\n"
           "   refnode 0\n"
           "   eelement type=vpulse name=V1 p=in n=0 y1=0 y2=1 t1=" +
           t1 +
           " t3=1e9 t_rise=1n t_fall=1u\n"
           "   eelement type=r name=R1 p=in n=out r=1k\n"
           "   eelement type=c name=C1 p=out n=0 c=1u\n"
           "   eelement type=diode name=D1 p=0 n=out is=1e-14 n_em=1 vt=25.85m\n"
           "   outvar: vout=nodev_of_out\n"
           "end_circuit\n"
           "begin_solve\n"
           "   solve_type trns\n"
           "   initial_sol initialize\n"
           "   method: t_end=" +
           t_end +
           " delt_const=1n delt_max=500 back_euler_auto=yes\n"
           "   begin_output\n"
           "      filename o.dat\n"
           "      variables: vout\n"
           "   end_output\n"
           "end_solve\n"
           "end_cf\n";
  };
  // The lines of the charge, and whether vout rises through them.
  const auto charge = [](const rows& out, bool& rising) {
    int n = 0;
    double last = 0;
    rising = true;
    for (const std::vector<double>& row : out) {
      if (row.size() != 2 || row[1] <= 0.01 || row[1] >= 0.99) continue;
      rising = rising && row[1] > last;
      last = row[1];
      n++;
    }
    return n;
  };
  bool early_rising = false, late_rising = false;
  const int early = charge(run_rows(circuit("1", "1e6"), "o.dat"), early_rising);
  const int late = charge(run_rows(circuit("4e6", "5e6"), "o.dat"), late_rising);
  EXPECT_GE(early, 10);
  EXPECT_GE(late, early - 2);
  EXPECT_TRUE(early_rising);
  EXPECT_TRUE(late_rising);
}

// An x pulse of 1 (1 ns edges, T + 5 us to T + 6 us) into an integrator
// of 1, at delt_const_x = 1 us over 10 us from T, under the method given.
std::string x_pulse_integral(double T, const std::string& method) {
  return "title: x pulse\n"
         "begin_circuit\n"
         "   xelement type=pulse name=XP y=p t1=" +
         time_word(T + 5e-6) + " t2=" + time_word(T + 6e-6) +
         " y0=0 y1=1 y2=0 tr=1n tf=1n\n"
         "   xelement type=intgrtr name=I1 x=p y=w\n"
         "   outvar: w=y_of_I1 p=y_of_XP\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(T, 10e-6) + " delt_const_x=1u " + method +
         "\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: w p\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The integral of the pulse at t - T from 0: 0 before the rise, then
// half of each ramp, the pulse's width w after the fall. A method takes a
// step over an edge within the edge's area (1e-9; forward Euler's
// 5e-10 is the most).
double x_pulse_area(double t, double w) {
  const double e = 1e-9, a = 5e-6, b = a + w;
  auto ramp = [e](double s) { return s <= 0 ? 0 : s >= e ? s - e / 2 : s * s / (2 * e); };
  return ramp(t - a) - ramp(t - b);
}

// From 1e6 s and 3e6 s the x loop's delt_min_x is raised to the least
// step (1.9 ns and 7.5 ns), longer than the 1 ns edge. It once skipped the
// break at the edge's end as closer than that raised step, as from 3e6 s
// the pulse skipped it as the same time as the edge's start, and took
// each edge over a whole 1 us step: 11 of the 13 lines from 0, w 8.3e-7
// on the line after the rise where it is 1 us after the rise started
// (1.0e-6), and, under RKF45, 2.4e-8 short of the pulse's width at the
// end. Now each edge is taken over a least step, as the electrical loop
// takes it: the fixed-step methods write the lines of the run from 0,
// each w within a least step of its value from 0 (the line after an
// edge lies a least step past its start), and end on the pulse's width
// as the doubles of its two times give it (1.0000076e-6 from 1e6 s,
// 1.0002404e-6 from 3e6 s) to the printed digits; RKF45, whose steps are
// its own, ends within a spacing of the doubles there of that width
// (measured 0.38 and 0.64 of one).
TEST(LateEdges, XPulseEdgesWithinALeastStepAreMet) {
  struct x_case {
    const char* method;
    double T;
  };
  const x_case cases[] = {{"RK4=yes", 1e6},
                          {"RK4=yes", 3e6},
                          {"Heun=yes", 3e6},
                          {"forward_euler=yes", 1e6},
                          {"modified_euler=yes", 3e6},
                          {"RKF45=yes rkf45_tolr=1e-8", 1e6},
                          {"RKF45=yes rkf45_tolr=1e-8", 3e6}};
  for (const x_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.method << " from " << c.T);
    const rows zero = run_rows(x_pulse_integral(0, c.method), "o.dat");
    const rows late = run_rows(x_pulse_integral(c.T, c.method), "o.dat");
    ASSERT_FALSE(zero.empty());
    ASSERT_FALSE(late.empty());
    const bool fixed = std::string(c.method).find("RKF45") == std::string::npos;
    for (const std::vector<double>& row : zero) {
      ASSERT_EQ(row.size(), 3u);
      EXPECT_NEAR(row[1], x_pulse_area(row[0], 1e-6), 1e-9) << "t = " << row[0];
    }
    const double width = std::strtod(time_word(c.T + 6e-6).c_str(), nullptr) -
                         std::strtod(time_word(c.T + 5e-6).c_str(), nullptr);
    if (!fixed) {
      EXPECT_NEAR(late.back()[1], width, time_spacing(c.T));
      continue;
    }
    EXPECT_NEAR(late.back()[1], width, 1e-12);
    EXPECT_EQ(late.size(), zero.size());
    for (size_t i = 0; i < late.size() && late.size() == zero.size(); i++) {
      ASSERT_EQ(late[i].size(), 3u);
      EXPECT_EQ(late[i][2], zero[i][2]) << "line " << i;
      EXPECT_NEAR(late[i][1], zero[i][1], least_step_from(c.T)) << "line " << i;
    }
  }
}

}  // namespace late_edges_test_file
