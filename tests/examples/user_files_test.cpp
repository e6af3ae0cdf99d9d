// The user's files through a preparation, a run and a run again: none is
// removed or overwritten unless the user named it as a result. A circuit
// inside the .tvlaux/ a preparation replaces, and a file of the user's
// there, are refused before anything is written; a result file may not
// land in another run folder's prepared inputs, whatever path or link leads
// there; an appending block counts a file of any length and names the file
// and its options where it stops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "case_names.h"
#include "examples_util.h"
#include "user_files.h"

namespace user_files_test_file {

namespace {

using namespace examples_test;
namespace fs = std::filesystem;

// A 1 V step onto 1 kOhm and 1 uF (tau = 1 ms) from the zero start, back
// Euler at h = 0.1 ms to 1 ms; the block writes vout to file, with the
// filename statement's options.
std::string rc_circuit(const std::string& file, const std::string& options = "") {
  return rc_step_circuit_block() +
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: t_end=1m delt_const=0.1m back_euler=yes\n"
         "   begin_output\n"
         "      filename " +
         file + options +
         "\n"
         "      variables: vout\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// Back Euler multiplies 1 - v by 1 / (1 + h/tau) each step: the 11 rows
// t = k h, v = 1 - 1.1^-k (written to six digits).
void expect_rc_rows(const rows& r, size_t first, const std::string& what) {
  ASSERT_EQ(r.size(), first + 11) << what;
  for (int k = 0; k <= 10; ++k) {
    const std::vector<double>& row = r[first + static_cast<size_t>(k)];
    ASSERT_EQ(row.size(), 2u) << what << " row " << k;
    EXPECT_NEAR(row[0], k * 1e-4, 1e-12) << what << " row " << k;
    EXPECT_NEAR(row[1], 1.0 - std::pow(1.1, -k), 1e-6) << what << " row " << k;
  }
}

fatal_result prepare(const std::string& cwd, const std::vector<std::string>& args) {
  return run_in(cwd, TORVEL_PREPARE, args, 60);
}

fatal_result torvel(const std::string& dir) {
  return run_in(dir, TORVEL_PROGRAM, {}, 60);
}

// ---- A circuit in the .tvlaux/ a preparation replaces ------------------

// Folder r prepared once from r/rc.in; then a circuit somewhere under
// r/.tvlaux is given to torvel-prepare: refused, every file left as it was,
// and r still runs twice.
struct inside_case {
  const char* what;
  const char* circuit;  // written, relative to the test folder
  const char* link;     // a link made first ("": none), relative to the test folder
  const char* link_to;  // the link's target
  const char* cwd;      // where torvel-prepare runs, relative to the test folder
  std::vector<std::string> args;
  std::vector<std::string> words;  // what the message must hold
};

void PrintTo(const inside_case& c, std::ostream* os) {
  *os << c.what;
}

class CircuitInPreparedFolder : public ::testing::TestWithParam<inside_case> {};

TEST_P(CircuitInPreparedFolder, RefusedChangingNothing) {
  const inside_case& c = GetParam();
  run_folder rf;
  rf.write("r/rc.in", rc_circuit("rc.dat"));
  ASSERT_EQ(prepare(rf.path(), {"r/rc.in", "r"}).exit_status, 0);
  // The circuit's copy of the preparation stays as it was written.
  if (!rf.exists(c.circuit)) rf.write(c.circuit, rc_circuit("other.dat"));
  rf.write("r/notes.txt", "my notes\n");
  if (std::string(c.link).size() > 0) {
    ASSERT_EQ(symlink(c.link_to, (rf.path() + "/" + c.link).c_str()), 0);
  }
  const tree before = snapshot(rf.path());
  const fatal_result p = prepare(rf.path() + "/" + c.cwd, c.args);
  EXPECT_EQ(p.exit_status, 1) << p.output;
  for (const std::string& w : c.words) EXPECT_NE(p.output.find(w), std::string::npos) << w;
  EXPECT_NE(p.output.find("Halting..."), std::string::npos) << p.output;
  const tree after = snapshot(rf.path());
  expect_kept(before, after, "after the refused preparation");
  EXPECT_EQ(after.size(), before.size());
  // The earlier preparation still runs, twice.
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = torvel(rf.path() + "/r");
    ASSERT_EQ(r.exit_status, 0) << when << "\n" << r.output;
    expect_rc_rows(read_rows(rf.path() + "/r/rc.dat"), 0, when);
    expect_kept(before, snapshot(rf.path()), when);
  }
}

// The remedy the refusal of a circuit in the run folder's .tvlaux/ names.
std::string move_it(const std::string& circuit) {
  return ", which this preparation replaces whole;\n  move the circuit file out of it, or name "
         "another run folder (torvel-prepare " +
         circuit + " RUN_FOLDER). Halting...\n";
}

const inside_case inside_cases[] = {
    {"in the folder",
     "r/.tvlaux/my.in",
     "",
     "",
     "",
     {"r/.tvlaux/my.in", "r"},
     {"torvel-prepare: the circuit file r/.tvlaux/my.in lies in r/.tvlaux" +
      move_it("r/.tvlaux/my.in")}},
    {"in a folder of it",
     "r/.tvlaux/mine/my.in",
     "",
     "",
     "",
     {"r/.tvlaux/mine/my.in", "r"},
     {"torvel-prepare: the circuit file r/.tvlaux/mine/my.in lies in r/.tvlaux" +
      move_it("r/.tvlaux/mine/my.in")}},
    {"its own copy",
     "r/.tvlaux/cct.in",
     "",
     "",
     "",
     {"r/.tvlaux/cct.in", "r"},
     {"torvel-prepare: the circuit file r/.tvlaux/cct.in lies in r/.tvlaux" +
      move_it("r/.tvlaux/cct.in")}},
    {"through a link beside it",
     "r/.tvlaux/my.in",
     "r/link.in",
     ".tvlaux/my.in",
     "r",
     {"link.in"},
     {"torvel-prepare: the circuit file link.in lies in ./.tvlaux" + move_it("link.in")}},
    {"through dot-dot",
     "r/.tvlaux/my.in",
     "",
     "",
     "",
     {"r/.tvlaux/../.tvlaux/my.in", "r/."},
     {"torvel-prepare: the circuit file r/.tvlaux/../.tvlaux/my.in lies in r/./.tvlaux" +
      move_it("r/.tvlaux/../.tvlaux/my.in")}},
    // Without a run folder, the circuit's folder would be one, inside r's
    // prepared folder.
    {"its folder the run folder",
     "r/.tvlaux/my.in",
     "",
     "",
     "",
     {"r/.tvlaux/my.in"},
     {"torvel-prepare: the run folder r/.tvlaux lies in /",
      "/r/.tvlaux, which holds a run "
      "folder's prepared files;\n  name a run folder outside every .tvlaux folder. Halting...\n"}},
};

INSTANTIATE_TEST_SUITE_P(UserFiles, CircuitInPreparedFolder, ::testing::ValuesIn(inside_cases),
                         name_from_what());

// Files of the user's in r/.tvlaux (a file, a folder with a file, a link):
// the next preparation is refused naming each, and changes nothing. Moved
// out, the preparation goes on, and the files stay as they are through it,
// a run and a run again.
TEST(UserFilesInPreparedFolder, RefusedNamingThemThenKeptOnceMovedOut) {
  run_folder rf;
  rf.write("r/rc.in", rc_circuit("rc.dat"));
  ASSERT_EQ(prepare(rf.path(), {"r/rc.in", "r"}).exit_status, 0);
  rf.write("r/.tvlaux/my.in", rc_circuit("mine.dat"));
  rf.write("r/.tvlaux/data/points.dat", "0 0\n1 1\n");
  ASSERT_EQ(symlink("../rc.in", (rf.path() + "/r/.tvlaux/rc_link.in").c_str()), 0);
  const tree before = snapshot(rf.path());
  const fatal_result p = prepare(rf.path(), {"r/rc.in", "r"});
  EXPECT_EQ(p.exit_status, 1) << p.output;
  EXPECT_EQ(p.output,
            "torvel-prepare: r/.tvlaux holds files that torvel-prepare did not write; replacing "
            "that folder would remove them:\n"
            "  r/.tvlaux/data/\n"
            "  r/.tvlaux/my.in\n"
            "  r/.tvlaux/rc_link.in\n"
            "  move them out of r/.tvlaux, then prepare again. Halting...\n");
  tree after = snapshot(rf.path());
  expect_kept(before, after, "after the refused preparation");
  EXPECT_EQ(after.size(), before.size());

  fs::rename(rf.path() + "/r/.tvlaux/my.in", rf.path() + "/r/my.in");
  fs::rename(rf.path() + "/r/.tvlaux/data", rf.path() + "/r/data");
  fs::remove(rf.path() + "/r/.tvlaux/rc_link.in");
  const tree users = snapshot(rf.path() + "/r");
  tree mine;
  for (const char* f : {"rc.in", "my.in", "data", "data/points.dat"}) mine[f] = users.at(f);
  const fatal_result again = prepare(rf.path(), {"r/rc.in", "r"});
  ASSERT_EQ(again.exit_status, 0) << again.output;
  expect_kept(mine, snapshot(rf.path() + "/r"), "prepared");
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = torvel(rf.path() + "/r");
    ASSERT_EQ(r.exit_status, 0) << when << "\n" << r.output;
    expect_rc_rows(read_rows(rf.path() + "/r/rc.dat"), 0, when);
    expect_kept(mine, snapshot(rf.path() + "/r"), when);
  }
}

// ---- A result file in another run folder's prepared inputs -------------

// Run folders r1 and r2 side by side, both prepared; r2's block names a
// file of r1 (or links in r2 lead there). The run in r2 is refused naming
// the file, where it lies and the block, every file of both folders stays
// as it was, and r1 runs as before, twice.
enum class lands { in_aux, on_tmpdim };

struct other_case {
  const char* what;
  const char* filename;                                    // r2's block's filename
  std::vector<std::pair<std::string, std::string>> links;  // made in r2 first: name, target
  lands where;
};

void PrintTo(const other_case& c, std::ostream* os) {
  *os << c.what;
}

class ResultInAnotherRunFolder : public ::testing::TestWithParam<other_case> {};

// r1 and r2 prepared from the rc circuit, r2's block writing to r2_file,
// r1 run once.
void two_run_folders(const run_folder& rf, const std::string& r2_file) {
  rf.write("r1/rc.in", rc_circuit("rc.dat"));
  rf.write("r2/rc.in", rc_circuit(r2_file));
  rf.write("r1/notes.txt", "my notes\n");
  ASSERT_EQ(prepare(rf.path(), {"r1/rc.in", "r1"}).exit_status, 0);
  ASSERT_EQ(prepare(rf.path(), {"r2/rc.in", "r2"}).exit_status, 0);
  ASSERT_EQ(torvel(rf.path() + "/r1").exit_status, 0);
}

TEST_P(ResultInAnotherRunFolder, RefusedChangingNothing) {
  const other_case& c = GetParam();
  run_folder rf;
  two_run_folders(rf, c.filename);
  for (const auto& l : c.links) {
    ASSERT_EQ(symlink(l.second.c_str(), (rf.path() + "/r2/" + l.first).c_str()), 0);
  }
  const std::string r1 = fs::canonical(rf.path() + "/r1").string();
  const std::string why =
      c.where == lands::in_aux
          ? "It lies in " + r1 + "/.tvlaux/, which holds the inputs of a prepared run folder: "
          : "It is the array sizes of the run folder " + r1 +
                " (a tmpdim.in beside its .tvlaux/), which every run there reads: ";
  const tree before = snapshot(rf.path());
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = torvel(rf.path() + "/r2");
    EXPECT_EQ(r.exit_status, 1) << when << "\n" << r.output;
    const std::string head = std::string("main: cannot write result file ") + c.filename + ".\n";
    // The block that names it, for the remedy.
    EXPECT_NE(r.output.find(head + "  " + why + "give output block "), std::string::npos)
        << when << "\n"
        << r.output;
    EXPECT_NE(r.output.find(" another filename.\n  Halting...\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Program completed"), std::string::npos) << r.output;
    const tree after = snapshot(rf.path());
    expect_kept(before, after, when);
    EXPECT_EQ(after.size(), before.size()) << when;
  }
  for (const char* when : {"r1 run", "r1 run again"}) {
    const fatal_result r = torvel(rf.path() + "/r1");
    ASSERT_EQ(r.exit_status, 0) << when << "\n" << r.output;
    expect_rc_rows(read_rows(rf.path() + "/r1/rc.dat"), 0, when);
  }
}

const other_case other_cases[] = {
    {"its tmpdim.in", "../r1/tmpdim.in", {}, lands::on_tmpdim},
    {"its circuit record", "../r1/.tvlaux/cct.from", {}, lands::in_aux},
    {"its template sums", "../r1/.tvlaux/templates.sum", {}, lands::in_aux},
    {"a new file in its .tvlaux", "../r1/.tvlaux/new.dat", {}, lands::in_aux},
    {"its tmpdim.in through dot-dot", "../r1/.tvlaux/../tmpdim.in", {}, lands::on_tmpdim},
    {"a link to its tmpdim.in", "out.dat", {{"out.dat", "../r1/tmpdim.in"}}, lands::on_tmpdim},
    {"a link to a new file in its .tvlaux",
     "out.dat",
     {{"out.dat", "../r1/.tvlaux/new.dat"}},
     lands::in_aux},
    {"a link to a link to its library",
     "out.dat",
     {{"hop.dat", "../r1/.tvlaux/ebes.aux"}, {"out.dat", "hop.dat"}},
     lands::in_aux},
    {"a link to its folder", "r1link/tmpdim.in", {{"r1link", "../r1"}}, lands::on_tmpdim},
};

INSTANTIATE_TEST_SUITE_P(UserFiles, ResultInAnotherRunFolder, ::testing::ValuesIn(other_cases),
                         name_from_what());

// The same paths to files of r1 that are no run input: written, and r1
// runs as before.
TEST(ResultInAnotherRunFolder, FilesBesideItAreWritten) {
  for (const char* file : {"../r1/mine.dat", "../r1/.tvlauxx.dat", "../r1/tmpdim.dat"}) {
    SCOPED_TRACE(file);
    run_folder rf;
    two_run_folders(rf, file);
    const fatal_result r = torvel(rf.path() + "/r2");
    ASSERT_EQ(r.exit_status, 0) << r.output;
    expect_rc_rows(read_rows(rf.path() + "/r2/" + file), 0, file);
    const fatal_result again = torvel(rf.path() + "/r1");
    ASSERT_EQ(again.exit_status, 0) << again.output;
    expect_rc_rows(read_rows(rf.path() + "/r1/rc.dat"), 0, "r1");
  }
}

// ---- Appending to a file of many lines -----------------------------------

// n whole lines as a killed run of the circuit leaves them.
std::string killed_run_lines(int n) {
  std::string text;
  for (int k = 0; k < n; ++k)
    text += (k % 2 == 0 ? "0.000000e+00 0.000000e+00\n" : "1.000000e-04 9.090909e-02\n");
  return text;
}

// An appending block whose file holds 150,000 lines already: the run counts
// them, writes its 11 rows behind them, and so does the run again; the
// lines before stay byte for byte, and so does every other file.
TEST(AppendToManyLines, CountedWithoutBoundAndKept) {
  run_folder rf;
  const std::string old = killed_run_lines(150000);
  rf.write("r/rc.in", rc_circuit("rc.dat", " append yes limit_lines 1000000"));
  rf.write("r/rc.dat", old);
  rf.write("r/notes.txt", "my notes\n");
  const tree before = snapshot(rf.path());
  const fatal_result p = prepare(rf.path(), {"r/rc.in", "r"});
  ASSERT_EQ(p.exit_status, 0) << p.output;
  expect_kept(before, snapshot(rf.path()), "prepared");
  std::string kept = old;
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = torvel(rf.path() + "/r");
    ASSERT_EQ(r.exit_status, 0) << when << "\n" << r.output;
    const std::string now = rf.read("r/rc.dat");
    ASSERT_GT(now.size(), kept.size()) << when;
    EXPECT_EQ(now.compare(0, kept.size(), kept), 0) << when << ": the lines before changed";
    const std::string added = now.substr(kept.size());
    rf.write("r/added.dat", added);
    expect_rc_rows(read_rows(rf.path() + "/r/added.dat"), 0, when);
    fs::remove(rf.path() + "/r/added.dat");
    tree after = snapshot(rf.path());
    tree others = before;
    others.erase("r/rc.dat");
    expect_kept(others, after, when);
    kept = now;
  }
}

// A file that already holds as many lines as limit_lines allows: the run
// halts at the block's first line, naming the file, the limit and the
// lines counted with append=yes, and leaves the file as it was; so does
// the run again.
TEST(AppendToManyLines, FullFileHaltsNamingFileAndOptions) {
  run_folder rf;
  const std::string old = killed_run_lines(100000);
  rf.write("r/rc.in", rc_circuit("rc.dat", " append yes"));
  rf.write("r/rc.dat", old);
  const tree before = snapshot(rf.path());
  ASSERT_EQ(prepare(rf.path(), {"r/rc.in", "r"}).exit_status, 0);
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = torvel(rf.path() + "/r");
    EXPECT_EQ(r.exit_status, 1) << when << "\n" << r.output;
    EXPECT_NE(r.output.find("limit_lines is exceeded.\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  the block of file rc.dat writes at most 100000 lines "
                            "(limit_lines).\n  With append=yes the 100000 lines the file held "
                            "before count too.\n"),
              std::string::npos)
        << r.output;
    expect_kept(before, snapshot(rf.path()), when);
  }
}

}  // namespace

}  // namespace user_files_test_file
