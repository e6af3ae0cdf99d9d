// Integer text, the source-list writers, the text-file scanners and the small
// files of the text utilities.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "run_folder.h"
#include "text_utils.h"

namespace text_utils_test_file {

namespace {

// A word table built from rows of words.
struct word_table {
  // All words of all rows, run together without separators or terminators between them; only the
  // offsets tell where a word ends.
  std::string chars;
  // Where each row begins in chars.
  std::vector<int> row_off;
  // One offset list per row, counted from the start of that row and not from the start of chars,
  // with one entry more than the row has words.
  std::vector<std::vector<int>> offs;
  // Raw pointers into the lists of offs, in the form the writers take. They stay valid only while
  // this table lives and offs is unchanged; a copy of the table would still point into the
  // original.
  std::vector<int*> word_off;

  explicit word_table(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
      // This must come before the row's words are appended, since the current size of chars is the
      // row's start.
      row_off.push_back(static_cast<int>(chars.size()));
      std::vector<int> o{0};
      for (const auto& w : row) {
        chars += w;
        // Each entry is the end of one word and the start of the next: in, out, gate, body give 0,
        // 2, 5, 9, 13.
        o.push_back(o.back() + static_cast<int>(w.size()));
      }
      offs.push_back(o);
    }
    // The pointers are collected in a second pass, once every offset list is complete, because
    // adding an entry to a list could move its storage.
    for (auto& o : offs) word_off.push_back(o.data());
  }
};

// A word list (characters run together, n + 1 offsets).
struct word_list {
  std::string chars;
  // The leading 0 lets word k be read as offs[k] to offs[k + 1] without a special case for the
  // first: alpha, beta, gamma give 0, 5, 9, 14.
  std::vector<int> offs{0};
  int n = 0;

  explicit word_list(const std::vector<std::string>& words) {
    for (const auto& w : words) {
      chars += w;
      offs.push_back(static_cast<int>(chars.size()));
      ++n;
    }
  }
};

// The newlines are dropped, and a newline at the very end does not produce an extra empty line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream is(text);
  for (std::string l; std::getline(is, l);) lines.push_back(l);
  return lines;
}

// ---- Integer text ----------------------------------------------------------

TEST(IntText, DecimalWithoutPadding) {
  struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"}, {42, "42"}, {-7, "-7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToString(c.value), c.text);
    // Twelve characters are just enough for INT_MIN: a sign, ten digits and the terminator.
    char buf[12];
    // The filler has no zero byte, so a missing terminator would show up as trailing x characters.
    std::memset(buf, 'x', sizeof buf);
    IntToChar(c.value, buf);
    EXPECT_STREQ(buf, c.text);
  }
}

// ---- Named-constant lines --------------------------------------------------

TEST(ConstantLines, OneLinePerNameNumberedFromZero) {
  const word_table t({{"skip"}, {"in", "out", "gate", "body"}});
  std::ostringstream os;
  // The last two arguments pick row 1 and its first two words. Row 0 is there so that a writer
  // ignoring the row offset would print the wrong text.
  write_list_3(os, "nnd_", t.chars.c_str(), t.row_off.data(), t.word_off.data(), 1, 2);
  EXPECT_EQ(os.str(), "   const int nnd_in=0;\n   const int nnd_out=1;\n");

  os.str("");
  // Here the range has an end and a start, in that order: words 2 and 3 of the row. The numbering
  // still begins at 0, not at the word's position.
  write_list_3a(os, "nnd_", t.chars.c_str(), t.row_off.data(), t.word_off.data(), 1, 4, 2);
  EXPECT_EQ(os.str(), "   const int nnd_gate=0;\n   const int nnd_body=1;\n");

  const char* row0[] = {"x"};
  const char* row1[] = {"ia", "ib"};
  const char* const* strings[] = {row0, row1};
  os.str("");
  write_list_4(os, "nvr_", strings, 1, 2);
  EXPECT_EQ(os.str(), "   const int nvr_ia=0;\n   const int nvr_ib=1;\n");

  // Empty ranges write nothing.
  os.str("");
  // Four kinds of empty range follow: a count of 0, a start equal to the end, a start past the
  // end, and a negative count.
  write_list_3(os, "p_", t.chars.c_str(), t.row_off.data(), t.word_off.data(), 1, 0);
  write_list_3a(os, "p_", t.chars.c_str(), t.row_off.data(), t.word_off.data(), 1, 2, 2);
  write_list_3a(os, "p_", t.chars.c_str(), t.row_off.data(), t.word_off.data(), 1, 1, 3);
  write_list_4(os, "p_", strings, 1, -1);
  EXPECT_EQ(os.str(), "");

  // A name longer than a 100-character line is written whole.
  const std::string long_name(120, 'n');
  const word_table l({{long_name}});
  os.str("");
  write_list_3(os, "prefix_", l.chars.c_str(), l.row_off.data(), l.word_off.data(), 0, 1);
  EXPECT_EQ(os.str(), "   const int prefix_" + long_name + "=0;\n");
}

// ---- Wrapped lists ---------------------------------------------------------

TEST(WrappedLists, DeclarationLines) {
  const char* abc[] = {"a", "b", "c"};
  std::ostringstream os;
  write_list_1(os, "double", 80, 3, abc);
  EXPECT_EQ(os.str(), "   double a,b,c;\n");

  // "   double a,b" is 13 long: 13 + 1 + 1 is not below 14.
  os.str("");
  write_list_1(os, "double", 14, 3, abc);
  EXPECT_EQ(os.str(), "   double a,b;\n   double c;\n");

  os.str("");
  // With no names even the type must not appear, since a declaration without names would be
  // useless.
  write_list_1(os, "double", 80, 0, abc);
  EXPECT_EQ(os.str(), "");

  // Many names of mixed lengths: every name placed once, no line too long.
  std::vector<std::string> names;
  std::vector<const char*> ptrs;
  // Lengths cycle through 1 to 9 and letters through the alphabet, so the 40 names are all
  // different and a lost or doubled one would be noticed.
  for (int k = 0; k < 40; ++k) names.push_back(std::string(1 + k % 9, 'a' + k % 26));
  // The pointers are taken only after names is complete: a growing vector may move its strings,
  // and short strings commonly keep their characters inside the object.
  for (const auto& s : names) ptrs.push_back(s.c_str());
  os.str("");
  write_list_1(os, "int", 30, 40, ptrs.data());
  std::string joined;
  for (const auto& line : split_lines(os.str())) {
    EXPECT_LE(line.size(), 30u) << line;
    ASSERT_EQ(line.rfind("   int ", 0), 0u) << line;
    ASSERT_EQ(line.back(), ';');
    // Strips the seven characters of "   int " and the closing semicolon. The comma put back
    // stands for the separator lost at a line break, so the joined text can be compared as one
    // list.
    joined += line.substr(7, line.size() - 8) + ",";
  }
  std::string expected;
  for (const auto& s : names) expected += s + ",";
  EXPECT_EQ(joined, expected);
}

TEST(WrappedLists, ItemLines) {
  const char* items[] = {"a=0", "bb=1", "c=2"};
  std::ostringstream os;
  write_list_1a(os, 80, 3, items);
  EXPECT_EQ(os.str(), "  a=0;bb=1;c=2;\n");

  // "  a=0;bb=1" is 10 long: c=2 needs 10 + 3 + 1 below the width, and the
  // line then ends at the width.
  os.str("");
  write_list_1a(os, 15, 3, items);
  EXPECT_EQ(os.str(), "  a=0;bb=1;c=2;\n");
  os.str("");
  // One column less than above: 10 + 3 + 1 is 14, which is not below 14, so c=2 moves to a new
  // line.
  write_list_1a(os, 14, 3, items);
  EXPECT_EQ(os.str(), "  a=0;bb=1;\n  c=2;\n");

  os.str("");
  write_list_1a(os, 80, 0, items);
  EXPECT_EQ(os.str(), "");

  const word_table t(std::vector<std::vector<std::string>>{{"a", "b"}});
  os.str("");
  // This writer numbers the words itself and puts a blank after each inner semicolon, unlike the
  // items above, which bring their own values.
  write_list_2(os, 80, "nnd_", t.chars.c_str(), t.row_off.data(), t.word_off.data(), 0, 2);
  EXPECT_EQ(os.str(), "   nnd_a=0; nnd_b=1;\n");
}

// A name that cannot fit even on a fresh line is refused, not looped over.
TEST(WrappedLists, NameTooLongForTheWidthHalts) {
  fatal_result r = run_fatal([] {
    const char* names[] = {"a", "much_too_long"};
    std::ostringstream os;
    // The line start "   double " takes 10 characters and the name 13, so the name passes 20 even
    // on a line of its own. The first name is short to show that the check applies beyond the
    // first entry.
    write_list_1(os, "double", 20, 2, names);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "write_list_1: name is too long for a line of width 20. Halting...\n"
            "   name is: much_too_long\n");

  // 2 + 9 + 1 is not below 12.
  r = run_fatal([] {
    const char* items[] = {"abcdefghi"};
    std::ostringstream os;
    write_list_1a(os, 12, 1, items);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "write_list_1a: item is too long for a line of width 12. Halting...\n"
            "   item is: abcdefghi\n");
}

TEST(WrappedLists, ChrArray) {
  const word_list w({"alpha", "beta", "gamma"});
  std::ostringstream os;
  // Column 5 + "alpha, " = 12; + "beta, " would be 18 > 16: wrap, column 2 + 6
  // = 8; + "gamma};" = 15 fits.
  write_chr_array_1(os, "x = {", ", ", "};", "  ", 16, w.chars.c_str(), w.offs.data(), w.n);
  // The break comes after the separator, so its blank stays at the end of the first line. The
  // continuation starts with the given indent of two blanks.
  EXPECT_EQ(os.str(), "x = {alpha, \n  beta, gamma};\n");

  os.str("");
  write_chr_array_1(os, "x = {", ", ", "};", "  ", 80, w.chars.c_str(), w.offs.data(), w.n);
  EXPECT_EQ(os.str(), "x = {alpha, beta, gamma};\n");

  os.str("");
  write_chr_array_1(os, "x = {", ", ", "};", "  ", 80, w.chars.c_str(), w.offs.data(), 0);
  EXPECT_EQ(os.str(), "x = {\n");
}

// ---- Words with an extension --------------------------------------------------

TEST(AddExtension, StreamAndFileModes) {
  const word_list w({"a", "bb"});
  std::ostringstream os;
  // The list ends with an empty line, which the file versions below write as well.
  add_extn_1(w.chars.c_str(), w.offs.data(), w.n, ".o", os);
  EXPECT_EQ(os.str(), "a.o\nbb.o\n\n");

  run_folder rf;
  rf.write("list.txt", "old\n");
  // old_file appends: the earlier line stays in front of the new ones.
  add_extn_2(w.chars.c_str(), w.offs.data(), w.n, ".o", "list.txt", old_file);
  EXPECT_EQ(rf.read("list.txt"), "old\na.o\nbb.o\n\n");
  // new_file replaces the contents. The count of 1 takes just the first word, although the list
  // holds two.
  add_extn_2(w.chars.c_str(), w.offs.data(), 1, ".h", "list.txt", new_file);
  EXPECT_EQ(rf.read("list.txt"), "a.h\n\n");

  // Appending needs an existing file; a missing one is not created.
  add_extn_2(w.chars.c_str(), w.offs.data(), w.n, ".o", "missing.txt", old_file);
  EXPECT_FALSE(rf.exists("missing.txt"));
  // A mode that is neither old_file nor new_file writes nothing at all.
  add_extn_2(w.chars.c_str(), w.offs.data(), w.n, ".o", "other.txt", static_cast<newold>(2));
  EXPECT_FALSE(rf.exists("other.txt"));
}

// ---- Scanning --------------------------------------------------------------------

TEST(ReadUntilWord, PrefixAfterLeadingBlanks) {
  std::istringstream is(
      "#end of comment\n"
      "+end continued\n"
      "\n"
      "begin_circuit\n"
      "  = \tend_circuit\n"
      "next line\n");
  // Lines beginning with # or + are passed over, although "end" follows the mark. Blanks, tabs and
  // = before a word are skipped, so the fifth line matches, and a prefix is enough: end_circuit
  // counts as "end". The matching line is consumed whole.
  read_until_word(is, "end");
  std::string rest;
  std::getline(is, rest);
  EXPECT_EQ(rest, "next line");

  fatal_result r = run_fatal([] {
    std::istringstream in("a\n#end\n");
    read_until_word(in, "end");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_until_word: end_of_file reached,\nbut end was not found. Halting...\n");

  r = run_fatal([] {
    std::string text;
    for (int k = 0; k < 100000; ++k) text += "x\n";
    text += "end\n";
    std::istringstream in(text);
    read_until_word(in, "end");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_until_word: MAXLINES reached,\n   but end was not found. Halting...\n");
}

TEST(CountWords, PairsOfKeyStatementsInTheSection) {
  run_folder rf;
  rf.write("lib.txt",
           "parms: a=1 b=2\n"  // before the section: not counted
           "begin_x\n"
           "   parms: a=1 b=2\n"  // 5 words: 2 pairs
           "parms:\n"             // 1 word: none
           "# parms: z=0\n"
           "other: c=3\n"
           "parms: d=4 e\n"  // 4 words: 1 pair
           "+ f=6\n"         // continued: now 6 words, 2 pairs
           "end_x\n"
           "parms: g=7\n");
  int count = -1;
  count_words_2("lib.txt", "parms:", "begin_x", "end_x", count);
  // A statement with w words counts (w - 1) / 2 pairs, rounded down, the key itself being the odd
  // word and = a separator. The section gives 2 + 0 + 2, the last from the continued statement
  // with its 6 words.
  EXPECT_EQ(count, 4);

  fatal_result r = run_fatal([] {
    int c;
    count_words_2("nofile.txt", "parms:", "begin_x", "end_x", c);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "count_words_2: \nfile nofile.txt does not exist. Halting...\n");

  r = run_fatal([] {
    int c;
    count_words_2("lib.txt", "parms:", "begin_y", "end_x", c);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "count_words_2: file end reached.\n   but begin_y was not found.\n   Halting...\n");

  r = run_fatal([] {
    int c;
    // With the closing word absent the reading runs on to the end of the file, and the halt comes
    // from check_word_1 instead of a message of count_words_2. Only the first line of the output
    // is fixed here.
    count_words_2("lib.txt", "parms:", "begin_x", "end_y", c);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("check_word_1: index_word is too large! Halting..\n", 0), 0u)
      << r.output;
}

TEST(FileCounts, NonBlankLinesAndKeywords) {
  run_folder rf;
  rf.write("f.txt",
           "vsrc a vsrc\n"  // 2
           "\n"
           "  = \t\n"  // blank: only separators
           "#vsrc\n"   // comment: counted as a line, not as keyword
           "+vsrc\n"
           "xvsrcy=vsrc\n"    // 2 (inside a word counts)
           "   vsrcvsrc\n");  // 2
  int count = -1;
  file_count_non_blank_lines("f.txt", count);
  // Seven lines less the empty one and the one with only separators leave 5.
  EXPECT_EQ(count, 5);
  count = -1;
  file_count_keyword_1("f.txt", "vsrc", count);
  // Occurrences are counted, not lines: 2 + 2 + 2. The lines starting with # and + add nothing,
  // though both contain the keyword.
  EXPECT_EQ(count, 6);

  for (const char* routine : {"file_count_non_blank_lines", "file_count_keyword_1"}) {
    // Both counters must report a missing file in the same words, apart from their own name.
    fatal_result r = run_fatal([&] {
      int c;
      if (std::strcmp(routine, "file_count_keyword_1") == 0) {
        file_count_keyword_1("none.txt", "x", c);
      } else {
        file_count_non_blank_lines("none.txt", c);
      }
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, std::string(routine) + ": \nfile none.txt does not exist. Halting...\n");
  }
}

// A regular file is counted to its end, past the 99,999 lines the counters
// were once held to; a stream that never ends still halts at its count
// (EndlessInput.ReadersHaltAtTheirLineCount).
TEST(FileCounts, RegularFileCountedToItsEnd) {
  run_folder rf;
  // The sizes stand at the old limit, one past it and well beyond it.
  for (const int n : {99999, 100000, 150001}) {
    std::string text;
    for (int k = 0; k < n; ++k) text += k % 4 == 3 ? "\n" : "x\n";
    rf.write("big.txt", text);
    // Every fourth line is blank, n / 4 of them rounded down. For 150001 lines that is 37500,
    // leaving 112501.
    const int non_blank = n - n / 4;
    int count = 0;
    file_count_non_blank_lines("big.txt", count);
    EXPECT_EQ(count, non_blank) << n;
    // Each non-blank line holds exactly one x, so the keyword count must equal the line count.
    file_count_keyword_1("big.txt", "x", count);
    EXPECT_EQ(count, non_blank) << n;
  }
}

TEST(ExtractLR3b, KeyFollowedByTheNumber) {
  struct {
    const char* word;
    int value;
    // The number has to match as written: v03 does not match 3, although the values are equal. A
    // repeated key, as in vv3, is simply no match.
    truefalse match;
  } cases[] = {{"v3", 3, T}, {"v3", 4, F}, {"v-7", -7, T}, {"v03", 3, F}, {"vv3", 3, F}};
  for (const auto& c : cases) {
    // Starting from the opposite of the expected answer shows that the routine really sets the
    // result.
    truefalse m = c.match == T ? F : T;
    extract_l_r_3b(c.word, "v", c.value, m);
    EXPECT_EQ(m, c.match) << c.word << " " << c.value;
  }

  struct {
    const char* word;
    std::string out;
  } bad[] = {
      {"abc", "extract_l_r_3b: v not found.\n  word given was abc\n  Halting...\n"},
      {"xv3", "extract_l_r_3b: flag_l = T?\n  word given was xv3\n  Halting...\n"},
      {"v", "extract_l_r_3b: keyword v not found.\n  Halting...\n"},
  };
  // Three malformed words, each with its own message: the key is absent, the key does not stand at
  // the start, and the key has no number after it.
  for (const auto& b : bad) {
    fatal_result r = run_fatal([&] {
      truefalse m;
      extract_l_r_3b(b.word, "v", 3, m);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, b.out);
  }
}

// ---- Small files ------------------------------------------------------------------

TEST(SmallFiles, DoubleDumpAndDummy) {
  run_folder rf;
  rf.write("dump.dat", "old contents\n");
  const double v[] = {1.5, -0.00025, 12345.678};
  print_all_double_1("dump.dat", v, 3, "x vector");
  // The old contents are gone. Each line holds the index and the value with four decimals, so
  // 12345.678 is rounded to 1.2346e+04.
  EXPECT_EQ(rf.read("dump.dat"),
            "x vector\n"
            "  0   1.5000e+00\n"
            "  1  -2.5000e-04\n"
            "  2   1.2346e+04\n");
  // With no entries the title line is still written.
  print_all_double_1("empty.dat", v, 0, "none");
  EXPECT_EQ(rf.read("empty.dat"), "none\n");

  rf.write("dummy.in", "a\nb\n");
  write_dummy_file_1("dummy.in");
  // The existing file is cut down to a single comment mark.
  EXPECT_EQ(rf.read("dummy.in"), "#\n");
}

}  // namespace

}  // namespace text_utils_test_file
