// Running the shipped example circuits end to end: the circuit file of
// examples/NAME (edited where a test asks) prepared by torvel-prepare into a
// temporary run folder and run there by torvel; result and reference files
// read as columns of numbers.
#ifndef TEST_EXAMPLES_UTIL_H
#define TEST_EXAMPLES_UTIL_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "run_folder.h"

namespace examples_test {

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The circuit file of examples/name/name.in.
inline std::string example(const std::string& name) {
  return read_text(std::string(TORVEL_SOURCE_DIR) + "/examples/" + name + "/" + name + ".in");
}

// text with the first occurrence of from replaced by to; from must occur.
inline std::string replaced(const std::string& text, const std::string& from,
                            const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "(no \"" + from + "\" to replace)";
  return text.substr(0, at) + to + text.substr(at + from.size());
}

// The circuit block of a 1 V step onto 1 kOhm and 1 uF (tau = 1 ms),
// after a title line: vout, the capacitor voltage, follows 1 - exp(-t / 1 ms)
// from the zero start.
inline std::string rc_step_circuit_block(const std::string& title = "rc step") {
  return "title: " + title +
         "\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
         "   eelement type=r name=R1 p=in n=out r=1k\n"
         "   eelement type=c name=C1 p=out n=0 c=1u\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n";
}

// The lines with which routine reports a value that is not a number, or
// (kind "inf") an infinite one: the NaN line either way, then for inf the
// line that says the value is infinite.
// The circuit of a 1 MHz buck switched by a clock source with 125 ns
// edges into 10 uH / 10 uF / 5 Ohm, writing vout and il; the solve
// section is the caller's.
inline std::string mhz_buck_circuit() {
  return "title: 1 MHz buck\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=VIN p=in n=0 v=12\n"
         "   eelement type=clock name=VG p=gate n=0 t_a=0.5u t_b=0.5u level_a=1 level_b=0"
         " t_rise=125n t_fall=125n\n"
         "   eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m r_off=1M g_high=1.2\n"
         "   eelement type=diode name=D1 p=0 n=sw is=1e-14 n_em=1 vt=25.85m\n"
         "   eelement type=l name=L1 p=sw n=out l=10u\n"
         "   eelement type=c name=C1 p=out n=0 c=10u\n"
         "   eelement type=r name=RL p=out n=0 r=5\n"
         "   outvar: vout=nodev_of_out il=i_of_L1\n"
         "end_circuit\n";
}

inline std::string non_finite_lines(const std::string& routine, const std::string& kind) {
  return routine + ": NaN found!\n" +
         (kind == "inf" ? "  the value found is infinite (inf), not NaN.\n" : "");
}

// A transient section of the initial guesses around the given circuit
// lines (x blocks), run by METHOD; its output block writes the outvar y to
// out.dat.
inline std::string x_circuit(const std::string& lines, const std::string& method) {
  return "title: x blocks\nbegin_circuit\n" + lines +
         "end_circuit\n"
         "begin_solve\n"
         "   solve_type trns\n"
         "   initial_sol initialize\n"
         "   method: " +
         method +
         "\n"
         "   begin_output\n"
         "      filename out.dat\n"
         "      variables: y\n"
         "   end_output\n"
         "end_solve\n"
         "end_cf\n";
}

// Runs program with args in dir, standard error with standard output,
// stopped after limit_s seconds.
inline fatal_result run_in(const std::string& dir, const std::string& program,
                           const std::vector<std::string>& args, unsigned limit_s) {
  return run_fatal_bounded(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        dup2(1, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
      },
      limit_s);
}

// How a circuit went through torvel-prepare and torvel.
struct run_result {
  fatal_result prepare;
  fatal_result torvel;  // exit status -2 when torvel did not run
  bool ok() const { return prepare.exit_status == 0 && torvel.exit_status == 0; }
  std::string log() const { return prepare.output + torvel.output; }
};

// Prepares the circuit text into rf/run and runs torvel there (or another
// build of it, program); torvel runs only when the preparation succeeded.
inline run_result run_circuit(const run_folder& rf, const std::string& circuit,
                              unsigned limit_s = 300, const char* program = TORVEL_PROGRAM) {
  rf.write("circuit.in", circuit);
  run_result r;
  r.prepare = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60);
  r.torvel = {-2, ""};
  if (r.prepare.exit_status == 0) r.torvel = run_in(rf.path() + "/run", program, {}, limit_s);
  return r;
}

typedef std::vector<std::vector<double>> rows;

// The rows of numbers of a result or reference file; lines starting with
// "#" and blank lines are skipped. A word that is no number makes the row
// empty, so that a column check fails on it.
inline rows read_rows(const std::string& path) {
  std::istringstream in(read_text(path));
  rows out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos)
      continue;
    std::istringstream words(line);
    std::vector<double> row;
    std::string w;
    while (words >> w) {
      char* end = nullptr;
      const double v = std::strtod(w.c_str(), &end);
      if (*end != '\0') {
        row.clear();
        break;
      }
      row.push_back(v);
    }
    out.push_back(row);
  }
  return out;
}

// t as a word of a circuit file: the shortest decimal that reads back as t.
inline std::string time_word(double t) {
  char text[40];
  for (int digits = 6; digits <= 17; digits++) {
    std::snprintf(text, sizeof text, "%.*g", digits, t);
    if (std::strtod(text, nullptr) == t) break;
  }
  return text;
}

// The method card's times of a run of the given length from T.
inline std::string span_words(double T, double length) {
  return "t_start=" + time_word(T) + " t_end=" + time_word(T + length);
}

// A circuit text's run in a temporary run folder: how it went, and the
// rows of one of its result files when both programs ran.
struct run_outcome {
  run_result run;
  rows lines;
};

inline run_outcome run_text(const std::string& circuit, const std::string& file,
                            unsigned limit_s = 300) {
  run_folder rf;
  run_outcome o{run_circuit(rf, circuit, limit_s), {}};
  if (o.run.ok()) o.lines = read_rows(rf.path() + "/run/" + file);
  return o;
}

// The rows of file after a run of circuit that must succeed.
inline rows run_rows(const std::string& circuit, const std::string& file, unsigned limit_s = 300) {
  const run_outcome o = run_text(circuit, file, limit_s);
  EXPECT_TRUE(o.run.ok()) << o.run.log();
  return o.lines;
}

// The rows of file after a run of circuit that must succeed with no line
// about the digits a solve keeps: the run is right to every digit written.
inline rows run_quiet_rows(const std::string& circuit, const std::string& file,
                           unsigned limit_s = 300) {
  const run_outcome o = run_text(circuit, file, limit_s);
  EXPECT_TRUE(o.run.ok()) << o.run.log();
  EXPECT_EQ(o.run.torvel.output.find("keeps"), std::string::npos) << o.run.torvel.output;
  return o.lines;
}

// Where a refused circuit halts: in torvel-prepare or torvel, or in torvel
// after a clean preparation (the words it names are then torvel's own).
enum class halts_in { either, torvel };

// Expects the run of circuit to halt with status 1 without completing,
// each of lines in what the halting program wrote.
inline void expect_halt(const std::string& circuit, const std::vector<std::string>& lines,
                        halts_in where = halts_in::either, unsigned limit_s = 300) {
  run_folder rf;
  const run_result r = run_circuit(rf, circuit, limit_s);
  if (where == halts_in::torvel) {
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
  } else {
    EXPECT_EQ(r.prepare.exit_status != 0 ? r.prepare.exit_status : r.torvel.exit_status, 1)
        << r.log();
  }
  const std::string said = where == halts_in::torvel ? r.torvel.output : r.log();
  for (const std::string& line : lines)
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n---\n" << r.log();
  EXPECT_EQ(r.log().find("TORVEL: Program completed."), std::string::npos) << r.log();
}

inline std::string fixture(const std::string& name) {
  return std::string(TORVEL_SOURCE_DIR) + "/tests/examples/fixtures/" + name;
}

// Column c of the reference rows ref (column 0 the time, increasing),
// linearly interpolated at t; t outside the rows takes the nearest end.
inline double interpolate(const rows& ref, size_t c, double t) {
  if (t <= ref.front()[0]) return ref.front()[c];
  if (t >= ref.back()[0]) return ref.back()[c];
  size_t lo = 0, hi = ref.size() - 1;
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    (ref[mid][0] <= t ? lo : hi) = mid;
  }
  const double w = (t - ref[lo][0]) / (ref[hi][0] - ref[lo][0]);
  return ref[lo][c] + w * (ref[hi][c] - ref[lo][c]);
}

// The start times a late-start table runs, in its own order: all of them,
// unless TORVEL_TEST_LATE_STARTS = n (n >= 2, fewer than the table holds)
// keeps n: the earliest, the latest and n - 2 spread evenly between. The sanitizer
// run of .ci/run sets it: a run takes the same paths from any late start,
// and a table that must run up to one start and be refused from a later one
// keeps a start on each side of that bound in its earliest and latest.
inline std::vector<double> late_starts(const std::vector<double>& all) {
  const char* v = std::getenv("TORVEL_TEST_LATE_STARTS");
  const long n = v == nullptr ? 0 : std::strtol(v, nullptr, 10);
  if (n < 2 || static_cast<size_t>(n) >= all.size()) return all;
  std::vector<double> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> keep;
  const size_t last = sorted.size() - 1, parts = static_cast<size_t>(n - 1);
  for (size_t i = 0; i <= parts; ++i) keep.push_back(sorted[(i * last + parts / 2) / parts]);
  std::vector<double> out;
  for (double t : all)
    if (std::find(keep.begin(), keep.end(), t) != keep.end()) out.push_back(t);
  return out;
}

}  // namespace examples_test

#endif
