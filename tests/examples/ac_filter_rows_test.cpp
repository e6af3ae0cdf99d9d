// The AC rows of the first-order filters (filter_z0_p1, filter_z1_p1) and
// of the sampled ones (d_filter_*), as control blocks and as x blocks,
// against closed forms: ordinary parameters, and parameters hundreds of
// decades apart whose ratios are ordinary (the row normalised by its lead
// left the doubles there, and the run halted or wrote a wrong 0).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "examples_util.h"

namespace ac_filter_rows_test_file {

namespace {

using namespace examples_test;
using cplx = std::complex<double>;

const double pi = 3.14159265358979323846;

// One block: its statement after the type (inputs u, output named by out;
// the sampled ones' delayed terminals too) and H at f Hz. lost: H lies
// below the least subnormal number, so the figure is written as 0 with its
// line.
struct filter_case {
  const char* out;
  std::string g_statement, x_statement;
  std::function<cplx(double)> h;
  bool lost = false;
};

// z^-1 = exp(-j w T) of the sampled blocks (T = 1 ms).
cplx z_inv(double f) {
  return std::exp(cplx(0.0, -2.0 * pi * f * 1e-3));
}

std::string statement(const char* type, const char* name, const char* out,
                      const std::string& rest) {
  return std::string("type=") + type + " name=" + name + " x=u y=" + out + " " + rest;
}

// The blocks (the same parameters for both kinds). fc = 1 Hz, so s/wc is
// j f for f in Hz.
std::vector<filter_case> filter_cases() {
  std::vector<filter_case> c;
  auto both = [&](const char* type, const char* name, const char* out, const std::string& parms,
                  const std::string& g_delays, const std::string& x_delays,
                  std::function<cplx(double)> h, bool lost = false) {
    c.push_back({out, statement(type, name, out, g_delays + parms),
                 statement(type, name, out, x_delays + parms), std::move(h), lost});
  };
  // Ordinary rows.
  both("filter_z0_p1", "L1", "l1", "a0=1 b0=1 b1=1 fc=1", "", "",
       [](double f) { return 1.0 / cplx(1.0, f); });
  both("filter_z1_p1", "L2", "l2", "a0=1 a1=2 b0=3 b1=4 fc=1", "", "",
       [](double f) { return cplx(1.0, 2.0 * f) / cplx(3.0, 4.0 * f); });
  // 1e300/(1e-300 + j f): the lead's own normalisation stays in range.
  both("filter_z0_p1", "L3", "l3", "a0=1e300 b0=1e-300 b1=1 fc=1", "", "",
       [](double f) { return cplx(0.0, -1e300 / f); });
  both("d_filter_z1", "D1", "d1", "T=1m", "", "", z_inv);
  both("d_filter_z0_p2", "D2", "d2", "a0=1 b0=1 b1=-0.5 b2=0.25 T=1m", "y1=d2a y2=d2b ",
       "y1=u y2=u ", [](double f) {
         const cplx q = z_inv(f);
         return 1.0 / (1.0 - 0.5 * q + 0.25 * q * q);
       });
  // Parameters far apart, ordinary ratios. 1e200/(1e200 + 1e-200 j f) is 1
  // (b0 wc/b1 was 6e400).
  both("filter_z0_p1", "A1", "a1", "a0=1e200 b0=1e200 b1=1e-200 fc=1", "", "",
       [](double) { return cplx(1.0, 0.0); });
  // 1/(1e200 + 1e-200 j f/1e100) is 1e-200.
  both("filter_z0_p1", "A2", "a2", "a0=1 b0=1e200 b1=1e-200 fc=1e100", "", "",
       [](double) { return cplx(1e-200, 0.0); });
  // (1e200 + 1e200 j f)/(1e200 + 1e-200 j f) is 1 + j f.
  both("filter_z1_p1", "A3", "a3", "a0=1e200 a1=1e200 b0=1e200 b1=1e-200 fc=1", "", "",
       [](double f) { return cplx(1.0, f); });
  // 1e308/(1e308 + 1e308 z^-1): the direct denominator overflowed, and 0
  // was written with no line.
  both("d_filter_z0_p1", "A4", "a4", "a0=1e308 b0=1e308 b1=1e308 T=1m", "", "",
       [](double f) { return 1.0 / (1.0 + z_inv(f)); });
  both("d_filter_z1_p1", "A5", "a5", "a0=1.5e308 a1=1e308 b0=1e308 b1=0.5e308 T=1m",
       "x1=a5x y1=a5y ", "x1=u y1=u ",
       [](double f) { return (1.5 + z_inv(f)) / (1.0 + 0.5 * z_inv(f)); });
  // Past the doubles' reach: 1e-200/(1e-200 + 1e200 j f) is about 1e-400,
  // and 1e-300/1e300. Both were written as 0 with no line.
  both(
      "filter_z0_p1", "E1", "e1", "a0=1e-200 b0=1e-200 b1=1e200 fc=1", "", "",
      [](double) { return cplx(0.0, 0.0); }, true);
  both(
      "d_filter_z0_p1", "E2", "e2", "a0=1e-300 b0=1e300 b1=0 T=1m", "", "",
      [](double) { return cplx(0.0, 0.0); }, true);
  return c;
}

std::string circuit(bool x, const std::vector<filter_case>& cases, const std::vector<double>& f) {
  const std::string element = x ? "   xelement " : "   gelement ";
  std::string blocks = element + "type=srcac name=U1 y=u a=1 f=0 offset=1\n";
  std::string outvars, variables, freqs;
  for (const filter_case& c : cases) {
    blocks += element + (x ? c.x_statement : c.g_statement) + "\n";
    outvars += std::string(" o") + c.out + (x ? "=xvar_ac_of_" : "=var_ac_of_") + c.out;
    variables += std::string(" mag_of_o") + c.out + " phase_of_o" + c.out;
  }
  for (double v : f) freqs += " " + time_word(v);
  return "title: AC filter rows\nbegin_circuit\n" + blocks + "   outvar:" + outvars +
         "\nend_circuit\nbegin_solve\n   solve_type ac\n   vary_freq type table" + freqs +
         "\n   begin_output\n      filename out.dat\n      variables:" + variables +
         "\n   end_output\nend_solve\nend_cf\n";
}

// Every figure the doubles hold is its closed form to the seven digits
// written (phases modulo 360 degrees); one they cannot hold is written as
// 0 with the line that says so.
TEST(AcFilterRows, FirstOrderAndSampledRowsMeetClosedFormsWithParametersFarApart) {
  const std::vector<double> f = {0.1, 1.0, 100.0};
  const std::vector<filter_case> cases = filter_cases();
  for (bool x : {false, true}) {
    SCOPED_TRACE(x ? "x blocks" : "control blocks");
    run_folder rf;
    const run_result r = run_circuit(rf, circuit(x, cases, f), 120);
    ASSERT_TRUE(r.ok()) << r.log();
    const std::string& out = r.torvel.output;
    // Its line comes once per variable, at the first frequency.
    size_t lines = 0;
    for (size_t at = out.find("keeps no digit"); at != std::string::npos;
         at = out.find("keeps no digit", at + 1))
      ++lines;
    EXPECT_EQ(lines, 2u) << out;
    for (const char* name : {"oe1", "oe2"})
      EXPECT_NE(
          out.find(std::string(x ? "write_ac_x" : "write_ac") + ": warning: output variable " +
                   name + " at frequency=0.1 Hz keeps no digit"),
          std::string::npos)
          << name << "\n"
          << out;
    const rows res = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(res.size(), f.size());
    for (size_t i = 0; i < f.size(); i++) {
      SCOPED_TRACE("f = " + time_word(f[i]));
      ASSERT_EQ(res[i].size(), 1 + 2 * cases.size());
      EXPECT_NEAR(res[i][0], f[i], 1e-6 * f[i]);
      for (size_t k = 0; k < cases.size(); k++) {
        SCOPED_TRACE(cases[k].out);
        const double mag = res[i][1 + 2 * k], deg = res[i][2 + 2 * k];
        if (cases[k].lost) {
          EXPECT_EQ(mag, 0.0);
          continue;
        }
        const cplx h = cases[k].h(f[i]);
        EXPECT_NEAR(mag, std::abs(h), 1e-6 * std::abs(h));
        const double turns = (deg - std::arg(h) * 180.0 / pi) / 360.0;
        EXPECT_NEAR((turns - std::round(turns)) * 360.0, 0.0, 1e-6 * std::fabs(deg) + 1e-9);
      }
    }
  }
}

}  // namespace

}  // namespace ac_filter_rows_test_file
