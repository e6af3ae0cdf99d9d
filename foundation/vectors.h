// Vectors, norms, sweep grids and diagnostic printing: small free functions on
// raw caller-owned arrays, used by the solve blocks, the system matrices and
// the analyses. None keeps state. A count n <= 0 does nothing unless said
// otherwise. Halts print their report on standard output and end the run
// through halt_run (exit status 1).
#ifndef VECTORS_H
#define VECTORS_H

#include <complex>
#include <istream>
#include <ostream>
#include <string>

#include "enum1.h"

// ---- Fill, check and negate -------------------------------------------------

void assign_all_int_1(int a[], int n, int v);
void assign_all_double_1(double a[], int n, double v);
void assign_all_complex_1(std::complex<double> a[], int n, std::complex<double> v);
void assign_all_false_1(int a[], int n);  // a[i] = 0
void assign_all_zero_1(int a[], int n);   // a[i] = 0
void assign_all_true_1(int a[], int n);   // a[i] = 1
// v[0..n-1] = 0, then v[k] = 1 (the unit vector e_k); k outside 0..n-1 halts.
void set_vector_1(double v[], int n, int k);
void vector_neg_double_1(double a[], int n);
void vector_neg_complex_1(std::complex<double> a[], int n);
void vector_neg_double_2(const double src[], double dst[], int n);  // dst[i] = -src[i]
void vector_neg_complex_2(const std::complex<double> src[], std::complex<double> dst[], int n);

// all = T and first = 0 when every entry is T; else all = F and first = the
// first entry that is not T (only the stored value 1 counts as true).
void check_all_true(const truefalse a[], int n, int& first, truefalse& all);
// The same on ints, 0 meaning false.
void check_all_true_1(const int a[], int n, int& first, truefalse& all);
// Halts at the first entry that is not T, printing message.
void check_all_true_a(const truefalse a[], int n, const char* message);
// Halts at the first zero entry, printing message.
void check_all_true_1a(const int a[], int n, const char* message);
// Halts at the first entry equal to forbidden, printing message.
void check_all_int_1(const int a[], int n, int forbidden, const char* message);
// Halts at the first NaN entry (infinities pass), printing message.
void check_array_for_nan_1(int n, const double a[], const char* message);
// found = T when any entry is NaN, else F.
void check_array_for_nan_2(int n, const double a[], truefalse& found);
// The kind of non-finite value a[0..n) holds, as a halt names it: "NaN"
// where an entry is not a number, else "inf" where one is infinite; null
// where every entry is finite.
const char* non_finite_found(int n, const double a[]);
// The lines that report non_finite_found's kind for routine, each ended:
// "<routine>: NaN found!" for either kind (the line a NaN has always
// printed), and for an infinite value a line after it that says so.
std::string non_finite_report(const char* routine, const char* kind);

// ---- Vector arithmetic --------------------------------------------------------

void add_double_vec_1(const double a[], double b[], int n);  // b[i] += a[i]
void add_complex_vec_1(const std::complex<double> a[], std::complex<double> b[], int n);
void add_double_vec_2(const double a[], double b[], double x, int n);          // b[i] += x a[i]
void add_double_vec_3(const double a[], const double b[], double c[], int n);  // c = a + b
void diff_double_1(int n, const double a[], const double b[], double c[]);     // c = b - a
void mult_vec_1(const double src[], double dst[], double x, int n);            // dst = x src
void mult_vec_2(double a[], double x, int n);                                  // a = x a
void map_a_b_c(int n, const int map[], const int src[], int dst[]);  // dst[i] = src[map[i]]

// ---- Norms ------------------------------------------------------------------

void norm_inf(int n, const double a[], double& r);  // max |a[i]|; 0 for n <= 0
// Root mean square sqrt(sum a[i]^2 / n); 0 for n <= 0.
void norm_2_avg(int n, const double a[], double& r);
void norm_abs_diff_double(int n, const double a[], const double b[], double& r);
void norm_abs_diff_int(int n, const int a[], const int b[], int& r);
// The exponent e of the power of two that brings the magnitude m into
// [1, 2) (0 where m is zero or not finite). Values scaled by 2^-e square
// and sum far from overflow and underflow, and the scaling is exact: a root
// of such a sum scaled back by 2^e is the plain root to the last bit
// wherever the plain squares neither overflow nor underflow.
int scale_exponent(double m);
// x^2 at the scale 2^-e, (x 2^-e)^2: the term of a sum of squares that
// cannot overflow for x up to the magnitude whose scale_exponent is e.
double scaled_square(double x, int e);
// sqrt(a^2 + b^2) with a and b scaled by the larger magnitude's
// scale_exponent: no overflow for large a and b, and the plain result
// otherwise (std::hypot may round the last bit differently).
double hypot_scaled(double a, double b);
// factor sqrt(squares) 2^e / denom for squares summed at the scale 2^-e (a
// distortion ratio); where that overflows, the quotient is taken at the
// scale, as factor (sqrt(squares) / (denom 2^-e)).
double scaled_root_ratio(double squares, int e, double denom, double factor = 1.0);

// ---- Grids and interpolation -----------------------------------------------

// n+1 points from x_start to x_end by repeated addition of (x_end - x_start)/n.
void divide_linear(double x_start, double x_end, int n, double out[]);
// n+1 logarithmically spaced points (both ends positive).
void divide_log(double x_start, double x_end, int n, double out[]);
// Point i of n equally (logarithmically) spaced points; the ends are exact.
void interp_linear(double x_start, double x_end, int i, int n, double& x);
void interp_log(double x_start, double x_end, int i, int n, double& x);
// y on the straight line through (x1, y1) and (x2, y2).
void interp_linear_1(double x1, double y1, double x2, double y2, double x, double& y);
// a + (b - a) r/2147483647, r from the C library's rand().
double rand_DoubleRange(double a, double b);

// ---- Multi-dimensional sweep indices (row-major, last dimension fastest) ----

// total = product of m[0..n-1] (1 for n = 0).
void indx_to_ijk_nttl(int n, const int m[], int& total);
// The multi-index i_in of the flat index index (0 <= index < product of m).
void indx_to_ijk(int n, const int m[], int index, int i_in[]);
// The flat index of the multi-index i_in.
void ijk_to_indx(int n, const int m[], const int i_in[], int& index);
// The warm-start plan of a sweep over the product of m: parent[q] is the point
// whose solution starts q (-1: the point before it), slot[p] the store that
// keeps p's solution until its last child starts, n_slots the stores needed,
// n_children[p] the number of points started from p. parent and slot must be
// filled with -1 and n_children with 0 by the caller, N entries each.
void ijk_init_vec(int n, const int m[], int parent[], int slot[], int& n_slots, int n_children[]);

// ---- Solution-file lines and console listings ------------------------------

void print_array_file_double_1(std::ostream& os, int width, int n, const double a[]);
void print_array_file_int_1(std::ostream& os, int width, int n, const int a[]);
void print_array_file_double_2(std::ostream& os, int width, int n, const double a[]);
void print_array_file_int_2(std::ostream& os, int width, int n, const int a[]);
void print_array_file_complex_1(std::ostream& os, int width, int n, const std::complex<double> a[]);
// Each reads one line of at most 199 characters and converts its first
// blank-delimited word; the end of the file halts.
int read_file_int(std::istream& is);
double read_file_double(std::istream& is);
void read_file_string(std::istream& is);  // reads one line and discards it

void print_array_console_double_1(int n, const double a[]);
void print_array_console_int_1(int n, const int a[]);
void print_array_console_complex_1(int n, const std::complex<double> a[]);

// Diagnostic listings on standard output.
void print_all_words(const char chars[], const int offsets[], int n);
void print_all_words_1(const char* const words[], int n);
void print_all_int(const int a[], int n, const char* heading);
void print_all_double(const double a[], int n, const char* heading);
void print_all_2D_int(int* const a[], int n_rows, int n_cols, const char* heading);
void print_all_2D_double(double* const a[], int n_rows, int n_cols, const char* heading);
void print_all_complex(const std::complex<double> a[], int n, const char* heading);
void print_2D_double_1(const int off[], const double a[], int first, int last, const char* heading);
void print_2D_double_2(double* const rows[], int first, int last, const int kind[],
                       const int count[], const char* heading);
// heading ":", then "i = " i " array = " a[i] for i = first..last, or for
// i = 0 and 1 only when first_two is T (i = 0 only for the double form).
void print_array_int_1(const int a[], truefalse first_two, int first, int last,
                       const char* heading);
void print_array_float_1(const float a[], truefalse first_two, int first, int last,
                         const char* heading);
void print_array_truefalse_1(const truefalse a[], truefalse first_two, int first, int last,
                             const char* heading);
void print_array_double_1(const double a[], truefalse first_only, int first, int last,
                          const char* heading);
void print_array_truefalse_2(const int a[], truefalse first_two, int first, int last,
                             const char* heading);

#endif
