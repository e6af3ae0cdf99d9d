// The fewest spacings of the doubles a source's period must span (see
// source_periods.h for the measurements), alone in its file: the simulator
// links this one, and a test build links a smaller count in its place.
#include "source_periods.h"

extern const double period_spacings = 1024;
