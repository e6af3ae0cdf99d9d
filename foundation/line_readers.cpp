// Logical-line readers: one statement per call from an open stream.
#include "line_readers.h"

#include <algorithm>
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

struct word_span {
  int start;  // position of the word in the split text
  int len;    // number of characters
};

// Splits text as parse_line_2 does, refusing more words per line or longer
// words than the reader's limits.
void split_checked(const char* text, const reader_rules& rules, std::vector<word_span>& words) {
  words.clear();
  int i = 0;
  while (text[i] != '\0') {
    while (is_separator(text[i])) i++;
    if (text[i] == '\0') break;
    int start = i;
    while (text[i] != '\0' && !is_separator(text[i])) i++;
    int len = i - start;
    if (len > LINE_WORD_MAX) {
      std::cout << rules.name << ": word is too long (" << len << " characters, at most "
                << LINE_WORD_MAX << "). Halting..." << '\n';
      print_start("   word begins: ", text + start, static_cast<size_t>(len));
      halt_run();
    }
    words.push_back({start, len});
  }
  if (static_cast<int>(words.size()) > LINE_WORDS_MAX) {
    std::cout << rules.name << ": too many words in a line (" << words.size() << ", at most "
              << LINE_WORDS_MAX << "). Halting..." << '\n';
    print_start("   line begins: ", text, std::strlen(text));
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

[[noreturn]] void budget_halt(const reader_rules& rules) {
  std::cout << rules.budget_name << ": eof not reached in MAXLINES? Halting..." << '\n';
  halt_run();
}

void read_statement(std::istream& stream, truefalse& eof, stmt_sink& sink, int& n_words, int& n_chr,
                    const reader_rules& rules) {
  n_words = 0;
  n_chr = 0;
  sink.reserve(0, 0);
  sink.offs[0] = 0;
  eof = F;
  bool started = false;
  int budget = LINE_READ_BUDGET;
  std::string line;
  std::vector<word_span> words;

  for (;;) {
    // A stream that failed other than at the end of the file (never opened,
    // or a failed read) can give no more lines.
    if (stream.fail() && !stream.eof()) budget_halt(rules);
    // An unterminated last line leaves the end-of-file mark behind; clear it
    // so that the position can be taken and the next read tried.
    stream.clear();
    std::streampos pos = stream.tellg();
    bool too_long = false;
    read_line_bounded(stream, line, LINE_READ_MAX, too_long);
    if (too_long) halt_line_too_long(rules.name, line);
    if (stream.fail()) {
      if (!stream.eof()) budget_halt(rules);
      // End of the file: nothing more was read.
      if (!started) eof = T;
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
        split_checked(text, rules, words);
        append_words(text, words, 1, sink, n_words, n_chr);
      } else {
        split_checked(text + 1, rules, words);
        append_words(text + 1, words, 0, sink, n_words, n_chr);
      }
    } else {
      if (started) {
        // This line starts the next statement: leave it for the next call.
        stream.clear();
        stream.seekg(pos);
        return;
      }
      split_checked(text, rules, words);
      append_words(text, words, 0, sink, n_words, n_chr);
      started = true;
    }

    budget--;
    if (budget == 0) budget_halt(rules);
  }
}

const reader_rules rules_next_line = {"next_line", "next_line", true, cont_drop_first, false};
const reader_rules rules_next_line_1 = {"next_line_1", "next_line_1", false, cont_none, false};
const reader_rules rules_next_line_2 = {"next_line_2", "next_line", false, cont_after_plus, false};
const reader_rules rules_next_line_3 = {"next_line_3", "next_line", false, cont_drop_first, true};

}  // namespace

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
  std::cout << name << ": line is too long (more than " << max << " characters). Halting..."
            << '\n';
  print_start("   line begins: ", line.c_str(), line.size());
  halt_run();
}

bool read_line_or_halt(std::istream& stream, std::string& line, const char* name, int max) {
  bool too_long = false;
  const bool got = read_line_bounded(stream, line, static_cast<size_t>(max), too_long);
  if (too_long) halt_line_too_long(name, line, max);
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
  read_statement(stream, eof, sink, n_words, n_chr, rules);
}

void read_grown(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                std::vector<int>& offs, int& n_words, int& n_chr, const reader_rules& rules) {
  stmt_sink sink = {nullptr, nullptr, &chr, &offs};
  read_statement(stream, eof, sink, n_words, n_chr, rules);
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

void next_line_2(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line_2);
}

void next_line_3(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr) {
  read_grown(stream, eof, chr, offs, n_words, n_chr, rules_next_line_3);
}
