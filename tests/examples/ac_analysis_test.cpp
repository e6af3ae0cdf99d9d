// Small-signal AC sections end to end: circuits of known transfer
// functions solved at a few frequencies and compared with the closed form,
// the result-line options (frequency column, Nyquist, the phase
// corrections), the reuse of the AC system by a second ac section and the
// halts of an ac section.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "examples_util.h"

namespace ac_analysis_test_file {

namespace {

using namespace examples_test;
using cplx = std::complex<double>;

const double pi = 3.14159265358979323846;

// A circuit file: the elements, then the sections.
std::string circuit(const std::string& elements, const std::string& sections) {
  return "title: ac test\nbegin_circuit\n   refnode 0\n" + elements + "end_circuit\n" + sections +
         "end_cf\n";
}

// An ac section at the given frequencies, with one output block per entry
// of blocks (each "filename ...\n variables: ...\n" and any control line).
std::string ac_section(const std::vector<double>& freqs, const std::vector<std::string>& blocks) {
  std::ostringstream s;
  s.precision(17);
  s << "begin_solve\n   solve_type ac\n   vary_freq type table";
  for (double f : freqs) s << ' ' << f;
  s << "\n";
  for (const std::string& b : blocks) s << "   begin_output\n" << b << "   end_output\n";
  s << "end_solve\n";
  return s.str();
}

const std::string rc_lowpass =
    "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
    "   eelement type=r name=R1 p=in n=out r=1k\n"
    "   eelement type=c name=C1 p=out n=0 c=100n\n"
    "   outvar: vout=nodev_ac_of_out\n";

const double fc = 1.0 / (2 * pi * 1e3 * 100e-9);  // 1591.549 Hz

// 1 / (1 + j w RC).
cplx rc_h(double f) {
  return 1.0 / cplx(1.0, 2 * pi * f * 1e3 * 100e-9);
}

// Series R, L, C, output on C: 1 / (1 - w^2 LC + j w RC).
cplx rlc_h(double f) {
  const double w = 2 * pi * f, r = 10, l = 1e-3, c = 1e-6;
  return 1.0 / cplx(1.0 - w * w * l * c, w * r * c);
}

double degrees(cplx z) {
  return std::arg(z) * 180 / pi;
}

void expect_rel(double got, double want, double rel, const std::string& what) {
  EXPECT_NEAR(got, want, rel * std::max(std::fabs(want), 1e-30)) << what;
}

struct transfer_case {
  const char* name;
  std::string elements;
  std::vector<double> freqs;
  std::vector<double> mag, phase;  // the figures
  cplx (*h)(double);
};

class AcTransfer : public ::testing::TestWithParam<transfer_case> {};

TEST_P(AcTransfer, MagnitudeAndPhaseAtThreeFrequencies) {
  const transfer_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(
      rf,
      circuit(c.elements, ac_section(c.freqs, {"      filename h.dat\n"
                                               "      variables: mag_of_vout phase_of_vout\n"})));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows out = read_rows(rf.path() + "/run/h.dat");
  ASSERT_EQ(out.size(), c.freqs.size()) << r.log();
  for (size_t k = 0; k < out.size(); k++) {
    ASSERT_EQ(out[k].size(), 3u);
    expect_rel(out[k][0], c.freqs[k], 1e-6, "frequency");
    expect_rel(out[k][1], c.mag[k], 1e-6, "magnitude");
    expect_rel(out[k][2], c.phase[k], 1e-6, "phase");
    // The figures are the closed form's.
    expect_rel(std::abs(c.h(c.freqs[k])), c.mag[k], 1e-6, "closed form");
    expect_rel(degrees(c.h(c.freqs[k])), c.phase[k], 1e-6, "closed form");
  }
}

const double f0 = 1.0 / (2 * pi * std::sqrt(1e-3 * 1e-6));  // 5032.921 Hz

INSTANTIATE_TEST_SUITE_P(
    Circuits, AcTransfer,
    ::testing::Values(transfer_case{"rc_lowpass",
                                    rc_lowpass,
                                    {fc / 10, fc, 10 * fc},
                                    {0.9950372, 0.7071068, 0.0995037},
                                    {-5.710593, -45, -84.289407},
                                    rc_h},
                      transfer_case{"series_rlc",
                                    "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
                                    "   eelement type=r name=R1 p=in n=a r=10\n"
                                    "   eelement type=l name=L1 p=a n=b l=1m\n"
                                    "   eelement type=c name=C1 p=b n=0 c=1u\n"
                                    "   outvar: vout=nodev_ac_of_b\n",
                                    {f0 / 2, f0, 2 * f0},
                                    {1.304656, 3.162278, 0.326164},
                                    {-11.904688, -90, -168.095312},
                                    rlc_h}),
    [](const ::testing::TestParamInfo<transfer_case>& i) { return std::string(i.param.name); });

// The frequency column in rad/s, and a Nyquist block's real and imaginary
// parts, against the RC low-pass.
TEST(AcLines, AngularFrequencyColumnAndNyquistBlock) {
  run_folder rf;
  const std::vector<double> freqs = {fc / 10, fc, 10 * fc};
  const run_result r = run_circuit(
      rf, circuit(rc_lowpass, ac_section(freqs, {"      filename w.dat output_hz=no\n"
                                                 "      variables: mag_of_vout\n",
                                                 "      filename ny.dat nyquist=yes\n"
                                                 "      variables: phase_of_vout mag_of_vout\n"})));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows w = read_rows(rf.path() + "/run/w.dat"), ny = read_rows(rf.path() + "/run/ny.dat");
  ASSERT_EQ(w.size(), 3u);
  ASSERT_EQ(ny.size(), 3u);
  for (size_t k = 0; k < 3; k++) {
    expect_rel(w[k][0], 2 * pi * freqs[k], 1e-6, "rad/s");
    expect_rel(ny[k][0], freqs[k], 1e-6, "Hz");
    expect_rel(ny[k][1], rc_h(freqs[k]).real(), 1e-6, "real part");
    expect_rel(ny[k][2], rc_h(freqs[k]).imag(), 1e-6, "imaginary part");
  }
}

// The elements' AC powers against the closed form of the RC low-pass: the
// resistor takes |I|^2 R / 2, the capacitor nothing, the source delivers
// what the resistor takes. The node voltage a block writes is the same
// bits whether or not another block reads the currents.
TEST(AcLines, ElementPowersAndTheVoltagesBeside) {
  const std::vector<double> freqs = {fc / 10, fc, 10 * fc};
  const std::string powers =
      rc_lowpass + "   outvar: pr=pwr_elec_ac_of_R1 pc=pwr_elec_ac_of_C1 pv=pwr_elec_ac_of_V1\n";
  run_folder with, without;
  const run_result a = run_circuit(
      with, circuit(powers, ac_section(freqs, {"      filename v.dat\n"
                                               "      variables: mag_of_vout phase_of_vout\n",
                                               "      filename p.dat\n"
                                               "      variables: pr pc pv\n"})));
  ASSERT_TRUE(a.ok()) << a.log();
  const run_result b =
      run_circuit(without, circuit(rc_lowpass, ac_section(freqs, {"      filename v.dat\n"
                                                                  "      variables: mag_of_vout "
                                                                  "phase_of_vout\n"})));
  ASSERT_TRUE(b.ok()) << b.log();
  EXPECT_EQ(read_text(with.path() + "/run/v.dat"), read_text(without.path() + "/run/v.dat"));
  const rows p = read_rows(with.path() + "/run/p.dat");
  ASSERT_EQ(p.size(), freqs.size());
  for (size_t k = 0; k < p.size(); k++) {
    ASSERT_EQ(p[k].size(), 4u);
    const cplx i = 1.0 / cplx(1e3, -1.0 / (2 * pi * freqs[k] * 100e-9));
    const double pr = 0.5 * std::norm(i) * 1e3;
    expect_rel(p[k][1], pr, 1e-6, "resistor");
    EXPECT_NEAR(p[k][2], 0.0, 1e-12 * pr) << "capacitor";
    expect_rel(p[k][3], -pr, 1e-6, "source");
  }
}

// The phase corrections. The RC low-pass driven by a source of phase theta
// reads theta - atan(w RC): at fc, theta - 45; a frequency table that
// falls makes the phase rise from point to point.
TEST(AcLines, PhaseCorrections) {
  auto source = [](double theta) {
    return "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 phase=" + std::to_string(theta) +
           "\n   eelement type=r name=R1 p=in n=out r=1k\n"
           "   eelement type=c name=C1 p=out n=0 c=100n\n"
           "   outvar: vout=nodev_ac_of_out\n";
  };
  // The lag of 20 and of 5 degrees.
  const double f20 = fc * std::tan(20 * pi / 180), f5 = fc * std::tan(5 * pi / 180);
  struct phase_case {
    double theta;
    std::string control;
    std::vector<double> freqs;
    std::vector<double> want;  // the phases written
  };
  const std::vector<phase_case> cases = {
      // min_phase -90: -180 (computed as -180 or 180) is written as 180.
      {-135, "min_phase=-90", {fc}, {180}},
      // max_phase 90: 135 is written as -225.
      {180, "max_phase=90", {fc}, {-225}},
      // A phase above min_phase or below max_phase is written unchanged.
      {0, "min_phase=-90", {fc}, {-45}},
      {0, "max_phase=90", {fc}, {-45}},
      // 170, then 185 computed as -175: with the default delta_phase 200
      // the jump of -345 is taken back by 360, with 400 it stays. The first
      // point is written as computed.
      {190, "min_phase=-400", {f20, f5}, {170, 185}},
      {190, "delta_phase=200", {f20, f5}, {170, 185}},
      {190, "delta_phase=400", {f20, f5}, {170, -175}},
  };
  for (const phase_case& c : cases) {
    run_folder rf;
    const run_result r = run_circuit(
        rf, circuit(source(c.theta), ac_section(c.freqs, {"      filename p.dat\n"
                                                          "      control: " +
                                                          c.control +
                                                          "\n"
                                                          "      variables: phase_of_vout\n"})));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/p.dat");
    ASSERT_EQ(out.size(), c.want.size()) << c.control;
    for (size_t k = 0; k < out.size(); k++)
      EXPECT_NEAR(out[k][1], c.want[k], 1e-4) << c.theta << " " << c.control << " point " << k;
  }
}

// The AC system is made once per run: a second ac section prints no second
// size line and gives the same lines.
TEST(AcSections, SecondSectionReusesTheSystem) {
  run_folder rf;
  auto section = [](const char* file) {
    return ac_section({fc},
                      {std::string("      filename ") + file + "\n      variables: mag_of_vout\n"});
  };
  const run_result r = run_circuit(rf, circuit(rc_lowpass, section("a.dat") + section("b.dat")));
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string size_line = "set_mat_2_ac: system matrix size is";
  const std::string& log = r.torvel.output;
  ASSERT_NE(log.find(size_line), std::string::npos) << log;
  EXPECT_EQ(log.find(size_line, log.find(size_line) + 1), std::string::npos) << log;
  const rows out = read_rows(rf.path() + "/run/a.dat");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(read_rows(rf.path() + "/run/b.dat"), out);
  expect_rel(out[0][1], 0.7071068, 1e-6, "second section");
}

struct halt_case {
  const char* name;
  std::string elements, sections;
  std::string tail;  // the end of the output
  const char* file;  // a result file to count lines of, or nullptr
  size_t lines;
};

class AcHalts : public ::testing::TestWithParam<halt_case> {};

TEST_P(AcHalts, EndWithTheMessage) {
  const halt_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, circuit(c.elements, c.sections));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  const std::string& out = r.torvel.output;
  ASSERT_GE(out.size(), c.tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << out;
  if (c.file != nullptr) {
    EXPECT_EQ(read_rows(rf.path() + "/run/" + c.file).size(), c.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, AcHalts,
    ::testing::Values(
        halt_case{"limit_lines", rc_lowpass,
                  ac_section({100, 200, 300, 400}, {"      filename l.dat limit_lines=3\n"
                                                    "      variables: mag_of_vout\n"}),
                  "write_ac: limit_lines is exceeded.\n  index_solve = 0, i_file = 0\n"
                  "  Halting...\n  the block of file l.dat writes at most 3 lines (limit_lines).\n",
                  "l.dat", 3},
        halt_case{"no_ac_statements", rc_lowpass + "   eelement type=diode name=D1 p=out n=0\n",
                  ac_section({100}, {"      filename l.dat\n      variables: mag_of_vout\n"}),
                  "ccmain: There are no AC statements in this ece: diode\n  Halting...\n", nullptr,
                  0},
        // A control variable that no block drives: one more unknown than
        // equations. Without a dc section before it, only the AC system
        // can tell.
        halt_case{"not_square", rc_lowpass + "   gelement type=multscl name=K1 x=a y=b k=2\n",
                  ac_section({100}, {"      filename l.dat\n      variables: mag_of_vout\n"}),
                  "mat::set_mat_2_ac: system matrix is not square!\n  nrow_m_c = 4\n"
                  "  ncol_m_c = 5\n  Halting...\n",
                  nullptr, 0}),
    [](const ::testing::TestParamInfo<halt_case>& i) { return std::string(i.param.name); });

// A ground dummy has an AC description: the ac section runs.
TEST(AcSections, GroundDummyDoesNotHalt) {
  run_folder rf;
  const run_result r = run_circuit(
      rf, circuit(rc_lowpass + "   eelement type=ground name=G1 c=out\n",
                  ac_section({fc}, {"      filename g.dat\n      variables: mag_of_vout\n"})));
  ASSERT_TRUE(r.ok()) << r.log();
  ASSERT_EQ(read_rows(rf.path() + "/run/g.dat").size(), 1u);
}

}  // namespace

}  // namespace ac_analysis_test_file
