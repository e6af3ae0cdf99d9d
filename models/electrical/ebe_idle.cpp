// Which DC model calls do nothing at all. The passive models below write
// (residuals, derivatives, local variables, parameters, initial guesses)
// and halt only under one of the flags dc, trns, startup, one_time_parms,
// outvar_prm and init_guess; they read no other flag and keep no state of
// their own. The AC pass calls an instance's DC twin at every frequency so
// that the twin's operating-point derivatives are current for its AC model;
// a twin of these models writes none, and its call can be left out.
#include "ebe_models.h"

bool ebe_model_idle(const ebe_model* m) {
  static ebe_model* const idle[] = {e_r,  e_r_area,    e_r_jfet, e_r_pot,    e_c,
                                    e_c1, e_c_crystal, e_l,      e_l_crystal};
  for (ebe_model* k : idle)
    if (m == k) return true;
  return false;
}

bool ebe_flags_idle(const flags_class* f) {
  return f->dc == F && f->trns == F && f->startup == F && f->one_time_parms == F &&
         f->outvar_prm == F && f->init_guess == F;
}
