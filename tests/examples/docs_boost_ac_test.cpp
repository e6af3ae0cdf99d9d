// The README's worked boost example of the averaged switch cell: the circuit
// it shows is run as shown, and every line of its result file, and the lines
// the README quotes, match the closed-form control-to-output transfer
// function of the ideal boost converter with its right-half-plane zero.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>

#include "examples_util.h"
#include "run_folder.h"

namespace docs_boost_ac_test_file {

using namespace examples_test;

const char* const title = "title: boost converter, control-to-output transfer function";

// The README's lines.
std::vector<std::string> readme_lines() {
  std::istringstream in(read_text(std::string(TORVEL_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Vin 12 V, D 0.5, L 100 uH, C 100 uF, R 10 Ohm: vout / d_hat at f (Hz),
// with Vout = Vin / D' and D' = 1 - D.
std::complex<double> boost_gain(double f) {
  const double vin = 12, dp = 0.5, l = 100e-6, c = 100e-6, r = 10;
  const std::complex<double> s(0, 2 * M_PI * f);
  const std::complex<double> zero = 1.0 - s * l / (dp * dp * r);
  return (vin / dp / dp) * zero / (1.0 + s * l / (dp * dp * r) + s * s * l * c / (dp * dp));
}

// Phase in degrees, taken into (-360, 0] as the AC block writes it here.
double phase_deg(std::complex<double> g) {
  double p = std::arg(g) * 180 / M_PI;
  return p > 0 ? p - 360 : p;
}

TEST(DocsBoostAc, TheReadmeExampleFollowsTheClosedForm) {
  const std::vector<std::string> lines = readme_lines();
  size_t at = 0;
  while (at < lines.size() && lines[at].find(title) == std::string::npos) at++;
  ASSERT_LT(at, lines.size()) << "the README shows no boost example";
  std::string circuit;
  for (size_t i = at; i < lines.size() && lines[i] != "```"; i++) circuit += lines[i] + "\n";

  run_folder rf;
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  const rows data = read_rows(rf.path() + "/run/boost_ac.dat");
  ASSERT_EQ(data.size(), 6u);
  for (const std::vector<double>& row : data) {
    ASSERT_EQ(row.size(), 3u);
    const std::complex<double> g = boost_gain(row[0]);
    EXPECT_NEAR(row[1], std::abs(g), 1e-6 * std::abs(g)) << "f=" << row[0];
    EXPECT_NEAR(row[2], phase_deg(g), 1e-4) << "f=" << row[0];
  }
  // The right-half-plane zero takes the phase past -180 degrees.
  EXPECT_LT(data.back()[2], -260);
  EXPECT_NEAR(data.front()[1], 48, 0.01);

  // The lines the README quotes are the file's lines.
  std::istringstream file(read_text(rf.path() + "/run/boost_ac.dat"));
  size_t quoted = 0;
  for (std::string line; std::getline(file, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    bool found = false;
    for (size_t i = at; i < lines.size() && !found; i++) found = lines[i] == "    " + line;
    EXPECT_TRUE(found) << "the README does not quote the line \"" << line << "\"";
    quoted += found;
  }
  EXPECT_EQ(quoted, 6u);
}

}  // namespace docs_boost_ac_test_file
