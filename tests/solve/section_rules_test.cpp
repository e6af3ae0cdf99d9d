// The section rules: a table of section texts and circuit facts with each
// rule's halt or warning, then the derived values and corrections.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fatal.h"
#include "solve_test_util.h"

namespace section_rules_test_file {

namespace {

using solve_test::section_env;

// Circuit facts from a list of (field, value) pairs; every other fact 0.
circuit_facts facts(std::initializer_list<std::pair<int circuit_facts::*, int>> set = {}) {
  circuit_facts f;
  // The first half of a pair is a pointer to member, so {&C::x_only, 1} sets f.x_only to 1. A
  // field listed twice would keep its last value.
  for (const auto& p : set) f.*(p.first) = p.second;
  return f;
}

using C = circuit_facts;

// Gives the end time and step but no method, so a row that uses it alone gets the default method
// and its warning. Further method cards can be appended and add to this one: after t_start 2m,
// t_end is still 1m and the span rule halts.
const std::string kTrns = "solve_type trns\nmethod: t_end 1m delt_const 1u\n";
const std::string kBlockSolution =
    "begin_output\nfilename s.dat\nvariables: solution\nend_output\n";
const std::string kBlockParms = "begin_output\nfilename p.dat\nvariables: parms\nend_output\n";

// One row of the table. Status 1 is a halt with its text, status 0 with a text is a warning after
// which reading goes on, and status 0 with an empty output means the section must pass silently. A
// row that ends at output runs with the last two fields at 0.
struct rule_case {
  const char* what;
  std::string section;
  circuit_facts facts;
  int status;
  // Compared in full, line breaks and indents included, so a changed message in the solver needs
  // the same change here.
  std::string output;
  int use_matrix = 0;  // the driver's flag_x_use_matrix
  int n_eelu = 0;      // electrical statements seen by the defaults
};

// Some rows come in pairs around a limit: delt_min 2u halts against delt_const 1u while an equal
// 1u passes. For the time span the end must be strictly later, so t_start 1m halts against t_end
// 1m just as 2m does.
std::vector<rule_case> rule_cases() {
  // Expected when a trns section names no method and the linear fact is 0. With that fact at 1 the
  // default is trapezoidal, with its own text.
  const std::string be_warning =
      "solve_class: trns method not sepcified.\n   Setting back Euler by default.\n"
      "   (non-linear circuit)\n";
  // The method card is left open: it stops at a blank, so a row goes on with more keywords and
  // must supply the newline itself. With delt_const_x 1u, adding delt_min_x 2u puts the minimum
  // above the step and halts.
  const std::string x_trns = "solve_type trns\nmethod: t_end 1m delt_const_x 1u ";
  // Also left open. back_euler covers the implicit side, so a row adds the x method, and a further
  // implicit method such as trapezoidal is one too many. delt_const 1u makes delt_max 10 x 1u =
  // 10u, so delt_const_x must reach 4 x 10u = 40u: 39u halts and 40u passes.
  const std::string xm_trns = "solve_type trns\nmethod: t_end 1m delt_const 1u back_euler yes ";
  // A row may break more than one rule, and its text then fixes which rule is applied first. The
  // RKF45 row has no delt_const_x either, yet it expects the RKF45 halt alone, so moving that rule
  // behind the delt_const_x rule would fail it. A 1 after the text is use_matrix.
  return {
      {"default method, non-linear", kTrns, facts(), 0, be_warning},
      {"default method, linear", kTrns, facts({{&C::linear, 1}}), 0,
       "solve_class: trns method not sepcified.\n   Setting trapezoidal by default.\n"
       "   (linear circuit)\n"},
      {"two initial solutions", "solve_type dc\ninitial_sol previous\ninitial_sol initialize\n",
       facts(), 1,
       "solve_class: one and only one method is allowed\n"
       "   for init sol. Check the solve blocks. Halting..\n"},
      {"two initial solutions, ac",
       "solve_type ac\nset_freq 50\ninitial_sol previous\ninitial_sol initialize\n", facts(), 1,
       "solve_class: Not more than 1 method is allowed\n"
       "   for init sol. Check the solve blocks. Halting..\n"},
      {"gear with reset elements", kTrns + "method: gear2 yes\n", facts({{&C::reset, 1}}), 1,
       "solve_class: reset type elements are not allowed\n   with Gear method. Halting...\n"},
      {"line search in ac", "solve_type ac\nset_freq 50\nmethod: nr_line_search yes\n", facts(), 1,
       "solve_class: N-R line search is allowed only\n  for dc and trns. Halting...\n"},
      {"damping factors", "solve_type dc\nmethod: dmp_k 0.2 dmp_k2 0.5\n", facts(), 1,
       "solve_class: dmp_k = 0.2, dmp_k2 = 0.5 is not allowed. Halting...\n"},
      {"damping limits", "solve_type dc\nmethod: dmp_newt_max 10 dmp_newt_max2 5\n", facts(), 1,
       "solve_class: dmp_newt_max = 10, dmp_newt_max2 = 5 is not allowed. Halting...\n"},
      {"two chk_only", "solve_type dc\nmethod: chk_only_delx_volt yes chk_only_spice yes\n",
       facts(), 1,
       "solve_class: more than one chk_only_xxx parameters\n"
       "   not allowed for convergence. Halting...\n"},
      {"ssw unknown period", "solve_type ssw\nmethod: ssw_known_period no ssw_period 1m\n", facts(),
       1,
       "solve_class: ssw: period or frequency must be specified.\n"
       "   in SSW solve blocks. Halting..\n"
       "   ssw_known_period = no in the method card: the steady state is found\n"
       "   only at a known period, ssw_known_period = yes with ssw_period or\n"
       "   ssw_frequency.\n"},
      {"ssw period and frequency", "solve_type ssw\nmethod: ssw_period 1m ssw_frequency 1k\n",
       facts(), 1,
       "solve_class: cannot assign both period and frequency\n   in SSW solve blocks. Halting..\n"},
      {"ssw without period", "solve_type ssw\n", facts(), 1,
       "solve_class: must specify period or frequency\n   in SSW solve blocks. Halting..\n"},
      {"ssw x-mixed", "solve_type ssw\nmethod: ssw_period 1m\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: SSW/AC/DC/startup not allowed\n  for x-mixed circuit. Halting...\n"},
      {"ssw x circuit", "solve_type ssw\nmethod: ssw_period 1m\n", facts({{&C::x_only, 1}}), 1,
       "solve_class: SSW/DC/startup not allowed\n  for x-circuit. Halting...\n"},
      {"x circuit dc", "solve_type dc\n", facts({{&C::x_only, 1}}), 1,
       "solve_class: SSW/DC/startup not allowed\n  for x-circuit. Halting...\n"},
      {"x circuit parms block", "solve_type ac\nset_freq 50\n" + kBlockParms,
       facts({{&C::x_only, 1}}), 1,
       "solve_class: write_parameters is not allowed\n   with xelements. Halting...\n"},
      {"x circuit no method", x_trns + "\n", facts({{&C::x_only, 1}}), 1,
       "solve_class: number of methods specified for\n"
       "   transient simulation must be 1. Halting...\n"},
      {"x circuit no delt_const_x", "solve_type trns\nmethod: t_end 1 forward_euler yes\n",
       facts({{&C::x_only, 1}}), 1,
       "solve_class: delt_const_x for transient simulation\n"
       "   has not been specified. Halting...\n"},
      {"x circuit no t_end", "solve_type trns\nmethod: delt_const_x 1u forward_euler yes\n",
       facts({{&C::x_only, 1}}), 1,
       "solve_class: t_end for transient simulation\n   has not been specified. Halting...\n"},
      {"x circuit delt_min_x", x_trns + "forward_euler yes delt_min_x 2u\n",
       facts({{&C::x_only, 1}}), 1,
       "solve_class: delt_const_x for transient simulation\n"
       "   is less than delt_min_x. Halting...\n"},
      {"x circuit RK4 without integrators", x_trns + "RK4 yes\n", facts({{&C::x_only, 1}}), 1,
       "solve_class: only F.Euler is allowed when there are\n"
       "   no integrator type elements. Halting...\n"},
      {"x circuit RK4 with integrators", x_trns + "RK4 yes\n",
       facts({{&C::x_only, 1}, {&C::n_xbeu_integ, 1}}), 0, ""},
      {"x-mixed ac", "solve_type ac\nset_freq 50\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: SSW/AC/DC/startup not allowed\n  for x-mixed circuit. Halting...\n"},
      {"x-mixed two x methods", xm_trns + "RK4 yes Heun yes\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: more then one method specified for\n"
       "   transient simulation (x-circuit)? Halting...\n"},
      {"x-mixed no x method", xm_trns + "\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: more then one method specified for\n"
       "   transient simulation (x-circuit)? Halting...\n"
       "   no x method is given: the x blocks of an x-mixed circuit need one\n"
       "   of forward_euler, RK4, modified_euler, Heun in the method card.\n"},
      {"x-mixed RKF45", xm_trns + "RKF45 yes\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: RKF45 not allowed for x-mixed circuit.\n   Halting...\n"},
      {"x-mixed BS23", xm_trns + "BS23 yes\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: BS23 not allowed for x-mixed circuit.\n   Halting...\n"},
      {"x-mixed no integrators", xm_trns + "RK4 yes\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: only F.Euler is allowed when there are\n"
       "   no integrator type x-elements. Halting...\n"},
      {"x-mixed two implicit methods", xm_trns + "forward_euler yes trapezoidal yes\n",
       facts({{&C::x_mixed, 1}}), 1,
       "solve_class: more than one method specified for\n"
       "   transient simulation (non-x circuit)? Halting...\n"},
      {"x-mixed no delt_const_x", xm_trns + "forward_euler yes\n", facts({{&C::x_mixed, 1}}), 1,
       "solve_class: delt_const_x not assigned.\n   Halting..\n"},
      {"x-mixed delt_const_x too small", xm_trns + "forward_euler yes delt_const_x 39u\n",
       facts({{&C::x_mixed, 1}}), 1,
       "solve_class: delt_const_x is too small.\n   delt_const_x = 3.9e-05, delt_max = 1e-05\n"
       "   Halting..\n   delt_const_x must be at least 4 x delt_max = 4e-05;\n"
       "   delt_max is 10 x delt_const unless the method card gives it,\n"
       "   also for a fixed-step method.\n"},
      {"x-mixed delt_const_x at 4 delt_max", xm_trns + "forward_euler yes delt_const_x 40u\n",
       facts({{&C::x_mixed, 1}}), 0, ""},
      {"two implicit methods", kTrns + "method: back_euler yes trapezoidal yes\n", facts(), 1,
       "solve_class: more then one method specified for\n   transient simulation? Halting...\n"},
      {"auto and fixed methods", kTrns + "method: back_euler_auto yes gear2 yes\n", facts(), 1,
       "solve_class: more then one method specified for\n   transient simulation? Halting...\n"},
      {"ssw with gear2_fixed", "solve_type ssw\nmethod: ssw_period 1m gear2_fixed yes\n", facts(),
       1,
       "solve_class: one of back_euler, back_euler_auto,\n"
       "   trapezoidal, trapezoidal_auto must be selected\n   for SSW simulation, Halting...\n"},
      {"trns without delt_const", "solve_type trns\nmethod: t_end 1 back_euler yes\n", facts(), 1,
       "solve_class: delt_const for transient/SSW simulation\n"
       "   has not been specified. Halting...\n"},
      {"trns without t_end", "solve_type trns\nmethod: delt_const 1u back_euler yes\n", facts(), 1,
       "solve_class: t_end for transient simulation\n   has not been specified. Halting...\n"},
      {"trns ending before its start", kTrns + "method: back_euler yes t_start 2m\n", facts(), 1,
       "solve_class: t_end must be larger than t_start\n   in transient simulation. Halting...\n"},
      {"trns ending at its start", kTrns + "method: back_euler yes t_start 1m\n", facts(), 1,
       "solve_class: t_end must be larger than t_start\n   in transient simulation. Halting...\n"},
      {"x circuit ending before its start", x_trns + "forward_euler yes t_start 2m\n",
       facts({{&C::x_only, 1}, {&C::n_xbeu, 1}}), 1,
       "solve_class: t_end must be larger than t_start\n   in transient simulation. Halting...\n"},
      {"delt_min above delt_const", kTrns + "method: back_euler yes delt_min 2u\n", facts(), 1,
       "solve_class: delt_const for transient simulation\n   is less than delt_min. Halting...\n"},
      {"delt_min equal to delt_const", kTrns + "method: back_euler yes delt_min 1u\n", facts(), 0,
       ""},
      {"purely digital trns skips the method rule", "solve_type trns\n",
       facts({{&C::pure_dgtl, 1}, {&C::n_dbeu, 2}}), 0, ""},
      {"x serial with matrix", x_trns + "forward_euler yes x_eval_serial yes\n",
       facts({{&C::x_only, 1}, {&C::n_xbeu, 1}}), 1,
       "solve_class: flag_x_eval_serial and flag_x_use_matrix\n  are not compatible.\n"
       "  flag_x_eval_serial = 1\n  flag_x_use_matrix = 1\n  Halting...\n",
       1},
      {"x matrix in ac", "solve_type ac\nset_freq 50\n", facts({{&C::x_only, 1}, {&C::n_xbeu, 1}}),
       1,
       "solve_class: trns method specified in solve block\n"
       "  is not allowed with flag_x_eval_serial = T.\n  Halting...\n",
       1},
      {"ac with x_cct", "solve_type ac\nset_freq 50\n", facts({{&C::x_cct, 1}}), 1,
       "solve_class: x_cct elements are not allowed\n   in AC solve. Halting...\n"},
      {"dc with digital elements", "solve_type dc\n", facts({{&C::n_dbeu, 1}}), 1,
       "solve_class: dc is not allowed when\n   the circuit contains digital elements. "
       "Halting..\n"},
      {"startup with digital elements", "solve_type startup\n", facts({{&C::n_dbeu, 1}}), 0, ""},
      {"constant_step with x blocks", x_trns + "forward_euler yes constant_step yes\n",
       facts({{&C::x_only, 1}, {&C::n_xbeu, 1}}), 1,
       "solve_class: constant_step is not allowed when\n"
       "   the circuit contains xelements. Halting..\n"},
      {"constant_step with digital", kTrns + "method: back_euler yes constant_step yes\n",
       facts({{&C::n_dbeu, 1}}), 1,
       "solve_class: constant_step is not allowed when\n"
       "   the circuit contains digital elements. Halting..\n"},
      {"constant_step in ssw",
       "solve_type ssw\nmethod: ssw_period 1m back_euler yes constant_step yes\n", facts(), 1,
       "solve_class: constant_step is allowed\n   only for transient simulation. Halting..\n"},
      {"constant_step with gear2", kTrns + "method: gear2 yes constant_step yes\n", facts(), 1,
       "solve_class: constant_step is allowed only\n   with b.euler or trapezoidal. Halting..\n"},
      {"constant_step with trapezoidal", kTrns + "method: trapezoidal yes constant_step yes\n",
       facts(), 0, ""},
      {"ssw with digital", "solve_type ssw\nmethod: ssw_period 1m back_euler yes\n",
       facts({{&C::n_dbeu, 1}}), 1,
       "solve_class: ssw is not allowed when\n   the circuit contains digital elements. "
       "Halting..\n"},
      {"nr_approx in dc", "solve_type dc\nmethod: nr_approx yes\n", facts({{&C::n_eelu, 2}}), 0,
       "solve_class::set_values: nr_approx=yes is used\n   only in trns. Ignored..\n"},
      {"nr_approx without electrical", kTrns + "method: back_euler yes nr_approx yes\n", facts(), 0,
       "solve_class::set_values: nr_approx=yes cannot be used\n"
       "   if there are no electrical elements. Ignored..\n"},
      {"gmin_step in ac", "solve_type ac\nset_freq 50\nmethod: gmin_step yes\n",
       facts({{&C::n_ebeu, 1}}), 0,
       "solve_class: gmin stepping can only be used\n"
       "  for DC and trns. Resetting l_gmin_step to F.\n"},
      {"gmin_step without electrical instances", "solve_type dc\nmethod: gmin_step yes\n", facts(),
       0,
       "solve_class: gmin stepping can only be used\n  with electrical elements.\n"
       "  Resetting l_gmin_step to F.\n"},
      {"gmin_step in dc with electrical instances", "solve_type dc\nmethod: gmin_step yes\n",
       facts({{&C::n_ebeu, 1}}), 0, ""},
      {"matrix_superlu", "solve_type dc\nmethod: matrix_superlu yes\n", facts(), 1,
       "solve_class: gauss elim method not specified correctly.\n   Halting..\n"},
      {"matrix_sparse1 no", "solve_type dc\nmethod: matrix_sparse1 no\n", facts(), 1,
       "solve_class: gauss elim method not specified correctly.\n   Halting..\n"},
      {"ac solution with x elements", "solve_type ac\nset_freq 50\n" + kBlockSolution,
       facts({{&C::x_only, 1}, {&C::n_xelu, 1}}), 1,
       "solution cannot be written for AC (xelements)\n   Halting..\n"},
  };
}

// Each row runs in an env of its own, so flags that one section leaves behind, such as the
// chk_only_ keywords, cannot change the result of the next row.
TEST(SectionRules, HaltsAndWarnings) {
  for (const rule_case& c : rule_cases()) {
    section_env e({c.section});
    // The facts, the statement count and the matrix flag must be in place before read(0), because
    // the rules and defaults are worked out during the read.
    e.facts = c.facts;
    e.n_eelu = c.n_eelu;
    e.s->flag_x_use_matrix = c.use_matrix;
    // run_fatal hands back the exit status and the printed text for both outcomes, so halting rows
    // and rows that read to the end share the same two checks.
    fatal_result r = run_fatal([&] { e.read(0); });
    EXPECT_EQ(r.exit_status, c.status) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
  }
}

// The same text is read twice in one env with only the linear fact changed, so the default must be
// chosen anew for each section.
TEST(SectionRules, DefaultMethods) {
  section_env e({kTrns, kTrns});
  testing::internal::CaptureStdout();
  e.read(0);
  EXPECT_EQ(e.s->flag_back_euler, 1);
  EXPECT_EQ(e.s->flag_trapezoidal, 0);
  e.facts.linear = 1;
  e.read(1);
  // The earlier choice must be cleared and not just joined by the new one, because a section with
  // two implicit methods set halts.
  EXPECT_EQ(e.s->flag_back_euler, 0);
  EXPECT_EQ(e.s->flag_trapezoidal, 1);
  // Ends the capture and drops the warnings, whose text the table already compares. gtest allows
  // one stdout capture at a time, so an open one would break the next test that starts its own.
  testing::internal::GetCapturedStdout();
}

// Section 0 gives dmp_k and dmp_newt_max alone, and dmp_k2 and dmp_newt_max2 copy them. Section 1
// adds dmp_k2, and that one keyword stops both copies, although dmp_newt_max2 is still not given.
TEST(SectionRules, DampingPair) {
  section_env e({"solve_type dc\nmethod: dmp_k 0.5 dmp_newt_max 7\n",
                 "solve_type dc\nmethod: dmp_k 0.5 dmp_k2 0.3 dmp_newt_max 7\n"});
  e.read(0);
  EXPECT_EQ(e.s->dmp_k2, 0.5);
  EXPECT_EQ(e.s->dmp_newt_max2, 7);
  e.read(1);
  EXPECT_EQ(e.s->dmp_k2, 0.3);
  // Neither the 7 of this section nor the 7 copied in section 0: the value is set again for each
  // section. 50 also keeps the rule that dmp_newt_max2 may not be below dmp_newt_max.
  EXPECT_EQ(e.s->dmp_newt_max2, 50);
}

// An ssw section given by its frequency gets its period, step and time span worked out. At 50 the
// single period is 1 / 50 = 0.02, and the step is a hundredth of it, 2e-4.
TEST(SectionRules, SteadyStatePeriodAndSpan) {
  section_env e({"solve_type ssw\nmethod: ssw_frequency 50 back_euler yes\n",
                 "solve_type ssw\nmethod: ssw_frequency 50 ssw_period_mult 2 t_start 0.01\n"
                 "method: back_euler yes\n"});
  e.read(0);
  EXPECT_DOUBLE_EQ(e.s->delt_const, 2e-4);
  EXPECT_DOUBLE_EQ(e.s->ssw_period, 0.02);
  EXPECT_EQ(e.flags->t_start, 0.0);
  EXPECT_DOUBLE_EQ(e.flags->t_end, 0.02);
  // delt_min is 2e-4 times delt_const. That the step itself is also 2e-4 is a coincidence of the
  // 50 in this section.
  EXPECT_DOUBLE_EQ(e.s->delt_min, 2e-4 * 2e-4);
  EXPECT_DOUBLE_EQ(e.s->delt_max, 2e-3);
  EXPECT_DOUBLE_EQ(e.s->delt_old, 2e-4);
  e.read(1);
  // The step still comes from the single period, 0.02 / 100. Taken from the multiplied period of
  // 0.04 it would be 4e-4.
  EXPECT_DOUBLE_EQ(e.s->delt_const, 2e-4);
  EXPECT_DOUBLE_EQ(e.s->ssw_period, 0.04);
  EXPECT_DOUBLE_EQ(e.flags->t_start, 0.01);
  // t_start plus the multiplied period, 0.01 + 0.04.
  EXPECT_DOUBLE_EQ(e.flags->t_end, 0.05);
}

TEST(SectionRules, TransientStepsAndStart) {
  section_env e({kTrns + "method: back_euler yes delt_max 3u\n"});
  // If this value survived the read, the rule that t_end must be larger than t_start would halt,
  // since t_end is 1m.
  e.flags->t_start = 5.0;  // left by an earlier section
  e.read(0);
  EXPECT_EQ(e.flags->t_start, 0.0);
  EXPECT_DOUBLE_EQ(e.flags->t_end, 1e-3);
  // The same factor as for ssw: 2e-4 x 1u.
  EXPECT_DOUBLE_EQ(e.s->delt_min, 2e-10);
  // The given 3u stands; the default would be 10 x 1u = 10u.
  EXPECT_DOUBLE_EQ(e.s->delt_max, 3e-6);
  EXPECT_DOUBLE_EQ(e.s->delt_old, 1e-6);
}

// Three sections in one env: keywords that turn on the separate test, a chk_only_ keyword that
// overrides others, and a switch from one chk_only_ keyword to another. The reads must keep this
// order, since section 2 depends on what section 1 leaves set.
TEST(SectionRules, ConvergenceTestCorrections) {
  section_env e({"solve_type dc\nmethod: chk_delx_kcl yes write_delx_volt yes\n",
                 "solve_type dc\nmethod: chk_only_spice yes chk_rhs2 yes chk_delx_all yes\n",
                 "solve_type dc\nmethod: chk_only_spice no chk_only_delx_volt yes\n"});
  e.read(0);
  EXPECT_EQ(e.s->newton.flag_chk_delx_sprt, 1);
  EXPECT_EQ(e.s->newton.flag_write_delx_sprt, 1);
  e.s->define_method_type_1(0);  // the separate test is accepted
  EXPECT_EQ(e.s->method_newton, 1);
  e.read(1);
  EXPECT_EQ(e.s->newton.flag_chk_spice, 1);
  // chk_rhs2 and chk_delx_all are asked for with yes, but chk_only_spice overrides them although
  // they stand after it on the card.
  EXPECT_EQ(e.s->newton.flag_chk_rhs2, 0);
  EXPECT_EQ(e.s->newton.flag_chk_delx_all, 0);
  // Section 2 has to say chk_only_spice no: with the yes of section 1 still in force,
  // chk_only_delx_volt would be a second chk_only_ keyword and the read would halt.
  e.read(2);  // chk_only_ keywords are kept between sections
  EXPECT_EQ(e.s->newton.flag_chk_delx_volt, 1);
  EXPECT_EQ(e.s->newton.flag_chk_delx_sprt, 1);
  EXPECT_EQ(e.s->newton.flag_chk_spice, 0);
}

// The table compares the gmin_step warning; this test checks that the flag really goes back to 0,
// and that a section without initial_sol gets initialize.
TEST(SectionRules, InitialSolutionDefaultAndWarningsCorrect) {
  section_env e({"solve_type ac\nset_freq 50\nmethod: gmin_step yes\n"});
  // With an electrical instance present, the reset must come from the ac solve type and not from
  // the rule that asks for electrical elements.
  e.facts.n_ebeu = 1;
  testing::internal::CaptureStdout();
  e.read(0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(e.s->initial_sol_initialize, 1);
  EXPECT_EQ(e.s->flag_gmin_step, 0);
}

// The section itself breaks no rule, so the halt depends on the facts alone: a non-empty
// no_ssw_ebe or no_ssw_gbe names a template that rules out ssw, and the message repeats that name.
TEST(SectionRules, SteadyStateTemplatesMustAllowIt) {
  section_env e({"solve_type ssw\nmethod: ssw_period 1m back_euler yes\n"});
  e.facts.no_ssw_ebe = "vsrc_test";
  fatal_result r = run_fatal([&] { e.read(0); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "solve_class: SSW not allowed for ebe type: vsrc_test\n   Halting...\n");
  // Cleared so that only the gbe name is left to cause the second halt.
  e.facts.no_ssw_ebe.clear();
  e.facts.no_ssw_gbe = "lag_1";
  r = run_fatal([&] { e.read(0); });
  EXPECT_EQ(r.output, "solve_class: SSW not allowed for gbe type: lag_1\n   Halting...\n");
}

}  // namespace

}  // namespace section_rules_test_file
