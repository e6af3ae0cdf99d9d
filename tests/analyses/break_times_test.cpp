// Landing on break times, the modulo wrap, and a linear step whose
// solution is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "break_times.h"
#include "fatal.h"
#include "trns_fixture.h"

namespace break_times_test_file {

namespace {

using trns_test::trns_env;

const double kTwoPi = 6.283185307179586;

TEST(Modulo, WrapsIntoTheHalfOpenPeriod) {
  struct wrap_case {
    double v, expected;
  };
  const wrap_case cases[] = {
      {0.0, 0.0},  // lo stays lo
      {kTwoPi, 0.0},
      {7.0, 7.0 - kTwoPi},
      {-1.0, kTwoPi - 1.0},
      {3.0, 3.0},
      {-kTwoPi, 0.0},  // a whole period below lo
      {3 * kTwoPi + 0.5, 0.5},
  };
  for (const wrap_case& c : cases)
    EXPECT_NEAR(wrap_modulo(c.v, 0.0, kTwoPi), c.expected, 1e-12) << c.v;
}

TEST(Modulo, WrapMovesTheVariableEverywhereAndShiftsGear2History) {
  trns_env e(
      "gelement type=const name=K1 y=th\n"
      "gelement type=modulo_twopi name=M1 theta=th\n",
      "solve_type trns\nmethod: t_end 1m delt_const 10u gear2 yes\n", {},
      {"const", "modulo_twopi"});
  run_records& u = *e.run;
  ASSERT_EQ(u.cct->n_modulo_g, 1);
  const int var = u.gbeu.vr1d[u.gbeu.ip_vr1d[u.cct->modulo_g[0]]];
  const int col = u.mat.offs_gbe + var;
  u.gbeu.val_vr[var] = 7.0;
  u.mat.svec_hist1[col] = 6.9;
  u.mat.svec_hist2[col] = 6.8;
  gbce_modulo(&u.gbeu, &u.ebeu, &u.mat, e.solve.get(), u.cct.get());
  const double w = 7.0 - kTwoPi;
  EXPECT_NEAR(u.gbeu.val_vr[var], w, 1e-15);
  EXPECT_NEAR(u.mat.svec[col], w, 1e-15);
  EXPECT_NEAR(u.mat.svec_hist1[col], w, 1e-15);
  EXPECT_NEAR(u.mat.svec_hist2[col], 6.8 + w - 6.9, 1e-15);
  for (int k = u.cct->ip_gbeu_vr_to_vr1[var]; k < u.cct->ip_gbeu_vr_to_vr1[var + 1]; k++)
    EXPECT_NEAR(u.gbeu.val_vr1d[u.cct->gbeu_vr_to_vr1[k]], w, 1e-15);
  // A value in range, lo included, is left alone.
  u.gbeu.val_vr[var] = 0.0;
  u.mat.svec_hist1[col] = 1.0;
  gbce_modulo(&u.gbeu, &u.ebeu, &u.mat, e.solve.get(), u.cct.get());
  EXPECT_EQ(u.gbeu.val_vr[var], 0.0);
  EXPECT_EQ(u.mat.svec_hist1[col], 1.0);
}

TEST(BreakTimes, LandingOnTheEarliestPendingBreak) {
  trns_env e(
      "refnode 0\n"
      "eelement type=vpulse name=V1 p=in n=0\n"
      "eelement type=vpulse name=V2 p=in2 n=0\n"
      "eelement type=r name=R1 p=in n=in2 r=1k\n",
      "solve_type trns\nmethod: t_end 1m delt_const 10u delt_min 1n back_euler yes\n",
      {"r", "vpulse"});
  run_records& u = *e.run;
  solve_class& s = *e.solve;
  ASSERT_EQ(s.delt_min, 1e-9);
  struct land_case {
    const char* name;
    double time, delt_min, delt, b1, b2;  // present time, smallest and proposed step, breaks
    double expected;
    int flag;
  };
  // From 3e4 s the times lie 2^-38 s apart: a break closer than delt_min is
  // skipped as at t = 0, and so is one at the present time; where delt_min
  // lies below the least step (sixteen spacings), a later break ends the
  // step, the same time as the present time or not (the end of an edge
  // the doubles there cannot resolve), but not before the least step.
  const double t = 3e4, sp = std::ldexp(1.0, -38), six_us = (t + 6e-6) - t;
  const land_case cases[] = {
      {"no break inside", 0, 1e-9, 10e-6, 20e-6, 30e-6, 10e-6, 0},
      {"earliest of two", 0, 1e-9, 10e-6, 7e-6, 4e-6, 4e-6, 1},
      {"a break exactly at the end", 0, 1e-9, 10e-6, 10e-6, 30e-6, 10e-6, 1},
      {"a break closer than delt_min is skipped", 0, 1e-9, 10e-6, 0.5e-9, 6e-6, 6e-6, 1},
      {"a minimum step is never shortened", 0, 1e-9, 1e-9, 0.5e-9, 30e-6, 1e-9, 0},
      {"late, a break closer than delt_min is skipped", t, 1e-9, 10e-6, t + sp, t + 6e-6, six_us,
       1},
      {"late, a break at the present time is skipped", t, 1e-12, 10e-6, t, t + 6e-6, six_us, 1},
      {"late, a break a spacing ahead (the same time) ends a least step", t, 1e-12, 10e-6, t + sp,
       t + 6e-6, 16 * sp, 1},
      {"late, a break five spacings ahead ends a least step", t, 1e-12, 10e-6, t + 5 * sp, t + 6e-6,
       16 * sp, 1},
      {"late, a break fifteen spacings ahead ends a least step", t, 1e-12, 10e-6, t + 15 * sp,
       t + 6e-6, 16 * sp, 1},
      {"late, a break sixteen spacings ahead is landed on", t, 1e-12, 10e-6, t + 16 * sp, t + 6e-6,
       16 * sp, 1},
      {"late, a break seventeen spacings ahead is landed on", t, 1e-12, 10e-6, t + 17 * sp,
       t + 6e-6, 17 * sp, 1},
  };
  for (const land_case& c : cases) {
    s.time = c.time;
    s.delt_min = s.delt_min_asked = c.delt_min;
    s.delt = c.delt;
    u.ebeu.t_nextbreak = {c.b1, c.b2, 0.0};
    const double h = check_tnext2(u.ebes.get(), &u.ebeu, u.gbes.get(), &u.gbeu, &s, e.flags.get());
    EXPECT_DOUBLE_EQ(h, c.expected) << c.name;
    EXPECT_DOUBLE_EQ(s.delt, c.expected) << c.name;
    EXPECT_EQ(e.flags->flag_nextbreak, c.flag) << c.name;
  }
  // A resistor takes no part: flag_limit_tstep from the pulses alone.
  check_lmttstep(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu, u.cct.get());
  EXPECT_EQ(u.cct->flag_limit_tstep, 1);
}

// A break short of t_end by the rounding of the times (the same time) but
// by more than time_epsilon is t_end: a step to it would leave a sliver of
// a step before the end (a period's end computed at 3e4 s). One further
// short (five spacings), or short by less than time_epsilon (the end test
// takes that as reached), is landed on as it is.
TEST(BreakTimes, ABreakTheSameTimeAsTheEndIsTheEnd) {
  trns_env e(
      "refnode 0\n"
      "eelement type=vpulse name=V1 p=in n=0\n"
      "eelement type=vpulse name=V2 p=in2 n=0\n"
      "eelement type=r name=R1 p=in n=in2 r=1k\n",
      "solve_type trns\nmethod: t_end 1m delt_const 10u delt_min 1n back_euler yes\n",
      {"r", "vpulse"});
  run_records& u = *e.run;
  solve_class& s = *e.solve;
  struct end_case {
    double time, short_by;  // the break lies short_by before t_end
    bool on_end;
  };
  const double late = 3e4, sp = std::ldexp(1.0, -38), early = 1e-2, sp_early = std::ldexp(1.0, -59);
  const end_case cases[] = {
      {late, 3 * sp, true},
      {late, 4 * sp, true},
      {late, 5 * sp, false},
      {early, 2 * sp_early, false},  // 2^-58 s: within time_epsilon
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << ", " << c.short_by);
    const double t_end = c.time + 10e-6;
    const double b = t_end - c.short_by;
    e.flags->t_end = t_end;
    s.time = c.time;
    s.delt_min = s.delt_min_asked = 1e-12;
    s.delt = 20e-6;
    u.ebeu.t_nextbreak = {b, t_end + 1.0, 0.0};
    const double h = check_tnext2(u.ebes.get(), &u.ebeu, u.gbes.get(), &u.gbeu, &s, e.flags.get());
    EXPECT_EQ(c.time + h, c.on_end ? t_end : b);
  }
}

// A break delt_min ahead is landed on however the doubles round the
// distance to it: from 3e4 s (times 2^-38 s apart) a break three spacings
// short of delt_min is still landed on, one six spacings short is skipped,
// and so at 1e-2 s (2^-59 s apart); where delt_min lies within the rounding
// of the present time, a break ahead of it ends a least step, the same time
// as the present time or not.
TEST(BreakTimes, ABreakTheSmallestStepAheadIsLandedOnAtTheRoundingOfTheTimes) {
  trns_env e(
      "refnode 0\n"
      "eelement type=vpulse name=V1 p=in n=0\n"
      "eelement type=r name=R1 p=in n=0 r=1k\n",
      "solve_type trns\nmethod: t_end 1m delt_const 10u delt_min 1n back_euler yes\n",
      {"r", "vpulse"});
  run_records& u = *e.run;
  solve_class& s = *e.solve;
  struct min_case {
    double time, delt_min, ahead;  // the break lies ahead past time
    bool landed;
  };
  const double late = 3e4, sp = std::ldexp(1.0, -38), early = 1e-2, sp_early = std::ldexp(1.0, -59);
  const min_case cases[] = {
      {early, 1e-9, 1e-9, true},
      {early, 1e-9, 1e-9 - 3 * sp_early, true},
      {early, 1e-9, 1e-9 - 6 * sp_early, false},
      {late, 1e-9, 1e-9, true},
      {late, 1e-9, 1e-9 - 3 * sp, true},
      {late, 1e-9, 1e-9 - 6 * sp, false},
      {late, 1e-12, 3 * sp, true},
      {late, 1e-12, 5 * sp, true},
  };
  for (const min_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << ", " << c.delt_min << ", " << c.ahead);
    const double b = c.time + c.ahead;
    s.time = c.time;
    s.delt_min = s.delt_min_asked = c.delt_min;
    s.delt = 10e-6;
    u.ebeu.t_nextbreak = {b, 0.0};
    const double h = check_tnext2(u.ebes.get(), &u.ebeu, u.gbes.get(), &u.gbeu, &s, e.flags.get());
    EXPECT_EQ(c.time + h, c.landed ? std::max(b, c.time + least_step(c.time, b)) : c.time + 10e-6);
  }
}

// The refresh of a break: a corner the element puts closer to the present
// time than lim (just under delt_min) is passed, and the element is asked
// again from lim on, or from four spacings of the doubles on when that is
// farther (here it reports the end of its 10 ns edge); one a step may land
// on (lim below it) is kept. At 1e-2 s the times lie 2^-59 s apart, at
// 3e4 s 2^-38 s.
TEST(BreakTimes, ACornerWithinTheRoundingOfThePresentTimeIsPassed) {
  struct corner_case {
    double time, corner_after, lim;  // the corner lies corner_after past time
    bool asked_again;
  };
  const double early = std::ldexp(1.0, -59), late = std::ldexp(1.0, -38);
  const corner_case cases[] = {
      {1e-2, 0, 1e-11, true},
      {1e-2, early, 1e-11, true},
      {1e-2, 3 * early, 1e-11, true},
      {1e-2, 5 * early, 1e-11, true},
      {3e4, late, 2e-11, true},
      {3e4, 3 * late, 2e-11, true},
      {3e4, 5 * late, 2e-11, true},
      {3e4, late, 1e-12, false},
      // Within lim but far past the rounding: a corner 5 ns on, lim 8 ns.
      {1e-2, 5e-9, 8e-9, true},
      {1e-2, 5e-9, 4e-9, false},
  };
  for (const corner_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "t = " << c.time << ", corner " << c.corner_after << " on, lim " << c.lim);
    const double corner = c.time + c.corner_after, edge_end = corner + 10e-9;
    double at = -1, found = -1;
    int calls = 0, ahead = 1;
    // The element: its corner until the time has passed it, then the
    // edge's end.
    const double b = next_break_past(c.time, c.lim, 1.0e6, at, found, ahead, [&] {
      calls++;
      found = at > corner ? edge_end : corner;
    });
    EXPECT_EQ(b, c.asked_again ? edge_end : corner);
    EXPECT_EQ(calls, c.asked_again ? 2 : 1);
    EXPECT_EQ(at, c.time);
    EXPECT_EQ(ahead, 0);
  }
}

// A look-ahead (an element that sees no break coming asks to be called
// again a default step on) closer than lim is not asked again: from lim on
// it would answer lim + its step, a break the step would land on. It is
// kept, for the landing to skip; one at lim or beyond is kept as a break.
// A break closer than lim is still passed where the element's answer from
// lim on is a look-ahead (a comparator just past its crossing).
TEST(BreakTimes, ALookAheadCloserThanLimIsNotAskedAgain) {
  struct ahead_case {
    double first;      // the first answer lies this far past time
    bool first_ahead;  // and is a look-ahead
    double expected;   // the answer kept, past time (asked again: lim + step)
    int calls;
  };
  const double time = 86400, lim = 12e-3, step = 1e-3;
  const ahead_case cases[] = {
      {step, true, step, 1},
      {20e-3, true, 20e-3, 1},
      {2e-9, false, 0, 2},  // asked again from lim on: a look-ahead there
  };
  for (const ahead_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first answer " << c.first << " on");
    double at = -1, found = -1;
    int calls = 0, ahead = 0;
    const double b = next_break_past(time, lim, 2 * time, at, found, ahead, [&] {
      calls++;
      ahead = calls > 1 || c.first_ahead ? 1 : 0;
      found = calls > 1 ? at + step : time + c.first;
    });
    if (c.calls == 1) {
      EXPECT_EQ(b, time + c.expected);
    } else {
      EXPECT_GE(b - time, lim + step);
      EXPECT_LT(b - time, lim + step + 1e-9);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(at, time);
  }
}

TEST(SolveLinearTrns, SolutionThatIsNotANumberHalts) {
  trns_env e(
      "refnode 0\n"
      "eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "eelement type=r name=R1 p=in n=out r=1k\n"
      "eelement type=c name=C1 p=out n=0 c=1u\n",
      "solve_type trns\nmethod: t_end 1m delt_const 10u back_euler yes\n", {"r", "c", "vsrcdc"});
  ASSERT_EQ(e.solve->method_linear, 1);
  e.run->ebeu.rprm1d[e.run->ebeu.ip_rprm1d[0]] = std::numeric_limits<double>::quiet_NaN();
  const fatal_result f = run_fatal([&] { e.run_plain(); });
  EXPECT_EQ(f.exit_status, 1);
  const std::string tail = "solve_linear_trns: NaN found!\n  Halting...\n";
  ASSERT_GE(f.output.size(), tail.size()) << f.output;
  EXPECT_EQ(f.output.substr(f.output.size() - tail.size()), tail);
}

}  // namespace

}  // namespace break_times_test_file
