// Linear solves that measure their own digits: capacitive dividers behind
// small links are exact and say nothing; an AC sweep's figure at a
// frequency is the figure of that frequency solved alone, whatever the
// sweep passed before; chains whose digits are lost name a node.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "examples_util.h"

namespace refined_solves_test_file {

namespace {

using namespace examples_test;

typedef std::complex<double> cplx;
const double pi = 3.14159265358979323846;

std::string ac_circuit(const std::string& elements, const std::string& node,
                       const std::string& freqs) {
  return "title: net\nbegin_circuit\n   refnode 0\n"
         "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n" +
         elements + "   outvar: vo=nodev_ac_of_" + node +
         "\nend_circuit\n"
         "begin_solve\n   solve_type ac\n   " +
         freqs +
         "\n   begin_output\n      filename ac.dat\n      variables: mag_of_vo phase_of_vo\n"
         "   end_output\nend_solve\nend_cf\n";
}

// 1 V - R0 - C1 - a - link - b - C2 - 0 (no R0 where it is 0): vb is C1's
// share of the chain, exactly C1/(C1+C2) without R0 at every frequency. The
// pivot of a cancels in its real part only, which carries none of the
// answer: no line, the closed form from 1 mHz to 1 GHz. Behind 50 Ohm, the
// 10 pF pair's phase (some 1e-12 of vb below 10 kHz) rests on the link's
// current, which no double resolves: its line says about 4.7 digits, and the
// phase is within that of |vb| (2e-5 rad, 1e-3 degree).
TEST(RefinedSolves, CapacitiveDividersBehindSmallLinksKeepTheClosedForm) {
  struct divider_case {
    const char* what;
    double r0, c1, link, c2;
    bool quiet;        // no line
    double phase_tol;  // degrees
  };
  const divider_case cases[] = {
      {"1 pF - 1 uOhm - 1 pF", 0.0, 1e-12, 1e-6, 1e-12, true, 1e-4},
      {"50 Ohm, 100 pF - 10 mOhm - 100 pF", 50.0, 100e-12, 10e-3, 100e-12, true, 1e-4},
      {"50 Ohm, 10 pF - 1 uOhm - 10 pF", 50.0, 10e-12, 1e-6, 10e-12, false, 3e-3},
      {"1 nF - 1 mOhm - 1 nF", 0.0, 1e-9, 1e-3, 1e-9, true, 1e-4},
  };
  for (const divider_case& c : cases) {
    SCOPED_TRACE(c.what);
    char buf[400];
    std::string elements;
    if (c.r0 > 0) {
      std::snprintf(buf, sizeof buf, "   eelement type=r name=R0 p=in n=x r=%.17g\n", c.r0);
      elements = buf;
    }
    std::snprintf(buf, sizeof buf,
                  "   eelement type=c name=C1 p=%s n=a c=%.17g\n"
                  "   eelement type=r name=R2 p=a n=b r=%.17g\n"
                  "   eelement type=c name=C2 p=b n=0 c=%.17g\n",
                  c.r0 > 0 ? "x" : "in", c.c1, c.link, c.c2);
    elements += buf;
    run_folder rf;
    const run_result r = run_circuit(
        rf, ac_circuit(elements, "b", "vary_freq from 1m to 1e9 type log n_points 37"), 120);
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_EQ(r.torvel.output.find("keeps") == std::string::npos, c.quiet) << r.torvel.output;
    const rows ac = read_rows(rf.path() + "/run/ac.dat");
    ASSERT_EQ(ac.size(), 37u);
    for (const std::vector<double>& row : ac) {
      ASSERT_EQ(row.size(), 3u);
      const double w = 2 * pi * row[0];
      const cplx z1(0.0, -1.0 / (w * c.c1)), z2(0.0, -1.0 / (w * c.c2));
      const cplx want = z2 / (c.r0 + z1 + c.link + z2);
      // Seven printed digits.
      EXPECT_NEAR(row[1], std::abs(want), 1e-6 * std::abs(want)) << "f = " << row[0];
      EXPECT_NEAR(row[2], std::arg(want) * 180.0 / pi, c.phase_tol) << "f = " << row[0];
    }
  }
}

// 1 V - R1 - b (C1 to 0) - R2 - c (C2 to 0): |vc| falls to 1e-15 and below,
// where the order chosen at one frequency takes, at another, pivots the
// threshold ordering would not; each frequency is checked and reordered
// where one fails. Every figure of a 1 Hz - 1 GHz sweep is the closed form,
// and a frequency solved alone gives the sweep's figure.
TEST(RefinedSolves, SweepFiguresDoNotDependOnWhereTheSweepBegan) {
  struct network {
    const char* r1;
    const char* c1;
    const char* r2;
    const char* c2;
    double r1_v, c1_v, r2_v, c2_v;
  };
  const network nets[] = {
      {"1e6", "10m", "100k", "100p", 1e6, 10e-3, 100e3, 100e-12},
      {"100k", "100u", "10k", "1n", 100e3, 100e-6, 10e3, 1e-9},
      {"10e6", "1m", "1k", "10n", 10e6, 1e-3, 1e3, 10e-9},
      {"100k", "10m", "100k", "100p", 100e3, 10e-3, 100e3, 100e-12},
      {"10e6", "100u", "10k", "1n", 10e6, 100e-6, 10e3, 1e-9},
  };
  for (const network& n : nets) {
    SCOPED_TRACE(std::string(n.r1) + " " + n.c1 + " " + n.r2 + " " + n.c2);
    const std::string elements = std::string("   eelement type=r name=R1 p=in n=b r=") + n.r1 +
                                 "\n   eelement type=c name=C1 p=b n=0 c=" + n.c1 +
                                 "\n   eelement type=r name=R2 p=b n=c r=" + n.r2 +
                                 "\n   eelement type=c name=C2 p=c n=0 c=" + n.c2 + "\n";
    const auto closed_form = [&n](double f) {
      const double w = 2 * pi * f;
      const cplx zc1(0.0, -1.0 / (w * n.c1_v)), zc2(0.0, -1.0 / (w * n.c2_v));
      const cplx zb = 1.0 / (1.0 / zc1 + 1.0 / (n.r2_v + zc2));
      return std::abs(zb / (n.r1_v + zb) * zc2 / (n.r2_v + zc2));
    };
    run_folder rf;
    const run_result r = run_circuit(
        rf, ac_circuit(elements, "c", "vary_freq from 1 to 1e9 type log n_points 91"), 120);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows sweep = read_rows(rf.path() + "/run/ac.dat");
    ASSERT_EQ(sweep.size(), 91u);
    for (const std::vector<double>& row : sweep) {
      ASSERT_EQ(row.size(), 3u);
      EXPECT_NEAR(row[1], closed_form(row[0]), 1e-6 * closed_form(row[0])) << "f = " << row[0];
    }
    // Alone: the points at 10^4.5, 10^7.2 and 10^8.6 Hz.
    for (const size_t k : {45u, 72u, 86u}) {
      char freq[64];
      std::snprintf(freq, sizeof freq, "set_freq %.17g", std::pow(10.0, k / 10.0));
      run_folder one;
      const run_result r1 = run_circuit(one, ac_circuit(elements, "c", freq), 120);
      ASSERT_TRUE(r1.ok()) << r1.log();
      const rows alone = read_rows(one.path() + "/run/ac.dat");
      ASSERT_EQ(alone.size(), 1u);
      ASSERT_EQ(alone[0].size(), 3u);
      EXPECT_NEAR(alone[0][0], sweep[k][0], 1e-6 * sweep[k][0]);
      EXPECT_NEAR(alone[0][1], sweep[k][1], 1e-6 * sweep[k][1]) << "f = " << sweep[k][0];
    }
  }
}

// Chains of gigaohms around a 10 uOhm link at 1 kHz: no double holds the
// link's ends apart finely enough for its current, so some two digits are
// all any solve can keep. The run names a node of the link with the digits
// left and writes figures within them: the divider (ve exactly 1/2.1, with or
// without a 1 MOhm stub from a to an open node) and a chain with no path to
// ground (every node exactly at 1 V).
TEST(RefinedSolves, ChainsThatLoseDigitsNameANode) {
  struct chain_case {
    const char* what;
    const char* elements;
    const char* node;  // written
    const char* named;
    double want;
  };
  const chain_case cases[] = {
      {"divider with a stub",
       "   eelement type=r name=R1 p=in n=a r=1e9\n   eelement type=r name=R2 p=a n=d r=1e8\n"
       "   eelement type=r name=R3 p=d n=e r=10u\n   eelement type=r name=R4 p=e n=0 r=1e9\n"
       "   eelement type=r name=R5 p=a n=s r=1e6\n",
       "e", "node e (elements on it: R3, R4) keeps about", 1.0 / 2.1},
      {"divider",
       "   eelement type=r name=R1 p=in n=a r=1e9\n   eelement type=r name=R2 p=a n=d r=1e8\n"
       "   eelement type=r name=R3 p=d n=e r=10u\n   eelement type=r name=R4 p=e n=0 r=1e9\n",
       "e", "node d (elements on it: R2, R3) keeps about", 1.0 / 2.1},
      {"chain with no path to ground",
       "   eelement type=r name=R1 p=in n=a r=1e9\n   eelement type=r name=R2 p=a n=b r=10u\n"
       "   eelement type=r name=R3 p=b n=c r=1e9\n   eelement type=r name=R4 p=c n=d r=10u\n",
       "d", "node d (elements on it: R4) keeps about", 1.0},
  };
  for (const chain_case& c : cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const run_result r = run_circuit(rf, ac_circuit(c.elements, c.node, "set_freq 1k"), 120);
    ASSERT_TRUE(r.ok()) << r.log();
    EXPECT_NE(
        r.torvel.output.find(std::string("solve_jac_ac: warning: the solution of ") + c.named),
        std::string::npos)
        << r.torvel.output;
    const rows ac = read_rows(rf.path() + "/run/ac.dat");
    ASSERT_EQ(ac.size(), 1u);
    ASSERT_EQ(ac[0].size(), 3u);
    EXPECT_NEAR(ac[0][1], c.want, 0.05 * c.want);
  }
}

// A linear transient runs no Newton iteration either: 1 V - 1 GOhm - a -
// link - b (1 pF and 1 GOhm to 0) charges b towards 0.5 V with tau = 0.5 ms;
// at 0.5 ms steps, backward Euler's first step gives 0.25 and each
// trapezoidal step after it v' = (v/2 + 1/2)/1.5. Behind 0.1 Ohm no line and
// the recurrence; behind 5 uOhm a line naming node a (once) and the
// recurrence within the digits it states.
TEST(RefinedSolves, LinearTransientStepsAreMeasuredToo) {
  struct step_case {
    const char* link;
    bool named;
    double tol;  // relative
  };
  const char* const line = "solve_jac: warning: the solution of node a (elements on it: R1, R2)";
  for (const step_case& c : {step_case{"0.1", false, 1e-6}, step_case{"5u", true, 0.02}}) {
    SCOPED_TRACE(c.link);
    run_folder rf;
    const std::string circuit =
        std::string(
            "title: link\nbegin_circuit\n   refnode 0\n"
            "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
            "   eelement type=r name=R1 p=in n=a r=1e9\n"
            "   eelement type=r name=R2 p=a n=b r=") +
        c.link +
        "\n   eelement type=r name=R3 p=b n=0 r=1e9\n"
        "   eelement type=c name=C1 p=b n=0 c=1p\n"
        "   outvar: va=nodev_of_a\nend_circuit\n"
        "begin_solve\n   solve_type trns\n"
        "   method: t_end=5m delt_const=0.5m trapezoidal=yes\n   begin_output\n"
        "      filename tr.dat\n      variables: va\n   end_output\nend_solve\nend_cf\n";
    const run_result r = run_circuit(rf, circuit, 120);
    ASSERT_TRUE(r.ok()) << r.log();
    const std::string& out = r.torvel.output;
    const size_t at = out.find(line);
    EXPECT_EQ(at != std::string::npos, c.named) << out;
    if (at != std::string::npos) {
      EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    }
    const rows tr = read_rows(rf.path() + "/run/tr.dat");
    ASSERT_EQ(tr.size(), 11u);
    double v = 0.0;
    for (size_t k = 0; k < tr.size(); ++k) {
      ASSERT_EQ(tr[k].size(), 2u);
      EXPECT_NEAR(tr[k][0], 0.5e-3 * k, 1e-12);
      if (k == 1) v = 0.25;
      if (k > 1) v = (v / 2 + 0.5) / 1.5;
      EXPECT_NEAR(tr[k][1], v, c.tol * v + 1e-12) << "t = " << tr[k][0];
    }
  }
}

}  // namespace

}  // namespace refined_solves_test_file
