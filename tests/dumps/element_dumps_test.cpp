// The circuit-element library dumps (eels.dat, gels.dat, dels.dat) and the
// parameter-tree dumps (hebes.dat, hebes_ac.dat, heels.dat) over fixture,
// empty and shipped libraries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbes_class.h"
#include "dels_class.h"
#include "dumps.h"
#include "../statements/stmt_test_util.h"
#include "dumps_test_util.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"

namespace element_dumps_test_file {

namespace {

using namespace dumps_test;

// Every library of the run folder, read in the start-up order.
struct libraries {
  // Members are built in this order when the object is declared, so all the .aux files must be in
  // the run folder by then; each test writes them first.
  stmt_test::elibs e;
  stmt_test::gdx_libs g;
  // A borrowed pointer for tests that read or change the templates directly; e owns the object. It
  // must stay below e, since members are initialised in declaration order.
  ebes_class* ebes = e.ebes.get();
  // Writes all six files whichever one a test looks at, so every test that calls it needs all the
  // libraries in place, if only as empty files.
  void dump_all() {
    // The element dumps also take the template libraries, because an entry stores only the index
    // of a basic element while the dump prints its name and its parameter names too.
    write_eels(e.eels.get(), e.ebes.get(), e.ebac.get(), "eels.dat");
    write_gels(g.gels.get(), g.gbes.get(), g.gbac.get(), "gels.dat");
    write_dels(g.dels.get(), g.dbes.get(), "dels.dat");
    // The tree dumps describe one library by itself and need no other.
    write_hebes(e.ebes.get(), "hebes.dat");
    write_hebes_ac(e.ebac.get(), "hebes_ac.dat");
    write_heels(e.eels.get(), "heels.dat");
  }
};

// Gives the run folder small template libraries and empty element libraries. A test that wants
// entries writes its own eels, gels or dels file after this call; written before it, that file
// would be replaced by the empty one.
void write_template_fixtures(const run_folder& rf) {
  const std::string t = "tests/templates/fixtures/";
  const std::string c = "tests/celib/fixtures/";
  rf.write(".tvlaux/ebes.aux", source_file(t + "ebes_basic.aux"));
  rf.write(".tvlaux/ebac.aux", source_file(t + "ebac_basic.aux"));
  rf.write(".tvlaux/gbes.aux", source_file(c + "gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", source_file(c + "gels_gbac.aux"));
  rf.write(".tvlaux/dbes.aux", source_file(c + "dels_dbes.aux"));
  // The element and x libraries are written with no text rather than left out, so that each has a
  // file to be read.
  for (const char* k : {"eels", "gels", "dels", "xbes", "xbac", "xels"})
    rf.write(std::string(".tvlaux/") + k + ".aux", "");
}

// An ece entry over vsrc_test (iparms mode cnt, rparms v r): mode takes the
// entry's integer parameter 2, cnt has its own value 5, v takes the entry's
// real parameter 0; no AC part.
const char* const kPickEntry =
    "ece xx pick\nbegin_dc\nmainnodes: p n\nauxnodes:\noutvar:\nbias:\nstparms:\nigparms:\n"
    "ind_nodes: jn\nind_branches: jb\ndigital_nodes: dd\nmain_var: cv\nxvar: xx\n"
    "iparms: a 1 b 2 c 3\nsparms:\nrparms: vv 5\nrparms_derived:\n"
    "ebe type=vsrc_test name=V p=p n=n nx=jn bx=jb d1=dd ctl=cv x1=xx mode=c cnt=5 v=vv\n"
    "end_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\nendece\n";

// Ends each string with a newline, so a "" at the front or back of a list stands for a blank line
// that the dump must contain.
std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

TEST(ElementDumps, EmptyLibrariesGiveTheirHeadersOnly) {
  run_folder rf;
  // All eleven library files are present and hold nothing, so whatever the dumps contain comes
  // from the writers themselves.
  for (const char* k :
       {"ebes", "ebac", "gbes", "gbac", "dbes", "eels", "gels", "dels", "xbes", "xbac", "xels"})
    rf.write(std::string(".tvlaux/") + k + ".aux", "");
  libraries l;
  l.dump_all();
  // The whole file is compared, padding included. The totals of the entries use "= 0", those of
  // their basic elements "=0", and a blank line follows each group.
  EXPECT_EQ(file_text("eels.dat"), lines({"eels->n = 0",
                                          "eels->n_ttliprm = 0",
                                          "eels->n_ttlsprm = 0",
                                          "eels->n_ttlrprm = 0",
                                          "eels->n_ttlbias = 0",
                                          "eels->n_ttlnd   = 0",
                                          "eels->n_ttlvr   = 0",
                                          "eels->n_ttlxvr  = 0",
                                          "eels->n_ttlin   = 0",
                                          "eels->n_ttlib   = 0",
                                          "eels->n_ttlov   = 0",
                                          "eels->n_ttlsv   = 0",
                                          "eels->n_ttlinac = 0",
                                          "eels->n_ttlibac = 0",
                                          "",
                                          "eels->n_be_ttl     =0",
                                          "eels->n_be_ttliprm =0",
                                          "eels->n_be_ttlsprm =0",
                                          "eels->n_be_ttlrprm =0",
                                          "eels->n_be_ttlnd   =0",
                                          "eels->n_be_ttlvr   =0",
                                          "eels->n_be_ttlxvr  =0",
                                          "eels->n_be_ttlin   =0",
                                          "eels->n_be_ttlib   =0",
                                          ""}));
  // Control elements work on variables, so this header has no lines for nodes, branches or AC
  // currents.
  EXPECT_EQ(file_text("gels.dat"),
            lines({"gels->n = 0", "gels->n_ttliprm = 0", "gels->n_ttlsprm = 0",
                   "gels->n_ttlrprm = 0", "gels->n_ttlvr   = 0", "gels->n_ttlxvr  = 0",
                   "gels->n_ttlov   = 0", "gels->n_ttlsv   = 0", "", "gels->n_be_ttl     =0",
                   "gels->n_be_ttliprm =0", "gels->n_be_ttlsprm =0", "gels->n_be_ttlrprm =0",
                   "gels->n_be_ttlvr   =0", "gels->n_be_ttlxvr  =0", ""}));
  // The digital header has node totals again and adds anlg, and it counts start-up and
  // initial-guess values among the basic-element totals as well.
  EXPECT_EQ(file_text("dels.dat"),
            lines({"dels->n = 0", "dels->n_ttliprm = 0", "dels->n_ttlsprm = 0",
                   "dels->n_ttlrprm = 0", "dels->n_ttlnd   = 0", "dels->n_ttlanlg = 0",
                   "dels->n_ttlov   = 0", "dels->n_ttlig   = 0", "dels->n_ttlsv   = 0", "",
                   "dels->n_be_ttl     =0", "dels->n_be_ttliprm =0", "dels->n_be_ttlsprm =0",
                   "dels->n_be_ttlrprm =0", "dels->n_be_ttlnd   =0", "dels->n_be_ttlanlg =0",
                   "dels->n_be_ttlsv   =0", "dels->n_be_ttlig   =0", ""}));
  // The tree dumps begin with a blank line before the count, unlike the three dumps above.
  EXPECT_EQ(file_text("hebes.dat"), "\nebes->n = 0\n\n");
  EXPECT_EQ(file_text("hebes_ac.dat"), "\nebac->n = 0\n\n");
  EXPECT_EQ(file_text("heels.dat"), "\neels->n = 0\n\n");
}

TEST(ElementDumps, ElectricalEntryWithItsBasicElement) {
  run_folder rf;
  write_template_fixtures(rf);
  // Replaces the empty eels.aux from the fixtures, which makes pick the only entry and its block
  // the end of eels.dat.
  rf.write(".tvlaux/eels.aux", kPickEntry);
  libraries l;
  l.dump_all();
  const std::string d = file_text("eels.dat");
  // The flag of a basic element's parameter is the index of the entry parameter it follows, or -1
  // when it has its own value, which is then printed. So mode=c gives flag 2, c being the third
  // integer parameter, and cnt=5 gives flag -1 with 5. The values of file, r, v_st and i0 are not
  // in the entry's text; they come from the template. Nodes and variables are likewise shown as
  // positions in the entry's lists: p is 0, n is 1.
  const std::string want = lines({"",
                                  "i_eels = 0, name = pick",
                                  "iparms:",
                                  " j = 0, name = a, value = 1",
                                  " j = 1, name = b, value = 2",
                                  " j = 2, name = c, value = 3",
                                  "rparms:",
                                  " j = 0, name = vv, value = 5",
                                  "nodes:",
                                  " j = 0, name = p",
                                  " j = 1, name = n",
                                  "general variables:",
                                  " j = 0, name = cv",
                                  "xvars:",
                                  " j = 0, name = xx",
                                  "digital variables:",
                                  " j = 0, name = dd",
                                  "independent nodes:",
                                  " j = 0, name = jn",
                                  "independent branches:",
                                  " j = 0, name = jb",
                                  "n_be = 1",
                                  "",
                                  "i_eelsbe = 0, i_ebes = 1",
                                  "  ebes name = vsrc_test",
                                  "ebe iparms:",
                                  " j = 0, iprm name = mode flag = 2",
                                  " j = 1, iprm name = cnt, flag = -1, iprm = 5",
                                  "ebe sparms:",
                                  " j = 0, sprm name = file, flag = -1, sprm = data.txt",
                                  "ebe rparms:",
                                  " j = 0, rprm name = v, flag = 0",
                                  " j = 1, rprm name = r, flag = -1, rprm = 1000",
                                  "ebe startup parms:",
                                  " j = 0, sv name = v_st, flag = -1, sv = 0.001",
                                  "ebe initial guess parms:",
                                  " j = 0, ig name = i0, flag = -1, ig = 2",
                                  "ebe nodes:",
                                  " j = 0, name = p, node = 0",
                                  " j = 1, name = n, node = 1",
                                  "ebe general variables:",
                                  " j = 0, name = ctl, var = 0",
                                  "ebe xvars:",
                                  " j = 0, name = x1, var = 0",
                                  "ebe digital nodes:",
                                  " j = 0, name = d1, dgtl = 0",
                                  "ebe independent nodes:",
                                  " j = 0, name = nx, flag = 0",
                                  "ebe independent branches:",
                                  " j = 0, name = bx, flag = 0",
                                  "n_beac = 0"});
  // Sizes are unsigned, so for a dump shorter than the expected text the subtraction below would
  // wrap round; the assertion stops the test before that.
  ASSERT_GE(d.size(), want.size());
  EXPECT_EQ(d.substr(d.size() - want.size()), want);
  // One tree block per entry, DC then AC.
  const std::string h = file_text("heels.dat");
  // The length of the expected opening: 11 characters for the count line, 10 for the index line
  // and four newlines make 25.
  EXPECT_EQ(h.substr(0, 25), "\neels->n = 1\n\ni_eels = 0\n");
  // Both trees carry the entry's name, the AC one too, although pick has no AC basic elements.
  EXPECT_NE(h.find("heels name=<pick>"), std::string::npos);
  EXPECT_NE(h.find("heels ac_name=<pick>"), std::string::npos);
  // Sixteen dashes and a newline are 17 characters; the closing line has to be the very last thing
  // in the file.
  EXPECT_EQ(h.substr(h.size() - 17), "----------------\n");
}

TEST(ElementDumps, DigitalBlocksFollowTheirCountDirectlyWithIntegerStartValues) {
  run_folder rf;
  write_template_fixtures(rf);
  std::string dels = source_file("tests/celib/fixtures/dels_nested.aux");
  // The 13 is the length of "stparms: s0=1", and the new text is just as long. If the fixture's
  // wording changes, find gives npos and replace throws, so both literals must follow the fixture.
  dels.replace(dels.find("stparms: s0=1"), 13, "stparms: s0=3");
  rf.write(".tvlaux/dels.aux", dels);
  libraries l;
  l.dump_all();
  const std::string d = file_text("dels.dat");
  EXPECT_NE(d.find("\n\ni_dels = 0, name = nand2\n"), std::string::npos);
  // The 3 put in above must come through, so the printed value is the entry's own and is written
  // as a plain integer.
  EXPECT_NE(d.find("startup parms:\n j = 0, name = s0, value = 3\n"), std::string::npos);
  // Here the first block follows the count with no blank line between, where the electrical dump
  // puts one ("n_be = 1", then a blank line). The next check makes sure that no later digital
  // block has one either.
  EXPECT_NE(d.find("n_be = 2\ni_delsbe = 0, i_dbes = "), std::string::npos);
  EXPECT_EQ(d.find("\n\ni_delsbe"), std::string::npos);
  EXPECT_NE(d.find("nodes:\n j = 0, name = a\n j = 1, name = b\n j = 2, name = y\n"),
            std::string::npos);
}

TEST(ElementDumps, ControlEntriesAlwaysShowTheirVariableHeadings) {
  run_folder rf;
  write_template_fixtures(rf);
  // Has to follow write_template_fixtures, which leaves an empty gels.aux behind.
  rf.write(".tvlaux/gels.aux", source_file("tests/celib/fixtures/gels_nested.aux"));
  libraries l;
  l.dump_all();
  const std::string d = file_text("gels.dat");
  EXPECT_NE(d.find("\n\ni_gels = 0, name = amp\n"), std::string::npos);
  EXPECT_NE(d.find("start-up parms:\n j = 0, name = s_e, value = 1.5\n"), std::string::npos);
  // Control blocks, DC and AC alike, are each set off by a blank line, as in the electrical dump
  // and unlike the digital one.
  EXPECT_NE(d.find("\n\ni_gelsbe = 0, i_gbes = "), std::string::npos);
  EXPECT_NE(d.find("\n\ni_gelsbeac = 0, i_gbac = "), std::string::npos);
  // An AC block also names its paired DC element; only the presence of the field is checked here,
  // its values are checked in the AC test below.
  EXPECT_NE(d.find(", beac_acprm_be = "), std::string::npos);
  // pp has no x variables: its heading stands over nothing.
  const size_t pp = d.find("name = pp\n");
  ASSERT_NE(pp, std::string::npos);
  // The search starts at pp, so the headings of amp, which is entry 0, cannot satisfy it. The two
  // headings being adjacent means that no variable line stands between them.
  EXPECT_NE(d.find("xvars:\noutvars:", pp), std::string::npos);
}

TEST(ElementDumps, AcBasicElementsWithTheirPairedDcElement) {
  run_folder rf;
  write_template_fixtures(rf);
  // The map in this file counts from 1, the dump from 0: the 1 in second place pairs AC element 1
  // with DC element 0, hence beac_acprm_be = 0. The 2 in first place is past neither DC element's
  // number yet R1 shows -1, so read the expected blocks together with the fixture when changing
  // either.
  rf.write(".tvlaux/eels.aux", source_file("tests/builder/fixtures/builder_eels.aux"));
  libraries l;
  l.dump_all();
  // rca: DC C1 a-m 1n, C2 m-b 3n; AC R1 a-m r=rv, R2 m-b 500, the second
  // paired with the first DC element ("acparm_map: 2 1").
  const std::string want = lines({"",
                                  "i_eels = 6, name = rca",
                                  "rparms:",
                                  " j = 0, name = rv, value = 2000",
                                  "nodes:",
                                  " j = 0, name = a",
                                  " j = 1, name = b",
                                  "n_be = 2",
                                  "",
                                  "i_eelsbe = 0, i_ebes = 0",
                                  "  ebes name = c_test",
                                  "ebe rparms:",
                                  " j = 0, rprm name = c, flag = -1, rprm = 1e-09",
                                  "ebe nodes:",
                                  " j = 0, name = p, node = 0",
                                  " j = 1, name = n, node = 2",
                                  "",
                                  "i_eelsbe = 1, i_ebes = 0",
                                  "  ebes name = c_test",
                                  "ebe rparms:",
                                  " j = 0, rprm name = c, flag = -1, rprm = 3e-09",
                                  "ebe nodes:",
                                  " j = 0, name = p, node = 2",
                                  " j = 1, name = n, node = 1",
                                  "n_beac = 2",
                                  "",
                                  "i_eelsbeac = 0, i_ebac = 0, beac_acprm_be = -1",
                                  "  ebac name = r_ac",
                                  "ebe (ac) rparms:",
                                  " j = 0, rprm name = r, flag = 0",
                                  "ebe (ac) nodes:",
                                  " j = 0, node name = p, node = 0",
                                  " j = 1, node name = n, node = 2",
                                  "",
                                  "i_eelsbeac = 1, i_ebac = 0, beac_acprm_be = 0",
                                  "  ebac name = r_ac",
                                  "ebe (ac) rparms:",
                                  " j = 0, rprm name = r, flag = -1, rprm = 500",
                                  "ebe (ac) nodes:",
                                  " j = 0, node name = p, node = 2",
                                  " j = 1, node name = n, node = 1",
                                  "",
                                  "i_eels = 7, name = rac"});
  // The expected text ends with the heading of the next entry, so extra lines after the last AC
  // block of rca would break the match. In it the inner node m has number 2, after the outer nodes
  // a and b.
  EXPECT_NE(file_text("eels.dat").find(want), std::string::npos);
}

TEST(ElementDumps, ShippedLibrariesGiveOneParameterRecordPerTemplate) {
  run_folder rf;
  // The shipped template libraries; a run folder's element libraries hold
  // only the entries its circuit uses.
  for (const char* k : {"ebes", "ebac", "gbes", "gbac", "dbes"})
    rf.write(std::string(".tvlaux/") + k + ".aux",
             source_file(std::string("library/") + k + ".aux"));
  // Only the templates matter here, so the element libraries stay empty.
  for (const char* k : {"eels", "gels", "dels", "xbes", "xbac", "xels"})
    rf.write(std::string(".tvlaux/") + k + ".aux", "");
  libraries l;
  l.dump_all();
  const std::string h = file_text("hebes.dat");
  int closings = 0;
  // Moving on by one character cannot count a line twice: the pattern needs all sixteen dashes
  // before its newline, so it fits just once at the end of each rule.
  for (size_t p = h.find("----------------\n"); p != std::string::npos;
       p = h.find("----------------\n", p + 1))
    ++closings;
  // One closing rule per template shows that no record was skipped or cut short.
  EXPECT_EQ(closings, l.ebes->n);
  // The equality above would also hold for a library that came out empty, with 0 on both sides;
  // this bound rules that out.
  EXPECT_GT(l.ebes->n, 100);
  // A result of 0 means that the file begins with this text. The template's name is left open, so
  // reordering the shipped library does not break the test.
  EXPECT_EQ(h.find("\nebes->n = " + std::to_string(l.ebes->n) + "\n\ni_ebes = 0\nhebes: name=<"),
            0u);
}

TEST(ElementDumps, MissingParameterNameIsWrittenEmptyAndTheFileGoesOn) {
  run_folder rf;
  write_template_fixtures(rf);
  libraries l;
  // The name is cleared in the loaded record, after reading, so that the writer meets a null
  // pointer and not an empty string.
  l.ebes->hebes[0].rprm_name[0] = nullptr;  // c_test's c
  write_hebes(l.ebes, "hebes.dat");
  const std::string h = file_text("hebes.dat");
  // The place of the name stays blank between the index 0 and the value 1e-06, and the record
  // still gets its closing rule before the next one starts.
  EXPECT_NE(h.find("  rprm, map_rprm:\n  0    1e-06  -1\n----------------\ni_ebes = 1\n"),
            std::string::npos);
  // Inserting a null char pointer can leave an output stream in a failed state that drops all
  // later output; the closing rule at the very end shows that writing went on to the last
  // template.
  EXPECT_EQ(h.substr(h.size() - 17), "----------------\n");
}

}  // namespace

}  // namespace element_dumps_test_file
