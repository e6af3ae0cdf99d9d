// The sweeps of a dc or startup section: the vary_parm_sync points
// outermost, inside each either the combined vary_parm points (with the
// solution store of a sweep over two or more statements) or one adaptive
// automatic sweep. What a point does to the circuit (applying sweep values,
// recomputing derived parameters, solving) comes in as actions, so that the
// sweep logic stands apart from the analyses.
#ifndef SWEEP_DRIVER_H
#define SWEEP_DRIVER_H

#include <functional>

class solve_class;
class mat_class;

struct sweep_actions {
  std::function<void(int)> apply_sync;   // vary_parmsync at sync point s
  std::function<void(int)> apply_point;  // the vary_parm flag, then vary_parm at point j
  std::function<void()> recompute;       // derived parameters after new values
  std::function<void()> solve;           // the point's analysis (solve_dc, solve_startup)
  std::function<void()> unpack;          // svec into the instances (dcmp_solvec)
};

void run_sweeps(solve_class* solve, mat_class* mat, const sweep_actions& a);

#endif
