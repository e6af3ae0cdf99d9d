// The circuit-file and template-library dumps: whole files of the fixture
// libraries against their expected text (checked line by line against the
// dump formats), empty libraries, the number and name forms, and the
// shipped libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "circuit_file.h"
#include "dbes_class.h"
#include "dumps.h"
#include "dumps_test_util.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "element_library_reader.h"
#include "fatal.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "xbac_class.h"
#include "xbes_class.h"

namespace template_dumps_test_file {

namespace {

using namespace dumps_test;

const char* const kKinds[] = {"ebes", "gbes", "ebac", "gbac", "xbac", "dbes", "xbes"};

// The seven template libraries of the run folder, each dumped to <kind>.dat.
void dump_template_libraries() {
  constants_class c;
  quiet* q = new quiet;
  std::unique_ptr<ebes_class> e(new ebes_class(F, &c));
  std::unique_ptr<gbes_class> g(new gbes_class(F, &c));
  std::unique_ptr<ebac_class> ea(new ebac_class(F, &c));
  std::unique_ptr<gbac_class> ga(new gbac_class(F, &c));
  std::unique_ptr<xbac_class> xa(new xbac_class(F, &c));
  std::unique_ptr<dbes_class> d(new dbes_class(F, &c));
  std::unique_ptr<xbes_class> x(new xbes_class(F, &c));
  delete q;
  write_ebes(e.get(), "ebes.dat");
  write_gbes(g.get(), "gbes.dat");
  write_ebac(ea.get(), "ebac.dat");
  write_gbac(ga.get(), "gbac.dat");
  write_xbac(xa.get(), "xbac.dat");
  write_dbes(d.get(), "dbes.dat");
  write_xbes(x.get(), "xbes.dat");
}

TEST(TemplateDumps, FixtureLibrariesGiveTheirExpectedText) {
  run_folder rf;
  for (const char* k : kKinds)
    rf.write(std::string(".tvlaux/") + k + ".aux",
             source_file(std::string("tests/templates/fixtures/") + k + "_basic.aux"));
  dump_template_libraries();
  for (const char* k : kKinds) {
    SCOPED_TRACE(k);
    EXPECT_EQ(file_text(std::string(k) + ".dat"),
              source_file(std::string("tests/dumps/fixtures/expected_") + k + ".dat"));
  }
}

TEST(TemplateDumps, EmptyLibrariesGiveTheirTotalsOnly) {
  run_folder rf;
  for (const char* k : kKinds) rf.write(std::string(".tvlaux/") + k + ".aux", "");
  dump_template_libraries();
  EXPECT_EQ(file_text("ebes.dat"),
            "ebes->n = 0\nebes->n_ttliprm = 0\nebes->n_ttlsprm = 0\nebes->n_ttlrprm = 0\n"
            "ebes->n_ttlnd = 0\nebes->n_ttlvr = 0\nebes->n_ttlxvr = 0\nebes->n_ttlin = 0\n"
            "ebes->n_ttlib = 0\nebes->n_ttlaux = 0\nebes->n_ttlsv = 0\nebes->n_ttlf = 0\n"
            "ebes->n_ttlfvar = 0\n\nfunc_startup:\n");
  EXPECT_EQ(file_text("dbes.dat"),
            "dbes->n = 0\ndbes->n_ttliprm = 0\ndbes->n_ttlsprm = 0\ndbes->n_ttlrprm = 0\n"
            "dbes->n_ttlnd = 0\ndbes->n_ttlanlg = 0\n");
  EXPECT_EQ(file_text("gbac.dat"),
            "gbac->n = 0\ngbac->n_ttliprm = 0\ngbac->n_ttlsprm = 0\ngbac->n_ttlrprm = 0\n"
            "gbac->n_ttlvr = 0\ngbac->n_ttlaux = 0\ngbac->n_ttlf = 0\ngbac->n_ttlfvar = 0\n");
}

// The shipped electrical library with a few values changed to show the
// number and name forms.
TEST(TemplateDumps, NumberAndNameForms) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", source_file("library/ebes.aux"));
  constants_class c;
  quiet* q = new quiet;
  std::unique_ptr<ebes_class> e(new ebes_class(F, &c));
  delete q;
  // A template with eleven functions, the fourth dependency of the last
  // one a derivative of local variable 0; another dependency with a
  // three-digit number.
  int t = 0;
  while (t < e->n && !(e->n_func[t] >= 11 && e->n_fvar[e->func_base[t] + 10] >= 4)) ++t;
  ASSERT_LT(t, e->n);
  const int v = e->fvar_base[t] + e->fvar_offs[t][10] + 3;
  e->var_flag[v] = 16;
  e->var_number[v] = 0;
  e->l_ddt[v] = 1;
  e->var_number[v - 1] = 123;
  // Template 1 (r): two real defaults; template 0 loses its nodes.
  const std::string name1 = words_list_word(e->ebe_names, e->ebe_names_offs, 1);
  e->rprm_val[e->rprm_val_start[1]] = 0.000001;
  e->rprm_val[e->rprm_val_start[1] + 1] = 1000000;
  e->n_nd[0] = 0;
  write_ebes(e.get(), "ebes.dat");
  const std::string d = file_text("ebes.dat");

  EXPECT_NE(d.find("\nj = 10, k =  3, var_flag = 16, var_number =  0, l_ddt = 1\n"),
            std::string::npos);
  EXPECT_NE(d.find("\nj = 10, k =  2, var_flag = "), std::string::npos);
  EXPECT_NE(d.find(", var_number = 123, l_ddt = "), std::string::npos);
  EXPECT_NE(d.find("name = " + name1 +
                   "\nrparms:\n j = 0, name = r,  value = 1e-06\n"
                   " j = 1, name = v_out,  value = 1e+06\n"),
            std::string::npos);
  EXPECT_NE(d.find("ebes index = 0 name = ground_dummy_1\nnodes:\nn_func = 0\n"),
            std::string::npos);
  // One record per template.
  int records = 0;
  for (size_t p = d.find("ebes index = "); p != std::string::npos;
       p = d.find("ebes index = ", p + 1))
    ++records;
  EXPECT_EQ(records, e->n);
}

TEST(TemplateDumps, EmptyStringDefaultPrintsNothingAfterItsLabel) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", source_file("tests/templates/fixtures/ebes_basic.aux"));
  constants_class c;
  quiet* q = new quiet;
  std::unique_ptr<ebes_class> e(new ebes_class(F, &c));
  delete q;
  e->sprm_val[e->sprm_val_start[1]][0] = '\0';  // vsrc_test's file
  write_ebes(e.get(), "ebes.dat");
  EXPECT_NE(file_text("ebes.dat").find("sparms:\n j = 0, name = file,  value = \nrparms:\n"),
            std::string::npos);
}

TEST(TemplateDumps, InputListsTheSectionsOfTheCircuitFile) {
  run_folder rf;
  rf.write(".tvlaux/cct.in",
           "title: dumps\nbegin_circuit\nend_circuit\nbegin_solve\n   solve_type=dc\n"
           "end_solve\nend_cf\n");
  circuit_file cf(".tvlaux/cct.in");
  write_input(&cf, "input.dat");
  EXPECT_EQ(file_text("input.dat"),
            "n_end_cf = " + std::to_string(cf.n_end_cf) + "\nn_begin_cct = " +
                std::to_string(cf.n_begin_cct) + "\nn_end_cct = " + std::to_string(cf.n_end_cct) +
                "\nn_solve = 1\ni = 0  n_begin_solve=" + std::to_string(cf.n_begin_solve[0]) +
                "\ni = 0  n_end_solve=" + std::to_string(cf.n_end_solve[0]) + "\n");
  EXPECT_EQ(cf.n_end_solve[0], cf.n_begin_solve[0] + 2);
}

// A dump the circuit asked for is not lost without a word: a file that
// cannot be created halts naming it and the system's reason, and what is
// in its place stays.
TEST(TemplateDumps, FileThatCannotBeCreatedHaltsNamingIt) {
  run_folder rf;
  rf.write("input.dat/keep", "");  // a folder of the dump's name
  rf.write(".tvlaux/cct.in", "title: dumps\nbegin_circuit\nend_circuit\nend_cf\n");
  const fatal_result r = run_fatal([] {
    circuit_file cf(".tvlaux/cct.in");
    write_input(&cf, "input.dat");
  });
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_EQ(r.output,
            "main: cannot write dump file input.dat.\n  Halting...\n"
            "  the system's reason: Is a directory\n");
  EXPECT_TRUE(rf.exists("input.dat/keep"));
}

}  // namespace

}  // namespace template_dumps_test_file
