// The mode record of the element pass: what an analysis asks the models to
// compute, the present times, and the dispatch maps of the simulator mode.
// Generated model sources include this header by name.
#ifndef FLAGS_CLASS_H
#define FLAGS_CLASS_H

#include "enum1.h"

class flags_class {
 public:
  static const int n_tf = 27;    // truefalse flags
  static const int n_int = 5;    // int flags
  static const int n_map = 500;  // entries per dispatch map

  int n_flags;          // flags moved by save_flags/retrieve_flags (32)
  int saved_flags[50];  // save area; slots 0..31 used

  // Analysis kind of the pass.
  truefalse dc, trns, startup, ac, ssw;
  truefalse ssw_init;                             // first stage of the steady-state analysis
  truefalse init_guess;                           // models store initial guesses
  truefalse dc_first, trns_first, startup_first;  // first solve / first time step
  truefalse limit_newton;                         // models may limit their Newton updates
  truefalse newton_first;                         // first Newton iteration of the present solve
  truefalse one_time_parms;                       // models check and derive their parameters
  truefalse save_history;                         // accepted step: models save their state history
  truefalse nexttime;                             // models report their next break time
  truefalse pwr_elec, pwr_elec_ac;                // power-electronics mode, DC/transient and AC
  truefalse function, jacobian;                   // compute function values, Jacobian entries
  truefalse process, schedule;                    // digital models process inputs, schedule outputs
  truefalse outvar_prm;                           // evaluate parameters of output variables
  truefalse vary_parm, set_parm;                  // a sweep or a set statement is being applied
  truefalse acparms;    // compute small-signal parameters at the operating point
  truefalse rparms;     // derived real parameters are being computed
  truefalse reset;      // blocks with a reset input reset their state
  int i_slot_tf[n_tf];  // save slot of each truefalse flag, in declaration order

  int evaluate;           // x blocks compute their outputs
  int reset_x;            // x blocks with a reset input reset their state
  int x_matrix;           // the x system is solved through its matrix
  int matrix_ddt;         // x models supply the time-derivative part of their Jacobian
  int matrix_alg;         // x models supply the algebraic part of their Jacobian
  int i_slot_int[n_int];  // save slot of each int flag

  double omega;                        // angular frequency of the present AC point, rad/s
  double gmin;                         // junction conductance added by gmin stepping, S
  double t_start;                      // start time of the section, s
  double t_end;                        // end time of the section, s
  double time;                         // present time of an implicit analysis, s
  double time_nextbreak;               // next break time of the e and g models, s
  int function_only;                   // 1 while residuals only are evaluated (damping trials)
  double time_x;                       // present time of the explicit solver, s
  double time_nextbreak_x;             // next break time of the x blocks, s
  int iter;                            // index of the present implicit time step
  int iter_x;                          // index of the present explicit step, -1 before the first
  int m_average_mv_gbe, m_rms_mv_gbe;  // moving-window instance limits from tmpdim.in
  int m_average_mv_xbe, m_rms_mv_xbe;

  // Dispatch maps: entry i is the case number of the i-th library entry in
  // the dispatcher of its kind.
  int map_global_ece[n_map];
  int map_global_gce[n_map];
  int map_global_xce[n_map];
  int map_global_dbe[n_map];
  int map_global_ebe[n_map];
  int map_global_gbe[n_map];
  int map_global_xbe[n_map];
  int map_global_sse[n_map];
  int map_global_ssg[n_map];
  int map_global_ssx[n_map];

  int flag_limited;        // junction-voltage limitings during the present element pass
  int flag_nextbreak = 0;  // 1 when a pending break time lies inside the proposed step
  // 1 when the model's answer to a nexttime call is a look-ahead: it sees no
  // break coming and asks to be called again a default step on (no break in time).
  int nextbreak_ahead = 0;
  int n_solve_jac = 0;  // linear solves of the run
  int flag_debug_int;   // debug selector of the method card, copied in by the driver

  flags_class();
  void init_flags();
  void save_flags();
  void retrieve_flags();
  void write_all_true();
  // The section's time farthest from 0, where its times are least resolved.
  double farthest_time() const;
  // The answer of a model that sees no break coming and asks to be called
  // again a step h after now: marked as a look-ahead (nextbreak_ahead),
  // since it moves on with the time it is asked at. The time loop skips one
  // closer than its smallest step, as it skips a break, and the model gives
  // a later one at its next refresh.
  double look_ahead(double now, double h) {
    nextbreak_ahead = 1;
    return now + h;
  }

 private:
  truefalse* tf_flag(int k);  // k-th truefalse flag in declaration order
  int* int_flag(int k);       // k-th int flag in declaration order
};

#endif
