// A hashed index of a string list (words.h: an array of n terminated
// strings), built once where a list is searched once per element or name:
// the linear find_word_6 over the circuit's net names made the reading of
// a large circuit grow with the square of its size.
#ifndef WORDS_INDEX_H
#define WORDS_INDEX_H

#include <string_view>
#include <unordered_map>

#include "enum1.h"

class word_index {
 public:
  word_index() = default;  // the empty list
  // Indexes list[0 .. n - 1]; the list and its strings must outlive the
  // index and stay unchanged.
  word_index(const char* const* list, int n);

  int size() const { return n_; }
  const char* const* list() const { return list_; }
  // First position holding word (as the linear search finds it); -1 when
  // none.
  int first(const char* word) const;

 private:
  const char* const* list_ = nullptr;
  int n_ = 0;
  std::unordered_map<std::string_view, int> first_;  // entry -> its first position
};

// find_word_6 through the index: first i whose entry equals word; found F
// and index -1 when none.
void find_word_6(const word_index& list, const char* word, truefalse& found, int& index);

#endif
