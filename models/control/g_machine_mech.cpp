// Machine mechanics and the torsional shaft of a synchronous generator set:
// rotor speed from torques, slip and stator frequency, torque products, the
// shaft masses (generator rotor, turbine end mass, intermediate turbine
// masses, exciter), and the constant sources that hand the synchronous
// machine's operating point from the block data store to the control
// network. The shaft blocks start, when their start-value source is 1, at
// the angles the machine model stored, with speed 1.
#include <iostream>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "halt.h"
#include "math_cnst_class.h"

namespace {

// Callers rely on this not returning: the index checks below go straight on to use the value, with
// no return of their own.
[[noreturn]] void halt_with(const char* text) {
  std::cout << text << '\n';
  halt_run();
}

// The row f[0] = vr[0] - v of a constant source, in trns and startup only.
void const_row(flags_class* flags, double* f, gbes1_class* jac, const double* vr, double v) {
  if (flags->function == T) f[0] = vr[0] - v;
  if (flags->jacobian == T) jac->dfdvr[0][0] = 1.0;
}

// The operating-point value indx (1 field voltage, 2 mechanical torque,
// 3 exciter reference) of const_syncmc; any other indx halts.
double syncmc_op(const dp_class* dp, int indx) {
  // A wrong indx shows up only when this is called, so a pass that skips the call does not check
  // it.
  switch (indx) {
    case 1:
      return dp->syncmc_efd;
    case 2:
      return dp->syncmc_tm;
    case 3:
      return dp->syncmc_vref;
    default:
      std::cout << "const_syncmc: wrong indx value!" << '\n' << "  indx=" << indx << '\n';
      halt_run();
  }
}

// The derived slots of a mass with one neighbour (turbine_hp, exc_rotor).
void one_neighbour_parms(double* r, const math_cnst_class* mc) {
  // The later passes read these products and not the raw values, so a change to an input slot
  // takes effect only after this runs again. r[10] is an input lying between derived slots. With
  // r[0] = 4 and r[2] = 2, r[5] is 0.125 and r[6] is 0.25. r[0] is a divisor and must be nonzero.
  r[5] = 0.5 / r[0];
  r[6] = r[2] * r[5];
  r[7] = r[1] * r[5];
  r[8] = r[3] * r[5];
  r[9] = mc->two_pi * r[4];
  r[11] = mc->two_pi * r[10];
}

// turbine_hp (with its driving torque vr[4]; the turbine end mass) and
// exc_rotor (without; the exciter mass).
void one_neighbour_mass(bool driven, GBE_ARGS) {
  const int n_vr = driven ? 5 : 4;
  if (flags->startup == T) {
    // The stored angle is read only when iparm[0] is 1, so the machine model must have filled it
    // before this pass. Otherwise both start values come from stparm.
    const bool op = iparm[0] == 1;
    const double delta_sv = !op ? 0.0 : driven ? dp->syncmc_delta_turbine[0] : dp->syncmc_delta_exc;
    const double d0 = op ? delta_sv : stparm[0], w0 = op ? 1.0 : stparm[1];
    if (flags->function == T) {
      f[0] = vr[0] - d0;
      f[1] = vr[1] - w0;
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = 1.0;
      jac->dfdvr[0][1] = 0.0;
      // Row 1 is cleared across all its columns because the transient pass fills the whole row.
      // The bound n_vr leaves out column 4 for the undriven mass, which has no such variable.
      for (int k = 0; k < n_vr; k++) jac->dfdvr[1][k] = k == 1 ? 1.0 : 0.0;
    }
  } else if (flags->trns == T) {
    if (flags->function == T) {
      // In the transient pass f holds rates, while at start-up it holds variable minus start
      // value. The angle stands still when rparm[9] * vr[1] equals rparm[11], so equal r[4] and
      // r[10] give a zero rate at speed 1.
      f[0] = rparm[9] * vr[1] - rparm[11];
      // The twist and the speed difference to the neighbour both pull this mass towards it, hence
      // the minus signs. The rparm[7] term brakes on the mass's own speed.
      f[1] = -rparm[6] * (vr[0] - vr[2]) - rparm[7] * vr[1] - rparm[8] * (vr[1] - vr[3]);
      if (driven) f[1] += rparm[5] * vr[4];
    }
    if (flags->jacobian == T) {
      double** d = jac->dfdvr;
      d[0][0] = 0.0;
      d[0][1] = rparm[9];
      d[1][0] = -rparm[6];
      d[1][1] = -rparm[7] - rparm[8];
      d[1][2] = rparm[6];
      d[1][3] = rparm[8];
      if (driven) d[1][4] = rparm[5];
    }
  } else if (flags->init_guess == T) {
    vr[0] = 0.0;
    vr[1] = 1.0;
  }
}

}  // namespace

// vr[0] is the speed, vr[1] drives it and vr[2] loads it. With j = 2, b = 0.5, torques 10 and 4
// and speed 2, the rate is (10 - 4 - 1) / 2 = 2.5. j must be nonzero.
void g_torque1(GBE_ARGS) {
  if (flags->dc == T) halt_with("torque1: dc not implemented");
  const double j = rparm[0], b = rparm[1];
  if (flags->trns == T) {
    if (flags->function == T) f[0] = (vr[1] - vr[2] - b * vr[0]) / j;
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = -b / j;
      jac->dfdvr[0][1] = 1.0 / j;
      jac->dfdvr[0][2] = -1.0 / j;
    }
  } else if (flags->startup == T) {
    if (flags->function == T) f[0] = vr[0] - stparm[0];
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = 1.0;
      jac->dfdvr[0][1] = 0.0;
      jac->dfdvr[0][2] = 0.0;
    }
  } else if (flags->init_guess == T) {
    vr[0] = vr[1] = vr[2] = 0.0;
  }
}

void g_slip(GBE_ARGS) {
  // The factor 0.5 is a double, so an odd iparm[0] is not truncated: 4 gives 2 and 3 gives 1.5.
  const double k = rparm[0], hp = 0.5 * iparm[0];
  if (analysis_pass(flags)) {
    if (flags->function == T) {
      // Both rows are algebraic. The products of variables make the entries of row 0 depend on the
      // present vr, so they must be formed anew at each iterate.
      f[0] = vr[1] - k * vr[0] * vr[2];
      f[1] = vr[4] - hp * vr[3] - vr[0];
    }
    if (flags->jacobian == T) {
      double** d = jac->dfdvr;
      d[0][0] = -k * vr[2];
      d[0][1] = 1.0;
      d[0][2] = -k * vr[0];
      d[1][0] = -1.0;
      d[1][3] = -hp;
      d[1][4] = 1.0;
    }
  } else if (flags->init_guess == T) {
    // Solves both rows for vr[1] and vr[4], so the guess leaves no residual for the given vr[0],
    // vr[2] and vr[3].
    vr[1] = k * vr[0] * vr[2];
    vr[4] = hp * vr[3] + vr[0];
  }
}

void g_eff_d(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[3] = rparm[0] * rparm[1] / (0.5 * rparm[2]);
    return;
  }
  const double c = rparm[3];
  // The row is output minus expression, so each listed entry is the negated partial derivative,
  // paired with its column.
  output_row(flags, vr, f, jac, 0, c * vr[1] * vr[2], {{1, -c * vr[2]}, {2, -c * vr[1]}});
}

void g_eff_q(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[3] = rparm[0] * rparm[1] / (0.5 * rparm[2]);
    // The two coefficients share out r[1] / (0.5 * r[2]) by r[0]. With r[0] = 0.25, r[1] = 0.8 and
    // r[2] = 2 they are 0.2 and 0.6, which add up to 0.8.
    rparm[4] = (1.0 - rparm[0]) * rparm[1] / (0.5 * rparm[2]);
    return;
  }
  const double c = rparm[3], e = rparm[4];
  output_row(flags, vr, f, jac, 0, c * vr[1] * vr[2] + e * vr[1] * vr[3],
             {{1, -c * vr[2] - e * vr[3]}, {2, -c * vr[1]}, {3, -e * vr[1]}});
}

void g_syncmc_delta(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[5] = math_cnst->two_pi * rparm[4];
    rparm[7] = math_cnst->two_pi * rparm[6];
    return;
  }
  if (flags->dc == T) halt_with("syncmc_delta: dc not implemented");
  if (state_or_start(flags)) {
    const double* r = rparm;
    const bool trns = flags->trns == T;
    // d0 matters only at start-up; the transient branch of f[0] does not read it.
    const double d0 = trns ? 0.0 : iparm[0] == 1 ? dp->syncmc_delta : stparm[0];
    if (flags->function == T) {
      f[0] = trns ? r[5] * vr[1] - r[7] : vr[0] - d0;
      // This torque balance has no rate and is the same in both passes. It fixes vr[6] as the
      // negated sum of the shaft terms: with r[0] = 2, an angle lead of 0.1 over vr[2] and all
      // else equal, vr[6] is -0.2.
      f[1] = r[0] * (vr[0] - vr[2]) + r[1] * (vr[0] - vr[3]) + r[2] * (vr[1] - vr[4]) +
             r[3] * (vr[1] - vr[5]) + vr[6];
    }
    if (flags->jacobian == T) {
      double** d = jac->dfdvr;
      d[0][0] = trns ? 0.0 : 1.0;
      d[0][1] = trns ? r[5] : 0.0;
      d[1][0] = r[0] + r[1];
      d[1][1] = r[2] + r[3];
      d[1][2] = -r[0];
      d[1][3] = -r[1];
      d[1][4] = -r[2];
      d[1][5] = -r[3];
      d[1][6] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[0] = vr[1] = vr[6] = 0.0;
  }
}

void g_turbine_hp(GBE_ARGS) {
  // The one-time pass returns before the dc check, so the derived slots are set whatever the
  // analysis.
  if (flags->one_time_parms == T) {
    one_neighbour_parms(rparm, math_cnst);
    return;
  }
  if (flags->dc == T) halt_with("turbine_hp: dc not implemented");
  one_neighbour_mass(true, GBE_ARG_NAMES);
}

void g_exc_rotor(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    one_neighbour_parms(rparm, math_cnst);
    return;
  }
  if (flags->dc == T) halt_with("exc_rotor: dc not implemented");
  one_neighbour_mass(false, GBE_ARG_NAMES);
}

void g_turbine_gnrl(GBE_ARGS) {
  double* r = rparm;
  if (flags->one_time_parms == T) {
    // Same scheme as one_neighbour_parms, but with two stiffnesses, r[2] and r[3], and two mutual
    // dampings, r[4] and r[5], one of each per neighbour. Here r[14] is the input among the
    // derived slots.
    r[7] = 0.5 / r[0];
    r[8] = r[2] * r[7];
    r[9] = r[3] * r[7];
    r[10] = r[1] * r[7];
    r[11] = r[4] * r[7];
    r[12] = r[5] * r[7];
    r[13] = math_cnst->two_pi * r[6];
    r[15] = math_cnst->two_pi * r[14];
    return;
  }
  if (flags->dc == T) halt_with("turbine_gnrl: dc not implemented");
  if (flags->startup == T) {
    double d0 = stparm[0], w0 = stparm[1];
    if (iparm[0] == 1) {
      const int m = iparm[1];
      // Index 0 of the stored angles belongs to turbine_hp, so m runs from 2 to 4 and reads
      // elements 1 to 3. The check is made only when the stored angle is wanted.
      if (m < 2 || m > 4) {
        std::cout << "turbine_gnrl: wrong value for i_flag_turbine" << '\n'
                  << "i_flag_turbine=" << m << '\n';
        halt_run();
      }
      d0 = dp->syncmc_delta_turbine[m - 1];
      w0 = 1.0;
    }
    if (flags->function == T) {
      f[0] = vr[0] - d0;
      f[1] = vr[1] - w0;
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = 1.0;
      jac->dfdvr[0][1] = 0.0;
      for (int k = 0; k < 7; k++) jac->dfdvr[1][k] = k == 1 ? 1.0 : 0.0;
    }
  } else if (flags->trns == T) {
    if (flags->function == T) {
      f[0] = r[13] * vr[1] - r[15];
      // vr[2] and vr[4] are the angle and speed of one neighbour, vr[3] and vr[5] those of the
      // other; vr[6] is the driving torque.
      f[1] = r[7] * vr[6] - r[8] * (vr[0] - vr[2]) - r[9] * (vr[0] - vr[3]) - r[10] * vr[1] -
             r[11] * (vr[1] - vr[4]) - r[12] * (vr[1] - vr[5]);
    }
    if (flags->jacobian == T) {
      double** d = jac->dfdvr;
      d[0][0] = 0.0;
      d[0][1] = r[13];
      // The mass's own angle and speed occur in the terms of both neighbours, so their entries are
      // sums, while each neighbour's entry holds a single coefficient.
      d[1][0] = -r[8] - r[9];
      d[1][1] = -r[10] - r[11] - r[12];
      d[1][2] = r[8];
      d[1][3] = r[9];
      d[1][4] = r[11];
      d[1][5] = r[12];
      d[1][6] = r[7];
    }
  } else if (flags->init_guess == T) {
    vr[0] = 1.0;
    vr[1] = 0.0;
  }
}

void g_const_syncmc(GBE_ARGS) {
  if (flags->dc == T) halt_with("const_syncmc: DC not implemented");
  if (state_or_start(flags)) {
    // Only a pass that forms the function value needs the value.
    const double v = flags->function == T ? syncmc_op(dp, iparm[0]) : 0.0;
    const_row(flags, f, jac, vr, v);
  } else if (flags->init_guess == T) {
    // The guess is already the final value, and a wrong indx halts here too.
    vr[0] = syncmc_op(dp, iparm[0]);
  }
}

void g_const_tmech_turbine(GBE_ARGS) {
  if (flags->dc == T) halt_with("const_tmech_turbine: DC not implemented");
  if (state_or_start(flags)) {
    const int m = iparm[0];
    // The number counts from 1 and the array from 0, so 1 reads element 0 and 4 reads element 3.
    // The check must come before the read.
    if (m < 1 || m > 4) halt_with("const_tmech_turbine: wrong flag!");
    const_row(flags, f, jac, vr, dp->syncmc_tm_turbine[m - 1]);
  } else if (flags->init_guess == T) {
    vr[0] = 0.0;
  }
}
