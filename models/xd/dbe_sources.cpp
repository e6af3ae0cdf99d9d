// Digital sources, which have no inputs: clock (periodic two-phase clock),
// clock1 (a clock whose timing changes at a given time), clock_random (a
// clock whose pulses are dropped at random), dsrc (a level that toggles at
// a list of switching times) and dsrc1 (a constant level).
//
// Pins: output 0, always stable.
// clock, clock_random:
//   rparm[0] duration of phase 1, s     rparm[1] duration of phase 0, s
//   rparm[2] derived: period, s         rparm[3] offset: phase 1 begins at
//                                       rparm[3] + k periods, s
//   rparm[4] clock_random: probability with which a pulse is dropped
// clock1: rparm[0 .. 3] set A as above, rparm[4 .. 7] set B, rparm[8] the
//   switching time: set A while rparm[8] > time, set B from then on
// clocks: iparm[0] polarity: 1 gives the output 1 in phase 1, any other
//   value 0 in phase 1; lparm[0] the present phase (1 or 0)
// dsrc: iparm[0] level before the first switching time, iparm[1] n, the
//   number of switching times, rparm[0 .. n-1] the times in ascending
//   order, s; dstate the 1-based index of the next switching time
// dsrc1: iparm[0] the level
//
// The clocks and dsrc keep an event pending (stbl 0) for as long as they
// have a next switching time, so no schedule pass ever reaches them.
// The phase at a time is fmod(time - offset, period), on one grid for
// every start: phase 1 begins at offset + k periods of the time itself, as
// every source keeps its own times. A clock started less than its offset
// after the run's start waits for its first phase 1 in phase 1: from 0 the
// phase of a time before the offset is 0 or below, and a late start takes
// it the same way, so the run from any start on the grid is the run from 0
// moved by the start.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "dbe_common.h"
#include "halt.h"
#include "logic.h"
#include "numbers.h"
#include "subdbe.h"

namespace {

// Offset of the first slot of the parameter set a clock uses at `time`.
int clock_set(bool two_sets, const double* rparm, double time) {
  return (two_sets && !(rparm[8] > time)) ? 4 : 0;
}

int active_level(const int* iparm) {
  return dbe_bit(iparm[0]);
}

double phase_at(double time, double offset, double period) {
  return std::fmod(time - offset, period);
}

// The edge after the one processed at time, where the phase `phase` ends,
// on the clock's grid: offset + k periods (phase 1 begins) and that plus
// phase 1's duration (phase 0 begins), each computed from its count k and
// rounded once. A sum of the durations from the last edge would gather
// the rounding of each addition, and any tolerance in the time processed.
double clock_next_edge(const double* rp, int phase, double time) {
  const double period = rp[2];
  const double ends = phase == 1 ? rp[0] : 0.0;  // where the ending phase ends in a period
  const double k = std::floor((time - rp[3] - ends) / period + 0.5);
  return phase == 1 ? rp[3] + (k + 1) * period : rp[3] + k * period + rp[0];
}

// Start-up and initial guess of the three clocks: the output follows the
// phase at the present time and the first event is the end of that phase.
void clock_start(double* rp, const int* iparm, int* lparm, int* stbl_out, int* val_out, int& stbl,
                 double& t_next, const flags_class* flags) {
  const double time = flags->time;
  rp[2] = rp[0] + rp[1];  // the period
  stbl = 0;
  stbl_out[0] = 1;
  double p = phase_at(time, rp[3], rp[2]);
  // A start the same time as a period's end is the next period's first
  // edge: at a late start the period, rounded to its doubles, leaves a
  // remainder a hair short of it where the grid has an edge.
  if (same_time(time, time + (rp[2] - p))) p = 0.0;
  // Waiting for the offset counted from the run's start: the phase is
  // taken before the next phase 1 on the grid (0 or below), unless the
  // start is the same time as the phase 1 just begun.
  if (time - flags->t_start < rp[3] && p > 0.0 && !same_time(time - p, time)) p -= rp[2];
  if (!(p > rp[0])) {
    lparm[0] = 1;
    val_out[0] = active_level(iparm);
    t_next = time + rp[0] - p;
  } else {
    lparm[0] = 0;
    val_out[0] = not_2(active_level(iparm));
    t_next = time + rp[2] - p;
  }
}

void clock(const char* name, bool two_sets, const int* iparm, double* rparm, int* lparm,
           int* stbl_out, int* val_out, int& stbl, double& t_next, const flags_class* flags) {
  if (flags->dc == T) halt_run(std::string(name) + ".dbe: dc not allowed.\n  Halting...\n");
  if (flags->startup == T || flags->init_guess == T) {
    double* rp = rparm + clock_set(two_sets, rparm, flags->time);
    clock_start(rp, iparm, lparm, stbl_out, val_out, stbl, t_next, flags);
  } else if (flags->trns == T) {
    if (flags->schedule == T)
      halt_run(std::string(name) + ".dbe: cannot be scheduled! Halting...\n");
    if (flags->process == T) {
      // The set in force now gives the duration of the phase that begins.
      const double* rp = rparm + clock_set(two_sets, rparm, flags->time);
      val_out[0] = not_2(val_out[0]);
      // clock1 changes its durations at its switching time, off any grid.
      t_next = two_sets ? flags->time + (lparm[0] == 1 ? rp[1] : rp[0])
                        : clock_next_edge(rp, lparm[0], flags->time);
      lparm[0] = not_2(lparm[0]);
    }
    stbl_out[0] = 1;
  }
}

// At phase 1's end the output goes inactive; at its beginning one draw
// decides whether the pulse is dropped. The edges are clock's.
void clock_random_process(const int* iparm, const double* rparm, int* lparm, int* val_out,
                          int& stbl, double& t_next, const flags_class* flags) {
  stbl = 0;
  t_next = clock_next_edge(rparm, lparm[0], flags->time);
  if (lparm[0] == 1) {
    lparm[0] = 0;
    val_out[0] = not_2(active_level(iparm));
    return;
  }
  lparm[0] = 1;
  // One draw per pulse; the generator is never seeded, so every run draws
  // the same sequence.
  const double x = static_cast<double>(std::rand()) / 2147483647.0;
  val_out[0] = x > rparm[4] ? active_level(iparm) : not_2(active_level(iparm));
}

// The number of switching times, checked against the slots the library
// block declares: a larger n would read past the instance's times.
int dsrc_count(const int* iparm) {
  const int n = iparm[1];
  if (n < 0 || n > DSRC_TIME_SLOTS) {
    std::cout << "dsrc.dbe: n must be from 0 to " << DSRC_TIME_SLOTS << ", n = " << n << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  return n;
}

void dsrc_start(const int* iparm, const double* rparm, int* stbl_out, int* val_out, int& dstate,
                int& stbl, double& t_next, const flags_class* flags) {
  const int n = dsrc_count(iparm);
  int g = 1;
  while (g <= n && !(rparm[g - 1] > flags->time)) g++;
  dstate = g;
  if (g > n) {
    stbl = 1;
  } else {
    stbl = 0;
    t_next = rparm[g - 1];
  }
  stbl_out[0] = 1;
  val_out[0] = g % 2 == 1 ? dbe_bit(iparm[0]) : not_2(iparm[0]);
}

void dsrc_process(const int* iparm, const double* rparm, int* val_out, int& dstate, int& stbl,
                  double& t_next) {
  const int n = dsrc_count(iparm);
  dstate++;
  val_out[0] = not_2(val_out[0]);
  if (dstate >= 1 && dstate <= n)
    t_next = rparm[dstate - 1];
  else
    stbl = 1;  // the list is spent
}

}  // namespace

void d_clock(const int, int* iparm, char**, double* rparm, int*, int*, int* lparm, int*,
             int* stbl_out, int*, int* val_out, int*, double*, int&, int& stbl, double& t_next,
             flags_class* flags, dp_class*, math_cnst_class*) {
  clock("clock", false, iparm, rparm, lparm, stbl_out, val_out, stbl, t_next, flags);
}

void d_clock1(const int, int* iparm, char**, double* rparm, int*, int*, int* lparm, int*,
              int* stbl_out, int*, int* val_out, int*, double*, int&, int& stbl, double& t_next,
              flags_class* flags, dp_class*, math_cnst_class*) {
  clock("clock1", true, iparm, rparm, lparm, stbl_out, val_out, stbl, t_next, flags);
}

void d_clock_random(const int, int* iparm, char**, double* rparm, int*, int*, int* lparm, int*,
                    int* stbl_out, int*, int* val_out, int*, double*, int&, int& stbl,
                    double& t_next, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->dc == T) halt_run("clock_random.dbe: dc not allowed.\n  Halting...\n");
  if (flags->startup == T || flags->init_guess == T) {
    clock_start(rparm, iparm, lparm, stbl_out, val_out, stbl, t_next, flags);
  } else if (flags->trns == T && flags->process == T) {
    clock_random_process(iparm, rparm, lparm, val_out, stbl, t_next, flags);
  } else if (flags->trns == T && flags->schedule == T) {
    halt_run("clock_random: cannot be scheduled! Halting...\n");
  }
}

void d_dsrc(const int, int* iparm, char**, double* rparm, int*, int*, int*, int*, int* stbl_out,
            int*, int* val_out, int*, double*, int& dstate, int& stbl, double& t_next,
            flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) dsrc_count(iparm);
  if (flags->dc == T) halt_run("dsrc.dbe: dc not allowed.\n  Halting...\n");
  if (flags->startup == T || flags->init_guess == T) {
    dsrc_start(iparm, rparm, stbl_out, val_out, dstate, stbl, t_next, flags);
  } else if (flags->trns == T && flags->process == T) {
    dsrc_process(iparm, rparm, val_out, dstate, stbl, t_next);
  } else if (flags->trns == T && flags->schedule == T) {
    halt_run("dsrc: cannot be scheduled! Halting...\n");
  }
}

// Works in every pass, dc included.
void d_dsrc1(const int, int* iparm, char**, double*, int*, int*, int*, int*, int* stbl_out, int*,
             int* val_out, int*, double*, int&, int& stbl, double&, flags_class*, dp_class*,
             math_cnst_class*) {
  stbl_out[0] = 1;
  val_out[0] = dbe_bit(iparm[0]);
  stbl = 1;
}
