// The RC, RL and RLC step examples end to end against their closed forms:
// each example runs the same transient with the trapezoidal rule, back
// Euler and Gear-2 at a constant step h, here at h and at h/2. The error
// must stay within the stated bound at h, and halving the step must divide
// it by about 4 for the two second-order methods and by about 2 for back
// Euler.
//
// A start-up section before each transient puts the circuit in its state at
// t = 0 with the source on, so each transient starts at a clean step. Result
// files hold 7 significant digits, far below the errors compared here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "examples_util.h"

namespace closed_form_test_file {

namespace {

using namespace examples_test;

// 1 - exp(-t/tau): the RC output voltage (1 V step) and the RL current (10 V
// over 10 Ohm); tau = RC = L/R = 1 ms.
double first_order(double t) {
  return 1.0 - std::exp(-t / 1e-3);
}

// Series RLC, 10 Ohm, 1 mH, 1 uF, 1 V step: the capacitor voltage.
double rlc_capacitor_voltage(double t) {
  const double alpha = 10.0 / (2 * 1e-3), w0 = 1.0 / std::sqrt(1e-3 * 1e-6);
  const double wd = std::sqrt(w0 * w0 - alpha * alpha);
  return 1.0 - std::exp(-alpha * t) * (std::cos(wd * t) + alpha / wd * std::sin(wd * t));
}

struct method_bound {
  const char* file_suffix;  // result file: <prefix>_<suffix>.dat
  double bound;             // largest error allowed at step h
  double ratio_low, ratio_high;
};

struct step_case {
  const char* example;
  const char* prefix;
  const char* h_line;  // the example's step definition, replaced per run
  double h;
  std::function<double(double)> exact;  // the first output column
  method_bound methods[3];
};

// Largest error of column 1 over the result's points.
double max_error(const rows& r, const std::function<double(double)>& exact) {
  double e = 0;
  for (const std::vector<double>& row : r) {
    if (row.size() < 2) return INFINITY;
    e = std::max(e, std::fabs(row[1] - exact(row[0])));
  }
  return r.empty() ? INFINITY : e;
}

// The bounds: with x = h/tau (first order) or w0 h (RLC), the global error
// of the trapezoidal rule is about x^2/12 times the largest t/tau e^(-t/tau)
// (0.37), that of Gear-2 is led by its back Euler first step, x^2/2, and
// back Euler's is about x/2 times 0.37; the RLC adds the ringing's phase
// error. Each bound leaves about a factor 2 over the error met.
const step_case cases[] = {
    {"rc_lowpass",
     "rc",
     "greal h=10u",
     50e-6,
     first_order,
     {{"trz", 2e-4, 3.5, 4.5}, {"be", 2e-2, 1.7, 2.3}, {"gear2", 3e-3, 3.5, 4.5}}},
    {"rl_step",
     "rl",
     "greal h=10u",
     50e-6,
     first_order,
     {{"trz", 2e-4, 3.5, 4.5}, {"be", 2e-2, 1.7, 2.3}, {"gear2", 3e-3, 3.5, 4.5}}},
    {"rlc_ring",
     "rlc",
     "greal h=1u",
     2e-6,
     rlc_capacitor_voltage,
     {{"trz", 2e-3, 3.5, 4.5}, {"be", 0.15, 1.6, 2.4}, {"gear2", 6e-3, 3.5, 4.5}}},
};

// Short test names in CTest's list.
void PrintTo(const step_case& c, std::ostream* os) {
  *os << c.example;
}

class ClosedForm : public ::testing::TestWithParam<step_case> {};

TEST_P(ClosedForm, ErrorBoundAndOrderOfEachMethod) {
  const step_case& c = GetParam();
  double errors[2][3];
  for (int run = 0; run < 2; run++) {
    const double h = run == 0 ? c.h : c.h / 2;
    std::ostringstream line;
    line << "greal h=" << h;
    run_folder rf;
    const run_result r = run_circuit(rf, replaced(example(c.example), c.h_line, line.str()));
    ASSERT_TRUE(r.ok()) << r.log();
    for (int m = 0; m < 3; m++) {
      const std::string file =
          rf.path() + "/run/" + c.prefix + "_" + c.methods[m].file_suffix + ".dat";
      errors[run][m] = max_error(read_rows(file), c.exact);
    }
  }
  for (int m = 0; m < 3; m++) {
    const method_bound& b = c.methods[m];
    EXPECT_LE(errors[0][m], b.bound) << b.file_suffix;
    const double ratio = errors[0][m] / errors[1][m];
    EXPECT_GE(ratio, b.ratio_low) << b.file_suffix << " error " << errors[0][m];
    EXPECT_LE(ratio, b.ratio_high) << b.file_suffix << " error " << errors[0][m];
    std::cout << c.example << " " << b.file_suffix << ": error " << errors[0][m]
              << " at h = " << c.h << ", " << errors[1][m] << " at h/2, ratio " << ratio << '\n';
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ClosedForm, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<step_case>& i) {
                           return std::string(i.param.example);
                         });

}  // namespace

}  // namespace closed_form_test_file
