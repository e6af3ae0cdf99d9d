// Zeros of an AC solution that stand for values below the doubles.
//
// A value whose exact size lies below the least subnormal number (1 V into
// 1e155 Ohm and 1e155 F to ground: the node between them at 1e15 Hz is
// about 1.6e-326 V) is left by the solve at exactly 0, and a line would
// print it as 0 at 0 deg as if it were one. Such a 0 shows in the system:
// the row of its node asks for a value that is not 0 and lies below the
// least subnormal number (the row's other terms over its own entry; the
// terms are formed scaled, since they may lie below the doubles too), or a
// carried branch's current asks one of it (|i / y|, its other end at 0).
// A 0 tied by a nonzero entry to such a 0 is not 0 either: it is the far
// end of the same fall (a ladder's later sections, whose neighbours are 0
// too). A row whose terms cancel and that holds only one 0 fixes it at a
// true 0 (a source of 0 V, a node shorted to the reference node), and
// nodes with no path from a source never meet such a 0.
#ifndef AC_UNDERFLOW_H
#define AC_UNDERFLOW_H

#include <complex>
#include <vector>

#include "ac_swamped.h"
#include "sparse_matrix.h"
#include "underflow_scratch.h"

// lost[c] is not 0 where column c of the solution x of a x = b is 0 only
// because its exact value is lost below the doubles: 1 where its size lies
// below the least subnormal number (its own row asks such a value, or its
// size says so), 2 where it is only formed from such values (tied to them;
// a controlled source or a control gain of 1e300 after the fall gives a
// value the doubles hold). size_log[c]: the log10 of its size where rows
// fix it exactly (a row with its one open 0 and a rest far above the
// rounding, or a row of two open 0s and no other term, one of them
// sized), NaN where they do not: no size rather than a guess. Rows of any
// kind seed the search where they fix a size below the doubles (a
// controlled source's equation, a control block's). swamped: the branches
// the point carries, and the rows of the node columns; w: the work
// vectors, reused from point to point.
void find_underflowed(const sparse_matrix<std::complex<double>>& a,
                      const std::vector<std::complex<double>>& b,
                      const std::vector<std::complex<double>>& x, const swamped_branches& swamped,
                      std::vector<char>& lost, std::vector<double>& size_log, underflow_scratch& w);

// The same for the x AC pass, whose rows are block functions: own_row[c]
// is the row of the function that gives column c (the one named after it),
// -1 where none does. Values flow from a block's inputs to its output, so
// a 0 is judged by its own row alone: lost where the row's terms at the
// values that are not 0 ask a value below the least subnormal number, or
// where the row holds an input so lost (a block after the fall). A 0 whose
// own row holds neither (a source of 0, a gain of 0, a difference of equal
// values) is a true 0. size_log[c]: the log10 of a lost value's size as
// its row gives it (with one lost input, its size times the gain between
// them); a block with a large gain after the fall may ask a value the
// doubles hold, which then is not below them but lost all the same.
void find_underflowed_x(const sparse_matrix<std::complex<double>>& a,
                        const std::vector<std::complex<double>>& b,
                        const std::vector<std::complex<double>>& x, const std::vector<int>& own_row,
                        std::vector<char>& lost, std::vector<double>& size_log,
                        underflow_scratch& w);

#endif
