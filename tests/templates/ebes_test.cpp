// The electrical template library: a hand-written three-template fixture
// (capacitor-like with a local variable, voltage-source-like with an
// auxiliary variable and a start-up group, the ground dummy) read whole, the
// Jacobian map and derivative records built from it, the generator-mode
// source copy, and the library's failure reports.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ebes1_class.h"
#include "template_words.h"
#include "template_test_util.h"

namespace ebes_test_file {

namespace {

// (var_flag, var_number, l_ddt) of every record of function k of template t.
recs ddt_records(const ebes_class& e, int t, int k) {
  return records_of(e, t, k, [&e](int i) {
    return std::vector<int>{e.var_flag[i], e.var_number[i], e.l_ddt[i]};
  });
}

class EbesFixture : public library_test<ebes_class> {};

TEST_F(EbesFixture, CountsNamesFlagsAndDefaults) {
  auto e = load<ebes_class>();
  ASSERT_EQ(e->n, 3);
  EXPECT_EQ(std::string(e->ebe_names, e->n_ebe_names_chr), "c_testvsrc_testground_dummy_1");
  EXPECT_EQ(e->ebe_names_offs[1], 6);
  EXPECT_EQ(e->ebe_names_offs[3], e->n_ebe_names_chr);

  // Header options: absent gives 0 (allow_ssw 1), "yes" sets, any other word clears.
  EXPECT_EQ(e->save_history[0], 1);
  EXPECT_EQ(e->allow_ssw[0], 1);
  EXPECT_EQ(e->jac_constant[0], 1);
  EXPECT_EQ(e->startup_sprt[1], 1);
  EXPECT_EQ(e->allow_ssw[1], 0);
  EXPECT_EQ(e->gmin_step[1], 0);
  EXPECT_EQ(e->limit_newton[1], 1);
  EXPECT_EQ(e->limit_tstep[1], 0);
  EXPECT_EQ(e->jac_constant[1], 0);
  EXPECT_EQ(e->ground_dummy[2], 1);
  EXPECT_EQ(e->ground_dummy[0], 0);

  const int nd[] = {2, 2, 1}, func[] = {4, 6, 0}, locv[] = {1, 0, 0}, aux[] = {0, 1, 0};
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(e->n_nd[t], nd[t]) << t;
    EXPECT_EQ(e->n_func[t], func[t]) << t;
    EXPECT_EQ(e->n_locv[t], locv[t]) << t;
    EXPECT_EQ(e->n_aux[t], aux[t]) << t;
  }
  EXPECT_EQ(e->n_in[1], 1);
  EXPECT_EQ(e->n_ib[1], 1);
  EXPECT_EQ(e->n_auxs[1], 1);
  EXPECT_EQ(e->n_dgtl[1], 1);
  EXPECT_EQ(e->n_vr[1], 1);
  EXPECT_EQ(e->n_xvr[1], 1);
  EXPECT_EQ(e->n_ttlnd, 5);
  EXPECT_EQ(e->n_ttlf, 10);
  EXPECT_EQ(e->n_ttlfvar, 19);
  EXPECT_EQ(e->widest_count, 6);  // template 1's functions

  // Word tables.
  EXPECT_EQ(word(e->nd_names, e->nd_names_start, e->nd_names_offs, 1, 1), "n");
  EXPECT_EQ(word(e->nd_names, e->nd_names_start, e->nd_names_offs, 2, 0), "g");
  EXPECT_EQ(e->nd_names_start[2], 4);
  EXPECT_EQ(word(e->locv_names, e->locv_names_start, e->locv_names_offs, 0, 0), "q");
  EXPECT_EQ(word(e->rprm_names, e->rprm_names_start, e->rprm_names_offs, 1, 1), "r");
  EXPECT_EQ(word(e->auxs_names, e->auxs_names_start, e->auxs_names_offs, 1, 0), "is");
  EXPECT_EQ(word(e->xvr_names, e->xvr_names_start, e->xvr_names_offs, 1, 0), "x1");

  // Defaults with their starts (n + 1 valid start entries).
  EXPECT_EQ(e->n_iprm[1], 2);
  EXPECT_EQ(e->iprm_val[e->iprm_val_start[1] + 1], -3);
  EXPECT_STREQ(e->sprm_val[e->sprm_val_start[1]], "data.txt");
  EXPECT_DOUBLE_EQ(e->rprm_val[0], 1e-6);
  EXPECT_EQ(e->rprm_val_start[1], 1);
  EXPECT_DOUBLE_EQ(e->rprm_val[e->rprm_val_start[1] + 1], 1000.0);
  EXPECT_EQ(e->rprm_val_start[3], 3);
  EXPECT_DOUBLE_EQ(e->sv_val[e->sv_val_start[1]], 1e-3);
  EXPECT_DOUBLE_EQ(e->ig_val[e->ig_val_start[1]], 2.0);
  EXPECT_EQ(e->func_base[1], 4);
  EXPECT_EQ(e->func_base[3], 10);
  EXPECT_EQ(e->fvar_base[1], 5);
  EXPECT_STREQ(e->func_name[1][2], "v");
  EXPECT_STREQ(e->func_name[1][3], "s0");
}

TEST_F(EbesFixture, FunctionRecordsAndRoles) {
  auto e = load<ebes_class>();
  // Capacitor-like: node equations carry d_dt of the local variable q and
  // reach its defining equation (function 2); the general line is a start-up
  // equation too since the template has no start-up group of its own.
  EXPECT_EQ(ddt_records(*e, 0, 0), (recs{{IGL_LOCV, 0, 1}}));
  EXPECT_EQ(ddt_records(*e, 0, 2), (recs{{IGL_NV, 0, 0}, {IGL_NV, 1, 0}}));
  for (int k = 0; k < 2; k++) {
    EXPECT_EQ(e->is_kcl[k], 1);
    EXPECT_EQ(e->has_ddt[k], 1);
    EXPECT_EQ(e->ddt_varflag[k], IGL_LOCV);
    EXPECT_EQ(e->kcl_locv_func[k], 2);
    EXPECT_EQ(e->func_startup[k], 1);
    EXPECT_EQ(e->startup_kcl[k], 1);
    EXPECT_EQ(e->startup_index[k], k);
  }
  EXPECT_EQ(e->is_locv_eq[2], 1);
  EXPECT_EQ(e->locv_index[2], 0);
  EXPECT_EQ(e->func_startup[2], 0);
  EXPECT_EQ(e->is_gnrl[3], 1);
  EXPECT_EQ(e->func_startup[3], 1);
  EXPECT_EQ(e->startup_extra[3], 1);
  EXPECT_EQ(e->fvar_offs[0][4], 5);

  // Voltage-source-like: plain names are main variables first, then
  // auxiliary; d_dt around any kind in a general equation (the last d_dt
  // word sets the function's d_dt variable); start-up lines stand in for the
  // node equations in order, the third is an extra start-up equation.
  const int b = e->func_base[1];
  EXPECT_EQ(ddt_records(*e, 1, 0), (recs{{IGL_EAUX, 0, 0}}));
  EXPECT_EQ(ddt_records(*e, 1, 1), (recs{{IGL_EAUX, 0, 0}, {IGL_VR, 0, 0}}));
  EXPECT_EQ(ddt_records(*e, 1, 2), (recs{{IGL_NV, 0, 1},
                                         {IGL_NV, 0, 0},
                                         {IGL_NV, 1, 0},
                                         {IGL_INDND, 0, 0},
                                         {IGL_INDBR, 0, 0},
                                         {IGL_EAUX, 0, 1}}));
  EXPECT_EQ(ddt_records(*e, 1, 3), (recs{{IGL_EAUXS, 0, 0}, {IGL_NV, 0, 0}}));
  EXPECT_EQ(ddt_records(*e, 1, 5), (recs{{IGL_VR, 0, 0}}));
  EXPECT_EQ(e->is_kcl[b], 1);
  EXPECT_EQ(e->func_startup[b], 0);
  EXPECT_EQ(e->is_gnrl[b + 2], 1);
  EXPECT_EQ(e->func_startup[b + 2], 0);
  EXPECT_EQ(e->ddt_varflag[b + 2], IGL_EAUX);
  EXPECT_EQ(e->ddt_varnumber[b + 2], 0);
  const int startup_kcl[] = {1, 1, 0}, startup_extra[] = {0, 0, 1}, index[] = {0, 1, 0};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(e->func_startup[b + 3 + i], 1) << i;
    EXPECT_EQ(e->startup_kcl[b + 3 + i], startup_kcl[i]) << i;
    EXPECT_EQ(e->startup_extra[b + 3 + i], startup_extra[i]) << i;
    EXPECT_EQ(e->startup_index[b + 3 + i], index[i]) << i;
  }
  EXPECT_EQ(e->fvar_start[1][0], 5);
  EXPECT_EQ(e->fvar_start[1][3], 14);
}

TEST_F(EbesFixture, JacobianMap) {
  auto e = load<ebes_class>();
  // Capacitor-like: v entries come from functions 2 (p, n) and 3 (p).
  EXPECT_EQ(e->n_ttlmap_dfdv[0], 3);
  EXPECT_EQ(e->map_dfdv[0][0][0], -1);
  EXPECT_EQ(e->map_dfdv[0][2][0], 0);
  EXPECT_EQ(e->map_dfdv[0][2][1], 1);
  EXPECT_EQ(e->map_dfdv[0][3][0], 2);
  EXPECT_EQ(e->map_dfdv[0][3][1], -1);
  EXPECT_EQ(e->n_ttlmap_dfdlocv[0], 2);
  EXPECT_EQ(e->map_dfdlocv[0][1][0], 1);
  EXPECT_EQ(e->map_dfdlocv_eq[0][1], 1);
  EXPECT_EQ(e->map_dfdlocv_var[0][1], 0);

  // Voltage-source-like: d_dt(v(p)) and v(p) in one function both get
  // entries; the function's map keeps the later one.
  EXPECT_EQ(e->n_ttlmap_dfdv[1], 5);
  EXPECT_EQ(e->map_dfdv[1][2][0], 1);
  EXPECT_EQ(e->map_dfdv[1][2][1], 2);
  EXPECT_EQ(std::vector<int>(e->map_dfdv_eq[1], e->map_dfdv_eq[1] + 5),
            (std::vector<int>{2, 2, 2, 3, 4}));
  EXPECT_EQ(std::vector<int>(e->map_dfdv_var[1], e->map_dfdv_var[1] + 5),
            (std::vector<int>{0, 0, 1, 0, 1}));
  EXPECT_EQ(e->n_ttlmap_dfdaux[1], 3);
  EXPECT_EQ(e->n_ttlmap_dfdvr[1], 2);
  EXPECT_EQ(e->map_dfdvr[1][5][0], 1);
  EXPECT_EQ(e->n_ttlmap_dfdvind[1], 1);
  EXPECT_EQ(e->n_ttlmap_dfdcurind[1], 1);
  EXPECT_EQ(e->n_ttlmap_dfdauxs[1], 2);
  EXPECT_EQ(e->map_dfdauxs_eq[1][1], 4);
  EXPECT_EQ(e->n_ttlmap_dfdlocv[1], 0);

  // The ground dummy has no functions: no entries, one-entry lists.
  EXPECT_EQ(e->n_ttlmap_dfdv[2], 0);
  EXPECT_NE(e->map_dfdv_eq[2], nullptr);
}

TEST_F(EbesFixture, DerivativeRecordsAndParameterRecords) {
  auto e = load<ebes_class>();
  std::vector<ebes1_class> jac = derivative_records<ebes1_class>(e.get());
  EXPECT_EQ(jac[1].n_func, 6);
  EXPECT_EQ(jac[1].n_nd, 2);
  EXPECT_EQ(jac[1].n_aux, 1);
  for (int k = 0; k < 6; k++) {
    EXPECT_EQ(jac[1].dfdv[k][1], 0.0);
    EXPECT_EQ(jac[1].dfdauxs[k][0], 0.0);
  }
  EXPECT_EQ(jac[1].f_pert[5], 0.0);
  EXPECT_EQ(jac[0].dfdlocv[3][0], 0.0);
  // No functions: no rows, but full-size work vectors.
  EXPECT_EQ(jac[2].n_func, 0);
  EXPECT_EQ(jac[2].n_nd, 1);
  EXPECT_EQ(jac[2].v_pert[0], 0.0);

  int index = -1;
  e->find_hebes("vsrc_test", index);
  EXPECT_EQ(index, 1);
  std::ostringstream os;
  e->hebes[1].print_hebes(os);
  EXPECT_EQ(os.str(),
            "hebes: name=<vsrc_test>\n  index_root_heels=-1\n  nrprm=2\n  rprm, map_rprm:\n"
            "  0  v  5  -1\n  1  r  1000  -1\n");
  EXPECT_EQ(e->hebes[2].nrprm, 0);

  EXPECT_TRUE(halts_with(run_fatal([&] { e->find_hebes("vsrc", index); }),
                         "find_hebes: name of hebes not found. Name is <vsrc>\n"));
}

TEST_F(EbesFixture, GeneratorModeCopiesTheTemplateSource) {
  auto e = load<ebes_class>(T, 1);
  EXPECT_EQ(e->n_source, 1);
  // The template's own lines stand in order between the generated head and
  // closing lines.
  const std::string src = rf.read(".tvlaux/subebe.cpp");
  ASSERT_TRUE(in_order(src,
                       {"#include <cmath>\n", "void e_vsrc_test(\n", "   double x;\n",
                        "   x = 1;\n", "   return;\n}\n"},
                       overlap::apart));
  EXPECT_TRUE(rf.exists(".tvlaux/getebe.cpp"));
}

TEST_F(EbesFixture, SimulatorModeWritesNothing) {
  auto e = load<ebes_class>(T, 3);
  EXPECT_EQ(e->n_source, 1);  // the source was read and discarded
  EXPECT_FALSE(rf.exists(".tvlaux/subebe.cpp"));
  EXPECT_FALSE(rf.exists(".tvlaux/getebe.cpp"));
}

TEST(Ebes, EmptyLibraryInGeneratorModeWritesThePlaceholder) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", "# no templates\n\n");
  auto e = load<ebes_class>(T, 2);
  EXPECT_EQ(e->n, 0);
  EXPECT_EQ(rf.read(".tvlaux/subebe.cpp"), "void dummy_subebe(){return;}\n");
  EXPECT_TRUE(rf.exists(".tvlaux/getebe.cpp"));
  fatal_result r = run_fatal([&] {
    int i;
    e->find_hebes("c_test", i);
  });
  EXPECT_EQ(r.exit_status, 1);
}

// The start-up counterpart of an auxiliary x is the start-up auxiliary
// named "s" + x or x + "s", the first in list order; none otherwise.
TEST(Ebes, StartupCounterpartOfEachAuxiliary) {
  run_folder rf;
  std::string lib = fixture("ebes_basic.aux");
  const auto swap = [&lib](const std::string& from, const std::string& to) {
    const size_t at = lib.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    lib.replace(at, from.size(), to);
  };
  swap("aux_var: i\n", "aux_var: i vd q s\n");
  swap("aux_var_startup: is\n", "aux_var_startup: svd qq is ss\n");
  rf.write(".tvlaux/ebes.aux", lib);
  auto e = load<ebes_class>();
  EXPECT_EQ(template_word(e->aux_names, e->aux_names_start, e->aux_names_offs, 1, 1), "vd");
  const int expected[] = {2, 0, -1, 3};  // i: is, vd: svd, q: none, s: ss
  for (int k = 0; k < 4; k++) EXPECT_EQ(startup_aux_of(*e, 1, k), expected[k]) << k;
}

TEST(Ebes, MissingLibraryHaltsNamingTheFile) {
  run_folder rf;
  EXPECT_TRUE(halts_with(run_fatal([] { load<ebes_class>(); }),
                         "ebes_class: \nfile .tvlaux/ebes.aux does not exist. Halting...\n"));
}

}  // namespace

}  // namespace ebes_test_file
