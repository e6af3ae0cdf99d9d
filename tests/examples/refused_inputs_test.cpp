// Inputs that used to be taken without a word, or that ended on a message
// naming a consequence far from their cause: each is now refused through the
// real programs with exit status 1 and a message that names the keyword,
// parameter or element at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace refused_inputs_test_file {

namespace {

using namespace examples_test;

typedef std::vector<std::pair<std::string, std::string>> edits;  // from, to

std::string edited(std::string text, const edits& e) {
  for (const auto& [from, to] : e) text = replaced(text, from, to);
  return text;
}

// A control-block buck run by the implicit transient.
const char* const kBuck =
    "title: open-loop buck, control-block PWM\n"
    "begin_circuit\n"
    "   refnode 0\n"
    "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
    "   gelement type=triangle_1 name=TRI y=carrier t_rise=25u t_fall=25u g_high=1 g_low=0\n"
    "   gelement type=const name=DREF y=duty k=0.5\n"
    "   gelement type=cmprtr_1 name=CMP x1=duty x2=carrier y=gate\n"
    "   eelement type=switch_g1 name=S1 p=in n=sw gate=gate r_on=10m r_off=1M\n"
    "   eelement type=diode name=D1 p=0 n=sw is=1e-14 n_em=1 vt=25.85m\n"
    "   eelement type=l name=L1 p=sw n=out l=100u\n"
    "   eelement type=c name=C1 p=out n=0 c=100u\n"
    "   eelement type=r name=RL p=out n=0 r=5\n"
    "   outvar: vout=nodev_of_out il=i_of_L1\n"
    "end_circuit\n"
    "begin_solve\n"
    "   solve_type trns\n"
    "   method: t_end=0.2m delt_const=100n trapezoidal=yes itmax_trns=1000000\n"
    "   begin_output\n"
    "      filename open.dat\n"
    "      control: fixed_interval=1u\n"
    "      variables: vout il\n"
    "   end_output\n"
    "end_solve\n"
    "end_cf\n";

// An RC driven by a 1 ms clock, in a shooting (ssw) section.
const char* const kSquareRc =
    "title: ssw square\n"
    "begin_circuit\n"
    "   refnode 0\n"
    "   eelement type=clock name=V1 p=in n=0 t_a=0.5m t_b=0.5m level_a=1 level_b=0"
    " t_rise=10u t_fall=10u\n"
    "   eelement type=r name=R1 p=in n=out r=1k\n"
    "   eelement type=c name=C1 p=out n=0 c=1u\n"
    "   outvar: vout=nodev_of_out\n"
    "end_circuit\n"
    "begin_solve\n"
    "   solve_type ssw\n"
    "   method: ssw_period=1m back_euler=yes\n"
    "   begin_output\n"
    "      filename ssw.dat\n"
    "      variables: vout\n"
    "   end_output\n"
    "end_solve\n"
    "end_cf\n";

// The square-wave RC's clock replaced by a 50 Hz sine.
const std::pair<std::string, std::string> kSine = {
    "type=clock name=V1 p=in n=0 t_a=0.5m t_b=0.5m level_a=1 level_b=0 t_rise=10u t_fall=10u",
    "type=vsrcac name=V1 p=in n=0 v_peak=1 f=50"};

struct refusal {
  const char* what;
  edits changes;
  const char* message;  // a fragment of the console output
};

void PrintTo(const refusal& f, std::ostream* os) {
  *os << f.what;
}

std::string test_name(const char* what) {
  std::string n = what;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

const std::string kMethod = "trapezoidal=yes itmax_trns=1000000";

std::pair<std::string, std::string> method_adds(const std::string& words) {
  return {kMethod, kMethod + " " + words};
}

// The method card and the output blocks of a transient section.
const refusal transient_cases[] = {
    {"itmax_trns negative",
     {{"itmax_trns=1000000", "itmax_trns=-1"}},
     "solve_class: itmax_trns = -1 in the method card is not allowed:\n"
     "  it must not be negative.\n  Halting...\n"},
    {"fctr_stepinc zero",
     {method_adds("fctr_stepinc=0")},
     "solve_class: fctr_stepinc = 0 in the method card is not allowed:\n  it must be at least "
     "1.\n"},
    {"fctr_stepred above one",
     {method_adds("fctr_stepred=2")},
     "solve_class: fctr_stepred = 2 in the method card is not allowed:\n"
     "  it must lie between 0 and 1, both excluded.\n"},
    {"rkf45_fctr_max zero",
     {method_adds("rkf45_fctr_max=0")},
     "solve_class: rkf45_fctr_max = 0 in the method card is not allowed:\n"},
    {"rkf45_tolr negative",
     {method_adds("rkf45_tolr=-1")},
     "solve_class: rkf45_tolr = -1 in the method card is not allowed:\n"
     "  it must be larger than 0.\n"},
    {"trbdf2_tolr negative",
     {method_adds("trbdf2_tolr=-1e-5")},
     "solve_class: trbdf2_tolr = -1e-05 in the method card is not allowed:\n"},
    {"delt_max below delt_const",
     {method_adds("delt_max=10n")},
     "solve_class: delt_max = 1e-08 is less than delt_const = 1e-07\n"
     "   in the method card. Halting...\n"},
    {"misspelt filename option",
     {{"filename open.dat", "filename open.dat apend yes"}},
     "solve_class: filename open.dat: unknown option.\n   The word is: apend\n   Halting...\n"},
    {"append without a value",
     {{"filename open.dat", "filename open.dat append"}},
     "solve_class: filename open.dat: the option has no value.\n   The word is: append\n"},
    {"negative fixed_interval",
     {{"fixed_interval=1u", "fixed_interval=-1u"}},
     "solve_class: fixed_interval = -1e-06 in file open.dat is negative.\n   Halting...\n"},
    {"inverted output window",
     {{"fixed_interval=1u", "fixed_interval=1u out_tstart=0.15m out_tend=0.1m"}},
     "solve_class: out_tend = 0.0001 is less than out_tstart = 0.00015\n"
     "   in the control line of file open.dat. Halting...\n"},
    {"outvar given twice",
     {{"il=i_of_L1", "il=i_of_L1 vout=i_of_L1"}},
     "ov_class: outvar vout is given twice.\n   Halting...\n"},
    {"element keyword without its value",
     {{"y=duty k=0.5", "y=duty k"}},
     "pick_word_1: index_word is too large! Halting..\n"},
    {"element keyword without its value named",
     {{"y=duty k=0.5", "y=duty k"}},
     "  no value follows the statement's last word: k\n"},
    {"unknown node in nodev_of_",
     {{"vout=nodev_of_out", "vout=nodev_of_outt"}},
     "cct_class: ect node name not found.\n   Check outvars of type nodev_of_xxx.\n"
     "   nodev_of_outt: the circuit has no outt (output variable vout)\n   Halting...\n"},
    // duty driven twice and duty2 by none: the matrix is square, and the
    // elimination halts on it as singular.
    {"two drivers and an undriven variable",
     {{"x1=duty", "x1=duty2"},
      {"   gelement type=cmprtr_1",
       "   gelement type=const name=DREF2 y=duty k=0.3\n"
       "   gelement type=cmprtr_1"}},
     "  no block drives control variable duty2 (read by CMP) (or another is driven twice)\n"},
    // Element parameters that make a model's equations meaningless.
    {"diode vt tiny",
     {{"vt=25.85m", "vt=1e-300"}},
     "diode: n_em*vt = 1e-300 (n_em = 1, vt = 1e-300) is not allowed:\n"
     "  the exponential needs n_em*vt of at least 1 uV. Halting...\n"},
    {"diode vt zero", {{"vt=25.85m", "vt=0"}}, "diode: n_em*vt = 0 (n_em = 1, vt = 0)"},
    {"diode is huge",
     {{"is=1e-14", "is=1e300"}},
     "  it must be larger than 0 and less than i_max = 10. Halting...\n"},
    {"switch r_on negative",
     {{"r_on=10m", "r_on=-1"}},
     "switch_g1.ebe: r_on = -1 is negative ?!\n   Halting...\n"},
    {"switch r_on tiny", {{"r_on=10m", "r_on=1e-300"}}, "is too small (below 1n) ?!\n"},
};

// The buck's triangle carrier of 50 us from 3e8 s (at 1 us steps), where the
// times lie 6e-8 s apart (839 of them a period): the block and the keywords
// that set its period are named.
const refusal carrier_case = {
    "carrier period not resolved",
    {{"t_end=0.2m delt_const=100n", "t_start=3e8 t_end=300000000.0002 delt_const=1u"}},
    "solve_trns: t_rise + t_fall = 5e-05 of TRI is not allowed:\n"
    "  its period 5e-05 is not resolved at t = 300000000, where the times lie\n"
    "  5.960464478e-08 apart; a period must span at least 1024 of them. Halting...\n"};

class RefusedTransient : public ::testing::TestWithParam<refusal> {};

TEST_P(RefusedTransient, HaltsNamingTheCause) {
  expect_halt(edited(kBuck, GetParam().changes), {GetParam().message}, halts_in::either, 120);
}

INSTANTIATE_TEST_SUITE_P(Buck, RefusedTransient, ::testing::ValuesIn(transient_cases),
                         [](const ::testing::TestParamInfo<refusal>& i) {
                           return test_name(i.param.what);
                         });

// The carrier refused (above), and from 1e7 s (1.9e-9 s apart, 26,800 a
// period, a whole number of periods later) the buck runs, and its
// output follows its run from 0 to within the phase error of the carrier's
// edges (1.8 spacings, 3.4e-9 s of each 25 us half: 1.4e-4 of the output).
//
// The lines are those of every step, the last on t_end: at 1 us fixed
// intervals the late run's line schedule drifts by other steps at the
// comparator's edges and loses the line at t_end (200 lines for 201, from
// 1e4 s on as well).
TEST(CarrierPeriod, RefusedFromTwiceTheStartThatRuns) {
  expect_halt(edited(kBuck, carrier_case.changes), {carrier_case.message}, halts_in::either, 120);
  const std::string every_step = replaced(kBuck, "      control: fixed_interval=1u\n", "");
  const run_outcome zero = run_text(every_step, "open.dat", 120);
  const run_outcome late = run_text(
      replaced(every_step, "t_end=0.2m", "t_start=1e7 t_end=10000000.0002"), "open.dat", 120);
  ASSERT_TRUE(zero.run.ok()) << zero.run.log();
  ASSERT_TRUE(late.run.ok()) << late.run.log();
  const rows& a = zero.lines;
  const rows& b = late.lines;
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  for (int col : {1, 2})
    EXPECT_NEAR(b.back()[col], a.back()[col], 1.4e-4 * std::fabs(a.back()[col])) << col;
}

// The period, its multiple and the span of a shooting section.
const refusal ssw_cases[] = {
    {"negative period",
     {{"ssw_period=1m", "ssw_period=-20m"}},
     "solve_class: ssw_period = -0.02 in the method card is not allowed:\n"
     "  it must be a positive, finite number. Halting...\n"},
    {"zero period", {{"ssw_period=1m", "ssw_period=0"}}, "solve_class: ssw_period = 0 in the"},
    {"negative frequency",
     {{"ssw_period=1m", "ssw_frequency=-50"}},
     "solve_class: ssw_frequency = -50 in the method card is not allowed:\n"},
    {"zero frequency", {{"ssw_period=1m", "ssw_frequency=0"}}, "solve_class: ssw_frequency = 0 in"},
    {"negative period multiple",
     {{"ssw_period=1m", "ssw_period=1m ssw_period_mult=-2"}},
     "solve_class: ssw_period_mult = -2 in the method card is not allowed:\n"
     "  it must be at least 1. Halting...\n"},
    {"zero period multiple",
     {{"ssw_period=1m", "ssw_period=1m ssw_period_mult=0"}},
     "solve_class: ssw_period_mult = 0 in the method card"},
    {"zero divisions",
     {{"ssw_period=1m", "ssw_period=1m ssw_ndiv=0"}},
     "solve_class: ssw_ndiv = 0 in the method card is not allowed:\n"},
    {"negative Newton limit",
     {{"ssw_period=1m", "ssw_period=1m ssw_itmax_newton=-1"}},
     "solve_class: ssw_itmax_newton = -1 in the method card is not allowed:\n"
     "  it must not be negative.\n"},
    {"negative norm",
     {{"ssw_period=1m", "ssw_period=1m ssw_norm=-1e-8"}},
     "solve_class: ssw_norm = -1e-08 in the method card is not allowed:\n"},
    // A zero factor leaves the start state as it is: two equal periods
    // would pass for a steady state.
    {"zero shooting damping",
     {{"ssw_period=1m", "ssw_period=1m ssw_dmp=yes ssw_dmp_k=0"}},
     "solve_class: ssw_dmp_k = 0 in the method card is not allowed:\n"
     "  it must be a positive, finite number.\n  Halting...\n"},
    {"negative shooting damping",
     {{"ssw_period=1m", "ssw_period=1m ssw_dmp=yes ssw_dmp_k=-0.5"}},
     "solve_class: ssw_dmp_k = -0.5 in the method card is not allowed:\n"},
    // Steps below the time tolerance, or a span past the largest double.
    {"period too short to divide",
     {{"ssw_period=1m", "ssw_period=1e-300"}},
     "solve_class: ssw_period = 1e-300 in the method card is not allowed:\n"
     "  the period / ssw_ndiv = 1e-302 is below\n"
     "  the time resolution time_epsilon = 1e-13.\n  Halting...\n"},
    {"frequency too high to divide",
     {{"ssw_period=1m", "ssw_frequency=1e12 ssw_ndiv=20"}},
     "solve_class: ssw_frequency = 1e+12 in the method card is not allowed:\n"
     "  the period / ssw_ndiv = 5e-14 is below\n"},
    {"period too short for its step",
     {{"ssw_period=1m", "ssw_period=1e-12 delt_const=1e-14"}},
     "solve_class: ssw_period = 1e-12 in the method card is not allowed:\n"},
    {"span not finite",
     {{"ssw_period=1m", "ssw_period=1e305 ssw_period_mult=10000"}},
     "solve_class: ssw_period = 1e+305 in the method card is not allowed:\n"
     "  the span of ssw_period_mult = 10000 periods is not a finite time.\n"},
    // A step period / ssw_ndiv below the least given step (five spacings
    // at 1e8 s are 7.5e-8 s): the period and ssw_ndiv that set it are
    // named, not a delt_const the card does not hold.
    {"step from the divisions not resolved",
     {{"ssw_period=1m", "ssw_period=7u t_start=1e8"}},
     "solve_class: ssw_period = 7e-06, ssw_ndiv = 100 in the method card are not allowed:\n"
     "  the step period / ssw_ndiv = 7e-08 is not resolved at t = 100000000,\n"
     "  where the times lie 1.490116119e-08 apart; a step there must be at least\n"
     "  7.450580597e-08. Halting...\n"},
    {"step from a frequency's divisions not resolved",
     {{"ssw_period=1m", "ssw_frequency=1k ssw_ndiv=200 t_start=5e11"}},
     "solve_class: ssw_frequency = 1000, ssw_ndiv = 200 in the method card are not allowed:\n"},
    // Spans that reach times too coarse for a source's own period: its
    // phase there is noise. The source and the keyword of its period are
    // named, a sine's frequency or a clock's two halves.
    {"sine period not resolved at a long period's end",
     {kSine, {"ssw_period=1m", "ssw_period=1e20"}},
     "solve_ssw: f = 50 of V1 is not allowed:\n"
     "  its period 0.02 is not resolved at t = 1e+20, where the times lie\n"
     "  16384 apart; a period must span at least 1024 of them. Halting...\n"},
    {"sine period at the longest period",
     {kSine, {"ssw_period=1m", "ssw_period=1e300"}},
     "solve_ssw: f = 50 of V1 is not allowed:\n"},
    {"sine period at the lowest frequency",
     {kSine, {"ssw_period=1m", "ssw_frequency=1e-300"}},
     "solve_ssw: f = 50 of V1 is not allowed:\n"},
    {"clock period not resolved",
     {{"ssw_period=1m", "ssw_period=1e20"}},
     "solve_ssw: t_a + t_b = 0.001 of V1 is not allowed:\n"
     "  its period 0.001 is not resolved at t = 1e+20, where the times lie\n"},
    // Steps of 7e5 s: delt_min (2e-4 of the step) is longer than the
    // clock's period, every break is stepped over and the clock's value is
    // sampled at one phase (0 V where the steady state is 0.378 V); the
    // bound's two sides are in the time-steps tests.
    {"clock faster than delt_min",
     {{"ssw_period=1m", "ssw_period=7e7"}},
     "solve_ssw: t_a + t_b = 0.001 of V1 is not allowed:\n"
     "  its period 0.001 is shorter than twice delt_min = 140 (from ssw_ndiv = 100):\n"
     "  the steps cannot follow it; ssw_ndiv must be at least 28000000. Halting...\n"},
    {"clock faster than delt_min late",
     {{"ssw_period=1m", "ssw_period=7e7 t_start=1e4"}},
     "  its period 0.001 is shorter than twice delt_min = 140 (from ssw_ndiv = 100):\n"},
    // More steps in one shooting iteration than a run may take.
    {"too many divisions",
     {{"ssw_period=1m", "ssw_period=1m ssw_ndiv=2000000000"}},
     "solve_class: ssw_ndiv = 2000000000 in the method card is not allowed:\n"
     "  a shooting iteration takes at least 2000000000 steps, more than itmax_trns = 100000;\n"
     "  ssw_ndiv must be at most 100000.\n  Halting...\n"},
    {"too many periods",
     {{"ssw_period=1m", "ssw_period=1m ssw_period_mult=2000000000"}},
     "solve_class: ssw_ndiv = 100, ssw_period_mult = 2000000000 in the method card are not "
     "allowed:\n"
     "  a shooting iteration takes at least 2e+11 steps, more than itmax_trns = 100000;\n"
     "  ssw_ndiv x ssw_period_mult must be at most 100000.\n"},
    {"too many periods of the card's step",
     {{"ssw_period=1m", "ssw_period=1m delt_const=10u ssw_period_mult=2000"}},
     "solve_class: ssw_period_mult = 2000 in the method card is not allowed:\n"
     "  a shooting iteration takes at least 200000 steps, more than itmax_trns = 100000;\n"
     "  ssw_period_mult must be at most 1000.\n"},
    // The step control grows the step to delt_max at the most.
    {"too many divisions under step control",
     {{"back_euler=yes", "back_euler_auto=yes ssw_ndiv=100 itmax_trns=9"}},
     "  a shooting iteration takes at least 10 steps, more than itmax_trns = 9;\n"
     "  ssw_ndiv must be at most 90.\n"},
};

class RefusedSteadyState : public ::testing::TestWithParam<refusal> {};

TEST_P(RefusedSteadyState, HaltsNamingTheKeyword) {
  expect_halt(edited(kSquareRc, GetParam().changes), {GetParam().message}, halts_in::either, 120);
}

INSTANTIATE_TEST_SUITE_P(SquareRc, RefusedSteadyState, ::testing::ValuesIn(ssw_cases),
                         [](const ::testing::TestParamInfo<refusal>& i) {
                           return test_name(i.param.what);
                         });

// The induction machine of the drive example, cut to 1 ms.
const refusal machine_cases[] = {
    {"no poles",
     {{"wm=wm tl=tl\n", "wm=wm tl=tl poles=0\n"}},
     "indmc: poles = 0 is not allowed. Halting...\n"},
    {"tiny inertia",
     {{"wm=wm tl=tl\n", "wm=wm tl=tl j=1e-300\n"}},
     "is not allowed (below 1e-12 kg m^2). Halting...\n"},
};

class RefusedMachine : public ::testing::TestWithParam<refusal> {};

TEST_P(RefusedMachine, HaltsNamingTheParameter) {
  refusal f = GetParam();
  f.changes.push_back({"t_end=1 ", "t_end=1m "});
  expect_halt(edited(example("machine_drive"), f.changes), {f.message}, halts_in::either, 120);
}

INSTANTIATE_TEST_SUITE_P(Drive, RefusedMachine, ::testing::ValuesIn(machine_cases),
                         [](const ::testing::TestParamInfo<refusal>& i) {
                           return test_name(i.param.what);
                         });

}  // namespace

}  // namespace refused_inputs_test_file

namespace refused_inputs_test_file {

namespace {

// The residual norms that the shooting iterations print, in order.
std::vector<double> shooting_norms(const std::string& log) {
  std::vector<double> norms;
  const std::string key = "rhs_ssw_norm=";
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
    norms.push_back(std::strtod(log.c_str() + at + key.size(), nullptr));
  return norms;
}

// ssw_dmp=yes scales the shooting updates up to ssw_dmp_newt_max by
// ssw_dmp_k: on the linear RC the update is exact, so each damped iteration
// multiplies the residual by |1 - ssw_dmp_k| (0.5 for 0.5 and, over-relaxed,
// for 1.5; 0.9 for 0.1), while an undamped iteration removes it at
// once. All end on the same steady state. With ssw_dmp=no the factor is
// never used, whatever its size.
struct damping {
  const char* words;  // added after ssw_period=1m
  double ratio;       // of each damped iteration's residual to the one before
};

void PrintTo(const damping& d, std::ostream* os) {
  *os << d.words;
}

class SteadyStateDamping : public ::testing::TestWithParam<damping> {};

TEST_P(SteadyStateDamping, DampedUpdatesScaleTheResidual) {
  const damping& c = GetParam();
  const run_outcome plain_run = run_text(kSquareRc, "ssw.dat", 120);
  const run_outcome damped_run =
      run_text(replaced(kSquareRc, "ssw_period=1m", std::string("ssw_period=1m ") + c.words),
               "ssw.dat", 120);
  const run_result &plain = plain_run.run, &damped = damped_run.run;
  ASSERT_TRUE(plain.ok()) << plain.log();
  ASSERT_TRUE(damped.ok()) << damped.log();
  const std::vector<double> p = shooting_norms(plain.torvel.output);
  const std::vector<double> d = shooting_norms(damped.torvel.output);
  ASSERT_GE(p.size(), 2u) << plain.log();
  EXPECT_NEAR(d[0], p[0], 1e-12 * p[0]);
  EXPECT_LT(p[1], 1e-6 * p[0]);
  if (c.ratio == 0) {
    ASSERT_GE(d.size(), 2u) << damped.log();
    EXPECT_LT(d[1], 1e-6 * d[0]);
  } else {
    ASSERT_GE(d.size(), 6u) << damped.log();
    for (size_t k = 1; k < 5; k++) EXPECT_NEAR(d[k] / d[k - 1], c.ratio, 1e-3) << k;
    EXPECT_LT(d[5], 1e-6 * d[0]);
  }
  const rows &a = plain_run.lines, &b = damped_run.lines;
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); k++) EXPECT_NEAR(a[k][1], b[k][1], 1e-6) << k;
}

const damping dampings[] = {
    {"ssw_dmp=yes ssw_dmp_k=0.5 ssw_dmp_newt_max=3", 0.5},
    {"ssw_dmp=yes ssw_dmp_k=1.5 ssw_dmp_newt_max=3", 0.5},
    {"ssw_dmp=yes ssw_dmp_k=0.1 ssw_dmp_newt_max=3", 0.9},
    {"ssw_dmp=no ssw_dmp_k=1.5", 0},
    // Factors the damping would refuse, unused with it off.
    {"ssw_dmp=no ssw_dmp_k=0", 0},
    {"ssw_dmp=no ssw_dmp_k=-0.5", 0},
};

INSTANTIATE_TEST_SUITE_P(SquareRc, SteadyStateDamping, ::testing::ValuesIn(dampings),
                         [](const ::testing::TestParamInfo<damping>& i) {
                           return test_name(i.param.words);
                         });

// A yes/no word of the method card is true only when it is exactly yes; any
// other word reads as no (Yes and YES too, as the card's reader tests). With
// ssw_dmp read as no, the first shooting update is exact on the linear RC,
// and the second norm is the rounding's: the damped updates of yes (above)
// would halve it instead.
class SteadyStateDampingWord : public ::testing::TestWithParam<const char*> {};

TEST_P(SteadyStateDampingWord, ReadsAsNo) {
  run_folder rf;
  const run_result r = run_circuit(rf,
                                   replaced(kSquareRc, "ssw_period=1m",
                                            std::string("ssw_period=1m ssw_dmp=") + GetParam() +
                                                " ssw_dmp_k=0.5 ssw_dmp_newt_max=3"),
                                   120);
  ASSERT_TRUE(r.ok()) << r.log();
  const std::vector<double> n = shooting_norms(r.torvel.output);
  ASSERT_GE(n.size(), 2u) << r.log();
  EXPECT_LT(n[1], 1e-6 * n[0]) << r.log();
}

const char* const damping_words[] = {"1", "0.5", "on", "true"};

INSTANTIATE_TEST_SUITE_P(SquareRc, SteadyStateDampingWord, ::testing::ValuesIn(damping_words),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return "word_" + test_name(i.param);
                         });

// trapezoidal=1 reads as no: the non-linear buck gets the default method,
// backward Euler, with its warning, and runs.
TEST(MethodCardWord, ANumberForAMethodReadsAsNo) {
  const run_outcome o =
      run_text(replaced(kBuck, "trapezoidal=yes", "trapezoidal=1"), "open.dat", 120);
  const run_result& r = o.run;
  ASSERT_TRUE(r.ok()) << r.log();
  EXPECT_NE(r.torvel.output.find("solve_class: trns method not sepcified.\n"
                                 "   Setting back Euler by default.\n"
                                 "   (non-linear circuit)\n"),
            std::string::npos)
      << r.log();
  ASSERT_FALSE(o.lines.empty());
  EXPECT_GT(o.lines.back()[0], 0.19e-3);
}

// A steady-state section ends at t_start + ssw_period_mult x the period,
// whatever t_end the card gives; the step count at its bound runs.
struct ssw_span {
  const char* what;
  const char* method;  // words added after ssw_period=1m
  double t_first, t_last;
};

void PrintTo(const ssw_span& c, std::ostream* os) {
  *os << c.what;
}

class SteadyStateSpan : public ::testing::TestWithParam<ssw_span> {};

TEST_P(SteadyStateSpan, EndsOnePeriodSpanAfterItsStart) {
  const run_outcome o = run_text(
      replaced(kSquareRc, "ssw_period=1m", std::string("ssw_period=1m ") + GetParam().method),
      "ssw.dat", 120);
  ASSERT_TRUE(o.run.ok()) << o.run.log();
  const rows& out = o.lines;
  ASSERT_GE(out.size(), 2u) << o.run.log();
  EXPECT_NEAR(out.front()[0], GetParam().t_first, 1e-12);
  EXPECT_NEAR(out.back()[0], GetParam().t_last, 1e-12);
}

const ssw_span ssw_spans[] = {
    {"t_end past the period", "t_end=5m", 0, 1e-3},
    {"t_end inside the period", "t_end=0.4m", 0, 1e-3},
    {"t_end before t_start", "t_start=2m t_end=1m", 2e-3, 3e-3},
    {"t_end with two periods", "ssw_period_mult=2 t_end=0.5m", 0, 2e-3},
    // 50 steps a period, and two more at each of the clock's edges.
    {"steps at itmax_trns", "ssw_ndiv=50 itmax_trns=52 t_end=9m", 0, 1e-3},
    {"two periods at itmax_trns", "ssw_period_mult=2 ssw_ndiv=25 itmax_trns=56 t_end=9m", 0, 2e-3},
};

INSTANTIATE_TEST_SUITE_P(SquareRc, SteadyStateSpan, ::testing::ValuesIn(ssw_spans),
                         [](const ::testing::TestParamInfo<ssw_span>& i) {
                           return test_name(i.param.what);
                         });

// A negative time tolerance is refused naming it in every analysis that
// reads it (it would take no time as the end: a transient ran backwards
// until itmax_trns); 0, which asks for the times exactly, runs to the end.
struct tolerance_case {
  const char* what;
  std::string circuit;
  const char* method;  // the method words the tolerance is added after
  const char* keyword;
  const char* result;  // the result file whose last line is at t_end
  double t_end;
};

void PrintTo(const tolerance_case& c, std::ostream* os) {
  *os << c.what;
}

class TimeTolerance : public ::testing::TestWithParam<tolerance_case> {};

TEST_P(TimeTolerance, NegativeIsRefusedZeroRuns) {
  const tolerance_case& c = GetParam();
  const std::string with = std::string(c.method) + " " + c.keyword + "=";
  expect_halt(replaced(c.circuit, c.method, with + "-1"),
              {std::string("solve_class: ") + c.keyword +
               " = -1 in the method card is not allowed:\n  it must not be negative.\n"},
              halts_in::either, 120);
  const run_outcome o = run_text(replaced(c.circuit, c.method, with + "0"), c.result, 120);
  ASSERT_TRUE(o.run.ok()) << o.run.log();
  const rows& out = o.lines;
  ASSERT_FALSE(out.empty()) << o.run.log();
  ASSERT_FALSE(out.back().empty());
  EXPECT_NEAR(out.back()[0], c.t_end, 1e-12);
}

const std::string kRcStep = rc_step_circuit_block() +
                            "begin_solve\n   solve_type trns\n"
                            "   method: t_end=5m delt_const=10u trapezoidal=yes\n"
                            "   begin_output\n      filename rc.dat\n      variables: vout\n"
                            "   end_output\nend_solve\nend_cf\n";

const tolerance_case tolerances[] = {
    {"transient", kRcStep, "trapezoidal=yes", "time_epsilon", "rc.dat", 5e-3},
    {"steady state", kSquareRc, "back_euler=yes", "time_epsilon", "ssw.dat", 1e-3},
    {"x circuit", example("x_lag"), "delt_const_x=20u RK4=yes", "time_epsilon_x", "lag_rk4.dat",
     10e-3},
    {"x-mixed implicit", example("x_mixed"), "back_euler=yes RK4=yes", "time_epsilon",
     "x_mixed.dat", 5e-3},
    {"x-mixed explicit", example("x_mixed"), "back_euler=yes RK4=yes", "time_epsilon_x",
     "x_mixed.dat", 5e-3},
};

INSTANTIATE_TEST_SUITE_P(EveryAnalysis, TimeTolerance, ::testing::ValuesIn(tolerances),
                         [](const ::testing::TestParamInfo<tolerance_case>& i) {
                           return test_name(i.param.what);
                         });

}  // namespace

}  // namespace refused_inputs_test_file
