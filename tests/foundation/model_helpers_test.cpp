// Numeric helpers of the element models: rounding, clamps, capped exponentials,
// tanh, integer powers, the SPICE-type voltage limiters, the comparator time
// step, the unit-circle point and the straight-line Bode approximations.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>

#include "fatal.h"
#include "math_cnst_class.h"
#include "model_helpers.h"
#include "numbers.h"

namespace model_helpers_test_file {

namespace {

using cplx = std::complex<double>;
const double kPi = 3.141592653589793;

TEST(ModelHelpers, Round1HalfAwayFromZero) {
  struct {
    double x;
    int r;
  } cases[] = {{2.5, 3},   {-2.5, -3}, {0.5, 1},
               {-0.5, -1}, {-0.49, 0}, {0.0, 0},
               {1.49, 1},  {-7.6, -8}, {2147483647.4, INT_MAX}};
  for (auto& c : cases) EXPECT_EQ(round_1(c.x), c.r) << c.x;
}

TEST(ModelHelpers, Round1RefusesValuesBeyondInt) {
  fatal_result r = run_fatal([] { round_1(3e9); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "round_1: x=3e+09 is outside the int range. Halting...\n");
  EXPECT_EQ(run_fatal([] { round_1(NAN); }).exit_status, 1);
  EXPECT_EQ(run_fatal([] { round_1(-2147483649.0); }).exit_status, 1);
}

TEST(ModelHelpers, ClampsAndMinMax) {
  struct {
    double x, y, dy;
  } cases[] = {{-3, -1, 0}, {-1, -1, 1}, {0.5, 0.5, 1}, {2, 2, 1}, {2.5, 2, 0}};
  for (auto& c : cases) {
    double y = 9, dy = 9;
    limit_x(c.x, -1.0, 2.0, y, dy);
    EXPECT_EQ(y, c.y) << c.x;
    EXPECT_EQ(dy, c.dy) << c.x;
    EXPECT_EQ(limit_x_1(c.x, -1.0, 2.0), c.y);
  }
  double y, d;
  min_x(1, 2, y, d);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(d, 1);
  min_x(2, 2, y, d);  // ties give b and 0
  EXPECT_EQ(y, 2);
  EXPECT_EQ(d, 0);
  max_x(3, 2, y, d);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(d, 1);
  max_x(2, 2, y, d);
  EXPECT_EQ(d, 0);
  max_x(1, 2, y, d);
  EXPECT_EQ(y, 2);
}

TEST(ModelHelpers, CappedExponentialsContinueLinearly) {
  const double vt = 0.025, k = 40.0, e = std::exp(k);
  double f, df;
  // at the threshold: the exponential branch
  exp_cap_1(k * vt, f, df, vt, k);
  EXPECT_DOUBLE_EQ(f, e);
  EXPECT_DOUBLE_EQ(df, e / vt);
  // beyond: the tangent (exp_cap_1) or the chord through the origin (exp_cap_5)
  double v = k * vt + 0.01;
  exp_cap_1(v, f, df, vt, k);
  EXPECT_DOUBLE_EQ(f, e * (1.0 + 0.01 / vt));
  EXPECT_DOUBLE_EQ(df, e / vt);
  exp_cap_5(v, f, df, vt, k);
  EXPECT_DOUBLE_EQ(f, e * v / (k * vt));
  EXPECT_DOUBLE_EQ(df, e / (k * vt));
  exp_cap_5(0.5, f, df, vt, k);
  EXPECT_DOUBLE_EQ(f, std::exp(20.0));

  int count = 3;  // never reset by the counting forms
  exp_cap_1a(v, f, df, vt, k, count);
  exp_cap_1a(0.1, f, df, vt, k, count);
  exp_cap_5a(v, f, df, vt, k, count);
  exp_cap_5a(k * vt, f, df, vt, k, count);
  EXPECT_EQ(count, 5);

  exp_cap_4(2.0, 0.25, f, df, 1.0);  // a x = 0.5
  EXPECT_DOUBLE_EQ(f, std::exp(0.5));
  EXPECT_DOUBLE_EQ(df, 2.0 * std::exp(0.5));
  exp_cap_4(2.0, 1.0, f, df, 1.0);  // a x = 2: e + (2 - 1) e
  EXPECT_DOUBLE_EQ(f, 2.0 * std::exp(1.0));
  EXPECT_DOUBLE_EQ(df, 2.0 * std::exp(1.0));

  EXPECT_DOUBLE_EQ(exp_lmt(0.5, 1.0), std::exp(0.5));
  EXPECT_DOUBLE_EQ(exp_lmt(3.0, 1.0), 3.0 * std::exp(1.0));
  exp_lmt_1(3.0, f, df, 1.0);
  EXPECT_DOUBLE_EQ(f, 3.0 * std::exp(1.0));
  EXPECT_DOUBLE_EQ(df, std::exp(1.0));
  exp_lmt_1(-1.0, f, df, 1.0);
  EXPECT_DOUBLE_EQ(f, std::exp(-1.0));
  EXPECT_DOUBLE_EQ(df, std::exp(-1.0));
}

TEST(ModelHelpers, TanhWithoutOverflow) {
  double f, df;
  for (double x : {-3.0, -0.5, 0.0, 0.5, 2.0}) {
    tanh_1(x, f, df);
    EXPECT_NEAR(f, std::tanh(x), 1e-15) << x;
    EXPECT_NEAR(df, 1.0 - std::tanh(x) * std::tanh(x), 1e-15) << x;
  }
  tanh_1(1000.0, f, df);
  EXPECT_EQ(f, 1.0);
  EXPECT_EQ(df, 0.0);
  tanh_1(-1000.0, f, df);
  EXPECT_EQ(f, -1.0);

  tanh_2(2.0, 2.0, 8.0, f, df);
  EXPECT_DOUBLE_EQ(f, 0.5);
  EXPECT_DOUBLE_EQ(df, 4.0);
  tanh_2(2.1, 2.0, 5.0, f, df);  // u = 0.5
  EXPECT_NEAR(f, 0.5 * (1.0 + std::tanh(0.5)), 1e-15);
  EXPECT_NEAR(df, 2.5 * (1.0 - std::tanh(0.5) * std::tanh(0.5)), 1e-14);
}

TEST(ModelHelpers, PowerInt) {
  struct {
    int a, n, r;
  } cases[] = {{3, 0, 1},         {0, 0, 1},       {2, 10, 1024},        {-3, 3, -27},
               {0, 5, 0},         {1, INT_MAX, 1}, {-1, 2147483647, -1}, {-1, 1000000, 1},
               {-2, 31, INT_MIN}, {2, 30, 1 << 30}};
  for (auto& c : cases) EXPECT_EQ(power_int(c.a, c.n), c.r) << c.a << "^" << c.n;

  fatal_result r = run_fatal([] { power_int(2, -1); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "power_int: index < 0?! index=-1\n  Halting...\n");

  // 2^31 and 10^10 leave the int range: a halt, not a wrapped value
  r = run_fatal([] { power_int(2, 31); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "power_int: result out of int range, a=2 index=31\n  Halting...\n");
  EXPECT_EQ(run_fatal([] { power_int(10, 10); }).exit_status, 1);
  EXPECT_EQ(run_fatal([] { power_int(-3, 21); }).exit_status, 1);
}

// The gate-source rule with v_to = 1: vtox = 4.5; vtsthi = |2 (v_old - 1)| + 2,
// vtstlo = vtsthi/2 + 2.
TEST(ModelHelpers, Devfetlim3FollowsTheGateRule) {
  struct {
    double v_new, v_old, expect;
  } cases[] = {
      // on (v_old = 10: vtsthi 20, vtstlo 12)
      {4.6, 10, 4.6},  // turning off, stays above vtox, step 5.4 < vtstlo
      {-5, 10, 3},     // turning off below vtox: max(v_new, v_to + 2)
      {40, 10, 30},    // rising by >= vtsthi: v_old + vtsthi
      {25, 10, 25},    // rising by less
      // middle region (v_old = 2)
      {-3, 2, 0.5},  // max(v_new, v_to - 0.5)
      {8, 2, 5},     // min(v_new, v_to + 4)
      {4, 2, 4},
      // off (v_old = 0: vtsthi 4, vtstlo 4)
      {-10, 0, -4},  // falling by more than vtsthi
      {-3, 0, -3},
      {3, 0, 1.5},  // rising above v_to + 0.5
      {1, -10, 1},  // rising, below v_to + 0.5
  };
  for (auto& c : cases) {
    double v = c.v_new;
    devfetlim3(v, c.v_old, 1.0);
    EXPECT_DOUBLE_EQ(v, c.expect) << c.v_new << " from " << c.v_old;
  }
}

TEST(ModelHelpers, Devlimvds3FollowsTheDrainRule) {
  struct {
    double v_new, v_old, expect;
  } cases[] = {{20, 5, 17}, {10, 5, 10}, {1, 5, 2},     {4, 5, 4},
               {6, 1, 4},   {3, 1, 3},   {-3, 1, -0.5}, {-0.2, 1, -0.2}};
  for (auto& c : cases) {
    double v = c.v_new;
    devlimvds3(v, c.v_old);
    EXPECT_DOUBLE_EQ(v, c.expect) << c.v_new << " from " << c.v_old;
  }
}

TEST(ModelHelpers, PnlimitFollowsTheJunctionRule) {
  const double vt = 0.025;  // v_crit = 1.25
  struct {
    double v_new, v_old, expect;
  } cases[] = {
      {1.0, -5.0, 1.0},                       // below v_crit: untouched
      {1.28, 1.26, 1.28},                     // step within 2 vt: untouched
      {2.0, 0.7, 0.7 + vt * std::log(53.0)},  // arg = 1 + 1.3/vt
      {2.0, 0.0, vt * std::log(81.0)},        // v_old = 0 takes the arg form
      {2.0, -1.0, vt * std::log(2.0 / vt)},   // v_old < 0
      {1.3, 5.0, 1.25},                       // arg < 0: v_crit
  };
  for (auto& c : cases) {
    double v = c.v_new;
    pnlimit(v, vt, c.v_old);
    EXPECT_DOUBLE_EQ(v, c.expect) << c.v_new << " from " << c.v_old;
  }
}

TEST(ModelHelpers, PnlimitNgspiceIsTwoSided) {
  const double vt = 0.025, vcrit = 0.6;
  struct {
    double v_new, v_old, expect;
    int counted;
  } cases[] = {
      {2.0, 0.7, 0.7 + vt * (2.0 + std::log(50.0)), 1},   // arg = 52
      {1.0, 5.0, 5.0 - vt * (2.0 + std::log(162.0)), 1},  // arg = -160
      {2.0, -1.0, vt * std::log(80.0), 1},
      {-10, 0.5, -1.5, 1},   // lower bound -v_old - 1
      {-10, -2.0, -5.0, 1},  // lower bound 2 v_old - 1
      {-0.5, 0.5, -0.5, 0},  // above the lower bound
      {0.3, 0.0, 0.3, 0},
      {0.62, 0.61, 0.62, 0},  // step within 2 vt
  };
  for (auto& c : cases) {
    double v = c.v_new;
    int count = 7;
    pnlimit_ngspice(v, c.v_old, vt, vcrit, count);
    EXPECT_DOUBLE_EQ(v, c.expect) << c.v_new << " from " << c.v_old;
    EXPECT_EQ(count, 7 + c.counted) << c.v_new << " from " << c.v_old;
  }
}

TEST(ModelHelpers, GetTNextAimsJustBeforeTheCrossing) {
  double t_next;
  // samples (0, 2) and (1, 1) cross zero at t = 2
  get_t_next(0.0, 1.0, 2.0, 1.0, 1.0, 0.1, 0.5, t_next);
  EXPECT_DOUBLE_EQ(t_next, 1.9);
  get_t_next(0.0, 1.0, 2.0, 1.0, 1.0, 0.6, 0.5, t_next);  // crossing within 2 delta
  EXPECT_DOUBLE_EQ(t_next, 2.6);
  get_t_next(0.0, 1.0, 2.0, -1.0, 1.0, 0.1, 0.5, t_next);  // sign already changed
  EXPECT_DOUBLE_EQ(t_next, 1.5);
  get_t_next(0.0, 1.0, 1.0, 2.0, 1.0, 0.1, 0.5, t_next);  // crossing behind (t = -1)
  EXPECT_DOUBLE_EQ(t_next, 1.5);
  get_t_next(0.0, 1.0, 1.0, 1.0, 1.0, 0.1, 0.5, t_next);  // flat
  EXPECT_DOUBLE_EQ(t_next, 1.5);
}

// Near 0 a comparator's margins are its t_margin; where the times lie far
// apart the one after the crossing is at least the same-time bound and the
// two make a least step: a 1 ns margin at 5e6 s (a spacing of 0.93 ns)
// asks for a break 14.9 ns before the crossing, then 3.7 ns after it. A
// margin above the least step is kept on both sides. Uneven sides come
// only from a margin the section did not raise (a crossing predicted past
// its end, a margin a block writes during the run); where a run puts its
// points around a crossing is in LateMargins.PointsLieAMarginEitherSideOfTheCrossing.
TEST(ModelHelpers, CrossingMarginsMakeTheStepAcrossALeastStep) {
  struct margin_case {
    double t, margin, before, after;
  };
  const double d = time_spacing(5e6);
  const margin_case cases[] = {
      {1e-3, 1e-9, 1e-9, 1e-9},
      {5e6, 1e-9, 12 * d, 4 * d},
      {5e6, 5 * d, 11 * d, 5 * d},
      {5e6, 20 * d, 20 * d, 20 * d},
  };
  for (const margin_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " " << c.margin);
    double before = 0, after = 0;
    crossing_margins(c.t, c.t + 1e-6, c.margin, before, after);
    EXPECT_DOUBLE_EQ(before, c.before);
    EXPECT_DOUBLE_EQ(after, c.after);
  }
  // The crossing 5 ns ahead: the break the same-time bound after it, as
  // the two-line comparators place it.
  double t_next = 0;
  get_t_next(5e6 - 1e-6, 5e6, 1.0, 0.005, 5e6, 1e-9, 1e-3, t_next);
  const double t_c = (5e6 - 1e-6) - 1.0 * (-1e-6) / (1.0 - 0.005);
  EXPECT_EQ(t_next, t_c + 4 * d);
  EXPECT_EQ(t_next, crossing_break(5e6, t_c, 1e-9));
}

TEST(ModelHelpers, GetZ1) {
  cplx z, zi;
  get_z_1(2.0, 0.3, z, zi);
  EXPECT_NEAR(z.real(), std::cos(0.6), 1e-15);
  EXPECT_NEAR(z.imag(), std::sin(0.6), 1e-15);
  EXPECT_NEAR(zi.real(), std::cos(0.6), 1e-15);
  EXPECT_NEAR(zi.imag(), -std::sin(0.6), 1e-15);
}

void expect_polar(cplx out, double m, double phi, const char* what) {
  EXPECT_NEAR(std::abs(out), m, 1e-12 * m) << what;
  EXPECT_NEAR(out.real(), m * std::cos(phi), 1e-12 * m) << what;
  EXPECT_NEAR(out.imag(), m * std::sin(phi), 1e-12 * m) << what;
}

TEST(ModelHelpers, Bode1StraightLines) {
  math_cnst_class mc;
  cplx out;
  bode_1(1, 1, 0.05, out, &mc);
  expect_polar(out, 1, 0, "w below the ramp");
  bode_1(1, 1, 0.1, out, &mc);
  expect_polar(out, 1, 0, "w = 0.1");
  bode_1(1, 1, 1.0, out, &mc);
  expect_polar(out, 1, kPi / 4, "corner");
  bode_1(1, 1, 0.5, out, &mc);
  expect_polar(out, 1, kPi / 2 * std::log(5.0) / std::log(100.0), "on the ramp");
  bode_1(1, 1, 20, out, &mc);
  expect_polar(out, 20, kPi / 2, "above the ramp");
  bode_1(1, -1, 20, out, &mc);
  expect_polar(out, 20, -kPi / 2, "k2 < 0");
  bode_1(-1, 1, 0.01, out, &mc);
  expect_polar(out, 1, kPi, "k1 < 0, low");
  bode_1(-1, -1, 0.01, out, &mc);
  expect_polar(out, 1, -kPi, "k1 < 0, k2 < 0, low");
  bode_1(-1, -1, 100, out, &mc);
  expect_polar(out, 100, -kPi / 2, "k1 < 0, k2 < 0, high");
  bode_1(0, 2, 3, out, &mc);
  expect_polar(out, 6, kPi / 2, "k1 = 0");

  fatal_result r = run_fatal([&] { bode_1(1, 0, 1, out, &mc); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "bode_1: k2 is too small, k2=0\n   Halting...\n");
}

TEST(ModelHelpers, Bode2AndBode3) {
  math_cnst_class mc;
  cplx out, ref;
  // a0 = 0: s (1 + s) at w = 20 is close to s^2 = -400
  bode_2(0, 1, 1, 20, out, &mc);
  expect_polar(out, 400, kPi, "a0 = 0");
  // real roots: (s + 1)(s + 2); 2 at low and -w^2 at high frequency
  bode_2(2, 3, 1, 0.01, out, &mc);
  expect_polar(out, 2, 0, "real roots, low");
  bode_2(2, 3, 1, 100, out, &mc);
  expect_polar(out, 1e4, kPi, "real roots, high");
  // complex roots: exactly what bode_3 gives
  bode_2(1, 0.1, 1, 0.7, out, &mc);
  bode_3(1, 0.1, 1, 0.7, ref, &mc);
  EXPECT_EQ(out, ref);

  // s^2 + 1: a step at w0 = 1
  bode_3(1, 0, 1, 0.5, out, &mc);
  expect_polar(out, 1, 0, "below resonance");
  bode_3(1, 0, 1, 2, out, &mc);
  expect_polar(out, 4, kPi, "above resonance");
  // s^2 + s + 1 (zeta = 0.5): at w0 the phase is pi/2 and the value j
  bode_3(1, 1, 1, 1, out, &mc);
  expect_polar(out, 1, kPi / 2, "zeta 0.5 at w0");
  bode_3(1, 1, 1, 0.05, out, &mc);
  expect_polar(out, 1, 0, "zeta 0.5 low");
  bode_3(1, -1, 1, 10, out, &mc);
  expect_polar(out, 100, -kPi, "negative damping high");
  // -s^2 - 1 has a0 < 0: pi added
  bode_3(-1, 0, -1, 0.5, out, &mc);
  expect_polar(out, 1, kPi, "a0 < 0");

  fatal_result r = run_fatal([&] { bode_2(1, 1, 0, 1, out, &mc); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "bode_3: a2 is too small, a2=0\n   Halting...\n");
  r = run_fatal([&] { bode_3(1, 1, -1, 1, out, &mc); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "bode_3: omega02 < 0 ?!\n   Halting...\n");
}

}  // namespace

}  // namespace model_helpers_test_file
