// Set statements: references resolved into the six tables, the messages of
// bad references, and the application of the tables to the instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enum1.h"
#include "fatal.h"
#include "records_util.h"
#include "gmes_class.h"
#include "gmeu_class.h"
#include "set_dgtl.h"
#include "solve_test_util.h"

namespace set_statements_test_file {

namespace {

using records_test::records;
using solve_test::section_env;

// A section env whose run folder also holds the fixture libraries, and the
// hand-built circuit records.
struct set_env {
  section_env e;
  std::unique_ptr<records> rec;
  explicit set_env(const std::string& body, const std::string& globals = "")
      : e({"solve_type dc\n" + body}, globals) {
    // The files must be in the run folder before records is built, because its constructor also
    // constructs the library members el and gl. That is why rec is a pointer filled here and not a
    // plain member.
    stmt_test::write_libraries(e.rf);
    rec.reset(new records());
  }
  // The result holds pointers into rec, so what the solver writes through it shows up in rec, and
  // it must not be used after this env is gone.
  solve_circuit circuit() { return rec->circuit(e.gprm.get()); }
  // Resets the flags, fills in the method defaults and then reads section 0 over them; in another
  // order the defaults could replace what the section gave. The circuit is passed along because
  // the set statements look up their instance names in it.
  void read() {
    e.flags->init_flags();
    e.s->method_default_1(0, 0);
    e.s->set_values_1(0, e.gprm.get(), e.flags.get(), e.facts, e.ov.get(), e.cf.get(), circuit());
  }
  solve_class& s() { return *e.s; }
};

TEST(SetStatements, ReferencesResolveByKindAndOrder) {
  set_env t(
      "set_parm r_of_glbl 5 k_of_r1 3\n"
      "set_parm c_of_r2 r tau_of_both 1 gain_of_a1 2 kk_of_x1 6 unpaired\n"
      "set_stparm v0_of_r2 1.5 s_e_of_a1 2\n"
      "set_igparm i0_of_r1 0.1 y0e_of_x1 0.2\n"
      "set_dstparm s0_of_d1 0\n"
      "set_digparm g0_of_d2 0\n"
      "set_dgtl n2 1\n",
      "greal r=1\n");
  t.read();
  solve_class& s = t.s();
  // Two pairs from the first set_parm line and four from the second; the last word, unpaired, has
  // no value and adds no entry. ASSERT stops here on a wrong count, since the lines below index
  // the tables.
  ASSERT_EQ(s.n_set_parm, 6);
  const std::vector<int> kinds = {IGL_GLBLRPARM, IGL_IPARME, IGL_RPARME,
                                  IGL_RPARME,    IGL_RPARMG, IGL_RPARMX};
  EXPECT_EQ(s.prm_kind, kinds);
  // Positions within the records of each kind: r2 is electrical 1 and both is electrical 2, while
  // a1 and x1 are each number 0 of their kind.
  EXPECT_EQ(s.prm_i_elu, (std::vector<int>{0, 0, 1, 2, 0, 0}));
  // Slots within the instance's values: in the order r, c, tau, c_of_r2 gives 1 and tau_of_both
  // gives 2.
  EXPECT_EQ(s.prm_i_prm, (std::vector<int>{0, 0, 1, 2, 0, 0}));
  // Integers go to prm_ivalue and reals to prm_value, both indexed by the entry number, so k_of_r1
  // is found at 1.
  EXPECT_EQ(s.prm_ivalue[1], 3);
  // The global took its value when its pair was read: the later word r reads 5.
  EXPECT_EQ(s.prm_value[2], 5.0);
  EXPECT_EQ(t.e.gprm->r_val[0], 5.0);
  EXPECT_EQ(t.e.gprm->r_val_cur[0], 5.0);

  // The flag says which records the instance number belongs to, 1 for electrical and 3 for
  // control, so the pairs (1, 1) and (3, 0) mean r2 and a1.
  EXPECT_EQ(s.sv_i_eluflag, (std::vector<int>{1, 3}));
  EXPECT_EQ(s.sv_i_elu, (std::vector<int>{1, 0}));
  EXPECT_EQ(s.ig_i_eluflag, (std::vector<int>{1, IGL_X}));
  EXPECT_EQ(s.n_set_dsv, 1);
  EXPECT_EQ(s.dsv_i_elu[0], 0);
  EXPECT_EQ(s.n_set_dig, 1);
  EXPECT_EQ(s.dig_i_elu[0], 1);
  EXPECT_EQ(s.n_set_dgtl, 1);
  EXPECT_EQ(s.dgtl_i_nd[0], 1);
}

// An unknown instance in set_parm is reported with its value, c_of_nobody = 1, while an unknown
// parameter of a known instance is reported by name only. s0_of_d1 fails under set_digparm because
// s0 is a start-up value and not an initial value.
TEST(SetStatements, BadReferencesHaltWithTheirLines) {
  struct halt_case {
    std::string line;
    std::string output;
  };
  const std::string tail = "   Halting...\n";
  const std::vector<halt_case> cases = {
      {"set_parm r1 5",
       "solve_class: _of_ not found.\n   Check this string: r1\n   in the set_parm statement.\n" +
           tail},
      {"set_parm zz_of_glbl 1",
       "solve_class: trying to set a global parameter\n"
       "   which does not exist?\n   Check this string: zz_of_glbl\n" +
           tail},
      {"set_parm zz_of_r1 1",
       "solve_class: parameter not identified in\n   set_parm statement.\n"
       "   Check this string: zz_of_r1\n" +
           tail},
      {"set_parm c_of_nobody 1",
       "solve_class: parameter not identified in\n   set_parm statement.\n"
       "   Check this string: c_of_nobody = 1\n" +
           tail},
      // A start-up value or initial guess of no instance is not passed over.
      {"set_stparm v0_of_nobody 1",
       "solve_class: parameter not identified in\n   set_stparm statement.\n"
       "   Check this string: v0_of_nobody\n" +
           tail},
      {"set_igparm i0_of_nobody 1",
       "solve_class: parameter not identified in\n   set_igparm statement.\n"
       "   Check this string: i0_of_nobody\n" +
           tail},
      {"set_stparm v0r1 1",
       "solve_class: _of_ not found.\n   Check this string: v0r1\n"
       "   in the set_stparm statement.\n" +
           tail},
      {"set_digparm g0d2 1",
       "solve_class: _of_ not found.\n   Check this string: g0d2\n"
       "   in the set_dstparm statement.\n" +
           tail},
      {"set_digparm s0_of_d1 1",
       "solve_class: parameter not identified in\n   set_dstparm statement.\n"
       "   Check this string: s0_of_d1\n" +
           tail},
      {"set_dgtl n9 1",
       "solve_class: digital node name not found\n   in set_sgtl statement.\n"
       "   Check this string: n9\n" +
           tail},
      // set_dgtl values are plain integers: a global integer name is refused.
      {"set_dgtl n1 gi",
       "check integer string: <gi>\n  (brackets are not part of the string)\n  Halting...\n"},
  };
  for (const halt_case& c : cases) {
    // gi is defined in every case, so the last one fails because a name is given at all, not
    // because the name is unknown.
    set_env t(c.line + "\n", "ginteger gi=1\n");
    fatal_result r = run_fatal([&] { t.read(); });
    EXPECT_EQ(r.exit_status, 1) << c.line;
    EXPECT_EQ(r.output, c.output) << c.line;
  }
}

// A global can be set only if it does not depend on others, and b follows from a. The 1 in the
// message is b's index counted from 0.
TEST(SetStatements, GlobalDefinedByExpressionCannotBeSet) {
  set_env t("set_parm b_of_glbl 3\n", "greal a=1\ngreal b=$((a)*(2))\n");
  fatal_result r = run_fatal([&] { t.read(); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "greal parm no. 1 is not independent!\n  message from the calling routine:\n"
            "  solve_class: trying to set a global parameter\n   which depends on others?\n"
            "  Halting...\n");
}

// A set real must reach the instance row, its packed copy and the mapped basic instances, and
// derived values must follow. With r = 2k and c = 1e-6, tau becomes 2000 x 1e-6 = 2e-3.
TEST(SetParm, WritesRowPackedCopyAndBasicInstances) {
  set_env t("set_parm r_of_r1 2k k_of_r2 9\n");
  t.read();
  solve_circuit c = t.circuit();
  t.s().set_parm(c, t.e.flags.get());
  const records& rec = *t.rec;
  EXPECT_EQ(rec.eelu.rprm[0][0], 2000.0);
  EXPECT_EQ(rec.eelu.rprm1d[0], 2000.0);
  EXPECT_EQ(rec.ebau.rprm[0][0], 2000.0);
  EXPECT_EQ(rec.ebau.rprm1d[0], 2000.0);
  EXPECT_EQ(rec.ebau.rprm[1][0], 1000.0);  // r2 untouched
  // tau = r c follows in the instance, its packed copy and its basic instance.
  EXPECT_DOUBLE_EQ(rec.eelu.rprm[0][2], 2e-3);
  EXPECT_DOUBLE_EQ(rec.eelu.rprm1d[2], 2e-3);
  EXPECT_DOUBLE_EQ(rec.ebeu.rprm[0][1], 2e-3);
  EXPECT_DOUBLE_EQ(rec.ebeu.rprm1d[1], 2e-3);
  // An integer alone marks nothing and derives nothing.
  EXPECT_EQ(rec.eelu.iprm[1][0], 9);
  EXPECT_EQ(rec.ebeu.iprm1d[1], 9);
  // All three entries start at -1. set_parm leaves 1 for the instance with a changed real and 0
  // for the others, r2 included although its integer changed.
  EXPECT_EQ(rec.eelu.flag_rprm_changed, (std::vector<int>{1, 0, 0}));
  EXPECT_DOUBLE_EQ(rec.eelu.rprm[1][2], 1e-3);
}

TEST(SetParm, GlobalReachesItsUsesAndItsDependants) {
  // g feeds c of r1 and of r2 and the first real of x1; h = 3 g feeds gain of a1.
  set_env t("set_parm g_of_glbl 2\n", "greal g=1\ngreal h=$((g)*(3))\n");
  t.read();
  gprm_class& g = *t.e.gprm;
  // The lists filled here tell set_parm where each global is used, so they must be complete before
  // it runs. 4 is the total number of uses, three of g and one of h.
  g.allocate_1(4);
  g.n_rprm_use = {3, 1, 0};
  // Each offset is the sum of the counts before it, so g owns entries 0 to 2 and h owns entry 3.
  g.pntr_rprm_use = {0, 3, 4};
  // This list and the two below are read together by entry: entry 1 is electrical, instance 1,
  // real 1, which is c of r2.
  g.rprm_use_type = {IGL_RPARME, IGL_RPARME, IGL_RPARMX, IGL_RPARMG};
  g.rprm_use_inst = {0, 1, 0, 0};
  g.rprm_use_prm = {1, 1, 0, 0};
  solve_circuit c = t.circuit();
  t.s().set_parm(c, t.e.flags.get());
  const records& rec = *t.rec;
  EXPECT_EQ(rec.eelu.rprm[0][1], 2.0);
  EXPECT_EQ(rec.eelu.rprm[1][1], 2.0);
  EXPECT_EQ(rec.ebeu.rprm[1][0], 2.0);
  EXPECT_DOUBLE_EQ(rec.ebeu.rprm[1][1], 2000.0);  // tau of r2 derived again
  EXPECT_EQ(rec.xelu.rprm[0][0], 2.0);
  EXPECT_EQ(rec.xbeu.rprm1d[0], 2.0);
  // h must be worked out again from the new g, 3 x 2 = 6, before it is passed on to gain.
  EXPECT_EQ(rec.gelu.rprm[0][0], 6.0);
  EXPECT_EQ(rec.gbeu.rprm[0][0], 6.0);
}

TEST(SetParm, SectionWithoutSetStatementsChangesNothing) {
  set_env t("");
  t.read();
  solve_circuit c = t.circuit();
  const std::vector<std::vector<double>> before = t.rec->eelu.rprm;
  t.s().set_parm(c, t.e.flags.get());
  EXPECT_EQ(t.rec->eelu.rprm, before);
  // No value changes, but the call still resets the flags from -1 to 0.
  EXPECT_EQ(t.rec->eelu.flag_rprm_changed, (std::vector<int>{0, 0, 0}));
}

TEST(SetStartupAndGuesses, ReachTheMappedBasicSlots) {
  set_env t(
      "set_stparm v0_of_r2 1.5 s_e_of_a1 3 v0_of_r2 2.5\n"
      "set_igparm i0_of_r1 0.1 y0e_of_x1 0.7\n"
      "set_dstparm s0_of_d1 0\nset_digparm g0_of_d2 0\nset_dgtl n1 0\n");
  t.read();
  solve_circuit c = t.circuit();
  solve_class& s = t.s();
  s.set_sv(c, t.e.cf.get());
  s.set_dsv(c);
  s.set_ig(c, t.e.cf.get());
  s.set_dig(c, t.e.cf.get());
  const records& rec = *t.rec;
  EXPECT_EQ(rec.eelu.sv[1][0], 2.5);  // the later entry wins
  EXPECT_EQ(rec.ebeu.sv1d[1], 2.5);
  EXPECT_EQ(rec.gbeu.sv[0][0], 3.0);
  EXPECT_EQ(rec.ebeu.ig[0][0], 0.1);
  EXPECT_EQ(rec.xbeu.ig[0][0], 0.5);  // x guesses wait for set_ig_x
  s.set_ig_x(c);
  EXPECT_EQ(rec.xbeu.ig1d[0], 0.7);
  EXPECT_EQ(rec.dbeu.sv[0][0], 0);
  // d1 has no initial value, so its packed row is empty and d2's value sits at 0.
  EXPECT_EQ(rec.dbeu.ig1d[0], 0);
  set_dgtl(&s, &t.rec->cct, &t.rec->dbeu);
  EXPECT_EQ(rec.cct.dct_val_nd[0], 0);
  EXPECT_EQ(rec.cct.delu_val_nd[0], 0);
  // dct_to_dbeu sends n1 to 1 and n2 to 0, the reverse of dct_to_delu, so using the wrong map
  // would change val_nd[0] instead.
  EXPECT_EQ(rec.dbeu.val_nd[1], 0);
  EXPECT_EQ(rec.dbeu.val_nd[0], 2);
}

TEST(SetStartupAndGuesses, DebugTraces) {
  set_env t("set_stparm v0_of_r2 1.5\nset_igparm i0_of_r1 0.25\nset_digparm g0_of_d2 1\n");
  t.read();
  t.e.cf->flag_debug = 1;
  solve_circuit c = t.circuit();
  testing::internal::CaptureStdout();
  t.s().set_sv(c, t.e.cf.get());
  t.s().set_ig(c, t.e.cf.get());
  t.s().set_dig(c, t.e.cf.get());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "set_sv: i_eluflag = 1\nset_sv: i_elu = 1\nset_sv: i_sv = 0\n"
            "set_ig: i_eluflag = 1\nset_ig: i_elu = 0\nset_ig: i_ig = 0\nset_ig: ig_value = 0.25\n"
            "set_dig: i_elu = 1\nset_dig: i_ig = 0\nset_dig: ig_value = 1\n");
}

}  // namespace

namespace {

// A mixed instance m1 (gme entry cell: integer gi, real gr) whose values feed
// integer 0 and real 0 of electrical part 0.
struct mixed_env {
  section_env e;
  constants_class constants;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<ebac_class> ebac;
  std::unique_ptr<gbes_class> gbes;
  std::unique_ptr<gbac_class> gbac;
  std::unique_ptr<dbes_class> dbes;
  std::unique_ptr<eels_class> eels;
  std::unique_ptr<gels_class> gels;
  std::unique_ptr<dels_class> dels;
  std::unique_ptr<gmes_class> gmes;
  eelu_class eelu;
  gmeu_class gmeu;

  explicit mixed_env(const std::string& body) : e({"solve_type dc\n" + body}, "greal g=2\n") {
    using stmt_test::source_file;
    const std::string c = "tests/celib/fixtures/";
    e.rf.write(".tvlaux/ebes.aux", source_file("tests/templates/fixtures/ebes_basic.aux"));
    e.rf.write(".tvlaux/ebac.aux", source_file("tests/templates/fixtures/ebac_basic.aux"));
    e.rf.write(".tvlaux/gbes.aux", source_file(c + "gels_gbes.aux"));
    e.rf.write(".tvlaux/gbac.aux", source_file(c + "gels_gbac.aux"));
    e.rf.write(".tvlaux/dbes.aux", source_file(c + "dels_dbes.aux"));
    e.rf.write(".tvlaux/eels.aux", source_file(c + "gmes_eels.aux"));
    e.rf.write(".tvlaux/gels.aux", source_file(c + "gmes_gels.aux"));
    e.rf.write(".tvlaux/dels.aux", source_file(c + "gmes_dels.aux"));
    e.rf.write(".tvlaux/gmes.aux", source_file(c + "gmes_basic.aux"));
    constants.program_mode = 3;
    // cout writes to a local stream while the libraries are built. It must get its old buffer back
    // before the constructor returns, because sink is destroyed then.
    std::streambuf* old = std::cout.rdbuf();
    std::ostringstream sink;
    std::cout.rdbuf(sink.rdbuf());
    ebes.reset(new ebes_class(F, &constants));
    ebac.reset(new ebac_class(F, &constants));
    gbes.reset(new gbes_class(F, &constants));
    gbac.reset(new gbac_class(F, &constants));
    dbes.reset(new dbes_class(F, &constants));
    // Each of these takes raw pointers to libraries built above it, so the order is fixed.
    eels.reset(new eels_class(ebes.get(), ebac.get()));
    gels.reset(new gels_class(gbes.get(), gbac.get()));
    dels.reset(new dels_class(dbes.get()));
    gmes.reset(new gmes_class(dels.get(), eels.get(), gels.get()));
    std::cout.rdbuf(old);
    gmeu.n = 1;
    gmeu.name = {"m1"};
    gmeu.i_gmes = {0};
    eelu.n = 1;
    eelu.name = {""};
    eelu.i_eels = {0};
    eelu.iprm = {{5}};
    eelu.rprm = {{3.5}};
    // The 0 ties this part's integer to value 0 of mixed instance 0. The records in records_util.h
    // hold -1 here, as no mixed instance feeds them.
    eelu.i_gmeu_iprm = eelu.j_gmeu_iprm = {{0}};
    eelu.i_gmeu_rprm = eelu.j_gmeu_rprm = {{0}};
    eelu.flag_rprm_changed = {-1};
  }
  solve_circuit circuit() {
    solve_circuit c;
    c.eels = eels.get();
    c.gmes = gmes.get();
    c.eelu = &eelu;
    c.gmeu = &gmeu;
    c.gprm = e.gprm.get();
    return c;
  }
  void read() {
    e.flags->init_flags();
    e.s->method_default_1(0, 0);
    e.s->set_values_1(0, e.gprm.get(), e.flags.get(), e.facts, e.ov.get(), e.cf.get(), circuit());
  }
};

TEST(SetParm, MixedInstanceFeedsItsParts) {
  mixed_env t("set_parm gr_of_m1 7 gi_of_m1 9\n");
  t.read();
  const solve_class& s = *t.e.s;
  EXPECT_EQ(s.prm_kind, (std::vector<int>{IGL_RPARMGME, IGL_IPARMGME}));
  t.e.s->set_parm(t.circuit(), t.e.flags.get());
  EXPECT_EQ(t.eelu.rprm[0][0], 7.0);
  EXPECT_EQ(t.eelu.iprm[0][0], 9);
  EXPECT_EQ(t.eelu.flag_rprm_changed[0], 1);
}

// g is a defined global, and c_of_r2 accepts such a name as its value in the test above, but a
// value for a mixed instance must be written as a number.
TEST(SetParm, MixedValuesArePlainNumbers) {
  mixed_env t("set_parm gr_of_m1 g\n");
  fatal_result r = run_fatal([&] { t.read(); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "check double string: <g>\n  (brackets are not part of the string)\n  Halting...\n");
}

}  // namespace

}  // namespace set_statements_test_file
