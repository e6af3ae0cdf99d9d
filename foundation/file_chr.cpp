#include "file_chr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"
#include "numbers.h"
#include "text_utils.h"
#include "words.h"

namespace {

// A circuit file saved with CRLF line ends, or with a UTF-8 byte-order mark
// before its first line, holds the same words: both are dropped.
void drop_line_marks(std::string& line, bool first) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
}

}  // namespace

std::vector<std::string> file_chr_physical_lines(const char* file_name, file_need need,
                                                 input_registry* inputs) {
  memory_file in(file_name, need, inputs);
  if (!in.is_open()) {
    std::cout << "file_chr: " << '\n';
    const std::string kind = not_regular_kind(file_name);
    if (!kind.empty())
      std::cout << "file " << file_name << " is " << kind << ", not a regular file. Halting..."
                << '\n';
    else
      std::cout << "file " << file_name << " does not exist. Halting..." << '\n';
    halt_run();
  }
  std::vector<std::string> lines;
  std::string line;
  // A regular file ends, whatever need asked of it: its lines are held
  // whatever their number and length. A stream may never end, so it is read
  // no further than one character past a line's limit, and no further than
  // its line limit.
  const bool bounded = !stream_ends(in);
  const size_t max_chr =
      bounded ? static_cast<size_t>(file_chr::max_line_chr) : std::string().max_size() - 1;
  bool too_long = false;
  while (read_line_bounded(in, line, max_chr, too_long)) {
    if (bounded && static_cast<int>(lines.size()) >= file_chr::max_phys_lines) {
      std::cout << "file_chr: line " << lines.size() + 1 << " of file " << file_name
                << " is one past " << file_chr::max_phys_lines
                << " lines, the most a file read as a stream (not a regular file) may hold."
                << " Halting..." << '\n';
      halt_run();
    }
    // Lines ended by CR alone (an old Mac format) read as one line: no
    // keyword would be found in it.
    const size_t cr = line.find('\r');
    if (lines.empty() && cr != std::string::npos && cr + 1 < line.size()) {
      std::cout << "file_chr: the lines of file " << file_name
                << " end in CR alone; save it with LF or CRLF line ends. Halting..." << '\n';
      halt_run();
    }
    if (too_long) {
      std::cout << "file_chr: line " << lines.size() + 1 << " of file " << file_name
                << " is too long (more than " << file_chr::max_line_chr
                << " characters, the most a line of a file read as a stream may hold)."
                << " Halting..." << '\n';
      halt_run();
    }
    // The words of a line would end at a NUL byte, and the rest of the line
    // be lost without a word: no text file holds one.
    if (line.find('\0') != std::string::npos) {
      std::cout << "file_chr: line " << lines.size() + 1 << " of file " << file_name
                << " holds a NUL byte (character code 0), which no text file holds;" << '\n'
                << "  remove it, or save the file again as plain text. Halting..." << '\n';
      halt_run();
    }
    drop_line_marks(line, lines.empty());
    lines.push_back(line);
  }
  return lines;
}

namespace {

// What a physical line contributes.
enum line_kind { lk_skip, lk_new, lk_continue };

// Classifies text (leading blanks already removed) and gives the position
// where its words start.
line_kind classify(char* text, bool blank, int& words_from) {
  words_from = 0;
  if (blank || text[0] == '#') return lk_skip;
  if (text[0] == '+') {
    words_from = 1;  // the "+" itself separates
    return lk_continue;
  }
  return lk_new;
}

// The line rules on one physical line (its marks dropped): text is the
// line as the words are read from it, terminated, and the result what the
// line contributes, its words starting at words_from.
line_kind apply_line_rules(const std::string& line, std::vector<char>& text, int& words_from) {
  text.assign(line.begin(), line.end());
  text.push_back('\0');
  truefalse blank;
  check_blank_line(text.data(), blank);
  if (blank != T) remove_space_pre(text.data());
  return classify(text.data(), blank == T, words_from);
}

inline bool is_separator_char(int c) {
  return c == ' ' || c == '\t' || c == '=';
}

// The physical lines of a regular file, read a piece at a time: only the
// piece and the start of a line are held, whatever the file's size.
class byte_reader {
 public:
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; it
  // is then refused as no regular file.
  explicit byte_reader(const char* name)
      : fd_(::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK)), piece_(64 * 1024) {
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~byte_reader() {
    if (fd_ >= 0) ::close(fd_);
  }
  byte_reader(const byte_reader&) = delete;
  byte_reader& operator=(const byte_reader&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // The next physical line, its newline taken and not kept; false at the
  // end of the file. Only what decides the line's first word is kept: the
  // separators that open it (after the byte-order mark of the first line),
  // then at most prefix_keep bytes more, for a longer word is no keyword;
  // the rest of the line is passed over.
  bool take_line(std::string& line, bool first) {
    static const char mark[] = "\xEF\xBB\xBF";
    line.clear();
    bool any = false;     // a byte of the line taken
    bool opening = true;  // only the mark and separators so far
    size_t kept = 0;      // bytes kept after them
    size_t mark_len = 0;  // bytes of the mark that open the line
    for (;;) {
      if (at_ == held_ && !fill()) return any;
      const char c = piece_[at_++];
      if (c == '\n') return true;
      const bool in_mark = first && mark_len < 3 && line.size() == mark_len && c == mark[mark_len];
      if (in_mark) mark_len++;
      any = true;
      if (opening && !in_mark && !is_separator_char(c)) opening = false;
      if (opening || kept++ < prefix_keep) line.push_back(c);
    }
  }

 private:
  bool fill() {
    ssize_t got;
    do {
      got = ::read(fd_, piece_.data(), piece_.size());
    } while (got < 0 && errno == EINTR);
    at_ = 0;
    held_ = got > 0 ? static_cast<size_t>(got) : 0;
    return held_ > 0;
  }

  static const size_t prefix_keep = 16;

  int fd_;
  std::vector<char> piece_;
  size_t at_ = 0;
  size_t held_ = 0;
};

}  // namespace

bool reads_as_circuit_file(const char* name) {
  // Not noted as an input: the file is only looked at before it is written.
  // Its lines go one at a time through the line rules of the circuit
  // reader up to the first word of its first statement, so neither the
  // number nor the length of the blank and comment lines before it bounds
  // the search, and only a piece of the file is held at a time.
  byte_reader in(name);
  if (!in.is_open()) return false;
  std::string line;
  std::vector<char> text;
  for (bool first = true; in.take_line(line, first); first = false) {
    drop_line_marks(line, first);
    int words_from;
    const line_kind kind = apply_line_rules(line, text, words_from);
    if (kind == lk_skip) continue;
    if (kind == lk_continue) return false;
    std::vector<char> words(text.size(), '\0');
    std::vector<int> w_offs(text.size() / 2 + 2, 0);
    int nw = 0, nc = 0;
    parse_line_2(text.data(), words.data(), w_offs.data(), nw, nc);
    return nw > 0 && std::string(words.data() + w_offs[0], words.data() + w_offs[1]) == "title:";
  }
  return false;
}

namespace {

inline bool is_blank_or_tab(char c) {
  return c == ' ' || c == '\t';
}

// The keyword of the first "=" in text that has no value after it: the
// line ends after it, another "=" follows it, or the next word is itself
// followed by "=" (a keyword, "t_end= delt_const=1u"). "" when every "="
// has its value.
std::string keyword_without_value(const std::string& text) {
  const size_t n = text.size();
  for (size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', eq + 1)) {
    size_t k = eq;
    while (k > 0 && is_blank_or_tab(text[k - 1])) --k;
    const size_t key_end = k;
    while (k > 0 && !is_blank_or_tab(text[k - 1]) && text[k - 1] != '=') --k;
    // An "=" with no keyword before it is left to the statement's reader.
    if (k == key_end) continue;
    size_t v = eq + 1;
    while (v < n && is_blank_or_tab(text[v])) ++v;
    bool empty = v == n || text[v] == '=';
    if (!empty) {
      size_t w = v;
      while (w < n && !is_blank_or_tab(text[w]) && text[w] != '=') ++w;
      while (w < n && is_blank_or_tab(text[w])) ++w;
      empty = w < n && text[w] == '=';
    }
    if (empty) return text.substr(k, key_end - k);
  }
  return "";
}

}  // namespace

file_chr::file_chr(const char* file_name, file_need need, input_registry* inputs)
    : n_lines(0), n_words(0), n_chr(0), file_name(file_name) {
  std::vector<std::string> lines = file_chr_physical_lines(file_name, need, inputs);

  std::vector<char> text;
  std::vector<char> words;
  std::vector<int> w_offs;
  // The text of the logical line being read, continuations joined, for the
  // search of a keyword without a value.
  std::string logical;
  const auto end_logical = [&] {
    if (n_lines == 0) return;
    const std::string key = keyword_without_value(logical);
    if (!key.empty()) empty_values.emplace_back(n_lines - 1, key);
  };
  int physical = 0;
  for (const std::string& line : lines) {
    ++physical;
    int words_from;
    const line_kind kind = apply_line_rules(line, text, words_from);
    if (kind == lk_skip) continue;
    if (kind == lk_continue && n_lines == 0) {
      std::cout << "count_file_1: " << '\n';
      std::cout << "cannot have + in the first line! Halting..." << '\n';
      halt_run();
    }
    if (kind == lk_new) {
      end_logical();
      logical.clear();
      i_word_line.push_back(n_words);
      i_chr_line.push_back(n_chr);
      line_number.push_back(physical);
      ++n_lines;
    }
    logical += ' ';
    logical += text.data() + words_from;
    // A line of n characters holds at most (n + 1) / 2 words.
    words.assign(text.size(), '\0');
    w_offs.assign(text.size() / 2 + 2, 0);
    int nw = 0, nc = 0;
    parse_line_2(text.data() + words_from, words.data(), w_offs.data(), nw, nc);
    for (int k = 0; k < nw; ++k) offs.push_back(n_chr + w_offs[k]);
    word_line_number.insert(word_line_number.end(), static_cast<size_t>(nw), physical);
    chr.insert(chr.end(), words.begin(), words.begin() + nc);
    n_words += nw;
    n_chr += nc;
  }
  end_logical();
  chr.push_back('\0');
  offs.push_back(n_chr);
  i_word_line.push_back(n_words);
  i_chr_line.push_back(n_chr);
  n_words_line.resize(n_lines);
  for (int i = 0; i < n_lines; ++i) n_words_line[i] = i_word_line[i + 1] - i_word_line[i];
}

std::string file_chr::where(int i) const {
  const int n = i >= 0 && i < n_lines ? line_number[static_cast<size_t>(i)] : 0;
  return "line " + std::to_string(n) + " of " + file_name;
}

std::string file_chr::where_word(int i, int j) const {
  if (i < 0 || i >= n_lines || j < 0 || j >= n_words_line[static_cast<size_t>(i)]) return where(i);
  const int w = i_word_line[static_cast<size_t>(i)] + j;
  return "line " + std::to_string(word_line_number[static_cast<size_t>(w)]) + " of " + file_name;
}

bool file_chr::first_word_is(int i, const char* word) const {
  const int len = word_len(i, 0);
  return len == static_cast<int>(std::strlen(word)) &&
         std::memcmp(&chr[offs[i_word_line[i]]], word, static_cast<size_t>(len)) == 0;
}

void file_chr::check_word_index(int i, int j, const char* routine) const {
  if (i < 0 || i >= n_lines) {
    std::cout << routine << ": line_given is too large! Halting.." << '\n';
    halt_run();
  }
  if (j < 0 || j >= n_words_line[i]) {
    std::cout << routine << ": " << where(i) << " holds " << n_words_line[i] << " words, no word "
              << j + 1 << " (";
    if (j > 0) std::cout << "the value after " << word_at(i, j - 1) << "";
    std::cout << "). Halting.." << '\n';
    halt_run();
  }
}

void file_chr::file_get_word(int i, int j, char* out) const {
  check_word_index(i, j, "get_word");
  int len = word_len(i, j);
  std::memcpy(out, &chr[offs[i_word_line[i] + j]], len);
  out[len] = '\0';
}

void file_chr::file_get_word(int i, int j, char* out, int out_size) const {
  if (i >= 0 && i < n_lines && j >= 0 && j < n_words_line[i] && word_len(i, j) >= out_size) {
    std::cout << "get_word: word " << j + 1 << " of " << where(i) << " is too long (more than "
              << out_size - 1 << " characters). Halting..." << '\n';
    halt_run();
  }
  file_get_word(i, j, out);
}

void file_chr::file_find_string_1(int i, const char* word, evenodd eo, truefalse& found, int& index,
                                  int& step_count) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "get_word: line_given is too large! Halting.." << '\n';
    halt_run();
  }
  int first, step;
  switch (static_cast<int>(eo)) {
    case eo_odd:
      first = 1, step = 2;
      break;
    case eo_even:
      first = 0, step = 2;
      break;
    case eo_all:
      first = 0, step = 1;
      break;
    default:
      std::cout << " file_find_string_1: flag_eo = " << static_cast<int>(eo) << " Halting.."
                << '\n';
      halt_run();
  }
  found = F;
  index = 0;
  step_count = 0;
  int len = static_cast<int>(std::strlen(word));
  for (int j = first; j < n_words_line[i]; j += step) {
    int k = i_word_line[i] + j;
    if (offs[k + 1] - offs[k] != len) continue;
    if (std::memcmp(&chr[offs[k]], word, len) != 0) continue;
    found = T;
    index = k;
    step_count = j - first;
    return;
  }
}

void file_chr::file_find_string_5(int i, const char* word, truefalse& found, int* used) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "file_find_string_5: line_given is too large! Halting.." << '\n';
    halt_run();
  }
  truefalse hit;
  int index, step_count;
  file_find_string_1(i, word, eo_all, hit, index, step_count);
  if (hit != T) return;
  found = T;
  used[step_count] = 1;
}

void file_chr::file_find_string_2(int i, const char* word, truefalse& found) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "file_find_string_2: line_given is too large! Halting.." << '\n';
    halt_run();
  }
  found = first_word_is(i, word) ? T : F;
}

int file_chr::file_find_string_2a(int i, const char* word) const {
  truefalse found;
  file_find_string_2(i, word, found);
  return found == T ? 1 : 0;
}

void file_chr::file_find_string_3(int i_start, const char* word, truefalse& found,
                                  int& i_line) const {
  found = F;
  i_line = 0;
  for (int i = i_start < 0 ? 0 : i_start; i < n_lines; ++i) {
    if (first_word_is(i, word)) {
      found = T;
      i_line = i;
      return;
    }
  }
}

void file_chr::file_find_string_4(int i_start, int i_end, const char* word, truefalse& found,
                                  int& i_line) const {
  found = F;
  i_line = 0;
  for (int i = i_start < 0 ? 0 : i_start; i < i_end; ++i) {
    if (i >= n_lines) {
      std::cout << "file_find_string_2: line_given is too large! Halting.." << '\n';
      halt_run();
    }
    if (first_word_is(i, word)) {
      found = T;
      i_line = i;
      return;
    }
  }
}

int file_chr::file_count_lines_1(int i_start, int i_end, const char* word) const {
  int count = 0;
  for (int i = i_start < 0 ? 0 : i_start; i < i_end; ++i) {
    if (i >= n_lines) {
      std::cout << "file_find_string_2: line_given is too large! Halting.." << '\n';
      halt_run();
    }
    if (first_word_is(i, word)) ++count;
  }
  return count;
}

void file_chr::file_append_word_1(int i, int j, char* chr_out, int* offs_out, int& n,
                                  int& pos) const {
  check_word_index(i, j, "get_word");
  append_word_1(chr_out, offs_out, n, pos, word_at(i, j).c_str());
}

void file_chr::file_chr_to_double(int i, int j, double& value) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "file_chr_to_double: line_given is too large!" << '\n';
    std::cout << "   Halting.." << '\n';
    halt_run();
  }
  check_word_index(i, j, "get_word");
  value = chr_to_double(word_at(i, j).c_str());
}

void file_chr::file_line_to_chrarr(int i, char* chr_out, int* offs_out, int& n_words_out) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "file_line_to_chrarr: i_line is too large!" << '\n';
    std::cout << "  Halting.." << '\n';
    halt_run();
  }
  int first = i_chr_line[i];
  int len = i_chr_line[i + 1] - first;
  std::memcpy(chr_out, &chr[first], len);
  chr_out[len] = '\0';
  n_words_out = n_words_line[i];
  for (int j = 0; j <= n_words_out; ++j) offs_out[j] = offs[i_word_line[i] + j] - first;
}

void file_chr::file_line_to_chrarr_1(int i, char* chr_out, int* offs_out, int& n_words_out,
                                     int max_chr, int max_words) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "file_line_to_chrarr_1: i_line is too large!" << '\n';
    std::cout << "  Halting.." << '\n';
    halt_run();
  }
  if (i_chr_line[i + 1] - i_chr_line[i] > max_chr) {
    std::cout << "file_line_to_chrarr_1: the statement of " << where(i) << " holds "
              << i_chr_line[i + 1] - i_chr_line[i] << " characters in its words, more than the "
              << max_chr << " a statement may hold. Halting.." << '\n';
    halt_run();
  }
  if (n_words_line[i] >= max_words) {
    std::cout << "file_line_to_chrarr_1: the statement of " << where(i) << " holds "
              << n_words_line[i] << " words, more than the " << max_words - 1
              << " a statement may hold. Halting.." << '\n';
    halt_run();
  }
  file_line_to_chrarr(i, chr_out, offs_out, n_words_out);
}

void file_chr::file_line_to_chrarr(int i, std::vector<char>& chr_out, std::vector<int>& offs_out,
                                   int& n_words_out) const {
  if (i >= 0 && i < n_lines) {
    chr_out.resize(static_cast<size_t>(i_chr_line[i + 1] - i_chr_line[i]) + 1);
    offs_out.resize(static_cast<size_t>(n_words_line[i]) + 1);
  }
  file_line_to_chrarr(i, chr_out.data(), offs_out.data(), n_words_out);
}
