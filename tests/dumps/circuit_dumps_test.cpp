// ect.dat: the numbered electrical circuit, over records that a test fills
// by hand (an empty circuit, and node maps with one instance).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../statements/stmt_test_util.h"
#include "cct_class.h"
#include "dumps.h"
#include "dumps_test_util.h"
#include "dbeu_class.h"
#include "delu_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace circuit_dumps_test_file {

namespace {

using namespace dumps_test;

// Ends each string with a newline, so "" becomes a blank line and the result always closes with a
// newline. Expected texts that are cut out of a dump must therefore end just after a line.
std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

// Default-constructed records beside the electrical libraries. The libs member is built with the
// object, so declare one only after write_libraries has filled the run folder; a test then sets
// just the fields it needs.
struct ect_records {
  stmt_test::elibs libs;
  eelu_class eelu;
  ebeu_class ebeu;
  ebau_class ebau;
  cct_class cct;
  std::string dump() {
    // The libraries go in next to the records because the records hold only numbers: the names
    // printed, such as rc or tau, come from the library entry an instance points to.
    write_ect(libs.eels.get(), &eelu, libs.ebes.get(), &ebeu, libs.ebac.get(), &ebau, &cct,
              "ect.dat");
    return file_text("ect.dat");
  }
};

// What follows the reference nodes when no element exists. There is no "eelu information" heading
// here, while the next test, with one instance, expects it.
const char* const kTail[] = {
    "", "ebeu information:", "", "ebau information:", "", "----------------", "heelu information:"};

TEST(CircuitDumps, CircuitWithoutElectricalElements) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  ect_records r;
  // A fresh cct_class has no reference node, shown as -1 in all four lines. With no nodes counted,
  // the text starts right here, without the two node tables.
  std::string want = lines(
      {"ect_ref_node = -1", "eelu_ref_node = -1", "ebeu_ref_node = -1", "ebau_ref_node = -1"});
  for (const char* x : kTail) want += std::string(x) + "\n";
  // The count belongs to the "heelu information:" heading that closes kTail, and a blank line ends
  // the file.
  want += "n = 0\n\n";
  EXPECT_EQ(r.dump(), want);
}

// Node maps with a node that has no counterpart (-1), and one rc instance
// (entry 0: iparms k, sparms lab, rparms r c tau, sv v0, ig i0, nodes p n).
TEST(CircuitDumps, NodeMapsAndAnInstance) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  ect_records r;
  // Each table row is read across these vectors at one index: node 1 gives "1 out 1 1 -1" from
  // ect_name[1], ect_to_eelu[1], ect_to_ebeu[1] and ect_to_ebeu_ac[1]. The column headed ebau_node
  // is thus filled from the _ac map.
  r.cct.n_ect_nd = 2;
  r.cct.ect_name = {"0", "out"};
  r.cct.ect_to_eelu = {0, 1};
  r.cct.ect_to_ebeu = {0, 1};
  r.cct.ect_to_ebeu_ac = {0, -1};
  // The second table runs from the eelu side and has no name column, so its row for node 1 is "1 1
  // 1 -1".
  r.cct.n_eelu_nd = 2;
  r.cct.eelu_to_ect = {0, 1};
  r.cct.eelu_to_ebeu = {0, 1};
  r.cct.eelu_to_ebeu_ac = {0, -1};
  // Only this reference node is set; the other three must still print as -1, which shows that the
  // four lines are independent.
  r.cct.ect_ref_node = 0;
  // The outer index of the vectors below is the instance, the inner one the position in the
  // library entry's own list: rprm[0][2] is 0.001 and prints beside tau.
  r.eelu.n = 1;
  r.eelu.i_eels = {0};
  r.eelu.iprm = {{2}};
  // A row for instance 0 with nothing in it. The entry does list a string parameter, yet the
  // expected text has no heading for it, because the row is empty.
  r.eelu.sprm.resize(1);
  r.eelu.rprm = {{1000.0, 1e-6, 0.001}};
  r.eelu.sv = {{0.0}};
  r.eelu.ig = {{0.5}};
  r.eelu.nd = {{1, 0}};
  // These four rows are empty as well, and for an electrical instance their headings are left out;
  // the control dump below differs for vr and xvr.
  r.eelu.vr.resize(1);
  r.eelu.xvr.resize(1);
  r.eelu.in.resize(1);
  r.eelu.ib.resize(1);
  const std::string text = r.dump();
  // The search string begins with the newline of the blank line before the heading, so the cut
  // keeps the newline of the last node line and matches what lines() builds. The blocks from ebeu
  // onwards are not compared here.
  EXPECT_EQ(text.substr(0, text.find("\nebeu information:")),
            lines({"n_ect_nd = 2",
                   "",
                   "ect nodes: index,name,eelu_node,ebeu_node,ebau_node",
                   "0 0 0 0 0",
                   "1 out 1 1 -1",
                   "",
                   "eelu nodes: index,ect_node,ebeu_node,ebau_node",
                   "0 0 0 0",
                   "1 1 1 -1",
                   "",
                   "ect_ref_node = 0",
                   "eelu_ref_node = -1",
                   "ebeu_ref_node = -1",
                   "ebau_ref_node = -1",
                   "eelu information",
                   "eelu->n = 1",
                   "",
                   "",
                   "i_eelu = 0, eels_name = rc",
                   "iparms:",
                   " j = 0, name = k, value = 2",
                   "rparms:",
                   " j = 0, name = r, value = 1000",
                   " j = 1, name = c, value = 1e-06",
                   " j = 2, name = tau, value = 0.001",
                   "sv:",
                   " j = 0, name = v0, value = 0",
                   "ig:",
                   " j = 0, name = i0, value = 0.5",
                   "nodes:",
                   " j = 0, name = p, value = 1",
                   " j = 1, name = n, value = 0"}));
}

// Control and digital records share one cct_class and one set of libraries, so a single dump()
// writes both files; the tests then read each by name.
struct gd_records {
  stmt_test::gdx_libs libs;
  gelu_class gelu;
  gbeu_class gbeu;
  gbau_class gbau;
  delu_class delu;
  dbeu_class dbeu;
  cct_class cct;
  void dump() {
    write_gct(libs.gels.get(), &gelu, libs.gbes.get(), &gbeu, libs.gbac.get(), &gbau, &cct,
              "gct.dat");
    write_dct(libs.dels.get(), &delu, libs.dbes.get(), &dbeu, &cct, "dct.dat");
  }
};

TEST(CircuitDumps, ControlAndDigitalWithoutElements) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  gd_records r;
  r.dump();
  // With nothing filled in, the control dump writes no heading at all, whereas the digital one
  // still writes its dbeu heading, without a count.
  EXPECT_EQ(file_text("gct.dat"), "");
  EXPECT_EQ(file_text("dct.dat"), "\ndbeu information:\n");
}

// A control map with one variable and an amp instance (gce entry 0) whose
// rows are empty: its "vr:" and "xvr:" headings stand all the same; a
// gate_t digital element lists its rows one blank deeper.
TEST(CircuitDumps, ControlInstanceAndDigitalBlock) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  gd_records r;
  // One variable gives the row "0 c1 0 3 -1": index, name, then its number in gelu, gbeu and the
  // AC map. The 3 differs from the index, so a swapped column would show.
  r.cct.n_gct_vr = 1;
  r.cct.gct_name = {"c1"};
  r.cct.gct_to_gelu = {0};
  r.cct.gct_to_gbeu = {3};
  r.cct.gct_to_gbeu_ac = {-1};
  // Only gelu gets an instance; gbeu and gbau stay empty, and the expected file ends with the gelu
  // block.
  r.gelu.n = 1;
  r.gelu.i_gels = {0};
  r.gelu.iprm = {{7}};
  r.gelu.sprm.resize(1);
  r.gelu.rprm.resize(1);
  r.gelu.sv.resize(1);
  r.gelu.ig.resize(1);
  r.gelu.vr.resize(1);
  r.gelu.xvr.resize(1);
  // delu stays empty, so the dbeu block follows the leading blank line directly.
  r.dbeu.n = 1;
  r.dbeu.i_dbes = {0};
  r.dbeu.iprm = {{2}};
  r.dbeu.sprm.resize(1);
  r.dbeu.rprm.resize(1);
  r.dbeu.sv.resize(1);
  r.dbeu.ig.resize(1);
  // Three nodes are listed, yet the expected n_ttlnd is 0: the dump prints the totals stored in
  // the record and does not count the rows.
  r.dbeu.nd = {{0, 1, 2}};
  r.dbeu.anlg.resize(1);
  r.dump();
  EXPECT_EQ(
      file_text("gct.dat"),
      lines({"n_gct_vr = 1", "", "gct variables: index,name,gelu_vr,gbeu_vr,gbau_vr", "0 c1 0 3 -1",
             "", "gelu information", "gelu->n = 1", "", "", "i_gelu = 0, gels_name = amp",
             "iparms:", " j = 0, name = n1, value = 7", "vr:", "xvr:"}));
  EXPECT_EQ(file_text("dct.dat"), lines({"",
                                         "dbeu information:",
                                         "dbeu->n = 1",
                                         "",
                                         "n_ttliprm = 0",
                                         "n_ttlsprm = 0",
                                         "n_ttlrprm = 0",
                                         "n_ttllprm = 0",
                                         "n_ttlnd = 0",
                                         "n_ttlipnd = 0",
                                         "n_ttlopnd = 0",
                                         "n_ttlanlg = 0",
                                         "n_ttlaux = 0",
                                         "n_ttlsv = 0",
                                         "n_ttlig = 0",
                                         "",
                                         "i_dbeu = 0, i_dbes=0, dbes_name = gate_t",
                                         " iparms:",
                                         "  j = 0, name = n_in, value = 2",
                                         " nodes:",
                                         "  j = 0, name = in1, value = 0",
                                         "  j = 1, name = in2, value = 1",
                                         "  j = 2, name = out, value = 2"}));
}

struct x_records {
  stmt_test::gdx_libs libs;
  xelu_class xelu;
  xbeu_class xbeu;
  xbau_class xbau;
  cct_class cct;
  std::string dump() {
    write_xct(libs.xels.get(), &xelu, libs.xbes.get(), &xbeu, libs.xbac.get(), &xbau, &cct,
              "xct.dat");
    return file_text("xct.dat");
  }
};

TEST(CircuitDumps, ExplicitBlocks) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  {
    // Without x blocks: the headings that always stand.
    x_records r;
    // Unlike the electrical dump, the empty form gives no count for xbeu, but every list heading
    // stands, each after a blank line.
    EXPECT_EQ(r.dump(), lines({"", "xbeu information:", "", "ordering information:", "n_pass=0", "",
                               "integrating elements:", "", "evaluate elements (source):", "",
                               "evaluate elements (non-source):", "", "xbeu->ip_vr1d:", "",
                               "xbeu->vr1d:", "", "xbeu->ip_gvr1d:", "", "xbeu->gvr1d:"}));
  }
  // Three blocks: a cap_test (integrating, one function), a src_test (no
  // inputs: a source) and a sum_test in the only pass; only their
  // variables are filled in.
  x_records r;
  r.xbeu.n = 3;
  // Library indices, not positions: block 0 is entry 1 (cap_test), block 1 entry 3 (src_test) and
  // block 2 entry 0 (sum_test).
  r.xbeu.i_xbes = {1, 3, 0};
  r.xbeu.iprm.resize(3);
  r.xbeu.sprm.resize(3);
  r.xbeu.rprm.resize(3);
  r.xbeu.ig.resize(3);
  // Shared numbers are the connections: variable 4 is y of src_test and a of sum_test, variable 3
  // is i of cap_test and b of sum_test.
  r.xbeu.vr = {{0, 1, 2, 3}, {4}, {4, 3, 5}};
  r.xbeu.gvr = {{}, {}, {0}};
  // Running offsets with one entry more than there are blocks. Block 0 owns the range 0 to 1, one
  // function; for the others start equals end, so their "ip_f:" heading is missing.
  r.xbeu.ip_f = {0, 1, 1, 1};
  // Counts slots, not distinct variables: 4 + 1 + 3 = 8, although only the numbers 0 to 5 occur.
  // It has to agree with the length of vr1d below.
  r.xbeu.n_ttlvr = 8;
  r.xbeu.n_ttlgvr = 1;
  r.xbeu.n_pass = 1;
  r.xbeu.pass_n_beu = {1};
  // The pass holds block 2 alone. Blocks 0 and 1 are listed under the integrating and source
  // headings instead.
  r.xbeu.pass_beu = {{2}};
  // Start of each block in vr1d, plus the end: block 2 takes slots 5 to 7. The dump lists one line
  // per block, so the closing 8 does not appear in the expected text.
  r.xbeu.ip_vr1d = {0, 4, 5, 8};
  // The rows of vr laid end to end; keep both in step when changing either.
  r.xbeu.vr1d = {0, 1, 2, 3, 4, 4, 3, 5};
  // Blocks 0 and 1 have no global variables, so all three starts are 0 and only the end moves to
  // 1.
  r.xbeu.ip_gvr1d = {0, 0, 0, 1};
  r.xbeu.gvr1d = {0};
  const std::string text = r.dump();
  // The comparison starts at the first block, leaving out the count and totals above it. If that
  // line were missing, find would give npos and substr would throw, failing the test.
  EXPECT_EQ(text.substr(text.find("i_xbeu = 0")),
            lines({"i_xbeu = 0, i_xbes=1, xbes_name = cap_test",
                   "vars:",
                   " j = 0, name = p, value = 0",
                   " j = 1, name = n, value = 1",
                   " j = 2, name = u, value = 2",
                   " j = 3, name = i, value = 3",
                   "ip_f:",
                   " j = 0, ip_f = 0",
                   "i_xbeu = 1, i_xbes=3, xbes_name = src_test",
                   "vars:",
                   " j = 0, name = y, value = 4",
                   "i_xbeu = 2, i_xbes=0, xbes_name = sum_test",
                   "vars:",
                   " j = 0, name = a, value = 4",
                   " j = 1, name = b, value = 3",
                   " j = 2, name = y, value = 5",
                   "gvars:",
                   " j = 0, name = g1, value = 0",
                   "",
                   "ordering information:",
                   "n_pass=1",
                   "i_pass=0, pass_n_beu=1",
                   "  j=0, pass_beu=2",
                   "",
                   "integrating elements:",
                   "   i_xbeu=0, type=cap_test",
                   "",
                   "evaluate elements (source):",
                   "   i_xbeu=1, type=src_test",
                   "",
                   "evaluate elements (non-source):",
                   "   i_xbeu=2, type=sum_test",
                   "",
                   "xbeu->ip_vr1d:",
                   "0  0",
                   "1  4",
                   "2  5",
                   "",
                   "xbeu->vr1d:",
                   "0  0",
                   "1  1",
                   "2  2",
                   "3  3",
                   "4  4",
                   "5  4",
                   "6  3",
                   "7  5",
                   "",
                   "xbeu->ip_gvr1d:",
                   "0  0",
                   "1  0",
                   "2  0",
                   "",
                   "xbeu->gvr1d:",
                   "0  0"}));
}

}  // namespace

}  // namespace circuit_dumps_test_file
