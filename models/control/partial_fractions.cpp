// Partial-fraction expansion: the poles come from zroots, grouped by
// classify_roots; the coefficients solve A c = B, where column k of A holds
// D1(s)/(s - p_k)^e_k and B the reduced numerator N1(s), both by ascending
// powers of s.
#include "partial_fractions.h"

#include <iostream>
#include <string>
#include <vector>

#include "dense.h"
#include "halt.h"
#include "poly_roots.h"

namespace {

using cd = std::complex<double>;

// The three checks shared by both routines, each with the routine's name.
void check_fraction(const char* who, int degree_n, int degree_d, const double* coef_n,
                    const double* coef_d) {
  // Equal degrees pass, since n_by_d_1 can split off a constant term; a higher numerator degree
  // would need powers of s that the form has no place for.
  if (degree_d < degree_n) {
    std::cout << who << ": degree_n > degree_d not allowed." << '\n'
              << "  degree_n=" << degree_n << '\n'
              << "  degree_d=" << degree_d << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  // With equal degrees n_by_d_1 divides the numerator by this coefficient.
  if (coef_n[degree_n] == 0.0) {
    std::cout << who << ": coef_n[degree_n] is zero! Halting..." << '\n';
    halt_run();
  }
  // Making D1 monic divides by this coefficient, so the test has to come before any scaling.
  if (coef_d[degree_d] == 0.0) {
    std::cout << who << ": coef_d[degree_d] is zero! Halting..." << '\n';
    halt_run();
  }
}

// Row-pointer view of a contiguous n x n complex matrix.
struct complex_matrix {
  std::vector<cd> v;
  std::vector<cd*> rows;
  // rows holds pointers into v, so v must not be resized afterwards, and a copied object would
  // still point into the storage of its source.
  explicit complex_matrix(int n) : v(static_cast<size_t>(n) * n), rows(static_cast<size_t>(n)) {
    for (int i = 0; i < n; i++) rows[i] = v.data() + static_cast<size_t>(i) * n;
  }
};

}  // namespace

// Scales D to a leading coefficient of 1 and, for equal degrees, takes out the constant term. For
// (2s+3)/(s+1) the gain is 2, a0 is 1 and N1 is 3/2 - 1 = 0.5, which gives 2 (1 + 0.5/(s+1)).
void n_by_d_1(int degree_n, int degree_d, const double* coef_n, const double* coef_d,
              int& degree_n1, double* coef_n1, double* coef_d1, double& gain, double& a0) {
  check_fraction("n_by_d_1", degree_n, degree_d, coef_n, coef_d);
  const double cd_top = coef_d[degree_d];
  for (int i = 0; i < degree_d; i++) coef_d1[i] = coef_d[i] / cd_top;
  coef_d1[degree_d] = 1.0;
  if (degree_n < degree_d) {
    degree_n1 = degree_n;
    // The leading denominator coefficient goes into N1 here, which is why the gain stays 1.
    for (int i = 0; i <= degree_n; i++) coef_n1[i] = coef_n[i] / cd_top;
    gain = 1.0;
    a0 = 0.0;
  } else {
    const double cn_top = coef_n[degree_n];
    // The leading terms cancel, both being 1 after scaling. This is an upper bound, as further
    // coefficients may cancel too, and it is -1 when both degrees are 0.
    degree_n1 = degree_n - 1;
    for (int i = 0; i < degree_n; i++) coef_n1[i] = coef_n[i] / cn_top - coef_d[i] / cd_top;
    gain = cn_top / cd_top;
    a0 = 1.0;
  }
}

// Reduces the fraction, finds and groups the poles of D1, then solves one linear system for all
// coefficients at once. Entry k of the pp arrays belongs to column k of A, so the pole list must
// be complete before the matrix is filled. degree_d is limited to ZROOTS_DEGREE_MAX by zroots.
void partial_fractions_1(int degree_n, int degree_d, const double* coef_n, const double* coef_d,
                         double& gain, double& a0, int& n_pp, std::complex<double>* pp_coef,
                         std::complex<double>* pp_root, int* pp_flag_real, int* pp_sign,
                         int* pp_power, int& n_ppc, std::complex<double>* ppc_coef,
                         std::complex<double>* ppc_root, int* ppc_flag_real, int* ppc_power,
                         double tol) {
  check_fraction("partial_fractions_1", degree_n, degree_d, coef_n, coef_d);
  const int nd = degree_d;
  // One more than the degree, for the coefficients of D1 and also for the root array, which zroots
  // fills from position 1.
  const size_t n1 = static_cast<size_t>(nd) + 1;

  int degree_n1 = 0;
  std::vector<double> coef_n1(static_cast<size_t>(degree_n) + 1), coef_d1(n1);
  n_by_d_1(degree_n, degree_d, coef_n, coef_d, degree_n1, coef_n1.data(), coef_d1.data(), gain, a0);

  // Poles of the monic denominator, grouped.
  std::vector<cd> d1(n1), roots(n1);
  for (size_t i = 0; i < n1; i++) d1[i] = coef_d1[i];
  zroots(d1.data(), nd, roots.data(), 1);
  int n_r_root = 0, n_c_root = 0;
  std::vector<int> r_mult(n1), c_mult(n1);
  std::vector<double> r_root(n1);
  std::vector<cd> c_root(n1);
  classify_roots(nd, roots.data(), n_r_root, n_c_root, r_mult.data(), c_mult.data(), r_root.data(),
                 c_root.data(), tol);

  // Full pole list; group and partner per entry.
  std::vector<int> group(n1, 0), partner(n1, -1);
  n_pp = 0;
  for (int g = 0; g < n_r_root; g++) {
    // A pole of multiplicity m gives m entries, with powers 1 to m. The multiplicities add up to
    // nd, or classify_roots halts, so n_pp ends equal to nd and A is square.
    for (int e = 1; e <= r_mult[g]; e++) {
      pp_root[n_pp] = cd(r_root[g], 0.0);
      pp_flag_real[n_pp] = 1;
      pp_sign[n_pp] = 0;
      pp_power[n_pp] = e;
      group[n_pp] = g;
      n_pp++;
    }
  }
  for (int g = 0; g < n_c_root; g++) {
    for (int e = 1; e <= c_mult[g]; e++) {
      // The sign loop is the inner one so that both members of a pair with the same power are
      // adjacent, which the partner index relies on.
      for (int sign : {1, -1}) {
        pp_root[n_pp] = cd(c_root[g].real(), sign * c_root[g].imag());
        pp_flag_real[n_pp] = 0;
        pp_sign[n_pp] = sign;
        pp_power[n_pp] = e;
        group[n_pp] = g;
        partner[n_pp] = sign > 0 ? n_pp + 1 : n_pp - 1;
        n_pp++;
      }
    }
  }

  std::vector<cd> b(static_cast<size_t>(nd), 0.0);
  // Powers above degree_n1 keep their zero, so B has nd entries whatever the degree of N1.
  for (int i = 0; i <= degree_n1 && i < nd; i++) b[i] = coef_n1[i];

  // Column k: D1(s) / (s - p_k)^e_k.
  complex_matrix a(nd), a_inv(nd);
  std::vector<cd> v(n1);
  for (int k = 0; k < n_pp; k++) {
    // The column is built by multiplying the remaining factors rather than by dividing D1. For D1
    // = (s+1)^2 (s+2), the entry with pole -1 and power 1 leaves (s+1)(s+2), giving the column 2,
    // 3, 1; power 2 leaves s+2, giving 2, 1, 0.
    initialise_coeff_1(nd, v.data());
    for (int g = 0; g < n_r_root; g++) {
      int times = r_mult[g];
      // Real and complex groups are both numbered from 0, so the group number counts only together
      // with the flag.
      if (pp_flag_real[k] == 1 && group[k] == g) times -= pp_power[k];
      for (int t = 0; t < times; t++) compute_coeff_1(nd, v.data(), cd(r_root[g], 0.0));
    }
    for (int g = 0; g < n_c_root; g++) {
      for (int sign : {1, -1}) {
        int times = c_mult[g];
        // Only the member with the same sign loses factors; its conjugate stays in the product at
        // full multiplicity.
        if (pp_flag_real[k] == 0 && group[k] == g && pp_sign[k] == sign) times -= pp_power[k];
        const cd r(c_root[g].real(), sign * c_root[g].imag());
        for (int t = 0; t < times; t++) compute_coeff_1(nd, v.data(), r);
      }
    }
    std::cout << "partial_fractions_1: coef1[i]:" << '\n';
    for (int i = 0; i < nd; i++) std::cout << "  " << i << "  " << v[i] << '\n';
    // At least one factor has been left out, so the degree is at most nd-1, v[nd] is zero and nd
    // rows are enough.
    for (int i = 0; i < nd; i++) a.rows[i][k] = v[i];
  }

  std::cout << "partial_fractions_1: A[i][j]:" << '\n';
  for (int i = 0; i < nd; i++) {
    for (int j = 0; j < nd; j++)
      std::cout << "  " << i << "  " << j << "  " << a.rows[i][j] << '\n';
  }
  std::cout << "partial_fractions_1: B[i]:" << '\n';
  for (int i = 0; i < nd; i++) std::cout << "  " << i << "  " << b[i] << '\n';

  std::vector<int> pivot_col(static_cast<size_t>(nd)), pivot_row(static_cast<size_t>(nd)),
      pivot_flag(static_cast<size_t>(nd));
  // pp_coef receives the solution in column order, which is the order of pp_root and pp_power.
  mat_solve_c(nd, a.rows.data(), a_inv.rows.data(), b.data(), pp_coef, pivot_col.data(),
              pivot_row.data(), pivot_flag.data());

  const std::string gain_line = "partial_fractions_1: gain=";
  std::cout << "partial_fractions_1: pp_root, pp_power, pp_coef:" << '\n';
  for (int k = 0; k < n_pp; k++)
    std::cout << "  " << k << "  " << pp_root[k] << "  " << pp_power[k] << "  " << pp_coef[k]
              << '\n';
  std::cout << gain_line << gain << ", a0=" << a0 << '\n';

  // Combined list: a pair once, through its member with positive imaginary part.
  std::vector<bool> used(n1, false);
  n_ppc = 0;
  for (int k = 0; k < n_pp; k++) {
    if (pp_flag_real[k] == 1) {
      ppc_coef[n_ppc] = pp_coef[k];
      ppc_root[n_ppc] = pp_root[k];
      ppc_flag_real[n_ppc] = 1;
      ppc_power[n_ppc] = pp_power[k];
      n_ppc++;
    } else if (!used[k]) {
      // N and D have real coefficients, so the other member's coefficient is the conjugate of this
      // one and need not be listed.
      const int up = pp_sign[k] > 0 ? k : partner[k];
      ppc_coef[n_ppc] = pp_coef[up];
      ppc_root[n_ppc] = pp_root[up];
      ppc_flag_real[n_ppc] = 0;
      ppc_power[n_ppc] = pp_power[k];
      n_ppc++;
      used[k] = true;
      used[partner[k]] = true;
    }
  }
  std::cout << "partial_fractions_1: ppc_flag_real,ppc_root,ppc_power,ppc_coef:" << '\n';
  for (int t = 0; t < n_ppc; t++)
    std::cout << "  " << t << "  " << ppc_flag_real[t] << "  " << ppc_root[t] << "  "
              << ppc_power[t] << "  " << ppc_coef[t] << '\n';
  std::cout << gain_line << gain << ", a0=" << a0 << '\n';
}
