// The work vectors of the search for an AC solution's zeros that stand for
// values below the doubles, held by the system once and reused at every
// point: a point whose solution holds a 0 (a node a dc source holds is 0
// in AC) allocates nothing once they have grown to the system's size.
#ifndef UNDERFLOW_SCRATCH_H
#define UNDERFLOW_SCRATCH_H

#include <complex>
#include <vector>

// The entries of a system at the columns where its solution is 0, by row
// (row_start, row_cols, row_vals) and by column (col_start, col_rows).
struct zero_entries {
  std::vector<int> row_start, row_cols, col_start, col_rows;  // [n + 1] starts, then the entries
  std::vector<std::complex<double>> row_vals;                 // the entries' values, by row
  std::vector<int> row_fill, col_fill;  // [n] next free place of each row, column while filled
};

struct underflow_scratch {
  std::vector<char> zero;         // [n] per column: its value is 0
  std::vector<char> standin;      // [n] per row: it holds a carried branch's stand-in
  std::vector<char> bare;         // [n] per row: no term but at values that are 0
  std::vector<char> fixed;        // [n] per column: a row fixes it at a true 0
  std::vector<char> carried_row;  // [n] per row: a carried branch's entries lie in it
  std::vector<int> top;           // [n] per row: binary exponent of its largest term
  std::vector<int> x_exp;         // [n] per column: binary exponent of its value
  std::vector<int> val_exp;       // [nnz] per entry: binary exponent of its value, where its term
                                  // is not 0
  std::vector<std::complex<double>> sum;  // [n] per row: its rest, scaled by 2^-top
  std::vector<double> size;               // [n] per row: the sum of its terms' sizes, so scaled
  std::vector<double> logs;               // [n] per row: log10 of its rest's size
  std::vector<char> firm;  // [n] per row: its rest lies far above its terms' rounding (2^20 times)
  zero_entries z;          // the entries at the zeros
  // Per node column, the admittances less stand-ins of the carried
  // branches whose own diagonal entry it is: own_start [columns + 1],
  // own_delta, and own_fill [columns] while they are filled in.
  std::vector<int> own_start, own_fill;
  std::vector<std::complex<double>> own_delta;
  std::vector<int> queue;  // columns whose ties are still to be followed (and parents of blocks)
  std::vector<int> node_of_row;  // [n] per row: the lost node column it is the row of, -1 none
  std::vector<char> block;       // [node columns] lost, in a block of rows that bound each other
  std::vector<double> bound;     // [node columns] per block's root: log10 of its values' bound
};

#endif
