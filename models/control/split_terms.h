// Sums of terms held as mantissa and power of two, and the one power of
// two that brings a row of such sums into the doubles' range. The AC rows
// of the filters form products of parameters and powers of w that can
// leave the doubles (1e200 wc / 1e-200, s^5 above about 4e61 rad/s) where
// the ratio they stand for is an ordinary number: formed this way, no
// such product is ever rounded to inf or 0 on its own.
#ifndef SPLIT_TERMS_H
#define SPLIT_TERMS_H

#include <complex>
#include <limits>

// Up to six terms, each t[k] 2^e[k] with |t[k]| about 1 or below (or 0).
// top: the largest e[k] of a term that is not 0, no_term where all are 0.
struct split_terms {
  static constexpr int no_term = std::numeric_limits<int>::min();
  static constexpr int capacity = 6;
  std::complex<double> t[capacity];
  int e[capacity] = {};
  int n = 0;
  int top = no_term;
  // Adds the term t 2^e; a term past the capacity halts.
  void add(std::complex<double> m, int ex);
};

// v as one term: its frexp mantissa and power.
split_terms split_real(double v);

// The terms c[k] (jw)^k, k = 0..5: (j mw)^k formed as the powers of s are.
split_terms split_poly(const double* c, double w);

// The power of two by which a row whose entries have the given tops (of
// count entries; no_term for an entry that is 0) is divided: 0 where all
// lie well inside the doubles, so that the row is the direct one to the
// bit. Else the largest comes to about 1, so long as the smallest stays a
// normal number; where they lie further apart both go to the middle, and
// past 2^2000 the largest stays at 2^1000 and the smallest at its least
// size (see scaled_sum).
int row_scale(const int* tops, int count);

// The sum of p's terms times 2^-by, in the order they were added; a sum of
// terms not all 0 that the scale would take below 2^-1060 is held there
// (14 bits, enough for its direction), so that the row still ties its
// variable and the result lines can tell a value below the doubles from a
// true 0.
std::complex<double> scaled_sum(const split_terms& p, int by);

#endif
