// Vector and matrix text files: the writers' layouts, the readers and their
// reports.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "fatal.h"
#include "kit_fixture.h"
#include "mat_files.h"
#include "run_folder.h"

namespace files_test_file {

namespace {

TEST(VectorFiles, WriteLayouts) {
  run_folder rf;
  // A count of zero goes with a null pointer: the file is still created, with nothing in it.
  vector_write(0, nullptr, "empty.dat");
  EXPECT_TRUE(rf.exists("empty.dat"));
  EXPECT_EQ(rf.read("empty.dat"), "");
  const double x[3] = {1, -2.5, 1e-7};
  vector_write(3, x, "v.dat");
  // The index takes two places and the value 13, so a minus sign uses up one of the blanks and the
  // digits stay in line.
  EXPECT_EQ(rf.read("v.dat"), " 0   1.0000e+00\n 1  -2.5000e+00\n 2   1.0000e-07\n");
  // Complex vectors are written in the stream's general format, (1.5,-2), and not in the fixed
  // scientific one of the real writer.
  const cplx xc[2] = {cplx(1.5, -2), cplx(0, 1e-7)};
  vector_write_c(2, xc, "vc.dat");
  EXPECT_EQ(rf.read("vc.dat"), "0  (1.5,-2)\n1  (0,1e-07)\n");
}

TEST(VectorFiles, ConsoleWriterLeavesScientificNotation) {
  fatal_result r = run_fatal([] {
    const double x[2] = {1.0, 12345.678};
    vector_write_console(2, x);
    // The writer leaves the standard output set to scientific with four digits, so this plain 0.5
    // comes out as 5.0000e-01. Callers that print after it get that format, and output compared
    // elsewhere may rest on it.
    std::cout << 0.5 << "\n";
  });
  EXPECT_EQ(r.output, " 0   1.0000e+00\n 1   1.2346e+04\n5.0000e-01\n");
}

TEST(VectorFiles, ReadCountsAndValues) {
  run_folder rf;
  // The count comes first, then pairs of index and value. Numbers are separated by any white
  // space, so the first pair may share the line with the count.
  rf.write("v.dat", "2 0 1.5\n1 2.5\n");
  int n = -1;
  double x[2] = {0, 0};
  vector_read(n, 2, x, "v.dat");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(x[0], 1.5);
  EXPECT_EQ(x[1], 2.5);

  // The three ways to write a complex number: a bare real, a real in parentheses, and a pair. The
  // first two get a zero imaginary part.
  rf.write("vc.dat", "3\n0 2\n1 (1.5)\n2 (1,-2)\n");
  cplx xc[3];
  vector_read_c(n, 3, xc, "vc.dat");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(xc[0], cplx(2, 0));
  EXPECT_EQ(xc[1], cplx(1.5, 0));
  EXPECT_EQ(xc[2], cplx(1, -2));
}

TEST(VectorFiles, ReadReports) {
  run_folder rf;
  // Each file has one thing to trip over: v.dat is sound but longer than the arrays offered,
  // short.dat stops after an index, bad.dat has a word where a number belongs, badc.dat lacks a
  // closing parenthesis, and neg.dat has a negative count.
  rf.write("v.dat", "2 0 1.5 1 2.5\n");
  rf.write("short.dat", "3 0 1.5 1\n");
  rf.write("bad.dat", "2 0 1.5 1 x2\n");
  rf.write("badc.dat", "1 0 (1,2\n");
  rf.write("neg.dat", "-1\n");
  struct report {
    std::function<void()> fn;
    std::string text;
  };
  const std::vector<report> reports = {
      {[] {
         int n;
         // Room for one value against a count of two, so the count has to be checked before values
         // are stored.
         double x[1];
         vector_read(n, 1, x, "v.dat");
       },
       "vector_read: n too large.\n  n = 2, m = 1\n  Halting...\n"},
      {[] {
         int n;
         cplx x[1];
         vector_read_c(n, 1, x, "v.dat");
       },
       "vector_read_c: n too large.\n  n = 2, m = 1\n  Halting...\n"},
      {[] {
         int n;
         // The line break before the file name is part of the message, and the comparison below is
         // on the exact text.
         double x[1];
         vector_read(n, 1, x, "none.dat");
       },
       "vector_read: \nfile none.dat does not exist. Halting...\n"},
      {[] {
         int n;
         cplx x[1];
         vector_read_c(n, 1, x, "none.dat");
       },
       "vector_read_c: \nfile none.dat does not exist. Halting...\n"},
      {[] {
         int n;
         double x[3];
         vector_read(n, 3, x, "short.dat");
       },
       "vector_read: file short.dat ends too early. Halting...\n"},
      {[] {
         int n;
         double x[3];
         vector_read(n, 3, x, "bad.dat");
       },
       "vector_read: cannot read a number from x2 in file bad.dat. Halting...\n"},
      {[] {
         int n;
         cplx x[3];
         vector_read_c(n, 3, x, "badc.dat");
       },
       "vector_read_c: cannot read a number from (1,2 in file badc.dat. Halting...\n"},
      {[] {
         int n;
         // Room for three values, so -1 passes a check for too large a count and must be refused
         // by one of its own.
         double x[3];
         vector_read(n, 3, x, "neg.dat");
       },
       "vector_read: bad count -1 in file neg.dat. Halting...\n"},
  };
  for (const auto& r : reports) {
    fatal_result got = run_fatal(r.fn);
    EXPECT_EQ(got.exit_status, 1);
    EXPECT_EQ(got.output, r.text);
  }
}

TEST(MatrixFiles, ReadDenseMatrix) {
  run_folder rf;
  rf.write("m.dat", "2 3\n1 2 3\n4 5 6.5\n");
  // The block is larger than the 2 x 3 matrix in the file, so the sizes must come from the file
  // and not from the capacity.
  rowptr<double> a(3, 4);
  int n_row = 0, n_col = 0;
  mat_read(n_row, n_col, 3, 4, a.a(), "m.dat");
  EXPECT_EQ(n_row, 2);
  EXPECT_EQ(n_col, 3);
  EXPECT_EQ(a.rows[0][2], 3.0);
  EXPECT_EQ(a.rows[1][2], 6.5);
  // A bare 3 among complex values is read as 3 + 0i.
  rf.write("mc.dat", "1 2 (1,-1) 3\n");
  rowptr<cplx> ac(1, 2);
  mat_read_c(n_row, n_col, 1, 2, ac.a(), "mc.dat");
  EXPECT_EQ(ac.rows[0][0], cplx(1, -1));
  EXPECT_EQ(ac.rows[0][1], cplx(3, 0));
}

TEST(MatrixFiles, ReadReports) {
  run_folder rf;
  // Only the counts: the row check halts before any value is read.
  rf.write("m.dat", "3 2\n");
  // Used twice: for a 2 x 2 block the 5 columns are too many, while a 1 x 5 block accepts the
  // counts and the reader then finds no values.
  rf.write("w.dat", "1 5\n");
  fatal_result r = run_fatal([] {
    rowptr<double> a(2, 2);
    int n_row, n_col;
    mat_read(n_row, n_col, 2, 2, a.a(), "m.dat");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mat_read: n_row too large.\n  n_row = 3, m_row = 2\n  Halting...\n");
  r = run_fatal([] {
    rowptr<cplx> a(2, 2);
    int n_row, n_col;
    mat_read_c(n_row, n_col, 2, 2, a.a(), "w.dat");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mat_read_c: n_col too large.\n  n_col = 5, m_col = 2\n  Halting...\n");
  r = run_fatal([] {
    rowptr<double> a(1, 5);
    int n_row, n_col;
    mat_read(n_row, n_col, 1, 5, a.a(), "w.dat");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mat_read: file w.dat ends too early. Halting...\n");
  r = run_fatal([] {
    rowptr<double> a(1, 1);
    int n_row, n_col;
    mat_read(n_row, n_col, 1, 1, a.a(), "none.dat");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "mat_read: \nfile none.dat does not exist. Halting...\n");
}

TEST(MatrixFiles, DenseListings) {
  run_folder rf;
  // The 9s form a third column that is stored but lies outside the 2 x 2 part to be listed, so
  // they must not appear in the file.
  rowptr<double> a(std::vector<std::vector<double>>{{1, 0.5, 9}, {-3, 1e-7, 9}});
  const int n_row = 2, n_col = 2;
  mat_write_ij(n_row, n_col, 2, 3, a.a(), "ij.dat");
  EXPECT_EQ(rf.read("ij.dat"),
            "n_row = 2, n_col = 2\na matrix:\n"
            "i = 0, j = 0, a = 1\ni = 0, j = 1, a = 0.5\n\n"
            "i = 1, j = 0, a = -3\ni = 1, j = 1, a = 1e-07\n\n");
  rowptr<cplx> ac(std::vector<std::vector<cplx>>{{cplx(1, 2)}});
  const int one = 1;
  mat_write_ij_c(one, one, 1, 1, ac.a(), "ijc.dat");
  EXPECT_EQ(rf.read("ijc.dat"), "n_row = 1, n_col = 1\na matrix:\ni = 0, j = 0, a = (1,2)\n\n");
  // Lists the first element of the larger store on the console, in the same layout as the file
  // writer.
  fatal_result r = run_fatal([&] { mat_write_ij_console(one, one, 1, 1, a.a()); });
  EXPECT_EQ(r.output, "n_row = 1, n_col = 1\na matrix:\ni = 0, j = 0, a = 1\n\n");

  struct report {
    std::function<void()> fn;
    std::string text;
  };
  // Each call is too large in one direction only, so the message shows which check met it. The
  // three file writers share one name, which makes a single look at the folder enough afterwards.
  const std::vector<report> reports = {
      {[&] { mat_write_ij(3, 2, 2, 3, a.a(), "no.dat"); },
       "mat_write_ij: n_row too large.\n  n_row = 3, m_row = 2\n  Halting...\n"},
      {[&] { mat_write_ij(2, 4, 2, 3, a.a(), "no.dat"); },
       "mat_write_ij: n_col too large.\n  n_col = 4, m_col = 3\n  Halting...\n"},
      {[&] { mat_write_ij_c(2, 1, 1, 1, ac.a(), "no.dat"); },
       "mat_write_ij_c: n_row too large.\n  n_row = 2, m_row = 1\n  Halting...\n"},
      {[&] { mat_write_ij_console(1, 2, 1, 1, a.a()); },
       "mat_write_ij_console: n_col too large.\n  n_col = 2, m_col = 1\n  Halting...\n"},
  };
  for (const auto& rep : reports) {
    fatal_result got = run_fatal(rep.fn);
    EXPECT_EQ(got.exit_status, 1);
    EXPECT_EQ(got.output, rep.text);
  }
  EXPECT_FALSE(rf.exists("no.dat"));  // a halted writer has not created its file
}

// A 2 x 3 form with 2.5 at (0, 2) and a 2 x 2 form with 1 at (0, 0) and 3
// at (1, 1) (row 1 of the first form is empty).
TEST(MatrixFiles, KnuthListings) {
  run_folder rf;
  kmat<double> m(2, 3, 1);
  m.add(0, 2, 2.5);
  const int n_row = 2, n_col = 3;
  // The listing covers the full matrix: positions without an entry are written as 0, and row 1,
  // which has none, still gets its lines.
  mat_write_knuth_ij(n_row, n_col, m.val.data(), m.row.data(), m.col.data(), m.prow.data(),
                     m.srow.data(), "kij.dat");
  EXPECT_EQ(rf.read("kij.dat"),
            "n_row = 2, n_col = 3\na matrix:\n"
            "i = 0, j = 0, a = 0\ni = 0, j = 1, a = 0\ni = 0, j = 2, a = 2.5\n\n"
            "i = 1, j = 0, a = 0\ni = 1, j = 1, a = 0\ni = 1, j = 2, a = 0\n\n");
  fatal_result r = run_fatal([&] {
    mat_write_knuth_ij_console(n_row, n_col, m.val.data(), m.row.data(), m.col.data(),
                               m.prow.data(), m.srow.data());
  });
  // The console writer has to produce the same text as the file writer, character for character.
  EXPECT_EQ(r.output, rf.read("kij.dat"));

  // This layout lists stored entries only, by row, with column and value. A row without entries
  // keeps its heading.
  mat_write_knuthij1(2, 3, 1, m.val.data(), m.col.data(), m.srow.data(), m.prow.data(), "k1.dat");
  EXPECT_EQ(rf.read("k1.dat"), "nnz = 1\ni_row = 0\n  2   2.5000e+00\ni_row = 1\n");
  // With -1 as the second argument the row headings remain but no entry is listed, not even the
  // one the form holds.
  mat_write_knuthij1(2, -1, 1, m.val.data(), m.col.data(), m.srow.data(), m.prow.data(), "k1.dat");
  EXPECT_EQ(rf.read("k1.dat"), "nnz = 1\ni_row = 0\ni_row = 1\n");

  kmat<cplx> mc(1, 2, 2);
  // Added with the higher column first. The listings by row follow the chain, which starts at
  // entry 1 for column 0 and goes on to entry 0, so their output is in column order all the same.
  mc.add(0, 1, cplx(1, -0.5));
  mc.add(0, 0, cplx(0, 3));
  mat_write_knuthij1_c(1, 2, 2, mc.val.data(), mc.col.data(), mc.srow.data(), mc.prow.data(),
                       "k1c.dat");
  EXPECT_EQ(rf.read("k1c.dat"),
            "nnz = 2\ni_row = 0\n  0   0.0000e+00   3.0000e+00\n  1   1.0000e+00  -5.0000e-01\n");
  const int one = 1, two = 2;
  mat_write_knuth_ij_c(one, two, mc.val.data(), mc.row.data(), mc.col.data(), mc.prow.data(),
                       mc.srow.data(), "kijc.dat");
  EXPECT_EQ(
      rf.read("kijc.dat"),
      "n_row = 1, n_col = 2\na matrix:\ni = 0, j = 0, a = (0,3)\ni = 0, j = 1, a = (1,-0.5)\n\n");

  // A form with no entries: the count passed below is 0, so the parts written per entry stay empty
  // and the starts and ends show -1.
  kmat<double> e(2, 1, 1);
  mat_write_knuth(2, 1, 0, e.val.data(), e.row.data(), e.col.data(), e.srow.data(), e.scol.data(),
                  e.prow.data(), e.pcol.data(), e.erow.data(), e.ecol.data(), "k.dat");
  EXPECT_EQ(rf.read("k.dat"),
            "n_row = 2, n_col = 1\nsrow:\n0  -1\n1  -1\nscol:\n0  -1\nprow:\npcol:\n"
            "erow:\n0  -1\n1  -1\necol:\n0  -1\nrow, col, val:\n");
  // Here the entries appear in the order they were stored, so (0, 1) precedes (0, 0); the order by
  // column can be read from srow = 1 and prow[1] = 0.
  mat_write_knuth_c(1, 2, 2, mc.val.data(), mc.row.data(), mc.col.data(), mc.srow.data(),
                    mc.scol.data(), mc.prow.data(), mc.pcol.data(), mc.erow.data(), mc.ecol.data(),
                    "kc.dat");
  EXPECT_EQ(rf.read("kc.dat"),
            "n_row = 1, n_col = 2\nsrow:\n0  1\nscol:\n0  1\n1  0\nprow:\n0  -1\n1  0\n"
            "pcol:\n0  -1\n1  -1\nerow:\n0  0\necol:\n0  1\n1  0\n"
            "row, col, val:\n0  0  1  (1,-0.5)\n1  0  0  (0,3)\n");
  r = run_fatal([&] {
    mat_write_knuth_console(2, 3, 1, m.val.data(), m.row.data(), m.col.data(), m.srow.data(),
                            m.scol.data(), m.prow.data(), m.pcol.data(), m.erow.data(),
                            m.ecol.data());
    // The second console writer prints just the table of rows, columns and values, which is why
    // that part stands twice in the expected text.
    mat_write_knuth_console_1(2, 3, 1, m.val.data(), m.row.data(), m.col.data(), m.srow.data(),
                              m.scol.data(), m.prow.data(), m.pcol.data(), m.erow.data(),
                              m.ecol.data());
  });
  EXPECT_EQ(r.output,
            "n_row = 2, n_col = 3\nsrow:\n0  0\n1  -1\nscol:\n0  -1\n1  -1\n2  0\nprow:\n0  -1\n"
            "pcol:\n0  -1\nerow:\n0  0\n1  -1\necol:\n0  -1\n1  -1\n2  0\n"
            "row, col, val:\n0  0  2  2.5\n"
            "row, col, val:\n0  0  2  2.5\n");
}

TEST(MatrixFiles, ColumnCompressedListing) {
  run_folder rf;
  // Column 0 owns slot 0 and column 1 slots 1 and 2, so the last start, 3, equals the number of
  // values.
  const int cn[3] = {0, 1, 3};
  const int ri[3] = {0, 0, 1};
  const double v[3] = {1, -2, 300};
  mat_write_colcompressed(2, 3, cn, ri, v, "cc.dat");
  EXPECT_EQ(rf.read("cc.dat"),
            "n_col = 2\ncn:\n  0 0\n  1 1\n  2 3\n\nrow_index and val:\n"
            "  0   0  1.0000e+00\n  1   0 -2.0000e+00\n  2   1  3.0000e+02\n");
}

// A name in a folder that does not exist: a warning, no file, and the
// caller goes on.
TEST(MatrixFiles, UncreatableFileWarns) {
  run_folder rf;
  fatal_result r = run_fatal([] {
    const double x[1] = {1};
    vector_write(1, x, "nodir/v.dat");
    // With all counts at zero there is nothing to read through the null pointers, so the call is
    // about the file alone.
    mat_write_knuthij1(0, 0, 0, nullptr, nullptr, nullptr, nullptr, "nodir/k.dat");
    // Reached only if neither writer ended the process; the exit status 0 below says the same.
    std::cout << "went on\n";
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "vector_write: warning: cannot open file nodir/v.dat for writing; nothing written.\n"
            "mat_write_knuthij1: warning: cannot open file nodir/k.dat for writing; nothing "
            "written.\n"
            "went on\n");
  EXPECT_FALSE(rf.exists("nodir/v.dat"));
}

}  // namespace

}  // namespace files_test_file
