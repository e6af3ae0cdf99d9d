#include "mat_class.h"

#include <climits>
#include <complex>
#include <iostream>

#include "halt.h"

namespace {

// The work arrays of one system: entry arrays of f_mnz_w times the system's
// entry capacity, row arrays of its row capacity. Products in 64 bits.
template <typename V>
void size_work(gauss_fields<V> f, const char* name, const char* sfx, int mrow, int mnz, int f_mnz_w,
               long long m_list2, long long m_list3, long long& m_list1_out, long long& m_list2_out,
               long long& m_list3_out) {
  const long long mnz_w = static_cast<long long>(mnz) * static_cast<long long>(f_mnz_w);
  if (mrow < 0 || mnz < 0 || f_mnz_w < 1 || mnz_w > INT_MAX) {
    std::cout << name << ": work matrix too large: mnz_m" << sfx << "=" << mnz
              << " x F_MNZ_W=" << f_mnz_w << " = " << mnz_w << " entries, limit " << INT_MAX
              << "\n";
    std::cout << "  Halting..\n";
    halt_run();
  }
  f.mnz_w = static_cast<int>(mnz_w);
  for (std::vector<int>* v : {&f.row_w, &f.col_w, &f.prow_w, &f.pcol_w}) v->assign(f.mnz_w, -1);
  f.val_w.assign(f.mnz_w, V(0.0));
  for (std::vector<int>* v : {&f.srow_w, &f.scol_w, &f.erow_w, &f.ecol_w, &f.perm_row, &f.perm_col,
                              &f.perm_row_inv, &f.perm_col_inv, &f.mat_pp, &f.mat_rowexch})
    v->assign(mrow, -1);
  for (std::vector<V>* v : {&f.rhs_w, &f.x_w, &f.sol_w}) v->assign(mrow, V(0.0));
  m_list1_out = mnz_w;
  m_list2_out = m_list2;
  m_list3_out = m_list3;
  f.rec.clear();
}

}  // namespace

gauss_fields<double> mat_class::fields_real() {
  return {nrow_m,      ncol_m,       nnz_m,        row_m,       col_m,       prow_m,
          pcol_m,      srow_m,       scol_m,       erow_m,      ecol_m,      val_m,
          rhs_m,       nrow_w,       ncol_w,       nnz_w,       mnz_w,       row_w,
          col_w,       prow_w,       pcol_w,       srow_w,      scol_w,      erow_w,
          ecol_w,      val_w,        rhs_w,        x_w,         sol_w,       perm_row,
          perm_col,    perm_row_inv, perm_col_inv, mat_pp,      mat_rowexch, n_matttlop1,
          n_matttlop2, n_matttlop3,  m_matttlop1,  m_matttlop2, m_matttlop3, zero_piv,
          gauss_epsln, gauss_rec};
}

gauss_fields<std::complex<double>> mat_class::fields_complex() {
  return {nrow_m_c,      ncol_m_c,       nnz_m_c,        row_m_c,       col_m_c,
          prow_m_c,      pcol_m_c,       srow_m_c,       scol_m_c,      erow_m_c,
          ecol_m_c,      val_m_c,        rhs_m_c,        nrow_w_c,      ncol_w_c,
          nnz_w_c,       mnz_w_c,        row_w_c,        col_w_c,       prow_w_c,
          pcol_w_c,      srow_w_c,       scol_w_c,       erow_w_c,      ecol_w_c,
          val_w_c,       rhs_w_c,        x_w_c,          sol_w_c,       perm_row_c,
          perm_col_c,    perm_row_inv_c, perm_col_inv_c, mat_pp_c,      mat_rowexch_c,
          n_matttlop1_c, n_matttlop2_c,  n_matttlop3_c,  m_matttlop1_c, m_matttlop2_c,
          m_matttlop3_c, zero_piv_c,     gauss_epsln_c,  gauss_rec_c};
}

void mat_class::size_elimination(int f_mnz_w, long long m_list2, long long m_list3) {
  size_work(fields_real(), "size_elimination", "", mrow_m, mnz_m, f_mnz_w, m_list2, m_list3,
            m_matttlop1, m_matttlop2, m_matttlop3);
}

void mat_class::size_elimination_c(int f_mnz_w, long long m_list2, long long m_list3) {
  size_work(fields_complex(), "size_elimination_c", "_c", mrow_m_c, mnz_m_c, f_mnz_w, m_list2,
            m_list3, m_matttlop1_c, m_matttlop2_c, m_matttlop3_c);
}

void mat_class::gauss_1(int debug) {
  gauss_fields<double> f = fields_real();
  gauss_order(f, gauss_texts_real, false, debug);
}

void mat_class::gauss_1a(int debug) {
  gauss_fields<double> f = fields_real();
  gauss_order(f, gauss_texts_real, true, debug);
}

void mat_class::gauss_2(int mode, int debug, int& error, flags_class* flags) {
  (void)flags;  // not read
  gauss_fields<double> f = fields_real();
  gauss_replay(f, gauss_texts_real, mode, debug, error);
}

void mat_class::solve_jac(int copy_rhs, int restore, int order, int solve, int mode,
                          flags_class* flags) {
  (void)flags;  // not read
  gauss_fields<double> f = fields_real();
  gauss_solve(f, gauss_texts_real, copy_rhs, restore, order, solve, mode, 3, debug_gauss_1,
              debug_gauss_2);
}

void mat_class::gauss_1_c(int debug) {
  gauss_fields<std::complex<double>> f = fields_complex();
  gauss_order(f, gauss_texts_complex, false, debug);
}

void mat_class::gauss_1a_c(int debug) {
  gauss_fields<std::complex<double>> f = fields_complex();
  gauss_order(f, gauss_texts_complex, true, debug);
}

void mat_class::gauss_2_c(int mode, int debug, int& error) {
  gauss_fields<std::complex<double>> f = fields_complex();
  gauss_replay(f, gauss_texts_complex, mode, debug, error);
}

void mat_class::solve_jac_ac(int copy_rhs, int restore, int order, int solve, int mode) {
  gauss_fields<std::complex<double>> f = fields_complex();
  // The complex retry replays in the mode of the first replay.
  gauss_solve(f, gauss_texts_complex, copy_rhs, restore, order, solve, mode, mode, debug_gauss_1,
              debug_gauss_2);
}
