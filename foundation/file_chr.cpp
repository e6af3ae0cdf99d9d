#include "file_chr.h"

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
  // A last line without a final newline is a line too; a line is read no
  // further than one character past its limit.
  bool too_long = false;
  while (read_line_bounded(in, line, static_cast<size_t>(file_chr::max_line_chr), too_long)) {
    if (static_cast<int>(lines.size()) >= file_chr::max_phys_lines) {
      std::cout << "filr_chr: file end not reached. Halting.." << '\n';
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
                << " characters). Halting..." << '\n';
      halt_run();
    }
    // A circuit file saved with CRLF line ends, or with a UTF-8 byte-order
    // mark before its first line, holds the same words.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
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

}  // namespace

bool reads_as_circuit_file(const char* name) {
  // Not noted as an input: the file is only looked at before it is written.
  memory_file in(name, file_need::regular);
  if (!in.is_open()) return false;
  std::string line;
  bool too_long = false;
  for (int physical = 0; physical < file_chr::max_phys_lines; ++physical) {
    if (!read_line_bounded(in, line, static_cast<size_t>(file_chr::max_line_chr), too_long) ||
        too_long)
      return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (physical == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    truefalse blank;
    check_blank_line(text.data(), blank);
    if (blank != T) remove_space_pre(text.data());
    int words_from;
    const line_kind kind = classify(text.data(), blank == T, words_from);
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

file_chr::file_chr(const char* file_name, file_need need, input_registry* inputs)
    : n_lines(0), n_words(0), n_chr(0), file_name(file_name) {
  std::vector<std::string> lines = file_chr_physical_lines(file_name, need, inputs);

  std::vector<char> text;
  std::vector<char> words;
  std::vector<int> w_offs;
  int physical = 0;
  bool nul_noted = false;
  for (const std::string& line : lines) {
    ++physical;
    // The words of a line end at a NUL byte: whatever halts on the words
    // lost says so after its own report.
    if (!nul_noted && line.find('\0') != std::string::npos) {
      set_halt_note("   line " + std::to_string(physical) + " of " + file_name +
                    " holds a NUL byte: the line is read only up to it");
      nul_noted = true;
    }
    text.assign(line.begin(), line.end());
    text.push_back('\0');
    truefalse blank;
    check_blank_line(text.data(), blank);
    if (blank != T) remove_space_pre(text.data());
    int words_from;
    line_kind kind = classify(text.data(), blank == T, words_from);
    if (kind == lk_skip) continue;
    if (kind == lk_continue && n_lines == 0) {
      std::cout << "count_file_1: " << '\n';
      std::cout << "cannot have + in the first line! Halting..." << '\n';
      halt_run();
    }
    if (kind == lk_new) {
      i_word_line.push_back(n_words);
      i_chr_line.push_back(n_chr);
      line_in_file.push_back(physical);
      ++n_lines;
    }
    // A line of n characters holds at most (n + 1) / 2 words.
    words.assign(text.size(), '\0');
    w_offs.assign(text.size() / 2 + 2, 0);
    int nw = 0, nc = 0;
    parse_line_2(text.data() + words_from, words.data(), w_offs.data(), nw, nc);
    for (int k = 0; k < nw; ++k) offs.push_back(n_chr + w_offs[k]);
    chr.insert(chr.end(), words.begin(), words.begin() + nc);
    n_words += nw;
    n_chr += nc;
  }
  chr.push_back('\0');
  offs.push_back(n_chr);
  i_word_line.push_back(n_words);
  i_chr_line.push_back(n_chr);
  n_words_line.resize(n_lines);
  for (int i = 0; i < n_lines; ++i) n_words_line[i] = i_word_line[i + 1] - i_word_line[i];
}

std::string file_chr::place(int i) const {
  const int line = i >= 0 && i < static_cast<int>(line_in_file.size())
                       ? line_in_file[static_cast<size_t>(i)]
                       : 0;
  return "line " + std::to_string(line) + " of " + file_name;
}

void file_chr::copy_short_word(int i, int j, char* buf, const char* routine) const {
  int len = word_len(i, j);
  if (len > max_word_chr) {
    std::cout << routine << ": word " << j << " of line " << i << " is too long (more than "
              << max_word_chr << " characters). Halting..." << '\n';
    halt_run();
  }
  std::memcpy(buf, &chr[offs[i_word_line[i] + j]], len);
  buf[len] = '\0';
}

bool file_chr::first_word_is(int i, const char* word, const char* routine) const {
  char buf[max_word_chr + 1];
  copy_short_word(i, 0, buf, routine);
  return std::strcmp(buf, word) == 0;
}

void file_chr::file_get_word(int i, int j, char* out) const {
  if (i < 0 || i >= n_lines) {
    std::cout << "get_word: line_given is too large! Halting.." << '\n';
    halt_run();
  }
  if (j < 0 || j >= n_words_line[i]) {
    std::cout << "get_word: word_given is too large! Halting.." << '\n';
    halt_run();
  }
  int len = word_len(i, j);
  std::memcpy(out, &chr[offs[i_word_line[i] + j]], len);
  out[len] = '\0';
}

void file_chr::file_get_word(int i, int j, char* out, int out_size) const {
  if (i >= 0 && i < n_lines && j >= 0 && j < n_words_line[i] && word_len(i, j) >= out_size) {
    std::cout << "get_word: word " << j << " of line " << i << " is too long (more than "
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
  found = first_word_is(i, word, "file_find_string_2") ? T : F;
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
    if (first_word_is(i, word, "file_find_string_3")) {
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
    if (first_word_is(i, word, "file_find_string_4")) {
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
    if (first_word_is(i, word, "file_count_lines_1")) ++count;
  }
  return count;
}

void file_chr::file_append_word_1(int i, int j, char* chr_out, int* offs_out, int& n,
                                  int& pos) const {
  char buf[max_word_chr + 1];
  if (i < 0 || i >= n_lines) {
    std::cout << "get_word: line_given is too large! Halting.." << '\n';
    halt_run();
  }
  if (j < 0 || j >= n_words_line[i]) {
    std::cout << "get_word: word_given is too large! Halting.." << '\n';
    halt_run();
  }
  copy_short_word(i, j, buf, "file_append_word_1");
  append_word_1(chr_out, offs_out, n, pos, buf);
}

void file_chr::file_chr_to_double(int i, int j, double& value) const {
  char buf[max_word_chr + 1];
  if (i < 0 || i >= n_lines) {
    std::cout << "file_chr_to_double: line_given is too large!" << '\n';
    std::cout << "   Halting.." << '\n';
    halt_run();
  }
  if (j < 0 || j >= n_words_line[i]) {
    std::cout << "get_word: word_given is too large! Halting.." << '\n';
    halt_run();
  }
  copy_short_word(i, j, buf, "file_chr_to_double");
  value = chr_to_double(buf);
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
    std::cout << "file_line_to_chrarr_1: n_chr_1 is too large!" << '\n';
    std::cout << "  Halting.." << '\n';
    halt_run();
  }
  if (n_words_line[i] >= max_words) {
    std::cout << "file_line_to_chrarr_1: n_words_1 is too large!" << '\n';
    std::cout << "  Halting.." << '\n';
    halt_run();
  }
  file_line_to_chrarr(i, chr_out, offs_out, n_words_out);
}
