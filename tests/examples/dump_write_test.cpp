// Diagnostic dumps the circuit asks for are never lost without a word: a
// dump whose write fails (a full device, a size limit reached part way, a
// folder in the file's place) halts the run as a result write does, naming
// the file and the system's reason, and the run does not end as completed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "examples_util.h"
#include "user_files.h"

namespace dump_write_test_file {

namespace {

using namespace examples_test;

// rc_lowpass with the dumps of words switched on, and a control source
// reading its points from the user's data file points.dat.
std::string with_dumps(const std::string& words) {
  return replaced(
      replaced(example("rc_lowpass"), "begin_circuit\n", "begin_circuit\noutput " + words + "\n"),
      "   refnode 0\n", "   gelement type=pwl_file name=P1 y=gp file=points.dat\n   refnode 0\n");
}

// The user's files of a dump run: a data file the circuit reads and an
// earlier result in the run folder that no block names.
tree prepare(const run_folder& rf, const std::string& circuit) {
  return prepare_beside_user_files(
      rf, circuit,
      {{"run/points.dat", "0 0\n1 1\n"}, {"run/rc_old.dat", "0.000000e+00 0.000000e+00\n"}});
}

std::string dump_halt(const std::string& file, const std::string& reason) {
  return "main: cannot write dump file " + file +
         ".\n  Halting...\n  the system's reason: " + reason + "\n";
}

struct full_case {
  const char* what;
  const char* word;  // the output word
  const char* file;  // the one of its files that is linked to /dev/full
};

// A writer of every kind: the library and circuit dumps (one line at a
// time), the matrix listings and the variable layouts (a buffered stream,
// failing at a flush or at the close).
const full_case full_cases[] = {
    {"input listing", "input", "input.dat"},  {"template library", "ebes", "ebes.dat"},
    {"circuit elements", "eels", "eels.dat"}, {"element counts", "ect", "ect.dat"},
    {"gmes listing", "gmes", "gmes.dat"},     {"system matrix", "smat", "smat.dat"},
    {"variable layout", "ebce", "ebce.dat"},  {"transient pattern", "ebce", "ebce1_trns.dat"},
};

class FullDevice : public ::testing::TestWithParam<full_case> {};

TEST_P(FullDevice, HaltsNamingTheDumpAndTheReason) {
  const full_case& c = GetParam();
  run_folder rf;
  const tree users = prepare(rf, with_dumps(c.word));
  const std::string link = rf.path() + "/run/" + c.file;
  ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
    EXPECT_EQ(r.exit_status, 1) << when << "\n" << r.output;
    EXPECT_NE(r.output.find(dump_halt(c.file, "No space left on device")), std::string::npos)
        << when << "\n"
        << r.output;
    EXPECT_EQ(r.output.find("Program completed."), std::string::npos) << r.output;
    expect_kept(users, snapshot(rf.path()), when);
  }
}

INSTANTIATE_TEST_SUITE_P(Dumps, FullDevice, ::testing::ValuesIn(full_cases), name_from_what());

// The same dumps in ordinary files: the run completes and every dump holds
// lines.
TEST(FullDevice, OrdinaryFilesAreWrittenWhole) {
  run_folder rf;
  const tree users = prepare(rf, with_dumps("input ebes eels ect gmes smat ebce"));
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
    ASSERT_EQ(r.exit_status, 0) << when << "\n" << r.output;
    EXPECT_NE(r.output.find("Program completed."), std::string::npos) << r.output;
    for (const full_case& c : full_cases) {
      const std::string text = rf.read(std::string("run/") + c.file);
      ASSERT_FALSE(text.empty()) << c.file;
      EXPECT_EQ(text.back(), '\n') << c.file;
    }
    expect_kept(users, snapshot(rf.path()), when);
  }
}

// A folder where the dump belongs: its open says what it is.
TEST(FullDevice, AFolderInTheDumpsPlaceHalts) {
  run_folder rf;
  prepare(rf, with_dumps("ebes"));
  rf.write("run/ebes.dat/keep.txt", "kept\n");
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find(dump_halt("ebes.dat", "Is a directory")), std::string::npos) << r.output;
  EXPECT_EQ(rf.read("run/ebes.dat/keep.txt"), "kept\n");
}

// torvel run in dir with files limited to fsize bytes (the program ignores
// the signal a write beyond it raises, so the write fails as on a full
// disk).
fatal_result run_size_limited(const std::string& dir, rlim_t fsize) {
  return run_fatal_bounded(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const struct rlimit lim = {fsize, fsize};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
        char* argv[] = {const_cast<char*>(TORVEL_PROGRAM), nullptr};
        dup2(1, 2);
        execv(TORVEL_PROGRAM, argv);
        _exit(127);
      },
      120);
}

// A disk that fills part way through a dump: the dump ends in its last
// whole line, each line as the unlimited run writes it, and the halt names
// the dump, not a result file written later.
TEST(DumpSizeLimit, ADumpCutPartWayHaltsAndKeepsWholeLines) {
  run_folder whole;
  prepare(whole, with_dumps("ebes"));
  ASSERT_EQ(run_in(whole.path() + "/run", TORVEL_PROGRAM, {}, 120).exit_status, 0);
  const std::string full = whole.read("run/ebes.dat");
  ASSERT_GT(full.size(), 4000u);

  const rlim_t limit = 4000;
  run_folder rf;
  const tree users = prepare(rf, with_dumps("ebes"));
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = run_size_limited(rf.path() + "/run", limit);
    EXPECT_EQ(r.exit_status, 1) << when << "\n" << r.output;
    EXPECT_NE(r.output.find(dump_halt("ebes.dat", "File too large")), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Program completed."), std::string::npos) << r.output;
    const std::string cut = rf.read("run/ebes.dat");
    ASSERT_FALSE(cut.empty());
    EXPECT_LE(cut.size(), limit);
    EXPECT_EQ(cut.back(), '\n');
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0);
    expect_kept(users, snapshot(rf.path()), when);
  }

  // Room for the whole dump: the same run completes with the same dump.
  run_folder roomy;
  prepare(roomy, with_dumps("ebes"));
  const fatal_result ok = run_size_limited(roomy.path() + "/run", 64u << 20);
  EXPECT_EQ(ok.exit_status, 0) << ok.output;
  EXPECT_EQ(roomy.read("run/ebes.dat"), full);
}

}  // namespace

}  // namespace dump_write_test_file
