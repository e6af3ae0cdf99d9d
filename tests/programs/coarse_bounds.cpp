// The two counts of torvel_coarse, a test copy of the simulator: half its
// least step and a quarter of its period bound. Given to the linker ahead
// of the core's archives, these take the place of least_step_spacings.cpp
// and period_spacings.cpp, so that the tests can run the circuits the
// simulator refuses and show them going wrong there.
#include "numbers.h"
#include "source_periods.h"

extern const double least_step_spacings = 8.0;
extern const double period_spacings = 256;
