// Scanning text files for keywords and sections, counting lines, and the
// small files the solvers write for debugging.
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "line_budget.h"
#include "written_files.h"
#include "line_readers.h"
#include "memory_file.h"
#include "text_utils.h"
#include "words.h"

namespace {

// Logical lines each phase of count_words_2 reads at most.
const int SCAN_MAX_LINES = 100000;
// Lines the file counters read at most of a stream that may never end (a
// pipe, a device); a regular file is counted to its end.
const int COUNT_MAX_LINES = 99999;

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

[[noreturn]] void no_file(const char* routine, const char* file) {
  std::cout << routine << ": " << '\n';
  std::cout << "file " << file << " does not exist. Halting..." << '\n';
  halt_run();
}

// Reads the next raw line of a counted file. A regular file's line is read
// whole; a stream's line longer than the line limit, or a stream's line past
// its counted lines, halts instead of growing without bound (an endless pipe
// or device would never end it). A regular file's lines are bounded only by
// the int count.
bool next_counted_line(std::istream& in, std::string& line, const char* routine, const char* file,
                       int n) {
  const bool ends = stream_ends(in);
  const size_t max = line_limits_of(in).line_chr;
  bool too_long = false;
  if (!read_line_bounded(in, line, max, too_long)) return false;
  if (too_long) {
    std::cout << routine << ": line " << n + 1 << " of file " << file << " is too long (more than "
              << max << " characters). Halting..." << '\n';
    halt_run();
  }
  const long max_lines = line_budget(in, COUNT_MAX_LINES, INT_MAX - 1);
  if (n >= max_lines) {
    std::cout << routine << ": file " << file << (ends ? "" : ", read as a stream,")
              << " holds more than " << max_lines << " lines. Halting.." << '\n';
    halt_run();
  }
  return true;
}

bool first_word_is(const std::vector<char>& chr, const std::vector<int>& offs, const char* word) {
  const size_t len = static_cast<size_t>(offs[1] - offs[0]);
  return len == std::strlen(word) && std::memcmp(chr.data() + offs[0], word, len) == 0;
}

}  // namespace

// ---- Scanning --------------------------------------------------------------------

void count_words_2(const char* file, const char* key, const char* begin, const char* end,
                   int& count) {
  count = 0;
  memory_file in(file);
  if (!in) no_file("count_words_2", file);
  // Grown by the reader to what a statement holds.
  std::vector<char> chr;
  std::vector<int> offs;
  truefalse eof = F;
  int n_words = 0;
  int n_chr = 0;

  bool found = false;
  for (int n = 0; n < SCAN_MAX_LINES && !found; ++n) {
    next_line(in, eof, chr, offs, n_words, n_chr);
    if (eof == T) break;
    found = first_word_is(chr, offs, begin);
  }
  if (!found) {
    std::cout << "count_words_2: file end reached." << '\n';
    std::cout << "   but " << begin << " was not found." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }

  for (int n = 0; n < SCAN_MAX_LINES; ++n) {
    next_line(in, eof, chr, offs, n_words, n_chr);
    if (eof == T) {
      // The file ended inside the section: the word test on the empty
      // statement reports it.
      truefalse equal = F;
      check_word_1(chr.data(), offs.data(), 0, 0, end, equal);
    }
    if (first_word_is(chr, offs, end)) return;
    if (first_word_is(chr, offs, key)) count += (n_words - 1) / 2;
  }
  std::cout << "count_words_2: " << '\n';
  std::cout << "   " << end << " not found. Halting.." << '\n';
  halt_run();
}

void file_count_non_blank_lines(const char* file, int& count) {
  count = 0;
  memory_file in(file);
  if (!in) no_file("file_count_non_blank_lines", file);
  std::string line;
  for (int n = 0; next_counted_line(in, line, "file_count_non_blank_lines", file, n); ++n) {
    for (char c : line) {
      if (!is_separator(c)) {
        ++count;
        break;
      }
    }
  }
}

void file_count_keyword_1(const char* file, const char* keyword, int& count) {
  count = 0;
  memory_file in(file);
  if (!in) no_file("file_count_keyword_1", file);
  const size_t lk = std::strlen(keyword);
  std::string line;
  for (int n = 0; next_counted_line(in, line, "file_count_keyword_1", file, n); ++n) {
    if (!line.empty() && (line[0] == '#' || line[0] == '+')) continue;
    for (size_t p = 0; p < line.size(); ++p) {
      if (is_separator(line[p])) continue;
      if (line.size() - p < lk || line.compare(p, lk, keyword) != 0) continue;
      // A regular file is read to its end: only the int count bounds it.
      if (count == INT_MAX) {
        std::cout << "file_count_keyword_1: file " << file << " holds more than " << INT_MAX
                  << " keywords " << keyword << ". Halting.." << '\n';
        halt_run();
      }
      ++count;
    }
  }
}

void extract_l_r_3b(const char* word, const char* key, int value, truefalse& match) {
  const size_t n = std::strlen(word) + 1;
  std::vector<char> left(n, '\0');
  std::vector<char> right(n, '\0');
  truefalse found = F;
  truefalse has_left = F;
  truefalse has_right = F;
  extract_l_r_3a(word, key, left.data(), right.data(), found, has_left, has_right);
  if (found != T) {
    std::cout << "extract_l_r_3b: " << key << " not found." << '\n';
    std::cout << "  word given was " << word << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  if (has_left == T) {
    std::cout << "extract_l_r_3b: flag_l = T?" << '\n';
    std::cout << "  word given was " << word << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  if (has_right != T) {
    std::cout << "extract_l_r_3b: keyword " << key << " not found." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  match = IntToString(value) == right.data() ? T : F;
}

// ---- Small files ------------------------------------------------------------------

void print_all_double_1(const char* file, const double values[], int n, const char* heading) {
  std::ofstream os(file, std::ios::out | std::ios::trunc);
  if (!os) {
    // A debug dump that cannot be written must not pass unnoticed.
    std::cout << "print_all_double_1: file " << file << " could not be opened; nothing written."
              << '\n';
    return;
  }
  os << heading << '\n';
  char buf[64];
  for (int k = 0; k < n; ++k) {
    std::snprintf(buf, sizeof buf, "%3d  %11.4e", k, values[k]);
    os << buf << '\n';
  }
  close_dump_file(os, file);
}

void write_dummy_file_1(const char* file) {
  std::ofstream os(file, std::ios::out | std::ios::trunc);
  if (!os) {
    std::cout << "write_dummy_file_1: file " << file << " could not be opened; nothing written."
              << '\n';
    return;
  }
  os << "#" << '\n';
}
