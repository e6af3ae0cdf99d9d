// xels.dat: the explicit-block circuit-element library as loaded, over an
// empty library and a hand-written entry with two DC blocks and an AC part.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../statements/stmt_test_util.h"
#include "dumps.h"
#include "dumps_test_util.h"

namespace xels_dump_test_file {

namespace {

using namespace dumps_test;

// Every item becomes one line, and an empty item becomes a blank line, which is how the expected
// dumps below write the gaps between their groups.
std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

// Labels without their values: the test for the empty library appends 0 and a newline to each. The
// padding before the equals sign is part of the compared text.
const char* const kHeader[] = {
    "xels->n_ttliprm = ", "xels->n_ttlsprm = ", "xels->n_ttlrprm = ", "xels->n_ttlvr   = ",
    "xels->n_ttlgvr  = ", "xels->n_ttlov   = ", "xels->n_ttlig   = "};

// Fills .tvlaux with eleven library files, and only the text of xels.aux is up to the test. It
// must run before gdx_libs is built, which is given no text or file names of its own.
void write_x_templates(const run_folder& rf, const std::string& xels) {
  for (const char* k : {"ebes", "ebac", "gbes", "gbac", "dbes", "eels", "gels", "dels"})
    rf.write(std::string(".tvlaux/") + k + ".aux", "");
  // These fixtures supply sum_test and lpf_ac, which the hand-written entry names, along with the
  // defaults that show up in its dump. Changing a default there changes the expected text here.
  rf.write(".tvlaux/xbes.aux", source_file("tests/templates/fixtures/xbes_basic.aux"));
  rf.write(".tvlaux/xbac.aux", source_file("tests/templates/fixtures/xbac_basic.aux"));
  rf.write(".tvlaux/xels.aux", xels);
}

// Compares the whole file, so an empty library must give its totals and not a single record.
TEST(XelsDump, EmptyLibraryGivesTheHeaderOnly) {
  run_folder rf;
  write_x_templates(rf, "");
  stmt_test::gdx_libs l;
  write_xels(l.xels.get(), l.xbes.get(), l.xbac.get(), "xels.dat");
  std::string want = "xels->n = 0\n";
  for (const char* h : kHeader) want += std::string(h) + "0\n";
  // The block totals are written out in full because their form differs from the labels above: no
  // space follows the equals sign. The empty items at both ends give the blank line between the
  // two groups and the one that closes the file.
  want += lines({"", "xels->n_be_ttl     =0", "xels->n_be_ttliprm =0", "xels->n_be_ttlsprm =0",
                 "xels->n_be_ttlrprm =0", "xels->n_be_ttlvr   =0", "xels->n_be_ttlgvr  =0",
                 "xels->n_be_ttlig   =0", ""});
  EXPECT_EQ(file_text("xels.dat"), want);
}

// Two sum_test blocks (iparms n m, sparms file, rparms k g, igparms y0,
// variables a b y s, gvar g1): S1 takes the entry's kk and nn, S2 keeps its
// own values but g. The outvar names real parameter 1 of S2, after the two
// reals of S1. The AC block lpf_ac is paired with DC block 1.
const char* const kPair =
    "xce x pair allow_ac yes\nbegin_dc\nmain_vars: a b\naux_vars: m\ngvars: G\n"
    "outvar: gk g_of_S2\nbias:\niparms: nn 3\nsparms:\nrparms: kk 4\nrparms_derived:\n"
    "stparms:\n"
    "xbe type=sum_test name=S1 a=a b=b y=m g1=G k=kk n=nn\n"
    "xbe type=sum_test name=S2 a=m b=b y=b g1=G g=0.5 file=q.dat\n"
    "end_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nxbe_ac type=lpf_ac x=a y=b k=kk order=5\n"
    "acparm_map: 0 1\nend_ac\nendxce\n";

// Variables are numbered with the main ones first: a is 0, b is 1 and the auxiliary m is 2. So y=m
// in S1 prints node 2, and S2 with a=m b=b y=b prints nodes 2, 1 and 1. The entry's n_ttlvr stays
// 2 because m is not counted there.
TEST(XelsDump, EntryWithItsBlocks) {
  run_folder rf;
  write_x_templates(rf, kPair);
  stmt_test::gdx_libs l;
  // The dump needs both template libraries beside xels: DC blocks are shown with an xbes index and
  // name, the AC block with an xbac one.
  write_xels(l.xels.get(), l.xbes.get(), l.xbac.get(), "xels.dat");
  // The block totals add up the two DC blocks: 2 times 2 integers, 1 string, 2 reals, 3 variables,
  // 1 gvar and 1 initial guess give 4, 2, 4, 6, 2 and 2. The AC block adds nothing to them. A
  // parameter tied to the entry prints the entry's index, so k of S1 has flag = 0 and the value 4
  // is not repeated. Others have flag = -1 and their value, given or default: S2 prints g = 0.5 as
  // given and k = 2.5 from the template. The outvar's ov = 3 is the two reals of S1 plus index 1
  // in S2.
  EXPECT_EQ(file_text("xels.dat"), lines({"xels->n = 1",
                                          "xels->n_ttliprm = 1",
                                          "xels->n_ttlsprm = 0",
                                          "xels->n_ttlrprm = 1",
                                          "xels->n_ttlvr   = 2",
                                          "xels->n_ttlgvr  = 1",
                                          "xels->n_ttlov   = 1",
                                          "xels->n_ttlig   = 0",
                                          "",
                                          "xels->n_be_ttl     =2",
                                          "xels->n_be_ttliprm =4",
                                          "xels->n_be_ttlsprm =2",
                                          "xels->n_be_ttlrprm =4",
                                          "xels->n_be_ttlvr   =6",
                                          "xels->n_be_ttlgvr  =2",
                                          "xels->n_be_ttlig   =2",
                                          "",
                                          "",
                                          "i_xels = 0, name = pair",
                                          "iparms:",
                                          " j = 0, name = nn, value = 3",
                                          "rparms:",
                                          " j = 0, name = kk, value = 4",
                                          "vars:",
                                          " j = 0, name = a",
                                          " j = 1, name = b",
                                          "gvars:",
                                          " j = 0, name = G",
                                          "outvars:",
                                          " j = 0, outvar name = gk, ov = 3, ov_flag = 73",
                                          "n_be = 2",
                                          "i_xelsbe = 0, i_xbes = 0",
                                          "  xbes name = sum_test",
                                          "xbe iparms:",
                                          " j = 0, iprm name = n flag = 0",
                                          " j = 1, iprm name = m, flag = -1, iprm = -7",
                                          "xbe sparms:",
                                          " j = 0, sprm name = file, flag = -1, sprm = x.dat",
                                          "xbe rparms:",
                                          " j = 0, rprm name = k, flag = 0",
                                          " j = 1, rprm name = g, flag = -1, rprm = 0.001",
                                          "xbe igparms:",
                                          " j = 0, ig name = y0, flag = -1, ig = 1",
                                          "xbe vars:",
                                          " j = 0, name = a, node = 0",
                                          " j = 1, name = b, node = 1",
                                          " j = 2, name = y, node = 2",
                                          "xbe gvars:",
                                          " j = 0, name = g1, gvr = 0",
                                          "i_xelsbe = 1, i_xbes = 0",
                                          "  xbes name = sum_test",
                                          "xbe iparms:",
                                          " j = 0, iprm name = n, flag = -1, iprm = 2",
                                          " j = 1, iprm name = m, flag = -1, iprm = -7",
                                          "xbe sparms:",
                                          " j = 0, sprm name = file, flag = -1, sprm = q.dat",
                                          "xbe rparms:",
                                          " j = 0, rprm name = k, flag = -1, rprm = 2.5",
                                          " j = 1, rprm name = g, flag = -1, rprm = 0.5",
                                          "xbe igparms:",
                                          " j = 0, ig name = y0, flag = -1, ig = 1",
                                          "xbe vars:",
                                          " j = 0, name = a, node = 2",
                                          " j = 1, name = b, node = 1",
                                          " j = 2, name = y, node = 1",
                                          "xbe gvars:",
                                          " j = 0, name = g1, gvr = 0",
                                          "n_beac = 1",
                                          "",
                                          "i_xelsbeac = 0, i_xbac = 0, beac_acprm_be = 1",
                                          "  xbac name = lpf_ac",
                                          "xbe (ac) iparms:",
                                          " j = 0, iprm name = order, flag = -1, iprm = 5",
                                          "xbe (ac) sparms:",
                                          " j = 0, sprm name = tag, flag = -1, sprm = lp",
                                          "xbe (ac) rparms:",
                                          " j = 0, rprm name = k, flag = 0",
                                          " j = 1, rprm name = wc, flag = -1, rprm = 1000",
                                          "xbe (ac) vars:",
                                          " j = 0, var name = x, var = 0",
                                          " j = 1, var name = y, var = 1"}));
}

}  // namespace

}  // namespace xels_dump_test_file
