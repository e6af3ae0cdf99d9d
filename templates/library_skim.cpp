#include "library_skim.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"

namespace {

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

// What next_line makes of a physical line.
enum line_kind { lk_none, lk_continuation, lk_statement };

// The kind of the line [text, end) and, for a statement, its first word
// [w0, w0 + len).
line_kind classify(const char* text, const char* end, const char*& w0, size_t& len) {
  while (text < end && *text == ' ') text++;
  const char* p = text;
  while (p < end && is_separator(*p)) p++;
  if (p == end || text[0] == '#') return lk_none;
  if (text[0] == '+') return lk_continuation;
  w0 = p;
  while (p < end && !is_separator(*p)) p++;
  len = static_cast<size_t>(p - w0);
  return lk_statement;
}

bool word_equals(const char* w, size_t len, const char* keyword) {
  return std::strlen(keyword) == len && std::memcmp(w, keyword, len) == 0;
}

// The text the statement reader sees of a line: up to its first NUL.
const char* text_end(const char* line, const char* end) {
  const void* z = std::memchr(line, '\0', static_cast<size_t>(end - line));
  return z != nullptr ? static_cast<const char*>(z) : end;
}

// Bytes of a library the quick count holds at once; a larger file is left
// to the statement reader, whose own limits stop it.
const size_t SKIM_BYTES_MAX = size_t(1) << 26;

// The blocks of text counted as next_line would count them under its
// limits; false where one of them could stop it.
bool count_plain(const std::string& text, const line_limits& limits, const char* block_word,
                 int& n_blocks) {
  long quiet = 0;  // lines since the last statement began
  bool started = false;
  std::vector<word_span> words;  // room for a line's words, kept from line to line
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* line_end = nl != nullptr ? static_cast<const char*>(nl) : end;
    if (static_cast<size_t>(line_end - p) > limits.line_chr) return false;
    const char* te = text_end(p, line_end);
    const char* w0 = nullptr;
    size_t len = 0;
    const line_kind k = classify(p, te, w0, len);
    if (k == lk_statement) {
      started = true;
      quiet = 0;
      if (word_equals(w0, len, block_word)) n_blocks++;
    } else if (++quiet >= limits.lines / 2 || (k == lk_continuation && !started)) {
      return false;
    }
    // A line no longer than a word holds neither too long a word nor too many.
    if (static_cast<size_t>(te - p) > limits.word_chr && !line_words_fit(p, te, limits, words))
      return false;
    p = line_end + 1;
  }
  return true;
}

}  // namespace

int count_template_blocks(const library_names& names, const char* block_word,
                          input_registry* inputs) {
  memory_file in;
  open_library_file(in, names, inputs);
  const line_limits limits = line_limits_of(in);
  std::string text;
  std::vector<char> piece(size_t(1) << 16);
  bool held = true;
  size_t line_start = 0;  // of the last line begun
  for (;;) {
    const std::streamsize k =
        in.rdbuf()->sgetn(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (k <= 0) break;
    const size_t at = text.size();
    text.append(piece.data(), static_cast<size_t>(k));
    const size_t nl = text.rfind('\n');
    if (nl != std::string::npos && nl >= at) line_start = nl + 1;
    // A line already too long stops the statement reader at once: a device
    // without line ends (/dev/zero) is read no further.
    if (text.size() > SKIM_BYTES_MAX || text.size() - line_start > limits.line_chr) {
      held = false;
      break;
    }
  }
  in.close();
  int n_blocks = 0;
  if (held && count_plain(text, limits, block_word, n_blocks)) return n_blocks;
  // The statement reader reports what it stops at, as it always has; the
  // line after its report names the file, and what it is when it is no
  // regular file.
  const std::string kind = not_regular_kind(names.path);
  set_halt_note("   in " + std::string(names.path) +
                (kind.empty() ? "" : ", " + kind + ", not a library file"));
  const int n = count_library_blocks(names, next_line, block_word, inputs);
  set_halt_note("");
  return n;
}

void skip_template_block(const library_names& names, const char* end_block, std::istream& in,
                         library_stmt& s) {
  in.clear();
  const std::streampos start = in.tellg();
  const line_limits limits = line_limits_of(in);
  std::streamoff at = 0;  // bytes taken from start
  std::string line;
  for (;;) {
    const std::streamoff line_at = at;
    bool too_long = false;
    if (!read_line_bounded(in, line, limits.line_chr, too_long)) break;
    if (too_long) halt_line_too_long("next_line", line, static_cast<int>(limits.line_chr));
    at += static_cast<std::streamoff>(line.size()) + 1;  // and its newline
    const char* w0 = nullptr;
    size_t len = 0;
    const char* b = line.data();
    if (classify(b, text_end(b, b + line.size()), w0, len) != lk_statement) continue;
    if (word_equals(w0, len, end_block)) {
      in.clear();
      in.seekg(start + line_at);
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
