// A dense table of doubles in one row-major block: t[i][j] reads and writes
// element (i, j) as a table of separate rows would, and row_pointers() gives
// the row-pointer form the dense routines take. One block instead of one
// allocation per row keeps a large table in a single piece of memory.
#ifndef DENSE_TABLE_H
#define DENSE_TABLE_H

#include <cstddef>
#include <vector>

class dense_table {
 public:
  // rows x cols elements, all value; the previous contents are dropped.
  void assign(size_t rows, size_t cols, double value) {
    rows_ = rows;
    cols_ = cols;
    v_.assign(rows * cols, value);
  }
  // Gives the memory back.
  void release() {
    rows_ = cols_ = 0;
    std::vector<double>().swap(v_);
  }
  size_t size() const { return rows_; }
  size_t cols() const { return cols_; }
  bool empty() const { return rows_ == 0; }
  double* operator[](size_t i) { return v_.data() + i * cols_; }
  const double* operator[](size_t i) const { return v_.data() + i * cols_; }
  // One pointer per row, valid until the next assign or release.
  std::vector<double*> row_pointers() {
    std::vector<double*> p(rows_);
    for (size_t i = 0; i < rows_; i++) p[i] = (*this)[i];
    return p;
  }

 private:
  size_t rows_ = 0, cols_ = 0;
  std::vector<double> v_;
};

#endif
