// Which model calls of the AC pass can be left out, or replaced by values
// kept from an earlier call, with every value written the same.
//
// DC twins. The passive models below write (residuals, derivatives, local
// variables, parameters, initial guesses) and halt only under one of the
// flags dc, trns, startup, one_time_parms, outvar_prm and init_guess; they
// read no other flag and keep no state of their own. The AC pass calls an
// instance's DC twin at every frequency so that the twin's operating-point
// derivatives are current for its AC model; a twin of these models writes
// none, and its call can be left out.
//
// Stateless models. The same passive models, and the independent sources
// below, in a dc or trns pass write their function values, local variables
// and derivatives from their arguments and the flags alone (the sources
// read the time), keep nothing between calls, and write the function values
// and local variables the same whether or not the jacobian flag is set. So
// two calls on the same arguments and flags, but for jacobian, write the
// same values, and the first can be left out where the second follows
// before the values are read.
//
// AC admittances. The AC models below compute one admittance y from their
// parameters and the frequency (their checks halt or pass, and print
// nothing otherwise) and write, through ac_admittance, f[0] = y (v[0] -
// v[1]) and f[1] = -f[0] with function, and dfdv[0][0] = y with jacobian,
// nothing else. The terminal currents of a frequency point, a call with
// function alone on the same parameters and frequency, are therefore that
// product with the y the point's first call wrote.
#include "ebe_models.h"

namespace {

template <typename P, size_t N>
bool listed(P m, P const (&list)[N]) {
  for (P k : list)
    if (m == k) return true;
  return false;
}

// The passive models, idle and stateless.
ebe_model* const passives[] = {e_r,  e_r_area,    e_r_jfet, e_r_pot,    e_c,
                               e_c1, e_c_crystal, e_l,      e_l_crystal};
// The independent sources that are stateless too.
ebe_model* const sources[] = {e_vsrcdc, e_vsrcac, e_isrcdc, e_isrcac, e_vpulse, e_ipulse};

}  // namespace

bool ebe_model_idle(ebe_model* m) {
  return listed(m, passives);
}

bool ebe_model_stateless(ebe_model* m) {
  return listed(m, passives) || listed(m, sources);
}

bool ebe_flags_idle(const flags_class* f) {
  return f->dc == F && f->trns == F && f->startup == F && f->one_time_parms == F &&
         f->outvar_prm == F && f->init_guess == F;
}

bool ebe_ac_admittance(ebe_ac_model* m) {
  static ebe_ac_model* const admittances[] = {e_ac_r,       e_ac_r_area, e_ac_g,
                                              e_ac_x,       e_ac_c,      e_ac_c_crystal,
                                              e_ac_c_delay, e_ac_l,      e_ac_l_crystal};
  return listed(m, admittances);
}

bool ebe_ac_inductor(ebe_ac_model* m) {
  static ebe_ac_model* const inductors[] = {e_ac_l, e_ac_l_crystal};
  return listed(m, inductors);
}

bool ebe_ac_capacitor(ebe_ac_model* m) {
  static ebe_ac_model* const capacitors[] = {e_ac_c, e_ac_c_crystal, e_ac_c_delay};
  return listed(m, capacitors);
}
