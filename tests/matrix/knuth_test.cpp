// The knuth form: adding, looking up, copying, stacking and the consistency
// checks, real and complex.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fatal.h"
#include "kit_fixture.h"
#include "knuth.h"

namespace knuth_test_file {

namespace {

// The sizes are asserted before any indexing, so a short result stops this helper instead of
// reading past its end. An ASSERT returns only from the helper, so the calling test runs on.
// Values are compared exactly, because the tests expect them to be carried over and never
// recomputed.
template <typename V>
void expect_same_dense(const std::vector<std::vector<V>>& got,
                       const std::vector<std::vector<V>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size());
    for (size_t j = 0; j < got[i].size(); ++j) EXPECT_EQ(got[i][j], want[i][j]) << i << "," << j;
  }
}

// The same row is built in ascending and descending column order. Both walks must give 0 to 4,
// while the positions behind them differ.
TEST(KnuthAdd, RowsSortedWhateverTheOrderPositionsFollowAddition) {
  kmat<double> up(1, 5, 5), down(1, 5, 5);
  for (int j = 0; j < 5; ++j) up.add(0, j, 1.0 + j);
  for (int j = 4; j >= 0; --j) down.add(0, j, 1.0 + j);
  EXPECT_EQ(up.row_cols(0), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(down.row_cols(0), (std::vector<int>{0, 1, 2, 3, 4}));
  // Positions are the order of addition: column 4 was added first.
  EXPECT_EQ(down.col[0], 4);
  // Columns are added as 4, 3, 2, 1, 0, so column j sits at position 4 - j: the row begins at
  // position 4 (column 0) and ends at position 0 (column 4).
  EXPECT_EQ(down.srow[0], 4);
  EXPECT_EQ(down.erow[0], 0);
  down.check();
}

TEST(KnuthAdd, InsertsBetweenAndAtTheHead) {
  kmat<double> m(3, 8, 4);
  m.add(2, 1, 1.0);
  m.add(2, 7, 7.0);
  m.add(2, 5, 5.0);
  // Positions 0, 1 and 2 hold columns 1, 7 and 5, so the sorted chain is 0 -> 2 -> 1. Column 5
  // goes between the other two by relinking alone; the head and the tail stay where they were.
  EXPECT_EQ(m.srow[2], 0);
  EXPECT_EQ(m.erow[2], 1);
  EXPECT_EQ(m.prow[0], 2);
  EXPECT_EQ(m.prow[2], 1);
  m.add(2, 0, 0.0);  // a zero value is stored like any other
  EXPECT_EQ(m.nnz, 4);
  // Column 0 sorts before column 1, so the new position 3 takes over as head of row 2. It is also
  // the only entry of column 0, hence the head there too.
  EXPECT_EQ(m.srow[2], 3);
  EXPECT_EQ(m.row_cols(2), (std::vector<int>{0, 1, 5, 7}));
  EXPECT_EQ(m.scol[0], 3);
  m.check();
}

TEST(KnuthAdd, ColumnsSortedByRow) {
  kmat<double> m(4, 1, 4);
  // Rows 2, 0, 3, 1 take positions 0 to 3, so the sorted column walk visits positions 1, 3, 0, 2
  // and its tail is position 2, which holds row 3.
  for (int i : {2, 0, 3, 1}) m.add(i, 0, i);
  std::vector<int> rows;
  for (int p = m.scol[0]; p != -1; p = m.pcol[p]) rows.push_back(m.row[p]);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(m.row[m.ecol[0]], 3);
}

TEST(KnuthAdd, DuplicateAndLoopReports) {
  fatal_result r = run_fatal([] {
    kmat<double> m(3, 3, 3);
    m.add(1, 2, 1.0);
    m.add(1, 2, 2.0);
  });
  EXPECT_EQ(r.exit_status, 1);
  // The whole text is compared, so the reported indices must be the zero-based ones passed to add:
  // column 2 of row 1. The complex form below is expected to print a shorter message without them.
  EXPECT_EQ(r.output,
            "knuth_addentry: i_col=col_given !\n"
            "  Something wrong with the system matrix?\n"
            "  i_col = 2, col_given = 2\n"
            "  row_given = 1\n"
            "  Halting...\n");

  r = run_fatal([] {
    kmat<cplx> m(3, 3, 3);
    m.add(1, 2, cplx(1, 1));
    m.add(1, 2, cplx(2, 0));
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "knuth_addentry_c: i_col=col_given !\n"
            "  Something wrong with the system matrix?\n"
            "  Halting...\n");

  // The count is changed after construction, so the vectors keep their 1 x 1 size and only the
  // bound handed to the addition is impossible. This reaches the report for a search that runs out
  // without finding a place.
  r = run_fatal([] {
    kmat<double> m(1, 1, 2);
    m.n_col = -1;
    m.add(0, 0, 1.0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "knuth_addentry: did not exit from outer loop. Halting...\n");

  // The complex form is driven through the row count instead, which leads to its inner-loop
  // report.
  r = run_fatal([] {
    kmat<cplx> m(1, 1, 2);
    m.n_row = -1;
    m.add(0, 0, 1.0);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "knuth_addentry_c: did not exit from inner loop. Halting...\n");
}

// The lookup is handed only the column numbers, the row links and the row heads, so it depends on
// the row lists and not on the column lists.
TEST(KnuthLookup, FindsEntriesAndKeepsPositionWhenAbsent) {
  kmat<double> m(3, 4, 4);
  m.add(0, 3, 1.0);
  m.add(0, 1, 2.0);
  truefalse found = T;
  // 42 lies outside the four positions this form can hold, so finding it unchanged after a failed
  // lookup shows that pos was not written.
  int pos = 42;
  knuth_check_ij(m.n_col, m.col.data(), m.prow.data(), m.srow.data(), 0, 3, found, pos);
  EXPECT_EQ(found, T);
  EXPECT_EQ(pos, 0);
  pos = 42;
  // Column 2 falls between the stored columns 1 and 3 of row 0: the row has entries on both sides,
  // but no match.
  knuth_check_ij(m.n_col, m.col.data(), m.prow.data(), m.srow.data(), 0, 2, found, pos);
  EXPECT_EQ(found, F);
  EXPECT_EQ(pos, 42);
  // Row 2 has no entries at all, so its head is -1. Here pos still carries the 42 left over from
  // the previous failed lookup.
  knuth_check_ij(m.n_col, m.col.data(), m.prow.data(), m.srow.data(), 2, 0, found, pos);
  EXPECT_EQ(found, F);
  EXPECT_EQ(pos, 42);
}

TEST(KnuthZero, NextAdditionTakesPositionZero) {
  kmat<double> m(2, 2, 4);
  m.add(0, 0, 1.0);
  m.add(1, 1, 2.0);
  // Only the counts, heads and tails are passed. The old values, indices and links stay in their
  // vectors, but nothing leads to them any more.
  knuth_zero(m.n_row, m.n_col, m.nnz, m.srow.data(), m.scol.data(), m.erow.data(), m.ecol.data());
  EXPECT_EQ(m.nnz, 0);
  m.check();
  m.add(1, 0, 5.0);
  // The new entry overwrites position 0, whose row number changes from 0 to 1, and row 0 must stay
  // empty although it once owned that position.
  EXPECT_EQ(m.srow[1], 0);
  EXPECT_EQ(m.row[0], 1);
  EXPECT_EQ(m.srow[0], -1);
  m.check();
}

// Random patterns, added in shuffled order, against their dense pictures.
TEST(KnuthRandom, ListsAgreeWithDenseReference) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::vector<std::vector<double>> d;
    kmat<double> m = random_kmat<double>(17, 23, 0.2, seed, d);
    m.check();
    // Each walk follows only its own set of links, so an entry lost from the column lists would
    // still appear in the row picture. The real fixture stores no zeros, so a lost entry always
    // shows up as a difference from the reference.
    expect_same_dense(m.by_rows(), d);
    expect_same_dense(m.by_cols(), d);
    std::vector<std::vector<cplx>> dc;
    kmat<cplx> mc = random_kmat<cplx>(13, 9, 0.3, seed, dc);
    mc.check();
    expect_same_dense(mc.by_rows(), dc);
    expect_same_dense(mc.by_cols(), dc);
  }
}

TEST(KnuthCopy, CopiesKeepPositions) {
  std::vector<std::vector<double>> d;
  kmat<double> a = random_kmat<double>(9, 7, 0.3, 11, d);
  // The target starts as 0 x 0 with storage for 9 x 7, so its counts must come from the copy. Its
  // capacity is exactly a.nnz, the same as that of a, which lets whole vectors be compared below
  // without unused slots getting in the way.
  kmat<double> b(0, 0, a.nnz, 9, 7);
  knuth_copy(a.n_row, a.n_col, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(),
             a.pcol.data(), a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), b.n_row,
             b.n_col, b.nnz, b.val.data(), b.row.data(), b.col.data(), b.prow.data(), b.pcol.data(),
             b.srow.data(), b.scol.data(), b.erow.data(), b.ecol.data());
  EXPECT_EQ(b.n_row, 9);
  EXPECT_EQ(b.n_col, 7);
  EXPECT_EQ(b.val, a.val);
  EXPECT_EQ(b.prow, a.prow);
  EXPECT_EQ(b.ecol, a.ecol);
  b.check();

  // This copy takes no value arrays, so a real pattern can be copied into a complex form. The
  // target's values must remain the zeros set by its constructor.
  kmat<cplx> p(0, 0, a.nnz, 9, 7);
  knuth_copy_1(a.n_row, a.n_col, a.nnz, a.row.data(), a.col.data(), a.prow.data(), a.pcol.data(),
               a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), p.n_row, p.n_col, p.nnz,
               p.row.data(), p.col.data(), p.prow.data(), p.pcol.data(), p.srow.data(),
               p.scol.data(), p.erow.data(), p.ecol.data());
  EXPECT_EQ(p.nnz, a.nnz);
  EXPECT_EQ(p.row, a.row);
  EXPECT_EQ(p.pcol, a.pcol);
  EXPECT_EQ(p.val, std::vector<cplx>(a.nnz, cplx(0.0)));  // values not copied
  p.check();

  std::vector<std::vector<cplx>> dc;
  kmat<cplx> ac = random_kmat<cplx>(5, 6, 0.4, 12, dc);
  kmat<cplx> bc(0, 0, ac.nnz, 5, 6);
  knuth_copy_c(ac.n_row, ac.n_col, ac.nnz, ac.val.data(), ac.row.data(), ac.col.data(),
               ac.prow.data(), ac.pcol.data(), ac.srow.data(), ac.scol.data(), ac.erow.data(),
               ac.ecol.data(), bc.n_row, bc.n_col, bc.nnz, bc.val.data(), bc.row.data(),
               bc.col.data(), bc.prow.data(), bc.pcol.data(), bc.srow.data(), bc.scol.data(),
               bc.erow.data(), bc.ecol.data());
  expect_same_dense(bc.by_rows(), dc);
}

// The four stacking forms of one value type, each checked against the dense
// picture of [A B] or A above B, with A's positions kept and B's shifted.
template <typename V>
struct stacker {
  // The template only declares these functions. The definitions are the explicit specializations
  // for double and cplx below, so a further value type needs its own four.
  static void beside(const kmat<V>& a, const kmat<V>& b, kmat<V>& c);
  static void below(const kmat<V>& a, const kmat<V>& b, kmat<V>& c);
  // The in-place forms grow a itself, so its vectors must already have room for the entries of
  // both parts and for the added columns or rows.
  static void beside_in_place(kmat<V>& a, const kmat<V>& b);
  static void below_in_place(kmat<V>& a, const kmat<V>& b);
};

// Expands to the twelve arguments of one form, for a source as well as for a target. The parameter
// is repeated in every argument and not parenthesized, so pass a plain variable name.
#define STACK_ARGS_A(a)                                                                            \
  a.n_row, a.n_col, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(), a.pcol.data(), \
      a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data()
// Stops before the tails, because the routines take just one tail array of B: the column tails
// when B goes beside A, the row tails when it goes below.
#define STACK_B_HEAD(b)                                                                            \
  b.n_row, b.n_col, b.nnz, b.val.data(), b.row.data(), b.col.data(), b.prow.data(), b.pcol.data(), \
      b.srow.data(), b.scol.data()

template <>
void stacker<double>::beside(const kmat<double>& a, const kmat<double>& b, kmat<double>& c) {
  knuth_append_1(STACK_ARGS_A(a), STACK_B_HEAD(b), b.ecol.data(), STACK_ARGS_A(c));
}
template <>
void stacker<double>::below(const kmat<double>& a, const kmat<double>& b, kmat<double>& c) {
  knuth_append_2(STACK_ARGS_A(a), STACK_B_HEAD(b), b.erow.data(), STACK_ARGS_A(c));
}
template <>
void stacker<double>::beside_in_place(kmat<double>& a, const kmat<double>& b) {
  knuth_append_1a(STACK_ARGS_A(a), STACK_B_HEAD(b), b.ecol.data());
}
template <>
void stacker<double>::below_in_place(kmat<double>& a, const kmat<double>& b) {
  knuth_append_2a(STACK_ARGS_A(a), STACK_B_HEAD(b), b.erow.data());
}
template <>
void stacker<cplx>::beside(const kmat<cplx>& a, const kmat<cplx>& b, kmat<cplx>& c) {
  knuth_append_1_c(STACK_ARGS_A(a), STACK_B_HEAD(b), b.ecol.data(), STACK_ARGS_A(c));
}
template <>
void stacker<cplx>::below(const kmat<cplx>& a, const kmat<cplx>& b, kmat<cplx>& c) {
  knuth_append_2_c(STACK_ARGS_A(a), STACK_B_HEAD(b), b.erow.data(), STACK_ARGS_A(c));
}
template <>
void stacker<cplx>::beside_in_place(kmat<cplx>& a, const kmat<cplx>& b) {
  knuth_append_1a_c(STACK_ARGS_A(a), STACK_B_HEAD(b), b.ecol.data());
}
template <>
void stacker<cplx>::below_in_place(kmat<cplx>& a, const kmat<cplx>& b) {
  knuth_append_2a_c(STACK_ARGS_A(a), STACK_B_HEAD(b), b.erow.data());
}

// Builds each stack twice, into a separate target and in place, and compares the target with a
// dense reference and the two results with each other.
template <typename V>
void check_stacking(unsigned seed, double density_b) {
  const int n = 8, ma = 6, mb = 5;
  std::vector<std::vector<V>> da, db;
  // The spare 200 entries, 20 rows and 20 columns are for the in-place forms, which run on copies
  // of a. The largest result has 8 x 11 cells, so 200 entries are always enough.
  kmat<V> a = random_kmat<V>(n, ma, 0.3, seed, da, 200, 20, 20);
  kmat<V> b = random_kmat<V>(n, mb, density_b, seed + 100, db);
  kmat<V> c(0, 0, 200, 20, 20);
  stacker<V>::beside(a, b, c);
  c.check("beside");
  ASSERT_EQ(c.n_col, ma + mb);
  ASSERT_EQ(c.nnz, a.nnz + b.nnz);
  std::vector<std::vector<V>> want = da;
  // [A B] in dense form: each row of B is attached to the same row of A, giving 6 + 5 = 11
  // columns.
  for (int i = 0; i < n; ++i) want[i].insert(want[i].end(), db[i].begin(), db[i].end());
  expect_same_dense(c.by_rows(), want);
  for (int p = 0; p < a.nnz; ++p) EXPECT_EQ(c.val[p], a.val[p]);
  // B's entries follow A's in their own order, so entry p of B must land at position a.nnz + p.
  for (int p = 0; p < b.nnz; ++p) EXPECT_EQ(c.val[a.nnz + p], b.val[p]);
  // The in-place form changes its first argument, and a is needed unchanged for the stacking
  // below.
  kmat<V> a_in = a;
  stacker<V>::beside_in_place(a_in, b);
  a_in.check("beside in place");
  expect_same_dense(a_in.by_rows(), want);
  // Equal links position by position show that both forms produce the same lists, not merely the
  // same dense picture. The comparison stops at c.nnz because the two capacities differ.
  for (int p = 0; p < c.nnz; ++p) EXPECT_EQ(a_in.prow[p], c.prow[p]);

  // Below: B gets A's column count.
  std::vector<std::vector<V>> dbb;
  kmat<V> bb = random_kmat<V>(4, ma, density_b, seed + 200, dbb);
  kmat<V> c2(0, 0, 200, 20, 20);
  stacker<V>::below(a, bb, c2);
  c2.check("below");
  ASSERT_EQ(c2.n_row, n + 4);
  std::vector<std::vector<V>> want2 = da;
  want2.insert(want2.end(), dbb.begin(), dbb.end());
  expect_same_dense(c2.by_cols(), want2);
  expect_same_dense(c2.by_rows(), want2);
  for (int p = 0; p < bb.nnz; ++p) EXPECT_EQ(c2.val[a.nnz + p], bb.val[p]);
  kmat<V> a_in2 = a;
  stacker<V>::below_in_place(a_in2, bb);
  a_in2.check("below in place");
  expect_same_dense(a_in2.by_cols(), want2);
  for (int p = 0; p < c2.nnz; ++p) EXPECT_EQ(a_in2.pcol[p], c2.pcol[p]);
}

TEST(KnuthAppend, RandomStacksKeepEveryEntry) {
  for (unsigned seed : {21u, 22u, 23u, 24u}) {
    check_stacking<double>(seed, 0.35);
    check_stacking<cplx>(seed, 0.35);
  }
  // A B without entries: its columns or rows are present but empty.
  check_stacking<double>(31, 0.0);
  // At density 0 no random number falls below the limit, so B has zero entries and its entry
  // vectors are empty, while it still adds its columns or rows.
  check_stacking<cplx>(32, 0.0);
}

TEST(KnuthAppend, EmptyColumnOfATakesBsHead) {
  // One row in use, with storage for three rows. Column 1 has no entry in a, so there is no chain
  // there for B's entries to be joined to.
  kmat<double> a(1, 2, 4, 3, 2);
  a.add(0, 0, 1.0);
  kmat<double> b(2, 2, 2);
  b.add(0, 1, 2.0);
  b.add(1, 1, 3.0);
  stacker<double>::below_in_place(a, b);
  a.check();
  EXPECT_EQ(a.scol[1], 1);  // B's head, shifted by A's single entry
  EXPECT_EQ(a.ecol[1], 2);
  // B's second entry moves from position 1 to 2 and from row 1 to row 2, shifted by the one entry
  // and the one row of a.
  EXPECT_EQ(a.row[2], 2);
}

TEST(KnuthAppend, CountMismatchHaltsBeforeWriting) {
  struct mismatch_case {
    std::function<void()> fn;
    std::string text;
  };
  // Stacking beside needs equal row counts and stacking below needs equal column counts. In the
  // first case a is 2 x 2 and b is 3 x 1, so the report must give 2 and 3. Every routine has its
  // own case, since its name begins the message.
  const std::vector<mismatch_case> cases = {
      {[] {
         kmat<double> a(2, 2, 2), b(3, 1, 1), c(0, 0, 4, 5, 5);
         stacker<double>::beside(a, b, c);
       },
       "knuth_append_1: nrow_a .ne. nrow_b?\n   nrow_a = 2, nrow_b = 3\n   Halting...\n"},
      {[] {
         kmat<double> a(2, 2, 2), b(1, 3, 1), c(0, 0, 4, 5, 5);
         stacker<double>::below(a, b, c);
       },
       "knuth_append_2: ncol_a .ne. ncol_b?\n   ncol_a = 2, ncol_b = 3\n   Halting...\n"},
      {[] {
         kmat<double> a(2, 2, 2), b(1, 1, 1);
         stacker<double>::beside_in_place(a, b);
       },
       "knuth_append_1a: nrow_a .ne. nrow_b?\n   nrow_a = 2, nrow_b = 1\n   Halting...\n"},
      {[] {
         kmat<double> a(2, 2, 2), b(1, 1, 1);
         stacker<double>::below_in_place(a, b);
       },
       "knuth_append_2a: ncol_a .ne. ncol_b?\n   ncol_a = 2, ncol_b = 1\n   Halting...\n"},
      {[] {
         kmat<cplx> a(2, 2, 2), b(3, 1, 1), c(0, 0, 4, 5, 5);
         stacker<cplx>::beside(a, b, c);
       },
       "knuth_append_1_c: nrow_a .ne. nrow_b?\n   nrow_a = 2, nrow_b = 3\n   Halting...\n"},
      {[] {
         kmat<cplx> a(2, 2, 2), b(1, 3, 1), c(0, 0, 4, 5, 5);
         stacker<cplx>::below(a, b, c);
       },
       "knuth_append_2_c: ncol_a .ne. ncol_b?\n   ncol_a = 2, ncol_b = 3\n   Halting...\n"},
      {[] {
         kmat<cplx> a(2, 2, 2), b(1, 1, 1);
         stacker<cplx>::beside_in_place(a, b);
       },
       "knuth_append_1a_c: nrow_a .ne. nrow_b?\n   nrow_a = 2, nrow_b = 1\n   Halting...\n"},
      {[] {
         kmat<cplx> a(2, 2, 2), b(1, 1, 1);
         stacker<cplx>::below_in_place(a, b);
       },
       "knuth_append_2a_c: ncol_a .ne. ncol_b?\n   ncol_a = 2, ncol_b = 1\n   Halting...\n"},
  };
  for (const auto& c : cases) {
    fatal_result r = run_fatal(c.fn);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.text);
  }
}

TEST(KnuthAppend, ZeroRowsAndVectors) {
  int n = 2;
  // The 7s mark slots not yet in use. Appending two empty lists to n = 2 must set slots 2 and 3 to
  // -1 and leave slot 4 at 7.
  int head[5] = {0, 1, 7, 7, 7};
  int tail[5] = {0, 1, 7, 7, 7};
  knuth_append_zero(n, head, tail, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(head[2], 7);
  knuth_append_zero(n, head, tail, 2);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(head[3], -1);
  EXPECT_EQ(tail[2], -1);
  EXPECT_EQ(head[4], 7);

  double dst[4] = {1, 2, 0, 0};
  const double src[2] = {3, 4};
  int nv = 2;
  append_vector(nv, 0, dst, src);
  // A negative length must act like a zero length: the count stays 2 and does not shrink.
  append_vector(nv, -1, dst, src);
  EXPECT_EQ(nv, 2);
  append_vector(nv, 2, dst, src);
  EXPECT_EQ(nv, 4);
  EXPECT_EQ(dst[3], 4.0);
  cplx dc[3] = {cplx(1, 1)};
  const cplx sc[2] = {cplx(0, 2), cplx(3, 0)};
  int nc = 1;
  append_vector_c(nc, 2, dc, sc);
  EXPECT_EQ(nc, 3);
  EXPECT_EQ(dc[1], cplx(0, 2));
}

// ---- Consistency checks ----------------------------------------------------

std::string checked(const kmat<double>& m) {
  fatal_result r = run_fatal([&] { m.check("caller: something wrong?"); });
  // Silence must go with exit status 0 and any output with status 1, so the tests below need to
  // compare only the text.
  EXPECT_EQ(r.exit_status, r.output.empty() ? 0 : 1);
  return r.output;
}

// Each report in these tests ends with these two lines, the second being the message that
// checked() passes in.
const char* tail_lines = "  Message from calling routine:\n  caller: something wrong?\n";

// Entries: p0 (0,0), p1 (1,1), p2 (0,1).
kmat<double> three_entries() {
  // The resulting lists, which the corruptions below start from: row 0 is p0 -> p2, row 1 is p1,
  // column 0 is p0, column 1 is p2 -> p1. So prow = {2, -1, -1}, erow = {2, 1}, pcol = {-1, -1, 1}
  // and ecol = {0, 1}.
  kmat<double> m(2, 2, 3);
  m.add(0, 0, 1.0);
  m.add(1, 1, 2.0);
  m.add(0, 1, 3.0);
  return m;
}

TEST(CheckKnuth, WellFormedFormsPass) {
  kmat<double> empty(3, 4, 1);
  EXPECT_EQ(checked(empty), "");
  EXPECT_EQ(checked(three_entries()), "");
}

TEST(CheckKnuth, EachTestReportsItsFault) {
  struct fault {
    std::function<void(kmat<double>&)> corrupt;
    std::string first_lines;
  };
  // The first two faults upset a count: list ends plus empty lists must equal the number of rows
  // or columns. Emptying row 1 leaves the ends p1 and p2 and adds one empty row, which makes 3
  // against n_row = 2. Later faults keep this sum right where needed, so that the intended test is
  // the one that reports.
  const std::vector<fault> faults = {
      {[](kmat<double>& m) { m.srow[1] = m.erow[1] = -1; },
       "check_knuth: nzero_row must be equal to n_row\n  nzero_row = 3, n_row = 2\n  Halting...\n"},
      {[](kmat<double>& m) { m.pcol[2] = -1; },
       "check_knuth: nzero_col must be equal to n_col\n  nzero_col = 3, n_col = 2\n  Halting...\n"},
      {[](kmat<double>& m) { m.erow[0] = 0; }, "check_knuth: i_row = 0, erow = 0\n  Halting...\n"},
      {[](kmat<double>& m) { m.ecol[1] = 2; }, "check_knuth: i_col = 1, ecol = 2\n  Halting...\n"},
      // Row 1 headless but with a tail, balanced by linking p2 on to p1.
      {[](kmat<double>& m) {
         // prow becomes {2, 1, -1}: one end plus one empty row is still 2. Row 0 now ends at p1,
         // so its tail moves along, and only the leftover tail of row 1 is inconsistent.
         m.srow[1] = -1;
         m.prow[2] = 1;
         m.erow[0] = 1;
       },
       "check_knuth: check srow, erow (1). Halting... \n"},
      {[](kmat<double>& m) {
         // The reverse case, a head without a tail. Cutting row 0 after p0 adds an end, and
         // linking p2 to p1 removes one, so two ends remain for two rows.
         m.erow[1] = -1;
         m.prow[0] = -1;
         m.erow[0] = 0;
         m.prow[2] = 1;
       },
       "check_knuth: check srow, erow (2). Halting... \n"},
      {[](kmat<double>& m) {
         // The column counterpart of the headless row: p0 and p2 both lead to p1, leaving one end
         // plus one empty column for two columns.
         m.scol[1] = -1;
         m.pcol[0] = 1;
         m.ecol[0] = 1;
       },
       "check_knuth: check scol, ecol (1). Halting... \n"},
      // Two entries of column 0 in row 0, the lists otherwise consistent.
      {[](kmat<double>& m) { m.col[2] = 0; }, "check_knuth: check prow. Halting... \n"},
      // Column 1 walks p1 (row 1) before p2 (row 0).
      {[](kmat<double>& m) {
         m.scol[1] = 1;
         m.pcol[1] = 2;
         m.pcol[2] = -1;
         m.ecol[1] = 2;
       },
       "check_knuth: check pcol. Halting... \n"},
      // p2 is reached by its row but by no column.
      {[](kmat<double>& m) { m.scol[1] = 1; },
       "check_knuth: i = 0, j = 1\n  l_rowwise[i][j] = 1\n  l_colwise[i][j] = 0\n"},
      // A tail that is some other list's end.
      {[](kmat<double>& m) { m.ecol[0] = 1; }, "check_knuth: i_col = 0, ecol = 1\n  Halting...\n"},
      {[](kmat<double>& m) { m.erow[0] = 1; }, "check_knuth: i_row = 0, erow = 1\n  Halting...\n"},
      // Links and tails pointing outside the entries are reported, not followed.
      {[](kmat<double>& m) { m.erow[1] = 99; },
       "check_knuth: i_row = 1, erow = 99\n  Halting...\n"},
      {[](kmat<double>& m) { m.prow[0] = 99; }, "check_knuth: check prow. Halting... \n"},
      // An entry whose row or column contradicts the list it is linked into,
      // the lists otherwise in order and in agreement with each other.
      {[](kmat<double>& m) { m.row[0] = 1; },
       "check_knuth: i_row = 0, entry 0 has row = 1\n  Halting...\n"},
      {[](kmat<double>& m) { m.col[1] = 0; },
       "check_knuth: i_col = 1, entry 1 has col = 0\n  Halting...\n"},
  };
  for (size_t i = 0; i < faults.size(); ++i) {
    // Every fault gets a fresh form, so corruptions never add up.
    kmat<double> m = three_entries();
    faults[i].corrupt(m);
    EXPECT_EQ(checked(m), faults[i].first_lines + tail_lines) << "fault " << i;
  }
}

// Any single corrupted link, head or tail of a random form is caught, and
// never followed out of bounds.
TEST(CheckKnuth, RandomCorruptedLinksAreCaught) {
  std::mt19937 gen(77);
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<std::vector<double>> d;
    kmat<double> m = random_kmat<double>(10, 12, 0.25, 500 + trial, d);
    std::vector<int>* fields[] = {&m.prow, &m.pcol, &m.srow, &m.scol, &m.erow, &m.ecol};
    std::vector<int>& f = *fields[gen() % 6];
    // The random form has no spare entries, so any index into the links belongs to a stored entry
    // and the change cannot land in an unused slot.
    const size_t at = gen() % f.size();
    // Gives -1 up to nnz + 4, so the list end, valid positions and positions past the last entry
    // all occur.
    int v = static_cast<int>(gen() % (m.nnz + 6)) - 1;
    // A draw equal to the present value would corrupt nothing, so it is replaced by one that is
    // certain to differ.
    if (v == f[at]) v = f[at] == -1 ? 0 : -1;
    f[at] = v;
    fatal_result r = run_fatal([&] { m.check("fuzz"); });
    EXPECT_EQ(r.exit_status, 1) << "trial " << trial;
    // Searching backwards from index 0 can match only at the start, so this tests that the output
    // begins with the checker's name.
    EXPECT_EQ(r.output.rfind("check_knuth: ", 0), 0u) << r.output;
  }
}

// When the row and the column lists disagree on several cells, the report
// names the first in row-major order, whichever list holds it.
TEST(CheckKnuth, DisagreementReportsFirstCellInRowMajorOrder) {
  // p2 is reached by its column but by no row: p0 (0,0) and p1 (1,1) are
  // each the whole of their row, p2 (0,1) is linked on to p1's row.
  kmat<double> one = three_entries();
  one.prow[0] = -1;
  one.erow[0] = 0;
  // Cutting row 0 after p0 created an extra end; this link removes one again, so the count test
  // passes and the comparison of cells is reached.
  one.prow[2] = 1;
  EXPECT_EQ(checked(one),
            std::string("check_knuth: i = 0, j = 1\n  l_rowwise[i][j] = 0\n  l_colwise[i][j] = "
                        "1\n") +
                tail_lines);

  // 2 x 3 with p0 (0,2) only in its column and p1 (1,0) only in its row:
  // column order would meet (1,0) first, row-major order meets (0,2).
  kmat<double> two(2, 3, 2);
  // The form is filled by hand without add, so the count must be set too. The links keep the sums
  // right: one row end plus one empty row makes 2, one column end plus two empty columns makes 3.
  two.nnz = 2;
  two.row = {0, 1};
  two.col = {2, 0};
  two.srow = {-1, 1};
  two.erow = {-1, 1};
  two.prow = {1, -1};
  two.scol = {-1, -1, 0};
  two.ecol = {-1, -1, 0};
  two.pcol = {-1, 0};
  EXPECT_EQ(checked(two),
            std::string("check_knuth: i = 0, j = 2\n  l_rowwise[i][j] = 0\n  l_colwise[i][j] = "
                        "1\n") +
                tail_lines);
}

// The check costs what the pattern holds, not the square of its order: a
// diagonal of 200,000 rows would need two dense tables of 160 GB each.
TEST(CheckKnuth, LargeSparsePatternNeedsNoDenseTable) {
  const int n = 200000;
  kmat<double> m(n, n, n);
  for (int i = 0; i < n; ++i) m.add(i, i, 1.0);
  EXPECT_EQ(checked(m), "");

  // The last diagonal entry dropped from its column list (and linked on to
  // entry 0 to keep the count of list ends) is found at its cell.
  m.scol[n - 1] = m.ecol[n - 1] = -1;
  // This leaves 199,999 column ends plus one empty column, again 200,000, so the count test has
  // nothing to report.
  m.pcol[n - 1] = 0;
  EXPECT_EQ(checked(m), "check_knuth: i = " + std::to_string(n - 1) +
                            ", j = " + std::to_string(n - 1) +
                            "\n  l_rowwise[i][j] = 1\n  l_colwise[i][j] = 0\n" + tail_lines);
}

TEST(CheckKnuth, DiagonalReport) {
  // Only negative values count as a missing diagonal here: 4 passes although there are just three
  // rows. In the second array rows 1 and 2 both lack one, and the report names the first.
  const int diag_ok[3] = {0, 4, 2};
  check_diag_knuth(3, 3, nullptr, diag_ok);
  const int diag[3] = {0, -1, -1};
  fatal_result r = run_fatal([&] { check_diag_knuth(3, 3, nullptr, diag); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "check_diag_knuth: i_row = 1\n   No diaginal entry? Halting...\n");
  // A negative column count disables the test.
  check_diag_knuth(3, -1, nullptr, diag);
}

}  // namespace

}  // namespace knuth_test_file
