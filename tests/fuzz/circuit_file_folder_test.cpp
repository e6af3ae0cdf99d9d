// The circuit-file fuzz target's input function, called as libFuzzer calls
// it: every input runs in a run folder of its own that is gone when the
// input ends, whether it was prepared or halted, and the work folder goes
// with the process.
#include <gtest/gtest.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "case_names.h"
#include "fatal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace circuit_file_folder_test_file {

namespace {

std::set<std::string>* listing = nullptr;

int note_entry(const char* path, const struct stat*, int, struct FTW*) {
  listing->insert(path);
  return 0;
}

// Every path below dir, dir included.
std::set<std::string> tree(const std::string& dir) {
  std::set<std::string> out;
  listing = &out;
  nftw(dir.c_str(), note_entry, 16, FTW_PHYS);
  listing = nullptr;
  return out;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct folder_case {
  const char* what;
  std::string circuit;
  bool halts;
};

void PrintTo(const folder_case& c, std::ostream* os) {
  *os << c.what;
}

class InputFolder : public ::testing::TestWithParam<folder_case> {};

TEST_P(InputFolder, IsGoneWhenTheInputEnds) {
  const folder_case& c = GetParam();
  const fatal_result r = run_fatal([&c] {
    setenv("TORVEL_FUZZ_SHOW", "1", 1);  // the reports stay on standard output
    LLVMFuzzerInitialize(nullptr, nullptr);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) std::abort();
    std::cout << "work " << cwd << std::endl;
    const std::set<std::string> before = tree(cwd);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(c.circuit.data()), c.circuit.size());
    const bool same = tree(cwd) == before && getcwd(cwd, sizeof cwd) != nullptr;
    std::cout << (same ? "work folder as before" : "work folder changed") << std::endl;
    std::exit(0);  // as a fuzzing process ends
  });
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(r.output.find("Halting") != std::string::npos, c.halts) << r.output;
  EXPECT_NE(r.output.find("\nwork folder as before\n"), std::string::npos) << r.output;
  const size_t at = r.output.find("work ");
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string work = r.output.substr(at + 5, r.output.find('\n', at) - at - 5);
  struct stat st;
  EXPECT_NE(stat(work.c_str(), &st), 0) << work << " is still there";
}

const folder_case folder_cases[] = {
    {"a halting input",
     "title: halts\nbegin_circuit\n   refnode 0\n   no_such_statement 1\nend_circuit\nend_cf\n",
     true},
    {"a prepared input",
     read_text(std::string(TORVEL_SOURCE_DIR) + "/examples/rc_lowpass/rc_lowpass.in"), false},
};

INSTANTIATE_TEST_SUITE_P(CircuitFileFuzz, InputFolder, ::testing::ValuesIn(folder_cases),
                         name_from_what());

}  // namespace

}  // namespace circuit_file_folder_test_file
