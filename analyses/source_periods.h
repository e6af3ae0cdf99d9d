// The periods of the circuit's periodic sources (sines, clocks, triangles,
// PWM patterns, samplers) against the resolution of the doubles at the
// section's times: a source whose period spans too few of them is sampled at
// a phase the times cannot tell, and its waveform turns to noise.
#ifndef SOURCE_PERIODS_H
#define SOURCE_PERIODS_H

struct result_records;

// The fewest spacings of the doubles a period must span: the phase of a
// source at t is off by up to 1.8 spacings there (the rounding of 2 pi f and
// of its product with t; 0.43 on average), and it must stay within 1e-4 of
// the period.
constexpr double period_spacings = 2e4;

// Halts naming routine, the first element whose period is not resolved at
// t (the section's time farthest from 0) and the keyword that sets it.
void check_source_periods(const result_records& r, double t, const char* routine);

#endif
