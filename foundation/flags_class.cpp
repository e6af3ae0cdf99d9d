/*
 * Holds the flags, times and dispatch maps of a mode record, and clears, saves, restores and
 * prints the flags. The flags are reached by index through two private accessors, so the loops
 * that clear, save and restore them share one order, and two slot tables say where each index lies
 * in the save area. There is a single save area, so a second save_flags overwrites the first and
 * retrieve_flags brings back the latest. Times, step counters and maps take no part in saving or
 * clearing.
 */
#include "flags_class.h"

#include <cstring>
#include <iomanip>
#include <iostream>

#include "numbers.h"

double flags_class::farthest_time() const {
  return farther_from_zero(t_start, t_end);
}

flags_class::flags_class() {
  // Zero everything first so no member is ever read uninitialised; the
  // driver calls init_flags right after construction in any case.
  std::memset(saved_flags, 0, sizeof(saved_flags));
  // The accessors only take addresses of members, so they can be used here before the slot tables
  // below are filled.
  for (int k = 0; k < n_tf; k++) *tf_flag(k) = F;
  for (int k = 0; k < n_int; k++) *int_flag(k) = 0;
  // 27 truefalse and 5 int flags: the slots below must cover 0 to 31 once each, since two flags on
  // one slot would overwrite each other in a save.
  n_flags = 32;
  // dc..ssw -> 0..4, ssw_init -> 30, init_guess..rparms -> 5..24, reset -> 31.
  for (int k = 0; k < 5; k++) i_slot_tf[k] = k;
  i_slot_tf[5] = 30;
  // One lower than the index, because index 5 went to slot 30: init_guess, index 6, gets slot 5
  // and rparms, index 25, gets slot 24, just below the int flags at 25 to 29.
  for (int k = 6; k < 26; k++) i_slot_tf[k] = k - 1;
  i_slot_tf[26] = 31;
  for (int k = 0; k < n_int; k++) i_slot_int[k] = 25 + k;
  omega = 0.0;
  gmin = 0.0;
  t_start = 0.0;
  t_end = 1.0;
  time = 0.0;
  time_nextbreak = 0.0;
  function_only = 0;
  time_x = 0.0;
  time_nextbreak_x = 0.0;
  iter = 0;
  iter_x = 0;
  m_average_mv_gbe = m_rms_mv_gbe = m_average_mv_xbe = m_rms_mv_xbe = 0;
  // The maps are member arrays, not pointers, so sizeof covers all n_map entries; each reads as
  // case number 0 until it is filled.
  std::memset(map_global_ece, 0, sizeof(map_global_ece));
  std::memset(map_global_gce, 0, sizeof(map_global_gce));
  std::memset(map_global_xce, 0, sizeof(map_global_xce));
  std::memset(map_global_dbe, 0, sizeof(map_global_dbe));
  std::memset(map_global_ebe, 0, sizeof(map_global_ebe));
  std::memset(map_global_gbe, 0, sizeof(map_global_gbe));
  std::memset(map_global_xbe, 0, sizeof(map_global_xbe));
  std::memset(map_global_sse, 0, sizeof(map_global_sse));
  std::memset(map_global_ssg, 0, sizeof(map_global_ssg));
  std::memset(map_global_ssx, 0, sizeof(map_global_ssx));
  flag_limited = 0;
  flag_debug_int = 0;
}

// The table is built on each call because it holds addresses inside this object. Its order fixes
// each flag's index and so its save slot: a new flag needs an entry here, a larger n_tf and a slot
// of its own. k must lie in 0 to n_tf - 1.
truefalse* flags_class::tf_flag(int k) {
  truefalse* const all[n_tf] = {
      &dc,           &trns,         &startup,        &ac,           &ssw,
      &ssw_init,     &init_guess,   &dc_first,       &trns_first,   &startup_first,
      &limit_newton, &newton_first, &one_time_parms, &save_history, &nexttime,
      &pwr_elec,     &pwr_elec_ac,  &function,       &jacobian,     &process,
      &schedule,     &outvar_prm,   &vary_parm,      &set_parm,     &acparms,
      &rparms,       &reset};
  return all[k];
}

int* flags_class::int_flag(int k) {
  int* const all[n_int] = {&evaluate, &reset_x, &x_matrix, &matrix_ddt, &matrix_alg};
  return all[k];
}

// The save area is left alone, so flags saved earlier can still be retrieved afterwards.
void flags_class::init_flags() {
  for (int k = 0; k < n_tf; k++) *tf_flag(k) = F;
  // x_matrix keeps its value: the driver assigns it per section.
  evaluate = 0;
  reset_x = 0;
  matrix_ddt = 0;
  matrix_alg = 0;
}

// Truefalse values are stored as ints so that both kinds fit one array; function, index 17, goes
// to slot 16.
void flags_class::save_flags() {
  for (int k = 0; k < n_tf; k++) saved_flags[i_slot_tf[k]] = static_cast<int>(*tf_flag(k));
  for (int k = 0; k < n_int; k++) saved_flags[i_slot_int[k]] = *int_flag(k);
}

// Overwrites x_matrix too, which init_flags spares. Before the first save it reads the zeros the
// constructor put in the save area.
void flags_class::retrieve_flags() {
  for (int k = 0; k < n_tf; k++) *tf_flag(k) = static_cast<truefalse>(saved_flags[i_slot_tf[k]]);
  for (int k = 0; k < n_int; k++) *int_flag(k) = saved_flags[i_slot_int[k]];
}

void flags_class::write_all_true() {
  struct tf_line {
    const char* name;
    truefalse flags_class::*flag;
  };
  // Pointers to members are bound to an object only at the test below, so one static table serves
  // every instance. The order here is that of the printout and has no bearing on the save slots.
  static const tf_line tf_order[] = {{"dc", &flags_class::dc},
                                     {"trns", &flags_class::trns},
                                     {"startup", &flags_class::startup},
                                     {"ac", &flags_class::ac},
                                     {"ssw", &flags_class::ssw},
                                     {"ssw_init", &flags_class::ssw_init},
                                     {"dc_first", &flags_class::dc_first},
                                     {"trns_first", &flags_class::trns_first},
                                     {"startup_first", &flags_class::startup_first},
                                     {"newton_first", &flags_class::newton_first},
                                     {"nexttime", &flags_class::nexttime},
                                     {"limit_newton", &flags_class::limit_newton},
                                     {"init_guess", &flags_class::init_guess},
                                     {"save_history", &flags_class::save_history},
                                     {"pwr_elec", &flags_class::pwr_elec},
                                     {"pwr_elec_ac", &flags_class::pwr_elec_ac},
                                     {"jacobian", &flags_class::jacobian},
                                     {"function", &flags_class::function},
                                     {"process", &flags_class::process},
                                     {"schedule", &flags_class::schedule},
                                     {"one_time_parms", &flags_class::one_time_parms},
                                     {"outvar_prm", &flags_class::outvar_prm},
                                     {"acparms", &flags_class::acparms},
                                     {"rparms", &flags_class::rparms},
                                     {"vary_parm", &flags_class::vary_parm},
                                     {"set_parm", &flags_class::set_parm},
                                     {"reset", &flags_class::reset}};
  struct int_line {
    const char* name;
    int flags_class::*flag;
  };
  static const int_line int_order[] = {{"evaluate", &flags_class::evaluate},
                                       {"reset_x", &flags_class::reset_x},
                                       {"x_matrix", &flags_class::x_matrix},
                                       {"matrix_ddt", &flags_class::matrix_ddt},
                                       {"matrix_alg", &flags_class::matrix_alg}};
  for (const tf_line& l : tf_order) {
    if (static_cast<int>(this->*l.flag) == 1)
      std::cout << "  " << std::left << std::setw(15) << l.name << std::right << "= int_T" << '\n';
  }
  for (const int_line& l : int_order) {
    // Only the value 1 counts: an int flag holding another nonzero value is not printed.
    if (this->*l.flag == 1)
      std::cout << "  " << std::left << std::setw(16) << l.name << std::right << "= int_T" << '\n';
  }
}
