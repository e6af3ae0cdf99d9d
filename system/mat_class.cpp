// The system matrices' linear solves: thin calls into the elimination
// object of each linear system mat_class holds; and the section's settings
// of those eliminations.
#include <cmath>
#include <complex>
#include <limits>

#include "mat_class.h"
#include "solve_class.h"

void mat_class::set_elimination_settings(const solve_class* solve) {
  // The three eliminations share the section's pivot bounds.
  for (elimination<double>* e : {&sys.elim, &x_sys.elim}) {
    e->zero_piv = solve->zero_piv;
    e->gauss_epsln = solve->gauss_epsln;
  }
  sys_c.elim.zero_piv = solve->zero_piv;
  sys_c.elim.gauss_epsln = solve->gauss_epsln;
  matrix_superlu = solve->flag_matrix_superlu;
  matrix_sparse1 = solve->flag_matrix_sparse1;
  debug_gauss_1 = solve->flag_debug_gauss_1;
  debug_gauss_2 = solve->flag_debug_gauss_2;
}

void mat_class::gauss_1(int debug) {
  sys.elim.order(sys.system(), false, debug);
}

void mat_class::gauss_1a(int debug) {
  sys.elim.order(sys.system(), true, debug);
}

void mat_class::gauss_2(int mode, int debug, int& error, flags_class* flags) {
  (void)flags;  // not read
  sys.elim.replay(sys.system(), mode, debug, error);
}

void mat_class::solve_jac(int copy_rhs, int restore, int order, int solve, int mode,
                          flags_class* flags) {
  (void)flags;  // not read
  sys.elim.solve(sys.system(),
                 {copy_rhs, restore, order, solve, mode, 3, debug_gauss_1, debug_gauss_2});
}

void mat_class::refine_jac() {
  sys.elim.refine(sys.system(),
                  svec.size() >= static_cast<size_t>(sys.m.nrow) ? svec.data() : nullptr);
}

void mat_class::gauss_1_c(int debug) {
  sys_c.elim.order(sys_c.system(), false, debug);
}

void mat_class::gauss_1a_c(int debug) {
  sys_c.elim.order(sys_c.system(), true, debug);
}

void mat_class::gauss_2_c(int mode, int debug, int& error) {
  sys_c.elim.replay(sys_c.system(), mode, debug, error);
}

void mat_class::solve_jac_ac(int copy_rhs, int restore, int order, int solve, int mode) {
  // The complex retry replays in the mode of the first replay.
  sys_c.elim.solve(sys_c.system(),
                   {copy_rhs, restore, order, solve, mode, mode, debug_gauss_1, debug_gauss_2});
}

void mat_class::refine_jac_ac() {
  sys_c.elim.refine(sys_c.system(),
                    svec_c.size() >= static_cast<size_t>(sys_c.m.nrow) ? svec_c.data() : nullptr);
}

bool mat_class::solve_jac_ac_equilibrated() {
  if (!scales_c.measure(sys_c.m)) return false;
  scales_c.apply(sys_c.m, sys_c.rhs);
  // Ordered afresh: the recorded order was chosen for the values as they
  // stand, and the scaled ones choose their own pivots.
  sys_c.elim.keep_poor_replays = false;
  solve_jac_ac(1, 1, 2, 1, 3);
  // The point's last resort: refined and its digits judged whatever its
  // pivots said.
  sys_c.elim.rec.met_trigger = true;
  sys_c.elim.refine(sys_c.system(), nullptr);
  scales_c.undo(sys_c.m, sys_c.rhs, sys_c.elim.sol_w, sys_c.m.nrow);
  return true;
}

int mat_class::past_range_column_ac(double& log10_size) {
  elimination<std::complex<double>>& e = sys_c.elim;
  const int n = sys_c.m.nrow;
  const int k = std::numeric_limits<double>::max_exponent;
  const auto shift = [](const std::complex<double>& v, int p) {
    return std::complex<double>(std::ldexp(v.real(), p), std::ldexp(v.imag(), p));
  };
  for (int i = 0; i < n; i++)
    e.rhs_w[static_cast<size_t>(i)] =
        shift(sys_c.rhs[static_cast<size_t>(i)], scales_c.row_exp[static_cast<size_t>(i)] - k);
  int error = 0;
  e.replay(sys_c.system(), 2, 0, error);
  int worst = -1;
  log10_size = 0.0;
  for (int c = 0; c < n && error == 0; c++) {
    const std::complex<double> y = e.sol_w[static_cast<size_t>(c)];
    if (!std::isfinite(y.real()) || !std::isfinite(y.imag())) return -1;
    const double m = std::abs(y);
    if (!(m > 0.0)) continue;
    const double size =
        (std::log2(m) + k + scales_c.col_exp[static_cast<size_t>(c)]) * std::log10(2.0);
    if (size >= std::log10(std::numeric_limits<double>::max()) &&
        (worst < 0 || size > log10_size)) {
      worst = c;
      log10_size = size;
    }
  }
  return worst;
}

void mat_class::x_gauss_1(int debug) {
  x_sys.elim.order(x_sys.system(), false, debug);
}

void mat_class::x_gauss_1a(int debug) {
  x_sys.elim.order(x_sys.system(), true, debug);
}

void mat_class::x_gauss_2(int mode, int debug, int& error, flags_class* flags) {
  (void)flags;  // not read
  x_sys.elim.replay(x_sys.system(), mode, debug, error);
}

void mat_class::x_solve_jac(int copy_rhs, int restore, int order, int solve, int mode,
                            flags_class* flags) {
  (void)flags;  // not read
  x_sys.elim.solve(x_sys.system(),
                   {copy_rhs, restore, order, solve, mode, 3, debug_gauss_1, debug_gauss_2});
}
