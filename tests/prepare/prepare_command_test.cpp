// torvel-prepare end to end: run folders from circuits over a small master
// library of nested entries, the bad inputs, a kept tmpdim.in, and a
// template with its own model source compiled into the run folder's program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "prepare_test_util.h"
#include "prepared_folder.h"
#include "run_folder.h"
#include "run_folder_check.h"
#include "template_sums.h"

namespace fs = std::filesystem;

namespace prepare_command_test_file {

namespace {

const char* const library_files[] = {
    ".tvlaux/cct.in",      ".tvlaux/cct.from",     ".tvlaux/ece_all.lst", ".tvlaux/gce_all.lst",
    ".tvlaux/xce_all.lst", ".tvlaux/dbe_all.lst",  ".tvlaux/ebe_all.lst", ".tvlaux/gbe_all.lst",
    ".tvlaux/xbe_all.lst", ".tvlaux/sse_all.lst",  ".tvlaux/ssg_all.lst", ".tvlaux/ssx_all.lst",
    ".tvlaux/ebes.aux",    ".tvlaux/gbes.aux",     ".tvlaux/ebac.aux",    ".tvlaux/gbac.aux",
    ".tvlaux/dbes.aux",    ".tvlaux/xbes.aux",     ".tvlaux/xbac.aux",    ".tvlaux/eels.aux",
    ".tvlaux/gels.aux",    ".tvlaux/dels.aux",     ".tvlaux/xels.aux",    ".tvlaux/gmes.aux",
    "tmpdim.in",           ".tvlaux/templates.sum"};

// Nothing of a run folder, and no temporary folder, is left in dir.
void expect_nothing_written(const std::string& dir) {
  EXPECT_FALSE(fs::exists(dir + "/.tvlaux"));
  EXPECT_FALSE(fs::exists(dir + "/tmpdim.in"));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tvlprep"), std::string::npos) << e.path();
}

class Prepare : public ::testing::Test {
 protected:
  run_folder rf;
  std::string master = copy_master(rf.path());
  std::string dir = rf.path();
};

TEST_F(Prepare, NestedEntriesComeCalleesFirstAndTheReadersLoadTheRunFolder) {
  rf.write("in/circuit.in", read_text(fixture_dir() + "/circuit.in"));
  const fatal_result r = run_prepare(dir, {"in/circuit.in", "run"}, master);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  // Exactly the entries the circuit needs (lone_d is not), each after its callees,
  // though the master holds them callers first.
  EXPECT_EQ(block_names(dir + "/run/.tvlaux/eels.aux", "ece"),
            (std::vector<std::string>{"leaf_a", "mid_b", "top_c"}));
  // The templates fit the reader: the library is copied whole.
  EXPECT_EQ(read_text(dir + "/run/.tvlaux/ebes.aux"), read_text(master + "/ebes.aux"));
  EXPECT_EQ(read_text(dir + "/run/.tvlaux/cct.in"), read_text(dir + "/in/circuit.in"));
  // One line per file written, and every file is there.
  std::string expected;
  for (const char* f : library_files) {
    expected += "torvel-prepare: wrote run/" + std::string(f) + "\n";
    EXPECT_TRUE(fs::exists(dir + "/run/" + f)) << f;
  }
  EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("torvel-prepare: run the simulator torvel in run\n"), std::string::npos);
  // The template libraries were read whole: the sums let a run pass over
  // the templates it does not use.
  EXPECT_TRUE(template_sums_match(dir + "/run/.tvlaux"));
  // A run folder named with a final "/" is the same folder.
  const fatal_result again = run_prepare(dir, {"in/circuit.in", "run2/"}, master);
  EXPECT_EQ(again.exit_status, 0) << again.output;
  EXPECT_EQ(read_text(dir + "/run2/.tvlaux/eels.aux"), read_text(dir + "/run/.tvlaux/eels.aux"));
  // The simulator's library readers, the dispatch maps and tmpdim.in accept it.
  EXPECT_TRUE(run_folder_loads((dir + "/run").c_str(), true));
  EXPECT_EQ(run_fatal([&] {
              if (chdir((dir + "/run").c_str()) != 0) _exit(2);
              load_run_folder(true);
            }).exit_status,
            0);
}

TEST_F(Prepare, TheRunFolderDefaultsToTheCircuitsFolderAndKeepsTheUsersFiles) {
  rf.write("job/circuit.in", circuit_of({"eelement type=lone_d name=D1 a=1 b=0"}));
  rf.write("job/tmpdim.in", "# my own values\nM_ECT_ND_TMP 7\n");
  rf.write("job/data.txt", "user data\n");
  // A model program an earlier preparation compiled; the user's own files
  // there are refused (tests/examples/user_files_test.cpp).
  rf.write("job/.tvlaux/own_models.cpp", "from an earlier preparation\n");
  const fatal_result r = run_prepare(dir, {"job/circuit.in"}, master);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(block_names(dir + "/job/.tvlaux/eels.aux", "ece"), std::vector<std::string>{"lone_d"});
  EXPECT_EQ(rf.read("job/tmpdim.in"), "# my own values\nM_ECT_ND_TMP 7\n");
  EXPECT_EQ(rf.read("job/data.txt"), "user data\n");
  EXPECT_FALSE(rf.exists("job/.tvlaux/own_models.cpp"));  // no stale prepared file stays
  EXPECT_EQ(r.output.find("wrote job/tmpdim.in"), std::string::npos);
  EXPECT_TRUE(template_sums_match(dir + "/job/.tvlaux"));
  EXPECT_NE(r.output.find("torvel-prepare: kept job/tmpdim.in (the user's own values)\n"),
            std::string::npos);
  for (const auto& e : fs::directory_iterator(dir + "/job"))
    EXPECT_EQ(e.path().filename().string().find(".tvlprep"), std::string::npos);
}

// Each bad input: its message, status 1 and nothing written.
struct bad_case {
  const char* what;
  std::vector<std::string> statements;  // the circuit block
  std::string eels_tail;                // entries appended to the master eels.aux
  std::string message;
};

TEST_F(Prepare, BadInputHaltsAndLeavesNoRunFolder) {
  std::string many;
  std::vector<std::string> fifty;
  for (int i = 0; i < 50; i++) {
    const std::string n = "many_" + std::to_string(i);
    many += ece_entry(n, "ebe type=r_t name=R1 p=a n=b\n");
    fifty.push_back("eelement type=" + n + " name=E" + std::to_string(i) + " a=1 b=0");
  }
  const std::string eels = read_text(master + "/eels.aux");
  const std::string missing = ece_entry("caller", "callece ghost name G a a b b\n");
  const std::string before = eels + missing.substr(0, missing.find("callece"));
  const std::string missing_line =
      std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
  const std::vector<bad_case> cases = {
      {"unknown type",
       {"eelement type=leaf_a name=A a=1 b=0", "eelement type=nosuch name=N"},
       "",
       "circuit.in, line 4: element type nosuch is not in " + master + "/eels.aux."},
      {"unknown model type",
       {"emodel name=m type=ghost_model"},
       "",
       "circuit.in, line 3: element type ghost_model is not in"},
      {"missing callee",
       {"eelement type=caller name=C a=1 b=0"},
       missing,
       "eels.aux, line " + missing_line + ": entry caller uses ece ghost, which " + master +
           "/eels.aux does not hold."},
      {"missing template",
       {"eelement type=odd name=C a=1 b=0"},
       ece_entry("odd", "ebe type=no_template name=R p=a n=b\n"),
       "entry odd uses template no_template, which " + master + "/ebes.aux does not hold."},
      {"entries calling each other",
       {"eelement type=ping name=P a=1 b=0"},
       ece_entry("ping", "callece pong name X a a b b\n") +
           ece_entry("pong", "callece ping name Y a a b b\n"),
       "torvel-prepare: entries of eels.aux call each other: ping calls pong calls ping."},
      {"entry calling itself",
       {"eelement type=self name=S a=1 b=0"},
       ece_entry("self", "callece self name X a a b b\n"),
       "torvel-prepare: entry self of eels.aux calls itself."},
      {"more entries than a run folder holds", fifty, many,
       "circuit.in needs 50 ece entries (nested calls included);\n"
       "  a run folder's eels.aux holds at most 49. Halting..."},
      {"statement without a type",
       {"eelement name=T a=1 b=0"},
       "",
       "circuit.in, line 3: eelement statement without its type."},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.what);
    write_text(master + "/eels.aux", eels + c.eels_tail);
    rf.write("circuit.in", circuit_of(c.statements));
    const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir + "/run"));
    expect_nothing_written(dir);
  }
}

// A library fault that only the run folder's check finds is reported at
// the line of the user's library, not of the staged copy (which holds the
// chosen entries alone), also where the library folder and the run folder
// are named from the working directory: the check reads the run folder from
// inside it.
TEST_F(Prepare, ALibraryFaultTheCheckFindsNamesTheUsersLine) {
  const std::string ebes = read_text(master + "/ebes.aux");
  const size_t head = ebes.find("ebe name=r_t\n");
  const std::string r_t = ebes.substr(head, ebes.find("endebe\n", head) + 7 - head);
  // The same template under the name s_t, with a string parameter tag.
  std::string s_t = r_t;
  s_t.replace(s_t.find("name=r_t"), 8, "name=s_t");
  s_t.replace(s_t.find("\nsparms:\n"), 9, "\nsparms: tag=none\n");
  append_text(master + "/ebes.aux", "\n" + s_t);
  const std::string eels = read_text(master + "/eels.aux");
  const std::string odd =
      ece_entry("odd", "ebe type=s_t name=S p=a n=b\n+ tag=" + std::string(50, 's') + "\n");
  write_text(master + "/eels.aux", eels + odd);
  const std::string before = eels + odd.substr(0, odd.find("+ tag"));
  const std::string tag_line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
  rf.write("circuit.in",
           circuit_of({"eelement type=leaf_a name=A a=1 b=0", "eelement type=odd name=O a=1 b=0"}));
  const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, "master");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("eels_ebe: sparm string is too long (at most 49 characters).\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("   at line " + tag_line + " of master/eels.aux: ece odd, keyword tag\n"),
            std::string::npos)
      << r.output;
  expect_nothing_written(dir);
}

// A circuit file is read whole, whatever the number and length of its lines:
// past the 4999 lines of 4999 characters a stream may hold, it is
// prepared. A NUL byte, which would cut its line short, is refused with the
// file and the line, and no run folder is written.
TEST_F(Prepare, ACircuitFileIsReadWholeAndANulByteIsRefused) {
  struct length_case {
    const char* what;
    int filler_lines;     // comment lines added to a one-element circuit
    std::string comment;  // one more comment line (empty: none)
    std::string message;  // empty: accepted
  };
  // circuit_of adds 7 lines around the element statement.
  const std::vector<length_case> cases = {
      {"4999 lines", 4991, "", ""},
      {"5000 lines", 4992, "", ""},
      {"6000 lines", 5992, "", ""},
      {"a line of 4999 characters", 0, "#" + std::string(4995, 'x'), ""},
      {"a line of 6000 characters", 0, "#" + std::string(5996, 'x'), ""},
      {"a NUL byte", 0, std::string("# a\0b", 5),
       "file_chr: line 3 of file circuit.in holds a NUL byte (character code 0), which no text "
       "file holds;\n  remove it, or save the file again as plain text. Halting...\n"},
  };
  for (const length_case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir + "/run");
    std::vector<std::string> statements;
    if (!c.comment.empty()) statements.push_back(c.comment);
    for (int i = 0; i < c.filler_lines; i++) statements.push_back("# filler");
    statements.push_back("eelement type=lone_d name=D1 a=1 b=0");
    rf.write("circuit.in", circuit_of(statements));
    const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
    if (c.message.empty()) {
      EXPECT_EQ(r.exit_status, 0) << r.output;
      EXPECT_TRUE(fs::exists(dir + "/run/.tvlaux/cct.in"));
      continue;
    }
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.message);
    EXPECT_FALSE(fs::exists(dir + "/run"));
    expect_nothing_written(dir);
  }
}

TEST_F(Prepare, UnreadableCircuitAndUnwritableRunFolderHalt) {
  fatal_result r = run_prepare(dir, {"missing.in", "run"}, master);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "torvel-prepare: cannot read the circuit file missing.in. Halting...\n");
  rf.write("circuit.in", circuit_of({"eelement type=lone_d name=D1 a=1 b=0"}));
  r = run_prepare(dir, {"circuit.in", "circuit.in"}, master);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "torvel-prepare: cannot write the run folder circuit.in (not a folder). Halting...\n");
  r = run_prepare(dir, {"circuit.in", "no/such/run"}, master);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "torvel-prepare: cannot write the run folder no/such/run (its parent folder does not "
            "exist). Halting...\n");
  expect_nothing_written(dir);
  if (geteuid() != 0) {  // permissions do not bind the superuser
    rf.write("locked/keep.txt", "x");
    fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    r = run_prepare(dir, {"circuit.in", "locked"}, master);
    fs::permissions(dir + "/locked", fs::perms::owner_all);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "torvel-prepare: cannot write the run folder locked (Permission denied). "
              "Halting...\n");
    EXPECT_FALSE(rf.exists("locked/.tvlaux"));
  }
}

// A .tvlaux in the run folder that is not a folder (a file, a link) is none
// the preparation wrote: refused, naming it, and left as it was.
TEST_F(Prepare, ATvlauxThatIsNoFolderIsRefusedAndKept) {
  rf.write("circuit.in", circuit_of({"eelement type=lone_d name=D1 a=1 b=0"}));
  rf.write("run/.tvlaux", "the user's own notes\n");
  const std::string message =
      "torvel-prepare: run/.tvlaux is not a folder;\n"
      "  the run folder's prepared files go there: move that file away. Halting...\n";
  fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, message);
  EXPECT_EQ(rf.read("run/.tvlaux"), "the user's own notes\n");
  EXPECT_FALSE(rf.exists("run/tmpdim.in"));
  fs::remove(dir + "/run/.tvlaux");
  rf.write("run/notes.txt", "kept\n");
  fs::create_directory_symlink("notes.txt", dir + "/run/.tvlaux");
  r = run_prepare(dir, {"circuit.in", "run"}, master);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, message);
  EXPECT_TRUE(fs::is_symlink(dir + "/run/.tvlaux"));
  EXPECT_EQ(rf.read("run/notes.txt"), "kept\n");
}

TEST_F(Prepare, AFailureLeavesAnEarlierRunFolderAsItWas) {
  rf.write("circuit.in", circuit_of({"eelement type=lone_d name=D1 a=1 b=0"}));
  ASSERT_EQ(run_prepare(dir, {"circuit.in"}, master).exit_status, 0);
  const std::string eels = rf.read(".tvlaux/eels.aux");
  rf.write("circuit.in", circuit_of({"eelement type=nosuch name=N a=1 b=0"}));
  EXPECT_EQ(run_prepare(dir, {"circuit.in"}, master).exit_status, 1);
  EXPECT_EQ(rf.read(".tvlaux/eels.aux"), eels);
  EXPECT_EQ(rf.read(".tvlaux/cct.in"), circuit_of({"eelement type=lone_d name=D1 a=1 b=0"}));
}

TEST_F(Prepare, ALibraryBeyondTheReadersCapacityIsCutToTheTemplatesUsed) {
  std::string ebes = read_text(master + "/ebes.aux");
  std::string list = read_text(master + "/ebe_all.lst");
  const std::string block =
      ebes.substr(ebes.find("ebe name=r_t"), ebes.find("ebe name=c_t") - ebes.find("ebe name=r_t"));
  for (int i = 0; i < 150; i++) {
    std::string b = block;
    b.replace(b.find("r_t"), 3, "extra_" + std::to_string(i));
    ebes += b;
    list += "extra_" + std::to_string(i) + ".ebe\n";
  }
  write_text(master + "/ebes.aux", ebes);
  write_text(master + "/ebe_all.lst", list);
  rf.write("circuit.in", circuit_of({"eelement type=mid_b name=M a=1 b=0"}));
  const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(block_names(dir + "/run/.tvlaux/ebes.aux", "ebe"),
            (std::vector<std::string>{"r_t", "c_t"}));
  EXPECT_EQ(read_text(dir + "/run/.tvlaux/ebe_all.lst"), list);  // the lists stay whole
}

// A named model called like a chosen entry ("ecemodel x leaf_a ...") looks
// like the head of that entry to the list tools' prefix test; the entries are
// then cut from the master line by line instead.
TEST_F(Prepare, ANamedModelCalledLikeAnEntryDoesNotMisleadTheCut) {
  std::string eels = read_text(master + "/eels.aux");
  const std::string lone = "ebe type=c_t name=C1 p=a n=b\n";
  eels.insert(eels.find(lone) + lone.size(), "ecemodel x leaf_a x mid_b\n");
  write_text(master + "/eels.aux", eels);
  rf.write("circuit.in", read_text(fixture_dir() + "/circuit.in"));
  const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(block_names(dir + "/run/.tvlaux/eels.aux", "ece"),
            (std::vector<std::string>{"leaf_a", "mid_b", "top_c"}));
  EXPECT_EQ(read_text(dir + "/run/.tvlaux/eels.aux").find("ecemodel"), std::string::npos);
}

// A template with its own source: g (v_p - v_n) + g into f_p, its negative
// into f_n, their derivatives, and a line of its own on standard output.
const char* const own_template =
    "ebe name=own_g\nJacobian: constant\nnodes: p n\nind_nodes:\nind_branches:\niparms:\n"
    "sparms:\nrparms: g=2.5\nlocal_var:\naux_var:\naux_var_startup:\ndigital_nodes:\n"
    "main_var:\nxvar:\nstparms:\nigparms:\nno_functions=2\nf_p v(p) v(n)\nf_n v(p) v(n)\n"
    "C:\nprototypes:\n#include <cmath>\nvariables:\n   double i_pn;\nsource:\n   g = rparm[nr_g];\n"
    "   i_pn = g*(v[nnd_p]-v[nnd_n]) + g;\n   f[ne_p] = i_pn;\n   f[ne_n] = -i_pn;\n"
    "   jac->dfdv[ne_p][nnd_p] = g;\n   jac->dfdv[ne_p][nnd_n] = -g;\n"
    "   jac->dfdv[ne_n][nnd_p] = -g;\n   jac->dfdv[ne_n][nnd_n] = g;\n"
    "   std::cout << \"own_g: g = \" << g << '\\n';\nendC\nendebe\n";

TEST_F(Prepare, ATemplateWithItsOwnSourceIsGeneratedCompiledAndCalled) {
  append_text(master + "/ebes.aux", own_template);
  append_text(master + "/ebe_all.lst", "own_g.ebe\n");
  append_text(master + "/eels.aux", ece_entry("own_e", "ebe type=own_g name=G1 p=a n=b\n"));
  append_text(master + "/ece_all.lst", "own_e.ece\n");
  // The program solves the circuit: 2.5 (v1 - 0) + 2.5 = 0 gives v1 = -1.
  std::string cct =
      circuit_of({"eelement type=own_e name=E1 a=1 b=0", "refnode 0", "outvar: v1=nodev_of_1"});
  cct.replace(cct.find("end_solve"), 0,
              "   begin_output\n      filename=v1.dat\n      variables: v1\n   end_output\n");
  rf.write("circuit.in", cct);
  const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  for (const char* f : {"subebe.cpp", "getebe.cpp", "own_models.cpp", "torvel"})
    EXPECT_NE(r.output.find("torvel-prepare: wrote run/.tvlaux/" + std::string(f) + "\n"),
              std::string::npos)
        << f;
  EXPECT_NE(r.output.find("torvel-prepare: run run/.tvlaux/torvel in run"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "/run/.tvlaux/subgbe.cpp"));  // the core serves the other kinds
  EXPECT_TRUE(template_sums_match(dir + "/run/.tvlaux"));
  // The library holds only the template used, and its list follows it.
  EXPECT_EQ(read_text(dir + "/run/.tvlaux/ebe_all.lst"), "own_g.ebe\n");
  EXPECT_EQ(read_text(dir + "/run/.tvlaux/ebes.aux"), std::string(own_template) + "\n");
  EXPECT_NE(read_text(dir + "/run/.tvlaux/subebe.cpp").find("#include <cmath>\n"),
            std::string::npos);
  const fatal_result p = run_program(dir + "/run", dir + "/run/.tvlaux/torvel");
  EXPECT_EQ(p.exit_status, 0) << p.output;
  EXPECT_EQ(p.output.rfind("own_g: g = 2.5\n", 0), 0u) << p.output;
  const std::string done = "TORVEL: Program completed.\n";
  ASSERT_GE(p.output.size(), done.size());
  EXPECT_EQ(p.output.substr(p.output.size() - done.size()), done);
  EXPECT_EQ(read_text(dir + "/run/v1.dat"), "-1.000000e+00 \n");
  // Every file of the folder, the model program's too, is one a
  // preparation writes: preparing again is not refused, and a circuit
  // without templates of its own leaves no model program behind.
  for (const auto& e : fs::directory_iterator(dir + "/run/.tvlaux")) {
    EXPECT_FALSE(e.is_directory()) << e.path();
    EXPECT_TRUE(written_by_prepare(e.path().filename().string())) << e.path();
  }
  rf.write("plain.in", circuit_of({"eelement type=lone_d name=D1 a=1 b=0"}));
  const fatal_result again = run_prepare(dir, {"plain.in", "run"}, master);
  ASSERT_EQ(again.exit_status, 0) << again.output;
  for (const char* f : {"subebe.cpp", "getebe.cpp", "own_models.cpp", "torvel"})
    EXPECT_FALSE(fs::exists(dir + "/run/.tvlaux/" + std::string(f))) << f;
  EXPECT_EQ(read_text(dir + "/run/v1.dat"), "-1.000000e+00 \n");
}

TEST_F(Prepare, AFailingCompileLeavesNoRunFolder) {
  std::string broken = own_template;
  broken.replace(broken.find("   f[ne_n]"), 0, "   this is not C++;\n");
  append_text(master + "/ebes.aux", broken);
  append_text(master + "/ebe_all.lst", "own_g.ebe\n");
  append_text(master + "/eels.aux", ece_entry("own_e", "ebe type=own_g name=G1 p=a n=b\n"));
  append_text(master + "/ece_all.lst", "own_e.ece\n");
  rf.write("circuit.in", circuit_of({"eelement type=own_e name=E1 a=1 b=0"}));
  const fatal_result r = run_prepare(dir, {"circuit.in", "run"}, master);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("torvel-prepare: compiling the model program failed:\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir + "/run"));
  expect_nothing_written(dir);
}

}  // namespace

}  // namespace prepare_command_test_file
