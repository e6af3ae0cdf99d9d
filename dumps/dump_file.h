// The text file of one diagnostic dump and the line forms the dumps share.
// A dump is written as a byte stream (binary mode, truncated), one line at
// a time, every line ending in a single line feed and flushed, with the
// stream's default number formatting (integers in plain decimal, reals as
// "%g" writes them). A dump the circuit asked for is not lost without a
// word: a file that cannot be created, a line that cannot be written and a
// close that fails halt the run naming the file and the system's reason.
#ifndef DUMP_FILE_H
#define DUMP_FILE_H

#include <fstream>
#include <string>

// An integer right-aligned in a field of the given width (a wider number
// is written in full).
struct padded {
  int value;
  int width;
};
std::ostream& operator<<(std::ostream& os, const padded& p);

// A stored name; a missing one (null) is written empty, so that the stream
// never fails and the rest of the file is still written.
std::string word_or_empty(const char* s);

// A per-entry (per-template) name list of a library: the characters, the
// start of each row and each row's word offsets.
struct word_table {
  const char* chars;
  const int* start;
  int* const* offs;
  std::string word(int row, int j) const;
};
// The word table of list <list> of a template library (fields
// <list>_names, _names_start, _names_offs) and of a circuit-element
// library (fields <list>_name, _name_start, _name_offs).
#define TORVEL_TEMPLATE_WORDS(l, list)                              \
  word_table {                                                      \
    (l).list##_names, (l).list##_names_start, (l).list##_names_offs \
  }
#define TORVEL_ENTRY_WORDS(l, list)                              \
  word_table {                                                   \
    (l).list##_name, (l).list##_name_start, (l).list##_name_offs \
  }

class dump_file {
 public:
  explicit dump_file(const char* file);

  // One line: the pieces in order, a line feed, a flush, the check.
  template <class... A>
  void line(const A&... pieces) {
    ((os_ << pieces), ...);
    os_ << '\n' << std::flush;
    check();
  }
  void empty() { line(); }

  // The line forms of the library dumps. A total: "<kind>-><name> = <v>"
  // (the label as given, so that aligned labels keep their blanks).
  void total(const std::string& label, int value) { line(label, value); }
  // A list item's start: " j = <j>" followed by the rest.
  template <class... A>
  void item(int j, const A&... rest) {
    line(" j = ", j, rest...);
  }

  // For a writer of its own lines; they are checked at the next line and
  // at the close.
  std::ostream& stream() { return os_; }

  // Halts when a write so far has failed.
  void check();
  // The last flush and the close, checked: every writer ends with it.
  void close();

 private:
  std::ofstream os_;
  std::string name_;
};

#endif
