// The files a run reads and writes, through torvel-prepare and torvel: a
// FIFO where a regular file is needed is refused at once instead of holding
// the open for ever; the diagnostic dumps may not overwrite the run's
// inputs, nor result files the plot viewer's; one number may not ask for
// unbounded memory; a later section empties an earlier one's result file
// unless it appends; a write that fails leaves complete lines and says why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "case_names.h"
#include "examples_util.h"

namespace files_test_file {

namespace {

using namespace examples_test;

// rc_lowpass with a control source that reads its points from file name.
std::string reads_points(const std::string& name) {
  return replaced(example("rc_lowpass"), "   refnode 0\n",
                  "   gelement type=pwl_file name=P1 y=gp file=" + name + "\n   refnode 0\n");
}

const char* const points = "0 0\n1 1\n";

// A FIFO in place of a file of the run: every program ends within the
// limit with its message and status 1.
struct fifo_case {
  const char* what;
  std::string circuit;
  const char* fifo;  // relative to the run folder ("" for the circuit file)
  std::string message;
};

void PrintTo(const fifo_case& c, std::ostream* os) {
  *os << c.what;
}

class FifoRefused : public ::testing::TestWithParam<fifo_case> {};

TEST_P(FifoRefused, EndsAtOnceWithAMessage) {
  const fifo_case& c = GetParam();
  run_folder rf;
  fatal_result r;
  if (std::string(c.fifo).empty()) {
    ASSERT_EQ(mkfifo((rf.path() + "/circuit.in").c_str(), 0600), 0);
    r = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 20);
  } else {
    rf.write("circuit.in", c.circuit);
    rf.write("run/pts.dat", points);
    ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
    const std::string path = rf.path() + "/run/" + c.fifo;
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 20);
  }
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
}

const fifo_case fifo_cases[] = {
    {"circuit file given to torvel-prepare", "", "",
     "torvel-prepare: cannot read the circuit file circuit.in. Halting...\n"},
    {"prepared circuit copy", example("rc_lowpass"), ".tvlaux/cct.in",
     "file_chr: \nfile .tvlaux/cct.in is a FIFO (named pipe), not a regular file. Halting...\n"},
    {"pwl data file", reads_points("pts.dat"), "pts.dat",
     "  file pts.dat is a FIFO (named pipe), not a regular file.\n"},
    {"result file", example("rc_lowpass"), "rc_be.dat",
     "main: cannot write result file rc_be.dat.\n"
     "  It is a FIFO (named pipe), which would wait for a reader without end.\n  Halting...\n"},
    // The run folder's libraries and name lists are regular files the
    // preparation wrote.
    {"element library", example("rc_lowpass"), ".tvlaux/eels.aux",
     "file .tvlaux/eels.aux is a FIFO (named pipe), not a regular file. Halting...\n"},
    {"electrical template library", example("rc_lowpass"), ".tvlaux/ebes.aux",
     "file .tvlaux/ebes.aux is a FIFO (named pipe), not a regular file. Halting...\n"},
    {"digital template library", example("rc_lowpass"), ".tvlaux/dbes.aux",
     "file .tvlaux/dbes.aux is a FIFO (named pipe), not a regular file. Halting...\n"},
    {"element name list", example("rc_lowpass"), ".tvlaux/ece_all.lst",
     "make_chrarray_5: \nfile .tvlaux/ece_all.lst is a FIFO (named pipe), not a regular file. "
     "Halting...\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, FifoRefused, ::testing::ValuesIn(fifo_cases), name_from_what());

// A pwl data file that is a regular file is still read: the run completes.
TEST(FifoRefused, RegularDataFileStillRead) {
  run_folder rf;
  rf.write("run/pts.dat", points);
  const run_result r = run_circuit(rf, reads_points("pts.dat"));
  EXPECT_TRUE(r.ok()) << r.log();
}

// A dump whose file is one of the user's files: the run halts before the
// dump is written, and the file keeps its bytes.
struct dump_case {
  const char* what;
  const char* output;  // the output statement's words
  const char* link;    // a symbolic link made in the run folder first ("": none)
  const char* target;
  const char* kept;  // the file that must keep its bytes
  std::string message;
};

void PrintTo(const dump_case& c, std::ostream* os) {
  *os << c.what;
}

class DumpRefused : public ::testing::TestWithParam<dump_case> {};

TEST_P(DumpRefused, LeavesTheFileAlone) {
  const dump_case& c = GetParam();
  run_folder rf;
  std::string circuit = reads_points("input.dat");
  circuit = replaced(circuit, "   refnode 0\n",
                     std::string("   refnode 0\n   output ") + c.output + "\n");
  rf.write("circuit.in", circuit);
  rf.write("run/input.dat", points);
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const std::string before = rf.read(std::string("run/") + c.kept);
  if (std::string(c.link).size() > 0) {
    ASSERT_EQ(symlink(c.target, (rf.path() + "/run/" + c.link).c_str()), 0);
  }
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  EXPECT_EQ(rf.read(std::string("run/") + c.kept), before) << c.kept;
}

const dump_case dump_cases[] = {
    {"input dump over the data file", "input", "", "", "input.dat",
     "main: cannot write dump file input.dat.\n"
     "  The circuit file names it (a data or result file?); rename that file.\n  Halting...\n"},
    {"ov dump through a link to tmpdim.in", "ov", "ov.dat", "tmpdim.in", "tmpdim.in",
     "main: cannot write dump file ov.dat.\n  It is one of the run's inputs (tmpdim.in).\n"
     "  Halting...\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, DumpRefused, ::testing::ValuesIn(dump_cases), name_from_what());

// A dump over a file that reads as a circuit is refused as a result file
// is, without a block to name; a file whose first statement is another is
// written over.
TEST(DumpRefused, OverAFileThatReadsAsACircuit) {
  for (const bool circuit : {true, false}) {
    SCOPED_TRACE(circuit ? "title first" : "title second");
    run_folder rf;
    const std::string text = circuit ? "title: notes\nbegin_circuit\n" : "notes\ntitle: x\n";
    rf.write("run/ov.dat", text);
    const run_result r = run_circuit(
        rf, replaced(example("rc_lowpass"), "   refnode 0\n", "   refnode 0\n   output ov\n"));
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    if (circuit) {
      EXPECT_EQ(r.torvel.exit_status, 1) << r.torvel.output;
      EXPECT_NE(
          r.torvel.output.find("main: cannot write dump file ov.dat.\n  It reads as a circuit "
                               "file (its first statement is a title: line), which a run "
                               "never writes over.\n  Halting...\n"),
          std::string::npos)
          << r.torvel.output;
      EXPECT_EQ(rf.read("run/ov.dat"), text);
    } else {
      EXPECT_EQ(r.torvel.exit_status, 0) << r.torvel.output;
      EXPECT_NE(rf.read("run/ov.dat"), text);
    }
  }
}

// One count that would claim unbounded memory is refused before anything is
// allocated, naming its keyword; a short run is the proof that nothing big
// was asked for first.
struct count_case {
  const char* what;
  const char* example;
  const char* from;
  const char* to;
  std::string message;
};

void PrintTo(const count_case& c, std::ostream* os) {
  *os << c.what;
}

class CountBounded : public ::testing::TestWithParam<count_case> {};

TEST_P(CountBounded, RefusedNamingTheKeyword) {
  const count_case& c = GetParam();
  run_folder rf;
  const run_result r = run_circuit(rf, replaced(example(c.example), c.from, c.to), 30);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.log().find(c.message), std::string::npos) << r.log();
}

const count_case count_cases[] = {
    {"vary_freq beyond any memory", "rc_ac", "n_points 101", "n_points 2000000000",
     "solve_class: n_points = 2000000000 in the vary_freq statement\n"
     "   is more than the 10000000 frequencies a sweep may have.\n   Halting...\n"},
    {"n_fourier beyond any memory", "rc_lowpass", "filename rc_trz.dat",
     "filename rc_trz.dat fourier yes\n      control: n_fourier 2000000000",
     "solve_class: n_fourier = 2000000000 is more than the 100000 harmonics a Fourier block may "
     "have.\n   Halting...\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, CountBounded, ::testing::ValuesIn(count_cases), name_from_what());

// The plot viewer's files in the run folder (the circuit's copy NAME.in and
// the project NAME.tvproj, here circuit.in and circuit.tvproj) named as a
// result file: the run halts before opening it, and it keeps its bytes.
struct viewer_case {
  const char* what;
  const char* filename;  // the block's filename statement after "filename "
  const char* kept;      // the viewer file that must keep its bytes
  std::string message;
};

void PrintTo(const viewer_case& c, std::ostream* os) {
  *os << c.what;
}

class ViewerFileKept : public ::testing::TestWithParam<viewer_case> {};

TEST_P(ViewerFileKept, ResultRefused) {
  const viewer_case& c = GetParam();
  run_folder rf;
  const std::string circuit =
      replaced(example("rc_lowpass"), "filename rc_be.dat", std::string("filename ") + c.filename);
  rf.write("circuit.in", circuit);
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const std::string before = rf.read(std::string("run/") + c.kept);
  ASSERT_FALSE(before.empty()) << c.kept;
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  EXPECT_EQ(rf.read(std::string("run/") + c.kept), before) << c.kept;
}

const std::string copy_refused =
    "  It holds the circuit (a copy of .tvlaux/cct.in), which the plot viewer reads.\n"
    "  Halting...\n";

const viewer_case viewer_cases[] = {
    {"circuit copy", "circuit.in", "circuit.in",
     "main: cannot write result file circuit.in.\n" + copy_refused},
    {"circuit copy appended to", "circuit.in append yes", "circuit.in",
     "main: cannot write result file circuit.in.\n" + copy_refused},
    {"project", "circuit.tvproj", "circuit.tvproj",
     "main: cannot write result file circuit.tvproj.\n"
     "  It is named as the plot viewer's project files (.tvproj).\n  Halting...\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, ViewerFileKept, ::testing::ValuesIn(viewer_cases),
                         name_from_what());

// A circuit file named tmpdim.in: its viewer copy may not replace the run
// folder's array file, and the run completes.
TEST(ViewerFileKept, CircuitNamedTmpdim) {
  run_folder rf;
  const std::string circuit = example("rc_lowpass");
  rf.write("tmpdim.in", circuit);
  const fatal_result p = run_in(rf.path(), TORVEL_PREPARE, {"tmpdim.in", "run"}, 60);
  ASSERT_EQ(p.exit_status, 0) << p.output;
  EXPECT_NE(rf.read("run/tmpdim.in"), circuit);
  EXPECT_EQ(rf.read("run/tmpdim-circuit.in"), circuit);
  EXPECT_FALSE(rf.read("run/tmpdim-circuit.tvproj").empty());
  EXPECT_NE(p.output.find("torvel-prepare: the plot viewer's copy of the circuit is "
                          "run/tmpdim-circuit.in (tmpdim.in holds the run's array sizes)\n"),
            std::string::npos)
      << p.output;
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(read_rows(rf.path() + "/run/rc_trz.dat").size(), 501u);
}

// A circuit file that is itself the run folder's tmpdim.in (prepared in its
// own folder, or that folder's tmpdim.in a link to it) would be kept as the
// run's array sizes: refused naming the clash, the folder left as it was.
struct tmpdim_clash_case {
  const char* what;
  const char* circuit;  // the circuit file in job/
  bool link;            // job/tmpdim.in a link to it
  const char* cwd;      // where torvel-prepare runs, relative to the test folder
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const tmpdim_clash_case& c, std::ostream* os) {
  *os << c.what;
}

class TmpdimClash : public ::testing::TestWithParam<tmpdim_clash_case> {};

TEST_P(TmpdimClash, RefusedChangingNothing) {
  const tmpdim_clash_case& c = GetParam();
  run_folder rf;
  const std::string circuit = example("rc_lowpass");
  rf.write(std::string("job/") + c.circuit, circuit);
  if (c.link) {
    ASSERT_EQ(symlink(c.circuit, (rf.path() + "/job/tmpdim.in").c_str()), 0);
  }
  const fatal_result p = run_in(rf.path() + "/" + c.cwd, TORVEL_PREPARE, c.args, 60);
  EXPECT_EQ(p.exit_status, 1) << p.output;
  EXPECT_EQ(p.output, c.message);
  EXPECT_EQ(rf.read(std::string("job/") + c.circuit), circuit);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(rf.path() + "/job")) {
    ++entries;
    EXPECT_TRUE(e.path().filename() == c.circuit || e.path().filename() == "tmpdim.in") << e.path();
  }
  EXPECT_EQ(entries, c.link ? 2 : 1);
}

const tmpdim_clash_case tmpdim_clash_cases[] = {
    {"in its own folder",
     "tmpdim.in",
     false,
     "job",
     {"tmpdim.in"},
     "torvel-prepare: the circuit file tmpdim.in is ./tmpdim.in, which holds the run's array "
     "sizes;\n  rename the circuit file, or name another run folder (torvel-prepare tmpdim.in "
     "RUN_FOLDER). Halting...\n"},
    {"its folder named",
     "tmpdim.in",
     false,
     "",
     {"job/tmpdim.in", "job"},
     "torvel-prepare: the circuit file job/tmpdim.in is job/tmpdim.in, which holds the run's "
     "array sizes;\n  rename the circuit file, or name another run folder (torvel-prepare "
     "job/tmpdim.in RUN_FOLDER). Halting...\n"},
    {"tmpdim.in a link to the circuit",
     "circuit.in",
     true,
     "job",
     {"circuit.in"},
     "torvel-prepare: the circuit file circuit.in is ./tmpdim.in, which holds the run's array "
     "sizes;\n  rename the circuit file, or name another run folder (torvel-prepare circuit.in "
     "RUN_FOLDER). Halting...\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, TmpdimClash, ::testing::ValuesIn(tmpdim_clash_cases),
                         name_from_what());

// The capacitor voltage of rc_lowpass (tau = RC = 1 ms, h = 10 us, from 0
// V) after n steps: back Euler multiplies 1 - v by 1 / (1 + h/tau) each
// step, the trapezoidal rule by (1 - h/2tau) / (1 + h/2tau).
double rc_back_euler(int n) {
  return 1.0 - std::pow(1.0 / 1.01, n);
}
double rc_trapezoidal(int n) {
  return 1.0 - std::pow(0.995 / 1.005, n);
}

// Rows t, vout, vin: row k is step k of one 5 ms transient at 10 us.
void expect_rc_rows(const rows& r, size_t first, double (*v)(int), const std::string& what) {
  for (int k = 0; k <= 500; ++k) {
    const std::vector<double>& row = r[first + static_cast<size_t>(k)];
    ASSERT_EQ(row.size(), 3u) << what << " row " << k;
    EXPECT_NEAR(row[0], k * 1e-5, 1e-12) << what << " row " << k;
    EXPECT_NEAR(row[1], v(k), 1e-6) << what << " row " << k;
  }
}

// A later section naming an earlier section's result file empties it
// again, unless its block appends.
TEST(LaterSection, EmptiesAnEarlierResultFileUnlessItAppends) {
  for (const bool append : {false, true}) {
    run_folder rf;
    const std::string block = append ? "filename rc_trz.dat append yes" : "filename rc_trz.dat";
    const run_result r =
        run_circuit(rf, replaced(example("rc_lowpass"), "filename rc_be.dat", block));
    ASSERT_TRUE(r.ok()) << r.log();
    const rows lines = read_rows(rf.path() + "/run/rc_trz.dat");
    ASSERT_EQ(lines.size(), append ? 1002u : 501u) << block;
    if (append) expect_rc_rows(lines, 0, rc_trapezoidal, "trapezoidal, kept");
    expect_rc_rows(lines, append ? 501 : 0, rc_back_euler, "back Euler, " + block);
  }
}

// Appended lines start on a line of their own when the file's last line
// has no line end.
TEST(LaterSection, AppendedLinesStartOnTheirOwnLine) {
  run_folder rf;
  rf.write("run/rc_be.dat", "# my notes");
  const run_result r = run_circuit(
      rf, replaced(example("rc_lowpass"), "filename rc_be.dat", "filename rc_be.dat append yes"));
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string text = rf.read("run/rc_be.dat");
  EXPECT_EQ(text.substr(0, 11), "# my notes\n");
  const rows lines = read_rows(rf.path() + "/run/rc_be.dat");
  ASSERT_EQ(lines.size(), 501u);
  expect_rc_rows(lines, 0, rc_back_euler, "back Euler appended");
}

// A block that appends to a file not there yet starts it: its lines are
// the rows of the plain run.
TEST(LaterSection, AppendingStartsAFileNotThereYet) {
  run_folder rf;
  const run_result r = run_circuit(
      rf, replaced(example("rc_lowpass"), "filename rc_be.dat", "filename rc_be.dat append yes"));
  ASSERT_TRUE(r.ok()) << r.log();
  const rows lines = read_rows(rf.path() + "/run/rc_be.dat");
  ASSERT_EQ(lines.size(), 501u);
  expect_rc_rows(lines, 0, rc_back_euler, "back Euler appended to no file");
}

// The circuit file a run folder was prepared from, edited since, named as a
// result file: the run halts before opening it, and it keeps the user's
// edit. Another name in the same folder is written as usual.
struct circuit_named_case {
  const char* what;
  const char* filename;  // the second section's filename statement after "filename "
  bool refused;
};

void PrintTo(const circuit_named_case& c, std::ostream* os) {
  *os << c.what;
}

class PreparedCircuitKept : public ::testing::TestWithParam<circuit_named_case> {};

TEST_P(PreparedCircuitKept, EditedCircuitNotReplaced) {
  const circuit_named_case& c = GetParam();
  run_folder rf;
  rf.write("job/circuit.in", replaced(example("rc_lowpass"), "filename rc_be.dat",
                                      std::string("filename ") + c.filename));
  ASSERT_EQ(symlink("circuit.in", (rf.path() + "/job/link.in").c_str()), 0);
  ASSERT_EQ(run_in(rf.path() + "/job", TORVEL_PREPARE, {"circuit.in"}, 60).exit_status, 0);
  const std::string edited = rf.read("job/circuit.in") + "# edited after the preparation\n";
  rf.write("job/circuit.in", edited);
  const fatal_result r = run_in(rf.path() + "/job", TORVEL_PROGRAM, {}, 120);
  if (c.refused) {
    EXPECT_EQ(r.exit_status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("main: cannot write result file ") + c.filename +
                            ".\n  It is the circuit file that this run folder was prepared "
                            "from.\n  Halting...\n"),
              std::string::npos)
        << r.output;
  } else {
    EXPECT_EQ(r.exit_status, 0) << r.output;
    const rows lines = read_rows(rf.path() + "/job/" + c.filename);
    ASSERT_EQ(lines.size(), 501u);
    expect_rc_rows(lines, 0, rc_back_euler, c.filename);
  }
  EXPECT_EQ(rf.read("job/circuit.in"), edited);
}

const circuit_named_case circuit_named_cases[] = {
    {"its name", "circuit.in", true},
    {"its path", "./circuit.in", true},
    {"a link to it", "link.in", true},
    {"another name", "circuit.dat", false},
};

INSTANTIATE_TEST_SUITE_P(Files, PreparedCircuitKept, ::testing::ValuesIn(circuit_named_cases),
                         name_from_what());

// The record of the circuit read, trusted or not. The circuit a/circuit.in
// is prepared into a/job and names ../circuit.in (or ../other.in) as a
// result file; then it is edited or the folders moved, and the run is
// started in the folder given. A trusted record refuses the file, edited or
// not. An untrusted one (edited by hand, of an earlier form, a run folder
// moved without its circuit) never protects less than no record: a file
// that reads as a circuit is refused all the same, any other file is
// written and the run says why the record was not trusted.
struct record_case {
  const char* what;
  const char* filename;  // the result file the circuit names
  void (*change)(const run_folder& rf);
  const char* run_in;    // the run folder afterwards, in rf
  const char* refusal;   // the refusal's reason line; nullptr: written
  const char* distrust;  // the reason printed for a file written
};

void PrintTo(const record_case& c, std::ostream* os) {
  *os << c.what;
}

const char* const edit_line = "# edited after the preparation\n";

void edit_in_place(const run_folder& rf, const std::string& rel) {
  rf.write(rel, rf.read(rel) + edit_line);
}

// As an editor that saves a new file and renames it over the old one.
void edit_as_new_file(const run_folder& rf, const std::string& rel) {
  rf.write(rel + ".new", rf.read(rel) + edit_line);
  std::filesystem::rename(rf.path() + "/" + rel + ".new", rf.path() + "/" + rel);
}

void move(const run_folder& rf, const char* from, const char* to) {
  std::filesystem::create_directories(std::filesystem::path(rf.path() + "/" + to).parent_path());
  std::filesystem::rename(rf.path() + "/" + from, rf.path() + "/" + to);
}

const char* const prepared_from = "It is the circuit file that this run folder was prepared from.";
// The circuit's result block: the fourth section's first, counted from 0.
const char* const reads_as_circuit =
    "It reads as a circuit file (its first statement is a title: line), which a run never "
    "writes over: give output block 0 of solve section 3 another filename.";

class CircuitRecord : public ::testing::TestWithParam<record_case> {};

TEST_P(CircuitRecord, NeverProtectsLessThanNoRecord) {
  const record_case& c = GetParam();
  run_folder rf;
  rf.write("a/circuit.in", replaced(example("rc_lowpass"), "filename rc_be.dat",
                                    std::string("filename ") + c.filename));
  rf.write("a/other.in", "my notes\n");
  ASSERT_EQ(run_in(rf.path() + "/a", TORVEL_PREPARE, {"circuit.in", "job"}, 60).exit_status, 0);
  c.change(rf);
  const std::string target = std::string(c.run_in) + "/" + c.filename;
  const std::string before = rf.read(target);
  const fatal_result r = run_in(rf.path() + "/" + c.run_in, TORVEL_PROGRAM, {}, 120);
  if (c.refusal != nullptr) {
    EXPECT_EQ(r.exit_status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("main: cannot write result file ") + c.filename + ".\n  " +
                            c.refusal + "\n  Halting...\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(rf.read(target), before);
    return;
  }
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find(std::string("main: ") + c.filename +
                          " is written although .tvlaux/cct.from names it as the circuit file "
                          "this run folder was prepared from:\n  that record is not trusted: " +
                          c.distrust),
            std::string::npos)
      << r.output;
  const rows lines = read_rows(rf.path() + "/" + target);
  ASSERT_EQ(lines.size(), 501u);
  expect_rc_rows(lines, 0, rc_back_euler, c.what);
}

const record_case record_cases[] = {
    {"edited in place", "../circuit.in",
     [](const run_folder& rf) { edit_in_place(rf, "a/circuit.in"); }, "a/job", prepared_from,
     nullptr},
    {"saved as a new file", "../circuit.in",
     [](const run_folder& rf) { edit_as_new_file(rf, "a/circuit.in"); }, "a/job", prepared_from,
     nullptr},
    {"moved with its circuit and edited", "../circuit.in",
     [](const run_folder& rf) {
       move(rf, "a", "b");
       edit_in_place(rf, "b/circuit.in");
     },
     "b/job", prepared_from, nullptr},
    {"record pointed elsewhere by hand", "../other.in",
     [](const run_folder& rf) {
       const std::string record = rf.read("a/job/.tvlaux/cct.from");
       rf.write("a/job/.tvlaux/cct.from", "../other.in" + record.substr(record.find('\n')));
     },
     "a/job", nullptr, "its check does not match it and .tvlaux/cct.in"},
    // Notes that name a title further down are no circuit.
    {"record pointed by hand at notes with a title line", "../other.in",
     [](const run_folder& rf) {
       rf.write("a/other.in", "my notes\ntitle: of a talk\n");
       const std::string record = rf.read("a/job/.tvlaux/cct.from");
       rf.write("a/job/.tvlaux/cct.from", "../other.in" + record.substr(record.find('\n')));
     },
     "a/job", nullptr, "its check does not match it and .tvlaux/cct.in"},
    {"moved alone beside another file", "../circuit.in",
     [](const run_folder& rf) {
       move(rf, "a/job", "b/job");
       rf.write("b/circuit.in", "another file\n");
     },
     "b/job", nullptr, "the run folder has moved since its preparation in "},
    // The workflows where the record is not trusted and the file named is
    // a circuit: refused as with no record at all.
    {"record of a path alone (an earlier build), circuit edited", "../circuit.in",
     [](const run_folder& rf) {
       rf.write("a/job/.tvlaux/cct.from", "../circuit.in\n");
       edit_in_place(rf, "a/circuit.in");
     },
     "a/job", reads_as_circuit, nullptr},
    {"moved with its circuit saved as a new file", "../circuit.in",
     [](const run_folder& rf) {
       move(rf, "a", "b");
       edit_as_new_file(rf, "b/circuit.in");
     },
     "b/job", reads_as_circuit, nullptr},
    {"run folder renamed, circuit saved as a new file", "../circuit.in",
     [](const run_folder& rf) {
       move(rf, "a/job", "a/job2");
       edit_as_new_file(rf, "a/circuit.in");
     },
     "a/job2", reads_as_circuit, nullptr},
    {"moved alone beside another circuit", "../circuit.in",
     [](const run_folder& rf) {
       move(rf, "a/job", "b/job");
       rf.write("b/circuit.in", example("rc_ladder"));
     },
     "b/job", reads_as_circuit, nullptr},
    {"copy edited by hand, circuit untouched", "../circuit.in",
     [](const run_folder& rf) { edit_in_place(rf, "a/job/.tvlaux/cct.in"); }, "a/job",
     reads_as_circuit, nullptr},
    {"record removed, circuit edited", "../circuit.in",
     [](const run_folder& rf) {
       std::filesystem::remove(rf.path() + "/a/job/.tvlaux/cct.from");
       edit_in_place(rf, "a/circuit.in");
     },
     "a/job", reads_as_circuit, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Files, CircuitRecord, ::testing::ValuesIn(record_cases), name_from_what());

// A result file named over a file of the run folder that no record names:
// one that reads as a circuit, as the circuit reader finds its first
// statement, is refused whatever the block's mode; an older result file, or
// notes whose title line is not their first statement, are written over.
struct existing_case {
  const char* what;
  const char* text;     // the file's text before the run; nullptr: example's
  const char* example;  // nullptr with no text: the block's rows of a run before
  bool append;          // the block appends to it (a circuit or a run's rows)
  bool refused;
};

void PrintTo(const existing_case& c, std::ostream* os) {
  *os << c.what;
}

class ExistingFile : public ::testing::TestWithParam<existing_case> {};

TEST_P(ExistingFile, WrittenOverUnlessItReadsAsACircuit) {
  const existing_case& c = GetParam();
  run_folder rf;
  const std::string plain =
      replaced(example("rc_lowpass"), "filename rc_be.dat", "filename old.dat");
  const std::string circuit =
      c.append ? replaced(plain, "filename old.dat", "filename old.dat append yes") : plain;
  bool earlier_run = false;
  if (c.text != nullptr) {
    rf.write("run/old.dat", c.text);
  } else if (c.example != nullptr) {
    rf.write("run/old.dat", example(c.example));
  } else {
    ASSERT_EQ(run_circuit(rf, plain).torvel.exit_status, 0);
    earlier_run = true;
  }
  const std::string before = rf.read("run/old.dat");
  const run_result r = run_circuit(rf, circuit);
  ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
  if (c.refused) {
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    EXPECT_NE(r.torvel.output.find(std::string("main: cannot write result file old.dat.\n  ") +
                                   reads_as_circuit + "\n  Halting...\n"),
              std::string::npos)
        << r.torvel.output;
    EXPECT_EQ(rf.read("run/old.dat"), before);
    return;
  }
  ASSERT_EQ(r.torvel.exit_status, 0) << r.log();
  const rows lines = read_rows(rf.path() + "/run/old.dat");
  // Only the earlier run's rows are appended to (the others are written
  // over): they stay, the new ones follow.
  const size_t kept = c.append && earlier_run ? 501u : 0u;
  ASSERT_EQ(lines.size(), kept + 501u);
  if (kept > 0) expect_rc_rows(lines, 0, rc_back_euler, "the earlier run's rows");
  expect_rc_rows(lines, kept, rc_back_euler, c.what);
}

// A circuit whose title follows many comment lines, or a very long one,
// is a circuit still: the search has no count or length of its own.
std::string many_lines_then(const std::string& line, int n, const std::string& last) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text + last;
}
const std::string title_after_many_lines = many_lines_then("# notes\n", 6000, "title: x\n");
const std::string title_after_long_comment = "#" + std::string(6000, 'c') + "\ntitle: x\n";

const existing_case existing_cases[] = {
    {"older result file", nullptr, nullptr, false, false},
    {"older result file appended to", nullptr, nullptr, true, false},
    {"notes with a title line below their first", "my notes\ntitle: of a talk\n", nullptr, false,
     false},
    {"title word run into the next", "title:notes\n", nullptr, false, false},
    {"a comment naming a title", "# title: x\n", nullptr, false, false},
    {"a tab before the comment sign", "\t# notes\ntitle: x\n", nullptr, false, false},
    {"another circuit", nullptr, "rc_ladder", false, true},
    {"another circuit appended to", nullptr, "rc_ladder", true, true},
    {"title after a byte-order mark, blank and comment lines",
     "\xEF\xBB\xBF\n  \t=\n   # a comment\n   title: x\nbegin_circuit\n", nullptr, false, true},
    {"title with CRLF line ends", "title: x\r\nbegin_circuit\r\n", nullptr, false, true},
    {"title joined by an equals sign", "title:=x\n", nullptr, false, true},
    {"title after a tab", "\ttitle: x\n", nullptr, false, true},
    {"title after 6000 comment lines", title_after_many_lines.c_str(), nullptr, false, true},
    {"title after a comment of 6000 characters", title_after_long_comment.c_str(), nullptr, true,
     true},
};

INSTANTIATE_TEST_SUITE_P(Files, ExistingFile, ::testing::ValuesIn(existing_cases),
                         name_from_what());

// program run with args in dir, files limited to fsize bytes. The signal
// that a write beyond the limit raises is left as it is: the programs
// ignore it themselves, so that the write fails with EFBIG as on a full
// disk.
fatal_result run_size_limited(const std::string& dir, const char* program,
                              const std::vector<std::string>& args, rlim_t fsize) {
  return run_fatal_bounded(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const struct rlimit lim = {fsize, fsize};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
        std::vector<char*> argv = {const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        dup2(1, 2);
        execv(program, argv.data());
        _exit(127);
      },
      120);
}

// Far above every file these runs write.
const rlim_t roomy = 64u << 20;

// A write that fails part way (a full disk, a size limit) halts with the
// system's reason after the halt's own lines, and the result file ends in a
// complete line: every line holds the time and both values.
TEST(FullDisk, ResultFileEndsInACompleteLineAndTheReasonIsGiven) {
  const rlim_t limit = 3000;
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const fatal_result r = run_size_limited(rf.path() + "/run", TORVEL_PROGRAM, {}, limit);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find("main: cannot write result file rc_trz.dat.\n  Halting...\n"
                          "  the system's reason: File too large\n"),
            std::string::npos)
      << r.output;
  const std::string text = rf.read("run/rc_trz.dat");
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), limit);
  EXPECT_EQ(text.back(), '\n');
  const rows lines = read_rows(rf.path() + "/run/rc_trz.dat");
  ASSERT_FALSE(lines.empty());
  for (size_t k = 0; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].size(), 3u) << "line " << k;
    EXPECT_NEAR(lines[k][1], rc_trapezoidal(static_cast<int>(k)), 1e-6) << "line " << k;
  }
}

// Within the limit the same run completes.
TEST(FullDisk, RunWithinTheLimitCompletes) {
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const fatal_result r = run_size_limited(rf.path() + "/run", TORVEL_PROGRAM, {}, roomy);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  const rows lines = read_rows(rf.path() + "/run/rc_trz.dat");
  ASSERT_EQ(lines.size(), 501u);
  expect_rc_rows(lines, 0, rc_trapezoidal, "trapezoidal");
}

// A preparation whose writes fail halts with the system's reason and leaves
// no run folder; within the limit it completes. The limits cut a written
// file (2000) and a copied library (20000): either way the reason is the
// failing write's own.
TEST(FullDisk, PreparationSaysWhyAndLeavesNothing) {
  for (const rlim_t limit : {rlim_t{2000}, rlim_t{20000}, roomy}) {
    SCOPED_TRACE(limit);
    run_folder rf;
    rf.write("circuit.in", example("rc_lowpass"));
    const fatal_result p =
        run_size_limited(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, limit);
    if (limit == roomy) {
      EXPECT_EQ(p.exit_status, 0) << p.output;
      EXPECT_TRUE(rf.exists("run/.tvlaux/cct.in"));
      continue;
    }
    EXPECT_EQ(p.exit_status, 1) << p.output;
    const std::string tail = ". Halting...\n  the system's reason: File too large\n";
    EXPECT_EQ(p.output.rfind("torvel-prepare: cannot ", 0), 0u) << p.output;
    ASSERT_GE(p.output.size(), tail.size()) << p.output;
    EXPECT_EQ(p.output.substr(p.output.size() - tail.size()), tail) << p.output;
    EXPECT_FALSE(rf.exists("run"));
    for (const auto& e : std::filesystem::directory_iterator(rf.path()))
      EXPECT_EQ(e.path().filename().string().find("tvlprep"), std::string::npos) << e.path();
  }
}

// A result file that cannot be written at all: the halt's own lines, then
// the system's reason.
struct unwritable_case {
  const char* what;
  const char* filename;
  std::string message;
  const char* folder = nullptr;  // made in the run folder first
};

void PrintTo(const unwritable_case& c, std::ostream* os) {
  *os << c.what;
}

class Unwritable : public ::testing::TestWithParam<unwritable_case> {};

TEST_P(Unwritable, HaltsWithTheSystemsReason) {
  const unwritable_case& c = GetParam();
  run_folder rf;
  if (c.folder != nullptr) rf.write(std::string("run/") + c.folder + "/keep.txt", "kept\n");
  const run_result r = run_circuit(rf, replaced(example("rc_lowpass"), "filename rc_be.dat",
                                                std::string("filename ") + c.filename));
  EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  EXPECT_NE(r.log().find(c.message), std::string::npos) << r.log();
}

const unwritable_case unwritable_cases[] = {
    {"full device", "/dev/full",
     "main: cannot write result file /dev/full.\n  Halting...\n"
     "  the system's reason: No space left on device\n"},
    {"full device appended to", "/dev/full append yes",
     "main: cannot write result file /dev/full.\n  Halting...\n"
     "  the system's reason: No space left on device\n"},
    {"missing folder", "nowhere/rc_be.dat",
     "main: cannot write result file nowhere/rc_be.dat.\n  Halting...\n"
     "  the system's reason: No such file or directory\n"},
    // A folder holds no lines to append to: appending or not, its open
    // says what it is.
    {"folder", "d.dat",
     "main: cannot write result file d.dat.\n  Halting...\n"
     "  the system's reason: Is a directory\n",
     "d.dat"},
    {"folder appended to", "d.dat append yes",
     "main: cannot write result file d.dat.\n  Halting...\n"
     "  the system's reason: Is a directory\n",
     "d.dat"},
};

INSTANTIATE_TEST_SUITE_P(Files, Unwritable, ::testing::ValuesIn(unwritable_cases),
                         name_from_what());

// A run folder the user may not write: permissions do not bind the
// superuser, so the case runs only for an ordinary user.
TEST(Unwritable, ReadOnlyRunFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const std::string run = rf.path() + "/run";
  ASSERT_EQ(chmod(run.c_str(), 0555), 0);
  const fatal_result r = run_in(run, TORVEL_PROGRAM, {}, 60);
  chmod(run.c_str(), 0755);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find("main: cannot write result file rc_trz.dat.\n  Halting...\n"
                          "  the system's reason: Permission denied\n"),
            std::string::npos)
      << r.output;
}

}  // namespace

}  // namespace files_test_file
