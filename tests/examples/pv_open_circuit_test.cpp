// A photovoltaic module at open circuit: its operating point lies on the
// steep part of the diode curve, which Newton's method from zero reaches
// only through gmin stepping. The module's template asks for it, so the
// circuit needs no method card for it.
#include <gtest/gtest.h>

#include "examples_util.h"

namespace pv_open_circuit_test_file {

namespace {

using namespace examples_test;

TEST(PvModule, OpenCircuitVoltageWithoutAskingForGminStepping) {
  const std::string circuit =
      "title: PV module at open circuit\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   eelement type=solar_module_1 name=PV1 p=a n=0\n"
      "   outvar: va=nodev_of_a\n"
      "end_circuit\n"
      "begin_solve\n"
      "   solve_type dc\n"
      "   begin_output\n"
      "      filename pv.dat\n"
      "      variables: va\n"
      "   end_output\n"
      "end_solve\n"
      "end_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit, 120);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/pv.dat");
  ASSERT_FALSE(out.empty());
  ASSERT_FALSE(out.back().empty());
  // 47 cells at 21 V on the data sheet (25 degC); the cells run warmer than
  // the air at full sun, and the open-circuit voltage falls by 80 mV/K.
  const double va = out.back().back();
  EXPECT_GT(va, 15.0);
  EXPECT_LT(va, 21.0);
}

}  // namespace

}  // namespace pv_open_circuit_test_file
