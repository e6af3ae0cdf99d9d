// A real number written into a text stream as the stream's own << writes
// it, for the lines of the result files: at every accepted step a run
// writes a few numbers, and the stream's conversion (printf's %.*e, with
// multi-precision arithmetic for every digit) costs more than the step.
#ifndef REAL_TEXT_H
#define REAL_TEXT_H

#include <ostream>

// os << std::setw(width) << x, character for character. Scientific
// notation, right-aligned with blanks in the classic locale, a finite x:
// std::to_chars, which gives printf's %.*e digits for the stream's
// precision exactly. Any other format goes through the stream.
void put_real(std::ostream& os, double x, int width);

#endif
