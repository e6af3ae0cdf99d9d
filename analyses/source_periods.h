// The periods of the circuit's periodic sources (sines, clocks, triangles,
// PWM patterns, samplers) against the resolution of the doubles at the
// section's times: a source whose period spans too few of them is sampled at
// a phase the times cannot tell, and its waveform turns to noise. Also the
// sources that cut the steps at their breaks against delt_min, the least
// distance between the breaks a step lands on.
#ifndef SOURCE_PERIODS_H
#define SOURCE_PERIODS_H

#include <vector>

struct analysis_context;

// The fewest spacings of the doubles a period must span. Measured with the
// rule off, each late run against its run from 0: a 1 MHz buck (clock
// source, 125 ns steps) is within 9e-5 of it at 1074 spacings a period
// (from 4.4e6 s) and 3.9e-4 off at 537 (from 9e6 s); at 8590 (1e6 s) it
// is within 1.8e-5. A sine into an RC (w tau = 1, nothing averaged) is
// off by 2.2e-4 of its amplitude at 8590 spacings and 1.8e-3 at 1074, but
// a run that averages its sources can be right there, so only where even
// that run cannot be right within 1e-4 is the period refused. The least
// favourable kinds, 1 MHz into 1 kOhm / 159 pF (w tau = 1) at 25 ns
// steps over ten periods, each line against the same line from 0 (the
// lines' times agree within a spacing, so what differs is the source's
// phase at the late time): a sine's output is off by 4.5e-3 of its peak
// at 1074 spacings, 1.4e-3 at 4295, 6.8e-4 at 8590, 1.8e-4 at 34360 and
// 1.0e-4 at 68719; a clock of 0.8 us with 0.1 us edges by 1.4e-3 at 1718,
// 2.5e-4 at 6872, 1.2e-4 at 27488 and 6e-5 at 54975. Refusing
// every such run off by more than 1e-4 would take 131072 spacings, and
// would refuse the buck above from 65536 s, where it is right (within
// 1.8e-5 at 1e6 s).
// Defined alone in period_spacings.cpp (1024), so that a test build can
// link a smaller count in its place and run the periods it refuses.
extern const double period_spacings;

// How a template's parameters give its period.
enum class period_from {
  frequency,   // 1 / a
  period,      // a
  sum,         // a + b
  flagged,     // 1 / f when flag_frequency is not 0, else T
  last_point,  // the time t<n> of the last point, n the integer parameter a
};

// One period of a template of library lib (e, g, x or d).
struct period_rule {
  char lib;
  const char* tmpl;
  period_from from;
  const char* a;
  const char* b;
};

// A template with a keyword that reads like a period or a frequency but
// sets no period of time, and why.
struct not_periodic {
  char lib;
  const char* tmpl;
  const char* why;
};

// The one table of the periods the rule reads, and the templates it leaves
// out on purpose.
const std::vector<period_rule>& period_rules();
const std::vector<not_periodic>& not_periodic_templates();

// Halts naming routine, the first element whose period is not resolved at
// t (the section's time farthest from 0) and the keyword that sets it; or
// the first source that cuts the steps at its breaks whose period is
// shorter than twice delt_min, and the keyword that sets delt_min.
void check_source_periods(const analysis_context& c, double t, const char* routine);

#endif
