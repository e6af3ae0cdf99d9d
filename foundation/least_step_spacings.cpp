// The least step's count of spacings of the doubles, alone in its file:
// the simulator links this one, and a test build links a smaller count in
// its place (an object given to the linker ahead of the library keeps
// this file out of the link).
#include "numbers.h"

// Measured on late starts against their runs from 0, at 16, 8, 6, 4, 3
// and 2 spacings: at eight a digital clock into an RC at 8.6-spacing
// steps from 1e6 s loses a line of its edge and is 4e-2 off, an RC under
// a clock at 10-spacing steps from 1e4 s is 8.8e-4 off, and a PWM buck's
// comparator margins leave it 3e-2 off; more go wrong below.
extern const double least_step_spacings = 16.0;
