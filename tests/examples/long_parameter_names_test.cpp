// Global parameter names of any length: the name lists are sized from the
// names read, so a long name is stored and found whole.
#include <gtest/gtest.h>

#include <string>

#include "examples_util.h"

namespace long_parameter_names_test_file {

using examples_test::run_rows;

// R1 = 2 kOhm over R2 = 1 kOhm from 1 V, each given by a greal: vout = 1/3 V.
std::string divider(const std::string& upper, const std::string& lower) {
  return "title: long names\n"
         "greal " +
         upper +
         "=2k\n"
         "greal " +
         lower +
         "=1k\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
         "   eelement type=r name=R1 p=in n=out r=" +
         upper +
         "\n"
         "   eelement type=r name=R2 p=out n=0 r=" +
         lower +
         "\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type dc\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

TEST(LongParameterNames, AreStoredAndFoundWhole) {
  for (size_t len : {size_t{99}, size_t{100}, size_t{150}, size_t{5000}}) {
    SCOPED_TRACE(len);
    // The two names differ only in their last character.
    const std::string stem(len - 1, 'g');
    const examples_test::rows r = run_rows(divider(stem + "a", stem + "b"), "out.dat");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 1u);
    EXPECT_NEAR(r[0][0], 1.0 / 3.0, 1e-6);
  }
}

}  // namespace long_parameter_names_test_file
