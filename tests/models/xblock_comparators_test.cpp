// The explicit comparators: level selection at and around the switching
// point in the serial, initial-guess and algebraic passes, the history and
// break prediction by step count, the trace lines and the level checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "halt.h"

namespace xblock_comparators_test_file {

namespace {

void levels(xblock_call& x, double lo, double hi) {
  x.rparm[0] = lo;
  x.rparm[1] = hi;
}

}  // namespace

TEST(XComparators, EqualInputsGiveTheHighLevel) {
  const struct {
    xbe_model* model;
    int n_in;
    double ref;  // r2 of the one-input comparators
  } cases[] = {{x_cmprtr, 2, 0}, {x_cmprtr_1, 2, 0}, {x_cmprtr_1a, 2, 0}, {x_cmprtr_2, 1, 0.3}};
  for (const auto& c : cases) {
    xblock_call x(c.model);
    levels(x, -1, 5);
    x.rparm[2] = c.ref;
    x.vr[0] = 0.3;
    x.vr[1] = c.n_in == 2 ? 0.3 : 0.0;
    const size_t out = static_cast<size_t>(c.n_in);
    x.evaluate();
    EXPECT_EQ(x.vr[out], 5.0);
    x.vr[out] = 0.0;
    x.init_guess();
    EXPECT_EQ(x.vr[out], 5.0);
    x.vr[out] = 2.0;
    x.alg();
    EXPECT_EQ(x.fh[0], 2.0 - 5.0);
    EXPECT_EQ(x.vr[out], 2.0);
    EXPECT_EQ(x.dfdvr(0, static_cast<int>(out)), 1.0);
    EXPECT_EQ(x.dfdvr(0, 0), 0.0);
  }
}

TEST(XComparators, LevelsAreNotReorderedWithoutHysteresis) {
  xblock_call x(x_cmprtr);
  levels(x, 3, -3);
  x.one_time();
  x.vr[0] = 1;
  x.vr[1] = 0;
  x.evaluate();
  EXPECT_EQ(x.vr[2], -3.0);
  x.vr[0] = -1;
  x.evaluate();
  EXPECT_EQ(x.vr[2], 3.0);
}

TEST(XComparators, PolarityOfTheOneInputComparators) {
  // cmprtr_2 inverted, above the reference: fh = vr[1] - x_low, vr[1] kept.
  xblock_call c2(x_cmprtr_2);
  levels(c2, 0, 1);
  c2.rparm[2] = 0.5;
  c2.iparm[0] = 1;
  c2.vr[0] = 0.8;
  c2.vr[1] = 0.7;
  c2.alg();
  EXPECT_EQ(c2.fh[0], 0.7);
  EXPECT_EQ(c2.vr[1], 0.7);
  // cmprtr_1b: polarity 0 gives vr[1] high above the reference, inverted
  // vr[1] low.
  for (int polarity : {0, 1}) {
    xblock_call b(x_cmprtr_1b);
    levels(b, 0, 1);
    b.rparm[2] = 0.5;
    b.iparm[0] = polarity;
    b.vr[0] = 0.8;
    b.evaluate();
    EXPECT_EQ(b.vr[1], polarity == 0 ? 1.0 : 0.0);
    EXPECT_EQ(b.vr[2], polarity == 0 ? 0.0 : 1.0);
    b.vr[0] = 0.2;
    b.evaluate();
    EXPECT_EQ(b.vr[1], polarity == 0 ? 0.0 : 1.0);
    EXPECT_EQ(b.vr[2], polarity == 0 ? 1.0 : 0.0);
  }
}

TEST(XComparators, InvertedHysteresisKeepsItsOutputInsideTheBand) {
  // cmprtr_hyst_1a (reference r2, band r3) and cmprtr_hyst_2b (reference
  // -h for i0 = 0, band r9), inverted: the last accepted output stays while
  // the input is inside the band, in both passes alike.
  struct hyst {
    xbe_model* model;
    int band_slot, last_slot;
    bool polarity_i1;
  };
  for (const hyst& h :
       {hyst{x_cmprtr_hyst_1a, 3, 11, false}, hyst{x_cmprtr_hyst_2b, 9, 11, true}}) {
    xblock_call x(h.model);
    levels(x, 0, 1);
    x.rparm[static_cast<size_t>(h.band_slot)] = 0.2;
    x.iparm[h.polarity_i1 ? 1 : 0] = 1;
    x.one_time();
    const double ref = h.model == x_cmprtr_hyst_1a ? 0.0 : -0.1;
    x.vr[1] = 5.0;
    x.init_guess();
    EXPECT_EQ(x.vr[1], 0.0);
    for (double last : {0.0, 1.0}) {
      x.rparm[static_cast<size_t>(h.last_slot)] = last;
      x.vr[0] = ref + 0.05;  // inside the band
      x.vr[1] = 7.0;
      x.alg();
      EXPECT_EQ(x.fh[0], 7.0 - last);
      x.evaluate();
      EXPECT_EQ(x.vr[1], last);
    }
    // Outside the band the inverted output follows the other side.
    x.vr[0] = ref + 0.5;
    x.evaluate();
    EXPECT_EQ(x.vr[1], 0.0);
    x.vr[0] = ref - 0.5;
    x.evaluate();
    EXPECT_EQ(x.vr[1], 1.0);
  }
}

TEST(XComparators, Hyst1GuessesAsIfThePreviousOutputWereLow) {
  xblock_call x(x_cmprtr_hyst_1);
  levels(x, 0, 1);
  x.rparm[12] = 0.2;  // band
  x.one_time();
  x.rparm[14] = 1.0;  // last output high
  x.vr[0] = 0.05;     // inside the band
  x.init_guess();
  EXPECT_EQ(x.vr[2], 0.0);
  x.evaluate();
  EXPECT_EQ(x.vr[2], 1.0);
}

TEST(XComparators, Cmprtr1HistoryAndPredictionByStep) {
  // x1 rises through x2 = 1: no history at step 0, a prediction from step 2
  // on, with the trace lines of every call.
  xblock_call x(x_cmprtr_1);
  levels(x, 0, 1);
  x.rparm[8] = 1e-6;
  x.rparm[9] = 1e-4;
  x.rparm[10] = 0.1;
  x.vr[1] = 1.0;
  std::string out;
  const fatal_result r = run_fatal([&x] {
    std::vector<double> breaks;
    for (int iter = 0; iter <= 3; iter++) {
      const double t = 0.1 * iter;
      x.vr[0] = t;  // x1 = t
      x.save_history(t, iter);
      breaks.push_back(x.nexttime(t, iter));
    }
    // Steps 1 to 3 saved their points (step 0 saved nothing);
    // steps 0 and 1 take the default step, steps 2 and 3 the crossing at 1.
    if (std::fabs(x.rparm[6] - 0.3) > 1e-12 || std::fabs(x.rparm[7] - 0.2) > 1e-12) halt_run();
    const double expect[4] = {0.1, 0.2, 1.0 - 1e-4, 1.0 - 1e-4};
    for (int k = 0; k < 4; k++)
      if (std::fabs(breaks[static_cast<size_t>(k)] - expect[k]) > 1e-12) halt_run();
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(r.output,
            "cmprtr_1.xbe: save_history: t=0, iter=0\n"
            "cmprtr_1.xbe: nexttime: t=0, iter=0\n"
            "cmprtr_1.xbe: save_history: t=0.1, iter=1\n"
            "cmprtr_1.xbe: nexttime: t=0.1, iter=1\n"
            "cmprtr_1.xbe: save_history: t=0.2, iter=2\n"
            "cmprtr_1.xbe: nexttime: t=0.2, iter=2\n"
            "cmprtr_1.xbe: save_history: t=0.3, iter=3\n"
            "cmprtr_1.xbe: nexttime: t=0.3, iter=3\n");
  // Step 0 left the history alone.
  xblock_call y(x_cmprtr_1);
  y.vr[0] = 4.0;
  testing::internal::CaptureStdout();
  y.save_history(0.0, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(y.rparm[2], 0.0);
  EXPECT_EQ(y.rparm[6], 0.0);
}

TEST(XComparators, Cmprtr1aTracesItsBreak) {
  xblock_call x(x_cmprtr_1a);
  x.rparm[10] = 0.5;
  const fatal_result r = run_fatal([&x] {
    x.vr[0] = 1.0;
    x.save_history(-0.5, -1);  // the solver's preparation: nothing stored
    if (x.rparm[2] != 0.0) halt_run();
    x.nexttime(0.25, 1);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "cmprtr_1a.xbe: save_history: t=-0.5, iter=-1\n"
            "cmprtr_1a.xbe: nexttime: t=0.25, iter=1\n"
            "cmprtr_1a.xbe: nexttime: time_nextbreak_x=0.75\n");
}

TEST(XComparators, HysteresisLevelChecksHalt) {
  for (const auto& c : {std::make_pair(x_cmprtr_hyst_1, std::string("cmprtr_hyst_1")),
                        std::make_pair(x_cmprtr_hyst_1a, std::string("cmprtr_hyst_1a")),
                        std::make_pair(x_cmprtr_hyst_2b, std::string("cmprtr_hyst_2b"))}) {
    const fatal_result r = run_fatal([&c] {
      xblock_call x(c.first);
      levels(x, 2, 1.5);
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              c.second + ".xbe: x_low <= x_high?\n  x_low=2\n  x_high=1.5\n  Halting...\n");
  }
  // The others accept any levels, with no message.
  for (xbe_model* m : {x_cmprtr, x_cmprtr_1, x_cmprtr_1a, x_cmprtr_1b, x_cmprtr_2}) {
    const fatal_result r = run_fatal([m] {
      xblock_call x(m);
      levels(x, 2, 1.5);
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, "");
  }
}

}  // namespace xblock_comparators_test_file
