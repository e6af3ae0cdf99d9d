// The loops of an ac section: the small-signal parameters once at the
// operating point the sections before left, then every vary_parm_sync
// point, inside it every vary_parm point, inside that every frequency of the
// list. What a point does to the circuit (applying sweep values,
// recomputing, the AC parameters, the solvers and their post-processing)
// comes in as actions, so that the loop order stands apart from the
// analyses.
#ifndef AC_LOOP_H
#define AC_LOOP_H

#include <functional>

class solve_class;
class flags_class;
class math_cnst_class;
struct run_records;

struct ac_actions {
  std::function<void()> calc_acparms;    // small-signal parameters at the operating point
  std::function<void(int)> apply_sync;   // vary_parmsync at sync point s
  std::function<void(int)> apply_point;  // vary_parm at point j
  std::function<void()> recompute;       // derived real and one-time parameters
  std::function<void()> compute_acp_e, compute_acp_g, compute_acp_x;
  std::function<void()> solve_ac, ac_pstprc;      // electrical and control AC system
  std::function<void()> solve_ac_x, ac_pstprc_x;  // x-block AC system
};

// What the loops read of the circuit: the AC instance counts Ea, Ga, Xa and
// the post-processing flags of the AC control and x templates.
struct ac_circuit {
  int n_ebau = 0, n_gbau = 0, n_xbau = 0;
  int flag_pstprc = 0, flag_pstprc_x = 0;
};

// The loops over the solve record's sync points, sweep points and
// frequencies; sets the flags ac, vary_parm and omega on the way.
void run_ac_loops(solve_class* s, flags_class* flags, const math_cnst_class& m, const ac_circuit& c,
                  const ac_actions& a);

// The actions of a run: its sweeps and recomputation, and the AC routines,
// which halt naming themselves while the program does not have them.
ac_actions ac_routines(run_records& r);
ac_circuit ac_circuit_of(const run_records& r);

// An ac section's matrix structure: the instance maps, then the AC
// structures made anew for the section.
void ac_section_structure(run_records& r);

// The ac section's analysis with the run's own routines.
void run_ac_section(run_records& r);

#endif
