// The string values of a template or circuit-element library: slots of
// LIBRARY_SPRM_SLOT characters (terminator included), as many as the
// library holds. A value's length is bounded by the file format; their
// number only by what the library reads, so the slots grow as growing_table
// does. Code that reads them as the array of slot pointers it was keeps doing
// so: the table converts to a pointer to its first slot pointer, valid until
// the table next grows, so a caller makes room (hold) before it takes it.
#ifndef GROWING_SLOTS_H
#define GROWING_SLOTS_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "library_reader.h"

class growing_slots {
 public:
  operator char**() { return ptrs_.data(); }
  operator char* const*() const { return ptrs_.data(); }
  int size() const { return static_cast<int>(ptrs_.size()); }

  // Room for slots 0 to n - 1, slots held keeping their values; new slots
  // are empty. The store at least doubles, as growing_table's.
  void hold(int n) {
    if (n <= size()) return;
    const std::size_t m = static_cast<std::size_t>(std::max(n, 2 * size()));
    chars_.resize(m * static_cast<std::size_t>(LIBRARY_SPRM_SLOT), '\0');
    ptrs_.resize(m);
    for (std::size_t k = 0; k < m; k++)
      ptrs_[k] = chars_.data() + k * static_cast<std::size_t>(LIBRARY_SPRM_SLOT);
  }

 private:
  std::vector<char> chars_;
  std::vector<char*> ptrs_;
};

inline int library_size(const growing_slots& slots) {
  return slots.size();
}

#endif
