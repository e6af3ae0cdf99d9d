// Control blocks as a power-electronics user writes them, end to end:
// outputs of every kind of block in one transient, the open-loop PWM buck
// against the closed form of its output (duty and drops), and the
// closed-loop buck settling at its reference through a load step, at a
// fixed 100 ns trapezoidal step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace control_loop_test_file {

namespace {

using namespace examples_test;

// Every kind of control-block output: blocks whose entries also have an AC
// part (const, multscl, sum_2, intgrtr) and blocks without one (lmtr,
// triangle_1, cmprtr_1); inputs and outputs by instance, a circuit
// variable, and a block parameter.
const char* const kinds_circuit = R"(title: every kind of control output
begin_circuit
   refnode 0
   eelement type=vsrcdc name=V1 p=a n=0 v=1
   eelement type=r name=R1 p=a n=0 r=1k
   gelement type=const name=K1 y=a2 k=1 c=2
   gelement type=const name=K2 y=half k=1 c=0.5
   gelement type=multscl name=M1 x=a2 y=b k=3
   gelement type=sum_2 name=S1 x0=a2 x1=b y=s k0=1 k1=-0.5
   gelement type=intgrtr name=I1 x=a2 y=w k=1000
   gelement type=lmtr name=L1 x=w y=wl y_min=0 y_max=1.5
   gelement type=triangle_1 name=T1 y=tri t_rise=0.5m t_fall=0.5m
   gelement type=cmprtr_1 name=C1 x1=tri x2=half y=cmp
   outvar: ya=y_of_K1 xm=x_of_M1 ym=y_of_M1 ys=y_of_S1 x1s=x1_of_S1 yi=y_of_I1 xi=x_of_I1
   outvar: yl=y_of_L1 yt=y_of_T1 yc=y_of_C1 x2c=x2_of_C1 va=var_of_a2 km=k_of_M1
end_circuit
begin_solve
   solve_type trns
   method: t_end=1.2m delt_const=1u trapezoidal=yes
   begin_output
      filename kinds.dat
      variables: ya xm ym ys x1s yi xi yl yt yc x2c va km
   end_output
end_solve
end_cf
)";

TEST(ControlOutputs, EveryKindOfBlockOutputInOneTransient) {
  run_folder rf;
  const run_result r = run_circuit(rf, kinds_circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/kinds.dat");
  ASSERT_FALSE(out.empty());
  const std::vector<double>& last = out.back();
  ASSERT_EQ(last.size(), 14u) << r.log();
  const double t = last[0];
  EXPECT_NEAR(t, 1.2e-3, 1e-9);
  // The integrator starts from the zero state, in which its input is 0 at
  // t = 0; the first step is backward Euler, which takes the input at the
  // step's end only, so w = 2000 t.
  struct expected {
    const char* name;
    size_t column;
    double value;
  };
  const expected cases[] = {{"y_of_K1 (const c k)", 1, 2.0},
                            {"x_of_M1", 2, 2.0},
                            {"y_of_M1 (multscl 3 x)", 3, 6.0},
                            {"y_of_S1 (2 - 0.5 * 6)", 4, -1.0},
                            {"x1_of_S1", 5, 6.0},
                            {"y_of_I1 (1000 * integral)", 6, 2000 * t},
                            {"x_of_I1", 7, 2.0},
                            {"y_of_L1 (clamped at 1.5)", 8, 1.5},
                            {"y_of_T1 (rising again)", 9, 0.4},
                            {"y_of_C1 (0.4 > 0.5 is false)", 10, 0.0},
                            {"x2_of_C1", 11, 0.5},
                            {"var_of_a2", 12, 2.0},
                            {"k_of_M1 (parameter)", 13, 3.0}};
  for (const expected& c : cases) EXPECT_NEAR(last[c.column], c.value, 1e-6) << c.name;
  // The comparator is high exactly while the triangle is above 0.5.
  for (const std::vector<double>& row : out) {
    if (std::fabs(row[9] - 0.5) < 1e-3) continue;  // at a crossing
    EXPECT_EQ(row[10], row[9] > 0.5 ? 1.0 : 0.0) << "t=" << row[0];
  }
}

// The buck's average output from its closed form. Over a switching period
// the inductor's average voltage is zero, so the output is the switch
// node's average: d (vin - i r_on) while the switch conducts, minus the
// diode's average forward drop while it freewheels. The diode current falls
// linearly by the ripple di from i + di/2 to i - di/2, and its drop is
// n vt ln(i/is), whose average over the ramp is that of ln.
struct buck_stage {
  double vin = 24, r_on = 10e-3, is = 1e-14, nvt = 25.85e-3, l = 100e-6, f = 20e3;

  double diode_drop(double i, double di) const {
    const double a = i - 0.5 * di, b = i + 0.5 * di;
    const auto prim = [](double x) { return x * std::log(x) - x; };
    return nvt * ((prim(b) - prim(a)) / (b - a) - std::log(is));
  }
  double ripple(double vout, double i, double d) const {
    return (vin - i * r_on - vout) * d / (f * l);
  }
  // Output at duty d into the load resistance r.
  double output(double d, double r) const {
    double vout = d * vin;
    for (int k = 0; k < 50; ++k) {
      const double i = vout / r;
      vout = d * (vin - i * r_on) - (1 - d) * diode_drop(i, ripple(vout, i, d));
    }
    return vout;
  }
  // Duty that gives vout with the load current i.
  double duty(double vout, double i) const {
    double d = vout / vin;
    for (int k = 0; k < 50; ++k) {
      const double vd = diode_drop(i, ripple(vout, i, d));
      d = (vout + vd) / (vin - i * r_on + vd);
    }
    return d;
  }
};

// Time-weighted average of column c over the rows with t in [t0, t1]
// (trapezoids between the written points).
double average(const rows& r, size_t c, double t0, double t1) {
  double area = 0, span = 0;
  for (size_t k = 1; k < r.size(); ++k) {
    const double a = std::max(r[k - 1][0], t0), b = std::min(r[k][0], t1);
    if (b <= a) continue;
    area += 0.5 * (r[k - 1][c] + r[k][c]) * (b - a);
    span += b - a;
  }
  return span > 0 ? area / span : NAN;
}

TEST(ControlLoops, OpenLoopPwmBuckAgainstItsClosedForm) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("buck_open_loop_pwm"));
  ASSERT_TRUE(r.ok()) << r.log();
  EXPECT_EQ(r.torvel.output.find("error"), std::string::npos) << r.log();
  // pwm_last.dat: every step of the last two 50 us periods; columns t,
  // vout, il, gate, carrier, duty.
  const rows last = read_rows(rf.path() + "/run/pwm_last.dat");
  ASSERT_GT(last.size(), 500u);
  const double t1 = 10e-3, t0 = t1 - 100e-6;
  const buck_stage stage;
  EXPECT_NEAR(average(last, 1, t0, t1), stage.output(0.5, 5.0), 2e-3);
  EXPECT_NEAR(average(last, 3, t0, t1), 0.5, 1e-3);  // the gate's duty
  EXPECT_NEAR(average(last, 5, t0, t1), 0.5, 1e-12);
  // The edges land on time points: the gate is high exactly while the
  // carrier is below the command.
  for (const std::vector<double>& row : last) {
    if (std::fabs(row[4] - 0.5) < 1e-4) continue;
    EXPECT_EQ(row[3], row[4] < 0.5 ? 1.0 : 0.0) << "t=" << row[0];
  }
}

TEST(ControlLoops, ClosedLoopBuckSettlesAtTheReferenceThroughALoadStep) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("buck_closed_loop"));
  ASSERT_TRUE(r.ok()) << r.log();
  EXPECT_EQ(r.torvel.output.find("error"), std::string::npos) << r.log();
  // cl.dat: 1 us lines, columns t, vout, il, duty, err, iterm.
  const rows all = read_rows(rf.path() + "/run/cl.dat");
  ASSERT_GT(all.size(), 15000u);
  const buck_stage stage;
  // Before the load step (5 Ohm, 2.4 A) and after it (2.5 Ohm, 4.8 A): the
  // integrator holds the average output at 12 V, and the duty is the one
  // the drops at that current ask for.
  struct window {
    double t0, t1, i_load;
  };
  for (const window& w :
       {window{9e-3, 10e-3, 12.0 / 5}, window{19e-3, 20e-3, 12.0 / 5 + 12.0 / 5.01}}) {
    EXPECT_NEAR(average(all, 1, w.t0, w.t1), 12.0, 2e-3) << "t=" << w.t1;
    EXPECT_NEAR(average(all, 2, w.t0, w.t1), w.i_load, 2e-3) << "t=" << w.t1;
    EXPECT_NEAR(average(all, 3, w.t0, w.t1), stage.duty(12.0, w.i_load), 2e-3) << "t=" << w.t1;
  }
  // The load step pulls the output down before the loop recovers.
  double lowest = 12.0;
  for (const std::vector<double>& row : all)
    if (row[0] > 10e-3 && row[0] < 11e-3) lowest = std::min(lowest, row[1]);
  EXPECT_LT(lowest, 11.8);
}

// With a comparator margin as long as the step, the step straddles the
// crossing, where the loop decides the gate against itself: the run halts
// naming the block and what removes the loop. (Gmin stepping, on by default
// for a circuit with a junction diode, would take the step as it can; here
// it is off, so that the run halts.)
TEST(ControlLoops, ASameInstantLoopThatCannotConvergeNamesTheBlock) {
  run_folder rf;
  const std::string c =
      replaced(replaced(example("buck_closed_loop"), "y=gate\n", "y=gate t_margin=100n\n"),
               "itmax_trns=1000000", "itmax_trns=1000000 gmin_step=no");
  const run_result r = run_circuit(rf, c);
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  const std::string& out = r.torvel.output;
  EXPECT_NE(out.find("solve_trns: N-R iterations did not converge."), std::string::npos) << out;
  EXPECT_NE(out.find("  These control blocks switch back and forth within the step:\n"
                     "    CMP (cmprtr_1)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Or a comparator t_margin well below delt_const"), std::string::npos) << out;
}

// What the halt of a same-instant loop recommends: first what removes the
// loop (a one-step delay or a sampler on the comparator's input), then a
// shorter comparator margin only where the present one is not already well
// below the step; never a method or step that leaves the loop in place.
struct remedy_case {
  const char* what;
  const char* margin;  // the comparator's t_margin, empty: its default (1 ns)
  const char* remedy;  // the remedy lines, the end of the output
};

const remedy_case remedy_cases[] = {
    {"margin as long as the step", "t_margin=100n",
     "  Remedy: a one-step delay (delay_onestep) or a sampler in the loop, on\n"
     "  the signal that sets their level (a PWM's duty, say).\n"
     "  Or a comparator t_margin well below delt_const (now 1e-07, delt_const 1e-07):\n"
     "  a time point then lands on the crossing.\n"
     "  Halting...\n"},
    {"margin already well below the step", "",
     "  Remedy: a one-step delay (delay_onestep) or a sampler in the loop, on\n"
     "  the signal that sets their level (a PWM's duty, say).\n"
     "  Halting...\n"},
};

TEST(ControlLoops, ASameInstantLoopListsTheRemedyThatRemovesItFirst) {
  for (const remedy_case& c : remedy_cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    std::string circuit = example("buck_closed_loop");
    circuit = replaced(circuit, "y=pterm k=0.05", "y=pterm k=5");
    circuit = replaced(circuit, "y=gate\n", std::string("y=gate ") + c.margin + "\n");
    circuit = replaced(circuit, "itmax_trns=1000000", "itmax_trns=1000000 gmin_step=no");
    circuit = replaced(circuit, "t_end=20m", "t_end=1m");
    const run_result r = run_circuit(rf, circuit);
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    const std::string& out = r.torvel.output;
    const std::string tail = c.remedy;
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_EQ(out.find("trapezoidal_auto"), std::string::npos) << out;
  }
}

}  // namespace

}  // namespace control_loop_test_file
