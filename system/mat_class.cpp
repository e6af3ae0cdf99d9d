// The system matrices' linear solves: thin calls into the elimination
// object of each system, which reads the stacked system mat_class holds;
// and the section's settings of those eliminations.
#include <complex>

#include "mat_class.h"
#include "solve_class.h"

gauss_system<double> mat_class::system_real() const {
  return {nrow_m, ncol_m, nnz_m,  row_m,  col_m, prow_m, pcol_m,
          srow_m, scol_m, erow_m, ecol_m, val_m, rhs_m};
}

gauss_system<std::complex<double>> mat_class::system_complex() const {
  return {nrow_m_c, ncol_m_c, nnz_m_c,  row_m_c,  col_m_c, prow_m_c, pcol_m_c,
          srow_m_c, scol_m_c, erow_m_c, ecol_m_c, val_m_c, rhs_m_c};
}

void mat_class::set_elimination_switches(const solve_class* solve) {
  elim.zero_piv = elim_c.zero_piv = x_elim.zero_piv = solve->zero_piv;
  elim.gauss_epsln = elim_c.gauss_epsln = x_elim.gauss_epsln = solve->gauss_epsln;
  matrix_superlu = solve->flag_matrix_superlu;
  matrix_sparse1 = solve->flag_matrix_sparse1;
  debug_gauss_1 = solve->flag_debug_gauss_1;
  debug_gauss_2 = solve->flag_debug_gauss_2;
}

void mat_class::size_elimination(int f_mnz_w, long long m_list2, long long m_list3) {
  elim.size(mrow_m, mnz_m, f_mnz_w, m_list2, m_list3);
}

void mat_class::size_elimination_c(int f_mnz_w, long long m_list2, long long m_list3) {
  elim_c.size(mrow_m_c, mnz_m_c, f_mnz_w, m_list2, m_list3);
}

void mat_class::gauss_1(int debug) {
  elim.order(system_real(), false, debug);
}

void mat_class::gauss_1a(int debug) {
  elim.order(system_real(), true, debug);
}

void mat_class::gauss_2(int mode, int debug, int& error, flags_class* flags) {
  (void)flags;  // not read
  elim.replay(system_real(), mode, debug, error);
}

void mat_class::solve_jac(int copy_rhs, int restore, int order, int solve, int mode,
                          flags_class* flags) {
  (void)flags;  // not read
  elim.solve(system_real(), copy_rhs, restore, order, solve, mode, 3, debug_gauss_1, debug_gauss_2);
}

void mat_class::gauss_1_c(int debug) {
  elim_c.order(system_complex(), false, debug);
}

void mat_class::gauss_1a_c(int debug) {
  elim_c.order(system_complex(), true, debug);
}

void mat_class::gauss_2_c(int mode, int debug, int& error) {
  elim_c.replay(system_complex(), mode, debug, error);
}

void mat_class::solve_jac_ac(int copy_rhs, int restore, int order, int solve, int mode) {
  // The complex retry replays in the mode of the first replay.
  elim_c.solve(system_complex(), copy_rhs, restore, order, solve, mode, mode, debug_gauss_1,
               debug_gauss_2);
}

gauss_system<double> mat_class::system_x() const {
  return {x_nrow_m, x_ncol_m, x_nnz_m,  x_row_m,  x_col_m, x_prow_m, x_pcol_m,
          x_srow_m, x_scol_m, x_erow_m, x_ecol_m, x_val_m, x_rhs_m};
}

void mat_class::x_gauss_1(int debug) {
  x_elim.order(system_x(), false, debug);
}

void mat_class::x_gauss_1a(int debug) {
  x_elim.order(system_x(), true, debug);
}

void mat_class::x_gauss_2(int mode, int debug, int& error, flags_class* flags) {
  (void)flags;  // not read
  x_elim.replay(system_x(), mode, debug, error);
}

void mat_class::x_solve_jac(int copy_rhs, int restore, int order, int solve, int mode,
                            flags_class* flags) {
  (void)flags;  // not read
  x_elim.solve(system_x(), copy_rhs, restore, order, solve, mode, 3, debug_gauss_1, debug_gauss_2);
}
