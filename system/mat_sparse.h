// Sizing, emptying, adding with entry reuse, stacking, checking and dumping
// of one sparse_matrix, written once for the KCL, ebce, gbce, AC, x and
// stacked matrices of mat_class, real or complex.
#ifndef MAT_SPARSE_H
#define MAT_SPARSE_H

#include <string>
#include <vector>

#include "mat_class.h"

// Columns of a system that no equation row can be assigned to: a maximum
// matching of rows to columns, each row first offered the first entry it
// was built with (a block's function lists the variable it drives first),
// then augmenting paths for the rows left over. In a system with more
// columns than rows these are the variables nothing drives.
std::vector<int> unmatched_columns(const sparse_matrix<double>& a);

// Sizes the entry arrays to mnz, the row arrays to mrow and the column
// arrays to mcol, all zero; the counts are left alone except mnz.
template <typename V>
void sparse_size(sparse_matrix<V>& a, int mnz, int mrow, int mcol);
// The same with the entry arrays empty: sparse_add grows them as entries
// come, up to the limit mnz, so that a generous limit costs no memory.
void sparse_size_limit(sparse_matrix<double>& a, int mnz, int mrow, int mcol);
// Sets the present row and column counts, after checking them against the
// arrays (a layout longer than the capacities halts naming routine).
template <typename V>
void sparse_begin(sparse_matrix<V>& a, int nrow, int ncol, const char* routine);
// Adds entry (r, c) with the value, or, with reuse, returns the entry already
// at (r, c). A full matrix halts with the report (its lines, each ended by a
// newline); a row or column outside the matrix halts naming routine.
int sparse_add(sparse_matrix<double>& a, int r, int c, double value, bool reuse,
               const char* routine, const std::string& full_report);
// Grows the row arrays to mrow and the column arrays to mcol where they are
// shorter (new places zero; nothing shrinks): a matrix sized for the
// narrower layouts takes a wider one on.
template <typename V>
void sparse_fit(sparse_matrix<V>& a, int mrow, int mcol);
// Grows the entry arrays to hold n entries where they hold fewer (n at most
// mnz: the callers have checked their counts against it).
void sparse_fit_entries(sparse_matrix<double>& a, int n);

// The entries a pattern built row after row would hold, counted without
// holding them: add makes the checks sparse_add makes, in its order and
// with its reports (a place outside the matrix, an entry beyond mnz, an
// entry added twice), and returns the entry sparse_add would. Rows are
// filled one at a time in increasing order, as the patterns that are
// counted this way are.
class sparse_count {
 public:
  sparse_count(int nrow, int ncol, int mnz) : nrow_(nrow), ncol_(ncol), mnz_(mnz) {}
  int add(int r, int c, bool reuse, const char* routine, const std::string& full_report);
  int nnz() const { return nnz_; }

 private:
  int nrow_, ncol_, mnz_;
  int nnz_ = 0;
  int row_ = -1;
  std::vector<std::pair<int, int>> cols_;  // (column, entry) of the row being filled
};

// Cuts the entry arrays to the entries in use (the capacity mnz stays).
void sparse_cut(sparse_matrix<double>& a);
// Cuts the entry arrays to the entries in use (mnz = nnz) and sizes to_m,
// the map of each entry into the stacked system, to match, zeroed.
void sparse_shrink(sparse_matrix<double>& a, std::vector<int>& to_m);
// B copied into A (first) or appended below A's rows.
void sparse_stack(sparse_matrix<double>& a, const sparse_matrix<double>& b, bool first);
// B's entries added below A's rows from row_offset on, in B's entry order
// (entry k of B becomes entry nnz + k of A), with B's values.
template <typename V>
void sparse_append_entries(sparse_matrix<V>& a, const sparse_matrix<double>& b, int row_offset);
// The structural check and, when dump is 1, the dump to file_name (which
// may not be one of inputs, the run's inputs read); with as_complex the
// values are written as complex numbers (the AC patterns).
template <typename V>
void sparse_finish(const sparse_matrix<V>& a, const char* context, int dump, const char* file_name,
                   const input_registry* inputs, bool as_complex = false);

#endif
