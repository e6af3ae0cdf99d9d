// Gates, comparators, converters and the sample-and-hold on the shipped
// templates: the source value they drive, the comparators' predicted
// crossing and the sampler's breaks and track/hold.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace elec_gates_converters_test_file {

namespace {

using namespace model_test;

struct Gates : ::testing::Test {
  shipped_libraries libs;

  // The source value of the output rows after a transient call: v0 - v1 - f2.
  static double source_value(instance& in, ebe_model* model) {
    auto tr = pass_flags(&flags_class::trns);
    in.v[0] = in.v[1] = 0;
    in.call(model, tr.get());
    return -in.f[2];
  }
  instance derived(const std::string& name) {
    instance in = libs.dc(name);
    auto one_time = clear_flags();
    one_time->one_time_parms = T;
    in.call(model_of(name), one_time.get());
    return in;
  }
};

TEST_F(Gates, TruthTablesWithTheThresholdLow) {
  struct row {
    std::string name;
    int expect[4];  // inputs (low, low), (low, high), (high, low), (high, high)
  };
  const std::vector<row> rows = {{"and_2", {0, 0, 0, 1}}, {"nand_2", {1, 1, 1, 0}},
                                 {"or_2", {0, 1, 1, 1}},  {"nor_2", {1, 0, 0, 0}},
                                 {"xor_2", {0, 1, 1, 0}}, {"not", {1, 1, 0, 0}}};
  for (const row& r : rows) {
    instance in = derived(r.name);
    in.rparm[0] = 4;
    for (int k = 0; k < 4; k++) {
      // A low input sits exactly at VH/2, which counts as low.
      in.vind[0] = k & 2 ? 2.001 : 2;
      in.vind[1] = k & 1 ? 4 : 2;
      EXPECT_EQ(source_value(in, model_of(r.name)), 4 * r.expect[k]) << r.name << " " << k;
    }
  }
}

TEST_F(Gates, OutputRowsInEveryAnalysis) {
  instance in = derived("and_2");
  in.vind = {5, 5, 0};
  in.v = {1, 0.5, 0};
  in.aux = {0.2, 0};
  in.auxs = {0.3, 0};
  auto dc = pass_flags(&flags_class::dc);
  in.call(e_and_2, dc.get());
  EXPECT_EQ(in.f[0], 0.2);
  EXPECT_EQ(in.f[1], -0.2);
  EXPECT_EQ(in.f[2], 0.5 - 5);
  auto su = pass_flags(&flags_class::startup);
  in.call(e_and_2, su.get());
  EXPECT_EQ(in.f[3], 0.3);
  EXPECT_EQ(in.f[4], -0.3);
  EXPECT_EQ(in.f[5], 0.5 - 5);
  for (auto a : {&flags_class::dc, &flags_class::trns}) {
    auto fl = pass_flags(a);
    expect_jacobian_matches(libs.ebes.get(), in, e_and_2, fl.get(), {0, 1, 2});
  }
  expect_jacobian_matches(libs.ebes.get(), in, e_and_2, su.get(), {3, 4, 5});
  auto guess = clear_flags();
  guess->init_guess = T;
  in.call(e_and_2, guess.get());
  EXPECT_EQ(in.v[0], 0);
  EXPECT_EQ(in.v[1], 0);
}

TEST_F(Gates, Converters) {
  instance d1 = derived("dac1");  // VH = 5
  for (auto c : std::vector<std::pair<int, double>>{{1, 2.5}, {0, -2.5}, {2, -2.5}}) {
    d1.dvar[0] = c.first;
    EXPECT_EQ(source_value(d1, e_dac1), c.second) << c.first;
  }
  instance d1a = derived("dac1a");
  d1a.dvar[0] = 1;
  EXPECT_EQ(source_value(d1a, e_dac1a), d1a.rparm[0]);
  instance d4 = derived("dac4");
  d4.rparm[0] = 8;
  d4.dvar = {1, 0, 1, 1, 0};
  EXPECT_DOUBLE_EQ(source_value(d4, e_dac4), 13 * 8 / 16.0);
  instance d8 = derived("dac8");
  d8.rparm[0] = 2.56;
  d8.dvar = {1, 1, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_DOUBLE_EQ(source_value(d8, e_dac8), 131 * 0.01);
}

TEST_F(Gates, ComparatorValuesAndCrossing) {
  instance c = derived("cmprtr_2");
  c.rparm[0] = 5;
  c.rparm[10] = -1;
  c.vind = {1, 1, 0};
  EXPECT_EQ(source_value(c, e_cmprtr_2), -1);
  c.vind[0] = 1.1;
  EXPECT_EQ(source_value(c, e_cmprtr_2), 5);

  instance c1 = derived("cmprtr_1");
  c1.rparm[7] = 1e-3;
  c1.rparm[8] = 1e-9;
  c1.rparm[9] = 1e-3;
  auto hist = clear_flags();
  hist->save_history = T;
  auto next = clear_flags();
  next->nexttime = T;
  // Two accepted steps: a rises 0 -> 1, b falls 2 -> 1.5 over 1 ms, so the
  // lines cross where 0 + 1000 s = 2 - 500 s, at s = 4/3 ms after t = 1 ms.
  const double samples[2][3] = {{1e-3, 0, 2}, {2e-3, 1, 1.5}};
  for (int k = 0; k < 2; k++) {
    hist->time = samples[k][0];
    hist->iter = k;
    c1.vr = {samples[k][1], samples[k][2], 0};
    c1.call(e_cmprtr_1, hist.get());
    // Before the second accepted step no crossing is predicted.
    next->time = samples[k][0];
    next->iter = k;
    c1.call(e_cmprtr_1, next.get());
    if (k == 0) {
      EXPECT_DOUBLE_EQ(next->time_nextbreak, 1e-3 + 1e-3);
    }
  }
  const double tc = 1e-3 + 4.0 / 3 * 1e-3;
  EXPECT_NEAR(next->time_nextbreak, tc - 1e-9, 1e-15);
  // Within 2 rparm8 of the crossing the break is after it.
  next->time = tc - 1.5e-9;
  c1.call(e_cmprtr_1, next.get());
  EXPECT_NEAR(next->time_nextbreak, tc + 1e-9, 1e-15);
  // A difference that changed by no more than rparm7 predicts nothing.
  c1.rparm[7] = 10;
  next->time = 2e-3;
  c1.call(e_cmprtr_1, next.get());
  EXPECT_DOUBLE_EQ(next->time_nextbreak, 3e-3);
}

TEST_F(Gates, SamplerBreaksAndTrackHold) {
  instance s = derived("sampler2");
  s.rparm[0] = 1e-3;
  s.rparm[1] = 0.35e-3;  // t0 later than the times below
  s.rparm[3] = 1e-4;
  s = [&] {
    auto one_time = clear_flags();
    one_time->one_time_parms = T;
    s.call(e_sampler2, one_time.get());
    return s;
  }();
  auto next = clear_flags();
  next->nexttime = T;
  // Phase T - tau: next break t + tau.
  next->time = 0.35e-3 + 0.9e-3 - 1e-3;
  s.call(e_sampler2, next.get());
  EXPECT_NEAR(next->time_nextbreak, next->time + 1e-4, 1e-15);
  // Phase 0.2 T: the phase reaches T - tau 0.7 T later.
  next->time = 0.35e-3 + 0.2e-3;
  s.call(e_sampler2, next.get());
  EXPECT_NEAR(next->time_nextbreak, next->time + 0.7e-3, 1e-15);
  // Phase 0.95 T, past T - tau: the start of the next period.
  next->time = 0.35e-3 + 0.95e-3;
  s.call(e_sampler2, next.get());
  EXPECT_NEAR(next->time_nextbreak, 0.35e-3 + 1e-3, 1e-12);

  // Tracks right after a sampling instant, holds in mid-period.
  s.vind[0] = 3;
  s.rparm[2] = 1;
  s.v = {0, 0, 0};
  auto tr = pass_flags(&flags_class::trns, 0.35e-3 + 5e-6);
  s.call(e_sampler2, tr.get());
  EXPECT_EQ(s.f[2], -3);
  tr->time = 0.35e-3 + 0.5e-3;
  s.call(e_sampler2, tr.get());
  EXPECT_EQ(s.f[2], -1);
  auto hist = clear_flags();
  hist->save_history = T;
  s.v = {2, 0.5, 0};
  s.call(e_sampler2, hist.get());
  EXPECT_EQ(s.rparm[2], 1.5);
  auto su = pass_flags(&flags_class::startup);
  s.call(e_sampler2, su.get());
  EXPECT_EQ(s.f[5], 1.5);

  auto dc = pass_flags(&flags_class::dc);
  fatal_result r = run_fatal([&] { s.call(e_sampler2, dc.get()); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "sampler2: DC not allowed. Halting...\n");
}

}  // namespace

}  // namespace elec_gates_converters_test_file
