// One sparse matrix of mat_class seen through references to its fields, so
// that sizing, emptying, adding with entry reuse, checking and dumping are
// written once for the KCL, ebce, gbce and stacked matrices.
#ifndef MAT_SPARSE_H
#define MAT_SPARSE_H

#include <string>
#include <vector>

#include "mat_class.h"

struct sparse_ref {
  int& nnz;
  int& nrow;
  int& ncol;
  int& mnz;
  std::vector<double>& val;
  std::vector<int>&row, &col, &prow, &pcol, &srow, &erow, &scol, &ecol;
};

sparse_ref kcl_ref(mat_class& m);
sparse_ref ebce_ref(mat_class& m);
sparse_ref gbce_ref(mat_class& m);
sparse_ref system_ref(mat_class& m);

// Columns of a system that no equation row can be assigned to: a maximum
// matching of rows to columns, each row first offered the first entry it
// was built with (a block's function lists the variable it drives first),
// then augmenting paths for the rows left over. In a system with more
// columns than rows these are the variables nothing drives.
std::vector<int> unmatched_columns(sparse_ref a);

// Sizes the entry arrays to mnz, the row arrays to mrow and the column
// arrays to mcol, all zero; the counts are left alone except mnz.
void sparse_size(sparse_ref a, int mnz, int mrow, int mcol);
// The same with the entry arrays empty: sparse_add grows them as entries
// come, up to the limit mnz, so that a generous limit costs no memory.
void sparse_size_limit(sparse_ref a, int mnz, int mrow, int mcol);
// Sets the present row and column counts, after checking them against the
// arrays (a layout longer than the capacities halts naming routine).
void sparse_begin(sparse_ref a, int nrow, int ncol, const char* routine);
// Adds entry (r, c) with the value, or, with reuse, returns the entry already
// at (r, c). A full matrix halts with the report (its lines, each ended by a
// newline); a row or column outside the matrix halts naming routine.
int sparse_add(sparse_ref a, int r, int c, double value, bool reuse, const char* routine,
               const std::string& full_report);
// Cuts the entry arrays to the entries in use (mnz = nnz) and sizes to_m,
// the map of each entry into the stacked system, to match, zeroed.
void sparse_shrink(sparse_ref a, std::vector<int>& to_m);
// B copied into A (first) or appended below A's rows.
void sparse_stack(sparse_ref a, sparse_ref b, bool first);
// The structural check and, when dump is 1, the dump to file_name.
void sparse_finish(sparse_ref a, const char* context, int dump, const char* file_name);

#endif
