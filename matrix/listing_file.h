// Shared by the kit's writers: opening an output file with a warning when it
// cannot be created, and the knuth listing layout.
#ifndef LISTING_FILE_H
#define LISTING_FILE_H

#include <fstream>
#include <ostream>

class input_registry;

// Opens file_name for writing (created or cut to zero length). When that
// fails, prints one warning line naming routine and file on standard output
// and returns false; the caller then writes nothing and goes on. A file
// that may not be written (one of inputs, the run's inputs read, when given)
// halts first.
bool open_listing(std::ofstream& out, const char* routine, const char* file_name,
                  const input_registry* inputs = nullptr);

// The knuth listing: counts, srow, scol, prow, pcol, erow, ecol (when
// with_links) and "row, col, val:", default notation, two blanks between
// items, every line flushed.
template <typename V>
void write_knuth_listing(std::ostream& out, bool with_links, int n_row, int n_col, int nnz,
                         const V* val, const int* row, const int* col, const int* srow,
                         const int* scol, const int* prow, const int* pcol, const int* erow,
                         const int* ecol) {
  auto section = [&out](const char* heading, int n, const int* a) {
    out << heading << std::endl;
    for (int i = 0; i < n; ++i) out << i << "  " << a[i] << std::endl;
  };
  if (with_links) {
    out << "n_row = " << n_row << ", n_col = " << n_col << std::endl;
    section("srow:", n_row, srow);
    section("scol:", n_col, scol);
    section("prow:", nnz, prow);
    section("pcol:", nnz, pcol);
    section("erow:", n_row, erow);
    section("ecol:", n_col, ecol);
  }
  out << "row, col, val:" << std::endl;
  for (int k = 0; k < nnz; ++k)
    out << k << "  " << row[k] << "  " << col[k] << "  " << val[k] << std::endl;
}

#endif
