// Conversions between the knuth form, dense matrices and the column-
// compressed form, with their listing files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fatal.h"
#include "kit_fixture.h"
#include "mat_convert.h"
#include "run_folder.h"

namespace convert_test_file {

namespace {

// Entries 1 at (0, 0), 2 at (0, 1) and 3 at (1, 1), stored in that order.
kmat<double> small_two_by_two() {
  kmat<double> m(2, 2, 3);
  m.add(0, 0, 1);
  m.add(0, 1, 2);
  m.add(1, 1, 3);
  return m;
}

// The index arrays start at -9 and nnz at -1, values no conversion produces, so a slot that was
// left alone can be told from one that was written. cn has one slot more than there are columns
// because cn[j + 1] closes column j.
struct compressed {
  int nnz = -1;
  std::vector<int> cn, row_index, map;
  std::vector<double> val;
  compressed(int n_col, int cap) : cn(n_col + 1, -9), row_index(cap, -9), map(cap, -9), val(cap) {}
};

// Runs both conversions over the same form: the first gives the values and row indices, the second
// works from the pattern alone and gives the map. Their counts and column starts must agree, which
// ties the map to the slots of the first result. The capacity is the size of the form's value
// array, so a form with no entries still gets buffers.
compressed to_cc(const kmat<double>& m, truefalse listing = F) {
  compressed c(m.n_col, static_cast<int>(m.val.size()));
  knuth_to_col_compressed(m.n_row, m.n_col, m.val.data(), m.row.data(), m.pcol.data(),
                          m.scol.data(), c.nnz, c.cn.data(), c.row_index.data(), c.val.data(),
                          listing);
  int nnz_pattern = -1;
  std::vector<int> cn2(m.n_col + 1), ri2(m.val.size());
  knuth_to_col_compressed_1(m.n_row, m.n_col, m.row.data(), m.pcol.data(), m.scol.data(),
                            nnz_pattern, cn2.data(), ri2.data(), c.map.data(), listing);
  EXPECT_EQ(nnz_pattern, c.nnz);
  EXPECT_EQ(cn2, c.cn);
  return c;
}

TEST(ColCompressed, SmallCaseByHand) {
  // Column 0 holds one entry and column 1 two, so the starts are 0, 1, 3. The entries were added
  // in an order that already runs down the columns, hence a map that sends each entry to its own
  // number.
  const compressed c = to_cc(small_two_by_two());
  EXPECT_EQ(c.nnz, 3);
  EXPECT_EQ(c.cn, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(c.row_index, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(c.val, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(c.map, (std::vector<int>{0, 1, 2}));
}

TEST(ColCompressed, EmptyFormAndEmptyColumns) {
  kmat<double> empty(3, 4, 1);
  compressed c = to_cc(empty);
  EXPECT_EQ(c.nnz, 0);
  // Four columns need five starts, and with nothing stored they are all 0.
  EXPECT_EQ(c.cn, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(c.map[0], -9);  // no entry reached, old value kept

  kmat<double> m(2, 3, 2);
  // Added against column order on purpose: 5 is knuth entry 0 but belongs in the last column, so
  // it lands in slot 1, while 4 is entry 1 and lands in slot 0. The map is therefore 1, 0. Column
  // 1 is empty and shows as the repeated start 1 in 0, 1, 1, 2.
  m.add(1, 2, 5);
  m.add(0, 0, 4);
  c = to_cc(m);
  EXPECT_EQ(c.cn, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(c.map, (std::vector<int>{1, 0}));
}

// Random forms: the dense and compressed pictures agree with the dense
// reference, and the map leads each knuth entry to its own compressed slot.
TEST(Conversions, RandomFormsKeepEveryEntry) {
  // Fixed seeds keep the random forms the same from run to run, so a failure can be repeated.
  for (unsigned seed : {81u, 82u, 83u}) {
    std::vector<std::vector<double>> d;
    kmat<double> m = random_kmat<double>(12, 9, 0.3, seed, d);
    // The block is 14 x 10 for a 12 x 9 form, so the size of the matrix and the capacity of its
    // store differ and a mix-up of the two arguments would show. The comparison below covers the
    // 12 x 9 part.
    rowptr<double> a(14, 10);
    knuth_to_ij(12, 9, 14, 10, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
                m.srow.data(), F);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 9; ++j) EXPECT_EQ(a.rows[i][j], d[i][j]);

    const compressed c = to_cc(m);
    EXPECT_EQ(c.nnz, m.nnz);
    // Starts as all zeros, so an entry that is lost, or put in a wrong place, makes the rebuilt
    // matrix differ from d.
    std::vector<std::vector<double>> back(12, std::vector<double>(9, 0.0));
    for (int j = 0; j < 9; ++j) {
      for (int p = c.cn[j]; p < c.cn[j + 1]; ++p) {
        // Rows must rise strictly within a column; this also rules out the same position stored
        // twice. The first slot of a column has no predecessor in that column and is skipped.
        if (p > c.cn[j]) {
          EXPECT_LT(c.row_index[p - 1], c.row_index[p]);
        }
        back[c.row_index[p]][j] = c.val[p];
      }
    }
    EXPECT_EQ(back, d);
    // Follows the map from the knuth side: entry k and slot map[k] must name the same row and hold
    // exactly the same value. Positions were settled by the rebuilt matrix above, so this loop is
    // about the map alone.
    for (int k = 0; k < m.nnz; ++k) {
      EXPECT_EQ(c.row_index[c.map[k]], m.row[k]);
      EXPECT_EQ(c.val[c.map[k]], m.val[k]);
    }

    std::vector<std::vector<cplx>> dc;
    kmat<cplx> mc = random_kmat<cplx>(7, 8, 0.3, seed, dc);
    // Here the block has exactly the size of the form, so the whole store can be compared with the
    // reference at once.
    rowptr<cplx> ac(7, 8);
    knuth_to_ij_c(7, 8, 7, 8, ac.a(), mc.val.data(), mc.row.data(), mc.col.data(), mc.prow.data(),
                  mc.srow.data(), F);
    EXPECT_EQ(ac.rows, dc);
    int nnz = 0;
    // ri and cv are sized by the number of entries with no slot to spare, while cn needs 9 slots
    // for 8 columns.
    std::vector<int> cn(9), ri(mc.nnz);
    std::vector<cplx> cv(mc.nnz);
    knuth_to_col_compressed_c(7, 8, mc.val.data(), mc.row.data(), mc.pcol.data(), mc.scol.data(),
                              nnz, cn.data(), ri.data(), cv.data(), F);
    EXPECT_EQ(nnz, mc.nnz);
    for (int j = 0; j < 8; ++j)
      for (int p = cn[j]; p < cn[j + 1]; ++p) EXPECT_EQ(cv[p], dc[ri[p]][j]);
  }
}

// A conversion that cannot fit ends the process with status 1, so each call goes through
// run_fatal, which hands back the exit status and the text written.
TEST(Conversions, DenseBlockCapacityReports) {
  fatal_result r = run_fatal([] {
    // Two rows fit in two, so the column check is the one that speaks: 4 columns against room for
    // 3.
    kmat<double> m(2, 4, 1);
    rowptr<double> a(2, 3);
    knuth_to_ij(2, 4, 2, 3, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
                m.srow.data(), F);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "knuth_to_ij: n_col too large.\n  n_col = 4, m_col = 3\n  Halting...\n");
  r = run_fatal([] {
    // Both sizes are too large here, 3 rows against 2 and 4 columns against 1. The report names
    // the rows, which fixes the order of the two checks.
    kmat<cplx> m(3, 4, 1);
    rowptr<cplx> a(2, 1);
    knuth_to_ij_c(3, 4, 2, 1, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
                  m.srow.data(), F);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "knuth_to_ij_c: n_row too large.\n  n_row = 3, m_row = 2\n  Halting...\n");
  // An entry outside the block is refused rather than written past it.
  r = run_fatal([] {
    // The form is 3 x 3 but is converted as a 2 x 2 matrix into a 2 x 2 block. The capacity checks
    // pass, so it is the test on the entry itself that stops column 2 from being written.
    kmat<double> m(3, 3, 1);
    m.add(0, 2, 1.0);
    rowptr<double> a(2, 2);
    knuth_to_ij(2, 2, 2, 2, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
                m.srow.data(), F);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "knuth_to_ij: entry 0 at row 0, col 2 lies outside the matrix.\n  Halting...\n");
}

// ---- Dense to knuth ---------------------------------------------------------

struct knuth_out {
  int nnz = -1;
  std::vector<double> val;
  std::vector<int> row, col, prow, pcol, srow, scol, erow, ecol;
  // Room for a full r x c matrix plus one slot, so the entry arrays have an element even when
  // nothing is stored. The starts and ends of rows and columns are filled with 9 instead, so that
  // the -1 expected for an empty row or column must have been written by the conversion.
  knuth_out(int r, int c)
      : val(r * c + 1),
        row(r * c + 1),
        col(r * c + 1),
        prow(r * c + 1),
        pcol(r * c + 1),
        srow(r, 9),
        scol(c, 9),
        erow(r, 9),
        ecol(c, 9) {}
};

// Converts a dense matrix whose block is exactly as large as the matrix. The matrix needs at least
// one row, since the column count is taken from the first one.
knuth_out from_dense(std::vector<std::vector<double>> rows, truefalse listing = F) {
  // Both sizes are read before the rows are moved into the block below; afterwards the parameter
  // can no longer be relied on for them.
  const int n_row = static_cast<int>(rows.size());
  const int n_col = static_cast<int>(rows[0].size());
  rowptr<double> a(std::move(rows));
  knuth_out k(n_row, n_col);
  ij_to_knuth(n_row, n_col, n_row, n_col, a.a(), k.nnz, k.val.data(), k.row.data(), k.col.data(),
              k.prow.data(), k.pcol.data(), k.srow.data(), k.scol.data(), k.erow.data(),
              k.ecol.data(), listing);
  return k;
}

TEST(IjToKnuth, SmallCaseByHand) {
  // The nonzeros are numbered row by row: 5 is entry 0, 7 entry 1 and 8 entry 2. Row 1 starts at
  // srow 1, prow[1] leads on to 2, and prow[2] = -1 ends the chain at erow 2. Each column has a
  // single entry, so its start equals its end and all of pcol is -1.
  const knuth_out k = from_dense({{0, 5, 0}, {7, 0, 8}});
  ASSERT_EQ(k.nnz, 3);
  EXPECT_EQ(std::vector<double>(k.val.begin(), k.val.begin() + 3), (std::vector<double>{5, 7, 8}));
  EXPECT_EQ(std::vector<int>(k.row.begin(), k.row.begin() + 3), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(std::vector<int>(k.col.begin(), k.col.begin() + 3), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(k.srow, (std::vector<int>{0, 1}));
  EXPECT_EQ(k.erow, (std::vector<int>{0, 2}));
  EXPECT_EQ(k.scol, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(k.ecol, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(std::vector<int>(k.prow.begin(), k.prow.begin() + 3), (std::vector<int>{-1, 2, -1}));
  EXPECT_EQ(std::vector<int>(k.pcol.begin(), k.pcol.begin() + 3), (std::vector<int>{-1, -1, -1}));
}

TEST(IjToKnuth, ZerosSkippedNaNKept) {
  // NaN compares unequal to zero and so counts as an entry, while -0.0 compares equal to zero and
  // is dropped. One entry at column 1 is what remains.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const knuth_out k = from_dense({{-0.0, nan}, {0.0, 0.0}});
  ASSERT_EQ(k.nnz, 1);
  EXPECT_EQ(k.col[0], 1);
  EXPECT_TRUE(std::isnan(k.val[0]));
  // Without any entry, the starts and ends must be set to -1 in place of the 9 they were filled
  // with.
  const knuth_out z = from_dense({{0, 0}, {0, 0}});
  EXPECT_EQ(z.nnz, 0);
  EXPECT_EQ(z.srow, (std::vector<int>{-1, -1}));
  EXPECT_EQ(z.ecol, (std::vector<int>{-1, -1}));

  // A complex value counts as zero when both parts are zero: 2i has a zero real part and is kept,
  // while (-0.0, 0.0) is dropped and leaves column 1 with the start -1.
  rowptr<cplx> a(std::vector<std::vector<cplx>>{{cplx(0, 2), cplx(-0.0, 0.0)}});
  std::vector<cplx> val(2);
  std::vector<int> row(2), col(2), prow(2), pcol(2), srow(1), scol(2), erow(1), ecol(2);
  int nnz = -1;
  const int one = 1, two = 2;
  ij_to_knuth_c(one, two, 1, 2, a.a(), nnz, val.data(), row.data(), col.data(), prow.data(),
                pcol.data(), srow.data(), scol.data(), erow.data(), ecol.data(), F);
  EXPECT_EQ(nnz, 1);
  EXPECT_EQ(val[0], cplx(0, 2));
  EXPECT_EQ(scol[1], -1);
}

TEST(IjToKnuth, RoundTripOfRandomDenseMatrices) {
  for (unsigned seed : {91u, 92u}) {
    std::vector<std::vector<double>> d;
    // The form that is returned is not needed; the call is made for the dense matrix it leaves in
    // d.
    random_kmat<double>(11, 13, 0.3, seed, d);
    const knuth_out k = from_dense(d);
    // The way back below is given just the row chains, so the column chains and the ends of rows
    // and columns would go unexamined without this call.
    check_knuth(11, 13, k.nnz, k.row.data(), k.col.data(), k.prow.data(), k.pcol.data(),
                k.srow.data(), k.scol.data(), k.erow.data(), k.ecol.data(), "round trip");
    rowptr<double> back(11, 13);
    knuth_to_ij(11, 13, 11, 13, back.a(), k.val.data(), k.row.data(), k.col.data(), k.prow.data(),
                k.srow.data(), F);
    EXPECT_EQ(back.rows, d);
  }
}

TEST(IjToKnuth, CapacityReportsRowFirst) {
  fatal_result r = run_fatal([] {
    rowptr<double> a(3, 4);
    knuth_out k(3, 4);
    const int n_row = 3, n_col = 4;
    // Too large in both directions, 3 x 4 against 2 x 3, and the rows are reported. The complex
    // call further down has rows that fit, which brings the column report out.
    ij_to_knuth(n_row, n_col, 2, 3, a.a(), k.nnz, k.val.data(), k.row.data(), k.col.data(),
                k.prow.data(), k.pcol.data(), k.srow.data(), k.scol.data(), k.erow.data(),
                k.ecol.data(), F);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "ij_to_knuth: n_row too large.\n  n_row = 3, m_row = 2\n  Halting...\n");
  r = run_fatal([] {
    rowptr<cplx> a(2, 4);
    std::vector<cplx> val(8);
    // One vector stands in for all eight index arrays. That works because the call is expected to
    // halt at its size check, before the arrays would have to hold different things.
    std::vector<int> v(8);
    const int n_row = 2, n_col = 4;
    int nnz = 0;
    ij_to_knuth_c(n_row, n_col, 2, 3, a.a(), nnz, val.data(), v.data(), v.data(), v.data(),
                  v.data(), v.data(), v.data(), v.data(), v.data(), F);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "ij_to_knuth_c: n_col too large.\n  n_col = 4, m_col = 3\n  Halting...\n");
}

// ---- Listings ------------------------------------------------------------------

TEST(Listings, WrittenOnlyWhenAsked) {
  run_folder rf;
  kmat<double> m = small_two_by_two();
  rowptr<double> a(2, 2);
  // First all the conversions with the listing flag off, in a fresh folder, so that a file found
  // afterwards could come from nothing else.
  knuth_to_ij(2, 2, 2, 2, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
              m.srow.data(), F);
  to_cc(m, F);
  from_dense({{1}}, F);
  EXPECT_FALSE(rf.exists("mat_ij.dat"));
  EXPECT_FALSE(rf.exists("mat_cc.dat"));
  EXPECT_FALSE(rf.exists("mat_cc_map.dat"));
  EXPECT_FALSE(rf.exists("mat_knuth.dat"));

  // A value that is not whole shows the number format of the dense listing, 0.5, beside the
  // scientific one of the compressed listing, 5.0000e-01.
  m.val[1] = 0.5;
  knuth_to_ij(2, 2, 2, 2, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
              m.srow.data(), T);
  EXPECT_EQ(rf.read("mat_ij.dat"),
            "n_row = 2, n_col = 2\ni,j,a[i][j]:\n0  0  1\n0  1  0.5\n\n1  0  0\n1  1  3\n\n");
  // No rows leaves just the two heading lines. It also shows that a listing replaces the earlier
  // file of that name and is not appended to it.
  knuth_to_ij(0, 2, 2, 2, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
              m.srow.data(), T);
  EXPECT_EQ(rf.read("mat_ij.dat"), "n_row = 0, n_col = 2\ni,j,a[i][j]:\n");

  // The helper passes the flag to both conversions, so this one call writes mat_cc.dat and
  // mat_cc_map.dat.
  to_cc(m, T);
  EXPECT_EQ(rf.read("mat_cc.dat"),
            "n_col = 2\ncc_cn:\n  0 0\n  1 1\n  2 3\n\ncc_row_index and cc_val:\n"
            "  0   0  1.0000e+00\n  1   0  5.0000e-01\n  2   1  3.0000e+00\n");
  EXPECT_EQ(rf.read("mat_cc_map.dat"),
            "n_col = 2\ncc_cn:\n  0 0\n  1 1\n  2 3\n\ncc_row_index:\n  0   0\n  1   0\n  2   1\n"
            "map_knuth_to_cc:\n  0   0\n  1   1\n  2   2\n");

  kmat<cplx> mc(1, 1, 1);
  // The complex conversions write to the same file names as the real ones, so the reads below see
  // the new contents in place of the earlier listings.
  mc.add(0, 0, cplx(1.5, -2));
  int nnz = 0, cn[2], ri[1];
  cplx cv[1];
  knuth_to_col_compressed_c(1, 1, mc.val.data(), mc.row.data(), mc.pcol.data(), mc.scol.data(), nnz,
                            cn, ri, cv, T);
  EXPECT_EQ(rf.read("mat_cc.dat"),
            "n_col = 1\ncc_cn:\n  0 0\n  1 1\n\ncc_row_index and cc_val:\n"
            "  0   0 (1.5000e+00,-2.0000e+00)\n");
  rowptr<cplx> ac(1, 1);
  knuth_to_ij_c(1, 1, 1, 1, ac.a(), mc.val.data(), mc.row.data(), mc.col.data(), mc.prow.data(),
                mc.srow.data(), T);
  EXPECT_EQ(rf.read("mat_ij.dat"), "n_row = 1, n_col = 1\ni,j,a[i][j]:\n0  0  (1.5,-2)\n\n");
}

TEST(Listings, KnuthListingOfDenseConversion) {
  run_folder rf;
  // Row 1 has two entries, which gives prow a link other than -1: entry 1 leads to entry 2.
  from_dense({{0, 5, 0}, {7, 0, 8.25}}, T);
  EXPECT_EQ(rf.read("mat_knuth.dat"),
            "n_row = 2, n_col = 3\n"
            "srow:\n0  0\n1  1\n"
            "scol:\n0  1\n1  0\n2  2\n"
            "prow:\n0  -1\n1  2\n2  -1\n"
            "pcol:\n0  -1\n1  -1\n2  -1\n"
            "erow:\n0  0\n1  2\n"
            "ecol:\n0  1\n1  0\n2  2\n"
            "row, col, val:\n0  0  1  5\n1  1  0  7\n2  1  2  8.25\n");
  // A matrix of zeros keeps all headings. The parts with one line per entry are empty, and those
  // with one line per row or column show -1.
  from_dense({{0, 0}}, T);
  EXPECT_EQ(rf.read("mat_knuth.dat"),
            "n_row = 1, n_col = 2\nsrow:\n0  -1\nscol:\n0  -1\n1  -1\nprow:\npcol:\n"
            "erow:\n0  -1\necol:\n0  -1\n1  -1\nrow, col, val:\n");
}

// A listing that cannot be created is named in a warning; the conversion
// itself is complete.
TEST(Listings, UncreatableListingWarnsAndGoesOn) {
  run_folder rf;
  // A folder that bears the listing's name makes opening it for writing fail, without relying on
  // file permissions.
  ASSERT_EQ(mkdir("mat_ij.dat", 0755), 0);
  ASSERT_EQ(mkdir("mat_knuth.dat", 0755), 0);
  fatal_result r = run_fatal([] {
    kmat<double> m = small_two_by_two();
    rowptr<double> a(2, 2);
    knuth_to_ij(2, 2, 2, 2, a.a(), m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
                m.srow.data(), T);
    // Printed after the warning, this shows that the block was filled although its listing was
    // not; the nnz line below does the same for the other direction.
    std::cout << "a[1][1] = " << a.rows[1][1] << "\n";
    const knuth_out k = from_dense({{0, 4}}, T);
    std::cout << "nnz = " << k.nnz << "\n";
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "knuth_to_ij: warning: cannot open file mat_ij.dat for writing; nothing written.\n"
            "a[1][1] = 3\n"
            "ij_to_knuth: warning: cannot open file mat_knuth.dat for writing; nothing written.\n"
            "nnz = 1\n");
}

}  // namespace

}  // namespace convert_test_file
