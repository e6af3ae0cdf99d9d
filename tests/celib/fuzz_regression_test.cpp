// The inputs kept from fuzzing the readers (tests/fuzz/<reader>/): each is
// read or refused with the system's own halt (status 0 or 1), never a
// crash, an uncaught exception or a hang.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "circuit_file.h"
#include "constants_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "fatal.h"
#include "run_folder.h"

namespace fuzz_regression_test_file {

namespace {

// Feeds each kept input file to the real reader and judges only how the reading process ended, not
// what was read. For an input, a test makes a run folder, writes the bytes under .tvlaux/ where
// the reader looks, and constructs the reader inside run_fatal_bounded. The exit status and output
// that come back go to one shared check.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The kept inputs of one reader, by path.
std::vector<std::string> kept_inputs(const std::string& reader) {
  const std::string dir = std::string(TORVEL_SOURCE_DIR) + "/tests/fuzz/" + reader;
  std::vector<std::string> out;
  // A directory that can't be opened leaves the list empty rather than failing here; the callers'
  // ASSERT_FALSE on an empty list turns that into a test failure.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  // readdir gives no defined order, so sorting makes runs visit the inputs in the same sequence.
  std::sort(out.begin(), out.end());
  return out;
}

void expect_read_or_refused(const fatal_result& r, const std::string& input) {
  EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 1)
      << input << ": status " << r.exit_status << "\n"
      << r.output;
}

TEST(FuzzRegression, CircuitFileInputsAreReadOrRefused) {
  const std::vector<std::string> inputs = kept_inputs("circuit_file");
  // Without this stop, an empty list would skip the loop and the test would pass having read
  // nothing.
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    run_folder rf;
    rf.write(".tvlaux/cct.in", read_file(input));
    expect_read_or_refused(run_fatal_bounded([] { circuit_file cf(".tvlaux/cct.in"); }, 30), input);
  }
}

TEST(FuzzRegression, ElementLibraryInputsAreReadOrRefused) {
  const std::vector<std::string> inputs = kept_inputs("ece_library");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    run_folder rf;
    for (const char* lib : {"ebes.aux", "ebac.aux"})
      rf.write(std::string(".tvlaux/") + lib,
               read_file(std::string(TORVEL_SOURCE_DIR) + "/library/" + lib));
    // Only this library varies; the two template libraries come from the source tree's library
    // folder, so the outcome depends on the kept input.
    rf.write(".tvlaux/eels.aux", read_file(input));
    const fatal_result r = run_fatal_bounded(
        [] {
          constants_class c;
          c.program_mode = 3;
          // Both template libraries must exist before eels_class, whose constructor takes their
          // pointers.
          std::unique_ptr<ebes_class> ebes(new ebes_class(F, &c));
          std::unique_ptr<ebac_class> ebac(new ebac_class(F, &c));
          eels_class eels(ebes.get(), ebac.get());
        },
        30);
    expect_read_or_refused(r, input);
  }
}

}  // namespace

}  // namespace fuzz_regression_test_file
