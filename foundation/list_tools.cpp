#include "list_tools.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "enum1.h"
#include "halt.h"
#include "halt_reason.h"
#include "line_budget.h"
#include "line_readers.h"
#include "memory_file.h"
#include "text_utils_extra.h"
#include "words.h"

namespace {

// Lines read of a stream that may never end (a pipe, a device); a regular
// file is read to its end.
const long MAX_OUTER_LINES = 100000;  // lines read outside blocks, and by find_keyword_plus
const long MAX_BLOCK_LINES = 10000;   // lines of one block after its head
const int MAX_WORD_LINES = 1000;      // lines of a word file (the string tools)

long outer_lines_of(std::istream& is) {
  return line_budget(is, MAX_OUTER_LINES);
}

long block_lines_of(std::istream& is) {
  return line_budget(is, MAX_BLOCK_LINES);
}

// A regular file's lines are held whole. A stream's line is read no further
// than the statement limit (4999 characters): a longer one halts with the
// line-length report, so that input that never ends is not read without
// bound. The word buffers are sized from each line (also in the string
// tools, whose words may be long).
class line_words {
 public:
  // Splits line into words as parse_line_2 does.
  void parse(const std::string& line) {
    chr_.resize(line.size() + 1);
    offs_.resize(line.size() / 2 + 2);
    int n_chr;
    parse_line_2(line.c_str(), chr_.data(), offs_.data(), n_, n_chr);
  }
  int n_words() const { return n_; }
  // Word i; a missing word halts in pick_word_1.
  std::string word(int i) const {
    std::vector<char> out(chr_.size() + 1);
    int len;
    pick_word_1(chr_.data(), offs_.data(), n_, i, out.data(), len);
    return std::string(out.data(), static_cast<size_t>(len));
  }

 private:
  std::vector<char> chr_;
  std::vector<int> offs_;
  int n_ = 0;
};

bool begins_with_keyword(const std::string& line, const char* keyword) {
  truefalse found;
  find_word_first(line.c_str(), keyword, found);
  return found == T;
}

bool is_blank(const std::string& line) {
  truefalse blank;
  check_blank_line(line.c_str(), blank);
  return blank == T;
}

bool is_directive(const std::string& line) {
  return line.compare(0, 7, "#ifndef") == 0 || line.compare(0, 7, "#define") == 0 ||
         line.compare(0, 6, "#endif") == 0;
}

void open_in(memory_file& is, const char* name, const char* file) {
  is.open(file);
  if (!is) {
    std::cout << name << ": " << '\n';
    std::cout << "file " << file << " does not exist. Halting..." << '\n';
    halt_run();
  }
}

// An output file that cannot be written would lose the result silently.
void open_out(std::ofstream& os, const char* name, const char* file, std::ios::openmode mode) {
  errno = 0;
  os.open(file, mode);
  if (!os) {
    const int error = errno;
    std::cout << name << ": " << '\n';
    std::cout << "file " << file << " cannot be opened for writing. Halting..." << '\n';
    halt_run_with_reason(error);
  }
}

// Closes an output file; a write that failed (a full disk) halts rather than
// leave a library cut short.
void close_out(std::ofstream& os, const char* name, const char* file) {
  // A write that failed before the close has left its own reason in errno.
  if (os.good()) errno = 0;
  os.close();
  if (!os) {
    const int error = errno;
    std::cout << name << ": " << '\n';
    std::cout << "file " << file << " cannot be written. Halting..." << '\n';
    halt_run_with_reason(error);
  }
}

// Index of name in the list, or -1.
int list_index(const char* chars, const int* offsets, int n, const std::string& name) {
  truefalse found;
  int index;
  find_word_1(chars, offsets, n, name.c_str(), found, index);
  return found == T ? index : -1;
}

std::string list_name(const char* chars, const int* offsets, int i) {
  return std::string(chars + offsets[i], static_cast<size_t>(offsets[i + 1] - offsets[i]));
}

// Copies a block whose head line has just been read: the head, then every
// following line up to and including the end line, without blank lines and
// "#" lines (directives kept when keep_directives).
void copy_block(std::istream& is, std::ostream& os, const std::string& head, const char* word_b,
                bool keep_directives, const char* name) {
  os << head << '\n';
  std::string line;
  const long max_lines = block_lines_of(is);
  for (long i = 0; i < max_lines; i++) {
    if (!read_line_or_halt(is, line, name)) {
      std::cout << name << ": " << word_b << " not found (1). Halting..." << '\n';
      halt_run();
    }
    if (is_blank(line)) continue;
    if (line[0] == '#' && !(keep_directives && is_directive(line))) continue;
    os << line << '\n';
    if (begins_with_keyword(line, word_b)) return;
  }
  std::cout << name << ": " << word_b << " not found (2). Halting..." << '\n';
  halt_run();
}

[[noreturn]] void outer_lines_halt(const char* name) {
  std::cout << name << ": file end not reached within the " << MAX_OUTER_LINES
            << " lines a stream is read. Halting.." << '\n';
  halt_run();
}

// Copies the heads of listed elements whose list index is first or more;
// found[] marks the copied entries.
void extract_listed(std::istream& is, std::ostream& os, const char* word_a, const char* word_b,
                    const char* chars, const int* offsets, int n, int first, bool keep_directives,
                    std::vector<char>& found, const char* name) {
  std::string line;
  line_words w;
  const long max_lines = outer_lines_of(is);
  for (long i = 0;; i++) {
    if (!read_line_or_halt(is, line, name)) return;
    if (i >= max_lines) outer_lines_halt(name);
    if (!begins_with_keyword(line, word_a)) continue;
    w.parse(line);
    int k = list_index(chars, offsets, n, w.word(2));
    if (k < first) continue;
    copy_block(is, os, line, word_b, keep_directives, name);
    found[k] = 1;
  }
}

}  // namespace

void extract_elements_1(const char* file_in, const char* file_out, const char* word_a,
                        const char* word_b, const char* chars, const int* offsets, int n) {
  const char* name = "extract_elements_1";
  memory_file is;
  open_in(is, name, file_in);
  std::ofstream os;
  open_out(os, name, file_out, std::ios::out | std::ios::trunc);
  std::vector<char> found(n > 0 ? n : 0, 0);
  extract_listed(is, os, word_a, word_b, chars, offsets, n, 0, true, found, name);
  is.close();
  close_out(os, name, file_out);
  for (int i = 0; i < n; i++) {
    if (found[i]) continue;
    std::cout << "extract_elements_1: element no. " << i << " in the input list was not found."
              << '\n';
    std::cout << "  element name: " << list_name(chars, offsets, i) << '\n';
    std::cout << "  file_in: " << file_in << '\n';
    std::cout << "extract_elements_1: Halting..." << '\n';
    halt_run();
  }
}

void extract_elements_2(const char* file_in, const char* file_out, const char* word_a,
                        const char* word_b, const char* chars, const int* offsets, int n,
                        int n_start) {
  if (n_start == n) return;
  const char* name = "extract_elements_2";
  memory_file is;
  open_in(is, name, file_in);
  std::ofstream os;
  open_out(os, name, file_out, std::ios::out | std::ios::app);
  std::vector<char> found(n > 0 ? n : 0, 0);
  for (int i = 0; i < n_start && i < n; i++) found[i] = 1;
  extract_listed(is, os, word_a, word_b, chars, offsets, n, n_start, false, found, name);
  is.close();
  close_out(os, name, file_out);
  for (int i = 0; i < n; i++) {
    if (found[i]) continue;
    std::cout << "extract_elements_2: element no. " << i
              << " in the input list was not found. Halting..." << '\n';
    std::cout << " file_in=" << file_in << '\n';
    std::cout << "element name: " << list_name(chars, offsets, i) << '\n';
    halt_run();
  }
}

void extract_elements_3(std::istream& is, std::ostream& os, const char* word_a, const char* word_b,
                        const char* name) {
  const char* routine = "extract_elements_3";
  std::string line;
  line_words w;
  const long max_lines = outer_lines_of(is);
  for (long i = 0;; i++) {
    if (!read_line_or_halt(is, line, routine)) {
      std::cout << "extract_elements_3: end_of_file reached, but " << name
                << " was not found. Halting..." << '\n';
      halt_run();
    }
    if (i >= max_lines) outer_lines_halt(routine);
    if (!begins_with_keyword(line, word_a)) continue;
    w.parse(line);
    if (w.word(2) != name) continue;
    copy_block(is, os, line, word_b, false, routine);
    return;
  }
}

void order_elements_1(const char* file_in, const char* file_out, const char* word_a,
                      const char* word_b, const char* word_c, const char* chars, const int* offsets,
                      int n) {
  const char* routine = "order_elements_1";
  memory_file is;
  open_in(is, routine, file_in);
  std::ofstream os;
  open_out(os, routine, file_out, std::ios::out | std::ios::trunc);
  std::vector<char> written(n > 0 ? n : 0, 0);
  auto all_written = [&] {
    for (char f : written)
      if (!f) return false;
    return true;
  };
  auto in_list = [&](const std::string& name) {
    int k = list_index(chars, offsets, n, name);
    if (k < 0) {
      std::cout << "order_elements_1: " << name << " not found. Halting..." << '\n';
      halt_run();
    }
    return k;
  };

  std::string line;
  line_words w;
  for (int pass = 0; pass < n && !all_written(); pass++) {
    is.clear();
    is.seekg(0);
    for (int b = 0; b < n; b++) {
      // Blocks follow one another: the next line must be a head.
      if (!read_line_or_halt(is, line, routine) || !begins_with_keyword(line, word_a)) {
        std::cout << "order_elements_1: " << word_a << " not found. Halting..." << '\n';
        halt_run();
      }
      w.parse(line);
      std::string name = w.word(2);
      int k = in_list(name);
      if (written[k]) {
        read_until_word(is, word_b);
        continue;
      }
      // The block waits when it names an element not yet written.
      bool ready = true;
      bool ended = false;
      const long max_lines = block_lines_of(is);
      for (long i = 0; i < max_lines && ready && !ended; i++) {
        if (!read_line_or_halt(is, line, routine)) {
          std::cout << routine << ": " << word_b << " not found (1). Halting..." << '\n';
          halt_run();
        }
        if (begins_with_keyword(line, word_b)) {
          ended = true;
        } else if (begins_with_keyword(line, word_c)) {
          w.parse(line);
          if (!written[in_list(w.word(1))]) ready = false;
        }
      }
      if (!ready) {
        read_until_word(is, word_b);
        continue;
      }
      // A block longer than the limit would otherwise be skipped unreported.
      if (!ended) {
        std::cout << routine << ": " << word_b << " not found (2). Halting..." << '\n';
        halt_run();
      }
      is.clear();
      is.seekg(0);
      extract_elements_3(is, os, word_a, word_b, name.c_str());
      written[k] = 1;
    }
  }
  if (!all_written()) {
    std::cout << "order_elements_1: All elements have not been written. Halting..." << '\n';
    halt_run();
  }
  close_out(os, routine, file_out);
}

namespace {

// Word 0 of every line of a word file that is neither blank nor a "#" line.
std::vector<std::string> read_word_file(const char* name, const char* file_in) {
  memory_file is;
  open_in(is, name, file_in);
  std::vector<std::string> words;
  std::string line;
  line_words w;
  for (int i = 0; read_line_or_halt(is, line, name); i++) {
    // The word files hold at most this many lines; more would be dropped.
    if (i >= MAX_WORD_LINES) {
      std::cout << name << ": file " << file_in << " has more than " << MAX_WORD_LINES
                << " lines. Halting..." << '\n';
      halt_run();
    }
    if (is_blank(line) || line[0] == '#') continue;
    w.parse(line);
    words.push_back(w.word(0));
  }
  return words;
}

void write_word_file(const char* name, const char* file_out,
                     const std::vector<std::string>& words) {
  std::ofstream os;
  open_out(os, name, file_out, std::ios::out | std::ios::trunc);
  for (const std::string& s : words) os << s << '\n';
  close_out(os, name, file_out);
}

// Insertion order by compare (compare_word_4 or compare_word_4a).
template <typename Cmp>
std::vector<std::string> insertion_order(const std::vector<std::string>& words, Cmp precedes) {
  std::vector<std::string> ordered;
  for (const std::string& s : words) {
    size_t j = 0;
    while (j < ordered.size() && !precedes(s, ordered[j])) j++;
    ordered.insert(ordered.begin() + static_cast<long>(j), s);
  }
  return ordered;
}

}  // namespace

void find_unique_strings_1(const char* file_in, const char* file_out) {
  const char* name = "find_unique_strings_1";
  std::vector<std::string> words = read_word_file(name, file_in);
  std::vector<std::string> unique;
  for (const std::string& s : words) {
    bool seen = false;
    for (const std::string& u : unique) seen = seen || u == s;
    if (!seen) unique.push_back(s);
  }
  write_word_file(name, file_out, unique);
}

void order_strings_1(const char* file_in, const char* file_out) {
  const char* name = "order_strings_1";
  std::vector<std::string> words = read_word_file(name, file_in);
  auto precedes = [](const std::string& a, const std::string& b) {
    truefalse same, greater, less;
    compare_word_4(a.c_str(), b.c_str(), same, greater, less);
    return less == T;
  };
  write_word_file(name, file_out, insertion_order(words, precedes));
}

void order_strings_2(const char* file_in, const char* file_out, const char* keyword_end) {
  const char* name = "order_strings_2";
  std::vector<std::string> words = read_word_file(name, file_in);
  auto precedes = [&](const std::string& a, const std::string& b) {
    truefalse same, greater, less;
    compare_word_4a(a.c_str(), b.c_str(), keyword_end, same, greater, less);
    return less == T;
  };
  write_word_file(name, file_out, insertion_order(words, precedes));
}

void find_keyword_plus(const char* file_list, const char* keyword) {
  const char* name = "find_keyword_plus";
  memory_file list;
  open_in(list, name, file_list);
  std::string entry, line;
  line_words w;
  const long max_entries = outer_lines_of(list);
  for (long i = 0; read_line_or_halt(list, entry, name); i++) {
    if (i >= max_entries) outer_lines_halt(name);
    if (is_blank(entry)) continue;
    w.parse(entry);
    std::string file = w.word(0);
    memory_file is;
    open_in(is, name, file.c_str());
    const long max_lines = outer_lines_of(is);
    for (long k = 0; read_line_or_halt(is, line, name); k++) {
      if (k >= max_lines) outer_lines_halt(name);
      w.parse(line);
      if (w.n_words() == 0 || w.word(0) != keyword) continue;
      if (!read_line_or_halt(is, line, name)) break;
      w.parse(line);
      if (w.n_words() > 0 && w.word(0) == "+") {
        std::cout << file << '\n';
        break;
      }
    }
  }
}
