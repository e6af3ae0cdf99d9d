// The text file in memory: line rules, offsets, the line and word methods
// and their reports; and the blank trimming it relies on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "fatal.h"
#include "file_chr.h"
#include "run_folder.h"
#include "text_utils.h"

namespace file_chr_test_file {

namespace {

const char* const kFile = ".tvlaux/cct.in";

std::string word(const file_chr& f, int i, int j) {
  char buf[200];
  f.file_get_word(i, j, buf, sizeof(buf));
  return buf;
}

std::string line_words(const file_chr& f, int i) {
  std::string s;
  for (int j = 0; j < f.n_words_line[i]; ++j) s += (j ? "|" : "") + word(f, i, j);
  return s;
}

std::string lines_of(int n, const std::string& text) {
  std::string s;
  for (int k = 0; k < n; ++k) s += text;
  return s;
}

TEST(TextUtils, RemoveSpacePreAndPost) {
  struct {
    const char* in;
    const char* pre;
    const char* post;
  } cases[] = {
      {"  ab  ", "ab  ", "  ab"},
      {"ab", "ab", "ab"},
      {"\t ab", "\t ab", "\t ab"},
      {" a b ", "a b ", " a b"},
      {"ab\t ", "ab\t ", "ab\t"},
      {"   ", "", "   "},
      {"", "", ""},
  };
  for (auto& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    remove_space_pre(buf);
    EXPECT_STREQ(buf, c.pre) << "[" << c.in << "]";
    std::strcpy(buf, c.in);
    remove_space_post(buf);
    EXPECT_STREQ(buf, c.post) << "[" << c.in << "]";
  }
}

// Blank, comment and continuation lines, and the offsets of the result. The
// last line has no final newline and still counts.
TEST(FileChr, LineRulesAndOffsets) {
  run_folder rf;
  rf.write(kFile,
           "title: a b\n"
           "  x=1 y\t2\n"
           " \t = \n"
           "# comment\n"
           "   # indented comment\n"
           "+c d\n"
           "  + e\n"
           "\t+f g\n"
           "\t#h\n"
           "\n"
           "last");
  file_chr f(kFile);
  ASSERT_EQ(f.n_lines, 5);
  EXPECT_EQ(f.n_words, 14);
  EXPECT_EQ(f.n_chr, 24);
  EXPECT_EQ(line_words(f, 0), "title:|a|b");
  EXPECT_EQ(line_words(f, 1), "x|1|y|2|c|d|e");
  EXPECT_EQ(line_words(f, 2), "+f|g");  // a tab before "+": a new line, "+" kept
  EXPECT_EQ(line_words(f, 3), "#h");    // a tab before "#": a statement
  EXPECT_EQ(line_words(f, 4), "last");
  EXPECT_EQ(f.n_words_line, (std::vector<int>{3, 7, 2, 1, 1}));
  EXPECT_EQ(f.i_word_line, (std::vector<int>{0, 3, 10, 12, 13, 14}));
  EXPECT_EQ(f.i_chr_line, (std::vector<int>{0, 8, 15, 18, 20, 24}));
  EXPECT_EQ(std::string(f.chr.data()), "title:abx1y2cde+fg#hlast");
  ASSERT_EQ(f.offs.size(), 15u);
  EXPECT_EQ(f.offs[0], 0);
  EXPECT_EQ(f.offs[3], 8);
  EXPECT_EQ(f.offs[14], 24);
  // Each statement's line as an editor counts: comments, blank lines and
  // continuation lines count too.
  EXPECT_EQ(f.line_number, (std::vector<int>{1, 2, 8, 9, 11}));
  EXPECT_EQ(f.where(2), "line 8 of .tvlaux/cct.in");
}

TEST(FileChr, EmptyAndCommentOnlyFiles) {
  run_folder rf;
  for (const char* text : {"", "# only\n   # comments\n\t\n=\n"}) {
    rf.write(kFile, text);
    file_chr f(kFile);
    EXPECT_EQ(f.n_lines, 0);
    EXPECT_EQ(f.n_words, 0);
    EXPECT_EQ(f.n_chr, 0);
    fatal_result r = run_fatal([&] {
      char buf[100];
      f.file_get_word(0, 0, buf);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "get_word: line_given is too large! Halting..\n");
  }
}

TEST(FileChr, ReadReports) {
  run_folder rf;
  fatal_result r = run_fatal([] { file_chr f("no_such_file.in"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_chr: \nfile no_such_file.in does not exist. Halting...\n");

  // A continuation line before the first statement, also after comments.
  for (const char* text : {"+ a b\nc\n", "# c\n\n  + a\n"}) {
    rf.write(kFile, text);
    r = run_fatal([] { file_chr f(kFile); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "count_file_1: \ncannot have + in the first line! Halting...\n");
  }
}

// A regular file ends: it is read whole past the limits of a stream, whatever
// need asked of it. A stream (a pipe, a device) may never end: it is read no
// further than its limits, which the reports name.
TEST(FileChr, PhysicalLineLimits) {
  run_folder rf;
  rf.write(kFile, lines_of(4999, "w\n"));
  EXPECT_EQ(file_chr(kFile).n_lines, 4999);
  // Blank and comment lines count as physical lines too.
  for (const std::string& text : {lines_of(5000, "w\n"), lines_of(4999, "#\n") + "w"}) {
    rf.write(kFile, text);
    for (const file_need need : {file_need::stream, file_need::regular})
      EXPECT_EQ(file_chr(kFile, need).n_lines, text[0] == 'w' ? 5000 : 1);
  }

  std::string longest = std::string(4997, 'a') + " b";  // 4999 characters
  rf.write(kFile, "x\n" + longest + "\n");
  file_chr f(kFile);
  EXPECT_EQ(f.n_chr, 4999);
  EXPECT_EQ(f.n_words_line[1], 2);
  rf.write(kFile, "x\n" + longest + "c\n");
  for (const file_need need : {file_need::stream, file_need::regular})
    EXPECT_EQ(file_chr(kFile, need).n_chr, 5000);

  {
    fifo_feed feed("f", "", "w\n");
    const fatal_result r = run_fatal_bounded([] { file_chr g("f"); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "file_chr: line 5000 of file f is one past 4999 lines, the most a file read as a "
              "stream (not a regular file) may hold. Halting...\n");
  }
  {
    fifo_feed feed("f", "x\n" + longest + "c\n");
    const fatal_result r = run_fatal_bounded([] { file_chr g("f"); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "file_chr: line 2 of file f is too long (more than 4999 characters, the most a "
              "line of a file read as a stream may hold). Halting...\n");
  }
}

// Reports count lines as an editor does: from 1, over every physical line.
// A NUL byte refuses the file, naming the line.
TEST(FileChr, LinesAsAnEditorCountsThem) {
  run_folder rf;
  rf.write(kFile, "title: t\n# c\n\n  a b\n+ c\nd\n");
  file_chr f(kFile);
  ASSERT_EQ(f.n_lines, 3);
  EXPECT_EQ(f.where(0), "line 1 of .tvlaux/cct.in");
  EXPECT_EQ(f.where(1), "line 4 of .tvlaux/cct.in");
  EXPECT_EQ(f.where(2), "line 6 of .tvlaux/cct.in");
  rf.write(kFile, std::string("title: t\n# c\na b\0 c\n", 21));
  fatal_result r = run_fatal([] { file_chr g(kFile); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "file_chr: line 3 of file .tvlaux/cct.in holds a NUL byte (character code 0), which "
            "no text file holds;\n  remove it, or save the file again as plain text. Halting...\n");
}

// A keyword followed by "=" and no value is noted with its line.
TEST(FileChr, KeywordsWithoutValues) {
  run_folder rf;
  const struct {
    const char* text;
    const char* keyword;  // "" for none
  } cases[] = {
      {"greal h=10u", ""},
      {"greal h = 10u", ""},
      {"greal h=", "h"},
      {"greal h=  \t", "h"},
      {"method: t_end= delt_const=1u", "t_end"},
      {"method: t_end=5m delt_const= ", "delt_const"},
      {"method: t_end==5m", "t_end"},
      {"method: t_end =\n+ 5m", ""},
      {"method: t_end=\n+ delt_const=1u", "t_end"},
      {"outvar: v=nodev_of_a i=", "i"},
  };
  for (const auto& c : cases) {
    rf.write(kFile, std::string("title: x\n") + c.text + "\nend\n");
    file_chr f(kFile);
    if (c.keyword[0] == '\0') {
      EXPECT_TRUE(f.empty_values.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(f.empty_values.size(), 1u) << c.text;
    EXPECT_EQ(f.empty_values[0].first, 1) << c.text;
    EXPECT_EQ(f.empty_values[0].second, c.keyword) << c.text;
  }
}

// A file reads as a circuit where the circuit reader's first statement
// begins with title:, whatever comes before it; no file is read as an
// input or opened when it is not regular (a FIFO would hold the open).
TEST(FileChr, ReadsAsCircuitFile) {
  run_folder rf;
  const std::string longest_comment = "#" + std::string(4998, 'c') + "\n";  // 4999 characters
  const struct {
    const char* what;
    std::string text;
    bool circuit;
  } cases[] = {
      {"title first", "title: x\nbegin_circuit\n", true},
      {"title alone", "title:", true},
      {"after a byte-order mark and blank lines", "\xEF\xBB\xBF\n \t=\ntitle: x\n", true},
      {"after comments and leading blanks", "# c\n   # d\n   title: x\n", true},
      {"after a tab", "\ttitle: x\n", true},
      {"CRLF", "title: x\r\n", true},
      {"CR alone", "title: x\rbegin_circuit\r", true},
      {"joined by =", "title:=x\n", true},
      {"byte-order mark after the first line", "\n\xEF\xBB\xBFtitle: x\n", false},
      {"another statement first", "begin_circuit\ntitle: x\n", false},
      {"continuation first", "+ title: x\n", false},
      {"comment after a tab", "\t# c\ntitle: x\n", false},
      {"word run on", "title:x\n", false},
      {"other case", "Title: x\n", false},
      {"result rows", "0.000000e+00 1.000000e+00\n", false},
      {"empty", "", false},
      {"comments only", "# title: x\n\n", false},
      // No count or length of the lines before the title ends the search.
      {"4999 lines before the title", lines_of(4999, "#\n") + "title: x\n", true},
      {"200000 lines before the title", lines_of(200000, "# c\n \t\n") + "title: x\n", true},
      {"comment of 5000 characters", "#" + longest_comment + "title: x\n", true},
      {"comment of a million characters", "#" + std::string(1000000, 'c') + "\ntitle: x\n", true},
      {"10000 blanks before the title", std::string(10000, ' ') + "title: x\n", true},
      {"first word run on far", "title:" + std::string(1000000, 'x') + "\n", false},
      {"CR inside the first word", "title:\r\r\n", false},
      {"NUL after the first word", std::string("title:\0x\n", 9), true},
      {"NUL before the title on its line", std::string("\0title: x\ntitle: y\n", 19), true},
      {"broken byte-order mark", "\xEF\xBBtitle: x\n", false},
  };
  for (const auto& c : cases) {
    rf.write("f.in", c.text);
    EXPECT_EQ(reads_as_circuit_file("f.in"), c.circuit) << c.what;
  }
  EXPECT_FALSE(reads_as_circuit_file("missing.in"));
  rf.write("folder/f.in", "title: x\n");
  EXPECT_FALSE(reads_as_circuit_file("folder"));
  ASSERT_EQ(mkfifo("fifo.in", 0600), 0);
  EXPECT_FALSE(reads_as_circuit_file("fifo.in"));
}

// A FIFO may never end: its line count stays bounded, and the report
// names the file, the line and the limit.
TEST(FileChr, StreamLineLimitNamesTheLine) {
  run_folder rf;
  fifo_feed feed("f", "title: x\n", "\n");
  const fatal_result r = run_fatal_bounded([] { file_chr f("f"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "file_chr: line 5000 of file f is one past 4999 lines, the most a file read as a "
            "stream (not a regular file) may hold. Halting...\n");
}

TEST(FileChr, FindString1And5) {
  run_folder rf;
  rf.write(kFile, "first\nov name v1 node n2 node\n");
  file_chr f(kFile);
  truefalse found;
  int index, step;
  f.file_find_string_1(1, "node", eo_odd, found, index, step);
  EXPECT_EQ(found, T);
  EXPECT_EQ(step, 2);  // position 3
  EXPECT_EQ(index, 1 + 3);
  f.file_find_string_1(1, "node", eo_even, found, index, step);
  EXPECT_EQ(found, F);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(step, 0);
  f.file_find_string_1(1, "v1", eo_all, found, index, step);
  EXPECT_EQ(found, T);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(index, 3);
  f.file_find_string_1(1, "nod", eo_all, found, index, step);  // prefix only: no match
  EXPECT_EQ(found, F);

  int used[6] = {0, 0, 0, 0, 0, 0};
  found = F;
  f.file_find_string_5(1, "node", found, used);
  EXPECT_EQ(found, T);
  EXPECT_EQ(used[3], 1);
  EXPECT_EQ(used[5], 0);  // the first occurrence only
  found = T;
  f.file_find_string_5(1, "absent", found, used);
  EXPECT_EQ(found, T);  // untouched without a match

  fatal_result r =
      run_fatal([&] { f.file_find_string_1(0, "x", static_cast<evenodd>(3), found, index, step); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, " file_find_string_1: flag_eo = 3 Halting..\n");
  r = run_fatal([&] { f.file_find_string_1(2, "x", eo_all, found, index, step); });
  EXPECT_EQ(r.output, "get_word: line_given is too large! Halting..\n");
  r = run_fatal([&] { f.file_find_string_5(2, "x", found, used); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_find_string_5: line_given is too large! Halting..\n");
}

TEST(FileChr, FirstWordSearches) {
  run_folder rf;
  rf.write(kFile, "a 1\nb 2\na 3\nc\na\n");
  file_chr f(kFile);
  truefalse found;
  int line;
  f.file_find_string_2(2, "a", found);
  EXPECT_EQ(found, T);
  EXPECT_EQ(f.file_find_string_2a(1, "a"), 0);
  EXPECT_EQ(f.file_find_string_2a(1, "b"), 1);

  f.file_find_string_3(1, "a", found, line);
  EXPECT_EQ(found, T);
  EXPECT_EQ(line, 2);
  f.file_find_string_3(9, "a", found, line);  // beyond the last line: no halt
  EXPECT_EQ(found, F);
  EXPECT_EQ(line, 0);

  f.file_find_string_4(1, 2, "a", found, line);
  EXPECT_EQ(found, F);
  f.file_find_string_4(1, 3, "a", found, line);
  EXPECT_EQ(found, T);
  EXPECT_EQ(line, 2);
  f.file_find_string_4(3, 3, "a", found, line);
  EXPECT_EQ(found, F);
  EXPECT_EQ(line, 0);
  f.file_find_string_4(3, 99, "a", found, line);  // a match before the end: no halt
  EXPECT_EQ(line, 4);

  EXPECT_EQ(f.file_count_lines_1(0, 5, "a"), 3);
  EXPECT_EQ(f.file_count_lines_1(1, 4, "a"), 1);
  EXPECT_EQ(f.file_count_lines_1(4, 2, "a"), 0);

  const std::string past = "file_find_string_2: line_given is too large! Halting..\n";
  fatal_result r = run_fatal([&] { f.file_find_string_2(5, "a", found); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, past);
  r = run_fatal([&] { f.file_find_string_2a(5, "a"); });
  EXPECT_EQ(r.output, past);
  r = run_fatal([&] { f.file_find_string_4(0, 6, "d", found, line); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, past);
  r = run_fatal([&] { f.file_count_lines_1(0, 6, "a"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, past);
}

// Words of any length are compared and converted whole; a copy into a
// caller's buffer that is too short halts naming the word and its line.
TEST(FileChr, LongWords) {
  run_folder rf;
  std::string w99(99, 'a'), w100(100, 'b');
  const std::string n100 = "1" + std::string(99, '0');
  rf.write(kFile, w99 + " 1\n" + w100 + " 2 " + n100 + "\n");
  file_chr f(kFile);
  EXPECT_EQ(f.file_find_string_2a(0, w99.c_str()), 1);
  EXPECT_EQ(f.file_find_string_2a(1, w100.c_str()), 1);
  truefalse found;
  int line;
  f.file_find_string_3(0, "x", found, line);
  EXPECT_EQ(found, F);
  double v = 0;
  f.file_chr_to_double(1, 2, v);
  EXPECT_DOUBLE_EQ(v, 1e99);
  fatal_result r = run_fatal([&] {
    char buf[50];
    f.file_get_word(0, 0, buf, sizeof(buf));
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "get_word: word 1 of line 1 of .tvlaux/cct.in is too long (more than 49 characters). "
            "Halting...\n");
  // A word past the line's last names the line and the word it follows.
  r = run_fatal([&] { f.file_chr_to_double(0, 2, v); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "get_word: line 1 of .tvlaux/cct.in holds 2 words, no word 3 (the value after 1). "
            "Halting..\n");
}

TEST(FileChr, GetAppendAndConvert) {
  run_folder rf;
  rf.write(kFile, "r1 n1 1.5k\nx -2e-3 4u\n");
  file_chr f(kFile);
  EXPECT_EQ(word(f, 0, 2), "1.5k");
  double v = 0.0;
  f.file_chr_to_double(0, 2, v);
  EXPECT_DOUBLE_EQ(v, 1500.0);
  f.file_chr_to_double(1, 1, v);
  EXPECT_DOUBLE_EQ(v, -2e-3);
  f.file_chr_to_double(1, 2, v);
  EXPECT_DOUBLE_EQ(v, 4e-6);

  char chr[32];
  int offs[8] = {0};
  int n = 0, pos = 0;
  f.file_append_word_1(0, 1, chr, offs, n, pos);
  f.file_append_word_1(1, 0, chr, offs, n, pos);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(std::string(chr, pos), "n1x");
  EXPECT_EQ(offs[1], 2);
  EXPECT_EQ(offs[2], 3);

  const std::string line_msg = "get_word: line_given is too large! Halting..\n";
  // A word past a line's last: the line as an editor counts it, and the word
  // the missing one follows.
  const std::string word_msg =
      "get_word: line 2 of .tvlaux/cct.in holds 3 words, no word 4 (the value after 4u). "
      "Halting..\n";
  fatal_result r = run_fatal([&] { word(f, 0, 3); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "get_word: line 1 of .tvlaux/cct.in holds 3 words, no word 4 (the value after 1.5k). "
            "Halting..\n");
  r = run_fatal([&] { f.file_append_word_1(2, 0, chr, offs, n, pos); });
  EXPECT_EQ(r.output, line_msg);
  r = run_fatal([&] { f.file_append_word_1(1, 3, chr, offs, n, pos); });
  EXPECT_EQ(r.output, word_msg);
  r = run_fatal([&] { f.file_chr_to_double(1, 3, v); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, word_msg);
  r = run_fatal([&] { f.file_chr_to_double(2, 0, v); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_chr_to_double: line_given is too large!\n   Halting..\n");
}

TEST(FileChr, LineToChrarr) {
  run_folder rf;
  rf.write(kFile, "a\neelement type=r\n+ name=r1\n");
  file_chr f(kFile);
  char chr[32];
  int offs[8];
  int n = 0;
  f.file_line_to_chrarr(1, chr, offs, n);
  EXPECT_EQ(n, 5);
  EXPECT_STREQ(chr, "eelementtypernamer1");
  int expected[] = {0, 8, 12, 13, 17, 19};
  for (int k = 0; k <= n; ++k) EXPECT_EQ(offs[k], expected[k]) << k;

  // Exactly max_chr characters pass; max_words words halt.
  n = 0;
  f.file_line_to_chrarr_1(1, chr, offs, n, 19, 6);
  EXPECT_EQ(n, 5);
  struct {
    int i, max_chr, max_words;
    const char* out;
  } cases[] = {
      // The report names the line as an editor counts it (a statement
      // continued over lines 2 and 3) and the limit.
      {1, 19, 5,
       "file_line_to_chrarr_1: the statement of line 2 of .tvlaux/cct.in holds 5 words, more "
       "than the 4 a statement may hold. Halting..\n"},
      {1, 18, 6,
       "file_line_to_chrarr_1: the statement of line 2 of .tvlaux/cct.in holds 19 characters in "
       "its words, more than the 18 a statement may hold. Halting..\n"},
      {2, 19, 6, "file_line_to_chrarr_1: i_line is too large!\n  Halting..\n"},
  };
  for (auto& c : cases) {
    fatal_result r =
        run_fatal([&] { f.file_line_to_chrarr_1(c.i, chr, offs, n, c.max_chr, c.max_words); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.out);
  }
  fatal_result r = run_fatal([&] { f.file_line_to_chrarr(2, chr, offs, n); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_line_to_chrarr: i_line is too large!\n  Halting..\n");
  // Into vectors: grown to the statement.
  std::vector<char> grown_chr;
  std::vector<int> grown_offs;
  f.file_line_to_chrarr(1, grown_chr, grown_offs, n);
  EXPECT_EQ(n, 5);
  EXPECT_STREQ(grown_chr.data(), "eelementtypernamer1");
  EXPECT_EQ(grown_offs.back(), 19);
}

}  // namespace

}  // namespace file_chr_test_file
