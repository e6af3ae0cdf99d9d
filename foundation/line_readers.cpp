// Logical-line readers: one statement per call from an open stream.
#include "line_readers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "excerpt.h"
#include "halt.h"
#include "memory_file.h"

namespace {

// How a "+" line is treated.
enum continuation_rule {
  cont_none,        // no continuation: a "+" line is a statement of its own
  cont_drop_first,  // continues; the line's first word (holding the "+") is dropped
  cont_after_plus   // continues; every word of the text after the "+" is kept
};

struct reader_rules {
  const char* name;         // routine name for the reports
  const char* budget_name;  // name the line-budget report has always carried
  bool strip_blanks;        // leading blanks removed before the "#" and "+" tests
  continuation_rule cont;   // treatment of "+" lines
  bool directives;          // "#ifndef", "#define", "#endif" lines are statements
};

inline bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

bool is_blank(const char* text) {
  for (const char* p = text; *p != '\0'; p++) {
    if (!is_separator(*p)) return false;
  }
  return true;
}

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is_comment(const char* text, const reader_rules& rules) {
  if (text[0] != '#') return false;
  if (!rules.directives) return true;
  return !(starts_with(text, "#ifndef") || starts_with(text, "#define") ||
           starts_with(text, "#endif"));
}

// Prints at most the first 100 characters of s on one line.
void print_start(const char* label, const char* s, size_t n) {
  const size_t shown = 100;
  // A junk file's bytes are shown escaped, not sent to the terminal raw.
  std::cout << label << escaped_excerpt(std::string(s, n < shown + 1 ? n : shown + 1), shown)
            << '\n';
}

// The line-length report, without the halt.
void report_line_too_long(const char* name, const std::string& line, size_t max) {
  std::cout << name << ": line is too long (more than " << max << " characters). Halting..."
            << '\n';
  print_start("   line begins: ", line.c_str(), line.size());
}

// The limits of a stream that may never end, and of the readers that fill a
// caller's fixed buffers.
const line_limits stream_limits = {static_cast<size_t>(LINE_READ_MAX),
                                   static_cast<size_t>(LINE_WORDS_MAX),
                                   static_cast<size_t>(LINE_WORD_MAX), LINE_READ_BUDGET};

// "   at line N of FILE" for the physical line of stream that starts at pos,
// with what the file is when it is no regular file; "" for a stream that is
// no file.
std::string place_note(std::istream& stream, std::streampos pos) {
  auto* mem = dynamic_cast<memory_file_buf*>(stream.rdbuf());
  if (mem == nullptr || pos < 0) return "";
  std::string note = "   at " + mem->place(static_cast<std::streamoff>(pos));
  if (!mem->regular()) {
    const std::string kind = not_regular_kind(mem->path());
    note += ", " + (kind.empty() ? std::string("read as a stream") : kind) +
            ", which is read no further than this limit";
  }
  return note + "\n";
}

void split_words(const char* text, const char* end, std::vector<word_span>& words) {
  words.clear();
  const char* p = text;
  while (p < end) {
    while (p < end && is_separator(*p)) p++;
    if (p == end) break;
    const char* start = p;
    while (p < end && !is_separator(*p)) p++;
    words.push_back({static_cast<int>(start - text), static_cast<int>(p - start)});
  }
}

// The first word of words longer than the limit; words.size() when none is.
size_t first_long_word(const std::vector<word_span>& words, const line_limits& limits) {
  size_t k = 0;
  while (k < words.size() && static_cast<size_t>(words[k].len) <= limits.word_chr) k++;
  return k;
}

// Splits text as parse_line_2 does, refusing more words per line or longer
// words than the limits; the line of stream starting at pos is named.
void split_checked(const char* text, const reader_rules& rules, const line_limits& limits,
                   std::istream& stream, std::streampos pos, std::vector<word_span>& words) {
  split_words(text, text + std::strlen(text), words);
  const size_t k = first_long_word(words, limits);
  if (k < words.size()) {
    std::cout << rules.name << ": word is too long (" << words[k].len << " characters, at most "
              << limits.word_chr << "). Halting..." << '\n';
    print_start("   word begins: ", text + words[k].start, static_cast<size_t>(words[k].len));
    std::cout << place_note(stream, pos);
    halt_run();
  }
  if (words.size() > limits.words) {
    std::cout << rules.name << ": too many words in a line (" << words.size() << ", at most "
              << limits.words << "). Halting..." << '\n';
    print_start("   line begins: ", text, std::strlen(text));
    std::cout << place_note(stream, pos);
    halt_run();
  }
}

// Where a statement's words go: the caller's fixed buffers, or vectors grown
// to what the statement holds.
struct stmt_sink {
  char* chr;
  int* offs;
  std::vector<char>* chr_store;  // null for fixed buffers
  std::vector<int>* offs_store;

  // Room for n_chr characters plus a terminator and n_words words.
  void reserve(size_t n_chr, size_t n_words) {
    if (chr_store == nullptr) return;
    if (chr_store->size() < n_chr + 1)
      chr_store->resize(std::max(n_chr + 1, 2 * chr_store->size()));
    if (offs_store->size() < n_words + 1)
      offs_store->resize(std::max(n_words + 1, 2 * offs_store->size()));
    chr = chr_store->data();
    offs = offs_store->data();
  }
};

// Appends words [first, end) of the split text to the statement.
void append_words(const char* text, const std::vector<word_span>& words, size_t first,
                  stmt_sink& sink, int& n_words, int& n_chr) {
  size_t add_chr = 0;
  for (size_t k = first; k < words.size(); k++) add_chr += static_cast<size_t>(words[k].len);
  // A statement's characters and words are counted in int.
  if (add_chr + static_cast<size_t>(n_chr) > static_cast<size_t>(INT_MAX) - 1 ||
      words.size() + static_cast<size_t>(n_words) > static_cast<size_t>(INT_MAX) - 1) {
    std::cout << "next_line: a statement of more than " << INT_MAX - 1
              << " characters or words, the most one statement may hold. Halting..." << '\n';
    halt_run();
  }
  sink.reserve(static_cast<size_t>(n_chr) + add_chr,
               static_cast<size_t>(n_words) + words.size() - std::min(first, words.size()));
  char* chr = sink.chr;
  int* offs = sink.offs;
  for (size_t k = first; k < words.size(); k++) {
    offs[n_words] = n_chr;
    std::memcpy(chr + n_chr, text + words[k].start, static_cast<size_t>(words[k].len));
    n_chr += words[k].len;
    n_words++;
    offs[n_words] = n_chr;
  }
}

// The stream failed other than at its end: a file never opened, or a read
// that failed.
[[noreturn]] void unreadable_halt(const reader_rules& rules) {
  std::cout << rules.budget_name << ": the file could not be read (never opened, or a read failed)."
            << " Halting..." << '\n';
  halt_run();
}

// One statement took as many physical lines as a stream may give.
[[noreturn]] void budget_halt(const reader_rules& rules, const line_limits& limits,
                              std::istream& stream, std::streampos pos) {
  std::cout << rules.budget_name << ": " << limits.lines
            << " lines read without the end of a statement, the most one statement may take"
            << " from a file that is no regular file. Halting..." << '\n';
  std::cout << place_note(stream, pos);
  halt_run();
}

// start, where given, is set to the position of the physical line where the
// statement begins (the end of the stream when there is none); word_line,
// where given, to each word's physical lines after that one.
void read_statement(std::istream& stream, truefalse& eof, stmt_sink& sink, int& n_words, int& n_chr,
                    const reader_rules& rules, const line_limits& limits,
                    std::streampos* start = nullptr, std::vector<int>* word_line = nullptr) {
  n_words = 0;
  n_chr = 0;
  sink.reserve(0, 0);
  sink.offs[0] = 0;
  eof = F;
  bool started = false;
  long n_read = 0;   // physical lines read in this call
  long n_first = 0;  // of them, the statement's first line
  std::string line;
  std::vector<word_span> words;
  if (word_line != nullptr) word_line->clear();
  // The words just appended stand on the line being read.
  auto mark_lines = [&]() {
    if (word_line == nullptr) return;
    const long after = std::min(n_read - n_first, static_cast<long>(INT_MAX));
    word_line->resize(static_cast<size_t>(n_words), static_cast<int>(after));
  };

  for (;;) {
    // A stream that failed other than at the end of the file (never opened,
    // or a failed read) can give no more lines.
    if (stream.fail() && !stream.eof()) unreadable_halt(rules);
    // An unterminated last line leaves the end-of-file mark behind; clear it
    // so that the position can be taken and the next read tried.
    stream.clear();
    std::streampos pos = stream.tellg();
    bool too_long = false;
    read_line_bounded(stream, line, limits.line_chr, too_long);
    if (too_long) {
      report_line_too_long(rules.name, line, limits.line_chr);
      std::cout << place_note(stream, pos);
      halt_run();
    }
    if (stream.fail()) {
      if (!stream.eof()) unreadable_halt(rules);
      // End of the file: nothing more was read.
      if (!started) eof = T;
      if (!started && start != nullptr) *start = pos;
      stream.clear();
      stream.seekg(pos);
      return;
    }

    // The words would end at a NUL byte and the rest of the line be lost
    // without a word: no text file holds one.
    if (line.find('\0') != std::string::npos) halt_nul_byte(rules.name, stream);

    const char* text = line.c_str();
    if (rules.strip_blanks) {
      while (*text == ' ') text++;
    }

    if (is_blank(text) || is_comment(text, rules)) {
      // consumed
    } else if (rules.cont != cont_none && text[0] == '+') {
      if (!started) {
        std::cout << "next_line: a new line cannot start with +. Halting..." << '\n';
        halt_run();
      }
      if (rules.cont == cont_drop_first) {
        split_checked(text, rules, limits, stream, pos, words);
        append_words(text, words, 1, sink, n_words, n_chr);
      } else {
        split_checked(text + 1, rules, limits, stream, pos, words);
        append_words(text + 1, words, 0, sink, n_words, n_chr);
      }
      mark_lines();
    } else {
      if (started) {
        // This line starts the next statement: leave it for the next call.
        stream.clear();
        stream.seekg(pos);
        return;
      }
      split_checked(text, rules, limits, stream, pos, words);
      append_words(text, words, 0, sink, n_words, n_chr);
      started = true;
      n_first = n_read;
      mark_lines();
      if (start != nullptr) *start = pos;
    }

    if (++n_read == limits.lines) budget_halt(rules, limits, stream, pos);
  }
}

const reader_rules rules_next_line = {"next_line", "next_line", true, cont_drop_first, false};
const reader_rules rules_next_line_1 = {"next_line_1", "next_line_1", false, cont_none, false};
const reader_rules rules_next_line_2 = {"next_line_2", "next_line", false, cont_after_plus, false};
const reader_rules rules_next_line_3 = {"next_line_3", "next_line", false, cont_drop_first, true};

}  // namespace

std::string stream_place(std::istream& stream, std::streampos pos, long lines_after) {
  auto* mem = dynamic_cast<memory_file_buf*>(stream.rdbuf());
  if (mem == nullptr || pos < 0) return "";
  return mem->place(static_cast<std::streamoff>(pos), lines_after);
}

std::string statement_lines::place(std::istream& stream, int w) const {
  const bool known = w >= 0 && static_cast<size_t>(w) < word_line.size();
  return stream_place(stream, start, known ? word_line[static_cast<size_t>(w)] : 0);
}

void halt_nul_byte(const char* name, std::istream& stream) {
  std::cout << name << ": ";
  // The line just read ends one byte before the stream's place.
  auto* mem = dynamic_cast<memory_file_buf*>(stream.rdbuf());
  if (mem != nullptr)
    std::cout << mem->place(
        static_cast<std::streamoff>(mem->pubseekoff(0, std::ios_base::cur, std::ios_base::in)) - 1);
  else
    std::cout << "a line";
  std::cout << " holds a NUL byte (character code 0), which no text file holds. Halting..." << '\n';
  halt_run();
}

void halt_line_too_long(const char* name, const std::string& line, int max) {
  report_line_too_long(name, line, static_cast<size_t>(max));
  halt_run();
}

bool stream_ends(std::istream& stream) {
  auto* mem = dynamic_cast<memory_file_buf*>(stream.rdbuf());
  return mem != nullptr && mem->regular();
}

line_limits line_limits_of(std::istream& stream) {
  if (!stream_ends(stream)) return stream_limits;
  // A line's characters are counted in int; a word is as long as its line.
  return {static_cast<size_t>(INT_MAX) - 1, SIZE_MAX, SIZE_MAX, LONG_MAX};
}

bool line_words_fit(const char* text, const char* end, const line_limits& limits,
                    std::vector<word_span>& words) {
  split_words(text, end, words);
  return first_long_word(words, limits) == words.size() && words.size() <= limits.words;
}

bool read_line_or_halt(std::istream& stream, std::string& line, const char* name) {
  const size_t max = line_limits_of(stream).line_chr;
  bool too_long = false;
  const bool got = read_line_bounded(stream, line, max, too_long);
  if (too_long) halt_line_too_long(name, line, static_cast<int>(max));
  if (got && line.find('\0') != std::string::npos) halt_nul_byte(name, stream);
  return got;
}

bool read_line_bounded(std::istream& stream, std::string& line, size_t max, bool& too_long) {
  line.clear();
  too_long = false;
  std::istream::sentry ok(stream, true);
  if (!ok) return false;
  std::streambuf* buf = stream.rdbuf();
  // The run's own files are held in memory: scanned a piece at a time.
  if (auto* mem = dynamic_cast<memory_file_buf*>(buf)) {
    const memory_file_buf::line_end end = mem->take_line(line, max);
    if (end == memory_file_buf::line_end::file_end) {
      stream.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !line.empty();
    }
    too_long = end == memory_file_buf::line_end::too_long;
    return true;
  }
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      stream.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    if (line.size() > max) {
      too_long = true;
      return true;
    }
  }
}

namespace {

void read_fixed(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                int& n_chr, const reader_rules& rules) {
  stmt_sink sink = {chr, offs, nullptr, nullptr};
  read_statement(stream, eof, sink, n_words, n_chr, rules, stream_limits);
}

void read_grown(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                std::vector<int>& offs, int& n_words, int& n_chr, const reader_rules& rules,
                std::streampos* start = nullptr, std::vector<int>* word_line = nullptr) {
  stmt_sink sink = {nullptr, nullptr, &chr, &offs};
  read_statement(stream, eof, sink, n_words, n_chr, rules, line_limits_of(stream), start,
                 word_line);
  chr[static_cast<size_t>(n_chr)] = '\0';
}

}  // namespace

void next_line(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
               int& n_chr) {
  read_fixed(stream, eof, chr, offs, n_words, n_chr, rules_next_line);
}

void next_line_1(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                 int& n_chr) {
  read_fixed(stream, eof, chr, offs, n_words, n_chr, rules_next_line_1);
}

void next_line_2(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                 int& n_chr) {
  read_fixed(stream, eof, chr, offs, n_words, n_chr, rules_next_line_2);
}

void next_line_3(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                 int& n_chr) {
  read_fixed(stream, eof, chr, offs, n_words, n_chr, rules_next_line_3);
}

void next_line(std::istream& stream, truefalse& eof, std::vector<char>& chr, std::vector<int>& offs,
               int& n_words, int& n_chr) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line);
}

void next_line_1(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line_1);
}

void next_line(std::istream& stream, truefalse& eof, std::vector<char>& chr, std::vector<int>& offs,
               int& n_words, int& n_chr, std::streampos& start) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line, &start);
}

void next_line_1(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr, std::streampos& start) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line_1, &start);
}

void next_line(std::istream& stream, truefalse& eof, std::vector<char>& chr, std::vector<int>& offs,
               int& n_words, int& n_chr, statement_lines& lines) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line, &lines.start,
             &lines.word_line);
}

void next_line_2(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line_2);
}

void next_line_3(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line_3);
}
