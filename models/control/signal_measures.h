// The period and moving-window measurements shared by the control-block
// and the explicit-block averages (average, rms, average_mv, rms_mv). The
// two families differ only in their passes, their variable order and their
// messages; the memory and the results are the same.
//
//   period blocks  r0 S, r1 r_prev, r2 t_prev, r3 A, r4 D
//   window blocks  i0 N, i1 slot, i2 full, i3 position;
//                  r0 S, r1 r_prev, r2 T, r3 A, r4 N T
//
// A trigger event happens at an accepted point where r > 0 after r <= 0 at
// the previous accepted point.
#ifndef SIGNAL_MEASURES_H
#define SIGNAL_MEASURES_H

#include <vector>

#include "flags_class.h"

bool trigger_event(double r, double r_prev);

// The period slots after a one-time pass.
void period_one_time(double* rparm);

// The output of a period block at time t: the last result, or at an event
// the mean (of x, or root mean square for square) of the period it closes.
double period_value(bool square, const double* rparm, double x, double r, double t);

// After an accepted point at time t: the running integral (backward
// rectangles), and at an event the result of the period.
void period_history(bool square, double* rparm, double x, double r, double t);

// The window buffers of one template: one slot per instance, assigned in the
// order of the instances' first one-time pass and kept for the run. Slot k
// belongs to instance owner[k].
struct window_store {
  bool allocated = false;
  int next = 0;
  int capacity = 0;  // the maximum when the tables were made; they grow up to it
  std::vector<std::vector<double>> buf;
  std::vector<int> owner;
};

// The names, the tmpdim maximum and the trace of a window template.
struct window_kind {
  const char* prefix;        // "average_mv.gbe", ...: the start of every message
  const char* full_message;  // the slot count reached the maximum
  int flags_class::*maximum;
  bool square;
  const char* table;  // the table named by the allocation trace; none for nullptr
};

// One-time pass: the slot (assigned on the first pass), a buffer of at
// least N values, and the window emptied. An instance is the owner of the
// slot it was given; any other slot number in iparm[1] halts.
void window_one_time(const window_kind& k, window_store& st, int instance, const flags_class* flags,
                     int* iparm, double* rparm);

// The output: 0 while the window is not full, then the last result, and at
// an event the result of the window that this event completes.
double window_value(const window_kind& k, const window_store& st, const int* iparm,
                    const double* rparm, double x, double r);

// After an accepted point: at an event the sample enters the window.
void window_history(const window_kind& k, window_store& st, int* iparm, double* rparm, double x,
                    double r);

#endif
