/*
 * Opens the output stream in the constructor and keeps a copy of the file name, which later checks
 * and the close pass along with the stream to the shared helpers.
 */
#include "dump_file.h"

#include <iomanip>

#include "element_library_reader.h"
#include "written_files.h"

// With value 42 and width 5 this writes three blanks, then 42.
std::ostream& operator<<(std::ostream& os, const padded& p) {
  return os << std::setw(p.width) << p.value << std::setw(0);
}

// Building a std::string from a null pointer is undefined, so null is tested first.
std::string word_or_empty(const char* s) {
  return s == nullptr ? std::string() : std::string(s);
}

dump_file::dump_file(const char* file) : name_(file) {
  open_dump_stream(os_, file);
}

void dump_file::check() {
  check_dump_stream(os_, name_.c_str());
}

void dump_file::close() {
  close_dump_file(os_, name_.c_str());
}

std::string word_table::word(int row, int j) const {
  return table_row_word(chars, start, offs, row, j);
}
