// Roots of small polynomials and their grouping into distinct poles, for the
// partial-fraction form of the x-domain filters.
//
// A polynomial of degree m is m+1 complex coefficients, coef[i] multiplying
// s^i. Root arrays are 1-based: roots 1..m at positions 1..m, position 0
// unused. Failures end the run.
#ifndef POLY_ROOTS_H
#define POLY_ROOTS_H

#include <complex>

// Highest degree zroots handles (its work polynomial holds 10 coefficients).
const int ZROOTS_DEGREE_MAX = 9;

// Laguerre's method: improves x until it is a root of a[0..m]; its receives
// the iterations used. Halts after 80 iterations without convergence.
void laguer(const std::complex<double>* a, int m, std::complex<double>& x, int& its);

// All m roots of a[0..m] into roots[1..m], sorted by increasing real part
// (equal real parts keep their order). polish != 0 refines each root on the
// undeflated polynomial.
void zroots(const std::complex<double>* a, int m, std::complex<double>* roots, int polish);

// Groups roots[1..n] into distinct real roots (r_root, r_mult) and distinct
// conjugate pairs (c_root = (Re, |Im|), c_mult); roots closer than tol are one
// group. Every output array needs room for n entries.
void classify_roots(int n, const std::complex<double>* roots, int& n_r_root, int& n_c_root,
                    int* r_mult, int* c_mult, double* r_root, std::complex<double>* c_root,
                    double tol);

// coef[0..m] = 1.
void initialise_coeff_1(int m, std::complex<double>* coef);

// Multiplies coef[0..m] by (s - r) in place; the s^(m+1) term is dropped.
void compute_coeff_1(int m, std::complex<double>* coef, std::complex<double> r);

// degree = the highest i with |coef[i]| > 1e-12; halts when there is none.
void poly_degree_1(int m, const std::complex<double>* coef, int& degree);

// Prints the polynomial, highest power first.
void print_poly_1(int m, const std::complex<double>* coef);

#endif
