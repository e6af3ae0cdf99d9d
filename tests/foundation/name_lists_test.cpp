// Name lists: reading a list file into list positions, the checks of its
// entries, the dispatch maps, and the name collectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal.h"
#include "flags_class.h"
#include "name_lists.h"
#include "run_folder.h"

namespace name_lists_test_file {

namespace {

// A library's names as a word list.
struct library_words {
  std::string chr;
  // Name i occupies chr[offs[i]] up to but not including chr[offs[i + 1]], so the leading 0 has to
  // be there before the first name is added. For {"a", "vsrc"}, chr is "avsrc" and offs is {0, 1,
  // 5}. An empty name simply repeats the previous offset.
  std::vector<int> offs{0};
  explicit library_words(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      chr += n;
      offs.push_back(static_cast<int>(chr.size()));
    }
  }
  int n() const { return static_cast<int>(offs.size()) - 1; }
};

// Returns, for each library name in the order of names, its position in the list file.
std::vector<int> map_of(const std::string& list, const std::vector<std::string>& names,
                        const char* ext = "ebe") {
  run_folder rf;
  rf.write("l.lst", list);
  library_words w(names);
  // The extra element keeps the array non-empty when the library has no names; it is dropped
  // before the comparison. The -7 is no valid position, so an entry that make_chrarray_5 left
  // unwritten shows up as a mismatch.
  std::vector<int> map(names.size() + 1, -7);
  make_chrarray_5("l.lst", ext, w.chr.c_str(), w.offs.data(), w.n(), map.data());
  map.pop_back();
  return map;
}

// The counterpart of map_of for lists that must halt: the same call runs under run_fatal, and the
// exit status and printed report are returned instead of the map.
fatal_result map_fails(const std::string& list, const std::vector<std::string>& names) {
  run_folder rf;
  rf.write("l.lst", list);
  return run_fatal([&] {
    library_words w(names);
    std::vector<int> map(names.size() + 1);
    make_chrarray_5("l.lst", "ebe", w.chr.c_str(), w.offs.data(), w.n(), map.data());
  });
}

TEST(NameLists, PositionsCountEntryLinesOnly) {
  // The blank line takes no position: b is entry 0 and a is entry 1, so the map in library order
  // {a, b} is {1, 0}.
  EXPECT_EQ(map_of("b.ebe\n\na.ebe\n", {"a", "b"}), (std::vector<int>{1, 0}));
  // Further words are ignored; separator-only lines take no position; "#"
  // lines are entries; names of the list that no library entry has keep
  // their positions.
  EXPECT_EQ(map_of("#x.ebe\nz.ebe more words\n \t= \na.ebe\n", {"a", "z", "#x"}),
            (std::vector<int>{2, 1, 0}));
  // An empty name is a name; an unterminated last line is read.
  EXPECT_EQ(map_of(".ebe\nlast.ebe", {"last", ""}), (std::vector<int>{1, 0}));
  // A library without entries still has its list checked.
  EXPECT_EQ(map_fails("abc\n", {}).exit_status, 1);
}

TEST(NameLists, LinesAfterTheThousandthAreNotRead) {
  std::string list(999, '\n');
  EXPECT_EQ(map_of(list + "a.ebe\n", {"a"}), (std::vector<int>{0}));
  fatal_result r = map_fails(list + "\na.ebe\n", {"a"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "make_chrarray_5: in file l.lst,\n  a is not found.\n  Halting...\n");
}

// A regular file's lines and entry words are read whole, whatever their
// length (a stream's line is cut at its limit: EndlessInput).
TEST(NameLists, LongLinesAndNamesAreReadWhole) {
  const std::string long_line = "a.ebe" + std::string(194, ' ') + "tail";  // 203 characters
  EXPECT_EQ(map_of(long_line + "\nb.ebe\n", {"b", "a"}), (std::vector<int>{1, 0}));
  // Even the longest of these stays under the limit of 10000 characters for all names together,
  // which would halt first.
  for (size_t len : {size_t{96}, size_t{150}, size_t{5000}}) {
    SCOPED_TRACE(len);
    const std::string name(len, 'x');
    EXPECT_EQ(map_of("a.ebe\n" + name + ".ebe\n", {name, "a"}), (std::vector<int>{1, 0}));
  }
}

TEST(NameLists, FailureReports) {
  // The extension is what follows the first dot, and it must equal ebe exactly. The report prints
  // that word as it was read, so "a.b.ebe" shows "b.ebe", "a." shows nothing and a carriage return
  // stays visible at the end.
  const std::string ext_report_head =
      "make_chrarray_5: wrong format in the input file?\n  ebe not found in input file.\n"
      "  input file is: l.lst\n  word_r is: ";
  // Cases with an empty names list show that the check works on the list file alone, whatever the
  // library holds.
  struct {
    const char* what;
    std::string list;
    std::vector<std::string> names;
    std::string report;
  } cases[] = {
      {"no dot",
       "abc\n",
       {},
       "make_chrarray_5: wrong format in the input file?\n  . (dot) not found. Check input file.\n"
       "  input file is: l.lst\n  Halting...\n"},
      {"further dots belong to the extension",
       "a.b.ebe\n",
       {},
       ext_report_head + "b.ebe\n  Halting...\n"},
      {"dot last", "a.\n", {}, ext_report_head + "\n  Halting...\n"},
      {"carriage returns", "a.ebe\r\n", {}, ext_report_head + "ebe\r\n  Halting...\n"},
      {"wrong kind", "a.gbe\n", {}, ext_report_head + "gbe\n  Halting...\n"},
      {"duplicate",
       "a.ebe\nb.ebe\na.ebe\n",
       {"a"},
       "make_chrarray_5: in file l.lst,\n  a is appearing more than once!\n  Halting...\n"},
      {"duplicate empty name",
       ".ebe\n.ebe\n",
       {},
       "make_chrarray_5: in file l.lst,\n   is appearing more than once!\n  Halting...\n"},
      {"library name missing",
       "a.ebe\n",
       {"a", "vsrc"},
       "make_chrarray_5: in file l.lst,\n  vsrc is not found.\n  Halting...\n"},
  };
  for (const auto& c : cases) {
    fatal_result r = map_fails(c.list, c.names);
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_EQ(r.output, c.report) << c.what;
  }

  run_folder rf;
  // A missing list file halts even for a library with no names, where no position would be looked
  // up.
  fatal_result r = run_fatal([] {
    int map[1];
    make_chrarray_5(".tvlaux/ebe_all.lst", "ebe", "", nullptr, 0, map);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "make_chrarray_5: \nfile .tvlaux/ebe_all.lst does not exist. Halting...\n");
}

TEST(NameLists, NameTableIsBounded) {
  std::string list;
  // Names n0 to n498 fill the table exactly, so n498 has position 498; the next name, n499, halts.
  for (int i = 0; i < 499; i++) list += "n" + std::to_string(i) + ".ebe\n";
  EXPECT_EQ(map_of(list, {"n498"}), (std::vector<int>{498}));
  fatal_result r = map_fails(list + "n499.ebe\n", {});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "make_chrarray_5: in file l.lst,\n  more than 499 names.\n  Halting...\n");

  // 106 names of 95 characters pass 10000 characters in all.
  list.clear();
  // The four leading digits keep the names distinct, so no duplicate is reported first. 105 names
  // make 9975 characters and the 106th brings the sum to 10070, far below the limit on the number
  // of names.
  for (int i = 0; i < 106; i++) {
    std::string name = std::to_string(1000 + i);
    list += name + std::string(95 - name.size(), 'x') + ".ebe\n";
  }
  r = map_fails(list, {});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "make_chrarray_5: in file l.lst,\n  names longer than 10000 characters in all.\n"
            "  Halting...\n");
}

TEST(NameLists, DispatchMapsInCallOrder) {
  // The order is part of the contract, since callers pass fill_dispatch_map an index into
  // dispatch_lists: index 4 must be ebe.
  const char* exts[] = {"ece", "gce", "xce", "dbe", "ebe", "gbe", "xbe", "sse", "ssg", "ssx"};
  run_folder rf;
  flags_class fl;
  for (int k = 0; k < N_DISPATCH_LISTS; k++) {
    EXPECT_EQ(std::string(dispatch_lists[k].ext), exts[k]);
    EXPECT_EQ(std::string(dispatch_lists[k].list_file),
              std::string(".tvlaux/") + exts[k] + "_all.lst");
    rf.write(dispatch_lists[k].list_file, std::string("x.") + exts[k] + "\ny." + exts[k] + "\n");
    // The library order is the reverse of the file's, so a correct map is {1, 0}; an unfilled or
    // identity map would fail the checks below.
    library_words w({"y", "x"});
    fill_dispatch_map(&fl, k, w.chr.c_str(), w.offs.data(), w.n());
  }
  EXPECT_EQ(fl.map_global_ece[0], 1);
  EXPECT_EQ(fl.map_global_ebe[1], 0);
  EXPECT_EQ(fl.map_global_ssx[0], 1);

  // The name x is in the ebe list written above, so the halt cannot come from a name that is not
  // found; it is the 501 names that are refused.
  fatal_result r = run_fatal([&] {
    library_words w(std::vector<std::string>(501, "x"));
    fill_dispatch_map(&fl, 4, w.chr.c_str(), w.offs.data(), w.n());
  });
  EXPECT_EQ(r.exit_status, 1);
}

TEST(NameCollectors, AppendAndCollect) {
  run_folder rf;
  char names[NAME_LIST_MAX_CHR];
  // Entry 0 must be 0 before the first call, as the start of the first name. The collectors take
  // names, offs, count and n_chr as one running list and extend it.
  int offs[NAME_LIST_MAX_NAMES + 1] = {0};
  int count = 0, n_chr = 0;

  // make_chrarray_4 appends after the names already in the list, and a name
  // from before the call is a duplicate.
  rf.write("a.lst", "p.ece\nq.ece\n");
  make_chrarray_4("a.lst", "ece", names, offs, count, n_chr);
  rf.write("b.lst", "r.ece\n");
  make_chrarray_4("b.lst", "ece", names, offs, count, n_chr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(names, n_chr), "pqr");
  // The list still holds p from the first call, so reading a.lst again halts at its first entry.
  fatal_result r = run_fatal([&] { make_chrarray_4("a.lst", "ece", names, offs, count, n_chr); });
  EXPECT_EQ(r.output,
            "make_chrarray_4: in file a.lst,\n  p is appearing more than once!\n  Halting...\n");

  // make_chrarray_1: the word after the key word of each matching line, once.
  rf.write("c.txt",
           "ebe type=r name=a\n# ebe type=skip\n  ebe_x type=c name=b\ngbe type=g\nebe type=r\n");
  // Setting both counters to zero starts a new list in the same buffers; offs[0] is still 0.
  count = 0;
  n_chr = 0;
  // The ebe_x line matches "ebe" too, despite its indent and longer first word, and gives c. The
  // second type=r is dropped silently, where make_chrarray_4 would halt on a duplicate.
  make_chrarray_1("c.txt", "ebe", "type", names, offs, count, n_chr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(names, n_chr), "rc");
  rf.write("d.txt", "ebe name=a\n");
  r = run_fatal([&] { make_chrarray_1("d.txt", "ebe", "type", names, offs, count, n_chr); });
  EXPECT_EQ(r.output, "make_chrarray_1: type not found. Halting...\n");

  // make_chrarray_2: only between the begin and end lines, connectors skipped.
  rf.write("e.txt",
           "ebe type=before\nbegin_x\nebe type=r\nebe type=connector_e\nebe type=l\nend_x\n"
           "ebe type=after\n");
  count = 0;
  n_chr = 0;
  // Of the five ebe lines, two lie outside the begin and end lines and connector_e is skipped,
  // which leaves r and l.
  make_chrarray_2("e.txt", "ebe", "type", "begin_x", "end_x", names, offs, count, n_chr);
  EXPECT_EQ(std::string(names, n_chr), "rl");
  r = run_fatal([&] {
    make_chrarray_2("e.txt", "ebe", "type", "begin_y", "end_x", names, offs, count, n_chr);
  });
  EXPECT_EQ(r.output, "make_chrarray_2: begin_y not found. Halting...\n");
  // The begin line is present here, so the halt is for the end line alone: a section that is never
  // closed is an error, not one that runs to the end of the file.
  r = run_fatal([&] {
    make_chrarray_2("e.txt", "ebe", "type", "begin_x", "end_y", names, offs, count, n_chr);
  });
  EXPECT_EQ(r.output, "make_chrarray_2: end_y not found. Halting...\n");

  // make_chrarray_3: the second word of each matching line.
  rf.write("f.txt", "xbe one\nxbe two\nxbe one\n");
  count = 0;
  n_chr = 0;
  // As with make_chrarray_1, the repeated "one" is kept once and does not halt.
  make_chrarray_3("f.txt", "xbe", names, offs, count, n_chr);
  EXPECT_EQ(std::string(names, n_chr), "onetwo");

  r = run_fatal([&] { make_chrarray_3("none.txt", "xbe", names, offs, count, n_chr); });
  EXPECT_EQ(r.output, "make_chrarray_3: \nfile none.txt does not exist. Halting...\n");
}

}  // namespace

}  // namespace name_lists_test_file
