// The method: card: values, types, section groups, defaults and the
// Newton method type.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ebes_class.h"
#include "eelu_class.h"
#include "fatal.h"
#include "halt.h"
#include "solve_test_util.h"

namespace method_card_test_file {

namespace {

using solve_test::section_env;

// Only the start of the halt output: BackEulerInDcIsUnknown compares it as a prefix, because the
// line and keyword concerned are printed after it.
const char* const kUnknownBackEuler =
    "solve_class: An unknown keyword is found\n"
    "  in the method card.\n"
    "  The word is: back_euler\n"
    "  Halting...\n";

TEST(MethodCard, PairsTypesAndOrder) {
  // The first string holds the text of one solve section and the second declares the globals that
  // its cards may name as values. The lone dmp that ends the itmax_newton card must not undo the
  // dmp yes read before it, so flag_dmp is still expected to be 1.
  section_env e({"solve_type dc\n"
                 "method: dmp yes\n"
                 "method: itmax_newton 100 dmp\n"  // trailing word without value: ignored
                 "method: t_dc 1m dmp_first Yes\n"
                 "method: norm_2 vv dmp_k 0.3\n"
                 "method: dmp_k 0.4 n_wrtiterno nn\n"},
                "greal vv=0.25\nginteger nn=7\n");
  e.read(0);
  EXPECT_EQ(e.s->newton.itmax_newton, 100);
  EXPECT_EQ(e.s->newton.flag_dmp, 1);
  EXPECT_EQ(e.s->newton.flag_dmp_first, 0);  // only the lower-case word yes is true
  EXPECT_DOUBLE_EQ(e.s->t_dc, 0.001);
  EXPECT_EQ(e.s->newton.norm_2, 0.25);  // a global real's name takes its value
  EXPECT_EQ(e.s->n_wrtiterno, 7);       // a global integer's name likewise
  EXPECT_EQ(e.s->newton.dmp_k, 0.4);    // a later pair wins
  // The given_ fields record which keywords the cards named, apart from their values: dmp_k
  // appears twice and still gives 1, while dmp_k2 is never named and stays 0.
  EXPECT_EQ(e.s->given_dmp_k, 1);
  EXPECT_EQ(e.s->given_dmp_k2, 0);
  // Every line strictly between the begin and end lines of the section must be marked as used,
  // here solve_type and the five method cards, including the one with the ignored trailing word.
  for (int i = e.cf->n_begin_solve[0] + 1; i < e.cf->n_end_solve[0]; ++i)
    EXPECT_EQ(e.cf->line_used[i], 1) << "line " << i;
}

// The time values land in the separate flags record, while the marks that they were given stay in
// the solve object, so both objects are checked.
TEST(MethodCard, TimesOfTheSectionGoToTheFlagsRecord) {
  section_env e({"solve_type trns\nmethod: t_start 1u t_end 2m delt_const 1u\n"});
  e.read(0);
  EXPECT_DOUBLE_EQ(e.flags->t_start, 1e-6);
  EXPECT_DOUBLE_EQ(e.flags->t_end, 2e-3);
  EXPECT_EQ(e.s->given_t_start, 1);
  EXPECT_EQ(e.s->given_t_end, 1);
  EXPECT_EQ(e.s->given_delt_const, 1);
}

TEST(MethodCard, BackEulerInDcIsUnknown) {
  section_env e({"solve_type dc\nmethod: back_euler yes\n"});
  fatal_result r = run_fatal([&] { e.read(0); });
  // rfind with position 0 can match only at the start of the output, so a result of 0 means that
  // the output begins with the expected message.
  EXPECT_EQ(r.exit_status, 1);
  // The message, then the line and the keyword it concerns.
  EXPECT_EQ(r.output.rfind(kUnknownBackEuler, 0), 0u) << r.output;
  EXPECT_NE(r.output.find("method:, keyword back_euler"), std::string::npos) << r.output;
}

TEST(MethodCard, KeywordGroupsBySectionType) {
  // One keyword of each group, tried in each section type.
  struct group_case {
    const char* pair;
    // An empty list means that no section type accepts the keyword, so it has to halt in all five.
    const char* allowed;  // section types, blank separated
  };
  const group_case groups[] = {
      {"norm_2 1e-9", "dc ac trns startup ssw"},
      {"delt_const 1u", "trns ssw"},
      {"compute_acp no", "ac"},
      {"ssw_ndiv 50", "ssw"},
      {"t_startup 1m", "startup"},
      {"t_dc 1m", "dc"},
      {"no_such_keyword 1", ""},
  };
  const char* types[] = {"dc", "ac", "trns", "startup", "ssw"};
  for (const group_case& g : groups) {
    for (const char* t : types) {
      section_env e({std::string("solve_type ") + t + "\nmethod: " + g.pair + "\n"});
      // Blanks around both the list and the type make the search match whole words: " trns ssw "
      // contains " ssw " but not " dc ". The empty list becomes two blanks, in which no type is
      // found.
      const std::string allowed = std::string(" ") + g.allowed + " ";
      const bool ok = allowed.find(std::string(" ") + t + " ") != std::string::npos;
      // The type flags set by hand: the section rules are not under test here.
      fatal_result full = run_fatal([&] {
        // The defaults are set first so that the card is read over a filled object. Then all five
        // type flags are cleared and one is set, so exactly one section type is active for each
        // pair.
        e.s->method_default_1(0, 0);
        e.s->dc = e.s->ac = e.s->trns = e.s->startup = e.s->ssw = 0;
        solve_class& s = *e.s;
        if (std::string(t) == "dc") s.dc = 1;
        if (std::string(t) == "ac") s.ac = 1;
        if (std::string(t) == "trns") s.trns = 1;
        if (std::string(t) == "startup") s.startup = 1;
        if (std::string(t) == "ssw") s.ssw = 1;
        // The method card is the second line after the section's begin line, behind solve_type,
        // hence the offset of 2.
        s.read_method_card(e.cf.get(), e.cf->n_begin_solve[0] + 2, e.gprm.get(), e.flags.get());
      });
      // A permitted pair must run through with status 0 and any other must halt with 1. Of the 35
      // combinations of seven pairs and five types, 11 are permitted.
      EXPECT_EQ(full.exit_status, ok ? 0 : 1) << g.pair << " in " << t;
      if (!ok) {
        EXPECT_NE(full.output.find("solve_class: An unknown keyword is found"), std::string::npos)
            << g.pair << " in " << t;
      }
    }
  }
}

// The first argument is the number of electrical statements and the second the gmin stepping wish
// of the template library. Without electrical statements the rhs2 test is the default, otherwise
// the spice test. Gmin stepping needs both arguments nonzero: (0, 1) and (3, 0) give 0, and (3, 1)
// gives 1.
TEST(MethodDefault, ConvergenceTestByElectricalStatements) {
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->method_default_1(0, 1);
  EXPECT_EQ(s->newton.flag_chk_rhs2, 1);
  EXPECT_EQ(s->newton.flag_chk_spice, 0);
  EXPECT_EQ(s->flag_ssw_chk_rhs2, 1);
  EXPECT_EQ(s->flag_ssw_chk_spice, 0);
  EXPECT_EQ(s->flag_gmin_step, 0);  // no electrical statements
  s->method_default_1(3, 0);
  EXPECT_EQ(s->newton.flag_chk_rhs2, 0);
  EXPECT_EQ(s->newton.flag_chk_spice, 1);
  EXPECT_EQ(s->flag_ssw_chk_rhs2, 0);
  EXPECT_EQ(s->flag_ssw_chk_spice, 1);
  EXPECT_EQ(s->flag_gmin_step, 0);
  s->method_default_1(3, 1);
  EXPECT_EQ(s->flag_gmin_step, 1);
  // A sample of plain defaults.
  EXPECT_EQ(s->newton.itmax_newton, 500);
  EXPECT_EQ(s->newton.dmp_k_first, 0.1);
  EXPECT_EQ(s->flag_matrix_sparse1, 1);
  EXPECT_EQ(s->offset_dgtl, 2.0);
  EXPECT_EQ(s->trbdf2_gamma, 2.0 - std::sqrt(2.0));
  EXPECT_EQ(s->trbdf2_sfty, 0.9);
  EXPECT_EQ(s->flag_ssw_known_period, 1);
  EXPECT_EQ(s->flag_x_eval_serial, 1);
  // This flag is an input of method_default_1, so it is set before the call, and it turns the
  // default of flag_x_eval_serial from 1 to 0.
  s->flag_x_use_matrix = 1;
  s->method_default_1(3, 1);
  EXPECT_EQ(s->flag_x_eval_serial, 0);
}

TEST(MethodDefault, GminStepFromTheTemplateLibrary) {
  for (const char* word : {"maybe", "yes"}) {
    run_folder rf;
    std::string text;
    {
      FILE* f = std::fopen(
          (std::string(TORVEL_SOURCE_DIR) + "/tests/templates/fixtures/ebes_basic.aux").c_str(),
          "rb");
      ASSERT_NE(f, nullptr);
      char buf[4096];
      size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
      std::fclose(f);
    }
    const std::string from = "gmin_step=maybe";
    // Replacing maybe by itself leaves the fixture as it is, so the first pass tests that only yes
    // turns stepping on. If the fixture loses this text, find returns npos and replace throws
    // out_of_range.
    text.replace(text.find(from), from.size(), std::string("gmin_step=") + word);
    rf.write(".tvlaux/ebes.aux", text);
    constants_class c;
    c.program_mode = 3;
    std::unique_ptr<ebes_class> ebes(new ebes_class(F, &c));
    eelu_class eelu;
    eelu.n = 2;
    auto s = std::unique_ptr<solve_class>(new solve_class());
    s->method_default(&eelu, ebes.get());
    EXPECT_EQ(s->flag_gmin_step, std::string(word) == "yes" ? 1 : 0) << word;
    // With no electrical elements the flag must be 0 even when the library says yes.
    eelu.n = 0;
    s->method_default(&eelu, ebes.get());
    EXPECT_EQ(s->flag_gmin_step, 0) << word;
  }
}

// Both sections are read into the same solve object. Of the two keywords given in the first
// section, chk_only_spice keeps its value through the second read, while norm_2 goes back from
// 1e-3 to its default.
TEST(MethodDefault, KeptKeywordsHoldIntoTheNextSection) {
  section_env e({"solve_type dc\nmethod: chk_only_spice yes norm_2 1e-3\n", "solve_type dc\n"});
  e.read(0);
  e.s->delete_arrays();
  e.read(1);
  EXPECT_EQ(e.s->flag_chk_only_spice, 1);
  EXPECT_EQ(e.s->newton.norm_2, 1e-10);  // reset
}

struct method_type_case {
  const char* what;
  // These are inputs copied into the solve object's flags, in this order; status and output are
  // what the run must then give.
  int linear, sprt, volt, kcl, all, spice, rhs2, rhs2_rel, rhsinf;
  int status;
  const char* output;
};

TEST(DefineMethodType, ConvergenceTests) {
  const char* no_test =
      "solve_class::define_method_type\n"
      "   No convergence criterion for Newton method?\n"
      "   Halting...\n";
  const char* no_delx =
      "solve_class::define_method_type\n"
      "   delta_x convergence criterion:\n"
      "   No type specified for delta_x.\n"
      "   Halting...\n";
  // A linear circuit passes with no test chosen. Choosing sprt also demands volt or kcl: the row
  // without either halts although spice and rhs2 are set.
  const method_type_case cases[] = {
      {"linear", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
      {"no test", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, no_test},
      {"sprt without kind", 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, no_delx},
      {"sprt with kcl", 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, ""},
      {"sprt with volt", 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, ""},
      {"delx_all", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, ""},
      {"spice", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, ""},
      {"rhsinf", 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, ""},
      {"rhs2_rel", 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""},
  };
  for (const method_type_case& c : cases) {
    auto s = std::unique_ptr<solve_class>(new solve_class());
    s->newton.flag_chk_delx_sprt = c.sprt;
    s->newton.flag_chk_delx_volt = c.volt;
    s->newton.flag_chk_delx_kcl = c.kcl;
    s->newton.flag_chk_delx_all = c.all;
    s->newton.flag_chk_spice = c.spice;
    s->newton.flag_chk_rhs2 = c.rhs2;
    s->newton.flag_chk_rhs2_rel = c.rhs2_rel;
    s->newton.flag_chk_rhsinf = c.rhsinf;
    fatal_result r = run_fatal([&] {
      s->define_method_type_1(c.linear);
      // The two method flags must be opposites. They are checked inside the lambda, where a
      // mismatch halts with a text that differs from the expected output and so fails the case.
      if (s->method_linear != c.linear || s->method_newton != 1 - c.linear) halt_run("bad\n");
    });
    EXPECT_EQ(r.exit_status, c.status) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
  }
}

TEST(DefineMethodType, XSystemNeedsRhs2OrSpice) {
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->x_define_method_type_1(1);
  EXPECT_EQ(s->x_method_linear, 1);
  EXPECT_EQ(s->x_method_newton, 0);
  s->newton.flag_chk_spice = 1;
  s->x_define_method_type_1(0);
  EXPECT_EQ(s->x_method_newton, 1);
  s->newton.flag_chk_spice = 0;
  // The rhsinf test alone satisfies define_method_type_1 in the table above, but the x system must
  // halt with it. Clearing spice first leaves rhsinf as the only test set.
  s->newton.flag_chk_rhsinf = 1;  // not enough for the x system
  fatal_result r = run_fatal([&] { s->x_define_method_type_1(0); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "solve_class::define_method_type\n"
            "   No convergence criterion for Newton method?\n"
            "   Halting...\n");
}

}  // namespace

}  // namespace method_card_test_file
