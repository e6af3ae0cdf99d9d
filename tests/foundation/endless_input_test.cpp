// Input that never ends (a pipe whose writer keeps writing, a device such as
// /dev/zero): a reader stops a line at its limit and halts with its
// line-length report instead of growing the line without bound. Each case
// reads an endless FIFO in a child process that the harness bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "fatal.h"
#include "file_chr.h"
#include "line_readers.h"
#include "list_tools.h"
#include "name_lists.h"
#include "numbers.h"
#include "run_folder.h"
#include "text_utils.h"
#include "text_utils_extra.h"
#include "vectors.h"

namespace endless_input_test_file {

namespace {

// One reader to run and the exact text it must print. Two tests each fill a table of these and
// loop over it: every row gets a new folder and a new FIFO "f", its reader runs through
// run_fatal_bounded, and exit status 1 and the full output are checked. The first test feeds a
// line that never ends, the second short lines that never end. The last test needs no FIFO and
// checks the bounded line read directly on a small regular file.
struct endless_case {
  const char* label;
  // Opens "f" only when called, so the table can be built before any FIFO exists. The lambdas
  // capture nothing: each one declares the buffers and counters its reader needs.
  std::function<void()> read;  // reads the FIFO "f"
  std::string expected;        // its report
};

TEST(EndlessInput, ReadersHaltAtTheLineLimit) {
  // The length reports that quote the line show its first 100 characters, and the endless line is
  // all x.
  const std::string x100(100, 'x');
  const std::vector<endless_case> cases = {
      {"next_line",
       [] {
         // This reader gets an open stream and no file name, so its report can only quote how the
         // line begins.
         std::ifstream in("f", std::ios::binary);
         std::vector<char> chr;
         std::vector<int> offs;
         truefalse eof;
         int n_words = 0;
         int n_chr = 0;
         next_line(in, eof, chr, offs, n_words, n_chr);
       },
       "next_line: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 + "...\n"},
      {"count_words_2",
       [] {
         int count = 0;
         // The report opens with the text of next_line and then adds the line, the file and its
         // kind, which next_line alone cannot name.
         count_words_2("f", "key", "begin", "end", count);
       },
       "next_line: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 +
           "...\n   at line 1 of f, a FIFO (named pipe), which is read no further than this "
           "limit\n"},
      {"file_count_non_blank_lines",
       [] {
         int count = 0;
         file_count_non_blank_lines("f", count);
       },
       "file_count_non_blank_lines: line 1 of file f is too long (more than 4999 characters). "
       "Halting...\n"},
      {"file_count_keyword_1",
       [] {
         int count = 0;
         file_count_keyword_1("f", "x", count);
       },
       "file_count_keyword_1: line 1 of file f is too long (more than 4999 characters). "
       "Halting...\n"},
      {"extract_elements_1",
       [] {
         const char chars[] = "a";
         // Offsets hold one entry more than there are words: word k runs from offsets[k] up to
         // offsets[k + 1], so {0, 1} marks the single word "a".
         const int offsets[] = {0, 1};
         extract_elements_1("f", "out", "ece", "endece", chars, offsets, 1);
       },
       "extract_elements_1: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 + "...\n"},
      {"read_until_word",
       [] {
         std::ifstream in("f", std::ios::binary);
         read_until_word(in, "end");
       },
       "read_until_word: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 + "...\n"},
      {"find_unique_strings_1", [] { find_unique_strings_1("f", "out"); },
       "find_unique_strings_1: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 + "...\n"},
      {"find_keyword_plus", [] { find_keyword_plus("f", "key"); },
       "find_keyword_plus: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 + "...\n"},
      {"file_chr_to_int",
       [] {
         std::ifstream in("f", std::ios::binary);
         file_chr_to_int(in, 0);
       },
       "file_chr_to_int: line is too long (more than 4999 characters). Halting...\n"
       "   line begins: " +
           x100 + "...\n"},
      {"read_file_int",
       [] {
         std::ifstream in("f", std::ios::binary);
         // The limit here is 199 characters, not 4999, so the first 4096-character block already
         // passes it.
         read_file_int(in);
       },
       "read_file_int: line longer than 199 characters. Halting...\n"},
      {"file_chr", [] { file_chr f("f"); },
       "file_chr: line 1 of file f is too long (more than 4999 characters, the most a line "
       "of a file read as a stream may hold). Halting...\n"},
      {"name collector",
       [] {
         // Only bare pointers are handed over, with no sizes, so the buffers are made for the
         // largest list up front.
         std::vector<char> names(NAME_LIST_MAX_CHR + 1);
         std::vector<int> offs(NAME_LIST_MAX_NAMES + 2);
         int count = 0;
         int n_chr = 0;
         make_chrarray_3("f", "a", names.data(), offs.data(), count, n_chr);
       },
       "make_chrarray_3: in file f,\n  a line is longer than 4999 characters.\n  Halting...\n"},
      // A list line is cut at its limit and ends the list; the cut entry
      // is then refused.
      {"name list",
       [] {
         std::vector<char> names(NAME_LIST_MAX_CHR + 1);
         std::vector<int> offs(NAME_LIST_MAX_NAMES + 2);
         int count = 0;
         int n_chr = 0;
         // The endless line holds no dot, so the cut entry fails on its format and the report says
         // nothing of length.
         make_chrarray_4("f", "ebe", names.data(), offs.data(), count, n_chr);
       },
       "make_chrarray_4: wrong format in the input file?\n  . (dot) not found. Check input "
       "file.\n  input file is: f\n  Halting...\n"},
  };
  for (const endless_case& c : cases) {
    run_folder rf;
    // The block has no newline, so its repeats join into one line. One block of 4096 stays under
    // the 4999 limit; the second takes the line past it.
    fifo_feed feed("f", "", std::string(4096, 'x'));
    const fatal_result r = run_fatal_bounded(c.read);
    EXPECT_EQ(r.exit_status, 1) << c.label;
    EXPECT_EQ(r.output, c.expected) << c.label;
  }
}

// A stream of short lines that never ends: each reader that counts lines
// halts at its count, naming the file and the count where it has them; a
// regular file is read to its end (LineReaders.RegularFilesAreReadToTheirEnd).
TEST(EndlessInput, ReadersHaltAtTheirLineCount) {
  const std::vector<endless_case> cases = {
      {"file_count_non_blank_lines",
       [] {
         int count = 0;
         file_count_non_blank_lines("f", count);
       },
       "file_count_non_blank_lines: file f, read as a stream, holds more than 99999 lines. "
       "Halting..\n"},
      {"file_count_keyword_1",
       [] {
         int count = 0;
         file_count_keyword_1("f", "x", count);
       },
       "file_count_keyword_1: file f, read as a stream, holds more than 99999 lines. "
       "Halting..\n"},
      {"name collector",
       [] {
         std::vector<char> names(NAME_LIST_MAX_CHR + 1);
         std::vector<int> offs(NAME_LIST_MAX_NAMES + 2);
         int count = 0;
         int n_chr = 0;
         make_chrarray_3("f", "a", names.data(), offs.data(), count, n_chr);
       },
       "make_chrarray_3: file f, read as a stream, holds more than 99999 lines. Halting..\n"},
      {"extract_elements_1",
       [] {
         const char chars[] = "a";
         const int offsets[] = {0, 1};
         // This report gives its bound as the 100000 lines read, where the counting readers say
         // more than 99999.
         extract_elements_1("f", "out", "ece", "endece", chars, offsets, 1);
       },
       "extract_elements_1: file end not reached within the 100000 lines a stream is read. "
       "Halting..\n"},
      {"read_until_word",
       [] {
         std::ifstream in("f", std::ios::binary);
         // The stream repeats only "w", so the word looked for never turns up and the line count
         // has to end the search.
         read_until_word(in, "end");
       },
       "read_until_word: MAXLINES reached,\n   but end was not found. Halting...\n"},
  };
  for (const endless_case& c : cases) {
    // Declared before the feed because the FIFO is created inside this folder; locals are
    // destroyed in reverse order, so the feed ends before the folder goes.
    run_folder rf;
    // Each line is one character long, far below every length limit, so only the line count can
    // stop a reader.
    fifo_feed feed("f", "", "w\n");
    const fatal_result r = run_fatal_bounded(c.read);
    EXPECT_EQ(r.exit_status, 1) << c.label;
    EXPECT_EQ(r.output, c.expected) << c.label;
  }
}

TEST(EndlessInput, BoundedLineReadsLikeGetline) {
  run_folder rf;
  // With a limit of 2 this gives a line exactly at the limit, an empty line, and a four-character
  // last line without a newline.
  rf.write("t", "ab\n\nlast");
  std::ifstream in("t", std::ios::binary);
  std::string line;
  // Starts as true so that the first check proves the call clears it.
  bool too_long = true;
  ASSERT_TRUE(read_line_bounded(in, line, 2, too_long));
  EXPECT_EQ(line, "ab");
  EXPECT_FALSE(too_long);
  // An empty line still returns true; false is kept for when nothing is left to read.
  ASSERT_TRUE(read_line_bounded(in, line, 2, too_long));
  EXPECT_EQ(line, "");
  // The unterminated last line is a line; one character past the limit
  // refuses it and leaves the rest unread.
  ASSERT_TRUE(read_line_bounded(in, line, 2, too_long));
  // Limit plus one: the third character is what shows the line is too long, and it is kept in the
  // result.
  EXPECT_EQ(line, "las");
  EXPECT_TRUE(too_long);
  ASSERT_TRUE(read_line_bounded(in, line, 2, too_long));
  // The next call resumes right after the cut, so the tail of a refused line comes back as if it
  // were a line of its own.
  EXPECT_EQ(line, "t");
  EXPECT_FALSE(too_long);
  // End of file is already set although the call above returned a line, so a caller must test the
  // return value and not eof().
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(read_line_bounded(in, line, 2, too_long));
  EXPECT_TRUE(in.fail());
}

}  // namespace

}  // namespace endless_input_test_file
