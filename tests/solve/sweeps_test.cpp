// Frequency lists and parameter sweeps: reading, the checks of a section,
// and the application of sweep points (values, separator lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enum1.h"
#include "fatal.h"
#include "records_util.h"
#include "solve_test_util.h"

namespace sweeps_test_file {

namespace {

using records_test::records;
using solve_test::section_env;

// Joins a section read from a circuit file with the element records that its sweep points are
// written into. Tests call read() first, then take circuit() and apply points to it, and look for
// the results in rec.
struct sweep_env {
  section_env e;
  std::unique_ptr<records> rec;
  explicit sweep_env(const std::string& section, const std::string& globals = "")
      : e({section}, globals) {
    // The libraries are put into the run folder before the records are built.
    stmt_test::write_libraries(e.rf);
    rec.reset(new records());
  }
  solve_circuit circuit() { return rec->circuit(e.gprm.get()); }
  // Follows the same steps as section_env::read, but also hands the circuit to set_values_1, so
  // that names such as c_of_r1 can be matched to an instance and a parameter.
  void read() {
    e.flags->init_flags();
    e.s->method_default_1(0, 0);
    e.s->set_values_1(0, e.gprm.get(), e.flags.get(), e.facts, e.ov.get(), e.cf.get(), circuit());
  }
  solve_class& s() { return *e.s; }
};

const std::string kAc = "solve_type ac\n";
const std::string kDc = "solve_type dc\n";

TEST(FrequencyList, FromEachForm) {
  struct freq_case {
    std::string line;
    std::vector<double> list;
  };
  // The log form spaces points by a constant ratio: (1000 / 10)^(1/2) = 10 gives 10, 100, 1000.
  // The linear form uses a constant step: (30 - 0) / 3 = 10. Both ends belong to the list.
  const std::vector<freq_case> cases = {
      {"vary_freq from 10 to 1k type log n_points 3", {10, 100, 1000}},
      {"vary_freq from 0 to 30 type linear n_points 4", {0, 10, 20, 30}},
      {"vary_freq type table 60", {60}},  // one value is a list
      {"set_freq 50", {50}},
  };
  for (const freq_case& c : cases) {
    sweep_env t(kAc + c.line + "\n");
    t.read();
    // This has to be an ASSERT, because the loop below indexes freq_list up to the expected size.
    ASSERT_EQ(t.s().n_freq_list, static_cast<int>(c.list.size())) << c.line;
    // The tolerance is relative to the expected value, so for the 0 that opens the linear list it
    // is 0 and the match must be exact.
    for (size_t k = 0; k < c.list.size(); ++k)
      EXPECT_NEAR(t.s().freq_list[k], c.list[k], 1e-9 * c.list[k]) << c.line;
  }
}

TEST(FrequencyList, BadStatementsHalt) {
  // The same text serves both ways of breaking the rule that an ac section has exactly one source
  // of frequencies: neither statement given, or both.
  const std::string five =
      "solve_class::set_values: check frequency definition cards\n"
      "   must define either a single frequency\n   with the set_freq statement OR\n"
      "   a range of frequencies with the\n   vary_freq statement.\n";
  struct halt_case {
    std::string body;
    std::string output;
  };
  // Each body breaks one rule: one source of frequencies, one statement of each kind, a non-empty
  // table, a full type name, at least two points for a range, and from or type as the word after
  // vary_freq.
  const std::vector<halt_case> cases = {
      {kAc, five},
      {kAc + "set_freq 50\nvary_freq type table 1 2\n", five},
      {kAc + "set_freq 50\nset_freq 60\n",
       "solve_class: only one set_freq is allowed\n   in a solve section. Halting...\n"},
      // A second vary_freq line would overrun the list sized by the other.
      {kAc + "vary_freq type table 1 2 3 4\nvary_freq type table 1\n",
       "solve_class: only one vary_freq is allowed\n   in a solve section. Halting...\n"},
      {kAc + "vary_freq type table\n",
       "solve_class: check number of table points\n   in vary_freq statement. Halting...\n"},
      {kAc + "vary_freq from 1 to 2 type lin n_points 3\n",
       "solve_class: type must be linear or log in\n   vary_freq statement. Halting..\n"},
      {kAc + "vary_freq from 1 to 2 type log n_points 1\n",
       "solve_class: n_points cannot be < 2\n   in vary_freq statement. Halting..\n"},
      {kAc + "vary_freq at 1\n",
       "solve_class: syntax problem in\n   vary_freq statement.\n   Check this string: at\n"
       "   Halting...\n"},
  };
  for (const halt_case& c : cases) {
    sweep_env t(c.body);
    fatal_result r = run_fatal([&] { t.read(); });
    EXPECT_EQ(r.exit_status, 1) << c.body;
    EXPECT_EQ(r.output, c.output) << c.body;
  }
}

// In a dc section the statement is accepted and counted but builds no frequency list, so the rule
// about frequency sources does not apply there.
TEST(FrequencyList, SetFreqInDcIsConsumedOnly) {
  sweep_env t(kDc + "set_freq 50\n");
  t.read();
  EXPECT_EQ(t.s().n_set_freq, 1);
  EXPECT_EQ(t.s().n_freq_list, 0);
}

// The values point i applies to c of r1 (the first statement) over all points.
std::vector<double> swept_values(sweep_env& t, int k) {
  solve_circuit c = t.circuit();
  std::vector<double> v;
  // The points are applied in order and the records keep the last one. Callers rely on this when
  // they compare the records with the final value of the list.
  for (int i = 0; i < t.s().n_vary_parm_points; ++i) {
    t.s().vary_parm(i, c);
    // The value is taken right after its point is applied, because the next call overwrites the
    // entry. Index k selects the vary_parm statement.
    v.push_back(t.s().varprm_value[static_cast<size_t>(k)]);
  }
  return v;
}

TEST(VaryParm, PointsOfEachForm) {
  struct form_case {
    std::string line;
    std::vector<double> values;
  };
  // For a linear range, div is the wanted step and the point count is int(span / div + 0.5) + 1:
  // 10 / 2.5 gives 5 points. When div does not fit the span, the step is adjusted so that both
  // ends are kept: 9 / 5 = 1.8 in the second case. A table keeps its order as written and is not
  // sorted.
  const std::vector<form_case> cases = {
      {"vary_parm c_of_r1 from 0 to 10 type linear div 2.5", {0, 2.5, 5, 7.5, 10}},
      // int(9 / 2 + 0.5) + 1 = 6 points spread evenly between the ends.
      {"vary_parm c_of_r1 from 1 to 10 type linear div 2", {1, 2.8, 4.6, 6.4, 8.2, 10}},
      {"vary_parm c_of_r1 from 1 to 100 type log n_points 3", {1, 10, 100}},
      {"vary_parm c_of_r1 type table 3 1 2", {3, 1, 2}},
  };
  for (const form_case& c : cases) {
    sweep_env t(kDc + c.line + "\n");
    t.read();
    // The expected values are indexed with the positions of v below, so a wrong count has to end
    // the test here.
    ASSERT_EQ(t.s().n_vary_parm_points, static_cast<int>(c.values.size())) << c.line;
    const std::vector<double> v = swept_values(t, 0);
    for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], c.values[k], 1e-12) << c.line;
    // After the last point, the swept c of r1 must stand in the eelu record and also in the ebeu
    // record.
    EXPECT_DOUBLE_EQ(t.rec->eelu.rprm[0][1], c.values.back()) << c.line;
    EXPECT_DOUBLE_EQ(t.rec->ebeu.rprm1d[0], c.values.back()) << c.line;
    // tau = r c follows the swept c.
    EXPECT_DOUBLE_EQ(t.rec->ebeu.rprm[0][1], 1000 * c.values.back()) << c.line;
  }
}

// A table of one value is accepted and gives one point, while a from range with fewer than two
// points halts.
TEST(VaryParm, OneValueTableIsNotASweep) {
  sweep_env t(kDc + "vary_parm c_of_r1 type table 7\n");
  t.read();
  EXPECT_EQ(t.s().n_vary_parm_points, 1);
}

// Two vary_parm statements form nested loops with 2 * 3 = 6 points. The last statement varies
// fastest, so point i holds outer value i / 3 and inner value i % 3; point 4 is (1, 1).
TEST(VaryParm, NestedStatementsAndSeparatorLines) {
  sweep_env t(kDc + "begin_output\nfilename out.dat\nend_output\n" +
              "vary_parm c_of_r1 type table 0 1\nvary_parm r_of_r2 type table 0 1 2\n");
  t.read();
  solve_class& s = t.s();
  ASSERT_EQ(s.n_vary_parm_points, 6);
  EXPECT_EQ(s.varprm_start.size(), 6u);
  // The files must be open before the first point is applied, because vary_parm itself writes the
  // separator lines into them.
  s.open_out_files();
  solve_circuit c = t.circuit();
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 6; ++i) {
    s.vary_parm(i, c);
    points.emplace_back(t.rec->eelu.rprm[0][1], t.rec->eelu.rprm[1][0]);
    // Writing the index after vary_parm puts any separator ahead of the line of its own point.
    s.out_stream[0] << i << '\n';
  }
  const std::vector<std::pair<double, double>> want = {{0, 0}, {0, 1}, {0, 2},
                                                       {1, 0}, {1, 1}, {1, 2}};
  EXPECT_EQ(points, want);
  // Closing flushes the stream; the file is read back on the next line.
  s.out_stream[0].close();
  // The separator is a line holding one space. It appears once, before point 3, where the outer
  // value moves from 0 to 1. Nothing is written before point 0.
  EXPECT_EQ(t.e.rf.read("out.dat"), "0\n1\n2\n \n3\n4\n5\n");
}

// With more than one frequency, each sweep point writes a block of its own, so a separator
// precedes every point but the first, even though there is only one vary_parm statement.
TEST(VaryParm, AcSweepSeparatesEveryPointWithSeveralFrequencies) {
  sweep_env t(kAc + "vary_freq type table 1 2\n" +
              "begin_output\nfilename ac.dat\nend_output\nvary_parm c_of_r1 type table 1 2 3\n");
  t.read();
  solve_class& s = t.s();
  s.open_out_files();
  solve_circuit c = t.circuit();
  for (int i = 0; i < s.n_vary_parm_points; ++i) {
    s.i_freq = -1;
    s.vary_parm(i, c);
    s.out_stream[0] << i << '\n';
  }
  s.out_stream[0].close();
  EXPECT_EQ(t.e.rf.read("ac.dat"), "0\n \n1\n \n2\n");
}

// Varying g must re-evaluate the expression for h and then carry h to the element parameter that
// uses it: g = 1 gives 3 and g = 2 gives 6.
TEST(VaryParm, GlobalSweepWithExpressions) {
  // h = 3 g feeds c of r2.
  sweep_env t(kDc + "vary_parm g_of_glbl type table 1 2\n", "greal g=1\ngreal h=$((g)*(3))\n");
  t.read();
  gprm_class& g = *t.e.gprm;
  // The table of uses is filled by hand here, after allocate_1 and before the first point. Global
  // 1, which is h, has one use, starting at position 0 of the use arrays: an IGL_RPARME entry for
  // instance 1, parameter 1, the c of r2. The swept g has no use of its own, so a change in the
  // element can only come through h.
  g.allocate_1(1);
  g.n_rprm_use = {0, 1, 0};
  g.pntr_rprm_use = {0, 0, 1};
  g.rprm_use_type = {IGL_RPARME};
  g.rprm_use_inst = {1};
  g.rprm_use_prm = {1};
  solve_circuit c = t.circuit();
  t.s().vary_parm(0, c);
  EXPECT_EQ(t.rec->eelu.rprm[1][1], 3.0);
  t.s().vary_parm(1, c);
  EXPECT_EQ(t.rec->eelu.rprm[1][1], 6.0);
  EXPECT_EQ(t.rec->ebeu.rprm[1][0], 6.0);
}

// Synchronised statements advance together on one index. Two statements of two points each
// therefore give 2 points, not 2 * 2 = 4, and point 1 takes the second value of both.
TEST(VaryParmSync, ValuesReachTheInstances) {
  sweep_env t(kDc + "vary_parm_sync c_of_r1 type table 1 2\n" +
              "vary_parm_sync gain_of_a1 from 10 to 20 type linear n_points 2\n");
  t.read();
  solve_class& s = t.s();
  ASSERT_EQ(s.n_sync_points, 2);
  solve_circuit c = t.circuit();
  // Only point 1 is applied, so a point does not depend on the ones before it having been applied.
  s.vary_parmsync(1, c);
  EXPECT_EQ(t.rec->eelu.rprm[0][1], 2.0);
  // The derived r c product is refreshed too: 1000 * 2 = 2000.
  EXPECT_DOUBLE_EQ(t.rec->ebeu.rprm[0][1], 2000.0);
  EXPECT_EQ(t.rec->gelu.rprm[0][0], 20.0);
  EXPECT_EQ(t.rec->gbeu.rprm1d[0], 20.0);
}

// An automatic sweep is stored as type code 4 with its limits. The two step factors are not given
// in the statement, so 0.8 and 1.1 are the defaults.
TEST(VaryParm, AutomaticSweepKeywords) {
  sweep_env t(kDc +
              "vary_parm c_of_r1 type auto p_begin 0 p_end 5 step 0.1 step_min 1m step_max 1"
              " itmax_sweep 40\n");
  t.read();
  const solve_class& s = t.s();
  EXPECT_EQ(s.n_vary_parm_auto, 1);
  EXPECT_EQ(s.varprm_type[0], 4);
  EXPECT_EQ(s.varprm_to[0], 5.0);
  EXPECT_EQ(s.varprm_step_min[0], 1e-3);
  EXPECT_EQ(s.varprm_factor_red[0], 0.8);
  EXPECT_EQ(s.varprm_factor_inc[0], 1.1);
  EXPECT_EQ(s.varprm_itmax_sweep[0], 40);
  // An automatic sweep has no list of points fixed in advance, so it adds nothing to the point
  // count.
  EXPECT_EQ(s.n_vary_parm_points, 0);
}

TEST(VaryParm, BadStatementsHalt) {
  struct halt_case {
    std::string body;
    std::string output;
  };
  // Shared by the linear cases whose div leaves fewer than two points. A div of 5 over a span of 1
  // gives int(0.2 + 0.5) + 1 = 1, and a div of -1 gives int(-1 + 0.5) + 1 = 1, since the cast
  // drops the fraction toward zero. A div of 0 ends in the same message.
  const std::string few =
      "solve_class: n_points cannot be < 2\n   in vary_parm statement. Halting..\n";
  // Writing the solution is refused in a section that has vary_parm points, so this output block
  // is valid alone and halts only in combination with the sweep.
  const std::string solution = "begin_output\nfilename s.dat\nvariables: solution\nend_output\n";
  // Besides syntax, the cases fix which sections allow which sweep: automatic only in dc,
  // vary_parm neither in trns nor in ssw, and vary_parm_sync not in startup. They also fix that
  // synchronised statements need equal point counts and that an automatic sweep stands alone.
  const std::vector<halt_case> cases = {
      {kDc + "vary_parm c_of_r1 from 0 to 10 type linear div 0\n", few},
      {kDc + "vary_parm c_of_r1 from 0 to 1 type linear div 5\n", few},
      {kDc + "vary_parm c_of_r1 from 0 to 1 type linear div -1\n", few},
      {kDc + "vary_parm c_of_r1 from 0 to 1 type log div 1\n",
       "solve_class: <n_points> not found in\n   vary_parm statement. Halting..\n"},
      {kDc + "vary_parm c_of_r1 from 0 to 1 type linear step 1\n",
       "solve_class: <n_points> or <div> not found in\n   vary_parm statement. Halting..\n"},
      {kDc + "vary_parm cr1 type table 1\n",
       "solve_class: keyword _of_ not found in\n   vary_parm statement.\n"
       "   Check this string: cr1\n   Halting...\n"},
      {kDc + "vary_parm y0e_of_x1 type table 1\n",
       "solve_class: parameter not identified in\n   vary_parm statement.\n"
       "   Check this string: y0e_of_x1\n   Halting...\n"},
      {kDc + "vary_parm c_of_r1 type table\n",
       "solve_class: check number of table points\n   in vary_parm statement.\n   Halting...\n"},
      {kDc + "vary_parm c_of_r1 type steps 1\n",
       "solve_class: type can only be table or auto\n   in vary_parm statement.\n"
       "   Check this string: steps\n   Halting...\n"},
      {kDc + "vary_parm c_of_r1 type auto p_begin 0 p_end 1 step 1 step_min 1\n",
       "solve_class: vary_parm (auto) statement:\n  step_max not sepcified? Halting...\n"},
      {kDc + "vary_parm c_of_r1 type auto p_begin 0 speed 1\n",
       "solve_class: unknown keyword in\n   in vary_parm (auto) statement.\n"
       "   Check this string: speed\n   Halting...\n"},
      {"solve_type startup\nvary_parm c_of_r1 type auto p_begin 0 p_end 1\n",
       "solve_class: vary_parm (auto) is allowed\n   only in a DC solve section.\n   Halting...\n"},
      {"solve_type trns\nvary_parm c_of_r1 type table 1 2\n",
       "solve_class: vary_parm is not allowed in\n   trns or ssw. Halting...\n"},
      {"solve_type startup\nvary_parm_sync c_of_r1 type table 1 2\n",
       "solve_class: vary_parm_sync is not allowed in\n   startup. Halting...\n"},
      {kDc + "vary_parm_sync c_of_r1 type auto p_begin 1\n",
       "solve_class: vary_parm_sync: type can be\n   table only. Halting...\n"},
      {kDc + "vary_parm_sync c_of_r1 type table 1 2\nvary_parm_sync r_of_r1 type table 1\n",
       "solve_class::set_values: vary_parm_sync:\n   n_points must be identical for\n"
       "   all vary_parm_sync statements.\n   Halting ...\n"},
      {kDc + solution + "vary_parm c_of_r1 type table 1 2\n",
       "solve_class::set_values: cannot write solution\n   in a vary_parm solve block.\n"
       "   Halting ...\n"},
      {kDc + "vary_parm c_of_r1 type table 1 2\n"
             "vary_parm r_of_r1 type auto p_begin 0 p_end 1 step 1 step_min 1 step_max 1\n",
       "solve_class: vary_parm (auto):\n   Cannot have any other vary_parm\n"
       "   statement with auto sweep.\n   Halting ...\n"},
  };
  for (const halt_case& c : cases) {
    sweep_env t(c.body);
    // The circuit file is loaded outside run_fatal, so the halt captured here comes from reading
    // the section.
    fatal_result r = run_fatal([&] { t.read(); });
    EXPECT_EQ(r.exit_status, 1) << c.body;
    // Messages are compared whole, including spelling, spacing and line breaks. A change to a
    // message has to be made here as well.
    EXPECT_EQ(r.output, c.output) << c.body;
  }
}

// The value of h comes from g, so it cannot be swept on its own. The check happens during reading,
// before any point is applied. The number in the message counts globals from 0, which makes h no.
// 1.
TEST(VaryParm, GlobalDefinedByExpressionHaltsWhenRead) {
  sweep_env t(kDc + "vary_parm h_of_glbl type table 1 2\n", "greal g=1\ngreal h=$((g)*(3))\n");
  fatal_result r = run_fatal([&] { t.read(); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "greal parm no. 1 is not independent!\n  message from the calling routine:\n"
            "  solve_class: trying to vary a global parameter\n   which depends on others?\n"
            "  Halting...\n");
}

// Reading accepts the range, because the values are only interpolated when a point is applied. A
// logarithmic scale cannot start at 0, so even point 0 halts.
TEST(VaryParm, LogSweepFromZeroHaltsWhenApplied) {
  sweep_env t(kDc + "vary_parm c_of_r1 from 0 to 1 type log n_points 3\n");
  t.read();
  solve_circuit c = t.circuit();
  fatal_result r = run_fatal([&] { t.s().vary_parm(0, c); });
  EXPECT_EQ(r.exit_status, 1);
  // rfind with position 0 succeeds only if the output starts with this text; what follows it is
  // left open.
  EXPECT_EQ(r.output.rfind("interp_log: check x_start and x_end", 0), 0u) << r.output;
}

}  // namespace

}  // namespace sweeps_test_file
