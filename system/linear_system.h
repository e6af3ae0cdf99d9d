// One square linear system: its sparse matrix, its right-hand side and the
// elimination that solves it. mat_class holds three (real, complex AC, x).
#ifndef LINEAR_SYSTEM_H
#define LINEAR_SYSTEM_H

#include <vector>

#include "elimination.h"
#include "sparse_matrix.h"

template <typename V>
struct linear_system {
  explicit linear_system(const gauss_texts& texts) : elim(texts) {}

  sparse_matrix<V> m;   // the stacked system: m_c, x_m as m; nnz_m as m.nnz, val_m as m.val, ...
  std::vector<V> rhs;   // [m.mrow] right-hand side supplied before a solve: rhs_m, rhs_m_c, x_rhs_m
  elimination<V> elim;  // work matrix, order, factors and solution (elim.sol_w)

  // The system as the elimination reads it.
  gauss_system<V> system() const { return {m, rhs}; }

  // The elimination's work space for the present capacities: mnz_w is
  // m.mnz times f_mnz_w, the list capacities as given.
  void size_elimination(int f_mnz_w, long long m_list2, long long m_list3) {
    elim.size(m.mrow, m.mnz, f_mnz_w, m_list2, m_list3);
  }
};

#endif
