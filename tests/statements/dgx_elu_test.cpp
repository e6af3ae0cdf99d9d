// Digital, control and x element statements and their named models: the
// differences from the electrical statements (pseudo types, switch defaults,
// integer start-up values, the x reference node, the x model file's first
// physical line) and their reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cem_classes.h"
#include "delu_class.h"
#include "element_statement.h"
#include "fatal.h"
#include "gelu_class.h"
#include "stmt_test_util.h"
#include "xelu_class.h"

namespace dgx_elu_test_file {

namespace {

using namespace stmt_test;

// Entries of the fixture libraries with the appended ones.
const int AMP = 0, GMF = 4;    // gels
// These are positions in the library files as write_dgx_libraries joins them, and the tests
// compare them with i_gels, i_dels and i_xels. An entry inserted ahead of one of them shifts its
// index, so the constants must follow any change in the order of the fixtures.
const int NAND2 = 0, DMF = 4;  // dels
const int SUM2 = 0, XMF = 2;   // xels

// The extra entries are put after the base text of each library, so the base entries keep their
// indices (amp, nand2 and sum2 stay at 0) while gmf, dmf and xmf land behind them.
void write_dgx_libraries(const run_folder& rf) {
  write_libraries(rf);
  rf.write(".tvlaux/gels.aux", source_file("tests/celib/fixtures/gels_nested.aux") +
                                   source_file("tests/statements/fixtures/stmts_gels_extra.aux"));
  rf.write(".tvlaux/dels.aux", source_file("tests/celib/fixtures/dels_nested.aux") +
                                   source_file("tests/statements/fixtures/stmts_dels_extra.aux"));
  rf.write(".tvlaux/xels.aux", source_file("tests/celib/fixtures/xels_basic.aux") +
                                   source_file("tests/statements/fixtures/stmts_xels_extra.aux"));
}

// A global's index counts within its own kind: gr is the third statement here but the first greal,
// so a real parameter set from it records link 0, and an integer set from gk also records link 0.
// A value that names no global records -1.
const std::string kGlobals = "ginteger gk=9\ngstring gs=zz\ngreal gr=4.7k\n";

// Members are initialised in the order they are declared, and the later ones read the earlier
// ones: cf feeds gprm, and both, with libs, feed the three model sets and ov. Moving a declaration
// up past something it uses would hand it an object that is not yet built.
struct dgx_run {
  circuit_file cf{kCct};
  gprm_class gprm{cf};
  gdx_libs libs;
  gcem_class gcem{cf, gprm, *libs.gels};
  dcem_class dcem{cf, gprm, *libs.dels};
  xcem_class xcem{cf, gprm, *libs.xels};
  ov_class ov{cf, gprm};
  gelu_class gelu;
  delu_class delu;
  xelu_class xelu;
  // The four tables start at 0, 100, 200 and 300, so a terminal looked up in the wrong table gives
  // a number from the wrong range. For example v2 is 101, xb is 201 and d3 is 302.
  names enodes{{"0", "e1"}, 0};
  names vars{{"v1", "v2"}, 100};
  names xvars{{"xa", "xb", "xg"}, 200};
  names dnodes{{"d1", "d2", "d3"}, 300};

  // Type of the statement on line.
  std::string type_of(int line) {
    element_stmt s;
    s.read(cf, line);
    return s.value_after(s.find_any("type"));
  }

  // Works in the order count, allocate, read, pack. The statements of pseudo types are dropped
  // first, because the arrays are sized from the filtered lists and the instance numbers must run
  // without gaps.
  void read_all() {
    const std::vector<int> g = lines_of(cf, "gelement"), d = lines_of(cf, "delement"),
                           x = lines_of(cf, "xelement");
    // Keeps the lines whose type is not in pseudo, in file order. find_name gives a negative
    // result for a name that is not in the list, so a negative result means a real element.
    auto real = [&](const std::vector<int>& lines, std::vector<std::string> pseudo) {
      std::vector<int> r;
      for (int line : lines) {
        const std::string t = type_of(line);
        if (find_name(pseudo, t) < 0) r.push_back(line);
      }
      return r;
    };
    const std::vector<int> gr = real(g, {"connector_g"}), dr = real(d, {"connector_d"}),
                           xr = real(x, {"connector_x", "e_ground_dummy"});
    delu.allocate_1(static_cast<int>(dr.size()), cf, *libs.dels, nullptr);
    gelu.allocate_1(static_cast<int>(gr.size()), cf, *libs.gels, nullptr);
    xelu.allocate_1(static_cast<int>(xr.size()), cf, *libs.xels);
    // set_values_1 is given a line but no instance number, so n serves as the index of the slot
    // being filled. It must start at 0 here and go up after each statement; when the loops end it
    // is the instance count again.
    delu.n = gelu.n = xelu.n = 0;
    for (int line : gr) {
      gelu.flag_gelement[static_cast<size_t>(gelu.n)] = T;
      // The order of the last two tables depends on the kind: a gelement takes the general
      // variables first and the x variables second, and an xelement takes them the other way
      // round. Swapping them would make v1 or xa an unknown name.
      gelu.set_values_1(line, cf, *libs.gels, gcem, ov, gprm, vars.terminals(), xvars.terminals());
      gelu.n++;
    }
    for (int line : dr) {
      // A delement resolves its analog terminals against enodes and its digital ones against
      // dnodes; D2 uses both, with va=gnd from the first and a=d1 y=d2 from the second.
      delu.set_values_1(line, cf, *libs.dels, dcem, ov, gprm, enodes.terminals(),
                        dnodes.terminals());
      delu.n++;
    }
    for (int line : xr) {
      xelu.flag_xelement[static_cast<size_t>(xelu.n)] = T;
      xelu.set_values_1(line, cf, *libs.xels, xcem, ov, gprm, xvars.terminals(), vars.terminals());
      xelu.n++;
    }
    // Packing comes last because the offsets are running sums over the finished per-instance
    // vectors.
    gelu.convert_2d_to_1d_1(*libs.gels);
    delu.convert_2d_to_1d_1(*libs.dels);
    xelu.convert_2d_to_1d_1(*libs.xels);
  }
};

// The connector statements stand between real elements on purpose of position: A1 and G2 must
// still be instances 0 and 1. The two ground dummies define gnd and xgd, which D2, X1 and X2 then
// use as terminals. Model values that a statement also gives, such as gain 8 against gain=gr, show
// which of the two wins.
const std::string kBlock =
    "refnode 0\n"
    "x_refnode xg\n"
    "gmodel name gm type amp gain 8 lab mlab\n"
    "dmodel name dm type nand2 td 5n s0 0\n"
    "xmodel name xm type sum2 kk 6 fname m.dat\n"
    "gelement type=amp name=A1 in=v1 out=v2 xa=xa gain=gr n1=gk model=gm write_parms=no\n"
    "gelement type=connector_g name=CG\n"
    "gelement type=gmf name=G2 in=v2 out=v1 model_file=g.txt b=3 s1=gr\n"
    "delement type=nand2 name=D1 a=d1 b=d2 y=d3 model=dm tr=gr ni=gk\n"
    "delement type=connector_d name=CD\n"
    "delement type=dmf name=D2 a=d1 y=d2 va=gnd model_file=d.txt s0=gk\n"
    "eelement type=ground_dummy name=GD c=gnd\n"
    "xelement type=e_ground_dummy name=XG c=xgd\n"
    "xelement type=sum2 name=X1 in1=xa in2=xgd out=xb gA=v1 gB=v2 model=xm nn=gk\n"
    "xelement type=xmf name=X2 in1=xa in2=xb out=xgd g=v1 model_file=x.txt compute_acp=no\n"
    "outvar: o1 gain_of_A1 o2 kb_of_G2 o3 tr_of_D1 o4 kk_of_X1 o5 ks_of_X2\n";

// The run is held by pointer because building dgx_run already reads the circuit file. SetUp
// therefore writes the libraries, model files and circuit first, then constructs the run, then
// reads the elements.
class DgxRead : public ::testing::Test {
 protected:
  run_folder rf;
  std::unique_ptr<dgx_run> run;
  void SetUp() override {
    write_dgx_libraries(rf);
    // The values of G2 are split over a continuation line, so k 5 and m 4 both arrive only if the
    // line starting with + is joined to the one before it.
    rf.write("g.txt", "# comment lines are skipped\ngmodel name a type gmf k 5\n+ m 4\n");
    rf.write("d.txt", "dmodel name a type dmf td 4n m 7 i0 2\n");
    // The xmodel statement has to be on the first physical line here. A comment above it, as in
    // g.txt, would make the read halt with "keyword xmodel not found".
    rf.write("x.txt", "xmodel name a type xmf kk 3 gg 4\n");
    rf.write(kCct, circuit(kGlobals, kBlock));
    run.reset(new dgx_run);
    run->read_all();
  }
};

// A1 checks the order of precedence: model gm gives gain 8, but the statement's gain=gr replaces
// it, so the first real is 4700 with link 0. The text mlab is given by the model alone and
// survives.
TEST_F(DgxRead, ControlInstances) {
  const gelu_class& g = run->gelu;
  ASSERT_EQ(g.n, 2);
  EXPECT_EQ(g.i_gels, (std::vector<int>{AMP, GMF}));
  EXPECT_EQ(g.name, (std::vector<std::string>{"A1", "G2"}));
  // A1: model gm, then the statement's globals with their links.
  EXPECT_EQ(g.rprm[0], (std::vector<double>{4700.0, 1.0}));
  EXPECT_EQ(g.i_gprm_rprm[0], (std::vector<int>{0, -1}));
  EXPECT_EQ(g.iprm[0], std::vector<int>{9});
  EXPECT_EQ(g.i_gprm_iprm[0], std::vector<int>{0});
  EXPECT_STREQ(g.sprm[0][0], "mlab");
  EXPECT_EQ(g.sv[0], std::vector<double>{1.5});
  EXPECT_EQ(g.vr[0], (std::vector<int>{100, 101}));
  EXPECT_EQ(g.xvr[0], std::vector<int>{200});
  EXPECT_EQ(g.i_bias[0], std::vector<int>{-1});
  EXPECT_EQ((std::vector<int>{g.compute_acp[0], g.write_parms[0]}), (std::vector<int>{1, 0}));
  // G2: model file (a comment line first), statement, derived kb = k b.
  EXPECT_EQ(g.rprm[1], (std::vector<double>{5.0, 3.0, 15.0}));
  EXPECT_EQ(g.iprm[1], std::vector<int>{4});
  EXPECT_EQ(g.sv[1], std::vector<double>{4700.0});
  EXPECT_EQ(g.ig[1], std::vector<double>{3.0});
  EXPECT_STREQ(g.sprm[1][0], "g.txt");
  EXPECT_EQ(g.vr[1], (std::vector<int>{101, 100}));
  EXPECT_EQ((std::vector<int>{g.compute_acp[1], g.write_parms[1]}), (std::vector<int>{1, 1}));
  // amp: gain (1 real) and sum2 (2); gmf: one gain block.
  EXPECT_EQ(g.ip_rprm_gbeu, (std::vector<int>{0, 3, 4}));
  // Entry i is where instance i starts and the last entry is the total. A1 has 2 reals and G2 has
  // 3, giving 0, 2, 5, so rprm1d[2] is G2's first real.
  EXPECT_EQ(g.ip_rprm1d, (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(g.ip_bias1d, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(g.rprm1d, (std::vector<double>{4700.0, 1.0, 5.0, 3.0, 15.0}));
  EXPECT_EQ(g.bias1d, std::vector<double>{0.0});
}

TEST_F(DgxRead, DigitalInstances) {
  const delu_class& d = run->delu;
  ASSERT_EQ(d.n, 2);
  EXPECT_EQ(d.i_dels, (std::vector<int>{NAND2, DMF}));
  EXPECT_EQ(d.nd[0], (std::vector<int>{300, 301, 302}));
  EXPECT_TRUE(d.anlg[0].empty());
  // The two reals have different sources: td 5n comes from model dm and tr from the greal gr. Only
  // the second carries a link, hence -1 and 0 on the next line.
  EXPECT_EQ(d.rprm[0], (std::vector<double>{5e-9, 4700.0}));
  EXPECT_EQ(d.i_gprm_rprm[0], (std::vector<int>{-1, 0}));
  EXPECT_EQ(d.iprm[0], std::vector<int>{9});
  EXPECT_EQ(d.sv[0], std::vector<int>{0});
  // Neither dm nor the statement gives a string, so this is the default of the library entry.
  EXPECT_STREQ(d.sprm[0][0], "abc");
  EXPECT_EQ(d.write_parms[0], 0);
  // D2: model file values as integers where the kind is integer; a start-up
  // value named by a ginteger.
  EXPECT_EQ(d.nd[1], (std::vector<int>{300, 301}));
  EXPECT_EQ(d.anlg[1], std::vector<int>{0});  // gnd reads as the reference node
  EXPECT_EQ(d.rprm[1], std::vector<double>{4e-9});
  EXPECT_EQ(d.iprm[1], std::vector<int>{7});
  // Start-up values of digital elements are held as int, unlike the double vectors of the other
  // two kinds; s0=gk therefore reads as the integer 9.
  EXPECT_EQ(d.sv[1], std::vector<int>{9});
  EXPECT_EQ(d.ig[1], std::vector<int>{2});
  EXPECT_EQ(d.ip_rprm1d, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(d.ip_sprm1d, (std::vector<int>{0, 1, 2}));
}

TEST_F(DgxRead, XInstances) {
  const xelu_class& x = run->xelu;
  ASSERT_EQ(x.n, 2);
  EXPECT_EQ(x.i_xels, (std::vector<int>{SUM2, XMF}));
  // The terminals are in1=xa, in2=xgd, out=xb. The name xgd is not in xvars; it maps to the
  // reference xg, which is 202.
  EXPECT_EQ(x.vr[0], (std::vector<int>{200, 202, 201}));  // xgd reads as the x reference node
  EXPECT_EQ(x.gvr[0], (std::vector<int>{100, 101}));
  EXPECT_EQ(x.rprm[0], (std::vector<double>{6.0, 5.0}));
  EXPECT_EQ(x.iprm[0], std::vector<int>{9});
  EXPECT_EQ(x.i_gprm_iprm[0], std::vector<int>{0});
  EXPECT_STREQ(x.sprm[0][0], "m.dat");
  EXPECT_EQ(x.ig[0], std::vector<double>{0.5});
  EXPECT_EQ((std::vector<int>{x.compute_acp[0], x.write_parms[0]}), (std::vector<int>{1, 0}));
  EXPECT_EQ(x.vr[1], (std::vector<int>{200, 201, 202}));
  // The file x.txt gives kk 3 and gg 4, and the third real, 7, is derived from them after reading.
  // It is the ks that the last output variable refers to.
  EXPECT_EQ(x.rprm[1], (std::vector<double>{3.0, 4.0, 7.0}));
  EXPECT_EQ(x.compute_acp[1], 0);
  EXPECT_EQ(x.flag_xelement, std::vector<truefalse>(2, T));
  // The offsets are built from the library's own be_nrprm counts, so this check follows the
  // fixture if the number of reals in a building block changes.
  const int be0 = run->libs.xels->be_nrprm[SUM2];
  EXPECT_EQ(x.ip_rprm_xbeu, (std::vector<int>{0, be0, be0 + run->libs.xels->be_nrprm[XMF]}));
  EXPECT_EQ(x.ip_bias1d, (std::vector<int>{0, 1, 1}));  // sum2 has one bias variable
}

// The variables are bound while the instances are read, since ov is passed to set_values_1. Each
// binding is a flag for the kind, an instance number and a parameter index: kb_of_G2 becomes
// IGL_RPARMG, instance 1, real 2. Derived parameters can be named too, as kb and ks show.
TEST_F(DgxRead, OutputVariablesOfTheThreeKinds) {
  const ov_class& ov = run->ov;
  ASSERT_EQ(ov.n, 5);
  EXPECT_EQ(ov.flag,
            (std::vector<int>{IGL_RPARMG, IGL_RPARMG, IGL_RPARMD, IGL_RPARMX, IGL_RPARMX}));
  EXPECT_EQ(ov.i_elu, (std::vector<int>{0, 1, 0, 0, 1}));
  EXPECT_EQ(ov.ov, (std::vector<int>{0, 2, 1, 0, 2}));
}

// No element is read here; constructing dgx_run is enough to fill the three model sets. g0 sets
// nothing and so shows the defaults of amp, while the other two show a gstring name replaced by zz
// and a greal name replaced by 4700.
TEST(DgxModels, ModelSetsOfTheThreeKinds) {
  run_folder rf;
  write_dgx_libraries(rf);
  rf.write(kCct, circuit(kGlobals,
                         "gmodel name g0 type amp\n"
                         "dmodel name d0 type top igparms g0 g0 7 nm gs\n"
                         "xmodel name x0 type sum2 y0e gr\n"));
  dgx_run r;
  ASSERT_EQ(r.gcem.n, 1);
  EXPECT_EQ(r.gcem.rprm[0], (std::vector<double>{4.0, 1.0}));
  EXPECT_EQ(r.gcem.sv[0], std::vector<double>{1.5});
  ASSERT_EQ(r.dcem.n, 1);
  EXPECT_EQ(r.dcem.i_dels[0], 1);
  EXPECT_EQ(r.dcem.ig[0], std::vector<int>{7});
  EXPECT_STREQ(r.dcem.sprm[0][0], "zz");
  ASSERT_EQ(r.xcem.n, 1);
  EXPECT_EQ(r.xcem.ig[0], std::vector<double>{4700.0});
}

// ---------------------------------------------------------------- failures

fatal_result run_block(const std::string& block,
                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
  // The folder object must outlive the call to run_fatal, because the lambda captures nothing and
  // finds its input through the fixed path kCct and the file names in the statements.
  run_folder rf;
  write_dgx_libraries(rf);
  for (const auto& f : files) rf.write(f.first, f.second);
  rf.write(kCct, circuit(kGlobals,
                         "refnode 0\nx_refnode xg\ngmodel name gm type amp\n"
                         "dmodel name dm type nand2\nxmodel name xm type sum2\n" +
                             block));
  return run_fatal([] {
    dgx_run r;
    r.read_all();
  });
}

// An x model file that never ends is read no further than its line limit.
TEST(DgxFailures, EndlessXModelFile) {
  run_folder rf;
  write_dgx_libraries(rf);
  rf.write(kCct, circuit(kGlobals,
                         "refnode 0\nx_refnode xg\n"
                         "xelement type=xmf in1=xa in2=xb out=xg g=v1 model_file=f\n"));
  // The head is sent once and the tail is then repeated. Neither holds a newline, so the first
  // line has no end and the length limit is what stops the read.
  fifo_feed feed("f", "xmodel name a type xmf ", "kk 1 ");
  const fatal_result r = run_fatal_bounded([] {
    dgx_run r;
    r.read_all();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "set_values_1 (xelu model):\n  the first line of f is too long (more than 9999 "
            "characters).\n  Halting... \n"
            "   at line 8 of .tvlaux/cct.in: xelement, keyword model_file\n");
}

TEST(DgxFailures, ReportsAndExitStatus) {
  // The files member has an empty default, so cases that need no model file leave it out. The
  // label is printed when a check fails, to tell which row it was.
  struct c {
    const char* label;
    std::string block, expected;
    std::vector<std::pair<std::string, std::string>> files = {};
  };
  // These three statements name all the terminals their types need, so whatever a case appends is
  // the cause of the halt.
  const std::string g = "gelement type=amp in=v1 out=v2 xa=xa";
  const std::string d = "delement type=nand2 a=d1 b=d2 y=d3";
  const std::string x = "xelement type=sum2 in1=xa in2=xb out=xg gA=v1 gB=v2";
  // The statement that names the model file, after the halt's own lines.
  const auto named_at = [](const char* statement) {
    return std::string("   at line 11 of .tvlaux/cct.in: ") + statement + ", keyword model_file\n";
  };
  // The expected texts are compared whole, line breaks included. In the last xmodel file case the
  // leading blanks and = are passed over: the keyword is found and the report is about the type,
  // not about a missing keyword.
  const std::vector<c> cases = {
      {"g unused word", g + " zz 1\n",
       "gelu:set_values_1: some word has not been ticked.\n   word: zz\n"
       "   Halting...\n   in gelement of type amp\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 11 of .tvlaux/cct.in\n"},
      {"d unused word", d + " zz 1\n",
       "delu:set_values_1: some word has not been ticked.\n   word: zz\n"
       "   Halting...\n   in delement of type nand2\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 11 of .tvlaux/cct.in\n"},
      {"x unused word", x + " zz 1\n",
       "xelu:set_values_1: some word has not been ticked.\n   word: zz\n"
       "   Halting...\n   in xelement of type sum2\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 11 of .tvlaux/cct.in\n"},
      {"g unknown model", g + " model=nope\n",
       "set_values_1 (gelu model): string <nope> not found.\n   Check this line:\n" + g +
           " model=nope\n   Halting...\n"},
      {"d unknown model", d + " model=nope\n",
       "set_values_1 (delu model): string <nope> not found.\n   Check this line:\n" + d +
           " model=nope\n   Halting...\n"},
      {"x unknown model", x + " model=nope\n",
       "set_values_1 (xelu model): string <nope> not found.\n   Check this line:\n" + x +
           " model=nope\n   Halting...\n"},
      {"g model of another type", "gelement type=gmf in=v1 out=v2 model=gm\n",
       "set_values_1 (gelu model): model gm is of type amp,\n"
       "   but the statement's type is gmf.\n   Check this line:\n"
       "gelement type=gmf in=v1 out=v2 model=gm\n   Halting...\n"},
      {"d model and model file", "delement type=dmf a=d1 y=d2 va=0 model=dm model_file=f\n",
       "set_values_1 (delu):\n  flag_model_sparm and flag_model_cct are both T\n  Halting...\n"},
      {"g model file missing", "gelement type=gmf in=v1 out=v2 model_file=none.txt\n",
       "set_values_1 (gelu model):\n  file name none.txt is not found.\n  Halting... \n" +
           named_at("gelement")},
      {"d model file keyword",
       "delement type=dmf a=d1 y=d2 va=0 model_file=f\n",
       "set_values_1 (delu model):\n  keyword dmodel not found.\n  Halting... \n" +
           named_at("delement"),
       {{"f", "xmodel name a type dmf\n"}}},
      {"x model file begins with a comment",
       "xelement type=xmf in1=xa in2=xb out=xg g=v1 model_file=f\n",
       "set_values_1 (xelu model):\n  keyword xmodel not found.\n  Halting... \n" +
           named_at("xelement"),
       {{"f", "# a comment\nxmodel name a type xmf\n"}}},
      {"x model file type",
       "xelement type=xmf in1=xa in2=xb out=xg g=v1 model_file=f\n",
       "set_values_1 (xelu model):\n  xmf was expected, but sum2 was found.\n  Halting... \n" +
           named_at("xelement"),
       {{"f", "  = xmodel name a type sum2\n"}}},
      {"x terminal missing", "xelement type=sum2 in1=xa in2=xb gA=v1 gB=v2\n",
       "assign_elu_nodes: string <out> not found.\n   Check this line:\n"
       "xelement type=sum2 in1=xa in2=xb gA=v1 gB=v2\n   Halting...\n"},
      {"d unknown digital node", "delement type=nand2 a=d1 b=d2 y=zz\n",
       "assign_elu_nodes: string <zz> not found.\n   Check this line:\n"
       "delement type=nand2 a=d1 b=d2 y=zz\n   Halting...\n"},
      {"g unknown type", "gelement type=nope\n",
       "find_word_3: word not found.\n   word is: nope\n   message from calling routine:\n"
       "   gelu_class: gels_name not found\n   Halting...\n"},
      {"x unknown type", "xelement type=nope\n",
       "find_word_3: word not found.\n   word is: nope\n   message from calling routine:\n"
       "   xelu_class: xels_name not found\n   Halting...\n"},
      {"d unknown type", "delement type=nope\n",
       "find_word_3: word not found.\n   word is: nope\n   message from calling routine:\n"
       "   delu_class: dels_name not found\n   Halting...\n"},
  };
  for (const c& k : cases) {
    const fatal_result r = run_block(k.block, k.files);
    EXPECT_EQ(r.exit_status, 1) << k.label;
    EXPECT_EQ(r.output, k.expected) << k.label;
  }
  // A digital start-up value must be an integer; a ginteger name is one.
  EXPECT_EQ(run_block(d + " s0=1.5\n").exit_status, 1);
  // The same statement with a ginteger name ends with status 0, so the halt for 1.5 is due to the
  // value and not to the rest of the line.
  EXPECT_EQ(run_block(d + " s0=gk\n").exit_status, 0);
  // An x model line beyond its 9999-character buffer is refused.
  const fatal_result r =
      run_block("xelement type=xmf in1=xa in2=xb out=xg g=v1 model_file=f\n",
                {{"f", "xmodel name a type xmf kk " + std::string(10000, '1') + "\n"}});
  // The line is 26 characters of text and 10000 digits, so 10026 in all, past the limit of 9999.
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "set_values_1 (xelu model):\n  the first line of f is too long (more than 9999 "
            "characters).\n  Halting... \n" +
                named_at("xelement"));
}

}  // namespace

}  // namespace dgx_elu_test_file
