// The solvers of one step of a steady-state period: the single solve of a
// linear circuit and the Newton iteration, both on the steady-state
// layout (ssw_pass.h). The factors the step's last solve leaves are what
// the sensitivity solves of the period read after the step, so nothing
// refactors the system between a step and those solves. The Newton
// iteration returns whether it converged; a failed one leaves svec at its
// last iterate, and the period loop restores the step's start or halts.
#ifndef NEWTON_SSW_H
#define NEWTON_SSW_H

struct newton_records;

bool solve_newton_ssw_trns(const newton_records& r);
void solve_linear_ssw_trns(const newton_records& r);

// The element and control passes of a step at svec, without the
// integration terms of the d/dt rows (add_ssw_trns_terms adds them).
void form_jac_rhs_ssw_trns(const newton_records& r);
// The function values of every instance at the present point, nothing
// scattered: the first history level of a trapezoidal period.
void find_functions_ssw_trns(const newton_records& r);

#endif
