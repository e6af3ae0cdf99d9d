// Powers of two for the rows and columns of a sparse system, that bring
// each row's and each column's largest entry near 1.
//
// An AC network can hold admittances hundreds of decades apart (a 1e155
// Ohm resistor beside a 1e155 F capacitor at 1 kHz, 1e-155 S beside 6e158
// S, read by a controlled source of gain 1e300): its solution may then be
// an ordinary number reached through values past the doubles' range (W =
// A^-1 R of a carried branch, 1e455), or through one below the normal
// numbers (the capacitor's node at 1.6e-314 V, of which the output is 1e300
// times), so that the solve gives a NaN, or few digits, where the answer
// is 1.6e-14 V. Scaled rows and columns (R A C y = R b, x = C y) keep every
// value near its own size: the node's unknown is y = x / c there, a normal
// number, and the output is formed from it whole.
//
// The scales come from the matching of rows to columns whose entries'
// product is largest (each row to its own column, shortest augmenting
// paths over the entries' exponents) and the potentials that prove it
// so: with them every scaled entry's larger part lies below 2, and each
// matched entry at 1 or above, so that every row and column holds an
// entry near 1 that a pivot can stand on (a balance of the largest
// entries alone may leave the one entry that ties a row to its column far
// below the rest). Powers of two round nothing, but for an entry taken
// below the normal numbers: scaled, it lies 2^1022 or more below its row's
// matched entry, far below the rounding of that row's sum.
#ifndef EQUILIBRATION_H
#define EQUILIBRATION_H

#include <vector>

#include "sparse_matrix.h"

template <typename V>
struct equilibration {
  std::vector<int> row_exp, col_exp;  // per row / column: its power of two
  std::vector<V> kept_val, kept_rhs;  // the system's own values while it is scaled

  // Measures the scales of a's present values; false where an entry is
  // not finite (no scaling brings it back), where the rows have no perfect
  // matching (the system is singular whatever its values), or where every
  // scale is 1.
  bool measure(const sparse_matrix<V>& a);
  // a and rhs scaled in place (rows by row_exp, columns by col_exp), their
  // own values kept.
  void apply(sparse_matrix<V>& a, std::vector<V>& rhs);
  // a and rhs take their own values back; the first n values of the
  // scaled solution y become those of x = C y.
  void undo(sparse_matrix<V>& a, std::vector<V>& rhs, std::vector<V>& y, int n) const;
};

#endif
