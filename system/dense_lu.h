// A small dense system factored once and solved for several right-hand
// sides: the bordered system of an AC point's carried branches is factored
// when the point brings them back, and each pass of its refinement only
// substitutes. Factoring it again per pass cost k^3 each time (a thousand
// branches at the low frequencies of a wide ladder).
#ifndef DENSE_LU_H
#define DENSE_LU_H

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

// c (k x k, by rows) factored in place with partial pivoting: U on and
// above the diagonal, the multipliers below it (rows exchanged whole, as
// the factor goes), pivot[j] the row exchanged with row j at step j. A
// zero pivot takes no multipliers: its unknown solves to 0 (the bordered
// system of a carried inductor always holds its 1/(y - s), so it is not
// met there).
template <typename V>
void dense_factor(std::vector<V>& c, std::vector<std::size_t>& pivot, std::size_t k) {
  pivot.resize(k);
  for (std::size_t j = 0; j < k; j++) {
    std::size_t p = j;
    for (std::size_t i = j + 1; i < k; i++)
      if (std::abs(c[i * k + j]) > std::abs(c[p * k + j])) p = i;
    pivot[j] = p;
    if (p != j)
      for (std::size_t q = 0; q < k; q++) std::swap(c[j * k + q], c[p * k + q]);
    const V piv = c[j * k + j];
    for (std::size_t i = j + 1; i < k; i++) {
      const V l = piv == V(0.0) ? V(0.0) : c[i * k + j] / piv;
      c[i * k + j] = l;
      if (l == V(0.0)) continue;
      for (std::size_t q = j + 1; q < k; q++) c[i * k + q] -= l * c[j * k + q];
    }
  }
}

// c z = g with the factors of dense_factor; z in g. Each value takes the
// same operations in the same order as an elimination of g alongside c
// would: the row exchanges first, then each step's multipliers.
template <typename V>
void dense_substitute(const std::vector<V>& c, const std::vector<std::size_t>& pivot,
                      std::vector<V>& g, std::size_t k) {
  for (std::size_t j = 0; j < k; j++)
    if (pivot[j] != j) std::swap(g[j], g[pivot[j]]);
  for (std::size_t j = 0; j < k; j++)
    for (std::size_t i = j + 1; i < k; i++) {
      const V l = c[i * k + j];
      if (l != V(0.0)) g[i] -= l * g[j];
    }
  for (std::size_t j = k; j-- > 0;) {
    V s = g[j];
    for (std::size_t q = j + 1; q < k; q++) s -= c[j * k + q] * g[q];
    const V piv = c[j * k + j];
    g[j] = piv == V(0.0) ? V(0.0) : s / piv;
  }
}

#endif
