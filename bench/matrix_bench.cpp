// Cost of the Markowitz pivot steps on a 1000 x 1000 sparse matrix with about
// five entries per row (the diagonal and four random off-diagonal columns,
// fixed seed): counting, choosing (structural and threshold rules) and
// exchanging rows and columns, alone and as one ordering pass without
// elimination.
#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

#include "knuth.h"
#include "markowitz.h"

namespace {

// A sparse matrix in linked row and column lists, with the work arrays of the pivot routines
// beside it. The methods pass these arrays on, so a benchmark names only the step k and the pivot.
struct sparse_system {
  int n = 0;
  int nnz = 0;
  std::vector<double> val, rhs, valmax_row, valmax_col;
  std::vector<int> row, col, prow, pcol, srow, scol, erow, ecol;
  std::vector<int> nnz_row, nnz_col, l_cand, row_perm, col_perm;

  // The capacity is exactly what gets added, 1000 * 5 = 5000 entries, with no room for fill-in.
  // per_row must not exceed size, as a row cannot hold more distinct columns.
  explicit sparse_system(int size, int per_row = 5, unsigned seed = 2026) : n(size) {
    const int cap = n * per_row;
    val.assign(cap, 0.0);
    row.assign(cap, -1);
    col.assign(cap, -1);
    prow.assign(cap, -1);
    pcol.assign(cap, -1);
    l_cand.assign(cap, 0);
    srow.assign(n, -1);
    scol.assign(n, -1);
    erow.assign(n, -1);
    ecol.assign(n, -1);
    rhs.assign(n, 1.0);
    valmax_row.assign(n, 0.0);
    valmax_col.assign(n, 0.0);
    nnz_row.assign(n, 0);
    nnz_col.assign(n, 0);
    row_perm.resize(n);
    col_perm.resize(n);
    // The permutations start as the identity, and each exchange is recorded in them.
    std::iota(row_perm.begin(), row_perm.end(), 0);
    std::iota(col_perm.begin(), col_perm.end(), 0);
    knuth_zero(n, n, nnz, srow.data(), scol.data(), erow.data(), ecol.data());
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 0; i < n; ++i) {
      // The diagonal lies between 3 and 5 and the other values between -1 and 1, so the diagonal
      // is the largest entry of its row.
      add(i, i, 4.0 + value(gen));
      // A column already in the row, the diagonal included, is drawn again without counting, so
      // every row ends with exactly per_row distinct entries.
      for (int added = 1; added < per_row;) {
        const int j = pick(gen);
        truefalse found = F;
        int pos = -1;
        knuth_check_ij(n, col.data(), prow.data(), srow.data(), i, j, found, pos);
        if (found == T) continue;
        add(i, j, value(gen));
        ++added;
      }
    }
  }

  void add(int i, int j, double v) {
    knuth_addentry(n, n, nnz, val.data(), row.data(), col.data(), prow.data(), pcol.data(),
                   srow.data(), scol.data(), erow.data(), ecol.data(), i, j, v);
  }

  void count(int k) {
    nnz_active_k(k, nnz_row.data(), nnz_col.data(), n, n, col.data(), prow.data(), srow.data());
  }
  // Besides the counts this fills the largest values per row and column, which choose_threshold
  // reads. It must therefore run first, with the same k.
  void count_threshold(int k) {
    nnz_active_k_1(k, nnz_row.data(), nnz_col.data(), n, n, col.data(), prow.data(), srow.data(),
                   valmax_row.data(), valmax_col.data(), val.data());
  }
  void choose(int k, int& pos, int& r, int& c) {
    markow_1_k(k, nnz_row.data(), nnz_col.data(), pos, r, c, n, n, col.data(), prow.data(),
               srow.data());
  }
  // The pivot's position, row and column come back through the references. The last argument,
  // 0.25, is the threshold relative to the largest values.
  void choose_threshold(int k, int& pos, int& r, int& c) {
    markow_2_k(k, nnz, nnz_row.data(), nnz_col.data(), pos, r, c, n, n, col.data(), prow.data(),
               srow.data(), l_cand.data(), valmax_row.data(), valmax_col.data(), val.data(), 0.25);
  }
  // The right-hand side moves with the rows; a column exchange leaves it alone and reorders only
  // the unknowns.
  void exchange_rows(int k, int r) {
    row_exch_k(n, n, k, r, nnz, row_perm.data(), row.data(), col.data(), prow.data(), pcol.data(),
               srow.data(), scol.data(), erow.data(), ecol.data(), rhs.data());
  }
  void exchange_cols(int k, int c) {
    col_exch_k(n, n, k, c, nnz, col_perm.data(), row.data(), col.data(), prow.data(), pcol.data(),
               srow.data(), scol.data(), erow.data(), ecol.data());
  }
};

const int size = 1000;

// Nothing is exchanged, so each pass sees the same matrix. k = 0 has all 1000 rows and columns
// active, k = 500 only the last 500.
void BM_CountAndChooseStructural(benchmark::State& state) {
  sparse_system s(size);
  const int k = static_cast<int>(state.range(0));
  int pos = 0, r = 0, c = 0;
  for (auto _ : state) {
    s.count(k);
    s.choose(k, pos, r, c);
    benchmark::DoNotOptimize(pos);
  }
}
BENCHMARK(BM_CountAndChooseStructural)->Arg(0)->Arg(500);

void BM_CountAndChooseThreshold(benchmark::State& state) {
  sparse_system s(size);
  const int k = static_cast<int>(state.range(0));
  int pos = 0, r = 0, c = 0;
  for (auto _ : state) {
    s.count_threshold(k);
    s.choose_threshold(k, pos, r, c);
    benchmark::DoNotOptimize(pos);
  }
}
BENCHMARK(BM_CountAndChooseThreshold)->Arg(0)->Arg(500);

// Swapping the same two rows again undoes the swap, so the matrix alternates between two states
// and the work does not drift however many passes are run.
void BM_RowExchange(benchmark::State& state) {
  sparse_system s(size);
  for (auto _ : state) {
    s.exchange_rows(0, size - 1);
    benchmark::DoNotOptimize(s.scol.data());
  }
}
BENCHMARK(BM_RowExchange);

// As with the rows, every second pass restores the matrix.
void BM_ColExchange(benchmark::State& state) {
  sparse_system s(size);
  for (auto _ : state) {
    s.exchange_cols(0, size - 1);
    benchmark::DoNotOptimize(s.srow.data());
  }
}
BENCHMARK(BM_ColExchange);

// The first half of an ordering's steps (count, choose, exchange), without
// the elimination and its fill-in: the pattern work an ordering pays besides
// its elimination. Without fill-in the active part empties towards the end,
// so the later steps are left out.
void BM_HalfOrderingStructural(benchmark::State& state) {
  for (auto _ : state) {
    // The exchanges alter the matrix, so each pass needs a fresh one, and building it is kept out
    // of the measured time.
    state.PauseTiming();
    sparse_system s(size);
    state.ResumeTiming();
    int pos = 0, r = 0, c = 0;
    for (int k = 0; k < size / 2; ++k) {
      s.count(k);
      s.choose(k, pos, r, c);
      // The two exchanges bring the pivot to position (k, k). Moving rows does not change column
      // numbers, so c is still valid after the first. A pivot already in place costs no exchange.
      if (r != k) s.exchange_rows(k, r);
      if (c != k) s.exchange_cols(k, c);
    }
    benchmark::DoNotOptimize(s.row_perm.data());
  }
}
BENCHMARK(BM_HalfOrderingStructural)->Unit(benchmark::kMillisecond);

}  // namespace
