// Logical-line readers: blank and comment lines, continuation lines, the
// read-ahead position, the last line of a file and the line limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "file_chr.h"
#include "line_readers.h"
#include "list_tools.h"
#include "memory_file.h"
#include "name_lists.h"
#include "run_folder.h"
#include "text_utils.h"
#include "text_utils_extra.h"

namespace line_readers_test_file {

namespace {

using reader_fn = void (*)(std::istream&, truefalse&, char*, int*, int&, int&);
using statement = std::vector<std::string>;

// The four readers share one signature, so a test can loop over this table. The name is more than
// a label: LineAndWordLimits builds the expected report from it.
struct reader_case {
  const char* name;
  reader_fn fn;
};
const reader_case all_readers[] = {{"next_line", next_line},
                                   {"next_line_1", next_line_1},
                                   {"next_line_2", next_line_2},
                                   {"next_line_3", next_line_3}};

// One call of a reader; eof is reported through the returned flag.
struct reader {
  std::istream& in;
  reader_fn fn;
  // The reader gets bare pointers without a size, so these arrays must hold the largest statement
  // a test reads through them. The limits tested below allow 4999 characters and 999 words in a
  // line.
  char chr[20000];
  int offs[3000];
  // The counts start at -1 and eof at T, values that a call returning a statement must overwrite,
  // so a reader that leaves them alone is noticed.
  int n_words = -1;
  int n_chr = -1;
  truefalse eof = T;

  reader(std::istream& s, reader_fn f) : in(s), fn(f) {}
  // Word i runs from offs[i] up to offs[i + 1], with nothing between the words in chr. The offset
  // after the last word must therefore equal n_chr, also for an empty statement, where offs[0] has
  // to be 0.
  statement next() {
    fn(in, eof, chr, offs, n_words, n_chr);
    statement out;
    for (int i = 0; i < n_words; i++) out.emplace_back(chr + offs[i], offs[i + 1] - offs[i]);
    EXPECT_EQ(offs[n_words], n_chr);
    return out;
  }
  // Every statement up to the end of the stream.
  std::vector<statement> all() {
    std::vector<statement> out;
    // The guard turns a reader that does not report the end of the stream into a failed test in
    // place of an endless loop. A text with 100 or more statements would need a higher bound.
    for (int guard = 0; guard < 100; guard++) {
      statement s = next();
      // The end is reported by a call of its own that brings no words. The last statement still
      // comes with eof F, so dropping s here loses nothing.
      if (eof == T) {
        EXPECT_EQ(n_words, 0);
        return out;
      }
      out.push_back(s);
    }
    ADD_FAILURE() << "no end of file";
    return out;
  }
};

// The text is read from a string stream, which is no regular file, so the limits on lines, words
// and line length apply to whatever is passed here.
std::vector<statement> read_all(reader_fn fn, const std::string& text) {
  std::istringstream in(text);
  reader r(in, fn);
  return r.all();
}

// The output is compared whole, so anything printed besides the report fails the test too.
void expect_fatal(const std::function<void()>& fn, const std::string& report) {
  fatal_result r = run_fatal(fn);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, report);
}

TEST(LineReaders, BlankAndCommentLinesOnly) {
  for (auto& rc : all_readers) {
    // The "=" separates words just as blanks and tabs do, so the line holding a tab and "=" has no
    // word and counts as blank.
    std::istringstream in("\n   \n\t=\n# remark\n#\n");
    reader r(in, rc.fn);
    EXPECT_TRUE(r.next().empty()) << rc.name;
    EXPECT_EQ(r.eof, T) << rc.name;
    EXPECT_EQ(r.n_words, 0);
    EXPECT_EQ(r.n_chr, 0);
    r.next();  // a further call sets eof again
    EXPECT_EQ(r.eof, T) << rc.name;
  }
}

TEST(LineReaders, ReadAheadLeavesStreamAtNextStatement) {
  const std::string first = "ebe r1 n1=n2\n";
  const std::string between = "\n# comment\n   \n";
  const std::string second = "endebe\n";
  for (auto& rc : all_readers) {
    std::istringstream in(first + between + second);
    reader r(in, rc.fn);
    EXPECT_EQ(r.next(), (statement{"ebe", "r1", "n1", "n2"})) << rc.name;
    EXPECT_EQ(r.eof, F);
    // The separators, "=" included, are not stored: 3 + 2 + 2 + 2 characters make 9.
    EXPECT_EQ(r.n_chr, 9);
    // To learn whether a statement is finished the reader passes over blank and comment lines,
    // then leaves the stream at the start of the next statement: 13 + 15 = 28 here. This holds for
    // next_line_1 as well, though it joins no lines.
    EXPECT_EQ(static_cast<size_t>(in.tellg()), first.size() + between.size()) << rc.name;
    EXPECT_EQ(r.next(), (statement{"endebe"})) << rc.name;
    // The stream has nothing left after this statement, yet eof stays F until the call that finds
    // no words.
    EXPECT_EQ(r.eof, F);
    r.next();
    EXPECT_EQ(r.eof, T);
  }
}

TEST(LineReaders, ContinuationLines) {
  // The texts differ in the blank after "+". In the second, "+1k" is one word, so a reader that
  // drops the first word of the line loses 1k with it.
  const std::string spaced = "ebe r1\n+ 1k\n";
  const std::string joined = "ebe r1\n+1k\n";
  const std::vector<statement> three = {{"ebe", "r1", "1k"}};
  const std::vector<statement> two = {{"ebe", "r1"}};
  // next_line and next_line_3 drop the first word of a "+" line.
  EXPECT_EQ(read_all(next_line, spaced), three);
  EXPECT_EQ(read_all(next_line, joined), two);
  EXPECT_EQ(read_all(next_line_3, spaced), three);
  EXPECT_EQ(read_all(next_line_3, joined), two);
  // next_line_2 keeps everything after the "+".
  EXPECT_EQ(read_all(next_line_2, spaced), three);
  EXPECT_EQ(read_all(next_line_2, joined), three);
  // next_line_1 has no continuation: a "+" line is a statement.
  EXPECT_EQ(read_all(next_line_1, joined), (std::vector<statement>{{"ebe", "r1"}, {"+1k"}}));

  // Continuations across blank and comment lines, several of them.
  EXPECT_EQ(read_all(next_line, "a b\n\n# c\n+ c d\n   + e\nx\n"),
            (std::vector<statement>{{"a", "b", "c", "d", "e"}, {"x"}}));
  // Leading blanks are removed only by next_line.
  EXPECT_EQ(read_all(next_line_2, "a\n  + b\n"), (std::vector<statement>{{"a"}, {"+", "b"}}));
}

TEST(LineReaders, CommentRules) {
  // next_line removes the leading blanks before it looks for "#", while next_line_1 and
  // next_line_2 see a blank first and take the line as a statement of two words.
  const std::string indented = "   # remark\n";
  EXPECT_TRUE(read_all(next_line, indented).empty());
  EXPECT_EQ(read_all(next_line_1, indented), (std::vector<statement>{{"#", "remark"}}));
  EXPECT_EQ(read_all(next_line_2, indented), (std::vector<statement>{{"#", "remark"}}));
  // A "#" after a tab is no comment, even in next_line.
  EXPECT_EQ(read_all(next_line, "\t# x\n"), (std::vector<statement>{{"#", "x"}}));

  // next_line_3 returns the #ifndef, #define and #endif lines as statements but drops the #include
  // line. To next_line all four lines are comments.
  const std::string source = "#ifndef SUB_H\n#define SUB_H\n#include <cmath>\n#endif\n";
  EXPECT_EQ(read_all(next_line_3, source),
            (std::vector<statement>{{"#ifndef", "SUB_H"}, {"#define", "SUB_H"}, {"#endif"}}));
  EXPECT_TRUE(read_all(next_line, source).empty());
}

TEST(LineReaders, PlusLineWithoutStatementHalts) {
  // The report says next_line whichever of the three readers was called. next_line_1 is left out
  // because it takes a "+" line as an ordinary statement.
  const std::string report = "next_line: a new line cannot start with +. Halting...\n";
  for (reader_fn fn : std::initializer_list<reader_fn>{next_line, next_line_2, next_line_3}) {
    // The comment and the blank line do not count as a statement, so the "+" line has nothing to
    // continue.
    expect_fatal([fn] { read_all(fn, "# head\n\n+ 1k\n"); }, report);
  }
  // An indented "+" is recognized once the leading blanks are gone, which next_line does and
  // next_line_2 does not, so this text is tried on next_line alone.
  expect_fatal([] { read_all(next_line, "   + 1k\n"); }, report);
}

TEST(LineReaders, LastLineWithoutNewlineIsALine) {
  for (auto& rc : all_readers) {
    EXPECT_EQ(read_all(rc.fn, "a b\nc d"), (std::vector<statement>{{"a", "b"}, {"c", "d"}}))
        << rc.name;
    EXPECT_EQ(read_all(rc.fn, "only"), (std::vector<statement>{{"only"}})) << rc.name;
    EXPECT_TRUE(read_all(rc.fn, "# comment").empty()) << rc.name;
  }
  // The read-ahead meets the "+" line and the end of the stream at once, and must still join the
  // line to the statement.
  EXPECT_EQ(read_all(next_line, "a\n+ b"), (std::vector<statement>{{"a", "b"}}));
  EXPECT_EQ(read_all(next_line_2, "a\n+b"), (std::vector<statement>{{"a", "b"}}));
}

TEST(LineReaders, FileStreamWithUnterminatedLastLine) {
  run_folder dir;
  // The last row has no newline, so the stream reaches its end while that row is being read. A
  // reader that tested for the end first would lose the row.
  dir.write("data.in", "# table\n1 2.5\n\n2 3.5\n3 4.5");
  std::ifstream in("data.in");
  reader r(in, next_line_1);
  std::vector<statement> got = r.all();
  EXPECT_EQ(got, (std::vector<statement>{{"1", "2.5"}, {"2", "3.5"}, {"3", "4.5"}}));
  r.next();
  EXPECT_EQ(r.eof, T);
}

TEST(LineReaders, CarriageReturnStaysInLastWord) {
  // A carriage return is no separator, so a file with CRLF line ends gives "b\r", which does not
  // compare equal to "b".
  EXPECT_EQ(read_all(next_line, "a b\r\n"), (std::vector<statement>{{"a", "b\r"}}));
  // A line holding only a carriage return is not blank.
  EXPECT_EQ(read_all(next_line_1, "\r\n"), (std::vector<statement>{{"\r"}}));
}

TEST(LineReaders, LineBudgetOfOneCall) {
  // Every physical line read in one call counts, the statement line too.
  std::string ok(4998, '\n');
  EXPECT_EQ(read_all(next_line, ok + "x\n"), (std::vector<statement>{{"x"}}));
  std::string over(4999, '\n');
  const std::string budget =
      ": 5000 lines read without the end of a statement, the most one statement may take from a "
      "file that is no regular file. Halting...\n";
  expect_fatal([&] { read_all(next_line, over + "x\n"); }, "next_line" + budget);
  expect_fatal([&] { read_all(next_line_2, over + "x\n"); }, "next_line" + budget);
  // next_line_1 halts on 5000 blank lines with no statement in them, and the report carries its
  // own name.
  expect_fatal([&] { read_all(next_line_1, std::string(5000, '\n')); }, "next_line_1" + budget);
}

TEST(LineReaders, StreamThatNeverOpened) {
  run_folder dir;
  for (auto& rc : all_readers) {
    std::string name = rc.name;
    // next_line_2 and next_line_3 report this failure under the name next_line; next_line_1 uses
    // its own.
    std::string budget_name = name == "next_line_1" ? "next_line_1" : "next_line";
    expect_fatal(
        [&] {
          // A stream in a failed state must halt the run. Taken for an empty file it would give
          // eof T and no words, and a missing file would pass unnoticed.
          std::ifstream in("missing.aux");
          reader r(in, rc.fn);
          r.next();
        },
        budget_name +
            ": the file could not be read (never opened, or a read failed). Halting...\n");
  }
}

TEST(LineReaders, LineAndWordLimits) {
  // 50 words of 99 characters: a line of exactly 4999 characters.
  std::string w99(99, 'w');
  std::string longest = w99;
  // 50 words of 99 characters and 49 blanks give 4950 + 49 = 4999.
  for (int i = 1; i < 50; i++) longest += " " + w99;
  ASSERT_EQ(longest.size(), 4999u);
  std::vector<statement> got = read_all(next_line, longest + "\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 50u);

  std::string w100(100, 'v');
  // A word of exactly 100 characters is still accepted.
  EXPECT_EQ(read_all(next_line_1, w100 + "\n"), (std::vector<statement>{{w100}}));

  std::string many;
  // 999 words take 1998 characters, far below the line limit, so the number of words is what gets
  // tested.
  for (int i = 0; i < 999; i++) many += "a ";
  EXPECT_EQ(read_all(next_line_2, many + "\n")[0].size(), 999u);

  for (auto& rc : all_readers) {
    std::string name = rc.name;
    expect_fatal([&] { read_all(rc.fn, longest + "x\n"); },
                 name + ": line is too long (more than 4999 characters). Halting...\n" +
                     "   line begins: " + longest.substr(0, 100) + "...\n");
    // The word has 101 characters and the report shows the first 100, so the x is missing from the
    // expected text.
    expect_fatal([&] { read_all(rc.fn, "a " + w100 + "x b\n"); },
                 name + ": word is too long (101 characters, at most 100). Halting...\n" +
                     "   word begins: " + w100 + "...\n");
    // The 1000 words fill 1999 characters, so the line length cannot be what halts the reader.
    expect_fatal([&] { read_all(rc.fn, many + "b\n"); },
                 name + ": too many words in a line (1000, at most 999). Halting...\n" +
                     "   line begins: " + many.substr(0, 100) + "...\n");
  }
  // A continuation line is held to the same limits.
  expect_fatal([&] { read_all(next_line, "a\n+ " + w100 + "x\n"); },
               "next_line: word is too long (101 characters, at most 100). Halting...\n"
               "   word begins: " +
                   w100 + "...\n");
}

// A regular file ends: its lines, words, words per line and lines per
// statement are only buffers, read whole whatever their size.
TEST(LineReaders, RegularFileIsReadWhole) {
  run_folder dir;
  std::string long_line = "a";
  // Each turn adds 6 characters and one word, so the line has 12001 characters and 2001 words,
  // past both limits of a stream.
  for (int i = 0; i < 2000; i++) long_line += " w" + std::to_string(i % 10) + "   ";
  ASSERT_GT(long_line.size(), 10000u);
  std::string statement = "head";
  // The statement spans 6001 lines, past the 5000 that a stream may use for one statement, and
  // holds 6001 words.
  for (int i = 0; i < 6000; i++) statement += "\n+ p" + std::to_string(i);
  // The 6000 blank lines in front would also use up a stream's line limit before the first
  // statement begins.
  dir.write("lib.aux", std::string(6000, '\n') + "# c\n" + long_line + "\n" + statement + "\n");
  memory_file in("lib.aux", file_need::regular);
  // The vectors are passed empty, so this form of next_line has to size them itself. Their
  // contents belong to the latest call, hence the checks before the next one.
  std::vector<char> chr;
  std::vector<int> offs;
  truefalse eof = F;
  int n_words = 0, n_chr = 0;
  next_line(in, eof, chr, offs, n_words, n_chr);
  ASSERT_EQ(eof, F);
  ASSERT_EQ(n_words, 2001);
  // Word 2000 is the last one, added at i = 1999, and 1999 % 10 is 9.
  EXPECT_EQ(std::string(chr.data() + offs[2000], chr.data() + offs[2001]), "w9");
  next_line(in, eof, chr, offs, n_words, n_chr);
  ASSERT_EQ(n_words, 6001);
  EXPECT_EQ(std::string(chr.data() + offs[6000], chr.data() + offs[6001]), "p5999");
  next_line(in, eof, chr, offs, n_words, n_chr);
  EXPECT_EQ(eof, T);

  // Words past the stream's 100 characters, the longest one on a
  // continuation line.
  const std::string w150(150, 'v'), w5000(5000, 'u');
  dir.write("data.dat", "# points\n0 " + w150 + "\n1 v\n+ " + w5000 + "\n");
  memory_file data("data.dat");
  const std::vector<std::vector<std::string>> expected = {{"0", w150}, {"1", "v", w5000}};
  for (const std::vector<std::string>& words : expected) {
    next_line(data, eof, chr, offs, n_words, n_chr);
    ASSERT_EQ(eof, F);
    ASSERT_EQ(n_words, static_cast<int>(words.size()));
    for (int i = 0; i < n_words; i++)
      EXPECT_EQ(std::string(chr.data() + offs[i], chr.data() + offs[i + 1]),
                words[static_cast<size_t>(i)]);
  }
  next_line(data, eof, chr, offs, n_words, n_chr);
  EXPECT_EQ(eof, T);
}

// The reader keeps each word's physical line as it reads: "+" lines and the
// blank and comment lines before and between them count as the editor
// counts them, and a word past the statement names its first line.
TEST(LineReaders, WordsKeepTheirPhysicalLines) {
  run_folder dir;
  // By physical line: 1 is the comment, 3 begins the statement, 4 and 5 are a comment and a blank,
  // 6 and 7 are the "+" lines, and 8 is the next statement.
  dir.write("lib.aux", "# head\n\nebe name=r1\n  # c\n\n+ nodes: a\n+ b\nnext x\n");
  memory_file in("lib.aux", file_need::regular);
  std::vector<char> chr;
  std::vector<int> offs;
  truefalse eof = F;
  int n_words = 0, n_chr = 0;
  statement_lines lines;
  next_line(in, eof, chr, offs, n_words, n_chr, lines);
  ASSERT_EQ(n_words, 6);
  EXPECT_EQ(lines.word_line, (std::vector<int>{0, 0, 0, 3, 3, 4}));
  // The statement has words 0 to 5. Both 6, one past the last, and -1 fall back to its first line.
  const std::vector<std::pair<int, std::string>> places = {
      {0, "line 3 of lib.aux"}, {2, "line 3 of lib.aux"}, {3, "line 6 of lib.aux"},
      {5, "line 7 of lib.aux"}, {6, "line 3 of lib.aux"}, {-1, "line 3 of lib.aux"}};
  for (const auto& p : places) EXPECT_EQ(lines.place(in, p.first), p.second) << p.first;
  next_line(in, eof, chr, offs, n_words, n_chr, lines);
  ASSERT_EQ(n_words, 2);
  // The first call had already read ahead to this statement, and its line number must not be
  // shifted by that.
  EXPECT_EQ(lines.place(in, 1), "line 8 of lib.aux");
  next_line(in, eof, chr, offs, n_words, n_chr, lines);
  EXPECT_EQ(eof, T);
  // At the end of the file the list is emptied, so no place of the previous statement is left
  // over.
  EXPECT_TRUE(lines.word_line.empty());

  // A stream that is no run file names no place.
  std::istringstream text("a\n+ b\n");
  next_line(text, eof, chr, offs, n_words, n_chr, lines);
  // The line offsets are kept for any stream; what a string stream lacks is the file name that
  // place() needs.
  EXPECT_EQ(lines.word_line, (std::vector<int>{0, 1}));
  EXPECT_EQ(lines.place(text, 1), "");
}

// The readers of a regular file read it to its end: its number of lines and
// the length of a line are only buffers, also past the bounds a stream is
// held to (99,999 or 100,000 lines counted, 10,000 lines of a block, 4,999
// characters of a line). Each row reads a file past those bounds and checks
// what it finds against the file's own content.
struct to_the_end_case {
  const char* label;
  std::function<std::string()> read;  // writes its file and reads it
  std::string expected;
};

// n lines of filler, none of them a keyword the rows look for: two of every
// three are "fD g" (3 word characters), the third blank.
std::string filler(int n) {
  std::string text;
  for (int i = 0; i < n; i++) text += i % 3 == 2 ? "\n" : "f" + std::to_string(i % 7) + " g\n";
  return text;
}

// The blank line is the third of each group, so the one or two lines left over are both filled.
// For 100,001 lines: 33333 * 2 + 2 = 66668.
int filler_non_blank(int n) {
  return n / 3 * 2 + std::min(n % 3, 2);
}

TEST(LineReaders, RegularFilesAreReadToTheirEnd) {
  run_folder dir;
  // One more than the larger of the two line bounds, so a reader that stops at either one misses
  // what follows the filler.
  const int many = 100001;
  const std::string long_line = "z " + std::string(5998, 'y');  // 6000 characters
  // The ";" after each name makes a wrongly placed border between two names visible.
  const auto names_of = [](const std::vector<char>& chr, const std::vector<int>& offs, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += std::string(&chr[offs[i]], &chr[offs[i + 1]]) + ";";
    return out;
  };
  // These buffers and the two counts are shared by the rows below, so a row sets the counts to 0
  // before its call.
  std::vector<char> names(NAME_LIST_MAX_CHR + 1);
  std::vector<int> offs(NAME_LIST_MAX_NAMES + 2);
  int count = 0, n_chr = 0;
  const std::vector<to_the_end_case> cases = {
      {"read_line_or_halt: a line past 4999 characters",
       [&] {
         dir.write("a.txt", "first\n" + long_line + "\nlast\n");
         memory_file in("a.txt");
         std::string line, got;
         while (read_line_or_halt(in, line, "test")) got += std::to_string(line.size()) + ";";
         return got;
       },
       "5;6000;4;"},
      {"file_count_non_blank_lines: 100,001 lines and a long one",
       [&] {
         // The long line must add exactly one to the count; read in pieces it would add more.
         dir.write("c.txt", filler(many) + long_line + "\n");
         int n = 0;
         file_count_non_blank_lines("c.txt", n);
         return std::to_string(n);
       },
       std::to_string(filler_non_blank(many) + 1)},
      {"file_count_keyword_1: a keyword on each of 100,001 lines",
       [&] {
         std::string text;
         for (int i = 0; i < many; i++) text += "vsrc v" + std::to_string(i) + "\n";
         dir.write("k.txt", text + "vsrc " + long_line + "\n");
         int n = 0;
         file_count_keyword_1("k.txt", "vsrc", n);
         return std::to_string(n);
       },
       std::to_string(many + 1)},
      {"make_chrarray_1: names after 100,001 lines, one on a long line",
       [&] {
         dir.write("m1.txt", filler(many) + "ebe type late\nebe type wide " + long_line + "\n");
         count = n_chr = 0;
         make_chrarray_1("m1.txt", "ebe", "type", names.data(), offs.data(), count, n_chr);
         return names_of(names, offs, count);
       },
       "late;wide;"},
      {"make_chrarray_2: a section begun after 100,001 lines",
       [&] {
         // The second filler lies inside the section, so both the way to begin_x and the section
         // itself are longer than the bound.
         dir.write("m2.txt", filler(many) + "begin_x\n" + filler(many) + "ebe type late\nend_x\n");
         count = n_chr = 0;
         make_chrarray_2("m2.txt", "ebe", "type", "begin_x", "end_x", names.data(), offs.data(),
                         count, n_chr);
         return names_of(names, offs, count);
       },
       "late;"},
      {"make_chrarray_3: a name after 100,001 lines, one on a long line",
       [&] {
         dir.write("m3.txt", filler(many) + "xbe late\nxbe wide " + long_line + "\n");
         count = n_chr = 0;
         make_chrarray_3("m3.txt", "xbe", names.data(), offs.data(), count, n_chr);
         return names_of(names, offs, count);
       },
       "late;wide;"},
      {"extract_elements_1: a block after 100,001 lines, of 10,001 lines and a long one",
       [&] {
         // The block holds no blank or "#" comment line. extract_elements_1 leaves those out, and
         // the copy could then not equal the block.
         std::string block = "ebe name= A\n";
         for (int i = 0; i < 10001; i++) block += "   p" + std::to_string(i) + "\n";
         block += long_line + "\nendebe\n";
         dir.write("lib.aux", filler(many) + block);
         extract_elements_1("lib.aux", "out.aux", "ebe", "endebe", "A",
                            std::vector<int>{0, 1}.data(), 1);
         // A copy that differs is returned whole, so the failure shows what was written.
         return std::string(dir.read("out.aux") == block ? "the block" : dir.read("out.aux"));
       },
       "the block"},
      {"read_until_word: a word after 100,001 lines and a long one",
       [&] {
         // read_until_word must leave the stream just behind the line of the word, so the next
         // line read is "after".
         dir.write("u.txt", filler(many) + long_line + "\nend\nafter\n");
         memory_file in("u.txt");
         read_until_word(in, "end");
         std::string line;
         std::getline(in, line);
         return line;
       },
       "after"},
      {"file_chr: 5,000 lines and a line past 4999 characters, opened as a stream",
       [&] {
         // 4999 filler lines hold 3333 that are not blank, so with the long line the counts are
         // 3334 lines and 3333 * 3 + 6000 = 15999 characters.
         dir.write("cct.in", filler(4999) + "w " + long_line + "\n");
         const file_chr f("cct.in");
         return std::to_string(f.n_lines) + " " + std::to_string(f.n_chr);
       },
       std::to_string(filler_non_blank(4999) + 1) + " " +
           std::to_string(filler_non_blank(4999) * 3 + 1 + 1 + 5998)},
  };
  for (const to_the_end_case& c : cases) {
    // Run this way, a row that halts shows its exit status and report under its label, and the
    // rows after it still run.
    const fatal_result r = run_fatal([&] {
      const std::string found = c.read();
      std::cout << found;
    });
    EXPECT_EQ(r.exit_status, 0) << c.label;
    EXPECT_EQ(r.output, c.expected) << c.label;
  }
}

// A FIFO may never end: its limits stay, and each report names the file,
// the line and the limit.
TEST(LineReaders, StreamLimitsNameTheFileAndLine) {
  run_folder dir;
  const auto read_fifo = [] {
    memory_file in("f");
    std::vector<char> chr;
    std::vector<int> offs;
    truefalse eof = F;
    int n_words = 0, n_chr = 0;
    // The statement is unfinished while blank lines follow, since a "+" line could still come, so
    // the endless feed must halt the reader within a call.
    for (int i = 0; i < 3 && eof != T; i++) next_line(in, eof, chr, offs, n_words, n_chr);
  };
  const std::string note = ", a FIFO (named pipe), which is read no further than this limit\n";
  {
    fifo_feed feed("f", "a\n", "\n");
    const fatal_result r = run_fatal_bounded(read_fifo);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "next_line: 5000 lines read without the end of a statement, the most one statement "
              "may take from a file that is no regular file. Halting...\n   at line 5000 of f" +
                  note);
  }
  {
    std::string many;
    // 1000 words in 2000 characters break the word limit and leave the line limit alone. The line
    // stands second, after "x", as the report has to say.
    for (int i = 0; i < 1000; i++) many += "a ";
    fifo_feed feed("f", "x\n" + many + "\n");
    const fatal_result r = run_fatal_bounded(read_fifo);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output,
              "next_line: too many words in a line (1000, at most 999). Halting...\n"
              "   line begins: " +
                  many.substr(0, 100) + "...\n   at line 2 of f" + note);
  }
}

}  // namespace

}  // namespace line_readers_test_file
