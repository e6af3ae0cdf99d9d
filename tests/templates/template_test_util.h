// Shared plumbing of the template-library tests: fixture files, building a
// library in a run folder (in process or in a forked child), reading its word
// tables and function records, editing a valid block line by line, the texts
// of the common halting reports and the checks of how a run ended.
#ifndef TEST_TEMPLATE_TEST_UTIL_H
#define TEST_TEMPLATE_TEST_UTIL_H

#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "constants_class.h"
#include "dbes_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "enum1.h"
#include "fatal.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "ragged.h"
#include "reports.h"
#include "run_folder.h"
#include "xbac_class.h"
#include "xbes_class.h"

// The text of tests/templates/fixtures/<name>.
inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/templates/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << "missing fixture " << name;
  return s.str();
}

// The short name of each library ("ebes", ...): its file is .tvlaux/<name>.aux
// and its hand-written fixture <name>_basic.aux.
template <class L>
std::string library_name() {
  static const std::map<std::type_index, std::string> names = {
      {typeid(ebes_class), "ebes"}, {typeid(ebac_class), "ebac"}, {typeid(gbes_class), "gbes"},
      {typeid(gbac_class), "gbac"}, {typeid(dbes_class), "dbes"}, {typeid(xbes_class), "xbes"},
      {typeid(xbac_class), "xbac"}};
  return names.at(typeid(L));
}

template <class L>
std::string library_file() {
  return ".tvlaux/" + library_name<L>() + ".aux";
}

// Builds library L from the working directory's .tvlaux/<name>.aux with the
// write flag and program mode given.
template <class L>
std::unique_ptr<L> load(truefalse write_code = F, int mode = 3) {
  constants_class c;
  c.program_mode = mode;
  return std::unique_ptr<L>(new L(write_code, &c));
}

// Writes text as the library file of a fresh run folder and builds library L
// from it in a child process; then, when given, runs on the built library.
template <class L>
fatal_result construct_library(const std::string& text, truefalse write_code = F, int mode = 3,
                               const std::function<void(L&)>& then = nullptr) {
  run_folder rf;
  rf.write(library_file<L>(), text);
  return run_fatal([&] {
    std::unique_ptr<L> lib = load<L>(write_code, mode);
    if (then) then(*lib);
  });
}

// Library L built from text: first in a child, where a halt fails the test
// and gives null, then here.
template <class L>
std::unique_ptr<L> load_checked(const std::string& text) {
  const fatal_result r = construct_library<L>(text);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  if (r.exit_status != 0) return nullptr;
  run_folder rf;
  rf.write(library_file<L>(), text);
  return load<L>();
}

// A run folder holding library L's hand-written fixture.
template <class L>
class library_test : public ::testing::Test {
 protected:
  void SetUp() override { rf.write(library_file<L>(), fixture(library_name<L>() + "_basic.aux")); }
  run_folder rf;
};

// Word j of template t's row of a word table.
inline std::string word(const char* chars, const int* start, int* const* offs, int t, int j) {
  char buf[128];
  extract_2D_chr_1(chars, start, offs, t, j, buf);
  return buf;
}

// The first count words of template t's row of a word table.
inline std::vector<std::string> word_row(const char* chars, const int* start, int* const* offs,
                                         int t, int count) {
  std::vector<std::string> w;
  for (int j = 0; j < count; j++) w.push_back(word(chars, start, offs, t, j));
  return w;
}

// The first n entries of an array.
inline std::vector<int> row(const int* a, int n) {
  return std::vector<int>(a, a + n);
}

using recs = std::vector<std::vector<int>>;

// fields(i) of every record i of function k of template t.
template <class L, class Fields>
recs records_of(const L& x, int t, int k, Fields fields) {
  recs r;
  for (int m = 0; m < x.n_fvar[x.func_base[t] + k]; m++)
    r.push_back(fields(x.fvar_start[t][k] + m));
  return r;
}

// (var_flag, var_number) of every record of function k of template t.
template <class L>
recs records(const L& x, int t, int k) {
  return records_of(x, t, k, [&x](int i) {
    return std::vector<int>{x.var_flag[i], x.var_number[i]};
  });
}

// One derivative record J per template of library lib.
template <class J, class L>
std::vector<J> derivative_records(L* lib) {
  std::vector<J> jac(static_cast<size_t>(lib->n));
  for (int t = 0; t < lib->n; t++) jac[static_cast<size_t>(t)].initialise(lib, t);
  return jac;
}

// The lines of base, one to a line, with the lines numbered in changes
// replaced, and tail after them.
inline std::string edited(const std::vector<std::string>& base,
                          const std::map<int, std::string>& changes, const std::string& tail = "") {
  std::string text;
  for (size_t i = 0; i < base.size(); i++) {
    auto c = changes.find(static_cast<int>(i));
    text += (c == changes.end() ? base[i] : c->second) + "\n";
  }
  return text + tail;
}

// count words " <prefix><first + i>", each followed by "=1" when pairs; a
// continuation line ("+") before every 200th.
inline std::string numbered_words(const std::string& prefix, int count, bool pairs, int first = 0) {
  std::string text;
  for (int i = 0; i < count; i++)
    text += (i % 200 == 0 && i > 0 ? "\n+ " : " ") + prefix + std::to_string(first + i) +
            (pairs ? "=1" : "");
  return text;
}

// count words " <prefix><i>", each followed by the word "1" when pairs; a
// continuation line ("+") before the 200th, the 400th, ...
inline std::string spaced_list(int count, const std::string& prefix, bool pairs) {
  std::string s;
  for (int i = 0; i < count; i++)
    s += (i % 200 == 199 ? "\n+ " : " ") + prefix + std::to_string(i) + (pairs ? " 1" : "");
  return s;
}

// count words " <word>", a continuation line ("+") before every per_line-th.
inline std::string continued(const std::string& word, int count, int per_line) {
  std::string s;
  for (int i = 0; i < count; i++) s += (i > 0 && i % per_line == 0 ? "\n+ " : " ") + word;
  return s;
}

// head, then each keyword followed by its list text from lists (nothing when
// absent), one to a line, then tail.
inline std::string listed(const std::string& head, const std::vector<std::string>& keywords,
                          const std::map<std::string, std::string>& lists,
                          const std::string& tail) {
  std::string text = head;
  for (const std::string& k : keywords) {
    auto l = lists.find(k);
    text += k + (l == lists.end() ? "" : l->second) + "\n";
  }
  return text + tail;
}

// ------------------------------------------------------------------ reports
// (the shared ones are in reports.h)

// A keyword missing where library (e.g. "ebe_ac") expects it.
inline std::string expect_report(const std::string& found, const std::string& keyword,
                                 const std::string& library) {
  return keyword_report(found, keyword,
                        "expect " + keyword + " here, check " + library + " library");
}

// ------------------------------------------------------------------- checks

// Lines of a library text whose every line ends with a newline.
inline int lines_in(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The library file of a reader's report ("ebac_class: ..." is read from
// .tvlaux/ebac.aux).
inline std::string library_file_of(const std::string& report) {
  return ".tvlaux/" + report.substr(0, report.find("_class")) + ".aux";
}

// The run ended through halt_run (exit status 1) with exactly this output.
inline ::testing::AssertionResult halts_with(const fatal_result& r, const std::string& report) {
  if (r.exit_status == 1 && r.output == report) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "exit status " << r.exit_status << " (1 expected), output:\n"
         << r.output << "expected:\n"
         << report;
}

// The run ended with exit status 1 and its output contains part.
inline ::testing::AssertionResult halts_containing(const fatal_result& r, const std::string& part) {
  if (r.exit_status == 1 && r.output.find(part) != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "exit status " << r.exit_status << " (1 expected), output:\n"
         << r.output << "expected a part:\n"
         << part;
}

// The run ended with exit status 1 and its output starts with head.
inline ::testing::AssertionResult halts_starting_with(const fatal_result& r,
                                                      const std::string& head) {
  if (r.exit_status == 1 && r.output.rfind(head, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "exit status " << r.exit_status << " (1 expected), output:\n"
         << r.output << "expected to start with:\n"
         << head;
}

// The run ended normally and printed nothing.
inline ::testing::AssertionResult loads_silently(const fatal_result& r) {
  if (r.exit_status == 0 && r.output.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit status " << r.exit_status << ", output:\n"
                                       << r.output;
}

// halts_with, or halts_containing when report is only a part of the output.
inline ::testing::AssertionResult halts_as(const fatal_result& r, const std::string& report,
                                           bool partial) {
  return partial ? halts_containing(r, report) : halts_with(r, report);
}

// Each text appears in s after the previous one: starting after its start
// (the texts may share characters), or with apart, after its end.
enum class overlap { allowed, apart };
inline ::testing::AssertionResult in_order(const std::string& s,
                                           const std::vector<std::string>& texts,
                                           overlap o = overlap::allowed) {
  size_t pos = 0;
  for (const std::string& t : texts) {
    const size_t at = s.find(t, pos);
    if (at == std::string::npos)
      return ::testing::AssertionFailure() << "missing or out of order:\n" << t << "\nin:\n" << s;
    pos = at + (o == overlap::apart ? t.size() : 1);
  }
  return ::testing::AssertionSuccess();
}

// What a template library's capacity report names after the place: the
// block, the statement's keyword (a list keyword without its colon), the
// count reached and the limit.
inline std::string capacity_what(const std::string& entry, std::string keyword, int n,
                                 const std::string& counted, int max) {
  if (keyword.size() > 1 && keyword.back() == ':') keyword.pop_back();
  return entry + ", keyword " + keyword + ": " + std::to_string(n) + " " + counted +
         ", more than the " + std::to_string(max) + " allowed";
}

// The count word of a list's capacity report.
inline const char* list_counted(bool pairs) {
  return pairs ? "pairs in the library" : "names in the library";
}

// A list total of a library, to be split over two templates.
struct list_total {
  const char* keyword;  // the list's keyword, e.g. "iparms:"
  int total;            // entries admitted over all templates
  bool pairs;           // the entries are name=value pairs
  const char* report;   // the context line of the capacity report
};

// Each total exactly at its limit, split over two templates "a" and "b" made
// by lists_block(name, {{keyword, list}}), loads; a third template "c" with
// one entry more halts with the capacity report, which names block
// "<block_keyword> c".
inline void expect_list_totals(
    const std::vector<list_total>& totals,
    const std::function<std::string(const std::string&, const std::map<std::string, std::string>&)>&
        lists_block,
    const std::function<fatal_result(const std::string&)>& construct,
    const std::string& block_keyword) {
  for (const list_total& l : totals) {
    const int half = l.total / 2;
    const std::string lib =
        lists_block("a", {{l.keyword, numbered_words("p", half, l.pairs)}}) +
        lists_block("b", {{l.keyword, numbered_words("p", l.total - half, l.pairs)}});
    fatal_result r = construct(lib);
    EXPECT_EQ(r.exit_status, 0) << l.keyword << "\n" << r.output;
    const std::string c = lists_block("c", {{l.keyword, l.pairs ? " q=1" : " q"}});
    r = construct(lib + c);
    // The report names the line of block c's list.
    const size_t at = c.find(l.keyword);
    const int line = static_cast<int>(std::count(lib.begin(), lib.end(), '\n') +
                                      std::count(c.begin(), c.begin() + at, '\n') + 1);
    EXPECT_TRUE(
        halts_with(r, capacity_report(l.total + 1, l.total, l.report) +
                          library_place(line, library_file_of(l.report),
                                        capacity_what(block_keyword + " c", l.keyword, l.total + 1,
                                                      list_counted(l.pairs), l.total))))
        << l.keyword;
  }
}

// A list of one template and the limit of its total.
struct list_limit {
  int line;             // the block line the list stands on
  std::string keyword;  // the list's keyword, e.g. "iparms:"
  std::string prefix;   // the entries are named <prefix><i>
  bool pairs;           // each name is followed by a value
  int limit;            // entries admitted
  const char* total;    // the name of the total in the capacity report
};

// A list line of limit entries loads; one of limit + 1 halts with the
// capacity report "<owner>: <total> is too large!", which names the block
// entry (keyword and name). construct builds a library with the given text on
// the given line.
inline void expect_list_limits(
    const std::vector<list_limit>& limits, const std::string& owner,
    const std::function<fatal_result(int, const std::string&)>& construct,
    const std::string& entry) {
  for (const list_limit& c : limits) {
    EXPECT_EQ(construct(c.line, c.keyword + spaced_list(c.limit, c.prefix, c.pairs)).exit_status, 0)
        << c.keyword;
    EXPECT_TRUE(halts_with(
        construct(c.line, c.keyword + spaced_list(c.limit + 1, c.prefix, c.pairs)),
        capacity_report(c.limit + 1, c.limit, owner + ": " + c.total + " is too large!") +
            library_place(
                c.line + 1, library_file_of(owner),
                capacity_what(entry, c.keyword, c.limit + 1, list_counted(c.pairs), c.limit))))
        << c.keyword;
  }
}

#endif
