// The x library's failure reports: each case is a small library that one
// change makes faulty, with the exact report and exit status 1 it must give.
// The later groups cover the flattening's reports and the faults the reader
// refuses on top of the library's own checks (instance totals before each
// store, bounded character stores and string slots, self-calls, truncated
// parts, acparm_map ranges, AC nesting of entries with derived parameters).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "case_names.h"
#include "constants_class.h"
#include "fatal.h"
#include "halt.h"
#include "run_folder.h"
#include "reports.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace xels_failures_test_file {

namespace {

// The path is relative to the working directory and appears in the expected reports exactly as
// written here.
const char* const XELS = ".tvlaux/xels.aux";

// Binary mode copies the fixture byte for byte. The path is taken from TORVEL_SOURCE_DIR because
// the tests read their libraries relative to the working directory, not to the source tree.
std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// xels is built from plain pointers to the other two. Members are destroyed in reverse order of
// declaration, so xels goes first and never outlives the objects it was given; keep it last.
struct libs {
  std::unique_ptr<xbes_class> xbes;
  std::unique_ptr<xbac_class> xbac;
  std::unique_ptr<xels_class> xels;
};

// Reads the three libraries of the working directory's ".tvlaux/".
libs load() {
  // The x library resolves its xbe and xbe_ac statements against the two template libraries, so
  // those have to be read before it.
  constants_class c;
  c.program_mode = 3;
  libs l;
  l.xbes.reset(new xbes_class(F, &c));
  l.xbac.reset(new xbac_class(F, &c));
  l.xels.reset(new xels_class(l.xbes.get(), l.xbac.get()));
  return l;
}

// A minimal entry: two src_test blocks (one variable y each) on its two
// main variables; every section can be replaced.
struct entry_text {
  std::string name = "e1";
  // The flags follow the name directly in the header, so a nonempty value must begin with a space.
  std::string flags;
  std::string main_vars = "main_vars: a b";
  std::string aux_vars = "aux_vars:";
  std::string gvars = "gvars:";
  std::string outvar = "outvar:";
  std::string bias = "bias:";
  std::string iparms = "iparms:";
  std::string sparms = "sparms:";
  std::string rparms = "rparms:";
  std::string rparms_derived = "rparms_derived:";
  std::string stparms = "stparms:";
  // One block sits on each main variable because a variable that nothing connects halts the
  // reader. A case that replaces the body or adds variables has to keep them all connected, unless
  // its fault is reported earlier.
  std::string body = "xbe type=src_test y=a\nxbe type=src_test y=b";
  std::string end_dc = "end_dc";
  std::string source = "C:\nendC";
  std::string ac = "begin_ac\noutvar_ac:\nend_ac";
  std::string end = "endxce";

  // An empty section is left out together with its line, which is how a case removes a statement;
  // a bare keyword such as "gvars:" keeps the statement without words. Each section removed moves
  // the later ones up by one line.
  std::string text() const {
    std::string t = "xce x " + name + flags + "\nbegin_dc\n";
    for (const std::string* s :
         {&main_vars, &aux_vars, &gvars, &outvar, &bias, &iparms, &sparms, &rparms, &rparms_derived,
          &stparms, &body, &end_dc, &source, &ac, &end})
      if (!s->empty()) t += *s + "\n";
    return t;
  }
};

// Each call starts from fresh defaults, so a change made for one case never reaches another.
std::string one(const std::function<void(entry_text&)>& change) {
  entry_text t;
  change(t);
  return t.text();
}

// A nested entry "sub" with main variables x y, changed by sub_change, then
// a caller changed by change.
std::string with_sub(const std::function<void(entry_text&)>& sub_change,
                     const std::function<void(entry_text&)>& change) {
  // The nested entry is written first, so it is entry 0 and its caller entry 1; the table checks
  // further down index by these numbers. Its variables are named x and y to keep them apart from
  // the caller's a and b.
  entry_text sub;
  sub.name = "sub";
  sub.main_vars = "main_vars: x y";
  sub.body = "xbe type=src_test y=x\nxbe type=src_test y=y";
  sub_change(sub);
  return sub.text() + one(change);
}
// Short form for cases in which the nested entry keeps its defaults.
std::string with_sub(const std::function<void(entry_text&)>& change) {
  return with_sub([](entry_text&) {}, change);
}

// The result ends with a newline of its own. Used as the end of a section it therefore leaves an
// empty line in the library, which counts in the places reported after it.
std::string repeat(const std::string& line, int times) {
  std::string s;
  for (int k = 0; k < times; k++) s += line + "\n";
  return s;
}

// n words prefix0 prefix1 ... of the given length (padded with 'x').
std::string words(const std::string& prefix, int n, size_t len = 0) {
  // Every word is preceded by a space, so the result can be joined directly to a keyword. A word
  // already as long as len is kept uncut, and the default length of 0 pads nothing. For example,
  // words("g", 3) gives " g0 g1 g2".
  std::string s;
  for (int k = 0; k < n; k++) {
    std::string w = prefix + std::to_string(k);
    if (w.size() < len) w += std::string(len - w.size(), 'x');
    s += " " + w;
  }
  return s;
}

// Builds the report for a statement word that no lookup used. The routines for callxce and its AC
// form also name the calling entry; those for xbe and xbe_ac do not, so their cases leave caller
// empty.
std::string unticked(const std::string& routine, const std::string& word,
                     const std::string& caller = "") {
  return routine + ": some word has not been ticked.\n   word: " + word + "\n" +
         (caller.empty() ? "" : "   Calling xce is " + caller + "\n") + "   Halting...\n";
}

// This string is copied into fault_cases when that table is initialised. Objects of one source
// file are initialised in the order of their definitions, so it must stay above the table.
const std::string element_loop =
    "xels_class: something wrong in the element loop?\n   Halting...\n";

struct failure_case {
  // Also the source of the test's name through name_from_what(), and printed when a check fails.
  const char* what;
  // A function rather than a string, so that the large libraries are built only when their own
  // case runs.
  std::function<std::string()> library;  // text of .tvlaux/xels.aux
  std::string report;                    // the whole standard output
};

// Shared by the Entry and Flatten tables below: both write a library file and expect one exact
// report.
class XelsFailures : public ::testing::TestWithParam<failure_case> {};

// The templates come from the fixtures, and only the x library differs from case to case. The
// fault must halt the run inside load(), so the loaded libraries are never looked at.
TEST_P(XelsFailures, ExactReportAndStatus1) {
  const failure_case& c = GetParam();
  run_folder rf;
  rf.write(".tvlaux/xbes.aux", source_file("tests/templates/fixtures/xbes_basic.aux"));
  rf.write(".tvlaux/xbac.aux", source_file("tests/templates/fixtures/xbac_basic.aux"));
  rf.write(".tvlaux/xels.aux", c.library());
  const fatal_result r = run_fatal([] { load(); });
  EXPECT_EQ(r.exit_status, 1) << c.what;
  // The whole output is compared, so a second message or a missing last line fails the case as
  // well.
  EXPECT_EQ(r.output, c.report) << c.what;
}

// A string slot holds 50 characters including the terminating null, so 49 is the longest text
// accepted. 50 and 51 characters are both refused, but by different checks with different reports.
// Like element_loop, these strings must be defined before the tables whose reports use them.
const std::string s50(50, 's');
const std::string s51(51, 's');

// The sections of an entry and their reports.
const failure_case entry_cases[] = {
    {"header without xce", [] { return std::string("xcx x e1\n"); },
     keyword_report("xcx", "xce", "xels_class: xce not found. Debug 1.")},
    {"missing main_vars:", [] { return one([](entry_text& t) { t.main_vars = ""; }); },
     keyword_report("aux_vars:", "main_vars:", "expect main_vars: here, check xce library")},
    {"missing aux_vars:", [] { return one([](entry_text& t) { t.aux_vars = ""; }); },
     keyword_report("gvars:", "aux_vars:", "expect aux_vars here, check xce library")},
    {"missing bias:", [] { return one([](entry_text& t) { t.bias = ""; }); },
     keyword_report("iparms:", "bias:", "expect bias here, check xce library")},
    {"missing rparms_derived:", [] { return one([](entry_text& t) { t.rparms_derived = ""; }); },
     keyword_report(
         "stparms:", "rparms_derived:", "expect rparms_derived here, check xce library")},
    {"missing stparms:", [] { return one([](entry_text& t) { t.stparms = ""; }); },
     keyword_report("xbe", "stparms:", "expect stparms here, check cce library")},
    {"odd outvar pairs", [] { return one([](entry_text& t) { t.outvar = "outvar: v"; }); },
     "xels_class: k_rem is not zero (ov). Halting...\n"},
    {"odd bias pairs", [] { return one([](entry_text& t) { t.bias = "bias: b"; }); },
     "xels_class: k_rem is not zero (bias). Halting...\n"},
    {"odd iparms pairs", [] { return one([](entry_text& t) { t.iparms = "iparms: n"; }); },
     "xels_class: k_rem is not zero (iprm). Halting...\n"},
    {"odd rparms pairs", [] { return one([](entry_text& t) { t.rparms = "rparms: r"; }); },
     "xels_class: k_rem is not zero (rprm). Halting...\n"},
    {"odd derived pairs",
     [] { return one([](entry_text& t) { t.rparms_derived = "rparms_derived: d"; }); },
     "xels_class: k_rem is not zero (rprm_derived).\n   Halting...\n"},
    {"odd stparms pairs", [] { return one([](entry_text& t) { t.stparms = "stparms: s"; }); },
     "xels_class: k_rem is not zero (ig). Halting...\n"},
    {"odd outvar_ac pairs",
     [] { return one([](entry_text& t) { t.ac = "begin_ac\noutvar_ac: v\nend_ac"; }); },
     "xels_class: k_rem is not zero (ov_ac). Halting...\n"},
    {"outvar without _of_", [] { return one([](entry_text& t) { t.outvar = "outvar: v xvar"; }); },
     "find_sub_word: _of_ was not found.\nMessage from calling routine:\n"
     "_of_ not found (ov), check xce library\n"},
    {"xvar of no variable",
     [] { return one([](entry_text& t) { t.outvar = "outvar: v xvar_of_zz"; }); },
     not_found_report("zz", "xels_class: aux var not found, check xce library")},
    {"bias var of no variable",
     [] { return one([](entry_text& t) { t.bias = "bias: b var_of_zz"; }); },
     not_found_report("zz", "xels_class: aux var not found, check xce library")},
    {"outvar never bound",
     [] { return one([](entry_text& t) { t.outvar = "outvar: v xvar_of_a w k_of_S9"; }); },
     "xels_class: some outvar is not assigned?\n  i_ov = 1\n  xels name is e1\n"
     "  Check xce library. Halting..\n"},
    {"bias never bound", [] { return one([](entry_text& t) { t.bias = "bias: bb q_of_S9"; }); },
     "xels_class: some bias variable is not assigned?\n  xels name is e1\n"
     "  Check xce library. Halting..\n"},
    {"variable never connected",
     [] { return one([](entry_text& t) { t.aux_vars = "aux_vars: m1 m2"; }); },
     "xels_class: a var not assigned? check xce library\n  xels name is e1\n  var number is 2\n"},
    {"derived value not an expression",
     [] { return one([](entry_text& t) { t.rparms_derived = "rparms_derived: d 5"; }); },
     "xels_class: check this string: 5\n  An expression was expected here. Halting...\n"},
    {"derived value of an unknown function",
     [] {
       return one([](entry_text& t) {
         // The expression refers to a parameter r that exists, so the function name is the only
         // fault.
         t.rparms = "rparms: r 1";
         t.rparms_derived = "rparms_derived: d $(log(r))";
       });
     },
     "xels_class: unknown function in\n   derived rparms.\n   string is log\n"},
    {"derived value of an unknown operation",
     [] {
       return one([](entry_text& t) {
         // Both operands are valid here, which leaves the operator as the only fault.
         t.rparms = "rparms: r 1";
         t.rparms_derived = "rparms_derived: d $((r)%(2))";
       });
     },
     "xels_class: unknown operation in\n   derived rparms.\n   string is %\n"},
    {"string default of 51 characters",
     [] { return one([](entry_text& t) { t.sparms = "sparms: f " + s51; }); },
     "xels_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
         library_place(9, XELS, "xce e1, keyword f")},
    {"string default of 50 characters",
     [] { return one([](entry_text& t) { t.sparms = "sparms: f " + s50; }); },
     "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + s50 + "\n  Halting...\n" +
         library_place(9, XELS, "xce e1, keyword f")},
    {"source line not C:", [] { return one([](entry_text& t) { t.source = ""; }); },
     keyword_report("begin_ac", "C:", "expect C: here, check xce library")},
    {"C: with another word", [] { return one([](entry_text& t) { t.source = "C: foo\nendC"; }); },
     "find_word_4: word not found.\n   message from calling routine:\n"
     "   xels_class: compiled not found\n   Halting...\n"},
    {"C: compiled without endC before the next entry",
     [] {
       // The second entry has an endC of its own. The search started by the first entry must stop
       // at the next entry instead of accepting that one.
       entry_text t;
       t.source = "C: compiled";
       entry_text u;
       u.name = "e2";
       return t.text() + u.text();
     },
     "xels_class: endC not found. Halting...\n"},
    {"AC outvar never bound",
     [] { return one([](entry_text& t) { t.ac = "begin_ac\noutvar_ac: v q_of_A\nend_ac"; }); },
     "xels_class: some outvar (ac) is not assigned?\n  Check xce library. Halting..\n"},
    {"another statement instead of endxce",
     [] { return one([](entry_text& t) { t.end = "junk\nendxce"; }); },
     keyword_report("junk", "endxce", "xels_class: expect endxce here.")},
    {"50 entries",
     [] {
       std::string s;
       for (int k = 0; k < 50; k++)
         s += one([k](entry_text& t) { t.name = "e" + std::to_string(k); });
       return s;
     },
     capacity_report(51, 50, "xels_class: n is too large! Debug 2.") +
         library_place(1030, ".tvlaux/xels.aux",
                       "xce e49, keyword xce: 50 entries, more than the 49 allowed")},
    {"51 general variables",
     [] { return one([](entry_text& t) { t.gvars = "gvars:" + words("g", 51); }); },
     capacity_report(51, 50, "xels_class: n_gvr is too large!") +
         library_place(5, ".tvlaux/xels.aux",
                       "xce e1, keyword gvars: 51 names, more than the 50 allowed")},
    {"51 outvars",
     [] {
       // Each outvar is a pair of a name and a kind_of_target word. All of them may refer to the
       // same variable a, so the count is the only thing wrong.
       return one([](entry_text& t) {
         t.outvar = "outvar:";
         for (int k = 0; k < 51; k++) t.outvar += " o" + std::to_string(k) + " xvar_of_a";
       });
     },
     capacity_report(51, 50, "xels_class: n_ov is too large!") +
         library_place(6, ".tvlaux/xels.aux",
                       "xce e1, keyword outvar: 51, more than the 50 allowed")},
    {"201 integer parameters in all",
     [] {
       std::string s;
       for (int e = 0; e < 5; e++)
         s += one([e](entry_text& t) {
           t.name = "e" + std::to_string(e);
           t.iparms = "iparms:";
           for (int k = 0; k < 41; k++) t.iparms += " n" + std::to_string(k) + " 1";
         });
       return s;
     },
     capacity_report(201, 200, "xels_class: n_ttliprm is too large!") +
         library_place(
             92, XELS,
             "xce e4, keyword iparms: 201 pairs in the library, more than the 200 allowed")},
};
INSTANTIATE_TEST_SUITE_P(Entry, XelsFailures, ::testing::ValuesIn(entry_cases), name_from_what());

// The flattening of the body statements.
const failure_case flatten_cases[] = {
    {"xbe without type", [] { return one([](entry_text& t) { t.body = "xbe y=a y=b"; }); },
     not_found_report("type", "xels_xbe: type not found. Halting..")},
    {"xbe of an unknown template",
     [] { return one([](entry_text& t) { t.body = "xbe type=zz y=a"; }); },
     not_found_report("zz", "xels_xbe: xbes_name not found")},
    {"template variable missing",
     [] { return one([](entry_text& t) { t.body = "xbe type=src_test a=y"; }); },
     not_found_eo_report("y", "xels_xbe: xbes_var_name not found.")},
    {"template variable on no entry variable",
     [] { return one([](entry_text& t) { t.body = "xbe type=src_test y=zz"; }); },
     not_found_report("zz", "xels_xbe: aux var not found.")},
    {"template variable named twice",
     [] { return one([](entry_text& t) { t.body = "xbe type=src_test y=a y=b"; }); },
     unticked("xels_xbe", "y")},
    {"word that is no template name",
     [] { return one([](entry_text& t) { t.body = "xbe type=src_test y=a foo\n" + t.body; }); },
     unticked("xels_xbe", "foo")},
    {"template general variable missing",
     [] {
       // sum_test also needs its general variable g1. The three variables are given, so the lookup
       // gets as far as the missing one.
       return one([](entry_text& t) {
         t.gvars = "gvars: g";
         t.body = "xbe type=sum_test a=a b=a y=b";
       });
     },
     not_found_eo_report("g1", "xels_xbe: xbes_gvr_name not found.")},
    {"template general variable on no entry general variable",
     [] {
       // Here g1 is present but names zz, while the entry declares only g. The report therefore
       // gives the value and not the keyword.
       return one([](entry_text& t) {
         t.gvars = "gvars: g";
         t.body = "xbe type=sum_test a=a b=a y=b g1=zz";
       });
     },
     lookup_report("zz", "xels_xbe: xels_gvr_name not found.")},
    {"outvar kind that is no parameter of the instance",
     [] {
       // The instance is named S so that the outvar's target matches it; only then is the kind zz
       // looked up among the instance's parameters. The second block keeps b connected.
       return one([](entry_text& t) {
         t.outvar = "outvar: v zz_of_S";
         t.body = "xbe type=src_test name=S y=a\nxbe type=src_test y=b";
       });
     },
     "xels_xbe: expecting <zz> to be in\n  the rprm list, but did not find it. Halting...\n"},
    {"string literal of 50 characters",
     [] {
       return one([](entry_text& t) {
         t.gvars = "gvars: g";
         t.body = "xbe type=sum_test a=a b=a y=b g1=g file=" + s50;
       });
     },
     "xels_xbe: sparm string is too long (at most 49 characters).\n   word: " + s50 +
         "\n   Calling xce is e1\n   Halting...\n" +
         library_place(13, XELS, "xce e1, keyword file")},
    {"callxce of an unknown entry",
     [] { return one([](entry_text& t) { t.body += "\ncallxce zz x=a"; }); },
     not_found_report("zz", "xels_xels_1: xels_name not found")},
    {"entry calling itself",
     [] { return one([](entry_text& t) { t.body += "\ncallxce e1 a=a b=b"; }); },
     "xels_xels_1: a xce entry cannot call itself.\n   xels name is e1\n   Halting...\n"},
    {"nested entry with derived parameters",
     [] {
       // The caller itself is in order; what is refused is the nesting of an entry that has
       // derived parameters.
       return with_sub(
           [](entry_text& s) {
             s.rparms = "rparms: r 1";
             s.rparms_derived = "rparms_derived: d $((r)*(2))";
           },
           [](entry_text& t) { t.body = "callxce sub x=a y=b"; });
     },
     "xels_xels: xels2 cannot have derived rparms.\n  xels2_name=sub\n  Halting...\n"},
    {"nested variable missing",
     [] { return with_sub([](entry_text& t) { t.body = "callxce sub x=a b=y"; }); },
     not_found_eo_report("y", "xels_xels: xels2 var name not found.")},
    {"nested variable on no entry variable",
     [] { return with_sub([](entry_text& t) { t.body = "callxce sub x=a y=zz"; }); },
     not_found_report("zz", "xels_xels: aux var not found, check xce library")},
    {"nested general variable on no entry general variable",
     [] {
       // The nested entry's q is given, but its value zz is no general variable of the caller,
       // which declares none.
       return with_sub([](entry_text& s) { s.gvars = "gvars: q"; },
                       [](entry_text& t) { t.body = "callxce sub x=a y=b q=zz"; });
     },
     lookup_report("zz", "xels_xels: gvr name not found.")},
    {"word the nested entry does not know",
     [] { return with_sub([](entry_text& t) { t.body = "callxce sub x=a y=b zz=1"; }); },
     unticked("xels_xels", "zz", "e1")},
    {"outvar of a nested entry that has no such outvar",
     [] {
       // The call is named S, so the outvar is matched to it and q is then searched among the
       // outvars of sub, which has none.
       return with_sub([](entry_text& t) {
         t.outvar = "outvar: v q_of_S";
         t.body = "callxce sub name=S x=a y=b";
       });
     },
     lookup_report("q", "xels_xels: outvar name not found.")},
    {"bias of a nested entry that has no such bias",
     [] {
       // The same path as for the outvar above, but through the bias names.
       return with_sub([](entry_text& t) {
         t.bias = "bias: bb q_of_S";
         t.body = "callxce sub name=S x=a y=b";
       });
     },
     lookup_report("q", "xels_xels: bias name not found.")},
    {"xbe_ac of an unknown template",
     [] {
       return one([](entry_text& t) { t.ac = "begin_ac\noutvar_ac:\nxbe_ac type=zz u=a\nend_ac"; });
     },
     not_found_report("zz", "xels_xbe_ac: xbac_name not found")},
    {"AC template variable missing",
     [] {
       // The template is known, so the failure comes from its variable u, which the statement does
       // not give.
       return one(
           [](entry_text& t) { t.ac = "begin_ac\noutvar_ac:\nxbe_ac type=gain_ac\nend_ac"; });
     },
     not_found_eo_report("u", "xels_xbe_ac: xbac_vr_name not found.")},
    {"AC instance with a name",
     [] {
       // u is given, so name is the only word left over: unlike a body statement, an xbe_ac
       // statement takes no instance name.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nxbe_ac type=gain_ac u=a name=G\nend_ac";
       });
     },
     unticked("xels_xbe_ac", "name")},
    {"AC call of an entry without allow_ac",
     [] {
       // Both sides of an AC call need allow_ac yes. Here the caller has it and sub does not, so
       // the report names sub.
       return with_sub([](entry_text& t) {
         t.flags = " allow_ac yes";
         t.ac = "begin_ac\noutvar_ac:\ncallxce sub x=a y=b\nend_ac";
       });
     },
     "xels_xels_ac: AC not allowed by one of the xelements.\n   element type is sub\n"
     "   Halting...\n"},
    {"AC call from an entry without allow_ac",
     [] {
       // The reverse of the case before: sub allows AC and the caller does not, so the report
       // names e1.
       return with_sub([](entry_text& s) { s.flags = " allow_ac yes"; },
                       [](entry_text& t) {
                         t.flags = " allow_ac no";
                         t.ac = "begin_ac\noutvar_ac:\ncallxce sub x=a y=b\nend_ac";
                       });
     },
     "xels_xels_ac: AC not allowed by one of the xelements.\n   element type is e1\n"
     "   Halting...\n"},
    {"AC call of an entry with derived parameters",
     [] {
       // Both entries allow AC, so the permission check passes and the derived parameters are what
       // halts the run.
       return with_sub(
           [](entry_text& s) {
             s.flags = " allow_ac yes";
             s.rparms = "rparms: r 1";
             s.rparms_derived = "rparms_derived: d $((r)*(2))";
           },
           [](entry_text& t) {
             t.flags = " allow_ac yes";
             t.ac = "begin_ac\noutvar_ac:\ncallxce sub x=a y=b\nend_ac";
           });
     },
     "xels_xels_ac: xels2 cannot have derived rparms.\n  xels2_name=sub\n  Halting...\n"},
    {"AC call with a word the nested entry does not know",
     [] {
       // x and y are matched, which leaves k as the word sub does not know.
       return with_sub([](entry_text& s) { s.flags = " allow_ac yes"; },
                       [](entry_text& t) {
                         t.flags = " allow_ac yes";
                         t.ac = "begin_ac\noutvar_ac:\ncallxce sub x=a y=b k=1\nend_ac";
                       });
     },
     unticked("xels_xels_ac", "k", "e1")},
    {"AC outvar of a nested entry that has no such AC outvar",
     [] {
       // The AC call is named S, so q is searched among the AC outvars of sub, whose outvar_ac:
       // statement is empty.
       return with_sub([](entry_text& s) { s.flags = " allow_ac yes"; },
                       [](entry_text& t) {
                         t.flags = " allow_ac yes";
                         t.ac = "begin_ac\noutvar_ac: v q_of_S\ncallxce sub name=S x=a y=b\nend_ac";
                       });
     },
     lookup_report("q", "xels_xels_ac: outvar name not found.")},
};
INSTANTIATE_TEST_SUITE_P(Flatten, XelsFailures, ::testing::ValuesIn(flatten_cases),
                         name_from_what());

// Faults refused on top of the library's own checks.
const failure_case fault_cases[] = {
    {"missing library file", [] { return std::string(); }, ""},  // replaced below
    {"501 DC instances: halted before the entry's 500 are exceeded",
     [] {
       return one([](entry_text& t) {
         t.body = "xbe type=src_test y=b\n" + repeat("xbe type=src_test y=a", 500);
       });
     },
     capacity_report(501, 500, "xels_xbe: n_be[i_xels] is too large! Halting..") +
         library_place(
             513, ".tvlaux/xels.aux",
             "xce e1, keyword xbe: 501 instances in the entry, more than the 500 allowed")},
    {"nested entry counted past the entry's 500",
     [] {
       return with_sub([](entry_text& s) { s.body += "\n" + repeat("xbe type=src_test y=x", 498); },
                       [](entry_text& t) { t.body += "\ncallxce sub x=a y=b"; });
     },
     capacity_report(502, 500, "xels_xels: n_be[i_xels_1] is too large!") +
         library_place(
             535, ".tvlaux/xels.aux",
             "xce e1, keyword callxce: 502 instances in the entry, more than the 500 allowed")},
    {"nested entry of 201 main variables",
     [] {
       // Each of the 201 variables gets a block of its own, so that sub is valid by itself and the
       // fault appears only when it is called.
       entry_text sub;
       sub.name = "sub";
       sub.main_vars = "main_vars:" + words("v", 201);
       sub.body.clear();
       for (int k = 0; k < 201; k++)
         sub.body += std::string(k ? "\n" : "") + "xbe type=src_test y=v" + std::to_string(k);
       // Only v0 is connected; the size has to be checked before the remaining variables are
       // looked up, or another report would come first.
       return sub.text() + one([](entry_text& t) { t.body += "\ncallxce sub v0=a"; });
     },
     capacity_report(201, 200, "xels_xels: n_vr of xels2 is too large!") +
         library_place(235, ".tvlaux/xels.aux",
                       "xce e1, keyword callxce: 201 variables of the called entry, more than the "
                       "200 allowed")},
    {"outvar targets over 2500 characters",
     [] {
       // Only the target halves count here: 41 of them make 2460 characters and still fit, while
       // the 42nd makes 2520. The number of outvars stays below its own limit of 50.
       return one([](entry_text& t) {
         t.outvar = "outvar:";
         for (int k = 0; k < 42; k++)
           t.outvar += " o" + std::to_string(k) + " k_of_" + std::string(60, 'S');
       });
     },
     capacity_report(2520, 2500, "xels_class: n_ov_inst_namechr is too large!") +
         library_place(
             6, XELS,
             "xce e1, keyword outvar: 2520 characters of names, more than the 2500 allowed")},
    {"file ends inside the AC part",
     [] {
       // Without end_ac and endxce the text simply stops, and the reader must report this rather
       // than wait for a statement that never comes.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:";
         t.end = "";
       });
     },
     element_loop},
    {"file ends after end_ac without endxce", [] { return one([](entry_text& t) { t.end = ""; }); },
     element_loop},
    {"DC part without end_dc", [] { return one([](entry_text& t) { t.end_dc = ""; }); },
     element_loop},
    {"file ends inside the DC part",
     [] { return std::string("xce x e1\nbegin_dc\nmain_vars: a\n"); }, element_loop},
    {"acparm_map beyond the DC instances",
     [] {
       // A pair gives an AC instance and a DC instance, both counted from 0. The default body has
       // DC instances 0 and 1, so 2 is just past the end.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nxbe_ac type=gain_ac u=a\nacparm_map: 0 2\nend_ac";
       });
     },
     "xels_class: acparm_map pair out of range. Halting...\n"
     "   i=0 (AC instances: 1), m=2 (DC instances: 2)\n   xels name is e1\n"},
    {"acparm_map before its AC instance",
     [] {
       // The same pair would be valid after the xbe_ac statement. The range is that of the
       // instances read so far, so the order of the statements matters.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nacparm_map: 0 0\nxbe_ac type=gain_ac u=a\nend_ac";
       });
     },
     "xels_class: acparm_map pair out of range. Halting...\n"
     "   i=0 (AC instances: 0), m=0 (DC instances: 2)\n   xels name is e1\n"},
    {"acparm_map with a dangling index",
     [] {
       // The words after acparm_map: are read in pairs, so one index alone is refused.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nxbe_ac type=gain_ac u=a\nacparm_map: 0\nend_ac";
       });
     },
     "xels_class: k_rem is not zero (acparm_map). Halting...\n"},
};

// Kept apart from XelsFailures because one of its cases must run without any library file.
class XelsFaults : public ::testing::TestWithParam<failure_case> {};

TEST_P(XelsFaults, ExactReportAndStatus1) {
  const failure_case& c = GetParam();
  run_folder rf;
  rf.write(".tvlaux/xbes.aux", source_file("tests/templates/fixtures/xbes_basic.aux"));
  rf.write(".tvlaux/xbac.aux", source_file("tests/templates/fixtures/xbac_basic.aux"));
  std::string report = c.report;
  // An empty report marks the case of the missing file: nothing is written, the case's library
  // function is not called, and the report is filled in here. Any other case in this table
  // therefore needs a nonempty report.
  if (c.report.empty())
    report = "xels_class: \nfile .tvlaux/xels.aux does not exist. Halting...\n";
  else
    rf.write(".tvlaux/xels.aux", c.library());
  const fatal_result r = run_fatal([] { load(); });
  EXPECT_EQ(r.exit_status, 1) << c.what;
  EXPECT_EQ(r.output, report) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Faults, XelsFaults, ::testing::ValuesIn(fault_cases), name_from_what());

// ------------------------------------------------------------ accepted edges

class XelsEdges : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for every test, so each one starts with its own folder
  // holding only the two template libraries.
  void SetUp() override {
    rf.write(".tvlaux/xbes.aux", source_file("tests/templates/fixtures/xbes_basic.aux"));
    rf.write(".tvlaux/xbac.aux", source_file("tests/templates/fixtures/xbac_basic.aux"));
  }
  // Loads text in a child process and hands back its exit status and
  // output.
  fatal_result load_text(const std::string& text, const std::function<void(xels_class&)>& check) {
    // check runs in the child, where a failed EXPECT would not reach the parent's results. It must
    // call halt_run() instead, and the caller then sees an exit status other than 0.
    rf.write(".tvlaux/xels.aux", text);
    return run_fatal([&] {
      libs l = load();
      check(*l.xels);
    });
  }
  run_folder rf;
};

TEST_F(XelsEdges, EmptyLibraryHasNoEntries) {
  // The entry count and the totals must be 0, and the first start must be set even though no entry
  // was read.
  const fatal_result r = load_text("# nothing but a comment\n\n", [](xels_class& x) {
    if (x.n != 0 || x.n_be_ttl != 0 || x.ov_start[0] != 0) halt_run();
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

// Past the stores an entry's instances once had (300 instances, 50
// auxiliary variables of 752 characters): 302 sources on a, b and 300
// auxiliary variables of long names, the k-th source's a = k.
TEST_F(XelsEdges, ThreeHundredAndTwoInstancesOnLongAuxiliaryNames) {
  const std::string text = one([](entry_text& t) {
    t.aux_vars = "aux_vars:" + words("m", 300, 16);
    // The parameter a is given the instance's own number, so a value that lands in a wrong place
    // is seen at once.
    t.body = "xbe type=src_test y=a a=0\nxbe type=src_test y=b a=1";
    for (int k = 0; k < 300; k++) {
      // Must give the same names as words("m", 300, 16) above; otherwise the blocks would refer to
      // variables that do not exist.
      std::string m = "m" + std::to_string(k);
      m += std::string(16 - m.size(), 'x');
      t.body += "\nxbe type=src_test y=" + m + " a=" + std::to_string(k + 2);
    }
  });
  rf.write(".tvlaux/xels.aux", text);
  // Loaded in the test's own process, so that the tables can be examined with the usual checks.
  const libs l = load();
  const xels_class& x = *l.xels;
  // Asserted rather than expected, because the loop below indexes the tables up to instance 301.
  ASSERT_EQ(x.n_be[0], 302);
  EXPECT_EQ(x.n_be_ttl, 302);
  EXPECT_EQ(x.ttlvr_old[0], 302);
  for (int j : {0, 1, 2, 200, 250, 301}) {
    // Variables: a 0, b 1, auxiliary variable k at 2 + k.
    EXPECT_EQ(x.be_vr[x.be_vr_start[0] + x.be_vr_offs[0][j]], j) << j;
    EXPECT_DOUBLE_EQ(x.be_rprm[x.be_rprm_start[0] + x.be_rprm_offs[0][j]], j) << j;
  }
}

// An entry of 250 sources nested twice: 500 instances in the caller, 750
// in the library, each copy with its variable mapped and its parameter.
TEST_F(XelsEdges, NestingCopiesPastThreeHundred) {
  // sub gets 2 + 248 = 250 blocks. Those added here have their own number as the value of a;
  // blocks 0 and 1 give no value, so the checks start at 2.
  const std::string text = with_sub(
      [](entry_text& s) {
        for (int k = 2; k < 250; k++) s.body += "\nxbe type=src_test y=x a=" + std::to_string(k);
      },
      [](entry_text& t) { t.body = "callxce sub x=a y=b\ncallxce sub x=b y=a"; });
  rf.write(".tvlaux/xels.aux", text);
  const libs l = load();
  const xels_class& x = *l.xels;
  // Entry 1 is the caller, with 2 * 250 instances. The library total of 750 also includes the 250
  // of sub itself.
  ASSERT_EQ(x.n_be[1], 500);
  EXPECT_EQ(x.n_be_ttl, 750);
  for (int k : {2, 149, 249}) {
    // First copy: x = a (0); second copy: x = b (1).
    EXPECT_EQ(x.be_vr[x.be_vr_start[1] + x.be_vr_offs[1][k]], 0) << k;
    // The second copy follows the first, so its instance k is at 250 + k.
    EXPECT_EQ(x.be_vr[x.be_vr_start[1] + x.be_vr_offs[1][250 + k]], 1) << k;
    EXPECT_DOUBLE_EQ(x.be_rprm[x.be_rprm_start[1] + x.be_rprm_offs[1][k]], k) << k;
    EXPECT_DOUBLE_EQ(x.be_rprm[x.be_rprm_start[1] + x.be_rprm_offs[1][250 + k]], k) << k;
  }
}

// 301 AC instances in one entry, past the 300 the AC tables once held.
TEST_F(XelsEdges, ThreeHundredAndOneAcInstances) {
  // The first instance is on a and the other 300 are on b, so the variable tells instance 0 from
  // the rest.
  const std::string text = one([](entry_text& t) {
    t.ac = "begin_ac\noutvar_ac:\nxbe_ac type=gain_ac u=a\n" +
           repeat("xbe_ac type=gain_ac u=b", 300) + "end_ac";
  });
  rf.write(".tvlaux/xels.aux", text);
  const libs l = load();
  const xels_class& x = *l.xels;
  ASSERT_EQ(x.n_beac[0], 301);
  EXPECT_EQ(x.n_beac_ttl, 301);
  for (int j : {0, 1, 150, 300}) {
    EXPECT_EQ(x.beac_vr[x.beac_vr_start[0] + x.beac_vr_offs[0][j]], j == 0 ? 0 : 1) << j;
    // Without an acparm_map: statement no AC instance is tied to a DC instance, which is stored as
    // -1.
    EXPECT_EQ(x.beac_acprm_be[x.i_xbac_start[0] + j], -1) << j;
  }
}

// 101 string defaults in "sub", of names s<k> and 20 p's, and 201 instances
// of one string each in its DC and in its AC part, copied twice by a
// nesting entry: past the 100 and 200 slots and the 2000 name characters
// the library once had. Instance j follows sub's parameter s<j/2> for even
// j and keeps the literal lit<j> for odd j. The first copy gives s0 the
// caller's parameter st and s1 a literal; the second gives nothing, so its
// instances take sub's defaults v<k>.
TEST_F(XelsEdges, StringParametersPastTheOldSlots) {
  // For example, sname(0) has 22 characters, sname(10) has 23 and sname(100) has 24; the count of
  // name characters below is made up of these.
  const auto sname = [](int k) { return "s" + std::to_string(k) + std::string(20, 'p'); };
  // For example, value(6) is the name of s3, which the instance follows, and value(7) is the
  // literal "lit7".
  const auto value = [&](int j) { return j % 2 == 0 ? sname(j / 2) : "lit" + std::to_string(j); };
  const std::string text = with_sub(
      [&](entry_text& s) {
        s.flags = " allow_ac yes";
        s.gvars = "gvars: g";
        s.sparms = "sparms:";
        for (int k = 0; k <= 100; k++) s.sparms += " " + sname(k) + " v" + std::to_string(k);
        s.body.clear();
        s.ac = "begin_ac\noutvar_ac:\n";
        // j runs to 200, so the even instances reach every parameter from s0 to s100 once.
        for (int j = 0; j <= 200; j++) {
          s.body += "xbe type=sum_test a=x b=x y=y g1=g file=" + value(j) + "\n";
          s.ac += "xbe_ac type=lpf_ac x=x y=y tag=" + value(j) + "\n";
        }
        s.ac += "end_ac";
      },
      [&](entry_text& t) {
        t.flags = " allow_ac yes";
        t.gvars = "gvars: g";
        t.sparms = "sparms: st top.dat";
        // Only the first call gives values. st is a parameter of the caller and is followed, while
        // one.dat is no parameter name and is kept as text.
        t.body = "callxce sub x=a y=b g=g " + sname(0) + "=st " + sname(1) +
                 "=one.dat\ncallxce sub x=b y=a g=g";
        t.ac = "begin_ac\noutvar_ac:\ncallxce sub x=a y=b " + sname(0) + "=st " + sname(1) +
               "=one.dat\n"
               "callxce sub x=b y=a\nend_ac";
      });
  rf.write(".tvlaux/xels.aux", text);
  const libs l = load();
  const xels_class& x = *l.xels;
  // sub has 101 parameters and the caller's st makes 102. The characters are 10 names of 22, 90 of
  // 23, one of 24, and 2 for st.
  ASSERT_EQ(x.n_sprm[0], 101);
  EXPECT_EQ(x.n_ttlsprm, 102);
  EXPECT_EQ(x.n_ttlsprmchr, 10 * 22 + 90 * 23 + 24 + 2);
  EXPECT_EQ(table_row_word(x.sprm_name, x.sprm_name_start, x.sprm_name_offs, 0, 100), sname(100));
  for (int k : {0, 99, 100})
    EXPECT_STREQ(x.sprm_val[x.sprm_val_start[0] + k], ("v" + std::to_string(k)).c_str());
  // Two copies of 201 instances make 402 in the caller, and the 201 of sub bring each total to
  // 603.
  ASSERT_EQ(x.n_be[1], 402);
  ASSERT_EQ(x.n_beac[1], 402);
  EXPECT_EQ(x.n_be_ttlsprm, 603);
  EXPECT_EQ(x.n_beac_ttlsprm, 603);
  // Lets one set of checks run over the DC and the AC tables, which are laid out alike.
  struct part {
    char* const* v;
    const int* map;
    const int* start;
    int* const* offs;
  };
  for (const part& p : {part{x.be_sprm, x.be_sprm_map, x.be_sprm_start, x.be_sprm_offs},
                        part{x.beac_sprm, x.beac_sprm_map, x.beac_sprm_start, x.beac_sprm_offs}}) {
    // The flag is the number of the entry's own string parameter that the instance follows, or -1
    // when the instance holds a fixed text.
    const auto flag = [&](int i, int j) { return p.map[p.start[i] + p.offs[i][j]]; };
    const auto val = [&](int i, int j) { return std::string(p.v[p.start[i] + p.offs[i][j]]); };
    // The sample takes low and high numbers, even and odd, up to the last instance, 200.
    for (int j : {0, 2, 3, 198, 199, 200}) {
      // In sub: a parameter followed, or a literal.
      EXPECT_EQ(flag(0, j), j % 2 == 0 ? j / 2 : -1) << j;
      if (j % 2 == 1) {
        EXPECT_EQ(val(0, j), value(j)) << j;
      }
      // Second copy: sub's default for a parameter followed.
      EXPECT_EQ(flag(1, 201 + j), -1) << j;
      EXPECT_EQ(val(1, 201 + j), j % 2 == 0 ? "v" + std::to_string(j / 2) : value(j)) << j;
    }
    // First copy: s0 follows st, s1 is one.dat, the rest as the second.
    EXPECT_EQ(flag(1, 0), 0);
    EXPECT_EQ(flag(1, 2), -1);
    EXPECT_EQ(val(1, 2), "one.dat");
    for (int j : {3, 198, 199, 200})
      EXPECT_EQ(val(1, j), j % 2 == 0 ? "v" + std::to_string(j / 2) : value(j)) << j;
  }
}

TEST_F(XelsEdges, FortyNineEntriesAreAccepted) {
  std::string s;
  for (int k = 0; k < 49; k++) s += one([k](entry_text& t) { t.name = "e" + std::to_string(k); });
  // Each entry has two blocks, so there are 98 in all. Element 49 of the starts is the one past
  // the last entry and must equal that total.
  const fatal_result r = load_text(s, [](xels_class& x) {
    if (x.n != 49 || x.n_be_ttl != 98 || x.i_xbes_start[49] != 98) halt_run();
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

// 11 entries of 95-character names, more than the 1000 characters the
// names of a library once had in all; the last calls the first by name
// and so holds its two blocks.
TEST_F(XelsEdges, ElevenEntriesOfLongNames) {
  // Names e0 to e9 have 95 characters and e10 has 96, so the total is 10 * 95 + 96 = 1046.
  auto name = [](int k) { return "e" + std::to_string(k) + std::string(93, 'n'); };
  std::string s;
  for (int k = 0; k < 11; k++)
    s += one([&](entry_text& t) {
      t.name = name(k);
      // The call must find the first entry by its whole name, as the long names differ only in
      // their number.
      if (k == 10) t.body = "callxce " + name(0) + " a=a b=b";
    });
  const fatal_result r = load_text(s, [&](xels_class& x) {
    if (x.n != 11 || x.n_xels_namechr != 1046 || x.n_be[10] != 2) halt_run();
    for (int k : {0, 9, 10})
      if (words_list_word(x.xels_name, x.xels_name_offs, k) != name(k)) halt_run();
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

TEST_F(XelsEdges, FortyNineCharacterStringsAreAccepted) {
  // The longest text that fits, both as a parameter's default and as an instance's literal: 49
  // characters and the terminating null fill the 50 places.
  const std::string s49(49, 's');
  const std::string text = one([&](entry_text& t) {
    t.sparms = "sparms: f " + s49;
    t.gvars = "gvars: g";
    // This single block connects both main variables, a twice and b once, so no second statement
    // is needed.
    t.body = "xbe type=sum_test a=a b=a y=b g1=g file=" + s49;
  });
  const fatal_result r = load_text(text, [&](xels_class& x) {
    if (std::string(x.sprm_val[0]) != s49 || std::string(x.be_sprm[0]) != s49) halt_run();
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

TEST_F(XelsEdges, FlagsNeedYesAndSectionsMayBeEmpty) {
  // "compute_rparms maybe" leaves the flag clear; an entry with no body
  // statements and no variables is a valid, empty entry.
  const std::string text = one([](entry_text& t) {
    t.flags = " allow_ac yes compute_rparms maybe compute_acp yes";
    // The variables have to go together with the body, because a declared variable that no
    // statement connects would halt the reader.
    t.main_vars = "main_vars:";
    t.body = "";
  });
  const fatal_result r = load_text(text, [](xels_class& x) {
    // The two flags given as yes must be set while "maybe" counts as not set, and the library-wide
    // any_compute_rparms must stay 0 as well.
    if (x.allow_ac[0] != 1 || x.compute_acp[0] != 1 || x.compute_rparms[0] != 0 ||
        x.any_compute_rparms != 0 || x.n_be[0] != 0 || x.n_rprm_derived[0] != 0 || x.n_vr[0] != 0)
      halt_run();
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

}  // namespace

}  // namespace xels_failures_test_file
