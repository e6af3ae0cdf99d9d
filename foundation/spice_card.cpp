/*
 * Rewrites the parameters of a SPICE model card as name=value text for the program. A caller
 * offers a statement word together with one SPICE name. When the two match, the word after it is
 * fetched as the value, both positions are ticked, the scale suffix is converted, and the pair
 * goes to the stream under the program's own name. The two public writers share one routine and
 * differ in whether a pair gets its own continuation line or extends the current one.
 */
#include "spice_card.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "halt.h"
#include "words.h"

namespace {

inline bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
inline bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
inline char to_upper(char c) {
  return is_lower(c) ? static_cast<char>(c - 32) : c;
}

}  // namespace

int compare_chr_1(char a, char b) {
  if (a == b) return 1;
  // ASCII upper and lower case letters lie 32 apart, so a letter has just one other accepted
  // partner; anything that is not a letter has already failed the equality test.
  if (is_lower(a)) return (b == a - 32) ? 1 : 0;
  if (is_upper(a)) return (b == a + 32) ? 1 : 0;
  return 0;
}

int compare_word_5a(const char* s, const char* t) {
  size_t n = std::strlen(s);
  if (n != std::strlen(t)) return 0;
  for (size_t i = 0; i < n; i++) {
    if (compare_chr_1(s[i], t[i]) == 0) return 0;
  }
  return 1;
}

int compare_word_5b(const char* s, const char* t) {
  return compare_word_5a(s, t);
}

void real_spice_to_torvel(const char* spice_word, char* out) {
  size_t n = std::strlen(spice_word);
  std::memcpy(out, spice_word, n + 1);
  if (n == 0) return;
  char c = to_upper(spice_word[n - 1]);
  if (c == 'G' && n >= 2 && to_upper(spice_word[n - 2]) == 'E') {
    // only MEG may end in EG; a word too short to hold it is no MEG either
    if (n < 3 || to_upper(spice_word[n - 3]) != 'M') {
      std::cout << "real_spice_to_torvel: something wrong?" << '\n';
      std::cout << "  Check this word: " << spice_word << '\n';
      halt_run();
    }
    // The suffix shrinks from three characters to one: 2.5MEG has n = 6, so out[3] becomes M and
    // out[4] ends the text, giving 2.5M.
    out[n - 3] = 'M';
    out[n - 2] = '\0';
    return;
  }
  // The two strings are parallel tables indexed by the upper-cased last character: 10K and 10k
  // both become 10k, and 5M becomes 5m.
  const char* from = "GTKMUNPF";
  const char* to = "GTkmunpf";
  const char* p = std::strchr(from, c);
  if (c != '\0' && p != nullptr) out[n - 1] = to[p - from];
}

namespace {

void spice_mdl_common(std::ostream& os, const char* word, int ticks[], int index, const char* chr,
                      const int* offs, int n_words, truefalse& found, const char* spice_name,
                      const char* own_name, bool own_line) {
  found = F;
  if (compare_word_5a(word, spice_name) == 0) return;
  found = T;
  // Room for any word of the statement; a missing value halts in pick_word_1.
  std::vector<char> value(static_cast<size_t>(offs[n_words]) + 1);
  // Conversion keeps or shortens a word, so a buffer of the same size is enough.
  std::vector<char> converted(value.size());
  int len;
  pick_word_1(chr, offs, n_words, index + 1, value.data(), len);
  ticks[index] = 1;
  ticks[index + 1] = 1;
  real_spice_to_torvel(value.data(), converted.data());
  if (own_line) {
    os << "+ " << own_name << "=" << converted.data() << '\n';
  } else {
    os << " " << own_name << "=" << converted.data();
  }
}

}  // namespace

void spice_mdl_1(std::ostream& os, const char* word, int ticks[], int index, const char* chr,
                 const int* offs, int n_words, truefalse& found, const char* spice_name,
                 const char* own_name) {
  spice_mdl_common(os, word, ticks, index, chr, offs, n_words, found, spice_name, own_name, true);
}

void spice_mdl_2(std::ostream& os, const char* word, int ticks[], int index, const char* chr,
                 const int* offs, int n_words, truefalse& found, const char* spice_name,
                 const char* own_name) {
  spice_mdl_common(os, word, ticks, index, chr, offs, n_words, found, spice_name, own_name, false);
}
