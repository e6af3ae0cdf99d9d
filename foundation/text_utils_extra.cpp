#include "text_utils_extra.h"

#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"

void read_until_word(std::istream& is, const char* word) {
  const int max_lines = 100000;
  size_t n = std::strlen(word);
  std::string line;
  // Lines are held whole, so no line is too long to be read.
  for (int i = 0; i < max_lines; i++) {
    if (!std::getline(is, line)) {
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
