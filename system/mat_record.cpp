// The record's own routines: zeroing, the solution vectors, the sweep store
// and the 64-bit capacity check that every size derived from the capacities
// goes through.
#include <climits>
#include <iostream>

#include "halt.h"
#include "mat_class.h"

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
// vectors are as long as the widest layout but the steady state's (which
// ssw_layout_allocate adds), and the shooting work, with the period-end
// vectors of its convergence test, waits for an ssw section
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
