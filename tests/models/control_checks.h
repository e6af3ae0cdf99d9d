// Small checks shared by the control-block tests.
#ifndef TEST_MODELS_CONTROL_CHECKS_H
#define TEST_MODELS_CONTROL_CHECKS_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control_harness.h"
#include "fatal.h"

// The level a block asks of output out in a transient matrix pass at time:
// f[row] = vr[out] - level, read with vr[out] = 0.
inline double level_at(block_call& b, double time, int out, int row = 0) {
  b.vr[static_cast<size_t>(out)] = 0.0;
  b.matrix(block_call::trns, time);
  return -b.f[static_cast<size_t>(row)];
}

// fn ends the run with exactly output and exit status 1.
inline void expect_halt(const std::function<void()>& fn, const std::string& output) {
  const fatal_result r = run_fatal(fn);
  EXPECT_EQ(r.exit_status, 1) << output;
  EXPECT_EQ(r.output, output);
}

#endif
