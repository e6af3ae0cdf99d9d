// The periodic steady state of a circuit driven at a known period T, by
// shooting: the start state x of the circuit's state variables (one per
// d/dt dependency) is sought such that one period of the implicit
// transient from x ends at x again. Each shooting iteration integrates one
// period and carries the sensitivities of the solution to the start state
// along (ssw_sens.h); Newton's method on r(x) = x(T) - x then solves
// (I - S) dx = r densely. One more period, from the end of the last one, is
// written to the result files, so they hold exactly one period.
//
// A free-running circuit may leave the period free (ssw_known_period 0):
// one state, the pin, is then held at its value and the period takes its
// place among the iterates; its column of the shooting matrix is
// -d x(T)/dT, the states' derivatives at the period's end.
#ifndef SOLVE_SSW_H
#define SOLVE_SSW_H

class mat_class;
class solve_class;
class circuit_file;
struct analysis_context;

// The section's shooting iterations and final period; returns false when
// the iterations did not converge (a warning, the final period is written
// all the same).
bool solve_ssw(analysis_context& c);
// The start of a shooting period: ssw_x as its start state, written into
// svec and kept in ssw_x_start, every sensitivity block the unit vector of
// its state's column.
void ssw_begin_period(mat_class* mat);
// One period from t_start: a shooting period (final false) builds ssw_mat
// at its end, the final period writes the result lines.
void solve_ssw_1(bool final, analysis_context& c);
// The per-entry tolerances and changes between the ends of two periods.
void ssw_compute_norm_spice(mat_class* mat, solve_class* solve);

// The console lines of an unconverged shooting iteration.
void ssw_warning();

#endif
