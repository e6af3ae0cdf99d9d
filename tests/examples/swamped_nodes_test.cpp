// Inductors and capacitors whose admittance swamps the other admittances
// at their nodes (picohenries at millihertz beside kilo- and gigaohms, a
// 1e12 F capacitor at 100 Hz beside 1 mH): an AC solve keeps
// the digits of the node voltages, checked against exact values (60-digit
// arithmetic, kept in fixtures/swamped_nodes.txt) with no line about
// digits; and a frequency's figures do not depend on where its sweep began.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"

namespace swamped_nodes_test_file {

namespace {

using namespace examples_test;

const double pi = 3.14159265358979323846;

struct exact_point {
  std::string f;
  std::complex<double> v;
};

struct network {
  std::string name, node;
  std::vector<std::string> lines;
  std::vector<exact_point> exact;
  std::vector<std::string> lined;  // nodes that may carry a line
};

std::vector<network> read_networks() {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/examples/fixtures/swamped_nodes.txt");
  std::vector<network> nets;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    std::string word;
    w >> word;
    if (word == "network") {
      nets.emplace_back();
      w >> nets.back().name >> nets.back().node;
    } else if (word == "exact") {
      exact_point p;
      double re = 0.0, im = 0.0;
      w >> p.f >> re >> im;
      p.v = {re, im};
      nets.back().exact.push_back(p);
    } else if (word == "lines") {
      for (std::string node; w >> node;) nets.back().lined.push_back(node);
    } else if (word == "eelement") {
      nets.back().lines.push_back(line);
    }
  }
  return nets;
}

// The network driven by 1 V, its node's magnitude and phase written at
// the frequencies given.
std::string circuit(const network& n, const std::string& sweep) {
  std::string c = "title: " + n.name +
                  "\nbegin_circuit\n   refnode 0\n"
                  "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n";
  for (const std::string& l : n.lines) c += "   " + l + "\n";
  return c + "   outvar: vo=nodev_ac_of_" + n.node +
         "\nend_circuit\nbegin_solve\n   solve_type ac\n   " + sweep +
         "\n   begin_output\n      filename out.dat\n      variables: mag_of_vo phase_of_vo\n"
         "   end_output\nend_solve\nend_cf\n";
}

std::complex<double> phasor(const std::vector<double>& row) {
  return std::polar(row[1], row[2] * pi / 180.0);
}

// Right to 1e-6 of the exact value, beyond the rounding of the file's
// seven digits (half a unit in the last of the magnitude and of the
// phase in degrees).
void expect_near_exact(const std::vector<double>& row, std::complex<double> exact) {
  ASSERT_EQ(row.size(), 3u);
  const double m = std::abs(exact);
  const double rounding = 5e-7 * m + m * 5e-7 * std::fabs(row[2]) * pi / 180.0;
  EXPECT_LE(std::abs(phasor(row) - exact), 1e-6 * m + rounding)
      << "f = " << row[0] << ": " << phasor(row) << " against " << exact;
}

// Every line about digits names one of the nodes given, none else.
void expect_lines_only_on(const std::string& output, const std::vector<std::string>& nodes) {
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.find("keeps") == std::string::npos) continue;
    bool named = false;
    for (const std::string& node : nodes)
      named = named || line.find("of node " + node + " (") != std::string::npos;
    EXPECT_TRUE(named) << line;
  }
}

TEST(SwampedNodes, EveryNetworkRightToExactValuesWithNoLine) {
  const std::vector<network> nets = read_networks();
  ASSERT_GE(nets.size(), 4u);
  for (const network& n : nets) {
    SCOPED_TRACE(n.name);
    std::string table = "vary_freq type table";
    for (const exact_point& p : n.exact) table += " " + p.f;
    const run_outcome o = run_text(circuit(n, table), "out.dat", 120);
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    expect_lines_only_on(o.run.torvel.output, n.lined);
    ASSERT_EQ(o.lines.size(), n.exact.size());
    for (size_t k = 0; k < n.exact.size(); k++) expect_near_exact(o.lines[k], n.exact[k].v);
  }
}

// The network with two picohenry inductors among megohms and gigaohms,
// swept over the same frequencies (ten a decade up to 1 kHz) from four
// starts: each frequency's row is the same from every start, and right at
// the decades.
TEST(SwampedNodes, AFrequencysFiguresDoNotDependOnTheSweepStart) {
  const std::vector<network> nets = read_networks();
  const network* q = nullptr;
  for (const network& n : nets)
    if (n.name == "q2") q = &n;
  ASSERT_NE(q, nullptr);
  struct start {
    const char* from;
    int points;
  };
  std::vector<rows> runs;
  for (const start& s : {start{"1e-3", 61}, start{"1e-2", 51}, start{"1", 31}, start{"10", 21}}) {
    SCOPED_TRACE(s.from);
    runs.push_back(
        run_rows(circuit(*q, std::string("vary_freq from ") + s.from +
                                 " to 1e3 type log n_points " + std::to_string(s.points)),
                 "out.dat", 120));
    ASSERT_EQ(runs.back().size(), static_cast<size_t>(s.points));
  }
  // Row k of the run from 10 Hz is row k + 40 of the run from 1 mHz.
  const rows& full = runs[0];
  for (size_t r = 1; r < runs.size(); r++) {
    const size_t offset = full.size() - runs[r].size();
    for (size_t k = 0; k < runs[r].size(); k++)
      EXPECT_EQ(runs[r][k], full[k + offset]) << "start " << r << ", row " << k;
  }
  for (const exact_point& p : q->exact) {
    const double f = std::stod(p.f);
    for (const std::vector<double>& row : full)
      if (std::fabs(row[0] - f) <= 1e-6 * f) expect_near_exact(row, p.v);
  }
}

// 1.25 pH and 0.144 mOhm from x0 to open nodes: no current flows, and
// v(x0) is 1 at 0 deg at every frequency. Between 0.2 Hz and 1 kHz the
// inductor's imaginary part cancels at x0 beside the resistor's real one,
// with no pivot small, and rounding of its admittance set the phase
// wherever it did not come back exact (0.0109 deg at 5.01 Hz from a 1 Hz
// start, 2.7e-3 deg at 25.1 Hz from 1 mHz, 8.5e-5 deg at 501 Hz from 1 mHz
// and from 10 Hz). Every row of every start is right.
TEST(SwampedNodes, ACancelledPartIsRightFromEverySweepStart) {
  const std::vector<network> nets = read_networks();
  const network* q = nullptr;
  for (const network& n : nets)
    if (n.name == "n39") q = &n;
  ASSERT_NE(q, nullptr);
  for (const char* sweep :
       {"from 1e-3 to 1e3 type log n_points 61", "from 1e-2 to 1e3 type log n_points 51",
        "from 1 to 1e3 type log n_points 31", "from 10 to 1e3 type log n_points 21"}) {
    SCOPED_TRACE(sweep);
    const run_outcome o = run_text(circuit(*q, std::string("vary_freq ") + sweep), "out.dat", 120);
    ASSERT_TRUE(o.run.ok()) << o.run.log();
    expect_lines_only_on(o.run.torvel.output, {});
    for (const std::vector<double>& row : o.lines) expect_near_exact(row, 1.0);
  }
}

}  // namespace

}  // namespace swamped_nodes_test_file
