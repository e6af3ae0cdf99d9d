/*
 * Reads vectors and matrices from text files and writes them, or sparse linked forms, as listings.
 * Reading goes through token_file, which hands out one checked token at a time and ends the run on
 * bad input, so the readers themselves carry no error paths except for capacity. Writers open
 * their file through open_listing, return quietly if that fails, and finish with close_dump_file.
 * Dense listings of a linked form are made by converting into a temporary block and passing that
 * to the ordinary dense writer.
 */
#include "mat_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "listing_file.h"
#include "written_files.h"
#include "memory_file.h"
#include "mat_convert.h"

namespace {

using cplx = std::complex<double>;

// ---- Reading --------------------------------------------------------------

bool whole_double(const std::string& s, double& v) {
  // The empty string needs its own test: strtod would consume nothing and leave end at the start,
  // which here is also the end, and so would pass the last check. That check demands that the
  // whole string was used, so "2.5" is accepted and "2.5x" is not.
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

bool parse_value(const std::string& s, double& v) {
  return whole_double(s, v);
}

// "(1.5,-2)" is cut at the comma into 1.5 and -2, while "(3)" and "3" leave the imaginary part 0.
// "()" fails on its empty inside, and "(1,2,3)" fails because "2,3" is not one number. v is set
// only on success. As tokens end at whitespace, a complex value must be written without blanks
// inside.
bool parse_value(const std::string& s, cplx& v) {
  double re = 0.0;
  double im = 0.0;
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    const std::string inner = s.substr(1, s.size() - 2);
    const size_t comma = inner.find(',');
    if (comma == std::string::npos) {
      if (!whole_double(inner, re)) return false;
    } else if (!whole_double(inner.substr(0, comma), re) ||
               !whole_double(inner.substr(comma + 1), im)) {
      return false;
    }
  } else if (!whole_double(s, re)) {
    return false;
  }
  v = cplx(re, im);
  return true;
}

// Whitespace-separated tokens of one input file. A missing file, a file that
// ends early and a token that is not a number all end the run: a silently
// short read would hand the caller unset values.
class token_file {
 public:
  token_file(const char* routine, const char* file_name) : routine_(routine), name_(file_name) {
    in_.open(file_name, file_need::regular);  // a token is read without a length limit
    if (!in_) {
      std::cout << routine_ << ": \n";
      std::cout << "file " << name_ << " does not exist. Halting...\n";
      halt_run();
    }
  }

  std::string next() {
    std::string t;
    if (!(in_ >> t)) {
      std::cout << routine_ << ": file " << name_ << " ends too early. Halting...\n";
      halt_run();
    }
    return t;
  }

  int count() {
    const std::string t = next();
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a bad count.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The end test refuses tokens such as "3.0" that are only partly an integer. The comparison
    // with INT_MAX matters where long is wider than int, as the cast below would then change the
    // value.
    if (t.empty() || end != t.c_str() + t.size() || errno != 0 || v < 0 || v > INT_MAX) {
      std::cout << routine_ << ": bad count " << t << " in file " << name_ << ". Halting...\n";
      halt_run();
    }
    return static_cast<int>(v);
  }

  // V selects the parse_value overload, so one method serves real and complex files; it has to be
  // named in the call because no argument reveals it.
  template <typename V>
  V value() {
    const std::string t = next();
    V v{};
    if (!parse_value(t, v)) {
      std::cout << routine_ << ": cannot read a number from " << t << " in file " << name_
                << ". Halting...\n";
      halt_run();
    }
    return v;
  }

 private:
  // Both names are kept as pointers, not copies, so the strings must outlive the object. They are
  // used in the messages of later reads.
  const char* routine_;
  const char* name_;
  memory_file in_;
};

void too_large(const char* routine, const char* what, int n, int m) {
  std::cout << routine << ": " << what << " too large.\n";
  std::cout << "  " << what << " = " << n << ", m" << (what + 1) << " = " << m << "\n";
  std::cout << "  Halting...\n";
  halt_run();
}

// Stores values in file order, whatever indices the file gives: the tokens 2, 7, 10.5, 3, 20 set n
// = 2, x[0] = 10.5 and x[1] = 20. The capacity test comes before the first store, and a count of 0
// leaves x untouched.
template <typename V>
void read_vector(const char* routine, int& n, int m, V* x, const char* file_name) {
  token_file in(routine, file_name);
  n = in.count();
  if (n > m) {
    std::cout << routine << ": n too large.\n";
    std::cout << "  n = " << n << ", m = " << m << "\n";
    std::cout << "  Halting...\n";
    halt_run();
  }
  for (int i = 0; i < n; ++i) {
    // The token must be consumed to reach the value behind it, and it still has to be a number or
    // the run halts.
    in.value<double>();  // the index, not used
    x[i] = in.value<V>();
  }
}

template <typename V>
void read_matrix(const char* routine, int& n_row, int& n_col, int m_row, int m_col, V** a,
                 const char* file_name) {
  token_file in(routine, file_name);
  n_row = in.count();
  n_col = in.count();
  // Both dimensions are tested before any element is stored, since a[i][j] below relies on them.
  if (n_row > m_row) too_large(routine, "n_row", n_row, m_row);
  if (n_col > m_col) too_large(routine, "n_col", n_col, m_col);
  for (int i = 0; i < n_row; ++i)
    for (int j = 0; j < n_col; ++j) a[i][j] = in.value<V>();
}

// ---- Writing --------------------------------------------------------------

template <typename V>
void write_ij(std::ostream& out, int n_row, int n_col, V** a) {
  out << "n_row = " << n_row << ", n_col = " << n_col << std::endl;
  out << "a matrix:" << std::endl;
  for (int i = 0; i < n_row; ++i) {
    for (int j = 0; j < n_col; ++j)
      out << "i = " << i << ", j = " << j << ", a = " << a[i][j] << std::endl;
    out << std::endl;
  }
}

// A non-null console selects that stream, and file_name is then never looked at, so it may be
// null. The capacity tests come before the open, so a block that is too large halts the run with
// an existing file still intact.
template <typename V>
void checked_write_ij(const char* routine, std::ostream* console, int n_row, int n_col, int m_row,
                      int m_col, V** a, const char* file_name) {
  if (n_row > m_row) too_large(routine, "n_row", n_row, m_row);
  if (n_col > m_col) too_large(routine, "n_col", n_col, m_col);
  if (console != nullptr) {
    // The stream's format is used as it stands: after vector_write_console has switched std::cout
    // to scientific notation, these values appear in it too.
    write_ij(*console, n_row, n_col, a);
    return;
  }
  std::ofstream out;
  if (!open_listing(out, routine, file_name)) return;
  write_ij(out, n_row, n_col, a);
  close_dump_file(out, file_name);
}

// A temporary dense block filled by the conversion, then listed; capacities
// equal the size, so neither capacity check can fail.
template <typename V, typename Fill, typename Write>
void knuth_as_dense(int n_row, int n_col, Fill fill, Write write) {
  // Negative sizes are taken as 0, because converting them to size_t would ask for a huge block.
  const int rows = n_row > 0 ? n_row : 0;
  const int cols = n_col > 0 ? n_col : 0;
  // The cast makes the product a size_t one; rows * cols in int could overflow for a large matrix.
  std::vector<V> store(static_cast<size_t>(rows) * cols);
  // The spare pointer keeps the array from being empty when there are no rows.
  std::vector<V*> a(rows + 1);
  for (int i = 0; i < rows; ++i) a[i] = store.data() + static_cast<size_t>(i) * cols;
  fill(a.data());
  write(a.data());
}

void write_entry(std::ostream& out, int c, double v) {
  out << std::setw(3) << c << "  " << std::setw(11) << v << std::endl;
}

// Prints the parts as two columns instead of the "(re,im)" form that streaming v would give. The
// width is set again for each part because setw holds for one item only.
void write_entry(std::ostream& out, int c, const cplx& v) {
  out << std::setw(3) << c << "  " << std::setw(11) << v.real() << "  " << std::setw(11) << v.imag()
      << std::endl;
}

// Lists the entries in chain order, which need not be ascending by column. nnz is only printed in
// the heading; the links alone decide which entries appear.
template <typename V>
void write_knuthij1(const char* routine, int n_row, int n_col, int nnz, const V* val,
                    const int* col, const int* srow, const int* prow, const char* file_name,
                    const input_registry* inputs) {
  std::ofstream out;
  if (!open_listing(out, routine, file_name, inputs)) return;
  out << std::scientific << std::setprecision(4);
  out << "nnz = " << nnz << std::endl;
  for (int i = 0; i < n_row; ++i) {
    out << "i_row = " << i << std::endl;
    int k = srow[i];
    // The visit count ends the walk on links that form a ring, so the listing stays finite.
    for (int visited = 0; k != -1 && visited <= n_col; ++visited) {
      write_entry(out, col[k], val[k]);
      k = prow[k];
    }
  }
  close_dump_file(out, file_name);
}

}  // namespace

void vector_write(int n, const double* x, const char* file_name, const input_registry* inputs) {
  std::ofstream out;
  if (!open_listing(out, "vector_write", file_name, inputs)) return;
  // These settings last for the whole stream, whereas the widths in the loop have to be repeated
  // for each item.
  out << std::scientific << std::setprecision(4);
  for (int i = 0; i < n; ++i)
    out << std::setw(2) << i << "  " << std::setw(11) << x[i] << std::endl;
  close_dump_file(out, file_name);
}

void vector_write_c(int n, const cplx* x, const char* file_name, const input_registry* inputs) {
  std::ofstream out;
  if (!open_listing(out, "vector_write_c", file_name, inputs)) return;
  for (int i = 0; i < n; ++i) out << i << "  " << x[i] << std::endl;
  close_dump_file(out, file_name);
}

void vector_write_console(int n, const double* x) {
  std::cout << std::scientific << std::setprecision(4);
  for (int i = 0; i < n; ++i)
    std::cout << std::setw(2) << i << "  " << std::setw(11) << x[i] << std::endl;
}

void vector_read(int& n, int m, double* x, const char* file_name) {
  read_vector("vector_read", n, m, x, file_name);
}

void vector_read_c(int& n, int m, cplx* x, const char* file_name) {
  read_vector("vector_read_c", n, m, x, file_name);
}

void mat_read(int& n_row, int& n_col, int m_row, int m_col, double** a, const char* file_name) {
  read_matrix("mat_read", n_row, n_col, m_row, m_col, a, file_name);
}

void mat_read_c(int& n_row, int& n_col, int m_row, int m_col, cplx** a, const char* file_name) {
  read_matrix("mat_read_c", n_row, n_col, m_row, m_col, a, file_name);
}

void mat_write_ij(const int& n_row, const int& n_col, int m_row, int m_col, double** a,
                  const char* file_name) {
  checked_write_ij("mat_write_ij", nullptr, n_row, n_col, m_row, m_col, a, file_name);
}

void mat_write_ij_c(const int& n_row, const int& n_col, int m_row, int m_col, cplx** a,
                    const char* file_name) {
  checked_write_ij("mat_write_ij_c", nullptr, n_row, n_col, m_row, m_col, a, file_name);
}

void mat_write_ij_console(const int& n_row, const int& n_col, int m_row, int m_col, double** a) {
  checked_write_ij("mat_write_ij_console", &std::cout, n_row, n_col, m_row, m_col, a, nullptr);
}

void mat_write_knuth_ij(const int& n_row, const int& n_col, const double* val, const int* row,
                        const int* col, const int* prow, const int* srow, const char* file_name) {
  // The block has to be filled before it is written, and passing F keeps the conversion from also
  // producing its own "mat_ij.dat". Messages carry the name of the inner routine: an entry outside
  // the matrix is reported by knuth_to_ij, a file that cannot be opened by mat_write_ij.
  knuth_as_dense<double>(
      n_row, n_col,
      [&](double** a) { knuth_to_ij(n_row, n_col, n_row, n_col, a, val, row, col, prow, srow, F); },
      [&](double** a) { mat_write_ij(n_row, n_col, n_row, n_col, a, file_name); });
}

void mat_write_knuth_ij_c(const int& n_row, const int& n_col, const cplx* val, const int* row,
                          const int* col, const int* prow, const int* srow, const char* file_name) {
  knuth_as_dense<cplx>(
      n_row, n_col,
      [&](cplx** a) { knuth_to_ij_c(n_row, n_col, n_row, n_col, a, val, row, col, prow, srow, F); },
      [&](cplx** a) { mat_write_ij_c(n_row, n_col, n_row, n_col, a, file_name); });
}

void mat_write_knuth_ij_console(const int& n_row, const int& n_col, const double* val,
                                const int* row, const int* col, const int* prow, const int* srow) {
  knuth_as_dense<double>(
      n_row, n_col,
      [&](double** a) { knuth_to_ij(n_row, n_col, n_row, n_col, a, val, row, col, prow, srow, F); },
      [&](double** a) { mat_write_ij_console(n_row, n_col, n_row, n_col, a); });
}

void mat_write_knuthij1(int n_row, int n_col, int nnz, const double* val, const int* col,
                        const int* srow, const int* prow, const char* file_name,
                        const input_registry* inputs) {
  // No row array is needed, as an entry's row is the one whose chain it is found in.
  write_knuthij1("mat_write_knuthij1", n_row, n_col, nnz, val, col, srow, prow, file_name, inputs);
}

void mat_write_knuthij1_c(int n_row, int n_col, int nnz, const cplx* val, const int* col,
                          const int* srow, const int* prow, const char* file_name,
                          const input_registry* inputs) {
  write_knuthij1("mat_write_knuthij1_c", n_row, n_col, nnz, val, col, srow, prow, file_name,
                 inputs);
}

void mat_write_knuth(int n_row, int n_col, int nnz, const double* val, const int* row,
                     const int* col, const int* srow, const int* scol, const int* prow,
                     const int* pcol, const int* erow, const int* ecol, const char* file_name) {
  std::ofstream out;
  if (!open_listing(out, "mat_write_knuth", file_name)) return;
  write_knuth_listing(out, true, n_row, n_col, nnz, val, row, col, srow, scol, prow, pcol, erow,
                      ecol);
  close_dump_file(out, file_name);
}

void mat_write_knuth_c(int n_row, int n_col, int nnz, const cplx* val, const int* row,
                       const int* col, const int* srow, const int* scol, const int* prow,
                       const int* pcol, const int* erow, const int* ecol, const char* file_name) {
  std::ofstream out;
  if (!open_listing(out, "mat_write_knuth_c", file_name)) return;
  write_knuth_listing(out, true, n_row, n_col, nnz, val, row, col, srow, scol, prow, pcol, erow,
                      ecol);
  close_dump_file(out, file_name);
}

void mat_write_knuth_console(int n_row, int n_col, int nnz, const double* val, const int* row,
                             const int* col, const int* srow, const int* scol, const int* prow,
                             const int* pcol, const int* erow, const int* ecol) {
  write_knuth_listing(std::cout, true, n_row, n_col, nnz, val, row, col, srow, scol, prow, pcol,
                      erow, ecol);
}

void mat_write_knuth_console_1(int n_row, int n_col, int nnz, const double* val, const int* row,
                               const int* col, const int* srow, const int* scol, const int* prow,
                               const int* pcol, const int* erow, const int* ecol) {
  // The false argument is what limits the output to the entry section; the other writers here pass
  // true for the whole form.
  write_knuth_listing(std::cout, false, n_row, n_col, nnz, val, row, col, srow, scol, prow, pcol,
                      erow, ecol);
}

void mat_write_colcompressed(int n_col, int nnz, const int* cn, const int* row_index,
                             const double* val, const char* file_name) {
  std::ofstream out;
  if (!open_listing(out, "mat_write_colcompressed", file_name)) return;
  out << std::scientific << std::setprecision(4);
  out << "n_col = " << n_col << std::endl;
  out << "cn:" << std::endl;
  // Runs to n_col inclusive because cn has one element more than there are columns, the last being
  // the end of the final column.
  for (int i = 0; i <= n_col; ++i) out << std::setw(3) << i << " " << cn[i] << std::endl;
  out << std::endl;
  out << "row_index and val:" << std::endl;
  // The length comes from nnz, not from cn, so nnz should equal cn[n_col] for the listing to cover
  // exactly the entries of the columns.
  for (int i = 0; i < nnz; ++i) {
    out << std::setw(3) << i << " " << std::setw(3) << row_index[i] << " " << std::setw(11)
        << val[i] << std::endl;
  }
  close_dump_file(out, file_name);
}
