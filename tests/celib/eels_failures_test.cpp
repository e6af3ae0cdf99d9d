// The ece library's failure reports: each case is a small library that one
// change makes faulty, with the exact report and exit status 1 it must give.
// The last group covers the faults the reader refuses on top of the
// library's own checks (instance total before each store, bounded character
// stores and string slots, unresolved branch references, self-calls, files
// that end inside an entry, parts that never end, acparm_map ranges).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "case_names.h"
#include "eels_test_util.h"
#include "fatal.h"
#include "run_folder.h"
#include "reports.h"

using namespace eels_test;

namespace eels_failures_test_file {

namespace {

// The path goes into the library_place reports of the table below, so it must name the same file
// the tests write before loading.
const char* const EELS = ".tvlaux/eels.aux";

// Shared by the cases where the file ends too early or a part runs on too long. It is a
// std::string with a run-time initialiser, so it must stay above library_cases, whose entries copy
// it while the table is being built.
const std::string element_loop =
    "eels_class: something wrong in the element loop?\n   Halting...\n";

// One row of the table. The library is a function, so its text is built when the test runs, while
// the report is already put together when the table is initialised.
struct failure_case {
  const char* what;
  std::function<std::string()> library;  // text of .tvlaux/eels.aux
  std::string report;                    // the whole standard output
};

// Applies one edit to a default entry and returns its text, so a case shows just what makes it
// faulty. An edit that does nothing gives the default entry, which the cases that cut the text
// short start from.
std::string one(const std::function<void(entry_text&)>& change) {
  entry_text t;
  change(t);
  return t.text();
}

// Each copy ends with a newline, so text appended after the result, such as end_ac, begins on a
// line of its own. With times at 0 the result is empty.
std::string repeat(const std::string& line, int times) {
  std::string s;
  for (int k = 0; k < times; k++) s += line + "\n";
  return s;
}

// A callee entry "sub" with main nodes x y, then a caller changed by change.
std::string with_callee(const std::function<void(entry_text&)>& change) {
  // The callee must come first in the text, because a callece finds only entries that stand before
  // it; the case "callece of a later entry" pins that down. C1 joins x to y so that neither node
  // is left unconnected, which would be a fault of its own.
  entry_text sub;
  sub.name = "sub";
  sub.mainnodes = "mainnodes: x y";
  sub.body = "ebe type=c_test name=C1 p=x n=y";
  return sub.text() + one(change);
}

// The digital node, main variable and x variable that the template
// vsrc_test connects.
void vsrc_lists(entry_text& t) {
  // These names match the d1=d, ctl=v and x1=x of the vsrc_test statements below. The independent
  // branch is not covered: a case whose bx is br has to set ind_branches as well, while bx=V1
  // refers to an instance by its name.
  t.digital_nodes = "digital_nodes: d";
  t.main_var = "main_var: v";
  t.xvar = "xvar: x";
}

// An entry with those lists and the given body.
std::string with_vsrc(const std::string& body) {
  // Capturing body by reference is fine here, since one() runs the change before it returns. The
  // given body replaces the default one, so the default instance C1 is gone from these entries.
  return one([&](entry_text& t) {
    vsrc_lists(t);
    t.body = body;
  });
}

// Holds no state; each test makes its own run folder, so no library file carries over from one
// case to the next.
class EelsFailures : public ::testing::TestWithParam<failure_case> {};

// Writes the DC templates and the faulty library, loads them under run_fatal and compares the exit
// status and the whole output. The comparison is exact, so a changed space, line break or place
// number in a report fails the case.
TEST_P(EelsFailures, ExactReportAndStatus1) {
  const failure_case& c = GetParam();
  run_folder rf;
  // No ebac.aux is written and load() is called without its argument. The case with an ebe_ac but
  // no AC template library depends on this.
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/eels.aux", c.library());
  // A fatal report ends the load with an exit status; run_fatal hands back that status and the
  // output, so the checks below can still run.
  const fatal_result r = run_fatal([] { load(); });
  EXPECT_EQ(r.exit_status, 1) << c.what;
  EXPECT_EQ(r.output, c.report) << c.what;
}

const failure_case library_cases[] = {
    {"header without ece", [] { return std::string("ecx xx e1\n"); },
     keyword_report("ecx", "ece", "eels_class: ece not found. Debug 1.")},
    {"missing section statement", [] { return one([](entry_text& t) { t.bias = ""; }); },
     keyword_report("stparms:", "bias:", "expect bias here, check ece library")},
    {"missing ind_nodes_ac:",
     [] {
       // With ind_nodes_ac: left out, the reader meets ind_branches_ac: in its place. The report
       // gives the word found first and the expected word second.
       return one([](entry_text& t) { t.ac = "begin_ac\noutvar_ac:\nind_branches_ac:\nend_ac"; });
     },
     keyword_report(
         "ind_branches_ac:", "ind_nodes_ac:", "expect ind_nodes_ac: here, check ece library")},
    {"missing source section", [] { return one([](entry_text& t) { t.source = ""; }); },
     "check_word_2:\n   word_out is: begin_ac\n   given words are: fortran:,C:\n"
     "   message from calling routine:\n   expect fortran:/C: here, check ece library\n"
     "   Halting...\n"},
    {"odd outvar pairs", [] { return one([](entry_text& t) { t.outvar = "outvar: x"; }); },
     "eels_class: k_rem is not zero (ov). Halting...\n"},
    {"odd derived pairs",
     [] { return one([](entry_text& t) { t.rparms_derived = "rparms_derived: g"; }); },
     "eels_class: k_rem is not zero (rprm_derived).\n   Halting...\n"},
    {"outvar without _of_", [] { return one([](entry_text& t) { t.outvar = "outvar: x nodev"; }); },
     "find_sub_word: _of_ was not found.\nMessage from calling routine:\n"
     "_of_ not found (ov), check ece library\n"},
    {"nodev of no node",
     [] { return one([](entry_text& t) { t.outvar = "outvar: x nodev_of_zz"; }); },
     not_found_report("zz", "eels_class: aux node not found, check ece library")},
    {"outvar never bound",
     [] { return one([](entry_text& t) { t.outvar = "outvar: x c_of_C1 y c_of_C9"; }); },
     "eels_class: some outvar is not assigned?\n  i_ov = 1\n  Check ece library. Halting..\n"},
    {"bias never bound", [] { return one([](entry_text& t) { t.bias = "bias: bb c_of_C9"; }); },
     "eels_class: some bias variable is not assigned?\n  Check ece library. Halting..\n"},
    {"node never connected",
     [] { return one([](entry_text& t) { t.auxnodes = "auxnodes: m1 m2"; }); },
     "eels_class: a node not assigned? check ece library\n  eels name is e1\n"
     "  node number is 2\n"},
    {"string default of 50 characters",
     [] { return one([](entry_text& t) { t.sparms = "sparms: s " + std::string(50, 'x'); }); },
     "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + std::string(50, 'x') +
         "\n  Halting...\n" + library_place(15, EELS, "ece e1, keyword s")},
    {"string default of 51 characters",
     [] { return one([](entry_text& t) { t.sparms = "sparms: s " + std::string(51, 'x'); }); },
     "eels_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
         library_place(15, EELS, "ece e1, keyword s")},
    {"derived value without $()",
     [] { return one([](entry_text& t) { t.rparms_derived = "rparms_derived: g 5"; }); },
     "eels_class: check this string: 5\n  An expression was expected here. Halting...\n"},
    {"unknown derived function",
     [] {
       // The parameter a is declared, so the operand is valid and the function name log is the
       // only fault.
       return one([](entry_text& t) {
         t.rparms = "rparms: a 1";
         t.rparms_derived = "rparms_derived: g $(log(a))";
       });
     },
     "eels_class: unknown function in\n   derived rparms.\n   string is log\n"},
    {"unknown derived operation",
     [] {
       // Both operands are valid here, which leaves the operation % as the only fault.
       return one([](entry_text& t) {
         t.rparms = "rparms: a 1";
         t.rparms_derived = "rparms_derived: g $((a)%(2))";
       });
     },
     "eels_class: unknown operation in\n   derived rparms.\n   string is %\n"},
    {"derived operand naming a later derived parameter",
     [] {
       // g uses h before h is defined. At that point h is no known parameter, so it is read as a
       // number, and the report complains about a bad double rather than an unknown name.
       return one([](entry_text& t) {
         t.rparms = "rparms: a 1";
         t.rparms_derived = "rparms_derived: g $((h)*(2)) h $((a)*(2))";
       });
     },
     "check double string: <h>\n  (brackets are not part of the string)\n  Halting...\n"},
    {"header flag without its value",
     [] { return one([](entry_text& t) { t.header_flags = " allow_ac"; }); },
     "find_word_2: position not in valid range. position = 4\n Halting...\n"},
    {"ebe parameter value that is no number",
     [] { return one([](entry_text& t) { t.body += " c=1x"; }); },
     "check double string: <1x>\n  (brackets are not part of the string)\n  Halting...\n"},
    {"AC template instances without the AC template library",
     [] {
       return one([](entry_text& t) {
         t.ac =
             "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nebe_ac type=r_ac p=a "
             "n=b\nend_ac";
       });
     },
     "eels_ebe_ac: no AC template library (ebac) was given. Halting...\n"},
    {"short ebemodel statement",
     [] { return one([](entry_text& t) { t.body += "\nebemodel w m1 w c_test"; }); },
     "eels_class: nw_s1=5 is too small.\n  Check ebemodel (DC) statement. Halting...\n"},
    {"odd ecemodel pairs",
     [] { return one([](entry_text& t) { t.body += "\necemodel w m1 w e0 a 1 b"; }); },
     "eels_class: k_rem is not zero (emece, DC). Halting...\n"},
    {"21 models of one kind",
     [] {
       return one([](entry_text& t) {
         for (int k = 0; k < 21; k++)
           t.body += "\nebemodel w m" + std::to_string(k) + " w c_test c 1";
       });
     },
     capacity_report(21, 20, "eels_class: emebe is too large!") +
         library_place(39, ".tvlaux/eels.aux",
                       "ece e1, keyword ebemodel: 21, more than the 20 allowed")},
    {"ebe without type", [] { return one([](entry_text& t) { t.body = "ebe name=C1 p=a n=b"; }); },
     not_found_report("type", "eels_ebe: type not found. Halting..")},
    {"ebe of an unknown template",
     [] { return one([](entry_text& t) { t.body = "ebe type=r_test p=a n=b"; }); },
     not_found_report("r_test", "eels_ebe: ebes_name not found")},
    {"ebe pairs on even positions",
     [] { return one([](entry_text& t) { t.body = "ebe x type=c_test p=a n=b"; }); },
     not_found_eo_report("p", "eels_ebe: ebes_node_name not found.")},
    {"ebe with a word left over",
     [] { return one([](entry_text& t) { t.body = "ebe type=c_test p=a n=b zz=1"; }); },
     "eels_ebe: some word has not been ticked.\n   word: zz\n   Calling ece is e1\n"
     "   Halting...\n"},
    {"ebe node of no entry node",
     [] { return one([](entry_text& t) { t.body = "ebe type=c_test p=a n=zz"; }); },
     not_found_report("zz", "eels_ebe: aux node not found.")},
    {"ebe independent node of no node",
     [] { return with_vsrc("ebe type=vsrc_test name=V1 p=a n=b nx=zz bx=V1 d1=d ctl=v x1=x"); },
     lookup_report("zz", "eels_ebe: eels node name not found.")},
    {"ebe without its independent node",
     [] { return with_vsrc("ebe type=vsrc_test name=V1 p=a n=b bx=V1 d1=d ctl=v x1=x"); },
     not_found_eo_report("nx", "eels_ebe: ebes_in_name not found.")},
    {"ebe model of another type",
     [] {
       // The model stands below the ebe that names it and is still found, since the report quotes
       // its type. The fault is that the types differ.
       return one([](entry_text& t) {
         t.body = "ebe type=c_test p=a n=b model=mv\nebemodel w mv w vsrc_test v 1";
       });
     },
     "eels_ebe: model_type does not match ebe type.\n  model_type=vsrc_test\n"
     "  ebe type=c_test\n  Halting...\n"},
    {"outvar x(p) in place of cur(p)",
     [] { return one([](entry_text& t) { t.outvar = "outvar: o x(p)_of_C1"; }); },
     "compare_word_1b: strings do not match.\n   word_1 is x\n   word_2 is cur\n"
     "   message from calling routine:\n   eels_ebe: expect cur in outvar statement.\n"
     "   Halting...\n"},
    {"outvar naming no item of the template",
     [] { return one([](entry_text& t) { t.outvar = "outvar: o zz_of_C1"; }); },
     lookup_report("zz", "eels_ebe: expect auxvar name here.")},
    {"21 pending branch references",
     [] {
       return one([](entry_text& t) {
         t.body = "";
         for (int k = 0; k < 21; k++)
           t.body +=
               "ebe type=vsrc_test p=a n=b nx=a bx=R" + std::to_string(k) + " d1=d ctl=v x1=x\n";
         vsrc_lists(t);
       });
     },
     capacity_report(21, 20, "eels_ebe: indbr_temp_nw is too large!") +
         library_place(38, ".tvlaux/eels.aux",
                       "ece e1, keyword ebe: 21, more than the 20 allowed")},
    {"callece of a later entry",
     [] {
       // Entry a keeps its default name e1 and calls e2, which is well formed but comes later in
       // the file. The lookup therefore fails on order alone.
       entry_text a, b;
       a.body = "callece e2 x a y b";
       b.name = "e2";
       return a.text() + b.text();
     },
     not_found_report("e2", "eels_eels_1: eels_name not found")},
    {"callece of an entry with derived parameters",
     [] {
       // In the callece the pairs "a a b b" join the callee's nodes a and b to the caller's nodes
       // of the same names, so the derived parameter is the only fault.
       entry_text sub, top;
       sub.name = "sub";
       sub.rparms = "rparms: a 1";
       sub.rparms_derived = "rparms_derived: g $((a)*(2))";
       top.body = "callece sub a a b b";
       return sub.text() + top.text();
     },
     "eels_eels: eels2 cannot have derived rparms.\n  eels2_name=sub\n  Halting...\n"},
    {"callece without a callee node",
     [] { return with_callee([](entry_text& t) { t.body = "callece sub x a"; }); },
     not_found_eo_report("y", "eels_eels: eels2 node name not found.")},
    {"callece with a word left over",
     [] { return with_callee([](entry_text& t) { t.body = "callece sub x a y b zz 1"; }); },
     "eels_eels: some word has not been ticked.\n   word: zz\n   Calling ece is e1\n"
     "   Halting...\n"},
    {"callece model of another entry",
     [] {
       // The model mm belongs to "other" while the callece calls sub. No entry named other exists;
       // the report comes from the mismatch of the two names.
       return with_callee([](entry_text& t) {
         t.body = "callece sub x a y b model mm\necemodel w mm w other a 1";
       });
     },
     "eels_eels: model_type does not match eels2 type.\n  model_type=other\n"
     "  eels2 type=sub\n  Halting...\n"},
    {"callece outvar naming no callee outvar",
     [] {
       // The callece needs "name X" so that the outvar's _of_X refers to it. Only then is zz
       // looked up among the outvars of sub, where it is missing.
       return with_callee([](entry_text& t) {
         t.outvar = "outvar: o zz_of_X";
         t.body = "callece sub name X x a y b";
       });
     },
     lookup_report("zz", "eels_eels: outvar name not found.")},
    {"50th entry",
     [] {
       std::string lib;
       for (int k = 0; k < 50; k++) {
         entry_text t;
         t.name = "e" + std::to_string(k);
         lib += t.text();
       }
       return lib;
     },
     capacity_report(51, 50, "eels_class: n is too large! Debug 2.") +
         library_place(1324, ".tvlaux/eels.aux",
                       "ece e49, keyword ece: 50 entries, more than the 49 allowed")},
    {"endece missing",
     [] {
       // The second entry matters: its ece is the word found where endece is expected. Without it
       // the file would simply end, which gives the element loop report instead.
       entry_text b;
       b.name = "e2";
       return one([](entry_text& t) { t.end = ""; }) + b.text();
     },
     keyword_report("ece", "endece", "eels_class: expect endece here.")},

    // ---- Faults refused beyond the library's own checks.
    {"file ends after end_dc",
     [] {
       // Keeps the text before the C: line, so the source section, the AC part and endece are all
       // cut off.
       std::string s = one([](entry_text&) {});
       return s.substr(0, s.find("C:\n"));
     },
     element_loop},
    {"file ends inside the AC part",
     [] {
       // The cut falls just before end_ac, so the AC part is opened but neither it nor the entry
       // is closed.
       std::string s = one([](entry_text&) {});
       return s.substr(0, s.find("end_ac"));
     },
     element_loop},
    {"file ends before endece", [] { return one([](entry_text& t) { t.end = ""; }); },
     element_loop},
    {"DC body of 5000 statements without end_dc",
     [] {
       // The leading newline keeps the first x from joining the default ebe statement as an extra
       // word.
       std::string s = one([](entry_text& t) { t.body += "\n" + repeat("x", 5000); });
       return s;
     },
     element_loop},
    {"AC body of 500 statements without end_ac",
     [] {
       // An end_ac does follow the 500 statements, yet the element loop report is expected, so the
       // reader has to give up before it gets that far.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\n" + repeat("x", 500) +
                "end_ac";
       });
     },
     element_loop},
    {"branch reference pending at end_dc",
     [] { return with_vsrc("ebe type=vsrc_test name=V1 p=a n=b nx=a bx=R9 d1=d ctl=v x1=x"); },
     "eels_class: branch reference not resolved.\n   instance name is R9\n"
     "   eels name is e1\n   Halting...\n"},
    {"entry calling itself",
     [] { return with_callee([](entry_text& t) { t.body = "callece e1 x a y b"; }); },
     "eels_eels_1: an ece entry cannot call itself.\n   eels name is e1\n   Halting...\n"},
    {"entry calling itself in its AC part",
     [] {
       // The callece gives no node pairs at all. The self-call has to be refused before the nodes
       // are looked up, or a missing node would be reported instead.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\ncallece e1\nend_ac";
       });
     },
     "eels_eels_ac_1: an ece entry cannot call itself.\n   eels name is e1\n   Halting...\n"},
    {"outvar variable parts over 2500 characters",
     [] {
       // Each name has 94 characters before _of_. 26 of them make 2444 and fit; the 27th brings
       // the total to 2538, over the limit of 2500.
       return one([](entry_text& t) {
         t.outvar = "outvar:";
         for (int k = 0; k < 27; k++)
           t.outvar += " o" + std::to_string(k) + " " + std::string(94, 'v') + "_of_C1";
       });
     },
     capacity_report(27 * 94, 2500, "eels_class: n_ov_var_namechr is too large!") +
         library_place(
             5, EELS,
             "ece e1, keyword outvar: 2538 characters of names, more than the 2500 allowed")},
    {"model names over 400 characters",
     [] {
       return one([](entry_text& t) {
         for (int k = 0; k < 5; k++)
           t.body += "\nebemodel w " + std::string(99, 'm') + std::to_string(k) + " w c_test c 1";
       });
     },
     capacity_report(500, 400, "eels_class: n_emebe_namechr is too large!") +
         library_place(
             23, EELS,
             "ece e1, keyword ebemodel: 500 characters of names, more than the 400 allowed")},
    {"string value of 50 characters on an ebe statement",
     [] {
       // The lists and the branch br make every other connection valid, so only the length of the
       // file value is at fault. It is 50 characters, one more than the limit.
       return one([](entry_text& t) {
         vsrc_lists(t);
         t.ind_branches = "ind_branches: br";
         t.body =
             "ebe type=vsrc_test p=a n=b nx=a bx=br d1=d ctl=v x1=x file=" + std::string(50, 's');
       });
     },
     "eels_ebe: sparm string is too long (at most 49 characters).\n   word: " +
         std::string(50, 's') + "\n   Calling ece is e1\n   Halting...\n" +
         library_place(18, EELS, "ece e1, keyword file")},
    {"acparm_map naming no instance",
     [] {
       // The pair counts from 1. v=1 is valid, as the entry has one DC instance, but the AC body
       // has no instances, so k=1 is out of range.
       return one([](entry_text& t) {
         t.ac = "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nacparm_map: 1 1\nend_ac";
       });
     },
     "eels_class: acparm_map pair out of range. Halting...\n"
     "   k=1 (AC instances: 0), v=1 (DC instances: 1)\n   eels name is e1\n"},
};

// The last argument generates the test names. GoogleTest needs names that are unique within the
// suite, so give each new case a what text of its own.
INSTANTIATE_TEST_SUITE_P(Library, EelsFailures, ::testing::ValuesIn(library_cases),
                         name_from_what());

// The accepting side of the string limit: 49 characters and the terminating null fill a slot of
// 50. In the table, a default of 50 characters is stopped by the copy check and one of 51 by the
// earlier length check, so the two reports differ.
TEST(EelsStrings, FortyNineCharacterStringsAreAccepted) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/eels.aux", one([](entry_text& t) {
             t.sparms = "sparms: s " + std::string(49, 'x');
             vsrc_lists(t);
             t.ind_branches = "ind_branches: br";
             // Appended to the default body, so this statement is the entry's second instance. The
             // branch br, declared just above, is what its bx refers to.
             t.body += "\nebe type=vsrc_test p=a n=b nx=a bx=br d1=d ctl=v x1=x file=" +
                       std::string(49, 'y');
           }));
  // Called without run_fatal because this load has to succeed and return the tables.
  libs l = load();
  // The two checks cover separate stores: the entry's own default for s, and the file value given
  // on the ebe statement. The latter is found at the start offset of entry 0, the only entry here.
  EXPECT_STREQ(l.eels->sprm_val[0], std::string(49, 'x').c_str());
  EXPECT_STREQ(l.eels->be_sprm[l.eels->be_sprm_start[0]], std::string(49, 'y').c_str());
}

}  // namespace

}  // namespace eels_failures_test_file
