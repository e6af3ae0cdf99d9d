// Statement words (splitting, searching, picking, checking, word lists) and
// word comparison and text cutting on single strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal.h"
#include "words.h"
#include "words_index.h"

namespace words_test_file {

namespace {

// A statement split from one line, with room to spare.
struct stmt {
  // Words are stored back to back with no separators or terminators between them. The longest line
  // split in these tests is 5002 characters, which fits in 6000.
  char chr[6000];
  // Word i runs from offs[i] up to, but not including, offs[i + 1], so n words use n + 1 entries.
  int offs[3000];
  // n is the word count and nc the number of characters kept in chr, separators left out.
  int n = 0;
  int nc = 0;
  explicit stmt(const std::string& line) { parse_line_2(line.c_str(), chr, offs, n, nc); }
  // Reads offs[i + 1] as the end of the word, so i must lie in 0..n-1. With offsets 0, 2, 4, 6, 8,
  // word 2 is the characters 4 and 5.
  std::string word(int i) const { return std::string(chr + offs[i], offs[i + 1] - offs[i]); }
};

// Passes only when fn ends with status 1 and the whole output matches, so an extra line or a
// missing newline in a report fails the test. Control comes back here afterwards, and one test can
// therefore check several halts in a row.
void expect_fatal(const std::function<void()>& fn, const std::string& report) {
  fatal_result r = run_fatal(fn);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, report);
}

// ---------------------------------------------------------------- splitting

TEST(WordsParse, BlanksTabsAndEqualsSeparate) {
  // Runs of separators count as one, and those at either end make no empty words: four words of
  // two characters remain, hence nc is 8.
  stmt s("  r1  n1=n2\t1k ");
  // ASSERT ends the test on a wrong count, because the lines below read offsets that are only set
  // when four words were found.
  ASSERT_EQ(s.n, 4);
  EXPECT_EQ(s.nc, 8);
  // Five offsets for four words: the fifth is the end of the last word and equals nc.
  std::vector<int> offs(s.offs, s.offs + 5);
  EXPECT_EQ(offs, (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(s.word(0), "r1");
  EXPECT_EQ(s.word(2), "n2");
  EXPECT_EQ(s.word(3), "1k");

  // A line of separators alone gives no words, yet offs[0] is still set to 0.
  stmt e(" \t== \t ");
  EXPECT_EQ(e.n, 0);
  EXPECT_EQ(e.nc, 0);
  EXPECT_EQ(e.offs[0], 0);

  // No comment or quoting rule: "#" and quotes are word characters.
  stmt c("#x \"a b\"");
  // The blank inside the quotes splits too, so the words are #x, "a and b", the quotes staying
  // attached.
  ASSERT_EQ(c.n, 3);
  EXPECT_EQ(c.word(0), "#x");
  EXPECT_EQ(c.word(1), "\"a");
}

// ---------------------------------------------------------------- searching

TEST(WordsSearch, FindWord1FirstMatchAndIndexZeroWhenAbsent) {
  // "r1" stands at positions 0 and 2, so a search that kept the last match would give 2.
  stmt s("r1 n1 r1 Begin_Circuit");
  truefalse found = F;
  // Starts at a value that is no word position, so the check for 0 below proves that the search
  // wrote it.
  int index = -5;
  find_word_1(s.chr, s.offs, s.n, "r1", found, index);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 0);
  // A miss also sets index to 0, the same value as a match on the first word. Only found tells the
  // two apart, so test it before using index.
  find_word_1(s.chr, s.offs, s.n, "n", found, index);  // prefix of n1 is no match
  EXPECT_EQ(found, F);
  EXPECT_EQ(index, 0);
  find_word_1(s.chr, s.offs, s.n, "begin_circuit", found, index);
  EXPECT_EQ(found, F);
  // The _ci form ignores the case of letters only: "begin_circuit" matches "Begin_Circuit", while
  // the "-" for "_" in the next search is still a difference.
  find_word_1_ci(s.chr, s.offs, s.n, "begin_circuit", found, index);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 3);
  find_word_1_ci(s.chr, s.offs, s.n, "begin-circuit", found, index);
  EXPECT_EQ(found, F);

  // find_word_6 searches an array of C strings rather than a split statement, and reports a miss
  // with index -1, not the 0 that find_word_1 gives.
  const char* list[] = {"a", "b", "a"};
  find_word_6(list, 3, "a", found, index);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 0);
  find_word_6(list, 3, "c", found, index);
  EXPECT_EQ(found, F);
  EXPECT_EQ(index, -1);
}

// These routines look at the one position given and do not search the statement, so "type" is not
// found at 2 although it stands at 1.
TEST(WordsSearch, WordAtPosition) {
  stmt s("eelement type r");
  truefalse found = F;
  find_word_2(s.chr, s.offs, s.n, "r", 2, found);
  EXPECT_EQ(found, T);
  find_word_2(s.chr, s.offs, s.n, "type", 2, found);
  EXPECT_EQ(found, F);
  // The 2a and 5 forms return 1 or 0 instead of setting a truefalse. "typ" against "type" gives 0,
  // as the whole word must match.
  EXPECT_EQ(find_word_2a(s.chr, s.offs, s.n, "type", 1), 1);
  EXPECT_EQ(find_word_5(s.chr, s.offs, s.n, "typ", 1), 0);
  // Two candidate words are tried at one position and either may match; here the second does.
  find_word_7(s.chr, s.offs, s.n, "x", "r", 2, found);
  EXPECT_EQ(found, T);
  find_word_7(s.chr, s.offs, s.n, "x", "y", 2, found);
  EXPECT_EQ(found, F);
  // Returns silently on a match and halts with the message otherwise, so reaching the next line is
  // the check.
  find_word_4(s.chr, s.offs, s.n, "eelement", 0, "never printed");

  // The statement has three words, so 3 is the first position past the end and -1 the last one
  // before the start; valid positions are 0 to 2.
  for (int pos : {3, -1}) {
    std::string tail =
        "position not in valid range. position = " + std::to_string(pos) + "\n Halting...\n";
    expect_fatal([&] { find_word_2a(s.chr, s.offs, s.n, "r", pos); }, "find_word_2: " + tail);
    // find_word_5 has always reported under the name of find_word_2.
    expect_fatal([&] { find_word_5(s.chr, s.offs, s.n, "r", pos); }, "find_word_2: " + tail);
    // The same position test applies to the two-word form, but the report carries its own name.
    expect_fatal(
        [&] {
          truefalse f;
          find_word_7(s.chr, s.offs, s.n, "r", "x", pos, f);
        },
        "find_word_7: " + tail);
  }
  // "r" is in the statement, at position 2, but position 1 holds "type", so the call halts.
  expect_fatal([&] { find_word_4(s.chr, s.offs, s.n, "r", 1, "ebe r1"); },
               "find_word_4: word not found.\n"
               "   message from calling routine:\n"
               "   ebe r1\n"
               "   Halting...\n");
}

TEST(WordsSearch, RequiredWordAndNameValuePair) {
  // Five words, positions 0 to 4. Names stand at odd positions and their values follow at even
  // ones.
  stmt s("eelement type r name r1");
  int index = -1;
  find_word_3(s.chr, s.offs, s.n, "name", index, "never printed");
  EXPECT_EQ(index, 3);
  char value[100];
  int len = 0;
  // Finds the name, then hands back the word after it: "type" is at 1, so the value is word 2,
  // "r", with length 1. The index returned is that of the name, not of the value.
  find_word_3a(s.chr, s.offs, s.n, "type", index, "never printed", value, len);
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(value, "r");
  EXPECT_EQ(len, 1);

  // The two routines halt with the same text apart from the routine name on the first line. Both
  // print the word looked for as well as the caller's message.
  expect_fatal([&] { find_word_3(s.chr, s.offs, s.n, "nodes", index, "reading ebe r1"); },
               "find_word_3: word not found.\n"
               "   word is: nodes\n"
               "   message from calling routine:\n"
               "   reading ebe r1\n"
               "   Halting...\n");
  expect_fatal(
      [&] { find_word_3a(s.chr, s.offs, s.n, "nodes", index, "reading ebe r1", value, len); },
      "find_word_3a: word not found.\n"
      "   word is: nodes\n"
      "   message from calling routine:\n"
      "   reading ebe r1\n"
      "   Halting...\n");
  // A name with no value after it halts in pick_word_1.
  expect_fatal([&] { find_word_3a(s.chr, s.offs, s.n, "r1", index, "m", value, len); },
               "pick_word_1: index_word is too large! Halting..\n"
               "  chr_in = eelementtypernamer1\n"
               "  index_word = 5\n"
               "  no value follows the statement's last word: r1\n");
}

TEST(WordsSearch, EvenOddPositions) {
  stmt s("eelement type r name r1");
  truefalse found = F;
  int index = -1;
  // Only positions of the chosen parity are compared; eo_odd looks at 1 and 3 in this statement,
  // and "name" is at 3.
  find_word_EO_1(s.chr, s.offs, s.n, "name", eo_odd, index, found);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 3);
  find_word_EO_1(s.chr, s.offs, s.n, "r", eo_odd, index, found);  // position 2 skipped
  EXPECT_EQ(found, F);
  // As with find_word_1, a miss sets index to 0, which is itself an even position, so found must
  // be read first.
  EXPECT_EQ(index, 0);
  find_word_EO_1(s.chr, s.offs, s.n, "r", eo_even, index, found);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 2);
  find_word_EO_1(s.chr, s.offs, s.n, "type", eo_even, index, found);
  EXPECT_EQ(found, F);
  // eo_all lifts the parity limit, so the word missed at position 1 under eo_even is now found.
  find_word_EO_1(s.chr, s.offs, s.n, "type", eo_all, index, found);
  EXPECT_EQ(index, 1);
  // The EO_2 form has no found flag: it sets the index or halts with the message.
  find_word_EO_2(s.chr, s.offs, s.n, "r1", eo_even, index, "never printed");
  EXPECT_EQ(index, 4);

  // "r" exists at position 2 only, which eo_odd skips, so the word counts as absent and the call
  // halts.
  expect_fatal([&] { find_word_EO_2(s.chr, s.offs, s.n, "r", eo_odd, index, "nodes of r1"); },
               "find_word_EO_2: word not found.\n"
               "   message from calling routine:\n"
               "   nodes of r1\n"
               "   word_in=r\n"
               "   Halting...\n");
  // Values that are not accepted as a parity choice halt before any result is given. EO_2 reports
  // them under the name of EO_1, so both calls expect the same text.
  for (int bad : {3, -1}) {
    std::string report = " find_word_EO_1: flag_eo = " + std::to_string(bad) + " Halting..\n";
    expect_fatal(
        [&] { find_word_EO_1(s.chr, s.offs, s.n, "r", static_cast<evenodd>(bad), index, found); },
        report);
    expect_fatal(
        [&] { find_word_EO_2(s.chr, s.offs, s.n, "r", static_cast<evenodd>(bad), index, "m"); },
        report);
  }
}

// ---------------------------------------------------------------- picking and checking

TEST(WordsPick, LastWordAndIndexBeyond) {
  stmt s("r1 n1 n2 1k");
  char out[100];
  int len = 0;
  // The picked word is written to out with a terminator, which the packed words in chr do not
  // have, and len leaves the terminator out.
  pick_word_1(s.chr, s.offs, s.n, 3, out, len);
  EXPECT_STREQ(out, "1k");
  EXPECT_EQ(len, 2);
  pick_word_1(s.chr, s.offs, s.n, 0, out, len);
  EXPECT_STREQ(out, "r1");
  // Index 4 equals the word count and is refused. The report shows the statement as it is stored,
  // with the words run together, and then its last word.
  expect_fatal([&] { pick_word_1(s.chr, s.offs, s.n, 4, out, len); },
               "pick_word_1: index_word is too large! Halting..\n"
               "  chr_in = r1n1n21k\n"
               "  index_word = 4\n"
               "  no value follows the statement's last word: 1k\n");
  // A negative index would read before the statement: refused as well.
  expect_fatal([&] { pick_word_1(s.chr, s.offs, s.n, -1, out, len); },
               "pick_word_1: index_word is negative! Halting..\n"
               "  chr_in = r1n1n21k\n"
               "  index_word = -1\n");
}

TEST(WordsCheck, KeywordAtPlace) {
  stmt s("ebe r1 endebe");
  truefalse equal = F;
  check_word_1(s.chr, s.offs, s.n, 0, "ebe", equal);
  EXPECT_EQ(equal, T);
  // Words must be equal over their whole length: "r" is too short for "r1" here, and "endebe_ac"
  // is too long for "endebe" below.
  check_word_1(s.chr, s.offs, s.n, 1, "r", equal);
  EXPECT_EQ(equal, F);
  EXPECT_EQ(check_word_1a(s.chr, s.offs, s.n, 2, "endebe"), 1);
  EXPECT_EQ(check_word_1a(s.chr, s.offs, s.n, 2, "endebe_ac"), 0);
  // check_word_2 gives no result; it returns on a match and halts on a mismatch.
  check_word_2(s.chr, s.offs, s.n, 0, "ebe", "never printed");
  check_word_3(s.chr, s.offs, s.n, 2, "endC", "endebe", "never printed");  // word_b matches
  check_word_3(s.chr, s.offs, s.n, 0, "ebe", "x", "never printed");

  // word_out is the word found in the statement, and word_given is the one the caller required.
  expect_fatal([&] { check_word_2(s.chr, s.offs, s.n, 2, "endgbe", "gbes.aux block r1"); },
               "check_word_2:\n"
               "   word_out is: endebe\n"
               "   word_given is: endgbe\n"
               "   message from calling routine:\n"
               "   gbes.aux block r1\n"
               "   Halting...\n");
  // check_word_3 reports under the name of check_word_2, no blank after the comma.
  expect_fatal([&] { check_word_3(s.chr, s.offs, s.n, 2, "endC", "endfortran", "body of r1"); },
               "check_word_2:\n"
               "   word_out is: endebe\n"
               "   given words are: endC,endfortran\n"
               "   message from calling routine:\n"
               "   body of r1\n"
               "   Halting...\n");
}

TEST(WordsCheck, IndexBeyondTheStatement) {
  stmt s("ebe r1 endebe");
  // Index 3 equals the word count, the first value out of range. The text after the routine name
  // is shared, so each case below adds only the name.
  const std::string tail = ": index_word is too large! Halting..\nindex_word = 3\nn_words_in = 3\n";
  expect_fatal(
      [&] {
        truefalse e;
        check_word_1(s.chr, s.offs, s.n, 3, "x", e);
      },
      "check_word_1" + tail);
  // check_word_1a and check_word_3 report a bad index under the name check_word_1, whereas
  // check_word_2 uses its own name.
  expect_fatal([&] { check_word_1a(s.chr, s.offs, s.n, 3, "x"); }, "check_word_1" + tail);
  expect_fatal([&] { check_word_3(s.chr, s.offs, s.n, 3, "x", "y", "m"); }, "check_word_1" + tail);
  expect_fatal([&] { check_word_2(s.chr, s.offs, s.n, 3, "x", "m"); }, "check_word_2" + tail);
  expect_fatal([&] { check_word_2(s.chr, s.offs, s.n, -1, "x", "m"); },
               "check_word_2: index_word is negative! Halting..\n"
               "index_word = -1\n"
               "n_words_in = 3\n");
}

// A word is compared and copied in place, whatever its length.
TEST(WordsCheck, LongWordsAreComparedAndCopiedWhole) {
  // The lengths lie just below and at 100 characters, then well above. A terminated copy of 99
  // characters fills exactly 100 bytes, and one of 100 characters needs 101.
  for (size_t len : {size_t{99}, size_t{100}, size_t{150}, size_t{5000}}) {
    SCOPED_TRACE(len);
    const std::string w(len, 'b');
    // Differs from w in the last character only, so a comparison that stopped early at any length
    // would take the two as equal.
    const std::string other = std::string(len - 1, 'b') + "c";
    // The leading "x" puts the long word at index 1 and offset 1, so offsets that do not start at
    // zero are covered too.
    stmt s("x " + w);
    EXPECT_EQ(check_word_1a(s.chr, s.offs, s.n, 1, w.c_str()), 1);
    EXPECT_EQ(check_word_1a(s.chr, s.offs, s.n, 1, other.c_str()), 0);
    check_word_2(s.chr, s.offs, s.n, 1, w.c_str(), "never printed");
    check_word_3(s.chr, s.offs, s.n, 1, other.c_str(), w.c_str(), "never printed");
    // The report must hold both words in full, up to 5000 characters each.
    expect_fatal([&] { check_word_2(s.chr, s.offs, s.n, 1, other.c_str(), "m"); },
                 "check_word_2:\n   word_out is: " + w + "\n   word_given is: " + other +
                     "\n   message from calling routine:\n   m\n   Halting...\n");

    // Room for the two words of len characters that the list will hold, plus two spare.
    std::vector<char> chr(2 * len + 2);
    // The vector starts zeroed, so offs[0] is already the start of the first word. Two words use
    // three of the four entries.
    std::vector<int> offs(4);
    int n = 0, pos = 0;
    // Copies word 1 of the statement to the end of the list, which is empty here, so it becomes
    // entry 0 and spans 0 to len.
    append_word_2(s.chr, s.offs, s.n, 1, chr.data(), offs.data(), n, pos);
    EXPECT_EQ(std::string(chr.data() + offs[0], static_cast<size_t>(offs[1] - offs[0])), w);
    truefalse found = F;
    int index = -1;
    // The word is already in the list, so its index comes back and nothing is added.
    add_word_1(chr.data(), offs.data(), n, pos, w.c_str(), found, index);
    EXPECT_EQ(found, T);
    EXPECT_EQ(index, 0);
    // Not in the list, so it is added as entry 1. found is F for a new word, and index is the
    // place it was given.
    add_word_1(chr.data(), offs.data(), n, pos, other.c_str(), found, index);
    EXPECT_EQ(found, F);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(std::string(chr.data() + offs[1], static_cast<size_t>(offs[2] - offs[1])), other);
  }
}

// ---------------------------------------------------------------- word lists

TEST(WordsList, AppendAndAdd) {
  char chr[400];
  int offs[10];
  int n = 0, pos = 0;
  // The local array is not initialised, so the start of the first word is set by hand.
  offs[0] = 0;
  append_word_1(chr, offs, n, pos, "ebe");
  append_word_1(chr, offs, n, pos, "r1");
  EXPECT_EQ(n, 2);
  // pos is the number of characters in use, 3 + 2, and equals the last offset. The next word is
  // written there, so n, pos and offs must be passed on together.
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(offs[1], 3);
  EXPECT_EQ(offs[2], 5);

  stmt src("a bc def");
  // Takes word 2 of the source, "def", from its place there to the end of this list: n goes from 2
  // to 3 and pos from 5 to 8.
  append_word_2(src.chr, src.offs, src.n, 2, chr, offs, n, pos);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(std::string(chr + offs[2], 3), "def");

  truefalse found = F;
  int index = -1;
  add_word_1(chr, offs, n, pos, "r1", found, index);
  EXPECT_EQ(found, T);
  EXPECT_EQ(index, 1);
  // A word already present leaves n and pos as they were.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(pos, 8);
  add_word_1(chr, offs, n, pos, "r", found, index);  // a prefix of r1 is new
  EXPECT_EQ(found, F);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(offs[4], 9);
}

TEST(WordsList, RepeatedStrings) {
  // Empty strings are not compared, so two of them do not count as a repeat.
  const char* ok[] = {"a", "", "b", ""};
  check_word_repeat_1(ok, 4, "never printed");
  const char* bad[] = {"a", "b", "a"};
  expect_fatal([&] { check_word_repeat_1(bad, 3, "node names of r1"); },
               "check_word_repeat_1: \n"
               "   The string <a> is repeated.\n"
               "   i = 0  j = 2\n"
               "   Message from the calling routine:\n"
               "     node names of r1\n"
               "   Halting...\n");
  // An empty string in both lists is no clash either.
  const char* la[] = {"", "x", "y"};
  const char* lb[] = {"", "z"};
  check_word_repeat_2(la, 3, lb, 2, "never printed");
  // "y" is entry 2 of the first list and entry 1 of the second; in the report i belongs to the
  // first list and j to the second.
  const char* lc[] = {"q", "y"};
  expect_fatal([&] { check_word_repeat_2(la, 3, lc, 2, "vars vs parms"); },
               "check_word_repeat_2: \n"
               "   The string <y> is repeated.\n"
               "   i = 2  j = 1\n"
               "   Message from the calling routine:\n"
               "     vars vs parms\n"
               "   Halting...\n");
}

// The pair reported, where a list repeats more than one string: the one the
// pairwise scan (i ascending, then j after i) meets first, not the first
// repeat met going along the list.
std::string repeat_report(const char* routine, const char* entry, int i, int j) {
  // Builds the full report for one pair. The caller's message is fixed as "m", so the calls
  // checked against it have to pass "m".
  return std::string(routine) + ": \n   The string <" + entry +
         "> is repeated.\n   i = " + std::to_string(i) + "  j = " + std::to_string(j) +
         "\n   Message from the calling routine:\n     m\n   Halting...\n";
}

TEST(WordsList, RepeatReportsTheFirstPairOfTheScan) {
  struct repeat_case {
    std::vector<const char*> list;
    const char* entry;
    int i, j;
  };
  // In the last case c1 is the first to repeat along the list, at 3, but the scan starts with r1
  // at 0 and meets its partner at 5 before it tries c1. In the third, the empty strings in front
  // are passed over and still count in the positions.
  const repeat_case cases[] = {
      {{"a", "b", "b", "a"}, "a", 0, 3},            // b repeats first along the list
      {{"c", "a", "b", "a", "b", "a"}, "a", 1, 3},  // a's first repeat, not its last
      {{"", "", "q", "", "x", "q", "x"}, "q", 2, 5},
      {{"r1", "c1", "r2", "c1", "r2", "r1"}, "r1", 0, 5},
  };
  for (const repeat_case& c : cases) {
    expect_fatal([&] { check_word_repeat_1(c.list.data(), static_cast<int>(c.list.size()), "m"); },
                 repeat_report("check_word_repeat_1", c.entry, c.i, c.j));
  }
  // Across two lists: the first entry of list_a that list_b holds, at its
  // first place in list_b.
  const char* la[] = {"", "p", "y", "x"};
  // "x" stands first in this list, yet "y" is reported because it comes earlier in la, at 2
  // against 3. Of the two places of "y" here, the first, 2, is given.
  const char* lb[] = {"x", "", "y", "y"};
  expect_fatal([&] { check_word_repeat_2(la, 4, lb, 4, "m"); },
               repeat_report("check_word_repeat_2", "y", 2, 2));
}

TEST(WordsList, IndexFindsTheFirstPosition) {
  const char* list[] = {"n1", "", "n2", "n1", "n10"};
  // The index must answer just as the linear search over the same array does, including the first
  // position for the repeated "n1".
  const word_index index(list, 5);
  // The size counts entries, not distinct words, so the second "n1" and the empty string are
  // included.
  EXPECT_EQ(index.size(), 5);
  struct lookup {
    const char* word;
    int position;
  };
  // The empty string is an ordinary entry here and is found at 1. "n" is a prefix of several
  // entries and "n100" extends "n10", and neither may match.
  for (const lookup& l : {lookup{"n1", 0}, lookup{"n2", 2}, lookup{"n10", 4}, lookup{"", 1},
                          lookup{"n", -1}, lookup{"n100", -1}}) {
    // Each word is looked up through the index and by the linear scan; comparing both results
    // keeps the two overloads of find_word_6 in step.
    truefalse found = F, linear_found = F;
    int at = -5, linear_at = -5;
    find_word_6(index, l.word, found, at);
    find_word_6(list, 5, l.word, linear_found, linear_at);
    EXPECT_EQ(at, l.position) << l.word;
    EXPECT_EQ(found, l.position >= 0 ? T : F) << l.word;
    EXPECT_EQ(at, linear_at) << l.word;
    EXPECT_EQ(found, linear_found) << l.word;
  }
  // Both start at values that mean success, so the checks after the call show that a lookup in an
  // empty index overwrites them.
  truefalse found = T;
  int at = 0;
  find_word_6(word_index(), "n1", found, at);
  EXPECT_EQ(found, F);
  EXPECT_EQ(at, -1);
}

// ---------------------------------------------------------------- comparing single words

TEST(WordsCompare, EqualityAndPrefix) {
  truefalse t = F;
  compare_word_1("abc", "abc", t);
  EXPECT_EQ(t, T);
  compare_word_1("abc", "abcd", t);
  EXPECT_EQ(t, F);
  // Two empty words are equal, and the comparison is case sensitive, as the next line shows.
  EXPECT_EQ(compare_word_1a("", ""), 1);
  EXPECT_EQ(compare_word_1a("Abc", "abc"), 0);
  compare_word_1b("x", "x", "never printed");
  expect_fatal([] { compare_word_1b("ebe", "gbe", "library kind"); },
               "compare_word_1b: strings do not match.\n"
               "   word_1 is ebe\n"
               "   word_2 is gbe\n"
               "   message from calling routine:\n"
               "   library kind\n"
               "   Halting...\n");

  // The prefix is the first argument. An empty one matches any text here, even an empty one, while
  // a prefix longer than the text does not match: "abc" against "ab" gives 0.
  struct {
    const char *prefix, *text;
    int want;
  } cases[] = {
      {"", "anything", 1}, {"", "", 1}, {"ab", "abc", 1}, {"abc", "ab", 0}, {"abd", "abc", 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(compare_word_2a(c.prefix, c.text), c.want) << c.prefix << "|" << c.text;
    compare_word_2(c.prefix, c.text, t);
    EXPECT_EQ(t, c.want ? T : F);
  }
}

TEST(WordsCompare, SliceEqualsWord) {
  struct {
    const char* text;
    // Both bounds are inclusive, so 2..3 of "v(n1)" is "n1". With i_last one below i_first, as in
    // 2..1, the slice is empty and equals the empty word.
    int i_first, i_last;
    const char* word;
    int want;
  } cases[] = {
      {"v(n1)", 2, 3, "n1", 1},  {"v(n1)", 2, 1, "", 1},      {"v(n1)", 2, 3, "n2", 0},
      {"v(n1)", 2, 4, "n1", 0},  {"v(n1)", 0, 4, "v(n1)", 1}, {"v(n1)", 3, 5, "1)x", 0},
      {"v(n1)", -1, 0, "xv", 0},
  };
  // The slice 2..4 is "n1)", one character too long for "n1". The ranges 3..5 and -1..0 reach
  // outside the five characters and give 0.
  for (auto& c : cases) {
    EXPECT_EQ(compare_word_3a(c.text, c.i_first, c.i_last, c.word), c.want)
        << c.text << " " << c.i_first << ".." << c.i_last << " " << c.word;
    truefalse t;
    compare_word_3(c.text, c.i_first, c.i_last, c.word, t);
    EXPECT_EQ(t, c.want ? T : F);
  }
}

TEST(WordsCompare, Ordering) {
  // Ordering goes by the first differing character, then by length: "ab" is less than "abc". An
  // empty first word sets neither flag.
  struct {
    const char *w1, *w2;
    truefalse greater, less;
  } cases[] = {
      {"abc", "abd", F, T}, {"abd", "abc", T, F}, {"ab", "abc", F, T},
      {"abc", "ab", T, F},  {"", "abc", F, F},    {"B", "a", F, T},  // capitals sort first
  };
  for (auto& c : cases) {
    // All three start as T, so each F expected below must have been written by the call.
    truefalse same = T, greater = T, less = T;
    compare_word_4(c.w1, c.w2, same, greater, less);
    EXPECT_EQ(same, F);
    EXPECT_EQ(greater, c.greater) << c.w1 << " " << c.w2;
    EXPECT_EQ(less, c.less) << c.w1 << " " << c.w2;
  }
  // Equal words do not come back with same set to T; the call halts, and a caller must rule out
  // equality beforehand.
  expect_fatal(
      [] {
        truefalse s, g, l;
        compare_word_4("abc", "abc", s, g, l);
      },
      "compare_word_4: the two words are the same!\n"
      "   word_1=abc, word_2=abc\n"
      "   Halting...\n");
}

TEST(WordsCompare, OrderingWithKeywordEnd) {
  truefalse same, greater, less;
  // The ending is left out of the comparison: both words have 7 characters and ".ebe" has 4, so
  // the first 3 decide, "abc" against "abd".
  compare_word_4a("abc.ebe", "abd.ebe", ".ebe", same, greater, less);
  EXPECT_EQ(less, T);
  EXPECT_EQ(greater, F);
  // The comparison stops min length minus the ending: "ab" against "ab",
  // then the longer word is greater.
  compare_word_4a("abc.ebe", "ab.ebe", ".ebe", same, greater, less);
  EXPECT_EQ(greater, T);
  EXPECT_EQ(less, F);
  // Equal words halt here too, under the name compare_word_4.
  expect_fatal(
      [] {
        truefalse s, g, l;
        compare_word_4a("r.ebe", "r.ebe", ".ebe", s, g, l);
      },
      "compare_word_4: the two words are the same!\n"
      "   word_1=r.ebe, word_2=r.ebe\n"
      "   Halting...\n");
  // Both words lack the ending, and the report names word_1, so that one is tested first. The next
  // case needs a good word_1 to reach the test of word_2.
  expect_fatal(
      [] {
        truefalse s, g, l;
        compare_word_4a("r.gbe", "c.gbe", ".ebe", s, g, l);
      },
      "\ncompare_word_4a: keyword_end does not appear in word_1.\n"
      "  word_1=r.gbe\n"
      "  keyword_end=.ebe\n"
      "  Halting...\n");
  expect_fatal(
      [] {
        truefalse s, g, l;
        compare_word_4a("r.ebe", "c.gbe", ".ebe", s, g, l);
      },
      "\ncompare_word_4a: keyword_end does not appear in word_2.\n"
      "  word_2=c.gbe\n"
      "  keyword_end=.ebe\n"
      "  Halting...\n");
}

// ---------------------------------------------------------------- cutting

TEST(WordsCut, SubWords) {
  int i_first = -7, i_last = -7;
  // The indexes are those of the first and last characters of the separator, both inclusive:
  // "gain" fills 0 to 3, so "_of_" spans 4 to 7.
  find_sub_word("gain_of_amp1", "_of_", i_first, i_last, "never printed");
  EXPECT_EQ(i_first, 4);
  EXPECT_EQ(i_last, 7);
  truefalse found = T;
  find_sub_word_1("gain_of_amp1", "_x_", i_first, i_last, found);
  EXPECT_EQ(found, F);
  EXPECT_EQ(i_first, 4);                               // unchanged
  find_sub_word_1("abc", "", i_first, i_last, found);  // an empty sub never occurs
  EXPECT_EQ(found, F);
  // Where find_sub_word_1 clears found, this form halts with the caller's message.
  expect_fatal(
      [] {
        int a, b;
        find_sub_word("gain", "_of_", a, b, "parameter reference");
      },
      "find_sub_word: _of_ was not found.\n"
      "Message from calling routine:\n"
      "parameter reference\n");
}

TEST(WordsCut, LeftAndRightOfSeparator) {
  char left[50], right[50];
  // The left part is what precedes the separator, characters 0 to 3, and the right part is what
  // follows it, from 8 to the end.
  extract_l_r_1("gain_of_amp1", "_of_", left, right, "never printed");
  EXPECT_STREQ(left, "gain");
  EXPECT_STREQ(right, "amp1");
  // With nothing after the separator the right part becomes an empty string, so no text from the
  // previous call remains.
  extract_l_r_1("gain_of_", "_of_", left, right, "never printed");
  EXPECT_STREQ(left, "gain");
  EXPECT_STREQ(right, "");
  extract_l_r_1("a_of_b_of_c", "_of_", left, right, "never printed");  // first occurrence
  EXPECT_STREQ(left, "a");
  EXPECT_STREQ(right, "b_of_c");
  // The missing separator is reported under the name find_sub_word, not that of the routine
  // called.
  expect_fatal(
      [] {
        char l[20], r[20];
        extract_l_r_1("gain", "_of_", l, r, "set statement");
      },
      "find_sub_word: _of_ was not found.\n"
      "Message from calling routine:\n"
      "set statement\n");

  truefalse found = T;
  extract_l_r_2("x=1", "=", left, right, found);
  EXPECT_EQ(found, T);
  EXPECT_STREQ(left, "x");
  EXPECT_STREQ(right, "1");
  // On a miss this form empties both outputs, which held "x" and "1" from the call before.
  extract_l_r_2("x1", "=", left, right, found);
  EXPECT_EQ(found, F);
  EXPECT_STREQ(left, "");
  EXPECT_STREQ(right, "");
}

TEST(WordsCut, LeftAndRightWithPartFlags) {
  // Unlike extract_l_r_2, this form writes a part only when it is not empty. A caller must test
  // has_left and has_right before reading the buffers.
  struct {
    const char *text, *sep;
    truefalse found, has_left, has_right;
    const char *left, *right;  // "?" where the output is left unchanged
  } cases[] = {
      {"gain_of_amp1", "_of_", T, T, T, "gain", "amp1"},
      {"gain_of_", "_of_", T, T, F, "gain", "?"},
      {"_of_amp1", "_of_", T, F, T, "?", "amp1"},
      {"_of_", "_of_", T, F, F, "?", "?"},
      {"gain", "_of_", F, F, F, "?", "?"},
      {"", "_of_", F, F, F, "?", "?"},
      // A one-character separator at the start still gives the right part.
      {"v3", "v", T, F, T, "?", "3"},
  };
  for (auto& c : cases) {
    // The "?" marks each buffer, so a part that the call leaves alone can be told from one it set
    // to an empty string.
    char left[50] = "?", right[50] = "?";
    truefalse found, has_left, has_right;
    extract_l_r_3a(c.text, c.sep, left, right, found, has_left, has_right);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(has_left, c.has_left) << c.text;
    EXPECT_EQ(has_right, c.has_right) << c.text;
    EXPECT_STREQ(left, c.left) << c.text;
    EXPECT_STREQ(right, c.right) << c.text;
  }
}

TEST(WordsCut, Brackets) {
  // The inner text runs from the first "(" to the last ")", so "f(a)(b)" gives "a)(b". The name is
  // what stands before the first "(", and may be empty.
  struct {
    const char* word;
    truefalse found;
    const char *inner, *name;
  } cases[] = {
      {"v(n1)", T, "n1", "v"}, {"cur(br_1)", T, "br_1", "cur"},
      {"d_dt()", F, "", ""},  // two characters must follow "("
      {"f()x", T, "", "f"},    {"f(a)(b)", T, "a)(b", "f"},
      {"(x)", T, "x", ""},     {"f()", F, "", ""},  // "(" at the second-to-last position
      {"ab", F, "", ""},       {"v(n1", F, "", ""},
  };
  for (auto& c : cases) {
    // The junk shows that both outputs are emptied when no brackets are found.
    char inner[50] = "junk", name[50] = "junk";
    truefalse found;
    extract_brckt_4(c.word, inner, name, found);
    EXPECT_EQ(found, c.found) << c.word;
    EXPECT_STREQ(inner, c.inner) << c.word;
    EXPECT_STREQ(name, c.name) << c.word;
    char inner2[50] = "junk";
    extract_brckt_2(c.word, inner2, found);
    EXPECT_EQ(found, c.found) << c.word;
    EXPECT_STREQ(inner2, c.inner) << c.word;
    // The 1 and 3 forms halt where the 2 and 4 forms clear found, so they are called only for
    // words that have passed.
    if (c.found == T) {
      extract_brckt_1(c.word, inner2, "never printed");
      EXPECT_STREQ(inner2, c.inner);
      extract_brckt_3(c.word, inner, name, "never printed");
      EXPECT_STREQ(name, c.name);
    }
  }
  for (const char* routine : {"extract_brckt_1", "extract_brckt_3"}) {
    std::string r(routine);
    // One lambda serves both routines, so the two halts are checked against the same text with
    // only the name changed.
    auto call = [r](const char* word) {
      char inner[50], name[50];
      if (r == "extract_brckt_1") {
        extract_brckt_1(word, inner, "ebe r1 nodes");
      } else {
        extract_brckt_3(word, inner, name, "ebe r1 nodes");
      }
    };
    // "f()" does hold a left bracket, but only one character follows it, so it is reported as not
    // found.
    expect_fatal([&] { call("f()"); }, r + ": left bracket not found. Halting...\n"
                                           "   word_in is f()\n"
                                           "   ebe r1 nodes\n");
    // Here the left bracket is accepted, with two characters after it, and the missing ")" is what
    // halts.
    expect_fatal([&] { call("v(n1"); }, r + ": right bracket not found. Halting...\n"
                                            "   word_in is v(n1\n"
                                            "   ebe r1 nodes\n");
  }
}

// ---------------------------------------------------------------- raw-line tests

TEST(WordsRawLine, FirstWordTests) {
  // Leading blanks, tabs and "=" are skipped before the comparison. A "#" or "+" in the first
  // column rules the line out, but after a blank "#" is ordinary text. An empty word is not found.
  struct {
    const char *line, *word;
    truefalse want;
  } first[] = {
      {"  ebe_x r1", "ebe", T},  // a prefix test
      {"\t= ebe", "ebe", T},    {"# ebe", "ebe", F}, {"+ebe", "ebe", F}, {" #ebe", "#ebe", T},
      {"", "ebe", F},           {"ebe", "", F},      {"  eb", "ebe", F},
  };
  for (auto& c : first) {
    truefalse found;
    find_word_first(c.line, c.word, found);
    EXPECT_EQ(found, c.want) << "[" << c.line << "] " << c.word;
  }

  // Either word may match. A "#" or "+" in the first column rejects the line even when one of the
  // words begins with that very character.
  struct {
    const char *line, *w1, *w2;
    truefalse want;
  } first_1[] = {
      {"  xbe x1", "xbe", "nothing", T},
      {"begin_solve", "end_solve", "begin_solve", T},
      {"  a end_solve", "end_solve", "zzz", T},     // first position holding 'e' is tried
      {"  a eq end_solve", "end_solve", "zzz", F},  // only that one position
      {"# end_solve", "end_solve", "#", F},
      {"+x", "x", "+x", F},
      {"  q", "", "q", T},
  };
  for (auto& c : first_1) {
    truefalse found;
    find_word_first_1(c.line, c.w1, c.w2, found);
    EXPECT_EQ(found, c.want) << "[" << c.line << "] " << c.w1 << " " << c.w2;
  }

  // This test starts at the first character and skips no blanks, so one leading blank is enough to
  // fail it.
  EXPECT_EQ(word_first_1("endebe", "end"), 1);
  EXPECT_EQ(word_first_1(" endebe", "end"), 0);
  // An empty line gives 0 even for an empty word, while any text, as in the next line, begins with
  // the empty word.
  EXPECT_EQ(word_first_1("", ""), 0);
  EXPECT_EQ(word_first_1("x", ""), 1);

  char out[50];
  int len = -1;
  // Leading blanks are dropped and the word ends at the next blank. The tab and "=" stay inside
  // it, giving the five characters a, tab, b, = and c. parse_line_2 would split there.
  get_word_first("   a\tb=c d", out, len);  // only the blank separates
  EXPECT_STREQ(out, "a\tb=c");
  EXPECT_EQ(len, 5);
  get_word_first("    ", out, len);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(len, 0);

  truefalse blank;
  // The characters that separate words, blank, tab and "=", count as blank here, and so does an
  // empty line.
  check_blank_line("=\t\t= ", blank);
  EXPECT_EQ(blank, T);
  check_blank_line("", blank);
  EXPECT_EQ(blank, T);
  // A carriage return is not among them, so a line ending in one is not blank.
  check_blank_line("  \r", blank);
  EXPECT_EQ(blank, F);
}

// ---------------------------------------------------------------- copies and bounds

TEST(WordsCopy, CopiesAndBounds) {
  char dst[50];
  copy_chr_1("abc", dst);
  EXPECT_STREQ(dst, "abc");
  int len = 0;
  copy_chr_1a("hello", dst, len);
  EXPECT_STREQ(dst, "hello");
  EXPECT_EQ(len, 5);
  // Both bounds are inclusive: 2..2 copies the single character "c", and 5 is the last valid end
  // for six characters.
  copy_chr_2("abcdef", 2, 2, dst);
  EXPECT_STREQ(dst, "c");
  copy_chr_2("abcdef", 1, 5, dst);
  EXPECT_STREQ(dst, "bcdef");

  // Returns a callable that holds its own copies of b and e, since it runs after this call has
  // ended and its parameters are gone.
  auto copy = [](int b, int e) {
    return [b, e] {
      char d[50];
      copy_chr_2("abcdef", b, e, d);
    };
  };
  // Equal bounds were accepted above, so it takes a begin beyond the end to halt here. The two
  // calls after it pass this test and fail on one bound each: -1 is below the start, and 6 equals
  // the length.
  expect_fatal(copy(3, 2),
               "copy_chr_2: i_begin >= i_end?\n  i_begin = 3\n  i_end = 2\n  Halting...\n");
  expect_fatal(copy(-1, 2), "copy_chr_2: i_begin < 0?\n  i_begin = -1\n  Halting...\n");
  expect_fatal(copy(2, 6), "copy_chr_2: i_end >= l?\n  i_end = 6\n  Halting...\n");
  // The order of the bounds is tested first.
  expect_fatal(copy(-1, -2),
               "copy_chr_2: i_begin >= i_end?\n  i_begin = -1\n  i_end = -2\n  Halting...\n");

  // Returns while m is below n; equality already halts, as the next call shows.
  check_m_gt_n(4, 5, "never printed");
  expect_fatal([] { check_m_gt_n(5, 5, "too many nodes"); },
               "check_m_gt_n: m = 5, n = 5\n   too many nodes\n    Halting...\n");
}

}  // namespace

}  // namespace words_test_file
