// Waveform sources: values and next breaks around their corners, the
// count checks, and the point-list messages.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace waveforms_test_file {

namespace {

using namespace model_test;

struct Waveforms : ::testing::Test {
  shipped_libraries libs;

  instance derived(const std::string& name, const std::vector<std::pair<int, double>>& r,
                   const std::vector<int>& iparm = {}) {
    instance in = libs.dc(name);
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    for (size_t k = 0; k < iparm.size(); k++) in.iparm[k] = iparm[k];
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(model_of(name), one.get());
    return in;
  }
  // The source value at t (voltage: from the branch equation with the nodes
  // at 0; current: f[1]).
  double value(instance& in, const std::string& name, double t) {
    auto fl = pass_flags(&flags_class::trns, t);
    in.v = std::vector<double>(in.v.size(), 0.0);
    in.call(model_of(name), fl.get());
    return in.jac.n_aux > 0 ? -in.f[2] : in.f[1];
  }
  double next_break(instance& in, const std::string& name, double t, double t_end = 100) {
    auto fl = clear_flags();
    fl->nexttime = T;
    fl->time = t;
    fl->t_end = t_end;
    fl->time_nextbreak = -1;
    in.call(model_of(name), fl.get());
    return fl->time_nextbreak;
  }
};

TEST_F(Waveforms, SinglePulse) {
  for (const std::string name : {"vpulse", "ipulse"}) {
    instance in = derived(name, {{0, 1}, {1, 3}, {2, 1}, {3, 2}, {4, 0.1}, {5, 0.1}});
    EXPECT_NEAR(next_break(in, name, 0.5), 0.999, 1e-12) << name;
    EXPECT_NEAR(next_break(in, name, 0.9995), 1.1, 1e-12) << name;
    EXPECT_NEAR(next_break(in, name, 1.05), 1.099, 1e-12) << name;
    EXPECT_NEAR(next_break(in, name, 2.0995), 100, 1e-12) << name;
    EXPECT_EQ(next_break(in, name, 2.1), 100) << name;
    EXPECT_EQ(value(in, name, 1), 1) << name;
    EXPECT_NEAR(value(in, name, 1.05), 2, 1e-12) << name;
    EXPECT_EQ(value(in, name, 1.5), 3) << name;
    EXPECT_NEAR(value(in, name, 2.05), 2, 1e-12) << name;
    EXPECT_EQ(value(in, name, 2.1), 1) << name;
  }
  // The fall starts before the rise ends: from t3 on the fall formula from y2.
  instance early = derived("vpulse", {{0, 0}, {1, 1}, {2, 0}, {3, 0.5}, {4, 1}, {5, 1}});
  EXPECT_NEAR(value(early, "vpulse", 0.25), 0.25, 1e-12);
  EXPECT_NEAR(value(early, "vpulse", 0.75), 0.75, 1e-12);
  instance g = derived("vpulse", {{0, 1}, {1, 3}, {2, 1}, {3, 2}, {4, 0.1}, {5, 0.1}});
  auto fl = clear_flags();
  fl->init_guess = T;
  g.igparm[0] = 10;
  for (auto tv : std::vector<std::pair<double, double>>{{1, 11}, {1.5, 13}, {2, 13}, {2.01, 11}}) {
    fl->time = tv.first;
    g.call(e_vpulse, fl.get());
    EXPECT_EQ(g.v[0], tv.second) << tv.first;
    EXPECT_EQ(g.v[1], 10);
  }
}

TEST_F(Waveforms, PulseTrain) {
  instance in =
      derived("vpulse20", {{0, 1}, {1, 3}, {20, 0}, {21, 5}, {22, 0.2}, {23, 0.1}}, {1, 2});
  EXPECT_EQ(value(in, "vpulse20", 0.5), 5);
  EXPECT_EQ(value(in, "vpulse20", 1), 5);
  EXPECT_NEAR(value(in, "vpulse20", 1.05), 2.5, 1e-12);
  EXPECT_EQ(value(in, "vpulse20", 1.1), 0);
  EXPECT_NEAR(value(in, "vpulse20", 3.1), 2.5, 1e-12);
  EXPECT_EQ(value(in, "vpulse20", 4), 5);
  EXPECT_NEAR(in.rparm[24], 0.002, 1e-15);
  EXPECT_EQ(next_break(in, "vpulse20", 0.5), 1);
  EXPECT_NEAR(next_break(in, "vpulse20", 0.999), 1.1, 1e-12);
  EXPECT_NEAR(next_break(in, "vpulse20", 1.05), 1.1, 1e-12);
  EXPECT_EQ(next_break(in, "vpulse20", 1.5), 3);
  EXPECT_NEAR(next_break(in, "vpulse20", 2.999), 3.2, 1e-12);
  EXPECT_EQ(next_break(in, "vpulse20", 3.5), 100);
  EXPECT_EQ(run_fatal([&] {
              derived("vpulse20", {}, {0, 21});
            }).output,
            "vpulse20.ebe: n must be from 1 to 20, n = 21\n   Halting...\n");
}

TEST_F(Waveforms, Clock) {
  // Period 1: P2 = 0 at phase 0 rising over 0.1 to P1 = 1, falling at 0.5 over 0.1.
  instance in = derived(
      "clock", {{0, 0.5}, {1, 0.5}, {3, 0}, {4, 1}, {5, 0.1}, {6, 0.1}, {9, 0}, {10, 1e-9}}, {1});
  EXPECT_EQ(in.rparm[2], 1);
  EXPECT_NEAR(value(in, "clock", 0.05), 0.5, 1e-12);
  EXPECT_EQ(value(in, "clock", 0.3), 1);
  EXPECT_NEAR(value(in, "clock", 0.55), 0.5, 1e-12);
  EXPECT_EQ(value(in, "clock", 0.8), 0);
  EXPECT_EQ(value(in, "clock", 3 - 1e-10), 0);  // within eps of the period: phase 0
  EXPECT_NEAR(next_break(in, "clock", 0.05), 0.1, 1e-12);
  EXPECT_NEAR(next_break(in, "clock", 0.3), 0.5, 1e-12);
  EXPECT_NEAR(next_break(in, "clock", 0.55), 0.6, 1e-12);
  EXPECT_NEAR(next_break(in, "clock", 0.8), 1, 1e-12);
  EXPECT_NEAR(next_break(in, "clock", 1.5), 1.6, 1e-12);
  instance later =
      derived("clock", {{0, 0.5}, {1, 0.5}, {3, 2.25}, {4, 1}, {5, 0.1}, {6, 0.1}}, {0});
  // Origin after t (phase 0.25 at t = 0.5), levels swapped: P1 = 0, P2 = 1.
  EXPECT_EQ(value(later, "clock", 0.5), 0);
  EXPECT_EQ(value(later, "clock", 1.05), 1);
}

// Within a tenth of an edge of a corner (0.01 here), but not on it, the
// value is the ramp's: the corner's level lay up to a tenth of the swing
// off. The breaks still take such a time as on the corner, and report the
// edge's end.
TEST_F(Waveforms, ClockValueNearACornerFollowsTheRamp) {
  instance in = derived(
      "clock", {{0, 0.5}, {1, 0.5}, {3, 0}, {4, 1}, {5, 0.1}, {6, 0.1}, {9, 0}, {10, 1e-9}}, {1});
  const struct {
    double t, v, next;
  } cases[] = {{0.005, 0.05, 0.1}, {0.095, 0.95, 0.5}, {0.505, 0.95, 0.6},
               {0.595, 0.05, 1},   {0.1, 1, 0.5},      {0.5, 1, 0.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(value(in, "clock", c.t), c.v, 1e-12);
    EXPECT_NEAR(next_break(in, "clock", c.t), c.next, 1e-12);
  }
}

// A phase just short of a whole period is the next period's start when it
// lies within the clock's eps or within four spacings of the doubles at t,
// whichever is larger: at t = 1 eps (1e-12) decides, at t = 32768 (times
// 2^-38 apart below it, 2^-37 above) the rounding of the times does, as
// same_time compares them, by the spacing of the farther one: 32768 - 5 x
// 2^-38 is the same time as 32768, 32768 - 9 x 2^-38 is not. A snapped phase starts the
// rise (next break at t + t_rise); otherwise the next break is the period
// start itself. The period 2^-16 divides both times exactly.
TEST_F(Waveforms, ClockPhaseSnapsWithinEpsOrTheRoundingOfTheTimes) {
  const double period = std::ldexp(1.0, -16), tr = 1e-8;
  instance in = derived(
      "clock",
      {{0, period / 2}, {1, period / 2}, {3, 0}, {4, 1}, {5, tr}, {6, tr}, {9, 0}, {10, 1e-12}},
      {1});
  const double below_32768 = std::ldexp(1.0, -38);
  struct snap_case {
    double start;  // a whole number of periods
    double short_by;
    bool snapped;
  };
  for (const snap_case& c : std::vector<snap_case>{{1, 0.9e-12, true},
                                                   {1, 1.1e-12, false},
                                                   {32768, 3 * below_32768, true},
                                                   {32768, 5 * below_32768, true},
                                                   {32768, 9 * below_32768, false}}) {
    const double t = c.start - c.short_by;
    SCOPED_TRACE(testing::Message() << "t = " << c.start << " - " << c.short_by);
    EXPECT_EQ(value(in, "clock", t), 0);
    EXPECT_EQ(next_break(in, "clock", t, 1e5), c.snapped ? t + tr : c.start);
  }
}

// A phase is finer than the doubles at t: where the period does not divide
// the times, a point the same time as the period's start (its time rounded
// to the doubles at t) may lie a fraction of a spacing more than four
// from the exact start. That point is on the corner too. Measured on a
// 100 kHz buck under TR-BDF2 from 2.2e6 s: a step ended 4.27 spacings short
// of a period's start; taken as off the corner, its break was the start
// itself, four spacings on, which the step skips, and the next steps ran
// over the rise's end by least steps instead of landing on it.
TEST_F(Waveforms, ClockPhaseSnapsWhereTheStartsRoundedTimeIsTheSameTime) {
  const double half = 5 * 1e-6, period = half + half, tr = 1e-8;  // t_a = t_b = 5u
  instance in = derived(
      "clock", {{0, half}, {1, half}, {3, 0}, {4, 1}, {5, tr}, {6, tr}, {9, 0}, {10, 1e-12}}, {1});
  const double t = 2200000.0005699978;  // 4.27 spacings short of a period's start
  const double spacing = std::ldexp(1.0, -31);
  const double short_by = period - std::fmod(t, period);
  ASSERT_GT(short_by, 4.2 * spacing);
  ASSERT_LT(short_by, 4.3 * spacing);
  EXPECT_EQ(value(in, "clock", t), 0);
  EXPECT_EQ(next_break(in, "clock", t, 3e6), t + tr);
}

// A point the same time as the triangle's peak (four spacings of the
// doubles where it lies) takes the peak, however steep the slope after it:
// a sawtooth of period 2^-17 s falling over 2^-28 s (sixteen spacings at
// 2^20 s) once gave a point one spacing past the peak 15/16 of it, and
// from 2^19 s on the RC it fed was 5e-3 off where it is 1e-3 from 0. Five
// spacings past, and 1e-13 s past near t = 1 (far above the rounding
// there), the point lies on the fall.
TEST_F(Waveforms, TrianglePeakIsTheValueAtTheSameTimeAsThePeak) {
  const double period = std::ldexp(1.0, -17), fall = std::ldexp(1.0, -28);
  instance in = derived("triangle_1",
                        {{0, period - fall}, {1, fall}, {3, 0}, {4, 0}, {5, 1}, {8, 1e-12}}, {0});
  const double sp = std::ldexp(1.0, -32);  // the spacing from 2^20 s
  struct peak_case {
    double start;  // a whole number of periods
    double past;   // of the peak
    double value;
  };
  for (const peak_case& c : std::vector<peak_case>{{std::ldexp(1.0, 20), sp, 1},
                                                   {std::ldexp(1.0, 20), -sp, 1},
                                                   {std::ldexp(1.0, 20), 5 * sp, 1 - 5 * sp / fall},
                                                   {1, 1e-13, 1 - 1e-13 / fall}}) {
    const double t = c.start + (period - fall) + c.past;
    SCOPED_TRACE(testing::Message() << "t = " << c.start << " + peak + " << c.past);
    EXPECT_NEAR(value(in, "triangle_1", t), c.value, 1e-6);
  }
}

// Likewise a point the same time as a period's start takes the start's
// level: a last step landing on t_end = t_start + k periods lies up to a few
// spacings past the start, where the 2^-17 s sawtooth rises 3e-5 V a
// spacing at 2^20 s (the run from 0 reads its start level there). Five
// spacings past, and 1e-13 s past near t = 1, the point lies on the rise.
TEST_F(Waveforms, TriangleStartIsTheValueAtTheSameTimeAsTheStart) {
  const double period = std::ldexp(1.0, -17), fall = std::ldexp(1.0, -28);
  instance in = derived("triangle_1",
                        {{0, period - fall}, {1, fall}, {3, 0}, {4, 0}, {5, 1}, {8, 1e-12}}, {0});
  const double sp = std::ldexp(1.0, -32), rise = 1 / (period - fall);
  struct start_case {
    double start;  // a whole number of periods
    double past;   // of it
    bool on_rise;
  };
  for (const start_case& c : std::vector<start_case>{{std::ldexp(1.0, 20), sp, false},
                                                     {std::ldexp(1.0, 20), 5 * sp, true},
                                                     {1, 1e-13, true}}) {
    const double t = c.start + c.past, rose = c.on_rise ? (t - c.start) * rise : 0;
    SCOPED_TRACE(testing::Message() << "t = " << c.start << " + " << c.past);
    EXPECT_NEAR(value(in, "triangle_1", t), rose, 1e-6 * rose + 1e-15);
  }
}

// The triangle's corners: its peak at T1 is passed within its tolerance
// (1e-12 here) near t = 1, or within four spacings of the doubles at
// 32768 s (2^-38 s apart below it), where the next break is the period's
// end; farther before it, the peak is. Its period's end is the start of the
// next period when the same time as it (four spacings: 2^-53 s apart below
// 1), whose peak is then the next break; farther before it, the period's
// end is.
TEST_F(Waveforms, TriangleCornersAreMetAtTheirToleranceOrTheRoundingOfTheTimes) {
  const double period = std::ldexp(1.0, -16), t1 = period / 2;
  instance in = derived("triangle_1", {{0, t1}, {1, t1}, {3, 0}, {4, 0}, {5, 1}, {8, 1e-12}}, {0});
  const double below_1 = std::ldexp(1.0, -53), below_32768 = std::ldexp(1.0, -38);
  struct snap_case {
    double start;  // a whole number of periods
    bool at_peak;  // before the peak, else before the period's end
    double short_by;
    bool snapped;
  };
  for (const snap_case& c : std::vector<snap_case>{{1, true, 0.9e-12, true},
                                                   {1, true, 1.1e-12, false},
                                                   {32768, true, 3 * below_32768, true},
                                                   {32768, true, 5 * below_32768, false},
                                                   {1, false, 3 * below_1, true},
                                                   {1, false, 5 * below_1, false},
                                                   {32768, false, 3 * below_32768, true},
                                                   {32768, false, 5 * below_32768, false}}) {
    const double corner = c.at_peak ? c.start - t1 : c.start;
    const double t = corner - c.short_by;
    SCOPED_TRACE(testing::Message() << "t = " << corner << " - " << c.short_by);
    const double next = c.at_peak ? (c.snapped ? c.start : corner) : (c.snapped ? t + t1 : c.start);
    // The corners lie t1 (7.6e-6 s) apart; the sums of times, spacings.
    EXPECT_NEAR(next_break(in, "triangle_1", t, 1e5), next, 1e-9);
  }
}

// Ramps and periods that would give infinite or reversed slopes halt at the
// one-time call.
TEST_F(Waveforms, RampAndPeriodChecks) {
  struct bad {
    std::string name;
    std::vector<std::pair<int, double>> r;
    std::string output;
  } cases[] = {
      {"vpulse",
       {{4, -1e-6}},
       "vpulse.ebe: t_rise and t_fall must be > 0, t_rise = -1e-06, "
       "t_fall = 1e-06\n   Halting...\n"},
      {"ipulse",
       {{5, 0}},
       "ipulse.ebe: t_rise and t_fall must be > 0, t_rise = 1e-06, "
       "t_fall = 0\n   Halting...\n"},
      {"clock",
       {{6, -1e-9}},
       "clock.ebe: t_rise and t_fall must be > 0, t_rise = 1e-06, "
       "t_fall = -1e-09\n   Halting...\n"},
      {"clock",
       {{0, 0}, {1, 0}},
       "clock.ebe: the period t_a + t_b must be > 0, t_a = 0, "
       "t_b = 0\n   Halting...\n"},
  };
  for (const bad& c : cases) {
    const std::vector<int> iparm = c.name == "clock" ? std::vector<int>{1} : std::vector<int>{};
    const fatal_result r = run_fatal([&] { derived(c.name, c.r, iparm); });
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
  }
}

TEST_F(Waveforms, PeriodicPointList) {
  instance in = derived("clock_pwl20", {{0, 0}, {1, 1}, {2, 3}, {20, 0}, {21, 2}, {22, 0}}, {3});
  EXPECT_EQ(in.rparm[40], 3);
  EXPECT_NEAR(value(in, "clock_pwl20", 0.5), 1, 1e-12);
  EXPECT_NEAR(value(in, "clock_pwl20", 2), 1, 1e-12);
  EXPECT_NEAR(value(in, "clock_pwl20", 6), 0, 1e-12);  // a whole period: the first segment
  EXPECT_NEAR(next_break(in, "clock_pwl20", 6), 7, 1e-12);
  EXPECT_NEAR(next_break(in, "clock_pwl20", 7.5), 9, 1e-12);
  EXPECT_NEAR(next_break(in, "clock_pwl20", 4), 6, 1e-12);  // on a point: the segment after it
  struct row {
    std::vector<std::pair<int, double>> r;
    int n;
    std::string report;
  };
  for (const row& c : std::vector<row>{
           {{{0, 1}, {1, 2}}, 2, "clock_pwl20.ebe: t1 must be 0.\n   Halting....\n"},
           {{{0, 0}, {1, 2}, {20, 1}, {21, 2}},
            2,
            "clock_pwl20.ebe: v_1 and v_n must be the same!.\n   Halting....\n"},
           {{}, 1, "clock_pwl20.ebe: n must be from 2 to 20, n = 1\n   Halting...\n"}}) {
    fatal_result r = run_fatal([&] { derived("clock_pwl20", c.r, {c.n}); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.report);
  }
  EXPECT_EQ(run_fatal([&] { value(in, "clock_pwl20", -1); }).output,
            "clock_pwl20.ebe: time_given < 0 ?.\n   Halting....\n");
}

TEST_F(Waveforms, PointLists) {
  for (const std::string name : {"pwl20", "isrc_pwl20"}) {
    instance in = derived(name, {{0, 1}, {1, 2}, {2, 4}, {20, 0}, {21, 10}, {22, 20}}, {3});
    EXPECT_EQ(value(in, name, 0), 0) << name;
    EXPECT_EQ(next_break(in, name, 0), 1) << name;
    EXPECT_NEAR(value(in, name, 1.5), 5, 1e-12) << name;
    EXPECT_EQ(next_break(in, name, 1.5), 2) << name;
    EXPECT_EQ(next_break(in, name, 2), 4) << name;
    EXPECT_NEAR(value(in, name, 3), 15, 1e-12) << name;
    EXPECT_EQ(value(in, name, 5), 20) << name;
    EXPECT_EQ(next_break(in, name, 5, 9), 9) << name;
    EXPECT_EQ(run_fatal([&] { derived(name, {}, {0}); }).output,
              name + ".ebe: n must be from 1 to 20, n = 0\n   Halting...\n");
  }
}

TEST_F(Waveforms, Triangles) {
  instance t1 = derived("triangle_1", {{0, 1}, {1, 3}, {3, 0}, {4, 0}, {5, 2}, {8, 1e-9}}, {0});
  EXPECT_EQ(t1.rparm[2], 4);
  EXPECT_NEAR(value(t1, "triangle_1", 0.5), 1, 1e-12);
  EXPECT_NEAR(value(t1, "triangle_1", 2.5), 1, 1e-12);
  EXPECT_NEAR(value(t1, "triangle_1", 4.5), 1, 1e-12);
  EXPECT_NEAR(next_break(t1, "triangle_1", 0.5), 1, 1e-12);
  EXPECT_NEAR(next_break(t1, "triangle_1", 1), 4, 1e-12);
  EXPECT_NEAR(next_break(t1, "triangle_1", 2), 4, 1e-12);
  instance t2 = derived("triangle_2", {{2, 1}, {4, 0}, {5, 2}}, {1});
  EXPECT_EQ(t2.rparm[0], 0.5);
  EXPECT_EQ(t2.rparm[1], 0.5);
  EXPECT_NEAR(value(t2, "triangle_2", 0.25), 1, 1e-12);  // from 2 down to 0
  instance t3 = derived("triangle_3", {{9, 2}, {4, 0}, {5, 1}}, {0});
  EXPECT_EQ(t3.rparm[0], 0.25);
  EXPECT_EQ(t3.rparm[2], 0.5);
  auto out = clear_flags();
  out->outvar_prm = T;
  t3.v = {2, 0.5, 0};
  t3.call(e_triangle_3, out.get());
  EXPECT_EQ(t3.rparm[10], 1.5);
  auto g = pass_flags(&flags_class::dc);
  g->init_guess = T;
  t3.f[2] = 7;
  t3.call(e_triangle_3, g.get());
  EXPECT_EQ(t3.f[2], 7);
  EXPECT_EQ(t3.v[0], 2);
}

}  // namespace

}  // namespace waveforms_test_file
