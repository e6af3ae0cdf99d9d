#include "text_utils_extra.h"

#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "line_budget.h"
#include "line_readers.h"

namespace {

// Lines read of a stream that may never end before the word is given up.
const long UNTIL_WORD_MAX_LINES = 100000;

}  // namespace

void read_until_word(std::istream& is, const char* word) {
  // A regular file is read to its end and its lines whole; a stream's lines
  // are held to the statement limit and counted, as it may never end.
  const long max_lines = line_budget(is, UNTIL_WORD_MAX_LINES);
  size_t n = std::strlen(word);
  std::string line;
  for (long i = 0; i < max_lines; i++) {
    if (!read_line_or_halt(is, line, "read_until_word")) {
      std::cout << "read_until_word: end_of_file reached," << '\n';
      std::cout << "but " << word << " was not found. Halting..." << '\n';
      halt_run();
    }
    if (line.empty() || line[0] == '#' || line[0] == '+') continue;
    size_t k = line.find_first_not_of(" \t=");
    if (k != std::string::npos && line.compare(k, n, word) == 0) return;
  }
  std::cout << "read_until_word: MAXLINES reached," << '\n';
  std::cout << "   but " << word << " was not found. Halting..." << '\n';
  halt_run();
}
