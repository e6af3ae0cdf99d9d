#include "dump_file.h"

#include <iomanip>

#include "element_library_reader.h"

std::ostream& operator<<(std::ostream& os, const padded& p) {
  return os << std::setw(p.width) << p.value << std::setw(0);
}

std::string word_or_empty(const char* s) {
  return s == nullptr ? std::string() : std::string(s);
}

dump_file::dump_file(const char* file)
    : os_(file, std::ios::out | std::ios::trunc | std::ios::binary) {}

std::string word_table::word(int row, int j) const {
  return table_row_word(chars, start, offs, row, j);
}
