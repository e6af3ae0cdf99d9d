// The variable that makes the programs' test copies throw at the start has
// no effect on the programs themselves: a user's environment cannot turn a
// run into a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "examples_util.h"

namespace test_seam_test_file {

namespace {

using namespace examples_test;

TEST(TestSeam, TheProgramsIgnoreTheTestCopiesVariable) {
  run_folder rf;
  setenv("TORVEL_TEST_EXCEPTION", "bad_alloc", 1);
  const run_result r = run_circuit(rf, example("rc_lowpass"));
  unsetenv("TORVEL_TEST_EXCEPTION");
  EXPECT_TRUE(r.ok()) << r.log();
  EXPECT_EQ(r.log().find("not enough memory"), std::string::npos) << r.log();
}

}  // namespace

}  // namespace test_seam_test_file
