// Statement words: splitting, searching, picking, checking and word lists.
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "halt.h"
#include "words.h"

namespace {

// An equals sign separates words just as a blank does, so "a=b" and "a b" split alike. A newline
// or carriage return is not in the list and would become part of a word.
inline bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

// Word i fills chr[offs[i]] up to, but not including, chr[offs[i + 1]]. The offset table therefore
// holds one entry more than there are words, and i must lie in 0 .. n_words - 1; nothing here
// checks that.
inline int word_len(const int* offs, int i) {
  return offs[i + 1] - offs[i];
}

// Word i of a statement equals the terminated word w (of length lw).
bool word_equals(const char* chr, const int* offs, int i, const char* w, int lw) {
  // Comparing the lengths first keeps a mere prefix from matching ("ab" against "abc") and keeps
  // memcmp within both words.
  if (word_len(offs, i) != lw) return false;
  return std::memcmp(chr + offs[i], w, static_cast<size_t>(lw)) == 0;
}

// Changes A to Z only, whatever the locale; other bytes compare as they are.
inline char lower_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool word_equals_ci(const char* chr, const int* offs, int i, const char* w, int lw) {
  if (word_len(offs, i) != lw) return false;
  const char* p = chr + offs[i];
  for (int k = 0; k < lw; k++) {
    if (lower_ascii(p[k]) != lower_ascii(w[k])) return false;
  }
  return true;
}

// Words in chr have no terminator, so the length has to come from the offsets.
void print_word(const char* chr, const int* offs, int i) {
  std::cout.write(chr + offs[i], word_len(offs, i));
}

void check_position(const char* routine, int n_words, int position) {
  if (position >= 0 && position < n_words) return;
  std::cout << routine << ": position not in valid range. position = " << position << '\n';
  std::cout << " Halting..." << '\n';
  halt_run();
}

// Index checks of pick_word_1 and the check routines. A negative index is
// refused as well: it would read before the statement.
void check_index(const char* routine, int n_words, int i) {
  // An index equal to n_words is refused too: its end would be read from offs[n_words + 1], past
  // the table.
  if (i >= n_words) {
    std::cout << routine << ": index_word is too large! Halting.." << '\n';
    std::cout << "index_word = " << i << '\n';
    std::cout << "n_words_in = " << n_words << '\n';
    halt_run();
  }
  if (i < 0) {
    std::cout << routine << ": index_word is negative! Halting.." << '\n';
    std::cout << "index_word = " << i << '\n';
    std::cout << "n_words_in = " << n_words << '\n';
    halt_run();
  }
}

// Word i equal to word, after the index check (check_word_3 and
// check_word_1a report as check_word_1). The word is compared in place,
// whatever its length.
bool checked_equal(const char* index_routine, const char* chr, const int* offs, int n_words, int i,
                   const char* word) {
  // The check must come first, since word_equals reads offs[i] and offs[i + 1] unchecked.
  check_index(index_routine, n_words, i);
  return word_equals(chr, offs, i, word, static_cast<int>(std::strlen(word)));
}

void word_not_found_halt(const char* routine, const char* word, const char* msg) {
  std::cout << routine << ": word not found." << '\n';
  std::cout << "   word is: " << word << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void repeat_halt(const char* routine, const char* entry, int i, int j, const char* msg) {
  std::cout << routine << ": " << '\n';
  std::cout << "   The string <" << entry << "> is repeated." << '\n';
  std::cout << "   i = " << i << "  j = " << j << '\n';
  std::cout << "   Message from the calling routine:" << '\n';
  std::cout << "     " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

// Packs the words into chr one after another, without separators or terminators. "R1  a=5" gives
// chr "R1a5", offs 0 2 3 4, n_words 3 and n_chr 4. The caller provides room in chr for the
// characters of line that are not separators, and in offs for one entry more than the words. An
// empty line, or one of separators only, gives no words and offs[0] = 0.
void parse_line_2(const char* line, char* chr, int* offs, int& n_words, int& n_chr) {
  n_words = 0;
  n_chr = 0;
  offs[0] = 0;
  const char* p = line;
  while (*p != '\0') {
    while (is_separator(*p)) p++;
    // Separators at the end of the line lead here; without this test they would be counted as one
    // more word, of length zero.
    if (*p == '\0') break;
    while (*p != '\0' && !is_separator(*p)) chr[n_chr++] = *p++;
    n_words++;
    // The end of this word is also the start of the next, so one table serves for both starts and
    // lengths.
    offs[n_words] = n_chr;
  }
}

void find_word_1(const char* chr, const int* offs, int n_words, const char* word, truefalse& found,
                 int& index) {
  int lw = static_cast<int>(std::strlen(word));
  for (int i = 0; i < n_words; i++) {
    if (word_equals(chr, offs, i, word, lw)) {
      found = T;
      index = i;
      return;
    }
  }
  found = F;
  // Zero is also a valid position, so callers must test found before they use index.
  index = 0;
}

void find_word_1_ci(const char* chr, const int* offs, int n_words, const char* word,
                    truefalse& found, int& index) {
  int lw = static_cast<int>(std::strlen(word));
  for (int i = 0; i < n_words; i++) {
    if (word_equals_ci(chr, offs, i, word, lw)) {
      found = T;
      index = i;
      return;
    }
  }
  found = F;
  index = 0;
}

void find_word_2(const char* chr, const int* offs, int n_words, const char* word, int position,
                 truefalse& found) {
  found = find_word_2a(chr, offs, n_words, word, position) == 1 ? T : F;
}

// A position outside the statement halts instead of returning 0. The report names find_word_2 also
// when the call came through find_word_5 or find_word_4.
int find_word_2a(const char* chr, const int* offs, int n_words, const char* word, int position) {
  check_position("find_word_2", n_words, position);
  return word_equals(chr, offs, position, word, static_cast<int>(std::strlen(word))) ? 1 : 0;
}

int find_word_5(const char* chr, const int* offs, int n_words, const char* word, int position) {
  return find_word_2a(chr, offs, n_words, word, position);
}

void find_word_7(const char* chr, const int* offs, int n_words, const char* word_a,
                 const char* word_b, int position, truefalse& found) {
  check_position("find_word_7", n_words, position);
  bool eq = word_equals(chr, offs, position, word_a, static_cast<int>(std::strlen(word_a))) ||
            word_equals(chr, offs, position, word_b, static_cast<int>(std::strlen(word_b)));
  found = eq ? T : F;
}

void find_word_3(const char* chr, const int* offs, int n_words, const char* word, int& index,
                 const char* msg) {
  truefalse found;
  find_word_1(chr, offs, n_words, word, found, index);
  if (found == F) word_not_found_halt("find_word_3", word, msg);
}

void find_word_3a(const char* chr, const int* offs, int n_words, const char* word, int& index,
                  const char* msg, char* value, int& value_len) {
  truefalse found;
  find_word_1(chr, offs, n_words, word, found, index);
  if (found == F) word_not_found_halt("find_word_3a", word, msg);
  // The value is the word right after the keyword, while index stays at the keyword. When the
  // keyword is the last word, as at index 2 of 3 words, index + 1 equals n_words and pick_word_1
  // halts with its report of a missing value.
  pick_word_1(chr, offs, n_words, index + 1, value, value_len);
}

void find_word_4(const char* chr, const int* offs, int n_words, const char* word, int position,
                 const char* msg) {
  if (find_word_2a(chr, offs, n_words, word, position) == 1) return;
  std::cout << "find_word_4: word not found." << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Searches every second word or all of them, as eo says: value 0 visits positions 1, 3, 5 and so
// on, value 1 visits 0, 2, 4, and value 2 visits each one. In the words x y y z, a search for y
// gives index 1 with value 0 and index 2 with value 1.
void find_word_EO_1(const char* chr, const int* offs, int n_words, const char* word, evenodd eo,
                    int& index, truefalse& found) {
  int first = 0;
  int step = 1;
  switch (static_cast<int>(eo)) {
    case 0:
      first = 1;
      step = 2;
      break;
    case 1:
      first = 0;
      step = 2;
      break;
    case 2:
      first = 0;
      step = 1;
      break;
    default:
      std::cout << " find_word_EO_1: flag_eo = " << static_cast<int>(eo) << " Halting.." << '\n';
      halt_run();
  }
  int lw = static_cast<int>(std::strlen(word));
  for (int i = first; i < n_words; i += step) {
    if (word_equals(chr, offs, i, word, lw)) {
      found = T;
      index = i;
      return;
    }
  }
  found = F;
  index = 0;
}

void find_word_EO_2(const char* chr, const int* offs, int n_words, const char* word, evenodd eo,
                    int& index, const char* msg) {
  truefalse found;
  find_word_EO_1(chr, offs, n_words, word, eo, index, found);
  if (found == T) return;
  std::cout << "find_word_EO_2: word not found." << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   word_in=" << word << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void check_word_index(const char* chr, const int* offs, int n_words, int i) {
  if (i >= n_words || i < 0) {
    std::cout << "pick_word_1: index_word is " << (i < 0 ? "negative" : "too large")
              << "! Halting.." << '\n';
    std::cout << "  chr_in = ";
    // The last offset is the total length of the packed words, so this prints the whole statement,
    // with its words run together.
    std::cout.write(chr, offs[n_words]);
    std::cout << '\n';
    std::cout << "  index_word = " << i << '\n';
    // One word beyond the end: the last word is a keyword without its value.
    if (i == n_words && n_words > 0) {
      std::cout << "  no value follows the statement's last word: ";
      print_word(chr, offs, n_words - 1);
      std::cout << '\n';
    }
    halt_run();
  }
}

// Copies word i out and terminates it, so out needs room for the word's length plus one; len does
// not count the terminator.
void pick_word_1(const char* chr, const int* offs, int n_words, int i, char* out, int& len) {
  check_word_index(chr, offs, n_words, i);
  len = word_len(offs, i);
  std::memcpy(out, chr + offs[i], static_cast<size_t>(len));
  out[len] = '\0';
}

void check_word_1(const char* chr, const int* offs, int n_words, int i, const char* word,
                  truefalse& equal) {
  equal = checked_equal("check_word_1", chr, offs, n_words, i, word) ? T : F;
}

int check_word_1a(const char* chr, const int* offs, int n_words, int i, const char* word) {
  return checked_equal("check_word_1", chr, offs, n_words, i, word) ? 1 : 0;
}

void check_word_2(const char* chr, const int* offs, int n_words, int i, const char* word,
                  const char* msg) {
  if (checked_equal("check_word_2", chr, offs, n_words, i, word)) return;
  std::cout << "check_word_2:" << '\n';
  std::cout << "   word_out is: ";
  print_word(chr, offs, i);
  std::cout << '\n';
  std::cout << "   word_given is: " << word << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void check_word_3(const char* chr, const int* offs, int n_words, int i, const char* word_a,
                  const char* word_b, const char* msg) {
  if (checked_equal("check_word_1", chr, offs, n_words, i, word_a)) return;
  // The index needs no second check, because checked_equal has already halted on a bad one.
  if (word_equals(chr, offs, i, word_b, static_cast<int>(std::strlen(word_b)))) return;
  // The report carries the name of check_word_2, as it always has.
  std::cout << "check_word_2:" << '\n';
  std::cout << "   word_out is: ";
  print_word(chr, offs, i);
  std::cout << '\n';
  std::cout << "   given words are: " << word_a << "," << word_b << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Adds a word at the end of a packed list, where n counts the words and pos the characters used;
// both move on for the next call. Starting from n = 0 and pos = 0, "ab" gives offs 0 2, n = 1 and
// pos = 2. The caller provides room in chr for the word and in offs up to entry n + 1.
void append_word_1(char* chr, int* offs, int& n, int& pos, const char* word) {
  int lw = static_cast<int>(std::strlen(word));
  offs[n] = pos;
  std::memcpy(chr + pos, word, static_cast<size_t>(lw));
  pos += lw;
  n++;
  offs[n] = pos;
}

void append_word_2(const char* chr_src, const int* offs_src, int n_src, int i, char* chr, int* offs,
                   int& n, int& pos) {
  if (i < 0 || i >= n_src) {
    char none[1];
    int len = 0;
    // Called only for its halt and report: the index check comes before the copy, so the
    // one-character buffer is not written.
    pick_word_1(chr_src, offs_src, n_src, i, none, len);  // halts
  }
  // append_word_1 measures its word with strlen, and a packed word has no terminator, so it passes
  // through a temporary string that lives until the call ends.
  append_word_1(
      chr, offs, n, pos,
      std::string(chr_src + offs_src[i], static_cast<size_t>(word_len(offs_src, i))).c_str());
}

void add_word_1(char* chr, int* offs, int& n, int& pos, const char* word, truefalse& found,
                int& index) {
  int lw = static_cast<int>(std::strlen(word));
  for (int i = 0; i < n; i++) {
    if (word_equals(chr, offs, i, word, lw)) {
      found = T;
      index = i;
      return;
    }
  }
  found = F;
  // Taken before the append, which raises n. Found or added, index is thus the word's position in
  // the list.
  index = n;
  append_word_1(chr, offs, n, pos, word);
}

void find_word_6(const char* const* list, int n, const char* word, truefalse& found, int& index) {
  for (int i = 0; i < n; i++) {
    if (std::strcmp(list[i], word) == 0) {
      found = T;
      index = i;
      return;
    }
  }
  found = F;
  index = -1;
}

// Both repeat checks index the list once: the pairwise scan grew with the
// square of the element count. The pair reported is the one the scan over
// i, then j, meets first: the smallest i with a later equal entry, and the
// first such j.
void check_word_repeat_1(const char* const* list, int n, const char* msg) {
  std::unordered_map<std::string_view, int> first;
  first.reserve(static_cast<size_t>(n > 0 ? n : 0));
  int best_i = -1, best_j = -1;
  for (int j = 0; j < n; j++) {
    // Empty entries may occur many times without counting as a repeat.
    if (list[j][0] == '\0') continue;
    const auto seen = first.emplace(list[j], j);
    // For one i the first j met is the smallest; a later repeat replaces
    // it only with a smaller i.
    if (!seen.second && (best_i < 0 || seen.first->second < best_i)) {
      best_i = seen.first->second;
      best_j = j;
    }
  }
  if (best_i >= 0) repeat_halt("check_word_repeat_1", list[best_i], best_i, best_j, msg);
}

// Halts on the first non-empty entry of list_a that also occurs in list_b. Repeats within one list
// are not looked for.
void check_word_repeat_2(const char* const* list_a, int n_a, const char* const* list_b, int n_b,
                         const char* msg) {
  if (n_a <= 0 || n_b <= 0) return;
  std::unordered_map<std::string_view, int> first_b;
  first_b.reserve(static_cast<size_t>(n_b));
  // emplace keeps the first position of an entry repeated in list_b. With x y against y z y, the
  // report gives i = 1 and j = 0.
  for (int j = 0; j < n_b; j++) first_b.emplace(list_b[j], j);
  for (int i = 0; i < n_a; i++) {
    if (list_a[i][0] == '\0') continue;
    const auto it = first_b.find(list_a[i]);
    if (it != first_b.end()) repeat_halt("check_word_repeat_2", list_a[i], i, it->second, msg);
  }
}
