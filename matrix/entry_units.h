// The units the eliminations' absolute bounds are read in.
//
// The bounds (tiny_entry, below which an entry counts as absent, and the
// pivot bounds zero_piv and gauss_epsln) tell a zero from an entry at the
// sizes a circuit's equations have: siemens beside the unit entries of the
// sources. A row whose every entry lies at or below tiny_entry is no such
// zero but an equation written in smaller units (the node of a 1e155 Ohm
// resistor, whose conductance is 1e-155 S): read against the bounds as it
// stands, it would count as empty and a system that has a solution would
// halt as singular. Such a row is read in its own unit instead, its largest
// entry brought into [0.5, 1) by a power of two; then each column whose
// every entry, so read, still lies at or below tiny_entry, likewise. A power
// of two rounds nothing: the elimination runs on the values as they are,
// and only its tests against the absolute bounds read them so. Every other
// row and column keeps the unit 1, so a system with an entry above the
// bound in every row and column is read exactly as it stands.
//
// The rule needs only each entry's row, column and magnitude, so the
// system's recorded elimination and the kit's step-by-step threshold count
// (markowitz.h) measure with the same code from their own storage.
#ifndef ENTRY_UNITS_H
#define ENTRY_UNITS_H

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Entries at or below this magnitude, read in their rows' and columns'
// units, count as absent for the threshold ordering.
const double tiny_entry = 1e-40;

struct entry_units {
  std::vector<int> row_exp, col_exp;  // per row / column: its power of two
  bool any = false;                   // some row or column is read in a unit of its own
  std::vector<double> most;           // scratch: per row / column, its largest magnitude

  // Measures the units of rows 0 .. rows-1 and columns 0 .. cols-1.
  // each_entry(f) calls f(row, column, magnitude) once for every entry to be
  // measured; it is called twice and must pass the same entries both times.
  // Entries outside the rows and columns are left out.
  template <typename EachEntry>
  void measure_entries(int rows, int cols, const EachEntry& each_entry);

  // As measure_entries, for a caller that holds each row's largest
  // magnitude already: row_most(r) for rows 0 .. rows-1 (it may read most,
  // which this overwrites only once the rows are measured). each_entry is
  // called once, for the columns.
  template <typename RowMost, typename EachEntry>
  void measure_given_rows(int rows, int cols, const RowMost& row_most, const EachEntry& each_entry);

  // Measures the units of the n rows and columns of a's present values (a
  // matrix keeping nnz entries in row, col and val).
  template <typename M>
  void measure(const M& a, int n);

  // Magnitude m of an entry of row r and column c, in their units.
  double read(double m, int r, int c) const {
    return any ? std::ldexp(m, row_exp[static_cast<size_t>(r)] + col_exp[static_cast<size_t>(c)])
               : m;
  }
};

namespace entry_units_detail {

inline double size_of(double v) {
  return std::fabs(v);
}
inline double size_of(const std::complex<double>& v) {
  return std::abs(v);
}

// The power of two that brings a largest magnitude m at or below
// tiny_entry into [0.5, 1); 0 for one above it, and for none (0, or not a
// number).
inline int own_unit(double m) {
  if (!(m > 0.0) || m > tiny_entry) return 0;
  int e = 0;
  std::frexp(m, &e);
  return -e;
}

}  // namespace entry_units_detail

template <typename EachEntry>
void entry_units::measure_entries(int rows, int cols, const EachEntry& each_entry) {
  const size_t nr = static_cast<size_t>(rows > 0 ? rows : 0);
  most.assign(nr, 0.0);
  each_entry([&](int row, int, double m) {
    const size_t r = static_cast<size_t>(row);
    if (r < nr && m > most[r]) most[r] = m;
  });
  measure_given_rows(
      rows, cols, [this](size_t r) { return most[r]; }, each_entry);
}

template <typename RowMost, typename EachEntry>
void entry_units::measure_given_rows(int rows, int cols, const RowMost& row_most,
                                     const EachEntry& each_entry) {
  using entry_units_detail::own_unit;
  const size_t nr = static_cast<size_t>(rows > 0 ? rows : 0);
  const size_t nc = static_cast<size_t>(cols > 0 ? cols : 0);
  row_exp.assign(nr, 0);
  col_exp.assign(nc, 0);
  any = false;
  for (size_t r = 0; r < nr; ++r) {
    row_exp[r] = own_unit(row_most(r));
    any = any || row_exp[r] != 0;
  }
  most.assign(nc, 0.0);
  each_entry([&](int row, int col, double m) {
    const size_t r = static_cast<size_t>(row);
    const size_t c = static_cast<size_t>(col);
    if (r >= nr || c >= nc) return;
    const double read_in_row = std::ldexp(m, row_exp[r]);
    if (read_in_row > most[c]) most[c] = read_in_row;
  });
  for (size_t c = 0; c < nc; ++c) {
    col_exp[c] = own_unit(most[c]);
    any = any || col_exp[c] != 0;
  }
}

template <typename M>
void entry_units::measure(const M& a, int n) {
  measure_entries(n, n, [&a](const auto& f) {
    for (int k = 0; k < a.nnz; ++k) {
      const size_t e = static_cast<size_t>(k);
      f(a.row[e], a.col[e], entry_units_detail::size_of(a.val[e]));
    }
  });
}

#endif
