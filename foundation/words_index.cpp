// The hashed index of a string list.
#include "words_index.h"

word_index::word_index(const char* const* list, int n) : list_(list), n_(n > 0 ? n : 0) {
  first_.reserve(static_cast<size_t>(n_));
  // emplace keeps the entry already there: a repeated string maps to its
  // first position.
  for (int i = 0; i < n_; ++i) first_.emplace(list[i], i);
}

int word_index::first(const char* word) const {
  const auto it = first_.find(word);
  return it == first_.end() ? -1 : it->second;
}

void find_word_6(const word_index& list, const char* word, truefalse& found, int& index) {
  index = list.first(word);
  found = index >= 0 ? T : F;
}
