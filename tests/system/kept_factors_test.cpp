// A sweep's solve over factors whose replayed pivots fail the ordering's
// rule: kept, with the refinement by the elements' residual, where the
// refined figures bound at least refine_keep_digits; elsewhere the caller
// orders again. A random R, L, C network whose values lie 13 decades apart
// (the bench's rlc_sweep_network.sh), ordered at 1 kHz and replayed at
// higher frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gauss_fixture.h"

namespace kept_factors_test_file {

namespace {

typedef std::complex<long double> lcplx;

struct branch {
  char kind;  // R, L, C
  int p, n;   // node indices, -1 the reference node
  double value;
};

// The network of rlc_sweep_network.sh N SEED, from its netlist: 1 V behind
// R0 (50 Ohm) into n0, taken as its Norton current.
std::vector<branch> network(int n, int seed, std::string& where) {
  where = ::testing::TempDir() + "kept_factors_" + std::to_string(n) + "_" + std::to_string(seed);
  const std::string cmd = std::string("bash ") + TORVEL_SOURCE_DIR +
                          "/bench/rlc_sweep_network.sh " + std::to_string(n) + " " +
                          std::to_string(seed) + " " + where + ".in " + where + ".cir";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<branch> out;
  std::ifstream in(where + ".cir");
  std::string line;
  const auto node = [](const std::string& s) { return s == "0" ? -1 : std::stoi(s.substr(1)); };
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, a, b;
    double v = 0.0;
    if (!(w >> name >> a >> b >> v) || name == "R0" || name[0] == 'V' || name[0] == '*') continue;
    if (name[0] != 'R' && name[0] != 'L' && name[0] != 'C') continue;
    out.push_back({name[0], node(a), node(b), v});
  }
  return out;
}

lcplx admittance(const branch& e, long double w) {
  if (e.kind == 'R') return 1.0L / e.value;
  if (e.kind == 'C') return lcplx(0.0L, w * e.value);
  return 1.0L / lcplx(0.0L, w * e.value);
}

const double pi = 3.14159265358979323846;

// The nodal system at f: each (row, column) once, in a fixed order.
sys<cplx> nodal(const std::vector<branch>& net, int n, double f) {
  const long double w = 2.0L * pi * f;
  std::map<std::pair<int, int>, cplx> entries;
  for (int k = 0; k < n; ++k) entries[{k, k}] += 0.0;
  entries[{0, 0}] += 1.0 / 50.0;
  for (const branch& e : net) {
    const cplx y(admittance(e, w));
    if (e.p >= 0) entries[{e.p, e.p}] += y;
    if (e.n >= 0) entries[{e.n, e.n}] += y;
    if (e.p >= 0 && e.n >= 0) {
      entries[{e.p, e.n}] -= y;
      entries[{e.n, e.p}] -= y;
    }
  }
  sys<cplx> s;
  s.name = "network";
  s.n = n;
  for (const auto& x : entries) s.add(x.first.first, x.first.second, x.second);
  s.b.assign(static_cast<size_t>(n), cplx(0.0, 0.0));
  s.b[0] = 1.0 / 50.0;
  return s;
}

// b - A x from each element's own current (its admittance times the
// difference of its ends), in long double: what the system's summed
// entries rounded away is in it.
void element_residual(const std::vector<branch>& net, double f, const std::vector<cplx>& x,
                      std::vector<cplx>& r) {
  const long double w = 2.0L * pi * f;
  std::vector<lcplx> acc(r.size(), lcplx(0.0L, 0.0L));
  acc[0] = lcplx(1.0L / 50.0L) - lcplx(x[0]) / 50.0L;
  for (const branch& e : net) {
    const lcplx v =
        (e.p >= 0 ? lcplx(x[e.p]) : lcplx(0.0L)) - (e.n >= 0 ? lcplx(x[e.n]) : lcplx(0.0L));
    const lcplx i = admittance(e, w) * v;
    if (e.p >= 0) acc[e.p] -= i;
    if (e.n >= 0) acc[e.n] += i;
  }
  for (size_t k = 0; k < r.size(); ++k) r[k] = cplx(acc[k]);
}

// The solution in long double: entries summed from the elements, partial
// pivoting, then corrections by the elements' residual until they stop
// shrinking. Three digits beyond the doubles' judge the solves to 1e-10.
std::vector<lcplx> reference(const std::vector<branch>& net, int n, double f) {
  const long double w = 2.0L * pi * f;
  std::vector<std::vector<lcplx>> a(n, std::vector<lcplx>(n, lcplx(0.0L)));
  a[0][0] += 1.0L / 50.0L;
  for (const branch& e : net) {
    const lcplx y = admittance(e, w);
    if (e.p >= 0) a[e.p][e.p] += y;
    if (e.n >= 0) a[e.n][e.n] += y;
    if (e.p >= 0 && e.n >= 0) {
      a[e.p][e.n] -= y;
      a[e.n][e.p] -= y;
    }
  }
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(perm[c], perm[p]);
    for (int r = c + 1; r < n; ++r) {
      if (a[r][c] == lcplx(0.0L)) continue;
      a[r][c] /= a[c][c];
      for (int k = c + 1; k < n; ++k) a[r][k] -= a[r][c] * a[c][k];
    }
  }
  const auto solve = [&](const std::vector<lcplx>& b) {
    std::vector<lcplx> y(n);
    for (int i = 0; i < n; ++i) {
      lcplx acc = b[perm[i]];
      for (int k = 0; k < i; ++k) acc -= a[i][k] * y[k];
      y[i] = acc;
    }
    for (int i = n - 1; i >= 0; --i) {
      for (int k = i + 1; k < n; ++k) y[i] -= a[i][k] * y[k];
      y[i] /= a[i][i];
    }
    return y;
  };
  std::vector<lcplx> b(n, lcplx(0.0L));
  b[0] = 1.0L / 50.0L;
  std::vector<lcplx> x = solve(b);
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<lcplx> r(n, lcplx(0.0L));
    r[0] = 1.0L / 50.0L - x[0] / 50.0L;
    for (const branch& e : net) {
      const lcplx v = (e.p >= 0 ? x[e.p] : lcplx(0.0L)) - (e.n >= 0 ? x[e.n] : lcplx(0.0L));
      const lcplx i = admittance(e, w) * v;
      if (e.p >= 0) r[e.p] -= i;
      if (e.n >= 0) r[e.n] += i;
    }
    const std::vector<lcplx> d = solve(r);
    for (int i = 0; i < n; ++i) x[i] += d[i];
  }
  return x;
}

struct solved {
  bool kept = false;
  double digits = 0.0;
  std::vector<cplx> x;
};

// Ordered at f_order, replayed at f with the factors kept where a pivot
// fails the rule, and refined by the elements' residual as the AC solve
// refines it (f_order == f: the order of f's own values, the solve the
// caller falls back on).
solved solve_at(const std::vector<branch>& net, int n, double f_order, double f) {
  mat_class m;
  load(m, nodal(net, n, f_order));
  m.solve_jac_ac(0, 1, 2, 0, 0);
  const sys<cplx> at = nodal(net, n, f);
  std::map<std::pair<int, int>, cplx> value;
  for (size_t e = 0; e < at.v.size(); ++e) value[{at.i[e], at.j[e]}] = at.v[e];
  for (int k = 0; k < m.sys_c.m.nnz; ++k)
    m.sys_c.m.val[k] = value[{m.sys_c.m.row[k], m.sys_c.m.col[k]}];
  std::copy(at.b.begin(), at.b.end(), m.sys_c.rhs.begin());
  m.sys_c.elim.keep_poor_replays = true;
  m.solve_jac_ac(1, 0, 0, 1, 3);
  m.sys_c.elim.check_residual(m.sys_c.system());
  solved s;
  s.kept = m.sys_c.elim.kept_poor;
  m.sys_c.elim.refine(
      m.sys_c.system(), nullptr,
      [&](const std::vector<cplx>& x, std::vector<cplx>& r) { element_residual(net, f, x, r); });
  s.digits = m.sys_c.elim.kept_digits;
  s.x.assign(m.sys_c.elim.sol_w.begin(), m.sys_c.elim.sol_w.begin() + n);
  return s;
}

// The largest relative error of the node voltages against the reference.
double worst_error(const std::vector<cplx>& x, const std::vector<lcplx>& want) {
  double worst = 0.0;
  for (size_t i = 0; i < want.size(); ++i)
    worst = std::max<double>(worst, std::abs(lcplx(x[i]) - want[i]) / std::abs(want[i]));
  return worst;
}

// Seeds 1 and 6 of the 200-node network, ordered at 1 kHz. Measured over
// the 61 frequencies to 1 GHz: every kept solve bounds either fewer than 7
// digits (its worst node 8.5e-8 to 5.5 off) or more than 13 (2.4e-14 off
// at most), and the order of the frequency's own values, refined, is within
// 1.1e-16 at every one. Below refine_keep_digits the kept figures are off
// by more than the 1e-9 that makes a frequency's figure one whatever order
// solved it, and its bound holds; above it they are right to 1e-10, where
// ordering again would cost the elimination's search for nothing.
TEST(KeptFactors, KeptWhereTheRefinedFiguresBoundTenDigits) {
  struct kept_case {
    int seed;
    int point;  // f = 1 kHz x 10^(point / 10)
    bool enough;
  };
  const kept_case cases[] = {
      {6, 50, false}, {6, 51, false}, {6, 52, false}, {6, 53, false}, {6, 54, false},
      {6, 44, true},  {6, 49, true},  {1, 57, true},  {1, 60, true},
  };
  const int n = 200;
  std::map<int, std::vector<branch>> nets;
  for (const kept_case& c : cases) {
    std::string where;
    if (!nets.count(c.seed)) nets[c.seed] = network(n, c.seed, where);
    const std::vector<branch>& net = nets[c.seed];
    const double f = 1e3 * std::pow(10.0, c.point / 10.0);
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " at " + std::to_string(f) + " Hz");
    const std::vector<lcplx> want = reference(net, n, f);
    const solved kept = solve_at(net, n, 1e3, f);
    ASSERT_TRUE(kept.kept);
    const double err = worst_error(kept.x, want);
    if (c.enough) {
      EXPECT_GE(kept.digits, refine_keep_digits);
      EXPECT_LE(err, 1e-10);
    } else {
      EXPECT_LT(kept.digits, refine_keep_digits);
      EXPECT_GT(err, 1e-9);
      EXPECT_LE(err, std::pow(10.0, -kept.digits));
    }
    // What the caller falls back on: the order of this frequency's values.
    EXPECT_LE(worst_error(solve_at(net, n, f, f).x, want), 1e-12);
  }
}

}  // namespace

}  // namespace kept_factors_test_file
