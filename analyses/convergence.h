// The convergence test that ends every Newton iteration of the implicit
// analyses, and the per-entry (SPICE) tolerances it reads.
#ifndef CONVERGENCE_H
#define CONVERGENCE_H

class ebeu_class;
class gbeu_class;
class mat_class;
class cct_class;
class flags_class;
class solve_class;

// tol_spice and delx_abs of every solution entry.
void compute_norm_spice(mat_class* mat, solve_class* solve);
// The per-entry test of n entries: tolerance (relative to the larger of the
// two values, plus the absolute tolerance of the entry's kind) and change
// between old and now; an entry of another kind halts naming routine.
void spice_tolerances(const char* routine, int n, const int* kind, const double* old,
                      const double* now, double* tol, double* delx, const solve_class* s);
// Sets flag_cnvrg and flag_norm_large of the section from the switched-on
// tests; prints the norms the method card asks for.
void check_convergence(ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat, cct_class* cct,
                       flags_class* flags, solve_class* solve);
// norm_delx_kcl: the largest right-hand-side entry.
void ebce_norm_kcl(solve_class* solve, mat_class* mat);

#endif
