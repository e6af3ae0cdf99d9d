#include "mat_sparse.h"

#include <algorithm>
#include <iostream>

#include "halt.h"
#include "knuth.h"
#include "mat_files.h"

sparse_ref kcl_ref(mat_class& m) {
  return {m.nnz_kcl,  m.nrow_kcl, m.ncol_kcl, m.mnz_kcl,  m.val_kcl,  m.row_kcl, m.col_kcl,
          m.prow_kcl, m.pcol_kcl, m.srow_kcl, m.erow_kcl, m.scol_kcl, m.ecol_kcl};
}

sparse_ref ebce_ref(mat_class& m) {
  return {m.nnz_ebce,  m.nrow_ebce, m.ncol_ebce, m.mnz_ebce,  m.val_ebce,  m.row_ebce, m.col_ebce,
          m.prow_ebce, m.pcol_ebce, m.srow_ebce, m.erow_ebce, m.scol_ebce, m.ecol_ebce};
}

sparse_ref gbce_ref(mat_class& m) {
  return {m.nnz_gbce,  m.nrow_gbce, m.ncol_gbce, m.mnz_gbce,  m.val_gbce,  m.row_gbce, m.col_gbce,
          m.prow_gbce, m.pcol_gbce, m.srow_gbce, m.erow_gbce, m.scol_gbce, m.ecol_gbce};
}

sparse_ref system_ref(mat_class& m) {
  return {m.nnz_m,  m.nrow_m, m.ncol_m, m.mnz_m,  m.val_m,  m.row_m, m.col_m,
          m.prow_m, m.pcol_m, m.srow_m, m.erow_m, m.scol_m, m.ecol_m};
}

void sparse_size(sparse_ref a, int mnz, int mrow, int mcol) {
  a.mnz = mnz;
  a.val.assign(static_cast<size_t>(mnz), 0.0);
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol})
    v->assign(static_cast<size_t>(mnz), 0);
  for (std::vector<int>* v : {&a.srow, &a.erow}) v->assign(static_cast<size_t>(mrow), 0);
  for (std::vector<int>* v : {&a.scol, &a.ecol}) v->assign(static_cast<size_t>(mcol), 0);
}

void sparse_size_limit(sparse_ref a, int mnz, int mrow, int mcol) {
  sparse_size(a, 0, mrow, mcol);
  a.mnz = mnz;
}

namespace {

// Room for one more entry: the arrays doubled, never beyond the limit.
void grow_entries(sparse_ref a) {
  const size_t held = a.val.size();
  const size_t limit = static_cast<size_t>(a.mnz);
  const size_t n = std::min(limit, std::max<size_t>(1024, 2 * held));
  a.val.resize(n, 0.0);
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol}) v->resize(n, 0);
}

}  // namespace

void sparse_begin(sparse_ref a, int nrow, int ncol, const char* routine) {
  if (nrow < 0 || ncol < 0 || nrow > static_cast<int>(a.srow.size()) ||
      ncol > static_cast<int>(a.scol.size())) {
    std::cout << routine << ": " << nrow << " rows and " << ncol
              << " columns exceed the capacities " << a.srow.size() << " and " << a.scol.size()
              << "." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  a.nrow = nrow;
  a.ncol = ncol;
  knuth_zero(a.nrow, a.ncol, a.nnz, a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data());
}

int sparse_add(sparse_ref a, int r, int c, double value, bool reuse, const char* routine,
               const std::string& full_report) {
  if (r < 0 || r >= a.nrow || c < 0 || c >= a.ncol) {
    std::cout << routine << ": entry (" << r << ", " << c << ") lies outside the " << a.nrow
              << " x " << a.ncol << " matrix." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  if (reuse) {
    truefalse found = F;
    int position = -1;
    knuth_check_ij(a.ncol, a.col.data(), a.prow.data(), a.srow.data(), r, c, found, position);
    if (found == T) return position;
  }
  if (a.nnz >= a.mnz) halt_run(full_report);
  if (a.nnz >= static_cast<int>(a.val.size())) grow_entries(a);
  const int k = a.nnz;
  knuth_addentry(a.nrow, a.ncol, a.nnz, a.val.data(), a.row.data(), a.col.data(), a.prow.data(),
                 a.pcol.data(), a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), r, c,
                 value);
  return k;
}

void sparse_finish(sparse_ref a, const char* context, int dump, const char* file_name) {
  check_knuth(a.nrow, a.ncol, a.nnz, a.row.data(), a.col.data(), a.prow.data(), a.pcol.data(),
              a.srow.data(), a.scol.data(), a.erow.data(), a.ecol.data(), context);
  if (dump == 1)
    mat_write_knuthij1(a.nrow, a.ncol, a.nnz, a.val.data(), a.col.data(), a.srow.data(),
                       a.prow.data(), file_name);
}

void sparse_shrink(sparse_ref a, std::vector<int>& to_m) {
  const size_t n = static_cast<size_t>(a.nnz);
  a.mnz = a.nnz;
  a.val.assign(n, 0.0);
  for (std::vector<int>* v : {&a.row, &a.col, &a.prow, &a.pcol}) {
    v->resize(n);
    v->shrink_to_fit();
  }
  a.val.shrink_to_fit();
  to_m.assign(n, 0);
}

void sparse_stack(sparse_ref a, sparse_ref b, bool first) {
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
