// The counter-and-converter example end to end against the hand
// calculation: the clock falls at 5 + 10 j us (j = 0, 1, ...), each fall
// moves the 4-bit count up by one 200 ns later (from 15 back to 0), the
// converter puts out the count in volts (full scale 16 V over 16 codes), and
// the 1 kOhm, 1 nF load follows each step of the converter's output as
// 1 - exp(-t / 1 us).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace counter_dac_test_file {

namespace {

using namespace examples_test;

const double T_END = 200e-6, TAU = 1e-6;

// The counter's change times and the count after each.
struct step {
  double t;
  int count;
};

std::vector<step> steps() {
  std::vector<step> s;
  for (int j = 0; 5e-6 + 10e-6 * j + 200e-9 < T_END; j++)
    s.push_back({5e-6 + 10e-6 * j + 200e-9, (j + 1) % 16});
  return s;
}

int count_at(const std::vector<step>& s, double t) {
  int c = 0;
  for (const step& k : s)
    if (k.t <= t) c = k.count;
  return c;
}

// The filter's output: the sum of each converter step's response.
double filtered(const std::vector<step>& s, double t) {
  double v = 0;
  int before = 0;
  for (const step& k : s) {
    if (k.t >= t) break;
    v += (k.count - before) * (1 - std::exp(-(t - k.t) / TAU));
    before = k.count;
  }
  return v;
}

TEST(CounterDac, StaircaseLevelsAndEventTimes) {
  run_folder rf;
  const run_result r = run_circuit(rf, example("counter_dac"));
  ASSERT_TRUE(r.ok()) << r.log();
  const std::vector<step> expected = steps();
  ASSERT_EQ(expected.size(), 20u);

  // The digital file: every line the time, the clock and the bits q0 .. q3.
  // The bits change only at the expected times (to within the 1 ns the
  // digital times are printed to, 7 digits), and to the expected count.
  const rows bits = read_rows(rf.path() + "/run/bits.dat");
  ASSERT_GT(bits.size(), 40u);
  std::vector<step> seen;
  int last = 0;
  for (const std::vector<double>& row : bits) {
    ASSERT_EQ(row.size(), 6u);
    const int c = static_cast<int>(row[2] + 2 * row[3] + 4 * row[4] + 8 * row[5]);
    if (c != last) seen.push_back({row[0], c});
    last = c;
  }
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t k = 0; k < seen.size(); k++) {
    EXPECT_NEAR(seen[k].t, expected[k].t, 1e-9) << "change " << k + 1;
    EXPECT_EQ(seen[k].count, expected[k].count) << "change " << k + 1;
  }
  // The clock: 1 for the first 5 us of every 10 us.
  for (const std::vector<double>& row : bits) {
    const double phase = std::fmod(row[0], 10e-6);
    if (phase > 1e-9 && phase < 5e-6 - 1e-9) {
      EXPECT_EQ(row[1], 1) << "t = " << row[0];
    } else if (phase > 5e-6 + 1e-9 && phase < 10e-6 - 1e-9) {
      EXPECT_EQ(row[1], 0) << "t = " << row[0];
    }
  }

  // The analog file: the converter's levels exactly (7 printed digits) away
  // from the change times, where a file may hold the level before and
  // after; the filter's output against the sum of exponentials. The
  // trapezoidal rule at 0.1 us (a tenth of the time constant) errs by about
  // (h / tau)^2 / 12 times the step's response, under 1 mV for the 1 V
  // steps and some 10 mV after the 15 V fall; held to 20 mV.
  const rows dac = read_rows(rf.path() + "/run/dac.dat");
  ASSERT_GT(dac.size(), 1900u);
  double worst = 0;
  for (const std::vector<double>& row : dac) {
    ASSERT_EQ(row.size(), 3u);
    bool near_change = false;
    for (const step& k : expected) near_change = near_change || std::fabs(row[0] - k.t) < 1e-9;
    if (near_change) continue;
    EXPECT_NEAR(row[1], count_at(expected, row[0]), 1e-5) << "t = " << row[0];
    worst = std::max(worst, std::fabs(row[2] - filtered(expected, row[0])));
  }
  EXPECT_LE(worst, 20e-3);
  std::cout << "counter_dac: largest filter difference " << worst << " V" << '\n';
}

}  // namespace

}  // namespace counter_dac_test_file
