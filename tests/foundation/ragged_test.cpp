// Ragged arrays, word tables and the two guards.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "ragged.h"

namespace ragged_test_file {

namespace {

// A word table of two rows: "vin1 vin" and "a" "" "bc" (an empty word).
struct table {
  // Words are stored without terminators. Word j of row i runs from row_off[i] + word_off[i][j] up
  // to, not including, row_off[i] + word_off[i][j + 1], so "bc" is chars 7 + 1 to 7 + 3.
  const char* chars = "vin1vinabc";
  int row_off[2] = {0, 7};
  int w0[3] = {0, 4, 7};
  int w1[4] = {0, 1, 1, 3};
  // These pointers refer to this object's own w0 and w1, so a copied table would still point into
  // the one it was copied from.
  int* word_off[2] = {w0, w1};
};

TEST(Ragged, TwoDimensionalAccessAndPacking) {
  // Row i occupies off[i] up to off[i + 1], and equal neighbours make row 1 empty. Element (2, 1)
  // is therefore at 2 + 1 = 3.
  int off[] = {0, 2, 2, 5};
  int a[5] = {0};
  assign_int_2d_1(2, 1, off, a, 7);
  set_int_2d_1(a, off, 0, 1, 3);
  EXPECT_EQ(a[3], 7);
  EXPECT_EQ(int_2d_1(a, off, 0, 1), 3);
  int out;
  get_int_2d_1(2, 1, off, a, out);
  EXPECT_EQ(out, 7);
  int dst[3];
  copy_int_2d_2(3, a, off, 2, dst);
  EXPECT_EQ(dst[1], 7);

  int r0[] = {1, 2}, r2[] = {3, 4, 5};
  // The empty row has a null pointer and length 0, and it still takes an entry in the packed
  // offsets.
  int* rows[] = {r0, nullptr, r2};
  int len[] = {2, 0, 3};
  int packed[5], offs[4], n_total = -1;
  int_2d_to_1d_1(rows, len, 3, packed, offs, n_total);
  EXPECT_EQ(n_total, 5);
  EXPECT_EQ(std::vector<int>(offs, offs + 4), (std::vector<int>{0, 2, 2, 5}));
  EXPECT_EQ(std::vector<int>(packed, packed + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  // A stale value shows that packing zero rows still writes the leading offset.
  offs[0] = 9;
  int_2d_to_1d_1(rows, len, 0, packed, offs, n_total);
  EXPECT_EQ(offs[0], 0);
  EXPECT_EQ(n_total, 0);

  double src[] = {1.5, 2.5}, d[3] = {0, -1, 0};
  // The map gives destination positions: src[0] goes to d[2] and src[1] to d[0]. No entry names
  // d[1], so its -1 must survive.
  int map[] = {2, 0};
  copy_double_a_to_b_1(2, src, d, map);
  EXPECT_EQ(d[2], 1.5);
  EXPECT_EQ(d[0], 2.5);
  EXPECT_EQ(d[1], -1.0);
}

TEST(Ragged, ThreeDimensionalAccess) {
  // Row 0: cells of 2 and 1 elements; row 1: one cell of 3.
  int a[6] = {0};
  int off1[] = {0, 3};
  // Cell offsets count from the start of their row. Row 0, cell 1, element 0 is at 0 + 2 + 0 = 2,
  // and row 1, cell 0 starts at 3.
  int c0[] = {0, 2}, c1[] = {0};
  int* off2[] = {c0, c1};
  set_3D_int(a, off1, off2, 0, 1, 0, 8);
  EXPECT_EQ(a[2], 8);
  int src[] = {4, 5, 6};
  int src_off[] = {0, 3};
  copy_3D_int_1(3, src, src_off, 0, a, off1, off2, 1, 0);
  int out[3];
  copy_3D_int_3(3, a, off1, off2, 1, 0, out);
  EXPECT_EQ(out[2], 6);
  int e;
  extract_3D_int(a, off1, off2, 1, 0, 1, e);
  EXPECT_EQ(e, 5);

  char b0[50] = "", b1[50] = "";
  char* slots[] = {b0, b1};
  int soff1[] = {0};
  // The same addressing selects whole strings here: cell 1, element 0 is slot 0 + 1 + 0 = 1, the
  // buffer b1.
  int sc[] = {0, 1};
  int* soff2[] = {sc};
  set_3D_char(slots, soff1, soff2, 0, 1, 0, "name");
  char dst[50];
  extract_3D_char(slots, soff1, soff2, 0, 1, 0, dst);
  EXPECT_STREQ(dst, "name");
}

TEST(WordTable, ExtractAndFind) {
  table w;
  char dst[16];
  extract_2D_chr_1(w.chars, w.row_off, w.word_off, 1, 1, dst);
  EXPECT_STREQ(dst, "");
  extract_2D_chr_1(w.chars, w.row_off, w.word_off, 1, 2, dst);
  EXPECT_STREQ(dst, "bc");

  int index = 9;
  truefalse found = T;
  // "vin" is also the beginning of word 0, "vin1", so index 1 shows that whole words are compared
  // and not prefixes.
  find_word_2D_chr_1(w.chars, w.row_off, w.word_off, 0, 2, "vin", index, found);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 1);
  // The case differs, so nothing matches; the results of the previous search must be replaced by F
  // and -1.
  find_word_2D_chr_1(w.chars, w.row_off, w.word_off, 0, 2, "Vin", index, found);
  EXPECT_EQ(found, F);
  EXPECT_EQ(index, -1);
  find_word_2D_chr_1(w.chars, w.row_off, w.word_off, 0, 1, "vin", index, found);  // first word only
  EXPECT_EQ(found, F);
  // An empty word can be found too: word 1 has equal start and end offsets.
  find_word_2D_chr_1(w.chars, w.row_off, w.word_off, 1, 3, "", index, found);
  EXPECT_EQ(index, 1);

  // A count of zero leaves no word to compare, so even a word present in the row is reported as
  // not found.
  fatal_result r = run_fatal([&] {
    int i;
    find_word_2D_chr_1a(w.chars, w.row_off, w.word_off, 0, 0, "vin", i, "caller text");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "find_word_2D_chr_1a: word not found.\n   word_given=<vin>\n   message:caller text\n"
            "   Halting...\n");
}

TEST(WordTable, Listings) {
  table w;
  fatal_result r = run_fatal([&] { print_words_2D_chr_1(w.chars, w.row_off, w.word_off, 0, 2); });
  EXPECT_EQ(r.output,
            "print_words_2D_chr_1:\n  i = 0 j = 0 word = vin1\n  i = 0 j = 1 word = vin\n");
  int n_words[] = {2, 3};
  r = run_fatal([&] { print_words_2D_chr_2(w.chars, w.row_off, w.word_off, 2, n_words); });
  EXPECT_EQ(r.output,
            "print_words_2D_chr_1:\n  i = 0\n    j = 0 word = vin1\n    j = 1 word = vin\n \n"
            "  i = 1\n    j = 0 word = a\n    j = 1 word = \n    j = 2 word = bc\n \n");
}

// Word table of one row holding the given words.
struct row {
  std::string chars;
  int row_off[1] = {0};
  // The leading 0 gives n words n + 1 offsets: vin, vout, gain yield 0, 3, 7, 11.
  std::vector<int> offs{0};
  int* word_off[1];
  explicit row(const std::vector<std::string>& words) {
    for (const std::string& s : words) {
      chars += s;
      offs.push_back(static_cast<int>(chars.size()));
    }
    // Taken only after the last push_back, since growing the vector may move its storage and leave
    // an earlier pointer dangling.
    word_off[0] = offs.data();
  }
  std::string write(int width, int n_words) {
    std::ostringstream os;
    write_chr_array_2(os, "   double ", ",", ";", "     ", width, chars.c_str(), row_off, word_off,
                      0, n_words);
    return os.str();
  }
};

TEST(WordTable, WrappedList) {
  row r({"vin", "vout", "gain"});
  EXPECT_EQ(r.write(80, 3), "   double vin,vout,gain;\n");
  // With no words, neither the head nor the closing semicolon is written.
  EXPECT_EQ(r.write(80, 0), "");
  // "   double vin,vout," is 19 characters: a width of 19 keeps vout on the
  // first line, 18 breaks before it.
  EXPECT_EQ(r.write(19, 3), "   double vin,vout,\n     gain;\n");
  // The continuation line is 5 + 5 + 5 = 15 characters with its indent and tail, so gain still
  // fits within 18.
  EXPECT_EQ(r.write(18, 3), "   double vin,\n     vout,gain;\n");
  // The last word with its tail: "   double vin,vout,gain;" is 24 characters.
  EXPECT_EQ(r.write(24, 3), "   double vin,vout,gain;\n");
  EXPECT_EQ(r.write(23, 3), "   double vin,vout,\n     gain;\n");
}

TEST(Guards, BoundedCopy) {
  char dst[50];
  // The terminator counts towards the limit: 49 characters fill the 50 bytes exactly, while 50
  // would need 51.
  const std::string s49(49, 'a'), s50(50, 'a');
  strcpy_chk(dst, s49.c_str(), 50);
  EXPECT_EQ(std::string(dst), s49);
  fatal_result r = run_fatal([&] { strcpy_chk(dst, s50.c_str(), 50); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + s50 + "\n  Halting...\n");
}

TEST(Guards, TimeWindow) {
  std::vector<double> t(10);
  for (int i = 0; i < 10; i++) t[i] = 0.5 + i * 1.0;  // 0.5 .. 9.5
  check_trns_1(0.0, 10.0, t.data(), 10);              // both ends within 1.0
  t[0] = 1.0;                                         // exactly t_start + tol
  check_trns_1(0.0, 10.0, t.data(), 10);
  // Each case breaks one condition and keeps the other two good, so the report identifies the
  // check that halted. The offending times are 1.25 from their end of the window, beyond the
  // tolerance of 1.0.
  struct {
    double t0, t_last;
    int n;
    std::string report;
  } cases[] = {
      {0.5, 9.5, 9, "check_trns_1: n is too small. Halting...\n"},
      {1.25, 9.5, 10, "check_trns_1: t[0] is too far from t_start.\nt[0] = 1.25, t_start = 0\n"},
      {0.5, 8.75, 10, "check_trns_1: t[n-1] is too far from t_end.\nt[n-1] = 8.75, t_end = 10\n"},
  };
  for (const auto& c : cases) {
    // Both ends are set again for each case because t keeps its values from the case before.
    t[0] = c.t0;
    t[9] = c.t_last;
    fatal_result r = run_fatal([&] { check_trns_1(0.0, 10.0, t.data(), c.n); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.report);
  }
}

}  // namespace

}  // namespace ragged_test_file
