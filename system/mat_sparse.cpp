/*
 * Builds, grows and joins linked sparse matrices on top of the knuth routines, which receive bare
 * array pointers and counts. A matrix is sized first, then sparse_begin sets its row and column
 * counts and empties it, then entries are added or whole matrices stacked, and sparse_finish
 * checks the links. Three numbers must stay in step: nnz entries in use, val.size() places held,
 * and the limit mnz, which may lie above the places held. Only sparse_add makes room by itself;
 * stacking and appending rely on arrays already long enough.
 */
#include "mat_sparse.h"

#include <algorithm>
#include <complex>
#include <iostream>

#include "halt.h"
#include "knuth.h"
#include "mat_files.h"

template <typename V>
void sparse_size(sparse_matrix<V>& a, int mnz, int mrow, int mcol) {
  // Assigning, not resizing, discards whatever the arrays held, where sparse_fit keeps it.
  a.mnz = mnz;
  a.val.assign(static_cast<size_t>(mnz), V(0.0));
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol})
    v->assign(static_cast<size_t>(mnz), 0);
  for (std::vector<int>* v : {&a.srow, &a.erow}) v->assign(static_cast<size_t>(mrow), 0);
  for (std::vector<int>* v : {&a.scol, &a.ecol}) v->assign(static_cast<size_t>(mcol), 0);
}

void sparse_size_limit(sparse_matrix<double>& a, int mnz, int mrow, int mcol) {
  sparse_size(a, 0, mrow, mcol);
  // Set after the call, because sparse_size has just written its own argument, 0, into mnz.
  a.mnz = mnz;
}

namespace {

// Overloaded on the value type, like add_entry below, so that the templates can use one name for
// real and complex matrices.
void write_values(const sparse_matrix<double>& a, const char* file_name,
                  const input_registry* inputs) {
  mat_write_knuthij1(a.nrow, a.ncol, a.nnz, a.val.data(), a.col.data(), a.srow.data(),
                     a.prow.data(), file_name, inputs);
}

void write_values(const sparse_matrix<std::complex<double>>& a, const char* file_name,
                  const input_registry* inputs) {
  mat_write_knuthij1_c(a.nrow, a.ncol, a.nnz, a.val.data(), a.col.data(), a.srow.data(),
                       a.prow.data(), file_name, inputs);
}

void add_entry(sparse_matrix<double>& a, int r, int c, double value) {
  knuth_addentry(a.nrow, a.ncol, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(),
                 a.pcol.data(), a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), r, c,
                 value);
}

void add_entry(sparse_matrix<std::complex<double>>& a, int r, int c, double value) {
  knuth_addentry_c(a.nrow, a.ncol, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(),
                   a.pcol.data(), a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), r, c,
                   value);
}

// Room for one more entry: the arrays doubled, never beyond the limit.
void grow_entries(sparse_matrix<double>& a) {
  const size_t held = a.val.size();
  const size_t limit = static_cast<size_t>(a.mnz);
  // An empty matrix gets 1024 places, then 2048, 4096 and so on; with mnz = 1500 the second growth
  // stops at 1500. The caller has already found nnz below mnz, so this yields at least one new
  // place.
  const size_t n = std::min(limit, std::max<size_t>(1024, 2 * held));
  a.val.resize(n, 0.0);
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol}) v->resize(n, 0);
}

}  // namespace

template <typename V>
void sparse_begin(sparse_matrix<V>& a, int nrow, int ncol, const char* routine) {
  if (nrow < 0 || ncol < 0 || nrow > static_cast<int>(a.srow.size()) ||
      ncol > static_cast<int>(a.scol.size())) {
    std::cout << routine << ": " << nrow << " rows and " << ncol
              << " columns exceed the capacities " << a.srow.size() << " and " << a.scol.size()
              << "." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  // The counts are stored before knuth_zero runs, since it is handed them along with the row and
  // column arrays.
  a.nrow = nrow;
  a.ncol = ncol;
  knuth_zero(a.nrow, a.ncol, a.nnz, a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data());
}

namespace {

void check_place(int nrow, int ncol, int r, int c, const char* routine) {
  // Places count from 0, so row nrow is already outside, and a matrix without rows or columns
  // accepts no entry.
  if (r >= 0 && r < nrow && c >= 0 && c < ncol) return;
  std::cout << routine << ": entry (" << r << ", " << c << ") lies outside the " << nrow << " x "
            << ncol << " matrix." << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

int sparse_add(sparse_matrix<double>& a, int r, int c, double value, bool reuse,
               const char* routine, const std::string& full_report) {
  // Must come before the search, which is handed r and c unchecked along with the link arrays.
  check_place(a.nrow, a.ncol, r, c, routine);
  if (reuse) {
    truefalse found = F;
    int position = -1;
    knuth_check_ij(a.ncol, a.col.data(), a.prow.data(), a.srow.data(), r, c, found, position);
    // The entry found keeps its old value; the value argument is dropped. Returning ahead of the
    // limit test lets a full matrix still serve repeated places.
    if (found == T) return position;
  }
  if (a.nnz >= a.mnz) halt_run(full_report);
  // Growing may move the arrays, so add_entry takes their data pointers only afterwards.
  if (a.nnz >= static_cast<int>(a.val.size())) grow_entries(a);
  // Taken before the addition, while nnz is still the number the new entry will get.
  const int k = a.nnz;
  add_entry(a, r, c, value);
  return k;
}

template <typename V>
void sparse_finish(const sparse_matrix<V>& a, const char* context, int dump, const char* file_name,
                   const input_registry* inputs, bool as_complex) {
  check_knuth(a.nrow, a.ncol, a.nnz, a.row.data(), a.col.data(), a.prow.data(), a.pcol.data(),
              a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), context);
  if (dump != 1) return;
  if (as_complex) {
    // Only the nnz entries in use are copied, real values gaining a zero imaginary part. The check
    // above runs whether or not a dump is wanted.
    const std::vector<std::complex<double>> v(a.val.begin(), a.val.begin() + a.nnz);
    mat_write_knuthij1_c(a.nrow, a.ncol, a.nnz, v.data(), a.col.data(), a.srow.data(),
                         a.prow.data(), file_name, inputs);
  } else {
    write_values(a, file_name, inputs);
  }
}

int sparse_count::add(int r, int c, bool reuse, const char* routine,
                      const std::string& full_report) {
  check_place(nrow_, ncol_, r, c, routine);
  // row_ starts at -1, so any first row passes. Going back to an earlier row cannot be allowed,
  // because its column list was cleared when the next row began.
  if (r < row_) halt_run(std::string(routine) + ": rows counted out of order. Halting...\n");
  if (r != row_) {
    row_ = r;
    cols_.clear();
  }
  int found = -1;
  for (const std::pair<int, int>& e : cols_)
    if (e.first == c) found = e.second;
  if (reuse && found >= 0) return found;
  if (nnz_ >= mnz_) halt_run(full_report);
  // Reached only without reuse. It follows the limit test because sparse_add also tests the limit
  // before calling the knuth routine named here.
  if (found >= 0) knuth_duplicate_halt("knuth_addentry", true, r, c);
  cols_.push_back({c, nnz_});
  // Entry numbers run on across rows: (0,2), (0,5) and (1,2) get 0, 1 and 2, and asking again for
  // (1,2) with reuse returns 2.
  return nnz_++;
}

template <typename V>
void sparse_fit(sparse_matrix<V>& a, int mrow, int mcol) {
  for (std::vector<int>* v : {&a.srow, &a.erow})
    if (v->size() < static_cast<size_t>(mrow)) v->resize(static_cast<size_t>(mrow), 0);
  for (std::vector<int>* v : {&a.scol, &a.ecol})
    if (v->size() < static_cast<size_t>(mcol)) v->resize(static_cast<size_t>(mcol), 0);
}

void sparse_fit_entries(sparse_matrix<double>& a, int n) {
  // The sign is tested first, since a negative n cast to size_t would become a huge length.
  if (n < 0 || static_cast<size_t>(n) <= a.val.size()) return;
  a.val.resize(static_cast<size_t>(n), 0.0);
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol})
    v->resize(static_cast<size_t>(n), 0);
}

void sparse_cut(sparse_matrix<double>& a) {
  const size_t n = static_cast<size_t>(a.nnz);
  // Places held now equal nnz, so the next new entry makes sparse_add grow the arrays again, up to
  // the unchanged mnz.
  a.val.resize(n);
  a.val.shrink_to_fit();
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol}) {
    v->resize(n);
    v->shrink_to_fit();
  }
}

void sparse_shrink(sparse_matrix<double>& a, std::vector<int>& to_m) {
  const size_t n = static_cast<size_t>(a.nnz);
  // With the limit lowered to nnz, sparse_add can still find existing entries but halts on a new
  // one. The pattern in row, col and the links survives; the values are reset to zero.
  a.mnz = a.nnz;
  a.val.assign(n, 0.0);
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol}) {
    v->resize(n);
    v->shrink_to_fit();
  }
  a.val.shrink_to_fit();
  to_m.assign(n, 0);
}

void sparse_stack(sparse_matrix<double>& a, const sparse_matrix<double>& b, bool first) {
  // Neither branch resizes A, so its entry, row and column arrays must already have room for the
  // result.
  if (first)
    knuth_copy(b.nrow, b.ncol, b.nnz, b.val.data(), b.row.data(), b.col.data(), b.prow.data(),
               b.pcol.data(), b.srow.data(), b.scol.data(), b.erow.data(), b.ecol.data(), a.nrow,
               a.ncol, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(),
               a.pcol.data(), a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data());
  else
    knuth_append_2a(a.nrow, a.ncol, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(),
                    a.pcol.data(), a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(),
                    b.nrow, b.ncol, b.nnz, b.val.data(), b.row.data(), b.col.data(), b.prow.data(),
                    b.pcol.data(), b.srow.data(), b.scol.data(), b.erow.data());
}

template <typename V>
void sparse_append_entries(sparse_matrix<V>& a, const sparse_matrix<double>& b, int row_offset) {
  for (int k = 0; k < b.nnz; k++) {
    const size_t kk = static_cast<size_t>(k);
    // Goes past check_place and the mnz test, so the caller must have sized A and set its row
    // count. With row_offset 10, an entry in row 2 of B lands in row 12.
    add_entry(a, b.row[kk] + row_offset, b.col[kk], b.val[kk]);
  }
}

// The template bodies are in this source file, so other sources can link only to the types listed
// here; using a template with another value type needs a line added.
template void sparse_size(sparse_matrix<double>&, int, int, int);
template void sparse_size(sparse_matrix<std::complex<double>>&, int, int, int);
template void sparse_fit(sparse_matrix<double>&, int, int);
template void sparse_begin(sparse_matrix<double>&, int, int, const char*);
template void sparse_begin(sparse_matrix<std::complex<double>>&, int, int, const char*);
template void sparse_append_entries(sparse_matrix<std::complex<double>>&,
                                    const sparse_matrix<double>&, int);
template void sparse_finish(const sparse_matrix<double>&, const char*, int, const char*,
                            const input_registry*, bool);
template void sparse_finish(const sparse_matrix<std::complex<double>>&, const char*, int,
                            const char*, const input_registry*, bool);
