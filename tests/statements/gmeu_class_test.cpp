// Gme instances and mixed named models: the parts a gmelement statement
// creates in the electrical, digital and control records, with their
// terminals, parameter bindings to the gme's own parameters, gme links,
// output-variable bindings, the trace lines, and the reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cem_classes.h"
#include "delu_class.h"
#include "eelu_class.h"
#include "element_statement.h"
#include "fatal.h"
#include "gelu_class.h"
#include "gmem_class.h"
#include "gmeu_class.h"
#include "stmt_test_util.h"

namespace gmeu_class_test_file {

namespace {

using namespace stmt_test;

// Positions of the entries in their library files, counted from 0. Reordering a fixture shifts
// them, and every expectation written with these names then checks the wrong type.
const int CELL = 0, TOP = 1;            // gmes_basic.aux
const int RES2 = 0, SRC3 = 1;           // gmes_eels.aux
const int INV = 0, ADC = 1, AMP_G = 0;  // gmes_dels.aux, gmes_gels.aux

// Fills the run folder with the libraries. Call it before a gme_run is made, because the
// constructor of gme_run builds the library objects straight away.
void write_gme_libraries(const run_folder& rf) {
  const std::string t = "tests/templates/fixtures/", c = "tests/celib/fixtures/";
  rf.write(".tvlaux/ebes.aux", source_file(t + "ebes_basic.aux"));
  rf.write(".tvlaux/ebac.aux", source_file(t + "ebac_basic.aux"));
  rf.write(".tvlaux/gbes.aux", source_file(c + "gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", source_file(c + "gels_gbac.aux"));
  rf.write(".tvlaux/dbes.aux", source_file(c + "dels_dbes.aux"));
  rf.write(".tvlaux/eels.aux", source_file(c + "gmes_eels.aux"));
  rf.write(".tvlaux/gels.aux", source_file(c + "gmes_gels.aux"));
  rf.write(".tvlaux/dels.aux", source_file(c + "gmes_dels.aux"));
  // The extra entries are appended after the basic ones, so CELL and TOP keep the indices 0 and 1.
  // Put in front, they would shift both.
  rf.write(".tvlaux/gmes.aux", source_file(c + "gmes_basic.aux") +
                                   source_file("tests/statements/fixtures/stmts_gmes_extra.aux"));
}

// The libraries in their start-up order, and everything the builder hands
// to the statement readers.
struct gme_run {
  // Members are built in this order and destroyed in reverse. The libraries get raw pointers to
  // constants and to each other, so an object that is pointed to has to stand above the ones that
  // use it.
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
  // Built before the constructor body runs, so the circuit file must already be written when a
  // gme_run is made. gprm is built from cf and has to stay below it.
  circuit_file cf{kCct};
  gprm_class gprm{cf};
  std::unique_ptr<ecem_class> ecem;
  std::unique_ptr<gcem_class> gcem;
  std::unique_ptr<dcem_class> dcem;
  std::unique_ptr<gmem_class> gmem;
  std::unique_ptr<ov_class> ov;
  delu_class delu;
  eelu_class eelu;
  gelu_class gelu;
  gmeu_class gmeu;
  // Each table starts at its own base: n1 is 1 and n2 is 2, q1 is 10 and q2 is 11, v1 is 20 and v2
  // is 21. A number in an expectation thus shows which table it came from, and a mix-up of the
  // tables cannot pass unnoticed.
  names anlg{{"0", "n1", "n2"}, 0};
  names dgtl{{"q1", "q2"}, 10};
  names vars{{"v1", "v2"}, 20};
  names none{{}, 0};

  gme_run() {
    // Set before the first library is made, since the library constructors get a pointer to
    // constants.
    constants.program_mode = 3;
    ebes.reset(new ebes_class(F, &constants));
    ebac.reset(new ebac_class(F, &constants));
    gbes.reset(new gbes_class(F, &constants));
    gbac.reset(new gbac_class(F, &constants));
    dbes.reset(new dbes_class(F, &constants));
    eels.reset(new eels_class(ebes.get(), ebac.get()));
    gels.reset(new gels_class(gbes.get(), gbac.get()));
    dels.reset(new dels_class(dbes.get()));
    // The gme library needs the digital, electrical and control libraries, so it comes after all
    // three. The records made from the circuit follow, as each takes its finished library by
    // reference.
    gmes.reset(new gmes_class(dels.get(), eels.get(), gels.get()));
    ecem.reset(new ecem_class(cf, gprm, *eels));
    gcem.reset(new gcem_class(cf, gprm, *gels));
    dcem.reset(new dcem_class(cf, gprm, *dels));
    gmem.reset(new gmem_class(cf, gprm, *gmes));
    ov.reset(new ov_class(cf, gprm));
  }

  // The builder's passes over the circuit block; the numbering bases of
  // gme instance k are 40 + 3k (analog), 50 + 3k (digital), 60 + 3k.
  void read_all() {
    // First pass: only count, so that the arrays can be allocated once. A gmelement adds the parts
    // of its type, a ground_dummy adds nothing. For kBlock this gives n_e = 1 + 2 + 2 = 5, n_d =
    // 4, n_g = 2 and n_m = 2.
    int n_e = 0, n_d = 0, n_g = 0, n_m = 0;
    for (int line : lines_of(cf, "eelement")) {
      element_stmt s;
      s.read(cf, line);
      if (s.value_after(s.find_any("type")) != "ground_dummy") n_e++;
    }
    for (int line : lines_of(cf, "gmelement")) {
      element_stmt s;
      s.read(cf, line);
      int g = words_list_find(gmes->gmes_name, gmes->gmes_name_offs, gmes->n,
                              s.value_after(s.find_any("type")));
      if (g < 0) g = 0;  // allocate_1 reports the unknown name
      n_e += gmes->n_ece[g];
      n_d += gmes->n_dce[g];
      n_g += gmes->n_gce[g];
      n_m++;
    }
    // An unknown gme type is first reported by this call, which is why the expected text of that
    // failure names delu_class. Moving another allocate_1 in front could change the report.
    delu.allocate_1(n_d, cf, *dels, gmes.get());
    eelu.allocate_1(n_e, cf, *eels, gmes.get());
    gelu.allocate_1(n_g, cf, *gels, gmes.get());
    gmeu.allocate_1(n_m, cf, *gmes);
    // The bases must be in place before set_values_1 numbers the inner nodes and variables.
    // Instance 0 gets 40, 50 and 60, instance 1 gets 43, 53 and 63, so the ranges do not overlap
    // as long as a gme needs at most three numbers of a kind.
    for (int k = 0; k < gmeu.n; ++k) {
      gmeu.ect_nd_ofs[static_cast<size_t>(k)] = 40 + 3 * k;
      gmeu.dct_nd_ofs[static_cast<size_t>(k)] = 50 + 3 * k;
      gmeu.gct_vr_ofs[static_cast<size_t>(k)] = 60 + 3 * k;
    }
    // Index of the next free electrical, digital and control part. For kBlock, RX takes electrical
    // place 0, G1 takes 1 and 2, and G2 takes 3 and 4.
    int c_e = 0, c_d = 0, c_g = 0;
    // The loop above still needs gmeu.n as the allocated count. From here on n restarts at 0 and
    // tells the readers which instance is being filled.
    eelu.n = delu.n = gelu.n = gmeu.n = 0;
    // Second pass, in file order, because the parts of a gme are placed right after whatever was
    // read before it. Lines of other kinds, such as gmmodel and outvar, match neither branch and
    // are passed over.
    for (int line = cf.n_begin_cct + 1; line < cf.n_end_cct; ++line) {
      if (cf.file_find_string_2a(line, "eelement") == 1) {
        element_stmt s;
        s.read(cf, line);
        // Has to skip the same statements as the counting pass. Otherwise c_e would run past the
        // n_e places that were allocated.
        if (s.value_after(s.find_any("type")) == "ground_dummy") continue;
        // The element goes to the next free place, which may lie behind parts that an earlier gme
        // created. Only after the reading does n move on to include it.
        eelu.n = c_e;
        eelu.set_values_1(line, n_e, cf, *eels, *ecem, *ov, gprm, anlg.terminals(),
                          dgtl.terminals(), vars.terminals(), none.terminals());
        eelu.n = ++c_e;
      } else if (cf.file_find_string_2a(line, "gmelement") == 1) {
        // Marked before the reading, while gmeu.n is still the index of this instance; the
        // increment comes last.
        gmeu.flag_gmelement[static_cast<size_t>(gmeu.n)] = T;
        gmeu.set_values_1(line, c_d, c_e, c_g, cf, *dels, *eels, *gels, *gmes, *gmem, delu, eelu,
                          gelu, *ov, gprm, anlg.terminals(), dgtl.terminals(), vars.terminals());
        gmeu.n++;
      }
    }
  }
};

// G1 takes gi from gk and gr from gx, so 6 and 2.5 in an expectation mean that the value came
// through a global parameter.
const std::string kGlobals = "ginteger gk=6\ngreal gx=2.5\n";
// G1 is named and gets its values from the statement and the globals. G2 has no name and gets them
// from model gm1, so the two show both sources side by side. RX is a plain element in front, which
// keeps the part indices from starting at 0. The outvar line asks for nine quantities through G1
// and one directly from RX.
const std::string kBlock =
    "refnode 0\n"
    "gmmodel name gm1 type cell gi 11 gr 12.5 sa 0.3\n"
    "eelement type=res2 name=RX a=n1 b=0\n"
    "gmelement type=cell name=G1 a=n1 b=gnd u=v1 d1=q1 gr=gx gi=gk sd 0\n"
    "eelement type=ground_dummy c=gnd\n"
    "gmelement type=cell a=n2 b=n1 u=v2 d1=q2 model=gm1\n"
    "outvar: o1 vm_of_G1 o2 vu_of_G1 o3 vcr_of_G1 o4 kamp_of_G1 o5 dq_of_G1\n"
    "+ o6 st_of_G1 o7 vacm_of_G1 o8 racv_of_G1 o9 yac_of_G1 o10 pwr_elec_of_RX\n";

// Reads the same circuit afresh for each test. The members are destroyed in reverse order, so run
// goes before the folder it was read from.
class GmeRead : public ::testing::Test {
 protected:
  run_folder rf;
  std::unique_ptr<gme_run> run;
  std::string trace;
  void SetUp() override {
    write_gme_libraries(rf);
    rf.write(kCct, circuit(kGlobals, kBlock));
    run.reset(new gme_run);
    // Capturing starts after the constructor and ends after read_all, so trace holds the output of
    // the statement passes alone.
    testing::internal::CaptureStdout();
    run->read_all();
    trace = testing::internal::GetCapturedStdout();
  }
};

// The model line sets only gi, gr and sa. The remaining values were not given there and are those
// of the gme library, for example 1.0 as the second real parameter.
TEST_F(GmeRead, GmmodelSet) {
  const gmem_class& m = *run->gmem;
  ASSERT_EQ(m.n, 1);
  EXPECT_EQ(m.i_gmes, std::vector<int>{CELL});
  EXPECT_EQ(m.iprm[0], std::vector<int>{11});
  EXPECT_EQ(m.rprm[0], (std::vector<double>{12.5, 1.0}));
  EXPECT_EQ(m.sva[0], std::vector<double>{0.3});
  EXPECT_EQ(m.iga[0], std::vector<double>{0.2});
  EXPECT_EQ(m.svd[0], std::vector<int>{1});
  EXPECT_EQ(m.igd[0], std::vector<int>{0});
  EXPECT_STREQ(m.sprm[0][0], "hello");
}

TEST_F(GmeRead, PartsAtTheCountersInFileOrder) {
  const gme_run& r = *run;
  EXPECT_EQ(r.gmeu.n, 2);
  EXPECT_EQ(r.gmeu.name, (std::vector<std::string>{"G1", ""}));
  EXPECT_EQ(r.gmeu.i_gmes, (std::vector<int>{CELL, CELL}));
  // Real parameter 0, gr, is bound to greal number 0, gx; -1 marks a parameter with no global
  // behind it. G2 has its numbers from the model, so both of its entries are -1.
  EXPECT_EQ(r.gmeu.i_gprm_rprm[0], (std::vector<int>{0, -1}));
  EXPECT_EQ(r.gmeu.i_gprm_rprm[1], (std::vector<int>{-1, -1}));
  ASSERT_EQ(r.eelu.n, 5);
  // RX comes first, then a res2 and a src3 for each gme. The order inside a gme is that of its
  // library entry.
  EXPECT_EQ(r.eelu.i_eels, (std::vector<int>{RES2, RES2, SRC3, RES2, SRC3}));
  EXPECT_EQ(r.eelu.flag_gmeu, (std::vector<truefalse>{F, T, T, T, T}));
  // The parts carry no name of their own, although the library entry calls them R1 and so on. Only
  // the element written in the circuit has one.
  EXPECT_EQ(r.eelu.name, (std::vector<std::string>{"RX", "", "", "", ""}));
  // res2 has one basic real parameter, src3 two.
  EXPECT_EQ(r.eelu.ip_rprm_ebeu, (std::vector<int>{0, 1, 2, 4, 5, 7}));
  ASSERT_EQ(r.delu.n, 4);
  EXPECT_EQ(r.delu.i_dels, (std::vector<int>{INV, ADC, INV, ADC}));
  EXPECT_EQ(r.delu.flag_gmeu, std::vector<truefalse>(4, T));
  ASSERT_EQ(r.gelu.n, 2);
  EXPECT_EQ(r.gelu.i_gels, (std::vector<int>{AMP_G, AMP_G}));
  EXPECT_EQ(r.gelu.write_parms, (std::vector<int>{0, 0}));
}

TEST_F(GmeRead, TerminalsThroughTheGmeNumbering) {
  const gme_run& r = *run;
  // G1: a = n1, b = gnd (the reference node), auxiliary m = 40 + 1.
  EXPECT_EQ(r.eelu.nd[1], (std::vector<int>{1, 41}));     // R1: a, m
  EXPECT_EQ(r.eelu.nd[2], (std::vector<int>{1, 0, 41}));  // src3: a, b, m
  EXPECT_EQ(r.eelu.in[2], std::vector<int>{41});
  EXPECT_EQ(r.eelu.ib[2], std::vector<int>{1});  // the part R1 is instance 1
  // The outer digital net q1 and variable v1 reach the part unchanged as 10 and 20, while inner
  // ones are numbered from the bases of the instance.
  EXPECT_EQ(r.eelu.dgtl[2], std::vector<int>{10});
  EXPECT_EQ(r.eelu.vr[2], std::vector<int>{20});
  EXPECT_EQ(r.eelu.inac[2], std::vector<int>{0});
  EXPECT_EQ(r.eelu.ibac[2], std::vector<int>{1});
  EXPECT_EQ(r.delu.nd[0], (std::vector<int>{10, 51}));  // d1, auxiliary dx = 50 + 1
  EXPECT_EQ(r.delu.anlg[1], (std::vector<int>{41, 1}));
  EXPECT_EQ(r.gelu.vr[0], (std::vector<int>{20, 61}));
  // G2: bases 43, 53, 63.
  EXPECT_EQ(r.eelu.nd[4], (std::vector<int>{2, 1, 44}));
  // The link to R1 is moved by the place where G2's parts begin: its R1 is instance 3, not 1 as
  // for G1. A link left at G1's number would tie the two gmes together.
  EXPECT_EQ(r.eelu.ib[4], std::vector<int>{3});
  // q2 is 11 and dx is 53 + 1 = 54. The control part below follows the same rule with v2 = 21 and
  // w = 63 + 1 = 64.
  EXPECT_EQ(r.delu.nd[2], (std::vector<int>{11, 54}));
  EXPECT_EQ(r.gelu.vr[1], (std::vector<int>{21, 64}));
  // One line for each terminal of each digital part, in reading order: two gmes with two parts of
  // two terminals make eight lines. The text is compared as a whole, so any other output during
  // the passes fails the test too.
  EXPECT_EQ(trace,
            "gmeu: i_dce= 0, i = 0, j = 0, i_delu_nd = 10\n"
            "gmeu: i_dce= 0, i = 1, j = 1, i_delu_nd = 51\n"
            "gmeu: i_dce= 1, i = 0, j = 0, i_delu_nd = 10\n"
            "gmeu: i_dce= 1, i = 1, j = 1, i_delu_nd = 51\n"
            "gmeu: i_dce= 0, i = 0, j = 0, i_delu_nd = 11\n"
            "gmeu: i_dce= 0, i = 1, j = 1, i_delu_nd = 54\n"
            "gmeu: i_dce= 1, i = 0, j = 0, i_delu_nd = 11\n"
            "gmeu: i_dce= 1, i = 1, j = 1, i_delu_nd = 54\n");
}

// For a bound parameter, i_gmeu_ holds the gme instance and j_gmeu_ the parameter's position in
// that gme. A value fixed by the library entry has -1 in i_gmeu_. The value itself is copied into
// the part in both cases.
TEST_F(GmeRead, PartParametersFixedOrBoundToTheGme) {
  const gme_run& r = *run;
  // R1 of G1: cval and ni fixed by the entry (1u, the model's 9), tag and
  // s1 bound to the gme's gs and sa, g1 fixed.
  EXPECT_EQ(r.eelu.iprm[1], std::vector<int>{9});
  EXPECT_EQ(r.eelu.i_gmeu_iprm[1], std::vector<int>{-1});
  EXPECT_STREQ(r.eelu.sprm[1][0], "hello");
  EXPECT_EQ(r.eelu.rprm[1], std::vector<double>{1e-6});
  EXPECT_EQ(r.eelu.i_gmeu_rprm[1], std::vector<int>{-1});
  // G1 gives no sa, so R1 starts from 0.1, the value the gme itself has without a model. G2's R1
  // gets 0.3 from gm1 instead.
  EXPECT_EQ(r.eelu.sv[1], std::vector<double>{0.1});
  EXPECT_EQ(r.eelu.ig[1], std::vector<double>{0.75});
  // src3 of G1: m1 = gi (the ginteger gk), r1 = gr (the greal gx).
  EXPECT_EQ(r.eelu.iprm[2], std::vector<int>{6});
  EXPECT_EQ(r.eelu.i_gmeu_iprm[2], std::vector<int>{0});
  EXPECT_EQ(r.eelu.j_gmeu_iprm[2], std::vector<int>{0});
  EXPECT_EQ(r.eelu.rprm[2], std::vector<double>{2.5});
  EXPECT_EQ(r.eelu.i_gmeu_rprm[2], std::vector<int>{0});
  EXPECT_EQ(r.eelu.j_gmeu_rprm[2], std::vector<int>{0});
  // The part has no direct link to the greal. The way back goes through the gme: this value
  // follows parameter 0 of G1, and G1's own i_gprm_rprm holds 0 for gx.
  EXPECT_EQ(r.eelu.i_gprm_rprm[2], std::vector<int>{-1});
  // G2 takes the model gm1: gi 11, gr 12.5, sa 0.3.
  EXPECT_EQ(r.eelu.iprm[4], std::vector<int>{11});
  // Instance 1 is G2. A value that came from a model is still bound to the gme, just like one
  // given in the statement.
  EXPECT_EQ(r.eelu.i_gmeu_iprm[4], std::vector<int>{1});
  EXPECT_EQ(r.eelu.rprm[4], std::vector<double>{12.5});
  EXPECT_EQ(r.eelu.sv[3], std::vector<double>{0.3});
  // Digital part U1: ni = gi, lbl = gs, s0 = sd (0 from the statement), g0 = gd.
  EXPECT_EQ(r.delu.iprm[0], std::vector<int>{6});
  EXPECT_EQ(r.delu.i_gmeu_iprm[0], std::vector<int>{0});
  EXPECT_STREQ(r.delu.sprm[0][0], "hello");
  EXPECT_EQ(r.delu.sv[0], std::vector<int>{0});
  EXPECT_EQ(r.delu.sv[2], std::vector<int>{1});         // G2 keeps sd's default
  EXPECT_EQ(r.delu.rprm[1], std::vector<double>{6.0});  // adc vm from its model
  // Control part A1: gain follows the gme's real parameter named "10"
  // (value 1), n1 77 is fixed, off 2.5 comes from its model, sg = sa.
  EXPECT_EQ(r.gelu.rprm[0], (std::vector<double>{1.0, 2.5}));
  EXPECT_EQ(r.gelu.i_gmeu_rprm[0], (std::vector<int>{0, -1}));
  // Position 1 is the second real parameter of the gme, the one named "10". That name reads like a
  // number, so this also shows that the gme's parameter names are tried for it. The second entry
  // is fixed, so both index arrays hold -1.
  EXPECT_EQ(r.gelu.j_gmeu_rprm[0], (std::vector<int>{1, -1}));
  EXPECT_EQ(r.gelu.iprm[0], std::vector<int>{77});
  EXPECT_STREQ(r.gelu.sprm[0][0], "xyz");
  EXPECT_EQ(r.gelu.sv[0], std::vector<double>{0.1});
  EXPECT_EQ(r.gelu.ig[0], std::vector<double>{0.125});
  EXPECT_EQ(r.gelu.sv[1], std::vector<double>{0.3});
}

// Covers one output variable of each kind that can be reached through a gme, plus o10 on the plain
// element RX, whose entries stay 0 in both lists below.
TEST_F(GmeRead, OutputVariablesThroughTheGme) {
  const ov_class& ov = *run->ov;
  ASSERT_EQ(ov.n, 10);
  EXPECT_EQ(ov.gme_mem_kind,
            (std::vector<int>{IGL_NV, IGL_VR, IGL_ELECOV, IGL_GNRLOV, IGL_DVAR, IGL_DGTLOV,
                              IGL_NV_AC, IGL_ELECOVAC, IGL_GNRLOVAC, 0}));
  EXPECT_EQ(ov.gme_flag, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  // For nodes and variables this is the final circuit number, here 40 + 1. For an output variable
  // of a part it is the position in the part's type, and i_gme_mem then tells which part instance
  // is meant.
  EXPECT_EQ(ov.i_gme_ov[0], 41);  // node m
  EXPECT_EQ(ov.i_gme_ov[1], 61);  // variable w
  EXPECT_EQ(ov.i_gme_ov[2], 1);   // vc, res2's outvar 1
  // The R1 of G1 is electrical instance 1, since RX holds place 0. An index counted inside the gme
  // would give 0 here.
  EXPECT_EQ(ov.i_gme_mem[2], 1);  // the R1 instance
  EXPECT_EQ(ov.i_gme_mem[3], 0);  // the A1 instance
  EXPECT_EQ(ov.i_gme_ov[4], 51);  // digital node dx
  EXPECT_EQ(ov.i_gme_mem[5], 0);  // the U1 instance
  EXPECT_EQ(ov.i_gme_ov[5], 0);   // st, inv's outvar 0
  EXPECT_EQ(ov.i_gme_ov[6], 1);   // node a
  EXPECT_EQ(ov.i_gme_mem[7], 1);
  EXPECT_EQ(ov.i_gme_ov[7], 0);  // vac, res2's AC outvar 0
  // The power of a plain element needs no gme look-up; its flag is set directly.
  EXPECT_EQ(ov.flag[9], IGL_PWR_ELEC);
}

// The values 7, 3 and 0.5 occur only in f.txt, and two of them stand on a continuation line. They
// have to pass from the file to the gme and on to its one electrical part. The last check shows
// that the part stays bound to the gme even so.
TEST(Gme, ModelFileValuesReachThePart) {
  run_folder rf;
  write_gme_libraries(rf);
  rf.write("f.txt", "# comment lines are skipped\ngmmodel name x type gmf gr 7\n+ gi 3 sa 0.5\n");
  rf.write(kCct, circuit("", "refnode 0\ngmelement type=gmf name=F a=n1 b=0 model_file=f.txt\n"));
  gme_run r;
  r.read_all();
  ASSERT_EQ(r.eelu.n, 1);
  EXPECT_EQ(r.eelu.nd[0], (std::vector<int>{1, 0}));
  EXPECT_EQ(r.eelu.rprm[0], std::vector<double>{7.0});
  EXPECT_EQ(r.eelu.iprm[0], std::vector<int>{3});
  EXPECT_EQ(r.eelu.sv[0], std::vector<double>{0.5});
  EXPECT_EQ(r.eelu.i_gmeu_rprm[0], std::vector<int>{0});
}

// ---------------------------------------------------------------- failures

// The report without the trace lines of the digital parts read before it.
std::string without_trace(const std::string& out) {
  // Copies the text line by line and leaves out those that begin with the trace prefix. Empty
  // input gives an empty result.
  std::string r;
  size_t b = 0;
  while (b < out.size()) {
    size_t e = out.find('\n', b);
    // Moves e past the line break so that the break is kept with its line. A last line without one
    // ends at the end of the text, which also ends the loop.
    e = e == std::string::npos ? out.size() : e + 1;
    const std::string line = out.substr(b, e - b);
    // Finding the prefix at position 0 means that the line starts with it. Reports such as
    // "gmeu:set_values_1" have no blank after the colon and are kept.
    if (line.rfind("gmeu: i_dce= ", 0) != 0) r += line;
    b = e;
  }
  return r;
}

TEST(GmeFailures, ReportsAndExitStatus) {
  struct c {
    const char* label;
    std::string block, expected;
  };
  // A complete statement for a cell. Cases that start from it add one wrong thing at the end, so
  // the report can only be about that.
  const std::string ok = "gmelement type=cell name=G a=n1 b=0 u=v1 d1=q1";
  // The statement that names the model file, after the halt's own lines.
  const std::string named_at = "   at line 5 of .tvlaux/cct.in: gmelement, keyword model_file\n";
  // The two unused-word cases differ in position: in the second, the stray x stands where a
  // parameter name is due and is named rather than gi. The case with both a model and a model file
  // names an f.txt that is not written here, so the conflict has to be found before the file is
  // looked for.
  const std::vector<c> cases = {
      {"unused word", ok + " zz 1\n",
       "gmeu:set_values_1: some word has not been ticked.\n   word: zz\n"
       "   Halting...\n   in gmelement G of type cell\n   an unknown parameter or node, or one "
       "given twice\n"
       "   at line 5 of .tvlaux/cct.in\n"},
      {"parameter at an even position", "gmelement type=cell a=n1 b=0 u=v1 d1=q1 name G x gi 3\n",
       "gmeu:set_values_1: some word has not been ticked.\n   word: x\n"
       "   Halting...\n   in gmelement G of type cell\n   an unknown parameter or node, or one "
       "given twice\n"
       "   at line 5 of .tvlaux/cct.in\n"},
      {"main terminal missing", "gmelement type=cell name=G a=n1 b=0 d1=q1\n",
       "gmeu:set_values_1: <u> not found.\n   Check this line:\n"
       "gmelement type=cell name=G a=n1 b=0 d1=q1\n   Halting...\n"},
      {"unknown net", "gmelement type=cell name=G a=n9 b=0 u=v1 d1=q1\n",
       "gmeu:set_values_1: <n9> not found.\n   Check this line:\n"
       "gmelement type=cell name=G a=n9 b=0 u=v1 d1=q1\n   Halting...\n"},
      {"unknown model", ok + " model=nope\n",
       "set_values_1 (gmeu model): string <nope> not found.\n   Check this line:\n" + ok +
           " model=nope\n   Halting...\n"},
      {"model of another type", ok + " model=tm\n",
       "set_values_1 (gmeu model): model tm is of type top,\n"
       "   but the statement's type is cell.\n   Check this line:\n" +
           ok + " model=tm\n   Halting...\n"},
      {"model and model file", "gmelement type=gmf a=n1 b=0 model=tm model_file=f.txt\n",
       "set_values_1 (gmeu):\n  flag_model_sparm and flag_model_cct are both T\n  Halting...\n"},
      {"model file missing", "gmelement type=gmf a=n1 b=0 model_file=nofile\n",
       "set_values_1 (gmeu model):\n  file name nofile is not found.\n  Halting... \n" + named_at},
      {"model file keyword", "gmelement type=gmf a=n1 b=0 model_file=bad.txt\n",
       "set_values_1 (gmeu model):\n  keyword gmmodel not found.\n  Halting... \n" + named_at},
      {"model file type", "gmelement type=gmf a=n1 b=0 model_file=cell.txt\n",
       "set_values_1 (gmeu model):\n  gmf was expected, but cell was found.\n  Halting... \n" +
           named_at},
      {"unknown gme type", "gmelement type=nope\n",
       "find_word_3: word not found.\n   word is: nope\n   message from calling routine:\n"
       "   delu_class: gmes_name not found\n   Halting...\n"},
  };
  for (const c& k : cases) {
    // Each case has its own folder, so no file of an earlier case can change a later one.
    run_folder rf;
    write_gme_libraries(rf);
    rf.write("bad.txt", "emodel name x type gmf\n");
    rf.write("cell.txt", "gmmodel name x type cell\n");
    rf.write(kCct, circuit("", "refnode 0\ngmmodel name tm type top\n" + k.block));
    // The objects are made inside the lambda, because the halt ends the process that reads them.
    // The lambda captures nothing and finds its input through the run folder.
    const fatal_result r = run_fatal([] {
      gme_run g;
      g.read_all();
    });
    EXPECT_EQ(r.exit_status, 1) << k.label;
    // Digital parts may already have been traced before the halt, depending on the case. Those
    // lines are checked elsewhere and are removed here.
    EXPECT_EQ(without_trace(r.output), k.expected) << k.label;
  }
}

}  // namespace

}  // namespace gmeu_class_test_file
