// Small circuits that late-start tests run from t = 0 and from a late
// start: a source (the element lines under test) under one transient card,
// so that two runs differ only in the source and the start.
#ifndef TEST_LATE_CIRCUITS_H
#define TEST_LATE_CIRCUITS_H

#include <string>

#include "examples_util.h"

namespace examples_test {

// The element lines (after refnode 0) from the zero start, over span from
// T at trapezoidal steps of step, writing the one outvar name (the
// quantity it reads) to o.dat.
inline std::string trapezoidal_run(const std::string& elements, const std::string& name,
                                   const std::string& quantity, double T, double span,
                                   const std::string& step) {
  return "title: late start\n"
         "begin_circuit\n"
         "   refnode 0\n" +
         elements + "   outvar: " + name + "=" + quantity +
         "\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: " +
         span_words(T, span) + " delt_const=" + step +
         " trapezoidal=yes\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: " +
         name +
         "\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// The source lines (driving node a) into r from a to out and c from out
// to 0: vout, the capacitor's voltage, under trapezoidal_run.
inline std::string source_into_rc(const std::string& source, const std::string& r,
                                  const std::string& c, double T, double span,
                                  const std::string& step) {
  return trapezoidal_run(source + "   eelement type=r name=R1 p=a n=out r=" + r +
                             "\n"
                             "   eelement type=c name=C1 p=out n=0 c=" +
                             c + "\n",
                         "vout", "nodev_of_out", T, span, step);
}

}  // namespace examples_test

#endif
