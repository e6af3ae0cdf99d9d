// Clock sources: values and break requests of the trapezoidal clock at
// hand-worked local times (both polarities, the snap to a corner, times
// before the start), the templates' derived slots, clock_trz breaks around
// its corners, clock_gnrl, clock_pwl20 and the bldc_clock_1 table, and the
// one-time messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"
#include "numbers.h"

namespace control_clocks_test_file {

namespace {

const double sentinel = 777.0;
const double pi = 3.141592653589793;

// The output value a block asks for at time: f = vr[0] - value with vr[0] = 0.
double value_at(block_call& b, double time) {
  b.vr[0] = 0.0;
  b.matrix(block_call::trns, time);
  return -b.f[0];
}

// clock t1 4e-3, t2 6e-3, dt1 = dt2 = 1e-4, g_high 5, polarity p.
void set_clock(block_call& b, int p, double t0 = 0.0) {
  b.rparm[0] = 4e-3;
  b.rparm[1] = 6e-3;
  b.rparm[3] = t0;
  b.rparm[4] = 5.0;
  b.rparm[5] = 1e-4;
  b.rparm[6] = 1e-4;
  b.iparm[0] = p;
  b.one_time();
}

void expect_halt(const std::function<void()>& fn, const std::string& output) {
  const fatal_result r = run_fatal(fn);
  EXPECT_EQ(r.exit_status, 1) << output;
  EXPECT_EQ(r.output, output);
}

}  // namespace

TEST(ControlClocks, TrapezoidValuesAndBreaks) {
  block_call b(g_clock);
  set_clock(b, 1);
  EXPECT_DOUBLE_EQ(b.rparm[2], 1e-2);
  EXPECT_DOUBLE_EQ(b.rparm[7], 5e4);
  EXPECT_DOUBLE_EQ(b.rparm[8], -5e4);
  const struct {
    double time, value, next;
  } points[] = {
      {0.0, 0.0, 1e-4},
      {5e-5, 2.5, 1e-4},
      {2e-3, 5.0, 4e-3},
      {4.05e-3, 2.5, 4.1e-3},
      {7e-3, 0.0, 1e-2},
      {1e-2, 0.0, 1.01e-2},
      {1e-4 + 5e-7, 5.0, 4e-3},              // within eps after dt1: the other level, and t1 next
      {1e-2 - 1e-11, 0.0, 1.01e-2 - 1e-11},  // snapped to the start of the period
  };
  for (const auto& p : points) {
    EXPECT_NEAR(value_at(b, p.time), p.value, 1e-9) << p.time;
    EXPECT_NEAR(b.nexttime(p.time), p.next, 1e-15) << p.time;
  }
  // Before the start time the waveform continues backwards periodically.
  block_call late(g_clock);
  set_clock(late, 1, 5e-3);
  EXPECT_NEAR(value_at(late, 5e-3 - 1e-2 + 2e-3), 5.0, 1e-9);
  EXPECT_NEAR(value_at(late, 0.0), 0.0, 1e-9);
  EXPECT_NEAR(late.nexttime(0.0), 5e-3, 1e-15);

  // p = 0 mirrors the waveform between the same levels.
  block_call m(g_clock);
  set_clock(m, 0);
  EXPECT_DOUBLE_EQ(m.rparm[7], -5e4);
  const double mirror[][2] = {{5e-5, 2.5}, {2e-3, 0.0}, {4.05e-3, 2.5}, {7e-3, 5.0}};
  for (const auto& p : mirror) EXPECT_NEAR(value_at(m, p[0]), p[1], 1e-9) << p[0];

  // The row's entry, and no output of its own in an initial-guess pass.
  b.fill_jacobian(sentinel);
  b.matrix(block_call::dc, 2e-3);
  EXPECT_EQ(b.dfdvr(0, 0), 1.0);
  b.vr[0] = 0.7;
  b.init_guess(2e-3);
  EXPECT_EQ(b.vr[0], 0.7);
}

// The snap of a corner: a hundredth of the 10 ns edge (1e-10 s) near
// t = 0, and where the doubles lie farther apart than that (2^-31 s from
// 2^21 s: here a clock started at 3e6 s) the same time, four spacings. A
// time within it before the rise's end has the high level and asks for
// the fall; one just beyond it is on the ramp and asks for the rise's end.
// The control clock and its x twin alike.
TEST(ControlClocks, EdgeEndsSnapAtTheirHundredthOrTheRoundingOfTheTimes) {
  const double sp = std::ldexp(1.0, -31), t1 = 5e-6, dt = 1e-8;
  const struct {
    double t0, before;  // the time lies before the rise's end at t0 + dt
    bool snapped;
  } rows[] = {
      {0.0, 0.9e-10, true},
      {0.0, 1.1e-10, false},
      {3e6, dt - 18 * sp, true},   // 3.47 spacings
      {3e6, dt - 17 * sp, false},  // 4.47 spacings
  };
  auto set = [&](std::vector<int>& iparm, std::vector<double>& rparm, double t0) {
    rparm[0] = t1;
    rparm[1] = t1;
    rparm[3] = t0;
    rparm[4] = 1.0;
    rparm[5] = dt;
    rparm[6] = dt;
    iparm[0] = 1;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.t0 << ", " << r.before);
    const double time = r.t0 + (dt - r.before), tau = time - r.t0;
    const double value = r.snapped ? 1.0 : tau / dt;
    const double next = r.snapped ? time + (t1 - tau) : time + (dt - tau);
    block_call b(g_clock);
    set(b.iparm, b.rparm, r.t0);
    b.one_time();
    EXPECT_NEAR(value_at(b, time), value, 1e-12);
    EXPECT_EQ(b.nexttime(time), next);
    xblock_call x(x_clock);
    set(x.iparm, x.rparm, r.t0);
    x.one_time();
    x.evaluate(time);
    EXPECT_NEAR(x.vr[0], value, 1e-12);
    EXPECT_EQ(x.nexttime(time, 0), next);
  }
}

// clock_pwl20 on its middle point: three spacings of the doubles below it
// are on it (the next break is the period's end), five below still in the
// first segment (the next break is the point). Near 1 s (2^-52 s apart)
// and at 3e6 s (2^-31 s), each a whole number of the 2^-10 s period; the
// control block and its x twin alike.
TEST(ControlClocks, Pwl20PointsAreMetAtTheRoundingOfTheirTimes) {
  const double half = std::ldexp(1.0, -11), period = 2 * half;
  auto set = [&](std::vector<int>& iparm, std::vector<double>& rparm) {
    iparm[0] = 3;
    rparm[0] = 0.0;
    rparm[1] = half;
    rparm[2] = period;
    rparm[20] = 0.0;
    rparm[21] = 1.0;
    rparm[22] = 0.0;
  };
  for (double start : {1.0, 3e6}) {
    const double point = start + half, sp = time_spacing(point);
    for (int below : {3, 5}) {
      SCOPED_TRACE(testing::Message() << start << ", " << below << " spacings below");
      const double time = point - below * sp, next = below == 3 ? start + period : point;
      block_call b(g_clock_pwl20);
      set(b.iparm, b.rparm);
      b.one_time();
      EXPECT_EQ(b.nexttime(time), next);
      xblock_call x(x_clock_pwl20);
      set(x.iparm, x.rparm);
      x.one_time();
      EXPECT_EQ(x.nexttime(time, 0), next);
    }
  }
}

TEST(ControlClocks, TemplatesGivingTheTrapezoidOtherwise) {
  // clock2: phase index 2 starts a sixth of a period later.
  block_call c2(g_clock2);
  set_clock(c2, 1);
  c2.iparm[1] = 2;
  c2.rparm[3] = 0.0;
  c2.one_time();
  EXPECT_DOUBLE_EQ(c2.rparm[9], 1e-2 / 6.0);
  EXPECT_NEAR(value_at(c2, 1e-2 / 6.0 + 5e-5), 2.5, 1e-9);

  // clock_1: frequency 100 and duty cycle 0.4 give the clock above.
  block_call c1(g_clock_1);
  c1.rparm[4] = 5.0;
  c1.rparm[5] = 1e-4;
  c1.rparm[6] = 1e-4;
  c1.rparm[9] = 100.0;
  c1.rparm[10] = 0.4;
  c1.iparm[0] = 1;
  c1.one_time();
  EXPECT_DOUBLE_EQ(c1.rparm[2], 1e-2);
  EXPECT_DOUBLE_EQ(c1.rparm[0], 4e-3);
  EXPECT_DOUBLE_EQ(c1.rparm[1], 6e-3);
  EXPECT_DOUBLE_EQ(c1.rparm[11], 1e-6);
  EXPECT_NEAR(value_at(c1, 4.05e-3), 2.5, 1e-9);
  EXPECT_NEAR(c1.nexttime(4e-3), 4.1e-3, 1e-15);

  // clock_3: notch 30 degrees; index 1 and 2 complementary, 3 half a period
  // after 1; the initial guess stores the value.
  std::vector<std::unique_ptr<block_call>> q;
  for (int index = 1; index <= 4; index++) {
    q.emplace_back(new block_call(g_clock_3));
    block_call& b = *q.back();
    b.rparm[2] = 1e-2;
    b.rparm[4] = 5.0;
    b.rparm[5] = 1e-4;
    b.rparm[6] = 1e-4;
    b.rparm[9] = 30.0;
    b.iparm[1] = index;
    b.one_time();
  }
  EXPECT_DOUBLE_EQ(q[0]->rparm[0], 1e-2 / 3.0);
  EXPECT_DOUBLE_EQ(q[0]->rparm[3], 1e-2 / 12.0);
  EXPECT_EQ(q[0]->iparm[0], 1);
  EXPECT_EQ(q[1]->iparm[0], 0);
  for (double t : {2e-3, 4e-3, 6e-3, 9e-3}) {
    EXPECT_NEAR(value_at(*q[0], t) + value_at(*q[1], t), 5.0, 1e-9) << t;
    EXPECT_NEAR(value_at(*q[2], t + 5e-3), value_at(*q[0], t), 1e-9) << t;
    EXPECT_NEAR(value_at(*q[3], t + 5e-3), value_at(*q[1], t), 1e-9) << t;
  }
  q[0]->init_guess(4e-3);
  EXPECT_DOUBLE_EQ(q[0]->vr[0], 5.0);

  // clock_thyr: levels 1 and 3, 50 Hz, 120 degrees wide, fired at 30.
  block_call th(g_clock_thyr);
  th.rparm = {1, 3, 50, 0, 120, 0, 30, 1e-5};
  th.rparm.resize(block_call::m_slots, 0.0);
  th.iparm = {1, 1, 0, 1};
  th.iparm.resize(block_call::m_slots, 0);
  th.one_time();
  EXPECT_DOUBLE_EQ(th.rparm[3], 0.02);
  EXPECT_DOUBLE_EQ(th.rparm[8], 0.02 / 3.0);
  EXPECT_DOUBLE_EQ(th.rparm[14], 0.02 / 12.0);
  EXPECT_NEAR(value_at(th, 0.02 / 12.0 + 0.02 / 6.0), 3.0, 1e-9);
  EXPECT_NEAR(value_at(th, 0.02 / 12.0 + 0.01), 1.0, 1e-9);

  // clock_thyr_1: given by period; the additional angle moves the start.
  block_call t1(g_clock_thyr_1);
  t1.rparm = {2, 0, 0.02, 0, 1e-3, 30, 1e-5};
  t1.rparm.resize(block_call::m_slots, 0.0);
  t1.rparm[14] = 15.0;
  t1.iparm = {0, 0, 1, 0};
  t1.iparm.resize(block_call::m_slots, 0);
  t1.one_time();
  EXPECT_DOUBLE_EQ(t1.rparm[1], 50.0);
  EXPECT_EQ(t1.iparm[0], 1);
  EXPECT_DOUBLE_EQ(t1.rparm[13], 0.02 / 8.0);
  EXPECT_NEAR(value_at(t1, 0.02 / 8.0 + 5e-4), 2.0, 1e-9);
  EXPECT_NEAR(value_at(t1, 0.02 / 8.0 + 2e-3), 0.0, 1e-9);
}

TEST(ControlClocks, BipolarTrapezoid) {
  // 50 Hz, edges of 30 degrees, g_high 2: corners at T/12, 5T/12, 7T/12, 11T/12.
  const double T = 0.02, m = T / 1000.0;
  block_call b(g_clock_trz);
  b.rparm[0] = 50.0;
  b.rparm[1] = 30.0;
  b.rparm[3] = 2.0;
  b.one_time();
  const double corners[] = {T / 12, 5 * T / 12, 7 * T / 12, 11 * T / 12};
  EXPECT_NEAR(b.rparm[10], corners[1], 1e-15);
  EXPECT_NEAR(b.rparm[12], corners[3], 1e-15);
  const double values[][2] = {
      {T / 24, 1.0}, {T / 4, 2.0}, {T / 2, 0.0}, {3 * T / 4, -2.0}, {23 * T / 24, -1.0}};
  for (const auto& v : values) EXPECT_NEAR(value_at(b, v[0]), v[1], 1e-9) << v[0];
  // Breaks m before and m after every corner, never on it.
  double t = 0.0;
  std::vector<double> breaks;
  for (int k = 0; k < 8; k++) breaks.push_back(t = b.nexttime(t));
  for (int k = 0; k < 4; k++) {
    EXPECT_NEAR(breaks[static_cast<size_t>(2 * k)], corners[k] - m, 1e-15) << k;
    EXPECT_NEAR(breaks[static_cast<size_t>(2 * k + 1)], corners[k] + m, 1e-15) << k;
  }
  EXPECT_NEAR(b.nexttime(11 * T / 12 + m), T + T / 12 - m, 1e-15);
  // Within 1.1 m before a corner the break after it is asked for already.
  EXPECT_NEAR(b.nexttime(T / 12 - 1.05 * m), T / 12 + m, 1e-15);
  // dc and start-up hold the output at 0; the guess is 0.
  b.vr[0] = 0.5;
  b.matrix(block_call::dc);
  EXPECT_EQ(b.f[0], 0.5);
  b.init_guess();
  EXPECT_EQ(b.vr[0], 0.0);
}

TEST(ControlClocks, GeneralAndPiecewiseLinear) {
  // clock_gnrl: corners 1..4 ms of a 5 ms period at values 0, 1, 1, 0.
  block_call g(g_clock_gnrl);
  g.rparm = {1e-3, 2e-3, 3e-3, 4e-3, 0, 1, 1, 0, 5e-3};
  g.rparm.resize(block_call::m_slots, 0.0);
  g.one_time();
  EXPECT_DOUBLE_EQ(g.rparm[13], 5e-7);
  EXPECT_NEAR(value_at(g, 1.5e-3), 0.5, 1e-9);
  EXPECT_NEAR(value_at(g, 2.5e-3), 1.0, 1e-9);
  EXPECT_NEAR(value_at(g, -2.5e-3), value_at(g, 2.5e-3), 1e-9);  // periodic through zero
  EXPECT_NEAR(value_at(g, 4.5e-3), 0.0, 1e-9);
  EXPECT_NEAR(g.nexttime(1.5e-3), 2e-3, 1e-15);
  EXPECT_NEAR(g.nexttime(4.5e-3), 6e-3, 1e-15);
  g.vr[0] = 0.7;
  g.init_guess(2.5e-3);  // alone, the initial-guess pass leaves the output
  EXPECT_EQ(g.vr[0], 0.7);

  // clock_pwl20: 0 -> 4 -> 0 over 2 s.
  block_call p(g_clock_pwl20);
  p.iparm[0] = 3;
  p.rparm[1] = 1.0;
  p.rparm[2] = 2.0;
  p.rparm[21] = 4.0;
  p.one_time();
  EXPECT_EQ(p.rparm[40], 2.0);
  EXPECT_NEAR(value_at(p, 0.5), 2.0, 1e-12);
  EXPECT_NEAR(p.nexttime(0.5), 1.0, 1e-15);
  // On an interior point: its value, and the end of the following segment.
  EXPECT_NEAR(value_at(p, 1.0), 4.0, 1e-12);
  EXPECT_NEAR(p.nexttime(1.0), 2.0, 1e-15);
  EXPECT_NEAR(value_at(p, 3.5), 2.0, 1e-12);
  EXPECT_NEAR(p.nexttime(3.5), 4.0, 1e-15);
  EXPECT_NEAR(p.nexttime(2.0), 3.0, 1e-15);
  p.init_guess(1.5);
  EXPECT_NEAR(p.vr[0], 2.0, 1e-12);
}

TEST(ControlClocks, CommutationTable) {
  const int table[6][12] = {
      {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0},
      {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0}};
  block_call b(g_bldc_clock_1);
  for (int s = 0; s < 12; s++) {
    b.vr[0] = (s + 0.5) * pi / 6.0;
    b.init_guess();
    for (int j = 0; j < 6; j++)
      EXPECT_EQ(b.vr[static_cast<size_t>(j + 1)], table[j][s]) << s << " " << j;
  }
  // Negative angles, and angles of a further turn folded back, fall into
  // sector 0 or their own sector.
  for (double angle : {-0.3, -4.0, 2.0 * pi + 0.1}) {
    b.vr[0] = angle;
    b.init_guess();
    for (int j = 0; j < 6; j++) EXPECT_EQ(b.vr[static_cast<size_t>(j + 1)], table[j][0]) << angle;
  }
  // Rows: f[j] = gate j - value, entry 1 on the gate only.
  b.vr[0] = 1.5 * pi / 6.0;
  for (int j = 1; j <= 6; j++) b.vr[static_cast<size_t>(j)] = 0.5;
  b.fill_jacobian(sentinel);
  b.matrix(block_call::trns);
  for (int j = 0; j < 6; j++) {
    EXPECT_EQ(b.f[static_cast<size_t>(j)], 0.5 - table[j][1]);
    EXPECT_EQ(b.dfdvr(j, 0), sentinel);
    for (int k = 1; k <= 6; k++) EXPECT_EQ(b.dfdvr(j, k), k == j + 1 ? 1.0 : sentinel);
  }
}

TEST(ControlClocks, OneTimeMessages) {
  auto clock_with = [](gbe_model* model, std::vector<double> r, std::vector<int> i) {
    return [=] {
      std::cout.precision(10);
      block_call b(model);
      for (size_t k = 0; k < r.size(); k++) b.rparm[k] = r[k];
      for (size_t k = 0; k < i.size(); k++) b.iparm[k] = i[k];
      b.one_time();
    };
  };
  const std::vector<double> ok = {4e-3, 6e-3, 0, 0, 5, 1e-4, 1e-4};
  std::vector<double> bad_high = ok, bad_dt1 = ok, bad_dt2 = ok;
  bad_high[4] = -1;
  bad_dt1[5] = 5e-3;
  bad_dt2[6] = 7e-3;
  std::vector<double> pwl(41, 0.0);
  pwl[1] = 1;
  std::vector<double> pwl_t1 = pwl, pwl_v = pwl;
  pwl_t1[0] = 0.5;
  pwl_v[21] = 1;  // v_n with n = 2
  const struct {
    std::function<void()> fn;
    std::string output;
  } cases[] = {
      {clock_with(g_clock, bad_high, {1}), "clock.gbe: g_high.lt.0.0 ?!\n"},
      {clock_with(g_clock, bad_dt1, {1}), "clock.gbe: dt1.gt.t1 ?!\n"},
      {clock_with(g_clock, bad_dt2, {1}), "clock.gbe: dt2.gt.t2 ?!\n"},
      {clock_with(g_clock2, bad_dt1, {1, 1}), "clock2.gbe: dt1.gt.t1 ?!\n"},
      {clock_with(g_clock2, bad_dt2, {1, 1}), "clock2.gbe: dt2.gt.t2 ?!\n"},
      {clock_with(g_clock_1, {0, 0, 0, 0, -1, 1e-4, 1e-4, 0, 0, 100, 0.5}, {1}),
       "clock_1.gbe: g_high.lt.0.0 ?!\n"},
      {clock_with(g_clock_1, {0, 0, 0, 0, 5, 1e-4, 1e-4, 0, 0, 100, 1}, {1}),
       "clock_1.gbe: duty_cycle.ge.1.0 ?!\n"},
      {clock_with(g_clock_1, {0, 0, 0, 0, 5, 1e-4, 1e-4, 0, 0, 100, 0}, {1}),
       "clock_1.gbe: duty_cycle.le.0.0 ?!\n"},
      {clock_with(g_clock_1, {0, 0, 0, 0, 5, 5e-3, 1e-4, 0, 0, 100, 0.4}, {1}),
       "clock_1.gbe: dt1.gt.t1 ?!\n"},
      {clock_with(g_clock_1, {0, 0, 0, 0, 5, 1e-4, 7e-3, 0, 0, 100, 0.4}, {1}),
       "clock_1.gbe: dt2.gt.t2 ?!\n"},
      {clock_with(g_clock_3, {0, 0, 1e-2, 0, 0.5}, {0, 1}), "clock_3: g_high < 1.0 !\n"},
      {clock_with(g_clock_3, {0, 0, 1e-2, 0, 5}, {0, 5}), "clock_3: check indx !\n"},
      {clock_with(g_clock_thyr, {0, 1, 50}, {1, 0, 0, 1}),
       "clock_thyr.gbe: check flag_frequency and flag_period\n  Both cannot be zero.\n"
       "  Halting...\n"},
      {clock_with(g_clock_thyr, {0, 1, 50}, {1, 1, 1, 1}),
       "clock_thyr.gbe: check flag_frequency and flag_period\n  Both cannot be non-zero.\n"
       "  Halting...\n"},
      {clock_with(g_clock_thyr_1, {1, 50}, {0, 0, 0, 1}),
       "clock_thyr_1.gbe: check flag_frequency and flag_period\n  Both cannot be zero.\n"
       "  Halting...\n"},
      {clock_with(g_clock_trz, {50, 30, 0, -1}, {}), "lock_trz.gbe: g_high.lt.0.0 ?!\n"},
      {clock_with(g_clock_trz, {50, 90, 0, 1}, {}), "lock_trz.gbe: theta >= 90 ?! Halting...\n"},
      {clock_with(g_clock_gnrl, {1, 1, 3, 4, 0, 0, 0, 0, 5}, {}),
       "clock_gnrl.gbe: t2 must be > t1\n  Halting...\n"},
      {clock_with(g_clock_gnrl, {1, 2, 2, 4, 0, 0, 0, 0, 5}, {}),
       "clock_gnrl.gbe: t3 must be > t2\n  Halting...\n"},
      {clock_with(g_clock_gnrl, {1, 2, 3, 2, 0, 0, 0, 0, 5}, {}),
       "clock_gnrl.gbe: t4 must be > t3\n  Halting...\n"},
      // The point count bounds the reads of the time and value slots.
      {clock_with(g_clock_pwl20, pwl, {1}),
       "clock_pwl20.gbe: n must be from 2 to 20, n = 1\n   Halting...\n"},
      {clock_with(g_clock_pwl20, pwl, {21}),
       "clock_pwl20.gbe: n must be from 2 to 20, n = 21\n   Halting...\n"},
      {clock_with(g_clock_pwl20, pwl_t1, {2}), "clock_pwl20.gbe: t1 must be 0\n   Halting...\n"},
      {clock_with(g_clock_pwl20, pwl_v, {2}),
       "clock_pwl20.gbe: v_1 and v_n must be the same!\n   Halting...\n"},
  };
  for (const auto& c : cases) expect_halt(c.fn, c.output);

  // Halts outside the one-time pass.
  expect_halt(
      [] {
        block_call p(g_clock_pwl20);
        p.iparm[0] = 2;
        p.rparm[1] = 1.0;
        p.one_time();
        p.matrix(block_call::trns, -1.0);
      },
      "clock_pwl20.gbe: time_given < 0 ?\n   Halting...\n");
  expect_halt(
      [] {
        block_call b(g_bldc_clock_1);
        b.matrix(block_call::dc);
      },
      "bldc_clock_1: DC not implemented. Halting...\n");
}

}  // namespace control_clocks_test_file
