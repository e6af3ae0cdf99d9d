// The examples with one fault each: every run ends with the system's own
// message and exit status 1, never says it completed, and leaves no result
// file that could pass for a finished run: a file is empty, or (a run that
// stops inside its transient) ends before the section's end time.
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "examples_util.h"

namespace bad_input_test_file {

namespace {

using namespace examples_test;

struct fault {
  const char* what;
  const char* example;
  const char* from;  // text of the example replaced by to
  const char* to;
  const char* message;  // what the output must hold
  std::vector<std::string> results;
  double t_end;  // end time of the results' section
  // The circuit's form is at fault: torvel-prepare refuses it before any
  // run folder is written.
  bool by_prepare = false;
};

const std::vector<std::string> rc_results = {"rc_trz.dat", "rc_be.dat", "rc_gear2.dat"};
const std::vector<std::string> buck_results = {"buck.dat", "buck_last.dat"};
const std::vector<std::string> rl_results = {"rl_trz.dat", "rl_be.dat", "rl_gear2.dat"};

// The step-size report of the method card for keyword and value.
#define STEP_REPORT(keyword, value) \
  "solve_class: " keyword           \
  " in the method card must be a positive, finite\n  time step; it is " value ". Halting...\n"

const fault faults[] = {
    {"missing end word", "rc_lowpass", "end_cf", "", "circuit_file: end_cf not found. Halting...",
     rc_results, 5e-3},
    {"unknown element type", "rc_lowpass", "type=r ", "type=rr ", "element type rr is not in",
     rc_results, 5e-3},
    // The clock's return node touches nothing else: the gate loop floats.
    {"gate drive left floating", "buck", "p=gate n=0", "p=gate n=g0",
     "nnz_active_k_1: valmax_row=0. i_row=3\n  Singular matrix? Halting...\n", buck_results, 10e-3},
    {"zero-ohm resistor", "rc_lowpass", "r=1k", "r=0", "r.ebe: r too small!\nr.ebe: r=0\n",
     rc_results, 5e-3},
    {"pulse with a negative rise time",
     "rc_ladder",
     "t_rise=1n",
     "t_rise=-1n",
     "vpulse.ebe: t_rise and t_fall must be > 0, t_rise = -1e-09, t_fall = 1e-09\n   Halting...\n",
     {"ladder.dat"},
     10e-6},
    // Capacitances and inductances are positive as resistances are; the
    // model's check names the statement.
    {"negative capacitance", "rc_lowpass", "c=1u", "c=-1u",
     "c.ebe: c must be positive!\nc.ebe: c=-1e-06\n  (eelement C1)\n", rc_results, 5e-3},
    {"zero inductance", "rl_step", "l=10m", "l=0",
     "l.ebe: l must be positive!\nl.ebe: l=0\n  (eelement L1)\n", rl_results, 5e-3},
    {"zero time step", "rc_lowpass", "greal h=10u", "greal h=0", STEP_REPORT("delt_const", "0"),
     rc_results, 5e-3},
    {"negative time step", "rc_lowpass", "greal h=10u", "greal h=-10u",
     STEP_REPORT("delt_const", "-1e-05"), rc_results, 5e-3},
    {"negative smallest step", "rc_lowpass", "delt_const=h", "delt_const=h delt_min=-1u",
     STEP_REPORT("delt_min", "-1e-06"), rc_results, 5e-3},
    {"zero largest step", "rc_lowpass", "delt_const=h", "delt_const=h delt_max=0",
     STEP_REPORT("delt_max", "0"), rc_results, 5e-3},
    // Faults of the file's form: torvel-prepare refuses them as torvel would.
    {"result file without a name", "rc_lowpass", "filename rc_trz.dat", "filename",
     "circuit_file: a filename statement in solve section 2 names no file. Halting...\n",
     rc_results, 5e-3, true},
    {"solve sections crossed", "rc_lowpass", "end_solve\nbegin_solve", "begin_solve\nend_solve",
     "circuit_file: end_solve not found. Halting...\n", rc_results, 5e-3, true},
    {"transient ending before its start", "rc_lowpass", "t_end=5m", "t_end=5m t_start=6m",
     "solve_class: t_end must be larger than t_start\n   in transient simulation. Halting...\n",
     rc_results, 5e-3},
};

// Short test names in CTest's list.
void PrintTo(const fault& f, std::ostream* os) {
  *os << f.what;
}

class BadInput : public ::testing::TestWithParam<fault> {};

TEST_P(BadInput, EndsWithItsMessageAndNoFinishedResult) {
  const fault& f = GetParam();
  const std::string circuit = example(f.example);
  ASSERT_NE(circuit.find(f.from), std::string::npos) << f.from;
  run_folder rf;
  const run_result r = run_circuit(rf, replaced(circuit, f.from, f.to), 120);
  // The fault stops the preparation or the run, with status 1 either way.
  const int status = r.prepare.exit_status != 0 ? r.prepare.exit_status : r.torvel.exit_status;
  EXPECT_EQ(status, 1) << r.log();
  if (f.by_prepare) {
    EXPECT_EQ(r.prepare.exit_status, 1) << r.log();
  }
  EXPECT_NE(r.log().find(f.message), std::string::npos) << r.log();
  EXPECT_EQ(r.log().find("TORVEL: Program completed."), std::string::npos) << r.log();
  for (const std::string& file : f.results) {
    const rows r = read_rows(rf.path() + "/run/" + file);
    if (r.empty()) continue;
    ASSERT_FALSE(r.back().empty()) << file;
    EXPECT_LT(r.back()[0], f.t_end * (1 - 1e-9)) << file << " reaches the end after " << f.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, BadInput, ::testing::ValuesIn(faults), name_from_what());

// A circuit file longer than the reader takes is refused by torvel-prepare,
// with the reader's own report, before any run folder is written.
TEST(BadInputForm, FileOfTooManyLinesStopsThePreparation) {
  std::string circuit = example("rc_lowpass");
  for (int k = 0; k < 5000; k++) circuit += "# padding\n";
  run_folder rf;
  const run_result r = run_circuit(rf, circuit, 120);
  EXPECT_EQ(r.prepare.exit_status, 1) << r.log();
  EXPECT_NE(r.log().find("filr_chr: file end not reached. Halting.."), std::string::npos)
      << r.log();
  EXPECT_FALSE(rf.exists("run/.tvlaux/cct.in"));
}

}  // namespace

}  // namespace bad_input_test_file
