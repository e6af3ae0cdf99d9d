// The control circuit-element library's failure reports: one table of small
// broken libraries, each built from a sound one-entry (or callee + caller)
// library with one change, with the report lines each must print and exit
// status 1; then the capacities that need large generated libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "fatal.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "run_folder.h"

namespace gels_failures_test_file {

namespace {

// Builds gce library text in memory, has a child process read it, and compares the exit status and
// printed lines with what is expected. The entry struct holds a sound entry as one string per
// section; a test changes a field or two through a lambda, and text() joins the sections in file
// order. read_library puts the result beside the fixture template libraries in a run folder and
// runs the readers there. The table test goes through expect_lines for its broken libraries, while
// the capacity test generates large ones and also checks that sizes just within a limit are
// accepted.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/celib/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << "missing fixture " << name;
  return s.str();
}

// One gce entry, section by section; the defaults make a sound entry.
struct entry {
  // Header fields and section lines are whole text lines, keyword included, so a case can replace
  // a line with malformed text as easily as with different values.
  std::string header = "gce t e1 allow_ac yes";
  std::string mainvars = "mainvars: u v";
  std::string auxvars = "auxvars:";
  std::string xvars = "xvars:";
  std::string outvar = "outvar: o=var_of_v";
  std::string bias = "bias:";
  std::string sparms = "sparms: s1=abc";
  std::string rparms = "rparms: r1=1";
  std::string derived = "rparms_derived:";
  // May hold several lines joined by newlines: cases put gbemodel, callgce or + continuation lines
  // here, and the capacity test puts hundreds of blocks.
  std::string dc = "gbe type=gain name=g x=u y=v";
  std::string source = "C: compiled\nendC";
  std::string outvar_ac = "outvar_ac:";
  std::string ac = "gbe_ac type=lin_ac u=u v=v";
  // Both closing lines share one field so that a case can drop end_ac and keep endgce.
  std::string tail = "end_ac\nendgce";

  std::string text() const {
    return header + "\nbegin_dc\n" + mainvars + "\n" + auxvars + "\n" + xvars + "\n" + outvar +
           "\n" + bias + "\nstparms:\nigparms:\niparms:\n" + sparms + "\n" + rparms + "\n" +
           derived + "\n" + dc + "\nend_dc\n" + source + "\nbegin_ac\n" + outvar_ac + "\n" + ac +
           "\n" + tail + "\n";
  }
};

// A callee c1 (with a derived parameter unless plain) and a caller e2.
std::string two_entries(bool derived, const std::function<void(entry&)>& caller_change) {
  // The callee keeps the default variables u and v, and its block takes k from its own parameter
  // r1. Its string parameter s1 is declared but used by no block, which the case passing s1=x
  // relies on.
  entry c;
  c.header = "gce t c1 allow_ac yes";
  c.outvar = "outvar:";
  if (derived) c.derived = "rparms_derived: d=$((r1)*(2))";
  c.dc = "gbe type=gain x=u y=v k=r1";
  entry e;
  e.header = "gce t e2 allow_ac yes";
  // Names differ from the callee's u and v, so a call has to map them, as in u=a v=b.
  e.mainvars = "mainvars: a b";
  e.outvar = "outvar:";
  e.dc = "gbe type=gain x=a y=b";
  e.ac = "gbe_ac type=lin_ac u=a v=b";
  // Runs after the caller's defaults are set, so a case overrides only what it needs. The callee
  // can't be reached from here; its one variation is the derived flag.
  caller_change(e);
  // The callee comes first in the text, so it has been read by the time the caller's callgce line
  // names it.
  return c.text() + e.text();
}

// Each call starts from a fresh sound entry, so changes from one case can't leak into another.
std::string one_entry(const std::function<void(entry&)>& change) {
  entry e;
  change(e);
  return e.text();
}

// Reads lib as the gce library (with the fixture templates) in a child.
fatal_result read_library(const std::string& lib) {
  run_folder rf;
  rf.write(".tvlaux/gbes.aux", fixture("gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", fixture("gels_gbac.aux"));
  rf.write(".tvlaux/gels.aux", lib);
  // Constructing gels_class reads the library, and a refusal ends the process, so it happens
  // inside run_fatal and the test itself carries on with the status and output.
  return run_fatal([] {
    constants_class constants;
    gbes_class* gbes = new gbes_class(F, &constants);
    gbac_class* gbac = new gbac_class(F, &constants);
    gels_class* gels = new gels_class(gbes, gbac);
    (void)gels;
  });
}

// Every expected line must be a whole line of the output.
void expect_lines(const fatal_result& r, const std::vector<std::string>& lines,
                  const std::string& label) {
  EXPECT_EQ(r.exit_status, 1) << label << "\n" << r.output;
  // The added newline lets the first line of output match too, since each expected line is
  // searched for with a newline on both sides. This is what stops "  var number is 2" from
  // matching "  var number is 25". Order and extra lines are not checked.
  const std::string out = "\n" + r.output;
  for (const std::string& l : lines)
    EXPECT_NE(out.find("\n" + l + "\n"), std::string::npos)
        << label << ": missing line [" << l << "] in\n"
        << r.output;
}

// One row of the table: label only identifies the row in a failure message, lib is the complete
// library text, and lines lists the reports that must appear, not the full output.
struct failure_case {
  const char* label;
  std::string lib;
  std::vector<std::string> lines;
};

TEST(GelsFailures, ReportsOfBrokenLibraries) {
  // One character over the 49 the reports allow, so it is the shortest word that must be refused.
  const std::string long_word(50, 's');
  const std::string whole = one_entry([](entry&) {});
  // The text up to but not including end_dc: the file stops right after the gbe line, with the DC
  // part still open.
  const std::string dc_cut = whole.substr(0, whole.find("end_dc"));
  const std::vector<failure_case> cases = {
      {"gbe without type",
       one_entry([](entry& e) { e.dc = "gbe name=g x=u y=v"; }),
       {"   gels_gbe: type not found. Halting.."}},
      {"unknown template",
       one_entry([](entry& e) { e.dc = "gbe type=gainx name=g x=u y=v"; }),
       {"   gels_gbe: gbes_name not found"}},
      {"template variable missing",
       one_entry([](entry& e) { e.dc = "gbe type=gain name=g x=u"; }),
       {"   gels_gbe: gbes_var_name not found."}},
      {"misspelt parameter",
       one_entry([](entry& e) { e.dc = "gbe type=gain name=g x=u y=v kk=2"; }),
       {"gels_gbe: some word has not been ticked.", "   word: kk", "   calling gce: e1",
        "   Halting..."}},
      {"gbe_ac with a name",
       one_entry([](entry& e) { e.ac = "gbe_ac type=lin_ac name=a u=u v=v"; }),
       {"gels_gbe_ac: some word has not been ticked.", "   word: name", "   Halting..."}},
      {"bias on a gbe instance",
       one_entry([](entry& e) { e.bias = "bias: b=x_of_g"; }),
       {"gels_class: some bias variable is not assigned?", "  Check gce library. Halting.."}},
      {"outvar on no instance",
       one_entry([](entry& e) { e.outvar = "outvar: o=var_of_v p=y_of_nobody"; }),
       {"gels_class: some outvar is not assigned?", "  i_ov = 1",
        "  Check gce library. Halting.."}},
      {"unused auxiliary variable",
       one_entry([](entry& e) { e.auxvars = "auxvars: w"; }),
       {"gels_class: a var not assigned? check gce library", "  gels name is e1",
        "  var number is 2"}},
      {"var outvar on an unknown variable",
       one_entry([](entry& e) { e.outvar = "outvar: o=var_of_zz"; }),
       {"   gels_class: aux var not found, check gce library"}},
      {"source line with another word",
       one_entry([](entry& e) { e.source = "C: later\nendC"; }),
       {"   gels_class: compiled not found"}},
      {"source section without its end",
       one_entry([](entry& e) { e.source = "C:\nsome text"; }) +
           one_entry([](entry& e) { e.header = "gce t e9"; }),
       {"gels_class: endfortran/endC not found. Halting..."}},
      {"odd outvar line",
       one_entry([](entry& e) { e.outvar = "outvar: o"; }),
       {"gels_class: k_rem is not zero (ov). Halting..."}},
      {"odd derived line",
       one_entry([](entry& e) { e.derived = "rparms_derived: d"; }),
       {"gels_class: k_rem is not zero (rprm_derived).", "   Halting..."}},
      {"derived value without expression",
       one_entry([](entry& e) { e.derived = "rparms_derived: d=r1"; }),
       {"gels_class: check this string: r1", "  An expression was expected here. Halting..."}},
      {"unknown derived operation",
       one_entry([](entry& e) { e.derived = "rparms_derived: d=$((r1)%(2))"; }),
       {"gels_class: unknown operation in", "   derived rparms.", "   string is %"}},
      {"unknown derived function",
       one_entry([](entry& e) { e.derived = "rparms_derived: d=$(tan(r1))"; }),
       {"gels_class: unknown function in", "   derived rparms.", "   string is tan"}},
      {"short model statement",
       one_entry([](entry& e) { e.dc = "gbemodel x m x gain\ngbe type=gain name=g x=u y=v"; }),
       {"gels_class: nw_s1=5", "  Check gbemodel (DC) statement. Halting..."}},
      {"model of another template",
       one_entry([](entry& e) {
         // The gbemodel line is well formed by itself; the clash arises only when the gain block
         // on the next line asks for m, which was declared for sum2.
         e.dc = "gbemodel x m x sum2 ka=1\ngbe type=gain name=g x=u y=v model=m";
       }),
       {"gels_gbe: model_type does not match gbe type.", "  model_type=sum2", "  gbe type=gain",
        "  Halting..."}},
      {"DC model unseen in the AC part",
       one_entry([](entry& e) {
         // The gbe line names no model, so the DC part raises no complaint about m. The refusal
         // expected is the AC block's, when it looks m up.
         e.dc = "gbemodel x m x lin_ac g=1\ngbe type=gain name=g x=u y=v";
         e.ac = "gbe_ac type=lin_ac u=u v=v model=m";
       }),
       {"   gels_gbe_ac: model name not found (gmgbe)."}},
      {"string value too long for its slot",
       one_entry([&](entry& e) { e.dc = "gbe type=gain name=g x=u y=v tag=" + long_word; }),
       {"gels_gbe: sparm string is too long (at most 49 characters).", "   word: " + long_word,
        "   Calling gce is e1", "   Halting..."}},
      {"string value on a + line, its text also an earlier word",
       one_entry([&](entry& e) {
         e.dc = "gbe type=gain name=" + long_word + " x=u y=v\n+ tag=" + long_word;
       }),
       {"gels_gbe: sparm string is too long (at most 49 characters).", "   word: " + long_word,
        "   at line 15 of .tvlaux/gels.aux: gce e1, keyword tag"}},
      {"string default too long for its slot",
       one_entry([&](entry& e) { e.sparms = "sparms: s1=" + long_word; }),
       {"strcpy_chk: M is too small. l=50, M=50"}},
      {"ac_parm_be literal naming no DC block",
       one_entry([](entry& e) { e.ac = "gbe_ac type=lin_ac u=u v=v ac_parm_be=1"; }),
       {"gels_gbe_ac: ac_parm_be is out of range. Halting...", "   ac_parm_be=1 (DC blocks: 1)",
        "   gels name is e1"}},
      {"acparm_map naming no AC block",
       one_entry([](entry& e) { e.ac = "gbe_ac type=lin_ac u=u v=v\nacparm_map: 2 1"; }),
       {"gels_class: acparm_map pair out of range. Halting...",
        "   k=2 (AC blocks: 1), m=1 (DC blocks: 1)", "   gels name is e1"}},
      {"acparm_map naming no DC block",
       one_entry([](entry& e) { e.ac = "gbe_ac type=lin_ac u=u v=v\nacparm_map: 1 0"; }),
       {"gels_class: acparm_map pair out of range. Halting...",
        "   k=1 (AC blocks: 1), m=0 (DC blocks: 1)"}},
      {"AC part without end_ac",
       one_entry([](entry& e) { e.tail = "endgce"; }),
       {"gels_class: something wrong in the element loop?", "   Halting..."}},
      {"file ending inside the DC part",
       dc_cut,
       {"gels_class: something wrong in the element loop?", "   Halting..."}},
      {"entry calling itself",
       one_entry([](entry& e) { e.dc = "gbe type=gain name=g x=u y=v\ncallgce e1 u=u v=v"; }),
       {"gels_gels_1: a gce entry cannot call itself.", "   gels name is e1", "   Halting..."}},
      {"nested entry with derived parameters (DC)",
       two_entries(true, [](entry& e) { e.dc = "callgce c1 u=a v=b"; }),
       {"gels_gels: gels2 cannot have derived rparms.", "  gels2_name=c1", "  Halting..."}},
      {"nested entry with derived parameters (AC)",
       two_entries(true, [](entry& e) { e.ac = "callgce c1 u=a v=b"; }),
       {"gels_gels_ac: gels2 cannot have derived rparms.", "  gels2_name=c1", "  Halting..."}},
      {"AC call from an entry without allow_ac",
       two_entries(false,
                   [](entry& e) {
                     // Replaces the caller's default header, leaving out allow_ac. The callee c1
                     // still allows AC, so the report must name e2.
                     e.header = "gce t e2";
                     e.ac = "callgce c1 u=a v=b";
                   }),
       {"gels_gels_ac: AC not allowed by one of the gelements.", "   element type is e2",
        "   Halting..."}},
      {"value for a parameter no nested block uses",
       two_entries(false, [](entry& e) { e.dc = "callgce c1 u=a v=b s1=x"; }),
       {"gels_gels: some word has not been ticked.", "   word: s1", "   Calling gce is e2",
        "   Halting..."}},
      {"nested outvar that the callee lacks",
       two_entries(false,
                   [](entry& e) {
                     // The suffix C matches the name given on the callgce line below, so the
                     // lookup goes into that nested instance, where zz does not exist.
                     e.outvar = "outvar: o=zz_of_C";
                     e.dc = "callgce c1 name=C u=a v=b";
                   }),
       {"   message:gels_gels: outvar name not found."}},
      {"nested variable missing",
       two_entries(false, [](entry& e) { e.dc = "gbe type=gain x=a y=b\ncallgce c1 u=a"; }),
       {"   gels_gels: gels2 var name not found."}},
  };
  // Each row is read in its own run folder and child, and the checks are EXPECTs, so one failing
  // row does not hide the rest.
  for (const failure_case& c : cases) expect_lines(read_library(c.lib), c.lines, c.label);
}

// Capacities that need generated libraries.
TEST(GelsCapacity, EntriesXvarsBlocksAndNames) {
  std::string lib;
  for (int k = 0; k < 49; k++)
    lib += one_entry([k](entry& e) { e.header = "gce t e" + std::to_string(k); });
  // The largest accepted count is checked first; without it, a limit set too low would still
  // satisfy the refusal below.
  EXPECT_EQ(read_library(lib).exit_status, 0) << "49 entries";
  // The 50th entry's header line.
  const int line = static_cast<int>(std::count(lib.begin(), lib.end(), '\n')) + 1;
  lib += one_entry([](entry& e) { e.header = "gce t e49"; });
  // The comparison in the report runs one above the entry count: n = 51 stands for 50 entries and
  // m = 50 for the 49 allowed.
  expect_lines(read_library(lib),
               {"compare_int_1: n > m. n = 51 m = 50", "   gels_class: n is too large! Debug 2.",
                "   at line " + std::to_string(line) +
                    " of .tvlaux/gels.aux: gce e49, keyword gce: 50 entries, more than the 49 "
                    "allowed"},
               "50 entries");

  std::string xvars = "xvars:";
  // Names x0 to x40 make 41, one past the limit of 40.
  for (int k = 0; k < 41; k++) xvars += " x" + std::to_string(k);
  expect_lines(read_library(one_entry([&](entry& e) { e.xvars = xvars; })),
               {"compare_int_1: n > m. n = 41 m = 40", "   gels_class: n_ttlxvrchr is too large!"},
               "41 xvars");

  // An entry holds 500 blocks, checked before a block is stored.
  std::string blocks = "gbe type=gain name=g x=u y=v";
  // With the gain block above, these 499 bring the entry to exactly 500 blocks, so the bogus line
  // is the first one over.
  for (int k = 0; k < 499; k++) blocks += "\ngbe type=nil";
  blocks += "\ngbe type=bogus";  // never reached: the 501st block halts first
  const fatal_result r = read_library(one_entry([&](entry& e) { e.dc = blocks; }));
  expect_lines(r,
               {"compare_int_1: n > m. n = 501 m = 500",
                "   gels_gbe: n_be[i_gels] is too large! Halting.."},
               "501 blocks");
  // An unknown template is reported with "gbes_name not found", as the table above expects. Its
  // absence shows that the count was checked before the bogus type was looked up.
  EXPECT_EQ(r.output.find("gbes_name"), std::string::npos) << r.output;

  // Entry names past the 1000 characters they once had in all load, and the
  // last entry finds the first by name.
  lib.clear();
  // Names 0 to 9 have 91 characters and name 10 has 92, so the eleven total 10 * 91 + 92 = 1002,
  // just past 1000. They differ only at the end, and name 1 is a prefix of name 10, so a lookup
  // must compare whole names.
  auto name = [](int k) { return std::string(90, 'n') + std::to_string(k); };
  for (int k = 0; k < 11; k++)
    lib += one_entry([&](entry& e) {
      e.header = "gce t " + name(k) + " allow_ac yes";
      // The call is added after the entry's own gbe line. The called entry has no derived
      // parameters, which a nested entry may not have, and both entries use u and v, so the
      // mapping is by the same names.
      if (k == 10) e.dc += "\ncallgce " + name(0) + " u=u v=v";
    });
  const fatal_result names = read_library(lib);
  // The output is printed on failure because it holds the reader's own account of why it halted.
  EXPECT_EQ(names.exit_status, 0) << names.output;
}

}  // namespace

}  // namespace gels_failures_test_file
