// The circuit files kept from fuzzing (tests/fuzz/circuit_file/) through the
// real programs: torvel-prepare, then torvel in the run folder it made.
// Each ends with a result or the system's own halt (status 0 or 1), never a
// crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "program_test_util.h"

namespace fuzz_kept_inputs_test_file {

namespace {

std::vector<std::string> kept_circuits() {
  const std::string dir = std::string(TORVEL_SOURCE_DIR) + "/tests/fuzz/circuit_file";
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FuzzKeptInputs, CircuitFilesEndPreparedOrRefusedThroughThePrograms) {
  const std::vector<std::string> inputs = kept_circuits();
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    run_folder rf;
    std::ifstream in(input, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const fatal_result p = program_test::prepare(rf, text.str());
    ASSERT_TRUE(p.exit_status == 0 || p.exit_status == 1) << input << "\n" << p.output;
    if (p.exit_status != 0) continue;
    const fatal_result r = program_test::run_torvel(rf);
    EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 1)
        << input << ": status " << r.exit_status << "\n"
        << r.output;
    // Under the sanitizers a report also ends with status 1.
    for (const char* report : {"runtime error", "Sanitizer"})
      EXPECT_EQ(r.output.find(report), std::string::npos) << input << "\n" << r.output;
  }
}

}  // namespace

}  // namespace fuzz_kept_inputs_test_file
