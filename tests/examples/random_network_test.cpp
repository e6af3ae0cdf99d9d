// Random R, L, C networks of bench/random_network.sh (fixed seeds) end to
// end. A random network's elimination fills in far more than a ladder's or
// a grid's: the 1000-node network of 3002 elements needs more entries than
// the room torvel-prepare writes for it (F_MNZ_W 10), and the elimination's
// storage grows to hold them. Its figures are checked against a dense
// solve of the nodal equations written here (partial pivoting; inductors
// and capacitors as admittances, in dc the inductors' nodes merged), and a
// small network run with every elimination room cut to 1 writes the same
// files as with the room written, in AC, dc and transient.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "examples_util.h"

namespace random_network_test_file {

namespace {

using namespace examples_test;
typedef std::complex<double> cplx;

const double pi = 3.14159265358979323846;

// One element of the script's random.net: kind r, l, c (or v, the source),
// its nodes as indices (-1 the reference node, -2 the source node "in").
struct element {
  char kind;
  int a, b;
  double value;
};

int node_index(const std::string& name) {
  if (name == "0") return -1;
  if (name == "in") return -2;
  return std::stoi(name.substr(1));  // xK
}

// The elements of a network written by the script into rf/gen.
std::vector<element> read_net(const run_folder& rf) {
  std::istringstream in(rf.read("gen/random.net"));
  std::vector<element> out;
  std::string kind, name, a, b;
  double v = 0;
  while (in >> kind >> name >> a >> b >> v)
    out.push_back({kind[0], node_index(a), node_index(b), v});
  return out;
}

// Writes the network of the given size and seed into rf/gen; the nodes
// written are every stride-th and the last.
void generate(const run_folder& rf, int nodes, int elements, int seed, int stride) {
  const fatal_result made =
      run_in(rf.path(), "/usr/bin/env",
             {"STRIDE=" + std::to_string(stride), "bash",
              std::string(TORVEL_SOURCE_DIR) + "/bench/random_network.sh", std::to_string(nodes),
              std::to_string(elements), std::to_string(seed), rf.path() + "/gen"},
             60);
  ASSERT_EQ(made.exit_status, 0) << made.output;
}

// Solves the dense system a x = b (n x n, row major) by Gaussian
// elimination with partial pivoting; real and imaginary parts are kept in
// separate arrays so that the loop stays plain in every build.
std::vector<cplx> dense_solve(std::vector<cplx> a, std::vector<cplx> b, size_t n) {
  std::vector<double> re(n * n), im(n * n);
  for (size_t k = 0; k < n * n; k++) {
    re[k] = a[k].real();
    im[k] = a[k].imag();
  }
  a.clear();
  for (size_t m = 0; m < n; m++) {
    size_t p = m;
    double best = 0;
    for (size_t i = m; i < n; i++) {
      const double s = std::hypot(re[i * n + m], im[i * n + m]);
      if (s > best) {
        best = s;
        p = i;
      }
    }
    if (p != m) {
      for (size_t k = 0; k < n; k++) {
        std::swap(re[m * n + k], re[p * n + k]);
        std::swap(im[m * n + k], im[p * n + k]);
      }
      std::swap(b[m], b[p]);
    }
    const cplx piv(re[m * n + m], im[m * n + m]);
    for (size_t i = m + 1; i < n; i++) {
      const cplx l = cplx(re[i * n + m], im[i * n + m]) / piv;
      if (l == cplx(0.0)) continue;
      const double lr = l.real(), li = l.imag();
      double* ri = &re[i * n];
      double* ii = &im[i * n];
      const double* rm = &re[m * n];
      const double* imm = &im[m * n];
      for (size_t k = m + 1; k < n; k++) {
        ri[k] -= lr * rm[k] - li * imm[k];
        ii[k] -= lr * imm[k] + li * rm[k];
      }
      b[i] -= l * b[m];
    }
  }
  std::vector<cplx> x(n);
  for (size_t m = n; m-- > 0;) {
    cplx s = b[m];
    for (size_t k = m + 1; k < n; k++) s -= cplx(re[m * n + k], im[m * n + k]) * x[k];
    x[m] = s / cplx(re[m * n + m], im[m * n + m]);
  }
  return x;
}

// The node voltages of x0 .. x(nodes-1) at frequency f (0: dc), the source
// (1 V behind its 50 Ohm into x0) as a current of 1/50 A into x0 beside
// 1/50 S to the reference node. In dc the nodes an inductor ties are one
// node, and a capacitor is absent.
std::vector<cplx> nodal_solve(const std::vector<element>& net, int nodes, double f) {
  // merged node of each node (the reference node is nodes)
  std::vector<int> group(static_cast<size_t>(nodes) + 1);
  for (size_t k = 0; k < group.size(); k++) group[k] = static_cast<int>(k);
  auto at = [nodes](int i) { return i == -1 ? nodes : i; };
  auto find = [&group](int i) {
    while (group[static_cast<size_t>(i)] != i) i = group[static_cast<size_t>(i)];
    return i;
  };
  if (f == 0.0) {
    for (const element& e : net)
      if (e.kind == 'l') group[static_cast<size_t>(find(at(e.a)))] = find(at(e.b));
    // the reference node's group stays the reference node
    const int g = find(nodes);
    group[static_cast<size_t>(g)] = nodes;
    group[static_cast<size_t>(nodes)] = nodes;
  }
  // unknowns: the groups other than the reference node's
  std::vector<int> unknown(static_cast<size_t>(nodes) + 1, -1);
  size_t n = 0;
  for (int k = 0; k < nodes; k++)
    if (find(k) == k && find(k) != nodes) unknown[static_cast<size_t>(k)] = static_cast<int>(n++);
  auto var = [&](int i) { return unknown[static_cast<size_t>(find(at(i)))]; };
  std::vector<cplx> a(n * n, 0.0), b(n, 0.0);
  auto stamp = [&](int p, int q, cplx y) {
    const int i = var(p), j = var(q);
    if (i >= 0) a[static_cast<size_t>(i) * n + static_cast<size_t>(i)] += y;
    if (j >= 0) a[static_cast<size_t>(j) * n + static_cast<size_t>(j)] += y;
    if (i >= 0 && j >= 0) {
      a[static_cast<size_t>(i) * n + static_cast<size_t>(j)] -= y;
      a[static_cast<size_t>(j) * n + static_cast<size_t>(i)] -= y;
    }
  };
  const double w = 2 * pi * f;
  for (const element& e : net) {
    if (e.a == -2 || e.b == -2) continue;  // the source and its resistor: below
    if (e.kind == 'r') stamp(e.a, e.b, 1.0 / e.value);
    if (e.kind == 'c' && f != 0.0) stamp(e.a, e.b, cplx(0.0, w * e.value));
    if (e.kind == 'l' && f != 0.0) stamp(e.a, e.b, 1.0 / cplx(0.0, w * e.value));
  }
  stamp(0, -1, 1.0 / 50);
  if (var(0) >= 0) b[static_cast<size_t>(var(0))] = 1.0 / 50;
  const std::vector<cplx> x = dense_solve(a, b, n);
  std::vector<cplx> v(static_cast<size_t>(nodes));
  for (int k = 0; k < nodes; k++)
    v[static_cast<size_t>(k)] = var(k) < 0 ? 0.0 : x[static_cast<size_t>(var(k))];
  return v;
}

// The watched nodes of a network as the script writes them.
std::vector<int> watched_nodes(int nodes, int stride) {
  std::vector<int> w;
  for (int k = 0; k < nodes; k += stride) w.push_back(k);
  if ((nodes - 1) % stride != 0) w.push_back(nodes - 1);
  return w;
}

// The circuit block of the generated circuit (up to end_circuit).
std::string circuit_block(const run_folder& rf) {
  const std::string text = rf.read("gen/random.in");
  const std::string end = "end_circuit\n";
  return text.substr(0, text.find(end) + end.size());
}

// AC at the table of frequencies, magnitude and phase of every watched node.
std::string ac_circuit(const std::string& block, const std::string& freqs,
                       const std::vector<int>& watched) {
  std::string vars;
  for (int k : watched) {
    const std::string x = "v_x" + std::to_string(k);
    vars += " mag_of_" + x + " phase_of_" + x;
  }
  return block + "begin_solve\n   solve_type ac\n   vary_freq type table " + freqs +
         "\n   begin_output\n      filename ac.dat\n      variables:" + vars +
         "\n   end_output\nend_solve\nend_cf\n";
}

// The same network with a 1 V dc source, its dc point or a transient.
std::string dc_block(const std::string& block) {
  std::string c =
      replaced(block, "type=vsrcac name=V1 p=in n=0 v_peak=1", "type=vsrcdc name=V1 p=in n=0 v=1");
  for (size_t at; (at = c.find("nodev_ac_of_")) != std::string::npos;)
    c.replace(at, 12, "nodev_of_");
  return c;
}

std::string dc_circuit(const std::string& block, const std::vector<int>& watched) {
  std::string vars;
  for (int k : watched) vars += " v_x" + std::to_string(k);
  return dc_block(block) +
         "begin_solve\n   solve_type dc\n   begin_output\n      filename dc.dat\n      variables:" +
         vars + "\n   end_output\nend_solve\nend_cf\n";
}

std::string trns_circuit(const std::string& block, const std::vector<int>& watched) {
  std::string vars;
  for (int k : watched) vars += " v_x" + std::to_string(k);
  return dc_block(block) +
         "begin_solve\n   solve_type trns\n   method: t_end=10u delt_const=1u\n"
         "   begin_output\n      filename trns.dat\n      variables:" +
         vars + "\n   end_output\nend_solve\nend_cf\n";
}

// Every AC row (frequency, then magnitude and phase per watched node)
// against the dense solve: the printed seven digits.
void expect_ac(const rows& got, const std::vector<double>& freqs, const std::vector<element>& net,
               int nodes, const std::vector<int>& watched) {
  ASSERT_EQ(got.size(), freqs.size());
  for (size_t r = 0; r < freqs.size(); r++) {
    ASSERT_EQ(got[r].size(), 1 + 2 * watched.size()) << "row " << r;
    EXPECT_NEAR(got[r][0], freqs[r], 1e-6 * freqs[r]);
    const std::vector<cplx> v = nodal_solve(net, nodes, freqs[r]);
    for (size_t c = 0; c < watched.size(); c++) {
      const cplx want = v[static_cast<size_t>(watched[c])];
      const cplx have = std::polar(got[r][1 + 2 * c], got[r][2 + 2 * c] * pi / 180);
      EXPECT_LE(std::abs(have - want), 3e-6 * std::abs(want))
          << "x" << watched[c] << " at " << freqs[r] << " Hz: " << have << " for " << want;
    }
  }
}

void expect_dc(const rows& got, const std::vector<element>& net, int nodes,
               const std::vector<int>& watched) {
  ASSERT_EQ(got.size(), 1u);
  const std::vector<cplx> v = nodal_solve(net, nodes, 0.0);
  // the row may start with a sweep column
  ASSERT_GE(got[0].size(), watched.size());
  const size_t first = got[0].size() - watched.size();
  for (size_t c = 0; c < watched.size(); c++) {
    const double want = v[static_cast<size_t>(watched[c])].real();
    EXPECT_NEAR(got[0][first + c], want, 1e-6 * std::fabs(want) + 1e-12) << "x" << watched[c];
  }
}

// The tmpdim text with every room of the elimination cut to 1.
std::string rooms_of_one(const std::string& tmpdim) {
  std::istringstream in(tmpdim);
  std::string out, line;
  while (std::getline(in, line)) {
    for (const char* key : {"F_MNZ_W ", "M_MATTTLOP2 ", "M_MATTTLOP3 "})
      if (line.rfind(key, 0) == 0) line = std::string(key) + "1";
    out += line + "\n";
  }
  return out;
}

}  // namespace

// The network of 1000 nodes and 3002 elements: the room written for its
// fill-in (ten times the system's entries) is passed, in AC as in dc.
TEST(RandomNetworks, ThousandNodesRunPastTheWrittenRoom) {
  const int nodes = 1000, stride = 50;
  run_folder gen;
  generate(gen, nodes, 3002, 1, stride);
  const std::vector<element> net = read_net(gen);
  ASSERT_EQ(net.size(), 3002u);
  const std::vector<int> watched = watched_nodes(nodes, stride);
  const std::string block = circuit_block(gen);

  run_folder ac;
  const run_result r = run_circuit(ac, ac_circuit(block, "1000", watched), 120);
  ASSERT_TRUE(r.ok()) << r.log();
  expect_ac(read_rows(ac.path() + "/run/ac.dat"), {1000}, net, nodes, watched);

  run_folder dc;
  const run_result d = run_circuit(dc, dc_circuit(block, watched), 120);
  ASSERT_TRUE(d.ok()) << d.log();
  expect_dc(read_rows(dc.path() + "/run/dc.dat"), net, nodes, watched);
}

// A network of 60 nodes run with every room of the elimination cut to 1
// (F_MNZ_W, M_MATTTLOP2, M_MATTTLOP3): each grows from there, and every
// file is the same as with the room written, right against the dense solve.
TEST(RandomNetworks, RoomsOfOneGrowToTheSameFiles) {
  const int nodes = 60, stride = 6;
  run_folder gen;
  generate(gen, nodes, 180, 7, stride);
  const std::vector<element> net = read_net(gen);
  const std::vector<int> watched = watched_nodes(nodes, stride);
  const std::string block = circuit_block(gen);
  struct section {
    const char* what;
    std::string circuit;
    const char* file;
  };
  const std::vector<section> sections = {
      {"ac", ac_circuit(block, "10 1000 100000", watched), "ac.dat"},
      {"dc", dc_circuit(block, watched), "dc.dat"},
      {"trns", trns_circuit(block, watched), "trns.dat"},
  };
  for (const section& s : sections) {
    SCOPED_TRACE(s.what);
    run_folder rf;
    const run_result written = run_circuit(rf, s.circuit, 60);
    ASSERT_TRUE(written.ok()) << written.log();
    const std::string file = rf.read(std::string("run/") + s.file);
    rf.write("run/tmpdim.in", rooms_of_one(rf.read("run/tmpdim.in")));
    const fatal_result cut = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
    ASSERT_EQ(cut.exit_status, 0) << cut.output;
    EXPECT_EQ(cut.output, written.torvel.output);
    EXPECT_EQ(rf.read(std::string("run/") + s.file), file);
    if (std::string(s.what) == "ac") {
      expect_ac(read_rows(rf.path() + "/run/ac.dat"), {10, 1000, 100000}, net, nodes, watched);
    } else if (std::string(s.what) == "dc") {
      expect_dc(read_rows(rf.path() + "/run/dc.dat"), net, nodes, watched);
    }
  }
}

}  // namespace random_network_test_file
