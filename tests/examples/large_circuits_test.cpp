// Circuits of 10,000 nodes end to end: the RC ladder of
// examples/rc_ladder/make_ladder.sh (N = 10,000 sections, built of its
// 10-section blocks) and the 100 x 100 RC grid of examples/rc_grid/make_grid.sh
// (built of its 5 x 5 tiles), each prepared with the library copy its script
// writes and run for 10 steps. Both are linear, so the trapezoidal rule at
// the simulator's own step times (the first step backward Euler) has one
// answer: the same network is
// integrated here and the result file must hold it at every step, at the
// nodes the blocks and tiles show (7 printed digits: relative 1e-6, and
// 1e-12 absolute for the far nodes, which the step has not reached).
//
// The steps land at 0.99 ns (the source's break point, 1 % of its ramp
// before the ramp ends at 1 ns), then every 10 ns, the last one just past
// t_end; the times are read from the result file as they stand.
//
// The sizes are the same in every build, the sanitizer one too.
// TORVEL_TEST_LADDER_N and TORVEL_TEST_GRID_SIDE set others (a ladder of
// more than 2000 sections a multiple of 10, a grid side a multiple of 5).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "examples_util.h"

namespace large_circuits_test_file {

namespace {

using namespace examples_test;

const double R = 10, C = 1e-9;

int size_from_env(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// The 0 -> 1 V source of both scripts: vpulse with t1 = 0 and a 1 ns rise.
double source(double t) {
  return t <= 0 ? 0 : t < 1e-9 ? t / 1e-9 : 1;
}

// An RC network: every node has C to ground, edges are conductances between
// nodes, and the source drives node 0 through R.
class rc_network {
 public:
  explicit rc_network(size_t n) : diag_(n, 0.0) { diag_[0] = 1 / R; }
  void resistor(size_t i, size_t j) {
    edges_.push_back({i, j});
    diag_[i] += 1 / R;
    diag_[j] += 1 / R;
  }
  size_t size() const { return diag_.size(); }

  // y = (a I + G) x
  void apply(double a, const std::vector<double>& x, std::vector<double>& y) const {
    for (size_t i = 0; i < x.size(); i++) y[i] = (a + diag_[i]) * x[i];
    for (const edge& e : edges_) {
      y[e.i] -= x[e.j] / R;
      y[e.j] -= x[e.i] / R;
    }
  }

  // One trapezoidal step of h from v at time t:
  // (2C/h + G) v1 = (2C/h - G) v0 + b(t) + b(t + h), or, for the first step
  // of a run, which starts with no derivatives, one backward Euler step:
  // (C/h + G) v1 = C/h v0 + b(t + h); solved by conjugate gradients (the
  // matrix is symmetric positive definite) from v0.
  void step(double t, double h, bool backward_euler, std::vector<double>& v) const {
    const size_t n = v.size();
    const double a = (backward_euler ? 1 : 2) * C / h;
    std::vector<double> rhs(n), r(n), p(n), q(n);
    apply(0, v, q);
    for (size_t i = 0; i < n; i++) rhs[i] = backward_euler ? a * v[i] : a * v[i] - q[i];
    rhs[0] += ((backward_euler ? 0 : source(t)) + source(t + h)) / R;
    apply(a, v, q);
    double rr = 0, bb = 0;
    for (size_t i = 0; i < n; i++) {
      r[i] = p[i] = rhs[i] - q[i];
      rr += r[i] * r[i];
      bb += rhs[i] * rhs[i];
    }
    for (int it = 0; it < 10000 && rr > 1e-30 * bb; it++) {
      apply(a, p, q);
      double pq = 0;
      for (size_t i = 0; i < n; i++) pq += p[i] * q[i];
      const double alpha = rr / pq;
      double rr_new = 0;
      for (size_t i = 0; i < n; i++) {
        v[i] += alpha * p[i];
        r[i] -= alpha * q[i];
        rr_new += r[i] * r[i];
      }
      for (size_t i = 0; i < n; i++) p[i] = r[i] + rr_new / rr * p[i];
      rr = rr_new;
    }
  }

 private:
  struct edge {
    size_t i, j;
  };
  std::vector<double> diag_;
  std::vector<edge> edges_;
};

// A node the test's circuit writes out: its output name, its circuit node
// and its index in the network.
struct watched {
  std::string name, node;
  size_t index;
};

// text with the line that starts with (blanks and) head replaced by line.
std::string with_line(const std::string& text, const std::string& head, const std::string& line) {
  const size_t at = text.find(head);
  if (at == std::string::npos) return "(no line \"" + head + "\")";
  const size_t start = text.rfind('\n', at) + 1, end = text.find('\n', at);
  return text.substr(0, start) + line + text.substr(end);
}

// Writes the circuit with script (args after the file and library) and 10
// steps, changes it to write the watched nodes at every step, prepares it
// with the script's library copy and runs it; then checks every step of the
// result file against net.
void run_and_compare(const std::string& script, const std::vector<std::string>& size_args,
                     const rc_network& net, const std::vector<watched>& nodes,
                     const std::string& result_file) {
  run_folder rf;
  std::vector<std::string> args = {"STEPS=10", "bash",
                                   std::string(TORVEL_SOURCE_DIR) + "/examples/" + script};
  args.insert(args.end(), size_args.begin(), size_args.end());
  args.push_back("made.in");
  args.push_back(rf.path() + "/library");
  const fatal_result made = run_in(rf.path(), "/usr/bin/env", args, 120);
  ASSERT_EQ(made.exit_status, 0) << made.output;

  std::string outvar = "   outvar:", variables = "      variables:";
  for (const watched& w : nodes) {
    outvar += " " + w.name + "=nodev_of_" + w.node;
    variables += " " + w.name;
  }
  std::string circuit = rf.read("made.in");
  circuit = with_line(circuit, "outvar:", outvar);
  circuit = with_line(circuit, "variables:", variables);
  circuit = replaced(circuit, "      control: fixed_interval=100n\n", "");
  rf.write("circuit.in", circuit);

  // A script writes no library for a size that fits the circuit file
  // element by element.
  const std::string library =
      rf.exists("library") ? rf.path() + "/library" : std::string(TORVEL_SOURCE_DIR) + "/library";
  const fatal_result prepared =
      run_in(rf.path(), "/usr/bin/env",
             {"TORVEL_LIBRARY=" + library, TORVEL_PREPARE, "circuit.in", "run"}, 120);
  ASSERT_EQ(prepared.exit_status, 0) << prepared.output;
  const fatal_result ran = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 300);
  ASSERT_EQ(ran.exit_status, 0) << ran.output;

  const rows got = read_rows(rf.path() + "/run/" + result_file);
  ASSERT_GE(got.size(), 11u);
  std::vector<double> v(net.size(), 0.0);
  double t = 0;
  for (size_t k = 0; k < got.size(); k++) {
    ASSERT_EQ(got[k].size(), nodes.size() + 1) << "line " << k + 1;
    const double t_next = got[k][0];
    if (t_next > t) net.step(t, t_next - t, k == 1, v);
    t = t_next;
    for (size_t c = 0; c < nodes.size(); c++) {
      const double want = v[nodes[c].index];
      EXPECT_NEAR(got[k][c + 1], want, 1e-6 * std::fabs(want) + 1e-12)
          << nodes[c].name << " at t = " << t;
    }
  }
  EXPECT_NEAR(t, 100e-9, 1e-12);  // the last step ends just past t_end
}

TEST(LargeCircuits, LadderOfTenThousandSections) {
  const int n = size_from_env("TORVEL_TEST_LADDER_N", 10000);
  ASSERT_GE(n, 1);
  rc_network net{size_t(n)};  // node nk is index k - 1
  for (int k = 1; k < n; k++) net.resistor(size_t(k - 1), size_t(k));
  // Block ends only: a ladder of blocks keeps its other nodes inside them.
  std::vector<watched> nodes;
  for (int k : {10, 20, 30, 50})
    if (k < n) nodes.push_back({"v" + std::to_string(k), "n" + std::to_string(k), size_t(k - 1)});
  nodes.push_back({"v_last", "n" + std::to_string(n), size_t(n - 1)});
  run_and_compare("rc_ladder/make_ladder.sh", {std::to_string(n)}, net, nodes, "ladder.dat");
}

TEST(LargeCircuits, GridOfHundredByHundredNodes) {
  const int side = size_from_env("TORVEL_TEST_GRID_SIDE", 100);
  ASSERT_GE(side, 5);
  // Node xIyJ is index (I - 1) side + J - 1.
  auto index = [side](int i, int j) { return size_t((i - 1) * side + j - 1); };
  rc_network net(size_t(side * side));
  for (int i = 1; i <= side; i++)
    for (int j = 1; j <= side; j++) {
      if (i < side) net.resistor(index(i, j), index(i + 1, j));
      if (j < side) net.resistor(index(i, j), index(i, j + 1));
    }
  // Tile borders only: the tiles keep their inner nodes.
  std::vector<watched> nodes;
  const std::pair<int, int> borders[] = {{1, 1}, {5, 1}, {6, 1}, {1, 6}, {5, 5}, {6, 6}, {10, 10}};
  for (const std::pair<int, int>& p : borders) {
    if (p.first >= side || p.second >= side) continue;
    const std::string node = "x" + std::to_string(p.first) + "y" + std::to_string(p.second);
    nodes.push_back({"v_" + node, node, index(p.first, p.second)});
  }
  const std::string corner = "x" + std::to_string(side) + "y" + std::to_string(side);
  nodes.push_back({"v_far", corner, index(side, side)});
  run_and_compare("rc_grid/make_grid.sh", {std::to_string(side), std::to_string(side)}, net, nodes,
                  "grid.dat");
}

}  // namespace

}  // namespace large_circuits_test_file
