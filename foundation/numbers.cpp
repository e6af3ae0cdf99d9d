// Integers and reals read from words and from text streams.
#include "numbers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "excerpt.h"
#include "halt.h"
#include "line_readers.h"
#include "words.h"

namespace {

// Lines read by file_chr_to_int_1: a run of this many comment lines ends the
// search for the number.
const int max_comment_lines = 100;

// Factor of a scale suffix, 0 when c is none. with_tera also admits T.
double suffix_factor(char c, bool with_tera) {
  switch (c) {
    case 'T':
      return with_tera ? 1e12 : 0.0;
    case 'G':
      return 1e9;
    case 'M':
      return 1e6;
    case 'k':
    case 'K':
      return 1e3;
    case 'm':
      return 1e-3;
    case 'u':
      return 1e-6;
    case 'n':
      return 1e-9;
    case 'p':
      return 1e-12;
    case 'f':
      return 1e-15;
    default:
      return 0.0;
  }
}

// True when the n characters at s are one plain decimal number: an optional
// sign, digits with at most one decimal point (at least one digit), and an
// optional exponent with at least one digit. Hexadecimal, "nan" and "inf"
// forms are not numbers of an input file.
bool plain_decimal(const char* s, size_t n) {
  size_t i = 0;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t n_digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++n_digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++n_digits;
  }
  if (n_digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t n_exp = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++n_exp;
    if (n_exp == 0) return false;
  }
  return i == n;
}

// The blank or tab report of routine name, one line; returns when the word
// holds neither.
void check_no_space(const char* word, const char* name) {
  for (const char* p = word; *p != '\0'; ++p) {
    if (*p == ' ') {
      std::cout << name << ": space not allowed in input string. Halting...\n";
      halt_run();
    }
    if (*p == '\t') {
      std::cout << name << ": tab not allowed in input string. Halting...\n";
      halt_run();
    }
  }
}

[[noreturn]] void halt_double_string(const char* word) {
  std::cout << "check double string: <" << escaped_excerpt(word) << ">\n"
            << "  (brackets are not part of the string)\n"
            << "  Halting...\n";
  halt_run();
}

[[noreturn]] void halt_integer_string(const char* word) {
  std::cout << "check integer string: <" << escaped_excerpt(word) << ">\n"
            << "  (brackets are not part of the string)\n"
            << "  Halting...\n";
  halt_run();
}

// Converts the n characters at s, known to be a plain decimal number; sets ok
// false when the value is out of the double range.
double convert_decimal(const char* s, size_t n, bool& ok) {
  std::string text(s, n);
  double v = std::strtod(text.c_str(), nullptr);
  ok = std::isfinite(v);
  return v;
}

// The unchecked conversion of chr_to_double_1 and extract_middle_2: a last
// character that is a suffix scales what the standard conversion reads of the
// text before it.
double convert_unchecked(const char* word, bool with_tera) {
  size_t n = std::strlen(word);
  double factor = n > 0 ? suffix_factor(word[n - 1], with_tera) : 0.0;
  if (factor == 0.0) return std::strtod(word, nullptr);
  std::string text(word, n - 1);
  return std::strtod(text.c_str(), nullptr) * factor;
}

// Word i of a statement, whole; an index past the statement halts with the
// word readers' report.
std::string pick_number_word(const char* chr, const int* offs, int n_words, int i) {
  check_word_index(chr, offs, n_words, i);
  return std::string(chr + offs[i], static_cast<size_t>(offs[i + 1] - offs[i]));
}

// Reads one physical line of in into line; false at the end of the stream.
// A last line without a final newline is a line like any other; a line over
// the statement limit halts with name's line-length report.
bool read_line(std::istream& in, std::string& line, const char* name) {
  return read_line_or_halt(in, line, name);
}

// Splits line into statement words and copies word i into word.
void pick_line_word(const std::string& line, int i, std::string& word) {
  std::vector<char> chr(line.size() + 1);
  std::vector<int> offs(line.size() + 2);
  int n_words = 0, n_chr = 0;
  parse_line_2(line.c_str(), chr.data(), offs.data(), n_words, n_chr);
  std::vector<char> out(line.size() + 1);
  int len = 0;
  pick_word_1(chr.data(), offs.data(), n_words, i, out.data(), len);
  word.assign(out.data());
}

}  // namespace

double chr_to_double(const char* word) {
  size_t n = std::strlen(word);
  if (n == 0) {
    std::cout << "chr_to_double: word_in is empty!\n Halting...\n";
    halt_run();
  }
  check_no_space(word, "chr_to_double");

  double factor = suffix_factor(word[n - 1], false);
  size_t n_number = n;
  if (factor != 0.0) {
    n_number = n - 1;
  } else {
    factor = 1.0;
  }
  if (!plain_decimal(word, n_number)) halt_double_string(word);
  bool ok = false;
  double v = convert_decimal(word, n_number, ok) * factor;
  if (!ok || !std::isfinite(v)) halt_double_string(word);
  return v;
}

void chr_to_double_2(const char* chr, const int* offs, int n_words, int i, double& value) {
  const std::string word = pick_number_word(chr, offs, n_words, i);
  value = chr_to_double(word.c_str());
}

double chr_to_double_3(const char* chr, const int* offs, int n_words, int i) {
  const std::string word = pick_number_word(chr, offs, n_words, i);
  return chr_to_double(word.c_str());
}

void chr_to_double_1(const char* word, double& value) {
  check_no_space(word, "chr_to_double_1");
  value = convert_unchecked(word, false);
}

double chr_to_double_4(const char* word) {
  size_t n = std::strlen(word);
  if (n == 0) {
    std::cout << "chr_to_double_4: word_in is empty!\n Halting...\n";
    halt_run();
  }
  check_no_space(word, "chr_to_double_4");
  bool ok = plain_decimal(word, n);
  double v = ok ? convert_decimal(word, n, ok) : 0.0;
  if (!ok) {
    std::cout << "chr_to_double_4: \n";
    halt_double_string(word);
  }
  return v;
}

void extract_middle_2(const char* word, char keychar, truefalse& quoted, char* middle,
                      double& value, int max_len) {
  size_t n = std::strlen(word);
  if (n > static_cast<size_t>(max_len)) {
    // The report carries extract_middle_1's name, as the two share it.
    std::cout << "extract_middle_1: input string too long. Halting...\n";
    halt_run();
  }
  check_no_space(word, "extract_middle_2");
  if (n > 0 && word[0] == keychar) {
    if (n < 2 || word[n - 1] != keychar) {
      std::cout << "extract_middle_2: keychar found on the left but not on the right. Halting...\n";
      halt_run();
    }
    std::memcpy(middle, word + 1, n - 2);
    middle[n - 2] = '\0';
    quoted = T;
    value = 0.0;
    return;
  }
  quoted = F;
  middle[0] = '\0';
  value = convert_unchecked(word, true);
}

void extract_middle_1(const char* word, char keychar, char* middle, int max_len) {
  size_t n = std::strlen(word);
  if (n > static_cast<size_t>(max_len)) {
    std::cout << "extract_middle_1: input string too long. Halting...\n";
    halt_run();
  }
  if (n < 2 || word[0] != keychar || word[n - 1] != keychar) {
    std::cout << "extract_middle_1: keychar not found. Halting...\n";
    halt_run();
  }
  std::string inner(word + 1, n - 2);
  check_no_space(inner.c_str(), "extract_middle_1");
  std::memcpy(middle, inner.c_str(), n - 1);  // with its terminator
}

bool int_word(const char* word, int& value) {
  const char* p = word;
  bool negative = (*p == '-');
  if (negative) ++p;
  // An empty word or a lone "-" holds no digit: no number either.
  if (*p == '\0') return false;
  // Accumulate with a bound so that a long digit string cannot wrap.
  long long v = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    v = 10 * v + (*p - '0');
    if (v > limit) return false;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

void report_integer_string(const char* word) {
  std::cout << "check integer string: <" << escaped_excerpt(word) << ">\n"
            << "  (brackets are not part of the string)\n"
            << "  Halting...\n";
}

int chr_to_int(const char* word) {
  int value = 0;
  if (!int_word(word, value)) halt_integer_string(word);
  return value;
}

void chr_to_int_2(const char* chr, const int* offs, int n_words, int i, int& value) {
  const std::string word = pick_number_word(chr, offs, n_words, i);
  value = chr_to_int(word.c_str());
}

int chr_to_int_3(const char* chr, const int* offs, int n_words, int i) {
  const std::string word = pick_number_word(chr, offs, n_words, i);
  return chr_to_int(word.c_str());
}

int file_chr_to_int(std::istream& in, int i) {
  std::string line;
  if (!read_line(in, line, "file_chr_to_int")) {
    std::cout << "file_chr_to_int: end of file reached! Halting...\n";
    halt_run();
  }
  std::string word;
  pick_line_word(line, i, word);
  return chr_to_int(word.c_str());
}

int file_chr_to_int_1(std::istream& in, int i) {
  std::string line;
  for (int n_comment = 0;; ++n_comment) {
    if (!read_line(in, line, "file_chr_to_int_1")) {
      std::cout << "file_chr_to_int: end of file reached! Halting...\n";
      halt_run();
    }
    if (line.empty() || line[0] != '#') break;
    // A run of comment lines this long means the number is not where the
    // caller expects it; a zero in its place would be a silent wrong value.
    if (n_comment + 1 == max_comment_lines) {
      std::cout << "file_chr_to_int_1: " << max_comment_lines
                << " comment lines skipped, no number found. Halting...\n";
      halt_run();
    }
  }
  std::string word;
  pick_line_word(line, i, word);
  return chr_to_int(word.c_str());
}

double file_chr_to_double(std::istream& in, int i) {
  std::string line;
  if (!read_line(in, line, "file_chr_to_double")) {
    std::cout << "file_chr_to_double: end of file reached! Halting...\n";
    halt_run();
  }
  std::string word;
  pick_line_word(line, i, word);
  return chr_to_double(word.c_str());
}

void count_words_1(const char* chr, const int* offs, int n_words, const char* word,
                   truefalse& found, int& n_pairs) {
  // check_word_1 also halts on a statement of no words.
  check_word_1(chr, offs, n_words, 0, word, found);
  n_pairs = (found == T) ? (n_words - 1) / 2 : 0;
}

double time_spacing(double t) {
  const double a = std::fabs(t);
  return std::nextafter(a, HUGE_VAL) - a;
}

double farther_from_zero(double a, double b) {
  return std::max(std::fabs(a), std::fabs(b));
}

double same_time_bound(double a, double b) {
  return 4.0 * time_spacing(farther_from_zero(a, b));
}

bool same_time(double a, double b) {
  return std::fabs(a - b) <= same_time_bound(a, b);
}

double corner_snap(double eps, double time) {
  return std::max(eps, same_time_bound(time, time));
}

bool at_corner(double time, double to_corner, double eps) {
  return std::fabs(to_corner) <= eps || same_time(time, time + to_corner);
}

bool merged_peak(double phase, double raw, double t1, double time) {
  return phase == 0.0 && std::fabs(raw - t1) <= same_time_bound(time, time);
}

double least_step(double a, double b) {
  return least_step_spacings * time_spacing(farther_from_zero(a, b));
}

double least_given_step(double a, double b) {
  return same_time_bound(a, b) + time_spacing(farther_from_zero(a, b));
}

double least_step_from(double t) {
  return least_step(t, t + least_step(t, t));
}

bool reached_end(double t, double t_end) {
  return same_time(t, t_end) || t_end - t < least_given_step(t, t_end);
}

double time_after(double t, double h, double& comp) {
  const double y = h - comp;
  const double next = t + y;
  comp = (next - t) - y;
  return next;
}
