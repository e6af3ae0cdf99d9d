#include "library_skim.h"

#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"

namespace {

// The counting pass's bound on the lines of a library (count_library_blocks).
const long COUNT_PASS_LINES = 50000;

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

// What next_line makes of a physical line.
enum line_kind { lk_none, lk_continuation, lk_statement };

// The kind of line and, for a statement, its first word [w0, w0 + len).
line_kind classify(const char* text, const char*& w0, size_t& len) {
  while (*text == ' ') text++;
  const char* p = text;
  while (is_separator(*p)) p++;
  if (*p == '\0' || text[0] == '#') return lk_none;
  if (text[0] == '+') return lk_continuation;
  w0 = p;
  while (*p != '\0' && !is_separator(*p)) p++;
  len = static_cast<size_t>(p - w0);
  return lk_statement;
}

bool word_equals(const char* w, size_t len, const char* keyword) {
  return std::strlen(keyword) == len && std::memcmp(w, keyword, len) == 0;
}

// Whether splitting text would pass next_line's word limits.
bool words_fit(const char* text) {
  int n = 0;
  for (const char* p = text; *p != '\0';) {
    while (is_separator(*p)) p++;
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && !is_separator(*p)) p++;
    if (p - start > LINE_WORD_MAX || ++n > LINE_WORDS_MAX) return false;
  }
  return true;
}

}  // namespace

int count_template_blocks(const library_names& names, const char* block_word,
                          input_registry* inputs) {
  memory_file in;
  open_library_file(in, names, inputs);
  std::string line;
  int n_blocks = 0;
  long n_lines = 0;
  int quiet = 0;  // lines since the last statement began
  bool started = false;
  bool plain = true;
  for (;;) {
    bool too_long = false;
    if (!read_line_bounded(in, line, LINE_READ_MAX, too_long)) break;
    const char* text = line.c_str();
    const char* w0 = nullptr;
    size_t len = 0;
    const line_kind k = classify(text, w0, len);
    if (k == lk_statement) {
      started = true;
      quiet = 0;
      if (word_equals(w0, len, block_word)) n_blocks++;
    } else {
      quiet++;
    }
    if (too_long || ++n_lines >= COUNT_PASS_LINES || !words_fit(text) ||
        (k == lk_continuation && !started) || quiet >= LINE_READ_BUDGET / 2) {
      plain = false;
      break;
    }
  }
  in.close();
  if (plain) return n_blocks;
  // The statement reader reports what it stops at, as it always has.
  return count_library_blocks(names, next_line, block_word, inputs);
}

void skip_template_block(const library_names& names, const char* end_block, std::istream& in,
                         library_stmt& s) {
  std::string line;
  for (;;) {
    in.clear();
    const std::streampos pos = in.tellg();
    bool too_long = false;
    if (!read_line_bounded(in, line, LINE_READ_MAX, too_long)) break;
    if (too_long) halt_line_too_long("next_line", line);
    const char* w0 = nullptr;
    size_t len = 0;
    if (classify(line.c_str(), w0, len) != lk_statement) continue;
    if (word_equals(w0, len, end_block)) {
      in.clear();
      in.seekg(pos);
      next_library_stmt(in, s);
      return;
    }
    if (word_equals(w0, len, names.lib)) {
      std::cout << names.cls << ": " << names.lib << " of next " << names.lib << " before "
                << end_block << " of current " << names.lib << "? Halting..." << '\n';
      halt_run();
    }
  }
  std::cout << names.cls << ": " << library_source_texts.skip_missing << '\n';
  halt_run();
}

void empty_list_lines(int t, std::initializer_list<library_list_line> lines) {
  for (const library_list_line& l : lines) {
    if (l.names != nullptr) {
      l.names->count[t] = 0;
      l.names->start[t] = *l.names->chr_total;
      l.names->offs[t] = new int[1]{0};
    } else {
      l.pairs->count[t] = 0;
      l.pairs->start[t] = *l.pairs->chr_total;
      l.pairs->offs[t] = new int[1]{0};
    }
  }
}
