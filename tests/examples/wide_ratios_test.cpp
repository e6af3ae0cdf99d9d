// Circuits whose conductances lie many decades apart: a 1 V source through
// a small R1 into a 1 TOhm / 1 TOhm divider (in -R1- m -R2- a -R3- 0) keeps
// its digits in dc and ac, on either side of the ordering's row floor; where
// no order can keep them (a node whose own conductance cancels against a far
// larger one beside it) the run says how many digits are left, and halts
// naming the node where none is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "examples_util.h"

namespace wide_ratios_test_file {

namespace {

using namespace examples_test;

const double pi = 3.14159265358979323846;

std::string divider(const std::string& source, const std::string& r1, const std::string& extra) {
  return "title: divider\nbegin_circuit\n   refnode 0\n" + source +
         "   eelement type=r name=R1 p=in n=m r=" + r1 +
         "\n"
         "   eelement type=r name=R2 p=m n=a r=1e12\n" +
         extra + "   eelement type=r name=R3 p=a n=0 r=1e12\n";
}

const char* const dc_source = "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n";
const char* const ac_source = "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n";

// 1 V - 1 GOhm - a - link - b - 1 GOhm - 0, node a written, with solve.
std::string link_circuit(bool ac, const std::string& link, const std::string& solve) {
  return std::string("title: link\nbegin_circuit\n   refnode 0\n") + (ac ? ac_source : dc_source) +
         "   eelement type=r name=R1 p=in n=a r=1G\n" +
         "   eelement type=r name=R2 p=a n=b r=" + link + "\n" +
         "   eelement type=r name=R3 p=b n=0 r=1G\n" +
         (ac ? "   outvar: va=nodev_ac_of_a\n" : "   outvar: va=nodev_of_a\n") + "end_circuit\n" +
         solve + "end_cf\n";
}

// R1 from 1 uOhm (node m's coupling to a, 1e-12 S, some 1e-18 of its row)
// to 1 MOhm (1e-6 of its row, above the 1e-8 floor: the coupling may be
// taken there, and keeps enough digits). The circuit is linear: its dc
// point is one solve, with no Newton iteration to give digits back. The
// file holds 7 digits.
TEST(WideRatios, TeraOhmDividerBehindASmallResistanceSolvesInDc) {
  struct dc_case {
    const char* r1;
    double r1_value;
  };
  for (const dc_case& c : {dc_case{"1", 1.0}, dc_case{"1u", 1e-6}, dc_case{"1M", 1e6}}) {
    SCOPED_TRACE(c.r1);
    const std::string circuit = divider(dc_source, c.r1, "") +
                                "   outvar: va=nodev_of_a\nend_circuit\n"
                                "begin_solve\n   solve_type dc\n   begin_output\n"
                                "      filename dc.dat\n      variables: va\n   end_output\n"
                                "end_solve\nend_cf\n";
    const rows dc = run_quiet_rows(circuit, "dc.dat", 120);
    ASSERT_EQ(dc.size(), 1u);
    ASSERT_EQ(dc[0].size(), 1u);
    EXPECT_NEAR(dc[0][0], 1e12 / (2e12 + c.r1_value), 1e-7);
  }
}

// The same divider swept over R1 across the floor, each point from the
// previous one's order.
TEST(WideRatios, TeraOhmDividerSweptOverItsSmallResistanceSolvesInDc) {
  run_folder rf;
  const std::string circuit = divider(dc_source, "1", "") +
                              "   outvar: va=nodev_of_a\nend_circuit\n"
                              "begin_solve\n   solve_type dc\n"
                              "   vary_parm r_of_R1 from 1u to 1M type log n_points 13\n"
                              "   begin_output\n      filename dc.dat\n      variables: va\n"
                              "   end_output\nend_solve\nend_cf\n";
  const run_result r = run_circuit(rf, circuit, 120);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows dc = read_rows(rf.path() + "/run/dc.dat");
  ASSERT_EQ(dc.size(), 13u);
  for (size_t k = 0; k < dc.size(); ++k) {
    ASSERT_EQ(dc[k].size(), 1u);
    const double r1 = 1e-6 * std::pow(10.0, static_cast<double>(k));
    EXPECT_NEAR(dc[k][0], 1e12 / (2e12 + r1), 1e-7) << "R1 = " << r1;
  }
}

// 1 pF across R3 (written before it, which puts node a's capacitor first
// in its row), and optionally a 1 kOhm load at m: va in closed form at
// 1 mHz (where the order is chosen, the capacitor's admittance far below
// R3's), 1 Hz and 1 kHz.
std::complex<double> divider_va(double r1, double f, double load) {
  const std::complex<double> z3 =
      1.0 / (std::complex<double>(1e-12, 0.0) + std::complex<double>(0.0, 2 * pi * f * 1e-12));
  const std::complex<double> zb = 1e12 + z3;
  const std::complex<double> zm = load > 0 ? 1.0 / (1.0 / zb + 1.0 / load) : zb;
  return zm / (r1 + zm) * z3 / zb;
}

TEST(WideRatios, TeraOhmDividerBehindASmallResistanceSolvesInAc) {
  struct ac_case {
    const char* r1;
    double r1_value;
    double load;  // Ohm at m, 0 none
  };
  for (const ac_case& c : {ac_case{"1m", 1e-3, 0}, ac_case{"1u", 1e-6, 0}, ac_case{"1n", 1e-9, 0},
                           ac_case{"1M", 1e6, 0}, ac_case{"1m", 1e-3, 1e3}}) {
    SCOPED_TRACE(std::string(c.r1) + (c.load > 0 ? " with a load" : ""));
    const std::string load =
        c.load > 0 ? "   eelement type=r name=RL p=m n=0 r=1k\n" : std::string();
    const std::string circuit =
        divider(ac_source, c.r1, load + "   eelement type=c name=C3 p=a n=0 c=1p\n") +
        "   outvar: va=nodev_ac_of_a\nend_circuit\n"
        "begin_solve\n   solve_type ac\n   vary_freq type table 1m 1 1k\n   begin_output\n"
        "      filename ac.dat\n      variables: mag_of_va phase_of_va\n   end_output\n"
        "end_solve\nend_cf\n";
    const rows ac = run_quiet_rows(circuit, "ac.dat", 120);
    ASSERT_EQ(ac.size(), 3u);
    for (const std::vector<double>& row : ac) {
      ASSERT_EQ(row.size(), 3u);
      const std::complex<double> want = divider_va(c.r1_value, row[0], c.load);
      EXPECT_NEAR(row[1], std::abs(want), 1e-6 * std::abs(want)) << "f = " << row[0];
      EXPECT_NEAR(row[2], std::arg(want) * 180.0 / pi, 1e-4) << "f = " << row[0];
    }
  }
}

// 1 V through 1 GOhm, a link and 1 GOhm to ground: node a's pivot is the
// 1 GOhm conductances left of the link's own once b is eliminated, some
// 2e-9 R_link of the largest term summed into it, and the solve is refined
// by the elements' own residual (the link's current from the difference of
// its ends, which no sum of the system's entries rounded), in dc, where a
// linear circuit runs no Newton iteration, as in ac. While the factors keep
// a digit of that pivot each pass gains some, and 0.5 comes back to the
// digits written without a line (down to 5 uOhm, where the system's
// entries alone give 0.505); at 1 uOhm and 100 nOhm the passes gain less
// and the line says how many digits are left, at the first point they
// concern: a bound, the error of |va| (against 0.5) no larger than the
// share it states, nor the digits more than those it states; at 1 nOhm the
// pivot keeps none and the run halts naming the node.
TEST(WideRatios, LinkBetweenTeraOhmResistorsIsMeasuredByRefinement) {
  const char* const warning =
      "warning: the solution of node a (elements on it: R1, R2) keeps at least";
  const char* const halt = "the solution of node a (elements on it: R1, R2) keeps no digit";
  struct link_case {
    const char* r;
    const char* line;  // the line naming node a ("" none), the output's last with halt
    bool halts;
    double tol;  // of |va| against 0.5 where the run goes on
  };
  const link_case cases[] = {
      {"0.1", "", false, 1e-7},     {"0.02", "", false, 1e-7},      {"5u", "", false, 1e-7},
      {"1u", warning, false, 1e-4}, {"100n", warning, false, 0.05}, {"1n", halt, true, 0},
  };
  for (const bool ac : {true, false}) {
    for (const link_case& c : cases) {
      SCOPED_TRACE(std::string(c.r) + (ac ? " ac" : " dc"));
      run_folder rf;
      const std::string solve =
          ac ? "begin_solve\n   solve_type ac\n   vary_freq type table 1 1k\n   begin_output\n"
               "      filename out.dat\n      variables: mag_of_va\n   end_output\nend_solve\n"
             : "begin_solve\n   solve_type dc\n   begin_output\n"
               "      filename out.dat\n      variables: va\n   end_output\nend_solve\n";
      const run_result r = run_circuit(rf, link_circuit(ac, c.r, solve), 120);
      ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
      const std::string& out = r.torvel.output;
      if (c.halts) {
        EXPECT_EQ(r.torvel.exit_status, 1) << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(out.substr(out.size() - 13), "  Halting...\n") << out;
        continue;
      }
      ASSERT_EQ(r.torvel.exit_status, 0) << out;
      if (std::string(c.line).empty()) {
        EXPECT_EQ(out.find("keeps"), std::string::npos) << out;
      }
      const rows res = read_rows(rf.path() + "/run/out.dat");
      ASSERT_EQ(res.size(), ac ? 2u : 1u);
      for (const std::vector<double>& row : res) EXPECT_NEAR(row.back(), 0.5, c.tol);
      if (std::string(c.line).empty()) continue;
      // One line for the node, however many frequencies, naming the first.
      const size_t at = out.find(c.line);
      ASSERT_NE(at, std::string::npos) << out;
      EXPECT_EQ(out.find(c.line, at + 1), std::string::npos) << out;
      double digits = 0.0, share = 0.0;
      char point[64] = "";
      ASSERT_EQ(std::sscanf(out.c_str() + at + std::strlen(c.line),
                            " %lf digits at %63[^(](its error at most %lf of it)", &digits, point,
                            &share),
                3)
          << out.substr(at);
      EXPECT_EQ(std::string(point), ac ? "f = 1 Hz " : "the dc point ");
      const double err = std::fabs(res[0].back() - 0.5) / 0.5;
      EXPECT_LE(err, share) << "error " << err;
      EXPECT_LE(digits, -std::log10(err)) << "error " << err;
    }
  }
}

// The same link swept over a table of values, the smallest last: each
// written value is within the largest bound a line has stated for node a
// by then, and each line names the sweep point it concerns, so a later
// point that keeps fewer digits gets its own line.
TEST(WideRatios, SweptLinkStatesABoundThatHoldsForEveryPoint) {
  const char* const line =
      "warning: the solution of node a (elements on it: R1, R2) keeps at least";
  for (const bool ac : {true, false}) {
    SCOPED_TRACE(ac ? "ac" : "dc");
    run_folder rf;
    const std::string solve =
        std::string("begin_solve\n   solve_type ") + (ac ? "ac" : "dc") +
        "\n   vary_parm r_of_R2 type table 3e-6 1e-6 3e-7 1.5e-7\n" +
        (ac ? "   set_freq 1k\n" : "") +
        "   begin_output\n      filename out.dat\n      variables: " + (ac ? "mag_of_va" : "va") +
        "\n   end_output\nend_solve\n";
    const run_result r = run_circuit(rf, link_circuit(ac, "1u", solve), 120);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    const std::string& out = r.torvel.output;
    ASSERT_EQ(r.torvel.exit_status, 0) << out;
    const rows res = read_rows(rf.path() + "/run/out.dat");
    ASSERT_EQ(res.size(), 4u);
    // The bound stated for each sweep point, carried to the later points.
    std::vector<double> bound(res.size(), 0.0);
    int lines = 0;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
      double digits = 0.0, share = 0.0;
      int point = 0;
      const char* const format =
          ac ? " %lf digits at f = 1000 Hz, sweep point %d (its error at most %lf"
             : " %lf digits at sweep point %d (its error at most %lf";
      ASSERT_EQ(std::sscanf(out.c_str() + at + std::strlen(line), format, &digits, &point, &share),
                3)
          << out.substr(at);
      ASSERT_GE(point, 1);
      ASSERT_LE(point, 4);
      for (size_t k = static_cast<size_t>(point - 1); k < bound.size(); ++k)
        bound[k] = std::max(bound[k], share);
      ++lines;
    }
    // In ac the smallest link keeps fewer digits than the first one named.
    if (ac) {
      EXPECT_GE(lines, 2) << out;
    }
    for (size_t k = 0; k < res.size(); ++k) {
      const double err = std::fabs(res[k].back() - 0.5) / 0.5;
      if (err < 1e-6) continue;
      EXPECT_LE(err, bound[k]) << "sweep point " << k + 1 << " error " << err << "\n" << out;
    }
  }
}

// 12 V - 1 GOhm - a - link - b - 1 MOhm - 0: node b's pivot is the 1 MOhm's
// conductance left of the link's once a is eliminated, 1e-10 R_link / 1 mOhm
// of its terms. Unrefined, the 0.1 mOhm link left va 2.6e-6 off (1.198798e-02
// for 1.198801e-02) in dc with no line, its pivot just above the magnitude
// trigger; in dc as in ac the pivot's cancellation is caught and refined,
// and va is the closed form 12 (1e6 + R) / (1e9 + 1e6 + R) to the digits
// written, with no line.
TEST(WideRatios, MegaOhmLoadBehindASmallLinkIsRefinedInDcAsInAc) {
  for (const bool ac : {false, true}) {
    for (const double link : {1e-4, 1e-3, 1e-2}) {
      SCOPED_TRACE(std::to_string(link) + (ac ? " ac" : " dc"));
      char r2[32];
      std::snprintf(r2, sizeof r2, "%g", link);
      const std::string solve =
          ac ? "begin_solve\n   solve_type ac\n   set_freq 1k\n   begin_output\n"
               "      filename out.dat\n      variables: mag_of_va\n   end_output\nend_solve\n"
             : "begin_solve\n   solve_type dc\n   begin_output\n"
               "      filename out.dat\n      variables: va\n   end_output\nend_solve\n";
      const std::string circuit =
          std::string("title: load\nbegin_circuit\n   refnode 0\n") +
          (ac ? "   eelement type=vsrcac name=V1 p=in n=0 v_peak=12\n"
              : "   eelement type=vsrcdc name=V1 p=in n=0 v=12\n") +
          "   eelement type=r name=R1 p=in n=a r=1G\n   eelement type=r name=R2 p=a n=b r=" + r2 +
          "\n   eelement type=r name=R3 p=b n=0 r=1M\n" +
          (ac ? "   outvar: va=nodev_ac_of_a\n" : "   outvar: va=nodev_of_a\n") + "end_circuit\n" +
          solve + "end_cf\n";
      const rows res = run_quiet_rows(circuit, "out.dat", 120);
      ASSERT_EQ(res.size(), 1u);
      const double want = 12.0 * (1e6 + link) / (1e9 + 1e6 + link);
      EXPECT_NEAR(res[0].back(), want, 5e-7 * want);
    }
  }
}

// A pair of nodes tied only by 1e20 Ohm: to the source, refinement finds no
// digit of the voltage the pair must carry (exactly 1), and the run halts
// naming a node; to the reference node nothing drives the pair, its value
// (exactly 0) does not pass through that pivot, and the run writes it.
TEST(WideRatios, NodePairTiedOnlyByAnExtremeResistanceHaltsWhereItIsDriven) {
  for (const char* to : {"in", "0"}) {
    SCOPED_TRACE(to);
    run_folder rf;
    const std::string circuit =
        std::string("title: pair\nbegin_circuit\n   refnode 0\n") + ac_source +
        "   eelement type=r name=R1 p=in n=0 r=1k\n"
        "   eelement type=r name=RT p=" +
        to +
        " n=a r=1e20\n"
        "   eelement type=r name=R3 p=a n=b r=1k\n"
        "   eelement type=c name=C3 p=a n=b c=1u\n"
        "   outvar: va=nodev_ac_of_a\nend_circuit\n"
        "begin_solve\n   solve_type ac\n   set_freq 1k\n   begin_output\n"
        "      filename ac.dat\n      variables: mag_of_va\n   end_output\nend_solve\nend_cf\n";
    const run_result r = run_circuit(rf, circuit, 120);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    const std::string& out = r.torvel.output;
    if (std::string(to) == "in") {
      EXPECT_EQ(r.torvel.exit_status, 1) << out;
      EXPECT_NE(out.find("solve_jac_ac: the solution of node a (elements on it: RT, R3, C3) "
                         "keeps no digit"),
                std::string::npos)
          << out;
      continue;
    }
    ASSERT_EQ(r.torvel.exit_status, 0) << out;
    EXPECT_EQ(out.find("keeps"), std::string::npos) << out;
    const rows ac = read_rows(rf.path() + "/run/ac.dat");
    ASSERT_EQ(ac.size(), 1u);
    ASSERT_EQ(ac[0].size(), 2u);
    EXPECT_EQ(ac[0][1], 0.0);
  }
}

// Circuits whose every conductance at a node lies far below the 1e-40 at
// which the threshold ordering counts an entry as absent: a node tied only
// through 1e155 Ohm (1e-155 S), or an inductor of 1e155 H, whose dc row
// holds 1/L. No digit is lost in such a row (it is an equation in smaller
// units), and every figure is the closed form: the gain k of a first-order
// network of time constant tau = a b (kept as two factors: 1e155 Ohm with
// 1e155 F gives 1e310 s, past the doubles), k / (1 + j w tau) for a
// low-pass, k j w tau / (1 + j w tau) for a high-pass, in dc, in AC, and in
// the transient from the zero start at steps h = x tau (backward Euler's
// x / (1 + x) of the low-pass at the first step, then the trapezoidal
// rule's v' = ((1 - x/2) v + x) / (1 + x/2)). Each of these halted as
// singular ("valmax_col=0", "valmax_row=0") in every section.
struct own_units_case {
  const char* label;
  const char* elements;  // between V1 (node in) and the written node a
  double k, a, b;        // gain and tau = a b (a = 0: no time constant)
  bool high;             // high-pass (else low-pass)
  const char* h;         // the transient's step and end
  const char* t_end;
};

const own_units_case own_units_cases[] = {
    {"divider of 1e155 and 3e155 Ohm",
     "   eelement type=r name=R1 p=in n=a r=1e155\n   eelement type=r name=R2 p=a n=0 r=3e155\n",
     0.75, 0.0, 0.0, false, "0.5", "5"},
    {"1e155 Ohm with 1e-155 F",
     "   eelement type=r name=R1 p=in n=a r=1e155\n   eelement type=c name=C1 p=a n=0 c=1e-155\n",
     1.0, 1e155, 1e-155, false, "0.5", "5"},
    {"1e155 H with 1e155 Ohm",
     "   eelement type=l name=L1 p=in n=a l=1e155\n   eelement type=r name=R2 p=a n=0 r=1e155\n",
     1.0, 1e155, 1e-155, false, "0.5", "5"},
    // The capacitor swamps the node in AC and is carried by its current,
    // with stand-ins of the node's own small sizes.
    {"1e155 Ohm with 1 F",
     "   eelement type=r name=R1 p=in n=a r=1e155\n   eelement type=c name=C1 p=a n=0 c=1\n", 1.0,
     1e155, 1.0, false, "1e150", "1e151"},
    {"1e155 Ohm with 1e155 F",
     "   eelement type=r name=R1 p=in n=a r=1e155\n   eelement type=c name=C1 p=a n=0 c=1e155\n",
     1.0, 1e155, 1e155, false, "1e299", "1e300"},
    {"1 kOhm with 1e155 H to ground",
     "   eelement type=r name=R1 p=in n=a r=1k\n   eelement type=l name=L1 p=a n=0 l=1e155\n", 1.0,
     1e-3, 1e155, true, "0.5", "5"},
};

// The low-pass's transient from 0 V at step k (from 0) with x = h / tau.
double own_units_step(double x, int k) {
  double v = 0.0;
  for (int i = 1; i <= k; ++i)
    v = i == 1 ? x / (1.0 + x) : ((1.0 - x / 2.0) * v + x) / (1.0 + x / 2.0);
  return v;
}

// One section of one case, its figures against the closed form.
void check_own_units(const own_units_case& c, const std::string& section) {
  const bool ac = section == "ac", trns = section == "trns";
  const std::string solve = std::string("begin_solve\n   solve_type ") + section + "\n" +
                            (ac ? "   vary_freq type table 1m 0.1591549430918953 1 1k\n" : "") +
                            (trns ? std::string("   initial_sol initialize\n   method: t_end=") +
                                        c.t_end + " delt_const=" + c.h + "\n"
                                  : std::string()) +
                            "   begin_output\n      filename out.dat\n      variables: " +
                            (ac ? "mag_of_va phase_of_va" : "va") + "\n   end_output\nend_solve\n";
  const std::string circuit =
      std::string("title: own units\nbegin_circuit\n   refnode 0\n") +
      (ac ? ac_source : dc_source) + c.elements +
      (ac ? "   outvar: va=nodev_ac_of_a\n" : "   outvar: va=nodev_of_a\n") + "end_circuit\n" +
      solve + "end_cf\n";
  const rows res = run_quiet_rows(circuit, "out.dat", 120);
  ASSERT_EQ(res.size(), ac ? 4u : trns ? 11u : 1u);
  for (size_t k = 0; k < res.size(); ++k) {
    const std::vector<double>& row = res[k];
    if (trns) {
      // x = h / tau, formed without tau itself
      const double x = c.a > 0.0 ? std::atof(c.h) / c.a / c.b : 0.0;
      const double lp = c.a > 0.0 ? own_units_step(x, static_cast<int>(k)) : 1.0;
      // The first line is the start the section initialises, every value 0.
      const double want = k == 0 ? 0.0 : c.k * (c.high ? 1.0 - lp : lp);
      EXPECT_NEAR(row.back(), want, 1e-6 * std::fabs(want)) << "t = " << row[0];
      continue;
    }
    // 1 / (1 + j w tau) as y / (y + j), y = 1 / (w tau): finite for
    // every tau here (at dc, y is infinite and the low-pass 1).
    const double w = ac ? 2 * pi * row[0] : 0.0;
    const double y = c.a > 0.0 ? 1.0 / (w * c.a) / c.b : HUGE_VAL;
    const std::complex<double> lp =
        std::isinf(y) ? std::complex<double>(1.0) : y / std::complex<double>(y, 1.0);
    const std::complex<double> want = c.k * (c.high ? 1.0 - lp : lp);
    if (!ac) {
      EXPECT_NEAR(row.back(), want.real(), 1e-6 * std::abs(want));
      continue;
    }
    EXPECT_NEAR(row[1], std::abs(want), 1e-6 * std::abs(want)) << "f = " << row[0];
    EXPECT_NEAR(row[2], std::arg(want) * 180.0 / pi, 1e-4) << "f = " << row[0];
  }
}

TEST(WideRatios, NodesOfExtremeElementsSolveInTheirOwnUnits) {
  for (const own_units_case& c : own_units_cases) {
    for (const char* section : {"dc", "ac", "trns"}) {
      SCOPED_TRACE(std::string(c.label) + " " + section);
      check_own_units(c, section);
    }
  }
}

}  // namespace

}  // namespace wide_ratios_test_file
