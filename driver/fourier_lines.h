// Fourier amplitudes and THD of the output blocks marked "fourier": the
// analysis of a trns or ssw section accumulates the cosine and sine
// integrals of every variable over the block's window; after it, each
// harmonic k becomes three lines of the block's result file (k - 1e-4 and
// k + 1e-4 with zeros around the amplitudes at k, so that a plot shows a
// narrow spike) and every variable's THD goes to standard output.
#ifndef FOURIER_LINES_H
#define FOURIER_LINES_H

#include <ostream>

class solve_class;

// Before the analysis: clears the integrals of every Fourier block.
void clear_fourier_sums(solve_class* solve);

// After the analysis: the amplitude lines of every Fourier block, in block
// order, each block followed by its THD lines on out (files and variables
// counted from 0, one line each).
void write_fourier_lines(solve_class* solve, std::ostream& out);

#endif
