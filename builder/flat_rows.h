// Rows of different lengths laid end to end in one array, with the start of
// each row in an offset table: row i is values[start[i]] ..
// values[start[i + 1] - 1]. A circuit of many small instances holds one
// allocation per kind instead of one per instance and kind, and each row is
// as long as its own template says.
#ifndef FLAT_ROWS_H
#define FLAT_ROWS_H

#include <cstddef>
#include <type_traits>
#include <vector>

// A view of one row: its first value and its length.
template <class T>
class row_span {
 public:
  row_span(T* first, size_t n) : first_(first), n_(n) {}
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](size_t j) const { return first_[j]; }
  T* data() const { return first_; }
  T* begin() const { return first_; }
  T* end() const { return first_ + n_; }
  std::vector<std::remove_const_t<T>> to_vector() const { return {begin(), end()}; }

 private:
  T* first_;
  size_t n_;
};

template <class T>
class flat_rows {
 public:
  // n rows, row i of length_of(i) entries, every entry value.
  template <class Length>
  void assign(size_t n, Length length_of, const T& value) {
    start_.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) start_[i + 1] = start_[i] + length_of(i);
    values_.assign(static_cast<size_t>(start_[n]), value);
  }
  // Rows of the given lengths, every entry value.
  void assign(const std::vector<int>& lengths, const T& value) {
    assign(
        lengths.size(), [&](size_t i) { return lengths[i]; }, value);
  }
  // The given rows, copied.
  void assign_rows(const std::vector<std::vector<T>>& rows) {
    assign(
        rows.size(), [&](size_t i) { return static_cast<int>(rows[i].size()); }, T());
    for (size_t i = 0; i < rows.size(); ++i)
      for (size_t j = 0; j < rows[i].size(); ++j) (*this)[i][j] = rows[i][j];
  }
  flat_rows& operator=(const std::vector<std::vector<T>>& rows) {
    assign_rows(rows);
    return *this;
  }
  void clear() {
    start_.clear();
    values_.clear();
  }

  size_t size() const { return start_.empty() ? 0 : start_.size() - 1; }
  row_span<T> operator[](size_t i) { return {values_.data() + start_[i], length(i)}; }
  row_span<const T> operator[](size_t i) const { return {values_.data() + start_[i], length(i)}; }
  // Every value, rows in order, and the offset table ([size() + 1]).
  const std::vector<T>& values() const { return values_; }
  const std::vector<int>& start() const { return start_; }
  // The rows as separate vectors.
  std::vector<std::vector<T>> to_vectors() const {
    std::vector<std::vector<T>> rows;
    for (size_t i = 0; i < size(); ++i) rows.push_back((*this)[i].to_vector());
    return rows;
  }

 private:
  size_t length(size_t i) const { return static_cast<size_t>(start_[i + 1] - start_[i]); }
  std::vector<T> values_;
  std::vector<int> start_;
};

// Per outer row a list of rows (an instance's functions, each with its
// dependency entries), every entry of every list in one flat_rows: list i
// is its rows first[i] .. first[i + 1] - 1.
template <class T>
class flat_row_lists {
 public:
  // A view of one list: its rows, read as list[j][k].
  template <class Rows, class Span>
  class list_view {
   public:
    list_view(Rows* rows, size_t first, size_t n) : rows_(rows), first_(first), n_(n) {}
    size_t size() const { return n_; }
    Span operator[](size_t j) const { return (*rows_)[first_ + j]; }

   private:
    Rows* rows_;
    size_t first_, n_;
  };

  // n lists, list i of count_of(i) rows, row j of it of length_of(i, j)
  // entries, every entry value.
  template <class Count, class Length>
  void assign(size_t n, Count count_of, Length length_of, const T& value) {
    first_.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) first_[i + 1] = first_[i] + count_of(i);
    std::vector<int> lengths;
    lengths.reserve(static_cast<size_t>(first_[n]));
    for (size_t i = 0; i < n; ++i)
      for (int j = 0; j < first_[i + 1] - first_[i]; ++j)
        lengths.push_back(length_of(i, static_cast<size_t>(j)));
    rows_.assign(lengths, value);
  }

  size_t size() const { return first_.empty() ? 0 : first_.size() - 1; }
  list_view<flat_rows<T>, row_span<T>> operator[](size_t i) {
    return {&rows_, static_cast<size_t>(first_[i]), count(i)};
  }
  list_view<const flat_rows<T>, row_span<const T>> operator[](size_t i) const {
    return {&rows_, static_cast<size_t>(first_[i]), count(i)};
  }

 private:
  size_t count(size_t i) const { return static_cast<size_t>(first_[i + 1] - first_[i]); }
  flat_rows<T> rows_;
  std::vector<int> first_;
};

#endif
