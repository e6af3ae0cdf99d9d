// Switches and thyristors: piecewise-linear conductances whose state the
// model decides from a control signal (and, for the thyristors, from the
// state of the last accepted time point). f[k] is the current from node k
// into the device; dfdv is the conductance matrix of the present state.
//
//   switch_d, switch_e, switch_g1  nodes 0, 1; control: digital node dvar0 = 1,
//          vind0 - vind1 > g_high/2, vr0 > g_high/2. rparm: 0 ron, 1 roff,
//          2 g_high, 3 output v0 - v1, 4 v_on (forward drop); derived
//          5 v_on/0.9999, 6 1/ron, 7 1/roff, 8 1e-4/ron. On and |v| above
//          the threshold: i = (v -+ v_on)/ron, on below it 1e-4/ron, off 1/roff.
//   spdt, spdt1  node 0 the common terminal, 1 and 2 the throws. rparm:
//          0 ron, 1 roff, derived 2 1/ron, 3 1/roff; spdt 4 t1, 5 t2 (thrown
//          to node 2 for t1 <= t <= t2); spdt1 thrown to node 1 when dvar0 = 1.
//   spdt_boost, spdt_buck  thrown to node 1 when vr0 > g_high/2. rparm:
//          0 g_high, 1 time of the last accepted step, 2 t1, 3 t2, 4 integral
//          of v1 - v2 and 5 of the common current over [t1, t2], 6 ron,
//          7 roff, derived 8 1/ron, 9 1/roff. Transient and start-up only.
//   bridge_3ph_1  nodes a, b, c, P, N; gates vr0 .. vr2 (above g_high/2 the
//          upper switch of the leg closes). rparm: 0 ron, 1 roff, 2 g_high,
//          derived 3 g_high/2, 4 1/ron, 5 1/roff.
//   thyristor_g, thyristor_g_2  nodes 0 anode, 1 cathode; iparm 0 the state
//          at the last accepted point, 1 the state of this evaluation. rparm:
//          0 ron, 1 roff, 2 g_high, 3 output, 4 derived g_high/2, 5 v_on.
//          Gate vr0 (start-up: stparm0). On: i = (v - v_on)/ron, off v/roff.
#include <cmath>
#include <string>

#include "ebe_models.h"
#include "model_forms.h"
#include "numbers.h"

using namespace model_forms;

namespace {

// ---- Two-terminal switches ------------------------------------------------------

// ron_text is the message's spelling of "ron = 0" for this template.
void switch_derive(double* rparm, const char* name, const char* ron_text) {
  if (rparm[4] < 0) model_halt(std::string(name) + ".ebe: v_on < 0 ?!\n   Halting...\n");
  if (rparm[0] == 0) model_halt(std::string(name) + ".ebe: " + ron_text + "\n   Halting...\n");
  // A negative on resistance makes the switch a source of power; one below
  // 1 nOhm (as the other switch models bound it) swamps every other entry of
  // the matrix and leaves Newton nothing to converge on.
  if (rparm[0] < 1e-9)
    model_halt(std::string(name) + ".ebe: r_on = " + num(rparm[0]) +
               (rparm[0] < 0 ? " is negative ?!" : " is too small (below 1n) ?!") +
               "\n   Halting...\n");
  rparm[5] = rparm[4] / 0.9999;
  rparm[6] = 1 / rparm[0];
  rparm[7] = 1 / rparm[1];
  rparm[8] = 1e-4 / rparm[0];
}

void switch_rows(bool on, const double* rparm, const double* v, double* f, ebes1_class* jac,
                 const flags_class* flags) {
  const double vd = v[0] - v[1], v_on = rparm[4];
  double g = rparm[7], i = 0;
  if (!on) {
    i = vd * g;
  } else if (std::fabs(vd) > rparm[5]) {
    g = rparm[6];
    i = v_on == 0 ? vd * g : (v[0] > v[1] ? (vd - v_on) * g : (vd + v_on) * g);
  } else {
    g = rparm[8];
    i = vd * g;
  }
  if (wants_f(flags)) {
    f[0] = i;
    f[1] = -i;
  }
  if (wants_jac(flags)) {
    jac->dfdv[0][0] = g;
    jac->dfdv[0][1] = -g;
    jac->dfdv[1][0] = -g;
    jac->dfdv[1][1] = g;
  }
}

// One call of a two-terminal switch whose control is on; switch_d guesses
// only without outvar_prm.
void switch_pass(bool on, double* rparm, double* v, double* f, ebes1_class* jac,
                 const flags_class* flags, bool guess_needs_no_output) {
  if (any_analysis(flags)) {
    switch_rows(on, rparm, v, f, jac, flags);
    return;
  }
  if (flags->outvar_prm == T) rparm[3] = v[0] - v[1];
  if (flags->init_guess == T && !(guess_needs_no_output && flags->outvar_prm == T))
    zero_guess(v, 2);
}

// ---- Single-pole double-throw ----------------------------------------------------

// Conductances g1 (common to throw 1) and g2 (to throw 2).
void spdt_rows(double g1, double g2, const double* v, double* f, ebes1_class* jac,
               const flags_class* flags) {
  if (wants_f(flags)) {
    f[0] = g1 * (v[0] - v[1]) + g2 * (v[0] - v[2]);
    f[1] = g1 * (v[1] - v[0]);
    f[2] = g2 * (v[2] - v[0]);
  }
  if (wants_jac(flags)) {
    double** d = jac->dfdv;
    d[0][0] = g1 + g2, d[0][1] = -g1, d[0][2] = -g2;
    d[1][0] = -g1, d[1][1] = g1, d[1][2] = 0;
    d[2][0] = -g2, d[2][1] = 0, d[2][2] = g2;
  }
}

// The SPDT pass: rows in every analysis and in an initial-guess call, which
// then puts the first throw's voltage on the common terminal.
void spdt_pass(bool to_first, double g_on, double g_off, double* v, double* f, ebes1_class* jac,
               const flags_class* flags, bool evaluate) {
  if (!evaluate && flags->init_guess != T) return;
  spdt_rows(to_first ? g_on : g_off, to_first ? g_off : g_on, v, f, jac, flags);
  if (flags->init_guess == T) v[0] = v[1];
}

// Window integrals of spdt_boost and spdt_buck at an accepted step t: zero
// up to the window's start t1, summed up to its end t2, each edge met when
// t is the same time as it.
void averaging_step(double* rparm, double g1, double g2, const double* v, double t) {
  const double t1 = rparm[2], t2 = rparm[3];
  if (!(t - t1 > same_time_bound(t, t1))) {
    rparm[4] = rparm[5] = 0;
  } else if (t2 - t >= -same_time_bound(t, t2)) {
    const double dt = t - rparm[1];
    const double i_common = g1 * (v[0] - v[1]) + g2 * (v[0] - v[2]);
    rparm[4] += (v[1] - v[2]) * dt;
    rparm[5] += i_common * dt;
  }
  rparm[1] = t;
}

void spdt_averaging(double* rparm, double* v, double* vr, double* f, ebes1_class* jac,
                    flags_class* flags, const std::string& dc_message) {
  if (flags->one_time_parms == T) {
    rparm[8] = 1 / rparm[6];
    rparm[9] = 1 / rparm[7];
    return;
  }
  if (flags->dc == T) model_halt(dc_message);
  if (flags->trns == T && flags->trns_first == T) {
    rparm[4] = rparm[5] = 0;
    rparm[1] = rparm[2];
  }
  const bool to_first = vr[0] > 0.5 * rparm[0];
  const double g1 = to_first ? rparm[8] : rparm[9], g2 = to_first ? rparm[9] : rparm[8];
  const bool evaluate = flags->trns == T || flags->startup == T || flags->save_history == T;
  spdt_pass(to_first, rparm[8], rparm[9], v, f, jac, flags, evaluate);
  if (flags->save_history == T) averaging_step(rparm, g1, g2, v, flags->time);
}

// ---- Thyristors ------------------------------------------------------------------

void thyristor_pass(int* iparm, double* rparm, double* stparm, double* v, double* vr, double* f,
                    ebes1_class* jac, flags_class* flags, bool check_r) {
  const double vd = v[0] - v[1], thr = rparm[4], v_on = rparm[5];
  if (flags->startup == T || flags->trns == T) {
    bool on = false;
    if (flags->startup == T)
      on = stparm[0] > thr;
    else if (iparm[0] == 1)
      on = vd > v_on;
    else
      on = vr[0] > thr && vd >= v_on;
    iparm[1] = on ? 1 : 0;
    const double r = on ? rparm[0] : rparm[1];
    if (check_r && r < 1e-9) model_halt("thyristor_g: r too small!\n  Halting...\n");
    const double i = on ? (vd - v_on) / r : vd / r;
    if (wants_f(flags)) {
      f[0] = i;
      f[1] = -i;
    }
    if (wants_jac(flags)) {
      jac->dfdv[0][0] = 1 / r;
      jac->dfdv[0][1] = -1 / r;
      jac->dfdv[1][0] = -1 / r;
      jac->dfdv[1][1] = 1 / r;
    }
  } else {
    if (flags->outvar_prm == T) rparm[3] = vd;
    if (flags->init_guess == T) v[0] = v[1];
  }
  // The state found at an accepted point becomes the committed state.
  if (flags->save_history == T) iparm[0] = iparm[1];
}

}  // namespace

void e_switch_d(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                double*, double*, double*, double*, double*, double*, double*, double*, double*,
                int* dvar, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  if (flags->one_time_parms == T) {
    switch_derive(rparm, "switch_d", "ron = 0 ?!");
    return;
  }
  switch_pass(dvar[0] == 1, rparm, v, f, jac, flags, true);
}

void e_switch_e(const int, int*, char**, double* rparm, double*, double*, double* v, double* vind,
                double*, double*, double*, double*, double*, double*, double*, double*, double*,
                int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                math_cnst_class*) {
  if (flags->one_time_parms == T) switch_derive(rparm, "switch_e", "ron  =  0 ?!");
  switch_pass(vind[0] - vind[1] > 0.5 * rparm[2], rparm, v, f, jac, flags, false);
}

void e_switch_g1(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                 double*, double*, double* vr, double*, double*, double*, double*, double*, double*,
                 int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  if (flags->one_time_parms == T) switch_derive(rparm, "switch_g1", "ron  =  0 ?!");
  switch_pass(vr[0] > 0.5 * rparm[2], rparm, v, f, jac, flags, false);
}

void e_spdt(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
            double*, double*, double*, double*, double*, double*, double*, double*, int*, double* f,
            ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[2] = 1 / rparm[0];
    rparm[3] = 1 / rparm[1];
    return;
  }
  const double t = flags->time, t1 = rparm[4], t2 = rparm[5];
  if (flags->nexttime == T) {
    flags->time_nextbreak = t < t1 ? t1 : (t < t2 ? t2 : flags->t_end);
    return;
  }
  const bool to_second = t1 <= t && t <= t2;
  spdt_pass(!to_second, rparm[2], rparm[3], v, f, jac, flags, any_analysis(flags));
}

void e_spdt1(const int, int*, char**, double* rparm, double*, double*, double* v, double*, double*,
             double*, double*, double*, double*, double*, double*, double*, double*, int* dvar,
             double* f, ebes1_class* jac, flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[2] = 1 / rparm[0];
    rparm[3] = 1 / rparm[1];
    return;
  }
  spdt_pass(dvar[0] == 1, rparm[2], rparm[3], v, f, jac, flags, any_analysis(flags));
}

void e_spdt_boost(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                  double*, double*, double* vr, double*, double*, double*, double*, double*,
                  double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                  math_cnst_class*) {
  spdt_averaging(rparm, v, vr, f, jac, flags, "spdt_boost: DC not allowed.\n   Halting...\n");
}

void e_spdt_buck(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                 double*, double*, double* vr, double*, double*, double*, double*, double*, double*,
                 int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                 math_cnst_class*) {
  spdt_averaging(rparm, v, vr, f, jac, flags, "spdt_buck.ebe: DC not allowed.\n   Halting...\n");
}

void e_bridge_3ph_1(const int, int*, char**, double* rparm, double*, double*, double* v, double*,
                    double*, double*, double* vr, double*, double*, double*, double*, double*,
                    double*, int*, double* f, ebes1_class* jac, flags_class* flags, dp_class*,
                    math_cnst_class*) {
  if (flags->one_time_parms == T) {
    if (rparm[2] <= 0) model_halt("bridge_3ph_1: g_high < 0? Halting...\n");
    rparm[3] = 0.5 * rparm[2];
    rparm[4] = 1 / rparm[0];
    rparm[5] = 1 / rparm[1];
    return;
  }
  if (any_analysis(flags)) {
    const int P = 3, N = 4;
    double gp[3], gn[3];
    for (int k = 0; k < 3; k++) {
      const bool upper = vr[k] > rparm[3];
      gp[k] = upper ? rparm[4] : rparm[5];
      gn[k] = upper ? rparm[5] : rparm[4];
    }
    if (wants_f(flags)) {
      f[P] = f[N] = 0;
      for (int k = 0; k < 3; k++) {
        f[k] = gp[k] * (v[k] - v[P]) + gn[k] * (v[k] - v[N]);
        f[P] += gp[k] * (v[P] - v[k]);
        f[N] += gn[k] * (v[N] - v[k]);
      }
    }
    if (wants_jac(flags)) {
      double** d = jac->dfdv;
      d[P][P] = d[N][N] = 0;
      d[P][N] = d[N][P] = 0;
      for (int k = 0; k < 3; k++) {
        for (int j = 0; j < 3; j++) d[k][j] = j == k ? gp[k] + gn[k] : 0;
        d[k][P] = -gp[k];
        d[k][N] = -gn[k];
        d[P][k] = -gp[k];
        d[N][k] = -gn[k];
        d[P][P] += gp[k];
        d[N][N] += gn[k];
      }
    }
  }
  if (flags->init_guess == T) v[3] = v[4] = 0;
}

void e_thyristor_g(const int, int* iparm, char**, double* rparm, double* stparm, double*, double* v,
                   double*, double*, double*, double* vr, double*, double*, double*, double*,
                   double*, double*, int*, double* f, ebes1_class* jac, flags_class* flags,
                   dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    rparm[4] = 0.5 * rparm[2];
    return;
  }
  if (flags->dc == T) model_halt("thyristor_g: DC not allowed.\n   Halting...\n");
  thyristor_pass(iparm, rparm, stparm, v, vr, f, jac, flags, true);
}

void e_thyristor_g_2(const int, int* iparm, char**, double* rparm, double* stparm, double*,
                     double* v, double*, double*, double*, double* vr, double*, double*, double*,
                     double*, double*, double*, int*, double* f, ebes1_class* jac,
                     flags_class* flags, dp_class*, math_cnst_class*) {
  if (flags->one_time_parms == T) {
    if (rparm[0] < 1e-6 || rparm[1] < 1e-9)
      model_halt("thyristor_g_2: ron or roff too small!\n  Halting...\n");
    rparm[4] = 0.5 * rparm[2];
    return;
  }
  if (flags->dc == T) model_halt("thyristor_g_2: DC not allowed.\n   Halting...\n");
  thyristor_pass(iparm, rparm, stparm, v, vr, f, jac, flags, false);
}
