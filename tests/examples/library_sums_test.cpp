// A run passes over the template blocks it does not use only while the run
// folder's template libraries are the ones torvel-prepare read whole. A
// block broken by hand after the preparation is reported as before; a sum
// file removed or garbled makes the run read every library whole, with the
// same results.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "examples_util.h"
#include "fnv_hash.h"

namespace library_sums_test_file {

namespace {

using namespace examples_test;
namespace fs = std::filesystem;

const char* const sums = "run/.tvlaux/templates.sum";
const char* const ebes = "run/.tvlaux/ebes.aux";

// rc_lowpass's run folder holds the whole electrical library, r_area
// among its templates, which the circuit does not use.
void prepare_rc_lowpass(const run_folder& rf) {
  rf.write("circuit.in", example("rc_lowpass"));
  const fatal_result r = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  ASSERT_NE(r.output.find("torvel-prepare: wrote run/.tvlaux/templates.sum\n"), std::string::npos)
      << r.output;
  ASSERT_NE(rf.read(ebes).find("ebe name=r_area\nJacobian: constant\n"), std::string::npos);
}

// The sum file's line for ebes.aux made to fit its present bytes.
void resum_ebes(const run_folder& rf) {
  const std::string bytes = rf.read(ebes);
  std::string text = rf.read(sums);
  const size_t end = text.find('\n');
  ASSERT_EQ(text.compare(0, 9, "ebes.aux "), 0) << text;
  text.replace(0, end, "ebes.aux " + std::to_string(bytes.size()) + " " + hex_64(fnv1a_64(bytes)));
  rf.write(sums, text);
}

TEST(LibrarySums, AnUnusedBlockBrokenAfterThePreparationIsReported) {
  const std::string message =
      "ebes_class: expect constant/variable for jacobian.\n  ebes name is: r_area\n  Halting...\n";
  // Of the same size, longer, and with the sum file gone as well.
  const std::map<std::string, std::string> breaks = {
      {"same size", "Jacobian: constanx"},
      {"longer", "Jacobian: sometimes"},
  };
  for (const auto& b : breaks) {
    for (bool keep_sums : {true, false}) {
      run_folder rf;
      prepare_rc_lowpass(rf);
      rf.write(ebes, replaced(rf.read(ebes), "ebe name=r_area\nJacobian: constant",
                              "ebe name=r_area\n" + b.second));
      if (!keep_sums) fs::remove(rf.path() + "/" + sums);
      const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
      EXPECT_EQ(r.exit_status, 1) << b.first << keep_sums << r.output;
      EXPECT_NE(r.output.find(message), std::string::npos) << b.first << keep_sums << r.output;
    }
  }
  // Sums that vouch for the broken library: the block is passed over (the
  // sum file is trusted, which is what saves the reading).
  run_folder rf;
  prepare_rc_lowpass(rf);
  rf.write(ebes, replaced(rf.read(ebes), "ebe name=r_area\nJacobian: constant",
                          "ebe name=r_area\nJacobian: sometimes"));
  resum_ebes(rf);
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

// The run folder's top-level files after a run (results, the circuit copy)
// and its console output.
std::map<std::string, std::string> run_outputs(const run_folder& rf) {
  std::map<std::string, std::string> out;
  out["console"] = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120).output;
  for (const auto& e : fs::directory_iterator(rf.path() + "/run"))
    if (e.is_regular_file()) out[e.path().filename().string()] = read_text(e.path().string());
  return out;
}

TEST(LibrarySums, AMissingOrGarbledSumFileGivesTheSameResults) {
  struct change_case {
    const char* what;
    std::function<void(const run_folder&)> change;
  };
  const change_case cases[] = {
      {"removed", [](const run_folder& rf) { fs::remove(rf.path() + "/" + sums); }},
      {"empty", [](const run_folder& rf) { rf.write(sums, ""); }},
      {"garbled", [](const run_folder& rf) { rf.write(sums, "ebes.aux x y\n\xff\xfe\n"); }},
      {"a folder",
       [](const run_folder& rf) {
         fs::remove(rf.path() + "/" + sums);
         fs::create_directory(rf.path() + "/" + sums);
       }},
      {"a FIFO",
       [](const run_folder& rf) {
         fs::remove(rf.path() + "/" + sums);
         ASSERT_EQ(mkfifo((rf.path() + "/" + sums).c_str(), 0600), 0);
       }},
  };
  for (const char* name : {"rc_lowpass", "buck_ac", "buck_closed_loop"}) {
    std::map<std::string, std::string> expected;
    {
      run_folder rf;
      rf.write("circuit.in", example(name));
      ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
      expected = run_outputs(rf);
      ASSERT_NE(expected["console"].find("TORVEL: Program completed.\n"), std::string::npos)
          << name << expected["console"];
    }
    for (const change_case& c : cases) {
      run_folder rf;
      rf.write("circuit.in", example(name));
      ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
      c.change(rf);
      EXPECT_EQ(run_outputs(rf), expected) << name << ": " << c.what;
    }
  }
}

}  // namespace

}  // namespace library_sums_test_file
