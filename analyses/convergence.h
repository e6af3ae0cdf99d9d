// The convergence test that ends every Newton iteration, one for the
// circuit's system and the x system alike, and the per-entry (SPICE)
// tolerances it reads, which the shooting of a steady state reads too.
#ifndef CONVERGENCE_H
#define CONVERGENCE_H

struct newton_settings;
class ebeu_class;
class gbeu_class;
class mat_class;
class cct_class;
class flags_class;
class solve_class;

// The outcome of one test.
enum class newton_outcome { unconverged, converged, diverged };

// The iterate the per-entry test compares: n entries of the given kinds
// before (old) and after (now) the step; tol and delx receive the
// tolerance and the change of every entry.
struct newton_vectors {
  int n;
  const int* kind;
  const double* old;
  const double* now;
  double* tol;
  double* delx;
};

// The norms of one iteration the test decides on.
struct newton_norms {
  double rhs_2 = 0, rhs_2_rel = 0, rhs_inf = 0;
  double delx_volt = 0, delx_kcl = 0, delx_all = 0;
};

// Who reports: the routine the messages name and the prefix of the
// system's norm names in them ("" or "x_").
struct newton_names {
  const char* routine;
  const char* prefix;
};

// tol and delx of every entry of v: the tolerance relative to the larger
// of the two values plus the absolute tolerance of the entry's kind (x
// solver states have none: their tolerance is norm_large); an entry of
// another kind halts naming routine.
void spice_tolerances(const char* routine, const newton_vectors& v, const newton_settings& ns);
// The first entry of v whose change exceeds its tolerance decides: -1
// when every entry passes, else that entry; too_large is set when its
// change exceeds norm_large or is not a number.
int spice_failure(const newton_vectors& v, const newton_settings& ns, bool& too_large);
// The switched-on tests of ns in their order on iteration it; a diverging
// norm is reported under names.
newton_outcome decide(const newton_settings& ns, const newton_norms& norms, int it,
                      const newton_vectors& v, const newton_names& names);

// tol_spice and delx_abs of every solution entry.
void compute_norm_spice(mat_class* mat, solve_class* solve);
// The test of the circuit's system: its norms into solve_class, the lines
// the method card asks for, and the outcome (also left in flag_cnvrg and
// flag_norm_large for the lines and dumps that print them).
newton_outcome check_convergence(ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat, cct_class* cct,
                                 flags_class* flags, solve_class* solve);
// norm_delx_kcl: the largest right-hand-side entry.
void ebce_norm_kcl(solve_class* solve, mat_class* mat);

#endif
