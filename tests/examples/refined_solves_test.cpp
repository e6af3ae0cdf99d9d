// Linear solves that measure their own digits: capacitive dividers behind
// small links are exact and say nothing; an AC sweep's figure at a
// frequency is the figure of that frequency solved alone, whatever the
// sweep passed before; chains around a small link are refined by the
// elements' own residual.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Whether a written figure (seven significant digits) is want rounded:
// within half a unit of its last digit (and a hair for the closed form's
// own rounding).
void expect_printed(double written, double want, const std::string& what) {
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(want))) - 6);
  EXPECT_LE(std::fabs(written - want), 0.501 * unit) << what << ": " << written << " for " << want;
}

// 1 V - R0 - C1 - a - link - b - C2 - 0 (no R0 where it is 0), C1 = C2 = C:
// vb = 1 / (2 + j w C (R0 + link)), the pair behaving as C/2 behind R0 and
// the link. The pivot of the node the link joins cancels (the link's large
// conductance against itself), in its magnitude or, where the capacitors'
// admittance stands, in its real part alone, which sets the phase (some
// 1e-12 of vb at 1 mHz): the solve is refined by the elements' own
// residual, in which the link's current is its conductance times the
// difference of its ends. Every figure from 1 mHz to 1 GHz, magnitude and
// phase, is the closed form to the seven digits written, and no line is
// written: on the frequencies of the sweep the real part's cancellation
// passes refine_part_ratio both ways (below it refined, above it kept).
TEST(RefinedSolves, CapacitiveDividersBehindSmallLinksKeepTheClosedForm) {
  struct divider_case {
    const char* c;
    const char* link;
    const char* r0;  // "" none
  };
  std::vector<divider_case> cases;
  for (const char* c : {"1p", "10p", "100p", "1n"})
    for (const char* link : {"1u", "100u", "10m"})
      for (const char* r0 : {"", "50"}) cases.push_back({c, link, r0});
  const auto value = [](const std::string& v) {
    const double scale = v.back() == 'p'   ? 1e-12
                         : v.back() == 'n' ? 1e-9
                         : v.back() == 'u' ? 1e-6
                         : v.back() == 'm' ? 1e-3
                                           : 1.0;
    return std::stod(v) * scale;
  };
  for (const divider_case& c : cases) {
    const std::string what = std::string(c.c) + " - " + c.link + " - " + c.c +
                             (*c.r0 != 0 ? std::string(" behind ") + c.r0 : std::string());
    SCOPED_TRACE(what);
    const bool r0 = *c.r0 != 0;
    const std::string elements =
        (r0 ? std::string("   eelement type=r name=R0 p=in n=x r=") + c.r0 + "\n" : std::string()) +
        "   eelement type=c name=C1 p=" + (r0 ? "x" : "in") + " n=a c=" + c.c +
        "\n   eelement type=r name=R2 p=a n=b r=" + c.link +
        "\n   eelement type=c name=C2 p=b n=0 c=" + c.c + "\n";
    const rows ac = run_quiet_rows(
        ac_circuit(elements, "b", "vary_freq from 1m to 1e9 type log n_points 37"), "ac.dat", 120);
    ASSERT_EQ(ac.size(), 37u);
    const double cap = value(c.c), series = (r0 ? value(c.r0) : 0.0) + value(c.link);
    for (size_t k = 0; k < ac.size(); ++k) {
      ASSERT_EQ(ac[k].size(), 3u);
      // The sweep's own frequency (the file rounds it).
      const double w = 2 * pi * std::pow(10.0, -3.0 + static_cast<double>(k) / 3.0);
      const cplx want = 1.0 / cplx(2.0, w * cap * series);
      const std::string at = "f = " + std::to_string(ac[k][0]);
      expect_printed(ac[k][1], std::abs(want), at + " magnitude");
      expect_printed(ac[k][2], std::arg(want) * 180.0 / pi, at + " phase");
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

// Chains of gigaohms around a 10 uOhm link at 1 kHz: the link's ends lie
// closer than the rounding of the sums on their rows, so the first solve
// keeps some two digits; the elements' residual (the link's current from
// the difference of its ends) gives them back, and no line is written: the
// divider (ve exactly 1/2.1, with or without a 1 MOhm stub from a to an
// open node) to the seven digits written, and a chain with no path to
// ground (every node exactly at 1 V) within the six digits the run keeps
// without a line.
TEST(RefinedSolves, ChainsAroundASmallLinkAreRefinedByTheElements) {
  struct chain_case {
    const char* what;
    const char* elements;
    const char* node;  // written
    double want, tol;
  };
  const chain_case cases[] = {
      {"divider with a stub",
       "   eelement type=r name=R1 p=in n=a r=1e9\n   eelement type=r name=R2 p=a n=d r=1e8\n"
       "   eelement type=r name=R3 p=d n=e r=10u\n   eelement type=r name=R4 p=e n=0 r=1e9\n"
       "   eelement type=r name=R5 p=a n=s r=1e6\n",
       "e", 1.0 / 2.1, 5e-7},
      {"divider",
       "   eelement type=r name=R1 p=in n=a r=1e9\n   eelement type=r name=R2 p=a n=d r=1e8\n"
       "   eelement type=r name=R3 p=d n=e r=10u\n   eelement type=r name=R4 p=e n=0 r=1e9\n",
       "e", 1.0 / 2.1, 5e-7},
      {"chain with no path to ground",
       "   eelement type=r name=R1 p=in n=a r=1e9\n   eelement type=r name=R2 p=a n=b r=10u\n"
       "   eelement type=r name=R3 p=b n=c r=1e9\n   eelement type=r name=R4 p=c n=d r=10u\n",
       "d", 1.0, 1e-6},
  };
  for (const chain_case& c : cases) {
    SCOPED_TRACE(c.what);
    const rows ac = run_quiet_rows(ac_circuit(c.elements, c.node, "set_freq 1k"), "ac.dat", 120);
    ASSERT_EQ(ac.size(), 1u);
    ASSERT_EQ(ac[0].size(), 3u);
    EXPECT_NEAR(ac[0][1], c.want, c.tol * c.want);
  }
}

// A linear transient runs no Newton iteration either: 1 V - 1 GOhm - a -
// link - b (1 pF and 1 GOhm to 0) charges b towards 0.5 V with tau = 0.5 ms;
// at 0.5 ms steps, backward Euler's first step gives 0.25 and each
// trapezoidal step after it v' = (v/2 + 1/2)/1.5. A step is refined by the
// elements' own residual, as a dc point is: behind 0.1 Ohm and 5 uOhm the
// recurrence with no line (5 uOhm left 0.2 % before); behind 1 uOhm and
// 100 nOhm a line naming node a (once) and the first step's time, whose
// stated share bounds that step's error; behind 1 nOhm the first step keeps
// no digit and the run halts there, naming the node.
TEST(RefinedSolves, LinearTransientStepsAreMeasuredToo) {
  struct step_case {
    const char* link;
    const char* line;  // "" none
    double tol;        // relative, on every line
  };
  const std::string node = "the solution of node a (elements on it: R1, R2) keeps ";
  const std::string warning = "solve_jac: warning: " + node + "at least";
  const std::string halt = "solve_jac: " + node + "no digit at t = 0.0005 s";
  const step_case cases[] = {{"0.1", "", 1e-6},
                             {"5u", "", 1e-6},
                             {"1u", warning.c_str(), 2e-5},
                             {"100n", warning.c_str(), 2e-2},
                             {"1n", halt.c_str(), 0}};
  for (const step_case& c : cases) {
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
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    const std::string& out = r.torvel.output;
    if (c.line == halt) {
      EXPECT_EQ(r.torvel.exit_status, 1) << out;
      EXPECT_NE(out.find(halt), std::string::npos) << out;
      continue;
    }
    ASSERT_EQ(r.torvel.exit_status, 0) << out;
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
    if (*c.line == 0) {
      EXPECT_EQ(out.find("keeps"), std::string::npos) << out;
      continue;
    }
    const size_t at = out.find(c.line);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(c.line, at + 1), std::string::npos) << out;
    double digits = 0.0, share = 0.0;
    ASSERT_EQ(
        std::sscanf(out.c_str() + at + std::strlen(c.line),
                    " %lf digits at t = 0.0005 s (its error at most %lf of it)", &digits, &share),
        2)
        << out.substr(at);
    const double err = std::fabs(tr[1][1] - 0.25) / 0.25;
    EXPECT_LE(err, share);
    EXPECT_LE(digits, -std::log10(err));
  }
}

// A 1000-section LC ladder of values spread over eight decades
// (fixtures/lc_wide_1000.cir), 50 Ohm at both ends, swept 1 Hz - 1 GHz: its
// pivots cancel at the resonances, and its far end falls through the
// doubles' range (1e-143 at 100 Hz, below the subnormals above 400 Hz).
// Refined, the figures keep the closed form (the ladder's impedances
// walked back from the load in 80 digits); the nodes deep in the subnormal
// range hold no digit a double could keep and are not judged by the
// solve. The one figure that lies among the subnormals, at 398.1 Hz
// (1.0449011e-323 at 50.94 degrees: 2.1 times the least subnormal, and
// the thousand sections' rounding there), gets the writer's line, which
// names the variable and the frequency and the digits a double keeps there
// at most (log10 of 1.3e-322 over 4.94e-324, 1.4); past the underflow the
// lines print 0, and the first of them, at 631 Hz, gets the line that the
// figure keeps no digit, formed from values below the doubles (its exact
// value is not 0; one line for the variable, the later points say the
// same).
TEST(RefinedSolves, LadderFallingThroughTheDoublesRangeNamesItsSubnormalFigure) {
  run_folder rf;
  const run_result r = run_circuit(rf, read_text(fixture("lc_wide_1000.cir")), 120);
  ASSERT_EQ(r.torvel.exit_status, 0) << r.log();
  const std::string& log = r.torvel.output;
  const std::string line = "write_ac: warning: output variable o0 at frequency=398.1071706 Hz is ";
  const size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  double size = 0.0, digits = 0.0;
  ASSERT_EQ(std::sscanf(log.c_str() + at + line.size(),
                        "%lf in magnitude, below the least normal number: it keeps at most %lf "
                        "digits.",
                        &size, &digits),
            2)
      << log.substr(at);
  EXPECT_LT(size, 2.2250738585072014e-308);
  EXPECT_LE(digits, 2.0);
  // Its own row asks nothing (its neighbours are 0 too), and the ladder's
  // rows, of values eight decades apart, bound none of the lost nodes:
  // the line says only that it is formed from values below the doubles.
  const std::string lost =
      "write_ac: warning: output variable o0 at frequency=630.9573445 Hz keeps no digit: it is "
      "formed from values below the least subnormal number (4.940656458e-324), and it is "
      "written as 0.\n";
  const size_t lost_at = log.find(lost, at);
  EXPECT_NE(lost_at, std::string::npos) << log;
  // No other line on digits: the solves keep theirs.
  const size_t said = log.find("digit", at);
  EXPECT_EQ(log.find("digit"), said) << log;
  EXPECT_EQ(log.find("digit", said + 1), lost_at + lost.find("digit")) << log;
  EXPECT_EQ(log.find("digit", lost_at + lost.size()), std::string::npos) << log;
  const rows out = read_rows(rf.path() + "/run/out.dat");
  ASSERT_EQ(out.size(), 46u);
  struct exact_point {
    size_t line;
    double mag, phase;
  };
  // The closed form, the phase as the sweep unwraps it; the deep values
  // within what the ladder's rounding leaves of them (each of a thousand
  // sections adds its rounding).
  const exact_point points[] = {{0, 4.4830678e-01, 0.0},
                                {5, 8.0292109e-15, 0.0},
                                {10, 5.4836638e-143, 90.93297388 + 360.0},
                                {11, 2.153269581e-195, 73.27988677 + 360.0},
                                {12, 2.819041756e-257, 66.09689176 + 360.0}};
  for (const exact_point& p : points) {
    EXPECT_NEAR(out[p.line][1] / p.mag, 1.0, 1e-5) << "line " << p.line;
    if (p.phase != 0.0) {
      EXPECT_NEAR(out[p.line][2], p.phase, 1e-3) << "line " << p.line;
    }
  }
  for (size_t i = 14; i < out.size(); ++i) EXPECT_EQ(out[i][1], 0.0) << "line " << i;
}

// Two decoupling networks swept 1 Hz - 1 GHz (91 points), whose solves
// meet no small pivot but satisfy their own rows only to some 1e-10 to
// 2e-8 (componentwise backward error): 1 V - RB - b (CD to 0, or CD, 10
// mOhm and 5 nH to 0) - 10 kOhm - c (1 nF to 0). Refined above
// refine_residual_ratio, left as solved below it. Measured: the frequencies
// of the second network lie on both sides (1.0e-9 to 3.2e-9 above, 1e-10 to
// 9.5e-10 below), and every figure is the closed form either way; the first
// at 50118.72 Hz lies at 1.5e-8, where the unrefined solution writes
// 9.611204e-12 for the exact 9.6112045089e-12 (half a unit past the
// rounding) and the refined one 9.611205e-12. Every magnitude of b and c is
// the closed form rounded to the seven digits written.
TEST(RefinedSolves, SolutionsThatMissTheirOwnRowsAreRefined) {
  struct network {
    const char* what;
    const char* rb;
    double rb_v;
    bool esl;  // CD in series with 10 mOhm and 5 nH
  };
  const network nets[] = {{"10 MOhm, 10 mF", "10e6", 10e6, false},
                          {"1 MOhm, 1 mF with ESR and ESL", "1e6", 1e6, true}};
  for (const network& n : nets) {
    SCOPED_TRACE(n.what);
    const double cd = n.esl ? 1e-3 : 1e-2;
    const std::string elements =
        std::string("   eelement type=r name=RB p=in n=b r=") + n.rb +
        (n.esl ? "\n   eelement type=c name=CD p=b n=e1 c=1e-3\n"
                 "   eelement type=r name=RESR p=e1 n=e2 r=0.01\n"
                 "   eelement type=l name=LESL p=e2 n=0 l=5e-9\n"
               : "\n   eelement type=c name=CD p=b n=0 c=1e-2\n") +
        "   eelement type=r name=R2 p=b n=c r=1e4\n   eelement type=c name=C2 p=c n=0 c=1e-9\n";
    const std::string circuit =
        "title: decoupling\nbegin_circuit\n   refnode 0\n"
        "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n" +
        elements +
        "   outvar: vb=nodev_ac_of_b\n   outvar: vc=nodev_ac_of_c\nend_circuit\n"
        "begin_solve\n   solve_type ac\n   method: compute_acp=no\n"
        "   vary_freq from 1 to 1e9 type log n_points 91\n"
        "   begin_output\n      filename ac.dat\n      variables: mag_of_vb mag_of_vc\n"
        "   end_output\nend_solve\nend_cf\n";
    const rows ac = run_quiet_rows(circuit, "ac.dat", 120);
    ASSERT_EQ(ac.size(), 91u);
    typedef std::complex<long double> lcplx;
    for (size_t k = 0; k < ac.size(); ++k) {
      ASSERT_EQ(ac[k].size(), 3u);
      const long double w = 2.0L * 3.14159265358979323846264338L *
                            std::pow(10.0L, static_cast<long double>(k) / 10.0L);
      const lcplx zd =
          1.0L / lcplx(0.0L, w * cd) + (n.esl ? lcplx(0.01L, w * 5e-9L) : lcplx(0.0L, 0.0L));
      const lcplx zc2 = 1.0L / lcplx(0.0L, w * 1e-9L), zr = 1e4L + zc2;
      const lcplx zp = 1.0L / (1.0L / zd + 1.0L / zr);
      const lcplx vb = zp / (static_cast<long double>(n.rb_v) + zp), vc = vb * zc2 / zr;
      const std::string at = "f = " + std::to_string(ac[k][0]);
      expect_printed(ac[k][1], static_cast<double>(std::abs(vb)), at + " |vb|");
      expect_printed(ac[k][2], static_cast<double>(std::abs(vc)), at + " |vc|");
    }
  }
}

}  // namespace

}  // namespace refined_solves_test_file
