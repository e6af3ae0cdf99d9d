// The mixed circuit-element library (".tvlaux/gmes.aux"): the fixture
// gmes_basic.aux read whole, its sections, outvar bindings and the part
// lists of direct and nested parts checked with values worked out by hand;
// then the failure reports of the reader and of its part statements, each
// from a small library whose one minimal entry has one section or body line
// changed, with the exact report it must end with (exit status 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "dbes_class.h"
#include "dels_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "element_library_reader.h"
#include "enum1.h"
#include "fatal.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "gmes_class.h"
#include "growing_table.h"
#include "ragged.h"
#include "run_folder.h"
#include "reports.h"

namespace gmes_library_test_file {

namespace {

std::string read_source(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the template and the dce, ece and gce libraries of the gme tests
// into the run folder, and gmes as ".tvlaux/gmes.aux".
void write_libraries(const run_folder& rf, const std::string& gmes) {
  const std::string t = "tests/templates/fixtures/", c = "tests/celib/fixtures/";
  rf.write(".tvlaux/ebes.aux", read_source(t + "ebes_basic.aux"));
  rf.write(".tvlaux/ebac.aux", read_source(t + "ebac_basic.aux"));
  rf.write(".tvlaux/gbes.aux", read_source(c + "gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", read_source(c + "gels_gbac.aux"));
  rf.write(".tvlaux/dbes.aux", read_source(c + "dels_dbes.aux"));
  rf.write(".tvlaux/eels.aux", read_source(c + "gmes_eels.aux"));
  rf.write(".tvlaux/gels.aux", read_source(c + "gmes_gels.aux"));
  rf.write(".tvlaux/dels.aux", read_source(c + "gmes_dels.aux"));
  rf.write(".tvlaux/gmes.aux", gmes);
}

// The libraries of the working directory, read in their start-up order.
struct libs {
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
  libs() {
    constants.program_mode = 3;
    ebes.reset(new ebes_class(F, &constants));
    ebac.reset(new ebac_class(F, &constants));
    gbes.reset(new gbes_class(F, &constants));
    gbac.reset(new gbac_class(F, &constants));
    dbes.reset(new dbes_class(F, &constants));
    eels.reset(new eels_class(ebes.get(), ebac.get()));
    gels.reset(new gels_class(gbes.get(), gbac.get()));
    dels.reset(new dels_class(dbes.get()));
    gmes.reset(new gmes_class(dels.get(), eels.get(), gels.get()));
  }
};

using ints = std::vector<int>;
using doubles = std::vector<double>;

// Items 0 .. n-1 of part j of entry i of a part table.
template <typename T>
std::vector<T> items(const T* a, const int* start, int* const* offs, int i, int j, int n) {
  std::vector<T> v;
  for (int k = 0; k < n; k++) v.push_back(a[start[i] + offs[i][j] + k]);
  return v;
}
template <typename T>
std::vector<T> items(const growing_table<T>& a, const int* start, int* const* offs, int i, int j,
                     int n) {
  return items(table_data(a), start, offs, i, j, n);
}

std::vector<std::string> str_items(char* const* a, const int* start, int* const* offs, int i, int j,
                                   int n) {
  std::vector<std::string> v;
  for (int k = 0; k < n; k++) v.push_back(a[start[i] + offs[i][j] + k]);
  return v;
}

// The cell array of entry i of a part table (n_parts + 1 cells).
ints cells(int* const* offs, int i, int n_parts) {
  return ints(offs[i], offs[i] + n_parts + 1);
}

// ------------------------------------------------------------ the fixture library

class GmesBasic : public ::testing::Test {
 protected:
  void SetUp() override { write_libraries(rf, read_source("tests/celib/fixtures/gmes_basic.aux")); }
  run_folder rf;
};

std::string word(const char* chars, const int* start, int* const* offs, int i, int j) {
  char buf[128];
  extract_2D_chr_1(chars, start, offs, i, j, buf);
  return buf;
}

// Entries: 0 cell, 1 top, 2 empty, 3 top2. Libraries: ece 0 res2, 1 src3;
// dce 0 inv, 1 adc; gce 0 amp.
TEST_F(GmesBasic, EntrySections) {
  libs l;
  const gmes_class& g = *l.gmes;
  ASSERT_EQ(g.n, 5);
  EXPECT_EQ(std::string(g.gmes_name, g.n_gmes_namechr), "celltopemptytop2deep");
  const int nda[] = {2, 2, 0, 2}, ndd[] = {1, 1, 0, 1}, nvr[] = {1, 1, 0, 1};
  const int nova[] = {4, 4, 0, 0}, novd[] = {2, 2, 0, 0}, novac[] = {3, 2, 0, 0};
  const int niprm[] = {1, 1, 0, 0}, nrprm[] = {2, 1, 0, 0}, ac[] = {1, 0, 0, 0};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.n_nda[i], nda[i]);
    EXPECT_EQ(g.n_ndd[i], ndd[i]);
    EXPECT_EQ(g.n_vr[i], nvr[i]);
    EXPECT_EQ(g.n_ova[i], nova[i]);
    EXPECT_EQ(g.n_ovd[i], novd[i]);
    EXPECT_EQ(g.n_ovac[i], novac[i]);
    EXPECT_EQ(g.n_iprm[i], niprm[i]);
    EXPECT_EQ(g.n_rprm[i], nrprm[i]);
    EXPECT_EQ(g.allow_ac[i], ac[i]);
  }
  EXPECT_EQ(word(g.nda_name, g.nda_name_start, g.nda_name_offs, 1, 1), "q");
  EXPECT_EQ(word(g.vr_name, g.vr_name_start, g.vr_name_offs, 3, 0), "v");
  EXPECT_EQ(word(g.ndd_name, g.ndd_name_start, g.ndd_name_offs, 1, 0), "e1");
  EXPECT_EQ(word(g.rprm_name, g.rprm_name_start, g.rprm_name_offs, 0, 1), "10");
  EXPECT_EQ(word(g.ova_name, g.ova_name_start, g.ova_name_offs, 1, 3), "o4");
  EXPECT_EQ(word(g.ovac_name, g.ovac_name_start, g.ovac_name_offs, 0, 2), "yac");
  // Defaults, with the value tables' starts (slot n holds the total).
  EXPECT_EQ(ints(g.iprm, g.iprm + 2), (ints{5, 8}));
  EXPECT_EQ(ints(g.iprm_start, g.iprm_start + 5), (ints{0, 1, 2, 2, 2}));
  EXPECT_EQ(doubles(g.rprm, g.rprm + 3), (doubles{3.5, 1, 9.5}));
  EXPECT_EQ(ints(g.rprm_start, g.rprm_start + 5), (ints{0, 2, 3, 3, 3}));
  EXPECT_STREQ(g.sprm[0], "hello");
  EXPECT_EQ(g.sva[0], 0.1);
  EXPECT_EQ(g.iga[0], 0.2);
  EXPECT_EQ(g.svd[0], 1);
  EXPECT_EQ(g.igd[0], 0);
  EXPECT_EQ(ints(g.ova_start, g.ova_start + 5), (ints{0, 4, 8, 8, 8}));
  EXPECT_EQ(ints(g.ovd_start, g.ovd_start + 5), (ints{0, 2, 4, 4, 4}));
  EXPECT_EQ(ints(g.ovac_start, g.ovac_start + 5), (ints{0, 3, 5, 5, 5}));
  EXPECT_EQ(g.n_ttlmnda, 8);
  EXPECT_EQ(g.n_ttlmndd, 4);
  EXPECT_EQ(g.n_ttlmvr, 4);
  // Totals of analog nodes, digital nodes and variables: main, own
  // auxiliary, and those brought in by nested entries (top: cell's m twice;
  // top2: cell's m and empty's z1 z2).
  EXPECT_EQ(ints(g.ttlnda, g.ttlnda + 4), (ints{3, 5, 2, 5}));
  EXPECT_EQ(ints(g.ttlndd, g.ttlndd + 4), (ints{2, 3, 1, 3}));
  EXPECT_EQ(ints(g.ttlvr, g.ttlvr + 4), (ints{2, 3, 1, 3}));
}

TEST_F(GmesBasic, OutvarBindings) {
  libs l;
  const gmes_class& g = *l.gmes;
  // cell: vm on aux node m (2), vu on aux variable w (1), vcr = outvar 1 (vc)
  // of ece part 0, kamp = outvar 1 (kk) of gce part 0.
  // top: through X (ece parts shifted by R0, m renumbered to top's 3, w to
  // top's 1).
  EXPECT_EQ(ints(g.ova_flag, g.ova_flag + 8),
            (ints{IGL_NV, IGL_VR, IGL_ELECOV, IGL_GNRLOV, IGL_NV, IGL_ELECOV, IGL_GNRLOV, IGL_VR}));
  EXPECT_EQ(ints(g.ova_ov1, g.ova_ov1 + 8), (ints{2, 1, 0, 0, 3, 1, 0, 1}));
  EXPECT_EQ(ints(g.ova_ov2, g.ova_ov2 + 8), (ints{-1, -1, 1, 1, -1, 1, 1, -1}));
  // Digital: dq on aux node dx (1), st = outvar 0 of dce part 0; top's o5,
  // o6 through X (dx becomes top's 1).
  EXPECT_EQ(ints(g.ovd_flag, g.ovd_flag + 4), (ints{IGL_DVAR, IGL_DGTLOV, IGL_DGTLOV, IGL_DVAR}));
  EXPECT_EQ(ints(g.ovd_ov1, g.ovd_ov1 + 4), (ints{1, 0, 0, 1}));
  EXPECT_EQ(ints(g.ovd_ov2, g.ovd_ov2 + 4), (ints{-1, 0, 0, -1}));
  // AC: vacm on node a, racv = AC outvar 0 of ece part 0, yac = AC outvar 0
  // of gce part 0; top's o7 (ece part 0 of cell is top's part 1), o8.
  EXPECT_EQ(ints(g.ovac_flag, g.ovac_flag + 5),
            (ints{IGL_NV_AC, IGL_ELECOVAC, IGL_GNRLOVAC, IGL_ELECOVAC, IGL_GNRLOVAC}));
  EXPECT_EQ(ints(g.ovac_ov1, g.ovac_ov1 + 5), (ints{0, 0, 0, 1, 0}));
  EXPECT_EQ(ints(g.ovac_ov2, g.ovac_ov2 + 5), (ints{-1, 0, 0, 0, 0}));
}

TEST_F(GmesBasic, PartListsAndCells) {
  libs l;
  const gmes_class& g = *l.gmes;
  EXPECT_EQ(ints(g.n_ece, g.n_ece + 4), (ints{2, 5, 0, 2}));
  EXPECT_EQ(ints(g.n_dce, g.n_dce + 4), (ints{2, 4, 0, 2}));
  EXPECT_EQ(ints(g.n_gce, g.n_gce + 4), (ints{1, 2, 0, 1}));
  EXPECT_EQ(g.n_ece_ttl, 15);
  EXPECT_EQ(g.n_dce_ttl, 12);
  EXPECT_EQ(g.n_gce_ttl, 6);
  EXPECT_EQ(ints(g.i_eels, g.i_eels + 9), (ints{0, 1, 0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(ints(g.i_eels_start, g.i_eels_start + 5), (ints{0, 2, 7, 7, 9}));
  EXPECT_EQ(ints(g.i_dels, g.i_dels + 8), (ints{0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(ints(g.i_dels_start, g.i_dels_start + 5), (ints{0, 2, 6, 6, 8}));
  EXPECT_EQ(ints(g.i_gels, g.i_gels + 4), (ints{0, 0, 0, 0}));
  EXPECT_EQ(ints(g.i_gels_start, g.i_gels_start + 5), (ints{0, 1, 3, 3, 4}));
  // Cells: res2 has 2 nodes, src3 3; top's parts R0, res2, src3, res2, src3.
  EXPECT_EQ(cells(g.ece_node_offs, 0, 2), (ints{0, 2, 5}));
  EXPECT_EQ(cells(g.ece_node_offs, 1, 5), (ints{0, 2, 4, 7, 9, 12}));
  EXPECT_EQ(cells(g.ece_in_offs, 1, 5), (ints{0, 0, 0, 1, 1, 2}));
  EXPECT_EQ(cells(g.dce_anlg_offs, 1, 4), (ints{0, 0, 2, 2, 4}));
  EXPECT_EQ(cells(g.gce_vr_offs, 1, 2), (ints{0, 2, 4}));
  EXPECT_EQ(cells(g.ece_node_offs, 2, 0), (ints{0}));
  // Entry starts of the part tables follow the totals.
  EXPECT_EQ(ints(g.ece_node_start, g.ece_node_start + 5), (ints{0, 5, 17, 17, 22}));
  EXPECT_EQ(ints(g.dce_node_start, g.dce_node_start + 5), (ints{0, 4, 12, 12, 16}));
  EXPECT_EQ(g.n_ece_ttlnd, 36);
  EXPECT_EQ(g.n_ece_ttlin, 6);
  EXPECT_EQ(g.n_ece_ttlib, 6);
  EXPECT_EQ(g.n_ece_ttliprm, 15);
  EXPECT_EQ(g.n_dce_ttlanlg, 12);
  EXPECT_EQ(g.n_gce_ttlvr, 12);
}

TEST_F(GmesBasic, DirectPartTerminals) {
  libs l;
  const gmes_class& g = *l.gmes;
  // cell: R1 a=a b=m; src3 p=a n=b k=m, jn=m, jb=R1 (part 0), dd=d1, cv=u,
  // jnac=b, jbac=R1.
  EXPECT_EQ(items(g.ece_node, g.ece_node_start, g.ece_node_offs, 0, 0, 2), (ints{0, 2}));
  EXPECT_EQ(items(g.ece_node, g.ece_node_start, g.ece_node_offs, 0, 1, 3), (ints{0, 1, 2}));
  EXPECT_EQ(items(g.ece_in, g.ece_in_start, g.ece_in_offs, 0, 1, 1), (ints{2}));
  EXPECT_EQ(items(g.ece_ib, g.ece_ib_start, g.ece_ib_offs, 0, 1, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_dgtl, g.ece_dgtl_start, g.ece_dgtl_offs, 0, 1, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_vr, g.ece_vr_start, g.ece_vr_offs, 0, 1, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_inac, g.ece_inac_start, g.ece_inac_offs, 0, 1, 1), (ints{1}));
  EXPECT_EQ(items(g.ece_ibac, g.ece_ibac_start, g.ece_ibac_offs, 0, 1, 1), (ints{0}));
  // Only the named two-node part R1 registered a branch.
  EXPECT_EQ(g.nbr, 0);  // top2, the last entry, has no named part
  // inv a=d1 y=dx; adc ck=d1 o=dx, ain=m aref=a; amp in=u out=w.
  EXPECT_EQ(items(g.dce_node, g.dce_node_start, g.dce_node_offs, 0, 0, 2), (ints{0, 1}));
  EXPECT_EQ(items(g.dce_node, g.dce_node_start, g.dce_node_offs, 0, 1, 2), (ints{0, 1}));
  EXPECT_EQ(items(g.dce_anlg, g.dce_anlg_start, g.dce_anlg_offs, 0, 1, 2), (ints{2, 0}));
  EXPECT_EQ(items(g.gce_vr, g.gce_vr_start, g.gce_vr_offs, 0, 0, 2), (ints{0, 1}));
}

TEST_F(GmesBasic, DirectPartParameters) {
  libs l;
  const gmes_class& g = *l.gmes;
  // R1: ni from the model (9), cval given (1u) over the model's 7u, tag
  // follows gs, s1 follows sa, g1 given.
  EXPECT_EQ(items(g.ece_iprm, g.ece_iprm_start, g.ece_iprm_offs, 0, 0, 1), (ints{9}));
  EXPECT_EQ(items(g.ece_iprm_flag, g.ece_iprm_start, g.ece_iprm_offs, 0, 0, 1), (ints{-1}));
  EXPECT_EQ(items(g.ece_rprm, g.ece_rprm_start, g.ece_rprm_offs, 0, 0, 1), (doubles{1e-6}));
  EXPECT_EQ(items(g.ece_sprm_flag, g.ece_sprm_start, g.ece_sprm_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_sv_flag, g.ece_sv_start, g.ece_sv_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_ig, g.ece_ig_start, g.ece_ig_offs, 0, 0, 1), (doubles{0.75}));
  EXPECT_EQ(items(g.ece_ig_flag, g.ece_ig_start, g.ece_ig_offs, 0, 0, 1), (ints{-1}));
  // src3: m1 follows gi, r1 follows gr.
  EXPECT_EQ(items(g.ece_iprm_flag, g.ece_iprm_start, g.ece_iprm_offs, 0, 1, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_rprm_flag, g.ece_rprm_start, g.ece_rprm_offs, 0, 1, 1), (ints{0}));
  // inv: ni, lbl, s0, g0 follow gi, gs, sd, gd; td keeps its default.
  EXPECT_EQ(items(g.dce_iprm_flag, g.dce_iprm_start, g.dce_iprm_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.dce_sprm_flag, g.dce_sprm_start, g.dce_sprm_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.dce_sv_flag, g.dce_sv_start, g.dce_sv_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.dce_ig_flag, g.dce_ig_start, g.dce_ig_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.dce_rprm, g.dce_rprm_start, g.dce_rprm_offs, 0, 0, 1), (doubles{2e-9}));
  EXPECT_EQ(items(g.dce_rprm_flag, g.dce_rprm_start, g.dce_rprm_offs, 0, 0, 1), (ints{-1}));
  // adc: vm from its model (6).
  EXPECT_EQ(items(g.dce_rprm, g.dce_rprm_start, g.dce_rprm_offs, 0, 1, 1), (doubles{6}));
  // amp (model below it): n1 given (77) over the model's 99, lab given,
  // gain follows cell's real parameter named "10" (position 1), off from
  // the model, sg follows sa, ig given.
  EXPECT_EQ(items(g.gce_iprm, g.gce_iprm_start, g.gce_iprm_offs, 0, 0, 1), (ints{77}));
  EXPECT_EQ(str_items(g.gce_sprm, g.gce_sprm_start, g.gce_sprm_offs, 0, 0, 1),
            (std::vector<std::string>{"xyz"}));
  EXPECT_EQ(items(g.gce_rprm_flag, g.gce_rprm_start, g.gce_rprm_offs, 0, 0, 2), (ints{1, -1}));
  EXPECT_EQ(items(g.gce_rprm, g.gce_rprm_start, g.gce_rprm_offs, 0, 0, 2)[1], 2.5);
  EXPECT_EQ(items(g.gce_sv_flag, g.gce_sv_start, g.gce_sv_offs, 0, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.gce_ig, g.gce_ig_start, g.gce_ig_offs, 0, 0, 1), (doubles{0.125}));
}

TEST_F(GmesBasic, NestedTerminalsRenumbered) {
  libs l;
  const gmes_class& g = *l.gmes;
  // top: R0 p q; X maps a->q b->r, cell's m becomes 3; the second copy maps
  // a->p b->q and its m becomes 4 (disjoint from the first copy's).
  const ints nodes[] = {{0, 1}, {1, 3}, {1, 2, 3}, {0, 4}, {0, 1, 4}};
  const int n_nd[] = {2, 2, 3, 2, 3};
  for (int j = 0; j < 5; j++)
    EXPECT_EQ(items(g.ece_node, g.ece_node_start, g.ece_node_offs, 1, j, n_nd[j]), nodes[j]) << j;
  // src3 copies: jn (m) -> 3 and 4, jb (cell part 0) -> top part 1 and 3,
  // jnac (b) -> r (2) and q (1), jbac as jb; dd and cv map to e1 and c1.
  EXPECT_EQ(items(g.ece_in, g.ece_in_start, g.ece_in_offs, 1, 2, 1), (ints{3}));
  EXPECT_EQ(items(g.ece_in, g.ece_in_start, g.ece_in_offs, 1, 4, 1), (ints{4}));
  EXPECT_EQ(items(g.ece_ib, g.ece_ib_start, g.ece_ib_offs, 1, 2, 1), (ints{1}));
  EXPECT_EQ(items(g.ece_ib, g.ece_ib_start, g.ece_ib_offs, 1, 4, 1), (ints{3}));
  EXPECT_EQ(items(g.ece_inac, g.ece_inac_start, g.ece_inac_offs, 1, 2, 1), (ints{2}));
  EXPECT_EQ(items(g.ece_inac, g.ece_inac_start, g.ece_inac_offs, 1, 4, 1), (ints{1}));
  EXPECT_EQ(items(g.ece_ibac, g.ece_ibac_start, g.ece_ibac_offs, 1, 4, 1), (ints{3}));
  EXPECT_EQ(items(g.ece_dgtl, g.ece_dgtl_start, g.ece_dgtl_offs, 1, 4, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_vr, g.ece_vr_start, g.ece_vr_offs, 1, 4, 1), (ints{0}));
  // dce copies: inv d1->e1, dx -> 1 then 2; adc analog m -> 3 then 4, a -> q then p.
  EXPECT_EQ(items(g.dce_node, g.dce_node_start, g.dce_node_offs, 1, 0, 2), (ints{0, 1}));
  EXPECT_EQ(items(g.dce_node, g.dce_node_start, g.dce_node_offs, 1, 2, 2), (ints{0, 2}));
  EXPECT_EQ(items(g.dce_anlg, g.dce_anlg_start, g.dce_anlg_offs, 1, 1, 2), (ints{3, 1}));
  EXPECT_EQ(items(g.dce_anlg, g.dce_anlg_start, g.dce_anlg_offs, 1, 3, 2), (ints{4, 0}));
  // gce copies: u->c1, w -> 1 then 2.
  EXPECT_EQ(items(g.gce_vr, g.gce_vr_start, g.gce_vr_offs, 1, 0, 2), (ints{0, 1}));
  EXPECT_EQ(items(g.gce_vr, g.gce_vr_start, g.gce_vr_offs, 1, 1, 2), (ints{0, 2}));
  // top2: empty adds only auxiliary numbers.
  EXPECT_EQ(items(g.ece_node, g.ece_node_start, g.ece_node_offs, 3, 1, 3), (ints{0, 1, 2}));
}

TEST_F(GmesBasic, NestedParametersRebound) {
  libs l;
  const gmes_class& g = *l.gmes;
  // X (gi=ti gr=tr sa=0.9): src3's m1 and r1 follow top's ti and tr; R1's
  // s1 and amp's sg (bound to cell's sa) take 0.9; R1's tag and inv's lbl
  // (bound to gs, not set) take cell's default; inv's s0 (sd) likewise.
  EXPECT_EQ(items(g.ece_iprm_flag, g.ece_iprm_start, g.ece_iprm_offs, 1, 2, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_rprm_flag, g.ece_rprm_start, g.ece_rprm_offs, 1, 2, 1), (ints{0}));
  EXPECT_EQ(items(g.ece_sv, g.ece_sv_start, g.ece_sv_offs, 1, 1, 1), (doubles{0.9}));
  EXPECT_EQ(items(g.ece_sv_flag, g.ece_sv_start, g.ece_sv_offs, 1, 1, 1), (ints{-1}));
  EXPECT_EQ(items(g.gce_sv, g.gce_sv_start, g.gce_sv_offs, 1, 0, 1), (doubles{0.9}));
  EXPECT_EQ(str_items(g.ece_sprm, g.ece_sprm_start, g.ece_sprm_offs, 1, 1, 1),
            (std::vector<std::string>{"hello"}));
  EXPECT_EQ(items(g.ece_sprm_flag, g.ece_sprm_start, g.ece_sprm_offs, 1, 1, 1), (ints{-1}));
  EXPECT_EQ(items(g.dce_iprm_flag, g.dce_iprm_start, g.dce_iprm_offs, 1, 0, 1), (ints{0}));
  EXPECT_EQ(items(g.dce_sv, g.dce_sv_start, g.dce_sv_offs, 1, 0, 1), (ints{1}));
  EXPECT_EQ(items(g.dce_sv_flag, g.dce_sv_start, g.dce_sv_offs, 1, 0, 1), (ints{-1}));
  // Fixed values of cell's parts are copied: R1 ni 9 and cval 1u, amp n1 77.
  EXPECT_EQ(items(g.ece_iprm, g.ece_iprm_start, g.ece_iprm_offs, 1, 1, 1), (ints{9}));
  EXPECT_EQ(items(g.ece_rprm, g.ece_rprm_start, g.ece_rprm_offs, 1, 1, 1), (doubles{1e-6}));
  EXPECT_EQ(items(g.gce_iprm, g.gce_iprm_start, g.gce_iprm_offs, 1, 0, 1), (ints{77}));
  // amp's gain followed cell's "10": not set, so cell's default 1.
  EXPECT_EQ(items(g.gce_rprm, g.gce_rprm_start, g.gce_rprm_offs, 1, 0, 1), (doubles{1}));
  // Second copy (gs=text2): tag and lbl take the literal; m1 and r1 take
  // cell's defaults 5 and 3.5.
  EXPECT_EQ(str_items(g.ece_sprm, g.ece_sprm_start, g.ece_sprm_offs, 1, 3, 1),
            (std::vector<std::string>{"text2"}));
  EXPECT_EQ(str_items(g.dce_sprm, g.dce_sprm_start, g.dce_sprm_offs, 1, 2, 1),
            (std::vector<std::string>{"text2"}));
  EXPECT_EQ(items(g.ece_iprm, g.ece_iprm_start, g.ece_iprm_offs, 1, 4, 1), (ints{5}));
  EXPECT_EQ(items(g.ece_iprm_flag, g.ece_iprm_start, g.ece_iprm_offs, 1, 4, 1), (ints{-1}));
  EXPECT_EQ(items(g.ece_rprm, g.ece_rprm_start, g.ece_rprm_offs, 1, 4, 1), (doubles{3.5}));
  // top2 through gmemodel gm (gi 11, gr 12.5, gs nope): only the integer
  // and real parameters of ece parts take model values.
  EXPECT_EQ(items(g.ece_iprm, g.ece_iprm_start, g.ece_iprm_offs, 3, 1, 1), (ints{11}));
  EXPECT_EQ(items(g.ece_rprm, g.ece_rprm_start, g.ece_rprm_offs, 3, 1, 1), (doubles{12.5}));
  EXPECT_EQ(str_items(g.ece_sprm, g.ece_sprm_start, g.ece_sprm_offs, 3, 0, 1),
            (std::vector<std::string>{"hello"}));
  EXPECT_EQ(items(g.dce_iprm, g.dce_iprm_start, g.dce_iprm_offs, 3, 0, 1), (ints{5}));
  EXPECT_EQ(items(g.gce_sv, g.gce_sv_start, g.gce_sv_offs, 3, 0, 1), (doubles{0.1}));
}

TEST_F(GmesBasic, ThreeLevels) {
  libs l;
  const gmes_class& g = *l.gmes;
  // deep: empty brings z1 z2 (2, 3), res2 is part 0, top's parts follow
  // at 1 .. 5 with top's r, 3, 4 as deep's 4, 5, 6.
  EXPECT_EQ(g.n_ece[4], 6);
  EXPECT_EQ(g.n_dce[4], 4);
  EXPECT_EQ(g.n_gce[4], 2);
  EXPECT_EQ(g.ttlnda[4], 7);
  const ints nodes[] = {{0, 1}, {0, 1}, {1, 5}, {1, 4, 5}, {0, 6}, {0, 1, 6}};
  const int n_nd[] = {2, 2, 2, 3, 2, 3};
  for (int j = 0; j < 6; j++)
    EXPECT_EQ(items(g.ece_node, g.ece_node_start, g.ece_node_offs, 4, j, n_nd[j]), nodes[j]) << j;
  // Branch references move once more: top's parts 1 and 3 are deep's 2, 4.
  EXPECT_EQ(items(g.ece_ib, g.ece_ib_start, g.ece_ib_offs, 4, 3, 1), (ints{2}));
  EXPECT_EQ(items(g.ece_ib, g.ece_ib_start, g.ece_ib_offs, 4, 5, 1), (ints{4}));
  // z = top's o2 = outvar vc of top's ece part 1, now deep's part 2.
  EXPECT_EQ(g.ova_flag[g.ova_start[4]], IGL_ELECOV);
  EXPECT_EQ(g.ova_ov1[g.ova_start[4]], 2);
  EXPECT_EQ(g.ova_ov2[g.ova_start[4]], 1);
  // src3's m1 followed top's ti, now set to 1; r1 followed top's tr, not
  // set, so top's default.
  EXPECT_EQ(items(g.ece_iprm, g.ece_iprm_start, g.ece_iprm_offs, 4, 3, 1), (ints{1}));
  EXPECT_EQ(items(g.ece_iprm_flag, g.ece_iprm_start, g.ece_iprm_offs, 4, 3, 1), (ints{-1}));
  EXPECT_EQ(items(g.ece_rprm, g.ece_rprm_start, g.ece_rprm_offs, 4, 3, 1), (doubles{9.5}));
}

// ------------------------------------------------------------ failures and edges

// A minimal gme entry; its sections and body can be replaced one by one.
struct gme_text {
  std::string name = "g1";
  std::string header = "";
  std::string mainnodes_anlg = "mainnodes_anlg: a b";
  std::string auxnodes_anlg = "auxnodes_anlg: m";
  std::string stparms_anlg = "stparms_anlg: sa 0.1";
  std::string igparms_anlg = "igparms_anlg:";
  std::string main_var = "main_var: u";
  std::string aux_var = "aux_var:";
  std::string iparms = "iparms: gi 5";
  std::string sparms = "sparms: gs abc";
  std::string rparms = "rparms: gr 2";
  std::string rparms_derived = "rparms_derived:";
  std::string mainnodes_dgtl = "mainnodes_dgtl: d1";
  std::string auxnodes_dgtl = "auxnodes_dgtl:";
  std::string stparms_dgtl = "stparms_dgtl:";
  std::string igparms_dgtl = "igparms_dgtl:";
  std::string outvar_anlg = "outvar_anlg:";
  std::string outvar_dgtl = "outvar_dgtl:";
  std::string outvar_ac = "outvar_ac:";
  std::string body = "callece res2 name R1 a a b m";
  std::string end = "endgme";

  std::string text() const {
    std::string t = "gme x " + name + header + "\n";
    for (const std::string* s :
         {&mainnodes_anlg, &auxnodes_anlg, &stparms_anlg, &igparms_anlg, &main_var, &aux_var,
          &iparms, &sparms, &rparms, &rparms_derived, &mainnodes_dgtl, &auxnodes_dgtl,
          &stparms_dgtl, &igparms_dgtl, &outvar_anlg, &outvar_dgtl, &outvar_ac})
      t += *s + "\n";
    if (!body.empty()) t += body + "\n";
    if (!end.empty()) t += end + "\n";
    return t;
  }
};

// An entry whose body is body, named name.
gme_text with_body(const std::string& body, const std::string& name = "g1") {
  gme_text e;
  e.name = name;
  e.body = body;
  return e;
}

std::string repeat(const std::string& line, int n) {
  std::string t;
  for (int k = 0; k < n; k++) t += line + "\n";
  return t;
}

struct failure_case {
  const char* what;
  std::string library;
  std::string report;
};

std::vector<failure_case> reader_cases() {
  std::vector<failure_case> c;
  {
    std::string lib;
    for (int k = 0; k < 20; k++) lib += with_body("", "e" + std::to_string(k)).text();
    c.push_back({"20th entry", lib,
                 capacity_report(21, 20, "gmes_class: n is too large! Debug 2.") +
                     library_place(362, ".tvlaux/gmes.aux",
                                   "gme e19, keyword gme: 20 entries, more than the 19 allowed")});
  }
  {
    gme_text e;
    e.name = "g1";
    std::string t = e.text();
    t.replace(0, 3, "gmx");
    c.push_back(
        {"header keyword", t, keyword_report("gmx", "gme", "gmes_class: gme not found. Debug 1.")});
  }
  {
    gme_text e;
    e.auxnodes_anlg = "igparms_anlg:";
    c.push_back({"section order", e.text(),
                 keyword_report("igparms_anlg:", "auxnodes_anlg:",
                                "expect auxnodes_anlg: here, check gme library")});
  }
  {
    gme_text e;
    e.iparms = "iparms: gi";
    c.push_back({"odd pairs", e.text(), "gmes_class: k_rem is not zero (iprm). Halting...\n"});
  }
  {
    gme_text e;
    e.outvar_dgtl = "outvar_dgtl: o1";
    c.push_back(
        {"odd outvar pairs", e.text(), "gmes_class: k_rem is not zero (ovd). Halting...\n"});
  }
  {
    gme_text e;
    e.sparms = "sparms: gs " + std::string(51, 's');
    c.push_back({"51-character sparm", e.text(),
                 "gmes_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
                     library_place(9, ".tvlaux/gmes.aux", "gme g1, keyword gs")});
  }
  {
    gme_text e;
    e.outvar_anlg = "outvar_anlg: o1 vm";
    c.push_back({"outvar without _of_", e.text(),
                 "find_sub_word: _of_ was not found.\nMessage from calling routine:\n"
                 "_of_ not found (ova), check gme library\n"});
  }
  {
    gme_text e;
    e.outvar_ac = "outvar_ac: o1 nodev_of_zz";
    c.push_back({"nodev of no node", e.text(),
                 not_found_report("find_word_3", "zz",
                                  "gmes_class: aux node not found, check gme library")});
  }
  {
    gme_text e;
    e.outvar_dgtl = "outvar_dgtl: o1 st_of_U9";
    c.push_back({"unbound digital outvar", e.text(),
                 "gmes_class: some outvar is not assigned?\n  i_ovd = 0\n"
                 "  Check gme library. Halting..\n"});
  }
  {
    // A dce part binds digital outvars only: an analog outvar naming it stays unbound.
    gme_text e = with_body("calldce inv a d1 y d1 name U1");
    e.outvar_anlg = "outvar_anlg: o2 st_of_U1";
    c.push_back({"analog outvar on a dce part", e.text(),
                 "gmes_class: some outvar is not assigned?\n  i_ova = 0\n"
                 "  Check gme library. Halting..\n"});
  }
  c.push_back({"short model statement", with_body("ecemodel x em x res2 cval").text(),
               "gmes_class: nw_s1=6 is too small.\n  Check ecemodel (DC) statement. Halting...\n"});
  c.push_back({"odd model statement", with_body("gmemodel x gm x g0 gi 1 gr").text(),
               "gmes_class: k_rem is not zero (gmmgme, DC). Halting...\n"});
  c.push_back({"21st model", with_body(repeat("ecemodel x em x res2 cval 1", 21)).text(),
               capacity_report(21, 20, "gmes_class: gmmece is too large.") +
                   library_place(39, ".tvlaux/gmes.aux",
                                 "gme g1, keyword ecemodel: 21, more than the 20 allowed")});
  {
    gme_text e;
    e.end = "";
    c.push_back({"file ends inside an entry", e.text(),
                 "gmes_class: something wrong in the element loop?\n   Halting...\n"});
  }
  c.push_back({"self call", with_body("callgme g1").text(),
               "gmes_gmes_1: a gme entry cannot call itself.\n   gmes name is g1\n"
               "   Halting...\n"});
  c.push_back({"unknown callee", with_body("callgme nosuch").text(),
               not_found_report("find_word_3", "nosuch", "gmes_gmes_1: gmes_name not found")});
  return c;
}

std::vector<failure_case> part_cases() {
  std::vector<failure_case> c;
  c.push_back({"ece with x variables", with_body("callece withx a a b b").text(),
               "gmes_ece: i_eels=2, nxvr=1\n  xvars are not allowed for ece coming from gme\n"
               "  Halting...\n"});
  c.push_back({"gce with x variables", with_body("callgce xamp a u b u c u").text(),
               "gmes_gce: i_gels=1, nxvr=1\n  xvars are not allowed for gce coming from gme\n"
               "  Halting...\n"});
  // The type is compared even when the model gives none of the part's values.
  c.push_back({"model type",
               with_body("ecemodel x em x src3 m1 2\ncallece res2 a a b b model em").text(),
               "gmes_ece: model_type does not match ece type.\n  model_type=src3\n"
               "  ece type=res2\n  Halting...\n"});
  c.push_back({"unknown model", with_body("calldce inv a d1 y d1 model dm").text(),
               not_found_report("find_word_3", "dm", "gmes_dce: model name not found (gmmdce).")});
  c.push_back({"unknown ece", with_body("callece nosuch a a").text(),
               not_found_report("find_word_3", "nosuch", "gmes_ece: eels_name not found")});
  c.push_back({"missing terminal key", with_body("callece res2 a a").text(),
               "find_word_EO_2: word not found.\n   message from calling routine:\n"
               "   gmes_ece: eels_node_name not found.\n   word_in=b\n   Halting...\n"});
  // Keys stand at even positions only: "b" at an odd one is not a key.
  c.push_back({"key at an odd position", with_body("callece res2 a b a a").text(),
               "find_word_EO_2: word not found.\n   message from calling routine:\n"
               "   gmes_ece: eels_node_name not found.\n   word_in=b\n   Halting...\n"});
  c.push_back({"unknown analog node", with_body("callece res2 a a b zz").text(),
               not_found_report("find_word_3", "zz", "gmes_ece: aux node not found.")});
  c.push_back({"unknown dce analog node", with_body("calldce adc ck d1 o d1 ain zz aref a").text(),
               not_found_report("find_word_3", "zz", "gmes_dce: aux node (digital) not found.")});
  c.push_back({"unknown gce variable", with_body("callgce amp in u out zz").text(),
               not_found_report("find_word_3", "zz", "gmes_gce: aux var not found.")});
  // A branch must be named by an earlier part of the same entry.
  c.push_back({"branch of a later part",
               with_body("callece src3 p a n b k m jn m jb R1 dd d1 cv u jnac a jbac R1\n"
                         "callece res2 name R1 a a b b")
                   .text(),
               "gmes_ece: ind. branch of an eels not found.\n   Halting...\n"});
  c.push_back({"independent node not a node",
               with_body("callece res2 name R1 a a b b\n"
                         "callece src3 p a n b k m jn zz jb R1 dd d1 cv u jnac a jbac R1")
                   .text(),
               "gmes_ece: ind. node of an eels not found.\n   Halting...\n"});
  c.push_back({"AC branch",
               with_body("callece res2 name R1 a a b b\n"
                         "callece src3 p a n b k m jn m jb R1 dd d1 cv u jnac a jbac R2")
                   .text(),
               "gmes_ece: ind. branch (ac) of an eels not found.\n   Halting...\n"});
  {
    gme_text e = with_body("callece res2 name R1 a a b b");
    e.outvar_anlg = "outvar_anlg: o1 nope_of_R1";
    c.push_back({"unknown part outvar", e.text(),
                 "find_word_2D_chr_1a: word not found.\n   word_given=<nope>\n"
                 "   message:gmes_ece: outvar name not found.\n   Halting...\n"});
  }
  c.push_back({"unticked word", with_body("callece res2 a a b b zz 1").text(),
               "gmes_ece: some word has not been ticked.\n   word: zz\n   Halting...\n"});
  c.push_back({"name without its value", with_body("callgce amp in u out u name").text(),
               "pick_word_1: index_word is too large! Halting..\n  chr_in = callgceampinuoutuname\n"
               "  index_word = 7\n  no value follows the statement's last word: name\n"});
  c.push_back({"statement string too long",
               with_body("callece res2 a a b b tag " + std::string(50, 't')).text(),
               "gmes_ece: sparm string is too long (at most 49 characters).\n   word: " +
                   std::string(50, 't') + "\n   Calling gme is g1\n   Halting...\n" +
                   library_place(19, ".tvlaux/gmes.aux", "gme g1, keyword tag")});
  c.push_back({"16 dce parts", with_body(repeat("calldce inv a d1 y d1", 16)).text(),
               capacity_report(16, 15, "gmes_dce: n_dce[i_gmes] is too large! Halting..") +
                   library_place(34, ".tvlaux/gmes.aux",
                                 "gme g1, keyword calldce: 16, more than the 15 allowed")});
  c.push_back(
      {"ece parts of the library", with_body(repeat("callece res2 a a b b", 51)).text(),
       capacity_report(51, 50, "gmes_class: n_ece_ttl is too large.") +
           library_place(
               69, ".tvlaux/gmes.aux",
               "gme g1, keyword callece: 51 ece calls in the library, more than the 50 allowed")});
  return c;
}

// The callee inner (one res2 part whose ni follows gi) and a caller.
std::string nested(const std::string& caller_body, const std::string& caller_outvars = "") {
  gme_text inner = with_body("callece res2 name R1 a a b m ni gi", "inner");
  inner.outvar_anlg = "outvar_anlg: vc vc_of_R1";
  inner.iparms = "iparms: gi 5 unused 1";
  gme_text outer = with_body(caller_body, "outer");
  if (!caller_outvars.empty()) outer.outvar_anlg = caller_outvars;
  return inner.text() + outer.text();
}

std::vector<failure_case> nested_cases() {
  std::vector<failure_case> c;
  c.push_back({"callee parameter no part uses", nested("callgme inner a a b b u u d1 d1 unused 3"),
               "gmes_gmes: some word has not been ticked.\n   word: unused\n"
               "   Calling gme is outer\n   Halting...\n"});
  // "name" at an odd position is no instance name: the pair stays unticked.
  c.push_back({"name at an odd position", nested("callgme inner a a b b u u d1 d1 gi 3 X name"),
               "gmes_gmes: some word has not been ticked.\n   word: X\n"
               "   Calling gme is outer\n   Halting...\n"});
  c.push_back({"missing callee terminal", nested("callgme inner a a b b d1 d1"),
               "find_word_EO_2: word not found.\n   message from calling routine:\n"
               "   gmes_gmes: gmes2 var name not found.\n   word_in=u\n   Halting...\n"});
  c.push_back({"unknown caller node", nested("callgme inner a a b zz u u d1 d1"),
               not_found_report("find_word_3", "zz",
                                "gmes_gmes: aux node (analog) not found, check gme library")});
  c.push_back({"model type",
               nested("gmemodel x gm x g1 gi 2\ncallgme inner a a b b u u d1 d1 model gm"),
               "gmes_gmes: model_type does not match gmes2 type.\n  model_type=g1\n"
               "  gmes2 type=inner\n  Halting...\n"});
  c.push_back({"unknown callee outvar",
               nested("callgme inner name X a a b b u u d1 d1", "outvar_anlg: o1 nope_of_X"),
               "find_word_2D_chr_1a: word not found.\n   word_given=<nope>\n"
               "   message:gmes_gmes: outvar (analog) name not found.\n   Halting...\n"});
  // Part counts of the caller are checked after the copy; library totals
  // before each copied part's items are stored.
  {
    const std::string inner = with_body(repeat("calldce inv a d1 y d1", 8), "inner").text();
    const std::string outer =
        with_body(repeat("callgme inner a a b b u u d1 d1", 2), "outer").text();
    c.push_back({"dce parts of the caller", inner + outer,
                 capacity_report(16, 15, "gmes_gmes: n_dce[i_gmes_1] is too large!") +
                     library_place(48, ".tvlaux/gmes.aux",
                                   "gme outer, keyword callgme: 16 dce calls in the entry, more "
                                   "than the 15 allowed")});
  }
  {
    const std::string inner = with_body(repeat("calldce inv a d1 y d1", 13), "inner").text();
    const std::string outer = with_body("callgme inner a a b b u u d1 d1", "outer").text();
    c.push_back({"dce start-up parameters of the library", inner + outer,
                 capacity_report(26, 25, "gmes_gmes: n_dce_ttlsv is too large!") +
                     library_place(52, ".tvlaux/gmes.aux",
                                   "gme outer, keyword callgme: 26, more than the 25 allowed")});
  }
  return c;
}

void run_cases(const std::vector<failure_case>& cases) {
  for (const failure_case& fc : cases) {
    SCOPED_TRACE(fc.what);
    run_folder rf;
    write_libraries(rf, fc.library);
    const fatal_result r = run_fatal([] { libs l; });
    EXPECT_EQ(r.exit_status, 1);
    ASSERT_GE(r.output.size(), fc.report.size()) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() - fc.report.size()), fc.report) << r.output;
  }
}

TEST(GmesFailures, Reader) {
  run_cases(reader_cases());
}
TEST(GmesFailures, PartStatements) {
  run_cases(part_cases());
}
TEST(GmesFailures, NestedEntries) {
  run_cases(nested_cases());
}

// An empty or missing library file gives no entries; an entry without parts or
// outvars is valid.
TEST(GmesEdges, MissingFileAndEmptyEntry) {
  {
    run_folder rf;
    write_libraries(rf, "");
    libs empty;
    EXPECT_EQ(empty.gmes->n, 0);
    std::remove(".tvlaux/gmes.aux");
    libs l;
    EXPECT_EQ(l.gmes->n, 0);
    EXPECT_EQ(l.gmes->i_eels_start[0], 0);
  }
  run_folder rf;
  write_libraries(rf, with_body("").text());
  libs l;
  EXPECT_EQ(l.gmes->n, 1);
  EXPECT_EQ(l.gmes->ttlnda[0], 3);
  EXPECT_EQ(l.gmes->n_ece[0], 0);
}

// A string parameter of 49 characters is stored, one of 50 stops the run in
// the bounded copy; "allow_ac" followed by a word other than "yes" leaves 0.
TEST(GmesEdges, StringLengthsAndHeaderFlag) {
  run_folder rf;
  gme_text e = with_body("");
  e.sparms = "sparms: gs " + std::string(49, 's');
  e.header = " allow_ac no";
  write_libraries(rf, e.text());
  {
    libs l;
    EXPECT_EQ(std::string(l.gmes->sprm[0]), std::string(49, 's'));
    EXPECT_EQ(l.gmes->allow_ac[0], 0);
  }
  e.sparms = "sparms: gs " + std::string(50, 's');
  write_libraries(rf, e.text());
  const fatal_result r = run_fatal([] { libs l; });
  EXPECT_EQ(r.exit_status, 1);
}

// The 20th model statement of a kind is stored; a later model may be named
// by an earlier part; a model of another entry is not visible.
TEST(GmesEdges, ModelsBelongToTheirEntry) {
  run_folder rf;
  gme_text first = with_body(repeat("ecemodel x em x res2 cval 1", 19) +
                             "callece res2 a a b b model last\necemodel x last x res2 ni 4");
  gme_text second = with_body("callece res2 a a b b model last", "g2");
  write_libraries(rf, first.text());
  {
    libs l;
    EXPECT_EQ(l.gmes->gmmece, 20);
    EXPECT_EQ(l.gmes->ece_iprm[0], 4);
  }
  write_libraries(rf, first.text() + second.text());
  const fatal_result r = run_fatal([] { libs l; });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("gmes_ece: model name not found (gmmece)."), std::string::npos);
}

// Two outvars naming one part are both bound by it; a later part of the same
// name binds them again and its binding stands.
TEST(GmesEdges, RepeatedPartNames) {
  run_folder rf;
  gme_text e = with_body("callece res2 name P a a b b\ncallece res2 name P a b b a");
  e.outvar_anlg = "outvar_anlg: o1 vc_of_P o2 va_of_P";
  write_libraries(rf, e.text());
  libs l;
  EXPECT_EQ(ints(l.gmes->ova_ov1, l.gmes->ova_ov1 + 2), (ints{1, 1}));
  EXPECT_EQ(ints(l.gmes->ova_ov2, l.gmes->ova_ov2 + 2), (ints{1, 0}));
  // Both named two-node parts registered a branch.
  EXPECT_EQ(l.gmes->nbr, 2);
  EXPECT_EQ(ints(l.gmes->br_ece, l.gmes->br_ece + 2), (ints{0, 1}));
}

// The 19 entries the library admits, with 95-character names: far more
// than the 400 characters the names of the library once had in all. The
// last calls the first by name and so holds its part.
TEST(GmesEdges, NineteenEntriesOfLongNames) {
  auto name = [](int k) { return "g" + std::to_string(10 + k) + std::string(92, 'n'); };
  std::string text;
  for (int k = 0; k < 18; k++) text += with_body("callece res2 name R1 a a b m", name(k)).text();
  text += with_body("callgme " + name(0) + " a a b b u u d1 d1", name(18)).text();
  run_folder rf;
  write_libraries(rf, text);
  libs l;
  const gmes_class& g = *l.gmes;
  ASSERT_EQ(g.n, 19);
  EXPECT_EQ(g.n_gmes_namechr, 19 * 95);
  for (int k : {0, 17, 18}) {
    EXPECT_EQ(words_list_word(g.gmes_name, g.gmes_name_offs, k), name(k));
    EXPECT_EQ(words_list_find(g.gmes_name, g.gmes_name_offs, g.n, name(k)), k);
  }
  EXPECT_EQ(g.n_ece[18], 1);
  EXPECT_EQ(g.i_eels[g.i_eels_start[18]], g.i_eels[g.i_eels_start[0]]);
}

// ------------------------------------------------------------ name stores past their old sizes

// n names of the given length, distinct: tag, the number, then fill.
std::vector<std::string> long_names(const std::string& tag, int n, int length) {
  std::vector<std::string> v;
  for (int k = 0; k < n; k++) {
    std::string w = tag + std::to_string(k);
    v.push_back(w + std::string(static_cast<std::size_t>(length) - w.size(), 'x'));
  }
  return v;
}

std::string joined(const std::string& keyword, const std::vector<std::string>& words) {
  std::string t = keyword;
  for (const std::string& w : words) t += " " + w;
  return t;
}

// keyword, then name / value pairs.
std::string pairs(const std::string& keyword, const std::vector<std::string>& names,
                  const std::string& value) {
  std::string t = keyword;
  for (const std::string& w : names) t += " " + w + " " + value;
  return t;
}

// A library that fills one name store past the characters it once had, and
// the word of that store a correct reading gives back at a place.
struct grown_case {
  const char* what;
  std::string library;
  std::function<std::string(const gmes_class&)> read_back;
  std::string expected;
};

// Word j of entry i's row of a name table.
std::string row_word(const char* chars, const int* start, int* const* offs, int i, int j) {
  return table_row_word(chars, start, offs, i, j);
}

// Parameter lists of each kind, 21-character names: as many as the library
// admits, past the characters their names once had (10000 integer, 2000
// string, 100000 real, 2000 for each start-up and initial-guess kind).
struct param_case {
  const char* what;
  const char* tag;
  std::string gme_text::*line;
  const char* keyword;
  int count;
  const char* value;
  std::function<std::string(const gmes_class&)> read_back;  // the last name
};

std::vector<param_case> param_cases() {
  using g_t = const gmes_class&;
  return {
      {"integer parameters", "ip", &gme_text::iparms, "iparms:", 500, "1",
       [](g_t g) { return row_word(g.iprm_name, g.iprm_name_start, g.iprm_name_offs, 0, 499); }},
      {"string parameters", "sp", &gme_text::sparms, "sparms:", 100, "s",
       [](g_t g) { return row_word(g.sprm_name, g.sprm_name_start, g.sprm_name_offs, 0, 99); }},
      {"real parameters", "rp", &gme_text::rparms, "rparms:", 5000, "2",
       [](g_t g) { return row_word(g.rprm_name, g.rprm_name_start, g.rprm_name_offs, 0, 4999); }},
      {"analog start-up parameters", "sa", &gme_text::stparms_anlg, "stparms_anlg:", 100, "0.5",
       [](g_t g) { return row_word(g.sva_name, g.sva_name_start, g.sva_name_offs, 0, 99); }},
      {"analog initial-guess parameters", "ia", &gme_text::igparms_anlg, "igparms_anlg:", 100,
       "0.5", [](g_t g) { return row_word(g.iga_name, g.iga_name_start, g.iga_name_offs, 0, 99); }},
      {"digital start-up parameters", "sd", &gme_text::stparms_dgtl, "stparms_dgtl:", 100, "1",
       [](g_t g) { return row_word(g.svd_name, g.svd_name_start, g.svd_name_offs, 0, 99); }},
      {"digital initial-guess parameters", "id", &gme_text::igparms_dgtl, "igparms_dgtl:", 100, "0",
       [](g_t g) { return row_word(g.igd_name, g.igd_name_start, g.igd_name_offs, 0, 99); }},
  };
}

// The outvar sections: the names per entry of a library past the old
// characters, and how to read back a name, the node part of an outvar of
// the last entry, and the bindings.
struct outvar_case {
  const char* what;
  const char* node_what;
  std::string gme_text::*line;
  const char* keyword;
  const char* value;
  std::vector<int> counts;
  std::function<std::string(const gmes_class&, int, int)> read_back;  // name j of entry i
  std::function<std::string(const gmes_class&, int)> node_part;       // of outvar j
  std::function<const int*(const gmes_class&)> ov1;
};

std::vector<outvar_case> outvar_cases() {
  using g_t = const gmes_class&;
  const std::vector<int> ten_of_200(10, 200);
  return {
      {"analog outvars", "node parts of analog outvars", &gme_text::outvar_anlg,
       "outvar_anlg:", "nodev_of_a", ten_of_200,
       [](g_t g, int i, int j) {
         return row_word(g.ova_name, g.ova_name_start, g.ova_name_offs, i, j);
       },
       [](g_t g, int j) { return words_list_word(g.ova_r, g.ova_r_offs, j); },
       [](g_t g) -> const int* { return g.ova_ov1; }},
      {"AC outvars", "node parts of AC outvars", &gme_text::outvar_ac, "outvar_ac:", "nodev_of_a",
       ten_of_200,
       [](g_t g, int i, int j) {
         return row_word(g.ovac_name, g.ovac_name_start, g.ovac_name_offs, i, j);
       },
       [](g_t g, int j) { return words_list_word(g.ovac_r, g.ovac_r_offs, j); },
       [](g_t g) -> const int* { return g.ovac_ov1; }},
      {"digital outvars",
       "node parts of digital outvars",
       &gme_text::outvar_dgtl,
       "outvar_dgtl:",
       "dvar_of_d1",
       {10, 10, 5},
       [](g_t g, int i, int j) {
         return row_word(g.ovd_name, g.ovd_name_start, g.ovd_name_offs, i, j);
       },
       [](g_t g, int j) { return words_list_word(g.ovd_r, g.ovd_r_offs, j); },
       [](g_t g) -> const int* { return g.ovd_ov1; }},
  };
}

std::vector<grown_case> grown_cases() {
  std::vector<grown_case> c;
  {
    // 20 main digital nodes (the library's limit) of 25 characters: 500
    // characters, past 400.
    const auto w = long_names("dn", 20, 25);
    gme_text e;
    e.mainnodes_dgtl = joined("mainnodes_dgtl:", w);
    c.push_back({"main digital nodes", e.text(),
                 [](const gmes_class& g) {
                   return row_word(g.ndd_name, g.ndd_name_start, g.ndd_name_offs, 0, 19);
                 },
                 w[19]});
  }
  {
    // 10 auxiliary digital nodes of 20 characters, past 152; the last one
    // carries a digital outvar.
    const auto w = long_names("da", 10, 20);
    gme_text e;
    e.auxnodes_dgtl = joined("auxnodes_dgtl:", w);
    e.outvar_dgtl = "outvar_dgtl: q dvar_of_" + w[9];
    c.push_back({"auxiliary digital nodes", e.text(),
                 [](const gmes_class& g) { return std::to_string(g.ovd_ov1[0]); }, "10"});
  }
  {
    // 20 named two-node parts (the branch limit) of 20 characters, past
    // 300; the last is the independent branch of a three-node part.
    const auto w = long_names("br", 20, 20);
    std::string body;
    for (const std::string& b : w) body += "callece res2 name " + b + " a a b b\n";
    body += "callece src3 p a n b k m jn m jb " + w[19] + " dd d1 cv u jnac a jbac " + w[19];
    gme_text e = with_body(body);
    c.push_back({"named branches", e.text(),
                 [](const gmes_class& g) {
                   return words_list_word(g.br_name, g.br_name_offs, 19) + " " +
                          std::to_string(g.ece_ib[g.ece_ib_start[0] + g.ece_ib_offs[0][20]]);
                 },
                 w[19] + " 19"});
  }
  for (const param_case& p : param_cases()) {
    const auto w = long_names(p.tag, p.count, 21);
    gme_text e;
    e.*p.line = pairs(p.keyword, w, p.value);
    c.push_back({p.what, e.text(), p.read_back, w.back()});
  }
  {
    // Two entries of 500 main analog nodes (the entry's limit) of 21
    // characters: 21000 characters, past 20000.
    const auto w0 = long_names("na", 500, 21), w1 = long_names("nb", 500, 21);
    std::string lib;
    for (const auto* w : {&w0, &w1}) {
      gme_text e = with_body("callece res2 a " + (*w)[0] + " b " + (*w)[499]);
      e.name = (*w)[0].substr(0, 2);
      e.mainnodes_anlg = joined("mainnodes_anlg:", *w);
      e.auxnodes_anlg = "auxnodes_anlg:";
      lib += e.text();
    }
    c.push_back({"main analog nodes", lib,
                 [](const gmes_class& g) {
                   return row_word(g.nda_name, g.nda_name_start, g.nda_name_offs, 1, 499) + " " +
                          std::to_string(g.ece_node[g.ece_node_start[1] + 1]);
                 },
                 w1[499] + " 499"});
  }
  {
    // 498 auxiliary analog nodes beside the two main ones (500 in the
    // entry) of 16 characters: 7968 characters, past 7500.
    const auto w = long_names("ma", 498, 16);
    gme_text e = with_body("callece res2 a a b " + w[497]);
    e.auxnodes_anlg = joined("auxnodes_anlg:", w);
    e.outvar_anlg = "outvar_anlg: o1 nodev_of_" + w[497];
    c.push_back({"auxiliary analog nodes", e.text(),
                 [](const gmes_class& g) {
                   return std::to_string(g.ova_ov1[0]) + " " + std::to_string(g.ece_node[1]);
                 },
                 "499 499"});
  }
  {
    // Four entries of 500 main variables of 21 characters: 42000
    // characters, past 40000.
    std::string lib;
    std::vector<std::string> last;
    for (int k = 0; k < 4; k++) {
      last = long_names("v" + std::to_string(k), 500, 21);
      gme_text e;
      e.name = "g" + std::to_string(k);
      e.main_var = joined("main_var:", last);
      lib += e.text();
    }
    c.push_back({"main variables", lib,
                 [](const gmes_class& g) {
                   return row_word(g.vr_name, g.vr_name_start, g.vr_name_offs, 3, 499);
                 },
                 last[499]});
  }
  {
    // 499 auxiliary variables beside u of 16 characters: 7984 characters,
    // past 7500.
    const auto w = long_names("va", 499, 16);
    gme_text e;
    e.aux_var = joined("aux_var:", w);
    e.outvar_anlg = "outvar_anlg: o1 var_of_" + w[498];
    c.push_back({"auxiliary variables", e.text(),
                 [](const gmes_class& g) { return std::to_string(g.ova_ov1[0]); }, "499"});
  }
  // Outvar names: ten entries of 200 analog (AC) outvars of 21 characters,
  // 42000 characters past 40000; three entries of ten, ten and five digital
  // outvars, 525 characters past 500.
  for (const outvar_case& o : outvar_cases()) {
    std::string lib;
    std::vector<std::string> last;
    for (int k = 0; k < static_cast<int>(o.counts.size()); k++) {
      last = long_names("o" + std::to_string(k), o.counts[static_cast<std::size_t>(k)], 21);
      gme_text e;
      e.name = "g" + std::to_string(k);
      e.*o.line = pairs(o.keyword, last, o.value);
      lib += e.text();
    }
    const int i = static_cast<int>(o.counts.size()) - 1;
    const int j = static_cast<int>(last.size()) - 1;
    c.push_back({o.what, lib, [o, i, j](const gmes_class& g) { return o.read_back(g, i, j); },
                 last.back()});
  }
  // The node parts of outvars of one entry: 200 analog (AC) outvars on a
  // 60-character node, 12000 characters past 10000; ten digital outvars on a
  // 60-character digital node, 600 past 500.
  {
    const std::string node(60, 'n');
    for (const outvar_case& o : outvar_cases()) {
      const bool digital = o.keyword == std::string("outvar_dgtl:");
      const auto w = long_names("o", digital ? 10 : 200, 5);
      gme_text e;
      if (digital)
        e.mainnodes_dgtl = "mainnodes_dgtl: d1 " + node;
      else
        e.mainnodes_anlg = "mainnodes_anlg: a b " + node;
      e.*o.line = pairs(o.keyword, w, (digital ? "dvar_of_" : "nodev_of_") + node);
      const int last = static_cast<int>(w.size()) - 1;
      c.push_back({o.node_what, e.text(),
                   [o, last](const gmes_class& g) {
                     return o.node_part(g, last) + " " + std::to_string(o.ov1(g)[last]);
                   },
                   node + (digital ? " 1" : " 2")});
    }
  }
  return c;
}

TEST(GmesEdges, NameStoresPastTheirOldSizes) {
  for (const grown_case& gc : grown_cases()) {
    SCOPED_TRACE(gc.what);
    run_folder rf;
    write_libraries(rf, gc.library);
    const fatal_result r = run_fatal([] { libs l; });
    EXPECT_EQ(r.exit_status, 0) << r.output;
    if (r.exit_status != 0) continue;
    libs l;
    EXPECT_EQ(gc.read_back(*l.gmes), gc.expected);
  }
}

// Entry ent of a library text, from its header to its end word, renamed
// to name and with its "sparms:" line replaced by sparms.
std::string widened(const std::string& lib, const std::string& header, const std::string& end,
                    const std::string& name, const std::string& sparms) {
  const std::size_t at = lib.find(header);
  std::string e = lib.substr(at, lib.find(end, at) + end.size() - at) + "\n";
  e.replace(0, header.size(), header.substr(0, header.rfind(' ') + 1) + name);
  const std::size_t s = e.find("sparms:");
  return "\n" + e.replace(s, e.find('\n', s) - s, sparms);
}

// n words "<tag>k<sep>a", k = first ... first + n - 1.
std::string string_pairs(const std::string& tag, int first, int n, const std::string& sep) {
  std::string t;
  for (int k = first; k < first + n; k++) t += " " + tag + std::to_string(k) + sep + "a";
  return t;
}

// A library whose string values pass an old size of a store: the gme's
// own defaults (100 slots), and those of its ece (200), dce (50) and gce
// parts (500). Entry ga makes each part's last two strings follow its own gs
// and a literal; gb takes ga's parts over, gs given as "other". The reading
// back is the store's total and the values and flags at places past the
// old size.
struct string_case {
  const char* what;
  std::string eels_added, gels_added;  // entries behind the fixtures'
  std::string gmes;
  std::function<std::string(const gmes_class&)> read_back;
  std::string expected;
};

TEST(GmesEdges, StringSlotsPastTheirOldSizes) {
  const std::string gb = with_body("callgme ga a a b b u u d1 d1 gs other", "gb").text();
  // The last two string values of part tables and the flag of ga's last
  // but one.
  const auto last_two = [](char* const* v, const int* flags, int total, int ga_flag_at) {
    return std::to_string(total) + " " + v[total - 2] + " " + v[total - 1] + " " +
           std::to_string(flags[ga_flag_at]);
  };
  std::vector<string_case> cases;
  {
    // 101 defaults of the gme; R1's tag follows the last, given by gb.
    gme_text e = with_body("callece res2 name R1 a a b m tag s100", "ga");
    e.sparms = "sparms:";
    for (int k = 0; k <= 100; k++) e.sparms += " s" + std::to_string(k) + " v" + std::to_string(k);
    cases.push_back({"gme defaults", "", "",
                     e.text() + with_body("callgme ga a a b b u u d1 d1 s100 late", "gb").text(),
                     [](const gmes_class& g) {
                       return std::string(g.sprm[g.sprm_start[0] + 100]) + " " +
                              std::to_string(g.ece_sprm_flag[0]) + " " + g.ece_sprm[1];
                     },
                     "v100 100 late"});
  }
  cases.push_back({"ece parts",
                   widened(read_source("tests/celib/fixtures/gmes_eels.aux"), "ece xx res2",
                           "endece", "wide", "sparms:" + string_pairs("t", 0, 10, " ")),
                   "", with_body(repeat("callece wide a a b b t8 gs t9 zz", 12), "ga").text() + gb,
                   [&](const gmes_class& g) {
                     return last_two(g.ece_sprm, g.ece_sprm_flag, g.n_ece_ttlsprm, 118);
                   },
                   "240 other zz 0"});
  cases.push_back({"dce parts", "", "",
                   with_body(repeat("calldce wide a d1 y d1 s24 gs s25 zz", 2), "ga").text() + gb,
                   [&](const gmes_class& g) {
                     return last_two(g.dce_sprm, g.dce_sprm_flag, g.n_dce_ttlsprm, 50);
                   },
                   "104 other zz 0"});
  cases.push_back({"gce parts", "",
                   widened(read_source("tests/celib/fixtures/gmes_gels.aux"), "gce t amp", "endgce",
                           "wide", "sparms: lab=hello" + string_pairs("l", 1, 10, "=")),
                   with_body(repeat("callgce wide in u out u l9 gs l10 zz", 25), "ga").text() + gb,
                   [&](const gmes_class& g) {
                     return last_two(g.gce_sprm, g.gce_sprm_flag, g.n_gce_ttlsprm, 273);
                   },
                   "550 other zz 0"});
  for (const string_case& sc : cases) {
    SCOPED_TRACE(sc.what);
    run_folder rf;
    write_libraries(rf, sc.gmes);
    rf.write(".tvlaux/eels.aux", read_source("tests/celib/fixtures/gmes_eels.aux") + sc.eels_added);
    rf.write(".tvlaux/gels.aux", read_source("tests/celib/fixtures/gmes_gels.aux") + sc.gels_added);
    const fatal_result r = run_fatal([] { libs l; });
    EXPECT_EQ(r.exit_status, 0) << r.output;
    if (r.exit_status != 0) continue;
    libs l;
    EXPECT_EQ(sc.read_back(*l.gmes), sc.expected);
  }
}

// The parts before "_of_" of the outvars of one entry: 200 analog and 200 AC
// outvars naming a 60-character outvar of an ece part, 12000 characters each
// past 10000, and ten digital ones naming a 60-character outvar of a dce
// part, 600 past 500.
TEST(GmesEdges, LongPartOutvarNames) {
  const std::string ov(60, 'q');
  run_folder rf;
  gme_text e = with_body("callece res2 name R1 a a b m\ncalldce inv a d1 y d1 name U1");
  const auto o = long_names("o", 200, 5);
  e.outvar_anlg = pairs("outvar_anlg:", o, ov + "_of_R1");
  e.outvar_ac = pairs("outvar_ac:", o, ov + "_of_R1");
  e.outvar_dgtl =
      pairs("outvar_dgtl:", std::vector<std::string>(o.begin(), o.begin() + 10), ov + "_of_U1");
  write_libraries(rf, e.text());
  // The fixture's text with added behind the line that starts with line.
  auto with_outvar = [](std::string t, const std::string& line, const std::string& added) {
    t.replace(t.find(line), line.size(), line + added);
    return t;
  };
  const std::string eels = with_outvar(read_source("tests/celib/fixtures/gmes_eels.aux"),
                                       "outvar: va nodev_of_a vc c_of_C1", " " + ov + " c_of_C1");
  rf.write(".tvlaux/eels.aux",
           with_outvar(eels, "outvar_ac: vac nodev_of_b", " " + ov + " nodev_of_b"));
  rf.write(".tvlaux/dels.aux", with_outvar(read_source("tests/celib/fixtures/gmes_dels.aux"),
                                           "outvar: st=dstate_of_u1", " " + ov + "=dstate_of_u1"));
  const fatal_result r = run_fatal([] { libs l; });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  libs l;
  const gmes_class& g = *l.gmes;
  EXPECT_EQ(words_list_word(g.ova_l, g.ova_l_offs, 199), ov);
  EXPECT_EQ(words_list_word(g.ovac_l, g.ovac_l_offs, 199), ov);
  EXPECT_EQ(words_list_word(g.ovd_l, g.ovd_l_offs, 9), ov);
  // Each binds the added outvar (after the fixture's own) of part 0.
  EXPECT_EQ(g.ova_flag[199], IGL_ELECOV);
  EXPECT_EQ(g.ova_ov2[199], 2);
  EXPECT_EQ(g.ovac_flag[199], IGL_ELECOVAC);
  EXPECT_EQ(g.ovac_ov2[199], 1);
  EXPECT_EQ(g.ovd_flag[9], IGL_DGTLOV);
  EXPECT_EQ(g.ovd_ov2[9], 1);
}

}  // namespace

}  // namespace gmes_library_test_file
