// The explicit samplers: the held value and the window, the delay line of
// sampler3 shifted only in save_history passes at an instant, the initial
// guess from igparm, and the n_delay check.
#include <gtest/gtest.h>

#include <string>

#include "control_harness.h"
#include "fatal.h"

TEST(XSamplers, Sampler2HoldsTheLastAcceptedOutput) {
  // T = 1, ta = 0.01: window ta/10 around each instant.
  xblock_call x(x_sampler2);
  x.rparm[0] = 1.0;
  x.rparm[3] = 0.01;
  x.igparm[0] = 4.0;
  x.one_time();
  x.init_guess();
  EXPECT_EQ(x.vr[1], 4.0);
  x.vr[0] = 7.0;
  x.evaluate(2.0);  // at an instant: follows the input
  EXPECT_EQ(x.vr[1], 7.0);
  x.save_history(2.0, 1);
  x.vr[0] = 9.0;
  x.evaluate(2.5);  // between instants: holds
  EXPECT_EQ(x.vr[1], 7.0);
  x.vr[1] = 1.0;
  x.alg(2.5);
  EXPECT_EQ(x.fh[0], 1.0 - 7.0);
  EXPECT_EQ(x.dfdvr(0, 1), 1.0);
  // Breaks ta before each instant and on it.
  EXPECT_NEAR(x.nexttime(2.5, 1), 2.99, 1e-12);
  EXPECT_NEAR(x.nexttime(2.99, 1), 3.0, 1e-12);
}

TEST(XSamplers, Sampler3DelaysByWholePeriods) {
  xblock_call x(x_sampler3);
  x.rparm[0] = 1.0;
  x.rparm[3] = 0.01;
  x.iparm[0] = 2;
  x.one_time();
  for (int k = 1; k <= 3; k++) {
    x.vr[0] = 10.0 * k;
    x.save_history(k, k);        // an instant: the line shifts
    x.save_history(k + 0.5, k);  // between instants: nothing
  }
  // Line: s0 30, s1 20, s2 10. Between instants the output is s2, at an
  // instant s1.
  x.evaluate(3.5);
  EXPECT_EQ(x.vr[1], 10.0);
  x.evaluate(4.0);
  EXPECT_EQ(x.vr[1], 20.0);
}

TEST(XSamplers, Sampler3RefusesItsDelayCount) {
  for (int n : {0, 5}) {
    const fatal_result r = run_fatal([n] {
      xblock_call x(x_sampler3);
      x.rparm[0] = 1.0;
      x.iparm[0] = n;
      x.one_time();
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "sampler3.xbe: n_delay must be between 1 and 4.\n  n_delay is " +
                            std::to_string(n) + "\n  Halting...\n");
  }
}
