// The record's own routines: zeroing, the solution vectors, the sweep store
// and the 64-bit capacity check that every size derived from the capacities
// goes through.
#include <algorithm>
#include <climits>
#include <iostream>

#include "halt.h"
#include "mat_class.h"
#include "mat_sparse.h"
#include "solve_class.h"

int capacity_int(const char* routine, const char* what, long long value) {
  if (value < 0 || value > INT_MAX) {
    std::cout << routine << ": " << what << " = " << value << " is beyond the capacity limit "
              << INT_MAX << "." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  return static_cast<int>(value);
}

void mat_class::initialise() {
  kcl.nnz = kcl.nrow = kcl.ncol = kcl.mnz = kcl.mrow = 0;
  ebce.nnz = ebce.nrow = ebce.ncol = ebce.mnz = ebce.mrow = ebce.mcol = 0;
  gbce.nnz = gbce.nrow = gbce.ncol = gbce.mnz = gbce.mrow = gbce.mcol = 0;
  sys.m.nnz = sys.m.nrow = sys.m.ncol = sys.m.mnz = sys.m.mrow = sys.m.mcol = 0;
  sys_c.m.nnz = sys_c.m.nrow = sys_c.m.ncol = sys_c.m.mnz = sys_c.m.mrow = 0;
  sys.elim.zero_counts();
  sys_c.elim.zero_counts();
  kcl_done = 0;
  ssw_layout_done = 0;
  ac_mat_done = 0;
  n_svec_x = 0;
}

// n_state, the steady-state state count, sizes nothing here any more: the
// vectors are as long as the dc and trns layout (layout_allocate adds what
// a startup or ssw section needs), and the shooting work, with the
// period-end vectors of its convergence test, waits for an ssw section
// (ssw_allocate_2).
void mat_class::allocate_1(int n_state) {
  (void)n_state;
  const int n = n_svec_max;
  for (std::vector<double>* v : {&svec, &svec_save, &delsvec, &svec_dir, &svec_hist1, &svec_hist2,
                                 &svec_old, &tol_spice, &delx_abs})
    v->assign(n, 0.0);
  for (std::vector<double>* v : {&svec_ssw_old, &tol_spice_ssw, &delx_abs_ssw}) v->clear();
  svec_flag.assign(n, 0);
  svec_c.assign(n_svec_ac, {0.0, 0.0});
  delsvec_c.assign(n_svec_ac, {0.0, 0.0});
  svec_flag_ac.assign(n_svec_ac, 0);
  x_svec_flag.assign(n_svec_x, 0);
}

void mat_class::layout_allocate(const solve_class* solve) {
  const bool ssw = solve->ssw == 1, first_ssw = ssw && ssw_layout_done == 0;
  const int rows_e = ssw ? mrow_ebce_ssw : solve->startup == 1 ? mrow_ebce_startup : 0;
  if (n_svec <= n_svec_max && rows_e <= ebce.mrow && !first_ssw) return;
  // Grown in place: a section never wrote beyond its own layout, so the new
  // places start as zero (or -1) as they would have at start-up, and a
  // solution carried into the section stays.
  const char* routine = "mat_class::layout_allocate";
  const int n = std::max(n_svec_max, n_svec);
  n_svec_max = n;
  const size_t nn = static_cast<size_t>(n);
  for (std::vector<double>* v : {&svec, &svec_save, &delsvec, &svec_dir, &svec_hist1, &svec_hist2,
                                 &svec_old, &tol_spice, &delx_abs})
    v->resize(nn, 0.0);
  svec_flag.resize(nn, 0);
  if (first_ssw) {
    // The steady state's own: the KCL rows, the local-variable entries and
    // the state list.
    ssw_layout_done = 1;
    sparse_size(kcl, kcl.mnz, kcl.mrow, n);
    jac_to_ebce_locv.assign(jac_to_ebce.size(), -1);
    const size_t s = static_cast<size_t>(m_ssw_state);
    for (std::vector<int>* v : {&ssw_state_flag, &ssw_state_no, &ssw_state_col, &ssw_sens_offs,
                                &ssw_piv_col, &ssw_piv_row, &ssw_piv_done})
      v->assign(s, 0);
    for (std::vector<double>* v : {&ssw_x, &ssw_x_start, &rhs_ssw, &ssw_delx, &ssw_dxdt})
      v->assign(s, 0.0);
  }
  ebce.mrow = std::max(ebce.mrow, rows_e);
  ebce.mcol = n;
  sparse_fit(ebce, ebce.mrow, n);
  for (std::vector<int>* v : {&row_type_ebce, &row_func_ebce, &row_ddt_ebce, &row_ddt_pntr_ebce,
                              &row_ddt_func_ebce, &row_locv_ssw, &row_locv_ebce, &ebce_row_to_m})
    v->resize(static_cast<size_t>(ebce.mrow), 0);
  gbce.mcol = n;
  sparse_fit(gbce, gbce.mrow, n);
  const int kcl_rows = ssw_layout_done == 1 ? kcl.mrow : 0;
  sys.m.mrow =
      capacity_int(routine, "mrow_m", static_cast<long long>(kcl_rows) + ebce.mrow + gbce.mrow);
  sys.m.mcol = n;
  const int n_col = std::max(sys.m.mcol, sys.m.mrow);
  const size_t rows = static_cast<size_t>(sys.m.mrow);
  sparse_fit(sys.m, sys.m.mrow, n_col);
  sys.rhs.resize(rows, 0.0);
  rhs_m_save.resize(rows, 0.0);
  for (std::vector<int>* v : {&row_ddt_func_m, &row_ddt_m, &row_locv_m, &rhs_flag, &rhs_indx,
                              &rhs_type, &ddt_col_m, &ddt_pntr_m, &ddt_flag_m})
    v->resize(rows, 0);
  if (ssw_layout_done == 1) ssw_col_to_state.resize(static_cast<size_t>(n_col), -1);
  sys.elim.fit_rows(sys.m.mrow);
}

// The store's vectors hold whatever the sweep writes; they start empty of
// meaning, so they are only sized.
void mat_class::allocate_2(int n) {
  svec_store.assign(n > 0 ? n : 0, std::vector<double>());
  for (std::vector<double>& v : svec_store) v.resize(n_svec);
}

void mat_class::delete_2(int n) {
  (void)n;  // the store knows its own length
  svec_store.clear();
  svec_store.shrink_to_fit();
}
