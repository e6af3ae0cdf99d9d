// The recorded elimination on circuit matrices: an RC ladder and a 2-D RC
// grid (G + C/h, with a voltage source at the first node and its current as
// the last unknown; once more with its rows in the order the simulator
// stacks them when the source comes first), n = 10 .. 10,000 unknowns. Per
// size: the threshold ordering, a replay that factors and solves (mode 3),
// a solve alone (mode 2), the operation-list lengths, the bytes the
// elimination holds and the peak resident size; and, where the sparse LU
// library KLU is present, its refactor plus solve on the same matrix as a
// comparison figure.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "knuth.h"
#include "mat_class.h"

#ifdef TORVEL_HAVE_KLU
#include <klu.h>
#endif

namespace {

struct triplets {
  int n = 0;
  std::vector<int> i, j;
  std::vector<double> v;
  void add(int r, int c, double x) {
    i.push_back(r);
    j.push_back(c);
    v.push_back(x);
  }
};

// Nodes 0 .. nodes-1 joined by conductances g, each with c/h to ground;
// a voltage source on node 0 (unknown n-1 is its current).
triplets rc_network(int nodes, const std::vector<std::pair<int, int>>& branches) {
  const double g = 1e-3, c_over_h = 1e-6;
  std::vector<double> diag(nodes, c_over_h);
  triplets t;
  t.n = nodes + 1;
  for (const auto& b : branches) {
    diag[b.first] += g;
    diag[b.second] += g;
  }
  std::vector<std::vector<std::pair<int, double>>> rows(nodes);
  for (const auto& b : branches) {
    rows[b.first].push_back({b.second, -g});
    rows[b.second].push_back({b.first, -g});
  }
  for (int k = 0; k < nodes; ++k) {
    rows[k].push_back({k, diag[k]});
    for (const auto& e : rows[k]) t.add(k, e.first, e.second);
  }
  t.add(0, nodes, 1.0);  // source current into node 0
  t.add(nodes, 0, 1.0);  // source equation: v0 = E
  return t;
}

triplets ladder(int n) {
  const int nodes = std::max(1, n - 1);
  std::vector<std::pair<int, int>> br;
  for (int k = 0; k + 1 < nodes; ++k) br.push_back({k, k + 1});
  return rc_network(nodes, br);
}

triplets grid(int n) {
  const int side = std::max(2, static_cast<int>(std::lround(std::sqrt(n - 1.0))));
  std::vector<std::pair<int, int>> br;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int k = y * side + x;
      if (x + 1 < side) br.push_back({k, k + 1});
      if (y + 1 < side) br.push_back({k, k + side});
    }
  }
  return rc_network(side * side, br);
}

// f_mnz_w: work entries per system entry (room for the fill-in).
void load(mat_class& m, const triplets& t, int f_mnz_w) {
  m.sys.m.nrow = m.sys.m.ncol = m.sys.m.mrow = t.n;
  m.sys.m.mnz = static_cast<int>(t.v.size());
  for (std::vector<int>* a : {&m.sys.m.row, &m.sys.m.col, &m.sys.m.prow, &m.sys.m.pcol})
    a->assign(m.sys.m.mnz, -1);
  for (std::vector<int>* a : {&m.sys.m.srow, &m.sys.m.scol, &m.sys.m.erow, &m.sys.m.ecol})
    a->assign(t.n, -1);
  m.sys.m.val.assign(m.sys.m.mnz, 0.0);
  m.sys.rhs.assign(t.n, 0.0);
  m.sys.rhs[t.n - 1] = 1.0;
  knuth_zero(t.n, t.n, m.sys.m.nnz, m.sys.m.srow.data(), m.sys.m.scol.data(), m.sys.m.erow.data(),
             m.sys.m.ecol.data());
  for (size_t k = 0; k < t.v.size(); ++k)
    knuth_addentry(t.n, t.n, m.sys.m.nnz, m.sys.m.val.data(), m.sys.m.row.data(),
                   m.sys.m.col.data(), m.sys.m.prow.data(), m.sys.m.pcol.data(),
                   m.sys.m.srow.data(), m.sys.m.scol.data(), m.sys.m.erow.data(),
                   m.sys.m.ecol.data(), t.i[k], t.j[k], t.v[k]);
  m.sys.size_elimination(f_mnz_w, 1LL << 40, 1LL << 40);
}

double peak_rss_bytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) * 1024.0;
}

void report(benchmark::State& state, const mat_class& m) {
  state.counters["n"] = m.sys.elim.nrow_w;
  state.counters["nnz"] = m.sys.m.nnz;
  state.counters["fill"] = m.sys.elim.nnz_w - m.sys.m.nnz;
  state.counters["list1"] = static_cast<double>(m.sys.elim.n_matttlop1);
  state.counters["list2"] = static_cast<double>(m.sys.elim.n_matttlop2);
  state.counters["list3"] = static_cast<double>(m.sys.elim.n_matttlop3);
  // the record, the values of the entries in use, and their pattern (row,
  // column and two links) in the work matrix
  state.counters["rec_bytes"] = static_cast<double>(m.sys.elim.rec.bytes());
  state.counters["val_bytes"] = static_cast<double>(m.sys.elim.nnz_w) * sizeof(double);
  state.counters["pattern_bytes"] = static_cast<double>(m.sys.elim.nnz_w) * 4 * sizeof(int);
  state.counters["peak_rss"] = peak_rss_bytes();
}

// The grid with its rows in the order the simulator stacks them when the
// source is the circuit's first element: the node row of the driven node,
// then the source's equation, then the other node rows. Each node's
// self-term then sits one column left of the diagonal, and the Markowitz
// ties, broken in row order, pick other pivots than on the grid above
// (same matrix, rows numbered node by node, equation last).
triplets grid_source_first(int n) {
  triplets t = grid(n);
  const int eq = t.n - 1;
  for (int& r : t.i) r = r == eq ? 1 : r == 0 ? 0 : r + 1;
  return t;
}

triplets make(int kind, int n) {
  return kind == 0 ? ladder(n) : kind == 1 ? grid(n) : grid_source_first(n);
}

void load(mat_class& m, const benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  load(m, make(kind, static_cast<int>(state.range(1))), kind == 0 ? 2 : 10);
}

void BM_Order(benchmark::State& state) {
  mat_class m;
  load(m, state);
  for (auto _ : state) m.solve_jac(0, 1, 2, 0, 0, nullptr);
  report(state, m);
}

void BM_ReplayMode3(benchmark::State& state) {
  mat_class m;
  load(m, state);
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  for (auto _ : state) {
    m.solve_jac(1, 0, 0, 1, 3, nullptr);
    benchmark::DoNotOptimize(m.sys.elim.sol_w.data());
  }
  report(state, m);
}

void BM_ReplayMode2(benchmark::State& state) {
  mat_class m;
  load(m, state);
  m.solve_jac(0, 1, 2, 0, 0, nullptr);
  m.solve_jac(1, 0, 0, 1, 3, nullptr);
  for (auto _ : state) {
    m.solve_jac(1, 0, 0, 1, 2, nullptr);
    benchmark::DoNotOptimize(m.sys.elim.sol_w.data());
  }
  report(state, m);
}

// kind 0 ladder, 1 grid, 2 grid with the source's equation as row 1; n
void sizes(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1, 2})
    for (int n : {10, 100, 1000, 10000}) b->Args({kind, n});
  b->ArgNames({"grid", "n"});
}

BENCHMARK(BM_Order)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayMode3)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayMode2)->Apply(sizes)->Unit(benchmark::kMicrosecond);

#ifdef TORVEL_HAVE_KLU
// Compressed columns of the same matrix.
struct csc {
  std::vector<int> p, i;
  std::vector<double> x;
};

csc to_csc(const triplets& t) {
  csc a;
  a.p.assign(t.n + 1, 0);
  for (int c : t.j) ++a.p[c + 1];
  for (int c = 0; c < t.n; ++c) a.p[c + 1] += a.p[c];
  std::vector<int> next(a.p.begin(), a.p.end() - 1);
  a.i.resize(t.v.size());
  a.x.resize(t.v.size());
  for (size_t k = 0; k < t.v.size(); ++k) {
    const int q = next[t.j[k]]++;
    a.i[q] = t.i[k];
    a.x[q] = t.v[k];
  }
  return a;
}

void BM_KluAnalyzeFactor(benchmark::State& state) {
  const triplets t = make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  csc a = to_csc(t);
  klu_common common;
  klu_defaults(&common);
  for (auto _ : state) {
    klu_symbolic* sym = klu_analyze(t.n, a.p.data(), a.i.data(), &common);
    klu_numeric* num = klu_factor(a.p.data(), a.i.data(), a.x.data(), sym, &common);
    klu_free_numeric(&num, &common);
    klu_free_symbolic(&sym, &common);
  }
}

void BM_KluRefactorSolve(benchmark::State& state) {
  const triplets t = make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  csc a = to_csc(t);
  klu_common common;
  klu_defaults(&common);
  klu_symbolic* sym = klu_analyze(t.n, a.p.data(), a.i.data(), &common);
  klu_numeric* num = klu_factor(a.p.data(), a.i.data(), a.x.data(), sym, &common);
  std::vector<double> b(t.n, 0.0);
  for (auto _ : state) {
    klu_refactor(a.p.data(), a.i.data(), a.x.data(), sym, num, &common);
    std::fill(b.begin(), b.end(), 0.0);
    b[t.n - 1] = 1.0;
    klu_solve(sym, num, t.n, 1, b.data(), &common);
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["n"] = t.n;
  state.counters["factor_entries"] = num->lnz + num->unz;
  state.counters["klu_bytes"] = static_cast<double>(common.memusage);
  klu_free_numeric(&num, &common);
  klu_free_symbolic(&sym, &common);
}

BENCHMARK(BM_KluAnalyzeFactor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KluRefactorSolve)->Apply(sizes)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
