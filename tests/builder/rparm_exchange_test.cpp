// Run-time parameter exchange on small hand-made instance records over the
// fixture libraries: the element kind, instance and parameter position each
// block resolves to, the marks of the basic instances that derive from the
// named parameter (directly and through a mixed element), and the halts of
// unresolved references in both groups of both exchange kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "builder_test_util.h"
#include "cct_class.h"
#include "fatal.h"

namespace rparm_exchange_test_file {

namespace {

using namespace builder_test;

using block = std::pair<std::string, std::string>;  // element name, parameter name

// Libraries: eels builder_eels.aux (div: ca; res2: cval), gels
// gels_nested.aux (amp: gain off), dels dels_nested.aux (nand2: td tr), xels
// xels_basic.aux (sum2: kk gg), gmes stmts_gmes_extra.aux (gmf: gr, one res2
// part).
const int DIV = 0, RES2 = 10, AMP = 0, NAND2 = 0, SUM2 = 0, GMF = 0;

// Instances:
//   eelu E1 (res2): ebeu 0 uses cval, ebeu 1 a fixed value;
//   eelu E2 (div): ebeu 2 uses ca;
//   eelu part of M1 (res2, cval linked to gr): ebeu 3 uses cval, ebeu 4 fixed;
//   delu D1 (nand2): dbeu 0 uses tr; delu part of M1 (td linked): dbeu 1 uses td;
//   gelu G1 (amp): gbeu 0 uses off; gelu part of M1 (gain linked): gbeu 1 uses gain;
//   xelu X1 (sum2): xbeu 0 uses gg;
//   gmeu M1 (gmf).
// The blocks are appended as further control and x instances.
struct exchange_world {
  run_folder rf;
  std::unique_ptr<elibs> e;
  std::unique_ptr<gdx_libs> g;
  std::unique_ptr<gmes_class> gmes;
  eelu_class eelu;
  delu_class delu;
  gelu_class gelu;
  xelu_class xelu;
  gmeu_class gmeu;
  ebeu_class ebeu;
  dbeu_class dbeu;
  gbeu_class gbeu;
  xbeu_class xbeu;
  cct_class cct;

  explicit exchange_world(const std::string& gels_extra = "") {
    write_libraries(rf);
    if (!gels_extra.empty())
      rf.write(".tvlaux/gels.aux",
               source_file("tests/celib/fixtures/gels_nested.aux") + gels_extra);
    rf.write(".tvlaux/eels.aux", source_file("tests/builder/fixtures/builder_eels.aux"));
    rf.write(".tvlaux/gmes.aux", source_file("tests/statements/fixtures/stmts_gmes_extra.aux"));
    e.reset(new elibs);
    g.reset(new gdx_libs);
    gmes.reset(new gmes_class(g->dels.get(), e->eels.get(), g->gels.get()));

    const std::vector<int> none = {-1};
    eelu.n = 3;
    eelu.name = {"E1", "E2", ""};
    eelu.i_eels = {RES2, DIV, RES2};
    eelu.ip_ebeu = {0, 2, 3, 5};
    eelu.i_gmeu_rprm = {none, none, {0}};
    eelu.j_gmeu_rprm = {none, none, {0}};
    ebeu.n = 5;
    ebeu.map_rprm = {{0}, {-1}, {0}, {0}, {-1}};

    delu.n = 2;
    delu.name = {"D1", ""};
    delu.i_dels = {NAND2, NAND2};
    delu.ip_dbeu = {0, 1, 2};
    delu.i_gmeu_rprm = {{-1, -1}, {0, -1}};
    delu.j_gmeu_rprm = {{-1, -1}, {0, -1}};
    dbeu.n = 2;
    dbeu.map_rprm = {{1, -1}, {0, -1}};

    gelu.n = 2;
    gelu.name = {"G1", ""};
    gelu.i_gels = {AMP, AMP};
    gelu.ip_gbeu = {0, 1, 2};
    gelu.i_gmeu_rprm = {{-1, -1}, {0, -1}};
    gelu.j_gmeu_rprm = {{-1, -1}, {0, -1}};
    gbeu.n = 2;
    gbeu.map_rprm = {{-1, 1}, {0, -1}};

    xelu.n = 1;
    xelu.name = {"X1"};
    xelu.i_xels = {SUM2};
    xelu.ip_xbeu = {0, 1};
    xbeu.n = 1;
    xbeu.map_rprm = {{1}};

    gmeu.n = 1;
    gmeu.name = {"M1"};
    gmeu.i_gmes = {GMF};
  }

  // Appends the blocks as instances of beu with their two string
  // parameters, and lists them (list, n and -1 resolution entries).
  template <class B>
  static void add_blocks(B& beu, const std::vector<block>& blocks, int& n_list,
                         std::vector<int>& list, std::vector<int>& kind, std::vector<int>& elem,
                         std::vector<int>& prm) {
    const int first = beu.n;
    beu.n += static_cast<int>(blocks.size());
    beu.map_rprm.resize(sz(beu.n));
    beu.sprm1d.resize(2 * beu.n);
    beu.ip_sprm1d.assign(sz(first), 0);
    for (int b = first; b <= beu.n; ++b) beu.ip_sprm1d.push_back(2 * (b - first));
    for (size_t j = 0; j < blocks.size(); ++j) {
      beu.sprm1d.set(2 * static_cast<int>(j), blocks[j].first.c_str());
      beu.sprm1d.set(2 * static_cast<int>(j) + 1, blocks[j].second.c_str());
    }
    for (std::vector<int>* v : {&list, &kind, &elem, &prm}) v->assign(sz(beu.n), -1);
    n_list = static_cast<int>(blocks.size());
    for (int j = 0; j < n_list; ++j) list[sz(j)] = first + j;
  }

  void set_blocks(const std::vector<block>& gb, const std::vector<block>& xb) {
    add_blocks(gbeu, gb, cct.n_setrparm_g, cct.setrparm_g, cct.setrparm_g_kind, cct.setrparm_g_elem,
               cct.setrparm_g_prm);
    add_blocks(xbeu, xb, cct.n_setrparm_x, cct.setrparm_x, cct.setrparm_x_kind, cct.setrparm_x_elem,
               cct.setrparm_x_prm);
  }
  void get_blocks(const std::vector<block>& gb, const std::vector<block>& xb) {
    add_blocks(gbeu, gb, cct.n_getrparm_g, cct.getrparm_g, cct.getrparm_g_kind, cct.getrparm_g_elem,
               cct.getrparm_g_prm);
    add_blocks(xbeu, xb, cct.n_getrparm_x, cct.getrparm_x, cct.getrparm_x_kind, cct.getrparm_x_elem,
               cct.getrparm_x_prm);
  }

  void set_rparm_1() {
    cct.set_rparm_1(e->eels.get(), e->ebes.get(), g->gels.get(), g->gbes.get(), g->dels.get(),
                    g->dbes.get(), g->xels.get(), g->xbes.get(), &eelu, &ebeu, &gelu, &gbeu, &delu,
                    &dbeu, &xelu, &xbeu, &gmeu, gmes.get());
  }
  void get_rparm_1() {
    cct.get_rparm_1(e->eels.get(), e->ebes.get(), g->gels.get(), g->gbes.get(), g->dels.get(),
                    g->dbes.get(), g->xels.get(), g->xbes.get(), &eelu, &ebeu, &gelu, &gbeu, &delu,
                    &dbeu, &xelu, &xbeu, &gmeu, gmes.get());
  }
};

// Kind, element and parameter position of a resolved block.
struct resolved {
  int kind, elem, prm;
};

std::vector<int> entry(const std::vector<int>& kind, const std::vector<int>& elem,
                       const std::vector<int>& prm, int j) {
  return {kind[sz(j)], elem[sz(j)], prm[sz(j)]};
}

TEST(RparmExchange, EachKindOfElementResolvesAndMarksWhatDerivesFromIt) {
  struct exchange_case {
    block b;
    resolved want;
    std::vector<int> ebeu, dbeu, gbeu, xbeu;  // marks over the non-block instances
  };
  const exchange_case cases[] = {
      {{"E1", "cval"}, {IGL_ECE, 0, 0}, {1, 0, 0, 0, 0}, {0, 0}, {0, 0}, {0}},
      {{"E2", "ca"}, {IGL_ECE, 1, 0}, {0, 0, 1, 0, 0}, {0, 0}, {0, 0}, {0}},
      {{"D1", "tr"}, {IGL_DCE, 0, 1}, {0, 0, 0, 0, 0}, {1, 0}, {0, 0}, {0}},
      {{"D1", "td"}, {IGL_DCE, 0, 0}, {0, 0, 0, 0, 0}, {0, 0}, {0, 0}, {0}},
      {{"G1", "off"}, {IGL_GCE, 0, 1}, {0, 0, 0, 0, 0}, {0, 0}, {1, 0}, {0}},
      {{"X1", "gg"}, {IGL_XCE, 0, 1}, {0, 0, 0, 0, 0}, {0, 0}, {0, 0}, {1}},
      {{"X1", "kk"}, {IGL_XCE, 0, 0}, {0, 0, 0, 0, 0}, {0, 0}, {0, 0}, {0}},
      // The mixed element marks its parts' instances that take the named
      // parameter, never one holding a fixed value.
      {{"M1", "gr"}, {IGL_GME, 0, 0}, {0, 0, 0, 1, 0}, {0, 1}, {0, 1}, {0}},
  };
  for (const exchange_case& c : cases) {
    SCOPED_TRACE(c.b.first + " " + c.b.second);
    exchange_world w;
    w.set_blocks({c.b}, {});
    w.set_rparm_1();
    const cct_class& t = w.cct;
    EXPECT_EQ(entry(t.setrparm_g_kind, t.setrparm_g_elem, t.setrparm_g_prm, 0),
              (std::vector<int>{c.want.kind, c.want.elem, c.want.prm}));
    const std::vector<int> g_marks(t.setrparm_g_gbeu.begin(), t.setrparm_g_gbeu.begin() + 2);
    EXPECT_EQ(t.setrparm_g_ebeu, c.ebeu);
    EXPECT_EQ(t.setrparm_g_dbeu, c.dbeu);
    EXPECT_EQ(g_marks, c.gbeu);
    EXPECT_EQ(t.setrparm_g_gbeu[2], 0);  // the block itself
    EXPECT_EQ(t.setrparm_g_xbeu, c.xbeu);
    // The x group and the get groups are left alone.
    EXPECT_EQ(t.setrparm_x_ebeu, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(t.getrparm_g_ebeu.empty());
  }
}

TEST(RparmExchange, XBlocksAndGetBlocksResolveIntoTheirOwnGroups) {
  exchange_world w;
  w.get_blocks({{"G1", "gain"}}, {{"E1", "cval"}, {"X1", "gg"}});
  w.set_rparm_1();  // no set_rparm blocks: marks allocated, all 0
  w.get_rparm_1();
  const cct_class& t = w.cct;
  EXPECT_EQ(t.setrparm_g_ebeu, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(t.setrparm_x_xbeu, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(t.setrparm_g_kind.empty());  // left untouched
  EXPECT_EQ(entry(t.getrparm_g_kind, t.getrparm_g_elem, t.getrparm_g_prm, 0),
            (std::vector<int>{IGL_GCE, 0, 0}));
  EXPECT_EQ(entry(t.getrparm_x_kind, t.getrparm_x_elem, t.getrparm_x_prm, 0),
            (std::vector<int>{IGL_ECE, 0, 0}));
  EXPECT_EQ(entry(t.getrparm_x_kind, t.getrparm_x_elem, t.getrparm_x_prm, 1),
            (std::vector<int>{IGL_XCE, 0, 1}));
  EXPECT_EQ(t.getrparm_g_gbeu, (std::vector<int>{0, 0, 0}));  // G1's instance uses off only
  EXPECT_EQ(t.getrparm_x_ebeu, (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(t.getrparm_x_xbeu, (std::vector<int>{1, 0, 0}));
}

// A gce entry with the real parameter of res2's name, appended to gels.aux.
const char* const kGcEntry =
    "\ngce t gc\nbegin_dc\nmainvars: in out\nauxvars:\nxvars:\noutvar:\nbias:\nstparms:\n"
    "igparms:\niparms:\nsparms:\nrparms: cval=1\nrparms_derived:\n"
    "gbe type=gain name=g1 x=in y=out k=cval\nend_dc\nC: compiled\nendC\nbegin_ac\n"
    "outvar_ac:\nend_ac\nendgce\n";
const int GC = 4;

TEST(RparmExchange, LaterListsOverrideEarlierOnes) {
  // An eelement and a gelement of one name, both entries with cval: the
  // gelement decides.
  exchange_world w(kGcEntry);
  w.gelu.name[0] = "E1";
  w.gelu.i_gels[0] = GC;
  w.gbeu.map_rprm[0] = {0};
  w.set_blocks({{"E1", "cval"}}, {});
  w.set_rparm_1();
  EXPECT_EQ(entry(w.cct.setrparm_g_kind, w.cct.setrparm_g_elem, w.cct.setrparm_g_prm, 0),
            (std::vector<int>{IGL_GCE, 0, 0}));
  EXPECT_EQ(w.cct.setrparm_g_gbeu, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(w.cct.setrparm_g_ebeu, (std::vector<int>{0, 0, 0, 0, 0}));

  // Every list is searched: a parameter that only the gelement's entry
  // holds halts at the eelement.
  exchange_world m;
  m.gelu.name[0] = "E1";
  m.set_blocks({{"E1", "off"}}, {});
  fatal_result r = run_fatal([&] { m.set_rparm_1(); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "cct_class::set_rparm_1: parameter not identified in\n"
            "   one of the set_rparm type gbe.\n"
            "   parameter name is: off\n"
            "   Halting...\n");
}

TEST(RparmExchange, UnresolvedReferencesHalt) {
  struct halt_case {
    bool get;
    std::vector<block> g, x;
    std::string output;
  };
  const std::string tail = "   Halting...\n";
  const halt_case cases[] = {
      {false,
       {{"nobody", "r"}},
       {},
       "cct_class::set_rparm_1: element not identified in\n   one of the set_rparm type gbe.\n"
       "   element name is: nobody\n" +
           tail},
      {false,
       {{"M1", "nope"}},
       {},
       "cct_class::set_rparm_1: parameter not identified in\n   one of the set_rparm type gbe.\n"
       "   parameter name is: nope\n" +
           tail},
      // A mixed element cannot be the target of an x block.
      {false,
       {},
       {{"M1", "gr"}},
       "cct_class::set_rparm_1: element not identified in\n   one of the set_rparm type xbe.\n"
       "   element name is: M1\n" +
           tail},
      {false,
       {},
       {{"E1", "nope"}},
       "cct_class::set_rparm_1 (1): parameter not identified in\n"
       "   one of the set_rparm type xbe.\n   parameter name is: nope\n" +
           tail},
      {false,
       {},
       {{"D1", "nope"}},
       "cct_class::set_rparm_1 (2): parameter not identified in\n"
       "   one of the set_rparm type xbe.\n   parameter name is: nope\n" +
           tail},
      {false,
       {},
       {{"G1", "nope"}},
       "cct_class::set_rparm_1 (3): parameter not identified in\n"
       "   one of the set_rparm type xbe.\n   parameter name is: nope\n" +
           tail},
      {false,
       {},
       {{"X1", "nope"}},
       "cct_class::set_rparm_1 (4): parameter not identified in\n"
       "   one of the set_rparm type xbe.\n   parameter name is: nope\n" +
           tail},
      {true,
       {{"nobody", "r"}},
       {},
       "cct_class::get_rparm_1: element not identified in\n   one of the get_rparm type gbe.\n"
       "   element name is: nobody\n" +
           tail},
      {true,
       {},
       {{"G1", "nope"}},
       "cct_class::get_rparm_1 (3): parameter not identified in\n"
       "   one of the get_rparm type xbe.\n   parameter name is: nope\n" +
           tail},
  };
  for (const halt_case& c : cases) {
    SCOPED_TRACE(c.output);
    exchange_world w;
    if (c.get)
      w.get_blocks(c.g, c.x);
    else
      w.set_blocks(c.g, c.x);
    fatal_result r = run_fatal([&] { c.get ? w.get_rparm_1() : w.set_rparm_1(); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.output);
  }
}

TEST(RparmExchange, BlockWithoutTheTwoNamesHalts) {
  exchange_world w;
  w.set_blocks({{"E1", "cval"}}, {});
  w.gbeu.ip_sprm1d.back() = w.gbeu.ip_sprm1d[sz(w.gbeu.n - 1)] + 1;  // one string parameter
  fatal_result r = run_fatal([&] { w.set_rparm_1(); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "cct_class::set_rparm_1: a set_rparm type gbe has fewer than two string "
            "parameters.\n   Halting...\n");
}

}  // namespace

}  // namespace rparm_exchange_test_file
