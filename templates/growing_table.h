// A table of a circuit-element or template library that grows with what
// the library holds. The instance tables, the named branches, the scratch
// names of an entry and the characters of a template library's names are
// only stores of what was read; a library of many instances
// (a bank of a few hundred resistors in one entry) must run rather than
// halt at a fixed count. Code that reads such a table as the plain array
// it was keeps doing so: the table converts to a pointer to its first item.
// A pointer taken from it is valid until the table next grows, so a caller
// makes room (hold) before it takes pointers for a statement's work.
#ifndef GROWING_TABLE_H
#define GROWING_TABLE_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "library_reader.h"

template <class T>
class growing_table {
 public:
  operator T*() { return v_.data(); }
  operator const T*() const { return v_.data(); }
  T* begin() { return v_.data(); }
  T* end() { return v_.data() + v_.size(); }
  int size() const { return static_cast<int>(v_.size()); }

  // Room for items 0 to n - 1, items held keeping their values; new items
  // are fill. The store at least doubles, so reading n items one by one
  // costs a few copies in all.
  void hold(int n, const T& fill = T()) {
    if (n <= size()) return;
    v_.resize(static_cast<std::size_t>(std::max(n, 2 * size())), fill);
  }

 private:
  std::vector<T> v_;
};

// Room for n items in a library table: a growing table makes it, a fixed
// array has what it has (its capacity checks stay with its callers).
template <class T, std::size_t N>
void library_grow(T (&)[N], int) {}
template <class T>
void library_grow(growing_table<T>& table, int n) {
  table.hold(n);
}

// Room for n items in a value table (a growing table or the string slots)
// and in the flag table beside it, one flag per value: the two are always
// held to the same count.
template <class Values, class F>
void hold_flagged(Values& values, growing_table<F>& flags, int n) {
  values.hold(n);
  flags.hold(n);
}

// What a table holds now.
template <class T, std::size_t N>
int library_size(const T (&)[N]) {
  return static_cast<int>(N);
}
template <class T>
int library_size(const growing_table<T>& table) {
  return table.size();
}

// The first item of a table, fixed or growing.
template <class T, std::size_t N>
const T* table_data(const T (&table)[N]) {
  return table;
}
template <class T>
const T* table_data(const growing_table<T>& table) {
  return table;
}

// Room for n items, past a fixed array's size a halt with the capacity
// report of msg (the report calling the items what).
template <class Table>
void library_room(Table& table, int n, const char* msg, const char* what = nullptr) {
  library_grow(table, n);
  check_library_capacity(library_size(table), n, msg, what);
}

#endif
