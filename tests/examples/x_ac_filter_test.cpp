// The x block filter_1 in the x AC solve, N(jw)/D(jw) of degree up to 5,
// against closed forms from ordinary frequencies to where the powers of
// s pass the doubles' range (s^5 above about 4e61 rad/s, below about
// 1e-62 rad/s), and the halts where no figure can be formed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace x_ac_filter_test_file {

namespace {

using namespace examples_test;

const double pi = 3.14159265358979323846;

// Frequency words in Hz for angular frequencies w (rad/s).
std::string hz_words(const std::vector<double>& w) {
  std::string out;
  for (double v : w) out += " " + time_word(v / (2.0 * pi));
  return out;
}

std::string x_ac_circuit(const std::string& blocks, const std::string& outvars,
                         const std::vector<double>& w, const std::string& variables) {
  return "title: filter_1 in the x AC solve\nbegin_circuit\n"
         "   xelement type=srcac name=U1 y=u a=1 f=0 offset=1\n" +
         blocks + "   outvar: " + outvars +
         "\nend_circuit\nbegin_solve\n   solve_type ac\n   vary_freq type table" + hz_words(w) +
         "\n   begin_output\n      filename out.dat output_hz=no\n      variables: " + variables +
         "\n   end_output\nend_solve\nend_cf\n";
}

// A figure: magnitude and phase in degrees (compared modulo 360).
struct figure {
  double mag, deg;
};

// 1/(1 + jw)^k for k = 1 and 5, jw/(1 + jw), (1 + 3 (jw)^5)/(2 + (jw)^5),
// (jw)^5/(2 (jw)^5), each in a form that no w puts past the doubles.
figure lag(double w, int k) {
  return {std::exp(-k * std::log(std::hypot(1.0, w))), -k * std::atan(w) * 180.0 / pi};
}
figure high_pass(double w) {
  return {w / std::hypot(1.0, w), std::atan2(1.0, w) * 180.0 / pi};
}
figure ratio(double w) {
  // (1 + 3j w^5)/(2 + j w^5): 1 + j at w = 1; to first order 0.5 at
  // 2.5 w^5 rad where w^5 is small, 3 at 5/(3 w^5) rad where it is large.
  if (w == 1.0) return {std::sqrt(2.0), 45.0};
  if (w < 1.0) return {0.5, 180.0 / pi * 2.5 * std::pow(w, 5.0)};
  return {3.0, 180.0 / pi * std::exp(std::log(5.0 / 3.0) - 5.0 * std::log(w))};
}

// Five filters from one source, at angular frequencies from 1e-70 to
// 1e300 rad/s: where the direct sums of a0..a5 s^k and b0..b5 s^k met
// s^5 past the doubles the run halted ("Singular matrix?"), or formed 0
// for both and halted there too. Every figure the doubles hold is its
// closed form. The fifth-order lag is 1e-310 at 1e62 rad/s, a subnormal
// that keeps every digit written (no line); 1e-320 at 1e64 rad/s, which
// keeps 3.4 digits, and 1e-800 at 1e160 rad/s, below the subnormals,
// each with its line.
TEST(XAcFilter1, FiguresFromOrdinaryToPastThePowersRangeMeetClosedForms) {
  const std::vector<double> w = {1e-70, 1.0, 1e62, 1e64, 1e160, 1e300};
  const std::string blocks =
      "   xelement type=filter_1 name=L x=u y=l a0=1 b0=1 b1=1\n"
      "   xelement type=filter_1 name=Q x=u y=q a0=1 b0=1 b1=5 b2=10 b3=10 b4=5 b5=1\n"
      "   xelement type=filter_1 name=H x=u y=h a0=0 a1=1 b0=1 b1=1\n"
      "   xelement type=filter_1 name=R x=u y=r a0=1 a5=3 b0=2 b1=0 b5=1\n"
      "   xelement type=filter_1 name=E x=u y=e a0=0 a5=1 b0=0 b1=0 b5=2\n";
  run_folder rf;
  const run_result r = run_circuit(
      rf,
      x_ac_circuit(blocks,
                   "l=xvar_ac_of_l q=xvar_ac_of_q h=xvar_ac_of_h r=xvar_ac_of_r "
                   "e=xvar_ac_of_e",
                   w,
                   "mag_of_l phase_of_l mag_of_q phase_of_q mag_of_h phase_of_h mag_of_r "
                   "phase_of_r mag_of_e phase_of_e"),
      120);
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string& out = r.torvel.output;
  const std::string q64 =
      "write_ac_x: warning: output variable q at frequency=1e+64 rad/s is 9.999888672e-321 in "
      "magnitude, below the least normal number: it keeps at most 3.4 digits (the doubles there "
      "lie 4.940656458e-324 apart, 0.00049 of it).";
  const std::string q160 =
      "write_ac_x: warning: output variable q at frequency=1e+160 rad/s keeps no digit: its size "
      "lies below the least subnormal number (4.940656458e-324), and it is written as 0.";
  const size_t at64 = out.find(q64);
  EXPECT_NE(at64, std::string::npos) << out;
  EXPECT_NE(out.find(q160, at64 == std::string::npos ? 0 : at64), std::string::npos) << out;
  size_t warnings = 0;
  for (size_t at = out.find("warning"); at != std::string::npos; at = out.find("warning", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 2u) << out;

  const rows res = read_rows(rf.path() + "/run/out.dat");
  ASSERT_EQ(res.size(), w.size());
  for (size_t i = 0; i < w.size(); i++) {
    SCOPED_TRACE("w = " + time_word(w[i]));
    ASSERT_EQ(res[i].size(), 11u);
    EXPECT_NEAR(res[i][0], w[i], 1e-6 * w[i]);
    const figure lost{0.0, 0.0};
    const figure want[] = {lag(w[i], 1),
                           w[i] >= 1e160 ? lost : lag(w[i], 5),
                           high_pass(w[i]),
                           ratio(w[i]),
                           {0.5, 0.0}};
    for (size_t k = 0; k < 5; k++) {
      SCOPED_TRACE("filter " + std::to_string(k));
      const double mag = res[i][1 + 2 * k], deg = res[i][2 + 2 * k];
      // Seven digits written; a subnormal figure keeps what its spacing
      // leaves (1e-310 lies 4.9e-324 from the next).
      EXPECT_NEAR(mag, want[k].mag, 1e-6 * want[k].mag + 5e-324);
      if (want[k].mag == 0.0) continue;
      const double turns = (deg - want[k].deg) / 360.0;
      EXPECT_NEAR((turns - std::round(turns)) * 360.0, 0.0, 1e-6 * std::fabs(want[k].deg) + 1e-300);
    }
  }
}

// Where no figure can be formed the run halts naming the frequency and
// what it holds, and writes no line for that frequency:
// - 1/s^5 at 1e-70 rad/s is 1e350, past the doubles: the solve finds
//   y not finite;
// - an x block whose own AC row leaves the doubles' range (the lag
//   a0/(b0 + b1 p) in its Bode form, whose straight lines take the
//   coefficients normalised by b1 = 1e-200: b0 wc/b1 is 6e502) halts
//   naming the block, not the solve's pivot;
// - the sampled a0/(b0 + b1 z^-1) with a0/b0 1e600: its row holds that
//   ratio, and the solve finds y not finite, naming y and its block.
TEST(XAcFilter1, FiguresPastTheDoublesHaltNamingWhereAndWhen) {
  struct halt_case {
    const char* name;
    std::string block;
    std::vector<double> w;
    std::vector<std::string> lines;
    size_t written;  // result lines before the halt
  };
  const halt_case cases[] = {
      {"1/s^5 past the doubles",
       "   xelement type=filter_1 name=F x=u y=y a0=1 b0=0 b1=0 b5=1\n",
       {1.0, 1e-70},
       {"solve_ac_x: the AC solution holds ", " at f = 1.591549431e-71 Hz (entry 1, x variable y"},
       1},
      {"a Bode lag's row",
       "   xelement type=filter_z0_p1 name=L1 x=u y=y bode=1 a0=1 b0=1e200 b1=1e-200 "
       "fc=1e100\n",
       {2.0 * pi},
       {"solve_ac_x: x block L1 (filter_z0_p1) gives an AC row that is not finite at f = 1 Hz "
        "(w = 6.283185307 rad/s): its parameters take the row past the doubles' range there.\n"
        "  Halting...\n"},
       0},
      {"a sampled filter's figure",
       "   xelement type=d_filter_z0_p1 name=D1 x=u y=y a0=1e300 b0=1e-300 b1=0\n",
       {2.0 * pi},
       {"solve_ac_x: the AC solution holds ", " at f = 1 Hz (entry 1, x variable y (read by D1))"},
       0},
  };
  for (const halt_case& c : cases) {
    SCOPED_TRACE(c.name);
    run_folder rf;
    const run_result r =
        run_circuit(rf, x_ac_circuit(c.block, "y=xvar_ac_of_y", c.w, "mag_of_y phase_of_y"), 120);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    for (const std::string& l : c.lines)
      EXPECT_NE(r.torvel.output.find(l), std::string::npos) << l << "\n---\n" << r.log();
    EXPECT_EQ(r.torvel.output.find("Singular"), std::string::npos) << r.log();
    EXPECT_EQ(r.torvel.output.find("Program completed"), std::string::npos) << r.log();
    EXPECT_EQ(read_rows(rf.path() + "/run/out.dat").size(), c.written);
  }
}

}  // namespace

}  // namespace x_ac_filter_test_file
