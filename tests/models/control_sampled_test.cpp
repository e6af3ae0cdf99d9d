// Sampled filters: the sampling test and the breaks, the held outputs
// through the harness, start-up clearing, the difference equations, the dc
// messages, and the small-signal models against H(z) on the unit circle.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "flags_class.h"
#include "gbac1_class.h"
#include "gbe_models.h"
#include "math_cnst_class.h"
#include "run_folder.h"

namespace control_sampled_test_file {

namespace {

using cplx = std::complex<double>;
const double pi = 3.141592653589793;

}  // namespace

// Slot 0 of rparm holds the period T, slot 1 the offset t0, and slot 2 the tolerance that one_time
// derives as T/1000. A time on an instant gets the break one period after itself, so 2.0000004 ms
// gives 3.0000004 ms. Any other time gets the next instant of the grid: with t0 = 0.2 ms, 2.5 ms
// lies between 2.2 and 3.2 ms and gives 3.2 ms.
TEST(ControlSampled, InstantsAndBreaks) {
  struct break_case {
    double t0, time, next;
  };
  const break_case cases[] = {
      {0.0, 2.0000004e-3, 2.0000004e-3 + 1e-3},  // within T/1000 of an instant
      {0.0, 2.5e-3, 3e-3},
      {0.0, 0.0, 1e-3},
      {0.2e-3, 2.5e-3, 3.2e-3},
      {5e-3, 0.5e-3, 1e-3},  // before t0 the instants continue backwards
      {5e-3, 3.2e-3, 4e-3},
  };
  for (gbe_model* m : {g_d_filter_z0_p1, g_d_filter_z1}) {
    for (const break_case& c : cases) {
      block_call b(m);
      b.rparm[0] = 1e-3;
      b.rparm[1] = c.t0;
      b.one_time();
      EXPECT_DOUBLE_EQ(b.rparm[2], 1e-6);
      EXPECT_NEAR(b.nexttime(c.time), c.next, 1e-15) << c.t0 << " " << c.time;
    }
  }
  // Sampling instant or not: the equation or the hold.
  block_call b(g_d_filter_z0_p1);
  // In slot order: T, t0, the tolerance left for one_time to fill, a0 = 2, b0 = 1, b1 = -0.5 and
  // the stored previous output 0.4.
  b.rparm = {1e-3, 0.0, 0.0, 2.0, 1.0, -0.5, 0.4};
  // Assigning the list leaves only seven elements, so the vector is padded again before the model
  // runs.
  b.rparm.resize(64, 0.0);
  b.one_time();
  b.vr[0] = 3.0;
  b.vr[1] = 1.0;
  b.matrix(block_call::trns, 2.0000004e-3);
  // On an instant the residual is b0 y + b1 y_old - a0 x, here 1 - 0.2 - 6 = -5.2.
  EXPECT_DOUBLE_EQ(b.f[0], 1.0 - 0.5 * 0.4 - 2.0 * 3.0);
  // This is 1.1e-6 s past the instant, just beyond the 1e-6 s tolerance, so the residual becomes y
  // - y_old = 0.6 and the input no longer counts.
  b.matrix(block_call::trns, 2.0011e-3);
  EXPECT_DOUBLE_EQ(b.f[0], 1.0 - 0.4);
  EXPECT_EQ(b.dfdvr(0, 0), 0.0);  // only the output's entry
}

TEST(ControlSampled, RecursionHoldsBetweenInstants) {
  run_folder rf;
  install_control_library(rf);
  // b0 = 1: 1, 1.5, 1.75, ...; b0 = 2 (with b1 = -1): 0.5, 0.75, 0.875.
  struct recursion_case {
    double b0, b1, first, ratio;
  };
  // With x = 1 and a0 = 1 the first output is 1 / b0, and each later increment is the one before
  // times -b1 / b0, which is 0.5 in both cases. Scaling b0 and b1 together shows that the model
  // divides by b0.
  for (const recursion_case& k : {recursion_case{1.0, -0.5, 1.0, 0.5}, {2.0, -1.0, 0.5, 0.5}}) {
    block_chain c;
    c.drive("x", [](double) { return 1.0; });
    const int b = c.add("d_filter_z0_p1", {"x", "y"});
    c.block(b).rparm[0] = 1e-3;
    c.block(b).rparm[3] = 1.0;
    c.block(b).rparm[4] = k.b0;
    c.block(b).rparm[5] = k.b1;
    c.start(0.0, 5e-3);
    std::vector<double> at_instants;
    // Starting at 0 makes the hold check cover the points before the first instant too, where the
    // output must still be 0.
    double held = 0.0;
    c.run(4e-3, 3e-4, [&] {
      const double t = c.time(), kk = std::round(t / 1e-3);
      if (std::fabs(t - kk * 1e-3) < 1e-12) {
        at_instants.push_back(c.value("y"));
        held = c.value("y");
      } else {
        // Exact equality is intended: a held output is the stored value itself, not a recomputed
        // one.
        EXPECT_EQ(c.value("y"), held) << t;
      }
    });
    // A period is not a whole number of 0.3 ms steps, so this count also checks that time points
    // are placed on the instants.
    ASSERT_EQ(at_instants.size(), 4u);
    double expect = k.first, gap = k.first;
    for (double y : at_instants) {
      EXPECT_NEAR(y, expect, 1e-12);
      // The gap shrinks before it is added: 1, then 1 + 0.5 = 1.5, then 1.5 + 0.25 = 1.75.
      gap *= k.ratio;
      expect += gap;
    }
  }
}

// The delay here is one accepted time point, not one period. On the ramp x = 1 + t/(1 ms), if the
// point before the 1 ms instant is at 0.8 ms, the output at 1 ms is 1.8. The ramp gives every time
// point its own input value, so a wrong point would show.
TEST(ControlSampled, DelayTakesTheLastAcceptedInput) {
  run_folder rf;
  install_control_library(rf);
  block_chain c;
  c.drive("x", [](double t) { return 1.0 + t * 1e3; });
  const int b = c.add("d_filter_z1", {"x", "y"});
  c.block(b).rparm[0] = 1e-3;
  c.start(0.0, 5e-3);
  double held = 0.0;
  c.run(3e-3, 4e-4, [&] {
    // The last entry of c.times is taken as the current point, so the one before it is the
    // previous point; -1 marks that there is none.
    const double t = c.time(), prev = c.times.size() > 1 ? c.times[c.times.size() - 2] : -1.0;
    if (std::fabs(t - std::round(t / 1e-3) * 1e-3) < 1e-12) {
      // The input at the point before (0 before the first accepted point).
      const double expect = prev < 0.0 ? 0.0 : 1.0 + prev * 1e3;
      EXPECT_NEAR(c.value("y"), expect, 1e-9) << t;
      held = c.value("y");
    } else {
      EXPECT_EQ(c.value("y"), held) << t;
    }
  });
}

TEST(ControlSampled, StartUpClearsTheHistory) {
  block_call p(g_d_filter_z0_p1);
  // The 7 in the last slot is stale history. For this model one_time leaves that slot alone, as
  // the 0.4 in the first test shows, so the zero checked below must come from the start-up call.
  p.rparm = {1e-3, 0.0, 0.0, 1.0, 1.0, -0.5, 7.0};
  p.rparm.resize(64, 0.0);
  p.one_time();
  p.vr[1] = 2.0;
  p.matrix(block_call::startup, 0.5e-3);
  EXPECT_EQ(p.rparm[6], 0.0);
  EXPECT_EQ(p.f[0], 2.0);
  // 0.5 ms is not an instant, yet the output is stored: history is saved at accepted points
  // between instants as well.
  p.save_history(0.5e-3);
  EXPECT_EQ(p.rparm[6], 2.0);

  block_call d(g_d_filter_z1);
  d.rparm[0] = 1e-3;
  d.one_time();
  d.vr[0] = 4.0;
  d.vr[1] = 3.0;
  // This model stores two values, the input in slot 3 and the output in slot 4. The input serves
  // the next instant, the output the hold.
  d.save_history(0.5e-3);
  EXPECT_EQ(d.rparm[3], 4.0);
  EXPECT_EQ(d.rparm[4], 3.0);
  d.matrix(block_call::trns, 1e-3);
  EXPECT_EQ(d.f[0], 3.0 - 4.0);
  d.matrix(block_call::startup, 1e-3);
  EXPECT_EQ(d.f[0], 3.0);
  EXPECT_EQ(d.rparm[3], 0.0);
  EXPECT_EQ(d.rparm[4], 0.0);
  // A one-time pass clears it as well.
  d.save_history(1e-3);
  d.one_time();
  EXPECT_EQ(d.rparm[3], 0.0);
}

// These models see past samples as extra nodes in vr, so the whole equation is linear in vr and
// its coefficients are the jacobian row. The input and output come first, then the older inputs,
// then the older outputs. Distinct primes as coefficients make a swapped pair show up.
TEST(ControlSampled, DifferenceEquations) {
  struct eq_case {
    gbe_model* model;
    std::vector<double> r;
    std::vector<double> row;  // entries of vr 0 ..
  };
  const eq_case cases[] = {
      {g_d_filter_z0_p2, {2, 3, 5, 7}, {-2, 3, 5, 7}},
      {g_d_filter_z1_p1, {2, 3, 5, 7}, {-2, 5, -3, 7}},
      {g_d_filter_z2_p2, {2, 3, 5, 7, 11, 13}, {-2, 7, -3, -5, 11, 13}},
  };
  for (const eq_case& c : cases) {
    block_call b(c.model);
    for (size_t k = 0; k < c.r.size(); k++) b.rparm[k] = c.r[k];
    double expect = 0.0;
    for (size_t k = 0; k < c.row.size(); k++) {
      b.vr[k] = 0.5 + 0.25 * static_cast<double>(k);
      // For the first case vr is 0.5, 0.75, 1, 1.25, which gives -1 + 2.25 + 5 + 8.75 = 15.
      expect += c.row[k] * b.vr[k];
    }
    b.one_time();
    b.matrix(block_call::trns);
    EXPECT_DOUBLE_EQ(b.f[0], expect);
    for (size_t k = 0; k < c.row.size(); k++)
      EXPECT_EQ(b.dfdvr(0, static_cast<int>(k)), c.row[k]) << k;
    // The output node was set to 0.75 above, so the zero has to be written by the guess.
    b.init_guess();
    EXPECT_EQ(b.vr[1], 0.0);
  }
}

TEST(ControlSampled, DcHalts) {
  const std::pair<gbe_model*, std::string> cases[] = {
      {g_d_filter_z0_p1, "d_filter_z0_p1: DC not allowed. Halting...\n"},
      {g_d_filter_z1, "d_filter_z1: DC not allowed\n"},
      {g_d_filter_z0_p2, "d_filter_z0_p2: DC not allowed. Halting...\n"},
      {g_d_filter_z1_p1, "d_filter_z1_p1: DC not allowed. Halting...\n"},
      {g_d_filter_z2_p2, "d_filter_z2_p2: DC not allowed. Halting...\n"},
  };
  for (const auto& c : cases) {
    // The halt ends the process, so each case runs through run_fatal, which reports the exit
    // status and the output. The whole output is compared, so one_time must also print nothing.
    const fatal_result r = run_fatal([&c] {
      block_call b(c.first);
      b.rparm[0] = 1e-3;
      b.one_time();
      b.matrix(block_call::dc);
    });
    EXPECT_EQ(r.exit_status, 1) << c.second;
    EXPECT_EQ(r.output, c.second);
  }
}

namespace {

// One call of a small-signal model with x = 1, y = 0: f[0] = -H and the
// two entries.
struct sampled_ac_result {
  cplx f, d0, d1;
};
// The residual has the form y - H x, so x = 1 and y = 0 leave -H in f[0], the same value as the
// input's entry. The 9s and 7s are markers that show whether the model wrote a result.
// Coefficients come first in r and T follows them directly; r is resized to 8, so a longer list
// would be cut.
sampled_ac_result sampled_ac(gbe_ac_model* m, std::vector<double> r, double w, bool function = true,
                             bool jacobian = true) {
  r.resize(8, 0.0);
  std::vector<cplx> vr = {1.0, 0.0}, f(1, cplx(9.0, 9.0));
  cplx cells[1][2] = {{cplx(7.0, 7.0), cplx(7.0, 7.0)}};
  cplx* rows[1] = {cells[0]};
  gbac1_class jac;
  jac.dfdvr = rows;
  jac.dfdaux = rows;
  flags_class flags;
  flags.function = function ? T : F;
  flags.jacobian = jacobian ? T : F;
  math_cnst_class mc;
  m(0, nullptr, nullptr, w, r.data(), vr.data(), nullptr, f.data(), &jac, &flags, nullptr, &mc);
  return {f[0], cells[0][0], cells[0][1]};
}

// H of the recursion sum b_i y(k - i) = sum a_i x(k - i) at z = e^(jwT).
cplx recursion_h(const std::vector<double>& a, const std::vector<double>& b, double w, double T) {
  // Each delay by one sample multiplies by e^(-jwT), so term i is turned by -wTi.
  cplx num = 0.0, den = 0.0;
  for (size_t i = 0; i < a.size(); i++) num += a[i] * std::polar(1.0, -w * T * i);
  for (size_t i = 0; i < b.size(); i++) den += b[i] * std::polar(1.0, -w * T * i);
  return num / den;
}

}  // namespace

TEST(ControlSampledAc, ResponseOnTheUnitCircle) {
  struct ac_case {
    gbe_ac_model* model;
    std::vector<double> a, b;
  };
  const double T = 2e-3;
  const ac_case cases[] = {
      {g_ac_d_filter_z1, {0.0, 1.0}, {1.0}},
      {g_ac_d_filter_z0_p1, {0.7}, {1.0, -0.4}},
      {g_ac_d_filter_z0_p2, {0.7}, {1.0, -0.4, 0.2}},
      {g_ac_d_filter_z1_p1, {0.7, 0.3}, {1.0, -0.4}},
      {g_ac_d_filter_z2_p2, {0.7, 0.3, -0.1}, {1.0, -0.4, 0.2}},
  };
  for (const ac_case& c : cases) {
    std::vector<double> r;
    // The pure delay has no coefficients, so its parameter list is T alone; the others take a,
    // then b, then T.
    if (c.model != g_ac_d_filter_z1) {
      r = c.a;
      r.insert(r.end(), c.b.begin(), c.b.end());
    }
    r.push_back(T);
    for (double wT : {0.0, 0.3, pi / 2, 2.5}) {
      const double w = wT / T;
      const cplx h = recursion_h(c.a, c.b, w, T);
      const sampled_ac_result both = sampled_ac(c.model, r, w);
      // The model returns -H, so adding h must cancel. The small absolute term keeps the bound
      // above zero whatever the size of h.
      EXPECT_LT(std::abs(both.f + h), 1e-12 * std::abs(h) + 1e-15) << wT;
      EXPECT_LT(std::abs(both.d0 + h), 1e-12 * std::abs(h) + 1e-15) << wT;
      EXPECT_EQ(both.d1, cplx(1.0, 0.0));
      // Periodic in 2 pi / T; a jacobian-only call gives the same entries.
      const sampled_ac_result shifted = sampled_ac(c.model, r, w + 2 * pi / T, false, true);
      EXPECT_LT(std::abs(shifted.d0 - both.d0), 1e-12) << wT;
      EXPECT_EQ(shifted.f, cplx(9.0, 9.0));
    }
  }
  // The delay at a quarter of the sampling frequency: y = -j x.
  const sampled_ac_result q = sampled_ac(g_ac_d_filter_z1, {T}, pi / 2 / T);
  EXPECT_NEAR(q.d0.real(), 0.0, 1e-15);
  EXPECT_NEAR(q.d0.imag(), 1.0, 1e-15);
  // Static gain of the first-order recursion.
  const sampled_ac_result dc = sampled_ac(g_ac_d_filter_z0_p1, {2.0, 1.0, -0.5, T}, 0.0);
  EXPECT_DOUBLE_EQ(-dc.f.real(), 4.0);
  // Neither flag: nothing written.
  const sampled_ac_result none =
      sampled_ac(g_ac_d_filter_z0_p1, {2.0, 1.0, -0.5, T}, 1.0, false, false);
  EXPECT_EQ(none.f, cplx(9.0, 9.0));
  EXPECT_EQ(none.d0, cplx(7.0, 7.0));
}

// The second-order models refuse b2 = 0, tried once with only the jacobian asked for and once with
// only the function. The first-order one halts on the denominator itself: b0 = b1 = 0 makes it
// vanish, and the message carries the omega passed in.
TEST(ControlSampledAc, ZeroCoefficientsHalt) {
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] {
         sampled_ac(g_ac_d_filter_z0_p2, {1.0, 1.0, 0.5, 0.0, 1e-3}, 1.0, false, true);
       },
       "d_filter_z0_p2.ssg: b2=0 ?!\n   Halting..\n"},
      {[] {
         sampled_ac(g_ac_d_filter_z2_p2, {1, 1, 1, 1, 0.5, 0.0, 1e-3}, 1.0, true, false);
       },
       "d_filter_z2_p2.ssg: b2=0 ?!\n   Halting..\n"},
      {[] {
         sampled_ac(g_ac_d_filter_z0_p1, {1.0, 0.0, 0.0, 1e-3}, 2.0);
       },
       "d_filter_z0_p1.ssg: denominator is 0 at omega=2\n   Halting..\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal(c.first);
    EXPECT_EQ(r.exit_status, 1) << c.second;
    EXPECT_EQ(r.output, c.second);
  }
}

}  // namespace control_sampled_test_file
