// The circuits the README shows, run as a reader would run them: every block
// fenced as ```circuit is prepared by torvel-prepare and run by torvel in a
// temporary run folder. Each must end with status 0 and write every result
// file it names, with some value that is not zero; where the README's text
// says what a circuit's results are, those words are checked against
// numbers worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "case_names.h"
#include "examples_util.h"
#include "run_folder.h"

namespace readme_circuits_test_file {

using namespace examples_test;

const char* const fence = "```circuit";

struct readme_circuit {
  std::string what;  // the title line's text
  std::string text;  // the block, as a circuit file
  int line;          // README line of the fence, from 1
};

// For failure reports: where the circuit stands.
void PrintTo(const readme_circuit& c, std::ostream* os) {
  *os << "README.md:" << c.line << " \"" << c.what << "\"";
}

std::vector<std::string> readme_lines() {
  std::istringstream in(read_text(std::string(TORVEL_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string trimmed_left(const std::string& s) {
  const size_t at = s.find_first_not_of(" \t");
  return at == std::string::npos ? "" : s.substr(at);
}

// The ```circuit blocks of the README, in order. A fence left open takes
// the rest of the file, so that its circuit fails to run.
std::vector<readme_circuit> readme_circuits() {
  const std::vector<std::string> lines = readme_lines();
  std::vector<readme_circuit> out;
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i] != fence) continue;
    readme_circuit c{"", "", int(i) + 1};
    for (i++; i < lines.size() && lines[i] != "```"; i++) {
      c.text += lines[i] + "\n";
      const std::string t = trimmed_left(lines[i]);
      if (c.what.empty() && t.rfind("title:", 0) == 0) c.what = trimmed_left(t.substr(6));
    }
    if (c.what.empty()) c.what = "line " + std::to_string(c.line);
    out.push_back(c);
  }
  return out;
}

// The file names of the circuit's output blocks.
std::vector<std::string> result_files(const std::string& circuit) {
  std::vector<std::string> names;
  const std::regex filename(R"(^\s*filename[ \t=]+([^ \t=]+))");
  std::istringstream in(circuit);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, filename)) names.push_back(m[1]);
  return names;
}

// First row whose column c is at least level, from row `from`; rows.size()
// when none.
size_t first_at_least(const rows& r, size_t c, double level, size_t from = 0) {
  for (size_t i = from; i < r.size(); i++)
    if (r[i].size() > c && r[i][c] >= level) return i;
  return r.size();
}

// What the README's text says about a circuit's results, by title. dir is
// the run folder, out torvel's standard output.
typedef std::function<void(const std::string& dir, const std::string& out)> claim;

const std::map<std::string, claim>& claims() {
  static const std::map<std::string, claim> table = {
      // 1 V onto 1 kOhm and 1 uF: vout = 1 - exp(-t / 1 ms). The run starts
      // from zeros, the source already at 1 V: the trapezoidal rule's first
      // step averages the capacitor current of 0 at the start with the
      // 1 mA after it, which delays the curve by half a step (0.5 us), up to
      // 0.5 us / 1 ms = 5e-4 V; the README gives three digits.
      {"RC low-pass",
       [](const std::string& dir, const std::string&) {
         const rows r = read_rows(dir + "/rc.dat");
         ASSERT_GT(r.size(), 100u);
         for (double t : {1e-3, 2e-3, 5e-3})
           EXPECT_NEAR(interpolate(r, 1, t), 1 - std::exp(-t / 1e-3), 5e-4) << "t=" << t;
         EXPECT_NEAR(r.back()[0], 5e-3, 1e-9);
       }},
      // The lines of buck_ctl.dat fall at 0, 1.01 us, 2.01 us; vpu is vout
      // over 12 V, pload vout^2 / 5 Ohm; the gate is 0 or 1; the Fourier
      // block prints the THD lines the README shows.
      {"buck converter, gate from a control block",
       [](const std::string& dir, const std::string& out) {
         const rows r = read_rows(dir + "/buck_ctl.dat");  // t vout il gate vpu pload
         ASSERT_GT(r.size(), 1000u);
         EXPECT_NEAR(r[0][0], 0, 1e-12);
         EXPECT_NEAR(r[1][0], 1.01e-6, 1e-10);
         EXPECT_NEAR(r[2][0], 2.01e-6, 1e-10);
         for (const std::vector<double>& row : r) {
           ASSERT_EQ(row.size(), 6u);
           EXPECT_NEAR(row[4], row[1] * 0.083333, 1e-5 * (1 + std::fabs(row[1])));
           EXPECT_NEAR(row[5], row[1] * row[1] / 5, 1e-4 * (1 + row[5]));
           EXPECT_TRUE(std::fabs(row[3]) < 1e-9 || std::fabs(row[3] - 1) < 1e-9) << row[3];
         }
         EXPECT_NE(out.find("file no=1 variable no=0 thd (%)=45.68\n"
                            "file no=1 variable no=1 thd (%)=12.77\n"),
                   std::string::npos)
             << out;
       }},
      // The clock is high for 10 us from t = 0; through 1 kOhm and 10 nF
      // (10 us) vb reaches 2.5 V of 5 V at 10 us ln 2 = 6.93 us, where the
      // ADC's output goes high; at 10 us vb = 5 (1 - 1/e) = 3.16 V. As in
      // the RC low-pass, the zero start delays the curve by half a step
      // (0.05 us): 0.01 V at 10 us; the ADC reads vb at the 0.1 us steps.
      {"digital clock through a DAC, RC filter, ADC back",
       [](const std::string& dir, const std::string&) {
         const rows a = read_rows(dir + "/dig_a.dat");  // t va vb
         const rows d = read_rows(dir + "/dig_d.dat");  // t clk cmp+2
         ASSERT_GT(a.size(), 100u);
         ASSERT_GT(d.size(), 2u);
         EXPECT_NEAR(interpolate(a, 1, 5e-6), 5, 1e-6);
         EXPECT_NEAR(interpolate(a, 2, 10e-6), 5 * (1 - std::exp(-1.0)), 0.01);
         const size_t high = first_at_least(d, 2, 3);
         ASSERT_LT(high, d.size());
         EXPECT_NEAR(d[high][0], 10e-6 * std::log(2.0), 0.1e-6);
         EXPECT_NEAR(d.back()[0], 100e-6, 1e-12);
       }},
  };
  return table;
}

// Every circuit the README shows is fenced as one: a title line anywhere
// else means a circuit that this test would not run.
TEST(ReadmeCircuits, EveryCircuitShownIsFencedAsOne) {
  const std::vector<std::string> lines = readme_lines();
  bool inCircuit = false;
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i] == fence || (inCircuit && lines[i] == "```")) {
      inCircuit = !inCircuit;
      continue;
    }
    if (!inCircuit) {
      EXPECT_NE(trimmed_left(lines[i]).rfind("title:", 0), 0u)
          << "README.md:" << i + 1 << " shows a circuit outside a " << fence << " block";
    }
  }
  const std::vector<readme_circuit> circuits = readme_circuits();
  ASSERT_FALSE(circuits.empty());
  // Every circuit a claim is written for is still in the README.
  for (const auto& c : claims()) {
    bool found = false;
    for (const readme_circuit& r : circuits) found = found || r.what == c.first;
    EXPECT_TRUE(found) << "no README circuit has the title \"" << c.first << "\"";
  }
}

class ReadmeCircuit : public ::testing::TestWithParam<readme_circuit> {};

TEST_P(ReadmeCircuit, RunsAsShownAndDoesWhatItsTextSays) {
  const readme_circuit& c = GetParam();
  SCOPED_TRACE("README.md:" + std::to_string(c.line));
  run_folder rf;
  const run_result r = run_circuit(rf, c.text, 120);
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string dir = rf.path() + "/run";
  const std::vector<std::string> files = result_files(c.text);
  ASSERT_FALSE(files.empty());
  for (const std::string& name : files) {
    const rows rs = read_rows(dir + "/" + name);
    ASSERT_FALSE(rs.empty()) << name << " is missing or empty";
    // Column 0 of a transient file is the time: the values after it.
    bool nonzero = false;
    for (const std::vector<double>& row : rs)
      for (size_t k = 1; k < row.size(); k++) nonzero = nonzero || row[k] != 0;
    EXPECT_TRUE(nonzero) << name << " holds only zeros";
  }
  const auto claimed = claims().find(c.what);
  if (claimed != claims().end()) claimed->second(dir, r.torvel.output);
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeCircuit, ::testing::ValuesIn(readme_circuits()),
                         name_from_what());

}  // namespace readme_circuits_test_file
