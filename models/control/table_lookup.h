// The file-driven tables shared by the control blocks and the explicit
// blocks: the store slot of a block, the index of a look-up input, and the
// value of a time-value list (pwl_file, src_table_1) at a time. The two
// families differ only in their passes and in the suffix of their messages
// (".gbe", ".xbe").
#ifndef TABLE_LOOKUP_H
#define TABLE_LOOKUP_H

#include <algorithm>
#include <iostream>

#include "dp_class.h"
#include "halt.h"
#include "model_helpers.h"

// The block's store slot, or a halt naming it when the store has none for
// it (no file loaded, or a slot the store does not hold).
inline int table_file_slot(const char* name, const char* suffix, int slot, int n_slot) {
  if (slot < 0 || slot >= n_slot) {
    std::cout << name << suffix << ": i_file=" << slot << "?" << '\n' << "  Halting..." << '\n';
    halt_run();
  }
  return slot;
}

// 1-based index of an input: nearest integer, clamped to 1..size.
inline int table_index(double v, int size) {
  return std::min(std::max(round_1(v), 1), size);
}

// A time-value list at time: the value (constant before the first and after
// the last point, linear between) and the next break (the first point, the
// end of the run, or the end of the segment). iparm[1] is the committed
// start of the search; the segment found goes to iparm[2]. The list is
// taken in its file's order: the search only goes forward and stops at the
// first point not before the time, so a point whose time goes back starts
// the next segment (after the point before it the value jumps onto the line
// from that point to the next one), and the segment found always has its
// first point before the time and its second not before it (a positive
// width), whatever the order.
struct time_list_point {
  double value, brk;
};
inline time_list_point time_list_at(const char* name, const char* suffix, const point_file_set& set,
                                    int s, double time, double t_end, int* iparm) {
  const int n = set.n_point[s];
  const double *t = set.x[s], *v = set.y[s];
  if (time <= t[0]) return {v[0], t[0]};
  if (time >= t[n - 1]) return {v[n - 1], t_end};
  int i = std::max(iparm[1], 0);
  while (i < n && time > t[i]) i++;
  if (i >= n || i == 0) {
    std::cout << name << suffix << ": time loop did not end." << '\n' << "  Halting..." << '\n';
    halt_run();
  }
  iparm[2] = i - 1;
  return {v[i - 1] + (time - t[i - 1]) * (v[i] - v[i - 1]) / (t[i] - t[i - 1]), t[i]};
}

#endif
