// The files a run reads and writes, through torvel-prepare and torvel: a
// FIFO where a regular file is needed is refused at once instead of holding
// the open for ever; the diagnostic dumps may not overwrite the run's
// inputs; one number may not ask for unbounded memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

}  // namespace

}  // namespace files_test_file
