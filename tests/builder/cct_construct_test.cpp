// Construction of the numbered circuit from fixture circuits: naming by
// first appearance, the reference node and the ground renumbering, output
// variables, and the reports of the construction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "fatal.h"

namespace cct_construct_test_file {

namespace {

using namespace builder_test;

// Also serves builds that should succeed: exit_status is then 0. The limit m_ect_nd_tmp reaches
// the builder only as a number in tmpdim.in, so that file has to be written before circuit_build
// is constructed.
fatal_result build_fails(const std::string& block, int m_ect_nd_tmp = 100) {
  run_folder rf;
  write_circuit(rf, block, false);
  rf.write("tmpdim.in", tmpdim_text(m_ect_nd_tmp));
  // The lambda captures nothing and finds its circuit through the files written above.
  // Constructing circuit_build inside it puts the statement readers under run_fatal too, not just
  // build().
  return run_fatal([] {
    circuit_build b;
    b.build();
  });
}

// Nets are numbered a = 0, b = 1, 0 = 2. The refnode statement comes first but takes no number;
// net 0 gets its number when R2 uses it.
const std::string kDivider =
    "refnode 0\n"
    "eelement type=rac name=R1 p=a n=b\n"
    "eelement type=rac name=R2 p=b n=0\n";

// The ground element on b joins b to the reference net, so three basic nodes become two and the
// reference moves from the last number to 0.
TEST(CctConstruct, GroundDummyRenumbersAroundTheReferenceNode) {
  run_folder rf;
  write_circuit(rf, kDivider + "eelement type=ground name=G1 c=b\noutvar: vb nodev_of_b\n", false);
  rf.write("tmpdim.in", tmpdim_text());
  circuit_build b;
  b.build();
  const cct_class& c = *b.cct;
  EXPECT_EQ(c.ect_name, (std::vector<std::string>{"a", "b", "0"}));
  EXPECT_EQ(c.ect_to_eelu_old, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(c.n_ebeu_nd_old, 3);
  EXPECT_EQ(c.n_ebeu_nd, 2);
  EXPECT_EQ(c.n_eelu_nd, 2);
  EXPECT_EQ(c.ebeu_ref_node, 0);
  EXPECT_EQ(c.ect_ref_node, 2);
  // Indexed by net: a becomes node 1, while b and net 0 share node 0.
  EXPECT_EQ(c.ect_to_ebeu, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(c.ect_to_ebeu_ac, (std::vector<int>{1, 0, 0}));
  // The way back is not one to one: node 0 stands for two nets and maps to the reference net 2,
  // not to b.
  EXPECT_EQ(c.ebeu_to_ect, (std::vector<int>{2, 0}));
  // Terminals in statement order: R1 has 1, 0, R2 has 0, 0 and the ground element's single
  // terminal has 0.
  EXPECT_EQ(b.ebeu.nd1d, (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(b.ov.flag[0], IGL_NV);
  EXPECT_EQ(b.ov.ov[0], 0);
  EXPECT_EQ(c.hebeu.size(), 3u);
  EXPECT_EQ(c.heelu.size(), 3u);
  EXPECT_EQ(c.hebeu_ac.size(), 3u);
  // Refnode, element and outvar statements must all be marked as read. The bound leaves out line
  // n_end_cct - 1.
  for (int line = b.cf.n_begin_cct + 1; line < b.cf.n_end_cct - 1; ++line)
    EXPECT_EQ(b.cf.line_used[static_cast<size_t>(line)], 1) << line;
}

TEST(CctConstruct, WithoutGroundDummyTheReferenceKeepsItsNumber) {
  run_folder rf;
  write_circuit(rf, kDivider + "outvar: vb nodev_of_b va nodev_ac_of_a\n", false);
  rf.write("tmpdim.in", tmpdim_text());
  circuit_build b;
  b.build();
  const cct_class& c = *b.cct;
  EXPECT_EQ(c.ebeu_ref_node, 2);
  EXPECT_EQ(c.eelu_ref_node, 2);
  EXPECT_EQ(c.n_ebeu_nd, 3);
  EXPECT_EQ(c.ect_to_ebeu, (std::vector<int>{0, 1, 2}));
  // The outputs keep the order of the outvar statement, vb on node 1 and va on node 0; only the
  // flag tells the AC output apart.
  EXPECT_EQ(b.ov.ov, (std::vector<int>{1, 0}));
  EXPECT_EQ(b.ov.flag, (std::vector<int>{IGL_NV, IGL_NV_AC}));
}

TEST(CctConstruct, FailuresHaltWithTheirReport) {
  struct failure {
    const char* what;
    std::string block;
    int m_ect;
    std::string report;
  };
  const failure cases[] = {
      {"AC part without its ground dummy", kDivider + "eelement type=gnd name=G1 c=b\n", 100,
       "cct_class: n_eelu_nd and n_eelu_nd_ac are not equal!\n   n_eelu_nd = 2\n"
       "   n_eelu_nd_ac = 3\n   Halting...\n"},
      {"no refnode", "eelement type=rac name=R1 p=a n=b\n", 100,
       "cct_class: reference node not found.\n   Halting...\n"},
      {"refnode naming no net", "refnode q\neelement type=rac name=R1 p=a n=b\n", 100,
       "cct_class: something wrong with refnode statement.\n   Halting...\n"
       "   at line 3 of .tvlaux/cct.in: refnode, q is no node of the circuit\n"},
      {"xelement and delement",
       "xelement type=s name=S out=x0\ndelement type=nand2 name=N1 a=d1 b=d2 y=d3\n", 100,
       "cct_class: cannot have xelements and\n  delements in the circuit simultaneously.\n"
       "  Halting..\n"},
      {"unknown nodev name", kDivider + "outvar: o1 nodev_of_zz\n", 100,
       "cct_class: ect node name not found.\n   Check outvars of type nodev_of_xxx.\n"
       "   nodev_of_zz: the circuit has no zz (output variable o1)\n   Halting...\n"
       "   at line 6 of .tvlaux/cct.in: outvar: o1\n"},
      {"terminal missing", "refnode b\neelement type=rac name=R1 p=b\n", 100,
       "cct_class: (eelement) node name not found.\n   node name is n\n"
       "   eelement name is R1, of type rac\n"
       "   line 4 of .tvlaux/cct.in: the statement has no pair n=<name> for the terminal n\n"
       "   Halting...\n"},
      {"ground_dummy_1 called directly", "eelement type=ground_dummy_1 name=G c=a\n", 100,
       "cct_class: ground_dummy_1.ece cannot be called\n  directly from the circuit file. "
       "Halting...\n"},
  };
  for (const failure& c : cases) {
    SCOPED_TRACE(c.what);
    fatal_result r = build_fails(c.block, c.m_ect);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.report);
  }
}

// With M_ECT_ND_TMP 10 the list takes nine names; the tenth halts.
TEST(CctConstruct, ElectricalNameListTakesItsMaximumLessOne) {
  std::string nine = "refnode n0\n";
  // The four passes bring n0 to n7 in pairs. R8 then adds n8 and reuses n0, which makes nine
  // names; R9 below brings the tenth, n9.
  for (int k = 0; k < 8; k += 2)
    nine += "eelement type=rac name=R" + std::to_string(k) + " p=n" + std::to_string(k) + " n=n" +
            std::to_string(k + 1) + "\n";
  nine += "eelement type=rac name=R8 p=n8 n=n0\n";
  fatal_result ok = build_fails(nine, 10);
  EXPECT_EQ(ok.exit_status, 0) << ok.output;
  fatal_result r = build_fails(nine + "eelement type=rac name=R9 p=n8 n=n9\n", 10);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("   cct_class: n_ect_nd is too large!\n    Halting...\n"),
            std::string::npos)
      << r.output;
}

// A gme statement whose electrical terminals bring two new names and whose
// entry has three internal nodes; its outputs on its own node and on a
// part's parameter.
TEST(CctConstruct, MixedElementNodesAndOutputs) {
  run_folder rf;
  write_circuit(rf,
                "refnode p0\neelement type=rac name=RX p=a n=p0\n"
                "gmelement type=chain4 name=G1 p=c q=d\n"
                "outvar: o1 vcp_of_G1 o2 vs_of_G1\n",
                false);
  rf.write("tmpdim.in", tmpdim_text());
  circuit_build b;
  b.build();
  const cct_class& c = *b.cct;
  EXPECT_EQ(c.n_ect_nd, 4);
  EXPECT_EQ(c.n_eelu_nd, 7);
  // The four named nets a, p0, c and d come first; the three internal nodes follow and have no
  // net, hence -1.
  EXPECT_EQ(c.eelu_to_ect, (std::vector<int>{0, 1, 2, 3, -1, -1, -1}));
  // The offset is the last number before the internal nodes, which are 4, 5 and 6.
  EXPECT_EQ(b.gmeu.ect_nd_ofs[0], 3);
  EXPECT_EQ(c.n_eelu, 5);
  // RX takes nodes 0 and 1, then each of the four chain parts starts on the node where the one
  // before it ends. These numbers differ from the eelement-level ones.
  EXPECT_EQ(b.ebeu.nd1d, (std::vector<int>{0, 1, 2, 3, 3, 4, 4, 5, 5, 6}));
  // The gme's own node s is eelement-level node 5, basic node 4; vc of R2
  // is the real parameter of instance 2.
  EXPECT_EQ(b.ov.flag, (std::vector<int>{IGL_RPARMEBE, IGL_NV}));
  // The flag decides how to read each entry: 4 is a node number, while the parameter output also
  // needs its instance, kept in i_beu.
  EXPECT_EQ(b.ov.ov, (std::vector<int>{2, 4}));
  EXPECT_EQ(b.ov.i_beu[0], 2);
  EXPECT_EQ(b.ov.n_ov_prm_ebeu, 1);
}

// The two elements called A are of different kinds, an xelement and a gelement, so names must be
// unique across the whole circuit and not just within one kind.
TEST(CctConstruct, NamesRepeatedAcrossSetsHalt) {
  fatal_result r = build_fails(
      "x_refnode x0\nxelement type=s name=A out=x0\ngelement type=amp2 name=A in=v1 out=v2\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("cct_class"), std::string::npos) << r.output;
}

}  // namespace

}  // namespace cct_construct_test_file
