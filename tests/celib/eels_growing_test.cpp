// An ece library larger than the fixed stores it once had: a bank of named
// capacitors in one entry, a chain of them through many auxiliary nodes,
// such a bank copied by a nesting entry, and an AC bank. Each loads, and
// every instance keeps its template, nodes, branch name and parameters.
#include <gtest/gtest.h>

#include <string>

#include "eels_test_util.h"
#include "element_library_reader.h"
#include "enum1.h"
#include "run_folder.h"

using namespace eels_test;

namespace eels_growing_test_file {

namespace {

// n capacitors C1 ... Cn from a to b, the k-th c = k (named, so each is a
// named two-terminal branch).
std::string bank(int n, const std::string& p = "a", const std::string& q = "b") {
  std::string s;
  for (int k = 1; k <= n; k++) {
    if (k > 1) s += "\n";
    s += "ebe type=c_test name=C" + std::to_string(k) + " p=" + p + " n=" + q +
         " c=" + std::to_string(k);
  }
  return s;
}

// The flat index of instance j's real parameter 0 in entry i.
double c_of(const eels_class& e, int i, int j) {
  return get3d(e.be_rprm, e.be_rprm_start, e.be_rprm_offs, i, j, 0);
}

TEST(EelsGrowing, BankOfFourHundredNamedInstances) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  entry_text t;
  t.body = bank(400);
  t.outvar = "outvar: o c_of_C400";  // the last instance's parameter c
  rf.write(".tvlaux/eels.aux", t.text());
  const libs l = load();
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_be[0], 400);
  EXPECT_EQ(e.n_be_ttl, 400);
  EXPECT_EQ(e.n_be_ttlnd, 800);
  EXPECT_EQ(e.nbr, 400);
  for (int j : {0, 199, 200, 250, 299, 300, 399}) {
    EXPECT_EQ(e.i_ebes[e.i_ebes_start[0] + j], 0) << j;                      // c_test
    EXPECT_EQ(get3(e.be_nd, e.be_nd_start, e.be_nd_offs, 0, j, 0), 0) << j;  // a
    EXPECT_EQ(get3(e.be_nd, e.be_nd_start, e.be_nd_offs, 0, j, 1), 1) << j;  // b
    EXPECT_DOUBLE_EQ(c_of(e, 0, j), j + 1.0) << j;
    EXPECT_EQ(e.nbr_be[j], j) << j;
  }
  EXPECT_EQ(words_list_word(e.nbr_name, e.nbr_name_offs, 399), "C400");
  // Bound to the 400th instance's parameter: the entry's 400th real one.
  EXPECT_EQ(e.ov_flag[e.ov_start[0]], IGL_RPARMEBE);
  EXPECT_EQ(e.ov[e.ov_start[0]], 399);
}

TEST(EelsGrowing, ChainThroughSixtyAuxiliaryNodes) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  entry_text t;
  // a - n1 - n2 - ... - n60 - b: 61 capacitors, 60 auxiliary nodes, names
  // longer than the old 750-character store in all.
  const std::string pad(12, 'x');
  t.auxnodes = "auxnodes:";
  std::string body;
  for (int k = 1; k <= 60; k++) t.auxnodes += " " + pad + std::to_string(k);
  for (int k = 0; k <= 60; k++) {
    const std::string p = k == 0 ? "a" : pad + std::to_string(k);
    const std::string q = k == 60 ? "b" : pad + std::to_string(k + 1);
    body += (k ? "\n" : "") + std::string("ebe type=c_test p=") + p + " n=" + q;
  }
  t.body = body;
  rf.write(".tvlaux/eels.aux", t.text());
  const libs l = load();
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_be[0], 61);
  EXPECT_EQ(e.ttlnd_old[0], 62);
  for (int j = 0; j <= 60; j++) {
    // Node numbers: a 0, b 1, auxiliary node k at 1 + k.
    EXPECT_EQ(get3(e.be_nd, e.be_nd_start, e.be_nd_offs, 0, j, 0), j == 0 ? 0 : 1 + j) << j;
    EXPECT_EQ(get3(e.be_nd, e.be_nd_start, e.be_nd_offs, 0, j, 1), j == 60 ? 1 : 2 + j) << j;
  }
}

TEST(EelsGrowing, NestingCopiesABankPastThreeHundred) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  entry_text sub, top;
  sub.name = "sub";
  sub.mainnodes = "mainnodes: x y";
  sub.body = bank(200, "x", "y");
  top.body = "ebe type=c_test name=C0 p=a n=b c=7\ncallece sub x a y b\ncallece sub x b y a";
  rf.write(".tvlaux/eels.aux", sub.text() + top.text());
  const libs l = load();
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_be[1], 401);
  EXPECT_EQ(e.n_be_ttl, 601);
  EXPECT_DOUBLE_EQ(c_of(e, 1, 0), 7.0);
  for (int k : {0, 150, 199}) {
    // First copy: x = a (0), y = b (1); second copy reversed.
    EXPECT_EQ(get3(e.be_nd, e.be_nd_start, e.be_nd_offs, 1, 1 + k, 0), 0) << k;
    EXPECT_EQ(get3(e.be_nd, e.be_nd_start, e.be_nd_offs, 1, 201 + k, 0), 1) << k;
    EXPECT_DOUBLE_EQ(c_of(e, 1, 1 + k), k + 1.0) << k;
    EXPECT_DOUBLE_EQ(c_of(e, 1, 201 + k), k + 1.0) << k;
  }
}

TEST(EelsGrowing, AcBankOfThreeHundredInstances) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/ebac.aux", ebac_fixture());
  entry_text t;
  std::string body;
  for (int k = 1; k <= 300; k++)
    body +=
        "ebe_ac type=r_ac name=R" + std::to_string(k) + " p=a n=b r=" + std::to_string(k) + "\n";
  t.ac = "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\n" + body + "end_ac";
  rf.write(".tvlaux/eels.aux", t.text());
  const libs l = load(true);
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_beac[0], 300);
  EXPECT_EQ(e.n_beac_ttlnd, 600);
  EXPECT_EQ(e.nbrac, 300);
  for (int j : {0, 250, 299}) {
    EXPECT_EQ(get3(e.beac_nd, e.beac_nd_start, e.beac_nd_offs, 0, j, 1), 1) << j;
    EXPECT_EQ(e.beac_acprm_be[e.i_ebac_start[0] + j], -1) << j;
  }
}

// 101 AC sources, each binding an independent node, an independent branch
// and a main variable: past the 100 places each of those tables once had.
// Odd instances take the entry's node b and the branch of the instance
// before, even ones the entry's AC independent node and branch.
TEST(EelsGrowing, AcSourcesPastAHundredLinks) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/ebac.aux", ebac_fixture());
  entry_text t;
  t.main_var = "main_var: w ctl";
  std::string body;
  for (int k = 0; k <= 100; k++) {
    const bool odd = k % 2 == 1;
    body += "ebe_ac type=vs_ac name=V" + std::to_string(k) + " p=a n=b nx=" + (odd ? "b" : "nx") +
            " bx=" + (odd ? "V" + std::to_string(k - 1) : std::string("bx")) + " ctl=ctl\n";
  }
  t.ac = "begin_ac\noutvar_ac:\nind_nodes_ac: nx\nind_branches_ac: bx\n" + body + "end_ac";
  rf.write(".tvlaux/eels.aux", t.text());
  const libs l = load(true);
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_beac[0], 101);
  EXPECT_EQ(e.n_beac_ttlin, 101);
  EXPECT_EQ(e.n_beac_ttlib, 101);
  EXPECT_EQ(e.n_beac_ttlvr, 101);
  for (int j : {0, 1, 99, 100}) {
    const bool odd = j % 2 == 1;
    EXPECT_EQ(get3(e.beac_vr, e.beac_vr_start, e.beac_vr_offs, 0, j, 0), 1) << j;  // ctl
    EXPECT_EQ(get3(e.beac_in_flag, e.beac_in_start, e.beac_in_offs, 0, j, 0), odd ? -1 : 0) << j;
    if (odd) {
      EXPECT_EQ(get3(e.beac_in, e.beac_in_start, e.beac_in_offs, 0, j, 0), 1) << j;
    }
    EXPECT_EQ(get3(e.beac_ib_flag, e.beac_ib_start, e.beac_ib_offs, 0, j, 0), odd ? -1 : 0) << j;
    if (odd) {
      EXPECT_EQ(get3(e.beac_ib, e.beac_ib_start, e.beac_ib_offs, 0, j, 0), j - 1) << j;
    }
  }
}

// A template of three string parameters f, g, h (defaults a.dat, b.dat,
// c.dat) added to the fixture's templates.
std::string ebes_with_strings() {
  return ebes_fixture() +
         "\nebe name=ftab_test\nJacobian: constant\nnodes: p n\nind_nodes:\nind_branches:\n"
         "iparms:\nsparms: f=a.dat g=b.dat h=c.dat\nrparms: c=1u\nlocal_var: q\naux_var:\n"
         "aux_var_startup:\ndigital_nodes:\nmain_var:\nxvar:\nstparms:\nigparms:\n"
         "no_functions=4\nf_p d_dt(q)\nf_n d_dt(q)\nf_q local_var q v(p) v(n)\nf_g v(p)\n"
         "C: compiled\nendebe\n";
}

// String parameter k of DC instance j of entry i: its flag and its value.
int s_flag(const eels_class& e, int i, int j, int k) {
  return get3(e.be_sprm_flag, e.be_sprm_start, e.be_sprm_offs, i, j, k);
}
std::string s_val(const eels_class& e, int i, int j, int k) {
  return e.be_sprm[e.be_sprm_start[i] + e.be_sprm_offs[i][j] + k];
}

// 101 string parameters of one entry, of 22- to 24-character names, and 70
// instances of three strings each, past the 100 and 200 slots and the 2000
// name characters the library once had: instance j's f
// follows the entry's parameter s<j+1>, its g is a literal, its h keeps
// the template's default.
TEST(EelsGrowing, StringParametersPastTheOldSlots) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_with_strings());
  entry_text t;
  t.sparms = "sparms:";
  auto sname = [](int k) { return "s" + std::string(20, 'p') + std::to_string(k); };
  for (int k = 1; k <= 101; k++) t.sparms += " " + sname(k) + " v" + std::to_string(k);
  std::string body;
  for (int j = 0; j < 70; j++)
    body += "ebe type=ftab_test p=a n=b f=" + sname(j + 1) + " g=lit" + std::to_string(j) + "\n";
  t.body = body + "ebe type=c_test name=C1 p=a n=b";
  rf.write(".tvlaux/eels.aux", t.text());
  const libs l = load();
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_sprm[0], 101);
  EXPECT_EQ(e.n_ttlsprm, 101);
  EXPECT_EQ(e.n_ttlsprmchr, 9 * 22 + 90 * 23 + 2 * 24);
  for (int k : {0, 99, 100}) {
    EXPECT_EQ(table_row_word(e.sprm_name, e.sprm_name_start, e.sprm_name_offs, 0, k), sname(k + 1));
    EXPECT_STREQ(e.sprm_val[e.sprm_val_start[0] + k], ("v" + std::to_string(k + 1)).c_str());
  }
  ASSERT_EQ(e.n_be[0], 71);
  EXPECT_EQ(e.n_be_ttlsprm, 210);
  EXPECT_EQ(e.be_nsprm[0], 210);
  for (int j : {0, 33, 66, 67, 69}) {
    EXPECT_EQ(s_flag(e, 0, j, 0), j) << j;
    EXPECT_EQ(s_val(e, 0, j, 0), "a.dat") << j;
    EXPECT_EQ(s_flag(e, 0, j, 1), -1) << j;
    EXPECT_EQ(s_val(e, 0, j, 1), "lit" + std::to_string(j)) << j;
    EXPECT_EQ(s_flag(e, 0, j, 2), -1) << j;
    EXPECT_EQ(s_val(e, 0, j, 2), "c.dat") << j;
  }
}

// A nesting entry copies 40 such instances twice, each copy's f taking the
// statement's value for the callee's parameter fs: 240 strings in the
// caller, 360 in the library.
TEST(EelsGrowing, NestedStringParametersPastTheOldSlots) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_with_strings());
  entry_text sub, top;
  sub.name = "sub";
  sub.mainnodes = "mainnodes: x y";
  sub.sparms = "sparms: fs sub.dat";
  std::string body;
  for (int j = 0; j < 40; j++)
    body += "ebe type=ftab_test p=x n=y f=fs g=g" + std::to_string(j) + "\n";
  sub.body = body + "ebe type=c_test p=x n=y";
  top.sparms = "sparms: ft top.dat";
  top.body = "callece sub x a y b fs one.dat\ncallece sub x b y a fs ft";
  rf.write(".tvlaux/eels.aux", sub.text() + top.text());
  const libs l = load();
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_be[1], 82);
  EXPECT_EQ(e.n_be_ttlsprm, 360);
  EXPECT_EQ(e.be_nsprm[1], 240);
  for (int j : {0, 39}) {
    // In the callee f follows fs.
    EXPECT_EQ(s_flag(e, 0, j, 0), 0) << j;
    // First copy: the literal; second copy: follows the caller's ft.
    EXPECT_EQ(s_flag(e, 1, j, 0), -1) << j;
    EXPECT_EQ(s_val(e, 1, j, 0), "one.dat") << j;
    EXPECT_EQ(s_flag(e, 1, 41 + j, 0), 0) << j;
    for (int b : {j, 41 + j}) {
      EXPECT_EQ(s_val(e, 1, b, 1), "g" + std::to_string(j)) << b;
      EXPECT_EQ(s_val(e, 1, b, 2), "c.dat") << b;
    }
  }
}

// 201 AC sources, each with its own file name: past the 200 slots of the
// AC instances' strings.
TEST(EelsGrowing, AcStringParametersPastTheOldSlots) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/ebac.aux", ebac_fixture());
  entry_text t;
  t.main_var = "main_var: ctl";
  std::string body;
  for (int k = 0; k <= 200; k++)
    body += "ebe_ac type=vs_ac p=a n=b nx=nx bx=bx ctl=ctl file=f" + std::to_string(k) + "\n";
  t.ac = "begin_ac\noutvar_ac:\nind_nodes_ac: nx\nind_branches_ac: bx\n" + body + "end_ac";
  rf.write(".tvlaux/eels.aux", t.text());
  const libs l = load(true);
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n_beac[0], 201);
  EXPECT_EQ(e.n_beac_ttlsprm, 201);
  for (int j : {0, 150, 199, 200}) {
    EXPECT_EQ(get3(e.beac_sprm_flag, e.beac_sprm_start, e.beac_sprm_offs, 0, j, 0), -1) << j;
    EXPECT_STREQ(e.beac_sprm[e.beac_sprm_start[0] + e.beac_sprm_offs[0][j]],
                 ("f" + std::to_string(j)).c_str());
  }
}

// 14 entries of 79-character names, more than the 1000 characters the
// names of a library once had in all; the last calls the first.
TEST(EelsGrowing, FourteenEntriesOfLongNames) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  std::string text;
  auto name = [](int k) { return "e" + std::to_string(10 + k) + std::string(76, 'x'); };
  for (int k = 0; k < 14; k++) {
    entry_text t;
    t.name = name(k);
    if (k == 13) t.body = "callece " + name(0) + " a a b b";
    text += t.text();
  }
  rf.write(".tvlaux/eels.aux", text);
  const libs l = load();
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n, 14);
  EXPECT_EQ(e.n_eels_namechr, 14 * 79);
  for (int k : {0, 12, 13}) EXPECT_EQ(words_list_word(e.eels_name, e.eels_name_offs, k), name(k));
  EXPECT_EQ(e.n_be[13], 1);
}

}  // namespace

}  // namespace eels_growing_test_file
