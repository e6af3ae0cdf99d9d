// The digital circuit-element library: a hand-written fixture of nested dce
// entries flattened into per-instance tables (node maps, analog maps,
// parameter flags and values, outvar bindings), the reader's limits, and
// its failure reports.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "dbes_class.h"
#include "dels_class.h"
#include "fatal.h"
#include "ragged.h"
#include "run_folder.h"
#include "reports.h"

namespace dels_read_test_file {

namespace {

const char* const DELS = ".tvlaux/dels.aux";

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/celib/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << "missing fixture " << name;
  return s.str();
}

// Reads the template library of the fixture folder, then the dce library.
struct libs {
  std::unique_ptr<dbes_class> dbes;
  std::unique_ptr<dels_class> dels;
};

libs load() {
  constants_class c;
  libs l;
  l.dbes.reset(new dbes_class(F, &c));
  l.dels.reset(new dels_class(l.dbes.get()));
  return l;
}

// Per-instance rows of a three-level table.
std::vector<int> row3(const int* a, const int* start, int* const* offs, int i, int j, int n) {
  std::vector<int> v;
  for (int k = 0; k < n; k++) {
    int x = 0;
    extract_3D_int(a, start, offs, i, j, k, x);
    v.push_back(x);
  }
  return v;
}

double real3(const dels_class& d, int i, int j, int k) {
  return d.be_rprm[d.be_rprm_start[i] + d.be_rprm_offs[i][j] + k];
}
int rflag3(const dels_class& d, int i, int j, int k) {
  return d.be_rprm_flag[d.be_rprm_start[i] + d.be_rprm_offs[i][j] + k];
}
std::string str3(const dels_class& d, int i, int j, int k) {
  return d.be_sprm[d.be_sprm_start[i] + d.be_sprm_offs[i][j] + k];
}
int sflag3(const dels_class& d, int i, int j, int k) {
  return d.be_sprm_flag[d.be_sprm_start[i] + d.be_sprm_offs[i][j] + k];
}
int int3(const dels_class& d, int i, int j, int k) {
  return d.be_iprm[d.be_iprm_start[i] + d.be_iprm_offs[i][j] + k];
}
int iflag3(const dels_class& d, int i, int j, int k) {
  return d.be_iprm_flag[d.be_iprm_start[i] + d.be_iprm_offs[i][j] + k];
}

using ints = std::vector<int>;

class DelsNested : public ::testing::Test {
 protected:
  void SetUp() override {
    rf.write(".tvlaux/dbes.aux", fixture("dels_dbes.aux"));
    rf.write(".tvlaux/dels.aux", fixture("dels_nested.aux"));
  }
  run_folder rf;
};

// Entries: 0 nand2, 1 top, 2 conv, 3 conv2. Templates: 0 gate_t, 1 ff_t,
// 2 adc_t, 3 nul_t.
TEST_F(DelsNested, EntryLevelLists) {
  libs l = load();
  const dels_class& d = *l.dels;
  ASSERT_EQ(d.n, 4);
  EXPECT_EQ(std::string(d.dels_name, d.n_dels_namechr), "nand2topconvconv2");
  const int nd[] = {3, 3, 2, 2}, anlg[] = {0, 1, 2, 2}, nov[] = {2, 3, 1, 1};
  const int ttlnd[] = {4, 5, 2, 2}, nbe[] = {2, 5, 1, 1};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.n_nd[i], nd[i]);
    EXPECT_EQ(d.n_anlg[i], anlg[i]);
    EXPECT_EQ(d.n_ov[i], nov[i]);
    EXPECT_EQ(d.ttlnd_old[i], ttlnd[i]);
    EXPECT_EQ(d.n_be[i], nbe[i]);
  }
  // Flat value lists with their starts; slot n holds the grand total.
  EXPECT_EQ(ints(d.ov_start, d.ov_start + 5), (ints{0, 2, 5, 6, 7}));
  EXPECT_EQ(ints(d.i_dbes_start, d.i_dbes_start + 5), (ints{0, 2, 7, 8, 9}));
  EXPECT_EQ(ints(d.rprm_val_start, d.rprm_val_start + 5), (ints{0, 2, 3, 4, 4}));
  EXPECT_EQ(ints(d.sprm_val_start, d.sprm_val_start + 5), (ints{0, 1, 2, 2, 2}));
  EXPECT_DOUBLE_EQ(d.rprm_val[0], 2e-9);
  EXPECT_DOUBLE_EQ(d.rprm_val[1], 1e-9);
  EXPECT_DOUBLE_EQ(d.rprm_val[2], 3e-9);
  EXPECT_EQ(d.rprm_val[3], 3.0);
  EXPECT_EQ(d.iprm_val[0], 3);
  EXPECT_STREQ(d.sprm_val[0], "abc");
  EXPECT_STREQ(d.sprm_val[1], "xyz");
  EXPECT_EQ(d.n_sv[0], 1);
  EXPECT_EQ(d.sv_val[0], 1);
  EXPECT_EQ(d.n_ig[1], 1);
  EXPECT_EQ(d.ig_val_start[1], 0);
  EXPECT_EQ(d.ig_val[0], 1);
  char w[64];
  extract_2D_chr_1(d.anlg_name, d.anlg_name_start, d.anlg_name_offs, 3, 1, w);
  EXPECT_STREQ(w, "r2");
  extract_2D_chr_1(d.ov_name, d.ov_name_start, d.ov_name_offs, 1, 2, w);
  EXPECT_STREQ(w, "ss");
}

TEST_F(DelsNested, OutvarBindings) {
  libs l = load();
  const dels_class& d = *l.dels;
  // nand2: st = state of u1 (instance 0), hv = logic value of h (node 3).
  // top: y1 = st of X (nand2's instance 0 placed at 1), z1 = hv of X (h
  // becomes top's first internal node, 3), ss = state of f1 (instance 0).
  // conv: cv = state of a1; conv2: c2 = cv of C, instance 0 again.
  EXPECT_EQ(ints(d.ov_flag, d.ov_flag + 7), (ints{15, 14, 15, 14, 15, 15, 15}));
  EXPECT_EQ(ints(d.ov, d.ov + 7), (ints{0, 3, 1, 3, 0, 0, 0}));
}

TEST_F(DelsNested, InstancesAndNodeMaps) {
  libs l = load();
  const dels_class& d = *l.dels;
  const int* i_dbes = d.i_dbes;
  EXPECT_EQ(ints(i_dbes, i_dbes + 9), (ints{0, 0, 1, 0, 0, 0, 0, 2, 2}));
  // nand2: u1 a b -> h, u2 h h -> y.
  EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 0, 0, 3), (ints{0, 1, 3}));
  EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 0, 1, 3), (ints{3, 3, 2}));
  // top: f1, then nand2 through a=p b=q y=z (h -> 3), then through a=q b=p
  // y=z (h -> 4).
  const ints top[] = {{0, 1, 2}, {0, 1, 3}, {3, 3, 2}, {1, 0, 4}, {4, 4, 2}};
  for (int j = 0; j < 5; j++)
    EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 1, j, 3), top[j]) << j;
  // conv: vin=aref vref=ain; conv2 maps ain -> r2 (1), aref -> r1 (0).
  EXPECT_EQ(row3(d.be_anlg, d.be_anlg_start, d.be_anlg_offs, 2, 0, 2), (ints{1, 0}));
  EXPECT_EQ(row3(d.be_anlg, d.be_anlg_start, d.be_anlg_offs, 3, 0, 2), (ints{0, 1}));
  EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 3, 0, 2), (ints{0, 1}));
  // Entry starts of the instance tables follow the totals.
  EXPECT_EQ(ints(d.be_nd_start, d.be_nd_start + 4), (ints{0, 6, 21, 23}));
  EXPECT_EQ(ints(d.be_anlg_start, d.be_anlg_start + 4), (ints{0, 0, 0, 2}));
  EXPECT_EQ(ints(d.be_rprm_start, d.be_rprm_start + 4), (ints{0, 4, 13, 14}));
  EXPECT_EQ(ints(d.be_rprm_offs[1], d.be_rprm_offs[1] + 6), (ints{0, 1, 3, 5, 7, 9}));
  EXPECT_EQ(d.n_be_ttl, 9);
  EXPECT_EQ(d.n_be_ttlnd, 25);
  EXPECT_EQ(d.n_be_ttlanlg, 4);
  EXPECT_EQ(d.n_be_ttliprm, 6);
  EXPECT_EQ(d.n_be_ttlsprm, 6);
  EXPECT_EQ(d.n_be_ttlrprm, 15);
  EXPECT_EQ(d.n_be_ttlsv, 7);
  EXPECT_EQ(d.n_be_ttlig, 1);
}

TEST_F(DelsNested, ParameterPrecedenceAndFlags) {
  libs l = load();
  const dels_class& d = *l.dels;
  // nand2 u1: t_d follows td (flag 0), the rest are template defaults.
  EXPECT_EQ(rflag3(d, 0, 0, 0), 0);
  EXPECT_EQ(rflag3(d, 0, 0, 1), -1);
  EXPECT_DOUBLE_EQ(real3(d, 0, 0, 1), 5e-12);
  EXPECT_EQ(int3(d, 0, 0, 0), 2);
  EXPECT_EQ(str3(d, 0, 0, 0), "g");
  // nand2 u2: the model (standing after it) gives n_in 4 and t_d 7n, the
  // statement c_in 2n; tag follows lbl.
  EXPECT_EQ(int3(d, 0, 1, 0), 4);
  EXPECT_EQ(iflag3(d, 0, 1, 0), -1);
  EXPECT_DOUBLE_EQ(real3(d, 0, 1, 0), 7e-9);
  EXPECT_EQ(rflag3(d, 0, 1, 0), -1);
  EXPECT_DOUBLE_EQ(real3(d, 0, 1, 1), 2e-9);
  EXPECT_EQ(sflag3(d, 0, 1, 0), 0);
  // top f1: q0 follows g0; t_setup and q keep the template's values.
  EXPECT_EQ(d.be_ig_flag[d.be_ig_start[1] + d.be_ig_offs[1][0]], 0);
  EXPECT_EQ(rflag3(d, 1, 0, 0), -1);
  EXPECT_DOUBLE_EQ(real3(d, 1, 0, 0), 2e-9);
  EXPECT_EQ(d.be_sv[d.be_sv_start[1] + d.be_sv_offs[1][0]], 1);
  // First call (td=tdel lbl=nm): t_d follows top's tdel, tag top's nm; the
  // fixed values of nand2's instances are copied.
  EXPECT_EQ(rflag3(d, 1, 1, 0), 0);
  EXPECT_DOUBLE_EQ(real3(d, 1, 1, 1), 5e-12);
  EXPECT_EQ(int3(d, 1, 2, 0), 4);
  EXPECT_DOUBLE_EQ(real3(d, 1, 2, 0), 7e-9);
  EXPECT_EQ(sflag3(d, 1, 2, 0), 0);
  // Second call (lbl=hello): t_d takes nand2's default of td, tag the literal.
  EXPECT_EQ(rflag3(d, 1, 3, 0), -1);
  EXPECT_DOUBLE_EQ(real3(d, 1, 3, 0), 2e-9);
  EXPECT_EQ(sflag3(d, 1, 4, 0), -1);
  EXPECT_EQ(str3(d, 1, 4, 0), "hello");
  // conv a1: vmax follows vm; conv2 through model cm: vm = 4.5, fixed.
  EXPECT_EQ(rflag3(d, 2, 0, 0), 0);
  EXPECT_EQ(rflag3(d, 3, 0, 0), -1);
  EXPECT_EQ(real3(d, 3, 0, 0), 4.5);
}

// Minimal entries written by the tests: template gate_t between a, b and y.
struct dce_text {
  std::string head = "dce name=e1";
  std::string main = "mainnodes: a b y";
  std::string aux = "auxnodes:";
  std::string anlg = "analog_nodes:";
  std::string ov = "outvar:";
  std::string ip = "iparms:";
  std::string sp = "sparms:";
  std::string rp = "rparms:";
  std::string rd = "rparms_derived:";
  std::string st = "stparms:";
  std::string ig = "igparms:";
  std::string body = "dbe type=gate_t in1=a in2=b out=y";
  std::string end = "enddce";
  std::string str() const {
    std::string t;
    for (const std::string* s :
         {&head, &main, &aux, &anlg, &ov, &ip, &sp, &rp, &rd, &st, &ig, &body, &end})
      if (!s->empty()) t += *s + "\n";
    return t;
  }
};

// e2 between p, q and r, calling e1.
dce_text caller(const std::string& body) {
  dce_text e;
  e.head = "dce name=e2";
  e.main = "mainnodes: p q r";
  e.body = body;
  return e;
}

class DelsFolder : public ::testing::Test {
 protected:
  void SetUp() override { rf.write(".tvlaux/dbes.aux", fixture("dels_dbes.aux")); }
  void library(const std::string& text) { rf.write(".tvlaux/dels.aux", text); }
  fatal_result run() {
    return run_fatal([] { load(); });
  }
  run_folder rf;
};

TEST_F(DelsFolder, MissingOrEmptyFileGivesNoEntries) {
  EXPECT_EQ(load().dels->n, 0);
  library("# nothing but a comment\n\n");
  EXPECT_EQ(load().dels->n, 0);
}

TEST_F(DelsFolder, NodesOfTheEntryAndDvarOutvars) {
  // Main nodes a, b, y and auxiliary nodes s, t: dvar of y is node 2, of t node 4.
  dce_text e;
  e.aux = "auxnodes: s t";
  e.ov = "outvar: o1=dvar_of_y o2=dvar_of_t";
  e.body =
      "dbe type=gate_t in1=a in2=b out=s\ndbe type=gate_t in1=s in2=s out=t\n"
      "dbe type=ff_t d=t clk=a q=y";
  library(e.str());
  libs l = load();
  EXPECT_EQ(ints(l.dels->ov_flag, l.dels->ov_flag + 2), (ints{14, 14}));
  EXPECT_EQ(ints(l.dels->ov, l.dels->ov + 2), (ints{2, 4}));
  EXPECT_EQ(l.dels->ttlnd_old[0], 5);
  EXPECT_EQ(l.dels->n_node_used, 5);
  EXPECT_EQ(row3(l.dels->be_nd, l.dels->be_nd_start, l.dels->be_nd_offs, 0, 1, 3), (ints{3, 3, 4}));
}

TEST_F(DelsFolder, ParameterValueOrEntryParameter) {
  // t_d names the entry's real parameter at position 3; c_in is a value.
  dce_text e;
  e.rp = "rparms: r0=1 r1=1 r2=1 r3=1";
  e.body = "dbe type=gate_t in1=a in2=b out=y t_d=r3 c_in=2n";
  library(e.str());
  libs l = load();
  EXPECT_EQ(rflag3(*l.dels, 0, 0, 0), 3);
  EXPECT_EQ(rflag3(*l.dels, 0, 0, 1), -1);
  EXPECT_DOUBLE_EQ(real3(*l.dels, 0, 0, 1), 2e-9);
}

// Past the stores an entry's instances once had (300 instances, 500
// instance nodes, 50 auxiliary nodes of 752 characters): a chain of 400
// flip-flops a - n1 - ... - n399 - y, clocked by b, through long
// auxiliary names.
TEST_F(DelsFolder, ChainOfFourHundredFlipFlops) {
  dce_text e;
  const auto aux = [](int k) { return "aux_node_nr_" + std::to_string(1000 + k); };
  for (int k = 1; k < 400; k++) e.aux += " " + aux(k);
  e.body = "dbe type=ff_t d=a clk=b q=" + aux(1);
  for (int k = 2; k < 400; k++) e.body += "\ndbe type=ff_t d=" + aux(k - 1) + " clk=b q=" + aux(k);
  e.body += "\ndbe type=ff_t d=" + aux(399) + " clk=b q=y";
  library(e.str());
  libs l = load();
  const dels_class& d = *l.dels;
  ASSERT_EQ(d.n_be[0], 400);
  EXPECT_EQ(d.n_be_ttlnd, 1200);
  EXPECT_EQ(d.n_node_used, 402);
  // Node numbers: a 0, b 1, y 2, auxiliary node k at 2 + k.
  EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 0, 0, 3), (ints{0, 1, 3}));
  for (int j : {1, 150, 300, 398})
    EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 0, j, 3), (ints{2 + j, 1, 3 + j})) << j;
  EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 0, 399, 3), (ints{401, 1, 2}));
}

// An entry of 250 flip-flops nested twice: 750 instances in the library, each
// copy with its nodes mapped and its parameters kept.
TEST_F(DelsFolder, NestingCopiesPastThreeHundred) {
  dce_text e;
  e.body.clear();
  for (int k = 1; k <= 250; k++)
    e.body += "dbe type=ff_t d=a clk=b q=y t_setup=" + std::to_string(k) + "n\n";
  library(e.str() + caller("calldce e1 a=p b=q y=r\ncalldce e1 a=q b=p y=r").str());
  libs l = load();
  const dels_class& d = *l.dels;
  ASSERT_EQ(d.n_be[1], 500);
  EXPECT_EQ(d.n_be_ttl, 750);
  for (int k : {0, 149, 249}) {
    // First copy: a = p (0), b = q (1); second copy a and b swapped.
    EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 1, k, 3), (ints{0, 1, 2})) << k;
    EXPECT_EQ(row3(d.be_nd, d.be_nd_start, d.be_nd_offs, 1, 250 + k, 3), (ints{1, 0, 2})) << k;
    EXPECT_DOUBLE_EQ(real3(d, 1, k, 0), (k + 1) * 1e-9) << k;
    EXPECT_DOUBLE_EQ(real3(d, 1, 250 + k, 0), (k + 1) * 1e-9) << k;
  }
}

TEST_F(DelsFolder, InstanceCountOfNestedCalls) {
  dce_text a;
  a.main = "mainnodes:";
  a.body = "dbe type=nul_t\ndbe type=nul_t\ndbe type=nul_t\ndbe type=nul_t\ndbe type=nul_t";
  dce_text b = caller("dbe type=nul_t\ncalldce e1\ndbe type=nul_t\ndbe type=nul_t");
  b.main = "mainnodes:";
  library(a.str() + b.str());
  libs l = load();
  EXPECT_EQ(l.dels->n_be[0], 5);
  EXPECT_EQ(l.dels->n_be[1], 8);
  EXPECT_EQ(l.dels->n_be_ttl, 13);
}

// 11 entries of 100-character names, more than the 1000 characters the
// names of a library once had in all; the last calls the first by name.
TEST_F(DelsFolder, ElevenEntriesOfLongNames) {
  auto name = [](int k) { return std::string(99, 'a') + char('a' + k); };
  std::string text;
  for (int k = 0; k < 11; k++) {
    dce_text e;
    e.head = "dce name=" + name(k);
    if (k == 10) e.body = "calldce " + name(0) + " a=a b=b y=y";
    text += e.str();
  }
  library(text);
  libs l = load();
  const dels_class& d = *l.dels;
  ASSERT_EQ(d.n, 11);
  EXPECT_EQ(d.n_dels_namechr, 1100);
  for (int k : {0, 9, 10}) EXPECT_EQ(words_list_word(d.dels_name, d.dels_name_offs, k), name(k));
  EXPECT_EQ(d.n_be[10], 1);
}

TEST_F(DelsFolder, StringDefaultsUpTo49Characters) {
  dce_text e;
  e.sp = "sparms: s1=" + std::string(49, 'x');
  library(e.str());
  EXPECT_EQ(std::string(load().dels->sprm_val[0]), std::string(49, 'x'));

  e.sp = "sparms: s1=" + std::string(50, 'x');
  library(e.str());
  fatal_result r = run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + std::string(50, 'x') +
                          "\n  Halting...\n" + library_place(7, DELS, "dce e1, keyword s1"));

  e.sp = "sparms: s1=" + std::string(51, 'x');
  library(e.str());
  r = run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "dels_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
                library_place(7, DELS, "dce e1, keyword s1"));
}

// 101 string defaults in e1, of names s<k> and 20 p's, and 201 gates of one
// string each, copied twice by e2: past the 100 and 200 slots and the 2000
// name characters the library once had. Gate j follows e1's parameter
// s<j/2> for even j and keeps the literal lit<j> for odd j. The first copy
// gives s0 e2's parameter st and s1 a literal; the second gives nothing,
// so its gates take e1's defaults v<k>.
TEST_F(DelsFolder, StringParametersPastTheOldSlots) {
  const auto sname = [](int k) { return "s" + std::to_string(k) + std::string(20, 'p'); };
  const auto value = [&](int j) { return j % 2 == 0 ? sname(j / 2) : "lit" + std::to_string(j); };
  dce_text e;
  e.sp = "sparms:";
  for (int k = 0; k <= 100; k++) e.sp += " " + sname(k) + "=v" + std::to_string(k);
  e.body.clear();
  for (int j = 0; j <= 200; j++)
    e.body += (j ? "\n" : "") + std::string("dbe type=gate_t in1=a in2=b out=y tag=") + value(j);
  dce_text top = caller("calldce e1 a=p b=q y=r " + sname(0) + "=st " + sname(1) +
                        "=one.dat\ncalldce e1 a=q b=p y=r");
  top.sp = "sparms: st=top.dat";
  library(e.str() + top.str());
  libs l = load();
  const dels_class& d = *l.dels;
  ASSERT_EQ(d.n_sprm[0], 101);
  EXPECT_EQ(d.n_ttlsprm, 102);
  EXPECT_EQ(d.n_ttlsprmchr, 10 * 22 + 90 * 23 + 24 + 2);
  EXPECT_EQ(table_row_word(d.sprm_name, d.sprm_name_start, d.sprm_name_offs, 0, 100), sname(100));
  for (int k : {0, 99, 100})
    EXPECT_STREQ(d.sprm_val[d.sprm_val_start[0] + k], ("v" + std::to_string(k)).c_str());
  ASSERT_EQ(d.n_be[1], 402);
  EXPECT_EQ(d.n_be_ttlsprm, 603);
  for (int j : {0, 2, 3, 198, 199, 200}) {
    // In e1: a parameter followed, or a literal.
    EXPECT_EQ(sflag3(d, 0, j, 0), j % 2 == 0 ? j / 2 : -1) << j;
    if (j % 2 == 1) {
      EXPECT_EQ(str3(d, 0, j, 0), value(j)) << j;
    }
    // Second copy: e1's default for a parameter followed.
    EXPECT_EQ(sflag3(d, 1, 201 + j, 0), -1) << j;
    EXPECT_EQ(str3(d, 1, 201 + j, 0), j % 2 == 0 ? "v" + std::to_string(j / 2) : value(j)) << j;
  }
  // First copy: s0 follows st, s1 is one.dat, the rest as the second.
  EXPECT_EQ(sflag3(d, 1, 0, 0), 0);
  EXPECT_EQ(sflag3(d, 1, 2, 0), -1);
  EXPECT_EQ(str3(d, 1, 2, 0), "one.dat");
  for (int j : {3, 198, 199, 200})
    EXPECT_EQ(str3(d, 1, j, 0), j % 2 == 0 ? "v" + std::to_string(j / 2) : value(j)) << j;
}

TEST_F(DelsFolder, FortyNineEntriesAndNoMore) {
  std::string text;
  for (int k = 0; k < 49; k++) {
    dce_text e;
    e.head = "dce name=e" + std::to_string(k);
    text += e.str();
  }
  library(text);
  EXPECT_EQ(load().dels->n, 49);
  dce_text e;
  e.head = "dce name=e49";
  library(text + e.str());
  fatal_result r = run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "compare_int_1: n > m. n = 51 m = 50\n   message from the calling routine:\n"
            "   dels_class: n is too large! Debug 2.\n   Halting...\n" +
                library_place(49 * 13 + 1, DELS,
                              "dce e49, keyword dce: 50 entries, more than the 49 allowed"));
}

struct failure_case {
  const char* what;
  std::string text;
  std::string output;
};

std::vector<failure_case> failure_cases() {
  std::vector<failure_case> v;
  dce_text e;
  dce_text callee;
  callee.ov = "outvar: s=dstate_of_u1";
  callee.rp = "rparms: td=2n";
  callee.body = "dbe type=gate_t name=u1 in1=a in2=b out=y";

  e = dce_text();
  e.rd = "";
  v.push_back({"missing rparms_derived:", e.str(),
               "check_word_2:\n   word_out is: stparms:\n   word_given is: rparms_derived:\n"
               "   message from calling routine:\n   expect rparms_derived here, check dce "
               "library\n   Halting...\n"});
  e = dce_text();
  e.end = "";
  v.push_back({"file ends inside an entry", e.str(),
               "dels_class: something wrong in the element loop?\n   Halting...\n"});
  e = dce_text();
  e.end = "";
  dce_text next;
  next.head = "dce name=e2";
  v.push_back({"next header before enddce", e.str() + next.str(),
               "dels_class: something wrong in the element loop?\n   Halting...\n"});
  e = dce_text();
  e.body = std::string();
  for (int k = 0; k < 5000; k++) e.body += "x\n";
  v.push_back({"body of more than 5000 statements", e.str(),
               "dels_class: something wrong in the element loop?\n   Halting...\n"});
  e = dce_text();
  e.body += "\ncalldce e1 a=a b=b y=y";
  v.push_back(
      {"entry calling itself", e.str(),
       "dels_dels_1: a dce entry cannot call itself.\n   dels name is e1\n   Halting...\n"});
  e = dce_text();
  e.body += "\ncalldce e2 p=a q=b r=y";
  v.push_back({"call of a later entry", e.str() + caller("").str(),
               not_found_report("e2", "dels_dels_1: dels_name not found")});
  e = dce_text();
  e.ov = "outvar: s1=dvar_of_y s2=dstate_of_zz";
  v.push_back({"outvar not bound", e.str(),
               "dels_class: some outvar is not assigned?\n  i_ov = 1\n  Check dce library. "
               "Halting..\n"});
  e = dce_text();
  e.aux = "auxnodes: s t";
  e.body += "\ndbe type=gate_t in1=a in2=y out=s";
  v.push_back({"auxiliary node not connected", e.str(),
               "dels_class: a node not assigned? check dce library\n  dels name is e1\n  node "
               "number is 4\n"});
  e = dce_text();
  e.ov = "outvar: o=dvar_of_z";
  v.push_back({"dvar of no node", e.str(),
               not_found_report("z", "dels_class: aux node not found, check dce library")});
  e = dce_text();
  e.ov = "outvar: o=dvarofy";
  v.push_back({"reference without _of_", e.str(),
               "find_sub_word: _of_ was not found.\nMessage from calling routine:\n_of_ not found "
               "(ov), check dce library\n"});
  e = dce_text();
  e.ov = "outvar: o";
  v.push_back({"odd outvar pairs", e.str(), "dels_class: k_rem is not zero (ov). Halting...\n"});
  e = dce_text();
  e.body = "dbe type=gate_t name=u1 in1=a in2=b";
  v.push_back({"template node missing", e.str(),
               "find_word_EO_2: word not found.\n   message from calling routine:\n   dels_dbe: "
               "dbes_node_name not found.\n   word_in=out\n   Halting...\n"});
  e = dce_text();
  e.body = "dbe type=gate_t in1=a in2=b out=y t_d=1n t_d=2n";
  v.push_back({"parameter named twice", e.str(),
               "dels_dbe: some word has not been ticked.\n   word: t_d\n   Halting...\n"});
  e = dce_text();
  e.ov = "outvar: c=count_of_u1";
  e.body = "dbe type=gate_t name=u1 in1=a in2=b out=y";
  v.push_back({"outvar of an instance other than dstate", e.str(),
               "dels_dbe: check outvar statement. Halting...\n"});
  e = dce_text();
  e.body = "dbe type=gate_t model=m1 in1=a in2=b out=y\ndbemodel name=m1 type=ff_t t_setup=1n";
  v.push_back({"model of another template", e.str(),
               "dels_dbe: model_type does not match dbe type.\n  model_type=ff_t\n  dbe "
               "type=gate_t\n  Halting...\n"});
  e = dce_text();
  e.body = "dbe type=gate_t model=m2 in1=a in2=b out=y\ndbemodel name=m1 type=gate_t t_d=1n";
  v.push_back({"model not defined", e.str(),
               not_found_report("m2", "dels_dbe: model name not found (dmdbe).")});
  e = dce_text();
  e.body += "\ndbemodel name=m1 type=gate_t t_d=1n n_in";
  v.push_back(
      {"dbemodel of 8 words", e.str(), "dels_class: k_rem is not zero (dmdbe, DC). Halting...\n"});
  e = dce_text();
  e.body += "\ndbemodel name=m1 type=gate_t t_d";
  v.push_back({"dbemodel of 6 words", e.str(),
               "dels_class: nw_s1=6 is too small.\n  Check dbemodel statement. Halting...\n"});
  e = dce_text();
  e.body += "\ndcemodel name=m1 type=e0 x";
  v.push_back({"dcemodel of 6 words", e.str(),
               "dels_class: nw_s1=6 is too small.\n  Check dcemodel statement  Halting...\n"});
  e = dce_text();
  e.body = "dbe type=and_t in1=a in2=b out=y";
  v.push_back(
      {"unknown template", e.str(), not_found_report("and_t", "dels_dbe: dbes_name not found")});
  e = dce_text();
  e.body = "dbe type=gate_t in1=a in2=b out=y tag=" + std::string(50, 'v');
  v.push_back({"string value of 50 characters on dbe", e.str(),
               "dels_dbe: sparm string is too long (at most 49 characters).\n   word: " +
                   std::string(50, 'v') + "\n   Calling dce is e1\n   Halting...\n" +
                   library_place(12, DELS, "dce e1, keyword tag")});
  v.push_back(
      {"outvar name of the callee not found",
       callee.str() +
           [] {
             dce_text c = caller("calldce e1 a=p b=q y=r name=X");
             c.ov = "outvar: w=nosuch_of_X";
             return c.str();
           }(),
       "find_word_2D_chr_1a: word not found.\n   word_given=<nosuch>\n   message:dels_dels: "
       "outvar name not found.\n   Halting...\n"});
  v.push_back({"callee parameter no instance takes",
               callee.str() + caller("calldce e1 a=p b=q y=r td=5n").str(),
               "dels_dels: some word has not been ticked.\n   word: td\n   Calling dce is e2\n   "
               "Halting...\n"});
  v.push_back({"dcemodel of another entry",
               callee.str() + caller("calldce e1 a=p b=q y=r model=cm\ndcemodel name=cm type=e2 "
                                     "td=1n")
                                  .str(),
               "dels_dels: model_type does not match dels2 type.\n  model_type=e2\n  dels2 "
               "type=e1\n  Halting...\n"});
  v.push_back({"callee node missing", callee.str() + caller("calldce e1 a=p b=q").str(),
               "find_word_EO_2: word not found.\n   message from calling routine:\n   dels_dels: "
               "dels2 node name not found.\n   word_in=y\n   Halting...\n"});
  v.push_back({"string value of 50 characters on calldce",
               [] {
                 dce_text c;
                 c.sp = "sparms: lbl=x";
                 c.body = "dbe type=gate_t in1=a in2=b out=y tag=lbl";
                 return c.str();
               }() +
                   caller("calldce e1 a=p b=q y=r lbl=" + std::string(50, 'w')).str(),
               "dels_dels: sparm string is too long (at most 49 characters).\n   word: " +
                   std::string(50, 'w') + "\n   Calling dce is e2\n   Halting...\n" +
                   library_place(25, DELS, "dce e2, keyword lbl")});

  // Capacities that input can overrun: checked before anything is stored.
  e = dce_text();
  e.main = "mainnodes:";
  e.body.clear();
  for (int k = 0; k < 501; k++) e.body += "dbe type=nul_t\n";
  v.push_back(
      {"501 instances in one entry", e.str(),
       capacity_report(501, 500, "dels_dbe: n_be[i_dels] is too large! Halting..") +
           library_place(
               512, DELS,
               "dce e1, keyword dbe: 501 instances in the entry, more than the 500 allowed")});
  e = dce_text();
  e.main = "mainnodes:";
  e.body.clear();
  for (int k = 0; k < 300; k++) e.body += "dbe type=nul_t\n";
  {
    dce_text c = caller("calldce e1\ncalldce e1");
    c.main = "mainnodes:";
    v.push_back({"nested instances beyond 500", e.str() + c.str(),
                 capacity_report(600, 500, "dels_dels: n_be[i_dels_1] is too large!") +
                     library_place(326, DELS,
                                   "dce e2, keyword calldce: 600 instances in the entry, more "
                                   "than the 500 allowed")});
  }
  e = dce_text();
  e.ov = "outvar:";
  for (int k = 0; k < 50; k++)
    e.ov += " o" + std::to_string(k) + "=" + std::string(60, 'v') + "_of_u1";
  v.push_back(
      {"outvar variable parts beyond 2500 characters", e.str(),
       capacity_report(2520, 2500, "dels_class: n_ov_var_namechr is too large!") +
           library_place(
               5, DELS,
               "dce e1, keyword outvar: 2520 characters of names, more than the 2500 allowed")});
  e = dce_text();
  for (int k = 0; k < 5; k++)
    e.body += "\ndbemodel name=" + std::string(99, 'm') + char('a' + k) + " type=gate_t t_d=1n";
  v.push_back(
      {"model names beyond 400 characters", e.str(),
       capacity_report(500, 400, "dels_class: n_dmdbe_namechr is too large!") +
           library_place(
               17, DELS,
               "dce e1, keyword dbemodel: 500 characters of names, more than the 400 allowed")});
  return v;
}

TEST_F(DelsFolder, FailureReports) {
  for (const failure_case& c : failure_cases()) {
    SCOPED_TRACE(c.what);
    library(c.text);
    fatal_result r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.output);
  }
}

}  // namespace

}  // namespace dels_read_test_file
