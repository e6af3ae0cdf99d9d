// Laguerre root finding with deflation and polishing, root grouping and the
// small polynomial helpers of the partial-fraction expansion.
#include "poly_roots.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "halt.h"

namespace {

// Fractional steps taken every tenth Laguerre iteration to break limit cycles.
const double frac[9] = {0.0, 0.5, 0.25, 0.75, 0.13, 0.38, 0.62, 0.88, 1.0};

// Relative to the accumulated rounding estimate of the polynomial value, not an absolute bound on
// it.
const double EPSS = 1.0e-15;
// iter / 10 runs up to 8 with this limit, the last index of frac; a limit of 90 or more needs a
// longer frac.
const int MAXIT = 80;
const double EPS = 2.0e-6;

}  // namespace

// x is both the starting guess and the result. For s^2 - 3s + 2 from x = 0, the loop gives b = 2,
// d = -3, f = 1; then g = -1.5, h = 1.25, w = 0.5, the larger denominator is -2, dx is -1 and x
// becomes 1, a root.
void laguer(const std::complex<double>* a, int m, std::complex<double>& x, int& its) {
  using cd = std::complex<double>;
  for (int iter = 1; iter <= MAXIT; iter++) {
    its = iter;
    cd b = a[m];
    double err = std::abs(b);
    cd d = 0.0, f = 0.0;
    const double abx = std::abs(x);
    for (int j = m - 1; j >= 0; j--) {
      // Horner's scheme for the value b, the first derivative d and half the second derivative f.
      // Each line uses the previous value of the next quantity, so the order f, d, b must stay.
      f = x * f + d;
      d = x * d + b;
      b = x * b + a[j];
      err = std::abs(b) + abx * err;
    }
    if (std::abs(b) <= EPSS * err) return;
    const cd g = d / b;
    const cd g2 = g * g;
    const cd h = g2 - 2.0 * f / b;
    const cd w = std::sqrt(static_cast<double>(m - 1) * (static_cast<double>(m) * h - g2));
    cd gp = g + w;
    const cd gm = g - w;
    const double abp = std::abs(gp);
    const double abm = std::abs(gm);
    // The denominator of larger magnitude gives the smaller step and avoids cancellation.
    if (abm > abp) gp = gm;
    // When both denominators vanish, a step of length 1 + |x| is taken, its direction turning with
    // iter.
    const cd dx = std::max(abp, abm) > 0.0 ? static_cast<double>(m) / gp
                                           : (1.0 + abx) * cd(std::cos(static_cast<double>(iter)),
                                                              std::sin(static_cast<double>(iter)));
    const cd x1 = x - dx;
    // The step is too small to change x in double precision, so further iterations would gain
    // nothing.
    if (x1.real() == x.real() && x1.imag() == x.imag()) return;
    if (iter % 10 != 0) {
      x = x1;
    } else {
      x = x - frac[iter / 10] * dx;
    }
  }
  its = MAXIT;
  std::cout << "laguer: too many iterations in laguer" << '\n' << "  Halting..." << '\n';
  halt_run();
}

// Finds one root at a time on a working copy, dividing it out before the next search; a stays
// unchanged for the polishing.
void zroots(const std::complex<double>* a, int m, std::complex<double>* roots, int polish) {
  using cd = std::complex<double>;
  if (m > ZROOTS_DEGREE_MAX) {
    std::cout << "zroots: degree " << m << " above " << ZROOTS_DEGREE_MAX << ". Halting..." << '\n';
    halt_run();
  }
  cd ad[ZROOTS_DEGREE_MAX + 1];
  for (int j = 0; j <= m; j++) ad[j] = a[j];
  int its = 0;
  for (int j = m; j >= 1; j--) {
    cd x = 0.0;
    laguer(ad, j, x, its);
    // Drops an imaginary part that is tiny relative to the real part: 3 + 1e-6i is below the limit
    // of 1.2e-5 and becomes 3.
    if (std::fabs(x.imag()) <= 2.0 * EPS * std::fabs(x.real())) x = cd(x.real(), 0.0);
    roots[j] = x;
    // Synthetic division by (s - x), leaving the quotient in ad[0..j-1] and dropping the
    // remainder. For s^2 - 3s + 2 and x = 1 this leaves -2, 1, that is s - 2.
    cd b = ad[j];
    for (int jj = j - 1; jj >= 0; jj--) {
      const cd c = ad[jj];
      ad[jj] = b;
      b = x * b + c;
    }
  }
  if (polish) {
    // Polishing removes error carried over from earlier deflations; it may bring back a small
    // imaginary part, which classify_roots ignores below 1e-8.
    for (int j = 1; j <= m; j++) laguer(a, m, roots[j], its);
  }
  for (int j = 2; j <= m; j++) {
    const cd x = roots[j];
    int i = j - 1;
    for (; i >= 1; i--) {
      if (roots[i].real() <= x.real()) break;
      roots[i + 1] = roots[i];
    }
    roots[i + 1] = x;
  }
}

void classify_roots(int n, const std::complex<double>* roots, int& n_r_root, int& n_c_root,
                    int* r_mult, int* c_mult, double* r_root, std::complex<double>* c_root,
                    double tol) {
  std::vector<double> real_list;
  std::vector<std::complex<double>> complex_list;
  for (int i = 1; i <= n; i++) {
    // This limit is absolute and separate from tol, which only decides the grouping.
    if (std::fabs(roots[i].imag()) >= 1.0e-8) {
      complex_list.push_back(roots[i]);
    } else {
      real_list.push_back(roots[i].real());
    }
  }
  const int n_r_root_1 = static_cast<int>(real_list.size());
  const int n_c_root_1 = static_cast<int>(complex_list.size());

  std::vector<bool> used(real_list.size(), false);
  n_r_root = 0;
  for (int k = 0; k < n_r_root_1; k++) {
    if (used[k]) continue;
    used[k] = true;
    r_root[n_r_root] = real_list[k];
    r_mult[n_r_root] = 1;
    for (int l = k + 1; l < n_r_root_1; l++) {
      // Each root is compared with the first of its group, whose value stands for the whole group;
      // distances do not chain.
      if (std::fabs(real_list[k] - real_list[l]) <= tol) {
        used[l] = true;
        r_mult[n_r_root]++;
      }
    }
    n_r_root++;
  }

  used.assign(complex_list.size(), false);
  n_c_root = 0;
  for (int k = 0; k < n_c_root_1; k++) {
    if (used[k]) continue;
    used[k] = true;
    const double re = complex_list[k].real();
    const double im = std::fabs(complex_list[k].imag());
    c_root[n_c_root] = std::complex<double>(re, im);
    int count = 1;
    for (int l = k + 1; l < n_c_root_1; l++) {
      // Comparing |Im| puts both conjugates into one group, so the count is twice the
      // multiplicity: -1 ± 2i as double poles count 4 and give 2.
      if (std::fabs(complex_list[l].real() - re) <= tol &&
          std::fabs(std::fabs(complex_list[l].imag()) - im) <= tol) {
        used[l] = true;
        count++;
      }
    }
    c_mult[n_c_root] = count / 2;
    n_c_root++;
  }

  int n_root_real_check = 0;
  for (int g = 0; g < n_r_root; g++) n_root_real_check += r_mult[g];
  if (n_root_real_check != n_r_root_1) {
    std::cout << "classify_roots: n_root_real_check and n_r_root_1" << '\n'
              << "  are not equal!" << '\n'
              << "  n_r_root_1=" << n_r_root_1 << '\n'
              << "  n_root_real_check=" << n_root_real_check << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  int n_root_imag_check = 0;
  for (int g = 0; g < n_c_root; g++) n_root_imag_check += 2 * c_mult[g];
  // A group with an odd count fails here: 3 members give multiplicity 1, which accounts for only 2
  // roots.
  if (n_root_imag_check != n_c_root_1) {
    std::cout << "classify_roots: n_root_imag_check and n_c_root_1" << '\n'
              << "  are not equal!" << '\n'
              << "  n_c_root_1=" << n_c_root_1 << '\n'
              << "  n_root_imag_check=" << n_root_imag_check << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
}

// Sets the constant polynomial 1, the empty product that compute_coeff_1 then multiplies factor by
// factor.
void initialise_coeff_1(int m, std::complex<double>* coef) {
  coef[0] = 1.0;
  for (int i = 1; i <= m; i++) coef[i] = 0.0;
}

void compute_coeff_1(int m, std::complex<double>* coef, std::complex<double> r) {
  // The copy is needed because coef[i] uses the old coef[i-1], already overwritten by then. With
  // 2, 1, 0 and r = -1 the result is 2, 3, 1.
  const std::vector<std::complex<double>> old(coef, coef + m + 1);
  coef[0] = -r * old[0];
  for (int i = 1; i <= m; i++) coef[i] = old[static_cast<size_t>(i) - 1] - r * old[i];
}

void poly_degree_1(int m, const std::complex<double>* coef, int& degree) {
  for (int i = m; i >= 0; i--) {
    // The limit is absolute, so 2, 3, 1e-13 has degree 1.
    if (std::abs(coef[i]) > 1.0e-12) {
      degree = i;
      return;
    }
  }
  std::cout << "poly_degree_1: all coefficients are zero?" << '\n' << "   Halting..." << '\n';
  halt_run();
}

void print_poly_1(int m, const std::complex<double>* coef) {
  std::cout << "print_poly_1:" << '\n';
  for (int i = m; i >= 0; i--) std::cout << "  + " << coef[i] << "*s^" << i << '\n';
}
