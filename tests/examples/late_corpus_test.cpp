// Converters of the case corpus started late: each gives its run from
// t = 0 to the accuracy its method has at that start, or halts naming the
// keyword to change and a value that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "examples_util.h"

namespace late_corpus_test_file {

namespace {

using namespace examples_test;

// The 100 kHz buck (24 V, 100 uH, 100 uF, 5 Ohm; a clock with 10 ns edges
// drives the switch) over its first two periods, or span, under TR-BDF2
// with the error tolerance tol; control, when given, is the output's
// control card.
std::string trbdf2_buck(double t0, const std::string& tol, double span = 20e-6,
                        const std::string& control = "") {
  return "title: buck trbdf2\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
         "   eelement type=clock name=VG p=gate n=0 t_a=5u t_b=5u level_a=1 level_b=0"
         " t_rise=10n t_fall=10n\n"
         "   eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m r_off=1M g_high=1\n"
         "   eelement type=diode_r name=D1 p=0 n=sw r_on=1m r_off=1M v_f=0.7\n"
         "   eelement type=l name=L1 p=sw n=out l=100u\n"
         "   eelement type=c name=C1 p=out n=0 c=100u\n"
         "   eelement type=r name=RL p=out n=0 r=5\n"
         "   outvar: vout=nodev_of_out il=i_of_L1\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(t0, span) + " delt_const=50n delt_max=1u trbdf2=yes trbdf2_tolr=" + tol +
         "\n"
         "   begin_output\n"
         "      filename o.dat\n" +
         (control.empty() ? "" : "      control: " + control + "\n") +
         "      variables: vout il\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// A 12 V to 24 V boost (100 uH, 100 uF, 10 Ohm) switched by a comparator
// of a 0.5 duty against a 20 kHz triangle, over four periods at automatic
// trapezoidal steps; tau, an integrator of 1, is the time since t_start.
std::string comparator_boost(double t0) {
  return "title: boost\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=12\n"
         "   eelement type=l name=L1 p=in n=sw l=100u\n"
         "   gelement type=triangle_1 name=TRI y=carrier t_rise=25u t_fall=25u g_low=0 g_high=1\n"
         "   gelement type=const name=DUTY y=duty k=1 c=0.5\n"
         "   gelement type=cmprtr_1 name=CMP x1=duty x2=carrier y=gate\n"
         "   eelement type=switch_g1 name=S1 p=sw n=0 gate=gate r_on=10m r_off=1M\n"
         "   eelement type=diode_r name=D1 p=sw n=out\n"
         "   eelement type=c name=C1 p=out n=0 c=100u\n"
         "   eelement type=r name=RL p=out n=0 r=10\n"
         "   gelement type=const name=K1 y=one c=1\n"
         "   gelement type=intgrtr name=TAU x=one y=tau k=1\n"
         "   outvar: vout=nodev_of_out il=i_of_L1 tau=y_of_TAU\n"
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   method: " +
         span_words(t0, 200e-6) +
         " delt_const=200n delt_max=2u trapezoidal_auto=yes\n"
         "   begin_output\n"
         "      filename o.dat\n"
         "      variables: tau vout il\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// Column col of the rows at time t (column 1), by straight lines between
// the rows around it.
double value_at(const rows& out, double t, size_t col) {
  for (size_t k = 1; k < out.size(); k++) {
    if (out[k][1] < t) continue;
    const double t0 = out[k - 1][1], t1 = out[k][1];
    if (t1 <= t0) return out[k][col];
    return out[k - 1][col] + (out[k][col] - out[k - 1][col]) * (t - t0) / (t1 - t0);
  }
  return out.back()[col];
}

// TR-BDF2's error estimate across the switch's edges asks for steps near
// 4e-10 s. From 1e4 s (times 1.8e-12 s apart) it takes them: the same
// lines as from 0, within 2e-5 V and 3e-4 A. From 1e6 s the least step is
// 1.9e-9 s: a step the estimate asks for below it is raised to it after a
// longer step passed, and tried at it after a longer one failed; where
// even that fails, the halt names trbdf2_tolr and a value that lets the
// least step pass. That value runs, writing its run from 0's lines
// within 1e-4 V and 1e-3 A (the current rises 0.24 A/us: 4 ns of edge);
// at t = 0 every tolerance runs.
TEST(LateCorpus, TrBdf2RunsLateOrNamesATolerancePassingTheLeastStep) {
  struct tol_case {
    double t0;
    const char* tol;
    const char* printed;  // the tolerance as a message writes it
    bool refused;
    double v_tol, i_tol;  // against the run from 0 of the same tolerance
  };
  for (const tol_case& c :
       {tol_case{1e4, "1e-5", "", false, 2e-5, 3e-4}, tol_case{1e6, "1e-5", "1e-05", true, 0, 0},
        tol_case{1e6, "3e-5", "3e-05", true, 0, 0}, tol_case{1e6, "7e-5", "", false, 1e-4, 1e-3}}) {
    SCOPED_TRACE(testing::Message() << "t_start = " << c.t0 << ", trbdf2_tolr = " << c.tol);
    const rows zero = run_rows(trbdf2_buck(0, c.tol), "o.dat");
    ASSERT_GT(zero.size(), 40u);
    if (c.refused) {
      expect_halt(trbdf2_buck(c.t0, c.tol),
                  {"  the error control (trbdf2_tolr = " + std::string(c.printed) +
                   ") needs steps\n  that the times there cannot resolve;\n"
                   "  trbdf2_tolr = 7e-05 lets the least step pass there. Halting..."},
                  halts_in::torvel);
      continue;
    }
    const rows late = run_rows(trbdf2_buck(c.t0, c.tol), "o.dat");
    ASSERT_EQ(late.size(), zero.size());
    for (size_t k = 0; k < zero.size(); k++) {
      ASSERT_EQ(late[k].size(), 3u);
      EXPECT_NEAR(late[k][1], zero[k][1], c.v_tol) << "line " << k;
      EXPECT_NEAR(late[k][2], zero[k][2], c.i_tol) << "line " << k;
    }
  }
}

// The largest difference of column col between two runs' lines.
double largest_difference(const rows& a, const rows& b, size_t col) {
  double d = 0;
  for (size_t k = 0; k < a.size() && k < b.size(); k++)
    d = std::max(d, std::fabs(a[k][col] - b[k][col]));
  return d;
}

// From 1e7 s the least step is 3e-8 s, three of the clock's 10 ns edges.
// The first least step that fails the error test at 1e-5 is the first
// edge's, which 1e-3 lets pass; 0.36 ms on, where the diode stops
// conducting within a least step, the least step needs 1.2e-3. The halt
// names what the worst least step of the whole run needs, and that value,
// typed back, runs: its lines (every 10 us over 0.5 ms) lie within 3e-3 V
// and 2e-3 A (1.5e-4 of the 20 V peak) of its run from 0 at the same
// tolerance. The refusal stands: those lines are 2.9e-3 V off the run from
// 0 at the 1e-5 asked for, which is itself within 1e-4 V of one at 1e-6.
TEST(LateCorpus, TheToleranceAHaltNamesRunsWhenTypedBack) {
  const double span = 0.5e-3;
  const std::string every = "fixed_interval=10u";
  const std::string lead = "  trbdf2_tolr = ", tail = " lets the least step pass there.";
  std::string named;
  {
    run_folder rf;
    const run_result refused = run_circuit(rf, trbdf2_buck(1e7, "1e-5", span, every));
    ASSERT_EQ(refused.torvel.exit_status, 1) << refused.log();
    const std::string& said = refused.torvel.output;
    const size_t end = said.find(tail);
    ASSERT_NE(end, std::string::npos) << said;
    const size_t begin = said.rfind(lead, end);
    ASSERT_NE(begin, std::string::npos) << said;
    named = said.substr(begin + lead.size(), end - begin - lead.size());
  }
  SCOPED_TRACE("trbdf2_tolr = " + named);
  const rows late = run_rows(trbdf2_buck(1e7, named, span, every), "o.dat");
  const rows zero = run_rows(trbdf2_buck(0, named, span, every), "o.dat");
  const rows asked = run_rows(trbdf2_buck(0, "1e-5", span, every), "o.dat");
  const rows finer = run_rows(trbdf2_buck(0, "1e-6", span, every), "o.dat");
  ASSERT_EQ(zero.size(), 51u);
  for (const rows* r : {&late, &asked, &finer}) {
    ASSERT_EQ(r->size(), zero.size());
    for (const std::vector<double>& line : *r) ASSERT_EQ(line.size(), 3u);
  }
  EXPECT_LT(largest_difference(late, zero, 1), 3e-3);
  EXPECT_LT(largest_difference(late, zero, 2), 2e-3);
  EXPECT_LT(largest_difference(asked, finer, 1), 1e-4);
  EXPECT_GT(largest_difference(late, asked, 1), 1e-3);
}

// The comparator lands 1 ns (t_margin) before each crossing it predicts
// and steps 2 ns across it; from 1e6 s those steps are whole numbers of
// spacings (1.2e-10 s), and the automatic growth from them lays the steps
// after each edge a few percent apart from the run from 0's. The lines
// then lie at other times, but every value is the run from 0's at its
// time: within 1e-3 V and 2e-3 A (of 10 A) at every line, from 0 (the
// same run) and from 1e6 s. A missed or late edge moves the current by
// 0.12 A/us.
TEST(LateCorpus, AComparatorBoostStartedLateIsItsRunFromZeroAtItsOwnTimes) {
  const rows zero = run_rows(comparator_boost(0), "o.dat");
  ASSERT_GT(zero.size(), 100u);
  for (double t0 : late_starts({0.0, 1e6})) {
    SCOPED_TRACE(testing::Message() << "t_start = " << t0);
    const rows late = run_rows(comparator_boost(t0), "o.dat");
    ASSERT_GT(late.size(), 100u);
    double i_high = 0;
    for (const std::vector<double>& row : late) {
      ASSERT_EQ(row.size(), 4u);
      EXPECT_NEAR(row[2], value_at(zero, row[1], 2), 1e-3) << "at tau = " << row[1];
      EXPECT_NEAR(row[3], value_at(zero, row[1], 3), 2e-3) << "at tau = " << row[1];
      i_high = std::max(i_high, row[3]);
    }
    EXPECT_NEAR(late.back()[1], 200e-6, 1e-9);
    EXPECT_GT(i_high, 1.0);
  }
}

}  // namespace

}  // namespace late_corpus_test_file
