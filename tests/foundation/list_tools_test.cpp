// Library list tools on a small block library: extraction, dependency order,
// unique and sorted word lists, and the keyword-continuation finder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "list_tools.h"
#include "run_folder.h"

namespace list_tools_test_file {

namespace {

// A word list (chars, offsets, n) built from names.
struct name_list {
  // The names lie end to end without separators, so the offsets alone tell them apart: {"C", "A"}
  // gives "CA" and 0, 1, 2.
  std::string chars;
  // The leading 0 makes n names have n + 1 offsets, which is why n() subtracts one.
  std::vector<int> offs{0};
  explicit name_list(std::vector<std::string> names) {
    for (auto& s : names) {
      chars += s;
      offs.push_back(static_cast<int>(chars.size()));
    }
  }
  int n() const { return static_cast<int>(offs.size()) - 1; }
};

// A uses B and C uses A. The comment, the directive, the blank line and the line of separators
// inside the blocks test what a copy leaves out.
const char kLib[] =
    "# library header comment\n"
    "ebe name= A\n"
    "   nodes: p n\n"
    "# a comment in A\n"
    "#define A_FLAG\n"
    "\n"
    "   uses: B\n"
    "endebe\n"
    "\n"
    "ebe name= B\n"
    "   nodes: p n\n"
    "endebe\n"
    "ebe name= C\n"
    "  = \t\n"
    "   uses: A\n"
    "endebe\n";

// These are the blocks as copied without "#" lines, blank lines and the line of separators. A
// change to kLib has to be repeated here.
const char kBlockA[] = "ebe name= A\n   nodes: p n\n   uses: B\nendebe\n";
const char kBlockB[] = "ebe name= B\n   nodes: p n\nendebe\n";
const char kBlockC[] = "ebe name= C\n   uses: A\nendebe\n";

TEST(ListTools, ExtractElements1KeepsDirectivesAndFileOrder) {
  run_folder rf;
  rf.write("lib.aux", kLib);
  rf.write("out.aux", "old contents\n");
  // The list names C before A, but the blocks come out in file order, and the old contents of
  // out.aux are replaced.
  name_list l({"C", "A"});
  extract_elements_1("lib.aux", "out.aux", "ebe", "endebe", l.chars.c_str(), l.offs.data(), l.n());
  EXPECT_EQ(
      rf.read("out.aux"),
      std::string("ebe name= A\n   nodes: p n\n#define A_FLAG\n   uses: B\nendebe\n") + kBlockC);
}

TEST(ListTools, ExtractElements1Reports) {
  run_folder rf;
  rf.write("lib.aux", kLib);
  rf.write("open.aux", "ebe name= A\n  nodes: p n\n");
  // The element's name is the third word of its first line, after "ebe" and "name=". This line has
  // two words, so picking the name fails.
  rf.write("short.aux", "ebe A\nendebe\n");
  // X has index 1 in its list, counted from 0, and the report gives that number.
  name_list ax({"A", "X"}), a({"A"});
  struct {
    const char* file_in;
    const char* file_out;
    const name_list* list;
    const char* report;  // whole report, or its first characters when ending in '*'
  } cases[] = {
      {"lib.aux", "out.aux", &ax,
       "extract_elements_1: element no. 1 in the input list was not found.\n"
       "  element name: X\n  file_in: lib.aux\nextract_elements_1: Halting...\n"},
      {"open.aux", "out.aux", &a, "extract_elements_1: endebe not found (1). Halting...\n"},
      {"none.aux", "out.aux", &a,
       "extract_elements_1: \nfile none.aux does not exist. Halting...\n"},
      {"lib.aux", "no/dir/out.aux", &a,
       "extract_elements_1: \nfile no/dir/out.aux cannot be opened for writing. Halting...\n"
       "  the system's reason: No such file or directory\n"},
      {"short.aux", "out.aux", &a, "pick_word_1:*"},
  };
  for (auto& c : cases) {
    fatal_result r = run_fatal([&] {
      extract_elements_1(c.file_in, c.file_out, "ebe", "endebe", c.list->chars.c_str(),
                         c.list->offs.data(), c.list->n());
    });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    std::string want = c.report;
    if (want.back() == '*') {
      // rfind from position 0 can match at the start alone, so this checks that the output begins
      // with the text before the "*".
      EXPECT_EQ(r.output.rfind(want.substr(0, want.size() - 1), 0), 0u) << r.output;
    } else {
      EXPECT_EQ(r.output, want);
    }
  }

  // A block of more than 10000 lines in a regular file is copied whole; a
  // stream, which may never end, is read no further than 10000 lines of a
  // block.
  std::string longblock = "ebe name= A\n";
  // With its first and last lines the block has 10003 lines, past the bound that holds for a
  // stream.
  for (int i = 0; i < 10001; i++) longblock += " x\n";
  longblock += "endebe\n";
  rf.write("long.aux", longblock);
  extract_elements_1("long.aux", "out.aux", "ebe", "endebe", a.chars.c_str(), a.offs.data(), a.n());
  EXPECT_EQ(rf.read("out.aux"), longblock);
  // The feed begins the block and then repeats " x" without an end line. The report ends in (2),
  // while open.aux, which ends inside its block, gives (1).
  fifo_feed feed("endless.aux", "ebe name= A\n", " x\n");
  const fatal_result r = run_fatal_bounded([&] {
    extract_elements_1("endless.aux", "out.aux", "ebe", "endebe", a.chars.c_str(), a.offs.data(),
                       a.n());
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "extract_elements_1: endebe not found (2). Halting...\n");
}

TEST(ListTools, ExtractElements2Appends) {
  run_folder rf;
  rf.write("lib.aux", kLib);
  rf.write("out.aux", "existing\n");
  name_list l({"C", "B", "A"});
  // The last two arguments are the length of the list and the first entry to use, so C at entry 0
  // is passed over.
  extract_elements_2("lib.aux", "out.aux", "ebe", "endebe", l.chars.c_str(), l.offs.data(), 3, 1);
  // entries 1 and 2 in file order; every "#" line dropped
  EXPECT_EQ(rf.read("out.aux"), std::string("existing\n") + kBlockA + kBlockB);

  // Starting at 3 in a list of 3 leaves nothing to extract. The call returns without a report
  // though none.aux does not exist, and out.aux stays as it was.
  extract_elements_2("none.aux", "out.aux", "ebe", "endebe", l.chars.c_str(), l.offs.data(), 3, 3);
  EXPECT_EQ(rf.read("out.aux"), std::string("existing\n") + kBlockA + kBlockB);

  name_list az({"A", "Z"});
  fatal_result r = run_fatal([&] {
    // The search starts at entry 1, yet the report counts from the start of the whole list, so Z
    // is no. 1.
    extract_elements_2("lib.aux", "out.aux", "ebe", "endebe", az.chars.c_str(), az.offs.data(), 2,
                       1);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "extract_elements_2: element no. 1 in the input list was not found. Halting...\n"
            " file_in=lib.aux\nelement name: Z\n");
}

TEST(ListTools, ExtractElements3CopiesOneBlockAndMovesOn) {
  std::istringstream is(kLib);
  std::ostringstream os;
  // The search runs forward from the stream's position: A's block is passed over without being
  // copied, and reading stops behind B's end line.
  extract_elements_3(is, os, "ebe", "endebe", "B");
  EXPECT_EQ(os.str(), kBlockB);
  std::string next;
  std::getline(is, next);
  EXPECT_EQ(next, "ebe name= C");  // positioned after B's end line

  fatal_result r = run_fatal([&] {
    std::ostringstream o;
    extract_elements_3(is, o, "ebe", "endebe", "A");  // A lies behind the position
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "extract_elements_3: end_of_file reached, but A was not found. Halting...\n");
}

TEST(ListTools, OrderElementsByDependency) {
  run_folder rf;
  // C uses A, A uses B: B in the first pass, A in the second, C in the third
  rf.write("in.aux", std::string(kBlockC) + kBlockA + kBlockB);
  name_list l({"A", "B", "C"});
  order_elements_1("in.aux", "out.aux", "ebe", "endebe", "uses:", l.chars.c_str(), l.offs.data(),
                   3);
  EXPECT_EQ(rf.read("out.aux"), std::string(kBlockB) + kBlockA + kBlockC);

  // The user stands before what it uses, so B is written in the first pass and A has to wait for
  // the second.
  rf.write("two.aux", std::string(kBlockA) + kBlockB);
  name_list ab({"A", "B"});
  order_elements_1("two.aux", "out.aux", "ebe", "endebe", "uses:", ab.chars.c_str(), ab.offs.data(),
                   2);
  EXPECT_EQ(rf.read("out.aux"), std::string(kBlockB) + kBlockA);
}

TEST(ListTools, OrderElementsReports) {
  run_folder rf;
  // Each block waits for the other, so no pass can write one. The call must notice this and halt,
  // not go on for ever.
  rf.write("cycle.aux", "ebe name= A\n uses: B\nendebe\nebe name= B\n uses: A\nendebe\n");
  // Q is in neither the list nor the file, which gets a report of its own, apart from that of a
  // cycle.
  rf.write("unknown.aux", "ebe name= A\n uses: Q\nendebe\nebe name= B\nendebe\n");
  // A blank line between two blocks is enough to halt, so the input must hold its blocks back to
  // back, as extract_elements_1 writes them.
  rf.write("gap.aux", std::string(kBlockB) + "\n" + kBlockA);
  name_list ab({"A", "B"});
  struct {
    const char* file;
    const char* report;
  } cases[] = {
      {"cycle.aux", "order_elements_1: All elements have not been written. Halting...\n"},
      {"unknown.aux", "order_elements_1: Q not found. Halting...\n"},
      {"gap.aux", "order_elements_1: ebe not found. Halting...\n"},
      {"none.aux", "order_elements_1: \nfile none.aux does not exist. Halting...\n"},
  };
  for (auto& c : cases) {
    fatal_result r = run_fatal([&] {
      order_elements_1(c.file, "out.aux", "ebe", "endebe", "uses:", ab.chars.c_str(),
                       ab.offs.data(), 2);
    });
    EXPECT_EQ(r.exit_status, 1) << c.file;
    EXPECT_EQ(r.output, c.report);
  }
}

TEST(ListTools, UniqueAndOrderedWords) {
  run_folder rf;
  // The first word of a line counts, with leading blanks ignored. The second b is dropped, and the
  // rest keep the order in which they first appear.
  rf.write("w.lst", "b extra words\n\n# comment\na\n  b\nc\n");
  find_unique_strings_1("w.lst", "u.lst");
  EXPECT_EQ(rf.read("u.lst"), "b\na\nc\n");
  rf.write("bac.lst", "b\na\nc\n");
  order_strings_1("bac.lst", "o.lst");
  EXPECT_EQ(rf.read("o.lst"), "a\nb\nc\n");
  rf.write("empty.lst", "# nothing\n");
  order_strings_1("empty.lst", "e.lst");
  EXPECT_TRUE(rf.exists("e.lst"));
  EXPECT_EQ(rf.read("e.lst"), "");

  // without the ending, a_ebe (a) comes before a9_ebe (a9); with it, after
  rf.write("end.lst", "a9_ebe\nx_ebe\na_ebe\n");
  // In plain character order "9" comes before "_", which puts a9_ebe first. With the ending set
  // aside, "a" is the beginning of "a9" and so comes before it.
  order_strings_2("end.lst", "o2.lst", "_ebe");
  EXPECT_EQ(rf.read("o2.lst"), "a_ebe\na9_ebe\nx_ebe\n");
  order_strings_1("end.lst", "o1.lst");
  EXPECT_EQ(rf.read("o1.lst"), "a9_ebe\na_ebe\nx_ebe\n");

  // Two equal words halt the sort, so a list with repeats has to go through find_unique_strings_1
  // first.
  rf.write("bab.lst", "b\na\nb\n");
  fatal_result r = run_fatal([] { order_strings_1("bab.lst", "x.lst"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "compare_word_4: the two words are the same!\n   word_1=b, word_2=b\n   Halting...\n");
  // The words of bac.lst do not end in _ebe, and this halts the call.
  r = run_fatal([] { order_strings_2("bac.lst", "x.lst", "_ebe"); });
  EXPECT_EQ(r.exit_status, 1);
  rf.write("big.lst", std::string(1001, 'w') + "\n");  // one long word is fine
  find_unique_strings_1("big.lst", "x.lst");
  std::string many;
  // 1001 lines are one more than a list may have.
  for (int i = 0; i < 1001; i++) many += "w" + std::to_string(i) + "\n";
  rf.write("many.lst", many);
  r = run_fatal([] { find_unique_strings_1("many.lst", "x.lst"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "find_unique_strings_1: file many.lst has more than 1000 lines. Halting...\n");
  r = run_fatal([] { find_unique_strings_1("none.lst", "x.lst"); });
  EXPECT_EQ(r.output, "find_unique_strings_1: \nfile none.lst does not exist. Halting...\n");
}

TEST(ListTools, FindKeywordPlus) {
  run_folder rf;
  rf.write("f1.aux", "x\nC:\n+ more\n");
  // The "+" line has to follow the keyword's line directly; the plain line between them keeps
  // f2.aux out of the result.
  rf.write("f2.aux", "C:\nnot a plus\n+ after a plain line\n");
  rf.write("f3.aux", "C:\n+ a\nC:\n+ b\n");  // named once
  rf.write("f4.aux", "C:\n+x\n");            // "+x" is not the word "+"
  // The blank line in the list of files is passed over and not taken for a file name.
  rf.write("files.lst", "f1.aux\n\nf2.aux\nf3.aux\nf4.aux\n");
  // The names go to the program's output, so run_fatal serves here to catch them, and the exit
  // status of a run that does not halt is 0.
  fatal_result r = run_fatal([] { find_keyword_plus("files.lst", "C:"); });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "f1.aux\nf3.aux\n");

  // The files are searched one after another, so f1.aux is already printed when the missing file
  // halts the run.
  rf.write("bad.lst", "f1.aux\nnope.aux\n");
  r = run_fatal([] { find_keyword_plus("bad.lst", "C:"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "f1.aux\nfind_keyword_plus: \nfile nope.aux does not exist. Halting...\n");
}

}  // namespace

}  // namespace list_tools_test_file
