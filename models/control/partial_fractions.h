// Partial-fraction form of a rational transfer function N(s)/D(s):
//   N/D = gain * (a0 + sum_k c_k / (s - p_k)^e_k)
// with the full pole list (pp: one entry per pole and power, each member of a
// conjugate pair apart) and the combined list (ppc: one entry per real pole
// and power, one per conjugate pair and power carried by the member with
// positive imaginary part). Coefficient arrays run in ascending powers of s.
#ifndef PARTIAL_FRACTIONS_H
#define PARTIAL_FRACTIONS_H

#include <complex>

// N/D = gain * (a0 + N1/D1) with D1 monic and degree_n1 below degree_d.
// coef_n1 and coef_d1 need room for degree_n + 1 and degree_d + 1 values.
void n_by_d_1(int degree_n, int degree_d, const double* coef_n, const double* coef_d,
              int& degree_n1, double* coef_n1, double* coef_d1, double& gain, double& a0);

// The expansion; the pp and ppc arrays need room for degree_d entries. Roots
// closer than tol count as one multiple root. The intermediate results are
// printed on standard output.
void partial_fractions_1(int degree_n, int degree_d, const double* coef_n, const double* coef_d,
                         double& gain, double& a0, int& n_pp, std::complex<double>* pp_coef,
                         std::complex<double>* pp_root, int* pp_flag_real, int* pp_sign,
                         int* pp_power, int& n_ppc, std::complex<double>* ppc_coef,
                         std::complex<double>* ppc_root, int* ppc_flag_real, int* ppc_power,
                         double tol);

#endif
