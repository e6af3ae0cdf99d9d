// The circuit file's sections, output switches and reference nodes, and the
// reports of malformed circuit files.
#include <gtest/gtest.h>

#include <string>

#include "circuit_file.h"
#include "fatal.h"
#include "run_folder.h"

namespace circuit_file_test_file {

namespace {

// The path is relative, so each test writes the file through a run_folder before a circuit_file
// opens it. The get_word report expected in GroundDummyReports spells the same path out, so a
// change here has to be made there too.
const char* const kFile = ".tvlaux/cct.in";

// Gives a section of exactly four lines, with end_solve three lines after begin_solve.
// NoRefnodeAndTwentySections computes its expected line numbers from that height, so an extra line
// here shifts them.
std::string solve(const std::string& type) {
  return "begin_solve\n   solve_type=" + type + "\n   method: t_end=1m\nend_solve\n";
}

std::string circuit(const std::string& block, const std::string& solves) {
  return "title: test circuit\n"
         "begin_circuit\n" +
         block + "end_circuit\n" + solves + "end_cf\n";
}

// Replaces the circuit file, then constructs the reader inside run_fatal, which hands back the
// exit status and printed text of a halting read. The lambda needs no capture because kFile is a
// namespace-scope constant. As the file is rewritten on each call, one run_folder serves a whole
// table of cases.
fatal_result read_fatal(const run_folder& rf, const std::string& text) {
  rf.write(kFile, text);
  return run_fatal([] { circuit_file cf(kFile); });
}

// The numbers beside the text count statements from zero, which is how circuit_file numbers its
// lines. The leading comment gets no number and a "+" line belongs to the statement before it: the
// title is 0, gd4 with its continuation is 7, and the output line after it is 8. Inserting a
// statement shifts the later numbers expected below.
TEST(CircuitFile, SectionsSwitchesAndNodes) {
  run_folder rf;
  rf.write(kFile,
           "# a comment before the title\n"
           "title: buck converter\n"
           "greal vin=10\n"
           "begin_circuit\n"                                // 2
           "   eelement type=r name=r1 p=in n=out r=1k\n"   // 3
           "   eelement type=ground_dummy name=gd1 c=n0\n"  // 4
           "   eelement type=ground_dummy name=c c=n0\n"    // 5
           "   eelement type=ground_dummy name=gd3 c=0\n"   // 6
           "   eelement type=ground_dummy name=gd4\n"       // 7
           "+     c=n9\n"
           "   output ebes debug\n"                           // 8
           "   refnode 0\n"                                   // 9
           "   xelement type=e_ground_dummy name=xg c=xn1\n"  // 10
           "   xelement type=integrator name=i1 x=xa y=xb\n"  // 11
           "   x_refnode x0\n"                                // 12
           "   output\txcem=ov\n"                             // 13
           "end_circuit\n"                                    // 14
           "begin_solve\n"                                    // 15
           "   solve_type=trns\n"
           "end_solve\n"    // 17
           "begin_solve\n"  // 18
           "   solve_type tran\n"
           "   solve_type=dc\n"
           "end_solve\n"    // 21
           "begin_solve\n"  // 22
           "   solve_type=ssw\n"
           "end_solve\n"  // 24
           "end_cf\n"     // 25
           "begin_solve\n"
           "   solve_type=ac\n"
           "end_solve\n"
           "output nonsense\n"
           "end_cf");
  circuit_file cf(kFile);
  EXPECT_EQ(cf.n_end_cf, 25);
  EXPECT_EQ(cf.n_begin_cct, 2);
  EXPECT_EQ(cf.n_end_cct, 14);
  EXPECT_EQ(cf.n_solve, 3);
  // The two lists run in parallel: entry k of n_begin_solve and entry k of n_end_solve bound
  // section k, so the first section spans statements 15 to 17.
  EXPECT_EQ(cf.n_begin_solve, (std::vector<int>{15, 18, 22}));
  EXPECT_EQ(cf.n_end_solve, (std::vector<int>{17, 21, 24}));
  EXPECT_EQ(cf.n_trns, 1);
  EXPECT_EQ(cf.n_dc, 1);  // the tran line is passed over, the next one counts
  EXPECT_EQ(cf.n_ssw, 1);
  EXPECT_EQ(cf.n_ac, 0);  // after end_cf: never read
  EXPECT_EQ(cf.n_startup, 0);

  // Structural and output lines are consumed; statements are left to their readers.
  ASSERT_EQ(cf.line_used.size(), 26u);
  std::vector<int> used_lines;
  // The loop includes n_end_cf itself, so it reads 26 entries. The size check before it is an
  // ASSERT because a shorter line_used would be indexed past its end here.
  for (int i = 0; i <= cf.n_end_cf; ++i)
    if (cf.line_used[i]) used_lines.push_back(i);
  // Missing from this list are greal (1), the elements (3 to 7, 10, 11) and the solve_type lines.
  // The refnode and x_refnode statements (9 and 12) stay unmarked as well, although circuit_file
  // has taken their values.
  EXPECT_EQ(used_lines, (std::vector<int>{0, 2, 8, 13, 14, 15, 17, 18, 21, 22, 24, 25}));

  EXPECT_EQ(cf.flag_ebes, 1);
  EXPECT_EQ(cf.flag_debug, 1);
  EXPECT_EQ(cf.flag_xcem, 1);
  EXPECT_EQ(cf.flag_ov, 1);
  // These are switches the file never names within its circuit block. flag_ssw belongs here
  // although one section has solve_type=ssw: that line raises the count n_ssw, while the switch
  // answers only to an output statement.
  const int* flags[] = {&cf.flag_input,  &cf.flag_glbl,  &cf.flag_hebes,  &cf.flag_xbes,
                        &cf.flag_gmem,   &cf.flag_ebce,  &cf.flag_kcl,    &cf.flag_smat,
                        &cf.flag_x_kcl,  &cf.flag_x_bvd, &cf.flag_x_smat, &cf.flag_error1,
                        &cf.flag_error2, &cf.flag_ssw};
  for (const int* p : flags) EXPECT_EQ(*p, 0);

  // n0 twice (once on an element named c) and the reference node itself give
  // one entry; the c on a continuation line counts.
  EXPECT_EQ(cf.refnode_name, "0");
  // The names keep the order in which they first appear. The refnode statement (9) stands after
  // the elements it applies to, so node "0" of gd3 can be left out only if the reference name is
  // known before the elements are judged.
  EXPECT_EQ(cf.ground_dummy_nodes, (std::vector<std::string>{"n0", "n9"}));
  EXPECT_EQ(cf.n_ground_dummy, 2);
  EXPECT_EQ(cf.x_refnode_name, "x0");
  // The integrator's nodes xa and xb do not appear, because only an element of type e_ground_dummy
  // contributes its c node to this list.
  EXPECT_EQ(cf.x_ground_dummy_nodes, (std::vector<std::string>{"xn1"}));
  EXPECT_EQ(cf.n_x_ground_dummy, 1);
}

// Without refnode statements no element line is inspected and the node
// members stay empty; twenty sections are the most a file may hold.
TEST(CircuitFile, NoRefnodeAndTwentySections) {
  run_folder rf;
  std::string solves;
  // Even k gives startup and odd k gives ac, so twenty sections split into ten of each.
  for (int k = 0; k < 20; ++k) solves += solve(k % 2 ? "ac" : "startup");
  rf.write(kFile, circuit("eelement name=r1\nxelement name=x1\n", solves));
  circuit_file cf(kFile);
  EXPECT_EQ(cf.n_solve, 20);
  EXPECT_EQ(cf.n_ac, 10);
  EXPECT_EQ(cf.n_startup, 10);
  EXPECT_EQ(cf.n_begin_solve[19], 5 + 19 * 4);
  EXPECT_EQ(cf.n_end_solve[19], 5 + 19 * 4 + 3);
  EXPECT_EQ(cf.refnode_name, "");
  EXPECT_EQ(cf.n_ground_dummy, 0);
  EXPECT_TRUE(cf.ground_dummy_nodes.empty());
  EXPECT_EQ(cf.x_refnode_name, "");
  EXPECT_EQ(cf.n_x_ground_dummy, 0);
}

TEST(CircuitFile, LayoutReports) {
  run_folder rf;
  // Each row breaks one layout rule and names the single report it must give. Reading stops at
  // end_cf, so a begin_circuit or end_circuit placed after it counts as absent, and an end_cf
  // inside a section leaves that section open. The begin_solv row shows that a misspelt opening is
  // noticed at its end_solve, which then has no begin_solve to close.
  struct {
    std::string text;
    std::string out;
  } cases[] = {
      {"title:\nbegin_circuit\nend_circuit\n" + solve("dc") + "end_cff\n",
       "circuit_file: end_cf not found. Halting...\n"},
      {"begin_circuit\nend_circuit\nend_cf\n", "circuit_file: title: not found. Halting...\n"},
      {"title:\nend_circuit\nend_cf\nbegin_circuit\n",
       "circuit_file: begin_circuit not found. Halting...\n"},
      {"title:\nbegin_circuit\nend_cf\nend_circuit\n",
       "circuit_file: end_circuit not found. Halting...\n"},
      {"title:\nend_circuit\nbegin_circuit\nend_cf\n",
       "circuit_file: end_circuit comes before begin_circuit. Halting...\n"},
      {circuit("", solve("dc") + "begin_solve\n solve_type=dc\n"),
       "circuit_file: end_solve not found. Halting...\n"},
      {circuit("", "begin_solve\n solve_type=dc\nend_cf\nend_solve\n"),
       "circuit_file: end_solve not found. Halting...\n"},
      // Unbalanced sections: a second begin_solve inside a section, a stray
      // end_solve between sections or after the last one.
      {circuit("", "begin_solve\n solve_type=dc\nbegin_solve\n solve_type=ac\nend_solve\n"),
       "circuit_file: end_solve not found. Halting...\n"},
      {circuit("", solve("dc") + "end_solve\n" + solve("ac")),
       "circuit_file: begin_solve not found. Halting...\n"},
      {circuit("", solve("dc") + "begin_solv\n solve_type=ac\nend_solve\n"),
       "circuit_file: begin_solve not found. Halting...\n"},
  };
  for (auto& c : cases) {
    fatal_result r = read_fatal(rf, c.text);
    EXPECT_EQ(r.exit_status, 1) << c.text;
    // The whole output is compared, not just its start, so a second message printed before the
    // halt would fail the row.
    EXPECT_EQ(r.output, c.out) << c.text;
  }
}

TEST(CircuitFile, UnterminatedLastLineCounts) {
  run_folder rf;
  rf.write(kFile, "title:\nbegin_circuit\nend_circuit\nend_cf");
  circuit_file cf(kFile);
  // end_cf is the fourth line and has no newline after it; it must still be found, at number 3.
  // The same file has no solve section, which gives a count of 0 and no halt.
  EXPECT_EQ(cf.n_end_cf, 3);
  EXPECT_EQ(cf.n_solve, 0);
}

TEST(CircuitFile, CapacityReports) {
  run_folder rf;
  std::string solves;
  // One section more than the twenty that NoRefnodeAndTwentySections reads without a halt, so the
  // two tests together pin both sides of the limit.
  for (int k = 0; k < 21; ++k) solves += solve("dc");
  fatal_result r = read_fatal(rf, circuit("", solves));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "compare_int_1: n > m. n = 21 m = 20\n"
            "   message from the calling routine:\n"
            "   circuit_file: too many solve sections in the circuit file.\n"
            "   Halting...\n");

  std::string outputs;
  for (int k = 0; k < 50; ++k) outputs += "output debug\n";
  rf.write(kFile, circuit(outputs, ""));
  // Fifty output statements are still read. They also show that the same word may recur in
  // separate statements, whereas OutputWordReports expects a halt when it recurs within one.
  EXPECT_EQ(circuit_file(kFile).flag_debug, 1);
  // A 51st is left unread and unconsumed, for the check of the circuit
  // block to halt on; even a word no statement may hold is not looked at.
  for (const char* last : {"output ov\n", "output nonsense\n"}) {
    rf.write(kFile, circuit(outputs + last, ""));
    // The file is read without run_fatal because no halt is expected here, even for the word
    // nonsense, which does halt when its statement is read.
    const circuit_file cf(kFile);
    EXPECT_EQ(cf.flag_ov, 0) << last;
    int unused = 0;
    for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) unused += cf.line_used[i] == 0;
    EXPECT_EQ(unused, 1) << last;
    EXPECT_EQ(cf.line_used[cf.n_end_cct - 1], 0) << last;
  }
}

// Each of the 39 words sets its own switch and no other.
TEST(CircuitFile, EachOutputWordSetsItsSwitch) {
  run_folder rf;
  // The pointer to member lets one table serve twice: to pick the switch a word should set, and to
  // add up the whole set of switches. A new output word needs a row here, or a stray change of its
  // switch would go unseen.
  struct {
    const char* word;
    int circuit_file::*flag;
  } words[] = {{"input", &circuit_file::flag_input},
               {"glbl", &circuit_file::flag_glbl},
               {"ebes", &circuit_file::flag_ebes},
               {"hebes", &circuit_file::flag_hebes},
               {"hebes_ac", &circuit_file::flag_hebes_ac},
               {"dbes", &circuit_file::flag_dbes},
               {"gbes", &circuit_file::flag_gbes},
               {"xbes", &circuit_file::flag_xbes},
               {"ebac", &circuit_file::flag_ebac},
               {"gbac", &circuit_file::flag_gbac},
               {"xbac", &circuit_file::flag_xbac},
               {"eels", &circuit_file::flag_eels},
               {"heels", &circuit_file::flag_heels},
               {"dels", &circuit_file::flag_dels},
               {"gels", &circuit_file::flag_gels},
               {"xels", &circuit_file::flag_xels},
               {"gmes", &circuit_file::flag_gmes},
               {"ecem", &circuit_file::flag_ecem},
               {"dcem", &circuit_file::flag_dcem},
               {"gcem", &circuit_file::flag_gcem},
               {"xcem", &circuit_file::flag_xcem},
               {"gmem", &circuit_file::flag_gmem},
               {"ect", &circuit_file::flag_ect},
               {"gct", &circuit_file::flag_gct},
               {"dct", &circuit_file::flag_dct},
               {"xct", &circuit_file::flag_xct},
               {"ebce", &circuit_file::flag_ebce},
               {"gbce", &circuit_file::flag_gbce},
               {"xbce", &circuit_file::flag_xbce},
               {"ov", &circuit_file::flag_ov},
               {"kcl", &circuit_file::flag_kcl},
               {"smat", &circuit_file::flag_smat},
               {"debug", &circuit_file::flag_debug},
               {"x_kcl", &circuit_file::flag_x_kcl},
               {"x_bvd", &circuit_file::flag_x_bvd},
               {"x_smat", &circuit_file::flag_x_smat},
               {"error1", &circuit_file::flag_error1},
               {"error2", &circuit_file::flag_error2},
               {"ssw", &circuit_file::flag_ssw}};
  for (auto& w : words) {
    rf.write(kFile, circuit(std::string("output ") + w.word + "\n", ""));
    circuit_file cf(kFile);
    int total = 0;
    for (auto& v : words) total += cf.*(v.flag);
    EXPECT_EQ(cf.*(w.flag), 1) << w.word;
    // Taken with the check above, a sum of 1 means the other switches add up to nothing. The
    // circuit_file is built anew for each word, so no switch carries over from the previous round.
    EXPECT_EQ(total, 1) << w.word;
  }
}

TEST(CircuitFile, OutputWordReports) {
  run_folder rf;
  for (const char* line :
       {"output ebes ebes\n", "output debug ebesx\n", "output output\n", "output Ebes\n"}) {
    // Takes the text after the last space and then drops its newline, so "output debug ebesx\n"
    // gives "ebesx". The rows are written so that the last word is the one reported: a word
    // repeated in one statement, an unknown word, the keyword itself as a value, and a word in the
    // wrong case.
    std::string bad = std::string(line).substr(std::string(line).rfind(' ') + 1);
    bad.pop_back();
    fatal_result r = read_fatal(rf, circuit(line, solve("dc")));
    EXPECT_EQ(r.exit_status, 1) << line;
    EXPECT_EQ(r.output,
              "circuit_file: check output statement in the circuit block.\n"
              "  The word <" +
                  bad +
                  "> is not recognised.\n"
                  "  Halting...\n")
        << line;
  }
  // Outside the circuit block an output line is not a switch statement.
  rf.write(kFile, "title:\noutput bogus\nbegin_circuit\nend_circuit\nend_cf\n");
  // The word bogus would halt inside the block; reaching this check shows that the line before
  // begin_circuit was not read as switches.
  EXPECT_EQ(circuit_file(kFile).flag_ebes, 0);
}

TEST(CircuitFile, GroundDummyReports) {
  run_folder rf;
  struct {
    std::string block;
    std::string out;
  } cases[] = {
      {"refnode 0\neelement name=r1\n",
       "circuit_file (ece ground_dummy): type not found. Halting..\n"},
      // "type" as a value is not the parameter name.
      {"refnode 0\neelement name=type\n",
       "circuit_file (ece ground_dummy): type not found. Halting..\n"},
      {"refnode 0\neelement type=ground_dummy name=c\n",
       "circuit_file (ece ground_dummy): c not found. Halting..\n"},
      {"x_refnode 0\nxelement name=x1\n",
       "circuit_file (xce ground_dummy): type not found. Halting..\n"},
      {"x_refnode 0\nxelement type=e_ground_dummy name=g\n",
       "circuit_file (xce ground_dummy): c not found. Halting..\n"},
      // A statement of any length is read: its words past the buffer of old.
      {"refnode 0\neelement name=r " + std::string(4983, 'a') + "\n+ " + std::string(4997, 'b') +
           "\n+ " + std::string(4997, 'c') + "\n",
       "circuit_file (ece ground_dummy): type not found. Halting..\n"},
      {"refnode\n",
       "get_word: line 3 of .tvlaux/cct.in holds 1 words, no word 2 (the value after refnode). "
       "Halting..\n"},
  };
  for (auto& c : cases) {
    fatal_result r = read_fatal(rf, circuit(c.block, ""));
    // Only the first 60 characters of the block label a failure, as one row is about 15000
    // characters long. A shorter block is shown whole.
    EXPECT_EQ(r.exit_status, 1) << c.block.substr(0, 60);
    EXPECT_EQ(r.output, c.out) << c.block.substr(0, 60);
  }
  // A ground dummy of the other network is not inspected.
  rf.write(kFile, circuit("refnode 0\nxelement name=x1\neelement type=r c=n1\n", ""));
  // With refnode alone, the xelement without a type is passed over instead of halting. The
  // eelement does have a c node, but its type is r, so the count stays 0.
  EXPECT_EQ(circuit_file(kFile).n_ground_dummy, 0);
}

}  // namespace

}  // namespace circuit_file_test_file
