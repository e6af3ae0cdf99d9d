#include "sweep_driver.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "halt.h"
#include "mat_class.h"
#include "numbers.h"
#include "solve_class.h"

namespace {

size_t sz(int n) {
  return static_cast<size_t>(n < 0 ? 0 : n);
}

void copy_svec(const std::vector<double>& from, std::vector<double>& to, int n) {
  std::copy(from.begin(), from.begin() + static_cast<long>(n), to.begin());
}

// end_point: the sweep's last point, its end, was the itmax-th, which the
// count includes; one more allowed point ends the sweep normally.
[[noreturn]] void sweep_limit_halt(int itmax = 0, bool end_point = false) {
  std::cout << "main: sweep end not reached in" << '\n';
  std::cout << "  itmax_swp steps. Halting..." << '\n';
  if (end_point)
    std::cout << "  the count of " << itmax
              << " includes the end point, the last one; itmax_sweep = " << itmax + 1
              << " ends the sweep normally." << '\n';
  halt_run();
}

void table_sweep(solve_class* s, mat_class* mat, const sweep_actions& a) {
  const bool store = s->n_vary_parm > 1;
  const int n = mat->n_svec;
  if (store) mat->allocate_2(s->n_vary_parm_slots);
  for (int j = 0; j < s->n_vary_parm_points; ++j) {
    s->i_vary = j;
    if (s->n_vary_parm_points != 1) a.apply_point(j);
    a.recompute();
    if (s->dc == 1) {
      const int from = store ? s->varprm_start[sz(j)] : -1;
      if (from != -1) {
        copy_svec(mat->svec_store[sz(s->varprm_slot[sz(from)])], mat->svec, n);
        a.unpack();
      }
      a.solve();
      if (store && s->varprm_save[sz(j)] != 0)
        copy_svec(mat->svec, mat->svec_store[sz(s->varprm_slot[sz(j)])], n);
    } else {
      a.solve();
    }
  }
  if (store) mat->delete_2(s->n_vary_parm_slots);
}

// The point p of a sweep from p_begin is its end point p_end when it lies
// within the rounding of the sum of steps that reached it. The steps are
// summed where the sweep lies farthest from zero, its start or its end (a
// sweep down to 0 is rounded where it began), so the same-time bound is
// taken there.
bool is_end_point(double p, double p_begin, double p_end) {
  return std::fabs(p - p_end) <= same_time_bound(farther_from_zero(p_begin, p_end), p);
}

// The adaptive sweep. Its settings are those of the automatic statement;
// its step entry holds the present step while the sweep runs (the analysis
// compares it with the smallest step), the nominal step again afterwards.
// The points are compensated sums of the steps, as the times of a time
// loop; one within their rounding of p_end is solved at p_end and ends the
// sweep, one beyond p_end is not solved.
// A point that does not converge writes no line: the last converged solution
// (the section's starting solution before the first point) is put back and
// the sweep goes on from the failed value by the reduced step, so the failed
// value itself is not solved again. The point count is tested before the
// end, so a sweep whose last point is its itmax_sweep-th point halts too.
void auto_sweep(solve_class* s, mat_class* mat, const sweep_actions& a) {
  int i = 0;
  while (i < s->n_vary_parm && s->varprm_type[sz(i)] != 4) ++i;
  if (i == s->n_vary_parm) return;
  const size_t k = sz(i);
  const double p_begin = s->varprm_from[k], p_end = s->varprm_to[k];
  const int itmax = s->varprm_itmax_sweep[k];
  if (itmax < 1) sweep_limit_halt();
  const bool up = p_end > p_begin;
  const bool linear = s->method_linear == 1;
  const int n = mat->n_svec;
  const double nominal = s->varprm_step[k];
  double& step = s->varprm_step[k];
  double comp = 0.0;
  s->p_auto = is_end_point(p_begin, p_begin, p_end) ? p_end : p_begin;
  if (!linear) copy_svec(mat->svec, mat->svec_save, n);
  int count = 0;
  for (;;) {
    s->i_vary = count;
    a.apply_point(1);
    a.recompute();
    a.solve();
    if (linear) {
      step = nominal;
    } else if (s->flag_cnvrg == 1) {
      step = std::min(s->varprm_step_max[k], s->varprm_factor_inc[k] * step);
      copy_svec(mat->svec, mat->svec_save, n);
    } else {
      copy_svec(mat->svec_save, mat->svec, n);
      a.unpack();
      step = std::max(s->varprm_step_min[k], s->varprm_factor_red[k] * step);
    }
    bool last = s->p_auto == p_end;
    double next = p_end;
    if (!last) {
      next = time_after(s->p_auto, up ? step : -step, comp);
      if (is_end_point(next, p_begin, p_end))
        next = p_end;
      else
        last = up ? next > p_end : next < p_end;
    }
    ++count;
    if (count >= itmax) sweep_limit_halt(itmax, last);
    if (last) break;
    s->p_auto = next;
  }
  step = nominal;
}

}  // namespace

void run_sweeps(solve_class* s, mat_class* mat, const sweep_actions& a) {
  for (int sync = 0; sync < s->n_sync_points; ++sync) {
    s->i_vary_sync = sync;
    a.apply_sync(sync);
    if (s->n_vary_parm_auto == 0)
      table_sweep(s, mat, a);
    else
      auto_sweep(s, mat, a);
  }
}
