// Passes of an ac section that the transfer-function tests do not reach:
// the post-processing blocks of a control and of an x circuit (fed the
// solved phasors after the solve), the debug dump of the assembled complex
// system, the AC set function of an element that reads its operating-point
// bias, the write check of every result line, the inputs an ac section
// refuses (phase or magnitude of a dc output) and the negative frequencies
// it solves at.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"

namespace ac_passes_test_file {

namespace {

using namespace examples_test;
using cplx = std::complex<double>;

const double pi = 3.14159265358979323846;

std::string circuit(const std::string& elements, const std::string& sections) {
  return "title: ac passes\nbegin_circuit\n" + elements + "end_circuit\n" + sections + "end_cf\n";
}

// An ac section: its frequency statement and method line, then one block.
std::string ac_section(const std::string& freq, const std::string& file, const std::string& vars,
                       const std::string& method = "") {
  return "begin_solve\n   solve_type ac\n" + method + "   " + freq +
         "\n   begin_output\n      filename " + file + "\n      variables: " + vars +
         "\n   end_output\nend_solve\n";
}

// RC low-pass, RC = 1e-4 s: 1 / (1 + j w RC).
const std::string rc_lowpass =
    "   refnode 0\n"
    "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
    "   eelement type=r name=R1 p=in n=out r=1k\n"
    "   eelement type=c name=C1 p=out n=0 c=100n\n"
    "   outvar: vout=nodev_ac_of_out vdc=nodev_of_out\n";

cplx lowpass(double f) {
  return 1.0 / cplx(1.0, 2 * pi * f * 1e-4);
}

double degrees(cplx z) {
  return std::arg(z) * 180 / pi;
}

const std::vector<double> decade = {159.15494309189535, 1591.5494309189535, 15915.494309189535};

std::string table(const std::vector<double>& freqs) {
  std::ostringstream s;
  s.precision(17);
  s << "vary_freq type table";
  for (double f : freqs) s << ' ' << f;
  return s.str();
}

// A post-processing quotient block is solved as a placeholder (its inputs
// are zero while the system is assembled) and gets its value only from the
// pass after the solve: out/in of the RC low-pass must read as its
// transfer function, in the same line as the node voltage it divides.
TEST(AcPostprocessing, QuotientOfSolvedPhasors) {
  struct pstprc_case {
    const char* name;
    std::string elements;
    std::vector<double> freqs;  // Hz
    double rc;                  // time constant of the low-pass
  };
  const std::vector<pstprc_case> cases = {
      {"control blocks",
       rc_lowpass + "   eelement type=voltmeter_fb name=M1 p=in n=0 k=1 v_meas=vi\n"
                    "   eelement type=voltmeter_fb name=M2 p=out n=0 k=1 v_meas=vo\n"
                    "   gelement type=pstprc_div2 name=P1 x0=vo x1=vi y=h\n"
                    "   outvar: w_ac=nodev_ac_of_out h_ac=var_ac_of_h\n",
       decade, 1e-4},
      // The x lag has fc = 1/(2 pi) Hz, so its b1 is the time constant.
      {"x blocks",
       "   xelement type=srcac name=U1 y=u a=1 f=0 offset=1\n"
       "   xelement type=filter_z0_p1 name=L1 x=u y=w a0=1 b0=1 b1=1m fc=0.15915494309189535\n"
       "   xelement type=pstprc_div2 name=P1 x0=w x1=u y=h\n"
       "   outvar: w_ac=xvar_ac_of_w h_ac=xvar_ac_of_h\n",
       {15.915494309189533, 159.15494309189535, 1591.5494309189535},
       1e-3},
  };
  for (const pstprc_case& c : cases) {
    run_folder rf;
    const run_result r = run_circuit(
        rf, circuit(c.elements, ac_section(table(c.freqs), "h.dat",
                                           "mag_of_w_ac phase_of_w_ac mag_of_h_ac phase_of_h_ac")));
    ASSERT_TRUE(r.ok()) << c.name << r.log();
    const rows out = read_rows(rf.path() + "/run/h.dat");
    ASSERT_EQ(out.size(), c.freqs.size()) << c.name;  // one line per point
    for (size_t k = 0; k < out.size(); k++) {
      ASSERT_EQ(out[k].size(), 5u) << c.name;
      const cplx h = 1.0 / cplx(1.0, 2 * pi * c.freqs[k] * c.rc);
      for (size_t col : {1u, 3u})
        EXPECT_NEAR(out[k][col], std::abs(h), 1e-6 * std::abs(h)) << c.name << " point " << k;
      for (size_t col : {2u, 4u})
        EXPECT_NEAR(out[k][col], degrees(h), 1e-4) << c.name << " point " << k;
    }
  }
}

// A dense complex solve of a x = b by elimination with row pivoting.
std::vector<cplx> solve_dense(std::vector<std::vector<cplx>> a, std::vector<cplx> b) {
  const size_t n = b.size();
  for (size_t p = 0; p < n; p++) {
    size_t best = p;
    for (size_t i = p + 1; i < n; i++)
      if (std::abs(a[i][p]) > std::abs(a[best][p])) best = i;
    std::swap(a[p], a[best]);
    std::swap(b[p], b[best]);
    for (size_t i = p + 1; i < n; i++) {
      const cplx m = a[i][p] / a[p][p];
      for (size_t j = p; j < n; j++) a[i][j] -= m * a[p][j];
      b[i] -= m * b[p];
    }
  }
  std::vector<cplx> x(n);
  for (size_t i = n; i-- > 0;) {
    cplx s = b[i];
    for (size_t j = i + 1; j < n; j++) s -= a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  return x;
}

// The debug dump: the run ends at the first point with status 1 and no
// message, leaving the complex matrix (row by row, "column real imag") and
// the right-hand side ("k (real,imag)"). The dumped system, solved here,
// must give the RC low-pass: a node at 1 (the source) and one at H(fc).
TEST(AcDump, MatrixAndRightHandSideSolveTheCircuit) {
  run_folder rf;
  const double fc = 1591.5494309189535;
  const run_result r = run_circuit(
      rf, circuit(rc_lowpass, ac_section("set_freq 1591.5494309189535", "d.dat", "mag_of_vout",
                                         "   method: wrt_debug_smat=yes\n")));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  EXPECT_EQ(r.torvel.output.find("Halting"), std::string::npos) << r.torvel.output;
  EXPECT_TRUE(read_rows(rf.path() + "/run/d.dat").empty());

  std::istringstream mat(read_text(rf.path() + "/run/mat_ac.dat"));
  std::string word;
  int nnz = -1;
  ASSERT_TRUE(mat >> word >> word >> nnz) << "nnz line";
  std::vector<std::vector<cplx>> a;
  std::string line;
  int entries = 0;
  while (std::getline(mat, line)) {
    if (line.empty()) continue;
    if (line.rfind("i_row = ", 0) == 0) {
      a.emplace_back();
      continue;
    }
    ASSERT_FALSE(a.empty()) << line;
    std::istringstream e(line);
    int col = 0;
    double re = 0, im = 0;
    ASSERT_TRUE(e >> col >> re >> im) << line;
    if (a.back().size() <= static_cast<size_t>(col)) a.back().resize(static_cast<size_t>(col) + 1);
    a.back()[static_cast<size_t>(col)] = cplx(re, im);
    entries++;
  }
  const size_t n = a.size();
  ASSERT_EQ(n, 3u);  // two nodes and the source's current
  EXPECT_EQ(entries, nnz);
  for (auto& row : a) row.resize(n);

  std::istringstream rhs(read_text(rf.path() + "/run/rhs_ac.dat"));
  std::vector<cplx> b;
  int k = 0;
  cplx v;
  while (rhs >> k >> v) {
    EXPECT_EQ(k, static_cast<int>(b.size()));
    b.push_back(-v);  // the system solved is m_c x = -rhs_m_c
  }
  ASSERT_EQ(b.size(), n);

  const std::vector<cplx> x = solve_dense(a, b);
  const cplx h = lowpass(fc);  // 0.5 - 0.5 j; the dump keeps 5 digits
  bool source = false, output = false;
  for (const cplx& xi : x) {
    source = source || std::abs(xi - 1.0) < 1e-3;
    output = output || std::abs(xi - h) < 1e-3;
  }
  EXPECT_TRUE(source && output) << x[0] << " " << x[1] << " " << x[2];
}

// spdt_buck's AC set function reads the window integrals of the transient
// before (its bias values) and makes v_avg their mean over [t1, t2]: the
// throw voltage is the constant 24 V of the input, so the averaged cell
// drives the switch node by v_avg * d_hat = 24 V. With compute_acp no on
// the method card the element keeps the v_avg it was given (5).
TEST(AcParameters, SetFunctionReadsTheBiasOfTheTransient) {
  run_folder rf;
  const std::string elements =
      "   refnode 0\n"
      "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
      "   eelement type=spdt_buck name=S1 c=sw a=in b=0 gate=g d=0.5 d_hat=1 v_avg=5"
      " t1=0.2m t2=0.6m\n"
      "   gelement type=const name=GATE y=g k=1 c=1\n"
      "   eelement type=r name=RL p=sw n=0 r=10\n"
      "   outvar: vsw=nodev_ac_of_sw vs=nodev_of_sw\n";
  const std::string trns =
      "begin_solve\n   solve_type trns\n   initial_sol initialize\n"
      "   method: t_start=0 t_end=1m delt_const=10u\n"
      "   begin_output\n      filename t.dat\n      variables: vs\n   end_output\nend_solve\n";
  const run_result r = run_circuit(
      rf,
      circuit(elements, trns +
                            ac_section("set_freq 1k", "kept.dat", "mag_of_vsw phase_of_vsw",
                                       "   method: compute_acp=no\n") +
                            ac_section("set_freq 1k", "biased.dat", "mag_of_vsw phase_of_vsw")));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows kept = read_rows(rf.path() + "/run/kept.dat");
  const rows biased = read_rows(rf.path() + "/run/biased.dat");
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(biased.size(), 1u);
  EXPECT_NEAR(kept[0][1], 5.0, 1e-9);
  EXPECT_NEAR(biased[0][1], 24.0, 24e-9);
  EXPECT_NEAR(biased[0][2], 0.0, 1e-9);
}

// Every AC line is checked as it is flushed: a block on a full device ends
// the run at the first point, so the block before it holds one line, not
// one per frequency.
TEST(AcLines, WriteFailureHaltsAtTheFirstLine) {
  run_folder rf;
  const std::string section = "begin_solve\n   solve_type ac\n   " + table(decade) +
                              "\n   begin_output\n      filename a.dat\n"
                              "      variables: mag_of_vout\n   end_output\n"
                              "   begin_output\n      filename /dev/full\n"
                              "      variables: mag_of_vout\n   end_output\nend_solve\n";
  const run_result r = run_circuit(rf, circuit(rc_lowpass, section));
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  const std::string tail =
      "main: cannot write result file /dev/full.\n  Halting...\n"
      "  the system's reason: No space left on device\n";
  const std::string& out = r.torvel.output;
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(read_rows(rf.path() + "/run/a.dat").size(), 1u);
}

// Inputs an ac section refuses, each named: a negative frequency in a
// logarithmic range, and phase or magnitude of a dc output, which names the
// output and the AC outputs to use.
TEST(AcInputs, RefusedWithTheirCause) {
  const std::string x_lag =
      "   xelement type=srcac name=U1 y=u a=1 f=0 offset=1\n"
      "   xelement type=filter_z0_p1 name=L1 x=u y=w a0=1 b0=1 b1=1m fc=0.15915494309189535\n"
      "   outvar: w=xvar_of_w w_ac=xvar_ac_of_w\n";
  struct input_case {
    const char* name;
    std::string elements, freq, vars;
    std::string tail;  // the end of the output
  };
  const std::vector<input_case> cases = {
      {"log sweep", rc_lowpass, "vary_freq from -1k to 1k type log n_points 3", "mag_of_vout",
       "interp_log: check x_start and x_end\ninterp_log: x_start=-1000\ninterp_log: x_end=1000\n"
       "   Halting...\n"},
      {"dc node voltage", rc_lowpass, "set_freq 1k", "mag_of_vout phase_of_vdc",
       "assign_ov: check output variables.\n   perhaps phase or mag is given for\n"
       "   a dc variable?\n   ov_flag = 1, ov_indx = 2\n   Halting...\n"
       "   output variable vdc is a dc output: phase_of_ and mag_of_ read AC outputs"
       " (nodev_ac_of_ or var_ac_of_)\n"},
      {"ac output without mag or phase", rc_lowpass, "set_freq 1k", "vout",
       "assign_ov: check output variables.\n   perhaps missing phase or mag?\n"
       "   ov_flag = 31, ov_indx = 2\n   Halting...\n"
       "   output variable vout is an AC output: a block reads it as mag_of_vout or"
       " phase_of_vout\n   at line 14 of .tvlaux/cct.in, the copy of ../circuit.in: variables: "
       "line of output block 0 of solve section 0 (ac, file a.dat)\n"},
      // The x writer reads through the x rules.
      {"dc x variable", x_lag, "set_freq 1k", "mag_of_w_ac phase_of_w",
       "assign_ov_ac_x: check output variables.\n   perhaps phase or mag is given for\n"
       "   a dc variable?\n   ov_flag = 71, ov_indx = 1\n   Halting...\n"
       "   output variable w is a dc output: phase_of_ and mag_of_ read AC outputs"
       " (xvar_ac_of_)\n"},
  };
  for (const input_case& c : cases) {
    run_folder rf;
    const run_result r = run_circuit(rf, circuit(c.elements, ac_section(c.freq, "a.dat", c.vars)));
    const fatal_result& last = r.prepare.exit_status != 0 ? r.prepare : r.torvel;
    EXPECT_EQ(last.exit_status, 1) << c.name << "\n" << r.log();
    const std::string& out = last.output;
    ASSERT_GE(out.size(), c.tail.size()) << c.name << "\n" << out;
    EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << c.name;
  }
  // 0 Hz is the operating point's own small-signal response: H = 1.
  run_folder rf;
  const run_result r =
      run_circuit(rf, circuit(rc_lowpass, ac_section("set_freq 0", "z.dat", "mag_of_vout")));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows z = read_rows(rf.path() + "/run/z.dat");
  ASSERT_EQ(z.size(), 1u);
  EXPECT_NEAR(z[0][1], 1.0, 1e-12);
}

// A negative frequency in set_freq, a linear range or a table is solved
// like any other: a real network's response at -f is the complex conjugate
// of that at f (and 0 Hz the operating point's own). Checked against the
// closed forms through a Nyquist block's real and imaginary parts (written
// to 7 digits).
TEST(AcFrequencies, NegativeOnesGiveTheConjugate) {
  const std::string series_rlc =
      "   refnode 0\n"
      "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
      "   eelement type=r name=R1 p=in n=a r=10\n"
      "   eelement type=l name=L1 p=a n=b l=1m\n"
      "   eelement type=c name=C1 p=b n=0 c=1u\n"
      "   outvar: vout=nodev_ac_of_b\n";
  const auto rlc = [](double f) {
    const cplx jw(0.0, 2 * pi * f);
    return 1.0 / (1.0 + jw * 1e-6 * (10.0 + jw * 1e-3));
  };
  struct freq_case {
    const char* name;
    std::string elements, freq;
    std::vector<double> freqs;  // Hz, as listed
    cplx (*h)(double);          // the transfer function at a positive frequency
  };
  const std::vector<freq_case> cases = {
      {"set_freq", rc_lowpass, "set_freq -1k", {-1000}, lowpass},
      {"linear range",
       rc_lowpass,
       "vary_freq from -2k to 2k type linear n_points 5",
       {-2000, -1000, 0, 1000, 2000},
       lowpass},
      {"table", rc_lowpass, "vary_freq type table 100 -10 1k", {100, -10, 1000}, lowpass},
      {"table, inductor",
       series_rlc,
       "vary_freq type table -5k -1k 1k 5k",
       {-5000, -1000, 1000, 5000},
       rlc},
  };
  for (const freq_case& c : cases) {
    SCOPED_TRACE(c.name);
    run_folder rf;
    const run_result r = run_circuit(
        rf,
        circuit(c.elements, ac_section(c.freq, "ny.dat nyquist=yes", "phase_of_vout mag_of_vout")));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows ny = read_rows(rf.path() + "/run/ny.dat");
    ASSERT_EQ(ny.size(), c.freqs.size());
    for (size_t k = 0; k < ny.size(); k++) {
      const double f = c.freqs[k];
      const cplx h = f < 0 ? std::conj(c.h(-f)) : c.h(f);
      EXPECT_NEAR(ny[k][0], f, 1e-6 * std::fabs(f)) << k;
      EXPECT_NEAR(ny[k][1], h.real(), 1e-6 * std::abs(h)) << k;
      EXPECT_NEAR(ny[k][2], h.imag(), 1e-6 * std::abs(h)) << k;
    }
  }
}

}  // namespace

}  // namespace ac_passes_test_file
