// A value that overflows to infinity halts the run as one that is not a
// number does, and the halt says which of the two it found: an infinite
// value is no result either, and the line that would hold it is never
// written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"
#include "user_files.h"

namespace non_finite_test_file {

namespace {

using namespace examples_test;

std::string circuit(const std::string& elements, const std::string& solve,
                    const std::string& vars) {
  return "title: overflow\nbegin_circuit\n" + elements + "end_circuit\nbegin_solve\n" + solve +
         "   begin_output\n      filename out.dat\n      variables: " + vars +
         "\n   end_output\nend_solve\nend_cf\n";
}

// Two gains of 1e200 after a source of 1: the second output is 1e400.
const char* const x_chain =
    "   xelement type=srcac name=U1 y=u a=1 f=0 offset=1\n"
    "   xelement type=multscl name=M1 x=u y=v k=1e200\n"
    "   xelement type=multscl name=M2 x=v y=w k=1e200\n"
    "   outvar: w=xvar_of_w\n";

// The same from a sine that starts at 0, beside a lag (so that the
// other methods may run): the first step overflows (in RKF45 its stages,
// named by the time the step starts from).
const char* const x_sine_chain =
    "   xelement type=srcac name=U1 y=u a=1 f=1k\n"
    "   xelement type=lag_1 name=L1 x=u y=z tau=1m\n"
    "   xelement type=multscl name=M1 x=u y=v k=1e200\n"
    "   xelement type=multscl name=M2 x=v y=w k=1e200\n"
    "   outvar: w=xvar_of_w z=xvar_of_z\n";

// The same with two controlled sources in a linear network.
const char* const e_chain =
    "   refnode 0\n"
    "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
    "   eelement type=r name=R1 p=in n=0 r=1k\n"
    "   eelement type=vcvs name=E1 p=a n=0 cp=in cn=0 k=1e200\n"
    "   eelement type=r name=R2 p=a n=0 r=1k\n"
    "   eelement type=vcvs name=E2 p=b n=0 cp=a cn=0 k=1e200\n"
    "   eelement type=r name=R3 p=b n=0 r=1k\n"
    "   outvar: vb=nodev_of_b\n";

// The same beside a diode, which makes the network nonlinear.
const std::string e_chain_nonlinear = std::string(e_chain) +
                                      "   eelement type=r name=R4 p=in n=c r=1k\n"
                                      "   eelement type=diode name=D1 p=c n=0\n";

// A control constant of 1e308 x c.
std::string const_of(int c) {
  return "   gelement type=const name=K1 y=a k=1e308 c=" + std::to_string(c) +
         "\n   outvar: a=var_of_a\n";
}

const char* const trns_solve =
    "   solve_type trns\n   initial_sol initialize\n"
    "   method: t_end=10u delt_const=1u back_euler=yes\n";

// An x constant of 1e308 x c in an x-mixed circuit: another x constant
// reaches a control block beside a network, so the value is held by the x
// blocks alone.
std::string x_const_of(int c) {
  return "   refnode 0\n"
         "   xelement type=const name=XK y=u k=1e308 c=" +
         std::to_string(c) +
         "\n"
         "   xelement type=const name=XW y=w c=1\n"
         "   gelement type=xtog name=XG x=w y=gy\n"
         "   gelement type=const name=GK y=gx c=1\n"
         "   eelement type=vsrc_1 name=V1 p=a n=0 v_ctl=gx\n"
         "   eelement type=r name=R1 p=a n=0 r=1k\n"
         "   outvar: va=nodev_of_a u=xvar_of_u\n";
}

const char* const x_mixed_solve =
    "   solve_type trns\n   initial_sol initialize\n"
    "   method: t_end=20u delt_const=1u delt_max=1u delt_const_x=10u back_euler=yes "
    "forward_euler=yes\n";

struct overflow_case {
  const char* label;
  std::string elements;
  const char* solve;  // solve_type and method lines
  const char* vars;
  const char* routine;  // the routine that reports the infinite value
  std::string after;    // the lines after the report
};

const overflow_case overflow_cases[] = {
    {"x_loop_at_its_start", x_chain,
     "   solve_type trns\n   initial_sol initialize\n"
     "   method: t_end=1m delt_const_x=2u forward_euler=yes\n",
     "w", "solve_trns_x_feuler", "  time=0\n  Halting...\n"},
    {"x_loop_step_rk4", x_sine_chain,
     "   solve_type trns\n   initial_sol initialize\n"
     "   method: t_end=1m delt_const_x=2u RK4=yes\n",
     "w z", "solve_trns_x_rk4", "  time=2e-06\n  Halting...\n"},
    {"x_loop_step_rkf45", x_sine_chain,
     "   solve_type trns\n   initial_sol initialize\n"
     "   method: t_end=1m delt_const_x=2u delt_max_x=2u RKF45=yes\n",
     "w z", "solve_trns_x_rkf45", "  time=0\n  Halting...\n"},
    {"dc_linear", e_chain, "   solve_type dc\n", "vb", "solve_linear_dc", "  Halting...\n"},
    {"trns_linear", e_chain, trns_solve, "vb", "solve_linear_trns", "  Halting...\n"},
    // The Newton iteration gives up on the value and gmin stepping meets
    // it again.
    {"dc_newton", e_chain_nonlinear, "   solve_type dc\n", "vb", "solve_newton_dc",
     "gmin_step_dc_1: iter_gmin=0, gmin_present=0.1\n" + non_finite_lines("gmin_step_dc_1", "inf") +
         "gmin_step_dc_1:\n   N-R iterations did not converge.\n   Halting...\n"},
    // A control constant of 1e308 x 10 at the start of the implicit
    // transient: its first line is not written.
    {"trns_first_line", const_of(10), trns_solve, "a", "solve_trns", "  time=0\n  Halting...\n"},
    {"trns_first_line_x_mixed", x_const_of(10), x_mixed_solve, "va u", "solve_trns",
     "  time=0\n  Halting...\n"},
};

class Overflow : public ::testing::TestWithParam<overflow_case> {};

TEST_P(Overflow, HaltsNamingInf) {
  const overflow_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, circuit(c.elements, c.solve, c.vars));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string& out = r.torvel.output;
  const std::string tail = non_finite_lines(c.routine, "inf") + c.after;
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  EXPECT_EQ(read_text(rf.path() + "/run/out.dat").find("inf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Circuits, Overflow, ::testing::ValuesIn(overflow_cases),
                         [](const ::testing::TestParamInfo<overflow_case>& i) {
                           return std::string(i.param.label);
                         });

// The other side of the first-line check: a constant of 1e308 x 1 is
// finite, and every line holds it in its last column.
TEST(Overflow, TheLargestFiniteConstantRuns) {
  const struct {
    std::string elements;
    const char* solve;
    const char* vars;
    size_t lines;
  } cases[] = {{const_of(1), trns_solve, "a", 11}, {x_const_of(1), x_mixed_solve, "va u", 21}};
  for (const auto& c : cases) {
    run_folder rf;
    const run_result r = run_circuit(rf, circuit(c.elements, c.solve, c.vars));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(out.size(), c.lines) << c.vars;
    EXPECT_EQ(out.front()[0], 0.0);
    for (const std::vector<double>& row : out) EXPECT_EQ(row.back(), 1e308) << c.vars;
  }
}

// The series RLC example with C = 1e300 F: its capacitor's admittance
// (6e302 S at 100 Hz, 6e306 S at 1 MHz) swamps the inductor's beside it,
// and the capacitor's voltage, 1.588e-304 at 100 Hz (ngspice writes the
// same), came out of the nodal elimination as the rounding of values near
// 1 (8.67e-19 at 180 degrees, then 0, and a NaN at 218776 Hz in an earlier
// order). The capacitor is carried by its current, and every line is the
// closed form (1/(j w C)) / (R + j w L + 1/(j w C)), written so that no
// product overflows, to 1e-6, down to 2.5e-311 at 1 MHz. With C = 1 uF,
// as shipped, it runs quietly too.
TEST(Overflow, SwampedCapacitorVoltageIsRightInAc) {
  const std::string shipped = example("rlc_ac");
  const size_t at = shipped.find("c=1u");
  ASSERT_NE(at, std::string::npos);
  const double pi = 3.14159265358979323846;
  for (const double c : {1e-6, 1e300}) {
    SCOPED_TRACE(c);
    std::string text = shipped;
    if (c > 1.0) text.replace(at, 4, "c=1e300");
    run_folder rf;
    const run_result r = run_circuit(rf, text, 120);
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(r.torvel.output.find("keeps"), std::string::npos) << r.torvel.output;
    const rows out = read_rows(rf.path() + "/run/rlc_ac.dat");
    ASSERT_EQ(out.size(), 201u);
    for (const std::vector<double>& row : out) {
      const double w = 2.0 * pi * row[0];
      const std::complex<double> zc = 1.0 / std::complex<double>(0.0, w * c);
      const std::complex<double> v = zc / (10.0 + std::complex<double>(0.0, w * 1e-3) + zc);
      // Each figure and the frequency are read back at seven digits: that
      // alone moves the magnitude by up to 1.7e-6 of it, and near the 1 uF
      // circuit's resonance the phase by up to 4e-5 degrees.
      EXPECT_NEAR(row[1], std::abs(v), 3e-6 * std::abs(v)) << row[0];
      EXPECT_NEAR(row[2], std::arg(v) * 180.0 / pi, 1e-4) << row[0];
    }
  }
}

// AC figures below the least normal number: a subnormal is a whole
// multiple of the least one, 4.94e-324, and keeps log10(|v| / 4.94e-324)
// digits at most, whatever the line prints. Each figure that keeps fewer
// than the seven written gets a warning line naming the variable and the
// frequency, and the run goes on: the figures are right as far as a double
// holds them. 1e-11 V into 1e300 Ohm over 1e-9 Ohm gives b = 1e-320 at
// every frequency (one line, at the first); 1 V into 1e20 Ohm and 1e290 F
// gives c = -j / (w R C), 1.59e-316 at 100 kHz (7.5 digits: no line) down
// to 1.59e-320 at 1 GHz (a line from 1 MHz on, each point keeping fewer
// digits than the last). A nyquist block's figures are the parts: the
// imaginary part of c is subnormal, its real part (1/(w R C)^2) is 0.
TEST(Overflow, SubnormalAcFiguresAreNamed) {
  const std::string text =
      "title: subnormal\nbegin_circuit\n   refnode 0\n"
      "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1e-11\n"
      "   eelement type=r name=R1 p=in n=b r=1e300\n"
      "   eelement type=r name=R2 p=b n=0 r=1e-9\n"
      "   eelement type=vsrcac name=V2 p=in2 n=0 v_peak=1\n"
      "   eelement type=r name=R3 p=in2 n=c r=1e20\n"
      "   eelement type=c name=C3 p=c n=0 c=1e290\n"
      "   outvar: vb=nodev_ac_of_b vc=nodev_ac_of_c\nend_circuit\n"
      "begin_solve\n   solve_type ac\n   vary_freq from 1e5 to 1e9 type log n_points 5\n"
      "   begin_output\n      filename out.dat\n"
      "      variables: mag_of_vb phase_of_vb mag_of_vc phase_of_vc\n   end_output\n"
      "   begin_output\n      filename ny.dat nyquist=yes\n"
      "      variables: phase_of_vc mag_of_vc\n   end_output\n"
      "end_solve\nend_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, text, 120);
  ASSERT_TRUE(r.ok()) << r.log();
  const double least = 4.9406564584124654e-324, pi = 3.14159265358979323846;
  const double freqs[] = {1e5, 1e6, 1e7, 1e8, 1e9};
  // Each figure within the subnormals' rounding (half of least) of the
  // closed form, beside the 7 digits it is printed with.
  const auto near = [&](double figure, double exact) {
    EXPECT_NEAR(figure, exact, 0.5 * least + 1e-6 * std::fabs(exact)) << exact;
  };
  const rows polar = read_rows(rf.path() + "/run/out.dat");
  const rows parts = read_rows(rf.path() + "/run/ny.dat");
  ASSERT_EQ(polar.size(), 5u);
  ASSERT_EQ(parts.size(), 5u);
  std::vector<std::string> expected;  // variable, frequency and what each line names
  std::vector<double> exact;          // the closed form of the value it names
  for (size_t i = 0; i < 5; ++i) {
    const double f = freqs[i], vc = 1.0 / (2.0 * pi * f * 1e20) / 1e290;
    SCOPED_TRACE(f);
    EXPECT_NEAR(polar[i][0], f, 1e-6 * f);
    near(polar[i][1], 1e-320);
    EXPECT_EQ(polar[i][2], 0.0);
    near(polar[i][3], vc);
    EXPECT_EQ(polar[i][4], -90.0);
    EXPECT_EQ(parts[i][1], 0.0);
    near(parts[i][2], -vc);
    const std::string hz = std::to_string(static_cast<long>(f));
    if (i == 0) {
      expected.push_back("vb " + hz + " magnitude");
      exact.push_back(1e-320);
      continue;
    }
    expected.push_back("vc " + hz + " magnitude");
    expected.push_back("vc " + hz + " imaginary part");
    exact.insert(exact.end(), {vc, vc});
  }
  // The lines in the order written, each with the digits it states: those
  // the closed form's value can keep, rounded up to the tenth written.
  std::istringstream lines(r.torvel.output);
  std::string line;
  size_t n = 0;
  while (std::getline(lines, line)) {
    if (line.find("warning: output variable") == std::string::npos) continue;
    char var[16], hz[16], what[32];
    double size = 0.0, digits = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "write_ac: warning: output variable %15s at frequency=%15s Hz is %lf "
                          "in %31[^,], below the least normal number: it keeps at most %lf "
                          "digits.",
                          var, hz, &size, what, &digits),
              5)
        << line;
    ASSERT_LT(n, expected.size()) << r.torvel.output;
    EXPECT_EQ(std::string(var) + " " + hz + " " + what, expected[n]) << line;
    EXPECT_NEAR(size, exact[n], 0.5 * least + 1e-9 * exact[n]) << line;
    const double can = std::log10(exact[n] / least);
    EXPECT_GE(digits, can - 1e-3) << line;
    EXPECT_LE(digits, can + 0.1) << line;
    ++n;
  }
  EXPECT_EQ(n, expected.size()) << r.torvel.output;
}

// Runs the circuit head (its elements and outvar line) in an ac section
// over freqs writing variables to out.dat: the warning lines on digits are
// lines, in that order and no other, and the written figures those given
// per frequency, to the seven digits written (a subnormal within its
// rounding too).
void check_underflow_case(const std::string& head, const char* freqs, const char* variables,
                          const std::vector<std::vector<double>>& figures,
                          const std::vector<std::string>& lines) {
  const std::string text =
      head + "end_circuit\nbegin_solve\n   solve_type ac\n   vary_freq type table " + freqs +
      "\n   begin_output\n      filename out.dat\n      variables: " + variables +
      "\n   end_output\nend_solve\nend_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, text, 120);
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string& out = r.torvel.output;
  size_t from = 0;
  for (const std::string& l : lines) {
    const size_t at = out.find(l, from);
    EXPECT_NE(at, std::string::npos) << l << out;
    if (at != std::string::npos) from = at + l.size();
  }
  size_t said = 0;
  for (size_t at = out.find("digit"); at != std::string::npos; at = out.find("digit", at + 1))
    ++said;
  EXPECT_EQ(said, lines.size()) << out;
  const rows res = read_rows(rf.path() + "/run/out.dat");
  ASSERT_EQ(res.size(), figures.size());
  for (size_t i = 0; i < res.size(); i++) {
    ASSERT_EQ(res[i].size(), figures[i].size() + 1);
    for (size_t j = 0; j < figures[i].size(); j++) {
      const double want = figures[i][j];
      EXPECT_NEAR(res[i][j + 1], want, 1e-6 * std::fabs(want) + 0.5 * 4.9406564584124654e-324)
          << "point " << i << ", figure " << j;
    }
  }
}

// AC figures whose exact value lies below the least subnormal number: the
// solve leaves them at exactly 0, written as 0 at 0 deg. Each written
// variable read from such a 0 gets one warning, at the first frequency
// where it happens, and the run goes on (status 0); a 0 that is one gets
// none. The figures: closed forms and 60-digit solves of the networks.
// - 1 V into 1e155 Ohm and 1e155 F: 1 / (w R C), 1.59e-314 at 1 kHz (at
//   -90 deg) and 1.6e-326 at 1e15 Hz.
// - three sections of 1 H and 1 F between 1 Ohm ends: the far end is
//   1.6e-23 at 1 kHz and 1.6e-329 at 1e54 Hz (the node before it 6.4e-220).
// - ten sections of 1 uH and 1 nF between 50 Ohm ends: at 1e24 Hz the far
//   end is 1.1e-346, the node before it 4.3e-312; at 1e26 Hz 1.1e-386 and
//   4.3e-348, the far end's neighbours both 0 (one line each: the far
//   end's was said at 1e24 Hz).
// - a node between +1 V and -1 V through equal resistors (0 by balance),
//   one with no path from a source, and one held by a 0 V source beside
//   the 1e155 pair's node: each a true 0, no line; the pair's node its.
TEST(Overflow, AcFiguresBelowTheSubnormalsAreNamed) {
  struct underflow_case {
    const char* name;
    std::string elements;  // and the outvar line
    const char* freqs;
    const char* variables;
    std::vector<std::vector<double>> figures;  // per frequency, the written figures
    std::vector<std::string> lines;            // the warnings, in order
  };
  const auto line = [](const char* var, const char* f) {
    return std::string("write_ac: warning: output variable ") + var + " at frequency=" + f +
           " Hz keeps no digit: its size lies below the least subnormal number "
           "(4.940656458e-324), and it is written as 0.\n"
           "  output block 0 of solve section 0, file out.dat\n";
  };
  const double pi = 3.14159265358979323846;
  std::string ladder10 = "   eelement type=r name=RS p=in n=n0 r=50\n";
  for (int k = 0; k < 10; k++)
    ladder10 += "   eelement type=l name=S" + std::to_string(k) + " p=n" + std::to_string(k) +
                " n=n" + std::to_string(k + 1) + " l=1e-06\n   eelement type=c name=P" +
                std::to_string(k) + " p=n" + std::to_string(k + 1) + " n=0 c=1e-09\n";
  ladder10 +=
      "   eelement type=r name=RL p=n10 n=0 r=50\n   outvar: v10=nodev_ac_of_n10 "
      "v9=nodev_ac_of_n9\n";
  const std::string pair =
      "   eelement type=r name=R1 p=in n=a r=1e155\n"
      "   eelement type=c name=C1 p=a n=0 c=1e155\n";
  const underflow_case cases[] = {
      {"pair",
       pair + "   outvar: va=nodev_ac_of_a\n",
       "1e3 1e15",
       "mag_of_va phase_of_va",
       {{1.0 / (2.0 * pi * 1e3 * 1e155) / 1e155, -90.0}, {0.0, 0.0}},
       {line("va", "1e+15")}},
      {"three sections",
       "   eelement type=r name=RS p=in n=n0 r=1\n"
       "   eelement type=l name=L1 p=n0 n=n1 l=1\n   eelement type=c name=C1 p=n1 n=0 c=1\n"
       "   eelement type=l name=L2 p=n1 n=n2 l=1\n   eelement type=c name=C2 p=n2 n=0 c=1\n"
       "   eelement type=l name=L3 p=n2 n=n3 l=1\n   eelement type=c name=C3 p=n3 n=0 c=1\n"
       "   eelement type=r name=RL p=n3 n=0 r=1\n   outvar: v3=nodev_ac_of_n3\n",
       "1e3 1e54",
       "mag_of_v3 phase_of_v3",
       {{1.6252524666972697e-23, -179.9817621866364}, {0.0, 0.0}},
       {line("v3", "1e+54")}},
      {"ten sections",
       ladder10,
       "1e6 1e24 1e26",
       "mag_of_v10 phase_of_v10 mag_of_v9",
       {{0.456840089944443, -111.84306366348625, 0.44254415184888857},
        {0.0, 0.0, 4.2930146404430488e-312},
        {0.0, 0.0, 0.0}},
       {line("v10", "1e+24"), line("v9", "1e+26")}},
      {"true zeros",
       "   eelement type=vsrcac name=VP p=p n=0 v_peak=1\n"
       "   eelement type=vsrcac name=VM p=0 n=m v_peak=1\n"
       "   eelement type=r name=RP p=p n=c r=1k\n   eelement type=r name=RM p=c n=m r=1k\n"
       "   eelement type=r name=RZ p=z n=0 r=1k\n" +
           pair +
           "   eelement type=r name=R4 p=a n=s r=1\n"
           "   eelement type=vsrcac name=V0 p=s n=0 v_peak=0\n"
           "   outvar: vc=nodev_ac_of_c vz=nodev_ac_of_z vs=nodev_ac_of_s va=nodev_ac_of_a\n",
       "1e3 1e15",
       "mag_of_vc phase_of_vc mag_of_vz mag_of_vs mag_of_va",
       {{0.0, 0.0, 0.0, 0.0, 1.0 / (2.0 * pi * 1e3 * 1e155) / 1e155}, {0.0, 0.0, 0.0, 0.0, 0.0}},
       {line("va", "1e+15")}},
  };
  for (const underflow_case& c : cases) {
    SCOPED_TRACE(c.name);
    check_underflow_case(std::string("title: below the subnormals\nbegin_circuit\n   refnode 0\n"
                                     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n") +
                             c.elements,
                         c.freqs, c.variables, c.figures, c.lines);
  }
}

// The implicit pass's zeros that only a gain after the fall brings back
// into the doubles' range, and those of its other rows (a controlled
// source's equation, a control block's). The closed forms:
// A value formed from the fall that the doubles hold is found by the
// point solved again scaled, and written with no line:
// - 1e-200 V into 1e200 Ohm over 1 Ohm: the node a is 1e-400 (its own row
//   asks it: "below"); a voltage-controlled source of 1e300 from it gives
//   b = 1e-100 at 0 deg; a voltmeter into the control network reads m = a
//   (below), a control gain of 1e300 gives g = 1e-100 and one of 1e-200
//   after it h = 1e-300, a normal number, at 0 deg;
// - the same node a, a source of 1e-200 from it (b = 1e-600, below) and
//   two of 1e300 after that: c = 1e-300 and d = 1 V at 0 deg, no line;
// - controlled sources of 1e-200, 1e-200 and 1e300 after 1 V: 1e-200 (no
//   line), 1e-400 (below), 1e-100 (no line);
// - control gains of 1e-200 twice after a source of 1, then 1e300 and 0:
//   1e-200 (no line), 1e-400 (below), 1e-100 (no line) and a true 0;
//   the difference of the source and its copy is a true 0 too (no line);
// - the ten sections of 1 uH and 1 nF at 1e26 Hz: the far end 1.1e-386,
//   the node before it 4.3e-348, both 0. The far end's row asks nothing
//   (its neighbour is 0 too), but the lost nodes' rows, each node's own
//   admittance far above its ties, bound both below the least subnormal
//   number: both lines say so.
TEST(Overflow, AcFiguresFormedFromValuesBelowTheSubnormalsSayWhich) {
  struct underflow_case {
    const char* name;
    std::string elements;  // and the outvar line
    const char* freqs;     // two
    const char* variables;
    std::vector<double> figures;     // the written figures at both
    std::vector<std::string> lines;  // the warnings, in order
  };
  const auto line = [](const char* var, const std::string& words, const char* f = "1") {
    return std::string("write_ac: warning: output variable ") + var + " at frequency=" + f +
           " Hz " + words + "\n  output block 0 of solve section 0, file out.dat\n";
  };
  const std::string below =
      "keeps no digit: its size lies below the least subnormal number (4.940656458e-324), and it "
      "is written as 0.";
  const std::string divider =
      "   refnode 0\n"
      "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1e-200\n"
      "   eelement type=r name=R1 p=in n=a r=1e200\n"
      "   eelement type=r name=R2 p=a n=0 r=1\n";
  std::string ladder10 =
      "   refnode 0\n   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
      "   eelement type=r name=RS p=in n=n0 r=50\n";
  for (int k = 0; k < 10; k++)
    ladder10 += "   eelement type=l name=S" + std::to_string(k) + " p=n" + std::to_string(k) +
                " n=n" + std::to_string(k + 1) + " l=1e-06\n   eelement type=c name=P" +
                std::to_string(k) + " p=n" + std::to_string(k + 1) + " n=0 c=1e-09\n";
  ladder10 += "   eelement type=r name=RL p=n10 n=0 r=50\n";
  const underflow_case cases[] = {
      {"a controlled source after the fall",
       divider + "   eelement type=vcvs name=E1 p=b n=0 cp=a cn=0 k=1e300\n"
                 "   eelement type=r name=R3 p=b n=0 r=1k\n"
                 "   outvar: va=nodev_ac_of_a vb=nodev_ac_of_b\n",
       "1 10",
       "mag_of_va mag_of_vb phase_of_vb",
       {0.0, 1e-100, 0.0},
       {line("va", below)}},
      {"two gains after the fall",
       divider + "   eelement type=vcvs name=E1 p=b n=0 cp=a cn=0 k=1e-200\n"
                 "   eelement type=r name=R3 p=b n=0 r=1\n"
                 "   eelement type=vcvs name=E2 p=c n=0 cp=b cn=0 k=1e300\n"
                 "   eelement type=r name=R4 p=c n=0 r=1\n"
                 "   eelement type=vcvs name=E3 p=d n=0 cp=c cn=0 k=1e300\n"
                 "   eelement type=r name=R5 p=d n=0 r=1\n"
                 "   outvar: vb=nodev_ac_of_b vc=nodev_ac_of_c vd=nodev_ac_of_d\n",
       "1 10",
       "mag_of_vb mag_of_vc mag_of_vd phase_of_vd",
       {0.0, 1e-300, 1.0, 0.0},
       {line("vb", below)}},
      {"control gains after the fall",
       divider + "   eelement type=voltmeter_fb name=VM p=a n=0 k=1 v_meas=m\n"
                 "   gelement type=multscl name=K1 x=m y=g k=1e300\n"
                 "   gelement type=multscl name=K2 x=g y=h k=1e-200\n"
                 "   outvar: m=var_ac_of_m g=var_ac_of_g h=var_ac_of_h\n",
       "1 10",
       "mag_of_m mag_of_g mag_of_h phase_of_h",
       {0.0, 1e-100, 1e-300, 0.0},
       {line("m", below)}},
      {"controlled sources",
       "   refnode 0\n   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
       "   eelement type=vcvs name=E1 p=a n=0 cp=in cn=0 k=1e-200\n"
       "   eelement type=r name=R1 p=a n=0 r=1k\n"
       "   eelement type=vcvs name=E2 p=b n=0 cp=a cn=0 k=1e-200\n"
       "   eelement type=r name=R2 p=b n=0 r=1k\n"
       "   eelement type=vcvs name=E3 p=c n=0 cp=b cn=0 k=1e300\n"
       "   eelement type=r name=R3 p=c n=0 r=1k\n"
       "   outvar: va=nodev_ac_of_a vb=nodev_ac_of_b vc=nodev_ac_of_c\n",
       "1 10",
       "mag_of_va mag_of_vb mag_of_vc",
       {1e-200, 0.0, 1e-100},
       {line("vb", below)}},
      {"a control network alone",
       "   gelement type=srcac name=U1 y=u a=1\n"
       "   gelement type=multscl name=M1 x=u y=v k=1e-200\n"
       "   gelement type=multscl name=M2 x=v y=w k=1e-200\n"
       "   gelement type=multscl name=M3 x=w y=g k=1e300\n"
       "   gelement type=multscl name=M4 x=w y=q k=0\n"
       "   gelement type=multscl name=MC x=u y=c k=1\n"
       "   gelement type=diff_2 name=D1 x1=u x2=c y=d\n"
       "   outvar: v=var_ac_of_v w=var_ac_of_w g=var_ac_of_g q=var_ac_of_q d=var_ac_of_d\n",
       "1 10",
       "mag_of_v mag_of_w mag_of_g mag_of_q mag_of_d",
       {1e-200, 0.0, 1e-100, 0.0, 0.0},
       {line("w", below)}},
      {"a ladder's far end",
       ladder10 + "   outvar: v10=nodev_ac_of_n10 v9=nodev_ac_of_n9\n",
       "1e26 1e27",
       "mag_of_v10 mag_of_v9",
       {0.0, 0.0},
       {line("v10", below, "1e+26"), line("v9", below, "1e+26")}},
  };
  for (const underflow_case& c : cases) {
    SCOPED_TRACE(c.name);
    check_underflow_case(
        "title: formed from values below the subnormals\nbegin_circuit\n" + c.elements, c.freqs,
        c.variables, {c.figures, c.figures}, c.lines);
  }
}

// The same in the x AC pass, whose blocks pass values from their inputs
// to their outputs, with the closed forms of the chains:
// - gains of 1e-200 after a source of 1: 1e-200, then 1e-400 and 1e-600,
//   each 0 with its line at the first frequency; two of 1e-161 give
//   1e-322, a subnormal of 20 times the least (its own line); a gain of
//   1e300 after the 1e-400 asks 1e-100, which the doubles hold but the
//   solve cannot form: its line says so;
// - four lags 1/(1 + s) (fc = 1/(2 pi), so that p is s): at 1 Hz
//   (w = 2 pi) the fourth is 1/(1 + w^2)^2, at 1e99 Hz the second
//   1/(1 + w^2) = 2.533e-200 and the fourth about 6.4e-400, 0 with its
//   line;
// - true zeros: a source of 0 and a gain after it, a gain of 0 after the
//   1e-400, and the difference of a value and its copy: no line; the sum
//   of that difference and the 1e-400 is the 1e-400 and gets its line;
// - a lag 1/(1 + s/1000) at w = 1000 rad/s: 0.7071068 at -45 deg, no line.
TEST(Overflow, XAcFiguresBelowTheSubnormalsAreNamed) {
  struct underflow_case {
    const char* name;
    std::string elements;  // after the source u of 1, and the outvar line
    const char* freqs;
    const char* variables;
    std::vector<std::vector<double>> figures;  // per frequency, the written figures
    std::vector<std::string> lines;            // the warnings, in order
  };
  const auto line = [](const char* var, const char* f, const std::string& words) {
    return std::string("write_ac_x: warning: output variable ") + var + " at frequency=" + f +
           " Hz " + words + "\n  output block 0 of solve section 0, file out.dat\n";
  };
  const std::string below =
      "keeps no digit: its size lies below the least subnormal number (4.940656458e-324), and it "
      "is written as 0.";
  const char* const fall =
      "   xelement type=multscl name=M1 x=u y=v k=1e-200\n"
      "   xelement type=multscl name=M2 x=v y=w k=1e-200\n";
  std::string lags;
  for (int k = 1; k <= 4; k++)
    lags += "   xelement type=filter_z0_p1 name=L" + std::to_string(k) +
            " x=" + (k == 1 ? std::string("u") : "y" + std::to_string(k - 1)) + " y=y" +
            std::to_string(k) + " a0=1 b0=1 b1=1 fc=0.15915494309189535\n";
  const double pi = 3.14159265358979323846, w1 = 2.0 * pi, w99 = 2.0 * pi * 1e99;
  const underflow_case cases[] = {
      {"gains",
       std::string(fall) + "   xelement type=multscl name=M3 x=w y=z k=1e-200\n"
                           "   xelement type=multscl name=M4 x=u y=s k=1e-161\n"
                           "   xelement type=multscl name=M5 x=s y=t k=1e-161\n"
                           "   xelement type=multscl name=M6 x=w y=g k=1e300\n"
                           "   outvar: v=xvar_ac_of_v w=xvar_ac_of_w z=xvar_ac_of_z t=xvar_ac_of_t "
                           "g=xvar_ac_of_g\n",
       "1 10",
       "mag_of_v mag_of_w phase_of_w mag_of_z mag_of_t mag_of_g",
       {{1e-200, 0.0, 0.0, 0.0, 20 * 4.9406564584124654e-324, 0.0},
        {1e-200, 0.0, 0.0, 0.0, 20 * 4.9406564584124654e-324, 0.0}},
       {line("t", "1",
             "is 9.881312917e-323 in magnitude, below the least normal number: it keeps at most "
             "1.4 digits (the doubles there lie 4.940656458e-324 apart, 0.05 of it)."),
        line("w", "1", below), line("z", "1", below),
        line("g", "1",
             "keeps no digit: it is formed from values below the least subnormal number "
             "(4.940656458e-324); its own size, about 1e-100, is lost with them, and it is "
             "written as 0.")}},
      {"lags",
       lags + "   outvar: y2=xvar_ac_of_y2 y4=xvar_ac_of_y4\n",
       "1 1e99",
       "mag_of_y2 mag_of_y4",
       {{1.0 / (1.0 + w1 * w1), 1.0 / ((1.0 + w1 * w1) * (1.0 + w1 * w1))},
        {1.0 / (1.0 + w99 * w99), 0.0}},
       {line("y4", "1e+99", below)}},
      {"true zeros",
       std::string(fall) +
           "   xelement type=srcac name=U0 y=u0 a=0\n"
           "   xelement type=multscl name=M0 x=u0 y=z0 k=5\n"
           "   xelement type=multscl name=MQ x=w y=q k=0\n"
           "   xelement type=multscl name=MC x=u y=c k=1\n"
           "   xelement type=diff_2 name=D1 x1=u x2=c y=d\n"
           "   xelement type=sum_2 name=S1 x0=d x1=w y=e\n"
           "   outvar: z0=xvar_ac_of_z0 q=xvar_ac_of_q d=xvar_ac_of_d e=xvar_ac_of_e\n",
       "1 10",
       "mag_of_z0 mag_of_q mag_of_d mag_of_e",
       {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
       {line("e", "1", below)}},
      {"ordinary",
       "   xelement type=filter_1 name=L1 x=u y=y a0=1 b0=1 b1=1m\n   outvar: y=xvar_ac_of_y\n",
       "159.15494309189535",
       "mag_of_y phase_of_y",
       {{std::sqrt(0.5), -45.0}},
       {}},
  };
  for (const underflow_case& c : cases) {
    SCOPED_TRACE(c.name);
    check_underflow_case(
        "title: x blocks below the subnormals\nbegin_circuit\n"
        "   xelement type=srcac name=U1 y=u a=1\n" +
            c.elements,
        c.freqs, c.variables, c.figures, c.lines);
  }
}

// 1 V into 1e10 Ohm and 1e300 F: at 1 kHz the capacitor's admittance is
// 6.3e303 S and the figure the closed form 1 / (j w R C), 1.591549e-314;
// at 1 GHz the admittance, 6.3e309 S, passes the doubles' range, and no
// figure of the node can be formed. The run halts there naming the node
// of the value and of the system's entry that is not finite, and writes
// no line for that frequency.
TEST(Overflow, AcAdmittancePastTheDoublesHaltsNamingItsNode) {
  const std::string text =
      "title: past the range\nbegin_circuit\n   refnode 0\n"
      "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
      "   eelement type=r name=R1 p=in n=a r=1e10\n"
      "   eelement type=c name=C1 p=a n=0 c=1e300\n"
      "   outvar: va=nodev_ac_of_a\nend_circuit\n"
      "begin_solve\n   solve_type ac\n   vary_freq type table 1e3 1e9\n"
      "   begin_output\n      filename out.dat\n      variables: mag_of_va phase_of_va\n"
      "   end_output\nend_solve\nend_cf\n";
  run_folder rf;
  const run_result r = run_circuit(rf, text, 120);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
  const std::string& out = r.torvel.output;
  EXPECT_NE(out.find("solve_ac: the AC solution holds a NaN at f = 1000000000 Hz (entry 1, node a "
                     "(elements on it: R1, C1)).\n  the system's entry in the column of node a "
                     "(elements on it: R1, C1) is (1e-10,inf): an admittance there passes the "
                     "doubles' range at this frequency\n  Halting...\n"),
            std::string::npos)
      << out;
  const rows res = read_rows(rf.path() + "/run/out.dat");
  ASSERT_EQ(res.size(), 1u);
  const double pi = 3.14159265358979323846;
  EXPECT_NEAR(res[0][1], 1.0 / (2.0 * pi * 1e3 * 1e10) / 1e300, 1e-6 * 1.591549e-314);
  EXPECT_EQ(res[0][2], -90.0);
}

// Answers that are ordinary numbers reached through values past the
// doubles: 1 V into R and a capacitor C to ground, whose node a is read by
// a voltage-controlled source of gain K into 1 Ohm, node o. The closed
// form: a = 1 / (1 + j w R C), about 1 / (j w R C), and o = K a, at -90
// deg; after a second such stage o = (K a)^2, at 180 deg. With R = C =
// 1e155 at 1 kHz, a is 1.6e-314, a subnormal, and o 1.6e-14; the carried
// capacitor's correction W (a's response to a unit current, 1e155, times
// K) passes the doubles, and the nodes of the second stage lie below
// them (2.5e-328 at 1 kHz). Each output is written to its seven digits,
// with no line on digits; an answer that itself lies past the doubles
// (the 1e155 pair's 1.6e-14 V behind two more gains of 1e300: 1.6e586)
// still ends the run at its only frequency, naming that node and its size.
TEST(Overflow, AcAnswersReachedPastTheDoublesAreSolved) {
  struct gain_case {
    const char* name;
    const char* rc;  // R in Ohm and C in F
    const char* k;
    int stages;
  };
  const double pi = 3.14159265358979323846;
  const gain_case cases[] = {
      {"the 1e155 pair and a gain of 1e300", "1e155", "1e300", 1},
      {"two such stages", "1e155", "1e300", 2},
      {"the 1e150 pair and a gain of 1e200", "1e150", "1e200", 1},
      {"the 1e160 pair and a gain of 1e300", "1e160", "1e300", 1},
  };
  for (const gain_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string elements, from = "in";
    for (int s = 0; s < c.stages; s++) {
      const std::string a = "a" + std::to_string(s), o = "o" + std::to_string(s);
      elements += "   eelement type=r name=R" + a + " p=" + from + " n=" + a + " r=" + c.rc +
                  "\n   eelement type=c name=C" + a + " p=" + a + " n=0 c=" + c.rc +
                  "\n   eelement type=vcvs name=E" + a + " p=" + o + " n=0 cp=" + a +
                  " cn=0 k=" + c.k + "\n   eelement type=r name=L" + a + " p=" + o + " n=0 r=1\n";
      from = o;
    }
    elements += "   outvar: vo=nodev_ac_of_" + from + "\n";
    const double rc = std::strtod(c.rc, nullptr), k = std::strtod(c.k, nullptr);
    std::vector<std::vector<double>> figures;
    for (double f : {1.0, 1e3, 1e6}) {
      const double stage = k / (2.0 * pi * f * rc) / rc;
      figures.push_back(c.stages == 1 ? std::vector<double>{stage, -90.0}
                                      : std::vector<double>{stage * stage, 180.0});
    }
    check_underflow_case(std::string("title: past the doubles on the way\nbegin_circuit\n"
                                     "   refnode 0\n"
                                     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n") +
                             elements,
                         "1 1e3 1e6", "mag_of_vo phase_of_vo", figures, {});
  }
  const std::string past =
      "title: past the doubles\nbegin_circuit\n   refnode 0\n"
      "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
      "   eelement type=r name=R1 p=in n=a r=1e155\n"
      "   eelement type=c name=C1 p=a n=0 c=1e155\n"
      "   eelement type=vcvs name=E1 p=b n=0 cp=a cn=0 k=1e300\n"
      "   eelement type=r name=R2 p=b n=0 r=1\n"
      "   eelement type=vcvs name=E2 p=c n=0 cp=b cn=0 k=1e300\n"
      "   eelement type=r name=R3 p=c n=0 r=1\n"
      "   eelement type=vcvs name=E3 p=d n=0 cp=c cn=0 k=1e300\n"
      "   eelement type=r name=R4 p=d n=0 r=1\n"
      "   outvar: vd=nodev_ac_of_d\nend_circuit\n"
      "begin_solve\n   solve_type ac\n   vary_freq type table 1e3\n"
      "   begin_output\n      filename out.dat\n      variables: mag_of_vd\n"
      "   end_output\nend_solve\nend_cf\n";
  const run_result halted = run_text(past, "out.dat", 120).run;
  EXPECT_EQ(halted.prepare.exit_status, 0) << halted.log();
  EXPECT_EQ(halted.torvel.exit_status, 1) << halted.log();
  EXPECT_NE(halted.torvel.output.find(
                "solve_ac: the AC solution holds a NaN at f = 1000 Hz (entry 2, node b (elements "
                "on it: E1, R2)).\n  solved again with its rows and columns scaled, the answer "
                "itself passes the doubles' range: node d (elements on it: E3, R4) is about "
                "1.6e+586 in magnitude\n  Halting...\n"),
            std::string::npos)
      << halted.log();
}

// Output variables that overflow where every value the system solves is
// finite: the power of a resistor across a source of v is v^2 / R, beyond
// the range of the numbers from v = 1e155 across 10 Ohm on. No section
// kind writes the line that would hold it, and the halt names the
// variable, its block, its file and the line's time or point.
std::string power_circuit(const char* v, const std::string& solve) {
  return "title: power\nbegin_circuit\n   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=" +
         std::string(v) +
         "\n   eelement type=r name=R1 p=in n=0 r=10\n"
         "   outvar: vin=nodev_of_in p=pwr_elec_of_R1\nend_circuit\nbegin_solve\n" +
         solve +
         "   begin_output\n      filename out.dat\n      variables: vin p\n   end_output\n"
         "end_solve\nend_cf\n";
}

struct column_case {
  const char* label;
  std::string circuit;
  const char* file;
  std::vector<std::string> lines;  // words the halt holds
};

const char* const late_trns =
    "   solve_type trns\n   initial_sol initialize\n"
    "   method: t_start=1e6 t_end=1000000.00001 delt_const=1u back_euler=yes\n";

const column_case column_cases[] = {
    {"dc",
     power_circuit("1e300", "   solve_type dc\n"),
     "out.dat",
     {"write_dc: output variable p is not finite (inf): its line is not written.\n",
      ", file out.dat, dc section, line 1 of the file\n  Halting...\n"}},
    {"startup",
     power_circuit("1e300", "   solve_type startup\n"),
     "out.dat",
     {"write_dc: output variable p is not finite (inf): its line is not written.\n",
      ", file out.dat, startup section, line 1 of the file\n  Halting...\n"}},
    {"trns",
     power_circuit("1e300", trns_solve),
     "out.dat",
     {"write_trns: output variable p is not finite (inf): its line is not written.\n",
      ", file out.dat, time=1e-06\n  Halting...\n"}},
    {"trns_late_start",
     power_circuit("1e300", late_trns),
     "out.dat",
     {"write_trns: output variable p is not finite (inf): its line is not written.\n",
      ", file out.dat, time=1000000.000001\n  Halting...\n"}},
    // The example's start-up line with a source of 1e300: its source
    // current and RP's power are beyond the range.
    {"lc_startup",
     replaced(example("lc_startup"), "v=48", "v=1e300"),
     "startup.dat",
     {"write_dc: output variable ", " is not finite (", "file startup.dat, startup section"}},
    // A digital block's columns are raised by j offsets: the third column
    // of bits.dat is 2 x -1e308, whatever the bit.
    {"digital_offsets",
     replaced(example("counter_dac"), "offset_dgtl=0", "offset_dgtl=-1e308"),
     "bits.dat",
     {"write_trns: output variable q1 is not finite (-inf): its line is not written.\n",
      ", file bits.dat, time=0\n  Halting...\n"}},
};

class OutputOverflow : public ::testing::TestWithParam<column_case> {};

// The user's files beside the circuit (notes, and an earlier result in the
// run folder that no block names) stay byte for byte through the
// preparation, the run and the run again.
TEST_P(OutputOverflow, HaltsNamingTheColumnAndWritesNoLine) {
  const column_case& c = GetParam();
  run_folder rf;
  const tree users =
      prepare_beside_user_files(rf, c.circuit, {{"run/old.dat", "0.000000e+00 1.000000e+299\n"}});
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 300);
    EXPECT_EQ(r.exit_status, 1) << when << "\n" << r.output;
    for (const std::string& l : c.lines)
      EXPECT_NE(r.output.find(l), std::string::npos) << l << "\n---\n" << r.output;
    EXPECT_EQ(r.output.find("Program completed."), std::string::npos) << r.output;
    const std::string text = read_text(rf.path() + "/run/" + c.file);
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    expect_kept(users, snapshot(rf.path()), when);
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, OutputOverflow, ::testing::ValuesIn(column_cases),
                         [](const ::testing::TestParamInfo<column_case>& i) {
                           return std::string(i.param.label);
                         });

// The other side: a source of 1e150 gives p = 1e300 / 10 = 1e299, finite,
// and every section writes it (from t = 0 and from a late start); offsets
// of -1e300 keep every digital column finite.
TEST(OutputOverflow, FiniteColumnsAreWritten) {
  const std::string solves[] = {"   solve_type dc\n", "   solve_type startup\n", trns_solve,
                                late_trns};
  for (const std::string& solve : solves) {
    const rows out = run_rows(power_circuit("1e150", solve), "out.dat");
    // The last line: a transient from initial guesses of 0 writes them
    // at its start.
    ASSERT_FALSE(out.empty()) << solve;
    const std::vector<double>& row = out.back();
    ASSERT_GE(row.size(), 2u) << solve;
    EXPECT_NEAR(row[row.size() - 2], 1e150, 1e141) << solve;
    EXPECT_NEAR(row.back(), 1e299, 1e290) << solve;
  }
  const rows bits =
      run_rows(replaced(example("counter_dac"), "offset_dgtl=0", "offset_dgtl=-1e300"), "bits.dat");
  ASSERT_FALSE(bits.empty());
  for (const std::vector<double>& row : bits) {
    ASSERT_EQ(row.size(), 6u);
    for (size_t j = 1; j < row.size(); j++) {
      const double value = row[j] - (j - 1) * -1e300;
      EXPECT_TRUE(std::isfinite(row[j]));
      EXPECT_LE(std::fabs(value), 1e285) << j;
    }
  }
}

}  // namespace

}  // namespace non_finite_test_file
