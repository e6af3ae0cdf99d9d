// Word comparison and text cutting on single terminated strings.
#include <cstring>
#include <iostream>

#include "halt.h"
#include "words.h"

namespace {

// The terminator does not count as a separator, so the loops that step over leading separators
// stop at the end of the text without a length test.
inline bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

// Position of the first occurrence of sub in text, or -1; an empty sub never
// occurs.
int find_first(const char* text, const char* sub) {
  // strstr would report an empty sub as found at position 0; with -1 an empty separator makes
  // find_sub_word halt and the extract_l_r cuts report F.
  if (sub[0] == '\0') return -1;
  const char* p = std::strstr(text, sub);
  return p == nullptr ? -1 : static_cast<int>(p - text);
}

// Copies n characters from src and terminates dst.
void copy_n(const char* src, int n, char* dst) {
  // memmove lets dst overlap src, so a piece may be cut into the buffer it comes from. With n = 0
  // only the terminator is written, which needs one character of room.
  if (n > 0) std::memmove(dst, src, static_cast<size_t>(n));
  dst[n] = '\0';
}

// Bracket positions of a word name(inner): the first "(" among the positions
// 0 .. length - 3 and the last ")" after it; -1 where there is none.
void find_brackets(const char* word, int& i_left, int& i_right) {
  int l = static_cast<int>(std::strlen(word));
  i_left = -1;
  i_right = -1;
  // The bound leaves at least two characters after the "(". "f(x)" has length 4, so position 1 is
  // tried and found; "f()" has length 3, so only position 0 is tried and the left bracket counts
  // as absent.
  for (int i = 0; i <= l - 3; i++) {
    if (word[i] == '(') {
      i_left = i;
      break;
    }
  }
  if (i_left < 0) return;
  // Scanning back from the end pairs the first "(" with the outermost ")": "f(g(x))" gives i_left
  // = 1 and i_right = 6, hence the inner text "g(x)".
  for (int i = l - 1; i > i_left; i--) {
    if (word[i] == ')') {
      i_right = i;
      break;
    }
  }
}

[[noreturn]] void bracket_halt(const char* routine, const char* side, const char* word,
                               const char* msg) {
  std::cout << routine << ": " << side << " bracket not found. Halting..." << '\n';
  std::cout << "   word_in is " << word << '\n';
  std::cout << "   " << msg << '\n';
  halt_run();
}

// Common part of extract_brckt_1 and _3: halts when a bracket is missing.
void brackets_or_halt(const char* routine, const char* word, const char* msg, int& i_left,
                      int& i_right) {
  find_brackets(word, i_left, i_right);
  // The left side is tested first because i_right also stays -1 when there is no left bracket; a
  // word with neither is reported as missing the left one.
  if (i_left < 0) bracket_halt(routine, "left", word, msg);
  if (i_right < 0) bracket_halt(routine, "right", word, msg);
}

[[noreturn]] void same_words_halt(const char* w1, const char* w2) {
  std::cout << "compare_word_4: the two words are the same!" << '\n';
  std::cout << "   word_1=" << w1 << ", word_2=" << w2 << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Orders w1 against w2 over their first n_cmp characters; when those agree
// the longer word is greater and equal lengths halt.
void order_words(const char* w1, int l1, const char* w2, int l2, int n_cmp, truefalse& greater,
                 truefalse& less) {
  for (int i = 0; i < n_cmp; i++) {
    if (w1[i] == w2[i]) continue;
    if (w1[i] > w2[i]) {
      greater = T;
    } else {
      less = T;
    }
    return;
  }
  if (l1 == l2) same_words_halt(w1, w2);
  if (l1 > l2) {
    greater = T;
  } else {
    less = T;
  }
}

bool ends_with(const char* w, int lw, const char* end, int le) {
  // The length test has to come first: for a word shorter than the ending, w + lw - le would point
  // before the word. An empty ending always matches.
  return lw >= le && std::memcmp(w + lw - le, end, static_cast<size_t>(le)) == 0;
}

}  // namespace

void compare_word_1(const char* a, const char* b, truefalse& equal) {
  equal = std::strcmp(a, b) == 0 ? T : F;
}

int compare_word_1a(const char* a, const char* b) {
  return std::strcmp(a, b) == 0 ? 1 : 0;
}

void compare_word_1b(const char* a, const char* b, const char* msg) {
  if (std::strcmp(a, b) == 0) return;
  std::cout << "compare_word_1b: strings do not match." << '\n';
  std::cout << "   word_1 is " << a << '\n';
  std::cout << "   word_2 is " << b << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void compare_word_2(const char* prefix, const char* text, truefalse& flag) {
  flag = compare_word_2a(prefix, text) == 1 ? T : F;
}

int compare_word_2a(const char* prefix, const char* text) {
  size_t n = std::strlen(prefix);
  // strncmp stops at the terminator of a text shorter than the prefix, so such a text compares
  // unequal and is not read beyond its end. A prefix length of 0 compares equal.
  return std::strncmp(prefix, text, n) == 0 ? 1 : 0;
}

void compare_word_3(const char* text, int i_first, int i_last, const char* word, truefalse& equal) {
  equal = compare_word_3a(text, i_first, i_last, word) == 1 ? T : F;
}

int compare_word_3a(const char* text, int i_first, int i_last, const char* word) {
  int n = i_last - i_first + 1;
  // A reversed range gives a negative n, which no word length equals, so it ends here with 0.
  if (n != static_cast<int>(std::strlen(word))) return 0;
  // An empty slice equals an empty word wherever it lies, even outside the text, because this
  // return precedes the range test.
  if (n == 0) return 1;
  // A slice that leaves the text never equals a word.
  if (i_first < 0 || i_first + n > static_cast<int>(std::strlen(text))) return 0;
  return std::memcmp(text + i_first, word, static_cast<size_t>(n)) == 0 ? 1 : 0;
}

void compare_word_4(const char* w1, const char* w2, truefalse& same, truefalse& greater,
                    truefalse& less) {
  same = F;
  greater = F;
  less = F;
  int l1 = static_cast<int>(std::strlen(w1));
  int l2 = static_cast<int>(std::strlen(w2));
  // Returning before order_words keeps two empty words from halting as equal; all three flags are
  // then F, which a caller must be ready for.
  if (l1 == 0 || l2 == 0) return;
  order_words(w1, l1, w2, l2, l1 < l2 ? l1 : l2, greater, less);
}

void compare_word_4a(const char* w1, const char* w2, const char* keyword_end, truefalse& same,
                     truefalse& greater, truefalse& less) {
  same = F;
  greater = F;
  less = F;
  int l1 = static_cast<int>(std::strlen(w1));
  int l2 = static_cast<int>(std::strlen(w2));
  int le = static_cast<int>(std::strlen(keyword_end));
  if (!ends_with(w1, l1, keyword_end, le)) {
    std::cout << '\n';
    std::cout << "compare_word_4a: keyword_end does not appear in word_1." << '\n';
    std::cout << "  word_1=" << w1 << '\n';
    std::cout << "  keyword_end=" << keyword_end << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  if (!ends_with(w2, l2, keyword_end, le)) {
    std::cout << '\n';
    std::cout << "compare_word_4a: keyword_end does not appear in word_2." << '\n';
    std::cout << "  word_2=" << w2 << '\n';
    std::cout << "  keyword_end=" << keyword_end << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // Only the stems before the ending are compared; both checks above ensure that the count is not
  // negative. For "ab_end" and "abC_end" with "_end" the count is 6 - 4 = 2, the stems agree that
  // far and the shorter word is less. Comparing whole words would set "_" against "C" and give
  // greater. There is no test for empty words here: equal stems halt even when both are empty.
  order_words(w1, l1, w2, l2, (l1 < l2 ? l1 : l2) - le, greater, less);
}

void find_sub_word(const char* text, const char* sub, int& i_first, int& i_last, const char* msg) {
  truefalse found;
  find_sub_word_1(text, sub, i_first, i_last, found);
  if (found == T) return;
  std::cout << "find_sub_word: " << sub << " was not found." << '\n';
  std::cout << "Message from calling routine:" << '\n';
  std::cout << msg << '\n';
  halt_run();
}

void find_sub_word_1(const char* text, const char* sub, int& i_first, int& i_last,
                     truefalse& found) {
  int i = find_first(text, sub);
  if (i < 0) {
    found = F;
    return;
  }
  found = T;
  i_first = i;
  // An inclusive end: "bc" in "abcd" gives 1 and 2. As an empty sub is never found, i_last is at
  // least i_first.
  i_last = i + static_cast<int>(std::strlen(sub)) - 1;
}

void extract_l_r_1(const char* text, const char* sep, char* left, char* right, const char* msg) {
  int i_first = 0;
  int i_last = 0;
  find_sub_word(text, sep, i_first, i_last, msg);
  // left is written before right is read. If left is the text's own buffer, its terminator lands
  // on the separator's first character and the right part is still intact.
  copy_n(text, i_first, left);
  copy_chr_1(text + i_last + 1, right);
}

void extract_l_r_2(const char* text, const char* sep, char* left, char* right, truefalse& found) {
  int i = find_first(text, sep);
  if (i < 0) {
    found = F;
    left[0] = '\0';
    right[0] = '\0';
    return;
  }
  found = T;
  copy_n(text, i, left);
  copy_chr_1(text + i + std::strlen(sep), right);
}

// has_right is T whenever any character follows the separator, also for a
// one-character separator at the start of the text ("v3" cut at "v" gives
// the right part 3, which the keyword/value readers depend on).
void extract_l_r_3a(const char* text, const char* sep, char* left, char* right, truefalse& found,
                    truefalse& has_left, truefalse& has_right) {
  found = F;
  has_left = F;
  has_right = F;
  // An empty text leaves found F, the same result as an absent separator.
  if (text[0] == '\0') return;
  int i = find_first(text, sep);
  if (i < 0) return;
  found = T;
  // left and right are written only together with their flags, so a caller must test has_left and
  // has_right before reading them. A text that is just the separator gives found T with both flags
  // F.
  if (i > 0) {
    has_left = T;
    copy_n(text, i, left);
  }
  const char* rest = text + i + std::strlen(sep);
  if (rest[0] != '\0') {
    has_right = T;
    copy_chr_1(rest, right);
  }
}

void extract_brckt_1(const char* word, char* inner, const char* msg) {
  int i_left = 0;
  int i_right = 0;
  brackets_or_halt("extract_brckt_1", word, msg, i_left, i_right);
  // The count leaves out both brackets: for "R(10)" the positions are 1 and 4, so 4 - 1 - 1 = 2
  // characters, "10", are copied. Adjacent brackets that pass the search give an empty inner.
  copy_n(word + i_left + 1, i_right - i_left - 1, inner);
}

void extract_brckt_2(const char* word, char* inner, truefalse& found) {
  int i_left = 0;
  int i_right = 0;
  find_brackets(word, i_left, i_right);
  if (i_left < 0 || i_right < 0) {
    found = F;
    inner[0] = '\0';
    return;
  }
  found = T;
  copy_n(word + i_left + 1, i_right - i_left - 1, inner);
}

void extract_brckt_3(const char* word, char* inner, char* name, const char* msg) {
  int i_left = 0;
  int i_right = 0;
  brackets_or_halt("extract_brckt_3", word, msg, i_left, i_right);
  // inner is copied before name, so name may be word's own buffer; inner may not, since name is
  // still to be read from the start of word.
  copy_n(word + i_left + 1, i_right - i_left - 1, inner);
  copy_n(word, i_left, name);
}

void extract_brckt_4(const char* word, char* inner, char* name, truefalse& found) {
  int i_left = 0;
  int i_right = 0;
  find_brackets(word, i_left, i_right);
  if (i_left < 0 || i_right < 0) {
    found = F;
    inner[0] = '\0';
    name[0] = '\0';
    return;
  }
  found = T;
  // The same order as in extract_brckt_3, with the same rule on shared buffers.
  copy_n(word + i_left + 1, i_right - i_left - 1, inner);
  copy_n(word, i_left, name);
}

void find_word_first(const char* line, const char* word, truefalse& found) {
  found = F;
  // An empty word is never found here, although compare_word_2a would accept it as a prefix of any
  // text.
  if (line[0] == '\0' || word[0] == '\0') return;
  // Only position 0 is tested, so a "#" or "+" behind a leading blank does not exclude the line.
  if (line[0] == '#' || line[0] == '+') return;
  const char* p = line;
  while (is_separator(*p)) p++;
  found = compare_word_2a(word, p) == 1 ? T : F;
}

void find_word_first_1(const char* line, const char* word_1, const char* word_2, truefalse& found) {
  found = F;
  if (line[0] == '#' || line[0] == '+') return;
  // (a) only the first position holding word_1's first character is tried.
  if (word_1[0] != '\0') {
    for (const char* p = line; *p != '\0'; p++) {
      // The position need not start a word: "rms" is found in "xrms". In "rx rms" the first "r"
      // fails and ends the search, so the later "rms" is not reached. A word_1 that begins with a
      // separator matches nowhere.
      if (!is_separator(*p) && *p == word_1[0]) {
        if (compare_word_2a(word_1, p) == 1) found = T;
        break;
      }
    }
  }
  if (found == T) return;
  // (b) word_2 after the leading separators.
  if (word_2[0] == '\0') return;
  const char* p = line;
  while (is_separator(*p)) p++;
  if (compare_word_2a(word_2, p) == 1) found = T;
}

int word_first_1(const char* text, const char* word) {
  // Without this test an empty word would match an empty text and give 1.
  if (text[0] == '\0') return 0;
  return compare_word_2a(word, text);
}

void get_word_first(const char* text, char* out, int& len) {
  const char* p = text;
  while (*p == ' ') p++;
  // Tabs and "=" stay in the word: "  a=b c" gives "a=b" with len = 3. A text that is empty or all
  // blanks gives an empty out and len = 0.
  len = 0;
  while (p[len] != '\0' && p[len] != ' ') len++;
  copy_n(p, len, out);
}

void check_blank_line(const char* line, truefalse& blank) {
  for (const char* p = line; *p != '\0'; p++) {
    if (!is_separator(*p)) {
      blank = F;
      return;
    }
  }
  blank = T;
}

void copy_chr_1(const char* src, char* dst) {
  // The added 1 carries the terminator along. memmove allows dst to lie within src's buffer, as
  // when the right part of a cut replaces the text itself.
  std::memmove(dst, src, std::strlen(src) + 1);
}

void copy_chr_1a(const char* src, char* dst, int& len) {
  // The length is taken before the move because an overlapping dst may overwrite src.
  len = static_cast<int>(std::strlen(src));
  std::memmove(dst, src, static_cast<size_t>(len) + 1);
}

void copy_chr_2(const char* src, int i_begin, int i_end, char* dst) {
  // Equal positions pass and copy one character.
  if (i_end < i_begin) {
    std::cout << "copy_chr_2: i_begin >= i_end?" << '\n';
    std::cout << "  i_begin = " << i_begin << '\n';
    std::cout << "  i_end = " << i_end << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  if (i_begin < 0) {
    std::cout << "copy_chr_2: i_begin < 0?" << '\n';
    std::cout << "  i_begin = " << i_begin << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // With the two tests above, this keeps the whole slice inside src; an empty src halts here at
  // the latest, as i_end is then at least 0.
  if (i_end >= static_cast<int>(std::strlen(src))) {
    std::cout << "copy_chr_2: i_end >= l?" << '\n';
    std::cout << "  i_end = " << i_end << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  copy_n(src + i_begin, i_end - i_begin + 1, dst);
}

void check_m_gt_n(int n, int m, const char* msg) {
  // Equal values halt too, so n can be used as an index into m entries once its lower bound is
  // known.
  if (n < m) return;
  std::cout << "check_m_gt_n: m = " << m << ", n = " << n << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "    Halting..." << '\n';
  halt_run();
}
